#pragma once
// CR2FrameBuffer: the off-screen picture the render thread draws into, in
// place of a pbuffer: a framebuffer object of RGBA8 colour with depth 24
// and stencil 8, multisampled when asked (limited to the driver's
// GL_MAX_SAMPLES). A multisampled buffer is resolved by a blit into a
// single-sample one before its picture is copied into a texture.
//
// Framebuffer objects belong to the context that made them: every call is
// made with that context current.

#include <GL/gl.h>

// The scene buffer's samples for an antiAliasing value (2, 3 give 2; 4; 6;
// 8, 9 give 8; 16; anything else 0), before the driver's limit. Both
// render libraries take their sample counts from this one rule.
int Ren2SamplesForAntiAliasing(int nAntiAliasing);

class CR2FrameBuffer {
public:
    CR2FrameBuffer() = default;
    ~CR2FrameBuffer();
    CR2FrameBuffer(const CR2FrameBuffer&) = delete;
    CR2FrameBuffer& operator=(const CR2FrameBuffer&) = delete;

    // False when the driver lacks framebuffer objects or the buffer is
    // incomplete; the buffer then stays unmade and Bind does nothing.
    bool Create(int nWidth, int nHeight, int nSamples);
    void Destroy();
    // Draw and read into the buffer.
    void Bind();
    // Makes the picture drawn so far the read source (resolving samples);
    // Bind afterwards draws into the buffer again.
    void BindPictureForRead();
    // Draws into and reads from the single-sample picture a read of a
    // multisampled buffer resolves into (the buffer itself when it has no
    // samples), without the buffer's depth and stencil: a pass laying one
    // colour on each pixel gives there the pixels it gives drawn into the
    // buffer and resolved. Bind draws into the buffer again.
    void BindSingleSample();
    // A multisampled picture resolved by one blit straight into level 0
    // of the texture (its lower-left part of the buffer's size), the same
    // pixels as a resolve and a copy; the buffer is bound again after it.
    // False, with nothing done, for a single-sample buffer or a texture
    // that cannot be drawn into.
    bool ResolveInto(GLuint nTexture);
    // Draws into level 0 of the texture in place of the buffer's colour,
    // with the buffer's own depth and stencil: the pixels a draw into the
    // buffer and a copy of the whole picture into the texture would give.
    // False, with nothing done, for a multisampled buffer or a texture not
    // of the buffer's size or not drawable into. DetachColorTexture takes
    // the texture out again and binds the buffer.
    bool BindColorTexture(GLuint nTexture);
    void DetachColorTexture();
    bool IsMade() const { return m_nFramebuffer != 0; }
    // The samples the driver gave (0 single-sample).
    int GetSamples() const { return m_nSamples; }

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nSamples = 0;
    GLuint m_nFramebuffer = 0;
    GLuint m_nColor = 0;
    GLuint m_nDepthStencil = 0;
    GLuint m_nResolveFramebuffer = 0;
    GLuint m_nResolveColor = 0;
    GLuint m_nTextureFramebuffer = 0;  // made at the first ResolveInto
    GLuint m_nColorTextureFramebuffer = 0;  // made at the first BindColorTexture
};
