/*
 * Checks full-screen fades and slides from the control object up to the picture that goes out. The
 * first tests drive the fade control by hand through Tick and read the levels it leaves in the
 * plane and movie streams. The later ones go through the board's exports, then play or scrub a
 * channel so that the session's own ticks do the stepping. Targets below 10 are planes, and those
 * from 10 up are movies.
 */
#include "board/actions/FullFade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/tests/OnAir.h"
#include "board/tests/SessionFixture.h"
#include "platform/CodePage.h"

namespace {

std::string Text(const CString& s) { return kw::Utf16ToUtf8(s.GetString()); }

} // namespace

class FullFade : public CBoardSetupTest {
protected:
    // Each call runs SetUpBoard, so a test calls this once and keeps the reference.
    CMioSession& Channel0() { return *SetUpBoard().GetSession(0); }
    // What the tick does with the control each full frame.
    static void Tick(CFullFadeControl& f, uint32_t nFrame)
    {
        // SyncEnables comes first and decides whether there is a step at all. With no fade
        // enabled, Step is not reached and the stream levels keep their last values.
        if (f.SyncEnables() > 0) f.Step(nFrame);
    }
    static float Level(CMioSession& s, int32_t nTarget, int nField)
    {
        CMioThread& t = *s.GetMioThread();
        // Movie targets are offset by 10, so target 11 reads movie stream 1 while target 2 reads
        // plane stream 2.
        CStream& stream = nTarget >= 10 ? t.MovieStream(nTarget - 10) : t.PlaneStream(nTarget);
        return stream.m_fields[nField].fLevel.load();
    }
    static bool Active(CMioSession& s, int32_t nTarget)
    {
        CMioThread& t = *s.GetMioThread();
        return (nTarget >= 10 ? t.MovieStream(nTarget - 10) : t.PlaneStream(nTarget)).m_bFadeActive.load();
    }
};

TEST_F(FullFade, LevelsAndStatesFrameByFrame)
{
    CMioSession& s = Channel0();
    CFullFadeControl& f = *s.m_pFullFade;
    const struct { const char* what; int32_t nTarget, nMode; uint32_t nDuration, nDelay; std::vector<std::pair<float, int32_t>> frames; } cases[] = {
        // Frames 0 to 16 of a fade in over 10 frames after 5.
        {"fade in", 2, 1, 10, 5,
         {{0.0f, 1}, {0.0f, 1}, {0.0f, 1}, {0.0f, 1}, {0.0f, 1}, {0.0f, 1}, {0.1f, 1}, {0.2f, 1}, {0.3f, 1},
          {0.4f, 1}, {0.5f, 1}, {0.6f, 1}, {0.7f, 1}, {0.8f, 1}, {0.9f, 1}, {1.0f, 1}, {1.0f, 2}}},
        {"fade out at once", 11, 0, 0, 2, {{1.0f, 1}, {1.0f, 1}, {1.0f, 1}, {0.0f, 2}, {0.0f, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the first case's fade on target 2 would still be enabled while the second
        // case runs on target 11.
        ASSERT_TRUE(f.ClearAll());
        ASSERT_TRUE(f.Set(c.nTarget, c.nMode, c.nDuration, c.nDelay));
        for (uint32_t n = 0; n < c.frames.size(); ++n) {
            Tick(f, n);
            // The level is (n - delay) / duration, held within 0 and 1: with delay 5 and duration
            // 10, frame 8 gives 0.3 and frame 15 gives 1.0. A duration of 0 jumps on the first
            // frame after the delay.
            EXPECT_FLOAT_EQ(Level(s, c.nTarget, 0), c.frames[n].first) << n;
            // Both fields of a frame carry one level, since the fade moves by whole frames.
            EXPECT_EQ(Level(s, c.nTarget, 1), Level(s, c.nTarget, 0)) << n;
            // State 2 comes one frame after the last level is reached: frame 15 is at 1.0 but
            // still running, and frame 16 has ended.
            EXPECT_EQ(f.GetPlayModeNo(c.nTarget), c.frames[n].second) << n;
            EXPECT_TRUE(Active(s, c.nTarget));
        }
    }
}

TEST_F(FullFade, DisablingAndTheCombinedState)
{
    CMioSession& s = Channel0();
    CFullFadeControl& f = *s.m_pFullFade;
    ASSERT_TRUE(f.Set(0, 0, 2, 0));
    ASSERT_TRUE(f.Set(1, 1, 10, 0));
    // Frame 5 is past the end of target 0's two frames but only halfway through target 1's ten.
    Tick(f, 5);
    EXPECT_EQ(f.GetPlayModeNo(0), 2);
    EXPECT_EQ(f.GetPlayModeNo(1), 1);
    EXPECT_EQ(f.GetPlayMode(), 1);           // one ended, one running
    ASSERT_TRUE(f.Set(1, -1, 0, 0));
    // Disabling a target leaves the combined state at 0 until the next step works it out again.
    EXPECT_EQ(f.GetPlayMode(), 0);
    Tick(f, 6);
    EXPECT_EQ(f.GetPlayMode(), 2);           // one ended, one disabled
    EXPECT_EQ(Level(s, 1, 0), 1.0f);         // another target still on
    EXPECT_FALSE(Active(s, 1));
    EXPECT_EQ(Level(s, 0, 1), 0.0f);

    // With none enabled the step does not run: the levels stay.
    ASSERT_TRUE(f.Set(0, -1, 0, 0));
    // The active flag drops even so, which leaves a faded-out level of 0 in a stream no longer
    // marked as fading. SetStartPosition is what brings it back to 1.
    Tick(f, 7);
    EXPECT_EQ(Level(s, 0, 0), 0.0f);
    EXPECT_FALSE(Active(s, 0));
    EXPECT_TRUE(f.SetStartPosition());
    EXPECT_EQ(Level(s, 0, 0), 1.0f);
}

TEST_F(FullFade, RecordOperationsAndInvalidTargets)
{
    CMioSession& s = Channel0();
    CFullFadeControl& f = *s.m_pFullFade;
    ASSERT_TRUE(f.Set(3, 1, 10, 4));
    EXPECT_EQ(f.GetStartDeley(3), 4u);
    EXPECT_EQ(f.GetStartFrameTime(3), 4u);
    s.GetMioThread()->SetPosition(100);
    EXPECT_TRUE(f.NowPlay(3, 2));
    // NowPlay counts from the current position and keeps the stored delay: 100 + 2 + 4 = 106.
    EXPECT_EQ(f.GetStartFrameTime(3), 106u);
    EXPECT_TRUE(f.PlayFrameCount(3, 50));
    // PlayFrameCount takes an absolute frame and does not add the delay of 4.
    EXPECT_EQ(f.GetStartFrameTime(3), 50u);
    EXPECT_TRUE(f.ChangeStartDeley(3, 7));
    EXPECT_EQ(f.GetStartFrameTime(3), 7u);
    // The record moves rather than being copied, so target 3 is left with a delay of 0.
    EXPECT_TRUE(f.ChangeTarget(3, 10));
    EXPECT_EQ(f.GetStartDeley(3), 0u);
    EXPECT_EQ(f.GetStartDeley(10), 7u);
    EXPECT_TRUE(f.ChangeTarget(10, 10));     // onto itself: kept
    EXPECT_EQ(f.GetStartDeley(10), 7u);
    EXPECT_TRUE(f.ChangeTarget(10, 4));      // onto no target: gone
    EXPECT_EQ(f.GetStartDeley(10), 0u);
    // A start changed on a disabled target still sticks; the start
    // operations of a disabled one do not.
    EXPECT_TRUE(f.ChangeStartDeley(1, 9));
    EXPECT_TRUE(f.PlayFrameCount(1, 3));
    EXPECT_EQ(f.GetStartFrameTime(1), 9u);
    // These lie just outside the planes and the two movies. The control answers true and stores
    // nothing, so its return value does not tell a caller that the target was wrong.
    for (int32_t nTarget : {4, -1, 12}) {
        SCOPED_TRACE(nTarget);
        EXPECT_TRUE(f.ClearNo(nTarget));
        EXPECT_TRUE(f.Set(nTarget, 1, 1, 1));
        EXPECT_EQ(f.GetStartDeley(nTarget), 0u);
        EXPECT_EQ(f.GetPlayModeNo(nTarget), 0);
    }
}

TEST_F(FullFade, ExportsOfFadesAndFullSlides)
{
    CMioBase& board = SetUpBoard();
    board.SetLastError(u"");
    // Unlike the control, the export refuses a bad target and sets an error text, though clearing
    // the same target still succeeds.
    EXPECT_FALSE(board.FullFadeSet(0, 4, 1, 10, 0));
    EXPECT_EQ(Text(board.GetLastErrorText()), "Plane No. Error");
    EXPECT_TRUE(board.FullFadeSet(0, 2, 1, 10, 3));
    EXPECT_TRUE(board.FullFadeClearNo(0, 4));
    EXPECT_EQ(board.FullFadeGetStartDeley(0, 2), 3u);
    EXPECT_EQ(board.FullFadeGetStartFrameTiem(0, 2), 3u);
    EXPECT_FALSE(board.FullFadeClearAll(2));
    EXPECT_EQ(Text(board.GetLastErrorText()), "Screen Channnel Error");

    board.SetLastError(u"");
    // Plane 2 can fade, as above, but cannot slide.
    EXPECT_FALSE(board.FullSlideSet(0, 2, 0, 0, 25, 0, 0));
    EXPECT_EQ(Text(board.GetLastErrorText()), "Plane No. Error");
    const struct { int32_t nDirection, nSpeed, nSpeedMode; uint32_t nFrames; } slides[] = {
        {0, 25, 0, 27},        // 50 steps
        {0, 8, 1, 122},        // 1920 / 8 = 240 steps
        {3, 0, 1, 542},        // 1080 steps at speed 1
    };
    for (const auto& c : slides) {
        SCOPED_TRACE(c.nFrames);
        EXPECT_TRUE(board.FullSlideSet(0, 1, 77, c.nDirection, c.nSpeed, c.nSpeedMode, 12));
        // Two steps go into each frame and two frames are added: 240 steps give 240 / 2 + 2 = 122.
        // In speed mode 1 the steps are the distance divided by the speed, and a speed of 0 counts
        // as 1.
        EXPECT_EQ(board.FullSlideGetFrameCount(0, 1), c.nFrames);
        EXPECT_EQ(board.FullSlideGetStartFrameTime(0, 1), 12u);
        EXPECT_EQ(board.FullSlideGetPlayMode(0, 1), 0);
    }
    // Setting a slide only stores it; it has to be enabled separately.
    EXPECT_FALSE(board.FullSlideGetEnable(0, 1));
    EXPECT_TRUE(board.FullSlideEnable(0, 1, true));
    EXPECT_TRUE(board.FullSlideGetEnable(0, 1));
    EXPECT_TRUE(board.FullSlideClear(0, 1));
    EXPECT_EQ(board.FullSlideGetFrameCount(0, 1), 0u);
    EXPECT_TRUE(board.FullSlideAllClear(0));
}

// On the air: plane 0 faded in over 10 frames goes out at level 0.5 at
// its fifth frame.
TEST_F(FullFade, APlaneFadeShowsOnTheOutput)
{
    CMioBase& board = SetUpBoard();
    CMioSession& session = *board.GetSession(0);
    board.GetPlane(0, 0)->ClearCol(0xFFFFFFFFu);
    ASSERT_TRUE(board.FullFadeSet(0, 0, 1, 10, 0));
    ASSERT_TRUE(board.Play(0, 0));
    TickFrames(session, 10);
    // Frame position n goes out at unit 6 + 2n; the level scales the key.
    const struct { uint64_t nUnit; DWORD dwPixel; } frames[] = {
        {6, 0x00FFFFFFu}, {14, 0x66FFFFFFu}, {16, 0x80FFFFFFu},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.nUnit);
        const auto pPicture = FillAt(session, f.nUnit);
        ASSERT_TRUE(pPicture);
        // Unit 14 is frame 4, level 0.4, and 0.4 * 255 = 102 = 0x66. Unit 16 is frame 5, where
        // 127.5 rounds up to 0x80. Only the key byte changes, and the colour stays white.
        EXPECT_EQ(pPicture->Row(540)[960], f.dwPixel);
    }
    Clock()->StepUnits(4);
}

// A fade that stays on must not keep re-arming a scrub: the flag reaches
// the frame state once, so the scrub settles after its full ticks.
TEST_F(FullFade, AnEnabledFadeLetsAScrubSettle)
{
    CMioBase& board = SetUpBoard();
    CMioSession& session = *board.GetSession(0);
    ASSERT_TRUE(board.FullFadeSet(0, 1, 1, 10, 0));
    ASSERT_TRUE(board.Scrub(0, 50));
    TickFrames(session, 6);
    EXPECT_FALSE(session.GetMioThread()->IsScrubArmed());
    // The fade has to be still on here, or the scrub settling would prove nothing.
    EXPECT_TRUE(Active(session, 1));
    Clock()->StepUnits(4);
}
