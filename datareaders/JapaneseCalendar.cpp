/*
 * Turns one picture element of a date or time, such as "yy" or "mm", into UTF-16 text and tells by
 * the return value whether that worked. Date elements need a valid date first; era elements then
 * look up the era in a shared table. That table is swapped under a mutex, and readers get a
 * shared_ptr to it, so a swap during formatting leaves the table in use alive.
 */
#include "datareaders/JapaneseCalendar.h"

#include <mutex>

namespace OVRIN::plumo_extension {

namespace {

std::mutex s_eraMutex;
std::shared_ptr<const JapaneseEraTable> s_eraTable;   // null: the default

constexpr const char16_t* s_monthNames[12] = {
    u"January", u"February", u"March", u"April", u"May", u"June",
    u"July", u"August", u"September", u"October", u"November", u"December",
};

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be 1 to 12, as it indexes the array; isValidDate tests the month
    // before it calls this.
    return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

// The range the platform's formatter accepts.
bool isValidDate(const SYSTEMTIME& st)
{
    return st.wYear >= 1601 && st.wYear <= 30827 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
           st.wDay <= daysInMonth(st.wYear, st.wMonth);
}

// Takes values from 0 up. The do loop runs once even for 0, so 0 gives "0" and not an empty text.
// minDigits pads but never cuts: 5 with 2 gives "05", 2019 with 1 gives "2019".
std::u16string number(int value, int minDigits)
{
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value > 0);
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), u'0');
    return digits;
}

// The last entry that has started wins, so the table must be in ascending order. 1989-01-07 still
// gives 昭和 and 1989-01-08 gives 平成. The result points into the table and is null before the first
// era.
const JapaneseEra* eraOf(const JapaneseEraTable& table, const SYSTEMTIME& st)
{
    const JapaneseEra* found = nullptr;
    for (const JapaneseEra& era : table) {
        const bool started = st.wYear != era.year ? st.wYear > era.year
                           : st.wMonth != era.month ? st.wMonth > era.month : st.wDay >= era.day;
        if (started)
            found = &era;
    }
    return found;
}

// Leaves out untouched when the text is too long.
bool fits(std::u16string& out, std::u16string text)
{
    // The formatter writes into ten characters with the terminator.
    if (text.size() > 9)
        return false;
    out = std::move(text);
    return true;
}

} // namespace

const JapaneseEraTable& defaultJapaneseEraTable()
{
    static const JapaneseEraTable table = {
        {u"明治", u"明", u"Meiji", u"M", 1868, 1, 1},
        {u"大正", u"大", u"Taisho", u"T", 1912, 7, 30},
        {u"昭和", u"昭", u"Showa", u"S", 1926, 12, 25},
        {u"平成", u"平", u"Heisei", u"H", 1989, 1, 8},
        {u"令和", u"令", u"Reiwa", u"R", 2019, 5, 1},
    };
    return table;
}

void setJapaneseEraTable(JapaneseEraTable table)
{
    // An empty table becomes a null pointer, which japaneseEraTable reads as the default.
    auto replacement = table.empty() ? nullptr : std::make_shared<const JapaneseEraTable>(std::move(table));
    std::lock_guard lock(s_eraMutex);
    s_eraTable = std::move(replacement);
}

std::shared_ptr<const JapaneseEraTable> japaneseEraTable()
{
    static const auto defaultTable = std::make_shared<const JapaneseEraTable>(defaultJapaneseEraTable());
    std::lock_guard lock(s_eraMutex);
    return s_eraTable ? s_eraTable : defaultTable;
}

std::u16string japaneseEraText(const JapaneseEra& era)
{
    return era.name + u"_" + era.abbreviation + u"_" + era.englishName + u"_" + era.englishInitial;
}

bool formatDatePicture(const SYSTEMTIME& st, std::string_view picture, DateLocale locale, bool eraCalendar,
                       std::u16string& out)
{
    if (picture.empty() || !isValidDate(st))
        return false;
    const int n = static_cast<int>(picture.size());
    switch (picture[0]) {
    case 'y':
        if (eraCalendar) {
            // This shared_ptr must outlive era, which points into the table.
            const auto table = japaneseEraTable();
            const JapaneseEra* era = eraOf(*table, st);
            if (!era)
                return false;
            // The first calendar year of an era is year 1: 2019 in 令和 gives 2019 - 2019 + 1 = 1,
            // shown as "1" for "y" and "01" for "yy".
            return fits(out, number(st.wYear - era->year + 1, n >= 2 ? 2 : 1));
        }
        if (n >= 3)
            return fits(out, number(st.wYear, 1));
        return fits(out, number(st.wYear % 100, n));
    case 'g': {
        const auto table = japaneseEraTable();
        const JapaneseEra* era = eraCalendar ? eraOf(*table, st) : nullptr;
        if (!era)
            return false;
        return fits(out, era->name);
    }
    case 'M':
        if (n <= 2)
            return fits(out, number(st.wMonth, n));
        if (locale == DateLocale::EnUS) {
            // "September", the longest name, has exactly the 9 characters that fits allows.
            const std::u16string name = s_monthNames[st.wMonth - 1];
            return fits(out, n == 3 ? name.substr(0, 3) : name);
        }
        return fits(out, number(st.wMonth, 1) + u"月");
    case 'd':
        if (n <= 2)
            return fits(out, number(st.wDay, n));
        return false;
    default:
        return false;
    }
}

bool formatTimePicture(const SYSTEMTIME& st, std::string_view picture, std::u16string& out)
{
    // The date fields are not looked at, so a time of day with date 0 passes.
    if (picture.empty() || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59)
        return false;
    const int digits = picture.size() >= 2 ? 2 : 1;
    switch (picture[0]) {
    case 'h': {
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        const int hour12 = st.wHour % 12 == 0 ? 12 : st.wHour % 12;
        return fits(out, number(hour12, digits));
    }
    case 'H': return fits(out, number(st.wHour, digits));
    case 'm': return fits(out, number(st.wMinute, digits));
    case 's': return fits(out, number(st.wSecond, digits));
    default: return false;
    }
}

std::u16string toFullWidth(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& ch : out) {
        // The printable ASCII characters keep their order in the full-width block, so one offset
        // serves them: "0" is 0x30 and becomes 0xFF10. The space lies outside that scheme and is
        // mapped by itself.
        if (ch >= 0x21 && ch <= 0x7E)
            ch = static_cast<char16_t>(ch + 0xFEE0);
        else if (ch == u' ')
            ch = u'\u3000';
    }
    return out;
}

} // namespace OVRIN::plumo_extension
