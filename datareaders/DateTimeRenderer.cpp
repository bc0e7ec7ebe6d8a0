/*
 * Turns a cell's number into text through the tokens of a date section, along one of two paths.
 * renderDateTime takes the elapsed path when the section holds a token for total hours, minutes or
 * seconds, and the calendar path otherwise. On both paths the number is rounded to the shown
 * decimals once, before a token is rendered, so that the pieces of the text agree with each other.
 * The factories then make a generator for each printable token, and the texts are joined in token
 * order. A value that cannot be shown leaves by exception, so no partial text is returned.
 */
#include "datareaders/DateTimeRenderer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "datareaders/JapaneseCalendar.h"
#include "datareaders/XlsxExceptions.h"
#include "platform/CodePage.h"

namespace OVRIN::plumo_extension::Xlsx {

namespace {

// The locale must be named: an empty one does not count as Japanese here, so era tokens print
// nothing for it, while wantsFullWidth does accept an empty locale.
bool isJapaneseLocale(const FormatOptions& o) { return o.locale == "411" || o.locale == "ja-JP-x-gannen"; }

// Digits are shown full-width for "[DBNum3]" unless another locale is named.
bool wantsFullWidth(const FormatOptions& o) { return o.dbNum == "3" && (o.locale.empty() || o.locale == "411"); }

std::string finish(const std::u16string& text, const FormatOptions& o)
{
    return kw::Utf16ToUtf8(wantsFullWidth(o) ? toFullWidth(text) : text);
}

// A picture that cannot be formatted ends the whole rendering with an exception; callers that
// prefer an empty text, as the era year does, call formatDatePicture directly.
std::u16string datePicture(const SYSTEMTIME& st, const std::string& picture, DateLocale locale, bool eraCalendar)
{
    std::u16string out;
    if (!formatDatePicture(st, picture, locale, eraCalendar, out))
        throwIllegal();
    return out;
}

std::u16string timePicture(const SYSTEMTIME& st, const std::string& picture)
{
    std::u16string out;
    formatTimePicture(st, picture, out);
    return out;
}

// Whole seconds and milliseconds of a span of ms milliseconds, rounded to
// the decimals the section shows.
void splitMilliseconds(double ms, int decimals, double& seconds, double& milliseconds)
{
    if (decimals > 0) {
        const double e = std::pow(10.0, decimals);
        // Rounding happens in units of the last shown decimal, so a carry reaches the seconds:
        // 59960 ms with one decimal gives f = 600, hence 60 s and 0 ms, not 59 s and ten tenths.
        // For a negative span floor goes down and the milliseconds stay positive: -1500 ms becomes
        // -2 s and 500 ms.
        const double f = std::round(e * ms / 1000);
        seconds = std::floor(f / e);
        milliseconds = std::round((f / e - seconds) * 1000);
    } else {
        seconds = std::round(ms / 1000);
        milliseconds = 0;
    }
}

// Literal text is copied as it stands and skips finish, so "[DBNum3]" does not widen digits inside
// it.
class LiteralTokenGenerator : public TokenGenerator {
public:
    explicit LiteralTokenGenerator(const FormatToken& t) { m_text = t.text; }
};

// Two kinds of year share this token and are told apart by the first letter, so the token text
// must not be empty. Text starting with 'y' is the Gregorian year in any locale; other text is an
// era year, which needs a Japanese locale and at most two letters and otherwise prints nothing.
class YearTokenGenerator : public TokenGenerator {
public:
    YearTokenGenerator(const FormatToken& t, const FormatOptions& o, const SYSTEMTIME& st)
    {
        std::u16string text;
        if (t.text[0] == 'y') {
            text = datePicture(st, t.text, DateLocale::JaJP, false);
        } else if (isJapaneseLocale(o) && t.text.size() <= 2) {
            // An era year that cannot be formatted prints nothing.
            formatDatePicture(st, std::string(t.text.size(), 'y'), DateLocale::JaJP, true, text);
            if (o.locale == "ja-JP-x-gannen" && (text == u"1" || text == u"01"))
                text.assign(1, u'\u5143');   // 元: the first year of an era
        }
        m_text = finish(text, o);
    }
};

class EraTokenGenerator : public TokenGenerator {
public:
    EraTokenGenerator(const FormatToken& t, const FormatOptions& o, const JapaneseEraList& eras, const SYSTEMTIME& st)
    {
        // Without a Japanese locale the token prints nothing, and the era lookup, which could
        // throw for a date without an era, is not reached.
        if (!isJapaneseLocale(o))
            return;
        const std::u16string name = datePicture(st, "gg", DateLocale::JaJP, true);
        std::u16string text;
        if (t.text.size() == 3) {
            text = name;
        } else if (t.text.size() <= 2) {
            // The calendar's era name is the key into the list, whose entries begin with the same
            // name. For an entry "令和_令_Reiwa_R" one letter prints "R" (the last character), two
            // print "令" (the character after the first bar) and three print "令和", which needs no
            // entry. An era missing from the list prints nothing for the one- and two-letter
            // forms.
            const auto entry = std::find_if(eras.begin(), eras.end(),
                                            [&](const std::u16string& e) { return e.starts_with(name); });
            if (entry != eras.end() && !entry->empty()) {
                if (t.text.size() == 1) {
                    text = entry->substr(entry->size() - 1);
                } else {
                    const size_t bar = entry->find(u'_');
                    text = bar == std::u16string::npos ? entry->substr(0, 1) : entry->substr(bar + 1, 1);
                }
            }
        }
        m_text = kw::Utf16ToUtf8(text);
    }
};

class MonthTokenGenerator : public TokenGenerator {
public:
    MonthTokenGenerator(const FormatToken& t, const FormatOptions& o, const SYSTEMTIME& st)
    {
        const size_t n = t.text.size();
        // One or two letters give the month number, which may become full-width. Longer forms are
        // English names whatever the locale, and five letters mean the first letter of the short
        // name, so March and May both print "M".
        if (n <= 2)
            m_text = finish(datePicture(st, std::string(n, 'M'), DateLocale::JaJP, false), o);
        else if (n == 5)
            m_text = kw::Utf16ToUtf8(datePicture(st, "MMM", DateLocale::EnUS, false).substr(0, 1));
        else
            m_text = kw::Utf16ToUtf8(datePicture(st, std::string(n, 'M'), DateLocale::EnUS, false));
    }
};

class DayTokenGenerator : public TokenGenerator {
public:
    // Weekday names (three letters or more) are not shown.
    DayTokenGenerator(const FormatToken& t, const FormatOptions& o, const SYSTEMTIME& st)
    {
        if (t.text.size() <= 2)
            m_text = finish(datePicture(st, std::string(t.text.size(), 'd'), DateLocale::JaJP, false), o);
    }
};

class HourTokenGenerator : public TokenGenerator {
public:
    HourTokenGenerator(const FormatToken& t, const FormatOptions& o, const SYSTEMTIME& st, bool hasAmPm)
    {
        // The token's own letters are replaced: 'h' selects the 12-hour clock and 'H' the 24-hour
        // clock, so 15:00 prints 3 beside an AM/PM token and 15 without one.
        m_text = finish(timePicture(st, std::string(t.text.size(), hasAmPm ? 'h' : 'H')), o);
    }
};

class MinuteTokenGenerator : public TokenGenerator {
public:
    MinuteTokenGenerator(const FormatToken& t, const FormatOptions& o, const SYSTEMTIME& st)
    {
        m_text = finish(timePicture(st, std::string(t.text.size(), 'm')), o);
    }
};

class SecondTokenGenerator : public TokenGenerator {
public:
    SecondTokenGenerator(const FormatToken& t, const FormatOptions& o, const SYSTEMTIME& st)
    {
        m_text = finish(timePicture(st, std::string(t.text.size(), 's')), o);
    }
};

class SubSecondTokenGenerator : public TokenGenerator {
public:
    SubSecondTokenGenerator(const FormatToken& t, const FormatOptions& o, const SYSTEMTIME& st)
    {
        // The token text starts with the decimal point, so the number of places is one less than
        // its length; the text must not be empty, or the subtraction wraps.
        const size_t n = t.text.size() - 1;
        double v = st.wMilliseconds;
        // The milliseconds were already rounded to the section's decimals, so scaling them to one
        // or two places does not carry into the seconds.
        if (n == 1)
            v = std::round(v / 100);
        else if (n == 2)
            v = std::round(v / 10);
        std::u16string digits = std::u16string(kw::Utf8ToUtf16(std::to_string(static_cast<int>(v))));
        // Milliseconds carry three digits; further places show zeros.
        const size_t width = std::min<size_t>(n, 3);
        // Leading zeros hold the place value: 40 ms with two places becomes 4 and must print
        // ".04", not ".4".
        if (digits.size() < width)
            digits.insert(0, width - digits.size(), u'0');
        if (n > 3)
            digits.append(n - 3, u'0');
        m_text = "." + kw::Utf16ToUtf8(wantsFullWidth(o) ? toFullWidth(digits) : digits);
    }
};

class AmPmTokenGenerator : public TokenGenerator {
public:
    AmPmTokenGenerator(const FormatToken& t, const FormatOptions& o, const SYSTEMTIME& st)
    {
        const bool morning = st.wHour < 12;
        // Just "411" gets the Japanese words; "ja-JP-x-gannen" takes the token's own text like
        // other locales.
        if (o.locale == "411") {
            m_text = morning ? "午前" : "午後";
            return;
        }
        // "AM/PM" splits into "AM" and "PM". Without a slash, find returns npos and npos + 1 wraps
        // to 0, so both halves of the day print the whole token.
        const size_t slash = t.text.find('/');
        m_text = morning ? t.text.substr(0, slash) : t.text.substr(slash + 1);
    }
};

// A span in whole hours, minutes or seconds, cut toward zero.
class DurationTokenGenerator : public TokenGenerator {
protected:
    DurationTokenGenerator(const FormatToken& t, const FormatOptions& o, double quotient)
    {
        // A span too long for any unit has no digits to show.
        if (!std::isfinite(quotient))
            throwIllegal();
        const double q = std::trunc(quotient);
        // Large enough for the 309 digits of the largest double, so the length limit below can be
        // tested on the finished text.
        char buffer[400];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(q), std::chars_format::fixed, 0);
        std::string digits(buffer, r.ptr);
        // The two brackets are not digits: "[hh]" asks for two.
        const size_t minDigits = t.text.size() >= 2 ? t.text.size() - 2 : 0;
        // As printf shows it: a negative span of less than one unit cuts to
        // -0 and keeps its sign.
        std::string text = std::signbit(q) ? "-" : "";
        // The sign counts toward the width and is already in text, so the zeros land between sign
        // and digits: -5 prints "-5" for "[hh]" and "-05" for "[hhh]".
        if (digits.size() + text.size() < minDigits)
            text.append(minDigits - digits.size() - text.size(), '0');
        text += digits;
        // The span is printed into 19 characters; a longer one cannot be shown.
        if (r.ec != std::errc() || text.size() > 19)
            throwIllegal();
        m_text = finish(kw::Utf8ToUtf16(text), o);
    }
};

// The three duration classes differ in their divisor alone and show the whole span, not a
// remainder: 5400 s is 1 hour, 90 minutes or 5400 seconds.
class DurHoursTokenGenerator : public DurationTokenGenerator {
public:
    DurHoursTokenGenerator(const FormatToken& t, const FormatOptions& o, double s) : DurationTokenGenerator(t, o, s / 3600) {}
};

class DurMinutesTokenGenerator : public DurationTokenGenerator {
public:
    DurMinutesTokenGenerator(const FormatToken& t, const FormatOptions& o, double s) : DurationTokenGenerator(t, o, s / 60) {}
};

class DurSecondsTokenGenerator : public DurationTokenGenerator {
public:
    DurSecondsTokenGenerator(const FormatToken& t, const FormatOptions& o, double s) : DurationTokenGenerator(t, o, s) {}
};

// Civil date of a day count since 1970-01-01.
void civilFromDays(int64_t days, int& year, int& month, int& day)
{
    // Moves day 0 to 0000-03-01. With years that start in March the leap day comes last, so month
    // lengths follow one formula.
    days += 719468;
    // A block of 400 years has 146097 days. The subtraction for negative counts makes the division
    // round down instead of toward zero.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March (0) to February (11). Day 0 traces to doe 135080, yoe 369, doy
    // 306 and mp 10, which is 1 January; January and February belong to the next calendar year, so
    // 369 + 1600 + 1 gives 1970.
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

} // namespace

bool loadJapaneseEras(JapaneseEraList& list)
{
    // Entries are appended without clearing, so a second call on the same list doubles them.
    for (const JapaneseEra& era : *japaneseEraTable())
        list.push_back(japaneseEraText(era));
    return true;
}

SYSTEMTIME serialToDateTime(double value, int decimals)
{
    // Written as a negated comparison so that NaN is refused along with negative values.
    if (!(value >= 0) || (value >= 1 && value < 25569))
        throwIllegal();
    const double t = value >= 25569 ? value - 25569 : value;
    const double ms = std::round(t * 24 * 3600 * 1000);
    double seconds = 0, milliseconds = 0;
    splitMilliseconds(ms, decimals, seconds, milliseconds);
    // Beyond the end of the year 3000 the breakdown has no dates; the
    // first test keeps the day count within range.
    if (!(seconds < 1e13))
        throwIllegal();

    // The cast is defined because the range test above has already refused infinity and huge
    // values.
    const auto whole = static_cast<int64_t>(seconds);
    const int64_t days = whole / 86400;
    const int64_t rest = whole % 86400;
    int year = 0, month = 0, day = 0;
    civilFromDays(days, year, month, day);
    if (year > 3000)
        throwIllegal();

    SYSTEMTIME st{};
    // The date fields stay 0 for a pure time, even when rounding carries it to 24:00:00: the day
    // that results is dropped and the time reads 00:00:00.
    if (value >= 25569) {
        st.wYear = static_cast<WORD>(year);
        st.wMonth = static_cast<WORD>(month);
        // Sunday is 0, and day 0, 1970-01-01, was a Thursday, hence the offset 4.
        st.wDayOfWeek = static_cast<WORD>((days + 4) % 7);
        st.wDay = static_cast<WORD>(day);
    }
    st.wHour = static_cast<WORD>(rest / 3600);
    st.wMinute = static_cast<WORD>(rest % 3600 / 60);
    st.wSecond = static_cast<WORD>(rest % 60);
    st.wMilliseconds = static_cast<WORD>(milliseconds);
    return st;
}

std::unique_ptr<TokenGenerator> makeDateGenerator(const FormatToken& token, const FormatTokenList&,
                                                  const FormatOptions& options, const JapaneseEraList& eras,
                                                  const SYSTEMTIME& parts, bool hasAmPm)
{
    switch (token.kind) {
    case TokenKind::Literal: return std::make_unique<LiteralTokenGenerator>(token);
    case TokenKind::Year: return std::make_unique<YearTokenGenerator>(token, options, parts);
    case TokenKind::Month: return std::make_unique<MonthTokenGenerator>(token, options, parts);
    case TokenKind::Day: return std::make_unique<DayTokenGenerator>(token, options, parts);
    case TokenKind::AmPm: return std::make_unique<AmPmTokenGenerator>(token, options, parts);
    case TokenKind::Hour: return std::make_unique<HourTokenGenerator>(token, options, parts, hasAmPm);
    case TokenKind::Minute: return std::make_unique<MinuteTokenGenerator>(token, options, parts);
    case TokenKind::Second: return std::make_unique<SecondTokenGenerator>(token, options, parts);
    case TokenKind::SubSecond: return std::make_unique<SubSecondTokenGenerator>(token, options, parts);
    case TokenKind::Era: return std::make_unique<EraTokenGenerator>(token, options, eras, parts);
    // Includes the duration kinds, which renderDateTime sends down the other path.
    default: return nullptr;
    }
}

std::unique_ptr<TokenGenerator> makeDurationGenerator(const FormatToken& token, const FormatOptions& options,
                                                      double seconds, double milliseconds)
{
    switch (token.kind) {
    case TokenKind::Literal:
        return std::make_unique<LiteralTokenGenerator>(token);
    case TokenKind::Minute:
    case TokenKind::Second:
    case TokenKind::SubSecond: {
        // Minutes, seconds and fractions have no sign of their own, so a negative span can be
        // shown just by duration tokens and literals.
        if (!(seconds >= 0) || !std::isfinite(seconds) || !std::isfinite(milliseconds))
            throwIllegal();
        SYSTEMTIME st{};
        // These are the remainders beside a total: 93784 s under "[h]:mm:ss" gives 26 from the
        // hours token, then minute 3 and second 4. Calendar kinds such as a plain hour fall to the
        // default and print nothing.
        st.wMinute = static_cast<WORD>(std::floor(std::fmod(seconds, 3600) / 60));
        st.wSecond = static_cast<WORD>(std::floor(std::fmod(seconds, 60)));
        st.wMilliseconds = static_cast<WORD>(milliseconds);
        // The empty lists are temporaries, which is enough because a generator finishes its text
        // in the constructor and keeps no reference.
        return makeDateGenerator(token, {}, options, {}, st, false);
    }
    case TokenKind::DurHours: return std::make_unique<DurHoursTokenGenerator>(token, options, seconds);
    case TokenKind::DurMinutes: return std::make_unique<DurMinutesTokenGenerator>(token, options, seconds);
    case TokenKind::DurSeconds: return std::make_unique<DurSecondsTokenGenerator>(token, options, seconds);
    default: return nullptr;
    }
}

std::string renderDateTime(double value, const FormatTokenList& tokens, const FormatOptions& options,
                           const JapaneseEraList& eras)
{
    const int decimals = countDecimals(tokens, true);
    // One duration token switches the whole section. It also lifts the serial range of the
    // calendar path: 1.5 shows as 36 under "[h]" but is refused as a date.
    const bool elapsed = std::any_of(tokens.begin(), tokens.end(), [](const FormatToken& t) {
        return t.kind == TokenKind::DurHours || t.kind == TokenKind::DurMinutes || t.kind == TokenKind::DurSeconds;
    });
    std::string out;
    if (elapsed) {
        if (!std::isfinite(value))
            throwIllegal();
        const double ms = std::round(value * 24 * 3600 * 1000);
        double seconds = 0, milliseconds = 0;
        splitMilliseconds(ms, decimals, seconds, milliseconds);
        // A value near the largest double overflows to infinity in
        // milliseconds; it is as unshowable as infinity itself.
        if (!std::isfinite(seconds) || !std::isfinite(milliseconds))
            throwIllegal();
        for (const FormatToken& token : tokens)
            if (auto g = makeDurationGenerator(token, options, seconds, milliseconds))
                out += g->text();
        return out;
    }
    const SYSTEMTIME parts = serialToDateTime(value, decimals);
    // The whole section is scanned first because the AM/PM token may follow the hour it affects.
    const bool hasAmPm = std::any_of(tokens.begin(), tokens.end(), [](const FormatToken& t) { return t.kind == TokenKind::AmPm; });
    for (const FormatToken& token : tokens)
        if (auto g = makeDateGenerator(token, tokens, options, eras, parts, hasAmPm))
            out += g->text();
    return out;
}

} // namespace OVRIN::plumo_extension::Xlsx
