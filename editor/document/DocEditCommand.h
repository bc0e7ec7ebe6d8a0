#pragma once
// One row of the document's edit-command tables. Every edit that reaches
// the document from a menu, a key or the canvas runs one row: the engine
// call, its result test, the modified flag, the undo snapshot and one
// update hint to all views. Families of commands are tables of these rows,
// so each command's contract is a line of data.

#include <functional>

#include "platform/WinTypes.h"

class CCptDrawCommand;
class CCptDrawDoc;
struct CCmdUI;

// The result tests of a row.
constexpr int KW_EDIT_NONZERO = 0;     // any nonzero result went ahead
constexpr int KW_EDIT_ONE_OR_TWO = 1;  // only 1 or 2 (the selection operations)

// The update rules of a row.
constexpr int KW_EDIT_UPDATE_NONE = 0;    // no handler: enabled since the command has one
constexpr int KW_EDIT_UPDATE_ALWAYS = 1;  // a handler that enables the item unconditionally
constexpr int KW_EDIT_UPDATE_OWN = 2;     // the row's own handler

// The label id that takes the row's text as the label.
constexpr UINT KW_EDIT_LABEL_TEXT = 19999;

struct CDocEditCommand {
    UINT nID = 0;
    // The engine call with the row's fixed arguments, or with the values a
    // dialog returned; a dialog the operator did not confirm answers 0.
    std::function<int(CCptDrawDoc&, CCptDrawCommand&)> fnCall;
    int nTest = KW_EDIT_NONZERO;
    BOOL bModified = TRUE;
    UINT nLabel = KW_EDIT_LABEL_TEXT;
    const char16_t* pszLabel = nullptr;  // with KW_EDIT_LABEL_TEXT
    LPARAM lHint = 0;                    // the hint of a result that went ahead
    LPARAM lHint2 = 0;                   // the hint of result 2, when it differs (0: lHint)
    int nUpdate = KW_EDIT_UPDATE_NONE;
    std::function<void(CCptDrawDoc&, CCmdUI*)> fnUpdate;  // with KW_EDIT_UPDATE_OWN
};
