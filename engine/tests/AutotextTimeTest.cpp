/*
 * Checks the date, time and time span targets of CAutotext against a fixed zone and a fixed clock.
 * The fixture sets both before each test and restores the zone afterwards. Expected moments come
 * from Jst, which does its own calendar arithmetic, and most targets are built by FixedTime and
 * then adjusted for the case. The tests go from whole templates through the sources of a moment
 * and the parsing of text to spans and the single field formatters.
 */
#include "engine/scenestore/Autotext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/CodePage.h"
#include "system/tests/VyrTestClock.h"

namespace {

// Local time is Japan's for the whole test (no daylight saving, so every
// day has 24 hours), and the clock stands at 2024-01-31 10:00:00.
class AutotextTime : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char* pszTz = std::getenv("TZ")) m_strOldTz = pszTz;
        // tzset makes the C library take up the changed variable, which is why it follows each
        // change of TZ here and in TearDown.
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
        m_clock.Set(2024, 1, 31, 10, 0, 0, 0);
    }
    void TearDown() override
    {
        // A TZ that was not set before is removed again, because an empty value is not the same as
        // none.
        if (m_strOldTz)
            setenv("TZ", m_strOldTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // Without a value when TZ was not set; a TZ that was set but empty is kept as an empty string.
    std::optional<std::string> m_strOldTz;
    CVyrTestClock m_clock;
};

// Seconds since 1970 of a date and time in Japan, counted without the C
// library so that the parsers are checked against an independent sum.
constexpr int64_t Jst(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    // January and February count as months of the year before, so the leap day falls at the end of
    // the counted year and needs no special case.
    y -= m <= 2;
    // Division rounds towards zero, so 399 is taken off a negative year to get the era below it.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days since 1 March: March 5 gives 4, and January 1 gives 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1970-01-01 the era is 4 and doe is 135080, so
    // 584388 + 135080 - 719468 is 0, the first day of the epoch.
    const int64_t days = era * 146097 + doe - 719468;
    // Japan is nine hours ahead of UTC, so midnight there on 1970-01-01 is -32400; a negative
    // moment is a normal value in these tests.
    return days * 86400 + h * 3600 + mi * 60 + s - 9 * 3600;
}

// Type 3 is a date target, and source 1 takes tmTime as it stands. Tests of other sources or of
// spans change these fields after the call.
AUTOTEXT_TARGET_DATA FixedTime(const char16_t* pszTemplate, int64_t tm)
{
    AUTOTEXT_TARGET_DATA target;
    target.dwType = 3;
    target.strTemplate = pszTemplate;
    target.nTimeSource = 1;
    target.tmTime = tm;
    return target;
}

} // namespace

TEST_F(AutotextTime, DateAndTimeTemplates)
{
    // Hours run from 0 to 11 when the template has an AM/PM marker, so 12:30 gives 0:30 PM, and
    // from 0 to 23 without one. Tokens are replaced inside words too: the MM of HUMMER becomes 03.
    // A moment too far away for the calendar still succeeds, with zeros for the date, -1 for the
    // time and empty names.
    const struct {
        const char* what;
        const char16_t* pszTemplate;
        int64_t tm;
        int32_t nDayOffset;
        const char16_t* pszResult;
    } cases[] = {
        {"Japanese date", u"YYYY年MM月DD日(aaa) hh:mm", Jst(2024, 3, 5, 9, 7), 0, u"2024年03月05日(火) 09:07"},
        {"afternoon in 12 hours", u"h:mm AM/PM", Jst(2024, 3, 5, 13, 5), 0, u"1:05 PM"},
        {"half past noon in 12 hours", u"h:mm AM/PM", Jst(2024, 3, 5, 12, 30), 0, u"0:30 PM"},
        {"24 hours without a marker", u"h:m", Jst(2024, 3, 5, 13, 5), 0, u"13:5"},
        {"day offset over the month's end", u"M/D", Jst(2024, 1, 31), 1, u"2/1"},
        {"names and markers", u"dddd ddd MMMM MMM MMMMM aaaa am/pm A/P a/p 午前/午後 YY",
         Jst(2024, 3, 5, 9, 7, 8), 0, u"Tuesday Tue March Mar M 火曜日 am A a 午前 24"},
        {"seconds", u"ss s", Jst(2024, 3, 5, 9, 7, 8), 0, u"08 8"},
        {"a token inside a word", u"HUMMER", Jst(2024, 3, 5, 9, 7), 0, u"HU03ER"},
        {"negative day offset", u"YYYY/MM/DD", Jst(2024, 3, 1), -1, u"2024/02/29"},
        {"a moment past the calendar", u"YYYY-MM-DD hh:mm:ss AM/PM [dddd][MMM]", int64_t{1} << 62, 0,
         u"0000-00-00 -1:-1:-1 AM [][]"},
    };
    CAutotext autotext;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AUTOTEXT_TARGET_DATA target = FixedTime(c.pszTemplate, c.tm);
        target.nDayOffset = c.nDayOffset;
        EXPECT_EQ(autotext.UpdateTargetResult(target), 1);
        EXPECT_EQ(target.strResult, c.pszResult);
        EXPECT_EQ(target.tmTime, c.tm);   // the moment before the offsets
    }
}

TEST_F(AutotextTime, SourcesOfTheMoment)
{
    CAutotext autotext;
    autotext.SetDBTime(Jst(2023, 12, 24, 18, 0));
    AUTOTEXT_EXTDATA_DATA data;
    data.strName = u"when";
    // There is no 30 February: the day runs on into the next month, and 2024 being a leap year it
    // becomes 1 March.
    data.strValue = u"2024/02/30";
    autotext.AddExdata(data);

    // Source 0 is the clock, 2 a record and 3 the reference time. An unknown format name succeeds
    // with moment 0, which is 09:00 in Japan, while a value that does not fit a known format
    // fails.
    const struct {
        const char* what;
        int32_t nSource;
        const char16_t* pszFormat;
        int nResult;
        int64_t tmStored;
        const char16_t* pszResult;
    } cases[] = {
        {"now", 0, u"", 1, Jst(2024, 1, 31, 10, 0), u"2024/01/31 10:00"},
        {"reference time", 3, u"", 1, Jst(2023, 12, 24, 18, 0), u"2023/12/24 18:00"},
        {"an ex-data date", 2, u"YYYY/MM/DD", 1, Jst(2024, 3, 1), u"2024/03/01 00:00"},
        {"an unknown format name gives no time", 2, u"DD/MM", 1, 0, u"1970/01/01 09:00"},
        {"a value that does not parse", 2, u"hh:mm", 0, 0, u""},
        {"an unknown source", 4, u"", 0, 0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The starting moment 12345 is in none of the expected results, so each row shows that
        // tmTime was overwritten, with 0 on failure.
        AUTOTEXT_TARGET_DATA target = FixedTime(u"YYYY/MM/DD hh:mm", 12345);
        target.nTimeSource = c.nSource;
        target.strExtFormat = c.pszFormat;
        target.strExtName = u"when";
        target.strResult = u"stale";
        EXPECT_EQ(autotext.UpdateTargetResult(target), c.nResult);
        EXPECT_EQ(target.tmTime, c.tmStored);
        EXPECT_EQ(target.strResult, c.pszResult);
    }
}

TEST_F(AutotextTime, TextForms)
{
    // Months go from 1 to 12 and days from 1 to 31 whatever the month, so 2/30 rolls over and 1/32
    // fails. Repeated slashes count as one. A time alone takes its date from the clock, and
    // seconds are dropped: 23:59:30 gives 23:59. A format with both parts fails when the time is
    // missing. Years before 1970 are refused, although 1970/1/1 itself gives a negative moment
    // here.
    const struct {
        const char16_t* pszFormat;
        const char16_t* pszValue;
        int nResult;
        int64_t tm;
    } cases[] = {
        {u"YYYY/MM/DD", u"2024/2/30", 1, Jst(2024, 3, 1)},
        {u"YYYY/MM/DD", u" 2024//03/05 ", 1, Jst(2024, 3, 5)},
        {u"YYYY/MM/DD", u"1970/1/1", 1, Jst(1970, 1, 1)},
        {u"YYYY/MM/DD", u"1969/12/31", 0, 0},
        {u"YYYY/MM/DD", u"2024/13/1", 0, 0},
        {u"YYYY/MM/DD", u"2024/1/0", 0, 0},
        {u"YYYY/MM/DD", u"2024/1/32", 0, 0},
        {u"YYYY/MM/DD", u"2024/1", 0, 0},
        {u"hh:mm", u"9:5", 1, Jst(2024, 1, 31, 9, 5)},
        {u"hh:mm", u"23:59:30", 1, Jst(2024, 1, 31, 23, 59)},
        {u"hh:mm", u"24:00", 0, 0},
        {u"hh:mm", u"9:60", 0, 0},
        {u"hh:mm", u"-1:00", 0, 0},
        {u"hh:mm", u"9", 0, 0},
        {u"YYYY/MM/DD hh:mm", u"2024/03/05 09:07", 1, Jst(2024, 3, 5, 9, 7)},
        {u"YYYY/MM/DD hh:mm", u"2024/03/05T9:7", 1, Jst(2024, 3, 5, 9, 7)},
        {u"YYYY/MM/DD hh:mm", u"2024/03/05\t09:07", 1, Jst(2024, 3, 5, 9, 7)},
        {u"YYYY/MM/DD hh:mm", u"2024/03/05", 0, 0},
        {u"YYYY/MM/DD hh:mm", u"2024/03/05 24:00", 0, 0},
    };
    CAutotext autotext;
    for (const auto& c : cases) {
        SCOPED_TRACE(kw::Utf16ToUtf8(c.pszValue));
        int64_t tm = 0;
        EXPECT_EQ(autotext.ConvertDate(2, 0, c.pszFormat, c.pszValue, tm), c.nResult);
        EXPECT_EQ(tm, c.tm);
    }
}

TEST_F(AutotextTime, Spans)
{
    const int64_t tmTen = Jst(2024, 3, 5, 10, 0);
    // 5415 seconds are 1 hour, 30 minutes and 15 seconds. Brackets ask for the whole span in one
    // unit: [t] gives 90 full minutes, and [h] gives 26 where D and hh split the same span into 1
    // day and 02 hours. The order of the two moments does not matter, as the [s] row shows.
    const struct {
        const char16_t* pszTemplate;
        int64_t tmFirst;
        int64_t tmSecond;
        const char16_t* pszResult;
    } cases[] = {
        {u"h:mm:ss", tmTen, tmTen + 5415, u"1:30:15"},
        {u"[t]", tmTen, tmTen + 5415, u"90"},
        {u"[s]", tmTen + 5415, tmTen, u"5415"},
        {u"m分s秒", tmTen, tmTen + 65, u"1分5秒"},
        {u"D日hh時間", tmTen, tmTen + 26 * 3600, u"1日02時間"},
        {u"[h]:mm", tmTen, tmTen + 26 * 3600, u"26:00"},
    };
    CAutotext autotext;
    for (const auto& c : cases) {
        SCOPED_TRACE(kw::Utf16ToUtf8(c.pszTemplate));
        AUTOTEXT_TARGET_DATA target = FixedTime(c.pszTemplate, c.tmFirst);
        // Turns the date target into a span, whose second moment has a source and a time of its
        // own.
        target.dwType = 4;
        target.nTimeSource2 = 1;
        target.tmTime2 = c.tmSecond;
        target.nDayOffset = 5;   // offsets belong to date targets only
        EXPECT_EQ(autotext.UpdateTargetResult(target), 1);
        EXPECT_EQ(target.strResult, c.pszResult);
    }
}

TEST_F(AutotextTime, SpanWritesBothMomentsBack)
{
    CAutotext autotext;
    AUTOTEXT_EXTDATA_DATA data;
    data.strName = u"end";
    data.strValue = u"2024/01/31 11:30";
    autotext.AddExdata(data);
    AUTOTEXT_TARGET_DATA target = FixedTime(u"h:mm", 0);
    target.dwType = 4;
    // The span runs from the clock, 10:00, to the record's 11:30, which makes 1:30.
    target.nTimeSource = 0;
    target.nTimeSource2 = 2;
    target.strExtFormat2 = u"YYYY/MM/DD hh:mm";
    target.strExtName2 = u"end";
    EXPECT_EQ(autotext.UpdateTargetResult(target), 1);
    EXPECT_EQ(target.strResult, u"1:30");
    EXPECT_EQ(target.tmTime, Jst(2024, 1, 31, 10, 0));
    EXPECT_EQ(target.tmTime2, Jst(2024, 1, 31, 11, 30));

    // Changes the record in the list, so the next update finds an end that does not parse. The
    // first moment is still worked out and stored, the second becomes 0, and the old text is
    // cleared.
    autotext.GetExdata(0).strValue = u"soon";
    target.strResult = u"stale";
    EXPECT_EQ(autotext.UpdateTargetResult(target), 0);
    EXPECT_EQ(target.strResult, u"");
    EXPECT_EQ(target.tmTime, Jst(2024, 1, 31, 10, 0));
    EXPECT_EQ(target.tmTime2, 0);
}

TEST_F(AutotextTime, FieldFormatters)
{
    const int64_t tm = Jst(2024, 3, 5, 13, 7, 8);
    const int64_t tmBad = int64_t{1} << 62;
    // The second argument chooses the form, and a number outside the known forms gives an empty
    // text. For hours the third argument asks for the 12-hour count, so 13 becomes 1. With no
    // calendar date the hour is -1 even in the two-digit form, since negative numbers get no zero,
    // and the marker falls back to morning. The last row needs more than 32 bits.
    const struct {
        const char* what;
        CString strText;
        const char16_t* pszExpected;
    } cases[] = {
        {"year 0", CAutotext::MakeYearText(tm, 0), u"24"},
        {"year 1", CAutotext::MakeYearText(tm, 1), u"2024"},
        {"year 2", CAutotext::MakeYearText(tm, 2), u""},
        {"month 0", CAutotext::MakeMonthText(tm, 0), u"3"},
        {"month 1", CAutotext::MakeMonthText(tm, 1), u"03"},
        {"month 2", CAutotext::MakeMonthText(tm, 2), u"Mar"},
        {"month 3", CAutotext::MakeMonthText(tm, 3), u"March"},
        {"month 4", CAutotext::MakeMonthText(tm, 4), u"M"},
        {"month 5", CAutotext::MakeMonthText(tm, 5), u""},
        {"day 1", CAutotext::MakeDayText(tm, 1), u"05"},
        {"week 0", CAutotext::MakeWeekText(tm, 0), u"Tue"},
        {"week 3", CAutotext::MakeWeekText(tm, 3), u"火曜日"},
        {"week 4", CAutotext::MakeWeekText(tm, 4), u""},
        {"hour 12-hour", CAutotext::MakeHourText(tm, 0, 1), u"1"},
        {"hour 24-hour", CAutotext::MakeHourText(tm, 1, 0), u"13"},
        {"minute", CAutotext::MakeMinuteText(tm, 1), u"07"},
        {"second", CAutotext::MakeSecondText(tm, 0), u"8"},
        {"second -1", CAutotext::MakeSecondText(tm, -1), u""},
        {"ampm 0", CAutotext::MakeAmpmText(tm, 0), u"PM"},
        {"ampm 4", CAutotext::MakeAmpmText(tm, 4), u"午後"},
        {"ampm 5", CAutotext::MakeAmpmText(tm, 5), u""},
        {"no calendar: year", CAutotext::MakeYearText(tmBad, 1), u"0000"},
        {"no calendar: hour", CAutotext::MakeHourText(tmBad, 1, 1), u"-1"},
        {"no calendar: marker", CAutotext::MakeAmpmText(tmBad, 4), u"午前"},
        {"no calendar: week", CAutotext::MakeWeekText(tmBad, 1), u""},
        {"00", CAutotext::Make00Text(5), u"05"},
        {"00 negative", CAutotext::Make00Text(-3), u"-3"},
        {"_0 wide", CAutotext::Make_0Text(123456789012), u"123456789012"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.strText, c.pszExpected) << c.what;
}
