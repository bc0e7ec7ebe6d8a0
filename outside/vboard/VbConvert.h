#pragma once
// The pixel arithmetic of the engine's surface copies. Every format is
// read into one of two row forms, BGRA words or the 10-bit 4:2:2:4 word
// (Y bits 0-9, Cb on even / Cr on odd pixels bits 10-19, key bits 20-29),
// converted between them when source and destination differ, and written
// out. The colour rule is integer arithmetic, so the vector kernels and
// the scalar reference below give the same bits:
//   limited-range Y 64-940 and Cb/Cr 64-960 (8-bit: 16-235, 16-240, the
//   10-bit values rounded to a quarter), full-range key (0-1023 / 0-255),
//   BT.601 for colorimetry 1 and BT.709 otherwise; a 4:2:2 pair's chroma
//   is that of the pair's mean colour, and reads back on both pixels.

#include <cstdint>

struct CVbMatrix {
    // Forward (to Y/Cb/Cr 10-bit), 16 fractional bits.
    int32_t yr, yg, yb;
    int32_t ur, ug, ub;   // Cb, applied to pair sums with one more bit
    int32_t vr, vg, vb;   // Cr
    // Back (to R, G, B), 16 fractional bits, on Y - 64 and C - 512.
    int32_t ry, rv, gu, gv, bu;
};

const CVbMatrix& VbMatrixFor(uint32_t eColorimetry);

// 8-bit full-range key to 10 bits and back (rounded).
inline uint32_t VbKey8To10(uint32_t k) { return (k * 1023 + 127) / 255; }
inline uint32_t VbKey10To8(uint32_t k) { return (k * 255 + 511) / 1023; }

// The scalar reference rows. nWidth pixels; a lone last pixel pairs with
// itself.
void VbArgbToYuv10RowScalar(const uint32_t* pSrc, uint32_t* pDst, uint32_t nWidth, const CVbMatrix& m);
void VbYuv10ToArgbRowScalar(const uint32_t* pSrc, uint32_t* pDst, uint32_t nWidth, const CVbMatrix& m);

// The same rows on the best vector unit of the processor.
void VbArgbToYuv10Row(const uint32_t* pSrc, uint32_t* pDst, uint32_t nWidth, const CVbMatrix& m);
void VbYuv10ToArgbRow(const uint32_t* pSrc, uint32_t* pDst, uint32_t nWidth, const CVbMatrix& m);
// VbYuv10ToArgbRow written around the caches (a frame read elsewhere and
// later), for a row that goes out as it is converted; the caller ends the
// rows with KwStreamFence.
void VbYuv10ToArgbStreamRow(const uint32_t* pSrc, uint32_t* pDst, uint32_t nWidth, const CVbMatrix& m);
