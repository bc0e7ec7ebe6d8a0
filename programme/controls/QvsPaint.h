#pragma once
// The drawing the programme library's controls need beyond the device
// context: vertical gradients, one-pixel and wide lines, ellipses, keyed
// and blended pictures, constant-opacity washes, filled triangles, the
// two-pass shadowed label and the fonts of the library. Rectangles have
// exclusive right and bottom edges and lines leave out their end point,
// as GDI draws them; everything drawn is opaque.

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CDC;
class CKWFrameBuffer;
class QFont;
class QImage;

// Rows from the top colour (first row) to the bottom colour (last row).
void QvsGradientV(CDC& dc, const RECT& rc, COLORREF crTop, COLORREF crBottom);
// A one-pixel line from (x0, y0) up to, not including, (x1, y1).
void QvsLine(CDC& dc, int x0, int y0, int x1, int y1, COLORREF cr);
// A line drawn with a pen nWidth pixels wide.
void QvsWideLine(CDC& dc, int x0, int y0, int x1, int y1, COLORREF cr, int nWidth);
// An ellipse in the rectangle, filled and outlined with a pen nPenWidth
// wide (0: no outline).
void QvsEllipse(CDC& dc, const RECT& rc, COLORREF crPen, int nPenWidth, COLORREF crFill);
// A filled triangle with its outline in crOutline.
void QvsTriangle(CDC& dc, const POINT pts[3], COLORREF crFill, COLORREF crOutline);
// The colour over the rectangle at a constant opacity nAlpha / 255.
void QvsWash(CDC& dc, const RECT& rc, COLORREF cr, BYTE nAlpha);

// The frame buffer's pixels at (x, y), unscaled, leaving out those whose
// colour is crKey (TransparentBlt).
void QvsKeyedBlt(CDC& dc, int x, int y, const CKWFrameBuffer& fb, COLORREF crKey);
// The frame buffer's pixels at (x, y) over what is there, by their alpha.
void QvsAlphaBlt(CDC& dc, int x, int y, const CKWFrameBuffer& fb);
// An image drawn into the rectangle, stretched to it.
void QvsStretchImage(CDC& dc, const RECT& rc, const QImage& image);

// The label drawn twice, transparently: crShadow in rcShadow, then crText
// in rcText, with the device context's font and the DrawText format.
void QvsShadowText(CDC& dc, const CString& str, const RECT& rcShadow, COLORREF crShadow, const RECT& rcText,
                   COLORREF crText, UINT nFormat);

// The screen's logical dots per inch (96 without a screen).
int QvsScreenDpi();
// "Meiryo UI" nPixels high (the character height, as a negative LOGFONT
// height gives it), in a weight.
QFont QvsFontPixels(int nPixels, int nWeight);
// "Meiryo UI" at a size in tenths of a point, as a point font is made.
QFont QvsPointFont(int nTenths, int nWeight = 400);
// The same size in another face.
QFont QvsPointFont(int nTenths, const CString& strFace);
