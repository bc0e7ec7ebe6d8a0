#pragma once
// Turns the raw cells of one sheet row into a CellTable row: cells placed
// in their columns, values taken by type and shown with their formats.

#include <string>
#include <string_view>
#include <vector>

#include "datareaders/DataSheetReader.h"
#include "datareaders/DateTimeRenderer.h"
#include "datareaders/NumberFormat.h"

namespace OVRIN::plumo_extension::Xlsx {

class FormatCodeCache;

// One "c" element of a sheet.
struct RawCell {
    std::string reference;   // "r": column letters and row number
    int32_t type = 0;        // 0 number, 1 shared string, 2 formula text, 3 anything else
    std::u16string value;    // text of "v"
    int32_t style = 0;       // "s"
};
using RawRow = std::vector<RawCell>;

// The largest column and row a worksheet can hold.
inline constexpr int kMaxColumns = 16384;
inline constexpr int kMaxRows = 1048576;

// Column number of the letters at the start of a reference (A 1, Z 26,
// AA 27); capital letters are expected. Above kMaxColumns the count stops
// at kMaxColumns + 1.
int columnNumber(std::string_view reference);

// A decimal number as the C library's atoi reads it: leading blanks,
// a sign, digits up to the first other character; clamped to int.
int decimalNumber(std::string_view text);

std::u16string cellText(const RawCell& cell, const std::vector<std::u16string>& sharedStrings);
std::string quoteCsvField(std::string_view text);

// The number of cells buildRow appends for the row.
uint64_t builtRowSize(const RawRow& row, int width);

// True when the row holds a non-empty value, as buildRow reports it.
bool hasValue(const RawRow& row, const std::vector<std::u16string>& sharedStrings);

// Appends the row's cells to out, at least width of them. True when the
// row holds a non-empty value (an unrenderable one included).
bool buildRow(const RawRow& row, int width, const std::vector<std::u16string>& sharedStrings,
              const NumFmtEntryList& numFmts, const CellFormatIdList& cellFormatIds, const JapaneseEraList& eras,
              FormatCodeCache& cache, std::vector<Cell>& out);

} // namespace OVRIN::plumo_extension::Xlsx
