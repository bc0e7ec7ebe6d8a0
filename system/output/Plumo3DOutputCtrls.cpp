#include "system/output/Plumo3DOutputCtrls.h"

#include <atomic>

#include "system/output/Plumo3DRenderCtrl.h"
#include "system/output/Plumo3DWrapperOps.h"

namespace ovrin::plumo {

namespace {

// One instance count per kind.
template <class Ctrl>
std::atomic<int> s_nInstances{0};

CVyr3DR2_RenderCtrl* Render(const CPlumo3D_RenderCtrl* pRender) { return CPlumo3D_RenderCtrl::GetClass(pRender); }

} // namespace

using namespace wrapper_ops;

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL) \
    P3D_DEFINE_OP(CPlumo3DOutputWrapper, m_pOutput, R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL)
#include "system/output/Plumo3DOutputCtrlOps.inc"
#undef P3D_OP

template <class Ctrl>
CPlumo3DOutputOf<Ctrl>::CPlumo3DOutputOf(const char16_t* pszNameFormat, Ctrl* pCtrl)
    : CPlumo3DOutputWrapper(pszNameFormat, pCtrl)
{
    SetLogName(Fmt(pszNameFormat, ++s_nInstances<Ctrl>));
}

CPlumo3D_HWCtrl::CPlumo3D_HWCtrl(CVyr3DR2_HWCtrl* pCtrl) : CPlumo3DOutputOf(u"CPlumo3D_HWCtrl(%d)", pCtrl) {}

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL) \
    P3D_DEFINE_OP(CPlumo3D_HWCtrl, GetClass(), R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL)
#include "system/output/Plumo3DHWCtrlOps.inc"
#undef P3D_OP

CPlumo3D_PreviewCtrl::CPlumo3D_PreviewCtrl(CVyr3DR2_PreviewCtrl* pCtrl)
    : CPlumo3DOutputOf(u"CPlumo3D_PreviewC(%d)", pCtrl)
{
}

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL) \
    P3D_DEFINE_OP(CPlumo3D_PreviewCtrl, GetClass(), R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL)
#define P3D_PASS(R, NAME, PARAMS, CALL) P3D_DEFINE_PASS(CPlumo3D_PreviewCtrl, GetClass(), R, NAME, PARAMS, CALL)
#include "system/output/Plumo3DPreviewCtrlOps.inc"
#undef P3D_OP
#undef P3D_PASS

CPlumo3D_CaptureCtrl::CPlumo3D_CaptureCtrl(CVyr3DR2_CaptureCtrl* pCtrl)
    : CPlumo3DOutputOf(u"CPlumo3D_CaptureC(%d)", pCtrl)
{
}

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL) \
    P3D_DEFINE_OP(CPlumo3D_CaptureCtrl, GetClass(), R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL)
#include "system/output/Plumo3DCaptureCtrlOps.inc"
#undef P3D_OP

} // namespace ovrin::plumo
