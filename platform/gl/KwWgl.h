#pragma once
// The WGL extension entry points the 3D libraries load by name (pixel
// buffers, pixel formats, render-to-texture, swap control), in their
// Windows shapes on KwPlatformGL: a pbuffer is a KwGLSurface and is its
// own device context, and a pixel format is a number that carries the
// stencil and sample choice to the pbuffer made with it.

#include "platform/gl/KwPlatformGL.h"

using HPBUFFERARB = KwGLSurface*;
using PFNWGLCREATEPBUFFERARBPROC = HPBUFFERARB (*)(KwGLSurface* hDC, int iPixelFormat, int iWidth, int iHeight,
                                                   const int* piAttribList);
using PFNWGLGETPBUFFERDCARBPROC = KwGLSurface* (*)(HPBUFFERARB hPbuffer);
using PFNWGLRELEASEPBUFFERDCARBPROC = int (*)(HPBUFFERARB hPbuffer, KwGLSurface* hDC);
using PFNWGLDESTROYPBUFFERARBPROC = BOOL (*)(HPBUFFERARB hPbuffer);
using PFNWGLQUERYPBUFFERARBPROC = BOOL (*)(HPBUFFERARB hPbuffer, int iAttribute, int* piValue);
using PFNWGLCHOOSEPIXELFORMATARBPROC = BOOL (*)(KwGLSurface* hDC, const int* piAttribIList, const float* pfAttribFList,
                                                UINT nMaxFormats, int* piFormats, UINT* nNumFormats);
using PFNWGLGETPIXELFORMATATTRIBIVARBPROC = BOOL (*)(KwGLSurface* hDC, int iPixelFormat, int iLayerPlane,
                                                     UINT nAttributes, const int* piAttributes, int* piValues);
using PFNWGLGETPIXELFORMATATTRIBFVARBPROC = BOOL (*)(KwGLSurface* hDC, int iPixelFormat, int iLayerPlane,
                                                     UINT nAttributes, const int* piAttributes, float* pfValues);
using PFNWGLBINDTEXIMAGEARBPROC = BOOL (*)(HPBUFFERARB hPbuffer, int iBuffer);
using PFNWGLRELEASETEXIMAGEARBPROC = BOOL (*)(HPBUFFERARB hPbuffer, int iBuffer);
using PFNWGLSETPBUFFERATTRIBARBPROC = BOOL (*)(HPBUFFERARB hPbuffer, const int* piAttribList);
using PFNWGLSWAPINTERVALEXTPROC = BOOL (*)(int nInterval);
using PFNWGLGETSWAPINTERVALEXTPROC = int (*)();

constexpr int WGL_DRAW_TO_WINDOW_ARB = 0x2001;
constexpr int WGL_ACCELERATION_ARB = 0x2003;
constexpr int WGL_SUPPORT_OPENGL_ARB = 0x2010;
constexpr int WGL_DOUBLE_BUFFER_ARB = 0x2011;
constexpr int WGL_PIXEL_TYPE_ARB = 0x2013;
constexpr int WGL_COLOR_BITS_ARB = 0x2014;
constexpr int WGL_RED_BITS_ARB = 0x2015;
constexpr int WGL_GREEN_BITS_ARB = 0x2017;
constexpr int WGL_BLUE_BITS_ARB = 0x2019;
constexpr int WGL_ALPHA_BITS_ARB = 0x201B;
constexpr int WGL_DEPTH_BITS_ARB = 0x2022;
constexpr int WGL_STENCIL_BITS_ARB = 0x2023;
constexpr int WGL_FULL_ACCELERATION_ARB = 0x2027;
constexpr int WGL_TYPE_RGBA_ARB = 0x202B;
constexpr int WGL_DRAW_TO_PBUFFER_ARB = 0x202D;
constexpr int WGL_PBUFFER_WIDTH_ARB = 0x2034;
constexpr int WGL_PBUFFER_HEIGHT_ARB = 0x2035;
constexpr int WGL_PBUFFER_LOST_ARB = 0x2036;
constexpr int WGL_SAMPLE_BUFFERS_ARB = 0x2041;
constexpr int WGL_SAMPLES_ARB = 0x2042;
constexpr int WGL_BIND_TO_TEXTURE_RGBA_ARB = 0x2071;
constexpr int WGL_TEXTURE_FORMAT_ARB = 0x2072;
constexpr int WGL_TEXTURE_TARGET_ARB = 0x2073;
constexpr int WGL_TEXTURE_RGBA_ARB = 0x2076;
constexpr int WGL_TEXTURE_2D_ARB = 0x207A;

// Our equivalent of a WGL extension entry point by its exact name, null
// for a name this platform has none for. wglBindTexImageARB and its two
// companions answer FALSE: off screen here a picture is made into a
// texture through a framebuffer object, never by binding a pbuffer.
void* KwWglGetProcAddress(const char* pszName);
