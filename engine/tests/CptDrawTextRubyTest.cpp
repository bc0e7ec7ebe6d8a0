// The text object's rubies, multi-selection and name fit.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/tests/CptDrawTextFixture.h"

namespace {

class CptDrawTextRubyTest : public CptDrawTextFixture {};

std::u16string Text(CCptDrawText& t) { return std::u16string(t.GetDrawText()->GetText().GetString()); }

// The rubies of the object and its records stay paired index by index.
void ExpectPaired(CCptDrawText& t)
{
    // The loop indexes both lists by the same number, so unequal lengths must stop the helper
    // before it starts.
    ASSERT_EQ(size_t(t.GetRubyCount()), t.GetDrawText()->GetDrawRubyArray().size());
    for (int i = 0; i < t.GetRubyCount(); ++i) {
        EXPECT_EQ(t.SearchRubyInfo(t.GetDrawRuby(i)), t.GetDrawRubyInfo(i));
        // Rubies are ordered by their start; equal starts are allowed.
        if (i > 0) { EXPECT_LE(t.GetDrawRuby(i - 1)->GetStart(), t.GetDrawRuby(i)->GetStart()); }
    }
}

// Gives the middle of a character in the block's coordinates. The rectangles come from the layout,
// so the text has to be created first.
POINT Centre(CCptDrawText& t, int i)
{
    const CRect rc = t.GetDrawText()->GetCharRect(i);
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

TEST_F(CptDrawTextRubyTest, SearchRubyMatchesTheStartAloneWithEndMinusOne)
{
    CCptDrawText t;
    TypeText(t, u"abcdef");
    t.AddRuby(1, 3, u"xy");
    t.AddRuby(4, 5, u"z");
    ASSERT_EQ(t.GetRubyCount(), 2);
    EXPECT_EQ(t.SearchRuby(1, -1), t.GetDrawRuby(0));
    EXPECT_EQ(t.SearchRuby(1, 3), t.GetDrawRuby(0));
    // The ruby covers 1 to 3. An end of 2 does not match, while -1 leaves the end out of the
    // comparison.
    EXPECT_EQ(t.SearchRuby(1, 2), nullptr);
    EXPECT_EQ(t.SearchRuby(4, -1), t.GetDrawRuby(1));
    EXPECT_EQ(t.SearchRubyInfo(nullptr), nullptr);
    CDrawRuby stranger;
    // Records are found by the ruby's address, so a ruby that was not added finds nothing.
    EXPECT_EQ(t.SearchRubyInfo(&stranger), nullptr);
    EXPECT_EQ(t.ClearRubyAll(), 1);
    EXPECT_EQ(t.GetRubyCount(), 0);
}

TEST_F(CptDrawTextRubyTest, LinkRubyFollowsDeletionsAndInsertions)
{
    CCptDrawText t;
    // Has to come before AddRuby: a ruby takes the default at the moment it is added.
    t.SetRubyDefaultAutoFontSize(0.5);
    TypeText(t, u"abcdef");
    t.AddRuby(2, 3, u"r");
    t.AddRuby(4, 6, u"s");
    ExpectPaired(t);
    EXPECT_EQ(t.GetDrawRuby(0)->GetAutoFontSize(), 0.5);

    // Typing before both rubies moves them on; the list stays sorted.
    t.SetEdit(1);
    t.SetSel(0, 0);
    TypeText(t, u"zz");
    ASSERT_EQ(t.GetRubyCount(), 2);
    // Two characters typed at 0 move the starts from 2 to 4 and from 4 to 6.
    EXPECT_EQ(t.GetDrawRuby(0)->GetStart(), 4);
    EXPECT_EQ(t.GetDrawRuby(1)->GetStart(), 6);
    ExpectPaired(t);

    // Replacing the first ruby's base drops that ruby and its record.
    CDrawRuby* pKept = t.GetDrawRuby(1);
    // The text is now "zzabcdef", so 4 to 5 is the "c" under the first ruby. One character
    // replaces one, and the second ruby's start does not shift.
    t.SetSel(4, 5);
    TypeText(t, u"q");
    ASSERT_EQ(t.GetRubyCount(), 1);
    EXPECT_EQ(t.GetDrawRuby(0), pKept);
    ExpectPaired(t);
    EXPECT_EQ(size_t(t.GetLength()), Text(t).size());
}

TEST_F(CptDrawTextRubyTest, NewRubiesTakeTheDefaultsWithTheAutoSizeClamped)
{
    // 0 and 1.5 lie outside the accepted range and become 1.0 when the ruby is added; 0.25 is
    // kept.
    const struct { double in, want; } cases[] = {{0, 1.0}, {1.5, 1.0}, {0.25, 0.25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        CCptDrawText t;
        TypeText(t, u"abc");
        t.SetRubyDefaultPosition(1);
        t.SetRubyDefaultOffsetX(7);
        t.SetRubyDefaultLinkStyle(0);
        // Set past the clamping setter, as a loaded file could.
        t.SetRubyDefaultAutoFontSize(c.in);
        t.AddRuby(0, 2, u"r");
        ASSERT_EQ(t.GetRubyCount(), 1);
        CDrawRuby* r = t.GetDrawRuby(0);
        EXPECT_EQ(r->GetAutoFontSize(), c.want);
        EXPECT_EQ(r->GetPosition(), 1);
        EXPECT_EQ(r->GetOffsetX(), 7);
        EXPECT_EQ(r->GetLinkStyle(), 0);
    }
}

TEST_F(CptDrawTextRubyTest, AddRubyTouchesTheDraftBlockOnlyWhileDrafting)
{
    CCptDrawText t;
    TypeText(t, u"abcd");
    t.AddRuby(0, 2, u"r");
    EXPECT_EQ(t.GetDrawText()->GetDrawRubyArray().size(), 1u);
    // Outside draft mode the draft block must stay empty, or it would hold rubies for characters
    // it does not have.
    EXPECT_TRUE(t.GetDrawTextDraft()->GetDrawRubyArray().empty());

    CCptDrawText d;
    // Drafting starts before the typing, so characters and rubies enter both blocks side by side.
    // A ruby and its draft twin then share an index.
    d.ChangeDraftMode(2);
    TypeText(d, u"abcd");
    d.AddRuby(0, 2, u"r");
    d.AddRuby(2, 4, u"s");
    ASSERT_EQ(d.GetDrawTextDraft()->GetDrawRubyArray().size(), 2u);
    EXPECT_EQ(d.SearchDraftRuby(d.GetDrawRuby(1)), d.GetDrawTextDraft()->GetDrawRubyArray()[1]);
    ExpectPaired(d);
}

TEST_F(CptDrawTextRubyTest, AddRubyObjectCopiesTheCaretRecord)
{
    CCptDrawText t;
    TypeText(t, u"abcd");
    // The test does not delete this ruby and reads it after the call: the text keeps this very
    // object, as the lookup by address below shows.
    auto* r = new CDrawRuby;
    r->SetStart(1);
    r->SetEnd(3);
    EXPECT_EQ(t.AddRuby(r, u"xy"), 1);
    ASSERT_EQ(t.GetRubyCount(), 1);
    // One character is made for each letter of "xy".
    EXPECT_EQ(r->GetDrawCharSize(), 2);
    EXPECT_NE(t.SearchRubyInfo(r), nullptr);
    EXPECT_EQ(t.AddRuby(nullptr, u"x"), 0);
}

TEST_F(CptDrawTextRubyTest, ClicksSelectAndDeselectCharacters)
{
    CCptDrawText t;
    TypeText(t, u"abcd");
    // Clicks are matched against the laid-out characters, so the text must be created before the
    // first one.
    ASSERT_EQ(t.Create(), 1);
    t.SetEdit(0);
    ASSERT_EQ(t.SelectMulti(Centre(t, 1)), 1);
    // The first hit switches from edit mode 0 to 2, the mode that holds separate characters.
    EXPECT_EQ(t.GetEdit(), 2);
    t.SelectMulti(Centre(t, 3));
    EXPECT_EQ(t.GetSelectTextArray(), (std::vector<UINT>{1, 3}));
    // The caret stands at 2, right after the first selected character, and not at the one clicked
    // last.
    EXPECT_EQ(t.GetDrawText()->GetCaretChar(), 2);

    t.SelectMulti(Centre(t, 1));
    EXPECT_EQ(t.GetSelectTextArray(), (std::vector<UINT>{3}));
    EXPECT_EQ(t.GetEdit(), 2);
    std::vector<UINT> chars, rubies;
    t.GetSelectIndex(chars, rubies);
    EXPECT_EQ(chars, (std::vector<UINT>{3}));

    // Clicking a selected character takes it out. When the last one goes, the edit mode falls back
    // from 2 to 0; a click that hits nothing leaves the mode alone.
    t.SelectMulti(Centre(t, 3));
    EXPECT_EQ(t.GetEdit(), 0);
    EXPECT_EQ(t.SelectMulti(POINT{-1000, -1000}), 0);
    EXPECT_EQ(t.GetEdit(), 0);
}

TEST_F(CptDrawTextRubyTest, GetSelectIndexByEditMode)
{
    CCptDrawText t;
    std::vector<UINT> chars, rubies;
    t.GetSelectIndex(chars, rubies);
    EXPECT_TRUE(chars.empty());
    TypeText(t, u"abcde");
    // Outside editing the whole text counts as selected, so all five indices come back.
    t.SetEdit(0);
    t.GetSelectIndex(chars, rubies);
    EXPECT_EQ(chars, (std::vector<UINT>{0, 1, 2, 3, 4}));
    chars.clear();
    t.SetEdit(1);
    // An end of -1 reaches to the end of the text, giving 2, 3 and 4.
    t.SetSel(2, -1);
    t.GetSelectIndex(chars, rubies);
    EXPECT_EQ(chars, (std::vector<UINT>{2, 3, 4}));
    EXPECT_TRUE(rubies.empty());
}

TEST_F(CptDrawTextRubyTest, CaretAtZeroWithoutSelectionKeepsTheCaretRecord)
{
    CCptDrawText t;
    TypeText(t, u"ab");
    // Marks the first character with a value the caret record can be told apart by.
    t.GetTextDrawInfo(0)->SetAntiScale(8);
    t.SetEdit(1);
    t.SetSel(0, 0);
    const int before = t.GetCaretDrawInfo()->GetAntiScale();
    // With the caret at 0 there is no character before it to copy from, so the record stays. Once
    // 0 to 1 is selected, it takes the 8 from character 0.
    t.SetCaretInfo();
    EXPECT_EQ(t.GetCaretDrawInfo()->GetAntiScale(), before);
    t.SetSel(0, 1);
    EXPECT_EQ(t.GetCaretDrawInfo()->GetAntiScale(), 8);
}

TEST_F(CptDrawTextRubyTest, ControlCharactersGoTabAndBreaksStay)
{
    // Characters are removed one at a time: the escape character goes but the "[" after it stays.
    // Tab, line feed, form feed and carriage return survive.
    const struct { std::u16string in, out; } cases[] = {
        {u"a\tb", u"a\tb"},
        {u"a\x1b[b", u"a[b"},
        {u"\x01\x08\x0b\x0e\x1f\x7f", u""},
        {u"l\nf\fc\r", u"l\nf\fc\r"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::u16string(CCptDrawText::DeleteControlCharacter(CString(c.in.c_str())).GetString()), c.out);
}

TEST_F(CptDrawTextRubyTest, SplietTextNameReadsTheIdeographicSpace)
{
    // Runs of spaces count as one separator, and spaces at either end are ignored. A single word
    // becomes the first name and leaves the last name empty.
    const struct { std::u16string text, last, first; } cases[] = {
        {u"山田\u3000太郎", u"山田", u"太郎"},
        {u"  山田   太郎 ", u"山田", u"太郎"},
        {u"太郎", u"", u"太郎"},
    };
    for (const auto& c : cases) {
        CCptDrawText t;
        TypeText(t, c.text);
        t.SplietTextName();
        EXPECT_EQ(std::u16string(t.GetNameFitLastName().GetString()), c.last);
        EXPECT_EQ(std::u16string(t.GetNameFitFirstName().GetString()), c.first);
    }
}

class NameFitTest : public CptDrawTextRubyTest {
protected:
    void SetUp() override
    {
        CptDrawTextRubyTest::SetUp();
        // The directory name contains the test's own name, so two tests of this class do not write
        // to the same fit.ini.
        dir = std::filesystem::temp_directory_path() /
              ("kw_namefit_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir);
        CptDrawTextRubyTest::TearDown();
    }
    CString Write(const std::string& body)
    {
        const auto p = dir / "fit.ini";
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before its path is handed out. A second call overwrites the first file.
        std::ofstream(p) << body;
        return CString(p.u16string().c_str());
    }
    std::filesystem::path dir;
};

TEST_F(NameFitTest, SectionIsNamedByTotalLongerAndShorter)
{
    // 2 and 3 characters give total 5, longer 3, shorter 2, and swapping the names changes
    // nothing.
    EXPECT_EQ(std::u16string(CCptDrawText::NameFitSection(2, 3).GetString()), u"5_3_2");
    EXPECT_EQ(std::u16string(CCptDrawText::NameFitSection(3, 2).GetString()), u"5_3_2");
    CCptDrawText t;
    // The second section is a decoy: a wrong lookup would show up as a word space of 9 instead of
    // 1.25.
    const CString f = Write("[Base]\nCount=6\nJustified=1\n[5_3_2]\nTip_Space=0.5\nWord_Space=1.25\nLetter_Space=0.5\n"
                            "[4_2_2]\nWord_Space=9\n");
    EXPECT_EQ(t.ChangeNameFitMode(f, u"山田", u"太郎吉"), 1);
    EXPECT_EQ(t.GetNameFitMode(), 1);
    EXPECT_EQ(t.GetEdit(), 1);
    EXPECT_EQ(t.GetNameFitCount(), 6);
    EXPECT_EQ(t.GetNameFitJustified(), 1);
    EXPECT_EQ(t.GetNameFitTipSpace(), 0.5);
    EXPECT_EQ(t.GetNameFitWordSpace(), 1.25);
    EXPECT_EQ(t.GetNameFitLetterSpace(), 0.5);
}

TEST_F(NameFitTest, MissingFileGivesTheDefaults)
{
    CCptDrawText t;
    t.ChangeNameFitMode(CString((dir / "none.ini").u16string().c_str()), u"山田", u"太郎");
    EXPECT_EQ(t.GetNameFitCount(), 0);
    EXPECT_EQ(t.GetNameFitJustified(), 2);
    // -1 marks a spacing that was not given; a space of 0 could be a real setting.
    EXPECT_EQ(t.GetNameFitTipSpace(), -1.0);
    EXPECT_EQ(t.GetNameFitWordSpace(), -1.0);
    EXPECT_EQ(t.GetNameFitLetterSpace(), -1.0);
    // An empty probe leaves the size alone instead of dividing by nothing.
    t.SetFittingWidth(300);
    const double dSize = t.GetCaretFontSize();
    t.RefreshNameFit();
    // With no spacing given, the two names are joined without a separator.
    EXPECT_EQ(Text(t), u"山田太郎");
    EXPECT_EQ(t.GetCaretFontSize(), dSize);
    EXPECT_EQ(t.GetFittingMode(), 1);
    EXPECT_EQ(t.GetNameFitMode(), 1);
}

TEST_F(NameFitTest, ShortNameIsSpreadWithSpaces)
{
    CCptDrawText t;
    const CString f = Write("[Base]\nCount=6\nJustified=0\n[4_2_2]\nWord_Space=1.5\nLetter_Space=0.5\n");
    t.SetJustified(0);
    t.ChangeNameFitMode(f, u"山田", u"太郎");
    t.SetFittingWidth(400);
    t.RefreshNameFit();
    // The count of 6 exceeds the 4 characters, so ideographic spaces are put in and scaled by
    // width. Index 1 is a letter space, 0.5 as 50 percent; index 3 is the word space, 1.5 as 150;
    // the name's own characters stay at 100.
    EXPECT_EQ(Text(t), u"山\u3000田\u3000太\u3000郎");
    EXPECT_EQ(t.GetTextDrawChar(1)->GetWidthPer(), 50);
    EXPECT_EQ(t.GetTextDrawChar(3)->GetWidthPer(), 150);
    EXPECT_EQ(t.GetTextDrawChar(4)->GetWidthPer(), 100);
    EXPECT_EQ(t.GetFittingMode(), 1);
    EXPECT_GT(t.GetFittingWidth(), 0);
    EXPECT_EQ(t.GetFittingMaxCharWidth(), 100);
    EXPECT_EQ(t.GetEdit(), 0);
}

TEST_F(NameFitTest, ResetPutsThePlainNameBack)
{
    // The separating space is put in when both parts are present, so a single name gets none at
    // either end.
    const struct { std::u16string last, first, want; } cases[] = {
        {u"", u"太郎", u"太郎"},
        {u"山田", u"", u"山田"},
        {u"山田", u"太郎", u"山田 太郎"},
    };
    for (const auto& c : cases) {
        CCptDrawText t;
        t.ChangeNameFitMode(CString((dir / "none.ini").u16string().c_str()), c.last.c_str(), c.first.c_str());
        t.RefreshNameFit();
        // Undoes what RefreshNameFit turned on: name fit and fitting both return to 0, and the
        // text loses its spreading.
        t.ResetNameFit();
        EXPECT_EQ(Text(t), c.want);
        EXPECT_EQ(t.GetNameFitMode(), 0);
        EXPECT_EQ(t.GetFittingMode(), 0);
    }
}

} // namespace
