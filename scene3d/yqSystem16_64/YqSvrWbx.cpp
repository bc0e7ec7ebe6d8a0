// The customer transition mode: transition scenes from a folder, the next
// channel's preparation, and clip files published to the video-input
// plug-ins by name. Everything goes through the ordinary operations.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/CodePage.h"
#include "platform/WinPath.h"
#include "scene3d/yqSystem16_64/YqSvrCtrl.h"
#include "scene3d/yqSystem16_64/wbx/YqWbxClips.h"

namespace fs = std::filesystem;

namespace {

// The regular files of the folder whose names end in the extension (the
// pattern "*.ext", matched without regard to case), in byte order of
// their names, as full paths in the system's code page.
std::vector<std::string> FilesWithExtension(const std::string& strFolder, const char* pszExtension)
{
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(strFolder, ec);
    if (ec) return {};
    const std::string strExt = pszExtension;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::error_code ecType;
        if (!it->is_regular_file(ecType)) continue;
        const std::string strName = it->path().filename().string();
        if (strName.size() <= strExt.size()) continue;
        const std::string strTail = strName.substr(strName.size() - strExt.size());
        if (!std::equal(strTail.begin(), strTail.end(), strExt.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            continue;
        names.push_back(strName);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    for (const std::string& s : names)
        paths.push_back(kw::Utf16ToCp932(kw::Utf8ToUtf16((fs::path(strFolder) / s).string())));
    return paths;
}

// A scene path travels to the rendering thread in a 128-byte field; a
// longer one would arrive cut and could name another file, so it is not
// sent and counts as a failed load.
constexpr size_t kScenePathField = 128;

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kFlip[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

} // namespace

void yqWbxCloseClipMappings() { yqwbx::CloseAllClips(); }

// Video numbers 1-6 name the loaded video scenes. Other numbers were scene
// handles; an int cannot hold a scene of this process and the calls would
// follow whatever address it makes, so they name nothing and do nothing.
CqglScene* CyqSvrCtrl::WbxVideo(int nVideo) const
{
    return nVideo >= 1 && nVideo <= 6 ? m_wbx.videos[nVideo] : nullptr;
}

void CyqSvrCtrl::WbxMapInput(CqglScene* pScene, const char* pszTag, int nInput)
{
    ChangeAuxAssignByName(pScene, pszTag, nInput);
    // Inputs without an output channel record keep the picture as it is.
    const bool bFlip = nInput >= 1 && nInput <= 16 && m_params.outputs[nInput - 1].nKind == 1;
    SetImageMatrixByName(pScene, pszTag, bFlip ? kFlip : kIdentity);
}

int CyqSvrCtrl::WbxInitialize(intptr_t, const char* const* ppszFolder)
{
    for (int i = 0; i < yqwbx::kClipCount; ++i) yqwbx::CloseClip(i);
    Log("--- yq-Server ExWBX Initializing ---\n");
    if (Initialize() != 1) {
        LogError("** yqSystem initializing was failed.");
        return 0;
    }
    for (CqglScene*& p : m_wbx.transitions) {
        if (p) DeleteScene(p);
        p = nullptr;
    }
    for (CqglScene*& p : m_wbx.videos) {
        if (p) DeleteScene(p);
        p = nullptr;
    }
    m_wbx.pTransition = nullptr;
    // The folder is found from the start directory; the process's current
    // directory is left alone, as other threads resolve paths against it.
    std::string strFolder = m_szStartDirectory;
    const char* pszFolder = ppszFolder ? *ppszFolder : nullptr;
    if (pszFolder && *pszFolder) {
        const fs::path given(kw::Utf16ToUtf8(kw::Cp932ToUtf16(pszFolder)));
        strFolder = given.is_absolute() ? given.string() : (fs::path(m_szStartDirectory) / given).string();
    }
    strFolder = kw::LocalPath(CString(kw::Utf8ToUtf16(strFolder)));

    m_wbx.nTransitionCount = 0;
    const std::vector<std::string> transitions = FilesWithExtension(strFolder, ".ex_trans");
    bool bFirst = true;
    for (const std::string& strPath : transitions) {
        // The table has room for 256; further files are not loaded.
        if (m_wbx.nTransitionCount == CyqWbxState::kTransitions) break;
        CqglScene* pScene = strPath.size() < kScenePathField ? LoadLocalScene(strPath.c_str()) : nullptr;
        if (pScene)
            m_wbx.transitions[m_wbx.nTransitionCount++] = pScene;
        else if (bFirst)
            LogError("-- Loading Failed  QGL file %s-- ", strPath.c_str());
        else
            LogError("** Loading Failed  QGL file %s", strPath.c_str());
        bFirst = false;
    }
    if (transitions.empty()) LogError("** Cannnot find *.ex_trans file");

    const std::vector<std::string> videos = FilesWithExtension(strFolder, ".ex_video");
    if (videos.empty()) {
        LogError("** Cannnot find *.ex_video file");
    } else {
        for (int n = 1; n <= 6; ++n) {
            const std::string& strPath = videos.front();
            m_wbx.videos[n] = strPath.size() < kScenePathField ? LoadLocalScene(strPath.c_str()) : nullptr;
            if (!m_wbx.videos[n]) {
                LogError("** Loading Failed  QGL file %s", strPath.c_str());
                break;
            }
        }
    }
    m_wbx.bNextBegun = 0;
    return 1;
}

int CyqSvrCtrl::WbxBeginNext(CqglScene* pScene)
{
    if (m_wbx.bNextBegun) {
        LogError("*Notyet finish rendering for NEXT.");
        return 0;
    }
    WaitRendering();
    PushBinding();
    BindScene(2, pScene);
    SetTriggerTarget(1);
    m_wbx.bNextBegun = 1;
    Log("Ex.Begin Next");
    return 1;
}

int CyqSvrCtrl::WbxEndNext()
{
    if (!m_wbx.bNextBegun) {
        LogError("*Notyet begin rendering for NEXT.");
        return 0;
    }
    WaitNextRendering();
    PopBinding();
    SetTriggerTarget(0);
    m_wbx.bNextBegun = 0;
    Log("Ex.End Next");
    return 1;
}

int CyqSvrCtrl::WbxSetTransition(int nTransition, int nTrigger, int nFrames, int nForeground, int nFirstTarget,
                                 int nSecondTarget, int nBackground, int nOrder)
{
    if (nTransition < 0 || nTransition >= m_wbx.nTransitionCount) {
        Log("* index(0<%d<%d) is invalid at Ex_SetTransition()", nTransition, m_wbx.nTransitionCount);
        Log("* Modify index = 0");
        nTransition = 0;
    }
    m_wbx.nTrigger = nTrigger;
    m_wbx.fSpeed = 30.0f / static_cast<float>(std::max(nFrames, 1));
    CqglScene* pScene = m_wbx.transitions[nTransition];
    m_wbx.pTransition = pScene;
    Pause();
    BindScene(1, pScene);
    ResetTrigger(pScene);
    if (nForeground >= 1) {
        WbxMapInput(pScene, "Target03.tga", nForeground);
        TriggerByName(pScene, "FG_ON");
    }
    WbxMapInput(pScene, "Target01.tga", nFirstTarget);
    WbxMapInput(pScene, "Target02.tga", nSecondTarget);
    if (nBackground >= 1) {
        WbxMapInput(pScene, "Target04.tga", nBackground);
        TriggerByName(pScene, "BG_ON");
    }
    if (nOrder == 0)
        TriggerByName(pScene, "BACK_ORDER");
    else if (nOrder == 1)
        TriggerByName(pScene, "BACK_N_ORDER");
    if (nTransition != 1) Trigger2PerEx(pScene, m_wbx.nTrigger, 0.0f, 0.0f, 1.0f);
    Play();
    return 1;
}

int CyqSvrCtrl::WbxSetTransitionDefault(int nTrigger, int nFrames, int nForeground, int nFirstTarget,
                                        int nSecondTarget, int nBackground, int nOrder)
{
    return WbxSetTransition(0, nTrigger, nFrames, nForeground, nFirstTarget, nSecondTarget, nBackground, nOrder);
}

int CyqSvrCtrl::WbxPlayTransition()
{
    if (!m_wbx.pTransition) return 0;
    Trigger2PerEx(m_wbx.pTransition, m_wbx.nTrigger, 0.0f, 100.0f, m_wbx.fSpeed);
    return 1;
}

int CyqSvrCtrl::WbxGetTransitionStatus()
{
    if (!m_wbx.pTransition) return 0;
    return GetTriggerStatus(m_wbx.pTransition, m_wbx.nTrigger);
}

int CyqSvrCtrl::WbxGetTransitionCount() { return m_wbx.nTransitionCount; }

CqglScene* CyqSvrCtrl::WbxGetTransitionScene(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_wbx.nTransitionCount) return nullptr;
    return m_wbx.transitions[nIndex];
}

int CyqSvrCtrl::WbxBindVideo(int nChannel, int nVideo)
{
    return nVideo >= 1 && nVideo <= 6 ? BindScene(nChannel, WbxVideo(nVideo)) : 0;
}

int CyqSvrCtrl::WbxAddBindVideo(int nChannel, int nVideo, int nClearBefore)
{
    return nVideo >= 1 && nVideo <= 6 ? AddBindScene(nChannel, WbxVideo(nVideo), nClearBefore) : 0;
}

int CyqSvrCtrl::WbxAssignVideoByName(int nVideo, const char* pszTag, int nAux)
{
    (void)pszTag;
    if (nVideo >= 1 && nVideo <= 6) return ChangeAuxAssignByName(WbxVideo(nVideo), "Target01.tga", nAux);
    return 0;
}

int CyqSvrCtrl::WbxAssignVideo(int nVideo, int nIndex, int nAux)
{
    (void)nIndex;
    if (nVideo >= 1 && nVideo <= 6) return ChangeAuxAssignByName(WbxVideo(nVideo), "Target01.tga", nAux);
    return 0;
}

int CyqSvrCtrl::WbxSetMappedClip(int nChannel, const char* pszPath, int nValue)
{
    // The table has 16 entries; other channels have no clip to set.
    if (nChannel < 0 || nChannel >= yqwbx::kClipCount) return 0;
    if (!yqwbx::OpenClipFile(nChannel, pszPath)) {
        Log("** %s cannot open\n", pszPath ? pszPath : "");
        return 0;
    }
    const std::string strName = yqwbx::ClipMappingName(nChannel);
    if (!yqwbx::PublishClipMapping(nChannel)) {
        std::printf("** object %s cannot map\n", strName.c_str());
        std::fflush(stdout);
        return 0;
    }
    if (!yqwbx::TestClipView(nChannel)) {
        Log("** file view %s cannot map\n", strName.c_str());
        yqwbx::CloseClip(nChannel);
        return 0;
    }
    Log("file view %s mapped as %s\n", pszPath, strName.c_str());
    return SetMovieClip(nChannel, strName.c_str(), nValue, 16);
}

int CyqSvrCtrl::WbxDeleteMappedClip(int nChannel)
{
    if (nChannel < 0 || nChannel >= yqwbx::kClipCount) return 1;
    StopClip(nChannel);
    Log("Ex_DeleteMemMapedClip ch=%d", nChannel);
    yqwbx::CloseClip(nChannel);
    return 1;
}
