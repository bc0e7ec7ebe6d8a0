// The package pane of the editor's frame over a package root made here
// (argument 1: the folder): a plain folder and a package "p" of three
// entries with pictures. The pane floats beside the frame; the host
// reports through "state.txt":
//   row0 .. row2 x y w h      the thumbnails of the first three slots
//   open x y w h, up x y w h  the buttons 2306 and 2305
//   view <n>, lock <n>        the view mode and whether a lock is held
//   select <rows...>          the selected rows

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/app/AppStrings.h"
#include "editor/tests/display/HostFrame.h"
#include "editor/tests/display/HostProgram.h"

namespace {

void WriteList(const std::string& strPath, const std::u16string& strText)
{
    std::ofstream out(strPath, std::ios::binary);
    out << "\xFF\xFE";
    for (char16_t ch : strText) out << static_cast<char>(ch & 0xFF) << static_cast<char>(ch >> 8);
}

void MakeRoot(const std::string& strRoot)
{
    std::filesystem::create_directories(strRoot + "/folder");
    std::filesystem::create_directories(strRoot + "/p");
    WriteList(strRoot + "/p/package.dat", u"3\r\n000,赤\r\n001,緑\r\n002,青\r\n");
    const QColor colours[3] = {QColor(200, 40, 40), QColor(40, 160, 60), QColor(40, 80, 200)};
    for (int i = 0; i < 3; ++i) {
        const std::string strBase = strRoot + "/p/00" + std::to_string(i);
        std::ofstream(strBase + ".qvo", std::ios::binary) << "QVO4,x,y,2\r\n";
        QImage picture(192, 108, QImage::Format_RGB32);
        picture.fill(colours[i]);
        picture.save(QString::fromStdString(strBase + ".jpg"));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    QApplication qapp(argc, argv);
    if (!SetUpHostProgram()) return 1;
    const std::string strFolder = argv[1];
    const std::string strRoot = strFolder + "/packages";
    MakeRoot(strRoot);
    RegisterAppStrings();
    CCptDrawAppMain app;
    CMainFrame* pFrame = OpenHostFrame(app);
    if (pFrame == nullptr) return 1;
    pFrame->setGeometry(0, 0, 700, 700);
    pFrame->show();

    CPackagePane& pane = pFrame->m_wndPackagePane;
    pane.m_strRootFolder = CString(strRoot);
    if (!pane.LoadFolder(pane.m_strRootFolder)) return 1;
    pane.setFloating(true);
    pane.setGeometry(760, 20, 360, 740);
    pane.show();
    pane.raise();
    pane.RefreshRows(TRUE);

    QTimer watch;
    std::string strLast;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        pane.OnUpdateCmdUI(pFrame);
        if (!HostWindowPlaced(&pane)) return;
        std::ostringstream out;
        for (int i = 0; i < 3; ++i)
            WriteHostRect(out, ("row" + std::to_string(i)).c_str(), pane.GetDlgItem(3000 + i));
        WriteHostRect(out, "open", pane.GetDlgItem(2306));
        WriteHostRect(out, "up", pane.GetDlgItem(2305));
        out << "view " << pane.m_nViewMode << "\nlock " << (pane.IsLockHeld() ? 1 : 0) << "\nselect";
        for (UINT r : pane.m_arrSelect) out << ' ' << r;
        out << '\n';
        if (out.str() == strLast) return;
        strLast = out.str();
        WriteHostFile(strFolder, "state", [&](std::ostream& o) { o << strLast; });
    });
    watch.start(50);
    return qapp.exec();
}
