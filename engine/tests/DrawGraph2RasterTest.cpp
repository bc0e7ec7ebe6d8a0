#include "engine/primitives/DrawGraph2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/primitives/SplineCurve.h"
#include "raster/KWMonoBitmap.h"

namespace {

class CTestGraph : public CDrawGraph2 {
public:
    using CDrawGraph2::DispBwBmp_BezierCurve;
    using CDrawGraph2::DispBwBmp_PolyLine;
    using CDrawGraph2::DispBwBmp_SerPolyGon;
    using CDrawGraph2::DispBwBmp_SplineCurve;
    using CDrawGraph2::RasteriseKind;
    // Counts and ratios are stored as doubles; stored figures may hold any.
    void SetPointAt(size_t i, tagDBLPOINT p) { m_aPoints[i] = p; }
    // A loaded scale is kept as stored.
    void SetStoredScale(LONG n) { m_nAntiScale = n; }
};

bool Bit(const CKWMonoBitmap& b, int x, int y)
{
    return (b.m_pData[size_t(y) * b.m_dwLineByte + size_t(x / 8)] >> (7 - x % 8)) & 1;
}

BYTE At(const CKWGrayBitmap& g, int x, int y) { return g.m_pData[size_t(y) * g.m_dwLineByte + size_t(x)]; }
DWORD Px(const CKWFrameBuffer& fb, int x, int y) { return fb.GetBufferDWord()[size_t(y) * fb.GetWidth() + size_t(x)]; }

tagDBLRECT Rect(double l, double t, double r, double b) { return tagDBLRECT{l, t, r, b}; }

struct CRaster {
    CKWMonoBitmap mono;
    POINT pos{0, 0};
};

CRaster Rasterise(CTestGraph& g)
{
    CRaster r;
    EXPECT_EQ(g.RasteriseKind(&r.mono, &r.pos), 1);
    return r;
}

bool SameBox(const CBox& a, const CBox& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace

TEST(DrawGraph2Raster, SizesAndOrigins)
{
    const tagDBLRECT box = Rect(10, 10, 20, 15);
    const tagDBLPOINT ptLine[2] = {{10.4, 10.6}, {-2.5, 10.6}};
    const struct {
        const char* what;
        std::function<void(CTestGraph&)> set;
        LONG nScale;
        LONG W, H;
        POINT pos;
    } cases[] = {
        // 11 x 4 + 2 x 2 by 6 x 4 + 4; the rectangle's origin 9.5 is
        // truncated, every other kind's rounded.
        {"rectangle", [&](CTestGraph& g) { g.SetRect(&box); }, 4, 48, 28, {9, 9}},
        {"ellipse", [&](CTestGraph& g) { g.SetEllipse(&box); }, 4, 48, 28, {10, 10}},
        // 10.4 -> 10, 10.6 -> 11, -2.5 -> -3: 14 units plus a pixel of
        // margin each side.
        {"converted line", [&](CTestGraph& g) { g.SetLine(ptLine[0], ptLine[1]); }, 1, 16, 3, {-4, 10}},
        // Pen size 3 at scale 1: a margin of 2.
        {"thick pen", [&](CTestGraph& g) { g.SetRect(&box); g.SetPenSize(3); }, 1, 15, 10, {8, 8}},
        // A miter's allowance on a polygon, none on a rectangle.
        {"miter polygon",
         [&](CTestGraph& g) {
             const tagDBLPOINT pts[3] = {{10, 10}, {20, 10}, {20, 15}};
             g.SetPolyGon(pts, 3);
             g.SetPenJoint(3);
         },
         4, 48 + 2 * 16, 28 + 2 * 16, {6, 6}},
        {"miter rectangle", [&](CTestGraph& g) { g.SetRect(&box); g.SetPenJoint(3); }, 4, 48, 28, {9, 9}},
        // Count 2.9 is 3: the triangle (50, 0), (93, 75), (7, 75).
        {"regular polygon 2.9",
         [&](CTestGraph& g) {
             const tagDBLRECT r = Rect(0, 0, 100, 100);
             g.SetRegPolygon(&r, 3, 0);
             g.SetPointAt(2, tagDBLPOINT{2.9, 0});
         },
         1, 89, 78, {6, -1}},
        {"regular polygon 0",
         [&](CTestGraph& g) { const tagDBLRECT r = Rect(0, 0, 100, 100); g.SetRegPolygon(&r, 0, 0); }, 1, 89, 78,
         {6, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestGraph g;
        c.set(g);
        g.SetAntiScale(c.nScale);
        const CRaster r = Rasterise(g);
        EXPECT_EQ(r.mono.m_nWidth, c.W);
        EXPECT_EQ(r.mono.m_nHeight, c.H);
        EXPECT_EQ(r.pos.x, c.pos.x);
        EXPECT_EQ(r.pos.y, c.pos.y);
    }
}

TEST(DrawGraph2Raster, ShapesCoverWhatTheyShould)
{
    const tagDBLRECT r100 = Rect(0, 0, 100, 100);
    // At scale 1 with pen size 1 the raster pixel (x + 1, y + 1) is the
    // figure unit (x, y).
    const struct {
        const char* what;
        std::function<void(CTestGraph&)> set;
        std::vector<POINT> in, out;
    } cases[] = {
        {"pie 0 to 90", [&](CTestGraph& g) { g.SetPie(&r100, 0, 90); g.SetFillMode(1); },
         {{75, 25}, {52, 10}, {90, 48}}, {{25, 25}, {75, 75}, {25, 75}}},
        // Ratio 0.5, ten vertices: a five-pointed star, the first point at
        // 12 o'clock; between the points lies the inner circle.
        {"star", [&](CTestGraph& g) { g.SetSerPolygon(&r100, 10, 0, 0.5, 0); g.SetFillMode(1); },
         {{50, 50}, {50, 4}, {90, 37}}, {{73, 18}, {27, 18}, {50, 85}}},
        {"star of ratio 0", [&](CTestGraph& g) { g.SetSerPolygon(&r100, 10, 0, 0, 0); g.SetFillMode(1); },
         {{50, 50}, {73, 18}, {50, 85}}, {{2, 2}}},
        {"outline ellipse", [&](CTestGraph& g) { g.SetEllipse(&r100); }, {{0, 50}, {50, 0}}, {{50, 50}}},
        {"filled ellipse", [&](CTestGraph& g) { g.SetEllipse(&r100); g.SetFillMode(1); }, {{50, 50}}, {{3, 3}}},
        {"rounded rectangle", [&](CTestGraph& g) { g.SetRoundRect(&r100, tagDBLPOINT{40, 40}); g.SetFillMode(1); },
         {{50, 50}, {50, 1}, {1, 50}}, {{1, 1}, {99, 99}}},
        // A closed, filled Bezier: a straight segment back to the start,
        // the inside flooded.
        {"closed Bezier",
         [&](CTestGraph& g) {
             const tagDBLPOINT pts[4] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
             g.SetBezierCurve(pts, 4, 1);
             g.SetFillMode(1);
         },
         {{50, 40}, {50, 0}}, {{50, 90}}},
        // Fill mode 2 closes without filling.
        {"closed Bezier unfilled",
         [&](CTestGraph& g) {
             const tagDBLPOINT pts[4] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
             g.SetBezierCurve(pts, 4, 1);
             g.SetFillMode(2);
         },
         {{50, 0}}, {{50, 40}}},
        // A pen of no width with a begin arrow draws the head alone.
        {"headed line without a body",
         [&](CTestGraph& g) {
             g.SetLine(tagDBLPOINT{0, 50}, tagDBLPOINT{100, 50});
             g.SetPenSize(0);
             g.SetArrowBeginType(1);
             g.SetArrowBeginSize(20);
             g.SetArrowBeginSize2(10);
         },
         {{1, 50}, {15, 50}, {18, 43}}, {{60, 50}, {99, 50}}},
        // Markers on the inner points only when both ends have heads.
        {"polyline markers",
         [&](CTestGraph& g) {
             const tagDBLPOINT pts[3] = {{0, 0}, {50, 0}, {50, 50}};
             g.SetPolyLine(pts, 3);
             g.SetArrowBeginType(2);
             g.SetArrowBeginSize(4);
             g.SetArrowEndType(2);
             g.SetArrowEndSize(4);
             g.SetArrowJointType(2);
             g.SetArrowJointSize(10);
         },
         {{45, -4}, {54, 4}, {-1, 1}}, {{-4, 4}, {45, 46}}},
        {"spline through its points",
         [&](CTestGraph& g) {
             const tagDBLPOINT pts[3] = {{0, 0}, {100, 0}, {100, 100}};
             g.SetSplineCurve(pts, 3, 0);
         },
         {{0, 0}, {100, 0}, {100, 100}}, {{50, 50}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestGraph g;
        c.set(g);
        g.SetAntiScale(1);
        const CRaster r = Rasterise(g);
        ASSERT_NE(r.mono.m_pData, nullptr);
        for (const POINT& p : c.in) EXPECT_TRUE(Bit(r.mono, p.x - r.pos.x, p.y - r.pos.y)) << p.x << "," << p.y;
        for (const POINT& p : c.out) EXPECT_FALSE(Bit(r.mono, p.x - r.pos.x, p.y - r.pos.y)) << p.x << "," << p.y;
    }
}

TEST(DrawGraph2Raster, BezierFrameIsLeftOutOfTheCallersBitmap)
{
    // The flood frame of 16 pixels is not in the caller's bitmap: it has
    // the size and origin of the polyline through the same points.
    const tagDBLPOINT pts[4] = {{3, 5}, {10, 40}, {30, 40}, {44, 7}};
    CTestGraph bezier, poly;
    bezier.SetBezierCurve(pts, 4, 0);
    poly.SetPolyLine(pts, 4);
    for (CTestGraph* g : {&bezier, &poly}) g->SetAntiScale(4);
    const CRaster a = Rasterise(bezier), b = Rasterise(poly);
    EXPECT_EQ(a.mono.m_nWidth, b.mono.m_nWidth);
    EXPECT_EQ(a.mono.m_nHeight, b.mono.m_nHeight);
    EXPECT_EQ(a.pos.x, b.pos.x);
    EXPECT_EQ(a.pos.y, b.pos.y);
    // The curve starts and ends on its anchors.
    EXPECT_TRUE(Bit(a.mono, (3 - a.pos.x) * 4 + 2, (5 - a.pos.y) * 4 + 2));
    EXPECT_TRUE(Bit(a.mono, (44 - a.pos.x) * 4 + 2, (7 - a.pos.y) * 4 + 2));
}

TEST(DrawGraph2Raster, TooFewPointsLeaveTheBitmapAlone)
{
    CKWMonoBitmap mono;
    mono.Create(8, 8);
    POINT pos{5, 5};
    const tagDBLPOINT one[1] = {{1, 1}};
    CTestGraph spline;
    spline.SetSplineCurve(one, 1, 0);
    EXPECT_EQ(spline.DispBwBmp_SplineCurve(&mono, &pos), -1);
    CTestGraph bezier;
    bezier.SetBezierCurve(one, 0, 0);
    EXPECT_THROW(bezier.DispBwBmp_BezierCurve(&mono, &pos), std::invalid_argument);
    CTestGraph star;
    const tagDBLRECT r = Rect(0, 0, 9, 9);
    star.SetRegPolygon(&r, 5, 0);   // three points where a star needs four
    star.SetPointAt(0, tagDBLPOINT{0, 0});
    CTestGraph* pStar = &star;
    EXPECT_THROW(static_cast<void>(pStar->DispBwBmp_SerPolyGon(&mono, &pos)), std::invalid_argument);
    EXPECT_EQ(mono.m_nWidth, 8);
    EXPECT_EQ(pos.x, 5);
}

TEST(DrawGraph2Raster, FilledRectangleThroughThePipeline)
{
    // Filled rectangle (10, 10)-(20, 15) at scale 4: a 12 x 7 body at
    // (9, 9); the body fill's blur of 2 grows it; an edge of 2 (below the
    // body) and a drop shadow of 10 toward 135 degrees (below all, drawn
    // from the body and the edge) surround it.
    CDrawGraph2 g;
    const tagDBLRECT box = Rect(10, 10, 20, 15);
    g.SetRect(&box);
    g.SetFillMode(1);
    g.SetAntiScale(4);
    CKWFillMap body(0xFFFF0000);
    CKWDrawFilter blur;
    blur.m_nKind[0] = CKWDrawFilter::KindBlur;
    blur.m_nParam[0][0] = blur.m_nParam[0][1] = 2;
    body.SetFilter(blur);
    g.SetBodyFillMap(body);
    CKWEdge edge;
    edge.SetEdge(0, 2, 2, 1);
    CKWFillMap edgeFill(0xFF0000FF);
    edge.SetFillMap(&edgeFill);
    edge.SetSort(1);
    g.DecorateAdd(edge);
    CKWShadow shadow;
    shadow.SetShadow(0, 135, 10, 0, 100);
    CKWFillMap shadowFill(0xFF00FF00);
    shadow.SetFillMap(&shadowFill);
    shadow.SetSort(1);
    g.DecorateAdd(shadow);

    CKWFrameBuffer fb;
    CBox disp, bodyBox;
    ASSERT_EQ(g.DrawFrameEria(&fb, disp, bodyBox), 1);
    EXPECT_TRUE(SameBox(bodyBox, CBox(7, 7, 16, 11)));
    EXPECT_TRUE(SameBox(disp, CBox(5, 5, 27, 22)));
    ASSERT_EQ(LONG(fb.GetWidth()), disp.width);
    // Body on top in its middle, the edge round it, the shadow below and
    // right of both; the first decoration lies over the second.
    const DWORD c = Px(fb, 15 - 5, 12 - 5);
    EXPECT_GT((c >> 16) & 0xFF, 0xF0u);
    EXPECT_LT(c & 0xFFFF, 0x1000u);
    EXPECT_EQ(Px(fb, 6 - 5, 6 - 5) & 0x00FFFFFF, 0x0000FFu);
    EXPECT_EQ(Px(fb, 28 - 5, 23 - 5) & 0x00FFFFFF, 0x00FF00u);
    EXPECT_EQ(Px(fb, 6 - 5, 25 - 5), 0u);
}

TEST(DrawGraph2Raster, PipelineScaleAndTurning)
{
    const tagDBLRECT box = Rect(10, 10, 30, 25);
    // While 256 levels are off, a scale of 16 draws at 8: coverage comes
    // in steps of 4, and the figure keeps its scale.
    CDrawGraph2 g;
    g.SetEllipse(&box);
    g.SetFillMode(1);
    CDrawGraph2::SetAnti256Enable(0);
    CKWGrayBitmap gray;
    EXPECT_EQ(g.CreateGrayBitmap(&gray), 1);
    CDrawGraph2::SetAnti256Enable(1);
    EXPECT_EQ(g.GetAntiScale(), 16);
    bool bPartial = false;
    for (LONG y = 0; y < gray.m_nHeight; ++y)
        for (LONG x = 0; x < gray.m_nWidth; ++x) {
            const int v = At(gray, x, y);
            EXPECT_TRUE(v == 255 || v % 4 == 0) << v;
            bPartial |= v != 0 && v != 255;
        }
    EXPECT_TRUE(bPartial);
    // At 16 the steps are single.
    EXPECT_EQ(g.CreateGrayBitmap(&gray), 1);
    bool bOdd = false;
    for (LONG y = 0; y < gray.m_nHeight; ++y)
        for (LONG x = 0; x < gray.m_nWidth; ++x) bOdd |= At(gray, x, y) % 4 != 0 && At(gray, x, y) != 255;
    EXPECT_TRUE(bOdd);

    // A whole turn draws as none; 30 degrees turns and trims to the ink.
    CKWFrameBuffer fb;
    g.SetRect(&box);
    ASSERT_EQ(g.DrawFrame(&fb), 1);
    const CBox straight = g.GetBodyEria();
    g.SetRotateAngle(360);
    ASSERT_EQ(g.DrawFrame(&fb), 1);
    EXPECT_TRUE(SameBox(g.GetBodyEria(), straight));
    g.SetRotateAngle(30);
    g.SetWholeGrayMode(1);
    ASSERT_EQ(g.DrawFrame(&fb), 1);
    const CBox turned = g.GetBodyEria();
    EXPECT_GT(turned.width, straight.width);
    EXPECT_GT(turned.height, straight.height);
    CKWGrayBitmap* pBody = g.GetBodyGray();
    ASSERT_NE(pBody, nullptr);
    ASSERT_EQ(pBody->m_nWidth, turned.width);
    CBox cut = turned;
    EXPECT_EQ(CDrawGraph2::CalcCutGrayMargin(pBody, cut), 1);
    EXPECT_TRUE(SameBox(cut, turned));

    // Miter joints leave a wide allowance, trimmed from the body.
    const tagDBLPOINT tri[3] = {{10, 10}, {40, 10}, {25, 30}};
    g.SetRotateAngle(0);
    g.SetPolyGon(tri, 3);
    g.SetPenJoint(3);
    g.SetFillMode(0);
    ASSERT_EQ(g.DrawFrame(&fb), 1);
    cut = g.GetBodyEria();
    EXPECT_EQ(CDrawGraph2::CalcCutGrayMargin(g.GetBodyGray(), cut), 1);
    EXPECT_TRUE(SameBox(cut, g.GetBodyEria()));
    // Untrimmed it would span 31 units and four and a half pen widths on
    // each side.
    EXPECT_LT(g.GetBodyEria().width, 31 + 8);

    // A scale loaded as stored and not one of 1, 4, 8, 16 draws nothing.
    CTestGraph odd;
    odd.SetRect(&box);
    odd.SetStoredScale(3);
    EXPECT_EQ(odd.CreateGrayBitmap(&gray), 0);
    EXPECT_EQ(odd.DrawFrame(&fb), 0);
}

TEST(DrawGraph2Raster, RoundBoard)
{
    // A board of Round 10 around a 30 x 20 source: the plate's corners are
    // cut, its sides and middle are full.
    CKWGrayBitmap src;
    src.Create(30, 20);
    std::memset(src.m_pData, 255, src.m_dwSize);
    CKWGrayBitmap plate;
    EXPECT_EQ(CKWBoard::MakeBoardRound(1, 5, 5, 10, &src, &plate), 1);
    ASSERT_EQ(plate.m_nWidth, 40);
    ASSERT_EQ(plate.m_nHeight, 30);
    EXPECT_EQ(At(plate, 0, 0), 0);
    EXPECT_EQ(At(plate, 39, 29), 0);
    EXPECT_EQ(At(plate, 20, 15), 255);
    EXPECT_EQ(At(plate, 20, 0), 255);
    EXPECT_EQ(At(plate, 0, 15), 255);
    EXPECT_GT(At(plate, 2, 2), 0);
    EXPECT_LT(At(plate, 1, 1), 255);
}

// The kinds that keep their shapes on a banded canvas reduce it band by
// band; the coverage is the whole raster's, byte for byte, whatever the
// size, scale and pen.
TEST(DrawGraph2Raster, BandedCoverageIsTheWholeRasters)
{
    const tagDBLRECT plate = Rect(20, 30, 1540, 270), small = Rect(3, 4, 17, 12);
    const tagDBLPOINT star[5] = {{200, 10}, {320, 380}, {10, 150}, {390, 150}, {80, 380}};
    const tagDBLPOINT wave[5] = {{10, 200}, {100, 20}, {200, 380}, {300, 40}, {390, 210}};
    const struct {
        const char* what;
        std::function<void(CTestGraph&)> set;
        LONG nScale;
    } cases[] = {
        {"filled rounded plate", [&](CTestGraph& g) { g.SetRoundRect(&plate, tagDBLPOINT{40, 40}); g.SetFillMode(1); }, 16},
        {"outlined dashed ellipse",
         [&](CTestGraph& g) { g.SetEllipse(&plate); g.SetPenSize(5); g.SetPenStyle(2); }, 16},
        {"line with arrow heads",
         [&](CTestGraph& g) {
             g.SetLine(tagDBLPOINT{120, 120}, tagDBLPOINT{700, 300});
             g.SetPenSize(10);
             g.SetArrowBeginType(1);
             g.SetArrowEndType(2);
             g.SetArrowEndSize(40);
         },
         16},
        {"mitred star", [&](CTestGraph& g) { g.SetPolyGon(star, 5); g.SetPenJoint(3); g.SetPenSize(3); }, 16},
        {"closed spline", [&](CTestGraph& g) { g.SetSplineCurve(wave, 5, 1); g.SetFillMode(1); }, 16},
        {"rectangle at 4", [&](CTestGraph& g) { g.SetRect(&plate); g.SetFillMode(1); }, 4},
        {"one band", [&](CTestGraph& g) { g.SetRect(&small); g.SetPenSize(2); }, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestGraph g;
        c.set(g);
        g.SetAntiScale(c.nScale);
        const CRaster whole = Rasterise(g);
        CKWGrayBitmap expected, banded;
        ASSERT_EQ(CDrawGraph2::MakeAntiGray(c.nScale, const_cast<CKWMonoBitmap*>(&whole.mono), &expected), 0);
        ASSERT_NE(expected.m_pData, nullptr);
        ASSERT_EQ(g.CreateGrayBitmap(&banded), 1);
        ASSERT_EQ(banded.m_nWidth, expected.m_nWidth);
        ASSERT_EQ(banded.m_nHeight, expected.m_nHeight);
        bool bSame = true, bInk = false;
        for (LONG y = 0; y < expected.m_nHeight; ++y) {
            const BYTE* a = expected.m_pData + size_t(y) * expected.m_dwLineByte;
            const BYTE* b = banded.m_pData + size_t(y) * banded.m_dwLineByte;
            bSame &= std::memcmp(a, b, size_t(expected.m_nWidth)) == 0;
            for (LONG x = 0; x < expected.m_nWidth; ++x) bInk |= a[x] != 0;
        }
        EXPECT_TRUE(bSame);
        EXPECT_TRUE(bInk);
    }
}
