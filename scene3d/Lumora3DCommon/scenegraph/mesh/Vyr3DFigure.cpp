#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DFigure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/geometry/OutlineShapes.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"

namespace {

enum class Shape { Rect, RRect, Circle, Fan, RPoly, Star, Poly, Bezier, Line, PLine };

// How the reduce mode scales a kind's build data.
enum class Scale { FirstTwo, FirstFour, Points, PointsAfterField };

struct FigureKind {
    const char16_t* pszType;
    const char16_t* pszLabel;
    Shape shape;
    Scale scale;
    size_t nParamBytes;   // the shape's fixed parameter block; points add theirs
};

constexpr FigureKind kKinds[] = {
    {u"Object_Plain_Mesh_Figure_Still", u"四角形オブジェクト", Shape::Rect, Scale::FirstTwo, 16},
    {u"Object_Plain_Mesh_Figure_Rect", u"四角形オブジェクト", Shape::Rect, Scale::FirstTwo, 16},
    {u"Object_Plain_Mesh_Figure_RRect", u"角丸四角形オブジェクト", Shape::RRect, Scale::FirstFour, 24},
    {u"Object_Plain_Mesh_Figure_Circle", u"円オブジェクト", Shape::Circle, Scale::FirstTwo, 16},
    {u"Object_Plain_Mesh_Figure_Fan", u"扇形オブジェクト", Shape::Fan, Scale::FirstTwo, 24},
    {u"Object_Plain_Mesh_Figure_RPoly", u"多角形オブジェクト", Shape::RPoly, Scale::FirstTwo, sizeof(TdOl_RegularPolygonParam)},
    {u"Object_Plain_Mesh_Figure_Star", u"星型オブジェクト", Shape::Star, Scale::FirstTwo, sizeof(TdOl_StarParam)},
    {u"Object_Plain_Mesh_Figure_Poly", u"多角形オブジェクト", Shape::Poly, Scale::Points, 4},
    {u"Object_Plain_Mesh_Figure_Bezier", u"ベジェオブジェクト", Shape::Bezier, Scale::Points, 4},
    {u"Object_Plain_Mesh_Line", u"直線オブジェクト", Shape::Line, Scale::FirstFour, 24},
    {u"Object_Plain_Mesh_PLine", u"折れ線オブジェクト", Shape::PLine, Scale::PointsAfterField, 16},
};

constexpr float kPi = 3.1415927f;
constexpr int64_t kMaxVertices = 0x10000;

const FigureKind* FindKind(const char16_t* pszType)
{
    if (!pszType) return nullptr;
    const std::u16string_view type(pszType);
    for (const FigureKind& k : kKinds)
        if (type == k.pszType) return &k;
    return nullptr;
}

// Where a kind's points start and how many the bytes hold: false when the
// count is negative or claims more points than there are bytes for.
bool PointSpan(const FigureKind& kind, const uint8_t* pData, size_t nSize, size_t* pnFirst, size_t* pnPoints)
{
    const size_t nFirst = kind.scale == Scale::PointsAfterField ? 8 : 4;
    // The count as the shape reads it: a block shorter than the count
    // field is zero-filled.
    int32_t n = 0;
    if (pData) std::memcpy(&n, pData, std::min(nSize, sizeof n));
    if (n < 0) return false;
    *pnFirst = nFirst;
    *pnPoints = static_cast<size_t>(n);
    return n == 0 || (nSize >= nFirst && (nSize - nFirst) / 8 >= static_cast<size_t>(n));
}

void DivideFloat(uint8_t* p, float fDivisor)
{
    float v = 0.0f;
    std::memcpy(&v, p, sizeof v);
    v /= fDivisor;
    std::memcpy(p, &v, sizeof v);
}

float FloatAt(const std::vector<uint8_t>& param, size_t nOffset)
{
    float v = 0.0f;
    std::memcpy(&v, param.data() + nOffset, sizeof v);
    return v;
}

// One step of the outline's 16.16 fixed point and the largest value it
// holds: a size below the step is no size once the shape's points are
// written, and points beyond the range all stop at its edge.
constexpr double kFixedStep = 1.0 / 65536;
constexpr double kFixedRange = 32767.0;

bool FiniteFloats(const std::vector<uint8_t>& param, size_t nOffset, size_t nCount)
{
    for (size_t i = 0; i < nCount; ++i)
        if (!std::isfinite(FloatAt(param, nOffset + 4 * i))) return false;
    return true;
}

// Both half extents of a shape at least one fixed-point step and within
// the fixed-point range: otherwise the points fall together, at the
// origin or at the range's edge, and the outline has no area.
bool Representable(double x, double y)
{
    const double ax = std::fabs(x), ay = std::fabs(y);
    return ax >= kFixedStep && ay >= kFixedStep && ax <= kFixedRange && ay <= kFixedRange;
}

// A point list whose points are finite and span at least a step each way.
bool PointsMakeOutline(const std::vector<uint8_t>& param, size_t nFirst)
{
    int32_t n = 0;
    std::memcpy(&n, param.data(), sizeof n);
    if (n <= 0) return true;   // no outline: the shape answers that itself
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int32_t i = 0; i < n; ++i) {
        const float x = FloatAt(param, nFirst + 8 * static_cast<size_t>(i));
        const float y = FloatAt(param, nFirst + 8 * static_cast<size_t>(i) + 4);
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kFixedRange || std::fabs(y) > kFixedRange)
            return false;
        if (i == 0 || x < x0) x0 = x;
        if (i == 0 || x > x1) x1 = x;
        if (i == 0 || y < y0) y0 = y;
        if (i == 0 || y > y1) y1 = y;
    }
    return Representable(x1 - x0, y1 - y0);
}

// A fan of more than one turn covers the same ellipse as one of a turn,
// its arc laid over itself turn after turn; the tessellator takes seconds
// over every crossing of those arcs. Its end is brought back to one turn
// from its start.
void KeepFanToOneTurn(std::vector<uint8_t>& param)
{
    const float fStart = FloatAt(param, 8), fEnd = FloatAt(param, 12);
    const float fSpan = fEnd - fStart;
    if (!std::isfinite(fSpan) || std::fabs(fSpan) <= 360.0f) return;
    const float fOneTurn = fStart + (fSpan > 0 ? 360.0f : -360.0f);
    std::memcpy(param.data() + 12, &fOneTurn, sizeof fOneTurn);
}

// Whether the shape can make an outline from its (zero-filled) parameters
// at the curve divisions in force: counts outside what an outline record
// holds, a star without an inner ratio and a fan with fewer than two arc
// points would divide by zero or allocate without bound in the shapes; a
// size that is not finite or below one fixed-point step would give points
// that all fall together, and the tessellator takes hours over thousands
// of edges meeting in one point.
bool MakesOutline(const FigureKind& kind, const std::vector<uint8_t>& param, int32_t nCurveDivisions)
{
    switch (kind.shape) {
    case Shape::Rect:
    case Shape::Circle:
        return FiniteFloats(param, 0, 2) && Representable(FloatAt(param, 0), FloatAt(param, 4));
    case Shape::RRect:
        return FiniteFloats(param, 0, 4) && Representable(FloatAt(param, 0), FloatAt(param, 4));
    case Shape::RPoly:
    case Shape::Star: {
        int32_t n = 0;
        std::memcpy(&n, param.data() + offsetof(TdOl_StarParam, nVertices), sizeof n);
        if (n < 1 || n > kMaxVertices) return false;
        const double rx = FloatAt(param, offsetof(TdOl_StarParam, fRadiusX));
        const double ry = FloatAt(param, offsetof(TdOl_StarParam, fRadiusY));
        if (!FiniteFloats(param, 0, 2) || !FiniteFloats(param, offsetof(TdOl_StarParam, fRotation), 1)
            || !Representable(rx, ry))
            return false;
        if (kind.shape == Shape::RPoly) return true;
        const double ratio = FloatAt(param, offsetof(TdOl_StarParam, fRatio));
        if (ratio == 0.0 || !FiniteFloats(param, offsetof(TdOl_StarParam, fRatio), 2)) return false;
        // The outer points lie at the radii × 100 / ratio.
        const double k = 100.0 / std::fabs(ratio);
        return Representable(rx * k, ry * k);
    }
    case Shape::Fan: {
        if (!FiniteFloats(param, 0, 4) || !Representable(FloatAt(param, 0), FloatAt(param, 4))) return false;
        const float s = (FloatAt(param, 12) - FloatAt(param, 8)) * kPi / 180.0f;
        const float fQuarters = std::floor(std::fabs(s) / (kPi / 4));
        if (!(fQuarters < 65536.0f)) return false;
        const int64_t n = (1 + static_cast<int64_t>(fQuarters)) * nCurveDivisions;
        return n >= 2 && n <= kMaxVertices;
    }
    case Shape::Poly:
    case Shape::Bezier:
        return PointsMakeOutline(param, 4);
    default:
        return true;
    }
}

} // namespace

const char16_t* Lm3dFigureLabel(const char16_t* pszType)
{
    const FigureKind* pKind = FindKind(pszType);
    return pKind ? pKind->pszLabel : nullptr;
}

TdOutline* Lm3dCreateFigureShape(const char16_t* pszType)
{
    const FigureKind* pKind = FindKind(pszType);
    if (!pKind) return nullptr;
    switch (pKind->shape) {
    case Shape::Rect: return new (std::nothrow) TdOl_Rectangle;
    case Shape::RRect: return new (std::nothrow) TdOl_RoundRectangle;
    case Shape::Circle: return new (std::nothrow) TdOl_Circle;
    case Shape::Fan: return new (std::nothrow) TdOl_Fan;
    case Shape::RPoly: return new (std::nothrow) TdOl_RegularPolygon;
    case Shape::Star: return new (std::nothrow) TdOl_Star;
    case Shape::Poly: return new (std::nothrow) TdOl_Polygon;
    case Shape::Bezier: return new (std::nothrow) TdOl_Bezier;
    case Shape::Line: return new (std::nothrow) TdOl_Line;
    case Shape::PLine: return new (std::nothrow) TdOl_PolyLine;
    }
    return nullptr;
}

void Lm3dReduceFigureData(const char16_t* pszType, uint8_t* pData, size_t nSize, int nReduceMode)
{
    const FigureKind* pKind = FindKind(pszType);
    if (!pKind || !pData || (nReduceMode != 1 && nReduceMode != 2)) return;
    const float fDivisor = nReduceMode == 1 ? 2.0f : 4.0f;
    size_t nFirst = 0, nFloats = 0;
    switch (pKind->scale) {
    case Scale::FirstTwo: nFloats = 2; break;
    case Scale::FirstFour: nFloats = 4; break;
    case Scale::Points:
    case Scale::PointsAfterField: {
        size_t nPoints = 0;
        if (!PointSpan(*pKind, pData, nSize, &nFirst, &nPoints)) return;
        nFloats = 2 * nPoints;
        break;
    }
    }
    for (size_t i = 0; i < nFloats && nFirst + 4 * i + 4 <= nSize; ++i) DivideFloat(pData + nFirst + 4 * i, fDivisor);
}

int Lm3dSetFigureParam(const char16_t* pszType, TdOutline* pShape, const uint8_t* pData, size_t nSize)
{
    const FigureKind* pKind = FindKind(pszType);
    if (!pKind || !pShape) return 0;
    if (!pData) nSize = 0;
    // The shape reads its whole parameter block: a shorter build data is
    // read as zero-filled, and points are taken only as far as they lie
    // inside the data.
    size_t nParam = pKind->nParamBytes;
    if (pKind->scale == Scale::Points || pKind->scale == Scale::PointsAfterField) {
        size_t nFirst = 0, nPoints = 0;
        if (!PointSpan(*pKind, pData, nSize, &nFirst, &nPoints)) return -1;
        nParam = std::max(nParam, nFirst + 8 * nPoints);
    }
    std::vector<uint8_t> param;
    try {
        param.assign(std::max(nParam, nSize), 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (nSize) std::memcpy(param.data(), pData, nSize);
    if (pKind->shape == Shape::Fan) KeepFanToOneTurn(param);
    if (!MakesOutline(*pKind, param, pShape->m_nCurveDivisions)) {
        Lm3dDbgLog().Printf(u"Lm3dSetFigureParam(%s): %u bytes give no outline (a count outside its range, a size "
                            u"that is not finite, below 1/65536 or beyond 32767)",
                            pszType, static_cast<unsigned>(nSize));
        return -1;
    }
    pShape->SetParam(param.data());
    return 1;
}

CVyr3DFigure::CVyr3DFigure(int32_t nID, const char16_t* pszType) : CVyr3DMesh(nID)
{
    SetTypeName(pszType ? pszType : u"Object_Plain_Mesh_Figure");
    if (const char16_t* pszLabel = Lm3dFigureLabel(pszType)) SetName(pszLabel);
    static constexpr const char16_t* kPartNames[LM3D_PART_COUNT] = {
        u"メッシュ{Front}", u"メッシュ{Back}", u"メッシュ{Side}", u"メッシュ{Bebel Front}", u"メッシュ{Bebel Back}"};
    for (const char16_t* pszName : kPartNames)
        if (CMesh* pPart = AddMeshPart()) pPart->SetName(pszName);
    if (CMesh* pFront = GetMeshPart(0)) {
        pFront->GetDiffuseMotion()->SetQueryFlag1(1);
        pFront->GetDiffuseMotion()->SetQueryFlag2(1);
    }
}

int CVyr3DFigure::BuildOutlineGeometry(HDC, const GLuint* pListIDs, int bEdge, int nKind, int nTangentLocation)
{
    std::unique_ptr<TdOutline> shape(Lm3dCreateFigureShape(GetTypeName()));
    if (!shape) return 0;
    SetUpOutline(*shape, pListIDs, bEdge, nKind, nTangentLocation);

    const uint8_t* pData = GetBuildData();
    const int nParam = Lm3dSetFigureParam(GetTypeName(), shape.get(), pData, pData ? m_buildData.size() : 0);
    if (nParam == 0) return 0;
    const int nBuild = nParam == 1 ? shape->Build(nullptr, 0) : -1;
    if (nBuild == -1) {
        ReleaseAllLists();
        return 1;
    }
    int nResult = 0;
    if (nBuild != 0 && shape->MakeLists()) {
        nResult = 1;
        TakeOutlineCounts(*shape);
    }
    ReleaseEmptyParts();
    ApplyFitScale();
    return nResult;
}
