/*
 * Checks the pixel routines of CKWFillter against values worked out by hand. Most tests build a
 * small ARGB buffer with MakeFB, run one routine on it and compare the result through Pixels;
 * routines that work on coverage use CKWGrayBitmap instead. The BT.709 conversion is also compared
 * with a plain integer version on every kernel target, so that vector code has to agree bit for
 * bit. The last test passes a recording painter to the drawing call to see what would reach the
 * screen.
 */
#include "engine/primitives/KWFillter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "raster/DibPainter.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWGrayBitmap.h"
#include "raster/tests/KernelTargets.h"

namespace {

// px must hold exactly w × h pixels, as its size alone sets how much is copied. The old buffer is
// dropped first so that a test can reuse one object with different sizes.
void MakeFB(CKWFrameBuffer& fb, int w, int h, const std::vector<DWORD>& px)
{
    fb.DeleteFrameBuffer();
    ASSERT_EQ(fb.CreateFrameBuffer(w, h, 1), 0);
    std::memcpy(fb.GetBufferDWord(), px.data(), px.size() * 4);
}

std::vector<DWORD> Pixels(const CKWFrameBuffer& fb)
{
    return std::vector<DWORD>(fb.GetBufferDWord(), fb.GetBufferDWord() + fb.GetWidth() * fb.GetHeight());
}

} // namespace

TEST(KWFillter, AlphaCoefficient)
{
    // A coefficient of 128 changes nothing, lower ones fade and higher ones strengthen; colour
    // bits stay as they are. At 255 even alpha 0 becomes opaque. At 200, alpha 100 gives 25500 /
    // 111 = 229 (E5), while 240 would give 551 and is held at 255.
    const struct { BYTE k; std::vector<DWORD> in, out; } cases[] = {
        {128, {0x00112233, 0x7F112233, 0xFF112233}, {0x00112233, 0x7F112233, 0xFF112233}},
        {255, {0x00112233, 0x01000000}, {0xFF112233, 0xFF000000}},
        {1, {0xFF000000, 0x80000000}, {0x02000000, 0x01000000}},
        {0, {0xFFABCDEF}, {0x00ABCDEF}},
        {200, {0x64000000, 0xF0000000}, {0xE5000000, 0xFF000000}},   // 100 × 255 / 111; capped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.k));
        std::vector<DWORD> px = c.in;
        CKWFillter::ChangeAlphaCoefficient(px.data(), int(px.size()), c.k);
        EXPECT_EQ(px, c.out);
        // The map form reads each coefficient from the map's alpha.
        std::vector<DWORD> map(px.size(), DWORD(c.k) << 24), px2 = c.in;
        CKWFillter::ChangeAlphaCoefficientMap(px2.data(), int(px2.size()), map.data());
        EXPECT_EQ(px2, c.out);
    }
}

TEST(KWFillter, KeyingAndCompositingRules)
{
    // Over black, 0x80FF4000 keeps 128 / 255 of each channel: 255 becomes 128 (80) and 64 becomes
    // 32 (20). Pure red turns to a grey of about 0.3 × 255 = 76 (4C), with its alpha kept.
    const struct { const char* what; void (*fn)(DWORD*, int); DWORD in, out; } cases[] = {
        {"self key: transparent becomes opaque black", CKWFillter::ConvertSelfKey, 0x00FFFFFF, 0xFF000000},
        {"self key: over black", CKWFillter::ConvertSelfKey, 0x80FF4000, 0xFF802000},
        {"self key: opaque kept", CKWFillter::ConvertSelfKey, 0xFF123456, 0xFF123456},
        {"key 0 clear", CKWFillter::Key0Clear, 0x00FFFFFF, 0},
        {"invert rgb", CKWFillter::InvertRGB, 0x80FF0010, 0x8000FFEF},
        {"clear rgb", CKWFillter::ClearRGB, 0x80123456, 0x80FFFFFF},
        {"invert all", CKWFillter::InvertRGBA, 0x80FF0010, 0x7F00FFEF},
        {"greyscale", CKWFillter::ConvertToGreyscale, 0x40FF0000, 0x404C4C4C},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DWORD p = c.in;
        c.fn(&p, 1);
        EXPECT_EQ(p, c.out);
    }

    // Over a half-transparent white background: t = 128 + (128 - 64) = 192.
    DWORD p = 0x80FF0000;
    CKWFillter::ConvertSelfKeyCol(&p, 1, 0x80FFFFFF);
    // Red is full in both layers and stays 255. Green and blue come from the background's share
    // alone: 255 × 64 / 192 = 85 (55).
    EXPECT_EQ(p, 0xC0FF5555u);
    p = 0;
    CKWFillter::ConvertSelfKeyCol(&p, 1, 0x80FFFFFF);
    EXPECT_EQ(p, 0x80FFFFFFu);
    // The colour over the pixel: d = 255 - 128 = 127, t = 255.
    p = 0xFF0000FF;
    CKWFillter::ConvertFillterCol(&p, 1, 0x80FF0000);
    // Here the given colour lies in front, the reverse of ConvertSelfKeyCol: red is 255 × 128 /
    // 255 = 128 (80), and the pixel's blue keeps 255 × 127 / 255 = 127 (7F).
    EXPECT_EQ(p, 0xFF80007Fu);
    p = 0;
    CKWFillter::ConvertFillterCol(&p, 1, 0x80FF0000);
    EXPECT_EQ(p, 0x80FF0000u);
    p = 0xFFFFFFFF;
    CKWFillter::ConvertToMonotone(&p, 1, 0xFF804000);
    // White has full luminance, so it takes on the given colour unchanged.
    EXPECT_EQ(p, 0xFF804000u);
}

TEST(KWFillter, MixColorDividesBy255)
{
    // Half red over transparent black darkens: the channels are not divided
    // by the result alpha.
    EXPECT_EQ(CKWFillter::MixColor(0x80FF0000, 0x00000000), 0x80800000u);
    // The first colour lies on top. With alpha 0 the second comes back whole, its own alpha
    // included; with alpha 255 the first does.
    EXPECT_EQ(CKWFillter::MixColor(0x00FF0000, 0x12345678), 0x12345678u);
    EXPECT_EQ(CKWFillter::MixColor(0xFFFF0000, 0x12345678), 0xFFFF0000u);
}

TEST(KWFillter, HsbConversions)
{
    int h, s, v, r, g, b;
    CKWFillter::RGBtoHSB(255, 42, 0, h, s, v);
    // The exact hue is 60 × 42 / 255 = 9.88, so the result is rounded, not cut off.
    EXPECT_EQ(h, 10);
    EXPECT_EQ(s, 100);
    EXPECT_EQ(v, 100);

    // A hue shift of -200 on a hue of 10: (10 - 200 + 360) mod 360 = 170.
    r = 255, g = 42, b = 0;
    CKWFillter::ConvertHSB(r, g, b, -200, 0, 0);
    CKWFillter::RGBtoHSB(r, g, b, h, s, v);
    EXPECT_EQ(h, 170);
    // Hue 170 lies between green (120) and cyan (180), so at full saturation green is the largest
    // channel and red is 0.
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 255);

    // Saturation and brightness: negative shifts scale down, positive move
    // toward 100.
    r = g = b = 200;
    CKWFillter::ConvertHSB(r, g, b, 0, 0, -50);   // brightness 78 -> 39
    // Brightness 39 of 100 is 39 × 255 / 100 = 99.45, cut to 99.
    EXPECT_EQ(r, 99);
    EXPECT_EQ(b, 99);
    r = 255, g = b = 128;
    CKWFillter::ConvertHSB(r, g, b, 0, 100, 0);
    // A shift of 100 goes the whole way to full saturation, where the smallest channel is 0.
    EXPECT_EQ(g, 0);

    // Hues of 360 or more count as 0; a negative hue wraps.
    const struct { int h; int same; } hues[] = {{360, 0}, {400, 0}, {-30, 330}, {-390, 330}};
    // So 400 equals 0 and not 40, while -390 wraps round to 330.
    for (const auto& c : hues) {
        SCOPED_TRACE(c.h);
        int r1, g1, b1, r2, g2, b2;
        CKWFillter::HSBtoRGB(c.h, 80, 90, r1, g1, b1);
        CKWFillter::HSBtoRGB(c.same, 80, 90, r2, g2, b2);
        EXPECT_EQ(r1, r2);
        EXPECT_EQ(g1, g2);
        EXPECT_EQ(b1, b2);
    }

    CKWFrameBuffer fb;
    MakeFB(fb, 2, 1, {0x00FF2A00, 0x80FF2A00});
    CKWFillter::ConvertHsbImage(&fb, -200, 0, 0);
    EXPECT_EQ(Pixels(fb)[0] >> 24, 0u);
    // The mask leaves blue out and tests only the channels that hue 170 fixes at their ends. The
    // pixel is converted although its alpha is 0.
    EXPECT_EQ(Pixels(fb)[0] & 0xFFFF00, 0x00FF00u);
    EXPECT_EQ(Pixels(fb)[1] & 0x00FFFFFF, Pixels(fb)[0] & 0x00FFFFFF);
}

TEST(KWFillter, ContentMarginsAndCropping)
{
    CKWFrameBuffer fb;
    MakeFB(fb, 5, 4, std::vector<DWORD>(20, 0x00FFFFFF));
    int t = -1, bo = -1, l = -1, r = -1;
    CKWFillter::ClippingFBufferArea(&fb, t, bo, l, r);
    // A picture with nothing visible reports margins of 0, not its full size. Starting from -1
    // shows that all four were written.
    EXPECT_EQ(std::vector<int>({t, bo, l, r}), std::vector<int>({0, 0, 0, 0}));
    fb.GetBufferDWord()[1 * 5 + 2] = 0x01000000;
    CKWFillter::ClippingFBufferArea(&fb, t, bo, l, r);
    // The pixel at (2, 1) of a 5 x 4 picture leaves 1 row above, 4 - 1 - 1 = 2 below, 2 columns to
    // the left and 5 - 2 - 1 = 2 to the right. Alpha 1 is enough to count, while transparent white
    // isn't.
    EXPECT_EQ(std::vector<int>({t, bo, l, r}), std::vector<int>({1, 2, 2, 2}));

    CKWGrayBitmap g;
    ASSERT_EQ(g.Create(5, 4), 0);
    g.m_pData[g.m_dwLineByte * 1 + 1] = 7;
    g.m_pData[g.m_dwLineByte * 2 + 3] = 9;
    CKWFillter::ClippingGBitmapArea(&g, t, bo, l, r);
    EXPECT_EQ(std::vector<int>({t, bo, l, r}), std::vector<int>({1, 1, 1, 1}));
    // The margins just measured are cut off, leaving 5 - 1 - 1 = 3 by 4 - 1 - 1 = 2. The value at
    // (1, 1) moves to (0, 0) and the one at (3, 2) to (2, 1).
    CKWFillter::CuttingGBitmapArea(&g, t, bo, l, r);
    ASSERT_EQ(g.m_nWidth, 3);
    ASSERT_EQ(g.m_nHeight, 2);
    EXPECT_EQ(g.m_pData[0], 7);
    EXPECT_EQ(g.m_pData[g.m_dwLineByte + 2], 9);

    // A rectangle reaching outside is clipped to the buffer.
    MakeFB(fb, 3, 3, std::vector<DWORD>(9, 0xFFFFFFFF));
    // The last two arguments are a width and a height: rows -5 to 1 and columns 1 to 10 leave rows
    // 0 and 1, columns 1 and 2.
    CKWFillter::FbClearArea(&fb, 1, -5, 10, 7);
    EXPECT_EQ(Pixels(fb), (std::vector<DWORD>{0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF,
                                              0xFFFFFFFF}));
}

TEST(KWFillter, FlipAndFullKey)
{
    CKWFrameBuffer fb;
    MakeFB(fb, 3, 2, {1, 2, 3, 4, 5, 6});
    // Flipping both ways at once reverses the pixel order.
    CKWFillter::FlipImage(&fb, 1, 1);
    EXPECT_EQ(Pixels(fb), (std::vector<DWORD>{6, 5, 4, 3, 2, 1}));

    // The inside of a soft shape becomes opaque; with the eight-neighbour
    // test an empty corner keeps the centre soft.
    std::vector<DWORD> soft(9, 0x10000000);
    soft[0] = 0;
    MakeFB(fb, 3, 3, soft);
    CKWFillter::FullKeyInsideImage(&fb, 1);
    EXPECT_EQ(Pixels(fb)[4], 0x10000000u);
    // With the flag at 0 the empty corner no longer matters, as only diagonal neighbours differ
    // between the two tests. Pixel 1 lies on the shape's edge and stays soft.
    CKWFillter::FullKeyInsideImage(&fb, 0);
    EXPECT_EQ(Pixels(fb)[4], 0xFF000000u);
    EXPECT_EQ(Pixels(fb)[1], 0x10000000u);
}

TEST(KWFillter, CopyBehind)
{
    CKWFrameBuffer dst, src;
    // One pixel for each case: a transparent one takes the source whole, an opaque one hides it,
    // and a half-transparent one lets it show through.
    MakeFB(dst, 3, 1, {0x00000000, 0xFF00FF00, 0x80FF0000});
    MakeFB(src, 3, 1, {0x400000FF, 0xFF0000FF, 0xFF0000FF});
    EXPECT_EQ(CKWFillter::FbCopyBG(&dst, 0, 0, &src, 0, 0, 3, 1), 1);
    // Behind the half red: t = 255 - 128 = 127, red 255 × 128 / 255, blue
    // 127 × 255 / 255.
    EXPECT_EQ(Pixels(dst), (std::vector<DWORD>{0x400000FF, 0xFF00FF00, 0xFF80007F}));
    // Starting at x = 3, the width, nothing overlaps and the result is 0. Starting at -1, two
    // columns still do, so the copy counts as done.
    EXPECT_EQ(CKWFillter::FbCopyBG(&dst, 3, 0, &src, 0, 0, 3, 1), 0);
    EXPECT_EQ(CKWFillter::FbCopyBG(&dst, -1, 0, &src, 0, 0, 3, 1), 1);
}

TEST(KWFillter, Bt709)
{
    // The second pixel of a pair takes the first one's chroma with its own
    // luma; an odd last pixel is copied.
    CKWFrameBuffer src, dst;
    MakeFB(src, 3, 1, {0xFFFF0000, 0x80646464, 0x11223344});
    CKWFillter::ConvertBT709_422(&src, &dst);
    // Red gives cr = 128 and cb = -28, and the grey pixel's luma is 100. Red becomes 302 and is
    // held at 255, green is 45 (2D) and blue 48 (30); the alpha 0x80 is the second pixel's own.
    EXPECT_EQ(Pixels(dst), (std::vector<DWORD>{0xFFFF0000, 0x80FF2D30, 0x11223344}));

    CKWFillter::ConvertBT709_Luminance(&src, &dst);
    // Red's luma is 0.2126 × 255 = 54 (36). The weights add up to 1, so a grey pixel keeps its
    // value.
    EXPECT_EQ(Pixels(dst)[0], 0xFF363636u);
    EXPECT_EQ(Pixels(dst)[1], 0x80646464u);
}

TEST(KWFillter, Bt709OnEveryVectorTarget)
{
    // The rule pair by pair as plain integer code.
    auto ref = [](DWORD p0, DWORD p1) {
        auto ch = [](DWORD p, int sh) { return int((p >> sh) & 0xFF); };
        const int r0 = ch(p0, 16), g0 = ch(p0, 8), b0 = ch(p0, 0);
        // Integer division cuts toward zero, so adding 5000 doesn't round negative values to the
        // nearest: pure red gives cb = (-292230 + 5000) / 10000 = -28, although the exact value is
        // -29.2. Every kernel has to reproduce this.
        const int cr = std::clamp((5000 * r0 - 4542 * g0 - 458 * b0 + 5000) / 10000, -255, 255);
        const int cb = std::clamp((5000 * b0 - 3854 * g0 - 1146 * r0 + 5000) / 10000, -255, 255);
        const int y1 = (7152 * ch(p1, 8) + 2126 * ch(p1, 16) + 722 * ch(p1, 0) + 5000) / 10000;
        const int r = std::clamp((10000 * y1 + 5000 + 15748 * cr) / 10000, 0, 255);
        const int g = std::clamp((10000 * y1 + 5000 - 1873 * cb - 4681 * cr) / 10000, 0, 255);
        const int b = std::clamp((10000 * y1 + 5000 + 18556 * cb) / 10000, 0, 255);
        return (p1 & 0xFF000000) | DWORD(r) << 16 | DWORD(g) << 8 | DWORD(b);
    };
    // 37 pairs and an odd pixel a row: two whole AVX-512 vectors and a
    // partial one. The rows start with the extreme chromas and lumas, the
    // rest is random.
    const int w = 75, h = 64;
    std::vector<DWORD> px(size_t(w) * h);
    // The fixed seed makes the same picture on every run; the multiplication is meant to wrap at
    // 32 bits.
    uint32_t seed = 11;
    for (DWORD& p : px) {
        seed = seed * 214013 + 2531011;
        p = seed ^ (seed >> 16);
    }
    const DWORD aEdge[] = {0xFFFF0000, 0xFFFFFFFF, 0xFF0000FF, 0x00000000, 0xFF00FF00, 0x80FF00FF,
                           0xFFFFFF00, 0x7F00FFFF, 0xFF000000, 0xFF0000FF, 0x01FF00FF, 0xFFFFFFFF};
    std::copy(std::begin(aEdge), std::end(aEdge), px.begin());
    // Starting from a copy leaves the first pixel of each pair and the odd last column as they
    // are, so the loop fills in second pixels only.
    std::vector<DWORD> want = px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x + 1 < w; x += 2) want[size_t(y) * w + x + 1] = ref(px[size_t(y) * w + x], px[size_t(y) * w + x + 1]);
    ForEachKernelTarget([&] {
        CKWFrameBuffer src, dst;
        MakeFB(src, w, h, px);
        CKWFillter::ConvertBT709_422(&src, &dst);
        EXPECT_EQ(Pixels(dst), want);
        // Source and target may be the same buffer. This comes last because it overwrites src,
        // which is built afresh for each target.
        CKWFillter::ConvertBT709_422(&src, &src);
        EXPECT_EQ(Pixels(src), want);
    });
}

TEST(KWFillter, ImageFilterAveragesVisibleColours)
{
    // One opaque red pixel among transparent ones, a box kernel: colour
    // from the visible pixel only, alpha over every cell on the image.
    std::vector<DWORD> px(9, 0x00FFFFFF);
    px[4] = 0xFFFF0000;
    CKWFrameBuffer src, dst;
    MakeFB(src, 3, 3, px);
    int k[3][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    CKWFillter::ImageFilter(&src, &dst, k);
    EXPECT_EQ(Pixels(dst)[4], 0x1CFF0000u);   // 255 / 9
    EXPECT_EQ(Pixels(dst)[0], 0x3FFF0000u);   // corner: 255 / 4
    EXPECT_EQ(Pixels(dst)[1], 0x2AFF0000u);   // edge: 255 / 6

    int corner[3][3] = {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    CKWFillter::ImageFilter(&src, &dst, corner);
    // The one weight sits up and to the left, so the pixel at (2, 2) takes the centre's value.
    EXPECT_EQ(Pixels(dst)[8], 0xFFFF0000u);
    EXPECT_EQ(Pixels(dst)[0], 0u);   // no cell on the image
}

TEST(KWFillter, Scaling)
{
    // 3 x 3 by 2: 2 x 2, the last column and row from partial blocks;
    // transparent pixels do not count, so one opaque pixel makes the block
    // opaque.
    CKWFrameBuffer src, dst;
    MakeFB(src, 3, 3, {0xFF000010, 0x00FFFFFF, 0xFF000030,
                       0xFF000020, 0xFF000040, 0x00000000,
                       0x00000000, 0x00000000, 0x80000050});
    CKWFillter::DownScaleFrameBuffer(&src, &dst, 2);
    ASSERT_EQ(dst.GetWidth(), 2u);
    ASSERT_EQ(dst.GetHeight(), 2u);
    // The first block averages its three visible pixels: (16 + 32 + 64) / 3 = 37 (25). The block
    // with no visible pixel becomes 0, and the last one is a single pixel that keeps its alpha of
    // 0x80.
    EXPECT_EQ(Pixels(dst), (std::vector<DWORD>{0xFF000025, 0xFF000030, 0, 0x80000050}));

    CKWFrameBuffer up;
    MakeFB(src, 2, 1, {1, 2});
    CKWFillter::UpScaleFrameBuffer(&src, &up, 2);
    EXPECT_EQ(Pixels(up), (std::vector<DWORD>{1, 1, 2, 2, 1, 1, 2, 2}));

    CKWGrayBitmap g, gUp, gDown;
    ASSERT_EQ(g.Create(3, 1), 0);
    g.m_pData[0] = 10, g.m_pData[1] = 0, g.m_pData[2] = 30;
    CKWFillter::UpScaleGrayBitmap(&g, &gUp, 3);
    ASSERT_EQ(gUp.m_nWidth, 9);
    EXPECT_EQ(gUp.m_pData[gUp.m_dwLineByte * 2 + 8], 30);
    CKWFillter::DownScaleGrayBitmap(&g, &gDown, 2);
    ASSERT_EQ(gDown.m_nWidth, 2);
    // The zero beside the 10 is left out of the mean, which would otherwise be 5. The second block
    // has just one column, so 30 stays.
    EXPECT_EQ(gDown.m_pData[0], 10);
    EXPECT_EQ(gDown.m_pData[1], 30);
}

TEST(KWFillter, CoverageAndPictureConversions)
{
    // A 7 x 7 shape: the inside becomes fully covered, the soft corner is
    // stretched by 255 over the largest alpha.
    std::vector<DWORD> px(49, 0x64000000);
    px[0] = 0x32000000;
    CKWFrameBuffer fb;
    MakeFB(fb, 7, 7, px);
    CKWGrayBitmap g;
    CKWFillter::FrameBufferToGrayBitmap(&fb, &g, 1);
    // The corner's alpha is 50 and the largest is 100, so 50 × 255 / 100 = 127.
    EXPECT_EQ(g.m_pData[0], 127);
    EXPECT_EQ(g.m_pData[g.m_dwLineByte * 3 + 3], 255);
    EXPECT_EQ(g.m_pData[g.m_dwLineByte * 6 + 6], 255);
    CKWFillter::FrameBufferToGrayBitmap(&fb, &g, 0);
    // Without the flag the alpha is taken over unstretched.
    EXPECT_EQ(g.m_pData[g.m_dwLineByte * 3 + 3], 100);

    CKWFrameBuffer back;
    CKWFillter::GrayBitmapToFrameBuffer(&g, &back);
    // The coverage value, 50 (32), goes into all four bytes, alpha and colour alike.
    EXPECT_EQ(Pixels(back)[0], 0x32323232u);
}

namespace {
class CRecordingPainter : public CDibPainter {
public:
    void StretchPixels(LONG xDst, LONG yDst, LONG cxDst, LONG cyDst, const BYTE* pPixels, LONG nWidth, LONG nHeight,
                       LONG, LONG, LONG, LONG, LONG) override
    {
        m_nCalls++;
        // The right and bottom fields hold the width and height passed in, not edges.
        m_rc = {xDst, yDst, cxDst, cyDst};
        m_nWidth = nWidth;
        m_nHeight = nHeight;
        // The mask drops the alpha byte, so only the colour of the first pixel in memory is kept.
        m_dwFirst = pPixels ? *reinterpret_cast<const DWORD*>(pPixels) & 0xFFFFFF : 0;
    }
    int m_nCalls = 0;
    RECT m_rc{};
    LONG m_nWidth = 0, m_nHeight = 0;
    DWORD m_dwFirst = 0;
};
} // namespace

TEST(KWFillter, FrameBufferDrawsAtItsOwnSizeTopDown)
{
    CKWFrameBuffer fb;
    MakeFB(fb, 4, 2, {0xFF112233, 0, 0, 0, 0, 0, 0, 0xFF445566});
    CRecordingPainter painter;
    CKWFillter::FBtoBMP(&painter, &fb);
    ASSERT_EQ(painter.m_nCalls, 1);
    EXPECT_EQ(painter.m_rc.right, 4);
    EXPECT_EQ(painter.m_rc.bottom, 2);
    EXPECT_EQ(painter.m_nWidth, 4);
    EXPECT_EQ(painter.m_nHeight, 2);
    // The top left pixel comes first in memory. With the rows turned over, the first pixel would
    // be the 0 that starts the second row.
    EXPECT_EQ(painter.m_dwFirst, 0x112233u);
}
