// The 3D scene settings and light filter dialogs as an operator meets
// them, on a display of the test's own. The scene dialog shows the scene's
// picture with the red cross at its centre; the X slider dragged moves the
// centre and the cross, the numeric distance and a light value typed go
// back on OK. The light dialog holds a typed width to 100 and steps its
// slope with the spin. Each runs alone (SceneDialogsShow), which reports
// where its controls are and what it returned.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class SceneDialogsOnDisplay : public CHostOnDisplayTest {
protected:
    std::vector<double> Result() const
    {
        std::ifstream in(File("result.txt"));
        std::vector<double> v;
        for (double d; in >> d;) v.push_back(d);
        return v;
    }
    bool Start(const char* pszWhich, const char* pszTitle, CHostRects& dialog)
    {
        if (!m_show.CreateProcess(CString(KW_SCENE_SHOW_PATH),
                                  {u"SceneDialogsShow", CString(m_strRoot.c_str()), CString(pszWhich)}))
            return false;
        return WaitForRects("dialog.txt", "ok", dialog) && m_x.WaitFor([&] { return IsActive(pszTitle); });
    }
    // An edit turns white once it has the focus; keys sent before would
    // reach the control that had it.
    bool ClickFocused(const QRect& rcEdit)
    {
        m_x.Click(rcEdit.center().x(), rcEdit.center().y());
        return m_x.WaitFor([&] { return m_x.Grab().pixel(rcEdit.right() - 3, rcEdit.center().y()) == 0xFFFFFFFFu; },
                           10000);
    }
    // The column of the rectangle in which every row is pure red.
    static int RedColumn(const QImage& screen, const QRect& rc)
    {
        for (int x = rc.left(); x <= rc.right(); ++x) {
            bool bRed = true;
            for (int y = rc.top(); y <= rc.bottom() && bRed; y += 7) bRed = screen.pixel(x, y) == 0xFFFF0000u;
            if (bRed) return x;
        }
        return -1;
    }
};

TEST_F(SceneDialogsOnDisplay, TheSceneFollowsTheSliderAndTheTypedValuesReturnOnOk)
{
    CHostRects dialog;
    ASSERT_TRUE(Start("scene", "3Dシーン設定", dialog)) << Shot("scene");
    const QRect preview = dialog["preview"];
    // The capture's blue half and its green half over black, the cross at
    // the centre.
    const auto shown = [&] {
        const QImage screen = m_x.Grab();
        return screen.pixel(preview.left() + 3, preview.top() + 3) == 0xFF0000FFu &&
               screen.pixel(preview.right() - 3, preview.top() + 3) == 0xFF008000u &&
               RedColumn(screen, preview) == preview.left() + preview.width() / 2;
    };
    ASSERT_TRUE(m_x.WaitFor(shown, 10000)) << Shot("preview");

    // The thumb dragged from the middle of the track to three quarters.
    const QRect slider = dialog["xslider"];
    m_x.Drag(slider.center().x(), slider.center().y(), slider.left() + slider.width() * 3 / 4, slider.center().y());
    int nCross = -1;
    ASSERT_TRUE(m_x.WaitFor([&] {
        nCross = RedColumn(m_x.Grab(), preview);
        return nCross > preview.left() + preview.width() / 2 + 10;
    }, 10000)) << Shot("dragged");
    Shot("dragged");

    // A checked radio shows its blue dot.
    const QRect numeric = dialog["numeric"];
    m_x.Click(numeric.center().x(), numeric.center().y());
    const auto checked = [&] {
        const QImage screen = m_x.Grab();
        for (int x = numeric.left(); x < numeric.left() + numeric.height(); ++x) {
            const QRgb p = screen.pixel(x, numeric.center().y());
            if (qBlue(p) > 150 && qRed(p) < 100) return true;
        }
        return false;
    };
    ASSERT_TRUE(m_x.WaitFor(checked, 10000)) << Shot("numeric");
    // The wait above may have seen the cross on its way, at a motion of the
    // drag before the last; the dialog has painted what came after the
    // release by the time it shows the radio checked.
    nCross = RedColumn(m_x.Grab(), preview);
    ASSERT_TRUE(ClickFocused(dialog["distance"])) << Shot("distance");
    m_x.Type("250");
    ASSERT_TRUE(ClickFocused(dialog["diffuse"])) << Shot("diffuse");
    m_x.Type("0.5");
    Shot("typed");
    const QPoint ok = Centre(dialog["ok"]);
    m_x.Click(ok.x(), ok.y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() == 6; })) << Shot("ok");
    const std::vector<double> result = Result();
    EXPECT_EQ(result[0], 1);
    // A whole number to the right of the centre, which the scene was given
    // and which puts the cross where it was seen.
    const double dX = result[1];
    EXPECT_GT(dX, 100);
    EXPECT_EQ(dX, static_cast<int>(dX));
    EXPECT_EQ(result[5], dX);
    EXPECT_EQ(nCross, preview.left() + static_cast<int>(preview.width() / 1920.0 * dX) + preview.width() / 2);
    EXPECT_EQ(result[2], 2);
    EXPECT_EQ(result[3], 250);
    EXPECT_EQ(result[4], 0.5);
    EXPECT_TRUE(m_x.WaitFor([&] { return IsGone("3Dシーン設定"); })) << Shot("closed");
}

TEST_F(SceneDialogsOnDisplay, TheLightDialogHoldsATypedWidthAndStepsTheSlope)
{
    CHostRects dialog;
    ASSERT_TRUE(Start("light", "ライティング設定", dialog)) << Shot("light");
    ASSERT_TRUE(ClickFocused(dialog["width"])) << Shot("width");
    m_x.Type("150");
    m_x.Key("Tab");
    const QRect spin = dialog["slopespin"];
    m_x.Click(spin.center().x(), spin.top() + spin.height() / 4);
    Shot("values");
    const QPoint ok = Centre(dialog["ok"]);
    m_x.Click(ok.x(), ok.y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() == 3; })) << Shot("ok");
    EXPECT_EQ(Result(), (std::vector<double>{1, 100, -44}));
    EXPECT_TRUE(m_x.WaitFor([&] { return IsGone("ライティング設定"); })) << Shot("closed");
}

} // namespace
