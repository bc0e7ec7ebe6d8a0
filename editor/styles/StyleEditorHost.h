#pragma once
// What the style editors (face, decoration, board and filter panels) ask of
// the window that holds them, and the update records their edits send.
// Every edit is written into the host's working attribute record first;
// the update record then names exactly the items that changed.

#include "engine/objects/DrawInfoRecords.h"

class CDrawInfo;

class IStyleEditorHost {
public:
    virtual ~IStyleEditorHost() = default;
    // The style as last shown or edited; the editors write into it.
    virtual CDrawInfo& GetStyleDrawInfo() = 0;
    // Pushes the flagged items of the record onto the selected objects of
    // the active document; 0 when there is none.
    virtual int ApplyStyleToActiveObject(_KWK_UPDATE_STYLE* pUpdate) = 0;
    // The current page: -1 the face, 0..11 a decoration slot, -2 none.
    virtual void SelectPage(int nIndex) = 0;
    // Places the editors again after one changed its height.
    virtual void RecalcLayout() = 0;
};

// The callers of an apply and the items each one flags.
enum class EStyleUpdateCaller {
    Face,            // face group and face order
    Decorate,        // slot nIndex: kind, fill, variant, sizes, direction, placement, reference
    Board,           // slot nIndex: sizes, roundness, offsets
    Filter,          // filter slot id nIndex: 99 whole, 0 face, 1..12 decoration nIndex - 1
    PaletteBrush,    // nIndex -1 the face (or layered face), 0..11 that slot's fill
    AllStyle,        // every item
    Decorates,       // every decoration and decoration-filter item
};

// Index of the flag of field k of decoration slot d.
constexpr int StyleDecorateFlag(int d, int k) { return 4 + 11 * d + k; }
constexpr int s_nStyleFlagCount = 148;
static_assert(sizeof(_KWK_UPDATE_STYLE) == s_nStyleFlagCount * 4);

// A cleared record with exactly the caller's flags set; an index outside
// the caller's range sets none.
_KWK_UPDATE_STYLE BuildStyleUpdate(EStyleUpdateCaller eCaller, int nIndex = 0);
// Flag i of the record (0..147), as the engine reads it.
int GetStyleFlag(const _KWK_UPDATE_STYLE& update, int i);
