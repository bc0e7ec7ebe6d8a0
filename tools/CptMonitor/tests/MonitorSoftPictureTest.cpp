// The software road of the monitor's picture over a recording output whose
// Draw waits as the library's does: the composed frame reaches the view
// while the output still draws, the calls after it reach the output after
// it, and the library's pictures reach the view only while no composed
// frame holds it.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/MessageTarget.h"
#include "platform/gl/KwPlatformGL.h"
#include "raster/KWFrameBuffer.h"
#include "tools/CptMonitor/MonitorSoftPicture.h"

namespace {

constexpr int kViewW = 64, kViewH = 36;

// Its Draw waits until the test lets it go; it keeps the handle the
// library would draw line 0's preview into.
class CSlowOutput : public CRecordingMonitorOutput {
public:
    void SetLinePvWnd(int nLine, HWND hWnd) override
    {
        if (nLine == 0) hLibrary = hWnd;
        CRecordingMonitorOutput::SetLinePvWnd(nLine, hWnd);
    }
    int64_t Draw(int nTarget, CKWFrameBuffer* pPicture) override
    {
        {
            std::unique_lock lock(cs);
            bDrawing = true;
            cv.notify_all();
            cv.wait(lock, [this] { return bGo; });
            bDrawing = false;
        }
        return CRecordingMonitorOutput::Draw(nTarget, pPicture);
    }
    HWND hLibrary = nullptr;
    std::mutex cs;
    std::condition_variable cv;
    bool bDrawing = false, bGo = false;  // guarded by cs
};

// The view's presented pictures: the last one's first pixel.
class CView {
public:
    CView()
    {
        m_hWnd = KwCreateMessageTarget(u"SoftPictureView", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        KwGLSetPresenter(m_hWnd, kViewW, kViewH, [this](const uint8_t* p, int, int) {
            std::lock_guard lock(m_cs);
            std::memcpy(&m_nLast, p, 4);
            ++m_nPictures;
            m_cv.notify_all();
        });
    }
    ~CView()
    {
        KwGLSetPresenter(m_hWnd, kViewW, kViewH, nullptr);
        DestroyWindow(m_hWnd);
    }
    HWND Handle() const { return m_hWnd; }
    bool WaitFor(uint32_t nBGRA)
    {
        std::unique_lock lock(m_cs);
        return m_cv.wait_for(lock, std::chrono::seconds(30), [&] { return m_nPictures > 0 && m_nLast == nBGRA; });
    }
    uint32_t Last()
    {
        std::lock_guard lock(m_cs);
        return m_nLast;
    }

private:
    HWND m_hWnd = nullptr;
    std::mutex m_cs;
    std::condition_variable m_cv;
    uint32_t m_nLast = 0;  // guarded by m_cs
    int m_nPictures = 0;   // guarded by m_cs
};

// What the library's preview does: a picture of one colour swapped into
// the handle's surface, on a thread of its own.
void PresentAsLibrary(HWND hWnd, float r, float g, float b)
{
    std::thread([=] {
        HGLRC hContext = KwGLCreateContext(nullptr);
        KwGLSurface* pSurface = KwGLGetWindowSurface(hWnd);
        ASSERT_TRUE(hContext != nullptr && pSurface != nullptr);
        KwGLMakeCurrent(pSurface, hContext);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        KwGLSwapBuffers(pSurface);
        KwGLMakeCurrent(nullptr, nullptr);
        KwGLDeleteContext(hContext);
    }).join();
}

TEST(MonitorSoftPicture, TheViewShowsTheComposedFrameWhileTheOutputDrawsAndTheLibraryOnlyAfterwards)
{
    ASSERT_TRUE(KwGLIsAvailable());
    CView view;
    auto pSlow = std::make_unique<CSlowOutput>();
    CSlowOutput& slow = *pSlow;
    std::unique_ptr<IMonitorOutput> pOutput = MakeSoftPictureMonitorOutput(std::move(pSlow), true, CString(u"test"));
    pOutput->SetLinePvWnd(0, view.Handle());
    ASSERT_NE(slow.hLibrary, nullptr);
    ASSERT_NE(slow.hLibrary, view.Handle());
    ASSERT_EQ(pOutput->Connect(), 0);
    ASSERT_TRUE(pOutput->TakeOutputCtrl());

    // Before any frame the library's pictures are the view's.
    PresentAsLibrary(slow.hLibrary, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(view.WaitFor(0xFF0000FFu)) << std::hex << view.Last();

    // A frame: opaque green over the top half, transparent below (the
    // black start background shows).
    CKWFrameBuffer frame;
    ASSERT_EQ(frame.CreateFrameBuffer(1920, 1080, 1), 0);
    auto* p = reinterpret_cast<uint32_t*>(frame.GetBufferByte());
    for (int i = 0; i < 1920 * 540; ++i) p[i] = 0xFF00FF00u;
    EXPECT_EQ(pOutput->Draw(0, &frame), 0);
    // The output is still inside its Draw, and the view shows the frame.
    EXPECT_TRUE(view.WaitFor(0xFF00FF00u)) << std::hex << view.Last();
    {
        std::unique_lock lock(slow.cs);
        EXPECT_TRUE(slow.cv.wait_for(lock, std::chrono::seconds(30), [&] { return slow.bDrawing; }));
    }
    // The library's stale picture does not replace it.
    PresentAsLibrary(slow.hLibrary, 1.0f, 0.0f, 0.0f);

    // CLEAR reaches the output only after the frame did, though it is
    // called while the output still draws.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::lock_guard lock(slow.cs);
        slow.bGo = true;
        slow.cv.notify_all();
    });
    EXPECT_EQ(pOutput->Clear(), 0);
    release.join();
    ASSERT_GE(slow.calls.size(), 2u);
    EXPECT_TRUE(slow.calls[slow.calls.size() - 2].starts_with("Draw 0, 1920x1080")) << slow.calls[slow.calls.size() - 2];
    EXPECT_EQ(slow.calls.back(), "Clear");
    EXPECT_EQ(view.Last(), 0xFF00FF00u);

    // Cleared, the library's next picture shows.
    PresentAsLibrary(slow.hLibrary, 1.0f, 1.0f, 0.0f);
    EXPECT_TRUE(view.WaitFor(0xFFFFFF00u)) << std::hex << view.Last();
    pOutput->Disconnect();
}

} // namespace
