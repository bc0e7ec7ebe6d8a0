// The safe-area or the long-roll settings dialog on its own, for the
// display suite. Arguments: the folder for the files, then "safety" or
// "scroll".
//   dialog.txt  "name x y w h" of the boxes the test types into and OK
//   result.txt  the result code, then the safety dialog's six values or
//               the roll's step and delay

#include <QApplication>

#include <ostream>
#include <string>

#include "editor/controls/CptDrawEdit.h"
#include "editor/tests/display/HostProgram.h"
#include "editor/tools/SafetySettingDialog.h"
#include "editor/tools/ScrollDialog.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 3) return 2;
    const std::string strFolder = argv[1];
    const std::string strWhich = argv[2];
    SetUpHostProgram();

    if (strWhich == "safety") {
        CSafetySettingDialog dlg;
        const double start[6] = {5, 5, 5, 5, 50, 50};
        for (int i = 0; i < 6; ++i) dlg.m_dValue[i] = start[i];
        const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
            WriteHostRect(out, "width", &dlg.BoxEdit(CSafetySettingRules::BoxWidth));
            WriteHostRect(out, "ok", dlg.GetDlgItem(IDOK));
        });
        WriteHostFile(strFolder, "result", [&](std::ostream& out) {
            out << nResult;
            for (double d : dlg.m_dValue) out << ' ' << d;
            out << '\n';
        });
        return 0;
    }
    CScrollDialog dlg;
    dlg.m_nBaseWidth = 1920;
    dlg.m_nBaseHeight = 1080;
    dlg.m_nRollWidth = 3840;
    dlg.m_nRollHeight = 1080;
    dlg.m_nRollStep = 40;
    dlg.m_nRollWait = 2;
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "step", &dlg.Edit(3706));
        WriteHostRect(out, "time", &dlg.Edit(3708));
        WriteHostRect(out, "ok", dlg.GetDlgItem(IDOK));
    });
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << dlg.m_nRollStep << ' ' << dlg.m_nRollWait << '\n';
    });
    return 0;
}
