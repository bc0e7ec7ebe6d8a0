#pragma once
// The rendering controller's off-screen pixel buffer. Off screen on Mesa
// there is no window-system pbuffer to bind as a texture, so a P-buffer is
// a context of its own, current without a surface, drawing into a
// framebuffer object of its size:
// - bit 31 of the mode: the colour is a texture of the process share
//   group, so any of our contexts can bind the picture;
// - bits 31..30 equal to 01: the colour and depth are multisampled
//   renderbuffers, resolved into a plain one before the picture is read;
// - bit 5: depth 24 with stencil 8, else depth 24 alone;
// - bit 1 (double buffering) changes nothing: nothing is ever shown.

#include <GL/gl.h>

#include <cstdint>

#include "platform/gl/KwPlatformGL.h"

constexpr int32_t QGL_PBUFFER_TEXTURE = static_cast<int32_t>(0x80000000u);
constexpr int32_t QGL_PBUFFER_MULTISAMPLE = 0x40000000;
constexpr int32_t QGL_PBUFFER_DOUBLE = 0x2;
constexpr int32_t QGL_PBUFFER_STENCIL = 0x20;

class CqglPBuffer {
public:
    CqglPBuffer(int32_t nWidth, int32_t nHeight, int32_t nMode, int32_t nSamples = 0);
    ~CqglPBuffer();
    CqglPBuffer(const CqglPBuffer&) = delete;
    CqglPBuffer& operator=(const CqglPBuffer&) = delete;

    // Makes the buffer and its context (in the share group of the context
    // current on this thread), reads its real size back, and leaves the
    // calling thread's context current as it was. Each failing step is
    // reported to the debugger output and leaves its handle null; 1 when
    // the buffer was made.
    int Create(int bShare);
    // Its context current on this thread, drawing into the buffer.
    int MakeCurrent();
    void Destroy();

    bool IsMultisampled() const { return (static_cast<uint32_t>(m_nMode) >> 30) == 1u; }
    // The picture's texture (bit 31), 0 otherwise.
    GLuint GetTexture() const { return m_nColourTexture; }
    // With the buffer's context current: binds the picture for reading,
    // resolving a multisampled buffer first.
    void BindForRead();

    KwGLSurface* m_hDC = nullptr;       // always null: current without a surface
    HGLRC m_hRC = nullptr;
    GLuint m_hPBuffer = 0;              // the framebuffer object; 0 until created
    int32_t m_nMode;
    int32_t m_nWidth;
    int32_t m_nHeight;
    int32_t m_nSamples;

private:
    void Release();

    GLuint m_nColourTexture = 0;
    GLuint m_nColourRenderbuffer = 0;
    GLuint m_nDepthRenderbuffer = 0;
    GLuint m_nResolveFramebuffer = 0;
    GLuint m_nResolveRenderbuffer = 0;
};

// Tests: every creation fails at the buffer step, as a driver out of
// resources fails it.
void QglFailPbufferCreationForTest(int bFail);
