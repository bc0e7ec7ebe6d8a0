// The area-shortcut and sound pages as windows offscreen, driven with real
// clicks and typing: the letters' colours and list, the hidden UXL count,
// the edits' length limits and the read-only looks.

#include "programme/editors/ProgramTabPages.h"

#include <QLineEdit>
#include <QtTest/QTest>

#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWStatic.h"
#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsPageTestSupport.h"

namespace {

using P1 = CProgramTabPage1Model;
using P3 = CProgramTabPage3Model;

class ProgramTabPagesTest : public qvstest::CPageEngineFolder {
protected:
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    void SetUp() override
    {
        CPageEngineFolder::SetUp();
        m_owner.resize(700, 400);
    }
    template <class Page> void Open(Page& page)
    {
        page.m_pEngine = m_pEngine.get();
        ASSERT_TRUE(page.Create(&m_owner));
        page.show();
        m_owner.show();
    }
    static void Click(QWidget* p) { QTest::mouseClick(p, Qt::LeftButton, {}, p->rect().center()); }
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
    CKWButton* pB = page.GetButton(P1::IDC_AREA_FIRST + 1);
    CKWButton* pC = page.GetButton(P1::IDC_AREA_FIRST + 2);
    CKWButton* pD = page.GetButton(P1::IDC_AREA_FIRST + 3);
    EXPECT_EQ(pB->GetText(), u"Ｂ");
    Click(pB);
    Click(pC);
    EXPECT_EQ(page.m_arrAreas, (std::vector<UINT>{1, 2}));
    EXPECT_TRUE(HasScheme(*pB, 2));
    EXPECT_TRUE(HasScheme(*pC, 1));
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
    for (int nID = P3::IDC_DEFAULT; nID <= P3::IDC_TITLE + 7; ++nID) nEnabled += page.GetEdit(nID)->isEnabled();
    EXPECT_EQ(nEnabled, 0);
}
