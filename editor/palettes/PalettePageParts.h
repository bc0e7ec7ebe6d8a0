#pragma once
// What the palettes' cell pages do alike: follow their scroll bar's codes,
// paint the dark background behind the cells, and keep Enter and Escape
// from their dialog while the editor's shortcuts still reach the frame.

#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"

class CCptDrawScrollBar;
class CWnd;
class QWidget;
struct CPaletteGrid;

// Moves the bar to where the code asks; the caller lays its cells out.
void PalettePageScroll(CCptDrawScrollBar& sb, UINT nCode);
void PaintPalettePage(CWnd* pPage);
// TRUE when the page has taken the key.
BOOL PalettePageKey(const MSG* pMsg);

// Fits the grid of nCells cells into a page of the given size: the columns
// and whole rows that fit (at least one each), the bar's range, page and
// place at the right edge; answers the top row shown.
int LayoutPaletteGrid(CCptDrawScrollBar& sb, const CPaletteGrid& g, int nWidth, int nHeight, int nCells,
                      int& nColumns, int& nRows);
// Places one cell's parts with its top-left corner at (x, y).
void PlacePaletteCell(const CPaletteGrid& g, int x, int y, QWidget& select, QWidget& frame, QWidget& image,
                      QWidget& lock, QWidget& title);
