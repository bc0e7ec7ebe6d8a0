#pragma once
// What the scene control's tests share: a renderer (with or without its
// threads), drawables that paint a flat colour over the whole target
// whatever the scene's matrices, count their mesh builds and can hold a
// build at a gate, an object whose streamed textures never settle, and a
// read-back of a texture of the renderer's share group.

#include <GL/gl.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DDrawObject.h"
#include "scene3d/Lumora3DRender2/Lumora3DRender2_Main.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl_Entry.h"
#include "scene3d/tests/Render2TestEntries.h"

namespace r2scene {

constexpr int kWidth = 64;
constexpr int kHeight = 32;

inline RENDER2_INFO Info()
{
    RENDER2_INFO info {};
    info.width = kWidth;
    info.height = kHeight;
    info.texLoadThreadNum = 1;
    info.texLoadStandbyThreadNum = 1;
    info.texLoadBufferSize = int64_t(16) << 20;
    return info;
}

// Two more frames of the render thread, woken (the first may have begun
// before the call); false when they did not come within 20 s. Bounded by
// time, not by tries: between frames the frame event stays set and the
// wait returns at once, so on a loaded machine any number of tries can
// pass before the render thread runs at all.
inline bool TwoMoreFrames(CLumora3DRender2_Main* p)
{
    const uint64_t n = p->GetFrameCount();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (p->GetFrameCount() < n + 2 && std::chrono::steady_clock::now() < giveUp) {
        p->WakeRender();
        p->GetFrameEvent()->Wait(1);
        std::this_thread::yield();
    }
    return p->GetFrameCount() >= n + 2;
}

// The renderer; with bThreads its render and make threads run.
struct CRenderer {
    explicit CRenderer(bool bThreads) : info(Info()), p(dynamic_cast<CLumora3DRender2_Main*>(CreateLumora3DRender2(&info)))
    {
        if (p && bThreads) p->InitOpenGL(nullptr);
    }
    ~CRenderer()
    {
        if (p) p->DestroyOpenGL();
        ReleaseLumora3DRender2(p);
    }
    CVyr3DR2_SceneCtrl_Entry* NewScene()
    {
        return dynamic_cast<CVyr3DR2_SceneCtrl_Entry*>(p->CreateSceneCtrl());
    }
    bool Frame() { return TwoMoreFrames(p); }
    RENDER2_INFO info;
    CLumora3DRender2_Main* p;
};

// A flat colour over the whole target: the upper half in rgbaTop, the
// lower in rgbaBottom.
class CFlat : public CVyr3DDrawObject {
public:
    CFlat(const float (&rgbaTop)[4], const float (&rgbaBottom)[4]) : CVyr3DDrawObject(0)
    {
        SetTypeName(u"Object_Plain_Mesh");
        for (int i = 0; i < 4; ++i) {
            m_top[i] = rgbaTop[i];
            m_bottom[i] = rgbaBottom[i];
        }
    }
    int Draw(int nPass, DrawContext*) override
    {
        if (nPass != 0) return 0;
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glBegin(GL_QUADS);
        glColor4fv(m_top);
        glVertex2f(-1, 0);
        glVertex2f(1, 0);
        glVertex2f(1, 1);
        glVertex2f(-1, 1);
        glColor4fv(m_bottom);
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(1, 0);
        glVertex2f(-1, 0);
        glEnd();
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopAttrib();
        return 1;
    }
    int MakeMesh(HDC hDC, int nMode, MakeMeshContext* pContext) override
    {
        if (pGate) pGate->Arrive();
        ++nMade;
        return CVyr3DDrawObject::MakeMesh(hDC, nMode, pContext);
    }
    int DestroyMesh() override
    {
        ++nDestroyed;
        return CVyr3DDrawObject::DestroyMesh();
    }
    int SetTexture(const TextureSourceInfo*, void*, int) override { return 0; }
    void GetTextureInfo(TextureSourceInfo*) override {}
    int IsTranslucent() override { return 0; }
    int HasOpaque() override { return 1; }
    int HasCutOutParts() override { return 0; }
    int HasStencilMaskParts() override { return 0; }
    void SetStencil(int) override {}
    int GetStencil() override { return 0; }

    std::atomic<int> nMade {0};
    std::atomic<int> nDestroyed {0};
    r2test::CGate* pGate = nullptr;

private:
    float m_top[4];
    float m_bottom[4];
};

// Streamed textures that never settle; counts the stream steps by their
// wait flag, and notes the settle flag and the waiting steps before it.
class CNeverSettles : public CVyr3DObject {
public:
    int StreamTextures(int nWait) override
    {
        ++anSteps[nWait ? 1 : 0];
        return 0;
    }
    int SettleTextures(int nFlag) override
    {
        nSettleFlag = nFlag;
        nStepsBeforeSettle = anSteps[1].load();
        return 0;
    }
    std::atomic<int> anSteps[2] = {};
    std::atomic<int> nSettleFlag {-1};
    std::atomic<int> nStepsBeforeSettle {-1};
};

// A new work root in the control's scene object with one flat layer per
// entry (layer number, group number, drawable), made without the locks:
// the test is the only caller.
struct LAYER {
    int nLayer;
    int nGroup;
    CVyr3DObject* pObject;
};
inline CVyr3DScene* BuildWorkRoot(CVyr3DR2_SceneCtrl_Entry* pCtrl, std::vector<LAYER> layers)
{
    CLumora3DCommon* pScene = pCtrl->GetCommonClass();
    pScene->MakeNewScene();
    CVyr3DScene* pRoot = pScene->GetRoot();
    for (const LAYER& l : layers) {
        CVyr3DLayer* pLayer = pRoot->GetLayer(l.nLayer, 1, 1);
        pLayer->SetGroupNo(l.nGroup);
        if (l.pObject) pLayer->AttachChild(l.pObject, 0);
    }
    return pRoot;
}

// Whether the root holds the object in one of its layers.
inline bool Holds(CVyr3DScene* pRoot, CVyr3DObject* pObject)
{
    if (!pRoot) return false;
    for (int i = 0; i < CVyr3DScene::kLayerCount; ++i)
        if (CVyr3DLayer* p = pRoot->GetLayer(i, 0, 0))
            for (int k = 0; k < p->GetChildrenNum(); ++k)
                if (p->GetChildObject(k) == pObject) return true;
    return false;
}

// Level 0 of a texture of the share group, BGRA, row 0 first.
inline std::vector<uint8_t> ReadTexture(unsigned int nTexture)
{
    CKwGLTestContext gl(4, 4);
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    if (!gl.IsValid()) return {};
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

} // namespace r2scene
