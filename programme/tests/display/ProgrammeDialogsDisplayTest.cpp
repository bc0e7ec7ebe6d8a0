// The date picker and the progress dialog on a display, driven with the
// mouse as an operator does: a day picked, the month changed and "設定"
// pressed return the earlier month's day; while the progress dialog is up
// a click on its owner does nothing, and "キャンセル" raises the flag the
// caller ends on. The host (ProgrammeDialogsShow) reports places and results.

#include <gtest/gtest.h>

#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class ProgrammeDialogsOnDisplay : public CHostOnDisplayTest {
protected:
    // Inside a day cell, clear of its number.
    QRgb CellColour(const QRect& rc) { return ScreenAt(rc.topLeft() + QPoint(2, 2)); }
    void ClickAt(const QRect& rc) { m_x.Click(rc.center().x(), rc.center().y()); }
};

} // namespace

TEST_F(ProgrammeDialogsOnDisplay, PickedDayAndCancelledProgressReachTheCaller)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_PROGRAMME_DIALOGS_SHOW_PATH),
                                     {u"ProgrammeDialogsShow", CString(m_strRoot.c_str())}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "set", dialog)) << Shot("date picker");
    ASSERT_TRUE(dialog.count("day15")) << Shot("date picker");
    const QRect day15 = dialog["day15"];
    EXPECT_EQ(CellColour(day15), qRgb(60, 60, 60) & 0xFFFFFF) << Shot("before");
    ClickAt(day15);
    ASSERT_TRUE(m_x.WaitFor([&] { return CellColour(day15) == (qRgb(55, 110, 180) & 0xFFFFFF); }, 10000))
        << Shot("15th");
    Shot("date picker");
    // April: the cell shows the 19th, and the March selection is not shown.
    ClickAt(dialog["next"]);
    ASSERT_TRUE(m_x.WaitFor([&] { return CellColour(day15) == (qRgb(60, 60, 60) & 0xFFFFFF); }, 10000))
        << Shot("april");
    ClickAt(dialog["set"]);

    CHostRects progress;
    ASSERT_TRUE(WaitForRects("progress.txt", "cancel", progress)) << Shot("progress");
    Shot("progress");
    ClickAt(progress["owner"]);
    ClickAt(progress["cancel"]);
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() == 8; }, 10000)) << Shot("cancelled");
    EXPECT_EQ(Result(), (std::vector<int>{0, 1, 2026, 3, 15, 1, 0, 1}));
}
