/*
 * Both entry points pass UTF-8 text to Send, which feeds the installed sink and, if enabled,
 * standard error; without either, Wanted drops the text early.
 */
#include "platform/DebugOutput.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/CodePage.h"

namespace {

bool Enabled()
{
    // The environment is read once, so later changes to the variable have no effect.
    static const bool s_bEnabled = [] {
        const char* psz = std::getenv("KW_DEBUG_OUTPUT");
        return psz && *psz;
    }();
    return s_bEnabled;
}

std::mutex s_sinkMutex;
std::function<void(const std::string&)> s_fnSink;
std::atomic<bool> s_bSink {false};   // lets the common case skip the conversion

bool Wanted()
{
    return s_bSink.load(std::memory_order_relaxed) || Enabled();
}

void Send(const std::string& strText)
{
    {
        // The sink runs under this non-recursive mutex, so it must not emit debug output or
        // replace the sink itself.
        std::lock_guard lock(s_sinkMutex);
        if (s_fnSink) s_fnSink(strText);
    }
    if (Enabled()) std::fputs(strText.c_str(), stderr);
}

} // namespace

void OutputDebugStringW(const char16_t* pszText)
{
    if (pszText && Wanted()) Send(kw::Utf16ToUtf8(pszText));
}

void OutputDebugStringA(const char* pszText)
{
    if (pszText && Wanted()) Send(pszText);
}

void KwSetDebugOutputSink(std::function<void(const std::string&)> fnSink)
{
    std::lock_guard lock(s_sinkMutex);
    s_fnSink = std::move(fnSink);
    s_bSink = static_cast<bool>(s_fnSink);
}
