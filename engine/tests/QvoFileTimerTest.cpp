// The timers' ITEM_EX lines: the common block, the text timer with its
// unit texts, and the picture timer's images and scales.

#include "engine/drawfile/QvoFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/objects/CptDrawTimer.h"
#include "engine/scenestore/Csv.h"
#include "engine/tests/QvoFileTestSupport.h"
#include "platform/MemFile.h"

using qvotest::CLineFile;
using qvotest::Lines;

namespace {

// In milliseconds: 1000 days x 86,400,000 less 1. The value needs 37 bits, so a field read or
// written as 32 bits would already spoil a new timer's period end and preview time.
constexpr uint64_t kLongest = 86399999999ULL;   // 999 days 23:59:59.999

// Draw files are UTF-8.
CQvoFile Qvo()
{
    CQvoFile qvo;
    qvo.SetUTF8Flag(1);
    return qvo;
}

// The ITEM_EX line the writer produced, without indentation.
std::u16string KindLine(CQvoFile& qvo, CCptDrawObject* pObject)
{
    CMemFile file;
    qvo.SaveItem(&file, pObject, 0, 1, u"", nullptr);
    const auto lines = Lines(file);
    // SaveItem writes the ITEM_BASE line first and the kind's own line second. With fewer lines
    // the empty result makes the caller's comparison fail instead of indexing past the vector.
    if (lines.size() < 2) return {};
    std::u16string line = lines[1];
    EXPECT_EQ(line.substr(0, 2), u"\t\t");
    line.erase(0, line.find_first_not_of(u'\t'));
    return line;
}

// Reads one timer record made of an ITEM_BASE line of the kind and the
// given ITEM_EX line.
template <class TTimer>
std::unique_ptr<TTimer> ReadTimer(CQvoFile& qvo, int32_t nType, const std::u16string& strItemEx)
{
    // The loop counter is the field's place counted from 1, with ITEM_BASE as 1, the type as 2 and
    // the empty string as 3. Fields 4 to 48 follow, of which 23 and 30 are strings and have to be
    // quoted.
    std::string base = "ITEM_BASE," + std::to_string(nType) + ",\"\"";
    for (int i = 4; i <= 48; ++i) base += (i == 23 || i == 30) ? ",\"\"" : (i == 11 ? ",16" : ",0");
    CLineFile lf({base + ",", CString(strItemEx).ToUtf8(), "NEXT"});
    CCptDrawObject* p = nullptr;
    // LoadItem starts from the line already in m_strLine and leaves there the first line it did
    // not use. Finding NEXT shows that it took exactly the two lines of the record, no fewer and
    // no more.
    qvo.LoadItem(lf.m_strLine, &lf.m_file, &p);
    EXPECT_EQ(lf.m_strLine, u"NEXT");
    auto* pTimer = dynamic_cast<TTimer*>(p);
    EXPECT_NE(pTimer, nullptr);
    // The object belongs to this function until the unique_ptr takes it. If the record made
    // another class, the cast gives null and the object has to be freed through p; the caller then
    // gets an empty pointer.
    if (!pTimer) delete p;
    return std::unique_ptr<TTimer>(pTimer);
}

} // namespace

TEST(QvoFileTimer, NewTimerCommonBlockRoundTrip)
{
    CCptDrawTextTimer timer;
    CQvoFile qvo = Qvo();
    const CString strCommon = qvo.MakeTimerCommonText(&timer);
    // The layout by index from 0: seven fields for X, Y, alignment, counter, space, period start
    // and end; 7 to 25 the display flags, 26 to 44 the zero flags, 45 the preview time, 46 to 50
    // empty. In the ITEM_EX line everything moves up by one, so the kind's own fields begin at 52.
    EXPECT_EQ(strCommon, u"0.0000,0.0000,0,1,0.0000,0,86399999999,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,"
                         u"0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,86399999999,,,,,");

    // Every flag its own value, read back into a timer of other values.
    timer.SetTimerX(12.5), timer.SetTimerY(-3.25), timer.SetTimerAlign(2), timer.SetCounterNo(4), timer.SetSpace(1.5);
    // Index 0 is the ones place, 1 the tens and 2 the hundreds. The ranges do not overlap, so two
    // places or units that were swapped would show up as a wrong number.
    for (int i = 0; i < 3; ++i) {
        timer.SetDispDay(i, 10 + i), timer.SetDispHour(i, 20 + i), timer.SetDispMinute(i, 30 + i);
        timer.SetDispSecond(i, 40 + i), timer.SetDispMillisecond(i, 50 + i);
        timer.SetZeroDay(i, 60 + i), timer.SetZeroHour(i, 70 + i), timer.SetZeroMinute(i, 80 + i);
        timer.SetZeroSecond(i, 90 + i), timer.SetZeroMillisecond(i, 100 + i);
    }
    timer.SetDispDayUnit(5), timer.SetDispSecondUnit(6), timer.SetZeroHourUnit(7), timer.SetZeroMinuteUnit(8);
    const CString strSet = qvo.MakeTimerCommonText(&timer);
    // Hundreds before tens before ones, each unit's flag after its places.
    EXPECT_EQ(CQvoFile::CSV_Read(strSet, 7), u"12");
    // Day takes 7 to 9 with its unit at 10, so index 9 is place 0, set to 10. Milliseconds have no
    // unit flag and end the block: 23 to 25, with place 0 set to 50.
    EXPECT_EQ(CQvoFile::CSV_Read(strSet, 9), u"10");
    EXPECT_EQ(CQvoFile::CSV_Read(strSet, 10), u"5");
    EXPECT_EQ(CQvoFile::CSV_Read(strSet, 25), u"50");

    CCptDrawTextTimer back;
    CCsv csv(strSet);
    EXPECT_EQ(qvo.LoadTimerCommon(csv, &back), 1);
    // The reader has to take the five empty fields at the end as well. Any left over would be read
    // as the first fields of the kind's own part.
    EXPECT_EQ(csv.GetLength(), 0);
    // Writing the copy again compares the whole block at once, including the flags that are not
    // looked at one by one below.
    EXPECT_EQ(qvo.MakeTimerCommonText(&back), strSet);
    EXPECT_EQ(back.GetDispDay(2), 12);
    EXPECT_EQ(back.GetZeroMillisecond(0), 100);
    EXPECT_EQ(back.GetZeroMinuteUnit(), 8);
    EXPECT_EQ(back.GetSpace(), 1.5);
    EXPECT_EQ(back.GetPreviewTime(), kLongest);
}

TEST(QvoFileTimer, PeriodsBeyond32Bits)
{
    CCptDrawPixTimer timer;
    timer.SetDispPeriodStart(5000000000ULL);
    timer.SetDispPeriodEnd(0xFFFFFFFFFFFFFFFFULL);
    // Cut to 32 bits this would come back as 3, and a float would lose the 3. The period end above
    // is the largest unsigned 64-bit value, which a signed parse could not hold.
    timer.SetPreviewTime((1ULL << 40) + 3);
    CQvoFile qvo = Qvo();
    const CString strCommon = qvo.MakeTimerCommonText(&timer);
    EXPECT_EQ(CQvoFile::CSV_Read(strCommon, 5), u"5000000000");
    EXPECT_EQ(CQvoFile::CSV_Read(strCommon, 6), u"18446744073709551615");
    auto back = ReadTimer<CCptDrawPixTimer>(qvo, 20, KindLine(qvo, &timer));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetDispPeriodStart(), 5000000000ULL);
    EXPECT_EQ(back->GetDispPeriodEnd(), 0xFFFFFFFFFFFFFFFFULL);
    EXPECT_EQ(back->GetPreviewTime(), (1ULL << 40) + 3);
}

TEST(QvoFileTimer, TextTimerLineAndUnits)
{
    CCptDrawTextTimer timer;
    // The comma and the quotes force the CSV quoting: the name is written inside quotes with its
    // own quotes doubled, and has to come back unchanged.
    timer.SetFontName(u"ＭＳ ゴシック,\"P\"");
    timer.SetFontSize(40);
    timer.SetFontBold(1);
    timer.SetProportional(1);
    timer.SetScaleW(90.5);
    timer.SetDayUnit(u"d");
    timer.SetHourUnit(u"h");
    timer.SetMinuteUnit(u"");
    timer.SetSecondUnit(u"s\"");
    CQvoFile qvo = Qvo();
    const std::u16string line = KindLine(qvo, &timer);
    const std::u16string strCommon = qvo.MakeTimerCommonText(&timer).str();
    // The day unit is written four times, the other units once. The empty minute unit is written
    // as an empty string, and reads back as empty rather than as the new object's text.
    EXPECT_EQ(line, u"ITEM_EX," + strCommon +
                        u",\"ＭＳ ゴシック,\"\"P\"\"\",40,1,0,1,90.5000,100.0000,\"d\",\"d\",\"d\",\"d\",\"h\",\"\",\"s\"\"\"");

    auto back = ReadTimer<CCptDrawTextTimer>(qvo, 21, line);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFontName(), timer.GetFontName());
    EXPECT_EQ(back->GetFontSize(), 40);
    EXPECT_EQ(back->GetFontBold(), 1);
    EXPECT_EQ(back->GetProportional(), 1);
    EXPECT_EQ(back->GetScaleW(), 90.5);
    EXPECT_EQ(back->GetDayUnit(), u"d");
    EXPECT_EQ(back->GetHourUnit(), u"h");
    EXPECT_EQ(back->GetMinuteUnit(), u"");
    EXPECT_EQ(back->GetSecondUnit(), u"s\"");

    // A line of an older writer ends after the four day units: the last
    // stands, and the other units are the new object's. Its bare font
    // name goes through the replacement table.
    const std::u16string old = u"ITEM_EX," + strCommon + u",TT-JTCウインM8,40,0,0,0,100.0000,100.0000,\"a\",\"b\",\"c\",\"日\"";
    auto older = ReadTimer<CCptDrawTextTimer>(qvo, 21, old);
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older->GetFontName(), u"TT-JTCウインM8N");
    EXPECT_EQ(older->GetDayUnit(), u"日");
    EXPECT_EQ(older->GetHourUnit(), u"時");
    EXPECT_EQ(older->GetMinuteUnit(), u"分");
    EXPECT_EQ(older->GetSecondUnit(), u"秒");
}

TEST(QvoFileTimer, FontSizeFollowsTheVerticalChange)
{
    CCptDrawTextTimer timer;
    timer.SetFontSize(40);
    timer.SetTimerX(100);
    timer.SetTimerY(50);
    timer.SetSpace(3);
    CQvoFile writer = Qvo();
    const std::u16string line = KindLine(writer, &timer);

    const struct { const char* what; int32_t nChangeMode; long nSize; double x, y, space; } cases[] = {
        {"no change", -1, 40, 100, 50, 3},
        {"1920 x 1080 to 3840 x 2160", 4, 80, 200, 100, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvoFile qvo = Qvo();
        qvo.SetVideoMode(4);
        // With -1 neither setter is called, so the reader keeps the state of a new CQvoFile. Each
        // case has its own reader, because the change mode would otherwise carry over to the next.
        if (c.nChangeMode >= 0) {
            qvo.SetChangeMode(c.nChangeMode);
            qvo.SetChangeSize(2);
        }
        auto back = ReadTimer<CCptDrawTextTimer>(qvo, 21, line);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetFontSize(), c.nSize);
        EXPECT_EQ(back->GetTimerX(), c.x);
        EXPECT_EQ(back->GetTimerY(), c.y);
        EXPECT_EQ(back->GetSpace(), c.space);
    }
}

TEST(QvoFileTimer, PictureTimerImagesRelativeToTheBaseFolder)
{
    CCptDrawPixTimer timer;
    for (int i = 0; i < 10; ++i) timer.SetNumber(i, CString(u"D:\\Base\\pix\\n") + CString(std::u16string(1, u'0' + i)) + u".png");
    timer.SetDayUnit(u"D:\\Base\\pix\\nD.png");
    timer.SetHourUnit(u"E:\\other\\nH.png");
    timer.SetSecondUnit(u"D:\\Base\\pix\\n,S.png");
    timer.SetScaleW(50);
    timer.SetScaleH(25);
    CQvoFile qvo = Qvo();
    // A path under the base folder is written from it, so D:\Base\pix\n0.png becomes .\pix\n0.png.
    // The hour picture is on another drive and keeps its full path. The reader needs the same base
    // folder to get the full names back.
    qvo.SetRelativePath(1, u"D:\\Base");
    const std::u16string line = KindLine(qvo, &timer);
    EXPECT_EQ(CQvoFile::CSV_Read(CString(line), 52), u".\\pix\\n0.png");
    EXPECT_EQ(CQvoFile::CSV_Read(CString(line), 63), u"E:\\other\\nH.png");
    EXPECT_EQ(line.substr(line.size() - 16), u",50.0000,25.0000");

    CQvoFile reader = Qvo();
    reader.SetRelativePath(1, u"D:\\Base");
    reader.SetVideoMode(4);
    reader.SetChangeMode(4);
    reader.SetChangeSize(2);
    auto back = ReadTimer<CCptDrawPixTimer>(reader, 20, line);
    ASSERT_NE(back, nullptr);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(back->GetNumber(i), timer.GetNumber(i));
    EXPECT_EQ(back->GetDayUnit(), timer.GetDayUnit());
    EXPECT_EQ(back->GetHourUnit(), timer.GetHourUnit());
    EXPECT_EQ(back->GetMinuteUnit(), u"");
    EXPECT_EQ(back->GetSecondUnit(), timer.GetSecondUnit());
    // The size change of 2 applies to the picture scales too: 50 becomes 100 and 25 becomes 50.
    EXPECT_EQ(back->GetScaleW(), 100);
    EXPECT_EQ(back->GetScaleH(), 50);
}

// Fields missing after the common block read as empty or 0 and are stored over the new object's
// values: font, size, scales and day unit. The text timer's later units are left alone, so the
// hour keeps its default. The same line serves both kinds because the common block is the same for
// both.
TEST(QvoFileTimer, LineCutAfterTheCommonBlock)
{
    CCptDrawTextTimer text;
    text.SetFontName(u"ＭＳ 明朝");
    text.SetFontSize(30);
    CQvoFile qvo = Qvo();
    const std::u16string line = u"ITEM_EX," + qvo.MakeTimerCommonText(&text).str();
    auto t = ReadTimer<CCptDrawTextTimer>(qvo, 21, line);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetCounterNo(), 1);
    EXPECT_EQ(t->GetFontName(), u"");
    EXPECT_EQ(t->GetFontSize(), 0);
    EXPECT_EQ(t->GetScaleH(), 0);
    EXPECT_EQ(t->GetDayUnit(), u"");
    EXPECT_EQ(t->GetHourUnit(), u"時");

    auto pix = ReadTimer<CCptDrawPixTimer>(qvo, 20, line);
    ASSERT_NE(pix, nullptr);
    EXPECT_EQ(pix->GetNumber(9), u"");
    EXPECT_EQ(pix->GetSecondUnit(), u"");
    EXPECT_EQ(pix->GetScaleW(), 0);
}
