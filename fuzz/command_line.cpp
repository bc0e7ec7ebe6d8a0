// A command line handed over by a second start, as the running editor reads
// it: split by the shell's rules, and every argument vector joined and
// split again must come back unchanged.

#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    std::u16string text(cb / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(pData[2 * i] | (pData[2 * i + 1] << 8));
    const std::vector<CString> args = KwSplitCommandLine(CString(text));
    // The program name has no escapes of its own, so the round trip
    // holds for a first argument without quotes.
    if (!args.empty() && args[0].Find(u'"') < 0 && !args[0].IsEmpty() && KwSplitCommandLine(KwQuoteCommandLine(args)) != args)
        __builtin_trap();
    return 0;
}
