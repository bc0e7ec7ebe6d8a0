// The output control's status window, the output manager's timing window
// and the playout engine's debug window on a display of the test's own
// (OutputDebugShow): "キャンセル" clears the output and its standby and the
// window stays; the timing window dragged larger by its frame's corner
// stretches its table, and a click on the table restarts the stopwatches;
// ">" widens the playout window to its board counters and narrows it again.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class OutputDebugOnDisplay : public CHostOnDisplayTest {
protected:
    std::string State() const { return FirstLine("state.txt"); }
    // One field of the state line: the word after the name.
    std::string Field(const std::string& strName) const
    {
        std::istringstream in(State());
        for (std::string w; in >> w;)
            if (w == strName && in >> w) return w;
        return {};
    }
};

TEST_F(OutputDebugOnDisplay, ClearKeepsTheWindowAndTheTimingTableFollowsItsWindow)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_OUTPUT_DEBUG_SHOW_PATH), {u"OutputDebugShow", CString(m_strRoot.c_str())}));
    CHostRects rects;
    ASSERT_TRUE(WaitForRects("dialog.txt", "table", rects)) << Shot("shown");
    ASSERT_TRUE(m_x.WaitFor([&] { return Field("shown") == "1"; }, 5000)) << Shot("state");
    Shot("shown");

    for (int nTry = 0; nTry < 3 && Field("clears") != "1"; ++nTry) {
        m_x.Click(Centre(rects["clear"]).x(), Centre(rects["clear"]).y());
        m_x.WaitFor([&] { return Field("clears") == "1"; }, 3000);
    }
    EXPECT_EQ(Field("clears"), "1") << Shot("clear");
    EXPECT_EQ(Field("shown"), "1");
    EXPECT_EQ(Field("closes"), "0");

    // The frame's lower right corner of the timing window.
    const QRect table = rects["table"];
    CXWindow timing;
    bool bFound = false;
    for (const CXWindow& w : m_x.Clients())
        if (w.client.topLeft() == table.topLeft()) timing = w, bFound = true;
    ASSERT_TRUE(bFound) << Shot("timing window");
    const std::string strBefore = Field("client");
    // The window manager starts a resize only once it has handled the
    // press: motion it reads after the button is up resizes nothing, so a
    // busy manager let a burst of drag events go by. The button stays down
    // until the frame follows the pointer, and only then is let go.
    const auto frameOf = [&]() -> QRect {
        for (const CXWindow& w : m_x.Clients())
            if (w.id == timing.id) return w.frame;
        return {};
    };
    for (int nTry = 0; nTry < 3 && Field("client") == strBefore; ++nTry) {
        const QRect frame = frameOf();
        const QPoint corner(frame.right() - 1, frame.bottom() - 1);
        m_x.Press(corner.x(), corner.y());
        bool bFollows = false;
        for (int i = 1; i <= 8 && !bFollows; ++i) {
            m_x.MoveTo(corner.x() + 15 * i, corner.y() + 8 * i);
            // The window manager's first motion of a drag starts the resize
            // and resizes nothing: judged once it has handled the motion.
            bFollows = m_x.SettleWindowManager() ? frameOf().width() > frame.width()
                                                 : m_x.WaitFor([&] { return frameOf().width() > frame.width(); }, 1000);
        }
        m_x.MoveTo(corner.x() + 120, corner.y() + 60);
        m_x.WaitFor([&] { return frameOf().width() >= frame.width() + 110; }, 3000);
        m_x.Release();
        m_x.WaitFor([&] { return Field("client") != strBefore; }, 3000);
    }
    ASSERT_NE(Field("client"), strBefore) << Shot("resized");
    EXPECT_TRUE(m_x.WaitFor([&] { return Field("table") == Field("client"); }, 3000)) << State();
    Shot("resized");

    for (int nTry = 0; nTry < 3 && Field("resets") != "12"; ++nTry) {
        m_x.Click(table.left() + 40, table.top() + 40);
        m_x.WaitFor([&] { return Field("resets") == "12"; }, 3000);
    }
    EXPECT_EQ(Field("resets"), "12") << Shot("reset");
    Shot("reset");
}

TEST_F(OutputDebugOnDisplay, TheExpandButtonWidensThePlayoutWindowAndNarrowsItAgain)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_OUTPUT_DEBUG_SHOW_PATH), {u"OutputDebugShow", CString(m_strRoot.c_str())}));
    CHostRects rects;
    ASSERT_TRUE(WaitForRects("dialog.txt", "expand", rects)) << Shot("shown");
    ASSERT_TRUE(m_x.WaitFor([&] { return Field("expanded") == "0"; }, 5000)) << Shot("state");
    const std::string strNarrow = Field("playout");
    EXPECT_EQ(std::stoi(strNarrow), rects["expand"].right() + 1 - rects["playout"].left());
    Shot("narrow");

    const QPoint expand = Centre(rects["expand"]);
    for (int nTry = 0; nTry < 3 && Field("expanded") != "1"; ++nTry) {
        m_x.Click(expand.x(), expand.y());
        m_x.WaitFor([&] { return Field("expanded") == "1"; }, 3000);
    }
    ASSERT_EQ(Field("expanded"), "1") << Shot("widened");
    EXPECT_GT(std::stoi(Field("playout")), 3 * std::stoi(strNarrow)) << State();
    Shot("widened");

    for (int nTry = 0; nTry < 3 && Field("expanded") != "0"; ++nTry) {
        m_x.Click(expand.x(), expand.y());
        m_x.WaitFor([&] { return Field("expanded") == "0"; }, 3000);
    }
    EXPECT_EQ(Field("playout"), strNarrow) << Shot("narrowed");
}

} // namespace
