#pragma once
// The kit's drawing manager and what every skinned control shares: the skin
// colours, the state palette, the raised face, engraved text, the arrow
// glyphs and the rules for drawing resource pictures.

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CDC;
class CImage;

// Draw-on-glass for gradients: off unless the program turns it on.
extern bool g_bDrawOnGlass;

class CDrawingManager2 {
public:
    explicit CDrawingManager2(CDC& dc) : m_pDC(&dc) {}

    void FillGradient(CRect rect, COLORREF colorStart, COLORREF colorFinish, int bHorz = 1,
                      int nStartFlatPercentage = 0);
    void FillGradientBands(CRect rect, COLORREF colorStart, COLORREF colorFinish, int bHorz = 1,
                           int nStartFlatPercentage = 0);
    void FillGradientAngle(CRect rect, COLORREF colorStart, COLORREF colorFinish);
    int RecolorRect(CRect rect, COLORREF colorStart, COLORREF colorFinish);
    void DrawLine(int x1, int y1, int x2, int y2, COLORREF clrLine);
    void DrawEllipse(const CRect& rect, COLORREF clrFill, COLORREF clrLine);
    void DrawRect(const CRect& rect, COLORREF clrFill, COLORREF clrLine);

private:
    CDC* m_pDC;
};

constexpr COLORREF CLR_NONE_SKIN = 0xFFFFFFFF;

// One row of the push-button and spin-button state palette.
struct CSkinStateColors {
    COLORREF crHighlight;
    COLORREF crTop;
    COLORREF crBottom;
    COLORREF crText;
};

// 3 disabled, 2 pressed or checked, 1 hot, 0 normal.
int SkinStateIndex(bool bDisabled, bool bPressed, bool bHover);
const CSkinStateColors& SkinStateColors(int nIndex);

// The raised face on client rectangle rc; the two light lines under the
// bottom edge take crLight.
void DrawRaisedFace(CDC& dc, const CRect& rc, COLORREF crHighlight, COLORREF crTop, COLORREF crBottom,
                    COLORREF crLight = RGB(117, 117, 117));
// Twice with a transparent background: the shadow 1 pixel up, then the text.
void DrawEngravedText(CDC& dc, const CString& str, const CRect& rc, UINT nFormat, COLORREF crShadow,
                      COLORREF crText);
// The arrows "3" left, "4" right, "5" up, "6" down as filled triangles in a
// square cell of nCell pixels centred in rc (no symbol font here).
void DrawArrowGlyph(CDC& dc, char16_t chArrow, const CRect& rc, int nCell, COLORREF cr);
// Engraved arrow: shadow 1 pixel up, then the glyph.
void DrawEngravedArrow(CDC& dc, char16_t chArrow, const CRect& rc, int nCell, COLORREF crShadow, COLORREF cr);

// A picture's drawn size at the screen scale: w·sx + 0.5, h·sy + 0.5.
CSize ScaledPictureSize(const CImage& image, double dScaleX, double dScaleY);
// Top-left of a w × h picture centred in rc, integer division.
CPoint CentredPosition(const CRect& rc, int w, int h);
// Draws the picture centred in rc at its size scaled by the screen scale
// times dScale; nothing for an empty picture.
void DrawPictureCentred(CDC& dc, const CImage& image, const CRect& rc, double dScale = 1.0);
