#pragma once
// Date and time rendering of the XLSX reader: a cell's number read as a
// serial date of the 1900 date system (days, with the time of day as the
// fraction) and shown through the tokens of a date section.

#include <memory>
#include <string>
#include <vector>

#include "datareaders/NumberFormat.h"
#include "platform/WinTypes.h"

namespace OVRIN::plumo_extension::Xlsx {

// One text per era: "name_abbreviation_englishName_englishInitial".
using JapaneseEraList = std::vector<std::u16string>;

// Appends the eras of the era table setting; true.
bool loadJapaneseEras(JapaneseEraList& list);

// The text of value shown with a date section. Raises XlsxAnalyzerException
// "ILLEGAL_VALUE" for a value the section cannot show.
std::string renderDateTime(double value, const FormatTokenList& tokens, const FormatOptions& options,
                           const JapaneseEraList& eras);

// Calendar parts of a serial: 0 up to 1 is a time of day (date fields 0),
// 25569 (1970-01-01) up to the end of the year 3000 a date and time; every
// other value raises "ILLEGAL_VALUE".
SYSTEMTIME serialToDateTime(double value, int decimals);

// The renderer of one token: its text is computed by the constructor.
class TokenGenerator {
public:
    virtual ~TokenGenerator() = default;
    const std::string& text() const { return m_text; }
protected:
    std::string m_text;
};

// Null for kinds that print nothing.
std::unique_ptr<TokenGenerator> makeDateGenerator(const FormatToken& token, const FormatTokenList& tokens,
                                                  const FormatOptions& options, const JapaneseEraList& eras,
                                                  const SYSTEMTIME& parts, bool hasAmPm);
std::unique_ptr<TokenGenerator> makeDurationGenerator(const FormatToken& token, const FormatOptions& options,
                                                      double seconds, double milliseconds);

} // namespace OVRIN::plumo_extension::Xlsx
