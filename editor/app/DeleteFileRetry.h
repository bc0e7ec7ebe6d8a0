#pragma once
// Deleting a file that another program may hold open for a moment.

#include "platform/CString.h"
#include "platform/WinTypes.h"

// TRUE at once for a missing file; otherwise tries CVyrFiles' retry count
// of times with its wait after each refusal, then once more. Each refusal
// is logged as a retry, a last failure as an error.
BOOL DeleteFileRetry(const char16_t* pszPath);
