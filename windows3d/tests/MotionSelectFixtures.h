#pragma once
// The files and scenes of the motion selector's tests and of its display
// host: a scene of one rectangle, motion files written through a real
// scene, folders and text files.

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

namespace mselecttest {

inline std::u16string U16(const std::filesystem::path& path) { return kw::Utf8ToUtf16(path.string()); }

inline void WriteText(const std::filesystem::path& path, const std::string& strText)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << strText;
}

// A scene of one rectangle named "r" on layer 0; its id through pnId.
inline CLumora3DCommon* MakeRectScene(int* pnId = nullptr)
{
    CLumora3DCommon* pScene = CreateLumora3DCommon(1);
    if (pScene == nullptr || !pScene->MakeNewScene()) return pScene;
    const int nId = pScene->AddObject(pScene->GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"r");
    if (pnId) *pnId = nId;
    return pScene;
}

// A motion file that keys an object of the type on channel 0 (x) from
// fStart at frame 0 to fEnd at nFrames.
inline bool WriteMotionFile(const std::filesystem::path& path, float fEnd, float fStart = 0.0f, int nFrames = 30,
                            const char16_t* pszType = u"Object_Plain_Mesh_Figure_Rect")
{
    std::filesystem::create_directories(path.parent_path());
    CLumora3DCommon* pScene = CreateLumora3DCommon(1);
    if (pScene == nullptr) return false;
    const int nId = pScene->MakeNewScene() ? pScene->AddObject(pScene->GetLayer(0), pszType, u"m") : 0;
    VYR3D_MOTION_KEY a {0, fStart, {0.2f, 0.2f, 0.2f, 0.2f}}, b {nFrames, fEnd, {0.2f, 0.2f, 0.2f, 0.2f}};
    const bool bDone = nId != 0 && pScene->AddMotion(nId, 0, 0, &a) && pScene->AddMotion(nId, 0, 0, &b) &&
                       pScene->PutMotionText(nId, 0, 1, U16(path).c_str());
    ReleaseLumora3DCommon(pScene);
    return bDone;
}

} // namespace mselecttest
