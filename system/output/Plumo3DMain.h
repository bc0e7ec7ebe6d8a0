#pragma once
// CPlumo3D_Main: the logged owner of one renderer of the render library 2.
// It starts and stops the renderer's render and make threads, makes and
// gives back the renderer's controls, each handed out in a logged wrapper
// of its own, and passes on the render lock, the movie players' queries,
// the stopwatches and a debug dump of a scene. Every logged operation
// forwards its arguments unchanged to the renderer's operation of the same
// name and hands its result back unchanged; the plain rows are listed, with
// their texts, in Plumo3DMainOps.inc.
//
// A renderer and its controls are built and torn down in a fixed order,
// because the controls' Init and Release hand a request to the make thread
// and wait for it without a time limit, and the two threads run only
// between InitOpenGL and DestroyOpenGL. Build:
//   1. CPlumo3D::CreateLumora3DRender2 for each renderer;
//   2. the Create... of the scene, render, capture, hardware and preview
//      controls, with their settings and the output controls'
//      AttachRender (scenes are attached later, by the caption objects);
//   3. InitOpenGL of each renderer (the second shares with the first);
//   4. Init of every scene, render and capture control (each capture
//      control then AttachRender to its render control), then of every
//      hardware and preview control; each preview then Start and SetSync.
// Tear-down, the reverse:
//   1. DetachRender and Release of every output control, DetachScene of
//      every scene from its render control, Release of every scene control;
//   2. DestroyOpenGL of each renderer;
//   3. ReleaseOutputCtrl, ReleaseRenderCtrl and ReleaseSceneCtrl of every
//      wrapper, which deletes the wrapper;
//   4. CPlumo3D::ReleaseLumora3DRender2 of each renderer, which deletes
//      this object.
//
// The render lock (SyncRenderLock, SyncRenderUnlock) is the renderer's
// one semaphore, which the render thread holds for every frame; it is not
// re-entrant. Its holder never takes it again, and until it has given it
// back never calls the creating and releasing operations here (the
// renderer takes the lock inside them), nor the controls' Init and
// Release, the scene control's DoCapture, DoRequestDraw and DoRequestStep,
// or the capture control's Capture, which wait for the render or make
// thread. The wrappers add no lock of their own; the instance and dump
// counters are atomic.

#include "scene3d/Lumora3DRender2/Lumora3DRender2.h"
#include "system/output/Plumo3DWrapper.h"

namespace ovrin::plumo {

class CPlumo3D_CaptureCtrl;
class CPlumo3D_Common;
class CPlumo3D_HWCtrl;
class CPlumo3D_PreviewCtrl;
class CPlumo3D_RenderCtrl;
class CPlumo3D_SceneCtrl;

class CPlumo3D_Main : public CPlumo3DWrapper {
public:
    // The renderer is given back only through
    // CPlumo3D::ReleaseLumora3DRender2, which deletes this object too.
    explicit CPlumo3D_Main(CLumora3DRender2* pRender);
    CPlumo3D_Main(const CPlumo3D_Main&) = delete;
    CPlumo3D_Main& operator=(const CPlumo3D_Main&) = delete;
    ~CPlumo3D_Main() override;

    // A new control of the renderer in a new wrapper with this object's
    // log settings; null when the renderer's places of that kind are all
    // taken. The wrapper is this object's to give back.
    CPlumo3D_SceneCtrl* CreateSceneCtrl();
    CPlumo3D_RenderCtrl* CreateRenderCtrl();
    CPlumo3D_PreviewCtrl* CreatePreviewCtrl();
    CPlumo3D_CaptureCtrl* CreateCaptureCtrl();
    CPlumo3D_HWCtrl* CreateHWCtrl();
    // The renderer's control first, then the wrapper (a scene control's
    // scene-object wrapper with it). Null is written and otherwise left.
    void ReleaseSceneCtrl(CPlumo3D_SceneCtrl* pCtrl);
    void ReleaseRenderCtrl(CPlumo3D_RenderCtrl* pCtrl);
    void ReleaseOutputCtrl(CPlumo3D_HWCtrl* pCtrl);
    void ReleaseOutputCtrl(CPlumo3D_PreviewCtrl* pCtrl);
    void ReleaseOutputCtrl(CPlumo3D_CaptureCtrl* pCtrl);

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL) R NAME PARAMS;
#define P3D_PASS(R, NAME, PARAMS, CALL) R NAME PARAMS;
#include "system/output/Plumo3DMainOps.inc"
#undef P3D_OP
#undef P3D_PASS

    CLumora3DRender2* GetClass() const { return m_pRender; }
    // For callers whose wrapper may be missing: null for a null wrapper.
    static CLumora3DRender2* GetClass(const CPlumo3D_Main* pWrapper) { return pWrapper ? pWrapper->m_pRender : nullptr; }

    // Debug dumps of a scene object's current scene to "D:\temp\0000.lm3d",
    // "0001.lm3d", ... in the order of the process's dumps, the folder made
    // when missing. Nothing is logged and the scene object's answer is not
    // looked at; a wrapper without a scene object is not dumped. The scene
    // control's form dumps stored scene 0, swapping it in and out again.
    static void SaveDebug3DScene(CPlumo3D_Common* pCommon);
    static void SaveDebug3DScene(CPlumo3D_SceneCtrl* pCtrl);

private:
    template <class Wrapper, class Make, class Drop>
    Wrapper* Create(const char16_t* pszName, Make make, Drop drop);
    template <class Wrapper, class Drop>
    void Release(const char16_t* pszEntry, Wrapper* pWrapper, Drop drop);

    CLumora3DRender2* m_pRender;
};

// The render lock of a renderer for one scope, given back on every way
// out of it; nothing without a renderer. Its holder keeps to the rule
// above: nothing in the scope waits for the render or make thread.
class CPlumo3DRenderLock {
public:
    explicit CPlumo3DRenderLock(CPlumo3D_Main* pMain) : m_pMain(pMain)
    {
        if (m_pMain != nullptr) m_pMain->SyncRenderLock();
    }
    ~CPlumo3DRenderLock()
    {
        if (m_pMain != nullptr) m_pMain->SyncRenderUnlock();
    }
    CPlumo3DRenderLock(const CPlumo3DRenderLock&) = delete;
    CPlumo3DRenderLock& operator=(const CPlumo3DRenderLock&) = delete;

private:
    CPlumo3D_Main* m_pMain;
};

} // namespace ovrin::plumo
