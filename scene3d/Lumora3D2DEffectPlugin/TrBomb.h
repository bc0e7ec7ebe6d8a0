#pragma once
// The bomb: the picture breaks into 8 x 8 tiles that tumble away, the
// central tiles first and the corners last.

#include "scene3d/Lumora3D2DEffectPlugin/2DEffectPlugin.h"

class CTrBomb : public C2DEffectPlugin {
public:
    void MakeMesh() override {}
    void ReleaseMesh() override {}
    FX_VOCABULARY_OPERATIONS(0)
    int Disp(const EFFECT_DISP_PARAM* pParam) override;
    virtual ~CTrBomb() = default;

    // 64 coloured quads, each followed by its back face unless the block is
    // single-sided, tiles by rows from the y1 side; false when nothing is
    // drawn.
    static bool BuildPolygons(const EFFECT_DISP_PARAM& p, CFxPolygons& out);
    // How far the tile of column g and row r is in place, 1 in place to 0
    // blown away, at visibility e.
    static float TileState(int g, int r, float e);
};
