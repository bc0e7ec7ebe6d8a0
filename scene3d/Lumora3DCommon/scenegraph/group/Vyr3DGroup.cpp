/*
 * Gives a new group its type name and a default name.
 */
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DGroup.h"

CVyr3DGroup::CVyr3DGroup(int32_t nID) : CVyr3DObject(nID)
{
    SetTypeName(u"Object_Plain_Group");
    SetName(u"グループオブジェクト");
}
