// The cut split dialog on its own, for the display suite: over a cut layer
// of a rectangle (take 0) and a large text (take 1) it writes where its
// controls and the text's part of the preview are once it shows, and the
// plan when it closes. Argument: the folder for the files.
//   dialog.txt  "name x y w h" of the dialog, the preview button, OK, the
//               take list and the text inside the preview
//   result.txt  the result code, the number of rows and of takes, and
//               whether every object and character is visible again

#include <QApplication>

#include <ostream>
#include <string>

#include "editor/tests/display/HostProgram.h"
#include "editor/tools/CutInfoDialog.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/DrawInfo.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    SetUpHostProgram();

    CCptDrawCommand cmd;
    CLayerCtrl& ctrl = *cmd.GetLayerCtrl();
    ctrl.Create(1920, 1080, nullptr, 1);
    ctrl.SetActiveLayer(0);
    CLayer& layer = *ctrl.GetLayer(0);
    layer.SetCutType(1);
    if (cmd.AddNewRect({200, 600}, {900, 900}, 0) != 1) return 3;
    CCptDrawObject* pRect = ctrl.GetOneActiveObject();
    if (cmd.AddNewText({200, 250}, {1700, 500}, 0) != 1 || cmd.SetActiveTextText(u"ABCDEF") != 1) return 4;
    auto* pText = dynamic_cast<CCptDrawText*>(ctrl.GetOneActiveObject());
    if (pText == nullptr) return 5;
    pText->SetSel(0, pText->GetLength());
    cmd.SetActiveTextSize(120, FALSE);
    pText->SetSel(0, 0);
    pText->Create();

    CCutInfoDialog dlg;
    dlg.m_pLayer = &layer;
    dlg.m_aRows = {{pRect, 5000, 0, 0, 0}, {pText, 5001, 0, UINT(-1), 1}};
    dlg.m_aTakes = {{0, 0}};
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "window", &dlg);
        WriteHostRect(out, "preview", dlg.GetDlgItem(3825));
        WriteHostRect(out, "takes", &dlg.m_lcTakes);
        WriteHostRect(out, "ok", dlg.GetDlgItem(IDOK));
        // The text's box as the preview shows it: scaled to the preview's
        // height, centred at the top of the preview area.
        const CRect rcArea = dlg.GetPreviewRect();
        const CSize size = dlg.GetPreviewSize();
        const double s = double(size.cy) / layer.GetBaseHeight();
        const RECT rcText = pText->GetRect();
        const QPoint at = dlg.mapToGlobal(QPoint(rcArea.left + (rcArea.Width() - size.cx) / 2, rcArea.top));
        out << "text " << at.x() + int(rcText.left * s) << ' ' << at.y() + int(rcText.top * s) << ' '
            << int((rcText.right - rcText.left) * s) << ' ' << int((rcText.bottom - rcText.top) * s) << '\n';
    });
    bool bVisible = pRect->GetVisible() != 0 && pText->GetVisible() != 0;
    for (int i = 0; i < pText->GetLength(); ++i) bVisible = bVisible && pText->GetTextDrawInfo(i)->GetVisible() != 0;
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << dlg.m_aRows.size() << ' ' << dlg.m_aTakes.size() << ' ' << (bVisible ? 1 : 0) << '\n';
    });
    return 0;
}
