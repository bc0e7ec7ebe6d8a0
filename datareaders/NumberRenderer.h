#pragma once
// Number rendering of the XLSX reader and the choice of a format code's
// section for a cell value.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datareaders/DateTimeRenderer.h"
#include "datareaders/NumberFormat.h"

namespace OVRIN::plumo_extension::Xlsx {

// One section of a format code, parsed once.
struct ParsedSection {
    FormatTokenList tokens;
    FormatOptions options;
    bool date = false;              // isDateCode
    bool textPlaceholder = false;   // a Raw token holds "@"
    FormatTokenList dateTokens;     // tokens and options after
    FormatOptions dateOptions;      // tokenizeDateCode, when date
};

struct ParsedFormat {
    std::vector<ParsedSection> sections;
};

std::shared_ptr<const ParsedFormat> parseFormat(std::string_view code);

// Parsed formats by code, so that a sheet parses each code once.
class FormatCodeCache {
public:
    const ParsedFormat& get(const std::string& code);
private:
    std::unordered_map<std::string, std::shared_ptr<const ParsedFormat>> m_formats;
};

// The display text (UTF-8) of a cell. type 0: value is a number; any other
// type: value is text. Raises XlsxAnalyzerException "ILLEGAL_VALUE" when
// the format cannot show the value. cache may be null.
std::string formatCellValue(const JapaneseEraList& eras, std::u16string_view value, int type, const std::string& code,
                            FormatCodeCache* cache = nullptr);

// The number shown with a number section (tokens Raw and Literal only).
std::string renderNumber(double x, const FormatTokenList& tokens, const FormatOptions& options);

// C library text-to-number conversion in the "C" locale: leading white
// space skipped, reading stops at the first character that does not fit,
// 0 when there is no number.
double parseNumber(const std::string& text);

bool hasExponentOrFraction(const FormatTokenList& tokens);
std::string literalText(const FormatTokenList& tokens);
std::u16string groupThousands(std::u16string_view digits);

} // namespace OVRIN::plumo_extension::Xlsx
