// The autotext item and target dialogs one after the other, for the display
// suite: the external data item over a CSV file in the folder, then the
// visibility target, then the text target. Each dialog that shows writes
// where its controls are; each one ended writes what it gave back.
// Argument: the folder (it holds "data.csv").
//   exdata.txt / visible.txt / text.txt  "name x y w h" of the controls
//   result.txt  one line per ended dialog: its result and its record
//   focus.txt   the id of the control that has the focus now

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "editor/autotext/AutotextSettingExdataDialog.h"
#include "editor/autotext/AutotextSettingTargetDialog.h"
#include "editor/autotext/AutotextSettingTargetVisibleDialog.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/tests/ModalBoxFinder.h"
#include "editor/tests/display/HostProgram.h"
#include "platform/FontSetup.h"

namespace {

std::string g_strFolder;

void WriteShowRect(std::ofstream& out, const char* pszName, QWidget* pWidget, QPoint ptAt = QPoint(0, 0),
                   QSize size = QSize())
{
    const QPoint at = pWidget->mapToGlobal(ptAt);
    if (!size.isValid()) size = pWidget->size();
    out << pszName << ' ' << at.x() << ' ' << at.y() << ' ' << size.width() << ' ' << size.height() << '\n';
}

// Written whole, then renamed: the reader never sees a part.
void Publish(const char* pszName, const std::function<void(std::ofstream&)>& fill)
{
    const std::string strTmp = g_strFolder + "/" + pszName + ".tmp";
    {
        std::ofstream out(strTmp);
        fill(out);
    }
    std::filesystem::rename(strTmp, g_strFolder + "/" + pszName);
}

void AppendResult(const std::string& strLine)
{
    std::ofstream(g_strFolder + "/result.txt", std::ios::app) << strLine << '\n';
}

// Writes a dialog's rectangles once it shows, and again whenever the
// window manager moves it.
template <class Dlg>
void WatchBox(QTimer& timer, const char* pszFile, std::function<void(Dlg&, std::ofstream&)> fill)
{
    QObject::connect(&timer, &QTimer::timeout, [pszFile, fill] {
        static std::map<std::string, QPoint> s_written;
        Dlg* pDlg = FindModalBox<Dlg>();
        // Once the dialog has the focus it starts with: a click before that
        // would lose its focus to the initial one.
        if (pDlg == nullptr || !pDlg->isActiveWindow() || QApplication::focusWidget() == nullptr || !HostWindowPlaced(pDlg))
            return;
        const QPoint at = pDlg->mapToGlobal(QPoint(0, 0));
        auto it = s_written.find(pszFile);
        if (it != s_written.end() && it->second == at) return;
        s_written[pszFile] = at;
        Publish(pszFile, [&](std::ofstream& out) { fill(*pDlg, out); });
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    g_strFolder = argv[1];
    KwFontSetup();
    if (QScreen* pScreen = QApplication::primaryScreen())
        SetLayoutUnits(pScreen->logicalDotsPerInchX(), pScreen->logicalDotsPerInchY());

    // The control's id, from the focused field up to its control.
    QObject::connect(&application, &QApplication::focusChanged, [](QWidget*, QWidget* pNow) {
        int nID = 0;
        for (QWidget* p = pNow; p != nullptr && nID == 0; p = p->parentWidget())
            if (auto* pWnd = dynamic_cast<CWnd*>(p)) nID = pWnd->GetDlgCtrlID();
        Publish("focus.txt", [&](std::ofstream& out) { out << nID << '\n'; });
    });
    QTimer watch;
    WatchBox<CAutotextSettingExdataDialog>(watch, "exdata.txt", [](CAutotextSettingExdataDialog& dlg,
                                                                    std::ofstream& out) {
        CAutotextPreviewListCtrl& list = *dlg.m_pListPreview;
        RECT rc{};
        list.GetItemRect(1, &rc);
        const int x = list.GetColumnWidth(0) + list.GetColumnWidth(1);
        WriteShowRect(out, "cell_1_2", list.GetViewport(), QPoint(x, rc.top),
                      QSize(list.GetColumnWidth(2), rc.bottom - rc.top));
        WriteShowRect(out, "name", &dlg.m_edName);
        WriteShowRect(out, "ok", &dlg.m_btnOK);
    });
    WatchBox<CAutotextSettingTargetVisibleDialog>(watch, "visible.txt", [](CAutotextSettingTargetVisibleDialog& dlg,
                                                                            std::ofstream& out) {
        RECT rc{};
        dlg.m_listInsert.GetItemRect(0, &rc);
        WriteShowRect(out, "item0", dlg.m_listInsert.GetViewport(), QPoint(rc.left, rc.top),
                      QSize(rc.right - rc.left, rc.bottom - rc.top));
        WriteShowRect(out, "left", &dlg.m_edLeft);
        WriteShowRect(out, "result", &dlg.m_edResult);
        WriteShowRect(out, "object", &dlg.m_cmbObject);
        WriteShowRect(out, "ok", &dlg.m_btnOK);
    });
    WatchBox<CAutotextSettingTargetDialog>(watch, "text.txt", [](CAutotextSettingTargetDialog& dlg,
                                                                  std::ofstream& out) {
        WriteShowRect(out, "format", &dlg.m_edFormat);
        WriteShowRect(out, "ok", &dlg.m_btnOK);
    });
    watch.start(50);

    QTimer::singleShot(0, [] {
        CAutotext autotext;
        std::vector<AUTOTEXT_TARGET_OBJECT> objects = {{u"テロップタイトル", 0}, {u"T1", 1}};

        CAutotextSettingExdataDialog exdata;
        exdata.m_data.strFilePath = CString((g_strFolder + "/data.csv").c_str());
        exdata.m_data.dwKind = 1;
        const int nExdata = exdata.DoModal();
        AppendResult("exdata " + std::to_string(nExdata) + " " + exdata.m_data.strName.ToUtf8() + " " +
                     std::to_string(exdata.m_data.nRow) + " " + std::to_string(exdata.m_data.nColumn));
        if (nExdata == IDOK) autotext.AddExdata(exdata.m_data);
        autotext.UpdateExdataData();

        CAutotextSettingTargetVisibleDialog visible;
        visible.m_pAutotext = &autotext;
        visible.m_pTargetObjects = &objects;
        const int nVisible = visible.DoModal();
        AppendResult("visible " + std::to_string(nVisible) + " " + visible.m_target.strObjectName.ToUtf8() + " [" +
                     visible.m_target.strVisibleA.ToUtf8() + "] " + visible.m_target.strResult.ToUtf8());

        CAutotextSettingTargetDialog text;
        text.m_pAutotext = &autotext;
        text.m_pTargetObjects = &objects;
        text.m_target.strObjectName = u"T1";
        text.m_target.dwType = 1;
        const int nText = text.DoModal();
        AppendResult("text " + std::to_string(nText) + " " + text.m_target.strTemplate.ToUtf8() + " " +
                     text.m_target.strResult.ToUtf8());
        QApplication::quit();
    });
    return application.exec();
}
