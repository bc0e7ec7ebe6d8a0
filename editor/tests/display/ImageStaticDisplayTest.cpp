// The file dialog's preview picture on a display of the test's own: a
// click on a picture's row shows it in the preview, fitted at its own
// aspect between bands of the background, and a click on another row
// replaces it (ImageStaticShow).

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class ImageStaticOnDisplay : public CHostOnDisplayTest {
protected:
    std::string State() const { return FirstLine("state.txt"); }
    QRgb At(const QPoint& pt) { return ScreenAt(pt); }
    // A click on the row, given again while the preview does not change.
    bool Choose(const QRect& rcRow, const std::string& strState)
    {
        for (int nTry = 0; nTry < 3; ++nTry) {
            m_x.Click(rcRow.center().x(), rcRow.center().y());
            if (m_x.WaitFor([&] { return State() == strState; }, 4000)) return true;
        }
        return false;
    }
};

TEST_F(ImageStaticOnDisplay, ChosenPicturesShowFittedInThePreview)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_IMAGE_STATIC_SHOW_PATH), {u"ImageStaticShow", CString(m_strRoot.c_str())}));
    CHostRects rects;
    ASSERT_TRUE(WaitForRects("dialog.txt", "blue", rects)) << Shot("dialog");
    Shot("opened");
    const QRect preview = rects["preview"];
    ASSERT_FALSE(preview.isEmpty());

    ASSERT_TRUE(Choose(rects["red"], "preview 1 192 108")) << Shot("red chosen");
    EXPECT_TRUE(m_x.WaitFor([&] { return At(preview.center()) == 0xE02020; }, 5000)) << Shot("red shown");
    Shot("red shown");

    // A tall picture: drawn at the centre, the sides left to the background.
    ASSERT_TRUE(Choose(rects["blue"], "preview 1 90 160")) << Shot("blue chosen");
    EXPECT_TRUE(m_x.WaitFor([&] { return At(preview.center()) == 0x2040E0; }, 5000)) << Shot("blue shown");
    const QPoint side(preview.left() + 2, preview.center().y());
    EXPECT_NE(At(side), 0x2040E0u) << Shot("blue bands");
    EXPECT_NE(At(side), 0xE02020u);
    Shot("blue shown");

    for (int nTry = 0; nTry < 3 && Result().empty(); ++nTry) {
        m_x.Key("Escape");
        m_x.WaitFor([&] { return !Result().empty(); }, 4000);
    }
    EXPECT_EQ(Result(), std::vector<int>{2}) << Shot("closed");
}

} // namespace
