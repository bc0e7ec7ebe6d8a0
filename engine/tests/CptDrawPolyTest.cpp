/*
 * Checks the point-list figures (polyline, polygon, Bezier and spline) for list access, vertex
 * editing, handle dragging, fitting and the hand-over to the drawing primitive. The figures are
 * built in memory by Make, changed through the public calls and compared point by point with
 * ExpectPoints. Point numbers differ by call: GetAt, SetAt, InsertAt and RemoveAt count from 0,
 * while selection and handles count from 1 and use 0 for none. Handle numbers run through the
 * vertices first and then the eight frame handles, so a frame handle's number depends on the point
 * count.
 */
#include "engine/objects/CptDrawPoly.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace {

// Builds any of the figure kinds from its points; nClosed goes into option 1, which closes the
// curve kinds.
template <typename T>
T Make(std::initializer_list<CDblPoint> pts, int nClosed = 0)
{
    T o;
    for (const CDblPoint& p : pts) o.Add(p);
    o.SetOption1(nClosed);
    return o;
}

std::vector<CDblPoint> Points(const CCptDrawPoly& o)
{
    std::vector<CDblPoint> v;
    for (int i = 0; i < o.GetSize(); ++i) v.push_back(o.GetAt(i));
    return v;
}

void ExpectPoints(const CCptDrawPoly& o, std::initializer_list<CDblPoint> want)
{
    const std::vector<CDblPoint> got = Points(o);
    // A failed ASSERT ends only this helper, before got is read past its end; the calling test
    // carries on.
    ASSERT_EQ(got.size(), want.size());
    size_t i = 0;
    for (const CDblPoint& p : want) {
        EXPECT_DOUBLE_EQ(got[i].x, p.x) << i;
        EXPECT_DOUBLE_EQ(got[i].y, p.y) << i;
        ++i;
    }
}

TEST(CptDrawPoly, ListIndexErrorsRaise)
{
    auto o = Make<CCptDrawPolyline>({{0, 0}, {1, 1}, {2, 2}});
    EXPECT_THROW(o.GetAt(3), std::invalid_argument);
    EXPECT_THROW(o.SetAt(-1, {0, 0}), std::invalid_argument);
    // Two points from index 2 would reach index 3, one past the last.
    EXPECT_THROW(o.RemoveAt(2, 2), std::invalid_argument);
    o.InsertAt(5, {9, 9});  // grows up to the position first
    // The list of 3 grows to 5 so that position 5 exists, and the insertion makes it 6.
    EXPECT_EQ(o.GetSize(), 6);
    EXPECT_EQ(o.GetAt(5).x, 9);
    CCptDrawPolygon empty;
    // A list without points (a draw file may hold one) measures as nothing.
    const tagDBLRECT r = empty.GetBodyRect();
    EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0);
    EXPECT_EQ(empty.GetPointCnt(), 0);
    EXPECT_EQ(CCptDrawPoly::IsPoly(&o), 1);
    EXPECT_EQ(CCptDrawPoly::IsPoly(nullptr), 0);
}

TEST(CptDrawPoly, VertexEditing)
{
    // Deleting is refused on a two-point figure and a four-point Bezier.
    auto two = Make<CCptDrawPolyline>({{0, 0}, {10, 0}});
    two.SetSelect(1);
    two.DeleteVertex();
    ExpectPoints(two, {{0, 0}, {10, 0}});
    auto bez = Make<CCptDrawBezierCurve>({{0, 0}, {1, 1}, {2, 1}, {3, 0}});
    bez.SetSelect(2);
    bez.DeleteVertex();
    EXPECT_EQ(bez.GetSize(), 4);

    auto three = Make<CCptDrawPolygon>({{0, 0}, {10, 0}, {10, 10}});
    three.SetSelect(3);
    three.DeleteVertex();
    ExpectPoints(three, {{0, 0}, {10, 0}});
    // The last point was selected, so the selection steps back to the new last one. A polygon may
    // shrink to two points this way.
    EXPECT_EQ(three.GetSelect(), 2);

    auto ins = Make<CCptDrawPolygon>({{0, 0}, {10, 0}, {10, 10}});
    ins.SetSelect(1);
    ins.InsertVertex();
    // The first vertex has none before it, so inserting there doubles it instead of taking a
    // midpoint.
    ExpectPoints(ins, {{0, 0}, {0, 0}, {10, 0}, {10, 10}});
    ins.SetSelect(4);
    ins.InsertVertex();
    // Halfway between the selected (10, 10) and the point before it, (10, 0). The selection number
    // stays 4 and now means the new point.
    ExpectPoints(ins, {{0, 0}, {0, 0}, {10, 0}, {10, 5}, {10, 10}});
    EXPECT_EQ(ins.GetSelPointY(), 5);

    ins.AddVertex();
    EXPECT_EQ(ins.GetSelect(), 6);
    // The added point lies between the last and the first vertex: (10 + 0) / 2 = 5.
    EXPECT_EQ(ins.GetSelPoint().x, 5);
    ins.SetSelect(9);  // above the count: ignored
    EXPECT_EQ(ins.GetSelect(), 6);
    // With nothing selected, inserting does nothing, the selected point reads as -1 and a key move
    // reports 0.
    ins.SetSelect(0);
    ins.InsertVertex();
    EXPECT_EQ(ins.GetSize(), 6);
    EXPECT_EQ(ins.GetSelPointX(), -1);
    EXPECT_EQ(ins.MovePointAdd(KW_VK_LEFT, 1), 0);
}

TEST(CptDrawPoly, HandlesAreVerticesThenFrame)
{
    auto flat = Make<CCptDrawPolyline>({{0, 5}, {10, 5}, {20, 5}});
    EXPECT_EQ(flat.GetPointCnt(), 3);  // no height: no frame handles

    auto o = Make<CCptDrawPolyline>({{0, 0}, {10, 20}, {20, 10}});
    // 3 vertices and 8 frame handles, as this figure has both a width and a height.
    EXPECT_EQ(o.GetPointCnt(), 11);
    const struct { int k; double x, y; KwCursor cursor; } cases[] = {
        {0, -1, -1, KwCursorArrow}, {-3, -1, -1, KwCursorArrow}, {2, 10, 20, KwCursorSizeAll},
        {4, 0, 0, KwCursorSizeNWSE}, {6, 20, 0, KwCursorSizeNESW},  {11, 10, 20, KwCursorSizeNS},
        {12, -1, 0, KwCursorArrow},
    };
    // With 3 vertices the frame starts at 4: 4 is the top left corner, 6 the top right and 11 the
    // middle of the bottom edge. Handle 12 lies past the end and gives (-1, 0), unlike the (-1,
    // -1) for 0 and negative numbers.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(o.GetPoint(c.k).x, c.x);
        EXPECT_EQ(o.GetPoint(c.k).y, c.y);
        EXPECT_EQ(o.GetPointCursor(c.k), c.cursor);
    }
    o.SetLock(1);
    EXPECT_EQ(o.GetPointCnt(), 0);
    EXPECT_EQ(o.MovePoint(1, {5, 5}, 0), 0);
}

TEST(CptDrawPoly, DragsAndTheirCancel)
{
    auto o = Make<CCptDrawPolygon>({{0, 0}, {10, 0}, {10, 20}});
    // Nothing saved yet: nothing to restore, and the points stay.
    EXPECT_EQ(o.MovePointRest(1, {0, 0}), 0);
    EXPECT_EQ(o.GetSize(), 3);

    EXPECT_EQ(o.MovePoint(2, {15, 5}, 0), 1);
    EXPECT_EQ(o.MovePoint(2, {16, 6}, 0), 1);  // refreshes the copy
    EXPECT_EQ(o.MovePointRest(2, {0, 0}), 1);
    // The cancel goes back to (15, 5), the state before the latest move, and not to the starting
    // point (10, 0).
    ExpectPoints(o, {{0, 0}, {15, 5}, {10, 20}});

    // Frame handle 4 (bottom-right, number 3 + 4) doubles the box.
    auto f = Make<CCptDrawPolygon>({{0, 0}, {10, 0}, {10, 20}});
    EXPECT_EQ(f.MovePoint(7, {20, 40}, 0), 1);
    ExpectPoints(f, {{0, 0}, {20, 0}, {20, 40}});

    // Ctrl keeps a vertex on one axis through where it is.
    double x = 30, y = 3;
    // x and y are changed in place. From the vertex at (20, 0) the pointer went 10 across and 3
    // down, so the larger, horizontal move stays and y returns to 0.
    EXPECT_EQ(f.OnMouseMovePoint(KW_MK_CONTROL, 2, x, y, 0, 0), 1);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(x, 30);
}

TEST(CptDrawPoly, FitOnAFlatFigureLeavesThatAxis)
{
    auto flat = Make<CCptDrawPolyline>({{0, 5}, {10, 5}});
    EXPECT_EQ(flat.FitRect(3, 100, 50, 120, 90, 0), 1);
    // x is mapped from 0..10 to 100..120. The height is 0, so there is no factor for y and it
    // stays at 5.
    ExpectPoints(flat, {{100, 5}, {120, 5}});

    auto o = Make<CCptDrawPolyline>({{0, 0}, {10, 20}});
    EXPECT_EQ(o.Move(5, 5, 1, 0), 1);
    ExpectPoints(o, {{5, 5}, {15, 25}});
    const tagDBLPOINT d = o.GetGridMoveAdd(0, 0, 10, 10);
    EXPECT_EQ(d.x, 5);  // left 5 -> 10 and right 15 -> 20 tie
    EXPECT_EQ(d.y, 5);
}

TEST(CptDrawPoly, CreateHandsTheKindsPointsToThePrimitive)
{
    auto bez = Make<CCptDrawBezierCurve>({{0, 0}, {10, 0}, {20, 10}, {30, 10}, {40, 0}, {50, 0}});
    EXPECT_EQ(bez.Create(), 1);
    EXPECT_EQ(bez.GetDrawGraph2()->GetGraphType(), CDrawGraph2::GraphBezier);
    // A Bezier chain needs 3n + 1 points. Of the 6 given, 4 make a whole segment and the remaining
    // two are not passed on.
    EXPECT_EQ(bez.GetDrawGraph2()->GetBezierCurve_Size(), 4);

    // The second (20, 0) repeats its neighbour and the last point repeats the first of a closed
    // curve, so 3 of the 5 points remain.
    auto spline = Make<CCptDrawSplineCurve>({{0, 0}, {20, 0}, {20, 0}, {20, 20}, {0, 0}}, 1);
    spline.ChangeDraftMode(2);
    spline.SetArrowJointSize(9);
    EXPECT_EQ(spline.Create(), 1);
    CDrawGraph2* g = spline.GetDrawGraph2();
    EXPECT_EQ(g->GetGraphType(), CDrawGraph2::GraphSpline);
    ASSERT_EQ(g->GetSplineCurve_Size(), 3);
    // Draft mode 2 passes halved values: x 20 becomes 10, and the joint size 9 becomes 4 in whole
    // numbers.
    EXPECT_EQ(g->GetSplineCurve_At(1).x, 10);
    EXPECT_EQ(g->GetSplineCurve_Opt(), 1);
    EXPECT_EQ(g->GetArrowJointSize(), 4);
    const CBox& disp = g->GetDispEria();
    // The object's width is reckoned back from the half size drawing to full size.
    EXPECT_EQ(spline.GetWidth(), 2 * disp.width - 1);

    auto poly = Make<CCptDrawPolygon>({{0, 0}, {20, 0}, {20, 20}});
    EXPECT_EQ(poly.Create(), 1);
    EXPECT_EQ(poly.GetDrawGraph2()->GetPolyGon_Size(), 3);

    // A stored figure without points draws nothing and says so.
    CCptDrawPolyline empty;
    EXPECT_EQ(empty.Create(), 0);
    EXPECT_EQ(empty.GetWidth(), 0);
}

TEST(CptDrawPoly, BezierAnchorAndControlDrags)
{
    // All points lie on y = 0, so each point that a drag carries along shows up in its y.
    const std::initializer_list<CDblPoint> seven = {{0, 0},  {10, 0}, {20, 0}, {30, 0},
                                                    {40, 0}, {50, 0}, {60, 0}};
    // The first anchor of a closed curve carries P2, Pn-1 and Pn.
    auto closed = Make<CCptDrawBezierCurve>(seven, 1);
    EXPECT_EQ(closed.MovePoint(1, {1, 2}, 0), 1);
    // The move is (1, 2), and it is added to the other three points. Pn therefore goes from (60,
    // 0) to (61, 2) and does not jump onto the first anchor.
    ExpectPoints(closed, {{1, 2}, {11, 2}, {20, 0}, {30, 0}, {40, 0}, {51, 2}, {61, 2}});

    // An inner anchor carries its two control points.
    auto open = Make<CCptDrawBezierCurve>(seven);
    open.MovePoint(4, {30, 5}, 0);
    ExpectPoints(open, {{0, 0}, {10, 0}, {20, 5}, {30, 5}, {40, 5}, {50, 0}, {60, 0}});

    // A control point after anchor 4 mirrors the one before it.
    auto sym = Make<CCptDrawBezierCurve>(seven);
    sym.MovePoint(5, {40, 6}, 0);
    // (40, 6) mirrored through the anchor (30, 0) is (20, -6).
    ExpectPoints(sym, {{0, 0}, {10, 0}, {20, -6}, {30, 0}, {40, 6}, {50, 0}, {60, 0}});
    // Option 2 at 0 switches the mirroring off, so point 5 keeps its y of 6 when point 3 moves.
    sym.SetOption2(0);
    sym.MovePoint(3, {20, 9}, 0);
    EXPECT_EQ(sym.GetAt(4).y, 6);

    // Control point 2 mirrors Pn-1 only on a closed curve.
    auto openFirst = Make<CCptDrawBezierCurve>(seven);
    openFirst.MovePoint(2, {10, 4}, 0);
    EXPECT_EQ(openFirst.GetAt(5).y, 0);
    auto closedFirst = Make<CCptDrawBezierCurve>(seven, 1);
    closedFirst.MovePoint(2, {10, 4}, 0);
    // Point 2 sits 4 below the first anchor, so Pn-1 goes 4 above Pn; the two ends act as one
    // anchor.
    EXPECT_EQ(closedFirst.GetAt(5).y, -4);
    EXPECT_EQ(closedFirst.MovePointRest(2, {0, 0}), 1);
    EXPECT_EQ(closedFirst.GetAt(1).y, 0);

    const CDblPoint p = {3, 4}, q = {6, 8};
    // Pont undoes Distance and RadAngle: from (3, 4), going 5 along the angle towards q, it lands
    // on q again. The tolerance allows for rounding in the trigonometry.
    const CDblPoint back = CCptDrawBezierCurve::Pont(p, CCptDrawBezierCurve::Distance(p, q),
                                                     CCptDrawBezierCurve::RadAngle(p, q));
    EXPECT_NEAR(back.x, q.x, 1e-12);
    EXPECT_NEAR(back.y, q.y, 1e-12);
}

} // namespace
