#pragma once
// Layout anchors: one record per placed control saying which edges keep
// their distance to the parent's client edges, which neighbouring control
// an edge follows, and which edges the operator may drag (splitters). The
// same record re-places the control when the parent is resized, moves a
// dragged edge within its minimums, and lets the neighbours follow. All
// rectangles are in the parent's client coordinates. GUI thread only.

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CWnd;
class QWidget;

// The window's rectangle in its parent's client coordinates (empty without
// a window).
void GetRectInParent(QWidget* pWnd, CRect* pRect);

class CLayoutAnchor {
public:
    enum { kEdgeNone = 0, kEdgeLeft = 1, kEdgeRight = 2, kEdgeTop = 3, kEdgeBottom = 4 };

    // Sets wnd and the four distances from the control's and the parent's
    // current rectangles; flags, neighbours and gaps stay.
    void Init(CWnd* pWnd);
    // The left, right and bottom neighbours (each may be null) with their
    // gaps from the current rectangles; the top neighbour is cleared.
    void SetNeighbours(CLayoutAnchor* pLeft, CLayoutAnchor* pRight, CLayoutAnchor* pBottom);
    // Edge 1 sets distLeft, 2 distRight, 3 distTop (other edges nothing);
    // then the control is placed by its four distances.
    void SetMargin(int nEdge, int nValue);
    // The draggable edge within 3 pixels of the point, tested left, right,
    // top, bottom; 0 when none.
    int HitTest(CPoint point) const;
    // One mouse move; true when the control moved.
    bool Drag(UINT nFlags, CPoint point);
    // Re-places the control from its anchoring and its neighbours as they
    // stand now; with pOut the rectangle is only stored there. True when
    // the rectangle differs from the control's current one.
    bool Apply(CRect* pOut = nullptr);

    CWnd* wnd = nullptr;
    bool anchorLeft = false, anchorRight = false, anchorTop = false, anchorBottom = false;
    int distLeft = 0, distTop = 0, distRight = 0, distBottom = 0;
    bool dragLeft = false, dragRight = false, dragTop = false, dragBottom = false;
    CLayoutAnchor* leftNeighbour = nullptr;
    CLayoutAnchor* rightNeighbour = nullptr;
    CLayoutAnchor* topNeighbour = nullptr;
    CLayoutAnchor* bottomNeighbour = nullptr;
    int gapLeft = 0, gapTop = 0, gapRight = 0, gapBottom = 0;
    bool followLeft = false, followRight = false, followTop = false, followBottom = false;
    int dragEdge = kEdgeNone;
    int minWidth = 100, minHeight = 100;
    int minHorzMargin = 100, minVertMargin = 100;

private:
    CRect Rect() const;
    CRect ParentRect() const;
    void Move(const CRect& rc);
};

// The owning window's side of a drag, over all its anchors (neighbours
// after the anchors they follow). A left press on a draggable edge
// captures the mouse and starts the drag; every move steps each anchor; the
// release ends every drag. Press answers whether an edge was taken.
bool AnchorsButtonDown(QWidget* pOwner, CLayoutAnchor* const* ppAnchors, int nCount, UINT nFlags, CPoint point);
void AnchorsMouseMove(QWidget* pOwner, CLayoutAnchor* const* ppAnchors, int nCount, UINT nFlags, CPoint point);
void AnchorsButtonUp(QWidget* pOwner, CLayoutAnchor* const* ppAnchors, int nCount);
