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
struct MakeMeshContext;

class CVyr3DDrawObject : public CVyr3DObject {
public:
    explicit CVyr3DDrawObject(int32_t nID = 0) : CVyr3DObject(nID) {}

    // Run after a subclass made its own GL resources: traces the object,
    // counts it in the context and calls the progress callback at every
    // 64th object, then the base's make. GL errors are recorded, never
    // fatal.
    int MakeMesh(HDC hDC, int nMode, MakeMeshContext* pContext) override;
    // Gives other threads time before the base releases.
    int DestroyMesh() override;

    virtual int GetMeshCount();
    virtual int DrawWithStencil(int nPass, DrawContext* pContext);
    virtual int Draw(int nPass, DrawContext* pContext) = 0;
    virtual int DrawEdge(EdgePassContext* pContext);
    virtual int DrawCutOutPass(EdgePassContext* pContext);
    virtual int DrawStencilMaskPass();
    virtual int SetTexture(const TextureSourceInfo* pInfo, void* pData, int nOwnership) = 0;
    virtual void GetTextureInfo(TextureSourceInfo* pOut) = 0;
    // The slot of a view-facing analysis of the box whose results nothing
    // reads; it does nothing.
    virtual void AnalyseViewFacing();
    virtual int HasCutOutParts() = 0;
    virtual int HasStencilMaskParts() = 0;
    virtual int IsTranslucent() = 0;
    virtual int HasOpaque() = 0;
    virtual void SetStencil(int nMode) = 0;
    virtual int GetStencil() = 0;
};
