#pragma once
// KwPlatformGL: OpenGL in the shape the 3D libraries expect of Windows
// (rendering contexts, GL device contexts, pbuffers, SwapBuffers,
// wglGetProcAddress), on Mesa through EGL and always off screen.
//
// - The EGL display is made once per process on first use: Mesa's
//   surfaceless platform when the client offers it, else the default
//   display. Nothing happens until something asks for GL.
// - Every context is a compatibility-profile context (4.5 asked for, lower
//   accepted) in one process-wide share group: a context is made with its
//   share partner, or else with the hidden root context, so textures and
//   display lists of any context draw in any other. EGL shares only at
//   creation; wglShareLists between two of ours therefore answers TRUE and
//   has nothing left to do.
// - A GL "device context" is a KwGLSurface*: a pbuffer, or the off-screen
//   surface of a window. A context may also be current without any surface
//   and draw into framebuffer objects.
// - A window's surface has the size its owner gave with KwGLSetPresenter
//   (1 x 1 until then). KwGLSwapBuffers finishes the frame and hands it,
//   top row first in BGRA, to the window's presenter, or to nobody. The
//   presenter runs on the swapping thread; a GUI window's presenter posts
//   the picture to its message target, so only the GUI thread touches it.
//
// Current contexts are per thread, as on Windows. Handles that this layer
// did not make (or already released) are refused, never dereferenced.

#include <cstdint>
#include <functional>

#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"

struct KwGLSurface;
struct KwGLContext;
using HGLRC = KwGLContext*;

// The picture of one swap: nWidth x nHeight pixels, 4 bytes each, rows of
// 4 * nWidth bytes, top row first. Valid only during the call.
using KwGLPresenter = std::function<void(const uint8_t* pBGRA, int nWidth, int nHeight)>;

// TRUE when GL can be had at all (the display opens and has a config).
BOOL KwGLIsAvailable();

// RGBA 8 bits each, depth 24, stencil 8 (bStencil) or none, nSamples > 1
// for a multisampled surface (fewer samples when the driver has no such
// config). Null for sizes outside 1 to the driver's maximum.
KwGLSurface* KwGLCreatePbuffer(int nWidth, int nHeight, int bStencil, int nSamples);
// The window's surface: the same one on every call until the owner gives
// the window another size; then a new one of that size.
KwGLSurface* KwGLGetWindowSurface(HWND hWnd);
// Pbuffers and window surfaces alike; one still current on some thread is
// destroyed when it is current nowhere.
BOOL KwGLDestroySurface(KwGLSurface* pSurface);
BOOL KwGLGetSurfaceSize(KwGLSurface* pSurface, int* pnWidth, int* pnHeight);

// The window's size and who receives its pictures (an empty function: no
// one). Once this returns, the old presenter no longer runs. A presenter
// must not install presenters.
void KwGLSetPresenter(HWND hWnd, int nWidth, int nHeight, KwGLPresenter fnPresent);
// Finishes the calling thread's drawing into pSurface, which must be its
// current draw surface, and presents a window surface's picture.
BOOL KwGLSwapBuffers(KwGLSurface* pSurface);

// A context in the process share group, shared with hShare when given.
// pSurface (may be null) plays the device context of wglCreateContext.
HGLRC KwGLCreateContext(KwGLSurface* pSurface, HGLRC hShare = nullptr);
// Releases it first when it is current on this thread; FALSE while it is
// current on another thread.
BOOL KwGLDeleteContext(HGLRC hContext);
// Null context releases the thread's current context; a null surface with
// a context makes it current without a surface (framebuffer objects only).
// FALSE for a context current on another thread.
BOOL KwGLMakeCurrent(KwGLSurface* pSurface, HGLRC hContext);
HGLRC KwGLGetCurrentContext();
KwGLSurface* KwGLGetCurrentSurface();
// Recorded on the current context (0 until set); off screen there is no
// blank to wait for. FALSE without a current context.
BOOL KwGLSwapInterval(int nInterval);
int KwGLGetSwapInterval();
// Any GL or EGL entry point by name; Mesa answers for any name, so whether
// the driver offers a function is decided by its version and extensions.
void* KwGLGetProcAddress(const char* pszName);
// Whether a GL_RENDERER string names a software rasteriser (Mesa's
// llvmpipe, softpipe or swrast, in any case), whose textures live in the
// process's own memory; false for null.
bool KwGLIsSoftwareRendererName(const char* pszGlRenderer);
BOOL wglShareLists(HGLRC hFirst, HGLRC hSecond);
