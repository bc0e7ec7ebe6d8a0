/*
 * Runs tables of number-format codes and raw cell values through formatCellValue and compares the
 * text shown. render turns a refused value into a bracketed text, so refusals sit in the same
 * tables as ordinary results. expectShown renders each case without a cache and then with one
 * shared by its whole table. The Japanese eras come from a process-wide setting that render loads
 * anew on each call, which the last test relies on.
 */
#include "datareaders/NumberRenderer.h"

#include <gtest/gtest.h>

#include "datareaders/JapaneseCalendar.h"
#include "datareaders/XlsxExceptions.h"
#include "datareaders/tests/DataSheetTestSupport.h"

using namespace OVRIN::plumo_extension;
using namespace OVRIN::plumo_extension::Xlsx;

namespace {

// The angle brackets are added by render around the exception's own text; a result without them
// was really formatted.
constexpr const char* kIllegal = "<ILLEGAL_VALUE>";

struct FormatCase {
    const char* code;
    const char* value;
    int type;   // 0 number, 1 text
    std::string shown;
};

std::string render(const FormatCase& c, FormatCodeCache* cache)
{
    JapaneseEraList eras;
    loadJapaneseEras(eras);
    try {
        return formatCellValue(eras, dsrtest::u16(c.value), c.type, c.code, cache);
    } catch (const XlsxAnalyzerException& e) {
        return std::string("<") + e.what() + ">";
    }
}

// The cache lives for the whole table, so a code that occurs twice, such as "#,##0" with 1234567
// and then 0, is also met when it is already stored.
void expectShown(const std::vector<FormatCase>& cases)
{
    FormatCodeCache cache;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " with " + c.value);
        EXPECT_EQ(render(c, nullptr), c.shown);
        EXPECT_EQ(render(c, &cache), c.shown);   // a cached parse shows the same
    }
}

} // namespace

// Halves round away from zero on the decimal value: 1.005 under "0.00" gives 1.01, although the
// nearest double lies just below 1.005. No more than three decimals survive, so 2.0005 shows as
// 2.001 and 1.23456 under "0.0000" as 1.235. Digits fill placeholders from the right: 1234 in
// 0"-"00 puts 34 in the pair and 12 before the dash.
TEST(NumberRenderer, GeneralAndPlaceholderRendering)
{
    expectShown({
        {"", "0", 0, "0"},
        {"", "1.5", 0, "1.5"},
        {"", "-1.5", 0, "-1.5"},
        {"", "2.0005", 0, "2.001"},
        {"", "1234567", 0, "1234567"},
        {"", "1e20", 0, "100000000000000000000"},
        {"@", "2.5", 0, "2.5"},
        {"#,##0", "1234567", 0, "1,234,567"},
        {"#,##0", "0", 0, "0"},
        {"#,##0.00", "-1234.5", 0, "-1,234.50"},
        {"0.00", "1.005", 0, "1.01"},
        {"0.000", "1.9996", 0, "2.000"},
        {"0", "2.5", 0, "3"},
        {"0", "-2.5", 0, "-3"},
        {"000", "5", 0, "005"},
        {"???", "5", 0, "  5"},
        {"#", "0", 0, ""},
        {"#.##", "0", 0, "."},
        {"#.##", "1", 0, "1."},
        {".0", "0.5", 0, ".5"},
        {"0.", "5", 0, "5."},
        {"0.0%", "0.1234", 0, "12.3%"},
        {"0%", "0.5", 0, "50%"},
        {"0.0?", "1.5", 0, "1.5 "},
        {"0.00#", "1.5", 0, "1.50"},
        {"0.0000", "1.23456", 0, "1.235"},
        {"\"$\"0", "5", 0, "$5"},
        {"\\$0", "123", 0, "$123"},
        {"\"pts \"0", "5", 0, "pts 5"},
        {"0\" pts\"", "5", 0, "5 pts"},
        {"0\"-\"00", "1234", 0, "12-34"},
        {"[DBNum3]#,##0", "1234", 0, "１,２３４"},
        {"[DBNum3]#.00", "0.5", 0, "０.５０"},
        {"[$¥-411]#,##0", "1234", 0, "1,234"},
        {"\"total\"", "5", 0, "total"},
    });
}

// Sections serve positive, negative, zero and text values in that order. With a section of its own
// a negative value loses its sign, so -5 under "0;0" shows 5, while the single section "0" gives
// -5. Quotes and backslashes turn E, / and ; into plain text; a bare E or / here makes the value
// illegal.
TEST(NumberRenderer, SectionsAndIllegalValues)
{
    expectShown({
        {"0;0", "-5", 0, "5"},
        {"0", "-5", 0, "-5"},
        {"0;-0;\"zero\"", "0", 0, "zero"},
        {"0;-0;\"zero\"", "-0", 0, "zero"},
        {"0;0;0;@", "abc", 1, "abc"},
        {"0;0;0;\"[\"@\"]\"", "abc", 1, "[abc]"},
        {"0.00", "a_x0041_", 1, "a_x0041_"},
        {"", "a_x0041_", 1, "aA"},
        {"\"pre \"@", "x_x0042_", 1, "pre xB"},
        {"@ \"post\"", "x", 1, "post"},
        {"#,##0;[Red]-#,##0", "-5", 0, "-5"},
        {"#,##0 ;[Red]\\(#,##0\\)", "-1234", 0, "(1,234)"},
        // Colour brackets are not date codes.
        {"[Red]0.00", "1.5", 0, "1.50"},
        {"0.00E+00", "1", 0, kIllegal},
        {"# ?/?", "1", 0, kIllegal},
        {"0/0", "1", 0, kIllegal},
        {"##0.0E+0", "1", 0, kIllegal},
        {"0\"E\"", "1", 0, "1E"},
        {"0\\/", "1", 0, "1/"},
        {"YYYY/MM/DD", "25569", 0, kIllegal},
        // The custom code "General" is the general format, whatever its case.
        {"General", "1.5", 0, "1.5"},
        {"GENERAL", "-2", 0, "-2"},
        {"general", "text", 1, "text"},
        {"General", "a_x0041_", 1, "aA"},
        {"0;\"a;b\"", "-1", 0, "a;b"},
    });
}

// The whole part of a value counts days and 25569 is 1970-01-01, so 25600 is 31 days later,
// February 1. The fraction is the time of day: 0.75 is 18:00. Bracketed units run on past a day:
// 1.5 days are 36 hours or 2160 minutes, where plain h:mm refuses the same value.
TEST(NumberRenderer, DatesAndTimes)
{
    expectShown({
        {"yyyy/m/d", "25569", 0, "1970/1/1"},
        {"yyyy/m/d", "25568.5", 0, kIllegal},
        {"h:mm", "0.5", 0, "12:00"},
        {"yyyy", "0.5", 0, kIllegal},
        {"h:mm", "1.5", 0, kIllegal},
        {"[h]:mm", "1.5", 0, "36:00"},
        {"h:mm AM/PM", "0.75", 0, "6:00 PM"},
        {"h:mm a/p", "0.25", 0, "6:00 a"},
        {"[$-411]h:mm AM/PM", "0.75", 0, "6:00 午後"},
        {"[h]:mm:ss", "1.5", 0, "36:00:00"},
        {"[mm]:ss", "1.5", 0, "2160:00"},
        {"[h]", "-0.5", 0, "-12"},
        {"[h]", "-0.01", 0, "-0"},                       // -14.4 minutes
        {"[hh]", "-0.25", 0, "-6"},                      // the sign takes a digit's place
        {"[h]:mm", "-0.5", 0, kIllegal},
        // Spans whose milliseconds overflow a double have no digits.
        {"[h]", "1e306", 0, kIllegal},
        {"[h]", "-1e306", 0, kIllegal},
        {"[h]:mm", "1e306", 0, kIllegal},
        {"[ss].00", "1e305", 0, kIllegal},
        {"[h]", "1e300", 0, kIllegal},
        {"ss.00", "0.000139467592592593", 0, "12.05"},   // 12.05 s
        {"ss.0", "0.000139583333333333", 0, "12.1"},     // 12.06 s
        {"ss.0", "0.00015", 0, "13.0"},                  // 12.96 s
        {"mmmmm", "25600", 0, "F"},
        {"mmm", "25600", 0, "Feb"},
        {"mmmm d", "25600", 0, "February 1"},
        {"yyyy/MM/dd", "25600", 0, "1970//01"},
        {"yy-mm-dd hh:mm:ss", "44000.75", 0, "20-06-18 18:00:00"},
        {"mm:ss", "0.0006944444444", 0, "01:00"},
        {"[$-411]ggge", "43586", 0, "令和1"},                    // 2019-05-01
        {"[$-411]ge.m.d", "43585", 0, "H31.4.30"},
        {"[$-411]gge", "32516", 0, "平1"},                       // 1989-01-08
        {"[$-ja-JP-x-gannen]ggge\"年\"", "43586", 0, "令和元年"},
        {"ggge", "43586", 0, ""},
        {"[DBNum3][$-411]yyyy", "43586", 0, "２０１９"},
        {"[DBNum3][$-409]yyyy", "43586", 0, "2019"},
        {"[$-F800]", "25569", 0, "1970年1月1日"},
        {"yyyy", "abc", 1, kIllegal},
        {"h:mm", "abc", 1, "0:00"},
    });
}

TEST(NumberRenderer, EraTableIsASetting)
{
    JapaneseEraTable table = defaultJapaneseEraTable();
    // Appended to the default table, so the earlier eras stay known and only dates from 2030-01-01
    // on change.
    table.push_back({u"新元", u"新", u"Shingen", u"X", 2030, 1, 1});
    setJapaneseEraTable(table);
    const std::string shown = render({"[$-411]ggge", "47484", 0, ""}, nullptr);   // 2030-01-01
    // An empty table brings the default back, which the last check needs: 2030 is then 2030 - 2019
    // + 1 = 12 in the era begun in 2019, against year 1 of the added one.
    setJapaneseEraTable({});
    EXPECT_EQ(shown, "新元1");
    EXPECT_EQ(render({"[$-411]ggge", "47484", 0, ""}, nullptr), "令和12");
}
