#pragma once
// The light: the picture swings up into place about the centre of its
// lower edge, then a beam of light sweeps across its top.

#include <GL/gl.h>

#include <cstdint>

#include "scene3d/Lumora3D2DEffectPlugin/2DEffectPlugin.h"

class CTrLight : public C2DEffectPlugin {
public:
    // Pushes one light texture made from the plug-in's picture onto the
    // stack (up to three), on the current context.
    void MakeMesh() override;
    // Pops and deletes the top texture.
    void ReleaseMesh() override;
    FX_VOCABULARY_OPERATIONS(3)
    int Disp(const EFFECT_DISP_PARAM* pParam) override;
    virtual ~CTrLight() = default;

    // The picture's quad (caller's colour) and the beam's (its own colour,
    // drawn with the light texture); false when nothing is drawn.
    static bool BuildPolygons(const EFFECT_DISP_PARAM& p, CFxPolygons& out);

    int32_t TextureCount() const { return m_textureCount; }
    // The top of the stack, 0 when empty.
    GLuint TopTexture() const { return m_textureCount > 0 ? m_textures[m_textureCount - 1] : 0; }

private:
    uint32_t m_textures[3] = {};
    int32_t m_textureCount = 0;
};
