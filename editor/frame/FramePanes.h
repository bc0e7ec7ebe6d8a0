#pragma once
// The frame's docking panes, the arrow dialog and the script binding as the
// frame and the documents call them. Each pane's subsystem fills it later;
// until then the operations do nothing and the queries answer "nothing".

#include <functional>
#include <memory>
#include <vector>

#include "editor/layers/LayerCtrlPane.h"
#include "editor/package/PackagePane.h"
#include "editor/palettes/ColorPalettePane.h"
#include "editor/palettes/ObjectPalettePane.h"
#include "editor/palettes/StylePalettePane.h"
#include "editor/palettes/StylePane.h"
#include "editor/palettes/TemplatePane.h"
#include "editor/properties/PropertyPane.h"
#include "editor/styles/ArrowDialog.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/qt/Bars.h"
#include "platform/qt/Dialog.h"

// One colour of the colour palette pages with the brush its cell is
// painted with; the brush is made when the cell is first painted.
struct CColorPaletteRecord {
    COLORREF crColor = 0;
    class QBrush* hBrush = nullptr;
};
// Deletes the GDI object the record holds, if any; the record is left
// without one.
void DeleteGdiHandle(CColorPaletteRecord* pRecord);

// The script-engine binding and its script window.
#include "editor/script/CptDrawScriptCtrlWrapper.h"
#include "editor/script/ScriptDialog.h"
