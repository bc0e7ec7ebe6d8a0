#pragma once
// A colour palette entry dropped or double-clicked onto the style pane:
// where it lands (the face, the layered face, a decoration, or an empty
// decoration editor that makes a new edge), how the entry rewrites that
// fill, and the push of the result to the selected objects through the
// style control. GUI thread only.

#include "editor/palettes/ColorPaletteData.h"
#include "engine/objects/DrawInfoRecords.h"
#include "platform/WinTypes.h"

class CStylePane;
class CCashCollection;

namespace kwpalette {
// Targets: the face, the layered face, decorations 1..12 between them, and
// an empty decoration editor that asks for a new decoration.
constexpr int TargetFace = 0;
constexpr int TargetLayeredFace = 99;
constexpr int TargetNewDecoration = -1;
} // namespace kwpalette

// The target under a screen point of the main frame's style pane; false
// when the point is no target.
bool FindStyleDropTarget(POINT ptScreen, int& nTarget);
bool FindStyleDropTarget(CStylePane& pane, POINT ptScreen, int& nTarget);
// The target of a double click: the style control's current page; false
// without a style or a page.
bool GetStyleDoubleClickTarget(CStylePane& pane, int& nTarget);

// The key of a kind-0 brush's colour points as its own key gradient of the
// same shape; the kind stays.
void SplitBrushKey(_KWK_BRUSH* pBrush);
// The simplest kind that draws the same fill.
void SimplifyBrush(_KWK_BRUSH* pBrush);
// The fill the entry makes of pBrush; a texture is put into pCash.
void ApplyColorPaletteEntryToBrush(_KWK_BRUSH* pBrush, const _CPP_DATA& entry, CCashCollection* pCash);

// The entry applied to a target of the pane's style and pushed to the
// selected objects; what the style control's apply returns, 0 when
// nothing was applied.
int ApplyColorPaletteEntry(CStylePane& pane, const _CPP_DATA& entry, int nTarget);
