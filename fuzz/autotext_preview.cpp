// A data file through the external data item dialog's preview: bit 0 of
// the first byte picks the name (".csv" or ".xlsx"), the rest is the file.
// Every cell of the table is turned into text.

#include <cstdint>

#include "editor/autotext/ExdataPreview.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    const char* pszName = (pData[0] & 1) ? "preview.xlsx" : "preview.csv";
    ExdataPreviewRows rows;
    LoadExdataPreview(kwfuzz::WriteInputWide(pszName, pData + 1, cb - 1), rows);
    return 0;
}
