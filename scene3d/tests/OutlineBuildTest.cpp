#include "scene3d/Lumora3DCommon/scenegraph/geometry/Outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "scene3d/Lumora3DCommon/scenegraph/geometry/OutlineGeometry.h"
#include "scene3d/Lumora3DCommon/scenegraph/geometry/OutlineShapes.h"
#include "scene3d/tests/Lm3dOutlineSupport.h"

namespace {

using lm3dtest::COutlinePolygon;

const std::vector<std::pair<double, double>> kRectCCW{{0, 0}, {100, 0}, {100, 50}, {0, 50}};
const std::vector<std::pair<double, double>> kRectCW{{0, 0}, {0, 50}, {100, 50}, {100, 0}};

size_t Guards(const Lm3dContour& c)
{
    size_t n = 0;
    for (int32_t m : c.marks) n += (m & LM3D_MARK_GUARD) != 0;
    return n;
}

} // namespace

TEST(OutlineBuild, RectangleFlattensToTwelvePointsAndKeepsItsGuards)
{
    TdOutline o;
    const std::vector<uint8_t> buf = lm3dtest::StraightOutline(kRectCCW);
    float mn[3], mx[3];
    o.m_pBoundsMin = mn, o.m_pBoundsMax = mx;
    ASSERT_EQ(o.Build(buf.data(), static_cast<int32_t>(buf.size())), 1);
    ASSERT_NE(o.m_pGeometry, nullptr);
    const Lm3dOutlineGeometry& g = *o.m_pGeometry;
    ASSERT_EQ(g.contours.size(), 1u);
    const Lm3dContour& c = g.contours[0];
    // The start, then each edge's 1 %, 99 % and end points; the fourth
    // edge ends on the start.
    const struct { double x, y; int32_t marks; } want[] = {
        {0, 0, 0x902},  {1, 0, 0x11},     {99, 0, 0x21},  {100, 0, 0x101},
        {100, 0.5, 0x11}, {100, 49.5, 0x21}, {100, 50, 0x101}, {99, 50, 0x11},
        {1, 50, 0x21},  {0, 50, 0x101},   {0, 49.5, 0x11}, {0, 0.5, 0x21},
    };
    ASSERT_EQ(c.points.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_NEAR(c.points[i].x, want[i].x, 1e-9) << i;
        EXPECT_NEAR(c.points[i].y, want[i].y, 1e-9) << i;
        EXPECT_EQ(c.marks[i], want[i].marks) << i;
    }
    EXPECT_EQ(Guards(c), 8u);
    EXPECT_EQ(o.m_nOrientation, 1);
    // The offset contour lies the bevel width outside, a corner along its
    // bisector; the owner's bounds are the offset bounds with z at ±depth/2.
    const double d = 10 / std::sqrt(2.0);
    EXPECT_NEAR(c.offsets[3].x, 100 + d, 1e-4);
    EXPECT_NEAR(c.offsets[3].y, -d, 1e-4);
    EXPECT_NEAR(c.offsets[1].y, -10, 1e-5);
    const float wantMin[3] = {-10, -10, -15}, wantMax[3] = {110, 60, 15};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(mn[k], wantMin[k], 1e-4) << k;
        EXPECT_NEAR(mx[k], wantMax[k], 1e-4) << k;
    }
    // Two triangles over the four corners (guard points are not passed).
    EXPECT_EQ(g.triangles.size(), 2u);
}

TEST(OutlineBuild, CircleLosesEveryGuardPoint)
{
    TdOl_Circle circle;
    circle.SetDefault();
    const float r[4] = {100, 100, 0, 0};
    circle.SetParam(r);
    ASSERT_EQ(circle.Build(nullptr, 0), 1);
    const Lm3dContour& c = circle.m_pGeometry->contours.at(0);
    EXPECT_EQ(Guards(c), 0u);
    EXPECT_EQ(c.points.size(), 64u);
    // A filled 64-gon: 62 triangles.
    EXPECT_EQ(circle.m_pGeometry->triangles.size(), 62u);
}

TEST(OutlineBuild, OrientationFlagFollowsTheWinding)
{
    const struct { const char* what; std::vector<std::pair<double, double>> pts; uint8_t flag; } cases[] = {
        {"counter-clockwise", kRectCCW, 1},
        {"clockwise", kRectCW, 0},
        {"counter-clockwise from the top right", {{100, 50}, {0, 50}, {0, 0}, {100, 0}}, 1},
        {"clockwise from the top right", {{100, 50}, {100, 0}, {0, 0}, {0, 50}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TdOutline o;
        const std::vector<uint8_t> buf = lm3dtest::StraightOutline(c.pts);
        ASSERT_EQ(o.Build(buf.data(), static_cast<int32_t>(buf.size())), 1);
        EXPECT_EQ(o.m_nOrientation, c.flag);
        // Whatever the winding, the offset contour lies outside.
        for (const Lm3dPoint& p : o.m_pGeometry->contours[0].offsets) {
            EXPECT_TRUE(p.x < 0 || p.x > 100 || p.y < 0 || p.y > 50) << p.x << ", " << p.y;
        }
    }
}

TEST(OutlineBuild, ZeroBevelWidthLeavesTheOffsetOnTheOutline)
{
    TdOutline o;
    o.m_fBevelWidth = 0;
    const std::vector<uint8_t> buf = lm3dtest::StraightOutline(kRectCCW);
    ASSERT_EQ(o.Build(buf.data(), static_cast<int32_t>(buf.size())), 1);
    const Lm3dContour& c = o.m_pGeometry->contours[0];
    for (size_t i = 0; i < c.points.size(); ++i) {
        EXPECT_NEAR(c.offsets[i].x, c.points[i].x, 1e-5);
        EXPECT_NEAR(c.offsets[i].y, c.points[i].y, 1e-5);
    }
}

TEST(OutlineBuild, QuadraticSplinesFlattenThroughImpliedMidpoints)
{
    // A closed lens: a straight base and one spline arching over it, its
    // on-curve middle point implied between its two controls.
    const std::vector<uint8_t> buf = lm3dtest::WriteOutline(
        {{0, 0, {{1, {{100, 0}}}, {2, {{100, 60}, {0, 60}, {0, 0}}}}}});
    TdOutline o;
    o.m_nCurveDivisions = 4;
    ASSERT_EQ(o.Build(buf.data(), static_cast<int32_t>(buf.size())), 1);
    const Lm3dContour& c = o.m_pGeometry->contours[0];
    bool bMidpoint = false;
    for (size_t i = 0; i < c.points.size(); ++i) {
        if ((c.marks[i] & 0xF) == LM3D_MARK_CURVE && (c.marks[i] & LM3D_MARK_ANCHOR) && c.points[i].x == 50 &&
            c.points[i].y == 60) {
            bMidpoint = true;
        }
        // Every point of the arch lies on or inside the control polygon.
        EXPECT_GE(c.points[i].y, -1e-9);
        EXPECT_LE(c.points[i].y, 60 + 1e-9);
    }
    EXPECT_TRUE(bMidpoint);
    EXPECT_FALSE(o.m_pGeometry->triangles.empty());
}

TEST(OutlineBuild, MalformedBuffersAreRefusedBeforeAnythingIsMade)
{
    const std::vector<uint8_t> good = lm3dtest::StraightOutline(kRectCCW);   // 16 + 4 + 24 bytes
    auto with = [&](size_t at, uint32_t v, int nBytes) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < nBytes; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
        return b;
    };
    std::vector<uint8_t> trailing = good;
    trailing.insert(trailing.end(), {0x10, 0, 0});
    // A header and two bytes that are no curve record.
    std::vector<uint8_t> stub(good.begin(), good.begin() + 18);
    stub[0] = 18;
    std::vector<uint8_t> twice = good;
    twice.insert(twice.end(), good.begin(), good.end());
    const struct { const char* what; std::vector<uint8_t> buf; int32_t nSize; int result; } cases[] = {
        {"well formed", good, 0, 1},
        {"two polygons", twice, 0, 1},
        {"polygon shorter than its header", with(0, 15, 4), 0, 0},
        {"polygon past the buffer", with(0, 45, 4), 0, 0},
        {"polygon length near 4 GB", with(0, 0xFFFFFFF0u, 4), 0, 0},
        {"polygon type 23", with(4, 23, 4), 0, 0},
        {"curve type 0", with(16, 0, 2), 0, 0},
        {"curve type 4", with(16, 4, 2), 0, 0},
        {"count past the polygon", with(18, 4, 2), 0, 0},
        {"count of 65535", with(18, 0xFFFF, 2), 0, 0},
        {"record area not a whole record", stub, 0, 0},
        {"bytes after the last polygon", trailing, 0, 0},
        {"no bytes", good, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TdOutline o;
        const int32_t nSize = c.nSize > 0 ? c.nSize : c.nSize < 0 ? 0 : static_cast<int32_t>(c.buf.size());
        EXPECT_EQ(o.Build(c.buf.data(), nSize), c.result);
        EXPECT_EQ(o.m_pGeometry != nullptr, c.result == 1);
    }
}

TEST(OutlineBuild, DivisionsThatWouldFlattenPastTheBoundFail)
{
    const std::vector<uint8_t> buf = lm3dtest::StraightOutline(kRectCCW);
    TdOutline o;
    o.m_nLineDivisions = 0x7FFFFFFF;
    EXPECT_EQ(o.Build(buf.data(), static_cast<int32_t>(buf.size())), 0);
    EXPECT_EQ(o.m_pGeometry, nullptr);
    // Divisions below one count as one.
    o.m_nLineDivisions = -5;
    ASSERT_EQ(o.Build(buf.data(), static_cast<int32_t>(buf.size())), 1);
    EXPECT_EQ(o.m_pGeometry->contours[0].points.size(), 12u);
}

TEST(OutlineBuild, DegenerateContoursLeaveEveryList)
{
    // A polygon of its start point alone beside a square: the point goes,
    // the square keeps its offsets paired with its points.
    const std::vector<uint8_t> buf = lm3dtest::WriteOutline({
        {500, 500, {}},
        {0, 0, {{1, {{100, 0}, {100, 100}, {0, 100}}}}},
    });
    TdOutline o;
    ASSERT_EQ(o.Build(buf.data(), static_cast<int32_t>(buf.size())), 1);
    ASSERT_EQ(o.m_pGeometry->contours.size(), 1u);
    const Lm3dContour& c = o.m_pGeometry->contours[0];
    EXPECT_EQ(c.points.size(), c.offsets.size());
    EXPECT_EQ(c.points.size(), c.marks.size());
    EXPECT_EQ(c.points[0].x, 0);
    // Nothing left at all is no outline.
    const std::vector<uint8_t> sliver = lm3dtest::WriteOutline({{500, 500, {}}, {0, 0, {}}});
    EXPECT_EQ(o.Build(sliver.data(), static_cast<int32_t>(sliver.size())), -1);
    EXPECT_EQ(o.m_pGeometry, nullptr);
}

TEST(OutlineBuild, CrossingContoursMeetAtCombinedVertices)
{
    // A bow tie: its two edges cross in the middle, where the tessellator
    // makes a vertex of its own for the triangles of both lobes.
    const std::vector<uint8_t> buf = lm3dtest::StraightOutline({{0, 0}, {100, 100}, {100, 0}, {0, 100}});
    TdOutline o;
    ASSERT_EQ(o.Build(buf.data(), static_cast<int32_t>(buf.size())), 1);
    const Lm3dOutlineGeometry& g = *o.m_pGeometry;
    ASSERT_EQ(g.combined.size(), 1u);
    EXPECT_NEAR(g.combined[0].x, 50, 1e-9);
    EXPECT_NEAR(g.combined[0].y, 50, 1e-9);
    ASSERT_EQ(g.triangles.size(), 2u);
    for (const Lm3dTriangle& t : g.triangles) {
        EXPECT_TRUE(t.v[0] == &g.combined[0] || t.v[1] == &g.combined[0] || t.v[2] == &g.combined[0]);
    }
}

TEST(OutlineBuild, OffsetsFoldingInsideATightBendCollapse)
{
    // A clockwise square whose top edge bends down into it: an inner curve
    // of radius about 21. A bevel wider than that folds the offset rays
    // over one another until the repair collapses them.
    const std::vector<uint8_t> buf = lm3dtest::WriteOutline(
        {{0, 0, {{1, {{0, 100}}}, {2, {{50, -20}, {100, 100}}}, {1, {{100, 0}}}}}});
    const struct { float fWidth; bool bCollapsed; } cases[] = {{5, false}, {40, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fWidth);
        TdOutline o;
        o.m_fBevelWidth = c.fWidth;
        ASSERT_EQ(o.Build(buf.data(), static_cast<int32_t>(buf.size())), 1);
        EXPECT_EQ(o.m_nOrientation, 0);
        const Lm3dContour& k = o.m_pGeometry->contours[0];
        size_t nCollapsed = 0;
        for (size_t i = 0; i < k.points.size(); ++i) {
            if (!(k.marks[i] & LM3D_MARK_COLLAPSED)) continue;
            ++nCollapsed;
            EXPECT_NE(k.marks[i] & LM3D_MARK_INWARD, 0);
        }
        EXPECT_EQ(nCollapsed >= 2, c.bCollapsed) << nCollapsed;
        // Collapsed points share one offset point with a neighbour.
        for (size_t i = 0; i + 1 < k.points.size(); ++i) {
            if ((k.marks[i] & LM3D_MARK_COLLAPSED) && (k.marks[i + 1] & LM3D_MARK_COLLAPSED)) {
                EXPECT_EQ(k.offsets[i], k.offsets[i + 1]) << i;
            }
        }
    }
}
