#include "outside/vboard/VbSurface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "outside/vboard/VbFaults.h"

namespace {

constexpr uint32_t kMaxSide = 8192;
constexpr size_t kAlignment = 128;

} // namespace

uint32_t VbLayoutFormat(uint32_t eFormat)
{
    switch (eFormat) {
    case keMvSurfaceFormatARGBGraphic: return keMvSurfaceFormatARGBGraphic;
    case keMvSurfaceFormatYUYV422:
    case keMvSurfaceFormatNodeYUYV422: return keMvSurfaceFormatYUYV422;
    case keMvSurfaceFormatYUAYVA4224:
    case keMvSurfaceFormatNodeYUAYVA4224: return keMvSurfaceFormatYUAYVA4224;
    default: return 0;
    }
}

uint32_t VbRowPitch(uint32_t eFormat, uint32_t nBits, uint32_t nWidth)
{
    if (nBits != 8 && nBits != 10) return 0;
    switch (VbLayoutFormat(eFormat)) {
    case keMvSurfaceFormatARGBGraphic: return nWidth * 4;
    case keMvSurfaceFormatYUYV422: return nBits == 8 ? (nWidth + 1) / 2 * 4 : nWidth * 4;
    case keMvSurfaceFormatYUAYVA4224: return nBits == 8 ? (nWidth + 7) / 8 * 24 : nWidth * 4;
    default: return 0;
    }
}

SMvCreateSurfaceDescription VbSurfaceDescription(uint32_t nWidth, uint32_t nHeight, uint32_t eFormat, uint32_t nBits,
                                                 uint32_t ePolarity, uint32_t eColorimetry)
{
    SMvCreateSurfaceDescription d {};
    d.size = sizeof d;
    d.ulWidth = nWidth;
    d.ulHeight = nHeight;
    d.ulDepth = d.ulReserved1 = d.ulReserved2 = d.ulReserved3 = 1;
    d.ulComponentBitCount = nBits;
    d.eFormat = eFormat;
    d.ePolarity = ePolarity;
    d.eMemoryLocation = keMvMemoryLocationHost;
    d.eColorimetry = eColorimetry;
    d.bAlpha = 1;
    return d;
}

bool VbValidSurfaceDescription(const SMvCreateSurfaceDescription& desc)
{
    return desc.ulWidth > 0 && desc.ulHeight > 0 && desc.ulWidth <= kMaxSide && desc.ulHeight <= kMaxSide
        && VbRowPitch(desc.eFormat, desc.ulComponentBitCount, desc.ulWidth) != 0
        && desc.ePolarity >= keMvPolarityFirstField && desc.ePolarity <= keMvPolarityProgressiveFrame;
}

CVbSurface::CVbSurface(CVbPoolBase* pPool, const SMvCreateSurfaceDescription& desc, bool bUserBuffer)
    : CVbBuffer("CVbSurface", pPool), m_desc(desc), m_bUserBuffer(bUserBuffer)
{
    if (bUserBuffer) return;
    m_nPitch = VbRowPitch(desc.eFormat, desc.ulComponentBitCount, desc.ulWidth);
    m_nBytes = m_nPitch * desc.ulHeight;
    const size_t cb = (static_cast<size_t>(m_nBytes) + kAlignment - 1) / kAlignment * kAlignment;
    m_owned = {static_cast<uint8_t*>(std::aligned_alloc(kAlignment, cb)), std::free};
    m_pMemory = m_owned.get();
}

HRESULT CVbSurface::GetSurfaceDescription(SMvSurfaceDescription* pDesc)
{
    if (!pDesc) return MV_E_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    *pDesc = SMvSurfaceDescription {};
    pDesc->size = sizeof(SMvSurfaceDescription);
    pDesc->ulWidth = m_desc.ulWidth;
    pDesc->ulHeight = m_desc.ulHeight;
    pDesc->ulDepth = m_desc.ulDepth;
    pDesc->ulComponentBitCount = m_desc.ulComponentBitCount;
    pDesc->ulBufferSize = m_nBytes;
    pDesc->ulRowPitchInBytes = m_nPitch;
    pDesc->eFormat = m_desc.eFormat;
    pDesc->eMemoryLocation = keMvMemoryLocationHost;
    pDesc->eColorimetry = m_desc.eColorimetry;
    pDesc->ePolarity = m_desc.ePolarity;
    pDesc->bAlpha = m_desc.bAlpha;
    pDesc->bShaped = m_desc.bShaped;
    return MV_NOERROR;
}

HRESULT CVbSurface::Lock(SMvLockSurfaceDescription* pLock)
{
    if (!pLock) return MV_E_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    if (!m_pMemory) return MV_E_FAIL;
    // The lock's holder may write anywhere.
    m_pClearRows.reset();
    m_bLocked = true;
    *pLock = SMvLockSurfaceDescription {};
    pLock->size = sizeof(SMvLockSurfaceDescription);
    pLock->ulRowCount = m_desc.ulHeight;
    pLock->ulRowPitchInBytes = m_nPitch;
    pLock->pBuffer = m_pMemory;
    pLock->ulBufferSize = m_nBytes;
    return MV_NOERROR;
}

HRESULT CVbSurface::Unlock()
{
    std::lock_guard lock(m_mutex);
    if (!m_bLocked) return MV_E_FAIL;
    m_bLocked = false;
    return MV_NOERROR;
}

HRESULT CVbSurface::ChangePolarity(uint32_t ePolarity)
{
    if (ePolarity < keMvPolarityFirstField || ePolarity > keMvPolarityProgressiveFrame) return MV_E_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    m_desc.ePolarity = ePolarity;
    return MV_NOERROR;
}

HRESULT CVbSurface::GetTimeStampInfo(uint64_t* pTime)
{
    if (!pTime) return MV_E_INVALID_PARAMETER;
    *pTime = BufTime();
    return MV_NOERROR;
}

HRESULT CVbSurface::SetAlpha(bool bAlpha)
{
    std::lock_guard lock(m_mutex);
    m_desc.bAlpha = bAlpha ? 1 : 0;
    return MV_NOERROR;
}

HRESULT CVbSurface::GetLastReadError()
{
    std::lock_guard lock(m_mutex);
    return m_hrLastRead;
}

HRESULT CVbSurface::GetLastWriteError()
{
    std::lock_guard lock(m_mutex);
    return m_hrLastWrite;
}

HRESULT CVbSurface::SetLastReadError(HRESULT hr)
{
    std::lock_guard lock(m_mutex);
    m_hrLastRead = hr;
    return MV_NOERROR;
}

HRESULT CVbSurface::SetLastWriteError(HRESULT hr)
{
    std::lock_guard lock(m_mutex);
    m_hrLastWrite = hr;
    return MV_NOERROR;
}

HRESULT CVbSurface::AssignUserBuffer(const SMvUserBufferSurfaceDescription& desc)
{
    if (!m_bUserBuffer) return MV_E_NOT_SUPPORTED;
    if (desc.size != sizeof(SMvUserBufferSurfaceDescription) || !desc.pBuffer) return MV_E_INVALID_PARAMETER;
    SMvCreateSurfaceDescription create {};
    create.size = sizeof create;
    create.ulWidth = desc.ulWidth;
    create.ulHeight = desc.ulHeight;
    create.ulDepth = 1;
    create.ulComponentBitCount = desc.ulComponentBitCount;
    create.eFormat = desc.eFormat;
    create.ePolarity = desc.ePolarity;
    create.eMemoryLocation = keMvMemoryLocationHost;
    create.eColorimetry = desc.eColorimetry;
    create.bAlpha = desc.bAlpha;
    if (!VbValidSurfaceDescription(create)) return MV_E_INVALID_PARAMETER;
    const uint32_t nMinPitch = VbRowPitch(desc.eFormat, desc.ulComponentBitCount, desc.ulWidth);
    const uint32_t nPitch = desc.ulRowPitchInBytes ? desc.ulRowPitchInBytes : nMinPitch;
    // The caller's memory must hold every row the surface will touch.
    if (nPitch < nMinPitch || static_cast<uint64_t>(nPitch) * desc.ulHeight > desc.ulBufferSize)
        return MV_E_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    m_pClearRows.reset();
    m_desc = create;
    m_pMemory = static_cast<uint8_t*>(desc.pBuffer);
    m_nPitch = nPitch;
    m_nBytes = nPitch * desc.ulHeight;
    return MV_NOERROR;
}

CVbSurface::CView CVbSurface::View()
{
    std::lock_guard lock(m_mutex);
    return ViewHeld();
}

CVbSurface::CView CVbSurface::ViewHeld() const
{
    return CView {m_pMemory, m_desc.ulWidth, m_desc.ulHeight, m_nPitch, m_desc.ulComponentBitCount, m_desc.eFormat,
                  m_desc.ePolarity, m_desc.eColorimetry, m_desc.bAlpha != 0};
}

HRESULT CVbSurface::TellClearRows(uint32_t nWord, const CSpan* pSpans, uint32_t nLines)
{
    std::lock_guard lock(m_mutex);
    m_pClearRows.reset();
    if (!pSpans || !m_pMemory || nLines != m_desc.ulHeight) return MV_E_INVALID_PARAMETER;
    const uint32_t nWords = m_nPitch / 4;
    for (uint32_t k = 0; k < nLines; ++k)
        if (pSpans[k].nFirst > pSpans[k].nEnd || pSpans[k].nEnd > nWords) return MV_E_INVALID_PARAMETER;
    auto p = std::make_shared<CVbClearRows>();
    p->nWord = nWord;
    p->spans.assign(pSpans, pSpans + nLines);
    m_pClearRows = std::move(p);
    return MV_NOERROR;
}

CVbSurface::CView CVbSurface::WriteView()
{
    std::lock_guard lock(m_mutex);
    m_pClearRows.reset();
    return ViewHeld();
}

std::shared_ptr<const CVbClearRows> CVbSurface::ClearRows()
{
    std::lock_guard lock(m_mutex);
    return m_pClearRows;
}

void CVbSurface::OnReturned()
{
    // m_mutex is held by the caller.
    m_bLocked = false;
    if (m_bUserBuffer) {
        m_pMemory = nullptr;
        m_nPitch = m_nBytes = 0;
    }
}

void CVbSurface::OnHandOut()
{
    // Its new taker writes what it likes.
    m_pClearRows.reset();
    m_hrLastRead = m_hrLastWrite = MV_NOERROR;
}

CVbSurfacePool::CVbSurfacePool(const char* pszName, uint32_t nMaximum, const SMvCreateSurfaceDescription* pDesc)
    : CVbPoolBase("CVbSurfacePool", pszName, nMaximum), m_bUserBuffer(pDesc == nullptr)
{
    if (pDesc) m_desc = *pDesc;
}

CVbBuffer* CVbSurfacePool::NewBuffer()
{
    auto* p = new (std::nothrow) CVbSurface(this, m_desc, m_bUserBuffer);
    if (p && !m_bUserBuffer && !p->HasMemory()) {
        DestroyBuffer(p);
        return nullptr;
    }
    return p;
}

HRESULT CVbSurfacePool::GetSurface(uint32_t dwTimeout, IMvSurface** ppSurface, IMvSurface* pPreferred)
{
    if (!ppSurface) return MV_E_INVALID_PARAMETER;
    *ppSurface = nullptr;
    CVbBuffer* pBuffer = nullptr;
    const HRESULT hr = Take(dwTimeout, dynamic_cast<CVbSurface*>(pPreferred), &pBuffer);
    if (SUCCEEDED(hr)) *ppSurface = static_cast<CVbSurface*>(pBuffer);
    return hr;
}

HRESULT CVbSurfacePool::GetCounts(uint32_t* pFree, uint32_t* pInUse, uint32_t* pMaximum)
{
    return Counts(pFree, pInUse, pMaximum);
}

void CVbSurfacePool::NotifyReturned(CVbBuffer* pBuffer)
{
    auto* p = static_cast<CVbSurface*>(pBuffer);
    m_callbacks.ForEach([p](IMvSurfacePoolCallback* pCallback) { pCallback->NotifySurfaceReturnedToPool(p); });
}
