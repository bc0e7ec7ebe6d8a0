/*
 * Forwards the parser's allocations to a replaceable table that starts as the C run time's.
 */
#include "scene3d/zil30_64/psd/PsdAlloc.h"

#include <cstdlib>

namespace zil::psd {

namespace {

constexpr CAllocTable s_crt = {std::malloc, std::calloc, std::realloc, std::free};
CAllocTable s_table = s_crt;

} // namespace

// A block must be freed through the table that made it, so switch tables only while none is held.
void SetAllocTable(const CAllocTable* pTable) { s_table = pTable ? *pTable : s_crt; }
const CAllocTable& GetAllocTable() { return s_table; }

// malloc(0) may return null, so at least 1 byte is asked for and null can be read as failure.
void* Alloc(size_t cb) { return s_table.pfnAlloc(cb ? cb : 1); }
void* AllocZeroed(size_t cb) { return s_table.pfnAllocZeroed(1, cb ? cb : 1); }
void* Realloc(void* p, size_t cb) { return s_table.pfnRealloc(p, cb ? cb : 1); }
void Free(void* p)
{
    if (p) s_table.pfnFree(p);
}

} // namespace zil::psd
