/*
 * Runs the surface texture parts against a real GL context and checks the GL state they leave, the
 * pixels they draw, the records they save and the lines they log. GiveStill hands a part a small
 * picture, a Make call builds textures from it, and Begin and End calls bracket the drawing. The
 * tests then read the state back from GL, much of it per texture unit. Once textures are built,
 * ReleaseTextures has to run before the part dies, since the destructors log names still held. The
 * program and framebuffer stacks are tried at both ends of their fifteen entries.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Lm3dTestSupport.h"
#include "platform/MemFile.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/EdgePrimitive.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/Effect.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/EnvMapTexture.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LineMapTexture.h"

namespace {

// A w x h still, every texel its own colour: b = 40 x, g = 40 y.
std::vector<uint8_t> Picture(int w, int h)
{
    std::vector<uint8_t> v(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &v[(static_cast<size_t>(y) * w + x) * 4];
            // The 10 added to both channels keeps texel (0, 0) apart from a cleared black pixel.
            // Column 3 gives 40 * 3 + 10 = 130. The byte wraps from column 7 on (290 becomes 34),
            // so pictures should stay small.
            p[0] = static_cast<uint8_t>(40 * x + 10);
            p[1] = static_cast<uint8_t>(40 * y + 10);
            p[2] = 90;
            p[3] = 255;
        }
    return v;
}

// An ASSERT in a helper returns from the helper alone. If SetSource fails, the test is marked
// failed but its body runs on with a part that has no frames.
void GiveStill(CTextureChannel& part, int w, int h)
{
    VYR3D_TEXTURE_HEADER header {};
    header.nBits = 32;
    header.nCount = 1;
    header.nWidth = w;
    header.nHeight = h;
    header.nLoopCount = 1;
    header.fOpacity = 1.0f;
    header.nNearest = 1;
    std::vector<uint8_t> pixels = Picture(w, h);
    // The pixel vector dies when this helper returns, so the part must hold its own copy and not
    // the pointer.
    ASSERT_EQ(part.SetSource(&header, pixels.data(), MemReleaseMode_Copy), 1);
}

// GL keeps one texture matrix per unit, so the caller has to select the unit first. The result is
// column-major: element 5 is the scale of t.
std::vector<float> TextureMatrix()
{
    std::vector<float> m(16);
    glGetFloatv(GL_TEXTURE_MATRIX, m.data());
    return m;
}

// Returns the GL enum, GL_TEXTURE0 plus the unit's index, so compare it with GL_TEXTURE0 and not
// with 0.
GLint ActiveUnit()
{
    GLint n = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &n);
    return n;
}

GLint CurrentProgram()
{
    GLint n = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &n);
    return n;
}

// The callback decides which Save runs, so one part can be written both as its own class and as
// its base class.
std::string Saved(const CTextureChannel& part, void (*pfnSave)(const CTextureChannel&, CChunkCtrl*))
{
    CChunkCtrl stream;
    stream.CreateMemory();
    pfnSave(part, &stream);
    // The position returned by the seek to the end serves as the record's length. The stream must
    // then go back to the start, or the read would begin behind the last byte.
    const uint64_t n = stream.Seek(0, CChunkCtrl::end);
    std::string bytes(n, '\0');
    stream.Seek(0, CChunkCtrl::begin);
    stream.Read(bytes.data(), static_cast<UINT>(n));
    return bytes;
}

class SurfacePartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.IsValid());
        // The entry points are loaded after the context is known to be valid, as looking them up
        // needs a current one. A failed ASSERT in SetUp keeps the test body from running.
        LoadGlExtensions();
        ASSERT_NE(Lm3dGl().glActiveTextureARB, nullptr);
    }
    CKwGLTestContext m_gl {16, 16};
};

} // namespace

TEST_F(SurfacePartTest, EnvironmentMapSetsUpSphereMappingOnUnitOneAndCleansUp)
{
    EnvMapTexture env;
    // Without frames neither step touches GL.
    env.BeginEnvMap();
    // Texture generation is enabled per unit, so unit 1 must be active for the query to mean
    // anything. Unit 0 is selected again before the next step.
    Lm3dGl().glActiveTextureARB(GL_TEXTURE1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    Lm3dGl().glActiveTextureARB(GL_TEXTURE0);

    GiveStill(env, 4, 4);
    ASSERT_EQ(env.MakeEnvMapTexture(0), 1);
    env.BeginEnvMap();
    // BeginEnvMap works on unit 1 but must hand back unit 0 as the active one, or the texture
    // calls that follow would land on the wrong unit.
    EXPECT_EQ(ActiveUnit(), GL_TEXTURE0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    Lm3dGl().glActiveTextureARB(GL_TEXTURE1);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_T));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint nMode = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &nMode);
    EXPECT_EQ(nMode, GL_SPHERE_MAP);
    GLint nBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    EXPECT_EQ(static_cast<GLuint>(nBound), env.m_textures.at(0));
    // A t scale of -1 turns the picture upside down. EndEnvMap has to bring it back to 1, or later
    // textures on unit 1 would be flipped too.
    EXPECT_EQ(TextureMatrix()[5], -1.0f);
    Lm3dGl().glActiveTextureARB(GL_TEXTURE0);

    env.EndEnvMap();
    EXPECT_EQ(ActiveUnit(), GL_TEXTURE0);
    Lm3dGl().glActiveTextureARB(GL_TEXTURE1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(TextureMatrix()[5], 1.0f);
    Lm3dGl().glActiveTextureARB(GL_TEXTURE0);
    env.ReleaseTextures();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SurfacePartTest, LineMapShowsEachCharacterItsPieceOfTheLinePicture)
{
    LineMapTexture line;
    EXPECT_EQ(line.HasLineTexture(), 0);
    GiveStill(line, 4, 4);
    EXPECT_EQ(line.HasLineTexture(), 1);
    EXPECT_EQ(line.GetSourceInfo(), &line.m_info);
    const float afMin[3] = {0, 0, 0}, afMax[3] = {100, 50, 0};
    ASSERT_EQ(line.MakeLineMapTexture(0, afMin, afMax), 1);
    // The character's box is given as left, top, right, bottom inside the 100 x 50 line box. Left
    // is 25 / 100 = 0.25, top 10 / 50 = 0.2, right 50 / 100 = 0.5 and bottom 40 / 50 = 0.8, the
    // corners checked below.
    line.BeginLineMap(25, 10, 50, 40);
    const std::vector<float> m = TextureMatrix();
    // Column-major: s = m0 u + m4 v + m12, t = m1 u + m5 v + m13.
    const auto map = [&](float u, float v) {
        return std::pair<float, float>(m[0] * u + m[4] * v + m[12], m[1] * u + m[5] * v + m[13]);
    };
    EXPECT_FLOAT_EQ(map(0, 0).first, 0.25f);
    EXPECT_FLOAT_EQ(map(0, 0).second, 0.2f);
    EXPECT_FLOAT_EQ(map(1, 1).first, 0.5f);
    EXPECT_FLOAT_EQ(map(1, 1).second, 0.8f);

    // A flat line box leaves the picture whole instead of infinities.
    const float afFlat[3] = {100, 0, 0};
    ASSERT_EQ(line.MakeLineMapTexture(0, afMin, afFlat), 1);
    line.BeginLineMap(25, 10, 50, 40);
    // The test itself has not reset the matrix since the first mapping, so finding the identity
    // means the old mapping was replaced and not merely left alone.
    EXPECT_EQ(TextureMatrix(), std::vector<float>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    // No end call follows BeginLineMap in this test, so the texture matrix is reset by hand and
    // the matrix mode goes back to modelview.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    line.ReleaseTextures();
}

TEST_F(SurfacePartTest, EdgeProgramsNestOnTheStackUpToFifteen)
{
    ASSERT_NE(Lm3dGl().glCreateProgram, nullptr);
    EdgePrimitive edge;
    ProgramStack stack;
    // Without frames only the colour changes.
    edge.SetEdgeColor(0.5f, 0.25f, 0.0f, 1.0f);
    edge.BeginEdge(&stack);
    GLfloat afColour[4];
    glGetFloatv(GL_CURRENT_COLOR, afColour);
    EXPECT_EQ(std::vector<float>(afColour, afColour + 4), std::vector<float>({0.5f, 0.25f, 0.0f, 1.0f}));
    EXPECT_EQ(stack.nCount, 0);
    edge.EndEdge(&stack);
    glGetFloatv(GL_CURRENT_COLOR, afColour);
    EXPECT_EQ(std::vector<float>(afColour, afColour + 4), std::vector<float>({1, 1, 1, 1}));
    EXPECT_EQ(stack.nCount, 0);
    EXPECT_EQ(CurrentProgram(), 0);

    GiveStill(edge, 4, 4);
    ASSERT_EQ(edge.MakeTextures(0), 1);
    ASSERT_NE(edge.m_nEdgeProgram, 0u);
    EXPECT_EQ(CurrentProgram(), 0);         // built, then left unused
    // The sixteenth begin finds the stack full and adds no entry. Fifteen ends are therefore
    // enough to empty it and return to program 0.
    for (int i = 0; i < 16; ++i) edge.BeginEdge(&stack);
    EXPECT_EQ(stack.nCount, 15);
    EXPECT_EQ(CurrentProgram(), static_cast<GLint>(edge.m_nEdgeProgram));
    for (int i = 0; i < 15; ++i) edge.EndEdge(&stack);
    EXPECT_EQ(stack.nCount, 0);
    EXPECT_EQ(CurrentProgram(), 0);
    // A pop below the bottom hands back entry 0 again.
    edge.EndEdge(&stack);
    EXPECT_EQ(stack.nCount, 0);
    edge.ReleaseTextures();
    EXPECT_EQ(edge.m_nEdgeProgram, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SurfacePartTest, EdgeTextureIsFixedToTheScreen)
{
    EdgePrimitive edge;
    GiveStill(edge, 4, 4);
    ASSERT_EQ(edge.MakeTextures(0), 1);
    ASSERT_NE(edge.m_nEdgeProgram, 0u);
    ProgramStack stack;
    glViewport(0, 0, 16, 16);
    // Just the colour buffer is cleared between the two drawings, so a depth test could let the
    // first one reject the second.
    glDisable(GL_DEPTH_TEST);
    // The quad spans 0.3 in s and 0.7 in t from a start the caller picks. If the edge program used
    // these coordinates, the two drawings below would differ.
    const auto quad = [](float x0, float y0, float x1, float y1, float s) {
        glBegin(GL_QUADS);
        glTexCoord2f(s, 0);
        glVertex2f(x0, y0);
        glTexCoord2f(s + 0.3f, 0);
        glVertex2f(x1, y0);
        glTexCoord2f(s + 0.3f, 0.7f);
        glVertex2f(x1, y1);
        glTexCoord2f(s, 0.7f);
        glVertex2f(x0, y1);
        glEnd();
    };
    glClear(GL_COLOR_BUFFER_BIT);
    edge.BeginEdge(&stack);
    quad(-1, -1, 1, 1, 0);
    edge.EndEdge(&stack);
    const std::vector<uint8_t> whole = m_gl.ReadBGRA();
    // Upright: the picture's first row and column at the frame's top left.
    EXPECT_EQ(whole[0], 10);
    EXPECT_EQ(whole[1], 10);
    // Byte 1 is green, so the bottom right pixel shows the picture's last row: 40 * 3 + 10 = 130.
    EXPECT_EQ(whole[(15 * 16 + 15) * 4 + 1], 130);

    glClear(GL_COLOR_BUFFER_BIT);
    edge.BeginEdge(&stack);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(-0.5f, 0, 0);
    quad(-0.5f, -1, 0.5f, 1, 0.9f);         // the left half, moved there
    glPopMatrix();
    quad(0, -1, 1, 1, 0.1f);                // the right half
    edge.EndEdge(&stack);
    // The same area was covered by two quads with other texture coordinates, one of them under a
    // translation. Equal frames show that the picture follows the pixel's place on the screen and
    // not the geometry.
    EXPECT_EQ(m_gl.ReadBGRA(), whole);
    edge.ReleaseTextures();
}

TEST_F(SurfacePartTest, EdgeRecordsCarryTheColourAndShortOnesKeepIt)
{
    EdgePrimitive edge;
    GiveStill(edge, 2, 2);
    edge.SetEdgeColor(0.1f, 0.2f, 0.3f, 0.4f);
    const uint8_t abFirst[16] = {1, 2, 3}, abSecond[16] = {9};
    edge.SetEdgeValues(abFirst, abSecond);
    EXPECT_EQ(std::memcmp(edge.m_abEdgeValues[1], abSecond, 16), 0);
    const std::string bytes =
        Saved(edge, [](const CTextureChannel& c, CChunkCtrl* s) { static_cast<const EdgePrimitive&>(c).Save(s); });
    // Called through the base reference, Save writes the plain channel record. This relies on Save
    // being chosen by the static type; otherwise both records would have the same length.
    const std::string plain = Saved(edge, [](const CTextureChannel& c, CChunkCtrl* s) { c.Save(s); });
    // The 16 extra bytes are the four colour floats. The two 16-byte blocks of edge values would
    // not fit there.
    ASSERT_EQ(bytes.size(), plain.size() + 16);

    // nLeft is passed apart from the stream's real size, so a record can be declared too short
    // while its bytes are still present. Load returns the number of bytes it took.
    const auto load = [](EdgePrimitive& part, const std::string& b, uint64_t nLeft) {
        CMemFile file(reinterpret_cast<const uint8_t*>(b.data()), static_cast<UINT>(b.size()));
        CChunkCtrl stream;
        stream.AttachFile(&file);
        return part.Load(&stream, nLeft);
    };
    EdgePrimitive copy;
    EXPECT_EQ(load(copy, bytes, bytes.size()), bytes.size());
    EXPECT_EQ(std::vector<float>(copy.m_afEdgeColor, copy.m_afEdgeColor + 4),
              std::vector<float>({0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(copy.m_info.nWidth, 2);
    EdgePrimitive shorter;
    // With 15 of the 16 colour bytes declared, Load must take none of them: it reports the plain
    // length, and the red value stays at its initial 1.0 instead of 0.1.
    EXPECT_EQ(load(shorter, bytes, plain.size() + 15), plain.size());
    EXPECT_EQ(shorter.m_afEdgeColor[0], 1.0f);
}

TEST(Lm3dSurfaceParts, HeldTextureNamesAreLoggedOnceAtDestruction)
{
    lm3dtest::CTempFolder folder("surfacelog");
    Lm3dDbgLog().SetLogPath(folder.Wide().c_str(), u"Dbg");
    const auto logText = [&] {
        // Lines may still be buffered, so they are flushed before the folder is read.
        Lm3dDbgLog().Flush();
        std::string text;
        for (const auto& e : std::filesystem::directory_iterator(folder.Path())) text += lm3dtest::ReadBytes(e.path());
        return text;
    };
    // Each part made and destroyed holding the names given.
    const auto part = [](auto* pPart, std::vector<GLuint> names) {
        // The names are plain numbers planted in the list, not textures made by GL. The deduced
        // pointer type lets delete run the destructor of the class under test.
        pPart->m_textures = std::move(names);
        delete pPart;
    };
    struct {
        std::function<void(std::vector<GLuint>)> fnRun;
        std::string strPrefix;
    } const cases[] = {
        {[&](std::vector<GLuint> v) { part(new EnvMapTexture, v); },
         "##ERROR##  EnvMapTexture::~EnvMapTexture() mEnvMapTexIDs"},
        {[&](std::vector<GLuint> v) { part(new LineMapTexture, v); },
         "##ERROR##  LineMapTexture::~LineMapTexture() mLineMapTexIDs"},
        {[&](std::vector<GLuint> v) { part(new EdgePrimitive, v); },
         "##ERROR##  EdgePrimitive::~EdgePrimitive() mEdgeTexIDs"},
        {[&](std::vector<GLuint> v) { part(new Effect, v); }, "##ERROR##  Effect::~Effect() mEffectTexIDs"},
    };
    for (const auto& c : cases) {
        const std::string strBefore = logText();
        c.fnRun({});
        EXPECT_EQ(logText(), strBefore) << c.strPrefix;
        c.fnRun({5, 7});
        // The log grows over all cases, so the earlier text is cut off by length. This needs the
        // old text to stay in front of the new.
        const std::string strNew = logText().substr(strBefore.size());
        EXPECT_NE(strNew.find(c.strPrefix + " not null"), std::string::npos) << c.strPrefix;
        EXPECT_NE(strNew.find(c.strPrefix + "[0]:5"), std::string::npos) << c.strPrefix;
        EXPECT_NE(strNew.find(c.strPrefix + "[1]:7"), std::string::npos) << c.strPrefix;
        // The base destructor runs after the derived one. If the list were still filled by then,
        // the same names could be reported a second time under the base class.
        EXPECT_EQ(strNew.find("CTextureChannel::~CTextureChannel"), std::string::npos) << c.strPrefix;
    }
}

TEST_F(SurfacePartTest, FramebufferPushesStopAtFifteenAndPopsBindTheEntryBelow)
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    ASSERT_NE(gl.glGenFramebuffersEXT, nullptr);
    GLuint anFramebuffers[16];
    gl.glGenFramebuffersEXT(16, anFramebuffers);
    const auto bound = [] {
        // Starting from -1 keeps a query that wrote nothing from passing for framebuffer 0.
        GLint n = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &n);
        return static_cast<GLuint>(n);
    };
    FramebufferStack stack;
    for (GLuint n : anFramebuffers) stack.Push(n);
    EXPECT_EQ(stack.nCount, 15);
    // Index 14 is the fifteenth name. The sixteenth push is neither stored nor bound, so the
    // binding still matches the top of the stack.
    EXPECT_EQ(bound(), anFramebuffers[14]);
    stack.Pop();
    EXPECT_EQ(bound(), anFramebuffers[13]);
    // Fourteen entries are left, so six of these pops hit an empty stack. The count must stay at 0
    // and the default framebuffer stay bound.
    for (int i = 0; i < 20; ++i) stack.Pop();
    EXPECT_EQ(stack.nCount, 0);
    EXPECT_EQ(bound(), 0u);
    gl.glDeleteFramebuffersEXT(16, anFramebuffers);
}
