/*
 * Checks how a 3D model object turns resizing, fitting, dragging and key presses into one scale
 * factor and a centre. The box is always the base size times that scale, laid around the centre,
 * so width and height cannot change separately. Model sets up the base size and centre, and
 * ExpectBox compares the box that follows from them.
 */
#include "engine/objects/CptDraw3D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The defaults give a 200 x 100 box at scale 1; with the centre at (100, 50) its top left corner
// is the origin.
CCptDraw3D Model(double cx, double cy, double w = 200, double h = 100)
{
    CCptDraw3D m;
    m.SetBaseWidth(w);
    m.SetBaseHeight(h);
    m.SetCenterX(cx);
    m.SetCenterY(cy);
    return m;
}

void ExpectBox(const CCptDraw3D& m, double l, double t, double r, double b)
{
    const tagDBLRECT box = m.GetBox();
    EXPECT_NEAR(box.left, l, 1e-9);
    EXPECT_NEAR(box.top, t, 1e-9);
    EXPECT_NEAR(box.right, r, 1e-9);
    EXPECT_NEAR(box.bottom, b, 1e-9);
}

TEST(CptDraw3D, CreatesATranslucentPinkBoxAroundItsCentre)
{
    CCptDraw3D m = Model(300, 200);
    EXPECT_EQ(m.GetType(), 16);
    ASSERT_EQ(m.Create(), 1);
    // Half the size is taken off the centre: 300 - 100 = 200 and 200 - 50 = 150.
    EXPECT_EQ(m.GetX(), 200);
    EXPECT_EQ(m.GetY(), 150);
    EXPECT_EQ(m.GetWidth(), 200);
    EXPECT_EQ(m.GetHeight(), 100);
    CKWFrameBuffer* pFb = m.GetFrameBuffer();
    EXPECT_EQ(pFb->GetBufferDWord()[0], 0xE0FFE0E0u);
    EXPECT_EQ(pFb->GetBufferDWord()[200 * 100 - 1], 0xE0FFE0E0u);
}

TEST(CptDraw3D, ResizeUsesOneFactor)
{
    // The sides ask for 2 and 1.5 when growing, and for 0.5 and 0.8 when shrinking. The factor
    // farther from 1 wins and also scales the centre.
    const struct { const char* what; tagDBLRECT after; double k; } cases[] = {
        {"growing takes the larger", {0, 0, 200, 150}, 2},
        {"shrinking takes the smaller", {0, 0, 50, 80}, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDraw3D m = Model(50, 50, 100, 100);
        EXPECT_EQ(m.Resize({0, 0, 100, 100}, c.after, 0), 1);
        EXPECT_DOUBLE_EQ(m.GetScale(), c.k);
        EXPECT_DOUBLE_EQ(m.GetCenterX(), 50 * c.k);
        EXPECT_DOUBLE_EQ(m.GetCenterY(), 50 * c.k);
    }
}

TEST(CptDraw3D, FitAndDragKeepTheModelProportions)
{
    CCptDraw3D fit = Model(0, 0);
    // The rectangle allows 400 / 200 = 2 across but only 100 / 100 = 1 down, so fitting takes the
    // smaller factor and centres the model.
    EXPECT_EQ(fit.FitRect(3, 0, 0, 400, 100, 0), 1);
    EXPECT_DOUBLE_EQ(fit.GetScale(), 1);
    EXPECT_DOUBLE_EQ(fit.GetCenterX(), 200);
    EXPECT_DOUBLE_EQ(fit.GetCenterY(), 50);

    CCptDraw3D drag = Model(100, 50);
    // The corner asks for 1.5 across and 1.2 down; the larger wins, and the opposite corner stays
    // at the origin.
    EXPECT_EQ(drag.MovePoint(4, {300, 120}, 0), 1);
    EXPECT_DOUBLE_EQ(drag.GetScale(), 1.5);
    ExpectBox(drag, 0, 0, 300, 150);
    EXPECT_EQ(drag.MovePointRest(4, {0, 0}), 1);
    ExpectBox(drag, 0, 0, 200, 100);

    // A side handle: the width decides, the vertical middle stays.
    CCptDraw3D side = Model(100, 50);
    side.MovePoint(7, {400, 0}, 0);
    // Width 400 means scale 2 and height 200, laid around the middle at 50: from -50 to 150.
    ExpectBox(side, 0, -50, 400, 150);
}

TEST(CptDraw3D, WithoutABaseSizeTheBoxStaysAsItIs)
{
    CCptDraw3D m = Model(30, 40, 0, 0);
    // With a base size of 0 no factor can be derived, so these calls return 0 and change nothing.
    // The key call returns 1 but leaves scale and centre alone too.
    EXPECT_EQ(m.MovePoint(4, {300, 120}, 0), 0);
    EXPECT_EQ(m.FitRect(3, 0, 0, 400, 100, 0), 0);
    EXPECT_EQ(m.MovePointRest(4, {0, 0}), 0);
    EXPECT_EQ(m.MovePointAdd(KW_VK_RIGHT, 5), 1);
    EXPECT_DOUBLE_EQ(m.GetScale(), 1);
    EXPECT_DOUBLE_EQ(m.GetCenterX(), 30);
    EXPECT_DOUBLE_EQ(m.GetCenterY(), 40);
}

TEST(CptDraw3D, KeysResizeOneSideAndTheScaleFollows)
{
    // Right by 20 makes the width 220, so the scale is 1.1 and the height 110. With direction 1
    // the top edge moves instead: up by 20 gives height 120 and width 240, with the bottom still
    // at 100.
    const struct { int nKey; int nDir; tagDBLRECT box; } cases[] = {
        {KW_VK_RIGHT, 0, {0, 0, 220, 110}},
        {KW_VK_LEFT, 0, {0, 0, 180, 90}},
        {KW_VK_DOWN, 0, {0, 0, 240, 120}},
        {KW_VK_UP, 0, {0, 0, 160, 80}},
        {KW_VK_UP, 1, {0, -20, 240, 100}},
        {KW_VK_DOWN, 1, {0, 20, 160, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nKey << " dir " << c.nDir);
        CCptDraw3D m = Model(100, 50);
        // The direction is shared by the whole class, so it is put back to 0 right after the key
        // press, before later objects could use it.
        CCptDrawObject::SetKeyMovePointDir(c.nDir);
        EXPECT_EQ(m.MovePointAdd(c.nKey, 20), 1);
        CCptDrawObject::SetKeyMovePointDir(0);
        ExpectBox(m, c.box.left, c.box.top, c.box.right, c.box.bottom);
    }
    CCptDraw3D locked = Model(100, 50);
    locked.SetLock(1);
    EXPECT_EQ(locked.MovePointAdd(KW_VK_RIGHT, 20), 0);
    EXPECT_EQ(locked.MovePoint(4, {1, 1}, 0), 0);
}

TEST(CptDraw3D, MoveShiftsTheCentreWithTheFrame)
{
    CCptDraw3D m = Model(300, 200);
    m.Create();
    EXPECT_EQ(m.Move(10, -5, 1, 1), 1);
    EXPECT_DOUBLE_EQ(m.GetCenterX(), 310);
    EXPECT_DOUBLE_EQ(m.GetCenterY(), 195);
    // With 0 as third argument the values are a position, not a shift: the top left goes to the
    // origin and the centre to (100, 50).
    EXPECT_EQ(m.Move(0, 0, 0, 1), 1);
    EXPECT_DOUBLE_EQ(m.GetCenterX(), 100);
    EXPECT_DOUBLE_EQ(m.GetCenterY(), 50);
    EXPECT_EQ(m.GetPoint(9).x, -1);
}

} // namespace
