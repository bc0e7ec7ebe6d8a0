// The date-style playlist selection window on a display, opened by the
// engine and driven as an operator does: a day picked on the calendar
// lists that date folder's programmes, the search dialog finds a title
// typed in lower case, and OK hands back the found programme's folder. The
// host (DateSelectShow) reports the places and the path.

#include <gtest/gtest.h>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class DateSelectOnDisplay : public CHostOnDisplayTest {};

} // namespace

TEST_F(DateSelectOnDisplay, PicksADateAndSearchesATitle)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_DATE_SELECT_SHOW_PATH), {u"DateSelectShow", CString(m_strRoot.c_str())}));
    CHostRects rects;
    ASSERT_TRUE(WaitForRects("dialog.txt", "day", rects)) << Shot("window");
    EXPECT_FALSE(rects.count("row0")) << "today's folder is empty";
    SettleShow();
    Shot("opened");
    m_x.Click(Centre(rects["day"]).x(), Centre(rects["day"]).y());
    ASSERT_TRUE(WaitForRects("dialog.txt", "row1", rects)) << Shot("day picked");
    Shot("date listed");

    m_x.Click(Centre(rects["find"]).x(), Centre(rects["find"]).y());
    CHostRects search;
    ASSERT_TRUE(WaitForRects("search.txt", "next", search)) << Shot("search");
    SettleShow();
    m_x.Click(Centre(search["edit"]).x(), Centre(search["edit"]).y());
    m_x.Type("evening");
    SettleShow();
    m_x.Click(Centre(search["next"]).x(), Centre(search["next"]).y());
    ASSERT_TRUE(WaitForRects("dialog.txt", "selected1", rects)) << Shot("searched");
    Shot("found");
    EXPECT_FALSE(rects.count("selected0"));
    m_x.Click(Centre(search["cancel"]).x(), Centre(search["cancel"]).y());
    ASSERT_TRUE(m_x.WaitFor([&] { return !std::filesystem::exists(File("search.txt")); }, 20000)) << Shot("closing");
    SettleShow();
    m_x.Click(Centre(rects["ok"]).x(), Centre(rects["ok"]).y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() == 1; }, 20000)) << Shot("after OK");
    EXPECT_EQ(Result(), std::vector<int>{1});
    EXPECT_EQ(FirstLine("path.txt"), "D:\\DATA\\" + FirstLine("date.txt") + "\\0002");
}
