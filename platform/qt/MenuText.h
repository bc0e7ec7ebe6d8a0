#pragma once
// A command's text as a menu of the program shows it, looked up in place
// (a tooltip asks for it per button, and menus are large).

#include "platform/CString.h"
#include "platform/WinTypes.h"

// The text of the first item of the command in the menu's tree, without its
// keys and mnemonic marks; empty when the menu or the command is missing.
CString KwMenuCommandText(UINT nMenu, UINT nID);
