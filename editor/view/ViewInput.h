#pragma once
// The mouse-message flags, key codes and tool numbers the canvas view's
// sources share (its mouse, key, overlay and command handlers).

#include "platform/KeyState.h"
#include "platform/WinTypes.h"

constexpr UINT MK_RBUTTON_ = 0x2;
constexpr UINT MK_SHIFT_ = 0x4;
constexpr UINT MK_CONTROL_ = 0x8;
constexpr UINT MK_MBUTTON_ = 0x10;
constexpr UINT VK_MENU_ = 18;
constexpr UINT VK_SPACE_ = 32;

// The selection and hand tools, and the handle number of the rotation mark.
constexpr int kToolSelect = 33281;
constexpr int kToolHand = 33282;
constexpr int kHandleRotate = 9999;

// Whether the key is down now.
inline bool Held(UINT nVirtKey) { return KwGetKeyState(nVirtKey) < 0; }
