#pragma once
// What the palettes' cell pages do alike: follow their scroll bar's codes,
// paint the dark background behind the cells, and keep Enter and Escape
// from their dialog while the editor's shortcuts still reach the frame.

#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"

class CCptDrawScrollBar;
class CWnd;

// Moves the bar to where the code asks; the caller lays its cells out.
void PalettePageScroll(CCptDrawScrollBar& sb, UINT nCode);
void PaintPalettePage(CWnd* pPage);
// TRUE when the page has taken the key.
BOOL PalettePageKey(const MSG* pMsg);
