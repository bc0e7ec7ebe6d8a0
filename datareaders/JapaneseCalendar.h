#pragma once
// The small part of the ja-JP date and time formatters that the number
// formats need: one picture element at a time ("yyyy", "M", "MMM", "dd",
// "gg", "hh", "H", "mm", "ss", ...), the Japanese era calendar and the
// full-width mapping of text. The era table is a setting: a default that
// a caller may replace, read again by every analysis.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "datareaders/DataSheetReader.h"
#include "platform/WinTypes.h"

namespace OVRIN::plumo_extension {

struct JapaneseEra {
    std::u16string name;            // "令和"
    std::u16string abbreviation;    // "令"
    std::u16string englishName;     // "Reiwa"
    std::u16string englishInitial;  // "R"
    int year = 0, month = 0, day = 0;   // first day of the era
};
using JapaneseEraTable = std::vector<JapaneseEra>;

// Meiji, Taisho, Showa, Heisei and Reiwa.
const JapaneseEraTable& defaultJapaneseEraTable();
// Replaces the table for later analyses, in start order; an empty table
// brings the default back.
DATASHEETREADER_EXPORT void setJapaneseEraTable(JapaneseEraTable table);
std::shared_ptr<const JapaneseEraTable> japaneseEraTable();

// "name_abbreviation_englishName_englishInitial"
std::u16string japaneseEraText(const JapaneseEra& era);

enum class DateLocale { JaJP, EnUS };

// Formats one picture element of the date. False, as the platform's
// formatter fails, for a date that is not a valid calendar day (a time of
// day alone has year, month and day 0), a date before the first era in the
// era calendar, or a result longer than 9 characters.
bool formatDatePicture(const SYSTEMTIME& st, std::string_view picture, DateLocale locale, bool eraCalendar,
                       std::u16string& out);
// Formats one picture element of the time of day.
bool formatTimePicture(const SYSTEMTIME& st, std::string_view picture, std::u16string& out);

// Full-width forms of ASCII characters and the space; others unchanged.
std::u16string toFullWidth(std::u16string_view text);

} // namespace OVRIN::plumo_extension
