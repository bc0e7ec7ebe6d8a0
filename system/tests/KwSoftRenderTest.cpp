#include "system/output/soft/KwSoftRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/FrameRows.h"
#include "platform/MessageTarget.h"
#include "platform/ThreadPriority.h"
#include "platform/tests/RunProgramSupport.h"
#include "platform/VirtualClock.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWPixelKernels.h"
#include "raster/tests/TwoTapReference.h"
#include "scene3d/Lumora3DCommon/ErrorMessenger.h"
#include "system/tests/AviTestSupport.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VirtualClock.h"
// The board-line test's fixture.
#include "board/core/MioBase.h"
#include "board/tests/SessionFixture.h"

namespace {

constexpr int W = 1920, H = 1080;

// A picture whose every pixel tells where it came from.
CKWFrameBuffer Pattern(int w, int h, uint32_t dwAlpha = 0xFF)
{
    CKWFrameBuffer fb(w, h, 0);
    DWORD* p = fb.GetBufferDWord();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[size_t(y) * w + x] = dwAlpha << 24 | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 |
                                   uint32_t(((x >> 8) & 0xF) << 4 | ((y >> 8) & 0xF));
    return fb;
}

CKWFrameBuffer Solid(int w, int h, uint32_t dw)
{
    CKWFrameBuffer fb(w, h, 0);
    fb.ClearCol(dw);
    return fb;
}

// A scene built through the seam in the current channel's working slot.
class CScene {
public:
    explicit CScene(CKwSoftRender& r) : m_r(r), m_s(*r.Get3DCommon()) { m_s.MakeNewScene(); }
    // A picture object on layer nLayer whose box is the picture's own
    // rectangle at (x, y) from the top left of a 1920 x 1080 frame.
    int Add(int nLayer, CKWFrameBuffer& fb, int x, int y, int nKind = 0, int nDir = 0, float fSpeed = 8.0f)
    {
        const int nId = m_s.AddObject(m_s.GetLayer(nLayer), u"Object_Plain_2DEffect", u"p");
        VYR3D_TEXTURE_HEADER h{};
        h.nBits = 32;
        h.nCount = 1;
        h.nWidth = int32_t(fb.GetWidth());
        h.nHeight = int32_t(fb.GetHeight());
        EXPECT_EQ(m_s.SetTexture(nId, &h, fb.GetBufferByte(), MemReleaseMode_Copy), 1);
        Box(nId, x, y, h.nWidth, h.nHeight);
        m_s.Set2DEffectInfo(nId, VYR3D_2DEffect_Type(nKind), VYR3D_2DEffect_Direction(nDir), VYR3D_2DEffect_Take(0));
        m_s.Set2DEffectSpeed(nId, fSpeed, VYR3D_2DEffect_Take(0));
        return nId;
    }
    void Box(int nId, int x, int y, int w, int h)
    {
        m_s.Set2DEffectBoundingBox(nId, float(x - 960), float(540 - (y + h)), float(x + w - 960), float(540 - y));
    }
    // The working scene becomes the displayed one.
    void Show() { m_r.Switch3DScene(1); }
    CLumora3DCommon& s() { return m_s; }

private:
    CKwSoftRender& m_r;
    CLumora3DCommon& m_s;
};

CKWFrameBuffer Capture(CKwSoftRender& r, int w = W, int h = H, int nGroup = -1)
{
    CKWFrameBuffer fb(w, h, 1);
    EXPECT_EQ(r.DoCapture(fb.GetBufferDWord(), w, h, nGroup, 1, 0), 1);
    return fb;
}

// The first pixel where two frames differ, as "x,y", or "" when none does.
std::string Diff(const CKWFrameBuffer& a, const CKWFrameBuffer& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return "size";
    for (DWORD i = 0; i < a.GetWidth() * a.GetHeight(); ++i)
        if (a.GetBufferDWord()[i] != b.GetBufferDWord()[i])
            return std::to_string(i % a.GetWidth()) + "," + std::to_string(i / a.GetWidth());
    return "";
}

uint32_t At(const CKWFrameBuffer& fb, int x, int y) { return fb.GetBufferDWord()[size_t(y) * fb.GetWidth() + x]; }

std::vector<std::u16string> Messages(CErrorMessenger* p)
{
    std::vector<std::u16string> out;
    for (int i = 0; i < p->GetCount(); ++i) {
        char16_t sz[256];
        p->GetMsg(i, sz, 256);
        out.emplace_back(sz);
    }
    return out;
}

TEST(KwSoftRender, PicturesReturnWithTheirKeyInLayerOrder)
{
    CKwSoftRender r;
    CScene sc(r);
    CKWFrameBuffer top = Pattern(300, 200, 0x80), under = Pattern(500, 300);
    // Layer 6 is added first but lies over layer 4.
    sc.Add(6, top, 450, 120);
    sc.Add(4, under, 100, 100);
    sc.Show();
    CKWFrameBuffer ref(W, H, 1);
    ref.FbCopy(&under, 0, 0, 500, 300, 100, 100, 1);
    ref.FbCopy(&top, 0, 0, 300, 200, 450, 120, 1);
    EXPECT_EQ(Diff(Capture(r), ref), "");
    // The half-transparent picture alone keeps its key.
    EXPECT_EQ(At(Capture(r), 700, 200) >> 24, 0x80u);
}

// Only the part of each row between its first and last keyed pixels is
// drawn, found a block of pixels at a time: keyed pixels on either side of
// the blocks' edges, rows keyed at one end only and empty rows all come
// back where they were.
TEST(KwSoftRender, RowsAreDrawnFromTheirFirstToTheirLastKeyedPixel)
{
    constexpr int pw = 45;
    const struct { const char* what; std::vector<int> keyed; } rows[] = {
        {"empty", {}},          {"first pixel", {0}},     {"last pixel", {44}},
        {"before a block edge", {15}}, {"after a block edge", {16, 17}}, {"both ends", {0, 44}},
        {"second block's end", {31, 32}}, {"inside the last block", {29, 40}},
    };
    CKWFrameBuffer pic(pw, int(std::size(rows)), 1);
    pic.Clear();
    for (size_t y = 0; y < std::size(rows); ++y)
        for (int x : rows[y].keyed) pic.GetBufferDWord()[y * pw + size_t(x)] = 0xC0000000u | uint32_t(x * 5 + y);
    CKwSoftRender r;
    CScene sc(r);
    sc.Add(0, pic, 100, 50);
    sc.Show();
    CKWFrameBuffer ref(W, H, 1);
    ref.FbCopy(&pic, 0, 0, pw, int(std::size(rows)), 100, 50, 1);
    const CKWFrameBuffer got = Capture(r);
    for (size_t y = 0; y < std::size(rows); ++y) {
        SCOPED_TRACE(rows[y].what);
        for (int x = 0; x < pw; ++x) EXPECT_EQ(At(got, 100 + x, 50 + int(y)), At(ref, 100 + x, 50 + int(y))) << x;
    }
}

TEST(KwSoftRender, ReduceModeHalfAt4KDrawsA4KPictureOneToOne)
{
    CKwSoftRender r;
    r.SetViewport(0, 0, 3840, 2160);
    r.Get3DCommon()->SetMoniterMode(MoniterMode(1));
    CScene sc(r);
    CKWFrameBuffer pic = Pattern(3840, 2160);
    const int nId = sc.Add(0, pic, 0, 0);
    sc.s().Set2DEffectBoundingBox(nId, -1920, -1080, 1920, 1080);
    sc.Show();
    EXPECT_EQ(Diff(Capture(r, 3840, 2160), pic), "");
}

TEST(KwSoftRender, TransitionsAtAQuarterShowTheirPart)
{
    // One step of speed 480 is a quarter of the transition.
    struct {
        const char* what;
        int nKind, nDir;
        int sx, sy, w, h, dx, dy;   // the part of the 400 x 200 picture shown, and where
    } cases[] = {
        {"wipe in from the left", 3, 4, 0, 0, 100, 200, 0, 0},
        {"wipe in from the top", 3, 0, 0, 0, 400, 50, 0, 0},
        {"wipe out to the left", 4, 3, 0, 0, 300, 200, 0, 0},
        {"roll in from the bottom", 5, 1, 0, 0, 400, 50, 0, 150},
        {"roll in from the left", 5, 4, 300, 0, 100, 200, 0, 0},
        {"roll out upward", 6, 1, 0, 50, 400, 150, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKwSoftRender r;
        CScene sc(r);
        CKWFrameBuffer pic = Pattern(400, 200);
        sc.Add(0, pic, 600, 400, c.nKind, c.nDir, 480.0f);
        sc.Show();
        r.StepMotionFrame(1);
        CKWFrameBuffer ref(W, H, 1);
        ref.FbCopy(&pic, c.sx, c.sy, c.w, c.h, 600 + c.dx, 400 + c.dy, 1);
        EXPECT_EQ(Diff(Capture(r), ref), "");
    }
}

TEST(KwSoftRender, FadeCornersFollowTheDirection)
{
    struct {
        int nDir;
        double top, bottom, left, right;
    } cases[] = {{0, 0.25, 0.25, 0.25, 0.25}, {1, 0.25, 0.5, -1, -1}, {2, 0.5, 0.25, -1, -1}, {4, -1, -1, 0.5, 0.25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nDir);
        CKwSoftRender r;
        CScene sc(r);
        CKWFrameBuffer pic = Solid(W, H, 0xFFFFFFFF);
        sc.Add(0, pic, 0, 0, 7, c.nDir, 480.0f);
        sc.Show();
        r.StepMotionFrame(1);
        const CKWFrameBuffer f = Capture(r);
        const auto alpha = [&](int x, int y) { return double(At(f, x, y) >> 24) / 255.0; };
        if (c.top >= 0) {
            EXPECT_NEAR(alpha(W / 2, 0), c.top, 0.01);
        }
        if (c.bottom >= 0) {
            EXPECT_NEAR(alpha(W / 2, H - 1), c.bottom, 0.01);
        }
        if (c.left >= 0) {
            EXPECT_NEAR(alpha(0, H / 2), c.left, 0.01);
        }
        if (c.right >= 0) {
            EXPECT_NEAR(alpha(W - 1, H / 2), c.right, 0.01);
        }
    }
}

TEST(KwSoftRender, DveMovesTheBoxByEachMatrix)
{
    CKwSoftRender r;
    CScene sc(r);
    CKWFrameBuffer pic = Pattern(200, 100);
    const int nId = sc.Add(0, pic, 800, 500, 9);
    float m[2][16] = {};
    for (auto& a : m) a[0] = a[5] = a[10] = a[15] = 1;
    m[0][12] = 100;                  // right 100
    m[1][13] = 50;                   // up 50
    sc.s().Set2DEffect_3DDVEMatriArray(nId, &m[0][0], 2, VYR3D_2DEffect_Take(0));
    sc.Show();
    for (const auto& [nSteps, dx, dy] : {std::tuple{0, 900, 500}, {1, 800, 450}, {5, 800, 450}}) {
        SCOPED_TRACE(nSteps);
        r.StepMotionFrame(nSteps);
        CKWFrameBuffer ref(W, H, 1);
        ref.FbCopy(&pic, 0, 0, 200, 100, dx, dy, 1);
        EXPECT_EQ(Diff(Capture(r), ref), "");
    }
}

// The two motion states the system library forms from the queries.
int StateA(CKwSoftRender& r)
{
    if (!r.CheckEnd3DMotion(-1)) return 0;
    return r.CheckEnd3DSceneMotion(-1) ? (r.CheckStillEnd3DMotion(-1) ? 3 : 2) : 1;
}
int StateB(CKwSoftRender& r)
{
    if (!r.CheckLastTake(-1)) return 1;
    return !r.CheckInfTake(-1, 0) && r.CheckStillEnd3DMotion(-1) ? 3 : 2;
}

TEST(KwSoftRender, TakesWaitAndTheMotionStatesAdvance)
{
    CKwSoftRender r;
    {
        CScene plain(r);
        CKWFrameBuffer pic = Pattern(100, 100);
        plain.Add(0, pic, 0, 0, 30);
        plain.Show();
    }
    EXPECT_EQ(StateA(r), 0);
    CScene sc(r);
    CKWFrameBuffer pic = Pattern(400, 200);
    // In with a wipe at take 1, out with a wipe at take 2.
    const int nId = sc.Add(0, pic, 600, 400, 3, 4, 960.0f);
    auto& s = sc.s();
    s.SetGoTakeNoMode(nId, 1, VYR3D_2DEffect_Take(0));
    s.Set2DEffectInfo(nId, VYR3D_2DEffect_Type(4), VYR3D_2DEffect_Direction(3), VYR3D_2DEffect_Take(1));
    s.Set2DEffectSpeed(nId, 960.0f, VYR3D_2DEffect_Take(1));
    s.SetGoTakeNoMode(nId, 2, VYR3D_2DEffect_Take(1));
    sc.Show();
    const CKWFrameBuffer empty(W, H, 1);
    r.StepMotionFrame(5);
    EXPECT_EQ(Diff(Capture(r), empty), "") << "the wipe waits for its take";
    EXPECT_EQ(r.CheckInfTake(-1, 0), 1);
    EXPECT_EQ(StateA(r), 1);
    EXPECT_EQ(StateB(r), 1);
    r.Take3DMotion(-1);
    r.StepMotionFrame(1);
    EXPECT_EQ(r.CheckInfTake(-1, 0), 0) << "running";
    r.StepMotionFrame(1);
    EXPECT_EQ(At(Capture(r), 999, 599) >> 24, 0xFFu) << "fully in";
    EXPECT_EQ(r.CheckInfTake(-1, 0), 1);
    r.Take3DMotion(-1);
    EXPECT_EQ(StateA(r), 2);
    EXPECT_EQ(StateB(r), 2);
    r.StepMotionFrame(1);
    EXPECT_EQ(StateA(r), 2);
    r.StepMotionFrame(1);
    EXPECT_EQ(StateA(r), 3);
    EXPECT_EQ(StateB(r), 3);
    EXPECT_EQ(Diff(Capture(r), empty), "") << "wiped out";
}

// Shows the object as an image sequence and names the colour at (4, 4)
// step by step: r, g, b or ?.
std::string PlaySequence(CKwSoftRender& r, CScene& sc, int nId, int nSteps)
{
    sc.s().Set2DEffectInfo(nId, VYR3D_2DEffect_Type(512), VYR3D_2DEffect_Direction(0), VYR3D_2DEffect_Take(0));
    sc.Show();
    std::string seen;
    for (int i = 0; i < nSteps; ++i) {
        const uint32_t px = At(Capture(r), 4, 4);
        seen += px == 0xFFFF0000u ? 'r' : px == 0xFF00FF00u ? 'g' : px == 0xFF0000FFu ? 'b' : '?';
        r.StepMotionFrame(1);
    }
    return seen;
}

TEST(KwSoftRender, ImageSequenceHoldsRepeatsAndEndsOnRequest)
{
    CKwSoftRender r;
    CScene sc(r);
    // Two pages, red then green, each held for two steps, repeated without end.
    const int nId = sc.s().AddObject(sc.s().GetLayer(0), u"Object_Plain_2DEffect", u"seq");
    std::vector<uint32_t> pages(2 * 8 * 8);
    std::fill(pages.begin(), pages.begin() + 64, 0xFFFF0000u);
    std::fill(pages.begin() + 64, pages.end(), 0xFF00FF00u);
    VYR3D_TEXTURE_HEADER h{};
    h.nBits = 32, h.nCount = 2, h.nWidth = 8, h.nHeight = 8, h.nStep = 2, h.nLoopCount = 0;
    ASSERT_EQ(sc.s().SetTexture(nId, &h, pages.data(), MemReleaseMode_Copy), 1);
    sc.Box(nId, 0, 0, 8, 8);
    EXPECT_EQ(PlaySequence(r, sc, nId, 8), "rrggrrgg");
    r.StepMotionFrame(100);
    EXPECT_EQ(r.CheckStillEnd3DMotion(-1), 0) << "endless";
    EXPECT_EQ(r.FinishRepeatAnimTexture(nId), 1);
    EXPECT_EQ(r.CheckStillEnd3DMotion(-1), 0) << "the pass now playing ends first";
    r.StepMotionFrame(4);
    EXPECT_EQ(r.CheckStillEnd3DMotion(-1), 1);
}

// A sequence's pages reach the frame as given, whether they come as 32-bit
// words (from any address) or packed 24-bit rows, one after another in one
// block or as a table of blocks: each page in its own colours, with rows
// that are clear at their ends left out.
TEST(KwSoftRender, SequencePagesShowAsGivenInEveryLayout)
{
    constexpr int pw = 37, ph = 9;
    // Page k: a pattern whose keyed part of row y runs from y + k to
    // pw - 2 * y, the rest clear.
    const auto page = [&](int k) {
        CKWFrameBuffer fb = Pattern(pw, ph);
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x)
                if (x < y + k || x >= pw - 2 * y) fb.GetBufferDWord()[size_t(y) * pw + size_t(x)] = 0;
        return fb;
    };
    const struct { const char* what; int nBits; int nKind; size_t nOffset; } layouts[] = {
        {"words in one block", 32, 0, 0},
        {"words from an odd address", 32, 0, 1},
        {"packed rows in one block", 24, 0, 0},
        {"a table of word pages", 32, 3, 0},
        {"a table of packed pages", 24, 3, 0},
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.what);
        const size_t nPageBytes = size_t(pw) * ph * size_t(l.nBits / 8);
        std::vector<uint8_t> block(l.nOffset + 3 * nPageBytes);
        std::vector<CKWFrameBuffer> want;
        for (int k = 0; k < 3; ++k) {
            CKWFrameBuffer fb = page(k);
            uint8_t* pTo = block.data() + l.nOffset + size_t(k) * nPageBytes;
            for (size_t i = 0; i < size_t(pw) * ph; ++i) {
                uint32_t& px = fb.GetBufferDWord()[i];
                if (l.nBits == 24) {
                    // Packed rows carry no key: every pixel comes out opaque.
                    px |= 0xFF000000u;
                    for (int c = 0; c < 3; ++c) pTo[3 * i + size_t(c)] = uint8_t(px >> (8 * c));
                } else {
                    std::memcpy(pTo + 4 * i, &px, 4);
                }
            }
            want.push_back(std::move(fb));
        }
        void* table[3] = {block.data(), block.data() + nPageBytes, block.data() + 2 * nPageBytes};
        CKwSoftRender r;
        CScene sc(r);
        const int nId = sc.s().AddObject(sc.s().GetLayer(0), u"Object_Plain_2DEffect", u"seq");
        VYR3D_TEXTURE_HEADER h{};
        h.nBits = l.nBits, h.nCount = 3, h.nWidth = pw, h.nHeight = ph, h.nStep = 1, h.nLoopCount = 0;
        h.nDataKind = l.nKind;
        ASSERT_EQ(sc.s().SetTexture(nId, &h, l.nKind == 0 ? static_cast<void*>(block.data() + l.nOffset) : table,
                                    MemReleaseMode_Copy),
                  1);
        sc.Box(nId, 100, 50, pw, ph);
        sc.s().Set2DEffectInfo(nId, VYR3D_2DEffect_Type(512), VYR3D_2DEffect_Direction(0), VYR3D_2DEffect_Take(0));
        sc.Show();
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            CKWFrameBuffer ref(W, H, 1);
            ref.FbCopy(&want[size_t(k)], 0, 0, pw, ph, 100, 50, 1);
            EXPECT_EQ(Diff(Capture(r), ref), "");
            r.StepMotionFrame(1);
        }
    }
}

TEST(KwSoftRender, LongRollAdvancesBySpeedTimesItsFactor)
{
    // Red rolls out upward while green rolls in from the bottom.
    for (const auto& [fFactor, nSteps, nGreenRows] : {std::tuple{1.0f, 30, 135}, {2.0f, 30, 270}, {0.5f, 60, 135}}) {
        SCOPED_TRACE(fFactor);
        CKwSoftRender r;
        CScene sc(r);
        const int nId = sc.s().AddObject(sc.s().GetLayer(0), u"Object_Plain_2DEffect", u"roll");
        std::vector<uint32_t> pages(size_t(2) * W * H);
        std::fill(pages.begin(), pages.begin() + W * H, 0xFFFF0000u);
        std::fill(pages.begin() + W * H, pages.end(), 0xFF00FF00u);
        VYR3D_TEXTURE_HEADER h{};
        h.nBits = 32, h.nCount = 2, h.nWidth = W, h.nHeight = H, h.nLoopCount = 1;
        ASSERT_EQ(sc.s().SetTexture(nId, &h, pages.data(), MemReleaseMode_Copy), 1);
        sc.s().Set2DEffectInfo(nId, VYR3D_2DEffect_Type(256), VYR3D_2DEffect_Direction(1), VYR3D_2DEffect_Take(0));
        sc.Show();
        r.AdjustLongrollSpeed(fFactor);
        r.StepMotionFrame(nSteps);
        const CKWFrameBuffer f = Capture(r);
        EXPECT_EQ(At(f, 10, H - nGreenRows), 0xFF00FF00u);
        EXPECT_EQ(At(f, 10, H - nGreenRows - 1), 0xFFFF0000u);
    }
}

TEST(KwSoftRender, ThreeDSceneFilesAndOtherKindsAreRefusedOrCut)
{
    CKwSoftRender r;
    EXPECT_EQ(r.Load3DScene(u"/no/scene.lm3d"), 0);
    EXPECT_EQ(Messages(r.GetErrorRecoder()), std::vector<std::u16string>{u"3D scene files need the 3D renderer"});
    r.GetErrorRecoder()->ClearRecords();
    CScene sc(r);
    CKWFrameBuffer pic = Pattern(200, 100);
    EXPECT_EQ(sc.s().AddObject(sc.s().GetLayer(0), u"Object_Plain_Mesh", u"m"), 0);
    r.GetErrorRecoder()->ClearRecords();
    const int nId = sc.Add(0, pic, 10, 10, 12, 0, 8.0f);   // a turn
    sc.s().Set2DEffectFirstDelay(nId, 2, VYR3D_2DEffect_Take(0));
    sc.Show();
    CKWFrameBuffer ref(W, H, 1);
    r.StepMotionFrame(1);
    EXPECT_EQ(Diff(Capture(r), ref), "") << "before the cut";
    r.StepMotionFrame(1);
    ref.FbCopy(&pic, 0, 0, 200, 100, 10, 10, 1);
    EXPECT_EQ(Diff(Capture(r), ref), "");
    EXPECT_EQ(Messages(r.GetErrorRecoder()), std::vector<std::u16string>{u"2D effect kind 12 drawn as a cut"});
}

uint32_t CurrentAt(CLumora3DCommon& s, int x, int y)
{
    CKWFrameBuffer fb(W, H, 1);
    EXPECT_EQ(s.DoCapture(fb.GetBufferDWord(), nullptr, W, H, -1, 0, 0, 0, 0), 1);
    return At(fb, x, y);
}

TEST(KwSoftRender, LayersRegroupMoveAndJoinFromStoredScenes)
{
    CKwSoftRender r;
    auto& s = *r.Get3DCommon();
    CKWFrameBuffer red = Solid(100, 100, 0xFFFF0000), blue = Solid(100, 100, 0xFF0000FF);
    // Stored scene 3: blue on layer 2, group 7.
    {
        CScene stored(r);
        stored.Add(2, blue, 0, 0);
        EXPECT_EQ(s.SetLayerGroupNo(2, 7), 1);
        s.SwapCurrentScene(3);
    }
    CScene sc(r);
    sc.Add(1, red, 0, 0);
    EXPECT_EQ(s.GetLayerGroupNo(1), 0);
    EXPECT_EQ(s.GetLayerGroupNo(9), -1) << "absent";
    EXPECT_EQ(s.AttachScene_CurrentFromTemp(3, 7, 0, 0, 0), 1) << "a new group number";
    EXPECT_EQ(s.GetLayerGroupNo(2), 1);
    EXPECT_EQ(s.AttachScene_CurrentFromTemp(3, 7, 0, 0, 0), -1) << "nothing left to join";
    EXPECT_EQ(s.AttachScene_CurrentFromTemp(200, -1, 0, 0, 0), -1);
    EXPECT_EQ(CurrentAt(s, 50, 50), 0xFF0000FFu) << "layer 2 over layer 1";
    EXPECT_EQ(s.ChangeLayerInsert(5, 1), 1);
    EXPECT_EQ(s.GetLayerGroupNo(5), 0);
    EXPECT_EQ(CurrentAt(s, 50, 50), 0xFFFF0000u) << "red moved above";
    EXPECT_EQ(s.DeleteLayersInGroup(0), 1);
    EXPECT_EQ(CurrentAt(s, 50, 50), 0xFF0000FFu);
    EXPECT_EQ(s.GetLayerGroupLength(-1), 1);
}

// The layer table's entries move whether they hold a layer or not, as the
// effect play's move of entry 0 to 255 does over a scene without layer 0:
// those between shift by one, nothing fails.
TEST(KwSoftRender, AnEmptyLayerEntryMovesAndShiftsThoseBetween)
{
    CKwSoftRender r;
    auto& s = *r.Get3DCommon();
    CKWFrameBuffer red = Solid(100, 100, 0xFFFF0000), blue = Solid(100, 100, 0xFF0000FF);
    CScene sc(r);
    sc.Add(4, red, 0, 0);
    sc.Add(9, blue, 0, 0);
    EXPECT_EQ(s.SetLayerGroupNo(4, 6), 1);
    EXPECT_EQ(s.ChangeLayerInsert(255, 0), 1);
    EXPECT_EQ(s.GetLayerGroupNo(3), 6) << "layer 4 moved down one";
    EXPECT_EQ(s.GetLayerGroupNo(4), -1);
    EXPECT_EQ(s.GetLayerGroupNo(8), 0) << "layer 9 too";
    EXPECT_EQ(s.GetLayerGroupNo(255), -1) << "the empty entry took 255";
    EXPECT_EQ(CurrentAt(s, 50, 50), 0xFF0000FFu) << "the order kept";
    EXPECT_EQ(s.ChangeLayerInsert(0, 256), 0) << "outside the table";
    EXPECT_EQ(s.ChangeLayerInsert(-1, 3), 0);
}


TEST(KwSoftRender, CapturesTakeTheUnderlayGroupAndColourModeAsAsked)
{
    CKwSoftRender r;
    CScene sc(r);
    CKWFrameBuffer white = Solid(100, 100, 0xFFFFFFFF);
    sc.Add(2, white, 0, 0);
    sc.s().SetLayerGroupNo(2, 5);
    sc.Show();
    r.ChangeBGColor(0, 0, 1, 1);
    const struct {
        const char* what;
        int nGroup, bSceneOnly, nColourMode;
        uint32_t picture, elsewhere;
    } cases[] = {
        {"everything", -1, 0, 0, 0xFFFFFFFF, 0xFF0000FF},
        {"scene only", -1, 1, 0, 0xFFFFFFFF, 0},
        {"video range", -1, 1, 2, 0xFFEBEBEB, 0},
        {"the picture's group", 5, 1, 0, 0xFFFFFFFF, 0},
        {"another group", 0, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWFrameBuffer fb(W, H, 1);
        ASSERT_EQ(r.DoCapture(fb.GetBufferDWord(), W, H, c.nGroup, c.bSceneOnly, c.nColourMode), 1);
        EXPECT_EQ(At(fb, 50, 50), c.picture);
        EXPECT_EQ(At(fb, 500, 500), c.elsewhere);
    }
}

// The background picture is one of the system's frames (blue, green, red,
// alpha bytes) or its packed 24-bit rows, and shows in its own colours.
TEST(KwSoftRender, TheBackgroundPictureKeepsItsColours)
{
    for (const int nBits : {32, 24}) {
        SCOPED_TRACE(nBits);
        CKWFrameBuffer picture = Solid(W, H, 0xFF336699);
        std::vector<uint8_t> packed;
        for (size_t i = 0; i < size_t(W) * H; ++i) packed.insert(packed.end(), {0x99, 0x66, 0x33});
        CKwSoftRender r;
        ASSERT_EQ(r.SetBGTexture(nBits == 32 ? static_cast<void*>(picture.GetBufferDWord()) : packed.data(), W, H, nBits), 1);
        r.SetBGSwitch(1);
        CKWFrameBuffer fb(W, H, 1);
        ASSERT_EQ(r.DoCapture(fb.GetBufferDWord(), W, H, -1, 0, 0), 1);
        EXPECT_EQ(At(fb, 500, 500), 0xFF336699u);
    }
}

TEST(KwSoftRender, TexturePagesHandedOverAreTheScenesToFree)
{
    CKwSoftRender r;
    CScene sc(r);
    const int nId = sc.s().AddObject(sc.s().GetLayer(0), u"Object_Plain_2DEffect", u"pages");
    auto** ppTable = static_cast<uint32_t**>(Lumora3DCommonMalloc(2 * sizeof(void*)));
    for (int i = 0; i < 2; ++i) {
        ppTable[i] = static_cast<uint32_t*>(Lumora3DCommonMalloc(4 * 4 * 4));
        std::fill(ppTable[i], ppTable[i] + 16, i ? 0xFF00FF00u : 0xFFFF0000u);
    }
    VYR3D_TEXTURE_HEADER h{};
    h.nBits = 32, h.nCount = 2, h.nWidth = 4, h.nHeight = 4, h.nDataKind = 3, h.nLoopCount = 1;
    ASSERT_EQ(sc.s().SetTexture(nId, &h, ppTable, MemReleaseMode_Free), 1);
    sc.Box(nId, 0, 0, 4, 4);
    sc.Show();
    EXPECT_EQ(At(Capture(r), 1, 1), 0xFFFF0000u);
    // Sizes the pages cannot hold are refused before anything is read.
    VYR3D_TEXTURE_HEADER bad = h;
    bad.nWidth = 1 << 20;
    bad.nDataKind = 0;
    uint32_t one = 0;
    EXPECT_EQ(sc.s().SetTexture(nId, &bad, &one, MemReleaseMode_Copy), 0);
    // The sanitizer build sees the pages freed with the scene.
}

TEST(KwSoftRender, ScenesChangeWhileTheRenderThreadDraws)
{
    // Each exchange removes the scene drawn until then: without the scene
    // lock the drawing reads freed pages (the sanitizer build reports it).
    CKwSoftRender r;
    r.SetViewport(0, 0, 320, 180);
    HWND hWnd = KwCreateMessageTarget(u"KwSoftRenderTest", u"exchange", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    r.SetPreviewWindow(hWnd, 0, 0);
    std::atomic<bool> bStop{false};
    std::thread drawer([&] {
        while (!bStop) r.RenderTick();
    });
    // Captures draw the scene under its own lock only, beside the ticks.
    std::thread capturer([&] {
        while (!bStop) Capture(r, 320, 180);
    });
    CKWFrameBuffer pic = Solid(160, 90, 0xFF00FF00);
    for (int i = 0; i < 200; ++i) {
        CScene sc(r);
        sc.Add(i % 3, pic, 0, 0);
        const int nId = sc.Add(3, pic, 0, 0);
        sc.Box(nId, 0, 0, 1920, 1080);
        // Through the scene object itself, as the outputs exchange scenes,
        // so that only the scene's own lock keeps the drawing out.
        sc.s().SwapCurrentScene(0);
        sc.s().Remove3DScene();
    }
    bStop = true;
    drawer.join();
    capturer.join();
    r.RenderTick();
    CKWFrameBuffer fb;
    ASSERT_EQ(r.GetWindowFrame(0, &fb), 1);
    EXPECT_EQ(At(fb, 319, 179), 0xFF00FF00u);
    DestroyWindow(hWnd);
}

TEST(KwSoftRender, TexturesChangeWhileTheSceneIsCaptured)
{
    // The pages are made outside the scene's lock and only swapped in under
    // it: every capture of the scene meanwhile shows one picture whole, and
    // without the lock around the swap a capture reads freed pages (the
    // sanitizer build reports it) or mixes the two.
    CKwSoftRender r;
    CKWFrameBuffer pics[2] = {Solid(96, 54, 0xFF00FF00), Pattern(96, 54)};
    CScene sc(r);
    const int nId = sc.Add(0, pics[0], 0, 0);
    sc.Box(nId, 0, 0, 1920, 1080);
    constexpr int cw = 192, ch = 108;
    const auto capture = [&] {
        CKWFrameBuffer fb(cw, ch, 1);
        EXPECT_EQ(sc.s().DoCapture(fb.GetBufferDWord(), nullptr, cw, ch, 0, 0, 0, 0, 0), 1);
        return fb;
    };
    VYR3D_TEXTURE_HEADER h{};
    h.nBits = 32, h.nCount = 1, h.nWidth = 96, h.nHeight = 54;
    const CKWFrameBuffer want[2] = {capture(), (sc.s().SetTexture(nId, &h, pics[1].GetBufferByte(), MemReleaseMode_Copy),
                                                capture())};
    ASSERT_NE(Diff(want[0], want[1]), "");

    std::atomic<bool> bStop{false};
    std::atomic<int> nMixed{0}, nCaptures{0};
    std::thread capturer([&] {
        while (!bStop) {
            const CKWFrameBuffer fb = capture();
            if (!Diff(fb, want[0]).empty() && !Diff(fb, want[1]).empty()) ++nMixed;
            ++nCaptures;
        }
    });
    // Until the capturer has drawn a few hundred frames among the changes.
    for (int i = 0; i < 200000 && nCaptures < 300; ++i)
        if (sc.s().SetTexture(nId, &h, pics[i % 2].GetBufferByte(), MemReleaseMode_Copy) != 1) ++nMixed;
    bStop = true;
    capturer.join();
    EXPECT_EQ(nMixed.load(), 0);
    EXPECT_GE(nCaptures.load(), 300);
}

TEST(KwSoftRender, MovieTexturesPlayFrameByFrame)
{
    // Three flat frames written by FFmpeg, each shown for two steps.
    avitest::CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    std::string raw;
    for (uint32_t col : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu})
        for (int i = 0; i < 32 * 16; ++i) raw.append(reinterpret_cast<const char*>(&col), 4);
    avitest::WriteAll(temp / "frames.raw", raw);
    const kwtest::CRunResult run = kwtest::RunProgram("/usr/bin/ffmpeg",
        {"ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s", "32x16", "-r", "30", "-i",
         temp / "frames.raw", "-c:v", "qtrle", "-pix_fmt", "argb", temp / "clip.mov"},
        temp / "ffmpeg.txt");
    ASSERT_TRUE(run.bEnded && run.dwExit == 0);
    CKwSoftRender r;
    CScene sc(r);
    const int nId = sc.s().AddObject(sc.s().GetLayer(0), u"Object_Plain_2DEffect", u"movie");
    VYR3D_TEXTURE_HEADER h{};
    h.nDataKind = 1;
    h.nLoopCount = 1;
    std::u16string path;
    for (char c : temp / "clip.mov") path += char16_t(c);
    ASSERT_EQ(sc.s().SetTexture(nId, &h, path.data(), MemReleaseMode_Copy), 1);
    sc.Box(nId, 0, 0, 32, 16);
    EXPECT_EQ(PlaySequence(r, sc, nId, 8), "rrggbbbb");
    EXPECT_EQ(r.CheckStillEnd3DMotion(-1), 1);
    std::u16string missing = u"/no/such/movie.mov";
    EXPECT_EQ(sc.s().SetTexture(nId, &h, missing.data(), MemReleaseMode_Copy), 0);
}

// ---------------------------------------------------------- the thread

namespace {

// A roll an eighth of the picture a step, in request-step and request-draw
// modes.
void ShowRollInRequestModes(CKwSoftRender& r, CScene& sc, CKWFrameBuffer& pic)
{
    sc.Add(0, pic, 0, 0, 3, 4, 240.0f);
    sc.Show();
    r.SetMode_RequestStep(1);
    r.SetMode_RequestDraw(1);
}

} // namespace

class CVirtualRender : public ::testing::Test {
protected:
    CVirtualRender() { KwSetClock(&m_clock); }
    ~CVirtualRender() override
    {
        m_r.reset();
        KwSetClock(nullptr);
    }
    // fn on a thread of its own while the clock runs; its answer.
    int Run(const std::function<int()>& fn)
    {
        std::atomic<bool> bDone{false};
        int nResult = -1;
        std::thread t(KwClockThreadBody([&] {
            nResult = fn();
            bDone = true;
        }));
        EXPECT_TRUE(m_clock.RunUntil([&] { return bDone.load(); }, 60000)) << m_clock.GetStallReport();
        t.join();
        return nResult;
    }
    CKwVirtualClock m_clock;
    std::unique_ptr<CKwSoftRender> m_r = std::make_unique<CKwSoftRender>();
};

TEST_F(CVirtualRender, FramesFallDueOnTheNtscGrid)
{
    EXPECT_EQ(CKwSoftRender::FrameDue(0), 0u);
    EXPECT_EQ(CKwSoftRender::FrameDue(3), 51u);   // 50.05 ms
    // 10,000 x 1001/60 = 166,833.33 ms: not drawn before that instant.
    EXPECT_EQ(CKwSoftRender::FrameDue(10000), 166834u);
    EXPECT_EQ(CKwSoftRender::FrameDue(60000), 1001000u);
    m_r->Init();
    EXPECT_EQ(Run([&] { return m_r->WaitRendering(2, 200); }), 0);
    EXPECT_GE(m_clock.Now(), CKwSoftRender::FrameDue(1));
    EXPECT_LE(m_clock.Now(), CKwSoftRender::FrameDue(2));
    m_r->Pause();
    EXPECT_EQ(Run([&] { return m_r->WaitRendering(2, 200); }), 258);
}

namespace {
// The render thread's first tick held off for half a second of the clock;
// when the ticks ran, and at what scheduling.
std::atomic<int> s_nTicks {0};
std::atomic<uint64_t> s_nTickAt[3] {};
std::atomic<int> s_nTickPolicy {-1};
void HoldFirstTick(double)
{
    s_nTickPolicy = KwThisThreadScheduling().nPolicy;
    const int n = s_nTicks++;
    if (n < 3) s_nTickAt[n] = KwClock().GetTickCount64();
    if (n == 0) Sleep(500);
}
} // namespace

// The render thread runs at the highest priority, and when it was held off
// for many periods it gives the missed ticks up and waits for the next
// period, instead of running them back to back at real-time priority.
TEST_F(CVirtualRender, RenderThreadRunsHighAndGivesUpTicksItWasHeldOffFor)
{
    int nHighest = -1;
    KwStartThread("kw-probe", THREAD_PRIORITY_HIGHEST, [&] { nHighest = KwThisThreadScheduling().nPolicy; }).join();
    s_nTicks = 0;
    CKwSoftRender::SetTickTimeHook(&HoldFirstTick);
    m_r->Init();
    EXPECT_EQ(Run([&] { return m_r->WaitRendering(4, 2000); }), 0);
    CKwSoftRender::SetTickTimeHook(nullptr);
    EXPECT_EQ(s_nTickPolicy.load(), nHighest);
    const uint64_t nHeld = s_nTickAt[0] + 500, nPeriod = CKwSoftRender::FrameDue(1);
    EXPECT_EQ(s_nTickAt[1].load(), nHeld + nPeriod);
    EXPECT_EQ(s_nTickAt[2].load(), nHeld + CKwSoftRender::FrameDue(2));
}

TEST_F(CVirtualRender, RequestStepModeStepsOnlyWhatIsAsked)
{
    CKwSoftRender& r = *m_r;
    CScene sc(r);
    CKWFrameBuffer pic = Pattern(400, 200);
    ShowRollInRequestModes(r, sc, pic);
    r.Init();
    EXPECT_TRUE(m_clock.RunFor(500));
    const CKWFrameBuffer empty(W, H, 1);
    EXPECT_EQ(Diff(Capture(r), empty), "") << "no step without a request";
    EXPECT_EQ(Diff(Capture(r), empty), "") << "a capture does not step";
    EXPECT_EQ(Run([&] { return r.DoRequestStep(3, 1000); }), 0);
    CKWFrameBuffer ref(W, H, 1);
    ref.FbCopy(&pic, 0, 0, 150, 200, 0, 0, 1);
    EXPECT_EQ(Diff(Capture(r), ref), "");
    EXPECT_EQ(Run([&] { return r.DoRequestDraw(1, 1000); }), 0);
    EXPECT_EQ(Diff(Capture(r), ref), "") << "a draw request does not step";
}

// In request-step mode a step is done on the call, not on the next tick:
// without the thread the steps are there at once.
TEST(KwSoftRender, RequestedStepsAreDoneOnTheCall)
{
    CKwSoftRender r;
    CScene sc(r);
    CKWFrameBuffer pic = Pattern(400, 200);
    ShowRollInRequestModes(r, sc, pic);
    EXPECT_EQ(r.DoRequestStep(3, 100), 0);
    CKWFrameBuffer ref(W, H, 1);
    ref.FbCopy(&pic, 0, 0, 150, 200, 0, 0, 1);
    EXPECT_EQ(Diff(Capture(r), ref), "");
    r.RenderTick();
    EXPECT_EQ(Diff(Capture(r), ref), "") << "a tick does not step them again";
    EXPECT_EQ(r.DoRequestStep(2, 0), 0);
    ref.FbCopy(&pic, 0, 0, 250, 200, 0, 0, 1);
    EXPECT_EQ(Diff(Capture(r), ref), "");
}

TEST(KwSoftRender, WindowTargetGetsTheNewestFrameAndItsMessage)
{
    CKwSoftRender r;
    CScene sc(r);
    CKWFrameBuffer pic = Pattern(300, 100);
    sc.Add(0, pic, 20, 30);
    sc.Show();
    HWND hWnd = KwCreateMessageTarget(u"KwSoftRenderTest", u"window", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    ASSERT_NE(hWnd, nullptr);
    r.SetPreviewWindow(hWnd, 0, 2);
    r.RenderTick();
    r.RenderTick();
    int nFrames = 0;
    MSG msg{};
    while (PeekMessage(&msg, hWnd, 0, 0, PM_REMOVE)) {
        EXPECT_EQ(msg.message, CKwSoftRender::FrameMessage());
        EXPECT_EQ(msg.wParam, WPARAM(2));
        ++nFrames;
    }
    EXPECT_EQ(nFrames, 2);
    CKWFrameBuffer fb;
    ASSERT_EQ(r.GetWindowFrame(2, &fb), 1);
    EXPECT_EQ(Diff(fb, Capture(r)), "");
    EXPECT_EQ(r.GetWindowFrame(1, &fb), 0);
    DestroyWindow(hWnd);
}

struct CBusSink {
    static inline std::vector<std::pair<int, std::vector<uint32_t>>> frames;
    static void Take(CKwVac*, int nOutput, void* const* pp)
    {
        const auto* p = static_cast<const uint32_t*>(pp[0]);
        frames.emplace_back(nOutput, std::vector<uint32_t>(p, p + size_t(W) * H));
    }
};

TEST(KwSoftRender, BusComposesItsChannelsDepthZeroOnTop)
{
    CKwSoftRender r;
    CKWFrameBuffer red = Solid(200, 200, 0xFFFF0000), blue = Solid(200, 200, 0xFF0000FF);
    for (const auto& [nChannel, nDepth, pFb, x] : {std::tuple{0, 1, &red, 100}, {1, 0, &blue, 200}}) {
        r.ChangeCurrentTargetChannel(nChannel);
        CScene sc(r);
        sc.Add(0, *pFb, x, 100);
        sc.Show();
        r.ConnectChannel(0, nChannel, nDepth);
        r.SetChannelOutput(nChannel, 1);
    }
    KwSetTR57ImageSink(&CBusSink::Take);
    CBusSink::frames.clear();
    auto* pFront = reinterpret_cast<CKwVac*>(intptr_t(16));
    ASSERT_EQ(r.InstanceMIO2Render(1), 1);
    r.SetCKwMio(pFront);
    r.RenderTick();
    EXPECT_TRUE(CBusSink::frames.empty()) << "not playing yet";
    r.PlayMIO2(0);
    // A board frame is two pictures, one per field.
    r.RenderTick();
    EXPECT_TRUE(CBusSink::frames.empty());
    r.RenderTick();
    // The upper channel's scene goes: the next frame has none of it left.
    r.ChangeCurrentTargetChannel(1);
    r.Remove3DScene(0);
    r.RenderTick();
    r.RenderTick();
    KwSetTR57ImageSink(nullptr);
    ASSERT_EQ(CBusSink::frames.size(), 2u);
    const auto& [nOutput, px] = CBusSink::frames[0];
    EXPECT_EQ(nOutput, 0);
    for (int y : {150, 151}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(px[size_t(y) * W + 150], 0xFFFF0000u);
        EXPECT_EQ(px[size_t(y) * W + 250], 0xFF0000FFu) << "depth 0 on top";
        EXPECT_EQ(px[size_t(y) * W + 350], 0xFF0000FFu);
        const auto& after = CBusSink::frames[1].second;
        EXPECT_EQ(after[size_t(y) * W + 250], 0xFFFF0000u);
        EXPECT_EQ(after[size_t(y) * W + 350], 0u);
    }
}

TEST(KwSoftRender, BoardFramesWeaveTwoPicturesAsFields)
{
    CKwSoftRender r;
    CScene sc(r);
    CKWFrameBuffer pic = Solid(W, H, 0xFF00FF00);
    sc.Add(0, pic, 0, 0, 3, 4, 960.0f);   // half the wipe a step
    sc.Show();
    r.ConnectChannel(1, 0, 0);
    r.SetChannelOutput(0, 1);
    KwSetTR57ImageSink(&CBusSink::Take);
    CBusSink::frames.clear();
    r.InstanceMIO2Render(3);
    r.SetCKwMio(reinterpret_cast<CKwVac*>(intptr_t(16)));
    r.PlayMIO2(1);
    r.RenderTick();
    r.RenderTick();
    KwSetTR57ImageSink(nullptr);
    ASSERT_EQ(CBusSink::frames.size(), 1u);
    const auto& [nOutput, px] = CBusSink::frames[0];
    EXPECT_EQ(nOutput, 1);
    EXPECT_EQ(px[size_t(0) * W + 100], 0xFF00FF00u);
    EXPECT_EQ(px[size_t(0) * W + 1500], 0u) << "the earlier picture, half wiped in, on the even rows";
    EXPECT_EQ(px[size_t(1) * W + 1500], 0xFF00FF00u) << "the later one on the odd rows";
}

// A picture rolling in across or down lies a fraction of a pixel on: each
// pixel of its visible part, from the rectangle's edge to the picture's
// last column or row, is the two-tap blend of one picture pixel and the
// next at one weight, laid straight where nothing lies beneath and
// composited over the picture beneath elsewhere. The picture's offset and
// weight are found from the first pixels, then every pixel is checked.
TEST(KwSoftRender, RollsBlendTwoTapsToTheirLastColumnOverWhatLiesBeneath)
{
    constexpr int kX = 500, kY = 300, kW = 300, kH = 200, kUx = 510, kUy = 305;
    std::mt19937 rng(29);
    CKWFrameBuffer pic(kW, kH, 1);
    for (int i = 0; i < kW * kH; ++i) pic.GetBufferDWord()[i] = uint32_t(rng()) | 0x01000000u;
    CKWFrameBuffer under = Pattern(120, 60, 0xC0);
    const auto src = [&](int x, int y) { return At(pic, x, y); };
    const struct {
        bool bAcross;
        int nSteps;
    } cases[] = {{true, 5}, {true, 11}, {true, 23}, {false, 5}, {false, 11}};
    for (const auto& c : cases) {
        const bool bAcross = c.bAcross;
        const int nSteps = c.nSteps;
        SCOPED_TRACE(std::string(bAcross ? "across, " : "down, ") + std::to_string(nSteps) + " steps");
        CKwSoftRender r;
        CScene sc(r);
        sc.Add(0, under, kUx, kUy);
        // In from the left or from the top: the picture's far part shows.
        sc.Add(1, pic, kX, kY, 5, bAcross ? 4 : 2, 37.0f);
        sc.Show();
        r.StepMotionFrame(nSteps);
        const CKWFrameBuffer f = Capture(r);
        // The picture pixel the rectangle's first pixel starts from, and
        // the next one's weight.
        const int nLen = bAcross ? kW : kH;
        const auto tap = [&](int s, int k, int j) { return bAcross ? src(s + k, j) : src(j, s + k); };
        int s0 = -1;
        uint32_t w = 0;
        for (int s = 0; s + 3 < nLen && s0 < 0; ++s)
            for (uint32_t v = 1; v < 256 && s0 < 0; ++v) {
                bool bAll = true;
                for (int k = 0; k < 3 && bAll; ++k) bAll = At(f, kX + (bAcross ? k : 0), kY + (bAcross ? 0 : k)) ==
                                                            RefTwoTap(tap(s, k, 0), tap(s, k + 1, 0), v);
                if (bAll) s0 = s, w = v;
            }
        ASSERT_GE(s0, 0) << "no offset and weight give the first pixels";
        size_t nBeneath = 0;
        for (int k = 0; s0 + k + 1 < nLen; ++k)
            for (int j = 0; j < (bAcross ? kH : kW); ++j) {
                const int x = kX + (bAcross ? k : j), y = kY + (bAcross ? j : k);
                uint32_t want = RefTwoTap(tap(s0, k, j), tap(s0, k + 1, j), w);
                if (x >= kUx && x < kUx + 120 && y >= kUy && y < kUy + 60) {
                    want = KwCompositePixel(want, At(under, x - kUx, y - kUy));
                    ++nBeneath;
                }
                ASSERT_EQ(At(f, x, y), want) << "at " << x << "," << y;
            }
        EXPECT_GT(nBeneath, 0u);
    }
}

// Stripes of a key and clear rows, clear at both sides: a picture whose
// rows change from covered to empty wherever it moves.
CKWFrameBuffer Stripes(int w, int h, uint32_t dw, int nPeriod)
{
    CKWFrameBuffer fb(w, h, 1);
    fb.Clear();
    for (int y = 0; y < h; ++y)
        if ((y / nPeriod) % 2 == 0)
            for (int x = w / 8; x < w - w / 8; ++x) fb.GetBufferDWord()[size_t(y) * size_t(w) + size_t(x)] = dw ^ uint32_t(x & 0x3F);
    return fb;
}

// A bus draws each frame over what its last one covered, clearing only
// what the first picture of a row does not overwrite, whichever channel
// draws it: every frame it hands over is its channels' scenes drawn
// afresh, while rolls move by fractions of a pixel down and across over
// pictures beneath them, a slide, a wipe and a fade move their edges, on a
// progressive line and as two fields. The channels' pictures share rows
// but not pixels, so the fresh frame is the two captures laid together.
TEST(KwSoftRender, BusFramesOfMovingPicturesAreTheScenesDrawnAfresh)
{
    for (bool bFields : {false, true}) {
        SCOPED_TRACE(bFields ? "fields" : "progressive");
        CKwSoftRender r;
        CKWFrameBuffer under = Pattern(900, 300, 0xC0), slide = Stripes(600, 200, 0xFF30A050u, 7);
        CKWFrameBuffer wipe = Pattern(400, 150), fade = Stripes(600, 120, 0xE0C02040u, 5);
        // Channel 1 lies under channel 0 and is drawn first.
        r.ChangeCurrentTargetChannel(1);
        CScene lower(r);
        lower.Add(0, slide, 1300, 40, 5, 3, 11.0f);
        lower.Add(1, wipe, 1400, 700, 3, 1, 13.0f);
        lower.Show();
        r.ChangeCurrentTargetChannel(0);
        CScene sc(r);
        sc.Add(0, under, 200, 250);
        sc.Add(4, fade, 100, 900, 7, 0, 9.0f);
        // Two long rolls of two pages, one up over the pattern, one across.
        for (const auto& [nLayer, nDir, x, y, nW, nH] : {std::tuple{1, 1, 150, 100, 1100, 700}, {5, 3, 300, 520, 1000, 380}}) {
            const int nId = sc.s().AddObject(sc.s().GetLayer(nLayer), u"Object_Plain_2DEffect", u"roll");
            const CKWFrameBuffer a = Stripes(nW, nH, 0xFFE0E0E0u, 23), b = Stripes(nW, nH, 0x90406080u, 17);
            std::vector<uint32_t> pages(size_t(2) * size_t(nW) * size_t(nH));
            std::memcpy(pages.data(), a.GetBufferDWord(), size_t(nW) * size_t(nH) * 4);
            std::memcpy(pages.data() + size_t(nW) * size_t(nH), b.GetBufferDWord(), size_t(nW) * size_t(nH) * 4);
            VYR3D_TEXTURE_HEADER h{};
            h.nBits = 32, h.nCount = 2, h.nWidth = nW, h.nHeight = nH;
            ASSERT_EQ(sc.s().SetTexture(nId, &h, pages.data(), MemReleaseMode_Copy), 1);
            sc.Box(nId, x, y, nW, nH);
            sc.s().Set2DEffectInfo(nId, VYR3D_2DEffect_Type(256), VYR3D_2DEffect_Direction(nDir), VYR3D_2DEffect_Take(0));
            sc.s().Set2DEffectSpeed(nId, 29.0f, VYR3D_2DEffect_Take(0));
        }
        sc.Show();
        for (int c : {0, 1}) {
            r.ConnectChannel(0, c, c);
            r.SetChannelOutput(c, 1);
        }
        KwSetTR57ImageSink(&CBusSink::Take);
        CBusSink::frames.clear();
        CTR57Simple link(reinterpret_cast<CKwVac*>(intptr_t(16)));
        if (bFields) {
            ASSERT_EQ(r.InstanceMIO2Render(1), 1);
            r.SetCKwMio(reinterpret_cast<CKwVac*>(intptr_t(16)));
            r.PlayMIO2(0);
        } else {
            ASSERT_EQ(r.InstanceSHDRender(&link, 0, 0.75f, 0), 1);
        }
        std::vector<std::vector<uint32_t>> fresh;
        constexpr int kTicks = 16;
        for (int n = 0; n < kTicks; ++n) {
            r.RenderTick();
            r.ChangeCurrentTargetChannel(1);
            const CKWFrameBuffer under1 = Capture(r);
            r.ChangeCurrentTargetChannel(0);
            const CKWFrameBuffer over0 = Capture(r);
            std::vector<uint32_t> both(size_t(W) * H);
            size_t nShared = 0;
            for (size_t i = 0; i < both.size(); ++i) {
                const uint32_t p0 = over0.GetBufferDWord()[i], p1 = under1.GetBufferDWord()[i];
                nShared += p0 != 0 && p1 != 0;
                both[i] = p0 ? p0 : p1;
            }
            ASSERT_EQ(nShared, 0u) << "pixels both channels draw";
            fresh.push_back(std::move(both));
        }
        KwSetTR57ImageSink(nullptr);
        ASSERT_EQ(CBusSink::frames.size(), size_t(bFields ? kTicks / 2 : kTicks));
        for (size_t i = 0; i < CBusSink::frames.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& px = CBusSink::frames[i].second;
            // A board frame's even rows are the earlier of its two pictures.
            for (int y = 0; y < H; ++y) {
                const uint32_t* pWant = (bFields ? fresh[2 * i + size_t(y & 1)] : fresh[i]).data() + size_t(y) * W;
                const auto* pGot = px.data() + size_t(y) * W;
                const auto [pBad, pWantBad] = std::mismatch(pGot, pGot + W, pWant);
                ASSERT_EQ(pBad, pGot + W) << "row " << y << " column " << (pBad - pGot) << ": " << std::hex << *pBad
                                          << " for " << *pWantBad;
            }
        }
        // The frames move: the comparison is not of one still picture.
        EXPECT_NE(CBusSink::frames.front().second, CBusSink::frames.back().second);
    }
}

// A board that waits 50 ms for room in its queue while it takes its first
// frame.
struct CSlowBoardSink {
    static inline std::atomic<int> nTaken {0};
    static inline std::atomic<uint64_t> nFirstEnd {0};
    static void Take(CKwVac*, int, void* const*)
    {
        if (++nTaken != 1) return;
        Sleep(50);
        nFirstEnd = GetTickCount64();
    }
};

// The board takes a frame after the render lock is let go: another
// thread's call into the renderer answers while the board is still busy,
// and the renderer's end waits on the platform clock until the board is
// done, before it joins its thread.
TEST(KwSoftRender, CallsWhileTheBoardTakesAFrameAnswerAndTheEndWaitsOnTheClock)
{
    CKwVirtualClock clock;
    clock.SetWatchdog(2000);
    KwSetClock(&clock);
    auto pRender = std::make_unique<CKwSoftRender>();
    CKwSoftRender& r = *pRender;
    CScene sc(r);
    CKWFrameBuffer pic = Solid(W, H, 0xFF00FF00);
    sc.Add(0, pic, 0, 0);
    sc.Show();
    r.ConnectChannel(0, 0, 0);
    r.SetChannelOutput(0, 1);
    KwSetTR57ImageSink(&CSlowBoardSink::Take);
    CSlowBoardSink::nTaken = 0;
    CSlowBoardSink::nFirstEnd = 0;
    r.InstanceMIO2Render(1);
    r.SetCKwMio(reinterpret_cast<CKwVac*>(intptr_t(16)));
    r.PlayMIO2(0);
    std::atomic<bool> bDone {false};
    uint64_t nAnsweredAt = 0, nEndAtAnswer = 0, nTakenEnd = 0, nGoneAt = 0;
    std::thread caller(KwClockThreadBody([&] {
        r.Init();
        while (CSlowBoardSink::nTaken == 0) Sleep(1);
        r.CheckMode_RequestDraw(0);
        nAnsweredAt = GetTickCount64();
        nEndAtAnswer = CSlowBoardSink::nFirstEnd;
        pRender.reset();
        nGoneAt = GetTickCount64();
        nTakenEnd = CSlowBoardSink::nFirstEnd;
        bDone = true;
    }));
    const bool bRan = clock.RunUntil([&] { return bDone.load(); }, 10000);
    ASSERT_TRUE(bRan) << clock.GetStallReport();
    caller.join();
    KwSetTR57ImageSink(nullptr);
    KwSetClock(nullptr);
    EXPECT_EQ(nEndAtAnswer, 0u) << "the call waited for the board";
    EXPECT_GT(nTakenEnd, nAnsweredAt) << "the board was done before the call answered";
    EXPECT_GE(nGoneAt, nTakenEnd) << "the renderer ended while the board took its frame";
}

// A board whose queue holds two frames and takes one a period apart, the
// first only 100 ms after the renderer's first hand-over (a stall): a
// hand-over waits, as a full queue of the board makes it, for the take
// that frees a slot, and tells the renderer how long it waited.
struct CFullQueueSink {
    static constexpr uint64_t kSlots = 2, kFirstTake = 100;
    static inline uint64_t nHanded = 0, nFirstTake = 0;
    static inline std::vector<uint64_t> waits;
    static inline std::atomic<uint64_t> nDone {0};
    static void Take(CKwVac*, int, void* const*)
    {
        const uint64_t nNow = GetTickCount64();
        if (nHanded == 0) nFirstTake = nNow + kFirstTake;
        uint64_t nWaited = 0;
        if (nHanded >= kSlots) {
            const uint64_t nFree = nFirstTake + CKwSoftRender::FrameDue(nHanded - kSlots);
            if (nFree > nNow) {
                nWaited = nFree - nNow;
                Sleep(DWORD(nWaited));
                KwTellFrameWait(nWaited);
            }
        }
        waits.push_back(nWaited);
        ++nHanded;
        nDone = nHanded;
    }
};

// After the wait that the board's stall gave it, the renderer hands each
// frame over just after the board's take: without its pacing it stays the
// stall's frames ahead, and every hand-over waits about a period (some a
// millisecond more) for the board's next take.
TEST(KwSoftRender, AfterTheBoardHeldAHandOverBackTheNextOnesDoNotWait)
{
    CKwVirtualClock clock;
    clock.SetWatchdog(5000);
    KwSetClock(&clock);
    auto pRender = std::make_unique<CKwSoftRender>();
    CKwSoftRender& r = *pRender;
    CScene sc(r);
    CKWFrameBuffer pic = Solid(64, 64, 0xFF00FF00);
    sc.Add(0, pic, 0, 0);
    sc.Show();
    r.ConnectChannel(0, 0, 0);
    r.SetChannelOutput(0, 1);
    KwSetTR57ImageSink(&CFullQueueSink::Take);
    CFullQueueSink::nHanded = 0;
    CFullQueueSink::waits.clear();
    CFullQueueSink::nDone = 0;
    // A progressive line: a frame every tick.
    CTR57Simple link(reinterpret_cast<CKwVac*>(intptr_t(16)));
    ASSERT_EQ(r.InstanceSHDRender(&link, 0, 0.75f, 0), 1);
    constexpr uint64_t kFrames = 40;
    std::atomic<bool> bDone {false};
    std::thread caller(KwClockThreadBody([&] {
        r.Init();
        while (CFullQueueSink::nDone < kFrames) Sleep(5);
        pRender.reset();
        bDone = true;
    }));
    const bool bRan = clock.RunUntil([&] { return bDone.load(); }, 60000);
    ASSERT_TRUE(bRan) << clock.GetStallReport();
    caller.join();
    KwSetTR57ImageSink(nullptr);
    KwSetClock(nullptr);
    const std::vector<uint64_t>& w = CFullQueueSink::waits;
    ASSERT_GE(w.size(), size_t(kFrames));
    const auto first = std::find_if(w.begin(), w.end(), [](uint64_t n) { return n > 0; });
    ASSERT_NE(first, w.end());
    EXPECT_GT(*first, CKwSoftRender::FrameDue(1)) << "the stall's wait";
    const std::vector<uint64_t> after(first + 1, w.end());
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [](uint64_t n) { return n > 0; }), 0)
        << "hand-overs after the stall waited for the board";
}

TEST(KwSoftRender, TheFactoryServesTheSeam)
{
    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    CKwSoftRender::Register();
    RenderCreateInfo info{};
    CLumora3DRender* p = KwCreateOutputRenderer(&info);
    ASSERT_NE(dynamic_cast<CKwSoftRender*>(p), nullptr);
    EXPECT_NE(p->Get3DCommon(), nullptr);
    EXPECT_EQ(ReleaseLumora3DRender(p), 1);
}

} // namespace

// The renderer's bus on a progressive board line of the virtual board,
// ticked by hand: every tick of the line takes the frame the renderer
// handed over on that tick.
class SoftRenderOnBoard : public CBoardSetupTest {
protected:
    static inline CMioBase* s_pBoard = nullptr;
    static void ToBoard(CKwVac*, int nOutput, void* const* pp)
    {
        s_pBoard->SetImageBuffer(nOutput, static_cast<const unsigned char*>(pp[0]), size_t(1280) * 720 * 4);
    }
    void TearDown() override
    {
        KwSetTR57ImageSink(nullptr);
        s_pBoard = nullptr;
        CBoardSetupTest::TearDown();
    }
};

TEST_F(SoftRenderOnBoard, AProgressiveLineShowsANewFrameEveryTick)
{
    CMioBase& board = Board(Resolution720p());
    board.Set3DPBufFrameMode(true);
    SetUpBoard(false, 3);
    CMioSession& session = *board.GetSession(0);
    const int32_t codes[4] = {21, 0, 0, 0};
    ASSERT_TRUE(board.SetComposeLayer(0, codes));
    ASSERT_TRUE(board.Play(0, 0));
    s_pBoard = &board;
    KwSetTR57ImageSink(&ToBoard);

    CKwSoftRender r;
    r.SetViewport(0, 0, 1280, 720);
    CScene sc(r);
    CKWFrameBuffer pic = Solid(W, H, 0xFF00FF00);
    sc.Add(0, pic, 0, 0, 3, 4, 60.0f);   // a wipe that moves on every step
    sc.Show();
    r.ConnectChannel(0, 0, 0);
    r.SetChannelOutput(0, 1);
    CTR57Simple link(reinterpret_cast<CKwVac*>(intptr_t(16)));
    // An ARGB line takes the frames as drawn.
    ASSERT_EQ(r.InstanceSHDRender(&link, 0, 0.75f, 0), 1);
    constexpr int kTicks = 12;
    for (int n = 0; n < kTicks; ++n) {
        r.RenderTick();
        session.CopyStep();
        Clock()->StepUnits(1);
    }
    // The line's delay passes over the first ticks (empty frames); from
    // the first frame of the renderer on, every unit is a new frame.
    IMvSdiVideoOutputConnector* pFill = nullptr;
    ASSERT_EQ(session.m_pInputOutput->GetSdiOutputConnectorByBit(session.m_nFillOutput, &pFill), MV_NOERROR);
    std::vector<std::shared_ptr<const CVbPicture>> shown;
    for (uint64_t u = 0; u < kTicks + 4; ++u) {
        CVbOutputFrame frame;
        if (VbGetOutputFrame(pFill, CVirtualClock::UnitStart(u, 60000, 1001), &frame, 200) != MV_NOERROR) continue;
        SCOPED_TRACE(u);
        ASSERT_TRUE(frame.pPicture);
        const auto& px = frame.pPicture->pixels;
        if (shown.empty() && std::all_of(px.begin(), px.end(), [](uint32_t v) { return v == 0; })) continue;
        EXPECT_FALSE(frame.bRepeat);
        if (!shown.empty()) {
            EXPECT_TRUE(frame.pPicture->pixels != shown.back()->pixels) << "the same frame again";
        }
        shown.push_back(frame.pPicture);
    }
    EXPECT_GE(shown.size(), size_t(kTicks - 4));
    Clock()->StepUnits(4);
}
