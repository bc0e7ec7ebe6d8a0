#pragma once
// CInputSDI: one video input of a board line as a GL texture the scenes
// can show. The hardware output uploads the board's newest frame of the
// input once per output frame and has the input redraw its texture once
// per renderer frame; an interlaced input is shown one field at a time,
// line-doubled, so a scene shows it at field rate.
//
// Create runs on the make thread, Upload and DrawInput on the render
// thread; the enabled flag is a plain word the caller's thread writes.
//
// Framebuffer objects belong to the context that made them, so the one
// that draws into the output texture is made in the context that draws:
// DrawInput makes it on first use, and ReleaseGL deletes it only when
// that context is current (otherwise it goes with its context).

#include <GL/gl.h>

#include <atomic>
#include <cstdint>

#include "platform/gl/KwPlatformGL.h"

class CInputSDI {
public:
    CInputSDI() = default;
    // Frees only the object: ReleaseGL frees the GL objects first.
    virtual ~CInputSDI();
    CInputSDI(const CInputSDI&) = delete;
    CInputSDI& operator=(const CInputSDI&) = delete;

    // Make context current: the upload and output textures (zero-filled
    // BGRA, nearest, clamped), the upload buffer, the depth buffer and
    // the input program (0 without the shader entry points or when it
    // does not build). Draw counter 0.
    virtual void Create(int nWidth, int nHeight);
    // Deletes every GL object and sets its name to 0.
    virtual void ReleaseGL();
    // Redraws the output texture from the upload texture: mode 0 as it is,
    // 1 or 2 one field line-doubled (which field by the draw counter, so
    // the first draw after an upload shows the odd field with 1 and the
    // even one with 2). Alpha 1 unless bAlpha; bBottomUp: the frames'
    // rows run bottom line first. Nothing while disabled or before Create.
    virtual void DrawInput(int bAlpha, int nMode, int bBottomUp);
    // Width x height BGRA pixels of the board, rows without gaps, into the
    // upload texture; draw counter 1. A null frame or a disabled input
    // leaves the last upload.
    virtual void Upload(const uint8_t* pFrame);
    // The output texture, the one the scenes use.
    virtual GLuint GetTexture();

    std::atomic<int32_t> m_bEnabled {1};
    int32_t m_nDrawCounter = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    GLuint m_nUploadTexture = 0;
    GLuint m_nOutputTexture = 0;
    GLuint m_nUploadBuffer = 0;
    GLuint m_nProgram = 0;
    GLuint m_nDepthBuffer = 0;
    GLuint m_nFramebuffer = 0;
    HGLRC m_hFramebufferContext = nullptr;  // the context m_nFramebuffer belongs to

private:
    // The framebuffer object of the current context, made when needed.
    bool BindFramebuffer();
};

// The input program's fragment stage, for its tests.
const char* Ren2InputSdiFragmentSource();
