// The package output dialog on its own, for the display suite: it opens
// with the folder "D:\Out" and the package name "Pkg", writes where its
// controls are once it shows, and what it returned when it closes.
// Argument: the folder for the files.
//   dialog.txt  "name x y w h" of the controls
//   result.txt  the result code, the draw-file and selected-only flags
//   folder.txt  the output folder returned, UTF-8

#include <QApplication>

#include <ostream>
#include <string>

#include "editor/package/PackageOutputDialog.h"
#include "editor/tests/display/HostProgram.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    SetUpHostProgram();

    CPackageOutputDialog dlg;
    dlg.m_strOutputFolder = u"D:\\Out";
    dlg.m_strBatchDataName = u"Pkg";
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "folder", dlg.GetDlgItem(7802));
        WriteHostRect(out, "addname", dlg.GetDlgItem(7804));
        WriteHostRect(out, "qvo", dlg.GetDlgItem(7805));
        WriteHostRect(out, "ok", dlg.GetDlgItem(1));
    });
    WriteHostFile(strFolder, "folder", [&](std::ostream& out) { out << dlg.m_strOutputFolder.ToUtf8() << '\n'; });
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << dlg.m_nOutputQvo << ' ' << dlg.m_nSelectedOnly << '\n';
    });
    return 0;
}
