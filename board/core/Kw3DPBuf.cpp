#include "board/core/Kw3DPBuf.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "board/core/EngineManager.h"
#include "board/core/KwfbCs.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/core/ThreadLog.h"
#include "platform/Clock.h"
#include "raster/KWPixelKernels.h"

namespace {

constexpr DWORD kFullWait = 666;
constexpr DWORD kFieldWait = 20;
constexpr DWORD kDroppedFieldWait = 16;
constexpr DWORD kFrameWait = 4;
// Below this a field is not worth a hand-over to the helper thread.
constexpr uint32_t kMinSplitRows = 64;
constexpr HRESULT kFullTimeOut = static_cast<HRESULT>(0x80000102u);

// Rows of a picture into a surface, around the caches: the board reads
// the surface a field or more later, by which time it would have left them
// anyway, and a copy through them first reads every line it overwrites.
void CopyRows(uint8_t* pDst, const uint8_t* pSrc, size_t nBytes)
{
    if (nBytes % 4 != 0 || reinterpret_cast<uintptr_t>(pDst) % 4 != 0 || reinterpret_cast<uintptr_t>(pSrc) % 4 != 0) {
        std::memcpy(pDst, pSrc, nBytes);
        return;
    }
    KwStreamRow(reinterpret_cast<uint32_t*>(pDst), reinterpret_cast<const uint32_t*>(pSrc), nBytes / 4);
    // Seen by the board's threads once the surface is queued.
    KwStreamFence();
}

// A locked surface given back: its write done, the writer's reference
// dropped with the slot it was meant for.
void DropSurface(CEngineManager* pManager, IMvSurface* pSurface)
{
    if (pManager) pManager->SignalAllCompletions(pSurface);
}

} // namespace

CKw3DPBufRing::CKw3DPBufRing(CMioThread* pOwner, int32_t nMinimum, bool bEven)
    : m_pOwner(pOwner), m_nMinimum(nMinimum), m_bEven(bEven)
{
    for (int32_t i = 0; i < kSlotCount; ++i) m_slots[i].nField = bEven ? (i & 1) : 0;
}

CKw3DPBufRing::~CKw3DPBufRing()
{
    // A queued surface still owes its read; without it the pool never
    // gets the surface back.
    if (m_pOwner) Clear();
}

CMioSession* CKw3DPBufRing::Session() const { return m_pOwner ? m_pOwner->GetSession() : nullptr; }
int32_t CKw3DPBufRing::BoardIndex() const { return Session() ? Session()->m_nBoardIndex : 0; }
int32_t CKw3DPBufRing::Channel() const { return Session() ? Session()->m_nChannel : 0; }

int32_t CKw3DPBufRing::GetFilledCount()
{
    std::lock_guard lock(m_csQueue);
    return m_nFilled;
}

int32_t CKw3DPBufRing::SetBufferMax(int32_t nCount)
{
    if (!m_pOwner) return kNoOwner;
    std::lock_guard writeLock(m_csWrite);
    std::lock_guard readLock(m_csRead);
    std::lock_guard queueLock(m_csQueue);
    if (m_nFilled != 0) return m_nCount.load();
    int32_t n = nCount;
    if (m_bEven && (n & 1) != 0) n = n + 1;
    n = std::clamp(n, m_nMinimum, kSlotCount);
    m_nCount.store(n);
    m_nRead = m_nWrite = m_nFilled = 0;
    return n;
}

void CKw3DPBufRing::StoreRenderSize(int32_t nWidth, int32_t nHeight, bool bFieldOrder)
{
    m_nRenderWidth.store(nWidth);
    m_nRenderHeight.store(nHeight);
    if (!bFieldOrder) return;
    if (nWidth == 1920 || nWidth == 960) m_bFieldOrder.store(1);
    else if (nWidth == 3840 && !m_bEven) m_bFieldOrder.store(0);
}

bool CKw3DPBufRing::WaitForSlot(const char16_t* pszFullText)
{
    for (;;) {
        {
            std::lock_guard lock(m_csQueue);
            if (m_nFilled < m_nCount.load()) return true;
        }
        if (m_hSlotFree.Wait(kFullWait) != WAIT_OBJECT_0) {
            WriteMioLog(pszFullText, BoardIndex(), Channel());
            return false;
        }
    }
}

void CKw3DPBufRing::Queue(IMvSurface* pSurface)
{
    {
        std::lock_guard lock(m_csQueue);
        CSlot& slot = m_slots[m_nWrite];
        slot.pSurface = pSurface;
        slot.bFilled = 1;
        m_nWrite = (m_nWrite + 1) % m_nCount.load();
        ++m_nFilled;
    }
    m_nQueued.fetch_add(1, std::memory_order_relaxed);
    m_hImageQueued.SetEvent();
}

bool CKw3DPBufRing::WaitForImage(DWORD dwWait)
{
    {
        std::lock_guard lock(m_csQueue);
        if (m_nFilled != 0) return true;
    }
    m_hImageQueued.ResetEvent();
    m_hImageQueued.Wait(dwWait);
    std::lock_guard lock(m_csQueue);
    return m_nFilled != 0;
}

IMvSurface* CKw3DPBufRing::FreeHeadLocked(bool bTake)
{
    CSlot& slot = m_slots[m_nRead];
    IMvSurface* pOut = nullptr;
    if (bTake) {
        pOut = slot.pSurface.Detach();
    } else if (slot.pSurface) {
        uint32_t nRead = 0;
        slot.pSurface->GetReadCount(&nRead);
        if (nRead != 0) slot.pSurface->SignalReadCompletion();
    }
    slot.pSurface.Release();
    slot.bFilled = 0;
    m_nRead = (m_nRead + 1) % m_nCount.load();
    --m_nFilled;
    return pOut;
}

IMvSurface* CKw3DPBufRing::PopHead(bool bTake)
{
    IMvSurface* pOut = nullptr;
    {
        std::lock_guard lock(m_csQueue);
        pOut = FreeHeadLocked(bTake);
    }
    m_hSlotFree.SetEvent();
    return pOut;
}

HRESULT CKw3DPBufRing::Clear()
{
    if (!m_pOwner) return kNoOwner;
    std::lock_guard readLock(m_csRead);
    {
        std::lock_guard queueLock(m_csQueue);
        while (m_nFilled > 0) FreeHeadLocked(false);
    }
    m_hSlotFree.SetEvent();
    return MV_NOERROR;
}

// ---- The field queue ---------------------------------------------------------

CKw3DPBuf::CKw3DPBuf(CMioThread* pOwner) : CKw3DPBufRing(pOwner, 2, true) {}

void CKw3DPBuf::SetRenderSize(int32_t nWidth, int32_t nHeight)
{
    if (!m_pOwner) return;
    StoreRenderSize(nWidth, nHeight, true);
    CMioSession* pSession = Session();
    CKwfbCs* pPlane = pSession ? pSession->m_pPlanes[0] : nullptr;
    if (!pPlane) return;
    // A copy, so that the plane's upload is not held up while the writer
    // waits for slots.
    std::vector<uint8_t> picture;
    {
        std::lock_guard lock(*pPlane);
        const uint8_t* p = pPlane->GetBufferByte();
        if (!p) return;
        picture.assign(p, p + size_t(pPlane->GetWidth()) * pPlane->GetHeight() * 4);
    }
    // A ring that is full already would only add a wait of its own for
    // every image after the first that timed out.
    for (int32_t i = 0, n = GetBufferMax(); i < n; ++i)
        if (SetImageBuffer(picture.data(), picture.size()) != MV_NOERROR) break;
}

HRESULT CKw3DPBuf::SetImageBuffer(const uint8_t* pImage, size_t nBytes)
{
    if (!m_pOwner) return kNoOwner;
    CMioSession* pSession = Session();
    CEngineManager* pManager = pSession ? pSession->m_pEngineManager.p() : nullptr;
    if (!pImage || !pManager) return MV_E_INVALID_PARAMETER;
    std::lock_guard writeLock(m_csWrite);
    if (!WaitForSlot(u"[%d:%d]PBuf SetImageBuffer Full TimeOut")) return kFullTimeOut;
    const uint32_t ePolarity = WritePolarity();
    TMvSmartPtr<IMvSurface> pSurface;
    HRESULT hr = pManager->GetSurfaceFromPoolArgbI(&pSurface);
    if (FAILED(hr) || !pSurface) {
        WriteMioLog(u"[%d:%d]SetImageBuffer Full Surface TimeOut", BoardIndex(), Channel());
        return FAILED(hr) ? hr : MV_E_FAIL;
    }
    pSurface->ChangePolarity(ePolarity);
    SMvLockSurfaceDescription lock {};
    lock.size = sizeof lock;
    if (FAILED(hr = pSurface->Lock(&lock)) || !lock.pBuffer) {
        DropSurface(pManager, pSurface);
        return FAILED(hr) ? hr : MV_E_FAIL;
    }
    const size_t h = lock.ulRowCount, p = lock.ulRowPitchInBytes;
    if (nBytes < 2 * h * p) {
        pSurface->Unlock();
        DropSurface(pManager, pSurface);
        return MV_E_INVALID_PARAMETER;
    }
    auto* pDst = static_cast<uint8_t*>(lock.pBuffer);
    const size_t nPhase = ePolarity == keMvPolarityFirstField ? 1 : 0;
    m_splitter.Run(0, static_cast<uint32_t>(h), kMinSplitRows, [&](uint32_t nBegin, uint32_t nEnd) {
        for (size_t k = nBegin; k < nEnd; ++k) CopyRows(pDst + (h - 1 - k) * p, pImage + (2 * k + nPhase) * p, p);
    });
    pSurface->Unlock();
    pSurface->SignalWriteCompletion();
    Queue(pSurface);
    return MV_NOERROR;
}

int32_t CKw3DPBuf::GetImageBuffer(IMvSurface** ppSurface, int32_t nKind)
{
    if (ppSurface) *ppSurface = nullptr;
    if (!m_pOwner) return kNoOwner;
    std::lock_guard readLock(m_csRead);
    if (!WaitForImage(kFieldWait)) return 1;
    if (static_cast<uint32_t>(nKind) != ReadPolarity()) {
        // The first field of a frame stays for the frame it belongs to.
        if (ReadPolarity() == keMvPolarityFirstField) return 1;
        PopHead(false);
        if (!WaitForImage(kDroppedFieldWait)) return 1;
    }
    IMvSurface* p = PopHead(true);
    if (ppSurface) *ppSurface = p;
    else if (p) p->Release();
    return 0;
}

// ---- The frame queue ---------------------------------------------------------

CKw3DPBuf2::CKw3DPBuf2(CMioThread* pOwner) : CKw3DPBufRing(pOwner, 1, false)
{
    CMioSession* pSession = Session();
    const bool b4K = pSession && pSession->m_b4K;
    StoreRenderSize(b4K ? 3840 : 1920, b4K ? 2160 : 1080, false);
}

void CKw3DPBuf2::SetRenderSize(int32_t nWidth, int32_t nHeight)
{
    if (!m_pOwner) return;
    StoreRenderSize(nWidth, nHeight, true);
}

HRESULT CKw3DPBuf2::SetImageBuffer(const uint8_t* pImage, int32_t nSurfaceKind, size_t nBytes)
{
    if (!m_pOwner) return kNoOwner;
    CMioSession* pSession = Session();
    CEngineManager* pManager = pSession ? pSession->m_pEngineManager.p() : nullptr;
    if (!pImage || !pManager) return MV_E_INVALID_PARAMETER;
    std::lock_guard writeLock(m_csWrite);
    if (!WaitForSlot(u"[%d:%d]PBuf2 SetImageBuffer Full TimeOut")) return kFullTimeOut;
    TMvSmartPtr<IMvSurface> pSurface;
    HRESULT hr = nSurfaceKind == 0 ? pManager->GetSurfaceFromPoolArgbP(&pSurface)
                                   : pManager->GetSurfaceFromPool4224P(&pSurface);
    if (FAILED(hr) || !pSurface) {
        WriteMioLog(u"[%d:%d]SetImageBuffer Full Surface TimeOut", BoardIndex(), Channel());
        return FAILED(hr) ? hr : MV_E_FAIL;
    }
    SMvLockSurfaceDescription lock {};
    lock.size = sizeof lock;
    if (FAILED(hr = pSurface->Lock(&lock)) || !lock.pBuffer) {
        DropSurface(pManager, pSurface);
        return FAILED(hr) ? hr : MV_E_FAIL;
    }
    const size_t nSize = size_t(lock.ulRowPitchInBytes) * lock.ulRowCount;
    if (nBytes < nSize) {
        pSurface->Unlock();
        DropSurface(pManager, pSurface);
        return MV_E_INVALID_PARAMETER;
    }
    // A progressive line takes one of these every tick: a 4K frame is too
    // much copying for one core within the period.
    auto* pDst = static_cast<uint8_t*>(lock.pBuffer);
    const size_t p = lock.ulRowPitchInBytes;
    m_splitter.Run(0, lock.ulRowCount, kMinSplitRows, [&](uint32_t nBegin, uint32_t nEnd) {
        CopyRows(pDst + nBegin * p, pImage + nBegin * p, (nEnd - nBegin) * p);
    });
    pSurface->Unlock();
    pSurface->SignalWriteCompletion();
    Queue(pSurface);
    // A held frame shows the new image.
    if (m_pOwner->GetState() == 3) m_pOwner->SetChanged();
    return MV_NOERROR;
}

int32_t CKw3DPBuf2::GetImageBuffer(IMvSurface** ppSurface)
{
    if (ppSurface) *ppSurface = nullptr;
    if (!m_pOwner) return kNoOwner;
    Sleep(1);
    std::lock_guard readLock(m_csRead);
    if (!WaitForImage(kFrameWait)) {
        WriteMioLog(u"[%d:%d]GetImageBuffer Empty", BoardIndex(), Channel());
        return 1;
    }
    IMvSurface* p = PopHead(true);
    if (ppSurface) *ppSurface = p;
    else if (p) p->Release();
    return 0;
}
