/*
 * Composes a preview frame on the CPU, then draws finished pixels into a GL surface. Composing
 * needs no GL: for each output pixel it samples one source pixel per layer present and blends
 * upwards from the background.
 */
#include "system/output/soft/KwSoftPicture.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstring>

#include "platform/gl/KwPlatformGL.h"

void KwSoftComposePicture(uint8_t* pOut, int w, int h, const uint8_t colour[4], const KwSoftLayerPicture& background,
                          const KwSoftLayerPicture& frame, const KwSoftLayerPicture& foreground)
{
    if (pOut == nullptr || w < 1 || h < 1) return;
    const bool bBack = !background.Empty(), bFrame = !frame.Empty(), bFore = !foreground.Empty();
    const auto row = [](const KwSoftLayerPicture& pic, int y, int n) {
        // The sampled index stays below nHeight: stretching 4 rows to 8, y = 7 gives 15 * 4 / 16 =
        // 3.
        return pic.p + size_t(KwSoftSample(y, n, pic.nHeight)) * size_t(pic.nWidth) * 4;
    };
    for (int y = 0; y < h; ++y) {
        uint8_t* pRow = pOut + size_t(y) * size_t(w) * 4;
        const uint8_t* pBackRow = bBack ? row(background, y, h) : nullptr;
        const uint8_t* pFrameRow = bFrame ? row(frame, y, h) : nullptr;
        const uint8_t* pForeRow = bFore ? row(foreground, y, h) : nullptr;
        for (int x = 0; x < w; ++x) {
            uint8_t* q = pRow + size_t(x) * 4;
            std::memcpy(q, pBackRow ? pBackRow + size_t(KwSoftSample(x, w, background.nWidth)) * 4 : colour, 4);
            // The background's own alpha is dropped; KwSoftOver leaves this byte alone, so the
            // result stays opaque.
            q[3] = 255;
            if (pFrameRow) KwSoftOver(q, pFrameRow + size_t(KwSoftSample(x, w, frame.nWidth)) * 4);
            if (pForeRow) KwSoftOver(q, pForeRow + size_t(KwSoftSample(x, w, foreground.nWidth)) * 4);
        }
    }
}

bool KwSoftPresentPicture(KwGLSurface* pSurface, const uint8_t* pPicture, int w, int h)
{
    // The top left corner in window coordinates: a raster position on the
    // clip volume's edge may fall outside it and draw nothing.
    using PFNWINDOWPOS = void (*)(GLint, GLint);
    // Looked up once; the result, null included, serves every later call.
    static const auto s_pfnWindowPos = reinterpret_cast<PFNWINDOWPOS>(KwGLGetProcAddress("glWindowPos2i"));
    if (s_pfnWindowPos == nullptr || pSurface == nullptr || pPicture == nullptr) return false;
    glViewport(0, 0, w, h);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    s_pfnWindowPos(0, h);
    // The picture's top row comes first, so rows must run down from the top edge; unflipped, they
    // would go up out of the window.
    glPixelZoom(1.0f, -1.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDrawPixels(w, h, GL_BGRA, GL_UNSIGNED_BYTE, pPicture);
    KwGLSwapBuffers(pSurface);
    return true;
}
