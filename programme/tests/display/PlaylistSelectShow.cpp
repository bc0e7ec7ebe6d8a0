// The playlist selection window on a private store, for the display suite:
// the engine opens it (window variant 2) over two locations, "Main"
// browsing D:\DATA\ (programmes P1 with broadcast B1, and P2) and "Sub"
// browsing D:\SUB\ (empty). Questions are answered with Yes. The host
// reports through files in the folder (argument 1):
//   dialog.txt   "ok" once the window shows, then the tree's rows by their
//                texts ("Main", "Main/P1", "Sub", ...) and the list's rows
//                ("row0", ...), each "name x y w h" on the screen,
//                rewritten while the window is up
//   result.txt   1 when a path was chosen, else 0
//   path.txt     the path chosen
// and the store lies under <folder>/root, "D:" being <folder>/root/D.

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/tests/display/HostProgram.h"
#include "platform/ComputerName.h"
#include "platform/MessageBox.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/windows/FileSelect.h"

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

void WriteRect(std::ostream& out, const std::string& strName, QWidget* pView, const RECT& rc)
{
    const QPoint at = pView->mapToGlobal(QPoint(rc.left, rc.top));
    out << strName << ' ' << at.x() << ' ' << at.y() << ' ' << (rc.right - rc.left) << ' ' << (rc.bottom - rc.top)
        << '\n';
}

void WriteTree(std::ostream& out, CTreeCtrl& tree, HTREEITEM h, const std::string& strPrefix)
{
    for (; h != nullptr; h = tree.GetNextSiblingItem(h)) {
        const std::string strName = strPrefix + tree.GetItemText(h).ToUtf8();
        RECT rc{};
        if (!tree.GetItemText(h).IsEmpty() && tree.GetItemRect(h, &rc)) WriteRect(out, strName, tree.GetViewport(), rc);
        if (tree.GetItemState(h, TVIS_EXPANDED) & TVIS_EXPANDED) WriteTree(out, tree, tree.GetChildItem(h), strName + "/");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const std::string strFolder = argv[1];
    const std::string strProgram = strFolder + "/prog/";
    ::setenv("KW_PROGRAM_DIR", strProgram.c_str(), 1);
    ::setenv("KW_ROOT", (strFolder + "/root").c_str(), 1);
    Write(strProgram + "CptSystem.Env", "SETQVSFOLDER=D:\\QVS1\\,Main,D:\\DATA\\,0,t0,10\r\n"
                                        "SETQVSFOLDER=D:\\QVS2\\,Sub,D:\\SUB\\,1,t1,11\r\nSETQVSLOGFOLDER=D:\\LOG\r\n"
                                        "SETHARDINFORMATION=7F.00.00.01,," + KwGetComputerName().ToUtf8() + "\r\n");
    Write(strProgram + "CptSystem.ini", "\xEF\xBB\xBF[CommonSet]\r\nProgManagementFlag=2\r\n[QvsPrgMent]\r\nLogOut=0\r\n");
    Write(strProgram + "CptItemLink.ini", "");
    Write(strProgram + "SKIN.INI", "");
    Write(strProgram + "CptDraw.Env", "SETCPTDRAWFOLDERQVSBACKUP=D:\\BACKUP\\\r\n");
    Write(strFolder + "/root/D/DATA/P1/QVS.MST", "QvsProgramTitle=\"P1\"\r\n");
    Write(strFolder + "/root/D/DATA/P1/B1/EventEx.Dat", "SetPageMax=100\r\n");
    std::filesystem::create_directories(strFolder + "/root/D/DATA/P2");
    std::filesystem::create_directories(strFolder + "/root/D/SUB");

    QApplication qapp(argc, argv);
    if (!SetUpHostProgram()) return 1;
    CQvsScSelectInit engine;
    engine.Initialize(u"PlaylistSelectShow");
    if (engine.IsInitFailed()) return 1;
    engine.SetMode(1);
    engine.SetRights({static_cast<UINT>(-1)});
    CYes yes;

    // The rows move as folders open: they are written again and again.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* pWindow = dynamic_cast<CFileSelect*>(engine.GetOpenWindow(2));
        if (pWindow == nullptr || !pWindow->isVisible() || !HostWindowPlaced(pWindow)) return;
        WriteHostFile(strFolder, "dialog", [&](std::ostream& out) {
            WriteHostRect(out, "ok", &pWindow->GetButton(IDOK));
            CTreeCtrl& tree = pWindow->GetTree();
            WriteTree(out, tree, tree.GetRootItem(), "");
            CListCtrl& list = pWindow->GetList();
            for (int i = 0; i < list.GetItemCount(); ++i) {
                RECT rc{};
                if (list.GetItemRect(i, &rc)) WriteRect(out, "row" + std::to_string(i), list.GetViewport(), rc);
            }
        });
    });
    watch.start(100);
    const CString strPath = engine.ScSelectOpen();
    watch.stop();
    WriteHostFile(strFolder, "path", [&](std::ostream& out) { out << strPath.ToUtf8() << '\n'; });
    WriteHostFile(strFolder, "result", [&](std::ostream& out) { out << (strPath.IsEmpty() ? 0 : 1) << '\n'; });
    return 0;
}
