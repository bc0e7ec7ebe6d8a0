/*
 * Keeps glyph rasters in a list ordered by last use, with a hash index of iterators into it. A hit
 * is found through the index and moved to the front; an insertion goes to the front and evicts
 * from the back until the byte total fits the budget. List, index, total and counters share one
 * mutex, which EvictOverBudget expects its caller to hold.
 */
#include "engine/primitives/GlyphCoverageCache.h"

#include <cstring>
#include <new>

namespace {

// What an entry costs beyond its pixels: the key, the value's fields and
// the list and index nodes.
constexpr size_t kEntryOverhead = 384;

// Enough for a few thousand glyphs of an HD caption.
constexpr size_t kSharedBudget = size_t(16) << 20;

} // namespace

size_t CKWGlyphCoverageCache::CKeyHash::operator()(const CKey& key) const
{
    // FNV-1a over the key's bytes.
    const auto* p = reinterpret_cast<const unsigned char*>(&key);
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < sizeof(CKey); ++i) h = (h ^ p[i]) * 1099511628211ull;
    return size_t(h);
}

bool CKWGlyphCoverageCache::CKeyEqual::operator()(const CKey& a, const CKey& b) const
{
    return std::memcmp(&a, &b, sizeof(CKey)) == 0;
}

CKWGlyphCoverageCache::CKWGlyphCoverageCache(size_t nBudgetBytes) : m_nBudget(nBudgetBytes) {}

bool CKWGlyphCoverageCache::Lookup(const CKey& key, CValue& out)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_index.find(key);
    if (it == m_index.end()) {
        ++m_nMisses;
        return false;
    }
    const CValue& kept = it->second->value;
    CKWGrayBitmap gray(kept.gray);
    // Pixels in the kept value but none in the copy mean the allocation failed. That counts as
    // neither hit nor miss, and out has not been touched yet.
    if (kept.gray.m_pData && !gray.m_pData) return false;
    out.gray.Swap(gray);
    out.nDx = kept.nDx;
    out.nDy = kept.nDy;
    out.nRasterWidth = kept.nRasterWidth;
    out.nRasterHeight = kept.nRasterHeight;
    // Splicing relinks the node in place, so the iterator held by the index stays valid.
    m_lru.splice(m_lru.begin(), m_lru, it->second);
    ++m_nHits;
    return true;
}

void CKWGlyphCoverageCache::Insert(const CKey& key, const CValue& value)
{
    const size_t nBytes = size_t(value.gray.m_dwSize) + kEntryOverhead;
    if (nBytes > m_nBudget) return;
    try {
        // Copied before the lock is taken, so other threads do not wait for it.
        CEntry entry{key, value, nBytes};
        if (value.gray.m_pData && !entry.value.gray.m_pData) return;
        std::lock_guard lock(m_mutex);
        const auto it = m_index.find(key);
        if (it != m_index.end()) {
            m_nBytes -= it->second->nBytes;
            m_lru.erase(it->second);
            m_index.erase(it);
        }
        m_lru.push_front(std::move(entry));
        try {
            m_index.emplace(key, m_lru.begin());
        } catch (const std::bad_alloc&) {
            // Takes the entry back out so that list and index still match; its bytes have not been
            // counted yet.
            m_lru.pop_front();
            return;
        }
        m_nBytes += nBytes;
        EvictOverBudget();
    } catch (const std::bad_alloc&) {
        // A glyph not kept is only drawn again.
    }
}

void CKWGlyphCoverageCache::EvictOverBudget()
{
    while (m_nBytes > m_nBudget && !m_lru.empty()) {
        const CEntry& last = m_lru.back();
        m_nBytes -= last.nBytes;
        // The key is a reference into the list node, so the index entry must go before the node
        // does.
        m_index.erase(last.key);
        m_lru.pop_back();
    }
}

void CKWGlyphCoverageCache::Clear()
{
    std::lock_guard lock(m_mutex);
    // Empties the cache but leaves the hit and miss counts running.
    m_index.clear();
    m_lru.clear();
    m_nBytes = 0;
}

CKWGlyphCoverageCache::CStats CKWGlyphCoverageCache::GetStats() const
{
    std::lock_guard lock(m_mutex);
    return CStats{m_nHits, m_nMisses, m_lru.size(), m_nBytes};
}

CKWGlyphCoverageCache& CKWGlyphCoverageCache::Shared()
{
    static CKWGlyphCoverageCache s_cache(kSharedBudget);
    return s_cache;
}
