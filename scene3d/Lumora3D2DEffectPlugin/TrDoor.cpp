/*
 * Draws the picture as one flat quad turned about a hinge along one of its edges. Disp lets
 * BuildPolygons fill a local list and submits it if there is something to show. Types come in
 * pairs per hinge, the odd one playing the swing backwards.
 */
#include "scene3d/Lumora3D2DEffectPlugin/TrDoor.h"

#include <algorithm>

namespace {

struct DOOR_HINGE {
    bool bPivotAtX2Y2;
    float ax, ay, az;
};
// By type / 2: the x1, x2, y2 and y1 sides.
constexpr DOOR_HINGE kHinges[4] = {
    {false, 0, 1, 0},
    {true, 0, -1, 0},
    {true, 1, 0, 0},
    {false, -1, 0, 0},
};

} // namespace

float CTrDoor::SwingDegrees(int nType, float fProgress)
{
    const float a = 130 * std::clamp(fProgress, 0.0f, 1.0f);
    return nType % 2 ? 130 - a : a;
}

bool CTrDoor::BuildPolygons(const EFFECT_DISP_PARAM& p, CFxPolygons& out)
{
    out.Clear();
    if (!p.enable || p.type < 0 || p.type > 7) return false;
    const CFxRect rc = ScaledRect(p);
    const CFxWindow tw = TextureWindow(p);
    // Type 3 at progress 0.25 takes hinge 1, the x2 side, at 130 - 32.5 = 97.5 degrees.
    const DOOR_HINGE& hinge = kHinges[p.type / 2];
    const float px = hinge.bPivotAtX2Y2 ? rc.X2 : rc.X1, py = hinge.bPivotAtX2Y2 ? rc.Y2 : rc.Y1;
    CFxMatrix m;
    // The last translation acts on a point first: it brings the hinge to the origin, where the
    // rotation turns about it.
    m.Translate(px, py, 0);
    m.Rotate(SwingDegrees(p.type, p.progress), hinge.ax, hinge.ay, hinge.az);
    m.Translate(-px, -py, 0);
    CFxVertex v[4] = {{0, 0, 0, tw.uLow, tw.vLow}, {0, 0, 0, tw.uLow, tw.vHigh},
                      {0, 0, 0, tw.uHigh, tw.vHigh}, {0, 0, 0, tw.uHigh, tw.vLow}};
    m.Apply(rc.X1, rc.Y2, 0, v[0]);
    m.Apply(rc.X1, rc.Y1, 0, v[1]);
    m.Apply(rc.X2, rc.Y1, 0, v[2]);
    m.Apply(rc.X2, rc.Y2, 0, v[3]);
    out.AddQuad(v[0], v[1], v[2], v[3]);
    return true;
}

int CTrDoor::Disp(const EFFECT_DISP_PARAM* pParam)
{
    CFxPolygons polygons;
    if (BuildPolygons(*pParam, polygons)) polygons.Submit();
    return 1;
}
