// The tool dialogs in a window of their own, for the display suite.
// Arguments: the folder for the files, and "textproc" or "texture".
// The text processing dialog opens on a text of five characters and its
// own preview copy; the texture dialog on a plain texture fill. While the
// dialog shows the program writes where its controls are and what they
// show; when it ends, its end code and its result.
//   dialog.txt  "id x y w h" of the controls the test presses, a line
//               "focus" with the id of the focused control and a line
//               "state" with what the dialog shows (see below)
//   result.txt  the end code, then the 28 values or the fill's five ints

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor/controls/BrushPreviewStatic.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawSliderCtl.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/tests/display/HostProgram.h"
#include "editor/tools/TextProcDialog.h"
#include "editor/tools/TextureDialog.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/DrawInfo.h"
#include "platform/FontSetup.h"

namespace {

void MakeText(CCptDrawText& text)
{
    for (char16_t c : std::u16string(u"あいうえお")) text.OnChar(c, 1);
    text.SetEdit(0);
    text.SetBasePos(10, 60);
    text.Create();
}

std::string Utf8(const CWnd& wnd) { return QString::fromStdU16String(wnd.GetWindowText().str()).toStdString(); }

// Writes the controls' places and the state line while the dialog is
// placed and active, again whenever either changes.
void WatchDialog(QTimer& watch, CKwTemplateDialog& dlg, const std::string& strFolder, const std::vector<int>& ids,
                 const std::function<std::string()>& fnState)
{
    auto pWritten = std::make_shared<std::string>();
    QObject::connect(&watch, &QTimer::timeout, [&dlg, strFolder, ids, fnState, pWritten] {
        if (!dlg.isActiveWindow() || !HostWindowPlaced(&dlg)) return;
        std::ostringstream out;
        for (int nID : ids) {
            QWidget* pItem = dlg.GetDlgItem(nID);
            const QPoint at = pItem->mapToGlobal(QPoint(0, 0));
            out << nID << ' ' << at.x() << ' ' << at.y() << ' ' << pItem->width() << ' ' << pItem->height() << '\n';
        }
        int nFocus = 0;
        for (QWidget* p = QApplication::focusWidget(); p != nullptr && nFocus == 0; p = p->parentWidget())
            if (auto* pWnd = dynamic_cast<CWnd*>(p)) nFocus = pWnd->GetDlgCtrlID();
        out << "focus " << nFocus << '\n' << "state " << fnState() << '\n';
        if (out.str() == *pWritten) return;
        *pWritten = out.str();
        // Written whole, then renamed: the reader never sees a part.
        std::ofstream(strFolder + "/dialog.tmp") << *pWritten;
        std::filesystem::rename(strFolder + "/dialog.tmp", strFolder + "/dialog.txt");
    });
    watch.start(50);
}

void WriteResult(const std::string& strFolder, int nResult, const std::vector<int>& values)
{
    {
        std::ofstream out(strFolder + "/result.tmp");
        out << nResult;
        for (int n : values) out << ' ' << n;
        out << '\n';
    }
    std::filesystem::rename(strFolder + "/result.tmp", strFolder + "/result.txt");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 3) return 2;
    const std::string strFolder = argv[1], strWhich = argv[2];
    KwFontSetup();
    if (QScreen* pScreen = QApplication::primaryScreen())
        SetLayoutUnits(pScreen->logicalDotsPerInchX(), pScreen->logicalDotsPerInchY());
    QTimer watch;

    if (strWhich == "textproc") {
        CLayerCtrl ctrl;
        CCptDrawText text, copy;
        MakeText(text);
        MakeText(copy);
        CTextProcDialog dlg(&ctrl, &text, &copy);
        // The width row: its check, its falling button, whether the
        // preview shows, its two edits.
        WatchDialog(watch, dlg, strFolder, {8220, 8221, 8222, 8225, 8281, 8280, IDOK}, [&dlg] {
            std::ostringstream s;
            s << dlg.Button(8220).GetCheck() << ' ' << dlg.Button(8225).GetCheck() << ' '
              << dlg.GetPreviewPicture().HasImage() << ' ' << Utf8(dlg.Edit(8221)) << ' ' << Utf8(dlg.Edit(8222));
            return s.str();
        });
        const int nResult = dlg.DoModal();
        WriteResult(strFolder, nResult, std::vector<int>(std::begin(dlg.m_nValue), std::end(dlg.m_nValue)));
        return 0;
    }

    _KWK_BRUSH brush;
    CDrawInfo::InitBrush(&brush, 0);
    brush.nKind = 1;
    CTextureDialog dlg(&brush);
    // The hue's stored value, slider and edit, the saturation's stored
    // value and slider, and whether the preview shows the fill.
    WatchDialog(watch, dlg, strFolder, {5101, 5106, 5107, 5109, IDOK}, [&dlg] {
        std::ostringstream s;
        s << dlg.m_brWork.nTextureHsbH << ' ' << dlg.Slider(CTextureDialog::ValueHue).GetPos() << ' '
          << Utf8(dlg.ValueEdit(CTextureDialog::ValueHue)) << ' ' << dlg.m_brWork.nTextureHsbS << ' '
          << dlg.Slider(CTextureDialog::ValueSaturation).GetPos() << ' '
          << (std::memcmp(&dlg.Preview().GetBrush(), &dlg.m_brWork, sizeof dlg.m_brWork) == 0);
        return s.str();
    });
    const int nResult = dlg.DoModal();
    WriteResult(strFolder, nResult,
                {dlg.m_brWork.nTextureType, dlg.m_brWork.nTextureHsbH, dlg.m_brWork.nTextureHsbS,
                 dlg.m_brWork.nTextureHsbB, dlg.m_brWork.nTextureKey});
    return 0;
}
