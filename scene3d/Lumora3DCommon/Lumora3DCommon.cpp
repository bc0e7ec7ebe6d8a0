#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

extern "C" CLumora3DCommon* CreateLumora3DCommon(unsigned int /*nSceneVersion*/)
{
    // No scene implementation exists yet: callers fall back to 2D.
    return nullptr;
}

extern "C" int ReleaseLumora3DCommon(CLumora3DCommon* pCommon)
{
    delete pCommon;
    return 1;
}

extern "C" int Matrox_Initialize() { return 1; }

extern "C" int Matrox_Terminate() { return 1; }
