#pragma once
// The PSD parser's memory: every allocation goes through one process-wide
// table of four routines, the C run time's unless a caller sets others.

#include <cstddef>

namespace zil::psd {

struct CAllocTable {
    void* (*pfnAlloc)(size_t cb);
    void* (*pfnAllocZeroed)(size_t n, size_t cb);
    void* (*pfnRealloc)(void* p, size_t cb);
    void (*pfnFree)(void* p);
};

// Copies the table; null restores the C run time's. Set it before any
// parse starts: parsing reads it without a lock.
void SetAllocTable(const CAllocTable* pTable);
const CAllocTable& GetAllocTable();

void* Alloc(size_t cb);
void* AllocZeroed(size_t cb);
void* Realloc(void* p, size_t cb);
void Free(void* p);

// A zeroed record of a type without constructors.
template <typename T>
T* NewZeroed()
{
    return static_cast<T*>(AllocZeroed(sizeof(T)));
}

} // namespace zil::psd
