// The renderer's render control: its sources and scene-change settings,
// the countdown as the drawing runs it, the transitions as pixels of a
// small output buffer on Mesa, the frame textures the make thread makes,
// and the inner lock around the DVE matrices.

#include "scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl_Entry.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <memory>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "platform/DebugOutput.h"
#include "platform/VirtualClock.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender2/Lumora3DRender2_Main.h"
#include "scene3d/Lumora3DRender2/Render2SceneChangeGLSL.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl_Entry.h"
#include "scene3d/tests/Render2CtrlFakes.h"
#include "scene3d/tests/Render2TestEntries.h"

namespace {

using namespace r2test;

class RenderCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.IsValid());
        m_red.nTexture = MakePicture(true);
        m_blue.nTexture = MakePicture(false);
        m_owner.pCtrl = &m_ctrl;
    }
    void TearDown() override
    {
        glDeleteTextures(1, &m_red.nTexture);
        glDeleteTextures(1, &m_blue.nTexture);
    }

    // The colour at column x of framebuffer row y (row 0: the picture's
    // top line): R, G (the marker), B, K (black) or ? for anything else.
    char At(int x, int y)
    {
        uint8_t p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        auto on = [](uint8_t v) { return v > 200; };
        auto off = [](uint8_t v) { return v < 50; };
        if (on(p[0]) && off(p[1]) && off(p[2])) return 'R';
        if (off(p[0]) && on(p[1]) && off(p[2])) return 'G';
        if (off(p[0]) && off(p[1]) && on(p[2])) return 'B';
        if (off(p[0]) && off(p[1]) && off(p[2])) return 'K';
        return '?';
    }
    // Top-left, left, right, top, bottom and centre-below points.
    std::string Probe()
    {
        glFinish();
        std::string s;
        for (auto [x, y] : {std::pair {10, 10}, {10, 60}, {181, 60}, {100, 5}, {100, 102}, {100, 60}})
            s += At(x, y);
        return s;
    }
    std::array<int, 4> Rgba(int x, int y)
    {
        uint8_t p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }
    // Columns of row y that show red or the marker.
    int RedColumns(int y)
    {
        glFinish();
        std::vector<uint8_t> row(192 * 4);
        glReadPixels(0, y, 192, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
        int n = 0;
        for (int x = 0; x < 192; ++x) n += row[x * 4] > 200 || row[x * 4 + 1] > 200;
        return n;
    }

    CKwGLTestContext m_gl {192, 108};
    CFakeOwner m_owner;
    CVyr3DR2_RenderCtrl_Entry m_ctrl {&m_owner, nullptr, 192, 108, -960, -540, 960, 540};
    CPictureScene m_red {&m_owner, 0};
    CPictureScene m_blue {&m_owner, 1};
};

TEST_F(RenderCtrlTest, SourcesAndTheirChanges)
{
    EXPECT_EQ(m_ctrl.AttachScene(&m_red, 2), 0);
    EXPECT_EQ(m_ctrl.GetSource(0), nullptr);
    EXPECT_EQ(m_ctrl.AttachScene(&m_red, 0), 1);
    EXPECT_EQ(m_ctrl.AttachScene(&m_blue, 1), 1);
    EXPECT_EQ(m_owner.nWakes.load(), 2);

    // A scene that is no source changes nothing and has no change running.
    CPictureScene other(&m_owner, 2);
    m_ctrl.SetSceneChangeFrame(&other, 7);
    EXPECT_EQ(m_ctrl.StartSceneChange(&other), 0);
    EXPECT_EQ(m_ctrl.CheckEndSceneChange(&other), 1);
    EXPECT_EQ(m_ctrl.GetSceneChange(0).nFrames.load(), 0);
    EXPECT_EQ(m_ctrl.DetachScene(&other), 0);

    EXPECT_EQ(m_ctrl.CheckEndSceneChange(&m_red), 1);      // never started
    m_ctrl.SetSceneChangeFrame(&m_red, 30);
    m_ctrl.SetSceneChangeDelay(&m_red, 5);
    EXPECT_EQ(m_ctrl.StartSceneChange(&m_red), 35);
    for (int i = 0; i < 34; ++i) {
        m_ctrl.DrawFrame();
        ASSERT_EQ(m_ctrl.CheckEndSceneChange(&m_red), 0) << "frame " << i;
    }
    m_ctrl.DrawFrame();
    EXPECT_EQ(m_ctrl.CheckEndSceneChange(&m_red), 1);
    EXPECT_EQ(m_ctrl.GetSceneChange(0).nCountdown.load(), 0);

    // Swapping exchanges the scenes; the changes stay with the places.
    m_ctrl.SetSceneChangeEffect_Type(&m_blue, 12);
    m_ctrl.SwapPriority();
    EXPECT_EQ(m_ctrl.GetSource(0), &m_blue);
    EXPECT_EQ(m_ctrl.GetSource(1), &m_red);
    EXPECT_EQ(m_ctrl.GetSceneChange(1).nType.load(), 12);
    m_ctrl.SwapPriority();
    EXPECT_EQ(m_ctrl.GetSource(0), &m_red);

    // Attaching and detaching disarm the place's change.
    m_ctrl.StartSceneChange(&m_red);
    EXPECT_EQ(m_ctrl.DetachScene(&m_red), 1);
    EXPECT_EQ(m_ctrl.GetSource(0), nullptr);
    EXPECT_EQ(m_ctrl.GetSceneChange(0).nCountdown.load(), -1);
    m_ctrl.StartSceneChange(&m_blue);
    m_ctrl.AttachScene(&m_blue, 1);
    EXPECT_EQ(m_ctrl.GetSceneChange(1).nCountdown.load(), -1);

    EXPECT_EQ(m_ctrl.SetString(0, u"x", 0, 0, 1, 0), 0);
    m_ctrl.WaitRendering(100, 0xFFFFFFFFu);             // returns at once
    EXPECT_EQ(m_ctrl.DsipSwitch(0), 1);
}

TEST_F(RenderCtrlTest, ProgressOfTheCountdown)
{
    // Progress as the drawing shows it: a wipe from the left edge covers
    // that part of the width.
    struct Case {
        int nFrames, nDelay;
        std::vector<std::pair<int, float>> at;         // drawn frame (1-based), progress
    } cases[] = {
        {30, 10, {{1, 0}, {11, 0}, {12, 1.0f / 30}, {26, 15.0f / 30}, {40, 29.0f / 30}, {41, 1}, {45, 1}}},
        // No frames: the delay shows nothing, then the whole picture.
        {0, 10, {{1, 0}, {10, 0}, {11, 1}, {14, 1}}},
        {0, 0, {{1, 1}, {2, 1}}},
    };
    m_ctrl.AttachScene(&m_red, 0);
    m_ctrl.SetSceneChangeEffect_Type(&m_red, 3);
    m_ctrl.SetSceneChangeEffect_Direction(&m_red, 4);
    for (const Case& c : cases) {
        m_ctrl.SetSceneChangeFrame(&m_red, c.nFrames);
        m_ctrl.SetSceneChangeDelay(&m_red, c.nDelay);
        m_ctrl.StartSceneChange(&m_red);
        int nDrawn = 0;
        for (auto [nFrame, fProgress] : c.at) {
            while (nDrawn < nFrame) {
                m_ctrl.DrawFrame();
                ++nDrawn;
            }
            EXPECT_NEAR(RedColumns(54), fProgress * 192, 1.01)
                << c.nFrames << "+" << c.nDelay << " frame " << nFrame;
        }
        EXPECT_EQ(m_ctrl.GetSceneChange(0).nCountdown.load(), 0);
    }
    EXPECT_FLOAT_EQ(Ren2SceneChangeProgress(-1, 30), 0);
}

// A change of 125 frames lasts 2.0 s in 16 ms steps. With real-time
// stepping it ends on the first frame drawn at or after 2.0 s however late
// the frames come; without it every drawn frame shows the next step.
TEST_F(RenderCtrlTest, AChangeWithRealTimeSteppingEndsOnTimeWhateverTheFrameRate)
{
    const struct {
        const char* what;
        bool bFixed;
        std::vector<int> intervals;                     // ms between drawn frames, repeated
        int nEndsAt;                                    // virtual ms of the frame that ends it
    } cases[] = {
        {"frames in time", true, {16}, 2000},
        {"25 frames a second", true, {40}, 2000},
        {"late frames, ending past 2.0 s", true, {45}, 2025},
        {"frames held back now and then", true, {16, 16, 120}, 2008},
        {"a frame held back 700 ms", true, {16, 16, 16, 700}, 2244},
        {"every frame shown without stepping", false, {40}, 5000},
    };
    m_ctrl.AttachScene(&m_red, 0);
    m_ctrl.SetSceneChangeEffect_Type(&m_red, 3);
    m_ctrl.SetSceneChangeEffect_Direction(&m_red, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The scenes' worker threads that waited under a case's clock may
        // still be in those waits when the case ends, and the scenes end
        // only with the fixture: every case's clock outlives them.
        static std::vector<std::unique_ptr<CKwVirtualClock>> s_clocks;
        CKwVirtualClock& clock = *s_clocks.emplace_back(std::make_unique<CKwVirtualClock>());
        KwSetClock(&clock);
        m_red.SetFixedSpeed(c.bFixed ? 1 : 0);
        m_ctrl.SetSceneChangeFrame(&m_red, 125);
        m_ctrl.SetSceneChangeDelay(&m_red, 0);
        m_ctrl.StartSceneChange(&m_red);
        uint64_t nEnded = 0;
        bool bHalfSeen = false;
        for (size_t i = 0; nEnded == 0 && clock.Now() < 10000; ++i) {
            ASSERT_TRUE(clock.RunFor(DWORD(c.intervals[i % c.intervals.size()])));
            m_ctrl.DrawFrame();
            // A frame shows the change as it stands at the frame's time.
            if (c.bFixed && !bHalfSeen && clock.Now() >= 1000) {
                bHalfSeen = true;
                EXPECT_NEAR(RedColumns(54), double(clock.Now() / 16) / 125 * 192, 1.01) << clock.Now();
            }
            if (m_ctrl.CheckEndSceneChange(&m_red) == 1) nEnded = clock.Now();
        }
        EXPECT_EQ(nEnded, uint64_t(c.nEndsAt));
        if (c.bFixed) { EXPECT_NEAR(RedColumns(54), 192, 1.01); }
        m_red.SetFixedSpeed(0);
        KwSetClock(nullptr);
    }
}

TEST_F(RenderCtrlTest, CutOutAndDisplaySwitch)
{
    m_ctrl.AttachScene(&m_blue, 1);
    m_ctrl.AttachScene(&m_red, 0);
    m_ctrl.SetSceneChangeEffect_Type(&m_red, 2);
    m_ctrl.SetSceneChangeFrame(&m_red, 3);
    m_ctrl.StartSceneChange(&m_red);
    m_ctrl.DrawFrame();
    EXPECT_EQ(Probe(), "BBBBBB");
    m_ctrl.ResetSceneChange(&m_red);
    m_ctrl.DrawFrame();
    EXPECT_EQ(Probe(), "GRRRRR");

    // Switched off: nothing is drawn, the countdown still falls.
    m_ctrl.DsipSwitch(0);
    m_ctrl.StartSceneChange(&m_red);
    m_ctrl.DrawFrame();
    m_ctrl.DrawFrame();
    EXPECT_EQ(Probe(), "KKKKKK");
    EXPECT_EQ(m_ctrl.GetSceneChange(0).nCountdown.load(), 1);
}

TEST_F(RenderCtrlTest, TransitionsAtThreeProgresses)
{
    // Source 0 (red, marker top-left) changes over source 1 (blue, plain).
    // Points: top-left, left, right, top, bottom, centre (below the middle
    // row); ? is not looked at.
    float pMove[32] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,     // still
                       1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 960, 0, 0, 1};  // half a width right
    const char* kAll = "GRRRRR";
    const char* kNone = "BBBBBB";
    struct Case {
        int nType, nDirection;
        const char* p0;
        const char* pHalf;
        const char* p1;
    } cases[] = {
        {1, 0, kAll, kAll, kAll},
        {3, 1, kNone, "BRRBRR", kAll},      // wipe in from the bottom
        {3, 2, kNone, "GBBRBB", kAll},      // from the top
        {3, 3, kNone, "BBRRRR", kAll},      // from the right
        {3, 4, kNone, "GRBBBB", kAll},      // from the left
        {4, 1, kAll, "GBBRBB", kNone},      // wipe out towards the top
        {4, 2, kAll, "BRRBRR", kNone},
        {4, 3, kAll, "GRBBBB", kNone},
        {4, 4, kAll, "BBRRRR", kNone},
        {5, 1, kNone, "BGRBRR", kAll},      // slide in from the bottom: the top half shows
        {5, 4, kNone, "RRBBBB", kAll},      // from the left: the right half shows
        {6, 3, kAll, "RRBBBB", kNone},      // slide out to the left
        {6, 0, kAll, "RBBRBB", kNone},      // slide out to the top: its bottom half shows
        {10, 0, kAll, "BBRGRR", "BBRGRR"},  // DVE: the second matrix from half way
        {9, 0, "BBRGRR", "BBRGRR", kAll},
        {12, 0, kNone, "BRRBRR", kAll},     // turn: edge-on, half way the top edge away
        {12, 1, kNone, "GRRRBR", kAll},     // the bottom edge away
        {12, 3, kNone, "RRBRRR", kAll},     // the right edge away
        {12, 4, kNone, "BBRRRR", kAll},     // the left edge away
        {13, 0, kAll, "BRRBRR", kNone},
        {13, 2, kAll, "GRRRBR", kNone},
        {13, 3, kAll, "BBRRRR", kNone},
        {13, 4, kAll, "RRBRRR", kNone},
        {14, 4, kNone, "BRBBBB", kAll},     // zoom about the left edge
        {14, 0, kNone, "BBBBBR", kAll},     // about the centre
        {15, 3, kAll, "BRBBBB", kNone},     // zoom out to the left edge
        {26, 3, kNone, "GRRBBB", kAll},     // barn doors from left and right
        {26, 1, kNone, "GBBRRB", kAll},     // from top and bottom
        {27, 3, kAll, "GRRBBB", kNone},
        {28, 3, kNone, "BBBRRR", kAll},     // centre band opening sideways
        {28, 1, kNone, "BRRBBR", kAll},     // opening up and down
        {29, 1, kAll, "BRRBBR", kNone},
        {20, 3, kNone, "GRRRRR", kAll},     // page folds: the far half shows the fold's edge
        {21, 4, kAll, "GRRRRR", kNone},
        {20, 0, kAll, kAll, kAll},
        {22, 0, kNone, "BBRRRR", kAll},     // clock wipe from the top: the right half
        {22, 3, kNone, "BRRBRR", kAll},     // from the right: the bottom half
        {22, 1, kNone, "GRBBBB", kAll},     // from the bottom: the left half
        {22, 4, kNone, "GBBRBB", kAll},     // from the left: the top half
        {23, 0, kAll, "GRBBBB", kNone},     // what is not swept
        {31, 0, kNone, "GRBBBB", kAll},
        {32, 0, kAll, "BBRRRR", kNone},
        {0, 0, kNone, kNone, kNone},
        {33, 0, kNone, kNone, kNone},
    };
    m_ctrl.AttachScene(&m_blue, 1);
    m_ctrl.AttachScene(&m_red, 0);
    m_ctrl.SetSceneChangeFrame(&m_red, 2);
    m_ctrl.Set3DDVEMatriArray(&m_red, pMove, 2);
    for (const Case& c : cases) {
        m_ctrl.SetSceneChangeEffect_Type(&m_red, c.nType);
        m_ctrl.SetSceneChangeEffect_Direction(&m_red, c.nDirection);
        m_ctrl.StartSceneChange(&m_red);
        for (const char* pszWant : {c.p0, c.pHalf, c.p1}) {
            m_ctrl.DrawFrame();
            const std::string got = Probe();
            for (size_t i = 0; i < 6; ++i) {
                if (pszWant[i] == '?') continue;
                EXPECT_EQ(got[i], pszWant[i]) << "type " << c.nType << " direction " << c.nDirection << " want "
                                              << pszWant << " got " << got;
            }
        }
    }
}

TEST_F(RenderCtrlTest, ClockWipeEndsInAPartialTriangle)
{
    // An eighth of the turn from the top: 45 degrees, less than the first
    // triangle's 90 - atan(1080 / 1920); the swept edge meets the top edge
    // 540 of 1920 columns right of the middle (column 150 of 192).
    m_ctrl.AttachScene(&m_blue, 1);
    m_ctrl.AttachScene(&m_red, 0);
    m_ctrl.SetSceneChangeEffect_Type(&m_red, 22);
    m_ctrl.SetSceneChangeFrame(&m_red, 8);
    m_ctrl.StartSceneChange(&m_red);
    for (int i = 0; i < 2; ++i) m_ctrl.DrawFrame();
    EXPECT_EQ(At(92, 1), 'B');
    EXPECT_EQ(At(100, 1), 'R');
    EXPECT_EQ(At(147, 1), 'R');
    EXPECT_EQ(At(153, 1), 'B');
    EXPECT_EQ(At(181, 30), 'B');
    // Zero width draws nothing.
    CVyr3DR2_RenderCtrl_Entry flat(&m_owner, nullptr, 192, 108, 0, -540, 0, 540);
    flat.AttachScene(&m_red, 0);
    flat.SetSceneChangeEffect_Type(&m_red, 22);
    flat.StartSceneChange(&m_red);
    flat.DrawFrame();
    EXPECT_EQ(Probe(), "KKKKKK");
}

TEST_F(RenderCtrlTest, PageFoldStartsAtItsCorner)
{
    // A quarter of the way: the uncovered triangle at the corner holds the
    // picture, the opposite top corner lies beyond the stretched edge.
    struct Case {
        int nType, nDirection;
        char cTopLeft, cTopRight;
    } cases[] = {{20, 3, 'B', 'R'}, {21, 4, 'B', 'R'}, {20, 4, 'G', 'B'}, {21, 3, 'G', 'B'}};
    m_ctrl.AttachScene(&m_blue, 1);
    m_ctrl.AttachScene(&m_red, 0);
    for (const Case& c : cases) {
        m_ctrl.SetSceneChangeEffect_Type(&m_red, c.nType);
        m_ctrl.SetSceneChangeEffect_Direction(&m_red, c.nDirection);
        m_ctrl.SetSceneChangeFrame(&m_red, 4);
        m_ctrl.StartSceneChange(&m_red);
        // Type 21 runs backwards: its quarter is three quarters in.
        for (int i = 0; i < (c.nType == 20 ? 2 : 4); ++i) m_ctrl.DrawFrame();
        EXPECT_EQ(At(10, 10), c.cTopLeft) << c.nType << "/" << c.nDirection;
        EXPECT_EQ(At(181, 8), c.cTopRight) << c.nType << "/" << c.nDirection;
    }
}

TEST_F(RenderCtrlTest, TextureRequests)
{
    // Init and Release wait for their request; a second Init keeps what
    // exists, and after a release the textures are made afresh.
    EXPECT_EQ(m_ctrl.Init(), 1);
    const unsigned int* pFrame = m_ctrl.GetFrameTextures();
    const unsigned int* pBurst = m_ctrl.GetBurstTextures();
    const unsigned int* pWork = m_ctrl.GetWorkTextures();
    for (const unsigned int* p : {pFrame, pBurst, pWork}) {
        EXPECT_NE(p[0], 0u);
        EXPECT_NE(p[1], 0u);
        EXPECT_NE(p[0], p[1]);
    }
    const unsigned int nFrame0 = pFrame[0];
    EXPECT_EQ(m_ctrl.GetBackTexture(), pFrame[1]);
    m_ctrl.FlipFrameTexture();
    EXPECT_EQ(m_ctrl.GetBackTexture(), pFrame[0]);
    GLint w = 0, h = 0;
    glBindTexture(GL_TEXTURE_2D, pFrame[0]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    EXPECT_EQ(w, 192);
    EXPECT_EQ(h, 108);
    glBindTexture(GL_TEXTURE_2D, pBurst[0]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    EXPECT_GT(w, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    m_ctrl.Init();
    EXPECT_EQ(pFrame[0], nFrame0);

    const unsigned int nBurst = pBurst[0];
    EXPECT_EQ(m_ctrl.Release(), 1);
    for (const unsigned int* p : {pFrame, pBurst, pWork}) {
        EXPECT_EQ(p[0], 0u);
        EXPECT_EQ(p[1], 0u);
    }
    EXPECT_FALSE(glIsTexture(nBurst));
    m_ctrl.Init();
    EXPECT_NE(pBurst[0], 0u);
    EXPECT_TRUE(glIsTexture(pBurst[0]));
    m_ctrl.Release();
    // Another code is served by nobody.
    m_owner.pCtrl = nullptr;
    m_ctrl.RunTextureRequest();
    EXPECT_EQ(pFrame[0], 0u);
}

TEST_F(RenderCtrlTest, MatricesAreReplacedOnlyUnderTheInnerLock)
{
    m_ctrl.AttachScene(&m_red, 0);
    float a[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m_ctrl.Set3DDVEMatriArray(&m_red, a, 1);
    const float* pOld = m_ctrl.GetSceneChange(0).pMatrices;
    ASSERT_NE(pOld, nullptr);

    // A frame in progress holds the inner lock: the new array waits for it.
    m_owner.lockInner.Lock();
    std::atomic<bool> bDone {false};
    std::thread t([&] {
        float b[32] = {};
        m_ctrl.Set3DDVEMatriArray(&m_red, b, 2);
        bDone = true;
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_owner.lockInner.GetWaiters() == 0 && !bDone && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    EXPECT_FALSE(bDone.load());
    EXPECT_EQ(m_ctrl.GetSceneChange(0).pMatrices, pOld);
    EXPECT_EQ(m_ctrl.GetSceneChange(0).pMatrices[0], 1.0f);   // still readable
    m_owner.lockInner.Unlock();
    t.join();
    EXPECT_EQ(m_ctrl.GetSceneChange(0).nMatrixCount, 2);
    EXPECT_EQ(m_ctrl.GetSceneChange(0).pMatrices[0], 0.0f);

    m_ctrl.Set3DDVEMatriArray(&m_red, nullptr, 0);
    EXPECT_EQ(m_ctrl.GetSceneChange(0).pMatrices, nullptr);
    EXPECT_EQ(m_ctrl.GetSceneChange(0).nMatrixCount, 0);
}

TEST_F(RenderCtrlTest, TexturesAreMadeAndFreedOnlyBetweenFrames)
{
    for (const bool bCreate : {true, false}) {
        SCOPED_TRACE(bCreate ? "create" : "free");
        // A frame in progress holds the inner lock.
        m_owner.lockInner.Lock();
        std::thread caller([&] {
            CKwGLTestContext gl(8, 8);
            if (bCreate) m_ctrl.Init();
            else m_ctrl.Release();
        });
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_owner.lockInner.GetWaiters() == 0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        EXPECT_EQ(m_owner.lockInner.GetWaiters(), 1) << "the request did not wait for the frame";
        for (const unsigned int* p : {m_ctrl.GetFrameTextures(), m_ctrl.GetWorkTextures(), m_ctrl.GetBurstTextures()})
            EXPECT_EQ(p[0] != 0, !bCreate) << "a name changed during the frame";
        m_owner.lockInner.Unlock();
        caller.join();
        for (const unsigned int* p : {m_ctrl.GetFrameTextures(), m_ctrl.GetWorkTextures(), m_ctrl.GetBurstTextures()})
            EXPECT_EQ(p[0] != 0, bCreate);
    }
}

TEST_F(RenderCtrlTest, TheProgramIsBuiltWithItsCompileLines)
{
    LoadGlExtensions();
    std::vector<std::string> lines;
    KwSetDebugOutputSink([&](const std::string& s) { lines.push_back(s); });
    const unsigned int nProgram = Create_SceneChange_GLSL();
    EXPECT_NE(nProgram, 0u);
    const unsigned int nBroken =
        Ren2BuildProgram("Create_SceneChange_GLSL", "#version 120\nvoid main() { nope; }\n", Ren2SceneChangeVertexSource(), 4);
    KwSetDebugOutputSink({});
    EXPECT_EQ(nBroken, 0u);
    const std::string kFragment = "Create_SceneChange_GLSLフラグメントシェーダーコンパイル\n";
    const std::string kVertex = "Create_SceneChange_GLSLバーテックスシェーダーコンパイル\n";
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], kFragment);
    // The broken build: its fragment line, the compiler's log, the vertex line.
    size_t n = 0;
    while (n < lines.size() && !(lines[n] == kFragment && n > 0)) ++n;
    ASSERT_LT(n + 2, lines.size());
    EXPECT_NE(lines[n + 1], kVertex);
    EXPECT_FALSE(lines[n + 1].empty());
    EXPECT_NE(std::find(lines.begin() + 1, lines.begin() + n, kVertex), lines.begin() + n);

    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    for (int i = 0; i < 4; ++i) {
        GLint v = -1;
        gl.glGetUniformiv(nProgram, gl.glGetUniformLocation(nProgram, ("texture" + std::to_string(i)).c_str()), &v);
        EXPECT_EQ(v, i);
    }
    GLfloat w = 0;
    gl.glGetUniformfv(nProgram, gl.glGetUniformLocation(nProgram, "width"), &w);
    EXPECT_EQ(w, 1920.0f);
    gl.glDeleteProgram(nProgram);
}

// Each case is drawn with the general program and again with the
// programs made for one change type each, as the renderer draws it.
TEST_F(RenderCtrlTest, ProgramTypesMixTheSourceWithThePictureBelow)
{
    LoadGlExtensions();
    m_owner.nProgram = Create_SceneChange_GLSL();
    ASSERT_NE(m_owner.nProgram, 0u);
    m_ctrl.Init();
    for (bool bTypePrograms : {false, true}) {
        SCOPED_TRACE(bTypePrograms ? "programs by type" : "general program");
        for (int n = 1; bTypePrograms && n < kRen2SceneChangeTypes; ++n) {
            m_owner.nTypePrograms[n] = Ren2BuildSceneChangeProgramOf(n);
            ASSERT_NE(m_owner.nTypePrograms[n], 0u);
        }
        m_ctrl.AttachScene(&m_blue, 1);
        m_ctrl.AttachScene(&m_red, 0);
        m_ctrl.SetSceneChangeFrame(&m_red, 2);
        auto run = [&](int nType, int nDirection) {
            m_ctrl.SetSceneChangeEffect_Type(&m_red, nType);
            m_ctrl.SetSceneChangeEffect_Direction(&m_red, nDirection);
            m_ctrl.StartSceneChange(&m_red);
        };
        // Cross-fades: blue, half and half, red (and the other way round).
        struct Fade {
            int nType;
            int nRed[3];
        } fades[] = {{7, {0, 128, 255}}, {8, {255, 128, 0}}};
        for (const Fade& f : fades) {
            run(f.nType, 0);
            for (int nRed : f.nRed) {
                m_ctrl.DrawFrame();
                const auto c = Rgba(100, 60);
                EXPECT_NEAR(c[0], nRed, 2) << f.nType;
                EXPECT_NEAR(c[2], 255 - nRed, 2) << f.nType;
            }
        }
        // Blur dissolve: blue, then a blurred picture, then the picture as it is.
        run(16, 0);
        m_ctrl.DrawFrame();
        EXPECT_EQ(Probe(), "BBBBBB");
        m_ctrl.DrawFrame();
        const auto edge = Rgba(47, 10);                     // the marker's right edge
        EXPECT_GT(edge[0], 20);
        EXPECT_GT(edge[1], 20);
        EXPECT_EQ(At(100, 60), 'R');
        m_ctrl.DrawFrame();
        EXPECT_EQ(Probe(), "GRRRRR");
        EXPECT_EQ(At(47, 10), 'G');
        // Burst at effect 0 is the picture unmoved.
        run(18, 0);
        m_ctrl.DrawFrame();
        m_ctrl.DrawFrame();
        m_ctrl.DrawFrame();
        EXPECT_EQ(Probe(), "GRRRRR");

        // Soft wipe to the left, a tenth of the width soft: half way the red
        // comes in from the right over a ramp of 192 of 1920 columns.
        m_ctrl.SetSceneChangeSoftWipeWidth(&m_red, 0.1f);
        run(24, 3);
        m_ctrl.DrawFrame();
        EXPECT_EQ(Probe(), "BBBBBB");
        m_ctrl.DrawFrame();
        glFinish();
        int nRamp = 0, nLastRed = -1;
        bool bRising = true;
        for (int x = 0; x < 192; ++x) {
            const auto c = Rgba(x, 60);
            if (c[0] > 5 && c[2] > 5) ++nRamp;
            bRising = bRising && c[0] >= nLastRed;
            nLastRed = c[0];
        }
        EXPECT_NEAR(nRamp, 19, 1);
        EXPECT_TRUE(bRising);
        EXPECT_EQ(At(80, 60), 'B');
        EXPECT_EQ(At(110, 60), 'R');
        m_ctrl.DrawFrame();
        EXPECT_EQ(Probe(), "GRRRRR");
    }
    m_ctrl.Release();
    Lm3dGl().glDeleteProgram(m_owner.nProgram);
    for (unsigned int& n : m_owner.nTypePrograms)
        if (n) Lm3dGl().glDeleteProgram(std::exchange(n, 0u));
}

// The programs made for one change type draw, frame by frame, the
// picture the general program draws at that type.
TEST_F(RenderCtrlTest, TypeProgramsDrawWhatTheGeneralProgramDraws)
{
    LoadGlExtensions();
    m_owner.nProgram = Create_SceneChange_GLSL();
    ASSERT_NE(m_owner.nProgram, 0u);
    unsigned int nTypePrograms[kRen2SceneChangeTypes] = {};
    for (int n = 1; n < kRen2SceneChangeTypes; ++n) {
        nTypePrograms[n] = Ren2BuildSceneChangeProgramOf(n);
        ASSERT_NE(nTypePrograms[n], 0u) << n;
    }
    EXPECT_EQ(Ren2BuildSceneChangeProgramOf(0), 0u);
    EXPECT_EQ(Ren2BuildSceneChangeProgramOf(kRen2SceneChangeTypes), 0u);
    m_ctrl.Init();
    m_ctrl.AttachScene(&m_blue, 1);
    m_ctrl.AttachScene(&m_red, 0);
    m_ctrl.SetSceneChangeFrame(&m_red, 4);
    m_ctrl.SetSceneChangeSoftWipeWidth(&m_red, 0.1f);
    // The pictures of the five frames of one change (p = 0 to 1).
    auto frames = [&](int nType, int nDirection) {
        m_ctrl.SetSceneChangeEffect_Type(&m_red, nType);
        m_ctrl.SetSceneChangeEffect_Direction(&m_red, nDirection);
        m_ctrl.StartSceneChange(&m_red);
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 5; ++i) {
            m_ctrl.DrawFrame();
            const size_t nAt = pixels.size();
            pixels.resize(nAt + 192 * 108 * 4);
            glReadPixels(0, 0, 192, 108, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data() + nAt);
        }
        return pixels;
    };
    const std::pair<int, int> cases[] = {{7, 0},  {8, 0},  {16, 0}, {17, 0}, {18, 0}, {19, 0}, {24, 0},
                                         {24, 1}, {24, 2}, {24, 3}, {24, 4}, {25, 1}, {25, 2}, {25, 3},
                                         {25, 4}};
    for (auto [nType, nDirection] : cases) {
        std::copy(std::begin(nTypePrograms), std::end(nTypePrograms), m_owner.nTypePrograms);
        const std::vector<uint8_t> typed = frames(nType, nDirection);
        std::fill(std::begin(m_owner.nTypePrograms), std::end(m_owner.nTypePrograms), 0u);
        const std::vector<uint8_t> general = frames(nType, nDirection);
        ASSERT_EQ(typed.size(), general.size());
        int nWorst = 0;
        for (size_t i = 0; i < typed.size(); ++i) nWorst = std::max(nWorst, std::abs(typed[i] - general[i]));
        EXPECT_LE(nWorst, 1) << "type " << nType << " direction " << nDirection;
    }
    m_ctrl.Release();
    Lm3dGl().glDeleteProgram(m_owner.nProgram);
    for (unsigned int n : nTypePrograms) Lm3dGl().glDeleteProgram(n);
}

// The render loop draws a DVE change every frame while another thread
// replaces its matrices as fast as it can: every array a frame reads
// stays alive until that frame ends (the sanitizer run shows a freed read).
TEST(Render2RenderCtrlThreads, MatricesReplacedWhileTheLoopDrawsThem)
{
    r2test::CJournal journal;
    std::atomic<int> nRenderTid {0}, nMakeTid {0};
    R2_ENTRY_MAKERS makers;
    makers.scene = [&](CRenderMain_Interface* pOwner, int n) {
        auto* p = new r2test::CCountingScene(pOwner, n, &journal, &nRenderTid, &nMakeTid);
        p->bMakeTexture = true;
        return p;
    };
    Ren2SetEntryMakersForTest(makers);
    RENDER2_INFO info {};
    info.width = 64;
    info.height = 36;
    info.texLoadThreadNum = 1;
    info.texLoadStandbyThreadNum = 1;
    info.texLoadBufferSize = int64_t(16) << 20;
    auto* pMain = dynamic_cast<CLumora3DRender2_Main*>(CreateLumora3DRender2(&info));
    ASSERT_NE(pMain, nullptr);
    CVyr3DR2_SceneCtrl* pScene = pMain->CreateSceneCtrl();
    auto* pRender = dynamic_cast<CVyr3DR2_RenderCtrl_Entry*>(pMain->CreateRenderCtrl());
    ASSERT_NE(pRender, nullptr);
    ASSERT_EQ(pMain->InitOpenGL(nullptr), 1);
    EXPECT_EQ(pRender->Init(), 1);
    pMain->Reqest_MakeMesh();
    ASSERT_EQ(pMain->GetMakeDoneEvent()->Wait(10000), WAIT_OBJECT_0);
    EXPECT_NE(pRender->GetBurstTextures()[0], 0u);
    EXPECT_NE(pMain->GetSceneChangeProgram(), 0u);
    // Beside it one program per change type, each its own.
    for (int n = 1; n < kRen2SceneChangeTypes; ++n) {
        EXPECT_NE(pMain->GetSceneChangeProgramOf(n), 0u) << n;
        EXPECT_NE(pMain->GetSceneChangeProgramOf(n), pMain->GetSceneChangeProgram()) << n;
    }
    EXPECT_EQ(pMain->GetSceneChangeProgramOf(kRen2SceneChangeTypes), 0u);

    pRender->AttachScene(pScene, 0);
    pRender->SetSceneChangeEffect_Type(pScene, 10);
    pRender->SetSceneChangeFrame(pScene, 100000);
    // Armed and counted between frames: a frame already past its draw
    // when the change starts would be counted without counting down.
    pMain->SyncRenderLock_inner();
    pRender->StartSceneChange(pScene);
    const uint64_t nFrom = pMain->GetFrameCount();
    pMain->SyncRenderUnlock_inner();
    std::atomic<bool> bStop {false};
    std::thread writer([&] {
        std::vector<float> m(16 * 3);
        for (int i = 0; !bStop; ++i) {
            for (int k = 0; k < 3; ++k)
                for (int j = 0; j < 16; ++j) m[k * 16 + j] = j % 5 == 0 ? 1.0f : float(i % 7);
            pRender->Set3DDVEMatriArray(pScene, m.data(), 1 + i % 3);
        }
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pMain->GetFrameCount() < nFrom + 30 && std::chrono::steady_clock::now() < giveUp) {
        pMain->WakeRender();
        std::this_thread::yield();
    }
    bStop = true;
    writer.join();
    EXPECT_GE(pMain->GetFrameCount(), nFrom + 30);
    EXPECT_LE(pRender->GetSceneChange(0).nCountdown.load(), 100000 - 30);

    EXPECT_EQ(pRender->Release(), 1);
    EXPECT_EQ(pRender->GetBurstTextures()[0], 0u);
    pMain->DestroyOpenGL();
    for (int n = 0; n < kRen2SceneChangeTypes; ++n) EXPECT_EQ(pMain->GetSceneChangeProgramOf(n), 0u) << n;
    ReleaseLumora3DRender2(pMain);
    Ren2SetEntryMakersForTest(R2_ENTRY_MAKERS {});
}

// Names a frame is drawing with, watched from inside the frame while the
// make thread is let go to free them: they must outlive the frame (the
// free waits for the inner lock the frame holds).
class CFreeWatch {
public:
    explicit CFreeWatch(CLumora3DRender2_Main* pMain) : m_pMain(pMain) {}
    // Make thread, before it serves a free: until a frame has begun
    // watching. When the render control was released first, no frame draws
    // it any more and the free goes unwatched: that is no fault, only a
    // free this run did not see.
    void HoldForAFrame()
    {
        m_bInFrame = false;
        m_bWaiting = true;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!m_bInFrame && std::chrono::steady_clock::now() < giveUp) {
            m_pMain->WakeRender();
            std::this_thread::yield();
        }
        if (!m_bInFrame) ++nUnwatched;
        m_bWaiting = false;
    }
    // Render thread, in a frame: the names stay textures until the make
    // thread waits for the frame to end.
    void WatchInFrame(const std::vector<GLuint>& names)
    {
        if (!m_bWaiting || m_bInFrame) return;
        ++nWatched;
        m_bInFrame = true;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            for (const GLuint n : names)
                if (!glIsTexture(n)) {
                    ++nFaults;
                    return;
                }
            if (m_pMain->GetInnerLockWaiters() > 0) return;
            if (std::chrono::steady_clock::now() > giveUp) {
                ++nFaults;
                return;
            }
            std::this_thread::yield();
        }
    }
    std::atomic<int> nWatched {0};
    std::atomic<int> nUnwatched {0};
    std::atomic<int> nFaults {0};

private:
    CLumora3DRender2_Main* m_pMain;
    std::atomic<bool> m_bWaiting {false};
    std::atomic<bool> m_bInFrame {false};
};

class CWatchedScene : public CVyr3DR2_SceneCtrl_Entry {
public:
    CWatchedScene(CRenderMain_Interface* pOwner, int n, CFreeWatch** ppWatch)
        : CVyr3DR2_SceneCtrl_Entry(pOwner, n), m_ppWatch(ppWatch)
    {
    }
    int RunMakeRemoveMesh(KwGLSurface* hDC, int nWidth, int nHeight) override
    {
        mMakeMeshLocker.Lock();
        const bool bRelease = m_nRequest == Req_Release;
        mMakeMeshLocker.Unlock();
        if (bRelease) (*m_ppWatch)->HoldForAFrame();
        return CVyr3DR2_SceneCtrl_Entry::RunMakeRemoveMesh(hDC, nWidth, nHeight);
    }

private:
    CFreeWatch** m_ppWatch;
};

class CWatchedRender : public CVyr3DR2_RenderCtrl_Entry {
public:
    CWatchedRender(CRenderMain_Interface* pOwner, EFFECT_PLUGIN_BINDING* pBinding, int w, int h, CFreeWatch** ppWatch)
        : CVyr3DR2_RenderCtrl_Entry(pOwner, pBinding, w, h, -960, -540, 960, 540), m_ppWatch(ppWatch)
    {
    }
    void DrawFrame() override
    {
        CVyr3DR2_RenderCtrl_Entry::DrawFrame();
        std::vector<GLuint> names;
        for (const unsigned int* p : {m_nFrameTex, m_nWorkTex, m_nBurstTex})
            for (int i = 0; i < 2; ++i)
                if (p[i]) names.push_back(p[i]);
        if (m_pSources[0]) {
            if (const GLuint n = m_pSources[0]->GetFrameTexture()) names.push_back(n);
            if (const GLuint n = m_pSources[0]->GetCaptureTexture()) names.push_back(n);
        }
        (*m_ppWatch)->WatchInFrame(names);
    }
    void RunTextureRequest() override
    {
        if (m_nRequest == kRequestDelete) (*m_ppWatch)->HoldForAFrame();
        CVyr3DR2_RenderCtrl_Entry::RunTextureRequest();
    }

private:
    CFreeWatch** m_ppWatch;
};

// Scene and render controls released again and again while the render
// loop draws the composition: no frame meets a freed texture.
TEST(Render2RenderCtrlThreads, ReleaseWhileTheLoopDrawsFreesTheTexturesBetweenFrames)
{
    CFreeWatch* pWatch = nullptr;
    R2_ENTRY_MAKERS makers;
    makers.scene = [&](CRenderMain_Interface* pOwner, int n) { return new CWatchedScene(pOwner, n, &pWatch); };
    makers.render = [&](CRenderMain_Interface* pOwner, EFFECT_PLUGIN_BINDING* pBinding, int w, int h) {
        return new CWatchedRender(pOwner, pBinding, w, h, &pWatch);
    };
    Ren2SetEntryMakersForTest(makers);
    RENDER2_INFO info {};
    info.width = 64;
    info.height = 36;
    info.texLoadThreadNum = 1;
    info.texLoadStandbyThreadNum = 1;
    info.texLoadBufferSize = int64_t(16) << 20;
    auto* pMain = dynamic_cast<CLumora3DRender2_Main*>(CreateLumora3DRender2(&info));
    ASSERT_NE(pMain, nullptr);
    CFreeWatch watch(pMain);
    pWatch = &watch;
    CVyr3DR2_SceneCtrl* pScene = pMain->CreateSceneCtrl();
    CVyr3DR2_RenderCtrl* pRender = pMain->CreateRenderCtrl();
    ASSERT_TRUE(pScene && pRender);
    ASSERT_EQ(pMain->InitOpenGL(nullptr), 1);
    constexpr int kRounds = 5;
    for (int i = 0; i < kRounds; ++i) {
        pScene->Init();
        pRender->Init();
        pRender->AttachScene(pScene, 0);
        pScene->Release();
        pRender->Release();
    }
    // Most frees are watched (all of them unless the machine is slow enough
    // for a render control's release to come first), and none in a frame.
    EXPECT_EQ(watch.nWatched + watch.nUnwatched, 2 * kRounds);
    EXPECT_GE(watch.nWatched, kRounds);
    EXPECT_EQ(watch.nFaults, 0);
    pMain->DestroyOpenGL();
    ReleaseLumora3DRender2(pMain);
    Ren2SetEntryMakersForTest(R2_ENTRY_MAKERS {});
}

} // namespace
