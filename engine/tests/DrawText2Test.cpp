/*
 * Checks text editing, ruby runs, attributes, copying and caret placement of text blocks without
 * drawing them. Most tests are tables: every row gets a fresh block, a short script or setting is
 * applied, and the resulting text, caret, selection or character state is compared. Text enters at
 * the caret and takes its size from the caret character, so tests that depend on size set it there
 * before adding text. Where positions matter, the end of each character is set by hand and a
 * refresh must follow to carry it to the next one. No state is shared between tests.
 */
#include "engine/primitives/DrawText2.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/primitives/CharDevice.h"
#include "engine/tests/ArchiveBytes.h"
#include "platform/InvalidArgException.h"

namespace {

std::u16string Str(const CString& s) { return s.str(); }

// A block whose changed flag a test can clear, as drawing it would.
class CDrawnText : public CDrawText2 {
public:
    // Clearing the flag right before a call means that a later IsChanged can only report that
    // call.
    void Drawn() { m_nChanged = 0; }
};

// Every font has height 40, ascent 35, descent 5 and internal leading 4;
// no glyphs.
class CFixedMetricsDevice : public IKWCharDevice {
public:
    int LookupFace(HWND, const char16_t*, LOGFONTW* plf) override
    {
        *plf = LOGFONTW{};
        return 0;
    }
    // One handle serves for all fonts because the metrics below do not depend on it.
    int CreateFont(const LOGFONTW&) override { return 0; }
    void DeleteFont(int) override {}
    int SelectFont(int) override { return 0; }
    // The values are chosen so that 40, 35 and 40 - 4 = 36 differ: a caret bar measured from the
    // wrong metric gives a different number.
    BOOL GetTextMetrics(TEXTMETRICW* ptm) override
    {
        *ptm = TEXTMETRICW{};
        ptm->tmHeight = 40;
        ptm->tmAscent = 35;
        ptm->tmDescent = 5;
        ptm->tmInternalLeading = 4;
        return 1;
    }
    // Each glyph request fails, so this device supplies no advances; a test that needs character
    // positions sets them itself.
    DWORD GetGlyphOutline(UINT, UINT, GLYPHMETRICS*, DWORD, void*, const MAT2*) override { return GDI_ERROR; }
    WORD GetGlyphIndex(const CString&) override { return 0xFFFF; }
};

// Gives character i the next position (10 (i + 1), 100 (i + 1)), so that
// every link of the chain can be told apart.
void SpreadNextPositions(CDrawText2& t)
{
    // Only the end positions are stored here. The callers run RefreshAll afterwards, which makes
    // each one the start of the following character.
    for (int i = 0; i < t.GetLength(); ++i) t.GetDrawChar(i)->SetNextBase(10.0 * (i + 1), 100.0 * (i + 1));
}

}  // namespace

// Each script returns the result of its last call, so the results of its setup calls are not
// checked.
TEST(DrawText2, EditingScripts)
{
    struct Case {
        const char* what;
        std::function<int(CDrawText2&, long&)> script;
        // The exported text, whose length can differ from the character count: a line feed comes
        // out as two units and a form feed as none.
        std::u16string text;
        // Counts characters, not UTF-16 units: a surrogate pair or a letter with its merged mark
        // moves the caret by 1.
        int caret;
        // Written by AddText through its second argument. It stays 0 for scripts that do not pass
        // it on.
        long count;
        // Not a plain success flag: the surrogate pair is stored as one character and still gives
        // 0, while a backspace that removes a character gives -1.
        int result;
    };
    const Case cases[] = {
        {"a combining mark joins the character before it",
         [](CDrawText2& t, long& n) { t.AddText(u"a"); return t.AddText(u"\u0301", &n); }, u"a\u0301", 1, 0, 1},
        {"a combining mark at caret 0 stands alone",
         [](CDrawText2& t, long& n) { return t.AddText(u"\u0301", &n); }, u"\u0301", 1, 1, 1},
        {"a second mark after a marked character stands alone",
         [](CDrawText2& t, long& n) {
             t.AddText(u"a");
             t.AddText(u"\u0301");
             // Only this call reports its count. The first mark has merged into the letter, so the
             // second becomes character 1: count 1, caret 2.
             return t.AddText(u"\u0301", &n);
         },
         u"a\u0301\u0301", 2, 1, 1},
        {"a surrogate pair in one call is one character",
         [](CDrawText2& t, long& n) { return t.AddText(u"\xD83D\xDE00", &n); }, u"\xD83D\xDE00", 1, 1, 0},
        {"a supplementary variation selector merges into its base",
         [](CDrawText2& t, long& n) { return t.AddText(u"a\xDB40\xDD00", &n); }, u"a\xDB40\xDD00", 1, 1, 0},
        {"carriage return and line feed give one line feed",
         [](CDrawText2& t, long& n) { return t.AddText(u"\r\n", &n); }, u"\r\n", 1, 1, 1},
        {"backspace at 0 does nothing", [](CDrawText2& t, long&) { return t.AddCtrlChar(8, 1); }, u"", 0, 0, 0},
        {"backspace after a character",
         [](CDrawText2& t, long&) { t.AddText(u"ab"); return t.AddCtrlChar(8, 1); }, u"a", 1, 0, -1},
        {"forward delete at the end",
         [](CDrawText2& t, long&) { t.AddText(u"ab"); return t.DeleteChar(); }, u"ab", 2, 0, 0},
        {"forward delete keeps the caret",
         [](CDrawText2& t, long&) { t.AddText(u"ab"); t.SetCaretChar(0); return t.DeleteChar(); }, u"b", 0, 0, 1},
        {"empty text deletes the selection",
         [](CDrawText2& t, long& n) { t.AddText(u"abc"); t.SetSel(1, 3); return t.AddText(u"", &n); }, u"a", 1,
         0, 1},
        {"typing replaces the selection",
         [](CDrawText2& t, long& n) { t.AddText(u"abc"); t.SetSel(0, 2); return t.AddText(u"x", &n); }, u"xc", 1,
         1, 1},
        {"a line feed exports as CR LF", [](CDrawText2& t, long& n) { return t.AddText(u"ab\nc", &n); },
         u"ab\r\nc", 4, 4, 1},
        {"a form feed exports as nothing", [](CDrawText2& t, long& n) { return t.AddText(u"a\fb", &n); }, u"ab",
         3, 3, 1},
        {"up in vertical text is the previous character",
         [](CDrawText2& t, long&) {
             // The direction decides what the arrow keys mean, so it is set before the caret is
             // moved.
             t.SetDir(1);
             t.AddText(u"ab");
             t.SetCaretChar(2);
             return t.MoveCaret(0x26, 0);
         },
         u"ab", 1, 0, 1},
        {"right in vertical text is the previous line",
         [](CDrawText2& t, long&) {
             t.SetDir(1);
             t.AddText(u"ab\ncd");
             // The second line starts at character 3, so caret 4 is column 1. The previous line
             // starts at 0, which puts the same column at caret 1.
             t.SetCaretChar(4);
             return t.MoveCaret(0x27, 0);
         },
         u"ab\r\ncd", 1, 0, 1},
        {"down on the last line goes to the end",
         [](CDrawText2& t, long&) { t.AddText(u"ab\ncd"); t.SetCaretChar(1); return t.MoveCaret(0x28, 0); },
         u"ab\r\ncd", 4, 0, 1},
        {"left at 0 moves nothing",
         [](CDrawText2& t, long&) { t.AddText(u"ab"); t.SetCaretChar(0); return t.MoveCaret(0x25, 0); }, u"ab",
         0, 0, 0},
        {"End stops at a line feed, not at a form feed",
         [](CDrawText2& t, long&) { t.AddText(u"ab\fcd\nef"); t.SetCaretChar(0); return t.MoveCaret(0x23, 0); },
         u"abcd\r\nef", 5, 0, 1},
        {"Ctrl+Home goes to 0",
         [](CDrawText2& t, long&) { t.AddText(u"ab\ncd"); return t.MoveCaret(0x24, 2); }, u"ab\r\ncd", 0, 0, 1},
        {"Home goes to the line start",
         [](CDrawText2& t, long&) { t.AddText(u"ab\ncd"); return t.MoveCaret(0x24, 0); }, u"ab\r\ncd", 3, 0, 1},
        {"an unknown key", [](CDrawText2& t, long&) { return t.MoveCaret(0x41, 0); }, u"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawText2 t;
        // Must start at 0, since rows whose script ignores it expect 0.
        long n = 0;
        EXPECT_EQ(c.script(t, n), c.result);
        EXPECT_EQ(Str(t.GetText()), c.text);
        EXPECT_EQ(t.GetCaretChar(), c.caret);
        EXPECT_EQ(n, c.count);
        // An end of 0, or an end equal to the start, means nothing is selected. The caret may then
        // equal the length, which is the place after the last character.
        if (!t.GetSelEnd() || t.GetSelStart() == t.GetSelEnd()) {
            EXPECT_LE(t.GetCaretChar(), t.GetLength());
        }
    }
}

// The caret character's direction goes from 0 to 1 with the first form feed and back to 0 with the
// second.
TEST(DrawText2, FormFeedsSwitchTheCaretDirectionAndBackspaceAtZeroLeavesTheFlag)
{
    CDrawText2 t;
    t.AddText(u"\f");
    EXPECT_EQ(t.GetCaretDrawChar()->GetDir(), 1);
    t.AddText(u"\f");
    EXPECT_EQ(t.GetCaretDrawChar()->GetDir(), 0);

    CDrawnText e;
    // Without this the flag checked after the backspace could stem from the block's construction.
    e.Drawn();
    EXPECT_EQ(e.AddCtrlChar(8, 1), 0);
    EXPECT_EQ(e.IsChanged(), 0);
    // Returns 0 just like the backspace that did nothing, yet marks the block. The return value
    // therefore does not tell whether the text changed.
    EXPECT_EQ(e.AddCtrlChar(13, 1), 0);
    EXPECT_EQ(e.IsChanged(), 1);
}

TEST(DrawText2, ShiftExtendsTheSelectionAndSelectAllTakesTheWholeText)
{
    CDrawText2 t;
    t.AddText(u"abcd");
    // An empty selection at 1 fixes the anchor. Two shifted steps to the right then move the end
    // from 1 to 3.
    t.SetSel(1, 1);
    t.MoveCaret(0x27, 1);
    t.MoveCaret(0x27, 1);
    EXPECT_EQ(t.GetSelStart(), 1);
    EXPECT_EQ(t.GetSelEnd(), 3);
    EXPECT_EQ(Str(t.GetSelectText()), u"bc");
    // The modifier 3 combines Shift (1) and Ctrl (2), so the caret goes to 0 while the anchor
    // stays at 1. The selection is reported in ascending order, 0 to 1, although it was extended
    // backwards.
    t.MoveCaret(0x24, 3);
    EXPECT_EQ(t.GetSelStart(), 0);
    EXPECT_EQ(t.GetSelEnd(), 1);

    // An end of -1 stands for the end of the text, here 4, and the caret moves there.
    t.SetSel(0, -1);
    EXPECT_EQ(t.GetCaretChar(), 4);
    EXPECT_EQ(Str(t.GetSelectText()), u"abcd");
    EXPECT_EQ(Str(t.GetSelectText(1, -1)), u"bcd");
    // Removes the whole selection, not one character. It also shows that reading the range from 1
    // above left the selection at 0 to 4.
    t.AddCtrlChar(8, 1);
    EXPECT_EQ(t.GetLength(), 0);
    EXPECT_EQ(t.GetCaretChar(), 0);
}

TEST(DrawText2, SettersMarkOnlyOnChange)
{
    CDrawnText t;
    // Twelve different values, so the line mode read back as 2 can only have come from the second
    // argument.
    t.SetFitting(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    t.SetBasePos(2, 3);
    t.Drawn();
    ASSERT_EQ(t.IsChanged(), 0);
    t.SetFitting(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    t.SetJustified(3);
    t.SetTabWidth(100);
    t.SetBasePos(2, 3);
    EXPECT_EQ(t.IsChanged(), 0);
    // 13 differs from all twelve values set above, so this is a real change whichever of them it
    // replaces.
    t.SetFittingMinLineSpace(13);
    EXPECT_EQ(t.IsChanged(), 1);
    EXPECT_EQ(t.GEtFittingLineMode(), 2);
    EXPECT_EQ(t.GetJustified(), 3);
    // 6 is not kept as given but becomes 8, and the caret character receives the adjusted value
    // too.
    t.SetAntiScale(6);
    EXPECT_EQ(t.GetAntiScale(), 8);
    EXPECT_EQ(t.GetCaretDrawChar()->GetAntiScale(), 8);
}

// Follows three origins through the chain: where a character starts, where its line starts and
// where its block starts. A line feed restarts line and block, a form feed only the line.
TEST(DrawText2, ChainAfterLineFeedAndFormFeed)
{
    CDrawText2 t;
    t.SetBasePos(1, 2);
    t.AddText(u"a\nb\fc");
    // Must come before RefreshAll, which copies these ends into the starts checked below.
    SpreadNextPositions(t);
    t.RefreshAll();
    // Character i starts at (10 i, 100 i), the end of the one before it; character 0 starts at the
    // block's own position. The breaks at 1 and 3 still belong to the line they end, so the new
    // origins first show at 2 and 4.
    const struct { int i; double base[2], line[2], block[2]; int dir; } cases[] = {
        {0, {1, 2}, {1, 2}, {1, 2}, 0},
        {1, {10, 100}, {1, 2}, {1, 2}, 0},
        {2, {20, 200}, {20, 200}, {20, 200}, 0},   // after the line feed
        {3, {30, 300}, {20, 200}, {20, 200}, 0},   // the form feed keeps the direction before it
        {4, {40, 400}, {40, 400}, {20, 200}, 1},   // after the form feed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.i);
        const CDrawChar* p = t.GetDrawChar(c.i);
        EXPECT_EQ(p->GetBasePosX(), c.base[0]);
        EXPECT_EQ(p->GetBasePosY(), c.base[1]);
        EXPECT_EQ(p->GetLineBaseX(), c.line[0]);
        EXPECT_EQ(p->GetLineBaseY(), c.line[1]);
        EXPECT_EQ(p->GetBlockBaseX(), c.block[0]);
        EXPECT_EQ(p->GetBlockBaseY(), c.block[1]);
        EXPECT_EQ(p->GetDir(), c.dir);
    }
    // The caret after the last character starts where it ends.
    EXPECT_EQ(t.GetCaretDrawChar()->GetBasePosX(), 50);
    // The caret's line is the one opened by the form feed, whose first character starts at 40.
    EXPECT_EQ(t.GetCaretDrawChar()->GetLineBaseX(), 40);
}

// Areas move by whole pixels while characters keep the fraction. The shift is the difference of
// the rounded positions, not the rounded difference.
TEST(DrawText2, SetBasePosKeepsTheWholePixelOffsetOfTheAreas)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        CDrawText2 t;
        t.SetTextDrawMode(mode);
        t.AddText(u"a");
        // A made-up area position, so that a shift of one pixel can be seen without drawing.
        t.GetDispEria().x = 10;
        const double x0 = t.GetDrawChar(0)->GetBasePosX();
        // 0.4 rounds to 0, so the area stays at 10.
        t.SetBasePos(0.4, 0);
        EXPECT_EQ(t.GetDispEria().x, 10);
        EXPECT_EQ(t.GetFirstLineStartX(), 0);
        // The step from 0.4 to 0.8 is itself only 0.4 and would round to 0. Measured between
        // rounded positions it is 1 - 0 = 1, so the area goes to 11; rounding each step alone
        // would let the areas drift away from the text.
        t.SetBasePos(0.8, 0);
        EXPECT_EQ(t.GetDispEria().x, 11);
        // The guide differs by mode: the same 0.8 gives 1 in mode 1 and 0 in mode 0.
        EXPECT_EQ(t.GetFirstLineStartX(), mode == 1 ? 1 : 0);
        EXPECT_DOUBLE_EQ(t.GetDrawChar(0)->GetBasePosX(), x0 + 0.8);
        EXPECT_DOUBLE_EQ(t.GetBasePosX(), 0.8);
    }
}

TEST(DrawText2, CaretBarOfAnEmptyBlockAndAfterALineFeed)
{
    CFixedMetricsDevice dev;
    // The bar's x is 10.6 plus the offset 3, 13.6, rounded to 14; truncating would give 13. In
    // mode 0 the bar starts 35, the ascent, above the base line and is 36 high; in mode 1 both
    // figures are 40.
    const struct { int mode; int x, y, v, h; } cases[] = {
        {0, 14, 20 - 35, 36, 0},
        {1, 14, 20 - 40, 40, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CDrawText2 t;
        t.SetTextDrawMode(c.mode);
        t.SetBasePos(10.6, 20.4);
        // An empty block has no other character to measure, so both the device and the offset of 3
        // go to the caret character.
        t.GetCaretDrawChar()->SetCharDevice(&dev);
        t.GetCaretDrawChar()->SetBaseAddX(3);
        // Starting v and h at -1 proves that the expected h of 0 was written by the call.
        int x = 0, y = 0, v = -1, h = -1;
        ASSERT_EQ(t.GetCaretInfo(x, y, v, h), 1);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(v, c.v);
        EXPECT_EQ(h, c.h);
    }

    CDrawText2 t;
    t.SetTextDrawMode(0);
    t.GetCaretDrawChar()->SetCharDevice(&dev);
    ASSERT_EQ(t.GetCaretDrawChar()->RenewTextMetric(), 1);
    t.AddText(u"a\nb");
    SpreadNextPositions(t);
    t.RefreshAll();
    // Caret 2 stands right after the line feed, whose end was set to (20, 200). The bar therefore
    // starts there and not on the first line.
    t.SetCaretChar(2);
    int x = 0, y = 0, v = 0, h = 0;
    ASSERT_EQ(t.GetCaretInfo(x, y, v, h), 1);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 200 - 35);

    // Valid indices are 0 to 2. One past the end and one before the start both yield a zero edge
    // instead of reading outside the text.
    EXPECT_EQ(t.GetCharRect(3).right, 0);
    EXPECT_EQ(t.GetCharRect(-1).left, 0);
}

TEST(DrawText2, RubiesAreMadeReusedAndReplaced)
{
    CDrawText2 t;
    // Set before the text is added, so the base characters have size 20 and the ruby made over
    // them gets half of it, 10.
    t.GetCaretDrawChar()->SetSize(20);
    t.AddText(u"abcdef");
    ASSERT_EQ(t.AddRuby(2, 4, u"xyz"), 1);
    ASSERT_EQ(t.GetDrawRubySize(), 1);
    CDrawRuby* r = t.GetDrawRuby(0);
    EXPECT_EQ(Str(r->GetText()), u"xyz");
    for (CDrawChar* p : r->GetDrawCharArray()) EXPECT_EQ(p->GetSize(), 10);

    // The same range again keeps the CDrawRuby object and replaces its characters, so a pointer to
    // the run stays valid. The mark merges into q, which leaves two characters.
    ASSERT_EQ(t.AddRuby(2, 4, u"pq\u0301"), 1);
    ASSERT_EQ(t.GetDrawRubySize(), 1);
    EXPECT_EQ(t.GetDrawRuby(0), r);
    EXPECT_EQ(r->GetDrawCharSize(), 2);
    EXPECT_EQ(Str(r->GetText()), u"pq\u0301");
    EXPECT_EQ(r->GetDrawChar(0)->GetSize(), 10);

    // With six characters these are a start below 0, a start at the length, an empty range and an
    // end past the length.
    for (auto bad : {std::pair{-1, 2}, {6, 7}, {2, 2}, {2, 7}}) {
        EXPECT_EQ(t.AddRuby(bad.first, bad.second, u"x"), 0);
    }
    EXPECT_EQ(t.AddRuby(0, 1, u""), 0);
    // The refused calls must leave the existing run over 2 to 4 in place.
    EXPECT_EQ(t.GetDrawRubySize(), 1);
    EXPECT_EQ(t.ClearRubyAll(), 1);
    EXPECT_EQ(t.GetDrawRubySize(), 0);
}

TEST(DrawText2, RubyOverlapsAndLinks)
{
    // s and e are the range of the run "r" before the action, newS and newE after it, with -1 when
    // it must be gone. Inserting at its start (3) shifts it to 4 to 6, at its end (5) leaves it
    // alone, and at 4 removes it. Deleting characters 0 to 2 shifts it by two, to 1 to 3. A merged
    // selector adds no character, so nothing shifts.
    const struct { const char* what; int s, e; std::function<void(CDrawText2&)> act; int newS, newE; } cases[] = {
        {"new start inside", 1, 3, [](CDrawText2& t) { t.AddRuby(2, 5, u"n"); }, -1, -1},
        {"new end inside", 1, 3, [](CDrawText2& t) { t.AddRuby(0, 2, u"n"); }, -1, -1},
        {"wholly inside the new run", 2, 3, [](CDrawText2& t) { t.AddRuby(1, 4, u"n"); }, 2, 3},
        {"insert before", 3, 5, [](CDrawText2& t) { t.SetCaretChar(3); t.AddText(u"z"); }, 4, 6},
        {"insert inside", 3, 5, [](CDrawText2& t) { t.SetCaretChar(4); t.AddText(u"z"); }, -1, -1},
        {"insert after", 3, 5, [](CDrawText2& t) { t.SetCaretChar(5); t.AddText(u"z"); }, 3, 5},
        {"delete inside", 3, 5, [](CDrawText2& t) { t.SetCaretChar(4); t.DeleteChar(); }, -1, -1},
        {"delete before", 3, 5, [](CDrawText2& t) { t.SetCaretChar(1); t.DeleteChar(); }, 2, 4},
        {"backspace before", 3, 5, [](CDrawText2& t) { t.SetCaretChar(1); t.AddCtrlChar(8, 1); }, 2, 4},
        {"selection over it", 3, 5, [](CDrawText2& t) { t.SetSel(2, 4); t.DeleteChar(); }, -1, -1},
        {"selection before it", 3, 5, [](CDrawText2& t) { t.SetSel(0, 2); t.DeleteChar(); }, 1, 3},
        {"merged selector before it", 3, 5, [](CDrawText2& t) { t.SetCaretChar(1); t.AddText(u"\xDB40\xDD00"); },
         3, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawText2 t;
        t.AddText(u"abcdefg");
        ASSERT_EQ(t.AddRuby(c.s, c.e, u"r"), 1);
        c.act(t);
        bool bFound = false;
        // The run is looked up by its text, because the action may have added a second run "n" to
        // the list.
        for (int i = 0; i < int(t.GetDrawRubySize()); ++i)
            if (Str(t.GetDrawRuby(i)->GetText()) == u"r") {
                bFound = true;
                EXPECT_EQ(t.GetDrawRuby(i)->GetStart(), c.newS);
                EXPECT_EQ(t.GetDrawRuby(i)->GetEnd(), c.newE);
            }
        // Also covers the rows with -1, for which the range checks inside the loop must never be
        // reached.
        EXPECT_EQ(bFound, c.newS >= 0);
    }
}

TEST(DrawText2, RubyAutoFontSizeStaysInRange)
{
    // Values above 0 and up to 1 are kept. Anything else becomes 1 rather than the nearest limit,
    // so -2 gives 1 as well.
    const struct { double in, out; } cases[] = {{0, 1}, {-2, 1}, {2.5, 1}, {0.3, 0.3}, {1, 1}};
    for (const auto& c : cases) {
        CDrawRuby r;
        r.SetAutoFontSize(c.in);
        EXPECT_EQ(r.GetAutoFontSize(), c.out) << c.in;
    }
}

TEST(DrawText2, CopyTakesCharactersRubiesSettingsCaretAndSelection)
{
    CDrawText2 src;
    src.SetDir(1);
    src.SetFittingWidth(300);
    src.SetBasePos(5, 6);
    src.AddText(u"abc");
    src.AddRuby(0, 2, u"xy");
    src.SetSel(1, 3);

    CDrawText2 copy;
    // Earlier content shows that the assignment replaces the characters instead of appending to
    // them.
    copy.AddText(u"old");
    copy = src;
    EXPECT_EQ(Str(copy.GetText()), u"abc");
    ASSERT_EQ(copy.GetDrawRubySize(), 1);
    // The copy has ruby objects of its own, so a change to a run in one block does not reach the
    // other.
    EXPECT_NE(copy.GetDrawRuby(0), src.GetDrawRuby(0));
    EXPECT_EQ(Str(copy.GetDrawRuby(0)->GetText()), u"xy");
    EXPECT_EQ(copy.GetDrawRuby(0)->GetEnd(), 2);
    EXPECT_EQ(copy.GetDir(), 1);
    EXPECT_EQ(copy.GetFittingWidth(), 300);
    EXPECT_EQ(copy.GetBasePosX(), 5);
    EXPECT_EQ(copy.GetCaretChar(), src.GetCaretChar());
    EXPECT_EQ(copy.GetSelStart(), 1);
    EXPECT_EQ(copy.GetSelEnd(), 3);

    CDrawText2 info;
    info.AddText(u"zz");
    // Takes over the settings only: the source's characters do not arrive, and the block's own
    // "zz" is dropped.
    info.SetDrawTextInfo(src);
    EXPECT_EQ(info.GetLength(), 0);
    EXPECT_EQ(info.GetDir(), 1);

    const CDrawText2 constructed(src);
    EXPECT_EQ(Str(constructed.GetText()), u"abc");
}

TEST(DrawText2, AttributeKindsOnTheSelectionAndTheCaret)
{
    struct Case {
        const char* what;
        double size;
        double widthPer;
        std::function<void(CDrawText2&)> act;
        double selSize;     // the selected character afterwards
        double selWidth;
        double caretSize;   // the caret character, without a selection
        double caretWidth;
    };
    // With a selection, a step works on the magnitude and keeps the sign: -20 with step 5 gives
    // -25, and step -25 would cross zero, so it stops at 0. The caret alone gives 0 in both rows.
    // A width of 0 counts as 100, both as the start of a step (0 + 10 gives 110) and as its result
    // (100 - 100 gives 100).
    const Case cases[] = {
        {"size step stays negative", -20, 100, [](CDrawText2& t) { t.SetCaretFontSize(5, 1); }, -25, 100, 0, 100},
        {"size step crossing zero stops at 0", -20, 100, [](CDrawText2& t) { t.SetCaretFontSize(-25, 1); }, 0,
         100, 0, 100},
        {"absolute size", 20, 100, [](CDrawText2& t) { t.SetCaretFontSize(-7, 0); }, -7, 100, -7, 100},
        {"width step from 0", 20, 0, [](CDrawText2& t) { t.SetCaretFontWidthPer(10, 1); }, 20, 110, 20, 110},
        {"width step to 0 gives 100", 20, 100, [](CDrawText2& t) { t.SetCaretFontWidthPer(-100, 1); }, 20, 100,
         20, 100},
        {"absolute width of 0 reads as 100", 20, 50, [](CDrawText2& t) { t.SetCaretFontWidthPer(0, 0); }, 20, 100,
         20, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same action takes two paths: with a selection it changes the selected characters,
        // without one the caret character.
        for (bool bSel : {true, false}) {
            CDrawText2 t;
            // Needed for the second character, which gets its size only from the caret while it is
            // typed.
            t.GetCaretDrawChar()->SetSize(c.size);
            t.AddText(u"ab");
            t.GetCaretDrawChar()->SetSize(c.size);
            t.GetCaretDrawChar()->SetFont(u"", 0, c.size, c.widthPer, 100, 0, 0, 1);
            t.GetDrawChar(0)->SetFont(u"", 0, c.size, c.widthPer, 100, 0, 0, 1);
            if (bSel) t.SetSel(0, 1);
            c.act(t);
            const CDrawChar* p = bSel ? t.GetDrawChar(0) : t.GetCaretDrawChar();
            EXPECT_EQ(p->GetSize(), bSel ? c.selSize : c.caretSize) << bSel;
            EXPECT_EQ(p->GetWidthPer(), bSel ? c.selWidth : c.caretWidth) << bSel;
            if (bSel) {
                // The character outside the selection must keep its size.
                EXPECT_EQ(t.GetDrawChar(1)->GetSize(), c.size);
            }
        }
    }
}

TEST(DrawText2, SpacingSkipsTheLastSelectedCharacterUnlessItEndsTheText)
{
    // Spacing lies after a character, so the last selected one is skipped: 0 to 3 of four changes
    // only 0 and 1. It is included when the selection ends the text or holds one character. With
    // just a caret, the character before it changes, but only if the caret is inside the text. A
    // caret of -1 selects s to e instead, and an empty caretSpace skips the caret checks.
    const struct { const char* what; long s, e; int caret; std::vector<long> spaces, caretSpace; } cases[] = {
        {"three of four selected", 0, 3, -1, {5, 5, 0, 0}, {}},
        {"the whole text from 0", 0, -1, -1, {5, 5, 5, 5}, {}},
        {"one character", 2, 3, -1, {0, 0, 5, 0}, {}},
        {"caret inside", 0, 0, 2, {0, 5, 0, 0}, {5}},
        {"caret at the end", 0, 0, 4, {0, 0, 0, 0}, {5}},
        {"caret at 0", 0, 0, 0, {0, 0, 0, 0}, {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawText2 t;
        t.AddText(u"abcd");
        if (c.caret >= 0) t.SetCaretChar(c.caret);
        else t.SetSel(c.s, c.e);
        t.SetCaretSpace(5, 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(t.GetDrawChar(i)->GetSpace(), c.spaces[size_t(i)]) << i;
        if (!c.caretSpace.empty()) {
            EXPECT_EQ(t.GetCaretSpace(), c.caretSpace[0]);
            EXPECT_EQ(t.GetCaretChar(), c.caret);
            EXPECT_EQ(t.GetSelStart(), t.GetSelEnd());
        }
    }
}

TEST(DrawText2, LinkedRubiesFollowTheirBaseCharacter)
{
    CDrawText2 t;
    t.GetCaretDrawChar()->SetSize(20);
    t.AddText(u"abcd");
    t.AddRuby(0, 2, u"x");
    t.AddRuby(2, 4, u"y");
    // Cuts the second run off from its base characters; the first stays linked.
    t.GetDrawRuby(1)->SetLinkProperty(0);
    t.SetSel(0, -1);
    // The linked run follows to half of 40, which is 20, while the unlinked one stays at 10.
    t.SetCaretFontSize(40, 0);
    EXPECT_EQ(t.GetDrawRuby(0)->GetDrawChar(0)->GetSize(), 20);
    EXPECT_EQ(t.GetDrawRuby(1)->GetDrawChar(0)->GetSize(), 10);

    // A run's own setters have no clamp.
    t.GetDrawRuby(1)->SetFontSize(-30, 1);
    EXPECT_EQ(t.GetDrawRuby(1)->GetFontSize(), -20);
    // A run without characters has nothing to read a size from, and the call throws instead of
    // returning a default.
    CDrawRuby empty;
    bool bThrown = false;
    try {
        empty.GetFontSize();
    } catch (CInvalidArgException* e) {
        bThrown = true;
        // The exception arrives as a pointer, so the handler has to release it.
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
}

TEST(DrawText2, HidingSwappingAndComparingAttributes)
{
    CDrawText2 t;
    // An empty block counts as uniform, whereas swapping with nothing to swap reports 0.
    EXPECT_EQ(t.IsSameAllCharAttribute(), 1);
    EXPECT_EQ(t.SwapCaretWHPer(), 0);
    t.AddText(u"ab");
    EXPECT_EQ(t.IsSameAllCharAttribute(), 1);
    // Changing one of the two characters is enough to make the attributes differ.
    t.GetDrawChar(1)->SetBodySort(1);
    EXPECT_EQ(t.IsSameAllCharAttribute(), 0);
    t.SetSel(0, 1);
    // Makes width and height unequal, 50 and 100; otherwise the swap could not be seen.
    t.SetCaretFontWidthPer(50, 0);
    EXPECT_EQ(t.SwapCaretWHPer(), 1);
    EXPECT_EQ(t.GetDrawChar(0)->GetWidthPer(), 100);
    EXPECT_EQ(t.GetDrawChar(0)->GetHeightPer(), 50);

    CDrawnText h;
    h.AddText(u"ab");
    h.SetSel(0, -1);
    h.SetCaretVisible(0);
    EXPECT_EQ(h.GetDrawChar(0)->GetVisibleFlag(), 0);
    EXPECT_EQ(Str(h.GetDispText()), u"");
}

// The block's bytes must equal those of a bare figure with the same body sort. Text and direction
// are set on the block alone, so writing either would make the two differ.
TEST(DrawText2, ArchivesOnlyItsFigurePartAndBothClassesAreCreatable)
{
    CDrawText2 t;
    t.SetBodySort(1);
    t.AddText(u"abc");
    t.SetDir(1);
    CDrawGraph2 figure;
    figure.SetBodySort(1);
    const std::string bytes = kwtest::StoreBytes([&](CArchive& ar) { t.Serialize(ar); });
    EXPECT_EQ(bytes, kwtest::StoreBytes([&](CArchive& ar) { figure.Serialize(ar); }));

    for (const char* name : {"CDrawText2", "CDrawRuby"}) {
        // Finds the class by its name at run time, which works only if the class is registered
        // under exactly that name.
        const CRuntimeClass* rc = CRuntimeClass::FromName(name);
        ASSERT_NE(rc, nullptr) << name;
        CObject* p = rc->CreateObject();
        EXPECT_NE(p, nullptr) << name;
        // CreateObject hands ownership to the caller.
        delete p;
    }
}

TEST(DrawText2, HandedOverRunsAndTheCaretTemplate)
{
    CDrawText2 t;
    t.AddText(u"abc");
    CDrawChar tmpl;
    tmpl.SetSize(7);
    tmpl.SetDir(1);
    // Allocated here but not deleted: the block takes the run over through AddRuby, and this
    // pointer still refers to the same object afterwards.
    auto* run = new CDrawRuby;
    run->SetStart(1);
    run->SetEnd(2);
    run->AddChar(new CDrawChar(tmpl));
    run->GetDrawChar(0)->SetChar(u'k');
    // A combining unit joins the run's own last character; sizes are kept.
    EXPECT_EQ(t.AddRuby(run, &tmpl, u"\u0301m"), 1);
    ASSERT_EQ(t.GetDrawRubySize(), 1);
    EXPECT_EQ(Str(run->GetText()), u"k\u0301m");
    // The new character takes 7 from the template as it is, without the halving that applies when
    // a run is made from plain text.
    EXPECT_EQ(run->GetDrawChar(1)->GetSize(), 7);
    EXPECT_EQ(run->GetStart(), 1);

    // Without a selection the caret also takes the template's direction;
    // with one the selected characters keep theirs.
    t.SetCaret(&tmpl);
    EXPECT_EQ(t.GetCaretFontSize(), 7);
    EXPECT_EQ(t.GetCaretDrawChar()->GetDir(), 1);
    t.SetSel(0, 1);
    t.SetCaret(&tmpl);
    EXPECT_EQ(t.GetDrawChar(0)->GetSize(), 7);
    EXPECT_EQ(t.GetDrawChar(0)->GetDir(), 0);
}

TEST(DrawText2, RefreshSelectPushesTheBlockDirectionWithoutFlipping)
{
    CDrawText2 t;
    // The form feed is character 1, so b at 2 has direction 1 while the block's own direction is
    // 0.
    t.AddText(u"a\fb");
    ASSERT_EQ(t.GetDrawChar(2)->GetDir(), 1);
    // With nothing selected the call still returns 1 but leaves the characters alone.
    EXPECT_EQ(t.RefreshSelect(), 1);
    EXPECT_EQ(t.GetDrawChar(2)->GetDir(), 1);
    t.SetSel(2, 3);
    // Gives the selected b the block's direction 0, although it stands after a form feed.
    EXPECT_EQ(t.RefreshSelect(), 1);
    EXPECT_EQ(t.GetDrawChar(2)->GetDir(), 0);
    // Works the directions out again from the form feeds, which undoes the value pushed above.
    t.RefreshDir();
    EXPECT_EQ(t.GetDrawChar(2)->GetDir(), 1);
}
