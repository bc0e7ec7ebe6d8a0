#include "platform/FrameBlocks.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/HugePages.h"

namespace {

constexpr size_t kKeptMinimum = size_t(1) << 20;      // smaller blocks: the heap's own business
constexpr size_t kKeptBytes = size_t(256) << 20;
constexpr int64_t kKeptMilliseconds = 1000;

int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct CKept {
    void* p;
    size_t nBytes;      // usable
    int64_t nFreedAt;
};

class CKeptBlocks {
public:
    // A kept block of nBytes or a little more, or null.
    void* Take(size_t nBytes)
    {
        if (m_nCount.load(std::memory_order_relaxed) == 0) return nullptr;
        std::vector<void*> expired;
        void* p = nullptr;
        {
            std::lock_guard lock(m_mutex);
            Expire(expired);
            // The smallest that fits, and none much larger: a large block
            // kept for a small one would hold its rest for nothing.
            auto best = m_kept.end();
            for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
                if (it->nBytes >= nBytes && it->nBytes - nBytes <= nBytes / 8 &&
                    (best == m_kept.end() || it->nBytes < best->nBytes))
                    best = it;
            if (best != m_kept.end()) {
                p = best->p;
                m_nBytes -= best->nBytes;
                m_kept.erase(best);
                m_nCount = m_kept.size();
            }
        }
        for (void* q : expired) std::free(q);
        return p;
    }

    // Gives back what has been kept too long; cheap while nothing is kept.
    void Trim()
    {
        if (m_nCount.load(std::memory_order_relaxed) == 0) return;
        std::vector<void*> expired;
        {
            std::lock_guard lock(m_mutex);
            Expire(expired);
        }
        for (void* q : expired) std::free(q);
    }

    // False when the block is not kept (the caller frees it).
    bool Keep(void* p, size_t nBytes)
    {
        std::vector<void*> expired;
        bool bKept = false;
        {
            std::lock_guard lock(m_mutex);
            Expire(expired);
            if (m_nBytes + nBytes <= m_nLimit) {
                try {
                    m_kept.push_back({p, nBytes, m_pfnNow()});
                    m_nBytes += nBytes;
                    m_nCount = m_kept.size();
                    bKept = true;
                } catch (const std::bad_alloc&) {
                }
            }
        }
        for (void* q : expired) std::free(q);
        return bKept;
    }

    size_t Bytes()
    {
        Trim();
        std::lock_guard lock(m_mutex);
        return m_nBytes;
    }

    void SetForTest(int64_t (*pfnNow)(), size_t nLimit)
    {
        std::vector<void*> all;
        {
            std::lock_guard lock(m_mutex);
            for (const CKept& k : m_kept) all.push_back(k.p);
            m_kept.clear();
            m_nBytes = 0;
            m_nCount = 0;
            m_pfnNow = pfnNow ? pfnNow : &SteadyMilliseconds;
            m_nLimit = nLimit ? nLimit : kKeptBytes;
        }
        for (void* q : all) std::free(q);
    }

private:
    // With m_mutex held; the blocks go to the caller to free outside it.
    void Expire(std::vector<void*>& expired)
    {
        const int64_t nNow = m_pfnNow();
        const auto stale = [&](const CKept& k) { return nNow - k.nFreedAt > kKeptMilliseconds; };
        for (const CKept& k : m_kept)
            if (stale(k)) {
                expired.push_back(k.p);
                m_nBytes -= k.nBytes;
            }
        m_kept.erase(std::remove_if(m_kept.begin(), m_kept.end(), stale), m_kept.end());
        m_nCount = m_kept.size();
    }

    std::atomic<size_t> m_nCount {0};   // m_kept's size, read without the lock
    std::mutex m_mutex;        // guards what follows
    std::vector<CKept> m_kept;
    size_t m_nBytes = 0;
    int64_t (*m_pfnNow)() = &SteadyMilliseconds;
    size_t m_nLimit = kKeptBytes;
};

CKeptBlocks& Kept()
{
    // Never destroyed: blocks may be freed by other statics' destructors.
    static CKeptBlocks* s_p = new CKeptBlocks;
    return *s_p;
}

} // namespace

namespace {
std::atomic<size_t> s_nZeroed{0};
} // namespace

void* KwFrameBlockAlloc(size_t nBytes, bool bZero)
{
    if (bZero) s_nZeroed.fetch_add(nBytes, std::memory_order_relaxed);
    if (nBytes < kKeptMinimum) {
        Kept().Trim();
        if (nBytes == 0) nBytes = 1;
        return bZero ? std::calloc(nBytes, 1) : std::malloc(nBytes);
    }
    if (void* p = Kept().Take(nBytes)) {
        if (bZero) std::memset(p, 0, nBytes);
        return p;
    }
    // Fresh pages are zero already; calloc knows when they are, so a
    // cleared frame is written once, by its drawing.
    void* p = bZero ? std::calloc(nBytes, 1) : std::malloc(nBytes);
    KwAdviseHugePages(p, nBytes);
    return p;
}

void KwFrameBlockFree(void* p)
{
    if (!p) return;
    const size_t nBytes = malloc_usable_size(p);
    if (nBytes < kKeptMinimum) {
        Kept().Trim();
    } else if (Kept().Keep(p, nBytes)) {
        return;
    }
    std::free(p);
}

void KwFrameBlocksSetForTest(int64_t (*pfnNowMilliseconds)(), size_t nLimitBytes)
{
    Kept().SetForTest(pfnNowMilliseconds, nLimitBytes);
}

size_t KwFrameBlocksKept() { return Kept().Bytes(); }

size_t KwFrameBlocksZeroed() { return s_nZeroed.load(std::memory_order_relaxed); }
