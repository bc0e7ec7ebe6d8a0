#pragma once
// A ".lm3d" scene for the tests and benchmarks of its hosts: one red
// picture over the middle 640 x 360 of the frame, saved by the scene
// library.

#include <cstdint>
#include <string>
#include <vector>

#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

// A flat picture of one colour (0xAARRGGBB) over the box (left, bottom,
// right, top in scene units) on layer 0 of the scene; its object's id.
inline int KwAddFlatPicture(CLumora3DCommon* p, uint32_t dwColour, float fLeft, float fBottom, float fRight, float fTop)
{
    const int nId = p->AddObject(p->GetLayer(0), u"Object_Plain_2DEffect", u"picture");
    std::vector<uint32_t> pixels(64 * 64, dwColour);
    VYR3D_TEXTURE_HEADER header{};
    header.nBits = 32;
    header.nCount = 1;
    header.nWidth = 64;
    header.nHeight = 64;
    p->SetTexture(nId, &header, pixels.data(), MemReleaseMode_Copy);
    p->Set2DEffectBoundingBox(nId, fLeft, fBottom, fRight, fTop);
    return nId;
}

inline bool KwSaveRedScene(const std::u16string& strPath)
{
    CLumora3DCommon* p = CreateLumora3DCommon(1);
    if (p == nullptr) return false;
    p->MakeNewScene();
    KwAddFlatPicture(p, 0xFFFF0000u, -320.0f, -180.0f, 320.0f, 180.0f);
    const bool bSaved = p->Save3DScene(strPath.c_str()) == 1;
    ReleaseLumora3DCommon(p);
    return bSaved;
}
