// The text editing commands on documents built here with the real
// controller: absolute and relative sizes, locks, direction codes, the
// auto-proportional list, equal spacing switched twice, replacing the whole
// text, the hidden-state sense of visibility, and every journal line.
#include "engine/command/CptDrawCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/DrawChar.h"
#include "engine/tests/CptDrawTextFixture.h"
#include "engine/tests/LayerDocFixture.h"
#include "engine/tests/LogLines.h"

namespace {

// The log has to be constructed before the command runs. The tests create it after AddText, so
// lines written during set-up stay out of the comparison.
std::vector<std::u16string> Journal(const CLogLines& log) { return CommandJournal(log); }

// Each test gets its own command object and a document with layer 0 in place. The settings and the
// font list are static members of CCptDrawCommand and outlive the test, so whatever a test changes
// there has to be put back.
class CommandText : public CptDrawTextFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes up before the document is built, and TearDown runs the other way
        // round with the base last.
        CptDrawTextFixture::SetUp();
        MakeDocument(doc, 1);
    }
    void TearDown() override
    {
        // Both settings are static. Without the reset, a test that stops inside its loop would
        // pass its last value on to the next test.
        CCptDrawCommand::s_FontSizeNegative = 1;
        CCptDrawCommand::s_TextHJustified = 0;
        CptDrawTextFixture::TearDown();
    }
    // A text added to the active layer; bSelect adds it to the selection.
    CCptDrawText* AddText(const std::u16string& s, bool bSelect = true)
    {
        auto* t = new CCptDrawText;
        TypeText(*t, s);
        // The text starts outside edit mode. Tests that need a caret or a character range switch
        // editing on themselves.
        t->SetEdit(0);
        t->SetBasePos(100, 200);
        t->Create();
        doc.GetLayer(0)->AddObject(t);
        // The selection holds numbers, not pointers: an object of the layer is 5000 plus its
        // index. The first text gives 5000 and the second 5001. The index is read from the object
        // count, so this has to come after AddObject.
        if (bSelect) doc.GetActiveObjectArray().push_back(UINT(5000 + doc.GetLayer(0)->GetObjectMax() - 1));
        return t;
    }
    CCptDrawCommand cmd;
    // A reference into cmd, so it must stay declared below it; members are initialised in the
    // order of their declaration.
    CLayerCtrl& doc = *cmd.GetLayerCtrl();
};

} // namespace

TEST_F(CommandText, AbsoluteSizeFollowsTheNegativeSetting)
{
    for (int bNegative : {0, 1}) {
        SCOPED_TRACE(bNegative);
        // A new document for each round, so the size set in the first round cannot carry over into
        // the second.
        MakeDocument(doc, 1);
        CCptDrawText* t = AddText(u"ab");
        CCptDrawCommand::s_FontSizeNegative = bNegative;
        CLogLines log;
        // With the setting at 0 the sign is dropped and -40 is stored as 40; with 1 it stays -40.
        // The journal line shows the argument as it was passed, not the stored size, so it is the
        // same in both rounds.
        EXPECT_EQ(cmd.SetActiveTextSize(-40, 0), 1);
        EXPECT_EQ(t->GetCaretFontSize(), bNegative ? -40.0 : 40.0);
        EXPECT_EQ(Journal(log), std::vector<std::u16string>{u"SetActiveTextSize( -40, FALSE )"});
    }
}

TEST_F(CommandText, RelativeChangesSkipLockedTexts)
{
    CCptDrawText* pLocked = AddText(u"ab");
    CCptDrawText* pFree = AddText(u"cd");
    pLocked->SetLock(1);
    // The starting values are read before any command, because a relative change can only be
    // checked as a difference from them.
    const double dLocked = pLocked->GetCaretFontSize(), dFree = pFree->GetCaretFontSize();
    const LONG nLockedLine = pLocked->GetLineSpace(), nFreeLine = pFree->GetLineSpace();
    // The result is 1 as soon as one selected text takes the change, even though the locked one is
    // passed over.
    EXPECT_EQ(cmd.SetActiveTextSize(4, 1), 1);
    EXPECT_EQ(cmd.SetActiveTextLineSpace(7, 1), 1);
    EXPECT_EQ(pFree->GetCaretFontSize(), dFree + 4);
    EXPECT_EQ(pLocked->GetCaretFontSize(), dLocked);
    EXPECT_EQ(pFree->GetLineSpace(), nFreeLine + 7);
    EXPECT_EQ(pLocked->GetLineSpace(), nLockedLine);
    // Only locked texts selected: nothing changed.
    doc.GetActiveObjectArray() = {5000};
    // With number 5000 alone in the selection the locked text is the only target, so the result
    // drops to 0.
    EXPECT_EQ(cmd.SetActiveTextSize(4, 1), 0);
    EXPECT_EQ(cmd.SetActiveTextSpace(4, 1), 0);
}

TEST_F(CommandText, DirectionCodes)
{
    // The toggle sets the justification by itself: turning vertical gives 1 and turning horizontal
    // gives 3, both with the setting at 0. An explicit 0 follows the setting instead, giving 3
    // when it is 1 and 0 when it is 0.
    const struct {
        const char* what;
        int nStartDir, nDir, bHJustifiedSetting;
        LONG nWantDir, nWantHJustified;
    } cases[] = {
        {"-1 toggles a horizontal text to vertical", 0, -1, 0, 1, 1},
        {"-1 toggles a vertical text to horizontal", 1, -1, 0, 0, 3},
        {"2 behaves as 1", 0, 2, 0, 1, 1},
        {"0 with the justified setting", 1, 0, 1, 0, 3},
        {"0 without it", 1, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument(doc, 1);
        CCptDrawText* t = AddText(u"ab");
        // The start direction is set on the object itself, so only the change under test goes
        // through the command.
        t->SetDir(c.nStartDir);
        CCptDrawCommand::s_TextHJustified = c.bHJustifiedSetting;
        EXPECT_EQ(cmd.SetActiveTextDir(c.nDir), 1);
        EXPECT_EQ(t->GetDir(), c.nWantDir);
        EXPECT_EQ(t->GetHJustified(), c.nWantHJustified);
    }
}

TEST_F(CommandText, FontProportionalFromTheAutoList)
{
    const std::string path = ::testing::TempDir() + "autoprop_cmd.txt";
    // The stream is a temporary and is destroyed at the end of this statement, which flushes and
    // closes the file before the list is loaded from it.
    std::ofstream(path) << "Font Prop\r\n";
    CCptDrawCommand::s_fonts.LoadAutoPropFontList(CString(path.c_str()));
    const struct {
        const char* what;
        const char16_t* pszName;
        int nGiven, nWant;
    } cases[] = {
        {"on the list", u"Font Prop", -1, 1},
        {"case differs", u"font prop", -1, 0},
        {"off the list", u"Other", -1, 0},
        {"given, not looked up", u"Other", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument(doc, 1);
        CCptDrawText* t = AddText(u"ab");
        // A given value of -1 asks for a lookup by exact name, so "Font Prop" gives 1 and "font
        // prop" gives 0. Any row with 1 stores that value directly, which is why "Other" comes out
        // proportional without being on the list.
        EXPECT_EQ(cmd.SetActiveTextFont(c.pszName, c.nGiven), 1);
        EXPECT_EQ(t->GetCaretFontProp(), c.nWant);
        EXPECT_EQ(CString(t->GetCaretFontName()), CString(c.pszName));
    }
    // s_fonts is shared by all command objects, so the list loaded above is replaced here before
    // other tests look names up.
    CCptDrawCommand::s_fonts.LoadAutoPropFontList(u"");
    std::remove(path.c_str());
}

TEST_F(CommandText, EqualSpacingSwitchedTwice)
{
    CCptDrawText* t = AddText(u"abc");
    // Copied before the switch, because the command takes the fitting width and height from the
    // body as it is at that moment.
    const CBox body = t->GetDrawText()->GetBodyEria();
    // With a body of no width the comparisons of the fitting width would prove nothing, so the
    // test stops here.
    ASSERT_GT(body.width, 0);
    EXPECT_EQ(cmd.ActiveTextEqualSpacing(), 1);
    const std::vector<LONG> on = {t->GetFittingMode(),      t->GetFittingLineMode(),    t->GetFittingWidth(),
                                  t->GetFittingHeight(),    t->GetFittingMaxCharWidth(), t->GetFittingMaxSpace(),
                                  t->GetFittingMaxCharSize(), t->GetFittingMaxLineSpace()};
    EXPECT_EQ(on, (std::vector<LONG>{6, 1, body.width, body.height, 100, 9999, 100, 9999}));
    // The mode is held twice, by the object and by its inner draw text, and both must agree after
    // each switch.
    EXPECT_EQ(t->GetDrawText()->GetFittingMode(), 6);
    // The second call sets the mode back to 0 in both places but leaves the fitting width and the
    // maximum space at the values of the first call.
    cmd.ActiveTextEqualSpacing();
    EXPECT_EQ(t->GetFittingMode(), 0);
    EXPECT_EQ(t->GetDrawText()->GetFittingMode(), 0);
    EXPECT_EQ(t->GetFittingWidth(), body.width);
    EXPECT_EQ(t->GetFittingMaxSpace(), 9999);
    doc.UnSelectAllObject();
    EXPECT_EQ(cmd.ActiveTextEqualSpacing(), 0);
}

TEST_F(CommandText, SetTextReplacesEverythingUnlessFullyLocked)
{
    CCptDrawText* t = AddText(u"abc");
    // A ruby is attached first so that its loss can be seen: replacing the text must bring the
    // count from 1 to 0.
    t->GetDrawText()->AddRuby(0, 1, u"るび");
    t->LinkRuby();
    ASSERT_EQ(t->GetRubyCount(), 1);
    t->SetLock(2);
    EXPECT_EQ(cmd.SetActiveTextText(u"xyz"), 0);
    EXPECT_EQ(t->GetText(), CString(u"abc"));

    // Lock 1 does not stop the replacement, unlike the relative size changes, which skip such a
    // text. Only lock 2 refused it above.
    t->SetLock(1);
    // Both redraw flags are cleared here, so the values of 1 read below can only come from the
    // replacement.
    doc.GetLayer(0)->SetObjectInvalid(0);
    doc.SetInvalidate(0);
    CLogLines log;
    EXPECT_EQ(cmd.SetActiveTextText(u"xyz"), 1);
    EXPECT_EQ(t->GetText(), CString(u"xyz"));
    EXPECT_EQ(cmd.GetActiveTextText(), CString(u"xyz"));
    EXPECT_EQ(t->GetRubyCount(), 0);
    // The caret ends up behind the last character, at 3 for the three characters of "xyz".
    EXPECT_EQ(t->GetCaretChar(), 3);
    EXPECT_EQ(doc.GetLayer(0)->GetObjectInvalid(), 1);
    EXPECT_EQ(doc.GetInvalidate(), 1);
    EXPECT_TRUE(Journal(log).empty());
    doc.UnSelectAllObject();
    EXPECT_EQ(cmd.GetActiveTextText(), CString(u""));
}

TEST_F(CommandText, VisibleFirstFlagIsTheOtherSenseOfTheControllersRange)
{
    CCptDrawText* t = AddText(u"abc");
    t->SetEdit(1);
    // The end of the range is exclusive: 1 to 2 covers character 1 alone, as the pattern 1, 0, 1
    // below shows.
    t->SetSel(1, 2);
    auto shown = [&] {
        std::vector<int> v;
        for (int i = 0; i < 3; ++i) v.push_back(t->GetTextDrawChar(i)->GetVisibleFlag());
        return v;
    };
    // The first argument is the wanted visibility. The second chooses the range: 0 takes the
    // selected characters, 1 the whole text whatever is selected.
    EXPECT_EQ(cmd.SetActiveTextVisible(0, 0), 1);  // the selected character hidden
    EXPECT_EQ(shown(), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(cmd.SetActiveTextVisible(1, 1), 1);  // every character shown
    EXPECT_EQ(shown(), (std::vector<int>{1, 1, 1}));
}

TEST_F(CommandText, SwitchEditTogglesAndRefusesFullLock)
{
    CCptDrawText* t = AddText(u"abc");
    EXPECT_EQ(cmd.SwitchActiveTextEdit(), 1);
    EXPECT_NE(t->GetEdit(), 0);
    // Entering without a point puts the caret behind the third character and sets the range to 0
    // and -1.
    EXPECT_EQ(t->GetCaretChar(), 3);
    EXPECT_EQ(t->GetStartChar(), 0);
    EXPECT_EQ(t->GetEndChar(), -1);
    // The text is in edit mode now, so this call leaves it; passing a point does not turn the
    // toggle into an entry.
    EXPECT_EQ(cmd.SwitchActiveTextEdit(CDblPoint{0, 0}), 1);
    EXPECT_EQ(t->GetEdit(), 0);
    t->SetLock(2);
    EXPECT_EQ(cmd.SwitchActiveTextEdit(), 0);
    EXPECT_EQ(t->GetEdit(), 0);
}

TEST_F(CommandText, RubiesOnTheSelectedText)
{
    CCptDrawText* t = AddText(u"abc");
    t->SetLock(2);  // no lock test
    // Full lock, which refuses text replacement and editing, lets rubies be added and cleared.
    // These commands return 0 only once nothing is selected.
    EXPECT_EQ(cmd.AddActiveTextRuby(0, 1, u"えー"), 1);
    EXPECT_EQ(t->GetRubyCount(), 1);
    EXPECT_EQ(cmd.ClearActiveTextRubyAll(), 1);
    EXPECT_EQ(t->GetRubyCount(), 0);
    doc.UnSelectAllObject();
    EXPECT_EQ(cmd.AddActiveTextRuby(0, 1, u"えー"), 0);
    EXPECT_EQ(cmd.ClearActiveTextRubyAll(), 0);
}

TEST_F(CommandText, JournalLineOfEachCommand)
{
    AddText(u"abc");
    // The entries run in order on one text and each starts from what the earlier ones left; the
    // two SwitchActiveTextEdit entries, for instance, enter and leave editing. Flags are written
    // as TRUE or FALSE and not as numbers. SplintActiveText takes three arguments but writes two
    // of them.
    const struct {
        std::u16string line;  // empty: no line
        std::function<void()> run;
    } cases[] = {
        {u"", [&] { cmd.GetActiveTextText(); }},
        {u"", [&] { cmd.SetActiveTextText(u"abc"); }},
        {u"SwitchActiveTextEdit( (1.000000,2.000000) )", [&] { cmd.SwitchActiveTextEdit(CDblPoint{1, 2}); }},
        {u"SwitchActiveTextEdit()", [&] { cmd.SwitchActiveTextEdit(); }},
        {u"", [&] { cmd.SetActiveTextSel(CDblPoint{0, 0}, CDblPoint{1, 1}, 0); }},
        {u"SetActiveTextSel( 0, 2 )", [&] { cmd.SetActiveTextSel(0, 2); }},
        {u"AddActiveTextText( de )", [&] { cmd.AddActiveTextText(u"de"); }},
        {u"", [&] { cmd.DoActiveTextKeyDown(0xE8, 1, 0); }},  // a key nothing handles
        {u"DoActiveTextChar( 65, 1, 0, TRUE )", [&] { cmd.DoActiveTextChar(65, 1, 0, 1); }},
        {u"SetActiveTextFont( ＭＳ ゴシック, 0 )", [&] { cmd.SetActiveTextFont(u"ＭＳ ゴシック", 0); }},
        {u"SetActiveTextItalic( TRUE )", [&] { cmd.SetActiveTextItalic(1); }},
        {u"SetActiveTextBold( FALSE )", [&] { cmd.SetActiveTextBold(0); }},
        {u"SetActiveTextSize( 40, TRUE )", [&] { cmd.SetActiveTextSize(40, 1); }},
        {u"SetActiveTextScaleW( 90 )", [&] { cmd.SetActiveTextScaleW(90); }},
        {u"SetActiveTextScaleH( 110 )", [&] { cmd.SetActiveTextScaleH(110); }},
        {u"SetActiveTextSkewX( 10 )", [&] { cmd.SetActiveTextSkewX(10); }},
        {u"SetActiveTextSkewY( -10 )", [&] { cmd.SetActiveTextSkewY(-10); }},
        {u"SetActiveTextSpace( 3, FALSE )", [&] { cmd.SetActiveTextSpace(3, 0); }},
        {u"SetActiveTextLineSpace( 4, TRUE )", [&] { cmd.SetActiveTextLineSpace(4, 1); }},
        {u"SetActiveTextSpaceCode( 50 )", [&] { cmd.SetActiveTextSpaceCode(50); }},
        {u"SetActiveTextDir( 1 )", [&] { cmd.SetActiveTextDir(1); }},
        {u"SetActiveTextVertInHor()", [&] { cmd.SetActiveTextVertInHor(); }},
        {u"SetActiveTextAlign( 2 )", [&] { cmd.SetActiveTextAlign(2); }},
        {u"SetActiveTextVAlign( 1 )", [&] { cmd.SetActiveTextVAlign(1); }},
        {u"SetActiveTextLineFeed( 2 )", [&] { cmd.SetActiveTextLineFeed(2); }},
        {u"SetActiveTextVisible( TRUE, FALSE )", [&] { cmd.SetActiveTextVisible(1, 0); }},
        {u"AddActiveTextRuby( 0, 1, か )", [&] { cmd.AddActiveTextRuby(0, 1, u"か"); }},
        {u"ClearActiveTextRubyAll()", [&] { cmd.ClearActiveTextRubyAll(); }},
        {u"ArrowMoveActiveText( 2, 3, 1 )", [&] { cmd.ArrowMoveActiveText(2, 3, 1); }},
        {u"ActiveTextEqualSpacing()", [&] { cmd.ActiveTextEqualSpacing(); }},
        {u"ActiveTextProcess( 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, "
         u"25, 26, 27, 28 )",
         [&] {
             // Twenty-eight different values, so an argument that is dropped or swapped in the
             // line shows up.
             cmd.ActiveTextProcess(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                   24, 25, 26, 27, 28);
         }},
        {u"SplintActiveText( 3, TRUE )", [&] { cmd.SplintActiveText(3, 1, 1); }},
        {u"CombineActiveText()", [&] { cmd.CombineActiveText(); }},
    };
    for (const auto& c : cases) {
        // Each UTF-16 unit is narrowed to a char, which garbles the Japanese names. That is
        // harmless because the string only labels a failure.
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        // A new log for each entry, so the comparison covers the lines of that one command.
        CLogLines log;
        c.run();
        // An empty expected line means that the journal must hold nothing, not that it holds one
        // empty line.
        EXPECT_EQ(Journal(log), c.line.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{c.line});
    }
}

TEST_F(CommandText, HandledKeysAreJournaled)
{
    CCptDrawText* t = AddText(u"abc");
    t->SetEdit(1);
    // An empty range at 1 leaves no selected characters, so the key below acts on the one behind
    // that position and turns "abc" into "ac".
    t->SetSel(1, 1);
    CLogLines log;
    // Any value other than 0 means that the key was handled, and a handled key is what puts a line
    // into the journal.
    EXPECT_NE(cmd.DoActiveTextKeyDown(46, 1, 0), 0);
    EXPECT_EQ(Journal(log), std::vector<std::u16string>{u"DoActiveTextKeyDown( 46, 1, 0 )"});
    EXPECT_EQ(t->GetText(), CString(u"ac"));
}
