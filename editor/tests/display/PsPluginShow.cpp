// The filter plug-in list on its own, for the display suite: a list file
// beside the program naming a text file and a crafted filter, the dialog
// reporting where its controls and second line are, its selection while it
// runs, and its result when it closes. Argument: the folder for the files.
//   dialog.txt  "name x y w h" of the list, its second line and OK
//   state.txt   the selected line
//   result.txt  the result code, then 1 when the filter's path was chosen

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

#include "editor/psplugin/PsPluginSelectDialog.h"
#include "editor/tests/PsPluginTestFiles.h"
#include "editor/tests/display/HostProgram.h"
#include "platform/CodePage.h"
#include "platform/ProfileIni.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    SetUpHostProgram();
    ::setenv("KW_PROGRAM_DIR", (strFolder + "/").c_str(), 1);

    const std::string strText = strFolder + "/a.txt", strFilter = strFolder + "/blur.8bf";
    std::ofstream(strText, std::ios::binary) << "text";
    std::ofstream(strFilter, std::ios::binary)
        << MakePsPluginPe(MakePipl({{kPiplKindKey, "MFB8"}, {kPiplNameKey, PascalName(kw::Utf16ToCp932(u"ぼかし"))}}));
    const CString strList = CPsPluginSelectDialog::PluginListPath();
    WritePrivateProfileString(u"8BF", u"path_count", u"2", strList.GetString());
    WritePrivateProfileString(u"8BF", u"path_001", CString(strText).GetString(), strList.GetString());
    WritePrivateProfileString(u"8BF", u"path_002", CString(strFilter).GetString(), strList.GetString());

    CPsPluginSelectDialog dlg;
    QTimer state;
    int nShown = -2;
    QObject::connect(&state, &QTimer::timeout, [&] {
        if (!dlg.isVisible() || dlg.m_lbPlugins.GetCurSel() == nShown) return;
        nShown = dlg.m_lbPlugins.GetCurSel();
        WriteHostFile(strFolder, "state", [&](std::ostream& out) { out << nShown << '\n'; });
    });
    state.start(50);
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "list", &dlg.m_lbPlugins);
        RECT rc{};
        dlg.m_lbPlugins.GetItemRect(1, &rc);
        const QPoint at = dlg.m_lbPlugins.mapToGlobal(QPoint(rc.left, rc.top));
        out << "line2 " << at.x() << ' ' << at.y() << ' ' << rc.right - rc.left << ' ' << rc.bottom - rc.top << '\n';
        WriteHostRect(out, "ok", dlg.GetDlgItem(IDOK));
    });
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << (dlg.GetPluginPath() == CString(strFilter) ? 1 : 0) << '\n';
    });
    return 0;
}
