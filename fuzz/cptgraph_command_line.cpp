// The graph maker's command line as another program passes it: the bytes
// as the argument text, read into its fields and the paths made from
// them.

#include <cstdint>
#include <string>

#include "platform/CString.h"
#include "platform/CodePage.h"
#include "tools/CptGraphCreate/CptGraphCommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const std::string text(reinterpret_cast<const char*>(pData), cb);
    const CCptGraphCommandLine line = cptgraph::ReadCommandLine(CString(kw::Utf8ToUtf16(text)));
    if (line.m_nKind < 0 || line.m_nKind > 10) __builtin_trap();
    const CCptGraphPaths paths = cptgraph::PathsFor(line);
    (void)paths;
    return 0;
}
