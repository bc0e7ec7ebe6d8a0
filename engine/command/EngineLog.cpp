#include "engine/command/EngineLog.h"

#include <cstdarg>
#include <string>

#include "platform/Format.h"
#include "system/base/VyrLog.h"

int AddEngineLog(int nLevel, int nType, const char16_t* pszSource, const char16_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const std::u16string msg = KwFormatV(pszFormat, args);
    va_end(args);
    return CVyrLog::AddGlobalLog(nLevel, nType, pszSource, msg.c_str(), 0);
}
