/*
 * Owns a channel's pools of host surfaces and audio buffers and runs the audio copies that use
 * them. The constructor makes the pools and registers for their callbacks; the destructor undoes
 * both. A buffer is handed out with one read and one write count raised, and these must be
 * signalled, by the engine's work or by the give-back methods here, before the buffer is free
 * again. The audio methods take a destination from a pool, set its format, stamp and length, and
 * let the engine do the copy. When such a step fails, they give back the counts of the buffers
 * involved.
 */
#include "board/core/EngineManager.h"

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "board/core/ThreadLog.h"
#include "platform/CodePage.h"
#include "platform/DebugOutput.h"

namespace {

constexpr uint32_t kAudioTimeout = 50000;
constexpr uint32_t kDebugNameBytes = 512;

// One row drives both the making of a pool and each take from it. The format strings must fit
// their calls: the creation text gets board, channel and error name, the other one board, channel,
// result code and error name.
struct CPoolRow {
    const char* pszName;
    uint32_t eFormat;
    uint32_t nBits;
    bool bField;           // single fields: half height, first field
    bool bAlpha;
    uint32_t nInitial, nMaximum;
    uint32_t nParameter;
    const char16_t* pszCreateError;
    const char* pszTag;
    const char16_t* pszGetError;
};

// In the order of CEngineManager::ESurfacePool. The interlaced 4:2:2:4
// capture pool is 8 bits deep beside its 10-bit progressive twin; both as
// the board library has always made them. Field pools are not made in UHD.
constexpr CPoolRow s_pools[CEngineManager::kSurfacePoolCount] = {
    {"CG ARGB Progressive", keMvSurfaceFormatARGBGraphic, 8, false, true, 16, 16, 3,
     u"[%d:%d]CreateSurfacePool Host CG ARGB Prgressive error[%s]", "CgArgbP",
     u"[%d:%d]GetSurfaceFromPoolCgArgbP Timeout=%#x[%s]"},
    {"ARGB Progressive", keMvSurfaceFormatARGBGraphic, 8, false, true, 16, 16, 3,
     u"[%d:%d]CreateSurfacePool Host ARGB Prgressive error[%s]", "ArgbP",
     u"[%d:%d]GetSurfaceFromPoolArgbP Timeout=%#x[%s]"},
    {"ARGB Interlace", keMvSurfaceFormatARGBGraphic, 8, true, true, 32, 32, 1,
     u"[%d:%d]CreateSurfacePool Host ARGB Interlase error[%s]", "ArgbI",
     u"[%d:%d]GetSurfaceFromPoolArgbI Timeout=%#x[%s]"},
    {"4224 Interlace", keMvSurfaceFormatYUAYVA4224, 10, true, true, 4, 32, 1,
     u"[%d:%d]CreateSurfacePool Host 4224 Interlase error[%s]", "4224I",
     u"[%d:%d]GetSurfaceFromPool4224I Timeout=%#x[%s]"},
    {"4224 Progressive", keMvSurfaceFormatYUAYVA4224, 10, false, true, 2, 16, 3,
     u"[%d:%d]CreateSurfacePool Host 4224 Progressive error[%s]", "4224P",
     u"[%d:%d]GetSurfaceFromPool4224P Timeout=%#x[%s]"},
    {"Cap 422 Progressive", keMvSurfaceFormatYUYV422, 8, false, false, 4, 8, 3,
     u"[%d:%d]CreateSurfacePool Cap Host 422 Progressive error[%s]", "422PCap",
     u"[%d:%d]GetSurfaceFromPool422PCap Timeout=%#x[%s]"},
    {"Cap 422 Interlace", keMvSurfaceFormatYUYV422, 8, true, false, 8, 16, 1,
     u"[%d:%d]CreateSurfacePool Cap Host 422 Interlace error[%s]", "422ICap",
     u"[%d:%d]GetSurfaceFromPool422ICap Timeout=%#x[%s]"},
    {"Cap 4224 Progressive", keMvSurfaceFormatYUAYVA4224, 10, false, true, 4, 8, 3,
     u"[%d:%d]CreateSurfacePool Cap Host 4224 Progressive error[%s]", "4224PCap",
     u"[%d:%d]GetSurfaceFromPool4224PCap Timeout=%#x[%s]"},
    {"Cap 4224 Interlace", keMvSurfaceFormatYUAYVA4224, 8, true, true, 8, 16, 1,
     u"[%d:%d]CreateSurfacePool Cap Host 4224 Interlace error[%s]", "4224ICap",
     u"[%d:%d]GetSurfaceFromPool4224ICap Timeout=%#x[%s]"},
    {"Cap ARGB Progressive", keMvSurfaceFormatARGBGraphic, 8, false, true, 4, 8, 3,
     u"[%d:%d]CreateSurfacePool Cap Host ARGB Progressive error[%s]", "ARGBPCap",
     u"[%d:%d]GetSurfaceFromPoolARGBPCap Timeout=%#x[%s]"},
};

// Narrow engine texts (error names, debug names) for the wide log formats.
std::u16string W(const char* psz)
{
    // A null name becomes an empty string, so the result can always be passed to the log. The
    // temporaries made in a log call live until that call has returned.
    return kw::Utf8ToUtf16(psz ? psz : "");
}

std::u16string ErrorName(HRESULT hr)
{
    return W(GetErrorName(hr));
}

SMvCreateSurfaceDescription PoolDescription(const CPoolRow& row, const SMvResolutionInfo& resolution)
{
    SMvCreateSurfaceDescription d {};
    d.size = sizeof d;
    d.ulWidth = resolution.ulWidth;
    // A field has every other line of the frame: 1080 lines give surfaces of 540.
    d.ulHeight = row.bField ? resolution.ulHeight / 2 : resolution.ulHeight;
    d.ulDepth = 1;
    d.ulComponentBitCount = row.nBits;
    d.ulReserved1 = 1;
    d.eFormat = row.eFormat;
    d.ulReserved2 = 1;
    d.ulReserved3 = 1;
    d.ePolarity = row.bField ? keMvPolarityFirstField : keMvPolarityProgressiveFrame;
    d.eMemoryLocation = keMvMemoryLocationHost;
    // Chosen by width alone: 720 gives BT.601, 1920 gives BT.709 and 3840 gives BT.2020. Any other
    // width above 720 also gets BT.709.
    d.eColorimetry = resolution.ulWidth <= 720    ? keMvColorimetryITUR_BT_601
                     : resolution.ulWidth == 3840 ? keMvColorimetryITUR_BT_2020
                                                  : keMvColorimetryITUR_BT_709;
    d.bAlpha = row.bAlpha ? 1 : 0;
    const int64_t llTwelve = 12;
    std::memcpy(d.llReserved, &llTwelve, sizeof llTwelve);
    return d;
}

// The channel count goes into the channel type field, as the engine's type values are used as
// counts throughout this file. Samples are 32 bits wide with 24 of them valid, at 48 kHz.
constexpr SMvWaveFormatInfo OutputFormat(uint32_t nChannels)
{
    return SMvWaveFormatInfo {sizeof(SMvWaveFormatInfo), nChannels, keMvAudioDataTypePCM, 48000, 32, 24};
}

// Bytes of n samples of nChannels 32-bit channels; a length no buffer can
// hold when the product does not fit, so that the buffer refuses it.
uint32_t OutputBytes(uint32_t nChannels, uint32_t nSamples)
{
    // Multiplied in 64 bits, so that a product too big for 32 bits is noticed instead of wrapping
    // to a short length. Two channels of 1601 samples make 2 * 4 * 1601 = 12808 bytes.
    const uint64_t n = uint64_t {nChannels} * 32 / 8 * nSamples;
    return n > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                    : static_cast<uint32_t>(n);
}

// Writes, then reads, each given back until its count is 0. A signal the
// buffer refuses ends the loop: the count would never fall.
template <class TBuffer, class FLog>
void GiveBack(TBuffer* p, FLog&& fnLog)
{
    // The count is read again after each signal instead of being counted down here, because others
    // may signal the same buffer meanwhile. A count that cannot be read is taken as 0, so a
    // failure on the write side still lets the reads be given back.
    uint32_t n = 0;
    if (FAILED(p->GetWriteCount(&n))) n = 0;
    while (n != 0) {
        fnLog(true, n);
        if (FAILED(p->SignalWriteCompletion()) || FAILED(p->GetWriteCount(&n))) break;
    }
    if (FAILED(p->GetReadCount(&n))) n = 0;
    while (n != 0) {
        fnLog(false, n);
        if (FAILED(p->SignalReadCompletion()) || FAILED(p->GetReadCount(&n))) break;
    }
}

// The name is fetched and converted once, before the first signal, and serves each log line. The
// logged number is the count before the signal, so two open writes are logged as 2 and then 1.
template <class TBuffer>
void GiveBackLogged(TBuffer* p)
{
    char szName[kDebugNameBytes] = {};
    p->GetDebugName(szName, sizeof szName);
    const std::u16string strName = W(szName);
    GiveBack(p, [&](bool bWrite, uint32_t n) {
        WriteMioLog(bWrite ? u"SurfaceSignalCompletion Write Signal(%d) %s" : u"SurfaceSignalCompletion Read Signal(%d) %s",
                    static_cast<int>(n), strName.c_str());
    });
}

template <class TBuffer>
void GiveBackSilently(TBuffer* p)
{
    GiveBack(p, [](bool, uint32_t) {});
}

// Room for the records or pointers of a call without a heap allocation in
// the usual case (at most 8 stereo sources, 16 channels).
template <class T>
class TSmallArray {
public:
    // The size is fixed here. Up to 16 elements use the inline array and 17 or more the vector;
    // both start out value-initialised, so pointers begin as null.
    explicit TSmallArray(size_t n) : m_n(n)
    {
        if (n > kInline) m_heap.resize(n);
    }
    // The storage is picked on each call rather than kept as a pointer, so a copy or move of the
    // object cannot point into another object's inline array.
    T* data() { return m_n > kInline ? m_heap.data() : m_inline; }
    T& operator[](size_t i) { return data()[i]; }

private:
    static constexpr size_t kInline = 16;
    size_t m_n;
    T m_inline[kInline] {};
    std::vector<T> m_heap;
};

} // namespace

// pResult reports nothing but the reading of the engine configuration. A pool that cannot be made
// is logged and stays null, and later takes from it return E_FAIL, so a manager can be usable in
// part.
CEngineManager::CEngineManager(HRESULT* pResult, IMvSystemConfiguration* pSystemConfiguration,
                               IMvFlexEngine* pFlexEngine, int32_t nStreamingCount, int32_t nPipelineDepth,
                               const SMvResolutionInfo& resolution, int32_t nBoardIndex, int32_t nChannel)
    : CMvUnknown("CEngineManager"), m_nBoardIndex(nBoardIndex), m_nChannel(nChannel),
      m_pSystemConfiguration(pSystemConfiguration), m_resolution(resolution), m_pFlexEngine(pFlexEngine),
      m_engineConfiguration {}, m_nStreamingCount(nStreamingCount), m_nPipelineDepth(nPipelineDepth)
{
    // 1. The engine's configuration, read back.
    m_engineConfiguration.size = sizeof m_engineConfiguration;
    // The size field is filled in before the call, as with the other engine records here. A
    // missing engine yields E_FAIL, yet construction goes on and the pools are still made.
    const HRESULT hrConfig = m_pFlexEngine ? m_pFlexEngine->GetFlexEngineConfiguration(&m_engineConfiguration) : E_FAIL;
    if (pResult) *pResult = hrConfig;

    // 2. UHD is exactly 3840 x 2160.
    const bool bUhd = m_resolution.ulWidth == 3840 && m_resolution.ulHeight == 2160;

    // 3, 4. The pools.
    if (m_pSystemConfiguration) {
        for (int i = 0; i < kSurfacePoolCount; ++i) {
            const CPoolRow& row = s_pools[i];
            // The skipped entries stay null, so in UHD a take from a field pool returns E_FAIL at
            // once instead of waiting for the timeout.
            if (bUhd && row.bField) continue;
            const HRESULT hr = m_pSystemConfiguration->CreateSurfacePool(
                row.pszName, row.nInitial, row.nMaximum, PoolDescription(row, m_resolution), row.nParameter, true,
                &m_pSurfacePools[i]);
            if (FAILED(hr)) WriteMioLog(row.pszCreateError, m_nBoardIndex, m_nChannel, ErrorName(hr).c_str());
        }

        SMvCreateAudioSamplesDescription audio {};
        audio.size = sizeof audio;
        audio.ulMaxBufferLength = 32032;
        audio.ePolarity = keMvPolarityFirstField;
        audio.eMemoryLocation = keMvMemoryLocationHost;
        // This is just the format the buffers start with. PrepareCopy and the mux copy change
        // format and length on each buffer they take.
        audio.sWaveFormat = OutputFormat(keMvChannelTypeStereo);
        HRESULT hr = m_pSystemConfiguration->CreateAudioSamplesPool("AudioSamples Pool", 16, 32, audio,
                                                                    &m_pJAudioSamplesPool);
        if (FAILED(hr))
            WriteMioLog(u"[%d:%d]CreateAudioSamplesPool m_pJAudioSamplesPool error[%s]", m_nBoardIndex, m_nChannel,
                        ErrorName(hr).c_str());
        hr = m_pSystemConfiguration->CreateAudioSamplesUserBufferPool("AudioSamplesUserBuffer Pool", 2, 16,
                                                                      &m_pJAudioSamplesPoolUser);
        if (FAILED(hr))
            WriteMioLog(u"[%d:%d]CreateAudioSamplesUserBufferPool m_pJAudioSamplesPoolUser error[%s]", m_nBoardIndex,
                        m_nChannel, ErrorName(hr).c_str());
    }

    // 5. Told of every buffer that comes back.
    for (auto& pPool : m_pSurfacePools)
        if (pPool) pPool->RegisterCallback(this);
    // The pools get a plain pointer to this object, so the destructor has to withdraw each
    // registration before the object goes.
    if (m_pJAudioSamplesPool) m_pJAudioSamplesPool->RegisterCallback(this);
    if (m_pJAudioSamplesPoolUser) m_pJAudioSamplesPoolUser->RegisterCallback(this);
}

CEngineManager::~CEngineManager()
{
    OutputDebugStringW(u"~CEngineManager END\n");
    // Unregistering waits for a notification in progress on a pool's
    // thread, so none runs into a manager being destroyed.
    for (auto& pPool : m_pSurfacePools)
        if (pPool) {
            pPool->UnregisterCallback(this);
            pPool.Release();
        }
    for (TMvSmartPtr<IMvAudioSamplesPool>* pp : {std::addressof(m_pJAudioSamplesPool), std::addressof(m_pJAudioSamplesPoolUser)})
        if (*pp) {
            (*pp)->UnregisterCallback(this);
            pp->Release();
        }
    m_pFlexEngine.Release();
    m_pSystemConfiguration.Release();
}

// On success the surface has one read and one write count raised, which the taker has to see
// signalled. On failure nothing was raised and there is nothing to give back. ppSurface must not
// be null, as it is read after the take.
HRESULT CEngineManager::GetSurfaceFromPool(ESurfacePool ePool, IMvSurface** ppSurface, IMvSurface* pPreferred,
                                           uint32_t dwTimeout, CHandOut* pHandOut)
{
    IMvSurfacePool* pPool = m_pSurfacePools[ePool];
    if (!pPool) return E_FAIL;
    const CPoolRow& row = s_pools[ePool];
    const HRESULT hr = pPool->GetSurface(dwTimeout, ppSurface, pPreferred);
    if (FAILED(hr)) {
        WriteMioLog(row.pszGetError, m_nBoardIndex, m_nChannel, hr, ErrorName(hr).c_str());
        // For this pool a failed take also logs its free, used and maximum counts, which tells a
        // pool that has run dry from another kind of failure.
        if (ePool == kArgbP) {
            uint32_t nFree = 0, nInUse = 0, nMaximum = 0;
            pPool->GetCounts(&nFree, &nInUse, &nMaximum);
            WriteMioLog(u"Pool(%d,%d,%d)", static_cast<int>(nFree), static_cast<int>(nInUse),
                        static_cast<int>(nMaximum));
        }
        return hr;
    }
    IMvSurface* pSurface = *ppSurface;
    pSurface->IncrementReadCount();
    pSurface->IncrementWriteCount();
    pSurface->SetDebugName(row.pszTag);
    // Numbered after the take: a surface another taker holds comes back
    // to the pool only once its number is in, so a taker that sees its own
    // number as the one before has had every surface of the pool to itself.
    static std::atomic<uint64_t> s_nHandOuts {0};
    // The counter is shared by all managers and pools, so numbers are unique but have gaps within
    // a pool. If this pool's last number was 7 and another pool then took 8, the next take here
    // yields serial 9 with previous 7. Numbers start at 1, so a previous value of 0 means that the
    // pool has handed out nothing yet.
    const uint64_t nSerial = s_nHandOuts.fetch_add(1, std::memory_order_relaxed) + 1;
    const uint64_t nPrevious = m_nLastHandOut[ePool].exchange(nSerial, std::memory_order_acq_rel);
    if (pHandOut) *pHandOut = {nSerial, nPrevious};
    return S_OK;
}

// The former pool's reference passes to the caller. The last number goes back to 0, so that a
// number from the former pool cannot be mistaken for a take from the new one.
TMvSmartPtr<IMvSurfacePool> CEngineManager::ExchangeSurfacePoolForTest(ESurfacePool ePool, IMvSurfacePool* pPool)
{
    TMvSmartPtr<IMvSurfacePool> pFormer = std::move(m_pSurfacePools[ePool]);
    m_pSurfacePools[ePool] = pPool;
    m_nLastHandOut[ePool].store(0);
    return pFormer;
}

// Follows the same rule as the surfaces: the buffer arrives with one read and one write count
// raised. It may still have the format and length of its last use, so callers set both.
HRESULT CEngineManager::GetAudioSamplesFromPool(IMvAudioSamples** ppSamples)
{
    if (!m_pJAudioSamplesPool) return E_FAIL;
    const HRESULT hr = m_pJAudioSamplesPool->GetAudioSamples(kAudioTimeout, ppSamples);
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]GetAudioSamplesFromPool Timeout=%#x[%s]", m_nBoardIndex, m_nChannel, hr,
                    ErrorName(hr).c_str());
        return hr;
    }
    IMvAudioSamples* pSamples = *ppSamples;
    pSamples->IncrementReadCount();
    pSamples->IncrementWriteCount();
    return pSamples->SetDebugName("Host");
}

// These buffers work on memory described by the caller. It is attached in the last step, whose
// result is returned; a failure there leaves ppSamples set and both counts raised, so the caller
// still has to give the buffer back.
HRESULT CEngineManager::GetAudioSamplesFromPoolUser(const SMvUserBufferAudioSamplesDescription& desc,
                                                    IMvAudioSamples** ppSamples)
{
    if (!m_pJAudioSamplesPoolUser) return E_FAIL;
    const HRESULT hr = m_pJAudioSamplesPoolUser->GetAudioSamples(kAudioTimeout, ppSamples);
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]GetAudioSamplesFromPoolUser Desc Timeout=%#x[%s]", m_nBoardIndex, m_nChannel, hr,
                    ErrorName(hr).c_str());
        return hr;
    }
    IMvAudioSamples* pSamples = *ppSamples;
    pSamples->IncrementReadCount();
    pSamples->IncrementWriteCount();
    pSamples->SetDebugName("UserDesc");
    return pSamples->AssignUserBuffer(desc);
}

// Signals whatever is still open on the buffer, with a log line for each signal. A null buffer is
// accepted, and the result is S_OK in every case, even when the buffer refused a signal.
HRESULT CEngineManager::SurfaceSignalCompletion(IMvSurface* pSurface)
{
    if (pSurface) GiveBackLogged(pSurface);
    return S_OK;
}

HRESULT CEngineManager::SurfaceSignalCompletion(IMvAudioSamples* pSamples)
{
    if (pSamples) GiveBackLogged(pSamples);
    return S_OK;
}

// The same give-back without log lines, used on the error paths below, which write a message of
// their own. A buffer whose counts are already 0 is left as it is, so a second call does no harm.
HRESULT CEngineManager::SignalAllCompletions(IMvSurface* pSurface)
{
    if (pSurface) GiveBackSilently(pSurface);
    return S_OK;
}

HRESULT CEngineManager::SignalAllCompletions(IMvAudioSamples* pSamples)
{
    if (pSamples) GiveBackSilently(pSamples);
    return S_OK;
}

// Called by the pool for each surface that comes back. It only reports: write and read errors are
// looked up separately, so one surface can give two lines, and the name is fetched only when there
// is something to log.
void CEngineManager::NotifySurfaceReturnedToPool(IMvSurface* pSurface)
{
    if (!pSurface) return;
    char szName[kDebugNameBytes] = {};
    HRESULT hr = pSurface->GetLastWriteError();
    if (FAILED(hr)) {
        pSurface->GetDebugName(szName, sizeof szName);
        WriteMioLog(u"[%d:%d]%s surface. GetLastWriteError[%s]", m_nBoardIndex, m_nChannel, W(szName).c_str(),
                    ErrorName(hr).c_str());
    }
    hr = pSurface->GetLastReadError();
    if (FAILED(hr)) {
        pSurface->GetDebugName(szName, sizeof szName);
        WriteMioLog(u"[%d:%d]%s surface. GetLastReadError[%s]", m_nBoardIndex, m_nChannel, W(szName).c_str(),
                    ErrorName(hr).c_str());
    }
}

// Like the surface callback, but with one error for the buffer as a whole; a failing buffer also
// has its format logged.
void CEngineManager::NotifyAudioSamplesReturnedToPool(IMvAudioSamples* pSamples)
{
    if (!pSamples) return;
    const HRESULT hr = pSamples->GetLastError();
    if (SUCCEEDED(hr)) return;
    char szName[kDebugNameBytes] = {};
    pSamples->GetDebugName(szName, sizeof szName);
    WriteMioLog(u"[%d:%d]%s AudioSamples. GetLastError[%s]", m_nBoardIndex, m_nChannel, W(szName).c_str(),
                ErrorName(hr).c_str());
    Debug_AudioSamplesInfo(pSamples);
}

void CEngineManager::Debug_in_rJSurfaceInfo(IMvSurface* pSurface)
{
    if (!pSurface) {
        WriteMioLog(u"Debug_in_rJSurfaceInfo Surface=NULL");
        return;
    }
    // The record starts zeroed and the call's result is not looked at, so a description that
    // cannot be read is logged with zeros.
    SMvSurfaceDescription d {};
    d.size = sizeof d;
    pSurface->GetSurfaceDescription(&d);
    WriteMioLog(u"SurfaceDesc W=%d H=%d CBC=%d %s %s Alpha=%d Shaped=%d Size=%d", static_cast<int>(d.ulWidth),
                static_cast<int>(d.ulHeight), static_cast<int>(d.ulComponentBitCount),
                W(MvPolarityName(d.ePolarity)).c_str(), W(MvSurfaceFormatName(d.eFormat)).c_str(),
                static_cast<int>(d.bAlpha), static_cast<int>(d.bShaped), static_cast<int>(d.ulBufferSize));
}

void CEngineManager::Debug_AudioSamplesInfo(IMvAudioSamples* pSamples)
{
    if (!pSamples) {
        WriteMioLog(u"Debug_AudioSamplesInfo SAMPLE=NULL");
        return;
    }
    SMvAudioSamplesDescription d {};
    d.size = sizeof d;
    d.sWaveFormat.size = sizeof d.sWaveFormat;
    pSamples->GetAudioSamplesDescription(&d);
    char szName[kDebugNameBytes] = {};
    pSamples->GetDebugName(szName, sizeof szName);
    uint32_t nMaxLength = 0, nSamples = 0;
    pSamples->GetMaxBufferLength(&nMaxLength);
    pSamples->GetLengthInSamples(&nSamples);
    WriteMioLog(u"AudioSamples:%s Polarity:%s Memory:%s FadeIn:%d FadeOut:%d \r\nChnnelType:%d DataType:%s "
                u"SamplesPerSec:%d BitsPerSample:%d ValidBitsPerSample:%d MaxLength:%d LengthInSamples:%d",
                W(szName).c_str(), W(MvPolarityName(d.ePolarity)).c_str(),
                W(MvMemoryLocationName(d.eMemoryLocation)).c_str(), static_cast<int>(d.bFadeIn),
                static_cast<int>(d.bFadeOut), static_cast<int>(d.sWaveFormat.eChannelType),
                W(MvAudioDataTypeName(d.sWaveFormat.eDataType)).c_str(), static_cast<int>(d.sWaveFormat.ulSamplesPerSec),
                static_cast<int>(d.sWaveFormat.ulBitsPerSample), static_cast<int>(d.sWaveFormat.ulValidBitsPerSample),
                static_cast<int>(nMaxLength), static_cast<int>(nSamples));
}

// The shared first half of CopyAudioSamples and ApplyVolume: it takes a destination and gives it
// the source's format and length. On failure the counts of the source, and of the destination once
// taken, have been given back, so callers just return. On success the counts of both are still
// raised for the engine's copy. pSource must not be null; both callers check that. bVolume affects
// the log texts alone.
HRESULT CEngineManager::PrepareCopy(uint64_t nTimeStamp, uint32_t ePolarity, IMvAudioSamples* pSource,
                                    TMvSmartPtr<IMvAudioSamples>& pNew, bool bVolume, uint32_t* pSourceChannels)
{
    SMvAudioSamplesDescription src {};
    src.size = sizeof src;
    src.sWaveFormat.size = sizeof src.sWaveFormat;
    HRESULT hr = pSource->GetAudioSamplesDescription(&src);
    if (FAILED(hr)) {
        SignalAllCompletions(pSource);
        WriteMioLog(bVolume ? u"[%d:%d]ApplyVolume:GetAudioSamplesDescription Src Error=%#x[%s]"
                            : u"[%d:%d]CopyAudioSamples:GetAudioSamplesDescription Src =%#x[%s]",
                    m_nBoardIndex, m_nChannel, hr, ErrorName(hr).c_str());
        return hr;
    }
    *pSourceChannels = src.sWaveFormat.eChannelType;

    hr = GetAudioSamplesFromPool(&pNew);
    if (FAILED(hr)) {
        SignalAllCompletions(pSource);
        if (bVolume)
            WriteMioLog(u"[%d:%d]ApplyVolume:GetAudioSamplesFromPool Dst Error=%#x[%s]", m_nBoardIndex, m_nChannel,
                        hr, ErrorName(hr).c_str());
        return hr;
    }

    // From here on two buffers are held, so each later failure has to give back both; the two
    // earlier returns have the source alone to deal with.
    const auto fail = [&](const char16_t* pszText, HRESULT hrStep) {
        SignalAllCompletions(pSource);
        SignalAllCompletions(pNew.p());
        WriteMioLog(pszText, m_nBoardIndex, m_nChannel, hrStep, ErrorName(hrStep).c_str());
        return hrStep;
    };
    if (FAILED(hr = pNew->ChangePolarity(ePolarity)))
        return fail(u"[%d:%d]CopyAudioSamples:ChangePolarity Dst =%#x[%s]", hr);
    if (FAILED(hr = pNew->SetTimeStampInfo(nTimeStamp)))
        return fail(u"[%d:%d]CopyAudioSamples:SetTimeStampInfo Dst =%#x[%s]", hr);
    // The source is stamped too, so both buffers enter the engine's copy with the same time.
    if (FAILED(hr = pSource->SetTimeStampInfo(nTimeStamp)))
        return fail(u"[%d:%d]CopyAudioSamples:SetTimeStampInfo Src =%#x[%s]", hr);
    SMvAudioSamplesDescription dst {};
    dst.size = sizeof dst;
    dst.sWaveFormat.size = sizeof dst.sWaveFormat;
    if (FAILED(hr = pNew->GetAudioSamplesDescription(&dst)))
        return fail(u"[%d:%d]CopyAudioSamples:GetAudioSamplesDescription Dst =%#x[%s]", hr);
    // Starts from the destination's own format, so its sample rate and data type stay as they are
    // while width and channels are replaced. Mono becomes stereo; any other channel type is taken
    // over, so 8 channels stay 8.
    SMvWaveFormatInfo format = dst.sWaveFormat;
    format.ulBitsPerSample = 32;
    format.ulValidBitsPerSample = 24;
    format.eChannelType = src.sWaveFormat.eChannelType == keMvChannelTypeMono ? uint32_t {keMvChannelTypeStereo}
                                                                             : src.sWaveFormat.eChannelType;
    if (FAILED(hr = pNew->ChangeWaveFormat(format)))
        return fail(u"[%d:%d]CopyAudioSamples:ChangeWaveFormat =%#x[%s]", hr);

    // The length follows the source only when the sample counts differ;
    // the engine's copy settles it in any case.
    uint32_t nSourceSamples = 0, nNewSamples = 0;
    pSource->GetLengthInSamples(&nSourceSamples);
    pNew->GetLengthInSamples(&nNewSamples);
    // Counted with the destination's channels, not the source's: a mono source of 1600 samples
    // needs 2 * 4 * 1600 = 12800 bytes.
    if (nSourceSamples != nNewSamples) pNew->SetLength(OutputBytes(format.eChannelType, nSourceSamples));
    return S_OK;
}

// pDestination is replaced only after the engine has accepted the copy, so on failure it still
// holds what it held before. The source's counts are given back on failure as well, and the caller
// must not use the source as if its read were still open.
HRESULT CEngineManager::CopyAudioSamples(uint64_t nTimeStamp, uint32_t ePolarity, IMvAudioSamples* pSource,
                                         TMvSmartPtr<IMvAudioSamples>& pDestination)
{
    if (!pSource) return E_FAIL;
    TMvSmartPtr<IMvAudioSamples> pNew;
    uint32_t nChannels = 0;
    HRESULT hr = PrepareCopy(nTimeStamp, ePolarity, pSource, pNew, false, &nChannels);
    if (FAILED(hr)) return hr;

    const auto fail = [&](const char16_t* pszText, HRESULT hrStep) {
        SignalAllCompletions(pSource);
        SignalAllCompletions(pNew.p());
        WriteMioLog(pszText, m_nBoardIndex, m_nChannel, hrStep, ErrorName(hrStep).c_str());
        return hrStep;
    };
    // The buffer comes with one read count, and each of the two reads needs its own. The second is
    // raised before the call, as the count could otherwise reach 0 after the first side.
    if (nChannels == keMvChannelTypeMono) {
        // The engine reads the source twice, once for each side.
        if (FAILED(hr = pSource->IncrementReadCount()))
            return fail(u"[%d:%d]CopyAudioSamples:IncrementReadCount Src =%#x[%s]", hr);
        if (FAILED(hr = m_pFlexEngine->CopyAudioSamplesMonoToStereo(pSource, pSource, pNew, 0)))
            return fail(u"[%d:%d]CopyAudioSamples:CopyAudioSamplesMonoToStereo =%#x[%s]", hr);
    } else if (FAILED(hr = m_pFlexEngine->CopyAudioSamples(pSource, pNew, 0))) {
        return fail(u"[%d:%d]CopyAudioSamples:CopyAudioSamples =%#x[%s]", hr);
    }
    pDestination = std::move(pNew);
    return S_OK;
}

// Works directly in pDestination, unlike CopyAudioSamples. After a failure it can hold a buffer
// whose counts were already given back, so the caller has to go by the result and not by the
// pointer.
HRESULT CEngineManager::ApplyVolume(uint64_t nTimeStamp, uint32_t ePolarity, IMvAudioSamples* pSource,
                                    TMvSmartPtr<IMvAudioSamples>& pDestination, float fStartVolume, float fEndVolume)
{
    if (!pSource) return E_FAIL;
    uint32_t nChannels = 0;
    HRESULT hr = PrepareCopy(nTimeStamp, ePolarity, pSource, pDestination, true, &nChannels);
    if (FAILED(hr)) return hr;

    TSmallArray<SMvVolumeInfo> volumes(nChannels);
    // One record for each source channel, all with the same ramp. For a stereo source faded from
    // 1.0 to 0.0 this makes two equal records; up to 16 channels need no heap allocation.
    for (uint32_t c = 0; c < nChannels; ++c) volumes[c] = SMvVolumeInfo {sizeof(SMvVolumeInfo), fStartVolume, fEndVolume};
    hr = m_pFlexEngine->ApplyVolume(pSource, pDestination, volumes.data(), nChannels, 0);
    if (FAILED(hr)) {
        SignalAllCompletions(pSource);
        SignalAllCompletions(pDestination.p());
        WriteMioLog(u"[%d:%d]ApplyVolume:ApplyVolume Error=%#x[%s]", m_nBoardIndex, m_nChannel, hr,
                    ErrorName(hr).c_str());
        return hr;
    }
    return hr;
}

// Makes silence by sending a work buffer through ApplyVolume with volume 0 from start to end, so
// whatever the work buffer holds from earlier use does not matter.
HRESULT CEngineManager::GetAudioSampleStereoSilence(uint64_t nTimeStamp, uint32_t ePolarity, uint32_t nSamples,
                                                    TMvSmartPtr<IMvAudioSamples>& pDestination)
{
    TMvSmartPtr<IMvAudioSamples> pWork;
    HRESULT hr = GetAudioSamplesFromPool(&pWork);
    if (FAILED(hr)) return hr;
    pWork->ChangePolarity(ePolarity);
    pWork->ChangeWaveFormat(OutputFormat(keMvChannelTypeStereo));
    pWork->SetTimeStampInfo(nTimeStamp);
    pWork->SetLength(OutputBytes(keMvChannelTypeStereo, nSamples));
    // The write is opened and completed without a sample being written. Left open, it would mark
    // the buffer as still being filled when the engine comes to read it. The read count stays
    // raised for that read.
    pWork->PrepareForWrite();
    pWork->SignalWriteCompletion();

    hr = ApplyVolume(nTimeStamp, ePolarity, pWork, pDestination, 0.0f, 0.0f);
    // The failure paths of ApplyVolume have already given the work buffer back; the repeat finds
    // counts of 0 and does nothing.
    if (FAILED(hr)) SignalAllCompletions(pWork.p());
    pWork.Release();
    return hr;
}

// Packs stereo sources into one buffer with two channels for each source, in the order of the
// array: 8 sources give 16 channels. Null entries are allowed and are passed on to the engine as
// null.
HRESULT CEngineManager::CopyAudioSamplesStereoToMux_Volume(uint64_t nTimeStamp, uint32_t ePolarity,
                                                           const TMvSmartPtr<IMvAudioSamples>* pSources,
                                                           int32_t nSources, TMvSmartPtr<IMvAudioSamples>& pDestination,
                                                           const SMvVolumeInfo* pVolumes, uint32_t nVolumes)
{
    if (nSources <= 0 || !pSources) return E_FAIL;
    const uint32_t nCount = static_cast<uint32_t>(nSources);
    TSmallArray<IMvAudioSamples*> sources(nCount);
    for (uint32_t k = 0; k < nCount; ++k) sources[k] = pSources[k].p();
    const auto giveBackSources = [&] {
        for (uint32_t k = 0; k < nCount; ++k)
            if (sources[k]) SignalAllCompletions(sources[k]);
    };

    HRESULT hr = GetAudioSamplesFromPool(&pDestination);
    if (FAILED(hr)) {
        giveBackSources();
        return hr;
    }
    const uint32_t nChannels = nCount > std::numeric_limits<uint32_t>::max() / 2 ? 0 : 2 * nCount;
    uint32_t nFirstSamples = 0;
    // The first source sets the length for the whole buffer, so the sources should be equally
    // long. With 8 sources and 1601 samples in the first, the length is 16 * 4 * 1601 = 102464
    // bytes; a null first source gives a length of 0.
    if (sources[0]) sources[0]->GetLengthInSamples(&nFirstSamples);
    pDestination->ChangePolarity(ePolarity);
    pDestination->ChangeWaveFormat(OutputFormat(nChannels));
    pDestination->SetTimeStampInfo(nTimeStamp);
    pDestination->SetLength(OutputBytes(nChannels, nFirstSamples));

    hr = m_pFlexEngine->CopyAudioSamplesStereoToMux(sources.data(), nCount, pDestination, pVolumes, nVolumes, 0);
    // Just as after a failed take, the sources are given back here, so the caller need not do it.
    // pDestination keeps its pointer, but its counts are given back too.
    if (FAILED(hr)) {
        giveBackSources();
        SignalAllCompletions(pDestination.p());
        WriteMioLog(u"[%d:%d]CopyAudioSamplesStereoToMux_Volume:CopyAudioSamplesStereoToMux error[%s]", m_nBoardIndex,
                    m_nChannel, ErrorName(hr).c_str());
    }
    return hr;
}
