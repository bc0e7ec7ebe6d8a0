#pragma once
// A software preview's picture of a frame: the source pixel a picture
// pixel stands for, straight-alpha over, the background, frame and
// foreground composed at the window's size, and the finished picture
// handed into the window's GL surface. The software render library 2's
// preview and the monitor's road of the editor's frames show a frame
// through these, so the two pictures of one frame are the same.

#include <cstdint>

struct KwGLSurface;

// The source pixel that picture pixel i of n stands for: the middle of
// its share of the source, as the library's preview samples it.
inline int KwSoftSample(int i, int n, int nSource)
{
    return int((int64_t(2 * i + 1) * nSource) / (2 * int64_t(n)));
}

// dst over: straight alpha, as the preview blends; the colour only.
inline void KwSoftOver(uint8_t* pDst, const uint8_t* pSrc)
{
    const int a = pSrc[3];
    if (a == 0) return;
    for (int c = 0; c < 3; ++c) pDst[c] = uint8_t((pSrc[c] * a + pDst[c] * (255 - a) + 127) / 255);
}

// BGRA pixels, top row first, not owned; without pixels: none.
struct KwSoftLayerPicture {
    const uint8_t* p = nullptr;
    int nWidth = 0, nHeight = 0;
    bool Empty() const { return p == nullptr || nWidth < 1 || nHeight < 1; }
};

// pOut (w x h BGRA, opaque): the background picture, or the colour where
// there is none; the frame over it and the foreground over both, each
// sampled to w x h.
void KwSoftComposePicture(uint8_t* pOut, int w, int h, const uint8_t colour[4], const KwSoftLayerPicture& background,
                          const KwSoftLayerPicture& frame, const KwSoftLayerPicture& foreground);

// With a GL context current on pSurface, whose size is w x h: the
// picture drawn into the surface and swapped on to its presenter. False
// when the GL lacks the window raster position it takes.
bool KwSoftPresentPicture(KwGLSurface* pSurface, const uint8_t* pPicture, int w, int h);
