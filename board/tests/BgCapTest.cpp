#include "board/players/BgCap.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "board/core/FrameTiming.h"
#include "board/core/MioSession.h"
#include "board/core/MioTpInputOutput.h"
#include "board/tests/SessionFixture.h"
#include "outside/vboard/VbTopology.h"
#include "outside/vboard/VirtualClock.h"

namespace {

// The unit index that line 0 of input 0's bars codes.
int64_t UnitOf(const uint8_t* pFrame, uint32_t nWidth = 1280)
{
    return pFrame ? VbDecodeUnitIndex(reinterpret_cast<const uint32_t*>(pFrame), nWidth) : -1;
}

} // namespace

// Board 0 set up at 720p with background capture on; its capture threads
// do not run, the test captures each frame itself.
class BgCap : public CBoardSetupTest {
protected:
    void TearDown() override
    {
        // The captures' own writes complete when the clock reaches them.
        Clock()->StepUnits(40);
        CBoardSetupTest::TearDown();
    }
    CMioBase& SetUpCapture(int32_t nMode = 0)
    {
        CMioBase& board = Board(Resolution720p());
        board.BgCap_SetBgCap(true);
        board.BgCap_SetInputVideoMode(nMode);
        SetUpBoard(false, 3);
        EXPECT_NE(board.m_pBgCap, nullptr);
        return board;
    }
    // Captures n frames of input 0, each slot's unit index recorded.
    void Capture(int n, int32_t nInput = 0)
    {
        CBgCap& cap = *m_pBoard->m_pBgCap;
        for (int i = 0; i < n; ++i) {
            cap.CaptureOne(nInput);
            Clock()->StepUnits(1);
        }
    }
    std::vector<int64_t> Reads(int n)
    {
        std::vector<int64_t> units;
        for (int i = 0; i < n; ++i) units.push_back(UnitOf(m_pBoard->BgCap_GetBuffer(0)));
        return units;
    }
};

TEST_F(BgCap, SettingsBeforeAndAfterSetUp)
{
    CMioBase& board = Board(Resolution720p());
    EXPECT_EQ(board.BgCap_SetBufferMax(1), 2);
    EXPECT_EQ(board.BgCap_GetBufferMax(), 2);
    EXPECT_EQ(board.BgCap_SetInputVideoMode(5), 1);
    EXPECT_EQ(board.BgCap_GetInputVideoMode(), 1);
    EXPECT_EQ(board.BgCap_GetDelay(0), -1);
    EXPECT_EQ(board.BgCap_CaptureStart(0), -1);
    EXPECT_EQ(board.BgCap_GetBuffer(0), nullptr);
    board.BgCap_SetBufferMax(10);
    SetUpCapture(0);
    const struct { const char* what; int32_t (*fn)(CMioBase&); int32_t result; } cases[] = {
        {"ring size fixed", [](CMioBase& b) { return b.BgCap_SetBufferMax(4); }, -1},
        {"mode fixed", [](CMioBase& b) { return b.BgCap_SetInputVideoMode(0); }, -1},
        {"ring size", [](CMioBase& b) { return b.BgCap_GetBufferMax(); }, 10},
        {"delay N - 2", [](CMioBase& b) { return b.BgCap_SetDelay(0, 8); }, 8},
        {"delay above N - 2", [](CMioBase& b) { return b.BgCap_SetDelay(0, 9); }, -1},
        {"input 2", [](CMioBase& b) { return b.BgCap_SetDelay(2, 1); }, -1},
        {"delay kept", [](CMioBase& b) { return b.BgCap_GetDelay(0); }, 8},
        {"start", [](CMioBase& b) { return b.BgCap_CaptureStart(1); }, 1},
        {"stop", [](CMioBase& b) { return b.BgCap_CaptureStop(1); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.fn(board), c.result);
    }
    // Mode 0 splits the keyed capture into two fill-only inputs.
    EXPECT_EQ(board.m_pBgCap->GetInputCount(), 2);
    EXPECT_FALSE(board.m_pBgCap->IsThreadRunning(0));
}

TEST_F(BgCap, TheFirstReadIsTheDelayBehindTheNewestThenHoldsUntilTheDelayBuildsUp)
{
    CMioBase& board = SetUpCapture();
    ASSERT_EQ(board.BgCap_CaptureStart(0), 1);
    // One unit a capture: slot 4, the newest, holds unit A + 2.
    Capture(5);
    board.BgCap_SetDelay(0, 2);
    const auto t0 = std::chrono::steady_clock::now();
    const std::vector<int64_t> first = Reads(2);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(25));
    const int64_t a = first[0];
    ASSERT_GT(a, 0);
    // Two behind the newest, again while the delay builds up, then on.
    EXPECT_EQ(first[1], a);
    Capture(1);
    EXPECT_EQ(Reads(4), (std::vector<int64_t>{a, a + 1, a + 2, a + 3}));
}

TEST_F(BgCap, AfterStopTheRemainingFramesThenTheLastOneAgain)
{
    CMioBase& board = SetUpCapture();
    board.BgCap_CaptureStart(0);
    board.BgCap_SetDelay(0, 3);
    Capture(5);
    board.BgCap_CaptureStop(0);
    const std::vector<int64_t> units = Reads(5);
    // Slots 1, 2 and 3 of the five (slot 4 the newest), then slot 3 again.
    EXPECT_LT(units[0], units[1]);
    EXPECT_LT(units[1], units[2]);
    EXPECT_EQ(units[3], units[2]);
    EXPECT_EQ(units[4], units[2]);
}

TEST_F(BgCap, AReaderWaitingForAFrameEndsWhenCaptureStopsOrTheObjectGoes)
{
    CMioBase& board = SetUpCapture();
    board.BgCap_CaptureStart(0);
    board.BgCap_SetDelay(0, 0);
    Capture(1);
    ASSERT_NE(board.BgCap_GetBuffer(0), nullptr);
    // The next slot is never written.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(1);
    std::thread reader([&] { p = board.BgCap_GetBuffer(0); });
    board.BgCap_CaptureStop(0);
    reader.join();
    EXPECT_EQ(p, nullptr);

    board.BgCap_CaptureStart(0);
    ASSERT_NE(board.BgCap_GetBuffer(0), nullptr);
    p = reinterpret_cast<const uint8_t*>(1);
    std::thread reader2([&] { p = board.BgCap_GetBuffer(0); });
    board.m_pBgCap->EndWaitsForTest();
    reader2.join();
    EXPECT_EQ(p, nullptr);
}

TEST_F(BgCap, ModeOneHasOneKeyedInput)
{
    CMioBase& board = SetUpCapture(1);
    EXPECT_EQ(board.m_pBgCap->GetInputCount(), 1);
    EXPECT_EQ(board.BgCap_GetBuffer(1), nullptr);
    Capture(1);
    const uint8_t* p = board.BgCap_GetBuffer(0);
    ASSERT_NE(p, nullptr);
    // The keyed input carries input 1's black as its key.
    EXPECT_EQ(p[4 * (1280 * 360 + 640) + 3], 0);
}

TEST_F(BgCap, WithoutACaptureOnChannelZeroBackgroundCaptureIsDisabled)
{
    UseMachineFile("[Card0]\nSdiInputs=0\n");
    CMioBase& board = Board(Resolution720p());
    board.BgCap_SetBgCap(true);
    SetUpBoard(false, 3);
    EXPECT_EQ(board.m_pBgCap, nullptr);
    EXPECT_FALSE(board.m_bBgCapEnable);
    EXPECT_TRUE(m_debug.Has("ERROR CBgCap::Initial No Input Channel"));
}

TEST_F(BgCap, CaptureClockRisesWithTheFieldParity)
{
    CMioBase& board = SetUpCapture();
    CBgCap& cap = *board.m_pBgCap;
    const SMvResolutionInfo r = Resolution720p();
    // Input 0, as a field pair is taken: each field of its parity, the
    // index strictly rising.
    uint64_t nUnit = 0;
    for (const int32_t nKind : {1, 2, 1, 2, 1, 2}) {
        SCOPED_TRACE(nKind);
        const uint64_t u = TimeToFrameCount(cap.GetCaptureClock(0, nKind), r);
        EXPECT_EQ(u & 1, nKind == 2 ? 1u : 0u);
        EXPECT_GT(u, nUnit);
        nUnit = u;
    }
    uint64_t nLast = 0;
    for (int i = 0; i < 4; ++i) {
        const uint64_t t = cap.GetCaptureClock(1, 4);
        EXPECT_GT(t, nLast);
        nLast = t;
    }
    // A clock a little back gives the last time again.
    Clock()->StepUnits(10);
    const uint64_t t = cap.GetCaptureClock(1, 4);
    uint64_t nNow = 0;
    Clock()->GetTime(&nNow);
    Clock()->SetTime(nNow - 1000);
    EXPECT_EQ(cap.GetCaptureClock(1, 4), t);
    Clock()->SetTime(nNow);
}

// The capture threads run: each captures by itself, and the destructor
// ends and joins them while they wait for frames. Capturing is on when
// Initial returns, before either thread need have run, so that a thread
// that runs late cannot undo an end the destructor asked for.
TEST_F(BgCap, CaptureThreadsRunAndAreJoined)
{
    CMioSession* s = Session(0, Resolution720p());
    ASSERT_NE(s, nullptr);
    auto pCap = std::make_unique<CBgCap>();
    pCap->SetBufferMax(4);
    ASSERT_EQ(pCap->Initial(s, true), MV_NOERROR);
    EXPECT_NE(pCap->GetCaptureState(0), 0);
    EXPECT_NE(pCap->GetCaptureState(1), 0);
    ASSERT_TRUE(pCap->IsThreadRunning(0));
    ASSERT_TRUE(pCap->IsThreadRunning(1));
    pCap->SetDelay(0, 0);
    // The thread runs ahead of the clock as far as the capture pool lets
    // it, then at the clock's pace: the clock runs in real time.
    Clock()->StartRealTime();
    int64_t nLast = -1;
    int nNew = 0;
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (nNew < 3 && std::chrono::steady_clock::now() < tEnd) {
        const int64_t n = UnitOf(pCap->GetBuffer(0));
        if (n > nLast) {
            ++nNew;
            nLast = n;
        }
    }
    EXPECT_GE(nNew, 3);
    const auto t0 = std::chrono::steady_clock::now();
    pCap.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
    Clock()->Stop();
}
