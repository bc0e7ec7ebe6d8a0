// The pages "３Ｄ" and "３Ｄオブジェクト" on the program's main frame: objects
// of a 3D layer made through the engine, the recording scene in place of
// the render library, a scripted motion selector and light dialog; each
// edit is one journal line of the engine.
#include "editor/tests/PropertyTestSupport.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>

#include "editor/controls/CptDrawListCtrl.h"
#include "editor/document/MotionSelect.h"
#include "editor/styles/FilterLightDialog.h"
#include "editor/tests/ModalBoxFinder.h"
#include "engine/objects/CptDraw3D.h"
#include "engine/tests/FakeLumora3DCommon.h"
#include "platform/CodePage.h"

namespace {

// The selector the motion buttons create: it records what it is told, in
// order, and answers as the test scripted it.
class CScriptedSelect : public CMotionSelect {
public:
    // The calls the tests do not expect are noted by bare name, so a count or an index check on
    // m_calls also notices a page that takes one of these routes.
    void SetCommonSceneObjects(CLumora3DCommon*, const UINT*, int) override { m_calls.push_back("SetCommonSceneObjects"); }
    void SetCommonSceneObject(CLumora3DCommon* pScene, UINT nId) override
    {
        // The scene pointer is turned into a word by comparing it with m_pScene, which keeps the
        // entry the same from run to run. The id stays a number.
        m_calls.push_back(std::string("SetCommonSceneObject(") + (pScene == m_pScene ? "scene" : "other") + "," +
                          std::to_string(nId) + ")");
    }
    void SetSceneImageObjects(CMemFile*, const UINT*, int) override { m_calls.push_back("SetSceneImageObjects"); }
    void SetSceneImageObject(CMemFile*, UINT) override { m_calls.push_back("SetSceneImageObject"); }
    void SetInitialPath(const char16_t* pszRoot, const char16_t* pszInitial) override
    {
        // An empty initial path leaves nothing after the comma, as in
        // "SetInitialPath(C:\motions,)".
        m_calls.push_back("SetInitialPath(" + kw::Utf16ToUtf8(pszRoot) + "," + kw::Utf16ToUtf8(pszInitial) + ")");
    }
    void SetLineMotionOptions(int bCharacter, int bRandom, int nDelay, int nOption) override
    {
        m_calls.push_back("SetLineMotionOptions(" + std::to_string(bCharacter) + "," + std::to_string(bRandom) + "," +
                          std::to_string(nDelay) + "," + std::to_string(nOption) + ")");
    }
    // The pointer is into m_strMotion, so it holds only until that string changes or the selector
    // dies.
    const char16_t* GetMotionPath() override { return m_strMotion.c_str(); }
    int DoModal() override
    {
        // The entry goes in before m_fnDuring runs, and m_nAnswer is read after it, so the
        // callback sees the selector as open and can still change the answer.
        m_calls.push_back("DoModal");
        if (m_fnDuring) m_fnDuring();
        return m_nAnswer;
    }

    // Not owned; it serves only for the comparison in SetCommonSceneObject.
    CLumora3DCommon* m_pScene = nullptr;
    std::vector<std::string> m_calls;
    // With 1 the page takes the path from GetMotionPath; with 0 it sends nothing, even if
    // m_strMotion is filled.
    int m_nAnswer = 1;
    std::u16string m_strMotion;
    // Run inside DoModal, to look at the program's state while the selector is up; left empty, it
    // is skipped.
    std::function<void()> m_fnDuring;
};

// The create function takes no argument, so the fixture hands over its selector through this
// pointer. SetUp sets it and TearDown clears it.
CScriptedSelect* s_pSelect = nullptr;

CMotionSelect* CreateScriptedSelect() { return s_pSelect; }
// Nothing is deleted, because the selector is a member of the fixture and is used again by the
// next click. The cast relies on CreateScriptedSelect being the partner entry, so p can only be a
// CScriptedSelect.
int ReleaseScriptedSelect(CMotionSelect* p)
{
    static_cast<CScriptedSelect*>(p)->m_calls.push_back("Release");
    return 1;
}

class Property3DPages : public CPropertyTest {
protected:
    void SetUp() override
    {
        CPropertyTest::SetUp();
        // This folder comes back as the first argument of SetInitialPath in the motion tests.
        Start(u"3DMotionFolder=C:\\motions\r\n");
        Layer().SetLayerMode(2);
        CCptDrawCommand::s_p3DCommon = &m_scene;
        m_select.m_pScene = &m_scene;
        s_pSelect = &m_select;
        // Static, because the entries are handed over by address and must outlive SetUp. The order
        // in the braces is create, then release.
        static const CMotionSelectEntries entries{CreateScriptedSelect, ReleaseScriptedSelect};
        SetMotionSelectEntriesForTest(&entries);
    }
    void TearDown() override
    {
        // These are globals that point into the fixture or hold a lambda over a test's locals.
        // They are cleared here, before the members are destroyed, so that the next test does not
        // meet a dangling pointer.
        SetMotionSelectEntriesForTest(nullptr);
        CFilterLightDialog::SetDoModalHook(nullptr);
        CCptDrawCommand::s_p3DCommon = nullptr;
        s_pSelect = nullptr;
        CPropertyTest::TearDown();
    }
    // Items, Selection, Shown, Enabled and Edit all work on this page, also when called from the
    // derived fixture for the object page.
    CPropertyBasePage& Page() { return Pane().m_page3D; }
    // A rectangle with its 3D attributes set, shown on the page.
    CCptDrawObject* ShowRect(const std::function<void(CCptDrawObject&)>& fnSet = {})
    {
        // The attributes are set on the object itself and before the tab is shown, so the page is
        // filled from them and the journal lines the tests compare hold only the edit made
        // afterwards.
        CCptDrawObject* p = Rect();
        if (fnSet) fnSet(*p);
        ShowTab(u"３Ｄ");
        return p;
    }
    std::vector<std::u16string> Items(UINT nID)
    {
        // A missing control, or one that is not a combo box, gives an empty list, which then fails
        // the comparison in the test.
        auto* pCombo = dynamic_cast<CComboBox*>(Page().GetDlgItem(static_cast<int>(nID)));
        std::vector<std::u16string> items;
        for (int i = 0; pCombo != nullptr && i < pCombo->GetCount(); ++i) {
            CString str;
            pCombo->GetLBText(i, str);
            items.push_back(str.str());
        }
        return items;
    }
    // The id must name a combo box of the page. The result is -1 when no item is selected.
    int Selection(UINT nID) { return dynamic_cast<CComboBox*>(Page().GetDlgItem(static_cast<int>(nID)))->GetCurSel(); }
    // isVisibleTo asks whether the control would be seen if the page were, so the answer does not
    // depend on the page's own windows being on screen.
    bool Shown(UINT nID) { return Page().GetDlgItem(static_cast<int>(nID))->isVisibleTo(&Page()); }
    bool Enabled(UINT nID) { return Page().GetDlgItem(static_cast<int>(nID))->isEnabled(); }
    // Typing is followed by leaving the field; the tests look for the journal line only after both
    // steps.
    void Edit(UINT nID, const char* pszText)
    {
        Type(Page(), nID, pszText);
        Leave();
    }

    // NiceMock keeps calls without an expectation quiet, so the tests need not list what the
    // engine asks of the scene.
    testing::NiceMock<CFakeLumora3DCommon> m_scene;
    // m_calls grows over a whole test; a test that clicks twice clears it in between.
    CScriptedSelect m_select;
};

// ---- the page's groups ---------------------------------------------------------------------------

TEST_F(Property3DPages, TheTextureModeChoosesTheRowsShown)
{
    // The character row depends on both values: the solid model has it enabled even with line mode
    // 1, texture 1 only with line mode 0, and the unknown mode not at all.
    const struct {
        const char* what;
        int nTexture, nLine;
        bool bSolid, bTransition, bCharacters;
    } cases[] = {
        {"solid model", 0, 1, true, false, true},
        {"texture, per character", 1, 0, false, true, true},
        {"texture, by line", 1, 1, false, true, false},
        {"unknown mode", 2, 0, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowRect([&](CCptDrawObject& f) {
            f.Set3DTexture(c.nTexture);
            f.Set3DTextLine(c.nLine);
        });
        for (UINT nID : {5626u, 5628u, 5644u}) EXPECT_EQ(Shown(nID), c.bSolid) << nID;
        for (UINT nID : {5650u, 5672u, 5682u}) EXPECT_EQ(Shown(nID), c.bTransition) << nID;
        // This group is shown in every mode. For 5686, which is also in the next list, only the
        // enabled state changes.
        for (UINT nID : {5602u, 5613u, 5686u}) EXPECT_TRUE(Shown(nID)) << nID;
        for (UINT nID : {5686u, 5688u, 5689u}) EXPECT_EQ(Enabled(nID), c.bCharacters) << nID;
    }
}

TEST_F(Property3DPages, CheckingPerCharacterClearsTheLineModeAndEnablesTheRow)
{
    // Texture 1 is needed here: with texture 0 the row would be enabled in spite of line mode 1,
    // and the click would have nothing to change.
    CCptDrawObject* p = ShowRect([](CCptDrawObject& f) {
        f.Set3DTexture(1);
        f.Set3DTextLine(1);
    });
    ASSERT_FALSE(Enabled(5686));
    Click(Page(), 5623);
    // The box is the inverse of the stored line mode, so checking it sends FALSE. In the expected
    // lines the second argument goes with the form of the value: 1 with FALSE, 2 with whole
    // numbers, 3 with fractions, 4 with quoted paths.
    EXPECT_EQ(Journal(), std::vector<std::u16string>{u"SetActiveProperty3D(11, 1, FALSE)"});
    EXPECT_EQ(p->Get3DTextLine(), 0);
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(Label(), u"３Ｄプロパティ変更");
    EXPECT_TRUE(Enabled(5686));
}

// ---- the transitions ----------------------------------------------------------------------------

TEST_F(Property3DPages, TheVariantBoxListsWhatTheEffectOffers)
{
    // nSelected is the place of the direction's code in the list, not the code itself: code 2 is
    // item 2 of the wipe but item 1 of the centre wipe. A code the effect does not offer, such as
    // 0 for the wipe, selects nothing and gives -1.
    const struct {
        const char* what;
        LONGLONG nType, nDir;
        std::vector<std::u16string> items;
        int nSelected;
    } cases[] = {
        {"wipe", 3, 2, {u"右(→)", u"左(←)", u"下(↓)", u"上(↑)"}, 2},
        {"fade adds the basic one", 7, 0, {u"基本", u"右(→)", u"左(←)", u"下(↓)", u"上(↑)"}, 0},
        {"outer centre wipe", 26, 2, {u"左右", u"上下"}, 1},
        {"a direction not offered", 3, 0, {u"右(→)", u"左(←)", u"下(↓)", u"上(↑)"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowRect([&](CCptDrawObject& f) {
            f.Set3DTexture(1);
            f.Set3DTrangition_In_Type(c.nType);
            f.Set3DTrangition_In_Dir(c.nDir);
        });
        EXPECT_EQ(Items(5651), c.items);
        EXPECT_EQ(Selection(5651), c.nSelected);
    }
    // The second item of the centre wipe is "上下", code 2; "左右" is 4.
    Choose(Page(), 5651, 0);
    // The last case left a wipe with no variant selected, so item 0 is a real change here. What is
    // sent is the item's code 4, not its index.
    EXPECT_EQ(Journal(), std::vector<std::u16string>{u"SetActiveProperty3D(22, 2, 4)"});
}

TEST_F(Property3DPages, AVariantTheNewEffectLacksIsNotRewritten)
{
    // Direction 0 is valid for effect 7, whose list starts with the basic variant, but the wipe
    // chosen next has no such item.
    CCptDrawObject* p = ShowRect([](CCptDrawObject& f) {
        f.Set3DTexture(1);
        f.Set3DTrangition_In_Type(7);
        f.Set3DTrangition_In_Dir(0);
    });
    Choose(Page(), 5650, 2);
    // Item 2 of the effect box stands for effect 3. The single line shows that the page sends the
    // effect alone and leaves the direction to the engine.
    EXPECT_EQ(Journal(), std::vector<std::u16string>{u"SetActiveProperty3D(21, 2, 3)"});
    // The engine mends the direction to one the wipe has; the page shows
    // it and never sends an empty variant box as -1.
    const LONGLONG nMended = p->Get3DTrangition_In_Dir();
    EXPECT_EQ(nMended, 2);
    EXPECT_EQ(Selection(5651), 2);
    // From here Journal() and UndoCount() count only what follows, so the effect's own line does
    // not mix with the next check.
    Mark();
    Edit(5656, "5");
    EXPECT_EQ(Journal(), std::vector<std::u16string>{u"SetActiveProperty3D(25, 2, 5)"});
    EXPECT_EQ(p->Get3DTrangition_In_Dir(), nMended);
}

TEST_F(Property3DPages, AnUnknownEffectShowsNoneAndStays)
{
    // Effect 9 has no item in the box, which falls back to item 0 on screen while the object keeps
    // its 9.
    CCptDrawObject* p = ShowRect([](CCptDrawObject& f) {
        f.Set3DTexture(1);
        f.Set3DTrangition_In_Type(9);
    });
    EXPECT_EQ(Selection(5650), 0);
    EXPECT_EQ(Items(5651), std::vector<std::u16string>{u"基本"});
    Edit(5652, "4");
    // Only the edited number goes out. If the fallback item were sent along with it, the stored 9
    // would be lost.
    EXPECT_EQ(Journal(), std::vector<std::u16string>{u"SetActiveProperty3D(23, 2, 4)"});
    EXPECT_EQ(p->Get3DTrangition_In_Type(), 9);
}

// ---- numbers ------------------------------------------------------------------------------------

TEST_F(Property3DPages, NumbersShowAndSendInTheirOwnUnits)
{
    // The values are picked to show rounding: extra time 5 is halved to 2F, blur 0.25 is shown in
    // thousandths as 250, the angle keeps two decimals, and -12.5 rounds away from zero to -13.
    ShowRect([](CCptDrawObject& f) {
        f.Set3DTexture(0);
        f.Set3DExtraTime(5);
        f.Set3DBlurBlend(0.25f);
        f.Set3DRotateX(10.126);
        f.Set3DPosZ(-12.5f);
    });
    EXPECT_EQ(TextOf(Page(), 5613), CString(u"2F"));
    EXPECT_EQ(TextOf(Page(), 5619), CString(u"250"));
    EXPECT_EQ(TextOf(Page(), 5606), CString(u"10.13°"));
    EXPECT_EQ(TextOf(Page(), 5602), CString(u"-13px"));
    // Enter on an untouched field must send nothing: reading back "2F" would give 4 and quietly
    // replace the stored 5.
    Enter(Page(), 5613);
    EXPECT_TRUE(Journal().empty());

    const struct {
        UINT nEdit;
        const char* pszTyped;
        const char16_t* pszSent;
    } cases[] = {
        {5613, "3", u"SetActiveProperty3D(6, 2, 6)"},
        {5686, "7", u"SetActiveProperty3D(39, 2, 14)"},
        {5619, "500", u"SetActiveProperty3D(9, 3, 0.500000)"},
        // The X angle shown rounded stays as stored while Y is sent.
        {5609, "5", u"SetActiveProperty3D(5, 3, 5.000000)"},
    };
    // Frames are doubled on the way out, 3 to 6 and 7 to 14, and 500 thousandths become 0.5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszTyped);
        Mark();
        Edit(c.nEdit, c.pszTyped);
        EXPECT_EQ(Journal(), std::vector<std::u16string>{c.pszSent});
    }
    // Compared exactly: an X angle read back from the field would have become 10.13.
    EXPECT_EQ(Layer().GetObjectsArray()[0]->Get3DRotateX(), 10.126);
}

TEST_F(Property3DPages, AnAngleSpinStepsTheTypedNumberAndSends)
{
    ShowRect([](CCptDrawObject& f) { f.Set3DRotateX(30); });
    EXPECT_EQ(TextOf(Page(), 5606), CString(u"30°"));
    // The step starts from the number in the field, 30, and is sent at once, without leaving the
    // field.
    StepSpin(Page(), 5607, true);
    EXPECT_EQ(TextOf(Page(), 5606), CString(u"31°"));
    EXPECT_EQ(Journal(), std::vector<std::u16string>{u"SetActiveProperty3D(4, 3, 31.000000)"});
}

// ---- the light filter ---------------------------------------------------------------------------

TEST_F(Property3DPages, TheLightDetailsGoThroughTheDialogWithTheirOwnPi)
{
    const auto light = [](CCptDrawObject& f) {
        f.Set3DTexture(1);
        f.Set3DFilter_Type(2);
        f.Set3DFilter_Opt1(0.5f);
        f.Set3DFilter_Opt3(1.0f);
        f.Set3DFilter_Color1(0x00FF8040);
        f.Set3DFilter_Color2(0x11223344);
    };
    int nShownMode = -1;
    double dShownSlope = 0, dShownWidth = 0;
    // The hook holds this by reference, so changing it further down is enough to turn the same
    // dialog from cancelled to accepted.
    int nAnswer = IDCANCEL;
    // Stands in for running the dialog and copies out what the page put in, so the values can be
    // checked after the click.
    CFilterLightDialog::SetDoModalHook([&](CFilterLightDialog& dlg) {
        nShownMode = dlg.m_nMode;
        dShownSlope = dlg.m_dSlope;
        dShownWidth = dlg.m_dLightWidth;
        EXPECT_EQ(dlg.m_nColor, 0x00FF8040);
        return nAnswer;
    });
    // Without a filter type the details button is disabled, though texture 1 shows it.
    ShowRect([](CCptDrawObject& f) { f.Set3DTexture(1); });
    EXPECT_FALSE(Enabled(5682));

    CCptDrawObject* p = ShowRect(light);
    ASSERT_TRUE(Enabled(5682));
    Click(Page(), 5682);
    EXPECT_EQ(nShownMode, 2);
    // The stored gradient 1.0 becomes an angle with pi taken as 3.14159: atan(1) * 180 / 3.14159 =
    // 45.000038, where full pi would give 45.
    EXPECT_NEAR(dShownSlope, 45.000038, 1e-6);
    EXPECT_EQ(dShownWidth, 50);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(UndoCount(), 0u);

    nAnswer = IDOK;
    Click(Page(), 5682);
    ASSERT_EQ(Journal().size(), 1u);
    // rfind with position 0 is a test of the line's start. The values are checked on the object
    // instead.
    EXPECT_EQ(Journal()[0].rfind(u"SetActiveProperty3DFilterDetail", 0), 0u) << kw::Utf16ToUtf8(Journal()[0]);
    // Exact equality holds because the way back uses the same short pi: the angle 45.000038
    // returns to a gradient of 1.0. Accepting the dialog unchanged must not shift the stored
    // values.
    EXPECT_EQ(p->Get3DFilter_Opt3(), 1.0f);
    EXPECT_EQ(p->Get3DFilter_Opt1(), 0.5f);
    EXPECT_EQ(p->Get3DFilter_Color2(), 0x11223344u);
    EXPECT_EQ(UndoCount(), 1u);
}

TEST_F(Property3DPages, ASlopeTypedInTheLightDialogReturnsAsItsGradient)
{
    ShowRect([](CCptDrawObject& f) {
        f.Set3DTexture(1);
        f.Set3DFilter_Type(1);
        f.Set3DFilter_Opt4(0.25f);
    });
    int nMode = -1;
    QString strStart;
    // Set up before the click, since the click does not return until the dialog has ended.
    WhenShown<CFilterLightDialog>([&](CFilterLightDialog& dlg) {
        nMode = dlg.m_nMode;
        strStart = qobject_cast<QLineEdit*>(dlg.m_edField[3].GetField())->text();
        QWidget* pSlope = dlg.m_edField[2].GetField();
        pSlope->setFocus(Qt::MouseFocusReason);
        // The old slope is selected so that the typed 45 replaces it rather than being added to
        // it.
        qobject_cast<QLineEdit*>(pSlope)->selectAll();
        QTest::keyClicks(pSlope, "45");
        // Moving the focus makes the slope field lose it, as a real press of OK would, before the
        // dialog is closed directly.
        dlg.m_btOK.setFocus(Qt::MouseFocusReason);
        dlg.EndDialog(IDOK);
    });
    Click(Page(), 5682);
    // A line light: the heights are neither shown nor changed.
    EXPECT_EQ(nMode, 1);
    EXPECT_TRUE(strStart.isEmpty());
    // Worked out with the dialog's short pi, a typed 45 gives slightly less than 1, printed as
    // 0.999999. The check below makes sure the difference survives in a float.
    const float fGradient = static_cast<float>(std::tan(45 * 3.14159 / 180.0));
    EXPECT_LT(fGradient, 1.0f);
    char szGradient[32];
    std::snprintf(szGradient, sizeof szGradient, "%f", double(fGradient));
    ASSERT_EQ(Journal().size(), 1u);
    const std::string strLine = kw::Utf16ToUtf8(Journal()[0]);
    EXPECT_EQ(strLine.rfind("SetActiveProperty3DFilterDetail(", 0), 0u) << strLine;
    // The gradient is followed by the 0.25 set at the start: a field left blank for this light
    // must not be sent as zero.
    EXPECT_NE(strLine.find(std::string(", ") + szGradient + ", 0.250000,"), std::string::npos) << strLine;
    EXPECT_EQ(Label(), u"３Ｄプロパティ変更");
}

// ---- motions ------------------------------------------------------------------------------------

TEST_F(Property3DPages, TheMotionButtonPreviewsOnTheObjectAndSendsTheChoice)
{
    CCptDrawObject* p = ShowRect([](CCptDrawObject& f) { f.Set3DTexture(0); });
    // An entry is put in the queue so that its emptying can be seen. The starting values -1 and 99
    // would show up if the callback never ran.
    App().m_arrOpenQueue.push_back(u"stale");
    int nBusyDuring = -1;
    size_t nQueuedDuring = 99;
    m_select.m_fnDuring = [&] {
        nBusyDuring = App().m_nBusy;
        nQueuedDuring = App().m_arrOpenQueue.size();
    };
    m_select.m_strMotion = u"C:\\motions\\spin.lm3m";
    Click(Page(), 5611);
    ASSERT_EQ(m_select.m_calls.size(), 4u);
    EXPECT_EQ(m_select.m_calls[0], "SetInitialPath(C:\\motions,)");
    EXPECT_EQ(m_select.m_calls[1].rfind("SetCommonSceneObject(scene,", 0), 0u) << m_select.m_calls[1];
    // The object's id may vary, so it is only checked not to be 0.
    EXPECT_NE(m_select.m_calls[1], "SetCommonSceneObject(scene,0)");
    EXPECT_EQ(m_select.m_calls[2], "DoModal");
    EXPECT_EQ(m_select.m_calls[3], "Release");
    // Open requests wait in an emptied queue while the selector is up.
    EXPECT_EQ(nBusyDuring, 1);
    EXPECT_EQ(nQueuedDuring, 0u);
    EXPECT_EQ(App().m_nBusy, 0);
    ASSERT_FALSE(Journal().empty());
    // Only the first line is compared, so the engine may journal more for the same choice; it must
    // still be a single undo step.
    EXPECT_EQ(Journal().front(), u"SetActiveProperty3D(1, 4, \"C:\\motions\\spin.lm3m\")");
    EXPECT_EQ(UndoCount(), 1u);

    Mark();
    m_select.m_calls.clear();
    // The path is still filled in, so this shows that the answer decides. The selector must be
    // released after a cancel as well.
    m_select.m_nAnswer = 0;
    Click(Page(), 5611);
    EXPECT_EQ(m_select.m_calls.back(), "Release");
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(UndoCount(), 0u);

    // The per-character motion previews the object's characters and
    // holds no open requests.
    p->Set3DTextRandom(1);
    // These bypass the engine, so the page is told to refresh before the next click.
    p->Set3DChildDelay(6);
    Pane().UpdatePages(HINT_PROPERTIES_CHANGED);
    Mark();
    m_select.m_calls.clear();
    m_select.m_nAnswer = 1;
    Click(Page(), 5689);
    ASSERT_FALSE(m_select.m_calls.empty());
    // Random 1 and delay 6 arrive as stored; the delay is not halved here.
    EXPECT_EQ(m_select.m_calls[0], "SetLineMotionOptions(1,1,6,0)");
    // m_fnDuring is still installed and the earlier clicks left 1, so this 0 was read during this
    // click.
    EXPECT_EQ(nBusyDuring, 0);
    ASSERT_FALSE(Journal().empty());
    EXPECT_EQ(Journal().front(), u"SetActiveProperty3D(2, 4, \"C:\\motions\\spin.lm3m\")");
}

TEST_F(Property3DPages, MotionButtonsNeedOneObjectAndAScene)
{
    CCptDrawObject* pFirst = Rect();
    CCptDrawObject* pSecond = Ellipse();
    Select({pFirst, pSecond});
    ShowTab(u"３Ｄ");
    Click(Page(), 5611);
    // The selector is not even created: any use of it would have left an entry.
    EXPECT_TRUE(m_select.m_calls.empty());

    Select({pFirst});
    ShowTab(u"３Ｄ");
    // Taken away after the page is shown, so it is the click itself that has to look for the
    // scene.
    CCptDrawCommand::s_p3DCommon = nullptr;
    Click(Page(), 5611);
    EXPECT_TRUE(m_select.m_calls.empty());
    EXPECT_TRUE(Journal().empty());
}

// ---- the 3D object page -------------------------------------------------------------------------

class Property3DObjPage : public Property3DPages {
protected:
    CProperty3DObjPage& ObjPage() { return Pane().m_page3DObj; }
    CCptDraw3D* Model(double x, const char16_t* pszPath = u"C:\\models\\a.dae")
    {
        // The new model becomes the one active object and is fetched from there. If that is no 3D
        // model the result is null, which the callers check.
        EXPECT_EQ(Engine().AddNew3D({x, 300}, pszPath), 1);
        return dynamic_cast<CCptDraw3D*>(Ctrl().GetOneActiveObject());
    }
    void ShowModels() { ShowTab(u"３Ｄオブジェクト"); }
    void EditObj(UINT nID, const char* pszText)
    {
        Type(ObjPage(), nID, pszText);
        Leave();
    }
};

TEST_F(Property3DObjPage, TexturesListWithTheirReplacementTargets)
{
    CCptDraw3D* p = Model(300);
    ASSERT_NE(p, nullptr);
    // The four lists run in parallel, index i being one texture in each, so all must grow
    // together. Fifteen entries go past the last replacement target.
    for (UINT i = 0; i < 15; ++i) {
        CString str;
        str.Format(u"tex%d.png", static_cast<int>(i));
        p->GetTextureNames().push_back(str);
        p->GetTextureWidths().push_back(64 + i);
        p->GetTextureHeights().push_back(32);
        p->GetTextureAssigns().push_back(100 + i);
    }
    ShowModels();
    CCptDrawListCtrl& list = ObjPage().GetTextureList();
    ASSERT_EQ(list.GetItemCount(), 15);
    EXPECT_EQ(list.GetItemText(0, 0), CString(u"tex0.png"));
    EXPECT_EQ(list.GetItemText(1, 1), CString(u"65"));
    EXPECT_EQ(list.GetItemText(1, 2), CString(u"32"));
    EXPECT_EQ(list.GetItemText(0, 3), CString(u"ボディ"));
    EXPECT_EQ(list.GetItemText(1, 3), CString(u"装飾1"));
    // Row 0 is the body, rows 1 to 12 are the numbered decorations, and from row 13 on the texture
    // stays as it is. The assign values 100 and up do not show in this column.
    EXPECT_EQ(list.GetItemText(12, 3), CString(u"装飾12"));
    EXPECT_EQ(list.GetItemText(13, 3), CString(u"そのまま"));
    EXPECT_EQ(TextOf(ObjPage(), 6823), CString(u"100%"));
    EXPECT_EQ(TextOf(ObjPage(), 6802), CString(u"C:\\models\\a.dae"));
}

TEST_F(Property3DObjPage, NumbersCompareAsShownAndSendAsTyped)
{
    CCptDraw3D* p = Model(300);
    ASSERT_NE(p, nullptr);
    ShowModels();
    // The order of the cases matters: the second types "150%", which is what the field shows after
    // the first, so nothing is sent. The third shows that the percent sign is accepted: 120% goes
    // out as 1.2.
    const struct {
        UINT nEdit;
        const char* pszTyped;
        const char16_t* pszSent;
    } cases[] = {
        {6823, "150", u"SetActiveProperty3DObj(6, 3, 1.500000)"},
        {6823, "150%", nullptr},
        {6823, "120%", u"SetActiveProperty3DObj(6, 3, 1.200000)"},
        {6805, "10.4", u"SetActiveProperty3DObj(3, 3, 10.400000)"},
        {6830, "12", u"SetActiveProperty3DObj(10, 2, 12)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszTyped);
        Mark();
        EditObj(c.nEdit, c.pszTyped);
        if (c.pszSent == nullptr) EXPECT_TRUE(Journal().empty());
        else EXPECT_EQ(Journal(), std::vector<std::u16string>{c.pszSent});
    }
    EXPECT_EQ(TextOf(ObjPage(), 6805), CString(u"10px"));
    EXPECT_EQ(TextOf(ObjPage(), 6830), CString(u"12F"));
    // The object keeps 10.4 although the field shows 10px. Enter then compares the text as shown
    // and sends nothing; otherwise the centre would drop to 10.
    EXPECT_EQ(p->GetCenterX(), 10.4);
    Mark();
    Enter(ObjPage(), 6805);
    EXPECT_TRUE(Journal().empty());
}

TEST_F(Property3DObjPage, SeveralModelsTakeTheEditButNoMotion)
{
    CCptDraw3D* pFirst = Model(300);
    CCptDraw3D* pSecond = Model(600);
    ASSERT_NE(pSecond, nullptr);
    Select({pFirst, pSecond});
    ShowModels();
    // A motion is chosen for one model, so the button is off for two, while the number typed below
    // goes to both.
    EXPECT_FALSE(ObjPage().GetDlgItem(6827)->isEnabled());
    EditObj(6805, "50");
    EXPECT_EQ(pFirst->GetCenterX(), 50);
    EXPECT_EQ(pSecond->GetCenterX(), 50);

    Select({pFirst});
    ShowModels();
    EXPECT_TRUE(ObjPage().GetDlgItem(6827)->isEnabled());
    m_select.m_strMotion = u"C:\\motions\\walk.lm3m";
    Click(ObjPage(), 6827);
    ASSERT_FALSE(m_select.m_calls.empty());
    EXPECT_EQ(m_select.m_calls[0], "SetInitialPath(C:\\motions,)");
    ASSERT_FALSE(Journal().empty());
    EXPECT_EQ(Journal().front(), u"SetActiveProperty3DObj(1, 4, \"C:\\motions\\walk.lm3m\")");
    EXPECT_EQ(Label(), u"３Ｄオブジェクトプロパティ変更");
}

TEST_F(Property3DObjPage, OnlyAnotherModelFileIsSent)
{
    const std::string strFirst = m_strRoot + "/a.dae", strOther = m_strRoot + "/b.dae";
    // Both files are really written, so that the file dialog can select them.
    for (const std::string& str : {strFirst, strOther}) std::ofstream(str) << "<COLLADA/>";
    ASSERT_NE(Model(300, kw::Utf8ToUtf16(strFirst).c_str()), nullptr);
    ShowModels();
    std::string strChoice = strFirst;
    // strChoice is held by reference, so the second click picks the other file through the same
    // hook.
    KwSetFileDialogShownHook([&](CCptDrawFileDialog& dlg) {
        dlg.GetFileDialog().selectFile(QString::fromStdString(strChoice));
        dlg.OnFileNameChange(CString(kw::Utf8ToUtf16(strChoice).c_str()));
        // Called through QDialog, where accept is public; QFileDialog declares its own as
        // protected.
        static_cast<QDialog&>(dlg.GetFileDialog()).accept();
    });
    Mark();
    Click(ObjPage(), 6803);
    // The dialog was accepted, but with the path the model already has, so no edit may follow.
    EXPECT_TRUE(Journal().empty());

    strChoice = strOther;
    Click(ObjPage(), 6803);
    ASSERT_FALSE(Journal().empty());
    EXPECT_EQ(Journal().front(), u"SetActiveProperty3DObj(2, 4, \"" + kw::Utf8ToUtf16(strOther) + u"\")");
}

}  // namespace
