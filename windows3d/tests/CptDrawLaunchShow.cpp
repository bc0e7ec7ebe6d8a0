// The editor launcher of the draw control library between two programs,
// for the display suite. One program in two parts:
//   CptDrawLaunchShow open <folder> <editor> <argument or ->
//       calls OpenCptDraw(editor, argument) and appends its result to
//       <folder>/open.txt;
//   <editor> [argument]
//       (this program under the editor's name, as OpenCptDraw starts it)
//       stands for a running editor: its instance mutex and a top-level
//       target carrying the instance's window property, a window titled
//       "launch editor" that minimises itself once shown, and every
//       message 32801 appended to $KW_LAUNCH_FOLDER/messages.txt with its
//       wParam, whether a reply window came and the profile's command line.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/CodePage.h"
#include "platform/MessageTarget.h"
#include "platform/NamedSync.h"
#include "platform/Registry.h"
#include "platform/qt/QtMessagePump.h"
#include "windows3d/CptDrawCtrl/CptDrawCtrlExports.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc >= 5 && std::string(argv[1]) == "open") {
        const std::u16string strEditor = kw::Utf8ToUtf16(argv[3]);
        const std::string strArgument = argv[4];
        const std::u16string strWide = kw::Utf8ToUtf16(strArgument == "-" ? "" : strArgument);
        const int nResult = OpenCptDraw(strEditor.c_str(), strWide.c_str());
        std::ofstream(std::string(argv[2]) + "/open.txt", std::ios::app) << nResult << "\n";
        return 0;
    }
    const char* pszFolder = std::getenv("KW_LAUNCH_FOLDER");
    if (pszFolder == nullptr) return 2;
    const std::string strFolder = pszFolder;
    const std::u16string strInstance = kw::Utf8ToUtf16(std::filesystem::path(argv[0]).stem().string());
    CKwQtMessagePump pump;
    CKwNamedMutex mutex;
    if (!mutex.CreateMutex(TRUE, strInstance.c_str())) return 3;
    HWND hWnd = KwCreateMessageTarget(
        strInstance.c_str(), u"",
        [strFolder](HWND, UINT nMsg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (nMsg != 32801) return 0;
            const CKwAppProfile profile(u"Software\\Korrin\\CptBoard");
            const CString strLine = profile.GetProfileString(u"ReStart", u"CommandLine", u"");
            std::ofstream(strFolder + "/messages.txt", std::ios::app)
                << wParam << " " << (lParam != 0 ? 1 : 0) << " " << kw::Utf16ToUtf8(strLine.str()) << "\n";
            return 1;
        },
        KWMT_TOPLEVEL);
    if (hWnd == nullptr || !SetProp(hWnd, strInstance.c_str(), 1)) return 4;
    QWidget window;
    window.setWindowTitle(QStringLiteral("launch editor"));
    window.resize(320, 200);
    window.show();
    // Minimised only once the window manager has mapped the window: one
    // minimised before it was managed can come up iconic without the state
    // a later restore request undoes.
    QTimer exposed;
    QObject::connect(&exposed, &QTimer::timeout, &window, [&] {
        if (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) return;
        exposed.stop();
        // Written first: a test that sees the window minimised reads it.
        std::ofstream(strFolder + "/started.txt", std::ios::app) << (argc > 1 ? argv[1] : "") << "\n";
        window.showMinimized();
    });
    exposed.start(10);
    const int nResult = application.exec();
    DestroyWindow(hWnd);
    return nResult;
}
