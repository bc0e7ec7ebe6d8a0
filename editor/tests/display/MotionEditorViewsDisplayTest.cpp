// The motion editor's visual edit panes as an operator meets them on a
// display of the test's own (MotionEditorShow FOLDER views): a click on
// the square in the middle of the front view selects it and lays the pose
// summary over that view's corner, a drag in the top view pans it by the
// pointer's way and makes that pane the active one.

#include <gtest/gtest.h>

#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class MotionEditorViewsOnDisplay : public CHostOnDisplayTest {};

TEST_F(MotionEditorViewsOnDisplay, AClickPicksTheSquareAndADragPansTheTopView)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_MEDITOR_SHOW_PATH),
                                     {u"MotionEditorShow", CString(m_strRoot.c_str()), u"views"}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("views");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("ビジュアル編集"); })) << Shot("views-active");
    SettleShow();
    Shot("views-opened");

    const QRect front = dialog["front"];
    const QRect top = dialog["top"];
    ASSERT_FALSE(front.isEmpty());
    ASSERT_FALSE(top.isEmpty());
    // The square lies in the middle of the front view; the guides' grey
    // fills its corner.
    EXPECT_TRUE(m_x.WaitFor([&] { return qRed(ScreenAt(front.center() + QPoint(4, 4))) > 180; }))
        << Shot("views-square");
    EXPECT_NEAR(qRed(ScreenAt(front.topLeft() + QPoint(20, 20))), 77, 3);

    m_x.Click(front.center().x() + 4, front.center().y() + 4);
    SettleShow();
    // The summary's light text now covers part of the bottom-left corner.
    EXPECT_TRUE(m_x.WaitFor([&] {
        for (int y = front.bottom() - 40; y < front.bottom(); ++y)
            for (int x = front.left() + 2; x < front.left() + 120; x += 1)
                if (qGreen(ScreenAt(QPoint(x, y))) > 180) return true;
        return false;
    })) << Shot("views-picked");
    Shot("views-picked");

    m_x.Drag(top.center().x(), top.center().y(), top.center().x() + 100, top.center().y());
    SettleShow();
    Shot("views-panned");

    const QRect ok = dialog["ok"];
    m_x.Click(ok.center().x(), ok.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() >= 5; })) << Shot("views-ok");
    const std::vector<int> r = Result();
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 70);
    EXPECT_EQ(r[2], 1);
    // 100 pixels of the pointer: 100 / width of the 1920 output pixels,
    // one pixel unit each.
    const double dExpected = 100.0 * 0.0767062 * 1920.0 / top.width() * 1000.0;
    EXPECT_NEAR(r[3], dExpected, dExpected * 0.02);
    EXPECT_EQ(r[4], 0);
}

} // namespace
