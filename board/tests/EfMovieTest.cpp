// The effect movie on a channel of the virtual board, over the clips the
// movie tests write: transitions by level, by rectangles and by a cut, the
// front slot's flip, the step counts and the export family.
#include "board/players/EfMovie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/tests/MovieClips.h"
#include "board/tests/MovieTestFiles.h"
#include "board/tests/SessionFixture.h"
#include "outside/vboard/VbSurface.h"

namespace {

class EfMoviePlayer : public CSessionTest {
protected:
    void SetUp() override
    {
        CSessionTest::SetUp();
        ASSERT_TRUE(MovieTestFiles().m_bOk);
        m_pSession = Session(0);
        ASSERT_NE(m_pSession, nullptr);
        m_pEf = m_pSession->WaitEfMovie();
        ASSERT_TRUE(m_pEf && m_pEf->IsReady());
        m_pThread = m_pSession->GetMioThread();
    }
    void TearDown() override
    {
        // The hooks set by the tests capture locals of the test body, which are gone by now. The
        // empty hook keeps the session's shut-down from calling into them.
        m_pThread->SetLayerHookForTest({});
        CSessionTest::TearDown();
    }
    // Movies loaded this way share one clip of 40 frames, so a test that loads two tells them
    // apart by the frame each was started at.
    bool Load(int32_t nMovie)
    {
        return m_pEf->EfMovieSet(nMovie, MovieTestFiles().Wide("clip.mkv").c_str(), 0, 0, 1, 0);
    }

    CMioSession* m_pSession = nullptr;
    CEfMovie* m_pEf = nullptr;
    CMioThread* m_pThread = nullptr;
};

TEST_F(EfMoviePlayer, AMixRaisesTheIncomingLevelThenTheFrontFlips)
{
    ASSERT_TRUE(Load(0));
    ASSERT_TRUE(Load(1));
    m_pEf->EfMoviePlayFreamCount(0, 0);
    m_pEf->EfMoviePlayFreamCount(1, 100);
    const uint32_t f0 = 100, z = 10;
    ASSERT_TRUE(m_pEf->EfMovieEffectSet(1, 6, 0, int32_t(z), 0, int32_t(f0), 0));
    EXPECT_EQ(m_pEf->EfMovieEffectGetFrameCount(), z + 2);
    ASSERT_TRUE(m_pEf->EfMovieEffectPlay());
    uint32_t nOldMovie1 = 0;
    for (uint32_t f = f0 - 2; f <= f0 + z + 3; ++f) {
        SCOPED_TRACE(f);
        m_pEf->Step(f);
        // This has to be read after Step and before ComposeEffect: at frame 113 the compose call
        // swaps the slots, and movie 1 then names the other movie. Movie 1 began at 100, so the
        // value is 13.
        if (f == f0 + z + 3) nOldMovie1 = m_pEf->EfMovieGetFrameTime(1);
        m_pEf->ComposeEffect(f);
        if (f < f0) {
            EXPECT_EQ(m_pEf->GetSourceCount(), 1);
            EXPECT_EQ(m_pEf->EfMovieEffectGetPlayMode(), 0);
        } else if (f <= f0 + z + 2) {
            ASSERT_EQ(m_pEf->GetSourceCount(), 2);
            EXPECT_EQ(m_pEf->EfMovieEffectGetPlayMode(), 1);
            // The incoming level rises by a tenth each frame, so at frame 105 both levels are 0.5.
            // Frames 111 and 112 would give 1.1 and 1.2 and are held at 1, which keeps the
            // outgoing level at 0.
            const float fIn = std::min(1.0f, float(f - f0) / float(z));
            EXPECT_FLOAT_EQ(m_pEf->GetSourceLevel(1, 0), fIn);
            EXPECT_FLOAT_EQ(m_pEf->GetSourceLevel(0, 0), 1.0f - fIn);
            EXPECT_TRUE(m_pEf->IsEffectActive(1));
        } else {
            EXPECT_EQ(m_pEf->GetSourceCount(), 1);
            EXPECT_EQ(m_pEf->EfMovieEffectGetPlayMode(), 2);
        }
    }
    EXPECT_EQ(m_pEf->GetFrontSlot(), 0);
    // Movie 0 is now what was movie 1.
    EXPECT_EQ(m_pEf->EfMovieGetFrameTime(0), nOldMovie1);
    EXPECT_EQ(nOldMovie1, z + 3);
}

TEST_F(EfMoviePlayer, StepCountsAndFrameCountsOfTheEffects)
{
    // 1920 x 1080: horizontal steps divide 1920 in steps of 8.
    const struct { int32_t nMode, nDirection, nSize, nSmooth, nSteps; uint32_t nFrames; } cases[] = {
        {6, 0, 10, 0, 20, 12},
        {5, 2, 3, 0, 6, 5},
        {6, 0, 0, 0, 2, 3},        // size 0 counts as 1
        {6, 0, 2000, 1, 1, 2},     // above 1023 still one step
        {6, 0, 100, 1, 10, 7},
        {0, 0, 10, 0, 0, 2},       // a cut
        {1, 0, 10, 0, 20, 12},     // 1920 / 20 / 8 = 12
        {1, 0, 7, 0, 14, 9},       // k = round(17.1) = 17: 1920 / 136
        {1, 2, 10, 1, 108, 56},    // vertical, smooth: 1080 / 10
        {1, 9, 10, 1, 240, 122},   // direction 9 becomes 0: w = 192, k = 1
    };
    // In each row the frame count is the step count halved, rounded down, plus two: 20 steps give
    // 12, 1 gives 2, and a cut with 0 steps still takes 2. Where nSmooth is 0 and the mode is not
    // a cut, the steps are twice the size, so size 7 gives 14.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nMode << "/" << c.nDirection << "/" << c.nSize << "/" << c.nSmooth);
        ASSERT_TRUE(m_pEf->EfMovieEffectSet(1, c.nMode, c.nDirection, c.nSize, c.nSmooth, 0, 0));
        const CEfMovie::CEffect& e = m_pEf->CurrentEffect();
        EXPECT_EQ(e.nSteps, c.nSteps);
        EXPECT_EQ(e.nFrameCount, c.nFrames);
        // The direction read back lies in 0 to 7 whatever was passed in, as with the 9 of the last
        // row.
        EXPECT_GE(e.nDirection, 0);
        EXPECT_LE(e.nDirection, 7);
    }
}

TEST_F(EfMoviePlayer, ResetsLoopsAndSoundFormsPlaceTheMovie)
{
    ASSERT_TRUE(Load(0));
    const uint32_t nCount = m_pEf->EfMovieGetFrameCount(0);
    ASSERT_EQ(nCount, 40u);
    // A reset to the frame count itself is kept, so 40 stays 40. Beyond it the movie falls back to
    // the count less two: 41 and 1000 both become 38.
    const struct { uint32_t nFrame, nWant; } resets[] = {{5, 5}, {40, 40}, {41, 38}, {1000, 38}};
    for (const auto& r : resets) {
        ASSERT_TRUE(m_pEf->EfMovieReset(0, r.nFrame));
        EXPECT_EQ(m_pEf->EfMovieGetFrameTime(0), r.nWant) << r.nFrame;
        EXPECT_EQ(m_pEf->EfMovieGetPlayMode(0), 0);
    }
    // An empty movie is placed at its start, not 2^32 - 2.
    ASSERT_TRUE(m_pEf->EfMovieReset(1, 7));
    EXPECT_EQ(m_pEf->EfMovieGetFrameTime(1), 0u);

    // Loop-out 0 is the end; a loop-in not below it becomes 0.
    // Two passes; the frames of steps 39 and 40.
    const struct { int32_t nIn, nOut; uint32_t n39, n40; } loops[] = {
        {30, 0, 39, 30}, {45, 40, 39, 0}, {20, 20, 19, 20}};
    // With loop-in 30 the first pass shows 0 to 39 and step 40 goes back to 30. With 45 and 40 the
    // loop-in becomes 0, so step 40 shows 0. With 20 and 20 the loop is 0 to 19: step 39 ends the
    // second pass at 19, and step 40 runs on to 20 because both passes are used up.
    for (const auto& l : loops) {
        SCOPED_TRACE(l.nIn);
        ASSERT_TRUE(m_pEf->EfMovieSetLoop(0, MovieTestFiles().Wide("clip.mkv").c_str(), 0, 0, 1, 0, 2, l.nIn, l.nOut));
        m_pEf->EfMoviePlayFreamCount(0, 1000);
        std::vector<uint32_t> got;
        for (uint32_t f = 1000; f < 1041; ++f) {
            m_pEf->Step(f);
            got.push_back(m_pEf->EfMovieGetFrameTime(0));
        }
        EXPECT_EQ(got[39], l.n39);
        EXPECT_EQ(got[40], l.n40);
    }
}

TEST_F(EfMoviePlayer, AnUnknownModeDrawsTheIncomingPictureOverTheOutgoing)
{
    ASSERT_TRUE(Load(0));
    ASSERT_TRUE(Load(1));
    m_pEf->EfMoviePlayFreamCount(0, 0);      // movie 0 shows frame f
    m_pEf->EfMoviePlayFreamCount(1, 20);     // movie 1 shows frame f - 20
    ASSERT_TRUE(m_pEf->EfMovieEffectSet(1, 7, 0, 4, 0, 25, 0));
    ASSERT_TRUE(m_pEf->EfMovieEffectPlay());
    // The hook below looks for code 31, so the order has to carry it for the effect movie's
    // surface to be found in the list.
    const int32_t codes[4] = {31, 0, 0, 0};
    m_pThread->GetComposeLayer().Set(codes);
    std::vector<int64_t> shown;
    m_pThread->SetLayerHookForTest([&](const CMioThread::CLayerList& list) {
        // The hook also sees lists of other kinds. Taking the first field alone leaves one entry a
        // frame, which the exact comparison at the end needs.
        if (list.nKind != keMvPolarityFirstField) return;
        for (int i = 0; i < list.nCount; ++i)
            if (list.codes[i] == 31 && list.surfaces[i])
                if (auto* p = dynamic_cast<CVbSurface*>(list.surfaces[i]))
                    shown.push_back(movietest::DecodeLine(reinterpret_cast<const uint32_t*>(p->View().pMemory)));
    });
    // Starting at 23 puts two frames before the effect, which begins at 25. Movie 1 then shows 25
    // - 20 = 5, so the jump from 24 to 5 in the list marks the change of picture.
    m_pThread->SetPosition(23);
    m_pThread->SetState(2);
    for (int i = 0; i < 5; ++i) {
        m_pSession->CopyStep();
        Clock()->StepUnits(2);
    }
    // 23, 24: movie 0 alone; 25 to 27: the incoming movie 1 whole.
    EXPECT_EQ(shown, (std::vector<int64_t> {23, 24, 5, 6, 7}));
    Clock()->StepUnits(4);
}

TEST_F(EfMoviePlayer, ASlideBringsTheIncomingPictureInFromItsSide)
{
    ASSERT_TRUE(Load(0));
    // The second clip differs in brightness: its low ten bits read 700 where the first clip gives
    // 64, so a single pixel tells which movie covers a column.
    ASSERT_TRUE(m_pEf->EfMovieSet(1, MovieTestFiles().Wide("bright.mkv").c_str(), 0, 0, 1, 0));
    m_pEf->EfMoviePlayFreamCount(0, 0);
    m_pEf->EfMoviePlayFreamCount(1, 0);
    // Mode 1 from the left: movie 1 slides in over 20 steps while movie 0
    // is wiped away from the same side.
    ASSERT_TRUE(m_pEf->EfMovieEffectSet(1, 1, 0, 10, 0, 2, 0));
    ASSERT_EQ(m_pEf->CurrentEffect().nSteps, 20);
    ASSERT_TRUE(m_pEf->EfMovieEffectPlay());
    const int32_t codes[4] = {31, 0, 0, 0};
    m_pThread->GetComposeLayer().Set(codes);
    std::vector<std::vector<uint32_t>> rows;
    m_pThread->SetLayerHookForTest([&](const CMioThread::CLayerList& list) {
        if (list.nKind != keMvPolarityFirstField) return;
        for (int i = 0; i < list.nCount; ++i)
            if (list.codes[i] == 31 && list.surfaces[i])
                if (auto* p = dynamic_cast<CVbSurface*>(list.surfaces[i])) {
                    const CVbSurface::CView v = p->View();
                    const auto* pRow = reinterpret_cast<const uint32_t*>(v.pMemory + size_t(100) * v.nPitch);
                    // The row is copied while the hook runs, because the pointer leads into a
                    // surface of the list and the comparison comes after four frames.
                    rows.emplace_back(pRow, pRow + v.nWidth);
                }
    });
    m_pThread->SetPosition(2);
    m_pThread->SetState(2);
    for (int i = 0; i < 4; ++i) {
        m_pSession->CopyStep();
        Clock()->StepUnits(2);
    }
    ASSERT_EQ(rows.size(), 4u);
    // Progress p = 2 (f - 2): the incoming picture covers round((p - 1)
    // x 1920 / 20) columns from the left.
    const uint32_t edges[4] = {0, 96, 288, 480};
    // Frames 2 to 5 give p = 0, 2, 4 and 6. At p = 4 the edge is 3 x 96 = 288, so column 287 is
    // bright and column 288 is not. At p = 0 the formula gives -96, which counts as 0.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // An edge of 0 has no covered column, and the unsigned subtraction would wrap round to an
        // index far outside the row.
        if (edges[i] > 0) { EXPECT_EQ(rows[i][edges[i] - 1] & 0x3FF, 700u); }
        EXPECT_EQ(rows[i][edges[i]] & 0x3FF, 64u);
        EXPECT_EQ(rows[i][1919] & 0x3FF, 64u);
    }
    Clock()->StepUnits(4);
}

TEST_F(EfMoviePlayer, AClearWithoutAFrameStepGivesUpAfterASecond)
{
    ASSERT_TRUE(Load(1));
    m_pEf->EfMoviePlayFreamCount(1, 0);
    m_pEf->Step(3);
    ASSERT_EQ(m_pEf->EfMovieGetPlayMode(1), 1);
    m_pThread->SetState(2);
    // No step is made after the state goes to 2, so EfMovieClear waits its full time: 100 sleeps
    // of 10 ms. The list is emptied first so that sleeps from the set-up do not count.
    m_clock.m_sleeps.clear();
    m_debug.Clear();
    // Giving up still counts as success: the call returns true and the movie is reset, which
    // leaves its frame count at 0.
    EXPECT_TRUE(m_pEf->EfMovieClear(1));
    EXPECT_EQ(m_clock.m_sleeps, std::vector<DWORD>(100, 10));
    bool bLine = false;
    for (const auto& line : m_debug.Lines())
        bLine |= line.find("[0:0]EfMovieClear:no frame step in 1 s; movie 1 reset") != std::string::npos;
    EXPECT_TRUE(bLine);
    EXPECT_EQ(m_pEf->EfMovieGetFrameCount(1), 0u);
    m_pThread->SetState(1);
}

class EfMovieExports : public CBoardSetupTest {};

TEST_F(EfMovieExports, TheSoundFormsAreThePlainOnesAndAnyMovieButZeroIsOne)
{
    ASSERT_TRUE(MovieTestFiles().m_bOk);
    CMioBase& board = SetUpBoard();
    const std::u16string strClip = MovieTestFiles().Wide("clip.mkv");
    // Number 7 lands in movie 1, and -1 reads the same movie back, while movie 0 stays empty. The
    // sound that does not exist does not make the call fail.
    ASSERT_TRUE(board.EfMovieSet_Audio(0, 7, strClip.c_str(), 3, 0, 1, 0, u"no such sound", 0, 0));
    EXPECT_EQ(board.EfMovieGetFrameCount(0, 1), 40u);
    EXPECT_EQ(board.EfMovieGetStartFrameTime(0, -1), 3u);
    EXPECT_EQ(board.EfMovieGetFrameCount(0, 0), 0u);
    EXPECT_TRUE(board.EfMovieGetEnable(0, 1));
    EXPECT_TRUE(board.EfMovieEffectSet(0, 1, 6, 0, 10, 0, 50, 0));
    EXPECT_EQ(board.EfMovieEffectGetFrameCount(0), 12u);
    EXPECT_EQ(board.EfMovieEffectGetStartFrameTime(0), 50u);
    EXPECT_EQ(board.EfMovieEffectGetMode(2), 0);
    EXPECT_TRUE(board.EfMovieClear(0, 1));
    EXPECT_EQ(board.EfMovieGetFrameCount(0, 1), 0u);
}

} // namespace
