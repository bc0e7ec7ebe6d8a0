/*
 * Turns the parameters of flat figures into outline buffers laid out as TrueType polygon records,
 * with curves already broken into straight lines. SetParam copies a raw parameter block into the
 * shape, and GetOutline works from that copy, so the block must be set first. The curved figures
 * also read m_nCurveDivisions. GetOutline collects points in order round the figure and leaves the
 * byte layout to Record. A null result leaves *pnSize untouched.
 */
#include "scene3d/Lumora3DCommon/scenegraph/geometry/OutlineShapes.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

float Cos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
float Sin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }

struct CXY {
    float x, y;
};

// Writes the low byte first whatever the host order, matching Get32 in OutlineSteps.cpp: 24
// becomes 18 00 00 00 in hex.
void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// One polygon record: the first point as the start, the rest in one
// straight record. Null when there is no point or no memory.
uint8_t* Record(const std::vector<CXY>& pts, int32_t* pnSize)
{
    if (pts.empty()) return nullptr;
    const size_t nAfter = pts.size() - 1;
    // The record stores this count in 16 bits, so 65536 points including the start is the limit.
    if (nAfter > 0xFFFF) return nullptr;
    // 16 bytes of polygon header, 4 of curve header and 8 a point: the rectangle's 5 points take
    // 20 + 8 * 4 = 52 bytes.
    const size_t cb = 20 + 8 * nAfter;
    uint8_t* p = new (std::nothrow) uint8_t[cb];
    if (!p) return nullptr;
    Put32(p, static_cast<uint32_t>(cb));
    Put32(p + 4, 24);   // TT_POLYGON_TYPE
    Put32(p + 8, static_cast<uint32_t>(Lm3dToFixed(pts[0].x)));
    Put32(p + 12, static_cast<uint32_t>(Lm3dToFixed(pts[0].y)));
    p[16] = 1;          // TT_PRIM_LINE
    p[17] = 0;
    p[18] = static_cast<uint8_t>(nAfter);
    p[19] = static_cast<uint8_t>(nAfter >> 8);
    for (size_t i = 1; i < pts.size(); ++i) {
        Put32(p + 20 + 8 * (i - 1), static_cast<uint32_t>(Lm3dToFixed(pts[i].x)));
        Put32(p + 24 + 8 * (i - 1), static_cast<uint32_t>(Lm3dToFixed(pts[i].y)));
    }
    *pnSize = static_cast<int32_t>(cb);
    // Ownership passes to the caller, who must release the buffer with delete[].
    return p;
}

// Counts come from the figure's record; one that no record can hold gives
// no outline rather than a huge allocation.
bool CountFits(int64_t n) { return n >= 1 && n <= 0x10000; }

} // namespace

void TdOl_Rectangle::SetParam(const void* pParam) { std::memcpy(m_fParam, pParam, sizeof m_fParam); }

uint8_t* TdOl_Rectangle::GetOutline(int32_t* pnSize)
{
    const float w = m_fParam[0], h = m_fParam[1];
    return Record({{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}}, pnSize);
}

void TdOl_Circle::SetParam(const void* pParam) { std::memcpy(m_fParam, pParam, sizeof m_fParam); }

uint8_t* TdOl_Circle::GetOutline(int32_t* pnSize)
{
    // Widened before multiplying so a large division count cannot overflow; zero or negative
    // counts then fail CountFits. 4 divisions give 32 points, 11.25 degrees apart.
    const int64_t n = int64_t{8} * m_nCurveDivisions;
    if (!CountFits(n)) return nullptr;
    std::vector<CXY> pts;
    for (int64_t i = 0; i < n; ++i) {
        const float a = static_cast<float>(i) * kTwoPi / static_cast<float>(n);
        // The minus makes the points run clockwise with y up. The start is not repeated at the
        // end, because Flatten adds the closing line.
        pts.push_back({Cos(a) * m_fParam[0], -Sin(a) * m_fParam[1]});
    }
    return Record(pts, pnSize);
}

void TdOl_RoundRectangle::SetParam(const void* pParam) { std::memcpy(m_fParam, pParam, sizeof m_fParam); }

uint8_t* TdOl_RoundRectangle::GetOutline(int32_t* pnSize)
{
    const int64_t n = int64_t{8} * m_nCurveDivisions;
    if (!CountFits(n)) return nullptr;
    const float w = m_fParam[0], h = m_fParam[1], rx = m_fParam[2], ry = m_fParam[3];
    const int64_t nQuarter = 2 * int64_t{m_nCurveDivisions};
    CXY centre{w - rx, -(h - ry)};
    std::vector<CXY> pts;
    for (int64_t i = 0; i < n; ++i) {
        // The angle runs on through the full turn while the centre jumps to the next corner at
        // each quarter; that jump makes the straight sides. With w = 10 and rx = 2, centre.x goes
        // from 8 to -8 at the first change.
        if (i % nQuarter == 0) {
            switch (i / nQuarter) {
            case 0: centre = {w - rx, -(h - ry)}; break;
            case 1: centre = {-(w - rx), -(h - ry)}; break;
            case 2: centre = {-(w - rx), h - ry}; break;
            default: centre = {w - rx, h - ry}; break;
            }
        }
        const float a = static_cast<float>(i) * kTwoPi / static_cast<float>(n);
        pts.push_back({centre.x + Cos(a) * rx, centre.y + -Sin(a) * ry});
    }
    return Record(pts, pnSize);
}

void TdOl_Fan::SetParam(const void* pParam) { std::memcpy(m_fParam, pParam, sizeof m_fParam); }

uint8_t* TdOl_Fan::GetOutline(int32_t* pnSize)
{
    const float fStart = m_fParam[2], fEnd = m_fParam[3];
    const float s = (fEnd - fStart) * kPi / 180.0f;
    // Counts whole 45-degree steps despite the name. A 100-degree sweep gives 2, so n is 3 times
    // the curve divisions.
    const float fQuarters = std::floor(std::fabs(s) / (kPi / 4));
    // Written as a negation so NaN is refused too; the cast below is undefined for NaN or a value
    // too large for int64_t.
    if (!(fQuarters < 65536.0f)) return nullptr;
    const int64_t n = (1 + static_cast<int64_t>(fQuarters)) * m_nCurveDivisions;
    if (!CountFits(n)) return nullptr;
    std::vector<CXY> pts{{0, 0}};
    for (int64_t i = 0; i < n; ++i) {
        // Dividing by n - 1 puts the last arc point exactly on the end angle.
        const float a = -(static_cast<float>(i) * s / static_cast<float>(n - 1) + fStart * kPi / 180.0f);
        pts.push_back({Cos(a) * m_fParam[0], Sin(a) * m_fParam[1]});
    }
    pts.push_back({0, 0});
    // The centre at both ends makes n + 2 points, so an n of 65535 or 65536 passes CountFits but
    // is refused by Record.
    return Record(pts, pnSize);
}

void TdOl_RegularPolygon::SetParam(const void* pParam) { std::memcpy(&m_param, pParam, sizeof m_param); }

uint8_t* TdOl_RegularPolygon::GetOutline(int32_t* pnSize)
{
    const int64_t n = m_param.nVertices;
    if (!CountFits(n)) return nullptr;
    std::vector<CXY> pts;
    for (int64_t i = 0; i < n; ++i) {
        const float a = -(static_cast<float>(i) * kTwoPi / static_cast<float>(n) + m_param.fRotation * kPi / 180.0f);
        pts.push_back({Cos(a) * m_param.fRadiusX, Sin(a) * m_param.fRadiusY});
    }
    return Record(pts, pnSize);
}

void TdOl_Star::SetParam(const void* pParam) { std::memcpy(&m_param, pParam, sizeof m_param); }

uint8_t* TdOl_Star::GetOutline(int32_t* pnSize)
{
    const int64_t n = m_param.nVertices;
    if (!CountFits(n)) return nullptr;
    const float rx = m_param.fRadiusX, ry = m_param.fRadiusY, ratio = m_param.fRatio;
    std::vector<CXY> pts;
    for (int64_t i = 0; i < n; ++i) {
        // The quarter turn back puts the first point straight up, at positive y, when the rotation
        // is 0.
        const float a = static_cast<float>(i) * kTwoPi / static_cast<float>(n) + m_param.fRotation * kPi / 180.0f - kPi / 2;
        if (i % 2 == 0) {
            // nVertices counts tips and notches together, so 10 draws five tips. A ratio of 50
            // puts the even points at twice the radius.
            pts.push_back({Cos(a) * rx * 100.0f / ratio, -Sin(a) * ry * 100.0f / ratio});
        } else {
            // Twist turns just the odd points, skewing the arms.
            const float b = a + m_param.fTwist * kPi / 180.0f;
            pts.push_back({Cos(b) * rx, -Sin(b) * ry});
        }
    }
    return Record(pts, pnSize);
}

TdOl_Polygon::~TdOl_Polygon() { delete[] m_pPoints; }

void TdOl_Polygon::SetParam(const void* pParam)
{
    int32_t n = 0;
    std::memcpy(&n, pParam, sizeof n);
    // No outline record holds more points; the old copy stays.
    if (n < 0 || n > 0x10000) return;
    float* pCopy = new (std::nothrow) float[2 * static_cast<size_t>(n) + 1];
    if (!pCopy) return;
    // The block must hold 4 + 8 * n bytes, 28 for three points.
    std::memcpy(pCopy, static_cast<const uint8_t*>(pParam) + 4, 8 * static_cast<size_t>(n));
    // Freed only once the new copy is complete, so a failed allocation leaves the shape usable. A
    // count of 0 does replace the old points, and GetOutline then returns null.
    delete[] m_pPoints;
    m_pPoints = pCopy;
    m_nPoints = n;
}

uint8_t* TdOl_Polygon::GetOutline(int32_t* pnSize)
{
    if (!m_pPoints || m_nPoints < 1 || m_nPoints > 0x10000) return nullptr;
    std::vector<CXY> pts;
    for (int32_t i = 0; i < m_nPoints; ++i) pts.push_back({m_pPoints[2 * i], m_pPoints[2 * i + 1]});
    return Record(pts, pnSize);
}

uint8_t* TdOl_Bezier::GetOutline(int32_t* pnSize)
{
    // Only segments whose four control points are all there: with a count
    // that is a multiple of three the last segment would end past the copy.
    if (!m_pPoints || m_nPoints < 4) return nullptr;
    const int64_t nSegments = (m_nPoints - 1) / 3;
    const int64_t d = m_nCurveDivisions < 0 ? 0 : m_nCurveDivisions;
    // Each segment emits its start and d points between, so this is the exact total, tested before
    // any are built.
    if (nSegments * (d + 1) > 0x10000) return nullptr;
    const float* P = m_pPoints;
    std::vector<CXY> pts;
    for (int64_t j = 0; j < nSegments; ++j) {
        // Six floats are three points, so neighbouring segments share a control point: 7 points
        // make 2 segments.
        const float* S = P + 6 * j;
        pts.push_back({S[0], S[1]});
        for (int64_t k = 1; k <= d; ++k) {
            // t stays strictly between 0 and 1 (d = 3 gives 0.25, 0.5, 0.75), since a shared end
            // point is emitted as the next segment's start.
            const float t = static_cast<float>(k) / static_cast<float>(d + 1), u = 1 - t;
            const float c[4] = {u * u * u, 3 * t * u * u, 3 * t * t * u, t * t * t};
            CXY q{0, 0};
            for (int m = 0; m < 4; ++m) q.x += c[m] * S[2 * m], q.y += c[m] * S[2 * m + 1];
            pts.push_back(q);
        }
    }
    return Record(pts, pnSize);
}

void TdOl_Line::SetParam(const void* pParam) { std::memcpy(m_fParam, pParam, sizeof m_fParam); }

void TdOl_PolyLine::SetParam(const void* pParam) { std::memcpy(m_fParam, pParam, sizeof m_fParam); }
