/*
 * Checks the board library's objects around the engine: the list of system topologies, a card's
 * clocks, connector records, and genlock and error notices. SetUp creates the system configuration
 * and takes its first card, and the tests work from these two without opening an engine. Cards,
 * clocks, connectors and topologies are reached through enumerators that hand out one object per
 * Next. TearDown expects the list of topologies to be empty, so a test that creates one has to
 * destroy it; releasing the pointer is not enough.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/tests/VirtualBoardFixture.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VbGenlock.h"
#include "outside/vboard/VbTopology.h"

namespace {

// Records what it is told through both callback interfaces, so one object can be registered for
// genlock and for error notices, and a test can compare the whole history afterwards.
class CGenlockNotices : public IMvGenlockNotificationCallback, public IMvErrorNotificationCallback {
public:
    HRESULT NotifyGenlockStatus(const SMvGenlockInfo& info) override
    {
        states.push_back(info.eState);
        return MV_NOERROR;
    }
    HRESULT NotifyError(HRESULT hr) override
    {
        errors.push_back(hr);
        return MV_NOERROR;
    }
    std::vector<uint32_t> states;
    std::vector<HRESULT> errors;
};

} // namespace

class VbSystemTopology : public CVirtualBoardTest {
protected:
    void SetUp() override
    {
        CVirtualBoardTest::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so the tests use m_pSystem
        // and m_pCard without checks of their own.
        ASSERT_EQ(MvCreateInstance(EMvClassId::SystemConfiguration, &m_pSystem), MV_NOERROR);
        TMvSmartPtr<IMvSystemConfigurationCardEnumerator> pCards;
        m_pSystem->CreateCardEnumerator(&pCards);
        ASSERT_EQ(pCards->Next(&m_pCard), MV_NOERROR);
    }
    void TearDown() override
    {
        // The test body's own pointers are gone by now, so a topology still listed here is one
        // that was never destroyed.
        EXPECT_TRUE(VbSystemTopologies().empty());
        // The card and then the system are released before the base TearDown, which counts the
        // objects still alive.
        m_pCard.Release();
        CloseEngine();
        CVirtualBoardTest::TearDown();
    }

    // Keeps the enumerator's order, which the tests index by: the card's own clock at 0, then the
    // inputs' clocks.
    std::vector<TMvSmartPtr<IMvSystemClock>> Clocks()
    {
        TMvSmartPtr<IMvSystemClockEnumerator> pEnum;
        EXPECT_EQ(m_pCard->GetSystemClockEnumerator(&pEnum), MV_NOERROR);
        std::vector<TMvSmartPtr<IMvSystemClock>> clocks;
        for (TMvSmartPtr<IMvSystemClock> p; pEnum->Next(&p) == MV_NOERROR;) clocks.push_back(p);
        return clocks;
    }

    TMvSmartPtr<IMvCardConfiguration> m_pCard;
};

TEST_F(VbSystemTopology, TopologiesStayListedUntilTheirTearDown)
{
    const auto clocks = Clocks();
    TMvSmartPtr<IMvSystemTopology> pA, pB;
    // The two topologies get different clocks, so a mix-up between them shows when pB is asked for
    // its clock below.
    ASSERT_EQ(m_pSystem->CreateSystemTopology("A", clocks[0], &pA), MV_NOERROR);
    ASSERT_EQ(m_pSystem->CreateSystemTopology("B", clocks[1], &pB), MV_NOERROR);
    // A null place for the result is an error, and the names read below show that no C was listed
    // on the way.
    EXPECT_EQ(m_pSystem->CreateSystemTopology("C", Clock(0), nullptr), MV_E_INVALID_PARAMETER);
    TMvSmartPtr<IMvSystemTopologyEnumerator> pEnum;
    ASSERT_EQ(m_pSystem->CreateSystemTopologyEnumerator(&pEnum), MV_NOERROR);
    pA.Release();   // the system still holds it
    std::vector<std::string> names;
    for (TMvSmartPtr<IMvSystemTopology> p; pEnum->Next(&p) == MV_NOERROR;) {
        char sz[8] = {};
        p->GetName(sz, sizeof sz);
        names.push_back(sz);
    }
    // The names come back in the order of creation.
    EXPECT_EQ(names, (std::vector<std::string> {"A", "B"}));
    TMvSmartPtr<IMvSystemClock> pClock;
    pB->GetSystemClock(&pClock);
    // Compares addresses: the topology must hand back the very clock it was made with.
    EXPECT_EQ(pClock.p(), clocks[1].p());

    // The tear-down: nothing new is made, and the system lets go.
    SMvNodeDescription node {};
    node.size = sizeof node;
    TMvSmartPtr<IMvNode> pNode;
    // The same call is repeated after the tear-down, so the state of the topology is what turns
    // its result into MV_E_FAIL.
    ASSERT_EQ(pB->CreateCardNode(node, nullptr, nullptr, &pNode), MV_NOERROR);
    EXPECT_EQ(pB->StopAllStreams(), MV_NOERROR);
    EXPECT_EQ(pB->DestroyAllNodes(), MV_NOERROR);
    // pB can still be called after this, as the test holds a reference; what goes is the system's
    // entry in its list.
    EXPECT_EQ(pB->DestroyTopology(), MV_NOERROR);
    EXPECT_EQ(pB->CreateCardNode(node, nullptr, nullptr, &pNode), MV_E_FAIL);
    EXPECT_EQ(VbSystemTopologies().size(), 1u);
    // The enumerator was made while both topologies were listed. After Reset it yields just the
    // one left, so it has to follow the current list and not a copy taken when it was made.
    pEnum->Reset();
    TMvSmartPtr<IMvSystemTopology> pLeft;
    ASSERT_EQ(pEnum->Next(&pLeft), MV_NOERROR);
    EXPECT_EQ(pEnum->Next(&pB), MV_E_NOT_FOUND);
    // This is A, whose pointer the test gave up earlier, so the enumerator is the way back to it.
    // Left listed, it would fail TearDown.
    EXPECT_EQ(pLeft->DestroyTopology(), MV_NOERROR);
}

TEST_F(VbSystemTopology, ACardHasItsOwnClockThenOnePerInput)
{
    const auto clocks = Clocks();
    // One clock for the card and one for each of its two inputs.
    ASSERT_EQ(clocks.size(), 3u);
    uint32_t eType = 0;
    clocks[0]->GetSystemClockType(&eType);
    EXPECT_EQ(eType, keMvSystemClockTypeCard);
    TMvSmartPtr<IMvSdiVideoInputConnectorsEnumerator> pInputs;
    m_pCard->GetSdiVideoInputConnectorsEnumerator(&pInputs);
    // pInputs moves on once per turn, so clock i is matched with input i - 1.
    for (size_t i = 1; i < clocks.size(); ++i) {
        SCOPED_TRACE(i);
        clocks[i]->GetSystemClockType(&eType);
        EXPECT_EQ(eType, keMvSystemClockTypeInput);
        TMvSmartPtr<IMvSystemClockInput> pFace;
        ASSERT_EQ(MvQueryInterface(clocks[i].p(), &pFace), MV_NOERROR);
        TMvSmartPtr<IMvSdiVideoInputConnector> pFollowed, pInput;
        pFace->GetInputConnector(&pFollowed);
        pInputs->Next(&pInput);
        EXPECT_EQ(pFollowed.p(), pInput.p());
        // In step with the card.
        Clock(0)->SetTime(12345);
        // Starts at 0, so a GetTime that writes nothing cannot pass for the time just set on the
        // card's clock.
        uint64_t nTime = 0;
        clocks[i]->GetTime(&nTime);
        EXPECT_EQ(nTime, 12345u);
    }
}

TEST_F(VbSystemTopology, ConnectorRecordsAreCheckedAndKept)
{
    TMvSmartPtr<IMvSdiVideoOutputConnectorsEnumerator> pOutputs;
    m_pCard->GetSdiVideoOutputConnectorsEnumerator(&pOutputs);
    TMvSmartPtr<IMvSdiVideoOutputConnector> pOut;
    ASSERT_EQ(pOutputs->Next(&pOut), MV_NOERROR);
    SMvSdiVideoOutputConnectorSettings s {};
    // The size field is still 0 here, and a record without its size is refused, even for reading.
    EXPECT_EQ(pOut->GetConnectorSettings(&s), MV_E_INVALID_PARAMETER);
    s.size = sizeof s;
    s.i64Value16 = -5;
    EXPECT_EQ(pOut->SetConnectorSettings(s), MV_NOERROR);
    // A second, cleared record, so the -5 can only have come from the connector.
    SMvSdiVideoOutputConnectorSettings back {};
    back.size = sizeof back;
    ASSERT_EQ(pOut->GetConnectorSettings(&back), MV_NOERROR);
    EXPECT_EQ(back.i64Value16, -5);
    TMvSmartPtr<IMvEmbeddedAudioOutputPairConnectorsEnumerator> pPairs;
    ASSERT_EQ(pOut->GetEmbeddedAudioOutputPairsEnumerator(&pPairs), MV_NOERROR);
    int nPairs = 0;
    for (TMvSmartPtr<IMvEmbeddedAudioOutputPairConnector> p; pPairs->Next(&p) == MV_NOERROR;) ++nPairs;
    // Four pairs make eight embedded channels on an SDI output.
    EXPECT_EQ(nPairs, 4);

    TMvSmartPtr<IMvAesEbuAudioOutputPairConnectorsEnumerator> pAes;
    m_pCard->GetAesEbuAudioOutputPairConnectorsEnumerator(&pAes);
    TMvSmartPtr<IMvAesEbuAudioOutputPairConnector> pPair;
    ASSERT_EQ(pAes->Next(&pPair), MV_NOERROR);
    SMvAesEbuAudioSource source {};
    // A size that is not 0 but differs from the record's own is refused as well.
    source.size = 20;
    EXPECT_EQ(pPair->SetAudioSource(source), MV_E_INVALID_PARAMETER);
    source.size = sizeof source;
    EXPECT_EQ(pPair->SetAudioSource(source), MV_NOERROR);   // no stream: off its source

    // Genlock and card notices reach every registered callback until it
    // is unregistered.
    TMvSmartPtr<IMvGenlockConfiguration> pGenlock;
    ASSERT_EQ(m_pCard->GetGenlockConfiguration(&pGenlock), MV_NOERROR);
    TMvSmartPtr<IMvGenlockNotification> pNotices;
    ASSERT_EQ(pGenlock->GetGenlockNotification(&pNotices), MV_NOERROR);
    TMvSmartPtr<IMvErrorNotification> pErrors;
    ASSERT_EQ(m_pCard->GetErrorNotification(&pErrors), MV_NOERROR);
    // Lives on the stack, so both registrations have to end before the test returns.
    CGenlockNotices seen;
    pNotices->RegisterCallback(&seen);
    pErrors->RegisterCallback(&seen);
    // Nothing here waits for delivery: both notices must have arrived by the time the callbacks
    // are unregistered.
    VbSetGenlockState(0, keMvGenlockStateRecovering, keMvTerminationSwitchOn);
    VbRaiseCardError(0, MV_E_TIME_OUT);
    pNotices->UnregisterCallback(&seen);
    pErrors->UnregisterCallback(&seen);
    // Sent with the callbacks gone. The lists are compared whole below, so one more entry in
    // either would fail the test.
    VbSetGenlockState(0, keMvGenlockStateLocked, keMvTerminationSwitchOn);
    VbRaiseCardError(0, MV_E_FAIL);
    EXPECT_EQ(seen.states, std::vector<uint32_t> {keMvGenlockStateRecovering});
    EXPECT_EQ(seen.errors, std::vector<HRESULT> {MV_E_TIME_OUT});
    SMvGenlockInfo info {};
    info.size = sizeof info;
    ASSERT_EQ(pGenlock->GetGenlockStatus(&info), MV_NOERROR);
    // The state itself has moved on to the second value, although nobody was registered to hear of
    // it.
    EXPECT_EQ(info.eState, keMvGenlockStateLocked);
    // This machine has no card with index 3.
    EXPECT_EQ(VbSetGenlockState(3, 1, 1), MV_E_NOT_FOUND);
}
