#pragma once
// Texts a client sent (tags, paths) as they may appear in journal and log
// lines: every control character shown as a blank, so a packet cannot
// start a forged line of its own.

#include "platform/CString.h"

CString LogSafeText(const CString& strText);
