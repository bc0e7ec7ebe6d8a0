// The colour palette pane as an operator meets it: on a display of the
// test's own, a swatch dragged onto the style pane's face preview recolours
// the selected rectangle with one undo step, and a swatch dragged onto the
// trash button is removed once the question is answered. The panes run on
// the editor's frame over a caption (ColorPaletteShow), which reports where
// its controls are and what the rectangle holds.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class ColorPaletteOnDisplay : public CHostOnDisplayTest {
protected:
    std::string State(const char* pszName) const
    {
        std::ifstream in(File("state.txt"));
        for (std::string strLine; std::getline(in, strLine);)
            if (strLine.rfind(std::string(pszName) + ' ', 0) == 0) return strLine.substr(std::strlen(pszName) + 1);
        return {};
    }
    bool WaitState(const char* pszName, const std::string& strValue, int nMs = 10000)
    {
        return m_x.WaitFor([&] { return State(pszName) == strValue; }, nMs);
    }
};

TEST_F(ColorPaletteOnDisplay, SwatchesDragOntoTheFaceAndIntoTheTrash)
{
    ASSERT_TRUE(
        m_show.CreateProcess(CString(KW_COLOR_PALETTE_SHOW_PATH), {u"ColorPaletteShow", CString(m_strRoot.c_str())}));
    CHostRects rects;
    ASSERT_TRUE(WaitForRects("state.txt", "red", rects)) << Shot("start");
    ASSERT_TRUE(WaitState("entries", "2")) << Shot("start");
    const std::string strUndo = State("undo");
    Shot("start");

    // A drag lost on the way is given again.
    const QPoint red = Centre(rects["red"]);
    const QPoint face(rects["face"].left() + 6, rects["face"].center().y());
    for (int nTry = 0; nTry < 3 && State("colour") != "220 30 30"; ++nTry) {
        m_x.Drag(red.x(), red.y(), face.x(), face.y());
        WaitState("colour", "220 30 30", 4000);
    }
    EXPECT_EQ(State("colour"), "220 30 30") << Shot("dropped");
    EXPECT_NE(State("undo"), strUndo);
    Shot("dropped");

    const QPoint green = Centre(rects["green"]);
    const QPoint trash = Centre(rects["trash"]);
    const size_t nWindows = m_x.Clients().size();
    m_x.Drag(green.x(), green.y(), trash.x(), trash.y());
    // The question box takes the keys once it shows.
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.Clients().size() > nWindows; }, 10000)) << Shot("question");
    Shot("question");
    for (int nTry = 0; nTry < 3 && State("entries") != "1"; ++nTry) {
        m_x.Key("Return");
        WaitState("entries", "1", 4000);
    }
    EXPECT_EQ(State("entries"), "1") << Shot("deleted");
    Shot("deleted");
}

} // namespace
