// The system configuration, the cards with their connectors, and the
// engine creator: the entry objects of the virtual machine.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "tools/vboard/MvInterfaces.h"
#include "tools/vboard/VbAudio.h"
#include "tools/vboard/VbConnectors.h"
#include "tools/vboard/VbEngine.h"
#include "tools/vboard/VbFaults.h"
#include "tools/vboard/VbSurface.h"
#include "tools/vboard/VirtualClock.h"
#include "tools/vboard/VirtualMachine.h"

namespace {

constexpr uint32_t kMaxPoolBuffers = 256;
constexpr uint32_t kMaxAudioBytes = 16 * 4 * 48000;

void CopyText(char* pDst, size_t cbDst, const std::string& str)
{
    const size_t n = std::min(str.size(), cbDst - 1);
    std::memcpy(pDst, str.data(), n);
    pDst[n] = 0;
}

// An enumerator over a fixed list of objects.
template <class TInterface, class TItem>
class TEnumerator : public CMvUnknown, public TInterface {
public:
    explicit TEnumerator(std::vector<TMvSmartPtr<TItem>> items) : CMvUnknown("CVbEnumerator"), m_items(std::move(items)) {}
    HRESULT Next(TItem** pp) override
    {
        if (!pp) return MV_E_INVALID_PARAMETER;
        *pp = nullptr;
        if (m_nNext >= m_items.size()) return MV_E_NOT_FOUND;
        return MvHandOut(m_items[m_nNext++].p(), pp);
    }
    HRESULT Reset() override { m_nNext = 0; return MV_NOERROR; }

private:
    std::vector<TMvSmartPtr<TItem>> m_items;
    size_t m_nNext = 0;
};

class CVbAesEbuPair : public CMvUnknown, public IMvAesEbuAudioOutputPairConnector {
public:
    explicit CVbAesEbuPair(uint32_t nPosition) : CMvUnknown("CVbAesEbuPair"), m_nPosition(nPosition) {}
    HRESULT GetPositionNumber(uint32_t* p) override { if (!p) return MV_E_INVALID_PARAMETER; *p = m_nPosition; return MV_NOERROR; }

private:
    const uint32_t m_nPosition;
};

class CVbCardConfiguration : public CMvUnknown, public IMvCardConfiguration {
public:
    CVbCardConfiguration(uint32_t nIndex, const CVbCardSpec& spec, IMvClock* pClock)
        : CMvUnknown("CVbCardConfiguration"), m_nIndex(nIndex), m_spec(spec), m_pClock(pClock)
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
        return Enumerate<IMvSdiVideoInputConnectorsEnumerator, IMvSdiVideoInputConnector>(m_inputs, pp);
    }
    HRESULT GetSdiVideoOutputConnectorsEnumerator(IMvSdiVideoOutputConnectorsEnumerator** pp) override
    {
        return Enumerate<IMvSdiVideoOutputConnectorsEnumerator, IMvSdiVideoOutputConnector>(m_outputs, pp);
    }
    HRESULT GetAesEbuAudioOutputPairConnectorsEnumerator(IMvAesEbuAudioOutputPairConnectorsEnumerator** pp) override
    {
        return Enumerate<IMvAesEbuAudioOutputPairConnectorsEnumerator, IMvAesEbuAudioOutputPairConnector>(m_aes, pp);
    }
    HRESULT GetClock(IMvClock** pp) override { return MvHandOut(m_pClock.p(), pp); }

private:
    template <class TEnum, class TItem, class TConcrete>
    HRESULT Enumerate(const std::vector<TMvSmartPtr<TConcrete>>& list, TEnum** pp)
    {
        std::vector<TMvSmartPtr<TItem>> items;
        for (const auto& p : list) items.emplace_back(p.p());
        return MvHandOut<TEnum>(new TEnumerator<TEnum, TItem>(std::move(items)), pp);
    }

    const uint32_t m_nIndex;
    const CVbCardSpec m_spec;
    TMvSmartPtr<IMvClock> m_pClock;
    std::vector<TMvSmartPtr<CVbInputConnector>> m_inputs;
    std::vector<TMvSmartPtr<CVbOutputConnector>> m_outputs;
    std::vector<TMvSmartPtr<CVbAesEbuPair>> m_aes;
};

std::vector<TMvSmartPtr<IMvCardConfiguration>> MachineCards()
{
    CVirtualMachine& machine = VbMachine();
    std::vector<TMvSmartPtr<IMvCardConfiguration>> cards;
    for (size_t i = 0; i < machine.CardCount(); ++i)
        cards.emplace_back(new CVbCardConfiguration(static_cast<uint32_t>(i), machine.Card(i), machine.Clock(i)));
    return cards;
}

class CVbSystemConfiguration : public CMvUnknown, public IMvSystemConfiguration {
public:
    CVbSystemConfiguration() : CMvUnknown("CVbSystemConfiguration"), m_cards(MachineCards()) {}

    HRESULT CreateCardEnumerator(IMvSystemConfigurationCardEnumerator** pp) override
    {
        return MvHandOut<IMvSystemConfigurationCardEnumerator>(
            new TEnumerator<IMvSystemConfigurationCardEnumerator, IMvCardConfiguration>(m_cards), pp);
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
