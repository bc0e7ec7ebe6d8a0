/*
 * Checks the objects that are described by a box: rectangle, ellipse and regular polygon, along
 * with the alignment they share with lines, polygons and slides. The box holds the geometry in
 * fractions; Create puts its edges in order, hands them to the drawing primitive divided by the
 * draft divisor, and derives the whole-pixel frame rectangle from the area the primitive reports.
 * Handles, key moves, fitting and locking work on the box, while alignment measures the frame and
 * shifts the geometry along. The key direction and the eco mode are shared by all objects, so
 * tests that change them put them back.
 */
#include "engine/objects/CptDrawBox.h"

#include <gtest/gtest.h>

#include "engine/objects/CptDrawLine.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawSlide.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The direction is static, so a value left behind would change later tests. The destructor sets it
// back to 0 however the test ends.
struct KeyDirRestore {
    ~KeyDirRestore() { CCptDrawObject::SetKeyMovePointDir(0); }
};

// Sets each edge on its own without ordering them, so a test can pass a reversed box on purpose.
void SetBox(CCptDrawBox& b, double l, double t, double r, double bottom)
{
    b.SetLeft(l);
    b.SetTop(t);
    b.SetRight(r);
    b.SetBottom(bottom);
}

void ExpectBox(const CCptDrawBox& b, double l, double t, double r, double bottom)
{
    EXPECT_DOUBLE_EQ(b.GetLeft(), l);
    EXPECT_DOUBLE_EQ(b.GetTop(), t);
    EXPECT_DOUBLE_EQ(b.GetRight(), r);
    EXPECT_DOUBLE_EQ(b.GetBottom(), bottom);
}

// The frame rectangle is the primitive's display area, enlarged by the
// draft divisor, one pixel short each way.
void ExpectFrameFromDisplay(CCptDrawObject& o, int n)
{
    const CBox& disp = o.GetDrawGraph2()->GetDispEria();
    EXPECT_EQ(o.GetX(), n * disp.x);
    EXPECT_EQ(o.GetY(), n * disp.y);
    EXPECT_EQ(o.GetWidth(), n * disp.width - 1);
    EXPECT_EQ(o.GetHeight(), n * disp.height - 1);
    // Guards against an empty display area, for which the other checks would accept a frame width
    // of n * 0 - 1 = -1.
    EXPECT_GT(disp.width, 0);
}

TEST(CptDrawBox, LockedBoxRefusesHandlesWhileMoveRefusesOnlyWhenAsked)
{
    CCptDrawRect box;
    SetBox(box, 10, 10, 50, 30);
    box.SetLock(1);
    EXPECT_EQ(box.GetPointCnt(), 0);
    EXPECT_EQ(box.MovePoint(4, {60, 60}, 0), 0);
    EXPECT_EQ(box.MovePointRest(4, {0, 0}), 0);
    EXPECT_EQ(box.MovePointAdd(KW_VK_RIGHT, 5), 0);
    EXPECT_EQ(box.MovePosition(0, 0, 0, 100, 100), 0);
    // The last argument decides whether the lock counts: with 1 the locked box refuses, with 0 it
    // moves all the same.
    EXPECT_EQ(box.Move(5, 5, 1, 1), 0);
    ExpectBox(box, 10, 10, 50, 30);
    EXPECT_EQ(box.Move(5, 7, 1, 0), 1);
    ExpectBox(box, 15, 17, 55, 37);

    box.SetLock(0);
    EXPECT_EQ(box.GetPointCnt(), 8);
    // Handle 4 is the bottom right corner, so only the right and bottom edges follow the point.
    EXPECT_EQ(box.MovePoint(4, {80, 60}, 0), 1);
    ExpectBox(box, 15, 17, 80, 60);
    // Puts the dragged handle back, so the box has the right and bottom edges it had before
    // MovePoint.
    EXPECT_EQ(box.MovePointRest(4, {0, 0}), 1);
    ExpectBox(box, 15, 17, 55, 37);
}

// Handles 1 to 4 are the corners in the order top left, bottom left, top right, bottom right; 5 to
// 8 are the middles of the left, top, right and bottom edges. The middles come from the box, as
// (10 + 30) / 2 = 20. A number past 8 gives the point (-1, -1) and the plain arrow.
TEST(CptDrawBox, HandlesAndGridSnapOnTheBox)
{
    CCptDrawEllipse box;
    SetBox(box, 10, 20, 30, 60);
    const struct { int n; double x, y; KwCursor cursor; } cases[] = {
        {1, 10, 20, KwCursorSizeNWSE}, {2, 10, 60, KwCursorSizeNESW}, {3, 30, 20, KwCursorSizeNESW},
        {4, 30, 60, KwCursorSizeNWSE}, {5, 10, 40, KwCursorSizeWE},   {6, 20, 20, KwCursorSizeNS},
        {7, 30, 40, KwCursorSizeWE},   {8, 20, 60, KwCursorSizeNS},   {9, -1, -1, KwCursorArrow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const tagDBLPOINT p = box.GetPoint(c.n);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        EXPECT_EQ(box.GetPointCursor(c.n), c.cursor);
    }
    // Measured on the box, not the (still empty) frame rectangle: left 13
    // needs -3, right 27 needs +3, the left wins the tie; top 22 -> -2.
    SetBox(box, 13, 22, 27, 47);
    // Bottom 47 would need +3 to reach 50, so the shorter -2 of the top edge is used. Each axis is
    // decided separately.
    const tagDBLPOINT d = box.GetGridMoveAdd(0, 0, 10, 10);
    EXPECT_EQ(d.x, -3);
    EXPECT_EQ(d.y, -2);
}

TEST(CptDrawBox, CreateHandsEachKindsFigureToThePrimitive)
{
    // The unique_ptr makes a row move-only, so the loop below has to take each one by reference.
    struct Case {
        const char* what;
        std::unique_ptr<CCptDrawBox> box;
        int draft;
        LONG graph;
        tagDBLRECT rect;
    };
    // The radii are set for both vertex types. With type 0 they have no effect, and the primitive
    // stays a plain rectangle.
    auto rect = [](LONG vt, LONG r) {
        auto p = std::make_unique<CCptDrawRect>();
        p->SetVertexType(vt);
        p->SetRadiusX(r);
        p->SetRadiusY(r);
        return p;
    };
    auto ellipse = [](int sector) {
        auto p = std::make_unique<CCptDrawEllipse>();
        p->SetSector(sector);
        p->SetDegStart(0);
        p->SetDegEnd(90);
        return p;
    };
    auto poly = [](int serrate) {
        auto p = std::make_unique<CCptDrawRegPolygon>();
        p->SetVertex(5);
        p->SetSerrate(serrate);
        return p;
    };
    // The checks after the loop reach rows 1 and 3 by index, so a new row belongs at the end.
    Case cases[] = {
        {"square corners", rect(0, 7), 0, CDrawGraph2::GraphRect, {10, 10, 50, 30}},
        {"rounded at draft 2", rect(1, 7), 2, CDrawGraph2::GraphRoundRect, {5, 5, 25, 15}},
        {"full ellipse", ellipse(0), 0, CDrawGraph2::GraphEllipse, {10, 10, 50, 30}},
        {"sector", ellipse(1), 0, CDrawGraph2::GraphPie, {10, 10, 50, 30}},
        {"regular polygon", poly(0), 0, CDrawGraph2::GraphRegPolygon, {10, 10, 50, 30}},
        {"star", poly(1), 0, CDrawGraph2::GraphSerPolygon, {10, 10, 50, 30}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reversed on both axes: Create normalises before rendering.
        SetBox(*c.box, 50, 30, 10, 10);
        c.box->ChangeDraftMode(c.draft);
        EXPECT_EQ(c.box->Create(), 1);
        EXPECT_EQ(c.box->IsCreated(), 1);
        // Draft mode does not touch the box itself: only the primitive's points are divided,
        // 10..50 becoming 5..25 at draft 2.
        ExpectBox(*c.box, 10, 10, 50, 30);
        CDrawGraph2* g = c.box->GetDrawGraph2();
        EXPECT_EQ(g->GetGraphType(), c.graph);
        const tagDBLPOINT first = g->GetAt(0), second = g->GetAt(1);
        EXPECT_DOUBLE_EQ(first.x, c.rect.left);
        EXPECT_DOUBLE_EQ(first.y, c.rect.top);
        EXPECT_DOUBLE_EQ(second.x, c.rect.right);
        EXPECT_DOUBLE_EQ(second.y, c.rect.bottom);
        // Draft 0 means full size, so its divisor is 1.
        ExpectFrameFromDisplay(*c.box, c.draft > 1 ? c.draft : 1);
    }
    // Radii 7 at draft 2 become 3 by integer division.
    const tagDBLPOINT r = cases[1].box->GetDrawGraph2()->GetRoundRect_RSize();
    EXPECT_EQ(r.x, 3);
    EXPECT_EQ(r.y, 3);
    EXPECT_EQ(cases[3].box->GetDrawGraph2()->GetPie_DegStart(), 0);
    EXPECT_EQ(cases[3].box->GetDrawGraph2()->GetPie_DegEnd(), 90);
}

TEST(CptDrawBox, DecorationsOnlyWhileTheTextureValueIsSet)
{
    CDrawInfo info;
    _KWK_DECORATE edge = info.GetDecorate(0);
    edge.nKind = 1;
    edge.nSizeX = edge.nSizeY = 4;
    info.SetDecorate(&edge, 0);
    for (int nTexture : {1, 0}) {
        SCOPED_TRACE(nTexture);
        CCptDrawRect box(info);
        SetBox(box, 0, 0, 20, 20);
        box.Set3DTexture(nTexture);
        ASSERT_EQ(box.Create(), 1);
        // One decoration is set up in slot 0, so the expected count equals the texture value: 1
        // when set, 0 when not.
        EXPECT_EQ(box.GetDrawGraph2()->DecorateGetSize(), nTexture);
    }
}

TEST(CptDrawBox, EcoModeCreateLeavesTheFrameAlone)
{
    CDrawInfo::SetEcoMode(1);
    CCptDrawRect box;
    SetBox(box, 0, 0, 20, 20);
    // Set beforehand so that the 0 read after Create shows that Create cleared the mark.
    box.SetCreated(1);
    const int nResult = box.Create();
    // The switch is static, so it goes back before the results are checked and cannot leak into
    // other tests.
    CDrawInfo::SetEcoMode(0);
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(box.IsCreated(), 0);
    EXPECT_TRUE(box.GetFrameBuffer()->IsBuffer());
    EXPECT_EQ(box.GetWidth(), 0);
}

// Up and down move the bottom edge with direction 0 and the top edge with direction 1. The left
// and right rows both move the right edge. A key that is no arrow changes nothing, yet the answer
// is still 1.
TEST(CptDrawBox, KeyResizeFollowsTheKeyMoveDirection)
{
    KeyDirRestore restore;
    const struct { int dir; int key; tagDBLRECT after; } cases[] = {
        {0, KW_VK_DOWN, {10, 10, 50, 33}}, {1, KW_VK_DOWN, {10, 13, 50, 30}}, {0, KW_VK_UP, {10, 10, 50, 27}},
        {1, KW_VK_UP, {10, 7, 50, 30}},    {0, KW_VK_LEFT, {10, 10, 47, 30}}, {1, KW_VK_RIGHT, {10, 10, 53, 30}},
        {0, 0x41, {10, 10, 50, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + 100 * c.dir);
        CCptDrawObject::SetKeyMovePointDir(c.dir);
        CCptDrawRect box;
        SetBox(box, 10, 10, 50, 30);
        EXPECT_EQ(box.MovePointAdd(c.key, 3), 1);
        ExpectBox(box, c.after.left, c.after.top, c.after.right, c.after.bottom);
    }
}

TEST(CptDrawBox, ResizeAndFit)
{
    CCptDrawRect box;
    SetBox(box, 10, 10, 20, 30);
    // Maps the box from the first rectangle to the second: x is doubled and y halved, so 10..20
    // becomes 20..40 and 10..30 becomes 5..15. An empty source rectangle gives no scale and is
    // refused.
    EXPECT_EQ(box.Resize({0, 0, 100, 100}, {0, 0, 200, 50}, 0), 1);
    ExpectBox(box, 20, 5, 40, 15);
    EXPECT_EQ(box.Resize({0, 0, 0, 0}, {0, 0, 10, 10}, 0), 0);

    // Frame 10..40 (width 30) around a box 12..35: left margin 2, margins
    // 7 in all.
    const struct { const char* what; int exact; double l, r; double boxL, boxR; } cases[] = {
        {"same span", 0, 10, 40, 12, 35},
        {"margins kept", 0, 100, 150, 102, 143},
        {"exact", 1, 100, 150, 100, 150},
        {"empty span", 0, 100, 100, 100, 100},
    };
    // A span equal to the frame leaves the box as it is. Otherwise the left edge lands at 100 + 2
    // = 102 and the right one at 150 - 7 = 143, unless the exact flag puts both edges on the span
    // itself. The vertical edges stay at 0 and 5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawRect fit;
        SetBox(fit, 12, 0, 35, 5);
        fit.SetX(10);
        fit.SetWidth(30);
        EXPECT_EQ(fit.FitRect(1, c.l, 0, c.r, 0, c.exact), 1);
        ExpectBox(fit, c.boxL, 0, c.boxR, 5);
    }
}

// Alignment moves the frame rectangle; every kind carries its own geometry
// by the same distance, and a locked one refuses.
TEST(CptDrawBox, AlignmentCarriesEachKindsGeometry)
{
    CCptDrawRect box;
    SetBox(box, 12, 12, 28, 28);
    CCptDrawLine line;
    line.SetPoint1({12, 28});
    line.SetPoint2({28, 12});
    CCptDrawPolygon poly;
    poly.Add({12, 12});
    poly.Add({28, 20});
    poly.Add({12, 28});
    CCptDrawSlide slide;
    slide.SetSrcX(12), slide.SetSrcY(12), slide.SetSrcWidth(16), slide.SetSrcHeight(16);
    CCptDrawObject* kinds[] = {&box, &line, &poly, &slide};
    for (CCptDrawObject* o : kinds) {
        SCOPED_TRACE(o->GetType());
        // No Create has run, so the frame is set by hand, 2 units outside geometry that spans 12
        // to 28.
        o->SetX(10), o->SetY(10), o->SetWidth(20), o->SetHeight(20);
        const tagDBLRECT before = o->GetBodyRect();
        EXPECT_EQ(o->MovePosition(0, 100, 50, 300, 300), 1);  // left, top
        const tagDBLRECT after = o->GetBodyRect();
        // The frame goes from (10, 10) to (100, 50), so the geometry has to shift by 90 and 40.
        EXPECT_DOUBLE_EQ(after.left - before.left, 90);
        EXPECT_DOUBLE_EQ(after.bottom - before.bottom, 40);
        o->SetLock(1);
        EXPECT_EQ(o->MovePosition(0, 0, 0, 300, 300), 0);
        EXPECT_EQ(o->GetBodyRect().left, after.left);
    }
}

TEST(CptDrawBox, PolygonOutline)
{
    CCptDrawRegPolygon p;
    SetBox(p, 0, 0, 100, 100);
    // Two corners make no area; the outline is built with three.
    p.SetVertex(2);
    std::vector<CDblPoint> pts;
    p.GetPointList(pts);
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_NEAR(pts[0].x, 50, 1e-3);  // straight up
    EXPECT_NEAR(pts[0].y, 0, 1e-3);

    p.SetVertex(6);
    p.SetSerrate(1);
    pts.assign(1, {-7, -7});  // appended, not replaced
    p.GetPointList(pts);
    ASSERT_EQ(pts.size(), 7u);
    // Starts at 1 to skip the point that was there before. With the serrate flag the 6 vertices
    // are outer and inner ones together, so the radius alternates between 50 and half of it,
    // beginning with an outer one.
    for (size_t i = 1; i < pts.size(); ++i) {
        const double r = std::hypot(pts[i].x - 50, pts[i].y - 50);
        EXPECT_NEAR(r, i % 2 == 1 ? 50 : 25, 1e-6) << i;
    }
}

} // namespace
