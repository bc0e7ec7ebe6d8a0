// The full-placement area dialog on its own, for the display suite: it
// runs modally with both values 0, writes where its controls are once it
// shows and what it returned when it closes. Argument: the folder.
//   dialog.txt  "name x y w h" of the controls
//   result.txt  the result code, then the two values

#include <QApplication>

#include <ostream>
#include <string>

#include "editor/styles/AlignLayerSettingDialog.h"
#include "editor/tests/display/HostProgram.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    SetUpHostProgram();

    CAlignLayerSettingDialog dlg;
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "x1", &dlg.m_rdX[1]);
        WriteHostRect(out, "y2", &dlg.m_rdY[2]);
        WriteHostRect(out, "ok", &dlg.m_btOK);
    });
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << dlg.m_nAlignLayerX << ' ' << dlg.m_nAlignLayerY << '\n';
    });
    return 0;
}
