/*
 * Builds the engine of one card and, for card types 40 and 44, the topology object that works on
 * that engine. CreateBoardConfigManager allocates a manager and runs _Initialize, which clears
 * earlier state, creates the engine and then the topology object, in that order because the second
 * is given the first. CreateChannelManager goes the same way with values taken from an existing
 * manager. The accessors hand out what was built, and those that need the topology object fail on
 * cards that have none.
 */
#include "board/core/BoardConfigManager.h"

#include <atomic>
#include <cstring>
#include <new>

#include "board/core/MvErrorText.h"
#include "board/core/ThreadLog.h"

namespace {

// Read and cleared by one exchange in CreateBoardConfigManager, so a single request makes exactly
// one allocation fail.
std::atomic<bool> s_bFailNextAllocation {false};

// Type codes of cards whose managers make no channel managers.
constexpr uint32_t s_noChannelTypes[] = {2, 3, 20, 21, 26};
constexpr uint32_t kEngineValue = 16;

// Reads 32 bits at a byte offset into the record; memcpy keeps this valid whatever the alignment
// or declared type there. The offset plus four must stay inside the record, as nothing checks it.
uint32_t ConfigurationField(const SMvFlexEngineConfiguration& c, size_t nOffset)
{
    uint32_t n = 0;
    std::memcpy(&n, reinterpret_cast<const uint8_t*>(&c) + nOffset, sizeof n);
    return n;
}

} // namespace

HRESULT CBoardConfigManager::CreateBoardConfigManager(IMvSystemConfiguration* pSystemConfiguration,
                                                      const SMvFlexEngineConfiguration& engineConfiguration,
                                                      const SMvResolutionInfo& resolution,
                                                      CBoardConfigManager** ppManager, int32_t nValue1,
                                                      int32_t nValue2, int32_t nBoardIndex)
{
    // Past this check the caller's pointer is null unless the manager was fully set up, so no
    // failure leaves an old value in it.
    if (!ppManager) return MV_E_INVALID_PARAMETER;
    *ppManager = nullptr;
    CBoardConfigManager* pNew = nullptr;
    if (!s_bFailNextAllocation.exchange(false))
        pNew = new (std::nothrow)
            CBoardConfigManager(pSystemConfiguration, engineConfiguration, resolution, nValue1, nValue2);
    if (!pNew) return MV_E_OUT_OF_MEMORY;
    // The smart pointer holds the manager while it is initialised: a failure return lets go of it,
    // and success passes the reference on to the caller through Detach.
    TMvSmartPtr<CBoardConfigManager> pManager(pNew);
    const HRESULT hr = pManager->_Initialize(nBoardIndex);
    if (FAILED(hr)) {
        WriteMioLog(u"[%d]CBoardConfigManager::_Initialize() failed[%s]", nBoardIndex, MvErrorText(hr).c_str());
        return hr;
    }
    *ppManager = pManager.Detach();
    return hr;
}

CBoardConfigManager::CBoardConfigManager(IMvSystemConfiguration* pSystemConfiguration,
                                         const SMvFlexEngineConfiguration& engineConfiguration,
                                         const SMvResolutionInfo& resolution, int32_t nValue1, int32_t nValue2)
    : CMvUnknown("CBoardConfigManager"), m_engineConfiguration(engineConfiguration), m_resolution(resolution),
      m_nValue1(nValue1), m_nValue2(nValue2), m_pSystemConfiguration(pSystemConfiguration)
{
}

// The topology object has to go first, through _Release, as it was constructed with the system
// configuration that is let go after it.
CBoardConfigManager::~CBoardConfigManager()
{
    _Release();
    m_pSystemConfiguration.Release();
    m_pInputOutput.Release();
    m_pFlexEngine.Release();
}

uint32_t CBoardConfigManager::GetCardType() const
{
    return ConfigurationField(m_engineConfiguration, 8);
}

uint32_t CBoardConfigManager::GetCardField() const
{
    return ConfigurationField(m_engineConfiguration, 12);
}

void CBoardConfigManager::FailNextAllocationForTest()
{
    s_bFailNextAllocation = true;
}

// Can be run again on the same manager, since _Release empties it first. Other card types than 40
// and 44 succeed with an engine alone, so success does not promise a topology object.
HRESULT CBoardConfigManager::_Initialize(int32_t nBoardIndex)
{
    m_nBoardIndex = nBoardIndex;
    _Release();
    const HRESULT hr = _CreateFlexEngine();
    const uint32_t nType = GetCardType();
    if (nType != 40 && nType != 44) {
        if (hr != MV_NOERROR) return hr;
        WriteMioLog(u"CBoardConfigManager:_Initialize Error Not XMIO3");
        return MV_NOERROR;
    }
    if (hr != MV_NOERROR) return hr;
    return _CreateInputOutput(nBoardIndex);
}

HRESULT CBoardConfigManager::_CreateFlexEngine()
{
    TMvSmartPtr<IMvFlexEngineCreator> pCreator;
    HRESULT hr = MvCreateInstance(EMvClassId::FlexEngineCreator, &pCreator);
    if (FAILED(hr)) {
        WriteMioLog(u"Instans IMvFlexEngineCreator Error[%s]", MvErrorText(hr).c_str());
        return hr;
    }
    // A success code other than MV_NOERROR skips the engine and is returned as it is; _Initialize
    // then stops there too.
    if (hr == MV_NOERROR && pCreator) {
        hr = pCreator->CreateFlexEngine(GetCardType(), GetCardField(), m_engineConfiguration.sResolution, kEngineValue,
                                        &m_pFlexEngine);
        if (FAILED(hr)) WriteMioLog(u"CreateFlexEngine Error[%s]", MvErrorText(hr).c_str());
    }
    return hr;
}

// Must follow _CreateFlexEngine, whose engine pointer is passed to the constructor.
HRESULT CBoardConfigManager::_CreateInputOutput(int32_t nBoardIndex)
{
    m_pInputOutput = new CMioTpInputOutput(m_resolution, m_pSystemConfiguration, m_pFlexEngine, nBoardIndex);
    return MV_NOERROR;
}

HRESULT CBoardConfigManager::_Release()
{
    m_pFlexEngine.Release();
    m_availableOutputs.clear();
    if (CMioTpInputOutput* p = m_pInputOutput.p()) {
        // Deleted outright: the holders of plain pointers are gone by now,
        // and a reference someone forgot must not keep the card's
        // topology running.
        if (p->GetRefCount() == 1) p->AddRef();
        // This must not be the release that takes the count to zero, or the delete below would
        // destroy the object a second time. A count of 1 was therefore raised to 2 and falls back
        // to 1 here; a count of 3 falls to 2.
        m_pInputOutput.Release();
        delete p;
    }
    return MV_NOERROR;
}

// The refusal looks at this manager's own card type, not at the configuration passed in, and
// leaves ppManager unwritten. The new manager takes over this one's two values and board index.
HRESULT CBoardConfigManager::CreateChannelManager(IMvSystemConfiguration* pSystemConfiguration,
                                                  const SMvFlexEngineConfiguration& engineConfiguration,
                                                  const SMvResolutionInfo& resolution,
                                                  CBoardConfigManager** ppManager)
{
    if (!ppManager) return MV_E_INVALID_PARAMETER;
    for (const uint32_t nType : s_noChannelTypes)
        if (GetCardType() == nType) return MV_E_INVALID_PARAMETER;
    return CreateBoardConfigManager(pSystemConfiguration, engineConfiguration, resolution, ppManager, m_nValue1,
                                    m_nValue2, m_nBoardIndex);
}

// The caller gets a reference of its own to release. The result is MV_NOERROR even when there is
// no engine, so the pointer itself has to be tested.
HRESULT CBoardConfigManager::GetFlexEngine(IMvFlexEngine** ppEngine)
{
    if (ppEngine) {
        *ppEngine = m_pFlexEngine.p();
        if (*ppEngine) (*ppEngine)->AddRef();
    }
    return MV_NOERROR;
}

// No reference is added here, unlike in GetFlexEngine. With a null argument the call merely tells
// whether the object exists.
HRESULT CBoardConfigManager::GetMioTpInputOutput(CMioTpInputOutput** ppInputOutput)
{
    if (ppInputOutput) *ppInputOutput = m_pInputOutput.p();
    return m_pInputOutput ? MV_NOERROR : MV_E_FAIL;
}

HRESULT CBoardConfigManager::GetIoDeviceControl(IMvIODeviceControl** ppControl)
{
    if (ppControl) *ppControl = nullptr;
    if (!m_pInputOutput) return MV_E_FAIL;
    return MvHandOut<IMvIODeviceControl>(m_pInputOutput.p(), ppControl);
}

HRESULT CBoardConfigManager::GetGenlockControl(IMvGenlockControl** ppControl)
{
    if (ppControl) *ppControl = nullptr;
    return MV_E_FAIL;
}

// Fails with MV_E_FAIL on cards without a topology object, as does ProbeGenlockResolution; the two
// differ in the first argument alone.
HRESULT CBoardConfigManager::ReadGenlockResolution(SMvResolutionInfo* pResolution)
{
    return m_pInputOutput ? m_pInputOutput->AccessGenlockResolution(4, pResolution) : MV_E_FAIL;
}

HRESULT CBoardConfigManager::ProbeGenlockResolution(SMvResolutionInfo* pResolution)
{
    return m_pInputOutput ? m_pInputOutput->AccessGenlockResolution(3, pResolution) : MV_E_FAIL;
}

HRESULT CBoardConfigManager::IsOutputAvailable(uint32_t nConnectorBit)
{
    for (const uint32_t nBit : m_availableOutputs)
        if (nBit == nConnectorBit) return MV_E_FAIL;
    return MV_E_INVALID_PARAMETER;
}
