// The live-video rectangle.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/objects/CptDrawVideo.h"
#include "system/tests/NetTestSupport.h"

namespace {

struct Pt { double x, y; };

// Points 1 to 4 go in as top left, bottom left, top right, bottom right when a rectangle is meant;
// that column-by-column order is the one IsVideoRect accepts below.
void SetCorners(CCptDrawVideo& v, const std::array<Pt, 4>& p)
{
    v.SetVideoPoint1X(p[0].x), v.SetVideoPoint1Y(p[0].y);
    v.SetVideoPoint2X(p[1].x), v.SetVideoPoint2Y(p[1].y);
    v.SetVideoPoint3X(p[2].x), v.SetVideoPoint3Y(p[2].y);
    v.SetVideoPoint4X(p[3].x), v.SetVideoPoint4Y(p[3].y);
}

// Leaves the four corner points as the constructor set them, so the size getters have only the
// object's own rectangle to work from.
CCptDrawVideo MakeVideo(double x, double y, double w, double h)
{
    CCptDrawVideo v;
    v.SetVideoX(x), v.SetVideoY(y), v.SetVideoWidth(w), v.SetVideoHeight(h);
    return v;
}

TEST(CptDrawVideo, NewObjectIsEmptyAndUnlocked)
{
    CCptDrawVideo v;
    EXPECT_EQ(v.GetType(), 19);
    EXPECT_EQ(v.GetLock(), 0);
    EXPECT_EQ(v.GetVideoChannel(), 0);
    EXPECT_EQ(v.GetVideoX() + v.GetVideoY() + v.GetVideoWidth() + v.GetVideoHeight(), 0);
    EXPECT_EQ(v.GetVideoPoint4X() + v.GetVideoPoint4Y(), 0);
    EXPECT_EQ(v.GetPointCnt(), 8);
    v.SetLock(1);
    // The lock takes the handles away: the count falls from 8 to 0, and the key move that would
    // otherwise resize the object is refused with 0.
    EXPECT_EQ(v.GetPointCnt(), 0);
    EXPECT_EQ(v.MovePointAdd(KW_VK_RIGHT, 1), 0);
}

TEST(CptDrawVideo, CornersMakeARectangleUntilOneMoves)
{
    CCptDrawVideo v = MakeVideo(0, 0, 320, 240);
    SetCorners(v, {{{0, 0}, {0, 100}, {200, 0}, {200, 100}}});
    EXPECT_EQ(v.IsVideoRect(), 1);
    EXPECT_EQ(v.GetVideoRectWidth(), 200);
    EXPECT_EQ(v.GetVideoRectHeight(), 100);
    // Corner 4 now lies at x 210 above a corner 3 at x 200, so the right side is slanted. The size
    // getters then fall back from the corners' 200 x 100 to the object's own 320 x 240.
    v.SetVideoPoint4X(210);
    EXPECT_EQ(v.IsVideoRect(), 0);
    EXPECT_EQ(v.GetVideoRectWidth(), 320);
    EXPECT_EQ(v.GetVideoRectHeight(), 240);
}

TEST(CptDrawVideo, NormalizePointOrdersEveryCornerOrder)
{
    std::array<Pt, 4> corners = {{{0, 0}, {0, 100}, {200, 0}, {200, 100}}};
    // next_permutation returns false once it wraps round to ascending order, so the loop must
    // start sorted to visit all 24 orders. The do-while tests the sorted order itself as well.
    std::array<int, 4> order = {0, 1, 2, 3};
    do {
        CCptDrawVideo v;
        SetCorners(v, {corners[order[0]], corners[order[1]], corners[order[2]], corners[order[3]]});
        v.NormalizePoint();
        SCOPED_TRACE(::testing::Message() << order[0] << order[1] << order[2] << order[3]);
        EXPECT_EQ(v.IsVideoRect(), 1);
        EXPECT_EQ(v.GetVideoPoint1X(), 0);
        EXPECT_EQ(v.GetVideoPoint1Y(), 0);
        EXPECT_EQ(v.GetVideoPoint4X(), 200);
        EXPECT_EQ(v.GetVideoPoint4Y(), 100);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(CptDrawVideo, NormalizePointKeepsItsExchangesForAQuadrilateral)
{
    // Not a rectangle: only the six exchanges apply (1-2 and then 3-4 here).
    CCptDrawVideo v;
    SetCorners(v, {{{0, 100}, {0, 0}, {210, 100}, {200, 0}}});
    v.NormalizePoint();
    EXPECT_EQ(v.GetVideoPoint1Y(), 0);
    EXPECT_EQ(v.GetVideoPoint2Y(), 100);
    EXPECT_EQ(v.GetVideoPoint3X(), 200);
    EXPECT_EQ(v.GetVideoPoint4X(), 210);
    // The exchanges leave (0,0), (0,100), (200,0) and (210,100): in order, yet still no rectangle
    // because the right-hand x values differ.
    EXPECT_EQ(v.IsVideoRect(), 0);
}

TEST(CptDrawVideo, CreateRoundsTheSizeAndScalesTheStill)
{
    CCptDrawVideo v = MakeVideo(10.5, 20.4, 99.5, 50);
    ASSERT_EQ(v.Create(), 1);
    EXPECT_EQ(v.GetFrameBuffer()->GetWidth(), 100u);
    EXPECT_EQ(v.GetFrameBuffer()->GetHeight(), 50u);
    // A position rounds like the size: 10.5 becomes 11 and 20.4 becomes 20. With no still set, the
    // buffer's first pixel stays 0.
    EXPECT_EQ(v.GetFbX(), 11);
    EXPECT_EQ(v.GetFbY(), 20);
    EXPECT_EQ(v.GetFrameBuffer()->GetBufferDWord()[0], 0u);

    // Success is 0 here, while Create reports it with 1.
    ASSERT_EQ(v.GetVideoImage()->CreateFrameBuffer(4, 4, 0), 0);
    std::fill_n(v.GetVideoImage()->GetBufferDWord(), 16, 0xFF336699u);
    v.Create();
    // The last of the 100 x 50 pixels, index 4999, carries the still's colour only if the 4 x 4
    // image was stretched over the whole buffer.
    EXPECT_EQ(v.GetFrameBuffer()->GetBufferDWord()[50 * 100 - 1], 0xFF336699u);

    CCptDrawVideo copy(v);
    EXPECT_EQ(copy.GetVideoImage()->GetWidth(), 4u);
    // Rounding touches just the frame buffer; the stored width keeps its fraction and is copied
    // with it.
    EXPECT_EQ(copy.GetVideoWidth(), 99.5);
    // Delete drops the frame buffer but keeps the still, so a later Create can draw it again.
    v.Delete();
    EXPECT_TRUE(v.GetVideoImage()->IsBuffer());
    EXPECT_EQ(v.IsCreated(), 0);
}

TEST(CptDrawVideo, KeyResize)
{
    const struct { int dir, key; double y, w, h; } cases[] = {
        {0, KW_VK_LEFT, 10, 99, 50},   {0, KW_VK_UP, 10, 100, 49},  {0, KW_VK_RIGHT, 10, 101, 50},
        {0, KW_VK_DOWN, 10, 100, 51},  {1, KW_VK_UP, 9, 100, 51},   {1, KW_VK_DOWN, 11, 100, 49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The direction is static, shared by all objects, which is why it is put back to 0 after
        // the loop. With 1, the top edge moves and the bottom stays: from y 10 and height 50, up
        // gives 9 and 51, so the bottom remains at 60.
        CCptDrawObject::SetKeyMovePointDir(c.dir);
        CCptDrawVideo v = MakeVideo(0, 10, 100, 50);
        EXPECT_EQ(v.MovePointAdd(c.key, 1), 1);
        EXPECT_EQ(v.GetVideoY(), c.y);
        EXPECT_EQ(v.GetVideoWidth(), c.w);
        EXPECT_EQ(v.GetVideoHeight(), c.h);
    }
    CCptDrawObject::SetKeyMovePointDir(0);
    CCptDrawVideo thin = MakeVideo(0, 0, 1, 1);
    // Width and height stop at 1; a key that would bring them to 0 changes nothing.
    thin.MovePointAdd(KW_VK_LEFT, 1);
    thin.MovePointAdd(KW_VK_UP, 1);
    EXPECT_EQ(thin.GetVideoWidth(), 1);
    EXPECT_EQ(thin.GetVideoHeight(), 1);
}

TEST(CptDrawVideo, ResizeMapsTheRectangleAndLogsAFlatAxis)
{
    CCptDrawVideo v = MakeVideo(10, 10, 20, 20);
    // Each axis has its own scale: 200/100 doubles x and width, 50/100 halves y and height.
    EXPECT_EQ(v.Resize({0, 0, 100, 100}, {0, 0, 200, 50}, 0), 1);
    EXPECT_EQ(v.GetVideoX(), 20);
    EXPECT_EQ(v.GetVideoY(), 5);
    EXPECT_EQ(v.GetVideoWidth(), 40);
    EXPECT_EQ(v.GetVideoHeight(), 10);

    nettest::CLogCapture log;
    CCptDrawVideo flat = MakeVideo(10, 10, 20, 20);
    // A source of height 0 gives no vertical scale, so the height stays 20 and one line is logged,
    // while the width still doubles. Only when both axes are flat does Resize return 0.
    EXPECT_EQ(flat.Resize({0, 0, 100, 0}, {0, 0, 200, 50}, 0), 1);
    EXPECT_EQ(flat.GetVideoWidth(), 40);
    EXPECT_EQ(flat.GetVideoHeight(), 20);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message.Find(u"H Resize Invalid(Type:19,"), 0);
    EXPECT_EQ(lines[0].source, u"CheckResize");
    EXPECT_EQ(flat.Resize({0, 0, 0, 0}, {0, 0, 200, 50}, 0), 0);
}

TEST(CptDrawVideo, HandlesMovesAndFits)
{
    CCptDrawVideo v = MakeVideo(10, 20, 100, 50);
    EXPECT_EQ(v.GetPoint(4).x, 110);
    EXPECT_EQ(v.GetPoint(8).y, 70);
    // Handles are numbered from 1 to 8; a number beyond them yields -1.
    EXPECT_EQ(v.GetPoint(9).x, -1);
    EXPECT_EQ(v.GetPointCursor(2), KwCursorSizeNESW);
    v.Move(5, -5, 1, 1);
    EXPECT_EQ(v.GetVideoX(), 15);
    EXPECT_EQ(v.GetVideoY(), 15);
    // Handle 4 drags the right edge to x 200 while the left stays at 15, giving 185. MovePointRest
    // then brings back the width from before the drag.
    v.MovePoint(4, {200, 100}, 0);
    EXPECT_EQ(v.GetVideoWidth(), 185);
    v.MovePointRest(4, {0, 0});
    EXPECT_EQ(v.GetVideoWidth(), 100);
    // Only the horizontal extent is fitted here: the 999 has no effect on the height, which stays
    // 50.
    v.FitRect(1, 0, 0, 50, 999, 0);
    EXPECT_EQ(v.GetVideoX(), 0);
    EXPECT_EQ(v.GetVideoWidth(), 50);
    EXPECT_EQ(v.GetVideoHeight(), 50);
}

} // namespace
