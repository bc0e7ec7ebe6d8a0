#pragma once
// The engine's name of a result, as the "[%s]" of the board's log lines
// take it.

#include <string>

#include "platform/CodePage.h"
#include "outside/vboard/MvDefs.h"

inline std::u16string MvErrorText(HRESULT hr)
{
    return kw::Utf8ToUtf16(GetErrorName(hr));
}
