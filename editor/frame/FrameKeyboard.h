#pragma once
// The frame's keyboard and command path apart from the frame class: the
// command log line, the clipboard keys of the tool-bar combo boxes, the
// save commands, and the keyboard state the frame stores in the framework
// section of the registry profile.

#include <vector>

#include "platform/Accel.h"
#include "platform/CString.h"

class CCptDrawApp;
class CComboBox;

constexpr UINT ID_APP_SHORTCUT_EXPORT = 36499;

// The tool-bar combo boxes whose edit field takes the clipboard keys: font
// name, size in pixels, size in Q.
constexpr UINT ID_TOOLBAR_COMBO_FONT_NAME = 35328;
constexpr UINT ID_TOOLBAR_COMBO_SIZE_PIXEL = 35344;
constexpr UINT ID_TOOLBAR_COMBO_SIZE_Q = 35385;

// The command's first name, else "cmd:0x%08X"; "(ACC)" follows directly for
// an accelerator (code 1).
CString FormatCommandLogLine(UINT nID, UINT nCode);
// The log line of a menu (code 0) or accelerator (code 1) command; other
// codes write nothing.
void LogFrameCommand(UINT nID, UINT nCode);
// The combo box of that command id holding the keyboard focus, or null.
CComboBox* FindFocusedToolBarCombo(UINT nID);
// An accelerator's copy, cut or paste while a tool-bar combo box has the
// focus goes to the combo's edit field; TRUE when it went there.
BOOL RouteComboClipboard(UINT nID);
// The commands that save the active caption (automatic saves, save, save
// as).
bool IsSaveCommand(UINT nID);

// The keyboard state in the framework section ("Keyboard-0"): the frame's
// accelerator list in its archive form.
void SaveKeyboardState(CCptDrawApp& app, std::vector<ACCEL> table);
// False when nothing readable is stored; the list is untouched then.
bool LoadKeyboardState(const CCptDrawApp& app, std::vector<ACCEL>& table);
// The stored bytes as an accelerator list; false for bytes that do not
// hold one whole, and for an empty list (no table can be made of it).
bool ParseKeyboardState(const BYTE* pData, UINT nBytes, std::vector<ACCEL>& table);
