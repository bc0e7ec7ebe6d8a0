// What other programs hand the editor's main frame by value: the movie
// program's report (as its mapping's bytes) and the tag-maintenance
// program's tag block (as one copy-data message). The first byte picks the
// reader; the texts must stay within their fields.

#include <cstdint>

#include "editor/frame/FrameLinkRecords.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb == 0) return 0;
    const BYTE* p = pData + 1;
    const size_t n = cb - 1;
    if (pData[0] & 1) {
        CReelhouseReport report;
        if (ReadReelhouseReport(p, n, report) &&
            (report.strInput.GetLength() > 1024 || report.strOutput.GetLength() > 1024))
            __builtin_trap();
    } else {
        CString strTag, strTag2;
        if (ReadTagBlock(p, n, strTag, strTag2) && (strTag.GetLength() > 1024 || strTag2.GetLength() > 1024))
            __builtin_trap();
    }
    return 0;
}
