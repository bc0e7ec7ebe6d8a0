/*
 * Draws the controls' shapes, blends, pictures and labels into a device context and makes the
 * library's fonts. Lines one pixel wide, washes and blits write 32-bit pixels straight through
 * GetPixelAddress, while wide lines, ellipses, triangles and stretched images go through a
 * QPainter that Begin opens on the context's picture. When there is no picture the painter
 * functions return without drawing. Point fonts are turned into pixel heights with the screen's
 * resolution and then built by QvsFontPixels.
 */
#include "programme/controls/QvsPaint.h"

#include "platform/qt/Gdi.h"
#include "raster/KWFrameBuffer.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

namespace {

// COLORREF keeps red in its low byte, the picture keeps blue there, so the bytes change places and
// alpha is set to full: RGB(255, 128, 0) becomes 0xFFFF8000.
DWORD Word(COLORREF cr) { return 0xFF000000u | (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr); }
QColor Colour(COLORREF cr) { return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }

void Put(CDC& dc, int x, int y, DWORD w)
{
    // A null address means there is no such pixel, so callers may pass points outside the picture
    // without clipping first.
    if (DWORD* p = dc.GetPixelAddress(x, y)) *p = w;
}

// A painter over the device context's picture drawing as GDI does: no
// smoothing of edges.
bool Begin(CDC& dc, QPainter& p)
{
    QImage* pImage = dc.GetImage();
    if (pImage == nullptr || pImage->isNull()) return false;
    p.begin(pImage);
    p.setRenderHint(QPainter::Antialiasing, false);
    return true;
}

} // namespace

void QvsGradientV(CDC& dc, const RECT& rc, COLORREF crTop, COLORREF crBottom)
{
    const int h = rc.bottom - rc.top;
    if (h <= 0 || rc.right <= rc.left) return;
    for (int j = 0; j < h; ++j) {
        // The product comes before the division to keep the fraction: from 0 to 255 over 4 rows,
        // row 1 gets 255 * 1 / 3 = 85 and row 3 exactly 255. A single row takes the top colour, as
        // h - 1 would divide by zero.
        const auto mix = [&](BYTE a, BYTE b) { return static_cast<BYTE>(h == 1 ? a : a + (b - a) * j / (h - 1)); };
        const COLORREF cr = RGB(mix(GetRValue(crTop), GetRValue(crBottom)), mix(GetGValue(crTop), GetGValue(crBottom)),
                                mix(GetBValue(crTop), GetBValue(crBottom)));
        dc.FillSolidRect(rc.left, rc.top + j, rc.right - rc.left, 1, cr);
    }
}

void QvsLine(CDC& dc, int x0, int y0, int x1, int y1, COLORREF cr)
{
    const DWORD w = Word(cr);
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // Bresenham's error term, with dy held negative. From (0, 0) to (3, 1) it starts at 3 - 1 = 2
    // and the loop sets (0, 0), (1, 0) and (2, 1). Equal end points draw nothing.
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        Put(dc, x0, y0, w);
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void QvsWideLine(CDC& dc, int x0, int y0, int x1, int y1, COLORREF cr, int nWidth)
{
    if (nWidth <= 1) return QvsLine(dc, x0, y0, x1, y1, cr);
    QPainter p;
    if (!Begin(dc, p)) return;
    // The flat cap ends the line at its end points; QPen's default square cap would lengthen it by
    // half the width at each end.
    p.setPen(QPen(Colour(cr), nWidth, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(x0, y0, x1, y1);
}

void QvsEllipse(CDC& dc, const RECT& rc, COLORREF crPen, int nPenWidth, COLORREF crFill)
{
    QPainter p;
    if (!Begin(dc, p)) return;
    p.setBrush(Colour(crFill));
    if (nPenWidth > 0) {
        p.setPen(QPen(Colour(crPen), nPenWidth));
        // A GDI pen lies inside the bounding rectangle.
        const double d = nPenWidth / 2.0;
        // The painter centres the pen on the outline, so the rectangle shrinks by half the pen:
        // width 4 in a 20-pixel box gives a 16-pixel outline starting at 2, whose outer edge meets
        // the box. Doubles keep the half pixel of odd widths.
        p.drawEllipse(QRectF(rc.left + d, rc.top + d, rc.right - rc.left - 2 * d, rc.bottom - rc.top - 2 * d));
    } else {
        // A new painter has a thin black pen, which would outline the shape if it were not taken
        // away.
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top));
    }
}

void QvsTriangle(CDC& dc, const POINT pts[3], COLORREF crFill, COLORREF crOutline)
{
    QPainter p;
    if (!Begin(dc, p)) return;
    p.setBrush(Colour(crFill));
    p.setPen(QPen(Colour(crOutline), 1));
    const QPoint q[3] = {QPoint(pts[0].x, pts[0].y), QPoint(pts[1].x, pts[1].y), QPoint(pts[2].x, pts[2].y)};
    p.drawPolygon(q, 3);
}

void QvsWash(CDC& dc, const RECT& rc, COLORREF cr, BYTE nAlpha)
{
    const int a = nAlpha;
    const int rgb[3] = {GetRValue(cr), GetGValue(cr), GetBValue(cr)};
    for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left; x < rc.right; ++x) {
            DWORD* p = dc.GetPixelAddress(x, y);
            if (p == nullptr) continue;
            DWORD w = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                const int shift = 16 - 8 * c;
                const int d = (*p >> shift) & 0xFF;
                // Adding 127 rounds to the nearest value: 200 at alpha 64 over 100 gives (12800 +
                // 19100 + 127) / 255 = 125. Alpha 0 keeps the old channel and 255 replaces it.
                w |= static_cast<DWORD>((rgb[c] * a + d * (255 - a) + 127) / 255) << shift;
            }
            *p = w;
        }
    }
}

void QvsKeyedBlt(CDC& dc, int x, int y, const CKWFrameBuffer& fb, COLORREF crKey)
{
    const BYTE* pBits = fb.GetBufferByte();
    if (pBits == nullptr) return;
    const int w = static_cast<int>(fb.GetWidth()), h = static_cast<int>(fb.GetHeight());
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const BYTE* s = pBits + (static_cast<size_t>(j) * w + i) * 4;   // B, G, R, A
            const COLORREF cr = RGB(s[2], s[1], s[0]);
            // The source alpha is ignored. The compared colour has a zero top byte, so crKey must
            // have one too in order to match.
            if (cr != crKey) Put(dc, x + i, y + j, Word(cr));
        }
    }
}

void QvsAlphaBlt(CDC& dc, int x, int y, const CKWFrameBuffer& fb)
{
    const BYTE* pBits = fb.GetBufferByte();
    if (pBits == nullptr) return;
    const int w = static_cast<int>(fb.GetWidth()), h = static_cast<int>(fb.GetHeight());
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            DWORD* p = dc.GetPixelAddress(x + i, y + j);
            if (p == nullptr) continue;
            const BYTE* s = pBits + (static_cast<size_t>(j) * w + i) * 4;
            const int a = s[3];
            DWORD out = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                const int shift = 8 * c;   // B, G, R in the word's low bytes
                const int d = (*p >> shift) & 0xFF;
                // The source colour is multiplied by its alpha here, so the buffer must hold
                // colours that are not premultiplied.
                out |= static_cast<DWORD>((s[c] * a + d * (255 - a) + 127) / 255) << shift;
            }
            *p = out;
        }
    }
}

void QvsStretchImage(CDC& dc, const RECT& rc, const QImage& image)
{
    QPainter p;
    if (image.isNull() || !Begin(dc, p)) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top), image);
}

void QvsShadowText(CDC& dc, const CString& str, const RECT& rcShadow, COLORREF crShadow, const RECT& rcText,
                   COLORREF crText, UINT nFormat)
{
    dc.SetBkMode(TRANSPARENT);
    // DrawText gets a copy because it may change the rectangle it is given. The shadow goes first
    // so that the text covers it.
    RECT rc = rcShadow;
    dc.SetTextColor(crShadow);
    dc.DrawText(str, &rc, nFormat);
    rc = rcText;
    dc.SetTextColor(crText);
    dc.DrawText(str, &rc, nFormat);
}

int QvsScreenDpi()
{
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    const int n = pScreen ? static_cast<int>(pScreen->logicalDotsPerInchY() + 0.5) : 96;
    return n > 0 ? n : 96;
}

QFont QvsFontPixels(int nPixels, int nWeight)
{
    QFont font(QStringLiteral("Meiryo UI"));
    font.setPixelSize(std::max(1, nPixels));
    // Only two weights come out: 700 and above is bold, and 600 is still normal.
    font.setWeight(nWeight >= 700 ? QFont::Bold : QFont::Normal);
    return font;
}

QFont QvsPointFont(int nTenths, int nWeight)
{
    // CreatePointFont: the height is the size in points at the screen's
    // resolution, rounded as MulDiv rounds.
    const int nPixels = (nTenths * QvsScreenDpi() + 360) / 720;
    return QvsFontPixels(nPixels, nWeight);
}

QFont QvsPointFont(int nTenths, const CString& strFace)
{
    QFont font = QvsPointFont(nTenths);
    font.setFamily(QString::fromUtf16(strFace.GetString(), strFace.GetLength()));
    return font;
}
