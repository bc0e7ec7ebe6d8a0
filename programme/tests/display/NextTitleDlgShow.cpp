// The NEXT title dialog of a programme on a private store, for the display
// suite: window variant 4 with all eight lines used, a programme master
// "D:\DATA\P1\QVS.MST" with T1A alone displayed. The question before the
// write is answered with Yes. The host reports through files in the folder
// (argument 1):
//   dialog.txt   t2a, t3b, ok: each "name x y w h" on the screen
//   result.txt   the dialog's result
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
#include "programme/editors/NextTitleDlg.h"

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
    if (argc != 2) return 2;
    const std::string strFolder = argv[1];
    const std::string strProgram = strFolder + "/prog/";
    ::setenv("KW_PROGRAM_DIR", strProgram.c_str(), 1);
    ::setenv("KW_ROOT", (strFolder + "/root").c_str(), 1);
    Write(strProgram + "CptSystem.Env", "SETQVSFOLDER=D:\\DATA\\,Main,D:\\SC\\,0,t0,10\r\nSETQVSLOGFOLDER=D:\\LOG\r\n"
                                        "SETHARDINFORMATION=7F.00.00.01,," + KwGetComputerName().ToUtf8() + "\r\n");
    Write(strProgram + "CptSystem.ini", "\xEF\xBB\xBF[CommonSet]\r\nProgManagementFlag=4\r\n[QvsPrgMent]\r\n"
                                        "UsedFlag=1,1,1,1,1,1,1,1\r\nLogOut=0\r\n");
    Write(strProgram + "CptItemLink.ini", "");
    Write(strProgram + "SKIN.INI", "");
    Write(strProgram + "CptDraw.Env", "SETCPTDRAWFOLDERQVSBACKUP=D:\\BACKUP\\\r\n");
    Write(strFolder + "/root/D/DATA/P1/QVS.MST",
          "QvsProgramTitle=\"P1\"\r\nProgSystemFlag=1,1,1,1,1,1,1,1\r\nNextTitleFlag=1,0,0,0,0,0,0,0\r\n");

    QApplication qapp(argc, argv);
    if (!SetUpHostProgram()) return 1;
    CQvsScSelectInit engine;
    engine.Initialize(u"NextTitleDlgShow");
    if (engine.IsInitFailed()) return 1;
    engine.SetMode(1);
    engine.SetRights({static_cast<UINT>(-1)});
    CYes yes;

    CNextTitleDlg dlg;
    dlg.m_pEngine = &engine;
    dlg.SetLocation(u"D:\\DATA");
    dlg.m_strProgram = u"P1";
    dlg.m_nMode = 0;
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "t2a", &dlg.GetCheck(1));
        WriteHostRect(out, "t3b", &dlg.GetCheck(6));
        WriteHostRect(out, "ok", &dlg.GetOkButton());
    });
    WriteHostFile(strFolder, "result", [&](std::ostream& out) { out << nResult << '\n'; });
    return 0;
}
