/*
 * Supplies the drawing primitives of the skin: gradients, lines, rectangles, smoothed ellipses,
 * raised faces, engraved text and arrows, and centred pictures. Shapes that leave part of their
 * box uncovered are built in a memory context and blended onto the target, while opaque results
 * are filled directly or copied. CLR_NONE_SKIN as a colour leaves out that fill or line. The free
 * functions at the end combine these primitives into whole control parts, with colours from a
 * palette indexed by control state.
 */
#include "editor/controls/DrawingManager2.h"

#include "editor/controls/LayoutUnits.h"
#include "platform/qt/Gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

bool g_bDrawOnGlass = false;

namespace {

constexpr double s_dPi = 3.14159265358979323846;

// Weights run in 64ths, so i = 32 between 60 and 105 gives 5280 >> 6 = 82. The callers stop at i =
// 63, which leaves the last band just short of f.
COLORREF BandColour(COLORREF s, COLORREF f, int i)
{
    auto mix = [i](int cs, int cf) { return static_cast<BYTE>((cs * (64 - i) + cf * i) >> 6); };
    return RGB(mix(GetRValue(s), GetRValue(f)), mix(GetGValue(s), GetGValue(f)), mix(GetBValue(s), GetBValue(f)));
}

DWORD OpaqueWord(COLORREF cr)
{
    // COLORREF keeps red in its low byte, the pixel word keeps blue there, so the channels are
    // reordered: RGB(0, 130, 210) becomes 0xFF0082D2.
    return 0xFF000000u | (static_cast<DWORD>(GetRValue(cr)) << 16) | (static_cast<DWORD>(GetGValue(cr)) << 8) |
           GetBValue(cr);
}

// A premultiplied pixel of colour cr at coverage dCover.
DWORD CoverWord(COLORREF cr, double dCover)
{
    // AlphaBlend expects channels already multiplied by alpha. White at half coverage becomes
    // 0x80808080.
    auto ch = [dCover](int c) { return static_cast<DWORD>(c * dCover + 0.5); };
    return (static_cast<DWORD>(dCover * 255 + 0.5) << 24) | (ch(GetRValue(cr)) << 16) | (ch(GetGValue(cr)) << 8) |
           ch(GetBValue(cr));
}

// The opaque mix of a and b, a weighted by dCover.
DWORD MixWord(COLORREF a, COLORREF b, double dCover)
{
    auto ch = [dCover](int ca, int cb) { return static_cast<BYTE>(ca * dCover + cb * (1 - dCover) + 0.5); };
    return OpaqueWord(RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b))));
}

// Accepts edges in either order, so the widths and heights taken from the result are not negative.
CRect Normalised(CRect rc)
{
    if (rc.left > rc.right)
        std::swap(rc.left, rc.right);
    if (rc.top > rc.bottom)
        std::swap(rc.top, rc.bottom);
    return rc;
}

// The rows follow SkinStateIndex: normal, hover, pressed, disabled. Reordering one without the
// other gives controls the wrong colours.
constexpr CSkinStateColors s_palette[4] = {
    {RGB(150, 150, 150), RGB(105, 105, 105), RGB(60, 60, 60), RGB(255, 255, 255)},
    {RGB(165, 165, 165), RGB(125, 125, 125), RGB(70, 70, 70), RGB(255, 255, 255)},
    {RGB(0, 130, 210), RGB(0, 130, 210), RGB(0, 100, 170), RGB(255, 255, 255)},
    {RGB(140, 140, 140), RGB(120, 120, 120), RGB(95, 95, 95), RGB(160, 160, 160)},
};

} // namespace

// Paints the gradient as 64 solid bands. With bHorz the bands are stacked and colorStart is at the
// bottom; without it they run from colorStart at the left to colorFinish at the right.
void CDrawingManager2::FillGradientBands(CRect rect, COLORREF colorStart, COLORREF colorFinish, int bHorz,
                                         int nStartFlatPercentage)
{
    if (colorStart == colorFinish) {
        m_pDC->FillSolidRect(rect, colorStart);
        return;
    }
    // The flat part takes the colour of the end it lies at: the finish colour at the top, or the
    // start colour at the left. At 25 percent of a height of 200, the top 50 rows are flat and the
    // bands share the other 150.
    if (nStartFlatPercentage > 0) {
        if (bHorz) {
            CRect band(rect.left, rect.top, rect.right, rect.top + rect.Height() * nStartFlatPercentage / 100);
            m_pDC->FillSolidRect(band, colorFinish);
            rect.top = band.bottom;
        } else {
            CRect band(rect.left, rect.top, rect.left + rect.Width() * nStartFlatPercentage / 100, rect.bottom);
            m_pDC->FillSolidRect(band, colorStart);
            rect.left = band.right;
        }
        // Above 100 percent the remaining rectangle would be inverted. At exactly 100 it is empty,
        // and the loop below skips each band.
        if (nStartFlatPercentage > 100)
            return;
    }
    const int nHeight = rect.Height(), nWidth = rect.Width();
    for (int i = 0; i < 64; ++i) {
        // Neighbouring bands compute their common edge with the same expression, so rounding
        // leaves no gap or overlap. At a height of 10, bands 0 to 5 are empty and band 6 paints
        // the first row from the bottom.
        CRect band = bHorz ? CRect(rect.left, rect.bottom - (((i + 1) * nHeight) >> 6), rect.right,
                                   rect.bottom - ((i * nHeight) >> 6))
                           : CRect(rect.left + ((i * nWidth) >> 6), rect.top,
                                   rect.left + (((i + 1) * nWidth) >> 6), rect.bottom);
        if (band.IsRectEmpty())
            continue;
        m_pDC->FillSolidRect(band, BandColour(colorStart, colorFinish, i));
    }
}

void CDrawingManager2::FillGradient(CRect rect, COLORREF colorStart, COLORREF colorFinish, int bHorz,
                                    int nStartFlatPercentage)
{
    // Without glass the bands go straight to the target. With it they are composed in memory
    // first, because their alpha has to be set before the copy.
    if (!g_bDrawOnGlass) {
        FillGradientBands(rect, colorStart, colorFinish, bHorz, nStartFlatPercentage);
        return;
    }
    rect = Normalised(rect);
    if (rect.Width() == 0 || rect.Height() == 0)
        return;
    CDC mem(rect.Width(), rect.Height());
    if (mem.GetWidth() == 0)
        return;
    CDrawingManager2(mem).FillGradientBands(CRect(0, 0, rect.Width(), rect.Height()), colorStart, colorFinish, bHorz,
                                            nStartFlatPercentage);
    // Sets alpha to 255 throughout, so the copied gradient is opaque whatever alpha the fills left
    // behind.
    for (int y = 0; y < mem.GetHeight(); ++y)
        for (int x = 0; x < mem.GetWidth(); ++x)
            *mem.GetPixelAddress(x, y) |= 0xFF000000u;
    m_pDC->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &mem, 0, 0);
}

// Paints the gradient in slanted bands that lean left towards the bottom. They are drawn in a
// memory context, which cuts off the parts that stick out at the sides.
void CDrawingManager2::FillGradientAngle(CRect rect, COLORREF colorStart, COLORREF colorFinish)
{
    if (colorStart == colorFinish) {
        m_pDC->FillSolidRect(rect, colorStart);
        return;
    }
    CDC mem(rect.Width(), rect.Height());
    if (mem.GetWidth() == 0)
        return;
    const int nHeight = rect.Height();
    // The cosine is negative, so the offset is too. For 100 by 40 it is -28 and the total 128,
    // giving bands 2 wide; the last one ends at 128 - 28 = 100 on the bottom edge, so that corner
    // is covered.
    const int nOffset = static_cast<int>(std::cos(225.0 * s_dPi / 180.0) * nHeight);
    const int nTotal = rect.Width() + std::abs(nOffset);
    for (int i = 0; i < 64; ++i) {
        const int x11 = i * nTotal / 64, x12 = (i + 1) * nTotal / 64;
        if (x11 == x12)
            continue;
        const POINT pts[4] = {{x11, 0}, {x12, 0}, {x12 + nOffset, nHeight}, {x11 + nOffset, nHeight}};
        mem.FillPolygon(pts, 4, BandColour(colorStart, colorFinish, i));
    }
    m_pDC->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &mem, 0, 0);
}

// Recolours the border of an area with eight nested one-pixel outlines, shaded from colorStart at
// the lower right towards colorFinish at the upper left and back. Returns 0 with nothing drawn if
// a side is 4 or less or there is no memory context, otherwise 1.
int CDrawingManager2::RecolorRect(CRect rect, COLORREF colorStart, COLORREF colorFinish)
{
    const int nWidth = rect.Width(), nHeight = rect.Height();
    if (nWidth <= 4 || nHeight <= 4)
        return 0;
    CDC dib(nWidth, nHeight);
    if (dib.GetWidth() == 0)
        return 0;
    // The present pixels are fetched first, since the outlines touch only part of the buffer and
    // the whole of it is copied back.
    dib.BitBlt(0, 0, nWidth, nHeight, m_pDC, rect.left, rect.top);
    const int start[3] = {GetRValue(colorStart), GetGValue(colorStart), GetBValue(colorStart)};
    const int finish[3] = {GetRValue(colorFinish), GetGValue(colorFinish), GetBValue(colorFinish)};
    double delta[3];
    for (int c = 0; c < 3; ++c)
        delta[c] = (finish[c] + 0.5 - start[c]) / 360.0 * 2.0;

    CRect rc(0, 0, nWidth, nHeight);
    for (int nLevel = 0; nLevel < 8; ++nLevel) {
        const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
        const int nRadius = std::min(rc.Width(), rc.Height()) / 2;
        const int rd = rc.Width() - rc.Height();
        int nPrevX = 0, nPrevY = 0, nPrevSide = 0;
        for (int a = 45, n = 0; a < 406; ++a, ++n) {
            // s is the distance in degrees from the starting angle: 0 at 45, 180 at 225 and 0
            // again at 405, so the colours meet where the outline closes.
            const int s = a <= 225 ? n : 360 - n;
            BYTE ch[3];
            for (int c = 0; c < 3; ++c)
                ch[c] = static_cast<BYTE>(std::clamp(0.5 + delta[c] * s + start[c], 0.0, 255.0));
            const COLORREF cr = RGB(ch[0], ch[1], ch[2]);
            const double dAngle = a * s_dPi / 180.0;
            int x = cx + static_cast<int>(std::cos(dAngle) * nRadius);
            int y = cy + static_cast<int>(std::sin(dAngle) * nRadius);
            // A box that is not square gets a circle cut in two, with the halves pushed apart. For
            // 60 by 20 the radius is 10 and each half moves 20 outwards.
            if (rd > 0) {
                const int nSide = x < cx ? -1 : 1;
                x += nSide * (rd / 2);
                // A change of side means the point jumped across the gap, so the straight run
                // between the halves is filled in. The first point has no predecessor, hence n >
                // 0.
                if (n > 0 && nSide != nPrevSide)
                    for (int i = std::min(x, nPrevX); i <= std::max(x, nPrevX); ++i)
                        dib.SetPixel(i, y, cr);
                nPrevSide = nSide;
            } else if (rd < 0) {
                const int nSide = y < cy ? -1 : 1;
                y += nSide * (-rd / 2);
                if (n > 0 && nSide != nPrevSide)
                    for (int j = std::min(y, nPrevY); j <= std::max(y, nPrevY); ++j)
                        dib.SetPixel(x, j, cr);
                nPrevSide = nSide;
            }
            dib.SetPixel(x, y, cr);
            nPrevX = x;
            nPrevY = y;
        }
        rc.DeflateRect(1, 1);
    }
    m_pDC->BitBlt(rect.left, rect.top, nWidth, nHeight, &dib, 0, 0);
    return 1;
}

// Draws a one-pixel line including both end points. A line whose ends coincide draws nothing.
void CDrawingManager2::DrawLine(int x1, int y1, int x2, int y2, COLORREF clrLine)
{
    if (clrLine == CLR_NONE_SKIN || (x1 == x2 && y1 == y2))
        return;
    const int xMin = std::min(x1, x2), yMin = std::min(y1, y2);
    const int nWidth = std::abs(x2 - x1) + 1, nHeight = std::abs(y2 - y1) + 1;
    CDC dib(nWidth, nHeight);
    if (dib.GetWidth() == 0)
        return;
    const DWORD w = OpaqueWord(clrLine);
    // This is Bresenham's method with dy kept negative, so one error term serves all directions.
    // From (0,0) to (4,2) it sets (0,0), (1,1), (2,1), (3,2), (4,2).
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy, x = x1, y = y1;
    for (;;) {
        *dib.GetPixelAddress(x - xMin, y - yMin) = w;
        if (x == x2 && y == y2)
            break;
        // Both tests must use the error from before the step; taking it again after the x move
        // would spoil the diagonal steps.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    // Blending leaves the target visible beside the line, where a plain copy would overwrite the
    // whole bounding box.
    m_pDC->AlphaBlend(xMin, yMin, nWidth, nHeight, &dib, 0, 0, nWidth, nHeight);
}

void CDrawingManager2::DrawRect(const CRect& rect, COLORREF clrFill, COLORREF clrLine)
{
    if (clrFill == CLR_NONE_SKIN && clrLine == CLR_NONE_SKIN)
        return;
    const CRect rc = Normalised(rect);
    if (rc.Width() == 0 || rc.Height() == 0)
        return;
    CDC dib(rc.Width(), rc.Height());
    if (dib.GetWidth() == 0)
        return;
    // Without a fill the inside is a zero word, fully transparent, which is why that case is
    // blended below and the filled one simply copied.
    const DWORD wFill = clrFill == CLR_NONE_SKIN ? 0u : OpaqueWord(clrFill);
    const DWORD wLine = OpaqueWord(clrLine);
    for (int y = 0; y < rc.Height(); ++y) {
        DWORD* row = dib.GetPixelAddress(0, y);
        const bool bEdgeRow = y == 0 || y == rc.Height() - 1;
        for (int x = 0; x < rc.Width(); ++x) {
            const bool bEdge = bEdgeRow || x == 0 || x == rc.Width() - 1;
            row[x] = (clrLine != CLR_NONE_SKIN && bEdge) ? wLine : wFill;
        }
    }
    if (clrFill != CLR_NONE_SKIN)
        m_pDC->BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &dib, 0, 0);
    else
        m_pDC->AlphaBlend(rc.left, rc.top, rc.Width(), rc.Height(), &dib, 0, 0, rc.Width(), rc.Height());
}

// Draws the fill in whole pixels first, then a smoothed one-pixel outline over its rim. The order
// matters, as the outline mixes with the fill colour on the inner side.
void CDrawingManager2::DrawEllipse(const CRect& rect, COLORREF clrFill, COLORREF clrLine)
{
    if (clrFill == CLR_NONE_SKIN && clrLine == CLR_NONE_SKIN)
        return;
    const CRect rc = Normalised(rect);
    if (rc.IsRectEmpty())
        return;
    // A missing outline takes the fill colour, so the rim is still smoothed.
    if (clrLine == CLR_NONE_SKIN)
        clrLine = clrFill;
    const bool bFill = clrFill != CLR_NONE_SKIN;
    const int nWidth = rc.Width(), nHeight = rc.Height();
    CDC dib(nWidth, nHeight);
    if (dib.GetWidth() == 0)
        return;
    // The half axes run between pixel centres: a width of 11 gives a = 5, with the extremes on
    // pixels 0 and 10.
    const double a = (nWidth - 1) / 2.0, b = (nHeight - 1) / 2.0, cx = a, cy = b;
    // Half the extent across at distance d from the centre along the other axis.
    auto half = [](double r1, double r2, double d) {
        // A side of one pixel has a zero axis and would divide by zero. The max stops a rounding
        // error from giving the root a negative argument.
        return r2 <= 0 ? r1 : r1 * std::sqrt(std::max(0.0, 1.0 - d * d / (r2 * r2)));
    };
    if (bFill) {
        const DWORD w = OpaqueWord(clrFill);
        if (nWidth >= nHeight) {
            for (int x = 0; x < nWidth; ++x) {
                const double e = half(b, a, x - cx);
                for (int y = static_cast<int>(std::ceil(cy - e)); y <= static_cast<int>(std::floor(cy + e)); ++y)
                    if (DWORD* p = dib.GetPixelAddress(x, y))
                        *p = w;
            }
        } else {
            for (int y = 0; y < nHeight; ++y) {
                const double e = half(a, b, y - cy);
                for (int x = static_cast<int>(std::ceil(cx - e)); x <= static_cast<int>(std::floor(cx + e)); ++x)
                    if (DWORD* p = dib.GetPixelAddress(x, y))
                        *p = w;
            }
        }
    }
    // The outer pixel of a curve point lies outside the fill; the inner one
    // inside it.
    auto plot = [&](int x, int y, double dCover, bool bInner) {
        DWORD* p = dib.GetPixelAddress(x, y);
        if (p == nullptr || dCover <= 0)
            return;
        if (bFill && bInner) {
            *p = MixWord(clrLine, clrFill, dCover);
        } else {
            const DWORD w = CoverWord(clrLine, dCover);
            // The two outline passes overlap near the diagonals, so a pixel keeps the stronger
            // coverage and a later, weaker one does not thin the line.
            if ((w >> 24) > (*p >> 24))
                *p = w;
        }
    };
    // The diagonal is zero only for a single pixel, which is plotted whole because the divisions
    // below would fail.
    const double dDiag = std::sqrt(a * a + b * b);
    if (dDiag <= 0) {
        plot(0, 0, 1.0, false);
    } else {
        // The curve reaches 45 degrees at a * a / dDiag from the centre. Between those points it
        // is flat enough to step by column, and the second loop steps by row through the steep
        // parts, so neither leaves holes. With both axes 5 the columns are 1 to 9.
        const int x0 = static_cast<int>(std::floor(cx - a * a / dDiag)), x1 = static_cast<int>(std::ceil(cx + a * a / dDiag));
        for (int x = x0; x <= x1; ++x) {
            const double e = half(b, a, x - cx);
            const double yTop = cy - e, yBottom = cy + e;
            const int nTop = static_cast<int>(std::floor(yTop)), nBottom = static_cast<int>(std::ceil(yBottom));
            // The fraction splits the line over two pixels: yTop = 2.25 gives row 2 a coverage of
            // 0.75 and row 3 the other 0.25.
            const double dTop = yTop - nTop, dBottom = nBottom - yBottom;
            plot(x, nTop, 1 - dTop, false);
            plot(x, nTop + 1, dTop, true);
            plot(x, nBottom, 1 - dBottom, false);
            plot(x, nBottom - 1, dBottom, true);
        }
        const int y0 = static_cast<int>(std::floor(cy - b * b / dDiag)), y1 = static_cast<int>(std::ceil(cy + b * b / dDiag));
        for (int y = y0; y <= y1; ++y) {
            const double e = half(a, b, y - cy);
            const double xLeft = cx - e, xRight = cx + e;
            const int nLeft = static_cast<int>(std::floor(xLeft)), nRight = static_cast<int>(std::ceil(xRight));
            const double dLeft = xLeft - nLeft, dRight = nRight - xRight;
            plot(nLeft, y, 1 - dLeft, false);
            plot(nLeft + 1, y, dLeft, true);
            plot(nRight, y, 1 - dRight, false);
            plot(nRight - 1, y, dRight, true);
        }
    }
    m_pDC->AlphaBlend(rc.left, rc.top, nWidth, nHeight, &dib, 0, 0, nWidth, nHeight);
}

// Disabled wins over pressed, and pressed over hover.
int SkinStateIndex(bool bDisabled, bool bPressed, bool bHover)
{
    return bDisabled ? 3 : bPressed ? 2 : bHover ? 1 : 0;
}

// An index outside 0 to 3 gets the nearest row. The reference is to a static table and stays
// valid.
const CSkinStateColors& SkinStateColors(int nIndex) { return s_palette[std::clamp(nIndex, 0, 3)]; }

void DrawRaisedFace(CDC& dc, const CRect& rc, COLORREF crHighlight, COLORREF crTop, COLORREF crBottom,
                    COLORREF crLight)
{
    CDrawingManager2 dm(dc);
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    // The bottom colour is passed as the start because stacked bands begin at the bottom.
    dm.FillGradient(CRect(l + 1, t + 1, r - 1, b - 2), crBottom, crTop, 1, 0);
    dm.DrawLine(l + 1, t + 1, r - 2, t + 1, crHighlight);
    dm.DrawLine(l, b - 2, r - 1, b - 2, crLight);
    dm.DrawLine(l + 1, b - 1, r - 2, b - 1, crLight);
    const COLORREF crDark = RGB(20, 20, 20);
    dm.DrawLine(l, t + 1, l, b - 3, crDark);
    dm.DrawLine(l + 1, t, r - 2, t, crDark);
    dm.DrawLine(r - 1, t + 1, r - 1, b - 3, crDark);
    // This must follow the light line on the same row. It covers all of it but the two end pixels,
    // leaving the dark edge with light corners and the light row beneath.
    dm.DrawLine(l + 1, b - 2, r - 2, b - 2, crDark);
}

// Draws the text twice, the shadow one pixel higher and first, so the text itself ends up on top.
// Text colour and background mode are put back afterwards.
void DrawEngravedText(CDC& dc, const CString& str, const CRect& rc, UINT nFormat, COLORREF crShadow,
                      COLORREF crText)
{
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF crOld = dc.SetTextColor(crShadow);
    CRect rcShadow = rc;
    rcShadow.OffsetRect(0, -1);
    dc.DrawText(str, &rcShadow, nFormat);
    dc.SetTextColor(crText);
    CRect rcText = rc;
    dc.DrawText(str, &rcText, nFormat);
    dc.SetTextColor(crOld);
    dc.SetBkMode(nOldMode);
}

void DrawArrowGlyph(CDC& dc, char16_t chArrow, const CRect& rc, int nCell, COLORREF cr)
{
    if (nCell <= 0)
        return;
    const CPoint at = CentredPosition(rc, nCell, nCell);
    // A triangle half the cell across and a quarter of it deep, centred.
    const int nBase = std::max(3, nCell / 2) | 1, nDepth = (nBase + 1) / 2;
    const int cx = at.x + nCell / 2, cy = at.y + nCell / 2;
    // The base is forced odd so the tip is a single pixel. A cell of 16 gives a base of 9 and a
    // depth of 5, with rows of 1, 3, 5, 7 and 9 pixels counted from the tip.
    for (int k = 0; k < nDepth; ++k) {
        const int nHalf = k;   // rows grow by one pixel on each side
        switch (chArrow) {
        case u'5':   // up
            dc.FillSolidRect(cx - nHalf, cy - nDepth / 2 + k, 2 * nHalf + 1, 1, cr);
            break;
        case u'6':   // down
            dc.FillSolidRect(cx - nHalf, cy + nDepth / 2 - k, 2 * nHalf + 1, 1, cr);
            break;
        case u'3':   // left
            dc.FillSolidRect(cx - nDepth / 2 + k, cy - nHalf, 1, 2 * nHalf + 1, cr);
            break;
        case u'4':   // right
            dc.FillSolidRect(cx + nDepth / 2 - k, cy - nHalf, 1, 2 * nHalf + 1, cr);
            break;
        // Other characters draw nothing.
        default:
            return;
        }
    }
}

void DrawEngravedArrow(CDC& dc, char16_t chArrow, const CRect& rc, int nCell, COLORREF crShadow, COLORREF cr)
{
    CRect rcShadow = rc;
    rcShadow.OffsetRect(0, -1);
    DrawArrowGlyph(dc, chArrow, rcShadow, nCell, crShadow);
    DrawArrowGlyph(dc, chArrow, rc, nCell, cr);
}

// Adding 0.5 rounds to the nearest pixel: 15 at a scale of 1.5 gives 23.
CSize ScaledPictureSize(const CImage& image, double dScaleX, double dScaleY)
{
    return CSize(static_cast<LONG>(image.GetWidth() * dScaleX + 0.5),
                 static_cast<LONG>(image.GetHeight() * dScaleY + 0.5));
}

// Something larger than the rectangle hangs over on both sides: a width of 16 in 10 starts 3 to
// the left.
CPoint CentredPosition(const CRect& rc, int w, int h)
{
    return CPoint(rc.left + (rc.right - w - rc.left) / 2, rc.top + (rc.bottom - h - rc.top) / 2);
}

void DrawPictureCentred(CDC& dc, const CImage& image, const CRect& rc, double dScale)
{
    if (image.IsNull())
        return;
    // The caller's scale is multiplied by the layout scale of each axis, so a picture's
    // proportions change if the two differ.
    const CSize size = ScaledPictureSize(image, dScale * g_dScaleX, dScale * g_dScaleY);
    const CPoint at = CentredPosition(rc, size.cx, size.cy);
    image.Draw(dc, at.x, at.y, size.cx, size.cy);
}
