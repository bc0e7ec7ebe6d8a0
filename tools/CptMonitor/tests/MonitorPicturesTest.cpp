// The monitor's window background painted with its frame pictures, and the
// scope scales as the scope reads them.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/CptMonitor/MonitorPictures.h"

namespace {

constexpr int kCx = 1300, kCy = 700;

struct CPixelCase {
    const char* pszWhere;
    bool bPanel;
    // From the frame's right edge and top, or absolute when bFromFrame is off.
    bool bFromFrame;
    int x, y;
    COLORREF cr;
};

// The window's grey, the frame's and button row's face (the colour the
// row's labels and buttons sit on) and the arrows' ink.
constexpr COLORREF kGrey = RGB(85, 85, 85), kFace = RGB(35, 35, 35), kInk = RGB(200, 200, 200);

class MonitorBackground : public ::testing::TestWithParam<CPixelCase> {};

TEST_P(MonitorBackground, PaintsThePicturesWhereTheLayoutPutsThem)
{
    const CPixelCase& c = GetParam();
    const CMonitorLayout layout{CMonitorMetrics()};
    const CMonitorPictures pictures;
    CDC dc(kCx, kCy);
    pictures.PaintBackground(dc, layout, kCx, kCy, c.bPanel);
    const CMonitorPlaces p = layout.Place(kCx, kCy, c.bPanel);
    const int x = c.bFromFrame ? p.nFrameWidth - c.x : c.x;
    const int y = c.y < 0 ? p.nFrameHeight - c.y : c.y;
    EXPECT_EQ(dc.GetPixel(x, y), c.cr) << c.pszWhere << " at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, MonitorBackground,
    ::testing::Values(CPixelCase{"right of the frame", false, false, kCx - 20, 300, kGrey},
                      CPixelCase{"the rounded outer corner", false, false, 0, 0, kGrey},
                      CPixelCase{"the top edge", false, false, 400, 5, kFace},
                      CPixelCase{"the left edge", false, false, 5, 300, kFace},
                      // y < 0: that far below the frame, in the button row.
                      CPixelCase{"the button row", false, false, 400, -50, kFace},
                      CPixelCase{"the button row's left piece", true, false, 10, -50, kFace},
                      // The arrow's square is the frame's last 14 columns.
                      CPixelCase{"the right arrow's base", false, true, 10, 5, kInk},
                      CPixelCase{"the right arrow's tip side", false, true, 4, 3, kFace},
                      CPixelCase{"the left arrow's base", true, true, 4, 5, kInk},
                      CPixelCase{"the left arrow's tip side", true, true, 10, 3, kFace}));

BYTE Alpha(CKWFrameBuffer* fb, int x, int y) { return fb->GetBufferDWord()[static_cast<size_t>(y) * 1920 + x] >> 24; }

TEST(MonitorScopeScales, AreThePictureSizeWithTheBottomRowFirst)
{
    CMonitorPictures pictures;
    for (int nType : {0, 1}) {
        ASSERT_EQ(pictures.Graticule(nType)->GetWidth(), 1920u) << nType;
        ASSERT_EQ(pictures.Graticule(nType)->GetHeight(), 1080u) << nType;
    }
    CKWFrameBuffer* pWave = pictures.Graticule(0);
    // The 0 and 100 lines at both ends; the set-up line at 7.5 lies near
    // the first row, where the black is, and nothing mirrors it at the top.
    EXPECT_GT(Alpha(pWave, 600, 0), 0);
    EXPECT_GT(Alpha(pWave, 600, 1079), 0);
    EXPECT_GT(Alpha(pWave, 2, 81), 0);
    EXPECT_EQ(Alpha(pWave, 2, 1079 - 81), 0);
    EXPECT_EQ(Alpha(pWave, 2, 60), 0);
    // The vector scale: its centre cross, clear between the axes and ring.
    CKWFrameBuffer* pVector = pictures.Graticule(1);
    EXPECT_GT(Alpha(pVector, 960, 300), 0);
    EXPECT_GT(Alpha(pVector, 700, 1079 - 540), 0);
    EXPECT_EQ(Alpha(pVector, 1100, 620), 0);
    // Its ring spans the whole width as it spans the height: the scope shows
    // the scale square, and the ring then is round.
    const auto ringAcross = [&](int y, int x0, int x1) {
        for (int x = x0; x <= x1; ++x)
            if (Alpha(pVector, x, y) > 0) return true;
        return false;
    };
    EXPECT_TRUE(ringAcross(540 - 20, 0, 12));
    EXPECT_TRUE(ringAcross(540 - 20, 1907, 1919));
    EXPECT_FALSE(ringAcross(540 - 20, 400, 440));
}

} // namespace
