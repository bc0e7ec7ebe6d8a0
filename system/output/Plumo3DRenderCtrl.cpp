#include "system/output/Plumo3DRenderCtrl.h"

#include <atomic>

#include "system/output/Plumo3DSceneCtrl.h"
#include "system/output/Plumo3DWrapperOps.h"

namespace ovrin::plumo {

namespace {

std::atomic<int> s_nInstances{0};

CVyr3DR2_SceneCtrl* Scene(const CPlumo3D_SceneCtrl* pScene) { return CPlumo3D_SceneCtrl::GetClass(pScene); }

} // namespace

using namespace wrapper_ops;

CPlumo3D_RenderCtrl::CPlumo3D_RenderCtrl(CVyr3DR2_RenderCtrl* pCtrl)
    : CPlumo3DWrapper(u"CPlumo3D_RenderCt"), m_pCtrl(pCtrl)
{
    SetLogName(Fmt(u"CPlumo3D_RenderCt(%d)", ++s_nInstances));
}

CPlumo3D_RenderCtrl::~CPlumo3D_RenderCtrl() = default;

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL) \
    P3D_DEFINE_OP(CPlumo3D_RenderCtrl, m_pCtrl, R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL)
#define P3D_PASS(R, NAME, PARAMS, CALL) P3D_DEFINE_PASS(CPlumo3D_RenderCtrl, m_pCtrl, R, NAME, PARAMS, CALL)
#include "system/output/Plumo3DRenderCtrlOps.inc"
#undef P3D_OP
#undef P3D_PASS

} // namespace ovrin::plumo
