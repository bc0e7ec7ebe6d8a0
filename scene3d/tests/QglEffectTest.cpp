// Effect holders on Mesa: techniques that must compile and link, the
// semantic handles, initial values, matrices as the shader receives them,
// texture parameters, and a pass drawn and read back.
#include "scene3d/QGLSys4_6_64/render/QglEffect.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/QGLSys4_6_64/render/QglVirtualScene.h"
#include "scene3d/QGLSys4_6_64/scene/QglAnimGroup.h"
#include "scene3d/tests/QglNullScene.h"
#include "scene3d/tests/QglTestSupport.h"

namespace {

// A scene that hands out fixed matrices and keeps what it is told.
class CFakeScene : public qgltest::CNullScene {
public:
    // Both text channels append only psz and drop the two integers, so tests compare the text
    // exactly as it was handed over, in the order of the calls.
    void WriteControllerLog(const char* psz, intptr_t, intptr_t) override { m_log += psz; }
    // Copies 64 bytes, so the caller's buffer must have room for 16 floats. A test changes what
    // the effect sees by writing m_projection or m_view before the matrices are set.
    void GetProjectionMatrix(float* p) override { std::memcpy(p, m_projection, sizeof m_projection); }
    void GetModelViewMatrix(float* p) override { std::memcpy(p, m_view, sizeof m_view); }
    void SetControllerMessage(const char* psz, intptr_t, intptr_t) override { m_messages += psz; }

    std::string m_log, m_messages;
    float m_projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float m_view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The uniform is called wvp, so only the semantic in its trailing comment, written in lower case,
// can tie it to the WorldViewProj handle.
const char* const s_vertex =
    "#vertex\n"
    "#version 120\n"
    "uniform mat4 wvp; // semantic: worldviewprojection\n"
    "varying vec2 uv;\n"
    "void main() { uv = gl_MultiTexCoord0.xy; gl_Position = wvp * gl_Vertex; }\n";

// The terms multiplied by 0.0 use k and the matrices without changing the colour. The output stays
// texture times Fade, which the drawing test counts on.
const char* const s_fragment =
    "#fragment\n"
    "#version 120\n"
    "uniform sampler2D image;\n"
    "uniform float Fade;\n"
    "uniform float k = 0.25;\n"
    "uniform mat4 WorldI;\n"
    "uniform mat4 WorldIT;\n"
    "uniform mat4 WorldViewProjI;\n"
    "uniform mat4 wvpIT; /* semantic: WorldViewProjectionIT */\n"
    "varying vec2 uv;\n"
    "void main() { gl_FragColor = texture2D(image, uv) * Fade + vec4(k * 0.0 + WorldI[0][0] * 0.0"
    " + WorldIT[0][0] * 0.0 + WorldViewProjI[0][0] * 0.0 + wvpIT[0][0] * 0.0); }\n";

std::string GoodEffect()
{
    // Plain has one pass and Twice has two, so the pass count tells which technique is current.
    // Plain's pass turns the depth test off, which the drawing test looks for, and the #texture
    // line ties the sampler image to the parameter ImageTexture.
    return std::string("#technique Plain\n#pass P0\n#state BlendEnable=false DepthTestEnable=false\n") + s_vertex +
           s_fragment + "#texture image = ImageTexture\n#technique Twice\n#pass A\n" + s_vertex + s_fragment +
           "#pass B\n" + s_vertex + s_fragment;
}

// The first technique's fragment reads a varying the vertex never writes,
// which only the link finds.
std::string FirstDoesNotLink()
{
    // Fine is built from the same shaders as the good effect, so a loader that moved on to the
    // second technique would succeed and the test would notice.
    return std::string("#technique Broken\n#pass P0\n#vertex\nvoid main() { gl_Position = gl_Vertex; }\n") +
           "#fragment\nvarying vec2 lost;\nvoid main() { gl_FragColor = vec4(lost, 0.0, 1.0); }\n" +
           "#technique Fine\n#pass P0\n" + s_vertex + s_fragment;
}

// Holds a GL context, a fake scene and one effect holder for each test, and collects debugger
// output through a sink. The destructor releases the effect while the context is still alive, and
// clears the sink before the string it writes to is destroyed.
class QglEffectTest : public ::testing::Test {
protected:
    QglEffectTest() : m_gl(32, 32)
    {
        KwSetDebugOutputSink([this](const std::string& s) { m_debugger += s; });
    }
    ~QglEffectTest() override
    {
        // Also runs after tests whose load failed or that never filled m_fx, so releasing a
        // zero-filled holder has to work.
        ReleaseEffect(&m_fx);
        KwSetDebugOutputSink(nullptr);
    }
    const QglFxParameter* Handle(int n) const { return m_fx.semantics[n]; }
    std::vector<float> Value(int n) const
    {
        std::vector<float> v(16);
        // A parameter without a value gives an empty vector, which can't equal a 16-element
        // expectation. A missing matrix therefore fails the comparison and isn't taken for zeros.
        if (!QglFxValueForTest(&m_fx, Handle(n), v.data())) v.clear();
        return v;
    }

    // Declared first so that it is destroyed last, after the other members.
    CKwGLTestContext m_gl;
    CFakeScene m_scene;
    QGL_FX_EFFECT m_fx {};
    std::string m_debugger;
};

} // namespace

TEST_F(QglEffectTest, AFirstTechniqueThatDoesNotLinkFailsTheEffectThoughTheSecondWould)
{
    ASSERT_TRUE(m_gl.IsValid());
    const std::string strText = FirstDoesNotLink();
    EXPECT_EQ(LoadEffect(&m_fx, &m_scene, strText.c_str(), 0), -1);
    const std::string strNoValid = "** No valid technique (" + strText + ")\n";
    // Stops the test before the subtraction below. With a shorter message the unsigned difference
    // would wrap and substr would throw.
    ASSERT_GT(m_scene.m_messages.size(), strNoValid.size()) << "the link listing comes first";
    EXPECT_EQ(m_scene.m_messages.substr(m_scene.m_messages.size() - strNoValid.size()), strNoValid);
    // The debugger gets the link listing alone. The closing line about the missing technique,
    // which repeats the whole effect text, goes only to the scene.
    EXPECT_EQ(m_debugger, m_scene.m_messages.substr(0, m_scene.m_messages.size() - strNoValid.size()));
    EXPECT_EQ(m_scene.m_log, "");
    EXPECT_EQ(m_fx.pContext, nullptr);
}

TEST_F(QglEffectTest, TextsThatAreNotEffectsCannotBeCreated)
{
    // With bFile 0 the text is the effect source itself, with 1 it is a path. The log line repeats
    // whichever was passed.
    const struct { const char* what; std::string text; int bFile; } cases[] = {
        {"Cg syntax", "float4x4 WVP : WorldViewProjection;\ntechnique T { pass P { } }\n", 0},
        {"a pass without its fragment", "#technique T\n#pass P\n#vertex\nvoid main() {}\n", 0},
        {"a missing file", "/nonexistent/effect.fx", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene and holder for each case, so the log holds one failure and can be compared
        // whole.
        CFakeScene scene;
        QGL_FX_EFFECT fx {};
        EXPECT_EQ(LoadEffect(&fx, &scene, c.text.c_str(), c.bFile), -1);
        EXPECT_EQ(scene.m_log, "**Cannot create effect: " + c.text + "\n");
        EXPECT_FALSE(scene.m_messages.empty()) << "the listing";
    }
    QGL_FX_EFFECT fx {};
    EXPECT_EQ(LoadEffect(&fx, nullptr, "not an effect", 0), -1) << "no message scene: nothing said";
}

TEST_F(QglEffectTest, SemanticsParametersAndTechniques)
{
    ASSERT_TRUE(m_gl.IsValid());
    ASSERT_EQ(LoadEffect(&m_fx, &m_scene, GoodEffect().c_str(), 0), 0) << m_scene.m_messages;
    EXPECT_EQ(m_scene.m_log, "Use technique Plain.\n");
    EXPECT_EQ(m_fx.nTechniques, 2);
    ASSERT_NE(Handle(QGL_FX_WORLD_VIEW_PROJ), nullptr) << "worldviewprojection binds the WorldViewProj handle";
    ASSERT_NE(Handle(QGL_FX_FADE), nullptr);
    ASSERT_NE(Handle(QGL_FX_WORLD_I), nullptr);
    // The shaders declare WorldI and WorldIT but no World. The longer names must not fill the
    // plain World handle.
    EXPECT_EQ(Handle(QGL_FX_WORLD), nullptr);
    // The rest, in declaration order: the sampler, k, and the texture
    // parameter the sampler names.
    ASSERT_EQ(m_fx.nParams, 3);
    // The fragment text occurs three times in the effect, yet image and k are listed once each.
    // Uniforms bound to a semantic handle, such as Fade, are not in this list.
    EXPECT_STREQ(m_fx.pParams[0].szName, "image");
    EXPECT_EQ(m_fx.pParams[0].nClass, 6);
    EXPECT_STREQ(m_fx.pParams[1].szName, "k");
    EXPECT_EQ(m_fx.pParams[1].nClass, 1);
    EXPECT_EQ(m_fx.pParams[1].nRows, 1);
    EXPECT_FLOAT_EQ(m_fx.pParams[1].fValue, 0.25f) << "the uniform's own initial value";
    EXPECT_STREQ(m_fx.pParams[2].szName, "ImageTexture");
    EXPECT_EQ(m_fx.pParams[0].hTexture, m_fx.pParams[2].hParam);

    EXPECT_EQ(GetPassCount(&m_fx), 1);
    // The order of the rows matters. The two refused indices must leave Plain with its one pass
    // current, then 1 switches to Twice, and 0 goes back to Plain for the checks below.
    const struct { int n, nResult, nPasses; } techniques[] = {{-1, -1, 1}, {3, -1, 1}, {1, 0, 2}, {0, 0, 1}};
    for (const auto& t : techniques) {
        EXPECT_EQ(SelectTechnique(&m_fx, t.n), t.nResult) << t.n;
        EXPECT_EQ(GetPassCount(&m_fx), t.nPasses) << t.n;
    }

    // Only the number is read back, so 77 need not name a real texture.
    BindEffectTexture(&m_fx, "ImageTexture", 77);
    EXPECT_EQ(QglFxSamplerTextureForTest(&m_fx, "image"), 77u);
    EXPECT_EQ(SetEffectTexture(&m_fx, "NoSuchTexture", "x.png"), -1);
    // The result is 0 although the load fails: it says that the parameter was found, not that an
    // image was loaded. The unknown name above gives -1 and adds nothing to the log.
    EXPECT_EQ(SetEffectTexture(&m_fx, "ImageTexture", "broken.DDS"), 0);
    EXPECT_EQ(QglFxSamplerTextureForTest(&m_fx, "image"), uint32_t(-1)) << "the failed load's value, bound as it is";
    EXPECT_EQ(m_scene.m_log, "Use technique Plain.\n**Cannot load .dds texture:broken.DDS\n");
}

TEST_F(QglEffectTest, MatricesAndTheirInversesAsTheShaderReceivesThem)
{
    ASSERT_TRUE(m_gl.IsValid());
    ASSERT_EQ(LoadEffect(&m_fx, &m_scene, GoodEffect().c_str(), 0), 0) << m_scene.m_messages;
    // Column order: the projection scales x by 2, the view moves x by 3,
    // the world is singular (z flattened).
    const float p[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float v[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1};
    std::memcpy(m_scene.m_projection, p, sizeof p);
    std::memcpy(m_scene.m_view, v, sizeof v);
    QGL_DRAW_PARAMS d {};
    const float w[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    std::memcpy(d.world, w, sizeof w);
    d.fFade = 0.5f;
    SetEffectMatrices(&m_fx, &m_scene, &d);
    const std::vector<float> identity(kIdentity, kIdentity + 16);
    EXPECT_EQ(Value(QGL_FX_WORLD_I), identity) << "a singular world hands the identity";
    EXPECT_EQ(Value(QGL_FX_WORLD_IT), identity);
    // The view's shift of 3 is scaled by the projection's 2, giving 6 in element 12. The flattened
    // world leaves 0 in element 10.
    const std::vector<float> pvw = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 6, 0, 0, 1};
    EXPECT_EQ(Value(QGL_FX_WORLD_VIEW_PROJ), pvw) << "P x V x W, as M * v in the shader";
    EXPECT_EQ(Value(QGL_FX_FADE)[0], 0.5f);

    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 5, 0, 1};
    // The matrix is taken as the complete product. The scene's projection still scales x by 2, but
    // element 0 stays 1.
    SetEffectWorldMatrix(&m_fx, 9, m);
    const std::vector<float> inverse = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -5, 0, 1};
    // Transposing moves the -5 from element 13 to element 7.
    const std::vector<float> inverseT = {1, 0, 0, 0, 0, 1, 0, -5, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(Value(QGL_FX_WORLD_VIEW_PROJ), std::vector<float>(m, m + 16));
    EXPECT_EQ(Value(QGL_FX_WORLD_VIEW_PROJ_I), inverse);
    EXPECT_EQ(Value(QGL_FX_WORLD_VIEW_PROJ_IT), inverseT);

    // The scene effect's set-up hands its products over untransposed: the
    // shader sees the transpose of P x V x W x M.
    std::memcpy(d.world, kIdentity, sizeof kIdentity);
    // This call has to come first, because the world matrix reaches the effect only through d. It
    // also replaces the product set directly above.
    SetEffectMatrices(&m_fx, &m_scene, &d);
    SetEffectMatrixSetup(&m_fx, m);
    // P x V x W x M has 6 in element 12 and 5 in element 13. Transposed, they stand in elements 3
    // and 7.
    const std::vector<float> setupT = {2, 0, 0, 6, 0, 1, 0, 5, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(Value(QGL_FX_WORLD_VIEW_PROJ), setupT);
}

TEST_F(QglEffectTest, APassDrawsTheTextureTimesTheFade)
{
    ASSERT_TRUE(m_gl.IsValid());
    ASSERT_EQ(LoadEffect(&m_fx, &m_scene, GoodEffect().c_str(), 0), 0) << m_scene.m_messages;
    // Four equal texels in blue, green, red, alpha order, so the result doesn't depend on where
    // the quad samples.
    const uint8_t texels[4 * 4] = {200, 100, 40, 255, 200, 100, 40, 255, 200, 100, 40, 255, 200, 100, 40, 255};
    GLuint nTexture = 0;
    glGenTextures(1, &nTexture);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels);
    // The default minifying filter needs mipmaps. With level 0 alone the texture would be
    // incomplete and would not sample as these texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Unbound again, so the colour can only arrive if the pass binds the texture itself.
    glBindTexture(GL_TEXTURE_2D, 0);
    BindEffectTexture(&m_fx, "ImageTexture", nTexture);
    QGL_DRAW_PARAMS d {};
    std::memcpy(d.world, kIdentity, sizeof kIdentity);
    d.fFade = 0.5f;
    SetEffectMatrices(&m_fx, &m_scene, &d);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // Switched on so that both the pass's own setting and the later restoring of this one can be
    // seen.
    glEnable(GL_DEPTH_TEST);
    for (int nPass = 0; nPass < GetPassCount(&m_fx); ++nPass) {
        ApplyEffectPass(&m_fx, nPass);
        GLboolean bDepth = GL_TRUE;
        glGetBooleanv(GL_DEPTH_TEST, &bDepth);
        EXPECT_EQ(bDepth, GL_FALSE) << "the pass's state";
        qgltest::DrawTexturedQuad();
        ResetEffectPass(&m_fx);
    }
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "the state before the pass is back";
    const std::vector<uint8_t> px = m_gl.ReadBGRA();
    // Byte offsets of the first pixel, the one at row 16 and column 16, (16 * 32 + 16) * 4 = 2112,
    // and the last, 4096 - 4 = 4092.
    for (size_t i : {size_t(0), size_t(16 * 32 + 16) * 4, px.size() - 4}) {
        // Half of 200, 100 and 40, with one step allowed for rounding.
        EXPECT_NEAR(px[i + 0], 100, 1);
        EXPECT_NEAR(px[i + 1], 50, 1);
        EXPECT_NEAR(px[i + 2], 20, 1);
    }
    glDeleteTextures(1, &nTexture);
}

namespace {

TEST_F(QglEffectTest, SceneEffectItemMakesReplacesAndDropsItsHolder)
{
    lm3dtest::CTempFolder dir("qgl-effect-item");
    const std::string strGood = (dir.Path() / "good.fx").string();
    {
        FILE* f = std::fopen(strGood.c_str(), "wb");
        ASSERT_TRUE(f);
        const std::string strText = GoodEffect();
        std::fwrite(strText.data(), 1, strText.size(), f);
        // Closing flushes the text to disk before Create reads the file by its path.
        std::fclose(f);
    }
    auto* pItem = new CqglEffect;
    // An item without a holder counts no passes and must accept SelectPass and do nothing.
    EXPECT_EQ(pItem->GetPassCount(), 0);
    pItem->SelectPass(0);                   // nothing to apply
    ASSERT_EQ(pItem->Create(&m_scene, strGood.c_str()), 0) << m_scene.m_messages;
    ASSERT_TRUE(pItem->GetHolder());
    EXPECT_EQ(pItem->GetHolder()->pOwner, pItem);
    EXPECT_EQ(pItem->GetPassCount(), 1);
    pItem->SelectPass(0);
    GLint nProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &nProgram);
    EXPECT_NE(nProgram, 0);
    pItem->ResetPass();
    EXPECT_EQ(pItem->SetMatrix(kIdentity), 0);

    // A failed Create does not keep the earlier effect. The item is left as it was before the
    // first one, with no holder and no passes.
    EXPECT_EQ(pItem->Create(&m_scene, (dir.Path() / "missing.fx").string().c_str()), -1);
    EXPECT_EQ(pItem->GetHolder(), nullptr);
    EXPECT_EQ(pItem->GetPassCount(), 0);
    pItem->Release();
}

} // namespace
