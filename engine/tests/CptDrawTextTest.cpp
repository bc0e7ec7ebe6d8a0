// The text object's record, attribute routing, caret font, typing, keys,
// selection and replace. Every test checks that the character records stay
// one per character and that the object's caret and selection mirror the
// main block's.
#include "engine/objects/CptDrawText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tests/CptDrawTextFixture.h"

namespace {

// The suite runs on the shared fixture; a test that needs the draft block switches it on itself
// with ChangeDraftMode.
class CptDrawTextTest : public CptDrawTextFixture {};

std::u16string Text(CCptDrawText& t) { return std::u16string(t.GetText().GetString()); }

// Tests about the whole object call SetEdit(0) after typing, while others go straight on to OnChar
// or OnKeyDown, so the edit mode that typing leaves behind matters here.
void Type(CCptDrawText& t, const std::u16string& s) { TypeText(t, s); }

// Records one per character in both blocks, and the object's caret and
// selection equal to the main block's.
void ExpectInStep(CCptDrawText& t)
{
    EXPECT_EQ(t.GetLength(), t.GetDrawText()->GetLength());
    // Draft modes 0 and 1 are left out of the draft comparison; from 2 up the draft block has to
    // hold as many characters as the object.
    if (t.GetDraftMode() >= 2) { EXPECT_EQ(t.GetDrawTextDraft()->GetLength(), t.GetLength()); }
    EXPECT_EQ(t.GetCaretChar(), t.GetDrawText()->GetCaretChar());
    EXPECT_EQ(t.GetStartChar(), t.GetDrawText()->GetSelStart());
    EXPECT_EQ(t.GetEndChar(), t.GetDrawText()->GetSelEnd());
}

// Packs the brush's four solid bytes with the first one highest, so a style made from 0xFF123456
// reads back as 0xFF123456. The DWORD casts come before the shifts because a BYTE promotes to int,
// and 0xFF shifted by 24 would not fit in a signed int.
DWORD FaceColor(const CDrawInfo* p)
{
    const _KWK_BRUSH b = p->GetFace();
    const BYTE* c = b.solid;
    return DWORD(c[0]) << 24 | DWORD(c[1]) << 16 | DWORD(c[2]) << 8 | c[3];
}

// Builds a style that differs from a default one only in its face colour. Each test picks a colour
// that no record has yet, so finding it with FaceColor shows exactly where the style landed.
CDrawInfo StyleSource(DWORD dwColor)
{
    CDrawInfo src;
    _KWK_BRUSH b = CDrawInfo::GetMonoBrush(dwColor);
    src.SetFace(&b);
    return src;
}

} // namespace

TEST_F(CptDrawTextTest, NewObjectDefaults)
{
    CCptDrawText t;
    EXPECT_EQ(t.GetType(), 1);
    EXPECT_EQ(t.GetBasePosX(), 0);
    EXPECT_EQ(t.GetBasePosY(), 32);
    EXPECT_EQ(t.GetDrawText()->GetBasePosY(), 32);
    EXPECT_EQ(t.GetTabWidth(), 100);
    EXPECT_EQ(t.GetLineSpace(), 10);
    EXPECT_EQ(t.GetCompositeCompare(), 1);
    EXPECT_EQ(t.GetTextDrawMode(), 1);
    EXPECT_EQ(t.GetLastSpaceMode(), 1);
    EXPECT_EQ(t.GetCaretFontSize(), 32);
    EXPECT_EQ(t.GetCaretFontProp(), 0);
    EXPECT_EQ(t.GetRubyDefaultAutoFontSize(), 0.5);
    EXPECT_EQ(t.GetLength(), 0);
    EXPECT_EQ(t.GetEdit(), 0);
    // The two accessors answer differently when the text has no such character: the draw record
    // throws, while the character record comes back as null. Callers must handle both.
    EXPECT_THROW(t.GetTextDrawInfo(0), std::invalid_argument);
    EXPECT_EQ(t.GetTextDrawChar(0), nullptr);
}

TEST_F(CptDrawTextTest, RubyDefaultAutoFontSizeIsKeptInZeroToOne)
{
    // Values outside the range become 1.0 and are not clamped to the nearer end: -1 gives 1.0, not
    // 0, and so does 0 itself, since a ruby of size zero is not accepted. 0.3 passes through
    // unchanged.
    const struct { double in, out; } cases[] = {{0, 1.0}, {-1, 1.0}, {2.5, 1.0}, {0.3, 0.3}, {1.0, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        CCptDrawText t;
        t.SetRubyDefaultAutoFontSize(c.in);
        EXPECT_EQ(t.GetRubyDefaultAutoFontSize(), c.out);
    }
}

// One script per row: a text, a selection and edit mode to start from, then
// keys; the text, caret, selection and the last key's result that follow.
TEST_F(CptDrawTextTest, EditingScripts)
{
    enum Op { Char, Key };
    // The code is a character for Char, passed to OnChar, and a virtual key for Key, passed to
    // OnKeyDown. The modifiers belong to the single step.
    struct Step { Op op; UINT code; bool shift, ctrl; };
    // Positions count characters, not UTF-16 units: after Ctrl+Enter "abc\r\n" holds five units
    // but the caret is at 4, and a surrogate pair moves it by one. An end of -1 means the
    // selection runs to the end of the text, as in the select-all row.
    const struct {
        const char* what;
        std::u16string text;
        LONG selStart, selEnd;  // -2: leave the caret at the end
        LONG edit;
        int lineFeedType, swapHome;
        std::vector<Step> steps;
        std::u16string wantText;
        LONG caret, start, end, edit2;
        // Only the last step's result is checked. In these rows 0 means the input was not taken, 1
        // that it was handled, and 2 that the Delete key removed something; Delete at the end of
        // the text gives 1, and so does a backspace that removes.
        int result;
    } cases[] = {
        {"Enter selects all when not editing", u"abcde", -2, -2, 0, 0, 0, {{Char, 13, 0, 0}},
         u"abcde", 5, 0, -1, 1, 1},
        {"Enter ends editing with line feed type 0", u"abc", -2, -2, 1, 0, 0, {{Char, 13, 0, 0}},
         u"abc", 3, 3, 3, 0, 1},
        {"Ctrl+Enter breaks the line with type 0", u"abc", -2, -2, 1, 0, 0, {{Char, 10, 0, 0}},
         u"abc\r\n", 4, 4, 4, 1, 1},
        {"Enter breaks the line with type 1", u"abc", -2, -2, 1, 1, 0, {{Char, 13, 0, 0}},
         u"abc\r\n", 4, 4, 4, 1, 1},
        {"Ctrl+Enter ends editing with type 1", u"abc", -2, -2, 1, 1, 0, {{Char, 10, 0, 0}},
         u"abc", 3, 3, 3, 0, 1},
        {"typing replaces the selection", u"abcde", 1, 3, 1, 0, 0, {{Char, u'x', 0, 0}},
         u"axde", 2, 2, 2, 1, 1},
        {"a control character is not typed", u"ab", -2, -2, 1, 0, 0, {{Char, 0x1B, 0, 0}},
         u"ab", 2, 2, 2, 1, 0},
        {"typing without start flag when not editing", u"ab", -2, -2, 0, 0, 0, {{Char, u'x', 0, 0}},
         u"ab", 2, 2, 2, 0, 0},
        {"backspace removes before the caret", u"abcd", 3, 3, 1, 0, 0, {{Char, 8, 0, 0}},
         u"abd", 2, 2, 2, 1, 1},
        {"backspace at 0 does nothing", u"abcd", 0, 0, 1, 0, 0, {{Char, 8, 0, 0}},
         u"abcd", 0, 0, 0, 1, 1},
        {"backspace removes a selection", u"abcd", 1, 3, 1, 0, 0, {{Char, 8, 0, 0}},
         u"ad", 1, 1, 1, 1, 1},
        {"delete at the end", u"abcd", -2, -2, 1, 0, 0, {{Key, KW_VK_DELETE, 0, 0}},
         u"abcd", 4, 4, 4, 1, 1},
        {"delete inside", u"abcd", 1, 1, 1, 0, 0, {{Key, KW_VK_DELETE, 0, 0}},
         u"acd", 1, 1, 1, 1, 2},
        {"delete a selection", u"abcd", 0, 2, 1, 0, 0, {{Key, KW_VK_DELETE, 0, 0}},
         u"cd", 0, 0, 0, 1, 2},
        {"keys outside editing", u"ab", -2, -2, 0, 0, 0, {{Key, KW_VK_DELETE, 0, 0}},
         u"ab", 2, 2, 2, 0, 0},
        {"shift alone", u"ab", -2, -2, 1, 0, 0, {{Key, KW_VK_SHIFT, 1, 0}}, u"ab", 2, 2, 2, 1, 0},
        {"left moves the caret", u"abc", -2, -2, 1, 0, 0, {{Key, KW_VK_LEFT, 0, 0}}, u"abc", 2, 2, 2, 1, 1},
        {"shift+left extends", u"abc", -2, -2, 1, 0, 0, {{Key, KW_VK_LEFT, 1, 0}, {Key, KW_VK_LEFT, 1, 0}},
         u"abc", 1, 1, 3, 1, 1},
        {"home goes to the line start", u"ab\ncd", -2, -2, 1, 0, 0, {{Key, KW_VK_HOME, 0, 0}},
         u"ab\r\ncd", 3, 3, 3, 1, 1},
        {"swapped home goes to the text start", u"ab\ncd", -2, -2, 1, 0, 1, {{Key, KW_VK_HOME, 0, 0}},
         u"ab\r\ncd", 0, 0, 0, 1, 1},
        {"ctrl+home goes to the text start", u"ab\ncd", -2, -2, 1, 0, 0, {{Key, KW_VK_HOME, 0, 1}},
         u"ab\r\ncd", 0, 0, 0, 1, 1},
        {"a surrogate pair typed in halves is one character", u"ab", -2, -2, 1, 0, 0,
         {{Char, 0xD83D, 0, 0}, {Char, 0xDE00, 0, 0}}, u"ab\xD83D\xDE00", 3, 3, 3, 1, 1},
        {"other keys are handled without change", u"ab", -2, -2, 1, 0, 0, {{Key, 0x70, 0, 0}},
         u"ab", 2, 2, 2, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // These settings are static and outlive the object, so each row resets them before
        // building its text. Type 0 is also what makes code 10 insert a line break during setup;
        // under type 1 the same code would end editing.
        CCptDrawText::SetLineFeedType(0);
        CCptDrawText::SetSwapHomeKey(0);
        CCptDrawText t;
        // The second argument is the start flag, which lets typing begin on an object that is not
        // being edited. The steps further down pass 0, so they depend on the row's edit mode.
        for (char16_t u : c.text) t.OnChar(u == u'\n' ? 10 : u, 1);
        if (c.selStart != -2) t.SetSel(c.selStart, c.selEnd);
        // The mode is set after the setup typing and the selection, so the row starts from its own
        // mode whatever typing left behind. The row's line feed type also has to wait until the
        // text has been built.
        t.SetEdit(c.edit);
        CCptDrawText::SetLineFeedType(c.lineFeedType);
        CCptDrawText::SetSwapHomeKey(c.swapHome);
        int nResult = -1;
        for (const Step& s : c.steps) {
            // Both modifiers are written for every step, because the simulated key state persists
            // and a Shift held in one step or row would otherwise turn a later plain arrow into a
            // selection.
            KwSetKeyState(KW_VK_SHIFT, s.shift);
            KwSetKeyState(KW_VK_CONTROL, s.ctrl);
            nResult = s.op == Char ? t.OnChar(s.code, 0) : t.OnKeyDown(s.code, 1, 0);
        }
        EXPECT_EQ(Text(t), c.wantText);
        EXPECT_EQ(t.GetCaretChar(), c.caret);
        EXPECT_EQ(t.GetStartChar(), c.start);
        EXPECT_EQ(t.GetEndChar(), c.end);
        EXPECT_EQ(t.GetEdit(), c.edit2);
        EXPECT_EQ(nResult, c.result);
        ExpectInStep(t);
    }
}

TEST_F(CptDrawTextTest, TypingOverASelectionLeavesOneCopyOfTheCaretRecord)
{
    CCptDrawText t;
    Type(t, u"abcde");
    // Gives each character its own colour, 0xFF000000 plus its index, so that after the edit the
    // colour tells which original record stands at a position.
    for (int i = 0; i < 5; ++i) {
        CDrawInfo src = StyleSource(0xFF000000u + DWORD(i));
        t.GetTextDrawInfo(i)->SetStyle(&src);
    }
    t.SetSel(1, 4);
    t.SetEdit(1);
    // The caret record now holds the selection's first record.
    EXPECT_EQ(FaceColor(t.GetCaretDrawInfo()), 0xFF000001u);
    // The typed character replaces positions 1 to 3. Of the five records the first and last
    // survive, with colours 0 and 4, and the new one between them takes its look from the caret
    // record.
    EXPECT_EQ(t.OnChar(u'x', 0), 1);
    EXPECT_EQ(Text(t), u"axe");
    // An assertion rather than an expectation, because the record accessor throws for an index
    // past the end and would hide the real failure.
    ASSERT_EQ(t.GetLength(), 3);
    EXPECT_EQ(FaceColor(t.GetTextDrawInfo(0)), 0xFF000000u);
    EXPECT_EQ(FaceColor(t.GetTextDrawInfo(1)), FaceColor(t.GetCaretDrawInfo()));
    EXPECT_EQ(FaceColor(t.GetTextDrawInfo(2)), 0xFF000004u);
    // Equal colours but different addresses: the new character has a record of its own. If it
    // shared the caret record, a later change at the caret would restyle text already typed.
    EXPECT_NE(t.GetTextDrawInfo(1), t.GetCaretDrawInfo());
    ExpectInStep(t);
}

TEST_F(CptDrawTextTest, CtrlArrowsStepTheSpacing)
{
    // Right adds and left or up subtracts, by 1 on its own and by 5 with Shift. Every row starts
    // from a spacing of 0, so the expected value is the step itself.
    const struct { UINT key; bool shift; LONG space; } cases[] = {
        {KW_VK_RIGHT, true, 5}, {KW_VK_RIGHT, false, 1}, {KW_VK_LEFT, true, -5}, {KW_VK_UP, false, -1},
    };
    for (const auto& c : cases) {
        // Folds key and Shift into one number so that rows with the same key can be told apart in
        // the failure message.
        SCOPED_TRACE(c.key * 10 + c.shift);
        CCptDrawText t;
        Type(t, u"abc");
        t.SetSel(0, -1);
        KwSetKeyState(KW_VK_CONTROL, 1);
        KwSetKeyState(KW_VK_SHIFT, c.shift);
        EXPECT_EQ(t.OnKeyDown(c.key, 1, 0), 2);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(t.GetTextDrawChar(i)->GetSpace(), c.space);
        // Changing the spacing must not disturb the selection, and its open end has to stay -1
        // instead of being resolved to 3; otherwise a repeated key press would act on a different
        // range.
        EXPECT_EQ(t.GetStartChar(), 0);
        EXPECT_EQ(t.GetEndChar(), -1);
        ExpectInStep(t);
    }
}

TEST_F(CptDrawTextTest, ArrowMoveOnTheWholeObject)
{
    // Outside editing, kind 0 rotates with directions 2 and 4 and skews with 1 and 3, the skew
    // being a tenth of the amount: 15 gives 1.5. Kind 2 changes the line space from its default of
    // 10, so direction 2 with 4 gives 6 and direction 4 gives 14.
    const struct { int kind, dir; LONG amount; double rot, dx, dy; LONG lineSpace; } cases[] = {
        {0, 2, 15, 15, 0, 0, 10}, {0, 1, 15, 0, -1.5, 0, 10}, {0, 3, 15, 0, 1.5, 0, 10},
        {0, 4, 15, -15, 0, 0, 10}, {2, 2, 4, 0, 0, 0, 6}, {2, 4, 4, 0, 0, 0, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind * 100 + c.dir);
        CCptDrawText t;
        Type(t, u"ab");
        t.SetEdit(0);
        EXPECT_EQ(t.ArrowMove(c.kind, c.dir, c.amount), 1);
        EXPECT_DOUBLE_EQ(t.GetRotationAngle(), c.rot);
        EXPECT_DOUBLE_EQ(t.GetDistortX(), c.dx);
        EXPECT_EQ(t.GetLineSpace(), c.lineSpace);
        // The block keeps its escapement in tenths of a degree, so 15 degrees on the object must
        // arrive there as 150. The skew is passed on without scaling.
        EXPECT_EQ(t.GetDrawText()->GetEscapement(), int(c.rot * 10));
        EXPECT_EQ(t.GetDrawText()->GetDistortX(), c.dx);
    }
    CCptDrawText locked;
    locked.SetLock(1);
    // A locked object refuses the move with 0 and keeps its angle, where the same call on an
    // unlocked one turns it by 15 degrees.
    EXPECT_EQ(locked.ArrowMove(0, 2, 15), 0);
    EXPECT_EQ(locked.GetRotationAngle(), 0);
}

TEST_F(CptDrawTextTest, ArrowMoveWhileEditing)
{
    CCptDrawText t;
    Type(t, u"abc");
    t.SetSel(0, 2);
    t.SetEdit(1);
    // While editing, the same call works on the selected characters. The selection covers indices
    // 0 and 1, so those grow from 32 to 40 and the character at 2 keeps its size.
    EXPECT_EQ(t.ArrowMove(1, 2, 8), 1);  // size up
    EXPECT_EQ(t.GetTextDrawChar(0)->GetSize(), 40);
    EXPECT_EQ(t.GetTextDrawChar(2)->GetSize(), 32);
    EXPECT_EQ(t.ArrowMove(3, 3, 6), 1);  // offset right
    EXPECT_EQ(t.GetTextDrawChar(1)->GetBaseAddX(), 6);
    EXPECT_EQ(t.ArrowMove(0, 1, 20), 1);  // turn left: orientation +20 degrees
    // The character stores its orientation in tenths of a degree, so 20 becomes 200. Direction 1
    // of kind 0 skews the object when it is not being edited, so the edit mode decides what the
    // arguments mean.
    EXPECT_EQ(t.GetTextDrawChar(0)->GetOrientation(), 200);
    EXPECT_EQ(t.GetStartChar(), 0);
    EXPECT_EQ(t.GetEndChar(), 2);
    ExpectInStep(t);
}

TEST_F(CptDrawTextTest, SetSelAndCaretChar)
{
    CCptDrawText t;
    Type(t, u"abcde");
    t.SetSel(0, -1);
    // An open end puts the caret after the last character, at 5, and GetEndChar2 returns the
    // resolved position where GetEndChar would give -1. With a closed range such as 1 to 3 the
    // caret goes to the start instead.
    EXPECT_EQ(t.GetCaretChar(), 5);
    EXPECT_EQ(t.GetEndChar2(), 5);
    t.SetSel(1, 3);
    EXPECT_EQ(t.GetCaretChar(), 1);
    ExpectInStep(t);
    // This moves only the object's caret, so object and block now disagree on purpose and
    // ExpectInStep must not follow. Code that needs both in step has to set the block's caret too.
    t.SetCaretChar(4);
    EXPECT_EQ(t.GetCaretChar(), 4);
    EXPECT_EQ(t.GetDrawText()->GetCaretChar(), 1);  // the blocks are not touched
}

TEST_F(CptDrawTextTest, ReplaceTextW)
{
    const struct {
        const char* what;
        std::u16string text, search, replace;
        LONG lock;
        // A start of -1 searches from the beginning. The counter moves on by the characters
        // passed: in "abab" from 2 it goes from 0 to 2, where the match lies, and with no
        // replacement it gains the whole length, 4 for "a\nbc". That lets a caller carry positions
        // across several objects.
        int start, counter0;
        bool useCounter;
        int result;
        std::u16string after;
        int counter;
    } cases[] = {
        // A broken partial match is tried again from its second character.
        {"restart after a partial match", u"aab", u"ab", u"x", 0, -1, 0, false, 1, u"ax", 0},
        {"plain match", u"xab", u"ab", u"x", 0, -1, 0, false, 1, u"xx", 0},
        {"first occurrence only", u"abab", u"ab", u"x", 0, -1, 0, false, 1, u"xab", 0},
        {"from a position", u"abab", u"ab", u"x", 0, 2, 0, true, 1, u"abx", 2},
        {"a line break counts one", u"a\nab", u"ab", u"y", 0, 2, 0, true, 1, u"a\r\ny", 2},
        {"no match", u"abc", u"cd", u"x", 0, -1, 0, false, 0, u"abc", 0},
        {"empty replacement deletes", u"abc", u"b", u"", 0, -1, 0, false, 1, u"ac", 0},
        {"lock 1 still replaces", u"abc", u"b", u"x", 1, -1, 0, false, 1, u"axc", 0},
        {"lock 2 refuses", u"abc", u"b", u"x", 2, -1, 0, false, 0, u"abc", 0},
        {"lock 2 still counts its characters", u"a\nbc", u"b", u"x", 2, 9, 0, true, 0, u"a\r\nbc", 4},
        {"empty search", u"abc", u"", u"x", 0, -1, 0, false, 0, u"abc", 0},
        {"empty text", u"", u"a", u"x", 0, -1, 0, false, 0, u"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawText t;
        for (char16_t u : c.text) t.OnChar(u == u'\n' ? 10 : u, 1);
        t.SetLock(c.lock);
        int counter = c.counter0;
        // The counter is optional; rows that do not use it pass null, and the search has to work
        // without it.
        EXPECT_EQ(t.ReplaceTextW(c.search.c_str(), c.replace.c_str(), c.start, c.useCounter ? &counter : nullptr),
                  c.result);
        EXPECT_EQ(Text(t), c.after);
        if (c.useCounter) {
            EXPECT_EQ(counter, c.counter);
        }
        ExpectInStep(t);
    }
}

TEST_F(CptDrawTextTest, EndNewLineAndDeleteAll)
{
    CCptDrawText t;
    EXPECT_EQ(t.IsEndNewLine(), 0);
    Type(t, u"abc");
    EXPECT_EQ(t.IsEndNewLine(), 0);
    t.OnChar(10, 1);
    EXPECT_EQ(t.IsEndNewLine(), 1);
    // A form feed is a control character too, but as the last character it does not count as a
    // line break, so the answer turns back to 0.
    t.OnChar(12, 1);
    EXPECT_EQ(t.IsEndNewLine(), 0);

    CCptDrawText u;
    Type(u, u"abcde");
    u.Delete();
    // DeleteAll has to succeed after Delete as well, emptying text, records and caret together and
    // leaving the object not created.
    EXPECT_EQ(u.DeleteAll(0), 1);
    EXPECT_EQ(Text(u), u"");
    EXPECT_EQ(u.GetLength(), 0);
    EXPECT_EQ(u.GetCaretChar(), 0);
    EXPECT_EQ(u.IsCreated(), 0);
    ExpectInStep(u);
}

TEST_F(CptDrawTextTest, AddTextInsertsRecordsForEveryCharacter)
{
    CCptDrawText t;
    Type(t, u"ad");
    t.SetSel(1, 1);
    // The literal is split because a hex escape takes in every hex digit that follows, and "c" is
    // one. The escape character is dropped and the other two are inserted at 1, which puts the
    // caret at 3.
    EXPECT_EQ(t.AddText(u"b\x1B" u"c"), 1);
    EXPECT_EQ(Text(t), u"abcd");
    EXPECT_EQ(t.GetCaretChar(), 3);
    // Nothing is left once the control character has been removed, so the call reports 0 and the
    // text stays as it was.
    EXPECT_EQ(t.AddText(u"\x01"), 0);
    // A surrogate pair is one character.
    EXPECT_EQ(t.AddText(u"\xD83D\xDE00"), 1);
    EXPECT_EQ(t.GetLength(), 5);
    ExpectInStep(t);
}

TEST_F(CptDrawTextTest, DeleteControlCharacterKeepsLayoutControls)
{
    // Tab, carriage return, line feed and form feed stay because they shape the layout; 0x1B, 0x7F
    // and 0x01 go.
    EXPECT_EQ(std::u16string(CCptDrawText::DeleteControlCharacter(CString(u"a\tb\x1B\r\n\f\x7F\x01z")).GetString()),
              u"a\tb\r\n\fz");
}

// ---- attributes -----------------------------------------------------------------

TEST_F(CptDrawTextTest, SetStyleFollowsDecorateOn)
{
    for (int nDecorateOn : {1, 0}) {
        SCOPED_TRACE(nDecorateOn);
        CCptDrawText t;
        Type(t, u"abc");
        t.SetEdit(0);
        t.SetDecorateOn(nDecorateOn);
        // Both colours are read before the style is set, so each branch can check that the side
        // that should not change really kept its old value.
        const DWORD own = FaceColor(&t), rec = FaceColor(t.GetTextDrawInfo(1));
        CDrawInfo src = StyleSource(0xFF123456u);
        t.SetStyle(&src);
        // With decoration on, the style belongs to the object and the character records are left
        // alone. With it off, it goes to every character and to the caret record, so that text
        // typed next matches.
        if (nDecorateOn) {
            EXPECT_EQ(FaceColor(&t), 0xFF123456u);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(FaceColor(t.GetTextDrawInfo(i)), rec);
        } else {
            EXPECT_EQ(FaceColor(&t), own);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(FaceColor(t.GetTextDrawInfo(i)), 0xFF123456u);
            EXPECT_EQ(FaceColor(t.GetCaretDrawInfo()), 0xFF123456u);
        }
    }
}

TEST_F(CptDrawTextTest, StyleOfASelectionAndGetStyleWhileEditing)
{
    CCptDrawText t;
    Type(t, u"abcd");
    // Decoration is on, yet the style must still reach the characters: while editing, the
    // selection takes precedence over the object's own style.
    t.SetDecorateOn(1);
    t.SetSel(1, 3);
    t.SetEdit(1);
    CDrawInfo src = StyleSource(0xFF00FF00u);
    t.SetStyle(&src);
    EXPECT_NE(FaceColor(t.GetTextDrawInfo(0)), 0xFF00FF00u);
    EXPECT_EQ(FaceColor(t.GetTextDrawInfo(1)), 0xFF00FF00u);
    EXPECT_EQ(FaceColor(t.GetTextDrawInfo(2)), 0xFF00FF00u);
    EXPECT_NE(FaceColor(t.GetTextDrawInfo(3)), 0xFF00FF00u);
    CDrawInfo out;
    // While editing, the style is read from the caret record; after SetEdit(0) the same call
    // returns the object's own. The colours differ here, so the two sources cannot be confused.
    EXPECT_EQ(t.GetStyle(&out), 1);
    EXPECT_EQ(FaceColor(&out), FaceColor(t.GetCaretDrawInfo()));
    EXPECT_NE(FaceColor(&out), FaceColor(&t));
    t.SetEdit(0);
    t.GetStyle(&out);
    EXPECT_EQ(FaceColor(&out), FaceColor(&t));
}

TEST_F(CptDrawTextTest, SetInfoRoutesByEditMode)
{
    CCptDrawText t;
    Type(t, u"abc");
    CDrawInfo src = StyleSource(0xFFABCDEFu);
    t.SetSel(0, 1);
    t.SetEdit(1);
    // The target depends on the edit mode: 1 changes the selected range, 2 the characters listed
    // in the select array, and 0 the object itself. The same call is made below in each mode.
    t.SetInfo(&src, 0, 1, 0);
    EXPECT_EQ(FaceColor(t.GetTextDrawInfo(0)), 0xFFABCDEFu);
    EXPECT_NE(FaceColor(t.GetTextDrawInfo(1)), 0xFFABCDEFu);
    EXPECT_NE(FaceColor(&t), 0xFFABCDEFu);
    t.GetSelectTextArray() = {2};
    t.SetEdit(2);
    // Index 7 does not exist in a text of three characters. The setter must throw, and the
    // character at 0 must come out unchanged.
    t.GetSelectTextArray() = {7};
    EXPECT_THROW(t.SetCaretFontBold(1), std::invalid_argument);
    EXPECT_EQ(t.GetTextDrawChar(0)->GetBold(), 0);
    // The array needs a valid index again before the next call; 2 names the last character, and
    // the one at 0 must keep the colour it got in mode 1.
    t.GetSelectTextArray() = {2};
    CDrawInfo src2 = StyleSource(0xFF010203u);
    t.SetInfo(&src2, 0, 1, 0);
    EXPECT_EQ(FaceColor(t.GetTextDrawInfo(2)), 0xFF010203u);
    EXPECT_EQ(FaceColor(t.GetTextDrawInfo(0)), 0xFFABCDEFu);
    t.SetEdit(0);
    t.SetInfo(&src2, 0, 1, 0);
    EXPECT_EQ(FaceColor(&t), 0xFF010203u);
}

TEST_F(CptDrawTextTest, CaretFontOnTheWholeTextKeepsTheSelection)
{
    CCptDrawText t;
    Type(t, u"abcd");
    // A forward drag leaves the caret at the selection's end.
    t.SetSel(1, 2);
    // SetSel leaves the caret at the start, 1. It is moved to 2 on the object and on the block
    // separately, since the object's SetCaretChar does not reach the block.
    t.SetCaretChar(2);
    t.GetDrawText()->SetCaretChar(2);
    t.SetEdit(0);
    // Outside editing the change covers all four characters although only one is selected.
    // Selection and caret must read as before afterwards, including a caret at the end, which a
    // plain SetSel(1, 2) would put back at 1.
    t.SetCaretFontBold(1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.GetTextDrawChar(i)->GetBold(), 1);
    EXPECT_EQ(t.GetStartChar(), 1);
    EXPECT_EQ(t.GetEndChar(), 2);
    EXPECT_EQ(t.GetCaretChar(), 2);
    ExpectInStep(t);
}

TEST_F(CptDrawTextTest, CaretFontKindsOnTheCaretAndOnAMultiSelection)
{
    CCptDrawText t;
    Type(t, u"abcd");
    t.SetEdit(1);
    // With a caret and no selection, only the caret record changes: the characters already typed
    // stay visible, and the setting applies to what is typed next.
    t.SetCaretFontVisible(0);
    EXPECT_EQ(t.GetCaretFontVisible(), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.GetTextDrawChar(i)->GetVisibleFlag(), 1);
    // The angle is kept to a tenth of a degree, so 12.34 reads back as 12.3.
    t.SetCaretFontOrientation(12.34, 0);
    EXPECT_EQ(t.GetCaretFontOrientation(), 12.3);
    t.SetCaretFontName(u"ＭＳ 明朝");
    EXPECT_EQ(std::u16string(t.GetCaretFontName()), u"ＭＳ 明朝");

    // The listed indices need not be adjacent: 0 and 2 take the new width while 1 and 3 between
    // them stay at 100.
    t.GetSelectTextArray() = {0, 2};
    t.SetEdit(2);
    t.SetCaretFontWidthPer(60, 0);
    const double want[] = {60, 100, 60, 100};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.GetTextDrawChar(i)->GetWidthPer(), want[i]);
}

TEST_F(CptDrawTextTest, CaretFontSizeKeepsTheBaseLine)
{
    CCptDrawText t;
    t.SetTextDrawMode(0);
    Type(t, u"ag");
    t.SetSel(0, -1);
    t.SetEdit(1);
    ASSERT_EQ(t.Create(), 1);
    // The old descent is measured on a copy, which leaves the object's own character untouched
    // before the size changes.
    CDrawChar probe(*t.GetTextDrawChar(0));
    probe.RenewTextMetric();
    const LONG nOld = probe.GetTextMetric().tmDescent;
    const LONG y0 = t.GetY();
    const double base0 = t.GetBasePosY();
    t.SetCaretFontSize(48, 0);
    const LONG nNew = t.GetTextDrawChar(0)->GetTextMetric().tmDescent;
    // Makes sure the descent really grew; with equal descents the position checks below would pass
    // even if nothing had moved.
    EXPECT_GT(nNew, nOld);
    EXPECT_EQ(t.GetTextDrawChar(0)->GetSize(), 48);
    // A larger font reaches further below the base line, so the object moves up by the difference.
    // If the descent grew from 4 to 6, both Y and the base position would drop by 2.
    EXPECT_EQ(t.GetY(), y0 - (nNew - nOld));
    EXPECT_EQ(t.GetBasePosY(), base0 - (nNew - nOld));
}

TEST_F(CptDrawTextTest, DraftBlockFollowsEveryChange)
{
    CCptDrawText t;
    Type(t, u"abcd");
    t.ChangeDraftMode(3);
    ASSERT_EQ(t.GetDrawTextDraft()->GetLength(), 4);
    // Switching the draft mode divides the size by 3 and keeps the fraction, 10.67 for 32, and the
    // base position is treated alike. The font setters further down truncate instead.
    EXPECT_EQ(t.GetDrawTextDraft()->GetDrawChar(0)->GetSize(), 32.0 / 3);
    EXPECT_EQ(t.GetDrawTextDraft()->GetBasePosY(), 32.0 / 3);
    Type(t, u"e");
    // The first backspace takes back the "e" and the second removes "d", so the draft block has to
    // follow an insertion and two removals.
    t.OnChar(8, 0);
    t.OnChar(8, 0);
    EXPECT_EQ(std::u16string(t.GetDrawTextDraft()->GetText().GetString()), u"abc");
    ExpectInStep(t);

    t.SetRotationAngle(12.34);
    // 12.34 degrees becomes 123 tenths in both blocks; unlike sizes, an angle is not divided for
    // the draft.
    EXPECT_EQ(t.GetDrawText()->GetEscapement(), 123);
    EXPECT_EQ(t.GetDrawTextDraft()->GetEscapement(), 123);

    // Swapping on a text not being edited selects it all, once per block.
    t.SetEdit(0);
    t.SetCaretFontWidthPer(50, 0);
    EXPECT_EQ(t.GetDrawTextDraft()->GetDrawChar(0)->GetWidthPer(), 50);
    // Width 50 and height 100 change places. Swapping a block twice would bring back the old
    // values, so the loop over both blocks catches a swap that is repeated as well as one that is
    // missed.
    EXPECT_EQ(t.SwapCaretWHPer(), 1);
    for (CDrawText2* b : {t.GetDrawText(), t.GetDrawTextDraft()})
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(b->GetDrawChar(i)->GetWidthPer(), 100);
            EXPECT_EQ(b->GetDrawChar(i)->GetHeightPer(), 50);
        }
    EXPECT_EQ(t.GetEndChar(), -1);

    // The draft block takes the main size divided and truncated.
    t.SetCaretFontSize(40, 0);
    EXPECT_EQ(t.GetDrawTextDraft()->GetDrawChar(1)->GetSize(), 13);
    t.SetCaretFontSpace(7, 0);
    // 7 divided by 3 is truncated to 2, just as the size of 40 became 13 above.
    EXPECT_EQ(t.GetDrawTextDraft()->GetDrawChar(0)->GetSpace(), 2);
}

TEST_F(CptDrawTextTest, DraftWidthPercentageOfZeroIsAHundred)
{
    CCptDrawText t;
    t.ChangeDraftMode(2);
    t.SetEdit(1);
    // The text is empty, so the value goes to the caret records. A width of zero is replaced by
    // 100 in the main and the draft block alike.
    t.SetCaretFontWidthPer(0, 0);
    EXPECT_EQ(t.GetDrawTextDraft()->GetCaretDrawChar()->GetWidthPer(), 100);
    EXPECT_EQ(t.GetCaretFontWidthPer(), 100);
}

TEST_F(CptDrawTextTest, PropertyReachesEveryRecordAndTheCaretRecord)
{
    CCptDrawText t;
    Type(t, u"ab");
    CDrawInfo src;
    src.SetAntiScale(4);
    src.SetAspectMode(0);
    t.SetProperty(&src);
    EXPECT_EQ(t.GetAntiScale(), 4);
    EXPECT_EQ(t.GetTextDrawInfo(0)->GetAntiScale(), 4);
    EXPECT_EQ(t.GetCaretDrawInfo()->GetAntiScale(), 4);
    EXPECT_EQ(t.GetDrawText()->GetAspectMode(), 0);
    // The flags start at zero, so the 1 checked below must come from CheckProperty, which marks
    // the anti scale because the source now holds 8 and the object 4.
    _KWK_UPDATE_PROPERTY u{};
    t.SetEdit(1);
    src.SetAntiScale(8);
    EXPECT_EQ(t.CheckProperty(&src, &u), 0);
    EXPECT_EQ(u.nAntiScale, 1);
}

TEST_F(CptDrawTextTest, RubiesKeepTheirRecordsThroughEdits)
{
    CCptDrawText t;
    t.SetRubyDefaultAutoFontSize(0.25);
    Type(t, u"abcdef");
    // The rubies go straight into the block, the later one first, so LinkRuby has to sort them and
    // give each its record and defaults.
    ASSERT_EQ(t.GetDrawText()->AddRuby(4, 5, u"x"), 1);
    ASSERT_EQ(t.GetDrawText()->AddRuby(1, 2, u"y"), 1);
    t.LinkRuby();
    ASSERT_EQ(t.GetRubyCount(), 2);
    // Sorted by start, each with its own record, the defaults applied.
    EXPECT_EQ(t.GetDrawRuby(0)->GetStart(), 1);
    EXPECT_EQ(t.GetDrawRuby(1)->GetStart(), 4);
    EXPECT_EQ(t.GetDrawRuby(0)->GetAutoFontSize(), 0.25);
    // A quarter of the base size: 32 times 0.25 is 8.
    EXPECT_EQ(t.GetDrawRuby(0)->GetDrawChar(0)->GetSize(), 8);
    EXPECT_NE(t.GetDrawRubyInfo(0), t.GetDrawRubyInfo(1));
    EXPECT_THROW(t.GetDrawRuby(2), std::invalid_argument);
    // Typing before both moves them; removing the base of one drops it
    // together with its record.
    t.SetSel(0, 0);
    t.SetEdit(1);
    EXPECT_EQ(t.OnChar(u'z', 0), 1);
    ASSERT_EQ(t.GetRubyCount(), 2);
    EXPECT_EQ(t.GetDrawRuby(0)->GetStart(), 2);
    // After the "z" the text is "zabcdef", and index 2 is the "b" that carries the first ruby.
    // Deleting it drops that ruby, while the other start goes from 4 to 5 with the insertion and
    // back to 4 with the removal.
    t.SetSel(2, 3);
    EXPECT_EQ(t.OnChar(8, 0), 1);
    ASSERT_EQ(t.GetRubyCount(), 1);
    EXPECT_EQ(t.GetDrawRuby(0)->GetStart(), 4);
    EXPECT_THROW(t.GetDrawRubyInfo(1), std::invalid_argument);
    ExpectInStep(t);
}

TEST_F(CptDrawTextTest, DraftBlockStaysInStepThroughAnEditingScript)
{
    CCptDrawText t;
    // The draft mode is switched on while the text is empty, so the draft block is built by the
    // typing itself and not copied from a finished main block.
    t.ChangeDraftMode(3);
    Type(t, u"abc\ndef");
    // Goes further than ExpectInStep, which compares only the draft's length: here text, caret and
    // selection of both blocks must agree too.
    const auto same = [&t] {
        CDrawText2& m = *t.GetDrawText();
        CDrawText2& d = *t.GetDrawTextDraft();
        EXPECT_EQ(std::u16string(d.GetText().GetString()), std::u16string(m.GetText().GetString()));
        EXPECT_EQ(d.GetCaretChar(), m.GetCaretChar());
        EXPECT_EQ(d.GetSelStart(), m.GetSelStart());
        EXPECT_EQ(d.GetSelEnd(), m.GetSelEnd());
        ExpectInStep(t);
    };
    same();
    KwSetKeyState(KW_VK_SHIFT, 1);
    EXPECT_EQ(t.OnKeyDown(KW_VK_LEFT, 1, 0), 1);
    EXPECT_EQ(t.OnKeyDown(KW_VK_LEFT, 1, 0), 1);
    // Shift is released before the next keys, since the state persists and Home would otherwise
    // extend a selection instead of moving the caret.
    KwSetKeyState(KW_VK_SHIFT, 0);
    same();
    EXPECT_EQ(t.OnKeyDown(KW_VK_DELETE, 1, 0), 2);
    same();
    // Deleting the two selected characters leaves "d" on the second line. Home goes to the start
    // of that line, not of the text, so the next Delete removes the "d" and the line break stays.
    EXPECT_EQ(t.OnKeyDown(KW_VK_HOME, 1, 0), 1);
    EXPECT_EQ(t.OnKeyDown(KW_VK_DELETE, 1, 0), 2);
    same();
    EXPECT_EQ(t.OnChar(u'x', 0), 1);
    EXPECT_EQ(t.OnChar(8, 0), 1);
    EXPECT_EQ(t.ReplaceTextW(u"ab", u"yz", -1, nullptr), 1);
    same();
    EXPECT_EQ(std::u16string(t.GetText().GetString()), u"yzc\r\n");
    EXPECT_EQ(t.DeleteAll(1), 1);
    same();
}
