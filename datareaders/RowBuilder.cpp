/*
 * Lays the sparse cells of a sheet row out as consecutive table cells. buildRow walks the row with
 * a running column, fills gaps with empty cells, resolves each value through cellText and formats
 * it with formatCellValue. builtRowSize and hasValue predict its cell count and its result without
 * formatting, so a change to the column walk or to cellText's use must be made in both places.
 */
#include "datareaders/RowBuilder.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "datareaders/NumberRenderer.h"
#include "datareaders/XlsxExceptions.h"

namespace OVRIN::plumo_extension::Xlsx {

int columnNumber(std::string_view reference)
{
    int64_t n = 0;
    for (const char ch : reference) {
        if (ch >= '0' && ch <= '9')
            break;
        // Bijective base 26: "AB12" gives 1, then 1 * 26 + 2 = 28, and stops at the digit. A
        // character below '@' counts negative; the two bounds keep n small however long the
        // reference is.
        n = n * 26 + (static_cast<unsigned char>(ch) - 64);
        if (n > kMaxColumns)
            return kMaxColumns + 1;
        if (n < -kMaxColumns)
            return -kMaxColumns;
    }
    return static_cast<int>(n);
}

int decimalNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t n = 0;
    // Sticks at INT_MAX + 1, so long digit runs cannot overflow and INT_MIN stays reachable once
    // the sign is applied.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        n = std::min<int64_t>(n * 10 + (text[i] - '0'), int64_t(INT_MAX) + 1);
    n = negative ? -n : n;
    return static_cast<int>(std::clamp<int64_t>(n, INT_MIN, INT_MAX));
}

std::u16string cellText(const RawCell& cell, const std::vector<std::u16string>& sharedStrings)
{
    switch (cell.type) {
    case 1: {
        std::string digits;
        // A non-ASCII character becomes '?', which ends the number instead of being narrowed into
        // a digit.
        for (char16_t ch : cell.value)
            digits.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
        const int index = decimalNumber(digits);
        if (index < 0 || static_cast<size_t>(index) >= sharedStrings.size())
            return std::u16string();
        return sharedStrings[static_cast<size_t>(index)];
    }
    case 0:
    case 2:
        return cell.value;
    default:
        return std::u16string();
    }
}

std::string quoteCsvField(std::string_view text)
{
    std::string out = "\"";
    for (const char ch : text) {
        if (ch == '"')
            out.push_back('"');
        out.push_back(ch);
    }
    out.push_back('"');
    return out;
}

// Same walk as buildRow. With width 5 and cells at B and D: one gap and B, one gap and D, then one
// cell of padding, 5 in all.
uint64_t builtRowSize(const RawRow& row, int width)
{
    int64_t column = 1;
    uint64_t size = 0;
    for (const RawCell& cell : row) {
        const int wanted = columnNumber(cell.reference);
        if (column < wanted) {
            size += static_cast<uint64_t>(wanted - column);
            column = wanted;
        }
        ++size;
        ++column;
    }
    if (column <= width)
        size += static_cast<uint64_t>(width - column + 1);
    return size;
}

bool hasValue(const RawRow& row, const std::vector<std::u16string>& sharedStrings)
{
    return std::any_of(row.begin(), row.end(),
                       [&](const RawCell& cell) { return !cellText(cell, sharedStrings).empty(); });
}

bool buildRow(const RawRow& row, int width, const std::vector<std::u16string>& sharedStrings,
              const NumFmtEntryList& numFmts, const CellFormatIdList& cellFormatIds, const JapaneseEraList& eras,
              FormatCodeCache& cache, std::vector<Cell>& out)
{
    int column = 1;
    bool content = false;
    for (const RawCell& cell : row) {
        const int wanted = columnNumber(cell.reference);
        // A reference at or before the running column moves nothing: a duplicate or out-of-order
        // cell takes the next free column, so the row can grow past width.
        if (column < wanted) {
            out.resize(out.size() + static_cast<size_t>(wanted - column));
            column = wanted;
        }
        const std::u16string text = cellText(cell, sharedStrings);
        if (text.empty()) {
            out.emplace_back();
        } else {
            // Set before formatting, so a value that renders as empty text or fails to render
            // still counts as content.
            content = true;
            try {
                std::string shown = formatCellValue(eras, text, cell.type,
                                                    getFormatCode(cell.style, cellFormatIds, numFmts), &cache);
                // Only text starting with a quote is quoted; a quote further in leaves the text as
                // it is.
                if (!shown.empty() && shown[0] == '"')
                    shown = quoteCsvField(shown);
                out.push_back(Cell{std::move(shown), 0});
            } catch (const XlsxAnalyzerException& e) {
                // An unshowable value becomes an empty cell marked 1. Any other error leaves the
                // function, with the cells appended so far still in out.
                if (std::strcmp(e.what(), kIllegalValue) != 0)
                    throw;
                out.push_back(Cell{std::string(), 1});
            }
        }
        ++column;
    }
    if (column <= width)
        out.resize(out.size() + static_cast<size_t>(width - column + 1));
    return content;
}

} // namespace OVRIN::plumo_extension::Xlsx
