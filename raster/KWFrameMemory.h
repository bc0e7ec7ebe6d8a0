#pragma once
// The memory a program's first frames draw in, mapped before the first
// frame. A fresh process otherwise takes a page fault for every 4 kB its
// first caption's frames, scratch frames and rasters touch (about 30 MB,
// 7 000 faults, for a 1080p caption of 20 objects), which alone costs more
// than a frame period; once freed, that memory stays with the process
// (platform/Allocator.h) and later frames reuse it without faults.
//
// Priming writes that much memory once and hands it back to the allocator,
// which keeps it: the process holds from the start what its first two
// frames would have made it hold. A program that draws frames calls this
// at start-up, where the time it takes (a few milliseconds) is not a
// frame's. Blocks the allocator maps by themselves (a frame above 32 MB)
// gain nothing from it.

#include "platform/WinTypes.h"

// Primes for frames of nWidth x nHeight. False, with nothing kept, when
// the allocator does not keep freed memory or the size is not a frame's
// (not positive, or above 8192 a side).
bool KwPrimeFrameMemory(LONG nWidth, LONG nHeight);
