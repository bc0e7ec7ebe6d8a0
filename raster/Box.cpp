/*
 * Joins two boxes and clips a box to an area starting at 0, 0.
 */
#include "raster/Box.h"

#include <algorithm>

void CBox::MaxBox(CBox box)
{
    // Far edges come first, since x and y change below.
    const LONG nRight = std::max(x + width, box.x + box.width);
    const LONG nBottom = std::max(y + height, box.y + box.height);
    x = std::min(x, box.x);
    y = std::min(y, box.y);
    width = nRight - x;
    height = nBottom - y;
}

int CBox::ClipBox(int w, int h)
{
    int nChanged = 0;
    // Left of 0: x -3, width 10 becomes x 0, width 7.
    if (x < 0) { width += x; x = 0; nChanged = 1; }
    if (x + width > w) { width = w - x; nChanged = 1; }
    if (width < 0) { width = 0; nChanged = 1; }
    if (y < 0) { height += y; y = 0; nChanged = 1; }
    if (y + height > h) { height = h - y; nChanged = 1; }
    if (height < 0) { height = 0; nChanged = 1; }
    return nChanged;
}
