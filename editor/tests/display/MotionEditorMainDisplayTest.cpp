// The motion editor's whole modal dialog on a display of the test's own
// (MotionEditorShow FOLDER main): ④ shows four views, ▲ plays and ■
// stops, typed frames (Enter keeping the dialog) and wheel notches move
// the scene, and ＯＫ ends the run with 1.

#include <gtest/gtest.h>

#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class MotionEditorMainOnDisplay : public CHostOnDisplayTest {
protected:
    int ScreenWidth() const override { return 1600; }
    int ScreenHeight() const override { return 1000; }
};

TEST_F(MotionEditorMainOnDisplay, FourViewsTypedFramesPlayStopAndOk)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_MEDITOR_SHOW_PATH),
                                     {u"MotionEditorShow", CString(m_strRoot.c_str()), u"main"}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("main");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("モーション設定"); })) << Shot("main-active");
    SettleShow();
    Shot("main-opened");

    const QRect view4 = dialog["view4"];
    m_x.Click(view4.center().x(), view4.center().y());
    SettleShow();
    Shot("main-four-views");

    const QRect play = dialog["play"];
    m_x.Click(play.center().x(), play.center().y());
    SettleShow();
    Shot("main-playing");
    const QRect stop = dialog["stop"];
    m_x.Click(stop.center().x(), stop.center().y());
    SettleShow();
    Shot("main-stopped");

    const QRect frame = dialog["frame"];
    m_x.Click(frame.center().x(), frame.center().y());
    SettleShow();
    Shot("main-frame-focused");
    m_x.Key("a", {"Control_L"});
    m_x.Type("45");
    SettleShow();
    Shot("main-frame-typed");
    // Enter in the Time box sets the frame and stays with the edit: no
    // question, the dialog keeps the focus.
    m_x.Key("Return");
    SettleShow();
    EXPECT_TRUE(IsActive("モーション設定")) << Shot("main-frame-enter");
    m_x.Key("Tab");
    SettleShow();
    Shot("main-frame-45");
    // Two notches up over the seconds label: two frames on.
    const QRect seconds = dialog["seconds"];
    m_x.Wheel(seconds.center().x(), seconds.center().y(), -2);
    SettleShow();
    Shot("main-frame-47");

    const QRect ok = dialog["ok"];
    m_x.Click(ok.center().x(), ok.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() >= 5; })) << Shot("main-ok");
    const std::vector<int> r = Result();
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 4);
    EXPECT_EQ(r[2], 47);
    EXPECT_EQ(r[3], 0);
    EXPECT_EQ(r[4], 157);
}

} // namespace
