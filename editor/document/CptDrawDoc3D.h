#pragma once
// The 3D attribute commands' shared tables: the action patterns that the
// pop-up menus list by name, and the update rule of the 3D items.

#include <vector>

#include "editor/document/DocEditCommand.h"

class CCptDrawDoc;
class CCptDrawObject;
struct CCmdUI;

// One entry of the action pattern list, in menu order, with its codes for
// the in and the out action.
struct C3DPattern {
    const char16_t* pszName;
    int nInCode;
    int nOutCode;
};
constexpr int k3DPatternCount = 19;
const C3DPattern* Get3DPatterns();

// The 3D commands as edit rows, in menu order.
std::vector<CDocEditCommand> Property3DRows();

// Every 3D item is disabled unless 3D layers are allowed, the active layer
// is a 3D layer and something is selected; nRule then narrows it to the
// texture mode (1), the polygon mode (2) or to not both texture and line
// mode (3). With pfnCheck the item carries its mark.
void Update3DItem(CCptDrawDoc& doc, CCmdUI* p, int nRule, int (*pfnCheck)(const CCptDrawObject&));
