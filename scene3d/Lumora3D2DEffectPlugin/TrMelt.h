#pragma once
// The melt: the picture sinks in ten bands that slide down over one
// another, each cut into a hundred strips of its texture.

#include "scene3d/Lumora3D2DEffectPlugin/2DEffectPlugin.h"

class CTrMelt : public C2DEffectPlugin {
public:
    void MakeMesh() override {}
    void ReleaseMesh() override {}
    FX_VOCABULARY_OPERATIONS(4)
    int Disp(const EFFECT_DISP_PARAM* pParam) override;
    virtual ~CTrMelt() = default;

    // 1000 quads, strips outer and bands inner; false when nothing is drawn.
    static bool BuildPolygons(const EFFECT_DISP_PARAM& p, CFxPolygons& out);
};
