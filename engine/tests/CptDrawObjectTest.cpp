/*
 * Tests the behaviour that drawable kinds inherit from their base object: building on demand, hit
 * testing, alignment, grid snapping, handle drags, resize checks, rotation and tag names. CBlock
 * supplies a Create that fills the buffer with one colour and counts its calls, and CInset
 * supplies a body smaller than its frame, so the base can be watched without a real kind. Eco mode
 * and the selection area are static, so the tests that change them reset them before they end.
 */
#include "engine/objects/CptDrawObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/tests/LogLines.h"
#include "system/base/VyrLog.h"

namespace {

// A kind that renders a solid block of its frame-buffer size.
class CBlock : public CCptDrawObject {
public:
    explicit CBlock(DWORD dwColor = 0x80FF0000) : m_dwColor(dwColor) {}
    int Create() override
    {
        ++m_nCreates;
        // The enable flag is restored once building is over, so its value during the build can
        // only be seen from in here.
        m_nEnableAtCreate = m_nEnableCreate;
        m_FrameBuffer.DeleteFrameBuffer();
        m_FrameBuffer.CreateFrameBuffer(m_nWidth, m_nHeight, 1);
        m_FrameBuffer.ClearCol(m_dwColor);
        m_nCreated = 1;
        return 1;
    }
    DWORD m_dwColor;
    int m_nCreates = 0;
    int m_nEnableAtCreate = -1;
};

TEST(CptDrawObject, DrawBuildsVisibleObjectsAndPicksTheCopy)
{
    const struct { const char* what; int visible; int copyMode; DWORD under; DWORD expected; int creates; } cases[] = {
        {"hidden: nothing, not built", 0, 1, 0xFF0000FF, 0xFF0000FF, 0},
        {"mode 2 without grey: plain copy", 1, 2, 0xFF0000FF, 0x80FF0000, 1},
        {"mode 0: plain copy", 1, 0, 0xFF0000FF, 0x80FF0000, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBlock block;
        block.SetVisible(c.visible);
        block.SetCopyMode(c.copyMode);
        block.SetX(1);
        block.SetWidth(2);
        block.SetHeight(2);
        CKWFrameBuffer target;
        target.CreateFrameBuffer(4, 4, 1);
        target.ClearCol(c.under);
        // The draw offset adds to the object's own position: 1 + 1 = column 2, and column 1 must
        // stay untouched. A plain copy replaces the pixel together with its alpha 0x80 instead of
        // blending it with the colour below.
        block.Draw(&target, 1, 0);
        EXPECT_EQ(block.m_nCreates, c.creates);
        EXPECT_EQ(target.GetBufferDWord()[2], c.expected);
        EXPECT_EQ(target.GetBufferDWord()[1], c.under);
    }
}

TEST(CptDrawObject, EcoModeBuildsOnlyWhileDrawing)
{
    CDrawInfo::SetEcoMode(1);
    CBlock block;
    CDrawInfo::SetEcoMode(1);
    block.SetWidth(1);
    block.SetHeight(1);
    CKWFrameBuffer target;
    target.CreateFrameBuffer(1, 1, 1);
    // Draw enables building for its own duration: Create sees 1, and afterwards the flag is 0
    // again. CreateForced does the same without drawing.
    block.Draw(&target, 0, 0);
    EXPECT_EQ(block.m_nEnableAtCreate, 1);
    EXPECT_EQ(block.GetEnableCreate(), 0);
    EXPECT_EQ(block.CreateForced(), 1);
    EXPECT_EQ(block.m_nEnableAtCreate, 1);
    EXPECT_EQ(block.GetEnableCreate(), 0);
    CDrawInfo::SetEcoMode(0);

    // A copy takes over settings such as the width but not the built state, so it must be created
    // again before use.
    CBlock copy(block);
    EXPECT_EQ(copy.IsCreated(), 0);
    EXPECT_EQ(copy.GetWidth(), 1);
    EXPECT_EQ(CCptDrawObject::GetType(nullptr), 0);
}

TEST(CptDrawObject, SelectionSquareFollowsAreaAndScale)
{
    CBlock block(0x01000000);
    block.SetX(10);
    block.SetY(10);
    block.SetWidth(1);
    block.SetHeight(1);
    block.Create();
    // The destructor puts the selection area back to 0 on every way out of the test.
    struct Restore {
        ~Restore() { CCptDrawObject::SetSelectArea(0); }
    } restore;
    // The last argument of the call selects the answer for a hit: 0 gives 0xFFFFFFFF, 1 gives the
    // pixel's colour. A miss gives 0 in both cases. Area 2 at scale 2 reaches 1 pixel each way, so
    // x 11 still hits the block at 10 and x 12 does not.
    const struct { int area; double scale; LONG x, y; int want; DWORD expected; } cases[] = {
        {0, 1, 10, 10, 0, 0xFFFFFFFF},   // alpha 1 counts as hit
        {0, 1, 10, 10, 1, 0x01000000},
        {0, 1, 11, 10, 0, 0},            // right edge is outside
        {3, 2, 12, 12, 0, 0xFFFFFFFF},   // 1.5 rounds to 2: a 5 x 5 square
        {3, 2, 13, 10, 0, 0},
        {2, 2, 11, 11, 1, 0x01000000},
        {2, 2, 12, 11, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area << " " << c.x << "," << c.y);
        CCptDrawObject::SetSelectArea(c.area);
        EXPECT_EQ(block.CheckSelectObject({c.x, c.y}, c.scale, c.want), c.expected);
    }
    // Alpha alone decides a hit: this block has full colour channels but alpha 0, so it cannot be
    // selected.
    CBlock clear(0x00FFFFFF);
    clear.SetWidth(1);
    clear.SetHeight(1);
    clear.Create();
    CCptDrawObject::SetSelectArea(0);
    EXPECT_EQ(clear.CheckSelectObject({0, 0}, 1, 0), 0u);
}

// A body inset by 1 on each side of the frame buffer.
class CInset : public CCptDrawObject {
public:
    tagDBLRECT GetBodyRect() override { return {m_nX + 1.0, m_nY + 1.0, m_nX + m_nWidth - 1.0, m_nY + m_nHeight - 1.0}; }
};

TEST(CptDrawObject, MovePositionAlignsFrameOrBody)
{
    // Codes below 100 align the frame, and adding 100 aligns the body. Code 8 is bottom right: 20
    // - 11 = 9 and 20 - 7 = 13. Codes 4 and 104 agree because the inset is the same on both sides.
    // Code 10 centres X alone, 13 centres Y alone, and 15 moves nothing yet still returns 1.
    const struct { int code; LONG x, y; } cases[] = {
        {4, 4, 6},       // floor(10 - 5.5), floor(10 - 3.5)
        {104, 4, 6},
        {0, 0, 0},
        {100, -1, -1},   // the body's left edge on 0
        {8, 9, 13},
        {10, 4, 50},     // Y stays
        {13, 50, 6},     // X stays
        {15, 50, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        CInset obj;
        obj.SetX(50);
        obj.SetY(50);
        obj.SetWidth(11);
        obj.SetHeight(7);
        EXPECT_EQ(obj.MovePosition(c.code, 0, 0, 20, 20), 1);
        EXPECT_EQ(obj.GetX(), c.x);
        EXPECT_EQ(obj.GetY(), c.y);
    }
}

TEST(CptDrawObject, GridSnapTakesTheNearerEdgeAndLeftOnTies)
{
    // The result is the whole move from the current position, not a correction on top of dx. In
    // the last row the left edge lands exactly on 8 with +5, but the right edge at 13 reaches 16
    // with +3, and the smaller move wins.
    const struct { LONG x, w; double dx, grid; double expected; } cases[] = {
        {3, 10, 0, 8, -3},    // -3 and +3: the left wins
        {3, 12, 0, 8, 1},     // right edge 15 -> 16
        {3, 10, 5, 8, 3},     // left 8 needs +5, right 16 only +3
    };
    for (const auto& c : cases) {
        CCptDrawObject obj;
        obj.SetX(c.x);
        obj.SetWidth(c.w);
        obj.SetY(c.x);
        obj.SetHeight(c.w);
        const tagDBLPOINT d = obj.GetGridMoveAdd(c.dx, c.dx, c.grid, c.grid);
        EXPECT_EQ(d.x, c.expected) << c.x << " " << c.w << " " << c.dx;
        EXPECT_EQ(d.y, c.expected);
    }
}

TEST(CptDrawObject, HandleDragAndProportionalConstraint)
{
    tagDBLRECT r = {0, 0, 10, 10};
    // Handle 1 is the top left corner. Dragging it past the opposite corner swaps the sides, so
    // left stays below right and top below bottom.
    CCptDrawObject::MovePointRect(r, 1, {15, 20}, 0);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 15);
    EXPECT_EQ(r.bottom, 20);
    r = {0, 0, 10, 10};
    // With the last argument 1 the rectangle grows around its centre: right moves from 10 to 12,
    // so left moves from 0 to -2.
    CCptDrawObject::MovePointRect(r, 7, {12, 0}, 1);
    EXPECT_EQ(r.left, -2);
    EXPECT_EQ(r.right, 12);

    // Only the corner handle 4 is constrained here; handle 6 ignores shift. Shift keeps the 20 x
    // 10 ratio, 30 * 10 / 20 = 15, while ctrl makes a square. The result is 1 exactly when the
    // pointer was adjusted.
    const struct { UINT keys; int handle; int result; double x, y; } cases[] = {
        {0, 4, 0, 30, 12},
        {KW_MK_SHIFT, 6, 0, 30, 12},
        {KW_MK_SHIFT, 4, 1, 30, 15},   // size 20 x 10: y follows x
        {KW_MK_CONTROL, 4, 1, 30, 30},
    };
    for (const auto& c : cases) {
        double x = 30, y = 12;
        EXPECT_EQ(CCptDrawObject::OnMouseMovePointRect({0, 0, 20, 10}, {20, 10}, c.keys, c.handle, x, y, 0, 0),
                  c.result);
        EXPECT_DOUBLE_EQ(x, c.x);
        EXPECT_DOUBLE_EQ(y, c.y);
    }
}

TEST(CptDrawObject, CheckResizeRepairsAndLogsInvalidAxes)
{
    CLogLines log;
    CCptDrawObject obj;
    obj.SetType(4);
    // Both rectangles are passed by reference and repaired in place. The old width is 0, so both X
    // spans become 0 to 1, a scale of 1, and a later division by the old width is possible. The
    // valid Y axis keeps its 30.
    tagDBLRECT before = {5, 0, 5, 10}, after = {0, 0, 20, 30};
    EXPECT_EQ(CCptDrawObject::CheckResize(&obj, before, after, 0, 0, 0), 1);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0],
              u"CheckResize|W Resize Invalid(Type:4, Before:l=5.000, r=5.000, After:l=0.000, r=20.000)|001");
    EXPECT_EQ(before.left, 0);
    EXPECT_EQ(before.right, 1);
    EXPECT_EQ(after.right, 1);
    EXPECT_EQ(after.bottom, 30);

    // When both axes are empty nothing is left to scale, so the check fails and logs one line for
    // each axis. A null object is logged as type 0.
    tagDBLRECT b2 = {0, 0, 0, 0}, a2 = {0, 0, 1, 1};
    EXPECT_EQ(CCptDrawObject::CheckResize(nullptr, b2, a2, 0, 0, 0), 0);
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[2], u"CheckResize|H Resize Invalid(Type:0, Before:t=0.000, b=0.000, After:t=0.000, b=1.000)|001");

    const struct { int kind; tagDBLRECT b, a; int result; } kinds[] = {
        {1, {0, 0, 1, 1}, {0, 0, 0, 0}, 1},   // only before is examined
        {2, {0, 0, 1, 1}, {0, 0, 0, 1}, 0},
        {3, {0, 0, 1, 1}, {0, 0, 0, 0}, 1},
        {7, {0, 0, 0, 0}, {0, 0, 0, 0}, 1},
    };
    // Each case is taken by value because CheckResize needs rectangles it can modify and the table
    // is const. None of these kinds writes to the log, even when the result is 0.
    for (auto k : kinds) EXPECT_EQ(CCptDrawObject::CheckResize(&obj, k.b, k.a, 0, 0, k.kind), k.result) << k.kind;
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST(CptDrawObject, RotationAnglesAndTags)
{
    CCptDrawObject obj;
    obj.SetWidth(10);
    obj.SetHeight(10);
    // Angles are measured from the centre (5, 5): straight up is 0 and right is 90, so they run
    // clockwise.
    EXPECT_NEAR(obj.CalcRotateAngle({9, 5}), 90, 1e-3);
    // Straight down may come out as 180 or -180, which is the same direction, so the sign is
    // dropped.
    EXPECT_NEAR(std::fabs(obj.CalcRotateAngle({5, 9})), 180, 1e-3);
    EXPECT_NEAR(obj.CalcRotateAngle({5, 0}), 0, 1e-9);
    const tagDBLPOINT p = obj.ConvertRotatePoint({10, 5}, 90, 0);
    EXPECT_NEAR(p.x, 5, 1e-4);
    EXPECT_NEAR(p.y, 10, 1e-4);

    obj.SetTagName(u"a");
    obj.SetTagName2(u"a");
    // Both names match here and the first one decides, giving 1. A match on the second name alone
    // gives 2. The comparison is case sensitive, so u"A" gives 0.
    EXPECT_EQ(obj.IsSameTagName(u"a"), 1);
    obj.SetTagName(u"b");
    EXPECT_EQ(obj.IsSameTagName(u"a"), 2);
    EXPECT_EQ(obj.IsSameTagName(u"A"), 0);
}

} // namespace
