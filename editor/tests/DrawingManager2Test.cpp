#include "editor/controls/DrawingManager2.h"

#include "editor/controls/LayoutUnits.h"
#include "editor/controls/PngResource.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/qt/Gdi.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

QImage Canvas(int w, int h, COLORREF cr)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)));
    return image;
}

} // namespace

TEST(DrawingManager2, DrawLineColoursBothEndsAndNothingForEqualEnds)
{
    const struct { const char* what; int x1, y1, x2, y2; COLORREF cr; int nPixels; } cases[] = {
        {"equal ends", 5, 5, 5, 5, RGB(255, 0, 0), 0},
        {"no colour", 1, 1, 9, 1, CLR_NONE_SKIN, 0},
        {"horizontal", 2, 5, 9, 5, RGB(255, 0, 0), 8},
        {"horizontal backwards", 9, 5, 2, 5, RGB(255, 0, 0), 8},
        {"vertical", 3, 1, 3, 12, RGB(255, 0, 0), 12},
        {"diagonal", 0, 0, 4, 4, RGB(255, 0, 0), 5},
        {"steep", 1, 0, 3, 10, RGB(255, 0, 0), 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QImage image = Canvas(20, 20, RGB(0, 0, 0));
        CDC dc(&image);
        CDrawingManager2(dc).DrawLine(c.x1, c.y1, c.x2, c.y2, c.cr);
        EXPECT_EQ(CountColour(image, image.rect(), RGB(255, 0, 0)), c.nPixels);
        if (c.nPixels > 0) {
            EXPECT_EQ(dc.GetPixel(c.x1, c.y1), RGB(255, 0, 0));
            EXPECT_EQ(dc.GetPixel(c.x2, c.y2), RGB(255, 0, 0));
        }
    }
}

TEST(DrawingManager2, FillGradientBandsRunFromStartAtTheBottomToFinishAtTheTop)
{
    const COLORREF S = RGB(10, 200, 40), F = RGB(250, 20, 100);
    const COLORREF top = RGB((10 + 63 * 250) >> 6, (200 + 63 * 20) >> 6, (40 + 63 * 100) >> 6);
    for (bool bGlass : {false, true}) {
        SCOPED_TRACE(bGlass ? "on glass" : "direct");
        g_bDrawOnGlass = bGlass;
        QImage image = Canvas(128, 120, RGB(0, 0, 0));
        CDC dc(&image);
        CDrawingManager2 dm(dc);
        dm.FillGradient(CRect(5, 10, 25, 110), S, F, 1, 0);
        EXPECT_EQ(dc.GetPixel(5, 109), S);
        EXPECT_EQ(dc.GetPixel(24, 109), S);
        EXPECT_EQ(dc.GetPixel(5, 10), top);
        EXPECT_EQ(dc.GetPixel(4, 50), RGB(0, 0, 0));
        EXPECT_EQ(dc.GetPixel(5, 110), RGB(0, 0, 0));

        dm.FillGradient(CRect(0, 0, 128, 120), S, S, 1, 0);
        EXPECT_EQ(CountColour(image, image.rect(), S), 128 * 120);

        // Side by side: the start colour at the left edge.
        dm.FillGradient(CRect(0, 0, 128, 4), S, F, 0, 0);
        EXPECT_EQ(dc.GetPixel(0, 0), S);
        EXPECT_EQ(dc.GetPixel(127, 0), RGB((10 + 63 * 250) >> 6, (200 + 63 * 20) >> 6, (40 + 63 * 100) >> 6));
    }
    g_bDrawOnGlass = false;
}

TEST(DrawingManager2, DrawRectWithoutFillLeavesTheInteriorAlone)
{
    const COLORREF back = RGB(1, 2, 3), line = RGB(200, 0, 0), fill = RGB(0, 90, 0);
    const struct { const char* what; COLORREF fill, line, edge, inside; } cases[] = {
        {"line only", CLR_NONE_SKIN, line, line, back},
        {"fill and line", fill, line, line, fill},
        {"fill only", fill, CLR_NONE_SKIN, fill, fill},
        {"neither", CLR_NONE_SKIN, CLR_NONE_SKIN, back, back},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QImage image = Canvas(20, 20, back);
        CDC dc(&image);
        CDrawingManager2(dc).DrawRect(CRect(12, 12, 2, 2), c.fill, c.line);   // normalised
        EXPECT_EQ(dc.GetPixel(2, 2), c.edge);
        EXPECT_EQ(dc.GetPixel(11, 7), c.edge);
        EXPECT_EQ(dc.GetPixel(7, 11), c.edge);
        EXPECT_EQ(CountColour(image, QRect(3, 3, 8, 8), c.inside), 64);
        EXPECT_EQ(dc.GetPixel(12, 12), back);
    }
}

TEST(DrawingManager2, RecolorRectRefusesThinRectanglesAndDrawsARing)
{
    QImage image = Canvas(60, 120, RGB(0, 0, 0));
    CDC dc(&image);
    CDrawingManager2 dm(dc);
    EXPECT_EQ(dm.RecolorRect(CRect(0, 0, 4, 100), RGB(255, 0, 0), RGB(0, 0, 255)), 0);
    EXPECT_EQ(dm.RecolorRect(CRect(0, 0, 100, 4), RGB(255, 0, 0), RGB(0, 0, 255)), 0);
    EXPECT_EQ(CountColour(image, image.rect(), RGB(0, 0, 0)), 60 * 120);

    ASSERT_EQ(dm.RecolorRect(CRect(10, 10, 50, 30), RGB(255, 0, 0), RGB(0, 0, 255)), 1);
    // Outside the rectangle nothing changes; the centre is not part of the ring.
    EXPECT_EQ(CountColour(image, QRect(0, 0, 60, 10), RGB(0, 0, 0)), 60 * 10);
    EXPECT_EQ(CountColour(image, QRect(0, 30, 60, 90), RGB(0, 0, 0)), 60 * 90);
    EXPECT_EQ(dc.GetPixel(30, 20), RGB(0, 0, 0));
    EXPECT_LT(CountColour(image, QRect(10, 10, 40, 20), RGB(0, 0, 0)), 40 * 20 - 100);
}

TEST(DrawingManager2, DrawEllipseFillsInsideAndLeavesCornersAlone)
{
    QImage image = Canvas(40, 30, RGB(0, 0, 0));
    CDC dc(&image);
    CDrawingManager2(dc).DrawEllipse(CRect(0, 0, 40, 30), RGB(0, 200, 0), RGB(200, 0, 0));
    EXPECT_EQ(dc.GetPixel(20, 15), RGB(0, 200, 0));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(39, 29), RGB(0, 0, 0));
    // The outline's outer pixels at the ends of the axes are almost fully
    // covered by the line.
    EXPECT_GE(GetRValue(dc.GetPixel(0, 15)), 190);
    EXPECT_EQ(GetGValue(dc.GetPixel(0, 15)), 0);
    EXPECT_GE(GetRValue(dc.GetPixel(20, 0)), 190);

    // Without a fill the inside shows through.
    QImage ring = Canvas(40, 30, RGB(0, 0, 0));
    CDC dcRing(&ring);
    CDrawingManager2(dcRing).DrawEllipse(CRect(0, 0, 40, 30), CLR_NONE_SKIN, RGB(200, 0, 0));
    EXPECT_EQ(dcRing.GetPixel(20, 15), RGB(0, 0, 0));
    EXPECT_GE(GetRValue(dcRing.GetPixel(20, 0)), 190);
}

TEST(DrawingManager2, LayoutUnitsAndPicturesFollowTheScreenScale)
{
    EnsureKitApplication();
    AddPngResource(20753, 20, 20, [](int, int) { return qRgba(255, 0, 0, 255); });
    const struct { double dpi; int margin, gap, cell, row, drawn; } cases[] = {
        {96, 4, 2, 24, 25, 20},
        {120, 5, 3, 30, 31, 25},
        {144, 6, 3, 36, 38, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        SetLayoutUnits(c.dpi, c.dpi);
        EXPECT_EQ(g_nMarginX, c.margin);
        EXPECT_EQ(g_nGapY, c.gap);
        EXPECT_EQ(g_nCellWidth, c.cell);
        EXPECT_EQ(g_nRowHeight, c.row);
        CImage picture;
        ASSERT_EQ(LoadPngResource(20753, &picture), 1);
        QImage image = Canvas(51, 51, RGB(0, 0, 0));
        CDC dc(&image);
        DrawPictureCentred(dc, picture, CRect(0, 0, 51, 51));
        EXPECT_EQ(CountColour(image, image.rect(), RGB(255, 0, 0)), c.drawn * c.drawn);
        const int at = (51 - c.drawn) / 2;
        EXPECT_EQ(dc.GetPixel(at, at), RGB(255, 0, 0));
        EXPECT_EQ(dc.GetPixel(at - 1, at), RGB(0, 0, 0));
    }
    SetLayoutUnits(96, 96);
}

TEST(DrawingManager2, FillGradientAngleRunsFromTopLeftToBottomRight)
{
    const COLORREF S = RGB(0, 0, 0), F = RGB(252, 128, 64);
    QImage image = Canvas(64, 64, RGB(9, 9, 9));
    CDC dc(&image);
    CDrawingManager2 dm(dc);
    dm.FillGradientAngle(CRect(0, 0, 64, 64), S, S);
    EXPECT_EQ(CountColour(image, image.rect(), S), 64 * 64);
    dm.FillGradientAngle(CRect(0, 0, 64, 64), S, F);
    EXPECT_EQ(dc.GetPixel(0, 0), S);
    EXPECT_EQ(dc.GetPixel(63, 63), RGB((63 * 252) >> 6, (63 * 128) >> 6, (63 * 64) >> 6));
    // The bands lean: a step right or down both move towards the finish.
    EXPECT_LT(GetRValue(dc.GetPixel(10, 10)), GetRValue(dc.GetPixel(30, 10)));
    EXPECT_LT(GetRValue(dc.GetPixel(10, 10)), GetRValue(dc.GetPixel(10, 40)));
    EXPECT_EQ(CountColour(image, image.rect(), RGB(9, 9, 9)), 0);
}
