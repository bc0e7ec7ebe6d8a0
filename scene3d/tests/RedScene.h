#pragma once
// A ".lm3d" scene for the tests and benchmarks of its hosts: one red
// picture over the middle 640 x 360 of the frame, saved by the scene
// library.

#include <cstdint>
#include <string>
#include <vector>

#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

inline bool KwSaveRedScene(const std::u16string& strPath)
{
    CLumora3DCommon* p = CreateLumora3DCommon(1);
    if (p == nullptr) return false;
    p->MakeNewScene();
    const int nId = p->AddObject(p->GetLayer(0), u"Object_Plain_2DEffect", u"picture");
    std::vector<uint32_t> red(64 * 64, 0xFFFF0000u);
    VYR3D_TEXTURE_HEADER header{};
    header.nBits = 32;
    header.nCount = 1;
    header.nWidth = 64;
    header.nHeight = 64;
    p->SetTexture(nId, &header, red.data(), MemReleaseMode_Copy);
    p->Set2DEffectBoundingBox(nId, -320.0f, -180.0f, 320.0f, 180.0f);
    const bool bSaved = p->Save3DScene(strPath.c_str()) == 1;
    ReleaseLumora3DCommon(p);
    return bSaved;
}
