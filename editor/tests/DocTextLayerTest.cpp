// The text attribute, text layout and layer commands on captions built
// here with the real engine, dispatched through the document's command
// map: the engine's journal line, the label, the hint, the modified flag
// and the update rule; the boxes answered by scripted operators, the
// text-processing dialog by a scripted fake.
#include "editor/tests/DocEditFixture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

#include "editor/tools/TextProcDialog.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocEditBoxOperator.h"
#include "editor/tests/DocTextBoxOperator.h"
#include "engine/command/CptDrawFonts.h"
#include "engine/layers/LayerCtrl.h"

namespace {

// A row names a command and what one run of it must leave behind. fnPrepare works on the engine
// before Mark, so its own journal lines and changes are not counted; nullptr takes the caption as
// it comes. A row may stop there, as the last two members have defaults.
struct CTableCase {
    UINT nID;
    std::u16string strJournal;
    std::u16string strLabel;
    LPARAM lHint;
    int nUpdate;  // -1 no handler, else the enabled state before the command
    std::function<void(CCptDrawCommand&)> fnPrepare;
    int nMarkAfter = -1;  // the radio or check mark after the command, -1 none
    bool bModified = true;
};

class DocTextLayer : public DocEdit {
protected:
    // Both hooks are set through functions that belong to no document, and a test's hook may refer
    // to its locals, so they are taken off before the fixture goes. One left in place could be
    // called by a later test.
    void TearDown() override
    {
        CTextProcDialog::SetDoModalHook(nullptr);
        StopAnsweringFilePrompts();
        DocEdit::TearDown();
    }
    // A text of a fresh caption, selected as an object.
    CCptDrawText* NewText(const char16_t* psz = u"文字列")
    {
        // This replaces the document and the view, so an engine, layer or text reference taken
        // before the call must not be used after it.
        NewCaption();
        EXPECT_EQ(Engine().AddNewText({100, 100}, {900, 300}, 1), 1);
        EXPECT_EQ(Engine().SetActiveTextText(psz), 1);
        return static_cast<CCptDrawText*>(Ctrl().GetOneActiveObject());
    }
    CCmdUI Ui(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        // 7 is a marker that no rule is expected to write: a member that still reads 7 was not
        // touched. That tells an item without a mark from one whose mark is off, which reads 0.
        ui.m_bEnabled = 7;
        ui.m_nCheck = 7;
        m_doc->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui);
        return ui;
    }
    // The state a radio or check mark rule left: -1 untouched.
    int ItemMark(UINT nID)
    {
        const CCmdUI ui = Ui(nID);
        return ui.m_nCheck == 7 ? -1 : ui.m_nCheck;
    }
    // Runs each case on the caption the set-up makes: the update rule
    // before the command, then the journal's last line, the label, one
    // hint, the modified flag and the mark the rule leaves.
    void RunTable(const std::vector<CTableCase>& cases, const std::function<void()>& fnSetUp)
    {
        for (const CTableCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.nID);
            // Each row gets its own caption, so no row depends on the change made by the one
            // before. The order matters from here: preparation, then Mark, then the update rule,
            // which has to see the state that the command will meet.
            fnSetUp();
            if (c.fnPrepare) c.fnPrepare(Engine());
            Mark();
            EXPECT_EQ(Enabled(c.nID), c.nUpdate);
            Run(c.nID);
            // A fatal failure returns from RunTable only. The remaining rows are then skipped, but
            // the calling test goes on with its next line.
            ASSERT_FALSE(Journal().empty());
            EXPECT_EQ(LastJournal(), c.strJournal);
            EXPECT_EQ(Label(), c.strLabel);
            // The whole list is compared, so a second hint fails the row even if it equals the
            // first.
            EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{c.lHint});
            EXPECT_EQ(m_doc->IsModified() != 0, c.bModified);
            if (c.nMarkAfter != -1) { EXPECT_EQ(ItemMark(c.nID), c.nMarkAfter); }
        }
    }
    // The selected text out of text editing (a new text starts in it).
    void LeaveEdit()
    {
        auto* pText = static_cast<CCptDrawText*>(Ctrl().GetOneActiveObject());
        ASSERT_NE(pText, nullptr);
        // The engine call switches editing over, so it is made only when editing is on; made on a
        // text outside editing it would lead into it. The last assertion holds for both ways
        // through.
        if (pText->GetEdit() != 0) {
            ASSERT_EQ(Engine().SwitchActiveTextEdit(), 1);
        }
        ASSERT_EQ(pText->GetEdit(), 0);
    }
    // Read from the layer control's default text, not from the selected object.
    int CaretItalic() { return Ctrl().GetDefaultText()->GetCaretFontItalic(); }
};

// Passes one number, so a format may hold a single %d, and a percent sign meant as text must be
// doubled: u"%d%%" with 30 gives 30%.
std::u16string Fmt(const char16_t* pszFormat, int n)
{
    CString s;
    s.Format(pszFormat, n);
    return s.str();
}

} // namespace

// Runs the relative size steps, sent with TRUE, and the absolute sizes, sent with FALSE. They
// share one label, so the journal line is what tells the rows apart.
TEST_F(DocTextLayer, SizeTables)
{
    std::vector<CTableCase> cases;
    const int steps[] = {20, 15, 10, 5, 2, 1, -1, -2, -5, -10, -15, -20};
    // The ids skip one number: step -2 at i = 7 is 35353, and step -5 at i = 8 is 35355.
    for (int i = 0; i < 12; ++i)
        cases.push_back({UINT(i < 8 ? 35346 + i : 35347 + i), Fmt(u"SetActiveTextSize( %d, TRUE )", steps[i]),
                         u"文字列プロパティ変更", kProps, -1, nullptr});
    for (int i = 0; i < 24; ++i) {
        // The sizes go up by 5 as far as 90 and by 10 after that: i = 12 gives 90, i = 13 gives
        // 100 and i = 23 gives 200.
        const int nSize = i < 13 ? 30 + 5 * i : 100 + 10 * (i - 13);
        // 47 is not among the sizes listed, so each row makes a real change whatever size a new
        // text starts with.
        cases.push_back({UINT(35361 + i), Fmt(u"SetActiveTextSize( %d, FALSE )", nSize),
                         u"文字列プロパティ変更", kProps, -1, [](CCptDrawCommand& c) { c.SetActiveTextSize(47, 0); }});
    }
    RunTable(cases, [&] { NewText(); });
    // 35354 is no command.
    EXPECT_FALSE(m_doc->OnCmdMsg(35354, KW_CN_PROBE, nullptr));
}

TEST_F(DocTextLayer, StepTables)
{
    std::vector<CTableCase> cases;
    // These values lie between the steps of the tables below, so that each row has something to
    // change: 95 between the ratios 90 and 100, 3 between the skews 0 and 5, 33 between the space
    // widths 30 and 40.
    auto preset = [](CCptDrawCommand& c) {
        c.SetActiveTextScaleW(95);
        c.SetActiveTextScaleH(95);
        c.SetActiveTextSkewX(3);
        c.SetActiveTextSkewY(3);
        c.SetActiveTextSpaceCode(33);
    };
    for (int i = 0; i < 13; ++i) {
        cases.push_back({UINT(35409 + i), Fmt(u"SetActiveTextScaleW( %d )", 40 + 10 * i), u"文字列プロパティ変更", kProps,
                         -1, preset});
        cases.push_back({UINT(35425 + i), Fmt(u"SetActiveTextScaleH( %d )", 40 + 10 * i), u"文字列プロパティ変更", kProps,
                         -1, preset});
    }
    // The two skew ranges adjoin: X ends with 50 degrees at 35451, and Y starts with 0 degrees at
    // 35452. One step too many in either loop would name a command of another group.
    for (int i = 0; i < 11; ++i) {
        cases.push_back({UINT(35441 + i), Fmt(u"SetActiveTextSkewX( %d )", 5 * i),
                         Fmt(u"文字列をX軸方向に%d度傾斜", 5 * i), kProps, -1, preset});
        cases.push_back({UINT(35452 + i), Fmt(u"SetActiveTextSkewY( %d )", 5 * i),
                         Fmt(u"文字列をY軸方向に%d度傾斜", 5 * i), kProps, -1, preset});
    }
    const int steps[] = {20, 15, 10, 5, 2, 1, -1, -2, -5, -10, -15, -20};
    for (int i = 0; i < 12; ++i) {
        const int n = steps[i];
        // The journal keeps the sign, but the label puts it into words and shows the bare amount.
        // Step -5 is journalled as -5 and labelled as 5 subtracted, hence the two formats and
        // std::abs.
        const char16_t* pszSpace = n > 0 ? u"文字の文字間を%d加算" : u"文字の文字間を%d減算";
        const char16_t* pszLine = n > 0 ? u"文字の行間を%d加算" : u"文字の行間を%d減算";
        cases.push_back({UINT(35473 + i), Fmt(u"SetActiveTextSpace( %d, TRUE )", n), Fmt(pszSpace, std::abs(n)), kProps,
                         -1, nullptr});
        cases.push_back({UINT(35489 + i), Fmt(u"SetActiveTextLineSpace( %d, TRUE )", n), Fmt(pszLine, std::abs(n)),
                         kProps, -1, nullptr});
    }
    for (int i = 0; i < 15; ++i)
        cases.push_back({UINT(35505 + i), Fmt(u"SetActiveTextSpaceCode( %d )", 30 + 10 * i),
                         Fmt(u"文字のスペース横幅率を%d%%に変更", 30 + 10 * i), kProps, -1, preset});
    // The check after the run finds its row by position: 26 ratio rows and 22 skew rows come
    // first, then character and line spacing in turn, so step i = 11 for characters is row 26 + 22
    // + 2 * 11 = 70. Rows added before it shift that index.
    RunTable(cases, [&] { NewText(); });
    // The edge the menu names: "-20pixel" in 文字間.
    EXPECT_EQ(cases[2 * 11 + 26 + 22].strLabel, u"文字の文字間を20減算");
}

TEST_F(DocTextLayer, ChoiceTable)
{
    // Each helper returns a preparation that puts the text on a value other than the row's target.
    // Command 35521 sets direction 0, for example, so its row starts from direction 1 and the mark
    // has to move.
    auto dir = [](int n) { return [n](CCptDrawCommand& c) { c.SetActiveTextDir(n); }; };
    auto align = [](int n) { return [n](CCptDrawCommand& c) { c.SetActiveTextAlign(n); }; };
    auto valign = [](int n) { return [n](CCptDrawCommand& c) { c.SetActiveTextVAlign(n); }; };
    auto feed = [](int n) { return [n](CCptDrawCommand& c) { c.SetActiveTextLineFeed(n); }; };
    // The arguments do not follow the order of the ids: centre is 35538 with 2, and right is 35539
    // with 1. Rows that end at the preparation have no mark to check.
    const std::vector<CTableCase> cases = {
        {35520, u"SetActiveTextDir( -1 )", u"文字列の方向を変更", kProps, -1, nullptr},
        {35521, u"SetActiveTextDir( 0 )", u"文字列を横書きに変更", kProps, -1, dir(1), 1},
        {35522, u"SetActiveTextDir( 1 )", u"文字列を縦書きに変更", kProps, -1, dir(0), 1},
        {35537, u"SetActiveTextAlign( 0 )", u"文字列を左揃えに変更", kProps, -1, align(1), 1},
        {35538, u"SetActiveTextAlign( 2 )", u"文字列を中揃えに変更", kProps, -1, align(0), 1},
        {35539, u"SetActiveTextAlign( 1 )", u"文字列を右揃えに変更", kProps, -1, align(0), 1},
        {35540, u"SetActiveTextVAlign( 0 )", u"文字列を下寄せに変更", kProps, -1, valign(2), 1},
        {35541, u"SetActiveTextVAlign( 1 )", u"文字列を中寄せに変更", kProps, -1, valign(0), 1},
        {35542, u"SetActiveTextVAlign( 2 )", u"文字列を上寄せに変更", kProps, -1, valign(0), 1},
        {35543, u"SetActiveTextVAlign( 3 )", u"文字列をベースライン合わせに変更", kProps, -1, valign(0), 1},
        {35553, u"SetActiveTextLineFeed( 0 )", u"文字列の改行時座標移動なし", kProps, -1, feed(1), 1},
        {35554, u"SetActiveTextLineFeed( 1 )", u"文字列の改行時1/2送り", kProps, -1, feed(0), 1},
        {35555, u"SetActiveTextLineFeed( 2 )", u"文字列の改行時全送り", kProps, -1, feed(0), 1},
        {35601, u"ActiveTextEqualSpacing()", u"文字列の均等割り付け", kProps, 1, nullptr, 1},
        {35620, u"SplintActiveText( 3, TRUE )", u"全文字分割", kLayers, -1, nullptr},
    };
    RunTable(cases, [&] { NewText(); });
    // The other mark of each choice is off.
    NewText();
    // RunTable looks only at the mark of the command it ran. Centring the text here must also
    // leave the left and right items unmarked.
    Run(35538);
    EXPECT_EQ(ItemMark(35537), 0);
    EXPECT_EQ(ItemMark(35539), 0);
}

TEST_F(DocTextLayer, SplitsAndJoinKeepTheirLabels)
{
    // Both commands make the same engine call, so only the label can show which of them ran.
    const std::vector<CTableCase> cases = {
        {35617, u"SplintActiveText( 0, FALSE )", u"行･Tab 文字列分割", kLayers, -1, nullptr},
        {35622, u"SplintActiveText( 0, FALSE )", u"n行･Tab テイク分割", kLayers, -1, nullptr},
    };
    // The tab gives the split a place to cut. The caption of the last row stays in place after the
    // run, which is why its label can be read again below.
    RunTable(cases, [&] { NewText(u"一\t二"); });
    // Byte for byte, with the half-width middle dot.
    EXPECT_EQ(m_doc->m_strSnapshotLabel.str(), std::u16string(u"n行\uFF65Tab テイク分割"));

    NewCaption();
    ASSERT_EQ(Engine().AddNewText({100, 100}, {400, 200}, 1), 1);
    ASSERT_EQ(Engine().SetActiveTextText(u"一"), 1);
    ASSERT_EQ(Engine().AddNewText({100, 400}, {400, 500}, 1), 1);
    ASSERT_EQ(Engine().SetActiveTextText(u"二"), 1);
    // The join needs both texts selected. Mark comes after this, so neither the building of the
    // texts nor the selection shows up in the checks.
    Engine().SelectObjectAll();
    Mark();
    Run(35621);
    EXPECT_EQ(LastJournal(), u"CombineActiveText()");
    EXPECT_EQ(Label(), u"文字列結合");
    EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{kLayers});
}

// Takes the italic state of a new text as it finds it. If nFirst is 0, the first run must journal
// TRUE and set the mark to 1, and the second must bring both back to 0; if it is 1, all of this is
// reversed.
TEST_F(DocTextLayer, ItalicTwiceRestoresTheFirstState)
{
    NewText();
    const int nFirst = CaretItalic();
    Mark();
    Run(35330);
    EXPECT_EQ(LastJournal(), nFirst ? u"SetActiveTextItalic( FALSE )" : u"SetActiveTextItalic( TRUE )");
    EXPECT_EQ(Label(), u"斜体に変更");
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{kProps});
    EXPECT_EQ(ItemMark(35330), nFirst ? 0 : 1);
    Run(35330);
    EXPECT_EQ(CaretItalic(), nFirst);
    EXPECT_EQ(ItemMark(35330), nFirst ? 1 : 0);

    Mark();
    Run(35331);
    EXPECT_EQ(Label(), u"太字に変更");
    // The starting weight is not known here, so the mark is compared with the caret's own state
    // after the command.
    EXPECT_EQ(ItemMark(35331), Ctrl().GetDefaultText()->GetCaretFontBold() != 0 ? 1 : 0);
}

TEST_F(DocTextLayer, SizeBoxOpensOnTheNearestInteger)
{
    // The shown size is rounded by its amount and loses its sign: 47.5 and -47.5 both show 48, and
    // 47.4 shows 47. The typed answer is cut instead, so 30.9 reaches the engine as 30.
    const struct {
        double dCaret;
        const char16_t* pszShown;
    } cases[] = {{47.5, u"48"}, {47.4, u"47"}, {-47.5, u"48"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dCaret);
        NewText();
        // Written straight into the caret's character, so that the box meets a fractional or
        // negative size. It is done before Mark and stays out of the checks.
        Ctrl().GetDefaultText()->GetCaretDrawChar()->SetSize(c.dCaret);
        Mark();
        // The operator has to exist before Run, because the command returns only after its box is
        // closed.
        CBoxOperator op({u"30.9"});
        Run(35345);
        ASSERT_EQ(op.m_nShown, 1);
        EXPECT_EQ(op.m_strComment, CString(u"文字サイズを入力して下さい。"));
        EXPECT_EQ(op.m_shown, std::vector<std::u16string>{c.pszShown});
        EXPECT_EQ(LastJournal(), u"SetActiveTextSize( 30, FALSE )");
        EXPECT_EQ(Label(), u"文字列プロパティ変更");
    }
}

// Both ratios are tried whatever the first answered, and a change by
// either is recorded.
TEST_F(DocTextLayer, RatioBoxTriesBothRatios)
{
    // In the second row neither engine call finds a text to change. Both must still appear in the
    // journal, while the modified flag and the undo list stay as they were.
    const struct {
        const char* what;
        std::u16string strWidth, strHeight;
        bool bSelected;
        bool bRecorded;
    } cases[] = {
        {"a text", u"120", u"80", true, true},
        {"nothing selected", u"120", u"80", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewText();
        if (!c.bSelected) Engine().DeselectAllObject();
        Mark();
        CBoxOperator op({c.strWidth, c.strHeight});
        Run(35392);
        ASSERT_EQ(op.m_nShown, 1);
        EXPECT_EQ(op.m_strComment, CString(u"文字倍率を入力して下さい。"));
        const auto j = Journal();
        // The size is unsigned, so with fewer than two lines the index size - 2 would wrap round
        // to a huge number. The last two lines are read from the end, as others may stand before
        // them.
        ASSERT_GE(j.size(), 2u);
        EXPECT_EQ(j[j.size() - 2], u"SetActiveTextScaleW( " + c.strWidth + u" )");
        EXPECT_EQ(j.back(), u"SetActiveTextScaleH( " + c.strHeight + u" )");
        EXPECT_EQ(m_doc->IsModified() != 0, c.bRecorded);
        EXPECT_EQ(Snapshot(), c.bRecorded);
        if (c.bRecorded) { EXPECT_EQ(Label(), u"文字の変体率を変更"); }
    }
    // The box opens on the caret's ratios.
    NewText();
    // A half is rounded up for show: 120.5 opens as 121. The width is the first of the two fields.
    Ctrl().GetDefaultText()->GetCaretDrawChar()->SetWidthPer(120.5);
    CBoxOperator op({});
    Run(35392);
    ASSERT_EQ(op.m_shown.size(), 2u);
    EXPECT_EQ(op.m_shown[0], u"121");
}

// The text keeps its skew as a tangent while the box works in degrees, so the value is converted
// on the way in. A skew of 5 degrees is held as about 0.0875 and must open as 5 again, not as 0.
TEST_F(DocTextLayer, SkewBoxOpensInDegreesAndRecordsEitherChange)
{
    NewText();
    {
        Mark();
        // Without answers the box only reports what it opened with, and no engine call may follow.
        CBoxOperator op({});
        Run(35440);
        EXPECT_EQ(op.m_strComment, CString(u"文字歪みを入力して下さい。"));
        EXPECT_EQ(op.m_shown, (std::vector<std::u16string>{u"0", u"0"}));
        EXPECT_TRUE(Journal().empty());
    }
    // tan 5 degrees = 0.0875.
    ASSERT_EQ(Engine().SetActiveTextSkewX(5), 1);
    ASSERT_NEAR(Ctrl().GetDefaultText()->GetDistortX(), 0.0875, 0.0001);
    {
        Mark();
        // The X answer repeats the present 5 and so changes nothing; Y alone must be enough to
        // record the step. -10.6 is cut towards zero and arrives as -10, not as -11.
        CBoxOperator op({u"5", u"-10.6"});
        Run(35440);
        EXPECT_EQ(op.m_shown, (std::vector<std::u16string>{u"5", u"0"}));
        const auto j = Journal();
        ASSERT_GE(j.size(), 2u);
        EXPECT_EQ(j[j.size() - 2], u"SetActiveTextSkewX( 5 )");
        EXPECT_EQ(j.back(), u"SetActiveTextSkewY( -10 )");
        // Only Y changed, and the step is recorded.
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_EQ(Label(), u"文字列の変形");
        EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{kProps});
    }
    // Nothing selected: both are tried, nothing is recorded.
    Engine().DeselectAllObject();
    // Mark follows the deselection, so whatever that step leaves in the journal or the undo list
    // is not taken for the command's work.
    Mark();
    CBoxOperator op({u"5", u"7"});
    Run(35440);
    const auto j2 = Journal();
    ASSERT_GE(j2.size(), 2u);
    EXPECT_EQ(j2[j2.size() - 2], u"SetActiveTextSkewX( 5 )");
    EXPECT_EQ(j2.back(), u"SetActiveTextSkewY( 7 )");
    EXPECT_FALSE(Snapshot());
    EXPECT_FALSE(m_doc->IsModified());
}

// The two spacing boxes send FALSE, which sets the value, where the menu steps send TRUE and add
// to it. The space width has no such flag. In all three 12.7 is cut to 12.
TEST_F(DocTextLayer, NumberBoxesPassAbsoluteValues)
{
    const struct {
        UINT nID;
        const char16_t* pszComment;
        const char16_t* pszJournal;
        const char16_t* pszLabel;
    } cases[] = {
        {35472, u"文字間を入力して下さい。", u"SetActiveTextSpace( 12, FALSE )", u"文字の文字間変更"},
        {35488, u"行間を入力して下さい。", u"SetActiveTextLineSpace( 12, FALSE )", u"文字列の行間を変更"},
        {35504, u"スペース横幅率を入力して下さい。", u"SetActiveTextSpaceCode( 12 )", u"文字のスペース横幅率を変更"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nID);
        NewText();
        Mark();
        CBoxOperator op({u"12.7"});
        Run(c.nID);
        ASSERT_EQ(op.m_nShown, 1);
        EXPECT_EQ(op.m_strComment, CString(c.pszComment));
        EXPECT_EQ(LastJournal(), c.pszJournal);
        EXPECT_EQ(Label(), c.pszLabel);
        EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{kProps});
    }
    // The spacing box opens on the current spacing.
    NewText();
    // The second argument 0 sets the spacing to 7 outright, so the expected text does not depend
    // on what a new text starts with.
    ASSERT_EQ(Engine().SetActiveTextSpace(7, 0), 1);
    CBoxOperator op({});
    Run(35472);
    EXPECT_EQ(op.m_shown, std::vector<std::u16string>{u"7"});
}

TEST_F(DocTextLayer, FontCommandsSetTheFace)
{
    // A font list of two classes: the header lines are no entries.
    const std::string strList = m_strRoot + "/fonts.txt";
    // Binary mode writes the bytes and line ends exactly as given. The line that begins with
    // dashes is not counted, which leaves two faces.
    std::ofstream(strList, std::ios::binary) << "---\xE5\x92\x8C\xE6\x96\x87\nIPAGothic\nIPAMincho\n";
    // The list comes from a static call and belongs to no single caption, so it is still loaded
    // after NewText has made a new document.
    CCptDrawFonts* pFonts = CCptDrawCommand::GetCptDrawFonts();
    pFonts->LoadFontList(CString(strList.c_str()).GetString(), 0);
    // The font commands count from 34306: that id takes entry 0 and 34307 takes entry 1. 34308
    // would need entry 2, which a list of two does not have.
    ASSERT_EQ(pFonts->GetFontListCount(), 2);
    NewText(u"見本");
    Mark();
    Run(34306);
    EXPECT_EQ(LastJournal(), u"SetActiveTextFont( IPAGothic, -1 )");
    EXPECT_EQ(Label(), u"文字列プロパティ変更");
    EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{kProps});
    Mark();
    Run(34307);
    EXPECT_EQ(LastJournal(), u"SetActiveTextFont( IPAMincho, -1 )");
    // Past the list nothing happens.
    Mark();
    Run(34308);
    EXPECT_TRUE(Journal().empty());
    pFonts->LoadFontList(u"", 0);
    EXPECT_EQ(Enabled(34306), 1);
    EXPECT_EQ(Enabled(35304), 1);

    // The dialog opens on the caret's face with the one text as sample.
    const CString strFace = Ctrl().GetDefaultText()->GetCaretFontName();
    {
        CTextBoxOperator op;
        // The typed face goes to the engine as it stands, with the same -1 that the menu's font
        // commands send.
        op.m_strAnswer = u"ＭＳ 明朝";
        Mark();
        Run(35329);
        ASSERT_EQ(op.m_nShown, 1);
        EXPECT_EQ(op.m_strInitial, strFace);
        EXPECT_EQ(op.m_strSample, CString(u"見本"));
        EXPECT_EQ(LastJournal(), u"SetActiveTextFont( ＭＳ 明朝, -1 )");
        EXPECT_EQ(Label(), u"文字列プロパティ変更");
    }
    {
        CTextBoxOperator op;
        // The box must open and be counted, but a cancelled choice makes no engine call.
        op.m_bCancel = true;
        Mark();
        Run(35329);
        EXPECT_EQ(op.m_nShown, 1);
        EXPECT_TRUE(Journal().empty());
    }
    EXPECT_EQ(Enabled(35329), 1);
}

// Ruby is tied to a range of characters in text editing. The item is on as soon as editing is, so
// the command itself has to look at the range before it opens its box.
TEST_F(DocTextLayer, RubyNeedsACharacterRange)
{
    NewText(u"文字列");
    EditSelectedText();
    // A selection from 1 to 1 is a caret with no characters in it.
    ASSERT_EQ(Engine().SetActiveTextSel(1, 1), 1);
    EXPECT_EQ(Enabled(35569), 1);
    {
        // No box is expected here. The operator stands by so that one that did open would be
        // counted and closed instead of holding up the test.
        CTextBoxOperator op;
        op.m_strAnswer = u"も";
        Mark();
        Run(35569);
        EXPECT_EQ(op.m_nShown, 0);
        EXPECT_TRUE(Journal().empty());
    }
    // From 0 to 2 takes in the first two of the three characters, and the journal line must repeat
    // these bounds.
    ASSERT_EQ(Engine().SetActiveTextSel(0, 2), 1);
    {
        CTextBoxOperator op;
        op.m_strAnswer = u"もじ";
        Mark();
        Run(35569);
        ASSERT_EQ(op.m_nShown, 1);
        EXPECT_EQ(op.m_strComment, CString(u"ルビを入力してください。"));
        EXPECT_EQ(op.m_strInitial, CString());
        EXPECT_EQ(LastJournal(), u"AddActiveTextRuby( 0, 2, もじ )");
        EXPECT_EQ(Label(), u"ルビを入力");
        EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{kProps});
    }
    {
        // The ruby over the range is the box's initial text.
        CTextBoxOperator op;
        // Cancelling leaves the ruby in place, so the clearing below has something to work on.
        op.m_bCancel = true;
        Run(35569);
        EXPECT_EQ(op.m_strInitial, CString(u"もじ"));
    }
    // Clearing asks first, Cancel the default.
    EXPECT_EQ(Enabled(35570), 1);
    {
        // A refused question must not reach the engine; the same command with IDOK follows.
        CMsgBoxAnswerer answerer(IDCANCEL);
        Mark();
        Run(35570);
        EXPECT_EQ(answerer.m_texts, std::vector<std::u16string>{u"ルビをすべてクリアしますか？"});
        EXPECT_TRUE(Journal().empty());
    }
    {
        CMsgBoxAnswerer answerer(IDOK);
        Mark();
        Run(35570);
        EXPECT_EQ(LastJournal(), u"ClearActiveTextRubyAll()");
        EXPECT_EQ(Label(), u"ルビを全クリア");
    }
    // Off text editing the ruby and vertical-in-horizontal items are off.
    NewText();
    // Leaving editing turns off 35569 and 35523 although the text is still selected. The other two
    // items are checked after the deselection, where having no text is what turns them off.
    LeaveEdit();
    EXPECT_EQ(Enabled(35569), 0);
    EXPECT_EQ(Enabled(35523), 0);
    Engine().DeselectAllObject();
    EXPECT_EQ(Enabled(35570), 0);
    EXPECT_EQ(Enabled(35601), 0);
    // Without one text the clearing does not even ask.
    CMsgBoxAnswerer answerer(IDOK);
    // Run sends the command even though its item is off, so the handler must check the selection
    // itself before it asks.
    Run(35570);
    EXPECT_TRUE(answerer.m_texts.empty());
}

// Switching text editing takes an undo step with its own label and hint, but the caption does not
// count as modified by it.
TEST_F(DocTextLayer, TextEditingIsASelectionStep)
{
    NewText();
    Mark();
    Run(35649);
    EXPECT_EQ(LastJournal(), u"SwitchActiveTextEdit()");
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(Label(), u"文字選択");
    EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{kProps});
    // Neighbouring selection steps merge into one.
    const size_t nUndo = m_doc->m_undoLabels.size();
    // The count was taken after the first switch, so two more must add no entry to it.
    Run(35649);
    Run(35649);
    EXPECT_EQ(m_doc->m_undoLabels.size(), nUndo);
    EXPECT_EQ(Label(), u"文字選択");

    // A further line is a new text object after the engine's own steps.
    NewText();
    EXPECT_EQ(Enabled(35650), 1);
    Mark();
    Run(35650);
    const auto j = Journal();
    // Searched for anywhere in the journal, since other engine lines may stand around it.
    EXPECT_NE(std::find(j.begin(), j.end(), u"AddNewNextLineText()"), j.end());
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(Label(), u"文字列追加");
    EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{kLayers});
}

// What is on depends on how the text is selected. As an object it can only be shown whole; in
// editing the items for selected characters come on; with several texts those go off again,
// together with editing and text processing.
TEST_F(DocTextLayer, VisibilityFollowsTheSelectionKind)
{
    NewText();
    LeaveEdit();
    EXPECT_EQ(Enabled(35633), 1);
    EXPECT_EQ(Enabled(35634), 0);
    EXPECT_EQ(Enabled(35649), 1);
    EditSelectedText();
    EXPECT_EQ(Enabled(35634), 1);
    EXPECT_EQ(Enabled(35635), 1);
    // One character is selected so that the two commands for selected characters have a range to
    // work on.
    ASSERT_EQ(Engine().SetActiveTextSel(0, 1), 1);
    Mark();
    Run(35634);
    // The first flag is TRUE only for 35633, which acts on the whole text. The second is the
    // visibility itself: FALSE for 35634 and TRUE for 35635.
    EXPECT_EQ(LastJournal(), u"SetActiveTextVisible( FALSE, FALSE )");
    EXPECT_EQ(Label(), u"選択文字非表示");
    Mark();
    Run(35635);
    EXPECT_EQ(LastJournal(), u"SetActiveTextVisible( FALSE, TRUE )");
    Mark();
    Run(35633);
    EXPECT_EQ(LastJournal(), u"SetActiveTextVisible( TRUE, TRUE )");
    // Several texts: all-visible only.
    NewCaption();
    Engine().AddNewText({100, 100}, {400, 200}, 1);
    Engine().SetActiveTextText(u"一");
    Engine().AddNewText({100, 400}, {400, 500}, 1);
    Engine().SetActiveTextText(u"二");
    Engine().SelectObjectAll();
    EXPECT_EQ(Enabled(35633), 1);
    EXPECT_EQ(Enabled(35634), 0);
    EXPECT_EQ(Enabled(35649), 0);
    EXPECT_EQ(Enabled(35651), 0);
}

TEST_F(DocTextLayer, TextProcessingWorksOnAPrivateCopy)
{
    CCptDrawText* pText = NewText(u"加工");
    int nShown = 0;
    // The hook runs in place of the modal loop, when the command has already filled in the dialog,
    // and its return value serves as the dialog's result. It refers to locals of this test, which
    // is why TearDown removes it.
    CTextProcDialog::SetDoModalHook([&](CTextProcDialog& dlg) {
        ++nShown;
        EXPECT_EQ(dlg.m_pLayerCtrl, &Ctrl());
        EXPECT_EQ(dlg.m_pText, pText);
        EXPECT_NE(dlg.m_pPreview, nullptr);
        EXPECT_NE(dlg.m_pPreview, pText);
        // The checks above do not stop the test, so the pointer is tested again before it is used.
        if (dlg.m_pPreview != nullptr) { EXPECT_EQ(dlg.m_pPreview->GetText(), CString(u"加工")); }
        // Each value is different and follows its index, so a swapped, lost or repeated argument
        // shows up in the journal line.
        for (int i = 0; i < 28; ++i) dlg.m_nValue[i] = i + 1;
        return IDOK;
    });
    Mark();
    // No modal guard: a waiting open request stays queued.
    m_app->m_arrOpenQueue.push_back(u"waiting");
    Run(35651);
    EXPECT_EQ(nShown, 1);
    EXPECT_EQ(m_app->m_arrOpenQueue.size(), 1u);
    // Builds the full call with 1 to 28 in order, the same numbers that the hook stored.
    std::u16string strExpected = u"ActiveTextProcess( 1";
    for (int i = 2; i <= 28; ++i) strExpected += Fmt(u", %d", i);
    strExpected += u" )";
    EXPECT_EQ(LastJournal(), strExpected);
    EXPECT_EQ(Label(), u"文字列の加工");
    // Nothing selected: no dialog.
    Engine().DeselectAllObject();
    Run(35651);
    EXPECT_EQ(nShown, 1);
}

TEST_F(DocTextLayer, LayerTable)
{
    // The added layer becomes the active one at index 1, so there is a layer to delete and a place
    // further forward to move to.
    auto secondLayer = [](CCptDrawCommand& c) { c.AddLayer(0, u""); };
    // Going back to index 0 makes the front layer active, the one from which a move backward is
    // possible.
    auto front = [](CCptDrawCommand& c) {
        c.AddLayer(0, u"");
        c.GetLayerCtrl()->SetActiveLayer(0);
    };
    // 34144 picks its argument from the present mode, whereas 34145 and 34146 send a fixed one.
    // Among the 2D kinds 34162 sends 2 and 34163 sends 1, so ids and arguments do not run in step.
    // 34161 starts from kind 1 because its own target is 0.
    const std::vector<CTableCase> cases = {
        {34050, u"AddLayer( 0,  )", u"レイヤー追加", 32785, -1, nullptr},
        {34051, u"AddLayer( 2,  )", u"レイヤー追加", 32785, 1, nullptr},
        {34065, u"DeleteActiveLayer()", u"レイヤー削除", 32785, 1, secondLayer},
        {34097, u"SetActiveLayerVisible( FALSE )", u"レイヤー表示変更", 32785, -1, nullptr},
        {34098, u"SetAllLayerVisible( TRUE )", u"レイヤー表示変更", 32785, -1,
         [](CCptDrawCommand& c) { c.SetAllLayerVisible(0); }},
        {34099, u"SetAllLayerVisible( FALSE )", u"レイヤー表示変更", 32785, -1, nullptr},
        {34113, u"MoveActiveLayerForward()", u"レイヤー移動", 32785, 1, secondLayer},
        {34130, u"MoveActiveLayerBackward()", u"レイヤー移動", 32785, 1, front},
        {34144, u"SetActiveLayerMode( 2 )", u"レイヤー種類変更", kRoll, 1, nullptr},
        {34145, u"SetActiveLayerMode( 0 )", u"レイヤー種類変更", kRoll, 1,
         [](CCptDrawCommand& c) { c.SetActiveLayerMode(2); }},
        {34146, u"SetActiveLayerMode( 2 )", u"レイヤー種類変更", kRoll, 1, nullptr},
        {34161, u"SetActiveLayer2DMode( 0 )", u"レイヤー種類変更", kRoll, 1,
         [](CCptDrawCommand& c) { c.SetActiveLayer2DMode(1); }, 1},
        {34163, u"SetActiveLayer2DMode( 1 )", u"レイヤー種類変更", kRoll, 1, nullptr, 1},
        {34162, u"SetActiveLayer2DMode( 2 )", u"レイヤー種類変更", kRoll, 1, nullptr, 1},
        {34164, u"SetActiveLayer2DMode( 3 )", u"レイヤー種類変更", kRoll, 1, nullptr, 1},
        {34165, u"SetActiveLayer2DMode( 4 )", u"レイヤー種類変更", kRoll, 1, nullptr, 1},
    };
    RunTable(cases, [&] { NewCaption(); });
    // Switching back and forth.
    NewCaption();
    ASSERT_EQ(Engine().SetActiveLayerMode(2), 1);
    Mark();
    // From mode 2 the switch must send 0; the table row for this command covers the way from 0 to
    // 2.
    Run(34144);
    EXPECT_EQ(LastJournal(), u"SetActiveLayerMode( 0 )");
}

// Checks that the layer items follow the number of layers, the position and kind of the active
// one, and the support switches.
TEST_F(DocTextLayer, LayerUpdateRules)
{
    // One layer: nothing to delete, no way forward or back.
    EXPECT_EQ(Enabled(34065), 0);
    EXPECT_EQ(Enabled(34113), 0);
    EXPECT_EQ(Enabled(34130), 0);
    ASSERT_EQ(Engine().AddLayer(0, u""), 1);
    // Index 1 is behind index 0: from here the layer can go forward but not back, and from 0 it is
    // the other way round.
    ASSERT_EQ(Ctrl().GetActiveLayer(), 1);
    EXPECT_EQ(Enabled(34065), 1);
    EXPECT_EQ(Enabled(34113), 1);
    EXPECT_EQ(Enabled(34130), 0);
    Ctrl().SetActiveLayer(0);
    EXPECT_EQ(Enabled(34113), 0);
    EXPECT_EQ(Enabled(34130), 1);

    // A cut-division layer carries both the still and the cut marks.
    NewCaption();
    ASSERT_EQ(Engine().SetActiveLayer2DMode(4), 1);
    // Kind 4 shows up as cut type 1 on the layer. Two marks at once are therefore right here, and
    // these items do not behave as a plain one-of-many choice.
    ASSERT_EQ(Ctrl().GetLayer(0)->GetCutType(), 1);
    EXPECT_EQ(ItemMark(34161), 1);
    EXPECT_EQ(ItemMark(34165), 1);
    EXPECT_EQ(ItemMark(34163), 0);
    EXPECT_EQ(ItemMark(34164), 0);
    // Of the two fixed mode commands, only the one that leads away from the present mode is on.
    EXPECT_EQ(Enabled(34146), 1);
    EXPECT_EQ(Enabled(34145), 0);

    // A 3D layer: the 2D kinds are off, unmarked.
    ASSERT_EQ(Engine().SetActiveLayerMode(2), 1);
    // Both parts matter: the items must be off, and their marks must be written as 0, since an
    // untouched mark would read -1.
    for (UINT nID : {34161u, 34162u, 34163u, 34164u, 34165u}) {
        SCOPED_TRACE(nID);
        EXPECT_EQ(Enabled(nID), 0);
        EXPECT_EQ(ItemMark(nID), 0);
    }
    EXPECT_EQ(Enabled(34145), 1);
    EXPECT_EQ(Enabled(34146), 0);

    // Without 3D layers the switches are off.
    StartWith(u"EnableSelectUndo=1\r\n[SUPPORT]\r\nEnable3D=0\r\n");
    // Adding a 3D layer and all three mode commands depend on the switch, while 34052 must stay
    // on.
    for (UINT nID : {34051u, 34144u, 34145u, 34146u}) EXPECT_EQ(Enabled(nID), 0) << nID;
    EXPECT_EQ(Enabled(34052), 1);
}

TEST_F(DocTextLayer, RenameIsAlwaysRecorded)
{
    Ctrl().GetLayer(0)->SetTitle(u"前");
    // The second pass enters the name the layer already has, and it must be recorded just the
    // same. The modified flag shows this, since Mark cleared it; the label alone could be left
    // over from the first pass.
    for (const char16_t* pszName : {u"後", u"後"}) {
        // A new operator for each pass starts its count at 0, so one box per pass can be checked.
        CTextBoxOperator op;
        op.m_strAnswer = pszName;
        Mark();
        Run(34081);
        ASSERT_EQ(op.m_nShown, 1);
        EXPECT_EQ(op.m_strComment, CString(u"新しい名前を入力してください。"));
        EXPECT_EQ(Ctrl().GetLayer(0)->GetTitle(), CString(pszName));
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_EQ(Label(), u"レイヤー名変更");
        EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{32785});
    }
    CTextBoxOperator op;
    op.m_bCancel = true;
    Mark();
    Run(34081);
    // A cancelled rename is the one case that takes no snapshot.
    EXPECT_FALSE(Snapshot());
}

// The two switches decide which kinds of layer are offered. With 3D and movies both off only one
// kind remains, and it is added without a question; otherwise a choice box lists the kinds
// allowed.
TEST_F(DocTextLayer, NewLayerChoiceFollowsTheSupportSwitches)
{
    {
        StartWith(u"EnableSelectUndo=1\r\n[SUPPORT]\r\nEnable3D=0\r\nEnableMovie=0\r\n");
        CTextBoxOperator op;
        Mark();
        Run(34049);
        EXPECT_EQ(op.m_nShown, 0);
        EXPECT_EQ(LastJournal(), u"AddLayer( 0,  )");
        EXPECT_EQ(Label(), u"レイヤー追加");
        EXPECT_EQ(Ctrl().GetLayerCount(), 2);
    }
    {
        StartWith(u"EnableSelectUndo=1\r\n[SUPPORT]\r\nEnable3D=0\r\nEnableMovie=1\r\n");
        CTextBoxOperator op;
        op.m_nChoice = 0;
        Mark();
        // Opening this box must empty the queue of waiting open requests, unlike the
        // text-processing dialog, which leaves it alone.
        m_app->m_arrOpenQueue.push_back(u"stale");
        Run(34049);
        ASSERT_EQ(op.m_nShown, 1);
        EXPECT_EQ(op.m_strTitle, CString(u"レイヤーの追加"));
        EXPECT_EQ(op.m_strComment, CString(u"追加するレイヤー種類を指定してください。"));
        EXPECT_EQ(op.m_items, (std::vector<std::u16string>{u" ２Ｄレイヤー", u" 動画レイヤー", u" 動画テロップ"}));
        // The values are not positions: the second item shown carries 3, not 2.
        EXPECT_EQ(op.m_values, (std::vector<int>{1, 3, 4}));
        EXPECT_TRUE(m_app->m_arrOpenQueue.empty());
        EXPECT_EQ(LastJournal(), u"AddLayer( 0,  )");
    }
    {
        // Both allowed: the 3D choice runs its command.
        StartWith(u"EnableSelectUndo=1\r\n");
        CTextBoxOperator op;
        // Counted from 0, this is the second of four buttons. The journal line expected is the one
        // that 34051 leaves when run directly.
        op.m_nChoice = 1;
        Mark();
        Run(34049);
        EXPECT_EQ(op.m_items.size(), 4u);
        EXPECT_EQ(LastJournal(), u"AddLayer( 2,  )");
        // The same operator now cancels, which must add no layer.
        op.m_bCancel = true;
        Mark();
        Run(34049);
        EXPECT_TRUE(Journal().empty());
    }
}

TEST_F(DocTextLayer, NewMovieCaptionReplacesTheCaption)
{
    // The object and the second layer make this caption different from a new one, so the layer
    // count of 2 shows that a cancelled prompt has replaced nothing.
    Rect(100, 100, 100, 100);
    ASSERT_EQ(Engine().AddLayer(0, u""), 1);
    AnswerMovieFilePrompt("");
    Mark();
    Run(34053);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(Ctrl().GetLayerCount(), 2);
    EXPECT_FALSE(Snapshot());

    const std::string strClip = m_strRoot + "/clip.avi";
    // Four bytes will do, as the test looks at the layer made for the path and not at any picture.
    std::ofstream(strClip, std::ios::binary) << "RIFF";
    // Replaces the cancelling answer set above.
    AnswerMovieFilePrompt(strClip);
    Mark();
    Run(34053);
    const auto j = Journal();
    ASSERT_GE(j.size(), 3u);
    EXPECT_EQ(j[j.size() - 3], u"OpenNew()");
    // Only the first 12 characters are compared, up to the comma after the mode; what follows is
    // not part of this check.
    EXPECT_EQ(j[j.size() - 2].substr(0, 12), u"AddLayer( 1,");
    // The order is the point: the movie layer is added before the new caption's own layer at index
    // 0 is deleted, and the count below must then be 1.
    EXPECT_EQ(j.back(), u"DeleteLayer(0)");
    // The new caption's own layer was the front one: the movie layer stays.
    ASSERT_EQ(Ctrl().GetLayerCount(), 1);
    EXPECT_EQ(Ctrl().GetLayer(0)->GetLayerMode(), 1);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(Label(), u"レイヤー追加");
    EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{32785});
}
