/*
 * Draws one of three views of a colour, chosen by m_nDisplay: 0 is a two-dimensional field, 1 a
 * vertical strip and 2 a horizontal key bar. m_nChannel picks hue, saturation, value, red, green
 * or blue as 0 to 5; the strip varies that channel, while the field holds it fixed and varies two
 * others. PaintTo fills a buffer through FillTable, copies it to the DC and then draws the marker
 * and the frame. The markers repeat the axis choices of FillTable, so a change to one has to be
 * made in the other.
 */
#include "editor/controls/ColorTableStatic.h"

#include "engine/primitives/KWRound.h"
#include "editor/controls/CptDrawColorDialog.h"
#include "raster/KWFrameBuffer.h"
#include "platform/qt/Gdi.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

constexpr COLORREF kBackground = 0x555555;
constexpr COLORREF kFrame = 0x141414;


DWORD Hsv(int h, int s, int v) { return CCptDrawColorDialog::HsvToRgb(h, s, v); }
// Nothing is clamped here: a component outside 0 to 255 would spill into its neighbours.
DWORD Rgb(int r, int g, int b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

QColor ToQ(COLORREF cr) { return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }

} // namespace

CColorTableStatic::CColorTableStatic(QWidget* pParent) : CStatic(pParent, SS_LEFT) {}

CColorTableStatic::~CColorTableStatic() = default;

BOOL CColorTableStatic::PreCreateWindow(CREATESTRUCT& cs)
{
    // The static edge would take pixels from the client area that the table is drawn in. The same
    // styles are removed in PreSubclassWindow, for a control attached to an existing window.
    cs.dwExStyle &= ~(WS_EX_STATICEDGE | WS_EX_RIGHT);
    return CStatic::PreCreateWindow(cs);
}

void CColorTableStatic::PreSubclassWindow()
{
    ModifyStyleEx(WS_EX_STATICEDGE | WS_EX_RIGHT, 0);
    CStatic::PreSubclassWindow();
}

void CColorTableStatic::FillTable(CKWFrameBuffer& fb) const
{
    const int w = static_cast<int>(fb.GetWidth());
    const int h = static_cast<int>(fb.GetHeight());
    DWORD* p = fb.GetBufferDWord();
    // The formulas divide by w - 1 and h - 1: a buffer of one pixel or none
    // across keeps the background.
    if (p == nullptr || w <= 1 || h <= 1)
        return;
    for (int y = 0; y < h; ++y) {
        DWORD* row = p + static_cast<size_t>(y) * w;
        // The top row has the highest value and the bottom row 0: with h = 101, row 25 gives dy100
        // = 75. Dividing by h - 1 lets the last row reach exactly 0.
        const int dy100 = 100 - y * 100 / (h - 1);
        const int dy255 = 255 - y * 255 / (h - 1);
        if (m_nDisplay == 1) {
            DWORD c = 0;
            switch (m_nChannel) {
            // Hue runs the other way from the rest, from 0 at the top to 359 at the bottom, and
            // DrawStripMarker makes the same exception.
            case 0: c = Hsv(y * 359 / (h - 1), 100, 100); break;
            case 1: c = Hsv(m_nHue, dy100, m_nVal); break;
            case 2: c = Hsv(m_nHue, m_nSat, dy100); break;
            case 3: c = Rgb(dy255, m_nGreen, m_nBlue); break;
            case 4: c = Rgb(m_nRed, dy255, m_nBlue); break;
            default: c = Rgb(m_nRed, m_nGreen, dy255); break;
            }
            for (int x = 0; x < w; ++x)
                row[x] = c;
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const int dx100 = x * 100 / (w - 1);
            const int dx255 = x * 255 / (w - 1);
            const int dx359 = x * 359 / (w - 1);
            switch (m_nChannel) {
            case 0: row[x] = Hsv(m_nHue, dx100, dy100); break;
            case 1: row[x] = Hsv(dx359, m_nSat, dy100); break;
            case 2: row[x] = Hsv(dx359, dy100, m_nVal); break;
            case 3: row[x] = Rgb(m_nRed, dy255, dx255); break;
            case 4: row[x] = Rgb(dx255, m_nGreen, dy255); break;
            default: row[x] = Rgb(dx255, dy255, m_nBlue); break;
            }
        }
    }
}

void CColorTableStatic::DrawFieldMarker(CDC& dc, const CRect& rc) const
{
    double fx = 0, fy = 0;
    switch (m_nChannel) {
    // Each pair is the horizontal and then the vertical component of the matching field case in
    // FillTable, scaled to 0 to 1.
    case 0: fx = m_nSat / 100.0; fy = m_nVal / 100.0; break;
    case 1: fx = m_nHue / 359.0; fy = m_nVal / 100.0; break;
    case 2: fx = m_nHue / 359.0; fy = m_nSat / 100.0; break;
    case 3: fx = m_nBlue / 255.0; fy = m_nGreen / 255.0; break;
    case 4: fx = m_nRed / 255.0; fy = m_nBlue / 255.0; break;
    default: fx = m_nRed / 255.0; fy = m_nGreen / 255.0; break;
    }
    const int x = RoundHalfAway((rc.Width() - 2) * fx);
    // The field has its high values at the top, hence 1 - fy. For an area 102 pixels high, a
    // component at its maximum lands at 0 and one at 0 lands at 100.
    const int y = RoundHalfAway((rc.Height() - 2) * (1 - fy));
    QPainter painter(dc.GetImage());
    // The outline colour follows m_nVal for the red, green and blue channels too, so its contrast
    // depends on m_nVal agreeing with those components.
    painter.setPen(m_nVal < 50 ? Qt::white : Qt::black);
    painter.setBrush(Qt::NoBrush);
    // The GDI box (x - 5, y - 5)-(x + 7, y + 7) excludes its right and
    // bottom edges: the outline covers 12 × 12 pixels.
    painter.drawEllipse(x - 5, y - 5, 11, 11);
}

void CColorTableStatic::DrawStripMarker(CDC& dc, const CRect& rc, int q) const
{
    double f = 0;
    switch (m_nChannel) {
    case 0: f = m_nHue / 359.0; break;
    case 1: f = 1 - m_nSat / 100.0; break;
    case 2: f = 1 - m_nVal / 100.0; break;
    case 3: f = 1 - m_nRed / 255.0; break;
    case 4: f = 1 - m_nGreen / 255.0; break;
    default: f = 1 - m_nBlue / 255.0; break;
    }
    // Keeps the tip within the inner rows of the frame: at a height of 103, f = 0 gives row 1 and
    // f = 1 gives row 101.
    const int y = RoundHalfAway((rc.Height() - 3) * f) + 1;
    const int a = q / 2;
    const int left = rc.left;
    const int right = rc.right - 1;
    QPainter painter(dc.GetImage());
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    // Two arrows point inwards from the outer edges. Each is q wide, the margin PaintTo leaves
    // beside the strip, so the tips touch the strip's frame.
    const QPoint l[5] = {{left, y - a}, {left + a, y - a}, {left + q, y}, {left + a, y + a}, {left, y + a}};
    const QPoint r[5] = {{right, y - a}, {right - a, y - a}, {right - q, y}, {right - a, y + a}, {right, y + a}};
    painter.drawPolygon(l, 5);
    painter.drawPolygon(r, 5);
}

void CColorTableStatic::PaintKeyBar(CDC& dc, const CRect& rc) const
{
    const int w = rc.Width();
    const int hBar = rc.Height() * 2 / 3;
    // White (opaque) at the left to black (transparent) at the right.
    for (int x = 1; x < w - 1; ++x) {
        // The first inner column gives 255 and the last, x = w - 2, gives 0. At w = 3 there is a
        // single column and the divisor would be 0, so it is simply white.
        const int g = w > 3 ? 255 - (x - 1) * 255 / (w - 3) : 255;
        dc.FillSolidRect(x, 1, 1, hBar - 1, RGB(g, g, g));
    }
    // The pointer follows the same direction as the bar: a key of 255 puts it at column 1 and a
    // key of 0 at column w - 2.
    const int mx = static_cast<int>((1 - m_nKey / 255.0) * (w - 3)) + 1;
    // At a height of 30 the bar takes 20 rows and a is 5, so the triangle has its tip on row 21
    // and its base on row 26.
    const int a = std::max(2, (rc.Height() - hBar) / 2);
    const POINT tri[3] = {{mx, hBar + 1}, {mx - a, hBar + 1 + a}, {mx + a, hBar + 1 + a}};
    dc.FillPolygon(tri, 3, RGB(255, 255, 255));
    QPainter painter(dc.GetImage());
    painter.setPen(ToQ(kFrame));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, w - 1, hBar - 1);
}

void CColorTableStatic::PaintTo(CDC& dc) const
{
    CRect rcClient(0, 0, dc.GetWidth(), dc.GetHeight());
    dc.FillSolidRect(rcClient, kBackground);
    if (m_nDisplay == 2) {
        PaintKeyBar(dc, rcClient);
        return;
    }
    CRect rc = rcClient;
    const int q = rcClient.Width() / 4;
    if (m_nDisplay == 1) {
        rc.left += q;
        rc.right -= q;
    }
    CKWFrameBuffer fb;
    if (rc.Width() - 2 >= 1 && rc.Height() - 2 >= 1 && fb.CreateFrameBuffer(rc.Width() - 2, rc.Height() - 2, 0) == 0) {
        // FillTable leaves a buffer one pixel wide or high unwritten, so such a buffer is not
        // copied and the background shows instead.
        const bool bFilled = fb.GetWidth() > 1 && fb.GetHeight() > 1;
        if (bFilled) {
            FillTable(fb);
            const DWORD* p = fb.GetBufferDWord();
            for (DWORD y = 0; y < fb.GetHeight(); ++y)
                for (DWORD x = 0; x < fb.GetWidth(); ++x) {
                    const DWORD c = p[y * fb.GetWidth() + x];
                    // The buffer holds red in the high colour byte, while a COLORREF has it in the
                    // low one, so the components are taken apart and packed again.
                    dc.SetPixel(rc.left + 1 + static_cast<int>(x), rc.top + 1 + static_cast<int>(y),
                                RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
                }
        }
    }
    // Both markers get the full client rectangle, not rc: the strip's arrows lie in the side
    // margins that rc leaves out.
    if (m_nDisplay == 0)
        DrawFieldMarker(dc, rcClient);
    else
        DrawStripMarker(dc, rcClient, q);
    // Qt allows one active painter on an image at a time. The marker functions end theirs on
    // return, so this one can open; drawn last, the frame covers any part of a marker that crosses
    // it.
    QPainter painter(dc.GetImage());
    painter.setPen(ToQ(kFrame));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rc.left, rc.top, rc.Width() - 1, rc.Height() - 1);
}

void CColorTableStatic::OnPaint()
{
    CPaintDC dc(this);
    // mem is declared after dc and so is destroyed first, while the DC it was built on still
    // exists.
    CMemDC mem(dc, this);
    PaintTo(mem.GetDC());
}
