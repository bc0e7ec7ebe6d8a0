// The output controls' shared base: the layer table and its draw lock, the
// resource requests of the make thread, the default draw of the layers'
// previous-frame pictures, the frame-rate meter on a fake counter, and
// the draw switch as the render loop sees it, on Mesa.

#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputCtrl_Entry.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <functional>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputKinds.h"
#include "scene3d/tests/R2SceneCtrlSupport.h"
#include "scene3d/tests/Render2CtrlFakes.h"

namespace {

using r2test::CFakeOwner;

constexpr int kW = 32;
constexpr int kH = 16;

// Serves an output's requests at once on the calling thread.
class COutputOwner : public CFakeOwner {
public:
    void Reqest_MakeMesh() override
    {
        ++nMakeRequests;
        if (pOutput) pOutput->RunRequest(nullptr, nullptr, kW, kH);
    }
    CVyr3DR2_OutputCtrl_Entry* pOutput = nullptr;
};

// A render control whose previous-frame picture the test gives; the
// callback runs while the draw reads it.
class CLayerCtrl : public CVyr3DR2_RenderCtrl_Entry {
public:
    explicit CLayerCtrl(CRenderMain_Interface* pOwner)
        : CVyr3DR2_RenderCtrl_Entry(pOwner, nullptr, kW, kH, -960, -540, 960, 540)
    {
    }
    unsigned int GetBackTexture() override
    {
        if (fnRead) fnRead();
        return nTexture;
    }
    unsigned int nTexture = 0;
    std::function<void()> fnRead;
};

// The base with its protected state in view.
class COpenEntry : public CVyr3DR2_OutputCtrl_Entry {
public:
    using CVyr3DR2_OutputCtrl_Entry::CVyr3DR2_OutputCtrl_Entry;
    int DrawLockWaiters() const { return m_drawLock.GetWaiters(); }
    float FPS() const { return m_fFPS; }
    void ShowFPS(int bOn) { m_bShowFPS = bOn; }
};

// A texture of two rows, row 0 (the picture's top line) in top, row 1 in
// bottom, RGBA bytes.
GLuint MakeTexture(std::array<uint8_t, 4> top, std::array<uint8_t, 4> bottom)
{
    std::vector<uint8_t> rgba;
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 2; ++x)
            for (uint8_t v : row == 0 ? top : bottom) rgba.push_back(v);
    GLuint n = 0;
    glGenTextures(1, &n);
    glBindTexture(GL_TEXTURE_2D, n);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return n;
}

// RGBA of framebuffer row y (0 the first row a read-back returns).
std::array<int, 4> Rgba(int x, int y)
{
    glFinish();
    uint8_t p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

bool Near(std::array<int, 4> a, std::array<int, 4> b)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > 1) return false;
    return true;
}

class OutputCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.IsValid());
        LoadGlExtensions();
        glViewport(0, 0, kW, kH);
    }

    CKwGLTestContext m_gl {kW, kH};
    COutputOwner m_owner;
};

TEST_F(OutputCtrlTest, DrawComposesTheLayersFromTheBottomWithoutBlendingTheFirst)
{
    const GLuint red = MakeTexture({255, 0, 0, 255}, {255, 0, 0, 255});
    const GLuint halfGreen = MakeTexture({0, 255, 0, 128}, {0, 255, 0, 128});
    const GLuint halfBlue = MakeTexture({0, 0, 255, 128}, {0, 0, 255, 128});
    const struct {
        const char* what;
        GLuint layers[4];
        std::array<int, 4> rgba;
    } cases[] = {
        {"no layer: transparent black", {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"one opaque layer", {0, 0, red, 0}, {255, 0, 0, 255}},
        // Blended over the cleared buffer it would come out at half
        // strength; the bottom layer is copied as it stands.
        {"a lone half-transparent bottom layer", {0, 0, 0, halfBlue}, {0, 0, 255, 128}},
        // Colour mixes by the top's alpha; alpha adds up as coverage.
        {"layer 0 over layer 3", {halfGreen, 0, 0, red}, {127, 128, 0, 255}},
        {"layer 0 on top of layer 1", {halfGreen, halfBlue, 0, 0}, {0, 128, 127, 192}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        COpenEntry entry(&m_owner);
        CLayerCtrl ctrls[4] = {CLayerCtrl(&m_owner), CLayerCtrl(&m_owner), CLayerCtrl(&m_owner), CLayerCtrl(&m_owner)};
        for (int i = 0; i < 4; ++i) {
            if (!c.layers[i]) continue;
            ctrls[i].nTexture = c.layers[i];
            ASSERT_EQ(entry.AttachRender(&ctrls[i], i), 1);
        }
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_EQ(entry.Draw(0), 1);
        EXPECT_TRUE(Near(Rgba(5, 5), c.rgba)) << Rgba(5, 5)[0] << "," << Rgba(5, 5)[1] << "," << Rgba(5, 5)[2] << ","
                                              << Rgba(5, 5)[3];
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    }
    const GLuint textures[3] = {red, halfGreen, halfBlue};
    glDeleteTextures(3, textures);
}

TEST_F(OutputCtrlTest, OrientationDecidesWhichEdgeTheTopLineLandsOn)
{
    const GLuint picture = MakeTexture({255, 0, 0, 255}, {0, 0, 255, 255});
    CLayerCtrl ctrl(&m_owner);
    ctrl.nTexture = picture;
    // The window kind's orientation 0 and the capture's 1: a read-back of
    // the capture returns the top line (red) first.
    COpenEntry window(&m_owner);
    Vyr3DR2_CaptureCtrl_Entry capture(&m_owner);
    EXPECT_EQ(window.GetReadBackOrientation(), 0);
    EXPECT_EQ(capture.GetReadBackOrientation(), 1);
    window.AttachRender(&ctrl, 0);
    window.Draw(0);
    EXPECT_TRUE(Near(Rgba(0, 0), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(Rgba(0, kH - 1), {255, 0, 0, 255}));
    capture.AttachRender(&ctrl, 0);
    // Its draw runs only for a pending capture; the base draw shows the
    // orientation.
    capture.CVyr3DR2_OutputCtrl_Entry::Draw(0);
    EXPECT_TRUE(Near(Rgba(0, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Rgba(0, kH - 1), {0, 0, 255, 255}));
    glDeleteTextures(1, &picture);
}

TEST_F(OutputCtrlTest, AttachAndDetachKeepTheLayerTable)
{
    CLayerCtrl a(&m_owner), b(&m_owner);
    COpenEntry entry(&m_owner);
    const int nWakes = m_owner.nWakes;
    const struct {
        const char* what;
        std::function<int()> op;
        int result;
        CVyr3DR2_RenderCtrl* layers[4];
    } steps[] = {
        {"layer 4", [&] { return entry.AttachRender(&a, 4); }, 0, {}},
        {"layer -1", [&] { return entry.AttachRender(&a, -1); }, 0, {}},
        {"a on layer 2", [&] { return entry.AttachRender(&a, 2); }, 1, {nullptr, nullptr, &a, nullptr}},
        {"b replaces a", [&] { return entry.AttachRender(&b, 2); }, 1, {nullptr, nullptr, &b, nullptr}},
        {"a on 0 and 3", [&] { return entry.AttachRender(&a, 0) + entry.AttachRender(&a, 3) - 1; }, 1, {&a, nullptr, &b, &a}},
        {"detach empties the first", [&] { return entry.DetachRender(&a); }, 1, {nullptr, nullptr, &b, &a}},
        {"then the next", [&] { return entry.DetachRender(&a); }, 1, {nullptr, nullptr, &b, nullptr}},
        {"not attached", [&] { return entry.DetachRender(&a); }, 0, {nullptr, nullptr, &b, nullptr}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.op(), s.result);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(entry.GetLayer(i), s.layers[i]) << i;
    }
    // Every successful attach wakes the render loop.
    EXPECT_EQ(m_owner.nWakes - nWakes, 4);
}

TEST_F(OutputCtrlTest, AttachWaitsForTheDrawReadingTheTable)
{
    COpenEntry entry(&m_owner);
    CLayerCtrl a(&m_owner), b(&m_owner);
    a.nTexture = MakeTexture({255, 0, 0, 255}, {255, 0, 0, 255});
    entry.AttachRender(&a, 1);
    std::atomic<bool> bAttached {false};
    std::thread attacher;
    bool bWaited = false;
    a.fnRead = [&] {
        if (attacher.joinable()) return;
        attacher = std::thread([&] {
            entry.AttachRender(&b, 1);
            bAttached = true;
        });
        // Either the attach queues at the draw lock, or it got through
        // while the table is being read (the fault).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (entry.DrawLockWaiters() == 0 && !bAttached && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        bWaited = entry.DrawLockWaiters() == 1 && !bAttached;
        EXPECT_EQ(entry.GetLayer(1), &a);
    };
    EXPECT_EQ(entry.Draw(0), 1);
    attacher.join();
    EXPECT_TRUE(bWaited);
    EXPECT_EQ(entry.GetLayer(1), &b);
    glDeleteTextures(1, &a.nTexture);
}

TEST_F(OutputCtrlTest, RequestsMakeAndFreeTheFrameTexture)
{
    COpenEntry entry(&m_owner);
    m_owner.pOutput = &entry;
    EXPECT_EQ(entry.Init(), 1);
    EXPECT_EQ(m_owner.nMakeRequests, 1);
    EXPECT_EQ(entry.GetRequest(), 0);
    const GLuint n = entry.GetFrameTexture();
    ASSERT_NE(n, 0u);
    glBindTexture(GL_TEXTURE_2D, n);
    GLint w = 0, h = 0, nMin = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &nMin);
    std::vector<uint8_t> px(size_t(kW) * kH * 4, 7);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    EXPECT_EQ(nMin, GL_NEAREST);
    EXPECT_EQ(std::count(px.begin(), px.end(), 0), long(px.size()));

    // A make pass without a request changes nothing.
    entry.RunRequest(nullptr, nullptr, kW, kH);
    EXPECT_EQ(entry.GetFrameTexture(), n);
    EXPECT_TRUE(glIsTexture(n));

    const int nWakes = m_owner.nWakes;
    EXPECT_EQ(entry.Release(), 1);
    EXPECT_EQ(m_owner.nWakes, nWakes + 1);
    EXPECT_EQ(entry.GetFrameTexture(), 0u);
    EXPECT_FALSE(glIsTexture(n));
    EXPECT_EQ(entry.GetRequest(), 0);
    // A second free finds nothing to delete.
    EXPECT_EQ(entry.Release(), 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The performance counter the test sets; every other read is fixed.
class CCounterClock : public IKwClock {
public:
    explicit CCounterClock(int64_t nFrequency) : m_nFrequency(nFrequency) { KwSetClock(this); }
    ~CCounterClock() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* p) override { *p = SYSTEMTIME {2026, 1, 0, 5, 9, 0, 0, 0}; }
    DWORD GetTickCount() override { return 0; }
    int64_t QueryPerformanceCounter() override { return nCounter; }
    int64_t QueryPerformanceFrequency() override { return m_nFrequency; }
    void Sleep(DWORD) override {}
    std::atomic<int64_t> nCounter {0};

private:
    int64_t m_nFrequency;
};

TEST(OutputCtrlFPS, RateOfEverySixtyFramesFromThePerformanceCounter)
{
    const struct {
        const char* what;
        int64_t nFrequency;
        int64_t nStart;             // counter at the first value
        int64_t anSpans[3];         // counter ticks of the next three runs of 60
        float afFPS[3];
    } cases[] = {
        {"windows counter, a day up", 10000000, 864000000000, {10000000, 20000000, 5000000}, {60, 30, 120}},
        // 200 days of nanoseconds times 1000 would overflow 64 bits.
        {"nanosecond counter, 200 days up", 1000000000, 17280000000000000, {1000000000, 2000000000, 500000000}, {60, 30, 120}},
        // Milliseconds are whole: 60 frames in 16.9 ms count 16 ms.
        {"whole milliseconds", 10000000, 864000000000, {169999, 200000, 10000000}, {3750, 3000, 60}},
    };
    CKwGLTestContext gl(4, 4);
    COutputOwner owner;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCounterClock clock(c.nFrequency);
        COpenEntry entry(&owner);
        clock.nCounter = 1;
        for (int i = 0; i < 60; ++i) entry.CountFPS();
        EXPECT_EQ(entry.FPS(), 0.0f);
        clock.nCounter = c.nStart;
        entry.CountFPS();
        EXPECT_GE(entry.FPS(), 0.0f);
        EXPECT_LT(entry.FPS(), 0.01f);
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < 59; ++i) entry.CountFPS();
            const float fBefore = entry.FPS();
            clock.nCounter += c.anSpans[k];
            entry.CountFPS();
            EXPECT_NE(entry.FPS(), fBefore);
            EXPECT_NEAR(entry.FPS(), c.afFPS[k], c.afFPS[k] * 1e-5f) << k;
        }
    }
}

TEST(OutputCtrlFPS, DrawCountsTheFrame)
{
    CKwGLTestContext gl(4, 4);
    CCounterClock clock(1000);
    COutputOwner owner;
    Vyr3DR2_CaptureCtrl_Entry entry(&owner);
    for (int i = 0; i < 60; ++i) entry.CVyr3DR2_OutputCtrl_Entry::Draw(0);
    EXPECT_EQ(entry.GetFPS(), 0.0f);
    clock.nCounter = 1000;
    entry.CVyr3DR2_OutputCtrl_Entry::Draw(0);
    EXPECT_FLOAT_EQ(entry.GetFPS(), 60.0f);
}

// A hardware kind answering as the base does, with a journal of the
// loop's calls.
class CBaseHW : public Vyr3DR2_HWCtrl_Entry {
public:
    CBaseHW(CRenderMain_Interface* pOwner, r2test::CJournal* pJournal) : Vyr3DR2_HWCtrl_Entry(pOwner), m_pJournal(pJournal) {}
    int IsDrawEnabled() override { return CVyr3DR2_OutputCtrl_Entry::IsDrawEnabled(); }
    int GetPassCount() override { return 1; }
    int Draw(int nPass) override
    {
        m_pJournal->Add("Draw");
        return CVyr3DR2_OutputCtrl_Entry::Draw(nPass);
    }
    void PutFrame(const std::atomic<uint8_t>*, int) override { m_pJournal->Add("PutFrame"); }

private:
    r2test::CJournal* m_pJournal;
};

TEST(OutputCtrlLoop, EnableDrawStopsAndResumesTheDrawAndThePut)
{
    r2test::CJournal journal;
    R2_ENTRY_MAKERS m;
    m.hw = [&](CRenderMain_Interface* pOwner) { return new CBaseHW(pOwner, &journal); };
    Ren2SetEntryMakersForTest(m);
    {
        r2scene::CRenderer r(true);
        ASSERT_NE(r.p, nullptr);
        CVyr3DR2_HWCtrl* pHW = r.p->CreateHWCtrl();
        ASSERT_NE(pHW, nullptr);
        ASSERT_TRUE(r.Frame());
        EXPECT_GT(journal.Count("Draw"), 0);
        EXPECT_EQ(pHW->EnableDraw(0), 1);
        // The frame in progress may still have drawn it.
        ASSERT_TRUE(r.Frame());
        const int nDraws = journal.Count("Draw"), nPuts = journal.Count("PutFrame");
        EXPECT_EQ(nDraws, nPuts);
        ASSERT_TRUE(r.Frame());
        ASSERT_TRUE(r.Frame());
        EXPECT_EQ(journal.Count("Draw"), nDraws);
        EXPECT_EQ(journal.Count("PutFrame"), nPuts);
        EXPECT_EQ(pHW->EnableDraw(1), 1);
        ASSERT_TRUE(r.Frame());
        EXPECT_GT(journal.Count("Draw"), nDraws);
        EXPECT_GT(journal.Count("PutFrame"), nPuts);
        r.p->ReleaseOutputCtrl(pHW);
    }
    Ren2SetEntryMakersForTest(R2_ENTRY_MAKERS {});
}

} // namespace

namespace {

// Restores DISPLAY as it was.
class CNoDisplay {
public:
    CNoDisplay()
    {
        if (const char* p = std::getenv("DISPLAY")) m_strDisplay = p, m_bHad = true;
        unsetenv("DISPLAY");
    }
    ~CNoDisplay()
    {
        if (m_bHad) setenv("DISPLAY", m_strDisplay.c_str(), 1);
    }

private:
    std::string m_strDisplay;
    bool m_bHad = false;
};

TEST(OutputCtrlText, FrameRateIsDrawnInTheLowerLeftWithoutADisplay)
{
    CNoDisplay noDisplay;
    constexpr int w = 480, h = 270;
    CKwGLTestContext gl(w, h);
    ASSERT_TRUE(gl.IsValid());
    COutputOwner owner;
    const struct {
        const char* what;
        int bShow, bMirror;
        bool bTop;                      // where in the read-back it lands
    } cases[] = {
        {"not shown", 0, 0, false},
        {"lower left", 1, 0, false},
        // Mirrored for a read-back that returns the bottom row first.
        {"mirrored", 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        COpenEntry entry(&owner);
        entry.ShowFPS(c.bShow);
        glViewport(0, 0, w, h);
        // A dark blue ground: the white strokes are the only red there is.
        glClearColor(0, 0, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        entry.DrawFPS(c.bMirror);
        const std::vector<uint8_t> px = gl.ReadBGRA();
        // The text "0.00" at size 54 of 1080 rows: about 6 % of the height
        // and 12 % of the width from the corner.
        int nInCorner = 0, nElsewhere = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (px[(size_t(y) * w + x) * 4 + 2] == 0) continue;
                const bool bCornerRow = c.bTop ? y < h / 8 : y >= h - h / 8;
                (bCornerRow && x < w / 4 ? nInCorner : nElsewhere)++;
            }
        EXPECT_EQ(nElsewhere, 0);
        if (c.bShow) EXPECT_GT(nInCorner, 40);
        else EXPECT_EQ(nInCorner, 0);
        if (::testing::Test::HasFailure())
            CKwGLTestContext::SavePng(std::string("fps_") + std::to_string(c.bMirror) + ".png", px, w, h);
    }
}

} // namespace
