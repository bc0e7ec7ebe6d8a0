/*
 * Moves a box vertically until it is clear of a list of obstacles, and works out scroll steps.
 * PlaceRectAvoiding clamps the box into the bounds, tests it against the obstacles by their
 * corners, jumps past what it hits and clamps once more at the end. StepScrollPos is independent
 * of this and reaches its bar through CScrollBarHost.
 */
#include "windows3d/Lumora3DMotionEditorRUi/RectPlacement.h"

#include <algorithm>

namespace {

// Right and bottom are exclusive: 0 to 10 holds 9 but not 10, so boxes that merely touch do not
// meet. This is why the corner tests use right - 1 and bottom - 1.
bool Inside(const RECT& r, LONG x, LONG y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; }

bool CornerOfBInA(const RECT& a, const RECT& b)
{
    return Inside(a, b.left, b.top) || Inside(a, b.left, b.bottom - 1) || Inside(a, b.right - 1, b.bottom - 1) ||
           Inside(a, b.right - 1, b.top);
}

void ShiftInto(RECT* p, const RECT& bounds)
{
    // The size is kept throughout. Right and bottom are corrected last and win when the box is too
    // large: a width of 120 in bounds 0 to 100 ends at -20 to 100.
    const LONG w = p->right - p->left, h = p->bottom - p->top;
    if (p->left < bounds.left) { p->left = bounds.left; p->right = p->left + w; }
    if (p->top < bounds.top) { p->top = bounds.top; p->bottom = p->top + h; }
    if (p->right > bounds.right) { p->right = bounds.right; p->left = p->right - w; }
    if (p->bottom > bounds.bottom) { p->bottom = bounds.bottom; p->top = p->bottom - h; }
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// As the window system unites rectangles: empty ones count for nothing, and
// two empty ones give the empty rectangle at the origin.
RECT Union(const RECT& a, const RECT& b)
{
    if (IsEmpty(a) && IsEmpty(b)) return RECT{0, 0, 0, 0};
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

} // namespace

bool RectsOverlapByCorner(const RECT& a, const RECT& b, bool bOneWay)
{
    if (CornerOfBInA(a, b)) return true;
    return !bOneWay && CornerOfBInA(b, a);
}

bool PlaceRectAvoiding(RECT* pBox, const RECT* pObstacles, int nCount, const RECT& bounds)
{
    if (!pBox) return false;
    const LONG h = pBox->bottom - pBox->top;
    ShiftInto(pBox, bounds);
    RECT u{0, 0, 0, 0};
    int nAttempts = 3 * std::max(nCount, 0);
    bool bGaveUp = false;
    for (int i = 0; pObstacles && i < nCount;) {
        const RECT& ob = pObstacles[i];
        if (!CornerOfBInA(*pBox, ob) && !RectsOverlapByCorner(ob, *pBox, true)) {
            ++i;
            continue;
        }
        // The obstacles met so far are joined, so the box jumps past the whole group instead of
        // bouncing between two neighbours.
        u = Union(u, ob);
        LONG top;
        // The box leaves towards the side its middle is on, or the other side if that leaves the
        // bounds. A box 10 to 30 against 20 to 40 has middle 20 under 30 and moves to 0 to 20.
        if ((pBox->top + pBox->bottom) / 2 < (u.top + u.bottom) / 2) {
            top = u.top - h;
            if (top < bounds.top) top = u.bottom;
        } else {
            top = u.bottom;
            if (top + h > bounds.bottom) top = u.top - h;
        }
        pBox->top = top;
        pBox->bottom = top + h;
        // The move that uses up the last attempt counts as giving up, without another test of the
        // box.
        if (--nAttempts <= 0) {
            bGaveUp = true;
            break;
        }
        // The new place may meet an obstacle already passed, so the search starts over.
        i = 0;
    }
    ShiftInto(pBox, bounds);
    return !bGaveUp;
}

int StepScrollPos(int nCode, int nThumbPos, CScrollBarHost* pWnd, int nBar, int nPage)
{
    const int nCur = pWnd->GetScrollPos(nBar);
    int nPos;
    switch (nCode) {
    case 0: nPos = nCur - 1; break;
    case 1: nPos = nCur + 1; break;
    case 2: nPos = nCur - nPage; break;
    case 3: nPos = nCur + nPage; break;
    case 5: nPos = nThumbPos; break;
    default: return nCur;
    }
    int nMin = 0, nMax = 0;
    pWnd->GetScrollRange(nBar, &nMin, &nMax);
    // Clamping comes before the set, so the host receives a position inside its range: line up at
    // 0 in a range 0 to 500 stays 0.
    if (nPos < nMin) nPos = nMin;
    if (nPos > nMax) nPos = nMax;
    pWnd->SetScrollPos(nBar, nPos, TRUE);
    return nPos;
}
