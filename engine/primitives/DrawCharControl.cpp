// Tabs, line feeds and direction switches: no glyph, only a pen move from
// where the character stands, and the rectangle its selection shows.

#include "engine/primitives/DrawChar.h"

#include <cmath>

#include "engine/primitives/KWRound.h"

namespace {

// Handles the characters that draw nothing: codes 9, 10 and 12 work out where the pen goes next
// and which rectangle a selection shows. For the directions it knows, a handler sets m_NextBase
// and m_NextBaseNs, fills m_SelArea and ends in ControlCharBox, which turns that rectangle into
// the returned box and leaves the bitmap empty. The sizes come from m_tmLine, so the line font
// must have been measured first. Escapement is in tenths of a degree and y grows downward, hence
// the negated sines.
constexpr double kPi = 3.14159;

} // namespace

// Reads m_SelArea, so a handler has to fill it before this call. The box is stored as origin and
// size: a selection from x 10 to 34 gives x 10 and width 24.
int CDrawChar::ControlCharBox(CKWGrayBitmap* pGray, CBox& box)
{
    m_Area = m_SelArea;
    pGray->Delete();
    box = CBox(m_SelArea.left, m_SelArea.top, m_SelArea.right - m_SelArea.left, m_SelArea.bottom - m_SelArea.top);
    return 1;
}

int CDrawChar::DispBwBmp_Char_Tab(CKWGrayBitmap* pGray, CBox& box)
{
    m_nSpecialCode = 9;
    m_NextBaseNs = m_BasePos;
    m_NextBase = tagDBLPOINT{m_BasePos.x + m_dFittingSpaceX, m_BasePos.y + m_dFittingSpaceY};
    if (m_nTabWidth > 0) {
        // The distance is taken from m_LineBase and the division keeps its fraction: a tab
        // standing 130 along the line with a width of 100 gives r = (1.3 + 1) * 100 = 230, not
        // 200.
        const double dist = TextRound(std::hypot(m_BasePos.x - m_LineBase.x, m_BasePos.y - m_LineBase.y));
        // One full width beyond where the tab stands, not the next stop.
        const double r = (dist / m_nTabWidth + 1) * m_nTabWidth;
        // Direction 1 turns the line by -90 degrees: the cosine is then about 0 and the negated
        // sine about 1, so the pen moves down the page.
        const double a = (m_nEscapement / 10.0 - (m_nDir == 1 ? 90 : 0)) * kPi / 180;
        m_NextBase = m_NextBaseNs = tagDBLPOINT{m_LineBase.x + TextRound(std::cos(a) * r),
                                                m_LineBase.y + TextRound(-(std::sin(a) * r))};
    }
    const int bx = RoundHalfAway(m_BasePos.x), by = RoundHalfAway(m_BasePos.y);
    const int nx = RoundHalfAway(m_NextBaseNs.x), ny = RoundHalfAway(m_NextBaseNs.y);
    if (m_nDir == 0) {
        if (m_nReflect) m_SelArea = CRect(bx, by, nx + 2, by);
        else m_SelArea = CRect(bx, by - m_tmLine.tmAscent, nx + 2, by + m_tmLine.tmDescent);
    } else if (m_nDir == 1) {
        m_SelArea = CRect(bx - m_tmLine.tmDescent, by, bx + m_tmLine.tmAscent, ny + 2);
    }
    return ControlCharBox(pGray, box);
}

int CDrawChar::DispBwBmp_Char_LineFeed(CKWGrayBitmap* pGray, CBox& box, double px, double py)
{
    m_nSpecialCode = 10;
    double fx = 1, fy = 1;
    if (m_nFittingMode) {
        if (m_dFittingWidthPer != 0) fx = m_dFittingWidthPer;
        if (m_dFittingHeightPer != 0) fy = m_dFittingHeightPer;
    }
    if (m_nFittingMode2 && m_dFittingSize != 0) {
        fx *= m_dFittingSize;
        fy *= m_dFittingSize;
    }
    const TEXTMETRICW& tm = m_tmLine;
    const double lh = tm.tmExternalLeading + tm.tmHeight;
    m_NextBase = m_NextBaseNs = m_BlockBase;
    // For another direction the pen stays on m_BlockBase and m_SelArea keeps its previous
    // rectangle.
    if (m_nDir != 0 && m_nDir != 1) return ControlCharBox(pGray, box);

    // The fit scales the line height but not m_nLineSpace: height 20, fy 1.5 and spacing 4 give
    // 34.
    const double adv = (m_nDir == 0 ? lh * fy : lh * fx) + m_nLineSpace;
    // A new line lies across the writing direction: -90 degrees steps down for horizontal text,
    // -180 steps left for vertical text.
    const double a = (m_nEscapement / 10.0 - (m_nDir == 0 ? 90 : 180)) * kPi / 180;
    const tagDBLPOINT next{m_BlockBase.x + TextRound(std::cos(a) * adv), m_BlockBase.y + TextRound(-(std::sin(a) * adv))};
    m_NextBase = m_NextBaseNs = next;
    if (m_nFittingMode2) {
        if (m_nDir == 0) {
            m_NextBase.y += m_dFittingLineSpace;
            m_NextBaseNs.y += m_dFittingLineSpace;
        } else {
            m_NextBase.x -= m_dFittingLineSpace;
            m_NextBaseNs.x -= m_dFittingLineSpace;
        }
    }
    if (m_nDir == 0)
        m_SelArea = CRect(RoundHalfAway(px), RoundHalfAway(py - tm.tmAscent * fy),
                          RoundHalfAway(px + tm.tmAveCharWidth * fx), RoundHalfAway(py + tm.tmDescent * fy));
    else
        m_SelArea = CRect(RoundHalfAway(px - tm.tmDescent * fx), RoundHalfAway(py),
                          RoundHalfAway(px + tm.tmAscent * fx), RoundHalfAway(py + tm.tmAveCharWidth * fy));
    return ControlCharBox(pGray, box);
}

int CDrawChar::DispBwBmp_Char_HinV(CKWGrayBitmap* pGray, CBox& box, double px, double py)
{
    m_nSpecialCode = 12;
    const bool bKnown = (m_nDir == 0 || m_nDir == 1) && (m_nDirBase == 0 || m_nDirBase == 1);
    if (!bKnown) return ControlCharBox(pGray, box);

    // Percentages become ratios, and 0 stands for unset, so it must map to 1 or the cell would
    // collapse. The fit values below are ratios already.
    double hs = m_dHeightPer == 0 ? 1 : m_dHeightPer / 100;
    double ws = m_dWidthPer == 0 ? 1 : m_dWidthPer / 100;
    if (m_nFittingMode) {
        if (m_dFittingWidthPer != 0) ws *= m_dFittingWidthPer;
        if (m_dFittingHeightPer != 0) hs *= m_dFittingHeightPer;
    }
    if (m_nFittingMode2 && m_dFittingSize != 0) {
        ws *= m_dFittingSize;
        hs *= m_dFittingSize;
    }
    const double e = m_nReflect ? -1 : 1;
    const double a = (m_nEscapement / 10.0 - 90) * kPi / 180;
    const TEXTMETRICW& tm = m_tmLine;
    const double S = m_nSpace;
    const double Lh = tm.tmExternalLeading + tm.tmHeight;
    const tagDBLPOINT P = (m_nDir == 0 && m_nDirBase == 1) ? m_LineBase : m_BasePos;

    // A step of length s along the line's cross direction; bFlip turns its
    // y part over for a reflected glyph.
    auto step = [&](double s, bool bFlip) {
        const double y = TextRound(-(std::sin(a) * s));
        return tagDBLPOINT{P.x + TextRound(std::cos(a) * s), P.y + (bFlip ? y * e : y)};
    };

    // An m_nHJustfied outside 0 to 3 leaves both pens here on P.
    m_NextBase = m_NextBaseNs = P;
    double K = 0;
    bool bKnownJust = true;
    bool bFlip = false;
    if (m_nDir == 0) {
        switch (m_nHJustfied) {
        case 0: K = 0; break;
        case 1: K = Lh * 0.5 * hs; break;
        case 2: K = Lh * hs; break;
        case 3: K = tm.tmDescent * hs; bFlip = true; break;
        default: bKnownJust = false; break;
        }
    } else {
        switch (m_nHJustfied) {
        case 0: K = Lh * hs; break;
        case 1: K = Lh * 0.5 * hs; break;
        case 2: K = 0; break;
        case 3: K = (tm.tmHeight - tm.tmInternalLeading) * hs; bFlip = true; break;
        default: bKnownJust = false; break;
        }
    }
    // K is the part of the step that depends on the justification, and S the character spacing.
    // With a line height of 24, hs 1, justification 1 and spacing 5, K is 12 and the step 17.
    // Under m_nNextBaseNsFlag the second pen leaves the spacing out and steps 12.
    if (bKnownJust) {
        m_NextBase = step(S + K, bFlip);
        if (!m_nNextBaseNsFlag) {
            m_NextBaseNs = m_NextBase;
        } else if (m_nDir == 0 && m_nHJustfied == 0) {
            m_NextBaseNs = m_nDirBase == 1 ? P : step(1, false);
        } else if (m_nDir == 1 && m_nHJustfied == 2) {
            m_NextBaseNs = P;
        } else {
            m_NextBaseNs = step(K, bFlip);
        }
    }

    if (m_nDir == 0)
        m_SelArea = CRect(RoundHalfAway(px), RoundHalfAway(py - tm.tmAscent * hs),
                          RoundHalfAway(px + tm.tmAveCharWidth * ws), RoundHalfAway(py + tm.tmDescent * hs));
    else
        m_SelArea = CRect(RoundHalfAway(px - tm.tmDescent * ws), RoundHalfAway(py),
                          RoundHalfAway(px + tm.tmAscent * ws), RoundHalfAway(py + tm.tmAveCharWidth * hs));
    return ControlCharBox(pGray, box);
}
