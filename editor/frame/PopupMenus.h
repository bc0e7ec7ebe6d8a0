#pragma once
// The pop-up menus' run-time parts: the font menu by font classes, the
// copying of a built menu into a pop-up, and the searches for the sub-menu
// or menu-bar entry that holds a command. Menus are trees of items
// (CKwMenuItem), so every builder works without a Qt menu.

#include <vector>

#include "platform/CString.h"
#include "platform/qt/Menu.h"

// One entry of the installed-font list: its two classes and its name.
struct CFontMenuEntry {
    CString strClass1;
    CString strClass2;
    CString strName;
};

// The font commands the documents handle: 34306 + n for n below this.
constexpr int FONT_MENU_MAX_ITEMS = 999;
constexpr UINT ID_FONT_MENU_FIRST = 34306;

// The two playlist save commands, whose texts and tips follow the playlist
// word of the string table.
constexpr UINT ID_APPEND_SAVE = 32778;
constexpr UINT ID_INSERT_SAVE = 32779;

// The font menu of the entries in order: class-1 sub-menus holding class-2
// sub-menus (names without their class-2 prefix), unclassed fonts at the
// level they fall on. Only the first FONT_MENU_MAX_ITEMS entries are listed.
std::vector<CKwMenuItem> BuildFontMenuItems(const std::vector<CFontMenuEntry>& fonts);
// The font menu of the engine's installed-font list into a new menu.
BOOL BuildFontMenu(CMenu& menu);
// Copies every item of the menu into the pop-up at the position, which
// moves on by one per item.
void InsertMenuItems(CMenu& popup, int& nPos, const CMenu& menu);
// The first item of the pop-up that is a sub-menu holding the command,
// anywhere below it; -1 when none.
int FindSubmenuItem(const CMenu& popup, UINT nCommand);
// The first top-level entry of a menu bar whose sub-menu holds the
// command; -1 when none.
int FindMenuBarEntry(const CMenu& menuBar, UINT nCommand);
