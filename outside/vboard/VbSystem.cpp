// The system configuration, the cards with their connectors, and the
// engine creator: the entry objects of the virtual machine.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "outside/vboard/MvInterfaces.h"
#include "outside/vboard/VbAudio.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VbEngine.h"
#include "outside/vboard/VbFaults.h"
#include "outside/vboard/VbGenlock.h"
#include "outside/vboard/VbTopology.h"
#include "outside/vboard/VbSurface.h"
#include "outside/vboard/VirtualClock.h"
#include "outside/vboard/VirtualMachine.h"

namespace {

constexpr uint32_t kMaxPoolBuffers = 256;
constexpr uint32_t kMaxAudioBytes = 16 * 4 * 48000;

void CopyText(char* pDst, size_t cbDst, const std::string& str)
{
    const size_t n = std::min(str.size(), cbDst - 1);
    std::memcpy(pDst, str.data(), n);
    pDst[n] = 0;
}

class CVbAesEbuPair : public CMvUnknown, public IMvAesEbuAudioOutputPairConnector {
public:
    explicit CVbAesEbuPair(uint32_t nPosition) : CMvUnknown("CVbAesEbuPair"), m_nPosition(nPosition)
    {
        m_source.size = sizeof m_source;
    }
    HRESULT GetPositionNumber(uint32_t* p) override { if (!p) return MV_E_INVALID_PARAMETER; *p = m_nPosition; return MV_NOERROR; }
    HRESULT SetAudioSource(const SMvAesEbuAudioSource& source) override
    {
        if (const HRESULT hr = VbFaultAt("aes.source"); FAILED(hr)) return hr;
        if (source.size != sizeof source || (source.pStream && source.ui64Pair != 1 && source.ui64Pair != 2))
            return MV_E_INVALID_PARAMETER;
        std::lock_guard lock(m_mutex);
        m_pStream = source.pStream;
        m_source = source;
        return MV_NOERROR;
    }
    HRESULT GetAudioSource(SMvAesEbuAudioSource* pSource) override
    {
        if (!pSource || pSource->size != sizeof(SMvAesEbuAudioSource)) return MV_E_INVALID_PARAMETER;
        std::lock_guard lock(m_mutex);
        *pSource = m_source;
        return MV_NOERROR;
    }

private:
    const uint32_t m_nPosition;
    std::mutex m_mutex;
    SMvAesEbuAudioSource m_source {};
    // The stream stays alive as long as the pair names it.
    TMvSmartPtr<IMvOutputStream> m_pStream;
};

// The timing of an SDI input: the card's clock under another face, since
// every input of a virtual card runs in step with it.
class CVbInputClock : public CMvUnknown, public IMvSystemClock, public IMvSystemClockInput {
public:
    CVbInputClock(CVirtualClock* pClock, IMvSdiVideoInputConnector* pInput)
        : CMvUnknown("CVbInputClock"), m_pClock(pClock), m_pInput(pInput)
    {
    }
    HRESULT GetTime(uint64_t* p) override { return m_pClock->GetTime(p); }
    HRESULT RequestEventAtEachUnit(CKwEvent* p) override { return m_pClock->RequestEventAtEachUnit(p); }
    HRESULT CancelEventAtEachUnit(CKwEvent* p) override { return m_pClock->CancelEventAtEachUnit(p); }
    HRESULT GetUnitRate(uint32_t* pNum, uint32_t* pDen) override { return m_pClock->GetUnitRate(pNum, pDen); }
    HRESULT GetSystemClockType(uint32_t* p) override
    {
        if (!p) return MV_E_INVALID_PARAMETER;
        *p = keMvSystemClockTypeInput;
        return MV_NOERROR;
    }
    HRESULT GetInputConnector(IMvSdiVideoInputConnector** pp) override { return MvHandOut(m_pInput.p(), pp); }
    CVirtualClock* CardClock() const { return m_pClock.p(); }

private:
    TMvSmartPtr<CVirtualClock> m_pClock;
    TMvSmartPtr<IMvSdiVideoInputConnector> m_pInput;
};

class CVbCardConfiguration : public CMvUnknown, public IMvCardConfiguration {
public:
    CVbCardConfiguration(uint32_t nIndex, const CVbCardSpec& spec, CVirtualClock* pClock, CVbGenlock* pGenlock,
                         CVbCardErrors* pErrors)
        : CMvUnknown("CVbCardConfiguration"), m_nIndex(nIndex), m_spec(spec), m_pClock(pClock),
          m_pGenlock(pGenlock), m_pErrors(pErrors)
    {
        for (uint32_t i = 0; i < spec.nSdiInputs; ++i)
            m_inputs.emplace_back(
                new CVbInputConnector(nIndex, spec.inputPositions[i], spec.nEmbeddedPairs, spec.inputSources[i]));
        for (uint32_t i = 0; i < spec.nSdiOutputs; ++i)
            m_outputs.emplace_back(new CVbOutputConnector(nIndex, spec.outputPositions[i], spec.nEmbeddedPairs));
        for (uint32_t i = 0; i < spec.nSdiInputs; ++i)
            if (spec.inputCompanions[i] >= 0) m_inputs[i]->m_pCompanion = m_inputs[spec.inputCompanions[i]].p();
        for (uint32_t i = 0; i < spec.nSdiOutputs; ++i)
            if (spec.outputCompanions[i] >= 0) m_outputs[i]->m_pCompanion = m_outputs[spec.outputCompanions[i]].p();
        for (uint32_t i = 0; i < spec.nAesEbuPairs; ++i) m_aes.emplace_back(new CVbAesEbuPair(i + 1));
        for (uint32_t i = 0; i < spec.nAesEbuInputPairs; ++i) m_aesInputs.emplace_back(new TVbNumberedConnector<IMvAesEbuAudioInputPairConnector>(i + 1));
        m_clocks.emplace_back(static_cast<IMvSystemClock*>(pClock));
        for (const auto& pInput : m_inputs) m_clocks.emplace_back(new CVbInputClock(pClock, pInput.p()));
    }

    HRESULT GetCardInformation(SMvCardInfo* pInfo) override
    {
        // The caller states the sizes of the record and its two inner
        // records; a record of another layout is refused.
        if (!pInfo || pInfo->size != sizeof(SMvCardInfo) || pInfo->sFirmware.size != sizeof(pInfo->sFirmware)
            || pInfo->sBus.size != sizeof(pInfo->sBus))
            return MV_E_INVALID_PARAMETER;
        SMvCardInfo info {};
        info.size = sizeof info;
        info.sFirmware.size = sizeof info.sFirmware;
        info.sBus.size = sizeof info.sBus;
        info.ulCardIndex = m_nIndex;
        info.ulSdiInputCount = m_spec.nSdiInputs;
        info.ulSdiOutputCount = m_spec.nSdiOutputs;
        info.ulAesEbuOutputPairCount = m_spec.nAesEbuPairs;
        info.ulEmbeddedPairsPerConnector = m_spec.nEmbeddedPairs;
        CopyText(info.szSerialNumber, sizeof info.szSerialNumber, m_spec.strSerial);
        CopyText(info.szName, sizeof info.szName, m_spec.strName);
        info.ulCardType = m_spec.nType;
        *pInfo = info;
        return MV_NOERROR;
    }
    HRESULT GetSdiVideoInputConnectorsEnumerator(IMvSdiVideoInputConnectorsEnumerator** pp) override
    {
        return VbEnumerate<IMvSdiVideoInputConnectorsEnumerator, IMvSdiVideoInputConnector>(m_inputs, pp);
    }
    HRESULT GetSdiVideoOutputConnectorsEnumerator(IMvSdiVideoOutputConnectorsEnumerator** pp) override
    {
        return VbEnumerate<IMvSdiVideoOutputConnectorsEnumerator, IMvSdiVideoOutputConnector>(m_outputs, pp);
    }
    HRESULT GetAesEbuAudioOutputPairConnectorsEnumerator(IMvAesEbuAudioOutputPairConnectorsEnumerator** pp) override
    {
        return VbEnumerate<IMvAesEbuAudioOutputPairConnectorsEnumerator, IMvAesEbuAudioOutputPairConnector>(m_aes, pp);
    }
    HRESULT GetAesEbuAudioInputPairConnectorsEnumerator(IMvAesEbuAudioInputPairConnectorsEnumerator** pp) override
    {
        return VbEnumerate<IMvAesEbuAudioInputPairConnectorsEnumerator, IMvAesEbuAudioInputPairConnector>(m_aesInputs,
                                                                                                           pp);
    }
    HRESULT GetClock(IMvClock** pp) override { return MvHandOut<IMvClock>(m_pClock.p(), pp); }
    HRESULT GetSystemClockEnumerator(IMvSystemClockEnumerator** pp) override
    {
        if (const HRESULT hr = VbFaultAt("card.clocks"); FAILED(hr)) {
            if (pp) *pp = nullptr;
            return hr;
        }
        return VbEnumerate<IMvSystemClockEnumerator, IMvSystemClock>(m_clocks, pp);
    }
    HRESULT GetGenlockConfiguration(IMvGenlockConfiguration** pp) override
    {
        if (const HRESULT hr = VbFaultAt("card.genlock"); FAILED(hr)) {
            if (pp) *pp = nullptr;
            return hr;
        }
        return MvHandOut<IMvGenlockConfiguration>(m_pGenlock.p(), pp);
    }
    HRESULT GetErrorNotification(IMvErrorNotification** pp) override
    {
        if (const HRESULT hr = VbFaultAt("card.errors"); FAILED(hr)) {
            if (pp) *pp = nullptr;
            return hr;
        }
        return MvHandOut<IMvErrorNotification>(m_pErrors.p(), pp);
    }

private:
    const uint32_t m_nIndex;
    const CVbCardSpec m_spec;
    TMvSmartPtr<CVirtualClock> m_pClock;
    TMvSmartPtr<CVbGenlock> m_pGenlock;
    TMvSmartPtr<CVbCardErrors> m_pErrors;
    std::vector<TMvSmartPtr<CVbInputConnector>> m_inputs;
    std::vector<TMvSmartPtr<CVbOutputConnector>> m_outputs;
    std::vector<TMvSmartPtr<CVbAesEbuPair>> m_aes;
    std::vector<TMvSmartPtr<TVbNumberedConnector<IMvAesEbuAudioInputPairConnector>>> m_aesInputs;
    std::vector<TMvSmartPtr<IMvSystemClock>> m_clocks;
};

std::vector<TMvSmartPtr<IMvCardConfiguration>> MachineCards()
{
    CVirtualMachine& machine = VbMachine();
    std::vector<TMvSmartPtr<IMvCardConfiguration>> cards;
    for (size_t i = 0; i < machine.CardCount(); ++i)
        cards.emplace_back(new CVbCardConfiguration(static_cast<uint32_t>(i), machine.Card(i), machine.Clock(i),
                                                    machine.Genlock(i), machine.CardErrors(i)));
    return cards;
}

// Each Reset takes the system's topologies as they are then.
class CVbTopologyEnumerator : public CMvUnknown, public IMvSystemTopologyEnumerator {
public:
    CVbTopologyEnumerator() : CMvUnknown("CVbTopologyEnumerator") { Reset(); }
    HRESULT Next(IMvSystemTopology** pp) override
    {
        if (!pp) return MV_E_INVALID_PARAMETER;
        *pp = nullptr;
        if (m_nNext >= m_topologies.size()) return MV_E_NOT_FOUND;
        return MvHandOut(m_topologies[m_nNext++].p(), pp);
    }
    HRESULT Reset() override
    {
        m_topologies = VbSystemTopologies();
        m_nNext = 0;
        return MV_NOERROR;
    }

private:
    std::vector<TMvSmartPtr<IMvSystemTopology>> m_topologies;
    size_t m_nNext = 0;
};

class CVbSystemConfiguration : public CMvUnknown, public IMvSystemConfiguration {
public:
    CVbSystemConfiguration() : CMvUnknown("CVbSystemConfiguration"), m_cards(MachineCards()) {}

    HRESULT CreateCardEnumerator(IMvSystemConfigurationCardEnumerator** pp) override
    {
        return MvHandOut<IMvSystemConfigurationCardEnumerator>(
            new TVbEnumerator<IMvSystemConfigurationCardEnumerator, IMvCardConfiguration>(m_cards), pp);
    }
    HRESULT CreateSurfacePool(const char* pszName, uint32_t, uint32_t nMaximum, const SMvCreateSurfaceDescription& desc,
                              uint32_t, bool, IMvSurfacePool** pp) override
    {
        if (!pp) return MV_E_INVALID_PARAMETER;
        *pp = nullptr;
        if (const HRESULT hr = VbFaultAt("pool.create"); FAILED(hr)) return hr;
        if (desc.size != sizeof desc || !VbValidSurfaceDescription(desc) || nMaximum == 0 || nMaximum > kMaxPoolBuffers)
            return MV_E_INVALID_PARAMETER;
        return MvHandOut<IMvSurfacePool>(new CVbSurfacePool(pszName, nMaximum, &desc), pp);
    }
    HRESULT CreateSurfaceUserBufferPool(const char* pszName, uint32_t, uint32_t nMaximum, IMvSurfacePool** pp) override
    {
        if (!pp) return MV_E_INVALID_PARAMETER;
        *pp = nullptr;
        if (const HRESULT hr = VbFaultAt("pool.create"); FAILED(hr)) return hr;
        if (nMaximum == 0 || nMaximum > kMaxPoolBuffers) return MV_E_INVALID_PARAMETER;
        return MvHandOut<IMvSurfacePool>(new CVbSurfacePool(pszName, nMaximum, nullptr), pp);
    }
    HRESULT CreateAudioSamplesPool(const char* pszName, uint32_t, uint32_t nMaximum,
                                   const SMvCreateAudioSamplesDescription& desc, IMvAudioSamplesPool** pp) override
    {
        if (!pp) return MV_E_INVALID_PARAMETER;
        *pp = nullptr;
        if (const HRESULT hr = VbFaultAt("pool.create"); FAILED(hr)) return hr;
        if (desc.size != sizeof desc || !VbValidWaveFormat(desc.sWaveFormat) || desc.ulMaxBufferLength == 0
            || desc.ulMaxBufferLength > kMaxAudioBytes || nMaximum == 0 || nMaximum > kMaxPoolBuffers)
            return MV_E_INVALID_PARAMETER;
        return MvHandOut<IMvAudioSamplesPool>(new CVbAudioSamplesPool(pszName, nMaximum, &desc), pp);
    }
    HRESULT CreateAudioSamplesUserBufferPool(const char* pszName, uint32_t, uint32_t nMaximum,
                                             IMvAudioSamplesPool** pp) override
    {
        if (!pp) return MV_E_INVALID_PARAMETER;
        *pp = nullptr;
        if (const HRESULT hr = VbFaultAt("pool.create"); FAILED(hr)) return hr;
        if (nMaximum == 0 || nMaximum > kMaxPoolBuffers) return MV_E_INVALID_PARAMETER;
        return MvHandOut<IMvAudioSamplesPool>(new CVbAudioSamplesPool(pszName, nMaximum, nullptr), pp);
    }
    HRESULT GetSurfaceBufferSize(const SMvCreateSurfaceDescription& desc, uint32_t* pBytes) override
    {
        if (!pBytes || !VbValidSurfaceDescription(desc)) return MV_E_INVALID_PARAMETER;
        *pBytes = VbRowPitch(desc.eFormat, desc.ulComponentBitCount, desc.ulWidth) * desc.ulHeight;
        return MV_NOERROR;
    }
    HRESULT CreateSystemTopology(const char* pszName, IMvSystemClock* pClock, IMvSystemTopology** pp) override
    {
        if (!pp) return MV_E_INVALID_PARAMETER;
        *pp = nullptr;
        if (!pszName || !pClock) return MV_E_INVALID_PARAMETER;
        auto* pCardClock = dynamic_cast<CVirtualClock*>(pClock);
        if (auto* pInputClock = dynamic_cast<CVbInputClock*>(pClock)) pCardClock = pInputClock->CardClock();
        CVirtualMachine& machine = VbMachine();
        for (size_t i = 0; i < machine.CardCount(); ++i)
            if (machine.Clock(i) == pCardClock)
                return VbCreateSystemTopologyOn(static_cast<uint32_t>(i), pszName, pClock, pp);
        return MV_E_INVALID_PARAMETER;
    }
    HRESULT CreateSystemTopologyEnumerator(IMvSystemTopologyEnumerator** pp) override
    {
        if (const HRESULT hr = VbFaultAt("topology.enumerate"); FAILED(hr)) {
            if (pp) *pp = nullptr;
            return hr;
        }
        return MvHandOut<IMvSystemTopologyEnumerator>(new CVbTopologyEnumerator, pp);
    }

private:
    std::vector<TMvSmartPtr<IMvCardConfiguration>> m_cards;
};

class CVbFlexEngineCreator : public CMvUnknown, public IMvFlexEngineCreator, public IMvFlexCardEnumerator {
public:
    CVbFlexEngineCreator() : CMvUnknown("CVbFlexEngineCreator")
    {
        CVirtualMachine& machine = VbMachine();
        for (size_t i = 0; i < machine.CardCount(); ++i) {
            const CVbCardSpec& spec = machine.Card(i);
            SMvFlexCardDescription d {};
            d.size = sizeof d;
            d.ulCardIndex = static_cast<uint32_t>(i);
            d.ulCardType = spec.nType;
            d.ulSdiInputCount = spec.nSdiInputs;
            d.ulSdiOutputCount = spec.nSdiOutputs;
            CopyText(d.szSerialNumber, sizeof d.szSerialNumber, spec.strSerial);
            CopyText(d.szName, sizeof d.szName, spec.strName);
            m_cards.push_back(d);
            m_clocks.emplace_back(static_cast<IMvClock*>(machine.Clock(i)));
        }
    }

    HRESULT CreateFlexEngine(const SMvFlexCardDescription& card, IMvFlexEngine** pp) override
    {
        if (!pp) return MV_E_INVALID_PARAMETER;
        *pp = nullptr;
        if (const HRESULT hr = VbFaultAt("engine.create"); FAILED(hr)) return hr;
        if (card.size != sizeof card || card.ulCardIndex >= m_cards.size()) return MV_E_INVALID_PARAMETER;
        return MvHandOut<IMvFlexEngine>(new CVbFlexEngine(m_cards[card.ulCardIndex], m_clocks[card.ulCardIndex]), pp);
    }
    HRESULT CreateFlexEngine(uint32_t eCardType, uint32_t, const SMvResolutionInfo& resolution, uint32_t,
                             IMvFlexEngine** pp) override
    {
        if (!pp) return MV_E_INVALID_PARAMETER;
        *pp = nullptr;
        if (const HRESULT hr = VbFaultAt("engine.create"); FAILED(hr)) return hr;
        if (resolution.size != sizeof resolution) return MV_E_INVALID_PARAMETER;
        for (size_t i = 0; i < m_cards.size(); ++i)
            if (m_cards[i].ulCardType == eCardType)
                return MvHandOut<IMvFlexEngine>(new CVbFlexEngine(m_cards[i], m_clocks[i], &resolution), pp);
        return MV_E_NOT_FOUND;
    }
    HRESULT Reset() override { m_nNext = 0; return MV_NOERROR; }
    HRESULT Next(SMvFlexCardDescription* pDesc) override
    {
        if (!pDesc || pDesc->size != sizeof(SMvFlexCardDescription)) return MV_E_INVALID_PARAMETER;
        if (m_nNext >= m_cards.size()) return MV_E_NOT_FOUND;
        *pDesc = m_cards[m_nNext++];
        return MV_NOERROR;
    }

private:
    std::vector<SMvFlexCardDescription> m_cards;
    std::vector<TMvSmartPtr<IMvClock>> m_clocks;
    size_t m_nNext = 0;
};

} // namespace

void CVbOutputConnector::Deliver(const CVbOutputFrame& frame)
{
    {
        std::lock_guard lock(m_mutex);
        m_ring.push_back(frame);
        while (m_ring.size() > m_nRingFrames) m_ring.pop_front();
    }
    m_cvDelivered.notify_all();
}

HRESULT CVbOutputConnector::GetOutputFrame(uint64_t nTime, CVbOutputFrame* pFrame, uint32_t dwWait)
{
    if (!pFrame) return MV_E_INVALID_PARAMETER;
    std::unique_lock lock(m_mutex);
    auto find = [&] {
        for (const auto& f : m_ring)
            if (f.nTime <= nTime && nTime - f.nTime < std::max<uint64_t>(f.nDuration, 1)) return &f;
        return static_cast<const CVbOutputFrame*>(nullptr);
    };
    // Frames go out in time order, so a newer one means this one never
    // comes.
    auto settled = [&] { return find() || (!m_ring.empty() && m_ring.back().nTime > nTime); };
    if (dwWait && !settled() && !m_cvDelivered.wait_for(lock, std::chrono::milliseconds(dwWait), settled))
        return MV_E_TIME_OUT;
    const CVbOutputFrame* pFound = find();
    if (!pFound) return MV_E_NOT_FOUND;
    *pFrame = *pFound;
    return MV_NOERROR;
}

HRESULT CVbOutputConnector::GetLatestOutputFrame(CVbOutputFrame* pFrame)
{
    if (!pFrame) return MV_E_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    if (m_ring.empty()) return MV_E_NOT_FOUND;
    *pFrame = m_ring.back();
    return MV_NOERROR;
}

HRESULT CVbOutputConnector::GetConnectorSettings(SMvSdiVideoOutputConnectorSettings* pSettings)
{
    if (!pSettings || pSettings->size != sizeof(SMvSdiVideoOutputConnectorSettings)) return MV_E_INVALID_PARAMETER;
    if (const HRESULT hr = VbFaultAt("connector.settings"); FAILED(hr)) return hr;
    std::lock_guard lock(m_mutex);
    *pSettings = m_settings;
    return MV_NOERROR;
}

HRESULT CVbOutputConnector::SetConnectorSettings(const SMvSdiVideoOutputConnectorSettings& settings)
{
    if (settings.size != sizeof settings) return MV_E_INVALID_PARAMETER;
    if (const HRESULT hr = VbFaultAt("connector.settings"); FAILED(hr)) return hr;
    std::lock_guard lock(m_mutex);
    m_settings = settings;
    return MV_NOERROR;
}

void CVbOutputConnector::SetRingFrames(size_t nFrames)
{
    std::lock_guard lock(m_mutex);
    m_nRingFrames = std::max<size_t>(nFrames, 1);
    while (m_ring.size() > m_nRingFrames) m_ring.pop_front();
}

HRESULT VbGetOutputFrame(IMvSdiVideoOutputConnector* pConnector, uint64_t nTime, CVbOutputFrame* pFrame,
                         uint32_t dwWait)
{
    auto* p = dynamic_cast<CVbOutputConnector*>(pConnector);
    return p ? p->GetOutputFrame(nTime, pFrame, dwWait) : MV_E_INVALID_PARAMETER;
}

HRESULT MvCreateInstance(EMvClassId eClass, IMvUnknown** ppObject)
{
    if (!ppObject) return MV_E_INVALID_PARAMETER;
    *ppObject = nullptr;
    if (const HRESULT hr = VbFaultAt("create.instance"); FAILED(hr)) return hr;
    switch (eClass) {
    case EMvClassId::FlexEngineCreator: return MvHandOut<IMvUnknown>(static_cast<IMvFlexEngineCreator*>(new CVbFlexEngineCreator), ppObject);
    case EMvClassId::SystemConfiguration: return MvHandOut<IMvUnknown>(static_cast<IMvSystemConfiguration*>(new CVbSystemConfiguration), ppObject);
    }
    return MV_E_NOT_SUPPORTED;
}
