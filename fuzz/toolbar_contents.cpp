// A tool bar's stored contents as the frame reads them back from the
// registry profile: the count must be held by the bytes, every field
// within them, and nothing may follow the last button.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/qt/Bars.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    bool bOk = false;
    const std::vector<KwStoredButton> buttons = KwParseToolBarContents(pData, cb, &bOk);
    size_t nBytes = 2;
    for (const KwStoredButton& b : buttons) nBytes += 2 + b.strClass.size() + 12;
    if (bOk ? nBytes != cb : !buttons.empty()) __builtin_trap();
    return 0;
}
