// Editing key frames in the motion editor's key-frame graph on a display
// of the test's own (MotionEditorShow FOLDER graphkeys): a key dragged
// sideways follows the pointer in time once the first 200 ms have passed,
// a right click during a second drag puts it back, and a click in the
// time ruler moves the box's time.

#include <gtest/gtest.h>

#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class MotionEditorGraphEditOnDisplay : public CHostOnDisplayTest {
protected:
    // The ring of a selected key of the front channel (the complement of
    // its red) just right of the key's middle.
    bool SelectedKeyAt(const QPoint& pt)
    {
        const QRgb c = ScreenAt(pt + QPoint(3, 0));
        return qRed(c) == 0 && qGreen(c) == 255 && qBlue(c) == 255;
    }
    // Moves the held pointer to the point (and one pixel beside it, so that
    // every step is a move) until the selected key shows there.
    bool DragKeyTo(const QPoint& pt)
    {
        int n = 0;
        return m_x.WaitFor([&] {
            m_x.MoveTo(pt.x() + (n++ % 2), pt.y());
            return SelectedKeyAt(pt);
        });
    }
};

TEST_F(MotionEditorGraphEditOnDisplay, AKeyFollowsThePointerAndARightClickPutsItBack)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_MEDITOR_SHOW_PATH),
                                     {u"MotionEditorShow", CString(m_strRoot.c_str()), u"graphkeys"}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("graphkeys");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("キーグラフ"); })) << Shot("graphkeys-active");
    SettleShow();
    Shot("graphkeys-opened");
    const QRect graph = dialog["graph"];
    const QPoint key = dialog["key"].topLeft();
    ASSERT_TRUE(graph.contains(key));
    EXPECT_FALSE(SelectedKeyAt(key));

    // 60 pixels right: 30 units later at two pixels a unit; the value
    // stays, as a drag sideways takes the time alone.
    const QPoint later = key + QPoint(60, 0);
    m_x.Press(key.x(), key.y());
    EXPECT_TRUE(DragKeyTo(later)) << Shot("graphkeys-drag");
    m_x.Release();
    SettleShow();
    Shot("graphkeys-dragged");

    // A second drag, cancelled by the right button: the key is back.
    const QPoint further = later + QPoint(40, 0);
    m_x.Press(later.x(), later.y());
    EXPECT_TRUE(DragKeyTo(further)) << Shot("graphkeys-second");
    m_x.RightClick(further.x(), further.y());
    EXPECT_TRUE(m_x.WaitFor([&] { return SelectedKeyAt(later); })) << Shot("graphkeys-cancelled");
    m_x.Release();
    SettleShow();
    Shot("graphkeys-cancelled");

    // The ruler at time 50.
    m_x.Click(graph.left() + 8 + 100, graph.top() + 10);
    SettleShow();
    Shot("graphkeys-time");

    const QRect ok = dialog["ok"];
    m_x.Click(ok.center().x(), ok.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() >= 5; })) << Shot("graphkeys-ok");
    const std::vector<int> r = Result();
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 130);
    EXPECT_EQ(r[2], 80);
    EXPECT_EQ(r[3], 50);
    EXPECT_EQ(r[4], 1);
}

} // namespace
