#pragma once
// CCollectObject: a plain collection node, shown in the editor's object
// tree with its nodes below it. Its nodes are fixed members of an owner
// (an object's three motions) and are filled from a record by exact type
// name; destroying the collection never destroys them.

#include "scene3d/Lumora3DCommon/scenegraph/tree/EditorObject.h"

class CCollectObject : public CEditorObject {
public:
    explicit CCollectObject(int32_t nID = 0) : CEditorObject(nID) {}
    int QueryFlag1() override { return 1; }
    int QueryFlag2() override { return 1; }
};
