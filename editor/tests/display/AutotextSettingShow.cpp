// The autotext settings dialog and then the updater, for the display suite.
// The settings run over an autotext with one item read from "data.csv" in
// the folder and two targets; the updater runs with no caption open.
// Argument: the folder.
//   dialog.txt  "name x y w h" of the controls of the dialog showing now
//   result.txt  "setting <result> <items> <targets> <first target>", then
//               "update <result> <interval> <status line>"

#include <QApplication>

#include <ostream>
#include <string>

#include "editor/app/AppMenus.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/autotext/AutotextSettingDialog.h"
#include "editor/autotext/AutotextUpdateDialog.h"
#include "editor/tests/display/HostProgram.h"

namespace {

// The rows area of a list from its first row on, one row high.
void WriteRowRect(std::ostream& out, const char* pszName, CListCtrl& list, int nItem)
{
    RECT rc {};
    list.GetItemRect(nItem, &rc);
    const QPoint at = list.GetViewport()->mapToGlobal(QPoint(rc.left, rc.top));
    out << pszName << ' ' << at.x() << ' ' << at.y() << ' ' << (rc.right - rc.left) << ' ' << (rc.bottom - rc.top)
        << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    SetUpHostProgram();
    RegisterAppMenus();
    InstallAppMessageBoxes(u"CptBoard");

    CAutotext autotext;
    AUTOTEXT_EXTDATA_DATA data;
    data.strName = u"price";
    data.strFilePath = CString((strFolder + "/data.csv").c_str());
    data.dwKind = 1;
    data.nRow = 0;
    data.nColumn = 1;
    autotext.AddExdata(data);
    for (const char16_t* pszName : {u"T1", u"T2"}) {
        AUTOTEXT_TARGET_DATA target;
        target.strObjectName = pszName;
        target.dwType = 1;
        target.strTemplate = u"[price]円";
        autotext.AddTarget(target);
    }
    CAutotextSettingDialog setting;
    setting.AddCaptionTitle();
    setting.m_arrTargetObject.push_back({u"T1", 1});
    setting.m_pAutotext = &autotext;
    const int nSetting = RunReportedDialog(setting, strFolder, [&](std::ostream& out) {
        WriteRowRect(out, "target0", setting.m_listTarget, 0);
        WriteHostRect(out, "minus", &setting.m_btnDeleteTarget);
        WriteHostRect(out, "ok", &setting.m_btnOK);
    });
    std::string strResult = "setting " + std::to_string(nSetting) + " " + std::to_string(autotext.GetExdataSize()) +
                            " " + std::to_string(autotext.GetTargetSize()) + " " +
                            (autotext.GetTargetSize() > 0 ? autotext.GetTarget(0).strObjectName.ToUtf8() : "-") + "\n";

    CAutotextUpdateDialog update;
    const int nUpdate = RunReportedDialog(update, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "interval", &update.m_edInterval);
        WriteHostRect(out, "start", &update.m_btnStart);
        WriteHostRect(out, "status", &update.m_stStatus);
    });
    strResult += "update " + std::to_string(nUpdate) + " " + std::to_string(update.m_nInterval) + " " +
                 update.m_stStatus.GetWindowText().ToUtf8() + "\n";
    WriteHostFile(strFolder, "result", [&](std::ostream& out) { out << strResult; });
    return 0;
}
