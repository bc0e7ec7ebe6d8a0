#include "engine/primitives/KWDecorate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/tests/ArchiveBytes.h"
#include "raster/KWFrameBuffer.h"

namespace {

CKWGrayBitmap Gray(int w, int h, const std::vector<BYTE>& px = {})
{
    CKWGrayBitmap g;
    EXPECT_EQ(g.Create(w, h), 0);
    for (int y = 0; y < h && !px.empty(); ++y)
        for (int x = 0; x < w; ++x) g.m_pData[g.m_dwLineByte * y + x] = px[size_t(y) * w + x];
    return g;
}

BYTE At(const CKWGrayBitmap& g, int x, int y) { return g.m_pData[size_t(g.m_dwLineByte) * y + x]; }

// Widths of the nonzero runs of each row that has any, with the column
// each run is centred on (twice the centre, to stay whole).
struct CRowRun {
    int nWidth;
    int nCentre2;
};
std::vector<CRowRun> Runs(const CKWGrayBitmap& g)
{
    std::vector<CRowRun> a;
    for (int y = 0; y < g.m_nHeight; ++y) {
        int x0 = -1, x1 = -1;
        for (int x = 0; x < g.m_nWidth; ++x)
            if (At(g, x, y)) {
                if (x0 < 0) x0 = x;
                x1 = x;
            }
        if (x0 >= 0) a.push_back({x1 - x0 + 1, x0 + x1});
    }
    return a;
}

CKWFillMap BlurFill(int a, int b)
{
    CKWFillMap fill(0xFF00FF00);
    CKWDrawFilter filter;
    filter.m_nKind[1] = CKWDrawFilter::KindBlur;
    filter.m_nParam[1][0] = a;
    filter.m_nParam[1][1] = b;
    fill.SetFilter(filter);
    return fill;
}

} // namespace

TEST(KWEdge, HardEdgeElementsAroundOnePixel)
{
    const struct {
        const char* what;
        int nShape, cx, cy;
        std::vector<int> widths;
    } cases[] = {
        {"rectangle", 1, 2, 2, {5, 5, 5, 5, 5}},
        {"other shapes are rectangles", 7, 1, 2, {3, 3, 3, 3, 3}},
        {"ellipse", 0, 2, 2, {3, 5, 5, 5, 3}},
        {"ellipse of radius 3", 0, 3, 3, {3, 5, 7, 7, 7, 5, 3}},
        {"flat ellipse", 0, 4, 2, {1, 7, 9, 7, 1}},
        {"diamond", 2, 2, 2, {1, 3, 5, 3, 1}},
        {"wide diamond", 2, 4, 2, {1, 5, 9, 5, 1}},
        {"tall diamond", 2, 1, 2, {1, 1, 3, 1, 1}},
        {"one row", 0, 3, 0, {7}},
        {"wide rectangle", 1, 13, 1, {27, 27, 27}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWGrayBitmap src = Gray(1, 1, {200}), dst;
        ASSERT_EQ(CKWEdge::MakeEdge(0, c.nShape, c.cx, c.cy, &src, &dst), 0);
        // The source's line length (2 for one pixel) is what is widened.
        EXPECT_EQ(dst.m_nWidth, 2 + 2 * c.cx);
        EXPECT_EQ(dst.m_nHeight, 1 + 2 * c.cy);
        const auto runs = Runs(dst);
        ASSERT_EQ(runs.size(), c.widths.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].nWidth, c.widths[i]) << "row " << i;
            EXPECT_EQ(runs[i].nCentre2, 2 * c.cx) << "row " << i;
        }
        EXPECT_EQ(At(dst, c.cx, c.cy), 200);
    }
}

// The dilation of any coverage is the largest of the elements stamped at
// its pixels, each carrying its pixel's value; and the distance fall-off
// the largest of the fall-offs stamped at its covered pixels.
TEST(KWEdge, EdgesEqualTheElementsStampedAtEveryPixel)
{
    std::mt19937 rng(7);
    const int W = 23, H = 17;
    std::vector<BYTE> px(size_t(W) * H);
    for (auto& v : px) v = (rng() % 3 == 0) ? BYTE(rng() % 255 + 1) : 0;
    CKWGrayBitmap src = Gray(W, H, px);

    const struct { int nType, nOpt, cx, cy; } cases[] = {
        {0, 0, 3, 3}, {0, 0, 5, 2}, {0, 1, 2, 4}, {0, 2, 3, 3}, {0, 2, 2, 5}, {1, 0, 3, 3}, {1, 0, 4, 2}, {1, 0, 0, 3},
        // Half-widths reached in several unequal steps, and wider than the
        // source.
        {0, 0, 11, 7}, {0, 1, 13, 2}, {0, 2, 6, 9}, {0, 0, 30, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.nType << "/" << c.nOpt << " " << c.cx << "x" << c.cy);
        CKWGrayBitmap one = Gray(1, 1, {255}), element, got;
        ASSERT_EQ(CKWEdge::MakeEdge(c.nType, c.nOpt, c.cx, c.cy, &one, &element), 0);
        ASSERT_EQ(CKWEdge::MakeEdge(c.nType, c.nOpt, c.cx, c.cy, &src, &got), 0);
        std::vector<BYTE> want(size_t(got.m_nWidth) * got.m_nHeight, 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const BYTE v = px[size_t(y) * W + x];
                if (!v) continue;
                for (int r = 0; r <= 2 * c.cy; ++r)
                    for (int k = 0; k <= 2 * c.cx; ++k) {
                        BYTE e = At(element, k, r);
                        if (c.nType == 0) e = e ? v : 0;
                        BYTE& d = want[size_t(y + r) * got.m_nWidth + x + k];
                        d = std::max(d, e);
                    }
            }
        int nDiff = 0;
        for (int y = 0; y < got.m_nHeight; ++y)
            for (int x = 0; x < got.m_nWidth; ++x) nDiff += At(got, x, y) != want[size_t(y) * got.m_nWidth + x];
        EXPECT_EQ(nDiff, 0);
    }
}

// The disc average read straight from its definition: the cells within
// sqrt(2 (cx + cy)) of the centre, inside the (2cx + 1) x (2cy + 1) box,
// summed over the ink's bounding box and divided by their count.
TEST(KWEdge, DiscAverageOfAnyCoverage)
{
    std::mt19937 rng(11);
    const int W = 19, H = 13;
    std::vector<BYTE> px(size_t(W) * H, 0);
    for (int y = 2; y < H - 3; ++y)
        for (int x = 3; x < W - 2; ++x) px[size_t(y) * W + x] = (rng() % 2) ? BYTE(rng() % 256) : 0;
    px[2 * W + 3] = px[size_t(H - 4) * W + W - 3] = 255;   // the ink's corners
    CKWGrayBitmap src = Gray(W, H, px);

    const struct { int cx, cy; } cases[] = {{3, 3}, {5, 2}, {0, 4}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cx << "x" << c.cy);
        CKWGrayBitmap got;
        ASSERT_EQ(CKWEdge::MakeEdge(1, 2, c.cx, c.cy, &src, &got), 0);
        int nCells = 0;
        for (int dj = -c.cy; dj <= c.cy; ++dj)
            for (int di = -c.cx; di <= c.cx; ++di) nCells += di * di + dj * dj <= 2 * (c.cx + c.cy);
        int nDiff = 0;
        for (int y = 0; y < got.m_nHeight; ++y)
            for (int x = 0; x < got.m_nWidth; ++x) {
                // dest (x, y) is source (x - cx, y - cy); the kernel reads
                // the ink's box only.
                int sum = 0;
                for (int dj = -c.cy; dj <= c.cy; ++dj)
                    for (int di = -c.cx; di <= c.cx; ++di) {
                        const int sx = x - c.cx + di, sy = y - c.cy + dj;
                        if (di * di + dj * dj > 2 * (c.cx + c.cy) || sx < 3 || sx > W - 3 || sy < 2 || sy > H - 4)
                            continue;
                        sum += px[size_t(sy) * W + sx];
                    }
                const bool inOut = x >= 3 && x < 3 + (W - 5) + 2 * c.cx && y >= 2 && y < 2 + (H - 5) + 2 * c.cy;
                nDiff += At(got, x, y) != (inOut ? sum / nCells : 0);
            }
        EXPECT_EQ(nDiff, 0);
    }
}

TEST(KWEdge, SoftEdgeMethodsAroundOnePixel)
{
    // Distance fall-off: 255 at the pixel, trunc(255 x 0.75) one pixel on.
    CKWGrayBitmap one = Gray(1, 1, {255}), dst;
    ASSERT_EQ(CKWEdge::MakeEdge(1, 0, 4, 4, &one, &dst), 0);
    EXPECT_EQ(At(dst, 4, 4), 255);
    EXPECT_EQ(At(dst, 5, 4), 191);
    EXPECT_EQ(At(dst, 4, 3), 191);
    EXPECT_EQ(At(dst, 0, 4), 0);

    // Disc average of (4, 4): radius sqrt(16) holds 49 cells, so each
    // reached pixel gets 255 / 49; the ink keeps its place although the
    // source has empty margins.
    CKWGrayBitmap src = Gray(5, 3, {0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(CKWEdge::MakeEdge(1, 2, 4, 4, &src, &dst), 0);
    int nCells = 0;
    for (int y = 0; y < dst.m_nHeight; ++y)
        for (int x = 0; x < dst.m_nWidth; ++x)
            if (At(dst, x, y)) {
                ++nCells;
                EXPECT_EQ(At(dst, x, y), 255 / 49);
                EXPECT_LE((x - 7) * (x - 7) + (y - 5) * (y - 5), 16);
            }
    EXPECT_EQ(nCells, 49);

    // Split: a hard round edge of (2, 2), then the 5 x 5 average: 21 full
    // cells of 25 at the centre, reaching 4 pixels out.
    ASSERT_EQ(CKWEdge::MakeEdge(1, 1, 4, 4, &one, &dst), 0);
    EXPECT_EQ(At(dst, 4, 4), 21 * 255 / 25);
    const auto runs = Runs(dst);
    ASSERT_EQ(runs.size(), 9u);
    EXPECT_EQ(runs[4].nWidth, 9);
    EXPECT_EQ(runs[4].nCentre2, 8);

    // A source without ink is only copied by the disc average.
    CKWGrayBitmap empty = Gray(3, 3), out = Gray(7, 7);
    EXPECT_EQ(CKWEdge::GrayMakeSoftEdge3(2, 2, &empty, &out), 1);
    EXPECT_EQ(Runs(out).size(), 0u);
}

TEST(KWEdge, CreateGrayBitmapBoxesAndFilterArea)
{
    CKWGrayBitmap src = Gray(3, 2, {255, 255, 255, 255, 255, 255});
    CBox box(40, 30, 3, 2);

    CKWEdge none;
    CBox b0 = box;
    EXPECT_EQ(none.CreateGrayBitmap(&src, b0), &src);
    EXPECT_EQ(none.IsGrayBmp(), 0);
    none.SetEdge(0, -1, 2, 0);
    EXPECT_EQ(none.CreateGrayBitmap(&src, b0), &src);
    EXPECT_EQ(b0.x, 40);

    CKWEdge edge;
    edge.SetEdge(0, 2, 1, 1);
    CBox b1 = box;
    CKWGrayBitmap* p = edge.CreateGrayBitmap(&src, b1);
    EXPECT_EQ(p, edge.GetGrayBitmapBase());
    EXPECT_EQ(edge.IsGrayBmp(), 1);
    // Line length 4 widened by 2 on each side, height 2 by 1.
    EXPECT_EQ(b1.x, 38);
    EXPECT_EQ(b1.y, 29);
    EXPECT_EQ(b1.width, 8);
    EXPECT_EQ(b1.height, 4);

    // A blurring fill grows the box by its margins and paints a blurred
    // copy, while the base stays as built.
    CKWFillMap fill = BlurFill(2, 3);
    edge.SetFillMap(&fill);
    CBox b2 = box;
    p = edge.CreateGrayBitmap(&src, b2);
    EXPECT_NE(p, edge.GetGrayBitmapBase());
    EXPECT_EQ(p, edge.GetGrayBitmap());
    EXPECT_EQ(b2.x, 36);
    EXPECT_EQ(b2.y, 26);
    EXPECT_EQ(p->m_nWidth, 12);
    EXPECT_EQ(p->m_nHeight, 10);
    EXPECT_EQ(edge.GetGrayBitmapBase()->m_nWidth, 8);

    edge.DeleteGrayBitmap();
    EXPECT_EQ(edge.GetGrayBitmap(), edge.GetGrayBitmapBase());
    EXPECT_EQ(edge.GetGrayBitmapBase()->m_pData, nullptr);
}

TEST(KWShadow, ShadowsLieTowardTheirDirection)
{
    const struct { int nDir, dx, dy; } cases[] = {
        {135, 7, 7}, {0, -10, 0}, {90, 0, 10}, {270, 0, -10}, {45, -7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nDir);
        CKWGrayBitmap src = Gray(4, 4, std::vector<BYTE>(16, 255));
        CKWShadow shadow;
        shadow.SetShadow(0, c.nDir, 10, 0, 100);
        CBox box(100, 50, 4, 4);
        CKWGrayBitmap* whole = shadow.CreateGrayBitmap(&src, box);
        ASSERT_EQ(whole, shadow.GetGrayBitmapWhole());
        EXPECT_EQ(shadow.GetBox().x, 100 + c.dx);
        EXPECT_EQ(shadow.GetBox().y, 50 + c.dy);
        // The returned coverage is the union of the source and the shadow.
        EXPECT_EQ(box.x, 100 + std::min(c.dx, 0));
        EXPECT_EQ(box.y, 50 + std::min(c.dy, 0));
        EXPECT_EQ(box.width, 4 + std::abs(c.dx));
        EXPECT_EQ(box.height, 4 + std::abs(c.dy));
        EXPECT_EQ(At(*whole, 100 + c.dx - box.x, 50 + c.dy - box.y), 255);
        EXPECT_EQ(shadow.IsGrayBmp(), 1);
    }
}

TEST(KWShadow, ExtrudedAndSoftShadows)
{
    CKWGrayBitmap src = Gray(1, 1, {255});

    // Size 0 adds nothing: the whole coverage is the source.
    CKWShadow flat;
    flat.SetShadow(1, 135, 0, 0, 100);
    CBox box(10, 20, 1, 1);
    CKWGrayBitmap* whole = flat.CreateGrayBitmap(&src, box);
    EXPECT_EQ(box.x, 10);
    EXPECT_EQ(box.y, 20);
    EXPECT_EQ(At(*whole, 0, 0), 255);
    int nInk = 0;
    for (int y = 0; y < whole->m_nHeight; ++y)
        for (int x = 0; x < whole->m_nWidth; ++x) nInk += At(*whole, x, y) != 0;
    EXPECT_EQ(nInk, 1);

    // Size 3 toward 135 (2 right, 2 down) lays copies along the diagonal
    // from the source's place; toward 45 (2 left, 2 down) the other one.
    const struct { int nDir; int x0, y0, x1, y1; int nBoxX; } cases[] = {
        {135, 0, 0, 1, 1, 10},
        {45, 0, 1, 1, 0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nDir);
        CKWShadow s;
        s.SetShadow(1, c.nDir, 3, 0, 100);
        CBox b(10, 20, 1, 1);
        s.CreateGrayBitmap(&src, b);
        const CKWGrayBitmap* base = s.GetGrayBitmapBase();
        ASSERT_EQ(base->m_nWidth, 4);
        ASSERT_EQ(base->m_nHeight, 3);
        EXPECT_EQ(At(*base, c.x0, c.y0), 255);
        EXPECT_EQ(At(*base, c.x1, c.y1), 255);
        EXPECT_EQ(s.GetBox().x, c.nBoxX);
        EXPECT_EQ(s.GetBox().y, 20);
    }

    // A soft shadow is the fall-off of its softness around the moved source.
    CKWShadow soft;
    soft.SetShadow(2, 90, 5, 4, 100);
    CBox b(10, 20, 1, 1);
    soft.CreateGrayBitmap(&src, b);
    EXPECT_EQ(soft.GetBox().x, 10 - 4);
    EXPECT_EQ(soft.GetBox().y, 20 + 5 - 4);
    EXPECT_EQ(At(*soft.GetGrayBitmapBase(), 4, 4), 255);
    EXPECT_EQ(At(*soft.GetGrayBitmapBase(), 5, 4), 191);

    // A negative softness counts as none.
    soft.SetSoftSize(-3);
    soft.CreateGrayBitmap(&src, b);
    EXPECT_EQ(soft.GetSoftSize(), 0);
}

TEST(KWShadow, CompositeAddsTheSourceOverTheDecorationWithSaturation)
{
    CKWGrayBitmap src = Gray(2, 1, {100, 100}), deco = Gray(2, 1, {200, 50}), out;
    CBox srcBox(0, 0, 2, 1), decoBox(1, 0, 2, 1), outBox;
    EXPECT_EQ(CKWShadow::MakeCompositeGray(&out, outBox, &src, srcBox, &deco, decoBox), 1);
    EXPECT_EQ(outBox.width, 3);
    EXPECT_EQ(At(out, 0, 0), 100);
    EXPECT_EQ(At(out, 1, 0), 255);
    EXPECT_EQ(At(out, 2, 0), 50);
}

TEST(KWBoard, PlatesByClipMode)
{
    // Ink in a 2 x 2 block at (4, 2) of a 10 x 6 source.
    std::vector<BYTE> px(60, 0);
    px[2 * 10 + 4] = px[2 * 10 + 5] = px[3 * 10 + 4] = px[3 * 10 + 5] = 255;
    CKWGrayBitmap ink = Gray(10, 6, px), blank = Gray(10, 6);

    const struct {
        const char* what;
        int nClip;
        bool bInk;
        int nResult;
        RECT plate;   // in the base, 16 x 10
    } cases[] = {
        {"clip 0 hugs the ink", 0, true, 1, {4, 2, 12, 8}},
        {"clip 1 covers the box", 1, true, 1, {0, 0, 16, 10}},
        {"clip 2 covers the box", 2, true, 1, {0, 0, 16, 10}},
        {"clip 0 without ink", 0, false, 0, {0, 0, 0, 0}},
        {"clip 1 without ink", 1, false, 0, {0, 0, 0, 0}},
        {"clip 2 without ink", 2, false, 1, {0, 0, 16, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWGrayBitmap* src = c.bInk ? &ink : &blank;
        CKWGrayBitmap base;
        EXPECT_EQ(CKWBoard::MakeBoardRound(c.nClip, 3, 2, 0, src, &base), c.nResult);
        ASSERT_EQ(base.m_nWidth, 16);
        ASSERT_EQ(base.m_nHeight, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool in = x >= c.plate.left && x < c.plate.right && y >= c.plate.top && y < c.plate.bottom;
                ASSERT_EQ(At(base, x, y), in ? 255 : 0) << x << "," << y;
            }
    }

    // The figure's plate: shifted by the offset, united with the source.
    CKWBoard board;
    board.SetBoard(3, 2, 0, 5, -1, 0);
    CBox box(100, 200, 10, 6);
    CKWGrayBitmap* whole = board.CreateGrayBitmap(&ink, box);
    EXPECT_EQ(board.GetBox().x, 100 + 5 - 3);
    EXPECT_EQ(board.GetBox().y, 200 - 1 - 2);
    EXPECT_EQ(box.x, 100);
    EXPECT_EQ(box.y, 197);
    EXPECT_EQ(box.width, 18);
    EXPECT_EQ(box.height, 10);
    EXPECT_EQ(whole, board.GetGrayBitmapWhole());
    EXPECT_EQ(board.IsGrayBmp(), 1);

    // A plate that would have no size hands the source back.
    CKWBoard shrink;
    shrink.SetBoard(-5, 0, 0, 0, 0, 1);
    CBox b2(0, 0, 10, 6);
    EXPECT_EQ(shrink.CreateGrayBitmap(&ink, b2), &ink);
    EXPECT_EQ(shrink.IsGrayBmp(), 0);
}

TEST(KWDecorate, IsSameAndAssignment)
{
    CKWBoard a, b;
    a.SetBoard(4, 5, 0, 1, 2, 0);
    b.SetBoard(4, 5, 12, 1, 2, 0);
    EXPECT_EQ(a.IsSame(&b), 1);   // the rounding takes no part
    b.SetSizeH(6);
    EXPECT_EQ(a.IsSame(&b), 0);

    CKWEdge e;
    CKWShadow s;
    EXPECT_EQ(e.IsSame(&s), 0);
    EXPECT_EQ(s.IsSame(&e), 0);

    // Assignment takes the other edge's fill, Sort, Src and sizes, and
    // forgets that a coverage was built.
    CKWGrayBitmap src = Gray(1, 1, {255});
    CKWEdge target;
    target.SetEdge(0, 1, 1, 0);
    CBox box(0, 0, 1, 1);
    target.CreateGrayBitmap(&src, box);
    ASSERT_EQ(target.IsGrayBmp(), 1);

    CKWEdge other;
    other.SetEdge(1, 6, 7, 2);
    other.SetSort(2);
    other.SetSrc(1);
    CKWFillMap fill(0xFF123456);
    other.SetFillMap(&fill);
    target = other;
    EXPECT_EQ(target.IsSame(&other), 1);
    EXPECT_EQ(target.GetFillMap().GetSolidCol(), 0xFF123456u);
    EXPECT_EQ(target.GetSort(), 2);
    EXPECT_EQ(target.GetSizeCY(), 7);
    EXPECT_EQ(target.IsGrayBmp(), 0);
    EXPECT_EQ(target.GetDecorateType(), CKWDecorate::TypeEdge);
    // The copy constructor builds no coverage either.
    CKWEdge copy(target);
    EXPECT_EQ(copy.IsSame(&target), 1);
    EXPECT_EQ(copy.GetGrayBitmap(), copy.GetGrayBitmapBase());
}

TEST(KWDecorate, ArchiveFormsRoundTrip)
{
    CKWFillMap fill(0xFF0A0B0C);
    CKWEdge edge;
    edge.SetEdge(1, 3, 4, 2);
    edge.SetSort(1);
    edge.SetSrc(2);
    edge.SetFillMap(&fill);
    CKWShadow shadow;
    shadow.SetShadow(2, 225, 9, 3, 80);
    shadow.SetSort(2);
    CKWBoard board;
    board.SetBoard(5, 6, 7, -8, 9, 2);

    const std::string edgeBytes = kwtest::StoreBytes([&](CArchive& ar) { edge.Serialize(ar); });
    const std::string shadowBytes = kwtest::StoreBytes([&](CArchive& ar) { shadow.Serialize(ar); });
    const std::string boardBytes = kwtest::StoreBytes([&](CArchive& ar) { board.Serialize(ar); });
    auto i32 = [](const std::string& s, size_t at) {
        int32_t v;
        std::memcpy(&v, s.data() + at, 4);
        return v;
    };
    // Kind, Sort and Src lead; the kind's own fields close the form.
    EXPECT_EQ(i32(edgeBytes, 0), 1);
    EXPECT_EQ(i32(edgeBytes, 4), 1);
    EXPECT_EQ(i32(edgeBytes, 8), 2);
    EXPECT_EQ(i32(edgeBytes, edgeBytes.size() - 16), 1);
    EXPECT_EQ(i32(edgeBytes, edgeBytes.size() - 4), 2);
    EXPECT_EQ(i32(shadowBytes, 0), 2);
    EXPECT_EQ(i32(shadowBytes, shadowBytes.size() - 4), 80);
    EXPECT_EQ(i32(boardBytes, 0), 3);
    EXPECT_EQ(i32(boardBytes, boardBytes.size() - 12), -8);

    CKWEdge e2;
    CKWShadow s2;
    CKWBoard b2;
    kwtest::LoadBytes(edgeBytes, [&](CArchive& ar) { e2.Serialize(ar); });
    kwtest::LoadBytes(shadowBytes, [&](CArchive& ar) { s2.Serialize(ar); });
    kwtest::LoadBytes(boardBytes, [&](CArchive& ar) { b2.Serialize(ar); });
    EXPECT_EQ(e2.IsSame(&edge), 1);
    EXPECT_EQ(s2.IsSame(&shadow), 1);
    EXPECT_EQ(b2.IsSame(&board), 1);
    int w, h, r, ox, oy, clip;
    b2.GetBoard(&w, &h, &r, &ox, &oy, &clip);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(ox, -8);
    EXPECT_EQ(oy, 9);
    EXPECT_EQ(clip, 2);

    // A stored kind naming another class is read past.
    CKWShadow s3;
    kwtest::LoadBytes(edgeBytes.substr(0, edgeBytes.size() - 16) + shadowBytes.substr(shadowBytes.size() - 20),
                      [&](CArchive& ar) { s3.Serialize(ar); });
    EXPECT_EQ(s3.GetDecorateType(), CKWDecorate::TypeShadow);

    for (const char* name : {"CKWDecorate", "CKWEdge", "CKWShadow", "CKWBoard"}) {
        const CRuntimeClass* pClass = CRuntimeClass::FromName(name);
        ASSERT_NE(pClass, nullptr) << name;
        EXPECT_EQ(pClass->m_wSchema, VERSIONABLE_SCHEMA) << name;
    }
}

TEST(KWDecorate, DrawPaintsTheBuiltCoverageAtItsBox)
{
    CKWGrayBitmap src = Gray(1, 1, {255});
    CKWEdge edge;
    edge.SetEdge(0, 1, 1, 1);
    CKWFillMap fill(0xFFFF0000);
    edge.SetFillMap(&fill);
    CKWFrameBuffer fb;
    ASSERT_EQ(fb.CreateFrameBuffer(20, 20, 1), 0);
    CBox target(5, 5, 20, 20);
    EXPECT_EQ(edge.Draw(&fb, target, 0), 0);

    CBox box(10, 10, 1, 1);
    edge.CreateGrayBitmap(&src, box);
    EXPECT_EQ(edge.Draw(&fb, target, 0), 1);
    const DWORD* px = fb.GetBufferDWord();
    // The edge's box is (9, 9), 4 x 3; the target starts at (5, 5).
    EXPECT_EQ(px[4 * 20 + 4], 0xFFFF0000u);
    EXPECT_EQ(px[6 * 20 + 6], 0xFFFF0000u);
    EXPECT_EQ(px[4 * 20 + 3] >> 24, 0u);
    EXPECT_EQ(px[7 * 20 + 4] >> 24, 0u);
}

TEST(KWEdge, StaticsTheDrawingDoesNotUse)
{
    // Neighbour spreading: one pass lifts each neighbour of a full pixel
    // by (255 - 0) x 255 / 2040.
    CKWGrayBitmap one = Gray(1, 1, {255}), spread;
    EXPECT_EQ(CKWEdge::GrayMakeSoftEdge2(1, &one, &spread), 0);
    ASSERT_EQ(spread.m_nWidth, 3);
    EXPECT_EQ(At(spread, 1, 1), 255);
    EXPECT_EQ(At(spread, 0, 0), 31);
    EXPECT_EQ(At(spread, 2, 1), 31);

    // The inside pixels below 255 take the mean of their covered
    // neighbours; the border is left alone.
    CKWGrayBitmap src = Gray(3, 3, {90, 0, 0, 0, 0, 30, 0, 0, 0}), out;
    CKWEdge::GrayFillter(&src, &out);
    EXPECT_EQ(At(out, 1, 1), 60);
    EXPECT_EQ(At(out, 0, 0), 0);

    CKWGrayBitmap wide = Gray(5, 3, {0, 0, 0, 0, 0, 0, 7, 8, 0, 0, 0, 9, 1, 0, 0}), small;
    EXPECT_EQ(CKWEdge::DeflateGrayBitmap(&wide, &small, 1, 1, 2, 0), 1);
    ASSERT_EQ(small.m_nWidth, 2);
    ASSERT_EQ(small.m_nHeight, 2);
    EXPECT_EQ(At(small, 0, 0), 7);
    EXPECT_EQ(At(small, 1, 1), 1);
    EXPECT_EQ(CKWEdge::DeflateGrayBitmap(&wide, &small, 3, 0, 2, 0), 0);

    // The square plate around the ink's box, counted on the line length.
    CKWGrayBitmap ink = Gray(6, 3, {0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0}), plate;
    EXPECT_EQ(CKWBoard::MakeBoard(0, 1, 1, &ink, &plate), 1);
    ASSERT_EQ(plate.m_nWidth, 8);
    ASSERT_EQ(plate.m_nHeight, 5);
    const auto runs = Runs(plate);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].nWidth, 3);
    EXPECT_EQ(runs[0].nCentre2, 6);
    EXPECT_EQ(At(plate, 3, 0), 0);
    EXPECT_EQ(At(plate, 3, 1), 255);
    EXPECT_EQ(CKWBoard::MakeBoard(1, 1, 1, &ink, &plate), 1);
    EXPECT_EQ(Runs(plate).size(), 5u);
    CKWGrayBitmap none;
    EXPECT_EQ(CKWBoard::MakeBoard(1, 1, 1, &none, &plate), 0);
}
