#pragma once
// A device context that a device-independent bitmap is drawn into: a
// 32-bit B, G, R, A surface of its owner's memory, rows top-down, pitch
// bytes apart. StretchDIBits draws 32-bit uncompressed bitmaps into it.

#include <cstdint>

#include "platform/WinTypes.h"

struct KwDibTarget {
    BYTE* bits;
    int32_t width;
    int32_t height;
    int32_t pitch;
};

constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD SRCCOPY = 0x00CC0020;

// Scales the source rectangle to the destination rectangle by nearest
// neighbour, clipped to the target and to the bitmap (a bitmap of negative
// height is top-down; ySrc counts from the picture's top row either way).
// Only SRCCOPY of a 32-bit BI_RGB bitmap with positive sizes is drawn;
// anything else draws nothing. Returns the rows drawn.
int StretchDIBits(KwDibTarget* hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* pBits, const BITMAPINFO* pInfo, UINT iUsage, DWORD rop);
