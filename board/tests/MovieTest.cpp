// The movie player on a channel of the virtual board, over clips FFmpeg
// wrote: frames chosen by the step, shown by the frame state, the follow-on
// hand-over, loops and stops, the caller's still, the sound's set-up and
// the export family's checks.
#include "board/players/Movie.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/players/EfMovie.h"
#include "board/players/MovieAudio.h"
#include "board/tests/MovieClips.h"
#include "board/tests/MovieTestFiles.h"
#include "board/tests/SessionFixture.h"
#include "platform/CodePage.h"
#include "raster/KWFrameBuffer.h"
#include "outside/vboard/VbSurface.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VbFaults.h"
#include "outside/vboard/VbTopology.h"
#include "outside/vboard/VirtualClock.h"

namespace {

// Must equal kMovieTestFrames, the length MovieFiles writes into clip.mkv. That class reuses a
// clip already in its folder, so changing only the number there leaves an old 40-frame clip in use
// until the file goes or the folder's "v1" changes.
constexpr int kFrames = 40;

// The clips are made or found at the first call in the process; later calls return the same
// object.
MovieFiles& Files() { return MovieTestFiles(); }

// A movie layer's picture as one field list showed it: the layer code and
// the frame number on its line 0.
struct CShown {
    // 11 for movie 0 and 12 for movie 1, the codes under which the compose layer orders them.
    int32_t nCode;
    // DecodeLine's reading of the frame number, or -2 when the surface is not a CVbSurface and so
    // was not read.
    int64_t nFrame;
    bool operator==(const CShown&) const = default;
};

// Lets googletest print a failed comparison of m_shown as pairs such as {11,37} instead of raw
// bytes.
std::ostream& operator<<(std::ostream& os, const CShown& s)
{
    return os << "{" << s.nCode << "," << s.nFrame << "}";
}

// Drives movies in two ways: through Tick, where the channel steps the player and the hook records
// what the layers showed, or through Steps and direct Step calls, where the test names the
// position itself and no layer list is needed.
class MoviePlayer : public CSessionTest {
protected:
    void SetUp() override
    {
        CSessionTest::SetUp();
        ASSERT_TRUE(Files().m_bOk);
        m_pSession = Session(0);
        ASSERT_NE(m_pSession, nullptr);
        m_pMovie = m_pSession->WaitMovie();
        ASSERT_NE(m_pMovie, nullptr);
        ASSERT_TRUE(m_pMovie->IsReady());
        m_pThread = m_pSession->GetMioThread();
        m_pThread->SetLayerHookForTest([this](const CMioThread::CLayerList& list) {
            // A frame has a list for each of its two fields; taking the first field alone gives
            // one record per Tick, so m_shown can be compared with a frame sequence.
            if (list.nKind != keMvPolarityFirstField) return;
            for (int i = 0; i < list.nCount; ++i) {
                // A movie layer without a surface is left out, which is why a loaded but disabled
                // movie adds nothing to m_shown.
                if ((list.codes[i] != 11 && list.codes[i] != 12) || !list.surfaces[i]) continue;
                int64_t nFrame = -2;
                if (auto* p = dynamic_cast<CVbSurface*>(list.surfaces[i]))
                    nFrame = movietest::DecodeLine(reinterpret_cast<const uint32_t*>(p->View().pMemory));
                m_shown.push_back({list.codes[i], nFrame});
            }
        });
    }
    void TearDown() override
    {
        // The hook holds this fixture's address, so it is emptied before the base class takes the
        // session down.
        m_pThread->SetLayerHookForTest({});
        CSessionTest::TearDown();
    }
    // Puts one code in the first of the four layer entries and 0 in the rest; the follow-on test
    // later reads the same first entry back.
    void Order(int32_t nCode)
    {
        const int32_t codes[4] = {nCode, 0, 0, 0};
        m_pThread->GetComposeLayer().Set(codes);
    }
    // A playing channel at frame position f.
    void PlayAt(uint32_t f)
    {
        // The position goes in before state 2, so the first Tick steps frame f itself: after
        // PlayAt(200) the first Tick shows what belongs to 200.
        m_pThread->SetPosition(f);
        m_pThread->SetState(2);
    }
    // One frame of the channel: the step comes first, then the clock moves two units of 1001/60000
    // s, the length of an interlaced frame.
    void Tick()
    {
        m_pSession->CopyStep();
        Clock()->StepUnits(2);
    }
    // Steps the player directly at f0, f0 + 1 and so on, noting the frame chosen after each;
    // Steps(1998, 3) covers 1998, 1999 and 2000.
    std::vector<uint32_t> Steps(uint32_t f0, int n, int32_t nMovie = 0)
    {
        std::vector<uint32_t> frames;
        for (int i = 0; i < n; ++i) {
            m_pMovie->Step(f0 + uint32_t(i));
            frames.push_back(m_pMovie->MovieGetFrameTime(nMovie));
        }
        return frames;
    }

    // Looks for a part of a line, so text before or after strPart does not matter. Clear m_debug
    // first when an earlier line could match.
    bool HasLine(const std::string& strPart)
    {
        for (const auto& line : m_debug.Lines())
            if (line.find(strPart) != std::string::npos) return true;
        return false;
    }

    CMioSession* m_pSession = nullptr;
    CMovie* m_pMovie = nullptr;
    CMioThread* m_pThread = nullptr;
    // Grows over the whole test; clear it before a comparison that should begin at a certain tick.
    std::vector<CShown> m_shown;
};

// Half open, like the loop-out frame: Range(10, 15) is 10 to 14, and a range with a not below b is
// empty.
std::vector<uint32_t> Range(uint32_t a, uint32_t b)
{
    std::vector<uint32_t> v;
    for (uint32_t i = a; i < b; ++i) v.push_back(i);
    return v;
}


TEST_F(MoviePlayer, AMoviePlaysFromItsStartFrameAndHoldsItsLastFrame)
{
    Order(11);
    PlayAt(100);
    // The 3 is the movie's start delay in frames and the last 0 asks for no follow-on movie.
    ASSERT_TRUE(m_pMovie->MovieSet(0, Files().Wide("clip.mkv").c_str(), 3, 0));
    EXPECT_EQ(m_pMovie->MovieGetFrameCount(0), uint32_t(kFrames));
    EXPECT_EQ(m_pMovie->MovieGetStartFrameTime(0), 3u);
    // Loaded but disabled: the layer shows nothing.
    Tick();
    EXPECT_TRUE(m_shown.empty());
    ASSERT_TRUE(m_pMovie->MovieEnable(0, true));
    ASSERT_TRUE(m_pMovie->MovieNowPlay(0, 0));   // starts at 101 + 3
    // The Tick above used position 100, so the list begins at 101. Positions 101 to 103 wait, 104
    // to 143 show frames 0 to 39, and three more hold frame 39: 46 ticks in all.
    std::vector<CShown> want;
    for (uint32_t f = 101; f < 104; ++f) want.push_back({11, 0});   // waiting on frame 0
    for (int n = 0; n < kFrames; ++n) want.push_back({11, n});
    for (int n = 0; n < 3; ++n) want.push_back({11, kFrames - 1});   // the last frame held
    m_shown.clear();
    for (size_t i = 0; i < want.size(); ++i) Tick();
    EXPECT_EQ(m_shown, want);
    // Play mode 0 is not started, 1 is playing and 2 is ended or stopped. Reaching the end leaves
    // the movie enabled and its last frame on the layer.
    EXPECT_EQ(m_pMovie->MovieGetPlayMode(0), 2);
    EXPECT_EQ(m_pMovie->MovieGetFrameTime(0), uint32_t(kFrames - 1));
    Clock()->StepUnits(4);
}

TEST_F(MoviePlayer, FollowOnStartsTheOtherMovieTheFrameAfterTheLast)
{
    Order(11);
    PlayAt(200);
    // The last argument, 1, asks for the other movie to take over at the end; movie 1 gets 0 and
    // so hands over to nothing.
    ASSERT_TRUE(m_pMovie->MovieSet(0, Files().Wide("clip.mkv").c_str(), 0, 1));
    ASSERT_TRUE(m_pMovie->MovieSet(1, Files().Wide("clip.mkv").c_str(), 0, 0));
    EXPECT_EQ(m_pMovie->GetFollowFlag(), 1);
    ASSERT_TRUE(m_pMovie->MovieEnable(0, true));
    // A start position in the past begins in the middle of the clip. The start is 200 - 37 = 163,
    // so position 200 shows frame 37 and only three frames remain before the hand-over.
    ASSERT_TRUE(m_pMovie->MoviePlayFrameCount(0, 200 - (kFrames - 3)));
    for (int i = 0; i < 5; ++i) Tick();
    // Positions 200 to 204. Frame 39 falls on 202 and movie 1 shows its frame 0 on 203, with no
    // gap and no repeated frame between them.
    const std::vector<CShown> want = {
        {11, kFrames - 3}, {11, kFrames - 2}, {11, kFrames - 1}, {12, 0}, {12, 1}};
    EXPECT_EQ(m_shown, want);
    // The hand-over changes shared state as well as the picture: the layer entry ordered as 11 now
    // reads 12, the follow flag is used up, and movie 1 is enabled though the test never enabled
    // it.
    int32_t codes[4];
    m_pThread->GetComposeLayer().Get(codes);
    EXPECT_EQ(codes[0], 12);
    EXPECT_EQ(m_pMovie->GetFollowFlag(), 0);
    EXPECT_TRUE(m_pMovie->MovieGetEnable(1));
    EXPECT_EQ(m_pMovie->MovieGetPlayMode(0), 2);
    Clock()->StepUnits(4);
}

// Each row gives the frame expected at every step from the start position on. The loop-out frame
// is not part of a pass: with 10 and 15, frame 14 is followed by 10, or by 15 after the last pass.
TEST_F(MoviePlayer, LoopsAndStopsPickTheFramesOfEachStep)
{
    auto concat = [](std::initializer_list<std::vector<uint32_t>> parts) {
        std::vector<uint32_t> v;
        for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
        return v;
    };
    // Three steps beyond the end, to show that the last frame stays.
    const std::vector<uint32_t> held(3, kFrames - 1);
    // A loop count of 2 plays the section twice in all, not twice more; 0 repeats it until
    // MovieStop. The stop mode matters in the two endless rows, where the stop at index 22 falls
    // in the third pass, on what would be frame 12. Mode 0 goes on through 14 and then 15 to 39,
    // while mode 1 keeps frame 11 for the four steps left.
    const struct {
        const char* what;
        int32_t nLoopCount, nStopMode, nLoopIn, nLoopOut;
        int nStopAt;   // step index of MovieStop, -1 none
        std::vector<uint32_t> want;
    } cases[] = {
        {"two passes of 10-15", 2, 1, 10, 15, -1, concat({Range(0, 15), Range(10, 15), Range(15, kFrames), held})},
        {"loop-out 0 is the end", 1, 1, 5, 0, -1, concat({Range(0, kFrames), held})},
        {"endless, stop mode 0 finishes the pass and the tail", 0, 0, 10, 15, 22,
         concat({Range(0, 15), Range(10, 15), Range(10, 15), Range(15, kFrames), held})},
        {"endless, stop mode 1 ends at the next step", 0, 1, 10, 15, 22,
         concat({Range(0, 15), Range(10, 15), Range(10, 12), std::vector<uint32_t>(4, 11)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row loads over the ended movie of the row before without a clear, so a loop setting
        // or stop request that survived the load would show in the next row's frames.
        ASSERT_TRUE(m_pMovie->MovieSetLoop(0, Files().Wide("clip.mkv").c_str(), 0, 0, c.nLoopCount, c.nStopMode,
                                           c.nLoopIn, c.nLoopOut));
        m_pMovie->MovieEnable(0, true);
        m_pMovie->MoviePlayFrameCount(0, 1000);
        std::vector<uint32_t> got;
        for (size_t i = 0; i < c.want.size(); ++i) {
            // The stop is requested before the step of the same index, so step 22 is the first
            // that can act on it.
            if (int(i) == c.nStopAt) m_pMovie->MovieStop(0);
            m_pMovie->Step(1000 + uint32_t(i));
            got.push_back(m_pMovie->MovieGetFrameTime(0));
        }
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(m_pMovie->MovieGetPlayMode(0), 2);
    }
    // Played again, it keeps its frame until the start frame; disabled it
    // is not started.
    m_pMovie->MoviePlayFrameCount(0, 2000);
    // The last row left frame 11 on show. Setting a new start keeps it at 1998 and 1999, and frame
    // 0 replaces it at 2000.
    EXPECT_EQ(Steps(1998, 3), (std::vector<uint32_t> {11, 11, 0}));
    // The movie had started at 2000; the next step finds it disabled and the mode is back at 0,
    // not at 2 as after an end.
    m_pMovie->MovieEnable(0, false);
    m_pMovie->Step(2001);
    EXPECT_EQ(m_pMovie->MovieGetPlayMode(0), 0);
}

// The caller's buffer shows whether a call did anything: it stays 16 by 16 when the movie is
// refused and takes the clip's 1920 by 1080 when a frame is delivered.
TEST_F(MoviePlayer, GetImageNeedsAnEnabledMovieAndRecreatesTheBuffer)
{
    ASSERT_TRUE(m_pMovie->MovieSet(1, Files().Wide("clip.mkv").c_str(), 0, 0));
    CKWFrameBuffer frame(16, 16, 1);
    m_debug.Clear();
    EXPECT_FALSE(m_pMovie->MovieGetImage(1, &frame, 5));
    EXPECT_TRUE(HasLine("[0:0]GetMovieImage:Movie m_bEnable=false Error"));
    EXPECT_EQ(frame.GetWidth(), 16u);
    m_pMovie->MovieEnable(1, true);
    ASSERT_TRUE(m_pMovie->MovieGetImage(1, &frame, 5));
    ASSERT_EQ(frame.GetWidth(), 1920u);
    ASSERT_EQ(frame.GetHeight(), 1080u);
    // Line 0 carries the frame's number, line 1 too (the second field).
    const auto* pRow = reinterpret_cast<const uint32_t*>(frame.GetBufferByte());
    // pRow counts pixels, not bytes, so adding 1920 moves exactly one line down.
    EXPECT_EQ(VbDecodeUnitIndex(pRow, 1920), 5);
    EXPECT_EQ(VbDecodeUnitIndex(pRow + 1920, 1920), 5);
    // The step's position is untouched.
    EXPECT_EQ(m_pMovie->MovieGetFrameTime(1), 0u);
    EXPECT_EQ(m_pMovie->MovieGetPlayMode(1), 0);
}

TEST_F(MoviePlayer, SoundsLoadAtFortyEightKilohertzOnly)
{
    // The 2 after the sound's path is the sound's own delay, counted in frames of the movie.
    ASSERT_TRUE(m_pMovie->MovieSet_Audio(0, Files().Wide("clip.mkv").c_str(), 0, 0, Files().Wide("s48.wav").c_str(),
                                         2, 0));
    EXPECT_TRUE(m_pMovie->GetAudio()->HasReader(0));
    // Two seconds at 29.97: 59 frames.
    EXPECT_EQ(m_pMovie->GetAudio()->Slot(0).nLength, 59u);
    // A loaded sound starts disabled; enabling the movie enables its sound too, with no audio call
    // of its own.
    EXPECT_FALSE(m_pMovie->AudioGetEnable(0));
    m_pMovie->MovieEnable(0, true);
    EXPECT_TRUE(m_pMovie->AudioGetEnable(0));
    // The sound follows the movie's frame from its delay on.
    m_pMovie->MoviePlayFrameCount(0, 10);
    // Position 11 is movie frame 1, still before the sound's delay of 2, so the sound has not
    // started.
    m_pMovie->Step(11);
    EXPECT_EQ(m_pMovie->GetAudio()->Slot(0).nState, 0);
    // Position 15 is movie frame 5, so the sound stands at 5 - 2 = 3. Steps 12 to 14 were left
    // out, which shows that the position comes from the movie's frame and not from a count of
    // steps.
    m_pMovie->Step(15);
    EXPECT_EQ(m_pMovie->GetAudio()->Slot(0).nState, 1);
    EXPECT_EQ(m_pMovie->GetAudio()->Slot(0).nPosition, 3u);

    // 44.1 kHz: false, though the movie itself loaded.
    EXPECT_FALSE(m_pMovie->MovieSet_Audio(1, Files().Wide("clip.mkv").c_str(), 0, 0,
                                          Files().Wide("s441.wav").c_str(), 0, 0));
    // A false answer from MovieSet_Audio does not mean that nothing was loaded: the movie part
    // stays and can be played without sound.
    EXPECT_EQ(m_pMovie->MovieGetFrameCount(1), uint32_t(kFrames));
    EXPECT_FALSE(m_pMovie->GetAudio()->HasReader(1));
}

TEST_F(MoviePlayer, TheSoundGoesOutOnTheFirstPairWithSilenceBeside)
{
    ASSERT_TRUE(m_pMovie->MovieSet_Audio(0, Files().Wide("clip.mkv").c_str(), 0, 0, Files().Wide("s48.wav").c_str(),
                                         0, 0));
    m_pMovie->MovieEnable(0, true);
    Order(11);
    PlayAt(0);
    m_pMovie->MoviePlayFrameCount(0, 0);
    for (int n = 0; n < 12; ++n) Tick();
    IMvSdiVideoOutputConnector* pFill = nullptr;
    ASSERT_EQ(m_pSession->m_pInputOutput->GetSdiOutputConnectorByBit(m_pSession->m_nFillOutput, &pFill), MV_NOERROR);
    int nFrames = 0;
    // Even units, the starts of three frames well inside the 24 units that the twelve ticks
    // covered.
    for (uint64_t nUnit : {12u, 14u, 16u}) {
        CVbOutputFrame frame;
        ASSERT_EQ(VbGetOutputFrame(pFill, CVirtualClock::UnitStart(nUnit, 60000, 1001), &frame, 5000), MV_NOERROR);
        // A frame without sound is passed over here, but the count of 3 after the loop still makes
        // it a failure.
        if (!frame.pAudio || frame.pAudio->empty()) continue;
        ++nFrames;
        const std::vector<int32_t>& a = *frame.pAudio;
        // The samples are interleaved in groups of four channels: left, right and a second pair.
        ASSERT_EQ(a.size() % 4, 0u);
        // The wave file makes the channels easy to tell apart: left runs from 1000 to 1499 and
        // right from -1000 to -1499. Neither touches 0, so one silent or swapped sample lowers a
        // count, and whatever is not 0 in the second pair raises nOther.
        size_t nLeft = 0, nRight = 0, nOther = 0;
        for (size_t i = 0; i < a.size(); i += 4) {
            nLeft += a[i] > 0;
            nRight += a[i + 1] < 0;
            nOther += a[i + 2] != 0 || a[i + 3] != 0;
        }
        EXPECT_EQ(nLeft, a.size() / 4);
        EXPECT_EQ(nRight, a.size() / 4);
        EXPECT_EQ(nOther, 0u);
    }
    EXPECT_EQ(nFrames, 3);
    Clock()->StepUnits(4);
}

TEST_F(MoviePlayer, PathsLongerThanTheCallersBufferFailWhole)
{
    std::u16string strLong = Files().Wide("clip.mkv");
    // Repeated slashes at the front still lead to the same file, so only the length can make the
    // load fail. The clip's own path must stay under 270 units, as the subtraction is unsigned.
    const std::u16string strPad(270 - strLong.size(), u'/');
    strLong = strPad + strLong;   // the same file, 270 units
    ASSERT_EQ(strLong.size(), 270u);
    EXPECT_FALSE(m_pMovie->MovieSet(0, strLong.c_str(), 0, 0));
    // Nothing was loaded, not even under a shortened path.
    EXPECT_EQ(m_pMovie->MovieGetFrameCount(0), 0u);
    // Here the movie's path is good and only the sound's is too long; the call still answers
    // false.
    EXPECT_FALSE(m_pMovie->MovieSet_Audio(0, Files().Wide("clip.mkv").c_str(), 0, 0, strLong.c_str(), 0, 0));
}

TEST_F(MoviePlayer, AClearWithoutAFrameStepGivesUpAfterASecond)
{
    ASSERT_TRUE(m_pMovie->MovieSet(0, Files().Wide("clip.mkv").c_str(), 0, 0));
    m_pMovie->MovieEnable(0, true);
    m_pMovie->MoviePlayFrameCount(0, 0);
    // A direct step puts the movie in play, so MovieClear has something on the air to wait for.
    m_pMovie->Step(5);
    ASSERT_EQ(m_pMovie->MovieGetPlayMode(0), 1);
    // The channel counts as playing, but no Tick follows, so the frame step that MovieClear waits
    // for does not come.
    PlayAt(6);
    m_clock.m_sleeps.clear();
    m_debug.Clear();
    EXPECT_TRUE(m_pMovie->MovieClear(0));
    // 100 waits of 10 ms make up the second. Sleeps noted before the call were cleared above, so
    // the list holds this wait alone.
    EXPECT_EQ(m_clock.m_sleeps, std::vector<DWORD>(100, 10));
    // Giving up still resets the movie, and the call still answers true; this log line is what
    // tells it from a clear that a frame step completed.
    EXPECT_TRUE(HasLine("[0:0]MovieClear:no frame step in 1 s; movie 0 reset"));
    EXPECT_EQ(m_pMovie->MovieGetFrameCount(0), 0u);
    EXPECT_EQ(m_pMovie->MovieGetPlayMode(0), 0);
    // Takes the channel out of the playing state set by PlayAt before the fixture is torn down.
    m_pThread->SetState(1);
}

// A player whose reader could not be made answers every operation with
// its fail value.
class MovieConstruction : public CSessionTest {};

TEST_F(MovieConstruction, APlayerWithoutReadersFailsEveryOperation)
{
    ASSERT_TRUE(Files().m_bOk);
    // Each fault point is paired with the exact log line a player writes when its construction
    // fails there.
    const struct { const char* pszPoint; const char* pszLine; } cases[] = {
        {"engine.reader", "CreateFlexReader error"},
        {"reader.pipeline", "SetPipelineSize error"},
    };
    // Players are built with their session, so each case opens a fresh channel instead of meeting
    // the failed players of the case before.
    int32_t nChannel = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszPoint);
        // One failure for each of the channel's two movie players, whose
        // creator threads run side by side.
        VbInjectFault(c.pszPoint, 2, MV_E_FAIL);
        CMioSession* p = Session(nChannel++);
        ASSERT_NE(p, nullptr);
        // The wait calls still return an object after a failed construction; IsReady is what tells
        // a usable player. Waiting for both also means that both have met their fault before the
        // faults are cleared below.
        CMovie* pMovie = p->WaitMovie();
        CEfMovie* pEfMovie = p->WaitEfMovie();
        ASSERT_TRUE(pMovie && pEfMovie);
        EXPECT_FALSE(pMovie->IsReady());
        EXPECT_FALSE(pEfMovie->IsReady());
        int nLines = 0;
        // Whole lines are compared, so the count is one line from each of the two players.
        for (const auto& line : m_debug.Lines()) nLines += line == c.pszLine;
        EXPECT_EQ(nLines, 2);
        EXPECT_FALSE(pMovie->MovieSet(0, Files().Wide("clip.mkv").c_str(), 0, 0));
        EXPECT_FALSE(pMovie->MovieClear(0));
        EXPECT_FALSE(pMovie->MovieEnable(0, true));
        EXPECT_EQ(pMovie->MovieGetFrameCount(0), 0u);
        EXPECT_EQ(pMovie->SetAudioVolume(1.0f), 0.0f);
        // Step is the one call in this list that answers true without a reader.
        EXPECT_TRUE(pMovie->Step(0));
        EXPECT_FALSE(pEfMovie->EfMovieSet(0, Files().Wide("clip.mkv").c_str(), 0, 0, 1, 0));
        EXPECT_FALSE(pEfMovie->EfMovieEffectSet(1, 6, 0, 10, 0, 0, 0));
        EXPECT_EQ(pEfMovie->EfMovieGetFrameCount(0), 0u);
        EXPECT_FALSE(pEfMovie->ReadFrame(0));
        // Faults and log lines would carry over into the next case and spoil its count of two.
        VbClearFaults();
        m_debug.Clear();
    }
}

// The export family as the board object routes it.
class MovieExports : public CBoardSetupTest {};

TEST_F(MovieExports, MovieNumbersVolumeAndReadiness)
{
    ASSERT_TRUE(Files().m_bOk);
    CMioBase& board = SetUpBoard();
    const std::u16string strClip = Files().Wide("clip.mkv");
    // Code 2 is not a movie layer's code, so the board refuses it and leaves the reason in its
    // last error text.
    EXPECT_FALSE(board.MovieSet(0, 2, strClip.c_str(), 0, 0));
    EXPECT_EQ(board.GetLastErrorText(), CString(u"Plane No. Error"));
    ASSERT_TRUE(board.MovieSet(0, 11, strClip.c_str(), 0, 0));
    // The board takes the layer code 11 when loading but the movie number 1 afterwards; a number
    // with no movie, such as 10, gives 0 frames.
    EXPECT_EQ(board.MovieGetFrameCount(0, 1), uint32_t(kFrames));
    EXPECT_EQ(board.MovieGetFrameCount(0, 10), 0u);

    // The rows depend on their order, as the volume persists: both refused values answer with the
    // 2.5 set in the first row. The accepted range runs from 0 to 8.0, and channel 2 answers 0.
    const struct { const char* what; float (*fn)(CMioBase&); float want; } cases[] = {
        {"set 2.5", [](CMioBase& b) { return b.SetAudioVolume(0, 2.5f); }, 2.5f},
        {"9.0 is refused", [](CMioBase& b) { return b.SetAudioVolume(0, 9.0f); }, 2.5f},
        {"below 0 is refused", [](CMioBase& b) { return b.SetAudioVolume(0, -0.5f); }, 2.5f},
        {"get", [](CMioBase& b) { return b.GetAudioVolume(0); }, 2.5f},
        {"mute", [](CMioBase& b) { return b.SetAudioVolumeMute(0); }, 0.0f},
        {"default", [](CMioBase& b) { return b.SetAudioVolumeDefault(0); }, 1.0f},
        {"8.0 is the top", [](CMioBase& b) { return b.SetAudioVolume(0, 8.0f); }, 8.0f},
        {"channel 2", [](CMioBase& b) { return b.SetAudioVolume(2, 1.0f); }, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.fn(board), c.want);
    }
    EXPECT_TRUE(board.MovieClear(0, 1));
    EXPECT_EQ(board.MovieGetFrameCount(0, 1), 0u);
}

} // namespace
