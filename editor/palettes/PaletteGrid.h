#pragma once
// The grid of the palette pages' 100 cells, from the editor's layout units:
// a unit is 20 pixels at 96 dots per inch plus the two borders; a cell is
// four units wide and three high with a border round it.

#include "editor/controls/LayoutUnits.h"

struct CPaletteGrid {
    int Uw = int(20 * g_dScaleX + 0.5) + 2 * g_nBorderY;
    int Uh = int(20 * g_dScaleY + 0.5) + 2 * g_nBorderX;
    int bx = g_nBorderY, by = g_nBorderX;
    int gx = int(2 * g_dScaleX + 0.5), gy = int(2 * g_dScaleY + 0.5);
    int sb = g_nVScrollWidth;
    int W = 4 * Uw + 4 * bx, H = 3 * Uh + 4 * by;
    int PitchX() const { return W + gx; }
    int PitchY() const { return H + gy; }
};
