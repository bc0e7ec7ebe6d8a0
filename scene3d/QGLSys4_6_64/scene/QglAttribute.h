#pragma once
// A display attribute: a material with the shapes drawn with it. Drawing
// sets polygon mode, shading and culling, the animated material with its
// colour shift and the texture map with its uv transform, then draws each
// member at its node in three passes that keep colour and key (alpha)
// apart; with an effect set, each member goes to the effect instead.

#include <cstdint>

#include "scene3d/QGLSys4_6_64/scene/QglKeyTrack.h"

class CqglVirtualScene;
class CqglVirtualEffect;
class CqglVirtualImage;
class CqglShape;

class CqglVirtualAttribute {
public:
    virtual void Release() = 0;
    virtual void Draw(CqglVirtualScene* pScene) = 0;
    virtual CqglShape* GetMember(int nIndex) = 0;
    // The new member count; -1 when memory runs out.
    virtual int AddMember(CqglShape* pShape) = 0;
    virtual void SetColorShift(float fHue, float fSaturation, float fValue, float fAlpha) = 0;
    virtual void SetSecondColor(float a, float b, float c, float d) = 0;
    virtual void SetEffect(CqglVirtualEffect* pEffect) = 0;

protected:
    ~CqglVirtualAttribute() = default;
};

enum EQglPolygonMode { QGL_POLYGON_WIRE = 0, QGL_POLYGON_FILL = 16, QGL_POLYGON_DOT = 32 };
enum EQglShading { QGL_SHADING_CONSTANT = 0, QGL_SHADING_SMOOTH = 1, QGL_SHADING_OFF = 2 };
enum EQglMap { QGL_MAP_TEXTURE = 0, QGL_MAP_AMBIENT = 1, QGL_MAP_BUMP = 2, QGL_MAP_REFLECTION = 3 };

class CqglAttribute : public CqglVirtualAttribute {
public:
    CqglAttribute();
    CqglAttribute(const CqglAttribute&) = delete;
    CqglAttribute& operator=(const CqglAttribute&) = delete;

    // One reference less; the attribute is freed with the last. A scene
    // that lists another scene's attribute holds a reference of its own.
    void Release() override;
    void Draw(CqglVirtualScene* pScene) override;
    CqglShape* GetMember(int nIndex) override;
    int AddMember(CqglShape* pShape) override;
    void SetColorShift(float fHue, float fSaturation, float fValue, float fAlpha) override;
    void SetSecondColor(float a, float b, float c, float d) override;
    void SetEffect(CqglVirtualEffect* pEffect) override { m_pEffect = pEffect; }

    void AddRef() { ++m_nReferences; }
    // The draw of the scene's mask pass: every pass keeps the colour mask
    // and blending the caller set, so the members only write what the
    // caller's state lets through.
    void DrawWithCallerPasses(CqglVirtualScene* pScene);

    int32_t m_nMembers = 0;
    CqglShape** m_ppMembers = nullptr;
    int32_t m_nPolygonMode = QGL_POLYGON_WIRE;
    int32_t m_nShading = QGL_SHADING_CONSTANT;
    int32_t m_nDoubleSided = 0;
    float m_ambient[4] = {0, 0, 0, 1};
    float m_diffuse[4] = {0, 0, 0, 1};
    float m_specular[4] = {0, 0, 0, 1};
    float m_fShininess = 0;
    float m_fSpecularLevel = 0;
    float m_fOpacity = 1.0f;
    CqglKeyTrack m_ambientTrack, m_diffuseTrack, m_specularTrack, m_shininessTrack, m_opacityTrack;
    CqglVirtualImage* m_maps[4] = {};
    float m_mapValues[4] = {};
    float m_uvOffset[4][4] = {};
    float m_uvRotation[4][4] = {};
    float m_uvScale[4][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    CqglKeyTrack m_uvOffsetTracks[4], m_uvRotationTracks[4], m_uvScaleTracks[4];
    float m_colorShift[4] = {0, 0, 0, 1};
    float m_secondColor[4] = {0, 0, 0, 1};
    CqglVirtualEffect* m_pEffect = nullptr;

private:
    virtual ~CqglAttribute();
    void DrawMembers(CqglVirtualScene* pScene, bool bOwnPasses);
    void SetMaterial(int nFrame, float fNodeOpacity);
    void BindTextureMap(int nFrame);

    int32_t m_nReferences = 1;
};

// The colour shift of one colour: to HSV, hue, saturation and value
// moved (saturation and value held to 0..1, hue kept in 0..360), back.
void QglShiftColor(const float* pRGB, float fHue, float fSaturation, float fValue, float* pOut);
