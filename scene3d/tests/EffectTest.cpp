/*
 * Drives Effect against a real OpenGL context, with shader files the tests write into a temporary
 * folder. The fixture points the module folder there and hooks the file search, so a test can
 * check both the program that came out and the patterns looked for. A frame and a kind go in
 * first, then MakeEffect builds the program, BeginEffect sets up the drawing state and EndEffect
 * takes the program out of use. ReleaseTextures drops the program and is called while the context
 * still exists. The last test checks Save and Load, with records cut short.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/Effect.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Lm3dTestSupport.h"
#include "platform/MemFile.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"

namespace {

constexpr char s_szPassVertex[] =
    "void main(void)\n"
    "{\n"
    "\tgl_Position = ftransform();\n"
    "\tgl_TexCoord[0] = gl_MultiTexCoord0;\n"
    "\tgl_FrontColor = gl_Color;\n"
    "}\n";
// Half of unit 0 and half of unit 1.
constexpr char s_szMixFragment[] =
    "uniform sampler2D texture0;\n"
    "uniform sampler2D texture1;\n"
    "void main(void)\n"
    "{\n"
    "\tgl_FragColor = mix(texture2D(texture0, gl_TexCoord[0].st), texture2D(texture1, gl_TexCoord[0].st), 0.5);\n"
    "}\n";
// The tangent has to reach an output: a linker may drop an attribute that has no effect, and its
// location would then be -1. Here it becomes the vertex colour, which the plain fragment stage
// multiplies in.
constexpr char s_szTangentVertex[] =
    "attribute vec3 tangent;\n"
    "void main(void)\n"
    "{\n"
    "\tgl_Position = ftransform();\n"
    "\tgl_TexCoord[0] = gl_MultiTexCoord0;\n"
    "\tgl_FrontColor = vec4(tangent, 1.0);\n"
    "}\n";
constexpr char s_szPlainFragment[] =
    "uniform sampler2D texture0;\n"
    "void main(void)\n"
    "{\n"
    "\tgl_FragColor = texture2D(texture0, gl_TexCoord[0].st) * gl_Color;\n"
    "}\n";

// Gives the channel one opaque 2 x 2 frame of a single colour. A failed ASSERT in here leaves just
// this helper; the calling test goes on.
void Give(CTextureChannel& part, uint8_t b, uint8_t g, uint8_t r)
{
    VYR3D_TEXTURE_HEADER header {};
    header.nBits = 32;
    header.nCount = 1;
    header.nWidth = 2;
    header.nHeight = 2;
    header.nLoopCount = 1;
    header.fOpacity = 1.0f;
    std::vector<uint8_t> pixels;
    // Four pixels of 4 bytes make the 16 bytes that 2 x 2 at 32 bits needs, in the order blue,
    // green, red, alpha.
    for (int i = 0; i < 4; ++i) pixels.insert(pixels.end(), {b, g, r, 255});
    // The vector is freed on return, so the channel must not go on pointing into it; hence the
    // copy mode.
    ASSERT_EQ(part.SetSource(&header, pixels.data(), MemReleaseMode_Copy), 1);
}

std::string Cwd()
{
    char sz[4096];
    return getcwd(sz, sizeof sz) ? sz : "";
}

class EffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test draws without a context.
        ASSERT_TRUE(m_gl.IsValid());
        // Entry points are looked up after m_gl has made its context, and the next check stops the
        // test if shader programs are not available.
        LoadGlExtensions();
        ASSERT_NE(Lm3dGl().glCreateProgram, nullptr);
        std::filesystem::create_directories(m_folder.Path() / "effect");
        Lm3dSetModuleFolderForTest(CString(m_folder.Path().string()).GetString());
        // The hook keeps a pointer to this fixture, so TearDown has to take it out before the
        // fixture goes.
        Lm3dSetEffectSearchForTest([this](const std::u16string& s) { m_searched.push_back(s); });
        m_strCwd = Cwd();
    }
    void TearDown() override
    {
        // Finding shader files must leave the process's working directory as it was; this is
        // checked after each test.
        EXPECT_EQ(Cwd(), m_strCwd);
        Lm3dSetEffectSearchForTest({});
        Lm3dSetModuleFolderForTest(u"");
    }
    void Write(const std::string& name, const char* pszText)
    {
        std::ofstream(m_folder.Path() / "effect" / name, std::ios::binary) << pszText;
    }
    CKwGLTestContext m_gl {8, 8};
    lm3dtest::CTempFolder m_folder {"effect"};
    // Patterns in the order they were searched. They add up until a test clears them.
    std::vector<std::u16string> m_searched;
    std::string m_strCwd;
};

} // namespace

// The kind is written with at least two digits: 7 looks for effect07*, 123 for effect123*. A
// program needs both stages, so kind 5 searches twice and still ends with 0.
TEST_F(EffectTest, KindsFindTheirShaderFilesByNumber)
{
    Write("effect7.frag", "not a shader");          // one digit: no match
    Write("effect07_b.frag", s_szPlainFragment);
    Write("effect07_a.frag", s_szPlainFragment);    // sorted first
    Write("effect07_a.vert", s_szPassVertex);
    Write("EFFECT123x.FRAG", s_szPlainFragment);    // names as a Windows folder matches them
    Write("effect123x.vert", s_szPassVertex);
    Write("effect05.frag", s_szPlainFragment);      // a fragment stage alone
    struct {
        int nKind;
        bool bProgram;
        std::vector<std::u16string> searched;
    } const cases[] = {
        {7, true, {u"effect07*.frag", u"effect07*.vert"}},
        {123, true, {u"effect123*.frag", u"effect123*.vert"}},
        {5, false, {u"effect05*.frag", u"effect05*.vert"}},
        {9, false, {u"effect09*.frag"}},    // no fragment file: no vertex search
    };
    for (const auto& c : cases) {
        // Cleared for each row, as the expected list holds the searches of that row alone.
        m_searched.clear();
        const GLuint n = LoadEffectProgram(c.nKind);
        EXPECT_EQ(n != 0, c.bProgram) << c.nKind;
        EXPECT_EQ(m_searched, c.searched) << c.nKind;
        if (n) Lm3dGl().glDeleteProgram(n);
    }
    // Loading must not leave a program in use. The -1 shows up if the query writes nothing.
    GLint nCurrent = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &nCurrent);
    EXPECT_EQ(nCurrent, 0);
}

TEST_F(EffectTest, AFragmentStageThatFailsStopsBeforeTheVertexStage)
{
    Effect effect;
    effect.SetKind(2);
    // Without a frame MakeEffect would not search at all, and the test would prove nothing about
    // the failed compile.
    Give(effect, 0, 0, 255);
    Write("effect02.frag", "void main(void) { syntax error }");
    Write("effect02.vert", s_szPassVertex);
    // MakeEffect reports 1 even though the shader did not compile; m_nProgram is what tells
    // whether there is a program. A good vertex file lies ready, so its missing search comes from
    // the failure.
    ASSERT_EQ(effect.MakeEffect(0), 1);
    EXPECT_EQ(effect.m_nProgram, 0u);
    EXPECT_EQ(m_searched, std::vector<std::u16string>({u"effect02*.frag"}));
    effect.ReleaseTextures();
}

TEST_F(EffectTest, KindTwoMixesBothUnitsThroughItsShader)
{
    Write("effect02.frag", s_szMixFragment);
    Write("effect02.vert", s_szPassVertex);
    Effect effect;
    effect.SetKind(2);
    Give(effect, 255, 0, 0);                // blue: the effect's frame, unit 1
    ASSERT_EQ(effect.MakeEffect(0), 1);
    ASSERT_NE(effect.m_nProgram, 0u);
    GLuint nRed = 0;
    glGenTextures(1, &nRed);
    // The shader reads this texture through unit 0, while the effect's own frame has to arrive on
    // unit 1.
    glBindTexture(GL_TEXTURE_2D, nRed);
    const uint8_t red[4] = {0, 0, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, red);
    // The texture has level 0 alone. The default minifying filter wants mipmaps and would leave it
    // incomplete, so it could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glViewport(0, 0, 8, 8);
    glDisable(GL_DEPTH_TEST);
    effect.BeginEffect();
    GLint nActive = 0;
    // Unit 0 has to be active again after BeginEffect, or the caller's next bind would replace the
    // effect's frame on unit 1.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &nActive);
    EXPECT_EQ(nActive, GL_TEXTURE0);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(-1, -1);
    glTexCoord2f(1, 0), glVertex2f(1, -1);
    glTexCoord2f(1, 1), glVertex2f(1, 1);
    glTexCoord2f(0, 1), glVertex2f(-1, 1);
    glEnd();
    effect.EndEffect();
    const std::vector<uint8_t> pixels = m_gl.ReadBGRA();
    // Blue is 0.5 * 0 + 0.5 * 255 = 127.5 and red the same the other way round. Rounding may give
    // 127 or 128, hence the tolerance of 1.
    EXPECT_NEAR(pixels[0], 128, 1);
    EXPECT_EQ(pixels[1], 0);
    EXPECT_NEAR(pixels[2], 128, 1);
    GLint nCurrent = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &nCurrent);
    EXPECT_EQ(nCurrent, 0);
    glDeleteTextures(1, &nRed);
    // Texturing is switched per unit, so unit 1 must be active to turn it off there.
    Lm3dGl().glActiveTextureARB(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    Lm3dGl().glActiveTextureARB(GL_TEXTURE0);
    effect.ReleaseTextures();
    EXPECT_EQ(effect.m_nProgram, 0u);
}

TEST_F(EffectTest, KindFourLightsTheObjectAndFindsItsTangent)
{
    Write("effect04.frag", s_szPlainFragment);
    Write("effect04.vert", s_szTangentVertex);
    Effect effect;
    effect.SetKind(4);
    Give(effect, 1, 2, 3);
    ASSERT_EQ(effect.MakeEffect(0), 1);
    ASSERT_NE(effect.m_nProgram, 0u);
    // 0 is a valid location; -1 would mean the program has no active attribute of that name.
    EXPECT_GE(effect.GetTangentLocation(), 0);
    // Lighting starts off, so finding it on can only be the work of BeginEffect.
    glDisable(GL_LIGHTING);
    effect.BeginEffect();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLint nActive = 0, nCurrent = 0, nWrap = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &nActive);
    EXPECT_EQ(nActive, GL_TEXTURE0);
    glGetIntegerv(GL_CURRENT_PROGRAM, &nCurrent);
    EXPECT_EQ(static_cast<GLuint>(nCurrent), effect.m_nProgram);
    // The wrap mode belongs to the texture bound on the active unit, so the query has to switch to
    // unit 1 and back.
    Lm3dGl().glActiveTextureARB(GL_TEXTURE1);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &nWrap);
    EXPECT_EQ(nWrap, GL_REPEAT);
    glDisable(GL_TEXTURE_2D);
    Lm3dGl().glActiveTextureARB(GL_TEXTURE0);
    effect.EndEffect();
    glDisable(GL_LIGHTING);
    effect.ReleaseTextures();
}

// Both shader files exist, so the empty search list comes from the missing frame. The second half
// turns it round: a frame is there but the kind is 0, and BeginEffect again changes no state.
TEST_F(EffectTest, WithoutFramesOrKindNothingHappens)
{
    Write("effect04.frag", s_szPlainFragment);
    Write("effect04.vert", s_szTangentVertex);
    Effect effect;
    effect.SetKind(4);
    EXPECT_EQ(effect.MakeEffect(0), 1);
    EXPECT_EQ(effect.m_nProgram, 0u);
    EXPECT_TRUE(m_searched.empty());
    glDisable(GL_LIGHTING);
    effect.BeginEffect();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    Give(effect, 1, 2, 3);
    effect.SetKind(0);
    EXPECT_EQ(effect.HasKind(), 0);
    effect.BeginEffect();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(EffectTest, RecordsRoundTripAndShortOnesKeepWhatTheyCannotRead)
{
    Effect effect;
    effect.SetKind(3);
    // These values are exact in binary, so the loaded colour can be compared without a tolerance.
    effect.SetEdgeColor(0.5f, 0.25f, 0.125f, 1.0f);
    Give(effect, 1, 2, 3);
    CChunkCtrl out;
    out.CreateMemory();
    effect.Save(&out);
    // Seeking to the end gives the record's length n; the stream must go back to the start before
    // the read.
    const uint64_t n = out.Seek(0, CChunkCtrl::end);
    std::string bytes(n, '\0');
    out.Seek(0, CChunkCtrl::begin);
    out.Read(bytes.data(), static_cast<UINT>(n));

    // The stream holds the whole record each time. What stops a short load is nLeft, not the end
    // of the file.
    const auto load = [](Effect& part, const std::string& b, uint64_t nLeft) {
        CMemFile file(reinterpret_cast<const uint8_t*>(b.data()), static_cast<UINT>(b.size()));
        CChunkCtrl stream;
        stream.AttachFile(&file);
        return part.Load(&stream, nLeft);
    };
    Effect copy;
    EXPECT_EQ(load(copy, bytes, n), n);
    EXPECT_EQ(copy.GetKind(), 3);
    EXPECT_EQ(copy.m_info.nCount, 1);
    EXPECT_EQ(copy.m_afColor[2], 0.125f);

    Effect shorter;
    shorter.SetKind(6);
    shorter.SetEdgeColor(0.75f, 0.75f, 0.75f, 0.75f);
    Give(shorter, 1, 2, 3);
    // Two bytes are too few for anything: Load takes 0 bytes, resets the kind and drops the frame,
    // but leaves the colour.
    EXPECT_EQ(load(shorter, bytes, 2), 0u);
    EXPECT_EQ(shorter.GetKind(), 0);
    EXPECT_EQ(shorter.m_info.nCount, 0);
    EXPECT_EQ(shorter.m_pData, nullptr);
    EXPECT_EQ(shorter.m_afColor[0], 0.75f);
    // Without the colour's 16 bytes the colour stays as well.
    EXPECT_EQ(load(shorter, bytes, n - 1), n - 16);
    // The kind comes from the record again, but after n - 16 bytes just 15 are left for four
    // floats, so the colour is still 0.75 and not 0.5.
    EXPECT_EQ(shorter.GetKind(), 3);
    EXPECT_EQ(shorter.m_afColor[0], 0.75f);
}
