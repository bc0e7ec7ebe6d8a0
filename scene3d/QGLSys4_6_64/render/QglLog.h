#pragma once
// The rendering controller's four report channels: the process-wide debug
// log (switched on only by one of its two folders existing), each
// controller's own log file, the debugger output, and the last result code
// with its fixed text. Texts are 8-bit, code page 932.

#include <cstdint>
#include <functional>
#include <string>

class CqglRendCtrl;

constexpr int32_t QGL_ERR_LOAD_FILE = static_cast<int32_t>(0x80000300u);
constexpr int32_t QGL_ERR_MEMORY = static_cast<int32_t>(0x80000301u);
constexpr int32_t QGL_ERR_RENDERING_CONTEXT = static_cast<int32_t>(0x80000302u);
constexpr int32_t QGL_ERR_NO_SCENE = static_cast<int32_t>(0x80000303u);
constexpr int32_t QGL_ERR_PBUFFER = static_cast<int32_t>(0x80000400u);

// Chooses the debug log once per process: the daily file (UTC date) in
// "c:\QGLLOG\" when that folder exists, else a file of this run (local
// date and time) in "d:\zeduv\logDat\", else none. Both are stored paths
// mapped through the drive map.
void OpenDebugLog();
// One line "0)[hh:mm:ss.mmm] message\n" appended to the debug log, when
// there is one; a message is cut at 319 bytes and a line at 307 and its
// line end.
void DebugLogPrintf(const char* pszFormat, ...);
// The text as it stands to the controller log, the debugger output and a
// line of its own in the debug log.
void LogMessage(CqglRendCtrl* pCtrl, const char* pszText);
// Stores the code; a negative one writes its text to the controller log
// and the debugger output. Answers the code.
int32_t SetResultCode(CqglRendCtrl* pCtrl, int32_t nCode);
// Names the controller log, and the file the next capability probe dumps
// the extension list to; a name is cut to 255 bytes. Answers 0.
int SetLogFile(CqglRendCtrl* pCtrl, const char* pszFile);
void Log(CqglRendCtrl* pCtrl, const char* pszText);
// The text over the picture in GLUT's Roman stroke font at (x, y) pixels
// of a 640 x 480 frame (origin top left, whatever the real size), in the
// colour given; depth test, texturing and lighting are off while it draws
// and on again afterwards.
void DrawOverlayText(CqglRendCtrl* pCtrl, int x, int y, const char* pszText, float r, float g, float b);
// Frames of the controller's size that fit in the free space of the
// record file's folder, 307200 bytes kept back; 0 when the folder cannot
// be asked or the size is empty.
uint64_t CountRecordableFrames(CqglRendCtrl* pCtrl);

// The debug log file (Windows form; empty: none) and the extension dump
// file the capability probe writes to.
std::string QglDebugLogFile();
std::string QglExtensionDumpFile();

// A controller's construction empties the dump name; its destruction
// removes a debug log of this run (the daily file stays).
void QglClearExtensionDumpFile();
void QglRemoveRunDebugLog();
// Appends the text to a stored path as it stands, under the lock every
// log write takes.
void QglAppendToFile(const std::string& strStoredFile, const std::string& strText);

// Tests: the debug log chosen again on the next OpenDebugLog, and the free
// bytes of a local folder answered instead of the file system's (false:
// the query failed; empty function: the file system again).
void QglResetDebugLogForTest();
void QglSetFreeBytesForTest(std::function<bool(const std::string& strLocalFolder, uint64_t* pcbFree)> fn);
