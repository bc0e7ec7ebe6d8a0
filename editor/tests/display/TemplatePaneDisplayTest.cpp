// The template pane as an operator meets it: on a display of the test's
// own, a click selects a draw file's cell, a double click opens it into
// the caption, a double click on a folder's cell lists the folder and "↑"
// goes back. The pane runs on the editor's frame over an empty caption
// (TemplatePaneShow), which reports where its controls are and what the
// pane and the caption hold.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class TemplatePaneOnDisplay : public CHostOnDisplayTest {
protected:
    // The value of a "name ..." line of the state, or empty.
    std::string State(const char* pszName) const
    {
        std::ifstream in(File("state.txt"));
        for (std::string strLine; std::getline(in, strLine);)
            if (strLine.rfind(std::string(pszName) + ' ', 0) == 0) return strLine.substr(std::strlen(pszName) + 1);
        return {};
    }
    // The clicks given again while their effect does not show: a click the
    // window manager swallowed while it moved the activation is lost.
    bool ClickUntil(const QPoint& at, int nClicks, const char* pszName, const std::string& strValue)
    {
        for (int nTry = 0; nTry < 3; ++nTry) {
            for (int i = 0; i < nClicks; ++i) m_x.Click(at.x(), at.y());
            SettleShow();
            if (m_x.WaitFor([&] { return State(pszName) == strValue; }, 4000)) return true;
        }
        return false;
    }
};

TEST_F(TemplatePaneOnDisplay, SelectOpenIntoTheCaptionAndBrowseFolders)
{
    ASSERT_TRUE(
        m_show.CreateProcess(CString(KW_TEMPLATE_PANE_SHOW_PATH), {u"TemplatePaneShow", CString(m_strRoot.c_str())}));
    CHostRects pane;
    ASSERT_TRUE(WaitForRects("state.txt", "cell1", pane)) << Shot("pane");
    ASSERT_EQ(State("folder"), "forms");
    ASSERT_EQ(State("objects"), "0");

    // Item 0 is the folder "sub", item 1 the draw file.
    ASSERT_TRUE(ClickUntil(Centre(pane["cell1"]), 1, "selected", "1")) << Shot("select");
    Shot("selected");
    ASSERT_TRUE(ClickUntil(Centre(pane["cell1"]), 2, "objects", "1")) << Shot("open");
    Shot("opened");

    ASSERT_TRUE(ClickUntil(Centre(pane["cell0"]), 2, "folder", "sub")) << Shot("folder");
    EXPECT_EQ(State("selected"), "-1");
    Shot("sub");
    EXPECT_TRUE(ClickUntil(Centre(pane["up"]), 1, "folder", "forms")) << Shot("up");
}

} // namespace
