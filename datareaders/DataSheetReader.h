#pragma once
// The data-sheet reader: turns a CSV file or an XLSX workbook into a table
// of cell texts for the autotext of the drawing engine and the editor.
//
// Callers create a reader with createDataSheetReader, set a logger, call
// analyze once, and release the reader with releaseDataSheetReader. The
// reader object is created and freed inside the library; the CellTable is
// the caller's. Both sides build against this header with one standard
// library, so the containers and function wrappers may cross the boundary.
//
// Wide texts are UTF-16 (char16_t): the path given to the factory and the
// source and message texts handed to the LogFunction.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#define DATASHEETREADER_EXPORT __attribute__((visibility("default")))

namespace OVRIN::plumo_extension {

struct Cell {
    // UTF-8 when the reader's getEncoding answers 1, else code page 932.
    // A CSV field keeps its double quotes; consumers unquote.
    std::string text;
    // 1: the XLSX value could not be shown with its number format; text
    // is then empty.
    int32_t illegal = 0;
};

using CellTable = std::vector<std::vector<Cell>>;

// (level, type, source, message, flush); the result is ignored.
using LogFunction = std::function<int(int, int, const char16_t*, const char16_t*, int)>;

// Polled while reading; true asks the reader to stop.
using CancelFunction = std::function<bool()>;

class DataSheetReader {
public:
    // Appends the file's rows to table. false: reading failed or was
    // cancelled, and the reason went to the log function.
    virtual bool analyze(CellTable& table, CancelFunction cancel) = 0;
    // 1: every text of the table is UTF-8; 0: code page 932.
    virtual int getEncoding() = 0;
    virtual void setLogger(LogFunction log) = 0;
    virtual ~DataSheetReader() = default;
};

} // namespace OVRIN::plumo_extension

extern "C" {

// path: NUL-terminated UTF-16 path of the data file. A path ending in
// ".xlsx" (any case) gets the XLSX reader, every other path the CSV
// reader. The file is not opened here.
DATASHEETREADER_EXPORT OVRIN::plumo_extension::DataSheetReader* createDataSheetReader(const char16_t* path);

// Null does nothing.
DATASHEETREADER_EXPORT void releaseDataSheetReader(OVRIN::plumo_extension::DataSheetReader* reader);

} // extern "C"
