#pragma once
// Row kernels of the 1-bit rasters: the reduction of 16 x 16 super-sampled
// pixels to coverage, and the bit order turned round between the scan
// converter's surfaces (first pixel in the lowest bit) and the rasters
// (first pixel in the highest). They run on the best vector unit the
// processor has, chosen once at load; every one gives the same bits.

#include <cstddef>
#include <cstdint>

// Output pixel i of one row from the 16 input rows starting at pIn, nInLine
// bytes apart: the set bits of bytes 2i and 2i + 1 of those rows, 256 (all
// set) reading 255.
void KwCount16x16Row(const uint8_t* pIn, size_t nInLine, uint8_t* pOut, size_t n);

// Every byte of pSrc with its bits in reverse order, into pDst.
void KwReverseBitsRow(uint8_t* pDst, const uint8_t* pSrc, size_t n);

// The bits set in pSrc, reversed as KwReverseBitsRow reverses them, set in
// pDst (or, with bClear, cleared there); bits clear in pSrc leave pDst as it is.
void KwStoreReversedRow(uint8_t* pDst, const uint8_t* pSrc, size_t n, bool bClear);
