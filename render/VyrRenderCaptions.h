#pragma once
#include <vector>
// The caption exports of the render library: handles (open, share, reuse,
// close, check, reload, lock, describe, make new files), the caption copy,
// and the exports that reach the running main program and packages.
//
// A handle is only ever compared with the library's lists: an export that
// takes one looks it up first and answers 1 for any value that is not an
// object the library holds, so a stale, doubled or made-up handle is never
// followed. Unless stated, each function runs with the library lock held
// by its caller (VyrRender64Exports.cpp).

#include <cstdint>

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "render/VyrRender64.h"

class CQvoObject;

// The object behind a handle when it is in the open, the closed or the
// package list; null otherwise.
CQvoObject* VyrFindQvo(VYRQVOHANDLE hQvo);
// Frees closed objects: all of them when the close times got out of step
// with the closed list, else those closed more than 60 s ago.
void VyrCollectClosed();

int VyrMakeNewQvo(const char16_t* pszPath, unsigned int nFormat);
VYRQVOHANDLE VyrOpenQvo(const char16_t* pszPath, int32_t nLock);
VYRQVOHANDLE VyrOpenQvoEx(const char16_t* pszPath, int32_t nLock, int32_t nRate, int32_t nFieldMode);
// Only a handle of the open list closes; 1 for any other.
int VyrCloseQvo(VYRQVOHANDLE hQvo);
// Both answer 0 at once while a sequential read runs; only then without
// the library lock, which they otherwise take themselves.
int VyrCheckQvo(VYRQVOHANDLE hQvo);
int VyrLockQvo(VYRQVOHANDLE hQvo);
int VyrRenewQvo(VYRQVOHANDLE hQvo);
int VyrUnlockQvo(VYRQVOHANDLE hQvo);
// 2 for a null record, which stays untouched as on every failure.
int VyrGetQvoInfo(VYRQVOHANDLE hQvo, VYR_QVO_INFO* pInfo);

// True when strTarget names the caption at strCaption or one of the files
// that belong to it (the names CopyQvoData copies, found in the caption's
// folder without regard to case, or another name of one of those files):
// a still or movie written there would replace the caption itself.
bool VyrIsCaptionFile(const CString& strCaption, const CString& strTarget);
// True when strTarget names one of the files a caption's items name (the
// paths as the caption holds them): the same path without regard to
// case, or another name of the same file, links resolved.
bool VyrIsItemFile(const std::vector<CString>& items, const CString& strTarget);

// 2 for a null result buffer (untouched).
int VyrCopyQvoData(const char16_t* pszSource, const char16_t* pszFolder, char16_t* pszResult, unsigned int nSize);

// The main program is asked with a bounded wait: no answer within this
// many milliseconds counts as an unexpected answer (3), so the library
// lock is never held without end.
extern unsigned int g_nVyrOnAirTimeout;
// The stored path's copy into the host's buffer: 0; 2 when it needs more
// than nSize units with its zero; 3 for a value that is not a text.
int VyrCopyStoredPath(DWORD dwType, const BYTE* pData, DWORD cbData, char16_t* pszBuffer, unsigned int nSize);
// 2 for a null buffer.
int VyrGetOAQvoPath(char16_t* pszBuffer, unsigned int nSize);
int VyrChangeOAQvo();

VYRQVOHANDLE VyrOpenZip(const char16_t* pszPath);
// Frees only a package handle; 1 for any other, which stays as it was.
int VyrCloseZip(VYRQVOHANDLE hQvo);
int VyrChangeText(VYRQVOHANDLE hQvo, const char16_t* pszTag, const char16_t* pszText);
// 3 for a handle that is not a package: its caption, rate and field mode
// stay.
int VyrStandbyZip(VYRQVOHANDLE hQvo, int32_t nRate, int32_t nFieldMode);

// Paths compared as the library shares objects: UTF-16 units under
// Unicode's simple case folding (units of surrogate pairs as they are).
char16_t VyrFoldCase(char16_t ch);
bool VyrSamePath(const char16_t* pszA, const char16_t* pszB);
// True when a host's path is longer than the system can name (PATH_MAX
// bytes with its zero, as UTF-8); false for null. Looks at no more than
// that many units.
bool VyrPathTooLong(const char16_t* pszPath);
