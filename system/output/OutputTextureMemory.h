#pragma once
// Texture pages the output interfaces hand to the 3D library in page mode 2
// come from Lumora3DCommonMalloc, because the library frees them with
// Lumora3DCommonFree. A test may put an allocator of its own in their place
// (one that counts its blocks or fails on request); its blocks must still
// be Lumora3DCommonMalloc's.

#include <cstddef>

#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"

using PFN_KwTextureAlloc = void* (*)(size_t nBytes);
using PFN_KwTextureFree = void (*)(void* p);

// Null, null restores Lumora3DCommonMalloc and Lumora3DCommonFree.
void KwSetOutputTextureAllocator(PFN_KwTextureAlloc pfnAlloc, PFN_KwTextureFree pfnFree);
void* KwOutputTextureAlloc(size_t nBytes);
void KwOutputTextureFree(void* p);

// The texture record as the placements fill it: 32 bits, the pages and
// their size, the whole texture, opacity 1, blend 1; every other field 0.
VYR3D_TEXTURE_HEADER KwOutputTextureHeader(int nPages, int nWidth, int nHeight);
