#pragma once
// The shortcuts as the operator reads them: key texts, the command labels
// from the string table, and the CSV export beside the command names.

#include <vector>

#include "platform/Accel.h"
#include "platform/CString.h"

// "Alt+", "Ctrl+", "Shift+" in that order, then the key's name; an entry
// without FVIRTKEY names its character. A virtual key without a name gives
// the modifiers alone.
CString GetAcceleratorKeyText(const ACCEL& accel);
// The command's string split at "\n": the tool tip (part 1) is its display
// name and the status prompt (part 0) its description; a prompt alone is
// the display name. Both empty for a command without a string.
void GetCommandLabels(UINT nID, CString& strName, CString& strDescription);
// Writes the command list with the key texts of the table as UTF-8 with a
// byte-order mark; FALSE when the file cannot be opened or written.
BOOL ExportShortcutsCsv(const char16_t* pszPath, const std::vector<ACCEL>& table);
