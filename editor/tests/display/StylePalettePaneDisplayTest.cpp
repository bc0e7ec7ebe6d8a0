// The style palette pane as an operator meets it in the editor's frame: a
// click on a cell selects it, "↑適用" applies its style to the selected
// rectangle (one undo step more), and "取込" keeps the rectangle's style as
// the temporary cell. The frame runs in StylePalettePaneShow.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class StylePalettePaneOnDisplay : public CHostOnDisplayTest {
protected:
    int Value(const char* pszKey)
    {
        const CHostRects r = ReadHostRects(File("pane.txt"));
        const auto it = r.find(pszKey);
        return it != r.end() ? it->second.x() : -1;
    }
    // The frame's window title, as the host reports it.
    std::string FrameTitle()
    {
        std::ifstream in(File("pane.txt"));
        for (std::string strLine; std::getline(in, strLine);)
            if (strLine.rfind("frame ", 0) == 0) return strLine.substr(6);
        return {};
    }
    // Clicks the centre until the state shows the click took; a click the
    // window lost is given again.
    bool ClickUntil(const QRect& rc, const std::function<bool()>& done)
    {
        for (int nTry = 0; nTry < 3; ++nTry) {
            m_x.Click(rc.center().x(), rc.center().y());
            SettleShow();
            if (m_x.WaitFor(done, 3000)) return true;
        }
        return false;
    }
    std::string m_strTitle;
};

TEST_F(StylePalettePaneOnDisplay, CellSelectedAppliedAndTakenInAsTheTemporaryCell)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_STYLE_PALETTE_PANE_SHOW_PATH),
                                     {u"StylePalettePaneShow", CString(m_strRoot.c_str())}));
    CHostRects pane;
    ASSERT_TRUE(WaitForRects("pane.txt", "title0", pane)) << Shot("pane");
    m_strTitle = FrameTitle();
    ASSERT_FALSE(m_strTitle.empty());
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive(m_strTitle.c_str()); })) << Shot("active");
    Shot("palette-opened");
    ASSERT_EQ(Value("selected"), -1);

    ASSERT_TRUE(ClickUntil(pane["title0"], [&] { return Value("selected") == 0; })) << Shot("selected");
    const int nUndo = Value("undo");
    ASSERT_TRUE(ClickUntil(pane["apply"], [&] { return Value("undo") == nUndo + 1; })) << Shot("applied");
    ASSERT_TRUE(ClickUntil(pane["tempbutton"], [&] { return Value("temp") == 1; })) << Shot("temp");
    Shot("palette-temp");
}

} // namespace
