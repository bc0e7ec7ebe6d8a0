#include "scene3d/Lumora3D2DEffectPlugin/TrPageCurl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCells = 64;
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
        E = 1 - p.progress;
    }
    // A rectangle without area has no aspect to divide by and shows nothing.
    if (p.x2 == p.x1 || p.y2 == p.y1) return false;
    const PAGE_DIRECTION& dir = kDirections[nType % 8];
    const float sinPhi = std::sin(dir.phi), cosPhi = std::cos(dir.phi);
    const float A = (p.y2 - p.y1) / (p.x2 - p.x1);

    static thread_local float s_r[kPoints * kPoints];
    static thread_local float s_q[kPoints * kPoints];
    float rMin = INFINITY, rMax = -INFINITY;
    for (int i = 0; i < kPoints; ++i) {
        const float b = (static_cast<float>(i) / kCells) * A;
        for (int j = 0; j < kPoints; ++j) {
            const float a = static_cast<float>(j) / kCells;
            const float r = a * cosPhi - b * sinPhi;
            s_r[i * kPoints + j] = r;
            s_q[i * kPoints + j] = a * sinPhi + b * cosPhi;
            rMin = std::min(rMin, r);
            rMax = std::max(rMax, r);
        }
    }
    const float span = rMax - rMin;
    const float l = 1.2f * (1 - E) + 0.2f, o = l - 0.4f;
    const float R = 0.4f / kPi;
    const float k = kSceneScale;
    const float w = p.x2 - p.x1, hOverA = (p.y2 - p.y1) / A;

    out.Reserve(kPoints * kPoints, kCells * kCells * 2);
    for (int i = 0; i < kPoints; ++i) {
        for (int j = 0; j < kPoints; ++j) {
            const float r = s_r[i * kPoints + j], q = s_q[i * kPoints + j];
            const float m = (r - rMin) / span;
            float z = 0, mm = m;
            if (o <= m && m <= l) {
                const float theta = kPi * (m - l) / 0.4f - kPi / 2;
                z = R - R * std::sin(theta);
                mm = o - R * std::cos(theta);
            } else if (m > l) {
                z = 0.2546479f;
                mm = o + (l - m);
            }
            const float rr = mm * span + rMin;
            CFxVertex v;
            v.x = ((q * sinPhi + rr * cosPhi) * w + p.x1) * k;
            v.y = ((q * cosPhi - rr * sinPhi) * hOverA + p.y1) * k;
            v.z = z * k;
            OffsetTexture(p, static_cast<float>(j) / kCells, static_cast<float>(i) / kCells, v.u, v.v);
            out.AddVertex(v);
        }
    }
    for (int ii = 0; ii < kCells; ++ii) {
        const int i = dir.bRowsDescending ? kCells - 1 - ii : ii;
        for (int jj = 0; jj < kCells; ++jj) {
            const int j = dir.bColumnsDescending ? kCells - 1 - jj : jj;
            const auto at = [](int row, int col) { return static_cast<uint16_t>(row * kPoints + col); };
            const uint16_t p00 = at(i, j), p01 = at(i, j + 1), p11 = at(i + 1, j + 1), p10 = at(i + 1, j);
            if (dir.bAntiSplit) {
                out.AddTriangle(p00, p01, p10);
                out.AddTriangle(p01, p11, p10);
            } else {
                out.AddTriangle(p00, p01, p11);
                out.AddTriangle(p11, p10, p00);
            }
        }
    }
    return true;
}

int CTrPageCurl::Disp(const EFFECT_DISP_PARAM* pParam)
{
    CFxPolygons polygons;
    if (!BuildPolygons(*pParam, polygons)) return 1;
    glEnable(GL_DEPTH_TEST);
    if (!pParam->singleSided) glDisable(GL_CULL_FACE);
    polygons.Submit();
    if (!pParam->singleSided) {
        glCullFace(GL_BACK);
        glEnable(GL_CULL_FACE);
    }
    return 1;
}
