#pragma once
// Selection ids and object numbers as the controller's selection code reads
// them. A selection id is (layer index + 1) x 10000 + object number; an id
// below 10000 is an object number of the active layer. Object numbers put a
// layer's four lists side by side: in-slide pieces from 1000, anime pieces
// from 3000, ordinary objects from 5000, out-slide pieces from 7000.

#include "engine/objects/CptDrawGroup.h"
#include "platform/WinTypes.h"

constexpr UINT KW_SELECTION_LAYER_STEP = 10000;
constexpr int KW_NUMBER_SLIDEIN = 1000;
constexpr int KW_NUMBER_ANIME = 3000;
constexpr int KW_NUMBER_OBJECTS = 5000;
constexpr int KW_NUMBER_SLIDEOUT = 7000;

// The layer index an id names, nActive for a relative id.
inline int SelectionIdLayer(UINT id, int nActive)
{
    const UINT part = id / KW_SELECTION_LAYER_STEP;
    return part == 0 ? nActive : int(part) - 1;
}
inline int SelectionIdNumber(UINT id) { return int(id % KW_SELECTION_LAYER_STEP); }
inline UINT MakeSelectionId(int nLayer, int nNumber) { return UINT(nLayer + 1) * KW_SELECTION_LAYER_STEP + UINT(nNumber); }

// Slide and anime pieces are taken by a click before any layer search.
inline bool IsPieceNumber(int n) { return (n >= 1000 && n < 5000) || (n >= 7000 && n < 9000); }

// A group that stands for its selected members: open, with a member
// selection. Every operation on the selection hands such a group its own
// variant of the operation.
inline CCptDrawGroup* AsOpenGroup(CCptDrawObject* p)
{
    if (!p || p->GetType() != 10) return nullptr;
    auto* g = static_cast<CCptDrawGroup*>(p);
    return g->IsOpen() && g->GetActiveObjectCnt() != 0 ? g : nullptr;
}
