// The fitting and ruby pages of a text, driven as the operator drives
// them: typing, leaving edits, Enter, list rows clicked and items chosen,
// with the engine's journal, the undo steps and the stored values as what
// comes out.
#include "editor/tests/PropertyTestSupport.h"

#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawListCtrl.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/DrawRuby.h"
#include "platform/KeyState.h"

namespace {

// Runs the fitting and ruby pages against a real text object held by the engine and checks what
// each edit leaves behind: the journal line sent, the undo steps with their label, and the stored
// value. A test makes its text first, shows the tab by its caption, then finds controls by number
// and types, clicks or chooses. The pages compare before they send, so many cases expect an empty
// journal. Tests that loop over cases call Start at the head of each pass, with the settings text
// that pass needs.
class PropertyTextTabs : public CPropertyTest {
public:
    // The cast is unchecked: p has to be a text, since another kind of object would be read as one
    // without any error.
    CCptDrawText* AsText(CCptDrawObject* p) { return static_cast<CCptDrawText*>(p); }
};

class PropertyFittingPage : public PropertyTextTabs {
public:
    CPropertyFittingPage& Page() { return Pane().m_pageFitting; }
};

// Leaving the edit compares rounded values. A stored 10.4 shows as 10px, so typing 10 counts as no
// change and the fraction survives, while 11 differs and is sent.
TEST_F(PropertyFittingPage, ABoxEdgeComparesAsShown)
{
    const struct {
        const char* pszTyped;
        std::vector<std::u16string> journal;
    } cases[] = {
        {"10", {}},
        {"11", {u"SetActivePropertyFitting(14, 3, 11.000000)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszTyped);
        Start(u"");
        CCptDrawText* pText = AsText(Text());
        pText->SetTextBoxLeft(10.4);
        ShowTab(u"フィッティング");
        EXPECT_EQ(Edit(Page(), 5433)->GetWindowText().str(), u"10px");
        Type(Page(), 5433, c.pszTyped);
        Leave();
        EXPECT_EQ(Journal(), c.journal);
        // One line sent makes one undo step, so the length of the expected journal serves as the
        // expected count too.
        EXPECT_EQ(UndoCount(), c.journal.size());
        if (!c.journal.empty()) {
            EXPECT_EQ(Label(), u"フィッティングプロパティ変更");
            EXPECT_EQ(pText->GetTextBoxLeft(), 11);
        } else {
            EXPECT_EQ(pText->GetTextBoxLeft(), 10.4);
        }
    }
}

// The same 120 is typed twice, and only the way out of the edit differs: leaving it sends nothing,
// Enter sends field 18.
TEST_F(PropertyFittingPage, TheBoxWidthGoesOutWithEnterOnly)
{
    Text();
    ShowTab(u"フィッティング");
    Type(Page(), 5441, "120");
    Leave();
    EXPECT_TRUE(Journal().empty());
    Type(Page(), 5441, "120");
    Key(Edit(Page(), 5441)->GetField(), Qt::Key_Return);
    EXPECT_EQ(Journal(), std::vector<std::u16string>{u"SetActivePropertyFitting(18, 3, 120.000000)"});
}

TEST_F(PropertyFittingPage, TheLimitsShowOnlyWithLegacyAndHiddenNeverGoOut)
{
    for (const bool bLegacy : {false, true}) {
        SCOPED_TRACE(bLegacy);
        Start(bLegacy ? u"[SUPPORT]\r\nEnableLegacy=1\r\n" : u"");
        CCptDrawText* pText = AsText(Text());
        // A stored limit gives the hidden edits something to disagree with, so the empty journal
        // below shows that they are filled or skipped correctly.
        pText->SetTextLimit(12);
        ShowTab(u"フィッティング");
        for (UINT nID : {5444u, 5445u, 5447u, 5449u})
            EXPECT_EQ(Page().GetDlgItem(static_cast<int>(nID))->isHidden(), !bLegacy) << nID;
        // Expected in both passes: the page fills this edit even while it is hidden.
        EXPECT_EQ(Edit(Page(), 5447)->GetWindowText().str(), u"12文字");
        // An apply that compares every field finds nothing to send.
        Edit(Page(), 5406)->GetField()->setFocus(Qt::MouseFocusReason);
        Key(Edit(Page(), 5406)->GetField(), Qt::Key_Return);
        EXPECT_TRUE(Journal().empty());
    }
}

class PropertyRubyPage : public PropertyTextTabs {
public:
    CPropertyRubyPage& Page() { return Pane().m_pageRuby; }
    CCptDrawListCtrl& List() { return Page().GetList(); }
    // A text "東京大阪京都" with a ruby over each of its first pairs of
    // characters (two, or three when asked), selected, not in editing.
    CCptDrawText* RubyText(int nRubies = 2)
    {
        EXPECT_EQ(Engine().AddNewText({600, 100}, {900, 200}, 0), 1);
        for (char16_t c : std::u16string(u"東京大阪京都")) EXPECT_EQ(Engine().DoActiveTextChar(c, 1, 0, FALSE), 1);
        // The end of a range is exclusive: {2, 4} covers characters 2 and 3, 大阪. nRubies may be at
        // most 3, the length of this table, or the loop reads past it.
        const struct { int nFirst, nLast; const char16_t* psz; } rubies[] = {
            {0, 2, u"とうきょう"}, {2, 4, u"おおさか"}, {4, 6, u"きょうと"}};
        for (int i = 0; i < nRubies; ++i)
            EXPECT_EQ(Engine().AddActiveTextRuby(rubies[i].nFirst, rubies[i].nLast, rubies[i].psz), 1);
        // The pointer is taken while the text is still active. Unselecting then ends the editing,
        // and selecting again makes the text the object the page shows.
        CCptDrawObject* p = Ctrl().GetOneActiveObject();
        Ctrl().UnSelectAllObject();
        Engine().SelectObject(p, 0);
        return AsText(p);
    }
    // Clicks at half the height of the row, in viewport coordinates. A failed ASSERT leaves only
    // this helper, so the calling test runs on after it.
    void ClickRow(int nRow, Qt::KeyboardModifiers mods = {})
    {
        RECT rc;
        ASSERT_TRUE(List().GetItemRect(nRow, &rc));
        QTest::mouseClick(List().GetViewport(), Qt::LeftButton, mods, QPoint(20, (rc.top + rc.bottom) / 2));
    }
    // Starts before the first row with -1 and asks for the next selected row until the answer is
    // negative, so the rows come in ascending order.
    std::vector<UINT> ListSelection()
    {
        std::vector<UINT> rows;
        for (int i = List().GetNextItem(-1, LVNI_SELECTED); i >= 0; i = List().GetNextItem(i, LVNI_SELECTED))
            rows.push_back(static_cast<UINT>(i));
        return rows;
    }
};

TEST_F(PropertyRubyPage, ListsTheDefaultsAndEveryRun)
{
    CCptDrawText* pText = RubyText();
    ShowTab(u"ルビ");
    ASSERT_EQ(List().GetItemCount(), 3);
    // Row 0 stands for the defaults of the whole text (共通) and has no range, so ruby i stands on
    // row i + 1 and two rubies make three rows.
    const std::u16string rows[3][4] = {
        {u"", u"", u"共通", u""},
        {u"0", u"2", u"東京", u"とうきょう"},
        {u"2", u"4", u"大阪", u"おおさか"},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(List().GetItemText(r, c).str(), rows[r][c]) << r << "," << c;
    EXPECT_EQ(pText->GetRubyCount(), 2);
    EXPECT_EQ(Page().GetShownRow(), 0);
    EXPECT_EQ(ListSelection(), std::vector<UINT>{0});
}

TEST_F(PropertyRubyPage, TwoSelectedRunsChangeInOneStepAndStaySelected)
{
    CCptDrawText* pText = RubyText();
    ShowTab(u"ルビ");
    ClickRow(1);
    ClickRow(2, Qt::ControlModifier);
    EXPECT_EQ(ListSelection(), (std::vector<UINT>{1, 2}));
    EXPECT_EQ(Page().GetShownRow(), 2);
    // One choice with rows 1 and 2 selected goes out as a single call, which is why both rubies
    // change under one undo step. The defaults on row 0 are not selected and keep position 0.
    Choose(Page(), 6603, 1);
    EXPECT_EQ(Journal(), std::vector<std::u16string>{u"SetActivePropertyRuby(1, 2, 1)"});
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(Label(), u"ルビープロパティ変更");
    EXPECT_EQ(pText->GetDrawRuby(0)->GetPosition(), 1);
    EXPECT_EQ(pText->GetDrawRuby(1)->GetPosition(), 1);
    EXPECT_EQ(pText->GetRubyDefaultPosition(), 0);
    // The refreshed page keeps both rows and shows the last.
    EXPECT_EQ(ListSelection(), (std::vector<UINT>{1, 2}));
    EXPECT_EQ(Page().GetShownRow(), 2);
    EXPECT_EQ(static_cast<CComboBox*>(Page().GetDlgItem(6603))->GetCurSel(), 1);
}

TEST_F(PropertyRubyPage, TheRatioIsTypedInPercent)
{
    // Percent is divided by 100 on the way out: 150 is sent as 1.5, and the page then shows 100%.
    // 50.4 is sent as 0.504 and shown rounded as 50%. 50 equals the shown value, so nothing is
    // sent or refreshed and the edit keeps the bare text without its unit.
    const struct {
        const char* pszTyped;
        std::vector<std::u16string> journal;
        const char16_t* pszShownAfter;
    } cases[] = {
        {"150", {u"SetActivePropertyRuby(4, 3, 1.500000)"}, u"100%"},
        {"50.4", {u"SetActivePropertyRuby(4, 3, 0.504000)"}, u"50%"},
        {"50", {}, u"50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszTyped);
        Start(u"");
        CCptDrawText* pText = RubyText();
        ShowTab(u"ルビ");
        ClickRow(1);
        Mark();
        ASSERT_EQ(Edit(Page(), 6608)->GetWindowText().str(), u"50%");
        Type(Page(), 6608, c.pszTyped);
        Leave();
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(Edit(Page(), 6608)->GetWindowText().str(), c.pszShownAfter);
        // The refresh after a sent value must come back to the clicked ruby and not to the
        // defaults on row 0.
        if (!c.journal.empty()) { EXPECT_EQ(Page().GetShownRow(), 1); }
        (void)pText;
    }
}

TEST_F(PropertyRubyPage, ARowNoLongerThereGivesWayToTheDefaults)
{
    CCptDrawText* pText = RubyText(3);
    ShowTab(u"ルビ");
    ClickRow(3);
    EXPECT_EQ(Page().GetShownRow(), 3);
    // Three rubies become two, so the list shrinks from four rows to three and the shown row 3 no
    // longer exists when the pages are updated.
    ASSERT_EQ(Engine().ClearActiveTextRubyAll(), 1);
    ASSERT_EQ(Engine().AddActiveTextRuby(0, 2, u"とうきょう"), 1);
    ASSERT_EQ(Engine().AddActiveTextRuby(2, 4, u"おおさか"), 1);
    ASSERT_EQ(pText->GetRubyCount(), 2);
    Pane().UpdatePages(HINT_PROPERTIES_CHANGED);
    EXPECT_EQ(List().GetItemCount(), 3);
    EXPECT_EQ(ListSelection(), std::vector<UINT>{0});
    EXPECT_EQ(Page().GetShownRow(), 0);
    EXPECT_EQ(Page().GetSelectedRows(), std::vector<UINT>{0});
}

TEST_F(PropertyRubyPage, TheDecorationBoxIsTheWholeTexts)
{
    CCptDrawText* pText = RubyText();
    ShowTab(u"ルビ");
    ClickRow(2);
    // The box is clicked with ruby 2 shown, yet it sets one value of the text; the loop below
    // finds it checked on the defaults and on both rubies.
    Click(Page(), 6619);
    EXPECT_EQ(Journal(), std::vector<std::u16string>{u"SetActivePropertyRuby(9, 1, TRUE)"});
    EXPECT_NE(pText->GetDecorateRubyOff(), 0);
    for (int nRow : {0, 1, 2}) {
        ClickRow(nRow);
        EXPECT_EQ(static_cast<CButton*>(Page().GetDlgItem(6619))->GetCheck(), BST_CHECKED) << nRow;
    }
}

}  // namespace
