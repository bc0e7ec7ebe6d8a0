// The area and timeline views of the cut-out dialog under real mouse,
// wheel and key events: the drag and wheel of the target, the timeline's
// markers, handle and arrows, and what each view paints.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "platform/qt/Gdi.h"
#include "windows3d/tests/CroppingTestSupport.h"

namespace {

// Real mouse, wheel and key events go to the two views of an opened dialog, and the tests then
// read the result from the dialog's points, its current frame and the painted pixels. A test opens
// a record from MakeCroppingRecord, whose first three numbers act as base frames, start wait and
// extra frames, and whose list gives the frames of the points. Drag positions come from the
// timeline's own Geometry, so they follow its layout. Sizes and colours are checked against fixed
// numbers, and a later Open starts again from a new record.
class CroppingViews : public CCroppingDialogFixture {};

TEST_F(CroppingViews, DraggingAQuarterOfTheAreaMovesTheTarget480AndDownLowersIt)
{
    // One point at frame 0 and no waits, so the current frame is the point's own and a drag
    // changes m_points[0].
    Open(MakeCroppingRecord(30, 0, 0, {0}));
    CCroppingArea& area = Dlg().m_area;
    const int w = area.width(), h = area.height();
    ASSERT_EQ(w, 640);
    const QPoint start(w / 4, h / 2);
    SendPress(area, start);
    SendMove(area, start + QPoint(w / 4, 0));
    // The area is 640 pixels wide, so a quarter is 160 pixels, and at three target units a pixel
    // that gives 480.
    EXPECT_EQ(Dlg().m_points[0].x, 480);   // from x 0 at frame 0
    SendMove(area, start + QPoint(w / 4, 36));
    // Both moves are measured from the press, not from one another. Screen y grows downwards and
    // target y upwards, hence the minus sign.
    EXPECT_EQ(Dlg().m_points[0].y, -36 * 1080 / h);
    SendRelease(area, start + QPoint(w / 4, 36));
    EXPECT_FALSE(area.IsDragging());
    EXPECT_GT(m_scene.Count("RebuildMotion"), 0);

    // Locked, the target stays.
    Dlg().Button(CCroppingSettingDialog::IDC_LOCK).Click();
    ASSERT_EQ(Dlg().m_nLock, 1);
    // The same press point is used again. Unlocked, 100 pixels would have shifted x by 300, so an
    // unchanged 480 shows that the lock held.
    SendPress(area, start);
    SendMove(area, start + QPoint(100, 0));
    SendRelease(area, start + QPoint(100, 0));
    EXPECT_EQ(Dlg().m_points[0].x, 480);
}

TEST_F(CroppingViews, TheWheelResizesInTheDefaultAspectOrTurns)
{
    // The wheel step depends on the size: a notch adds 5 at width 200 but takes 1 at width 20. The
    // height follows the width by the 2:1 aspect, so 250 gives 125. With Ctrl the size stays and
    // the angle changes by 1 a notch, or by 10 with Shift, its sign following the wheel.
    const struct { const char* what; int32_t width; int nDelta; bool shift, ctrl; int32_t wantW, wantH; float wantAngle; } cases[] = {
        {"a notch up at the default width", 200, 120, false, false, 205, 102, 0.0f},
        {"a notch down at width 20 ends at 19", 20, -120, false, false, 19, 10, 0.0f},
        {"Shift takes ten steps", 200, 120, true, false, 250, 125, 0.0f},
        {"Ctrl turns by the notch", 200, 120, false, true, 200, 100, 1.0f},
        {"Ctrl and Shift turn by ten", 200, -120, true, true, 200, 100, -10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pInfo = MakeCroppingRecord(30, 0, 0, {0});
        pInfo->Track[0].Entry[0].Width = c.width;
        pInfo->Track[0].Entry[0].Height = c.width / 2;
        pInfo->Track[0].Entry[0].Rotate = 0;
        // A new record is opened for each case, so the size or angle left by one case cannot leak
        // into the next.
        Open(std::move(pInfo));
        SendWheel(Dlg().m_area, QPoint(10, 10), c.nDelta, c.shift, c.ctrl);
        const CROPPING_POINT& p = Dlg().m_points[0];
        EXPECT_EQ(p.width, c.wantW);
        EXPECT_EQ(p.height, c.wantH);
        EXPECT_FLOAT_EQ(p.angle, c.wantAngle);
    }
    // Without a default size there is no aspect: the size stays.
    Open(MakeCroppingRecord(30, 0, 0, {0}, 0, 100));
    SendWheel(Dlg().m_area, QPoint(10, 10), 120);
    EXPECT_EQ(Dlg().m_points[0].width, 0);
    EXPECT_EQ(Dlg().m_points[0].height, 100);
}

TEST_F(CroppingViews, AMarkerClickJumpsAndUnlockedItDragsToAFreeFrameOnly)
{
    Open(MakeCroppingRecord(30, 0, 0, {0, 10, 20}));
    CCroppingTimeline& tl = Dlg().m_timeline;
    // A marker's hit code is its index plus one, so marker 1 answers 2. A place that holds nothing
    // answers -1.
    ASSERT_EQ(tl.HitTest(CPoint(MarkerPoint(1).x(), MarkerPoint(1).y())), 2);
    SendPress(tl, MarkerPoint(1));
    EXPECT_EQ(Dlg().m_nCurrentFrame, 10);
    // To frame 20, which holds a point: refused.
    const CCroppingTimeline::CGeometry g = tl.Geometry();
    // The pixel width of ten frames on this timeline. The drags below add one pixel to it so that
    // integer rounding cannot leave them a frame short.
    const int nPerFrame10 = g.Left(20) - g.Left(10);
    SendMove(tl, MarkerPoint(1) + QPoint(nPerFrame10 + 1, 0));
    // A refused move keeps both the point and the current frame at 10. The drag itself goes on, so
    // the next move of the same press can still succeed.
    EXPECT_EQ(Dlg().FindPoint(10), 1);
    EXPECT_EQ(Dlg().m_nCurrentFrame, 10);
    // Half way there: frame 15 takes the point.
    SendMove(tl, MarkerPoint(1) + QPoint(nPerFrame10 / 2 + 1, 0));
    SendRelease(tl, MarkerPoint(1));
    EXPECT_EQ(Dlg().m_nCurrentFrame, 15);
    EXPECT_EQ(Dlg().FindPoint(15), 1);
    // The point has moved and was not copied: index 1 now answers for frame 15, and frame 10 is
    // empty.
    EXPECT_EQ(Dlg().FindPoint(10), -1);

    // Locked: the click still jumps, nothing drags.
    Dlg().Button(CCroppingSettingDialog::IDC_LOCK).Click();
    SendPress(tl, MarkerPoint(2));
    EXPECT_EQ(Dlg().m_nCurrentFrame, 20);
    SendMove(tl, MarkerPoint(2) - QPoint(nPerFrame10 / 2, 0));
    SendRelease(tl, MarkerPoint(2));
    EXPECT_FALSE(tl.IsDragging());
    EXPECT_EQ(Dlg().FindPoint(20), 2);
    EXPECT_EQ(Dlg().m_nCurrentFrame, 20);
}

TEST_F(CroppingViews, TheHandleDragsAndTheArrowsStepWithinTheTotal)
{
    // 30 base frames and 10 extra ones make a total of 40, which is the upper limit the arrow keys
    // are tested against.
    Open(MakeCroppingRecord(30, 0, 10, {0}));
    CCroppingTimeline& tl = Dlg().m_timeline;
    const CCroppingTimeline::CGeometry g = tl.Geometry();
    SendPress(tl, HandlePoint());
    SendMove(tl, HandlePoint() + QPoint(g.Left(20) + 1, 0));
    SendRelease(tl, HandlePoint());
    EXPECT_EQ(Dlg().m_nCurrentFrame, 20);
    SendKey(tl, Qt::Key_Right);
    EXPECT_EQ(Dlg().m_nCurrentFrame, 21);
    // The limit itself can be reached: Right at 40 stays at 40, as Left at 0 stays at 0.
    Dlg().m_nCurrentFrame = 40;
    SendKey(tl, Qt::Key_Right);
    EXPECT_EQ(Dlg().m_nCurrentFrame, 40);
    Dlg().m_nCurrentFrame = 0;
    SendKey(tl, Qt::Key_Left);
    EXPECT_EQ(Dlg().m_nCurrentFrame, 0);

    // A base-frames section of no pixels: a drag moves nothing.
    Open(MakeCroppingRecord(0, 0, 30, {0}));
    CCroppingTimeline& tl0 = Dlg().m_timeline;
    SendPress(tl0, HandlePoint());
    SendMove(tl0, HandlePoint() + QPoint(200, 0));
    SendRelease(tl0, HandlePoint());
    EXPECT_EQ(Dlg().m_nCurrentFrame, 0);
}

TEST_F(CroppingViews, TheTimelinePaintsItsPartsInTheirColours)
{
    // The timeline is 10 wait, 30 base and 20 extra frames long, so the sections end at 10, 40 and
    // 60. The samples at 5, 18, 35 and 55 lie well inside them. With the current frame at 15,
    // place 18 is painted as played and 35 is not, which fits a frame counted from the end of the
    // wait.
    auto pInfo = MakeCroppingRecord(30, 10, 20, {0, 15, 40});
    pInfo->Track[0].Entry[1].Take = 1;
    pInfo->Track[0].Entry[2].Skip = 1;
    Open(std::move(pInfo));
    Dlg().m_nCurrentFrame = 15;
    Dlg().UpdateTimeline();
    CCroppingTimeline& tl = Dlg().m_timeline;
    CDC dc(tl.width(), tl.height());
    tl.PaintTo(dc);
    const CCroppingTimeline::CGeometry g = tl.Geometry();
    const int yBar = 3 * g.v + 1 + g.h / 2;
    const CRect handle = tl.HandleBox();
    // COLORREF holds blue in its high byte and red in its low one, so 0xBB8F61 is a blue and not a
    // brown.
    const struct { const char* what; int x, y; COLORREF want; } cases[] = {
        {"background", 1, tl.height() - 1, 0x555555},
        {"handle", (handle.left + handle.right) / 2, g.v, 0x00D500},
        {"start wait", g.u + g.Left(5), yBar, 0xBB8F61},
        {"played part", g.u + g.Left(18), yBar, 0x00D500},
        {"rest of the base frames", g.u + g.Left(35), yBar, 0x3D3D3D},
        {"extra frames", g.u + g.Left(55), yBar, 0x9D61BB},
        {"plain marker", MarkerPoint(0).x(), MarkerPoint(0).y(), 0xFFFFFF},
        {"stop marker", MarkerPoint(1).x(), MarkerPoint(1).y(), 0x000000},
        {"skip marker", MarkerPoint(2).x(), MarkerPoint(2).y(), 0x808080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dc.GetPixel(c.x, c.y), c.want);
    }
    // Nothing but the background without frames.
    Open(MakeCroppingRecord(0, 0, 0, {}));
    CDC empty(Dlg().m_timeline.width(), Dlg().m_timeline.height());
    Dlg().m_timeline.PaintTo(empty);
    // The sample lies in the middle of the row where the bar was painted for the earlier record,
    // so a bar left there would show.
    EXPECT_EQ(empty.GetPixel(Dlg().m_timeline.width() / 2, yBar), 0x555555u);
    EXPECT_EQ(Dlg().m_timeline.HitTest(CPoint(1, 1)), -1);
}

TEST_F(CroppingViews, TheAreaShowsTheSceneAtTheFrameInFieldsOrNothingWithoutOne)
{
    Open(MakeCroppingRecord(30, 0, 0, {0}));
    Dlg().m_nCurrentFrame = 12;
    Dlg().UpdateArea();
    CCroppingArea& area = Dlg().m_area;
    CDC dc(area.width(), area.height());
    area.PaintTo(dc);
    // The scene is asked for in fields, two to a frame: frame 12 gives field 24.
    EXPECT_EQ(m_scene.m_nLastField, 24);
    EXPECT_EQ(m_scene.m_nLastBackground, 0xFF808080u);
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0x20, 0x40, 0xC0));
    // With no scene the area must paint black by itself and not leave the previous picture or the
    // grey background.
    area.SetScene(&Dlg(), nullptr, 0, 200, 100);
    CDC cleared(area.width(), area.height());
    area.PaintTo(cleared);
    EXPECT_EQ(cleared.GetPixel(5, 5), RGB(0, 0, 0));
}

} // namespace
