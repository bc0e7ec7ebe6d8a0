// A playout engine connected to the window device without a window of its
// own, another to the file device, and the first one's debug window, for
// the display suite (argument 1: the test's folder). The first engine
// shows a picture: the left half blue, the right half grey. While
// connected it writes "state.txt" ("frame <w> <h> render <made> <shown>":
// the size of the renderer's newest window frame and the file engine's
// host window) whenever that changes; once the test writes
// "disconnect.txt" it disconnects both engines, closes the debug window
// and writes "result.txt" (the engine windows left, then the two results).

#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <string>

#include "editor/tests/display/HostProgram.h"
#include "platform/qt/QtMessagePump.h"
#include "system/base/Render3DService.h"
#include "system/base/ui/SystemUi.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/playout/KwVideo.h"
#include "system/playout/ui/RemoteDebugDlg.h"
#include "system/playout/ui/RenderDlg.h"
#include "system/playout/ui/VideoPreviewDlg.h"

namespace {

class CShowVideo : public CKwVideo {
public:
    int64_t Put(CKWFrameBuffer* p) { return StartOutputEvent(OUTPUT_THREAD_INFO::eventInstantPut, p, 1); }
};

template <class Dlg>
Dlg* Find(bool* pbShown = nullptr)
{
    for (QWidget* p : QApplication::topLevelWidgets())
        if (auto* pDlg = dynamic_cast<Dlg*>(p)) {
            if (pbShown) *pbShown = pDlg->isVisible();
            return pDlg;
        }
    return nullptr;
}

int EngineWindows()
{
    return (Find<CVideoPreviewDlg>() ? 1 : 0) + (Find<CRenderDlg>() ? 1 : 0) + (Find<CRemoteDebugDlg>() ? 1 : 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    QApplication qapp(argc, argv);
    SetUpHostProgram();
    // The outputs keep the software renderer this host reads its frames
    // from, not the render library beside the program.
    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    CKwQtMessagePump pump;
    KwStartSystemUi();
    const std::string strFolder = argv[1];

    CShowVideo video, file;
    if (video.Connect(CKwVideo::deviceWindow, 0x02, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != 0)
        return 3;
    if (file.Connect(CKwVideo::deviceFile, 0x02, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != 0)
        return 4;
    video.OpenDebugWindow();
    CKWFrameBuffer picture(1920, 1080, 1);
    picture.ClearCol(0xFF808080);
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 960; ++x) picture.GetBufferDWord()[y * 1920 + x] = 0xFF2040E0;
    if (video.Put(&picture) != 0) return 5;

    QTimer watch;
    std::string strLast;
    bool bConnected = true;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!bConnected) return;
        if (std::filesystem::exists(strFolder + "/disconnect.txt")) {
            bConnected = false;
            const int64_t nVideo = video.Disconnect(), nFile = file.Disconnect();
            video.CloseDebugWindow();
            WriteHostFile(strFolder, "result", [&](std::ostream& out) {
                out << EngineWindows() << ' ' << nVideo << ' ' << nFile << '\n';
            });
            return;
        }
        CKWFrameBuffer frame;
        auto* pRender = dynamic_cast<CKwSoftRender*>(video.Get3DRender());
        if (pRender == nullptr || !pRender->GetWindowFrame(0, &frame)) return;
        bool bRenderShown = false;
        const bool bRender = Find<CRenderDlg>(&bRenderShown) != nullptr;
        const std::string strState = "frame " + std::to_string(frame.GetWidth()) + ' ' +
                                     std::to_string(frame.GetHeight()) + " render " + std::to_string(int(bRender)) +
                                     ' ' + std::to_string(int(bRenderShown));
        if (strState == strLast) return;
        strLast = strState;
        WriteHostFile(strFolder, "state", [&](std::ostream& out) { out << strLast << '\n'; });
    });
    watch.start(50);
    return qapp.exec();
}
