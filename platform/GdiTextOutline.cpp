// The GGO_NATIVE form of a glyph outline, written from the glyph engine's
// contours. The buffer is what GDI hands out for TrueType faces: every
// contour starts at an on-curve point, straight runs go into TT_PRIM_LINE
// records, quadratic runs into TT_PRIM_QSPLINE records whose on-curve
// points between two controls are implied as their midpoints, and the
// closing edge back to the start is implicit unless it is a curve. Readers
// of this buffer (the 3D outline builder) know only these two record kinds
// well, so cubic outlines are handed over as quadratic pieces.

#include "platform/GdiTextInternal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/GdiText.h"

namespace kwgdi {

namespace {

// Pieces beyond this add nothing a 16.16 buffer can hold.
constexpr int kMaxCubicPieces = 256;
// A glyph's points come from the font file: a bound on what one outline
// may cost, far above any real glyph (a dense kanji is a few kilobytes).
constexpr size_t kMaxNativeBytes = size_t{16} << 20;

int32_t ToFixed(double v)
{
    const double f = std::round(v * 65536.0);
    return static_cast<int32_t>(std::clamp(f, -2147483648.0, 2147483647.0));
}

class CWriter {
public:
    explicit CWriter(std::vector<BYTE>* pOut, double dx, double dy) : m_pOut(pOut), m_dx(dx), m_dy(dy) {}
    size_t Begin(double x, double y)
    {
        const size_t nAt = m_pOut->size();
        Put32(0);
        Put32(TT_POLYGON_TYPE);
        Point(x, y);
        return nAt;
    }
    void End(size_t nAt)
    {
        const uint32_t cb = static_cast<uint32_t>(m_pOut->size() - nAt);
        for (int i = 0; i < 4; ++i) (*m_pOut)[nAt + i] = static_cast<BYTE>(cb >> (8 * i));
    }
    void Record(WORD wType, const std::vector<double>& xy)
    {
        if (xy.empty()) return;
        Put16(wType);
        Put16(static_cast<WORD>(xy.size() / 2));
        for (size_t i = 0; i + 1 < xy.size(); i += 2) Point(xy[i], xy[i + 1]);
    }

private:
    void Point(double x, double y)
    {
        Put32(static_cast<uint32_t>(ToFixed(x + m_dx)));
        Put32(static_cast<uint32_t>(ToFixed(y + m_dy)));
    }
    void Put16(uint16_t v)
    {
        m_pOut->push_back(static_cast<BYTE>(v));
        m_pOut->push_back(static_cast<BYTE>(v >> 8));
    }
    void Put32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) m_pOut->push_back(static_cast<BYTE>(v >> (8 * i)));
    }
    std::vector<BYTE>* m_pOut;
    double m_dx, m_dy;
};

// A record holds at most 65535 points; longer runs continue in a record of
// the same kind, which a reader joins seamlessly (the pen carries over).
void Flush(CWriter& w, WORD wType, std::vector<double>* pRun)
{
    constexpr size_t kMaxValues = 2 * 65535;
    for (size_t i = 0; i < pRun->size(); i += kMaxValues) {
        const size_t n = std::min(kMaxValues, pRun->size() - i);
        w.Record(wType, std::vector<double>(pRun->begin() + static_cast<ptrdiff_t>(i),
                                            pRun->begin() + static_cast<ptrdiff_t>(i + n)));
    }
    pRun->clear();
}

} // namespace

void SplitCubic(const double p[8], double dTolerance, std::vector<double>* pOut)
{
    // The quadratic with control (3 (P1 + P2) - (P0 + P3)) / 4 stays within
    // sqrt(3)/36 |P3 - 3 P2 + 3 P1 - P0| of the cubic at the same parameter,
    // and that third difference shrinks with the cube of a piece's length.
    const double dx = p[6] - 3 * p[4] + 3 * p[2] - p[0];
    const double dy = p[7] - 3 * p[5] + 3 * p[3] - p[1];
    const double dErr = std::sqrt(3.0) / 36.0 * std::hypot(dx, dy);
    int n = 1;
    if (dTolerance > 0 && dErr > dTolerance) {
        n = static_cast<int>(std::ceil(std::cbrt(dErr / dTolerance)));
        n = std::clamp(n, 1, kMaxCubicPieces);
    }
    auto at = [&](double t, int k) {   // k 0: x, 1: y
        const double s = 1 - t;
        return s * s * s * p[k] + 3 * s * s * t * p[2 + k] + 3 * s * t * t * p[4 + k] + t * t * t * p[6 + k];
    };
    auto slope = [&](double t, int k) {
        const double s = 1 - t;
        return 3 * (s * s * (p[2 + k] - p[k]) + 2 * s * t * (p[4 + k] - p[2 + k]) + t * t * (p[6 + k] - p[4 + k]));
    };
    for (int i = 0; i < n; ++i) {
        const double t0 = static_cast<double>(i) / n, t1 = static_cast<double>(i + 1) / n, h = t1 - t0;
        double q[2];
        for (int k = 0; k < 2; ++k) {
            const double a = i == 0 ? p[k] : at(t0, k);
            const double d = i == n - 1 ? p[6 + k] : at(t1, k);
            const double b = a + slope(t0, k) * h / 3, c = d - slope(t1, k) * h / 3;
            q[k] = (3 * (b + c) - (a + d)) / 4;
        }
        pOut->push_back(q[0]);
        pOut->push_back(q[1]);
        pOut->push_back(i == n - 1 ? p[6] : at(t1, 0));
        pOut->push_back(i == n - 1 ? p[7] : at(t1, 1));
    }
}

bool NativeOutline(const CGlyphContours& contours, double dx, double dy, std::vector<BYTE>* pOut)
{
    std::vector<BYTE>& out = *pOut;
    out.clear();
    CWriter w(&out, dx, dy);
    for (const std::vector<COutlinePoint>& c : contours) {
        if (c.empty()) continue;
        // The walk starts at an on-curve point and ends with it again; a
        // contour of controls alone starts at the midpoint TrueType implies
        // between its last and first.
        std::vector<COutlinePoint> pts;
        pts.reserve(c.size() + 2);
        auto itOn = std::find_if(c.begin(), c.end(), [](const COutlinePoint& q) { return q.kind == EOutlinePoint::On; });
        if (itOn != c.end()) {
            pts.insert(pts.end(), itOn, c.end());
            pts.insert(pts.end(), c.begin(), itOn);
        } else {
            pts.push_back({(c.back().x + c.front().x) / 2, (c.back().y + c.front().y) / 2, EOutlinePoint::On});
            pts.insert(pts.end(), c.begin(), c.end());
        }
        pts.push_back(pts.front());
        const size_t nLast = pts.size() - 1;
        const size_t nAt = w.Begin(pts[0].x, pts[0].y);
        std::vector<double> lines, curve;
        size_t i = 1;
        while (i <= nLast) {
            // Each pending value becomes four bytes of the buffer.
            if (out.size() + 4 * lines.size() > kMaxNativeBytes) {
                out.clear();
                return false;
            }
            const COutlinePoint& q = pts[i];
            if (q.kind == EOutlinePoint::Conic) {
                Flush(w, TT_PRIM_LINE, &lines);
                size_t j = i;
                while (j < nLast && pts[j].kind == EOutlinePoint::Conic) {
                    curve.push_back(pts[j].x);
                    curve.push_back(pts[j].y);
                    ++j;
                }
                // The run ends on the next point whatever its kind, so a
                // malformed run still closes where the font says.
                curve.push_back(pts[j].x);
                curve.push_back(pts[j].y);
                Flush(w, TT_PRIM_QSPLINE, &curve);
                i = j + 1;
            } else if (q.kind == EOutlinePoint::Cubic && i + 2 <= nLast && pts[i + 1].kind == EOutlinePoint::Cubic) {
                Flush(w, TT_PRIM_LINE, &lines);
                const COutlinePoint& p0 = pts[i - 1];
                const double cubic[8] = {p0.x, p0.y, q.x, q.y, pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y};
                std::vector<double> pieces;
                SplitCubic(cubic, 1.0 / 16.0, &pieces);
                // Each piece is a record of its own: its end is an on-curve
                // point that no midpoint of two controls would give.
                for (size_t k = 0; k + 3 < pieces.size(); k += 4) {
                    curve.assign(pieces.begin() + static_cast<ptrdiff_t>(k), pieces.begin() + static_cast<ptrdiff_t>(k + 4));
                    Flush(w, TT_PRIM_QSPLINE, &curve);
                }
                i += 3;
            } else {
                // The straight edge back to the start is implied.
                if (i < nLast) {
                    lines.push_back(q.x);
                    lines.push_back(q.y);
                }
                ++i;
            }
        }
        Flush(w, TT_PRIM_LINE, &lines);
        w.End(nAt);
        if (out.size() > kMaxNativeBytes) {
            out.clear();
            return false;
        }
    }
    return true;
}

} // namespace kwgdi
