#pragma once
// The object factory: a 3D object of the class its type name names, or
// null for a name outside the table (the lower-case spelling, the scene
// root's type and any type not built yet among them). The caller owns
// the result.
//
// Classes of neighbouring libraries (imported models, the sound object)
// are registered by those libraries; until one registers, its row
// answers null.

#include <cstdint>

class CVyr3DObject;

CVyr3DObject* CreateObjectByType(const char16_t* pszType, int32_t nID);

// The maker of an object class that lives outside the scene graph, called
// with the id; null unregisters. Only the registrable rows accept one
// ("Object_Plain_Import", "Object_Plain_Sound"); 0 for another type.
using Lm3dObjectMaker = CVyr3DObject* (*)(int32_t nID);
int SetExternalObjectMaker(const char16_t* pszType, Lm3dObjectMaker pfnMaker);
