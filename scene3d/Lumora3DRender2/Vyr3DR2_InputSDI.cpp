#include "scene3d/Lumora3DRender2/Vyr3DR2_InputSDI.h"

#include <GL/glext.h>

#include <cstring>
#include <vector>

#include "platform/DebugOutput.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender2/kit/RenderGL.h"

namespace {

const char kVertex[] = R"(#version 120
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
)";

// Row parity is that of the upload texture's rows, the frame's own rows.
const char kFragment[] = R"(#version 120
uniform sampler2D texture0;
uniform float height = 0.0;
uniform int oddnumber = 0;
uniform int interlace = 0;
uniform int enable_alpha = 0;
void main()
{
    vec4 col;
    if (interlace != 0) {
        vec4 c0 = gl_TexCoord[0];
        vec4 c1 = c0;
        if (oddnumber == 0) c1.y += 1.0 / height;
        else c1.y -= 1.0 / height;
        int row = int(c0.y * height);
        if (row - (row / 2) * 2 == oddnumber) col = texture2DProj(texture0, c0);
        else col = texture2DProj(texture0, c1);
    } else {
        col = texture2DProj(texture0, gl_TexCoord[0]);
    }
    if (enable_alpha == 0) col.a = 1.0;
    gl_FragColor = col;
}
)";

bool CompileStage(GLuint nProgram, GLenum nKind, const char* pszSource, const char16_t* pszLine)
{
    const auto& gl = Lm3dGl();
    const GLuint nShader = gl.glCreateShader(nKind);
    gl.glShaderSource(nShader, 1, &pszSource, nullptr);
    gl.glCompileShader(nShader);
    GLint bCompiled = 0, nLogLength = 0;
    gl.glGetShaderiv(nShader, GL_COMPILE_STATUS, &bCompiled);
    OutputDebugStringW(pszLine);
    gl.glGetShaderiv(nShader, GL_INFO_LOG_LENGTH, &nLogLength);
    if (nLogLength > 1 && gl.glGetShaderInfoLog) {
        std::vector<char> log(static_cast<size_t>(nLogLength) + 1, 0);
        gl.glGetShaderInfoLog(nShader, nLogLength, nullptr, log.data());
        if (log[0]) OutputDebugStringA(log.data());
    }
    gl.glAttachShader(nProgram, nShader);
    gl.glDeleteShader(nShader);
    return bCompiled != 0;
}

// 0 when a stage does not compile or the program does not link.
GLuint BuildInputProgram()
{
    const auto& gl = Lm3dGl();
    if (!gl.glCreateProgram || !gl.glCreateShader || !gl.glShaderSource || !gl.glCompileShader ||
        !gl.glGetShaderiv || !gl.glAttachShader || !gl.glDeleteShader || !gl.glLinkProgram || !gl.glGetProgramiv ||
        !gl.glUseProgram || !gl.glGetUniformLocation || !gl.glUniform1i || !gl.glUniform1f || !gl.glDeleteProgram)
        return 0;
    const GLuint nProgram = gl.glCreateProgram();
    const bool bFragment = CompileStage(nProgram, GL_FRAGMENT_SHADER, kFragment,
                                        u"\nCInputSDI::Create_InterlaceGLSLフラグメントシェーダーコンパイル\n");
    const bool bVertex =
        CompileStage(nProgram, GL_VERTEX_SHADER, kVertex, u"CInputSDI::Create_InterlaceGLSLバーテックスシェーダーコンパイル\n");
    GLint bLinked = 0;
    if (bFragment && bVertex) {
        gl.glLinkProgram(nProgram);
        gl.glGetProgramiv(nProgram, GL_LINK_STATUS, &bLinked);
    }
    // A program that is not kept is deleted, or each failed build would
    // leave one behind.
    if (!bLinked) {
        gl.glDeleteProgram(nProgram);
        return 0;
    }
    gl.glUseProgram(nProgram);
    gl.glUniform1i(gl.glGetUniformLocation(nProgram, "texture0"), 0);
    gl.glUseProgram(0);
    return nProgram;
}

GLuint MakeTexture(int nWidth, int nHeight, const uint8_t* pZeros)
{
    GLuint n = 0;
    glGenTextures(1, &n);
    glBindTexture(GL_TEXTURE_2D, n);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // The field of the last line reads one line beyond the picture: the
    // clamp makes it repeat the last line.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, nWidth, nHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, pZeros);
    return n;
}

// The framebuffer object drawing into the texture with the depth buffer.
GLuint MakeFramebuffer(GLuint nTexture, GLuint nDepth)
{
    const auto& gl = Lm3dGl();
    GLuint n = 0;
    gl.glGenFramebuffersEXT(1, &n);
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, n);
    gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, nTexture, 0);
    gl.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, nDepth);
    return n;
}


bool HasBufferEntries()
{
    const auto& gl = Lm3dGl();
    return gl.glGenBuffersARB && gl.glBindBufferARB && gl.glBufferDataARB && gl.glMapBufferARB &&
           gl.glUnmapBufferARB && gl.glDeleteBuffersARB;
}

} // namespace

const char* Ren2InputSdiFragmentSource() { return kFragment; }

CInputSDI::~CInputSDI() = default;

void CInputSDI::Create(int nWidth, int nHeight)
{
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    const size_t cb = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * 4;
    {
        std::vector<uint8_t> zeros(cb, 0);
        m_nUploadTexture = MakeTexture(nWidth, nHeight, zeros.data());
        m_nOutputTexture = MakeTexture(nWidth, nHeight, zeros.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    const auto& gl = Lm3dGl();
    if (HasBufferEntries()) {
        gl.glGenBuffersARB(1, &m_nUploadBuffer);
        gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, m_nUploadBuffer);
        gl.glBufferDataARB(GL_PIXEL_UNPACK_BUFFER_ARB, static_cast<GLsizeiptrARB>(cb), nullptr, GL_STREAM_DRAW_ARB);
        gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, 0);
    }
    if (Lm3dHasFramebuffers()) {
        gl.glGenRenderbuffersEXT(1, &m_nDepthBuffer);
        gl.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, m_nDepthBuffer);
        gl.glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, nWidth, nHeight);
        gl.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
        // Cleared here through a framebuffer object of this context, which
        // the drawing context cannot use: it goes again at once.
        GLint nPrevious = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &nPrevious);
        GLuint nClear = MakeFramebuffer(m_nOutputTexture, m_nDepthBuffer);
        glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPopAttrib();
        gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(nPrevious));
        gl.glDeleteFramebuffersEXT(1, &nClear);
    }
    m_nProgram = BuildInputProgram();
    m_nDrawCounter = 0;
}

void CInputSDI::ReleaseGL()
{
    const auto& gl = Lm3dGl();
    if (m_nUploadTexture) glDeleteTextures(1, &m_nUploadTexture);
    if (m_nOutputTexture) glDeleteTextures(1, &m_nOutputTexture);
    m_nUploadTexture = m_nOutputTexture = 0;
    if (m_nUploadBuffer) {
        gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, 0);
        gl.glDeleteBuffersARB(1, &m_nUploadBuffer);
        m_nUploadBuffer = 0;
    }
    if (m_nFramebuffer) {
        // Another context's object would be a different one here.
        if (m_hFramebufferContext == KwGLGetCurrentContext()) {
            GLint nBound = 0;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &nBound);
            if (static_cast<GLuint>(nBound) == m_nFramebuffer) {
                gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, 0, 0);
                gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
            }
            gl.glDeleteFramebuffersEXT(1, &m_nFramebuffer);
        }
        m_nFramebuffer = 0;
        m_hFramebufferContext = nullptr;
    }
    if (m_nDepthBuffer) {
        gl.glDeleteRenderbuffersEXT(1, &m_nDepthBuffer);
        m_nDepthBuffer = 0;
    }
    if (m_nProgram) {
        gl.glDeleteProgram(m_nProgram);
        m_nProgram = 0;
    }
}

bool CInputSDI::BindFramebuffer()
{
    if (!Lm3dHasFramebuffers() || !m_nOutputTexture) return false;
    const auto& gl = Lm3dGl();
    const HGLRC hContext = KwGLGetCurrentContext();
    if (!m_nFramebuffer || m_hFramebufferContext != hContext) {
        m_nFramebuffer = MakeFramebuffer(m_nOutputTexture, m_nDepthBuffer);
        m_hFramebufferContext = hContext;
        return true;
    }
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_nFramebuffer);
    return true;
}

void CInputSDI::DrawInput(int bAlpha, int nMode, int bBottomUp)
{
    if (!m_nUploadBuffer || !m_bEnabled) return;
    const auto& gl = Lm3dGl();
    // The output's own framebuffer is bound again afterwards: the render
    // loop draws the output next without binding it.
    GLint nPrevious = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &nPrevious);
    if (!BindFramebuffer()) return;
    glPushAttrib(GL_VIEWPORT_BIT);
    glViewport(0, 0, m_nWidth, m_nHeight);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (m_nProgram) {
        gl.glUseProgram(m_nProgram);
        gl.glUniform1i(gl.glGetUniformLocation(m_nProgram, "interlace"), nMode);
        gl.glUniform1i(gl.glGetUniformLocation(m_nProgram, "oddnumber"), ((nMode == 2 ? 1 : 0) + m_nDrawCounter) % 2);
        gl.glUniform1f(gl.glGetUniformLocation(m_nProgram, "height"), static_cast<float>(m_nHeight));
        gl.glUniform1i(gl.glGetUniformLocation(m_nProgram, "enable_alpha"), bAlpha);
    }
    // Orientation 1 puts the frame's first row into row 0 of the output
    // texture: the top line, unless the board delivers bottom line first.
    DrawPictureQuad(m_nUploadTexture, false, bBottomUp == 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (m_nProgram) gl.glUseProgram(0);
    glPopAttrib();
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(nPrevious));
    ++m_nDrawCounter;
}

void CInputSDI::Upload(const uint8_t* pFrame)
{
    if (!pFrame || !m_bEnabled || !m_nUploadBuffer) return;
    const auto& gl = Lm3dGl();
    const size_t cb = static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight) * 4;
    gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, m_nUploadBuffer);
    // New storage each frame: the driver need not wait for the upload of
    // the frame before.
    gl.glBufferDataARB(GL_PIXEL_UNPACK_BUFFER_ARB, static_cast<GLsizeiptrARB>(cb), nullptr, GL_STREAM_DRAW_ARB);
    if (void* p = gl.glMapBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, GL_WRITE_ONLY_ARB)) {
        std::memcpy(p, pFrame, cb);
        gl.glUnmapBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB);
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_nUploadTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    TexSubImage2DFitOrigin(m_nWidth, m_nHeight, GL_BGRA, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Later uploads of this thread read client memory again.
    gl.glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, 0);
    m_nDrawCounter = 1;
}

GLuint CInputSDI::GetTexture() { return m_nOutputTexture; }
