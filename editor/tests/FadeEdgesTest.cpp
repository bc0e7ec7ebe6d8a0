// The three edge fades on frame buffers made in the test: golden alphas of
// each kind, bands wider than the picture, colour bytes left alone, and an
// 8K picture whose corner products pass 32 bits.

#include "editor/tools/FadeEdges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "raster/KWFrameBuffer.h"

namespace {

using FadeFn = void (*)(CKWFrameBuffer*, int, int, int, int);

constexpr DWORD s_dwOpaque = 0xFF123456u;

BYTE AlphaAt(const CKWFrameBuffer& fb, LONG x, LONG y)
{
    return static_cast<BYTE>(fb.GetBufferDWord()[static_cast<size_t>(y) * fb.GetWidth() + static_cast<size_t>(x)] >> 24);
}

// Alpha and colour vary from pixel to pixel; some pixels are transparent.
CKWFrameBuffer Varied(LONG cx, LONG cy)
{
    CKWFrameBuffer fb(cx, cy, 1);
    for (LONG i = 0; i < cx * cy; ++i)
        fb.GetBufferDWord()[i] = (i % 7 == 0 ? 0u : static_cast<DWORD>(40 + 13 * i) % 256u) << 24 |
                                 ((static_cast<DWORD>(i) * 2654435761u) & 0x00FFFFFFu);
    return fb;
}

} // namespace

TEST(FadeEdges, GoldenAlphasOfEachKindOnAnOpaquePicture)
{
    const struct {
        const char* what;
        FadeFn fn;
        int l, t, r, b;
        std::vector<std::pair<POINT, int>> pixels;
    } cases[] = {
        {"normal, left 3: a quarter per column", FadeEdgesNormal, 3, 0, 0, 0,
         {{{0, 5}, 63}, {{1, 5}, 127}, {{2, 5}, 191}, {{3, 5}, 255}, {{4, 5}, 255}}},
        {"circle, left 4: quadratic", FadeEdgesCircle, 4, 0, 0, 0,
         {{{0, 5}, 0}, {{1, 5}, 111}, {{2, 5}, 191}, {{3, 5}, 239}, {{4, 5}, 255}}},
        {"normal, left and top 1: the corner multiplies", FadeEdgesNormal, 1, 1, 0, 0,
         {{{0, 0}, 63}, {{1, 0}, 127}, {{0, 1}, 127}, {{1, 1}, 255}}},
        {"circle, left and top 4: the corner is cut", FadeEdgesCircle, 4, 4, 0, 0, {{{0, 0}, 0}, {{1, 0}, 0}}},
        {"square, left and top 4: mitred, ties to the side", FadeEdgesSquare, 4, 4, 0, 0,
         {{{3, 1}, 102}, {{1, 3}, 102}, {{2, 2}, 153}}},
        {"normal, right and bottom 1", FadeEdgesNormal, 0, 0, 1, 1,
         {{{9, 11}, 63}, {{8, 11}, 127}, {{9, 10}, 127}, {{8, 10}, 255}}},
        {"square, right and bottom 4", FadeEdgesSquare, 0, 0, 4, 4,
         {{{6, 10}, 102}, {{8, 8}, 102}, {{7, 9}, 153}}},
        {"circle, right 4 mirrors the left", FadeEdgesCircle, 0, 0, 4, 0,
         {{{9, 5}, 0}, {{8, 5}, 111}, {{7, 5}, 191}, {{6, 5}, 239}, {{5, 5}, 255}}},
        // Left 20 on 10 columns: every column on the left ramp, the right
        // band never reached.
        {"left wider than the picture", FadeEdgesNormal, 20, 0, 3, 0,
         {{{0, 5}, 12}, {{6, 5}, 85}, {{7, 5}, 97}, {{9, 5}, 121}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWFrameBuffer fb(10, 12, 0);
        fb.ClearCol(s_dwOpaque);
        c.fn(&fb, c.l, c.t, c.r, c.b);
        for (const auto& [pt, nAlpha] : c.pixels) {
            SCOPED_TRACE(testing::Message() << pt.x << ", " << pt.y);
            EXPECT_EQ(AlphaAt(fb, pt.x, pt.y), nAlpha);
        }
        // Outside every band nothing changes; colour bytes never do.
        EXPECT_EQ(fb.GetBufferDWord()[5 * 10 + 5] & 0x00FFFFFFu, s_dwOpaque & 0x00FFFFFFu);
    }
}

TEST(FadeEdges, ColourStaysAlphaZeroStaysAndNoWidthsChangeNothing)
{
    for (FadeFn fn : {FadeEdgesNormal, FadeEdgesSquare, FadeEdgesCircle}) {
        const CKWFrameBuffer before = Varied(23, 17);
        CKWFrameBuffer none(before);
        fn(&none, 0, 0, 0, 0);
        EXPECT_TRUE(std::equal(before.GetBufferDWord(), before.GetBufferDWord() + 23 * 17, none.GetBufferDWord()));

        CKWFrameBuffer faded(before);
        fn(&faded, 6, 5, 30, 4);
        for (int i = 0; i < 23 * 17; ++i) {
            const DWORD b = before.GetBufferDWord()[i], a = faded.GetBufferDWord()[i];
            ASSERT_EQ(a & 0x00FFFFFFu, b & 0x00FFFFFFu) << i;
            ASSERT_LE(a >> 24, b >> 24) << i;
            if ((b >> 24) == 0) {
                ASSERT_EQ(a >> 24, 0u) << i;
            }
        }
        // Negative widths are no band; an empty picture is left alone.
        CKWFrameBuffer negative(before);
        fn(&negative, -3, -1, -7, -2);
        EXPECT_TRUE(std::equal(before.GetBufferDWord(), before.GetBufferDWord() + 23 * 17, negative.GetBufferDWord()));
        CKWFrameBuffer empty;
        fn(&empty, 4, 4, 4, 4);
        EXPECT_TRUE(empty.IsBuffer());
        fn(nullptr, 4, 4, 4, 4);
    }
}

TEST(FadeEdges, EightKBandsOf4000KeepTheProductsWiderThan32Bits)
{
    CKWFrameBuffer fb(7680, 4320, 0);
    ASSERT_FALSE(fb.IsBuffer());
    const struct { const char* what; FadeFn fn; std::vector<std::pair<POINT, int>> pixels; } cases[] = {
        // 255 x 4000 x 4000 needs 33 bits before the divisions.
        {"normal", FadeEdgesNormal, {{{3999, 3999}, 254}, {{2000, 1000}, 31}, {{7000, 4100}, 2}}},
        {"square", FadeEdgesSquare, {{{3999, 100}, 6}, {{7000, 4100}, 14}}},
        {"circle", FadeEdgesCircle, {{{3000, 3000}, 223}, {{5000, 2000}, 164}, {{7000, 4100}, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fb.ClearCol(s_dwOpaque);
        c.fn(&fb, 4000, 4000, 4000, 4000);
        for (const auto& [pt, nAlpha] : c.pixels) {
            SCOPED_TRACE(testing::Message() << pt.x << ", " << pt.y);
            EXPECT_EQ(AlphaAt(fb, pt.x, pt.y), nAlpha);
        }
    }
}
