/*
 * Paints one line of markers and turns mouse input on them into changes of the dialog's selection
 * and record. OnPaint works out the pixel range and hit rectangles from the dialog's bar and
 * record, and the mouse handlers read them back, so hits and positions mean something only after a
 * paint. A press sets the dialog's current entry, and the move, delete and edit steps then act on
 * that entry.
 */
#include "editor/styles/GradationLineStatic.h"


#include <algorithm>

#include "editor/controls/DrawingManager2.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/styles/GradationDialog.h"
#include "engine/primitives/KWFillter.h"

namespace {

// The mix in OnPaint repeats this grey as 0xFF555555; change both together or a faded swatch no
// longer blends into the strip.
constexpr COLORREF s_crLineBack = RGB(0x55, 0x55, 0x55);
constexpr COLORREF s_crLineBlack = RGB(0, 0, 0);
constexpr COLORREF s_crLineWhite = RGB(255, 255, 255);

// A GDI polygon: the fill (none for the hollow brush), then the pen's
// outline over its edges.
void LinePolygon(CDC& dc, const POINT (&pts)[4], int nCount, const COLORREF* pFill, COLORREF crPen)
{
    if (pFill != nullptr) dc.FillPolygon(pts, nCount, *pFill);
    CDrawingManager2 dm(dc);
    for (int i = 0; i < nCount; ++i) {
        const POINT& a = pts[i];
        // The modulo closes the outline: with nCount 3 the edges are 0-1, 1-2 and 2-0, and a
        // fourth point is ignored.
        const POINT& b = pts[(i + 1) % nCount];
        dm.DrawLine(a.x, a.y, b.x, b.y, crPen);
    }
}

} // namespace

CGradationLineStatic::CGradationLineStatic(QWidget* pParent) : CCptDrawStatic(pParent, SS_NOTIFY) {}

CGradationLineStatic::~CGradationLineStatic() = default;

// Null unless the direct parent is the dialog, so each caller tests it before use.
CGradationDialog* CGradationLineStatic::Dialog() const { return dynamic_cast<CGradationDialog*>(parentWidget()); }

int CGradationLineStatic::PositionFromX(int x) const
{
    // Both ends are 0 until the first paint, and this avoids dividing by zero. With ends 21 and
    // 221, x 71 gives 25 and x 241 gives 110, so callers must limit the result.
    if (m_nRight == m_nLeft) return 0;
    return GradRound(static_cast<double>(x - m_nLeft) / static_cast<double>(m_nRight - m_nLeft) * 100.0);
}

int CGradationLineStatic::HitTest(CPoint point) const
{
    // The lowest index wins where markers overlap, although the highest is
    // painted on top.
    for (int i = 0; i < 16; ++i)
        if (m_rcHit[i].PtInRect(point)) return i;
    return -1;
}

bool CGradationLineStatic::OnLineSide(CPoint point) const
{
    // Only the far edge counts: at height 20 the colour line accepts y -30 but not 21.
    return m_nLine == 0 ? point.y <= height() : point.y >= 0;
}

void CGradationLineStatic::OnPaint()
{
    CPaintDC paint(this);
    CMemDC mem(paint, this);
    CDC& dc = mem.GetDC();
    const int Hc = height();
    dc.FillSolidRect(0, 0, width(), Hc, s_crLineBack);
    // Emptied first, so an entry that is no longer shown cannot be hit.
    for (CRect& rc : m_rcHit) rc.SetRectEmpty();
    CGradationDialog* pDlg = Dialog();
    if (pDlg == nullptr) return;

    // The bar's corner is converted from dialog to line pixels, then inset by one at each end: a
    // bar at 20 with width 202 gives 21 to 221.
    const QPoint bar = mapFrom(pDlg, pDlg->m_pvBar.geometry().topLeft());
    m_nLeft = bar.x() + 1;
    m_nRight = bar.x() + pDlg->m_pvBar.width() - 1;
    const int hw = GradRound(5 * g_dScaleX), hh = GradRound(5 * g_dScaleY);

    const _KWK_BRUSH& br = pDlg->m_brWork;
    const bool bKeys = GradLineShowsKeys(*pDlg, m_nLine);
    // The clamp keeps the index inside the 16 hit rectangles whatever count the record holds.
    const int nShown = std::clamp(bKeys ? br.nKeyCnt : br.nColorCnt, 0, 16);
    // The highlight follows the list shown, not the line number, so a key line showing colour
    // entries marks the current colour entry.
    const int nSelectedGradient = bKeys ? 1 : 0;
    for (int i = 0; i < nShown; ++i) {
        const int nPos = bKeys ? br.key[i].nPos : br.color[i].nPos;
        const int x = m_nLeft + GradRound((m_nRight - m_nLeft) * nPos / 100.0);
        const bool bSelected = pDlg->m_nEdited == nSelectedGradient && pDlg->m_nCurrent == i;
        const bool bOff = bSelected && pDlg->m_bMarkerOffLine != 0;

        BYTE r, g, b;
        if (m_nLine == 0) {
            r = br.color[i].r, g = br.color[i].g, b = br.color[i].b;
        } else {
            r = g = b = bKeys ? br.key[i].nKey : br.color[i].a;
        }
        COLORREF crSwatch = RGB(r, g, b);
        if (bOff) {
            // The marker at a quarter over the line's grey.
            const DWORD dw = CKWFillter::MixColor(0x40000000u | (DWORD(r) << 16) | (DWORD(g) << 8) | b, 0xFF555555u);
            crSwatch = RGB((dw >> 16) & 0xFF, (dw >> 8) & 0xFF, dw & 0xFF);
        }
        const COLORREF crPointer = bSelected ? s_crLineBlack : s_crLineWhite;

        if (m_nLine == 0) {
            const POINT pointer[4] = {{x, 0}, {x - hw, hh}, {x + hw, hh}, {}};
            const POINT box[4] = {{x - hw, hh}, {x - hw, 3 * hh}, {x + hw, 3 * hh}, {x + hw, hh}};
            const POINT swatch[4] = {
                {x - hw + 1, hh + 1}, {x - hw + 1, 3 * hh - 1}, {x + hw - 1, 3 * hh - 1}, {x + hw - 1, hh + 1}};
            LinePolygon(dc, pointer, 3, bOff ? nullptr : &crPointer, s_crLineBlack);
            LinePolygon(dc, box, 4, &s_crLineWhite, s_crLineBlack);
            LinePolygon(dc, swatch, 4, &crSwatch, s_crLineWhite);
            // Only the box takes presses; the pointer triangle lies outside the hit rectangle.
            m_rcHit[i] = CRect(x - hw, hh, x + hw, 3 * hh);
        } else {
            const POINT pointer[4] = {{x, Hc}, {x - hw, Hc - hh - 1}, {x + hw, Hc - hh - 1}, {}};
            const POINT box[4] = {
                {x - hw, Hc - hh - 1}, {x - hw, Hc - 3 * hh - 1}, {x + hw, Hc - 3 * hh - 1}, {x + hw, Hc - hh - 1}};
            const POINT swatch[4] = {{x - hw + 1, Hc - hh - 2},
                                     {x - hw + 1, Hc - 3 * hh},
                                     {x + hw - 1, Hc - 3 * hh},
                                     {x + hw - 1, Hc - hh - 2}};
            LinePolygon(dc, pointer, 3, bOff ? nullptr : &crPointer, s_crLineBlack);
            LinePolygon(dc, box, 4, &s_crLineWhite, s_crLineBlack);
            LinePolygon(dc, swatch, 4, &crSwatch, s_crLineWhite);
            m_rcHit[i] = CRect(x - hw, Hc - 3 * hh - 1, x + hw, Hc - hh - 1);
        }
    }
}

void CGradationLineStatic::OnLButtonDown(UINT, CPoint point)
{
    CGradationDialog* pDlg = Dialog();
    const int i = HitTest(point);
    if (pDlg == nullptr || i < 0) return;
    // With nKind 0 a press on either line selects a colour entry. Selection is set before the
    // updates below, since painting reads it.
    pDlg->m_nEdited = pDlg->m_brWork.nKind != 0 ? m_nLine : 0;
    pDlg->m_nCurrent = i;
    pDlg->UpdateCenterControls();
    pDlg->RepaintLines();
    pDlg->UpdateColorControls();
    pDlg->UpdateKeyControls();
    pDlg->UpdateEntryButtons();
    // The widget keeps the mouse until the release, as a capture would.
    m_nDrag = i;
}

void CGradationLineStatic::OnMouseMove(UINT nFlags, CPoint point)
{
    CGradationDialog* pDlg = Dialog();
    // m_nDrag only tells that a drag is running; GradMoveEntry receives no index from it.
    if (pDlg == nullptr || m_nDrag < 0) return;
    if (OnLineSide(point)) {
        if (pDlg->m_bMarkerOffLine != 0) {
            pDlg->m_bMarkerOffLine = 0;
            pDlg->RepaintLines();
        }
        const int p = std::clamp(PositionFromX(point.x), 0, 100);
        const BOOL bCtrl = (nFlags & MK_CONTROL) ? TRUE : FALSE;
        pDlg->RefreshFor(GradMoveEntry(*pDlg, m_nLine, p, bCtrl));
    } else if (pDlg->m_bMarkerOffLine != 1) {
        // Crossing the far edge only fades the marker; the entry keeps its last position, and
        // coming back resumes the move.
        pDlg->m_bMarkerOffLine = 1;
        pDlg->RepaintLines();
    }
}

void CGradationLineStatic::OnLButtonUp(UINT, CPoint point)
{
    CGradationDialog* pDlg = Dialog();
    if (pDlg == nullptr || m_nDrag < 0) return;
    m_nDrag = -1;
    // Cleared before any deletion, because the fading applies to whichever entry is current and
    // would pass to the next one.
    if (pDlg->m_bMarkerOffLine != 0) {
        pDlg->m_bMarkerOffLine = 0;
        pDlg->RepaintLines();
    }
    // Decided by the release point itself, not by the flag from the last move.
    const bool bBeyond = m_nLine == 1 ? point.y < 0 : point.y > height();
    if (bBeyond) pDlg->RefreshFor(GradDeleteCurrent(*pDlg));
}

void CGradationLineStatic::OnLButtonDblClk(UINT, CPoint point)
{
    CGradationDialog* pDlg = Dialog();
    if (pDlg == nullptr) return;
    if (HitTest(point) >= 0) {
        // Edits the dialog's current entry, not the index just hit, so it relies on the preceding
        // press having selected it.
        pDlg->EditCurrentEntry();
        return;
    }
    const int p = PositionFromX(point.x);
    // Positions 0 and 100 and clicks beyond the ends insert nothing.
    if (p >= 1 && p <= 99) pDlg->RefreshFor(GradInsertEntry(*pDlg, m_nLine, p));
}
