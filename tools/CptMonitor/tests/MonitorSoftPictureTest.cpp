// The software road of the monitor's picture over a recording output whose
// Draw waits as the library's does: the composed frame reaches the view
// while the output still draws, the calls after it reach the output after
// it, and the library's pictures reach the view only while no composed
// frame holds it. Over the real output: a view that took another size
// than the library's pictures still gets one of its size.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/MessageTarget.h"
#include "platform/gl/KwPlatformGL.h"
#include "raster/KWFrameBuffer.h"
#include "scene3d/Lumora3DRender2/Lumora3DRender2.h"
#include "tools/CptMonitor/CptMonitorCore.h"
#include "tools/CptMonitor/MonitorOutput.h"
#include "tools/CptMonitor/MonitorSoftPicture.h"
#include "tools/CptMonitor/tests/MonitorTestSupport.h"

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
            m_seen.push_back(m_nLast);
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
    // Each picture's first pixel, in their order.
    std::vector<uint32_t> Seen()
    {
        std::lock_guard lock(m_cs);
        return m_seen;
    }

private:
    HWND m_hWnd = nullptr;
    std::mutex m_cs;
    std::condition_variable m_cv;
    uint32_t m_nLast = 0;  // guarded by m_cs
    int m_nPictures = 0;   // guarded by m_cs
    std::vector<uint32_t> m_seen;  // guarded by m_cs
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

// Two outputs over one view, the second made hidden: only the shown one's
// library pictures reach the view; once the first is hidden and the second
// shown, the second's next picture shows and nothing more of the first's,
// neither what its library gave before nor after.
TEST(MonitorSoftPicture, OnlyTheShownOfTwoOutputsReachesTheView)
{
    ASSERT_TRUE(KwGLIsAvailable());
    CView view;
    CSlowOutput* pSlow[2] = {};
    std::unique_ptr<IMonitorOutput> pOutputs[2];
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<CSlowOutput>();
        pSlow[i] = p.get();
        pOutputs[i] = MakeSoftPictureMonitorOutput(std::move(p), true, CString(u"test"), i == 0);
        pOutputs[i]->SetLinePvWnd(0, view.Handle());
        ASSERT_EQ(pOutputs[i]->Connect(), 0);
    }
    ASSERT_NE(pSlow[0]->hLibrary, pSlow[1]->hLibrary);
    PresentAsLibrary(pSlow[0]->hLibrary, 1.0f, 0.0f, 0.0f);
    EXPECT_TRUE(view.WaitFor(0xFFFF0000u)) << std::hex << view.Last();
    PresentAsLibrary(pSlow[1]->hLibrary, 0.0f, 1.0f, 0.0f);
    ShowMonitorPicture(*pOutputs[0], false);
    ShowMonitorPicture(*pOutputs[1], true);
    PresentAsLibrary(pSlow[0]->hLibrary, 0.0f, 0.0f, 1.0f);
    PresentAsLibrary(pSlow[1]->hLibrary, 1.0f, 1.0f, 0.0f);
    EXPECT_TRUE(view.WaitFor(0xFFFFFF00u)) << std::hex << view.Last();
    // One more of the shown one's: whatever of the hidden one's was on its
    // way has arrived by then.
    PresentAsLibrary(pSlow[0]->hLibrary, 0.0f, 0.0f, 1.0f);
    PresentAsLibrary(pSlow[1]->hLibrary, 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(view.WaitFor(0xFFFFFFFFu)) << std::hex << view.Last();
    const std::vector<uint32_t> seen = view.Seen();
    EXPECT_EQ(seen, (std::vector<uint32_t>{0xFFFF0000u, 0xFFFFFF00u, 0xFFFFFFFFu}));
    for (auto& p : pOutputs) p->Disconnect();
}

// A view whose presenter takes the pictures at its size and keeps the
// last one's size and middle pixel (BGRA).
class CSizedView {
public:
    CSizedView(int nWidth, int nHeight)
    {
        m_hWnd = KwCreateMessageTarget(u"SoftPictureSizedView", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        Resize(nWidth, nHeight);
    }
    ~CSizedView()
    {
        KwGLSetPresenter(m_hWnd, 1, 1, nullptr);
        DestroyWindow(m_hWnd);
    }
    HWND Handle() const { return m_hWnd; }
    // As the monitor's view does when its window is laid out.
    void Resize(int nWidth, int nHeight)
    {
        KwGLSetPresenter(m_hWnd, nWidth, nHeight, [this](const uint8_t* p, int w, int h) {
            std::lock_guard lock(m_cs);
            m_nWidth = w, m_nHeight = h;
            std::memcpy(&m_nMiddle, p + (size_t(h / 2) * size_t(w) + size_t(w / 2)) * 4, 4);
            m_cv.notify_all();
        });
    }
    bool WaitFor(int nWidth, int nHeight, uint32_t nBGRA)
    {
        std::unique_lock lock(m_cs);
        return m_cv.wait_for(lock, std::chrono::seconds(20),
                             [&] { return m_nWidth == nWidth && m_nHeight == nHeight && m_nMiddle == nBGRA; });
    }
    std::string Describe()
    {
        std::lock_guard lock(m_cs);
        char sz[64];
        std::snprintf(sz, sizeof sz, "%d x %d, middle %08X", m_nWidth, m_nHeight, m_nMiddle);
        return sz;
    }

private:
    HWND m_hWnd = nullptr;
    std::mutex m_cs;
    std::condition_variable m_cv;
    int m_nWidth = 0, m_nHeight = 0;  // guarded by m_cs
    uint32_t m_nMiddle = 0;           // guarded by m_cs
};

class MonitorSoftPictureOutput : public monitortest::CMonitorTest {};

// The monitor sets its output up before its window is laid out, so the
// library's first pictures come at the view's first size. Each that comes
// at a size the view has left is dropped: the library must then draw
// again at the view's size, though nothing it shows changed. A colour
// chosen once the view has grown shows at the view's new size.
TEST_F(MonitorSoftPictureOutput, AViewThatGrewBeforeTheLibrarysLastPictureGetsOneOfItsSize)
{
    ASSERT_TRUE(KwGLIsAvailable());
    KwSetLumora3DRender2Library(nullptr, nullptr);
    std::unique_ptr<IMonitorOutput> pOutput = MakeVacMonitorOutput(u"soft");
    CSizedView view(100, 30), scope(64, 64);
    const HWND hMain = KwCreateMessageTarget(u"MonitorMain", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    {
        CCptMonitorCore core(*pOutput, CString(m_strFolder.c_str()));
        ASSERT_TRUE(core.CreateFrameMemory());
        core.ReadSettings();
        core.SetUpOutput(hMain, hMain, view.Handle(), scope.Handle());
        ASSERT_TRUE(core.HasOutput());
        core.ApplyBackground(4, 0xFF3C78B4, CString());
        ASSERT_TRUE(view.WaitFor(100, 30, 0xFF3C78B4u)) << view.Describe();
        // Laid out, then one change: its pictures come at the old size.
        view.Resize(384, 216);
        core.ApplyBackground(4, 0xFF50A028, CString());
        EXPECT_TRUE(view.WaitFor(384, 216, 0xFF50A028u)) << view.Describe();
        core.Close(CMonitorPlacement{1, RECT{0, 0, 700, 500}});
    }
    pOutput.reset();
    DestroyWindow(hMain);
}

} // namespace
