// CDrawGraph2's line styling, shared by the rasterisers of open and closed
// figures: the geometric pen's dash table, the heads at the two ends of
// open figures and the markers on their vertices. Everything is in bitmap
// pixels at the figure's anti-alias scale s. Sizes come from stored
// records, so the arithmetic runs in 64 bits and points saturate at the
// coordinate range instead of wrapping.

#include "engine/primitives/DrawGraph2.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

LONG Sat(int64_t v) { return LONG(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

POINT Pt(int64_t x, int64_t y) { return POINT{Sat(x), Sat(y)}; }

bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// The heads' conversion: trunc(v + 0.5), which is not symmetric about 0
// (-4.5 gives -4), so the two back corners of a head may differ by one.
int64_t THead(double v)
{
    const double r = std::trunc(v + 0.5);
    if (!(r > -9.0e18)) return r < 0 ? int64_t(-9.0e18) : 0;
    if (!(r < 9.0e18)) return int64_t(9.0e18);
    return int64_t(r);
}

// ceil(a / b) for b above 0.
int64_t CeilDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

struct CHeadSettings {
    LONG nType, nSize, nSize2, nSize3;
};

} // namespace

int CDrawGraph2::GetPenStyleData(int& nCount, DWORD* pTable) const
{
    nCount = 0;
    const int64_t s = m_nAntiScale;
    const int64_t w = s * m_nPenSize, d = s * m_nPenDashSize, g = s * m_nPenSpaceSize;
    int nCode = 0;
    switch (m_nPenStyle) {
    case 1: case 2: case 3: case 4: nCode = m_nPenStyle; break;
    case 5: nCode = 7; break;
    default: nCode = 0; break;
    }
    if (d == 0 && g == 0 && nCode != 7) return nCode;

    const int64_t c = m_nPenType == 0 ? w - 1 : 0;
    const int64_t dash = d != 0 ? d : 3 * w;
    const int64_t gap = g != 0 ? g : w;
    int64_t a[6] = {};
    switch (nCode) {
    case 1: nCount = 2; a[0] = dash; a[1] = gap; break;
    case 2: nCount = 2; a[0] = w; a[1] = gap; break;
    case 3: nCount = 4; a[0] = dash; a[1] = gap; a[2] = w; a[3] = gap; break;
    case 4: nCount = 6; a[0] = dash; a[1] = gap; a[2] = w; a[3] = gap; a[4] = w; a[5] = gap; break;
    case 7:
        // The fixed user pattern: no pair correction.
        nCount = 4;
        a[0] = 0;
        a[1] = c + std::max<int64_t>(gap, 1);
        a[2] = std::max(dash, c + 1) - c;
        a[3] = 0;
        for (int i = 0; i < nCount; ++i) pTable[i] = DWORD(a[i]);
        return 7;
    default: return 0;
    }
    // Round caps reach w / 2 past each end of a dash: the drawn part is
    // shortened and the gap lengthened by that much, keeping at least 1.
    for (int i = 0; i < nCount; i += 2) {
        a[i] = (a[i] > c ? a[i] : c + 1) - c;
        a[i + 1] = (a[i + 1] <= 0 ? 1 : a[i + 1]) + c;
    }
    for (int i = 0; i < nCount; ++i) pTable[i] = DWORD(a[i]);
    return 7;
}

int CDrawGraph2::CalcArrow(int nWhich, POINT ptTip, POINT ptToward, POINT* pHead) const
{
    const CHeadSettings h = nWhich == 0
                                ? CHeadSettings{m_nArrowBeginType, m_nArrowBeginSize, m_nArrowBeginSize2, m_nArrowBeginSize3}
                                : CHeadSettings{m_nArrowEndType, m_nArrowEndSize, m_nArrowEndSize2, m_nArrowEndSize3};
    if (h.nType == 0 || h.nSize <= 0 || (h.nType == 1 && int64_t(h.nSize) + h.nSize2 <= 0)) return 0;
    const int64_t s = m_nAntiScale;
    const int64_t Px = ptTip.x, Py = ptTip.y;

    if (h.nType != 1) {
        const int64_t r = s * h.nSize / 2;
        pHead[0] = Pt(Px - r, Py - r);
        pHead[1] = Pt(Px + r, Py + r);
        pHead[2] = Pt(Px - r, Py + r);
        pHead[3] = Pt(Px + r, Py - r);
        return 1;
    }
    // A toward point on the tip gives no direction (0 / 0): no head.
    if (Same(ptTip, ptToward)) return 0;

    const double A = double(s) * h.nSize * 0.5;
    const double B = double(s) * h.nSize2 + A;
    const double N = B - double(s) * h.nSize3;
    const double dx = double(ptToward.x) - double(ptTip.x), dy = double(ptToward.y) - double(ptTip.y);
    const double hx = dx >= 0 ? 1 : -1, hy = dy >= 0 ? 1 : -1;
    // The angle of |dy| / |dx|; a zero x difference gives pi / 2.
    const double alpha = std::atan(hx * (dy * hy) / dx);
    const double dHalf = 2 * std::atan(1.0), dThree = 6 * std::atan(1.0);
    const double Ux = hx * std::cos(alpha), Uy = hy * std::sin(alpha);
    const double N1x = hx * std::cos(alpha + dHalf), N1y = hy * std::sin(alpha + dHalf);
    const double N2x = hx * std::cos(alpha + dThree), N2y = hy * std::sin(alpha + dThree);

    const int64_t cx = THead(Ux * B), cy = THead(Uy * B);
    const int64_t o1x = THead(N1x * A), o1y = THead(N1y * A);
    const int64_t o2x = THead(N2x * A), o2y = THead(N2y * A);
    pHead[0] = ptTip;
    pHead[1] = Pt(Px + cx + o1x, Py + cy + o1y);
    if (h.nSize3 == 0) {
        pHead[2] = Pt(Px + cx + o2x, Py + cy + o2y);
        pHead[3] = Pt(Px + cx, Py + cy);
    } else {
        pHead[2] = Pt(Px + THead(Ux * N), Py + THead(Uy * N));
        pHead[3] = Pt(Px + cx + o2x, Py + cy + o2y);
    }
    return 1;
}

CGraphMark CDrawGraph2::CalcArrowMark(int nWhich, const POINT* pHead) const
{
    const LONG nType = nWhich == 0 ? m_nArrowBeginType : m_nArrowEndType;
    const LONG nSize3 = nWhich == 0 ? m_nArrowBeginSize3 : m_nArrowEndSize3;
    CGraphMark mark;
    if (nType == 1) {
        mark.nShape = CGraphMark::Polygon;
        mark.nCount = nSize3 == 0 ? 3 : 4;
    } else {
        mark.nShape = CGraphMark::Ellipse;
        mark.nCount = 2;
    }
    std::copy(pHead, pHead + mark.nCount, mark.pt);
    return mark;
}

void CDrawGraph2::ArrowHeadPass(std::span<POINT> aPoints, int nHeadPoints, std::span<POINT> aAlso, LONG& W, LONG& H,
                                LONG& Ox, LONG& Oy, CArrowHeads& heads) const
{
    heads = CArrowHeads();
    const size_t n = std::min(size_t(std::max(nHeadPoints, 0)), aPoints.size());
    if (n < 2) return;
    const bool bBezier = m_nGraphType == GraphBezier;

    // A Bezier whose first control point sits on its anchor takes its
    // direction from the second one.
    POINT ptBeginToward = aPoints[1], ptEndToward = aPoints[n - 2];
    if (bBezier && n >= 3 && Same(ptBeginToward, aPoints[0])) ptBeginToward = aPoints[2];
    if (bBezier && n >= 3 && Same(ptEndToward, aPoints[n - 1])) ptEndToward = aPoints[n - 3];
    heads.bBegin = CalcArrow(0, aPoints[0], ptBeginToward, heads.ptBegin);
    heads.bEnd = CalcArrow(1, aPoints[n - 1], ptEndToward, heads.ptEnd);

    const int64_t s = std::max<int64_t>(m_nAntiScale, 1);
    int64_t offX = 0, offY = 0, w = W, h = H;
    auto reach = [&](const POINT* p) {
        for (int i = 0; i < 4; ++i) {
            offX = std::min<int64_t>(offX, p[i].x);
            offY = std::min<int64_t>(offY, p[i].y);
            w = std::max<int64_t>(w, p[i].x + s);
            h = std::max<int64_t>(h, p[i].y + s);
        }
    };
    if (heads.bBegin) reach(heads.ptBegin);
    if (heads.bEnd) reach(heads.ptEnd);
    // The origin moves by whole figure units, so the bitmap still reduces
    // to whole coverage pixels.
    if (s > 1) {
        if (offX < 0) offX = -s * CeilDiv(-offX, s);
        if (offY < 0) offY = -s * CeilDiv(-offY, s);
    }
    Ox = Sat(int64_t(Ox) + offX);
    Oy = Sat(int64_t(Oy) + offY);
    W = Sat(CeilDiv(w - offX, s) * s);
    H = Sat(CeilDiv(h - offY, s) * s);

    auto move = [&](POINT& p) { p = Pt(int64_t(p.x) - offX, int64_t(p.y) - offY); };
    for (POINT& p : aPoints) move(p);
    for (POINT& p : aAlso) move(p);
    for (POINT& p : heads.ptBegin) move(p);
    for (POINT& p : heads.ptEnd) move(p);

    // An arrow's end of the body stops at the head's back: the notch, or
    // the middle of the back edge.
    if (heads.bBegin && m_nArrowBeginType == 1) {
        const POINT back = m_nArrowBeginSize3 != 0 ? heads.ptBegin[2] : heads.ptBegin[3];
        const bool bSecond = bBezier && Same(aPoints[1], aPoints[0]);
        aPoints[0] = back;
        if (bSecond) aPoints[1] = back;
    }
    if (heads.bEnd && m_nArrowEndType == 1) {
        const POINT back = m_nArrowEndSize3 != 0 ? heads.ptEnd[2] : heads.ptEnd[3];
        const bool bSecond = bBezier && Same(aPoints[n - 2], aPoints[n - 1]);
        aPoints[n - 1] = back;
        if (bSecond) aPoints[n - 2] = back;
    }
}

int CDrawGraph2::IsBodySuppressed() const
{
    if (int64_t(m_nAntiScale) * m_nPenSize != 0) return 0;
    switch (m_nGraphType) {
    case GraphLine: return (m_nArrowBeginType != 0 || m_nArrowEndType != 0) ? 1 : 0;
    case GraphPolyLine:
    case GraphBezier:
    case GraphSpline:
        return (m_nArrowBeginType != 0 || m_nArrowEndType != 0 || m_nArrowJointType != 0) ? 1 : 0;
    default: return 0;
    }
}

void CDrawGraph2::AddJointRoom(LONG& W, LONG& H, LONG& Ox, LONG& Oy) const
{
    if (m_nArrowJointType == 0 || m_nArrowJointSize <= 0) return;
    const int64_t s = m_nAntiScale, a = int64_t(m_nArrowJointSize) * s;
    W = Sat(int64_t(W) + a);
    H = Sat(int64_t(H) + a);
    if (m_nArrowJointType == 3) {
        Ox = Sat(int64_t(Ox) - a / 2);
        Oy = Sat(int64_t(Oy) - 2 * a / 3);
    } else {
        // The size is halved before it is scaled.
        const int64_t half = int64_t(m_nArrowJointSize / 2) * s;
        Ox = Sat(int64_t(Ox) - half);
        Oy = Sat(int64_t(Oy) - half);
    }
}

std::vector<int> CDrawGraph2::GetJointIndices(int nPoints) const
{
    std::vector<int> a;
    if (m_nArrowJointType == 0 || m_nArrowJointSize <= 0) return a;
    const int b = m_nArrowBeginType != 0 ? 1 : 0, e = m_nArrowEndType != 0 ? 1 : 0;
    switch (m_nGraphType) {
    case GraphPolyLine:
    case GraphSpline:
        for (int i = b; i <= nPoints - 1 - e; ++i) a.push_back(i);
        break;
    case GraphBezier:
        for (int64_t i = 3 * b; i < int64_t(nPoints) - e; i += 3) a.push_back(int(i));
        break;
    default: break;
    }
    return a;
}

CGraphMark CDrawGraph2::CalcPointMark(POINT pt) const
{
    const int64_t a = int64_t(m_nArrowJointSize) * m_nAntiScale, r = a / 2;
    const int64_t x = pt.x, y = pt.y;
    CGraphMark mark;
    switch (m_nArrowJointType) {
    case 1:
    case 2:
        mark.nShape = m_nArrowJointType == 1 ? CGraphMark::Ellipse : CGraphMark::Rectangle;
        mark.nCount = 2;
        mark.pt[0] = Pt(x - r, y - r);
        mark.pt[1] = Pt(x + r, y + r);
        break;
    case 3:
        mark.nShape = CGraphMark::Polygon;
        mark.nCount = 3;
        mark.pt[0] = Pt(x, y - 2 * a / 3);
        mark.pt[1] = Pt(x - a / 2, y + a / 3);
        mark.pt[2] = Pt(x + a / 2, y + a / 3);
        break;
    case 4:
        mark.nShape = CGraphMark::Polygon;
        mark.nCount = 4;
        mark.pt[0] = Pt(x, y - r);
        mark.pt[1] = Pt(x - r, y);
        mark.pt[2] = Pt(x, y + r);
        mark.pt[3] = Pt(x + r, y);
        break;
    default: break;
    }
    return mark;
}
