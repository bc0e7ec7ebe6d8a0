/*
 * Draws quads and uploads small textures in a 16 x 4 GL context, then reads back pixels, texture
 * levels and GL state to check the renderer's drawing helpers. The fixture makes the context and
 * loads the entry points before a test runs, and resets the injected texture limits after it.
 * Textures with a differently coloured top and bottom line show which texture a quad sampled and
 * which way up. The plug-in effect test puts a recording callback in place of the plug-in and
 * checks the record it receives byte by byte. The upload tests cover fitting to a size limit,
 * resampling, unpack buffers and the shared error ring.
 */
#include "scene3d/Lumora3DRender2/kit/RenderGL.h"

#include <gtest/gtest.h>

#include <GL/glext.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"
#include "scene3d/Lumora3DRender2/GlErrorList2.h"
#include "scene3d/Lumora3DRender2/kit/EffectPluginBinding.h"

namespace {

// Googletest builds a new fixture for each test, so each one starts with its own context and GL
// state left by one test does not reach the next.
class RenderGLTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no test draws without a context.
    // The entry points must be loaded before a test calls through Lm3dGl().
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.IsValid());
        LoadGlExtensions();
        glViewport(0, 0, m_gl.Width(), m_gl.Height());
        glDisable(GL_DEPTH_TEST);
        // The clear colour has alpha 0 while the test textures have alpha 255, so a pixel that was
        // never drawn cannot pass for black or coloured texture content.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The injected limits are set through a free function, not through the context, so they are
    // put back here even when a test stopped at a failed ASSERT.
    void TearDown() override { Lm3dSetTextureCapsForTest(0, 0); }

    // A 1 x 2 texture: the top line (row 0) and the bottom line, BGRA.
    static GLuint TwoLineTexture(const uint8_t top[4], const uint8_t bottom[4])
    {
        // The texture stays bound on return and the caller must delete it. Nearest filtering and
        // edge clamping keep the two lines from blending, so a pixel of the quad has exactly one
        // line's colour.
        uint8_t pixels[8];
        std::memcpy(pixels, top, 4);
        std::memcpy(pixels + 4, bottom, 4);
        GLuint n = 0;
        glGenTextures(1, &n);
        glBindTexture(GL_TEXTURE_2D, n);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // EXPECT is used because an ASSERT can only stand in a function that returns void, and
        // this one returns the texture name.
        EXPECT_EQ(TexImage2DFitRGBA(1, 2, GL_BGRA, pixels), static_cast<GLenum>(GL_NO_ERROR));
        return n;
    }

    // Here y counts from the top, as ReadBGRA gives the lines. In the 16 wide picture pixel (3, 3)
    // starts at byte (3 * 16 + 3) * 4 = 204. The pointer is valid only while the vector lives
    // unchanged.
    const uint8_t* Pixel(const std::vector<uint8_t>& bgra, int x, int y) const
    {
        return &bgra[(static_cast<size_t>(y) * m_gl.Width() + x) * 4];
    }

    // Sixteen columns give the eight texture units two columns each; four rows leave two for each
    // line of a two-line texture.
    CKwGLTestContext m_gl {16, 4};
};

// The bytes are in BGRA order, so red has its 255 in the third place.
constexpr uint8_t kRed[4] = {0, 0, 255, 255};
constexpr uint8_t kBlue[4] = {255, 0, 0, 255};

} // namespace

TEST_F(RenderGLTest, PictureQuadOrientations)
{
    const GLuint nTexture = TwoLineTexture(kRed, kBlue);
    for (bool bOrientation : {false, true}) {
        SCOPED_TRACE(bOrientation ? "orientation 1" : "orientation 0");
        glClear(GL_COLOR_BUFFER_BIT);
        DrawPictureQuad(nTexture, false, bOrientation);
        // Orientation 0: texture row 0 at the top of the viewport; 1: at
        // framebuffer row 0, the line glReadPixels gives first (ReadBGRA
        // gives the top line first, so that is its last line).
        const std::vector<uint8_t> bgra = m_gl.ReadBGRA();
        const uint8_t* pTop = Pixel(bgra, 3, 0);
        const uint8_t* pBottom = Pixel(bgra, 3, m_gl.Height() - 1);
        EXPECT_EQ(std::memcmp(pTop, bOrientation ? kBlue : kRed, 4), 0);
        EXPECT_EQ(std::memcmp(pBottom, bOrientation ? kRed : kBlue, 4), 0);
        // The quad must leave its texture bound, so the binding is part of what is checked here.
        GLint nBound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
        EXPECT_EQ(static_cast<GLuint>(nBound), nTexture);
    }
    glDeleteTextures(1, &nTexture);
}

namespace {

// Shows unit k's texture (through its texture matrix) in the k-th band of
// two columns, so one picture tells which texture and which coordinates
// every unit got.
const char* const kBandsVertex = R"(#version 120
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_TextureMatrix[1] * gl_MultiTexCoord1;
    gl_TexCoord[2] = gl_TextureMatrix[2] * gl_MultiTexCoord2;
    gl_TexCoord[3] = gl_TextureMatrix[3] * gl_MultiTexCoord3;
    gl_TexCoord[4] = gl_TextureMatrix[4] * gl_MultiTexCoord4;
    gl_TexCoord[5] = gl_TextureMatrix[5] * gl_MultiTexCoord5;
    gl_TexCoord[6] = gl_TextureMatrix[6] * gl_MultiTexCoord6;
    gl_TexCoord[7] = gl_TextureMatrix[7] * gl_MultiTexCoord7;
}
)";
// gl_FragCoord.x is at pixel centres: columns 0 and 1 give 0.25 and 0.75, both band 0, and column
// 15 gives 7.75, band 7.
const char* const kBandsFragment = R"(#version 120
uniform sampler2D t0, t1, t2, t3, t4, t5, t6, t7;
void main()
{
    int k = int(gl_FragCoord.x / 2.0);
    vec4 c;
    if (k == 0) c = texture2D(t0, gl_TexCoord[0].st);
    else if (k == 1) c = texture2D(t1, gl_TexCoord[1].st);
    else if (k == 2) c = texture2D(t2, gl_TexCoord[2].st);
    else if (k == 3) c = texture2D(t3, gl_TexCoord[3].st);
    else if (k == 4) c = texture2D(t4, gl_TexCoord[4].st);
    else if (k == 5) c = texture2D(t5, gl_TexCoord[5].st);
    else if (k == 6) c = texture2D(t6, gl_TexCoord[6].st);
    else c = texture2D(t7, gl_TexCoord[7].st);
    gl_FragColor = c;
}
)";

// The program is still in use on return. The caller has to unbind and delete it, or later draws
// would go through these shaders.
GLuint BuildBandsProgram()
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    const GLuint nProgram = gl.glCreateProgram();
    for (auto [type, pszSource] : {std::pair {GL_VERTEX_SHADER, kBandsVertex}, std::pair {GL_FRAGMENT_SHADER, kBandsFragment}}) {
        const GLuint nShader = gl.glCreateShader(type);
        gl.glShaderSource(nShader, 1, &pszSource, nullptr);
        gl.glCompileShader(nShader);
        GLint nOk = 0;
        gl.glGetShaderiv(nShader, GL_COMPILE_STATUS, &nOk);
        EXPECT_TRUE(nOk);
        gl.glAttachShader(nProgram, nShader);
        // An attached shader is only marked for deletion here; it lives until the program is
        // deleted, so linking below still works.
        gl.glDeleteShader(nShader);
    }
    gl.glLinkProgram(nProgram);
    GLint nLinked = 0;
    gl.glGetProgramiv(nProgram, GL_LINK_STATUS, &nLinked);
    EXPECT_TRUE(nLinked);
    // glUniform1i writes to the program in use, so this has to come before the sampler loop.
    // Sampler tk then reads unit k.
    gl.glUseProgram(nProgram);
    for (int k = 0; k < 8; ++k) {
        const std::string strName = "t" + std::to_string(k);
        gl.glUniform1i(gl.glGetUniformLocation(nProgram, strName.c_str()), k);
    }
    return nProgram;
}

} // namespace

TEST_F(RenderGLTest, MultiTextureQuadsGiveEachUnitItsTextureAndOrientation)
{
    ASSERT_TRUE(Lm3dGl().glCreateProgram && Lm3dGl().glActiveTextureARB);
    // Texture i: top line (i * 20, 10, 200), bottom line (i * 20, 90, 50).
    GLuint textures[8];
    // Blue names the texture, up to 7 * 20 = 140 and so within a byte; green tells the line, 10
    // for the top and 90 for the bottom.
    for (int i = 0; i < 8; ++i) {
        const uint8_t top[4] = {static_cast<uint8_t>(i * 20), 10, 200, 255};
        const uint8_t bottom[4] = {static_cast<uint8_t>(i * 20), 90, 50, 255};
        textures[i] = TwoLineTexture(top, bottom);
    }
    const GLuint nProgram = BuildBandsProgram();
    // Per unit: the texture it must show and its orientation.
    struct CWant { int nTexture, nOrientation; };
    const GLuint* t = textures;
    // The place in units is the texture unit. In the last case unit 1 has {3, 1}: it must show
    // texture 3, the fourth argument, in orientation 1, while its neighbours stay in orientation
    // 0.
    const struct { const char* what; void (*fnDraw)(const GLuint*); std::vector<CWant> units; } cases[] = {
        {"eight, orientation 0", [](const GLuint* p) { DrawPictureQuad8(p, false); },
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}},
        {"eight, orientation 1", [](const GLuint* p) { DrawPictureQuad8(p, true); },
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
        {"two: b flipped by its texture matrix", [](const GLuint* p) { DrawTwoTextureQuad(p[0], p[1]); },
         {{0, 0}, {1, 1}}},
        {"three: units 0, 2, 1 take a, b, c", [](const GLuint* p) { DrawThreeTextureQuad(p[0], p[1], p[2]); },
         {{0, 1}, {2, 1}, {1, 1}}},
        {"four: units 0, 1, 2, 3 take a, d, b, c", [](const GLuint* p) { DrawFourTextureQuad(p[0], p[1], p[2], p[3]); },
         {{0, 0}, {3, 1}, {1, 0}, {2, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        glClear(GL_COLOR_BUFFER_BIT);
        c.fnDraw(t);
        const std::vector<uint8_t> bgra = m_gl.ReadBGRA();
        // Only the units a case lists are checked; the bands of the other units are not read.
        for (size_t k = 0; k < c.units.size(); ++k) {
            SCOPED_TRACE("unit " + std::to_string(k));
            // The top is read in the band's first column and the bottom in its second, so both
            // columns count. For {3, 1} the top pixel must have blue 60 and green 90, the bottom
            // one blue 60 and green 10.
            const uint8_t* pTop = Pixel(bgra, static_cast<int>(k) * 2, 0);
            const uint8_t* pBottom = Pixel(bgra, static_cast<int>(k) * 2 + 1, m_gl.Height() - 1);
            EXPECT_EQ(pTop[0], c.units[k].nTexture * 20);
            EXPECT_EQ(pBottom[0], c.units[k].nTexture * 20);
            EXPECT_EQ(pTop[1], c.units[k].nOrientation ? 90 : 10);
            EXPECT_EQ(pBottom[1], c.units[k].nOrientation ? 10 : 90);
        }
    }
    // A program in use would only be marked for deletion, so it is taken out of use first.
    Lm3dGl().glUseProgram(0);
    Lm3dGl().glDeleteProgram(nProgram);
    glDeleteTextures(8, textures);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {

// The callback is a plain function with no test object to write to, so what it saw is kept in
// statics. The test has to reset the call count before a draw.
EFFECT_DISP_PARAM s_lastParam;
const void* s_pLastOwner = nullptr;
int s_nDispCalls = 0;

// Copies the whole record, so the test can look at it after the draw has returned.
int RecordingDisp(const void* pOwner, const EFFECT_DISP_PARAM* pParam)
{
    ++s_nDispCalls;
    s_pLastOwner = pOwner;
    std::memcpy(&s_lastParam, pParam, sizeof(s_lastParam));
    return 1;
}

// Reads by byte offset instead of by field name, so the layout a plug-in sees is tested too. The
// memcpy avoids alignment and aliasing trouble; the offset plus the size of T must stay inside the
// record.
template <class T> T At(size_t nOffset)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&s_lastParam) + nOffset, sizeof(v));
    return v;
}

} // namespace

TEST_F(RenderGLTest, PluginEffectRecord)
{
    EFFECT_PLUGIN_BINDING binding;
    binding.draw = RecordingDisp;
    const float fMin[2] = {-2.0f, -1.5f}, fMax[2] = {3.0f, 4.5f};
    // tan(22.5 degrees) is about 0.41421; times 200 / 1080 it is 0.076706, and one over that is
    // about 13.037, half the side of the default square.
    const float fDefault = 1.0f / static_cast<float>(std::tan(22.5 * 3.14159265358979323846 / 180.0) * 200.0 / 1080.0);
    // A rectangle counts only when both corners are given: with a minimum alone the default square
    // is expected.
    const struct { const char* what; const float* pMin; const float* pMax; float x0, y0, x1, y1; } cases[] = {
        {"no rectangle", nullptr, nullptr, -fDefault, -fDefault, fDefault, fDefault},
        {"only a minimum", fMin, nullptr, -fDefault, -fDefault, fDefault, fDefault},
        {"a rectangle", fMin, fMax, -2.0f, -1.5f, 3.0f, 4.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Wipes the previous case's record, so old values cannot pass for new ones.
        std::memset(&s_lastParam, 0xCD, sizeof(s_lastParam));
        s_nDispCalls = 0;
        // Lighting on and a grey colour are the opposite of what is expected after the draw, so
        // the state checks below show that the draw set them.
        glEnable(GL_LIGHTING);
        glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
        DrawPluginEffect(&binding, 3, 5, 0.25f, c.pMin, c.pMax);
        ASSERT_EQ(s_nDispCalls, 1);
        EXPECT_EQ(s_pLastOwner, &binding);
        EXPECT_EQ(At<int32_t>(0), 3);
        EXPECT_EQ(At<int32_t>(4), 5);
        EXPECT_EQ(At<float>(8), 0.25f);
        EXPECT_EQ(At<int32_t>(12), 1);
        EXPECT_FLOAT_EQ(At<float>(16), c.x0);
        EXPECT_FLOAT_EQ(At<float>(20), c.y0);
        EXPECT_FLOAT_EQ(At<float>(24), c.x1);
        EXPECT_FLOAT_EQ(At<float>(28), c.y1);
        EXPECT_EQ(At<float>(32), 0.0f);
        EXPECT_EQ(At<float>(36), 0.0f);
        EXPECT_EQ(At<float>(40), 1.0f);
        EXPECT_EQ(At<float>(44), 1.0f);
        EXPECT_EQ(At<int32_t>(80), 1);
        // Outside the fields checked above, bytes 48 to 215 must be zero; bytes 80 to 83 are
        // skipped because they hold the 1. The ASSERT stops at the first wrong byte instead of
        // listing them all.
        for (size_t i = 48; i < 216; ++i) {
            if (i >= 80 && i < 84) continue;
            ASSERT_EQ(reinterpret_cast<const uint8_t*>(&s_lastParam)[i], 0) << "byte " << i;
        }
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        GLfloat colour[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[0], 1.0f);
        EXPECT_EQ(colour[3], 1.0f);
    }
    EXPECT_NEAR(fDefault, 13.037, 0.001);
    // Without a Disp entry (the plug-in did not load) nothing is called.
    binding.draw = nullptr;
    // Both a binding without a draw function and a null binding must be accepted quietly.
    s_nDispCalls = 0;
    DrawPluginEffect(&binding, 0, 0, 0.5f, nullptr, nullptr);
    DrawPluginEffect(nullptr, 0, 0, 0.5f, nullptr, nullptr);
    EXPECT_EQ(s_nDispCalls, 0);
}

TEST_F(RenderGLTest, UploadsFitTheInjectedCapabilities)
{
    // Without NPOT a side drops to a power of two: 1920 and 1080 both become 1024. With it a side
    // changes only above the limit, and on its own: 5000 x 3000 becomes 4096 x 3000, so the
    // proportions are not kept.
    const struct { const char* what; int nMax, nNpot, w, h, fw, fh; } cases[] = {
        {"no NPOT, 8192", 8192, -1, 1920, 1080, 1024, 1024},
        {"NPOT, 4096: 4K straight", 4096, 1, 3840, 2160, 3840, 2160},
        {"NPOT, 4096: wider clamped", 4096, 1, 5000, 3000, 4096, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lm3dSetTextureCapsForTest(c.nMax, c.nNpot);
        GLuint n = 0;
        glGenTextures(1, &n);
        glBindTexture(GL_TEXTURE_2D, n);
        // Null pixels only allocate the level, which is enough to read its size back.
        EXPECT_EQ(TexImage2DFitRGBA(c.w, c.h, 0, GL_BGRA, 0, nullptr), static_cast<GLenum>(GL_NO_ERROR));
        GLint w = 0, h = 0, nInternal = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &nInternal);
        EXPECT_EQ(w, c.fw);
        EXPECT_EQ(h, c.fh);
        // A driver may report the internal format in its unsized or its sized form, so either one
        // passes.
        EXPECT_TRUE(nInternal == GL_RGBA || nInternal == GL_RGBA8) << nInternal;
        glDeleteTextures(1, &n);
    }
}

TEST_F(RenderGLTest, FittedPixelsAreResampledByTheirFormat)
{
    // 4 x 2 pixels into a context of at most 2: each texel averages two
    // columns. 3-byte pixels must be read as 3 bytes, not 4.
    Lm3dSetTextureCapsForTest(2, 1);
    for (GLenum format : {static_cast<GLenum>(GL_BGRA), static_cast<GLenum>(GL_BGR)}) {
        const int nBytes = format == GL_BGR ? 3 : 4;
        SCOPED_TRACE(nBytes);
        // Blue x * 10 + base, green by row, red 200 + x.
        const auto source = [nBytes](int nBase) {
            std::vector<uint8_t> src;
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < 4; ++x) {
                    const uint8_t px[4] = {static_cast<uint8_t>(x * 10 + nBase), static_cast<uint8_t>(y * 100),
                                           static_cast<uint8_t>(200 + x), 255};
                    // Only the first nBytes are kept, so BGR drops the alpha and a line of four
                    // pixels takes 12 bytes instead of 16.
                    src.insert(src.end(), px, px + nBytes);
                }
            }
            return src;
        };
        GLuint n = 0;
        glGenTextures(1, &n);
        glBindTexture(GL_TEXTURE_2D, n);
        // Lines are packed without padding. Two BGR pixels take 6 bytes, which an alignment of 4
        // would step over as 8.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The full upload must come first, since the second pass only replaces pixels of an
        // existing level. Its base of 40 changes the blues, so the first pass's pixels cannot
        // satisfy the second check.
        for (int nBase : {0, 40}) {
            const bool bSub = nBase != 0;
            SCOPED_TRACE(bSub ? "TexSubImage2DFitOrigin" : "TexImage2DFitRGBA");
            const std::vector<uint8_t> src = source(nBase);
            if (bSub) TexSubImage2DFitOrigin(4, 2, format, src.data());
            else ASSERT_EQ(TexImage2DFitRGBA(4, 2, format, src.data()), static_cast<GLenum>(GL_NO_ERROR));
            uint8_t back[2 * 2 * 4] = {};
            glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, back);
            // Columns 0, 1 average to blue base + 5 and red 200.5 (201);
            // columns 2, 3 to base + 25 and 202.5 (203).
            const uint8_t b0 = static_cast<uint8_t>(nBase + 5), b1 = static_cast<uint8_t>(nBase + 25);
            // Green stays 0 in the first line and 100 in the second because two lines already fit
            // the limit and are not averaged. Alpha is 255 for BGR as well, where GL fills it in.
            const uint8_t want[2 * 2 * 4] = {b0, 0, 201, 255, b1, 0, 203, 255, b0, 100, 201, 255, b1, 100, 203, 255};
            EXPECT_EQ(std::vector<uint8_t>(back, back + 16), std::vector<uint8_t>(want, want + 16));
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glDeleteTextures(1, &n);
    }
}

TEST_F(RenderGLTest, WithAnUnpackBufferThePixelsAreAnOffset)
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    ASSERT_TRUE(gl.glGenBuffers && gl.glBindBuffer && gl.glBufferData);
    // The buffer holds 16 bytes of padding, then a 2 x 2 picture.
    std::vector<uint8_t> data(16, 0xEE);
    const uint8_t picture[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    data.insert(data.end(), picture, picture + 16);
    GLuint nBuffer = 0, nTexture = 0;
    gl.glGenBuffers(1, &nBuffer);
    gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, nBuffer);
    gl.glBufferData(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(data.size()), data.data(), GL_STATIC_DRAW);
    glGenTextures(1, &nTexture);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    // The buffer is still bound, so GL takes the null pointer as offset 0. The 16 bytes of padding
    // just fill 2 x 2 texels, which leaves the texture at 0xEE before the next upload.
    ASSERT_EQ(TexImage2DFitRGBA(2, 2, GL_BGRA, nullptr), static_cast<GLenum>(GL_NO_ERROR));
    // The 16 is no readable address, so it has to reach GL as an offset. Finding 0xEE in the
    // texture afterwards would mean the offset was lost.
    TexSubImage2DFitOrigin(2, 2, GL_BGRA, reinterpret_cast<const void*>(uintptr_t {16}));
    // While the buffer stays bound, later uploads would take their pointers as offsets too.
    gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    uint8_t back[16] = {};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, back);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 16), std::vector<uint8_t>(picture, picture + 16));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteTextures(1, &nTexture);
    gl.glDeleteBuffers(1, &nBuffer);
}

// The ring is shared and may already hold errors, so the counts are compared with the one taken
// before the first error.
TEST_F(RenderGLTest, UploadErrorsGoIntoTheSharedRing)
{
    GLuint n = 0;
    glGenTextures(1, &n);
    glBindTexture(GL_TEXTURE_2D, n);
    // An error left pending by earlier GL work is recorded, not answered.
    const int nBefore = Ren2GlErrorRing().GetRealCount();
    // The unknown capability leaves GL_INVALID_ENUM pending. The next upload must still answer
    // GL_NO_ERROR, so a caller does not take an older error for its own, and the ring grows by
    // one.
    glEnable(0x7FFF);
    EXPECT_EQ(TexImage2DFitRGBA(2, 2, GL_BGRA, nullptr), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(Ren2GlErrorRing().GetRealCount(), nBefore + 1);
    // The upload's own error is recorded and answered.
    EXPECT_EQ(TexImage2DFitRGBA(2, 2, 0x1234, nullptr), static_cast<GLenum>(GL_INVALID_ENUM));
    EXPECT_EQ(Ren2GlErrorRing().GetRealCount(), nBefore + 2);
    glDeleteTextures(1, &n);
}

TEST_F(RenderGLTest, BlackMaterial)
{
    // Lighting is turned on first, so finding it off afterwards shows that the call did it.
    glEnable(GL_LIGHTING);
    SetBlackMaterial();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    for (GLenum what : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR}) {
        // The nines are values the query must overwrite. All four components have to be 0, alpha
        // included, which differs from GL's default material with its alpha of 1.
        GLfloat v[4] = {9, 9, 9, 9};
        glGetMaterialfv(GL_FRONT, what, v);
        EXPECT_EQ(std::vector<GLfloat>(v, v + 4), std::vector<GLfloat>(4, 0.0f)) << what;
    }
}
