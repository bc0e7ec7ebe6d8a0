#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"

#include <cstdlib>

// Texture data of MemReleaseMode 2 is freed by the library, so both sides
// must use this one heap.
void* Lumora3DCommonMalloc(size_t nBytes)
{
    return std::malloc(nBytes ? nBytes : 1);
}

void Lumora3DCommonFree(void* p)
{
    std::free(p);
}
