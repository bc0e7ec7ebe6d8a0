// The caption preview dialog on a display of the test's own: the caption
// waits for Take, Take clicked on screen plays it into the preview surface,
// after which only Top and Clear are enabled; Clear clicked leaves only Top
// (PreviewDlgShow).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class PreviewDlgOnDisplay : public CHostOnDisplayTest {
protected:
    std::string State() const { return FirstLine("state.txt"); }
    // A click the window lost is given again until the state reads want.
    bool ClickUntil(const QRect& rcButton, const std::string& strWant)
    {
        for (int nTry = 0; nTry < 3; ++nTry) {
            Reactivate("Lumora プレビュー");
            m_x.Click(rcButton.center().x(), rcButton.center().y());
            SettleShow();
            if (m_x.WaitFor([&] { return State() == strWant; }, 5000)) return true;
        }
        return false;
    }
};

TEST_F(PreviewDlgOnDisplay, TakePlaysTheCaptionIntoThePreviewAndClearLeavesTop)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_PREVIEW_DLG_SHOW_PATH), {u"PreviewDlgShow", CString(m_strRoot.c_str())}));
    CHostRects rects;
    ASSERT_TRUE(WaitForRects("dialog.txt", "take", rects)) << Shot("shown");
    ASSERT_TRUE(m_x.WaitFor([&] { return State() == "status 2 top 0 take 1 clear 0"; }, 10000))
        << State() << Shot("waiting for take");
    Shot("caption waits for take");

    ASSERT_TRUE(ClickUntil(rects["take"], "status 4 top 1 take 0 clear 1")) << State() << Shot("take");
    const QRect preview = rects["preview"];
    EXPECT_TRUE(m_x.WaitFor([&] { return ScreenAt(preview.center()) == 0xC02040; }, 5000))
        << std::hex << ScreenAt(preview.center()) << Shot("played");
    Shot("caption on air");

    ASSERT_TRUE(ClickUntil(rects["clear"], "status 5 top 1 take 0 clear 0")) << State() << Shot("clear");
    Shot("cleared");

    // Debug opens the engine's debug window beside the dialog, with its
    // labels on the dialog's face, not on white boxes.
    CXWindow dialog, debug;
    for (int nTry = 0; nTry < 3 && !Window("出力デバッグ", debug); ++nTry) {
        Reactivate("Lumora プレビュー");
        m_x.Click(rects["debug"].center().x(), rects["debug"].center().y());
        SettleShow();
        m_x.WaitFor([&] { return Window("出力デバッグ", debug); }, 5000);
    }
    ASSERT_TRUE(Window("出力デバッグ", debug)) << Shot("debug");
    ASSERT_TRUE(Window("Lumora プレビュー", dialog));
    m_x.WaitFor([&] { return Window("出力デバッグ", debug) && debug.frame.left() > dialog.frame.left(); }, 3000);
    Shot("debug window");
    EXPECT_LE(std::abs(debug.frame.left() - (dialog.frame.right() + 1)), 2) << Shot("debug placed");
    EXPECT_LE(std::abs(debug.frame.top() - dialog.frame.top()), 2);
    const QImage screen = m_x.Grab();
    // The labels' column of the status group (the log level list above it
    // is white by right).
    const QRect labels(debug.client.left() + debug.client.width() / 7, debug.client.top() + debug.client.height() * 2 / 5,
                       debug.client.width() / 6, debug.client.height() / 4);
    int nWhite = 0;
    for (int y = labels.top(); y <= labels.bottom(); ++y)
        for (int x = labels.left(); x <= labels.right(); ++x) nWhite += (screen.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_EQ(nWhite, 0) << Shot("labels");

    { std::ofstream(File("close.txt")) << "1\n"; }
    ASSERT_TRUE(m_x.WaitFor([&] { return !Result().empty(); }, 10000)) << Shot("close");
    EXPECT_EQ(Result(), std::vector<int>{5});
}

} // namespace
