// XLSX workbooks, read as the autotext reads them.

#include "fuzz/DataSheetTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    kwfuzz::ReadDataSheet("in.xlsx", pData, cb);
    return 0;
}
