#pragma once
// The 3D render queues of a channel: a renderer's thread hands in host
// images, the channel's copy thread takes them as the 3D layer (code 21).
// CKw3DPBuf turns each image into one field, its slots alternating first
// (even slot) and second field (odd slot); CKw3DPBuf2 turns each image
// into one frame. Both are bounded rings of pool surfaces with a writer
// that waits for a free slot and a reader that waits only briefly.
//
// Locks, in the order they are taken: the write lock (the writer, and
// SetBufferMax), the read lock (the reader, Clear and SetBufferMax), the
// queue lock (slot and index updates only, never held while waiting). The
// writer waits holding only the write lock, so the reader can always free
// a slot. Counts, render mode and size are read without a lock.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "platform/CriticalSection.h"
#include "platform/Event.h"
#include "platform/RowSplitter.h"
#include "outside/vboard/MvInterfaces.h"

class CMioThread;
class CMioSession;
struct CKwFrameRows;

class CKw3DPBufRing {
public:
    static constexpr int32_t kSlotCount = 16;
    // The caller's image is trusted to be as large as the surface needs.
    static constexpr size_t kUnknownBytes = std::numeric_limits<size_t>::max();
    static constexpr HRESULT kNoOwner = static_cast<HRESULT>(0x80000000u);

    CKw3DPBufRing(const CKw3DPBufRing&) = delete;
    CKw3DPBufRing& operator=(const CKw3DPBufRing&) = delete;
    // Queued surfaces go back to their pools.
    virtual ~CKw3DPBufRing();

    int32_t GetRenderMode() const { return m_nRenderMode.load(std::memory_order_relaxed); }
    int32_t SetRenderMode(int32_t nMode)
    {
        m_nRenderMode.store(nMode, std::memory_order_relaxed);
        return nMode;
    }
    int32_t GetBufferMax() const { return m_nCount.load(std::memory_order_relaxed); }
    // Only while nothing is queued: the count within 2..16 rounded up to
    // even (field queue) or within 1..16 (frame queue), the ring emptied;
    // the count in force.
    int32_t SetBufferMax(int32_t nCount);
    // 0 always; 0x80000000 without an owner.
    HRESULT Clear();
    // Images queued since construction (the frame state's counter 29).
    uint32_t GetCounter() const { return m_nQueued.load(std::memory_order_relaxed); }
    int32_t GetFilledCount();
    uint8_t GetFieldOrder() const { return m_bFieldOrder.load(std::memory_order_relaxed); }
    int32_t GetRenderWidth() const { return m_nRenderWidth.load(std::memory_order_relaxed); }
    int32_t GetRenderHeight() const { return m_nRenderHeight.load(std::memory_order_relaxed); }

protected:
    CKw3DPBufRing(CMioThread* pOwner, int32_t nMinimum, bool bEven);

    // bFieldOrder: 1920 or 960 wide sets the field order to 1, 3840 (frame
    // queue) to 0.
    void StoreRenderSize(int32_t nWidth, int32_t nHeight, bool bFieldOrder);
    // With the write lock held: waits while the ring is full; false after a
    // wait that timed out (logged with pszFullText).
    bool WaitForSlot(const char16_t* pszFullText);
    // The slot the writer fills next, 1 (even) or 2 (odd).
    uint32_t WritePolarity() const { return (m_nWrite & 1) == 0 ? keMvPolarityFirstField : keMvPolaritySecondField; }
    uint32_t ReadPolarity() const { return (m_nRead & 1) == 0 ? keMvPolarityFirstField : keMvPolaritySecondField; }
    // Queues a written surface into the write slot and wakes the reader.
    void Queue(IMvSurface* pSurface);
    // With the read lock held: an empty ring waits for an image up to
    // dwWait ms; true when one is there.
    bool WaitForImage(DWORD dwWait);
    // With the read lock held: the head's surface with a reference (bTake)
    // or dropped with one read completion.
    IMvSurface* PopHead(bool bTake);
    CMioSession* Session() const;
    int32_t BoardIndex() const;
    int32_t Channel() const;

    CMioThread* const m_pOwner;
    CCriticalSection m_csWrite;
    CCriticalSection m_csRead;

private:
    // With the queue lock held.
    IMvSurface* FreeHeadLocked(bool bTake);

    struct CSlot {
        uint8_t bFilled = 0;
        int32_t nField = 0;
        TMvSmartPtr<IMvSurface> pSurface;
    };

    const int32_t m_nMinimum;
    const bool m_bEven;
    std::atomic<int32_t> m_nCount {kSlotCount};
    CSlot m_slots[kSlotCount];
    int32_t m_nFilled = 0;       // m_csQueue
    int32_t m_nRead = 0;         // m_csQueue (the reader's)
    int32_t m_nWrite = 0;        // m_csQueue (the writer's)
    CCriticalSection m_csQueue;
    std::atomic<int32_t> m_nRenderMode {0};
    CKwEvent m_hSlotFree {FALSE, FALSE};
    CKwEvent m_hImageQueued {FALSE, FALSE};
    std::atomic<uint8_t> m_bFieldOrder {1};
    std::atomic<int32_t> m_nRenderWidth {0};
    std::atomic<int32_t> m_nRenderHeight {0};
    std::atomic<uint32_t> m_nQueued {0};
};

// The field queue (P-buffer mode).
class CKw3DPBuf : public CKw3DPBufRing {
public:
    explicit CKw3DPBuf(CMioThread* pOwner);

    // 1920 or 960 wide: field order 1. Then fills the ring with count
    // copies of plane 0's picture.
    void SetRenderSize(int32_t nWidth, int32_t nHeight);
    // One field from a frame of 32-bit rows, bottom-up: the even slot takes
    // the frame's top line and every second one below it. nBytes below
    // what the field needs (2 x rows x pitch) is refused before reading.
    HRESULT SetImageBuffer(const uint8_t* pImage, size_t nBytes = kUnknownBytes);
    // nKind: 1 first field, 2 second field, 4 frame. 0 with a surface
    // (with a reference), 1 without.
    int32_t GetImageBuffer(IMvSurface** ppSurface, int32_t nKind);

private:
    // The field's rows on two threads; used under the write lock.
    CKwRowSplitter m_splitter {"MioPBuf"};
};

// The frame queue (P-buffer-2 frame mode).
class CKw3DPBuf2 : public CKw3DPBufRing {
public:
    explicit CKw3DPBuf2(CMioThread* pOwner);

    // Stores the size; 3840 wide: field order 0.
    void SetRenderSize(int32_t nWidth, int32_t nHeight);
    // Makes the pool of the kind hold every surface it may and writes each
    // once, so that the first hand-overs on air (the renderer's real-time
    // thread) take surfaces already in memory; the output does this as it
    // opens. The first hand-over of a kind not prepared does it then.
    void PreparePool(int32_t nSurfaceKind);
    // One frame in the surface's own layout (ARGB rows top-down for kind 0,
    // 4:2:2:4 otherwise); nBytes below pitch x rows is refused. When the
    // caller tells the frame's rows on this thread (CKwFrameRowsScope) with
    // the kind's clear word, only their spans are read, and of a surface
    // the ring wrote before only what differs from its last frame written
    // (a writer told with them writes the frame into the surface itself);
    // the board is told what the surface then holds, so that its mixer
    // reads no more of it either.
    HRESULT SetImageBuffer(const uint8_t* pImage, int32_t nSurfaceKind, size_t nBytes = kUnknownBytes);
    int32_t GetImageBuffer(IMvSurface** ppSurface);

    // The word a surface of the kind holds where a frame has nothing (key
    // 0 on black): 0 in ARGB, the 10-bit 4:2:2:4 word otherwise.
    static uint32_t ClearWord(int32_t nSurfaceKind) { return nSurfaceKind == 0 ? 0u : 512u << 10 | 64u; }
    // Tests: every image is copied whole, told rows or not; what the ring
    // knew of its surfaces is forgotten.
    void SetWholeCopiesForTest(bool bWhole);
    // Tests: a writer told with the rows is not used; the frame it stands
    // for is copied, as from a writer that cannot write into a surface.
    void SetWritersRefusedForTest(bool bRefused) { m_bWritersRefused = bRefused; }
    // Tests: the board is not told what the surfaces hold, so that its
    // mixer reads every word of them.
    void SetRowsUntoldForTest(bool bUntold) { m_bRowsUntold = bUntold; }
    // Tests: the rows copied and cleared, in words, since construction.
    uint64_t WordsWrittenForTest() const { return m_nWordsWritten.load(std::memory_order_relaxed); }

private:
    // What a surface of the ring's pool holds, as the ring last wrote it:
    // per row the words [first, second) outside which it holds the clear
    // word. Forgotten when anyone else may have had a surface of the pool
    // since, or when a frame without told rows was written into it.
    struct CHeldRows {
        IMvSurface* pSurface = nullptr;   // its identity only
        int32_t nKind = 0;
        size_t nPitch = 0, nRows = 0;
        bool bKnown = false;
        // Told to the board's mixer as they are (IMvSurfaceClearRows).
        std::vector<IMvSurfaceClearRows::CSpan> spans;
    };
    CHeldRows& HeldRows(IMvSurface* pSurface, int32_t nKind, size_t nPitch, size_t nRows);
    // The known surface whose rows need the least clearing for a frame of
    // these rows; null for none. Only a preference: the pool may have lent
    // it out.
    IMvSurface* PreferredSurface(const CKwFrameRows& rows, int32_t nSurfaceKind) const;

    // The frame's rows on two threads; used under the write lock.
    CKwRowSplitter m_splitter {"MioPBuf2"};
    std::vector<CHeldRows> m_held;    // m_csWrite
    bool m_bPoolWhole[2] = {};        // m_csWrite: by surface kind (ARGB, 4:2:2:4)
    uint64_t m_nLastHandOut = 0;      // m_csWrite: the ring's last take from its pool
    bool m_bWholeCopies = false;      // m_csWrite
    bool m_bWritersRefused = false;   // m_csWrite
    bool m_bRowsUntold = false;       // m_csWrite
    std::vector<std::pair<uint32_t, uint32_t>> m_writerSpans;   // m_csWrite: a writer's, kept for the next frame
    std::atomic<uint64_t> m_nWordsWritten {0};
};
