// The date-style playlist selection window on a display, opened by the
// engine and driven as an operator does: a day picked on the calendar
// lists that date folder's programmes, the search dialog finds a title
// typed in lower case, and OK hands back the found programme's folder; a
// programme dragged to the top of the display-order dialog is written
// there in the location's "PROGRAM.MST". The host (DateSelectShow)
// reports the places and the path.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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

TEST_F(DateSelectOnDisplay, ARowDraggedInTheDisplayOrderIsWrittenThere)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_DATE_SELECT_SHOW_PATH), {u"DateSelectShow", CString(m_strRoot.c_str())}));
    CHostRects rects;
    ASSERT_TRUE(WaitForRects("dialog.txt", "order", rects)) << Shot("window");
    SettleShow();
    m_x.Click(Centre(rects["order"]).x(), Centre(rects["order"]).y());
    CHostRects sort;
    ASSERT_TRUE(WaitForRects("sort.txt", "grow1", sort)) << Shot("display order");
    SettleShow();
    Shot("order opened");
    // The second programme pressed, carried past the drag distance and
    // let go over the first row.
    const QPoint from = Centre(sort["grow1"]), to = Centre(sort["grow0"]);
    m_x.Press(from.x(), from.y());
    SettleShow();
    m_x.MoveTo(from.x(), from.y() + 30);
    SettleShow();
    m_x.MoveTo(from.x(), from.y() + 40);
    SettleShow();
    m_x.MoveTo(to.x(), to.y());
    SettleShow();
    m_x.Release();
    SettleShow();
    Shot("row dropped");
    m_x.Click(Centre(sort["ok"]).x(), Centre(sort["ok"]).y());
    ASSERT_TRUE(m_x.WaitFor([&] { return !std::filesystem::exists(File("sort.txt")); }, 20000)) << Shot("after OK");
    std::ifstream in(m_strRoot + "/root/D/DATA/PROGRAM.MST", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string bytes = ss.str();
    ASSERT_EQ(bytes.size(), 512u);
    EXPECT_EQ(bytes.substr(0, 4), "0002");
    EXPECT_EQ(bytes.substr(256, 4), "0001");
    SettleShow();
    Shot("order written");
    m_x.Click(Centre(rects["cancel"]).x(), Centre(rects["cancel"]).y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() == 1; }, 20000)) << Shot("after cancel");
    EXPECT_EQ(Result(), std::vector<int>{0});
}
