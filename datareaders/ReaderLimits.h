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
    // Bytes the padded table of one analysis holds (tableBytes): an empty
    // cell costs tens of bytes, so the cell count alone lets a few kilobytes
    // of commas or a wide dimension ask for gigabytes. The raw cells of a
    // worksheet and its shared strings are held to the same bound.
    uint64_t maxTableBytes = uint64_t(256) << 20;
    // Uncompressed bytes of one workbook part.
    uint64_t maxPartBytes = uint64_t(1) << 30;
    // Uncompressed bytes per compressed byte of one workbook part.
    uint64_t maxCompressionRatio = 1000;
};

// The memory of a table of rows rows, cells cells in all and textBytes
// bytes of cell text: what the limit on table bytes is counted in.
uint64_t tableBytes(uint64_t rows, uint64_t cells, uint64_t textBytes);

// The most cells a table of rows rows holding textBytes of text may have
// under both limits; a reader names this number when it refuses a table.
uint64_t tableCellLimit(const DataSheetReaderLimits& limits, uint64_t rows, uint64_t textBytes);

DATASHEETREADER_EXPORT void setDataSheetReaderLimits(const DataSheetReaderLimits& limits);
// The limits of an analysis starting now on this thread: the innermost
// ThreadReaderLimits alive on it, else the setting.
DATASHEETREADER_EXPORT DataSheetReaderLimits dataSheetReaderLimits();

// Limits for the analyses this thread starts while the object lives: a
// caller with a smaller budget than the program's (a dialog's preview)
// bounds its own reading and leaves every other reader's alone.
class DATASHEETREADER_EXPORT ThreadReaderLimits {
public:
    explicit ThreadReaderLimits(const DataSheetReaderLimits& limits);
    ~ThreadReaderLimits();
    ThreadReaderLimits(const ThreadReaderLimits&) = delete;
    ThreadReaderLimits& operator=(const ThreadReaderLimits&) = delete;

private:
    DataSheetReaderLimits m_limits;
    const ThreadReaderLimits* m_pOuter;
};

} // namespace OVRIN::plumo_extension
