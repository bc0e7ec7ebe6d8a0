// The engine's own windows as the Qt part makes them, for an engine
// connected and disconnected from a thread other than the GUI thread.

#include "system/playout/ui/PlayoutWindowsQt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <atomic>
#include <functional>
#include <new>
#include <thread>
#include <vector>

#include "platform/MessageTarget.h"
#include "platform/qt/QtMessagePump.h"
#include "system/base/Render3DService.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/output/ui/KwRenderView.h"
#include "system/playout/KwVideo.h"
#include "system/playout/ui/RenderDlg.h"
#include "system/playout/ui/VideoDebugDlg.h"
#include "system/playout/ui/VideoPreviewDlg.h"

namespace {

class CWindowVideo : public CKwVideo {
public:
    int64_t Put(CKWFrameBuffer* p) { return StartOutputEvent(OUTPUT_THREAD_INFO::eventInstantPut, p, 1); }
};

// The software renderer, which, as it is released, looks whether the
// preview still takes frames from it and, once its memory is gone, hands
// the preview a frame message as one posted before the release would
// arrive (the sanitizer build sees a fetch from the freed renderer).
class CWatchedRender : public CKwSoftRender {
public:
    static inline CKwRenderView* s_pView = nullptr;
    static inline std::atomic<bool> s_bSourceAtRelease{false};
    static inline std::atomic<int> s_nReleased{0};
    using CKwSoftRender::CKwSoftRender;
    static CLumora3DRender* Make(const RenderCreateInfo* pInfo) { return new CWatchedRender(pInfo); }
    ~CWatchedRender() override
    {
        if (s_pView && s_pView->GetFrameSource() == this) s_bSourceAtRelease = true;
    }
    // Paired with the delete below, so that both sides use one allocator.
    static void* operator new(size_t n) { return ::operator new(n); }
    static void operator delete(void* p)
    {
        ::operator delete(p);
        ++s_nReleased;
        if (s_pView) SendMessage(s_pView->GetHandle(), CKwSoftRender::FrameMessage(), 0, 0);
    }
};

template <class Dlg>
std::vector<Dlg*> Windows()
{
    std::vector<Dlg*> found;
    for (QWidget* p : QApplication::topLevelWidgets())
        if (auto* pDlg = dynamic_cast<Dlg*>(p)) found.push_back(pDlg);
    return found;
}

// fn on a thread of its own while this, the GUI thread, goes on handling
// events.
void OffGuiThread(const std::function<void()>& fn)
{
    std::atomic<bool> bDone{false};
    std::thread worker([&] {
        fn();
        bDone = true;
    });
    const bool bInTime = QTest::qWaitFor([&] { return bDone.load(); }, 20000);
    worker.join();
    ASSERT_TRUE(bInTime);
}

QRgb Centre(QWidget& w)
{
    const QImage img = w.grab().toImage();
    return img.pixel(img.width() / 2, img.height() / 2) & 0xFFFFFF;
}

class PlayoutWindowsQt : public ::testing::Test {
protected:
    void SetUp() override
    {
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        KwSetSoftOutputRenderer(&CWatchedRender::Make);
        KwRegisterPlayoutWindows();
        CWatchedRender::s_pView = nullptr;
        CWatchedRender::s_bSourceAtRelease = false;
        CWatchedRender::s_nReleased = 0;
    }
    void TearDown() override
    {
        KwSetPlayoutWindows(nullptr);
        CWatchedRender::s_pView = nullptr;
        CKwSoftRender::Register();
    }
    // Connected from a thread other than the GUI thread.
    static int64_t ConnectOffGui(CWindowVideo& video, CKwVideo::OutputDevice nDevice)
    {
        int64_t nResult = -1;
        OffGuiThread([&] {
            nResult = video.Connect(nDevice, 0x02, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        });
        return nResult;
    }
    CKwQtMessagePump m_pump;
};

TEST_F(PlayoutWindowsQt, WindowDevicePreviewPaintsTheOutputUntilTheDisconnectDestroysIt)
{
    CWindowVideo video;
    ASSERT_EQ(ConnectOffGui(video, CKwVideo::deviceWindow), SUCCESS_KWVIDEO);
    const auto previews = Windows<CVideoPreviewDlg>();
    ASSERT_EQ(previews.size(), 1u);
    CVideoPreviewDlg& preview = *previews[0];
    EXPECT_EQ(preview.thread(), QApplication::instance()->thread());
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Lumora Preview"));
    ASSERT_NE(video.Get3DRender(), nullptr);
    EXPECT_EQ(preview.GetView().GetFrameSource(), video.Get3DRender());

    CKWFrameBuffer onair(1920, 1080, 0);
    onair.ClearCol(0xFF2080C0);
    ASSERT_EQ(video.Put(&onair), SUCCESS_KWVIDEO);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Centre(preview.GetView()) == 0x2080C0; }, 5000))
        << std::hex << Centre(preview.GetView());

    // The debug window, made and shown from the same thread.
    OffGuiThread([&] { video.OpenDebugWindow(); });
    const auto debugs = Windows<CVideoDebugDlg>();
    ASSERT_EQ(debugs.size(), 1u);
    EXPECT_TRUE(debugs[0]->isVisible());
    ASSERT_NE(debugs[0]->GetOwner(), nullptr);
    EXPECT_EQ(debugs[0]->GetOwner()->GetLogLevel(), video.GetLogLevel());

    CWatchedRender::s_pView = &preview.GetView();
    int64_t nDisconnect = -1;
    OffGuiThread([&] { nDisconnect = video.Disconnect(); });
    EXPECT_EQ(nDisconnect, SUCCESS_KWVIDEO);
    EXPECT_EQ(CWatchedRender::s_nReleased, 1);
    EXPECT_FALSE(CWatchedRender::s_bSourceAtRelease) << "the preview still took frames from the released renderer";
    CWatchedRender::s_pView = nullptr;
    EXPECT_TRUE(Windows<CVideoPreviewDlg>().empty());
    EXPECT_EQ(Windows<CVideoDebugDlg>().size(), 1u);
    OffGuiThread([&] { video.CloseDebugWindow(); });
    EXPECT_TRUE(Windows<CVideoDebugDlg>().empty());
}

TEST_F(PlayoutWindowsQt, FileDeviceRendersIntoAHiddenHost)
{
    CWindowVideo video;
    ASSERT_EQ(ConnectOffGui(video, CKwVideo::deviceFile), SUCCESS_KWVIDEO);
    const auto hosts = Windows<CRenderDlg>();
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_FALSE(hosts[0]->isVisible());
    EXPECT_EQ(hosts[0]->geometry(), QRect(0, 0, 480, 270));
    EXPECT_TRUE(Windows<CVideoPreviewDlg>().empty());
    EXPECT_EQ(video.Disconnect(), SUCCESS_KWVIDEO);
    EXPECT_TRUE(Windows<CRenderDlg>().empty());
}

} // namespace
