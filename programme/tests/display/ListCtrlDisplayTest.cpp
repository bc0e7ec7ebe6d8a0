// The grid list as an operator scrolls it on a display: the wheel moves it
// a row at a time, the down arrow steps and repeats while held, and the
// thumb dragged to the end of its track shows the last row flush with the
// list's bottom. The host (ListCtrlShow) reports the list's place and its
// scroll state.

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
};

TEST_F(ListCtrlOnDisplay, WheelArrowAndThumbScrollTheRows)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_LIST_CTRL_SHOW_PATH), {u"ListCtrlShow", CString(m_strRoot.c_str())}));
    CHostRects rects;
    ASSERT_TRUE(WaitForRects("list.txt", "list", rects)) << Shot("start");
    ASSERT_TRUE(m_x.WaitFor([&] { return Top() == 0; }, 10000)) << Shot("start");
    const QRect list = rects["list"];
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

} // namespace
