// The item-link and data-management pages as windows offscreen, driven
// with real clicks and typing: the ID form and the clear button's place by
// interface type, "クリア" and "全項目", the rights, the focus on the ID;
// the page-count clamp on a typed maximum, the NEXT lock and the hidden
// second NEXT row, and Enter and Escape on a page.

#include "programme/editors/ProgramTabPages56.h"

#include <QLineEdit>
#include <QtTest/QTest>

#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsPageTestSupport.h"

namespace {

using P5 = CProgramTabPage5Model;
using P6 = CProgramTabPage6Model;

const std::string s_lines = "[CommonSet]\r\nProgManagementFlag=4\r\n[QvsPrgMent]\r\nUsedFlag=1,1,1,1,1,1,1,1\r\n";

class ProgramTabPages56Test : public qvstest::CPageEngineFolder {
protected:
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    void SetUp() override
    {
        // The base class prepares the folder and engine support, so it runs before anything of
        // this fixture.
        CPageEngineFolder::SetUp();
        m_owner.resize(800, 400);
    }
    // The item-link setting has to be on disk when Engine starts. Tests call this before Open,
    // which takes the pointer from m_pEngine.
    void EngineOfType(int nType, bool bEdit = true, const std::string& strIni = s_lines)
    {
        WriteIni("CptItemLink.ini", "[SYSTEM]\r\nInterfaceType=" + std::to_string(nType) + "\r\n");
        Engine(strIni, bEdit);
    }
    // A template because the two pages are separate types used in the same way. Value fields must
    // be set before the call, as Create fills the controls from them. The owner is shown too, or
    // no child would count as visible.
    template <class Page> void Open(Page& page)
    {
        page.m_pEngine = m_pEngine.get();
        ASSERT_TRUE(page.Create(&m_owner));
        page.show();
        m_owner.show();
    }
    static void Click(QWidget* p) { QTest::mouseClick(p, Qt::LeftButton, {}, p->rect().center()); }
    static QLineEdit* Field(CKWEdit* pEdit) { return qobject_cast<QLineEdit*>(pEdit->GetField()); }
    // Replaces the whole content, since typing goes over the selection. The text passes through
    // the field as real key events, so whatever the field does with single keys applies here too.
    static void Type(CKWEdit* pEdit, const char* pszText)
    {
        QLineEdit* pField = Field(pEdit);
        ASSERT_NE(pField, nullptr);
        pField->selectAll();
        QTest::keyClicks(pField, pszText);
    }

    CWnd m_owner;
};

} // namespace

TEST_F(ProgramTabPages56Test, ItemLinkPageByInterfaceType)
{
    // Keeps the clear button's x for each type, type 0 first; the two can be compared only after
    // both passes.
    int nClearX[2] = {};
    for (const int nType : {0, 2}) {
        SCOPED_TRACE(nType);
        EngineOfType(nType);
        CProgramTabPage5 page;
        page.m_strProgramId = u"12345678";
        page.m_strIdBranch = u"0001";
        page.m_nCount = 5;
        Open(page);
        // From "12345678" type 0 keeps the last five characters and type 2 the last six.
        EXPECT_EQ(page.GetEdit(P5::IDC_ID)->GetWindowText(), nType == 0 ? u"45678" : u"345678");
        EXPECT_EQ(page.GetDlgItem(P5::IDC_BRANCH)->isVisible(), nType == 0);
        EXPECT_EQ(page.GetDlgItem(P5::IDC_BRANCH_LABEL)->isVisible(), nType == 0);
        nClearX[nType == 0 ? 0 : 1] = page.GetDlgItem(P5::IDC_CLEAR_ID)->x();
        EXPECT_EQ(page.GetEdit(P5::IDC_COUNT)->GetWindowText(), u"5");

        // A typed 17 makes sure that the 600 comes from the button and not from the value the page
        // opened with.
        Type(page.GetEdit(P5::IDC_COUNT), "17");
        Click(page.GetButton(P5::IDC_ALL_ITEMS));   // no selection window open
        EXPECT_EQ(page.GetEdit(P5::IDC_COUNT)->GetWindowText(), u"600");
        Click(page.GetButton(P5::IDC_CLEAR_ID));
        // The getters answer from the edits as they stand, so no GetScrData is needed after the
        // click.
        EXPECT_EQ(page.GetProgramId(), u"");
        EXPECT_EQ(page.GetProgramIdBranch(), u"");

        Click(page.GetButton(P5::IDC_LINE_B + 3));
        EXPECT_EQ(page.GetLineFlagB(3), u"1");
        EXPECT_EQ(page.GetLineFlagA(3), u"0");
    }
    // The button lies further left for type 2, where the branch edit is hidden, by exactly
    // kClearShift.
    EXPECT_EQ(nClearX[0] - nClearX[1], P5::kClearShift);
}

TEST_F(ProgramTabPages56Test, ItemLinkPageWithoutRightsKeepsTheLinesOpen)
{
    EngineOfType(0, false);
    CProgramTabPage5 page;
    page.m_strProgramId = u"00012";
    Open(page);
    for (int nID : {P5::IDC_ID, P5::IDC_BRANCH, P5::IDC_COUNT, P5::IDC_ALL_ITEMS, P5::IDC_CLEAR_ID})
        EXPECT_FALSE(page.GetDlgItem(nID)->isEnabled()) << nID;
    // The button is disabled and drops the click, so the ID must survive it.
    Click(page.GetButton(P5::IDC_CLEAR_ID));
    EXPECT_EQ(page.GetProgramId(), u"00012");
    CKWButton* pLine = page.GetButton(P5::IDC_LINE_A + 1);
    EXPECT_TRUE(pLine->isEnabled());
    Click(pLine);
    // The line boxes are not bound to the editing right: the same page that refuses a new ID still
    // takes a line.
    EXPECT_EQ(page.GetLineFlagA(1), u"1");
}

TEST_F(ProgramTabPages56Test, FocusSelectsTheWholeId)
{
    EngineOfType(0);
    CProgramTabPage5 page;
    page.m_strProgramId = u"00012";
    Open(page);
    // Qt gives the keyboard focus only inside the active window, so the owner is activated before
    // the page is asked to focus the ID.
    m_owner.activateWindow();
    page.FocusProgramId();
    QLineEdit* pField = Field(page.GetEdit(P5::IDC_ID));
    // With all five characters selected, the first key typed replaces the old ID.
    EXPECT_EQ(pField->selectedText(), QString("00012"));
    // Enter and Escape leave the page as it was.
    QTest::keyClick(pField, Qt::Key_Return);
    QTest::keyClick(pField, Qt::Key_Escape);
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(page.GetProgramId(), u"00012");
}

TEST_F(ProgramTabPages56Test, DataPageClampsOnlyALargerTypedMaximum)
{
    EngineOfType(0);
    CProgramTabPage6 page;
    Open(page);
    // The cases run on one page in turn; Type clears away the previous result each time. 450 is
    // cut to 300 by the 200 button but passes the 100 button, whose ceiling is 600, and 900 is
    // above the ceiling of the 50 button.
    const struct { const char* typed; int button; const char16_t* after; } cases[] = {
        {"250", P6::IDC_PAGE_200, u"250"},
        {"450", P6::IDC_PAGE_200, u"300"},
        {"450", P6::IDC_PAGE_100, u"450"},
        {"900", P6::IDC_PAGE_50, u"600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(page.GetEdit(P6::IDC_ITEM_MAX), c.typed);
        Click(page.GetButton(c.button));
        EXPECT_EQ(page.GetEdit(P6::IDC_ITEM_MAX)->GetWindowText(), c.after);
        EXPECT_TRUE(page.GetButton(c.button)->m_bChecked);
    }
    page.GetScrData();
    // These are the results of the last case: the 50 button is stored as 0, and the 900 typed
    // there was cut to 600.
    EXPECT_EQ(page.m_nPageMaxFlag, 0);
    EXPECT_EQ(page.m_nItemMax, 600);
}

TEST_F(ProgramTabPages56Test, DataPageNextLockAndHiddenSecondRow)
{
    for (const int nLock : {0, 1}) {
        SCOPED_TRACE(nLock);
        EngineOfType(0);
        CProgramTabPage6 page;
        // With programme level 0 and layout 2 the NEXT lock alone decides whether the NEXT buttons
        // are enabled.
        page.m_nProgramLevel = 0;
        page.m_nLayout = 2;
        page.m_nNextLock = nLock;
        page.SetNextTitleFlag(u"1");
        Open(page);
        for (int nID : {P6::IDC_NEXT_OFF, P6::IDC_NEXT_ON, P6::IDC_NEXT_OFF_T2, P6::IDC_NEXT_ON_T2})
            EXPECT_EQ(page.GetDlgItem(nID)->isEnabled(), nLock == 0) << nID;
        // Variant 4: no second row, yet its buttons still answer.
        for (int nID : {P6::IDC_NEXT_LABEL_T2, P6::IDC_NEXT_OFF_T2, P6::IDC_NEXT_ON_T2})
            EXPECT_FALSE(page.GetDlgItem(nID)->isVisible()) << nID;
        Click(page.GetButton(P6::IDC_NEXT_OFF));
        // Unlocked, the click turns the flag from 1 to 0. Locked, the disabled button drops the
        // click and the flag keeps the 1 it was opened with.
        EXPECT_EQ(page.GetNextTitleFlag(), nLock == 0 ? u"0" : u"1");
        EXPECT_EQ(page.GetNextTitleFlagT2(), u"0");
        // The open button of the preview picture stays closed in both passes, so the NEXT lock has
        // no part in it.
        EXPECT_FALSE(page.GetDlgItem(P6::IDC_BACK_OPEN)->isEnabled());
    }
}
