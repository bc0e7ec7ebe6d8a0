#include "engine/command/CptDrawJournal.h"

#include <cstdarg>

#include "platform/Format.h"
#include "system/base/VyrLog.h"

namespace kw::journal {

std::u16string CleanText(const char16_t* psz)
{
    std::u16string text(psz);
    for (char16_t& c : text)
        if (c < 0x20 || c == 0x7F) c = u' ';
    return text;
}

void Write(const char16_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const std::u16string msg = KwFormatV(pszFormat, args);
    va_end(args);
    CVyrLog::AddGlobalLog(0, 0, u"Command", msg.c_str(), 1);
}

} // namespace kw::journal
