#pragma once
// The log-folder opener: the folder the render library's hourly logs go
// to, "<roaming application-data folder>/OVRIN/LOG", given to the
// desktop's opener. No window, no message; the command line is ignored.

#include <vector>

#include "platform/CString.h"

// Starts a program from its argument vector (args[0] is the program);
// true when it started. Tests put a recorder in the launcher's place.
using LogDirLaunchFn = bool (*)(const CString& strProgram, const std::vector<CString>& args);
// Null puts the real launcher back.
void SetLogDirLauncherLaunch(LogDirLaunchFn fn);

// "<roaming folder>/OVRIN/LOG"; empty when the roaming folder is not to be
// had.
CString LogDirLauncherFolder();

// Opens the folder when there is one; the exit code, 0 always.
int RunLogDirLauncher();
