// The hue, saturation and brightness dialog as an operator meets it: on a
// display of the test's own, a hue typed into the focused edit, a press on
// the saturation slider, the wheel over brightness and the arrow keys in
// the key's edit; the preview shows the picture over the checkerboard, and
// OK returns the four values. The dialog runs alone (ConvertHsbShow),
// which reports where its controls are and what it returned.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class ConvertHsbOnDisplay : public CHostOnDisplayTest {
protected:
    // An edit turns white once it has the focus; the wheel goes to the
    // focus, so a turn sent earlier would reach the edit before it.
    bool Focused(const QRect& rcEdit)
    {
        return m_x.WaitFor([&] { return m_x.Grab().pixel(rcEdit.right() - 3, rcEdit.center().y()) == 0xFFFFFFFFu; }, 10000);
    }
};

TEST_F(ConvertHsbOnDisplay, TypedSlidWheeledAndSteppedValuesPreviewAndReturnOnOk)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_HSB_SHOW_PATH), {u"ConvertHsbShow", CString(m_strRoot.c_str())}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("色相・彩度・明度"); })) << Shot("active");

    // The hue's edit has the focus with its "0" selected: typing replaces it.
    m_x.Type("30");
    // The saturation thumb dragged to the right end of its track: its
    // maximum.
    const QRect saturation = dialog["saturation"];
    m_x.Drag(saturation.center().x(), saturation.center().y(), saturation.right() - 1, saturation.center().y());
    // A notch of the wheel away from the operator over the focused brightness.
    const QPoint brightness = Centre(dialog["brightness"]);
    m_x.Click(brightness.x(), brightness.y());
    ASSERT_TRUE(Focused(dialog["brightness"])) << Shot("brightness");
    m_x.Wheel(brightness.x(), brightness.y(), -1);
    // Two steps up and one down in the key's edit.
    const QPoint key = Centre(dialog["key"]);
    m_x.Click(key.x(), key.y());
    ASSERT_TRUE(Focused(dialog["key"])) << Shot("key");
    m_x.Key("Up");
    m_x.Key("Up");
    m_x.Key("Down");

    // The bars fill the top two thirds of the area; the transparent band
    // below shows both squares of the checkerboard.
    const QRect preview = dialog["preview"];
    const auto shown = [&] {
        const QImage screen = m_x.Grab();
        const QRgb top = screen.pixel(preview.left() + 2, preview.top() + 2);
        const QRgb band1 = screen.pixel(preview.left() + 1, preview.bottom() - 1);
        const QRgb band2 = screen.pixel(preview.left() + 5, preview.bottom() - 1);
        const bool bChecker = (qRed(band1) == 0x8C && qRed(band2) == 0x5A) || (qRed(band1) == 0x5A && qRed(band2) == 0x8C);
        return bChecker && qGray(band1) == qRed(band1) && qRed(top) > 200 && qBlue(top) < 60 && qGreen(top) > 60;
    };
    EXPECT_TRUE(m_x.WaitFor(shown, 10000)) << Shot("preview");
    Shot("values");

    const QPoint ok = Centre(dialog["ok"]);
    m_x.Click(ok.x(), ok.y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() == 5; })) << Shot("ok");
    EXPECT_EQ(Result(), (std::vector<int>{1, 30, 100, 1, 1}));
    EXPECT_TRUE(m_x.WaitFor([&] { return IsGone("色相・彩度・明度"); })) << Shot("closed");
}

} // namespace
