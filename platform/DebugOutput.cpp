#include "platform/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/CodePage.h"

namespace {

bool Enabled()
{
    static const bool s_bEnabled = [] {
        const char* psz = std::getenv("KW_DEBUG_OUTPUT");
        return psz && *psz;
    }();
    return s_bEnabled;
}

} // namespace

void OutputDebugStringW(const char16_t* pszText)
{
    if (!pszText || !Enabled()) return;
    std::fputs(kw::Utf16ToUtf8(pszText).c_str(), stderr);
}

void OutputDebugStringA(const char* pszText)
{
    if (!pszText || !Enabled()) return;
    std::fputs(pszText, stderr);
}
