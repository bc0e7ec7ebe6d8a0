#pragma once
// The coverage of drawn glyphs, kept for the process: a caption's
// characters are drawn again on every load, edit and repeat with the same
// font, matrix and sub-pixel place, and each drawing asks the font engine
// for a raster at up to sixteen times the size and reduces it again. A key
// holds everything that reduction depends on, so a hit gives the very
// bytes a drawing would.
//
// The font set must not change while the process runs (the text layer's
// own caches assume the same), so a font is named by its LOGFONTW. Memory
// is bounded: the least recently used glyphs go first. Every member is
// safe to call from any thread.

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <type_traits>
#include <unordered_map>

#include "platform/WinTypes.h"
#include "raster/KWGrayBitmap.h"

// What a glyph's coverage depends on. Doubles are held as their bit
// patterns, and the record has no padding, so two keys are equal exactly
// when their bytes are.
struct CKWGlyphCoverageKey {
    uint64_t nScaleX = 0, nScaleY = 0, nDistortX = 0, nDistortY = 0;
    LOGFONTW lfGlyph{};
    MAT2 mat{};
    UINT uChar = 0, uFormat = 0;
    DWORD dwRasterBytes = 0;
    int32_t nFactor = 0;
    int32_t nOriginX = 0, nOriginY = 0;
    int32_t nHeight = 0, nAscent = 0, nDescent = 0, nInternalLeading = 0;
    int32_t nPhaseX = 0, nPhaseY = 0;
    int32_t nEscapement = 0, nOrientation = 0, nDir = 0;
    int32_t nReflect = 0, nMirror = 0, nBoardClip = 0, nTextDrawMode = 0;
};
static_assert(std::has_unique_object_representations_v<CKWGlyphCoverageKey>);

class CKWGlyphCoverageCache {
public:
    using CKey = CKWGlyphCoverageKey;

    // The coverage, its place relative to the pen's pixel and the size of
    // the raster it came from.
    struct CValue {
        CKWGrayBitmap gray;
        LONG nDx = 0, nDy = 0;
        LONG nRasterWidth = 0, nRasterHeight = 0;
    };

    struct CStats {
        uint64_t nHits = 0, nMisses = 0;
        size_t nEntries = 0, nBytes = 0;
    };

    explicit CKWGlyphCoverageCache(size_t nBudgetBytes);
    CKWGlyphCoverageCache(const CKWGlyphCoverageCache&) = delete;
    CKWGlyphCoverageCache& operator=(const CKWGlyphCoverageCache&) = delete;

    // A copy of the kept value; false (out untouched) when none is kept or
    // the copy cannot be allocated.
    bool Lookup(const CKey& key, CValue& out);
    // Keeps a copy; a value larger than the whole budget is not kept.
    void Insert(const CKey& key, const CValue& value);
    void Clear();
    CStats GetStats() const;

    // The glyphs of the process's text drawing.
    static CKWGlyphCoverageCache& Shared();

    // Holds the cache's lock, so a test can show that nobody else gets in.
    std::unique_lock<std::mutex> LockForTest() { return std::unique_lock(m_mutex); }

private:
    struct CKeyHash {
        size_t operator()(const CKey& key) const;
    };
    struct CKeyEqual {
        bool operator()(const CKey& a, const CKey& b) const;
    };
    struct CEntry {
        CKey key;
        CValue value;
        size_t nBytes;
    };
    using CList = std::list<CEntry>;

    void EvictOverBudget();

    const size_t m_nBudget;
    mutable std::mutex m_mutex;
    CList m_lru;  // most recently used first; guarded by m_mutex
    std::unordered_map<CKey, CList::iterator, CKeyHash, CKeyEqual> m_index;  // guarded by m_mutex
    size_t m_nBytes = 0;  // guarded by m_mutex
    uint64_t m_nHits = 0, m_nMisses = 0;  // guarded by m_mutex
};
