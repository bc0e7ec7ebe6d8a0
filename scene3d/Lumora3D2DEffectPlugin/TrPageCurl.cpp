/*
 * Bends a grid of points round a half cylinder and draws it as one indexed mesh. BuildPolygons
 * projects each point on the direction of travel and scales that to a position m from 0 to 1.
 * Points before the moving band stay flat, those in it go round the cylinder, and those beyond it
 * lie turned over on top. Disp sets depth testing and culling for the submit.
 */
#include "scene3d/Lumora3D2DEffectPlugin/TrPageCurl.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kCells = 64;
// 65 points a side make 4225, which fits the 16-bit corner indices.
constexpr int kPoints = kCells + 1;
constexpr float kPi = 3.14159265358979323846f;

struct PAGE_DIRECTION {
    float phi;
    bool bRowsDescending;
    bool bColumnsDescending;
    bool bAntiSplit;
};
constexpr PAGE_DIRECTION kDirections[8] = {
    {0.0f, false, false, false},          {kPi / 8, true, false, false},
    {kPi / 2, true, false, false},        {7 * kPi / 8, true, true, true},
    {kPi, false, true, false},            {9 * kPi / 8, false, true, false},
    {3 * kPi / 2, false, false, false},   {15 * kPi / 8, false, false, true},
};

// The cell order of each direction is fixed, so its corner table is made
// once.
const uint16_t* Corners(int d)
{
    // Built on the first call and unchanged after it, so the pointer given to SetGrid outlives
    // BuildPolygons.
    static const std::array<std::vector<uint16_t>, 8> s_tables = [] {
        std::array<std::vector<uint16_t>, 8> tables;
        for (int n = 0; n < 8; ++n) {
            const PAGE_DIRECTION& dir = kDirections[n];
            tables[n] = MakeCellCorners(kCells, dir.bRowsDescending, dir.bColumnsDescending, dir.bAntiSplit);
        }
        return tables;
    }();
    return s_tables[static_cast<size_t>(d)].data();
}

// cos and sin of an angle, multiplied as complex numbers to add angles.
struct CIS {
    float c, s;
    CIS operator*(const CIS& o) const { return {c * o.c - s * o.s, c * o.s + s * o.c}; }
};
CIS Cis(float a) { return {std::cos(a), std::sin(a)}; }

} // namespace

bool CTrPageCurl::BuildPolygons(const EFFECT_DISP_PARAM& p, CFxPolygons& out)
{
    out.Clear();
    const int nType = p.type;
    if (nType < 0 || nType > 15) return false;
    float E = 0;
    if (nType < 8) {
        if (p.progress >= 1) return false;
        E = p.progress;
    } else {
        // Types 8 to 15 run the curls of types 0 to 7 backwards: type 10 at progress 0.25 has d =
        // 2 and E = 0.75.
        E = 1 - p.progress;
    }
    // A rectangle without area has no aspect to divide by and shows nothing.
    if (p.x2 == p.x1 || p.y2 == p.y1) return false;
    const int d = nType % 8;
    const PAGE_DIRECTION& dir = kDirections[d];
    const float sinPhi = std::sin(dir.phi), cosPhi = std::cos(dir.phi);
    const float A = (p.y2 - p.y1) / (p.x2 - p.x1);

    // r is linear in the grid position, so its extremes lie at the corners.
    const auto rAt = [&](int i, int j) {
        return (static_cast<float>(j) / kCells) * cosPhi - ((static_cast<float>(i) / kCells) * A) * sinPhi;
    };
    const float rCorners[4] = {rAt(0, 0), rAt(0, kCells), rAt(kCells, 0), rAt(kCells, kCells)};
    const float rMin = *std::min_element(rCorners, rCorners + 4), rMax = *std::max_element(rCorners, rCorners + 4);
    const float span = rMax - rMin;
    // The band from o to l is 0.4 wide and moves down as E grows: at E = 0 it is 1 to 1.4, so the
    // picture is still flat, and at E = 1 it is -0.2 to 0.2.
    const float l = 1.2f * (1 - E) + 0.2f, o = l - 0.4f;
    // Half a turn at this radius has an arc of 0.4, the width of the band.
    const float R = 0.4f / kPi;
    const float k = kSceneScale;
    const float w = p.x2 - p.x1, hOverA = (p.y2 - p.y1) / A;

    // The band's angle theta = pi (m - l) / 0.4 - pi / 2 is linear in the
    // grid position too: its cosine and sine come from one factor per
    // column and one per row.
    const float fAngle = kPi / 0.4f / span;
    const CIS base = Cis(fAngle * (-rMin) - kPi * l / 0.4f - kPi / 2);
    CIS columns[kPoints], rows[kPoints];
    for (int n = 0; n < kPoints; ++n) {
        columns[n] = Cis(fAngle * (static_cast<float>(n) / kCells) * cosPhi);
        rows[n] = base * Cis(-fAngle * ((static_cast<float>(n) / kCells) * A) * sinPhi);
    }

    CFxVertex* pOut = out.SetGrid(kPoints * kPoints, Corners(d), kCells * kCells * 2);
    const float uScale = p.texScaleU, uStart = p.texScaleU * p.texStartU;
    const float vScale = p.texScaleV, vStart = p.texScaleV * p.texStartV;
    for (int i = 0; i < kPoints; ++i) {
        const float t = static_cast<float>(i) / kCells;
        const float b = t * A;
        const float v = vScale * (1 - t) + vStart;
        for (int j = 0; j < kPoints; ++j, ++pOut) {
            const float a = static_cast<float>(j) / kCells;
            const float r = a * cosPhi - b * sinPhi;
            const float q = a * sinPhi + b * cosPhi;
            const float m = (r - rMin) / span;
            float z = 0, mm = m;
            if (o <= m && m <= l) {
                // Theta goes from -3 pi / 2 at m = o to -pi / 2 at m = l, so z rises from 0 to 2R
                // while the position goes out to o + R and back to o.
                const CIS theta = rows[i] * columns[j];
                z = R - R * theta.s;
                mm = o - R * theta.c;
            } else if (m > l) {
                // This is 2R, the height at which the band ends, so the parts join without a step.
                // Past l the position runs back from o: m = l + 0.1 lands at o - 0.1.
                z = 0.2546479f;
                mm = o + (l - m);
            }
            const float rr = mm * span + rMin;
            // Turns (rr, q) back by phi. With rr = r this gives a and b again, so flat points stay
            // in place.
            pOut->x = ((q * sinPhi + rr * cosPhi) * w + p.x1) * k;
            pOut->y = ((q * cosPhi - rr * sinPhi) * hOverA + p.y1) * k;
            pOut->z = z * k;
            pOut->u = uScale * a + uStart;
            pOut->v = v;
        }
    }
    return true;
}

int CTrPageCurl::Disp(const EFFECT_DISP_PARAM* pParam)
{
    CFxPolygons polygons;
    if (!BuildPolygons(*pParam, polygons)) return 1;
    glEnable(GL_DEPTH_TEST);
    // The turned part shows its back, which culling could drop, so culling is off for the submit
    // and switched on after it.
    if (!pParam->singleSided) glDisable(GL_CULL_FACE);
    polygons.Submit();
    if (!pParam->singleSided) {
        glCullFace(GL_BACK);
        glEnable(GL_CULL_FACE);
    }
    return 1;
}
