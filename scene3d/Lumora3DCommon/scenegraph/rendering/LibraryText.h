#pragma once
// Small library-wide helpers of the 3D common library: text conversions
// for the image loader's 8-bit paths, the debugger lines, and the
// library's own folder, from which every relative path of the library is
// built (no code changes the process's current directory).

#include <functional>
#include <string>

#include "platform/CString.h"

// new[] text, terminator included, that the caller frees with delete[]:
// ANSI in the system's thread code page (932), or UTF-8. Null for null.
char* AllocAnsiFromWide(const char16_t* pszText);
char* AllocUtf8FromWide(const char16_t* pszText);
// The trace hook the library calls with failure texts; it keeps nothing.
void DebugTrace(const char16_t* pszFormat, ...);
// At most 999 units to the debugger output.
void DebugPrintf(const char16_t* pszFormat, ...);
// The folder of the library file (found through dladdr), without a
// trailing separator.
CString Lumora3DModuleFolder();
// Tests: every DebugTrace text, formatted, goes to fnSink (empty: the
// hook keeps nothing again).
void Lm3dSetDebugTraceForTest(std::function<void(const std::u16string&)> fnSink);
// Tests: a folder answered instead of the library's (empty: the library's).
void Lm3dSetModuleFolderForTest(const char16_t* pszFolder);
