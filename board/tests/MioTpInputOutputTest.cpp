/*
 * Drives CMioTpInputOutput against a virtual board whose cards come from machine text and whose
 * time is set by the test, and checks return codes, log lines and the state of the objects it
 * hands out. A typical test sets the machine text, calls Make, then CreateTopology, and after that
 * adds a compositor or capture on connectors looked up by bit; the machine text has to be in place
 * before Make, which opens the engine. Faults are armed by name ahead of the call meant to meet
 * them, and m_debug is cleared where only the lines that follow may count. CFakeReader takes the
 * place of a clip reader, so the read tests can decide what is delivered and see what is returned.
 * The card model test at the end works on filled structures alone and needs no engine.
 */
#include "board/core/MioTpInputOutput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/core/CardModel.h"
#include "board/core/FrameTiming.h"
#include "board/core/MioTpCapture.h"
#include "board/core/MioTpCompositor.h"
#include "board/core/ThreadLog.h"
#include "board/tests/BoardLogFixture.h"
#include "platform/Clock.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VbGenlock.h"
#include "outside/vboard/VbSurface.h"
#include "outside/vboard/VbTopology.h"

namespace {

SMvResolutionInfo Interlaced1080()
{
    // The last value is the scan mode. With this set, the user surfaces are expected at half the
    // frame height, and a buffer needs to be two units ahead of the clock rather than one.
    return SMvResolutionInfo {sizeof(SMvResolutionInfo), 1920, 1080, 10, 2, 5, 1};
}

SMvResolutionInfo Progressive720()
{
    return SMvResolutionInfo {sizeof(SMvResolutionInfo), 1280, 720, 10, 2, 10, 3};
}

// The two cards differ in type, name and connector counts, so a test can tell from any of these
// which one was chosen: Card0 gives 2 inputs and model 5, Card1 gives 4 inputs and model 6.
const char* const kTwoCards = R"([Machine]
CardCount=2
[Card0]
Type=40
Name=Xmio3/12G Virtual
SdiInputs=2
SdiOutputs=4
[Card1]
Type=44
Name=XMIO5/X2 Virtual
SdiInputs=4
SdiOutputs=8
)";

// Gives 0 for a null connector, so a lookup that failed can be compared in the same table as one
// that succeeded, with 0 as the expected position.
uint32_t Position(IMvSdiVideoOutputConnector* p)
{
    uint32_t n = 0;
    if (p) p->GetPositionNumber(&n);
    return n;
}

// A reader that hands out what the test gave it and keeps what comes back.
class CFakeReader : public CMvUnknown, public IMvFlexReader {
public:
    CFakeReader() : CMvUnknown("CFakeReader") {}
    HRESULT ReadVideoFields(void*, double, uint32_t nFields, IMvSurface** pp) override
    {
        // A failing read returns before any slot is written. ReadVideoFields of the object must
        // therefore clear the caller's pointers itself, and the test checks that it does.
        if (FAILED(m_hrVideo)) return m_hrVideo;
        // Slots past the end of m_surfaces stay as they were. Each surface handed out carries its
        // own reference, which the receiver has to release.
        for (uint32_t i = 0; i < nFields && i < m_surfaces.size(); ++i) {
            pp[i] = m_surfaces[i].p();
            pp[i]->AddRef();
        }
        return MV_NOERROR;
    }
    HRESULT ReadAudioSamples(void*, double, uint32_t, uint32_t, uint32_t nBuffers, IMvAudioSamples** pp,
                             uint32_t* pnDelivered) override
    {
        *pnDelivered = 0;
        for (uint32_t i = 0; i < nBuffers && i < m_samples.size(); ++i) {
            pp[i] = m_samples[i].p();
            pp[i]->AddRef();
            ++*pnDelivered;
        }
        // The result is returned after the slots are filled and counted, unlike in the video read.
        // A failure can thus arrive together with delivered buffers, which is the case where the
        // object has to give them back.
        return m_hrAudio;
    }
    HRESULT GiveBackAudioSamples(IMvAudioSamples* p) override
    {
        // Keeps the pointer itself, so a test can compare it with m_samples and see exactly which
        // buffer came back.
        m_givenBack.emplace_back(p);
        return MV_NOERROR;
    }

    HRESULT m_hrVideo = MV_NOERROR;
    HRESULT m_hrAudio = MV_NOERROR;
    std::vector<TMvSmartPtr<IMvSurface>> m_surfaces;
    std::vector<TMvSmartPtr<IMvAudioSamples>> m_samples;
    std::vector<TMvSmartPtr<IMvAudioSamples>> m_givenBack;

private:
    // Private, so the reader can be neither a local variable nor deleted directly; it has to be
    // created with new and held through its reference count.
    ~CFakeReader() override = default;
};

} // namespace

// Holds the one object under test in m_pIo, together with pools for test audio and surfaces. The
// helpers check with EXPECT, so a failure inside them is recorded but does not stop the test,
// which goes on with whatever pointer it was given.
class MioTpInputOutput : public CBoardLogTest {
protected:
    void TearDown() override
    {
        // The object goes first, then the pools, and only then the base fixture. Left to the
        // destructor, these references would still be held while the base TearDown runs.
        m_pIo.Release();
        m_pAudioPool.Release();
        m_pSurfacePool.Release();
        CBoardLogTest::TearDown();
    }

    CMioTpInputOutput& Make(int32_t nCard, const SMvResolutionInfo& r = Interlaced1080())
    {
        // Opens the engine only when there is no system yet. A test may therefore create m_pSystem
        // itself beforehand, and a loop that wants another machine file has to close the engine
        // between rounds.
        if (!m_pSystem) OpenEngine();
        // The new object is built before m_pIo lets go of the one it held. Tests that need the
        // earlier one gone first call m_pIo.Release() themselves. The reference returned is good
        // only as long as m_pIo holds the object.
        m_pIo = new CMioTpInputOutput(r, m_pSystem, m_pEngine, nCard);
        return *m_pIo;
    }

    // A topology of the system made outside the object, on card 0's clock.
    TMvSmartPtr<IMvSystemTopology> Foreign(const char* pszName)
    {
        TMvSmartPtr<IMvSystemTopology> p;
        EXPECT_EQ(m_pSystem->CreateSystemTopology(pszName, Clock(0), &p), MV_NOERROR);
        return p;
    }

    // A compositor on the first output (fill) and its companion (key).
    HRESULT AddCompositor(int32_t nIndex, const SMvResolutionInfo& r = Interlaced1080())
    {
        // Needs a topology on m_pIo and a companion for the first output. The connectors are
        // passed as arrays of one, hence the addresses of the two pointers and the count of 1.
        IMvSdiVideoOutputConnector* pFill = nullptr;
        IMvSdiVideoOutputConnector* pKey = nullptr;
        EXPECT_EQ(m_pIo->GetSdiOutputConnectorByBit(1, &pFill), MV_NOERROR);
        EXPECT_EQ(m_pIo->GetSdiOutputConnectorPeerByBit(1, &pKey), MV_NOERROR);
        return m_pIo->CreateCompositor(nIndex, r, &pFill, &pKey, 1, keMvSurfaceFormatYUAYVA4224);
    }

    TMvSmartPtr<IMvAudioSamples> Samples(uint32_t nBytes)
    {
        // One pool serves the whole test, so its in-use count in m_pAudioPool tells whether the
        // object has let go of the samples it was given.
        if (!m_pAudioPool) {
            SMvCreateAudioSamplesDescription d {};
            d.size = sizeof d;
            d.ulMaxBufferLength = 4096;
            d.ePolarity = keMvPolarityProgressiveFrame;
            d.eMemoryLocation = keMvMemoryLocationHost;
            d.sWaveFormat = {sizeof(SMvWaveFormatInfo), 2, keMvAudioDataTypePCM, 48000, 32, 24};
            EXPECT_EQ(m_pSystem->CreateAudioSamplesPool("test", 4, 8, d, &m_pAudioPool), MV_NOERROR);
        }
        TMvSmartPtr<IMvAudioSamples> p;
        EXPECT_EQ(m_pAudioPool->GetAudioSamples(0, &p), MV_NOERROR);
        // Set on each call because buffers go back to the pool and are used again. A length of 0
        // makes the empty buffer that the read test needs; the pool's buffers hold at most 4096.
        p->SetLength(nBytes);
        return p;
    }

    TMvSmartPtr<IMvSurface> SmallSurface()
    {
        if (!m_pSurfacePool) {
            const SMvCreateSurfaceDescription d =
                VbSurfaceDescription(16, 16, keMvSurfaceFormatARGBGraphic, 8, keMvPolarityProgressiveFrame);
            EXPECT_EQ(m_pSystem->CreateSurfacePool("small", 2, 4, d, 3, true, &m_pSurfacePool), MV_NOERROR);
        }
        TMvSmartPtr<IMvSurface> p;
        EXPECT_EQ(m_pSurfacePool->GetSurface(0, &p), MV_NOERROR);
        return p;
    }

    bool HasLine(const std::string& s) { return m_debug.Has(s); }
    // Counts exact matches of the whole line, each comparison adding 0 or 1. It is used where a
    // line must appear once and not twice, which HasLine cannot tell.
    size_t CountLines(const std::string& s)
    {
        size_t n = 0;
        for (const auto& line : m_debug.Lines()) n += line == s;
        return n;
    }

    TMvSmartPtr<CMioTpInputOutput> m_pIo;
    // Both pools belong to the m_pSystem of their first use and stay until TearDown. A test that
    // closes the engine and opens another would go on drawing from the pool of the earlier system.
    TMvSmartPtr<IMvAudioSamplesPool> m_pAudioPool;
    TMvSmartPtr<IMvSurfacePool> m_pSurfacePool;
};

TEST_F(MioTpInputOutput, ChoosesTheCardOfItsIndexAndTheFirstForAMissingSecond)
{
    // Index 1 on a machine with one card is served by the first card, while index 2 gets no card
    // at all: no inputs and model 0. GetCardIndex returns the index asked for in each case, even
    // when another card serves it.
    const struct { const char* what; const char* machine; int32_t nCard; int64_t nInputs; int32_t nModel; bool bXmio5; } cases[] = {
        {"card 0 of two", kTwoCards, 0, 2, 5, false},
        {"card 1 of two", kTwoCards, 1, 4, 6, true},
        {"card 1 of one serves from the first", "[Machine]\nCardCount=1\n", 1, 2, 6, true},
        {"card 2 is not looked for", kTwoCards, 2, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseMachineFile(c.machine);
        CMioTpInputOutput& io = Make(c.nCard);
        EXPECT_EQ(io.GetSdiInputCount(), c.nInputs);
        EXPECT_EQ(io.GetCardModelCode(), c.nModel);
        EXPECT_EQ(io.IsXmio5(), c.bXmio5);
        EXPECT_EQ(io.GetCardIndex(), c.nCard);
        // The object is released before its engine closes. Closing is what lets the next round's
        // Make open an engine on the next machine text.
        m_pIo.Release();
        CloseEngine();
    }
}

TEST_F(MioTpInputOutput, AMachineWithoutCardsFailsAtTheTopologyWithBothLines)
{
    VbLoadMachine("none");
    // The system is made by hand, so Make finds m_pSystem set and skips OpenEngine.
    ASSERT_EQ(MvCreateInstance(EMvClassId::SystemConfiguration, &m_pSystem), MV_NOERROR);
    CMioTpInputOutput& io = Make(0);
    EXPECT_EQ(io.GetSdiInputCount(), 0);
    IMvSdiVideoOutputConnector* p = nullptr;
    // The two lookups report an absent connector differently: by bit it is MV_E_NOT_FOUND, by list
    // index MV_E_FAIL.
    EXPECT_EQ(io.GetSdiOutputConnectorByBit(1, &p), MV_E_NOT_FOUND);
    EXPECT_EQ(io.GetSdiOutputConnector(0, &p), MV_E_FAIL);
    EXPECT_EQ(io.CreateTopology(0, "Topology"), MV_E_INVALID_PARAMETER);
    EXPECT_TRUE(HasLine("[0:0]CreateTopology"));
    // The failure is logged twice, once bare and once with the card and topology index in front,
    // and both lines are expected.
    EXPECT_TRUE(HasLine("Unable to create the system topology. [MV_E_INVALID_PARAMETER]"));
    EXPECT_TRUE(HasLine("[0:0]Unable to create the system topology. [MV_E_INVALID_PARAMETER]"));
    // Nothing after the failed step ran.
    EXPECT_EQ(io.GetUserSurfacePool(), nullptr);
    EXPECT_EQ(io.GetScratchBufferSize(), 0u);
    EXPECT_EQ(io.CreateCompositor(0, Interlaced1080(), nullptr, nullptr, 0, keMvSurfaceFormatYUAYVA4224), MV_E_FAIL);
}

TEST_F(MioTpInputOutput, AFailedCreationKeepsTheEngineCodeAndBuildsNothing)
{
    CMioTpInputOutput& io = Make(0);
    // The injected code differs from the one a machine without cards gives, so the test shows that
    // the engine's own code reaches both the result and the log.
    VbInjectFault("topology.create", 1, MV_E_OUT_OF_MEMORY);
    EXPECT_EQ(io.CreateTopology(0, "Topology"), MV_E_OUT_OF_MEMORY);
    EXPECT_TRUE(HasLine("[0:0]Unable to create the system topology. [MV_E_OUT_OF_MEMORY]"));
    EXPECT_EQ(io.GetTopology(), nullptr);
    EXPECT_TRUE(TopologyNames().empty());
}

TEST_F(MioTpInputOutput, NamesTheTopologyAndReplacesOnesOfTheSameName)
{
    UseMachineFile(kTwoCards);
    CMioTpInputOutput& io = Make(1);
    // The full name is the prefix followed by the card index and the topology index. Card 1 with
    // index 0 makes "Topology10", so this one collides with the topology created below, while
    // "Other" does not.
    TMvSmartPtr<IMvSystemTopology> pEarlier = Foreign("Topology10");
    TMvSmartPtr<IMvSystemTopology> pOther = Foreign("Other");

    ASSERT_EQ(io.CreateTopology(0, "Topology"), MV_NOERROR);
    EXPECT_TRUE(HasLine("[1:0]CreateTopology"));
    // Exactly one wait of 100 has been recorded by now, on the test's clock, so the test does not
    // have to sit through it.
    EXPECT_EQ(m_clock.m_sleeps, std::vector<DWORD> {100});
    // One "Topology10" is listed, not two, and the next check shows by pointer that it is the new
    // one. Topologies of other names are left alone.
    EXPECT_EQ(TopologyNames(), (std::vector<std::string> {"Other", "Topology10"}));
    EXPECT_NE(io.GetTopology(), pEarlier.p());
    // The earlier one is torn down: it takes nothing new.
    SMvNodeDescription node {};
    node.size = sizeof node;
    TMvSmartPtr<IMvNode> pNode;
    EXPECT_EQ(pEarlier->CreateCardNode(node, nullptr, nullptr, &pNode), MV_E_FAIL);
    // The default clock is the card's own.
    uint32_t eType = 0;
    ASSERT_NE(io.GetSystemClock(nullptr), nullptr);
    io.GetSystemClock(nullptr)->GetSystemClockType(&eType);
    EXPECT_EQ(eType, keMvSystemClockTypeCard);

    // A second call goes by the name of the one it holds.
    ASSERT_EQ(io.CreateTopology(1, "Topology"), MV_NOERROR);
    // "Topology10" is gone although the new name is "Topology11": the topology the object holds is
    // removed by its own name, not by the one being created.
    EXPECT_EQ(TopologyNames(), (std::vector<std::string> {"Other", "Topology11"}));
    EXPECT_EQ(io.GetTopologyIndex(), 1);

    // Cut to 31 characters.
    ASSERT_EQ(io.CreateTopology(2, std::string(40, 'x').c_str()), MV_NOERROR);
    // The two index digits fall off the end as well, since 40 characters already exceed the limit.
    // With a prefix of 31 or more characters, different cards and indices end up with the same
    // name, and equal names replace one another.
    EXPECT_EQ(TopologyNames(), (std::vector<std::string> {"Other", std::string(31, 'x')}));

    // The empty name matches every topology of the system.
    EXPECT_EQ(io.DestroyTopologiesNamed(""), MV_NOERROR);
    EXPECT_TRUE(TopologyNames().empty());
}

TEST_F(MioTpInputOutput, AnEarlierTopologyOfTheNameIsStoppedWithItsStreams)
{
    CMioTpInputOutput& earlier = Make(0);
    ASSERT_EQ(earlier.CreateTopology(0, "Topology"), MV_NOERROR);
    ASSERT_EQ(AddCompositor(0), MV_NOERROR);
    IMvSdiVideoOutputConnector* pFill = nullptr;
    earlier.GetSdiOutputConnectorByBit(1, &pFill);
    Clock()->SetTime(CVirtualClock::UnitStart(7, 60000, 1001));
    CVbOutputFrame frame;
    // Getting the frame of unit 8 while time stands at unit 7 proves that the earlier streams were
    // running. Without it, the time-out at the end would say nothing about the takeover.
    ASSERT_EQ(VbGetOutputFrame(pFill, CVirtualClock::UnitStart(8, 60000, 1001), &frame, 5000), MV_NOERROR);

    // Another set-up of the same card and channel takes the name over.
    TMvSmartPtr<CMioTpInputOutput> pLater(new CMioTpInputOutput(Interlaced1080(), m_pSystem, m_pEngine, 0));
    // A second object with the same card, index and prefix arrives at the same name, "Topology00",
    // and so removes a topology that belongs to another object.
    ASSERT_EQ(pLater->CreateTopology(0, "Topology"), MV_NOERROR);
    EXPECT_EQ(TopologyNames(), std::vector<std::string> {"Topology00"});
    // The earlier one is torn down: time moves on, and the frame its mixer
    // would send within milliseconds never comes.
    Clock()->SetTime(CVirtualClock::UnitStart(19, 60000, 1001));
    // The wait is short because the expected outcome is the time-out itself; the full 300 pass
    // each time the test succeeds.
    EXPECT_EQ(VbGetOutputFrame(pFill, CVirtualClock::UnitStart(20, 60000, 1001), &frame, 300), MV_E_TIME_OUT);
    pLater.Release();
}

TEST_F(MioTpInputOutput, TheStartUpCleanUpTearsDownEveryTopologyLeft)
{
    CMioTpInputOutput& io = Make(0);
    ASSERT_EQ(io.CreateTopology(0, "Topology"), MV_NOERROR);
    // The returned pointers are dropped at once, yet the system goes on listing both topologies.
    // Two of equal name count separately, which with the object's own makes 3.
    Foreign("Left");
    Foreign("Left");
    EXPECT_EQ(TopologyNames().size(), 3u);
    // Keeps a reference of its own, so that an error can still be raised on this topology after
    // the object has moved on to a new one.
    TMvSmartPtr<IMvSystemTopology> pCleaned(io.GetTopology());
    EXPECT_EQ(CleanUpSystemTopologies(m_pSystem), MV_NOERROR);
    EXPECT_TRUE(TopologyNames().empty());

    // Cleaned behind the object's back, its topology is no longer found by
    // name; a new set-up still takes its callback off it.
    ASSERT_EQ(io.CreateTopology(0, "Topology"), MV_NOERROR);
    // Cleared after the new set-up, so that any line found below can come only from the raised
    // error.
    m_debug.Clear();
    VbRaiseTopologyError(pCleaned, SMvTopologyErrorInfo {1, 2, MV_E_FAIL, 1, nullptr});
    EXPECT_TRUE(m_debug.Lines().empty());
    EXPECT_EQ(CleanUpSystemTopologies(m_pSystem), MV_NOERROR);
    VbInjectFault("topology.enumerate", 1, MV_E_FAIL);
    EXPECT_EQ(CleanUpSystemTopologies(m_pSystem), MV_E_FAIL);
    // A null system gives the same code as a failed enumeration.
    EXPECT_EQ(CleanUpSystemTopologies(nullptr), MV_E_FAIL);
}

TEST_F(MioTpInputOutput, RunsOnTheClockOfAnInputWhenOneIsChosen)
{
    CMioTpInputOutput& io = Make(0);
    IMvSdiVideoInputConnector* pInput = nullptr;
    ASSERT_EQ(io.GetSdiInputConnectorByBit(2, &pInput), MV_NOERROR);
    ASSERT_EQ(io.SelectSystemClock(pInput), MV_NOERROR);
    TMvSmartPtr<IMvSystemClockInput> pFace;
    // The query succeeds only if the chosen clock offers the input clock interface, so this
    // already tells it from the card's own clock. The connector it follows is checked next.
    ASSERT_EQ(MvQueryInterface(io.GetSystemClock(nullptr), &pFace), MV_NOERROR);
    TMvSmartPtr<IMvSdiVideoInputConnector> pFollowed;
    pFace->GetInputConnector(&pFollowed);
    EXPECT_EQ(pFollowed.p(), pInput);
    // The clock is selected before the topology is created, and CreateTopology takes the selected
    // one instead of putting the default back.
    ASSERT_EQ(io.CreateTopology(0, "Topology"), MV_NOERROR);
    TMvSmartPtr<IMvSystemClock> pClock;
    io.GetTopology()->GetSystemClock(&pClock);
    EXPECT_EQ(pClock.p(), io.GetSystemClock(nullptr));
    // A connector of no input falls back to the card's own clock.
    ASSERT_EQ(io.SelectSystemClock(nullptr), MV_NOERROR);
    uint32_t eType = 0;
    io.GetSystemClock(nullptr)->GetSystemClockType(&eType);
    EXPECT_EQ(eType, keMvSystemClockTypeCard);
    // Asked directly for an input clock, a null connector is an error. Falling back to the card's
    // clock is the work of SelectSystemClock.
    EXPECT_EQ(io.SelectInputClock(nullptr), MV_E_NOT_FOUND);
}

TEST_F(MioTpInputOutput, TheThreeCallbacksLogTheirNoticesOnceAndGoWithTheObject)
{
    CMioTpInputOutput& io = Make(0);
    ASSERT_EQ(io.CreateTopology(0, "Topology"), MV_NOERROR);
    // A second set-up replaces the callbacks rather than adding to them.
    ASSERT_EQ(io.CreateTopology(1, "Topology"), MV_NOERROR);
    m_debug.Clear();
    VbSetGenlockState(0, keMvGenlockStateRelocking, keMvTerminationSwitchOff);
    VbRaiseCardError(0, MV_E_FAIL);
    VbRaiseTopologyError(io.GetTopology(), SMvTopologyErrorInfo {10, 20, MV_E_FAIL, 3, nullptr});
    // The prefix carries index 1, from the second set-up, and the count of 1 shows that the
    // callbacks of the first no longer answer.
    EXPECT_EQ(CountLines("Topology[0:1] GenLock State[Relocking] TermSW[Off]"), 1u);
    EXPECT_EQ(CountLines("Topology[0:1] CardConfig Error Callback [89998fff][MV_E_FAIL]"), 1u);
    EXPECT_EQ(CountLines("Topology[0:1] TopologyErrorCallback [89998fff][MV_E_FAIL],Time(10),Duration(20)"
                         "eType(3:Muxer stream:)<0>"),
              1u);
    // The total matters as much as the three counts: a callback left from the first set-up would
    // log under [0:1] or [0:0], and either way there would be a fourth line.
    EXPECT_EQ(m_debug.Lines().size(), 3u);

    m_pIo.Release();
    // Each handler writes its line when it is destroyed, so these lines prove that releasing the
    // object was enough to free them and that nothing else still held a reference.
    EXPECT_TRUE(HasLine("~CGenlockStatusCallback"));
    EXPECT_TRUE(HasLine("~CErrorNotificationCallback"));
    EXPECT_TRUE(HasLine("~CMvErrorCallbackHandler END"));
    m_debug.Clear();
    VbSetGenlockState(0, keMvGenlockStateLocked, keMvTerminationSwitchOn);
    VbRaiseCardError(0, MV_E_FAIL);
    EXPECT_TRUE(m_debug.Lines().empty());
}

TEST_F(MioTpInputOutput, BuildsTheUserSurfacePoolAndTheScratchBuffer)
{
    // The scratch buffer is sized for the full frame, the surfaces for half its height. For 1920
    // by 1080 that is 1920 * 1080 * 2 = 4147200 bytes beside surfaces of 1920 by 540; the 3840 by
    // 2160 case takes 4 bytes per pixel instead of 2.
    const struct { uint32_t nWidth, nHeight; uint32_t eColorimetry; size_t nScratch; } cases[] = {
        {720, 486, keMvColorimetryITUR_BT_601, 720 * 486 * 2},
        {1920, 1080, keMvColorimetryITUR_BT_709, 1920 * 1080 * 2},
        {3840, 2160, keMvColorimetryITUR_BT_2020, size_t(3840) * 2160 * 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nWidth);
        // All three sizes use the rate and scan values of Interlaced1080, which is why the height
        // is halved in each case, down to 243 lines for 486.
        CMioTpInputOutput& io = Make(0, SMvResolutionInfo {sizeof(SMvResolutionInfo), c.nWidth, c.nHeight, 10, 2, 5, 1});
        ASSERT_EQ(io.CreateTopology(0, "Topology"), MV_NOERROR);
        const SMvCreateSurfaceDescription& d = io.GetUserSurfaceDescription();
        EXPECT_EQ(d.size, 72u);
        EXPECT_EQ(d.ulWidth, c.nWidth);
        EXPECT_EQ(d.ulHeight, c.nHeight / 2);
        // Gathered into one list so that a mismatch prints all eight values together. Only the
        // component bit count is 8; the other seven are 1.
        const uint32_t eight[8] = {d.ulDepth, d.ulComponentBitCount, d.ulReserved1, d.eFormat,
                                   d.ulReserved2, d.ulReserved3, d.ePolarity, d.eMemoryLocation};
        EXPECT_EQ(std::vector<uint32_t>(eight, eight + 8), (std::vector<uint32_t> {1, 8, 1, 1, 1, 1, 1, 1}));
        EXPECT_EQ(d.eColorimetry, c.eColorimetry);
        EXPECT_EQ(io.GetScratchBufferSize(), c.nScratch);
        uint32_t nMaximum = 0;
        ASSERT_NE(io.GetUserSurfacePool(), nullptr);
        io.GetUserSurfacePool()->GetCounts(nullptr, nullptr, &nMaximum);
        // The same maximum shows up as the last number of the pool counts in the log lines for
        // surfaces that come back with errors.
        EXPECT_EQ(nMaximum, 16u);
        m_pIo.Release();
    }
}

TEST_F(MioTpInputOutput, APoolThatCannotBeMadeIsLoggedAndTheRestStillRuns)
{
    CMioTpInputOutput& io = Make(0);
    VbInjectFault("pool.create", 1, MV_E_OUT_OF_MEMORY);
    // The result is that of the last step, the genlock registration.
    EXPECT_EQ(io.CreateTopology(0, "Topology"), MV_NOERROR);
    // The pool's failure is visible only in the log here, as CreateTopology has returned success.
    // A caller that needs the pool has to check GetUserSurfacePool for null.
    EXPECT_TRUE(HasLine("GetUserBufferSurface Error.[MV_E_OUT_OF_MEMORY]"));
    m_debug.Clear();
    VbSetGenlockState(0, keMvGenlockStateUnlocked, keMvTerminationSwitchOn);
    EXPECT_TRUE(HasLine("Topology[0:0] GenLock State[Unlocked] TermSW[On]"));
    // A card without its genlock source shows in the result only.
    m_pIo.Release();
    CMioTpInputOutput& again = Make(0);
    VbInjectFault("genlock.notification", 1, MV_E_NOT_SUPPORTED);
    EXPECT_EQ(again.CreateTopology(0, "Topology"), MV_E_NOT_SUPPORTED);
    // A failing result does not mean that nothing was built: the registration comes last, so the
    // topology and the scratch buffer are already in place.
    EXPECT_NE(again.GetTopology(), nullptr);
    EXPECT_NE(again.GetScratchBufferSize(), 0u);
}

TEST_F(MioTpInputOutput, ConnectorBitsChooseByPositionNumber)
{
    // The positions are deliberately out of order, so that choosing by position and choosing by
    // list index give different connectors. The companion entries go by list index: 0-1 pairs the
    // outputs at 19 and 13, and 1-2 the inputs at 2 and 4.
    UseMachineFile("[Card0]\nSdiInputs=3\nSdiOutputs=10\nInputPositions=6,2,4\n"
                   "OutputPositions=19,13,17,15,11,12,30,14,16,18\nOutputCompanions=0-1\nInputCompanions=1-2\n");
    CMioTpInputOutput& io = Make(0);
    // A bit selects by rank among the sorted positions 11 to 19 and 30: 4 is the third, 13, and
    // 512 the tenth, 30. 1024 is a valid bit with no eleventh output, hence MV_E_NOT_FOUND, while
    // 0, 3 with its two bits, and 4096 are refused with MV_E_FAIL.
    const struct { uint32_t nBit; HRESULT hr; uint32_t nPosition; } outputs[] = {
        {1, MV_NOERROR, 11}, {4, MV_NOERROR, 13}, {256, MV_NOERROR, 19}, {512, MV_NOERROR, 30},
        {1024, MV_E_NOT_FOUND, 0}, {3, MV_E_FAIL, 0}, {0, MV_E_FAIL, 0}, {4096, MV_E_FAIL, 0},
    };
    for (const auto& c : outputs) {
        SCOPED_TRACE(c.nBit);
        IMvSdiVideoOutputConnector* p = nullptr;
        EXPECT_EQ(io.GetSdiOutputConnectorByBit(c.nBit, &p), c.hr);
        EXPECT_EQ(Position(p), c.nPosition);
    }
    IMvSdiVideoOutputConnector* pPeer = nullptr;
    ASSERT_EQ(io.GetSdiOutputConnectorPeerByBit(256, &pPeer), MV_NOERROR);   // 19's companion
    EXPECT_EQ(Position(pPeer), 13u);
    EXPECT_EQ(io.GetSecondOutputConnectorByBit(1, &pPeer), MV_E_NOT_FOUND);
    EXPECT_EQ(io.GetSecondOutputConnectorPeerByBit(1, &pPeer), MV_E_NOT_FOUND);

    IMvSdiVideoInputConnector* pInput = nullptr;
    // The inputs follow the same rule: sorted they are 2, 4 and 6, so bit 4 gives the third, 6,
    // although it stands first in the machine text.
    ASSERT_EQ(io.GetSdiInputConnectorByBit(4, &pInput), MV_NOERROR);
    uint32_t nPosition = 0;
    pInput->GetPositionNumber(&nPosition);
    EXPECT_EQ(nPosition, 6u);
    IMvSdiVideoInputConnector* pInputPeer = nullptr;
    ASSERT_EQ(io.GetSdiInputConnectorPeerByBit(1, &pInputPeer), MV_NOERROR);   // 2's companion
    pInputPeer->GetPositionNumber(&nPosition);
    EXPECT_EQ(nPosition, 4u);
    EXPECT_EQ(io.GetSdiInputConnectorByBit(8, &pInput), MV_E_NOT_FOUND);

    // Embedded pairs: bits up to 128 only, even where a connector exists.
    IMvEmbeddedAudioOutputPairConnector* pPair = nullptr;
    // The pair index counts from 0 and the position from 1, so index 3 is the pair at position 4.
    // A connector has four pairs, which makes index 4 the first one refused.
    ASSERT_EQ(io.GetEmbeddedAudioOutputPairByBit(4, &pPair, 3), MV_NOERROR);
    pPair->GetPositionNumber(&nPosition);
    EXPECT_EQ(nPosition, 4u);
    EXPECT_EQ(io.GetEmbeddedAudioOutputPairByBit(4, &pPair, 4), MV_E_FAIL);
    EXPECT_EQ(io.GetEmbeddedAudioOutputPairByBit(256, &pPair, 0), MV_E_FAIL);
    IMvEmbeddedAudioInputPairConnector* pInputPair = nullptr;
    EXPECT_EQ(io.GetEmbeddedAudioInputPairByBit(2, &pInputPair, 0), MV_NOERROR);
    // There are three inputs, so bit 8 has no connector. The pair lookup reports this as
    // MV_E_FAIL, where the connector lookup above gives MV_E_NOT_FOUND for the same bit.
    EXPECT_EQ(io.GetEmbeddedAudioInputPairByBit(8, &pInputPair, 0), MV_E_FAIL);

    // By list index: the card's order, the low 8 bits of the index.
    IMvSdiVideoOutputConnector* pAt = nullptr;
    // 0x106 keeps only its low 8 bits, 6, and the entry at index 6 of the unsorted list is 30.
    ASSERT_EQ(io.GetSdiOutputConnector(0x100 + 6, &pAt), MV_NOERROR);
    EXPECT_EQ(Position(pAt), 30u);
    EXPECT_EQ(io.GetSdiOutputConnector(10, &pAt), MV_E_FAIL);
    // Starts with one entry to show that the list is replaced rather than added to: the size
    // afterwards is 4, not 5.
    std::vector<IMvEmbeddedAudioOutputPairConnector*> pairs {nullptr};
    EXPECT_EQ(io.ListEmbeddedAudioOutputPairsAt(0, pairs), MV_NOERROR);
    EXPECT_EQ(pairs.size(), 4u);
    EXPECT_EQ(io.ListEmbeddedAudioOutputPairsAt(10, pairs), MV_E_FAIL);
    IMvAesEbuAudioInputPairConnector* pAesInput = nullptr;
    EXPECT_EQ(io.GetAesEbuInputConnector(1, &pAesInput), MV_NOERROR);
    EXPECT_EQ(io.GetAesEbuInputConnector(2, &pAesInput), MV_E_FAIL);
}

TEST_F(MioTpInputOutput, OnlyChannelZerosCompositorFeedsTheAesEbuPairs)
{
    // Each entry in pairs is the value expected in ui64Pair of that connector, where 0 also means
    // that no stream is attached. A card without pairs is no error; it only leaves a log line, and
    // only for channel 0.
    const struct { const char* what; uint32_t nPairs; int32_t nTopology; std::vector<uint64_t> pairs; bool bLine; } cases[] = {
        {"channel 1 leaves them alone", 2, 1, {0, 0}, false},
        {"channel 0, two pairs", 2, 0, {1, 2}, false},
        {"channel 0, one pair", 1, 0, {1}, false},
        {"channel 0, no pair", 0, 0, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseMachineFile("[Card0]\nAesEbuPairs=" + std::to_string(c.nPairs) + "\n");
        CMioTpInputOutput& io = Make(0);
        ASSERT_EQ(io.CreateTopology(c.nTopology, "Topology"), MV_NOERROR);
        // The log is cleared after CreateTopology, so the line looked for can come only from
        // creating the compositor.
        m_debug.Clear();
        ASSERT_EQ(AddCompositor(0), MV_NOERROR);
        EXPECT_EQ(HasLine("Not AES/EBU Connector"), c.bLine);
        TMvSmartPtr<IMvOutputStream> pFirst;
        io.GetCompositor(0)->GetFirstOutputStream(&pFirst);
        for (uint32_t i = 0; i < c.nPairs; ++i) {
            IMvAesEbuAudioOutputPairConnector* pPair = nullptr;
            ASSERT_EQ(io.GetAesEbuOutputConnector(i, &pPair), MV_NOERROR);
            SMvAesEbuAudioSource s {};
            s.size = sizeof s;
            ASSERT_EQ(pPair->GetAudioSource(&s), MV_NOERROR);
            EXPECT_EQ(s.ui64Pair, c.pairs[i]);
            EXPECT_EQ(s.pStream, c.pairs[i] ? pFirst.p() : nullptr);
        }
        // This reference is dropped before the object and the engine go, so that the stream is not
        // kept alive past its owner.
        pFirst.Release();
        m_pIo.Release();
        CloseEngine();
    }
}

TEST_F(MioTpInputOutput, CompositorsAndCapturesAnswerByIndex)
{
    CMioTpInputOutput& io = Make(0);
    EXPECT_EQ(io.CreateCapture(0, Interlaced1080(), nullptr, nullptr, keMvSurfaceFormatYUYV422), MV_E_FAIL);
    EXPECT_EQ(io.GetCaptureCount(), 0);   // no topology: nothing filed
    ASSERT_EQ(io.CreateTopology(0, "Topology"), MV_NOERROR);
    ASSERT_EQ(AddCompositor(0), MV_NOERROR);

    // Absent indices.
    EXPECT_TRUE(io.IsCaptureLiveDveStopped(5));
    // An absent index has no single answer. The queries describe a capture that is not running,
    // the capture setters give MV_E_NOT_FOUND and the compositor's background setter gives
    // MV_E_FAIL.
    EXPECT_FALSE(io.IsCaptureLiveDveEnabled(5));
    EXPECT_EQ(io.HasCaptureKeyConnector(5), 0);
    EXPECT_EQ(io.SetCaptureLiveDve(5, 1), MV_E_NOT_FOUND);
    EXPECT_EQ(io.SetCompositorBackgroundBlack(3, true), MV_E_FAIL);
    EXPECT_EQ(io.SetCaptureInputConnector(5, nullptr, nullptr), MV_E_NOT_FOUND);
    // Setting surfaces on an absent compositor succeeds, unlike the background call above, so the
    // result does not tell a caller whether anything was composed.
    EXPECT_EQ(io.SetCompositorSurface(3, 4, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), MV_NOERROR);

    // A capture without a fill connector is filed as null.
    EXPECT_EQ(io.CreateCapture(1, Interlaced1080(), nullptr, nullptr, keMvSurfaceFormatYUYV422), MV_E_FAIL);
    // Compare the attempt without a topology, which left the count at 0. From here on a failed
    // creation still takes up an entry, and the queries have to cope with a null capture under a
    // known index.
    EXPECT_EQ(io.GetCaptureCount(), 1);
    EXPECT_TRUE(io.IsCaptureLiveDveStopped(1));

    IMvSdiVideoInputConnector* pFill = nullptr;
    IMvSdiVideoInputConnector* pKey = nullptr;
    ASSERT_EQ(io.GetSdiInputConnectorByBit(1, &pFill), MV_NOERROR);
    ASSERT_EQ(io.GetSdiInputConnectorPeerByBit(1, &pKey), MV_NOERROR);
    ASSERT_EQ(io.CreateCapture(0, Interlaced1080(), pFill, pKey, keMvSurfaceFormatYUYV422), MV_NOERROR);
    // The count goes by entries filed, not by the highest index: index 1 alone gave 1, and adding
    // index 0 makes it 2.
    EXPECT_EQ(io.GetCaptureCount(), 2);
    EXPECT_EQ(io.HasCaptureKeyConnector(0), 1);
    IMvSdiVideoInputConnector* pGotFill = nullptr;
    EXPECT_EQ(io.GetCaptureConnectors(0, &pGotFill, nullptr), MV_NOERROR);
    EXPECT_EQ(pGotFill, pFill);
    EXPECT_EQ(io.SetCaptureLiveDve(0, 1), MV_NOERROR);
    EXPECT_TRUE(io.IsCaptureLiveDveEnabled(0));
    EXPECT_FALSE(io.IsCaptureLiveDveStopped(0));
    EXPECT_EQ(io.StopCaptureLiveDve(0, 1), MV_NOERROR);
    EXPECT_TRUE(io.IsCaptureLiveDveStopped(0));

    // Compositor and capture are the same as in the successful calls below; only the last argument
    // differs, 1 being refused and 0 accepted.
    EXPECT_EQ(io.SetCompositorBackground(0, 0, 1), MV_E_FAIL);
    EXPECT_EQ(io.SetCompositorLiveDveLayer(0, 0, 91, nullptr, nullptr, 1), MV_E_FAIL);
    ASSERT_EQ(io.SetCompositorBackground(0, 0, 0), MV_NOERROR);
    ASSERT_EQ(io.SetCompositorLiveDveLayer(0, 0, 91, nullptr, nullptr, 0), MV_NOERROR);
    EXPECT_EQ(io.GetCompositor(0)->IsBackgroundInput(io.GetCapture(0)), 1);

    // Made again under its index, the capture first leaves the compositor,
    // which would otherwise compose from the one deleted.
    ASSERT_EQ(io.CreateCapture(0, Interlaced1080(), pFill, nullptr, keMvSurfaceFormatYUYV422), MV_NOERROR);
    // Asking with null is how the test sees that the compositor has no background capture at all.
    // A mere check against the new capture would miss a pointer left to the old one.
    EXPECT_EQ(io.GetCompositor(0)->IsBackgroundInput(nullptr), 1);
    EXPECT_EQ(io.HasCaptureKeyConnector(0), 0);
    Clock()->SetTime(0);
    // This is the layer the live DVE was put on above. Composing it now, with a null surface,
    // would reach for the deleted capture if the compositor still held it.
    const int32_t nLayer = 91;
    const float fLevel = 1.0f;
    const uint32_t eFormat = keMvSurfaceFormatARGBGraphic, ePolarity = keMvPolarityProgressiveFrame;
    IMvSurface* pNone = nullptr;
    EXPECT_EQ(io.SetCompositorSurface(0, 4, FrameCountToTime(4, Interlaced1080()), 1, &pNone, &fLevel, &nLayer,
                                      &eFormat, &ePolarity, nullptr),
              MV_NOERROR);

    // A capture losing its fill first stops being any background.
    ASSERT_EQ(io.SetCompositorBackground(0, 0, 0), MV_NOERROR);
    // The result is not looked at here; what counts is that the compositor's background is empty
    // afterwards.
    io.SetCaptureInputConnector(0, nullptr, nullptr);
    EXPECT_EQ(io.GetCompositor(0)->IsBackgroundInput(nullptr), 1);
}

TEST_F(MioTpInputOutput, SendsCallerAudioOverAUserSurfaceOfTheScratchBuffer)
{
    CMioTpInputOutput& io = Make(0, Progressive720());
    ASSERT_EQ(io.CreateTopology(0, "Topology"), MV_NOERROR);
    // No compositor: failed, and the samples are let go.
    EXPECT_EQ(io.SendUserSurfaceAudio(0, 4, 0, Samples(64).Detach()), MV_E_FAIL);
    // Starts at a value the pool could not report, so that a GetCounts call that writes nothing
    // would show up as a failure.
    uint32_t nInUse = 99;
    m_pAudioPool->GetCounts(nullptr, &nInUse, nullptr);
    EXPECT_EQ(nInUse, 0u);

    ASSERT_EQ(AddCompositor(0, Progressive720()), MV_NOERROR);
    const uint64_t nTime = FrameCountToTime(6, Progressive720());
    TMvSmartPtr<IMvAudioSamples> pAudio = Samples(64);
    pAudio->IncrementReadCount();
    pAudio->SetTimeStampInfo(nTime);
    EXPECT_EQ(io.SendUserSurfaceAudio(0, 4, nTime, pAudio.Detach()), MV_NOERROR);
    IMvSurfacePool* pUser = io.GetUserSurfacePool();
    pUser->GetCounts(nullptr, &nInUse, nullptr);
    EXPECT_EQ(nInUse, 1u);   // held by the compositor's node until shown

    // The pool failing names the mode in its line.
    TMvSmartPtr<IMvAudioSamples> pAudio2 = Samples(64), pAudio1 = Samples(64);
    pAudio2->IncrementReadCount();
    pAudio1->IncrementReadCount();
    // The count of 2 provides one failure for each of the two sends below.
    VbInjectFault("pool.get", 2, MV_E_TIME_OUT);
    io.SendUserSurfaceAudio(0, 2, nTime, pAudio2.Detach());
    EXPECT_TRUE(HasLine("Audio GetUserBufferSurface2 Error.[MV_E_TIME_OUT]"));
    // The second argument decides the wording: 2 logs "GetUserBufferSurface2", while 1 logs the
    // name without a number.
    io.SendUserSurfaceAudio(0, 1, nTime, pAudio1.Detach());
    EXPECT_TRUE(HasLine("Audio GetUserBufferSurface Error.[MV_E_TIME_OUT]"));
}

TEST_F(MioTpInputOutput, UserSurfacesComingBackWithErrorsAreLoggedWithThePool)
{
    CMioTpInputOutput& io = Make(0);
    ASSERT_EQ(io.CreateTopology(0, "Topology"), MV_NOERROR);
    TMvSmartPtr<IMvSurface> p;
    ASSERT_EQ(io.GetUserSurfacePool()->GetSurface(0, &p), MV_NOERROR);
    // The name, time stamp and both errors are set while the test holds the surface, since all of
    // them are reported in the log lines once it goes back.
    p->SetDebugName("Audio0");
    p->SetTimeStampInfo(1234);
    p->SetLastWriteError(MV_E_FAIL);
    p->SetLastReadError(MV_E_TIME_OUT);
    m_debug.Clear();
    // Dropping the last reference sends the surface back to its pool, and that is the moment the
    // errors are logged.
    p.Release();
    const std::vector<std::string> expected = {
        "[0:0]Audio0 TP surface. GetLastWriteError[MV_E_FAIL][TC:1234]",
        "       TP surface. UserSurfacePool[15,1,16]",
        "[0:0]Audio0 TP surface. GetLastReadError[MV_E_TIME_OUT][TC:1234]",
        "       TP surface. UserSurfacePool[15,1,16]",
    };
    EXPECT_EQ(m_debug.Lines(), expected);
}

TEST_F(MioTpInputOutput, ReadsGiveBackWhatTheyCannotHandOut)
{
    CMioTpInputOutput& io = Make(0);
    TMvSmartPtr<CFakeReader> pReader(new CFakeReader);

    // Two buffers asked, one delivered: both slots cleared, the one back.
    pReader->m_samples = {Samples(64)};
    // The value 1 only marks the slot and is not followed. It tells a slot the object cleared from
    // one it left alone, which a null start could not show.
    IMvAudioSamples* pFirst = reinterpret_cast<IMvAudioSamples*>(1);
    IMvAudioSamples* pSecond = reinterpret_cast<IMvAudioSamples*>(1);
    // The call succeeds although both slots end up null, so callers have to check the pointers and
    // not just the result.
    EXPECT_EQ(io.ReadAudioFields(nullptr, 0.5, pReader, 7, 1, &pFirst, &pSecond), MV_NOERROR);
    EXPECT_EQ(pFirst, nullptr);
    EXPECT_EQ(pSecond, nullptr);
    EXPECT_TRUE(HasLine("[0:0]ReadAudioFields error[MV_NOERROR][0]"));
    ASSERT_EQ(pReader->m_givenBack.size(), 1u);
    EXPECT_EQ(pReader->m_givenBack[0].p(), pReader->m_samples[0].p());

    // An empty buffer goes back and leaves its slot clear.
    pReader->m_givenBack.clear();
    pReader->m_samples = {Samples(64), Samples(0)};
    EXPECT_EQ(io.ReadAudioFields(nullptr, 0.5, pReader, 7, 1, &pFirst, &pSecond), MV_NOERROR);
    EXPECT_EQ(pFirst, pReader->m_samples[0].p());
    EXPECT_EQ(pSecond, nullptr);
    ASSERT_EQ(pReader->m_givenBack.size(), 1u);
    EXPECT_EQ(pReader->m_givenBack[0].p(), pReader->m_samples[1].p());
    // The buffer handed out carries a reference that is now the caller's, so the test has to
    // release it.
    pFirst->Release();

    // A failed read gives back what came.
    pReader->m_givenBack.clear();
    pReader->m_hrAudio = MV_E_FAIL;
    // With the flag at 0 only one buffer is asked for, so just one goes back even though the
    // reader still holds two.
    EXPECT_EQ(io.ReadAudioFields(nullptr, 0.5, pReader, 7, 0, &pFirst, &pSecond), MV_E_FAIL);
    EXPECT_EQ(pReader->m_givenBack.size(), 1u);
    pReader->m_samples.clear();
    pReader->m_givenBack.clear();

    // Video: one field clears the second slot; a failure logs its time.
    pReader->m_surfaces = {SmallSurface(), SmallSurface()};
    IMvSurface* pA = nullptr;
    IMvSurface* pB = reinterpret_cast<IMvSurface*>(1);
    ASSERT_EQ(io.ReadVideoFields(nullptr, pReader, 1.5, &pA, &pB, false), MV_NOERROR);
    EXPECT_EQ(pA, pReader->m_surfaces[0].p());
    EXPECT_EQ(pB, nullptr);
    pA->Release();
    ASSERT_EQ(io.ReadVideoFields(nullptr, pReader, 1.5, &pA, &pB, true), MV_NOERROR);
    EXPECT_EQ(pB, pReader->m_surfaces[1].p());
    pA->Release();
    pB->Release();
    pReader->m_hrVideo = MV_E_FAIL;
    EXPECT_EQ(io.ReadVideoFields(nullptr, pReader, 1.5, &pA, &pB, true), MV_E_FAIL);
    // The reader wrote nothing on this path and pA still held the address released above, so null
    // here shows that the object clears the slot itself.
    EXPECT_EQ(pA, nullptr);
    EXPECT_TRUE(HasLine("ReadVideoFields Error(1.500000)[MV_E_FAIL][89998fff]"));
    pReader->m_surfaces.clear();
}

TEST_F(MioTpInputOutput, OutputSettingsLandInTheConnectorAndStreamRecords)
{
    CMioTpInputOutput& io = Make(0);
    ASSERT_EQ(io.CreateTopology(0, "Topology"), MV_NOERROR);
    int64_t nValue = 0x1122334455667788;
    // Three refusals with separate codes: a bit of 0 selects nothing, 1024 is a valid bit without
    // a connector, and setting 5 is unknown to this operation on a connector that does exist.
    EXPECT_EQ(io.AccessOutputSetting(1, 2, &nValue, 8, 0), MV_E_FAIL);
    EXPECT_EQ(io.AccessOutputSetting(1, 2, &nValue, 8, 1024), MV_E_NOT_FOUND);
    EXPECT_EQ(io.AccessOutputSetting(1, 5, &nValue, 8, 1), MV_E_NOT_SUPPORTED);
    ASSERT_EQ(io.AccessOutputSetting(1, 2, &nValue, 8, 1), MV_NOERROR);
    nValue = 27;
    ASSERT_EQ(io.AccessOutputSetting(3, 27, &nValue, 8, 1), MV_NOERROR);
    IMvSdiVideoOutputConnector* pConnector = nullptr;
    io.GetSdiOutputConnectorByBit(1, &pConnector);
    SMvSdiVideoOutputConnectorSettings s {};
    s.size = sizeof s;
    ASSERT_EQ(pConnector->GetConnectorSettings(&s), MV_NOERROR);
    int64_t at8 = 0, at16 = 0;
    // The values are checked at their byte offsets in the record, setting 2 at 8 and setting 27 at
    // 16. Copying the bytes out avoids reading them through a pointer of another type.
    std::memcpy(&at8, reinterpret_cast<uint8_t*>(&s) + 8, 8);
    std::memcpy(&at16, reinterpret_cast<uint8_t*>(&s) + 16, 8);
    EXPECT_EQ(at8, 0x1122334455667788);
    EXPECT_EQ(at16, 27);
    int64_t nRead = 0;
    EXPECT_EQ(io.AccessOutputSetting(4, 2, &nRead, 8, 1), MV_NOERROR);
    EXPECT_EQ(nRead, 0x1122334455667788);
    // A value the call would not produce by clearing the buffer, so that success without any write
    // can be recognised.
    nRead = -1;
    EXPECT_EQ(io.AccessOutputSetting(2, 9, &nRead, 8, 1), MV_NOERROR);   // nothing handed out
    EXPECT_EQ(nRead, -1);

    // Stream bytes: nothing to do without a compositor on the connector.
    uint8_t b = 0xA5;
    EXPECT_EQ(io.AccessOutputSetting(3, 18, &b, 1, 1), MV_NOERROR);
    ASSERT_EQ(AddCompositor(0), MV_NOERROR);
    // Each setting writes one byte of the stream's record at the given offset. The bytes written
    // are 0x40 plus the setting, for example 0x43 for 3 and 0x52 for 18, so no two are alike and a
    // mixed-up offset would show.
    const struct { uint32_t nSetting; size_t nOffset; } bytes[] = {{3, 296}, {4, 297}, {18, 308}, {19, 299}};
    for (const auto& c : bytes) {
        SCOPED_TRACE(c.nSetting);
        b = static_cast<uint8_t>(0x40 + c.nSetting);
        ASSERT_EQ(io.AccessOutputSetting(3, c.nSetting, &b, 1, 1), MV_NOERROR);
        TMvSmartPtr<IMvOutputStream> pStream;
        io.GetCompositor(0)->GetFirstOutputStream(&pStream);
        SMvOutputStreamSettings st {};
        st.size = sizeof st;
        pStream->GetOutputStreamSettings(&st);
        EXPECT_EQ(reinterpret_cast<uint8_t*>(&st)[c.nOffset], b);
    }
    // Setting 20 is unknown to operation 3 and refused, whereas operation 7 answers the same
    // setting with success.
    EXPECT_EQ(io.AccessOutputSetting(3, 20, &b, 1, 1), MV_E_NOT_SUPPORTED);
    EXPECT_EQ(io.AccessOutputSetting(7, 20, &b, 1, 1), MV_NOERROR);
}

TEST_F(MioTpInputOutput, GenlockStateAndResolutionComeFromTheCard)
{
    UseMachineFile("[Card0]\nGenlock=unlocked\nGenlockResolution=1280,720,10,2,10,3\n");
    CMioTpInputOutput& io = Make(0);
    SMvIoGenlockState state {};
    EXPECT_EQ(io.AccessGenlockState(1, &state), MV_E_FAIL);
    ASSERT_EQ(io.AccessGenlockState(2, &state), MV_NOERROR);
    // The structure went in all zero, so the size was filled in by the call and the caller need
    // not set it.
    EXPECT_EQ(state.size, 76u);
    EXPECT_EQ(state.eState, keMvGenlockStateUnlocked);
    VbSetGenlockState(0, keMvGenlockStateLocked, keMvTerminationSwitchOn);
    io.AccessGenlockState(2, &state);
    // The second read sees the new state, so the call asks the card each time and does not keep
    // the first answer.
    EXPECT_EQ(state.eState, keMvGenlockStateLocked);

    SMvResolutionInfo r {};
    EXPECT_EQ(io.AccessGenlockResolution(5, &r), MV_E_FAIL);
    ASSERT_EQ(io.AccessGenlockResolution(4, &r), MV_NOERROR);
    EXPECT_EQ(r.ulWidth, 1280u);
    EXPECT_EQ(r.eScanMode, 3u);
    SMvResolutionInfo untouched {};
    // Selector 3 succeeds without writing the resolution. The fault below shows that it still asks
    // the card, as it then returns the card's error.
    EXPECT_EQ(io.AccessGenlockResolution(3, &untouched), MV_NOERROR);
    EXPECT_EQ(untouched.ulWidth, 0u);
    VbInjectFault("genlock.settings", 2, MV_E_NOT_FOUND);
    EXPECT_EQ(io.AccessGenlockResolution(3, &untouched), MV_E_NOT_FOUND);
    // Marks the structure so that the next checks can show it is left as it was when the read
    // fails.
    r.ulWidth = 7;
    EXPECT_EQ(io.AccessGenlockResolution(4, &r), MV_E_NOT_FOUND);
    EXPECT_EQ(r.ulWidth, 7u);

    // The face's fixed answers, slot by slot.
    IMvIODeviceControl& face = io;
    EXPECT_EQ(face.IsKindSupported(3), MV_NOERROR);
    EXPECT_EQ(face.IsKindSupported(2), MV_E_FAIL);
    const HRESULT slots[] = {face.AccessInputSetting(1, 2, nullptr, 0, 1), face.AccessCardSetting(1, 2, nullptr, 0),
                             face.DeviceControl6(0, nullptr), face.DeviceControl12(0, nullptr),
                             face.DeviceControl13(0, nullptr), face.DeviceControl14(0, nullptr),
                             face.DeviceControl15(0, nullptr), face.DeviceControl17(0, nullptr),
                             face.DeviceControl18(0, nullptr)};
    // Slots 13, 15 and 17 answer with success and the other six report that they are not
    // supported. Comparing the two lists at once prints every answer when one of them changes.
    const HRESULT expected[] = {MV_E_NOT_SUPPORTED, MV_E_NOT_SUPPORTED, MV_E_NOT_SUPPORTED,
                                MV_E_NOT_SUPPORTED, MV_NOERROR,         MV_E_NOT_SUPPORTED,
                                MV_NOERROR,         MV_NOERROR,         MV_E_NOT_SUPPORTED};
    EXPECT_EQ(std::vector<HRESULT>(std::begin(slots), std::end(slots)),
              std::vector<HRESULT>(std::begin(expected), std::end(expected)));
    int64_t nOffset = 0;
    EXPECT_EQ(io.GetClockOffset(&nOffset), MV_NOERROR);
    EXPECT_EQ(nOffset, 4);
    EXPECT_EQ(io.Reserved5(), MV_E_NOT_SUPPORTED);
}

TEST_F(MioTpInputOutput, ABufferIsBehindWhenStampedBeforeTheNextUsableUnit)
{
    const struct { const char* what; SMvResolutionInfo r; uint64_t nUnits; int64_t nDelta; bool bBehind; } cases[] = {
        {"progressive, just before now + 1", Progressive720(), 1, -1, true},
        {"progressive, at now + 1", Progressive720(), 1, 0, false},
        {"interlaced, just before now + 2", Interlaced1080(), 2, -1, true},
        {"interlaced, at now + 2", Interlaced1080(), 2, 0, false},
    };
    CMioTpInputOutput& io = Make(0);
    // The comparison needs only a clock, so one is selected directly and no topology is created.
    // The resolution is passed with each call, which lets one object serve both scan modes.
    ASSERT_EQ(io.SelectDefaultSystemClock(), MV_NOERROR);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The extra 5 puts the time inside unit 40 instead of on its edge, so the limit has to be
        // counted from the unit now running: 41 for progressive and 42 for interlaced.
        const uint64_t nNow = FrameCountToTime(40, c.r) + 5;
        Clock()->SetTime(nNow);
        const uint64_t nLimit = FrameCountToTime(TimeToFrameCount(nNow, c.r) + c.nUnits, c.r);
        TMvSmartPtr<IMvAudioSamples> p = Samples(16);
        // A delta of -1 is converted to unsigned and wraps, which gives the time just before the
        // limit. A stamp exactly at the limit is still in time.
        p->SetTimeStampInfo(nLimit + c.nDelta);
        EXPECT_EQ(io.IsBehindClock(p.p(), c.r, 0), c.bBehind);
    }
}

TEST(CardModel, TypeCodeAndNamePrefixGiveTheModel)
{
    // Upper and lower case are treated alike, and type and name have to agree: "XMIO5/X2" gives 6
    // with type 44 but 0 with type 42. A bare "Xmio3" of type 40 still gives model 1, while a bare
    // "XMIO5" of type 44 gives 0.
    const struct { uint32_t nType; const char* pszName; int nModel; } cases[] = {
        {40, "Xmio3/12G Board", 5}, {40, "xmio3l/8", 2}, {40, "XMIO3/4", 4}, {40, "Xmio3", 1}, {41, "Xmio3/", 3},
        {44, "XMIO5/X2 Virtual", 6}, {44, "xmio5q25", 7}, {44, "XMIO5", 0}, {42, "XMIO5/X2", 0},
    };
    for (const auto& c : cases) {
        SMvCardInfo info {};
        info.ulCardType = c.nType;
        std::snprintf(info.szName, sizeof info.szName, "%s", c.pszName);
        EXPECT_EQ(GetCardModel(info), c.nModel) << c.nType << " " << c.pszName;
    }
    // A name filling its field without an end is read within the field.
    SMvCardInfo full {};
    full.ulCardType = 44;
    // The structure starts zeroed, but this overwrites the whole name field, so no terminator is
    // left inside it and a plain string comparison could run on past its end.
    std::memset(full.szName, 'X', sizeof full.szName);
    EXPECT_EQ(GetCardModel(full), 0);
}
