// The motion edit dialog on a display of the test's own (MotionEditorShow
// FOLDER motion): a click on the add button writes a key at the scene's
// time, "Time" hides the vertical bar and "KF" brings it back with an undo
// point of the motion.

#include <gtest/gtest.h>

#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class MotionEditorEditMotionOnDisplay : public CHostOnDisplayTest {};

TEST_F(MotionEditorEditMotionOnDisplay, AddAndTheTwoModesByTheirButtons)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_MEDITOR_SHOW_PATH),
                                     {u"MotionEditorShow", CString(m_strRoot.c_str()), u"motion"}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("motion");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("モーション"); })) << Shot("motion-active");
    SettleShow();
    Shot("motion-opened");

    // The add button's picture: its dark face inside the light frame.
    const QRect add = dialog["add"];
    EXPECT_EQ(qRed(ScreenAt(add.topLeft() + QPoint(3, 3))), 40) << Shot("motion-add");
    m_x.Click(add.center().x(), add.center().y());
    SettleShow();
    Shot("motion-added");

    // The vertical bar shows in "KF" mode; in "Time" mode the dialog's
    // grey (75) lies where it was.
    const QPoint bar = dialog["vbar"].center();
    EXPECT_NE(qRed(ScreenAt(bar)), 75) << Shot("motion-bar");
    const QRect time = dialog["time"];
    m_x.Click(time.center().x(), time.center().y());
    SettleShow();
    EXPECT_TRUE(m_x.WaitFor([&] { return qRed(ScreenAt(bar)) == 75; })) << Shot("motion-time");
    Shot("motion-time");
    const QRect kf = dialog["kf"];
    m_x.Click(kf.center().x(), kf.center().y());
    SettleShow();
    Shot("motion-kf");

    const QRect ok = dialog["ok"];
    m_x.Click(ok.center().x(), ok.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() >= 5; })) << Shot("motion-ok");
    const std::vector<int> r = Result();
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 3);
    EXPECT_EQ(r[2], 0);
    EXPECT_EQ(r[3], 1);
    // The snapshot at the start, the add's and the one of "KF".
    EXPECT_EQ(r[4], 2);
}

} // namespace
