// Timer objects: defaults, part files, part making, resizes and the record
// handed to an output timer.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/objects/CptDrawText.h"
#include "engine/objects/CptDrawTimer.h"
#include "engine/tests/MediaTestFiles.h"

namespace {

using ovrin::plumo::CMakePlumoTimerFB;
using ovrin::plumo::CTimerObject;
using ovrin::plumo::TIMER_DATA;

// A picture timer whose parts are solid blocks made here, not read.
class StubTimer : public CCptDrawPixTimer {
public:
    // Replaces the drawing of parts with fixed sizes, 10 x 20 for the digits and 8 x 20 for the
    // units, so the tests can work out widths by hand. Old parts are deleted first because Create
    // calls this again each time.
    void MakeParts() override
    {
        ++made;
        DeleteParts();
        for (int i = 0; i < PartCount; ++i) {
            CKWFrameBuffer& p = GetPart(i);
            p.CreateFrameBuffer(i < 10 ? 10 : 8, 20, 1);
            std::memset(p.GetBufferDWord(), 0xFF, size_t(p.GetWidth()) * p.GetHeight() * 4);
        }
    }
    // Counts the calls, which shows whether Create made the parts again or kept the ones it had.
    int made = 0;
};

std::u16string S(const CString& s) { return std::u16string(s.GetString()); }

TEST(CptDrawTimer, NewTimersHaveTheirDefaults)
{
    CCptDrawTextTimer t;
    EXPECT_EQ(t.GetType(), 21);
    EXPECT_EQ(S(t.GetDayUnit()) + S(t.GetHourUnit()) + S(t.GetMinuteUnit()) + S(t.GetSecondUnit()), u"日時分秒");
    EXPECT_EQ(t.GetScaleW(), 100.0);
    EXPECT_EQ(t.GetScaleH(), 100.0);
    EXPECT_EQ(t.GetCounterNo(), 1);
    // The default period ends at the largest time shown, 999 days 23:59:59.999, which is
    // 86399999999 milliseconds.
    EXPECT_EQ(t.GetDispPeriodEnd(), CMakePlumoTimerFB::CalcMSec(999, 23, 59, 59, 999));
    EXPECT_EQ(t.GetPreviewTime(), t.GetDispPeriodEnd());
    EXPECT_EQ(t.GetDispMillisecond(2), 1);
    EXPECT_EQ(t.GetZeroSecondUnit(), 0);
    CCptDrawPixTimer p;
    EXPECT_EQ(p.GetType(), 20);
    EXPECT_TRUE(p.GetNumber(5).IsEmpty());
    EXPECT_TRUE(p.GetHourUnit().IsEmpty());
}

TEST(CptDrawTimer, LoadNamesEveryPartFile)
{
    CCptDrawPixTimer p;
    // The character before the extension is what changes: from digit5 come digit0 to digit9 and
    // the unit files ending in letters such as H and S. Any one of the files can therefore name
    // the set.
    p.Load(u"/pics/clock/digit5.png");
    EXPECT_EQ(S(p.GetNumber(0)), u"/pics/clock/digit0.png");
    EXPECT_EQ(S(p.GetNumber(9)), u"/pics/clock/digit9.png");
    EXPECT_EQ(S(p.GetHourUnit()), u"/pics/clock/digitH.png");
    EXPECT_EQ(S(p.GetSecondUnit()), u"/pics/clock/digitS.png");
}

TEST(CptDrawTimer, CreateMakesThePartsUnlessToldTheyAreMade)
{
    StubTimer t;
    t.SetTimerX(10.5);
    ASSERT_EQ(t.Create(), 1);
    ASSERT_EQ(t.Create(), 1);
    EXPECT_EQ(t.made, 2);
    // With 0 set, the next Create uses the parts already there, so the count stays at 2.
    t.SetCreatedParts(0);
    t.Create();
    EXPECT_EQ(t.made, 2);
    // 999 days 23:59:59.999 with every part: 15 digit cells and 4 units.
    EXPECT_EQ(t.GetFbW(), 15 * 10 + 4 * 8);
    EXPECT_EQ(t.GetFbH(), 20);
    // The position 10.5 is rounded to the whole pixel 11, not truncated.
    EXPECT_EQ(t.GetFbX(), 11);
    EXPECT_EQ(t.GetFrameBuffer()->GetBufferDWord()[t.GetFbW() - 1], 0xFFFFFFFFu);
}

TEST(CptDrawTimer, ResizesScaleTheTimer)
{
    StubTimer t;
    t.SetSpace(3);
    t.Create();
    const double w = t.GetFbW();
    // Only the ratio of the two rectangles counts: double the width gives a scale of 200 and takes
    // the space from 3 to 6, while the equal heights leave the vertical scale at 100.
    EXPECT_EQ(t.Resize({0, 0, w, 20}, {0, 0, 2 * w, 20}, 0), 1);
    EXPECT_EQ(t.GetScaleW(), 200.0);
    EXPECT_EQ(t.GetScaleH(), 100.0);
    EXPECT_EQ(t.GetSpace(), 6.0);
    // A flat rectangle changes nothing.
    t.Resize({0, 0, 0, 20}, {0, 0, w, 20}, 0);
    EXPECT_EQ(t.GetScaleW(), 200.0);

    StubTimer k;
    k.SetTimerY(50);
    k.Create();
    // The unscaled width is 182, so taking 91 off leaves half and a scale of 50.
    ASSERT_EQ(k.MovePointAdd(KW_VK_LEFT, 91), 1);
    EXPECT_EQ(k.GetFbW(), 91);
    EXPECT_EQ(k.GetScaleW(), 50.0);
    // The top edge moves up by 20 while the bottom stays: Y goes from 50 to 30 and the height from
    // 20 to 40, which doubles the scale.
    ASSERT_EQ(k.MovePointAdd(KW_VK_UP, 20), 1);
    EXPECT_EQ(k.GetFbY(), 30);
    EXPECT_EQ(k.GetFbH(), 40);
    EXPECT_EQ(k.GetScaleH(), 200.0);
    k.SetLock(1);
    EXPECT_EQ(k.MovePointAdd(KW_VK_LEFT, 1), 0);
}

TEST(CptDrawTimer, PasteTruncatesTheSpaceWhileTheMakerGetsItRounded)
{
    StubTimer t;
    // A space with a fraction tells the two conversions apart: the picture is laid out with 13,
    // the record holds 12.
    t.SetSpace(12.7);
    t.SetCounterNo(4);
    t.SetTimerAlign(2);
    t.SetDispPeriodStart(5);
    t.SetDispSecondUnit(0);
    t.SetZeroMillisecond(0, 1);
    t.Create();
    // 13 pixels between the 18 parts that remain.
    EXPECT_EQ(t.GetFbW(), 15 * 10 + 3 * 8 + 17 * 13);

    CTimerObject o;
    t.PasteParamTimerObject(&o);
    TIMER_DATA d{};
    o.GetData(&d);
    EXPECT_EQ(d.nNumber, 0);
    // The record counts from zero, so counter 4 is stored as 3.
    EXPECT_EQ(d.nCounter, 3);
    EXPECT_EQ(d.nAlign, 2);
    EXPECT_EQ(d.nSpace, 12);
    EXPECT_EQ(d.qwPeriodStart, 5u);
    EXPECT_EQ(d.qwPeriodEnd, 86399999999u);
    EXPECT_EQ(d.aDisp[15], 0);
    EXPECT_EQ(d.aDisp[14], 1);
    EXPECT_EQ(d.aZero[16], 1);
    EXPECT_EQ(o.GetPartsNumber(3).GetWidth(), 10u);
    EXPECT_EQ(o.GetPartsSecondUnit().GetWidth(), 8u);
    // The output object holds pixels of its own; sharing the buffer would tie it to the timer's
    // parts, which are deleted whenever they are made again.
    EXPECT_NE(o.GetPartsNumber(3).GetBufferDWord(), t.GetPart(3).GetBufferDWord());
}

TEST(CptDrawTimer, TextPartsShareOneDigitCell)
{
    CCptDrawTextTimer t;
    t.SetFontSize(24);
    t.Create();
    // All digits have to match the size of the "0", so that the display keeps its width as the
    // time changes; the unit shares only the height.
    const DWORD w = t.GetPart(0).GetWidth(), h = t.GetPart(0).GetHeight();
    ASSERT_GT(w, 0u);
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(t.GetPart(i).GetWidth(), w) << i;
        EXPECT_EQ(t.GetPart(i).GetHeight(), h) << i;
    }
    EXPECT_EQ(t.GetPart(11).GetHeight(), h);
    EXPECT_GT(t.GetFbW(), 0);

    CCptDrawText text;
    text.SetCaretFontSize(40, 0);
    text.SetCaretFontBold(1);
    text.SetDistortX(5);
    // The size and weight come from the text's caret font, while the skew comes from the object
    // itself.
    t.CopyDefaultAttribute(&text);
    EXPECT_EQ(t.GetFontSize(), 40);
    EXPECT_EQ(t.GetFontBold(), 1);
    EXPECT_EQ(t.GetDistortX(), 5);
}

// Reads one pixel by row and column without a range check, so the caller must stay inside the
// part.
DWORD At(CKWFrameBuffer& fb, int x, int y) { return fb.GetBufferDWord()[size_t(y) * fb.GetWidth() + size_t(x)]; }

// Starts from the object's own first decoration and changes only kind and size, so the remaining
// fields keep valid values.
_KWK_DECORATE Edge(const CDrawInfo& info, int nSize)
{
    _KWK_DECORATE edge = info.GetDecorate(0);
    edge.nKind = 1;
    edge.nSizeX = edge.nSizeY = nSize;
    return edge;
}

class CptDrawPixTimerFiles : public CMediaFilesTest {};

TEST_F(CptDrawPixTimerFiles, PartsAreScaledDecoratedAndDrafted)
{
    // Fourteen opaque 10 x 20 part files; the hour unit is left missing.
    for (const char16_t* s : {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"D", u"M", u"S"})
        WriteImage(CString(u"C:\\t\\n") + s + u".tga", 10, 20, 0xFFFF0000);
    struct Case {
        double scaleW;
        int edge, draft;
        long w, h, tolerance;
    } cases[] = {
        {100, 0, 0, 10, 20, 0},
        {200, 0, 0, 20, 20, 0},
        // Drawn at 10 x 10 and enlarged back.
        {200, 0, 2, 20, 20, 0},
        // Unscaled and undecorated: a draft changes nothing.
        {100, 0, 2, 10, 20, 0},
        // The edge goes round the picture on every side.
        {100, 4, 0, 18, 28, 1},
        // Picture and edge both drawn at half size and enlarged.
        {100, 4, 2, 18, 28, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scaleW << " edge " << c.edge << " draft " << c.draft);
        CCptDrawPixTimer t;
        t.Load(u"C:\\t\\n5.tga");
        t.SetScaleW(c.scaleW);
        if (c.edge) {
            const _KWK_DECORATE edge = Edge(t, c.edge);
            t.SetDecorate(&edge, 0);
        }
        t.ChangeDraftMode(c.draft);
        ASSERT_EQ(t.Create(), 1);
        CKWFrameBuffer& part = t.GetPart(7);
        // IsBuffer is true when a part has no pixels: false is wanted here, and true further down
        // for the hour unit, whose file is missing. The timer must still be created without it.
        ASSERT_FALSE(part.IsBuffer());
        EXPECT_NEAR(long(part.GetWidth()), c.w, c.tolerance);
        EXPECT_NEAR(long(part.GetHeight()), c.h, c.tolerance);
        const int cx = int(part.GetWidth() / 2), cy = int(part.GetHeight() / 2);
        // The face is the picture itself.
        EXPECT_EQ(At(part, cx, cy) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(At(part, cx, cy) >> 24, 0xFFu);
        // The edge inks the margin round the picture in its own colour.
        if (c.edge) {
            // One pixel in from the left lies within the 4 pixel margin, so any ink there comes
            // from the edge and not from the picture.
            EXPECT_GT(At(part, 1, cy) >> 24, 0u);
            EXPECT_NE(At(part, 1, cy), At(part, cx, cy));
        }
        EXPECT_TRUE(t.GetPart(11).IsBuffer());
        EXPECT_GT(t.GetFbW(), 0);
    }
}

TEST(CptDrawTimer, TextPartsFollowTheFaceSort)
{
    // Face sort 1 fills the face through a hard mask: no partly covered
    // pixels are left at the glyph's edges.
    for (int nSort : {0, 1}) {
        SCOPED_TRACE(nSort);
        CCptDrawTextTimer t;
        t.SetFontSize(32);
        t.SetFaceSort(nSort);
        ASSERT_EQ(t.Create(), 1);
        CKWFrameBuffer& part = t.GetPart(8);
        ASSERT_FALSE(part.IsBuffer());
        int nPartial = 0;
        for (size_t i = 0; i < size_t(part.GetWidth()) * part.GetHeight(); ++i) {
            const DWORD a = part.GetBufferDWord()[i] >> 24;
            // Counts pixels that are neither fully clear nor fully opaque, which is what smoothing
            // leaves along an outline.
            nPartial += a != 0 && a != 0xFF;
        }
        // Checks both directions: sort 1 must leave no such pixels, and sort 0 must leave some,
        // which proves that the glyph was smoothed to begin with.
        EXPECT_EQ(nPartial == 0, nSort == 1) << nPartial;
    }
}

} // namespace
