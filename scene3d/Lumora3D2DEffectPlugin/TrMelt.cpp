/*
 * Slices the picture into a grid of flat quads and lowers its bands as the visibility falls, while
 * each quad keeps its size and its piece of the texture. Disp builds the list afresh on each call.
 */
#include "scene3d/Lumora3D2DEffectPlugin/TrMelt.h"

bool CTrMelt::BuildPolygons(const EFFECT_DISP_PARAM& p, CFxPolygons& out)
{
    out.Clear();
    if (!p.enable || p.type < 0 || p.type > 1) return false;
    const auto e = Visibility(p.type, p.progress);
    if (!e) return false;
    const float a = *e;
    const CFxRect rc = ScaledRect(p);
    const CFxWindow tw = TextureWindow(p);
    const float sw = (rc.X2 - rc.X1) / 100, su = (tw.uHigh - tw.uLow) / 100;
    const float bh = (rc.Y2 - rc.Y1) / 10, sv = (tw.vHigh - tw.vLow) / 10;
    out.Reserve(1000);
    for (int i = 0; i < 100; ++i) {
        const float xR = rc.X1 + static_cast<float>(i + 1) * sw, xL = xR - sw;
        const float uL = tw.uLow + static_cast<float>(i) * su, uR = uL + su;
        for (int j = 1; j <= 10; ++j) {
            // The band tops are scaled by a, but not the height bh. At a = 1 the bands tile the
            // rectangle, at 0.5 neighbours overlap by half, and at 0 they all lie just below Y1.
            const float top = rc.Y1 + static_cast<float>(j) * bh * a;
            const float vTop = tw.vHigh - static_cast<float>(j) * sv;
            out.AddQuad({xL, top, 0, uL, vTop}, {xL, top - bh, 0, uL, vTop + sv}, {xR, top - bh, 0, uR, vTop + sv},
                        {xR, top, 0, uR, vTop});
        }
    }
    return true;
}

int CTrMelt::Disp(const EFFECT_DISP_PARAM* pParam)
{
    CFxPolygons polygons;
    if (BuildPolygons(*pParam, polygons)) polygons.Submit();
    return 1;
}
