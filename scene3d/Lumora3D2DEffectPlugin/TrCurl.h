#pragma once
// The curl: the picture rolls up from its start edge into a spiral tube
// whose axis travels across it.

#include "scene3d/Lumora3D2DEffectPlugin/2DEffectPlugin.h"

class CTrCurl : public C2DEffectPlugin {
public:
    void MakeMesh() override {}
    void ReleaseMesh() override {}
    FX_VOCABULARY_OPERATIONS(1)
    int Disp(const EFFECT_DISP_PARAM* pParam) override;
    virtual ~CTrCurl() = default;

    // The 2048 triangles of one frame; false when nothing is drawn.
    static bool BuildPolygons(const EFFECT_DISP_PARAM& p, CFxPolygons& out);
    // The position along the travel direction of the grid point at
    // fractions (s, t) from the x1 and y1 sides, 0 at the start edge.
    static float TravelPosition(int nType, float s, float t);
};
