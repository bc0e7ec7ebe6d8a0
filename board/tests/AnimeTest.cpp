#include "board/actions/Anime.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/actions/ActionControl.h"
#include "board/actions/AnimePattern.h"
#include "board/core/KwfbCs.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/tests/OnAir.h"
#include "board/tests/SessionFixture.h"
#include "platform/CodePage.h"
#include "raster/ImgFile.h"

namespace {

DWORD At(const CKWFrameBuffer& b, int x, int y) { return b.GetBufferDWord()[size_t(y) * b.GetWidth() + x]; }
constexpr DWORD Colour(int k) { return 0xFF000000u | DWORD(k + 1) * 0x00010305u; }

// A caller strip of nCount solid images of w x h, image k in Colour(k).
std::unique_ptr<CKWFrameBuffer> Strip(int w, int h, int nCount)
{
    auto p = std::make_unique<CKWFrameBuffer>(w, h * nCount, 1);
    for (int k = 0; k < nCount; ++k)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) p->GetBufferDWord()[size_t(k * h + y) * w + x] = Colour(k);
    return p;
}

SAnimeSetup Values(int w, int h, CKwfbCs* pTarget, int nLoop, int nHold, int bStopAtLast, int bFieldImages)
{
    SAnimeSetup v;
    v.nNo = 1;
    v.nWidth = w;
    v.nHeight = h;
    v.pTarget = pTarget;
    v.nLoop = nLoop;
    v.nHold = nHold;
    v.bStopAtLast = bStopAtLast;
    v.bFieldImages = bFieldImages;
    return v;
}

std::string Text(const CString& s) { return kw::Utf16ToUtf8(s.GetString()); }

// A clock whose sleeps run a hook, so a test acts in the middle of a load.
class CHookClock : public CNoSleepClock {
public:
    void Sleep(DWORD dw) override
    {
        CNoSleepClock::Sleep(dw);
        if (m_fnHook) m_fnHook(m_sleeps.size());
    }
    std::function<void(size_t)> m_fnHook;
};

} // namespace

class Anime : public CBoardSetupTest {
protected:
    CMioThread* Thread(int32_t nType) { return SetUpBoard(false, nType).GetSession(0)->GetMioThread(); }
    // Writes image k of the strip as a BMP through the system's own writer.
    std::u16string WriteImage(const std::string& name, int w, int h, DWORD dw)
    {
        CKWFrameBuffer fb(w, h, 1);
        fb.ClearCol(dw);
        const std::u16string path = CString((m_folder / name).string().c_str()).str();
        CImgFile img;
        EXPECT_EQ(img.SaveImage(&fb, path.c_str()), 0);
        return path;
    }
};

TEST(AnimePattern, AcceptsOneIntegerFieldOnly)
{
    const struct { const char16_t* pattern; int32_t n; bool ok; const char16_t* name; } cases[] = {
        {u"anim%04d.bmp", 5, true, u"anim0005.bmp"},
        {u"a%d", -3, true, u"a-3"},
        {u"a%5i|", 42, true, u"a   42|"},
        {u"a%-4d|", 7, true, u"a7   |"},
        {u"a%+03d", 7, true, u"a+07"},
        {u"%u", -1, true, u"4294967295"},
        {u"100%%_%d", 1, true, u"100%_1"},
        {u"%s", 1, false, nullptr},
        {u"%n", 1, false, nullptr},
        {u"%d%d", 1, false, nullptr},
        {u"%x", 1, false, nullptr},
        {u"%.3d", 1, false, nullptr},
        {u"%999d", 1, false, nullptr},
        {u"plain.bmp", 1, false, nullptr},
        {u"end%", 1, false, nullptr},
        {u"%ld", 1, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(c.pattern));
        CString name(u"untouched");
        EXPECT_EQ(FormatAnimeFileName(c.pattern, c.n, &name), c.ok);
        EXPECT_EQ(Text(name), Text(c.ok ? c.name : u"untouched"));
    }
}

// The play length from loops, hold, stop at last and per-field images,
// and the hold one longer on whole frames without per-field images.
TEST_F(Anime, PlayLengthFollowsTheLoopsAndTheHold)
{
    const struct { const char* what; int32_t nType, nCount, nLoop, nHold, bLast, bField; int32_t nHold2; uint32_t nLength; } cases[] = {
        {"progressive, hold made 1", 3, 10, 2, 0, 0, 0, 1, 41},
        {"endless", 3, 10, 0, 0, 0, 0, 1, 0xFFFFFF},
        {"interlaced pairs", 1, 8, 1, 0, 0, 1, 0, 5},
        {"interlaced, hold 2, stop at last", 1, 10, 2, 2, 1, 0, 2, 58},
        {"progressive pairs are not halved", 3, 8, 1, 0, 1, 1, 0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMioThread* pThread = Thread(c.nType);
        CKwfbCs target(16, 16);
        auto pStrip = Strip(4, 2, c.nCount);
        CAnime a;
        a.SetThread(pThread);
        SAnimeSetup v = Values(4, 2, &target, c.nLoop, c.nHold, c.bLast, c.bField);
        v.nStartDelay = 7;
        ASSERT_TRUE(a.SetBuffer(v, pStrip.get(), c.nCount, 4, 2));
        EXPECT_EQ(a.GetHold(), c.nHold2);
        EXPECT_EQ(a.GetFrameCount(), c.nLength);
        EXPECT_EQ(a.GetStartFrameTime(), 7u);
        EXPECT_TRUE(a.GetEnable());
        CloseBoard();
    }
}

TEST_F(Anime, ChangeParamHalvesPerFieldImagesAndKeepsTheHold)
{
    CMioThread* pThread = Thread(3);
    CKwfbCs target(16, 16);
    auto pStrip = Strip(4, 2, 10);
    CAnime a;
    a.SetThread(pThread);
    ASSERT_TRUE(a.SetBuffer(Values(4, 2, &target, 2, 0, 0, 0), pStrip.get(), 10, 4, 2));
    ASSERT_TRUE(a.ForceStop());
    // 20 images halved to 10, plus 1; hold 2 as given: 11 + 2 x 10.
    ASSERT_TRUE(a.ChangeParam(2, 3, 2, 0, 0, 0, 1));
    EXPECT_EQ(a.GetFrameCount(), 31u);
    EXPECT_EQ(a.GetStartFrameTime(), 3u);
    EXPECT_EQ(a.GetHold(), 2);
    EXPECT_TRUE(a.Step(3));   // the stop is cleared
}

// Per-field images on an interlaced channel: a pair a frame, one image a
// field, and a stop at last ends on the first image of the last pair.
TEST_F(Anime, PerFieldImagesDrawPairsAndStopOnTheLastPair)
{
    CMioThread* pThread = Thread(1);
    CKwfbCs target(8, 8);
    auto pStrip = Strip(8, 8, 8);
    CAnime a;
    a.SetThread(pThread);
    ASSERT_TRUE(a.SetBuffer(Values(8, 8, &target, 0, 0, 1, 1), pStrip.get(), 8, 8, 8));
    const int nFirst = a.GetFieldMode();
    ASSERT_NE(nFirst, 2);
    m_debug.Lines();
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE(r);
        ASSERT_TRUE(a.Step(uint32_t(r)));
        const int i = 2 * (r % 4);
        EXPECT_EQ(At(target, 3, nFirst), Colour(i));
        EXPECT_EQ(At(target, 3, 1 - nFirst), Colour(i + 1));
        EXPECT_EQ(At(target, 3, 6 + nFirst), Colour(i));
    }
    const std::vector<std::string> lines = m_debug.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), MioLine(u"[%d]iAniFrame(%d) iAniPos(%d)", 5, 1, 2)), lines.end());

    ASSERT_TRUE(a.Stop());
    const int nStops[] = {6, 7, 8};   // r = 6 draws image 4, r = 7 image 6 and stops
    EXPECT_TRUE(a.Step(uint32_t(nStops[0])));
    EXPECT_EQ(a.GetPlayMode(), 1);
    EXPECT_TRUE(a.Step(uint32_t(nStops[1])));
    EXPECT_EQ(At(target, 3, nFirst), Colour(6));
    EXPECT_EQ(a.GetPlayMode(), 2);
    EXPECT_FALSE(a.Step(uint32_t(nStops[2])));
    EXPECT_EQ(At(target, 3, nFirst), Colour(6));
    ASSERT_TRUE(a.Play());
    EXPECT_TRUE(a.Step(8));
    EXPECT_EQ(At(target, 3, nFirst), Colour(0));
}

TEST_F(Anime, StopRunsToTheNextFirstImageAndEndModeOneStopsDrawing)
{
    CMioThread* pThread = Thread(1);
    CKwfbCs target(4, 4);
    auto pStrip = Strip(4, 4, 4);
    {
        CAnime a;
        a.SetThread(pThread);
        ASSERT_TRUE(a.SetBuffer(Values(4, 4, &target, 0, 0, 0, 0), pStrip.get(), 4, 4, 4));
        ASSERT_TRUE(a.Step(1));
        ASSERT_TRUE(a.Stop());
        for (uint32_t r : {2u, 3u}) {
            EXPECT_TRUE(a.Step(r));
            EXPECT_EQ(a.GetPlayMode(), 1);
        }
        EXPECT_TRUE(a.Step(4));
        EXPECT_EQ(At(target, 0, 0), Colour(0));
        EXPECT_EQ(a.GetPlayMode(), 2);
        EXPECT_FALSE(a.Step(5));
    }
    // Start frame 10, one loop of 4 plus 1: frames 10 to 14 draw, 15 not.
    CAnime a;
    a.SetThread(pThread);
    SAnimeSetup v = Values(4, 4, &target, 1, 0, 0, 0);
    v.nEndMode = 1;
    v.nStartDelay = 10;
    ASSERT_TRUE(a.SetBuffer(v, pStrip.get(), 4, 4, 4));
    EXPECT_TRUE(a.Step(9));
    EXPECT_EQ(a.GetPlayMode(), 0);
    EXPECT_TRUE(a.Step(13));
    EXPECT_EQ(At(target, 0, 0), Colour(3));
    EXPECT_TRUE(a.Step(14));
    EXPECT_EQ(At(target, 0, 0), Colour(0));
    target.ClearCol(0xFF123456u);
    EXPECT_FALSE(a.Step(15));
    EXPECT_EQ(a.GetPlayMode(), 2);
    EXPECT_EQ(At(target, 0, 0), 0xFF123456u);
}

// Through the board: numbered files, the refused patterns, one file
// holding the images, and the uniform fit.
TEST_F(Anime, LoadsFilesThroughTheBoard)
{
    CMioBase& board = SetUpBoard();
    CActionControl& actions = board.GetSession(0)->m_actionControl;
    for (int k = 0; k < 5; ++k) WriteImage("anim" + std::string(4 - 1, '0') + std::to_string(5 + k) + ".bmp", 8, 4, Colour(k));
    const std::u16string folder = CString((m_folder.string() + "/").c_str()).str();
    const auto set = [&](const std::u16string& pattern, int32_t nCount, int32_t nKind, int32_t nResize, int w, int h) {
        return board.AnimeSetFile(0, 1, nCount, w, h, 0, 0, nullptr, 0, 0, 0, 1, nullptr, 0, 0, 1, 0, 0, 0, 0, 0, 0,
                                  0, 0, nResize, 0, (folder + pattern).c_str(), nKind, 5, 0, 0, nullptr, 0, 0);
    };
    m_clock.m_sleeps.clear();
    ASSERT_TRUE(set(u"anim%04d.bmp", 5, 0, 0, 8, 4));
    EXPECT_EQ(m_clock.m_sleeps, std::vector<DWORD>(5, 1u));
    ASSERT_EQ(actions.GetAnimeCount(), 1);
    const CAnime& a = static_cast<CAnime&>(*actions.FindAction(CActionControl::kAnime, 1, 0));
    for (int k = 0; k < 5; ++k) EXPECT_EQ(At(a.GetStrip(), 7, 4 * k + 3), Colour(k)) << k;

    for (const char16_t* bad : {u"anim%s.bmp", u"anim%d%d.bmp", u"anim%n.bmp", u"anim%04d.bmp"}) {
        SCOPED_TRACE(Text(bad));
        // The last has a sixth file missing.
        EXPECT_FALSE(set(bad, 6, 0, 0, 8, 4));
        EXPECT_EQ(actions.GetAnimeCount(), 1);
    }
    EXPECT_TRUE(board.AnimeClearAll(0));

    // One file holding everything, smaller than the strip.
    WriteImage("all.bmp", 6, 5, Colour(9));
    ASSERT_TRUE(set(u"all.bmp", 2, 1, 0, 8, 4));
    {
        const CAnime& b = static_cast<CAnime&>(*actions.FindAction(CActionControl::kAnime, 1, 0));
        EXPECT_EQ(At(b.GetStrip(), 5, 4), Colour(9));
        EXPECT_EQ(At(b.GetStrip(), 6, 0), 0u);
        EXPECT_EQ(At(b.GetStrip(), 0, 5), 0u);
    }
    EXPECT_TRUE(board.AnimeClearAll(0));

    // An 8 x 4 picture fitted into 4 x 4: scaled by a half, 4 x 2.
    ASSERT_TRUE(set(u"anim%04d.bmp", 1, 0, 2, 4, 4));
    const CAnime& c = static_cast<CAnime&>(*actions.FindAction(CActionControl::kAnime, 1, 0));
    EXPECT_EQ(At(c.GetStrip(), 3, 1), Colour(0));
    EXPECT_EQ(At(c.GetStrip(), 3, 2), 0u);
}

// Composition at load, over and under the background, the second
// background from the switch index on.
TEST_F(Anime, ComposesWithTheBackgroundAtLoad)
{
    CMioBase& board = SetUpBoard();
    CActionControl& actions = board.GetSession(0)->m_actionControl;
    CKwfbCs back(4, 1), back2(4, 1);
    back.ClearCol(0xFF0000FFu);
    back2.ClearCol(0xFF00FF00u);
    // Images: a transparent left half, an opaque right half.
    auto pStrip = std::make_unique<CKWFrameBuffer>(4, 5, 1);
    for (int y = 0; y < 5; ++y)
        for (int x = 2; x < 4; ++x) pStrip->GetBufferDWord()[y * 4 + x] = 0xFFFF0000u;
    for (int nMode : {1, 2}) {
        SCOPED_TRACE(nMode);
        ASSERT_TRUE(board.AnimeSetBuffer(0, nMode, 0, 4, 1, 0, 0, nullptr, 0, 0, 0, 0, &back, 0, 0, 1, 0, 0, 0, 0, 0,
                                         0, 0, nMode, 0, 0, pStrip.get(), 5, 4, 1, 1, 3, &back2, 0, 0));
        const CAnime& a = static_cast<CAnime&>(*actions.FindAction(CActionControl::kAnime, nMode, 0));
        for (int k = 0; k < 5; ++k) {
            const DWORD dwBack = k >= 3 ? 0xFF00FF00u : 0xFF0000FFu;
            EXPECT_EQ(At(a.GetStrip(), 0, k), dwBack) << k;
            EXPECT_EQ(At(a.GetStrip(), 3, k), nMode == 1 ? 0xFFFF0000u : dwBack) << k;
        }
    }
}

TEST_F(Anime, SetUpChecksTheChannelsAndPlanesOfMissingBuffers)
{
    CMioBase& board = SetUpBoard();
    auto pStrip = Strip(4, 4, 2);
    const struct { const char* what; int32_t nTargetPlane, nBackChannel, nBackPlane; const char* error; } cases[] = {
        {"target plane", 4, 0, 0, "Plane No. Error"},
        {"background channel, no composition", 0, 2, 0, "Screen Channnel Error"},
        {"background plane", 0, 0, -1, "Plane No. Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        board.SetLastError(u"");
        EXPECT_FALSE(board.AnimeSetBuffer(0, 1, 0, 4, 4, 0, c.nTargetPlane, nullptr, 0, 0, c.nBackChannel,
                                          c.nBackPlane, nullptr, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, pStrip.get(),
                                          2, 4, 4, 0, 0, nullptr, 0, 0));
        EXPECT_EQ(Text(board.GetLastErrorText()), c.error);
    }
    EXPECT_EQ(board.AnimeGetCount(0), 0);
}

// During a load: the progress and cancel readers on another thread, the
// load lock held while the tick's action lock stays free.
TEST_F(Anime, ACancelFromAnotherThreadFailsTheLoad)
{
    CMioBase& board = SetUpBoard();
    CActionControl& actions = board.GetSession(0)->m_actionControl;
    for (int k = 0; k < 4; ++k) WriteImage("f" + std::to_string(k) + ".bmp", 4, 4, Colour(k));
    const std::u16string pattern = CString((m_folder.string() + "/f%d.bmp").c_str()).str();
    CHookClock clock;
    KwSetClock(&clock);
    int32_t nCount = -1, nMax = -1;
    bool bLoadLockFree = true, bTickRan = false, bCancelled = false;
    clock.m_fnHook = [&](size_t nSleeps) {
        if (nSleeps != 3) return;
        std::thread other([&] {
            nCount = board.AnimeGetProgressCount(0);
            nMax = board.AnimeGetProgressMax(0);
            bLoadLockFree = actions.LoadLock().TryLock();
            if (bLoadLockFree) actions.LoadLock().Unlock();
            actions.StepAll(0);
            bTickRan = true;
            bCancelled = board.AnimeSetLoadCancel(0);
        });
        other.join();
    };
    EXPECT_FALSE(board.AnimeSetFile(0, 1, 4, 4, 4, 0, 0, nullptr, 0, 0, 0, 1, nullptr, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                                    1, 0, 0, pattern.c_str(), 0, 0, 0, 0, nullptr, 0, 0));
    KwSetClock(&m_clock);
    EXPECT_EQ(nCount, 2);
    EXPECT_EQ(nMax, 8);   // four files and four compositions
    EXPECT_FALSE(bLoadLockFree);
    EXPECT_TRUE(bTickRan);
    EXPECT_TRUE(bCancelled);
    EXPECT_EQ(clock.m_sleeps.size(), 3u);   // stopped after the third image
    EXPECT_EQ(board.AnimeGetCount(0), 0);
    EXPECT_EQ(board.AnimeGetProgressCount(0), 0);
    EXPECT_EQ(board.AnimeGetProgressMax(0), 0);
    EXPECT_FALSE(board.AnimeSetLoadCancel(0));
}

TEST_F(Anime, ExportsControlTheAnimationsOfANumber)
{
    CMioBase& board = SetUpBoard();
    CMioSession& session = *board.GetSession(0);
    auto pStrip = Strip(4, 4, 10);
    const auto add = [&](int32_t nNo, int32_t nLoop) {
        return board.AnimeSetBuffer(0, nNo, 0, 4, 4, 0, 0, nullptr, 0, 0, 0, 1, nullptr, 0, 0, nLoop, 0, 0, 0, 0, 0,
                                    0, 0, 0, 0, 0, pStrip.get(), 10, 4, 4, 0, 0, nullptr, 0, 0);
    };
    ASSERT_TRUE(add(7, 0));
    ASSERT_TRUE(add(8, 2));
    EXPECT_EQ(board.AnimeGetCount(0), 2);
    EXPECT_TRUE(board.AnimePlayFrameCount(0, 7, 100));
    EXPECT_TRUE(board.AnimeChangeStartDeley(0, 8, 500));
    EXPECT_EQ(board.AnimeGetMaxFrameTime(0), 100u + 0xFFFFFFu);
    EXPECT_EQ(board.AnimeGetPlayMode(0), 0);
    session.GetMioThread()->SetState(2);
    session.GetMioThread()->SetPosition(100);
    session.m_actionControl.StepAll(100);
    EXPECT_EQ(board.AnimeGetPlayModeNo(0, 7), 1);
    EXPECT_EQ(board.AnimeGetPlayMode(0), 1);
    EXPECT_TRUE(board.AnimeEnable(0, 7, false));
    EXPECT_FALSE(board.AnimeGetEnable(0, 7));
    EXPECT_TRUE(board.AnimeEnableAll(0, true));
    EXPECT_TRUE(board.AnimeGetEnable(0, 7));
    EXPECT_TRUE(board.AnimeForceStopAll(0));
    EXPECT_EQ(board.AnimeGetPlayMode(0), 2);
    EXPECT_TRUE(board.AnimePlayAll(0));
    session.m_actionControl.StepAll(100);
    EXPECT_EQ(board.AnimeGetPlayModeNo(0, 8), 0);
    session.GetMioThread()->SetState(1);

    // Deleting an animation that has started waits a frame's time for it.
    m_clock.m_sleeps.clear();
    EXPECT_TRUE(board.AnimeClearNo(0, 8));
    EXPECT_TRUE(m_clock.m_sleeps.empty());
    EXPECT_TRUE(board.AnimeClearNo(0, 7));
    EXPECT_EQ(m_clock.m_sleeps, std::vector<DWORD>({68u}));
    EXPECT_EQ(board.AnimeGetCount(0), 0);
}

// On the air: the images follow one another in the output ring.
TEST_F(Anime, ImagesShowInOrderOnTheOutput)
{
    CMioBase& board = SetUpBoard();
    CMioSession& session = *board.GetSession(0);
    auto pStrip = Strip(16, 4, 4);
    ASSERT_TRUE(board.AnimeSetBuffer(0, 1, 0, 16, 4, 0, 0, nullptr, 100, 200, 0, 1, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     0, 0, 0, 0, pStrip.get(), 4, 16, 4, 0, 0, nullptr, 0, 0));
    ASSERT_TRUE(board.AnimeNowPlay(0, 1, 0));
    ASSERT_TRUE(board.Play(0, 0));
    TickFrames(session, 10);
    // A frame lasts two units; the frames before the first image are clear.
    std::vector<int> shown;
    const auto k = [](DWORD dw) {
        for (int i = 0; i < 4; ++i)
            if (Colour(i) == dw) return i;
        return -1;
    };
    for (uint64_t nUnit = 2; nUnit <= 20; nUnit += 2)
        if (const auto p = FillAt(session, nUnit); p && (p->Row(201)[105] != 0 || !shown.empty()))
            shown.push_back(k(p->Row(201)[105]));
    ASSERT_GE(shown.size(), 5u);
    for (size_t n = 0; n < shown.size(); ++n) EXPECT_EQ(shown[n], int(n % 4)) << n;
    Clock()->StepUnits(4);
}

// Live composition lays each drawn image over the background region as
// it is at that frame; the image's clear pixels show the background.
TEST_F(Anime, LiveCompositionDrawsOverTheCurrentBackground)
{
    CMioThread* pThread = Thread(3);
    CKwfbCs target(8, 2), back(8, 2);
    auto pStrip = std::make_unique<CKWFrameBuffer>(4, 2, 1);
    for (int y = 0; y < 2; ++y) pStrip->GetBufferDWord()[y * 4 + 3] = 0xFFFF0000u;
    CAnime a;
    a.SetThread(pThread);
    SAnimeSetup v = Values(4, 2, &target, 0, 0, 0, 0);
    v.x = 6;   // half outside the target
    v.pBack = &back;
    v.nBackX = 2;
    v.bLiveComposition = 1;
    ASSERT_TRUE(a.SetBuffer(v, pStrip.get(), 1, 4, 2));
    for (DWORD dwBack : {0xFF0000FFu, 0xFF00FF00u}) {
        back.ClearCol(dwBack);
        ASSERT_TRUE(a.Step(0));
        EXPECT_EQ(At(target, 6, 1), dwBack);
        EXPECT_EQ(At(target, 7, 1), dwBack);
        EXPECT_EQ(At(target, 5, 1), 0u);
    }
    // The opaque column lies outside the target; set up again at 4 it shows.
    v.x = 4;
    ASSERT_TRUE(a.SetBuffer(v, pStrip.get(), 1, 4, 2));
    ASSERT_TRUE(a.Step(0));
    EXPECT_EQ(At(target, 7, 0), 0xFFFF0000u);
    EXPECT_EQ(At(target, 4, 0), 0xFF00FF00u);
}
