// The line-settings page's rules on its model, with a real engine: the
// table of programme level and create mode, the used-line variant's new
// programme, the line, lock and page-count buttons, the item maximum, the
// template name, the NEXT flag text and the used lines.

#include "programme/editors/ProgramTabPage4Model.h"

#include "programme/tests/QvsPageTestSupport.h"

namespace {

using M = CProgramTabPage4Model;

class ProgramTabPage4Model : public qvstest::CPageEngineFolder {
protected:
    // The engine of a site with the settings given; editing allowed unless
    // told otherwise.
    // A page made as an owner makes it: values, modes, then the set-up.
    void Open(M& page, int nProgramLevel, int nCreate)
    {
        page.m_pEngine = m_pEngine.get();
        page.m_nProgramLevel = nProgramLevel;
        page.m_nCreate = nCreate;
        page.InitControls();
        page.SetScrData();
    }
    // The log lines of the text written since Mark.
    void Mark() { m_nMark = m_log.Lines().size(); }
    int Logged(const char16_t* pszText)
    {
        const auto lines = m_log.Lines();
        int n = 0;
        for (size_t i = m_nMark; i < lines.size(); ++i) n += lines[i].message == pszText ? 1 : 0;
        return n;
    }
    size_t m_nMark = 0;
};

const std::string s_allLines = "[CommonSet]\r\nProgManagementFlag=4\r\n[QvsPrgMent]\r\nUsedFlag=1,1,1,1,1,1,1,1\r\n";

} // namespace

TEST_F(ProgramTabPage4Model, ProgrammeLevelAndCreateModeDecideTheControls)
{
    const struct {
        const char* what;
        int P, C;
        bool pageEnabled, templateLabelShown, hideShown, hideEnabled, loadShown, nextShown, linesEnabled, lockShown;
        const char16_t* backText;
        const char16_t* log;
    } cases[] = {
        {"new programme", 1, 1, true, true, true, false, false, true, true, false, u"",
         u"CProgramTabPage4::SetScrData 系統チェックボックスは、入力可能状態で起動しました"},
        {"programme edited", 1, 0, false, true, true, true, false, false, false, true, u"D:\\back.png",
         u"CProgramTabPage4::SetScrData 系統チェックボックスは、ロック状態で起動しました"},
        {"new broadcast", 0, 1, false, false, false, false, true, true, true, false, u"",
         u"CProgramTabPage4::SetScrData 系統チェックボックスは、入力可能状態で起動しました"},
        {"broadcast edited", 0, 0, false, true, false, false, false, false, false, true, u"",
         u"CProgramTabPage4::SetScrData 系統チェックボックスは、ロック状態で起動しました"},
    };
    Engine(s_allLines);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mark();
        M page;
        page.m_nLineA[0] = 1;   // T1A used, T2A not
        page.m_nNextA[0] = 0;
        page.m_nNextA[1] = 1;
        page.m_strBackImagePath = u"D:\\back.png";
        Open(page, c.P, c.C);
        EXPECT_EQ(page.IsEnabled(M::IDC_PAGE_100), c.pageEnabled);
        EXPECT_EQ(page.IsEnabled(M::IDC_ITEM_MAX), c.pageEnabled);
        EXPECT_EQ(page.IsShown(M::IDC_TEMPLATE_LABEL), c.templateLabelShown);
        EXPECT_FALSE(page.IsEnabled(M::IDC_TEMPLATE_NAME));
        EXPECT_EQ(page.IsShown(M::IDC_HIDE_AFTER_END), c.hideShown);
        if (c.hideShown) { EXPECT_EQ(page.IsEnabled(M::IDC_HIDE_AFTER_END), c.hideEnabled); }
        EXPECT_EQ(page.IsShown(M::IDC_TEMPLATE_LOAD), c.loadShown);
        EXPECT_EQ(page.GetText(M::IDC_BACK_IMAGE), c.backText);
        EXPECT_EQ(page.IsShown(M::IDC_BACK_IMAGE), c.P == 1);
        EXPECT_EQ(page.IsShown(M::IDC_NEXT_CAPTION), c.nextShown);
        // The NEXT box of a used line is enabled (checked for a new
        // programme); that of an unused line disabled and unchecked.
        EXPECT_EQ(page.IsShown(M::IDC_NEXT_A), c.nextShown);
        EXPECT_TRUE(page.IsEnabled(M::IDC_NEXT_A));
        EXPECT_EQ(page.IsChecked(M::IDC_NEXT_A), c.P == 1 && c.C == 1);
        EXPECT_FALSE(page.IsEnabled(M::IDC_NEXT_A + 1));
        EXPECT_FALSE(page.IsChecked(M::IDC_NEXT_A + 1));
        for (int i = 0; i < 8; ++i) {
            EXPECT_TRUE(page.IsShown(M::IDC_LINE_A + i));
            EXPECT_EQ(page.IsEnabled(M::IDC_LINE_A + i), c.linesEnabled);
            EXPECT_EQ(page.Ctrl(M::IDC_LINE_A + i).bShaded, !c.linesEnabled);
        }
        EXPECT_EQ(page.IsShown(M::IDC_LOCK), c.lockShown);
        EXPECT_EQ(page.IsShown(M::IDC_LOCK_COVER), c.lockShown);
        EXPECT_EQ(page.m_nLock, 1);
        EXPECT_EQ(Logged(c.log), 1);
        EXPECT_EQ(Logged(u"CProgramTabPage4::SetScrData 系統設定(0:無、1:有) T1A:1 T2A:0 T3A:0 T4A:0"), 1);
    }
}

TEST_F(ProgramTabPage4Model, NewProgrammeOfTheUsedLineVariant)
{
    Engine("[CommonSet]\r\nProgManagementFlag=5\r\n[QvsPrgMent]\r\nUsedFlag=1,1,1,1,1,1,1,1\r\n");
    M page;
    page.m_nLineA[0] = 1;
    Open(page, 1, 1);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(page.IsChecked(M::IDC_LINE_A + i));
        EXPECT_EQ(page.IsEnabled(M::IDC_LINE_A + i), i != 0);
        EXPECT_EQ(page.IsChecked(M::IDC_NEXT_A + i), i == 0);
        EXPECT_TRUE(page.IsEnabled(M::IDC_NEXT_A + i));
    }
    page.GetScrData();
    EXPECT_EQ(page.m_nLineA[3], 1);
    EXPECT_EQ(page.GetNextTitleFlag(), u"1,0,0,0,0,0,0,0");
}

TEST_F(ProgramTabPage4Model, LineClicksCarryTheirNextBox)
{
    Engine(s_allLines);
    M page;
    page.m_nLineA[1] = 1;
    page.m_nNextA[1] = 0;
    Open(page, 1, 1);
    const int nLine = M::IDC_LINE_A + 1, nNext = M::IDC_NEXT_A + 1;
    ASSERT_TRUE(page.IsChecked(nNext));
    page.Check(nNext, false);   // the operator's own NEXT choice
    page.Check(nLine, false);
    page.OnBnClickedLine(nLine);
    EXPECT_FALSE(page.IsChecked(nNext));
    EXPECT_FALSE(page.IsEnabled(nNext));
    page.Check(nLine, true);
    page.OnBnClickedLine(nLine);
    EXPECT_TRUE(page.IsChecked(nNext));   // not the earlier choice
    EXPECT_TRUE(page.IsEnabled(nNext));
}

TEST_F(ProgramTabPage4Model, LockButtonFollowsRightsAndVariant)
{
    const struct { const char* what; const char* flag; bool bEdit; std::vector<int> unlocked; } cases[] = {
        {"edit rights", "4", true, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"used-line variant: the A column, T1A fixed", "5", true, {1, 2, 3}},
        {"no edit rights", "4", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine(std::string("[CommonSet]\r\nProgManagementFlag=") + c.flag +
                   "\r\n[QvsPrgMent]\r\nUsedFlag=1,1,1,1,1,1,1,1\r\n",
               c.bEdit);
        Mark();
        M page;
        Open(page, 1, 0);
        page.OnBnClickedBtnLock();
        EXPECT_EQ(Logged(u"CProgramTabPage4::OnBnClickedBtnLock 「ロック」ボタン押下"), 1);
        for (int i = 0; i < 8; ++i) {
            const bool bOpen = std::find(c.unlocked.begin(), c.unlocked.end(), i) != c.unlocked.end();
            EXPECT_EQ(page.IsEnabled(M::IDC_LINE_A + i), bOpen) << i;
            EXPECT_FALSE(page.IsShown(M::IDC_NEXT_A + i)) << i;
        }
        EXPECT_EQ(page.m_nLock, c.bEdit ? 0 : 1);
        EXPECT_EQ(page.IsShown(M::IDC_LOCK_COVER), !c.bEdit);
        EXPECT_EQ(page.Ctrl(M::IDC_LINE_A).bShaded, !c.bEdit);
        EXPECT_EQ(page.IsEnabled(M::IDC_BACK_OPEN), c.bEdit);
        EXPECT_EQ(page.IsEnabled(M::IDC_FORWARD_OPEN), c.bEdit);
        page.OnBnClickedBtnLock();
        for (int i = 0; i < 8; ++i) EXPECT_FALSE(page.IsEnabled(M::IDC_LINE_A + i)) << i;
        EXPECT_TRUE(page.Ctrl(M::IDC_LINE_A).bShaded);
        EXPECT_TRUE(page.IsShown(M::IDC_LOCK_COVER));
        EXPECT_EQ(Logged(u"CProgramTabPage4::OnBnClickedBtnLock 系統チェックボックスのロックを解除しました"),
                  c.bEdit ? 1 : 0);
        EXPECT_EQ(Logged(u"CProgramTabPage4::OnBnClickedBtnLock 系統チェックボックスのロックをしました"),
                  c.bEdit ? 1 : 0);
    }
}

TEST_F(ProgramTabPage4Model, PageCountAndItemMaximum)
{
    Engine(s_allLines);
    const struct { const char* what; int button; const char16_t* typed; const char16_t* after; int itemMax; } cases[] = {
        {"200 over a smaller value", M::IDC_PAGE_200, u"120", u"300", 300},
        {"50", M::IDC_PAGE_50, u"120", u"600", 600},
        {"100 over 1000", M::IDC_PAGE_100, u"1000", u"600", 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        M page;
        page.m_nPageMaxFlag = 7;   // no button chosen
        Open(page, 1, 1);
        page.SetText(M::IDC_ITEM_MAX, c.typed);
        page.OnBnClickedPageCount(c.button);
        EXPECT_EQ(page.GetText(M::IDC_ITEM_MAX), c.after);
        for (int b = M::IDC_PAGE_50; b <= M::IDC_PAGE_200; ++b) EXPECT_EQ(page.IsChecked(b), b == c.button);
        EXPECT_EQ(page.GetItemMax(), c.itemMax);
    }
    const struct { const char* what; int flag; const char16_t* text; int itemMax; } empty[] = {
        {"50, empty", 0, u"", 600}, {"100, not a number", 1, u"abc", 600}, {"200, empty", 2, u"", 300},
        {"none chosen", 5, u"", 600}, {"a typed value", 2, u"250", 250},
    };
    for (const auto& c : empty) {
        SCOPED_TRACE(c.what);
        M page;
        page.m_nPageMaxFlag = c.flag;
        Open(page, 1, 1);
        page.SetText(M::IDC_ITEM_MAX, c.text);
        EXPECT_EQ(page.GetItemMax(), c.itemMax);
        page.m_nPageMaxFlag = 9;
        page.GetScrData();
        EXPECT_EQ(page.m_nPageMaxFlag, c.flag <= 2 ? c.flag : 9);   // none checked keeps the value
    }
}

TEST_F(ProgramTabPage4Model, TemplateNameIsTheTailOfItsPath)
{
    Engine(s_allLines);
    const struct { const char16_t* path; const char16_t* name; bool load; } cases[] = {
        {u"D:\\QVS\\雛型\\base.qvo", u"base.qvo", true},
        {u"base.qvo", u"", false},
        {u"", u"", false},
    };
    for (const auto& c : cases) {
        M page;
        page.m_strTemplatePath = c.path;
        Open(page, 0, 1);
        EXPECT_EQ(page.GetText(M::IDC_TEMPLATE_NAME), c.name);
        EXPECT_EQ(page.IsChecked(M::IDC_TEMPLATE_LOAD), c.load);
        page.GetScrData();
        EXPECT_EQ(page.m_nTemplateLoad, c.load ? 1 : 0);
    }
}

TEST(ProgramTabPage4Flags, NextTitleTextReadsAndWrites)
{
    const struct { const char16_t* text; int a[4]; int b[4]; const char16_t* back; } cases[] = {
        {u"1", {1, 1, 1, 1}, {1, 1, 1, 1}, u"1,1,1,1,1,1,1,1"},
        {u"", {0, 0, 0, 0}, {0, 0, 0, 0}, u"0,0,0,0,0,0,0,0"},
        {u"1,0,1,0,1,0,1,0", {1, 1, 1, 1}, {0, 0, 0, 0}, u"1,0,1,0,1,0,1,0"},
        {u"1,1", {1, 0, 0, 0}, {1, 0, 0, 0}, u"1,1,0,0,0,0,0,0"},
        {u"0,1,1,0,0,0,1,1", {0, 1, 0, 1}, {1, 0, 0, 1}, u"0,1,1,0,0,0,1,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        M page;
        for (int i = 0; i < 4; ++i) page.m_nNextA[i] = page.m_nNextB[i] = 7;
        page.SetNextTitleFlag(c.text);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(page.m_nNextA[i], c.a[i]) << i;
            EXPECT_EQ(page.m_nNextB[i], c.b[i]) << i;
        }
        EXPECT_EQ(page.GetNextTitleFlag(), c.back);
        EXPECT_EQ(page.m_strNextTitleFlag, c.back);
    }
}

TEST_F(ProgramTabPage4Model, OnlyUsedLinesShowWithTheirLabels)
{
    WriteIni("SKIN.INI", "[WORD]\r\nT2A=\r\nT1B=一番B\r\n");
    Engine("[CommonSet]\r\nProgManagementFlag=4\r\n[QvsPrgMent]\r\nUsedFlag=0,1,1,0,0,0,0,0\r\n");
    M page;
    page.m_nLineA[0] = 1;   // T1A is not used here: hidden, yet read back
    page.m_nLineB[0] = 1;
    Open(page, 1, 1);
    EXPECT_FALSE(page.IsShown(M::IDC_LINE_A));
    EXPECT_FALSE(page.IsShown(M::IDC_NEXT_A));
    EXPECT_TRUE(page.IsShown(M::IDC_LINE_B));
    EXPECT_EQ(page.GetText(M::IDC_LINE_B), u"一番B");
    EXPECT_TRUE(page.IsShown(M::IDC_NEXT_B));
    EXPECT_TRUE(page.IsShown(M::IDC_LINE_A + 1));
    EXPECT_EQ(page.GetText(M::IDC_LINE_A + 1), u"");   // T2A without a label
    EXPECT_FALSE(page.IsShown(M::IDC_LINE_A + 2));
    page.GetScrData();
    EXPECT_EQ(page.m_nLineA[0], 1);
    EXPECT_EQ(page.m_nLineB[0], 1);
    EXPECT_EQ(page.GetText(M::IDC_PAGE_LABEL), u"1Pﾌﾟﾚｲﾘｽﾄ数");   // the caption in half-width kana
}

TEST_F(ProgramTabPage4Model, NoLinesLoggedWhileTheLogIsOff)
{
    Engine("[QvsPrgMent]\r\nLogOut=0\r\n");
    M page;
    Open(page, 1, 0);
    Mark();
    page.OnBnClickedBtnLock();
    EXPECT_EQ(m_log.Lines().size(), m_nMark);
}
