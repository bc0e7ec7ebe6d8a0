// The motion editor's under-base pane and take page as an operator meets
// them on a display of the test's own (MotionEditorShow FOLDER takes): the
// take list draws its bars, a click on the add button appends a take, a
// number typed into LiveIn sets the live range in time units, and a drag
// of the splitter moves the pane's edge and is kept in the settings.

#include <gtest/gtest.h>

#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class MotionEditorTakesOnDisplay : public CHostOnDisplayTest {};

TEST_F(MotionEditorTakesOnDisplay, TakePageAndSplitterAnswerRealInput)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_MEDITOR_SHOW_PATH),
                                     {u"MotionEditorShow", CString(m_strRoot.c_str()), u"takes"}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("takes");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("テイク"); })) << Shot("takes-active");
    SettleShow();
    Shot("takes-opened");

    // The first take's in-out bar (0x69AA69) shows in the take list.
    const QRect takes = dialog["takes"];
    const auto greenBar = [&] {
        const QImage screen = m_x.Grab();
        for (int y = takes.top(); y < takes.bottom(); y += 2)
            for (int x = takes.left(); x < takes.right(); x += 4) {
                const QRgb c = screen.pixel(x, y);
                if (qRed(c) == 0x69 && qGreen(c) == 0xAA && qBlue(c) == 0x69) return true;
            }
        return false;
    };
    EXPECT_TRUE(m_x.WaitFor(greenBar)) << Shot("takes-bars");

    const QRect add = dialog["add"];
    m_x.Click(add.center().x(), add.center().y());
    SettleShow();
    const QRect liveIn = dialog["livein"];
    m_x.Click(liveIn.center().x(), liveIn.center().y());
    SettleShow();
    m_x.Key("End");
    for (int i = 0; i < 6; ++i) m_x.Key("BackSpace");
    m_x.Type("15");
    SettleShow();
    Shot("takes-edited");

    // The splitter: the gap just left of static 1006.
    const QRect list = dialog["list"];
    const QRect area = dialog["area"];
    const int y = area.top() + 100;
    m_x.Drag(area.left() - 1, y, area.left() + 100, y);
    SettleShow();
    Shot("takes-split");

    const QRect ok = dialog["ok"];
    m_x.Click(ok.center().x(), ok.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() >= 6; })) << Shot("takes-ok");
    const std::vector<int> r = Result();
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 3);
    EXPECT_EQ(r[2], 30);
    EXPECT_NEAR(r[3], area.left() - list.left() + 100, 3);
    EXPECT_EQ(r[4], 100);
    EXPECT_GT(r[5], 5);
}

} // namespace
