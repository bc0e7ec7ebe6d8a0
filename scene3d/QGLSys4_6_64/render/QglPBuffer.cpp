/*
 * Gives a picture buffer its own GL context and a framebuffer object inside it. Create remembers
 * the calling thread's surface and context, builds everything with the new context current, and
 * switches back on success and failure alike. Release is the one teardown of a framebuffer, used
 * by a failed Create and by Destroy. To read the picture, MakeCurrent comes first and BindForRead
 * second, as the latter works on whatever context is current. The GL entry points come from one
 * table, fetched on first use and shared by all buffers.
 */
#include "scene3d/QGLSys4_6_64/render/QglPBuffer.h"

#include <GL/glext.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/DebugOutput.h"

namespace {

std::atomic<int> s_bFailForTest {0};

// The framebuffer-object calls, core since 3.0 and fetched by name (the
// GL headers declare them only for loaders).
struct CFbo {
    PFNGLGENFRAMEBUFFERSPROC Gen;
    PFNGLDELETEFRAMEBUFFERSPROC Delete;
    PFNGLBINDFRAMEBUFFERPROC Bind;
    PFNGLFRAMEBUFFERTEXTURE2DPROC Texture2D;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC Renderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC Status;
    PFNGLGENRENDERBUFFERSPROC GenRb;
    PFNGLDELETERENDERBUFFERSPROC DeleteRb;
    PFNGLBINDRENDERBUFFERPROC BindRb;
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC StorageMs;
    PFNGLGETRENDERBUFFERPARAMETERIVPROC RbParam;
    PFNGLBLITFRAMEBUFFERPROC Blit;
    // One missing entry point refuses the whole feature in Create, because the calls after that
    // are made without looking at the pointers.
    bool Complete() const
    {
        return Gen && Delete && Bind && Texture2D && Renderbuffer && Status && GenRb && DeleteRb && BindRb &&
               StorageMs && RbParam && Blit;
    }
};

const CFbo& Fbo()
{
    static const CFbo s_fbo = [] {
        auto p = [](const char* n) { return KwGLGetProcAddress(n); };
        // The order must match the members of CFbo. Several share a signature, such as Bind and
        // BindRb or Gen and GenRb, so a swapped pair would compile and call the wrong function.
        return CFbo {
            reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(p("glGenFramebuffers")),
            reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(p("glDeleteFramebuffers")),
            reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(p("glBindFramebuffer")),
            reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(p("glFramebufferTexture2D")),
            reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(p("glFramebufferRenderbuffer")),
            reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(p("glCheckFramebufferStatus")),
            reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(p("glGenRenderbuffers")),
            reinterpret_cast<PFNGLDELETERENDERBUFFERSPROC>(p("glDeleteRenderbuffers")),
            reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(p("glBindRenderbuffer")),
            reinterpret_cast<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC>(p("glRenderbufferStorageMultisample")),
            reinterpret_cast<PFNGLGETRENDERBUFFERPARAMETERIVPROC>(p("glGetRenderbufferParameteriv")),
            reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(p("glBlitFramebuffer")),
        };
    }();
    return s_fbo;
}

// What the failure of the buffer step would have left in GetLastError.
const char16_t* LastErrorLine(GLenum nGlError, GLenum nStatus)
{
    // A GL error outranks the framebuffer status: out of memory is reported as such even when the
    // framebuffer is incomplete as well.
    if (nGlError == GL_OUT_OF_MEMORY) return u"error:  ERROR_NO_SYSTEM_RESOURCES\n";
    if (nGlError == GL_INVALID_VALUE) return u"error:  ERROR_INVALID_DATA\n";
    if (nStatus != GL_FRAMEBUFFER_COMPLETE) return u"error:  ERROR_INVALID_PIXEL_FORMAT\n";
    // Reached with a complete framebuffer, by some other GL error or by a failure forced for a
    // test.
    return u"error:  ERROR_NO_SYSTEM_RESOURCES\n";
}

// Zero samples gives plain storage. The new renderbuffer stays bound, and storage errors are left
// in the GL error flag for the caller to collect.
GLuint Renderbuffer(const CFbo& f, int nSamples, GLenum nFormat, int w, int h)
{
    GLuint rb = 0;
    f.GenRb(1, &rb);
    f.BindRb(GL_RENDERBUFFER, rb);
    f.StorageMs(GL_RENDERBUFFER, nSamples, nFormat, w, h);
    return rb;
}

} // namespace

CqglPBuffer::CqglPBuffer(int32_t nWidth, int32_t nHeight, int32_t nMode, int32_t nSamples)
    : m_nMode(nMode), m_nWidth(nWidth), m_nHeight(nHeight), m_nSamples(nSamples)
{
}

CqglPBuffer::~CqglPBuffer() { Destroy(); }

// Call it on an object that holds no buffer, since the handles are overwritten. The sizes, and for
// a multisampled buffer the sample count, may differ afterwards from those given to the
// constructor.
int CqglPBuffer::Create(int bShare)
{
    KwGLSurface* pOldSurface = KwGLGetCurrentSurface();
    HGLRC hOld = KwGLGetCurrentContext();
    const CFbo& f = Fbo();
    if (!KwGLIsAvailable() || !f.Complete()) {
        OutputDebugStringA("CqglPBuffer creation error:  Couldn't find a suitable pixel format.\n");
        return 0;
    }
    // Every context of ours is in one share group, so sharing lists asks
    // for nothing more.
    (void)bShare;
    m_hRC = KwGLCreateContext(nullptr, hOld);
    if (!m_hRC || !KwGLMakeCurrent(nullptr, m_hRC)) {
        OutputDebugStringA("CqglPBuffer creation error:  wglCreateContext() failed\n");
        if (m_hRC) KwGLDeleteContext(m_hRC);
        m_hRC = nullptr;
        KwGLMakeCurrent(pOldSurface, hOld);
        return 0;
    }
    // Old errors are drained so that the glGetError after the attachments speaks for this creation
    // alone.
    while (glGetError() != GL_NO_ERROR) {}
    GLint nMax = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &nMax);
    // With a limit of 4096, a width of 5000 becomes 4096 and a width of 0 becomes 1. The inner max
    // keeps the upper bound from falling below the lower one, which std::clamp does not allow.
    const int w = std::clamp<int>(m_nWidth, 1, std::max(nMax, 1));
    const int h = std::clamp<int>(m_nHeight, 1, std::max(nMax, 1));
    const bool bMultisample = IsMultisampled();
    // The texture bit rules multisampling out: with bits 31 and 30 both set the top two bits read
    // 3, not 1. The depth buffer of a texture therefore gets 0 samples, as the texture has.
    const int nSamples = bMultisample ? std::max(m_nSamples, 0) : 0;
    GLuint fbo = 0;
    f.Gen(1, &fbo);
    f.Bind(GL_FRAMEBUFFER, fbo);
    if (m_nMode & QGL_PBUFFER_TEXTURE) {
        glGenTextures(1, &m_nColourTexture);
        glBindTexture(GL_TEXTURE_2D, m_nColourTexture);
        // The default minifying filter expects mipmaps; with level 0 alone the texture would be
        // incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        f.Texture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_nColourTexture, 0);
    } else {
        m_nColourRenderbuffer = Renderbuffer(f, nSamples, GL_RGBA8, w, h);
        f.Renderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_nColourRenderbuffer);
    }
    const bool bStencil = (m_nMode & QGL_PBUFFER_STENCIL) != 0;
    // Depth takes the same sample count and size as the colour; attachments with differing sample
    // counts make the framebuffer incomplete.
    m_nDepthRenderbuffer = Renderbuffer(f, nSamples, bStencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24, w, h);
    f.Renderbuffer(GL_FRAMEBUFFER, bStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                   m_nDepthRenderbuffer);
    const GLenum nStatus = f.Status(GL_FRAMEBUFFER);
    const GLenum nError = glGetError();
    if (nStatus != GL_FRAMEBUFFER_COMPLETE || nError != GL_NO_ERROR || s_bFailForTest) {
        std::fputs("CqglPBuffer creation error:  wglCreateCqglPBufferARB() failed\n", stderr);
        OutputDebugStringW(LastErrorLine(nError, nStatus));
        // Stored before Release so that the half-made framebuffer is deleted too. Release leaves
        // no context current here, as the current one is the one it deletes, so the caller's is
        // put back afterwards.
        m_hPBuffer = fbo;
        Release();
        KwGLMakeCurrent(pOldSurface, hOld);
        return 0;
    }
    m_hPBuffer = fbo;
    if (m_nColourRenderbuffer) {
        f.BindRb(GL_RENDERBUFFER, m_nColourRenderbuffer);
        GLint n = 0;
        f.RbParam(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &n);
        m_nWidth = n;
        f.RbParam(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &n);
        m_nHeight = n;
        // The driver may give more samples than asked for, for example 4 for a request of 3, so
        // the real count is kept.
        f.RbParam(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &n);
        if (bMultisample) m_nSamples = n;
    } else {
        glBindTexture(GL_TEXTURE_2D, m_nColourTexture);
        GLint n = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &n);
        m_nWidth = n;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &n);
        m_nHeight = n;
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    if (bMultisample) {
        f.Gen(1, &m_nResolveFramebuffer);
        f.Bind(GL_FRAMEBUFFER, m_nResolveFramebuffer);
        // Made with the size read back above, because resolving needs source and target rectangles
        // of equal size.
        m_nResolveRenderbuffer = Renderbuffer(f, 0, GL_RGBA8, m_nWidth, m_nHeight);
        f.Renderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_nResolveRenderbuffer);
        // The resolve framebuffer was bound to attach its storage; drawing has to go to the
        // multisampled one again.
        f.Bind(GL_FRAMEBUFFER, m_hPBuffer);
    }
    // A context takes its first viewport from its surface, and this one has none, so the size is
    // set here.
    glViewport(0, 0, m_nWidth, m_nHeight);
    OutputDebugStringW(u"Pbufferを作成しました。\n");
    KwGLMakeCurrent(pOldSurface, hOld);
    return 1;
}

int CqglPBuffer::MakeCurrent()
{
    if (!m_hRC || !KwGLMakeCurrent(nullptr, m_hRC)) {
        OutputDebugStringW(u"(CqglPBuffer)カレントコンテキストにできませんでした。\n");
        return 0;
    }
    // Binds for drawing and reading together, which also undoes the separate read binding
    // BindForRead may have left.
    if (m_hPBuffer) Fbo().Bind(GL_FRAMEBUFFER, m_hPBuffer);
    return 1;
}

void CqglPBuffer::BindForRead()
{
    const CFbo& f = Fbo();
    if (!m_hPBuffer) return;
    if (!m_nResolveFramebuffer) {
        f.Bind(GL_READ_FRAMEBUFFER, m_hPBuffer);
        return;
    }
    f.Bind(GL_READ_FRAMEBUFFER, m_hPBuffer);
    f.Bind(GL_DRAW_FRAMEBUFFER, m_nResolveFramebuffer);
    // Copies colour one to one, averaging the samples into the plain renderbuffer.
    f.Blit(0, 0, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Drawing returns to the multisampled buffer while reading stays on the resolved copy. What is
    // drawn from here on shows up in reads after the next call of BindForRead.
    f.Bind(GL_DRAW_FRAMEBUFFER, m_hPBuffer);
    f.Bind(GL_READ_FRAMEBUFFER, m_nResolveFramebuffer);
}

// Without a framebuffer there is at most a context to delete. Both handles end up zero, so a
// second call, such as the destructor's, does nothing.
void CqglPBuffer::Destroy()
{
    if (!m_hPBuffer) {
        if (m_hRC) KwGLDeleteContext(m_hRC);
        m_hRC = nullptr;
        return;
    }
    Release();
    OutputDebugStringW(u"Pbufferを削除しました。\n");
}

void CqglPBuffer::Release()
{
    // Framebuffer objects belong to their context: released with it current.
    KwGLSurface* pOldSurface = KwGLGetCurrentSurface();
    HGLRC hOld = KwGLGetCurrentContext();
    if (m_hRC && KwGLMakeCurrent(nullptr, m_hRC)) {
        const CFbo& f = Fbo();
        f.Bind(GL_FRAMEBUFFER, 0);
        f.Delete(1, &m_hPBuffer);
        if (m_nResolveFramebuffer) f.Delete(1, &m_nResolveFramebuffer);
        // Renderbuffers and the texture are shared objects and can outlive this context in its
        // share group, so they are deleted by name rather than left to the context's end.
        const GLuint rbs[3] = {m_nColourRenderbuffer, m_nDepthRenderbuffer, m_nResolveRenderbuffer};
        for (GLuint rb : rbs)
            if (rb) f.DeleteRb(1, &rb);
        if (m_nColourTexture) glDeleteTextures(1, &m_nColourTexture);
    }
    // The caller's context comes back unless it is the one deleted next; in that case the thread
    // is left with none.
    KwGLMakeCurrent(hOld == m_hRC ? nullptr : pOldSurface, hOld == m_hRC ? nullptr : hOld);
    if (m_hRC) KwGLDeleteContext(m_hRC);
    m_hRC = nullptr;
    // With the handles at zero, GetTexture answers 0, BindForRead returns early and MakeCurrent
    // fails.
    m_hPBuffer = 0;
    m_nColourTexture = m_nColourRenderbuffer = m_nDepthRenderbuffer = 0;
    m_nResolveFramebuffer = m_nResolveRenderbuffer = 0;
}

// Stays in force for later creations until called with 0. Create looks at it after the real work,
// so a forced failure runs the full cleanup.
void QglFailPbufferCreationForTest(int bFail) { s_bFailForTest = bFail; }
