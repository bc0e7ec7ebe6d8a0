/*
 * Rolls the picture up, or unrolls it, along one of eight directions. Every grid point is given a
 * travel position U along the direction; points past the roll line L stay flat, the others are
 * moved onto a spiral sampled once per call. The result is turned back into picture axes and
 * stored as a triangle grid, which Disp draws with both sides visible.
 */
#include "scene3d/Lumora3D2DEffectPlugin/TrCurl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kCells = 32;
constexpr int kPoints = kCells + 1;
constexpr float kPi = 3.14159265358979323846f;
constexpr float kSearchTolerance = 1.0f / 330;

struct CURL_DIRECTION {
    float sinPhi, cosPhi, Q;
};

CURL_DIRECTION Direction(int nType)
{
    const int d = nType % 8;
    const float phi = static_cast<float>(d) * (kPi / 4);
    // The diagonal is longer by the root of 2; dividing by Q keeps travel within 0 to 1. For type
    // 1, (s, t) = (0, 1) gives 0 and (1, 0) gives 1.
    return {std::sin(phi), std::cos(phi), d % 2 ? std::sqrt(2.0f) : 1.0f};
}

float Travel(const CURL_DIRECTION& dir, float a, float b) { return (a * dir.cosPhi - b * dir.sinPhi) / dir.Q + 0.5f; }

} // namespace

float CTrCurl::TravelPosition(int nType, float s, float t)
{
    return Travel(Direction(nType), s - 0.5f, t - 0.5f);
}

bool CTrCurl::BuildPolygons(const EFFECT_DISP_PARAM& p, CFxPolygons& out)
{
    out.Clear();
    const int nType = p.type;
    if (nType < 0 || nType > 15) return false;
    const float J = std::clamp(p.progress, 0.0f, 1.1f);
    float L = 0;
    // Types 0 to 7 start flat and roll up as L grows; 8 to 15 run backwards, from L = 1.1, fully
    // rolled, to 0, flat.
    if (nType < 8) {
        if (J >= 1.1f) return false;
        L = J;
    } else {
        L = 1.1f - J;
    }
    const CURL_DIRECTION dir = Direction(nType);
    const int d = nType % 8;
    // In these two directions points of equal travel lie along P01 to P10, so the anti split puts
    // the cell's diagonal along the roll instead of across it.
    const bool bAntiSplit = d == 3 || d == 7;

    float sample[kPoints], c[kPoints], h[kPoints];
    for (int j = 0; j < kPoints; ++j) {
        const float s = static_cast<float>(j) / kCells;
        // Two turns per unit of travel. At s = L the angle is 0, so the roll meets the flat part
        // without a step. With L = 0.5, s = 0.25 is half a turn back: c = 0.5, h = 0.205.
        const float theta = 4 * kPi * (s - L);
        const float rho = 0.1f + 0.01f * s;
        sample[j] = s;
        c[j] = L + rho * std::sin(theta);
        h[j] = rho * (1 - std::cos(theta));
    }

    const CFxRect rc = ScaledRect(p);
    const float W = (p.x2 - p.x1) * kSceneScale, H = (p.y2 - p.y1) * kSceneScale;
    // Static because the list keeps just a pointer to the table.
    static const std::vector<uint16_t> s_main = MakeCellCorners(kCells, false, false, false);
    static const std::vector<uint16_t> s_anti = MakeCellCorners(kCells, false, false, true);
    CFxVertex* pOut = out.SetGrid(kPoints * kPoints, (bAntiSplit ? s_anti : s_main).data(), kCells * kCells * 2);
    for (int i = 0; i < kPoints; ++i) {
        for (int j = 0; j < kPoints; ++j, ++pOut) {
            const float a = static_cast<float>(j) / kCells - 0.5f, b = static_cast<float>(i) / kCells - 0.5f;
            const float U = Travel(dir, a, b);
            const float V = a * dir.sinPhi + b * dir.cosPhi;
            float Uw = U, Z = 0;
            if (U <= L) {
                // The halving search comes within its tolerance of U; the
                // last steps settle the two samples that bracket it.
                int n = 16;
                // From 16 these steps reach 1 to 31, so reads stay inside the array; the loops
                // after them can still get to 0 and 32.
                for (int step = 8; step >= 1; step /= 2) {
                    if (sample[n] > U + kSearchTolerance) n -= step;
                    else if (sample[n] < U - kSearchTolerance) n += step;
                }
                while (n > 0 && sample[n] > U) --n;
                while (n < kCells && sample[n + 1] <= U) ++n;
                if (sample[n] == U || n == kCells) {
                    Uw = c[n];
                    Z = h[n];
                } else {
                    // The clamp covers a U rounded to just under 0, where the fraction would be
                    // negative.
                    const float f = std::clamp((U - sample[n]) / (sample[n + 1] - sample[n]), 0.0f, 1.0f);
                    Uw = c[n] + (c[n + 1] - c[n]) * f;
                    Z = h[n] + (h[n + 1] - h[n]) * f;
                }
            }
            const float X = (Uw - 0.5f) * dir.Q;
            // Undoes the turn into U and V, so a point with Uw = U and Z = 0 lands exactly on its
            // flat place, up to rounding.
            pOut->x = (V * dir.sinPhi + X * dir.cosPhi + 0.5f) * W + rc.X1;
            pOut->y = (V * dir.cosPhi - X * dir.sinPhi + 0.5f) * H + rc.Y1;
            pOut->z = Z * W;
            OffsetTexture(p, static_cast<float>(j) / kCells, static_cast<float>(i) / kCells, pOut->u, pOut->v);
        }
    }
    return true;
}

int CTrCurl::Disp(const EFFECT_DISP_PARAM* pParam)
{
    CFxPolygons polygons;
    if (!BuildPolygons(*pParam, polygons)) return 1;
    // The roll shows the back of the picture too. Afterwards back-face culling is on, whatever the
    // state was before.
    glDisable(GL_CULL_FACE);
    polygons.Submit();
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    return 1;
}
