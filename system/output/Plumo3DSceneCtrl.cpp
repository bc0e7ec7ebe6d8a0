#include "system/output/Plumo3DSceneCtrl.h"

#include <atomic>
#include <new>

#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/output/Plumo3DCommon.h"
#include "system/output/Plumo3DWrapperOps.h"

namespace ovrin::plumo {

namespace {

std::atomic<int> s_nInstances{0};

} // namespace

using namespace wrapper_ops;

CPlumo3D_SceneCtrl::CPlumo3D_SceneCtrl(CVyr3DR2_SceneCtrl* pCtrl)
    : CPlumo3DWrapper(u"CPlumo3D_SceneCtr"), m_pCtrl(pCtrl)
{
    SetLogName(Fmt(u"CPlumo3D_SceneCtr(%d)", ++s_nInstances));
}

CPlumo3D_SceneCtrl::~CPlumo3D_SceneCtrl() { delete m_pCommon; }

void CPlumo3D_SceneCtrl::SetLog(LogLevel nLevel, bool bFlush)
{
    CLogWrite::SetLog(nLevel, bFlush);
    if (m_pCommon) m_pCommon->SetLog(nLevel, bFlush);
}

CPlumo3D_Common* CPlumo3D_SceneCtrl::GetCommonClass()
{
    if (!m_pCommon) {
        CLumora3DCommon* pScene = m_pCtrl->GetCommonClass();
        // A control without a scene object gives a wrapper nobody could
        // call; none is made, and the next call asks again.
        if (!pScene) return nullptr;
        m_pCommon = new (std::nothrow) CPlumo3D_Common(pScene);
        if (m_pCommon) m_pCommon->SetLog(GetLogLevel(), GetLogFlash());
    }
    return m_pCommon;
}

bool CPlumo3D_SceneCtrl::HasScene() const
{
    CLumora3DCommon* pScene = m_pCtrl->GetCommonClass();
    return pScene && pScene->GetScene() != 0;
}

int CPlumo3D_SceneCtrl::MakeMesh3DScene()
{
    const auto entry = [] { return CString(u"MakeMesh3DScene()"); };
    return Forward<int>(
        EFail::NotOne, entry, [&] { return HasScene() ? m_pCtrl->MakeMesh3DScene() : 1; },
        [&](int r) { return P3D_BOOL; });
}

int CPlumo3D_SceneCtrl::RemoveMesh3DScene()
{
    const auto entry = [] { return CString(u"RemoveMesh3DScene()"); };
    return Forward<int>(
        EFail::NotOne, entry,
        [&] {
            if (HasScene()) m_pCtrl->RemoveMesh3DScene();
            return 1;
        },
        [&](int r) { return P3D_BOOL; });
}

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL) \
    P3D_DEFINE_OP(CPlumo3D_SceneCtrl, m_pCtrl, R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL)
#define P3D_PASS(R, NAME, PARAMS, CALL) P3D_DEFINE_PASS(CPlumo3D_SceneCtrl, m_pCtrl, R, NAME, PARAMS, CALL)
#include "system/output/Plumo3DSceneCtrlOps.inc"
#undef P3D_OP
#undef P3D_PASS

} // namespace ovrin::plumo
