#pragma once
// The plug-in lock of a draw file: the render library keeps a ".lck2" file
// beside a draw file that a video-editor host uses, one line
// "computer,host program" per workstation (UTF-16LE with a byte-order
// mark). Before the caption is opened for editing or saved over, the
// operator is asked whether to go on.

#include "platform/CString.h"
#include "platform/WinTypes.h"

struct RENDER_LOCK_RESULT {
    // 1 when the operator chose to save the caption as a separate item.
    BYTE bInsertSave = 0;
};

// Reads a lock file. Answers -1 when there is no file, 0 when it holds no
// line, 1 when it holds one: strHost is then field 1 of the first line,
// its control characters replaced by spaces and cut to s_nMaxHostName
// characters. A file larger than s_nMaxLockFileBytes is not read and
// counts as one line naming no host: it still tells of a lock.
int ReadRenderLockFile(const CString& strLockPath, CString& strHost);
constexpr unsigned long long s_nMaxLockFileBytes = 64 * 1024;
constexpr int s_nMaxHostName = 256;

// 1 when the operation may go on: the editor runs for the plug-in, the
// draw file has no lock or a lock without a line, or the operator said OK.
// nMode 0 opens for editing, 1 saves over. pResult (may be null) gets the
// insert-save answer.
int CheckRenderLock(const CString& strDrawFile, int nMode, RENDER_LOCK_RESULT* pResult);
