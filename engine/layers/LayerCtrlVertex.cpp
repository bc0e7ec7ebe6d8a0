// Point edits of the one active point-list figure: inserting, appending and
// deleting points, and the Bezier curve's handles and closing segment.
#include "engine/layers/LayerCtrl.h"

#include <cmath>

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawPoly.h"

// Needs an active layer and exactly the one object GetOneActiveObject returns, of one of the given
// kinds. ppLayer may be null and is written only on success, so callers test the result before
// using the layer.
CCptDrawObject* CLayerCtrl::OneActiveOfKinds(std::initializer_list<LONG> kinds, CLayer** ppLayer)
{
    CLayer* pLayer = GetActiveLayerPtr();
    if (pLayer == nullptr) return nullptr;
    CCptDrawObject* p = GetOneActiveObject();
    if (p == nullptr) return nullptr;
    for (const LONG k : kinds)
        if (p->GetType() == k) {
            if (ppLayer) *ppLayer = pLayer;
            return p;
        }
    return nullptr;
}

void CLayerCtrl::FinishPointEdit(CCptDrawObject* pObject, CLayer* pLayer)
{
    // The figure is rebuilt from its changed points before its layer is marked for redrawing.
    pObject->Create();
    MarkLayerObjects(pLayer);
}

namespace {

// The cast is unchecked and relies on OneActiveOfKinds having let through only point-list kinds.
CCptDrawPoly* AsPoly(CCptDrawObject* p) { return static_cast<CCptDrawPoly*>(p); }

// A handle turned about its anchor by dRad, keeping its
// length; angles are measured from the y axis as the curve measures them.
CDblPoint Rotated(CDblPoint anchor, CDblPoint handle, double dRad)
{
    const double d = CCptDrawBezierCurve::Distance(anchor, handle);
    const double a = CCptDrawBezierCurve::RadAngle(anchor, handle);
    return CCptDrawBezierCurve::Pont(anchor, d, a + dRad);
}

// Reflects the handle through the anchor, giving equal length and opposite direction: anchor (10,
// 10) and handle (13, 14) give (7, 6).
CDblPoint Mirror(CDblPoint anchor, CDblPoint handle) { return {2 * anchor.x - handle.x, 2 * anchor.y - handle.y}; }

} // namespace

int CLayerCtrl::EditActivePoly(void (CCptDrawPoly::*pfnEdit)())
{
    CLayer* pLayer = nullptr;
    CCptDrawObject* p = OneActiveOfKinds({3, 7, 8, 14}, &pLayer);
    if (!p) return 0;
    (AsPoly(p)->*pfnEdit)();
    FinishPointEdit(p, pLayer);
    return 1;
}

int CLayerCtrl::ActivePolyInsertVertex() { return EditActivePoly(&CCptDrawPoly::InsertVertex); }

int CLayerCtrl::ActivePolyAddVertex() { return EditActivePoly(&CCptDrawPoly::AddVertex); }

// Does not go through EditActivePoly, because the selection is adjusted between the rebuild and
// the marking of the layer.
int CLayerCtrl::ActivePolyDeleteVertex()
{
    CLayer* pLayer = nullptr;
    CCptDrawObject* p = OneActiveOfKinds({3, 7, 8, 14}, &pLayer);
    if (!p) return 0;
    CCptDrawPoly* poly = AsPoly(p);
    poly->DeleteVertex();
    p->Create();
    // After a delete the selection moves back one, so that repeated deletes
    // walk towards the start.
    if (poly->GetSelect() == poly->GetSize()) poly->SetSelect(poly->GetSelect() - 1);
    MarkLayerObjects(pLayer);
    return 1;
}

// Exchanges the directions of the two handles at the selected anchor, while each side keeps its
// length. The selection counts from 1 and every third point from index 0 is an anchor: s = 4 is
// the anchor at index 3 with handles at 2 and 4.
int CLayerCtrl::ActivePolySwap()
{
    CLayer* pLayer = nullptr;
    CCptDrawObject* p = OneActiveOfKinds({8}, &pLayer);
    if (!p) return 0;
    CCptDrawPoly* poly = AsPoly(p);
    const int s = poly->GetSelect(), n = poly->GetSize();
    // The first and last points lack a handle on one side, so they are refused. A selected handle
    // returns 1 with nothing changed.
    if (s < 2 || s >= n) return 0;
    if ((s - 1) % 3 != 0) return 1;
    // All three points are read before the first SetAt, since the second write still needs the old
    // direction of the first handle.
    const CDblPoint a = poly->GetAt(s - 1), prev = poly->GetAt(s - 2), next = poly->GetAt(s);
    const double lP = CCptDrawBezierCurve::Distance(a, prev), lN = CCptDrawBezierCurve::Distance(a, next);
    const double aP = CCptDrawBezierCurve::RadAngle(a, prev), aN = CCptDrawBezierCurve::RadAngle(a, next);
    poly->SetAt(s - 2, CCptDrawBezierCurve::Pont(a, lP, aN));
    poly->SetAt(s, CCptDrawBezierCurve::Pont(a, lN, aP));
    FinishPointEdit(p, pLayer);
    return 1;
}

// Turns the selected handle about its anchor by nAngle degrees; a selected anchor returns 0. When
// GetOption2 is set, the handle on the other side is mirrored, so it takes over the length as well
// as the direction.
int CLayerCtrl::ActivePolyAdd(int nAngle)
{
    CLayer* pLayer = nullptr;
    CCptDrawObject* p = OneActiveOfKinds({8}, &pLayer);
    if (!p) return 0;
    CCptDrawPoly* poly = AsPoly(p);
    const int s = poly->GetSelect(), n = poly->GetSize();
    if (s < 2 || s >= n || (s - 1) % 3 == 0) return 0;
    const double dRad = nAngle * 3.14159 / 180;
    // Remainder 1 is a handle that follows its anchor: s = 5 is index 4, with the anchor at 3 and
    // the opposite handle at 2. For s = 2 the anchor is the first point and has no opposite
    // handle.
    if ((s - 1) % 3 == 1) {
        const CDblPoint anchor = poly->GetAt(s - 2);
        const CDblPoint h = Rotated(anchor, poly->GetAt(s - 1), dRad);
        poly->SetAt(s - 1, h);
        if (poly->GetOption2() && s - 2 >= 1) poly->SetAt(s - 3, Mirror(anchor, h));
    } else {
        const CDblPoint anchor = poly->GetAt(s);
        const CDblPoint h = Rotated(anchor, poly->GetAt(s - 1), dRad);
        poly->SetAt(s - 1, h);
        // For s = 6 the anchor is at index 6. With 10 points the handle at index 7 is mirrored;
        // with 7 points that anchor is the last and nothing lies beyond it.
        if (poly->GetOption2() && s + 2 < n) poly->SetAt(s + 1, Mirror(anchor, h));
    }
    FinishPointEdit(p, pLayer);
    return 1;
}

int CLayerCtrl::ActiveBezierClose()
{
    CLayer* pLayer = nullptr;
    CCptDrawObject* p = OneActiveOfKinds({8}, &pLayer);
    if (!p) return 0;
    CCptDrawPoly* poly = AsPoly(p);
    // A curve of n segments has 3n + 1 points, so 7 points give n = 2.
    const int n = (poly->GetSize() - 1) / 3;
    if (poly->GetOption1()) {
        // Opening removes the last segment, so at least one other must remain: 10 points shrink to
        // 7.
        if (n < 2) return 0;
        poly->SetSize(3 * n - 2);
        poly->SetOption1(0);
    } else {
        if (n == 0) return 0;
        const CDblPoint first = poly->GetAt(0), second = poly->GetAt(1);
        const CDblPoint lastAnchor = poly->GetAt(3 * n), lastIn = poly->GetAt(3 * n - 1);
        poly->SetSize(3 * n + 4);
        // The closing segment leaves the last anchor and enters the first along mirrored handles,
        // so the curve runs through both without a corner. With n = 2 the new points are 7, 8 and
        // 9, the last equal to point 0.
        poly->SetAt(3 * n + 1, Mirror(lastAnchor, lastIn));
        poly->SetAt(3 * n + 2, Mirror(first, second));
        poly->SetAt(3 * n + 3, first);
        poly->SetOption1(1);
    }
    FinishPointEdit(p, pLayer);
    return 1;
}
