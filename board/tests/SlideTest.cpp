#include "board/actions/Slide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/actions/ActionControl.h"
#include "board/actions/SlideBlend.h"
#include "board/core/KwMio.h"
#include "board/core/KwfbCs.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/tests/OnAir.h"
#include "board/tests/SessionFixture.h"
#include "platform/CodePage.h"

namespace {

DWORD At(const CKWFrameBuffer& b, int x, int y) { return b.GetBufferDWord()[size_t(y) * b.GetWidth() + x]; }

// A picture whose pixel at (x, y) names its column and row, and which of
// the two pictures it is.
std::unique_ptr<CKwfbCs> Numbered(int w, int h, DWORD dwTag)
{
    auto p = std::make_unique<CKwfbCs>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p->GetBufferDWord()[size_t(y) * w + x] = dwTag | DWORD(x) | DWORD(y) << 12;
    return p;
}

std::unique_ptr<CKwfbCs> Solid(int w, int h, DWORD dw)
{
    auto p = std::make_unique<CKwfbCs>(w, h);
    p->ClearCol(dw);
    return p;
}

SSlideSetup Values(int32_t nType, int32_t nDirection, int32_t nSpeed, int32_t nSpeedMode, int32_t w, int32_t h,
                   CKwfbCs* pA, CKwfbCs* pB, uint32_t nColour = 0, int32_t nDelay = 0, int32_t nTravel = 0)
{
    SSlideSetup v;
    v.nNo = 1;
    v.nType = nType;
    v.nDirection = nDirection;
    v.nSpeed = nSpeed;
    v.nSpeedMode = nSpeedMode;
    v.nStartDelay = nDelay;
    v.nWidth = w;
    v.nHeight = h;
    v.nTravel = nTravel;
    v.pA = pA;
    v.pB = pB;
    v.nColour = nColour;
    return v;
}

std::string Text(const CString& s) { return kw::Utf16ToUtf8(s.GetString()); }

constexpr DWORD kTagA = 0xFF000000u, kTagB = 0xFF800000u;

} // namespace

class Slide : public CBoardSetupTest {
protected:
    // A thread at 720p, for the slides that draw whole frames.
    CMioThread* Progressive() { return SetUpBoard(false, 3).GetSession(0)->GetMioThread(); }
};

TEST_F(Slide, SetUpDerivesStepsFramesEaseAndFades)
{
    CMioThread* pProgressive = Progressive();
    auto pA = Solid(720, 8, kTagA), pB = Solid(720, 8, kTagB);
    const struct {
        const char* what;
        bool bProgressive;
        SSlideSetup v;
        int32_t nType, nDirection, nSteps, nFrames, nEase;
        uint32_t nFade;
    } cases[] = {
        {"duration, interlaced", false, Values(3, 0, 10, 0, 40, 8, pA.get(), pB.get()), 3, 0, 20, 12, 0, 0},
        {"duration, progressive", true, Values(3, 0, 10, 0, 40, 8, pA.get(), pB.get()), 3, 0, 10, 11, 0, 0},
        {"speed mode, travel ignored", false, Values(1, 0, 8, 1, 720, 8, pA.get(), pB.get(), 0, 0, 100), 1, 0, 90, 47, 0, 0},
        {"speed 0 is 1", false, Values(1, 2, 0, 1, 720, 8, pA.get(), pB.get()), 1, 2, 8, 6, 0, 0},
        {"-5 is one step", false, Values(-5, 0, 10, 0, 40, 8, pA.get(), pB.get()), 5, 0, 1, 1, 0, 0},
        {"an unlisted type is 4", false, Values(7, 9, 10, 0, 40, 8, pA.get(), pB.get()), 4, 0, 20, 12, 0, 0},
        {"ease byte", false, Values(3, 0, 10, 0, 40, 8, pA.get(), pB.get(), 0x0305), 3, 0, 20, 12, 5, 0},
        {"ease capped at the frames", false, Values(3, 0, 10, 0, 40, 8, pA.get(), pB.get(), 0xC8), 3, 0, 20, 12, 12, 0},
        {"colour types take no ease", false, Values(-1, 0, 10, 0, 40, 8, pA.get(), nullptr, 0xFF00FF05), -1, 0, 20, 12, 0, 0},
        {"fade share 50", false, Values(15, 0, 10, 0, 40, 8, pA.get(), pB.get(), 0x3200), 15, 0, 20, 12, 0, 6},
        {"a duration past the int range", false, Values(3, 0, 0x7FFFFFFF, 0, 40, 8, pA.get(), pB.get()), 3, 0, 1 << 28,
         (1 << 27) + 2, 0, 0},
        {"fade share 0 is 100", false, Values(16, 0, 10, 0, 40, 8, pA.get(), nullptr, 0), 16, 0, 20, 12, 0, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSlide s;
        s.SetThread(c.bProgressive ? pProgressive : nullptr);
        ASSERT_TRUE(s.Setup(c.v));
        EXPECT_EQ(s.GetType(), c.nType);
        EXPECT_EQ(s.GetDirection(), c.nDirection);
        EXPECT_EQ(s.GetSteps(), c.nSteps);
        EXPECT_EQ(s.GetMotionFrames(), c.nFrames);
        EXPECT_EQ(s.GetEaseFrames(), c.nEase);
        EXPECT_EQ(s.GetFadeFrames(), c.nFade);
        EXPECT_EQ(s.GetFrameCount(), uint32_t(c.nFrames + c.nEase));
    }
}

TEST_F(Slide, SetUpFailsWithoutAnAreaOrAPicture)
{
    auto pA = Solid(40, 8, kTagA), pB = Solid(20, 8, kTagB);
    const struct { const char* what; SSlideSetup v; } cases[] = {
        {"no A", Values(3, 0, 10, 0, 40, 8, nullptr, pB.get())},
        {"no B for a picture type", Values(3, 0, 10, 0, 40, 8, pA.get(), nullptr)},
        {"area past A", [&] { auto v = Values(3, 0, 10, 0, 40, 8, pA.get(), pB.get()); v.ax = 40; return v; }()},
        {"area past B", [&] { auto v = Values(3, 0, 10, 0, 40, 8, pA.get(), pB.get()); v.bx = 20; return v; }()},
        {"empty", Values(3, 0, 10, 0, 0, 8, pA.get(), pB.get())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSlide s;
        EXPECT_FALSE(s.Setup(c.v));
        EXPECT_FALSE(s.IsValid());
        EXPECT_FALSE(s.Step(0));
    }
    // A colour type needs no B, and B does not clip its area.
    CSlide s;
    auto v = Values(-1, 0, 10, 0, 40, 8, pA.get(), nullptr, 0xFF102030u);
    ASSERT_TRUE(s.Setup(v));
    EXPECT_EQ(s.GetArea(), 40 * 8);
}

// A push to the right on an interlaced channel: frame r draws step 2r on
// the even lines and 2r + 1 on the odd ones; B comes in from the left as
// A goes out; the slide holds its last step from the end on.
TEST_F(Slide, APushDrawsTwoStepsAFrameAndHoldsItsEnd)
{
    const int w = 40, h = 4;
    auto pTarget = Numbered(w, h, kTagA), pB = Numbered(w, h, kTagB);
    CSlide s;
    ASSERT_TRUE(s.Setup([&] { auto v = Values(3, 0, 10, 0, w, h, pTarget.get(), pB.get(), 0, 3); v.bCopyA = 1; return v; }()));
    const auto expected = [&](int n, int x, int y) {
        const int s1 = std::clamp(n - 1, 0, 20);
        const int off = (10 * s1 * w + 5) / (10 * 20);
        return x < off ? kTagB | DWORD(x + w - off) | DWORD(y) << 12 : kTagA | DWORD(x - off) | DWORD(y) << 12;
    };
    const struct { uint32_t nFrame; int32_t nState; int r; } frames[] = {
        {2, 0, -1}, {3, 1, 0}, {4, 1, 1}, {9, 1, 6}, {15, 1, 12}, {16, 2, 12}, {40, 2, 12},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.nFrame);
        EXPECT_TRUE(s.Step(f.nFrame));
        EXPECT_EQ(s.GetPlayMode(), f.nState);
        if (f.r < 0) {
            EXPECT_EQ(At(*pTarget, 0, 0), kTagA);
            continue;
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(At(*pTarget, x, y), expected(2 * f.r + (y & 1), x, y)) << x << "," << y;
    }
    s.SetEnable(false);
    EXPECT_FALSE(s.Step(41));
    EXPECT_EQ(s.GetPlayMode(), 0);
}

TEST_F(Slide, EaseRunsLinearlyThenSlowsToTheWholeDistance)
{
    for (int32_t nDist : {1, 7, 40, 333, 720, 1920}) {
        SCOPED_TRACE(nDist);
        auto pA = Solid(nDist, 2, kTagA), pB = Solid(nDist, 2, kTagB);
        CSlide s;
        ASSERT_TRUE(s.Setup(Values(3, 0, 10, 0, nDist, 2, pA.get(), pB.get(), 5)));
        ASSERT_EQ(s.GetSteps(), 20);
        ASSERT_EQ(s.GetEaseFrames(), 5);
        const CSlide::SAxis& axis = s.GetTrack(0).axes[0];
        int32_t nLast = 0;
        for (int32_t n = 1; n <= 40; ++n) {
            const int32_t sn = std::min(n - 1, 25);
            const int32_t g = s.AxisOffset(axis, n);
            // Up to step 14 the linear rule, which the eased part joins at
            // step 15 with no jump (the two round apart by at most one).
            if (sn < 15) {
                EXPECT_EQ(g, (10 * sn * nDist + 5) / 200) << n;
            } else if (sn == 15) {
                EXPECT_LE(std::abs(g - (10 * sn * nDist + 5) / 200), 1) << n;
            } else if (sn >= 25) {
                EXPECT_EQ(g, nDist) << n;
            }
            EXPECT_GE(g, nLast) << n;
            EXPECT_LE(g, nDist) << n;
            nLast = g;
        }
    }
}

// Pictures at fixed places; each case names a step and what the target
// shows after it.
TEST_F(Slide, KindsOfSlideDrawWhatTheirTypeSays)
{
    CMioThread* pProgressive = Progressive();
    const int w = 8, h = 2;
    // Type 5: B covers the area from the start frame; after the end it is
    // drawn again at step 0; A never shows.
    {
        auto pTarget = Solid(w, h, 0x11111111u), pA = Solid(w, h, kTagA), pB = Solid(w, h, kTagB);
        CSlide s;
        s.SetThread(pProgressive);
        auto v = Values(5, 0, 10, 0, w, h, pA.get(), pB.get(), 0, 2);
        v.pTarget = pTarget.get();
        ASSERT_TRUE(s.Setup(v));
        s.Step(1);
        EXPECT_EQ(At(*pTarget, 0, 0), 0x11111111u);
        s.Step(2);
        EXPECT_EQ(At(*pTarget, 0, 0), kTagB);
        EXPECT_EQ(At(*pTarget, w - 1, 1), kTagB);
        pTarget->ClearCol(0x11111111u);
        s.Step(9);
        EXPECT_EQ(s.GetPlayMode(), 2);
        EXPECT_EQ(At(*pTarget, w - 1, 1), kTagB);
    }
    // Type 20: the timing of type 10, nothing drawn, the key masks still cut.
    {
        auto pTarget = Solid(w, h, 0xFF102030u), pB = Solid(w, h, kTagB);
        CSlide s, s10;
        s.SetThread(pProgressive);
        s10.SetThread(pProgressive);
        ASSERT_TRUE(s.Setup(Values(20, 0, 4, 0, w, h, pTarget.get(), pB.get())));
        auto pOther = Solid(w, h, 0);
        ASSERT_TRUE(s10.Setup(Values(10, 0, 4, 0, w, h, pOther.get(), pB.get())));
        EXPECT_EQ(s.GetFrameCount(), s10.GetFrameCount());
        auto pMask = Solid(2, 2, 0x80000000u);
        ASSERT_TRUE(s.SetKeymask(0, pMask.get(), 0, 0));
        for (uint32_t f : {0u, 3u, 6u}) {
            s.Step(f);
            s10.Step(f);
            EXPECT_EQ(s.GetPlayMode(), s10.GetPlayMode()) << f;
        }
        EXPECT_EQ(At(*pTarget, 2, 0), 0xFF102030u);
        EXPECT_EQ(At(*pTarget, 0, 0) & 0x00FFFFFFu, 0x102030u);
        EXPECT_LT(At(*pTarget, 0, 0) >> 24, 0x82u);   // cut three times
    }
}

// The blends by their formulas at steps where t is exact; the vector path
// gives the same bits.
TEST_F(Slide, BlendsFollowTheirFormulas)
{
    CMioThread* pProgressive = Progressive();
    const DWORD A = 0xFF204060u, B = 0xFF6080A0u;
    const struct {
        const char* what;
        int32_t nType;
        DWORD a, b;
        uint32_t nFrame;   // N = 4: frame 3 is t = 0.5, frame 5 t = 1
        DWORD expected;
    } cases[] = {
        {"10 half", 10, A, B, 3, 0x806080A0u},
        {"11 half", 11, A, B, 3, 0x80204060u},
        {"12 quarter", 12, A, B, 2, 0x80204060u},
        {"12 three quarters", 12, A, B, 4, 0x806080A0u},
        {"13 half", 13, A, B, 3, 0xFF406080u},
        {"13 over a clear B", 13, A, 0x006080A0u, 3, A},
        {"13 at the end", 13, A, 0x806080A0u, 5, 0x806080A0u},
        {"14 half", 14, A, B, 3, 0xFF406080u},
        {"14 over a clear A", 14, 0x00204060u, B, 3, 0x806080A0u},
        {"14 both clear", 14, 0u, 0x0000FFFFu, 3, 0u},
    };
    for (bool bVector : {true, false}) {
        kw_slide::SetVectorBlend(bVector);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (bVector ? " vector" : " scalar"));
            // Wide enough for whole vectors and a tail.
            auto pA = Solid(37, 2, c.a), pB = Solid(37, 2, c.b);
            CSlide s;
            s.SetThread(pProgressive);
            ASSERT_TRUE(s.Setup(Values(c.nType, 0, 4, 0, 37, 2, pA.get(), pB.get())));
            s.Step(c.nFrame);
            EXPECT_EQ(At(*pA, 0, 0), c.expected);
            EXPECT_EQ(At(*pA, 36, 1), c.expected);
        }
    }
    kw_slide::SetVectorBlend(true);

    // Every alpha pair and a spread of colours: both paths agree.
    std::vector<uint32_t> a(256 * 64), b(a.size()), out1(a.size()), out2(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = uint32_t(i % 256) << 24 | uint32_t(i * 2654435761u >> 8 & 0xFFFFFF);
        b[i] = uint32_t(i / 256 * 4) << 24 | uint32_t(i * 40503u & 0xFFFFFF);
    }
    for (int32_t nType : {13, 14})
        for (float t : {0.0f, 0.3f, 0.5f, 0.95f, 1.0f}) {
            kw_slide::SlideBlendRowScalar(nType, t, a.data(), b.data(), out1.data(), int32_t(a.size()));
            kw_slide::SlideBlendRowVector(nType, t, a.data(), b.data(), out2.data(), int32_t(a.size()));
            EXPECT_EQ(out1, out2) << nType << " " << t;
        }
}

// Type 15 fades B in over the first F frames inside B's rectangle; type 16
// fades the whole area out over the last F.
TEST_F(Slide, FadesOfBInAndOfTheAreaOut)
{
    CMioThread* pProgressive = Progressive();
    const int w = 20, h = 2;
    {
        auto pTarget = Solid(w, h, kTagA), pB = Solid(w, h, 0xFF0000FFu);
        CSlide s;
        s.SetThread(pProgressive);
        // N = 10 steps, frame count 11, share 100: F = 11 frames; travel 10.
        ASSERT_TRUE(s.Setup(Values(15, 0, 10, 0, w, h, pTarget.get(), pB.get(), 0, 0, 10)));
        ASSERT_EQ(s.GetFadeFrames(), 11u);
        s.Step(4);
        const CSlide::SRect r = s.GetTrack(1).current;
        ASSERT_GT(r.w, 0);
        EXPECT_EQ(At(*pTarget, r.x, 0), 0x000000FFu | uint32_t(std::nearbyint(255.0f * 4 / 11)) << 24);
        s.Step(11);
        EXPECT_EQ(At(*pTarget, w - 1, 1), 0xFF0000FFu);
    }
    {
        auto pTarget = Solid(w, h, kTagA);
        CSlide s;
        s.SetThread(pProgressive);
        // Share 50 of 11 frames: the last 5 fade.
        auto v = Values(16, 0, 10, 0, w, h, pTarget.get(), nullptr, 0x3200);
        v.bCopyA = 1;
        ASSERT_TRUE(s.Setup(v));
        ASSERT_EQ(s.GetFadeFrames(), 5u);
        s.Step(6);
        EXPECT_EQ(At(*pTarget, w - 1, 0) >> 24, 0xFFu);   // A still there, moved out by 12
        s.Step(9);
        const DWORD dw = At(*pTarget, w - 1, 0);
        EXPECT_EQ(dw >> 24, uint32_t(std::nearbyint(255.0f * (1.0f - 3.0f / 5.0f))));
        s.Step(11);
        for (int x = 0; x < w; ++x) EXPECT_EQ(At(*pTarget, x, 1) >> 24, 0u) << x;
    }
}

TEST_F(Slide, KeymasksAreCutToTheAreaAndApplyAfterEveryStep)
{
    CMioThread* pProgressive = Progressive();
    auto pTarget = Solid(40, 10, 0xFF000000u), pB = Solid(40, 10, 0xFF203040u);
    CSlide s;
    s.SetThread(pProgressive);
    auto v = Values(1, 0, 4, 0, 10, 4, pTarget.get(), pB.get());
    v.ax = 10;
    v.ay = 2;
    v.bx = 10;
    v.by = 2;
    ASSERT_TRUE(s.Setup(v));
    auto pMask = Solid(6, 6, 0x80000000u);
    const struct { const char* what; int32_t nIndex, x, y; bool bResult; } cases[] = {
        {"wholly outside", 0, 0, 0, false},
        {"index 2", 2, 12, 2, false},
        {"overlapping the left edge", 1, 6, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(s.SetKeymask(c.nIndex, pMask.get(), c.x, c.y), c.bResult);
        EXPECT_EQ(s.GetKeymaskEnable(c.nIndex), c.bResult);
    }
    s.Step(10);
    EXPECT_EQ(At(*pTarget, 10, 2), 0x80203040u);    // 255 x 128 / 255
    EXPECT_EQ(At(*pTarget, 11, 5), 0x80203040u);
    EXPECT_EQ(At(*pTarget, 11, 6), 0xFF000000u);    // below the area
    EXPECT_EQ(At(*pTarget, 9, 2), 0xFF000000u);     // left of it
    EXPECT_EQ(At(*pTarget, 12, 2), 0xFF203040u);    // right of the mask
    EXPECT_TRUE(s.DelKeymask(1));
    EXPECT_FALSE(s.GetKeymaskEnable(1));
    // A slide that failed its set-up takes no mask.
    CSlide bad;
    EXPECT_FALSE(bad.SetKeymask(0, pMask.get(), 0, 0));
}

// Masks and targets change while the frame thread steps: the step never
// meets a mask being replaced or a target half changed (the sanitizer
// build reads freed or short buffers otherwise).
TEST_F(Slide, ChangesMeetNoStepHalfWay)
{
    auto pA = Solid(96, 16, kTagA), pB = Solid(96, 16, kTagB), pOther = Solid(48, 8, 0);
    CSlide s;
    ASSERT_TRUE(s.Setup(Values(3, 0, 4, 0, 96, 16, pA.get(), pB.get())));
    std::vector<std::unique_ptr<CKwfbCs>> masks;
    for (int n = 0; n < 4; ++n) masks.push_back(Solid(8 + 24 * n, 4 + 4 * n, 0x40000000u * DWORD(n + 1)));
    std::latch go(2);
    std::atomic<bool> bDone {false};
    std::thread stepper([&] {
        go.arrive_and_wait();
        for (uint32_t f = 0; !bDone.load(); ++f) s.Step(f % 12);
    });
    go.arrive_and_wait();
    for (int n = 0; n < 3000; ++n) {
        s.SetKeymask(n & 1, masks[static_cast<size_t>(n % 4)].get(), (n * 7) % 90, (n * 3) % 14);
        if (n % 5 == 0) s.DelKeymask(n & 1);
        if (n % 7 == 0) s.ChangeTarget(n % 14 == 0 ? pOther.get() : pA.get());
    }
    bDone.store(true);
    stepper.join();
    EXPECT_EQ(s.GetArea(), 96 * 16);
}

// ---- The exports on a board -------------------------------------------

TEST_F(Slide, ExportsCheckTheirBuffersAndReachTheSlides)
{
    CMioBase& board = SetUpBoard();
    CMioSession& session = *board.GetSession(0);
    CActionControl& actions = session.m_actionControl;
    auto pOwn = std::make_unique<CKwfbCs>(64, 8);
    const struct { const char* what; bool (*fn)(CMioBase&, CKwfbCs*); const char* error; } failures[] = {
        {"plane 4", [](CMioBase& b, CKwfbCs* p) { return b.SetSlideGfb(0, 4, p, 0, 1, 3, 0, 10, 0, 0, 0, 0, 8, 8, 0, 0, 0, 0); },
         "Plane No. Error"},
        {"channel 2 for B",
         [](CMioBase& b, CKwfbCs*) { return b.SetSlideScreen(0, 0, 2, 0, 1, 3, 0, 10, 0, 0, 0, 0, 8, 8, 0, 0, 0, 0); },
         "Screen Channnel Error"},
        {"an empty area", [](CMioBase& b, CKwfbCs*) { return b.SetSlidePlane(0, 1, 3, 0, 10, 0, 0, 0, 0, 0, 0, 8, 1, 0, 0, 0, 0); },
         nullptr},
        {"a roll on plane 5", [](CMioBase& b, CKwfbCs*) { return b.GfbRollSetup(0, 5, 0, 3, 0, 20, 0); }, nullptr},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        board.SetLastError(u"");
        EXPECT_FALSE(f.fn(board, pOwn.get()));
        if (f.error) {
            EXPECT_EQ(Text(board.GetLastErrorText()), f.error);
        }
        EXPECT_EQ(actions.GetSlideCount(), 0);
    }
    // Through the facade: with every buffer given no channel is checked
    // and the slide is refused; a missing one maps its channel.
    {
        CKwMio mio;
        mio.m_pBoards[0] = &board;
        EXPECT_FALSE(mio.SetSlideAll(0, 0, pOwn.get(), 0, 0, pOwn.get(), 0, 0, 0, pOwn.get(), 0, 9, 3, 0, 10, 0, 0, 0,
                                     0, 8, 8, 0, 0, 0, 0));
        EXPECT_FALSE(mio.SetSlideAll(0, 0, pOwn.get(), 0, 0, pOwn.get(), 0, 2, 0, nullptr, 0, 9, 3, 0, 10, 0, 0, 0,
                                     0, 8, 8, 0, 0, 0, 0));     // B's channel on a board that is not there
        EXPECT_TRUE(mio.SetSlideAll(5, 0, pOwn.get(), 0, 0, pOwn.get(), 0, 1, 0, nullptr, 0, 9, 3, 0, 10, 0, 0, 0, 0,
                                    8, 8, 0, 0, 0, 0));
        mio.m_pBoards[0] = nullptr;
        EXPECT_TRUE(board.SlideClearNo(0, 9));
    }

    // A null target is the slide's own plane; a channel other than 0 or 1
    // puts the slide on channel 0.
    ASSERT_TRUE(board.SetSlideAll(3, 0, pOwn.get(), 0, 1, nullptr, 1, 1, 2, nullptr, 0, 7, 3, 0, 10, 0, 0, 0, 0, 8, 8,
                                  0, 0, 0, 0));
    ASSERT_TRUE(board.SetSlidePlane(0, 7, 1, 0, 10, 0, 0, 1, 0, 0, 64, 8, 2, 0, 0, 0, 0));
    ASSERT_TRUE(board.SetSlideGfb(0, 1, pOwn.get(), 1, 8, 1, 0, 10, 0, 5, 0, 0, 64, 8, 0, 0, 0, 0));
    EXPECT_EQ(actions.GetSlideCount(), 3);
    auto pMask = Solid(4, 4, 0x80000000u);
    EXPECT_TRUE(board.SlideSetKeymask(0, 7, 0, pMask.get(), 2000, 0));      // rejected by both
    EXPECT_FALSE(board.SlideGetKeymaskEnable(0, 7, 0));
    EXPECT_TRUE(board.SlideSetKeymask(0, 7, 1, pMask.get(), 60, 4));        // only the second is 64 wide
    EXPECT_TRUE(board.SlideGetKeymaskEnable(0, 7, 1));
    EXPECT_TRUE(board.SlideDelKeymask(0, 7, 1));
    EXPECT_FALSE(board.SlideGetKeymaskEnable(0, 7, 1));
    EXPECT_TRUE(board.SlideEnable(0, 8, false));
    EXPECT_FALSE(board.SlideGetEnable(0, 8));
    EXPECT_TRUE(board.SlideGetEnable(0, 7));
    EXPECT_TRUE(board.SlideEnableAll(0, true));
    EXPECT_TRUE(board.SlideGetEnable(0, 8));
    EXPECT_TRUE(board.SlideChangeStartDeley(0, 8, 4));
    EXPECT_TRUE(board.SlideChangeTarget(0, 8, 0, 3, nullptr));
    board.SetLastError(u"");
    EXPECT_FALSE(board.SlideChangeTarget(0, 8, 0, 4, nullptr));
    EXPECT_EQ(Text(board.GetLastErrorText()), "Plane No. Error");

    // Not playing: no play state.
    EXPECT_EQ(board.SlideGetPlayMode(0), 0);
    EXPECT_EQ(board.SlideGetPlayModeNo(0, 7), 0);
    session.GetMioThread()->SetState(2);
    session.GetMioThread()->SetPosition(100);
    EXPECT_TRUE(board.SlidePlayFrameCount(0, 7, 100));
    EXPECT_TRUE(board.SlideNowPlay(0, 8, 1));
    EXPECT_EQ(actions.GetEndFrame(CActionControl::kSlide), 105u + 12u);
    actions.StepAll(100);
    EXPECT_EQ(board.SlideGetPlayModeNo(0, 7), 1);
    EXPECT_EQ(board.SlideGetPlayModeNo(0, 8), 0);
    EXPECT_EQ(board.SlideGetPlayMode(0), 1);
    session.GetMioThread()->SetPosition(118);
    EXPECT_EQ(board.SlideGetPlayMode(0), 2);
    session.GetMioThread()->SetState(1);

    // Deleting a slide that has started gives its step a frame to finish.
    m_clock.m_sleeps.clear();
    EXPECT_TRUE(board.SlideClearNo(0, 8));
    EXPECT_TRUE(m_clock.m_sleeps.empty());
    EXPECT_TRUE(board.SlideClearNo(0, 7));
    EXPECT_EQ(m_clock.m_sleeps, std::vector<DWORD>({68u, 68u}));
    EXPECT_EQ(actions.GetSlideCount(), 0);
    EXPECT_TRUE(board.SlideClearAll(0));
}

TEST_F(Slide, TheRollFromAGraphicsBufferIsSlideOne)
{
    CMioBase& board = SetUpBoard();
    CActionControl& actions = board.GetSession(0)->m_actionControl;
    ASSERT_TRUE(board.GfbRollSetup(0, 1, 0, 3, 0, 20, 0));
    int32_t nCount = 0;
    {
        std::lock_guard listLock(actions.ListLock());
        CSlide* p = static_cast<CSlide*>(actions.FindAction(CActionControl::kSlide, 1, 0, &nCount));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetSteps(), 20);      // half the field count, then two steps a frame
        EXPECT_EQ(p->GetArea(), 1920 * 1080);
        p->SetEnable(false);
    }
    EXPECT_TRUE(board.GfbRollStart(0, 99));
    EXPECT_TRUE(board.SlideGetEnable(0, 1));
    EXPECT_EQ(board.GfbRollGetFieldCount(0), 0);
    EXPECT_EQ(board.GfbRollGetStepSize(0), 0);
    EXPECT_EQ(board.GfbRollGetPlayMode(0), 0);
    ASSERT_TRUE(board.SetSlidePlane(0, 5, 3, 0, 10, 0, 0, 1, 0, 0, 64, 8, 2, 0, 0, 0, 0));
    EXPECT_FALSE(board.GfbRollStop(0));
    EXPECT_EQ(actions.GetActionCount(), 0);
    EXPECT_FALSE(board.GfbRollStart(2, 0));
}

// On the air: a wipe of type 3 across plane 0 shows in the output ring.
TEST_F(Slide, AWipeShowsOnTheOutput)
{
    CMioBase& board = SetUpBoard();
    CMioSession& session = *board.GetSession(0);
    board.GetPlane(0, 0)->ClearCol(0xFF2080C0u);
    board.GetPlane(0, 1)->ClearCol(0xFFC08020u);
    // 40 frames: 80 steps of 24 pixels on a 1920 x 8 band.
    ASSERT_TRUE(board.SetSlidePlane(0, 1, 3, 0, 40, 0, 0, 0, 0, 500, 1920, 8, 1, 0, 500, 0, 0));
    ASSERT_TRUE(board.Play(0, 0));
    TickFrames(session, 12);
    const auto edge = [](const CVbPicture& p, uint32_t y) {
        for (uint32_t x = 0; x < p.nWidth; ++x)
            if (p.Row(y)[x] == 0xFF2080C0u) return static_cast<int>(x);
        return -1;
    };
    const auto pPicture = FillAt(session, 12);
    ASSERT_TRUE(pPicture);
    const int nEven = edge(*pPicture, 500), nOdd = edge(*pPicture, 501);
    ASSERT_GT(nEven, 0);
    EXPECT_EQ(nOdd - nEven, 24);                      // one step further on the second field
    EXPECT_EQ(nEven % 24, 0);
    EXPECT_EQ(pPicture->Row(500)[0], 0xFFC08020u);
    EXPECT_EQ(pPicture->Row(499)[0], 0xFF2080C0u);
    Clock()->StepUnits(4);
}
