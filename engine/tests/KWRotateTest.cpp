#include "engine/primitives/KWRotate.h"

#include <gtest/gtest.h>

#include "raster/Box.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWGrayBitmap.h"

TEST(KWRotate, RotatedSizesAndBoxes)
{
    // With π as 3.14159, a quarter turn leaves tiny sine and cosine terms
    // that floor and ceil turn into one extra pixel on each side.
    const struct { double angle; int result; RECT rc; int w, h; } cases[] = {
        {90, 1, {24, -26, 75, 75}, 52, 102},
        {180, 1, {-1, -1, 100, 50}, 102, 52},
        {360, 0, {}, 0, 0},
        {-720, 0, {}, 0, 0},
        {0, 0, {}, 0, 0},
    };
    CKWGrayBitmap src;
    ASSERT_EQ(src.Create(100, 50), 0);
    src.m_pData[0] = 255;
    CKWFrameBuffer fbSrc;
    ASSERT_EQ(fbSrc.CreateFrameBuffer(100, 50, 1), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        if (c.result) {
            RECT rc;
            CalcRotateRect(&rc, SIZE{100, 50}, c.angle * 3.14159 / 180);
            EXPECT_EQ(rc.left, c.rc.left);
            EXPECT_EQ(rc.top, c.rc.top);
            EXPECT_EQ(rc.right, c.rc.right);
            EXPECT_EQ(rc.bottom, c.rc.bottom);
        }
        CKWGrayBitmap dst;
        CBox box(10, 20, 100, 50);
        EXPECT_EQ(RotateGrayBitmap(&src, &dst, c.angle, &box), c.result);
        EXPECT_EQ(dst.m_nWidth, c.w);
        EXPECT_EQ(dst.m_nHeight, c.h);
        if (c.result) {
            EXPECT_EQ(box.x, 10 + c.rc.left);
            EXPECT_EQ(box.y, 20 + c.rc.top);
            EXPECT_EQ(box.width, c.w);
            EXPECT_EQ(box.height, c.h);
        } else {
            EXPECT_EQ(box.x, 10);
            EXPECT_EQ(box.width, 100);
        }
        CKWFrameBuffer fbDst;
        CBox rect;
        EXPECT_EQ(RotateFrameBuffer(&fbSrc, &fbDst, c.angle, &rect), c.result);
        EXPECT_EQ(int(fbDst.GetWidth()), c.w);
        EXPECT_EQ(int(fbDst.GetHeight()), c.h);
        EXPECT_EQ(rect.width, c.w);
    }
}

TEST(KWRotate, HalfTurnCarriesPixelsToTheOppositeCorner)
{
    CKWFrameBuffer src, dst;
    ASSERT_EQ(src.CreateFrameBuffer(4, 2, 1), 0);
    src.GetBufferDWord()[0] = 0xFF102030;
    CBox rect;
    ASSERT_EQ(RotateFrameBuffer(&src, &dst, 180, &rect), 1);
    // The destination is one pixel larger on each side (-1 .. 4, -1 .. 2),
    // and the turn is about (W / 2, H / 2), the corner between pixels, so
    // the top-left pixel lands at (4, 2) of the source frame: (5, 3) here.
    ASSERT_EQ(dst.GetWidth(), 6u);
    ASSERT_EQ(dst.GetHeight(), 4u);
    EXPECT_EQ(dst.GetBufferDWord()[3 * 6 + 5], 0xFF102030u);
    EXPECT_EQ(dst.GetBufferDWord()[2 * 6 + 4], 0u);
}

TEST(KWRotate, BilinearSamples)
{
    const BYTE bytes[4] = {0, 255, 100, 0};   // 2 x 2
    const struct { double x, y; int v; } cases[] = {
        {1, 0, 255}, {0.5, 0, 128}, {0.5, 0.5, 89}, {-0.5, 0, 0}, {-1, 0, 0}, {2, 0, 0}, {1.5, 0, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(SampleGrayBilinear(bytes, 2, 2, c.x, c.y), c.v);
    }
    const DWORD px[2] = {0xFF000000, 0x00FF0000};
    EXPECT_EQ(SampleColorBilinear(px, 2, 1, 0.5, 0), 0x80800000u);
}
