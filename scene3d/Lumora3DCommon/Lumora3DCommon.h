#pragma once
// CLumora3DCommon: the 3D scene interface. One object holds one current
// scene of layers and 3D objects (plus stored scenes) and renders it; the
// engine's 3D layers build their scenes through it. Objects are named by
// int ids, 0 meaning none or failure.
//
// Until the 3D library itself is built here, CreateLumora3DCommon answers
// null and every caller works without 3D.

#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"

class CLumora3DCommon {
public:
    virtual ~CLumora3DCommon() = default;

    // A new, empty current scene; 0 when the root cannot be made.
    virtual int MakeNewScene() = 0;
    // Id of scene layer n (0..255) of the current scene, made when missing;
    // GetLayer (0) is the root layer. 0 on failure.
    virtual int GetLayer(int nLayer) = 0;
    // Adds an object of the type ("Object_Plain_2DEffect", ...) as the last
    // child of the parent; its id, 0 on failure.
    virtual int AddObject(int nParent, const char16_t* pszType, const char16_t* pszName) = 0;
    // Exchanges the current scene root with stored scene n (0..127).
    virtual int SwapCurrentScene(int nIndex) = 0;
    // Placement of a 2D-effect plane (scaled by the reduction mode).
    virtual int Set2DEffectBoundingBox(int nId, float fLeft, float fBottom, float fRight, float fTop) = 0;
};

extern "C" {
// One scene object for the scene version; null when none can be made.
CLumora3DCommon* CreateLumora3DCommon(unsigned int nSceneVersion);
// Deletes a scene object made by CreateLumora3DCommon; null is accepted.
// Always 1.
int ReleaseLumora3DCommon(CLumora3DCommon* pCommon);
}
