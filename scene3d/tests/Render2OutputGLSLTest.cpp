// The output and interlace programs on Mesa, against a reference of their
// arithmetic written here: composition, un-premultiplying, BT.2020 and
// HLG, the 8-bit YCbCr colours and the board words (10-bit with key, v210
// fill and key, PA16 planes) read back as BGRA bytes; FFmpeg's v210
// decoder reads our fill plane; and the programs the make thread builds.

#include "scene3d/Lumora3DRender2/Render2OutputGLSL.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/Ffmpeg.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender2/Render2SceneChangeGLSL.h"
#include "scene3d/Lumora3DRender2/kit/RenderGL.h"
#include "scene3d/tests/R2SceneCtrlSupport.h"

namespace {

struct Rgba {
    float r, g, b, a;
};

// A picture, row 0 its top line.
struct Picture {
    int w = 0, h = 0;
    std::vector<Rgba> px;
    // Row-major lookup without a range check, so callers must keep x below w and y below h.
    Rgba At(int x, int y) const { return px[size_t(y) * w + x]; }
};

// A single texel is enough for a flat colour: with the repeat wrap, any coordinate lands on it.
Picture Solid(float r, float g, float b, float a) { return Picture {1, 1, {{r, g, b, a}}}; }
// Calls fn with x running fastest, the order At indexes by, so px ends up holding exactly w * h
// entries.
Picture Make(int w, int h, const std::function<Rgba(int x, int y)>& fn)
{
    Picture p {w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.px.push_back(fn(x, y));
    return p;
}

// The uniforms a case sets (the rest keep their start values).
struct Uniforms {
    // tex_num counts textures, two to a layer, so the start value 2 means one layer.
    int interlace_flag = 0, cvk_flag = 0, tex_num = 2, mat709to2020_flag = 0, scaling_flag = 0, ycrcb_flag = 0,
        ycrcb10bit_flag = 0, hlg_flag = 0, Put_v210Key = 0;
    float width = 0, height = 0;
};

// ---- the reference ----

constexpr float kA = 0.17883277f, kB = 0.28466892f, kC = 0.55991073f, kGain = 0.265f;

// Nearest texel with the repeat wrap, as the frame textures sample.
Rgba Sample(const Picture& p, float s, float t)
{
    // Subtracting the floor wraps both ways: 1.4375 becomes 0.4375 and -0.25 becomes 0.75. The min
    // below catches a fraction so near 1 that the product rounds up to the full width. The v210
    // words need the wrap, because their last group of six can reach past the picture's right
    // edge.
    const float fs = s - std::floor(s), ft = t - std::floor(t);
    const int x = std::min(int(fs * p.w), p.w - 1), y = std::min(int(ft * p.h), p.h - 1);
    return p.At(x, y);
}

// The two branches meet at 1/12, where both give 0.5: the root of 3/12, and kA * ln(0.7153) + kC.
// The comparison is strict, so exactly 1/12 takes the root.
float Hlg(float x) { return x > 1.0f / 12.0f ? kA * std::log(12.0f * x - kB) + kC : std::sqrt(3.0f * x); }
// Turns premultiplied colour back into straight colour. Alpha 0 passes through unchanged, which
// also avoids the division by zero. With bCap a quotient above 1 is cut: 0.6 at alpha 0.5 gives
// 1.2, then 1.
Rgba Cvk(Rgba c, bool bCap)
{
    if (c.a > 0) {
        c.r /= c.a, c.g /= c.a, c.b /= c.a;
        if (bCap) c.r = std::min(c.r, 1.0f), c.g = std::min(c.g, 1.0f), c.b = std::min(c.b, 1.0f);
    }
    return c;
}

struct Reference {
    Uniforms u;
    // Borrowed pictures, which must outlive the Reference. Layer i uses slots 2i and 2i + 1; a
    // null slot reads as transparent black.
    const Picture* tex[8] = {};

    // Composes the layers from the first pair upwards, then applies the conversions in a fixed
    // order: un-premultiply, BT.2020, gain, HLG. The order matters because the curve is not
    // linear. The YCbCr step is left to the callers.
    Rgba GetPixel(float s, float t) const
    {
        Rgba m {0, 0, 0, 0};
        for (int i = 0; i < u.tex_num / 2 && i < 4; ++i) {
            // Without interlacing a layer reads the second texture of its pair; the first is used
            // only for one of the two fields.
            int unit = 2 * i + 1;
            if (u.interlace_flag) {
                const int row = int(t * u.height);
                bool bEven = row % 2 == 0;
                if (u.interlace_flag == 2) bEven = !bEven;
                unit = bEven ? 2 * i : 2 * i + 1;
            }
            Rgba c = tex[unit] ? Sample(*tex[unit], s, t) : Rgba {0, 0, 0, 0};
            // A key pass needs only the coverage, so it skips the colour and accumulates alpha
            // alone.
            if (!u.Put_v210Key) {
                if (u.cvk_flag) c = Cvk(c, !u.hlg_flag);
                // The layer's colour is weighted by its alpha here, so it counts as straight
                // colour while the sum m is premultiplied. Opaque red under green 0.5 at alpha 0.5
                // gives red 0.5, green 0.5 * 0.5 = 0.25 and alpha 1.
                m.r = c.r * c.a + m.r * (1 - c.a);
                m.g = c.g * c.a + m.g * (1 - c.a);
                m.b = c.b * c.a + m.b * (1 - c.a);
            }
            // Comes after the colour lines and uses c.a alone, so fill and key passes arrive at
            // the same alpha.
            m.a = c.a + m.a * (1 - c.a);
        }
        // Leaves before the colour conversions: colour is still 0 here, and none of them changes
        // alpha.
        if (u.Put_v210Key) return m;
        // A second division, now by the composed alpha, since the sum is premultiplied again. Half
        // grey at alpha 0.5 becomes 1, is weighted back to 0.5 in the sum, and ends at 1 once
        // more.
        if (u.cvk_flag) m = Cvk(m, !u.hlg_flag);
        // Each row of the matrix adds up to 1, so white and greys come through unchanged.
        if (u.mat709to2020_flag)
            m = {0.6274f * m.r + 0.3293f * m.g + 0.0433f * m.b, 0.0691f * m.r + 0.9195f * m.g + 0.0114f * m.b,
                 0.0164f * m.r + 0.0880f * m.g + 0.8956f * m.b, m.a};
        if (u.hlg_flag) {
            // The gain scales linear light and so has to precede the curve: white becomes 0.265,
            // which the curve takes to about 0.75.
            if (u.scaling_flag) m.r *= kGain, m.g *= kGain, m.b *= kGain;
            m = {Hlg(m.r), Hlg(m.g), Hlg(m.b), m.a};
        }
        return m;
    }
};

float LumaY(Rgba p) { return 0.2627f * p.r + 0.6780f * p.g + 0.0593f * p.b; }
// The divisors are twice one minus the channel's own luma weight, 2 * (1 - 0.0593) = 1.8814 and 2
// * (1 - 0.2627) = 1.4746, which keeps both differences within -0.5 to 0.5 for colours from 0 to
// 1.
float ChromaB(Rgba p) { return (p.b - LumaY(p)) / 1.8814f; }
float ChromaR(Rgba p) { return (p.r - LumaY(p)) / 1.4746f; }
// Clamps first, because converting a negative float to unsigned is undefined, then truncates
// instead of rounding.
uint32_t Q(float v, float lo, float hi) { return uint32_t(std::clamp(v, lo, hi)); }
// Narrow range: black gives 64 and white 876 + 64 = 940. The clamp is to the full ten bits, so
// values above 1 may exceed 940.
uint32_t Y10(Rgba p) { return Q(876 * LumaY(p) + 64, 0, 1023); }
// Neutral colours sit at 512. Pure blue has a difference of 0.5 and gives 448 + 512 = 960.
uint32_t Cb10(Rgba p) { return Q(896 * ChromaB(p) + 512, 0, 1023); }
uint32_t Cr10(Rgba p) { return Q(896 * ChromaR(p) + 512, 0, 1023); }
// The 16-bit codes are the 10-bit ones times 64: black 4096, white 60160, neutral chroma 32768.
uint32_t Y16(Rgba p) { return Q(56064 * LumaY(p) + 4096, 0, 65535); }
uint32_t Cb16(Rgba p) { return Q(57344 * ChromaB(p) + 32768, 0, 65535); }
uint32_t Cr16(Rgba p) { return Q(57344 * ChromaR(p) + 32768, 0, 65535); }

// The word of fragment (x, y) of a w x h target.
uint32_t RefWord(const Reference& r, int x, int y, int w, int h)
{
    const Uniforms& u = r.u;
    // Half a step in, so that a sample falls on a texel's centre and not on the border between
    // two.
    const float s = (x + 0.5f) / w, t = (y + 0.5f) / h;
    const int W = int(u.width), H = int(u.height);
    if (u.ycrcb10bit_flag == 1) {
        const Rgba p = r.GetPixel(s, t);
        // Chroma is shared by a pair of pixels: the even word carries Cb and the odd one Cr, both
        // taken from the even pixel. Luma and key stay each pixel's own.
        const uint32_t c = x % 2 == 0 ? Cb10(p) : Cr10(r.GetPixel(s - 1.0f / u.width, t));
        // The key uses the full range, 0 to 1023, unlike the luma. From the top the fields are
        // key, chroma, luma, and bits 30 and 31 stay 0.
        return Q(p.a * 1023, 0, 1023) << 20 | c << 10 | Y10(p);
    }
    if (u.ycrcb10bit_flag == 2) {
        // A row is padded to whole blocks of 48 pixels in 128 bytes. For 1920 pixels that is 40
        // blocks, or 5120 / 4 = 1280 words; the target is wider than this, and the columns past it
        // hold 0.
        if (x > (W + 47) / 48 * 128 / 4) return 0;
        // Four words carry six pixels. Fragment 5 has base 4 and n = 1, so it is the second word
        // of the group starting at pixel p0 = 6. The division is exact because base is a multiple
        // of 4.
        const int base = x / 4 * 4, n = x - base, p0 = base * 6 / 4;
        // k counts pixels from the group's first one. Near the right edge it can pass the
        // picture's width, where Sample wraps round to the left.
        auto px = [&](int k) { return r.GetPixel((p0 + 0.5f) / u.width + float(k) / u.width, t); };
        const bool bKey = u.Put_v210Key;
        // A key plane is an ordinary v210 picture with alpha as luma, in the narrow range 64 to
        // 940, and with both chroma values at the neutral 512.
        auto Y = [&](Rgba p) { return bKey ? Q(876 * p.a + 64, 0, 1023) : Y10(p); };
        auto Cb = [&](Rgba p) { return bKey ? 512u : Cb10(p); };
        auto Cr = [&](Rgba p) { return bKey ? 512u : Cr10(p); };
        // Chroma comes from pixels 0, 2 and 4 of the group and luma from all six, which makes
        // twelve fields in four words.
        switch (n) {
        case 0: return Cr(px(0)) << 20 | Y(px(0)) << 10 | Cb(px(0));
        case 1: return Y(px(2)) << 20 | Cb(px(2)) << 10 | Y(px(1));
        case 2: return Cb(px(4)) << 20 | Y(px(3)) << 10 | Cr(px(2));
        default: return Y(px(5)) << 20 | Cr(px(4)) << 10 | Y(px(4));
        }
    }
    // PA16
    const bool bKey = u.Put_v210Key;
    if (bKey && y > H / 2) return 0;
    const int k = (x + y * W) * 4 / 2, x0 = k % W, y0 = k / W;
    const float ty = (y0 + 0.5f) / u.height;
    if (y < H / 2) {
        // Two neighbouring pixels share a word, the left one in the high half. On a little-endian
        // machine the right pixel therefore comes first in memory.
        const Rgba a = r.GetPixel((x0 + 0.5f) / u.width, ty), b = r.GetPixel((x0 + 1 + 0.5f) / u.width, ty);
        if (bKey) return Q(65535 * a.a, 0, 65535) << 16 | Q(65535 * b.a, 0, 65535);
        return Y16(a) << 16 | Y16(b);
    }
    // The key has alpha only, so its lower half, where the fill keeps chroma, is 0.
    if (bKey) return 0;
    // For an even width x0 is even here, so each pair of pixels gets one Cr and Cb, both from its
    // left pixel.
    const Rgba a = r.GetPixel((x0 + 0.5f) / u.width, ty);
    return Cr16(a) << 16 | Cb16(a);
}

// Field by field within 1 LSB (float rounding may differ at a boundary).
::testing::AssertionResult WordsMatch(uint32_t got, uint32_t want, int nFormat)
{
    const int nBits = nFormat == 3 ? 16 : 10, nFields = nFormat == 3 ? 2 : 3;
    for (int f = 0; f < nFields; ++f) {
        const int g = int(got >> (f * nBits) & ((1u << nBits) - 1)), w = int(want >> (f * nBits) & ((1u << nBits) - 1));
        if (std::abs(g - w) > 1)
            return ::testing::AssertionFailure() << std::hex << "word 0x" << got << " want 0x" << want << std::dec << " field "
                                                 << f << ": " << g << " vs " << w;
    }
    // Three 10-bit fields end at bit 29, so the loop above never looks at the top two bits.
    if (nFormat != 3 && (got >> 30) != 0) return ::testing::AssertionFailure() << "bits 30-31 set";
    return ::testing::AssertionSuccess();
}

// ---- drawing through the program ----

class OutputGLSLTest : public ::testing::Test {
protected:
    // The context is made with the fixture's members, before this runs. The entry points have to
    // be loaded next, since building the programs needs them.
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.IsValid());
        LoadGlExtensions();
        // The argument selects the program: 1 gives the one with the layer and board uniforms, 0
        // the small one that weaves two textures.
        m_nOutput = Create_InterlaceCvk_GLSL(1);
        m_nInterlace = Create_InterlaceCvk_GLSL(0);
        ASSERT_NE(m_nOutput, 0u);
        ASSERT_NE(m_nInterlace, 0u);
    }
    void TearDown() override
    {
        Lm3dGl().glDeleteProgram(m_nOutput);
        Lm3dGl().glDeleteProgram(m_nInterlace);
    }

    // Uploads as 32-bit floats, so colours aren't rounded to bytes before the program sees them.
    // The caller owns the returned name.
    static GLuint Upload(const Picture& p)
    {
        GLuint n = 0;
        glGenTextures(1, &n);
        glBindTexture(GL_TEXTURE_2D, n);
        // The default minifying filter wants mipmaps, and without them the texture would be
        // incomplete. Nearest also matches Sample, as does the wrap mode, which is left at the GL
        // default of repeat.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, p.w, p.h, 0, GL_RGBA, GL_FLOAT, p.px.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return n;
    }

    // Draws the program over a w x h target (float or 8-bit) in the
    // read-back orientation; fnSet sets the uniforms. Returns the target's
    // rows, row 0 the picture's top line: floats RGBA, or bytes BGRA.
    template <typename T>
    std::vector<T> Draw(GLuint nProgram, const Picture* const (&tex)[8], int w, int h, const std::function<void()>& fnSet)
    {
        const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
        // The element type picks the target: float keeps results above 1 and fine differences,
        // bytes show what a board would be given.
        const bool bFloat = std::is_same_v<T, float>;
        GLuint target = 0, fbo = 0;
        glGenTextures(1, &target);
        glBindTexture(GL_TEXTURE_2D, target);
        glTexImage2D(GL_TEXTURE_2D, 0, bFloat ? GL_RGBA32F : GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        gl.glGenFramebuffersEXT(1, &fbo);
        gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
        gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, target, 0);
        EXPECT_EQ(gl.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), GLenum(GL_FRAMEBUFFER_COMPLETE_EXT));
        glViewport(0, 0, w, h);
        // Slots without a picture keep the name 0.
        GLuint names[8] = {};
        for (int i = 0; i < 8; ++i)
            if (tex[i]) names[i] = Upload(*tex[i]);
        // Has to come before fnSet, because glUniform writes to the program in use.
        gl.glUseProgram(nProgram);
        fnSet();
        DrawPictureQuad8(names, true);
        gl.glUseProgram(0);
        std::vector<T> out(size_t(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Reads while the framebuffer is still bound. In BGRA order the four bytes form a
        // little-endian number with blue lowest and alpha highest, which is how the board words
        // are laid out.
        glReadPixels(0, 0, w, h, bFloat ? GL_RGBA : GL_BGRA, bFloat ? GL_FLOAT : GL_UNSIGNED_BYTE, out.data());
        gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        gl.glDeleteFramebuffersEXT(1, &fbo);
        glDeleteTextures(1, &target);
        // Zeros among the names are ignored by GL, so unused slots need no check.
        glDeleteTextures(8, names);
        // GL keeps an error until it is asked for, so this one check covers the calls above,
        // including those in fnSet.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return out;
    }

    void SetOutputUniforms(const Uniforms& u) { SetOutputUniforms(m_nOutput, u); }
    static void SetOutputUniforms(GLuint nProgram, const Uniforms& u)
    {
        const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
        // A uniform the program lacks has location -1, and GL ignores a write to it without an
        // error. That lets the same setter serve programs in which some of these are constants.
        auto i = [&](const char* n, int v) { gl.glUniform1i(gl.glGetUniformLocation(nProgram, n), v); };
        auto f = [&](const char* n, float v) { gl.glUniform1f(gl.glGetUniformLocation(nProgram, n), v); };
        i("interlace_flag", u.interlace_flag);
        i("cvk_flag", u.cvk_flag);
        i("tex_num", u.tex_num);
        i("mat709to2020_flag", u.mat709to2020_flag);
        i("scaling_flag", u.scaling_flag);
        i("ycrcb_flag", u.ycrcb_flag);
        i("ycrcb10bit_flag", u.ycrcb10bit_flag);
        i("hlg_flag", u.hlg_flag);
        i("Put_v210Key", u.Put_v210Key);
        f("width", u.width);
        f("height", u.height);
    }

    // Draws with the general program and the reference's own textures and uniforms, so that
    // RefWord and the result describe the same case. The copy assumes a little-endian machine.
    std::vector<uint32_t> Words(const Reference& r, int w, int h)
    {
        const std::vector<uint8_t> bytes = Draw<uint8_t>(m_nOutput, r.tex, w, h, [&] { SetOutputUniforms(r.u); });
        std::vector<uint32_t> words(size_t(w) * h);
        std::memcpy(words.data(), bytes.data(), bytes.size());
        return words;
    }

    CKwGLTestContext m_gl {4, 4};
    GLuint m_nOutput = 0;
    GLuint m_nInterlace = 0;
};

const Picture kWhite = Solid(1, 1, 1, 1);
const Picture kRed = Solid(1, 0, 0, 1);
const Picture kBlue = Solid(0, 0, 1, 1);
// Colours expected here are never negative, so -1 can stand for no value.
constexpr float kNoValue = -1;

TEST_F(OutputGLSLTest, ColoursAgainstTheReference)
{
    const Picture halfGrey = Solid(0.5f, 0.5f, 0.5f, 0.5f);
    const Picture halfGreen = Solid(0, 0.5f, 0, 0.5f);
    // Divides to 2, so a missing or unwanted cap shows: the curve gives about 1.13 for 2 but 1 for
    // 1.
    const Picture quarterGrey = Solid(0.5f, 0.5f, 0.5f, 0.25f);
    const Picture twelfth = Solid(1.0f / 12.0f, 1.0f / 12.0f, 1.0f / 12.0f, 1);
    const Picture dim = Solid(0.3f, 0.2f, 0.1f, 0.8f);
    // Width and height equal the 4 x 2 target, so that target rows and picture lines are the same
    // when a field is chosen.
    auto u = [](std::function<void(Uniforms&)> fn) {
        Uniforms x;
        x.width = 4, x.height = 2;
        fn(x);
        return x;
    };
    // The expected colours are worked out by hand and kept beside the reference, so an error
    // shared by the reference and the program would still show.
    const struct {
        const char* what;
        Uniforms u;
        const Picture* tex[8];
        int y;                          // fragment row (column 1)
        Rgba want;                      // kNoValue: the reference alone
    } cases[] = {
        {"one opaque layer", u([](Uniforms&) {}), {nullptr, &dim}, 0, {0.3f * 0.8f, 0.2f * 0.8f, 0.1f * 0.8f, 0.8f}},
        {"half grey through cvk", u([](Uniforms& x) { x.cvk_flag = 1; }), {nullptr, &halfGrey}, 0, {1, 1, 1, 0.5f}},
        {"the second pair lies on top", u([](Uniforms& x) { x.tex_num = 4; }), {nullptr, &kRed, nullptr, &halfGreen}, 0,
         {0.5f, 0.25f, 0, 1}},
        {"pairs beyond tex_num are not read", u([](Uniforms&) {}), {nullptr, &kRed, nullptr, &kBlue}, 0, {1, 0, 0, 1}},
        {"cvk2 under HLG has no cap", u([](Uniforms& x) { x.cvk_flag = 1, x.hlg_flag = 1; }), {nullptr, &quarterGrey},
         0, {kNoValue, 0, 0, 0}},
        {"HLG of linear white with the gain", u([](Uniforms& x) { x.hlg_flag = 1, x.scaling_flag = 1; }),
         {nullptr, &kWhite}, 0, {0.75f, 0.75f, 0.75f, 1}},
        {"HLG of 1/12 takes the root", u([](Uniforms& x) { x.hlg_flag = 1; }), {nullptr, &twelfth}, 0, {0.5f, 0.5f, 0.5f, 1}},
        {"BT.709 red in BT.2020", u([](Uniforms& x) { x.mat709to2020_flag = 1; }), {nullptr, &kRed}, 0,
         {0.6274f, 0.0691f, 0.0164f, 1}},
        {"progressive reads the second texture", u([](Uniforms&) {}), {&kRed, &kBlue}, 0, {0, 0, 1, 1}},
        {"interlace 1, even row", u([](Uniforms& x) { x.interlace_flag = 1; }), {&kRed, &kBlue}, 0, {1, 0, 0, 1}},
        {"interlace 1, odd row", u([](Uniforms& x) { x.interlace_flag = 1; }), {&kRed, &kBlue}, 1, {0, 0, 1, 1}},
        {"interlace 2 swaps the rows", u([](Uniforms& x) { x.interlace_flag = 2; }), {&kRed, &kBlue}, 0, {0, 0, 1, 1}},
        {"8-bit YCbCr of white", u([](Uniforms& x) { x.ycrcb_flag = 1; }), {nullptr, &kWhite}, 0,
         {235 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
        {"8-bit YCbCr of red", u([](Uniforms& x) { x.ycrcb_flag = 1; }), {nullptr, &kRed}, 0, {kNoValue, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> px = Draw<float>(m_nOutput, c.tex, 4, 2, [&] { SetOutputUniforms(c.u); });
        // Four floats per fragment: row 1, column 1 starts at (4 + 1) * 4 = 20.
        const float* p = &px[(size_t(c.y) * 4 + 1) * 4];
        Reference r {c.u, {}};
        std::copy(std::begin(c.tex), std::end(c.tex), r.tex);
        Rgba ref = r.GetPixel(1.5f / 4, (c.y + 0.5f) / 2);
        // GetPixel stops at RGB, so the 8-bit conversion is added here. It leaves Y, Cb and Cr in
        // r, g and b; white gives (219 + 16) / 255 = 235 / 255.
        if (c.u.ycrcb_flag)
            ref = {(219 * LumaY(ref) + 16) / 255, (224 * ChromaB(ref) + 128) / 255, (224 * ChromaR(ref) + 128) / 255, ref.a};
        const float got[4] = {p[0], p[1], p[2], p[3]};
        const float want[4] = {ref.r, ref.g, ref.b, ref.a};
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(got[k], want[k], 1e-5f) << k;
            // The hand-written values are rounded, hence the wider tolerance. A kNoValue in r
            // switches off all four channels of the case.
            if (c.want.r != kNoValue) { EXPECT_NEAR(got[k], (&c.want.r)[k], 1e-3f) << k; }
        }
    }
}

TEST_F(OutputGLSLTest, BoardWordsAgainstTheReference)
{
    const Picture black = Solid(0, 0, 0, 1);
    // Makes a wrong chroma source visible: the red pixel's Cr is 960, while the half-transparent
    // blue one's own would be 493. Word 1 must hold the former.
    const Picture redBlue = Make(4, 1, [](int x, int) { return x % 2 == 0 ? Rgba {1, 0, 0, 1} : Rgba {0, 0, 1, 0.5f}; });
    // Every pixel of a 1920 row its own colour and alpha.
    const Picture ramp = Make(1920, 2, [](int x, int y) {
        // Red, green and blue repeat after 6, 7 and 5 pixels, so a colour comes back only after
        // 210. A word built from a neighbouring pixel would differ.
        return Rgba {(x % 6) / 5.0f, (x % 7) / 6.0f, (x % 5) / 4.0f, y == 0 ? (x % 4 + 1) / 4.0f : 1.0f};
    });
    auto u = [](int nFormat, float w, float h, int bKey) {
        Uniforms x;
        x.ycrcb_flag = 1, x.ycrcb10bit_flag = nFormat, x.width = w, x.height = h, x.Put_v210Key = bKey;
        return x;
    };
    // Probes name single fragments, since a full frame would be too much to work out by hand. The
    // 64-bit type leaves room for -1 next to any 32-bit word.
    struct Probe {
        int x, y;
        int64_t want;                   // -1: the reference alone
    };
    // The literal words follow from few numbers: white is luma 940, black luma 64, neutral chroma
    // 512, and opaque is 1023 in the 10-bit key but 940 in a v210 key.
    const struct {
        const char* what;
        Uniforms u;
        const Picture* tex[8];
        int w, h;
        std::vector<Probe> probes;
    } cases[] = {
        {"white, 10-bit with key", u(1, 8, 1, 0), {nullptr, &kWhite}, 8, 1,
         {{0, 0, 1023 << 20 | 512 << 10 | 940}, {1, 0, 1023 << 20 | 512 << 10 | 940}}},
        {"odd pixels take Cr from the left", u(1, 4, 1, 0), {nullptr, &redBlue}, 4, 1, {{0, 0, -1}, {1, 0, -1}, {3, 0, -1}}},
        {"v210 key of white", u(2, 8, 1, 1), {nullptr, &kWhite}, 8, 1,
         {{0, 0, 512 << 20 | 940 << 10 | 512}, {1, 0, 940 << 20 | 512 << 10 | 940}}},
        {"v210 fill of opaque black", u(2, 8, 1, 0), {nullptr, &black}, 8, 1,
         {{0, 0, 512 << 20 | 64 << 10 | 512}, {3, 0, 64 << 20 | 512 << 10 | 64}}},
        {"v210 at 1920: six pixels in four words, nothing beyond 1280", u(2, 1920, 1, 0), {nullptr, &ramp}, 1920, 1,
         {{0, 0, -1}, {1, 0, -1}, {2, 0, -1}, {3, 0, -1}, {4, 0, -1}, {7, 0, -1}, {1279, 0, -1}, {1281, 0, 0}, {1919, 0, 0}}},
        {"v210 key at 1920", u(2, 1920, 1, 1), {nullptr, &ramp}, 1920, 1, {{0, 0, -1}, {1, 0, -1}, {2, 0, -1}, {3, 0, -1}}},
        {"PA16 fill at 1920 x 1080", u(3, 1920, 1080, 0), {nullptr, &ramp}, 1920, 1080,
         {{0, 0, -1}, {1, 0, -1}, {959, 0, -1}, {960, 0, -1}, {0, 539, -1}, {0, 540, -1}, {5, 540, -1}, {1919, 1079, -1}}},
        {"PA16 key at 1920 x 1080", u(3, 1920, 1080, 1), {nullptr, &ramp}, 1920, 1080,
         {{0, 0, -1}, {3, 0, -1}, {0, 539, -1}, {0, 540, 0}, {7, 1079, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reference r {c.u, {}};
        std::copy(std::begin(c.tex), std::end(c.tex), r.tex);
        // One draw serves all probes of a case.
        const std::vector<uint32_t> words = Words(r, c.w, c.h);
        for (const Probe& p : c.probes) {
            SCOPED_TRACE("fragment " + std::to_string(p.x) + ", " + std::to_string(p.y));
            const uint32_t got = words[size_t(p.y) * c.w + p.x];
            EXPECT_TRUE(WordsMatch(got, RefWord(r, p.x, p.y, c.w, c.h), c.u.ycrcb10bit_flag));
            // A second check that doesn't depend on RefWord, for the words known in advance.
            if (p.want >= 0) { EXPECT_TRUE(WordsMatch(got, uint32_t(p.want), c.u.ycrcb10bit_flag)); }
        }
    }
}

TEST_F(OutputGLSLTest, WordsPlacePixelsAsTheBoardFormatsLayThemOut)
{
    // The same facts told by pixel rather than by the reference: which
    // picture pixel each field holds.
    const Picture ramp = Make(1920, 2, [](int x, int) { return Rgba {(x % 6) / 5.0f, (x % 7) / 6.0f, (x % 5) / 4.0f, 1}; });
    auto px = [&](int x) { return ramp.At(x, 0); };
    // The picture goes into the second slot, the one read without interlacing.
    Reference v210 {{}, {nullptr, &ramp}};
    v210.u.ycrcb_flag = 1, v210.u.ycrcb10bit_flag = 2, v210.u.width = 1920, v210.u.height = 1;
    const std::vector<uint32_t> w = Words(v210, 1920, 1);
    // Field 0 is the lowest ten bits.
    auto field = [](uint32_t v, int f) { return int(v >> (10 * f) & 1023); };
    // Word 0: Cb0 Y0 Cr0; 1: Y1 Cb2 Y2; 2: Cr2 Y3 Cb4; 3: Y4 Cr4 Y5; word 4
    // starts pixel 6.
    const struct {
        int word, field;
        int value;
    } fields[] = {
        {0, 0, int(Cb10(px(0)))}, {0, 1, int(Y10(px(0)))}, {0, 2, int(Cr10(px(0)))}, {1, 0, int(Y10(px(1)))},
        {1, 1, int(Cb10(px(2)))}, {1, 2, int(Y10(px(2)))}, {2, 0, int(Cr10(px(2)))}, {2, 1, int(Y10(px(3)))},
        {2, 2, int(Cb10(px(4)))}, {3, 0, int(Y10(px(4)))}, {3, 1, int(Cr10(px(4)))}, {3, 2, int(Y10(px(5)))},
        {4, 0, int(Cb10(px(6)))}, {4, 1, int(Y10(px(6)))},
    };
    for (const auto& f : fields) EXPECT_NEAR(field(w[f.word], f.field), f.value, 1) << f.word << "." << f.field;

    Reference pa16 {{}, {nullptr, &ramp}};
    pa16.u.ycrcb_flag = 1, pa16.u.ycrcb10bit_flag = 3, pa16.u.width = 1920, pa16.u.height = 1080;
    const std::vector<uint32_t> p = Words(pa16, 1920, 1080);
    // In memory: Y of pixel 1, then of pixel 0; the chroma plane starts at
    // row 540 with Cb, Cr of pixel (0, 0).
    uint16_t first[2], chroma[2];
    // Copying to 16-bit values shows the order in memory, where the low half of a little-endian
    // word comes first.
    std::memcpy(first, &p[0], 4);
    // The luma plane takes 1920 * 1080 samples at two per word, which is 540 full rows of the
    // target.
    std::memcpy(chroma, &p[size_t(540) * 1920], 4);
    EXPECT_NEAR(first[0], int(Y16(px(1))), 1);
    EXPECT_NEAR(first[1], int(Y16(px(0))), 1);
    EXPECT_NEAR(chroma[0], int(Cb16(px(0))), 1);
    EXPECT_NEAR(chroma[1], int(Cr16(px(0))), 1);
}

TEST_F(OutputGLSLTest, FfmpegDecodesOurV210FillPlane)
{
    const CFfmpeg* pF = KwLoadFfmpeg();
    ASSERT_NE(pF, nullptr);
    // The decoder splits the rows into slices of four: fewer rows decode
    // nothing.
    constexpr int kPixels = 48, kRows = 4, kWords = kPixels / 6 * 4;
    // Green also depends on y, so rows that were swapped or repeated would show. Alpha is 1, which
    // lets pic itself serve as the expected colour.
    const Picture pic = Make(kPixels, kRows, [](int x, int y) {
        return Rgba {(x % 6) / 5.0f, ((x + y) % 7) / 6.0f, (x % 5) / 4.0f, 1};
    });
    Reference r {{}, {nullptr, &pic}};
    r.u.ycrcb_flag = 1, r.u.ycrcb10bit_flag = 2, r.u.width = kPixels, r.u.height = kRows;
    // The target is 48 words wide, but only the first 32 of each row carry data.
    const std::vector<uint32_t> words = Words(r, kPixels, kRows);
    // A v210 row of 48 pixels is 32 words (128 bytes).
    std::vector<uint8_t> plane;
    // Joins the rows' useful parts into one packed plane. The source steps by the target's 48
    // words and only 32 are copied.
    for (int y = 0; y < kRows; ++y) {
        const uint8_t* pRow = reinterpret_cast<const uint8_t*>(&words[size_t(y) * kPixels]);
        plane.insert(plane.end(), pRow, pRow + kWords * 4);
    }

    const AVCodec* pCodec = pF->avcodec_find_decoder(AV_CODEC_ID_V210);
    ASSERT_NE(pCodec, nullptr);
    AVCodecContext* pCtx = pF->avcodec_alloc_context3(pCodec);
    // Raw v210 carries no header, so the decoder has to be told the size before it is opened.
    pCtx->width = kPixels;
    pCtx->height = kRows;
    ASSERT_EQ(pF->avcodec_open2(pCtx, pCodec, nullptr), 0);
    AVPacket* pPacket = pF->av_packet_alloc();
    ASSERT_EQ(pF->av_new_packet(pPacket, int(plane.size())), 0);
    std::memcpy(pPacket->data, plane.data(), plane.size());
    AVFrame* pFrame = pF->av_frame_alloc();
    ASSERT_EQ(pF->avcodec_send_packet(pCtx, pPacket), 0);
    ASSERT_EQ(pF->avcodec_receive_frame(pCtx, pFrame), 0);
    // This layout has 16-bit samples with ten bits used and chroma planes of half the width, which
    // the casts and x / 2 below rely on.
    ASSERT_EQ(pFrame->format, AV_PIX_FMT_YUV422P10);
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kPixels; ++x) {
            SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
            // linesize counts bytes and may include padding, so the row offset is added before the
            // cast to 16-bit samples.
            const auto* pY = reinterpret_cast<const uint16_t*>(pFrame->data[0] + y * pFrame->linesize[0]);
            const auto* pCb = reinterpret_cast<const uint16_t*>(pFrame->data[1] + y * pFrame->linesize[1]);
            const auto* pCr = reinterpret_cast<const uint16_t*>(pFrame->data[2] + y * pFrame->linesize[2]);
            const Rgba p = pic.At(x, y), even = pic.At(x / 2 * 2, y);
            EXPECT_NEAR(pY[x], int(Y10(p)), 1);
            if (x % 2 == 0) {
                EXPECT_NEAR(pCb[x / 2], int(Cb10(even)), 1);
                EXPECT_NEAR(pCr[x / 2], int(Cr10(even)), 1);
            }
        }
    pF->av_frame_free(&pFrame);
    pF->av_packet_free(&pPacket);
    pF->avcodec_free_context(&pCtx);
}

TEST_F(OutputGLSLTest, InterlaceProgramWeavesRowsAndUnpremultiplies)
{
    const Picture premul = Solid(0.5f, 0.25f, 0, 0.5f);
    // Two channels divide to 1.2 and are capped, while green gives 0.6 and shows that the cap
    // works per channel.
    const Picture over = Solid(0.6f, 0.3f, 0.6f, 0.5f);
    // Colour without coverage: it has to come out as 0.3, neither divided nor cleared.
    const Picture clear = Solid(0.3f, 0, 0, 0);
    const struct {
        const char* what;
        int interlace, cvk;
        float height;
        const Picture *t0, *t1;
        Rgba rows[4];
    } cases[] = {
        {"woven", 1, 0, 4, &kRed, &kBlue, {{1, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}}},
        {"progressive", 0, 0, 4, &kRed, &kBlue, {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}}},
        {"no height: the first texture", 1, 0, 0, &kRed, &kBlue, {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}}},
        {"cvk divides by alpha", 0, 1, 4, &premul, nullptr,
         {{1, 0.5f, 0, 0.5f}, {1, 0.5f, 0, 0.5f}, {1, 0.5f, 0, 0.5f}, {1, 0.5f, 0, 0.5f}}},
        {"cvk caps at 1", 0, 1, 4, &over, nullptr, {{1, 0.6f, 1, 0.5f}, {1, 0.6f, 1, 0.5f}, {1, 0.6f, 1, 0.5f}, {1, 0.6f, 1, 0.5f}}},
        {"cvk leaves alpha 0 alone", 0, 1, 4, &clear, nullptr, {{0.3f, 0, 0, 0}, {0.3f, 0, 0, 0}, {0.3f, 0, 0, 0}, {0.3f, 0, 0, 0}}},
    };
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This program's progressive case expects the first texture, while the output program
        // reads the second of a pair.
        const Picture* tex[8] = {c.t0, c.t1};
        const std::vector<float> px = Draw<float>(m_nInterlace, tex, 2, 4, [&] {
            gl.glUniform1i(gl.glGetUniformLocation(m_nInterlace, "interlace"), c.interlace);
            gl.glUniform1i(gl.glGetUniformLocation(m_nInterlace, "cvk"), c.cvk);
            gl.glUniform1f(gl.glGetUniformLocation(m_nInterlace, "height"), c.height);
        });
        // Looks at column 1 of the two-wide target in each row, as the weave changes only from row
        // to row.
        for (int y = 0; y < 4; ++y)
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(px[(size_t(y) * 2 + 1) * 4 + k], (&c.rows[y].r)[k], 1e-5f) << y << "." << k;
    }
}

TEST_F(OutputGLSLTest, BuiltWithItsCompileLinesSamplersAndStartValues)
{
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so it is taken out again before the first assertion
    // that could leave the test.
    KwSetDebugOutputSink([&](const std::string& s) { lines.push_back(s); });
    const unsigned int nProgram = Create_InterlaceCvk_GLSL(1);
    // An undeclared name stops the fragment shader from compiling, and the build must report this
    // as 0.
    const unsigned int nBroken =
        Ren2BuildProgram("Create_InterlaceCvk_GLSL", "#version 130\nvoid main() { nope; }\n", Ren2OutputVertexSource(), 8);
    KwSetDebugOutputSink({});
    ASSERT_NE(nProgram, 0u);
    EXPECT_EQ(nBroken, 0u);
    const std::string kFragmentLine = "Create_InterlaceCvk_GLSLフラグメントシェーダーコンパイル\n";
    const std::string kVertexLine = "Create_InterlaceCvk_GLSLバーテックスシェーダーコンパイル\n";
    // Both builds compile a fragment shader, so two lines are due. Only one vertex line is
    // required, which leaves open whether the broken build gets that far.
    EXPECT_GE(std::count(lines.begin(), lines.end(), kFragmentLine), 2);
    EXPECT_GE(std::count(lines.begin(), lines.end(), kVertexLine), 1);

    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    // Sampler i must point at texture unit i without anyone setting it. Starting from -1 makes a
    // failed query fail the comparison.
    for (int i = 0; i < 8; ++i) {
        GLint v = -1;
        gl.glGetUniformiv(nProgram, gl.glGetUniformLocation(nProgram, ("texture" + std::to_string(i)).c_str()), &v);
        EXPECT_EQ(v, i);
    }
    const struct {
        const char* name;
        float value;
    } floats[] = {{"width", 0}, {"height", 0}, {"scaling_gain", 0.265f}, {"A", 0.17883277f}, {"B", 0.28466892f}, {"C", 0.55991073f}};
    for (const auto& f : floats) {
        GLfloat v = -1;
        gl.glGetUniformfv(nProgram, gl.glGetUniformLocation(nProgram, f.name), &v);
        // Compared exactly: the program should hold the same float as the literal, with no
        // arithmetic in between.
        EXPECT_EQ(v, f.value) << f.name;
    }
    const struct {
        const char* name;
        int value;
    } ints[] = {{"tex_num", 2}, {"interlace_flag", 0}, {"cvk_flag", 0}, {"ycrcb_flag", 0}, {"ycrcb10bit_flag", 0}, {"Put_v210Key", 0}};
    for (const auto& i : ints) {
        GLint v = -1;
        gl.glGetUniformiv(nProgram, gl.glGetUniformLocation(nProgram, i.name), &v);
        EXPECT_EQ(v, i.value) << i.name;
    }
    gl.glDeleteProgram(nProgram);
}

TEST_F(OutputGLSLTest, EachFormatsOwnProgramWritesTheGeneralProgramsWords)
{
    // Two layers whose every pixel differs in colour and alpha, so that a
    // program of another format or pass writes other words.
    const Picture under = Make(48, 4, [](int x, int y) {
        return Rgba {(x % 6) / 5.0f, ((x + y) % 7) / 6.0f, (x % 5) / 4.0f, ((x + y) % 4 + 1) / 4.0f};
    });
    // Alpha runs from 0 to 1 in quarters, so the un-premultiplying also meets pixels it must leave
    // alone.
    const Picture over = Make(48, 4, [](int x, int y) {
        return Rgba {((x + 2) % 5) / 8.0f, (y % 3) / 4.0f, (x % 3) / 6.0f, ((x * 3 + y) % 5) / 4.0f};
    });
    auto u = [](std::function<void(Uniforms&)> fn) {
        Uniforms x;
        x.width = 48, x.height = 4, x.tex_num = 4;
        fn(x);
        return x;
    };
    const struct {
        const char* what;
        Uniforms u;
    } settings[] = {
        {"plain", u([](Uniforms&) {})},
        {"cvk, interlaced", u([](Uniforms& x) { x.cvk_flag = 1, x.interlace_flag = 1; })},
        {"one layer, field order 2", u([](Uniforms& x) { x.tex_num = 2, x.interlace_flag = 2; })},
        {"BT.2020 and HLG with the gain", u([](Uniforms& x) {
             x.cvk_flag = 1, x.mat709to2020_flag = 1, x.hlg_flag = 1, x.scaling_flag = 1;
         })},
        {"three layers", u([](Uniforms& x) { x.tex_num = 6, x.cvk_flag = 1; })},
        {"four layers, interlaced, HLG", u([](Uniforms& x) { x.tex_num = 8, x.interlace_flag = 1, x.hlg_flag = 1; })},
    };
    // The two textures of each pair differ and neighbouring pairs are swapped, so a wrong field,
    // layer or layer count changes the result.
    const Picture* tex[8] = {&over, &under, &under, &over, &over, &under, &under, &over};
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    for (int nFormat = 0; nFormat < kRen2OutputFormats; ++nFormat)
        for (int bKey = 0; bKey < (nFormat >= 2 ? 2 : 1); ++bKey) {
            SCOPED_TRACE("format " + std::to_string(nFormat) + (bKey ? ", key" : ", fill"));
            const GLuint nOwn = Ren2BuildOutputProgramOf(nFormat, bKey);
            ASSERT_NE(nOwn, 0u);
            // The format's uniforms are constants of its program.
            EXPECT_EQ(gl.glGetUniformLocation(nOwn, "ycrcb10bit_flag"), -1);
            EXPECT_EQ(gl.glGetUniformLocation(nOwn, "Put_v210Key"), -1);
            for (const auto& c : settings) {
                SCOPED_TRACE(c.what);
                Uniforms general = c.u;
                general.ycrcb_flag = nFormat == 0 ? 0 : 1;
                general.ycrcb10bit_flag = nFormat;
                general.Put_v210Key = bKey;
                // The general program's bytes are the yardstick here; the other tests hold that
                // program to the reference.
                const std::vector<uint8_t> want = Draw<uint8_t>(m_nOutput, tex, 48, 4, [&] { SetOutputUniforms(general); });
                // The program of its own format is given the same values,
                // as the hardware line's draw does; its constants win.
                Uniforms wrong = general;
                // Every format setting is now different from the right one: the flags are flipped
                // and the format moves to the next, wrapping from 3 to 0.
                wrong.ycrcb_flag = 1 - general.ycrcb_flag, wrong.ycrcb10bit_flag = (nFormat + 1) % 4, wrong.Put_v210Key = 1 - bKey;
                // Then the program with this case's layer count, curve and
                // line kind fixed too, given other values of those.
                const GLuint nFixed = Ren2BuildOutputProgramFor(nFormat, bKey, general.tex_num / 2, general.hlg_flag,
                                                                general.interlace_flag == 0);
                ASSERT_NE(nFixed, 0u);
                Uniforms wrongFixed = wrong;
                // Picks a count that differs from the right one in every case: 8 turns into 2,
                // anything else into 8.
                wrongFixed.tex_num = general.tex_num == 8 ? 2 : 8, wrongFixed.hlg_flag = 1 - general.hlg_flag;
                // Only progressive cases get a wrong value. For interlaced ones the flag still
                // tells field order 1 from 2, so it has to stay right.
                if (general.interlace_flag == 0) wrongFixed.interlace_flag = 1;
                const struct {
                    GLuint nProgram;
                    Uniforms given;
                } draws[] = {{nOwn, general}, {nOwn, wrong}, {nFixed, general}, {nFixed, wrongFixed}};
                for (const auto& d : draws) {
                    SCOPED_TRACE(d.nProgram == nFixed ? "fixed settings" : "fixed format");
                    const std::vector<uint8_t> got =
                        Draw<uint8_t>(d.nProgram, tex, 48, 4, [&] { SetOutputUniforms(d.nProgram, d.given); });
                    // Stops here on a mismatch, as the loop below indexes both arrays by the same
                    // i.
                    ASSERT_EQ(got.size(), want.size());
                    size_t nDiffer = 0, nFirst = 0;
                    // Counts down, so nFirst ends as the lowest differing byte. The test comes
                    // before the decrement takes effect, which suits an unsigned index.
                    for (size_t i = got.size(); i-- > 0;)
                        if (got[i] != want[i]) ++nDiffer, nFirst = i;
                    // No tolerance here: the programs must agree byte for byte.
                    EXPECT_EQ(nDiffer, 0u) << "first at fragment " << nFirst / 4 << " byte " << nFirst % 4;
                }
                gl.glDeleteProgram(nFixed);
            }
            gl.glDeleteProgram(nOwn);
        }
    // Requests that must be refused with 0: a key pass for formats 0 and 1, a format outside the
    // range on either side, and a pass other than 0 or 1.
    const struct {
        int nFormat, bKey;
    } none[] = {{0, 1}, {1, 1}, {-1, 0}, {kRen2OutputFormats, 0}, {2, 2}};
    for (const auto& n : none) {
        EXPECT_EQ(Ren2BuildOutputProgramOf(n.nFormat, n.bKey), 0u) << n.nFormat << "." << n.bKey;
        EXPECT_EQ(Ren2BuildOutputProgramFor(n.nFormat, n.bKey, 2, 0, 1), 0u) << n.nFormat << "." << n.bKey;
    }
    // One to four layers can be built, so the values just outside are tried, and below them a
    // curve setting other than 0 or 1.
    for (const int nLayers : {0, 5}) EXPECT_EQ(Ren2BuildOutputProgramFor(2, 0, nLayers, 0, 1), 0u) << nLayers;
    EXPECT_EQ(Ren2BuildOutputProgramFor(2, 0, 2, 2, 1), 0u);
}

TEST(OutputGLSLMake, TheMakeThreadBuildsOneOutputAndTwoInterlacePrograms)
{
    r2scene::CRenderer r(true);
    ASSERT_NE(r.p, nullptr);
    ASSERT_TRUE(r.Frame());
    const unsigned int programs[3] = {r.p->GetOutputProgram(), r.p->GetInterlaceProgram(), r.p->GetInterlaceProgram2()};
    // Beside them, one output program per line format and pass.
    std::vector<unsigned int> own;
    for (int nFormat = 0; nFormat < kRen2OutputFormats; ++nFormat)
        for (int bKey = 0; bKey < 2; ++bKey) {
            const unsigned int n = r.p->GetOutputProgramOf(nFormat, bKey);
            // Formats 0 and 1 must give 0 for the key pass, and every other combination a program.
            EXPECT_EQ(n != 0, bKey == 0 || nFormat >= 2) << nFormat << "." << bKey;
            if (n) own.push_back(n);
        }
    EXPECT_EQ(r.p->GetOutputProgramOf(kRen2OutputFormats, 0), 0u);
    EXPECT_EQ(r.p->GetOutputProgramOf(-1, 0), 0u);
    // The renderer's names must be known in this context too, or glIsProgram would answer false
    // for them.
    CKwGLTestContext gl(4, 4);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    for (unsigned int n : programs) {
        EXPECT_NE(n, 0u);
        EXPECT_TRUE(Lm3dGl().glIsProgram(n));
    }
    // The programs of a line's whole settings are made at the first call,
    // then handed out again; each setting has its own.
    const unsigned int nFixed = r.p->GetOutputProgramFor(2, 1, 2, 0, 1);
    EXPECT_NE(nFixed, 0u);
    EXPECT_EQ(r.p->GetOutputProgramFor(2, 1, 2, 0, 1), nFixed);
    // Each of these differs from nFixed in a single argument, so a lookup that overlooked one of
    // the five would hand back nFixed.
    const unsigned int others[] = {r.p->GetOutputProgramFor(2, 0, 2, 0, 1), r.p->GetOutputProgramFor(2, 1, 3, 0, 1),
                                   r.p->GetOutputProgramFor(2, 1, 2, 1, 1), r.p->GetOutputProgramFor(2, 1, 2, 0, 0),
                                   r.p->GetOutputProgramFor(3, 1, 2, 0, 1)};
    for (unsigned int n : others) {
        EXPECT_NE(n, 0u);
        EXPECT_NE(n, nFixed);
        own.push_back(n);
    }
    own.push_back(nFixed);
    EXPECT_EQ(r.p->GetOutputProgramFor(0, 1, 2, 0, 1), 0u);
    EXPECT_EQ(r.p->GetOutputProgramFor(2, 0, 5, 0, 1), 0u);
    EXPECT_NE(programs[0], programs[1]);
    EXPECT_NE(programs[1], programs[2]);
    // The output program is the one with the board uniforms.
    EXPECT_NE(Lm3dGl().glGetUniformLocation(programs[0], "ycrcb10bit_flag"), -1);
    EXPECT_NE(Lm3dGl().glGetUniformLocation(programs[1], "cvk"), -1);
    // Has to release the programs made on demand as well as those of the make thread, and the
    // getters must not hand out stale names afterwards.
    r.p->DestroyOpenGL();
    EXPECT_EQ(r.p->GetOutputProgram(), 0u);
    EXPECT_EQ(r.p->GetInterlaceProgram(), 0u);
    EXPECT_EQ(r.p->GetInterlaceProgram2(), 0u);
    // GL keeps a deleted program alive while it is in use, so this also needs none of them to be
    // current any more.
    for (unsigned int n : programs) EXPECT_FALSE(Lm3dGl().glIsProgram(n));
    for (unsigned int n : own) {
        EXPECT_NE(n, programs[0]);
        EXPECT_FALSE(Lm3dGl().glIsProgram(n));
    }
    for (int nFormat = 0; nFormat < kRen2OutputFormats; ++nFormat) EXPECT_EQ(r.p->GetOutputProgramOf(nFormat, 0), 0u);
    // None is made once the programs are gone.
    EXPECT_EQ(r.p->GetOutputProgramFor(2, 1, 2, 0, 1), 0u);
}

} // namespace
