#pragma once
// The render library 2's module-wide state, made when the library loads:
// its own folder (from which every relative path of the library is
// built), the "Fnc" and "Dbg" logs in "<folder>/Log/Render", the trace
// board mapped in the Render2 mode (so this library clears it even when
// another library filled it first) and the projection constants.

#include <cstdarg>

#include "platform/CString.h"

class CLog;
class CMShare;

// World units per pixel at depth 100, tan(22.5 degrees) x 200 / 1080, as
// a float (0.0767063); and the depth at which one unit is one pixel.
extern const float g_fRen2PixelUnit;
extern const float g_fRen2PixelDistance;

// The folder of the library file, without a trailing separator.
CString Ren2ModuleFolder();
// Tests: a folder answered instead of the library's (empty: the library's).
void Ren2SetModuleFolderForTest(const char16_t* pszFolder);

// A frame leaves out the clears, draws and copies that would only give
// again the blank picture a texture already holds, and resolves a
// multisampled scene picture straight into its texture (on unless a test
// turned it off to compare with the full passes).
bool Ren2ShortensPasses();
void Ren2SetShortPassesForTest(bool bShort);

CLog& Ren2FncLog();
CLog& Ren2DbgLog();
CMShare& Ren2TraceBoard();
// One line into the calling thread's slot of the trace board.
void Ren2Trace(const char16_t* pszText);
