/*
 * Scales a set of base sizes to the screen's resolution and derives the window's geometry from
 * them around a 16:9 picture. OnSizing works from a dragged window rectangle to the picture's room
 * and back to a corrected rectangle, while Place works from a client size to the rectangles inside
 * it. Both take the same frame, button panel and side panel off before fitting, and these sums
 * must stay in step or a dragged window would no longer fit its picture closely. Nothing is kept
 * between calls but the metrics.
 */
#include "tools/CptMonitor/MonitorLayout.h"

#include <algorithm>

namespace {

RECT Box(int x, int y, int cx, int cy) { return RECT{x, y, x + cx, y + cy}; }

} // namespace

CMonitorMetrics::CMonitorMetrics(double dDpiX, double dDpiY)
{
    auto x = [dDpiX](int n) { return static_cast<int>(n * dDpiX / 96.0); };
    auto y = [dDpiY](int n) { return static_cast<int>(n * dDpiY / 96.0); };
    nFrameW = x(28);
    nFrameH = y(26);
    nTakeLeft = x(28);
    nTakeW = x(138);
    nTakeH = y(61);
    nPanelH = y(97);
    nButtonTop = y(15);
    nSmallW = x(60);
    nSmallH = y(41);
    nGapX = x(5);
    nGapY = y(8);
    nLabelW = x(38);
    nRowH = y(25);
    nComboW = x(78);
    nComboDrop = y(200);
    nScopeW = x(256);
    nScopeH = y(256);
    nArrow = x(14);
    // Summed in base units and scaled once, so rounding does not pile up. It comes to 645; the
    // height follows as 97 + 331 + 52 = 480, where 331 is the 16:9 height for the 589 left between
    // the frames.
    const int nBaseMinW = 138 + 2 * 28 + 7 * 5 + 5 * 60 + 38 + 78;
    nMinW = x(nBaseMinW);
    nMinH = y(97 + (nBaseMinW - 2 * 28) * 9 / 16 + 2 * 26);
    nSideW = x(256 + 2 * 5);
}

void CMonitorLayout::OnSizing(MonitorEdge edge, RECT& rc, int ncx, int ncy, bool bPanel) const
{
    const int S = SideWidth(bPanel);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // A and B are the width and height left for the picture; Bw is the height that A asks for, and
    // Aw the width that B asks for.
    const int A = w - ncx - 2 * m.nFrameW - S;
    const int B = h - ncy - (m.nPanelH + 2 * m.nFrameH);
    const int Bw = A * 9 / 16;
    const int Aw = B * 16 / 9;
    // Corners take the smaller fit, so the picture stays within the dragged room: 1600 by 1000
    // becomes 1600 by 900.
    const int nFitW = ncx + std::min(A, Aw) + 2 * m.nFrameW + S;
    const int nFitH = ncy + std::min(Bw, B) + m.nPanelH + 2 * m.nFrameH;
    switch (edge) {
    case MonitorEdge::Left:
    // A side edge lets the width lead and moves the bottom; top and bottom edges let the height
    // lead and move the right side.
    case MonitorEdge::Right: rc.bottom = rc.top + ncy + Bw + m.nPanelH + 2 * m.nFrameH; break;
    case MonitorEdge::Top:
    case MonitorEdge::Bottom: rc.right = rc.left + ncx + Aw + 2 * m.nFrameW + S; break;
    case MonitorEdge::TopLeft:
        // Each corner case computes from the opposite corner, which therefore stays still.
        rc.left = rc.right - nFitW;
        rc.top = rc.bottom - nFitH;
        break;
    case MonitorEdge::TopRight:
        rc.right = rc.left + nFitW;
        rc.top = rc.bottom - nFitH;
        break;
    case MonitorEdge::BottomLeft:
        rc.left = rc.right - nFitW;
        rc.bottom = rc.top + nFitH;
        break;
    case MonitorEdge::BottomRight:
        rc.right = rc.left + nFitW;
        rc.bottom = rc.top + nFitH;
        break;
    }
}

SIZE CMonitorLayout::MinTrackSize(int ncx, int ncy, bool bPanel) const
{
    return SIZE{m.nMinW + ncx + SideWidth(bPanel), m.nMinH + ncy};
}

CMonitorPlaces CMonitorLayout::Place(int cx, int cy, bool bPanel) const
{
    CMonitorPlaces p{};
    const int S = SideWidth(bPanel);
    const int A = cx - 2 * m.nFrameW - S;
    const int B = cy - 2 * m.nFrameH - m.nPanelH;
    // At the minimum client size of 645 by 480 the room is 589 by 331, and the whole-number
    // division gives a picture of 588 by 331.
    const int pw = std::min(A, B * 16 / 9);
    const int ph = std::min(A * 9 / 16, B);
    p.rcPicture = Box(m.nFrameW, m.nFrameH, pw, ph);
    p.nFrameWidth = pw + 2 * m.nFrameW;
    p.nFrameHeight = ph + 2 * m.nFrameH;
    p.rcToggleArea = RECT{pw + m.nFrameW, 0, pw + 2 * m.nFrameW, ph + 2 * m.nFrameH};
    p.rcArrow = Box(p.nFrameWidth - m.nArrow, 0, m.nArrow, m.nArrow);

    const int y0 = m.nButtonTop + 2 * m.nFrameH + ph;
    p.rcTake = Box(m.nTakeLeft, y0, m.nTakeW, m.nTakeH);
    const int nStep = m.nGapX + m.nSmallW;
    int x = m.nTakeLeft + m.nTakeW + 2 * m.nGapX;
    RECT* buttons[] = {&p.rcBack, &p.rcSkip, &p.rcClear, &p.rcPause};
    RECT* labels[] = {&p.rcBackLabel, &p.rcSkipLabel, &p.rcClearLabel, &p.rcPauseLabel};
    for (int i = 0; i < 4; ++i, x += nStep) {
        *buttons[i] = Box(x, y0, m.nSmallW, m.nSmallH);
        *labels[i] = Box(x, y0 + m.nSmallH, m.nSmallW, m.nRowH);
    }
    // The loop has left x one step past the last button, where this column starts. The two combos
    // overlap, being nComboDrop high while their rows are only nRowH apart.
    p.rcBgLabel = Box(x, y0, m.nLabelW, m.nRowH);
    p.rcBgCombo = Box(x + m.nLabelW + m.nGapX, y0, m.nComboW, m.nComboDrop);
    p.rcFgLabel = Box(x, y0 + m.nRowH, m.nLabelW, m.nRowH);
    p.rcFgCombo = Box(x + m.nLabelW + m.nGapX, y0 + m.nRowH, m.nComboW, m.nComboDrop);
    p.rcSkipCheck = Box(x, y0 + 2 * m.nRowH, m.nLabelW + m.nComboW, m.nRowH);

    p.rcToggleButton = Box(pw + m.nGapX, 0, m.nGapX, cy);
    // The side panel's places are filled in whether or not bPanel is set; the flag only changes
    // the width left for the picture.
    const int x1 = pw + m.nGapX + 2 * m.nFrameW;
    p.rcScopeLabel = Box(x1, 0, m.nScopeW, m.nRowH);
    p.rcScope = Box(x1, m.nRowH, m.nScopeW, m.nScopeH);
    const int y2 = m.nRowH + m.nScopeH + m.nGapY;
    p.rcWave = Box(x1, y2, m.nComboW, m.nRowH);
    p.rcVector = Box(x1 + m.nComboW + m.nGapX, y2, m.nComboW, m.nRowH);
    const int y3 = y2 + m.nRowH + m.nGapY;
    p.rcBrightLabel = Box(x1, y3, m.nLabelW, m.nRowH);
    // Takes what the label and gap leave of the scope's width, 256 - 38 - 5 = 213 at 96 dpi, so
    // the right edges line up.
    p.rcBright = Box(x1 + m.nLabelW + m.nGapX, y3, m.nScopeW - m.nLabelW - m.nGapX, m.nRowH);
    const int y4 = y3 + m.nRowH + 2 * m.nGapY;
    p.rcMeterLabel = Box(x1, y4, m.nScopeW, m.nRowH);
    p.rcMeter1 = Box(x1, y4 + m.nRowH, m.nScopeW, m.nRowH);
    p.rcMeter2 = Box(x1, y4 + 2 * m.nRowH + m.nGapY, m.nScopeW, m.nRowH);
    return p;
}
