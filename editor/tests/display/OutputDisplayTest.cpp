// The output dialogs as an operator meets them, on a display of the test's
// own. The preview: TAKE clicked plays, Space stops, Escape closes and the
// video window is handed back. The print setup: a margin typed past the
// range and Enter stores the top of the range. The dialogs run alone
// (OutputShow) over a scripted output video object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class OutputOnDisplay : public CHostOnDisplayTest {
protected:
    // The buttons the preview has enabled, as it last reported them.
    int Enabled() const { return ReadHostRects(File("dialog.txt"))["state"].x(); }
};

TEST_F(OutputOnDisplay, ThePreviewTakesStopsAndClosesWithTheOutputCleared)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_OUTPUT_SHOW_PATH),
                                     {u"OutputShow", CString(m_strRoot.c_str()), u"preview"}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "take", dialog)) << Shot("dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("プレビュー"); })) << Shot("active");
    // The output area is set: TAKE and CLEAR.
    ASSERT_TRUE(m_x.WaitFor([&] { return Enabled() == 10; }, 10000)) << Shot("ready");
    ASSERT_TRUE(WaitForRects("dialog.txt", "take", dialog));
    const QRect video = dialog["video"];
    EXPECT_EQ(video.width() * 9 / 16, video.height());
    EXPECT_EQ(m_x.Grab().pixel(video.center()), 0xFF2846C8u) << Shot("video");
    Shot("preview");

    const QPoint take = Centre(dialog["take"]);
    m_x.Click(take.x(), take.y());
    // Playing: TOP, STOP and CLEAR. A click lost to the window manager is
    // given again.
    if (!m_x.WaitFor([&] { return Enabled() == 13; }, 3000)) {
        ASSERT_TRUE(Reactivate("プレビュー"));
        m_x.Click(take.x(), take.y());
    }
    ASSERT_TRUE(m_x.WaitFor([&] { return Enabled() == 13; }, 10000)) << Shot("playing");
    Shot("playing");
    m_x.Key("space");
    ASSERT_TRUE(m_x.WaitFor([&] { return Enabled() == 11; }, 10000)) << Shot("stopped");
    m_x.Key("Escape");
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() == 4; })) << Shot("closed");
    EXPECT_EQ(Result(), (std::vector<int>{2, 1, 1, 1}));
    EXPECT_TRUE(m_x.WaitFor([&] { return IsGone("プレビュー"); })) << Shot("gone");
}

TEST_F(OutputOnDisplay, AMarginTypedPastTheRangeIsStoredClampedByEnter)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_OUTPUT_SHOW_PATH),
                                     {u"OutputShow", CString(m_strRoot.c_str()), u"print"}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "top", dialog)) << Shot("dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("印刷設定"); })) << Shot("active");
    ASSERT_TRUE(WaitForRects("dialog.txt", "top", dialog));
    const QRect top = dialog["top"];
    m_x.Click(top.center().x(), top.center().y());
    // The edit turns white once it has the focus.
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.Grab().pixel(top.right() - 3, top.center().y()) == 0xFFFFFFFFu; }, 10000))
        << Shot("focus");
    m_x.Key("End");
    for (int i = 0; i < 4; ++i) m_x.Key("BackSpace");
    m_x.Type("123456");
    Shot("typed");
    m_x.Key("Return");
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() == 2; })) << Shot("closed");
    EXPECT_EQ(Result(), (std::vector<int>{1, 9999}));
}

} // namespace
