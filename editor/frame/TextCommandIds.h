#pragma once
// The text attribute commands as the command name table names them
// (ID_TEXT_ITALIC, ID_TEXT_BOLD): the one place the edit bar's pictures,
// the menus, the tool tips and the handlers take their ids from. Plain
// numbers, so that the build-time picture maker can read them too.

inline constexpr unsigned ID_TEXT_ITALIC = 35330;
inline constexpr unsigned ID_TEXT_BOLD = 35331;
