// The 16:9 fit of the monitor's window at 96 and 144 dpi.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tools/CptMonitor/MonitorLayout.h"

namespace {

// Width and height that the window has beyond its client area. OnSizing and MinTrackSize deal in
// window sizes and Place in client sizes, so a window of 1200 x 800 is placed as 1184 x 761.
constexpr int kNcx = 16, kNcy = 39;

struct CDpi {
    double x, y;
};

class MonitorLayoutAt : public ::testing::TestWithParam<CDpi> {};

// The picture a client size gives is 16:9 up to the truncation of one axis.
void ExpectSixteenByNine(const CMonitorLayout& layout, const RECT& rcWindow, bool bPanel)
{
    const CMonitorPlaces p =
        layout.Place(rcWindow.right - rcWindow.left - kNcx, rcWindow.bottom - rcWindow.top - kNcy, bPanel);
    const int pw = p.rcPicture.right - p.rcPicture.left, ph = p.rcPicture.bottom - p.rcPicture.top;
    // Both sides are multiplied out to stay in whole numbers. Cutting the height by less than one
    // pixel moves the difference by less than 16: a width of 589 gives 331.3, cut to 331, and 5301
    // - 5296 is 5.
    EXPECT_LE(std::abs(pw * 9 - ph * 16), 16) << pw << " x " << ph;
}

TEST_P(MonitorLayoutAt, EachEdgeKeepsThePictureSixteenByNine)
{
    const CMonitorLayout layout{CMonitorMetrics(GetParam().x, GetParam().y)};
    const RECT start{100, 100, 1300, 900};
    // Dragging a side keeps that side where the user put it and lets the right or bottom edge give
    // way. Dragging a corner keeps the opposite corner fixed and moves only the two edges that
    // meet at the dragged one.
    const struct {
        MonitorEdge edge;
        bool bLeft, bTop, bRight, bBottom;  // which sides may move
    } cases[] = {
        {MonitorEdge::Right, false, false, false, true},  {MonitorEdge::Left, false, false, false, true},
        {MonitorEdge::Bottom, false, false, true, false}, {MonitorEdge::Top, false, false, true, false},
        {MonitorEdge::TopLeft, true, true, false, false}, {MonitorEdge::TopRight, false, true, true, false},
        {MonitorEdge::BottomLeft, true, false, false, true}, {MonitorEdge::BottomRight, false, false, true, true},
    };
    // The side panel takes width from the picture, so each edge is fitted both ways. The trace
    // number is the edge times ten plus the panel flag.
    for (bool bPanel : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(static_cast<int>(c.edge) * 10 + bPanel);
            RECT rc = start;
            layout.OnSizing(c.edge, rc, kNcx, kNcy, bPanel);
            if (!c.bLeft) { EXPECT_EQ(rc.left, start.left); }
            if (!c.bTop) { EXPECT_EQ(rc.top, start.top); }
            if (!c.bRight) { EXPECT_EQ(rc.right, start.right); }
            if (!c.bBottom) { EXPECT_EQ(rc.bottom, start.bottom); }
            ExpectSixteenByNine(layout, rc, bPanel);
        }
}

TEST_P(MonitorLayoutAt, CornerTakesTheSmallerFit)
{
    const CMonitorLayout layout{CMonitorMetrics(GetParam().x, GetParam().y)};
    // Wide: the height decides, so the width shrinks; tall: the other way.
    RECT wide{0, 0, 3000, 800};
    layout.OnSizing(MonitorEdge::BottomRight, wide, kNcx, kNcy, false);
    EXPECT_LT(wide.right, 3000);
    EXPECT_EQ(wide.bottom, 800);
    RECT tall{0, 0, 1000, 3000};
    layout.OnSizing(MonitorEdge::BottomRight, tall, kNcx, kNcy, false);
    EXPECT_EQ(tall.right, 1000);
    EXPECT_LT(tall.bottom, 3000);
    ExpectSixteenByNine(layout, wide, false);
    ExpectSixteenByNine(layout, tall, false);
}

TEST_P(MonitorLayoutAt, SidePanelWidensTheMinimum)
{
    const CMonitorLayout layout{CMonitorMetrics(GetParam().x, GetParam().y)};
    const SIZE hidden = layout.MinTrackSize(kNcx, kNcy, false), shown = layout.MinTrackSize(kNcx, kNcy, true);
    // The panel adds exactly its own width and no height, so showing it leaves the smallest
    // picture as it is.
    EXPECT_EQ(shown.cx - hidden.cx, layout.Metrics().nSideW);
    EXPECT_EQ(shown.cy, hidden.cy);
    // The minimum client holds the 16:9 picture the button row needs.
    RECT rc{0, 0, hidden.cx, hidden.cy};
    ExpectSixteenByNine(layout, rc, false);
}

// The third pair has different dpi on its axes and catches a size scaled with the wrong one.
INSTANTIATE_TEST_SUITE_P(Dpi, MonitorLayoutAt, ::testing::Values(CDpi{96, 96}, CDpi{144, 144}, CDpi{144, 96}));

TEST(MonitorLayout, MetricsScaleByAxis)
{
    const CMonitorMetrics base(96, 96), scaled(144, 120);
    EXPECT_EQ(base.nMinW, 645);
    // The division is in whole numbers: 589 * 9 / 16 is 331, so the least height is 97 + 331 + 52
    // = 480.
    EXPECT_EQ(base.nMinH, 97 + (645 - 56) * 9 / 16 + 52);
    EXPECT_EQ(base.nSideW, 266);
    EXPECT_EQ(scaled.nFrameW, 42);
    // The vertical scale is 120 / 96 = 1.25, and 26 * 1.25 = 32.5 is cut to 32. Widths use 1.5, so
    // 28 becomes 42 and 266 becomes 399.
    EXPECT_EQ(scaled.nFrameH, 32);
    EXPECT_EQ(scaled.nSideW, 399);
}

TEST(MonitorLayout, RestoreRefitKeepsLeftAndTop)
{
    const CMonitorLayout layout{CMonitorMetrics()};
    RECT rc{50, 60, 1250, 1060};
    // Only the right and bottom edges may move here, so a restored window stays at its place on
    // the screen.
    layout.FitRestored(rc, kNcx, kNcy, true);
    EXPECT_EQ(rc.left, 50);
    EXPECT_EQ(rc.top, 60);
    ExpectSixteenByNine(layout, rc, true);
}

TEST(MonitorLayout, ButtonRowAndPanelFollowThePicture)
{
    const CMonitorMetrics m;
    const CMonitorLayout layout{m};
    // This is the smallest client at 96 dpi, 645 x 480, widened by the panel's 266. The vertical
    // positions below are built on the picture height ph, so they follow the fit.
    const CMonitorPlaces p = layout.Place(645 + 266, 480, true);
    const int pw = p.rcPicture.right - p.rcPicture.left, ph = p.rcPicture.bottom - p.rcPicture.top;
    EXPECT_EQ(p.rcPicture.left, 28);
    EXPECT_EQ(p.rcPicture.top, 26);
    EXPECT_EQ(p.rcTake.top, 15 + 52 + ph);
    EXPECT_EQ(p.rcBack.left, 28 + 138 + 10);
    EXPECT_EQ(p.rcPause.left, p.rcBack.left + 3 * 65);
    EXPECT_EQ(p.rcBgLabel.left, p.rcPause.left + 65);
    EXPECT_EQ(p.rcScope.left, pw + 5 + 56);
    EXPECT_EQ(p.rcScope.top, 25);
    // The terms are the heights and gaps stacked above the second meter, 421 in all. Changing any
    // of them moves this meter too.
    EXPECT_EQ(p.rcMeter2.top, 25 + 256 + 8 + 25 + 8 + 25 + 16 + 25 + 25 + 8);
    EXPECT_EQ(p.rcArrow.left, pw + 56 - 14);
}

} // namespace
