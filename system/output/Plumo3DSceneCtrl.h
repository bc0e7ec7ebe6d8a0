#pragma once
// CPlumo3D_SceneCtrl: the logged face of one scene control of the render
// library 2. Every operation forwards its arguments unchanged to the
// control's operation of the same name and hands its result back
// unchanged; the logged ones are listed, with their texts, in
// Plumo3DSceneCtrlOps.inc. Besides forwarding, the wrapper owns the logged
// wrapper of the control's scene object, made on first demand.
//
// The wrapper adds no lock; the control's waits and the render lock are
// the library's (Vyr3DR2_SceneCtrl.h).

#include <cstddef>
#include <cstdint>

#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl.h"
#include "system/output/Plumo3DWrapper.h"

namespace ovrin::plumo {

class CPlumo3D_Common;

class CPlumo3D_SceneCtrl : public CPlumo3DWrapper {
public:
    // The control is the renderer's and outlives the wrapper; each new
    // wrapper takes the next instance number of the process.
    explicit CPlumo3D_SceneCtrl(CVyr3DR2_SceneCtrl* pCtrl);
    CPlumo3D_SceneCtrl(const CPlumo3D_SceneCtrl&) = delete;
    CPlumo3D_SceneCtrl& operator=(const CPlumo3D_SceneCtrl&) = delete;
    ~CPlumo3D_SceneCtrl() override;

    // The settings reach the scene object's wrapper too, once it exists.
    void SetLog(LogLevel nLevel, bool bFlush) override;

    CVyr3DR2_SceneCtrl* GetClass() const { return m_pCtrl; }
    // For callers whose wrapper may be missing: null for a null wrapper.
    static CVyr3DR2_SceneCtrl* GetClass(const CPlumo3D_SceneCtrl* pWrapper)
    {
        return pWrapper ? pWrapper->m_pCtrl : nullptr;
    }
    // The scene object's wrapper, owned here and valid as long as this
    // wrapper; made on the first call with this wrapper's log settings.
    // Null when it cannot be made; the next call tries again.
    CPlumo3D_Common* GetCommonClass();

    // Without a scene in the scene object the library is not called: 1.
    int MakeMesh3DScene();
    // Always 1; the library's own answer is not looked at.
    int RemoveMesh3DScene();

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL) R NAME PARAMS;
#define P3D_PASS(R, NAME, PARAMS, CALL) R NAME PARAMS;
#include "system/output/Plumo3DSceneCtrlOps.inc"
#undef P3D_OP
#undef P3D_PASS

private:
    // Whether the control's scene object holds a current scene.
    bool HasScene() const;

    CVyr3DR2_SceneCtrl* m_pCtrl;
    CPlumo3D_Common* m_pCommon = nullptr;
};

} // namespace ovrin::plumo
