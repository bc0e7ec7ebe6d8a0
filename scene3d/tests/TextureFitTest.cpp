/*
 * Checks how pictures are fitted to what an OpenGL context accepts, and the text and folder
 * helpers of the same library. The resamplers are tried on plain memory; the GL tests upload
 * through TexImage2DFit and TexSubImage2DFit and read the texture back. Lm3dSetTextureCapsForTest
 * lets one driver stand in for several kinds of context. The capabilities, the debug sink and the
 * library folder outlast a call, so they are put back afterwards.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"

#include <gtest/gtest.h>

#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"

namespace {

// Each test leaves the capabilities to be read from GL again.
class TextureFitTest : public ::testing::Test {
protected:
    // Zero for both values hands the decision back to the driver. From TearDown the reset also
    // happens when a fatal check ends a test early.
    void TearDown() override { Lm3dSetTextureCapsForTest(0, 0); }
};

// value holds the bytes of one pixel, and its length alone sets the pixel size; nChannels does not
// affect the result.
std::vector<uint8_t> Flat(int w, int h, int nChannels, std::vector<uint8_t> value)
{
    // Unoptimised, an insert per pixel was most of this file's time (a
    // full-HD picture is two million of them): the first pixel is copied
    // in doubling blocks instead.
    static_cast<void>(nChannels);
    const int nPixels = w * h;
    if (nPixels <= 0 || value.empty()) return {};
    const size_t cbTotal = static_cast<size_t>(nPixels) * value.size();
    std::vector<uint8_t> v(cbTotal);
    std::memcpy(v.data(), value.data(), value.size());
    // For five 4-byte pixels, 20 bytes, the copies are 4, 8 and then min(16, 4) = 4. A copy is
    // never longer than the part already filled, so source and target do not overlap, as memcpy
    // requires.
    for (size_t cb = value.size(); cb < cbTotal; cb *= 2) std::memcpy(v.data() + cb, v.data(), std::min(cb, cbTotal - cb));
    return v;
}

} // namespace

TEST_F(TextureFitTest, ResamplingByAreaCoverage)
{
    const uint8_t two[8] = {0, 0, 0, 0, 255, 255, 255, 255};
    std::unique_ptr<uint8_t[]> one(ResamplePixels32(two, 2, 1, 1, 1));
    ASSERT_TRUE(one);
    EXPECT_EQ(one[0], 128);                         // 127.5, +0.5 truncated
    EXPECT_EQ(one[3], 128);

    std::vector<uint8_t> pattern(7 * 5 * 3);
    // 37 is odd, so the 105 bytes all differ modulo 256 and a moved or blended byte would show.
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(i * 37 + 11);
    std::unique_ptr<uint8_t[]> same(ResamplePixels24(pattern.data(), 7, 5, 7, 5));
    EXPECT_EQ(std::vector<uint8_t>(same.get(), same.get() + pattern.size()), pattern);

    // Weights of every target pixel sum to 1, shrinking and enlarging.
    const struct { int sw, sh, dw, dh; } sizes[] = {{1920, 1080, 1024, 1024}, {3, 7, 10, 2}, {5, 5, 2, 3}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.sw) + "x" + std::to_string(s.sh) + " to " + std::to_string(s.dw));
        const std::vector<uint8_t> flat = Flat(s.sw, s.sh, 4, {7, 77, 177, 255});
        std::unique_ptr<uint8_t[]> out(ResamplePixels32(flat.data(), s.sw, s.sh, s.dw, s.dh));
        const std::vector<uint8_t> got(out.get(), out.get() + static_cast<size_t>(s.dw) * s.dh * 4);
        EXPECT_EQ(got, Flat(s.dw, s.dh, 4, {7, 77, 177, 255}));
    }
    // A missing source or a target without width gives null, so the result has to be tested before
    // it is read.
    EXPECT_EQ(ResamplePixels32(nullptr, 2, 2, 1, 1), nullptr);
    EXPECT_EQ(ResamplePixels32(two, 2, 1, 0, 1), nullptr);
}

TEST_F(TextureFitTest, WholeTexturesFitTheContext)
{
    CKwGLTestContext gl(4, 4);
    ASSERT_TRUE(gl.IsValid());
    // nNpot is 1 for a context that takes sizes other than powers of two and -1 for one that does
    // not; 0 for both values asks the driver. Without NPOT a side drops to a power of two, so 1920
    // and 1080 both become 1024. The limit works on each side separately, so proportions can
    // change.
    const struct { const char* what; int nMax, nNpot, w, h; bool bPixels; int fw, fh; } cases[] = {
        {"NPOT, 8192 keeps the size", 8192, 1, 1920, 1080, true, 1920, 1080},
        {"NPOT, 1024 clamps each side", 1024, 1, 1920, 1080, true, 1024, 1024},
        {"no NPOT, 4096 halves to powers of two", 4096, -1, 1920, 1080, true, 1024, 1024},
        {"no NPOT, 256 x 256 kept", 4096, -1, 256, 256, true, 256, 256},
        {"no pixels, oversize: an empty fitted texture", 512, -1, 1920, 1080, false, 512, 512},
        {"the driver's own capabilities", 0, 0, 1920, 1080, true, 1920, 1080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lm3dSetTextureCapsForTest(c.nMax, c.nNpot);
        const std::vector<uint8_t> pixels = Flat(c.w, c.h, 4, {1, 2, 3, 4});
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // The target, level, border and type given here do not decide the upload: the checks below
        // find the picture in level 0 of GL_TEXTURE_2D, with its pixels taken as bytes.
        EXPECT_EQ(TexImage2DFit(GL_TEXTURE_RECTANGLE, 3, GL_RGBA8, c.w, c.h, 1, GL_BGRA, GL_FLOAT,
                                c.bPixels ? pixels.data() : nullptr),
                  static_cast<GLenum>(GL_NO_ERROR));
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        EXPECT_EQ(w, c.fw);
        EXPECT_EQ(h, c.fh);
        if (c.bPixels) {
            std::vector<uint8_t> back(static_cast<size_t>(w) * h * 4);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, back.data());
            EXPECT_EQ(back, Flat(w, h, 4, {1, 2, 3, 4}));
        }
        glDeleteTextures(1, &texture);
    }
    // A failed upload answers its error and records it.
    const int nBefore = Lm3dGlErrorRing().GetRealCount();
    // GL does not accept 0x1234 as an internal format, so the upload fails. The caller learns of
    // it from the return value, and the ring grows by exactly one entry.
    EXPECT_NE(TexImage2DFit(GL_TEXTURE_2D, 0, 0x1234, 4, 4, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr),
              static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(Lm3dGlErrorRing().GetRealCount(), nBefore + 1);
}

TEST_F(TextureFitTest, SubImagesRefillAtTheScaledPlace)
{
    CKwGLTestContext gl(4, 4);
    ASSERT_TRUE(gl.IsValid());
    // A 100 x 100 image on a context of at most 64 without NPOT becomes
    // 64 x 64; its right half, from x = 50, lands at x = 32, 32 wide.
    Lm3dSetTextureCapsForTest(64, -1);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const std::vector<uint8_t> black = Flat(100, 100, 4, {0, 0, 0, 255});
    ASSERT_EQ(TexImage2DFit(GL_TEXTURE_2D, 0, GL_RGBA8, 100, 100, 0, GL_BGRA, GL_UNSIGNED_BYTE, black.data()), 0u);
    const std::vector<uint8_t> red = Flat(50, 100, 4, {0, 0, 255, 255});
    TexSubImage2DFit(GL_TEXTURE_2D, 0, 50, 0, 50, 100, GL_BGRA, GL_UNSIGNED_BYTE, red.data());
    std::vector<uint8_t> back(64 * 64 * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, back.data());
    // Columns 31 and 32 are the last black and the first red one, so an edge off by a single pixel
    // is caught. p[2] is the red byte in BGRA order.
    for (int y : {0, 31, 63}) {
        for (int x : {0, 31, 32, 63}) {
            const uint8_t* p = &back[(static_cast<size_t>(y) * 64 + x) * 4];
            EXPECT_EQ(p[2], x >= 32 ? 255 : 0) << x << "," << y;
        }
    }
    // A region of the full size at (0, 0) is the fitted whole again.
    const std::vector<uint8_t> green = Flat(100, 100, 4, {0, 255, 0, 255});
    TexSubImage2DFit(GL_TEXTURE_2D, 0, 0, 0, 100, 100, GL_BGRA, GL_UNSIGNED_BYTE, green.data());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, back.data());
    EXPECT_EQ(back, Flat(64, 64, 4, {0, 255, 0, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteTextures(1, &texture);
}

TEST(LibraryText, ConversionsDebugLinesAndTheLibraryFolder)
{
    std::unique_ptr<char[]> ansi(AllocAnsiFromWide(u"日本a"));
    // The literal is split because the letter a would otherwise be read as another hex digit of
    // the last escape.
    EXPECT_EQ(std::string(ansi.get()), std::string("\x93\xfa\x96\x7b" "a"));
    std::unique_ptr<char[]> utf8(AllocUtf8FromWide(u"日本a"));
    EXPECT_EQ(std::string(utf8.get()), std::string("日本a"));
    EXPECT_EQ(AllocAnsiFromWide(nullptr), nullptr);
    std::unique_ptr<char[]> empty(AllocUtf8FromWide(u""));
    EXPECT_EQ(empty[0], '\0');

    std::string strDebug;
    // The sink refers to the local strDebug, so it has to be removed before that string goes out
    // of scope.
    KwSetDebugOutputSink([&](const std::string& s) { strDebug = s; });
    const std::u16string longText(1200, u'x');
    DebugPrintf(u"%s", longText.c_str());
    // The 1200 characters are cut to 999, so a long message loses its tail.
    EXPECT_EQ(strDebug.size(), 999u);
    DebugPrintf(u"n=%d", 5);
    EXPECT_EQ(strDebug, "n=5");
    KwSetDebugOutputSink({});

    // Kept for the last check, where the same folder has to come back once the override is lifted.
    const CString strFolder = Lumora3DModuleFolder();
    EXPECT_FALSE(strFolder.IsEmpty());
    EXPECT_TRUE(std::filesystem::exists(strFolder.ToUtf8() + "/libLumora3DCommon.so")) << strFolder.ToUtf8();
    Lm3dSetModuleFolderForTest(u"/tmp/lm3d-folder");
    EXPECT_EQ(Lumora3DModuleFolder(), u"/tmp/lm3d-folder");
    Lm3dSetModuleFolderForTest(u"");
    EXPECT_EQ(Lumora3DModuleFolder(), strFolder);
}
