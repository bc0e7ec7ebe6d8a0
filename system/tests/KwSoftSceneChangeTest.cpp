// The software scene changes and render control against the render
// library 2's own render control on Mesa: the same two pictures
// (different at every pixel, alpha included), one changing over the
// other, frame by frame, and the same ends of the changes.

#include "system/output/soft/KwSoftSceneChange.h"
#include "system/output/soft/KwSoftRenderCtrl2.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/VirtualClock.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender2/Render2SceneChangeGLSL.h"
#include "scene3d/tests/Render2CtrlFakes.h"
#include "system/tests/FakeLumora3DRender2.h"

namespace {

class CSizedOwner : public r2test::CFakeOwner {
public:
    CSizedOwner(int w, int h) : w(w), h(h) {}
    int GetWidth() override { return w; }
    int GetHeight() override { return h; }
    int w, h;
};

// Pixels 0xAARRGGBB, top line first, each different from its neighbours
// in every channel.
std::vector<uint32_t> Picture(int w, int h, uint32_t nSeed)
{
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t b = (x * 7 + y * 3 + nSeed) & 0xFF, g = (x * 5 + y * 11 + nSeed * 3) & 0xFF;
            const uint32_t r = (x * 13 + y * 2 + nSeed * 5) & 0xFF, a = (x + y * 17 + nSeed * 7) & 0xFF;
            px[size_t(y) * w + x] = a << 24 | r << 16 | g << 8 | b;
        }
    return px;
}

// As the render loop holds a scene's frame: the picture's top line in the
// texture's last row.
GLuint FrameTexture(const std::vector<uint32_t>& px, int w, int h)
{
    std::vector<uint32_t> flipped(px.size());
    for (int y = 0; y < h; ++y)
        std::copy_n(&px[size_t(h - 1 - y) * w], w, &flipped[size_t(y) * w]);
    GLuint n = 0;
    glGenTextures(1, &n);
    glBindTexture(GL_TEXTURE_2D, n);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, flipped.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return n;
}

// The control's frame: framebuffer row 0 holds the picture's top line.
std::vector<uint32_t> ReadFrame(int w, int h)
{
    glFinish();
    std::vector<uint32_t> px(size_t(w) * h);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

int WorstChannel(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w, std::string& where)
{
    int nWorst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int s = 0; s < 32; s += 8) {
            const int d = std::abs(int((a[i] >> s) & 0xFF) - int((b[i] >> s) & 0xFF));
            if (d <= nWorst) continue;
            nWorst = d;
            char sz[96];
            std::snprintf(sz, sizeof(sz), "at %d,%d: %08X against %08X", int(i % size_t(w)), int(i / size_t(w)),
                          unsigned(a[i]), unsigned(b[i]));
            where = sz;
        }
    return nWorst;
}

struct CKind {
    int nType, nDirection;
};

// Every frame of each change the software path draws, from its first (the
// countdown at its length) to the one after its end, at the frame size and
// length given; *pnFrames counts the frames compared.
void CompareWithTheLibrary(int w, int h, int nFrames, const std::vector<CKind>& kinds, const std::vector<int>& shown,
                           int* pnCompared)
{
    CKwGLTestContext gl(w, h);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    CSizedOwner owner(w, h);
    owner.nProgram = Create_SceneChange_GLSL();
    ASSERT_NE(owner.nProgram, 0u);
    CVyr3DR2_RenderCtrl_Entry ctrl(&owner, nullptr, w, h, -960, -540, 960, 540);
    owner.pCtrl = &ctrl;
    ctrl.Init();
    const std::vector<uint32_t> source = Picture(w, h, 1), below = Picture(w, h, 91);
    r2test::CPictureScene top(&owner, 0), under(&owner, 1);
    top.nTexture = FrameTexture(source, w, h);
    under.nTexture = FrameTexture(below, w, h);
    ctrl.AttachScene(&under, 1);
    ctrl.AttachScene(&top, 0);
    ctrl.SetSceneChangeFrame(&top, nFrames);

    // Without a change the source covers what is below: the frame's rows
    // read as the software path writes them.
    ctrl.DrawFrame();
    std::string where;
    ASSERT_EQ(WorstChannel(ReadFrame(w, h), source, w, where), 0) << where;

    for (const CKind& k : kinds) {
        ASSERT_TRUE(KwSoftDrawsSceneChange(k.nType, k.nDirection)) << k.nType;
        ctrl.SetSceneChangeEffect_Type(&top, k.nType);
        ctrl.SetSceneChangeEffect_Direction(&top, k.nDirection);
        ctrl.StartSceneChange(&top);
        for (int nFrame = 0; nFrame <= nFrames; ++nFrame) {
            ctrl.DrawFrame();
            if (std::find(shown.begin(), shown.end(), nFrame) == shown.end()) continue;
            std::vector<uint32_t> soft = below;
            const float fProgress = KwSoftSceneChangeProgress(nFrames - nFrame, nFrames);
            ASSERT_TRUE(KwSoftDrawSceneChange(source.data(), soft.data(), w, h, k.nType, k.nDirection, fProgress));
            EXPECT_LE(WorstChannel(ReadFrame(w, h), soft, w, where), 1)
                << "type " << k.nType << " direction " << k.nDirection << " frame " << nFrame << " of " << nFrames
                << " " << where;
            ++*pnCompared;
        }
        ctrl.ResetSceneChange(&top);
    }
    ctrl.Release();
    glDeleteTextures(1, &top.nTexture);
    glDeleteTextures(1, &under.nTexture);
}

TEST(KwSoftSceneChange, EveryFrameOfEachKindItDrawsIsTheRenderControlsPicture)
{
    // Seven frames put the moving edges between pixel centres at every
    // step; every direction of the kinds that have one.
    std::vector<CKind> kinds = {{0, 0}, {1, 0}, {2, 0}, {7, 0}, {8, 0}, {26, 3}, {26, 1}, {27, 4}, {27, 2},
                                {28, 4}, {28, 1}, {29, 3}, {29, 2}, {40, 0}};
    for (int nType = 3; nType <= 6; ++nType)
        for (int nDirection = 0; nDirection <= 4; ++nDirection) kinds.push_back({nType, nDirection});
    int nCompared = 0;
    CompareWithTheLibrary(480, 270, 7, kinds, {0, 1, 2, 3, 4, 5, 6, 7}, &nCompared);
    EXPECT_EQ(nCompared, int(kinds.size()) * 8);
}

TEST(KwSoftSceneChange, AFullFrameWipeOfTwoSecondsIsTheRenderControlsAtItsFirstMiddleAndLastFrames)
{
    int nCompared = 0;
    CompareWithTheLibrary(1920, 1080, 120, {{3, 4}, {5, 3}}, {0, 1, 60, 119, 120}, &nCompared);
    EXPECT_EQ(nCompared, 10);
}

// A scene control of the software path showing a fixed picture.
class CSoftSource : public render2test::CFakeSceneCtrl, public IKwSoftPictureSource {
public:
    CSoftSource(render2test::CFakeRender2& owner, int nPlace, std::vector<uint32_t> px)
        : CFakeSceneCtrl(owner, nPlace), px(std::move(px))
    {
    }
    bool DrawSourcePicture(uint32_t* pDst, int, int) override
    {
        std::copy(px.begin(), px.end(), pDst);
        return true;
    }
    bool IsRealTimeStepping() const override { return bFixedSpeed != 0; }
    std::vector<uint32_t> px;
};

// The library's control and the software one given the same calls, the
// caption's scene A and the previous caption's B in each.
class SoftRenderCtrl2 : public ::testing::Test {
protected:
    static constexpr int w = 480, h = 270;
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.IsValid());
        LoadGlExtensions();
        m_owner.nProgram = Create_SceneChange_GLSL();
        m_owner.pCtrl = &m_lib;
        m_lib.Init();
        m_libA.nTexture = FrameTexture(m_soft_a.px, w, h);
        m_libB.nTexture = FrameTexture(m_soft_b.px, w, h);
    }
    void TearDown() override
    {
        m_lib.Release();
        glDeleteTextures(1, &m_libA.nTexture);
        glDeleteTextures(1, &m_libB.nTexture);
    }
    // f(control, A, B) on both.
    template <class F>
    void Both(F f)
    {
        f(static_cast<CVyr3DR2_RenderCtrl&>(m_lib), static_cast<CVyr3DR2_SceneCtrl*>(&m_libA),
          static_cast<CVyr3DR2_SceneCtrl*>(&m_libB));
        f(static_cast<CVyr3DR2_RenderCtrl&>(m_soft), static_cast<CVyr3DR2_SceneCtrl*>(&m_soft_a),
          static_cast<CVyr3DR2_SceneCtrl*>(&m_soft_b));
    }
    void Change(bool bA, int nType, int nDirection, int nFrames, int nDelay)
    {
        Both([&](CVyr3DR2_RenderCtrl& c, CVyr3DR2_SceneCtrl* a, CVyr3DR2_SceneCtrl* b) {
            CVyr3DR2_SceneCtrl* s = bA ? a : b;
            c.SetSceneChangeFrame(s, nFrames);
            c.SetSceneChangeDelay(s, nDelay);
            c.SetSceneChangeEffect_Type(s, nType);
            c.SetSceneChangeEffect_Direction(s, nDirection);
        });
        const int nLib = m_lib.StartSceneChange(bA ? &m_libA : &m_libB);
        EXPECT_EQ(m_soft.StartSceneChange(bA ? &m_soft_a : &m_soft_b), nLib);
    }
    // One frame of each: the same picture within 1 a channel and the same
    // ends of both changes; true when both have ended.
    bool Frame(const std::string& strWhat)
    {
        m_lib.DrawFrame();
        std::vector<uint32_t> soft(size_t(w) * h);
        m_soft.DrawFrame(soft.data());
        std::string where;
        EXPECT_LE(WorstChannel(ReadFrame(w, h), soft, w, where), 1) << strWhat << " " << where;
        const int nEndA = m_lib.CheckEndSceneChange(&m_libA), nEndB = m_lib.CheckEndSceneChange(&m_libB);
        EXPECT_EQ(m_soft.CheckEndSceneChange(&m_soft_a), nEndA) << strWhat;
        EXPECT_EQ(m_soft.CheckEndSceneChange(&m_soft_b), nEndB) << strWhat;
        ++m_nFrames;
        return nEndA == 1 && nEndB == 1;
    }

    CKwGLTestContext m_gl {w, h};
    CSizedOwner m_owner {w, h};
    CVyr3DR2_RenderCtrl_Entry m_lib {&m_owner, nullptr, w, h, -960, -540, 960, 540};
    r2test::CPictureScene m_libA {&m_owner, 0}, m_libB {&m_owner, 1};
    render2test::CFakeRender2 m_fakeRenderer;
    CSoftSource m_soft_a {m_fakeRenderer, 0, Picture(w, h, 1)}, m_soft_b {m_fakeRenderer, 1, Picture(w, h, 91)};
    CKwSoftRenderCtrl2 m_soft {w, h};
    int m_nFrames = 0;
};

TEST_F(SoftRenderCtrl2, ACaptionEnteringOverTheOneOnAirShowsAndEndsAsTheLibrarysControl)
{
    // B on air; A wipes in from the left while B wipes out after a delay
    // (the previous caption's exit), as the caption code arranges them.
    Both([](CVyr3DR2_RenderCtrl& c, CVyr3DR2_SceneCtrl*, CVyr3DR2_SceneCtrl* b) { c.AttachScene(b, 0); });
    Frame("B alone");
    Both([](CVyr3DR2_RenderCtrl& c, CVyr3DR2_SceneCtrl* a, CVyr3DR2_SceneCtrl*) {
        c.SwapPriority();
        c.AttachScene(a, 0);
    });
    Change(true, 3, 4, 7, 0);
    Change(false, 4, 3, 5, 3);
    int nGuard = 0;
    while (!Frame("entering") && ++nGuard < 20) {}
    EXPECT_LT(nGuard, 20);
    Frame("ended");
    // A roll in from the bottom over what is left, then the display
    // switched off and on, and B taken away.
    Change(true, 5, 1, 6, 2);
    while (!Frame("rolling") && ++nGuard < 40) {}
    Both([](CVyr3DR2_RenderCtrl& c, CVyr3DR2_SceneCtrl*, CVyr3DR2_SceneCtrl*) { c.DsipSwitch(0); });
    Frame("display off");
    Both([](CVyr3DR2_RenderCtrl& c, CVyr3DR2_SceneCtrl* a, CVyr3DR2_SceneCtrl* b) {
        c.DsipSwitch(1);
        EXPECT_EQ(c.DetachScene(b), 1);
        EXPECT_EQ(c.DetachScene(b), 0);
        c.ResetSceneChange(a);
    });
    Frame("A alone");
    EXPECT_FALSE(m_soft.TakeNeedsLibrary());
    // A kind only the library draws is marked.
    Change(true, 12, 1, 4, 0);
    EXPECT_TRUE(m_soft.TakeNeedsLibrary());
    EXPECT_FALSE(m_soft.TakeNeedsLibrary());
}

TEST_F(SoftRenderCtrl2, AChangeSteppingInRealTimeEndsOnTheSameFrameAsTheLibrarysWhateverTheFrameRate)
{
    const struct {
        const char* what;
        std::vector<int> intervals;   // ms between drawn frames, repeated
    } cases[] = {
        {"frames in time", {16}}, {"25 frames a second", {40}}, {"frames held back now and then", {16, 16, 120}},
    };
    Both([](CVyr3DR2_RenderCtrl& c, CVyr3DR2_SceneCtrl* a, CVyr3DR2_SceneCtrl*) { c.AttachScene(a, 0); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The library's scene controls may still wait under a case's
        // clock when it ends: every clock outlives them.
        static std::vector<std::unique_ptr<CKwVirtualClock>> s_clocks;
        CKwVirtualClock& clock = *s_clocks.emplace_back(std::make_unique<CKwVirtualClock>());
        KwSetClock(&clock);
        m_libA.SetFixedSpeed(1);
        m_soft_a.SetFixedSpeed(1);
        Change(true, 3, 2, 125, 0);
        bool bEnded = false;
        for (size_t i = 0; !bEnded && clock.Now() < 5000; ++i) {
            ASSERT_TRUE(clock.RunFor(DWORD(c.intervals[i % c.intervals.size()])));
            bEnded = Frame(std::to_string(clock.Now()) + " ms");
        }
        EXPECT_TRUE(bEnded);
        EXPECT_LE(clock.Now(), 2200u);
        m_libA.SetFixedSpeed(0);
        m_soft_a.SetFixedSpeed(0);
        KwSetClock(nullptr);
    }
}

TEST(SoftRenderCtrl2Lock, ASceneDetachedWhileAFrameDrawsItIsLeftOnlyOnceTheFrameHasDoneWithIt)
{
    // The caption code frees a scene control after detaching it: the
    // detach must wait for the frame that is drawing the scene.
    struct CSlowSource : CSoftSource {
        using CSoftSource::CSoftSource;
        std::atomic<bool> bInside {false}, bLeft {false};
        bool DrawSourcePicture(uint32_t* pDst, int nWidth, int nHeight) override
        {
            bInside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const bool b = CSoftSource::DrawSourcePicture(pDst, nWidth, nHeight);
            bLeft = true;
            return b;
        }
    };
    render2test::CFakeRender2 owner;
    CSlowSource source(owner, 0, Picture(8, 4, 3));
    CKwSoftRenderCtrl2 ctrl(8, 4);
    ctrl.AttachScene(&source, 0);
    std::vector<uint32_t> frame(32);
    std::thread render([&] { ctrl.DrawFrame(frame.data()); });
    while (!source.bInside) std::this_thread::yield();
    EXPECT_EQ(ctrl.DetachScene(&source), 1);
    EXPECT_TRUE(source.bLeft);
    render.join();
    EXPECT_EQ(frame, source.px);
}

} // namespace
