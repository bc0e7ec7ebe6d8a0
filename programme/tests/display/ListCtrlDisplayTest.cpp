// The grid list as an operator scrolls it on a display: the wheel moves it
// a row at a time, the down arrow steps and repeats while held, and the
// thumb dragged to the end of its track shows the last row flush with the
// list's bottom; clicks, keys and a header click select and sort as an
// operator expects. The host (ListCtrlShow) reports the list's place and
// its scroll and selection state.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class ListCtrlOnDisplay : public CHostOnDisplayTest {
protected:
    std::map<std::string, std::vector<int>> State() const { return ReadHostValues(File("state.txt")); }
    int Top() const
    {
        const auto state = State();
        return state.count("top") ? state.at("top").front() : -2;
    }
    std::vector<int> Selection() const
    {
        const auto state = State();
        return state.count("sel") ? state.at("sel") : std::vector<int>{};
    }
    // The host started (with row drags when asked), its list on the screen
    // with row 2 selected as it starts.
    bool Launch(QRect& list, bool bDrag = false)
    {
        std::vector<CString> args = {u"ListCtrlShow", CString(m_strRoot.c_str())};
        if (bDrag) args.push_back(u"drag");
        CHostRects rects;
        if (!m_show.CreateProcess(CString(KW_LIST_CTRL_SHOW_PATH), args) || !WaitForRects("list.txt", "list", rects) ||
            !m_x.WaitFor([&] { return Selection() == std::vector<int>{2}; }, 10000))
            return false;
        list = rects["list"];
        return true;
    }
};

TEST_F(ListCtrlOnDisplay, WheelArrowAndThumbScrollTheRows)
{
    QRect list;
    ASSERT_TRUE(Launch(list)) << Shot("start");
    ASSERT_EQ(Top(), 0);
    const int bar = 22, header = 22;
    Shot("list");

    // The wheel: one row per notch, over the rows.
    m_x.Wheel(list.left() + 200, list.top() + 150, 1);
    EXPECT_TRUE(m_x.WaitFor([&] { return Top() == 1; }, 5000)) << Shot("wheel");
    m_x.Wheel(list.left() + 200, list.top() + 150, -1);
    EXPECT_TRUE(m_x.WaitFor([&] { return Top() == 0; }, 5000)) << Shot("wheel back");

    // The down arrow: one step at once, more while it is held.
    const int xBar = list.right() - 3 - bar / 2 + 1;
    const int yDown = list.bottom() - 3 - bar - bar / 2 + 1;
    m_x.Click(xBar, yDown);
    EXPECT_TRUE(m_x.WaitFor([&] { return Top() >= 1; }, 5000)) << Shot("down arrow");

    // The thumb to the end of its track: the last row ends at the list's
    // bottom, above the horizontal bar.
    const std::vector<int> thumb = State()["vthumb"];
    ASSERT_EQ(thumb.size(), 2u);
    const int yThumb = list.top() + header + bar + thumb[0] + 5;
    m_x.Drag(xBar, yThumb, xBar, list.bottom() + 100);
    EXPECT_TRUE(m_x.WaitFor([&] {
        const std::vector<int> v = State()["vthumb"];
        return v.size() == 2 && v[0] == v[1];
    }, 5000)) << Shot("thumb");
    Shot("end");
    const QImage screen = m_x.Grab();
    const int yBottom = list.bottom() + 1 - 3 - bar;   // the list area's bottom (exclusive)
    EXPECT_EQ(screen.pixel(list.left() + 100, yBottom - 1) & 0xFFFFFF, 0x282828u) << Shot("flush");
}

TEST_F(ListCtrlOnDisplay, ClicksKeysAndHeaderSelectAndSort)
{
    QRect list;
    ASSERT_TRUE(Launch(list)) << Shot("start");
    const int header = 22, rh = 47;

    // Row 0 lies below its group's line; row 1 right under it.
    m_x.Click(list.left() + 150, list.top() + header + rh + rh / 2);
    EXPECT_TRUE(m_x.WaitFor([&] { return Selection() == std::vector<int>{0}; }, 5000)) << Shot("click row 0");
    m_x.Key("Down", {"Shift_L"});
    EXPECT_TRUE(m_x.WaitFor([&] { return Selection() == std::vector<int>{0, 1}; }, 5000)) << Shot("shift down");
    Shot("two selected");
    m_x.Key("a", {"Control_L"});
    EXPECT_TRUE(m_x.WaitFor([&] { return Selection().size() == 40u; }, 5000)) << Shot("ctrl a");

    // The name column's header: ascending turns descending.
    m_x.Click(list.left() + 3 + 62 + 100, list.top() + header / 2);
    EXPECT_TRUE(m_x.WaitFor([&] { return State()["sort"] == std::vector<int>{-1}; }, 5000)) << Shot("sort");
    Shot("sorted");
}

TEST_F(ListCtrlOnDisplay, ADoubleClickedNoteIsEditedInPlace)
{
    QRect list;
    ASSERT_TRUE(Launch(list)) << Shot("start");
    const int header = 22, rh = 47;
    // Row 0's note: past the number, name and key columns (60, 220, 120,
    // each with its 2-pixel gap), on the line under its group's.
    const QPoint note = list.topLeft() + QPoint(3 + 62 + 222 + 122 + 100, header + rh + rh / 2);
    m_x.Click(note.x(), note.y());
    m_x.Click(note.x(), note.y());
    ASSERT_TRUE(m_x.WaitFor([&] { return State()["editing"] == std::vector<int>{1}; }, 5000)) << Shot("editor");
    // The editor shows over the cell in the edit's white, above its text.
    const QPoint face = list.topLeft() + QPoint(note.x() - list.left(), header + rh + 3);
    EXPECT_TRUE(m_x.WaitFor([&] { return (m_x.Grab().pixel(face) & 0xFFFFFF) == 0xFFFFFFu; }, 5000))
        << Shot("editor shown");
    m_x.Type("memo");
    Shot("typing");
    m_x.Key("Return");
    EXPECT_TRUE(m_x.WaitFor([&] { return State()["memo"] == std::vector<int>{1}; }, 5000)) << Shot("committed");
    EXPECT_EQ(State()["editing"], std::vector<int>{0});
    Shot("note kept");
}

TEST_F(ListCtrlOnDisplay, DraggedRowsShowTheirStackAndCountUnderThePointer)
{
    QRect list;
    ASSERT_TRUE(Launch(list, true)) << Shot("start");
    const int header = 22, rh = 47;
    const int x = list.left() + 150, yRow0 = list.top() + header + rh + rh / 2;
    m_x.Click(x, yRow0);
    ASSERT_TRUE(m_x.WaitFor([&] { return Selection() == std::vector<int>{0}; }, 5000)) << Shot("row 0");
    m_x.Key("Down", {"Shift_L"});
    ASSERT_TRUE(m_x.WaitFor([&] { return Selection() == std::vector<int>{0, 1}; }, 5000)) << Shot("two");
    m_x.Key("Down", {"Shift_L"});
    ASSERT_TRUE(m_x.WaitFor([&] { return Selection() == std::vector<int>{0, 1, 2}; }, 5000)) << Shot("three");

    // Three faces: the front one's top-left corner 10 pixels left of the
    // pointer and 10 below it, the count at the top-right of the stack.
    const QRgb face = 0x356FB5;   // 0xB56F35 on the screen
    const QPoint end(x + 40, yRow0 + 4 * rh);
    m_x.Press(x, yRow0 + rh);
    for (int k = 1; k <= 4; ++k) m_x.MoveTo(x + 10 * k, yRow0 + rh + (end.y() - yRow0 - rh) * k / 4);
    ASSERT_TRUE(m_x.WaitFor([&] { return State()["drag"] == std::vector<int>{1, 1}; }, 5000)) << Shot("dragging");
    ASSERT_TRUE(m_x.WaitFor([&] { return ScreenAt(end + QPoint(30, 40)) == face; }, 5000)) << Shot("dragging");
    EXPECT_EQ(ScreenAt(end + QPoint(-10 + 3, 10 + 3)), face) << Shot("front face");
    EXPECT_EQ(ScreenAt(end + QPoint(10 + 30, -10 + 3)), face) << Shot("top face");
    const QImage badge = m_x.Grab(QRect(end + QPoint(-10 + 83, -10), QSize(20, 20)));
    int nWhite = 0;
    for (int yy = 0; yy < badge.height(); ++yy)
        for (int xx = 0; xx < badge.width(); ++xx) nWhite += qRed(badge.pixel(xx, yy)) > 0xC0;
    EXPECT_GT(nWhite, 5) << Shot("badge");
    Shot("three faces");
    m_x.Release();
    EXPECT_TRUE(m_x.WaitFor([&] { return ScreenAt(end + QPoint(30, 40)) != face; }, 5000)) << Shot("dropped");
    EXPECT_EQ(Selection(), (std::vector<int>{0, 1, 2}));
}

} // namespace
