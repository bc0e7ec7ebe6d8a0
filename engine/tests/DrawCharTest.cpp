/*
 * Checks a CDrawChar through its setters, its change mark, its copies and its archive form. A
 * setter that alters the look raises the mark, and CreateChar clears it, so the tests call
 * CreateChar(-1) between steps to tie a raised mark to a single call. Copying and archiving are
 * checked from opposite sides: a copy keeps the font data but starts undrawn, while a reloaded
 * object must match the stored one field by field. Text metrics are filled by RenewTextMetric,
 * which has to run before they are compared.
 */
#include "engine/primitives/DrawChar.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "engine/tests/ArchiveBytes.h"

TEST(DrawChar, FixedConversionsFloorTheValueAndKeepTheFraction)
{
    // The value is the floor and the fraction counts upward from it in 1/65536 steps: -1.25 is -2
    // + 0.75, and 0.75 x 65536 = 0xC000. All inputs are exact in binary, so the way back can be
    // compared for equality.
    const struct { double x; SHORT value; WORD fract; } cases[] = {
        {-1.25, -2, 0xC000}, {1.5, 1, 0x8000}, {-0.5, -1, 0x8000}, {0, 0, 0}, {2, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const FIXED f = CDrawChar::DoubleToFixed(c.x);
        EXPECT_EQ(f.value, c.value);
        EXPECT_EQ(f.fract, c.fract);
        EXPECT_EQ(CDrawChar::FixedToDouble(f), c.x);
    }
}

TEST(DrawChar, SetCharReplacesEveryUnitAndSetsTheSpecialCode)
{
    // A mark is expected unless the old text is exactly the one new unit; a matching first unit
    // with a selector behind it still counts as a change. Of the control codes here only 10 and 12
    // are reported as special, while 11 and 13 give 0.
    const struct { const char* what; const char16_t* before; UINT code; bool marks; UINT special; } cases[] = {
        {"same single unit", u"A", 0x41, false, 0},
        {"A with a variation selector", u"A\uFE00", 0x41, true, 0},
        {"line feed", u"A", 10, true, 10},
        {"vertical tab", u"A", 11, true, 0},
        {"form feed", u"A", 12, true, 12},
        {"carriage return", u"A", 13, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawChar ch;
        ch.SetChar(c.before[0]);
        // For one-unit strings index 1 is the terminator, so only the selector case appends.
        if (c.before[1]) ch.AddChar(c.before + 1);
        ch.CreateChar(-1);  // a stage that draws nothing: only the mark is cleared
        // A mark left over from the setup would make the check after SetChar meaningless, hence
        // the assert.
        ASSERT_FALSE(ch.IsChanged());
        ch.SetChar(c.code);
        EXPECT_EQ(ch.IsChanged() != 0, c.marks);
        EXPECT_EQ(ch.GetChar(), CString(char16_t(c.code)));
        EXPECT_EQ(ch.GetSpecialCode(), c.special);
    }
}

TEST(DrawChar, SettersMarkOnlyWhatChangesTheLook)
{
    CDrawChar ch;
    // Zero through SetWidthPer reads back as 100, whereas SetFont below lets a zero width through
    // unchanged.
    ch.SetWidthPer(0);
    EXPECT_EQ(ch.GetWidthPer(), 100);
    ch.SetFont(u"ＭＳ 明朝", 0, 24, 0, 100, 0, 0, 1);
    EXPECT_EQ(ch.GetWidthPer(), 0);

    ch.SetSpace(5, 50, 12);
    LONG s = 0, p = 0, l = 0;
    ch.GetSpace(&s, &p, &l);
    EXPECT_EQ(s, 5);
    EXPECT_EQ(p, 50);
    EXPECT_EQ(l, 12);

    // Tab width marks a tab only; line space a line feed only.
    ch.SetChar(u'A');
    ch.CreateChar(-1);
    ch.SetTabWidth(40);
    EXPECT_EQ(ch.GetTabWidth(), 40);
    EXPECT_FALSE(ch.IsChanged());
    ch.SetChar(9);
    // Clears the mark SetChar may have raised, so the one seen below comes from the tab width
    // going from 40 to 50.
    ch.CreateChar(-1);
    ch.SetTabWidth(50);
    EXPECT_TRUE(ch.IsChanged());

    // The glyph matrix setters mark even without a change.
    ch.CreateChar(-1);
    ch.SetMirror(ch.GetMirror());
    EXPECT_TRUE(ch.IsChanged());
    EXPECT_EQ(ch.GetCreateStatus(), 0);
}

TEST(DrawChar, CharStrShowsLineFeedsAndHidesDirectionSwitches)
{
    const struct { UINT code; const char16_t* text; } cases[] = {{10, u"\r\n"}, {12, u""}, {u'あ', u"あ"}};
    for (const auto& c : cases) {
        CDrawChar ch;
        ch.SetChar(c.code);
        EXPECT_EQ(ch.GetCharStr(), CString(c.text)) << c.code;
    }
}

TEST(DrawChar, DefaultsAndCopies)
{
    CDrawChar ch;
    EXPECT_EQ(ch.GetFontName(), CString(u"ＭＳ Ｐゴシック"));
    EXPECT_EQ(ch.GetSize(), 24);
    EXPECT_EQ(ch.GetAspcetMode(), 1);
    EXPECT_EQ(ch.GetTabWidth(), 100);
    EXPECT_EQ(ch.GetTextDrawMode(), 1);
    EXPECT_EQ(ch.GetNextBaseNsFlag(), 1);
    EXPECT_EQ(ch.GetFittingWidthPer(), 1.0);
    EXPECT_EQ(ch.GetVisibleFlag(), 1);

    CDrawChar other;
    EXPECT_EQ(ch.IsSameCharProperty(&other), 1);
    EXPECT_EQ(ch.IsSameCharAttribute(&other), 1);
    other.SetFittingSpaceY(2);
    EXPECT_EQ(ch.IsSameCharProperty(&other), 0);
    EXPECT_EQ(ch.IsSameCharProperty(nullptr), 0);
    other.DecorateAdd(CKWEdge());
    EXPECT_EQ(ch.IsSameCharAttribute(&other), 0);

    ch.SetChar(u'字');
    ch.RenewTextMetric();
    // A zero height would let the comparison with the copy pass without any metrics having been
    // carried over.
    ASSERT_NE(ch.GetTextMetric().tmHeight, 0);
    CDrawChar copy;
    copy = ch;
    EXPECT_EQ(copy.GetTextMetric().tmHeight, ch.GetTextMetric().tmHeight);
    const LOGFONTW lfCopy = copy.GetLogFont(), lfSource = ch.GetLogFont();
    EXPECT_EQ(std::memcmp(&lfCopy, &lfSource, sizeof(LOGFONTW)), 0);
    // The drawing state does not travel with the copy: descent and status are zero and the mark is
    // up, so the copy has to be created anew.
    EXPECT_EQ(copy.GetDescent(), 0);
    EXPECT_EQ(copy.GetCreateStatus(), 0);
    EXPECT_TRUE(copy.IsChanged());
}

TEST(DrawChar, ArchiveRoundTripRestoresEveryArchivedField)
{
    CDrawChar ch;
    ch.SetChar(u'字');
    ch.SetFont(u"ＭＳ 明朝", 1, 30.5, 90, 110, 1, 1, 0);
    ch.SetFitting(1, 0.9, 0.8, 1.5, 2.5);
    ch.SetFitting2(1, 0.75, 3);
    ch.SetMatrix(1, 1, 0.25, -0.25);
    ch.SetBasePos(10.5, 20.25);
    ch.SetLineBase(1, 2);
    ch.SetBlockBase(3, 4);
    ch.SetDirInfo(1, 1, 900, 450);
    ch.SetSpace(3, 50, 7);
    ch.SetSpaceTemp(2);
    ch.SetStringInfo(1, 2, 3);
    ch.SetBoardClip(2);
    ch.SetVisibleFlag(0);
    ch.SetNextBase(5.5, 6.5);
    ch.SetNextBaseNs(7.5, 8.5);
    ch.RenewTextMetric();

    // The base class part is measured on its own, so the sum below counts only what CDrawChar
    // adds: 6 + 14 + 104 + 168 + 114 + 32 = 438 bytes.
    const std::string graph = kwtest::StoreBytes([](CArchive& ar) { CDrawGraph2().Serialize(ar); });
    const std::string bytes = kwtest::StoreBytes([&](CArchive& ar) { ch.Serialize(ar); });
    // Two strings (a tag, a one-byte length and the units each), 26
    // integers, 21 doubles, two 57-byte metrics and two 16-byte rectangles.
    EXPECT_EQ(bytes.size(), graph.size() + (4 + 2) + (4 + 2 * 5) + 26 * 4 + 21 * 8 + 2 * 57 + 2 * 16);

    CDrawChar back;
    kwtest::LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.IsSameCharProperty(&ch), 1);
    EXPECT_EQ(back.GetChar(), ch.GetChar());
    EXPECT_EQ(back.GetFittingSpaceY(), 2.5);
    EXPECT_EQ(back.GetBasePosY(), 20.25);
    EXPECT_EQ(back.GetBlockBaseY(), 4);
    EXPECT_EQ(back.GetNextBaseNsX(), 7.5);
    EXPECT_EQ(back.GetSpecialCode(), ch.GetSpecialCode());
    const TEXTMETRICW tmBack = back.GetTextMetric(), tmSource = ch.GetTextMetric();
    // Up to the last field only: the record's tail padding is whatever the
    // copies left there.
    EXPECT_EQ(std::memcmp(&tmBack, &tmSource, offsetof(TEXTMETRICW, tmCharSet) + sizeof(BYTE)), 0);
    const CRect a = back.GetSelArea(), b = ch.GetSelArea();
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(RECT)), 0);

    // A rectangle block cut short is the end of the file.
    bool bEnd = false;
    try {
        // Dropping 12 bytes leaves 4 of the last 16-byte rectangle, so the load runs out in the
        // middle of a block.
        kwtest::LoadBytes(bytes.substr(0, bytes.size() - 12), [&](CArchive& ar) { CDrawChar().Serialize(ar); });
    } catch (CArchiveException* e) {
        // The cause is read before Delete, which may free the exception. If nothing is thrown,
        // bEnd stays false and the test fails.
        bEnd = e->m_cause == CArchiveException::endOfFile;
        e->Delete();
    }
    EXPECT_TRUE(bEnd);
}
