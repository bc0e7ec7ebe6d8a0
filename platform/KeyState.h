#pragma once
// Which modifier keys are held. The engine asks while it handles a key; the
// host feeds the state (the editor from its toolkit's modifiers before it
// forwards a key, tests directly). Any thread may feed or ask.

#include "platform/WinTypes.h"

// Virtual-key codes of the editing keys, as the window system numbers them.
constexpr UINT KW_VK_BACK = 8;
constexpr UINT KW_VK_RETURN = 13;
constexpr UINT KW_VK_SHIFT = 16;
constexpr UINT KW_VK_CONTROL = 17;
constexpr UINT KW_VK_END = 35;
constexpr UINT KW_VK_HOME = 36;
constexpr UINT KW_VK_DELETE = 46;
constexpr UINT KW_VK_F4 = 115;

// Records whether the key is held; codes outside 0..255 are ignored.
void KwSetKeyState(UINT nVirtKey, int bDown);
// As the window system's key-state query: negative (the high bit set) while
// the key is held, else 0.
SHORT KwGetKeyState(UINT nVirtKey);
