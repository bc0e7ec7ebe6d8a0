// The style pane as an operator meets it: on a display of the test's own,
// a click on the drop shadow's title makes it the page, "D" deletes it
// from the selected text with one undo step, and "+" with the first item
// of its kind menu adds an edge in the freed slot. The pane runs on the
// editor's frame over a caption (StylePaneShow), which reports where its
// controls are and what the text holds.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class StylePaneOnDisplay : public CHostOnDisplayTest {
protected:
    // The value of a "name ..." line of the state, or empty.
    std::string State(const char* pszName) const
    {
        std::ifstream in(File("state.txt"));
        for (std::string strLine; std::getline(in, strLine);)
            if (strLine.rfind(std::string(pszName) + ' ', 0) == 0) return strLine.substr(std::strlen(pszName) + 1);
        return {};
    }
    bool WaitState(const char* pszName, const std::string& strValue)
    {
        return m_x.WaitFor([&] { return State(pszName) == strValue; }, 10000);
    }
};

TEST_F(StylePaneOnDisplay, PageClickDeleteAndAddReachTheSelectedText)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_STYLE_PANE_SHOW_PATH), {u"StylePaneShow", CString(m_strRoot.c_str())}));
    CHostRects pane;
    ASSERT_TRUE(WaitForRects("state.txt", "shadow", pane)) << Shot("pane");
    ASSERT_TRUE(WaitState("kinds", "1 2 0")) << Shot("start");
    const std::string strUndo = State("undo");

    const QPoint shadow = Centre(pane["shadow"]);
    m_x.Click(shadow.x(), shadow.y());
    ASSERT_TRUE(WaitState("page", "2")) << Shot("page");
    Shot("page");

    const QPoint del = Centre(pane["delete"]);
    m_x.Click(del.x(), del.y());
    EXPECT_TRUE(WaitState("kinds", "1 0 0")) << Shot("deleted");
    EXPECT_NE(State("undo"), strUndo);
    // The deleted slot was the last: no page any more.
    EXPECT_TRUE(WaitState("page", "-1")) << Shot("deleted");

    // The kind menu opens under the button; keys go to it once it shows.
    const QPoint add = Centre(pane["add"]);
    const QPoint under(pane["add"].left() + 40, pane["add"].bottom() + 12);
    const QRgb before = m_x.Grab().pixel(under);
    m_x.Click(add.x(), add.y());
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.Grab().pixel(under) != before; }, 10000)) << Shot("menu");
    m_x.Key("Down");
    m_x.Key("Return");
    EXPECT_TRUE(WaitState("kinds", "1 1 0")) << Shot("added");
    Shot("added");
}

} // namespace
