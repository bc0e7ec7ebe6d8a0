/*
 * Checks the effect drawing helpers by calling each one and comparing its numbers, GL state or
 * pixels with values worked out by hand. The cases on GlHelpersTest run in a real GL context and
 * read results back through GL queries, texture reads or the frame itself. The plain TEST cases
 * cover arithmetic and bookkeeping and run without that fixture. Most are driven by tables whose
 * text column is traced, so a failing row can be told from its neighbours.
 */
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/EffectGlHelpers.h"

#include <gtest/gtest.h>

#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/StreamingTextureBuffer.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"

namespace {

// gtest builds a new fixture for each test, so every GL case starts from a fresh context and
// default GL state. m_gl is constructed before SetUp, which is why the entry points can be loaded
// there.
class GlHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so the cases may use the entry
        // points without checking the context again.
        ASSERT_TRUE(m_gl.IsValid());
        LoadGlExtensions();
        ASSERT_NE(Lm3dGl().glCreateProgram, nullptr);
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp failed, possibly before the entry points were loaded,
        // hence the check of the pointer.
        if (Lm3dGl().glUseProgram) Lm3dGl().glUseProgram(0);
        // The mask test's sink refers to a vector local to its body, which is gone by now. Left in
        // place, the next debug output would write into a dead object.
        KwSetDebugOutputSink({});
    }
    // The size matters: the mask test expects a viewport width of 8 after drawing to a 4 wide
    // target, and the light test reads 8 columns.
    CKwGLTestContext m_gl {8, 4};
};

// A w x h BGRA texture of one value per pixel.
GLuint MakeTexture(int w, int h, const std::vector<uint8_t>& bgra)
{
    GLuint n = 0;
    glGenTextures(1, &n);
    glBindTexture(GL_TEXTURE_2D, n);
    // The default minifying filter wants mipmaps, and with level 0 alone the texture would be
    // incomplete. NEAREST also keeps each texel's exact value, which the pixel comparisons rely
    // on.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // GL reads w * h * 4 bytes from the vector without knowing its size, so the caller must supply
    // at least that many.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return n;
}

std::vector<float> TextureMatrix()
{
    // GL returns the matrix column by column: the scales sit at 0 and 5, the x and y translations
    // at 12 and 13.
    std::vector<float> m(16);
    glGetFloatv(GL_TEXTURE_MATRIX, m.data());
    return m;
}

GLint Blend(GLenum what)
{
    GLint n = 0;
    glGetIntegerv(what, &n);
    return n;
}

} // namespace

TEST(Lm3dEffectGl, ColourOffsetsMoveTowardOneOrZero)
{
    float colour[4] = {1, 1, 0, 1};
    // A positive offset moves a channel that share of the way to 1, a negative one that share of
    // the way to 0. For 0.4, an offset of 0.25 gives 0.4 + 0.6 * 0.25 = 0.55, and -0.25 gives 0.4
    // * 0.75 = 0.3.
    const float offset[4] = {-0.5f, 0, 0.5f, -1};
    ApplyColourOffset(colour, offset);
    EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float> {0.5f, 1, 0.5f, 0}));
    float grey[4] = {0.4f, 0.4f, 0.4f, 0.4f};
    const float up[4] = {0.25f, -0.25f, 1, 0};
    ApplyColourOffset(grey, up);
    EXPECT_FLOAT_EQ(grey[0], 0.55f);
    EXPECT_FLOAT_EQ(grey[1], 0.3f);
    EXPECT_FLOAT_EQ(grey[2], 1.0f);
    EXPECT_FLOAT_EQ(grey[3], 0.4f);
}

TEST_F(GlHelpersTest, TextureFitLetterboxesAndPillarboxes)
{
    // A picture wider than its box scales y by the ratio of the aspects: 16/9 over 1. Alignment 0
    // centres with (1 - 16/9) / 2 = -0.3889, 1 leaves the offset at 0 and 2 uses the whole 1 -
    // 16/9. In the kind 2 row the box is the wider one, so x gets the scale 2 and the offset (1 -
    // 2) / 2 = -0.5. A height of 0 must give the identity instead of a division by zero.
    const struct {
        const char* what; int w, h; float bw, bh; int nKind, nAlign; float sx, sy, tx, ty;
    } cases[] = {
        {"wide picture in a square, centred", 1920, 1080, 1, 1, 1, 0, 1, 16.0f / 9, 0, -0.3888889f},
        {"wide picture, far edge", 1920, 1080, 1, 1, 1, 2, 1, 16.0f / 9, 0, 1 - 16.0f / 9},
        {"wide picture, near edge", 1920, 1080, 1, 1, 1, 1, 1, 16.0f / 9, 0, 0},
        {"wide box, kind 2", 100, 100, 2, 1, 2, 0, 2, 1, -0.5f, 0},
        {"same aspect", 200, 100, 4, 2, 1, 0, 1, 1, 0, 0},
        {"kind 0", 1920, 1080, 1, 1, 0, 0, 1, 1, 0, 0},
        {"picture without height", 1920, 0, 1, 1, 1, 0, 1, 1, 0, 0},
    };
    glMatrixMode(GL_TEXTURE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows that expect the identity prove nothing unless the matrix is reset first, since
        // the previous row's scale would still be there.
        glLoadIdentity();
        ApplyTextureFit(c.w, c.h, c.bw, c.bh, c.nKind, c.nAlign);
        const std::vector<float> m = TextureMatrix();
        EXPECT_NEAR(m[0], c.sx, 1e-5);
        EXPECT_NEAR(m[5], c.sy, 1e-5);
        EXPECT_NEAR(m[12], c.tx, 1e-4);
        EXPECT_NEAR(m[13], c.ty, 1e-4);
    }
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

TEST_F(GlHelpersTest, BlendCodesSetTheFactorsOfTheirBytes)
{
    ASSERT_NE(Lm3dGl().glBlendFuncSeparateEXT, nullptr);
    // The code holds four factors, from the high byte down: colour source, colour destination,
    // alpha source, alpha destination. 0x02010304 therefore reads 2, 1 for colour and 3, 4 for
    // alpha. When the two low bytes are 0, alpha takes the colour factors, as 0x05060000 shows. A
    // code that is 0 throughout is a case of its own, with ONE as alpha source.
    const struct {
        const char* what; int nCode; GLint src, dst, srcA, dstA;
    } cases[] = {
        {"5, 6: alpha blending for colour and alpha", 0x05060000, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA,
         GL_ONE_MINUS_SRC_ALPHA},
        {"0: the standard blend", 0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
        {"alpha factors of their own", 0x02010304, GL_ONE, GL_ZERO, GL_DST_COLOR, GL_ONE_MINUS_SRC_COLOR},
        {"saturate and destination alpha", 0x09070000, GL_SRC_ALPHA_SATURATE, GL_DST_ALPHA, GL_SRC_ALPHA_SATURATE,
         GL_DST_ALPHA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each row from factors that no row expects as a set, so a call that changes
        // nothing can't pass on the previous row's state.
        glBlendFunc(GL_ONE, GL_ONE);
        ApplyBlendCode(c.nCode, 1);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(Blend(GL_BLEND_SRC_RGB), c.src);
        EXPECT_EQ(Blend(GL_BLEND_DST_RGB), c.dst);
        EXPECT_EQ(Blend(GL_BLEND_SRC_ALPHA), c.srcA);
        EXPECT_EQ(Blend(GL_BLEND_DST_ALPHA), c.dstA);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // A zero code in a used position is refused by GL; the factors stay.
    ApplyBlendCode(0x00060000, 0);
    // The second argument switches blending: 1 enabled it in the loop, 0 disables it here even
    // though the factors are refused.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    // This is the source factor of the table's last row, so a row added at the end changes the
    // value expected here.
    EXPECT_EQ(Blend(GL_BLEND_SRC_RGB), GL_SRC_ALPHA_SATURATE);
}

TEST_F(GlHelpersTest, MaskKeepsThePictureWhereTheMaskIsDarkerThanTheStep)
{
    std::vector<std::string> lines;
    // Installed before Create, because the shader compile messages checked at the end are sent
    // while the program is built.
    KwSetDebugOutputSink([&](const std::string& s) { lines.push_back(s); });
    // Mask greys 0, 100, 150, 255 against a step of 128 (0.502).
    const std::vector<uint8_t> picture = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    const std::vector<uint8_t> mask = {0, 0, 0, 255, 100, 100, 100, 255, 150, 150, 150, 255, 255, 255, 255, 255};
    const GLuint nPicture = MakeTexture(4, 1, picture), nMask = MakeTexture(4, 1, mask);
    LumaMaskTarget target {};
    LumaMaskTarget::Create(&target, 4, 1);
    ASSERT_NE(target.nProgram, 0u);
    ASSERT_NE(target.nFramebuffer, 0u);
    // Starts at -1 so that a query that writes nothing can't be mistaken for program 0.
    GLint nProgram = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &nProgram);
    EXPECT_EQ(nProgram, 0);
    LumaMaskTarget::Render(&target, nPicture, nMask, 128);
    std::vector<uint8_t> got(16);
    glBindTexture(GL_TEXTURE_2D, target.nColorTexture);
    // Writes the whole level into got, whose 16 bytes fit exactly 4 x 1 pixels of 4 bytes.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, got.data());
    // Only alpha is cut; the red stays in all four pixels. Greys 0 and 100 (0.392) lie below the
    // step and keep 255, while 150 (0.588) and 255 get 0.
    EXPECT_EQ(got, (std::vector<uint8_t> {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 0, 255, 0}));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The target is 4 wide and the context 8, so an 8 here shows that Render put the caller's
    // viewport back.
    EXPECT_EQ(viewport[2], 8);
    LumaMaskTarget::Free(&target);
    EXPECT_EQ(target.nFramebuffer, 0u);
    EXPECT_EQ(target.nColorTexture, 0u);
    GLuint textures[2] = {nPicture, nMask};
    glDeleteTextures(2, textures);
    // Fatal, because the next check indexes the first line.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "\nフラグメントシェーダーコンパイル\n");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "バーテックスシェーダーコンパイル\n"), lines.end());
}

// Free deletes every GL object Create made, with framebuffers and on a GL
// without them (where the target is a colour texture and its program).
TEST_F(GlHelpersTest, MaskTargetFreeDeletesEverythingCreateMade)
{
    // Taken by non-const reference because the test swaps an entry of the shared table. A null
    // glGenFramebuffersEXT plays a GL without framebuffers.
    LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    ASSERT_NE(gl.glIsProgram, nullptr);
    const auto genFramebuffers = gl.glGenFramebuffersEXT;
    for (const bool bFramebuffers : {true, false}) {
        SCOPED_TRACE(bFramebuffers ? "with framebuffers" : "without framebuffers");
        if (!bFramebuffers) gl.glGenFramebuffersEXT = nullptr;
        LumaMaskTarget target {};
        LumaMaskTarget::Create(&target, 4, 1);
        // Free zeroes the handles in target, so the names are copied first to ask GL about them
        // afterwards.
        const LumaMaskTarget made = target;
        ASSERT_NE(made.nProgram, 0u);
        ASSERT_TRUE(glIsTexture(made.nColorTexture));
        EXPECT_EQ(made.nFramebuffer != 0, bFramebuffers);
        LumaMaskTarget::Free(&target);
        // Put back only after Free, so that Create and Free see the same set of entry points.
        gl.glGenFramebuffersEXT = genFramebuffers;
        // GL keeps a deleted program alive while it is current, so a false answer also shows that
        // Free did not leave it in use.
        EXPECT_FALSE(gl.glIsProgram(made.nProgram));
        EXPECT_FALSE(glIsTexture(made.nColorTexture));
        EXPECT_EQ(target.nProgram, 0u);
        EXPECT_EQ(target.nColorTexture, 0u);
        EXPECT_EQ(target.nDepthBuffer, 0u);
        EXPECT_EQ(target.nFramebuffer, 0u);
        // Freed twice, or never made: nothing to do.
        LumaMaskTarget::Free(&target);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// The mask target is made, drawn and freed while the caller draws into a
// framebuffer object of its own: each step hands that one back.
TEST_F(GlHelpersTest, MaskTargetHandsBackTheCallersFramebuffer)
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    ASSERT_TRUE(Lm3dHasFramebuffers());
    const auto bound = [] {
        GLint n = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &n);
        return static_cast<GLuint>(n);
    };
    const GLuint nCallerTexture = MakeTexture(8, 4, std::vector<uint8_t>(8 * 4 * 4, 0));
    GLuint nCaller = 0;
    gl.glGenFramebuffersEXT(1, &nCaller);
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, nCaller);
    gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, nCallerTexture, 0);
    const GLuint nPicture = MakeTexture(4, 1, std::vector<uint8_t>(16, 255));
    const GLuint nMask = MakeTexture(4, 1, std::vector<uint8_t>(16, 0));
    LumaMaskTarget target {};
    LumaMaskTarget::Create(&target, 4, 1);
    // Without a framebuffer of its own the target would have no reason to change the binding, and
    // the checks below would pass for nothing.
    ASSERT_NE(target.nFramebuffer, 0u);
    EXPECT_EQ(bound(), nCaller);
    LumaMaskTarget::Render(&target, nPicture, nMask, 128);
    EXPECT_EQ(bound(), nCaller);
    LumaMaskTarget::Free(&target);
    EXPECT_EQ(bound(), nCaller);
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    gl.glDeleteFramebuffersEXT(1, &nCaller);
    const GLuint textures[3] = {nCallerTexture, nPicture, nMask};
    glDeleteTextures(3, textures);
}

TEST_F(GlHelpersTest, BandLightBrightensTheMiddleColumn)
{
    const std::vector<uint8_t> grey(8 * 4, 64);
    const GLuint nPicture = MakeTexture(8, 1, grey);
    // Creation leaves the new program current, as checked below. The glUniform calls further down
    // depend on that, since they write to the current program.
    const GLuint nProgram = CreateLightFilterProgram();
    ASSERT_NE(nProgram, 0u);
    GLint nCurrent = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &nCurrent);
    EXPECT_EQ(static_cast<GLuint>(nCurrent), nProgram);
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    // The defaults the program declares.
    float fTilt = 0, color[4] = {};
    gl.glGetUniformfv(nProgram, gl.glGetUniformLocation(nProgram, "tilt"), &fTilt);
    gl.glGetUniformfv(nProgram, gl.glGetUniformLocation(nProgram, "light_color"), color);
    EXPECT_FLOAT_EQ(fTilt, 0.1f);
    EXPECT_EQ(std::vector<float>(color, color + 4), (std::vector<float> {0.7f, 0.7f, 0.7f, 0.0f}));
    // The band sits at 0.5, with the centre and rim sizes adding up to 0.3. Columns 3 and 4 have
    // their middles at 0.4375 and 0.5625, only 0.0625 away, while columns 0 and 7 are 0.4375 away
    // and must stay at 64.
    gl.glUniform1i(gl.glGetUniformLocation(nProgram, "light_kind"), 1);
    gl.glUniform1f(gl.glGetUniformLocation(nProgram, "point"), 0.5f);
    gl.glUniform1f(gl.glGetUniformLocation(nProgram, "light_center_size"), 0.2f);
    gl.glUniform1f(gl.glGetUniformLocation(nProgram, "light_rim_size"), 0.1f);
    gl.glUniform1f(gl.glGetUniformLocation(nProgram, "tilt"), 0.0f);
    glViewport(0, 0, 8, 4);
    // Clearing to 0 makes sure the 64s at the edges come from the drawn picture and not from the
    // background.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawTexturePair(nPicture, nPicture);
    const std::vector<uint8_t> got = m_gl.ReadBGRA();
    const auto green = [&](int x) { return got[static_cast<size_t>(x) * 4 + 1]; };
    EXPECT_EQ(green(0), 64);
    EXPECT_EQ(green(7), 64);
    EXPECT_GT(green(3), 200);
    EXPECT_GT(green(4), 200);
    EXPECT_EQ(got[3 * 4 + 3], 64);          // alpha stays the picture's
    // Unbound first, because deleting the current program would only mark it for deletion.
    gl.glUseProgram(0);
    gl.glDeleteProgram(nProgram);
    glDeleteTextures(1, &nPicture);
}

TEST(Lm3dEffectGl, PlayLengthOfASource)
{
    // Hold times count: 10 frames held 2 give 20. With the loop range [2, 8), the lead-in and the
    // tail play once and the 6 frames inside repeat: 2 + 2 * 6 + 2 = 16, or 22 for three passes. A
    // given loop count of -1 leaves the source's own in force. A delay of 10 less first frame 3
    // adds 7 to the 10 frames. An offset of 1 makes the hold 3, less one at the end: 3 * 10 - 1 =
    // 29.
    const struct {
        const char* what; int nCount, nHold, nLoop, nStart, nEnd, nFirst, nDelay, nLimit, bStream, nGivenLoop,
            nOffset; float fScale; int bRoot, nLength;
    } cases[] = {
        {"10 frames, hold 2, once", 10, 2, 1, 0, 0, 0, 0, 0, 0, -1, 0, 1, 0, 20},
        {"endless counts one pass", 10, 2, 0, 0, 0, 0, 0, 0, 0, -1, 0, 1, 0, 20},
        {"twice over [2, 8)", 10, 1, 2, 2, 8, 0, 0, 0, 0, -1, 0, 1, 0, 16},
        {"given loop count 3", 10, 1, 2, 2, 8, 0, 0, 0, 0, 3, 0, 1, 0, 22},
        {"frame limit", 10, 2, 1, 0, 0, 0, 0, 5, 0, -1, 0, 1, 0, 5},
        {"start delay less first frame", 10, 1, 1, 0, 0, 3, 10, 0, 0, -1, 0, 1, 0, 17},
        {"time scale 2", 10, 2, 1, 0, 0, 0, 0, 0, 0, -1, 0, 2, 0, 10},
        {"frame offset widens the hold", 10, 2, 1, 0, 0, 0, 0, 0, 0, -1, 1, 1, 0, 29},
        {"root: scale and offset ignored", 10, 2, 1, 0, 0, 0, 0, 0, 0, -1, 1, 2, 1, 20},
        {"streamed", 0, 1, 1, 0, 0, 0, 0, 0, 1, -1, 0, 1, 0, 256},
        {"no frames", 0, 1, 1, 0, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextureSourceInfo info {};
        info.nCount = c.nCount;
        info.nStep = c.nHold;
        info.nLoopCount = c.nLoop;
        info.nStartFrame = c.nStart;
        info.nEndFrame = c.nEnd;
        info.nStartCut = c.nFirst;
        info.nStartDelay = c.nDelay;
        // This field caps the whole length in frames, whatever its name suggests: 5 comes back
        // where 10 frames held 2 would give 20.
        info.nUnitLoopCount = c.nLimit;
        SetTexStream(info, c.bStream);
        EXPECT_EQ(TextureSourceInfo::GetPlayLength(&info, c.nGivenLoop, c.nOffset, c.fScale, c.bRoot), c.nLength);
    }
}

TEST(Lm3dEffectGl, ShowingAFrameMarksItsSlot)
{
    CStreamingTextureBuffer buffer;
    EXPECT_EQ(CStreamingTextureBuffer::ShowFrame(&buffer, 5), 1);      // nothing requested yet
    buffer.SetFrameSize(2, 2);
    // One 2 x 2 frame at 4 bytes a pixel.
    const std::vector<uint8_t> f(16, 1);
    ASSERT_EQ(buffer.PushFrame(f.data(), 4, 40), 1);
    ASSERT_EQ(buffer.PushFrame(f.data(), 5, 50), 1);
    // Frame 6 was never pushed, so with frames waiting the answer is 0, unlike the 1 given by the
    // empty buffer above.
    EXPECT_EQ(CStreamingTextureBuffer::ShowFrame(&buffer, 6), 0);
    EXPECT_EQ(CStreamingTextureBuffer::ShowFrame(&buffer, 5), 1);
    const int nSlot = buffer.FindSlot(5);
    ASSERT_GE(nSlot, 0);
    EXPECT_EQ(buffer.m_slots[nSlot].nState, 3);
    // Frame 4 was accepted earlier but can no longer be found once the later frame 5 has been
    // shown.
    EXPECT_EQ(buffer.FindSlot(4), -1);
    // Showing the same frame again must succeed and leave its slot marked, as happens when a frame
    // is held.
    EXPECT_EQ(CStreamingTextureBuffer::ShowFrame(&buffer, 5), 1);
    EXPECT_EQ(buffer.m_slots[nSlot].nState, 3);
}

TEST(Lm3dEffectGl, MatrixAndVectorRoutines)
{
    float a[16] = {1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 3, 0, 0, 0, 1};
    // Both operands and the result share the same array, so the routine may not overwrite an input
    // it still needs. The entries double: 2 + 2 = 4 and 3 + 3 = 6.
    MatrixMultiply4(a, a);
    EXPECT_EQ(std::vector<float>(a, a + 16), (std::vector<float> {1, 4, 0, 0, 0, 1, 0, 0, 0, 0, 1, 6, 0, 0, 0, 1}));
    // Pins the order of the factors: multiplied the other way round, the 5 would land in element 5
    // and element 0 would be 0.
    float rowOrder[16] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const float column[16] = {0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    MatrixMultiply4(rowOrder, column);
    EXPECT_EQ(rowOrder[0], 5.0f);       // a[0][1] * b[1][0]

    const float pi = std::acos(-1.0f);
    const struct { const char* what; std::vector<float> in, inverse; } cases[] = {
        {"identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"diagonal", {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
         {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"a right-angle rotation", {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
         {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        float out[16];
        MatrixInverse4(out, k.in.data());
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(out[i], k.inverse[i], 1e-6) << i;
        std::vector<float> inPlace = k.in;
        // A null source means the matrix is inverted in place.
        MatrixInverse4(inPlace.data(), nullptr);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(inPlace[i], k.inverse[i], 1e-6) << i;
    }
    // A general matrix times its inverse is the identity.
    const float m[16] = {4, 7, 2, 1, 3, 6, 1, 0, 2, 5, 3, 1, 1, 1, 1, 5};
    float product[16], inverse[16];
    MatrixInverse4(inverse, m);
    std::copy(m, m + 16, product);
    MatrixMultiply4(product, inverse);
    // Every fifth element, 0, 5, 10 and 15, lies on the diagonal.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-5) << i;

    // minusX has length 2 and diagonal the square root of 2, so the angles come out right only if
    // the lengths are divided out.
    const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, minusX[3] = {-2, 0, 0}, diagonal[3] = {1, 1, 0};
    EXPECT_FLOAT_EQ(VectorAngle(x, y), pi / 2);
    EXPECT_FLOAT_EQ(VectorAngle(x, x), 0.0f);
    EXPECT_FLOAT_EQ(VectorAngle(x, minusX), pi);
    EXPECT_FLOAT_EQ(VectorAngle(diagonal, y), pi / 4);
}
