#pragma once
// CPlumo3D_RenderCtrl: the logged face of one render control of the render
// library 2, which draws up to two scene controls, place 0 over place 1,
// and runs the scene-change effects between them. Every operation forwards
// its arguments unchanged to the control's operation of the same name and
// hands its result back unchanged; the logged ones are listed, with their
// texts, in Plumo3DRenderCtrlOps.inc. A scene-control wrapper handed in
// reaches the library as its wrapped control, which the library compares
// by identity; the log shows the wrapper's address.
//
// The wrapper adds no lock. Init and Release wait for the renderer's make
// thread, so neither is called while the caller holds the render lock.

#include <cstdint>

#include "scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl.h"
#include "system/output/Plumo3DWrapper.h"

namespace ovrin::plumo {

class CPlumo3D_SceneCtrl;

class CPlumo3D_RenderCtrl : public CPlumo3DWrapper {
public:
    // The control is the renderer's and outlives the wrapper; each new
    // wrapper takes the next instance number of the process.
    explicit CPlumo3D_RenderCtrl(CVyr3DR2_RenderCtrl* pCtrl);
    CPlumo3D_RenderCtrl(const CPlumo3D_RenderCtrl&) = delete;
    CPlumo3D_RenderCtrl& operator=(const CPlumo3D_RenderCtrl&) = delete;
    ~CPlumo3D_RenderCtrl() override;

    CVyr3DR2_RenderCtrl* GetClass() const { return m_pCtrl; }
    // For callers whose wrapper may be missing: null for a null wrapper.
    static CVyr3DR2_RenderCtrl* GetClass(const CPlumo3D_RenderCtrl* pWrapper)
    {
        return pWrapper ? pWrapper->m_pCtrl : nullptr;
    }

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL) R NAME PARAMS;
#define P3D_PASS(R, NAME, PARAMS, CALL) R NAME PARAMS;
#include "system/output/Plumo3DRenderCtrlOps.inc"
#undef P3D_OP
#undef P3D_PASS

private:
    CVyr3DR2_RenderCtrl* m_pCtrl;
};

} // namespace ovrin::plumo
