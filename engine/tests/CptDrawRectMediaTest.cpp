/*
 * Tests the rectangle handling of CCptDrawRectMedia: handles, key and mouse resizing, scaling,
 * snapping, alignment and fitting. CRectKind is a minimal subclass that sets the protected
 * rectangle directly, so no media file is needed. The object carries two boxes, the exact body in
 * doubles and the whole-number frame behind GetX and SetWidth, and the move and fit tests depend
 * on how they relate. Several cases run with and without the movie rules, which change rounding
 * and the meaning of Shift.
 */
#include "engine/objects/CptDrawRectMedia.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/base/VyrLog.h"

namespace {

class CRectKind : public CCptDrawRectMedia {
public:
    // Sets the body only. Tests that need the frame box set it themselves with SetX, SetWidth and
    // the like.
    CRectKind(double x, double y, double w, double h, int bMovie = 0)
    {
        m_dRectX = x, m_dRectY = y, m_dRectW = w, m_dRectH = h;
        m_bMovieRules = bMovie;
    }
    // Here right and bottom hold the width and height, not the coordinates of the far edges.
    tagDBLRECT Rect() const { return {m_dRectX, m_dRectY, m_dRectW, m_dRectH}; }

protected:
    // A fixed 2:1 proportion for the drags that hold the aspect.
    tagDBLPOINT GetAspectSize() override { return {20, 10}; }
};

void ExpectRect(const CRectKind& k, double x, double y, double w, double h)
{
    const tagDBLRECT r = k.Rect();
    EXPECT_DOUBLE_EQ(r.left, x);
    EXPECT_DOUBLE_EQ(r.top, y);
    EXPECT_DOUBLE_EQ(r.right, w);
    EXPECT_DOUBLE_EQ(r.bottom, h);
}

TEST(CptDrawRectMedia, HandlesAndCursors)
{
    CRectKind k(10, 20, 30, 40);
    const struct { int n; double x, y; KwCursor cursor; } cases[] = {
        {0, -1, -1, KwCursorArrow}, {1, 10, 20, KwCursorSizeNWSE}, {2, 10, 60, KwCursorSizeNESW},
        {4, 40, 60, KwCursorSizeNWSE}, {6, 25, 20, KwCursorSizeNS}, {7, 40, 40, KwCursorSizeWE},
        {9, -1, -1, KwCursorArrow},
    };
    for (const auto& c : cases) {
        const tagDBLPOINT p = k.GetPoint(c.n);
        EXPECT_EQ(p.x, c.x) << c.n;
        EXPECT_EQ(p.y, c.y) << c.n;
        EXPECT_EQ(k.GetPointCursor(c.n), c.cursor) << c.n;
    }
    EXPECT_EQ(k.GetPointCnt(), 8);
    CRectKind movie(0, 0, 1, 1, 1);
    movie.SetLock(1);
    EXPECT_EQ(movie.GetPointCnt(), 0);
}

TEST(CptDrawRectMedia, KeyResizingKeepsOnePixel)
{
    // The key direction is static and would carry over into later tests, so the destructor puts it
    // back on every way out.
    struct Restore {
        ~Restore() { CCptDrawObject::SetKeyMovePointDir(0); }
    } restore;
    // The step is 2. Direction 0 moves the bottom edge and 1 the top edge, so Up with direction 1
    // gives y -2 and height 7. Left would take the width below 1 and is held at 1; a key that is
    // no arrow changes nothing but still returns 1.
    const struct { int dir; int key; double w, y, h; } cases[] = {
        {0, KW_VK_LEFT, 1, 0, 5},
        {0, KW_VK_RIGHT, 3, 0, 5},
        {0, KW_VK_UP, 1, 0, 3},
        {0, KW_VK_DOWN, 1, 0, 7},
        {1, KW_VK_UP, 1, -2, 7},
        {1, KW_VK_DOWN, 1, 2, 3},
        {0, 0x41, 1, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        CCptDrawObject::SetKeyMovePointDir(c.dir);
        CRectKind k(0, 0, 1, 5);
        EXPECT_EQ(k.MovePointAdd(c.key, 2), 1);
        ExpectRect(k, 0, c.y, c.w, c.h);
    }
}

TEST(CptDrawRectMedia, ZeroWidthResizeLogsAndStillScalesHeight)
{
    std::vector<std::u16string> lines;
    CVyrLog::SetHookFuncInfo(
        [](void* p, SYSTEMTIME, int, int, const char16_t*, const char16_t* m, int) -> int64_t {
            static_cast<std::vector<std::u16string>*>(p)->push_back(m);
            return 1;
        },
        &lines);
    CRectKind k(4, 10, 6, 10);
    k.SetType(9);
    // The old box has no width, so there is no factor for x and that axis stays. The height goes
    // from 10 to 40, a factor of 4: y 10 lands on 0 and the height 10 becomes 40.
    EXPECT_EQ(k.Resize({4, 10, 4, 20}, {0, 0, 10, 40}, 0), 1);
    CVyrLog::SetHookFuncInfo(nullptr, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], u"W Resize Invalid(Type:9, Before:l=4.000, r=4.000, After:l=0.000, r=10.000)");
    ExpectRect(k, 4, 0, 6, 40);

    // 3 * 5 / 4 = 3.75; under the movie rules the size is rounded to a whole 4.
    const struct { int movie; double size; } rounding[] = {{0, 3.75}, {1, 4}};
    for (const auto& r : rounding) {
        CRectKind kind(0, 0, 3, 3, r.movie);
        EXPECT_EQ(kind.Resize({0, 0, 4, 4}, {0, 0, 5, 5}, 0), 1);
        ExpectRect(kind, 0, 0, r.size, r.size);
    }
}

TEST(CptDrawRectMedia, SnapMoveAndAlign)
{
    CRectKind k(12, 12, 30, 30);
    const tagDBLPOINT d = k.GetGridMoveAdd(0, 0, 10, 10);
    // The left edge goes from 12 to 10, and the right edge from 42 to 40 by the same step.
    EXPECT_EQ(d.x, -2);
    EXPECT_EQ(d.y, -2);

    // The body sits half a pixel off the frame, and that offset must survive each move.
    CRectKind m(10.5, 20.5, 8, 8);
    m.SetX(10);
    m.SetY(20);
    m.SetWidth(8);
    m.SetHeight(8);
    EXPECT_EQ(m.Move(5, -5, 1, 0), 1);
    EXPECT_EQ(m.GetX(), 15);
    ExpectRect(m, 15.5, 15.5, 8, 8);
    EXPECT_EQ(m.MovePosition(0, 0, 0, 100, 100), 1);
    // The frame goes from 15 to 0, and the body follows by the same -15, from 15.5 to 0.5.
    ExpectRect(m, 0.5, 0.5, 8, 8);
    m.SetLock(1);
    EXPECT_EQ(m.MovePosition(8, 0, 0, 100, 100), 0);
    EXPECT_EQ(m.Move(1, 1, 1, 1), 0);
    EXPECT_EQ(m.MovePoint(4, {50, 50}, 0), 0);
}

TEST(CptDrawRectMedia, HandleDragRestoresAndMovieFlipsShift)
{
    CRectKind k(0, 0, 20, 10);
    EXPECT_EQ(k.MovePoint(4, {30, 40}, 0), 1);
    // Without Shift the handle follows the pointer freely, so the 2:1 proportion is lost.
    ExpectRect(k, 0, 0, 30, 40);
    EXPECT_EQ(k.MovePointRest(4, {0, 0}), 1);
    ExpectRect(k, 0, 0, 20, 10);

    double x = 30, y = 12;
    EXPECT_EQ(k.OnMouseMovePoint(0, 4, x, y, 0, 0), 0);
    CRectKind movie(0, 0, 20, 10, 1);
    EXPECT_EQ(movie.OnMouseMovePoint(0, 4, x, y, 0, 0), 1);    // aspect holds without Shift
    // At 2:1 a width of 30 asks for a height of 15, which replaces the 12 in y.
    EXPECT_DOUBLE_EQ(y, 15);
}

} // namespace

namespace {

TEST(CptDrawRectMedia, FitResizeKeepsFrameMarginsAndNeverShrinksTheBody)
{
    // Body 2..8 inside a frame 0..10 on both axes.
    const struct { int useBody, useFrame; double left, right; double x, w; } cases[] = {
        {0, 0, 0, 20, 2, 16},    // margins kept: 2..18
        {0, 0, 4, 6, 2, 6},      // 6..4 swapped, then the union with the body
        {1, 0, 0, 20, 0, 20},
        {0, 1, 0, 20, 4, 12},    // the frame 0..10 onto 0..20
    };
    // The frame is 10 wide and the body leaves 2 on each side. Onto 0..20 with margins kept the
    // body becomes 2..18, so 16 wide. Onto 4..6 the margins cross to 6..4, which is swapped and
    // joined with the old 2..8, so the width stays 6. With useFrame the factor is 20 / 10 = 2,
    // giving x 4 and width 12.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.useBody << c.useFrame << " " << c.left << ".." << c.right);
        CRectKind k(2, 2, 6, 6);
        k.SetWidth(10);
        k.SetHeight(10);
        EXPECT_EQ(k.FitResize(1, c.left, 0, c.right, 0, c.useBody, c.useFrame), 1);
        // Only the horizontal axis is asked for, so y and height stay at 2 and 6.
        ExpectRect(k, c.x, 2, c.w, 6);
    }
}

} // namespace
