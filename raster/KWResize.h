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
