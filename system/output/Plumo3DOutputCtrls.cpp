#include "system/output/Plumo3DOutputCtrls.h"

#include <atomic>

#include "system/output/Plumo3DRenderCtrl.h"
#include "system/output/Plumo3DWrapperOps.h"

namespace ovrin::plumo {

namespace {

// One instance count per kind.
std::atomic<int> s_nHWInstances{0};
std::atomic<int> s_nPreviewInstances{0};
std::atomic<int> s_nCaptureInstances{0};

CVyr3DR2_RenderCtrl* Render(const CPlumo3D_RenderCtrl* pRender) { return CPlumo3D_RenderCtrl::GetClass(pRender); }

} // namespace

using namespace wrapper_ops;

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL) \
    P3D_DEFINE_OP(CPlumo3DOutputWrapper, m_pOutput, R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL)
#include "system/output/Plumo3DOutputCtrlOps.inc"
#undef P3D_OP

CPlumo3D_HWCtrl::CPlumo3D_HWCtrl(CVyr3DR2_HWCtrl* pCtrl) : CPlumo3DOutputWrapper(u"CPlumo3D_HWCtrl", pCtrl)
{
    SetLogName(Fmt(u"CPlumo3D_HWCtrl(%d)", ++s_nHWInstances));
}

CPlumo3D_HWCtrl::~CPlumo3D_HWCtrl() = default;

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL) \
    P3D_DEFINE_OP(CPlumo3D_HWCtrl, GetClass(), R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL)
#include "system/output/Plumo3DHWCtrlOps.inc"
#undef P3D_OP

CPlumo3D_PreviewCtrl::CPlumo3D_PreviewCtrl(CVyr3DR2_PreviewCtrl* pCtrl)
    : CPlumo3DOutputWrapper(u"CPlumo3D_PreviewC", pCtrl)
{
    SetLogName(Fmt(u"CPlumo3D_PreviewC(%d)", ++s_nPreviewInstances));
}

CPlumo3D_PreviewCtrl::~CPlumo3D_PreviewCtrl() = default;

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL) \
    P3D_DEFINE_OP(CPlumo3D_PreviewCtrl, GetClass(), R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL)
#define P3D_PASS(R, NAME, PARAMS, CALL) P3D_DEFINE_PASS(CPlumo3D_PreviewCtrl, GetClass(), R, NAME, PARAMS, CALL)
#include "system/output/Plumo3DPreviewCtrlOps.inc"
#undef P3D_OP
#undef P3D_PASS

CPlumo3D_CaptureCtrl::CPlumo3D_CaptureCtrl(CVyr3DR2_CaptureCtrl* pCtrl)
    : CPlumo3DOutputWrapper(u"CPlumo3D_CaptureC", pCtrl)
{
    SetLogName(Fmt(u"CPlumo3D_CaptureC(%d)", ++s_nCaptureInstances));
}

CPlumo3D_CaptureCtrl::~CPlumo3D_CaptureCtrl() = default;

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL) \
    P3D_DEFINE_OP(CPlumo3D_CaptureCtrl, GetClass(), R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL)
#include "system/output/Plumo3DCaptureCtrlOps.inc"
#undef P3D_OP

} // namespace ovrin::plumo
