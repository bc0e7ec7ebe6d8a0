// The month calendar, the tab strip and the line tree on a display, driven
// with the mouse as an operator does: plain clicks select one day and tell
// the window which guide to show, a click in the header does nothing; a
// click selects a tab and notifies, hover follows the pointer, the right
// arrow scrolls the row; a clicked tree line is painted in the highlight.
// The host (ScSelectControlsShow) reports places and state.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

// The screen's colour without its alpha.
QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFF; }

class ScSelectControlsOnDisplay : public CHostOnDisplayTest {
protected:
    std::map<std::string, std::string> State() const
    {
        std::map<std::string, std::string> state;
        std::ifstream in(File("state.txt"));
        for (std::string strLine; std::getline(in, strLine);) {
            const size_t n = strLine.find(' ');
            state[strLine.substr(0, n)] = n == std::string::npos ? std::string() : strLine.substr(n + 1);
        }
        return state;
    }
    bool WaitForState(const char* pszName, const std::string& strValue)
    {
        return m_x.WaitFor([&] { return State()[pszName] == strValue; }, 10000);
    }
    // The centre of week row r (1..6), column c of the calendar (350 x 225:
    // cells 43 x 26, 6 pixels apart).
    QPoint Cell(int c, int r) const { return m_rects.at("cal").topLeft() + QPoint(6 + c * 49 + 21, 6 + r * 32 + 13); }
    // Inside a cell, clear of its frame and number.
    QRgb CellColour(int c, int r) { return ScreenAt(m_rects.at("cal").topLeft() + QPoint(6 + c * 49 + 3, 6 + r * 32 + 3)); }
    void ClickAt(const QPoint& pt) { m_x.Click(pt.x(), pt.y()); }

    CHostRects m_rects;
};

} // namespace

TEST_F(ScSelectControlsOnDisplay, DaysTabsAndTreeLinesAnswerTheMouse)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_SC_SELECT_CONTROLS_SHOW_PATH),
                                     {u"ScSelectControlsShow", CString(m_strRoot.c_str())}));
    ASSERT_TRUE(WaitForRects("rects.txt", "tree", m_rects)) << Shot("start");
    ASSERT_TRUE(WaitForState("tab", "0")) << Shot("start");
    // Monday first: 1 August 2026, a Saturday, in column 5; the 3rd
    // opens row 2, the 10th (marked) row 3.
    EXPECT_EQ(CellColour(0, 3), Rgb(0x5A, 0x5A, 0x5A)) << Shot("marked");
    ClickAt(Cell(0, 2));
    ASSERT_TRUE(WaitForState("days", "3")) << Shot("day 3");
    EXPECT_EQ(State()["notices"], "2");
    EXPECT_EQ(CellColour(0, 2), Rgb(55, 110, 180)) << Shot("day 3");
    ClickAt(Cell(0, 3));
    ASSERT_TRUE(WaitForState("days", "10")) << Shot("day 10");
    EXPECT_EQ(State()["notices"], "2 3");
    EXPECT_EQ(CellColour(0, 2), Rgb(60, 60, 60)) << Shot("day 10");
    // The header and an empty cell of row 1.
    ClickAt(m_rects.at("cal").topLeft() + QPoint(30, 15));
    ClickAt(Cell(1, 1));
    ASSERT_TRUE(WaitForState("clicked", "-1")) << Shot("empty");
    EXPECT_EQ(State()["days"], "10");
    EXPECT_EQ(State()["notices"], "2 3");
    Shot("calendar");

    // Three 100-pixel tabs in 250: the arrow boxes show, tabs from x 30.
    const QRect tabs = m_rects.at("tabs");
    const int y = tabs.top() + 24;
    m_x.MoveTo(tabs.left() + 80, y);
    EXPECT_TRUE(WaitForState("hover", "0")) << Shot("hover");
    ClickAt({tabs.left() + 180, y});
    ASSERT_TRUE(WaitForState("tab", "1")) << Shot("tab 1");
    EXPECT_EQ(State()["tabnotices"], "1");
    ClickAt({tabs.left() + 180, y});   // already selected: no notice
    ClickAt({tabs.right() - 10, y});
    ASSERT_TRUE(WaitForState("scroll", "100")) << Shot("scrolled");
    EXPECT_EQ(State()["tabnotices"], "1");
    EXPECT_EQ(ScreenAt({tabs.right() - 14, y}), Rgb(0x78, 0x78, 0x78)) << Shot("scrolled");

    // The second line of the tree, clicked: the highlight under its text.
    const QRect tree = m_rects.at("tree");
    ClickAt(tree.topLeft() + QPoint(60, 25));
    EXPECT_TRUE(m_x.WaitFor([&] {
        const QImage image = m_x.Grab().copy(tree);
        int n = 0;
        for (int yy = 0; yy < image.height(); ++yy)
            for (int xx = 0; xx < image.width(); ++xx) n += (image.pixel(xx, yy) & 0xFFFFFF) == Rgb(0x35, 0x6F, 0xB5);
        return n > 50;
    }, 10000)) << Shot("tree");
    Shot("controls");
}
