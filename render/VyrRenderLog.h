#pragma once
// The render library's own trace log, apart from the system's log. Off
// until the host's InitLog; then each line goes either to the debugger
// output (the name "stdout") or, for any other name, to an hourly file
// "<app data>/OVRIN/LOG/<name>YYYYMMDDHH.log" in UTF-16LE without a
// byte-order mark. The log never reports a failure: a line it cannot
// write is lost. Lines may come from any thread.

#include <cstddef>
#include <cstdint>

#include <string>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// Writes "YYYY/MM/DD-hh:mm:ss.mmm text\r\n" at the platform clock's local
// time; nothing while the log is off or for a null text.
void WriteLogLine(const char16_t* pszText);
// A wide printf format with its arguments, any length; nothing is
// formatted while the log is off.
void WriteLogFormat(const char16_t* pszFormat, ...);
// Deletes the current name's hourly files older than nDays days: only
// files titled the name (without regard to case) and ten digits whose
// value is below the cut-off hour. Nothing in the "stdout" mode.
void PurgeLogFiles(int32_t nDays);

// InitLog's work: the log on, under the caller's name when the name is 1
// to 64 letters, digits, "_" or "-", else "stdout" (a name never becomes
// a path unchecked), then the purge.
void VyrLogInit(const char16_t* pszName, int32_t nDays);
bool VyrLogIsOn();
CString VyrLogName();
bool VyrLogNameAccepted(const char16_t* pszName);

// A host's text as it may stand in a line: at most nMaxUnits units, up to
// its zero, control characters as blanks, so that a host's text stays one
// line and cannot forge others. "(null)" for a null pointer.
CString VyrLogText(const char16_t* pszText, size_t nMaxUnits = 4096);

// The hourly file's path for a name and a local time; empty when the
// application-data folder is unknown.
CString VyrLogFilePath(const CString& strName, const SYSTEMTIME& time);
// 1 and the title's hour stamp when a file title is the name (without
// regard to case) followed by exactly ten decimal digits; 0 otherwise.
int VyrLogTitleStamp(const std::u16string& strTitle, const std::u16string& strName, int64_t* pnStamp);
