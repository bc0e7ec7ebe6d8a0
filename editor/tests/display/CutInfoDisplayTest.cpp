// The cut split dialog as an operator meets it on a display of the test's
// own: the whole picture with the text, "プレビュー" showing take 0 without
// the text, "TAKE" bringing it in, "終了" back to the whole picture, then
// OK. The dialog runs alone (CutInfoShow).

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class CutInfoOnDisplay : public CHostOnDisplayTest {
protected:
    // The rectangles where they are once the window manager has placed
    // the dialog: the host wrote them as the dialog first showed.
    bool PlacedRects(CHostRects& rects)
    {
        if (!WaitForRects("dialog.txt", "text", rects)) return false;
        QRect client;
        for (const CXWindow& w : m_x.Clients())
            if (w.title == "カット分割") client = w.client;
        if (client.isNull()) return false;
        const QPoint shift = client.topLeft() - rects["window"].topLeft();
        for (auto& [name, rc] : rects) rc.translate(shift);
        return true;
    }
};

// Lit points of the screen inside the text's part of the preview.
int LitPoints(const QImage& screen, const QRect& rc)
{
    int n = 0;
    for (int y = rc.top(); y <= rc.bottom(); ++y)
        for (int x = rc.left(); x <= rc.right(); ++x)
            if (qGray(screen.pixel(x, y)) > 100) ++n;
    return n;
}

TEST_F(CutInfoOnDisplay, PreviewStepsFromTheFirstTakeToTheTextAndOkKeepsThePlan)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_CUT_INFO_SHOW_PATH), {u"CutInfoShow", CString(m_strRoot.c_str())}));
    CHostRects dialog;
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("カット分割"); })) << Shot("active");
    ASSERT_TRUE(PlacedRects(dialog)) << Shot("dialog");
    const QRect text = dialog["text"];
    const auto textShown = [&] { return LitPoints(m_x.Grab(), text) > 20; };
    ASSERT_TRUE(m_x.WaitFor(textShown)) << Shot("whole");
    Shot("opened");

    // Each press waits for the picture it brings; a press the
    // just-activated window lost is given again.
    const QRect preview = dialog["preview"];
    const auto press = [&](const std::function<bool()>& fnShown) {
        for (int nTry = 0; nTry < 3; ++nTry) {
            m_x.Click(preview.center().x(), preview.center().y());
            SettleShow();
            if (m_x.WaitFor(fnShown, 3000)) return true;
        }
        return false;
    };
    ASSERT_TRUE(press([&] { return !textShown(); })) << Shot("take 0");
    Shot("take0");
    ASSERT_TRUE(press(textShown)) << Shot("take 1");
    Shot("take1");

    const QRect ok = dialog["ok"];
    m_x.Click(ok.center().x(), ok.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() >= 4; })) << Shot("ok");
    EXPECT_EQ(Result(), (std::vector<int>{1, 2, 1, 1}));   // IDOK, both rows, one take, all shown
}

} // namespace
