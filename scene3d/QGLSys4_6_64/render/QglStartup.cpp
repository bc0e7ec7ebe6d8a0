// Start-up of the rendering controller on a window: the debug log, the
// window's context, the capability probe and report, the default GL
// state, the video-input and texture-renderer textures, the built-in
// effects and the plug-ins.
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <new>

#include "platform/CodePage.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/QGLSys4_6_64/render/QglCapabilities.h"
#include "scene3d/QGLSys4_6_64/render/QglEffect.h"
#include "scene3d/QGLSys4_6_64/render/QglLog.h"
#include "scene3d/QGLSys4_6_64/render/QglPBuffer.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"

namespace {

// Logged through %08x as 00046000 and stored unchanged in m_nVersion.
constexpr uint32_t kVersion = 0x00046000;
const char* const kDashes = "----------------------------------------------------";

// The frame both built-in effects share: the picture of the render target
// drawn through WorldViewProjection. Our effect form has no sampler
// states, so whoever binds Tex0 sets it clamped and linear.
#define QGL_BUILTIN_FRAME(EXTRA_STATE, FRAGMENT_BODY)                                                              \
    "#technique flt\n"                                                                                             \
    "#pass p0\n"                                                                                                   \
    "#state CullFaceEnable=false DepthMask=false BlendEnable=false BlendFuncSeparate=One,Zero,One,Zero" EXTRA_STATE \
    "\n"                                                                                                           \
    "#vertex\n"                                                                                                    \
    "#version 120\n"                                                                                               \
    "uniform mat4 WorldViewProjection;\n"                                                                          \
    "varying vec2 uv;\n"                                                                                           \
    "void main() { uv = gl_MultiTexCoord0.xy; gl_Position = WorldViewProjection * gl_Vertex; }\n"                  \
    "#fragment\n"                                                                                                  \
    "#version 120\n"                                                                                               \
    "uniform sampler2D diffuseMapSampler;\n"                                                                       \
    "varying vec2 uv;\n" FRAGMENT_BODY "#texture diffuseMapSampler = RenderTarget\n"

// A stereo pair side by side mixed into one grey-tinted picture.
const char* const kAnaFX = QGL_BUILTIN_FRAME(
    "",
    "void main() {\n"
    "  const float t = 0.2;\n"
    "  vec4 l = texture2D(diffuseMapSampler, vec2(uv.x * 0.5, uv.y));\n"
    "  vec4 r = texture2D(diffuseMapSampler, vec2(uv.x * 0.5 + 0.5, uv.y));\n"
    "  float gl = (l.r + l.g + l.b) / 3.0;\n"
    "  float gr = (r.r + r.g + r.b) / 3.0;\n"
    "  gl_FragColor = vec4(t * l.r + (1.0 - t) * gl, t * r.g + (1.0 - t) * gr, t * r.b + (1.0 - t) * gr,\n"
    "                      (l.a + r.a) * 0.5);\n"
    "}\n");

// A premultiplied picture back to straight colour.
const char* const kMRcvkFX = QGL_BUILTIN_FRAME(
    " DepthTestEnable=false",
    "void main() {\n"
    "  vec4 c = texture2D(diffuseMapSampler, uv);\n"
    "  gl_FragColor = vec4(c.rgb / c.a, c.a);\n"
    "}\n");

#undef QGL_BUILTIN_FRAME

} // namespace

// Shortest form of start-up: no stencil, renderer mode 0 (so no off-screen buffer is made) and
// extensions on. The two forms after it each let the caller choose one more of these values, and
// all three end in StartFull.
int CqglRendCtrl::Start(HWND hWnd, int nWidth, int nHeight, float fAspect, int nPixelType)
{
    return StartFull(hWnd, nWidth, nHeight, fAspect, nPixelType, 0, 0, 1);
}

int CqglRendCtrl::StartWithStencil(HWND hWnd, int nWidth, int nHeight, float fAspect, int nPixelType, int bStencil)
{
    return StartFull(hWnd, nWidth, nHeight, fAspect, nPixelType, bStencil, 0, 1);
}

int CqglRendCtrl::StartWithRenderer(HWND hWnd, int nWidth, int nHeight, float fAspect, int nPixelType, int bStencil,
                                    int nRendererMode)
{
    return StartFull(hWnd, nWidth, nHeight, fAspect, nPixelType, bStencil, nRendererMode, 1);
}

int CqglRendCtrl::StartFull(HWND hWnd, int nWidth, int nHeight, float fAspect, int nPixelType, int bStencil,
                            int nRendererMode, int bExtensions)
{
    // Has to be stored before InitializeSystem runs, because that method reads the flag to decide
    // whether the probed capabilities are kept or zeroed.
    m_bExtensions = bExtensions;
    InitializeSystem(hWnd, nWidth, nHeight, fAspect, nPixelType, bStencil, nRendererMode);
    // The result comes from m_nLastResult, not from the call above; every exit of InitializeSystem
    // goes through SetResultCode.
    return m_nLastResult;
}

// Undoes a start-up, including one that stopped half way. Without a rendering context the direct
// GL deletions are skipped, while the pointers, names and records are still cleared. Each member
// is reset after its release, so a second call finds nothing left to free here.
void CqglRendCtrl::ReleaseStartup()
{
    // The texture names belong to this controller's context, and glDeleteTextures acts on
    // whichever context is current.
    if (m_hRC) MakeOwnCurrent();
    // The sixteen names are generated in a single call, so testing the first one tells whether the
    // array was filled.
    if (m_hRC && m_videoInputTextures[0]) glDeleteTextures(16, m_videoInputTextures);
    std::memset(m_videoInputTextures, 0, sizeof m_videoInputTextures);
    if (m_hRC && m_nTextureRendererTexture) glDeleteTextures(1, &m_nTextureRendererTexture);
    m_nTextureRendererTexture = 0;
    delete m_pTextureRenderer;
    m_pTextureRenderer = nullptr;
    for (QGL_FX_EFFECT** pp : {&m_pAnaFX, &m_pMRcvkFX}) {
        if (!*pp) continue;
        ReleaseEffect(*pp);
        delete *pp;
        *pp = nullptr;
    }
    // The plug-ins go while the context still exists, since it is deleted only at the end of this
    // method.
    ReleasePluginsBeforeContext();
    ReleaseOutputPlugins();
    ReleaseControlPlugins();
    ReleaseShaderPlugins();
    delete m_pCaps;
    m_pCaps = nullptr;
    if (m_hRC) {
        // The context is detached before it is deleted, so the thread is not left with a deleted
        // context as its current one.
        KwGLMakeCurrent(nullptr, nullptr);
        KwGLDeleteContext(m_hRC);
        m_hRC = nullptr;
    }
    m_hDC = nullptr;
}

// Brings everything up in dependency order: surface, context, capability record, default state,
// textures, optional off-screen buffer, effects, plug-ins. A failure returns at once and keeps
// what was made so far; ReleaseStartup frees it, either called directly or from the check at the
// top of the next start-up.
int CqglRendCtrl::InitializeSystem(HWND hWnd, int nWidth, int nHeight, float fAspect, int nPixelType, int bStencil,
                                   int nRendererMode)
{
    // A second start-up begins from nothing, as the first did.
    if (m_hRC || m_pCaps || m_videoInputTextures[0] || !m_shaderPlugins.empty() || !m_controlPlugins.empty())
        ReleaseStartup();

    OpenDebugLog();
    DebugLogPrintf("%s", kDashes);
    DebugLogPrintf("%s", kDashes);
    DebugLogPrintf("-- QGL System Debug Logging Start Verion %08x %s %s---", kVersion, __DATE__, __TIME__);
    DebugLogPrintf("%s", kDashes);
    DebugLogPrintf("%s", kDashes);
    DebugLogPrintf("QGLSystem Initializing");

    m_szMessage[0] = '\0';
    m_bVRCameraControl = 0;
    m_nVersion = kVersion;

    m_hWnd = hWnd;
    m_hDC = hWnd ? KwGLGetWindowSurface(hWnd) : nullptr;
    // A null window takes this exit too, because m_hDC is then set to null without asking the
    // platform.
    if (!m_hDC) return SetResultCode(this, QGL_ERR_RENDERING_CONTEXT);

    // Type 2 selects BGRA and every other value RGBA. The component-order flag is set for type 0
    // alone, so type 1 gives RGBA with the flag clear.
    m_nPixelFormat = nPixelType == 2 ? GL_BGRA : GL_RGBA;
    m_bComponentOrder = nPixelType == 0;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_fAspect = fAspect;

    // Every surface of the platform has the one config asked for here
    // (RGBA 8, depth 24, stencil 8), so the stencil flag only sets what
    // the capability record reports.
    m_hRC = KwGLCreateContext(m_hDC);
    if (!m_hRC) {
        LogMessage(this, "** cannot creat first RC");
        return SetResultCode(this, QGL_ERR_RENDERING_CONTEXT);
    }
    // The probe and all GL calls below act on the current context, so this must come before them.
    KwGLMakeCurrent(m_hDC, m_hRC);

    m_pCaps = new (std::nothrow) GLCapabilities {};
    if (!m_pCaps) return SetResultCode(this, QGL_ERR_MEMORY);
    ProbeGLCapabilities(m_pCaps);
    if (!m_bExtensions) {
        LogMessage(this, "Disable OpenGL Extensions by QGL System.\n");
        // With extensions off the whole record is zeroed after the probe. The report then says
        // OpenGL 1.1x, the combiner query is skipped, and renderer modes 3, 4 and 8 end with
        // QGL_ERR_PBUFFER.
        std::memset(m_pCaps, 0, sizeof *m_pCaps);
    }

    LogMessage(this, m_pCaps->Version12 ? "OpenGL 1.2 or later is supported.\n" : "OpenGL 1.1x is supported.\n");
    if (m_pCaps->Multisample) LogMessage(this, "MultisampligAA OK\n");
    if (m_pCaps->MultisampleFilterHint) LogMessage(this, "MultisampligNV OK\n");
    if (m_pCaps->GenerateMipmap) LogMessage(this, "SGIS GenerateMipmap OK\n");
    if (m_pCaps->Multitexture) LogMessage(this, "MultiTextureARB OK\n");
    if (m_pCaps->TextureEnvCombine) {
        LogMessage(this, "MultiTextureNV OK\n");
        if (QglHasRegisterCombiners()) {
            // Only a driver with the combiners may be asked for their count.
            GLint nCombiners = 0;
            glGetIntegerv(0x854D, &nCombiners);
            char sz[64];
            std::snprintf(sz, sizeof sz, "%d Combiners available\n", nCombiners);
            LogMessage(this, sz);
        } else {
            LogMessage(this, "* cannot use cgFX shader\n");
        }
    }
    if (m_pCaps->SeparateSpecularColor) LogMessage(this, "SeparateSpecular OK\n");

    // Written after the possible zeroing above, so the stencil setting survives even when
    // extensions are off.
    m_pCaps->StencilBits = bStencil ? 8 : 0;

    if (QglHasAnisotropicFilter()) {
        LogMessage(this, "texture_filter_anisotropic OK\n");
        // Starts at 1 so that a query which leaves it untouched still hands a defined value to
        // glTexParameterf.
        GLfloat fMax = 1.0f;
        glGetFloatv(0x84FF, &fMax);
        glTexParameterf(GL_TEXTURE_2D, 0x84FE, fMax);
    }

    ApplyDefaultGLState();

    LogMessage(this, "VSYNC force off");
    // An interval of 0 means buffer swaps do not wait for the display's refresh.
    KwGLSwapInterval(0);

    m_nTextureRendererMode = nRendererMode;
    // This reserves names only; no storage is given to the textures here. Channels are numbered
    // from 1, so slot 0 holds channel 1 and slot 15 holds channel 16.
    glGenTextures(16, m_videoInputTextures);
    for (int i = 0; i < 16; ++i) m_videoInputChannels[i] = i + 1;
    glGenTextures(1, &m_nTextureRendererTexture);

    if (nRendererMode == 3 || nRendererMode == 4 || nRendererMode == 8) {
        // Returning here leaves the context and the texture names in place, but the effects, the
        // plug-ins and m_defControl have not been set up yet.
        if (!m_pCaps->PbufferRenderTexture) return SetResultCode(this, QGL_ERR_PBUFFER);
        // The buffer is square: mode 8 gives 2048, mode 3 gives 1024 and mode 4 gives 512.
        const int nSize = nRendererMode == 8 ? 2048 : nRendererMode == 3 ? 1024 : 512;
        m_pTextureRenderer = new (std::nothrow) CqglPBuffer(nSize, nSize, QGL_PBUFFER_TEXTURE);
        if (!m_pTextureRenderer) return SetResultCode(this, QGL_ERR_MEMORY);
        m_pTextureRenderer->Create(1);
        m_pTextureRenderer->MakeCurrent();
        // The buffer's picture is a texture of the share group already: the
        // texture renderer's name becomes that texture, so binding the name
        // binds the picture.
        if (GLuint nPicture = m_pTextureRenderer->GetTexture()) {
            // The name generated earlier is deleted first, because overwriting the member would
            // lose the only copy of it. If the buffer reports texture 0, the generated name stays
            // in use.
            glDeleteTextures(1, &m_nTextureRendererTexture);
            m_nTextureRendererTexture = nPicture;
        }
        glBindTexture(GL_TEXTURE_2D, m_nTextureRendererTexture);
        // GL state belongs to a context and is not shared through a share group, so the defaults
        // are applied again once the buffer has been made current.
        ApplyDefaultGLState();
        if (nRendererMode == 3) LogMessage(this, kw::Utf16ToCp932(u"解像度1024x1024でテクスチャレンダラを作成しました。\n").c_str());
        if (nRendererMode == 4) LogMessage(this, kw::Utf16ToCp932(u"解像度512x512でテクスチャレンダラを作成しました。\n").c_str());
    }

    // GL_NV_register_combiners never exists on Mesa: the built-in effects
    // are GLSL, made whenever programs can be.
    if (KwGLGetProcAddress("glCreateProgram")) {
        LogMessage(this, "AnaFX init");
        m_pAnaFX = new (std::nothrow) QGL_FX_EFFECT {};
        // Technique 0 is selected only when the load returns 0. A failed allocation or load does
        // not stop the start-up, so a non-null m_pAnaFX does not prove that the effect loaded; the
        // same holds for m_pMRcvkFX.
        if (m_pAnaFX && LoadEffect(m_pAnaFX, nullptr, kAnaFX, 0) == 0) SelectTechnique(m_pAnaFX, 0);
        LogMessage(this, "MRcvkFX init");
        m_pMRcvkFX = new (std::nothrow) QGL_FX_EFFECT {};
        if (m_pMRcvkFX && LoadEffect(m_pMRcvkFX, nullptr, kMRcvkFX, 0) == 0) SelectTechnique(m_pMRcvkFX, 0);
    }

    LogMessage(this, "plugin install start");
    InstallShaderPlugins();
    InstallControlPlugins();
    LogMessage(this, "plugin install finish");

    // Copies the finished set-up into the default control record. It is reached only when no
    // earlier step returned an error, and later changes to the controller's members do not carry
    // over by themselves.
    m_defControl.m_nPixelFormat = m_nPixelFormat;
    m_defControl.m_hWnd = m_hWnd;
    m_defControl.m_hDC = m_hDC;
    m_defControl.m_hRC = m_hRC;
    m_defControl.m_nWidth = m_nWidth;
    m_defControl.m_nHeight = m_nHeight;
    // The size is that of the destination, so this takes the leading bytes of GLCapabilities.
    // Reordering the first fields of that struct changes what the control record holds.
    std::memcpy(m_defControl.m_caps, m_pCaps, sizeof m_defControl.m_caps);
    // No operation assigns the spare texture name the eight words copy.
    std::memset(m_defControl.m_textures, 0, sizeof m_defControl.m_textures);

    LogMessage(this, "QGLSystem Initializing finished");
    return SetResultCode(this, 0);
}
