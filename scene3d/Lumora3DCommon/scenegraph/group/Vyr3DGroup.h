#pragma once
// CVyr3DGroup: a plain group ("Object_Plain_Group"). It adds nothing to the
// 3D object base but its type; layers and the scene root derive from it.

#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"

class CVyr3DGroup : public CVyr3DObject {
public:
    explicit CVyr3DGroup(int32_t nID = 0);
};
