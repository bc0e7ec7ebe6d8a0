#pragma once
// The SDI connectors of a virtual card. An input connector carries the
// signal its machine file names (colour bars, black or a still picture);
// an output connector keeps the frames the streams hand it in a memory
// ring, which tests and tools read back.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "outside/vboard/MvInterfaces.h"
#include "outside/vboard/VbFaults.h"

// A BGRA picture (the key as alpha), rows packed.
struct CVbPicture {
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    std::vector<uint32_t> pixels;
    const uint32_t* Row(uint32_t y) const { return pixels.data() + static_cast<size_t>(y) * nWidth; }
    uint32_t* Row(uint32_t y) { return pixels.data() + static_cast<size_t>(y) * nWidth; }
};

// One frame as an output connector received it: the picture, four
// channels of audio (32-bit containers, 24 valid bits at the top,
// interleaved), the unit and time it went out at, and whether it repeats
// content the mixer had already shown.
struct CVbOutputFrame {
    std::shared_ptr<const CVbPicture> pPicture;
    std::shared_ptr<const std::vector<int32_t>> pAudio;
    uint64_t nUnit = 0;
    uint64_t nTime = 0;
    uint64_t nDuration = 0;
    bool bRepeat = false;
};

// A connector known by its position number only: an embedded audio pair
// of an SDI connector, an AES/EBU input pair.
template <class TInterface>
class TVbNumberedConnector : public CMvUnknown, public TInterface {
public:
    explicit TVbNumberedConnector(uint32_t nPosition) : CMvUnknown("CVbNumberedConnector"), m_nPosition(nPosition) {}
    HRESULT GetPositionNumber(uint32_t* p) override { if (!p) return MV_E_INVALID_PARAMETER; *p = m_nPosition; return MV_NOERROR; }

private:
    const uint32_t m_nPosition;
};

// An enumerator over a fixed list of objects.
template <class TInterface, class TItem>
class TVbEnumerator : public CMvUnknown, public TInterface {
public:
    explicit TVbEnumerator(std::vector<TMvSmartPtr<TItem>> items)
        : CMvUnknown("CVbEnumerator"), m_items(std::move(items))
    {
    }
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

// A new enumerator over list, handed out.
template <class TEnum, class TItem, class TConcrete>
HRESULT VbEnumerate(const std::vector<TMvSmartPtr<TConcrete>>& list, TEnum** pp)
{
    std::vector<TMvSmartPtr<TItem>> items;
    for (const auto& p : list) items.emplace_back(p.p());
    return MvHandOut<TEnum>(new TVbEnumerator<TEnum, TItem>(std::move(items)), pp);
}

// A connector's usability: usable unless the fault point
// "connector.usable" fails the call.
inline HRESULT VbConnectorUsable(bool* p)
{
    if (!p) return MV_E_INVALID_PARAMETER;
    *p = SUCCEEDED(VbFaultAt("connector.usable"));
    return MV_NOERROR;
}

class CVbInputConnector : public CMvUnknown, public IMvSdiVideoInputConnector {
public:
    CVbInputConnector(uint32_t nCard, uint32_t nPosition, uint32_t nPairs, std::string strSource)
        : CMvUnknown("CVbInputConnector"), m_nCard(nCard), m_nPosition(nPosition), m_nPairs(nPairs),
          m_strSource(std::move(strSource))
    {
        for (uint32_t i = 0; i < nPairs; ++i) m_pairs.emplace_back(new TVbNumberedConnector<IMvEmbeddedAudioInputPairConnector>(i + 1));
    }
    HRESULT GetEmbeddedAudioInputPairsEnumerator(IMvEmbeddedAudioInputPairConnectorsEnumerator** pp) override
    {
        return VbEnumerate<IMvEmbeddedAudioInputPairConnectorsEnumerator, IMvEmbeddedAudioInputPairConnector>(m_pairs, pp);
    }
    HRESULT GetPositionNumber(uint32_t* p) override { if (!p) return MV_E_INVALID_PARAMETER; *p = m_nPosition; return MV_NOERROR; }
    HRESULT GetCompanion(IMvSdiVideoInputConnector** pp) override { return MvHandOut<IMvSdiVideoInputConnector>(m_pCompanion, pp); }
    HRESULT GetEmbeddedAudioPairCount(uint32_t* p) override { if (!p) return MV_E_INVALID_PARAMETER; *p = m_nPairs; return MV_NOERROR; }
    // Fault point "connector.usable": a failure answers not usable.
    HRESULT IsUsable(bool* p) override { return VbConnectorUsable(p); }

    uint32_t Card() const { return m_nCard; }
    // "bars", "black" or "still:<path>".
    const std::string& Source() const { return m_strSource; }

    // Companions point at each other without a reference, as both live
    // with their card configuration.
    CVbInputConnector* m_pCompanion = nullptr;

private:
    const uint32_t m_nCard, m_nPosition, m_nPairs;
    const std::string m_strSource;
    std::vector<TMvSmartPtr<TVbNumberedConnector<IMvEmbeddedAudioInputPairConnector>>> m_pairs;
};

class CVbOutputConnector : public CMvUnknown, public IMvSdiVideoOutputConnector {
public:
    static constexpr size_t kDefaultRingFrames = 8;

    CVbOutputConnector(uint32_t nCard, uint32_t nPosition, uint32_t nPairs)
        : CMvUnknown("CVbOutputConnector"), m_nCard(nCard), m_nPosition(nPosition), m_nPairs(nPairs)
    {
        for (uint32_t i = 0; i < nPairs; ++i) m_pairs.emplace_back(new TVbNumberedConnector<IMvEmbeddedAudioOutputPairConnector>(i + 1));
        m_settings.size = sizeof m_settings;
    }
    HRESULT GetEmbeddedAudioOutputPairsEnumerator(IMvEmbeddedAudioOutputPairConnectorsEnumerator** pp) override
    {
        return VbEnumerate<IMvEmbeddedAudioOutputPairConnectorsEnumerator, IMvEmbeddedAudioOutputPairConnector>(m_pairs, pp);
    }
    HRESULT GetConnectorSettings(SMvSdiVideoOutputConnectorSettings* pSettings) override;
    HRESULT SetConnectorSettings(const SMvSdiVideoOutputConnectorSettings& settings) override;
    HRESULT GetPositionNumber(uint32_t* p) override { if (!p) return MV_E_INVALID_PARAMETER; *p = m_nPosition; return MV_NOERROR; }
    HRESULT GetCompanion(IMvSdiVideoOutputConnector** pp) override { return MvHandOut<IMvSdiVideoOutputConnector>(m_pCompanion, pp); }
    HRESULT IsUsable(bool* p) override { return VbConnectorUsable(p); }
    HRESULT GetEmbeddedAudioPairCount(uint32_t* p) override { if (!p) return MV_E_INVALID_PARAMETER; *p = m_nPairs; return MV_NOERROR; }

    uint32_t Card() const { return m_nCard; }

    // The ring: the newest frames, oldest dropped first.
    void Deliver(const CVbOutputFrame& frame);
    // The frame that was out at nTime, waiting up to dwWait ms for it;
    // MV_E_NOT_FOUND when it is not (or no longer) in the ring,
    // MV_E_TIME_OUT when the wait ran out.
    HRESULT GetOutputFrame(uint64_t nTime, CVbOutputFrame* pFrame, uint32_t dwWait = 0);
    // The newest frame; MV_E_NOT_FOUND while the ring is empty.
    HRESULT GetLatestOutputFrame(CVbOutputFrame* pFrame);
    void SetRingFrames(size_t nFrames);

    CVbOutputConnector* m_pCompanion = nullptr;

private:
    const uint32_t m_nCard, m_nPosition, m_nPairs;
    std::mutex m_mutex;
    std::condition_variable m_cvDelivered;
    std::deque<CVbOutputFrame> m_ring;     // guarded by m_mutex
    size_t m_nRingFrames = kDefaultRingFrames;
    SMvSdiVideoOutputConnectorSettings m_settings {};   // guarded by m_mutex
    std::vector<TMvSmartPtr<TVbNumberedConnector<IMvEmbeddedAudioOutputPairConnector>>> m_pairs;
};

// Counted over every mixer of the process since it began, as the mixers
// see them: the units composed, those that showed an input's last content
// again (repeats), and the units a mixer too late to catch up passed over
// (nothing goes out at them). A reader of the rings can miss units of its
// own; these cannot.
struct CVbMixCounts {
    uint64_t nComposed = 0, nRepeats = 0, nPassedOver = 0;
};
CVbMixCounts VbMixCounts();

// The ring of an output connector of the virtual board (null for another
// object).
HRESULT VbGetOutputFrame(IMvSdiVideoOutputConnector* pConnector, uint64_t nTime, CVbOutputFrame* pFrame,
                         uint32_t dwWait = 0);
