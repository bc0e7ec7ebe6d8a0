#include "windows3d/CptDrawCtrl/CptDrawCtrlExports.h"

#include <QApplication>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/scenestore/QvsFileSide.h"
#include "platform/DebugOutput.h"
#include "platform/WinPath.h"
#include "windows3d/CptDrawCtrl/CroppingRecord.h"
#include "windows3d/CptDrawCtrl/CroppingScene3D.h"
#include "windows3d/CptDrawCtrl/CroppingSettingDialog.h"
#include "windows3d/CptDrawCtrl/ItemdlWaitDialog.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/base/VyrEventKind.h"
#include "system/base/VyrFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPathUnits = 260;

CString Cut(const char16_t* psz)
{
    if (psz == nullptr) return CString();
    int n = 0;
    while (n < kPathUnits - 1 && psz[n] != 0) ++n;
    return CString(psz, n);
}

// The path with its extension (after the last dot of the file name)
// replaced; without an extension the new one is appended.
CString WithoutExtension(const CString& strPath)
{
    const int nSlash = std::max(strPath.ReverseFind(u'\\'), strPath.ReverseFind(u'/'));
    const int nDot = strPath.ReverseFind(u'.');
    return nDot > nSlash ? strPath.Left(nDot) : strPath;
}

struct CroppingCaption {
    VYR_EVENT_INFO_W event {};
    std::unique_ptr<VYR_EX3D_INFO> info;
};

// The shared validity test; null when the caption has no usable setting.
std::unique_ptr<CroppingCaption> LoadCaption(const CString& strEventPath)
{
    auto caption = std::make_unique<CroppingCaption>();
    if (strEventPath.IsEmpty() || CVyrFiles::LoadEventInfo(strEventPath.GetString(), &caption->event) != 1)
        return nullptr;
    if (VyrEventFileKind(caption->event) != 5) return nullptr;
    caption->info = std::make_unique<VYR_EX3D_INFO>();
    std::memset(caption->info.get(), 0, sizeof(VYR_EX3D_INFO));
    if (ReadEx3DFile(Ex3DPathOf(strEventPath), caption->info.get()) <= 256) return nullptr;
    std::error_code ec;
    if (!fs::is_regular_file(kw::LocalPath(WithoutExtension(strEventPath) + CString(u".lm3d")), ec)) return nullptr;
    return caption;
}

bool HasApplication()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) return true;
    OutputDebugStringW(u"CptDrawCtrl: the cut-out dialog needs the host's QApplication\n");
    return false;
}

}   // namespace

CroppingScenes ChooseCroppingScenes(const CString& strEventPath)
{
    CroppingScenes scenes;
    const CString strBase = WithoutExtension(strEventPath);
    const CString strScene = strBase + CString(u".lm3d");
    const CString strSecond = strBase + CString(u"2.lm3d");
    scenes.strSource = strScene;
    std::error_code ec1, ec2;
    const auto tScene = fs::last_write_time(kw::LocalPath(strScene), ec1);
    const auto tSecond = fs::last_write_time(kw::LocalPath(strSecond), ec2);
    if (ec1 || ec2) return scenes;
    using std::chrono::seconds;
    const auto nNewer = std::chrono::floor<seconds>(tScene) - std::chrono::floor<seconds>(tSecond);
    if (nNewer < seconds(300)) {
        scenes.strSource = strSecond;
        scenes.strPrerender = strScene;
    }
    return scenes;
}

extern "C" {

__attribute__((visibility("default"))) int IsCroppingSetting(const char16_t* pszEventPath)
{
    return LoadCaption(Cut(pszEventPath)) != nullptr ? 1 : 0;
}

__attribute__((visibility("default"))) int GetCroppingSettingType(const char16_t* pszEventPath)
{
    const auto caption = LoadCaption(Cut(pszEventPath));
    if (caption == nullptr) return 0;
    return caption->info->TargetName[0] == 0 ? 2 : 1;
}

__attribute__((visibility("default"))) int DoCroppingSettingDialog(const char16_t* pszEventPath)
{
    const CString strEventPath = Cut(pszEventPath);
    const auto caption = LoadCaption(strEventPath);
    if (caption == nullptr) return 2;
    if (!HasApplication()) return 1;
    const CroppingScenes scenes = ChooseCroppingScenes(strEventPath);
    if (FindItemDownloaderWindow() != nullptr) {
        CItemdlWaitDialog wait;
        wait.m_strEventPath = strEventPath;
        if (wait.DoModal() != IDOK) return 2;
    }
    CCroppingScene3D scene;
    CCroppingSettingDialog dlg;
    dlg.m_nMode = 0;
    dlg.m_strEx3DPath = Ex3DPathOf(strEventPath);
    dlg.m_strScenePath = scenes.strSource;
    dlg.m_strPrerenderPath = scenes.strPrerender;
    dlg.m_pInfo = caption->info.get();
    dlg.m_nFormatCode = caption->event.SizeCode;
    dlg.m_pScene = &scene;
    return dlg.DoModal() == IDOK ? 0 : 1;
}

__attribute__((visibility("default"))) int DoCroppingSettingDialogDirect(VYR_EX3D_INFO* pInfo, void* pScene)
{
    if (pInfo == nullptr || pScene == nullptr || !HasApplication()) return 0;
    CLumora3DCommon* pCaller = static_cast<CLumora3DCommon*>(pScene);
    CVyr3DScene* pRoot = pCaller->DetachScene();
    if (pRoot == nullptr) return 0;
    CCroppingScene3D scene;
    CCroppingSettingDialog dlg;
    dlg.m_nMode = 1;
    dlg.m_pInfo = pInfo;
    dlg.m_pSceneRoot = pRoot;
    dlg.m_pScene = &scene;
    const int nResult = dlg.DoModal() == IDOK ? 1 : 0;
    // A root the dialog never attached goes back to the caller.
    if (dlg.m_pSceneRoot != nullptr) pCaller->AttachCurrentScene(dlg.m_pSceneRoot);
    return nResult;
}

}   // extern "C"
