#pragma once
// OutputDebugString: lines for a developer watching the process. On
// Windows they reach only an attached debugger; here they go to standard
// error when the environment variable KW_DEBUG_OUTPUT is set, and nowhere
// otherwise, so that programs stay quiet in normal use.

void OutputDebugStringW(const char16_t* pszText);
void OutputDebugStringA(const char* pszText);

#include <functional>
#include <string>

// Tests: every line goes to fnSink (UTF-8) as well, whatever the
// environment says; an empty function ends that.
void KwSetDebugOutputSink(std::function<void(const std::string&)> fnSink);
