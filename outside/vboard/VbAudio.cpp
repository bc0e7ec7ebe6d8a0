/*
 * Keeps PCM audio in buffers that a pool creates and lends, each over zeroed host memory of its
 * own or over memory that a caller assigns. The buffer's description, capacity, length and last
 * error are shared state that the calls read and change under m_mutex. ChangeWaveFormat and
 * SetLength pass a fault point first; their Internal forms skip it, so a requested fault does not
 * strike the engine's own work. A hand-out restores the starting description, and a return drops
 * assigned memory, so a user buffer needs AssignUserBuffer again after each return.
 */
#include "outside/vboard/VbAudio.h"

#include <algorithm>
#include <new>

#include "outside/vboard/VbFaults.h"

namespace {

// 16 channels of 32 bits for a second at 48 kHz is more than any buffer
// of the board library.
constexpr uint32_t kMaxBufferBytes = 16 * 4 * 48000;

} // namespace

bool VbValidWaveFormat(const SMvWaveFormatInfo& format)
{
    // The channel type is used as the channel count. With at least one channel and two bytes per
    // container, an accepted format has a frame size above zero, by which GetLengthInSamples
    // divides. 24 valid bits in a container of 32 pass; 32 valid bits in 24 do not.
    return format.eDataType == keMvAudioDataTypePCM && format.eChannelType >= 1 && format.eChannelType <= 16
        && (format.ulBitsPerSample == 16 || format.ulBitsPerSample == 24 || format.ulBitsPerSample == 32)
        && format.ulValidBitsPerSample >= 1 && format.ulValidBitsPerSample <= format.ulBitsPerSample;
}

CVbAudioSamples::CVbAudioSamples(CVbPoolBase* pPool, const SMvCreateAudioSamplesDescription* pDesc)
    : CVbBuffer("CVbAudioSamples", pPool), m_bUserBuffer(pDesc == nullptr)
{
    m_desc.size = sizeof m_desc;
    m_desc.eMemoryLocation = keMvMemoryLocationHost;
    // A user buffer reports this format until AssignUserBuffer brings its own.
    m_desc.sWaveFormat = {sizeof(SMvWaveFormatInfo), keMvChannelTypeStereo, keMvAudioDataTypePCM, 48000, 32, 24};
    if (pDesc) {
        m_desc.ePolarity = pDesc->ePolarity;
        m_desc.bFadeIn = pDesc->bFadeIn;
        m_desc.bFadeOut = pDesc->bFadeOut;
        m_desc.sWaveFormat = pDesc->sWaveFormat;
        m_nCapacity = pDesc->ulMaxBufferLength;
        // A failed allocation leaves the pointer null instead of throwing; NewBuffer finds that
        // through HasMemory. The trailing parentheses zero the bytes, so a new buffer holds
        // silence.
        m_owned.reset(new (std::nothrow) uint8_t[m_nCapacity]());
        m_pMemory = m_owned.get();
    }
    // Taken last, so that it includes the pool's own format and fades; OnHandOut copies it back.
    m_initial = m_desc;
}

HRESULT CVbAudioSamples::GetAudioSamplesDescription(SMvAudioSamplesDescription* pDesc)
{
    if (!pDesc) return MV_E_INVALID_PARAMETER;
    if (const HRESULT hr = VbFaultAt("audio.describe"); FAILED(hr)) return hr;
    std::lock_guard lock(m_mutex);
    *pDesc = m_desc;
    return MV_NOERROR;
}

HRESULT CVbAudioSamples::ChangePolarity(uint32_t ePolarity)
{
    if (const HRESULT hr = VbFaultAt("audio.polarity"); FAILED(hr)) return hr;
    std::lock_guard lock(m_mutex);
    m_desc.ePolarity = ePolarity;
    return MV_NOERROR;
}

HRESULT CVbAudioSamples::ChangeWaveFormat(const SMvWaveFormatInfo& format)
{
    if (const HRESULT hr = VbFaultAt("audio.format"); FAILED(hr)) return hr;
    return SetWaveFormatInternal(format);
}

HRESULT CVbAudioSamples::SetWaveFormatInternal(const SMvWaveFormatInfo& format)
{
    if (!VbValidWaveFormat(format)) return MV_E_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    m_desc.sWaveFormat = format;
    // The caller's size field is not checked, so it is replaced and the stored description keeps
    // the right one.
    m_desc.sWaveFormat.size = sizeof(SMvWaveFormatInfo);
    return MV_NOERROR;
}

HRESULT CVbAudioSamples::SetTimeStampInfo(uint64_t nTime)
{
    if (const HRESULT hr = VbFaultAt("audio.timestamp"); FAILED(hr)) return hr;
    BufSetTime(nTime);
    return MV_NOERROR;
}

HRESULT CVbAudioSamples::IncrementReadCount()
{
    if (const HRESULT hr = VbFaultAt("audio.readcount"); FAILED(hr)) return hr;
    return BufIncrementRead();
}

HRESULT CVbAudioSamples::GetTimeStampInfo(uint64_t* pTime)
{
    if (!pTime) return MV_E_INVALID_PARAMETER;
    *pTime = BufTime();
    return MV_NOERROR;
}

HRESULT CVbAudioSamples::GetLength(uint32_t* pBytes)
{
    if (!pBytes) return MV_E_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    *pBytes = m_nLength;
    return MV_NOERROR;
}

HRESULT CVbAudioSamples::SetLength(uint32_t nBytes)
{
    if (const HRESULT hr = VbFaultAt("audio.length"); FAILED(hr)) return hr;
    std::lock_guard lock(m_mutex);
    // A length that is too large is refused and the old one stays, whereas SetLengthInternal cuts
    // it: with a capacity of 4096, 5000 fails here and becomes 4096 there. A user buffer without
    // memory has capacity 0 and takes only length 0.
    if (nBytes > m_nCapacity) return MV_E_INVALID_PARAMETER;
    m_nLength = nBytes;
    return MV_NOERROR;
}

void CVbAudioSamples::SetLengthInternal(uint32_t nBytes)
{
    std::lock_guard lock(m_mutex);
    m_nLength = std::min(nBytes, m_nCapacity);
}

HRESULT CVbAudioSamples::GetLengthInSamples(uint32_t* pSamples)
{
    if (!pSamples) return MV_E_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    // One sample here covers all channels: 2 channels of 24 bits make a frame of 6 bytes, so 1920
    // bytes are 320 samples. A partial frame at the end is not counted.
    const uint32_t nFrame = m_desc.sWaveFormat.eChannelType * (m_desc.sWaveFormat.ulBitsPerSample / 8);
    *pSamples = nFrame ? m_nLength / nFrame : 0;
    return MV_NOERROR;
}

HRESULT CVbAudioSamples::GetBufferAndLength(void** ppBuffer, uint32_t* pBytes)
{
    if (!ppBuffer || !pBytes) return MV_E_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    // This is the state of a user buffer before memory is assigned to it.
    if (!m_pMemory) return MV_E_FAIL;
    *ppBuffer = m_pMemory;
    *pBytes = m_nLength;
    return MV_NOERROR;
}

HRESULT CVbAudioSamples::GetMaxBufferLength(uint32_t* pBytes)
{
    if (!pBytes) return MV_E_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    *pBytes = m_nCapacity;
    return MV_NOERROR;
}

HRESULT CVbAudioSamples::GetLastError()
{
    std::lock_guard lock(m_mutex);
    return m_hrLast;
}

HRESULT CVbAudioSamples::SetLastError(HRESULT hr)
{
    std::lock_guard lock(m_mutex);
    m_hrLast = hr;
    return MV_NOERROR;
}

HRESULT CVbAudioSamples::AssignUserBuffer(const SMvUserBufferAudioSamplesDescription& desc)
{
    // A buffer with memory of its own cannot exchange it for a caller's.
    if (!m_bUserBuffer) return MV_E_NOT_SUPPORTED;
    if (desc.size != sizeof desc || !desc.pBuffer || !VbValidWaveFormat(desc.sWaveFormat)
        || desc.ulBufferSize > kMaxBufferBytes || desc.ulLength > desc.ulBufferSize)
        return MV_E_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    // The memory is neither copied nor owned, so the caller must keep it alive while the buffer
    // refers to it. m_initial stays as it was, so the format given here lasts only until the next
    // hand-out.
    m_pMemory = static_cast<uint8_t*>(desc.pBuffer);
    m_nCapacity = desc.ulBufferSize;
    m_nLength = desc.ulLength;
    m_desc.sWaveFormat = desc.sWaveFormat;
    return MV_NOERROR;
}

// Copies all four values under one lock, so that pointer, capacity, length and format belong to
// the same assignment.
CVbAudioSamples::CView CVbAudioSamples::View()
{
    std::lock_guard lock(m_mutex);
    return CView {m_pMemory, m_nCapacity, m_nLength, m_desc.sWaveFormat};
}

void CVbAudioSamples::OnReturned()
{
    // Forgets the caller's memory, so the next user cannot reach it through this buffer. Memory of
    // the buffer's own stays for reuse.
    if (m_bUserBuffer) {
        m_pMemory = nullptr;
        m_nCapacity = m_nLength = 0;
    }
}

void CVbAudioSamples::OnHandOut()
{
    // Undoes the last user's changes to polarity, fades and format. The sample bytes are not
    // cleared here; only the length goes back to 0.
    m_desc = m_initial;
    m_nLength = 0;
    m_hrLast = MV_NOERROR;
}

CVbAudioSamplesPool::CVbAudioSamplesPool(const char* pszName, uint32_t nMaximum,
                                         const SMvCreateAudioSamplesDescription* pDesc)
    : CVbPoolBase("CVbAudioSamplesPool", pszName, nMaximum), m_bUserBuffer(pDesc == nullptr)
{
    // A copy, because buffers are created from it after the constructor has returned.
    if (pDesc) m_desc = *pDesc;
}

CVbBuffer* CVbAudioSamplesPool::NewBuffer()
{
    auto* p = new (std::nothrow) CVbAudioSamples(this, m_bUserBuffer ? nullptr : &m_desc);
    // A user buffer has no memory at this point by design, so only a pool that allocates treats
    // that as a failure.
    if (p && !m_bUserBuffer && !p->HasMemory()) {
        DestroyBuffer(p);
        return nullptr;
    }
    return p;
}

HRESULT CVbAudioSamplesPool::GetAudioSamples(uint32_t dwTimeout, IMvAudioSamples** ppSamples)
{
    if (!ppSamples) return MV_E_INVALID_PARAMETER;
    *ppSamples = nullptr;
    CVbBuffer* pBuffer = nullptr;
    const HRESULT hr = Take(dwTimeout, nullptr, &pBuffer);
    // The downcast holds because NewBuffer creates no other type for this pool.
    if (SUCCEEDED(hr)) *ppSamples = static_cast<CVbAudioSamples*>(pBuffer);
    return hr;
}

HRESULT CVbAudioSamplesPool::GetCounts(uint32_t* pFree, uint32_t* pInUse, uint32_t* pMaximum)
{
    return Counts(pFree, pInUse, pMaximum);
}

void CVbAudioSamplesPool::NotifyReturned(CVbBuffer* pBuffer)
{
    auto* p = static_cast<CVbAudioSamples*>(pBuffer);
    m_callbacks.ForEach([p](IMvAudioSamplesPoolCallback* pCallback) { pCallback->NotifyAudioSamplesReturnedToPool(p); });
}
