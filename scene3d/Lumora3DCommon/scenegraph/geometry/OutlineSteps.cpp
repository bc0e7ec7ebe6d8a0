// The outline steps of TdOutline::Build that need no GL: the walk that
// checks an outline buffer, flattening into contours with point marks,
// simplification, the orientation flag, normals, offset contours, their
// repair and the bounds.
//
// Outline buffers come from glyph outlines and from scene records, so the
// check trusts nothing: every polygon and curve record must lie inside the
// buffer and inside its polygon, and the points flattening may write are
// counted in 64 bits against a bound before anything is allocated. The
// later steps walk only checked buffers.

#include "scene3d/Lumora3DCommon/scenegraph/geometry/OutlineGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "scene3d/Lumora3DCommon/scenegraph/geometry/Outline.h"

namespace lm3dgeom {

namespace {

// More flattened points than this (about 100 MB of contours, marks and
// offsets, and seconds in the tessellator) is no caption a display list
// could draw.
constexpr uint64_t kMaxPoints = uint64_t{1} << 21;
constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kPolygonType = 24;   // TT_POLYGON_TYPE

uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Divisions below one would write more points than the sizes count.
uint64_t Divisions(int32_t n) { return n < 1 ? 1 : static_cast<uint64_t>(n); }

double Dist(const Lm3dPoint& a, const Lm3dPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Orientation of c against the line a -> b: > 0 left, < 0 right.
double Side(const Lm3dPoint& a, const Lm3dPoint& b, const Lm3dPoint& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Each segment's end points strictly on opposite sides of the other's line.
bool ProperlyCross(const Lm3dPoint& a, const Lm3dPoint& b, const Lm3dPoint& c, const Lm3dPoint& d)
{
    const double s1 = Side(c, d, a), s2 = Side(c, d, b), s3 = Side(a, b, c), s4 = Side(a, b, d);
    return ((s1 > 0 && s2 < 0) || (s1 < 0 && s2 > 0)) && ((s3 > 0 && s4 < 0) || (s3 < 0 && s4 > 0));
}

// The angle between two vectors; a vector of zero length makes no turn.
double Turn(double ax, double ay, double bx, double by)
{
    if ((ax == 0 && ay == 0) || (bx == 0 && by == 0)) return 0;
    return std::atan2(std::fabs(ax * by - ay * bx), ax * bx + ay * by);
}

struct CFixedPoint {
    int32_t x, y;
};

Lm3dPoint ToPoint(CFixedPoint p) { return {Lm3dFromFixed(p.x), Lm3dFromFixed(p.y), 0}; }

class CFlattener {
public:
    explicit CFlattener(Lm3dContour* pContour) : m_c(*pContour) {}

    // The parameters 0.01, 1/d ... (d-1)/d, 0.99, 1.0; a point equal to the
    // previous one, or a middle point closer than 0.1 to it, is skipped.
    template <typename F>
    size_t Walk(int32_t nDivisions, F&& at, int32_t nKind)
    {
        const uint64_t d = Divisions(nDivisions);
        size_t nWritten = 0;
        auto put = [&](double t, int32_t nMarks, bool bMiddle) {
            const Lm3dPoint p = at(t);
            const Lm3dPoint& prev = m_c.points.back();
            if (p == prev || (bMiddle && Dist(p, prev) < 0.1)) return;
            m_c.points.push_back(p);
            m_c.marks.push_back(nMarks);
            ++nWritten;
        };
        put(0.01, nKind | LM3D_MARK_NEAR_START, false);
        for (uint64_t k = 1; k < d; ++k) put(static_cast<double>(k) / static_cast<double>(d), nKind, true);
        put(0.99, nKind | LM3D_MARK_NEAR_END, false);
        put(1.0, nKind | LM3D_MARK_ANCHOR, false);
        return nWritten;
    }

    size_t Line(const Lm3dPoint& a, const Lm3dPoint& b, int32_t d)
    {
        return Walk(d, [&](double t) { return Lm3dPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0}; },
                    LM3D_MARK_STRAIGHT);
    }

    void Curve(const Lm3dPoint& p0, const Lm3dPoint& p1, const Lm3dPoint& p2, int32_t d)
    {
        if (Dist(p2, p0) < 0.1) return;
        const double ux = p0.x - p1.x, uy = p0.y - p1.y, vx = p2.x - p1.x, vy = p2.y - p1.y;
        const double cross = vy * ux - vx * uy;
        const double angle = std::atan2(std::fabs(cross), vx * ux + vy * uy) + (cross > 0 ? kPi : 0);
        bool bChord = angle == 0;
        if (!bChord && !(m_c.marks.back() & LM3D_MARK_FIRST)) {
            // A curve whose control polygon crosses the segment drawn so far
            // would fold the outline over itself: its chord is used instead.
            for (size_t k = m_c.points.size() - 1; k >= 1; --k) {
                if (m_c.marks[k - 1] & LM3D_MARK_ANCHOR) break;
                const Lm3dPoint& a = m_c.points[k - 1];
                const Lm3dPoint& b = m_c.points[k];
                if ((!(b == p0) && ProperlyCross(a, b, p0, p1)) || ProperlyCross(a, b, p1, p2)) {
                    bChord = true;
                    break;
                }
            }
        }
        if (bChord) {
            const size_t n = Line(p0, p2, d);
            for (size_t i = m_c.marks.size() - n; i < m_c.marks.size(); ++i) {
                m_c.marks[i] = (m_c.marks[i] & ~0xD) | LM3D_MARK_CHORD | LM3D_MARK_CURVE;
            }
            return;
        }
        int32_t nKind = LM3D_MARK_CURVE;
        if (angle < kPi) {
            m_c.marks.back() |= LM3D_MARK_INWARD;
            nKind |= LM3D_MARK_INWARD;
        }
        const double ax = p0.x - 2 * p1.x + p2.x, ay = p0.y - 2 * p1.y + p2.y;
        const double bx = 2 * p1.x - 2 * p0.x, by = 2 * p1.y - 2 * p0.y;
        Walk(d, [&](double t) { return Lm3dPoint{ax * t * t + bx * t + p0.x, ay * t * t + by * t + p0.y, 0}; }, nKind);
    }

private:
    Lm3dContour& m_c;
};

} // namespace

bool CheckOutline(const uint8_t* p, int32_t nSize, int32_t nLineDivisions, int32_t nCurveDivisions,
                  uint64_t* pnPoints)
{
    if (!p || nSize <= 0) return false;
    const uint64_t ld = Divisions(nLineDivisions), cd = Divisions(nCurveDivisions);
    const size_t size = static_cast<size_t>(nSize);
    uint64_t nTotal = 0;
    size_t at = 0;
    while (at < size) {
        if (size - at < 16) return false;
        const uint32_t cb = Get32(p + at);
        if (cb < 16 || cb > size - at || Get32(p + at + 4) != kPolygonType) return false;
        const size_t end = at + cb;
        // Point 0, the closing line and the spare slots.
        nTotal += ld + 3;
        for (size_t r = at + 16; r < end;) {
            if (end - r < 4) return false;
            const uint16_t nType = Get16(p + r), n = Get16(p + r + 2);
            if (nType < 1 || nType > 3 || uint64_t{8} * n > end - r - 4) return false;
            nTotal += nType == 1 ? n * (ld + 2) : (n > 0 ? (n - 1) * (cd + 2) : 0);
            if (nTotal > kMaxPoints) return false;
            r += 4 + size_t{8} * n;
        }
        if (nTotal > kMaxPoints) return false;
        at = end;
    }
    *pnPoints = nTotal;
    return true;
}

void Flatten(const uint8_t* p, int32_t nSize, int32_t nLineDivisions, int32_t nCurveDivisions,
             Lm3dOutlineGeometry* pGeom)
{
    const size_t size = static_cast<size_t>(nSize);
    for (size_t at = 0; at + 16 <= size;) {
        const size_t end = at + Get32(p + at);
        Lm3dContour& c = pGeom->contours.emplace_back();
        const CFixedPoint start{static_cast<int32_t>(Get32(p + at + 8)), static_cast<int32_t>(Get32(p + at + 12))};
        c.points.push_back(ToPoint(start));
        c.marks.push_back(LM3D_MARK_FIRST | LM3D_MARK_ANCHOR | LM3D_MARK_CURVE);
        CFlattener flat(&c);
        CFixedPoint pen = start;
        for (size_t r = at + 16; r < end;) {
            const uint16_t nType = Get16(p + r), n = Get16(p + r + 2);
            auto point = [&](size_t k) {
                return CFixedPoint{static_cast<int32_t>(Get32(p + r + 4 + 8 * k)),
                                   static_cast<int32_t>(Get32(p + r + 8 + 8 * k))};
            };
            if (nType == 1) {
                for (size_t k = 0; k < n; ++k) {
                    const CFixedPoint q = point(k);
                    flat.Line(ToPoint(pen), ToPoint(q), nLineDivisions);
                    pen = q;
                }
            } else {
                // Cubic records are read as quadratic B-splines too: the
                // on-curve points between two controls are their midpoints.
                for (size_t j = 0; j + 1 < n; ++j) {
                    const CFixedPoint ctrl = point(j), next = point(j + 1);
                    const CFixedPoint to = j + 2 == n ? next
                                                      : CFixedPoint{static_cast<int32_t>((int64_t{ctrl.x} + next.x) / 2),
                                                                    static_cast<int32_t>((int64_t{ctrl.y} + next.y) / 2)};
                    flat.Curve(ToPoint(pen), ToPoint(ctrl), ToPoint(to), nCurveDivisions);
                    pen = to;
                }
            }
            r += 4 + size_t{8} * n;
        }
        if (c.points.size() > 1 && Dist(c.points.back(), c.points.front()) <= 0.1) {
            c.points.pop_back();
            c.marks.pop_back();
        }
        const Lm3dPoint first = c.points.front();   // the walk appends to the contour
        flat.Line(ToPoint(pen), first, nLineDivisions);
        // The trimmed count: trailing copies of the first point go.
        while (c.points.size() > 1 && c.points.back() == c.points.front()) {
            c.points.pop_back();
            c.marks.pop_back();
        }
        at = end;
    }
}

void Simplify(Lm3dContour* pContour)
{
    // Each point is judged against the contour as the points before it
    // left it: its kept predecessors and its untouched successors, the ends
    // wrapping round. The contour is compacted in place in one pass, the
    // kept points at [0, w) and those still to judge at [k, size), so a long
    // contour costs no more than its length.
    std::vector<Lm3dPoint>& pts = pContour->points;
    std::vector<int32_t>& marks = pContour->marks;
    const size_t nAll = pts.size();
    size_t w = 0;
    for (size_t k = 0; k < nAll; ++k) {
        const size_t n = w + (nAll - k);   // the contour's length now; the point judged sits at w
        auto at = [&](size_t j) -> const Lm3dPoint& { return j < w ? pts[j] : pts[k + (j - w)]; };
        const int32_t m = marks[k];
        bool bRemove = false;
        if (m & LM3D_MARK_ANCHOR) {
        } else if (m & LM3D_MARK_GUARD) {
            // A guard point keeps a sharp corner's own normals; at a smooth
            // corner it only crowds the wall.
            size_t a, b, c;
            if (m & LM3D_MARK_NEAR_END) {
                a = w, b = (w + 1) % n, c = (w + 2) % n;
            } else {
                a = (w + 2 * n - 2) % n, b = (w + n - 1) % n, c = w;
            }
            const Lm3dPoint &pa = at(a), &pb = at(b), &pc = at(c);
            const double angle = Turn(pb.x - pa.x, pb.y - pa.y, pc.x - pb.x, pc.y - pb.y);
            bRemove = angle < 0.7853982;
        } else {
            bRemove = Dist(at(w), at((w + 1) % n)) < 0.1;
        }
        if (!bRemove) {
            pts[w] = pts[k];
            marks[w] = marks[k];
            ++w;
        }
    }
    pts.resize(w);
    marks.resize(w);
}

uint8_t Orientation(const Lm3dOutlineGeometry& geom)
{
    const Lm3dContour* pTop = nullptr;
    size_t b = 0;
    for (const Lm3dContour& c : geom.contours) {
        for (size_t i = 0; i < c.points.size(); ++i) {
            if (c.marks[i] & LM3D_MARK_GUARD) continue;
            if (!pTop || c.points[i].y > pTop->points[b].y) {
                pTop = &c;
                b = i;
            }
        }
    }
    if (!pTop || pTop->points.empty()) return 1;
    const std::vector<Lm3dPoint>& p = pTop->points;
    const size_t n = p.size();
    bool bFirst = true;
    size_t g = 0, h = 0, f = 0;
    for (size_t v = 0; v <= n; ++v) {
        const size_t i = v % n;
        if (pTop->marks[i] & LM3D_MARK_GUARD) continue;
        if (bFirst) {
            g = h = f = i;
            bFirst = false;
            continue;
        }
        if (p[i].x < p[g].x || (p[i].x == p[g].x && g == h)) g = i;
        if (p[i].y < p[h].y || (p[i].y == p[h].y && f == h)) h = i;
        if (p[i].x > p[f].x || (p[i].x == p[f].x && b == f)) f = i;
    }
    if ((b == g && f == h) || (b == f && g == h)) {
        double s = 0;
        for (size_t k = 0; k < n; ++k) s += (p[k].x - p[(k + 1) % n].x) * 2 * p[(k + 1) % n].y;
        return s >= 0 ? 1 : 0;
    }
    const size_t og = (g + n - b) % n, of = (f + n - b) % n, oh = (h + n - b) % n;
    if (og != 0) {
        if (oh < og) return 0;
        if (of < oh) return of == 0 ? 1 : 0;
        return 1;
    }
    return oh >= of ? 0 : 1;
}

namespace {

void EdgeNormal(const Lm3dPoint& a, const Lm3dPoint& b, uint8_t nOrientation, float out[3])
{
    const float ex = static_cast<float>(b.x) - static_cast<float>(a.x);
    const float ey = static_cast<float>(b.y) - static_cast<float>(a.y);
    const float ez = static_cast<float>(b.z) - static_cast<float>(a.z);
    float nx = nOrientation ? ey : -ey, ny = nOrientation ? -ex : ex;
    const float len = std::sqrt(nx * nx + ny * ny + ez * ez);
    if (len == 0) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    out[0] = nx / len;
    out[1] = ny / len;
    out[2] = ez / len;
}

bool IsZero(const float v[3]) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }

} // namespace

void FlatNormal(const Lm3dPoint& a, const Lm3dPoint& b, uint8_t nOrientation, float out[3])
{
    EdgeNormal(a, b, nOrientation, out);
}

void VertexNormal(const Lm3dPoint& a, const Lm3dPoint& b, const Lm3dPoint& c, uint8_t nOrientation, float out[3])
{
    float n1[3], n2[3];
    EdgeNormal(a, b, nOrientation, n1);
    EdgeNormal(b, c, nOrientation, n2);
    const float s[3] = {n1[0] + n2[0], n1[1] + n2[1], n1[2] + n2[2]};
    const float len = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    if (len == 0) {
        const float* pFallback = !IsZero(n1) ? n1 : n2;
        std::copy(pFallback, pFallback + 3, out);
        return;
    }
    for (int i = 0; i < 3; ++i) out[i] = s[i] / len;
}

void Offset(Lm3dContour* pContour, uint8_t nOrientation, float fWidth)
{
    const std::vector<Lm3dPoint>& p = pContour->points;
    const size_t n = p.size();
    pContour->offsets.assign(n, Lm3dPoint{});
    if (n < 3) return;
    for (size_t k = 0; k < n; ++k) {
        float nv[3];
        VertexNormal(p[(k + n - 1) % n], p[k], p[(k + 1) % n], nOrientation, nv);
        pContour->offsets[k] = {static_cast<float>(p[k].x) + nv[0] * fWidth, static_cast<float>(p[k].y) + nv[1] * fWidth,
                                0};
    }
}

void RepairOffset(Lm3dContour* pContour)
{
    const std::vector<Lm3dPoint>& p = pContour->points;
    std::vector<Lm3dPoint>& o = pContour->offsets;
    std::vector<int32_t>& marks = pContour->marks;
    const size_t n = p.size();
    if (n < 2 || o.size() != n) return;
    // Where an inward curve is tighter than the bevel width, neighbouring
    // offset rays cross and the wall would fold: such a run collapses to
    // its average. Each collapse makes a run's points equal, so passes stop
    // coming up with new runs; the cap only guards against a cycle.
    for (size_t nPass = 0; nPass <= n; ++nPass) {
        bool bCollapsed = false;
        bool bOpen = false;
        size_t s = 0, e = 0;
        for (size_t j = 0; j + 1 < n; ++j) {
            const bool bEligible = (marks[j] & 0x230) == LM3D_MARK_INWARD;
            if (bEligible && !(o[j] == o[j + 1])) {
                if (ProperlyCross(p[j], o[j], p[j + 1], o[j + 1])) {
                    if (!bOpen) s = j;
                    bOpen = true;
                    e = j + 1;
                    continue;
                }
            } else if (bEligible) {
                continue;
            }
            if (!bOpen) continue;
            while (s > 0 && o[s - 1] == o[s]) --s;
            while (e + 1 < n && o[e + 1] == o[e]) ++e;
            Lm3dPoint avg;
            for (size_t k = s; k <= e; ++k) avg.x += o[k].x, avg.y += o[k].y, avg.z += o[k].z;
            const double cnt = static_cast<double>(e - s + 1);
            avg.x /= cnt, avg.y /= cnt, avg.z /= cnt;
            for (size_t k = s; k <= e; ++k) {
                o[k] = avg;
                marks[k] |= LM3D_MARK_COLLAPSED;
            }
            bOpen = false;
            bCollapsed = true;
        }
        if (!bCollapsed) break;
    }
    for (size_t j = 0; j + 1 < n; ++j) {
        if ((marks[j] & LM3D_MARK_CURVE) && !(o[j] == o[j + 1]) && Dist(o[j], o[j + 1]) < 0.1) {
            o[j] = o[j + 1];
            marks[j] |= LM3D_MARK_COLLAPSED;
            marks[j + 1] |= LM3D_MARK_COLLAPSED;
        }
    }
}

void Bounds(Lm3dOutlineGeometry* pGeom)
{
    if (pGeom->contours.empty() || pGeom->contours.front().points.empty()) return;
    const Lm3dPoint first = pGeom->contours.front().points.front();
    pGeom->outlineMin = pGeom->outlineMax = pGeom->offsetMin = pGeom->offsetMax = first;
    auto grow = [](Lm3dPoint* pMin, Lm3dPoint* pMax, const Lm3dPoint& q) {
        pMin->x = std::min(pMin->x, q.x), pMin->y = std::min(pMin->y, q.y), pMin->z = std::min(pMin->z, q.z);
        pMax->x = std::max(pMax->x, q.x), pMax->y = std::max(pMax->y, q.y), pMax->z = std::max(pMax->z, q.z);
    };
    for (const Lm3dContour& c : pGeom->contours) {
        for (const Lm3dPoint& q : c.points) grow(&pGeom->outlineMin, &pGeom->outlineMax, q);
        for (const Lm3dPoint& q : c.offsets) grow(&pGeom->offsetMin, &pGeom->offsetMax, q);
    }
}

} // namespace lm3dgeom
