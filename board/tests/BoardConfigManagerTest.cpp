/*
 * Checks how a board configuration manager is created, hands out its engine and topology object,
 * makes channel managers and is taken down again. A test describes the machine's cards as text,
 * then calls Create, which passes a hand-built engine configuration to the factory, and then
 * questions the manager it got. The card type in that configuration has to name a card in the
 * machine text, or the factory answers MV_E_NOT_FOUND. Faults armed just before Create drive the
 * failing paths, and the captured log shows which branch ran.
 */
#include "board/core/BoardConfigManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/core/ThreadLog.h"
#include "board/tests/BoardLogFixture.h"
#include "platform/Clock.h"
#include "outside/vboard/VbTopology.h"

namespace {

// The record the board discovery hands a manager: the card's description
// from byte 4 on, then the video mode.
SMvFlexEngineConfiguration EngineConfiguration(uint32_t nCardType)
{
    SMvFlexEngineConfiguration c {};
    c.size = sizeof c;
    const uint32_t fields[3] = {0, nCardType, 77};   // card index, type code, the field after it
    // The copy puts the three values at bytes 0, 4 and 8 without regard to the member's own type,
    // so a type code of 44 lies in bytes 4 to 7. The rest stays zero from the initialiser.
    std::memcpy(c.cardConfiguration, fields, sizeof fields);
    c.sResolution = {sizeof(SMvResolutionInfo), 1920, 1080, 10, 2, 5, 1};
    return c;
}

} // namespace

class BoardConfigManager : public CBoardLogTest {
protected:
    void SetUp() override
    {
        CBoardLogTest::SetUp();
        ASSERT_EQ(MvCreateInstance(EMvClassId::SystemConfiguration, &m_pSystem), MV_NOERROR);
    }
    void TearDown() override
    {
        // The manager has to go before the base tear-down, which reports any topology still in the
        // system as a failure and then closes the engine.
        m_pManager.Release();
        CBoardLogTest::TearDown();
    }

    HRESULT Create(uint32_t nCardType, int32_t nBoardIndex = 0)
    {
        const SMvFlexEngineConfiguration c = EngineConfiguration(nCardType);
        return CBoardConfigManager::CreateBoardConfigManager(m_pSystem, c, c.sResolution, &m_pManager, -1, -1,
                                                             nBoardIndex);
    }

    TMvSmartPtr<CBoardConfigManager> m_pManager;
};

TEST_F(BoardConfigManager, AnXmioCardGetsAnEngineAndATopologyObject)
{
    UseMachineFile("[Machine]\nCardCount=2\n[Card0]\nType=40\n[Card1]\nType=44\n");
    // SetUp made its system configuration before this machine text was in place. It is dropped and
    // made again so that the manager works from one created under the two-card machine, where type
    // 44 is card 1.
    m_pSystem.Release();
    ASSERT_EQ(MvCreateInstance(EMvClassId::SystemConfiguration, &m_pSystem), MV_NOERROR);
    ASSERT_EQ(Create(44, 1), MV_NOERROR);
    EXPECT_EQ(m_pManager->GetRefCount(), 1u);
    TMvSmartPtr<IMvFlexEngine> pEngine;
    ASSERT_EQ(m_pManager->GetFlexEngine(&pEngine), MV_NOERROR);
    SMvFlexCardDescription card {};
    card.size = sizeof card;
    pEngine->GetCardDescription(&card);
    EXPECT_EQ(card.ulCardType, 44u);
    SMvFlexEngineConfiguration config {};
    config.size = sizeof config;
    pEngine->GetFlexEngineConfiguration(&config);
    EXPECT_EQ(config.sResolution.ulWidth, 1920u);
    EXPECT_EQ(config.sResolution.eScanMode, 1u);

    CMioTpInputOutput* pIo = nullptr;
    ASSERT_EQ(m_pManager->GetMioTpInputOutput(&pIo), MV_NOERROR);
    ASSERT_NE(pIo, nullptr);
    EXPECT_EQ(pIo->GetCardIndex(), 1);
    EXPECT_TRUE(pIo->IsXmio5());
    SMvResolutionInfo r {};
    EXPECT_EQ(m_pManager->ReadGenlockResolution(&r), MV_NOERROR);
    EXPECT_EQ(r.ulHeight, 1080u);
    EXPECT_EQ(m_pManager->ProbeGenlockResolution(&r), MV_NOERROR);
    // The pointer starts as a non-null value that is not used as an address, so the check for null
    // below tells a call that clears its result from one that leaves it untouched.
    IMvGenlockControl* pGenlock = reinterpret_cast<IMvGenlockControl*>(1);
    EXPECT_EQ(m_pManager->GetGenlockControl(&pGenlock), MV_E_FAIL);
    EXPECT_EQ(pGenlock, nullptr);
    EXPECT_EQ(m_pManager->IsOutputAvailable(1), MV_E_INVALID_PARAMETER);

    // A channel manager inherits the board index and gets its own engine
    // and topology object.
    TMvSmartPtr<CBoardConfigManager> pChannel;
    const SMvFlexEngineConfiguration c = EngineConfiguration(44);
    ASSERT_EQ(m_pManager->CreateChannelManager(m_pSystem, c, c.sResolution, &pChannel), MV_NOERROR);
    EXPECT_EQ(pChannel->GetBoardIndex(), 1);
    CMioTpInputOutput* pChannelIo = nullptr;
    ASSERT_EQ(pChannel->GetMioTpInputOutput(&pChannelIo), MV_NOERROR);
    EXPECT_NE(pChannelIo, pIo);
    EXPECT_EQ(m_pManager->CreateChannelManager(m_pSystem, c, c.sResolution, nullptr), MV_E_INVALID_PARAMETER);
}

TEST_F(BoardConfigManager, ACardOutsideTheFamiliesGetsAnEngineOnly)
{
    UseMachineFile("[Card0]\nType=41\nName=Other\n");
    ASSERT_EQ(Create(41), MV_NOERROR);
    // Creation still succeeds here. This line marks the branch that leaves the topology object
    // out, and the getters and genlock calls below fail for want of it.
    EXPECT_TRUE(m_debug.Has("CBoardConfigManager:_Initialize Error Not XMIO3"));
    TMvSmartPtr<IMvFlexEngine> pEngine;
    m_pManager->GetFlexEngine(&pEngine);
    EXPECT_NE(pEngine.p(), nullptr);
    CMioTpInputOutput* pIo = nullptr;
    EXPECT_EQ(m_pManager->GetMioTpInputOutput(&pIo), MV_E_FAIL);
    IMvIODeviceControl* pControl = nullptr;
    EXPECT_EQ(m_pManager->GetIoDeviceControl(&pControl), MV_E_FAIL);
    SMvResolutionInfo r {};
    EXPECT_EQ(m_pManager->ReadGenlockResolution(&r), MV_E_FAIL);
    EXPECT_EQ(m_pManager->ProbeGenlockResolution(&r), MV_E_FAIL);
}

TEST_F(BoardConfigManager, SomeCardTypesMakeNoChannelManagers)
{
    for (const uint32_t nType : {2u, 3u, 20u, 21u, 26u}) {
        SCOPED_TRACE(nType);
        UseMachineFile("[Card0]\nType=" + std::to_string(nType) + "\n");
        m_pSystem.Release();
        ASSERT_EQ(MvCreateInstance(EMvClassId::SystemConfiguration, &m_pSystem), MV_NOERROR);
        // The board manager itself is made for these types; it is the request for a channel
        // manager that is refused, with the out pointer left null.
        ASSERT_EQ(Create(nType), MV_NOERROR);
        TMvSmartPtr<CBoardConfigManager> pChannel;
        const SMvFlexEngineConfiguration c = EngineConfiguration(nType);
        EXPECT_EQ(m_pManager->CreateChannelManager(m_pSystem, c, c.sResolution, &pChannel), MV_E_INVALID_PARAMETER);
        EXPECT_EQ(pChannel.p(), nullptr);
        m_pManager.Release();
    }
}

TEST_F(BoardConfigManager, CreationFailuresHandOutNothing)
{
    const SMvFlexEngineConfiguration c = EngineConfiguration(44);
    EXPECT_EQ(CBoardConfigManager::CreateBoardConfigManager(m_pSystem, c, c.sResolution, nullptr, -1, -1, 0),
              MV_E_INVALID_PARAMETER);
    CBoardConfigManager::FailNextAllocationForTest();
    EXPECT_EQ(Create(44), MV_E_OUT_OF_MEMORY);
    EXPECT_EQ(m_pManager.p(), nullptr);

    const struct { const char* what; const char* pszPoint; uint32_t nType; HRESULT hr; const char* pszLine; } cases[] = {
        {"no engine creator", "create.instance", 44, MV_E_NOT_SUPPORTED, "Instans IMvFlexEngineCreator Error[MV_E_NOT_SUPPORTED]"},
        {"no engine", "engine.create", 44, MV_E_OUT_OF_MEMORY, "CreateFlexEngine Error[MV_E_OUT_OF_MEMORY]"},
        {"no engine, other family", "engine.create", 41, MV_E_FAIL, "CreateFlexEngine Error[MV_E_FAIL]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseMachineFile("[Card0]\nType=" + std::to_string(c.nType) + "\n");
        m_debug.Clear();
        VbInjectFault(c.pszPoint, 1, c.hr);
        EXPECT_EQ(Create(c.nType, 1), c.hr);
        EXPECT_EQ(m_pManager.p(), nullptr);
        EXPECT_TRUE(m_debug.Has(c.pszLine));
        EXPECT_TRUE(m_debug.Has("[1]CBoardConfigManager::_Initialize() failed[" + std::string(GetErrorName(c.hr)) + "]"));
        // The engine steps fail before the card family is looked at, so this line is absent even
        // for type 41, which writes it when its creation gets that far.
        EXPECT_FALSE(m_debug.Has("CBoardConfigManager:_Initialize Error Not XMIO3"));
    }
    // No machine card of the type asked for: the engine creator's answer.
    UseMachineFile("[Card0]\nType=40\n");
    EXPECT_EQ(Create(44), MV_E_NOT_FOUND);
}

TEST_F(BoardConfigManager, ReleaseDeletesTheTopologyObjectWhateverOthersHold)
{
    ASSERT_EQ(Create(44), MV_NOERROR);
    CMioTpInputOutput* pIo = nullptr;
    ASSERT_EQ(m_pManager->GetMioTpInputOutput(&pIo), MV_NOERROR);
    ASSERT_EQ(pIo->CreateTopology(0, "Topology"), MV_NOERROR);
    // A reference the caller forgot to give back.
    IMvIODeviceControl* pControl = nullptr;
    ASSERT_EQ(m_pManager->GetIoDeviceControl(&pControl), MV_NOERROR);
    // One reference is the manager's and the other came with pControl, which counts on the same
    // object.
    EXPECT_EQ(pIo->GetRefCount(), 2u);
    EXPECT_EQ(pControl->IsKindSupported(3), MV_NOERROR);
    const int64_t nBefore = CMvUnknown::LiveObjects();
    m_debug.Clear();
    // _Release empties the manager but leaves the object itself alive in m_pManager, so it can be
    // asked again and set up again below. pIo and pControl point at a deleted object from here on;
    // pIo serves just as a place for results.
    EXPECT_EQ(m_pManager->_Release(), MV_NOERROR);
    EXPECT_TRUE(m_debug.Has("~CMvErrorCallbackHandler END"));
    EXPECT_LT(CMvUnknown::LiveObjects(), nBefore);
    EXPECT_EQ(m_pManager->GetMioTpInputOutput(&pIo), MV_E_FAIL);
    // The topology went with it; a new set-up starts afresh.
    EXPECT_TRUE(VbSystemTopologies().empty());
    EXPECT_EQ(m_pManager->_Initialize(0), MV_NOERROR);
    EXPECT_EQ(m_pManager->GetMioTpInputOutput(&pIo), MV_NOERROR);
}
