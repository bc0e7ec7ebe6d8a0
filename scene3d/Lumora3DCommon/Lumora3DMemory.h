#pragma once
// Tests of the library's heap (Lumora3DCommonMalloc, Lumora3DCommonFree):
// the freed frame-sized blocks it keeps for the next pages.

#include <cstddef>
#include <cstdint>

// Empties the kept blocks and sets the clock their age is read on (null:
// the steady clock) and their limit in bytes (0: 256 MB).
void Lumora3DCommonSetFreedPagesForTest(int64_t (*pfnNowMilliseconds)(), size_t nLimitBytes);
// The bytes kept at the moment, after those kept too long went back.
size_t Lumora3DCommonFreedPagesKept();
