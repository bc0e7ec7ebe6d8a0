#include "raster/KWBwDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "raster/KWFrameBuffer.h"
#include "raster/KWGrayBitmap.h"
#include "raster/tests/KernelTargets.h"

namespace {

CKWGrayBitmap Coverage(LONG w, LONG h, BYTE v)
{
    CKWGrayBitmap g;
    g.Create(w, h);
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) g.m_pData[y * g.m_dwLineByte + x] = v;
    return g;
}

DWORD Px(const CKWFrameBuffer& fb, LONG x, LONG y) { return fb.GetBufferDWord()[y * fb.GetWidth() + x]; }

std::vector<DWORD> Paint(int w, int h, int cx, int cy, DWORD c1, DWORD c2, int pattern)
{
    std::vector<DWORD> px(static_cast<size_t>(w) * h);
    CKWBwDraw().Pis_Grad_Paint(px.data(), w, h, cx, cy, c1, c2, pattern);
    return px;
}

// Installs an in-memory texture loader for one test and removes it after.
class KWBwDrawTexture : public ::testing::Test {
protected:
    // The image-file dispatcher installs its loader at library load; each
    // test puts back whatever loader it found.
    void SetUp() override { m_pfnSaved = CKWBwDraw::GetTextureLoader(); CKWBwDraw::SetTextureLoader(&Load); }
    void TearDown() override { CKWBwDraw::SetTextureLoader(m_pfnSaved); }
    CKWBwDraw::TextureLoader m_pfnSaved = nullptr;
    // Each texture pixel is 0xFF000000 | (y << 8) | x.
    static int Load(const char16_t* pszFile, CKWFrameBuffer* pImage)
    {
        const std::u16string name(pszFile);
        LONG n = name == u"ten" ? 10 : (name == u"three" ? 3 : 0);
        if (n == 0 || pImage->CreateFrameBuffer(n, n, 1) != 0) return -1;
        for (LONG y = 0; y < n; ++y)
            for (LONG x = 0; x < n; ++x) pImage->GetBufferDWord()[y * n + x] = 0xFF000000u | (y << 8) | x;
        return 0;
    }
    CKWFrameBuffer PaintTexture(const char16_t* pszName, LONG mode, LONG w, LONG h)
    {
        std::u16string name(pszName);
        tagTEXTUREINFO text{mode, 0, name.data()};
        CKWGrayBitmap gray = Coverage(w, h, 255);
        CKWFrameBuffer fb;
        EXPECT_EQ(CKWBwDraw().MakeFb_Text(&gray, &fb, &text), 0);
        return fb;
    }
};

}  // namespace

TEST(KWBwDrawFill, ColourScalesAlphaByCoverage)
{
    CKWGrayBitmap gray = Coverage(3, 1, 255);
    gray.m_pData[1] = 128;
    gray.m_pData[2] = 0;
    DWORD col = 0x80FF0000;
    CKWFrameBuffer fb(8, 8, 1);
    ASSERT_EQ(CKWBwDraw().MakeFb_Color(&gray, &fb, &col), 0);
    EXPECT_EQ(fb.GetWidth(), 3u);
    EXPECT_EQ(Px(fb, 0, 0), 0x80FF0000u);
    EXPECT_EQ(Px(fb, 1, 0), 0x40FF0000u);
    EXPECT_EQ(Px(fb, 2, 0), 0u);
    EXPECT_EQ(CKWBwDraw().MakeFb_Color(nullptr, &fb, &col), -1);
    tagMAPINFO map{5, &col, nullptr, nullptr};
    EXPECT_EQ(CKWBwDraw().GrayToFb(&gray, &fb, &map), -1);
    CKWGrayBitmap empty;
    EXPECT_EQ(CKWBwDraw().MakeFb_Color(&empty, &fb, &col), 0);
    EXPECT_TRUE(fb.IsBuffer());
}

TEST(KWBwDrawFill, GradationValues)
{
    // Pattern 0 from black to white over four columns.
    const auto p0 = Paint(4, 1, -1, -1, 0, 0xFFFFFFFF, 0);
    EXPECT_EQ(p0, (std::vector<DWORD>{0x40404040, 0x80808080, 0xC0C0C0C0, 0xFFFFFFFF}));

    // A range of 0 is colour 2 everywhere.
    for (int pattern : {7, 8}) {
        const auto p = pattern == 7 ? Paint(1, 5, -1, -1, 0xFF000000, 0x11223344, 7)
                                    : Paint(5, 1, -1, -1, 0xFF000000, 0x11223344, 8);
        for (DWORD v : p) EXPECT_EQ(v, 0x11223344u) << pattern;
    }

    // With a centre at the left edge the range is 199: the left end is only
    // half-way to colour 1.
    const auto pc = Paint(100, 1, 0, 0, 0, 0xFFFFFFFF, 0);
    EXPECT_EQ(pc[99], 0xFFFFFFFFu);
    EXPECT_EQ(pc[0] & 0xFF, static_cast<DWORD>(255 - static_cast<int>(255.0 / 199 * 99)));

    // No centre: pattern 6 circles around the middle (2, 1) of a 5 x 3 area.
    const auto p6 = Paint(5, 3, -1, -1, 0, 0xFFFFFFFF, 6);
    EXPECT_EQ(p6[1 * 5 + 2], 0xFFFFFFFFu);
    EXPECT_EQ(p6[1 * 5 + 1], p6[1 * 5 + 3]);
    EXPECT_LT(p6[0] & 0xFF, p6[1 * 5 + 1] & 0xFF);
    // An explicit centre moves it.
    const auto p6c = Paint(5, 3, 0, 0, 0, 0xFFFFFFFF, 6);
    EXPECT_EQ(p6c[0], 0xFFFFFFFFu);

    int cx = 0, cy = 0, range = 0;
    const struct { int pattern; int range; } ranges[] = {
        {0, 10}, {1, 4}, {2, 14}, {3, 14}, {4, 7}, {7, 5}, {8, 2}, {9, 7}, {42, 10},
        {100, 2 * 7 + 1}, {101, 2 * 3 + 1}, {104, 7 + 3 + 1}, {109, 7 + 3 + 2},
    };
    for (const auto& c : ranges) {
        CKWBwDraw().Pis_Grad_Paint_Set1(c.pattern, 2, 0, 0, 0, 9, 3, &cx, &cy, &range);
        EXPECT_EQ(range, c.range) << c.pattern;
    }
    CKWBwDraw().Pis_Grad_Paint_Set1(6, 2, 0, 0, 0, 9, 3, &cx, &cy, &range);
    EXPECT_EQ(cx, 5);
    EXPECT_EQ(cy, 2);
}

TEST(KWBwDrawFill, GradationKeepsColourUnderNoCoverage)
{
    CKWGrayBitmap gray = Coverage(2, 1, 0);
    gray.m_pData[1] = 255;
    tagGRADINFO grad{0, 0, -1, -1, 0xFF000000, 0xFFFFFFFF};
    CKWFrameBuffer fb;
    ASSERT_EQ(CKWBwDraw().MakeFb_Grad(&gray, &fb, &grad), 0);
    EXPECT_EQ(Px(fb, 0, 0), 0x00808080u);
    EXPECT_EQ(Px(fb, 1, 0), 0xFFFFFFFFu);
}

TEST_F(KWBwDrawTexture, CentredTiledAndMissing)
{
    // A 10 x 10 image in a 5 x 5 coverage shows its middle from (3, 3).
    CKWFrameBuffer fb = PaintTexture(u"ten", 0, 5, 5);
    EXPECT_EQ(Px(fb, 0, 0), 0xFF000303u);
    EXPECT_EQ(Px(fb, 4, 4), 0xFF000707u);

    // Tiles at x = 0, 3, 6 and y = 0, 3.
    fb = PaintTexture(u"three", 1, 7, 4);
    EXPECT_EQ(Px(fb, 6, 3), 0xFF000000u);
    EXPECT_EQ(Px(fb, 5, 2), 0xFF000202u);
    EXPECT_EQ(Px(fb, 3, 1), 0xFF000100u);

    // Stretched: resampled to the coverage's size.
    fb = PaintTexture(u"three", 2, 6, 6);
    EXPECT_EQ(fb.GetWidth(), 6u);
    EXPECT_EQ(Px(fb, 0, 0) >> 24, 0xFFu);

    // Unknown mode: transparent; missing or unnamed: opaque black.
    fb = PaintTexture(u"three", 7, 4, 4);
    EXPECT_EQ(Px(fb, 1, 1), 0u);
    for (const char16_t* name : {u"", u"missing"}) {
        fb = PaintTexture(name, 0, 4, 4);
        EXPECT_EQ(Px(fb, 2, 2), 0xFF000000u);
    }
    // Larger image centred in a smaller one, with partial coverage scaling alpha.
    std::u16string name(u"ten");
    tagTEXTUREINFO text{0, 0, name.data()};
    CKWGrayBitmap gray = Coverage(2, 1, 128);
    gray.m_pData[1] = 0;
    ASSERT_EQ(CKWBwDraw().MakeFb_Text(&gray, &fb, &text), 0);
    EXPECT_EQ(Px(fb, 0, 0), 0x80000504u);
    EXPECT_EQ(Px(fb, 1, 0), 0u);
}

TEST(KWBwDrawFill, TexturesWithoutALoaderPaintBlack)
{
    const CKWBwDraw::TextureLoader pfnSaved = CKWBwDraw::GetTextureLoader();
    CKWBwDraw::SetTextureLoader(nullptr);
    struct CRestore { CKWBwDraw::TextureLoader pfn; ~CRestore() { CKWBwDraw::SetTextureLoader(pfn); } } restore{pfnSaved};
    std::u16string name(u"anything.tga");
    tagTEXTUREINFO text{1, 0, name.data()};
    CKWGrayBitmap gray = Coverage(3, 2, 255);
    CKWFrameBuffer fb;
    ASSERT_EQ(CKWBwDraw().MakeFb_Text(&gray, &fb, &text), 0);
    EXPECT_EQ(Px(fb, 2, 1), 0xFF000000u);
}

// The painter against the rule read pixel by pixel through the value and
// range functions, for every pattern (and numbers beyond them), with and
// without a centre, on sizes that are no multiple of a vector, on every
// vector target.
TEST(KWBwDrawFill, GradationPainterMatchesTheValueFunction)
{
    std::mt19937 rng(99);
    const int aPatterns[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 100, 106, -1};
    ForEachKernelTarget([&] {
        for (int nCase = 0; nCase < 60; ++nCase) {
            const int w = 1 + static_cast<int>(rng() % 41), h = 1 + static_cast<int>(rng() % 13);
            const bool bCentre = nCase % 2 == 0;
            const int gx = bCentre ? static_cast<int>(rng() % w) : -1, gy = bCentre ? static_cast<int>(rng() % h) : -1;
            const DWORD c1 = rng(), c2 = rng();
            for (int pattern : aPatterns) {
                SCOPED_TRACE(testing::Message() << w << "x" << h << " centre " << gx << "," << gy << " pattern "
                                                << pattern);
                CKWBwDraw draw;
                const int nPat = bCentre ? pattern + 100 : pattern;
                int cx = 0, cy = 0, R = 0;
                draw.Pis_Grad_Paint_Set1(nPat, gx, gy, 0, 0, w - 1, h - 1, &cx, &cy, &R);
                std::vector<DWORD> want(static_cast<size_t>(w) * h, c2);
                if (R != 0) {
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            double v = 0;
                            draw.Pis_Grad_Paint_Conv(nPat, x, y, 0, 0, w - 1, h - 1, cx, cy, &v);
                            DWORD px = 0;
                            for (int k = 0; k < 4; ++k) {
                                const int b1 = (c1 >> (8 * k)) & 0xFF, b2 = (c2 >> (8 * k)) & 0xFF;
                                const int n = b2 + static_cast<int>(std::trunc(static_cast<double>(b2 - b1) / R * v));
                                px |= static_cast<DWORD>(n & 0xFF) << (8 * k);
                            }
                            want[static_cast<size_t>(y) * w + x] = px;
                        }
                }
                std::vector<DWORD> got(want.size(), 0x5A5A5A5A);
                draw.Pis_Grad_Paint(got.data(), w, h, gx, gy, c1, c2, pattern);
                ASSERT_EQ(got, want);
            }
        }
    });
}

// Coverage to colour on random coverage of a width that is no multiple of a
// vector: the flat colour, the gradation (colour kept where uncovered) and
// the texture (emptied where uncovered), on every vector target.
TEST(KWBwDrawFill, CoverageToColourMatchesTheRule)
{
    std::mt19937 rng(3);
    const LONG w = 37, h = 5;
    CKWGrayBitmap gray = Coverage(w, h, 0);
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) gray.m_pData[y * gray.m_dwLineByte + x] = rng() % 4 == 0 ? 0 : rng() % 3 == 0 ? 255 : rng();
    auto scaled = [&](DWORD px, LONG x, LONG y, bool bClear) -> DWORD {
        const DWORD c = gray.m_pData[y * gray.m_dwLineByte + x];
        if (c == 0 && bClear) return 0;
        return (px & 0x00FFFFFF) | (((px >> 24) * c / 255) << 24);
    };
    ForEachKernelTarget([&] {
        for (int nCase = 0; nCase < 8; ++nCase) {
            DWORD col = rng();
            tagGRADINFO grad{0, static_cast<LONG>(rng() % 11), -1, -1, DWORD(rng()), DWORD(rng())};
            tagTEXTUREINFO text{0, 0, nullptr};
            const std::vector<DWORD> gradPixels = Paint(w, h, -1, -1, grad.dwCol1, grad.dwCol2, grad.lPatern);
            CKWFrameBuffer fbCol, fbGrad, fbText;
            ASSERT_EQ(CKWBwDraw().MakeFb_Color(&gray, &fbCol, &col), 0);
            ASSERT_EQ(CKWBwDraw().MakeFb_Grad(&gray, &fbGrad, &grad), 0);
            ASSERT_EQ(CKWBwDraw().MakeFb_Text(&gray, &fbText, &text), 0);
            for (LONG y = 0; y < h; ++y)
                for (LONG x = 0; x < w; ++x) {
                    ASSERT_EQ(Px(fbCol, x, y), scaled(col, x, y, true)) << x << "," << y;
                    ASSERT_EQ(Px(fbGrad, x, y), scaled(gradPixels[y * w + x], x, y, false)) << x << "," << y;
                    ASSERT_EQ(Px(fbText, x, y), scaled(0xFF000000, x, y, true)) << x << "," << y;
                }
        }
    });
}
