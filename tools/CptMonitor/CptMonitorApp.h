#pragma once
// The preview monitor's start and end: the single instance, and the log.

#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "platform/NamedSync.h"

// Asks a running monitor's window to come to the front (restored when
// minimised); posted by a second start.
inline constexpr char16_t MONITOR_RAISE_MESSAGE_NAME[] = u"CptMonitor Raise";

// The running monitor's window (the first top-level window with the
// monitor's property), or null.
HWND FindMonitorByProperty();

// Takes the single-instance mutex, initially owned. False when another
// monitor runs: it has then been asked to come to the front.
bool TakeMonitorInstance(CKwNamedMutex& mutex);
// Says that the frame memory the editor writes into could not be made (on
// standard error, in the log and in a box): the monitor then ends, as
// without its single-instance mutex, rather than run without the frames.
void TellNoFrameMemory();

// The start line and the log file of the system environment of the
// program's folder (ending in its separator); the end line.
void StartMonitorLog(const CString& strProgramFolder, const CString& strProgramPath, const CString& strVersion);
void EndMonitorLog();
