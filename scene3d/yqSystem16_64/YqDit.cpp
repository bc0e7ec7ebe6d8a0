/*
 * Plays strips of 4-byte-per-pixel frames into scene textures from a fixed table of slots. Set
 * fills a free slot and returns a handle made of kHandleBase plus the slot index; Play, Stop and
 * Close change slots by handle, or all of them through kAll. Step does the work once per frame
 * number: it wraps positions, counts loops, transfers the due frame and advances. A slot is in use
 * while its pScene is set, and one lock covers the table, including during the transfers.
 */
#include "scene3d/yqSystem16_64/YqDit.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/Event.h"
#include "scene3d/yqSystem16_64/YqRenderPort.h"
#include "scene3d/yqSystem16_64/YqSystem.h"

namespace {

// Stop and Close do not wait for ever on a step that hangs.
bool LockBusy(std::timed_mutex& m)
{
    // True means the mutex is now held, so the callers take it over with adopt_lock instead of
    // locking again. False means the wait ran out and nothing is held.
    return m.try_lock_for(std::chrono::milliseconds(CyqDitTable::kBusyWait));
}

} // namespace

int CyqDitTable::Count()
{
    std::lock_guard lock(m_lock);
    return m_nCount;
}

YQ_DIT_ENTRY CyqDitTable::Entry(int nIndex)
{
    std::lock_guard lock(m_lock);
    return nIndex >= 0 && nIndex < kEntries ? m_entries[nIndex] : YQ_DIT_ENTRY {};
}

// Takes the first free slot and returns its handle, or 0 when the table is full. pScene must not
// be null, since that is what marks a slot as free. Only the pointer to the strip's frames is
// kept, so that memory must stay valid until the entry is closed.
int32_t CyqDitTable::Set(const YQ_DIT_STRIP& strip, CqglScene* pScene, const char* pszTag, int x, int y, int nFrame,
                         int nMode)
{
    std::lock_guard lock(m_lock);
    for (int i = 0; i < kEntries; ++i) {
        YQ_DIT_ENTRY& e = m_entries[i];
        if (e.pScene) continue;
        e = YQ_DIT_ENTRY {};
        e.pScene = pScene;
        // The entry was just cleared and the copy stops one short, so the text stays terminated
        // even when the tag is cut.
        if (pszTag) std::strncpy(e.szTag, pszTag, sizeof e.szTag - 1);
        e.x = x;
        e.y = y;
        e.nWidth = strip.nWidth;
        e.nHeight = strip.nHeight;
        e.nFrames = strip.nFrames;
        e.pFrames = strip.pFrames;
        // Until Play is called the range is a single frame shown once. With nFrame 5, the first
        // transfer moves the position to 6; the next Step wraps it to 5, counts the loop and finds
        // the entry finished.
        e.nFirst = e.nLast = nFrame;
        e.fPosition = static_cast<float>(nFrame);
        e.nLoopLimit = 1;
        e.fStep = 1.0f;
        // The flag lets the first transfer go out on any frame, before the odd or even rule
        // applies.
        e.nMode = nMode | kFirstPending;
        ++m_nCount;
        return kHandleBase + i;
    }
    return 0;
}

int CyqDitTable::Play(int32_t hDit, int nFirst, int nLast, int nLoops, float fStep)
{
    if (hDit != kAll && !IsHandle(hDit)) return 0;
    std::lock_guard lock(m_lock);
    auto play = [&](YQ_DIT_ENTRY& e) {
        e.nFirst = std::max(nFirst, 0);
        // A negative nLast means the end of the strip, and larger values are cut to it: with 10
        // frames, both -1 and 50 give 9.
        e.nLast = nLast < 0 ? e.nFrames - 1 : std::min(nLast, e.nFrames - 1);
        e.nLoopLimit = nLoops;
        e.nLoopsDone = 0;
        e.fStep = fStep;
        e.fPosition = static_cast<float>(e.nFirst);
        e.bEndFrame = 0;
    };
    if (hDit == kAll) {
        for (YQ_DIT_ENTRY& e : m_entries)
            if (e.pScene) play(e);
    } else if (YQ_DIT_ENTRY& e = m_entries[hDit - kHandleBase]; e.pScene) {
        play(e);
    }
    return 1;
}

int CyqDitTable::Stop(int32_t hDit)
{
    if (hDit != kAll && !IsHandle(hDit)) return 0;
    if (!LockBusy(m_lock)) return 0;
    std::lock_guard lock(m_lock, std::adopt_lock);
    for (int i = 0; i < kEntries; ++i) {
        YQ_DIT_ENTRY& e = m_entries[i];
        // Stopping just marks all loops as done. The entry keeps its slot, and the next Step rests
        // it on nLast without a transfer.
        if (e.pScene && (hDit == kAll || hDit == kHandleBase + i)) e.nLoopsDone = e.nLoopLimit;
    }
    return 1;
}

int CyqDitTable::Close(int32_t hDit, LogFn pfnLog, void* pContext)
{
    if (hDit != kAll && !IsHandle(hDit)) return 0;
    if (!LockBusy(m_lock)) return 0;
    std::lock_guard lock(m_lock, std::adopt_lock);
    for (int i = 0; i < kEntries; ++i) {
        YQ_DIT_ENTRY& e = m_entries[i];
        if (!e.pScene || (hDit != kAll && hDit != kHandleBase + i)) continue;
        // bEndFrame is still 0 when the nLast frame has not been transferred since the last Set or
        // Play.
        if (!e.bEndFrame && pfnLog) pfnLog(pContext, "*DIT 0x%08x notyet ransfered endframe.", kHandleBase + i);
        e = YQ_DIT_ENTRY {};
        if (hDit != kAll) m_nCount = std::max(m_nCount - 1, 0);
    }
    if (hDit == kAll) m_nCount = 0;
    return 1;
}

int CyqDitTable::Status(int32_t hDit, int nKind)
{
    std::lock_guard lock(m_lock);
    const YQ_DIT_ENTRY* p = nullptr;
    if (hDit == kAll) {
        // With kAll there is a single answer to give only if exactly one entry is open.
        if (m_nCount != 1) return -1;
        for (const YQ_DIT_ENTRY& e : m_entries)
            if (e.pScene) {
                p = &e;
                break;
            }
    } else if (IsHandle(hDit)) {
        p = &m_entries[hDit - kHandleBase];
    }
    if (!p || !p->pScene) return -1;
    const int nPosition = static_cast<int>(p->fPosition);
    switch (nKind) {
    case 1: return nPosition;
    case 2: return p->nLast - nPosition;
    case 3: return p->nLoopsDone;
    case 4: return p->nLoopLimit - p->nLoopsDone;
    default: return -1;
    }
}

void CyqDitTable::Step(int nFrame, CyqRenderPort& render, CKwEvent* pEvent, LogFn pfnLog, void* pContext)
{
    std::lock_guard lock(m_lock);
    // Several calls with the same frame number advance the strips once, and the repeats leave the
    // event alone.
    if (nFrame == m_nLastFrame) return;
    // The event stays reset while the transfers run and is set after the last one, so a waiter is
    // released when the frame's work is done.
    if (pEvent) pEvent->ResetEvent();
    int nHandled = 0;
    // The scan ends once m_nCount used slots have been seen, so the count must match the used
    // slots or later entries would be skipped.
    for (int i = 0; i < kEntries && nHandled < m_nCount; ++i) {
        YQ_DIT_ENTRY& e = m_entries[i];
        if (!e.pScene) continue;
        ++nHandled;
        const int32_t hDit = kHandleBase + i;
        // The wrap is checked before showing, not after advancing. For frames 0 to 2 with step 1,
        // the position reaches 3 after frame 2 is shown; the next Step returns it to 0 and counts
        // a loop.
        if (static_cast<int>(e.fPosition) > e.nLast) {
            e.fPosition = static_cast<float>(e.nFirst);
            ++e.nLoopsDone;
        }
        // Compared unsigned, a limit of -1 becomes 4294967295, which in practice loops without
        // end.
        if (static_cast<uint32_t>(e.nLoopsDone) >= static_cast<uint32_t>(e.nLoopLimit)) {
            e.fPosition = static_cast<float>(e.nLast);
            continue;
        }
        if (e.nMode & kFirstPending) {
            e.nMode &= ~kFirstPending;
        } else {
            // Mode 1 transfers on odd frame numbers and mode 2 on even ones. A skipped frame
            // leaves the position where it is.
            const int nParity = e.nMode & 0x7FFF;
            if ((nParity == 1 && nFrame % 2 == 0) || (nParity == 2 && nFrame % 2 != 0)) continue;
        }
        QGL_IMAGE_ENTRY* pImage = render.GetImageByName(e.pScene, e.szTag);
        // The position is not advanced here, so the same strip frame is tried again on the next
        // Step.
        if (!pImage) {
            if (pfnLog) pfnLog(pContext, "*Image TAG[%s] is not found at DTI 0x%08x", e.szTag, hDit);
            continue;
        }
        // The strip is read only inside its frames: a position outside
        // them, or a strip without size, transfers nothing.
        const int nShown = static_cast<int>(e.fPosition);
        // Starting at -1 makes a frame that is never sent take the same logging path as a failed
        // transfer.
        int r = -1;
        if (e.pFrames && e.nWidth > 0 && e.nHeight > 0 && nShown >= 0 && nShown < e.nFrames) {
            const size_t cbFrame = size_t(e.nWidth) * size_t(e.nHeight) * 4;
            r = render.TransferSubTexture(pImage, e.pFrames + cbFrame * size_t(nShown), e.x, e.y, e.nWidth,
                                          e.nHeight);
        }
        if (r < 0) {
            if (pfnLog) {
                pfnLog(pContext, "*Subtexture transfer is failed at DTI 0x%08x", hDit);
                pfnLog(pContext, "*(tag=%s)", e.szTag);
                pfnLog(pContext, "*(srcrect[%d,%d], dst_offset[%d,%d]", e.nWidth, e.nHeight, e.x, e.y);
            }
        } else if (nShown == e.nLast) {
            e.bEndFrame = 1;
        }
        // This also runs after a failed transfer, so playback keeps its pace. A step of 0.5 shows
        // each frame twice, as positions 0 and 0.5 both truncate to frame 0.
        e.fPosition += e.fStep;
    }
    m_nLastFrame = nFrame;
    if (pEvent) pEvent->SetEvent();
}
