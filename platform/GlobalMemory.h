#pragma once
// Windows global memory handles. A block handed across a library boundary
// as an HGLOBAL is a std::malloc block (realloc may grow it), and whoever
// receives it frees it with GlobalFree.

#include <cstdlib>

using HGLOBAL = void*;

// Frees the block; null on success, as Windows returns it.
inline HGLOBAL GlobalFree(HGLOBAL hMem)
{
    std::free(hMem);
    return nullptr;
}
