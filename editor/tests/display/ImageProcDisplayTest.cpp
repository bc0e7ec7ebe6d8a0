// The image processing dialog as an operator meets it: on a display of the
// test's own, the crop taken from the caption's edge with one press, a
// right crop typed and shown by Enter without closing, the circle fade
// chosen and its left width typed; the preview shows the cut-away columns
// grey and the picture green, and OK returns the crop with the faded
// image. The dialog runs alone (ImageProcShow), which reports where its
// controls are and what it returned.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class ImageProcOnDisplay : public CHostOnDisplayTest {
protected:
    // Once the dialog's numbers are these.
    bool WaitForState(const std::string& strState, int nMs = 30000)
    {
        return m_x.WaitFor([&] {
            std::ifstream in(File("state.txt"));
            std::string strLine;
            return std::getline(in, strLine) && strLine == strState;
        }, nMs);
    }
    // An edit turns white once it has the focus.
    bool Focused(const QRect& rcEdit)
    {
        return m_x.WaitFor([&] { return m_x.Grab().pixel(rcEdit.left() + 3, rcEdit.center().y()) == 0xFFFFFFFFu; }, 10000);
    }
};

TEST_F(ImageProcOnDisplay, CropFadeAndPreviewThenOkReturnsTheProcessedImage)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_IMAGEPROC_SHOW_PATH), {u"ImageProcShow", CString(m_strRoot.c_str())}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("画像加工"); })) << Shot("active");

    // A click the just-activated window lost is given again.
    const QPoint area = Centre(dialog["croparea"]);
    bool bCropped = false;
    for (int nTry = 0; nTry < 3 && !bCropped; ++nTry) {
        m_x.Click(area.x(), area.y());
        bCropped = WaitForState("40 0 0 0 0 0 0 0 0", 3000);
    }
    ASSERT_TRUE(bCropped) << Shot("croparea");
    const QPoint right = Centre(dialog["cropright"]);
    m_x.Click(right.x(), right.y());
    ASSERT_TRUE(Focused(dialog["cropright"])) << Shot("cropright");
    m_x.Type("8");
    m_x.Key("Return");
    ASSERT_TRUE(WaitForState("40 0 8 0 0 0 0 0 0")) << Shot("cropright");
    const QPoint circle = Centre(dialog["circle"]);
    m_x.Click(circle.x(), circle.y());
    ASSERT_TRUE(WaitForState("40 0 8 0 2 0 0 0 0")) << Shot("circle");
    const QPoint fade = Centre(dialog["fadeleft"]);
    m_x.Click(fade.x(), fade.y());
    ASSERT_TRUE(Focused(dialog["fadeleft"])) << Shot("fadeleft");
    m_x.Type("30");
    ASSERT_TRUE(WaitForState("40 0 8 0 2 30 0 0 0")) << Shot("typed");

    // The 320 x 240 picture fitted into the area less 20 and centred: its
    // left eighth was cut away and shows grey, its centre is green.
    const QRect preview = dialog["preview"];
    int w = preview.width() - 20, h = w * 240 / 320;
    if (h > preview.height() - 20) {
        h = preview.height() - 20;
        w = 320 * h / 240;
    }
    const int x0 = preview.left() + (preview.width() - w) / 2, y0 = preview.top() + (preview.height() - h) / 2;
    const auto shown = [&] {
        const QImage screen = m_x.Grab();
        const QRgb cut = screen.pixel(x0 + w / 16, y0 + h / 2), centre = screen.pixel(x0 + w / 2, y0 + h / 2);
        const QRgb margin = screen.pixel(preview.left() + 3, preview.top() + 3);
        return cut == 0xFF808080u && margin == 0xFF808080u && qGreen(centre) > 150 && qRed(centre) < 40;
    };
    EXPECT_TRUE(m_x.WaitFor(shown, 10000)) << Shot("preview");
    Shot("faded");

    const QPoint ok = Centre(dialog["ok"]);
    m_x.Click(ok.x(), ok.y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() == 11; })) << Shot("ok");
    // Crop 40 left and 8 right; the circle fade clears the left edge.
    EXPECT_EQ(Result(), (std::vector<int>{1, 40, 0, 8, 0, 40, 0, 272, 240, 0, 255}));
    EXPECT_TRUE(m_x.WaitFor([&] { return IsGone("画像加工"); })) << Shot("closed");
}

} // namespace
