#pragma once
// Resampling of 32-bit pictures (four 8-bit channels, rows packed with no
// padding). All four channels, alpha included, are resampled alike; colour
// is not premultiplied.

#include <cstdint>

enum class EKwResizeKernel { Cubic, SuperSampling };

// Cubic when either factor enlarges, area averaging otherwise (the same
// size included).
EKwResizeKernel KwResizeKernelFor(double dFactorX, double dFactorY);

// Both return false only when working memory cannot be had.
bool KwResizeCubic(const uint8_t* pSrc, int nSrcW, int nSrcH, uint8_t* pDst, int nDstW, int nDstH);
bool KwResizeSuper(const uint8_t* pSrc, int nSrcW, int nSrcH, uint8_t* pDst, int nDstW, int nDstH);

// Writes again only the pixels of a destination made by the kernel whose
// taps read the source rectangle [sx0, sx1) x [sy0, sy1), each with the bits
// the whole resampling gives it, and leaves every other pixel as it is: a
// picture of which that part changed is brought up to date in place.
bool KwResizePart(EKwResizeKernel eKernel, const uint8_t* pSrc, int nSrcW, int nSrcH, uint8_t* pDst, int nDstW,
                  int nDstH, int sx0, int sy0, int sx1, int sy1);
