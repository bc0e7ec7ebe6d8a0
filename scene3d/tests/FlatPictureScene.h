#pragma once
// A scene file of one flat picture of one colour over a box of scene units
// (the middle of the 1920 x 1080 frame is 0, 0), for tests of the programs
// that play scene files.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

// False when a step fails.
inline bool SaveFlatPictureScene(const std::string& strPath, uint32_t argb, float fLeft, float fTop, float fRight,
                                 float fBottom)
{
    CLumora3DCommon* p = CreateLumora3DCommon(1);
    if (!p) return false;
    p->MakeNewScene();
    const int nId = p->AddObject(p->GetLayer(0), u"Object_Plain_2DEffect", u"picture");
    std::vector<uint32_t> texels(64 * 64, argb);
    VYR3D_TEXTURE_HEADER header {};
    header.nBits = 32;
    header.nCount = 1;
    header.nWidth = 64;
    header.nHeight = 64;
    p->SetTexture(nId, &header, texels.data(), MemReleaseMode_Copy);
    p->Set2DEffectBoundingBox(nId, fLeft, fTop, fRight, fBottom);
    const bool bSaved = p->Save3DScene(CString(strPath.c_str()).GetString()) == 1;
    ReleaseLumora3DCommon(p);
    return bSaved;
}
