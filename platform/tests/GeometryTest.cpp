/*
 * Fixes the byte layout of four GDI structures at compile time, then checks rectangle and point
 * arithmetic at run time. The intersection and union tables put each case through the member
 * function and the matching operator, so both forms must agree. The last test is one chain: each
 * step starts from the rectangle the previous one left.
 */
#include "platform/Geometry.h"

#include <cstddef>

#include <gtest/gtest.h>

// Stored and exchanged records depend on these offsets.
static_assert(offsetof(LOGFONTW, lfFaceName) == 28);
// Holds only with 2-byte characters: 44 + 4 * 2 + 4 single bytes = 56; 4-byte ones would give 64.
static_assert(offsetof(TEXTMETRICW, tmFirstChar) == 44 && offsetof(TEXTMETRICW, tmCharSet) == 56);
static_assert(offsetof(GLYPHMETRICS, gmCellIncX) == 16);
// Needs 2-byte packing (2 + 4 + 2 + 2 = 10); natural alignment would give 12.
static_assert(offsetof(BITMAPFILEHEADER, bfOffBits) == 10);

TEST(Geometry, IntersectRect)
{
    const struct { const char* what; CRect a, b, want; bool result; } cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, true},
        {"inside", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, true},
        {"edges touch", {0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, false},
        {"apart", {0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 0, 0}, false},
        {"empty operand", {0, 0, 10, 10}, {5, 5, 5, 8}, {0, 0, 0, 0}, false},
        {"negative coordinates", {-10, -10, 0, 0}, {-5, -20, 5, -5}, {-5, -10, 0, -5}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts non-zero so that a false result must also clear the rectangle.
        CRect r(1, 2, 3, 4);
        EXPECT_EQ(r.IntersectRect(&c.a, &c.b), c.result);
        EXPECT_EQ(r, c.want);
        EXPECT_EQ(c.a & c.b, c.want);
    }
}

TEST(Geometry, UnionRect)
{
    // Zero width or inverted edges count as empty, and an empty operand's corners don't stretch
    // the union.
    const struct { const char* what; CRect a, b, want; bool result; } cases[] = {
        {"apart", {0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 30, 30}, true},
        {"first empty", {5, 5, 5, 5}, {1, 2, 3, 4}, {1, 2, 3, 4}, true},
        {"second empty", {1, 2, 3, 4}, {0, 0, 0, 9}, {1, 2, 3, 4}, true},
        {"both empty", {0, 0, 0, 0}, {3, 3, 1, 1}, {0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRect r(7, 7, 8, 8);
        EXPECT_EQ(r.UnionRect(&c.a, &c.b), c.result);
        EXPECT_EQ(r, c.want);
        EXPECT_EQ(c.a | c.b, c.want);
    }
}

TEST(Geometry, PtInRectExcludesRightAndBottom)
{
    const CRect r(0, 0, 10, 5);
    const struct { POINT p; bool in; } cases[] = {
        {{0, 0}, true}, {{9, 4}, true}, {{10, 4}, false}, {{9, 5}, false}, {{-1, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(r.PtInRect(c.p), c.in);
    }
    // Inverted edges contain nothing, even a point between the corners.
    EXPECT_FALSE(CRect(10, 10, 0, 0).PtInRect({5, 5}));
}

TEST(Geometry, NormalizeAndMove)
{
    CRect r(10, 20, 0, 5);
    EXPECT_TRUE(r.IsRectEmpty());
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(0, 5, 10, 20));
    r.MoveToXY(100, 200);
    EXPECT_EQ(r, CRect(100, 200, 110, 215));
    // Each side moves in, so 10 x 15 loses 2 and 4.
    r.DeflateRect(1, 2);
    EXPECT_EQ(r.Size(), CSize(8, 11));
    // Writes through to left and top only; right and bottom stay at 109 and 213.
    r.TopLeft() = CPoint(0, 0);
    EXPECT_EQ(r, CRect(0, 0, 109, 213));
    // Halves are dropped: 54.5 gives 54, 106.5 gives 106.
    EXPECT_EQ(r.CenterPoint(), CPoint(54, 106));
    EXPECT_EQ(CPoint(5, 5) - CPoint(2, 3), CSize(3, 2));
}
