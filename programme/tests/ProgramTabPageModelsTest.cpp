// The rules of the area-shortcut, effect and sound pages on their models,
// with a real engine: the area list a letter click leaves, the effect
// rows a change of kind keeps, and the looks the read-only flag, the
// rights and the settings give.

#include "programme/editors/ProgramTabPageModels.h"

#include "programme/tests/QvsPageTestSupport.h"

namespace {

using P1 = CProgramTabPage1Model;
using P2 = CProgramTabPage2Model;
using P3 = CProgramTabPage3Model;
// Marks a first slot that was emptied by a click. The slot stays in the list, so the letters after
// it keep their places.
constexpr UINT E = P1::kEmptyHead;

class ProgramTabPageModels : public qvstest::CPageEngineFolder {
protected:
};

// The colour scheme of a letter: 0 for not listed, 1 for listed, 2 for the head of the list. The
// control is used without a null check, so InitPage must have succeeded and nArea must lie in 0 to
// 25.
int Scheme(const P1& page, int nArea) { return page.FindCtrl(P1::IDC_AREA_FIRST + nArea)->nScheme; }

} // namespace

TEST_F(ProgramTabPageModels, AreaClicksKeepTheHeadSlot)
{
    // One engine serves all the cases, as the area list lives in the page and each case makes a
    // new page.
    Engine("[QvsPrgMent]\r\nAreaShortCutShowFlag=1\r\nUxlConnectShowFlag=1\r\n");
    // Letters are numbered from Ａ = 0, so Ｂ is 1 and Ｚ is 25.
    const int B = 1, C = 2, D = 3;
    // The first slot is special. Clicking Ｂ in {1, 2} gives {E, 2}, and a following click on Ｄ
    // fills the gap to {3, 2}, making Ｄ the head. A later letter is simply erased: {1, 2, 3}
    // without Ｃ is {1, 3}. The list holds six entries at most. With six zeros, Ａ is both head and
    // later entry; the later slots win, so it shows scheme 1 and not 2.
    const struct {
        const char* what;
        std::vector<UINT> before;
        std::vector<int> clicks;
        std::vector<UINT> after;
        std::vector<std::pair<int, int>> schemes;   // (area, scheme)
    } cases[] = {
        {"the head clicked leaves an empty head", {1, 2}, {B}, {E, 2}, {{B, 0}, {C, 1}}},
        {"the next letter fills the empty head", {1, 2}, {B, D}, {3, 2}, {{B, 0}, {C, 1}, {D, 2}}},
        {"a later letter is removed", {1, 2, 3}, {C}, {1, 3}, {{B, 2}, {C, 0}, {D, 1}}},
        {"an empty list takes the head", {}, {D}, {3}, {{D, 2}}},
        {"a new letter is listed", {1}, {D}, {1, 3}, {{B, 2}, {D, 1}}},
        {"a seventh letter is refused", {0, 1, 2, 3, 4, 5}, {7}, {0, 1, 2, 3, 4, 5}, {{7, 0}, {0, 2}, {5, 1}}},
        {"six zeros list Ａ as listed", {0, 0, 0, 0, 0, 0}, {}, {0, 0, 0, 0, 0, 0}, {{0, 1}}},
        {"the head of six zeros clicked", {0, 0, 0, 0, 0, 0}, {0}, {E, 0, 0, 0, 0, 0}, {{0, 0}}},
        {"an empty head colours nothing", {E, 4}, {}, {E, 4}, {{4, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        P1 page;
        page.m_pEngine = m_pEngine.get();
        page.m_arrAreas = c.before;
        ASSERT_TRUE(page.InitPage());
        // The clicks of a case build on each other on one page, so their order is part of the
        // case.
        for (int n : c.clicks) page.OnBnClickedArea(n);
        EXPECT_EQ(page.m_arrAreas, c.after);
        for (const auto& [nArea, nScheme] : c.schemes) EXPECT_EQ(Scheme(page, nArea), nScheme) << nArea;
    }
    P1 page;
    page.m_pEngine = m_pEngine.get();
    page.m_arrAreas = {1, 2, 3};
    page.InitPage();
    EXPECT_EQ(page.GetText(P1::IDC_AREA_FIRST + 25), u"Ｚ");
    page.OnBnClickedClearArea();
    // Clearing really empties the list; unlike a click on the head, it leaves no marker behind.
    EXPECT_TRUE(page.m_arrAreas.empty());
    for (int n = 0; n < 26; ++n) EXPECT_EQ(Scheme(page, n), 0) << n;
}

TEST_F(ProgramTabPageModels, AreaPageLooksFollowReadOnlyRightsAndSettings)
{
    // The letters depend on the read-only flag alone. The count needs editing rights as well, and
    // it is shown only when both show flags are on: UxlConnectShowFlag=1 has no effect while
    // AreaShortCutShowFlag is not set.
    const struct {
        const char* what;
        const char* ini;
        bool bEdit;
        int readOnly;
        bool lettersEnabled, countEnabled, countEditable, countShown;
    } cases[] = {
        {"editing", "[QvsPrgMent]\r\nAreaShortCutShowFlag=1\r\nUxlConnectShowFlag=1\r\n", true, 0, true, true, true, true},
        {"no rights: only the count", "[QvsPrgMent]\r\nAreaShortCutShowFlag=1\r\nUxlConnectShowFlag=1\r\n", false, 0,
         true, false, false, true},
        {"a copy under another name", "[QvsPrgMent]\r\nAreaShortCutShowFlag=1\r\nUxlConnectShowFlag=1\r\n", true, 1,
         false, false, true, true},
        {"UXL items not shown", "[QvsPrgMent]\r\nAreaShortCutShowFlag=1\r\nUxlConnectShowFlag=0\r\n", true, 0, true, true,
         true, false},
        {"UXL forced off without area shortcuts", "[QvsPrgMent]\r\nUxlConnectShowFlag=1\r\n", true, 0, true, true, true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine(c.ini, c.bEdit);
        P1 page;
        page.m_pEngine = m_pEngine.get();
        page.m_nReadOnly = c.readOnly;
        page.m_nUxlCount = 42;
        ASSERT_TRUE(page.InitPage());
        EXPECT_EQ(page.IsEnabled(P1::IDC_AREA_FIRST + 3), c.lettersEnabled);
        EXPECT_EQ(page.IsEnabled(P1::IDC_CLEAR), c.readOnly == 0);
        EXPECT_EQ(page.IsEnabled(P1::IDC_UXL_COUNT), c.countEnabled);
        // The read-only copy greys the count but leaves bEditable true; missing rights turn both
        // off.
        EXPECT_EQ(page.FindCtrl(P1::IDC_UXL_COUNT)->bEditable, c.countEditable);
        EXPECT_EQ(page.IsShown(P1::IDC_UXL_COUNT), c.countShown);
        EXPECT_EQ(page.IsShown(P1::IDC_HEAD_LABEL), c.countShown);
        EXPECT_EQ(page.IsShown(P1::IDC_UXL_CAPTION), c.countShown);
        EXPECT_EQ(page.GetText(P1::IDC_UXL_COUNT), u"42");   // held also while hidden
    }
    P1 page;
    // A new page has a null engine pointer. InitPage checks this before it makes any control, so
    // the control list stays empty.
    EXPECT_FALSE(page.InitPage());   // no engine: no set-up
    EXPECT_TRUE(page.GetCtrls().empty());
}

TEST_F(ProgramTabPageModels, EffectRowsKeepTheirNumbersAcrossKinds)
{
    Engine("");
    P2 page;
    page.m_pEngine = m_pEngine.get();
    // The first index is the effect kind, the second the row. The page opens on kind 0, so these
    // values show only once kind 1 is chosen.
    page.m_nPattern[1][0] = 1;
    page.m_nSpeed[1][0] = 20;
    ASSERT_TRUE(page.InitPage());
    EXPECT_EQ(page.m_nShownKind, 0);
    // The first argument tells what happened in the list, the second is the kind. A 1 makes the
    // change take effect; further down a 2 leaves everything as it was.
    page.OnEffectKindChanged(1, 1);
    EXPECT_EQ(page.GetText(P2::IDC_PATTERN), u"1");
    EXPECT_EQ(page.GetText(P2::IDC_SPEED), u"20");
    // On a change of kind each edit is judged by itself, and a refused text leaves the stored
    // number alone. 998 and 0 are taken, 999, -1 and "x1" are not, and the blanks around " 7 " are
    // dropped.
    const struct { const char* what; const char16_t* pattern; const char16_t* speed; int keptPattern, keptSpeed; } cases[] = {
        {"999 is no number of a kind change", u"999", u"998", 1, 998},
        {"not a number", u"x1", u"-1", 1, 20},
        {"taken", u" 7 ", u"0", 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        page.m_nPattern[1][0] = 1;
        page.m_nSpeed[1][0] = 20;
        // Loads the reset numbers of kind 1 into the edits, so it must come after the two
        // assignments and before the SetText calls, whose text it would overwrite.
        page.ShowEffectKind(1);
        page.SetText(P2::IDC_PATTERN, c.pattern);
        page.SetText(P2::IDC_SPEED, c.speed);
        page.SetText(P2::IDC_FILE + 4, u"typed.eff");
        // Leaving kind 1 stores its edits under index 1 before kind 2 is shown, which is why the
        // checks below read m_nPattern[1] and not [2].
        page.OnEffectKindChanged(1, 2);
        EXPECT_EQ(page.m_nShownKind, 2);
        EXPECT_EQ(page.m_nPattern[1][0], c.keptPattern);
        EXPECT_EQ(page.m_nSpeed[1][0], c.keptSpeed);
        EXPECT_EQ(page.m_strFile[1][4], u"typed.eff");   // file names as typed
    }
    // A list closed without a choice, and the shown kind chosen again,
    // store nothing.
    page.SetText(P2::IDC_PATTERN, u"55");
    page.OnEffectKindChanged(2, 5);
    page.OnEffectKindChanged(1, 2);
    EXPECT_EQ(page.m_nShownKind, 2);
    EXPECT_EQ(page.m_nPattern[2][0], 0);
    // The typed 55 is neither stored nor replaced by the stored 0: no reload took place either.
    EXPECT_EQ(page.GetText(P2::IDC_PATTERN), u"55");
}

TEST_F(ProgramTabPageModels, EffectEditsEnabledByKind)
{
    Engine("");
    // Kinds 5, 8 and 9 work with a file name, the others listed with pattern and option numbers.
    // The speed stays open for both sorts.
    const struct { int kind; bool numbers, file; } cases[] = {
        {0, true, false}, {1, true, false}, {4, true, false}, {5, false, true},
        {6, true, false}, {7, true, false}, {8, false, true}, {9, false, true},
    };
    for (int nReadOnly : {0, 1}) {
        P2 page;
        page.m_pEngine = m_pEngine.get();
        page.m_nReadOnly = nReadOnly;
        ASSERT_TRUE(page.InitPage());
        EXPECT_EQ(page.IsEnabled(P2::IDC_KIND_COMBO), nReadOnly == 0);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.kind);
            // One page runs through all the kinds, so each call must also undo what the kind
            // before it disabled, as in the step from 5 back to 6.
            page.ShowEffectKind(c.kind);
            for (int r = 0; r < P2::kRows; ++r) {
                EXPECT_EQ(page.IsEnabled(P2::IDC_PATTERN + r), c.numbers && nReadOnly == 0);
                EXPECT_EQ(page.IsEnabled(P2::IDC_OPTION + r), c.numbers && nReadOnly == 0);
                EXPECT_EQ(page.IsEnabled(P2::IDC_SPEED + r), nReadOnly == 0);
                EXPECT_EQ(page.IsEnabled(P2::IDC_FILE + r), c.file && nReadOnly == 0);
            }
        }
    }
    // Missing rights close the edits as the read-only flag does, and in addition make them not
    // editable.
    Engine("", false);
    P2 page;
    page.m_pEngine = m_pEngine.get();
    ASSERT_TRUE(page.InitPage());
    EXPECT_FALSE(page.IsEnabled(P2::IDC_KIND_COMBO));
    EXPECT_FALSE(page.IsEnabled(P2::IDC_SPEED));
    EXPECT_FALSE(page.FindCtrl(P2::IDC_SPEED)->bEditable);
}

TEST_F(ProgramTabPageModels, SoundPageUnitsAndLooks)
{
    // StartWaitMode2=3 switches the delay unit to pFrame. With 2, or with no setting at all, the
    // unit is Field.
    const struct { const char* what; const char* ini; bool bEdit; int readOnly; const char16_t* unit; bool enabled, editable; } cases[] = {
        {"frames", "[Anime]\r\nStartWaitMode2=3\r\n", true, 0, u"ﾃﾞｨﾚｲ(pFrame)", true, true},
        {"fields", "[Anime]\r\nStartWaitMode2=2\r\n", true, 0, u"ﾃﾞｨﾚｲ(Field)", true, true},
        {"read-only", "", true, 1, u"ﾃﾞｨﾚｲ(Field)", false, true},
        {"no rights", "", false, 0, u"ﾃﾞｨﾚｲ(Field)", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine(c.ini, c.bEdit);
        // Taken after the engine is set up and before the page exists, so lines[nMark] is the
        // first line the page itself logs, however many the engine wrote.
        const size_t nMark = m_log.Lines().size();
        P3 page;
        page.m_pEngine = m_pEngine.get();
        page.m_nReadOnly = c.readOnly;
        page.m_nDelay[7] = 600;
        page.m_strTitle[0] = u"チャイム";
        page.InitPage();
        EXPECT_EQ(page.GetText(P3::IDC_UNIT_LABEL1), c.unit);
        EXPECT_EQ(page.GetText(P3::IDC_UNIT_LABEL2), c.unit);
        EXPECT_EQ(page.GetText(P3::IDC_DELAY + 7), u"600");
        EXPECT_EQ(page.GetText(P3::IDC_TITLE), u"チャイム");
        int nEnabled = 0, nEditable = 0;
        // The loop relies on consecutive IDs from the default control to the last title: one
        // default, eight delays and eight titles make the 17 counted below. All or none of them
        // are expected to be open.
        for (int nID = P3::IDC_DEFAULT; nID <= P3::IDC_TITLE + 7; ++nID) {
            nEnabled += page.IsEnabled(nID);
            nEditable += page.FindCtrl(nID)->bEditable;
        }
        EXPECT_EQ(nEnabled, c.enabled ? 17 : 0);
        EXPECT_EQ(nEditable, c.editable ? 17 : 0);
        const auto lines = m_log.Lines();
        // Guards the index: without a new log line, lines[nMark] would read past the end.
        ASSERT_GT(lines.size(), nMark);
        EXPECT_EQ(lines[nMark].message, u"CProgramTabPage3::OnInitDialog - START");
    }
}
