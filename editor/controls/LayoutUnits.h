#pragma once
// The editor's layout grid: process-wide, set once at start-up from the
// screen; dialogs, panes and the controls' pictures are placed and scaled
// with them.

#include "platform/WinTypes.h"

extern double g_dScaleX;
extern double g_dScaleY;
extern int g_nMarginX;
extern int g_nMarginY;
extern int g_nGapX;
extern int g_nGapY;
extern int g_nCellWidth;
extern int g_nRowHeight;
extern int g_nBorderX;
extern int g_nBorderY;
extern int g_nHScrollHeight;
extern int g_nVScrollWidth;

// From the screen's logical dots per inch; the border and scroll-bar sizes
// come from the system metrics.
void SetLayoutUnits(double dLogPixelsX, double dLogPixelsY);

// The process-wide dark brush (RGB(85,85,85)) that slider and dialogs give
// back from their colour messages. A brush here is its solid colour.
COLORREF GetSharedDarkBrush();
