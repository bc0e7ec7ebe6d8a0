/*
 * Checks window context creation, the loading of the GL entry point table, the standard blend and
 * the scene light against a real context, mostly by reading GL state back. The table and the
 * extension list used in place of the driver's are shared by all the tests, so the fixture resets
 * both around each one. LoadGlExtensions needs a current context, and what it finds decides how
 * later calls behave: whether a new window context sets a swap interval, and which blend factors
 * are applied.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/MessageTarget.h"
#include "platform/gl/KwGLTestContext.h"

namespace {

// Each test starts from an empty table and the driver's extensions.
class GlContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Lm3dSetGlExtensionsForTest(nullptr);
        Lm3dResetGlExtensionsForTest();
    }
    // This also runs when an ASSERT ends a test early, so a replaced extension list cannot reach
    // the next test. The debug sink has to go too, since it may hold a reference to a string local
    // to the finished test.
    void TearDown() override
    {
        Lm3dSetGlExtensionsForTest(nullptr);
        Lm3dResetGlExtensionsForTest();
        KwSetDebugOutputSink({});
    }
};

std::vector<float> LightValues(GLenum what, int n)
{
    // The filler -99 makes a value that GL did not write fail the comparison. Four floats are room
    // for the longest answer, and the result is then cut to the n that the caller compares.
    std::vector<float> v(4, -99.0f);
    glGetLightfv(GL_LIGHT7, what, v.data());
    v.resize(n);
    return v;
}

} // namespace

TEST_F(GlContextTest, WindowContextIsCurrentWithTheLibrarysState)
{
    HWND hWnd = KwCreateMessageTarget(u"Lm3dGlWindow", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    KwGLSetPresenter(hWnd, 32, 16, {});
    HGLRC hContext = CreateWindowGLContext(hWnd);
    ASSERT_NE(hContext, nullptr);
    EXPECT_EQ(KwGLGetCurrentContext(), hContext);
    EXPECT_EQ(KwGLGetCurrentSurface(), KwGLGetWindowSurface(hWnd));
    // The starting values differ from the expected ones, so a query that writes nothing cannot
    // pass.
    GLfloat clear[4] = {1, 1, 1, 1}, depth = 0;
    GLint stencil = 5, nDepthBits = 0, nStencilBits = 0;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencil);
    glGetIntegerv(GL_DEPTH_BITS, &nDepthBits);
    glGetIntegerv(GL_STENCIL_BITS, &nStencilBits);
    EXPECT_EQ(clear[0] + clear[1] + clear[2] + clear[3], 0.0f);
    EXPECT_EQ(depth, 1.0f);
    EXPECT_EQ(stencil, 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(nDepthBits, 24);
    EXPECT_EQ(nStencilBits, 8);

    // Before the table is loaded there is no swap-interval call; once it
    // is, a new context asks for interval 1.
    EXPECT_EQ(KwGLGetSwapInterval(), 0);
    LoadGlExtensions();
    // The first context is released so that the interval of 1 is seen on the second one, created
    // with the table loaded.
    KwGLMakeCurrent(nullptr, nullptr);
    HGLRC hSecond = CreateWindowGLContext(hWnd);
    ASSERT_NE(hSecond, nullptr);
    EXPECT_EQ(KwGLGetSwapInterval(), 1);
    // No context is current any more when the two are deleted, and the window they were made for
    // goes last.
    KwGLMakeCurrent(nullptr, nullptr);
    KwGLDeleteContext(hSecond);
    KwGLDeleteContext(hContext);
    EXPECT_EQ(CreateWindowGLContext(nullptr), nullptr);
    DestroyWindow(hWnd);
}

TEST_F(GlContextTest, TableLoadsWhatTheDriverOffers)
{
    std::string strDebug;
    // The sink is set before the load and collects everything, so the equality below also shows
    // that the version line is written just once.
    KwSetDebugOutputSink([&](const std::string& s) { strDebug += s; });
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    const LM3D_GL_ENTRY_POINTS& t = Lm3dGl();
    EXPECT_EQ(strDebug, std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + "\n");
    EXPECT_NE(t.glBlendFuncSeparateEXT, nullptr);
    EXPECT_NE(t.glGenBuffers, nullptr);
    EXPECT_NE(t.glCreateProgram, nullptr);
    EXPECT_NE(t.glVertexAttribPointer, nullptr);
    EXPECT_NE(t.glActiveTextureARB, nullptr);
    EXPECT_NE(t.glGenFramebuffersEXT, nullptr);
    EXPECT_NE(t.glMapBufferARB, nullptr);
    // Names that the driver does not offer stay null, so callers must test such an entry before
    // using it.
    EXPECT_EQ(t.wglGetGPUIDsAMD, nullptr);
    EXPECT_EQ(t.wglBlitContextFramebufferAMD, nullptr);

    // The pixel-buffer names work on our surfaces.
    int nFormat = 0;
    UINT nFormats = 0;
    // Name and value pairs, ended by a single 0. One format at most is asked for, and nFormats
    // starts at 0 so that the 1 below must come from the call.
    const int attribs[] = {WGL_STENCIL_BITS_ARB, 8, WGL_SAMPLES_ARB, 4, 0};
    ASSERT_TRUE(t.wglChoosePixelFormatARB(gl.Surface(), attribs, nullptr, 1, &nFormat, &nFormats));
    ASSERT_EQ(nFormats, 1u);
    HPBUFFERARB hPbuffer = t.wglCreatePbufferARB(gl.Surface(), nFormat, 40, 30, nullptr);
    ASSERT_NE(hPbuffer, nullptr);
    int w = 0, h = 0;
    EXPECT_TRUE(t.wglQueryPbufferARB(hPbuffer, WGL_PBUFFER_WIDTH_ARB, &w));
    EXPECT_TRUE(t.wglQueryPbufferARB(hPbuffer, WGL_PBUFFER_HEIGHT_ARB, &h));
    // One number checks both sizes: 40 * 100 + 30 = 4030.
    EXPECT_EQ(w * 100 + h, 4030);
    KwGLSurface* pDC = t.wglGetPbufferDCARB(hPbuffer);
    // The sample count belongs to the surface being drawn to, so the pixel buffer is made current
    // with the same context before asking.
    ASSERT_TRUE(KwGLMakeCurrent(pDC, gl.Context()));
    GLint nSamples = 0;
    glGetIntegerv(GL_SAMPLES, &nSamples);
    // Four samples were requested, but the test accepts any count from 2 up, which is enough to
    // show multisampling.
    EXPECT_GE(nSamples, 2);
    // The window surface is made current again before the pixel buffer's surface is released and
    // the buffer destroyed.
    ASSERT_TRUE(KwGLMakeCurrent(gl.Surface(), gl.Context()));
    EXPECT_EQ(t.wglReleasePbufferDCARB(hPbuffer, pDC), 1);
    EXPECT_TRUE(t.wglDestroyPbufferARB(hPbuffer));
    EXPECT_TRUE(t.wglSwapIntervalEXT(2));
    EXPECT_EQ(t.wglGetSwapIntervalEXT(), 2);
}

TEST_F(GlContextTest, UnlistedExtensionsStayNullAndTheBlendFallsBack)
{
    CKwGLTestContext gl(4, 4);
    ASSERT_TRUE(gl.IsValid());
    // Mesa would answer for any of these names; the loader asks only for
    // what the string lists.
    Lm3dSetGlExtensionsForTest("GL_ARB_multitexture GL_EXT_blend_func_separateX");
    LoadGlExtensions();
    const LM3D_GL_ENTRY_POINTS& t = Lm3dGl();
    EXPECT_EQ(t.glBlendFuncSeparateEXT, nullptr);
    EXPECT_EQ(t.glGenFramebuffersEXT, nullptr);
    EXPECT_EQ(t.glBlendColorEXT, nullptr);
    EXPECT_NE(t.glActiveTextureARB, nullptr);
    EXPECT_NE(t.glCreateProgram, nullptr);              // core in 4.5

    const auto blend = [] {
        GLint v[4] = {};
        glGetIntegerv(GL_BLEND_SRC_RGB, &v[0]);
        glGetIntegerv(GL_BLEND_DST_RGB, &v[1]);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &v[2]);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &v[3]);
        return std::vector<GLint>(v, v + 4);
    };
    // Without the separate call, alpha gets the same factors as colour. Drawing alpha 0.5 over
    // alpha 0 then stores 0.5 * 0.5 = 0.25, while the separate form used further down, with GL_ONE
    // for source alpha, stores 0.5.
    Lm3dApplyStandardBlend();
    EXPECT_EQ(blend(), (std::vector<GLint> {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    Lm3dSetGlExtensionsForTest(nullptr);
    // The list and the table are both put back before loading again, so the second blend sees what
    // the driver really offers.
    Lm3dResetGlExtensionsForTest();
    LoadGlExtensions();
    Lm3dApplyStandardBlend();
    EXPECT_EQ(blend(), (std::vector<GLint> {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
}

TEST_F(GlContextTest, ACallWithoutAContextLeavesTheLoadForLater)
{
    // A context left current by earlier code would let the first load succeed, so it is released
    // here. The second load follows without a reset, which shows that the failed attempt was not
    // remembered as done.
    KwGLMakeCurrent(nullptr, nullptr);
    LoadGlExtensions();
    EXPECT_EQ(Lm3dGl().glCreateProgram, nullptr);
    CKwGLTestContext gl(4, 4);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    EXPECT_NE(Lm3dGl().glCreateProgram, nullptr);
}

TEST_F(GlContextTest, SceneLightOfEachKind)
{
    CKwGLTestContext gl(4, 4);
    ASSERT_TRUE(gl.IsValid());
    // GL transforms a light's position and spot direction by the modelview matrix when they are
    // set. With the identity they read back as they were given.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // tan(pi / 8) * 200 / 1080 is about 0.41421 * 0.18519 = 0.0767062, so a light at x = 100 ends
    // up at about 7.67.
    const float u = Lm3dUnitScale();
    EXPECT_EQ(u, static_cast<float>(std::tan(M_PI / 8) * 200 / 1080));
    EXPECT_NEAR(u, 0.0767062f, 1e-7f);
    const struct {
        const char* what;
        int32_t nType;
        float pos[3];
        std::vector<float> position, direction;
        float fExponent, fCutoff;
    } cases[] = {
        {"directional, unscaled", 0, {1, 2, 3}, {1, 2, 3, 0}, {0, 0, -1}, 0, 180},
        {"point, scaled; no spot whatever the record says", 1, {100, 0, 0}, {100 * u, 0, 0, 1}, {0, 0, -1}, 0, 180},
        {"spot keeps its cone", 2, {0, 10, 0}, {0, 10 * u, 0, 1}, {0, 1, 0}, 8, 30},
    };
    // All three cases get the same direction, exponent 8 and cutoff 30. Type 2 alone passes them
    // on; the others must show GL's defaults of (0, 0, -1), 0 and 180. The fourth position value
    // is 0 for the directional light, which has no place to scale, and 1 for the other two.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VYR3D_LIGHT_INFO light {};
        light.LightType = c.nType;
        for (int i = 0; i < 3; ++i) light.Position[i] = c.pos[i];
        light.Diffuse[0] = 0.5f;
        light.Ambient[1] = 0.25f;
        light.Specular[2] = 0.75f;
        light.ConstantAttenuation = 1.0f;
        light.QuadraticAttenuation = 0.125f;
        light.SpotDirection[1] = 1.0f;
        light.SpotExponent = 8.0f;
        light.SpotCutoff = 30.0f;
        ApplyLightSetting(&light);
        EXPECT_EQ(LightValues(GL_POSITION, 4), c.position);
        EXPECT_EQ(LightValues(GL_SPOT_DIRECTION, 3), c.direction);
        EXPECT_EQ(LightValues(GL_SPOT_EXPONENT, 1)[0], c.fExponent);
        EXPECT_EQ(LightValues(GL_SPOT_CUTOFF, 1)[0], c.fCutoff);
        EXPECT_EQ(LightValues(GL_DIFFUSE, 4), (std::vector<float> {0.5f, 0, 0, 0}));
        // The attenuation goes through as given; the unit scale is not applied to it.
        EXPECT_EQ(LightValues(GL_QUADRATIC_ATTENUATION, 1)[0], 0.125f);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_LIGHT7));
        // GL starts with one-sided lighting and a scene ambient of 0.2, 0.2, 0.2, 1, so the 1 here
        // and the red of 0 below show that the call set both.
        GLint nTwoSided = 0;
        glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &nTwoSided);
        EXPECT_EQ(nTwoSided, 1);
        GLfloat ambient[4] = {};
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
        EXPECT_EQ(ambient[3], 1.0f);
        EXPECT_EQ(ambient[0], 0.0f);
    }
}
