// The drop-down list popup on a display, as an operator uses it: the drop
// button opens the list under the row with the rest of the popup see-
// through, a click on a row shows that item and closes the list, text
// typed into the edit selects the item it names, and a click beside the
// open list closes it. The host (ComboCtrlShow) reports places and state.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class ComboCtrlOnDisplay : public CHostOnDisplayTest {
protected:
    std::vector<int> Value(const char* pszName) const
    {
        const auto values = ReadHostValues(File("state.txt"));
        const auto it = values.find(pszName);
        return it == values.end() ? std::vector<int>{-99} : it->second;
    }
    bool WaitForValue(const char* pszName, const std::vector<int>& expected)
    {
        return m_x.WaitFor([&] { return Value(pszName) == expected; }, 10000);
    }
    void ClickAt(const QPoint& pt) { m_x.Click(pt.x(), pt.y()); }

    CHostRects m_rects;
};

} // namespace

TEST_F(ComboCtrlOnDisplay, TheListOpensUnderTheRowAndAClickedRowIsChosen)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_COMBO_CTRL_SHOW_PATH), {u"ComboCtrlShow", CString(m_strRoot.c_str())}));
    ASSERT_TRUE(WaitForRects("rects.txt", "progdrop", m_rects)) << Shot("start");
    ASSERT_TRUE(WaitForValue("genresel", {0})) << Shot("start");
    const QRect genre = m_rects.at("genre");
    // The row's underline, and the window's own colour beside the row.
    EXPECT_EQ(ScreenAt(genre.topLeft() + QPoint(60, 23)), 0x757575u) << Shot("closed");

    ClickAt(Centre(m_rects.at("genredrop")));
    ASSERT_TRUE(WaitForValue("genreopen", {1})) << Shot("open");
    EXPECT_EQ(Value("genrecodes"), std::vector<int>{0});
    ASSERT_TRUE(WaitForRects("rects.txt", "genrelist", m_rects)) << Shot("open");
    const QRect list = m_rects.at("genrelist");
    EXPECT_EQ(list.topLeft(), genre.topLeft() + QPoint(0, 24));
    EXPECT_EQ(list.size(), QSize(200 - 24, 203));
    // Rows in their two backgrounds under the one-pixel header; the
    // popup's surface right of the list lets the window show through.
    EXPECT_TRUE(m_x.WaitFor([&] {
        return ScreenAt(list.topLeft() + QPoint(100, 1 + 24 * 2 + 12)) == 0x535353u &&
               ScreenAt(list.topLeft() + QPoint(100, 1 + 24 * 1 + 20)) == 0x4D4D4Du;
    }, 5000)) << Shot("rows");
    EXPECT_EQ(ScreenAt(genre.topLeft() + QPoint(190, 120)), 0x555555u) << Shot("see-through");
    Shot("genre open");

    ClickAt(list.topLeft() + QPoint(80, 1 + 24 * 2 + 12));
    ASSERT_TRUE(WaitForValue("genresel", {2})) << Shot("chosen");
    EXPECT_EQ(Value("genrecodes"), (std::vector<int>{0, 1}));
    EXPECT_EQ(Value("genreopen"), std::vector<int>{0});
    // Closed, the popup gives its room back to the window.
    EXPECT_TRUE(m_x.WaitFor([&] { return ScreenAt(list.topLeft() + QPoint(100, 60)) == 0x555555u; }, 5000))
        << Shot("closed again");
    Shot("genre chosen");
}

TEST_F(ComboCtrlOnDisplay, TypedTextSelectsItsItemAndAClickBesideTheListClosesIt)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_COMBO_CTRL_SHOW_PATH), {u"ComboCtrlShow", CString(m_strRoot.c_str())}));
    ASSERT_TRUE(WaitForRects("rects.txt", "progdrop", m_rects)) << Shot("start");
    ASSERT_TRUE(WaitForValue("progsel", {-1})) << Shot("start");

    // Focused, the edit turns white; keys typed before that would be lost.
    const QRect edit = m_rects.at("progedit");
    ClickAt(Centre(edit));
    ASSERT_TRUE(m_x.WaitFor([&] { return ScreenAt(edit.topLeft() + QPoint(3, 3)) == 0xFFFFFFu; }, 5000))
        << Shot("focus");
    m_x.Type("abc");
    EXPECT_TRUE(WaitForValue("progsel", {1})) << Shot("typed");
    Shot("typed");

    ClickAt(Centre(m_rects.at("progdrop")));
    ASSERT_TRUE(WaitForValue("progopen", {1})) << Shot("open");
    ClickAt(m_rects.at("prog").topLeft() + QPoint(190, 100));
    ASSERT_TRUE(WaitForValue("progopen", {0})) << Shot("surface");
    EXPECT_EQ(Value("progcodes"), (std::vector<int>{0, 2, 2}));
    EXPECT_EQ(Value("progsel"), std::vector<int>{1});
}
