// The programme dialog over an engine of its own, for the display suite:
// the plain window variant with the sound, line-settings and
// data-management pages, adding a programme to "D:\DATA". The host makes
// its program folder, root and registry under the folder (argument 1) and
// reports through files there:
//   dialog.txt  name, ok, tab0..tab2: each "name x y w h" on the screen
//   state.txt   "tab <selected tab> <page shown, 1..6>", rewritten on a change
//   result.txt  the dialog's result, then 1 when the programme's master exists

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/tests/display/HostProgram.h"
#include "platform/ComputerName.h"
#include "programme/data/QvsFiles.h"
#include "platform/qt/QtMessagePump.h"
#include "programme/controls/KWTabCtrl.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/editors/MakeProgram.h"

namespace {

void WriteText(const std::string& strPath, const std::string& strText)
{
    std::ofstream(strPath, std::ios::binary) << strText;
}

// The settings of an engine with the three pages, under the folder.
void MakeProgramFolder(const std::string& strFolder)
{
    const std::string strProgram = strFolder + "/prog/";
    std::filesystem::create_directories(strProgram);
    std::filesystem::create_directories(strFolder + "/root/D/DATA");
    std::filesystem::create_directories(strFolder + "/config");
    ::setenv("KW_PROGRAM_DIR", strProgram.c_str(), 1);
    ::setenv("KW_ROOT", (strFolder + "/root").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (strFolder + "/config").c_str(), 1);
    WriteText(strProgram + "CptSystem.Env", "SETQVSFOLDER=D:\\DATA\\,Main,D:\\SC1\\,0,t0,10\r\n"
                                            "SETQVSINITIALFOLDER=D:\\DATA\\\r\nSETQVSLOGFOLDER=D:\\LOG\r\n"
                                            "SETHARDINFORMATION=7F.00.00.01,," + KwGetComputerName().ToUtf8() + "\r\n");
    WriteText(strProgram + "CptSystem.ini", "\xEF\xBB\xBF[CommonSet]\r\nProgManagementFlag=2\r\n[QvsPrgMent]\r\n"
                                            "SoundShowFlag=1\r\nSystemShowFlag=1\r\nDataCtrlShowFlag=1\r\n"
                                            "UsedFlag=1,1,1,1,1,1,1,1\r\n");
    for (const char* pszName : {"CptItemLink.ini", "SKIN.INI"}) WriteText(strProgram + pszName, "\xEF\xBB\xBF");
    WriteText(strProgram + "CptDraw.Env", "SETCPTDRAWFOLDERQVSBACKUP=D:\\BACKUP\\\r\n");
}

// Tab i of the strip, when the row fits without its arrows.
void WriteTab(std::ostream& out, int i, const CKWTabCtrl& tab)
{
    int x = 0;
    for (int k = 0; k < i; ++k) x += tab.m_tabs[static_cast<size_t>(k)]->nWidth;
    const int nTop = tab.height() > tab.m_nTabHeight ? tab.height() - static_cast<int>(tab.m_nTabHeight) : 0;
    const QPoint at = tab.mapToGlobal(QPoint(x, nTop));
    out << "tab" << i << ' ' << at.x() << ' ' << at.y() << ' ' << tab.m_tabs[static_cast<size_t>(i)]->nWidth << ' '
        << tab.height() - nTop << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const std::string strFolder = argv[1];
    MakeProgramFolder(strFolder);
    QApplication qapp(argc, argv);
    if (!SetUpHostProgram()) return 1;
    CKwQtMessagePump pump;

    CQvsScSelectInit engine;
    engine.Initialize(u"ShowLog");
    if (engine.IsInitFailed()) return 1;
    engine.SetMode(1);
    engine.SetRights({static_cast<UINT>(-1)});

    CMakeProgram dlg;
    dlg.m_pEngine = &engine;
    dlg.SetNewParams(u"D:\\DATA", u"", 0);
    dlg.SetLocation(u"Main");

    std::string strState;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const CKWTabCtrl* pTab = dlg.GetTabCtrl();
        if (pTab == nullptr) return;
        int nShown = 0;
        for (int n = 1; n <= CMakeProgram::kPages; ++n)
            if (dlg.IsPageShown(n) && dlg.Page(n)->isVisible()) nShown = n;
        const std::string strNow = "tab " + std::to_string(pTab->m_nSelected) + " " + std::to_string(nShown);
        if (strNow == strState) return;
        strState = strNow;
        WriteHostFile(strFolder, "state", [&](std::ostream& out) { out << strNow << '\n'; });
    });
    watch.start(50);
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "name", dlg.GetControl(CMakeProgram::IDC_NAME));
        WriteHostRect(out, "ok", dlg.GetControl(IDOK));
        if (const CKWTabCtrl* pTab = dlg.GetTabCtrl(); pTab != nullptr && !pTab->m_bArrows)
            for (int i = 0; i < pTab->GetTabCount(); ++i) WriteTab(out, i, *pTab);
    });
    watch.stop();
    const bool bSaved = PathExists(u"D:\\DATA\\" + dlg.GetProgramName() + u"\\QVS.MST");
    WriteHostFile(strFolder, "result", [&](std::ostream& out) { out << nResult << ' ' << (bSaved ? 1 : 0) << '\n'; });
    return 0;
}
