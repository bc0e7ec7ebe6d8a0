/*
 * Builds a drawing target from OpenGL framebuffer objects and moves its finished colour picture to
 * where it can be read or used as a texture. Create makes the main framebuffer and, when the
 * driver gave it samples, a second single-sample one that the blits resolve into. The other
 * binding methods rely on the names Create stored: a zero name means not made, and they then
 * return without touching GL. Two further framebuffers are made on demand to wrap a caller's
 * texture, which is attached just for the time of a resolve or of a direct draw. Destroy deletes
 * all of them and zeroes the names, so it can be repeated and Create can start from it.
 */
#include "scene3d/Lumora3DRender2/kit/R2FrameBuffer.h"

#include <GL/glext.h>

#include <algorithm>

#include "platform/gl/KwPlatformGL.h"

// Values outside the listed cases, such as 5 or 12, fall to 0 and not to the nearest lower count,
// so 5 gives a single-sample buffer.
int Ren2SamplesForAntiAliasing(int nAntiAliasing)
{
    switch (nAntiAliasing) {
    case 2:
    case 3: return 2;
    case 4: return 4;
    case 6: return 6;
    case 8:
    case 9: return 8;
    case 16: return 16;
    default: return 0;
    }
}

namespace {

// Core entry points of GL 3.0, loaded per call site's context by name;
// Mesa answers the same addresses for every context.
struct FBO_ENTRY_POINTS {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC renderbufferStorageMultisample;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer;
    PFNGLGETRENDERBUFFERPARAMETERIVPROC getRenderbufferParameteriv;
    // The one entry that may be null in a usable table; whoever attaches a texture tests it first.
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D;
};

// Gives the table, or null when a required entry is missing. The lookup runs once, at the first
// call, and its result is kept for the life of the process, so a table that was once found stays
// found and methods holding a made framebuffer can dereference the answer unchecked.
const FBO_ENTRY_POINTS* Fbo()
{
    static const FBO_ENTRY_POINTS s_fbo = [] {
        FBO_ENTRY_POINTS f;
        f.genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(KwGLGetProcAddress("glGenFramebuffers"));
        f.deleteFramebuffers =
            reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(KwGLGetProcAddress("glDeleteFramebuffers"));
        f.bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(KwGLGetProcAddress("glBindFramebuffer"));
        f.genRenderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(KwGLGetProcAddress("glGenRenderbuffers"));
        f.deleteRenderbuffers =
            reinterpret_cast<PFNGLDELETERENDERBUFFERSPROC>(KwGLGetProcAddress("glDeleteRenderbuffers"));
        f.bindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(KwGLGetProcAddress("glBindRenderbuffer"));
        f.renderbufferStorageMultisample = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC>(
            KwGLGetProcAddress("glRenderbufferStorageMultisample"));
        f.framebufferRenderbuffer =
            reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(KwGLGetProcAddress("glFramebufferRenderbuffer"));
        f.checkFramebufferStatus =
            reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(KwGLGetProcAddress("glCheckFramebufferStatus"));
        f.blitFramebuffer = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(KwGLGetProcAddress("glBlitFramebuffer"));
        f.getRenderbufferParameteriv = reinterpret_cast<PFNGLGETRENDERBUFFERPARAMETERIVPROC>(
            KwGLGetProcAddress("glGetRenderbufferParameteriv"));
        f.framebufferTexture2D =
            reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(KwGLGetProcAddress("glFramebufferTexture2D"));
        return f;
    }();
    const FBO_ENTRY_POINTS& f = s_fbo;
    // The texture attachment entry is left out of this test: without it the buffer still works,
    // and just ResolveInto and BindColorTexture answer false.
    const bool bAll = f.genFramebuffers && f.deleteFramebuffers && f.bindFramebuffer && f.genRenderbuffers
                      && f.deleteRenderbuffers && f.bindRenderbuffer && f.renderbufferStorageMultisample
                      && f.framebufferRenderbuffer && f.checkFramebufferStatus && f.blitFramebuffer
                      && f.getRenderbufferParameteriv;
    return bAll ? &s_fbo : nullptr;
}

// A framebuffer with a colour and (when nDepthStencil is given) a depth
// and stencil renderbuffer of nSamples; false when incomplete.
bool MakeTarget(const FBO_ENTRY_POINTS& f, int nWidth, int nHeight, int nSamples, GLuint* pFramebuffer,
                GLuint* pColor, GLuint* pDepthStencil)
{
    // The names go straight to the caller's variables, so after a failure the caller can still
    // delete whatever was made. The new framebuffer stays bound on return.
    f.genFramebuffers(1, pFramebuffer);
    f.bindFramebuffer(GL_FRAMEBUFFER, *pFramebuffer);
    f.genRenderbuffers(1, pColor);
    f.bindRenderbuffer(GL_RENDERBUFFER, *pColor);
    // A sample count of 0 makes this plain single-sample storage, so one call serves both the main
    // and the resolve target.
    f.renderbufferStorageMultisample(GL_RENDERBUFFER, nSamples, GL_RGBA8, nWidth, nHeight);
    f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, *pColor);
    if (pDepthStencil) {
        f.genRenderbuffers(1, pDepthStencil);
        f.bindRenderbuffer(GL_RENDERBUFFER, *pDepthStencil);
        // Colour and depth are requested with the same count, since a framebuffer whose
        // attachments differ in samples is incomplete.
        f.renderbufferStorageMultisample(GL_RENDERBUFFER, nSamples, GL_DEPTH24_STENCIL8, nWidth, nHeight);
        f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, *pDepthStencil);
    }
    f.bindRenderbuffer(GL_RENDERBUFFER, 0);
    return f.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

} // namespace

CR2FrameBuffer::~CR2FrameBuffer() { Destroy(); }

bool CR2FrameBuffer::Create(int nWidth, int nHeight, int nSamples)
{
    // The former picture goes first, even when the new size is then refused; otherwise the old
    // names would be overwritten and their objects leaked.
    Destroy();
    const FBO_ENTRY_POINTS* f = Fbo();
    if (!f || nWidth < 1 || nHeight < 1) return false;
    GLint nMaxSize = 0, nMaxSamples = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &nMaxSize);
    if (nWidth > nMaxSize || nHeight > nMaxSize) return false;
    glGetIntegerv(GL_MAX_SAMPLES, &nMaxSamples);
    // Limits the request to what the driver allows: 16 with a limit of 8 becomes 8, and a negative
    // count becomes 0.
    nSamples = std::clamp(nSamples, 0, std::max(nMaxSamples, 0));
    // One sample brings no smoothing but would still count as a multisampled request and cost a
    // resolve, so it is treated as none.
    if (nSamples == 1) nSamples = 0;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    bool bMade = MakeTarget(*f, nWidth, nHeight, nSamples, &m_nFramebuffer, &m_nColor, &m_nDepthStencil);
    // The driver may allocate more samples than were asked for, so the count is read back from the
    // storage. It decides whether a resolve target is needed and what GetSamples answers.
    if (bMade) {
        GLint nGot = 0;
        f->bindRenderbuffer(GL_RENDERBUFFER, m_nColor);
        f->getRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &nGot);
        f->bindRenderbuffer(GL_RENDERBUFFER, 0);
        m_nSamples = nGot > 1 ? nGot : 0;
    }
    // The resolve target gets no depth or stencil, because the resolving blits copy colour alone.
    if (bMade && m_nSamples > 0)
        bMade = MakeTarget(*f, nWidth, nHeight, 0, &m_nResolveFramebuffer, &m_nResolveColor, nullptr);
    // Either target may have failed halfway; Destroy removes the parts already made and leaves the
    // object unmade.
    if (!bMade) {
        Destroy();
        return false;
    }
    // Making the resolve target left that one bound, so the main one is bound again for drawing.
    f->bindFramebuffer(GL_FRAMEBUFFER, m_nFramebuffer);
    return true;
}

void CR2FrameBuffer::Destroy()
{
    const FBO_ENTRY_POINTS* f = Fbo();
    if (f) {
        // Returns drawing to the context's default framebuffer before the bound one disappears. An
        // object that was never made leaves the current binding alone.
        if (m_nFramebuffer || m_nResolveFramebuffer) f->bindFramebuffer(GL_FRAMEBUFFER, 0);
        const GLuint framebuffers[] = {m_nFramebuffer, m_nResolveFramebuffer, m_nTextureFramebuffer,
                                       m_nColorTextureFramebuffer};
        const GLuint renderbuffers[] = {m_nColor, m_nDepthStencil, m_nResolveColor};
        // Framebuffers are deleted before the renderbuffers attached to them, so no surviving
        // framebuffer still refers to deleted storage. The depth and stencil buffer can be
        // attached to two of them, the main one and the colour-texture one.
        for (GLuint n : framebuffers)
            if (n) f->deleteFramebuffers(1, &n);
        for (GLuint n : renderbuffers)
            if (n) f->deleteRenderbuffers(1, &n);
    }
    m_nFramebuffer = m_nColor = m_nDepthStencil = m_nResolveFramebuffer = m_nResolveColor = 0;
    m_nTextureFramebuffer = m_nColorTextureFramebuffer = 0;
    m_nSamples = 0;
}

void CR2FrameBuffer::Bind()
{
    if (m_nFramebuffer) Fbo()->bindFramebuffer(GL_FRAMEBUFFER, m_nFramebuffer);
}

void CR2FrameBuffer::BindPictureForRead()
{
    if (!m_nFramebuffer) return;
    const FBO_ENTRY_POINTS& f = *Fbo();
    // Without samples the main framebuffer is readable as it is. Just the read binding changes
    // here, and the draw binding stays as the caller left it.
    if (!m_nResolveFramebuffer) {
        f.bindFramebuffer(GL_READ_FRAMEBUFFER, m_nFramebuffer);
        return;
    }
    // The blit obeys the scissor test; the whole picture is resolved.
    const GLboolean bScissor = glIsEnabled(GL_SCISSOR_TEST);
    if (bScissor) glDisable(GL_SCISSOR_TEST);
    f.bindFramebuffer(GL_READ_FRAMEBUFFER, m_nFramebuffer);
    f.bindFramebuffer(GL_DRAW_FRAMEBUFFER, m_nResolveFramebuffer);
    // Source and destination rectangles are equal because a blit from a multisampled framebuffer
    // may not scale.
    f.blitFramebuffer(0, 0, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Reads now come from the resolved picture while draws go to the multisampled one again. What
    // is drawn from here on is missing from the read picture until the next call.
    f.bindFramebuffer(GL_READ_FRAMEBUFFER, m_nResolveFramebuffer);
    f.bindFramebuffer(GL_DRAW_FRAMEBUFFER, m_nFramebuffer);
    if (bScissor) glEnable(GL_SCISSOR_TEST);
}

void CR2FrameBuffer::BindSingleSample()
{
    if (!m_nFramebuffer) return;
    // Binds without resolving, so the resolve target holds whatever was last blitted or drawn
    // there.
    Fbo()->bindFramebuffer(GL_FRAMEBUFFER, m_nResolveFramebuffer ? m_nResolveFramebuffer : m_nFramebuffer);
}

bool CR2FrameBuffer::ResolveInto(GLuint nTexture)
{
    if (!m_nResolveFramebuffer || !nTexture) return false;
    const FBO_ENTRY_POINTS& f = *Fbo();
    if (!f.framebufferTexture2D) return false;
    // Made once and reused for later textures; each call attaches its own texture and takes it out
    // again.
    if (!m_nTextureFramebuffer) f.genFramebuffers(1, &m_nTextureFramebuffer);
    f.bindFramebuffer(GL_DRAW_FRAMEBUFFER, m_nTextureFramebuffer);
    // Attaching to the draw target leaves the read binding free for the multisampled source.
    f.framebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, nTexture, 0);
    const bool bComplete = f.checkFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (bComplete) {
        const GLboolean bScissor = glIsEnabled(GL_SCISSOR_TEST);
        if (bScissor) glDisable(GL_SCISSOR_TEST);
        f.bindFramebuffer(GL_READ_FRAMEBUFFER, m_nFramebuffer);
        f.blitFramebuffer(0, 0, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (bScissor) glEnable(GL_SCISSOR_TEST);
    }
    // Not left attached: the texture is freed from another context, which
    // cannot take it out of this one's framebuffer.
    f.framebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    // Binds both read and draw to the main framebuffer, after success and failure alike.
    f.bindFramebuffer(GL_FRAMEBUFFER, m_nFramebuffer);
    return bComplete;
}

bool CR2FrameBuffer::BindColorTexture(GLuint nTexture)
{
    // A multisampled buffer is refused because its depth and stencil could not be combined with a
    // single-sample texture.
    if (!m_nFramebuffer || m_nSamples > 0 || !nTexture) return false;
    const FBO_ENTRY_POINTS& f = *Fbo();
    if (!f.framebufferTexture2D) return false;
    // A texture fitted to another size would show the picture stretched
    // where the copy filled only its lower-left part.
    GLint nWidth = 0, nHeight = 0, nBound = 0;
    // The texture has to be bound for its size to be queried; the caller's binding on the active
    // unit is kept and put back.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &nWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &nHeight);
    glBindTexture(GL_TEXTURE_2D, GLuint(nBound));
    // Both sides must match exactly. For a 1920 x 1080 buffer, a texture fitted to 1024 x 1024 is
    // refused, and the framebuffer binding has not been changed yet.
    if (nWidth != m_nWidth || nHeight != m_nHeight) return false;
    if (!m_nColorTextureFramebuffer) f.genFramebuffers(1, &m_nColorTextureFramebuffer);
    f.bindFramebuffer(GL_FRAMEBUFFER, m_nColorTextureFramebuffer);
    f.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, nTexture, 0);
    // Attached at each call, since the main buffer's depth and stencil are shared and tests
    // continue with the values already drawn there.
    f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_nDepthStencil);
    if (f.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    // The texture was attached before the check, so a failure has to undo that and return to the
    // main framebuffer.
    DetachColorTexture();
    return false;
}

void CR2FrameBuffer::DetachColorTexture()
{
    if (!m_nColorTextureFramebuffer) return;
    const FBO_ENTRY_POINTS& f = *Fbo();
    // Not left attached: the texture is freed from another context, which
    // cannot take it out of this one's framebuffer.
    f.bindFramebuffer(GL_FRAMEBUFFER, m_nColorTextureFramebuffer);
    f.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    f.bindFramebuffer(GL_FRAMEBUFFER, m_nFramebuffer);
}
