/*
 * Checks a two-point line object: how its ends react to the lock, to dragging with modifier keys,
 * to fitting, grid snapping and resizing, and what it hands to its CDrawGraph2. MakeLine builds a
 * line from two points and ExpectEnds compares both ends, so most checks read as a start position,
 * an edit and an end position. Edits within a test accumulate on the same object, so expected
 * numbers depend on the steps above them.
 */
#include "engine/objects/CptDrawLine.h"

#include <gtest/gtest.h>

#include "system/tests/NetTestSupport.h"

namespace {

CCptDrawLine MakeLine(double x1, double y1, double x2, double y2)
{
    CCptDrawLine line;
    line.SetPoint1({x1, y1});
    line.SetPoint2({x2, y2});
    return line;
}

void ExpectEnds(const CCptDrawLine& l, double x1, double y1, double x2, double y2)
{
    EXPECT_DOUBLE_EQ(l.GetPoint1().x, x1);
    EXPECT_DOUBLE_EQ(l.GetPoint1().y, y1);
    EXPECT_DOUBLE_EQ(l.GetPoint2().x, x2);
    EXPECT_DOUBLE_EQ(l.GetPoint2().y, y2);
}

TEST(CptDrawLine, LockedLineKeepsItsHandlesButRefusesEdits)
{
    CCptDrawLine line = MakeLine(0, 0, 10, 10);
    line.SetLock(1);
    EXPECT_EQ(line.GetPointCnt(), 2);
    EXPECT_EQ(line.MovePoint(2, {5, 5}, 0), 0);
    EXPECT_EQ(line.MovePointAdd(KW_VK_DOWN, 1), 0);
    EXPECT_EQ(line.MovePosition(0, 50, 50, 60, 60), 0);
    // The last argument decides whether the lock counts. With 1 the locked line refuses; with 0
    // the same locked line shifts by (1, 2), which takes its ends to (1, 2) and (11, 12).
    EXPECT_EQ(line.Move(1, 1, 1, 1), 0);
    ExpectEnds(line, 0, 0, 10, 10);
    EXPECT_EQ(line.Move(1, 2, 1, 0), 1);
    ExpectEnds(line, 1, 2, 11, 12);

    line.SetLock(0);
    EXPECT_EQ(line.MovePoint(1, {4, 4}, 0), 1);
    // The arrow key nudges point 2, not the point moved just before: 11 - 3 = 8.
    EXPECT_EQ(line.MovePointAdd(KW_VK_LEFT, 3), 1);
    ExpectEnds(line, 4, 4, 8, 12);
    EXPECT_EQ(line.GetPoint(2).x, 8);
    EXPECT_EQ(line.GetPoint(3).x, 0);  // not (-1, -1)
    EXPECT_EQ(line.GetPoint(3).y, 0);
    EXPECT_EQ(line.GetPointCursor(1), KwCursorSizeAll);
    EXPECT_EQ(line.MovePointRest(1, {0, 0}), 0);
}

TEST(CptDrawLine, DraggedEndConstraints)
{
    // The end that is not dragged is the anchor. On the diagonal, pointer (30, 20) lands on (20,
    // 20): the smaller offset wins, not the perpendicular foot (25, 25). Shift flattens the axis
    // with the smaller offset from the anchor. Ctrl measures from the dragged end's old place
    // instead: (30, 12) is (20, 2) away from (10, 10), so y stays 10.
    const struct {
        const char* what;
        UINT flags;
        int handle;
        double x1, y1, x2, y2;  // the line before the drag
        double x, y;            // pointer
        double ex, ey;          // where the end lands
    } cases[] = {
        {"ctrl+shift keeps the direction", KW_MK_CONTROL | KW_MK_SHIFT, 2, 0, 0, 10, 10, 30, 20, 20, 20},
        {"ctrl+shift on a horizontal line", KW_MK_CONTROL | KW_MK_SHIFT, 2, 0, 0, 10, 0, 30, 20, 30, 0},
        {"ctrl+shift on a vertical line", KW_MK_CONTROL | KW_MK_SHIFT, 1, 0, 0, 0, 10, 30, 20, 0, 20},
        {"shift makes it horizontal", KW_MK_SHIFT, 2, 0, 0, 10, 10, 30, 5, 30, 0},
        {"shift makes it vertical", KW_MK_SHIFT, 2, 0, 0, 10, 10, 5, 30, 0, 30},
        {"ctrl moves along one axis", KW_MK_CONTROL, 2, 0, 0, 10, 10, 30, 12, 30, 10},
        {"no keys", 0, 2, 0, 0, 10, 10, 30, 12, 30, 12},
        {"not an end", KW_MK_SHIFT, 3, 0, 0, 10, 10, 30, 5, 30, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawLine line = MakeLine(c.x1, c.y1, c.x2, c.y2);
        double x = c.x, y = c.y;
        // The constrained position comes back through x and y; the return value is 0 whether or
        // not they were changed.
        EXPECT_EQ(line.OnMouseMovePoint(c.flags, c.handle, x, y, 0, 0), 0);
        EXPECT_DOUBLE_EQ(x, c.ex);
        EXPECT_DOUBLE_EQ(y, c.ey);
    }
}

TEST(CptDrawLine, FitGridAndBody)
{
    CCptDrawLine line = MakeLine(100, 50, 0, 0);
    const tagDBLRECT body = line.GetBodyRect();
    EXPECT_EQ(body.left, 0);
    EXPECT_EQ(body.bottom, 50);
    EXPECT_EQ(line.FitRect(3, 0, 0, 100, 50, 0), 1);
    ExpectEnds(line, 0, 0, 100, 50);
    // Mode 2 fits the vertical extent only: y becomes 7 to 9 while x keeps 0 to 100.
    EXPECT_EQ(line.FitRect(2, 7, 7, 9, 9, 0), 1);
    ExpectEnds(line, 0, 7, 100, 9);

    // x1 to 0 and x2 to 16 are equally far: point 1 wins.
    CCptDrawLine tie = MakeLine(3, 100, 13, 200);
    EXPECT_EQ(tie.GetGridMoveAdd(0, 0, 8, 8).x, -3);
}

TEST(CptDrawLine, CreateHandsArrowSizesDividedByTheDraftMode)
{
    CCptDrawLine line = MakeLine(10, 20, 50, 60);
    line.SetPenSize(4);
    line.SetArrowBeginType(1);
    line.SetArrowBeginSize(9);
    line.SetArrowBeginSize2(5);
    line.SetArrowEndType(2);
    line.SetArrowEndSize(7);
    line.SetArrowJointType(1);
    line.SetArrowJointSize(8);
    _KWK_DECORATE edge = line.GetDecorate(0);
    edge.nKind = 1;
    edge.nSizeX = edge.nSizeY = 2;
    // The edge variable is a local copy, so the change has to be written back with SetDecorate.
    line.SetDecorate(&edge, 0);
    line.Set3DTexture(0);
    // Mode 2 halves coordinates and arrow sizes alike, and odd sizes lose their remainder: 9
    // becomes 4, 5 becomes 2 and 7 becomes 3.
    line.ChangeDraftMode(2);
    EXPECT_EQ(line.Create(), 1);
    CDrawGraph2* g = line.GetDrawGraph2();
    EXPECT_EQ(g->GetGraphType(), CDrawGraph2::GraphLine);
    EXPECT_EQ(g->GetAt(0).x, 5);
    EXPECT_EQ(g->GetAt(1).y, 30);
    EXPECT_EQ(g->GetArrowBeginType(), 1);
    EXPECT_EQ(g->GetArrowBeginSize(), 4);
    EXPECT_EQ(g->GetArrowBeginSize2(), 2);
    EXPECT_EQ(g->GetArrowEndType(), 2);
    EXPECT_EQ(g->GetArrowEndSize(), 3);
    // The joint marker is not handed over.
    EXPECT_EQ(g->GetArrowJointType(), CDrawGraph2().GetArrowJointType());
    // Decorations whatever the 3D texture value.
    EXPECT_EQ(g->DecorateGetSize(), 1);
    const CBox& disp = g->GetDispEria();
    EXPECT_EQ(line.GetX(), 2 * disp.x);
    EXPECT_EQ(line.GetWidth(), 2 * disp.width - 1);
}

TEST(CptDrawLine, VerticalLineResizedHorizontallyScalesOnlyVertically)
{
    nettest::CLogCapture log;
    CCptDrawLine line = MakeLine(5, 0, 5, 10);
    // The old width is 0, so no horizontal scale can be formed and x stays 5. Vertically 10 grows
    // to 40. The call still succeeds and leaves one warning for the width.
    EXPECT_EQ(line.Resize({5, 0, 5, 10}, {0, 0, 20, 40}, 0), 1);
    ExpectEnds(line, 5, 0, 5, 40);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message.Find(u"W Resize Invalid(Type:2,"), 0);
    EXPECT_EQ(lines[0].source, u"CheckResize");
}

} // namespace
