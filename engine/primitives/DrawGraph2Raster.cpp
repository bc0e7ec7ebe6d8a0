// CDrawGraph2's rasterisers: each figure kind drawn white on black into a
// 1-bit raster whose pixels are 1/s of a figure unit, s being the
// super-sampling scale.
//
// Every kind shares one frame: coordinates are rounded to whole figure
// units before scaling (so vertices fall on multiples of s and the extra
// resolution only smooths the edges between them), the raster spans the
// figure's box plus half the pen on every side (a miter's four pen widths
// more for the kinds with vertices), arrow heads and joint markers widen
// it, and the origin is the caption position of its top-left pixel.
//
// Sizes come from stored figures: a raster wider or taller than the 1-bit
// layer can draw is not drawn, and the caller gets an empty bitmap with
// the origin the figure would have had.

#include "engine/primitives/DrawGraph2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/primitives/EngineLimits.h"
#include "engine/primitives/KWRound.h"
#include "engine/primitives/SplineCurve.h"
#include "raster/GraphScan.h"
#include "raster/KWMonoBitmap.h"

namespace {

// Degrees to radians in the rasterisers: this constant, not pi / 180.
constexpr double kRadian = 0.0174532925;

// The largest count of vertices a regular or star polygon is given.
constexpr double kMaxVertices = kw::limits::kRegPolygonVerticesMax;

// The joins each group of kinds takes for a pen joint of 0 (or unknown).
enum class EJoinDefault { Round, BevelWhenFlat, MiterWhenFlat };

LONG Sat(int64_t v) { return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

LONG RoundOrigin(int64_t v, int64_t s) { return RoundHalfAway(double(v) / double(s)); }

// The raster of one drawing: its scale, pen width and margin, size and
// super-sampled origin, and the canvas it is drawn on.
// A frame given a banded canvas draws on it instead, and hands back no
// bitmap: its caller reduces the canvas band by band.
struct CFrame {
    explicit CFrame(CGraphScanCanvas* pBanded = nullptr) : canvas(pBanded ? *pBanded : own), bBanded(pBanded) {}
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    int64_t s = 1, w = 0, m = 0;
    int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    LONG W = 0, H = 0, Ox = 0, Oy = 0;
    bool bDrawable = true;
    CGraphScanCanvas own;
    CGraphScanCanvas& canvas;
    bool bBanded;

    void Box(const std::vector<POINT>& a)
    {
        minX = maxX = a.empty() ? 0 : a[0].x;
        minY = maxY = a.empty() ? 0 : a[0].y;
        for (const POINT& p : a) {
            minX = std::min<int64_t>(minX, p.x);
            maxX = std::max<int64_t>(maxX, p.x);
            minY = std::min<int64_t>(minY, p.y);
            maxY = std::max<int64_t>(maxY, p.y);
        }
    }
    // Steps 3 and 4 of the frame: margin, size and origin.
    void Size(int64_t nScale, LONG nPenSize, bool bMiterMargin)
    {
        s = nScale;
        w = s * nPenSize;
        m = (w + 1) / 2;
        if (bMiterMargin) m = 4 * w + (w + 1) / 2;
        const int64_t nW = (maxX - minX + 1) * s + 2 * m, nH = (maxY - minY + 1) * s + 2 * m;
        bDrawable = nW >= 1 && nH >= 1 && nW <= kGraphScanMaxSide && nH <= kGraphScanMaxSide;
        W = Sat(nW);
        H = Sat(nH);
        Ox = Sat(minX * s);
        Oy = Sat(minY * s);
    }
    POINT Map(POINT p) const { return POINT{Sat(p.x * s - Ox + m), Sat(p.y * s - Oy + m)}; }
    // After the heads and markers have had their room.
    bool Open()
    {
        bDrawable = bDrawable && W >= 1 && H >= 1 && W <= kGraphScanMaxSide && H <= kGraphScanMaxSide;
        if (!bDrawable) return false;
        return (bBanded ? canvas.CreateBanded(W, H) : canvas.Create(W, H)) == 0;
    }
    // The raster into the caller's bitmap; a raster that could not be
    // drawn leaves it cleared at the frame's size, or empty.
    void ReadBack(CKWMonoBitmap* pBmp)
    {
        if (canvas.IsBanded()) {
            pBmp->Delete();
            return;
        }
        if (canvas.GetBitmap().m_pData) {
            canvas.Detach(pBmp);
            return;
        }
        pBmp->Delete();
        if (bDrawable) pBmp->Create(W, H);
    }
    void Origin(POINT* pPos, bool bTruncate) const
    {
        const int64_t x = int64_t(Ox) - m, y = int64_t(Oy) - m;
        *pPos = bTruncate ? POINT{Sat(x / s), Sat(y / s)} : POINT{RoundOrigin(x, s), RoundOrigin(y, s)};
    }
};

void DrawMark(CGraphScanCanvas& canvas, const CGraphMark& mark)
{
    switch (mark.nShape) {
    case CGraphMark::Ellipse: canvas.Ellipse(mark.pt[0], mark.pt[1]); break;
    case CGraphMark::Rectangle: canvas.Rectangle(mark.pt[0], mark.pt[1]); break;
    case CGraphMark::Polygon: canvas.Polygon(std::span<const POINT>(mark.pt, size_t(mark.nCount))); break;
    default: break;
    }
}

// The pen's dash code and table as GetPenStyleData gives them.
struct CDash {
    int nCode = 0;
    int nCount = 0;
    DWORD aTable[6] = {};
};

// Heads and markers: a one-pixel white pen and a white brush.
void MarkPen(CGraphScanCanvas& canvas)
{
    canvas.SetPen(CGraphScanPen{});
    canvas.SetBrush(true);
}

} // namespace

// ------------------------------------------------------------------ dispatch

int CDrawGraph2::RasteriseKind(CKWMonoBitmap* pMono, POINT* pPos)
{
    const LONG s = m_nAntiScale;
    if (s != 1 && s != 4 && s != 8 && s != 16) return 0;
    switch (m_nGraphType) {
    case GraphLine: DispBwBmp_Line(pMono, pPos); return 1;
    case GraphPolyLine: DispBwBmp_PolyLine(pMono, pPos); return 1;
    case GraphRect: DispBwBmp_Rect(pMono, pPos); return 1;
    case GraphRoundRect: DispBwBmp_RoundRect(pMono, pPos); return 1;
    case GraphEllipse: DispBwBmp_Ellipse(pMono, pPos); return 1;
    case GraphPie: DispBwBmp_Pie(pMono, pPos); return 1;
    case GraphPolyGon: DispBwBmp_PolyGon(pMono, pPos); return 1;
    case GraphBezier: DispBwBmp_BezierCurve(pMono, pPos); return 1;
    case GraphSpline: DispBwBmp_SplineCurve(pMono, pPos); return 1;
    case GraphRegPolygon: DispBwBmp_RegPolyGon(pMono, pPos); return 1;
    case GraphSerPolygon: DispBwBmp_SerPolyGon(pMono, pPos); return 1;
    default: return 0;
    }
}

namespace {

// The geometric pen of the figure: its width, the dash table when asked,
// the caps of its pen type and the join its kind takes.
template <typename Graph>
CGraphScanPen FigurePen(const Graph& g, int64_t w, bool bDash, EJoinDefault nDefault, const CDash& dash)
{
    CGraphScanPen pen;
    pen.nWidth = Sat(w);
    pen.bFlatCap = g.GetPenType() == 1;
    switch (g.GetPenJoint()) {
    case 1: pen.join = EGraphScanJoin::Round; break;
    case 2: pen.join = EGraphScanJoin::Bevel; break;
    case 3: pen.join = EGraphScanJoin::Miter; break;
    default:
        pen.join = !pen.bFlatCap || nDefault == EJoinDefault::Round ? EGraphScanJoin::Round
                   : nDefault == EJoinDefault::BevelWhenFlat       ? EGraphScanJoin::Bevel
                                                                    : EGraphScanJoin::Miter;
        break;
    }
    if (bDash) {
        pen.nDash = dash.nCode;
        pen.nDashCount = dash.nCount;
        for (int i = 0; i < dash.nCount && i < 6; ++i) pen.aDash[i] = dash.aTable[i];
    }
    return pen;
}

} // namespace

// ------------------------------------------------------------ the open kinds

int CDrawGraph2::DispBwBmp_Line(CKWMonoBitmap* pBmp, POINT* pPos)
{
    CheckPoints(2);
    std::vector<POINT> a{POINT{RoundHalfAway(m_aPoints[0].x), RoundHalfAway(m_aPoints[0].y)},
                         POINT{RoundHalfAway(m_aPoints[1].x), RoundHalfAway(m_aPoints[1].y)}};
    CFrame f(m_pBandCanvas);
    f.Box(a);
    f.Size(m_nAntiScale, m_nPenSize, false);
    for (POINT& p : a) p = f.Map(p);
    CArrowHeads heads;
    ArrowHeadPass(a, 2, {}, f.W, f.H, f.Ox, f.Oy, heads);
    if (f.Open()) {
        CDash dash;
        dash.nCode = GetPenStyleData(dash.nCount, dash.aTable);
        f.canvas.SetPen(FigurePen(*this, f.w, true, EJoinDefault::Round, dash));
        if (!IsBodySuppressed()) f.canvas.Segments(a);
        MarkPen(f.canvas);
        if (heads.bBegin) DrawMark(f.canvas, CalcArrowMark(0, heads.ptBegin));
        if (heads.bEnd) DrawMark(f.canvas, CalcArrowMark(1, heads.ptEnd));
    }
    f.ReadBack(pBmp);
    f.Origin(pPos, false);
    return 0;
}

int CDrawGraph2::DispBwBmp_PolyLine(CKWMonoBitmap* pBmp, POINT* pPos)
{
    CheckPoints(1);
    std::vector<POINT> a;
    for (const tagDBLPOINT& p : m_aPoints) a.push_back(POINT{RoundHalfAway(p.x), RoundHalfAway(p.y)});
    CFrame f(m_pBandCanvas);
    f.Box(a);
    f.Size(m_nAntiScale, m_nPenSize, m_nPenJoint == 3);
    AddJointRoom(f.W, f.H, f.Ox, f.Oy);
    for (POINT& p : a) p = f.Map(p);
    CArrowHeads heads;
    ArrowHeadPass(a, int(a.size()), {}, f.W, f.H, f.Ox, f.Oy, heads);
    if (f.Open()) {
        CDash dash;
        dash.nCode = GetPenStyleData(dash.nCount, dash.aTable);
        f.canvas.SetPen(FigurePen(*this, f.w, true, EJoinDefault::BevelWhenFlat, dash));
        if (!IsBodySuppressed()) {
            // Without a joint setting each segment is drawn by itself.
            if (m_nPenJoint == 0) f.canvas.Segments(a);
            else f.canvas.Polyline(a);
        }
        MarkPen(f.canvas);
        for (int i : GetJointIndices(int(a.size()))) DrawMark(f.canvas, CalcPointMark(a[size_t(i)]));
        if (heads.bBegin) DrawMark(f.canvas, CalcArrowMark(0, heads.ptBegin));
        if (heads.bEnd) DrawMark(f.canvas, CalcArrowMark(1, heads.ptEnd));
    }
    f.ReadBack(pBmp);
    f.Origin(pPos, false);
    return 0;
}

// ---------------------------------------------------------- the closed kinds

namespace {

enum class EClosed { Rect, RoundRect, Ellipse, Pie, Polygon };

} // namespace

// The shared body of the closed kinds: a, the converted defining points
// (vertices for polygons, the two corners otherwise).
static void DrawClosed(CDrawGraph2& g, EClosed kind, std::vector<POINT> a, bool bMiterMargin, EJoinDefault nJoin,
                       const POINT* pCorner, const double* pAngles, const CDash& dash, CGraphScanCanvas* pBanded,
                       CKWMonoBitmap* pBmp, POINT* pPos)
{
    CFrame f(pBanded);
    f.Box(a);
    f.Size(g.GetAntiScale(), g.GetPenSize(), bMiterMargin);
    for (POINT& p : a) p = f.Map(p);
    if (f.Open()) {
        const bool bFill = g.GetFillMode() != 0;
        if (kind == EClosed::RoundRect && bFill) {
            // A filled rounded rectangle keeps the plain pen: solid, round.
            CGraphScanPen pen;
            pen.nWidth = Sat(f.w);
            f.canvas.SetPen(pen);
        } else {
            f.canvas.SetPen(FigurePen(g, f.w, !bFill, nJoin, dash));
        }
        f.canvas.SetBrush(bFill);
        switch (kind) {
        case EClosed::Rect: f.canvas.Rectangle(a[0], a[1]); break;
        case EClosed::RoundRect:
            f.canvas.RoundRect(a[0], a[1], Sat(int64_t(pCorner->x) * f.s), Sat(int64_t(pCorner->y) * f.s));
            break;
        case EClosed::Ellipse: f.canvas.Ellipse(a[0], a[1]); break;
        case EClosed::Pie: {
            const int64_t kx = (int64_t(a[1].x) - a[0].x) / 2, ky = (int64_t(a[1].y) - a[0].y) / 2;
            // Both radials on the circle of the horizontal half-width, so
            // they give the angle's true direction.
            const auto radial = [&](double dAngle) {
                const double phi = (dAngle - 90) * kRadian;
                return POINT{Sat(RoundHalfAway(std::cos(phi) * double(kx)) + kx + f.m),
                             Sat(RoundHalfAway(std::sin(phi) * double(kx)) + ky + f.m)};
            };
            f.canvas.Pie(a[0], a[1], radial(pAngles[0]), radial(pAngles[1]));
            break;
        }
        case EClosed::Polygon: f.canvas.Polygon(a); break;
        }
    }
    f.ReadBack(pBmp);
    f.Origin(pPos, kind == EClosed::Rect);
}

namespace {

POINT Converted(const tagDBLPOINT& p) { return POINT{RoundHalfAway(p.x), RoundHalfAway(p.y)}; }

} // namespace

int CDrawGraph2::DispBwBmp_Rect(CKWMonoBitmap* pBmp, POINT* pPos)
{
    CheckPoints(2);
    CDash dash;
    dash.nCode = GetPenStyleData(dash.nCount, dash.aTable);
    DrawClosed(*this, EClosed::Rect, {Converted(m_aPoints[0]), Converted(m_aPoints[1])}, false,
               EJoinDefault::MiterWhenFlat, nullptr, nullptr, dash, m_pBandCanvas, pBmp, pPos);
    return 0;
}

int CDrawGraph2::DispBwBmp_RoundRect(CKWMonoBitmap* pBmp, POINT* pPos)
{
    CheckPoints(3);
    CDash dash;
    dash.nCode = GetPenStyleData(dash.nCount, dash.aTable);
    const POINT corner = Converted(m_aPoints[2]);
    DrawClosed(*this, EClosed::RoundRect, {Converted(m_aPoints[0]), Converted(m_aPoints[1])}, false,
               EJoinDefault::MiterWhenFlat, &corner, nullptr, dash, m_pBandCanvas, pBmp, pPos);
    return 0;
}

int CDrawGraph2::DispBwBmp_Ellipse(CKWMonoBitmap* pBmp, POINT* pPos)
{
    CheckPoints(2);
    CDash dash;
    dash.nCode = GetPenStyleData(dash.nCount, dash.aTable);
    DrawClosed(*this, EClosed::Ellipse, {Converted(m_aPoints[0]), Converted(m_aPoints[1])}, false,
               EJoinDefault::MiterWhenFlat, nullptr, nullptr, dash, m_pBandCanvas, pBmp, pPos);
    return 0;
}

int CDrawGraph2::DispBwBmp_Pie(CKWMonoBitmap* pBmp, POINT* pPos)
{
    CheckPoints(2);
    CDash dash;
    dash.nCode = GetPenStyleData(dash.nCount, dash.aTable);
    const double aAngles[2] = {m_dPieStart, m_dPieEnd};
    DrawClosed(*this, EClosed::Pie, {Converted(m_aPoints[0]), Converted(m_aPoints[1])}, false,
               EJoinDefault::MiterWhenFlat, nullptr, aAngles, dash, m_pBandCanvas, pBmp, pPos);
    return 0;
}

int CDrawGraph2::DispBwBmp_PolyGon(CKWMonoBitmap* pBmp, POINT* pPos)
{
    CheckPoints(1);
    CDash dash;
    dash.nCode = GetPenStyleData(dash.nCount, dash.aTable);
    std::vector<POINT> a;
    for (const tagDBLPOINT& p : m_aPoints) a.push_back(Converted(p));
    DrawClosed(*this, EClosed::Polygon, std::move(a), m_nPenJoint == 3, EJoinDefault::Round, nullptr, nullptr, dash,
               m_pBandCanvas, pBmp, pPos);
    return 0;
}

namespace {

// The vertices of a regular (dRatio unused) or star polygon in whole
// figure units, from the stored box and its extra points.
std::vector<POINT> PolygonVertices(const tagDBLPOINT& p0, const tagDBLPOINT& p1, const tagDBLPOINT& p2,
                                   const tagDBLPOINT* p3)
{
    double dCount = std::trunc(p2.x);
    if (!(dCount >= 3)) dCount = 3;
    if (dCount > kMaxVertices) dCount = kMaxVertices;
    const int n = int(dCount);
    const double step = 360.0 / n;
    const double hx = (p1.x - p0.x) * 0.5, hy = (p1.y - p0.y) * 0.5;
    const int rx = RoundHalfAway(hx), ry = RoundHalfAway(hy);
    int irx = rx, iry = ry;
    if (p3 && p3->x != 0) {
        irx = RoundHalfAway(hx * p3->x);
        iry = RoundHalfAway(hy * p3->x);
    }
    const int64_t cx = RoundHalfAway(hx + p0.x), cy = RoundHalfAway(hy + p0.y);
    std::vector<POINT> a(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const bool bInner = p3 && (i & 1);
        const double phi = ((bInner ? p3->y : 0.0) + i * step + p2.y - 90) * kRadian;
        a[size_t(i)] = POINT{Sat(cx + RoundHalfAway(std::cos(phi) * (bInner ? irx : rx))),
                             Sat(cy + RoundHalfAway(std::sin(phi) * (bInner ? iry : ry)))};
    }
    return a;
}

} // namespace

int CDrawGraph2::DispBwBmp_RegPolyGon(CKWMonoBitmap* pBmp, POINT* pPos)
{
    CheckPoints(3);
    CDash dash;
    dash.nCode = GetPenStyleData(dash.nCount, dash.aTable);
    DrawClosed(*this, EClosed::Polygon, PolygonVertices(m_aPoints[0], m_aPoints[1], m_aPoints[2], nullptr),
               m_nPenJoint == 3, EJoinDefault::Round, nullptr, nullptr, dash, m_pBandCanvas, pBmp, pPos);
    return 0;
}

int CDrawGraph2::DispBwBmp_SerPolyGon(CKWMonoBitmap* pBmp, POINT* pPos)
{
    CheckPoints(4);
    CDash dash;
    dash.nCode = GetPenStyleData(dash.nCount, dash.aTable);
    DrawClosed(*this, EClosed::Polygon, PolygonVertices(m_aPoints[0], m_aPoints[1], m_aPoints[2], &m_aPoints[3]),
               m_nPenJoint == 3, EJoinDefault::Round, nullptr, nullptr, dash, m_pBandCanvas, pBmp, pPos);
    return 0;
}

// ------------------------------------------------------------------- curves

int CDrawGraph2::DispBwBmp_BezierCurve(CKWMonoBitmap* pBmp, POINT* pPos)
{
    CheckPoints(1);
    const int n = int(m_aPoints.size());
    std::vector<POINT> a;
    for (const tagDBLPOINT& p : m_aPoints) a.push_back(Converted(p));
    CFrame f;
    f.Box(a);
    const POINT ptFirst = a.front(), ptLast = a.back();
    if (m_nCurveOpt == 1 && n >= 4 && (ptFirst.x != ptLast.x || ptFirst.y != ptLast.y)) {
        // A straight segment back to the start closes the chain.
        a.push_back(ptLast);
        a.push_back(ptFirst);
        a.push_back(ptFirst);
        f.minX -= 1;
        f.minY -= 1;
        f.maxX += 1;
        f.maxY += 1;
    }
    f.Size(m_nAntiScale, m_nPenSize, m_nPenJoint == 3);
    AddJointRoom(f.W, f.H, f.Ox, f.Oy);
    // A frame for the flood fill, so that its start lies outside the curve.
    f.Ox = Sat(int64_t(f.Ox) - 16);
    f.Oy = Sat(int64_t(f.Oy) - 16);
    f.W = Sat(int64_t(f.W) + 32);
    f.H = Sat(int64_t(f.H) + 32);
    for (POINT& p : a) p = f.Map(p);
    CArrowHeads heads;
    ArrowHeadPass(a, n, {}, f.W, f.H, f.Ox, f.Oy, heads);
    if (f.Open()) {
        const bool bSolid = m_nFillMode != 0 && m_nCurveOpt != 0;
        CDash dash;
        dash.nCode = GetPenStyleData(dash.nCount, dash.aTable);
        f.canvas.SetPen(FigurePen(*this, f.w, !bSolid, EJoinDefault::Round, dash));
        f.canvas.SetBrush(m_nFillMode != 0);
        if (!IsBodySuppressed()) {
            f.canvas.PolyBezier(a);
            if (m_nCurveOpt == 1 && m_nFillMode == 1) {
                // The outside is flooded from the frame, then everything
                // flips: the enclosed area turns white, the outline black,
                // and the outline is drawn again.
                f.canvas.FloodFill(0, 0);
                f.canvas.Invert();
                f.canvas.PolyBezier(a);
            }
        }
        MarkPen(f.canvas);
        for (int i : GetJointIndices(n)) DrawMark(f.canvas, CalcPointMark(a[size_t(i)]));
        if (heads.bBegin) DrawMark(f.canvas, CalcArrowMark(0, heads.ptBegin));
        if (heads.bEnd) DrawMark(f.canvas, CalcArrowMark(1, heads.ptEnd));
    }
    // The caller's bitmap leaves the flood frame out.
    pBmp->Delete();
    if (f.canvas.GetBitmap().m_pData) f.canvas.Read(pBmp, 16, 16, f.W - 32, f.H - 32);
    else if (f.bDrawable && f.W > 32 && f.H > 32) pBmp->Create(f.W - 32, f.H - 32);
    *pPos = POINT{RoundOrigin(int64_t(f.Ox) + 16 - f.m, f.s), RoundOrigin(int64_t(f.Oy) + 16 - f.m, f.s)};
    return 0;
}

int CDrawGraph2::DispBwBmp_SplineCurve(CKWMonoBitmap* pBmp, POINT* pPos)
{
    std::vector<tagDBLPOINT> aCurve;
    if (!MakeSplinePolyline(m_aPoints, aCurve, m_nCurveOpt)) return -1;
    std::vector<POINT> q, x;
    for (const tagDBLPOINT& p : aCurve) q.push_back(Converted(p));
    for (const tagDBLPOINT& p : m_aPoints) x.push_back(Converted(p));
    CFrame f(m_pBandCanvas);
    f.Box(q);
    f.Size(m_nAntiScale, m_nPenSize, m_nPenJoint == 3);
    AddJointRoom(f.W, f.H, f.Ox, f.Oy);
    for (POINT& p : q) p = f.Map(p);
    for (POINT& p : x) p = f.Map(p);
    CArrowHeads heads;
    ArrowHeadPass(q, int(q.size()), x, f.W, f.H, f.Ox, f.Oy, heads);

    // The stretch of curve between an arrow's tip and its back collapses
    // into the back point: every point outside the box spanned by the back
    // and the next data point, until the first inside it.
    const size_t N = q.size(), n = x.size();
    const auto collapse = [&](POINT back, POINT next, size_t from, int dir) {
        const LONG l = std::min(back.x, next.x), r = std::max(back.x, next.x);
        const LONG t = std::min(back.y, next.y), b = std::max(back.y, next.y);
        for (size_t k = from; k < N; k = dir > 0 ? k + 1 : k - 1) {
            const POINT p = q[k];
            if ((p.x == next.x && p.y == next.y) || (p.x >= l && p.x < r && p.y >= t && p.y < b)) break;
            q[k] = back;
            if (dir < 0 && k == 0) break;
        }
    };
    if (heads.bBegin && m_nArrowBeginType == 1 && N >= 2 && n >= 2) collapse(q[0], x[1], 1, 1);
    if (heads.bEnd && m_nArrowEndType == 1 && N >= 2 && n >= 2) collapse(q[N - 1], x[n - 2], N - 2, -1);

    if (f.Open()) {
        const bool bSolid = m_nFillMode != 0 && m_nCurveOpt != 0;
        CDash dash;
        dash.nCode = GetPenStyleData(dash.nCount, dash.aTable);
        f.canvas.SetPen(FigurePen(*this, f.w, !bSolid, EJoinDefault::MiterWhenFlat, dash));
        if (!IsBodySuppressed()) {
            if (m_nCurveOpt == 0) {
                f.canvas.Polyline(q);
            } else {
                f.canvas.SetBrush(m_nFillMode != 0);
                f.canvas.Polygon(q);
            }
        }
        MarkPen(f.canvas);
        for (int i : GetJointIndices(int(n))) DrawMark(f.canvas, CalcPointMark(x[size_t(i)]));
        if (heads.bBegin) DrawMark(f.canvas, CalcArrowMark(0, heads.ptBegin));
        if (heads.bEnd) DrawMark(f.canvas, CalcArrowMark(1, heads.ptEnd));
    }
    f.ReadBack(pBmp);
    f.Origin(pPos, false);
    return 0;
}
