#pragma once
// The playout engine's windows made with Qt: the debug window (2000, the
// reduced status window), the video preview (2003), the render host (2006)
// and the remote engine's debug window (2009). Whatever thread an engine
// calls from, every widget is made, shown, told its renderer and destroyed
// on the GUI thread; a call from another thread waits until the GUI
// thread's event loop has run it, so that thread must not hold anything
// the GUI thread may wait for.

#include "system/playout/PlayoutWindows.h"

// Gives the engines these windows; once, at a program's start, with the
// widget application made. Without a widget application no window is made.
void KwRegisterPlayoutWindows();
