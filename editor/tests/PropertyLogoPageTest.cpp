// The logo page driven as the operator drives it: typed positions and
// sizes, the mode boxes, the reset and the mask editor (scripted), with
// the engine's journal, the undo steps and the logo as what comes out.
#include "editor/tests/PropertyTestSupport.h"

#include <functional>

#include "editor/document/DocEditSeams.h"
#include "editor/tools/WylLogoMaskDialog.h"
#include "engine/objects/CptDrawLogo.h"

namespace {

using Lines = std::vector<std::u16string>;

// Drives the logo page with a logo in the engine and checks the journal, the undo steps, the
// modified flag and the texts the page shows afterwards. Typed values pass through the page's
// comparison and size check before they reach the engine, so a refused or unchanged one leaves no
// trace there. Reset and the mask editor are buttons with undo labels of their own. The mask
// dialog is answered by a hook, which must be set before the button is clicked and is cleared when
// a test ends.
class PropertyLogoPage : public CPropertyTest {
public:
    void TearDown() override
    {
        // The hook is static and would outlive the test, so a later one could be answered by this
        // test's script. It is cleared before the base class takes its own state down.
        CWylLogoMaskDialog::SetDoModalHook(nullptr);
        CPropertyTest::TearDown();
    }
    CPropertyLogoPage& Page() { return Pane().m_pageLogo; }
    CCptDrawLogo* NewLogo() { return static_cast<CCptDrawLogo*>(Logo()); }
};

TEST_F(PropertyLogoPage, PositionsCompareInWholePixelsAndSizesKeepTheStandardProportions)
{
    // Looks the page up when an action runs, after Start and ShowTab of that case, and not when
    // the table is built.
    const auto page = [this]() -> CPropertyBasePage& { return Pane().m_pageLogo; };
    // The standard proportions are 1050 to 220. A height of 44 gives 44 * 1050 / 220 = 210 wide,
    // and 111 gives 529.8, shown as 530px. A refused size sends nothing and refreshes nothing, so
    // the edit keeps the typed text, such as 0 without its unit.
    const struct {
        const char* what;
        std::function<void(PropertyLogoPage&)> act;
        Lines journal;
        const char16_t *pszWidth, *pszHeight;  // shown afterwards
    } cases[] = {
        {"an x that rounds to the shown one",
         [page](PropertyLogoPage& f) { f.Type(page(), 8907, "10.4"); f.Leave(); }, {}, u"525px", u"110px"},
        {"an x beyond the rounding, sent as typed",
         [page](PropertyLogoPage& f) { f.Type(page(), 8907, "10.6"); f.Leave(); },
         {u"SetActivePropertyLogo(3, 3, 10.600000)"}, u"525px", u"110px"},
        {"a width", [page](PropertyLogoPage& f) { f.Type(page(), 8916, "1050"); f.Leave(); },
         {u"SetActivePropertyLogo(5, 3, 1050.000000)"}, u"1050px", u"220px"},
        {"a height, the link box broken",
         [page](PropertyLogoPage& f) {
             // Clicking the link box does not free the width: it still follows the height typed
             // next.
             f.Click(page(), 8920);
             f.Type(page(), 8917, "44");
             f.Enter(page(), 8917);
         },
         {u"SetActivePropertyLogo(6, 3, 44.000000)"}, u"210px", u"44px"},
        {"a height spin step", [page](PropertyLogoPage& f) { f.StepSpin(page(), 8919, true); },
         {u"SetActivePropertyLogo(6, 3, 111.000000)"}, u"530px", u"111px"},
        {"no width", [page](PropertyLogoPage& f) { f.Type(page(), 8916, "0"); f.Leave(); }, {}, u"0", u"110px"},
        {"a negative height", [page](PropertyLogoPage& f) { f.Type(page(), 8917, "-5"); f.Leave(); }, {}, u"525px",
         u"-5"},
        // A refused size holds back no later change.
        {"no width, then full key",
         [page](PropertyLogoPage& f) {
             f.Type(page(), 8916, "0");
             f.Leave();
             f.Click(page(), 8902);
         },
         {u"SetActivePropertyLogo(8, 1, TRUE)"}, u"525px", u"110px"},
        {"monochrome off", [page](PropertyLogoPage& f) { f.Click(page(), 8901); },
         {u"SetActivePropertyLogo(7, 1, FALSE)"}, u"525px", u"110px"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        CCptDrawLogo* pLogo = NewLogo();
        // 10.2 shows as 10px. A typed 10.4 also rounds to 10 and is dropped; 10.6 rounds to 11 and
        // goes out unrounded.
        pLogo->SetLogoX(10.2);
        // 525 by 110 is half the standard size, so each size case starts in proportion.
        pLogo->SetLogoW(525);
        pLogo->SetLogoH(110);
        ShowTab(u"ロゴ");
        EXPECT_EQ(TextOf(Page(), 8907).str(), u"10px");
        EXPECT_EQ(TextOf(Page(), 8914).str(), u"1050");
        EXPECT_EQ(TextOf(Page(), 8915).str(), u"220");
        EXPECT_EQ(static_cast<CButton*>(Page().GetDlgItem(8901))->GetCheck(), BST_CHECKED);
        c.act(*this);
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(UndoCount(), c.journal.size());
        EXPECT_EQ(m_doc->IsModified() != FALSE, !c.journal.empty());
        if (!c.journal.empty()) {
            EXPECT_EQ(Label(), u"アニメプロパティ変更");
        }
        EXPECT_EQ(TextOf(Page(), 8916).str(), c.pszWidth);
        EXPECT_EQ(TextOf(Page(), 8917).str(), c.pszHeight);
    }
}

TEST_F(PropertyLogoPage, ARefusedSizeShowsTheStoredOneAgain)
{
    CCptDrawLogo* pLogo = NewLogo();
    ShowTab(u"ロゴ");
    const CString strWidth = TextOf(Page(), 8916);
    Type(Page(), 8916, "0");
    Leave();
    // The refusal leaves the typed 0 standing in the edit; this update fills it from the logo
    // again.
    Pane().UpdatePages(32783);
    EXPECT_EQ(TextOf(Page(), 8916), strWidth);
    EXPECT_GT(pLogo->GetLogoW(), 0);
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(PropertyLogoPage, OnlyALogoIsApplied)
{
    CCptDrawObject* pRect = Rect();
    // The rectangle is handed straight to the page, past the choice of tabs, so the page itself
    // has to notice that the object is no logo.
    Page().ShowObject(4, pRect);
    Mark();
    // A changed text gives ApplyProperty something it would send for a logo; without it the empty
    // journal would prove nothing.
    Page().GetDlgItem(8907)->SetWindowText(u"500");
    Page().ApplyProperty();
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(PropertyLogoPage, ResetClearsTheLogoImage)
{
    CCptDrawLogo* pLogo = NewLogo();
    pLogo->SetLogoID(u"L1");
    pLogo->SetLogoPath(u"C:\\logos\\l1.png");
    ShowTab(u"ロゴ");
    Click(Page(), 8905);
    EXPECT_EQ(Journal(), Lines{u"ChangeActiveLogoID(, , false)"});
    // The logo is fetched from the selection again, so the checks hold even if the reset put
    // another object in place of pLogo.
    auto* pNow = static_cast<CCptDrawLogo*>(Ctrl().GetOneActiveObject());
    EXPECT_TRUE(pNow->GetLogoID().IsEmpty());
    // Without an id the engine shows the logo's sample image again.
    EXPECT_EQ(pNow->GetLogoPath(), CCptDrawLogo::MakeSampleLogoPath(pNow->GetLogoNo()));
    EXPECT_FALSE(pNow->GetIsMono());
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(Label(), u"静止画プロパティ変更");
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(static_cast<CButton*>(Page().GetDlgItem(8901))->GetCheck(), BST_UNCHECKED);
}

TEST_F(PropertyLogoPage, TheMaskEditorShowsWhetherTheLogoHasMaskAreas)
{
    NewLogo();
    ShowTab(u"ロゴ");
    EXPECT_EQ(TextOf(Page(), 8922).str(), u"なし");
    // A cancelled dialog must leave no undo step and an unmodified document, though the editor was
    // opened.
    CWylLogoMaskDialog::SetDoModalHook([](CWylLogoMaskDialog&) { return IDCANCEL; });
    Click(Page(), 8921);
    EXPECT_EQ(TextOf(Page(), 8922).str(), u"なし");
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_FALSE(m_doc->IsModified());

    // The script edits the mask of the logo the dialog holds, then answers OK. The braces zero the
    // area, so the points not set here are zero.
    CWylLogoMaskDialog::SetDoModalHook([](CWylLogoMaskDialog& dlg) {
        LOGO_MASK_AREA area{};
        area.nKind = 1;
        area.pt[2] = {40, 30};
        dlg.m_pLogo->GetLogoMask().push_back(area);
        return IDOK;
    });
    Click(Page(), 8921);
    EXPECT_EQ(TextOf(Page(), 8922).str(), u"あり");
    // Two clicks, one step: only the dialog left with OK counts.
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(Label(), u"エッジマスク変更");
}

}  // namespace
