#pragma once
// The system library's windows: the log window, the playout engine's
// windows and the output control's debug windows. A program with a widget application calls KwStartSystemUi once
// at its start, on the GUI thread: the library below cannot name a Qt
// class, and a library nobody calls is not even loaded.

void KwStartSystemUi();
