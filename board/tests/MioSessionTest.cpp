/*
 * Checks how a channel's session turns board settings into connector wiring, how its set-up can
 * fail and how it is torn down. Apart from the first test, which calls _SetBoardInfo directly, the
 * tests prepare the board, let Session() build the channel, then read the wiring back from the
 * session's input/output object. The fixture's helpers translate connector pointers into bit
 * numbers, so expectations are plain lists of bits. Board fields and port lists must be written
 * before Session(), because set-up chooses the connectors from them.
 */
#include "board/core/MioSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/core/MioTpCapture.h"
#include "board/core/MioTpCompositor.h"
#include "board/tests/SessionFixture.h"
#include "outside/vboard/VbFaults.h"

namespace {

// The 4K pair defaults to 0, so an entry for lower resolutions needs only its fill and key bits; a
// key of 0 stands for fill only.
OUTPUT_PORT_ST Outputs(bool bPrimary, int32_t nFill, int32_t nKey, int32_t nUhdFill = 0, int32_t nUhdKey = 0)
{
    OUTPUT_PORT_ST rec;
    rec.primary = bPrimary;
    rec.fill = nFill;
    rec.key = nKey;
    rec.uhdFill = nUhdFill;
    rec.uhdKey = nUhdKey;
    return rec;
}

} // namespace

class MioSession : public CSessionTest {
protected:
    // Dereferences without a check, so the session must have completed its set-up.
    CMioTpInputOutput& Io(CMioSession* p) { return *p->m_pInputOutput; }
    IMvSdiVideoOutputConnector* Output(CMioSession* p, uint32_t nBit)
    {
        // The lookup's result code is dropped; the null start value is what tells a caller that
        // nothing was found.
        IMvSdiVideoOutputConnector* pOut = nullptr;
        Io(p).GetSdiOutputConnectorByBit(nBit, &pOut);
        return pOut;
    }
    IMvSdiVideoInputConnector* Input(CMioSession* p, uint32_t nBit)
    {
        IMvSdiVideoInputConnector* pIn = nullptr;
        Io(p).GetSdiInputConnectorByBit(nBit, &pIn);
        return pIn;
    }
    // The output bits 1 to 8 the channel's compositor drives.
    std::vector<uint32_t> OutputsUsed(CMioSession* p)
    {
        std::vector<uint32_t> bits;
        CMioTpCompositor* pCompositor = Io(p).GetCompositor(p->m_nCompositorIndex);
        // Doubling from 1 to 512 tries ten outputs in ascending order, so expected lists must be
        // ascending too. Without a compositor the list is empty.
        for (uint32_t nBit = 1; pCompositor && nBit <= 512; nBit <<= 1)
            if (pCompositor->UsesConnector(Output(p, nBit))) bits.push_back(nBit);
        return bits;
    }
    // Capture i's connectors as input bits (0: none) and its format.
    std::vector<uint32_t> CaptureOf(CMioSession* p, int32_t i)
    {
        CMioTpCapture* pCapture = Io(p).GetCapture(i);
        if (!pCapture) return {};
        IMvSdiVideoInputConnector* pFill = nullptr;
        IMvSdiVideoInputConnector* pKey = nullptr;
        pCapture->GetConnectors(&pFill, &pKey);
        // Identifies a connector by comparing pointers with inputs 1, 2, 4 and 8; null or no match
        // gives 0.
        const auto bit = [&](IMvSdiVideoInputConnector* pIn) -> uint32_t {
            for (uint32_t nBit = 1; pIn && nBit <= 8; nBit <<= 1)
                if (Input(p, nBit) == pIn) return nBit;
            return 0;
        };
        // {1, 2, 6} reads as fill on input 1, key on input 2, surface format 6. A capture that
        // exists without connectors still gives three values, unlike the empty list of a missing
        // capture.
        return {bit(pFill), bit(pKey), pCapture->GetSurfaceFormat()};
    }
};

TEST_F(MioSession, BoardInfoTakesOutputBitsOneTwoFourEightOnly)
{
    CMioBase& board = Board();
    board.m_nInitMode = 3;
    // 3 combines two bits, 0 has none and 16 lies past the last accepted bit; a refusal leaves
    // status -1 and fill 0.
    const struct { int32_t nType; bool bResult; int32_t nStatus; uint32_t nFill; } cases[] = {
        {1, true, 0, 1}, {8, true, 0, 8}, {3, false, -1, 0}, {0, false, -1, 0}, {16, false, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nType);
        // A new session per case keeps values of an accepted type from showing up in a refused
        // one.
        CMioSession s;
        EXPECT_EQ(s._SetBoardInfo(&board, c.nType, Resolution720p()), c.bResult);
        EXPECT_EQ(s.m_nSetupStatus, c.nStatus);
        EXPECT_EQ(s.m_nFillOutput, c.nFill);
        if (c.bResult) {
            EXPECT_EQ(s.m_nInitMode, 3);
            EXPECT_EQ(s.m_nScanClass, 2);
            EXPECT_EQ(s.m_nSizeClass, 2u);
            EXPECT_EQ(s.m_nBitDepth, 8u);
        }
    }
    CMioSession s;
    EXPECT_FALSE(s._SetBoardInfo(nullptr, 1, Resolution720p()));
    // A default-constructed board is refused just like a null one.
    CMioBase empty;
    EXPECT_FALSE(s._SetBoardInfo(&empty, 1, Resolution720p()));
}

TEST_F(MioSession, ConnectorsWithoutLists)
{
    const char* const kNoInputs = "[Machine]\nCardCount=1\n[Card0]\nSdiInputs=0\nSdiOutputs=8\n";
    const struct {
        const char* what; const char* machine; int32_t nMode; int32_t nChannel;
        std::vector<uint32_t> outputs; uint32_t nKey; std::vector<uint32_t> capture0;
    } cases[] = {
        {"mode 0, OA: out A keyed on C, inputs 1 and 2 fill and key", nullptr, 0, 0, {1, 4}, 4, {1, 2, 6}},
        {"mode 0, NEXT: out B keyed on D, no capture", nullptr, 0, 1, {2, 8}, 8, {}},
        {"mode 1, NEXT: fill only on B", nullptr, 1, 1, {2}, 8, {}},
        {"mode 1, OA without inputs: fill on A and D", kNoInputs, 1, 0, {1, 4, 8}, 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.machine) UseMachineFile(c.machine);
        Board().m_nInitMode = c.nMode;
        CMioSession* p = Session(c.nChannel);
        ASSERT_NE(p, nullptr);
        // The key output is expected even where it is not driven: channel 1 in mode 1 reports 8
        // while its compositor uses only output 2.
        EXPECT_EQ(p->m_nKeyOutput, c.nKey);
        EXPECT_EQ(OutputsUsed(p), c.outputs);
        EXPECT_EQ(CaptureOf(p, 0), c.capture0);
        EXPECT_EQ(Io(p).GetCaptureCount(), c.capture0.empty() ? 0 : 1);
        EXPECT_EQ(TopologyNames(), std::vector<std::string>{c.nChannel == 0 ? "Topology00" : "Topology01"});
        // One fixture serves the whole loop, so it is rebuilt by hand per case. Sessions go first,
        // while their board still exists, and the last SetUp() leaves something for the
        // framework's own TearDown().
        m_sessions.clear();
        TearDown();
        SetUp();
    }
}

TEST_F(MioSession, ConnectorListsChooseByResolutionAndKeyMarks)
{
    const struct {
        const char* what; SMvResolutionInfo r; std::vector<INPUT_PORT_ST> inputs;
        std::vector<uint32_t> outputs; std::vector<uint32_t> capture0, capture1; std::string topology;
    } cases[] = {
        {"one input marked key: one capture of both", Resolution1080i(),
         {{1, false, false, false}, {2, false, false, true}}, {1, 4}, {1, 2, 6}, {}, "Topology00"},
        {"both marked key: two fill-only captures", Resolution1080i(),
         {{1, false, false, true}, {2, false, false, true}}, {1, 4}, {1, 0, 5}, {2, 0, 5}, "Topology00"},
        {"a further pair without a key drives a fill only", Resolution1080i(),
         {{1, false, false, false}}, {1, 4, 16}, {1, 0, 5}, {}, "Topology00"},
        {"4K takes the 4K entries", Resolution2160p(),
         {{1, false, false, false}, {2, true, false, false}}, {2, 8}, {2, 0, 5}, {}, "TopologyU00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMioBase& board = Board(c.r);
        board.m_bPortLists = 1;
        board.m_inputPorts = c.inputs;
        // The first entry gives {1, 4} at 1080i and {2, 8} at 2160p. Output 32 belongs to the
        // non-primary entry and must not appear for channel 0.
        board.m_outputPorts = {Outputs(true, 1, 4, 2, 8), Outputs(false, 32, 0)};
        // The extra pair is tied to the expected count: a new case listing three outputs gets it
        // as well.
        if (c.outputs.size() == 3) board.m_outputPorts[0].more = {{16, 0}};
        CMioSession* p = Session(0, c.r);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(OutputsUsed(p), c.outputs);
        EXPECT_EQ(CaptureOf(p, 0), c.capture0);
        EXPECT_EQ(CaptureOf(p, 1), c.capture1);
        EXPECT_EQ(TopologyNames(), std::vector<std::string>{c.topology});
        m_sessions.clear();
        TearDown();
        SetUp();
    }
}

TEST_F(MioSession, AnUnusableOutputStopsTheSetUpWithoutAMessage)
{
    // The board is made before the fault is armed, so the failure falls into the session's set-up.
    Board();
    VbInjectFault("connector.usable", 1, MV_E_FAIL);
    // Starts as true so that the false below proves Session() wrote it.
    bool bResult = true;
    m_debug.Clear();
    EXPECT_EQ(Session(0, Resolution1080i(), &bResult), nullptr);
    EXPECT_FALSE(bResult);
    EXPECT_TRUE(m_pBoard->GetLastErrorText().IsEmpty());
    // Session() returned null, but the fixture still holds the object. It shows how far set-up
    // came: the engine manager exists, the frame state does not.
    CMioSession& s = *m_sessions.back();
    EXPECT_EQ(s.GetMioThread(), nullptr);
    EXPECT_NE(s.m_pEngineManager.p(), nullptr);
}

TEST_F(MioSession, DestructionStopsTheFrameStateAndThePlayersInOrder)
{
    CMioSession* p = Session(0);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->GetMioThread(), nullptr);
    // The players come from their creator threads.
    ASSERT_EQ(p->m_hMovieCreated.Wait(5000), WAIT_OBJECT_0);
    ASSERT_EQ(p->m_hEfMovieCreated.Wait(5000), WAIT_OBJECT_0);
    EXPECT_NE(p->GetMovie(), nullptr);
    EXPECT_NE(p->GetEfMovie(), nullptr);
    // Emptied only now, so that the sleeps and lines checked below come from the destruction
    // alone.
    m_clock.m_sleeps.clear();
    m_debug.Clear();
    m_sessions.clear();
    EXPECT_EQ(m_clock.m_sleeps, (std::vector<DWORD>{100, 100}));
    const std::vector<std::string> lines = m_debug.Lines();
    // A missing line yields lines.size(), which would let the first comparison pass if only the
    // END line were absent; the second comparison rules that out.
    const auto at = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) - lines.begin(); };
    EXPECT_LT(at("[0:0]~CMioSession"), at("[0:0]~CMioThread END"));
    EXPECT_LT(at("[0:0]~CMioThread END"), static_cast<std::ptrdiff_t>(lines.size()));
}

TEST_F(MioSession, InternalSuperModeWithKeyOneKeysCaptureZeroAndMakesItTheBackground)
{
    CMioBase& board = Board();
    board.m_bPortLists = 1;
    board.m_inputPorts = {{1, false, false, true}, {2, false, false, true}};
    board.m_outputPorts = {Outputs(true, 1, 4)};
    CMioSession* p = Session(0);
    ASSERT_NE(p, nullptr);
    // Both inputs are marked key, so set-up made two fill-only captures; the switch below needs
    // input 2 on capture 1.
    ASSERT_EQ(CaptureOf(p, 1), (std::vector<uint32_t>{2, 0, 5}));
    CMioThread& t = *p->GetMioThread();
    EXPECT_TRUE(t.SetInternalSuperMode(true, 1));
    EXPECT_TRUE(t.GetInternalSuperMode());
    // Input 2 moves from capture 1 to capture 0 as its key. The format stays 5 here, whereas a
    // fill and key capture made during set-up has 6.
    EXPECT_EQ(CaptureOf(p, 0), (std::vector<uint32_t>{1, 2, 5}));
    EXPECT_EQ(CaptureOf(p, 1), (std::vector<uint32_t>{0, 0, 5}));
    CMioTpCompositor& compositor = *Io(p).GetCompositor(0);
    EXPECT_TRUE(compositor.IsBackgroundInput(Io(p).GetCapture(0)));
    EXPECT_TRUE(t.IsChanged());
    // Key mode 0 gives the key back to capture 1 as its fill.
    EXPECT_TRUE(t.SetInternalSuperMode(true, 0));
    EXPECT_EQ(CaptureOf(p, 0), (std::vector<uint32_t>{1, 0, 5}));
    EXPECT_EQ(CaptureOf(p, 1), (std::vector<uint32_t>{2, 0, 5}));
    EXPECT_TRUE(t.SetInternalSuperMode(false, 0));
    EXPECT_FALSE(compositor.IsBackgroundInput(Io(p).GetCapture(0)));
}
