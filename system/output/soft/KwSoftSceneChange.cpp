#include "system/output/soft/KwSoftSceneChange.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "scene3d/Lumora3DRender2/Render2ChangeEdges.h"

namespace {

// The picture space in units: the library's rectangle of a full frame.
constexpr float kL = -960, kB = -540, kR = 960, kT = 540;
constexpr float kW = kR - kL, kH = kT - kB;

using Edge = Ren2Edge;

struct CFrame {
    const uint32_t* pSrc;
    uint32_t* pDst;
    int w, h;
};

// The pixels whose centres lie in [a, b) of the frame's axis of n pixels,
// the axis spanning nUnits units from its start.
void Span(double a, double b, int n, int& i0, int& i1)
{
    i0 = std::clamp(int(std::ceil(a - 0.5)), 0, n);
    i1 = std::clamp(int(std::ceil(b - 0.5)), 0, n);
}

// The part [x0, x1] x [y0, y1] of the picture (units), showing it moved
// by (dx, dy), as the library's quad of that part covers the frame and
// samples its nearest texel.
void DrawPart(const CFrame& f, float x0, float y0, float x1, float y1, float dx = 0, float dy = 0)
{
    x0 = std::max(x0, std::max(kL, kL + dx));
    x1 = std::min(x1, std::min(kR, kR + dx));
    y0 = std::max(y0, std::max(kB, kB + dy));
    y1 = std::min(y1, std::min(kT, kT + dy));
    if (x1 <= x0 || y1 <= y0) return;
    // Frame columns run left to right, rows top line first (y falls).
    const double sx = double(f.w) / kW, sy = double(f.h) / kH;
    int c0, c1, r0, r1;
    Span((double(x0) - kL) * sx, (double(x1) - kL) * sx, f.w, c0, c1);
    Span((double(kT) - y1) * sy, (double(kT) - y0) * sy, f.h, r0, r1);
    if (c0 >= c1 || r0 >= r1) return;
    std::vector<int> cols(size_t(c1 - c0));
    for (int c = c0; c < c1; ++c) {
        const double s = ((c + 0.5) / sx + kL - (kL + dx)) / kW;
        cols[size_t(c - c0)] = std::clamp(int(std::floor(s * f.w)), 0, f.w - 1);
    }
    for (int r = r0; r < r1; ++r) {
        const double t = ((kT + dy) - (kT - (r + 0.5) / sy)) / kH;
        const int nRow = std::clamp(int(std::floor(t * f.h)), 0, f.h - 1);
        const uint32_t* pIn = f.pSrc + size_t(nRow) * f.w;
        uint32_t* pOut = f.pDst + size_t(r) * f.w + c0;
        for (size_t i = 0; i < cols.size(); ++i) pOut[i] = pIn[cols[i]];
    }
}

void DrawEdgeBand(const CFrame& f, Edge e, float q)
{
    switch (e) {
    case Edge::Bottom: DrawPart(f, kL, kB, kR, kB + q * kH); break;
    case Edge::Top: DrawPart(f, kL, kT - q * kH, kR, kT); break;
    case Edge::Left: DrawPart(f, kL, kB, kL + q * kW, kT); break;
    case Edge::Right: DrawPart(f, kR - q * kW, kB, kR, kT); break;
    }
}

void DrawSlide(const CFrame& f, Edge e, float q)
{
    const float u = 1 - q;
    switch (e) {
    case Edge::Bottom: DrawPart(f, kL, kB, kR, kT, 0, -u * kH); break;
    case Edge::Top: DrawPart(f, kL, kB, kR, kT, 0, u * kH); break;
    case Edge::Left: DrawPart(f, kL, kB, kR, kT, -u * kW, 0); break;
    case Edge::Right: DrawPart(f, kL, kB, kR, kT, u * kW, 0); break;
    }
}

// The cross-fade program: each channel source x e + below x (1 - e), as
// 8 bits rounded to the nearest.
void CrossFade(const CFrame& f, float fEffect)
{
    const float e = std::clamp(fEffect, 0.0f, 1.0f);
    const size_t n = size_t(f.w) * f.h;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t a = f.pSrc[i], b = f.pDst[i];
        uint32_t c = 0;
        for (int s = 0; s < 32; s += 8) {
            const float v = float((a >> s) & 0xFF) / 255.0f * e + float((b >> s) & 0xFF) / 255.0f * (1 - e);
            c |= uint32_t(std::clamp(int(v * 255.0f + 0.5f), 0, 255)) << s;
        }
        f.pDst[i] = c;
    }
}

} // namespace

bool KwSoftDrawsSceneChange(int nType, int)
{
    switch (nType) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:
    case 26: case 27: case 28: case 29:
        return true;
    // Known to the library and drawn there otherwise than here.
    case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 19:
    case 20: case 21: case 22: case 23: case 24: case 25: case 31: case 32:
        return false;
    default:
        // The library draws a type it does not know as nothing, as here.
        return nType > 0;
    }
}

float KwSoftSceneChangeProgress(int nCountdown, int nFrames)
{
    if (nCountdown < 0) return 0;
    if (nCountdown >= nFrames) return nFrames <= 0 && nCountdown == 0 ? 1.0f : 0.0f;
    return std::clamp(1.0f - float(nCountdown) / float(nFrames), 0.0f, 1.0f);
}

bool KwSoftDrawSceneChange(const uint32_t* pSource, uint32_t* pDst, int nWidth, int nHeight, int nType,
                           int nDirection, float fProgress)
{
    if (!KwSoftDrawsSceneChange(nType, nDirection)) return false;
    if (!pSource || !pDst || nWidth <= 0 || nHeight <= 0) return true;
    const CFrame f {pSource, pDst, nWidth, nHeight};
    const float p = std::clamp(fProgress, 0.0f, 1.0f), q = 1 - p;
    const int d = nDirection;
    switch (nType) {
    case 1: DrawPart(f, kL, kB, kR, kT); break;
    case 3: DrawEdgeBand(f, Ren2InEdge(d), p); break;
    case 4: DrawEdgeBand(f, Ren2OutEdge(d), q); break;
    case 5: DrawSlide(f, Ren2InEdge(d), p); break;
    case 6: DrawSlide(f, Ren2OutEdge(d), q); break;
    case 7: CrossFade(f, p); break;
    case 8: CrossFade(f, q); break;
    case 26:
    case 27: {
        const float k = (nType == 26 ? p : q) / 2;
        if (d == 3 || d == 4) {
            DrawEdgeBand(f, Edge::Left, k);
            DrawEdgeBand(f, Edge::Right, k);
        } else {
            DrawEdgeBand(f, Edge::Top, k);
            DrawEdgeBand(f, Edge::Bottom, k);
        }
        break;
    }
    case 28:
    case 29: {
        const float k = (nType == 28 ? p : q) / 2;
        if (d == 3 || d == 4) DrawPart(f, -k * kW, kB, k * kW, kT);
        else DrawPart(f, kL, -k * kH, kR, k * kH);
        break;
    }
    default: break;
    }
    return true;
}
