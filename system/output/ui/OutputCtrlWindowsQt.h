#pragma once
// The output control's debug windows made with Qt: the status window of an
// output (2010) and the output manager's timing window (2012). Whatever thread a control calls from, every widget is
// made, shown and destroyed on the GUI thread; a call from another thread
// waits until the GUI thread's event loop has run it.

#include "system/output/OutputCtrlWindows.h"

// Gives the output controls these windows; once, at a program's start,
// with the widget application made.
void KwRegisterOutputCtrlWindows();
