#pragma once
// The data-sheet reader as the autotext runs it, on an input written under
// the given name; the name's extension picks the CSV or the XLSX reader.

#include <cstdint>
#include <string>

#include "datareaders/DataSheetReader.h"
#include "fuzz/FuzzSupport.h"

namespace kwfuzz {

inline void ReadDataSheet(const std::string& name, const uint8_t* pData, size_t cb)
{
    const CString strPath = WriteInputWide(name, pData, cb);
    auto* pReader = createDataSheetReader(strPath.GetString());
    if (!pReader) return;
    pReader->setLogger([](int, int, const char16_t*, const char16_t*, int) { return 0; });
    OVRIN::plumo_extension::CellTable table;
    pReader->analyze(table, [] { return false; });
    releaseDataSheetReader(pReader);
}

} // namespace kwfuzz
