// Start-up of the rendering controller on a 640 x 480 window on Mesa: the
// debug log, the capability report, the default state, the texture
// renderer, the built-in effects and a second start-up.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gl/KwPlatformGL.h"
#include "scene3d/QGLSys4_6_64/plugins/QglPlugins.h"
#include "scene3d/QGLSys4_6_64/render/QglEffect.h"
#include "scene3d/QGLSys4_6_64/render/QglLog.h"
#include "scene3d/QGLSys4_6_64/render/QglPBuffer.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/tests/QglNullScene.h"
#include "scene3d/tests/QglTestSupport.h"

namespace {

class QglStartupTest : public qgltest::CQglRootFixture {
protected:
    QglStartupTest()
    {
        std::filesystem::create_directories(Root() / "c" / "QGLLOG");
        std::filesystem::create_directories(Root() / "plugins");
        qglSetPluginFolder((Root() / "plugins").c_str());
        m_hWnd = KwCreateMessageTarget(lm3dtest::RunName(u"QglStartup").c_str(), u"",
                                       [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        KwGLSetPresenter(m_hWnd, 640, 480, nullptr);
        m_p = static_cast<CqglRendCtrl*>(qglGetRender());
    }
    ~QglStartupTest() override
    {
        qglDeleteRender(m_p);
        KwGLSetPresenter(m_hWnd, 640, 480, nullptr);
        DestroyWindow(m_hWnd);
        qglSetPluginFolder(nullptr);
    }
    std::string DebugLog() const { return Read(Root() / "c" / "QGLLOG" / "_QGLDebugLog_20240305.txt"); }
    // Each text found after the one before it.
    static void ExpectInOrder(const std::string& s, const std::vector<std::string>& texts)
    {
        size_t at = 0;
        for (const std::string& t : texts) {
            const size_t n = s.find(t, at);
            ASSERT_NE(n, std::string::npos) << "missing after offset " << at << ": " << t << "\n" << s;
            at = n + t.size();
        }
    }
    static int LivePrograms()
    {
        int n = 0;
        auto pfnIsProgram = reinterpret_cast<PFNGLISPROGRAMPROC>(KwGLGetProcAddress("glIsProgram"));
        for (GLuint i = 1; i < 4096; ++i) n += pfnIsProgram(i) ? 1 : 0;
        return n;
    }

    HWND m_hWnd = nullptr;
    CqglRendCtrl* m_p = nullptr;
};

const std::string kDashes(52, '-');

// A scene whose view and projection are identity.
class CIdentityScene : public qgltest::CNullScene {
public:
    void GetProjectionMatrix(float* p) override { Identity(p); }
    void GetModelViewMatrix(float* p) override { Identity(p); }
    static void Identity(float* p)
    {
        for (int i = 0; i < 16; ++i) p[i] = i % 5 == 0 ? 1.0f : 0.0f;
    }
};

TEST_F(QglStartupTest, StartsOnAWindowWithItsLogAndDefaultState)
{
    ASSERT_NE(m_hWnd, nullptr);
    m_p->m_background[2] = 1;
    m_p->m_background[3] = 1;
    ASSERT_EQ(m_p->Start(m_hWnd, 640, 480, 1.333f, 1), 0) << m_debugger;
    const std::string strLog = DebugLog();
    ExpectInOrder(strLog, {"] " + kDashes + "\n", "] " + kDashes + "\n",
                           "] -- QGL System Debug Logging Start Verion 00046000 ", "---\n",
                           "] " + kDashes + "\n", "] " + kDashes + "\n", "] QGLSystem Initializing\n",
                           "OpenGL 1.2 or later is supported.\n", "VSYNC force off", "AnaFX init", "MRcvkFX init",
                           "plugin install start", "plugin install finish", "QGLSystem Initializing finished"});
    EXPECT_EQ(strLog.find("Disable OpenGL Extensions"), std::string::npos);
    ExpectInOrder(m_debugger, {"OpenGL 1.2 or later is supported.\n", "MultiTextureARB OK\n"});
    // No register combiners on Mesa.
    EXPECT_EQ(m_debugger.find("Combiners available"), std::string::npos);
    EXPECT_EQ(m_p->m_nVersion, 0x00046000u);
    EXPECT_EQ(m_p->m_nPixelFormat, GLenum(GL_RGBA));
    EXPECT_EQ(m_p->m_bComponentOrder, 0);
    EXPECT_EQ(KwGLGetCurrentContext(), m_p->m_hRC);
    EXPECT_EQ(KwGLGetSwapInterval(), 0);
    EXPECT_EQ(m_p->m_defControl.m_hRC, m_p->m_hRC);
    EXPECT_EQ(m_p->m_defControl.m_nWidth, 640);
    EXPECT_EQ(m_p->m_pCaps->StencilBits, 0);
    EXPECT_NE(m_p->m_videoInputTextures[15], 0u);
    EXPECT_EQ(m_p->m_videoInputChannels[15], 16);
    ASSERT_NE(m_p->m_pAnaFX, nullptr);
    EXPECT_EQ(m_p->m_pAnaFX->nPasses, 1);
    EXPECT_TRUE(m_p->m_shaderPlugins.empty());      // an empty plug-in folder

    glClear(GL_COLOR_BUFFER_BIT);
    uint8_t rgba[4] = {};
    glReadPixels(320, 240, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(rgba[2], 255);
    float proj[16];
    glGetFloatv(GL_PROJECTION_MATRIX, proj);
    EXPECT_NEAR(proj[0], 2.0 / (640.0 / 480), 1e-5);      // near 2 over the half width
    EXPECT_NEAR(proj[5], 2.0 / 1.125, 1e-5);
}

TEST_F(QglStartupTest, FailingStartsAndTheirResults)
{
    // No window: the result and the banner only.
    EXPECT_EQ(m_p->Start(nullptr, 640, 480, 1, 1), QGL_ERR_RENDERING_CONTEXT);
    EXPECT_EQ(m_p->m_hRC, nullptr);
    EXPECT_EQ(m_p->m_pCaps, nullptr);
    EXPECT_EQ(DebugLog().find("OpenGL"), std::string::npos);

    // Extensions off: only the version line, and no P-buffers for mode 4.
    m_debugger.clear();
    EXPECT_EQ(m_p->StartFull(m_hWnd, 640, 480, 1, 2, 1, 4, 0), QGL_ERR_PBUFFER);
    EXPECT_EQ(m_p->m_bExtensions, 0);
    ExpectInOrder(m_debugger, {"Disable OpenGL Extensions by QGL System.\n", "OpenGL 1.1x is supported.\n"});
    for (const char* psz : {"MultisampligAA", "MultiTexture", "SeparateSpecular", "GenerateMipmap"})
        EXPECT_EQ(m_debugger.find(psz), std::string::npos) << m_debugger;
    EXPECT_EQ(m_p->m_nPixelFormat, GLenum(GL_BGRA));
    EXPECT_EQ(m_p->m_pCaps->StencilBits, 8);
    EXPECT_EQ(m_p->m_pTextureRenderer, nullptr);
    EXPECT_EQ(m_p->m_pAnaFX, nullptr);

    // Pixel type 0 lets stream plug-ins choose; other types are RGBA.
    EXPECT_EQ(m_p->StartWithStencil(m_hWnd, 640, 480, 1, 0, 0), 0);
    EXPECT_EQ(m_p->m_bComponentOrder, 1);
    EXPECT_EQ(m_p->StartWithStencil(m_hWnd, 640, 480, 1, 9, 0), 0);
    EXPECT_EQ(m_p->m_nPixelFormat, GLenum(GL_RGBA));
    EXPECT_EQ(m_p->m_bComponentOrder, 0);
}

TEST_F(QglStartupTest, TextureRendererDrawsIntoTheTextureRendererTexture)
{
    struct {
        int nMode, nSize;
        const char* pszLine;
    } const cases[] = {
        {4, 512, "解像度512x512でテクスチャレンダラを作成しました。\n"},
        {8, 2048, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        m_debugger.clear();
        ASSERT_EQ(m_p->StartWithRenderer(m_hWnd, 640, 480, 1, 1, 0, c.nMode), 0) << m_debugger;
        ASSERT_NE(m_p->m_pTextureRenderer, nullptr);
        EXPECT_EQ(m_p->m_pTextureRenderer->m_nWidth, c.nSize);
        EXPECT_EQ(m_p->m_pTextureRenderer->m_nHeight, c.nSize);
        EXPECT_EQ(m_debugger.find("解像度") != std::string::npos, c.pszLine != nullptr);
        if (c.pszLine) {
            EXPECT_NE(m_debugger.find(c.pszLine), std::string::npos);
        }
        EXPECT_EQ(KwGLGetCurrentContext(), m_p->m_pTextureRenderer->m_hRC);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        KwGLMakeCurrent(m_p->m_hDC, m_p->m_hRC);
        glBindTexture(GL_TEXTURE_2D, m_p->m_nTextureRendererTexture);
        std::vector<uint8_t> pixels(size_t(c.nSize) * c.nSize * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        EXPECT_EQ(pixels[1], 255);
        EXPECT_EQ(pixels[pixels.size() - 3], 255);
        EXPECT_EQ(pixels[0], 0);
    }
}

TEST_F(QglStartupTest, BuiltInMRcvkUnpremultiplies)
{
    ASSERT_EQ(m_p->Start(m_hWnd, 640, 480, 1, 1), 0);
    ASSERT_NE(m_p->m_pMRcvkFX, nullptr);
    GLuint nTexture = 0;
    glGenTextures(1, &nTexture);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    const uint8_t texel[4] = {64, 32, 16, 128};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    CIdentityScene scene;
    QGL_DRAW_PARAMS d {};
    std::memcpy(d.world, kIdentity, sizeof kIdentity);
    SetEffectMatrices(m_p->m_pMRcvkFX, &scene, &d);
    BindEffectTexture(m_p->m_pMRcvkFX, "RenderTarget", nTexture);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ApplyEffectPass(m_p->m_pMRcvkFX, 0);
    GLint nProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &nProgram);
    EXPECT_NE(nProgram, 0) << m_debugger;
    qgltest::DrawTexturedQuad();
    ResetEffectPass(m_p->m_pMRcvkFX);
    uint8_t rgba[4] = {};
    glReadPixels(320, 240, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const int expected[4] = {127, 63, 31, 128};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(rgba[i], expected[i], 1) << i;
    glDeleteTextures(1, &nTexture);
}

TEST_F(QglStartupTest, SecondStartLeavesNothingOfTheFirst)
{
    ASSERT_EQ(m_p->StartWithRenderer(m_hWnd, 640, 480, 1, 1, 0, 4), 0);
    const int nPrograms = LivePrograms();
    ASSERT_GE(nPrograms, 2);
    m_debugger.clear();
    ASSERT_EQ(m_p->StartWithRenderer(m_hWnd, 640, 480, 1, 1, 0, 4), 0);
    EXPECT_EQ(LivePrograms(), nPrograms);
    ExpectInOrder(m_debugger, {"AnaFX init", "plugin install start", "QGLSystem Initializing finished"});
    ASSERT_EQ(m_p->Start(m_hWnd, 640, 480, 1, 1), 0);
    EXPECT_EQ(m_p->m_pTextureRenderer, nullptr);
    EXPECT_EQ(LivePrograms(), nPrograms);
}

} // namespace
