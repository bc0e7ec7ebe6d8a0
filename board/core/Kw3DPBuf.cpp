#include "board/core/Kw3DPBuf.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include "board/core/EngineManager.h"
#include "board/core/KwfbCs.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/core/ThreadLog.h"
#include "outside/vboard/MvUnknown.h"
#include "platform/Clock.h"
#include "platform/FramePasses.h"
#include "platform/FrameRows.h"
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

// n words of w into pDst around the caches, as CopyRows writes.
void FillRows(uint32_t* pDst, size_t n, uint32_t w)
{
    thread_local uint32_t t_aWords[1024];
    thread_local uint32_t t_nWord = 0;
    thread_local bool t_bFilled = false;
    if (!t_bFilled || t_nWord != w) {
        std::fill(std::begin(t_aWords), std::end(t_aWords), w);
        t_nWord = w, t_bFilled = true;
    }
    for (size_t i = 0; i < n; i += std::size(t_aWords))
        KwStreamRow(pDst + i, t_aWords, std::min(n - i, std::size(t_aWords)));
}

// A locked surface given back: its write done, the writer's reference
// dropped with the slot it was meant for.
void DropSurface(CEngineManager* pManager, IMvSurface* pSurface)
{
    if (pManager) pManager->SignalAllCompletions(pSurface);
}

// Takes every surface the pool can still give at once, writes each, and
// gives them back: the pool then holds as many as it ever may, in memory.
// A stall keeps more of the queue's surfaces out than a steady line does;
// made then, each 4K surface would fault its pages in during the stall and
// stay, so the resident size rose with every deeper stall until the pool
// was full.
void MakePoolWhole(IMvSurfacePool* pPool)
{
    uint32_t nFree = 0, nInUse = 0, nMaximum = 0;
    if (!pPool || FAILED(pPool->GetCounts(&nFree, &nInUse, &nMaximum))) return;
    std::vector<TMvSmartPtr<IMvSurface>> taken;
    for (uint32_t i = 0; i < nFree; ++i) {
        TMvSmartPtr<IMvSurface> p;
        if (FAILED(pPool->GetSurface(0, &p)) || !p) break;
        SMvLockSurfaceDescription lock {};
        lock.size = sizeof lock;
        if (SUCCEEDED(p->Lock(&lock))) {
            if (lock.pBuffer) std::memset(lock.pBuffer, 0, size_t(lock.ulRowPitchInBytes) * lock.ulRowCount);
            p->Unlock();
        }
        taken.push_back(std::move(p));
    }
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
    // The writer is told how long it waited, so that it can pace itself.
    uint64_t nFrom = 0;
    for (;;) {
        {
            std::lock_guard lock(m_csQueue);
            if (m_nFilled < m_nCount.load()) {
                if (nFrom) KwTellFrameWait(KwClock().GetTickCount64() - nFrom);
                return true;
            }
        }
        if (!nFrom) nFrom = std::max<uint64_t>(KwClock().GetTickCount64(), 1);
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
    // A writer's frame holds its words only once it is asked to.
    if (const CKwFrameRows* pFound = KwFindFrameRows(pImage); pFound && pFound->pWriter) pFound->pWriter->WriteOwnFrame();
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
    KwTallyFramePass(kKwPassFieldSplit, 2 * h * p);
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

void CKw3DPBuf2::PreparePool(int32_t nSurfaceKind)
{
    CMioSession* pSession = m_pOwner ? Session() : nullptr;
    CEngineManager* pManager = pSession ? pSession->m_pEngineManager.p() : nullptr;
    if (!pManager) return;
    std::lock_guard writeLock(m_csWrite);
    if (std::exchange(m_bPoolWhole[nSurfaceKind == 0 ? 0 : 1], true)) return;
    MakePoolWhole(pManager->GetSurfacePool(nSurfaceKind == 0 ? CEngineManager::kArgbP : CEngineManager::k4224P));
    m_held.clear();
}

void CKw3DPBuf2::SetWholeCopiesForTest(bool bWhole)
{
    std::lock_guard writeLock(m_csWrite);
    m_bWholeCopies = bWhole;
    m_held.clear();
}

IMvSurface* CKw3DPBuf2::PreferredSurface(const CKwFrameRows& rows, int32_t nSurfaceKind) const
{
    // A moving caption's frames differ from the last one; one of the frames
    // before it may hold the same rows (a roll of stripes).
    IMvSurface* pBest = nullptr;
    uint64_t nBest = std::numeric_limits<uint64_t>::max();
    const std::vector<std::pair<int, int>>& spans = *rows.pSpans;
    for (const CHeldRows& r : m_held) {
        if (!r.bKnown || r.nKind != nSurfaceKind || r.nPitch != rows.nRowBytes || r.nRows != rows.nRows
            || spans.size() < r.nRows)
            continue;
        // Back in its pool: no reference, nothing pending.
        const auto* pObject = dynamic_cast<const CMvUnknown*>(r.pSurface);
        uint32_t nRead = 1, nWrite = 1;
        r.pSurface->GetReadCount(&nRead);
        r.pSurface->GetWriteCount(&nWrite);
        if (!pObject || pObject->GetRefCount() != 0 || nRead != 0 || nWrite != 0) continue;
        uint64_t nCost = 0;
        for (size_t k = 0; k < r.nRows; ++k) {
            const auto [oa, ob] = r.spans[k];
            const auto a = uint32_t(std::max(spans[k].first, 0)), b = uint32_t(std::max(spans[k].second, 0));
            if (a >= b) nCost += ob - oa;
            else nCost += (std::min(ob, a) > oa ? std::min(ob, a) - oa : 0) + (ob > std::max(oa, b) ? ob - std::max(oa, b) : 0);
        }
        if (nCost < nBest) nBest = nCost, pBest = r.pSurface;
    }
    return pBest;
}

CKw3DPBuf2::CHeldRows& CKw3DPBuf2::HeldRows(IMvSurface* pSurface, int32_t nKind, size_t nPitch, size_t nRows)
{
    auto it = std::find_if(m_held.begin(), m_held.end(), [&](const CHeldRows& r) { return r.pSurface == pSurface; });
    if (it == m_held.end()) {
        // A pool holds a few surfaces; more than this many is a pool that
        // was changed under the ring.
        if (m_held.size() >= 64) m_held.clear();
        it = m_held.insert(m_held.end(), CHeldRows {});
        it->pSurface = pSurface;
    }
    if (it->nKind != nKind || it->nPitch != nPitch || it->nRows != nRows) {
        it->nKind = nKind, it->nPitch = nPitch, it->nRows = nRows;
        it->bKnown = false;
    }
    it->spans.resize(nRows);
    return *it;
}

HRESULT CKw3DPBuf2::SetImageBuffer(const uint8_t* pImage, int32_t nSurfaceKind, size_t nBytes)
{
    if (!m_pOwner) return kNoOwner;
    CMioSession* pSession = Session();
    CEngineManager* pManager = pSession ? pSession->m_pEngineManager.p() : nullptr;
    if (!pImage || !pManager) return MV_E_INVALID_PARAMETER;
    std::lock_guard writeLock(m_csWrite);
    if (!WaitForSlot(u"[%d:%d]PBuf2 SetImageBuffer Full TimeOut")) return kFullTimeOut;
    // The writer's spans, when it tells them for this very frame: only
    // they are read, and the surface asked for is the one whose last frame
    // needs the least clearing.
    const CKwFrameRows* pFound = KwFindFrameRows(pImage);
    const CKwFrameRows* pRows = m_bWholeCopies ? nullptr : pFound;
    const CEngineManager::ESurfacePool ePool = nSurfaceKind == 0 ? CEngineManager::kArgbP : CEngineManager::k4224P;
    if (bool& bWhole = m_bPoolWhole[nSurfaceKind == 0 ? 0 : 1]; !bWhole) {
        bWhole = true;
        MakePoolWhole(pManager->GetSurfacePool(ePool));
        m_held.clear();
    }
    // The surfaces known are the pool's, and so still there, only while the
    // ring's take is the pool's latest.
    if (pManager->LastHandOut(ePool) != m_nLastHandOut) m_held.clear();
    TMvSmartPtr<IMvSurface> pSurface;
    CEngineManager::CHandOut handOut;
    HRESULT hr = pManager->GetSurfaceFromPool(ePool, &pSurface, pRows ? PreferredSurface(*pRows, nSurfaceKind) : nullptr,
                                              &handOut);
    if (FAILED(hr) || !pSurface) {
        WriteMioLog(u"[%d:%d]SetImageBuffer Full Surface TimeOut", BoardIndex(), Channel());
        return FAILED(hr) ? hr : MV_E_FAIL;
    }
    // Another taker of the pool may have written into any of its surfaces.
    if (handOut.nPrevious != m_nLastHandOut || m_bWholeCopies) m_held.clear();
    m_nLastHandOut = handOut.nSerial;
    SMvLockSurfaceDescription lock {};
    lock.size = sizeof lock;
    if (FAILED(hr = pSurface->Lock(&lock)) || !lock.pBuffer) {
        std::erase_if(m_held, [&](const CHeldRows& r) { return r.pSurface == pSurface.p(); });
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
    // Only told rows in the surface's layout serve.
    if (pRows && (pRows->nRowBytes != p || pRows->nRows != lock.ulRowCount || pRows->pSpans->size() < pRows->nRows
                  || pRows->nWord != ClearWord(nSurfaceKind) || p % 4 != 0 || p / 4 > uint32_t(INT32_MAX)
                  || reinterpret_cast<uintptr_t>(pDst) % 4 != 0 || reinterpret_cast<uintptr_t>(pImage) % 4 != 0))
        pRows = nullptr;
    const CHeldRows* pWritten = nullptr;
    IKwFrameRowWriter* pWriter = pRows && !m_bWritersRefused ? pRows->pWriter : nullptr;
    if (!pRows) {
        std::erase_if(m_held, [&](const CHeldRows& r) { return r.pSurface == pSurface.p(); });
        // A writer's frame holds its words only once it is asked to.
        if (pFound && pFound->pWriter) pFound->pWriter->WriteOwnFrame();
        m_splitter.Run(0, lock.ulRowCount, kMinSplitRows, [&](uint32_t nBegin, uint32_t nEnd) {
            CopyRows(pDst + nBegin * p, pImage + nBegin * p, (nEnd - nBegin) * p);
        });
        m_nWordsWritten.fetch_add(nSize / 4, std::memory_order_relaxed);
        KwTallyFramePass(kKwPassQueueWhole, 2 * nSize);
    } else if (pWriter) {
        // The writer writes the frame into the surface itself, and clears
        // what the surface held outside its spans.
        CHeldRows& held = HeldRows(pSurface, nSurfaceKind, p, lock.ulRowCount);
        const bool bKnown = std::exchange(held.bKnown, false);
        const auto nWords = static_cast<uint32_t>(p / 4);
        IKwFrameRowWriter::CSpans& spans = m_writerSpans;
        spans.resize(held.spans.size());
        for (size_t k = 0; k < spans.size(); ++k)
            spans[k] = bKnown ? std::pair {held.spans[k].nFirst, held.spans[k].nEnd} : std::pair {0u, nWords};
        m_nWordsWritten.fetch_add(pWriter->WriteRows(pDst, spans), std::memory_order_relaxed);
        for (size_t k = 0; k < spans.size(); ++k) {
            const uint32_t b = std::min(spans[k].second, nWords), a = std::min(spans[k].first, b);
            held.spans[k] = {a, b};
        }
        held.bKnown = true;
        pWritten = &held;
    } else {
        if (pRows->pWriter) pRows->pWriter->WriteOwnFrame();
        CHeldRows& held = HeldRows(pSurface, nSurfaceKind, p, lock.ulRowCount);
        const bool bKnown = std::exchange(held.bKnown, false);
        const uint32_t w = pRows->nWord;
        const auto nWords = static_cast<uint32_t>(p / 4);
        const std::vector<std::pair<int, int>>& spans = *pRows->pSpans;
        auto* pOut = reinterpret_cast<uint32_t*>(pDst);
        const auto* pIn = reinterpret_cast<const uint32_t*>(pImage);
        m_splitter.Run(0, lock.ulRowCount, kMinSplitRows, [&](uint32_t nBegin, uint32_t nEnd) {
            uint64_t nWritten = 0, nCopied = 0;
            for (size_t k = nBegin; k < nEnd; ++k) {
                uint32_t* pRow = pOut + k * nWords;
                auto a = static_cast<uint32_t>(std::clamp<int64_t>(spans[k].first, 0, nWords));
                auto b = static_cast<uint32_t>(std::clamp<int64_t>(spans[k].second, 0, nWords));
                if (a >= b) a = b = 0;
                const auto [oa, ob] = bKnown ? held.spans[k] : IMvSurfaceClearRows::CSpan {0, nWords};
                // The new span from the image; what the surface held
                // outside it, cleared.
                const uint32_t nLeft = std::min(ob, a), nRight = std::max(oa, b);
                if (a < b) KwStreamRow(pRow + a, pIn + k * nWords + a, b - a);
                if (oa < nLeft) FillRows(pRow + oa, nLeft - oa, w);
                if (nRight < ob) FillRows(pRow + nRight, ob - nRight, w);
                nCopied += b - a;
                nWritten += (b - a) + (oa < nLeft ? nLeft - oa : 0) + (nRight < ob ? ob - nRight : 0);
                held.spans[k] = {a, b};
            }
            KwStreamFence();
            m_nWordsWritten.fetch_add(nWritten, std::memory_order_relaxed);
            KwTallyFramePass(kKwPassQueueCopy, 8 * nCopied);
            KwTallyFramePass(kKwPassQueueClear, 4 * (nWritten - nCopied));
        });
        held.bKnown = true;
        pWritten = &held;
    }
    pSurface->Unlock();
    // What the surface holds now, for the mixer; the lock made the board
    // forget what it knew of the surface before.
    TMvSmartPtr<IMvSurfaceClearRows> pTell;
    if (pWritten && !m_bRowsUntold && SUCCEEDED(MvQueryInterface(pSurface.p(), &pTell)))
        pTell->TellClearRows(ClearWord(nSurfaceKind), pWritten->spans.data(),
                             static_cast<uint32_t>(pWritten->spans.size()));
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
