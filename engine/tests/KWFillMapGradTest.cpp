#include "engine/primitives/KWFillMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Opens the painters to the tests.
class CGradProbe : public CKWFillMap {
public:
    using CKWFillMap::GradCalcIndex;
    using CKWFillMap::GradCalcPaint;
    using CKWFillMap::GradCalcRange;
    using CKWFillMap::Pis_Grad_Paint;
};

std::vector<DWORD> Paint(CKWFillMap& map, int w, int h, DWORD dwStart = 0)
{
    CKWFrameBuffer fb;
    EXPECT_EQ(fb.CreateFrameBuffer(w, h, 1), 0);
    fb.ClearCol(dwStart);
    EXPECT_EQ(map.CreateFrameBuffer(&fb), 1);
    return std::vector<DWORD>(fb.GetBufferDWord(), fb.GetBufferDWord() + w * h);
}

} // namespace

TEST(KWFillMapGrad, RampLengthsAndRectangles)
{
    // A 10 x 6 buffer with the centre at (2, 1): maxX 8, maxY 5, R 8.
    const struct { int pattern, n, w, h, L; RECT rc; } cases[] = {
        {0, 3, 10, 6, 11, {0, 0, 10, 6}},   {0, 2, 10, 6, 17, {-6, 0, 10, 6}},
        {1, 3, 10, 6, 7, {0, 0, 10, 6}},    {1, 2, 10, 6, 11, {0, -4, 10, 6}},
        {2, 3, 10, 6, 21, {0, -2, 10, 8}},  {3, 3, 4, 6, 13, {-1, 0, 5, 6}},
        {2, 2, 10, 6, 33, {-6, -7, 10, 9}}, {4, 3, 10, 6, 17, {-6, -7, 10, 9}},
        {5, 2, 10, 6, 9, {-6, -7, 10, 9}},  {6, 2, 10, 6, 12, {-6, -7, 10, 9}},
        {7, 2, 10, 6, 9, {-6, 0, 10, 6}},   {8, 3, 10, 6, 6, {0, -4, 10, 6}},
        {11, 2, 10, 6, 1, {-6, -7, 10, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " n " << c.n);
        RECT rc{};
        EXPECT_EQ(CGradProbe::GradCalcRange(c.pattern, c.w, c.h, POINT{2, 1}, c.n, &rc), c.L);
        EXPECT_EQ(rc.left, c.rc.left);
        EXPECT_EQ(rc.top, c.rc.top);
        EXPECT_EQ(rc.right, c.rc.right);
        EXPECT_EQ(rc.bottom, c.rc.bottom);
    }
}

TEST(KWFillMapGrad, RampForcesTheEndsOfTheCallersList)
{
    // Three entries on a 5 x 1 row: positions 10, 50, 90 become 0, 50, 100.
    CKWFillMap map;
    map.SetGradMap(0, 0, 50, 50);
    map.GradAdd(0xFF000000, 10);
    map.GradAdd(0xFF0000FF, 50);
    map.GradAdd(0xFFFFFFFF, 90);
    // L = 6; table 0..2 black to blue (steps of 85), 3..5 blue to white.
    EXPECT_EQ(Paint(map, 5, 1),
              (std::vector<DWORD>{0xFF000000, 0xFF000055, 0xFF0000AA, 0xFF0000FF, 0xFF5555FF}));
    DWORD c;
    BYTE first, middle, last;
    map.GradGetAt(0, c, first);
    map.GradGetAt(1, c, middle);
    map.GradGetAt(2, c, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(middle, 50);
    EXPECT_EQ(last, 100);
}

TEST(KWFillMapGrad, TwoEntriesThroughEachPainter)
{
    const struct { const char* what; int drawMode, pattern, w, h; DWORD c0, c1; std::vector<DWORD> out; } cases[] = {
        // Ramp: the centre (2, 0) makes the rectangle (-1, 0, 5, 1), L 7.
        {"ramp", 0, 0, 5, 1, 0xFF000000, 0xFFFFFFFF,
         {0xFF242424, 0xFF484848, 0xFF6D6D6D, 0xFF919191, 0xFFB6B6B6}},
        // Direct: range 5, the second colour on the right edge.
        {"direct", 1, 0, 5, 1, 0xFF000000, 0xFFFFFFFF,
         {0xFF333333, 0xFF666666, 0xFF999999, 0xFFCCCCCC, 0xFFFFFFFF}},
        // Pattern 3 swaps the colours so that entry 0 still lies at the
        // bottom-left.
        {"direct rising diagonal", 1, 3, 2, 2, 0xFFFF0000, 0xFF0000FF,
         {0xFFC0003F, 0xFF80007F, 0xFFFF0000, 0xFFC0003F}},
        // The square pattern on a wide buffer reaches past the first
        // colour: held at 0 rather than wrapping to 103.
        {"direct square clamps", 1, 5, 8, 2, 0xFF000000, 0xFFFFFFFF,
         {0xFF000000, 0xFF000000, 0xFF333333, 0xFF999999, 0xFF999999, 0xFF999999, 0xFF333333, 0xFF000000,
          0xFF000000, 0xFF000000, 0xFF333333, 0xFF999999, 0xFFFFFFFF, 0xFF999999, 0xFF333333, 0xFF000000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWFillMap map;
        map.SetGradMap(c.pattern, 0, 10, 90);   // mode 0: the centre is the middle
        map.SetGradDrawMode(c.drawMode);
        map.GradAdd(c.c0, 0);
        map.GradAdd(c.c1, 100);
        EXPECT_EQ(Paint(map, c.w, c.h), c.out);
    }
}

TEST(KWFillMapGrad, KeyGradientWritesColourThenAlpha)
{
    // The key positions 10 and 90 stay as given: table entries 0..5 of 7.
    CKWFillMap map;
    map.SetKeyGradMap(0, 0, 50, 50, -1, 0, 0, 0);
    map.GradAdd(0xFF000000, 0);
    map.GradAdd(0xFFFFFFFF, 100);
    map.KeyAdd(0, 10);
    map.KeyAdd(255, 90);
    EXPECT_EQ(Paint(map, 5, 1), (std::vector<DWORD>{0x2A242424, 0x55484848, 0x7F6D6D6D, 0xAA919191, 0xD4B6B6B6}));
    BYTE k, pos;
    map.KeyGetAt(0, k, pos);
    EXPECT_EQ(pos, 10);
}

TEST(KWFillMapGrad, NothingOrTheTableEndsOutsideTheRamp)
{
    // No entry at all (a fill line cut after its kind) paints nothing either.
    CKWFillMap none;
    none.SetGradMap(0, 0, 50, 50);
    EXPECT_EQ(Paint(none, 3, 1, 0x12345678), std::vector<DWORD>(3, 0x12345678));

    // One entry paints nothing.
    CKWFillMap one;
    one.SetGradMap(0, 0, 50, 50);
    one.GradAdd(0xFFFFFFFF, 30);
    EXPECT_EQ(Paint(one, 3, 1, 0x12345678), std::vector<DWORD>(3, 0x12345678));

    // Patterns above 10 index before the table: every pixel takes entry 0.
    CKWFillMap beyond;
    beyond.SetGradMap(11, 0, 50, 50);
    beyond.GradAdd(0xFF102030, 0);
    beyond.GradAdd(0xFFFFFFFF, 100);
    EXPECT_EQ(Paint(beyond, 3, 2), std::vector<DWORD>(6, 0xFF102030));

    // The circle's centre rounds to one past the table for this radius
    // (5741); it takes the last entry.
    const int w = 11482;
    std::vector<DWORD> px(size_t(w), 0);
    CGradProbe::GradCalcPaint(px.data(), w, 1, 6, 0xFFFFFFFF, w / 2, 0, {0xFF000000, 0xFFFFFFFF}, {0, 100});
    RECT rc;
    const int L = CGradProbe::GradCalcRange(6, w, 1, POINT{w / 2, 0}, 2, &rc);
    ASSERT_EQ(CGradProbe::GradCalcIndex(6, w / 2, 0, &rc), L);
    EXPECT_EQ(px[size_t(w / 2)], 0xFFFEFEFEu);
}

TEST(KWFillMapGrad, EveryPixelTakesTheEntryOfItsIndex)
{
    // Three colours over a 13 x 7 buffer, painted whole and as the key's
    // alpha over a colour: each pixel takes the ramp's entry at its clamped
    // index, whatever shortcut its pattern allows, and keeps the bits
    // outside the mask.
    const int W = 13, H = 7;
    const std::vector<DWORD> aColor{0xFF0000FF, 0x8000FF00, 0x20FF0000};
    const std::vector<BYTE> aPos{0, 40, 100};
    for (int nPattern = 0; nPattern <= 11; ++nPattern) {
        for (DWORD dwMask : {0xFFFFFFFFu, 0xFF000000u}) {
            SCOPED_TRACE(testing::Message() << "pattern " << nPattern << " mask " << std::hex << dwMask);
            std::vector<DWORD> px(size_t(W) * H, 0x11223344);
            CGradProbe::GradCalcPaint(px.data(), W, H, nPattern, dwMask, 4, 5, aColor, aPos);
            RECT rc;
            const int L = CGradProbe::GradCalcRange(nPattern, W, H, POINT{4, 5}, 3, &rc);
            // The ramp: each channel runs from one colour to the next in
            // steps cut toward zero.
            std::vector<DWORD> table(size_t(L), 0);
            for (size_t j = 0; j + 1 < aColor.size(); ++j) {
                const int k0 = int(aPos[j] / 100.0 * L), k1 = int(aPos[j + 1] / 100.0 * L);
                for (int k = k0; k < std::min(k1, L); ++k)
                    for (int c = 0; c < 32; c += 8) {
                        const double a = (aColor[j] >> c) & 0xFF, b = (aColor[j + 1] >> c) & 0xFF;
                        table[size_t(k)] |= DWORD(int(a + (b - a) / (k1 - k0) * (k - k0)) & 0xFF) << c;
                    }
            }
            int nWrong = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const int i = std::clamp(CGradProbe::GradCalcIndex(nPattern, x, y, &rc), 0, L - 1);
                    nWrong += px[size_t(y) * W + x] != ((table[size_t(i)] & dwMask) | (0x11223344u & ~dwMask));
                }
            EXPECT_EQ(nWrong, 0);
        }
    }
}
