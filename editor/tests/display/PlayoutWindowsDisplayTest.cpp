// The playout engine's remote debug and next-output windows on a display
// of the test's own: the debug window shows the engine's statuses and its
// "キャンセル" cancels the take; double clicks send the next-output window
// behind the window it covers and then above it again (PlayoutWindowsShow).

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class PlayoutWindowsOnDisplay : public CHostOnDisplayTest {
protected:
    std::string State() const { return FirstLine("state.txt"); }
    QRgb At(const QPoint& pt) { return ScreenAt(pt); }
    // Two clicks at once, given again while the watched point keeps its
    // colour (a double click the window lost).
    bool DoubleClickUntil(const QPoint& at, const QPoint& watched, QRgb rgb)
    {
        for (int nTry = 0; nTry < 3; ++nTry) {
            m_x.Click(at.x(), at.y());
            m_x.Click(at.x(), at.y());
            SettleShow();
            if (m_x.WaitFor([&] { return At(watched) == rgb; }, 3000)) return true;
        }
        return false;
    }
};

TEST_F(PlayoutWindowsOnDisplay, StatusesShownCancelTakenAndTheNextOutputSentBackAndForth)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_PLAYOUT_WINDOWS_SHOW_PATH),
                                     {u"PlayoutWindowsShow", CString(m_strRoot.c_str())}));
    CHostRects rects;
    ASSERT_TRUE(WaitForRects("dialog.txt", "cover", rects)) << Shot("shown");
    ASSERT_TRUE(m_x.WaitFor([&] { return State() == "takes 0 Loaded Take Take"; }, 5000)) << Shot("statuses");
    const QRect next = rects["next"], cover = rects["cover"];
    const QPoint overlap((next.left() + cover.right()) / 2, (next.top() + cover.bottom()) / 2);
    const QPoint nextOnly(next.right() - 10, next.bottom() - 10);
    ASSERT_TRUE(m_x.WaitFor([&] { return At(overlap) == 0x2040E0; }, 5000)) << Shot("next on top");
    Shot("shown");

    for (int nTry = 0; nTry < 3 && State() != "takes 1 Loaded Take Take"; ++nTry) {
        m_x.Click(Centre(rects["cancel"]).x(), Centre(rects["cancel"]).y());
        SettleShow();
        m_x.WaitFor([&] { return State() == "takes 1 Loaded Take Take"; }, 3000);
    }
    EXPECT_EQ(State(), "takes 1 Loaded Take Take") << Shot("cancel");

    // The first double click lowers it under the cover, the next lifts it.
    ASSERT_TRUE(DoubleClickUntil(nextOnly, overlap, 0x808080)) << Shot("lowered");
    Shot("lowered");
    ASSERT_TRUE(DoubleClickUntil(nextOnly, overlap, 0x2040E0)) << Shot("raised");
    Shot("raised");
    EXPECT_EQ(At(nextOnly), 0x2040E0u);
}

} // namespace
