// The package registration dialog on its own, for the display suite: five
// entries from A003 of an empty store, option 0; writes where its controls
// are once it shows, and what it returned when it closes.
// Argument: the folder for the files.
//   dialog.txt  "name x y w h" of the controls
//   result.txt  the result code, area, first address, option and the last
//               address the dialog showed

#include <QApplication>

#include <ostream>
#include <string>

#include "editor/controls/CptDrawEdit.h"
#include "editor/package/PackageRegisterDialogs.h"
#include "editor/tests/display/HostProgram.h"
#include "platform/CrtNumbers.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    SetUpHostProgram();

    CPackageQvsDialog dlg;
    dlg.m_strQvsFolder = u"D:\\store\\";
    dlg.m_strDatabase = u"報道";
    dlg.m_nAreaIndex = 0;
    dlg.m_nAddress = 3;
    dlg.m_nCount = 5;
    dlg.m_nOption = 0;
    int nLast = -1;
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "address", dlg.GetDlgItem(7606));
        WriteHostRect(out, "last", dlg.GetDlgItem(7613));
        WriteHostRect(out, "skip", dlg.GetDlgItem(7616));
        WriteHostRect(out, "ok", dlg.GetDlgItem(1));
    });
    nLast = _wtoi(dlg.Box(7613).GetWindowText().GetString());
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << dlg.m_nAreaIndex << ' ' << dlg.m_nAddress << ' ' << dlg.m_nOption << ' ' << nLast
            << '\n';
    });
    return 0;
}
