// Timer pictures: the layout of a value, the picture size and placement,
// and the data side of an output timer.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "system/output/PlumoTimer.h"

using namespace ovrin::plumo;

namespace {

// Every pixel becomes all ones, so any part drawn from such a picture counts as ink in InkColumns.
// The function returns void because ASSERT_EQ needs that, and a failed creation leaves this
// function but not its caller.
void Solid(CKWFrameBuffer& fb, long w, long h)
{
    ASSERT_EQ(fb.CreateFrameBuffer(w, h, 1), 0);
    DWORD* p = fb.GetBufferDWord();
    for (long i = 0; i < w * h; ++i) p[i] = 0xFFFFFFFFu;
}

// Columns of row 0 that hold ink.
std::vector<int> InkColumns(const CKWFrameBuffer& fb)
{
    std::vector<int> cols;
    for (DWORD x = 0; x < fb.GetWidth(); ++x)
        if (fb.GetBufferDWord()[x] != 0) cols.push_back(int(x));
    return cols;
}

// Reading order: hundreds, tens, ones, unit per group; milliseconds last.
bool (&Flags(std::initializer_list<int> on, bool (&a)[kTimerPositions]))[kTimerPositions]
{
    // The flags are cleared before the listed ones are set, so an array used before keeps nothing.
    // The caller's own array comes back by reference.
    for (bool& b : a) b = false;
    for (int k : on) a[k] = true;
    return a;
}

// Record order: ones, tens, hundreds, unit per group.
std::vector<int> Info(const TIMER_INFO_INT& info) { return std::vector<int>(info.a, info.a + kTimerPositions); }

TEST(PlumoTimer, LayoutOfValues)
{
    // -1 marks a place that draws nothing. In a unit place, 0 means that the unit is drawn.
    const int _ = -1;
    bool someDisp[kTimerPositions], secOnesZero[kTimerPositions];
    // Flags count in reading order but the wanted records do not: flag 14, the ones of the
    // seconds, lands in record place 12.
    Flags({9, 10, 13, 14}, someDisp);  // minute and second tens and ones
    Flags({14}, secOnesZero);
    const struct {
        const char* what;
        uint64_t value;
        const bool (*disp)[kTimerPositions];  // null: all shown
        const bool (*zero)[kTimerPositions];  // null: none
        std::vector<int> want;
    } cases[] = {
        {"zero draws nothing", 0, nullptr, nullptr, {_, _, _, _, _, _, _, _, _, _, _, _, _, _, _, _, _, _, _}},
        {"zero with the seconds-ones zero flag", 0, nullptr, &secOnesZero,
         {_, _, _, _, _, _, _, _, _, _, _, _, 0, _, _, _, _, _, _}},
        {"1 h 2 min 3 s 456 ms", 3723456, nullptr, nullptr,
         {_, _, _, _, 1, _, _, 0, 2, 0, 0, 0, 3, 0, 0, 0, 6, 5, 4}},
        {"the same with minute and second tens and ones", 3723456, &someDisp, nullptr,
         {_, _, _, _, _, _, _, _, 2, _, _, _, 3, 0, _, _, _, _, _}},
        {"1 d 1 h 1 min 1 s 1 ms", 90061001, nullptr, nullptr,
         {1, _, _, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0}},
    };
    // Leading zeros stay blank until a shown place has a value. With the hours hidden, 3723456
    // leaves the minute tens blank, yet the second tens are 0 because the minute 2 stands before
    // them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMakePlumoTimerFB m;
        if (c.disp) m.SetDisp(*c.disp);
        if (c.zero) m.SetZero(*c.zero);
        EXPECT_EQ(Info(m.TimeToInfo(c.value)), c.want);
    }
}

TEST(PlumoTimer, StaticsAndPeriod)
{
    // 86400000 + 7200000 + 180000 + 4000 + 5 = 93784005. The next sum does not fit in 32 bits, so
    // the result must be wider.
    EXPECT_EQ(CMakePlumoTimerFB::CalcMSec(1, 2, 3, 4, 5), 93784005u);
    EXPECT_EQ(CMakePlumoTimerFB::CalcMSec(999, 23, 59, 59, 999), 86399999999u);
    EXPECT_EQ(CMakePlumoTimerFB::GetMSecDay(93784005), 1);
    // Each getter gives the remainder within its group: the hour is 2, not the 26 hours that have
    // passed in all.
    EXPECT_EQ(CMakePlumoTimerFB::GetMSecHour(93784005), 2);
    EXPECT_EQ(CMakePlumoTimerFB::GetMSecMinute(93784005), 3);
    EXPECT_EQ(CMakePlumoTimerFB::GetMSecSecond(93784005), 4);
    EXPECT_EQ(CMakePlumoTimerFB::GetMSecMillisecond(93784005), 5);
    CMakePlumoTimerFB m;
    // A period given backwards is put in order, so the start is the smaller value.
    m.SetPeriod(5, 3);
    EXPECT_EQ(m.GetPeriodStart(), 3u);
    EXPECT_EQ(m.GetPeriodEnd(), 5u);
    EXPECT_TRUE(TIMER_INFO_INT(-1) == TIMER_INFO_INT(-1));
    EXPECT_FALSE(TIMER_INFO_INT(-1) == TIMER_INFO_INT(0));
}

class PlumoTimerPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Digit 1 is 4 wide and the others 10, which gives alignment something to share out. Units
        // are 24 tall against 20, so the tallest shown part shows in the picture height.
        for (int i = 0; i < 10; ++i) Solid(digits[i], i == 1 ? 4 : 10, 20);
        for (auto& u : units) Solid(u, 8, 24);
    }
    void Give(CMakePlumoTimerFB& m)
    {
        m.SetImageParts(&digits[0], &digits[1], &digits[2], &digits[3], &digits[4], &digits[5], &digits[6],
                        &digits[7], &digits[8], &digits[9], &units[0], &units[1], &units[2], &units[3]);
    }
    CKWFrameBuffer digits[10], units[4];
};

TEST_F(PlumoTimerPictures, SizeIsFixedByFlagsAndPictures)
{
    CMakePlumoTimerFB m;
    Give(m);
    m.SetSpace(2);
    unsigned long w = 0, h = 0;
    m.CalcFrameBufferSize(w, h);
    // 15 digit cells of 10 and 4 units of 8, each with a gap of 2 between.
    EXPECT_EQ(w, 15u * 12 + 4 * 10 - 2);
    EXPECT_EQ(h, 24u);

    // w and h still hold 218 and 24 here, so the zeros below must be written by the call.
    CMakePlumoTimerFB empty;
    empty.CalcFrameBufferSize(w, h);
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(h, 0u);
    CKWFrameBuffer fb;
    empty.MakeImage(uint64_t(5), &fb);
    EXPECT_TRUE(fb.IsBuffer());
}

TEST_F(PlumoTimerPictures, AlignmentSharesTheSpaceANarrowDigitLeaves)
{
    bool secOnes[kTimerPositions];
    Flags({14}, secOnes);
    // The digit 1 leaves 6 of its 10 columns free: 0 puts them all after it, 1 puts 3 before it, 2
    // puts all 6 before it. The value 7 is treated like 0.
    const struct { int align; std::vector<int> ink; } cases[] = {
        {0, {0, 1, 2, 3}}, {1, {3, 4, 5, 6}}, {2, {6, 7, 8, 9}}, {7, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        CMakePlumoTimerFB m;
        Give(m);
        m.SetDisp(secOnes);
        m.SetAllign(c.align);
        CKWFrameBuffer fb;
        m.MakeImage(uint64_t(1000), &fb);
        ASSERT_EQ(fb.GetWidth(), 10u);
        ASSERT_EQ(fb.GetHeight(), 20u);
        EXPECT_EQ(InkColumns(fb), c.ink);
        // Value 0 leaves the same picture blank, cleared in place.
        m.MakeImage(uint64_t(0), &fb);
        EXPECT_TRUE(InkColumns(fb).empty());
    }
}

TEST_F(PlumoTimerPictures, TheLargestValueDrawsEveryPart)
{
    CMakePlumoTimerFB m;
    Give(m);
    CKWFrameBuffer fb;
    m.MakeImage(CMakePlumoTimerFB::CalcMSec(999, 23, 59, 59, 999), &fb);
    ASSERT_EQ(fb.GetWidth(), 15u * 10 + 4 * 8);
    // No digit 1 in 999 23:59:59.999, so every cell is full: ink throughout.
    EXPECT_EQ(InkColumns(fb).size(), size_t(fb.GetWidth()));
    // The three day digits fill columns 0 to 29, so column 30 is the first of the day unit. Row 23
    // exists for units alone, since digits end at row 19.
    EXPECT_EQ(fb.GetBufferDWord()[size_t(fb.GetWidth()) * 23 + 30], 0xFFFFFFFFu);  // a unit's lowest row
    EXPECT_EQ(fb.GetBufferDWord()[size_t(fb.GetWidth()) * 23 + 5], 0u);  // below a digit
}

TEST(TimerObject, DataAndDeepCopiedParts)
{
    CTimerObject t;
    EXPECT_FALSE(t.IsEnable());
    TIMER_DATA d{};
    d.nNumber = 3;
    d.nSpace = 12;
    // This end does not fit in 32 bits, so a shortened copy would fail the comparison below.
    d.qwPeriodEnd = 86399999999ULL;
    d.aZero[18] = 1;
    t.SetData(&d);
    EXPECT_TRUE(t.IsEnable());
    TIMER_DATA out{};
    t.GetData(&out);
    EXPECT_EQ(std::memcmp(&out, &d, sizeof d), 0);

    CKWFrameBuffer fb;
    Solid(fb, 3, 2);
    t.SetPartsNumber(7, fb);
    // Digits run from 0 to 9, so 10 names no place; digit 7 must still read as it was given.
    t.SetPartsNumber(10, fb);
    t.SetPartsHourUnit(fb);
    fb.GetBufferDWord()[0] = 0;
    EXPECT_EQ(t.GetPartsNumber(7).GetBufferDWord()[0], 0xFFFFFFFFu);
    EXPECT_EQ(t.GetPartsHourUnit().GetWidth(), 3u);
    // Digit 6 was not given a picture and still has a buffer, as do the parts after Clear below.
    EXPECT_TRUE(t.GetPartsNumber(6).IsBuffer());
    EXPECT_EQ(CTimerObject::GetObjectName(3), u"#Timer[3]#");

    t.Clear();
    EXPECT_FALSE(t.IsEnable());
    EXPECT_TRUE(t.GetPartsNumber(7).IsBuffer());
    EXPECT_TRUE(t.GetPartsHourUnit().IsBuffer());
}

} // namespace
