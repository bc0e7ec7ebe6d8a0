// XLSX workbooks, read as the autotext reads them.

#include <cstdint>

#include "datareaders/DataSheetReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const CString strPath = kwfuzz::WriteInputWide("in.xlsx", pData, cb);
    auto* pReader = createDataSheetReader(strPath.GetString());
    if (!pReader) return 0;
    pReader->setLogger([](int, int, const char16_t*, const char16_t*, int) { return 0; });
    OVRIN::plumo_extension::CellTable table;
    pReader->analyze(table, [] { return false; });
    releaseDataSheetReader(pReader);
    return 0;
}
