#include "engine/objects/CptDrawPoly.h"

#include <cmath>
#include <stdexcept>

#include "engine/objects/CptDrawBox.h"

int CCptDrawPoly::IsPoly(const CCptDrawObject* pObject)
{
    const LONG n = GetType(pObject);
    return n == 3 || n == 7 || n == 8 || n == 14 ? 1 : 0;
}

void CCptDrawPoly::CheckIndex(int i) const
{
    if (i < 0 || i >= GetSize()) throw std::invalid_argument("CCptDrawPoly: point index out of range");
}

void CCptDrawPoly::SetSize(int n)
{
    if (n < 0) throw std::invalid_argument("CCptDrawPoly: negative point count");
    m_aPoints.resize(size_t(n), CDblPoint{0, 0});
}

CDblPoint CCptDrawPoly::GetAt(int i) const
{
    CheckIndex(i);
    return m_aPoints[size_t(i)];
}

void CCptDrawPoly::SetAt(int i, CDblPoint p)
{
    CheckIndex(i);
    m_aPoints[size_t(i)] = p;
}

int CCptDrawPoly::Add(CDblPoint p)
{
    m_aPoints.push_back(p);
    return GetUpperBound();
}

void CCptDrawPoly::InsertAt(int i, CDblPoint p, int nCount)
{
    if (i < 0 || nCount < 0) throw std::invalid_argument("CCptDrawPoly: bad insert position or count");
    if (i > GetSize()) m_aPoints.resize(size_t(i), CDblPoint{0, 0});
    m_aPoints.insert(m_aPoints.begin() + i, size_t(nCount), p);
}

void CCptDrawPoly::RemoveAt(int i, int nCount)
{
    // The fewest points a line and a Bezier segment can have.
    if (GetSize() == 2 || (m_nType == 8 && GetSize() == 4)) return;
    if (i < 0 || nCount < 0 || i + int64_t(nCount) > GetSize())
        throw std::invalid_argument("CCptDrawPoly: points to remove out of range");
    m_aPoints.erase(m_aPoints.begin() + i, m_aPoints.begin() + i + nCount);
}

void CCptDrawPoly::SetSelect(int n)
{
    if (n <= GetSize()) m_nSelect = n;
}

CDblPoint CCptDrawPoly::GetSelPoint() const
{
    if (!IsSelectPoint()) return {-1, -1};
    return m_aPoints[size_t(m_nSelect - 1)];
}

void CCptDrawPoly::SetSelPoint(CDblPoint p)
{
    if (IsSelectPoint()) m_aPoints[size_t(m_nSelect - 1)] = p;
}

void CCptDrawPoly::SetSelPointX(double d)
{
    if (IsSelectPoint()) m_aPoints[size_t(m_nSelect - 1)].x = d;
}

void CCptDrawPoly::SetSelPointY(double d)
{
    if (IsSelectPoint()) m_aPoints[size_t(m_nSelect - 1)].y = d;
}

void CCptDrawPoly::InsertVertex()
{
    if (!IsSelectPoint()) return;
    const int s = m_nSelect;
    if (s == 1) {
        InsertAt(0, m_aPoints[0]);
        return;
    }
    const CDblPoint a = m_aPoints[size_t(s - 2)], b = m_aPoints[size_t(s - 1)];
    InsertAt(s - 1, {(a.x + b.x) / 2, (a.y + b.y) / 2});
}

void CCptDrawPoly::AddVertex()
{
    if (!IsSelectPoint()) return;
    const CDblPoint a = m_aPoints.front(), b = m_aPoints.back();
    m_nSelect = Add({(a.x + b.x) / 2, (a.y + b.y) / 2}) + 1;
}

void CCptDrawPoly::DeleteVertex()
{
    if (!IsSelectPoint() || GetSize() < 2) return;
    RemoveAt(m_nSelect - 1);
    if (m_nSelect > GetSize()) m_nSelect = GetSize();
}

int CCptDrawPoly::GetPointCnt()
{
    if (m_nLock) return 0;
    const int n = GetSize();
    if (n == 0) return 0;
    const tagDBLRECT r = GetBodyRect();
    return r.right > r.left && r.bottom > r.top ? n + 8 : n;
}

tagDBLPOINT CCptDrawPoly::GetPoint(int k)
{
    const int n = GetSize();
    if (k < 1) return {-1, -1};
    if (k <= n) return m_aPoints[size_t(k - 1)];
    if (k <= n + 8) return CCptDrawBox::FrameHandlePoint(GetBodyRect(), k - n);
    return {-1, 0};
}

KwCursor CCptDrawPoly::GetPointCursor(int k)
{
    const int n = GetSize();
    if (k >= 1 && k <= n) return KwCursorSizeAll;
    return CCptDrawBox::FrameHandleCursor(k - n);
}

int CCptDrawPoly::Move(LONG x, LONG y, int bRelative, int bCheckLock)
{
    const LONG nX = m_nX, nY = m_nY;
    if (!CCptDrawObject::Move(x, y, bRelative, bCheckLock)) return 0;
    const double dx = m_nX - nX, dy = m_nY - nY;
    for (CDblPoint& p : m_aPoints) p = {p.x + dx, p.y + dy};
    return 1;
}

int CCptDrawPoly::MovePoint(int k, tagDBLPOINT pt, int bFromCenter)
{
    if (m_nLock) return 0;
    m_aSavePoints = m_aPoints;
    const int n = GetSize();
    if (k >= 1 && k <= n) {
        m_aPoints[size_t(k - 1)] = pt;
    } else if (k > n) {
        const tagDBLRECT before = GetBodyRect();
        tagDBLRECT after = before;
        MovePointRect(after, k - n, pt, bFromCenter);
        Resize(before, after, 0);
    }
    return 1;
}

int CCptDrawPoly::MovePointRest(int, tagDBLPOINT)
{
    if (m_nLock) return 0;
    // Restoring an absent copy would empty the figure.
    if (m_aSavePoints.empty()) return 0;
    m_aPoints = m_aSavePoints;
    std::vector<CDblPoint>().swap(m_aSavePoints);
    return 1;
}

int CCptDrawPoly::MovePointAdd(int nKey, int nStep)
{
    if (m_nLock || !IsSelectPoint()) return 0;
    CDblPoint& p = m_aPoints[size_t(m_nSelect - 1)];
    switch (nKey) {
    case KW_VK_LEFT: p.x -= nStep; break;
    case KW_VK_UP: p.y -= nStep; break;
    case KW_VK_RIGHT: p.x += nStep; break;
    case KW_VK_DOWN: p.y += nStep; break;
    default: break;
    }
    return 1;
}

int CCptDrawPoly::Resize(tagDBLRECT before, tagDBLRECT after, int)
{
    if (m_aPoints.empty()) return 1;
    // An invalid axis comes back as 0..1 on both sides and maps onto itself.
    const int nResult = CheckResize(this, before, after, 0, 0, 0);
    const double sx = (after.right - after.left) / (before.right - before.left);
    const double sy = (after.bottom - after.top) / (before.bottom - before.top);
    for (CDblPoint& p : m_aPoints) p = {(p.x - before.left) * sx + after.left, (p.y - before.top) * sy + after.top};
    return nResult;
}

int CCptDrawPoly::MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom)
{
    if (m_nLock) return 0;
    const LONG nX = m_nX, nY = m_nY;
    CCptDrawObject::MovePosition(nCode, dLeft, dTop, dRight, dBottom);
    const double dx = m_nX - nX, dy = m_nY - nY;
    for (CDblPoint& p : m_aPoints) p = {p.x + dx, p.y + dy};
    return 1;
}

int CCptDrawPoly::FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int)
{
    if (m_aPoints.empty()) return 1;
    const tagDBLRECT r = GetBodyRect();
    const bool bH = (nAxes == 1 || nAxes == 3) && r.right > r.left;
    const bool bV = (nAxes == 2 || nAxes == 3) && r.bottom > r.top;
    const double sx = (dRight - dLeft) / (r.right - r.left), sy = (dBottom - dTop) / (r.bottom - r.top);
    for (CDblPoint& p : m_aPoints) {
        if (bH) p.x = (p.x - r.left) * sx + dLeft;
        if (bV) p.y = (p.y - r.top) * sy + dTop;
    }
    return 1;
}

int CCptDrawPoly::OnMouseMovePoint(UINT nFlags, int k, double& x, double& y, int bPixelAspect, int bFromCenter)
{
    const int n = GetSize();
    if (k > n && (nFlags & (KW_MK_SHIFT | KW_MK_CONTROL))) {
        const tagDBLRECT r = GetBodyRect();
        OnMouseMovePointRect(r, {r.right - r.left, r.bottom - r.top}, nFlags, k - n, x, y, bPixelAspect, bFromCenter);
    } else if (k >= 1 && k <= n && (nFlags & KW_MK_CONTROL)) {
        CCptDrawBox::KeepOneAxis(m_aPoints[size_t(k - 1)], x, y);
    }
    return 1;
}

tagDBLPOINT CCptDrawPoly::GetGridMoveAdd(double dx, double dy, double dGridX, double dGridY)
{
    return CCptDrawBox::GridMoveAddRect(GetBodyRect(), dx, dy, dGridX, dGridY);
}

tagDBLRECT CCptDrawPoly::GetBodyRect()
{
    // A list without points (a draw file's count of 0 or less) measures as
    // an empty group does: nothing, at the origin.
    if (m_aPoints.empty()) return {0, 0, 0, 0};
    tagDBLRECT r = {m_aPoints[0].x, m_aPoints[0].y, m_aPoints[0].x, m_aPoints[0].y};
    for (const CDblPoint& p : m_aPoints) {
        r.left = std::fmin(r.left, p.x);
        r.top = std::fmin(r.top, p.y);
        r.right = std::fmax(r.right, p.x);
        r.bottom = std::fmax(r.bottom, p.y);
    }
    return r;
}

int CCptDrawPoly::CreatePoly()
{
    if (!CCptDrawBox::BeginFigure(this, 1)) return 1;
    const int d = m_nDraftMode > 1 ? m_nDraftMode : 1;
    CCptDrawBox::SetFigureArrows(this, d, 1);
    std::vector<CDblPoint> aPoints = m_aPoints;
    if (d > 1)
        for (CDblPoint& p : aPoints) p = {p.x / d, p.y / d};
    SetFigure(GetDrawGraph2(), aPoints);
    return CCptDrawBox::DrawFrameEria(this, d);
}

void CCptDrawPolyline::SetFigure(CDrawGraph2* pDG2, std::vector<CDblPoint>& a)
{
    pDG2->SetPolyLine(a.data(), int(a.size()));
}

void CCptDrawPolygon::SetFigure(CDrawGraph2* pDG2, std::vector<CDblPoint>& a)
{
    pDG2->SetPolyGon(a.data(), int(a.size()));
}

void CCptDrawBezierCurve::SetFigure(CDrawGraph2* pDG2, std::vector<CDblPoint>& a)
{
    // Only whole segments: an anchor and then three points per segment.
    const int n = int(a.size());
    const int nCount = n < 1 ? 0 : (n - 1) / 3 * 3 + 1;
    pDG2->SetBezierCurve(a.data(), nCount, m_nOption1);
}

void CCptDrawSplineCurve::SetFigure(CDrawGraph2* pDG2, std::vector<CDblPoint>& a)
{
    std::vector<CDblPoint> kept;
    for (const CDblPoint& p : a)
        if (kept.empty() || p.x != kept.back().x || p.y != kept.back().y) kept.push_back(p);
    // A closed curve joins its ends itself; a repeated first point would
    // make a zero-length last segment.
    if (m_nOption1 && kept.size() > 1 && kept.back().x == kept.front().x && kept.back().y == kept.front().y)
        kept.pop_back();
    pDG2->SetSplineCurve(kept.data(), int(kept.size()), m_nOption1);
}

double CCptDrawBezierCurve::Distance(CDblPoint p, CDblPoint q) { return std::hypot(q.x - p.x, q.y - p.y); }

double CCptDrawBezierCurve::RadAngle(CDblPoint p, CDblPoint q) { return std::atan2(q.x - p.x, q.y - p.y); }

CDblPoint CCptDrawBezierCurve::Pont(CDblPoint p, double d, double a)
{
    return {p.x + d * std::sin(a), p.y + d * std::cos(a)};
}

int CCptDrawBezierCurve::MovePoint(int k, tagDBLPOINT pt, int bFromCenter)
{
    if (m_nLock) return 0;
    const int n = GetSize();
    if (k > n || k < 1) return CCptDrawPoly::MovePoint(k, pt, bFromCenter);
    m_aSavePoints = m_aPoints;
    // 1-based access, as the anchors are numbered.
    auto P = [this](int i) -> CDblPoint& { return m_aPoints[size_t(i - 1)]; };
    const double dx = pt.x - P(k).x, dy = pt.y - P(k).y;
    // On very short curves the neighbours named below can coincide; each
    // point moves once.
    std::vector<char> aMoved(size_t(n) + 1, 0);
    aMoved[size_t(k)] = 1;
    auto shift = [&](int i) {
        if (i < 1 || i > n || aMoved[size_t(i)]) return;
        aMoved[size_t(i)] = 1;
        P(i) = {P(i).x + dx, P(i).y + dy};
    };
    P(k) = pt;
    const bool bClosed = m_nOption1 == 1;
    if (k == 1) {
        if (n >= 2) shift(2);
        if (bClosed) {
            shift(n);
            shift(n - 1);
        }
    } else if ((k - 1) % 3 == 0) {
        shift(k - 1);
        if (k == n) {
            if (bClosed) {
                shift(1);
                shift(2);
            }
        } else {
            shift(k + 1);
        }
    } else if (m_nOption2) {
        auto mirror = [&](int nMirror, int nAnchor) {
            if (nMirror >= 1 && nMirror <= n && nMirror != k && nAnchor >= 1 && nAnchor <= n)
                P(nMirror) = {2 * P(nAnchor).x - pt.x, 2 * P(nAnchor).y - pt.y};
        };
        if ((k - 1) % 3 == 1) {
            if (k == 2) {
                if (bClosed) mirror(n - 1, 1);
            } else {
                mirror(k - 2, k - 1);
            }
        } else {
            if (k + 1 == n) {
                if (bClosed) mirror(2, 1);
            } else {
                mirror(k + 2, k + 1);
            }
        }
    }
    return 1;
}
