// What the output program writes to its standard error, as the editor's
// movie export reads it back for its failure box: any bytes, decoded as
// the export decodes them. The reasons are lines of the text without a
// backslash, never longer than it.

#include <cstdint>
#include <string_view>

#include "editor/document/OutputFailureReasons.h"
#include "fuzz/FuzzSupport.h"
#include "platform/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const CString strErrors(
        kw::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(pData), cb)).c_str());
    const CString strReasons = OutputFailureReasons(strErrors);
    if (strReasons.Find(u'\\') >= 0) __builtin_trap();
    if (strReasons.GetLength() > strErrors.GetLength() + 1) __builtin_trap();
    if (!strReasons.IsEmpty() && strReasons[0] != u'\n') __builtin_trap();
    return 0;
}
