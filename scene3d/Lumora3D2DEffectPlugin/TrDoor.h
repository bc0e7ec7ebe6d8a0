#pragma once
// The door: the picture swings about one of its edges, away from 0 to
// 130 degrees for the "out" types and back for the "in" types.

#include "scene3d/Lumora3D2DEffectPlugin/2DEffectPlugin.h"

class CTrDoor : public C2DEffectPlugin {
public:
    void MakeMesh() override {}
    void ReleaseMesh() override {}
    FX_VOCABULARY_OPERATIONS(2)
    int Disp(const EFFECT_DISP_PARAM* pParam) override;
    virtual ~CTrDoor() = default;

    // One quad; false when nothing is drawn.
    static bool BuildPolygons(const EFFECT_DISP_PARAM& p, CFxPolygons& out);
    // The swing in degrees at this type and progress.
    static float SwingDegrees(int nType, float fProgress);
};
