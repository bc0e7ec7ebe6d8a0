/*
 * Keeps the process-wide layout sizes, which start at their 96 dpi values and are overwritten
 * together by SetLayoutUnits.
 */
#include "editor/controls/LayoutUnits.h"

#include "platform/qt/Gdi.h"

double g_dScaleX = 1.0;
double g_dScaleY = 1.0;
int g_nMarginX = 4;
int g_nMarginY = 4;
int g_nGapX = 2;
int g_nGapY = 2;
int g_nCellWidth = 24;
int g_nRowHeight = 25;
int g_nBorderX = 1;
int g_nBorderY = 1;
int g_nHScrollHeight = 17;
int g_nVScrollWidth = 17;

namespace {

// The cast truncates toward zero, so adding a half rounds correctly only for values of zero and
// up.
int Round(double d) { return static_cast<int>(d + 0.5); }

} // namespace

// At 120 dpi the scale is 1.25: margins become 5, gaps 2.5 and so 3, the row height 31.25 and so
// 31.
void SetLayoutUnits(double dLogPixelsX, double dLogPixelsY)
{
    g_dScaleX = dLogPixelsX / 96.0;
    g_dScaleY = dLogPixelsY / 96.0;
    g_nMarginX = Round(4 * g_dScaleX);
    g_nMarginY = Round(4 * g_dScaleY);
    g_nGapX = Round(2 * g_dScaleX);
    g_nGapY = Round(2 * g_dScaleY);
    g_nCellWidth = Round(24 * g_dScaleX);
    g_nRowHeight = Round(25 * g_dScaleY);
    g_nBorderX = GetSystemMetrics(SM_CXBORDER);
    g_nBorderY = GetSystemMetrics(SM_CYBORDER);
    g_nHScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    g_nVScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
}

COLORREF GetSharedDarkBrush() { return RGB(85, 85, 85); }
