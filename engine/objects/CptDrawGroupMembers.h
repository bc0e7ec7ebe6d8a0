#pragma once
// What the group's member operations ask of a member, shared by the files
// that implement them and by the controller's edits of the selection. Not
// for other libraries.

#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawText.h"

namespace kwgroup {

inline CCptDrawGroup* AsGroup(CCptDrawObject* p)
{
    return p && p->GetType() == 10 ? dynamic_cast<CCptDrawGroup*>(p) : nullptr;
}

inline CCptDrawText* AsText(CCptDrawObject* p)
{
    return p && p->GetType() == 1 ? dynamic_cast<CCptDrawText*>(p) : nullptr;
}

// A selected open group with a selection of its own takes the operations
// of its parent in turn instead of being acted on as one object.
inline bool IsActiveInside(CCptDrawObject* p)
{
    CCptDrawGroup* g = AsGroup(p);
    return g && g->IsOpen() && g->GetActiveObjectCnt() > 0;
}

} // namespace kwgroup
