#pragma once
// Bringing a window of another program of this user forward, as
// ShowWindow(SW_RESTORE) and SetForegroundWindow do on Windows. A message
// target of another process has no window of its own here; its program's
// top-level window on the display stands for it.

#include "platform/WinTypes.h"

// Asks the window manager, as a pager asks, to restore the process's main
// window when it is minimised, raise it and give it the keyboard. False
// when there is no display or no window of that process on it.
bool KwActivateWindowOfProcess(DWORD dwProcessId);
