#pragma once
// CVyr3DDrawObject: the abstract base of every object that owns geometry
// and is drawn by a layer (meshes with figures and characters, 2D effects,
// imported models). Layers and the scene reach all drawables through this
// interface; groups, text lines, layers and the root are not drawables.
// The stencil mode: 0 no stencil test, > 0 drawn where the stencil is 0,
// < 0 where it is not.

#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"

struct DrawContext;
struct EdgePassContext;

class CVyr3DDrawObject : public CVyr3DObject {
public:
    explicit CVyr3DDrawObject(int32_t nID = 0) : CVyr3DObject(nID) {}

    virtual int GetMeshCount();
    virtual int DrawWithStencil(int nPass, DrawContext* pContext);
    virtual int Draw(int nPass, DrawContext* pContext) = 0;
    virtual int DrawEdge(EdgePassContext* pContext);
    virtual int DrawCutOutPass(EdgePassContext* pContext);
    virtual int DrawStencilMaskPass();
    virtual int SetTexture(const TextureSourceInfo* pInfo, void* pData, int nOwnership) = 0;
    virtual void GetTextureInfo(TextureSourceInfo* pOut) = 0;
    // The view-facing analysis of the box; nothing reads what it finds.
    virtual void AnalyseViewFacing();
    virtual int HasCutOutParts() = 0;
    virtual int HasStencilMaskParts() = 0;
    virtual int IsTranslucent() = 0;
    virtual int HasOpaque() = 0;
    virtual void SetStencil(int nMode) = 0;
    virtual int GetStencil() = 0;
};
