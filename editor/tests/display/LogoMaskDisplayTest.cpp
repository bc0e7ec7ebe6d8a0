// The logo edge mask dialog as an operator meets it on a display of the
// test's own: "四角" clicked, a rectangle dragged over the top of the logo,
// the edge seen gone inside it, then OK. The dialog runs alone
// (LogoMaskShow).

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class LogoMaskOnDisplay : public CHostOnDisplayTest {
protected:
    std::vector<int> Result()
    {
        std::ifstream in(File("result.txt"));
        std::vector<int> result;
        for (int n; in >> n;) result.push_back(n);
        return result;
    }
};

// The canvas shows the logo centred: the red edge runs round the blue
// picture. A point is red when its red is high and its blue low.
bool IsRed(QRgb c) { return qRed(c) > 200 && qBlue(c) < 80 && qGreen(c) < 80; }

TEST_F(LogoMaskOnDisplay, ARectangleDraggedOverTheEdgeTakesItAwayAndOkKeepsIt)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_LOGO_MASK_SHOW_PATH), {u"LogoMaskShow", CString(m_strRoot.c_str())}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("ロゴエッジマスク"); })) << Shot("active");

    // The edge above the picture's middle, found on the screen: the first
    // red row from the top in the canvas's centre column.
    const QRect canvas = dialog["canvas"];
    const int xMid = canvas.center().x();
    int yEdge = -1;
    ASSERT_TRUE(m_x.WaitFor([&] {
        const QImage screen = m_x.Grab();
        for (int y = canvas.top(); y < canvas.bottom() && yEdge < 0; ++y)
            if (IsRed(screen.pixel(xMid, y))) yEdge = y;
        return yEdge >= 0;
    })) << Shot("edge");
    Shot("opened");

    // "四角" shows pressed (the skin's blue) before the drag begins; a
    // click the just-activated window lost is given again.
    const QRect rect = dialog["rect"];
    const auto rectMode = [&] {
        const QRgb c = m_x.Grab().pixel(rect.left() + 3, rect.center().y());
        return qBlue(c) > 150 && qRed(c) < 80;
    };
    bool bRectMode = false;
    for (int nTry = 0; nTry < 3 && !bRectMode; ++nTry) {
        m_x.Click(rect.center().x(), rect.center().y());
        SettleShow();
        bRectMode = m_x.WaitFor(rectMode, 3000);
    }
    ASSERT_TRUE(bRectMode) << Shot("rectangle mode");
    // Over the edge and the top of the picture: the edge round that part
    // of the picture goes.
    m_x.Drag(xMid - 30, yEdge - 8, xMid + 30, yEdge + 24);
    ASSERT_TRUE(m_x.WaitFor([&] { return !IsRed(m_x.Grab().pixel(xMid, yEdge + 1)); })) << Shot("masked");
    Shot("masked");

    const QRect ok = dialog["ok"];
    m_x.Click(ok.center().x(), ok.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() >= 4; })) << Shot("ok");
    EXPECT_EQ(Result(), (std::vector<int>{1, 1, 1, 4}));    // IDOK, one rectangle
}

} // namespace
