#include "engine/primitives/SplineCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

bool Near(const tagDBLPOINT& a, const tagDBLPOINT& b) { return std::hypot(a.x - b.x, a.y - b.y) < 1e-6; }

bool AllFinite(const std::vector<tagDBLPOINT>& a)
{
    for (const tagDBLPOINT& p : a)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

} // namespace

TEST(SplineCurve, MatrixInverseAndProduct)
{
    CSplineMatrix m(3, 3);
    const double a[3][3] = {{4, 1, 0}, {1, 4, 1}, {0, 2, 5}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.At(r, c) = a[r][c];
    CSplineMatrix inv = m;
    ASSERT_EQ(inv.Invert(), 1);
    const CSplineMatrix id = m.Multiply(inv);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(id.At(r, c), r == c ? 1.0 : 0.0, 1e-12);

    // Singular or not square: refused, unchanged.
    CSplineMatrix sing(2, 2);
    sing.At(0, 0) = 1;
    sing.At(0, 1) = 2;
    sing.At(1, 0) = 2;
    sing.At(1, 1) = 4;
    EXPECT_EQ(sing.Invert(), 0);
    EXPECT_EQ(sing.At(1, 1), 4);
    CSplineMatrix wide(2, 3);
    EXPECT_EQ(wide.Invert(), 0);
    // Identity, square by default, and no storage beyond the limit.
    const CSplineMatrix eye(2, -1);
    EXPECT_EQ(eye.At(1, 1), 1);
    EXPECT_EQ(eye.At(0, 1), 0);
    EXPECT_EQ(CSplineMatrix(4, 0).GetCols(), 4);
    EXPECT_EQ(CSplineMatrix(CSplineMatrix::MaxSize + 1, 1).GetRows(), 0);
    // Inner sizes that differ give a zero product.
    const CSplineMatrix p = wide.Multiply(eye);
    EXPECT_EQ(p.GetRows(), 2);
    EXPECT_EQ(p.At(0, 0), 0);
}

TEST(SplineCurve, PolylinePassesThroughThePointsAndRefinesCorners)
{
    // Open: the corner at (100, 0) is refined until each examined corner is
    // short or nearly straight; the data points stay on the curve.
    const std::vector<tagDBLPOINT> x{{0, 0}, {100, 0}, {100, 100}};
    std::vector<tagDBLPOINT> q;
    ASSERT_EQ(MakeSplinePolyline(x, q, 0), 1);
    EXPECT_GT(q.size(), 3u);
    EXPECT_TRUE(Near(q.front(), x[0]));
    EXPECT_TRUE(Near(q.back(), x[2]));
    bool bCorner = false;
    for (const tagDBLPOINT& p : q) bCorner |= Near(p, x[1]);
    EXPECT_TRUE(bCorner);
    // Dense round the corner, where the turning is.
    int nNear = 0;
    for (const tagDBLPOINT& p : q) nNear += std::hypot(p.x - 100, p.y) < 15;
    EXPECT_GE(nNear, 3);

    // Closed through three points: starts and ends at the first point; the
    // examination wraps round the seam without naming a missing corner.
    ASSERT_EQ(MakeSplinePolyline(x, q, 1), 1);
    EXPECT_TRUE(Near(q.front(), x[0]));
    EXPECT_TRUE(Near(q.back(), x[0]));
    EXPECT_GT(q.size(), 4u);
    EXPECT_TRUE(AllFinite(q));

    // Two points are a straight line; one is no curve.
    ASSERT_EQ(MakeSplinePolyline({{1, 2}, {30, 4}}, q, 0), 1);
    EXPECT_EQ(q.size(), 2u);
    EXPECT_EQ(MakeSplinePolyline({{1, 2}}, q, 0), 0);
    EXPECT_TRUE(q.empty());

    // Repeated points would divide by a knot difference of 0: they are
    // passed over, and the curve is the one without them.
    std::vector<tagDBLPOINT> a, b;
    ASSERT_EQ(MakeSplinePolyline({{0, 0}, {0, 0}, {100, 0}, {100, 100}, {100, 100}}, a, 0), 1);
    ASSERT_EQ(MakeSplinePolyline({{0, 0}, {100, 0}, {100, 100}}, b, 0), 1);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(Near(a[i], b[i]));
    ASSERT_EQ(MakeSplinePolyline({{5, 5}, {5, 5}, {5, 5}}, a, 1), 1);
    EXPECT_TRUE(AllFinite(a));
}

TEST(SplineCurve, RefinementStopsAtItsPointLimit)
{
    // A tall zigzag needs far more than the limit; the polyline stops just
    // past 9999 points.
    std::vector<tagDBLPOINT> x;
    for (int i = 0; i < 600; ++i) x.push_back(tagDBLPOINT{double(i * 50), (i & 1) ? 20000.0 : 0.0});
    std::vector<tagDBLPOINT> q;
    ASSERT_EQ(MakeSplinePolyline(x, q, 0), 1);
    EXPECT_GE(q.size(), 9999u);
    EXPECT_LE(q.size(), 10002u);
    EXPECT_TRUE(AllFinite(q));
}
