// The one-shot converter's command line as another program passes it: the
// bytes as the line after the program path, read into its fields, checked
// for work and an address, and the notices' sender address read.

#include <cstdint>
#include <string>

#include "platform/CString.h"
#include "platform/CodePage.h"
#include "tools/CptWebConv/CptWebConvLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const std::string text(reinterpret_cast<const char*>(pData), cb);
    const CString strLine = CString(u"CptWebConv") + CString(kw::Utf8ToUtf16(text));
    const CCptWebConvFields fields = ReadWebConvFields(strLine);
    if (WebConvFieldLines(strLine).size() != 12) __builtin_trap();
    CCptWebConvAddress address;
    if (CheckWebConvFields(fields, &address) && fields.nMode == 0) {
        // What passes names a store folder the engine can build.
        if (address.nAddress < 0 || address.nAddress > 999) __builtin_trap();
        if (address.nArea < 0 || address.nArea > 101) __builtin_trap();
    }
    DWORD dwSender = 0;
    (void)ReadSenderAddress(fields.strIp, &dwSender);
    return 0;
}
