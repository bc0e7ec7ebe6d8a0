// The motion editor's key-frame graph in "Time" mode beside the object tree
// on a display of the test's own (MotionEditorShow FOLDER graph): the
// strips follow the tree's rows, and a drag of the box's end handle
// halfway back stretches the box's span to half its length, the release
// telling the host.

#include <gtest/gtest.h>

#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class MotionEditorGraphOnDisplay : public CHostOnDisplayTest {};

TEST_F(MotionEditorGraphOnDisplay, EndHandleDragStretchesTheSpan)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_MEDITOR_SHOW_PATH),
                                     {u"MotionEditorShow", CString(m_strRoot.c_str()), u"graph"}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("graph");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("グラフ"); })) << Shot("graph-active");
    SettleShow();
    Shot("graph-opened");

    // The time ruler's band (RGB(40,40,40)) and the box's white end circle.
    const QRect graph = dialog["graph"];
    const QPoint end = dialog["end"].topLeft();
    ASSERT_TRUE(graph.contains(end)) << Shot("graph-end");
    const QRgb band = ScreenAt(QPoint(graph.left() + 300, graph.top() + 4));
    EXPECT_EQ(qRed(band), 40);
    const QRgb circle = ScreenAt(end);
    EXPECT_EQ(qRed(circle), 255) << Shot("graph-circle");
    EXPECT_EQ(qBlue(circle), 255);

    // Halfway from the start to the end.
    const int xStart = dialog["start"].left();
    const int xHalf = xStart + (end.x() - xStart) / 2;
    // The graph takes no move in the first 200 ms of a press: the pointer
    // is moved (by a pixel to and fro) until the end circle follows it.
    m_x.Press(end.x(), end.y());
    int n = 0;
    EXPECT_TRUE(m_x.WaitFor([&] {
        m_x.MoveTo(xHalf + (n++ % 2), end.y());
        return qBlue(ScreenAt(QPoint(xHalf, end.y()))) == 255;
    })) << Shot("graph-stretched");
    m_x.MoveTo(xHalf, end.y());
    m_x.Release();
    SettleShow();
    Shot("graph-stretched");

    const QRect ok = dialog["ok"];
    m_x.Click(ok.center().x(), ok.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() >= 4; })) << Shot("graph-ok");
    const std::vector<int> r = Result();
    EXPECT_EQ(r[0], 1);
    EXPECT_NEAR(r[1], 50, 2);
    EXPECT_GE(r[2], 1);
    EXPECT_GE(r[3], 1);
}

} // namespace
