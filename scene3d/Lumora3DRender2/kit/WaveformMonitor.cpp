/*
 * Measures the luma or colour distribution of a preview picture on the GPU and shows it in a
 * window. InitMonitor must come first; per frame FeedSource draws the picture into
 * m_nSourceTexture, then DrawMonitor converts that to Y, Cb and Cr codes, counts them and lets
 * ShowWindow put the result over the background. Both frame calls switch to the monitor's context
 * and test the same frame counter. SetBackground and MakeBackground hand a picture from another
 * thread to the drawing thread under m_csBG. ReleaseMonitor frees the GL objects and the context.
 */
#include "scene3d/Lumora3DRender2/kit/WaveformMonitor.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/DebugOutput.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender2/kit/RenderGL.h"

namespace {

constexpr GLbitfield kAllAttribs = 0xFFFFF;
constexpr size_t kSourceBufferSize = 12288;

// Each pixel to its 8-bit codes: green Y8, blue Cb8, red Cr8.
constexpr const char* kYCbCrSource =
    "uniform sampler2D texture0;\n"
    "void main()\n"
    "{\n"
    "    vec4 c = texture2DProj(texture0, gl_TexCoord[0]);\n"
    "    float y = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;\n"
    "    float cb = 0.5389 * (c.b - y);\n"
    "    float cr = 0.6350 * (c.r - y);\n"
    "    float y8 = float(int(219.0 * y + 16.0 + 0.5));\n"
    "    float cb8 = float(int(166.0 * cb + 128.0 + 0.5));\n"
    "    float cr8 = float(int(244.0 * cr + 128.0 - 0.5));\n"
    "    gl_FragColor = vec4(cr8 / 255.0, y8 / 255.0, cb8 / 255.0, 1.0);\n"
    "}\n";

// Output (column x, row yy): how many of column x's samples have Y8 = yy.
constexpr const char* kCountSource =
    "#version %d\n"
    "uniform sampler2D texture0;\n"
    "uniform int org_w;\n"
    "uniform int org_h;\n"
    "void main()\n"
    "{\n"
    "    float s = (floor(gl_FragCoord.x) + 0.5) / float(org_w);\n"
    "    int yy = int(floor(gl_FragCoord.y));\n"
    "    int n = 0;\n"
    "    for (int i = 0; i < org_h; ++i) {\n"
    "        vec4 c = texture2D(texture0, vec2(s, float(i) / float(org_h - 1)));\n"
    "        if (int(c.g * 255.0 + 0.5) == yy) ++n;\n"
    "    }\n"
    "    gl_FragColor = vec4(0.0, float(min(n, 255)) / 255.0, 0.0, 1.0);\n"
    "}\n";

// Turns a count into opacity: the texel holds count / 255 and max_y holds peak / 255, so v becomes
// count / peak. With a peak of 40, a count of 10 and bright at 0.2 the alpha is 0.25 + 0.2 = 0.45.
// A count of zero stays at alpha 0 and lets the background through.
constexpr const char* kDisplaySource =
    "#version %d\n"
    "uniform sampler2D texture0;\n"
    "uniform int org_w;\n"
    "uniform int org_h;\n"
    "uniform float max_y;\n"
    "uniform float bright;\n"
    "void main()\n"
    "{\n"
    "    float v = texture2DProj(texture0, gl_TexCoord[0]).g;\n"
    "    if (v > 0.0) v = v / max_y;\n"
    "    if (v > 0.0) v = v + bright;\n"
    "    gl_FragColor = vec4(1.0, 1.0, 1.0, min(v, 1.0));\n"
    "}\n";

constexpr const char* kVertexSource =
    "void main()\n"
    "{\n"
    "    gl_Position = ftransform();\n"
    "    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;\n"
    "    gl_TexCoord[1] = gl_TextureMatrix[1] * gl_MultiTexCoord1;\n"
    "    gl_TexCoord[2] = gl_TextureMatrix[2] * gl_MultiTexCoord2;\n"
    "    gl_FrontColor = gl_Color;\n"
    "}\n";

// Compiles and attaches; false when the compile failed. The log goes to
// the debugger output either way.
bool AttachShader(GLuint nProgram, GLenum type, const char* pszSource)
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    const GLuint nShader = gl.glCreateShader(type);
    gl.glShaderSource(nShader, 1, &pszSource, nullptr);
    gl.glCompileShader(nShader);
    GLint bOk = 0;
    gl.glGetShaderiv(nShader, GL_COMPILE_STATUS, &bOk);
    GLint nLog = 0;
    gl.glGetShaderiv(nShader, GL_INFO_LOG_LENGTH, &nLog);
    if (nLog > 1) {
        std::string log(size_t(nLog), '\0');
        gl.glGetShaderInfoLog(nShader, nLog, nullptr, log.data());
        OutputDebugStringA(log.c_str());
    }
    gl.glAttachShader(nProgram, nShader);
    // The shader is only marked here; GL frees it with the program it is attached to, so after a
    // failed compile the caller need only delete the program.
    gl.glDeleteShader(nShader);
    return bOk != 0;
}

// A 2D texture of w x h RGBA, clamped and nearest, modulating.
GLuint MakeTexture(int nWidth, int nHeight, const void* pPixels = nullptr)
{
    GLuint n = 0;
    glGenTextures(1, &n);
    glBindTexture(GL_TEXTURE_2D, n);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Nearest filtering keeps stored codes and counts exact; mixing neighbours would make up
    // values no pixel has.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    TexImage2DFitRGBA(nWidth, nHeight, GL_BGRA, pPixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return n;
}

// A framebuffer drawing into the texture, with a depth renderbuffer.
void MakeTarget(GLuint nTexture, int nWidth, int nHeight, GLuint* pFBO, GLuint* pDepth)
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    gl.glGenFramebuffersEXT(1, pFBO);
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, *pFBO);
    gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, nTexture, 0);
    gl.glGenRenderbuffersEXT(1, pDepth);
    gl.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, *pDepth);
    gl.glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, nWidth, nHeight);
    gl.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, *pDepth);
    gl.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void BeginTarget(GLuint nFBO, int nWidth, int nHeight)
{
    Lm3dGl().glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, nFBO);
    glViewport(0, 0, nWidth, nHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}


bool HasPrograms()
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    return gl.glCreateProgram && gl.glCreateShader && gl.glShaderSource && gl.glCompileShader &&
           gl.glGetShaderiv && gl.glGetShaderInfoLog && gl.glAttachShader && gl.glDeleteShader && gl.glLinkProgram &&
           gl.glGetProgramiv && gl.glUseProgram && gl.glGetUniformLocation && gl.glUniform1i && gl.glUniform1f &&
           gl.glDeleteProgram;
}

} // namespace

CWaveformMonitor::CWaveformMonitor() = default;

CWaveformMonitor::~CWaveformMonitor()
{
    // A caller still waiting for a background is let go.
    m_evBGDone.SetEvent();
}

// With a step of 3, frames 3, 6 and 9 are taken; a step of 0 or less takes them all. Counter value
// 0 passes for any step.
bool CWaveformMonitor::IsStepFrame(uint64_t nFrame) const
{
    const int nStep = m_nDrawStep.load();
    return nStep <= 0 || nFrame % uint64_t(nStep) == 0;
}

void CWaveformMonitor::InitMonitor(HGLRC hShare, HWND hWnd)
{
    if (!hWnd) return;
    m_hWnd = hWnd;
    m_nWidth = kSize;
    m_nHeight = kSize;
    m_hDC = KwGLGetWindowSurface(hWnd);
    if (!m_hDC) return;
    m_hRC = CreateWindowGLContext(hWnd);
    if (!m_hRC) {
        // m_hDC doubles as the sign that there is a context, so it is cleared when none could be
        // made; FeedSource, DrawMonitor and ReleaseMonitor then return at once.
        m_hDC = nullptr;
        return;
    }
    // Sharing is set up before the new context makes objects of its own. It lets FeedSource use
    // the preview's picture texture here by its name.
    if (hShare) wglShareLists(hShare, m_hRC);
    KwGLMakeCurrent(m_hDC, m_hRC);
    LoadGlExtensions();
    // Without framebuffers or programs the context stays but m_nSourceFBO is 0, which makes
    // FeedSource and DrawMonitor skip their work.
    if (!Lm3dHasFramebuffers() || !HasPrograms()) return;
    const int nWide = std::max(m_nWidth, kSize);
    m_nSourceTexture = MakeTexture(m_nWidth, m_nHeight);
    m_nYCbCrTexture = MakeTexture(m_nWidth, m_nHeight);
    m_nWaveTexture = MakeTexture(nWide, kSize);
    m_nDisplayTexture = MakeTexture(nWide, kSize);
    m_nVectorTexture = MakeTexture(kSize, kSize);
    MakeTarget(m_nYCbCrTexture, m_nWidth, m_nHeight, &m_nSourceFBO, &m_nSourceDepth);
    MakeTarget(m_nWaveTexture, nWide, kSize, &m_nWaveFBO, &m_nWaveDepth);
    MakeTarget(m_nDisplayTexture, nWide, kSize, &m_nDisplayFBO, &m_nDisplayDepth);
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    m_nYCbCrProgram = BuildScopeProgram(0);
    m_nCountProgram = BuildScopeProgram(1);
    m_nDisplayProgram = BuildScopeProgram(3);
    for (const GLuint n : {m_nCountProgram, m_nDisplayProgram}) {
        if (!n) continue;
        gl.glUseProgram(n);
        gl.glUniform1i(gl.glGetUniformLocation(n, "org_w"), m_nWidth);
        gl.glUniform1i(gl.glGetUniformLocation(n, "org_h"), m_nHeight);
    }
    gl.glUseProgram(0);
}

void CWaveformMonitor::ReleaseMonitor()
{
    if (!m_hDC) return;
    // A caller still waiting for a background is let go.
    m_evBGDone.SetEvent();
    // The framebuffers exist only in this context, so it must be current for the deletes below and
    // may itself be deleted only after them.
    KwGLMakeCurrent(m_hDC, m_hRC);
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    for (GLuint* p : {&m_nSourceTexture, &m_nYCbCrTexture, &m_nWaveTexture, &m_nDisplayTexture, &m_nVectorTexture,
                      &m_nBGTexture}) {
        if (*p) glDeleteTextures(1, p);
        *p = 0;
    }
    for (GLuint* p : {&m_nYCbCrProgram, &m_nCountProgram, &m_nDisplayProgram}) {
        if (*p && gl.glDeleteProgram) gl.glDeleteProgram(*p);
        *p = 0;
    }
    for (GLuint* p : {&m_nSourceFBO, &m_nWaveFBO, &m_nDisplayFBO}) {
        if (*p && gl.glDeleteFramebuffersEXT) gl.glDeleteFramebuffersEXT(1, p);
        *p = 0;
    }
    for (GLuint* p : {&m_nSourceDepth, &m_nWaveDepth, &m_nDisplayDepth}) {
        if (*p && gl.glDeleteRenderbuffersEXT) gl.glDeleteRenderbuffersEXT(1, p);
        *p = 0;
    }
    glFinish();
    KwGLMakeCurrent(nullptr, nullptr);
    KwGLDeleteContext(m_hRC);
    m_hRC = nullptr;
    // The window's surface belongs to the window.
    m_hDC = nullptr;
}

GLuint CWaveformMonitor::BuildScopeProgram(int nKind)
{
    if (!HasPrograms()) return 0;
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    const GLuint nProgram = gl.glCreateProgram();
    std::string source(kSourceBufferSize, '\0');
    switch (nKind) {
    // This text has no version to fill in, so it goes through %s. The other two are format strings
    // that take 120 for their %d and must hold no other percent sign.
    case 0: std::snprintf(source.data(), source.size(), "%s", kYCbCrSource); break;
    case 1: std::snprintf(source.data(), source.size(), kCountSource, 120); break;
    case 3: std::snprintf(source.data(), source.size(), kDisplaySource, 120); break;
    default: gl.glDeleteProgram(nProgram); return 0;
    }
    const bool bFragment = AttachShader(nProgram, GL_FRAGMENT_SHADER, source.c_str());
    const bool bVertex = AttachShader(nProgram, GL_VERTEX_SHADER, kVertexSource);
    if (!bFragment || !bVertex) {
        gl.glDeleteProgram(nProgram);
        return 0;
    }
    gl.glLinkProgram(nProgram);
    GLint bLinked = 0;
    gl.glGetProgramiv(nProgram, GL_LINK_STATUS, &bLinked);
    if (!bLinked) {
        gl.glDeleteProgram(nProgram);
        return 0;
    }
    // Samplers take texture units, not texture names. A uniform the shader does not declare gives
    // location -1, which glUniform1i ignores, so the same three calls fit every kind.
    gl.glUseProgram(nProgram);
    gl.glUniform1i(gl.glGetUniformLocation(nProgram, "texture0"), 0);
    gl.glUniform1i(gl.glGetUniformLocation(nProgram, "texture1"), 1);
    gl.glUniform1i(gl.glGetUniformLocation(nProgram, "texture2"), 2);
    gl.glUseProgram(0);
    return nProgram;
}

// Replaces both matrices and leaves blending on, so callers save the state they need. The -1 to 1
// projection makes the quad fill the viewport whatever its size, and the texture's alpha decides
// how much of what lies beneath stays visible.
void CWaveformMonitor::DrawTextureQuad(GLuint nTexture)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glEnd();
}

bool CWaveformMonitor::FeedSource(GLuint nPicture)
{
    if (!m_hDC || !m_bSwitch.load()) return false;
    // fetch_add gives the old value, so one is added to get this frame's number, which DrawMonitor
    // later reads from the counter. Frames the step leaves out are counted too, or the step would
    // never move on.
    const uint64_t nFrame = m_nFrameCount.fetch_add(1) + 1;
    if (!IsStepFrame(nFrame) || !m_nSourceFBO) return false;
    // Framebuffer objects are the monitor context's own.
    HGLRC hPrevious = KwGLGetCurrentContext();
    KwGLSurface* pPrevious = KwGLGetCurrentSurface();
    KwGLMakeCurrent(m_hDC, m_hRC);
    glPushAttrib(kAllAttribs);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_nSourceFBO);
    // The framebuffer otherwise has the YCbCr texture attached; the source texture takes its place
    // for this draw, and the YCbCr one is put back below.
    gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, m_nSourceTexture, 0);
    BeginTarget(m_nSourceFBO, m_nWidth, m_nHeight);
    glDisable(GL_DEPTH_TEST);
    DrawPictureQuad(nPicture, false, true);
    gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, m_nYCbCrTexture, 0);
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    if (hPrevious) KwGLMakeCurrent(pPrevious, hPrevious);
    else KwGLMakeCurrent(nullptr, nullptr);
    return true;
}

void CWaveformMonitor::MakeBackground()
{
    // Held over the upload, so SetBackground cannot exchange the pointer while it is read. The
    // pixels are the waiting caller's memory, so the pointer is dropped before that caller is let
    // go.
    std::lock_guard lock(m_csBG);
    if (!m_pBGData) return;
    if (m_hRC) {
        HGLRC hPrevious = KwGLGetCurrentContext();
        KwGLSurface* pPrevious = KwGLGetCurrentSurface();
        KwGLMakeCurrent(m_hDC, m_hRC);
        if (m_nBGTexture) glDeleteTextures(1, &m_nBGTexture);
        m_nBGTexture = MakeTexture(m_nBGWidth, m_nBGHeight, m_pBGData);
        if (hPrevious) KwGLMakeCurrent(pPrevious, hPrevious);
        else KwGLMakeCurrent(nullptr, nullptr);
    }
    // Without a context there is nothing to make the picture in, and the
    // caller must not wait for ever.
    m_pBGData = nullptr;
    m_evBGDone.SetEvent();
}

void CWaveformMonitor::SetBackground(const uint8_t* pPixels, int nWidth, int nHeight)
{
    {
        std::lock_guard lock(m_csBG);
        m_pBGData = pPixels && nWidth > 0 && nHeight > 0 ? pPixels : nullptr;
        m_nBGWidth = nWidth;
        m_nBGHeight = nHeight;
        if (!m_pBGData) return;
        // Reset under the lock that MakeBackground also takes: a reset after unlocking could wipe
        // out a signal already given, and the wait would never end.
        m_evBGDone.ResetEvent();
    }
    // The pixels are not copied, so they must live until this returns. The drawing thread must not
    // call this, since it would wait for itself.
    m_evBGDone.Wait(INFINITE);
}

void CWaveformMonitor::DrawMonitor()
{
    if (!m_hDC || !m_bSwitch.load() || !IsStepFrame(m_nFrameCount.load())) return;
    if (!m_nSourceFBO || !m_nYCbCrProgram) return;
    HGLRC hPrevious = KwGLGetCurrentContext();
    KwGLSurface* pPrevious = KwGLGetCurrentSurface();
    KwGLMakeCurrent(m_hDC, m_hRC);
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    glPushAttrib(kAllAttribs);
    glDisable(GL_DEPTH_TEST);
    // The passes store numbers, not a picture to be mixed: blending would scale them by their
    // alpha against what the target holds.
    glDisable(GL_BLEND);
    // The YCbCr pass.
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_nSourceFBO);
    gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, m_nYCbCrTexture, 0);
    BeginTarget(m_nSourceFBO, m_nWidth, m_nHeight);
    gl.glUseProgram(m_nYCbCrProgram);
    DrawPictureQuad(m_nSourceTexture, false, true);
    const int nWide = std::max(m_nWidth, kSize);
    if (m_nPattern.load() == 0) {
        BeginTarget(m_nWaveFBO, kSize, kSize);
        gl.glUseProgram(m_nCountProgram);
        DrawPictureQuad(m_nYCbCrTexture, false, true);
        gl.glUseProgram(0);
        m_readBack.resize(size_t(nWide) * kSize * 4);
        // Rows of 4-byte pixels fit an alignment of 4, so m_readBack has no gaps. The read takes
        // the count target, which is bound only until the next BeginTarget.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, nWide, kSize, GL_RGBA, GL_UNSIGNED_BYTE, m_readBack.data());
        // Starts at 1 so that the shader never divides by zero. Luma codes run from 16 to 235 (219
        // + 16.5 cut to a whole number), so stopping at row 238 misses none. Offset 1 in a pixel
        // is green, where the count is.
        int nPeak = 1;
        for (int y = 0; y <= 238; ++y)
            for (int x = 0; x < nWide; ++x) nPeak = std::max<int>(nPeak, m_readBack[(size_t(y) * nWide + x) * 4 + 1]);
        BeginTarget(m_nDisplayFBO, m_nWidth, kSize);
        gl.glUseProgram(m_nDisplayProgram);
        // Both values use the scale of the texture, where 255 reads as 1.0; a brightness of 51
        // adds 0.2.
        gl.glUniform1f(gl.glGetUniformLocation(m_nDisplayProgram, "max_y"), float(nPeak) / 255.0f);
        gl.glUniform1f(gl.glGetUniformLocation(m_nDisplayProgram, "bright"), float(m_nBright.load()) / 255.0f);
        DrawPictureQuad(m_nWaveTexture, false, true);
        gl.glUseProgram(0);
    } else {
        gl.glUseProgram(0);
        m_readBack.resize(size_t(kSize) * kSize * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // The framebuffer of the YCbCr pass is still bound, so this reads the codes themselves and
        // not a count.
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, m_readBack.data());
        std::vector<uint32_t> counts(size_t(kSize) * kSize, 0);
        for (size_t i = 0; i < size_t(kSize) * kSize; ++i) {
            const uint8_t* p = &m_readBack[i * 4];
            // Red picks the row and blue the column: Cr8 = 130 with Cb8 = 120 counts in cell 130 *
            // 256 + 120 = 33400.
            ++counts[size_t(p[0]) * kSize + p[2]];   // (Cr8, Cb8)
        }
        uint32_t nPeak = 1;
        for (size_t i = 0; i < counts.size(); ++i)
            if (i != size_t(128) * kSize + 128) nPeak = std::max(nPeak, counts[i]);
        // A brightness of 0 would divide by zero; it counts as 1.
        const int nBright = std::max(m_nBright.load(), 0);
        // Scales counts by the peak and the brightness. With a peak of 1000 and a brightness of 4
        // the divisor is 250: a count of 100 gives 25600 / 250 = 102, and the lift of 4 makes 106.
        // A peak below the brightness would give 0, so the divisor is at least 1.
        const uint64_t nDivisor = std::max<uint64_t>(nPeak / uint64_t(std::max(nBright, 1)), 1);
        m_vector.assign(size_t(kSize) * kSize * 4, 0);
        for (size_t i = 0; i < counts.size(); ++i) {
            uint64_t v = uint64_t(counts[i]) * 256 / nDivisor;
            // A level that came out as 0 is not lifted, so empty cells stay transparent.
            if (v) v += uint64_t(nBright);
            uint8_t* q = &m_vector[i * 4];
            q[0] = q[1] = q[2] = 255;
            q[3] = uint8_t(std::min<uint64_t>(v, 255));
        }
        glBindTexture(GL_TEXTURE_2D, m_nVectorTexture);
        TexSubImage2DFitOrigin(kSize, kSize, GL_BGRA, m_vector.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // glPopAttrib does not bring back the framebuffer binding, so it is reset by hand; ShowWindow
    // needs the window as its target.
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glPopAttrib();
    ShowWindow();
    // ShowWindow leaves no context current, so with no previous one there is nothing to put back.
    if (hPrevious) KwGLMakeCurrent(pPrevious, hPrevious);
}

void CWaveformMonitor::ShowWindow()
{
    // A window given another size has a new surface; the monitor follows
    // it at its next picture.
    if (KwGLSurface* pSurface = KwGLGetWindowSurface(m_hWnd)) m_hDC = pSurface;
    KwGLMakeCurrent(m_hDC, m_hRC);
    glPushAttrib(kAllAttribs);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    int nWidth = 1, nHeight = 1;
    KwGLGetSurfaceSize(m_hDC, &nWidth, &nHeight);
    glViewport(0, 0, nWidth, nHeight);
    Lm3dGl().glUseProgram(0);
    // The background goes first, since the scope is blended over it.
    if (m_nBGTexture) DrawTextureQuad(m_nBGTexture);
    DrawTextureQuad(m_nPattern.load() == 0 ? m_nDisplayTexture : m_nVectorTexture);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    // An interval of 0 lets the swap go ahead without waiting for the display's refresh, which
    // would hold up the drawing thread.
    if (gl.wglSwapIntervalEXT && !gl.wglSwapIntervalEXT(0)) OutputDebugStringA("failed wglSwapIntervalEXT\n");
    KwGLSwapBuffers(m_hDC);
    KwGLMakeCurrent(nullptr, nullptr);
}
