#pragma once
// The rendering thread cannot write the server's log while a caller may
// be writing it: its lines wait in one list of the process (4096 lines of
// 256 bytes) until the next log call on any thread emits them.

#include <functional>

// Formats the message, adds " (hh:mm:ss.mmm: rendering thread log)" with
// the local time and queues the line. With 4096 lines waiting, the list
// restarts with the new line and the older ones are lost.
void yqRenderingThreadLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
// Hands every waiting line, oldest first, to fn and empties the list.
void yqTakePendingLines(const std::function<void(const char*)>& fn);
