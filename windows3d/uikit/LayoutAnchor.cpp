/*
 * Keeps child controls in place while their parent is resized or a splitter edge is dragged. Init
 * and SetNeighbours record distances and gaps from the current layout; Apply later turns them back
 * into a rectangle, while Drag moves the held edge or follows a neighbour. The three functions at
 * the end drive a set of anchors from the owner's mouse events, and dragEdge, set on press and
 * cleared on release, links them to Drag. Neighbours are read at their current place, so the order
 * in which anchors are processed matters.
 */
#include "windows3d/uikit/LayoutAnchor.h"

#include <algorithm>

#include <QCursor>
#include <QWidget>

#include "platform/qt/Wnd.h"

namespace {

// Pixels on each side of an edge, the far end excluded: an edge at 200 is hit from 197 to 202.
constexpr int kHitBand = 3;

QWidget* CursorWidget(CWnd* pWnd)
{
    return pWnd ? pWnd->parentWidget() : nullptr;
}

void ShowEdgeCursor(QWidget* pWidget, int nEdge)
{
    if (!pWidget) return;
    if (nEdge == CLayoutAnchor::kEdgeLeft || nEdge == CLayoutAnchor::kEdgeRight) pWidget->setCursor(Qt::SizeHorCursor);
    else if (nEdge == CLayoutAnchor::kEdgeTop || nEdge == CLayoutAnchor::kEdgeBottom) pWidget->setCursor(Qt::SizeVerCursor);
}

CRect RectOf(const CLayoutAnchor* pAnchor)
{
    CRect rc;
    if (pAnchor) GetRectInParent(pAnchor->wnd, &rc);
    return rc;
}

} // namespace

void GetRectInParent(QWidget* pWnd, CRect* pRect)
{
    if (!pRect) return;
    if (!pWnd) {
        pRect->SetRectEmpty();
        return;
    }
    const QRect g = pWnd->geometry();
    // Right and bottom are one past the last pixel, unlike QRect::right(): x 10 with width 100
    // gives right 110, so Width() is again 100.
    pRect->SetRect(g.x(), g.y(), g.x() + g.width(), g.y() + g.height());
}

CRect CLayoutAnchor::Rect() const
{
    CRect rc;
    GetRectInParent(wnd, &rc);
    return rc;
}

CRect CLayoutAnchor::ParentRect() const
{
    QWidget* pParent = wnd ? wnd->parentWidget() : nullptr;
    if (!pParent) return CRect();
    return CRect(0, 0, pParent->width(), pParent->height());
}

void CLayoutAnchor::Move(const CRect& rc)
{
    if (!wnd) return;
    wnd->setGeometry(rc.left, rc.top, rc.Width(), rc.Height());
    wnd->update();
}

// Call it once control and parent have their intended sizes. In a parent 400 wide, a control from
// 10 to 110 gets distLeft 10 and distRight 290.
void CLayoutAnchor::Init(CWnd* pWnd)
{
    wnd = pWnd;
    if (!wnd) return;
    const CRect rc = Rect(), p = ParentRect();
    distLeft = rc.left - p.left;
    distRight = p.right - rc.right;
    distTop = rc.top - p.top;
    distBottom = p.bottom - rc.bottom;
}

void CLayoutAnchor::SetNeighbours(CLayoutAnchor* pLeft, CLayoutAnchor* pRight, CLayoutAnchor* pBottom)
{
    leftNeighbour = pLeft;
    rightNeighbour = pRight;
    bottomNeighbour = pBottom;
    // A top neighbour therefore has to be assigned, with its gapTop, after this call.
    topNeighbour = nullptr;
    const CRect rc = Rect();
    // A gap is negative when the two overlap. The gap of a null neighbour keeps its old value. The
    // pointers are not owned and are followed on later moves, so the neighbours must stay alive.
    if (pLeft) gapLeft = rc.left - RectOf(pLeft).right;
    if (pRight) gapRight = RectOf(pRight).left - rc.right;
    if (pBottom) gapBottom = RectOf(pBottom).top - rc.bottom;
}

void CLayoutAnchor::SetMargin(int nEdge, int nValue)
{
    if (nEdge == kEdgeLeft) distLeft = nValue;
    else if (nEdge == kEdgeRight) distRight = nValue;
    else if (nEdge == kEdgeTop) distTop = nValue;
    if (!wnd) return;
    const CRect p = ParentRect();
    // All four distances count here, whatever the anchor flags say, so those not just set must
    // also fit the parent's present size, or the control is stretched.
    Move(CRect(p.left + distLeft, p.top + distTop, p.right - distRight, p.bottom - distBottom));
}

int CLayoutAnchor::HitTest(CPoint pt) const
{
    if (!wnd) return kEdgeNone;
    const CRect rc = Rect();
    const bool bInRows = pt.y >= rc.top && pt.y < rc.bottom;
    const bool bInColumns = pt.x >= rc.left && pt.x < rc.right;
    // Left is tested first, so on a control narrower than the two bands together it wins over
    // right.
    if (dragLeft && bInRows && pt.x >= rc.left - kHitBand && pt.x < rc.left + kHitBand) return kEdgeLeft;
    if (dragRight && bInRows && pt.x >= rc.right - kHitBand && pt.x < rc.right + kHitBand) return kEdgeRight;
    if (dragTop && bInColumns && pt.y >= rc.top - kHitBand && pt.y < rc.top + kHitBand) return kEdgeTop;
    if (dragBottom && bInColumns && pt.y >= rc.bottom - kHitBand && pt.y < rc.bottom + kHitBand) return kEdgeBottom;
    return kEdgeNone;
}

bool CLayoutAnchor::Drag(UINT nFlags, CPoint pt)
{
    if (!wnd) return false;
    // Only a move with no button or key held changes the cursor. It is set on the control's
    // parent, because the band reaches outside the control.
    if (nFlags == 0) ShowEdgeCursor(CursorWidget(wnd), HitTest(pt));
    const CRect old = Rect();
    CRect r = old;
    const CRect p = ParentRect();
    if (dragEdge != kEdgeNone) {
        switch (dragEdge) {
        case kEdgeLeft: {
            // The minimum width is applied first and the margin last, so the margin wins. With
            // right at 500 and both minimums 100, a mouse at 450 puts the edge at 400, and one at
            // 30 puts it at 100.
            int x = std::min<int>(pt.x, r.right - minWidth);
            x = std::max(x, minHorzMargin);
            r.left = x;
            // The new distance is stored so that a later Apply on an anchored edge keeps the
            // dragged position.
            distLeft = x - p.left;
            break;
        }
        case kEdgeRight: {
            int x = std::max<int>(pt.x, r.left + minWidth);
            // In a parent 800 wide with margin 100 the edge stops at 700, leaving distRight 100.
            x = std::min<int>(x, p.right - minHorzMargin);
            r.right = x;
            distRight = p.right - x;
            break;
        }
        case kEdgeTop: {
            int y = std::min<int>(pt.y, r.bottom - minHeight);
            y = std::max(y, minVertMargin);
            r.top = y;
            distTop = y - p.top;
            break;
        }
        case kEdgeBottom: {
            int y = std::max<int>(pt.y, r.top + minHeight);
            y = std::min<int>(y, p.bottom - minVertMargin);
            r.bottom = y;
            distBottom = p.bottom - y;
            break;
        }
        default:
            break;
        }
    } else {
        // An edge follows while the neighbour's facing edge is being dragged. The follow flag
        // covers a neighbour that moves without being dragged itself, as in a chain of controls.
        if (leftNeighbour && (leftNeighbour->dragEdge == kEdgeRight || followLeft)) {
            r.left = RectOf(leftNeighbour).right + gapLeft;
            // If nothing holds the right edge the control slides, otherwise it is resized. Take
            // 106 to 206 with gap 6 and a neighbour now ending at 120: it becomes 126 to 226, or
            // 126 to 206 when the right edge is held.
            if (!anchorRight && !dragRight && !rightNeighbour) r.right = r.left + old.Width();
        }
        if (rightNeighbour && (rightNeighbour->dragEdge == kEdgeLeft || followRight)) {
            r.right = RectOf(rightNeighbour).left - gapRight;
            if (!anchorLeft && !dragLeft && !leftNeighbour) r.left = r.right - old.Width();
        }
        if (topNeighbour && (topNeighbour->dragEdge == kEdgeBottom || followTop)) {
            r.top = RectOf(topNeighbour).bottom + gapTop;
            if (!anchorBottom && !dragBottom && !bottomNeighbour) r.bottom = r.top + old.Height();
        }
        if (bottomNeighbour && (bottomNeighbour->dragEdge == kEdgeTop || followBottom)) {
            r.bottom = RectOf(bottomNeighbour).top - gapBottom;
            if (!anchorTop && !dragTop && !topNeighbour) r.top = r.bottom - old.Height();
        }
    }
    // An unchanged rectangle skips the move and its repaint.
    if (r.EqualRect(&old)) return false;
    Move(r);
    return true;
}

// For each edge a neighbour takes precedence over the parent distance, and an edge with neither
// stays unless its opposite edge pulls it along.
bool CLayoutAnchor::Apply(CRect* pOut)
{
    if (!wnd) return false;
    const CRect old = Rect();
    CRect r = old;
    const CRect p = ParentRect();
    // 1. Left edge.
    {
        const int nBefore = r.left;
        bool bSet = true;
        if (leftNeighbour) r.left = RectOf(leftNeighbour).right + gapLeft;
        else if (anchorLeft) r.left = distLeft;
        else bSet = false;
        // A free right edge shifts by the same amount to keep the width: left from 10 to 30 takes
        // right from 110 to 130. A draggable edge counts as held and stays where the operator left
        // it.
        if (bSet && r.left != nBefore && !anchorRight && !dragRight && !rightNeighbour) r.right += r.left - nBefore;
    }
    // 2. Right edge.
    {
        const int nBefore = r.right;
        bool bSet = true;
        if (rightNeighbour) r.right = RectOf(rightNeighbour).left - gapRight;
        else if (anchorRight) r.right = p.right - distRight;
        else bSet = false;
        // Cannot undo step 1: that step shifts the right edge only when neither a neighbour nor an
        // anchor sets it here.
        if (bSet && r.right != nBefore && !anchorLeft && !dragLeft && !leftNeighbour) r.left = r.right - old.Width();
    }
    // 3. Top edge.
    {
        const int nBefore = r.top;
        bool bSet = true;
        if (topNeighbour) r.top = RectOf(topNeighbour).bottom + gapTop;
        else if (anchorTop) r.top = distTop;
        else bSet = false;
        if (bSet && r.top != nBefore && !anchorBottom && !dragBottom && !bottomNeighbour) r.bottom += r.top - nBefore;
    }
    // 4. Bottom edge.
    {
        const int nBefore = r.bottom;
        bool bSet = true;
        if (bottomNeighbour) r.bottom = RectOf(bottomNeighbour).top - gapBottom;
        else if (anchorBottom) r.bottom = p.bottom - distBottom;
        else bSet = false;
        if (bSet && r.bottom != nBefore && !anchorTop && !dragTop && !topNeighbour) r.top = r.bottom - old.Height();
    }
    const bool bChanged = !r.EqualRect(&old);
    // With pOut the control is not moved, and the rectangle is stored even when nothing changed.
    if (pOut) *pOut = r;
    else if (bChanged) Move(r);
    return bChanged;
}

bool AnchorsButtonDown(QWidget* pOwner, CLayoutAnchor* const* ppAnchors, int nCount, UINT nFlags, CPoint point)
{
    if (!(nFlags & MK_LBUTTON)) return false;
    for (int i = 0; i < nCount; ++i) {
        CLayoutAnchor* pAnchor = ppAnchors[i];
        const int nEdge = pAnchor ? pAnchor->HitTest(point) : CLayoutAnchor::kEdgeNone;
        // The first anchor hit in array order takes the drag, so two controls sharing a splitter
        // never both start one.
        if (nEdge == CLayoutAnchor::kEdgeNone) continue;
        // The grab keeps moves and the release coming to the owner when the mouse leaves it.
        if (pOwner) pOwner->grabMouse();
        ShowEdgeCursor(pOwner, nEdge);
        pAnchor->dragEdge = nEdge;
        return true;
    }
    return false;
}

void AnchorsMouseMove(QWidget* pOwner, CLayoutAnchor* const* ppAnchors, int nCount, UINT nFlags, CPoint point)
{
    // Each anchor under the mouse shows its arrows; elsewhere the owner's
    // own cursor comes back.
    if (nFlags == 0 && pOwner) pOwner->unsetCursor();
    // Array order matters: a follower stepped before its neighbour would read the old rectangle
    // and lag one move behind.
    for (int i = 0; i < nCount; ++i)
        if (ppAnchors[i]) ppAnchors[i]->Drag(nFlags, point);
}

void AnchorsButtonUp(QWidget* pOwner, CLayoutAnchor* const* ppAnchors, int nCount)
{
    if (pOwner && QWidget::mouseGrabber() == pOwner) pOwner->releaseMouse();
    // Every drag ends even if the owner no longer holds the grab.
    for (int i = 0; i < nCount; ++i)
        if (ppAnchors[i]) ppAnchors[i]->dragEdge = CLayoutAnchor::kEdgeNone;
}
