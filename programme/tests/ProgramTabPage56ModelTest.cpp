// The item-link and data-management pages' rules on their models, with a
// real engine: the ID forms by interface type, the rights and used lines
// of the item-link page, "全項目" with and without an open selection
// window; the data-management page's page-count clamp, NEXT lock, second
// playlist row, NEXT flags and the programme-level and create modes.

#include "programme/editors/ProgramTabPage5Model.h"
#include "programme/editors/ProgramTabPage6Model.h"

#include "programme/data/QvsSelectWindow.h"
#include "programme/tests/QvsPageTestSupport.h"

namespace {

using P5 = CProgramTabPage5Model;
using P6 = CProgramTabPage6Model;

// The default settings of this file: management variant 4 with all eight lines used. Tests that
// need another variant or fewer lines pass their own text.
const std::string s_allLines = "[CommonSet]\r\nProgManagementFlag=4\r\n[QvsPrgMent]\r\nUsedFlag=1,1,1,1,1,1,1,1\r\n";

class ProgramTabPage56Model : public qvstest::CPageEngineFolder {
protected:
    // The interface type is written before Engine is called so that the engine starts with it.
    // Loops call this once per case and declare the page afterwards, so no page holds a pointer
    // from an earlier case.
    CQvsScSelectInit& EngineOfType(int nType, const std::string& strIni = s_allLines, bool bEdit = true)
    {
        WriteIni("CptItemLink.ini", "[SYSTEM]\r\nInterfaceType=" + std::to_string(nType) + "\r\n");
        return Engine(strIni, bEdit);
    }
    // The order matters: the engine pointer first, then the controls, then the fields copied into
    // them. Tests therefore set member fields before Open and use SetText after it, as text set
    // earlier would have no control to go to.
    void Open(P5& page)
    {
        page.m_pEngine = m_pEngine.get();
        page.InitControls();
        page.SetScrData();
    }
    void Open(P6& page)
    {
        page.m_pEngine = m_pEngine.get();
        page.InitControls();
        page.SetScrData();
    }
};

// A selection window whose programme dialog's line-settings page answers
// the item maximum given.
class CItemMaxWindow : public IQvsSelectWindow {
public:
    // GetProgramDialogItemMax is the one answer that counts; the other overrides do nothing or
    // return empty values. DoModal returns at once, so opening this window never blocks a test.
    explicit CItemMaxWindow(int nItemMax) : m_nItemMax(nItemMax) {}
    void AddLocation(const CString&, const CString&, const CString&, UINT) override {}
    void SetDefaultPath(int) override {}
    void SetSelectMode(int) override {}
    int DoModal() override { return 0; }
    CString GetSelectPath() override { return CString(); }
    CString GetSelectSystem() override { return CString(); }
    void ClearSelectSystem() override {}
    int GetProgramDialogItemMax() override { return m_nItemMax; }
    int m_nItemMax;
};

} // namespace

TEST_F(ProgramTabPage56Model, IdFormFollowsTheInterfaceType)
{
    // The interface type decides how many characters are kept from the right: five for type 0, six
    // for type 2, two for type 9, three for type 4. So "12345" under type 4 becomes "345", and
    // "12" under type 2 is already short enough.
    const struct {
        int type;
        const char16_t* stored;
        const char16_t* shown;
        bool branchShown, clearShifted;
    } cases[] = {
        {0, u"1234567", u"34567", true, false},
        {2, u"12345678", u"345678", false, true},
        {9, u"123", u"23", false, true},
        {4, u"12345", u"345", false, true},
        {2, u"12", u"12", false, true},   // shorter IDs are kept as typed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EngineOfType(c.type);
        P5 page;
        // Both IDs start from the same text to show that the cut touches m_strProgramId alone; the
        // previous ID comes back at full length.
        page.m_strProgramId = page.m_strPreviousProgramId = c.stored;
        page.m_strIdBranch = u"0001";
        page.m_nCount = 12;
        Open(page);
        EXPECT_EQ(page.GetProgramId(), c.shown);
        EXPECT_EQ(page.m_strProgramId, c.shown);   // the cut ID is kept
        EXPECT_EQ(page.GetPreviousProgramId(), c.stored);
        EXPECT_EQ(page.GetText(P5::IDC_COUNT), u"12");
        EXPECT_EQ(page.IsShown(P5::IDC_BRANCH_LABEL), c.branchShown);
        EXPECT_EQ(page.IsShown(P5::IDC_BRANCH), c.branchShown);
        // In these cases the clear button moves exactly when the branch edit is hidden.
        EXPECT_EQ(page.m_bClearShifted, c.clearShifted);
    }
}

TEST_F(ProgramTabPage56Model, WithoutEntryTheFieldsAreEmpty)
{
    EngineOfType(0);
    P5 page;
    Open(page);
    EXPECT_EQ(page.GetProgramId(), u"");
    EXPECT_EQ(page.GetProgramIdBranch(), u"");
    // The count has no blank form: without an entry it reads "0", while the ID and its branch are
    // empty strings.
    EXPECT_EQ(page.GetText(P5::IDC_COUNT), u"0");
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(page.GetLineFlagA(n), u"0");
        EXPECT_EQ(page.GetLineFlagB(n), u"0");
    }
}

TEST_F(ProgramTabPage56Model, RightsLockIdAndCountButNotTheUsedLines)
{
    for (const bool bEdit : {true, false}) {
        SCOPED_TRACE(bEdit);
        // Three lines used (the flags run T1A, T1B, T2A, ...): T1A, T2A and
        // T3B; a type without a branch.
        EngineOfType(2, "[CommonSet]\r\nProgManagementFlag=4\r\n[QvsPrgMent]\r\nUsedFlag=1,0,1,0,0,1,0,0\r\n", bEdit);
        P5 page;
        // The two marked lines are T2A and T3B, both among the used ones, so their boxes are shown
        // and their flags can be read back.
        page.m_nLineA[1] = 1;
        page.m_nLineB[2] = 1;
        Open(page);
        for (int nID : {P5::IDC_ID, P5::IDC_COUNT, P5::IDC_ALL_ITEMS, P5::IDC_CLEAR_ID})
            EXPECT_EQ(page.IsEnabled(nID), bEdit) << nID;
        EXPECT_EQ(page.Ctrl(P5::IDC_ID).bEditable, bEdit);
        // Without rights the branch edit stays in sight, greyed.
        EXPECT_EQ(page.IsShown(P5::IDC_BRANCH), !bEdit);
        EXPECT_EQ(page.m_bClearShifted, bEdit);
        for (int i = 0; i < 8; ++i) {
            // The setting and the controls are ordered differently. UsedFlag alternates A and B,
            // with ones at positions 0, 2 and 5, that is T1A, T2A and T3B. The controls list the
            // four A boxes first and then the four B boxes, so these lines are boxes 0, 1 and 4 +
            // 2 = 6.
            const bool bUsed = i == 0 || i == 1 || i == 6;
            EXPECT_EQ(page.IsShown(P5::IDC_LINE_A + i), bUsed) << i;
            if (bUsed) { EXPECT_TRUE(page.IsEnabled(P5::IDC_LINE_A + i)) << i; }
        }
        EXPECT_EQ(page.GetLineFlagA(1), u"1");
        EXPECT_EQ(page.GetLineFlagB(2), u"1");
        EXPECT_EQ(page.GetLineFlagA(0), u"0");
        // An index past the last line answers "0" like an unticked line, so a caller cannot tell
        // the two apart.
        EXPECT_EQ(page.GetLineFlagA(4), u"0");   // outside 0..3
    }
}

TEST_F(ProgramTabPage56Model, AllItemsTakesTheOpenWindowsItemMaximum)
{
    EngineOfType(0);
    P5 page;
    Open(page);
    page.OnBnClickedAllItems();
    // With no selection window open there is no dialog to ask, and the count falls back to 600.
    // The click updates the edit and m_nCount together, without a GetScrData call.
    EXPECT_EQ(page.GetText(P5::IDC_COUNT), u"600");
    EXPECT_EQ(page.m_nCount, 600);

    // Once the variant-4 window was opened, its programme dialog answers.
    QvsSetSelectWindowFactory([](int, CQvsScSelectInit*) -> IQvsSelectWindow* { return new CItemMaxWindow(250); });
    m_pEngine->ScSelectOpen();
    // The window made by ScSelectOpen stays registered in the engine, so the factory can be taken
    // away at once. The next click still finds the window, and later tests do not inherit the
    // factory.
    QvsSetSelectWindowFactory(nullptr);
    ASSERT_NE(m_pEngine->GetOpenWindow(4), nullptr);
    // The window is filed under its own variant only; asking for another one gives null.
    EXPECT_EQ(m_pEngine->GetOpenWindow(5), nullptr);
    page.OnBnClickedAllItems();
    EXPECT_EQ(page.GetText(P5::IDC_COUNT), u"250");

    page.SetText(P5::IDC_ID, u"00012");
    page.SetText(P5::IDC_BRANCH, u"0001");
    page.OnBnClickedClearId();
    EXPECT_EQ(page.GetProgramId(), u"");
    EXPECT_EQ(page.GetProgramIdBranch(), u"");
}

TEST_F(ProgramTabPage56Model, PageCountBringsDownOnlyALargerMaximum)
{
    // Each button has a ceiling: 300 for 200, and 600 for 100 and 50. A typed 450 is cut to 300 by
    // the 200 button but stays under the 100 button. Text that is no number is left in the edit,
    // and GetItemMax then answers with the ceiling itself.
    const struct {
        int button;
        const char16_t* typed;
        const char16_t* after;
        int itemMax;
    } cases[] = {
        {P6::IDC_PAGE_200, u"250", u"250", 250}, {P6::IDC_PAGE_200, u"450", u"300", 300},
        {P6::IDC_PAGE_100, u"450", u"450", 450}, {P6::IDC_PAGE_50, u"700", u"600", 600},
        {P6::IDC_PAGE_200, u"", u"", 300},       {P6::IDC_PAGE_100, u"x", u"x", 600},
    };
    EngineOfType(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        P6 page;
        Open(page);
        page.SetText(P6::IDC_ITEM_MAX, c.typed);
        page.OnBnClickedPageCount(c.button);
        EXPECT_EQ(page.GetText(P6::IDC_ITEM_MAX), c.after);
        EXPECT_EQ(page.GetItemMax(), c.itemMax);
        // The three button IDs are consecutive, so the loop covers them all and shows that exactly
        // one is checked.
        for (int nID = P6::IDC_PAGE_50; nID <= P6::IDC_PAGE_200; ++nID)
            EXPECT_EQ(page.IsChecked(nID), nID == c.button);
    }
}

TEST_F(ProgramTabPage56Model, ModesLockAndRightsDecideTheControls)
{
    // P goes to m_nProgramLevel and C to m_nCreate. The page count can be changed for programmes
    // and not for broadcasts, NEXT only in the rows where both are 1. Missing rights close the
    // page count but leave NEXT open.
    const struct {
        const char* what;
        int P, C, lock;
        bool edit;
        bool pageEnabled, nextEnabled, imageEnabled, imageEditable, openEnabled;
    } cases[] = {
        {"new programme", 1, 1, 0, true, true, true, true, true, true},
        {"programme edited", 1, 0, 0, true, false, true, true, true, true},
        {"broadcast", 0, 1, 0, true, false, true, false, false, false},
        {"broadcast copied under another name", 0, 0, 1, true, false, false, false, false, false},
        {"programme without rights", 1, 1, 0, false, true, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EngineOfType(0, s_allLines, c.edit);
        P6 page;
        page.m_nProgramLevel = c.P;
        page.m_nCreate = c.C;
        page.m_nNextLock = c.lock;
        page.m_strBackImagePath = u"D:\\back.png";
        Open(page);
        for (int nID : {P6::IDC_PAGE_50, P6::IDC_PAGE_200, P6::IDC_ITEM_MAX})
            EXPECT_EQ(page.IsEnabled(nID), c.pageEnabled) << nID;
        for (int nID : {P6::IDC_NEXT_OFF, P6::IDC_NEXT_ON, P6::IDC_NEXT_OFF_T2, P6::IDC_NEXT_ON_T2})
            EXPECT_EQ(page.IsEnabled(nID), c.nextEnabled) << nID;
        EXPECT_EQ(page.IsEnabled(P6::IDC_BACK_IMAGE), c.imageEnabled);
        // Enabled and editable are separate properties. In the broadcast row the image edit is
        // enabled yet not editable, and its open button is disabled.
        EXPECT_EQ(page.Ctrl(P6::IDC_FORWARD_IMAGE).bEditable, c.imageEditable);
        EXPECT_EQ(page.IsEnabled(P6::IDC_FORWARD_OPEN), c.openEnabled);
        EXPECT_EQ(page.GetText(P6::IDC_BACK_IMAGE), u"D:\\back.png");
        EXPECT_EQ(page.GetText(P6::IDC_ITEM_MAX), u"40");   // the constructor's maximum
    }
}

TEST_F(ProgramTabPage56Model, SecondPlaylistRowAndNextFlags)
{
    // Variant 3 has two playlists, and the first label carries the name set for T1, or plain "T1"
    // when none is set. WbxMode=1 takes the second row away but keeps the name in the label;
    // variant 4 has neither.
    const struct {
        const char* ini;
        bool second;
        const char16_t* label;
    } cases[] = {
        {"[CommonSet]\r\nProgManagementFlag=3\r\n[PlayList]\r\nT1=朝\r\nT2=夜\r\n", true, u"NEXTタイトル表示(朝)"},
        {"[CommonSet]\r\nProgManagementFlag=3\r\nWbxMode=1\r\n", false, u"NEXTタイトル表示(T1)"},
        {"[CommonSet]\r\nProgManagementFlag=4\r\n", false, u"NEXTタイトル表示"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        EngineOfType(0, c.ini);
        P6 page;
        // Only the first figure of the list counts, so "1,0" gives 1. An empty string gives 0.
        page.SetNextTitleFlag(u"1,0");
        page.SetNextTitleFlagT2(u"");
        EXPECT_EQ(page.m_nNextTitleFlag, 1);
        EXPECT_EQ(page.m_nNextTitleFlagT2, 0);
        Open(page);
        EXPECT_EQ(page.GetText(P6::IDC_NEXT_LABEL), c.label);
        for (int nID : {P6::IDC_NEXT_LABEL_T2, P6::IDC_NEXT_OFF_T2, P6::IDC_NEXT_ON_T2})
            EXPECT_EQ(page.IsShown(nID), c.second) << nID;
        EXPECT_TRUE(page.IsChecked(P6::IDC_NEXT_ON));
        EXPECT_TRUE(page.IsChecked(P6::IDC_NEXT_OFF_T2));
        // The hidden row still reports its buttons; each getter keeps its
        // own playlist's flag.
        page.OnBnClickedNextTitleT2(P6::IDC_NEXT_ON_T2);
        page.OnBnClickedNextTitle(P6::IDC_NEXT_OFF);
        EXPECT_EQ(page.GetNextTitleFlag(), u"0");
        EXPECT_EQ(page.GetNextTitleFlagT2(), u"1");
        // Both fields have changed from what the setters stored, although GetScrData was not
        // called: reading the flags through the getters updates them.
        EXPECT_EQ(page.m_nNextTitleFlag, 0);
        EXPECT_EQ(page.m_nNextTitleFlagT2, 1);
        // After both getters the string holds the T2 answer "1", not the "0" that GetNextTitleFlag
        // returned first.
        EXPECT_EQ(page.m_strNextTitleFlag, u"1");
    }
}

TEST_F(ProgramTabPage56Model, GetScrDataReadsTheControlsBack)
{
    EngineOfType(0);
    P6 page;
    page.m_nPageMaxFlag = 2;
    Open(page);
    EXPECT_TRUE(page.IsChecked(P6::IDC_PAGE_200));
    page.OnBnClickedPageCount(P6::IDC_PAGE_100);
    page.SetText(P6::IDC_ITEM_MAX, u"abc");
    page.SetText(P6::IDC_FORWARD_IMAGE, u"D:\\f.tga");
    page.OnBnClickedNextTitle(P6::IDC_NEXT_ON);
    page.GetScrData();
    EXPECT_EQ(page.m_nPageMaxFlag, 1);
    // The stored field and the getter part ways on bad text: "abc" is stored as 0, while
    // GetItemMax answers 600, the ceiling of the 100 button. Code that needs a usable maximum has
    // to ask the getter.
    EXPECT_EQ(page.m_nItemMax, 0);
    EXPECT_EQ(page.GetItemMax(), 600);
    EXPECT_EQ(page.m_strForwardImagePath, u"D:\\f.tga");
    EXPECT_EQ(page.m_nNextTitleFlag, 1);
    EXPECT_EQ(page.m_nNextTitleFlagT2, 0);
}
