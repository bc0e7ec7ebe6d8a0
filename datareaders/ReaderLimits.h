#pragma once
// How much one file may ask of the data-sheet readers. Both readers hold a
// whole table in memory, and a small file can describe a huge one: a
// worksheet's dimension pads every row, a CSV line of commas pads every
// other line, and a zip part can inflate a thousandfold. These bounds turn
// such a file into an ordinary reading failure.
//
// A setting: the defaults below until a program replaces them; each
// analysis reads the values current when it starts.

#include <cstdint>

#include "datareaders/DataSheetReader.h"

namespace OVRIN::plumo_extension {

struct DataSheetReaderLimits {
    // Cells of the padded table of one analysis.
    uint64_t maxCells = 50'000'000;
    // Uncompressed bytes of one workbook part.
    uint64_t maxPartBytes = uint64_t(1) << 30;
    // Uncompressed bytes per compressed byte of one workbook part.
    uint64_t maxCompressionRatio = 1000;
};

DATASHEETREADER_EXPORT void setDataSheetReaderLimits(const DataSheetReaderLimits& limits);
DATASHEETREADER_EXPORT DataSheetReaderLimits dataSheetReaderLimits();

} // namespace OVRIN::plumo_extension
