#include "system/output/Plumo3D.h"

#include <new>

#include "system/output/Plumo3DLogText.h"
#include "system/output/Plumo3DMain.h"

namespace ovrin::plumo {

CPlumo3D::CPlumo3D(CLogWrite* pCreator) : CLogWrite(u"CPlumo3D", kLogFactory)
{
    if (pCreator) SetLog(pCreator->GetLogLevel(), pCreator->GetLogFlash());
}

CPlumo3D_Main* CPlumo3D::CreateLumora3DRender2(RENDER2_INFO* pInfo)
{
    AddFuncLogFormat(u"CreateLumora3DRender2(%p)", pInfo);
    CPlumo3D_Main* pMain = nullptr;
    if (pInfo) {
        AddFuncLogFormat(u"  info.hMainWnd=%p", pInfo->hMainWnd);
        AddFuncLogFormat(u"  info.width=%d", pInfo->width);
        AddFuncLogFormat(u"  info.height=%d", pInfo->height);
        AddFuncLogFormat(u"  info.antiAliasing=%s", GetAntiAliasingText(pInfo->antiAliasing));
        AddFuncLogFormat(u"  info.hQglWnd=%p", pInfo->hQglWnd);
        AddFuncLogFormat(u"  info.texLoadThreadNum=%d", pInfo->texLoadThreadNum);
        AddFuncLogFormat(u"  info.texLoadBufferSize=%lld", static_cast<long long>(pInfo->texLoadBufferSize));
        if (CLumora3DRender2* pRender = ::CreateLumora3DRender2(pInfo)) {
            pMain = new (std::nothrow) CPlumo3D_Main(pRender);
            if (pMain) pMain->SetLog(GetLogLevel(), GetLogFlash());
            else ::ReleaseLumora3DRender2(pRender);
        }
    }
    AddFuncEndLogFormat(pMain != nullptr, u"CreateLumora3DRender2(%p) = %p", pInfo, pMain);
    return pMain;
}

void CPlumo3D::ReleaseLumora3DRender2(CPlumo3D_Main* pMain)
{
    AddFuncLogFormat(u"ReleaseLumora3DRender2(%p)", pMain);
    if (pMain) {
        ::ReleaseLumora3DRender2(pMain->GetClass());
        delete pMain;
    }
    AddFuncEndLogFormat(true, u"ReleaseLumora3DRender2(%p)=END", pMain);
}

} // namespace ovrin::plumo
