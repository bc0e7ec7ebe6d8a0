#pragma once
// What the openers of files named by documents check before a file goes to
// another program: that it is a plain file no one may run, and that its
// path can go into a log line without forging lines of its own.

#include <string>

#include "platform/CString.h"

namespace kw {

// True for a regular file (after links) without any execute permission.
bool IsPlainFile(const std::string& strLocalPath);

// The text with each control character replaced by '?'.
CString LoggableText(const CString& strText);

} // namespace kw
