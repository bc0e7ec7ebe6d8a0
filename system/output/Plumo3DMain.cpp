#include "system/output/Plumo3DMain.h"

#include <atomic>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "platform/CodePage.h"
#include "platform/WinPath.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/output/Plumo3DCommon.h"
#include "system/output/Plumo3DOutputCtrls.h"
#include "system/output/Plumo3DRenderCtrl.h"
#include "system/output/Plumo3DSceneCtrl.h"
#include "system/output/Plumo3DWrapperOps.h"

namespace ovrin::plumo {

namespace {

// The number of the process's next debug dump.
std::atomic<int> s_nDumps{0};

void DumpScene(CLumora3DCommon* pScene)
{
    const int nDump = s_nDumps.fetch_add(1);
    const std::string strLocal = kw::LocalPath(wrapper_ops::Fmt(u"D:\\temp\\%04d.lm3d", nDump));
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(strLocal).parent_path(), ec);
    // A dump that cannot be written is the scene object's to answer, and
    // that answer is not looked at.
    pScene->Save3DScene(kw::Utf8ToUtf16(strLocal).c_str());
}

} // namespace

using namespace wrapper_ops;

CPlumo3D_Main::CPlumo3D_Main(CLumora3DRender2* pRender) : CPlumo3DWrapper(u"CPlumo3D_Main"), m_pRender(pRender) {}

CPlumo3D_Main::~CPlumo3D_Main() = default;

template <class Wrapper, class Make, class Drop>
Wrapper* CPlumo3D_Main::Create(const char16_t* pszName, Make make, Drop drop)
{
    const auto entry = [&] { return Fmt(u"%s()", pszName); };
    return Forward<Wrapper*>(
        EFail::Null, entry,
        [&]() -> Wrapper* {
            auto* pCtrl = make();
            auto* pWrapper = new (std::nothrow) Wrapper(pCtrl);
            if (!pWrapper) {
                // Nobody could give the control back later.
                if (pCtrl) drop(pCtrl);
                return nullptr;
            }
            if (!pCtrl) {
                delete pWrapper;
                return nullptr;
            }
            pWrapper->SetLog(GetLogLevel(), GetLogFlash());
            return pWrapper;
        },
        [&](Wrapper* const& r) { return P3D_PTR; });
}

template <class Wrapper, class Drop>
void CPlumo3D_Main::Release(const char16_t* pszEntry, Wrapper* pWrapper, Drop drop)
{
    const auto entry = [&] { return Fmt(pszEntry, Ptr(pWrapper)); };
    Forward<void>(
        EFail::Never, entry,
        [&] {
            if (!pWrapper) return;
            drop(pWrapper->GetClass());
            delete pWrapper;
        },
        [&](int) { return P3D_END; });
}

CPlumo3D_SceneCtrl* CPlumo3D_Main::CreateSceneCtrl()
{
    return Create<CPlumo3D_SceneCtrl>(
        u"CreateSceneCtrl", [&] { return m_pRender->CreateSceneCtrl(); },
        [&](CVyr3DR2_SceneCtrl* p) { m_pRender->ReleaseSceneCtrl(p); });
}

CPlumo3D_RenderCtrl* CPlumo3D_Main::CreateRenderCtrl()
{
    return Create<CPlumo3D_RenderCtrl>(
        u"CreateRenderCtrl", [&] { return m_pRender->CreateRenderCtrl(); },
        [&](CVyr3DR2_RenderCtrl* p) { m_pRender->ReleaseRenderCtrl(p); });
}

CPlumo3D_PreviewCtrl* CPlumo3D_Main::CreatePreviewCtrl()
{
    return Create<CPlumo3D_PreviewCtrl>(
        u"CreatePreviewCtrl", [&] { return m_pRender->CreatePreviewCtrl(); },
        [&](CVyr3DR2_OutputCtrl* p) { m_pRender->ReleaseOutputCtrl(p); });
}

CPlumo3D_CaptureCtrl* CPlumo3D_Main::CreateCaptureCtrl()
{
    return Create<CPlumo3D_CaptureCtrl>(
        u"CreateCaptureCtrl", [&] { return m_pRender->CreateCaptureCtrl(); },
        [&](CVyr3DR2_OutputCtrl* p) { m_pRender->ReleaseOutputCtrl(p); });
}

CPlumo3D_HWCtrl* CPlumo3D_Main::CreateHWCtrl()
{
    return Create<CPlumo3D_HWCtrl>(
        u"CreateHWCtrl", [&] { return m_pRender->CreateHWCtrl(); },
        [&](CVyr3DR2_OutputCtrl* p) { m_pRender->ReleaseOutputCtrl(p); });
}

void CPlumo3D_Main::ReleaseSceneCtrl(CPlumo3D_SceneCtrl* pCtrl)
{
    Release(u"ReleaseSceneCtrl(%p)", pCtrl, [&](CVyr3DR2_SceneCtrl* p) { m_pRender->ReleaseSceneCtrl(p); });
}

void CPlumo3D_Main::ReleaseRenderCtrl(CPlumo3D_RenderCtrl* pCtrl)
{
    Release(u"ReleaseRenderCtrl()", pCtrl, [&](CVyr3DR2_RenderCtrl* p) { m_pRender->ReleaseRenderCtrl(p); });
}

void CPlumo3D_Main::ReleaseOutputCtrl(CPlumo3D_HWCtrl* pCtrl)
{
    Release(u"ReleaseOutputCtrl()", pCtrl, [&](CVyr3DR2_OutputCtrl* p) { m_pRender->ReleaseOutputCtrl(p); });
}

void CPlumo3D_Main::ReleaseOutputCtrl(CPlumo3D_PreviewCtrl* pCtrl)
{
    Release(u"ReleaseOutputCtrl()", pCtrl, [&](CVyr3DR2_OutputCtrl* p) { m_pRender->ReleaseOutputCtrl(p); });
}

void CPlumo3D_Main::ReleaseOutputCtrl(CPlumo3D_CaptureCtrl* pCtrl)
{
    Release(u"ReleaseOutputCtrl()", pCtrl, [&](CVyr3DR2_OutputCtrl* p) { m_pRender->ReleaseOutputCtrl(p); });
}

void CPlumo3D_Main::SaveDebug3DScene(CPlumo3D_Common* pCommon)
{
    if (CLumora3DCommon* pScene = CPlumo3D_Common::GetClass(pCommon)) DumpScene(pScene);
}

void CPlumo3D_Main::SaveDebug3DScene(CPlumo3D_SceneCtrl* pCtrl)
{
    CLumora3DCommon* pScene = CPlumo3D_Common::GetClass(pCtrl ? pCtrl->GetCommonClass() : nullptr);
    if (!pScene) return;
    pScene->SwapCurrentScene(0);
    DumpScene(pScene);
    pScene->SwapCurrentScene(0);
}

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL) \
    P3D_DEFINE_OP(CPlumo3D_Main, m_pRender, R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL)
#define P3D_PASS(R, NAME, PARAMS, CALL) P3D_DEFINE_PASS(CPlumo3D_Main, m_pRender, R, NAME, PARAMS, CALL)
#include "system/output/Plumo3DMainOps.inc"
#undef P3D_OP
#undef P3D_PASS

} // namespace ovrin::plumo
