#pragma once
// What the files of the text attribute, text layout and layer commands
// share; only those files include this.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/document/CptDrawDoc.h"

class CCptDrawText;

std::vector<CDocEditCommand> TextAttributeEditRows();
std::vector<CDocEditCommand> TextLayoutEditRows();
std::vector<CDocEditCommand> LayerEditRows();

// A row that marks the document modified: the call, the label (a string
// id, or KW_EDIT_LABEL_TEXT with the text) and the hint.
CDocEditCommand TextLayerRow(UINT nID, std::function<int(CCptDrawDoc&, CCptDrawCommand&)> fn, UINT nLabel,
                             const char16_t* pszLabel, LPARAM lHint);
// A two-value box opened on the caret's values rounded, then both
// operations with the entered values truncated.
struct CTwoValueBox {
    UINT nComment, nName1, nName2, nUnit;  // string ids; one unit for both
    double dMax, dMin;                     // for both values
    std::function<std::pair<double, double>(CCptDrawText*)> fnInitial;
    std::function<int(CCptDrawCommand&, int)> fnFirst, fnSecond;
};
CDocEditCommand TwoValueBoxRow(UINT nID, const CTwoValueBox& box, const char16_t* pszLabel);
// The row with its own update rule.
CDocEditCommand WithUpdate(CDocEditCommand row, std::function<void(CCptDrawDoc&, CCmdUI*)> fnUpdate);
// A label text made at run time, kept for the life of the process as the
// static tables that point to it are.
const char16_t* KeepLabel(std::u16string strLabel);

// The caret attributes: the engine's default text, which follows the text
// selection.
CCptDrawText* CaretText(CCptDrawDoc& doc);
// The selected object when it is exactly one text, else null.
CCptDrawText* OneSelectedText(CCptDrawDoc& doc);
// The selection kind: 0 none, 1 one text, 1001 several texts, ...
int SelectionKind(CCptDrawDoc& doc);
