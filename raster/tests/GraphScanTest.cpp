/*
 * Checks that one vector figure gives identical 1-bit pictures whether it is drawn whole or
 * delivered band by band through a callback. The first test keeps the whole drawing as reference,
 * lets the callback stack the bands into a second bitmap and compares the bytes. The second covers
 * refused sizes and a callback that ends the run early, counting calls to show how far the drawing
 * got.
 */
#include "raster/GraphScan.h"

#include <gtest/gtest.h>

#include <cstring>

#include "raster/KWMonoBitmap.h"

// Drawn in narrow tiles and short bands, a figure keeps every bit it has on
// one surface: seams between tiles and bands neither lose nor add pixels,
// and nothing reaches past the raster's right side into the row padding.
TEST(GraphScan, TilesAndBandsDrawTheSameBits)
{
    const auto figure = [](int nKind, std::initializer_list<POINT> pts, double dPen, bool bFill, bool bMiter) {
        CGraphScanFigure f;
        f.nKind = nKind;
        f.aPoints = pts;
        f.dPenWidth = dPen;
        f.bFill = bFill;
        f.bMiterJoin = bMiter;
        f.bRoundCap = !bMiter;
        return f;
    };
    CGraphScanFigure pie = figure(6, {{6, 6}, {140, 90}}, 5, true, true);
    pie.ptStart = POINT{73, 0};
    pie.ptEnd = POINT{0, 60};
    CGraphScanFigure roundRect = figure(4, {{4, 4}, {150, 80}}, 7, false, false);
    roundRect.sizeCorner = SIZE{40, 30};
    const struct {
        const char* what;
        CGraphScanFigure fig;
        LONG nWidth, nHeight;
    } cases[] = {
        {"thick slanted line, round caps", figure(1, {{6, 80}, {150, 5}}, 9, false, false), 157, 87},
        {"mitred rectangle outline", figure(3, {{5, 5}, {140, 61}}, 8, false, true), 147, 67},
        {"filled ellipse", figure(5, {{3, 3}, {130, 99}}, 3, true, false), 135, 103},
        {"filled pie, mitred", pie, 147, 97},
        {"rounded rectangle", roundRect, 155, 85},
        {"even-odd star", figure(7, {{60, 2}, {95, 110}, {2, 40}, {118, 40}, {25, 110}}, 2, true, false), 121, 113},
        {"Bezier chain", figure(8, {{2, 50}, {40, -30}, {80, 130}, {120, 50}, {140, 20}, {150, 90}, {100, 95}}, 6, false, false), 153, 101},
        {"miter past the right side", figure(7, {{2, 2}, {100, 30}, {2, 58}}, 12, false, true), 101, 61},
    };
    // No width here is a multiple of 8 or 32 and no height a multiple of 7, so each case ends in a
    // partly used byte and a shortened last band. A height of 87, for example, is twelve bands of
    // 7 rows and one of 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWMonoBitmap whole;
        ASSERT_EQ(GraphScanDraw(c.fig, c.nWidth, c.nHeight, &whole), 0);
        CKWMonoBitmap tiled;
        ASSERT_EQ(tiled.Create(c.nWidth, c.nHeight), 0);
        LONG nNext = 0;
        // Bands must arrive from top to bottom without gaps, which nNext tracks. The copy goes to
        // row nTop of the full bitmap, so band and bitmap need the same bytes per line; hence the
        // width check.
        const auto copy = [&](LONG nTop, CKWMonoBitmap& band) {
            EXPECT_EQ(nTop, nNext);
            EXPECT_EQ(band.m_nWidth, c.nWidth);
            nNext = nTop + band.m_nHeight;
            std::memcpy(tiled.m_pData + static_cast<size_t>(nTop) * tiled.m_dwLineByte, band.m_pData, band.m_dwSize);
            return true;
        };
        ASSERT_EQ(GraphScanBands(c.fig, c.nWidth, c.nHeight, 7, copy, 32), 0);
        EXPECT_EQ(nNext, c.nHeight);
        size_t nSet = 0;
        for (DWORD i = 0; i < whole.m_dwSize; ++i) nSet += __builtin_popcount(whole.m_pData[i]);
        // Two blank bitmaps would also compare equal, so a minimum of set bits proves that
        // something was drawn.
        EXPECT_GT(nSet, 100u);
        EXPECT_EQ(std::memcmp(whole.m_pData, tiled.m_pData, whole.m_dwSize), 0);
    }
}

TEST(GraphScan, SizesBeyondTheRasteriserAreRefused)
{
    CGraphScanFigure fig;
    fig.nKind = 1;
    fig.aPoints = {{0, 0}, {10, 0}};
    fig.dPenWidth = 1;
    CKWMonoBitmap bmp;
    // The bitmap starts out filled so that the null buffer below shows the refused draw released
    // it.
    ASSERT_EQ(bmp.Create(4, 4), 0);
    EXPECT_EQ(GraphScanDraw(fig, kGraphScanMaxSide + 1, 16, &bmp), -1);
    EXPECT_EQ(bmp.m_pBuffer, nullptr);
    int nBands = 0;
    const auto count = [&](LONG, CKWMonoBitmap&) { return ++nBands, true; };
    EXPECT_EQ(GraphScanBands(fig, 16, kGraphScanMaxSide + 1, 16, count), -1);
    EXPECT_EQ(GraphScanBands(fig, 16, 16, 0, count), -1);
    EXPECT_EQ(nBands, 0);
    const auto stop = [&](LONG, CKWMonoBitmap&) { return ++nBands, false; };
    // A callback returning false ends the run with 1, distinct from success (0) and refusal (-1).
    // Sixteen rows in bands of 4 would make four calls; only one happens.
    EXPECT_EQ(GraphScanBands(fig, 16, 16, 4, stop), 1);
    EXPECT_EQ(nBands, 1);
}
