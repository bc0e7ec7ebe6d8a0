#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"

#include "platform/FrameBlocks.h"

// Texture data of MemReleaseMode 2 is freed by the library, so both sides
// must use this one heap. Its pages are frames that come and go in bursts
// (an image sequence's clear and its next set-up), which the frame blocks
// serve from what was freed a moment ago.

void* Lumora3DCommonMalloc(size_t nBytes) { return KwFrameBlockAlloc(nBytes); }

void Lumora3DCommonFree(void* p) { KwFrameBlockFree(p); }
