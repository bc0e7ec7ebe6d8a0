#pragma once
// A scene of the cut-out tests' own for the real renderer: on the root
// layer a group "Crop" holding a blue picture of 480 x 270 scene units
// around the middle, so the group's motion shows as the picture moving.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/scenestore/QvsFileSide.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

inline constexpr uint32_t kCroppingPictureBlue = 0xFF3050D0;

// The scene made in the interface; false when a step fails.
inline bool MakeCroppingPictureScene(CLumora3DCommon& common)
{
    if (common.MakeNewScene() != 1) return false;
    const int nGroup = common.AddObject(common.GetLayer(0), u"Object_Plain_Group", u"Crop");
    if (nGroup <= 0) return false;
    const int nPicture = common.AddObject(nGroup, u"Object_Plain_2DEffect", u"picture");
    if (nPicture <= 0) return false;
    std::vector<uint32_t> texels(16 * 9, kCroppingPictureBlue);
    VYR3D_TEXTURE_HEADER header {};
    header.nBits = 32;
    header.nCount = 1;
    header.nWidth = 16;
    header.nHeight = 9;
    header.fTexRect[2] = header.fTexRect[3] = 1.0f;
    header.nLoopCount = 1;
    header.nNearest = 1;
    if (!common.SetTexture(nPicture, &header, texels.data(), MemReleaseMode_Copy)) return false;
    return common.Set2DEffectBoundingBox(nPicture, -240.0f, -135.0f, 240.0f, 135.0f) != 0;
}

// A record for that scene: the group keyed from x -600 at frame 0 to
// x 600 at the last motion frame, at its default size.
inline std::unique_ptr<VYR_EX3D_INFO> MakeCroppingPictureRecord(int32_t nFrames)
{
    auto pInfo = std::make_unique<VYR_EX3D_INFO>();
    std::memset(pInfo.get(), 0, sizeof(VYR_EX3D_INFO));
    pInfo->TotalFrame = nFrames;
    pInfo->MotionFrame = nFrames;
    pInfo->TargetWidth = 480;
    pInfo->TargetHeight = 270;
    const char16_t szName[] = u"Crop";
    std::memcpy(pInfo->TargetName, szName, sizeof(szName));
    pInfo->Track[0].Entry[0] = VYR_EX3D_ENTRY {1, 0, -600, 0, 480, 270, 0, 0.0f, 0, {}};
    pInfo->Track[0].Entry[1] = VYR_EX3D_ENTRY {1, nFrames, 600, 0, 480, 270, 0, 0.0f, 0, {}};
    return pInfo;
}
