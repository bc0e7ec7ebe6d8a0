#include "raster/GraphScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "raster/KWMonoBitmap.h"
#include "raster/KWWorkerPool.h"

namespace {

bool Bit(const CKWMonoBitmap& bmp, LONG x, LONG y)
{
    return (bmp.m_pData[static_cast<size_t>(y) * bmp.m_dwLineByte + x / 8] & (0x80 >> (x % 8))) != 0;
}

struct CCover {
    LONG nLeft = -1, nTop = -1, nRight = -1, nBottom = -1;   // inclusive; -1 when nothing is set
    int nCount = 0;
    bool operator==(const CCover&) const = default;
};

std::ostream& operator<<(std::ostream& os, const CCover& c)
{
    return os << "(" << c.nLeft << "," << c.nTop << ")-(" << c.nRight << "," << c.nBottom << ") n=" << c.nCount;
}

CCover Cover(const CKWMonoBitmap& bmp)
{
    CCover c;
    bool bAny = false;
    for (LONG y = 0; y < bmp.m_nHeight; ++y) {
        for (LONG x = 0; x < bmp.m_nWidth; ++x) {
            if (!Bit(bmp, x, y)) continue;
            if (!bAny) c.nLeft = c.nRight = x, c.nTop = c.nBottom = y, bAny = true;
            c.nLeft = std::min(c.nLeft, x), c.nRight = std::max(c.nRight, x);
            c.nTop = std::min(c.nTop, y), c.nBottom = std::max(c.nBottom, y);
            ++c.nCount;
        }
    }
    return c;
}

// Lengths of the alternating set and clear runs of row y, starting with the
// first set pixel.
std::vector<LONG> Runs(const CKWMonoBitmap& bmp, LONG y)
{
    std::vector<LONG> a;
    LONG x = 0;
    while (x < bmp.m_nWidth && !Bit(bmp, x, y)) ++x;
    while (x < bmp.m_nWidth) {
        const bool b = Bit(bmp, x, y);
        LONG n = 0;
        while (x < bmp.m_nWidth && Bit(bmp, x, y) == b) ++x, ++n;
        a.push_back(n);
    }
    return a;
}

CGraphScanPen Pen(LONG nWidth, bool bFlat = false, EGraphScanJoin join = EGraphScanJoin::Round)
{
    CGraphScanPen pen;
    pen.nWidth = nWidth;
    pen.bFlatCap = bFlat;
    pen.join = join;
    return pen;
}

}  // namespace

// Boxes of single shapes. Integer coordinates are pixel centres: a pen of
// width w covers w pixels across, from w / 2 before the path, so the
// outlined rectangle of a figure at scale 4 fills its raster up to the
// slack that the raster keeps on the right and at the bottom.
TEST(GraphScanCanvas, ShapesCoverTheirBoxes)
{
    const POINT star[] = {{50, 2}, {79, 92}, {2, 36}, {98, 36}, {21, 92}};
    const POINT bezier[] = {{10, 50}, {10, 10}, {90, 10}, {90, 50}};
    const struct {
        const char* what;
        LONG nWidth, nHeight;
        CGraphScanPen pen;
        bool bWhite;
        std::function<void(CGraphScanCanvas&)> draw;
        CCover box;             // nCount 0: not checked
        POINT ptClear;          // a pixel inside the box that stays clear, or (-1, -1)
    } cases[] = {
        {"outlined rectangle at scale 4", 48, 28, Pen(4, true, EGraphScanJoin::Miter), false,
         [](CGraphScanCanvas& c) { c.Rectangle({2, 2}, {42, 22}); }, {0, 0, 43, 23, 0}, {22, 12}},
        {"filled rectangle, one-pixel pen", 32, 32, Pen(0), true,
         [](CGraphScanCanvas& c) { c.Rectangle({20, 15}, {10, 10}); }, {10, 10, 20, 15, 66}, {-1, -1}},
        {"filled ellipse", 40, 30, Pen(0), true,
         [](CGraphScanCanvas& c) { c.Ellipse({10, 10}, {30, 20}); }, {10, 10, 30, 20, 0}, {10, 10}},
        {"rounded rectangle outline", 60, 40, Pen(2), false,
         [](CGraphScanCanvas& c) { c.RoundRect({10, 10}, {50, 30}, 16, 16); }, {9, 9, 50, 30, 0}, {10, 10}},
        {"quarter pie from 12 to 3 o'clock", 110, 110, Pen(0), true,
         [](CGraphScanCanvas& c) { c.Pie({0, 0}, {100, 100}, {50, 0}, {100, 50}); }, {50, 0, 100, 50, 0}, {60, 60}},
        {"star filled alternately", 101, 95, Pen(0), true,
         [&](CGraphScanCanvas& c) { c.Polygon(star); }, {2, 2, 98, 92, 0}, {50, 50}},
        {"Bezier segment", 100, 60, Pen(2), false,
         [&](CGraphScanCanvas& c) { c.PolyBezier(bezier); }, {9, 19, 90, 50, 0}, {50, 30}},
        {"Bezier with a count of points that is no chain", 100, 60, Pen(2), false,
         [&](CGraphScanCanvas& c) { c.PolyBezier(std::span(bezier).first(3)); }, {}, {-1, -1}},
        {"coordinates beyond the rasteriser's reach", 100, 60, Pen(2), false,
         [](CGraphScanCanvas& c) { c.Polyline(std::vector<POINT>{{10, 10}, {kGraphScanMaxSide + 200, 10}}); }, {}, {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGraphScanCanvas canvas;
        ASSERT_EQ(canvas.Create(c.nWidth, c.nHeight), 0);
        canvas.SetPen(c.pen);
        canvas.SetBrush(c.bWhite);
        c.draw(canvas);
        CCover got = Cover(canvas.GetBitmap());
        if (c.box.nCount == 0 && c.box.nLeft != -1) got.nCount = 0;
        EXPECT_EQ(got, c.box);
        if (c.ptClear.x >= 0) {
            EXPECT_FALSE(Bit(canvas.GetBitmap(), c.ptClear.x, c.ptClear.y));
        }
    }
}

// The on and off runs along a horizontal line of pen width w with flat caps:
// the platform's own patterns count in pen widths, a table in pixels.
TEST(GraphScanCanvas, DashesAlternateAsTheirTables)
{
    const struct {
        const char* what;
        int nDash;
        std::vector<DWORD> aTable;
        std::vector<LONG> aRuns;    // the first runs, on first
    } cases[] = {
        {"dash", 1, {}, {12, 4, 12, 4, 12}},
        {"dot", 2, {}, {4, 4, 4, 4, 4}},
        {"dash-dot", 3, {}, {12, 4, 4, 4, 12}},
        {"dash-dot-dot", 4, {}, {12, 4, 4, 4, 4, 4, 12}},
        {"table", 7, {6, 3}, {6, 3, 6, 3, 6}},
        {"table that starts with nothing drawn", 7, {0, 7, 9, 0}, {9, 7, 9, 7, 9}},
        {"table of zeros draws solid", 7, {0, 0}, {150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGraphScanPen pen = Pen(4, true);
        pen.nDash = c.nDash;
        pen.nDashCount = static_cast<int>(c.aTable.size());
        std::copy(c.aTable.begin(), c.aTable.end(), pen.aDash);
        CGraphScanCanvas canvas;
        ASSERT_EQ(canvas.Create(170, 12), 0);
        canvas.SetPen(pen);
        const POINT line[] = {{10, 5}, {160, 5}};
        canvas.Segments(line);
        std::vector<LONG> runs = Runs(canvas.GetBitmap(), 5);
        if (runs.size() > c.aRuns.size()) runs.resize(c.aRuns.size());
        EXPECT_EQ(runs, c.aRuns);
        // The table starting with nothing drawn skips its first gap.
        const LONG nFirst = c.aTable.size() == 4 ? 17 : 10;
        EXPECT_TRUE(Bit(canvas.GetBitmap(), nFirst, 5));
        EXPECT_FALSE(Bit(canvas.GetBitmap(), nFirst - 1, 5));
    }
}

// Round caps grow every dash by the pen's width, out of the gap, so a table
// keeps its period and its dashes stay apart when the gap allows the caps.
TEST(GraphScanCanvas, RoundCappedDashesKeepTheirPeriod)
{
    CGraphScanPen pen = Pen(4);
    pen.nDash = 7;
    pen.nDashCount = 2;
    pen.aDash[0] = 9, pen.aDash[1] = 11;
    CGraphScanCanvas canvas;
    ASSERT_EQ(canvas.Create(170, 12), 0);
    canvas.SetPen(pen);
    const POINT line[] = {{10, 5}, {160, 5}};
    canvas.Segments(line);
    const std::vector<LONG> runs = Runs(canvas.GetBitmap(), 5);
    ASSERT_GE(runs.size(), 8u);
    for (size_t i = 0; i + 1 < 8; i += 2) {
        EXPECT_EQ(runs[i] + runs[i + 1], 20);
        EXPECT_GE(runs[i], 12);
        EXPECT_LE(runs[i], 13);
    }
}

// The outer corner of a right-angled turn of a 10-pixel pen at (50, 50):
// a miter keeps the square corner, a round join the disc, a bevel cuts the
// corner off; segments drawn apart leave it open with flat caps. A turn too
// sharp for the miter limit is bevelled instead.
TEST(GraphScanCanvas, JoinsAndCapsShapeTheCorner)
{
    const POINT corner[] = {{10, 50}, {50, 50}, {50, 10}};
    const struct {
        const char* what;
        EGraphScanJoin join;
        bool bSegments;
        bool b54, b53, b52;     // pixels on the corner's diagonal, outward
    } cases[] = {
        {"miter", EGraphScanJoin::Miter, false, true, true, true},
        {"round", EGraphScanJoin::Round, false, false, true, true},
        {"bevel", EGraphScanJoin::Bevel, false, false, false, true},
        {"separate segments", EGraphScanJoin::Miter, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGraphScanCanvas canvas;
        ASSERT_EQ(canvas.Create(70, 70), 0);
        canvas.SetPen(Pen(10, true, c.join));
        if (c.bSegments) canvas.Segments(corner); else canvas.Polyline(corner);
        const CKWMonoBitmap& bmp = canvas.GetBitmap();
        EXPECT_EQ(Bit(bmp, 54, 54), c.b54);
        EXPECT_EQ(Bit(bmp, 53, 53), c.b53);
        EXPECT_EQ(Bit(bmp, 52, 52), c.b52);
        // Flat caps end on the end points.
        EXPECT_EQ(Cover(bmp).nLeft, 10);
        EXPECT_EQ(Cover(bmp).nTop, 10);
    }

    // Flat and round caps of a horizontal line from x 20 to 60.
    for (const bool bFlat : {true, false}) {
        CGraphScanCanvas canvas;
        ASSERT_EQ(canvas.Create(80, 20), 0);
        canvas.SetPen(Pen(6, bFlat));
        const POINT line[] = {{20, 10}, {60, 10}};
        canvas.Segments(line);
        const CCover box = Cover(canvas.GetBitmap());
        EXPECT_EQ(box.nLeft, bFlat ? 20 : 17);
        EXPECT_EQ(box.nRight, bFlat ? 59 : 62);
        EXPECT_EQ(box.nTop, 7);
        EXPECT_EQ(box.nBottom, 12);
    }

    // Sharp turns of a 4-pixel pen at x 110: at about 17 degrees the miter
    // is 6.7 widths long and reaches 13 pixels past the vertex; at about 6
    // degrees it would be 20 widths, past the limit of ten, and the turn is
    // bevelled.
    const struct {
        LONG nHalfOpening;
        LONG nMinRight, nMaxRight;
    } turns[] = {{15, 122, 124}, {5, 110, 112}};
    for (const auto& t : turns) {
        SCOPED_TRACE(t.nHalfOpening);
        const POINT spike[] = {{10, 60 - t.nHalfOpening}, {110, 60}, {10, 60 + t.nHalfOpening}};
        CGraphScanCanvas canvas;
        ASSERT_EQ(canvas.Create(200, 120), 0);
        canvas.SetPen(Pen(4, true, EGraphScanJoin::Miter));
        canvas.Polyline(spike);
        EXPECT_GE(Cover(canvas.GetBitmap()).nRight, t.nMinRight);
        EXPECT_LE(Cover(canvas.GetBitmap()).nRight, t.nMaxRight);
    }
}

// A closed shape's fill follows the brush: white covers what it encloses,
// black clears it under the outline; shapes add up on one raster.
TEST(GraphScanCanvas, BrushesSetAndClearOverEarlierShapes)
{
    CGraphScanCanvas canvas;
    ASSERT_EQ(canvas.Create(64, 48), 0);
    canvas.SetPen(Pen(0));
    canvas.SetBrush(true);
    canvas.Rectangle({4, 4}, {59, 43});
    canvas.SetBrush(false);
    canvas.Ellipse({14, 10}, {49, 37});
    const CKWMonoBitmap& bmp = canvas.GetBitmap();
    EXPECT_TRUE(Bit(bmp, 6, 6));
    EXPECT_FALSE(Bit(bmp, 31, 23));     // the ellipse's inside, cleared
    EXPECT_TRUE(Bit(bmp, 14, 23));      // its outline, drawn
    EXPECT_TRUE(Bit(bmp, 49, 23));
    EXPECT_EQ(Cover(bmp).nLeft, 4);
    EXPECT_EQ(Cover(bmp).nBottom, 43);
}

// Flooding the outside of a closed outline, inverting and drawing the
// outline again fills the shape exactly as a white brush does; around an
// open outline only the outline remains. The fill passes between pixels
// that touch only at corners no more than a platform fill does.
TEST(GraphScanCanvas, FloodFillAndInvertFillAnOutline)
{
    const POINT diamond[] = {{40, 4}, {76, 40}, {40, 76}, {4, 40}};
    const POINT open[] = {{10, 10}, {70, 10}, {70, 70}};
    const struct {
        const char* what;
        std::span<const POINT> aPoints;
        LONG nPen;
        bool bClosed;
        POINT ptOn;         // a pixel of the outline
    } cases[] = {
        {"closed, one-pixel pen on diagonals", diamond, 0, true, {40, 4}},
        {"closed, wide pen", diamond, 5, true, {40, 4}},
        {"open", open, 3, false, {40, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto draw = [&](CGraphScanCanvas& canvas) {
            if (c.bClosed) canvas.Polygon(c.aPoints); else canvas.Polyline(c.aPoints);
        };
        CGraphScanCanvas canvas;
        ASSERT_EQ(canvas.Create(81, 81), 0);
        canvas.SetPen(Pen(c.nPen));
        canvas.SetBrush(false);
        draw(canvas);
        const CKWMonoBitmap outline = canvas.GetBitmap();
        canvas.SetBrush(true);
        EXPECT_FALSE(canvas.FloodFill(c.ptOn.x, c.ptOn.y));     // nothing happens
        ASSERT_TRUE(canvas.FloodFill(0, 0));
        canvas.Invert();
        draw(canvas);

        CGraphScanCanvas expect;
        ASSERT_EQ(expect.Create(81, 81), 0);
        expect.SetPen(Pen(c.nPen));
        expect.SetBrush(c.bClosed);
        draw(expect);
        const CKWMonoBitmap& got = canvas.GetBitmap();
        const CKWMonoBitmap& want = c.bClosed ? expect.GetBitmap() : outline;
        EXPECT_EQ(Cover(got), Cover(want));
        EXPECT_EQ(std::memcmp(got.m_pData, want.m_pData, got.m_dwSize), 0);
    }

    // A ring of pixels that touch only at their corners holds the fill.
    {
        CGraphScanCanvas canvas;
        ASSERT_EQ(canvas.Create(40, 40), 0);
        canvas.SetPen(Pen(0, true));
        for (LONG i = 0; i < 12; ++i) {
            for (const POINT pt : {POINT{20 + i, 8 + i}, POINT{32 - i, 20 + i}, POINT{20 - i, 32 - i}, POINT{8 + i, 20 - i}}) {
                const POINT dot[] = {pt, {pt.x + 1, pt.y}};
                canvas.Segments(dot);
            }
        }
        EXPECT_EQ(Cover(canvas.GetBitmap()), (CCover{8, 8, 32, 32, 48}));
        canvas.SetBrush(true);
        ASSERT_TRUE(canvas.FloodFill(0, 0));
        EXPECT_FALSE(Bit(canvas.GetBitmap(), 20, 20));
        EXPECT_EQ(Cover(canvas.GetBitmap()).nCount, 40 * 40 - (1 + 2 * 11 * 12));
    }

    // A black brush floods without changing anything.
    CGraphScanCanvas canvas;
    ASSERT_EQ(canvas.Create(20, 20), 0);
    EXPECT_TRUE(canvas.FloodFill(3, 3));
    EXPECT_EQ(Cover(canvas.GetBitmap()).nCount, 0);
    EXPECT_FALSE(canvas.FloodFill(20, 3));
    // Inverting sets every pixel and none of the row padding.
    canvas.Invert();
    EXPECT_EQ(Cover(canvas.GetBitmap()).nCount, 400);
    EXPECT_EQ(canvas.GetBitmap().m_pData[2] & 0x0F, 0);
}

// Drawn through narrow, short tiles, shapes keep every bit they have on one
// surface, and reading a framed part of the raster back keeps its pixels.
TEST(GraphScanCanvas, TilesDrawTheSameBitsAndReadBackCrops)
{
    const POINT bezier[] = {{20, 150}, {60, -40}, {150, 260}, {240, 120}, {270, 60}, {280, 180}, {200, 190}};
    const POINT marker[] = {{100, 30}, {90, 48}, {110, 48}};
    const auto draw = [&](CGraphScanCanvas& c) {
        CGraphScanPen pen = Pen(7, false, EGraphScanJoin::Miter);
        pen.nDash = 7;
        pen.nDashCount = 2;
        pen.aDash[0] = 20, pen.aDash[1] = 9;
        c.SetPen(pen);
        c.SetBrush(false);
        c.PolyBezier(bezier);
        c.SetPen(Pen(0));
        c.SetBrush(true);
        c.Polygon(marker);
        c.Ellipse({180, 20}, {230, 70});
        c.SetBrush(false);
        c.SetPen(Pen(5, true, EGraphScanJoin::Bevel));
        c.Pie({30, 40}, {150, 180}, {90, 0}, {0, 110});
    };
    CGraphScanCanvas whole;
    ASSERT_EQ(whole.Create(301, 211), 0);
    draw(whole);
    CGraphScanCanvas tiled(32, 7);
    ASSERT_EQ(tiled.Create(301, 211), 0);
    draw(tiled);
    const CKWMonoBitmap& a = whole.GetBitmap();
    const CKWMonoBitmap& b = tiled.GetBitmap();
    EXPECT_GT(Cover(a).nCount, 3000);
    EXPECT_EQ(std::memcmp(a.m_pData, b.m_pData, a.m_dwSize), 0);

    CKWMonoBitmap crop;
    ASSERT_EQ(whole.Read(&crop, 16, 16, 301 - 32, 211 - 32), 0);
    EXPECT_EQ(crop.m_nWidth, 269);
    EXPECT_EQ(crop.m_nHeight, 179);
    bool bSame = true;
    for (LONG y = 0; y < crop.m_nHeight; ++y)
        for (LONG x = 0; x < crop.m_nWidth; ++x) bSame &= Bit(crop, x, y) == Bit(a, x + 16, y + 16);
    EXPECT_TRUE(bSame);
    EXPECT_EQ(crop.m_pData[crop.m_dwLineByte - 2] & 0x07, 0);     // past the last pixel
    EXPECT_EQ(whole.Read(&crop, 12, 0, 8, 8), -1);
    EXPECT_EQ(whole.Read(&crop, 296, 0, 8, 8), -1);
    EXPECT_EQ(crop.m_pBuffer, nullptr);

    CKWMonoBitmap out;
    whole.Detach(&out);
    EXPECT_EQ(out.m_nWidth, 301);
    EXPECT_EQ(whole.GetBitmap().m_pBuffer, nullptr);
    whole.Rectangle({1, 1}, {5, 5});    // nothing to draw on
    EXPECT_EQ(whole.Create(kGraphScanMaxSide + 1, 4), -1);
}

// draw on one thread into one, then nTimes on the worker into two, each
// time the same bits as one's.
template <class Draw>
void DrawOnOneThreadThenTheWorker(CGraphScanCanvas& one, CGraphScanCanvas& two, int nWidth, int nHeight,
                                  const Draw& draw, int nTimes)
{
    KwSetFrameThreads(false);
    ASSERT_EQ(one.Create(nWidth, nHeight), 0);
    draw(one);
    KwSetFrameThreads(true);
    for (int i = 0; i < nTimes; ++i) {
        ASSERT_EQ(two.Create(nWidth, nHeight), 0);
        draw(two);
        const CKWMonoBitmap& a = one.GetBitmap();
        const CKWMonoBitmap& b = two.GetBitmap();
        ASSERT_EQ(a.m_dwSize, b.m_dwSize);
        EXPECT_EQ(std::memcmp(a.m_pData, b.m_pData, a.m_dwSize), 0);
    }
}

TEST(GraphScanCanvas, LargeRastersDrawTheSameOnOneThreadOrTwo)
{
    // Large enough that its bands are split over the worker; the first shape
    // leaves most of the raster, padding included, to be cleared around it.
    const auto draw = [](CGraphScanCanvas& c) {
        c.SetPen(Pen(40));
        c.SetBrush(true);
        c.RoundRect({1000, 300}, {5000, 1700}, 600, 400);
        c.SetBrush(false);
        c.SetPen(Pen(9));
        c.Ellipse({200, 100}, {900, 1900});
    };
    CGraphScanCanvas one, two;
    DrawOnOneThreadThenTheWorker(one, two, 6001, 2003, draw, 1);
    const CKWMonoBitmap& b = two.GetBitmap();
    const CCover cover = Cover(b);
    EXPECT_EQ(cover.nLeft, 196);
    EXPECT_EQ(cover.nRight, 5019);
    EXPECT_TRUE(Bit(b, 3000, 1000));    // the filled plate
    EXPECT_FALSE(Bit(b, 550, 1000));    // inside the outlined ellipse
    EXPECT_FALSE(Bit(b, 5500, 1000));
    EXPECT_FALSE(Bit(b, 6000, 2002));
    bool bPaddingClear = true;
    for (LONG y = 0; y < b.m_nHeight; ++y) bPaddingClear &= (b.m_pData[size_t(y) * b.m_dwLineByte + 750] & 0x7F) == 0;
    EXPECT_TRUE(bPaddingClear);
}

// Shapes large enough that their tile rows are split over the worker, in
// more parts than threads, so that a part draws with the surfaces an
// earlier part left: the bits are those of the same shapes on one thread.
TEST(GraphScanCanvas, SplitShapesDrawTheSameWhereverTheirPartsRun)
{
    const POINT star[] = {{4000, 100}, {6400, 3900}, {300, 1400}, {7700, 1400}, {1600, 3900}};
    const auto draw = [&](CGraphScanCanvas& c) {
        c.SetPen(Pen(60));
        c.SetBrush(true);
        c.Ellipse({200, 150}, {7900, 3850});
        c.SetPen(Pen(0));
        c.SetBrush(false);
        c.Rectangle({2500, 1000}, {5500, 3000});    // a black brush: clears inside the ellipse
        c.SetPen(Pen(25, false, EGraphScanJoin::Miter));
        c.SetBrush(true);
        c.Polygon(star);
    };
    CGraphScanCanvas one, two;
    // The second time on a worker already running.
    DrawOnOneThreadThenTheWorker(one, two, 8101, 4003, draw, 2);
    const CKWMonoBitmap& b = two.GetBitmap();
    EXPECT_GT(Cover(b).nCount, 10000000);
    EXPECT_TRUE(Bit(b, 1000, 2000));     // the filled ellipse
    EXPECT_FALSE(Bit(b, 4000, 2000));    // cleared by the black brush, in the star's unfilled middle
}

// A banded canvas hands over, band after band, the bits the whole raster
// holds: outlines, fills and black brushes clearing earlier shapes, bands
// crossing the tiles, on one thread or two.
TEST(GraphScanCanvas, BandsHoldTheWholeRastersBits)
{
    const POINT marker[] = {{1200, 900}, {900, 1500}, {1500, 1500}};
    const auto draw = [&](CGraphScanCanvas& c) {
        c.SetPen(Pen(40));
        c.SetBrush(true);
        c.RoundRect({1000, 300}, {5000, 1700}, 600, 400);
        c.SetPen(Pen(0));
        c.SetBrush(false);
        c.Ellipse({2000, 600}, {4000, 1400});    // a black brush: clears inside the plate
        CGraphScanPen dash = Pen(9, true, EGraphScanJoin::Miter);
        dash.nDash = 3;
        c.SetPen(dash);
        c.Polygon(marker);
        c.Segments(marker);
    };
    CGraphScanCanvas whole;
    ASSERT_EQ(whole.Create(6001, 2003), 0);
    draw(whole);
    const CKWMonoBitmap& a = whole.GetBitmap();
    ASSERT_GT(Cover(a).nCount, 1000000);
    for (const bool bThreads : {false, true}) {
        for (const LONG nBandRows : {7, 256, 4000}) {
            SCOPED_TRACE(testing::Message() << "threads " << bThreads << ", bands of " << nBandRows);
            KwSetFrameThreads(bThreads);
            CGraphScanCanvas banded(nBandRows == 7 ? 96 : 0);
            ASSERT_EQ(banded.CreateBanded(6001, 2003), 0);
            draw(banded);
            EXPECT_EQ(banded.GetBitmap().m_pBuffer, nullptr);
            std::vector<BYTE> joined(a.m_dwSize, 0xAA);
            std::vector<int> aSeen(2003, 0);
            ASSERT_EQ(banded.DrawBands(nBandRows,
                                       [&](LONG nTop, const CKWMonoBitmap& band) {
                                           ASSERT_EQ(band.m_dwLineByte, a.m_dwLineByte);
                                           ASSERT_EQ(band.m_nHeight, std::min<LONG>(nBandRows, 2003 - nTop));
                                           std::memcpy(joined.data() + size_t(nTop) * a.m_dwLineByte, band.m_pData,
                                                       band.m_dwSize);
                                           for (LONG y = nTop; y < nTop + band.m_nHeight; ++y) ++aSeen[size_t(y)];
                                       }),
                      0);
            EXPECT_EQ(std::memcmp(joined.data(), a.m_pData, a.m_dwSize), 0);
            EXPECT_EQ(std::count(aSeen.begin(), aSeen.end(), 1), 2003);
        }
    }
    KwSetFrameThreads(true);

    // Operations on the whole raster find none; a canvas drawn whole has no bands.
    CGraphScanCanvas banded;
    ASSERT_EQ(banded.CreateBanded(64, 64), 0);
    EXPECT_FALSE(banded.FloodFill(3, 3));
    CKWMonoBitmap crop;
    EXPECT_EQ(banded.Read(&crop, 0, 0, 8, 8), -1);
    EXPECT_EQ(whole.DrawBands(16, [](LONG, const CKWMonoBitmap&) {}), -1);
    EXPECT_EQ(banded.CreateBanded(kGraphScanMaxSide + 1, 4), -1);
    EXPECT_FALSE(banded.IsBanded());
}
