/*
 * Writes autotext records to a memory file through CQvoFile, reads the line back and parses it
 * into a fresh record. The write calls go through a CQvoFile object, which holds the encoding and
 * path settings, while the parsers are static and need only the line. The tests pin the column
 * order, the quoting of text that holds commas or quotes, and the split of a time into six local
 * fields. Short lines and impossible times are checked too, as the parsers have to give defined
 * values for them.
 */
#include "engine/drawfile/QvoFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "engine/scenestore/Autotext.h"
#include "engine/tests/QvoFileTestSupport.h"
#include "platform/MemFile.h"

using qvotest::Lines;

namespace {

// The system runs on Japanese time; the time fields are local.
class QvoFileSections : public ::testing::Test {
protected:
    // The expected fields hold only at UTC+9: 1700000000 is 22:13:20 on the 14th in UTC but
    // 07:13:20 on the 15th here.
    qvotest::CTokyoTime m_tokyo;
};

// Fills a target with values that are mostly distinct and not zero, so that a column swapped or
// skipped on the way shows up. Tests also use it as a dirty record that a parser has to overwrite.
AUTOTEXT_TARGET_DATA FullTarget()
{
    AUTOTEXT_TARGET_DATA t;
    t.strObjectName = u"気温";
    t.dwType = 2;
    // The quotes inside the template have to be doubled in the line, and the comma in the result
    // below has to stay within its quotes, or the later columns shift.
    t.strTemplate = u"[a]+\"1\"";
    t.strResult = u"12,5";
    t.nRoundMode = 1;
    t.nRoundDigits = -2;
    t.nIntDigits = 3;
    t.nDecimals = 4;
    t.nGroupSize = 3;
    t.chGroupSeparator = u',';
    t.strPrefix = u"約";
    t.strSuffix = u"度";
    t.nTimeSource = 1;
    t.tmTime = 1700000000;   // 2023-11-15 07:13:20 in Tokyo
    t.strExtFormat = u"YYYY/MM/DD hh:mm";
    t.strExtName = u"a";
    t.nDayOffset = -1;
    t.nHourOffset = 2;
    t.nMinuteOffset = -3;
    t.nSecondOffset = 4;
    t.nTimeSource2 = 3;
    t.tmTime2 = 0;
    t.strExtFormat2 = u"hh:mm";
    t.strExtName2 = u"b";
    t.strVisibleA = u"x";
    t.strVisibleB = u"";
    t.dwVisibleMode = 1;
    return t;
}

} // namespace

TEST_F(QvoFileSections, AutotextTargetRoundTrip)
{
    CQvoFile qvo;
    qvo.SetUTF8Flag(1);
    AUTOTEXT_TARGET_DATA t = FullTarget();
    CMemFile file;
    qvo.SaveAutoTextTarget(&file, t);
    file.SeekToBegin();
    CString strLine;
    ASSERT_EQ(qvo.ReadLine(strLine, &file), 1);
    // 38 fields, no comma after the last; the times as local fields.
    CString strTime;
    // Columns 14 to 19 hold the first time as year, month, day, hour, minute and second. They
    // carry no leading zeros, so seven o'clock is "7".
    for (int i = 14; i <= 19; ++i) strTime += CQvoFile::CSV_Read(strLine, i) + u" ";
    EXPECT_EQ(strTime, u"2023 11 15 7 13 20 ");
    strTime.Empty();
    for (int i = 27; i <= 32; ++i) strTime += CQvoFile::CSV_Read(strLine, i) + u" ";
    EXPECT_EQ(strTime, u"1970 1 1 9 0 0 ");
    // Column 10 is the group separator, itself a comma. It survives only because it is quoted in
    // the line. Column 37, the visible mode, is the last one, as column 0 is the record name.
    EXPECT_EQ(CQvoFile::CSV_Read(strLine, 10), u",");
    EXPECT_EQ(CQvoFile::CSV_Read(strLine, 37), u"1");
    EXPECT_NE(strLine.Right(1), u",");

    AUTOTEXT_TARGET_DATA back;
    CQvoFile::ReadAutoTextTarget(strLine, back);
    EXPECT_EQ(back.strObjectName, t.strObjectName);
    EXPECT_EQ(back.dwType, 2u);
    EXPECT_EQ(back.strTemplate, t.strTemplate);
    EXPECT_EQ(back.strResult, t.strResult);
    EXPECT_EQ(back.nRoundDigits, -2);
    EXPECT_EQ(back.nGroupSize, 3);
    EXPECT_EQ(back.chGroupSeparator, u',');
    EXPECT_EQ(back.strPrefix, t.strPrefix);
    EXPECT_EQ(back.strSuffix, t.strSuffix);
    EXPECT_EQ(back.tmTime, 1700000000);
    EXPECT_EQ(back.tmTime2, 0) << "0 is written as Tokyo's 09:00 and read back";
    EXPECT_EQ(back.nDayOffset, -1);
    EXPECT_EQ(back.nSecondOffset, 4);
    EXPECT_EQ(back.nTimeSource2, 3);
    EXPECT_EQ(back.strExtFormat2, t.strExtFormat2);
    EXPECT_EQ(back.strVisibleA, u"x");
    EXPECT_EQ(back.dwVisibleMode, 1u);

    // Written again: the same line.
    CMemFile again;
    // Comparing the second line with the first also covers the written fields not checked one by
    // one above, such as the rounding mode, the decimals and the hour and minute offsets.
    qvo.SaveAutoTextTarget(&again, back);
    EXPECT_EQ(Lines(again), Lines(file));
}

TEST_F(QvoFileSections, TargetTimesThatCannotFormATime)
{
    int32_t aFields[6];
    // A time too large for the calendar gives a zero date and -1 for the clock fields. The join
    // rejects that set, so such a time comes back as 0 and not as the value it had.
    CQvoFile::SplitLocalTime(std::numeric_limits<int64_t>::max(), aFields);
    EXPECT_EQ(std::vector<int32_t>(aFields, aFields + 6), (std::vector<int32_t>{0, 0, 0, -1, -1, -1}));
    EXPECT_EQ(CQvoFile::JoinLocalTime(aFields), 0);

    // The result 0 means both the epoch itself and fields that are refused. Each field is held to
    // a fixed range, but the day is not checked against its month: 31 February 2021 becomes 3
    // March, 00:00 in Tokyo, which is 1614697200.
    const struct { const char* what; int32_t f[6]; int64_t t; } cases[] = {
        {"the epoch in Tokyo", {1970, 1, 1, 9, 0, 0}, 0},
        {"a day later", {1970, 1, 2, 9, 0, 0}, 86400},
        {"before 1970", {1969, 12, 31, 23, 0, 0}, 0},
        {"month 13", {2020, 13, 1, 0, 0, 0}, 0},
        {"day 0", {2020, 1, 0, 0, 0, 0}, 0},
        {"hour 24", {2020, 1, 1, 24, 0, 0}, 0},
        {"second 60", {2020, 1, 1, 0, 0, 60}, 0},
        {"31 February rolls on", {2021, 2, 31, 0, 0, 0}, 1614697200},
    };
    for (const auto& c : cases) EXPECT_EQ(CQvoFile::JoinLocalTime(c.f), c.t) << c.what;
}

TEST_F(QvoFileSections, ShortLinesReadAsZeroAndEmpty)
{
    // The target starts out full, so the empty and zero results below prove that missing columns
    // are cleared and do not keep what the record held before.
    AUTOTEXT_TARGET_DATA t = FullTarget();
    CQvoFile::ReadAutoTextTarget(u"AUTOTEXT_TARGET,\"n\",5", t);
    EXPECT_EQ(t.strObjectName, u"n");
    EXPECT_EQ(t.dwType, 5u);
    EXPECT_EQ(t.strTemplate, u"");
    EXPECT_EQ(t.chGroupSeparator, 0);
    EXPECT_EQ(t.tmTime, 0);
    EXPECT_EQ(t.dwVisibleMode, 0u);

    AUTOTEXT_EXTDATA_DATA d;
    CQvoFile::ReadAutoTextExdata(u"AUTOTEXT_EXDATA,\"a\"", d);
    EXPECT_EQ(d.strName, u"a");
    EXPECT_EQ(d.strFilePath, u"");
    EXPECT_EQ(d.nRow, 0);
    EXPECT_EQ(d.nColumn, 0);
}

TEST_F(QvoFileSections, AutotextExdataRoundTrip)
{
    AUTOTEXT_EXTDATA_DATA d;
    d.strName = u"a\"b";
    d.strFilePath = u"D:\\data\\表.csv";
    d.dwKind = 1;
    d.nRow = 2;
    d.nColumn = -1;
    d.strStoreValue = u"x,y";
    d.strValue = u"z";
    d.bLoaded = 1;
    CQvoFile qvo;
    qvo.SetUTF8Flag(1);
    qvo.SetRelativePath(1, u"D:\\data");   // the path is written as held
    CMemFile file;
    qvo.SaveAutoTextExdata(&file, d);
    file.SeekToBegin();
    CString strLine;
    ASSERT_EQ(qvo.ReadLine(strLine, &file), 1);
    // Inner quotes are doubled, while backslashes are written as they are. Relative mode is on and
    // the file lies in the base folder, yet the path stays absolute.
    EXPECT_EQ(strLine, u"AUTOTEXT_EXDATA,\"a\"\"b\",\"D:\\data\\表.csv\",1,2,-1,\"x,y\",\"z\"");
    AUTOTEXT_EXTDATA_DATA back;
    CQvoFile::ReadAutoTextExdata(strLine, back);
    EXPECT_EQ(back.strName, d.strName);
    EXPECT_EQ(back.strFilePath, d.strFilePath);
    EXPECT_EQ(back.dwKind, 1u);
    EXPECT_EQ(back.nRow, 2);
    EXPECT_EQ(back.nColumn, -1);
    EXPECT_EQ(back.strStoreValue, d.strStoreValue);
    EXPECT_EQ(back.strValue, d.strValue);
    // The loaded mark was 1 in the saved record but has no column in the line, so the record read
    // back has it at 0.
    EXPECT_EQ(back.bLoaded, 0);
}
