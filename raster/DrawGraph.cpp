/*
 * Holds one vector figure as a kind number, a point list, pie angles, pen settings and a
 * decoration block, draws it into a frame buffer and stores it as a binary record. The setters
 * replace the points, and the getters answer for the matching kind alone. To draw, MapFigure
 * scales the points onto a one-bit coverage raster, BuildGray reduces that raster band by band to
 * grey, and DrawFrame or DrawFrameEria hands the grey to CKWBwDraw. The decoration points at
 * texture names owned by the object's own strings, so ResetConnect has to run after those strings
 * are replaced by a copy or a load.
 */
#include "raster/DrawGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/File.h"
#include "raster/GraphScan.h"
#include "raster/KWBwDraw.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWGrayBitmap.h"
#include "raster/KWMonoBitmap.h"

IMPLEMENT_SERIAL(CDrawGraph, CObject, VERSIONABLE_SCHEMA | 0)

namespace {

// The numbers are written into stored records, so existing values must keep their meaning. The
// drawing calls test the range kLine to kSpline, so a new kind has to continue the sequence and
// move the upper bound.
enum : LONG { kNone = 0, kLine, kPolyLine, kRect, kRoundRect, kEllipse, kPie, kPolyGon, kSpline };

// The figure interface's degree factor, deliberately not the exact pi/180.
constexpr double s_dDegToRad = 0.0174532925;

// Adds 0.5 with the sign of the value, then truncates.
LONG RoundAway(double v) { return static_cast<LONG>(v < 0 ? v - 0.5 : v + 0.5); }

// A byte image of the record, built field by field in file order.
class CRecordWriter {
public:
    void Bytes(const void* p, size_t n)
    {
        const BYTE* b = static_cast<const BYTE*>(p);
        m_aBytes.insert(m_aBytes.end(), b, b + n);
    }
    // Copies the value's bytes as they lie in memory. Callers name the type explicitly, so the
    // field width in the record does not depend on the width of the member passed in.
    template <class T>
    void Value(T v)
    {
        Bytes(&v, sizeof v);
    }
    // The length counts UTF-16 units, not bytes, and no terminator is stored: a name of 3 units
    // takes 4 + 6 = 10 bytes.
    void Name(const CString& str)
    {
        Value<int32_t>(str.GetLength());
        Bytes(str.GetString(), 2 * static_cast<size_t>(str.GetLength()));
    }
    std::vector<BYTE> m_aBytes;
};

// Reads fields from the file's current position. It stops at the first
// short field and stays failed; a name longer than the bytes left in the
// file is refused before anything is allocated for it.
class CRecordReader {
public:
    explicit CRecordReader(CFile* pFile) : m_pFile(pFile) {}
    // Once a read falls short, later calls return false without touching the file or the target,
    // so callers may chain reads and test Failed at the end.
    bool Read(void* p, UINT n)
    {
        if (m_bFailed) return false;
        if (m_pFile->Read(p, n) != n) m_bFailed = true;
        return !m_bFailed;
    }
    // The variable's own size decides how many bytes are consumed, so a member passed here must be
    // as wide as the field CRecordWriter stored.
    template <class T>
    bool Value(T& v)
    {
        return Read(&v, sizeof v);
    }
    // Leaves the string empty when it fails, since the old text is dropped before the length is
    // read.
    bool Name(CString& str)
    {
        str.Empty();
        int32_t nLength = 0;
        if (!Value(nLength)) return false;
        // The min keeps the unsigned subtraction from wrapping when the position lies beyond the
        // end; the remainder is then 0.
        const ULONGLONG nLeft = m_pFile->GetLength() - std::min(m_pFile->GetLength(), m_pFile->GetPosition());
        // The sign is tested before the cast, and the doubling is done in 64 bits. A length that
        // passes is below 2^31, so twice it still fits the UINT used for the read below.
        if (nLength < 0 || 2 * static_cast<ULONGLONG>(nLength) > nLeft) {
            m_bFailed = true;
            return false;
        }
        std::u16string s(static_cast<size_t>(nLength), u'\0');
        if (!Read(s.data(), 2 * static_cast<UINT>(nLength))) return false;
        str = CString(std::move(s));
        return true;
    }
    bool Failed() const { return m_bFailed; }

private:
    CFile* m_pFile;
    bool m_bFailed = false;
};

}  // namespace

CDrawGraph::CDrawGraph() { SetDefault(); }

// Members start from their initial state and are then filled by the assignment, so the texture
// references are re-pointed in one place for both ways of copying.
CDrawGraph::CDrawGraph(const CDrawGraph& src) : CObject() { *this = src; }

CDrawGraph& CDrawGraph::operator=(const CDrawGraph& src)
{
    if (this == &src) return *this;
    m_lGraphType = src.m_lGraphType;
    m_lFillMode = src.m_lFillMode;
    m_lPenSize = src.m_lPenSize;
    m_lPenType = src.m_lPenType;
    m_aPoints = src.m_aPoints;
    m_dPieStart = src.m_dPieStart;
    m_dPieEnd = src.m_dPieEnd;
    // This also copies the source's lpFile addresses. They refer to the source's strings until
    // ResetConnect replaces them, so that call must stay after the three string assignments.
    m_DrawInfo = src.m_DrawInfo;
    m_strBodyText = src.m_strBodyText;
    m_strEdgeText = src.m_strEdgeText;
    m_strShadText = src.m_strShadText;
    m_DispEria = src.m_DispEria;
    ResetConnect();
    return *this;
}

// Brings the figure, pen and decoration back to a drawable default without a kind. The texture
// references are set to null here directly, so emptying the strings afterwards leaves no stale
// address. m_DispEria is not reset.
void CDrawGraph::SetDefault()
{
    m_lGraphType = kNone;
    m_aPoints.clear();
    m_aPoints.shrink_to_fit();
    m_lFillMode = 0;
    m_lPenSize = 1;
    m_lPenType = 0;
    m_dPieStart = m_dPieEnd = 0.0;
    tagKWBWDRAWINFO& d = m_DrawInfo;
    d.lAntiScale = 16;
    d.lEdgeType = d.lEdgeSize = d.lEdgeSoftPen = 0;
    d.lShadType = d.lShadSize = d.lShadSoftSize = d.lShadSoftPen = 0;
    d.lBodyMode = d.lEdgeMode = d.lShadMode = 0;
    d.dwBodyCol = 0xFFFFFFFF;
    d.dwEdgeCol = d.dwShadCol = 0xFF000000;
    d.BodyGrad = tagGRADINFO{0, 0, -1, -1, 0xFFFFFFFF, 0xFFFFFFFF};
    d.EdgeGrad = d.ShadGrad = tagGRADINFO{0, 0, -1, -1, 0xFF000000, 0xFF000000};
    d.BodyText = d.EdgeText = d.ShadText = tagTEXTUREINFO{0, 0, nullptr};
    m_strBodyText.Empty();
    m_strEdgeText.Empty();
    m_strShadText.Empty();
}

// Derives each lpFile from the layer's mode and this object's own string. Call it whenever the
// strings or the decoration block have been replaced as a whole, because the old addresses then no
// longer belong to the current text.
void CDrawGraph::ResetConnect()
{
    tagKWBWDRAWINFO& d = m_DrawInfo;
    // A reference of a layer in another mode is not read; it is cleared so
    // that no copy keeps an address into another object.
    d.BodyText.lpFile = d.lBodyMode == 2 ? m_strBodyText.str().data() : nullptr;
    d.EdgeText.lpFile = d.lEdgeMode == 2 ? m_strEdgeText.str().data() : nullptr;
    d.ShadText.lpFile = d.lShadMode == 2 ? m_strShadText.str().data() : nullptr;
}

// Geometry

void CDrawGraph::SetPoints(LONG lKind, const POINT* pPoints, int nCount)
{
    // A null pointer or a count of zero or less still sets the kind but leaves no points;
    // NeedPoints then reports it on use. The old points are released before the new ones are
    // copied, so pPoints must not point into this object's own list, as the pointers returned by
    // the getters do.
    m_lGraphType = lKind;
    m_aPoints.clear();
    m_aPoints.shrink_to_fit();
    if (pPoints && nCount > 0) m_aPoints.assign(pPoints, pPoints + nCount);
}

// Stores the corners as least and greatest coordinates, which the pie centre calculation and the
// rectangle getters build on. Left 30, top 5, right 10, bottom 20 becomes (10,5) and (30,20).
void CDrawGraph::SetOrderedRect(LONG lKind, const RECT* pRect)
{
    const POINT a[2] = {{std::min(pRect->left, pRect->right), std::min(pRect->top, pRect->bottom)},
                        {std::max(pRect->left, pRect->right), std::max(pRect->top, pRect->bottom)}};
    SetPoints(lKind, a, 2);
}

void CDrawGraph::SetLine(POINT ptStart, POINT ptEnd)
{
    const POINT a[2] = {ptStart, ptEnd};
    SetPoints(kLine, a, 2);
}
void CDrawGraph::SetPolyLine(POINT* pPoints, int nCount) { SetPoints(kPolyLine, pPoints, nCount); }
void CDrawGraph::SetRect(const RECT* pRect) { SetOrderedRect(kRect, pRect); }
void CDrawGraph::SetRoundRect(const RECT* pRect, POINT ptCorner)
{
    SetOrderedRect(kRoundRect, pRect);
    // The corner size is kept as a third point at index 2. It is a size and not a position, so
    // MapFigure leaves it out of the bounds.
    m_aPoints.push_back(ptCorner);
}
void CDrawGraph::SetEllipse(const RECT* pRect) { SetOrderedRect(kEllipse, pRect); }
void CDrawGraph::SetPie(const RECT* pRect, double dStart, double dEnd)
{
    SetOrderedRect(kPie, pRect);
    m_dPieStart = dStart;
    m_dPieEnd = dEnd;
}
void CDrawGraph::SetPolyGon(POINT* pPoints, int nCount) { SetPoints(kPolyGon, pPoints, nCount); }
void CDrawGraph::SetSpline(POINT* pPoints, int nCount) { SetPoints(kSpline, pPoints, nCount); }

// Guards direct indexing of m_aPoints. A loaded record can carry a kind with fewer points than it
// needs, and the exception then passes through the getters and drawing calls to their caller.
void CDrawGraph::NeedPoints(size_t n) const
{
    if (m_aPoints.size() < n) throw std::invalid_argument("CDrawGraph: too few points for the figure kind");
}

// A figure of another kind yields a zero rectangle; the exception is reserved for the right kind
// with too few points.
RECT CDrawGraph::RectOf(LONG lKind)
{
    if (m_lGraphType != lKind) return RECT{0, 0, 0, 0};
    NeedPoints(2);
    return RECT{m_aPoints[0].x, m_aPoints[0].y, m_aPoints[1].x, m_aPoints[1].y};
}

// The pointer leads into the object's own list and is valid until the points are next changed.
// With bTwo the count is 2 whatever the list holds, so a round rectangle's corner size at index 2
// is not counted. pCount may be null.
POINT* CDrawGraph::PointsOf(LONG lKind, int* pCount, bool bTwo)
{
    if (m_lGraphType != lKind) {
        if (pCount) *pCount = 0;
        return nullptr;
    }
    if (bTwo) NeedPoints(2);
    if (pCount) *pCount = bTwo ? 2 : GetSize();
    return m_aPoints.empty() ? nullptr : m_aPoints.data();
}

POINT CDrawGraph::PointOf(LONG lKind, int nIndex) const
{
    if (m_lGraphType != lKind) return POINT{0, 0};
    return GetAt(nIndex);
}

// An index out of range gives (0,0), which looks the same as a real point at the origin; compare
// with GetSize where the difference matters.
POINT CDrawGraph::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetSize()) return POINT{0, 0};
    return m_aPoints[static_cast<size_t>(nIndex)];
}

// Returns the number of points delivered, 2 or 0. Both outputs are written in either case, so
// neither pointer may be null.
int CDrawGraph::GetLine(POINT* pStart, POINT* pEnd)
{
    if (m_lGraphType != kLine) {
        *pStart = *pEnd = POINT{0, 0};
        return 0;
    }
    NeedPoints(2);
    *pStart = m_aPoints[0];
    *pEnd = m_aPoints[1];
    return 2;
}
int CDrawGraph::GetRect(RECT* pRect)
{
    *pRect = RectOf(kRect);
    return m_lGraphType == kRect ? 2 : 0;
}
int CDrawGraph::GetEllipse(RECT* pRect)
{
    *pRect = RectOf(kEllipse);
    return m_lGraphType == kEllipse ? 2 : 0;
}
// The result 3 includes the corner size, unlike the count from the overload returning a pointer,
// which is 2.
int CDrawGraph::GetRoundRect(RECT* pRect, POINT* pCorner)
{
    *pRect = RectOf(kRoundRect);
    *pCorner = GetRoundRect_RSize();
    return m_lGraphType == kRoundRect ? 3 : 0;
}
int CDrawGraph::GetPie(RECT* pRect, double* pStart, double* pEnd)
{
    *pRect = RectOf(kPie);
    *pStart = m_dPieStart;
    *pEnd = m_dPieEnd;
    return m_lGraphType == kPie ? 2 : 0;
}
RECT CDrawGraph::GetRect() { return RectOf(kRect); }
RECT CDrawGraph::GetRoundRect() { return RectOf(kRoundRect); }
RECT CDrawGraph::GetEllipse() { return RectOf(kEllipse); }
RECT CDrawGraph::GetPie() { return RectOf(kPie); }
POINT* CDrawGraph::GetLine(int* pCount) { return PointsOf(kLine, pCount, true); }
POINT* CDrawGraph::GetRect(int* pCount) { return PointsOf(kRect, pCount, true); }
POINT* CDrawGraph::GetRoundRect(int* pCount) { return PointsOf(kRoundRect, pCount, true); }
POINT* CDrawGraph::GetEllipse(int* pCount) { return PointsOf(kEllipse, pCount, true); }
POINT* CDrawGraph::GetPie(int* pCount) { return PointsOf(kPie, pCount, true); }
POINT* CDrawGraph::GetPolyLine(int* pCount) { return PointsOf(kPolyLine, pCount, false); }
POINT* CDrawGraph::GetPolyGon(int* pCount) { return PointsOf(kPolyGon, pCount, false); }
POINT* CDrawGraph::GetSpline(int* pCount) { return PointsOf(kSpline, pCount, false); }
int CDrawGraph::GetPolyLine_Size() { return m_lGraphType == kPolyLine ? GetSize() : 0; }
int CDrawGraph::GetPolyGon_Size() { return m_lGraphType == kPolyGon ? GetSize() : 0; }
int CDrawGraph::GetSpline_Size() { return m_lGraphType == kSpline ? GetSize() : 0; }
POINT CDrawGraph::GetPolyLine_At(int nIndex) { return PointOf(kPolyLine, nIndex); }
POINT CDrawGraph::GetPolyGon_At(int nIndex) { return PointOf(kPolyGon, nIndex); }
POINT CDrawGraph::GetSpline_At(int nIndex) { return PointOf(kSpline, nIndex); }
POINT CDrawGraph::GetRoundRect_RSize()
{
    if (m_lGraphType != kRoundRect) return POINT{0, 0};
    NeedPoints(3);
    return m_aPoints[2];
}
double CDrawGraph::GetPie_DegStart() { return m_lGraphType == kPie ? m_dPieStart : 0.0; }
double CDrawGraph::GetPie_DegEnd() { return m_lGraphType == kPie ? m_dPieEnd : 0.0; }

// Pen, fill and decoration

void CDrawGraph::SetAntiScale(LONG s) { m_DrawInfo.lAntiScale = s >= 9 ? 16 : (s >= 5 ? 8 : (s >= 2 ? 4 : 1)); }

void CDrawGraph::SetEdgeType(LONG lType, LONG lSize, LONG lSoftPen) { KWBwDrawInfoSetEdgeType(m_DrawInfo, lType, lSize, lSoftPen); }

void CDrawGraph::SetShadType(LONG lType, LONG lSize, LONG lSoftSize, LONG lSoftPen)
{
    KWBwDrawInfoSetShadType(m_DrawInfo, lType, lSize, lSoftSize, lSoftPen);
}

void CDrawGraph::GetEdgeType(LONG* pType, LONG* pSize, LONG* pSoftPen) const
{
    KWBwDrawInfoGetEdgeType(m_DrawInfo, pType, pSize, pSoftPen);
}

void CDrawGraph::GetShadType(LONG* pType, LONG* pSize, LONG* pSoftSize, LONG* pSoftPen) const
{
    KWBwDrawInfoGetShadType(m_DrawInfo, pType, pSize, pSoftSize, pSoftPen);
}

namespace {

// Mode 2 is the value ResetConnect looks for when it decides whether a layer reads its texture
// name. The address is taken after the string is assigned, because the assignment may move the
// text.
void SetText(LONG& lLayerMode, tagTEXTUREINFO& t, CString& str, LONG lMode, const char16_t* pszFile)
{
    lLayerMode = 2;
    t.lMode = lMode;
    str = CString(pszFile);
    t.lpFile = str.str().data();
}

}  // namespace

void CDrawGraph::SetBodyGrad(LONG lMode, LONG lPatern, LONG x, LONG y, DWORD dwCol1, DWORD dwCol2)
{
    KWBwDrawInfoSetGrad(m_DrawInfo.lBodyMode, m_DrawInfo.BodyGrad, lMode, lPatern, x, y, dwCol1, dwCol2);
}
void CDrawGraph::SetEdgeGrad(LONG lMode, LONG lPatern, LONG x, LONG y, DWORD dwCol1, DWORD dwCol2)
{
    KWBwDrawInfoSetGrad(m_DrawInfo.lEdgeMode, m_DrawInfo.EdgeGrad, lMode, lPatern, x, y, dwCol1, dwCol2);
}
void CDrawGraph::SetShadGrad(LONG lMode, LONG lPatern, LONG x, LONG y, DWORD dwCol1, DWORD dwCol2)
{
    KWBwDrawInfoSetGrad(m_DrawInfo.lShadMode, m_DrawInfo.ShadGrad, lMode, lPatern, x, y, dwCol1, dwCol2);
}
void CDrawGraph::GetBodyGrad(LONG* pMode, LONG* pPatern, LONG* px, LONG* py, DWORD* pCol1, DWORD* pCol2) const
{
    KWBwDrawInfoGetGrad(m_DrawInfo.BodyGrad, pMode, pPatern, px, py, pCol1, pCol2);
}
void CDrawGraph::GetEdgeGrad(LONG* pMode, LONG* pPatern, LONG* px, LONG* py, DWORD* pCol1, DWORD* pCol2) const
{
    KWBwDrawInfoGetGrad(m_DrawInfo.EdgeGrad, pMode, pPatern, px, py, pCol1, pCol2);
}
void CDrawGraph::GetShadGrad(LONG* pMode, LONG* pPatern, LONG* px, LONG* py, DWORD* pCol1, DWORD* pCol2) const
{
    KWBwDrawInfoGetGrad(m_DrawInfo.ShadGrad, pMode, pPatern, px, py, pCol1, pCol2);
}

void CDrawGraph::SetBodyText(LONG lMode, const char16_t* pszFile)
{
    SetText(m_DrawInfo.lBodyMode, m_DrawInfo.BodyText, m_strBodyText, lMode, pszFile);
}
void CDrawGraph::SetEdgeText(LONG lMode, const char16_t* pszFile)
{
    SetText(m_DrawInfo.lEdgeMode, m_DrawInfo.EdgeText, m_strEdgeText, lMode, pszFile);
}
void CDrawGraph::SetShadText(LONG lMode, const char16_t* pszFile)
{
    SetText(m_DrawInfo.lShadMode, m_DrawInfo.ShadText, m_strShadText, lMode, pszFile);
}
// Returns the remembered name and its mode whatever the layer's current mode is, so a name can
// come back while the layer is not drawing a texture.
CString CDrawGraph::GetBodyText(LONG* pMode) const
{
    *pMode = m_DrawInfo.BodyText.lMode;
    return m_strBodyText;
}
CString CDrawGraph::GetEdgeText(LONG* pMode) const
{
    *pMode = m_DrawInfo.EdgeText.lMode;
    return m_strEdgeText;
}
CString CDrawGraph::GetShadText(LONG* pMode) const
{
    *pMode = m_DrawInfo.ShadText.lMode;
    return m_strShadText;
}

// Drawing

void CDrawGraph::GetDegAdd(double dDeg, int nRadius, int /*nUnused*/, POINT* pOffset)
{
    // Degrees run clockwise from the top, as y grows downwards: with radius 10, 0 degrees gives
    // (0,-10) and 90 degrees gives (10,0). RoundAway treats both signs alike, so opposite angles
    // give mirrored offsets.
    const double t = (dDeg - 90) * s_dDegToRad;
    *pOffset = POINT{RoundAway(std::cos(t) * nRadius), RoundAway(std::sin(t) * nRadius)};
}

// The figure mapped onto its coverage raster at the anti-scale, with the
// raster's size and its position in the frame buffer. False when no raster
// of that size can be drawn.
bool CDrawGraph::MapFigure(int nKind, CGraphScanFigure& fig, LONG& nWidth, LONG& nHeight, POINT* pPos)
{
    // Kinds other than polyline, polygon and spline are described by two corners or end points;
    // the bounds and the mapped points use just those two.
    const bool bTwoCorners = nKind != kPolyLine && nKind != kPolyGon && nKind != kSpline;
    NeedPoints(nKind == kRoundRect ? 3 : (bTwoCorners ? 2 : 1));
    const size_t nUsed = bTwoCorners ? 2 : m_aPoints.size();

    // 64-bit arithmetic from here on, since coordinates and pen size may come from a record and
    // their scaled products can exceed a LONG.
    const int64_t s = m_DrawInfo.lAntiScale;
    const int64_t W = s * m_lPenSize;
    // Half the scaled pen, rounded up, is the margin on each side so that the stroke stays inside
    // the raster. At scale 4 with pen 1, W is 4 and m is 2. A line from (10,5) to (12,5) then gets
    // a raster of 2*2 + 3*4 = 16 by 2*2 + 1*4 = 8.
    const int64_t m = (W + 1) / 2;
    int64_t minX = m_aPoints[0].x, maxX = minX, minY = m_aPoints[0].y, maxY = minY;
    for (size_t i = 1; i < nUsed; ++i) {
        minX = std::min<int64_t>(minX, m_aPoints[i].x);
        maxX = std::max<int64_t>(maxX, m_aPoints[i].x);
        minY = std::min<int64_t>(minY, m_aPoints[i].y);
        maxY = std::max<int64_t>(maxY, m_aPoints[i].y);
    }
    // Sizes come from stored records; one that no raster can hold is
    // refused before anything is drawn.
    const int64_t nW = 2 * m + (maxX - minX + 1) * s;
    const int64_t nH = 2 * m + (maxY - minY + 1) * s;
    // Must precede the casts and divisions below: it limits both sides to what the rasteriser
    // takes and rules out a scale of zero.
    if (s < 1 || nW < 1 || nH < 1 || nW > kGraphScanMaxSide || nH > kGraphScanMaxSide) return false;
    nWidth = static_cast<LONG>(nW);
    nHeight = static_cast<LONG>(nH);
    // Position of the raster in frame pixels. In the example above x is (40 - 2) / 4 + 0.5 = 10
    // and y is (20 - 2) / 4 + 0.5 = 5.
    pPos->x = static_cast<LONG>((static_cast<double>(minX * s - m)) / s + 0.5);
    pPos->y = static_cast<LONG>((static_cast<double>(minY * s - m)) / s + 0.5);

    fig.nKind = nKind;
    // Moves the least corner to (m, m): the example's end points land at x 2 and x 10. Points are
    // appended, so the caller must pass a figure without any.
    for (size_t i = 0; i < nUsed; ++i) {
        fig.aPoints.push_back(POINT{static_cast<LONG>(m_aPoints[i].x * s + m - minX * s),
                                    static_cast<LONG>(m_aPoints[i].y * s + m - minY * s)});
    }
    fig.dPenWidth = static_cast<double>(W);
    const bool bType0 = m_lPenType == 0;
    // Pen type 0 gives round caps and no mitred joins. For other types the mitre is limited to
    // rectangle, ellipse and pie, while a round rectangle keeps its round cap with every pen.
    fig.bRoundCap = bType0 || nKind == kRoundRect;
    fig.bMiterJoin = !bType0 && (nKind == kRect || nKind == kEllipse || nKind == kPie);
    // Lines, polylines and splines are open figures and are not filled even when a fill mode is
    // set.
    fig.bFill = m_lFillMode != 0 && nKind != kLine && nKind != kPolyLine && nKind != kSpline;
    if (nKind == kRoundRect) {
        // The product is formed in 64 bits and clamped before the cast, so an extreme corner size
        // from a record cannot overflow. The sign is kept.
        const auto corner = [&](LONG v) {
            return static_cast<LONG>(std::clamp<int64_t>(s * v, -kGraphScanMaxSide, kGraphScanMaxSide));
        };
        fig.sizeCorner = SIZE{corner(m_aPoints[2].x), corner(m_aPoints[2].y)};
    }
    if (nKind == kPie) {
        // Half the mapped box. As the box begins at (m, m), its centre is (rx + mm, ry + mm), and
        // the start and end points are laid out around it with the angle convention of GetDegAdd.
        const LONG rx = (fig.aPoints[1].x - fig.aPoints[0].x) / 2;
        const LONG ry = (fig.aPoints[1].y - fig.aPoints[0].y) / 2;
        const LONG mm = static_cast<LONG>(m);
        const auto radial = [&](double a) {
            const double t = (a - 90) * s_dDegToRad;
            return POINT{RoundAway(std::cos(t) * rx) + rx + mm, RoundAway(std::sin(t) * rx) + ry + mm};
        };
        fig.ptStart = radial(m_dPieStart);
        fig.ptEnd = radial(m_dPieEnd);
    }
    return true;
}

// Draws the whole coverage at the anti-scale, while pPos is in frame pixels. The kind comes from
// the caller and not from m_lGraphType, so the wrappers below interpret the stored points as the
// kind they name. A refused size deletes the bitmap, returns -1 and leaves pPos unchanged.
int CDrawGraph::DispBwBmp(int nKind, CKWMonoBitmap* pBmp, POINT* pPos)
{
    CGraphScanFigure fig;
    LONG nWidth = 0, nHeight = 0;
    if (!MapFigure(nKind, fig, nWidth, nHeight, pPos)) {
        pBmp->Delete();
        return -1;
    }
    return GraphScanDraw(fig, nWidth, nHeight, pBmp);
}

int CDrawGraph::DispBwBmp_Line(CKWMonoBitmap* pBmp, POINT* pPos) { return DispBwBmp(kLine, pBmp, pPos); }
int CDrawGraph::DispBwBmp_PolyLine(CKWMonoBitmap* pBmp, POINT* pPos) { return DispBwBmp(kPolyLine, pBmp, pPos); }
int CDrawGraph::DispBwBmp_Rect(CKWMonoBitmap* pBmp, POINT* pPos) { return DispBwBmp(kRect, pBmp, pPos); }
int CDrawGraph::DispBwBmp_RoundRect(CKWMonoBitmap* pBmp, POINT* pPos) { return DispBwBmp(kRoundRect, pBmp, pPos); }
int CDrawGraph::DispBwBmp_Ellipse(CKWMonoBitmap* pBmp, POINT* pPos) { return DispBwBmp(kEllipse, pBmp, pPos); }
int CDrawGraph::DispBwBmp_Pie(CKWMonoBitmap* pBmp, POINT* pPos) { return DispBwBmp(kPie, pBmp, pPos); }
int CDrawGraph::DispBwBmp_PolyGon(CKWMonoBitmap* pBmp, POINT* pPos) { return DispBwBmp(kPolyGon, pBmp, pPos); }
int CDrawGraph::DispBwBmp_Spline(CKWMonoBitmap* pBmp, POINT* pPos) { return DispBwBmp(kSpline, pBmp, pPos); }

// The body's grey coverage, reduced from the anti-scale one band of rows
// at a time: at scale 16 a full-frame figure's coverage would be hundreds
// of megabytes, its grey a few. The grey is the one the rasteriser makes
// from the whole coverage, bands being whole groups of rows. On success
// the decoration's position fields receive the coverage's position.
bool CDrawGraph::BuildGray(CKWGrayBitmap* pGray)
{
    const LONG s = m_DrawInfo.lAntiScale;
    // SetAntiScale yields just these four values, but a loaded record can hold others. Each of the
    // four divides 16, which the band height relies on.
    if (s != 1 && s != 4 && s != 8 && s != 16) return false;
    CGraphScanFigure fig;
    LONG nWidth = 0, nHeight = 0;
    POINT pos{0, 0};
    if (!MapFigure(m_lGraphType, fig, nWidth, nHeight, &pos)) return false;

    // Bands of about 4 MB, in whole groups of 16 rows, which every
    // anti-scale divides.
    constexpr int64_t nBandBytes = int64_t{1} << 22;
    // One bit per pixel, padded to 16-bit words: 17 pixels take 2 words, or 4 bytes.
    const int64_t nLineByte = (int64_t{nWidth} + 15) / 16 * 2;
    // A raster 16000 wide has 2000 bytes a row; 4194304 / 2000 = 2097 rows, rounded down to 2096.
    // The lower limit of 16 keeps a very wide raster from getting a band of no rows.
    const LONG nBandRows = static_cast<LONG>(std::max<int64_t>(16, nBandBytes / nLineByte / 16 * 16));
    CKWBwDraw bw;
    CKWGrayBitmap bandGray;
    // An empty target also serves as the sign, inside reduce, that no band has arrived yet.
    pGray->Delete();
    const auto reduce = [&](LONG nTop, CKWMonoBitmap& band) {
        // Rows short of a whole group at the bottom are dropped, as the
        // reduction of the whole coverage drops them.
        if (band.m_nHeight < s) return true;
        if (bw.MakeAntiGray(s, &band, &bandGray) != 0 || !bandGray.m_pBuffer) return false;
        // The first reduced band determines the width, so the full grey is created then, with
        // nHeight / s rows for the whole figure.
        if (!pGray->m_pBuffer && pGray->Create(bandGray.m_nWidth, nHeight / s) != 0) return false;
        // Exact because full bands are multiples of 16 rows: at scale 16, a band starting at row
        // 2096 goes to grey row 131.
        const LONG nRow = nTop / s;
        // The block copy below moves complete rows with their padding, so both line lengths must
        // agree and the band must end within the target.
        if (bandGray.m_dwLineByte != pGray->m_dwLineByte || nRow + bandGray.m_nHeight > pGray->m_nHeight) return false;
        std::memcpy(pGray->m_pData + static_cast<size_t>(nRow) * pGray->m_dwLineByte, bandGray.m_pData,
                    bandGray.m_dwSize);
        return true;
    };
    // A raster with no whole group of rows creates no grey and is treated as a failure, even
    // though no step reported an error.
    if (GraphScanBands(fig, nWidth, nHeight, nBandRows, reduce) != 0 || !pGray->m_pBuffer) {
        pGray->Delete();
        return false;
    }
    // Written only after every band has succeeded, so a failed build leaves the previous position
    // in place.
    m_DrawInfo.x = pos.x;
    m_DrawInfo.y = pos.y;
    return true;
}

// Returns 0 when drawn and 1 when the kind, scale or size is refused. The kind is checked first
// because a record may contain any number. Too few points for the kind raise the exception from
// NeedPoints instead.
int CDrawGraph::DrawFrame(CKWFrameBuffer* pFb)
{
    if (m_lGraphType < kLine || m_lGraphType > kSpline) return 1;
    CKWGrayBitmap gray;
    if (!BuildGray(&gray)) return 1;
    CKWBwDraw().DispFbGray(pFb, &m_DrawInfo, &gray, &m_DispEria);
    return 0;
}

// Works like DrawFrame but passes the boxes for body, edge and shadow to SetFbGray and copies
// m_DispEria to boxArea afterwards. On a result of 1 none of the four boxes has been touched.
int CDrawGraph::DrawFrameEria(CKWFrameBuffer* pFb, CBox& boxArea, CBox& boxBody, CBox& boxEdge, CBox& boxShad)
{
    if (m_lGraphType < kLine || m_lGraphType > kSpline) return 1;
    CKWGrayBitmap gray;
    if (!BuildGray(&gray)) return 1;
    CKWBwDraw().SetFbGray(pFb, &m_DrawInfo, &gray, m_DispEria, boxBody, boxEdge, boxShad);
    boxArea = m_DispEria;
    return 0;
}

// Storage

int CDrawGraph::Write(CFile* pFile)
{
    // The record is assembled in memory and written with a single call, so running out of memory
    // while building it leaves the file as it was. Up to the points it takes 40 bytes, plus 8 for
    // each point: three points make 64. Returns 1 on success, 0 on failure.
    try {
        CRecordWriter w;
        w.Bytes("DGO0", 4);
        w.Value<int32_t>(m_lGraphType);
        w.Value<int32_t>(m_lFillMode);
        w.Value<int32_t>(m_lPenSize);
        w.Value<int32_t>(m_lPenType);
        w.Value<double>(m_dPieStart);
        w.Value<double>(m_dPieEnd);
        w.Value<int32_t>(GetSize());
        for (const POINT& p : m_aPoints) {
            w.Value<int32_t>(p.x);
            w.Value<int32_t>(p.y);
        }
        BYTE aInfo[sizeof(tagKWBWDRAWINFO)];
        KWBwDrawInfoStore(m_DrawInfo, aInfo);
        w.Bytes(aInfo, sizeof aInfo);
        // Names travel as text after the decoration block; Read loads them and points lpFile at
        // the new strings.
        w.Name(m_strBodyText);
        w.Name(m_strEdgeText);
        w.Name(m_strShadText);
        pFile->Write(w.m_aBytes.data(), static_cast<UINT>(w.m_aBytes.size()));
        return 1;
    } catch (CFileException* e) {
        // The exception arrives by pointer, so the handler that ends it must release it.
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return 0;
}

void CDrawGraph::Serialize(CArchive& ar)
{
    // What the archive has buffered for writing goes out first, so the
    // bytes stay in order.
    if (ar.IsLoading()) {
        Read(ar.GetFile());
    } else {
        ar.Flush();
        Write(ar.GetFile());
    }
}

// The tag is read but not compared: records are accepted whatever their
// first four bytes say. Every field read before a short one keeps its new
// value, and the name references are re-pointed on every path.
int CDrawGraph::Read(CFile* pFile)
{
    // The old points are gone even if nothing can be read; after a short record the list holds the
    // points that were complete.
    m_aPoints.clear();
    CRecordReader r(pFile);
    int nResult = 0;
    try {
        char aTag[4];
        int32_t nCount = 0;
        double dStart = 0, dEnd = 0;
        // The order of the chain is the order Write stores. The angles go through locals, so a
        // partly read value never reaches the members.
        if (r.Read(aTag, 4) && r.Value(m_lGraphType) && r.Value(m_lFillMode) && r.Value(m_lPenSize) &&
            r.Value(m_lPenType) && r.Value(dStart)) {
            m_dPieStart = dStart;
            if (r.Value(dEnd)) m_dPieEnd = dEnd;
        }
        // After an earlier failure this leaves nCount at 0, and the loop is skipped.
        r.Value(nCount);
        // The count is not used to reserve memory: the list grows with points actually read, so a
        // huge count ends at the first short point and a negative one reads none.
        for (int32_t i = 0; i < nCount && !r.Failed(); ++i) {
            int32_t a[2];
            if (r.Read(a, sizeof a)) m_aPoints.push_back(POINT{a[0], a[1]});
        }
        BYTE aInfo[sizeof(tagKWBWDRAWINFO)];
        // The block is unpacked only when all of it was read, so a short one leaves the previous
        // decoration values.
        if (r.Read(aInfo, sizeof aInfo)) KWBwDrawInfoLoad(aInfo, m_DrawInfo);
        // The tests are needed although the reader remembers its failure: Name empties its string
        // before reading, so calling it after a failure would wipe a name that should stay.
        if (!r.Failed()) r.Name(m_strBodyText);
        if (!r.Failed()) r.Name(m_strEdgeText);
        if (!r.Failed()) r.Name(m_strShadText);
        nResult = r.Failed() ? 0 : 1;
    } catch (CFileException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    ResetConnect();
    return nResult;
}
