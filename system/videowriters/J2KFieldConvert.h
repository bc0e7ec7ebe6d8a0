#pragma once
// A BGRA frame split into its two fields, each as 8-bit Y'CbCr 4:2:2:
// luma with the studio-range 601 weights, chroma with the 709 weights at
// full scale, the mean of each pixel pair's chroma, rounded down.

#include <cstdint>

struct CJ2KFieldPlanes {
    int32_t* pY = nullptr;  // width x height / 2
    int32_t* pCb = nullptr; // width / 2 x height / 2
    int32_t* pCr = nullptr;
};

// Even lines to field 1, odd lines to field 2; width and height even.
void J2KConvertFrame(const uint8_t* pBGRA, uint32_t nWidth, uint32_t nHeight, const CJ2KFieldPlanes& field1,
                     const CJ2KFieldPlanes& field2);

// One pixel's values, as the frame conversion computes them.
void J2KConvertPixel(int nB, int nG, int nR, int& nY, int& nCb, int& nCr);
