#pragma once
// The system library's windows: the log window and the playout engine's
// windows. A program with a widget application calls KwStartSystemUi once
// at its start, on the GUI thread: the library below cannot name a Qt
// class, and a library nobody calls is not even loaded.

void KwStartSystemUi();
