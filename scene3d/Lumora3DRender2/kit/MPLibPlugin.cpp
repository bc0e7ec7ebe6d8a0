/*
 * Pairs requested frames with ring entries and loaders. RequestLocked reuses an entry that already
 * holds the frame, or gives a free entry to an idle loader, whose job later marks it loaded.
 * WaitFrameLoaded waits on that loader, and ReleaseLocked counts requests down until the entry is
 * free again. FindHolder and the methods ending in Locked rely on the caller holding the entry
 * lock.
 */
#include "scene3d/Lumora3DRender2/kit/MPLibPlugin.h"

#include <algorithm>
#include <new>

#include "platform/Wait.h"

int CMPLibRing::ClampLength(int nLength) { return std::clamp(nLength, kMinLength, kMaxLength); }

int CMPLibRing::ClampLoaders(int nLoaders) { return std::clamp(nLoaders, 2, kMaxLoaders); }

void CMPLibRing::SetLoadersInUse(int nCount)
{
    std::lock_guard lock(m_csEntries);
    m_nLoadersInUse = std::clamp(nCount, 1, kMaxLoaders);
}

CMPLibRing::CEntry* CMPLibRing::FindHolder(int nFrame, bool bWithLoader, bool bNotFree)
{
    // -1 marks an entry without a frame, so a negative number must not match one.
    if (nFrame < 0) return nullptr;
    for (auto& p : m_entries) {
        if (p->nFrame != nFrame) continue;
        if (bWithLoader && !p->pLoader) continue;
        if (bNotFree && p->nState.load() == kFree) continue;
        return p.get();
    }
    return nullptr;
}

int CMPLibRing::RequestLocked(int nFrame, bool* pbHeld)
{
    if (pbHeld) *pbHeld = false;
    if (nFrame < 0) return CMPLibPlugin::kNotNow;
    if (CEntry* p = FindHolder(nFrame, false, false)) {
        if (pbHeld) *pbHeld = true;
        ++p->nRequests;
        // A free entry still has its frame's result, so it goes straight back to loaded and no
        // loader runs.
        if (p->nState.load() == kFree) p->nState = kLoaded;
        return 0;
    }
    const int nLength = GetLength();
    CEntry* pEntry = nullptr;
    for (int i = 0; i < nLength && !pEntry; ++i) {
        // The search begins at a place that moves on with each started load: with length 3 and
        // m_nStarted at 4 it tries entries 1, 2, 0.
        CEntry& e = At((m_nStarted + i) % nLength);
        if (e.nState.load() == kFree) pEntry = &e;
    }
    if (!pEntry) return CMPLibPlugin::kNotNow;
    CBuffering* pLoader = nullptr;
    for (int i = 0; i < m_nLoadersInUse && !pLoader; ++i) {
        auto& slot = m_loaders[static_cast<size_t>(i)];
        if (!slot) {
            try {
                slot = m_owner.MakeLoader();
            } catch (const std::bad_alloc&) {
                slot.reset();
            }
            if (!slot) continue;
        }
        if (!slot->IsBusy()) pLoader = slot.get();
    }
    // The entry keeps what it holds when no loader can take it.
    if (!pLoader || !m_owner.PrepareLoad(*pEntry, nFrame)) return CMPLibPlugin::kNotNow;
    pEntry->bMissing = false;
    // The state must be loading before Request wakes the loader; set afterwards, it could
    // overwrite the loaded state of a quick job.
    pEntry->nState = kLoading;
    pEntry->nRequests = 1;
    pEntry->nFrame = nFrame;
    pEntry->pLoader = pLoader;
    pLoader->SetPriority(m_owner.LoaderPriority());
    m_owner.SetJob(*pLoader, *pEntry);
    pLoader->Request();
    ++m_nStarted;
    return 0;
}

int CMPLibRing::WaitFrameLoaded(int nFrame, int nMilliseconds)
{
    CEntry* pEntry = nullptr;
    CBuffering* pLoader = nullptr;
    {
        std::lock_guard lock(m_csEntries);
        pEntry = FindHolder(nFrame, true, false);
        if (!pEntry) return CMPLibPlugin::kNotHeld;
        if (pEntry->nState.load() != kLoading) return 0;
        pLoader = pEntry->pLoader;
    }
    // The entry lock is already released here, so other frames can be requested during the wait. A
    // negative time becomes 0.
    return pLoader->WaitDone(static_cast<DWORD>(nMilliseconds < 0 ? 0 : nMilliseconds)) == WAIT_OBJECT_0 ? 0
                                                                                                        : WAIT_TIMEOUT;
}

int CMPLibRing::IsRequested(int nFrame)
{
    std::lock_guard lock(m_csEntries);
    return FindHolder(nFrame, false, true) ? 1 : 0;
}

void CMPLibRing::ReleaseLocked(int nFrame, bool bForget)
{
    CEntry* p = FindHolder(nFrame, false, true);
    if (!p) return;
    // This waits with the entry lock held, so a loader's job must not take that lock, or neither
    // side could go on.
    if (p->nState.load() == kLoading && p->pLoader) p->pLoader->WaitDone(INFINITE);
    if (p->nRequests > 0) --p->nRequests;
    if (p->nRequests == 0) {
        p->nState = kFree;
        if (bForget) p->nFrame = -1;
    }
}

void CMPLibRing::ClearLocked(bool bForget)
{
    // Goes through all slots, not just the loaders in use, since a lowered count can leave a
    // loader beyond it still running.
    for (auto& pLoader : m_loaders)
        if (pLoader) pLoader->WaitDone(INFINITE);
    for (auto& p : m_entries) {
        p->nState = kFree;
        p->nRequests = 0;
        // Free entries forget too: a new sequence must never take back a
        // frame number of the old one as if it were loaded.
        if (bForget) p->nFrame = -1;
    }
}

int CMPLibRing::CountLocked(int nKind, int nFrameCount)
{
    if (nKind < 1 || nKind > 3) return 0;
    const int nState = nKind - 1;
    const int n = std::min(nFrameCount, GetLength());
    int nCount = 0;
    for (int i = 0; i < n; ++i)
        if (At(i).nState.load() == nState) ++nCount;
    return nCount;
}

void CMPLibRing::DeleteLoaders()
{
    std::vector<std::unique_ptr<CBuffering>> loaders;
    {
        std::lock_guard lock(m_csEntries);
        loaders.swap(m_loaders);
        for (auto& p : m_entries) p->pLoader = nullptr;
        m_loaders.resize(kMaxLoaders);
    }
    // The loaders are destroyed after the lock is released, as each may wait for its job. The
    // empty slots left behind let a later request make new ones.
    loaders.clear();
}
