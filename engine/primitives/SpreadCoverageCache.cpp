/*
 * Keeps finished blur results in a list ordered by last use, with a hash index whose values are
 * iterators into that list. Lookup and Insert hash their arguments before locking, then work under
 * one mutex on the list, the index and the byte total, which must change together. Insert evicts
 * from the list's end once the total passes the budget.
 */
#include "engine/primitives/SpreadCoverageCache.h"

#include <cstring>
#include <new>

namespace {

// What an entry costs beyond its two coverages: the radii, the fields and
// the list and index nodes.
constexpr size_t kEntryOverhead = 384;

// A few hundred characters of an HD caption under a soft shadow's blur.
constexpr size_t kSharedBudget = size_t(16) << 20;

bool HasPixels(const CKWGrayBitmap& g) { return g.m_pData && g.m_nWidth > 0 && g.m_nHeight > 0; }

uint64_t Mix(uint64_t h, uint64_t v)
{
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}

} // namespace

uint64_t CKWSpreadCoverageCache::Hash(const std::vector<int32_t>& aStage, const CKWGrayBitmap& in)
{
    uint64_t h = Mix(0, uint64_t(in.m_nWidth) << 32 | uint32_t(in.m_nHeight));
    h = Mix(h, in.m_dwLineByte);
    for (int32_t n : aStage) h = Mix(h, uint32_t(n));
    // Eight bytes at a time, the tail padded with zeros.
    const size_t n = in.m_dwSize;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        std::memcpy(&v, in.m_pData + i, 8);
        h = Mix(h, v);
    }
    uint64_t tail = 0;
    // 0 to 7 bytes are left here; the zero tail is mixed in even when none are.
    std::memcpy(&tail, in.m_pData + i, n - i);
    return Mix(h, tail);
}

bool CKWSpreadCoverageCache::Same(const CEntry& e, const std::vector<int32_t>& aStage, const CKWGrayBitmap& in)
{
    // The size comparison comes before memcmp, which could otherwise read past the shorter of the
    // two buffers.
    return e.nWidth == in.m_nWidth && e.nHeight == in.m_nHeight && e.dwLineByte == in.m_dwLineByte &&
           e.in.size() == in.m_dwSize && e.aStage == aStage && std::memcmp(e.in.data(), in.m_pData, in.m_dwSize) == 0;
}

CKWSpreadCoverageCache::CKWSpreadCoverageCache(size_t nBudgetBytes) : m_nBudget(nBudgetBytes) {}

bool CKWSpreadCoverageCache::Lookup(const std::vector<int32_t>& aStage, const CKWGrayBitmap& in, CKWGrayBitmap& out)
{
    if (!HasPixels(in)) return false;
    const uint64_t nHash = Hash(aStage, in);
    std::lock_guard lock(m_mutex);
    const auto [first, last] = m_index.equal_range(nHash);
    for (auto it = first; it != last; ++it) {
        if (!Same(*it->second, aStage, in)) continue;
        // Copied under the lock, since another thread could evict the entry once it is released.
        // When the copy fails, neither a hit nor a miss is counted.
        CKWGrayBitmap copy(it->second->out);
        if (!copy.m_pData) return false;
        out.Delete();
        out.Swap(copy);
        // splice relinks the node without moving it, so the iterator held in the index stays
        // valid.
        m_lru.splice(m_lru.begin(), m_lru, it->second);
        ++m_nHits;
        return true;
    }
    ++m_nMisses;
    return false;
}

void CKWSpreadCoverageCache::Insert(const std::vector<int32_t>& aStage, const CKWGrayBitmap& in,
                                    const CKWGrayBitmap& out)
{
    if (!HasPixels(in) || !HasPixels(out)) return;
    const size_t nBytes = size_t(in.m_dwSize) + out.m_dwSize + aStage.size() * sizeof(int32_t) + kEntryOverhead;
    if (nBytes > m_nBudget) return;
    try {
        // The entry is built before the lock is taken, so other threads do not wait for the
        // hashing and copying.
        CEntry entry;
        entry.nHash = Hash(aStage, in);
        entry.aStage = aStage;
        entry.nWidth = in.m_nWidth;
        entry.nHeight = in.m_nHeight;
        entry.dwLineByte = in.m_dwLineByte;
        entry.in.assign(in.m_pData, in.m_pData + in.m_dwSize);
        entry.out = out;
        if (!entry.out.m_pData) return;
        entry.nBytes = nBytes;
        std::lock_guard lock(m_mutex);
        const auto [first, last] = m_index.equal_range(entry.nHash);
        // Two threads can miss the same coverage and both insert it; the newer replaces the older,
        // so a key is held once.
        for (auto it = first; it != last; ++it)
            if (Same(*it->second, aStage, in)) {
                m_nBytes -= it->second->nBytes;
                m_lru.erase(it->second);
                m_index.erase(it);
                break;
            }
        const uint64_t nHash = entry.nHash;
        m_lru.push_front(std::move(entry));
        try {
            m_index.emplace(nHash, m_lru.begin());
        } catch (const std::bad_alloc&) {
            // Takes the node out again, so that list and index stay matched; its bytes were not
            // yet counted.
            m_lru.pop_front();
            return;
        }
        m_nBytes += nBytes;
        EvictOverBudget();
    } catch (const std::bad_alloc&) {
        // A coverage not kept is only spread again.
    }
}

void CKWSpreadCoverageCache::EvictOverBudget()
{
    // The caller holds m_mutex. A just inserted entry is at the front and fits the budget alone,
    // so the loop ends before reaching it.
    while (m_nBytes > m_nBudget && !m_lru.empty()) {
        const auto last = std::prev(m_lru.end());
        m_nBytes -= last->nBytes;
        const auto [first, end] = m_index.equal_range(last->nHash);
        // Entries can share a hash, so the node itself is compared.
        for (auto it = first; it != end; ++it)
            if (it->second == last) {
                m_index.erase(it);
                break;
            }
        m_lru.pop_back();
    }
}

void CKWSpreadCoverageCache::Clear()
{
    std::lock_guard lock(m_mutex);
    // The hit and miss counts are kept.
    m_index.clear();
    m_lru.clear();
    m_nBytes = 0;
}

CKWSpreadCoverageCache::CStats CKWSpreadCoverageCache::GetStats() const
{
    std::lock_guard lock(m_mutex);
    return CStats{m_nHits, m_nMisses, m_lru.size(), m_nBytes};
}

CKWSpreadCoverageCache& CKWSpreadCoverageCache::Shared()
{
    static CKWSpreadCoverageCache s_cache(kSharedBudget);
    return s_cache;
}
