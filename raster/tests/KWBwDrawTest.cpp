/*
 * Tests the painter on small shapes whose results can be worked out by hand. Helpers build a
 * one-bit bitmap at the wanted scale, and the tests then follow the stages: coverage from bit
 * counts, edges and shadows grown from that coverage, and the composed frame with its boxes. One
 * test compares the edge passes with a plain maximum over the same disc and cone. The boxes of
 * body, edge and shadow are relative to the produced frame, while the area is in target
 * coordinates.
 */
#include "raster/KWBwDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/MsvcRand.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWGrayBitmap.h"
#include "raster/KWMonoBitmap.h"

namespace {

void SetBit(CKWMonoBitmap& bmp, LONG x, LONG y)
{
    // The leftmost pixel is the top bit of its byte: x = 10 gives byte 1 and mask 0x80 >> 2 =
    // 0x20. The OR keeps neighbours already set. Nothing checks the range, so x and y must lie
    // inside the bitmap.
    bmp.m_pData[y * bmp.m_dwLineByte + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
}

// A shape of output pixels drawn at scale s: every listed pixel becomes a
// full s x s block.
CKWMonoBitmap Shape(LONG w, LONG h, int s, const std::vector<POINT>& pixels)
{
    CKWMonoBitmap bmp;
    // Create zeroes the pixels, so blocks that are not listed stay clear. With s = 4, pixel (1, 0)
    // sets bits 4 to 7 of rows 0 to 3.
    bmp.Create(w * s, h * s);
    for (const POINT& p : pixels)
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) SetBit(bmp, p.x * s + x, p.y * s + y);
    return bmp;
}

BYTE At(const CKWGrayBitmap& g, LONG x, LONG y) { return g.m_pData[y * g.m_dwLineByte + x]; }

DWORD Px(const CKWFrameBuffer& fb, LONG x, LONG y) { return fb.GetBufferDWord()[y * fb.GetWidth() + x]; }

void ExpectBox(const CBox& b, LONG x, LONG y, LONG w, LONG h)
{
    EXPECT_EQ(b.x, x);
    EXPECT_EQ(b.y, y);
    EXPECT_EQ(b.width, w);
    EXPECT_EQ(b.height, h);
}

tagKWBWDRAWINFO Info(LONG scale)
{
    // Everything not set here is zero, so a test starts without edge or shadow size and at
    // position (0, 0), and adds only what it examines.
    tagKWBWDRAWINFO info{};
    info.lAntiScale = scale;
    info.dwBodyCol = 0xFFFFFFFF;
    info.dwEdgeCol = 0xFF000000;
    info.dwShadCol = 0xFF808080;
    return info;
}

CKWGrayBitmap Gray(LONG w, LONG h) { CKWGrayBitmap g; g.Create(w, h); return g; }

// Nonzero pixel count of each row.
std::vector<int> RowCounts(const CKWGrayBitmap& g)
{
    std::vector<int> counts;
    for (LONG y = 0; y < g.m_nHeight; ++y) {
        int n = 0;
        for (LONG x = 0; x < g.m_nWidth; ++x) n += At(g, x, y) != 0;
        // Empty rows are left out, so an index in the result is not a row number; the position has
        // to be checked separately with At.
        if (n) counts.push_back(n);
    }
    return counts;
}

}  // namespace

TEST(KWBwDraw, MakeAntiGraySizesAndCounts)
{
    CKWBwDraw draw;
    CKWGrayBitmap gray;
    {
        CKWMonoBitmap bmp;
        bmp.Create(35, 20);
        ASSERT_EQ(draw.MakeAntiGray(1, &bmp, &gray), 0);
        // The width comes from the padded row, not from the bitmap's 35 pixels: 35 bits take 5
        // bytes, padded to 6, which makes 48.
        EXPECT_EQ(gray.m_nWidth, 48);
        EXPECT_EQ(gray.m_nHeight, 20);
    }
    {
        CKWMonoBitmap bmp;
        bmp.Create(160, 40);
        // A block of 128 set bits in the second output pixel, a full one in
        // the first; rows 32 to 39 are below the last whole block.
        for (LONG y = 0; y < 16; ++y)
            for (LONG x = 0; x < 16; ++x) SetBit(bmp, x, y);
        for (LONG y = 0; y < 8; ++y)
            for (LONG x = 16; x < 32; ++x) SetBit(bmp, x, y);
        for (LONG y = 32; y < 40; ++y)
            for (LONG x = 0; x < 160; ++x) SetBit(bmp, x, y);
        ASSERT_EQ(draw.MakeAntiGray(16, &bmp, &gray), 0);
        EXPECT_EQ(gray.m_nWidth, 10);
        EXPECT_EQ(gray.m_nHeight, 2);
        EXPECT_EQ(At(gray, 0, 0), 255);
        // 8 rows of 16 bits set 128 of the block's 256 bits, and that count is the value. The full
        // block beside it would reach 256 and is held at 255.
        EXPECT_EQ(At(gray, 1, 0), 128);
        for (LONG x = 0; x < 10; ++x) EXPECT_EQ(At(gray, x, 1), 0);
    }
    {
        const CKWMonoBitmap bmp = Shape(2, 1, 8, {{0, 0}});
        CKWMonoBitmap half(bmp);
        half.m_pData[0] = 0xF0;   // 60 of 64 bits
        ASSERT_EQ(draw.MakeAntiGray(8, &half, &gray), 0);
        // At scale 8 each bit is worth 4: 60 bits give 240, while all 64 would give 256 and so end
        // at 255.
        EXPECT_EQ(At(gray, 0, 0), 240);
        CKWMonoBitmap full(bmp);
        ASSERT_EQ(draw.MakeAntiGray(8, &full, &gray), 0);
        EXPECT_EQ(At(gray, 0, 0), 255);
    }
    {
        CKWMonoBitmap bmp;
        bmp.Create(16, 4);
        bmp.m_pData[0] = 0x0F;    // right half-byte of one row: 4 of 16 bits
        ASSERT_EQ(draw.MakeAntiGray(4, &bmp, &gray), 0);
        EXPECT_EQ(gray.m_nWidth, 4);
        EXPECT_EQ(At(gray, 0, 0), 0);
        // At scale 4 each bit is worth 16, so 4 bits give 64. The low half of the byte is the
        // second output pixel, as the high bits come first.
        EXPECT_EQ(At(gray, 1, 0), 64);
    }
    CKWMonoBitmap bmp = Shape(1, 1, 4, {{0, 0}});
    EXPECT_EQ(draw.MakeAntiGray(2, &bmp, &gray), -1);
    // The gray bitmap still held the previous block's result, so a refused scale empties the
    // output instead of leaving old coverage in it.
    EXPECT_EQ(gray.m_pBuffer, nullptr);
}

TEST(KWBwDraw, HardEdgeDiscRows)
{
    const struct { int n; std::vector<int> rows; } cases[] = {
        {1, {1, 3, 1}},
        {2, {3, 5, 5, 5, 3}},
        {3, {3, 5, 7, 7, 7, 5, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        CKWGrayBitmap src = Gray(2, 1);
        src.m_pData[0] = 200;
        CKWGrayBitmap dst;
        ASSERT_EQ(CKWBwDraw().MakeEdge(0, c.n, 0, &src, &dst), 0);
        EXPECT_EQ(dst.m_nWidth, 2 + 2 * c.n);
        EXPECT_EQ(dst.m_nHeight, 1 + 2 * c.n);
        EXPECT_EQ(RowCounts(dst), c.rows);
        // The output grows by n on every side, so source pixel (0, 0) lands at (n, n). The disc
        // carries the source value 200 rather than full coverage.
        EXPECT_EQ(At(dst, c.n, c.n), 200);
    }
}

TEST(KWBwDraw, SoftEdgeConeValues)
{
    CKWGrayBitmap src = Gray(2, 1);
    src.m_pData[0] = 3;   // however little covered, the cone peaks at 255
    CKWGrayBitmap dst;
    ASSERT_EQ(CKWBwDraw().MakeEdge(1, 2, 0, &src, &dst), 0);
    // The values follow 255 * (1 - d / 2), cut to a whole number: 127 at distance 1, 74 at the
    // diagonal 1.41 and 0 at distance 2.
    const BYTE expected[5][5] = {
        {0, 0, 0, 0, 0}, {0, 74, 127, 74, 0}, {0, 127, 255, 127, 0}, {0, 74, 127, 74, 0}, {0, 0, 0, 0, 0},
    };
    for (LONG y = 0; y < 5; ++y)
        for (LONG x = 0; x < 5; ++x) EXPECT_EQ(At(dst, x, y), expected[y][x]) << x << "," << y;

    // The output still holds the size 2 cone and must be replaced. With size 1 the slope reaches 0
    // at the direct neighbours, so a single pixel remains.
    ASSERT_EQ(CKWBwDraw().MakeEdge(1, 1, 0, &src, &dst), 0);
    EXPECT_EQ(RowCounts(dst), std::vector<int>{1});
    EXPECT_EQ(At(dst, 1, 1), 255);
}

// The skipping passes must give the maximum over every full disc and cone.
TEST(KWBwDraw, EdgePassesEqualTheFullMaximum)
{
    CMsvcRand rand(7);
    const auto rnd = [&] { return static_cast<uint32_t>(rand.Rand()); };
    for (int n : {1, 2, 3, 5, 8}) {
        SCOPED_TRACE(n);
        CKWGrayBitmap src = Gray(24, 17);
        // The width 24 is even, so rows have no padding and this loop over all bytes touches
        // pixels only.
        for (DWORD i = 0; i < src.m_dwSize; ++i) {
            // Runs of equal values exercise the neighbour skips.
            const uint32_t r = rnd() % 10;
            src.m_pData[i] = r < 4 ? 0 : (r < 8 ? 255 : static_cast<BYTE>(rnd() % 256));
        }
        // Disc and cone from a single pixel.
        CKWGrayBitmap one = Gray(2, 1), disc, cone;
        one.m_pData[0] = 255;
        ASSERT_EQ(CKWBwDraw().MakeEdge(0, n, 0, &one, &disc), 0);
        ASSERT_EQ(CKWBwDraw().MakeEdge(1, n, 0, &one, &cone), 0);

        CKWGrayBitmap hard, soft;
        ASSERT_EQ(CKWBwDraw().MakeEdge(0, n, 0, &src, &hard), 0);
        ASSERT_EQ(CKWBwDraw().MakeEdge(1, n, 0, &src, &soft), 0);
        for (LONG y = 0; y < hard.m_nHeight; ++y) {
            for (LONG x = 0; x < hard.m_nWidth; ++x) {
                BYTE h = 0, s = 0;
                for (LONG dy = -n; dy <= n; ++dy) {
                    for (LONG dx = -n; dx <= n; ++dx) {
                        // Looks back from the output pixel to the source pixel whose disc or cone
                        // would cover it. The extra n undoes the border: output (n, n) with offset
                        // (0, 0) reads source (0, 0).
                        const LONG sy = y - n - dy, sx = x - n - dx;
                        if (sy < 0 || sx < 0 || sy >= src.m_nHeight || sx >= src.m_nWidth) continue;
                        const BYTE v = At(src, sx, sy);
                        if (!v) continue;
                        if (At(disc, n + dx, n + dy)) h = std::max(h, v);
                        // The cone ignores how large v is and needs only that it is not zero,
                        // whereas the disc passes v on. Both keep the largest contribution where
                        // shapes overlap.
                        s = std::max(s, At(cone, n + dx, n + dy));
                    }
                }
                ASSERT_EQ(At(hard, x, y), h) << x << "," << y;
                ASSERT_EQ(At(soft, x, y), s) << x << "," << y;
            }
        }
    }
}

TEST(KWBwDraw, MakeEdgeAndShadowRefuseEmptySources)
{
    CKWGrayBitmap empty, dst;
    EXPECT_EQ(CKWBwDraw().MakeEdge(0, 2, 0, &empty, &dst), -1);
    EXPECT_EQ(CKWBwDraw().MakeShadow(0, 2, 0, 0, &empty, &dst), -1);
    CKWGrayBitmap src = Gray(2, 2);
    EXPECT_EQ(CKWBwDraw().MakeEdge(0, 0, 0, &src, &dst), -1);
    EXPECT_EQ(dst.m_pBuffer, nullptr);
    EXPECT_EQ(CKWBwDraw().MakeShadow(2, 3, -1, 0, &src, &dst), -1);
    // A destination smaller than the edge needs is refused, not overrun.
    CKWGrayBitmap small = Gray(3, 3);
    src.m_pData[0] = 255;
    // A 2 x 2 source with an edge of 2 needs 6 x 6 pixels, more than the 3 x 3 given.
    EXPECT_EQ(CKWBwDraw().GrayMakeNomEdge(2, &src, &small), -1);
}

TEST(KWBwDraw, SetFbEdgeAndDropShadowBoxes)
{
    tagKWBWDRAWINFO info = Info(4);
    info.x = 100;
    info.y = 50;
    info.lEdgeSize = 2;
    info.lShadType = 0;
    info.lShadSize = 3;
    CKWMonoBitmap bmp = Shape(5, 3, 4, {{0, 0}, {4, 2}});
    CKWFrameBuffer fb;
    CBox area, body, edge, shad;
    ASSERT_EQ(CKWBwDraw().SetFb(&fb, &info, &bmp, area, body, edge, shad), 0);
    // The 20-bit rows are padded to 4 bytes, so the coverage is 8 x 3.
    const LONG L = 8, H = 3;
    ExpectBox(body, 2, 2, L, H);
    ExpectBox(edge, 0, 0, L + 4, H + 4);
    ExpectBox(shad, 3, 3, L + 4, H + 4);
    // The edge reaches 2 pixels left of and above the text position, so the area starts at 98, 48.
    // The shadow is as large as the edge and shifted by 3, which makes the whole 4 + 3 = 7 larger
    // than the coverage.
    ExpectBox(area, 98, 48, L + 7, H + 7);
    EXPECT_EQ(fb.GetWidth(), DWORD(L + 7));
    EXPECT_EQ(fb.GetHeight(), DWORD(H + 7));
    EXPECT_EQ(Px(fb, 2, 2), 0xFFFFFFFFu);           // body over everything
    EXPECT_EQ(Px(fb, 2, 0), 0xFF000000u);           // top of the edge of pixel (0, 0)
    EXPECT_EQ(Px(fb, 0, 0), 0u);                    // outside the disc
    // Body pixel (4, 2) sits at (6, 4), so its shadow disc is centred at (9, 7). The bottom row of
    // that disc covers x = 8 to 10 at y = 9.
    EXPECT_EQ(Px(fb, 10, 9), 0xFF808080u);          // shadow below the edge
}

TEST(KWBwDraw, ShadowPlacement)
{
    // Boxes count from the top left of everything drawn. A shadow at -4 therefore stays at 0 and
    // pushes the body to 4, and an edge of -2 with shadow size 1 gives 1 - (-2) = 3.
    const struct { const char* what; LONG type, size, soft, edge; LONG sx, sy, sw, sh, bx; } cases[] = {
        // 3D depth 4 starts at the edge's position and is 4 larger.
        {"3d", 1, 4, 0, 0, 0, 0, 6, 5, 0},
        // -4: the same extrusion placed at (-4 - e, -4 - e).
        {"3d negative", 1, -4, 0, 0, 0, 0, 6, 5, 4},
        // Soft shadow: at (s - e, s - e), b larger on every side.
        {"soft", 2, 3, 2, 0, 3, 3, 6, 5, 0},
        // A negative edge draws nothing but still moves a drop shadow.
        {"negative edge", 0, 1, 0, -2, 3, 3, 2, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tagKWBWDRAWINFO info = Info(1);
        info.lShadType = c.type;
        info.lShadSize = c.size;
        info.lShadSoftSize = c.soft;
        info.lEdgeSize = c.edge;
        CKWMonoBitmap narrow;   // 2 x 1 coverage: line bytes 2 at scale 16
        narrow.Create(32, 16);
        for (LONG y = 0; y < 16; ++y)
            for (LONG x = 0; x < 16; ++x) SetBit(narrow, x, y);
        info.lAntiScale = 16;
        CKWFrameBuffer fb;
        CBox area, body, edge, shad;
        ASSERT_EQ(CKWBwDraw().SetFb(&fb, &info, &narrow, area, body, edge, shad), 0);
        ExpectBox(shad, c.sx, c.sy, c.sw, c.sh);
        EXPECT_EQ(body.x, c.bx);
        EXPECT_EQ(edge.width, 0);
    }

    // The 3D copies at offsets 0 to 3 of a single pixel.
    CKWGrayBitmap src = Gray(2, 1), dst;
    src.m_pData[0] = 255;
    ASSERT_EQ(CKWBwDraw().MakeShadow(1, -4, 0, 0, &src, &dst), 0);
    for (LONG i = 0; i < 4; ++i) EXPECT_EQ(At(dst, i, i), 255);
    // The copies run down the diagonal with one pixel to a row; a row below them would have to be
    // empty, as RowCounts would list it otherwise.
    EXPECT_EQ(RowCounts(dst), (std::vector<int>{1, 1, 1, 1}));
}

TEST(KWBwDraw, FailuresLeaveTheOutputUntouched)
{
    CKWMonoBitmap bmp = Shape(2, 2, 16, {{0, 0}});
    CKWFrameBuffer fb(3, 3, 1);
    fb.ClearCol(0x12345678);
    CBox area(1, 2, 3, 4), body, edge, shad;
    tagKWBWDRAWINFO info = Info(2);
    EXPECT_EQ(CKWBwDraw().SetFb(&fb, &info, &bmp, area, body, edge, shad), -1);
    EXPECT_EQ(CKWBwDraw().DispFb(&fb, &info, &bmp, &area), -1);
    info = Info(16);
    info.lBodyMode = 3;
    EXPECT_EQ(CKWBwDraw().SetFb(&fb, &info, &bmp, area, body, edge, shad), -1);
    EXPECT_EQ(fb.GetWidth(), 3u);
    EXPECT_EQ(Px(fb, 0, 0), 0x12345678u);
    // The starting values of the area show that the refused calls wrote neither the frame nor the
    // box.
    ExpectBox(area, 1, 2, 3, 4);

    // Edge mode 3: no edge, the shadow cast by the body.
    info = Info(16);
    info.lEdgeSize = 2;
    info.lEdgeMode = 3;
    info.lShadSize = 1;
    ASSERT_EQ(CKWBwDraw().SetFb(&fb, &info, &bmp, area, body, edge, shad), 0);
    ExpectBox(edge, 0, 0, 0, 0);
    // The edge size still counts in the shadow's offset although no edge is drawn: 1 - 2 = -1. The
    // shadow thus lies up and left of the body, which moves to (1, 1).
    ExpectBox(body, 1, 1, 2, 2);
    ExpectBox(shad, 0, 0, 2, 2);
}

TEST(KWBwDraw, DispFbClipsAndReportsWrittenArea)
{
    CKWMonoBitmap bmp = Shape(4, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});  // coverage 16 x 4
    tagKWBWDRAWINFO info = Info(1);
    info.x = -2;
    info.y = 8;
    info.lEdgeSize = 1;
    CKWFrameBuffer fb(20, 10, 1);
    fb.ClearCol(0x00000001);
    CBox area;
    ASSERT_EQ(CKWBwDraw().DispFb(&fb, &info, &bmp, &area), 0);
    // Unclipped, the area would start at (-3, 7) and be 18 x 6. Cutting it to the 20 x 10 target
    // leaves 15 columns and 3 rows.
    ExpectBox(area, 0, 7, 15, 3);
    EXPECT_EQ(Px(fb, 0, 8), 0xFFFFFFFFu);
    EXPECT_EQ(Px(fb, 1, 7), 0xFF000000u);
    EXPECT_EQ(Px(fb, 19, 0), 0x00000001u);

    info.x = 100;
    // Text wholly outside the target is a success that writes nothing, reported as an empty area.
    ASSERT_EQ(CKWBwDraw().DispFb(&fb, &info, &bmp, &area), 0);
    ExpectBox(area, 0, 0, 0, 0);
}

TEST(KWBwDraw, MaskedCompositingReplacesTheEdgeUnderTheBody)
{
    CKWMonoBitmap bmp = Shape(2, 1, 1, {{0, 0}});
    tagKWBWDRAWINFO info = Info(1);
    info.lEdgeSize = 1;
    info.dwBodyCol = 0x80FF0000;   // half-transparent red body
    for (LONG pen : {0, 1}) {
        // With 0 the body is blended over the black edge and the result stays opaque; with 1 it
        // takes the place of the edge, so its own alpha 0x80 survives.
        info.lShadSoftPen = pen;
        CKWFrameBuffer fb;
        CBox area, body, edge, shad;
        ASSERT_EQ(CKWBwDraw().SetFb(&fb, &info, &bmp, area, body, edge, shad), 0);
        const DWORD p = Px(fb, 1, 1);
        if (pen) EXPECT_EQ(p, 0x80FF0000u);
        else EXPECT_EQ(p >> 24, 255u);   // blended over the opaque edge
    }
}

TEST(KWBwDraw, ImageDecoration)
{
    CKWFrameBuffer img(4, 2, 1);
    img.ClearCol(0xFF00FF00);
    tagKWBWDRAWINFO info = Info(16);
    info.x = 10;
    info.y = 20;
    info.lEdgeSize = 2;
    CKWFrameBuffer fb;
    CBox area, body, edge, shad;
    EXPECT_EQ(CKWBwDraw().SetImgEdgeShadow(&fb, &info, &img, area, body, edge, shad), 0);
    ExpectBox(body, 2, 2, 4, 2);
    ExpectBox(area, 8, 18, 8, 6);
    EXPECT_EQ(Px(fb, 2, 2), 0xFF00FF00u);
    EXPECT_EQ(Px(fb, 0, 2), 0xFF000000u);

    EXPECT_EQ(CKWBwDraw().SetFullImgEdgeShadow(&fb, &info, &img, area, body, edge, shad), 0);
    // This form keeps the image's own 4 x 2 size, where the call above made the frame 8 x 6 to fit
    // the edge.
    EXPECT_EQ(fb.GetWidth(), 4u);
    EXPECT_EQ(fb.GetHeight(), 2u);
    EXPECT_EQ(Px(fb, 0, 0), 0xFF00FF00u);

    CKWFrameBuffer empty;
    EXPECT_EQ(CKWBwDraw().SetImgEdgeShadow(&fb, &info, &empty, area, body, edge, shad), 0);
    EXPECT_TRUE(fb.IsBuffer());
    // An empty image counts as success: the frame ends up without pixels, and the area keeps the
    // position with no size.
    ExpectBox(area, 10, 20, 0, 0);
}

TEST(KWBwDraw, FilterBlushIsRound)
{
    BYTE brush[7 * 7];
    // The brush is 7 bytes a row without padding, centred at (3, 3). It is full up to radius 1 and
    // falls to 0 at radius 3, hence the slope 255 / 2 = 127.5.
    ASSERT_EQ(CKWBwDraw().FilterBlush(brush, 7, 3), 0);
    EXPECT_EQ(brush[3 * 7 + 3], 255);
    EXPECT_EQ(brush[3 * 7 + 4], 255);         // inside radius 1
    EXPECT_EQ(brush[0], 0);                   // corner beyond radius 3
    EXPECT_EQ(brush[3 * 7 + 0], 0);           // at radius 3
    EXPECT_EQ(brush[3 * 7 + 1], 128);         // 255 - trunc((2 - 1) * 127.5)
    // A hard value equal to the size has no slope; the brush stays defined.
    ASSERT_EQ(CKWBwDraw().FilterBlush(brush, 3, 3), 0);
    EXPECT_EQ(brush[4], 255);
}
