#include "platform/Allocator.h"

#include <malloc.h>
#include <sys/mman.h>

#include <mutex>

namespace {

constexpr int kMmapThreshold = 32 * 1024 * 1024;
constexpr int kTrimThreshold = 1024 * 1024 * 1024;
constexpr int kFrameThreshold = 1024 * 1024;

enum class EPolicy { none, keep, giveBack };

// Constant-initialized: the engine library sets its policy while it loads.
std::mutex s_mutex;
EPolicy s_policy = EPolicy::none;   // guarded by s_mutex
bool s_bSet = false;                // guarded by s_mutex; the allocator took the policy

} // namespace

bool KwKeepFreedMemory()
{
    std::lock_guard lock(s_mutex);
    if (s_policy == EPolicy::none) {
        s_policy = EPolicy::keep;
        // Setting either threshold also ends the allocator's own adjustment
        // of them, which would otherwise undo these on the first large free.
        s_bSet = mallopt(M_MMAP_THRESHOLD, kMmapThreshold) == 1 && mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 1;
    }
    return s_policy == EPolicy::keep && s_bSet;
}

bool KwGiveBackFreedFrames()
{
    std::lock_guard lock(s_mutex);
    if (s_policy == EPolicy::none) {
        s_policy = EPolicy::giveBack;
        // Fixed, so that the allocator does not raise it after the first
        // large free and take frames from its arenas again.
        s_bSet = mallopt(M_MMAP_THRESHOLD, kFrameThreshold) == 1;
    }
    return s_policy == EPolicy::giveBack && s_bSet;
}

void KwGiveBackFreedMemory() { ::malloc_trim(0); }

bool KwBoundArenas(int nArenas) { return nArenas > 0 && mallopt(M_ARENA_MAX, nArenas) == 1; }

void* KwMapPages(size_t cb)
{
    if (cb == 0) return nullptr;
    void* p = ::mmap(nullptr, cb, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void* KwRemapPages(void* p, size_t cbOld, size_t cbNew)
{
    if (p == nullptr) return KwMapPages(cbNew);
    void* pNew = ::mremap(p, cbOld, cbNew, MREMAP_MAYMOVE);
    return pNew == MAP_FAILED ? nullptr : pNew;
}

void KwUnmapPages(void* p, size_t cb)
{
    if (p != nullptr && cb != 0) ::munmap(p, cb);
}
