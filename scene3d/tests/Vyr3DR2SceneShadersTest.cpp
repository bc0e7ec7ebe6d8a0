// The scene control's two programs and its full-screen quad, drawn on
// Mesa and read back: the lighting program's cross-fade, band and flash,
// and the mask program's inverted alpha.

#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneShaders.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"

namespace {

// The size fixes the sample points: with the quad filling the viewport, pixel x is shaded at (x +
// 0.5) / 64 across, which is where the exact edge pixels in the band case come from.
constexpr int kW = 64;
constexpr int kH = 8;

// A kW x kH texture: the left half in one BGRA colour, the right in another.
GLuint Texture(std::vector<uint8_t> left, std::vector<uint8_t> right)
{
    // Each colour holds four bytes in B, G, R, A order, and the split falls at x = 32. All rows
    // are alike, so the result reads the same whichever way up it is drawn.
    std::vector<uint8_t> px(size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int k = 0; k < 4; ++k) px[4 * (size_t(y) * kW + x) + k] = x < kW / 2 ? left[k] : right[k];
    GLuint n = 0;
    glGenTextures(1, &n);
    glBindTexture(GL_TEXTURE_2D, n);
    // The default minifying filter wants mipmaps, and a texture with level 0 alone would be
    // incomplete under it. Nearest sampling also keeps the two halves from blending at the seam.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return n;
}

// Compares one pixel of the middle row, channel by channel. The default tolerance of 1 absorbs
// rounding to bytes, such as 63.75 being stored as 63 or 64.
bool Near(const std::vector<uint8_t>& px, int x, std::vector<int> bgra, int nTolerance = 1)
{
    // Four bytes a pixel, row 4: x = 10 starts at byte 4 * (4 * 64 + 10) = 1064.
    const size_t i = 4 * (size_t(kH / 2) * kW + x);
    for (int k = 0; k < 4; ++k)
        if (std::abs(int(px[i + k]) - bgra[k]) > nTolerance) return false;
    return true;
}

std::vector<int> At(const std::vector<uint8_t>& px, int x)
{
    const size_t i = 4 * (size_t(kH / 2) * kW + x);
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

} // namespace

TEST(Vyr3DR2SceneShaders, LightingProgramCrossFadesAndLaysItsLightOver)
{
    // GL calls need a current context, so it is created and checked before the extensions are
    // loaded and the program is built.
    CKwGLTestContext gl(kW, kH);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    auto& f = Lm3dGl();
    const GLuint nProgram = Ren2MakeLightingProgram();
    ASSERT_NE(nProgram, 0u);
    GLint nCurrent = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &nCurrent);
    // The lighting program's maker leaves its program current, unlike the mask program's maker,
    // which leaves none.
    EXPECT_EQ(GLuint(nCurrent), nProgram);

    const GLuint red = Texture({0, 0, 255, 255}, {0, 0, 255, 255});
    const GLuint blue = Texture({255, 0, 0, 255}, {255, 0, 0, 255});
    const GLuint black = Texture({0, 0, 0, 255}, {0, 0, 0, 255});
    struct Case {
        const char* what;
        // Texture a is what shows at transition 0 and b is what it fades to: at 0.25, red keeps
        // 0.75 * 255 = 191 and blue gains 64.
        GLuint a, b;
        int nKind;
        float fPoint, fTransition, fCentre;
        std::vector<std::pair<int, std::vector<int>>> expect;    // x, BGRA
    };
    // The band's edges fall between pixel centres: x = 25 lies at 0.398 and 26 at 0.414, either
    // side of 0.4, while 37 lies at 0.586 and 38 at 0.602, either side of 0.6.
    const Case cases[] = {
        {"kind 0 is a plain cross-fade", red, blue, 0, 0.5f, 0.25f, 0.0f, {{10, {64, 0, 191, 255}}, {50, {64, 0, 191, 255}}}},
        // Centre 0.2 at point 0.5: the band is s in 0.4..0.6, all white
        // inside, untouched outside, from one pixel to the next.
        {"kind 1 with rim 0 is a hard band", black, black, 1, 0.5f, 0.0f, 0.2f,
         {{25, {0, 0, 0, 255}}, {26, {255, 255, 255, 255}}, {37, {255, 255, 255, 255}}, {38, {0, 0, 0, 255}}}},
        {"kind 3 peaks at point 0.5", black, black, 3, 0.5f, 0.0f, 0.0f, {{10, {178, 178, 178, 255}}}},
        {"kind 3 is 0 at point 0", black, black, 3, 0.0f, 0.0f, 0.0f, {{10, {0, 0, 0, 255}}}},
        {"kind 3 is 0 at point 1", black, black, 3, 1.0f, 0.0f, 0.0f, {{10, {0, 0, 0, 255}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glViewport(0, 0, kW, kH);
        // Clearing to alpha 0 tells a drawn black pixel, whose alpha is 255, from one the quad
        // never reached.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // glUniform calls act on the current program, so it must be bound first. Uniform values
        // stay in the program between draws, so each case sets all six again.
        f.glUseProgram(nProgram);
        f.glUniform1i(f.glGetUniformLocation(nProgram, "light_kind"), c.nKind);
        f.glUniform1f(f.glGetUniformLocation(nProgram, "point"), c.fPoint);
        f.glUniform1f(f.glGetUniformLocation(nProgram, "transition"), c.fTransition);
        f.glUniform1f(f.glGetUniformLocation(nProgram, "light_center_size"), c.fCentre);
        f.glUniform1f(f.glGetUniformLocation(nProgram, "light_rim_size"), 0.0f);
        f.glUniform1f(f.glGetUniformLocation(nProgram, "tilt"), 0.0f);
        Ren2DrawFullScreenQuad(c.a, c.b);
        const std::vector<uint8_t> px = gl.ReadBGRA();
        for (const auto& [x, bgra] : c.expect) {
            const std::vector<int> got = At(px, x);
            EXPECT_TRUE(Near(px, x, bgra)) << "x " << x << ": " << got[0] << "," << got[1] << "," << got[2] << ","
                                           << got[3];
        }
    }
    // Deleting a program that is still current only marks it for deletion, so it is unbound first.
    f.glUseProgram(0);
    f.glDeleteProgram(nProgram);
}

TEST(Vyr3DR2SceneShaders, MaskProgramTurnsAlphaIntoItsInverseInEveryChannel)
{
    CKwGLTestContext gl(kW, kH);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    auto& f = Lm3dGl();
    const GLuint nProgram = Ren2MakeMaskProgram();
    ASSERT_NE(nProgram, 0u);
    // Starting at -1 keeps a query that wrote nothing from passing as 0.
    GLint nCurrent = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &nCurrent);
    EXPECT_EQ(nCurrent, 0);
    // Transparent on the left, opaque green on the right.
    const GLuint tex = Texture({0, 0, 0, 0}, {0, 255, 0, 255});
    glViewport(0, 0, kW, kH);
    // Mid grey matches neither expected result, so an undrawn pixel fails on both sides.
    glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    f.glUseProgram(nProgram);
    Ren2DrawFullScreenQuad(tex, tex);
    f.glUseProgram(0);
    const std::vector<uint8_t> px = gl.ReadBGRA();
    EXPECT_TRUE(Near(px, 5, {255, 255, 255, 255}));
    // Alpha 255 inverts to 0 in all four channels, so the green of the source must not come
    // through.
    EXPECT_TRUE(Near(px, 60, {0, 0, 0, 0}));
    f.glDeleteProgram(nProgram);
}

TEST(Vyr3DR2SceneShaders, FullScreenQuadPutsTheTexturesFirstRowAtTheTop)
{
    CKwGLTestContext gl(kW, kH);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    // Row 0 red, the other rows blue.
    std::vector<uint8_t> px(size_t(kW) * kH * 4, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &px[4 * (size_t(y) * kW + x)];
            p[0] = y == 0 ? 0 : 255;
            p[2] = y == 0 ? 255 : 0;
            p[3] = 255;
        }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    glViewport(0, 0, kW, kH);
    // No program is bound here, so the quad is drawn by fixed-function texturing, which this test
    // never enables itself.
    Ren2DrawFullScreenQuad(tex, tex);
    const std::vector<uint8_t> out = gl.ReadBGRA();     // top row first
    EXPECT_EQ(out[2], 255);
    EXPECT_EQ(out[0], 0);
    // The last pixel's blue byte, at 2048 - 4 = 2044, belongs to the bottom row.
    EXPECT_EQ(out[out.size() - 4], 255);
    // Starts at 1 so that only a real answer from GL can satisfy the check that the quad leaves
    // texturing disabled.
    GLint bTexturing = 1;
    glGetIntegerv(GL_TEXTURE_2D, &bTexturing);
    EXPECT_EQ(bTexturing, 0);
}
