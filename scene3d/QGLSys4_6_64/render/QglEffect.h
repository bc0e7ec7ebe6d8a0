#pragma once
// Effect holders: an effect text in the controller's GLSL form, its
// techniques and passes, and the parameters the scene and the controller
// hand it by semantic or by name.
//
// The form, one directive a line:
//   #technique NAME
//   #pass NAME
//   #state KEY=VALUE ...     CullFaceEnable DepthTestEnable DepthMask
//                            BlendEnable (true/false), BlendFunc=S,D,
//                            BlendFuncSeparate=S,D,SA,DA (SrcAlpha, ...)
//   #texture SAMPLER = TEXTUREPARAM
//   #vertex, #fragment       GLSL 1.20 up to the next directive
// A technique is valid when every pass compiles and links. A uniform's
// semantic is its name, or the word after "semantic:" in a comment on its
// declaration line; a texture parameter's semantic is its name.

#include <cstdint>

class CqglVirtualScene;
struct QGL_DRAW_PARAMS;

// The semantics the holder hands values to, in the order of its handles.
enum EQglFxSemantic {
    QGL_FX_WORLD, QGL_FX_WORLD_I, QGL_FX_WORLD_IT,
    QGL_FX_VIEW, QGL_FX_VIEW_I, QGL_FX_VIEW_IT,
    QGL_FX_PROJECTION, QGL_FX_PROJECTION_I, QGL_FX_PROJECTION_IT,
    QGL_FX_WORLD_VIEW, QGL_FX_WORLD_VIEW_I, QGL_FX_WORLD_VIEW_IT,
    QGL_FX_WORLD_VIEW_PROJ, QGL_FX_WORLD_VIEW_PROJ_I, QGL_FX_WORLD_VIEW_PROJ_IT,
    QGL_FX_TIME, QGL_FX_FADE, QGL_FX_FOG_MODE, QGL_FX_FOG_PARAM, QGL_FX_FOG_COLOR,
    QGL_FX_TEXTURE_RENDER1,
    QGL_FX_SEMANTICS = QGL_FX_TEXTURE_RENDER1 + 16,
};

// A parameter of the effect (a uniform, or a texture parameter named by
// #texture lines). Opaque outside the holder.
struct QglFxParameter;
// The compiled effect: its techniques, passes and parameters.
struct QglFxContext;

struct QGL_FX_PARAM {
    QglFxParameter* hParam;
    char szName[256];
    int32_t nClass;                 // 1 scalar, 2 vector, 3 matrix, 6 sampler, 7 texture
    int32_t nRows, nColumns;
    QglFxParameter* hTexture;       // a sampler's texture parameter; else null
    float fValue;                   // handed to scalars at every draw set-up
};

struct QGL_FX_EFFECT {
    void* pOwner;                   // the scene effect item; null for built-in effects
    int32_t nTechniques;
    QglFxContext* pContext;
    QglFxContext* pEffect;          // the same object: GL has no separate effect
    int32_t nTechnique;             // selected
    QglFxParameter* semantics[QGL_FX_SEMANTICS];
    int32_t nParams;
    QGL_FX_PARAM* pParams;
    CqglVirtualScene* pMessageScene;
    int32_t nPasses;
    int32_t nPass;                  // current; -1 none applied
    float world[16], view[16], projection[16];
    float work[6][16];
};

// The holder must be zero-filled (with its owner) before LoadEffect.
int LoadEffect(QGL_FX_EFFECT* pFx, CqglVirtualScene* pScene, const char* pszSource, int bFromFile);
int SelectTechnique(QGL_FX_EFFECT* pFx, int n);
int GetPassCount(QGL_FX_EFFECT* pFx);
void ApplyEffectPass(QGL_FX_EFFECT* pFx, int bNext);
void ResetEffectPass(QGL_FX_EFFECT* pFx);
void SetEffectFloats(QGL_FX_EFFECT* pFx, const char* pszName, const float* pValues, int n);
int SetEffectTexture(QGL_FX_EFFECT* pFx, const char* pszName, const char* pszFile);
void BindEffectTexture(QGL_FX_EFFECT* pFx, const char* pszName, uint32_t nTexture);
void SetEffectMatrices(QGL_FX_EFFECT* pFx, CqglVirtualScene* pScene, const QGL_DRAW_PARAMS* pParams);
void SetEffectWorldMatrix(QGL_FX_EFFECT* pFx, uint32_t nTexture, const float* pMatrix);
// The scene effect item's set-matrix: W x M with its products, and the
// texture names 2 to 16 to TextureRender2 ... 16.
void SetEffectMatrixSetup(QGL_FX_EFFECT* pFx, const float* pMatrix);
void ReleaseEffect(QGL_FX_EFFECT* pFx);

// An effect's ".dds" texture; -1 (with the line to the message scene's
// controller log) when it cannot be loaded.
int LoadDDSTexture(QGL_FX_EFFECT* pFx, const char* pszPath);

// Tests: the value a parameter would be handed now (16 floats, GL column
// order as the shader sees it), and the texture a sampler is bound to.
bool QglFxValueForTest(const QGL_FX_EFFECT* pFx, const QglFxParameter* h, float* pOut16);
uint32_t QglFxSamplerTextureForTest(const QGL_FX_EFFECT* pFx, const char* pszSampler);
