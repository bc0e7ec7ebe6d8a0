// The preview entry on a running renderer on Mesa: its window is a message
// target whose presenter the test records, its layer a render control
// whose previous-frame picture the test gives.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <vector>

#include "platform/MessageTarget.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender2/Lumora3DRender2_Main.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputKinds.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl_Entry.h"
#include "scene3d/Lumora3DRender2/kit/WaveformMonitor.h"
#include "scene3d/tests/Lm3dTestSupport.h"
#include "scene3d/tests/R2SceneCtrlSupport.h"

namespace {

using Rgba = std::array<int, 4>;

// A render control whose previous-frame picture is the test's texture.
class CLayerCtrl : public CVyr3DR2_RenderCtrl_Entry {
public:
    CLayerCtrl(CRenderMain_Interface* pOwner, GLuint nPicture)
        : CVyr3DR2_RenderCtrl_Entry(pOwner, nullptr, r2scene::kWidth, r2scene::kHeight, -960, -540, 960, 540),
          m_nPicture(nPicture)
    {
    }
    unsigned int GetBackTexture() override { return m_nPicture; }

private:
    GLuint m_nPicture;
};

// A window whose pictures are recorded, top row first, BGRA.
class CRecordedWindow {
public:
    CRecordedWindow(const char16_t* pszName, int nWidth, int nHeight) : m_nWidth(nWidth), m_nHeight(nHeight)
    {
        m_hWnd = KwCreateMessageTarget(lm3dtest::RunName(pszName).c_str(), u"",
                                       [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        KwGLSetPresenter(m_hWnd, nWidth, nHeight, [this](const uint8_t* p, int w, int h) {
            std::lock_guard lock(m_cs);
            ++m_nPictures;
            m_last.assign(p, p + size_t(w) * h * 4);
            m_reds.push_back(p[2]);
            m_cv.notify_all();
        });
    }
    ~CRecordedWindow()
    {
        KwGLSetPresenter(m_hWnd, m_nWidth, m_nHeight, nullptr);
        DestroyWindow(m_hWnd);
    }
    HWND Handle() const { return m_hWnd; }
    // The window's owner gives it another size.
    void Resize(int nWidth, int nHeight)
    {
        {
            std::lock_guard lock(m_cs);
            m_nWidth = nWidth;
            m_nHeight = nHeight;
            m_nPictures = 0;
            m_last.clear();
        }
        KwGLSetPresenter(m_hWnd, nWidth, nHeight, [this](const uint8_t* p, int w, int h) {
            std::lock_guard lock(m_cs);
            ++m_nPictures;
            m_last.assign(p, p + size_t(w) * h * 4);
            m_cv.notify_all();
        });
    }
    int Pictures()
    {
        std::lock_guard lock(m_cs);
        return m_nPictures;
    }
    // False when the picture did not satisfy the check within 10 s.
    bool WaitFor(const std::function<bool(const std::vector<uint8_t>&)>& fnCheck)
    {
        std::unique_lock lock(m_cs);
        return m_cv.wait_for(lock, std::chrono::seconds(10), [&] { return m_nPictures > 0 && fnCheck(m_last); });
    }
    // False when no picture after the first n came within 10 s.
    bool WaitForMore(int n)
    {
        std::unique_lock lock(m_cs);
        return m_cv.wait_for(lock, std::chrono::seconds(10), [&] { return m_nPictures > n; });
    }
    // The red of the first pixel of every picture so far.
    std::vector<int> Reds()
    {
        std::lock_guard lock(m_cs);
        return m_reds;
    }
    std::vector<uint8_t> Last()
    {
        std::lock_guard lock(m_cs);
        return m_last;
    }
    // RGBA of pixel (x, y), y from the top.
    Rgba At(const std::vector<uint8_t>& p, int x, int y) const
    {
        const uint8_t* q = &p[(size_t(y) * m_nWidth + x) * 4];
        return {q[2], q[1], q[0], q[3]};
    }

private:
    int m_nWidth, m_nHeight;
    HWND m_hWnd = nullptr;
    std::mutex m_cs;
    std::condition_variable m_cv;
    int m_nPictures = 0;          // guarded by m_cs
    std::vector<uint8_t> m_last;  // guarded by m_cs
    std::vector<int> m_reds;      // guarded by m_cs
};

bool Near(const Rgba& a, const Rgba& b)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > 1) return false;
    return true;
}

std::string Show(const Rgba& c)
{
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
           std::to_string(c[3]);
}

// A w x h RGBA texture, pixel (x, y from the top) by the function.
GLuint MakeTexture(int nWidth, int nHeight, const std::function<Rgba(int, int)>& fnAt)
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            for (int v : fnAt(x, y)) rgba.push_back(uint8_t(v));
    GLuint n = 0;
    glGenTextures(1, &n);
    glBindTexture(GL_TEXTURE_2D, n);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, nWidth, nHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    glFinish();
    return n;
}

// The preview with its frame lock in view.
class COpenPreview : public Vyr3DR2_PreviewCtrl_Entry {
public:
    using Vyr3DR2_PreviewCtrl_Entry::Vyr3DR2_PreviewCtrl_Entry;
    std::mutex& FrameLock() { return m_csFrame; }
};

// The composition: top half opaque red, bottom half transparent.
constexpr Rgba kRed = {255, 0, 0, 255};

class PreviewCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.IsValid());
        LoadGlExtensions();
        ASSERT_NE(m_renderer.p, nullptr);
        R2_ENTRY_MAKERS makers;
        makers.preview = [](CRenderMain_Interface* pOwner) { return new COpenPreview(pOwner); };
        Ren2SetEntryMakersForTest(makers);
        m_nPicture = MakeTexture(2, 2, [](int, int y) { return y == 0 ? kRed : Rgba {0, 0, 0, 0}; });
        m_pLayer = std::make_unique<CLayerCtrl>(m_renderer.p, m_nPicture);
        m_pPreview = dynamic_cast<COpenPreview*>(m_renderer.p->CreatePreviewCtrl());
        ASSERT_NE(m_pPreview, nullptr);
    }
    void TearDown() override
    {
        Ren2SetEntryMakersForTest(R2_ENTRY_MAKERS {});
        if (m_pPreview) {
            m_pPreview->Release();
            m_renderer.p->ReleaseOutputCtrl(m_pPreview);
        }
        KwGLMakeCurrent(m_gl.Surface(), m_gl.Context());
        glDeleteTextures(1, &m_nPicture);
    }
    // A render control of the renderer showing a new scene of the layers,
    // previewed in the window and started; false (with a failure added)
    // when a part is refused.
    bool ShowScene(CRecordedWindow& window, std::vector<r2scene::LAYER> layers, CVyr3DR2_RenderCtrl*& pRender,
                   CVyr3DR2_SceneCtrl_Entry*& pScene)
    {
        pRender = m_renderer.p->CreateRenderCtrl();
        pScene = dynamic_cast<CVyr3DR2_SceneCtrl_Entry*>(m_renderer.p->CreateSceneCtrl());
        EXPECT_TRUE(pRender && pScene);
        if (!pRender || !pScene || pRender->Init() != 1 || pScene->Init() != 1) return false;
        r2scene::BuildWorkRoot(pScene, std::move(layers));
        const bool bShown = pScene->MakeMesh3DScene() == 1 && pScene->SwapCurrentScene(0) == 1 && pScene->IsShowing() &&
                            pRender->AttachScene(pScene, 0) == 1;
        EXPECT_TRUE(bShown);
        m_pPreview->SetWindow(window.Handle());
        const bool bPreviewed = bShown && m_pPreview->AttachRender(pRender, 0) == 1 && m_pPreview->Init() == 1;
        EXPECT_TRUE(bPreviewed);
        if (bPreviewed) m_pPreview->Start();
        return bPreviewed;
    }
    void EndScene(CVyr3DR2_RenderCtrl* pRender, CVyr3DR2_SceneCtrl_Entry* pScene)
    {
        m_pPreview->Release();
        if (pRender) m_pPreview->DetachRender(pRender);
        if (pRender && pScene) pRender->DetachScene(pScene);
        if (pScene) {
            pScene->Release();
            m_renderer.p->ReleaseSceneCtrl(pScene);
        }
        if (pRender) {
            pRender->Release();
            m_renderer.p->ReleaseRenderCtrl(pRender);
        }
    }
    void Open(CRecordedWindow& window)
    {
        m_pPreview->SetWindow(window.Handle());
        ASSERT_EQ(m_pPreview->AttachRender(m_pLayer.get(), 0), 1);
        ASSERT_EQ(m_pPreview->Init(), 1);
    }

    CKwGLTestContext m_gl {4, 4};
    r2scene::CRenderer m_renderer {true};
    GLuint m_nPicture = 0;
    std::unique_ptr<CLayerCtrl> m_pLayer;
    COpenPreview* m_pPreview = nullptr;
};

TEST_F(PreviewCtrlTest, ShowsTheCompositionOverTheBackgroundAndUnderTheForeground)
{
    CRecordedWindow window(u"PreviewShows", 64, 32);
    Open(window);
    m_pPreview->Start();
    // Background: opaque green, 32 bits. Foreground: its right half white.
    std::vector<uint8_t> bg = {0, 255, 0, 255, 0, 255, 0, 255};
    std::vector<uint8_t> fg = {0, 0, 0, 0, 255, 255, 255, 255};
    ASSERT_EQ(m_pPreview->SetBGTexture(bg.data(), 1, 2, 32), 1);
    ASSERT_EQ(m_pPreview->SetFGTexture(fg.data(), 2, 1, 32), 1);
    const struct {
        const char* what;
        int bg, fg;
        float clear[4];
        Rgba topLeft, bottomLeft, bottomRight;
    } cases[] = {
        {"the clear colour where nothing is", 0, 0, {0, 0, 1, 1}, kRed, {0, 0, 255, 255}, {0, 0, 255, 255}},
        {"the background where the scene is transparent", 1, 0, {0, 0, 1, 1}, kRed, {0, 255, 0, 255}, {0, 255, 0, 255}},
        {"the foreground over both", 1, 1, {0, 0, 1, 1}, kRed, {0, 255, 0, 255}, {255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_pPreview->SetBGSwitch(c.bg);
        m_pPreview->SetFGSwitch(c.fg);
        m_pPreview->ChangeBGColor(c.clear[0], c.clear[1], c.clear[2], c.clear[3]);
        const bool bShown = window.WaitFor([&](const std::vector<uint8_t>& p) {
            return Near(window.At(p, 2, 2), c.topLeft) && Near(window.At(p, 2, 29), c.bottomLeft) &&
                   Near(window.At(p, 61, 29), c.bottomRight);
        });
        const std::vector<uint8_t> p = window.Last();
        EXPECT_TRUE(bShown) << Show(window.At(p, 2, 2)) << " " << Show(window.At(p, 2, 29)) << " "
                            << Show(window.At(p, 61, 29));
    }
}

TEST_F(PreviewCtrlTest, PresentedPictureEqualsACaptureOfTheSameFrame)
{
    CRecordedWindow window(u"PreviewCapture", r2scene::kWidth, r2scene::kHeight);
    Open(window);
    m_pPreview->Start();
    auto* pCapture = dynamic_cast<Vyr3DR2_CaptureCtrl_Entry*>(m_renderer.p->CreateCaptureCtrl());
    ASSERT_NE(pCapture, nullptr);
    ASSERT_EQ(pCapture->AttachRender(m_pLayer.get(), 0), 1);
    ASSERT_EQ(pCapture->Init(), 1);
    std::vector<uint8_t> captured(size_t(r2scene::kWidth) * r2scene::kHeight * 4);
    pCapture->Capture(captured.data(), r2scene::kWidth, r2scene::kHeight);
    ASSERT_TRUE(window.WaitFor([&](const std::vector<uint8_t>& p) { return Near(window.At(p, 0, 0), kRed); }));
    const std::vector<uint8_t> shown = window.Last();
    int nFar = 0;
    for (size_t i = 0; i < shown.size(); ++i) nFar += std::abs(int(shown[i]) - int(captured[i])) > 1;
    EXPECT_EQ(nFar, 0);
    pCapture->Release();
    m_renderer.p->ReleaseOutputCtrl(pCapture);
}

TEST_F(PreviewCtrlTest, CvkUnpremultipliesTheFrameBeforeItIsBlended)
{
    // A premultiplied grey at half coverage: blended as it stands it
    // comes out at a quarter, un-premultiplied first at half of half.
    const GLuint grey = MakeTexture(2, 2, [](int, int) { return Rgba {64, 64, 64, 128}; });
    CLayerCtrl layer(m_renderer.p, grey);
    CRecordedWindow window(u"PreviewCvk", r2scene::kWidth, r2scene::kHeight);
    m_pPreview->SetWindow(window.Handle());
    ASSERT_EQ(m_pPreview->AttachRender(&layer, 0), 1);
    ASSERT_EQ(m_pPreview->Init(), 1);
    m_pPreview->Start();
    const struct {
        int cvk, grey;
    } cases[] = {{1, 64}, {0, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cvk);
        m_pPreview->SetCvk(c.cvk);
        EXPECT_TRUE(window.WaitFor([&](const std::vector<uint8_t>& p) { return std::abs(window.At(p, 5, 5)[0] - c.grey) <= 1; }))
            << Show(window.At(window.Last(), 5, 5));
    }
    m_pPreview->Release();
    m_pPreview->DetachRender(&layer);
    KwGLMakeCurrent(m_gl.Surface(), m_gl.Context());
    glDeleteTextures(1, &grey);
}

TEST_F(PreviewCtrlTest, AResizedWindowIsTakenAtItsSizeAtTheNextRound)
{
    CRecordedWindow window(u"PreviewResize", 64, 32);
    Open(window);
    m_pPreview->Start();
    ASSERT_TRUE(window.WaitForMore(0));
    window.Resize(40, 20);
    // The whole new picture: red in the top half, down to its last row of
    // the red half and the last column.
    EXPECT_TRUE(window.WaitFor([&](const std::vector<uint8_t>& p) {
        return p.size() == size_t(40) * 20 * 4 && Near(window.At(p, 39, 9), kRed) && window.At(p, 39, 10)[3] == 0;
    }));
}

// A render control whose picture turns from red to blue and back at
// every draw that reads it.
class CAlternatingCtrl : public CVyr3DR2_RenderCtrl_Entry {
public:
    CAlternatingCtrl(CRenderMain_Interface* pOwner, GLuint a, GLuint b)
        : CVyr3DR2_RenderCtrl_Entry(pOwner, nullptr, r2scene::kWidth, r2scene::kHeight, -960, -540, 960, 540),
          m_pictures {a, b}
    {
    }
    unsigned int GetBackTexture() override { return m_pictures[m_nReads++ % 2]; }

private:
    GLuint m_pictures[2];
    std::atomic<uint64_t> m_nReads {0};
};

TEST_F(PreviewCtrlTest, SkipFramePresentsEveryNthRenderFrame)
{
    const GLuint red = MakeTexture(1, 1, [](int, int) { return kRed; });
    const GLuint blue = MakeTexture(1, 1, [](int, int) { return Rgba {0, 0, 255, 255}; });
    CAlternatingCtrl layer(m_renderer.p, red, blue);
    CRecordedWindow window(u"PreviewSkip", r2scene::kWidth, r2scene::kHeight);
    m_pPreview->SetWindow(window.Handle());
    ASSERT_EQ(m_pPreview->AttachRender(&layer, 0), 1);
    ASSERT_EQ(m_pPreview->Init(), 1);
    m_pPreview->Start();
    ASSERT_TRUE(window.WaitForMore(0));
    // Each frame handed over shows the other colour; a round on its 128 ms
    // time-out shows the last one again. So the changes of colour count
    // the frames handed over, and each is shown before the loop goes on.
    const struct {
        int n;
        double perFrame;
    } cases[] = {{3, 1.0 / 3}, {1, 1.0}, {0, 1.0}, {-1, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(m_pPreview->SetSkipFrame(c.n), 1);
        m_renderer.p->SyncRenderLock();
        const uint64_t f0 = m_renderer.p->GetFrameCount();
        const size_t p0 = window.Reds().size();
        m_renderer.p->SyncRenderUnlock();
        while (window.Reds().size() < p0 + 9) std::this_thread::yield();
        m_renderer.p->SyncRenderLock();
        const double frames = double(m_renderer.p->GetFrameCount() - f0);
        const std::vector<int> reds = window.Reds();
        m_renderer.p->SyncRenderUnlock();
        int nHandedOver = 0;
        for (size_t i = p0; i < reds.size(); ++i) nHandedOver += reds[i] != reds[i - 1];
        // A frame whose picture took longer than the 128 ms the loop waits
        // for it shows after the count was taken, at either end.
        EXPECT_NEAR(nHandedOver, frames * c.perFrame, 2.0) << frames << " frames";
    }
    m_pPreview->Release();
    m_pPreview->DetachRender(&layer);
    KwGLMakeCurrent(m_gl.Surface(), m_gl.Context());
    glDeleteTextures(1, &red);
    glDeleteTextures(1, &blue);
}

// A preview of the renderer's own render control, which shows nothing:
// after a few frames the loop rests, and the preview goes on showing the
// last picture on its own rounds. A wake draws again.
TEST_F(PreviewCtrlTest, LoopRestsWhileItsOwnRenderControlShowsNothing)
{
    CVyr3DR2_RenderCtrl* pRender = m_renderer.p->CreateRenderCtrl();
    ASSERT_NE(pRender, nullptr);
    ASSERT_EQ(pRender->Init(), 1);
    CRecordedWindow window(u"PreviewRest", r2scene::kWidth, r2scene::kHeight);
    m_pPreview->SetWindow(window.Handle());
    ASSERT_EQ(m_pPreview->AttachRender(pRender, 0), 1);
    ASSERT_EQ(m_pPreview->Init(), 1);
    m_pPreview->Start();
    ASSERT_TRUE(window.WaitForMore(6));
    const uint64_t nRested = m_renderer.p->GetFrameCount();
    // Three more pictures: rounds on the preview's 128 ms time-out only.
    ASSERT_TRUE(window.WaitForMore(window.Pictures() + 3));
    EXPECT_EQ(m_renderer.p->GetFrameCount(), nRested);
    m_renderer.p->WakeRender();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_renderer.p->GetFrameCount() == nRested && std::chrono::steady_clock::now() < giveUp)
        m_renderer.p->GetFrameEvent()->Wait(10);
    EXPECT_GT(m_renderer.p->GetFrameCount(), nRested);
    m_pPreview->Release();
    m_pPreview->DetachRender(pRender);
    pRender->Release();
    m_renderer.p->ReleaseRenderCtrl(pRender);
}

// The render control shows a scene: the loop draws on. Marked still, the
// picture lets the loop rest as if nothing showed; a motion started on the
// scene afterwards ends the mark, and the loop draws again. A scene hidden
// by its display flag lets the loop rest too, and a new root swapped into
// it draws nothing (it would be blank) until the scene is shown.
TEST_F(PreviewCtrlTest, LoopRestsWhileItsRenderControlShowsAStillPicture)
{
    CRecordedWindow window(u"PreviewStill", r2scene::kWidth, r2scene::kHeight);
    CVyr3DR2_RenderCtrl* pRender = nullptr;
    CVyr3DR2_SceneCtrl_Entry* pScene = nullptr;
    if (!ShowScene(window, {}, pRender, pScene)) return EndScene(pRender, pScene);
    // Whether frames were drawn while the preview showed three more
    // pictures (on its own 128 ms rounds when the loop rests).
    const auto drawsOn = [&] {
        const uint64_t n = m_renderer.p->GetFrameCount();
        if (!window.WaitForMore(window.Pictures() + 3)) ADD_FAILURE() << "no pictures";
        return m_renderer.p->GetFrameCount() > n;
    };
    ASSERT_TRUE(window.WaitForMore(6));
    EXPECT_TRUE(drawsOn());
    pScene->SetStillPicture(1);
    ASSERT_TRUE(window.WaitForMore(window.Pictures() + 6));
    EXPECT_TRUE(pScene->IsStillPicture());
    EXPECT_FALSE(drawsOn());
    EXPECT_EQ(pScene->Play3DMotion(-1), 1);
    EXPECT_FALSE(pScene->IsStillPicture());
    EXPECT_TRUE(drawsOn());
    pScene->Disp(0);
    ASSERT_TRUE(window.WaitForMore(window.Pictures() + 6));
    EXPECT_FALSE(drawsOn());
    r2scene::BuildWorkRoot(pScene, {});
    ASSERT_EQ(pScene->MakeMesh3DScene(), 1);
    ASSERT_EQ(pScene->SwapCurrentScene(0), 1);
    EXPECT_FALSE(drawsOn());
    pScene->Disp(1);
    EXPECT_TRUE(drawsOn());
    EndScene(pRender, pScene);
}

// A motion stepping in real time on a still caption the loop rests on
// (stood by, not yet taken): once played it steps by the time since the
// play, not by the rest before, which would make it leap ahead at its
// first frame and end that much early.
TEST_F(PreviewCtrlTest, AMotionPlayedAfterTheLoopRestedStepsFromThePlay)
{
    CRecordedWindow window(u"PreviewRested", r2scene::kWidth, r2scene::kHeight);
    CVyr3DR2_RenderCtrl* pRender = nullptr;
    CVyr3DR2_SceneCtrl_Entry* pScene = nullptr;
    if (!ShowScene(window, {{0, 0, nullptr}}, pRender, pScene)) return EndScene(pRender, pScene);
    pScene->SetFixedSpeed(1);
    ASSERT_TRUE(window.WaitForMore(3));
    pScene->SetStillPicture(1);
    // At rest for the preview's six rounds of its own (128 ms each).
    ASSERT_TRUE(window.WaitForMore(window.Pictures() + 6));
    const uint64_t nFrames = m_renderer.p->GetFrameCount();
    const int nAt = pScene->Get3DMotionFrame(0);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(pScene->Play3DMotion(-1), 1);
    bool bDrawn = false;
    for (int i = 0; i < 20 && !bDrawn; ++i) {
        ASSERT_TRUE(window.WaitForMore(window.Pictures()));
        bDrawn = m_renderer.p->GetFrameCount() > nFrames;
    }
    ASSERT_TRUE(bDrawn);
    const int nSteps = pScene->Get3DMotionFrame(0) - nAt;
    const auto nMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LE(nSteps, int(nMs / 16) + 2) << nMs << " ms after the play";
    EndScene(pRender, pScene);
}

TEST_F(PreviewCtrlTest, FrameLockHoldsBothTheCopyAndThePresenting)
{
    CRecordedWindow window(u"PreviewLock", r2scene::kWidth, r2scene::kHeight);
    Open(window);
    m_pPreview->Start();
    ASSERT_TRUE(window.WaitForMore(0));
    uint64_t f0 = 0;
    int p0 = 0;
    {
        std::lock_guard lock(m_pPreview->FrameLock());
        f0 = m_renderer.p->GetFrameCount();
        p0 = window.Pictures();
        // Long enough for several 128 ms hand-overs and time-out rounds.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
        while (std::chrono::steady_clock::now() < until) m_renderer.p->GetFrameEvent()->Wait(20);
        // The frame begun before the lock was taken may end; no later one.
        EXPECT_LE(m_renderer.p->GetFrameCount(), f0 + 1);
        EXPECT_EQ(window.Pictures(), p0);
    }
    EXPECT_TRUE(window.WaitForMore(p0));
}

TEST_F(PreviewCtrlTest, NothingIsPresentedBeforeStartOrAfterRelease)
{
    CRecordedWindow window(u"PreviewStart", r2scene::kWidth, r2scene::kHeight);
    Open(window);
    std::vector<uint8_t> bg = {0, 255, 0, 255};
    auto handed = std::async(std::launch::async, [&] { return m_pPreview->SetBGTexture(bg.data(), 1, 1, 32); });
    // Render frames go by (each waits its 128 ms for a picture that is not
    // shown) and the background waits for the preview thread.
    const uint64_t f0 = m_renderer.p->GetFrameCount();
    while (m_renderer.p->GetFrameCount() < f0 + 3) m_renderer.p->GetFrameEvent()->Wait(10);
    EXPECT_EQ(window.Pictures(), 0);
    EXPECT_EQ(handed.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    m_pPreview->Start();
    EXPECT_EQ(handed.get(), 1);
    ASSERT_TRUE(window.WaitFor([](const std::vector<uint8_t>&) { return true; }));
    m_pPreview->Release();
    EXPECT_FALSE(m_pPreview->HasPreviewThread());
    const int nAfter = window.Pictures();
    const uint64_t f1 = m_renderer.p->GetFrameCount();
    while (m_renderer.p->GetFrameCount() < f1 + 3) m_renderer.p->GetFrameEvent()->Wait(10);
    EXPECT_EQ(window.Pictures(), nAfter);
}

TEST_F(PreviewCtrlTest, GuidesOutlineAndSafeAreaAt1920By1080)
{
    CRecordedWindow window(u"PreviewGuides", 1920, 1080);
    Open(window);
    m_pPreview->Start();
    m_pPreview->DetachRender(m_pLayer.get());
    m_pPreview->EnableDrawGuide(6);
    const auto green = [&](const std::vector<uint8_t>& p, int x, int y) {
        // A line between two pixel rows or columns may land on either.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int xx = std::clamp(x + dx, 0, 1919), yy = std::clamp(y + dy, 0, 1079);
                if (window.At(p, xx, yy)[1] > 200 && window.At(p, xx, yy)[0] < 50) return true;
            }
        return false;
    };
    const struct {
        const char* what;
        int x, y;
        bool drawn;
    } places[] = {
        {"outline, left edge", 0, 300, true},
        {"outline, bottom edge", 700, 1079, true},
        {"rectangle, left", 154, 300, true},
        {"rectangle, right", 1766, 700, true},
        {"rectangle, top", 500, 86, true},
        {"rectangle, bottom", 1200, 994, true},
        {"no lines at x -614 (bit 3)", 346, 300, false},
        {"no centre cross (bit 4)", 960 + 10, 540, false},
        {"no marks on the centre line (bit 4)", 960, 86 + 20, false},
        {"no red axis (bit 0)", 1300, 540, false},
    };
    ASSERT_TRUE(window.WaitFor([&](const std::vector<uint8_t>& p) { return green(p, 154, 300); }));
    const std::vector<uint8_t> p = window.Last();
    for (const auto& c : places) EXPECT_EQ(green(p, c.x, c.y), c.drawn) << c.what;
    EXPECT_EQ(window.At(p, 1300, 540)[0], 0) << "no red";
}

TEST_F(PreviewCtrlTest, Background24BitRowsAreNotPadded)
{
    CRecordedWindow window(u"Preview24", 6, 2);
    Open(window);
    m_pPreview->Start();
    m_pPreview->DetachRender(m_pLayer.get());
    // Three pixels a row, 9 bytes: blue, green, red on the top line, the
    // reverse below.
    std::vector<uint8_t> bg = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0};
    ASSERT_EQ(m_pPreview->SetBGTexture(bg.data(), 3, 2, 24), 1);
    m_pPreview->SetBGSwitch(1);
    const Rgba expected[2][3] = {{{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}},
                                 {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}};
    const bool bShown = window.WaitFor([&](const std::vector<uint8_t>& p) {
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                if (!Near(window.At(p, x * 2, y), expected[y][x])) return false;
        return true;
    });
    EXPECT_TRUE(bShown) << Show(window.At(window.Last(), 0, 1));
    // A null picture keeps the one shown.
    ASSERT_EQ(m_pPreview->SetBGTexture(nullptr, 3, 2, 24), 1);
    const int n = window.Pictures();
    ASSERT_TRUE(window.WaitForMore(n));
    EXPECT_TRUE(Near(window.At(window.Last(), 0, 1), expected[1][0]));
}

TEST_F(PreviewCtrlTest, WaveformWindowShowsTheMonitorOfThePreviewedFrame)
{
    CRecordedWindow window(u"PreviewMain", r2scene::kWidth, r2scene::kHeight);
    CRecordedWindow scope(u"PreviewScope", CWaveformMonitor::kSize, CWaveformMonitor::kSize);
    m_pPreview->SetWaveformWindow(scope.Handle());
    m_pPreview->SetWaveformSwitch(1);
    m_pPreview->SetWaveformPattern(1);
    m_pPreview->SetWaveformBright(1);
    Open(window);
    m_pPreview->Start();
    // Half the picture opaque red, half transparent black: the red cell
    // of the vectorscope lights at full value.
    const int cb8 = int(166 * 0.5389 * (0 - 0.2126) + 128 + 0.5), cr8 = int(244 * 0.6350 * (1 - 0.2126) + 128 - 0.5);
    EXPECT_TRUE(scope.WaitFor([&](const std::vector<uint8_t>& p) {
        return scope.At(p, cb8, CWaveformMonitor::kSize - 1 - cr8)[1] == 255;
    }));
}

TEST_F(PreviewCtrlTest, WaveformBackgroundIsMadeByThePreviewThreadBeforeTheCallReturns)
{
    CRecordedWindow window(u"PreviewMainBG", r2scene::kWidth, r2scene::kHeight);
    CRecordedWindow scope(u"PreviewScopeBG", CWaveformMonitor::kSize, CWaveformMonitor::kSize);
    m_pPreview->SetWaveformWindow(scope.Handle());
    m_pPreview->SetWaveformSwitch(1);
    Open(window);
    m_pPreview->Start();
    // Opaque dark blue: it shows wherever the waveform draws nothing.
    std::vector<uint8_t> bg(2 * 2 * 4);
    for (size_t i = 0; i < bg.size(); i += 4) bg[i] = 90, bg[i + 3] = 255;
    m_pPreview->SetWaveformBG(bg.data(), 2, 2);
    EXPECT_NE(m_pPreview->GetWaveformMonitor().m_nBGTexture, 0u);
    EXPECT_TRUE(scope.WaitFor([&](const std::vector<uint8_t>& p) { return scope.At(p, 0, 0)[2] == 90; }));
}

} // namespace
