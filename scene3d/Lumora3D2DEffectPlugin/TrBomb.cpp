/*
 * Turns the parameter block into 64 tumbling tiles and draws them. Visibility gives one value for
 * the whole picture, TileState staggers it by distance from the centre, and the result K drives
 * each tile's shift, turn, size and alpha together. Vertices are transformed here, so Disp just
 * submits the list.
 */
#include "scene3d/Lumora3D2DEffectPlugin/TrBomb.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

float CTrBomb::TileState(int g, int r, float e)
{
    // The tile's distance in tiles from the central 2 x 2 block.
    const int c = (std::abs(2 * g - 7) - 1) / 2 + (std::abs(2 * r - 7) - 1) / 2;
    // A central tile (c = 0) falls from 1 to 0 as e goes from 1 to about 0.55; a corner tile (c =
    // 6) starts near 0.45 and ends at 0. At e = 0.5 the centre is gone and the corners still
    // stand.
    return std::clamp(2.2f * e - (1.2f - 0.2f * static_cast<float>(c)), 0.0f, 1.0f);
}

bool CTrBomb::BuildPolygons(const EFFECT_DISP_PARAM& p, CFxPolygons& out)
{
    out.Clear();
    if (p.type < 0 || p.type > 1) return false;
    const auto e = Visibility(p.type, p.progress);
    if (!e) return false;
    const CFxRect rc = ScaledRect(p);
    const float tw = (p.x2 - p.x1) * kSceneScale / 8, th = (p.y2 - p.y1) * kSceneScale / 8;
    const float hw = tw / 2, hh = th / 2;
    // For an empty rectangle the axis stays zero, and Rotate then leaves the matrix alone.
    float ex = tw, ey = th;
    if (const float len = std::sqrt(tw * tw + th * th); len != 0) {
        ex = tw / len;
        ey = th / len;
    }
    const float tu = p.texScaleU / 8, tv = p.texScaleV / 8;
    const float uo = p.texScaleU * p.texStartU, vo = p.texScaleV * p.texStartV;
    const float cx = (p.x2 - p.x1) * kSceneScale / 2 + rc.X1, cy = (p.y2 - p.y1) * kSceneScale / 2 + rc.Y1;

    out.Reserve(128);
    for (int r = 0; r < 8; ++r) {
        for (int g = 0; g < 8; ++g) {
            const float K = TileState(g, r, *e);
            const float N = 1 - K, o = 0.8f * N * hw, lift = 1.6f * N * hw;
            const bool bUpper = r >= 4, bRight = g >= 4;
            CFxMatrix m;
            // Points meet these steps in reverse: scaled and turned about the tile's own centre,
            // then moved out to its place. Another order would swing the tile about the picture's
            // centre.
            m.Translate(cx, cy, 0);
            m.Translate(static_cast<float>(2 * g - 7) * hw, static_cast<float>(2 * r - 7) * hh, 0);
            m.Translate(bRight ? o : -o, bUpper ? o : -o, lift);
            // Signs of (ex, ey) in the axis, by quadrant: lower left, lower
            // right, upper left, upper right.
            constexpr float kAxisSigns[4][2] = {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}};
            const float* sign = kAxisSigns[(bUpper ? 2 : 0) + (bRight ? 1 : 0)];
            m.Rotate(180 * N, sign[0] * ex, sign[1] * ey, 0);
            m.Scale(0.7f + 0.3f * K);
            const float uL = uo + static_cast<float>(g) * tu, uR = uL + tu;
            // Rows count from the y1 side while v runs the other way, so row 7 takes the first
            // slice.
            const float vT = vo + static_cast<float>(7 - r) * tv, vB = vT + tv;
            CFxVertex a {0, 0, 0, uL, vT}, b {0, 0, 0, uL, vB}, c {0, 0, 0, uR, vB}, d {0, 0, 0, uR, vT};
            m.Apply(-hw, hh, 0, a);
            m.Apply(-hw, -hh, 0, b);
            m.Apply(hw, -hh, 0, c);
            m.Apply(hw, hh, 0, d);
            const float alpha = ApplyTint(K, p.tintA);
            out.AddQuad(a, b, c, d);
            out.SetLastColour({ApplyTint(1, p.tintR), ApplyTint(1, p.tintG), ApplyTint(1, p.tintB), alpha});
            if (!p.singleSided) {
                // The same corners in reverse order face the other way, in a darker base colour of
                // 0.3.
                out.AddQuad(d, c, b, a);
                out.SetLastColour({ApplyTint(0.3f, p.tintR), ApplyTint(0.3f, p.tintG), ApplyTint(0.3f, p.tintB), alpha});
            }
        }
    }
    return true;
}

int CTrBomb::Disp(const EFFECT_DISP_PARAM* pParam)
{
    CFxPolygons polygons;
    if (BuildPolygons(*pParam, polygons)) polygons.Submit();
    return 1;
}
