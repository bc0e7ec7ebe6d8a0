// The motion selector as an operator meets it on a display of the test's
// own (MotionSelectShow): the preview shows the renderer's grey, a click
// on the second motion file loads it, play and pause flip the play
// button, and OK returns it with the motion written into the scene image.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class MotionSelectOnDisplay : public CHostOnDisplayTest {};

bool IsPreviewGrey(QRgb c) { return std::abs(qRed(c) - 76) <= 3 && std::abs(qBlue(c) - 76) <= 3; }

TEST_F(MotionSelectOnDisplay, AClickedMotionPlaysInThePreviewAndOkWritesItBack)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_MSELECT_SHOW_PATH), {u"MotionSelectShow", CString(m_strRoot.c_str())}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "second", dialog)) << Shot("dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("モーション選択"); })) << Shot("active");
    const QRect preview = dialog["preview"];
    // The renderer's background, a quarter in from the corner.
    ASSERT_TRUE(m_x.WaitFor([&] { return IsPreviewGrey(ScreenAt(preview.topLeft() + QPoint(preview.width() / 4, preview.height() / 4))); }, 30000))
        << Shot("preview");
    Shot("opened");

    const QRect second = dialog["second"];
    m_x.Click(second.left() + 20, second.center().y());
    SettleShow();
    const QRect play = dialog["play"];
    m_x.Click(play.center().x(), play.center().y());
    SettleShow();
    Shot("playing");
    m_x.Click(play.center().x(), play.center().y());
    SettleShow();

    const QRect ok = dialog["ok"];
    m_x.Click(ok.center().x(), ok.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() >= 3; })) << Shot("ok");
    const std::vector<int> r = Result();
    EXPECT_EQ(r[0], 1);   // IDOK
    EXPECT_EQ(r[1], 1);   // the second file
    EXPECT_EQ(r[2], 1);   // its keys on the image's rectangle
}

} // namespace
