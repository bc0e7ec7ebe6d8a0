#pragma once
// The logged faces of the three output controls of the render library 2:
// CPlumo3D_HWCtrl puts the frames of up to four render controls out on a
// board line through the line's frame control, CPlumo3D_PreviewCtrl shows
// them in a window, CPlumo3D_CaptureCtrl copies one frame into a caller's
// buffer. Every operation forwards its arguments unchanged to the
// control's operation of the same name and hands its result back
// unchanged; the seven operations the kinds share are listed, with their
// texts, in Plumo3DOutputCtrlOps.inc, each kind's own in its own table. A
// render-control wrapper handed in reaches the library as its wrapped
// control; the log shows the wrapper's address.
//
// The wrappers add no lock. Init, Release, SetBGTexture and SetFGTexture
// wait for the renderer's make thread, SetWaveformBG and Capture for its
// drawing side, all without a time limit: none of them is called before
// the renderer's InitOpenGL, nor while the caller holds the render lock.

#include <cstdint>

#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputCtrl.h"
#include "system/output/Plumo3DWrapper.h"

namespace ovrin::plumo {

class CPlumo3D_RenderCtrl;

// What the three kinds share: the output control and its seven common
// operations.
class CPlumo3DOutputWrapper : public CPlumo3DWrapper {
public:
    CPlumo3DOutputWrapper(const CPlumo3DOutputWrapper&) = delete;
    CPlumo3DOutputWrapper& operator=(const CPlumo3DOutputWrapper&) = delete;

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL) R NAME PARAMS;
#include "system/output/Plumo3DOutputCtrlOps.inc"
#undef P3D_OP

protected:
    CPlumo3DOutputWrapper(const char16_t* pszName, CVyr3DR2_OutputCtrl* pOutput)
        : CPlumo3DWrapper(pszName), m_pOutput(pOutput)
    {
    }
    ~CPlumo3DOutputWrapper() override = default;

    // The control is the renderer's and outlives the wrapper.
    CVyr3DR2_OutputCtrl* m_pOutput;
};

// One kind's control and its own instance count.
template <class Ctrl>
class CPlumo3DOutputOf : public CPlumo3DOutputWrapper {
public:
    Ctrl* GetClass() const { return static_cast<Ctrl*>(m_pOutput); }
    // For callers whose wrapper may be missing: null for a null wrapper.
    static Ctrl* GetClass(const CPlumo3DOutputOf* pWrapper) { return pWrapper ? pWrapper->GetClass() : nullptr; }

protected:
    // Named by the format with the kind's next instance number.
    CPlumo3DOutputOf(const char16_t* pszNameFormat, Ctrl* pCtrl);
};

class CPlumo3D_HWCtrl : public CPlumo3DOutputOf<CVyr3DR2_HWCtrl> {
public:
    explicit CPlumo3D_HWCtrl(CVyr3DR2_HWCtrl* pCtrl);

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL) R NAME PARAMS;
#include "system/output/Plumo3DHWCtrlOps.inc"
#undef P3D_OP
};

class CPlumo3D_PreviewCtrl : public CPlumo3DOutputOf<CVyr3DR2_PreviewCtrl> {
public:
    explicit CPlumo3D_PreviewCtrl(CVyr3DR2_PreviewCtrl* pCtrl);

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL) R NAME PARAMS;
#define P3D_PASS(R, NAME, PARAMS, CALL) R NAME PARAMS;
#include "system/output/Plumo3DPreviewCtrlOps.inc"
#undef P3D_OP
#undef P3D_PASS
};

class CPlumo3D_CaptureCtrl : public CPlumo3DOutputOf<CVyr3DR2_CaptureCtrl> {
public:
    explicit CPlumo3D_CaptureCtrl(CVyr3DR2_CaptureCtrl* pCtrl);

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL) R NAME PARAMS;
#include "system/output/Plumo3DCaptureCtrlOps.inc"
#undef P3D_OP
};

} // namespace ovrin::plumo
