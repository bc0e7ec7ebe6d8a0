#pragma once
// A plane: a frame buffer of the channel's size with its own lock, which
// callers and actions hold while they draw and the frame output while it
// uploads.
//
// The plane remembers which rows each locked write touched, so that an
// upload into a surface that last held this plane copies only the rows
// written since. Writers of this library report their rows inside the
// lock (ReportWrite); a lock released without a report counts as a write
// of every row, so a writer that reports nothing is never missed. The
// upload takes the lock through LockForUpload, which writes nothing. The
// counts are guarded by the lock itself.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/CriticalSection.h"
#include "raster/KWFrameBuffer.h"

class CKwfbCs : public CKWFrameBuffer, public CCriticalSection {
public:
    // Made cleared (transparent black) at nWidth x nHeight.
    CKwfbCs(LONG nWidth, LONG nHeight)
        : CKWFrameBuffer(nWidth, nHeight, 1), m_rowWrites(nHeight > 0 ? static_cast<size_t>(nHeight) : 0, 1)
    {
    }
    ~CKwfbCs() override = default;

    // A write: the rows it touches are counted at the outermost unlock.
    void Lock()
    {
        CCriticalSection::Lock();
        if (m_nDepth++ == 0) m_bReported = m_bUploadOnly = false;
    }
    bool TryLock()
    {
        if (!CCriticalSection::TryLock()) return false;
        if (m_nDepth++ == 0) m_bReported = m_bUploadOnly = false;
        return true;
    }
    void Unlock()
    {
        if (--m_nDepth == 0 && !m_bUploadOnly) {
            ++m_nWriteCount;
            if (!m_bReported) std::fill(m_rowWrites.begin(), m_rowWrites.end(), m_nWriteCount);
        }
        CCriticalSection::Unlock();
    }
    void lock() { Lock(); }
    void unlock() { Unlock(); }
    bool try_lock() { return TryLock(); }

    // Reading the plane for an upload; released with Unlock.
    void LockForUpload()
    {
        CCriticalSection::Lock();
        if (m_nDepth++ == 0) {
            m_bUploadOnly = true;
            m_bReported = false;
        }
    }

    // Inside the lock: rows nTop to nBottom - 1 (clipped to the plane) are
    // being written.
    void ReportWrite(LONG nTop, LONG nBottom)
    {
        m_bUploadOnly = false;
        m_bReported = true;
        const LONG nHeight = static_cast<LONG>(m_rowWrites.size());
        if (nTop < 0) nTop = 0;
        if (nBottom > nHeight) nBottom = nHeight;
        for (LONG y = nTop; y < nBottom; ++y) m_rowWrites[static_cast<size_t>(y)] = m_nWriteCount + 1;
    }

    // Inside the lock: the writes so far, and the write that last touched
    // each row (1 for every row of a new plane).
    uint64_t GetWriteCount() const { return m_nWriteCount; }
    const std::vector<uint64_t>& GetRowWrites() const { return m_rowWrites; }

private:
    std::vector<uint64_t> m_rowWrites;
    uint64_t m_nWriteCount = 1;
    int m_nDepth = 0;
    bool m_bReported = false;
    bool m_bUploadOnly = false;
};
