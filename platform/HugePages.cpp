#include "platform/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr uintptr_t kHugePage = uintptr_t(2) << 20;

} // namespace

void KwAdviseHugePages(void* p, size_t cb)
{
    if (!p || cb < kKwHugePageMinBlock) return;
    const uintptr_t nBegin = (reinterpret_cast<uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t nEnd = (reinterpret_cast<uintptr_t>(p) + cb) & ~(kHugePage - 1);
    if (nEnd <= nBegin) return;
    // A refusal (no huge pages in this kernel) leaves the block as it was.
    madvise(reinterpret_cast<void*>(nBegin), nEnd - nBegin, MADV_HUGEPAGE);
}
