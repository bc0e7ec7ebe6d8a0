#pragma once
// A whole frame copied for a reader on another thread: a frame of 1 MiB or
// more is written past the caches, so the copy neither reads every line
// it is about to overwrite nor pushes the reader's lines out of the shared
// cache. The bytes are memcpy's; the stores are complete (fenced) on return.

#include <cstdint>

void Lm3dCopyFrameForOtherThread(uint8_t* pDst, const uint8_t* pSrc, uint64_t nBytes);
