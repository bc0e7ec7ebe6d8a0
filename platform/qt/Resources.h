#pragma once
// The program's resources by type and integer id, in place of FindResource
// and LoadResource: the Qt resource tree of the program (":/<type>/<id>"),
// after any modules added at run time (a test's pictures, for one).

#include <cstddef>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// The resource's bytes; false when it is missing or empty.
bool KwFindResource(UINT nID, const char16_t* pszType, std::vector<BYTE>& bytes);
// Adds or replaces one resource ahead of the program's own; empty bytes
// remove it again.
void KwAddResource(UINT nID, const char16_t* pszType, std::vector<BYTE> bytes);

// A menu definition of the program: items with a command number (0 for a
// separator without text) and sub-items for a pop-up.
struct CKwMenuItem {
    CString strText;
    UINT nID;
    std::vector<CKwMenuItem> subItems;
};
// False when the number names no menu.
bool KwFindMenu(UINT nID, std::vector<CKwMenuItem>& items);
// Adds or replaces a menu definition; an empty list removes it.
void KwAddMenu(UINT nID, std::vector<CKwMenuItem> items);
