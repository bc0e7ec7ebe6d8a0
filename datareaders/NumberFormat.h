#pragma once
// The number-format model of the XLSX reader: the formats of the styles
// part, the built-in formats, the lookup from a cell's style index to its
// format code, and the parsing of a code into sections, options and
// tokens. Rendering is in DateTimeRenderer and NumberRenderer.
//
// Texts are UTF-8. Characters of the format grammar are compared as single
// bytes; bytes of multi-byte sequences never equal one of them.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace OVRIN::plumo_extension::Xlsx {

// One numFmt element of the styles part.
struct NumFmtEntry {
    std::string numFmtId;
    std::string formatCode;
    std::string formatCode16;   // empty when the element has none
};
using NumFmtEntryList = std::vector<NumFmtEntry>;

// The numFmtId of each xf inside cellXfs; a cell's style index is a
// position in this list.
using CellFormatIdList = std::vector<std::string>;

enum class TokenKind {
    Raw = 0, Literal = 1, Year = 2, Month = 3, Day = 4, AmPm = 5, Hour = 6, Minute = 7, Second = 8,
    SubSecond = 9, Era = 10, DurHours = 11, DurMinutes = 12, DurSeconds = 13,
};

struct FormatToken {
    TokenKind kind = TokenKind::Raw;
    std::string text;
};
using FormatTokenList = std::vector<FormatToken>;

// What the leading bracket groups of a section set.
struct FormatOptions {
    std::string locale;   // after "$-": "411" and "ja-JP-x-gannen" are Japanese
    std::string dbNum;    // "3" shows digits full-width
    std::string extra;    // any other bracket: colour, condition, "h" of "[h]"
};

// numFmtId -> code for the 47 built-in formats.
const std::map<std::string, std::string>& builtInFormats();

// The cell's format code; empty for the general format. A style index
// outside the cellXfs list also gives the general format.
std::string getFormatCode(int styleIndex, const CellFormatIdList& cellFormatIds, const NumFmtEntryList& numFmts);

// Sections of a code: cut at each ";" outside double quotes.
std::vector<std::string> splitSections(std::string_view code);

// Fills empty tokens and options from one section.
void parseSection(std::string_view section, FormatTokenList& tokens, FormatOptions& options);

// Completes the tokens of a date section; may change the options.
void tokenizeDateCode(FormatTokenList& tokens, FormatOptions& options);

bool isDateCode(const FormatTokenList& tokens, const FormatOptions& options);
bool hasTextPlaceholder(std::string_view section);
// True when a Raw token contains "@"; hasTextPlaceholder on parsed tokens.
bool hasRawAt(const FormatTokenList& tokens);
std::string renderTextSection(const FormatTokenList& tokens, std::string_view value);
TokenKind tokenKindOf(std::string_view text);

// Digits after the decimal point of a section, 0 to 3. Date mode counts
// from the first SubSecond token, number mode from the first Raw token
// with a "."; pointFound tells whether such a token exists.
int countDecimals(const FormatTokenList& tokens, bool dateMode, bool* pointFound = nullptr);

} // namespace OVRIN::plumo_extension::Xlsx
