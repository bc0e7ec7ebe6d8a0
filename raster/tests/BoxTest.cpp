/*
 * Checks box arithmetic: corners turned into extents, union, clipping to an area that starts at
 * 0,0, and the area flag. ExpectBox compares field by field, so a failure names the value that is
 * off.
 */
#include "raster/Box.h"

#include <gtest/gtest.h>

namespace {

void ExpectBox(const CBox& box, LONG x, LONG y, LONG w, LONG h)
{
    EXPECT_EQ(box.x, x);
    EXPECT_EQ(box.y, y);
    EXPECT_EQ(box.width, w);
    EXPECT_EQ(box.height, h);
}

}  // namespace

TEST(Box, ConstructorsFromRectanglesAndPoints)
{
    const RECT rc{10, 20, 40, 70};
    ExpectBox(CBox(rc), 10, 20, 30, 50);
    ExpectBox(CBox(&rc), 10, 20, 30, 50);
    ExpectBox(CBox(CRect(-5, -5, 5, 0)), -5, -5, 10, 5);
    ExpectBox(CBox(POINT{1, 2}, SIZE{3, 4}), 1, 2, 3, 4);
    // A second point is an exclusive corner, so the width is 3 - 1 = 2, while a SIZE of the same
    // numbers is taken as the extent itself.
    ExpectBox(CBox(POINT{1, 2}, POINT{3, 4}), 1, 2, 2, 2);
    ExpectBox(CBox(), 0, 0, 0, 0);

    CBox box(1, 2, 3, 4);
    EXPECT_EQ(box.GetRect(), CRect(1, 2, 4, 6));
    EXPECT_EQ(box.BottomRight(), CPoint(4, 6));
    box.SetBox(POINT{7, 8}, POINT{9, 12});
    ExpectBox(box, 7, 8, 2, 4);
}

TEST(Box, MaxBoxIncludesEmptyBoxPosition)
{
    CBox box(10, 10, 5, 5);
    box.MaxBox(CBox());
    ExpectBox(box, 0, 0, 15, 15);

    CBox a(10, 10, 5, 5);
    // Right edges 15 and 22 give 22 - 10 = 12 wide; bottoms 15 and -1 give 15 + 3 = 18 high.
    a.MaxBox(CBox(12, -3, 10, 2));
    ExpectBox(a, 10, -3, 12, 18);
}

TEST(Box, ClipBox)
{
    // A box wholly outside keeps one extent at 0 rather than going negative.
    const struct { const char* what; CBox in; int changed; LONG x, y, w, h; } cases[] = {
        {"clipped left and bottom", CBox(-10, 40, 30, 20), 1, 0, 40, 20, 10},
        {"inside",                  CBox(10, 10, 5, 5),    0, 10, 10, 5, 5},
        {"beyond the right edge",   CBox(120, 0, 10, 10),  1, 120, 0, 0, 10},
        {"above the top",           CBox(0, -30, 10, 10),  1, 0, 0, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBox box = c.in;
        EXPECT_EQ(box.ClipBox(100, 50), c.changed);
        ExpectBox(box, c.x, c.y, c.w, c.h);
    }
}

TEST(Box, ChEriaNeedsPositiveArea)
{
    EXPECT_EQ(CBox(0, 0, 1, 1).ChEria(), 1);
    EXPECT_EQ(CBox(0, 0, 0, 5).ChEria(), 0);
    EXPECT_EQ(CBox(0, 0, 5, -1).ChEria(), 0);
}
