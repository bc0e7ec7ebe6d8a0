/*
 * Checks the flat outline bytes that the shapes produce from their parameter blocks. Shape sets
 * the defaults, the curve divisions and the parameters, in that order; Take asks the result for
 * its outline, parses it and returns size and points for comparison. The tables pin vertex order,
 * byte counts and the conversion to fixed point. The last test pins the failure paths: a null
 * answer, a size left untouched and earlier points that a refused block must not disturb.
 */
#include "scene3d/Lumora3DCommon/scenegraph/geometry/OutlineShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "scene3d/tests/Lm3dOutlineSupport.h"

namespace {

using lm3dtest::COutlinePolygon;

// The shape's one polygon: its byte size and its points, the start first.
struct CShapeOutline {
    int32_t nSize = -7;
    std::vector<std::pair<double, double>> points;
    bool bOne = false;   // exactly one polygon of one straight record
};

// Owns the array that GetOutline returns and frees it on return. A null outline, or one that does
// not parse, comes back without points and with bOne false.
CShapeOutline Take(TdOutline& shape)
{
    CShapeOutline out;
    std::unique_ptr<uint8_t[]> p(shape.GetOutline(&out.nSize));
    if (!p) return out;
    std::vector<COutlinePolygon> polys;
    if (!lm3dtest::ReadOutline(p.get(), static_cast<size_t>(out.nSize), &polys)) return out;
    out.bOne = polys.size() == 1 && polys[0].records.size() == 1 && polys[0].records[0].nType == 1;
    if (polys.empty()) return out;
    out.points.emplace_back(polys[0].x, polys[0].y);
    for (const auto& r : polys[0].records) out.points.insert(out.points.end(), r.points.begin(), r.points.end());
    return out;
}

// SetDefault has to come first because it also writes m_nCurveDivisions, to 8, and would undo the
// caller's value. Nothing checks that pParam has the layout T reads.
template <typename T>
std::unique_ptr<TdOutline> Shape(const void* pParam, int nCurveDivisions = 8)
{
    auto p = std::make_unique<T>();
    p->SetDefault();
    p->m_nCurveDivisions = nCurveDivisions;
    p->SetParam(pParam);
    return p;
}

// Lays out a 32-bit count and then two floats a point, without padding: three points take 4 + 8 ×
// 3 = 28 bytes, and the second point's x is at offset 12.
std::vector<uint8_t> PointBlock(const std::vector<std::pair<float, float>>& pts)
{
    std::vector<uint8_t> b(4 + 8 * pts.size());
    const int32_t n = static_cast<int32_t>(pts.size());
    std::memcpy(b.data(), &n, 4);
    for (size_t i = 0; i < pts.size(); ++i) {
        std::memcpy(b.data() + 4 + 8 * i, &pts[i].first, 4);
        std::memcpy(b.data() + 8 + 8 * i, &pts[i].second, 4);
    }
    return b;
}

} // namespace

TEST(OutlineShapes, FixedPointTruncatesTowardZero)
{
    // The scale is 65536, so 1.5 gives 98304. 1/131072 is half a step: rounding up would give 1,
    // and flooring its negative would give -1. 100000 × 65536 does not fit in 32 bits and
    // saturates; NaN becomes 0.
    const struct { double v; int32_t f; } cases[] = {
        {1.5, 98304}, {-1.5, -98304}, {1.0 / 131072, 0}, {-1.0 / 131072, 0},
        {-0.99999 / 65536, 0}, {100000.0, 2147483647}, {-100000.0, -2147483647 - 1}, {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Lm3dToFixed(c.v), c.f) << c.v;
}

TEST(OutlineShapes, DefaultsAndCommonFields)
{
    TdOl_Circle c;
    c.m_fDepth = 1, c.m_nBevelSteps = 9, c.m_nMappingMode[2] = 1, c.m_fTexScaleU = 3;
    c.SetDefault();
    EXPECT_EQ(c.m_fDepth, 30.0f);
    EXPECT_EQ(c.m_nBevelSteps, 2);
    EXPECT_EQ(c.m_fBevelWidth, 10.0f);
    EXPECT_EQ(c.m_fBevelDepth, 5.0f);
    EXPECT_EQ(c.m_nCurveDivisions, 8);
    EXPECT_EQ(c.m_nLineDivisions, 1);
    // Only the six extrusion defaults are set.
    EXPECT_EQ(c.m_nMappingMode[2], 1);
    EXPECT_EQ(c.m_fTexScaleU, 3.0f);
}

TEST(OutlineShapes, PointsAndRecordLengths)
{
    const float rect[4] = {100, 50, 0, 0};
    // The two sizes act as semi-axes here. The circle has 8 points per curve division, so 8
    // divisions make 64 points with a quarter turn at index 16, and 2 divisions make 16 with the
    // quarter turn at index 4.
    const float circle[4] = {100, 60, 0, 0};
    const float round[6] = {100, 50, 20, 10, 0, 0};
    const float fan[6] = {100, 80, 0, 90, 0, 0};
    const TdOl_RegularPolygonParam hexagon{100, 100, 6, 0, {}};
    const TdOl_StarParam star{100, 60, 10, 0, 50, 0, {}};
    // Seven control points make two cubic segments that share (90, 0). Each gives 9 points at 8
    // divisions, 18 in all, and index 9 opens the second.
    const std::vector<uint8_t> seven = PointBlock({{0, 0}, {30, 90}, {60, 90}, {90, 0}, {120, -90}, {150, -90}, {180, 0}});
    const std::vector<uint8_t> triangle = PointBlock({{0, 0}, {10, 0}, {0, 10}});
    const double s45 = static_cast<float>(std::sin(static_cast<double>(3.1415927f / 4)));

    const struct {
        const char* what;
        std::function<std::unique_ptr<TdOutline>()> make;
        // Equals 20 + 8 × nAfterStart in each row: 4 points after the start give 52 bytes, 63 give
        // 524.
        int32_t nSize;
        size_t nAfterStart;
        // A few points checked by index, within 1/65536 of the fixed-point grid.
        std::vector<std::tuple<size_t, double, double>> at;
    } cases[] = {
        {"rectangle from the origin", [&] { return Shape<TdOl_Rectangle>(rect); }, 52, 4,
         {{0, 0, 0}, {1, 100, 0}, {2, 100, 50}, {3, 0, 50}, {4, 0, 0}}},
        {"circle with the defaults", [&] { return Shape<TdOl_Circle>(circle); }, 524, 63,
         {{0, 100, 0}, {16, 0, -60}, {32, -100, 0}, {8, 100 * s45, -60 * s45}}},
        {"circle, 2 curve divisions", [&] { return Shape<TdOl_Circle>(circle, 2); }, 140, 15, {{4, 0, -60}}},
        {"round rectangle by quarter centres", [&] { return Shape<TdOl_RoundRectangle>(round); }, 524, 63,
         {{0, 100, -40}, {16, -80, -50}, {32, -100, 40}, {48, 80, 50}}},
        {"fan 0 to 90 degrees", [&] { return Shape<TdOl_Fan>(fan); }, 8 * 24 + 28, 25,
         {{0, 0, 0}, {1, 100, 0}, {24, 0, -80}, {25, 0, 0}}},
        {"regular hexagon", [&] { return Shape<TdOl_RegularPolygon>(&hexagon); }, 60, 5, {{0, 100, 0}, {3, -100, 0}}},
        {"star of 10, ratio 50", [&] { return Shape<TdOl_Star>(&star); }, 92, 9, {{0, 0, 120}, {5, 0, -60}}},
        {"polygon", [&] { return Shape<TdOl_Polygon>(triangle.data()); }, 36, 2, {{2, 0, 10}}},
        {"bezier of 7 control points", [&] { return Shape<TdOl_Bezier>(seven.data()); }, 8 * 18 + 12, 17,
         {{0, 0, 0}, {9, 90, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TdOutline> shape = c.make();
        const CShapeOutline o = Take(*shape);
        EXPECT_TRUE(o.bOne);
        EXPECT_EQ(o.nSize, c.nSize);
        ASSERT_EQ(o.points.size(), c.nAfterStart + 1);
        for (const auto& [i, x, y] : c.at) {
            EXPECT_NEAR(o.points[i].first, x, 2.0 / 65536) << "point " << i;
            EXPECT_NEAR(o.points[i].second, y, 2.0 / 65536) << "point " << i;
        }
    }
}

TEST(OutlineShapes, StarEvenVerticesLieOnTheScaledEllipse)
{
    const TdOl_StarParam star{100, 60, 10, 0, 50, 20, {}};
    const CShapeOutline o = Take(*Shape<TdOl_Star>(&star));
    ASSERT_EQ(o.points.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        // The ratio of 50 puts even vertices at twice the size of odd ones; divided by k × the
        // semi-axes, each vertex must land on the unit circle.
        const double k = i % 2 == 0 ? 2 : 1;
        const double e = std::pow(o.points[i].first / (100 * k), 2) + std::pow(o.points[i].second / (60 * k), 2);
        EXPECT_NEAR(e, 1, 1e-5) << i;
    }
    // The twist turns the odd vertices only: vertex 1 sits 20 degrees past
    // the 36 degrees of the untwisted star.
    const double a = std::atan2(-o.points[1].second / 60, o.points[1].first / 100) * 180 / 3.14159265358979;
    // Dividing by the semi-axes turns the ellipse into a circle with vertex 0 at -90 degrees. Ten
    // vertices stand 36 degrees apart, so vertex 1 belongs at -90 + 36 + 20 = -34.
    EXPECT_NEAR(a, 36 + 20 - 90, 1e-3);
}

TEST(OutlineShapes, PointBlocksAreCopiedAndFailuresKeepTheOld)
{
    std::vector<uint8_t> block = PointBlock({{1, 2}, {3, 4}, {5, 6}});
    TdOl_Polygon poly;
    poly.SetParam(block.data());
    // The count in the first four bytes stays, so a shape still reading the caller's block would
    // give three points at the origin.
    std::memset(block.data() + 4, 0, block.size() - 4);   // the copy is the shape's own
    CShapeOutline o = Take(poly);
    ASSERT_EQ(o.points.size(), 3u);
    EXPECT_EQ(o.points[2], std::make_pair(5.0, 6.0));
    // A count no outline record can hold leaves the previous points.
    const int32_t nHuge = 0x7FFFFFFF;
    // Twelve bytes hold the count and a single point, so the count has to be refused before points
    // are read by it.
    uint8_t huge[12] = {};
    std::memcpy(huge, &nHuge, 4);
    poly.SetParam(huge);
    EXPECT_EQ(Take(poly).points.size(), 3u);

    // Shapes without points, the open figures and the base class give no
    // outline and leave the size alone; Build answers -1 for them.
    const float none[6] = {};
    const std::vector<uint8_t> empty = PointBlock({});
    const std::vector<uint8_t> six = PointBlock({{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 4}, {5, 5}});
    std::unique_ptr<TdOutline> noOutline[] = {Shape<TdOl_Line>(none), Shape<TdOl_PolyLine>(none),
                                              Shape<TdOl_Polygon>(empty.data()), Shape<TdOl_Bezier>(empty.data()),
                                              std::make_unique<TdOutline>()};
    for (auto& s : noOutline) {
        int32_t nSize = -7;
        EXPECT_EQ(s->GetOutline(&nSize), nullptr);
        EXPECT_EQ(nSize, -7);
        EXPECT_EQ(s->Build(nullptr, 0), -1);
        EXPECT_EQ(s->m_pGeometry, nullptr);
    }
    // Six control points hold one whole segment: the second would need a
    // seventh point.
    EXPECT_EQ(Take(*Shape<TdOl_Bezier>(six.data())).points.size(), 9u);
}
