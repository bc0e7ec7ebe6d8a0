/*
 * Answers WGL extension calls by passing them on to KwPlatformGL. A program fetches a function by
 * name through KwWglGetProcAddress, gets a format number from WglChoosePixelFormat and hands it to
 * WglCreatePbuffer. The number itself carries the stencil and sample choice, so no table of
 * formats is kept: FormatOf packs it, and the creating and querying functions unpack it the same
 * way. A change to one must be made in all of them.
 */
#include "platform/gl/KwWgl.h"

#include <cstring>

namespace {

// Pixel formats of the pixel-buffer calls: stencil and sample count in
// the number, so that creating a pbuffer finds them again.
int FormatOf(int bStencil, int nSamples)
{
    // Numbers start at 1, leaving 0 as no format. Stencil with 4 samples gives 1 + 0 + 8 = 9;
    // without stencil, 10. Back from 10: n is 9, its low bit says no stencil and 9 / 2 = 4
    // samples.
    return 1 + (bStencil ? 0 : 1) + 2 * (nSamples > 0 ? nSamples : 0);
}

HPBUFFERARB WglCreatePbuffer(KwGLSurface*, int iPixelFormat, int iWidth, int iHeight, const int*)
{
    if (iPixelFormat < 1) return nullptr;
    const int n = iPixelFormat - 1;
    return KwGLCreatePbuffer(iWidth, iHeight, (n & 1) ? 0 : 1, n / 2);
}

KwGLSurface* WglGetPbufferDC(HPBUFFERARB hPbuffer) { return hPbuffer; }
// The device context is the pbuffer itself, so there is nothing to give back; 1 reports success.
int WglReleasePbufferDC(HPBUFFERARB, KwGLSurface*) { return 1; }
BOOL WglDestroyPbuffer(HPBUFFERARB hPbuffer) { return KwGLDestroySurface(hPbuffer); }

BOOL WglQueryPbuffer(HPBUFFERARB hPbuffer, int iAttribute, int* piValue)
{
    int w = 0, h = 0;
    if (!piValue || !KwGLGetSurfaceSize(hPbuffer, &w, &h)) return FALSE;
    switch (iAttribute) {
    case WGL_PBUFFER_WIDTH_ARB: *piValue = w; return TRUE;
    case WGL_PBUFFER_HEIGHT_ARB: *piValue = h; return TRUE;
    case WGL_PBUFFER_LOST_ARB: *piValue = 0; return TRUE;
    default: return FALSE;
    }
}

BOOL WglChoosePixelFormat(KwGLSurface*, const int* piAttribIList, const float*, UINT nMaxFormats, int* piFormats,
                          UINT* nNumFormats)
{
    int bStencil = 1, nSamples = 0;
    // Pairs of attribute and value, ended by a zero attribute. Attributes other than stencil and
    // samples are passed over, and a null list gives stencil without samples, format 1.
    for (const int* p = piAttribIList; p && p[0] != 0; p += 2) {
        if (p[0] == WGL_STENCIL_BITS_ARB) bStencil = p[1] > 0;
        else if (p[0] == WGL_SAMPLES_ARB) nSamples = p[1] > 1 ? p[1] : 0;
    }
    // At most one format is offered. Without room for it the count is 0, but the call still
    // returns TRUE.
    if (nNumFormats) *nNumFormats = (nMaxFormats > 0 && piFormats) ? 1 : 0;
    if (nMaxFormats > 0 && piFormats) piFormats[0] = FormatOf(bStencil, nSamples);
    return TRUE;
}

BOOL WglSwapInterval(int nInterval) { return KwGLSwapInterval(nInterval); }
int WglGetSwapInterval() { return KwGLGetSwapInterval(); }

// A format number answers what it was chosen with; everything else is
// the one config every surface here has (RGBA 8 bits, depth 24).
BOOL WglGetPixelFormatAttribiv(KwGLSurface*, int iPixelFormat, int, UINT nAttributes, const int* piAttributes,
                               int* piValues)
{
    if (iPixelFormat < 1 || !piAttributes || !piValues) return FALSE;
    const int n = iPixelFormat - 1;
    for (UINT i = 0; i < nAttributes; ++i) {
        int v = 0;
        switch (piAttributes[i]) {
        case WGL_SUPPORT_OPENGL_ARB: case WGL_DRAW_TO_PBUFFER_ARB: case WGL_DOUBLE_BUFFER_ARB: v = 1; break;
        case WGL_PIXEL_TYPE_ARB: v = WGL_TYPE_RGBA_ARB; break;
        case WGL_COLOR_BITS_ARB: v = 32; break;
        case WGL_RED_BITS_ARB: case WGL_GREEN_BITS_ARB: case WGL_BLUE_BITS_ARB: case WGL_ALPHA_BITS_ARB: v = 8; break;
        case WGL_DEPTH_BITS_ARB: v = 24; break;
        case WGL_STENCIL_BITS_ARB: v = (n & 1) ? 0 : 8; break;
        case WGL_SAMPLE_BUFFERS_ARB: v = n / 2 > 0 ? 1 : 0; break;
        case WGL_SAMPLES_ARB: v = n / 2; break;
        // One unknown attribute fails the whole call; values before it have already been written.
        default: return FALSE;
        }
        piValues[i] = v;
    }
    return TRUE;
}

BOOL WglGetPixelFormatAttribfv(KwGLSurface* hDC, int iPixelFormat, int iLayerPlane, UINT nAttributes,
                               const int* piAttributes, float* pfValues)
{
    // 64 is the size of the local array; longer lists are refused. A null attribute list is caught
    // by the integer version.
    if (!pfValues || nAttributes > 64) return FALSE;
    int values[64];
    if (!WglGetPixelFormatAttribiv(hDC, iPixelFormat, iLayerPlane, nAttributes, piAttributes, values)) return FALSE;
    for (UINT i = 0; i < nAttributes; ++i) pfValues[i] = static_cast<float>(values[i]);
    return TRUE;
}

BOOL WglBindTexImage(HPBUFFERARB, int) { return FALSE; }
BOOL WglReleaseTexImage(HPBUFFERARB, int) { return FALSE; }
BOOL WglSetPbufferAttrib(HPBUFFERARB, const int*) { return FALSE; }

} // namespace

// Names are compared exactly and null gives null. The pointer comes back untyped, so the caller
// must cast it to the matching PFNWGL type before calling.
void* KwWglGetProcAddress(const char* pszName)
{
    static const struct { const char* pszName; void (*pfn)(); } s_platform[] = {
        {"wglCreatePbufferARB", reinterpret_cast<void (*)()>(&WglCreatePbuffer)},
        {"wglReleasePbufferDCARB", reinterpret_cast<void (*)()>(&WglReleasePbufferDC)},
        {"wglDestroyPbufferARB", reinterpret_cast<void (*)()>(&WglDestroyPbuffer)},
        {"wglChoosePixelFormatARB", reinterpret_cast<void (*)()>(&WglChoosePixelFormat)},
        {"wglGetPbufferDCARB", reinterpret_cast<void (*)()>(&WglGetPbufferDC)},
        {"wglQueryPbufferARB", reinterpret_cast<void (*)()>(&WglQueryPbuffer)},
        {"wglGetPixelFormatAttribivARB", reinterpret_cast<void (*)()>(&WglGetPixelFormatAttribiv)},
        {"wglGetPixelFormatAttribfvARB", reinterpret_cast<void (*)()>(&WglGetPixelFormatAttribfv)},
        {"wglBindTexImageARB", reinterpret_cast<void (*)()>(&WglBindTexImage)},
        {"wglReleaseTexImageARB", reinterpret_cast<void (*)()>(&WglReleaseTexImage)},
        {"wglSetPbufferAttribARB", reinterpret_cast<void (*)()>(&WglSetPbufferAttrib)},
        {"wglSwapIntervalEXT", reinterpret_cast<void (*)()>(&WglSwapInterval)},
        {"wglGetSwapIntervalEXT", reinterpret_cast<void (*)()>(&WglGetSwapInterval)},
    };
    if (!pszName) return nullptr;
    for (const auto& e : s_platform)
        if (std::strcmp(e.pszName, pszName) == 0) return reinterpret_cast<void*>(e.pfn);
    return nullptr;
}
