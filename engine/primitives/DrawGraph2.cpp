/*
 * Keeps a figure's settings, points and decorations and hands them out again. One point array
 * serves the kinds drawn from points, and m_nGraphType tells how its entries are to be read, so
 * the geometry setters write both and the typed getters test the kind first. Changes of look set
 * m_nChanged, the mark that asks for a new drawing. Decorations are owned by the list, and the
 * figure's gradient draw mode is written into their fills whenever one enters, is replaced or the
 * mode changes. The whole-coverage pointer may lead into a decoration, so it has to be dropped
 * before that decoration is destroyed.
 */
#include "engine/primitives/DrawGraph2.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/primitives/KWRound.h"

IMPLEMENT_SERIAL(CDrawGraph2, CObject, VERSIONABLE_SCHEMA | 0)

int CDrawGraph2::m_bAnti256 = 1;

namespace {

// The figure rasterisers and the angle helpers turn degrees with this
// constant, not with pi / 180.
constexpr double kDegToRad = 0.0174532925;

// The point layout each kind with fixed points needs.
size_t FixedPoints(LONG nType)
{
    switch (nType) {
    case CDrawGraph2::GraphRoundRect: return 3;
    default: return 2;
    }
}

} // namespace

// Most fields have no initialiser in the class, so SetDefault is what gives them their first
// value; a new plain field must be added there.
CDrawGraph2::CDrawGraph2() { SetDefault(); }

// The assignment calls SetDefault before it copies, which also initialises the fields it does not
// take over, such as the cache pointers and the rotation centre.
CDrawGraph2::CDrawGraph2(const CDrawGraph2& src) : CObject() { *this = src; }

CDrawGraph2::~CDrawGraph2() = default;

void CDrawGraph2::SetDefault()
{
    m_nGraphType = GraphNone;
    m_nFillMode = 0;
    m_nPenSize = 1;
    m_nPenStyle = 0;
    m_nPenDashSize = 0;
    m_nPenSpaceSize = 0;
    m_nPenType = 0;
    m_nPenJoint = 0;
    m_nColorMix = 0;
    m_nBodySort = 0;
    // At 16 each pixel is reduced from 16 x 16 samples, 256 in all.
    m_nAntiScale = 16;
    m_nGradDrawMode = 0;
    m_dRotateAngle = 0;
    m_nArrowBeginType = m_nArrowBeginSize = m_nArrowBeginSize2 = m_nArrowBeginSize3 = 0;
    m_nArrowEndType = m_nArrowEndSize = m_nArrowEndSize2 = m_nArrowEndSize3 = 0;
    m_nArrowJointType = m_nArrowJointSize = 0;
    m_aPoints.clear();
    m_dPieStart = m_dPieEnd = 0;
    m_nCurveOpt = 0;
    m_BodyFillMap.SetDefault();
    // A whole-coverage pointer into one of these decorations is stale from here until it is nulled
    // a few lines below; nothing in between reads it.
    m_aDecorate.clear();
    m_Filter = CKWDrawFilter();
    m_nWholeGrayMode = 0;
    m_BodyEria = CBox();
    m_DispEria = CBox();
    // Both pointers are nulled before the work bitmaps they may lead to are emptied.
    m_pWholeGray = nullptr;
    m_pWholeGrayBase = nullptr;
    m_BodyGray.Delete();
    m_WholeCopy.Delete();
    m_UnfilteredCopy.Delete();
    m_Fb.DeleteFrameBuffer();
    m_dRotateCenterX = m_dRotateCenterY = 0;
    // The bitmap belongs to the caller, so the pointer is dropped and nothing is freed.
    m_pGrayBmp = nullptr;
    m_GrayBmpEria = CBox();
    m_nChanged = 1;
}

CDrawGraph2& CDrawGraph2::operator=(const CDrawGraph2& src)
{
    // Without this test, SetDefault would wipe the source of a self-assignment before it was read.
    if (this == &src) return *this;
    SetDefault();
    m_nGraphType = src.m_nGraphType;
    m_nFillMode = src.m_nFillMode;
    m_nPenSize = src.m_nPenSize;
    m_nPenStyle = src.m_nPenStyle;
    m_nPenDashSize = src.m_nPenDashSize;
    m_nPenSpaceSize = src.m_nPenSpaceSize;
    m_nPenType = src.m_nPenType;
    m_nPenJoint = src.m_nPenJoint;
    m_nColorMix = src.m_nColorMix;
    m_nBodySort = src.m_nBodySort;
    m_dPieStart = src.m_dPieStart;
    m_dPieEnd = src.m_dPieEnd;
    m_nCurveOpt = src.m_nCurveOpt;
    // The pointer itself is copied, so both figures now draw from the caller's one bitmap.
    m_pGrayBmp = src.m_pGrayBmp;
    m_GrayBmpEria = src.m_GrayBmpEria;
    // The field is copied directly, not through SetGradDrawMode; the fills copied below bring the
    // source's mode with them.
    m_nGradDrawMode = src.m_nGradDrawMode;
    m_dRotateAngle = src.m_dRotateAngle;
    m_nArrowBeginType = src.m_nArrowBeginType;
    m_nArrowBeginSize = src.m_nArrowBeginSize;
    m_nArrowBeginSize2 = src.m_nArrowBeginSize2;
    m_nArrowBeginSize3 = src.m_nArrowBeginSize3;
    m_nArrowEndType = src.m_nArrowEndType;
    m_nArrowEndSize = src.m_nArrowEndSize;
    m_nArrowEndSize2 = src.m_nArrowEndSize2;
    m_nArrowEndSize3 = src.m_nArrowEndSize3;
    m_nArrowJointType = src.m_nArrowJointType;
    m_nArrowJointSize = src.m_nArrowJointSize;
    m_aPoints = src.m_aPoints;
    m_nAntiScale = src.m_nAntiScale;
    m_BodyFillMap = src.m_BodyFillMap;
    // The list holds base pointers, so each kind is recognised by a cast and copied as its full
    // type. A decoration of a further kind would be left out of the copy until it gets a branch
    // here.
    for (const auto& p : src.m_aDecorate) {
        if (const auto* e = dynamic_cast<const CKWEdge*>(p.get())) m_aDecorate.push_back(std::make_unique<CKWEdge>(*e));
        else if (const auto* s = dynamic_cast<const CKWShadow*>(p.get()))
            m_aDecorate.push_back(std::make_unique<CKWShadow>(*s));
        else if (const auto* b = dynamic_cast<const CKWBoard*>(p.get()))
            m_aDecorate.push_back(std::make_unique<CKWBoard>(*b));
    }
    m_Filter = src.m_Filter;
    m_nWholeGrayMode = src.m_nWholeGrayMode;
    return *this;
}

// One sequence of calls serves both directions, so the order of the fields is the format: moving,
// adding or removing one makes stored figures unreadable. The whole-gray mode and the caller's
// coverage bitmap are not in the record, and loading leaves them as they were.
void CDrawGraph2::Serialize(CArchive& ar)
{
    kw::SerializeItem(ar, m_nGraphType);
    kw::SerializeItem(ar, m_nFillMode);
    kw::SerializeItem(ar, m_nPenSize);
    kw::SerializeItem(ar, m_nPenStyle);
    kw::SerializeItem(ar, m_nPenDashSize);
    kw::SerializeItem(ar, m_nPenSpaceSize);
    kw::SerializeItem(ar, m_nPenType);
    kw::SerializeItem(ar, m_nPenJoint);
    kw::SerializeItem(ar, m_nColorMix);
    kw::SerializeItem(ar, m_nBodySort);
    kw::SerializeItem(ar, m_dPieStart);
    kw::SerializeItem(ar, m_dPieEnd);
    kw::SerializeItem(ar, m_nCurveOpt);
    kw::SerializeItem(ar, m_nAntiScale);
    kw::SerializeItem(ar, m_nGradDrawMode);
    kw::SerializeItem(ar, m_dRotateAngle);
    kw::SerializeItem(ar, m_nArrowBeginType);
    kw::SerializeItem(ar, m_nArrowBeginSize);
    kw::SerializeItem(ar, m_nArrowBeginSize2);
    kw::SerializeItem(ar, m_nArrowBeginSize3);
    kw::SerializeItem(ar, m_nArrowEndType);
    kw::SerializeItem(ar, m_nArrowEndSize);
    kw::SerializeItem(ar, m_nArrowEndSize2);
    kw::SerializeItem(ar, m_nArrowEndSize3);
    kw::SerializeItem(ar, m_nArrowJointType);
    kw::SerializeItem(ar, m_nArrowJointSize);
    kw::SerializeArray(ar, m_aPoints);
    m_BodyFillMap.Serialize(ar);
    // Each decoration's entry carries no data: 8 zero bytes, never an
    // address. A loaded figure has no decorations.
    BYTE aEntry[8] = {};
    // Three decorations are stored as their count and then 24 bytes.
    if (ar.IsStoring()) {
        ar.WriteCount(m_aDecorate.size());
        for (size_t i = 0; i < m_aDecorate.size(); ++i) ar.Write(aEntry, sizeof aEntry);
    } else {
        // The whole-coverage pointers are released first, as clear() destroys the bitmaps they may
        // lead into.
        for (auto& p : m_aDecorate) ForgetWholeGrayOf(p.get());
        m_aDecorate.clear();
        // The entries hold nothing of use, but they must be read past, or the filter would start
        // reading in the middle of them.
        for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) ar.ReadExact(aEntry, sizeof aEntry);
    }
    m_Filter.Serialize(ar);
    // The caches still show the figure from before the load, so it is marked to be drawn again.
    if (ar.IsLoading()) m_nChanged = 1;
}

// ------------------------------------------------------------------- geometry

void CDrawGraph2::SetCorners(LONG nType, const tagDBLRECT* pRect)
{
    m_nGraphType = nType;
    m_aPoints.clear();
    // A null rectangle counts as an empty one at the origin, so two points are stored in any case.
    const tagDBLRECT r = pRect ? *pRect : tagDBLRECT{0, 0, 0, 0};
    // Swapped edges are put in order: left 30, top 5, right 10, bottom 20 is stored as (10, 5) and
    // (30, 20).
    m_aPoints.push_back({std::min(r.left, r.right), std::min(r.top, r.bottom)});
    m_aPoints.push_back({std::max(r.left, r.right), std::max(r.top, r.bottom)});
    SetChanged();
}

void CDrawGraph2::SetLine(tagDBLPOINT ptStart, tagDBLPOINT ptEnd)
{
    m_nGraphType = GraphLine;
    m_aPoints.assign({ptStart, ptEnd});
    SetChanged();
}

void CDrawGraph2::SetPolyLine(const tagDBLPOINT* pPoints, int nCount)
{
    m_nGraphType = GraphPolyLine;
    m_aPoints.clear();
    // With null or a count below 1 the figure keeps its new kind and an empty array. The array is
    // cleared before the copy, so pPoints must not lead into the figure's own points.
    if (pPoints && nCount > 0) m_aPoints.assign(pPoints, pPoints + nCount);
    SetChanged();
}

void CDrawGraph2::SetPolyGon(const tagDBLPOINT* pPoints, int nCount)
{
    // SetPolyLine stores the points and the mark but also sets its own kind, so the right kind has
    // to be written after it.
    SetPolyLine(pPoints, nCount);
    m_nGraphType = GraphPolyGon;
}

void CDrawGraph2::SetBezierCurve(const tagDBLPOINT* pPoints, int nCount, LONG nOpt)
{
    SetPolyLine(pPoints, nCount);
    m_nGraphType = GraphBezier;
    // Bezier and spline share m_nCurveOpt; setting another kind leaves the old value in it.
    m_nCurveOpt = nOpt;
}

void CDrawGraph2::SetSplineCurve(const tagDBLPOINT* pPoints, int nCount, LONG nOpt)
{
    SetPolyLine(pPoints, nCount);
    m_nGraphType = GraphSpline;
    m_nCurveOpt = nOpt;
}

void CDrawGraph2::SetRect(const tagDBLRECT* pRect) { SetCorners(GraphRect, pRect); }

void CDrawGraph2::SetEllipse(const tagDBLRECT* pRect) { SetCorners(GraphEllipse, pRect); }

void CDrawGraph2::SetRoundRect(const tagDBLRECT* pRect, tagDBLPOINT ptCorner)
{
    // SetCorners empties the array, so the corner size can only be appended after it, which puts
    // it at index 2.
    SetCorners(GraphRoundRect, pRect);
    m_aPoints.push_back(ptCorner);
}

void CDrawGraph2::SetPie(const tagDBLRECT* pRect, double dStart, double dEnd)
{
    SetCorners(GraphPie, pRect);
    // The angles have fields of their own, so a pie's array holds just its two corners.
    m_dPieStart = dStart;
    m_dPieEnd = dEnd;
}

void CDrawGraph2::SetRegPolygon(const tagDBLRECT* pRect, int nCount, double dAngle)
{
    SetCorners(GraphRegPolygon, pRect);
    // Index 2 is not a place but a pair of numbers: six corners turned by 30 are stored as x = 6,
    // y = 30.
    m_aPoints.push_back({double(nCount), dAngle});
}

void CDrawGraph2::SetSerPolygon(const tagDBLRECT* pRect, int nCount, double dAngle, double dRatio, double dOffset)
{
    SetCorners(GraphSerPolygon, pRect);
    // After the two corners come the count with the angle at index 2 and the ratio with the offset
    // at index 3, four entries in all.
    m_aPoints.push_back({double(nCount), dAngle});
    m_aPoints.push_back({dRatio, dOffset});
}

void CDrawGraph2::SetGrayBmp(CKWGrayBitmap* pGray, CBox* pBox)
{
    // The point array is left alone, so GetSize and GetAt may still show the points of an earlier
    // kind.
    m_nGraphType = GraphGrayBmp;
    m_pGrayBmp = pGray;
    m_GrayBmpEria = pBox ? *pBox : CBox();
    SetChanged();
}

// ----------------------------------------------------------------- attributes

#define KW_GRAPH2_SETTER(Name, field)        \
    void CDrawGraph2::Set##Name(LONG n)      \
    {                                        \
        if (field == n) return;              \
        field = n;                           \
        SetChanged();                        \
    }
// These setters store the number as given, without a range check; what a value means is decided
// where it is drawn.
KW_GRAPH2_SETTER(FillMode, m_nFillMode)
KW_GRAPH2_SETTER(PenSize, m_nPenSize)
KW_GRAPH2_SETTER(PenStyle, m_nPenStyle)
KW_GRAPH2_SETTER(PenType, m_nPenType)
KW_GRAPH2_SETTER(PenJoint, m_nPenJoint)
KW_GRAPH2_SETTER(ColorMix, m_nColorMix)
KW_GRAPH2_SETTER(BodySort, m_nBodySort)
KW_GRAPH2_SETTER(WholeGrayMode, m_nWholeGrayMode)
KW_GRAPH2_SETTER(ArrowBeginType, m_nArrowBeginType)
KW_GRAPH2_SETTER(ArrowBeginSize, m_nArrowBeginSize)
KW_GRAPH2_SETTER(ArrowBeginSize2, m_nArrowBeginSize2)
KW_GRAPH2_SETTER(ArrowBeginSize3, m_nArrowBeginSize3)
KW_GRAPH2_SETTER(ArrowEndType, m_nArrowEndType)
KW_GRAPH2_SETTER(ArrowEndSize, m_nArrowEndSize)
KW_GRAPH2_SETTER(ArrowEndSize2, m_nArrowEndSize2)
KW_GRAPH2_SETTER(ArrowEndSize3, m_nArrowEndSize3)
KW_GRAPH2_SETTER(ArrowJointType, m_nArrowJointType)
KW_GRAPH2_SETTER(ArrowJointSize, m_nArrowJointSize)
#undef KW_GRAPH2_SETTER

void CDrawGraph2::SetPenDashSize(LONG n)
{
    // There is no comparison here: setting the same nonzero length again still marks the figure.
    m_nPenDashSize = n;
    if (n != 0) SetChanged();
}

void CDrawGraph2::SetPenSpaceSize(LONG n)
{
    m_nPenSpaceSize = n;
    if (n != 0) SetChanged();
}

void CDrawGraph2::SetAntiScale(LONG nScale)
{
    // The comparison below uses the mapped scale, so asking for 12 on a figure already at 16
    // changes nothing and leaves its drawing valid.
    const LONG n = nScale >= 9 ? 16 : nScale >= 5 ? 8 : nScale >= 2 ? 4 : 1;
    if (n == m_nAntiScale) return;
    m_nAntiScale = n;
    SetChanged();
}

void CDrawGraph2::SetGradDrawMode(LONG nMode)
{
    if (nMode == m_nGradDrawMode) return;
    m_nGradDrawMode = nMode;
    m_BodyFillMap.SetGradDrawMode(nMode);
    for (auto& p : m_aDecorate) {
        // The fill is held here as a copy, so it has to be written back after the mode is changed.
        CKWFillMap fill = p->GetFillMap();
        fill.SetGradDrawMode(nMode);
        p->SetFillMap(&fill);
    }
    SetChanged();
}

void CDrawGraph2::SetRotateAngle(double dAngle)
{
    if (dAngle != m_dRotateAngle) m_dRotateAngle = dAngle;
}

void CDrawGraph2::SetBodyFillMap(CKWFillMap fillMap)
{
    m_BodyFillMap = fillMap;
    // The figure's gradient draw mode overrides the one the given fill came with.
    m_BodyFillMap.SetGradDrawMode(m_nGradDrawMode);
    SetChanged();
}

void CDrawGraph2::SetFilter(CKWDrawFilter filter)
{
    m_Filter = filter;
    SetChanged();
}

CKWGrayBitmap* CDrawGraph2::GetBodyGray()
{
    // Once m_BodyGray has pixels it is preferred to the caller's bitmap. The answer is null when
    // the figure was given no bitmap.
    if (m_nGraphType == GraphGrayBmp && !m_BodyGray.m_pData) return m_pGrayBmp;
    return &m_BodyGray;
}

// ------------------------------------------------------------ geometry getters

void CDrawGraph2::CheckPoints(size_t nNeeded) const
{
    // The kind and the points are loaded separately from an archive, so the array can be shorter
    // than the kind needs; this test stands before the getters' fixed indexes.
    if (m_aPoints.size() < nNeeded) throw std::invalid_argument("CDrawGraph2: too few points for the figure's kind");
}

int CDrawGraph2::GetLine(tagDBLPOINT* pStart, tagDBLPOINT* pEnd)
{
    // The answer is gathered in locals, so a throw from CheckPoints leaves the caller's points
    // untouched. For another kind both are set to zero and 0 is returned.
    tagDBLPOINT a{0, 0}, b{0, 0};
    int n = 0;
    if (m_nGraphType == GraphLine) {
        CheckPoints(2);
        a = m_aPoints[0];
        b = m_aPoints[1];
        n = 2;
    }
    if (pStart) *pStart = a;
    if (pEnd) *pEnd = b;
    return n;
}

namespace {

// The fixed-point forms shared by the kinds stored as two corners.
tagDBLRECT Corners(const std::vector<tagDBLPOINT>& a) { return {a[0].x, a[0].y, a[1].x, a[1].y}; }

} // namespace

// Three getters for each kind stored as two corners. The first returns 2 or 0 and writes an empty
// rectangle for another kind; the second gives that rectangle by value. The third leads into the
// figure's own array: the pointer is valid until the points are set again, and a write through it
// does not mark the figure.
#define KW_GRAPH2_CORNER_GETTERS(Name, kind)                          \
    int CDrawGraph2::Get##Name(tagDBLRECT* pRect)                     \
    {                                                                 \
        tagDBLRECT r{0, 0, 0, 0};                                     \
        int n = 0;                                                    \
        if (m_nGraphType == kind) {                                   \
            CheckPoints(FixedPoints(kind));                           \
            r = Corners(m_aPoints);                                   \
            n = 2;                                                    \
        }                                                             \
        if (pRect) *pRect = r;                                        \
        return n;                                                     \
    }                                                                 \
    tagDBLRECT CDrawGraph2::Get##Name()                               \
    {                                                                 \
        tagDBLRECT r{0, 0, 0, 0};                                     \
        Get##Name(&r);                                                \
        return r;                                                     \
    }                                                                 \
    tagDBLPOINT* CDrawGraph2::Get##Name(int* pCount)                  \
    {                                                                 \
        if (m_nGraphType != kind) {                                   \
            if (pCount) *pCount = 0;                                  \
            return nullptr;                                           \
        }                                                             \
        CheckPoints(FixedPoints(kind));                               \
        if (pCount) *pCount = 2;                                      \
        return m_aPoints.data();                                      \
    }
KW_GRAPH2_CORNER_GETTERS(Rect, GraphRect)
KW_GRAPH2_CORNER_GETTERS(Ellipse, GraphEllipse)
KW_GRAPH2_CORNER_GETTERS(Pie, GraphPie)
#undef KW_GRAPH2_CORNER_GETTERS

tagDBLPOINT* CDrawGraph2::GetLine(int* pCount)
{
    if (m_nGraphType != GraphLine) {
        if (pCount) *pCount = 0;
        return nullptr;
    }
    CheckPoints(2);
    if (pCount) *pCount = 2;
    return m_aPoints.data();
}

int CDrawGraph2::GetPie(tagDBLRECT* pRect, double* pStart, double* pEnd)
{
    // These are the raw fields, which for another kind may still hold the angles of an earlier
    // pie; the return value tells whether they count.
    if (pStart) *pStart = m_dPieStart;
    if (pEnd) *pEnd = m_dPieEnd;
    return GetPie(pRect);
}

// Here the kind is tested, because the setters of other kinds do not reset the angles.
double CDrawGraph2::GetPie_DegStart() { return m_nGraphType == GraphPie ? m_dPieStart : 0; }

double CDrawGraph2::GetPie_DegEnd() { return m_nGraphType == GraphPie ? m_dPieEnd : 0; }

int CDrawGraph2::GetRoundRect(tagDBLRECT* pRect, tagDBLPOINT* pCorner)
{
    tagDBLRECT r{0, 0, 0, 0};
    tagDBLPOINT c{0, 0};
    int n = 0;
    if (m_nGraphType == GraphRoundRect) {
        // The third point is the corner size, so it is checked along with the two rectangle
        // corners and counted in the returned 3.
        CheckPoints(3);
        r = Corners(m_aPoints);
        c = m_aPoints[2];
        n = 3;
    }
    if (pRect) *pRect = r;
    if (pCorner) *pCorner = c;
    return n;
}

tagDBLRECT CDrawGraph2::GetRoundRect()
{
    tagDBLRECT r{0, 0, 0, 0};
    GetRoundRect(&r, nullptr);
    return r;
}

tagDBLPOINT* CDrawGraph2::GetRoundRect(int* pCount)
{
    if (m_nGraphType != GraphRoundRect) {
        if (pCount) *pCount = 0;
        return nullptr;
    }
    CheckPoints(3);
    // The count covers the two rectangle corners, although a third point has been checked; the
    // corner size comes from GetRoundRect_RSize.
    if (pCount) *pCount = 2;
    return m_aPoints.data();
}

tagDBLPOINT CDrawGraph2::GetRoundRect_RSize()
{
    tagDBLPOINT c{0, 0};
    GetRoundRect(nullptr, &c);
    return c;
}

// An index out of range gives (0, 0), which is also a possible point, so a caller walking the list
// should be bounded by the _Size getter.
#define KW_GRAPH2_LIST_GETTERS(Name, kind)                                                           \
    int CDrawGraph2::Get##Name##_Size() { return m_nGraphType == kind ? int(m_aPoints.size()) : 0; } \
    tagDBLPOINT CDrawGraph2::Get##Name##_At(int i)                                                   \
    {                                                                                                \
        return m_nGraphType == kind ? GetAt(i) : tagDBLPOINT{0, 0};                                  \
    }
KW_GRAPH2_LIST_GETTERS(PolyLine, GraphPolyLine)
KW_GRAPH2_LIST_GETTERS(PolyGon, GraphPolyGon)
KW_GRAPH2_LIST_GETTERS(BezierCurve, GraphBezier)
KW_GRAPH2_LIST_GETTERS(SplineCurve, GraphSpline)
#undef KW_GRAPH2_LIST_GETTERS

tagDBLPOINT* CDrawGraph2::GetPolyLine(int* pCount)
{
    const bool b = m_nGraphType == GraphPolyLine;
    // A list kind may have no points. The count is then 0 and the pointer may or may not be null,
    // so the count is what to go by.
    if (pCount) *pCount = b ? int(m_aPoints.size()) : 0;
    return b ? m_aPoints.data() : nullptr;
}

tagDBLPOINT* CDrawGraph2::GetPolyGon(int* pCount)
{
    const bool b = m_nGraphType == GraphPolyGon;
    if (pCount) *pCount = b ? int(m_aPoints.size()) : 0;
    return b ? m_aPoints.data() : nullptr;
}

tagDBLPOINT* CDrawGraph2::GetBezierCurve(int* pCount, LONG* pOpt)
{
    const bool b = m_nGraphType == GraphBezier;
    if (pCount) *pCount = b ? int(m_aPoints.size()) : 0;
    // The option field is shared with the spline, so its value is handed out only for a figure of
    // this kind.
    if (pOpt) *pOpt = b ? m_nCurveOpt : 0;
    return b ? m_aPoints.data() : nullptr;
}

tagDBLPOINT* CDrawGraph2::GetSplineCurve(int* pCount, LONG* pOpt)
{
    const bool b = m_nGraphType == GraphSpline;
    if (pCount) *pCount = b ? int(m_aPoints.size()) : 0;
    if (pOpt) *pOpt = b ? m_nCurveOpt : 0;
    return b ? m_aPoints.data() : nullptr;
}

tagDBLPOINT CDrawGraph2::GetAt(int nIndex) const
{
    // The kind is not looked at: for a regular polygon index 2 gives the packed corner count and
    // angle, not a position.
    if (nIndex < 0 || size_t(nIndex) >= m_aPoints.size()) return {0, 0};
    return m_aPoints[size_t(nIndex)];
}

// ------------------------------------------------------------ decoration list

void CDrawGraph2::CheckDecorateIndex(int nIndex) const
{
    // With three decorations the indexes 0 to 2 pass here; DecorateInsert has its own test because
    // it also takes 3.
    if (nIndex < 0 || size_t(nIndex) >= m_aDecorate.size())
        throw std::invalid_argument("CDrawGraph2: decoration index out of range");
}

template <typename T>
T* CDrawGraph2::DecorateKindAt(int nIndex)
{
    // Both tests come before the caller changes anything, so a bad index or a wrong kind leaves
    // the list and the mark as they were.
    CheckDecorateIndex(nIndex);
    T* p = dynamic_cast<T*>(m_aDecorate[size_t(nIndex)].get());
    if (!p) throw std::invalid_argument("CDrawGraph2: the decoration at the index is of another kind");
    return p;
}

int CDrawGraph2::DecorateInsert(int nIndex, std::unique_ptr<CKWDecorate> p)
{
    if (nIndex < 0 || size_t(nIndex) > m_aDecorate.size())
        throw std::invalid_argument("CDrawGraph2: decoration index out of range");
    // The mode is written before the decoration joins the list, so no entry is left with a
    // gradient mode other than the figure's.
    CKWFillMap fill = p->GetFillMap();
    fill.SetGradDrawMode(m_nGradDrawMode);
    p->SetFillMap(&fill);
    // The list moves its pointers, not the decorations, so addresses of the other decorations and
    // of bitmaps inside them stay valid.
    m_aDecorate.insert(m_aDecorate.begin() + nIndex, std::move(p));
    SetChanged();
    return nIndex;
}

// The current size as index appends: the first decoration returns 0, the next 1.
int CDrawGraph2::DecorateAdd(CKWEdge edge) { return DecorateInsert(DecorateGetSize(), std::make_unique<CKWEdge>(edge)); }
int CDrawGraph2::DecorateAdd(CKWShadow shadow)
{
    return DecorateInsert(DecorateGetSize(), std::make_unique<CKWShadow>(shadow));
}
int CDrawGraph2::DecorateAdd(CKWBoard board)
{
    return DecorateInsert(DecorateGetSize(), std::make_unique<CKWBoard>(board));
}

void CDrawGraph2::DecorateInsertAt(int nIndex, CKWEdge edge) { DecorateInsert(nIndex, std::make_unique<CKWEdge>(edge)); }
void CDrawGraph2::DecorateInsertAt(int nIndex, CKWShadow shadow)
{
    DecorateInsert(nIndex, std::make_unique<CKWShadow>(shadow));
}
void CDrawGraph2::DecorateInsertAt(int nIndex, CKWBoard board)
{
    DecorateInsert(nIndex, std::make_unique<CKWBoard>(board));
}

// Replacing assigns into the existing object, so its address stays the same, and then puts the
// figure's gradient mode back over the one the new value brought. DecorateGetAt copies the
// decoration out; with a null target it still checks the index and the kind.
#define KW_GRAPH2_DECORATE_KIND(Kind)                                \
    void CDrawGraph2::DecorateSetAt(int nIndex, Kind value)          \
    {                                                                \
        Kind* p = DecorateKindAt<Kind>(nIndex);                      \
        *p = value;                                                  \
        CKWFillMap fill = p->GetFillMap();                           \
        fill.SetGradDrawMode(m_nGradDrawMode);                       \
        p->SetFillMap(&fill);                                        \
        SetChanged();                                                \
    }                                                                \
    void CDrawGraph2::DecorateGetAt(int nIndex, Kind* pOut)          \
    {                                                                \
        Kind* p = DecorateKindAt<Kind>(nIndex);                      \
        if (pOut) *pOut = *p;                                        \
    }
KW_GRAPH2_DECORATE_KIND(CKWEdge)
KW_GRAPH2_DECORATE_KIND(CKWShadow)
KW_GRAPH2_DECORATE_KIND(CKWBoard)
#undef KW_GRAPH2_DECORATE_KIND

CKWDecorate* CDrawGraph2::DecorateGetAt(int nIndex)
{
    CheckDecorateIndex(nIndex);
    // The list stays the owner, so the pointer is good until the decoration is removed or the
    // figure is reset, assigned to or loaded.
    return m_aDecorate[size_t(nIndex)].get();
}

void CDrawGraph2::DecorateRemoveAt(int nIndex, int nCount)
{
    // With four decorations, index 1 and count 3 pass while count 4 throws. A count of 0 is
    // accepted at an existing index, but index 4 throws even then. Adding as size_t keeps the sum
    // from overflowing int.
    if (nIndex < 0 || nCount < 0 || size_t(nIndex) >= m_aDecorate.size() ||
        size_t(nIndex) + size_t(nCount) > m_aDecorate.size())
        throw std::invalid_argument("CDrawGraph2: decoration range out of range");
    // This must come before the erase: afterwards there would be no decoration left to compare the
    // whole-coverage pointers with.
    for (int i = nIndex; i < nIndex + nCount; ++i) ForgetWholeGrayOf(m_aDecorate[size_t(i)].get());
    m_aDecorate.erase(m_aDecorate.begin() + nIndex, m_aDecorate.begin() + nIndex + nCount);
    SetChanged();
}

void CDrawGraph2::DecorateRemoveAll()
{
    for (auto& p : m_aDecorate) ForgetWholeGrayOf(p.get());
    m_aDecorate.clear();
    // clear() keeps the list's storage; this asks for it to be given back as well.
    m_aDecorate.shrink_to_fit();
    SetChanged();
}

// --------------------------------------------------------------- angle helpers

void CDrawGraph2::GetDegAdd(double dAngle, int r, int, POINT* pPt)
{
    // One radius is used for both axes, so the point lies on a circle.
    GetDegAdd2(dAngle, r, r, pPt);
}

void CDrawGraph2::GetDegAdd2(double dAngle, int rx, int ry, POINT* pPt)
{
    if (!pPt) return;
    // Taking off 90 moves angle 0 from the x axis to the top, as y grows downward. With both radii
    // 10, angle 0 gives (0, -10) and 90 gives (10, 0). The result is an offset, to which the
    // caller adds the centre.
    const double a = (dAngle - 90) * kDegToRad;
    pPt->x = RoundHalfAway(std::cos(a) * rx);
    pPt->y = RoundHalfAway(std::sin(a) * ry);
}
