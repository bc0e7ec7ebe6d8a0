// The cut-out dialog of the draw control library as an operator meets it
// on a display of the test's own: the target dragged right by a quarter
// of the area, the second point's marker clicked, the target widened by a
// wheel notch, then OK; and on the library's own renderer, the preview
// playing the cut-out motion in the dialog. The dialog runs alone
// (CroppingShow).

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class CroppingOnDisplay : public CHostOnDisplayTest {
protected:
    int ScreenWidth() const override { return 1400; }
    int ScreenHeight() const override { return 900; }
};

// The blue of the target the show's scene draws.
bool IsTarget(QRgb c) { return qBlue(c) > 180 && qRed(c) < 90; }

TEST_F(CroppingOnDisplay, TheTargetIsDraggedAMarkerClickedAWheelNotchWidensItAndOkKeepsIt)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_CROPPING_SHOW_PATH), {u"CroppingShow", CString(m_strRoot.c_str())}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("切り出し設定"); })) << Shot("active");
    const QRect area = dialog["area"];
    const QPoint centre = area.center();
    ASSERT_TRUE(m_x.WaitFor([&] { return IsTarget(ScreenAt(centre)); })) << Shot("target");
    Shot("opened");

    // A quarter of the area to the right: 480 picture pixels, so the box's
    // centre moves a quarter of the area too.
    const int nQuarter = area.width() / 4;
    m_x.Drag(centre.x(), centre.y(), centre.x() + nQuarter, centre.y());
    ASSERT_TRUE(m_x.WaitFor([&] {
        return IsTarget(ScreenAt(centre + QPoint(nQuarter, 0))) && !IsTarget(ScreenAt(QPoint(area.left() + 5, centre.y())));
    })) << Shot("dragged");
    Shot("dragged");

    // The marker of the point at frame 30: 10 frames of start wait, 90 in
    // all, boxes 12 pixels wide below the bar at 96 dots per inch.
    const QRect tl = dialog["timeline"];
    const int nW = tl.width() - 13;
    const QPoint marker(tl.left() + (30 + 10) * nW / 90 + 6, tl.top() + 39);
    m_x.Click(marker.x(), marker.y());
    SettleShow();
    m_x.Wheel(centre.x(), centre.y(), -1);   // away from the operator: up
    SettleShow();
    Shot("marker and wheel");

    const QRect ok = dialog["ok"];
    m_x.Click(ok.center().x(), ok.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() >= 17; })) << Shot("ok");
    const std::vector<int> r = Result();
    EXPECT_EQ(r[0], 1);   // IDOK
    EXPECT_EQ(r[1], 3);
    EXPECT_EQ((std::vector<int>(r.begin() + 2, r.begin() + 7)), (std::vector<int>{0, 480, 0, 400, 225}));
    EXPECT_EQ((std::vector<int>(r.begin() + 7, r.begin() + 12)), (std::vector<int>{30, 0, 0, 405, 227}));
}

// The middle column of the blue picture in the area's middle row on the
// screen, -1 when the row shows none.
int BlueMiddle(const QImage& screen, const QRect& area)
{
    int nFirst = -1, nLast = -1;
    for (int x = area.left(); x <= area.right(); ++x)
        if (IsTarget(screen.pixel(x, area.center().y()))) {
            if (nFirst < 0) nFirst = x;
            nLast = x;
        }
    return nFirst < 0 ? -1 : (nFirst + nLast) / 2;
}

TEST_F(CroppingOnDisplay, ThePreviewPlaysTheCutOutMotionInTheDialogAndCancelReleasesTheRenderer)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_CROPPING_SHOW_PATH),
                                     {u"CroppingShow", CString(m_strRoot.c_str()), u"renderer"}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "cancel", dialog)) << Shot("dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("切り出し設定"); })) << Shot("active");
    const QRect area = dialog["area"];
    // The area's still picture at frame 0: the picture at the left.
    ASSERT_TRUE(m_x.WaitFor([&] { return BlueMiddle(m_x.Grab(), area) >= 0; })) << Shot("still");
    Shot("still");
    const QRect preview = dialog["preview"];
    m_x.Click(preview.center().x(), preview.center().y());
    // The preview window shows the picture moving to the right.
    std::vector<int> middles;
    ASSERT_TRUE(m_x.WaitFor(
        [&] {
            const int x = BlueMiddle(m_x.Grab(), area);
            if (x >= 0 && (middles.empty() || x != middles.back())) middles.push_back(x);
            if (middles.size() == 3) Shot("preview");
            return middles.size() >= 4;
        },
        30000))
        << Shot("preview");
    EXPECT_TRUE(std::is_sorted(middles.begin() + 1, middles.end()));
    Shot("playing");

    const QRect cancel = dialog["cancel"];
    m_x.Click(cancel.center().x(), cancel.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() >= 2; })) << Shot("cancel");
    const std::vector<int> r = Result();
    EXPECT_EQ(r[0], 2);   // IDCANCEL
    EXPECT_EQ(r[1], 1);   // the renderer released
}

} // namespace
