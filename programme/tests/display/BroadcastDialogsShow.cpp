// The broadcast dialog and the date-broadcast dialog on a private store,
// for the display suite. Argument 2 picks the dialog:
//   broadcast  a new single-folder broadcast of programme "D:\DATA\P1"
//              (window variant 3, the data-management page)
//   date       new dates of the same programme from 2024-01-01 (window
//              variant 4, lines T1A and T2B from the master)
// The host reports through files in the folder (argument 1):
//   dialog.txt   name, start, end, ok: each "name x y w h" on the screen
//   result.txt   the dialog's result, then the dates written (date only)
// and the store lies under <folder>/root, "D:" being <folder>/root/D.

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/tests/display/HostProgram.h"
#include "platform/ComputerName.h"
#include "platform/MessageBox.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/editors/MakeBroadcast.h"
#include "programme/editors/MakeOaDate.h"
#include "programme/editors/ProgramTabPage4.h"

namespace {

class CYes final : public IKwMessageBoxHost {
public:
    CYes() { KwSetMessageBoxHost(this); }
    ~CYes() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString&, const CString&, UINT nType) override
    {
        return (nType & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    }
};

void Write(const std::string& strPath, const std::string& strBytes)
{
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
    std::ofstream(strPath, std::ios::binary) << strBytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    const std::string strFolder = argv[1];
    const bool bDate = std::string(argv[2]) == "date";
    const std::string strProgram = strFolder + "/prog/";
    ::setenv("KW_PROGRAM_DIR", strProgram.c_str(), 1);
    ::setenv("KW_ROOT", (strFolder + "/root").c_str(), 1);
    Write(strProgram + "CptSystem.Env", "SETQVSFOLDER=D:\\DATA\\,Main,D:\\SC\\,0,t0,10\r\nSETQVSLOGFOLDER=D:\\LOG\r\n"
                                        "SETHARDINFORMATION=7F.00.00.01,," + KwGetComputerName().ToUtf8() + "\r\n");
    Write(strProgram + "CptSystem.ini", std::string("\xEF\xBB\xBF[CommonSet]\r\nProgManagementFlag=") +
                                            (bDate ? "4" : "3") + "\r\n[QvsPrgMent]\r\nUsedFlag=1,1,1,1,1,1,1,1\r\n" +
                                            (bDate ? "SystemShowFlag=1" : "DataCtrlShowFlag=1") + "\r\nLogOut=0\r\n");
    Write(strProgram + "CptItemLink.ini", "");
    Write(strProgram + "SKIN.INI", "");
    Write(strProgram + "CptDraw.Env", "SETCPTDRAWFOLDERQVSBACKUP=D:\\BACKUP\\\r\n");
    Write(strFolder + "/root/D/DATA/P1/QVS.MST", "QvsProgramTitle=\"P1\"\r\nProgSystemFlag=1,0,0,1,0,0,0,0\r\n"
                                                 "SetPageMaxFlag=0\r\nSetPageMax=100\r\n");

    QApplication qapp(argc, argv);
    if (!SetUpHostProgram()) return 1;
    CQvsScSelectInit engine;
    engine.Initialize(u"BroadcastDialogsShow");
    if (engine.IsInitFailed()) return 1;
    engine.SetMode(1);
    engine.SetRights({static_cast<UINT>(-1)});
    CYes yes;

    if (bDate) {
        CMakeOaDate dlg;
        dlg.m_pEngine = &engine;
        dlg.m_nCreate = 1;
        dlg.m_strInitialDate = u"20240101";
        dlg.SetParams(u"D:\\DATA\\", u"P1", u"");
        const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
            WriteHostRect(out, "start", &dlg.GetStartEdit());
            WriteHostRect(out, "end", &dlg.GetEndEdit());
            WriteHostRect(out, "ok", &dlg.GetOkButton());
            WriteHostRect(out, "page", &dlg.GetPage4());
            WriteHostRect(out, "dialog", &dlg);
        });
        WriteHostFile(strFolder, "result", [&](std::ostream& out) {
            out << nResult << '\n';
            for (const CString& strDate : dlg.GetDateList()) out << strDate.ToUtf8() << '\n';
        });
        return 0;
    }
    CMakeBroadcast dlg;
    dlg.m_pEngine = &engine;
    dlg.m_nCreate = 1;
    dlg.SetParams(u"D:\\DATA\\", u"P1", u"", 0);
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "name", &dlg.GetNameEdit());
        WriteHostRect(out, "ok", &dlg.GetOkButton());
    });
    WriteHostFile(strFolder, "result", [&](std::ostream& out) { out << nResult << '\n'; });
    return 0;
}
