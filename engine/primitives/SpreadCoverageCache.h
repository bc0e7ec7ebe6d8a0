#pragma once
// The characters' whole coverages as the filter's blurs spread them, kept
// for the process. The characters after a typed one move by its advance:
// each comes back to a sub-pixel place it stood at before (a key taken
// out again, another key of the same width typed in its place), or one
// another character of the same glyph and look stood at, and its coverage
// is then the very same bytes. A blur's result depends on nothing but
// those bytes and its radii, so an entry is found by both, compared in
// full, never by a digest alone.
//
// Memory is bounded: the least recently used go first. Every member is
// safe to call from any thread.

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/WinTypes.h"
#include "raster/KWGrayBitmap.h"

class CKWSpreadCoverageCache {
public:
    struct CStats {
        uint64_t nHits = 0, nMisses = 0;
        size_t nEntries = 0, nBytes = 0;
    };

    explicit CKWSpreadCoverageCache(size_t nBudgetBytes);
    CKWSpreadCoverageCache(const CKWSpreadCoverageCache&) = delete;
    CKWSpreadCoverageCache& operator=(const CKWSpreadCoverageCache&) = delete;

    // aStage: the blur stages' radii in order, two a stage. A copy of what
    // they made of exactly in (its size, line length and every byte);
    // false (out untouched) when none is kept or the copy cannot be made.
    bool Lookup(const std::vector<int32_t>& aStage, const CKWGrayBitmap& in, CKWGrayBitmap& out);
    // Keeps copies of in and out; an entry larger than the whole budget,
    // or with an empty in or out, is not kept.
    void Insert(const std::vector<int32_t>& aStage, const CKWGrayBitmap& in, const CKWGrayBitmap& out);
    void Clear();
    CStats GetStats() const;

    // The characters' spread coverages of the process.
    static CKWSpreadCoverageCache& Shared();

    // Holds the cache's lock, so a test can show that nobody else gets in.
    std::unique_lock<std::mutex> LockForTest() { return std::unique_lock(m_mutex); }

private:
    struct CEntry {
        uint64_t nHash = 0;
        std::vector<int32_t> aStage;
        LONG nWidth = 0, nHeight = 0;
        DWORD dwLineByte = 0;
        std::vector<BYTE> in;
        CKWGrayBitmap out;
        size_t nBytes = 0;
    };
    using CList = std::list<CEntry>;

    static uint64_t Hash(const std::vector<int32_t>& aStage, const CKWGrayBitmap& in);
    static bool Same(const CEntry& e, const std::vector<int32_t>& aStage, const CKWGrayBitmap& in);
    void EvictOverBudget();

    const size_t m_nBudget;
    mutable std::mutex m_mutex;
    CList m_lru;  // most recently used first; guarded by m_mutex
    std::unordered_multimap<uint64_t, CList::iterator> m_index;  // guarded by m_mutex
    size_t m_nBytes = 0;  // guarded by m_mutex
    uint64_t m_nHits = 0, m_nMisses = 0;  // guarded by m_mutex
};
