// The rendering controller's capability probe and extension loader, on a
// Mesa context and on extension texts a test gives.
#include "scene3d/QGLSys4_6_64/render/QglCapabilities.h"

#include "scene3d/tests/QglTestSupport.h"

#include <cstring>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"

namespace {

// Each test starts from an empty entry-point table and the driver's texts.
class QglCapabilitiesTest : public qgltest::CQglRootFixture {
protected:
    QglCapabilitiesTest() { QglGl() = QGL_ENTRY_POINTS {}; }
    ~QglCapabilitiesTest() override
    {
        QglSetGlStringsForTest(nullptr, nullptr);
        QglHideEntryPointForTest(nullptr);
        QglGl() = QGL_ENTRY_POINTS {};
    }
};

} // namespace

TEST_F(QglCapabilitiesTest, ProbeOfAMesaContext)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    GLCapabilities caps;
    std::memset(&caps, 0x55, sizeof caps);
    ASSERT_EQ(ProbeGLCapabilities(&caps), &caps);
    EXPECT_EQ(caps.Version12, 1);
    EXPECT_EQ(caps.PbufferRenderTexture, 1);    // KwPlatformGL's pixel-buffer equivalents
    EXPECT_EQ(caps.Multisample, IsGLExtensionListed("GL_ARB_multisample"));
    EXPECT_EQ(caps.Multitexture, 1);
    EXPECT_EQ(caps.TextureEnvCombine, 1);
    EXPECT_EQ(caps.SeparateSpecularColor, IsGLExtensionListed("GL_EXT_blend_func_separate"));
    EXPECT_EQ(caps.StencilBits, 0);
    EXPECT_EQ(caps.Reserved9, 0);
    for (int32_t w : caps.Reserved) EXPECT_EQ(w, 0);
    EXPECT_EQ(QglHasRegisterCombiners(), 0);    // not on Mesa
    EXPECT_EQ(QglHasNonPowerOfTwo(), 1);
    EXPECT_NE(QglGl().glActiveTextureARB, nullptr);
    EXPECT_NE(QglGl().wglCreatePbufferARB, nullptr);
    EXPECT_EQ(QglGl().glCombinerInputNV, nullptr);
    // The pointers call the driver: a texture unit chosen through one reads back.
    QglGl().glActiveTextureARB(GL_TEXTURE1);
    GLint nUnit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &nUnit);
    EXPECT_EQ(nUnit, GL_TEXTURE1);
    QglGl().glActiveTextureARB(GL_TEXTURE0);
}

TEST_F(QglCapabilitiesTest, AnOldDriverLeavesEveryWordZero)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    QglSetGlStringsForTest("1.1 Old", "GL_ARB_multitexture GL_ARB_multisample ");
    GLCapabilities caps;
    ProbeGLCapabilities(&caps);
    const GLCapabilities zero {};
    EXPECT_EQ(std::memcmp(&caps, &zero, sizeof caps), 0);
    EXPECT_EQ(QglGl().glActiveTextureARB, nullptr);
    EXPECT_EQ(QglGl().wglCreatePbufferARB, nullptr);
}

TEST_F(QglCapabilitiesTest, GroupsLoadByTheirListedOrCoreEntryPoints)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    QglSetGlStringsForTest("2.1 Test", "GL_ARB_shadow_ambient GL_ARB_multitexture GL_NV_register_combiners");
    const struct { const char* name; int loaded; int listed; } cases[] = {
        {nullptr, 0, 0},
        {"GL_ARB_shadow", 1, 0},                        // no entry points: loads whatever is listed
        {"GL_ARB_shadow_ambient", 1, 1},
        {"GL_EXT_texture_compression_s3tc", 0, 0},     // not a group of the loader
        {"gl_arb_multitexture", 0, 0},                  // case counts
        {"GL_ARB_multitexture", 1, 1},
        {"GL_NV_register_combiners", 1, 1},
        {"GL_EXT_blend_func_separate", 0, 0},           // carried, not listed
        {"GL_NV_fence", 0, 0},                          // by name and count only, not listed
        {"GL_VERSION_1_5", 1, 0},
        {"WGL_EXT_swap_control", 1, 0},
        {"WGL_ARB_buffer_region", 0, 0},                // no equivalent here
        {"GL_NV_register", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "null");
        EXPECT_EQ(LoadGLExtension(c.name), c.loaded);
        EXPECT_EQ(IsGLExtensionListed(c.name), c.listed);
    }
    EXPECT_NE(QglGl().glCombinerInputNV, nullptr);
    EXPECT_NE(QglGl().glGetBufferPointerv, nullptr);
    EXPECT_NE(QglGl().wglSwapIntervalEXT, nullptr);
}

TEST_F(QglCapabilitiesTest, AMissingEntryPointStopsItsGroupWhereItIs)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    QglGl().glClientActiveTexture = reinterpret_cast<PFNGLCLIENTACTIVETEXTUREARBPROC>(&glFinish);
    QglHideEntryPointForTest("glActiveTexture");
    EXPECT_EQ(LoadGLExtension("GL_VERSION_1_2"), 0);
    // The 38 before it are set, it is null, the one after keeps its value.
    EXPECT_NE(QglGl().glBlendColor, nullptr);
    EXPECT_NE(QglGl().glMultiTexCoord4sv, nullptr);
    EXPECT_EQ(QglGl().glActiveTexture, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(QglGl().glClientActiveTexture), reinterpret_cast<void*>(&glFinish));
    // A 1.2 context has none of the 1.3 names its group carries.
    QglHideEntryPointForTest(nullptr);
    QglSetGlStringsForTest("1.2 Test", "");
    EXPECT_EQ(LoadGLExtension("GL_VERSION_1_2"), 0);
    EXPECT_NE(QglGl().glCopyTexSubImage3D, nullptr);
    EXPECT_EQ(QglGl().glMultiTexCoord1d, nullptr);
}

TEST_F(QglCapabilitiesTest, DumpWritesOneNameALineToBothLogs)
{
    std::filesystem::create_directories(Root() / "c" / "QGLLOG");
    std::filesystem::create_directories(Root() / "d");
    OpenDebugLog();
    CqglRendCtrl ctrl;
    SetLogFile(&ctrl, "d:\\caps.log");
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    // The last name, with no space after it, is not written.
    QglSetGlStringsForTest("4.5 Test", "GL_A GL_B  GL_C");
    GLCapabilities caps;
    ProbeGLCapabilities(&caps);
    EXPECT_EQ(Read(Root() / "d" / "caps.log"), "GL_A\nGL_B\n");
    EXPECT_EQ(Read(Root() / "c" / "QGLLOG" / "_QGLDebugLog_20240305.txt"), "GL_A\nGL_B\n");
}
