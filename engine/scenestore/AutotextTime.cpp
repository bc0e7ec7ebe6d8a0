/*
 * Writes moments and the spans between them as text. A moment comes from the clock, a stored time,
 * an ex-data value parsed as local time, or the reference time, so ex-data and the reference time
 * must be set before an update. Time targets add their offsets and break the moment into local
 * calendar fields once; span targets take the distance between two moments. Both then fill the
 * template in two passes, tokens to markers and markers to values. The moment used is stored back
 * in the target, even when the conversion fails.
 */
#include "engine/scenestore/Autotext.h"

#include <cstdint>
#include <ctime>
#include <iterator>
#include <vector>

#include "platform/Clock.h"
#include "platform/CrtNumbers.h"

namespace {

// The weekday tables are indexed by tm_wday, which is 0 for Sunday, and the month tables by
// tm_mon, which is 0 for January; the order of the entries must not change.
constexpr const char16_t* s_pszWeekJp[] = {u"日曜日", u"月曜日", u"火曜日", u"水曜日", u"木曜日", u"金曜日", u"土曜日"};
constexpr const char16_t* s_pszWeekJpShort[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
constexpr const char16_t* s_pszWeekEn[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};
constexpr const char16_t* s_pszWeekEnShort[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
constexpr const char16_t* s_pszMonth[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                          u"July",    u"August",   u"September", u"October", u"November", u"December"};
constexpr const char16_t* s_pszMonthShort[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                               u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
constexpr const char16_t* s_pszMonthInitial[] = {u"J", u"F", u"M", u"A", u"M", u"J", u"J", u"A", u"S", u"O", u"N", u"D"};

// The local calendar fields of a moment. A moment that cannot be broken
// down shows year, month and day as 0, the clock fields as -1, the morning
// marker and empty names.
struct CLocalFields {
    // The accessors test this before they read local, so a caller can also clear it to make the
    // whole moment count as having no calendar.
    bool bValid = false;
    tm local{};

    explicit CLocalFields(int64_t tmMoment)
    {
        const time_t t = static_cast<time_t>(tmMoment);
        // The cast back catches a moment that time_t cannot hold. localtime_r fills this object's
        // own tm, so threads do not share a result buffer.
        bValid = static_cast<int64_t>(t) == tmMoment && localtime_r(&t, &local) != nullptr;
    }
    int Year() const { return bValid ? local.tm_year + 1900 : 0; }
    int Month() const { return bValid ? local.tm_mon + 1 : 0; }
    int Day() const { return bValid ? local.tm_mday : 0; }
    int Hour() const { return bValid ? local.tm_hour : -1; }
    int Minute() const { return bValid ? local.tm_min : -1; }
    int Second() const { return bValid ? local.tm_sec : -1; }
    bool Afternoon() const { return bValid && local.tm_hour >= 12; }
    const char16_t* Week(const char16_t* const* ppszNames) const { return bValid ? ppszNames[local.tm_wday] : u""; }
    const char16_t* MonthName(const char16_t* const* ppszNames) const { return bValid ? ppszNames[local.tm_mon] : u""; }
};

CString FormatInt(const char16_t* pszFormat, int n)
{
    CString str;
    str.Format(pszFormat, n);
    return str;
}

// Kind 0 plain, kind 1 two digits: the shape of every clock and day field.
CString PlainOr00(int n, int nKind)
{
    // 7 gives "7" or "07". The -1 of an invalid clock field prints as "-1" in both kinds, and any
    // other kind gives an empty text.
    if (nKind == 0) return FormatInt(u"%d", n);
    if (nKind == 1) return FormatInt(u"%02d", n);
    return CString();
}

CString YearText(const CLocalFields& f, int nKind)
{
    // 2005 gives "05" in kind 0 and "2005" in kind 1; an invalid moment has year 0 and gives "00"
    // or "0000".
    if (nKind == 0) return FormatInt(u"%02d", f.Year() % 100);
    if (nKind == 1) return FormatInt(u"%04d", f.Year());
    return CString();
}

CString MonthText(const CLocalFields& f, int nKind)
{
    // The kinds follow the length of the token, from "M" to "MMMMM": June gives "6", "06", "Jun",
    // "June" and "J".
    switch (nKind) {
    case 0:
    case 1: return PlainOr00(f.Month(), nKind);
    case 2: return f.MonthName(s_pszMonthShort);
    case 3: return f.MonthName(s_pszMonth);
    case 4: return f.MonthName(s_pszMonthInitial);
    default: return CString();
    }
}

CString WeekText(const CLocalFields& f, int nKind)
{
    switch (nKind) {
    case 0: return f.Week(s_pszWeekEnShort);
    case 1: return f.Week(s_pszWeekEn);
    case 2: return f.Week(s_pszWeekJpShort);
    case 3: return f.Week(s_pszWeekJp);
    default: return CString();
    }
}

CString HourText(const CLocalFields& f, int nKind, bool b12Hour)
{
    const int nHour = f.Hour();
    // On the 12-hour clock both midnight and noon print as 0, and 13 as 1; only the morning or
    // afternoon mark tells them apart.
    return PlainOr00(b12Hour && nHour >= 0 ? nHour % 12 : nHour, nKind);
}

CString AmpmText(const CLocalFields& f, int nKind)
{
    static constexpr const char16_t* s_pszMarks[][2] = {
        {u"AM", u"PM"}, {u"am", u"pm"}, {u"A", u"P"}, {u"a", u"p"}, {u"午前", u"午後"}};
    // Keeps the kind within the five rows of the table.
    if (nKind < 0 || nKind > 4) return CString();
    return s_pszMarks[nKind][f.Afternoon() ? 1 : 0];
}

enum class EField { Ampm, Second, Minute, Hour, WeekName, Day, Month, Year };

// Longer tokens before the shorter ones they contain. The markers hold no
// letters, so neither they nor the values put in later can be taken for a
// token.
constexpr struct {
    // Matching depends on case: "mm" is minutes while "MM" is the month.
    const char16_t* pszToken;
    // Must differ from the other markers, because the second pass finds the place of each value by
    // it.
    const char16_t* pszMarker;
    EField field;
    int nKind;
} s_timeTokens[] = {
    {u"午前/午後", u"[--0024--]", EField::Ampm, 4},   {u"a/p", u"[--0023--]", EField::Ampm, 3},
    {u"A/P", u"[--0022--]", EField::Ampm, 2},          {u"am/pm", u"[--0021--]", EField::Ampm, 1},
    {u"AM/PM", u"[--0020--]", EField::Ampm, 0},        {u"ss", u"[--0019--]", EField::Second, 1},
    {u"s", u"[--0018--]", EField::Second, 0},          {u"mm", u"[--0017--]", EField::Minute, 1},
    {u"m", u"[--0016--]", EField::Minute, 0},          {u"hh", u"[--0015--]", EField::Hour, 1},
    {u"h", u"[--0014--]", EField::Hour, 0},            {u"aaaa", u"[--0013--]", EField::WeekName, 3},
    {u"aaa", u"[--0012--]", EField::WeekName, 2},      {u"dddd", u"[--0011--]", EField::WeekName, 1},
    {u"ddd", u"[--0010--]", EField::WeekName, 0},      {u"DD", u"[--0009--]", EField::Day, 1},
    {u"D", u"[--0008--]", EField::Day, 0},             {u"MMMMM", u"[--0007--]", EField::Month, 4},
    {u"MMMM", u"[--0006--]", EField::Month, 3},        {u"MMM", u"[--0005--]", EField::Month, 2},
    {u"MM", u"[--0004--]", EField::Month, 1},          {u"M", u"[--0003--]", EField::Month, 0},
    {u"YYYY", u"[--0002--]", EField::Year, 1},         {u"YY", u"[--0001--]", EField::Year, 0},
};
// The morning and afternoon tokens are recognised by index, so they must stay first in the table
// and this count must follow when one is added. Being first also keeps "m" and "M" from breaking
// up "am/pm" and "AM/PM".
constexpr int s_nAmpmTokens = 5;

CString FieldText(const CLocalFields& f, EField field, int nKind, bool b12Hour)
{
    switch (field) {
    case EField::Ampm: return AmpmText(f, nKind);
    case EField::Second: return PlainOr00(f.Second(), nKind);
    case EField::Minute: return PlainOr00(f.Minute(), nKind);
    case EField::Hour: return HourText(f, nKind, b12Hour);
    case EField::WeekName: return WeekText(f, nKind);
    case EField::Day: return PlainOr00(f.Day(), nKind);
    case EField::Month: return MonthText(f, nKind);
    case EField::Year: return YearText(f, nKind);
    }
    return CString();
}

// The pieces of text between the separators, empty pieces skipped.
std::vector<CString> SplitPieces(const CString& strText, const char16_t* pszSeparator)
{
    CString strTrimmed = strText;
    strTrimmed.Trim();
    std::vector<CString> arrPieces;
    // Tokenize moves nStart past each piece and sets it to -1 when none is left, which ends the
    // loop. "2024//5" gives two pieces, too few for a date.
    int nStart = 0;
    for (CString strPiece = strTrimmed.Tokenize(pszSeparator, nStart); nStart >= 0;
         strPiece = strTrimmed.Tokenize(pszSeparator, nStart))
        arrPieces.push_back(strPiece);
    return arrPieces;
}

bool ReadDateFields(const CString& strText, int& nYear, int& nMonth, int& nDay)
{
    const std::vector<CString> arrPieces = SplitPieces(strText, u"/");
    if (arrPieces.size() < 3) return false;
    // _wtoi reads leading digits and gives 0 when there are none, so a piece without a number
    // fails the range test below.
    nYear = _wtoi(arrPieces[0].GetString());
    nMonth = _wtoi(arrPieces[1].GetString());
    nDay = _wtoi(arrPieces[2].GetString());
    // The day is not checked against its month: 2023/2/30 passes here and MakeMoment turns it into
    // March 2.
    return nYear >= 1970 && nMonth >= 1 && nMonth <= 12 && nDay >= 1 && nDay <= 31;
}

bool ReadTimeFields(const CString& strText, int& nHour, int& nMinute)
{
    const std::vector<CString> arrPieces = SplitPieces(strText, u":");
    // Pieces after the second are ignored: "12:34:56" is read as 12:34, and the seconds of the
    // moment are 0.
    if (arrPieces.size() < 2) return false;
    nHour = _wtoi(arrPieces[0].GetString());
    nMinute = _wtoi(arrPieces[1].GetString());
    return nHour >= 0 && nHour <= 23 && nMinute >= 0 && nMinute <= 59;
}

// A local date and time to a moment; a day past the month's end rolls
// over into the next month.
bool MakeMoment(int nYear, int nMonth, int nDay, int nHour, int nMinute, int64_t& tmOut)
{
    tm local{};
    local.tm_year = nYear - 1900;
    local.tm_mon = nMonth - 1;
    local.tm_mday = nDay;
    local.tm_hour = nHour;
    local.tm_min = nMinute;
    // Lets mktime decide whether summer time applies on that date; a fixed 0 would put summer
    // moments off by an hour where it is in use.
    local.tm_isdst = -1;
    const time_t t = mktime(&local);
    // mktime reports failure as -1; tmOut then keeps what the caller put there.
    if (t == static_cast<time_t>(-1)) return false;
    tmOut = static_cast<int64_t>(t);
    return true;
}

bool Today(int& nYear, int& nMonth, int& nDay)
{
    const CLocalFields now(_time64(nullptr));
    if (!now.bValid) return false;
    nYear = now.Year();
    nMonth = now.Month();
    nDay = now.Day();
    return true;
}

} // namespace

int CAutotext::ConvertDate(int nSource, int64_t tmFixed, const CString& strFormat, const CString& strValue,
                           int64_t& tmOut) const
{
    switch (nSource) {
    case 0: tmOut = _time64(nullptr); return 1;
    case 1: tmOut = tmFixed; return 1;
    case 2:
        // The format is compared as a whole and only selects the parser; it is not itself
        // interpreted. A failed parse leaves tmOut unchanged.
        if (strFormat == u"YYYY/MM/DD hh:mm") return ParseDateTime(strValue, tmOut) ? 1 : 0;
        if (strFormat == u"YYYY/MM/DD") return ParseDate(strValue, tmOut) ? 1 : 0;
        if (strFormat == u"hh:mm") return ParseTime(strValue, tmOut) ? 1 : 0;
        return 1;
    case 3: tmOut = GetDBTime(); return 1;
    default: return 0;
    }
}

bool CAutotext::ParseDate(const CString& strText, int64_t& tmOut)
{
    int nYear = 0, nMonth = 0, nDay = 0;
    // A date alone means local midnight at its start.
    return ReadDateFields(strText, nYear, nMonth, nDay) && MakeMoment(nYear, nMonth, nDay, 0, 0, tmOut);
}

bool CAutotext::ParseTime(const CString& strText, int64_t& tmOut)
{
    int nHour = 0, nMinute = 0, nYear = 0, nMonth = 0, nDay = 0;
    // A time alone is placed on today's local date, so the same text gives another moment after
    // midnight.
    return ReadTimeFields(strText, nHour, nMinute) && Today(nYear, nMonth, nDay) &&
           MakeMoment(nYear, nMonth, nDay, nHour, nMinute, tmOut);
}

bool CAutotext::ParseDateTime(const CString& strText, int64_t& tmOut)
{
    // The first space, tab or "T" separates the parts: "2024/05/01T12:30" gives "2024/05/01" and
    // "12:30". Further spaces before the time are trimmed in SplitPieces.
    const int nSplit = strText.FindOneOf(u" \tT");
    if (nSplit < 0) return false;
    int nYear = 0, nMonth = 0, nDay = 0, nHour = 0, nMinute = 0;
    return ReadDateFields(strText.Left(nSplit), nYear, nMonth, nDay) &&
           ReadTimeFields(strText.Mid(nSplit + 1), nHour, nMinute) &&
           MakeMoment(nYear, nMonth, nDay, nHour, nMinute, tmOut);
}

int CAutotext::UpdateTargetResultTime(AUTOTEXT_TARGET_DATA& target)
{
    int64_t tmMoment = 0;
    const int bConverted =
        ConvertDate(target.nTimeSource, target.tmTime, target.strExtFormat, GetExDataData(target.strExtName), tmMoment);
    // Stored without the offsets, so a fixed time comes back unchanged and repeated updates do not
    // add the offsets again. After a failed parse it is 0.
    target.tmTime = tmMoment;
    if (!bConverted) return 0;

    // Widened before multiplying, since from 24856 days on the seconds exceed a 32-bit integer. A
    // day is a flat 86400 seconds, so across a change of summer time the printed hour shifts.
    const int64_t nOffset = static_cast<int64_t>(target.nDayOffset) * 86400 +
                            static_cast<int64_t>(target.nHourOffset) * 3600 +
                            static_cast<int64_t>(target.nMinuteOffset) * 60 + target.nSecondOffset;
    // A stored moment near the end of the 64-bit range must not wrap: past
    // it there is no calendar, as for any other moment that has none.
    int64_t tmPrint = 0;
    const bool bBeyond = __builtin_add_overflow(tmMoment, nOffset, &tmPrint);
    CString strText = target.strTemplate;
    bool bFound[std::size(s_timeTokens)] = {};
    bool b12Hour = false;
    for (size_t i = 0; i < std::size(s_timeTokens); ++i) {
        // Each token is replaced wherever it stands, so an "h" or "s" inside ordinary words of the
        // template counts as a token too.
        bFound[i] = strText.Replace(s_timeTokens[i].pszToken, s_timeTokens[i].pszMarker) > 0;
        // One such mark anywhere switches every hour in the template, even one before it: at 15:00
        // "h AM/PM" gives "3 PM". The hours must therefore wait until all tokens have been
        // searched.
        if (bFound[i] && i < s_nAmpmTokens) b12Hour = true;
    }
    CLocalFields fields(tmPrint);
    // After an overflow tmPrint holds a wrapped number that may well have a calendar date, so the
    // fields are marked invalid by hand.
    if (bBeyond) fields.bValid = false;
    for (size_t i = 0; i < std::size(s_timeTokens); ++i) {
        if (!bFound[i]) continue;
        const CString strValue = FieldText(fields, s_timeTokens[i].field, s_timeTokens[i].nKind, b12Hour);
        strText.Replace(s_timeTokens[i].pszMarker, strValue.GetString());
    }
    target.strResult = strText;
    return 1;
}

int CAutotext::UpdateTargetResultSpan(AUTOTEXT_TARGET_DATA& target)
{
    int64_t tmFirst = 0, tmSecond = 0;
    const int bFirst =
        ConvertDate(target.nTimeSource, target.tmTime, target.strExtFormat, GetExDataData(target.strExtName), tmFirst);
    const int bSecond = ConvertDate(target.nTimeSource2, target.tmTime2, target.strExtFormat2,
                                    GetExDataData(target.strExtName2), tmSecond);
    // Both conversions have run by now, so both moments are stored even if one failed; a failed
    // parse leaves 0.
    target.tmTime = tmFirst;
    target.tmTime2 = tmSecond;
    if (!bFirst || !bSecond) return 0;

    // Two stored moments far apart can differ by more than a signed 64-bit
    // number holds; such a span is shown at the largest one.
    const uint64_t uDiff = tmFirst > tmSecond ? static_cast<uint64_t>(tmFirst) - static_cast<uint64_t>(tmSecond)
                                              : static_cast<uint64_t>(tmSecond) - static_cast<uint64_t>(tmFirst);
    // d is a distance and never negative, whichever moment comes first, so the divisions and
    // remainders below need no sign handling.
    const int64_t d = uDiff > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(uDiff);
    // Bracketed tokens give the whole span in one unit, the others what is left after the larger
    // units. For d = 93784, which is 1 day 2:03:04, "[s]" is 93784, "[t]" 1563, "[h]" 26, "D" 1,
    // "hh" 02, "mm" 03 and "ss" 04. As in s_timeTokens, a token must stand before the shorter ones
    // it contains.
    const struct {
        const char16_t* pszToken;
        const char16_t* pszMarker;
        int64_t nValue;
        bool b00;
    } tokens[] = {
        {u"[s]", u"[--0010--]", d, false},
        {u"ss", u"[--0009--]", d % 60, true},
        {u"s", u"[--0008--]", d % 60, false},
        {u"[t]", u"[--0007--]", d / 60, false},
        {u"mm", u"[--0006--]", d / 60 - (d / 3600) * 60, true},
        {u"m", u"[--0005--]", d / 60 - (d / 3600) * 60, false},
        {u"[h]", u"[--0004--]", d / 3600, false},
        {u"hh", u"[--0003--]", d / 3600 - (d / 86400) * 24, true},
        {u"h", u"[--0002--]", d / 3600 - (d / 86400) * 24, false},
        {u"D", u"[--0001--]", d / 86400, false},
    };
    CString strText = target.strTemplate;
    // With the span above, "D hh:mm" becomes three markers here and "1 02:03" in the next loop.
    for (const auto& token : tokens) strText.Replace(token.pszToken, token.pszMarker);
    for (const auto& token : tokens)
        strText.Replace(token.pszMarker, (token.b00 ? Make00Text(token.nValue) : Make_0Text(token.nValue)).GetString());
    target.strResult = strText;
    return 1;
}

// These functions give one field of one moment and break it down anew on each call;
// UpdateTargetResultTime shares a single breakdown among its fields instead.
CString CAutotext::MakeYearText(int64_t tm, int nKind) { return YearText(CLocalFields(tm), nKind); }
CString CAutotext::MakeMonthText(int64_t tm, int nKind) { return MonthText(CLocalFields(tm), nKind); }
CString CAutotext::MakeDayText(int64_t tm, int nKind) { return PlainOr00(CLocalFields(tm).Day(), nKind); }
CString CAutotext::MakeWeekText(int64_t tm, int nKind) { return WeekText(CLocalFields(tm), nKind); }
CString CAutotext::MakeHourText(int64_t tm, int nKind, int b12Hour)
{
    return HourText(CLocalFields(tm), nKind, b12Hour != 0);
}
CString CAutotext::MakeMinuteText(int64_t tm, int nKind) { return PlainOr00(CLocalFields(tm).Minute(), nKind); }
CString CAutotext::MakeSecondText(int64_t tm, int nKind) { return PlainOr00(CLocalFields(tm).Second(), nKind); }
CString CAutotext::MakeAmpmText(int64_t tm, int nKind) { return AmpmText(CLocalFields(tm), nKind); }

CString CAutotext::Make00Text(int64_t n)
{
    CString str;
    // The cast matches %lld where int64_t is a plain long. Two digits are a minimum: 4 gives "04"
    // and 123 stays "123".
    str.Format(u"%02lld", static_cast<long long>(n));
    return str;
}

CString CAutotext::Make_0Text(int64_t n)
{
    CString str;
    str.Format(u"%lld", static_cast<long long>(n));
    return str;
}
