// The sound player on a channel of the virtual board, over WAVs FFmpeg
// wrote: start frames and play modes, the hand-over on a track, play
// counts, the two tracks on their stereo pairs with their volumes, the
// channel's pause, load failures and the board object's routing.
#include "board/players/Sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <latch>
#include <thread>
#include <string>
#include <vector>

#include "board/core/MioBase.h"
#include "board/core/MioSession.h"
#include "board/core/FrameTiming.h"
#include "board/core/MioThread.h"
#include "board/tests/MovieClips.h"
#include "board/tests/MovieTestFiles.h"
#include "board/tests/OnAir.h"
#include "board/tests/SessionFixture.h"
#include "platform/CodePage.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VbFaults.h"
#include "outside/vboard/VirtualClock.h"

namespace {

// 9600 samples: five frames at 29.97.
constexpr int kShortSamples = 9600;
// At 48 kHz, 9600 samples last 0.2 s, which is 5.99 frames of 1601.6 samples each. Five whole
// frames take 8008 of them, and the 1592 left over do not count as a sixth.
constexpr uint64_t kShortFrames = 5;

// Two short sounds of the test's own: "plus" positive on both sides,
// "minus" negative on both.
class CSoundFiles {
public:
    CSoundFiles()
    {
        std::string szTemplate = ::testing::TempDir() + "kwsound-test-XXXXXX";
        // mkdtemp fills in the X's in place. If it fails, m_bOk stays false, and the tests assert
        // on that before they use a path.
        if (!mkdtemp(szTemplate.data())) return;
        m_folder = szTemplate;
        // The two sides get different levels, so a file holds no zero sample and its sign alone
        // tells which sound a pair carries.
        m_bOk = movietest::WriteWav(Path("plus"), 48000, 2, kShortSamples, [](int, int c) { return int16_t(c ? 2000 : 1000); }) &&
                movietest::WriteWav(Path("minus"), 48000, 2, kShortSamples, [](int, int c) { return int16_t(c ? -4000 : -3000); });
    }
    ~CSoundFiles() { std::filesystem::remove_all(m_folder); }
    std::string Path(const char* pszName) const { return (m_folder / (std::string(pszName) + ".wav")).string(); }
    std::u16string Wide(const char* pszName) const { return kw::Utf8ToUtf16(Path(pszName)); }
    bool m_bOk = false;

private:
    std::filesystem::path m_folder;
};

// Tallies over one output frame. A property holds for the whole frame when its tally equals
// nSamples, which also requires nSamples to be above zero.
struct CSides {
    size_t nSamples = 0, nPlus01 = 0, nMinus23 = 0, nZero01 = 0, nZero23 = 0;
};

// Reads the audio as interleaved groups of four channels, 0 and 1 being the first pair and 2 and 3
// the second. A group adds to a tally when both channels of the pair agree. An incomplete group at
// the end is left out: 10 values give two groups, at 0 and 4.
CSides SidesOf(const std::vector<int32_t>& a)
{
    CSides s;
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
        ++s.nSamples;
        s.nPlus01 += a[i] > 0 && a[i + 1] > 0;
        s.nZero01 += a[i] == 0 && a[i + 1] == 0;
        s.nMinus23 += a[i + 2] < 0 && a[i + 3] < 0;
        s.nZero23 += a[i + 2] == 0 && a[i + 3] == 0;
    }
    return s;
}

class SoundPlayer : public CSessionTest {
protected:
    void SetUp() override
    {
        CSessionTest::SetUp();
        ASSERT_TRUE(m_files.m_bOk);
        m_pSession = Session(0);
        ASSERT_NE(m_pSession, nullptr);
        m_pSound = m_pSession->GetSound();
        ASSERT_NE(m_pSound, nullptr);
        m_pThread = m_pSession->GetMioThread();
    }
    void TearDown() override
    {
        // TearDown runs even when an assertion in SetUp failed, so the pointer may still be null.
        // The sounds are cleared while the session they belong to is still up, before the base
        // class takes it down.
        if (m_pSound) m_pSound->ClearAll();
        CSessionTest::TearDown();
    }
    // A failed ASSERT here leaves this helper and not the calling test, which goes on with the
    // slot as the failed load left it.
    void Load(int32_t t, int32_t n, const char* pszName, uint32_t nDelay = 0, int32_t nCount = 0)
    {
        ASSERT_EQ(m_pSound->Sound_AudioSet(t, n, m_files.Wide(pszName).c_str(), nDelay, nCount), MV_NOERROR);
    }
    void PlayAt(uint32_t f)
    {
        // The position goes in before the state, so that the state change finds the channel
        // already at frame f.
        m_pThread->SetPosition(f);
        m_pThread->SetState(2);
    }
    // The audio of the output frame at a 59.94 unit.
    std::vector<int32_t> AudioAt(uint64_t nUnit)
    {
        // Each failure gives an empty vector. SidesOf turns that into all zero tallies, which
        // would match one another, so callers first assert that nSamples is above zero.
        IMvSdiVideoOutputConnector* pFill = nullptr;
        CVbOutputFrame frame;
        if (m_pSession->m_pInputOutput->GetSdiOutputConnectorByBit(m_pSession->m_nFillOutput, &pFill) != MV_NOERROR ||
            VbGetOutputFrame(pFill, CVirtualClock::UnitStart(nUnit, 60000, 1001), &frame, 5000) != MV_NOERROR ||
            !frame.pAudio)
            return {};
        return *frame.pAudio;
    }

    // The first unit of the frame the clock is in.
    uint64_t FrameUnit()
    {
        uint64_t nTime = 0;
        Clock()->GetTime(&nTime);
        // Two 59.94 units make one frame, and the integer division rounds down to the even unit: 7
        // gives 6, and 6 stays 6.
        return CVirtualClock::UnitAt(nTime, 60000, 1001) / 2 * 2;
    }

    CSoundFiles m_files;
    CMioSession* m_pSession = nullptr;
    CSound* m_pSound = nullptr;
    CMioThread* m_pThread = nullptr;
};

TEST_F(SoundPlayer, PlayModeTurnsOneAtTheStartFrame)
{
    Load(0, 3, "plus", 10);
    EXPECT_EQ(m_pSound->Sound_GetAudioDuration(0, 3), kShortFrames);
    EXPECT_EQ(m_pSound->Sound_GetAudioPlayMode(0, 3), 0);
    PlayAt(100);
    // The start frame is the channel's position plus the delay given at load, here 100 + 10 = 110.
    ASSERT_TRUE(m_pSound->Sound_AudioPlay(0, 3));
    std::vector<int32_t> modes;
    for (uint32_t f = 100; f < 113; ++f) {
        m_pSound->Step(f);
        modes.push_back(m_pSound->Sound_GetAudioPlayMode(0, 3));
    }
    // Ten zeros stand for frames 100 to 109, when the sound is waiting, and three ones for 110 to
    // 112, when it plays. Position 0 belongs to frame 110, so the slot ends at position 2.
    std::vector<int32_t> want(10, 0);
    want.insert(want.end(), {1, 1, 1});
    EXPECT_EQ(modes, want);
    EXPECT_EQ(m_pSound->Slot(0, 3).nPosition, 2u);
    // Disabled, the slot answers -1 and no length.
    EXPECT_TRUE(m_pSound->Sound_AudioEnable(0, 3, false));
    EXPECT_EQ(m_pSound->Sound_GetAudioPlayMode(0, 3), -1);
    EXPECT_EQ(m_pSound->Sound_GetAudioDuration(0, 3), 0u);
    EXPECT_FALSE(m_pSound->Sound_AudioEnable(0, 4, true));   // nothing loaded
}

TEST_F(SoundPlayer, ANewSoundTakesItsTrackOverAtItsStartFrame)
{
    Load(0, 3, "plus");
    Load(0, 5, "minus");
    m_pSound->Sound_AudioPlayFrameCount(0, 3, 0);
    m_pSound->Step(0);
    m_pSound->Sound_AudioPlayFrameCount(0, 5, 3);
    // Sound 3 has five frames and would last through frame 4, so its state 2 at frame 3 comes from
    // the hand-over and not from its own end. Until then sound 5 waits as the next one in state 0.
    // A -1 means that no sound is waiting.
    const struct { uint32_t f; int32_t nCurrent, nNext, nState3, nState5; } steps[] = {
        {1, 3, 5, 1, 0},
        {2, 3, 5, 1, 0},
        {3, 5, -1, 2, 1},
        {4, 5, -1, 2, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.f);
        m_pSound->Step(s.f);
        EXPECT_EQ(m_pSound->CurrentSound(0), s.nCurrent);
        EXPECT_EQ(m_pSound->NextSound(0), s.nNext);
        EXPECT_EQ(m_pSound->Sound_GetAudioPlayMode(0, 3), s.nState3);
        EXPECT_EQ(m_pSound->Sound_GetAudioPlayMode(0, 5), s.nState5);
    }
    // Position 0 fell on the hand-over frame 3, so frame 4 is position 1.
    EXPECT_EQ(m_pSound->Slot(0, 5).nPosition, 1u);
}

TEST_F(SoundPlayer, PlayCountsRepeatTheSoundAndAStopEndsIt)
{
    // nEndAt is the first step at which the sound is over: 1 x 5 frames, 2 x 5 frames, or the step
    // of the stop. A count of 0 repeats without end. Each case runs a few steps past its end, to
    // show that the sound does not come back.
    const struct { const char* what; int32_t nCount; int nSteps; int nStopAt; int nEndAt; } cases[] = {
        {"once", 1, 8, -1, 5},
        {"twice", 2, 13, -1, 10},
        {"endless until stopped", 0, 23, 21, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Load(1, 7, "plus", 0, c.nCount);
        m_pSound->Sound_AudioPlayFrameCount(1, 7, 50);
        std::vector<int32_t> got, want;
        for (int i = 0; i < c.nSteps; ++i) {
            // The stop comes before the step of the same frame, so step 21 already finds the sound
            // ended, although its fifth pass has just begun with step 20.
            if (i == c.nStopAt) { ASSERT_TRUE(m_pSound->Sound_AudioStop(1, 7)); }
            m_pSound->Step(50 + uint32_t(i));
            const CSound::CSoundSlot& slot = m_pSound->Slot(1, 7);
            // One number holds both facts: the position while the slot plays, otherwise the
            // negated state, so an ended sound reads -2. In the case "twice", step 7 wants 7 % 5 =
            // 2 and step 10 wants -2.
            got.push_back(slot.nState == 1 ? int32_t(slot.nPosition) : -slot.nState);
            want.push_back(i < c.nEndAt ? int32_t(uint64_t(i) % kShortFrames) : -2);
        }
        EXPECT_EQ(got, want);
        EXPECT_EQ(m_pSound->CurrentSound(1), -1);
    }
}

TEST_F(SoundPlayer, EachTrackGoesOutOnItsOwnPair)
{
    // pFirst picks the tally that must cover the whole frame on channels 0 and 1: silence when
    // track 0 is empty, positive samples when it plays. The second pair must be negative in both
    // cases.
    const struct { const char* what; bool bTrack0; size_t CSides::*pFirst; } cases[] = {
        {"track 1 alone: silence on 0 and 1", false, &CSides::nZero01},
        {"both tracks", true, &CSides::nPlus01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share one player, so what the case before loaded has to go first.
        m_pSound->ClearAll();
        if (c.bTrack0) Load(0, 0, "plus");
        Load(1, 9, "minus");
        PlayAt(0);
        if (c.bTrack0) m_pSound->Sound_AudioPlayFrameCount(0, 0, 0);
        m_pSound->Sound_AudioPlayFrameCount(1, 9, 0);
        // Taken before the ticks, because FrameUnit follows the clock. The units 8 and 10 further
        // on are the fourth and fifth frames after this one.
        const uint64_t nUnit0 = FrameUnit();
        for (int n = 0; n < 6; ++n) TickFrames(*m_pSession, 1);
        for (uint64_t nUnit : {nUnit0 + 8, nUnit0 + 10}) {
            const CSides s = SidesOf(AudioAt(nUnit));
            // Without this check an output frame with no audio would pass, as 0 equals 0 in both
            // comparisons below.
            ASSERT_GT(s.nSamples, 0u) << nUnit;
            EXPECT_EQ(s.*c.pFirst, s.nSamples);
            EXPECT_EQ(s.nMinus23, s.nSamples);
        }
        Clock()->StepUnits(4);
    }
}

TEST_F(SoundPlayer, VolumesActPerTrackAndMuteRampsOverOneFrame)
{
    // The cases run in order on one player, and each builds on the volumes the last one left.
    // "want" is what the call returns and "track0" is the volume of track 0 afterwards. Track 2
    // answers 0.0, while a refused value on a real track answers the volume still in force: 9.0
    // gives 1.0, but 8.0 is taken.
    const struct { const char* what; float (*fn)(CSound&); float want, track0; } cases[] = {
        {"track 2 is refused", [](CSound& s) { return s.Sound_SetAudioVolume(2, 0.5f); }, 0.0f, 1.0f},
        {"9.0 is refused", [](CSound& s) { return s.Sound_SetAudioVolume(0, 9.0f); }, 1.0f, 1.0f},
        {"track 1 alone", [](CSound& s) { return s.Sound_SetAudioVolume(1, 8.0f); }, 8.0f, 1.0f},
        {"default", [](CSound& s) { return s.Sound_SetAudioVolumeDefault(1); }, 1.0f, 1.0f},
        {"get of track 2", [](CSound& s) { return s.Sound_GetAudioVolume(2); }, 0.0f, 1.0f},
        {"mute", [](CSound& s) { return s.Sound_SetAudioVolumeMute(0); }, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // These volumes have exact float values, so a plain comparison is enough.
        EXPECT_EQ(c.fn(*m_pSound), c.want);
        EXPECT_EQ(m_pSound->Sound_GetAudioVolume(0), c.track0);
    }
    // The last case left track 0 muted. Without this reset it would be silent from the start and
    // there would be no ramp to see.
    m_pSound->Sound_SetAudioVolumeDefault(0);
    Load(0, 0, "plus");
    Load(1, 0, "minus");
    PlayAt(0);
    m_pSound->Sound_AudioPlayFrameCount(0, 0, 0);
    m_pSound->Sound_AudioPlayFrameCount(1, 0, 0);
    TickFrames(*m_pSession, 2);
    // AppliedVolume is what the output has reached, as distinct from the volume that was set. It
    // has to stand at 1.0 here, so that the drop to 0.0 can be put down to the one tick after the
    // mute.
    EXPECT_EQ(m_pSound->AppliedVolume(0), 1.0f);
    m_pSound->Sound_SetAudioVolumeMute(0);
    const uint64_t nUnit = FrameUnit();
    TickFrames(*m_pSession, 1);
    EXPECT_EQ(m_pSound->AppliedVolume(0), 0.0f);
    EXPECT_EQ(m_pSound->AppliedVolume(1), 1.0f);
    TickFrames(*m_pSession, 3);
    const CSides s = SidesOf(AudioAt(nUnit + 8));
    ASSERT_GT(s.nSamples, 0u);
    EXPECT_EQ(s.nZero01, s.nSamples);
    // Both sounds have the same length and start frame. As "minus" still sounds in this frame, the
    // silence on the first pair comes from the mute and not from the end of the sound.
    EXPECT_EQ(s.nMinus23, s.nSamples);
    Clock()->StepUnits(4);
}

TEST_F(SoundPlayer, APauseEndsEverySoundAndAPlayStartsItFromItsFirstFrame)
{
    Load(0, 1, "plus");
    Load(1, 2, "minus");
    m_pSound->Sound_AudioPlayFrameCount(0, 1, 0);
    m_pSound->Sound_AudioPlayFrameCount(1, 2, 0);
    for (uint32_t f = 0; f < 3; ++f) m_pSound->Step(f);
    ASSERT_EQ(m_pSound->Slot(0, 1).nPosition, 2u);
    m_pThread->Pause();
    // The pause itself sets both slots to 2, before another step. The tracks are checked for no
    // current sound after the next step.
    EXPECT_EQ(m_pSound->Sound_GetAudioPlayMode(0, 1), 2);
    EXPECT_EQ(m_pSound->Sound_GetAudioPlayMode(1, 2), 2);
    m_pSound->Step(3);
    EXPECT_EQ(m_pSound->CurrentSound(0), -1);
    EXPECT_EQ(m_pSound->CurrentSound(1), -1);
    // The sound was loaded without a delay, so a play from position 4 is due at frame 4, the very
    // next step.
    m_pThread->SetPosition(4);
    ASSERT_TRUE(m_pSound->Sound_AudioPlay(0, 1));
    m_pSound->Step(4);
    EXPECT_EQ(m_pSound->Sound_GetAudioPlayMode(0, 1), 1);
    // The sound had reached position 2 before the pause and does not resume there. Sound 2 on
    // track 1 was not played again and stays ended.
    EXPECT_EQ(m_pSound->Slot(0, 1).nPosition, 0u);
    EXPECT_EQ(m_pSound->Sound_GetAudioPlayMode(1, 2), 2);
}

TEST_F(SoundPlayer, LoadsAndNumbersThatFailLeaveTheSlotAsTheySay)
{
    MovieFiles& movies = MovieTestFiles();
    ASSERT_TRUE(movies.m_bOk);
    Load(0, 4, "plus");
    std::u16string strLong = m_files.Wide("minus");
    // Extra leading slashes do not change which file a path names, so this one would load if it
    // were short enough, and its length alone gets it refused. The plain path has to be shorter
    // than 260 units for the subtraction to work.
    strLong = std::u16string(260 - strLong.size(), u'/') + strLong;   // the same file, 260 units
    // The refusal by length comes first, while the sound loaded above is still there to be kept.
    // The sample rate failure then empties the slot. An hr of 0 means that any failure code will
    // do.
    const struct { const char* what; std::u16string strPath; HRESULT hr; bool bKept; } cases[] = {
        {"a path the caller's buffer cannot hold", strLong, MV_E_INVALID_PARAMETER, true},
        {"44.1 kHz", movies.Wide("s441.wav"), MV_E_INVALID_SAMPLE_RATE, false},
        {"no such file", m_files.Wide("none"), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HRESULT hr = m_pSound->Sound_AudioSet(0, 4, c.strPath.c_str(), 0, 0);
        if (c.hr) EXPECT_EQ(hr, c.hr);
        else EXPECT_TRUE(FAILED(hr));
        EXPECT_EQ(m_pSound->Sound_AudioGetEnable(0, 4), c.bKept);
        EXPECT_EQ(m_pSound->Sound_GetAudioDuration(0, 4), c.bKept ? kShortFrames : 0u);
        EXPECT_EQ(m_pSound->Slot(0, 4).m_pJReader != nullptr, c.bKept);
    }
    // Numbers outside the tracks and sounds do nothing.
    const std::u16string strPlus = m_files.Wide("plus");
    // Each pair has one number just out of range and the other valid: tracks run from 0 to 1 and
    // sounds from 0 to 9. The file itself is good, so the numbers alone cause the failures.
    for (const auto& [t, n] : {std::pair {2, 0}, {-1, 0}, {0, 10}, {1, -1}}) {
        SCOPED_TRACE(testing::Message() << t << "," << n);
        EXPECT_EQ(m_pSound->Sound_AudioSet(t, n, strPlus.c_str(), 0, 0), MV_E_FAIL);
        EXPECT_EQ(m_pSound->Sound_AudioClear(t, n), MV_E_FAIL);
        EXPECT_FALSE(m_pSound->Sound_AudioPlay(t, n));
        EXPECT_FALSE(m_pSound->Sound_AudioStop(t, n));
        EXPECT_EQ(m_pSound->Sound_GetAudioPlayMode(t, n), -1);
        EXPECT_EQ(m_pSound->Sound_GetAudioDuration(t, n), 0u);
    }
}

TEST_F(SoundPlayer, AFailedReadDropsTheSoundFromItsTrack)
{
    Load(0, 6, "plus");
    m_pSound->Sound_AudioPlayFrameCount(0, 6, 0);
    m_pSound->Step(0);
    ASSERT_EQ(m_pSound->CurrentSound(0), 6);
    // Cleared after the good step, so that the messages looked for below must come from the
    // failing read.
    m_debug.Clear();
    VbInjectFault("pool.get", 1, MV_E_FAIL);
    m_pSound->ReadAll(0, 0);
    // Lifted before the checks, so that neither they nor the teardown run into the fault.
    VbClearFaults();
    EXPECT_TRUE(m_debug.Has("Failed ReadAudioFields Ch:0 [MV_E_FAIL]"));
    EXPECT_TRUE(m_debug.Has("Read Error:[MV_E_FAIL]"));
    // The failed read drops the sound at once, with no further step needed. Track 1 was never
    // loaded, so OutputAudio has nothing to put out and returns false.
    EXPECT_EQ(m_pSound->CurrentSound(0), -1);
    EXPECT_EQ(m_pSound->Sound_GetAudioPlayMode(0, 6), 2);
    EXPECT_FALSE(m_pSound->OutputAudio(0, keMvPolarityFirstField));
}

// The caller's loads, starts and clears meet the copy thread's steps and
// reads only under the layer-preparation lock: a slot is never read while
// its reader or samples are let go.
TEST_F(SoundPlayer, CallersAndTheCopyThreadTakeTurnsOnASlot)
{
    Load(0, 2, "plus");
    Load(1, 2, "minus");
    // Holds both threads until each is ready, so the calls and the copy loop overlap from the
    // first round.
    std::latch start(2);
    std::atomic<bool> bDone {false};
    std::atomic<uint32_t> nPasses {0};
    std::thread copy([&] {
        start.arrive_and_wait();
        for (uint32_t f = 0; !bDone.load(); ++f) {
            m_pSound->Step(f);
            // The two times are those of the frame's two fields: frame 3 reads at field counts 6
            // and 7.
            m_pSound->ReadAll(FrameCountToTime(2 * uint64_t(f), m_pThread->GetResolution()),
                              FrameCountToTime(2 * uint64_t(f) + 1, m_pThread->GetResolution()));
            // Counted after the step and the read are both done, so a higher count stands for
            // finished passes.
            nPasses.fetch_add(1);
        }
    });
    start.arrive_and_wait();
    const std::u16string strPlus = m_files.Wide("plus");
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(m_pSound->Sound_AudioPlayFrameCount(0, 2, 0));
        ASSERT_TRUE(m_pSound->Sound_AudioPlay(1, 2));
        // Clear while the copy thread is reading the playing sounds.
        const uint32_t nFrom = nPasses.load();
        while (nPasses.load() < nFrom + 3) std::this_thread::yield();
        ASSERT_EQ(m_pSound->Sound_AudioClear(0, 2), MV_NOERROR);
        ASSERT_EQ(m_pSound->Sound_AudioSet(0, 2, strPlus.c_str(), 0, 0), MV_NOERROR);
    }
    // Set before the join, as the copy loop has no other way to end.
    bDone.store(true);
    copy.join();
    EXPECT_EQ(m_pSound->Sound_GetAudioDuration(0, 2), kShortFrames);
    // The last round loaded the slot again after clearing it, so it must be whole. The copy thread
    // has been joined, so nothing else touches the slot here.
    EXPECT_NE(m_pSound->Slot(0, 2).m_pJReader, nullptr);
}

// The family as the board object routes it.
class SoundExports : public CBoardSetupTest {};

// Here the first argument is the channel, ahead of track and sound. A bad channel fails in the
// return type of each call: E_FAIL for a load, E_FAIL widened with its sign to 64 bits for a
// duration, and 0.0 for a volume.
TEST_F(SoundExports, ChecksOfTheChannelAndSessionOnly)
{
    CSoundFiles files;
    ASSERT_TRUE(files.m_bOk);
    CMioBase& board = SetUpBoard();
    EXPECT_EQ(board.Sound_AudioSet(0, 0, 3, files.Wide("plus").c_str(), 10, 0), MV_NOERROR);
    EXPECT_TRUE(board.Sound_AudioPlay(0, 0, 3));
    // The load asked for a delay of 10 frames, so right after the play the sound is still waiting
    // in state 0.
    EXPECT_EQ(board.Sound_GetAudioPlayMode(0, 0, 3), 0);
    EXPECT_EQ(board.Sound_GetAudioDuration(0, 0, 3), kShortFrames);
    EXPECT_EQ(board.Sound_SetAudioVolume(0, 1, 0.25f), 0.25f);
    EXPECT_EQ(board.Sound_AudioClearAll(0), MV_NOERROR);
    EXPECT_EQ(board.Sound_GetAudioPlayMode(0, 0, 3), -1);
    bool bMute = false;
    EXPECT_TRUE(board.Sound_GetEmbeddedAudioOutputMute(0, &bMute));
    EXPECT_EQ(board.Sound_AudioSet(2, 0, 0, files.Wide("plus").c_str(), 0, 0), E_FAIL);
    // The text is compared letter for letter, so its spelling here has to match the board's
    // exactly.
    EXPECT_EQ(board.GetLastErrorText(), CString(u"Screen Channnel Error"));
    EXPECT_EQ(board.Sound_GetAudioDuration(-1, 0, 0), 0xFFFFFFFF80004005u);
    EXPECT_EQ(board.Sound_SetAudioVolumeMute(2, 0), 0.0f);
}

} // namespace
