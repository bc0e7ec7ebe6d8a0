#pragma once
// The editor's symbolic command names (ID_<group>_<item>) and their command
// ids: the key file binds keys by these names, the command log writes them
// and the shortcut export lists them. One fixed table, searched in order;
// the first matching row wins.

#include <span>

#include "platform/WinTypes.h"

struct KW_COMMAND_NAME {
    UINT nID;                 // 0: an accepted name that binds nothing
    const char16_t* pszName;  // ASCII A-Z, 0-9 and "_", at most 49 characters
};

// The id of the first row whose name matches without regard to case; 0
// when none does (a matching row with id 0 gives 0 too).
UINT FindCommandByName(const char16_t* pszName);
// The name of the first row with the id; null for none (and for id 0).
const char16_t* FindCommandName(UINT nID);
// Every row in table order.
std::span<const KW_COMMAND_NAME> GetCommandNameTable();
