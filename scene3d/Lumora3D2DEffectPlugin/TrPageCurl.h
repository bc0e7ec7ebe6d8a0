#pragma once
// The page curl: the picture turns over like a page laid over a cylinder
// whose fold travels from the starting edge or corner across the picture.

#include "scene3d/Lumora3D2DEffectPlugin/2DEffectPlugin.h"

class CTrPageCurl final : public C2DEffectPlugin {
public:
    void MakeMesh() override {}
    void ReleaseMesh() override {}
    FX_VOCABULARY_OPERATIONS(5)
    int Disp(const EFFECT_DISP_PARAM* pParam) override;

    // The 8192 triangles of one frame; false when nothing is drawn.
    static bool BuildPolygons(const EFFECT_DISP_PARAM& p, CFxPolygons& out);
};
