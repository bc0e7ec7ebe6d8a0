#pragma once
// CKWFillter: pixel-level tools of the drawing engine, all static: colour
// conversions, keying, alpha changes, compositing rules, a 3 x 3
// convolution, clipping to content, flipping, HSB shifts, BT.709
// conversions and integer scaling.
//
// Pixels are 0xAARRGGBB words with straight colour; every division
// truncates. The operations trust their arguments (valid pointers, counts
// and sizes as named) and check only what each one says.

#include "platform/WinTypes.h"

class CKWFrameBuffer;
class CKWGrayBitmap;
class CDibPainter;

class CKWFillter {
public:
    CKWFillter() = default;
    CKWFillter(const CKWFillter&) = default;
    CKWFillter& operator=(const CKWFillter&) = default;
    virtual ~CKWFillter() = default;

    // Pixel arrays, changed in place.
    static void InvertRGB(DWORD* pPixels, int nCount);
    static void ClearRGB(DWORD* pPixels, int nCount);
    static void InvertRGBA(DWORD* pPixels, int nCount);
    static void ConvertToGreyscale(DWORD* pPixels, int nCount);
    static void ConvertToMonotone(DWORD* pPixels, int nCount, DWORD dwColor);
    static void ConvertToMonotoneMap(DWORD* pPixels, int nCount, const DWORD* pMap);
    // Coefficient 128 keeps the alpha, 0 clears it, 255 makes every pixel
    // opaque; below 128 weakens, above strengthens.
    static void ChangeAlphaCoefficient(DWORD* pPixels, int nCount, BYTE nCoefficient);
    static void ChangeAlphaCoefficientMap(DWORD* pPixels, int nCount, const DWORD* pMap);
    // Over black: a fully transparent pixel becomes opaque black.
    static void ConvertSelfKey(DWORD* pPixels, int nCount);
    static void ConvertSelfKeyCol(DWORD* pPixels, int nCount, DWORD dwBackground);
    // The colour composited over each pixel.
    static void ConvertFillterCol(DWORD* pPixels, int nCount, DWORD dwColor);
    static void Key0Clear(DWORD* pPixels, int nCount);

    // a over b; the channels are divided by 255, not by the result alpha.
    static DWORD MixColor(DWORD a, DWORD b);
    static void RGBtoHSB(int r, int g, int b, int& h, int& s, int& v);
    // A hue of 360 or more counts as 0; a negative hue wraps into 0..359.
    static void HSBtoRGB(int h, int s, int v, int& r, int& g, int& b);
    static void ConvertHSB(int& r, int& g, int& b, int nHue, int nSaturation, int nBrightness);

    static void ConvertHsbImage(CKWFrameBuffer* pFB, int nHue, int nSaturation, int nBrightness);
    static void FullKeyInsideImage(CKWFrameBuffer* pFB, int nEightNeighbours);
    // The rectangle is clipped to the buffer.
    static void FbClearArea(CKWFrameBuffer* pFB, int x, int y, int nWidth, int nHeight);
    // Margins of fully transparent rows and columns; all 0 when nothing is
    // visible.
    static void ClippingFBufferArea(CKWFrameBuffer* pFB, int& nTop, int& nBottom, int& nLeft, int& nRight);
    static void ClippingGBitmapArea(CKWGrayBitmap* pGB, int& nTop, int& nBottom, int& nLeft, int& nRight);
    static void CuttingGBitmapArea(CKWGrayBitmap* pGB, int& nTop, int& nBottom, int& nLeft, int& nRight);
    static void FlipImage(CKWFrameBuffer* pFB, int nVertical, int nHorizontal);
    // The source placed behind the destination's pixels; 0 when nothing
    // overlaps, else 1.
    static int FbCopyBG(CKWFrameBuffer* pDst, int dx, int dy, CKWFrameBuffer* pSrc, int sx, int sy, int nWidth,
                        int nHeight);
    // Draws the buffer at its own size, top-down, into the caller's
    // painter (the GUI bitmap is the painter's business).
    static void FBtoBMP(CDibPainter* pDC, CKWFrameBuffer* pFB);
    static void ConvertBT709_422(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst);
    static void ConvertBT709_Luminance(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst);
    static void ImageFilter(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst, int nKernel[3][3]);
    static void UpScaleFrameBuffer(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst, int nFactor);
    static void UpScaleGrayBitmap(CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst, int nFactor);
    static void DownScaleFrameBuffer(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst, int nFactor);
    static void DownScaleGrayBitmap(CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst, int nFactor);
    static void GrayBitmapToFrameBuffer(CKWGrayBitmap* pGB, CKWFrameBuffer* pFB);
    // Mode 1 fills the inside of the shape and stretches its soft edge to
    // the full range.
    static void FrameBufferToGrayBitmap(CKWFrameBuffer* pFB, CKWGrayBitmap* pGB, int nMode);

protected:
    static BYTE RgbToGrayByNtscCoefficient(DWORD dwColor);
};
