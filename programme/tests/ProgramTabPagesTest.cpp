// The area-shortcut, effect and sound pages as windows offscreen, driven
// with real clicks and typing: the letters' colours and list, the hidden UXL
// count, the effect kinds chosen in the drop-down, the edits' length limits
// and the read-only looks.

#include "programme/editors/ProgramTabPages.h"

#include <QLineEdit>
#include <QtTest/QTest>

#include "programme/controls/KWButton.h"
#include "programme/controls/KWComboCtrl.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWStatic.h"
#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsPageTestSupport.h"

namespace {

using P1 = CProgramTabPage1Model;
using P3 = CProgramTabPage3Model;

// Pages are locals of the test bodies while their parent m_owner is a fixture member, so a page is
// gone before its parent, which would otherwise delete a child that lives on the stack. A test
// calls Engine with its settings before Open, because Open hands over m_pEngine as it stands then.
class ProgramTabPagesTest : public qvstest::CPageEngineFolder {
protected:
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    void SetUp() override
    {
        CPageEngineFolder::SetUp();
        m_owner.resize(700, 400);
    }
    // A failed Create leaves only this helper, not the calling test, as ASSERT macros return from
    // the function they stand in. Both widgets are shown because Qt reports a child as visible
    // only when its ancestors are shown too, and the tests ask isVisible.
    template <class Page> void Open(Page& page)
    {
        page.m_pEngine = m_pEngine.get();
        ASSERT_TRUE(page.Create(&m_owner));
        page.show();
        m_owner.show();
    }
    static void Click(QWidget* p) { QTest::mouseClick(p, Qt::LeftButton, {}, p->rect().center()); }
    // The old text is selected first, so the keys replace it and a length limit counts the new
    // characters alone.
    static void Type(CKWEdit* pEdit, const char* pszText)
    {
        auto* pField = qobject_cast<QLineEdit*>(pEdit->GetField());
        ASSERT_NE(pField, nullptr);
        pField->selectAll();
        QTest::keyClicks(pField, pszText);
    }
    // Whether the button wears the colours of the scheme.
    static bool HasScheme(const CKWButton& b, int nScheme)
    {
        // The reference gets its colours from SetColorType itself, so no colour values are
        // repeated here; two schemes with equal colours would both match.
        CKWButton reference;
        reference.SetColorType(nScheme);
        return std::equal(std::begin(b.m_colors), std::end(b.m_colors), std::begin(reference.m_colors));
    }

    CWnd m_owner;
};

} // namespace

TEST_F(ProgramTabPagesTest, LetterClicksListAndColourTheAreas)
{
    Engine("[QvsPrgMent]\r\nAreaShortCutShowFlag=1\r\nUxlConnectShowFlag=1\r\n");
    CProgramTabPage1 page;
    page.m_nUxlCount = 12;
    Open(page);
    // The offset from IDC_AREA_FIRST is the area number that goes into m_arrAreas: +1 is the
    // letter Ｂ and is listed as 1.
    CKWButton* pB = page.GetButton(P1::IDC_AREA_FIRST + 1);
    CKWButton* pC = page.GetButton(P1::IDC_AREA_FIRST + 2);
    CKWButton* pD = page.GetButton(P1::IDC_AREA_FIRST + 3);
    EXPECT_EQ(pB->GetText(), u"Ｂ");
    Click(pB);
    Click(pC);
    EXPECT_EQ(page.m_arrAreas, (std::vector<UINT>{1, 2}));
    EXPECT_TRUE(HasScheme(*pB, 2));
    EXPECT_TRUE(HasScheme(*pC, 1));
    // The head of the list wears scheme 2, the further areas scheme 1, unlisted ones 0. Taking the
    // head out leaves kEmptyHead in its slot, so C stays second; the next letter, D, fills the
    // slot and {kEmptyHead, 2} becomes {3, 2}.
    Click(pB);
    EXPECT_EQ(page.m_arrAreas, (std::vector<UINT>{P1::kEmptyHead, 2}));
    EXPECT_TRUE(HasScheme(*pB, 0));
    Click(pD);
    EXPECT_EQ(page.m_arrAreas, (std::vector<UINT>{3, 2}));
    EXPECT_TRUE(HasScheme(*pD, 2));
    Click(page.GetButton(P1::IDC_CLEAR));
    EXPECT_TRUE(page.m_arrAreas.empty());
    EXPECT_TRUE(HasScheme(*pD, 0) && HasScheme(*pC, 0));
    // The count edit takes three characters at most.
    Type(page.GetEdit(P1::IDC_UXL_COUNT), "12345");
    EXPECT_EQ(page.GetEdit(P1::IDC_UXL_COUNT)->GetWindowText(), u"123");
    // The line at index nMark is the first one written by DestroyWindow; the size is asserted
    // before it is read.
    const size_t nMark = m_log.Lines().size();
    page.DestroyWindow();
    ASSERT_GT(m_log.Lines().size(), nMark);
    EXPECT_EQ(m_log.Lines()[nMark].message, u"CProgramTabPage1::DestroyWindow");
}

TEST_F(ProgramTabPagesTest, ReadOnlyLettersAndAHiddenCount)
{
    Engine("[QvsPrgMent]\r\nAreaShortCutShowFlag=1\r\nUxlConnectShowFlag=0\r\n");
    CProgramTabPage1 page;
    page.m_nReadOnly = 1;
    page.m_nUxlCount = 77;
    page.m_arrAreas = {4};
    Open(page);
    Click(page.GetButton(P1::IDC_AREA_FIRST + 1));
    EXPECT_EQ(page.m_arrAreas, std::vector<UINT>{4});
    EXPECT_FALSE(page.GetButton(P1::IDC_CLEAR)->isEnabled());
    CKWEdit* pCount = page.GetEdit(P1::IDC_UXL_COUNT);
    EXPECT_FALSE(pCount->isVisible());
    EXPECT_FALSE(page.GetDlgItem(P1::IDC_UXL_CAPTION)->isVisible());
    EXPECT_EQ(pCount->GetWindowText(), u"77");   // what the programme dialog reads
}

TEST_F(ProgramTabPagesTest, SoundPageUnitsLimitsAndReadOnly)
{
    Engine("[Anime]\r\nStartWaitMode2=3\r\n");
    {
        CProgramTabPage3 page;
        page.m_nDelay[2] = 45;
        Open(page);
        EXPECT_EQ(page.GetLabel(P3::IDC_UNIT_LABEL1)->GetWindowText(), u"ﾃﾞｨﾚｲ(pFrame)");
        EXPECT_EQ(page.GetLabel(P3::IDC_UNIT_LABEL2)->GetWindowText(), u"ﾃﾞｨﾚｲ(pFrame)");
        EXPECT_EQ(page.GetEdit(P3::IDC_DELAY + 2)->GetWindowText(), u"45");
        Type(page.GetEdit(P3::IDC_DELAY), "6000");
        Type(page.GetEdit(P3::IDC_DEFAULT), "12");
        EXPECT_EQ(page.GetEdit(P3::IDC_DELAY)->GetWindowText(), u"600");
        EXPECT_EQ(page.GetEdit(P3::IDC_DEFAULT)->GetWindowText(), u"1");
        EXPECT_TRUE(page.GetDlgItem(P3::IDC_SOUND_CAPTION)->isVisible());
    }
    CProgramTabPage3 page;
    page.m_nReadOnly = 1;
    Open(page);
    int nEnabled = 0;
    // The loop relies on the IDs from IDC_DEFAULT to IDC_TITLE + 7 being one unbroken run of
    // edits, as GetEdit's result is used unchecked. Each true adds 1, so a single enabled edit
    // makes the sum non-zero.
    for (int nID = P3::IDC_DEFAULT; nID <= P3::IDC_TITLE + 7; ++nID) nEnabled += page.GetEdit(nID)->isEnabled();
    EXPECT_EQ(nEnabled, 0);
}

namespace {

using P2 = CProgramTabPage2Model;

// The centre of line k of the kind list (header 1 pixel, rows 20 at size 0).
QPoint KindRow(int k) { return QPoint(40, 1 + 20 * k + 10); }

} // namespace

TEST_F(ProgramTabPagesTest, EffectKindChosenInTheListKeepsTheRows)
{
    Engine("");
    CProgramTabPage2 page;
    page.m_nPattern[1][0] = 1;
    page.m_nSpeed[1][0] = 20;
    page.m_nPattern[2][0] = 2;
    Open(page);
    CKWComboCtrl* pCombo = page.GetKindCombo();
    ASSERT_NE(pCombo, nullptr);
    EXPECT_EQ(pCombo->GetItemCount(), 10);
    EXPECT_EQ(pCombo->GetText(), u"カット");
    EXPECT_FALSE(page.GetEdit(P2::IDC_FILE)->isEnabled());
    const auto choose = [&](int nKind) {
        // The first click opens the list and the second lands on the row: kind 5 is at y = 1 + 100
        // + 10 = 111. A list that stays shut ends only this lambda.
        Click(pCombo->m_pDropButton);
        ASSERT_TRUE(pCombo->IsListOpen());
        QTest::mouseClick(pCombo->m_pList, Qt::LeftButton, Qt::NoModifier, KindRow(nKind));
    };
    choose(1);
    EXPECT_EQ(page.m_nShownKind, 1);
    EXPECT_EQ(page.GetEdit(P2::IDC_PATTERN)->GetWindowText(), u"1");
    // 999 typed, then another kind: the table keeps its number.
    Type(page.GetEdit(P2::IDC_PATTERN), "999");
    Type(page.GetEdit(P2::IDC_SPEED), "45");
    // Leaving a kind writes its edits back to the table: speed 45 lands in row 1, while 999 is
    // dropped and the pattern stays 1. Kind 5 then enables the file edit and disables the pattern
    // edit.
    choose(5);
    EXPECT_EQ(page.m_nShownKind, 5);
    EXPECT_EQ(page.m_nPattern[1][0], 1);
    EXPECT_EQ(page.m_nSpeed[1][0], 45);
    EXPECT_TRUE(page.GetEdit(P2::IDC_FILE)->isEnabled());
    EXPECT_FALSE(page.GetEdit(P2::IDC_PATTERN)->isEnabled());
    // The shown kind chosen again stores nothing.
    Type(page.GetEdit(P2::IDC_SPEED), "77");
    choose(5);
    // With no change of kind the table is not written, so row 5 keeps 0 while the edit keeps 77.
    EXPECT_EQ(page.m_nSpeed[5][0], 0);
    EXPECT_EQ(page.GetEdit(P2::IDC_SPEED)->GetWindowText(), u"77");
    // A press elsewhere on the page closes the open list without a choice.
    Click(pCombo->m_pDropButton);
    ASSERT_TRUE(pCombo->IsListOpen());
    Click(page.GetEdit(P2::IDC_SPEED + 4));
    EXPECT_FALSE(pCombo->IsListOpen());
    EXPECT_EQ(page.m_nShownKind, 5);
    page.DestroyWindow();
    EXPECT_EQ(page.GetKindCombo(), nullptr);
}

TEST_F(ProgramTabPagesTest, EffectListIsClosedToReadOnlyAndToBrowsing)
{
    const struct { const char* what; int readOnly; bool bEdit; bool enabled; } cases[] = {
        {"editing", 0, true, true}, {"a copy under another name", 1, true, false}, {"browsing", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The page is local to the round, so it is gone before the next round calls Engine again.
        // The combo and the speed edit are enabled only with bEdit true and readOnly 0.
        Engine("", c.bEdit);
        CProgramTabPage2 page;
        page.m_nReadOnly = c.readOnly;
        Open(page);
        EXPECT_EQ(page.GetKindCombo()->isEnabled(), c.enabled);
        EXPECT_EQ(page.GetEdit(P2::IDC_SPEED)->isEnabled(), c.enabled);
    }
    CProgramTabPage2 page;   // no engine: the template as it is
    ASSERT_TRUE(page.Create(&m_owner));
    EXPECT_EQ(page.GetKindCombo(), nullptr);
}
