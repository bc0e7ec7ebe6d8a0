/*
 * Checks how CCsv takes a line of comma-separated text apart and puts one together. The object
 * holds the text itself: each getter cuts one field off the front, so the order of calls decides
 * which field is read, and the remainder can be seen through CString. The setters append to the
 * same text, adding commas between fields, and the results are read back with the getters. Number
 * and colour fields are also compared with KwFormat, which serves as the reference for their
 * spelling.
 */
#include "engine/scenestore/Csv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/Format.h"

namespace {

// Reads a fixed number of fields, because GetWord returns an empty string both for an empty field
// and past the end of the line, so its result cannot tell a loop when to stop.
std::vector<std::u16string> Fields(const char16_t* pszLine, int nCount)
{
    CCsv csv(pszLine);
    std::vector<std::u16string> fields;
    for (int i = 0; i < nCount; ++i) fields.push_back(csv.GetWord().str());
    return fields;
}

} // namespace

TEST(Csv, GetWordQuotingTable)
{
    using V = std::vector<std::u16string>;
    // Many rows ask for one field more than the line holds, which accounts for the empty strings
    // at their ends. An opening quote discards the text before it and a closing quote the text
    // after it up to the comma: xy"z"w gives z.
    const struct { const char* what; const char16_t* line; V fields; } cases[] = {
        {"comma inside quotes", u"abc,\"d,e\",f", V{u"abc", u"d,e", u"f", u"", u""}},
        {"doubled quote", u"\"a\"\"b\"", V{u"a\"b", u""}},
        {"text around the quotes dropped", u"xy\"z\"w,next", V{u"z", u"next", u""}},
        {"quote opens to the end", u"a\"b", V{u"b", u""}},
        {"trailing comma", u"a,b,", V{u"a", u"b", u"", u""}},
        {"no trimming", u" a , b", V{u" a ", u" b"}},
        {"empty fields", u",,x", V{u"", u"", u"x"}},
        {"quote after closing quote skipped", u"\"a\"\"\"x\"y,z", V{u"a\"", u"z"}},
        {"empty line", u"", V{u"", u""}},
        {"doubled quote closing the line", u"\"a\"\"", V{u"a\"", u""}},
        {"commas and doubled quotes within one quoted field", u"\"a,b\"\"c,\",d", V{u"a,b\"c,", u"d"}},
        {"a quote opening at the line's end", u"ab\"", V{u"", u""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Fields(c.line, static_cast<int>(c.fields.size())), c.fields);
    }
}

TEST(Csv, TypedGettersAndTheRestOfTheLine)
{
    CCsv csv(u"12.5,-7,18446744073709551615,abc,tail,\"x\"");
    EXPECT_DOUBLE_EQ(csv.GetWordF(), 12.5);
    EXPECT_EQ(csv.GetWordD(), -7);
    EXPECT_EQ(csv.GetWordLLU(), UINT64_MAX);
    // Text that is no number reads as 0, but its field is consumed all the same; the remainder
    // starts at tail.
    EXPECT_EQ(csv.GetWordD(), 0);
    EXPECT_EQ(csv.GetLength(), 8);
    EXPECT_EQ(static_cast<CString&>(csv), u"tail,\"x\"");
    CCsv copy(csv);
    EXPECT_EQ(copy.GetWord(), u"tail");
    EXPECT_EQ(csv.GetWord(), u"tail");     // the copy consumed only its own text
    EXPECT_EQ(csv.GetWord(), u"x");
    EXPECT_EQ(csv.GetLength(), 0);
    EXPECT_EQ(csv.GetWordF(), 0.0);
}

TEST(Csv, BuildingLines)
{
    CCsv csv;
    csv.SetWordStr(u"a\"b");
    csv.SetWordNum(static_cast<int32_t>(-3));
    // An unsigned value is written through its signed form: 0x80000001 becomes -2147483647.
    // Casting the number read back to uint32_t restores the same bits.
    csv.SetWordNum(0x80000001u);
    csv.SetWordNum(1.5);
    csv.SetWordCol(0xFF8000u);
    CCsv inner(u"p,q");
    // The inner line is appended as it stands, without quotes, so its p and q become two fields of
    // the outer line.
    csv.SetWordCsv(inner);
    EXPECT_EQ(static_cast<CString&>(csv), u"\"a\"\"b\",-3,-2147483647,1.500000,X00ff8000,p,q");

    CCsv back(static_cast<CString&>(csv));
    EXPECT_EQ(back.GetWord(), u"a\"b");
    EXPECT_EQ(back.GetWordD(), -3);
    EXPECT_EQ(static_cast<uint32_t>(back.GetWordD()), 0x80000001u);
    EXPECT_EQ(back.GetWordF(), 1.5);
    EXPECT_EQ(CCsv::CnvHex(back.GetWord()), 0xFF8000u);
}

// The number fields are put together without the format engine; each must
// read as the engine's "%d", "%f" and "X%08x" give it.
TEST(Csv, NumberFieldsAreThoseOfTheFormatEngine)
{
    // INT32_MIN is the edge case for the sign, since its magnitude does not fit in int32_t; its
    // neighbour does fit.
    const int32_t ints[] = {0, 1, -1, 9, 10, -10, 123456789, INT32_MAX, INT32_MIN, INT32_MIN + 1};
    for (const int32_t n : ints) {
        CCsv csv;
        EXPECT_EQ(static_cast<const CString&>(csv.SetWordNum(n)), CString(KwFormat(u"%d", n))) << n;
    }
    // 1/128, 3/128 and 5/128 are exact ties at the sixth decimal (1/128 is 0.0078125), so they
    // show how a half is rounded. 999999.9999995 tests a carry through all the nines, and the
    // largest double needs 309 digits before the point.
    const double doubles[] = {0.0, -0.0, 1.5, -1.5, 0.1, 1.0 / 3, 2.0 / 3, 1.0 / 128, 3.0 / 128, 5.0 / 128,
                              0.0000005, 0.0000015, 0.0000025, 999999.9999995, 1e-300, 5e-324, -5e-324,
                              4503599627370497.5, 1e22, 1.7976931348623157e308, -1.7976931348623157e308,
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
    for (const double d : doubles) {
        CCsv csv;
        EXPECT_EQ(static_cast<const CString&>(csv.SetWordNum(d)), CString(KwFormat(u"%f", d))) << d;
        CCsv csvFloat;
        const float f = static_cast<float>(d);
        // The float is widened for the reference, as a variadic call would do, so both sides print
        // the same exact value.
        EXPECT_EQ(static_cast<const CString&>(csvFloat.SetWordNum(f)), CString(KwFormat(u"%f", double(f)))) << f;
    }
    const uint32_t colours[] = {0u, 1u, 0xFu, 0x10u, 0xABCDEFu, 0x0FFFFFFFu, 0x10000000u, 0xFFFFFFFFu};
    for (const uint32_t c : colours) {
        CCsv csv;
        EXPECT_EQ(static_cast<const CString&>(csv.SetWordCol(c)), CString(KwFormat(u"X%08x", c))) << c;
    }
}

TEST(Csv, CnvHexForms)
{
    for (const char16_t* psz : {u"X00ff8000", u"x00ff8000", u"00ff8000", u" \tX00FF8000", u"0x00ff8000"}) {
        SCOPED_TRACE(std::u16string(psz).size());
        EXPECT_EQ(CCsv::CnvHex(psz), 0xFF8000u);
    }
    EXPECT_EQ(CCsv::CnvHex(u""), 0u);
    EXPECT_EQ(CCsv::CnvHex(nullptr), 0u);
    // Two quotes become six: each is doubled, and an outer pair encloses them.
    EXPECT_EQ(CCsv::CnvString(u"\"\""), u"\"\"\"\"\"\"");
}

TEST(Csv, NarrowTextIsCodePage932)
{
    // "漢字,b" in code page 932.
    const char szLine[] = "\x8a\xbf\x8e\x9a,b";
    CCsv csv(szLine);
    EXPECT_EQ(csv.GetWord(), u"漢字");
    // Assignment replaces the unread remainder, so the first field can be read again, this time
    // from the unsigned char overload.
    csv = reinterpret_cast<const unsigned char*>(szLine);
    EXPECT_EQ(csv.GetWord(), u"漢字");
    EXPECT_EQ(csv.GetWord(), u"b");
}
