#pragma once
// The kind tests of the controller's attribute, grouping, parameter and
// palette edits. The casts check the class as well as the kind code, so an
// object that only claims a kind is treated as a plain object.

#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawText.h"

namespace kwupdate {

inline CCptDrawText* TextOf(CCptDrawObject* p)
{
    return p && p->GetType() == 1 ? dynamic_cast<CCptDrawText*>(p) : nullptr;
}

inline CCptDrawGroup* GroupOf(CCptDrawObject* p)
{
    return p && p->GetType() == 10 ? dynamic_cast<CCptDrawGroup*>(p) : nullptr;
}

// An open group with a member selection stands for its selected members.
inline CCptDrawGroup* OpenGroupOf(CCptDrawObject* p)
{
    CCptDrawGroup* g = GroupOf(p);
    return g && g->IsOpen() && g->GetActiveObjectCnt() != 0 ? g : nullptr;
}

// Line, polyline, rectangle, ellipse, regular polygon, polygon, Bezier and
// spline curves.
inline bool IsFigureKind(LONG nType) { return (nType >= 2 && nType <= 8) || nType == 14; }

} // namespace kwupdate
