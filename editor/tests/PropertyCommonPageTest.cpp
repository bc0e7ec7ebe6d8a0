// The common page and the apply convention every page shares, driven as
// the operator drives it: clicks, list choices and keys on the shown page
// of the program's frame, with the engine's journal, the undo steps and
// the hints as what comes out.
#include "editor/tests/PropertyTestSupport.h"

#include <QFileDialog>
#include <QFileInfo>

#include <filesystem>

#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/LayoutUnits.h"
#include "engine/objects/CptDrawObject.h"
#include "raster/ImgFile.h"

namespace {

// Drives the common page of a running frame and compares the journal, the undo count, the hints
// and the object's stored values with what one operator action should cause. ShowRect is the usual
// way in: it makes an object, lets the pane read it, opens the tab and then marks, so a test reads
// back its own action alone. Tests that loop over cases or settings call Start for a new frame
// when the ini text or leftover state matters. A small page with one edit box, defined further
// down, runs the same apply path for typed text.
class PropertyCommonPage : public CPropertyTest {
public:
    // A rectangle shown on the common page, the page current.
    CCptDrawObject* ShowRect()
    {
        CCptDrawObject* p = Rect();
        Pane().UpdatePages(32783);
        ClickTab(u"共通");
        EXPECT_EQ(VisiblePages(), std::vector<int>{1});
        // The mark comes last, so that making the rectangle and changing the tab do not count in
        // the exact journal and undo checks that follow.
        Mark();
        return p;
    }
    QWidget* Item(UINT nID) { return Common().GetDlgItem(static_cast<int>(nID)); }
    void Enter(UINT nFocus)
    {
        Item(nFocus)->setFocus();
        // An ASSERT here ends only this helper: if the focus did not arrive, no key is sent, but
        // the calling test goes on to its own checks.
        ASSERT_EQ(QApplication::focusWidget(), Item(nFocus));
        Key(Item(nFocus), Qt::Key_Return);
    }
    // The operator's file choice in the save dialog; an empty path cancels.
    void AnswerSave(const std::string& strPath)
    {
        m_nDialogs = 0;
        // The path is captured by value because the hook runs later, when the export opens its
        // dialog and this call has long returned.
        KwSetFileDialogShownHook([this, strPath](CCptDrawFileDialog& dlg) {
            ++m_nDialogs;
            if (strPath.empty()) {
                dlg.GetFileDialog().reject();
                return;
            }
            dlg.GetFileDialog().selectFile(QString::fromStdString(strPath));
            // QFileDialog keeps accept protected while QDialog has it public, so the call goes
            // through the base reference and still reaches the file dialog's own override.
            static_cast<QDialog&>(dlg.GetFileDialog()).accept();
        });
    }
    int m_nDialogs = 0;
};

TEST_F(PropertyCommonPage, EachControlSendsItsOneProperty)
{
    // Buttons by their click; combo boxes by choosing the item after the
    // shown one.
    const struct {
        const char* what;
        UINT nID;
        const char16_t* pszJournal;   // a combo's: the format of its chosen index
    } cases[] = {
        {"visible", 5201, u"SetActivePropertyCommon(1, 1, FALSE)"},
        {"full lock", 5204, u"SetActivePropertyCommon(2, 2, 2)"},
        {"display lock", 5203, u"SetActivePropertyCommon(2, 2, 1)"},
        {"copy mode", 5206, u"SetActivePropertyCommon(3, 2, %d)"},
        {"colour mix", 5208, u"SetActivePropertyCommon(4, 2, %d)"},
        {"anti-aliasing", 5210, u"SetActivePropertyCommon(5, 2, %d)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        ShowRect();
        CString strJournal = c.pszJournal;
        // The control's type decides how a row is driven. For a combo box the next index wraps at
        // the end, so with three items and the last one (2) shown, item 0 is chosen and its index
        // is put into the journal format.
        if (auto* pCombo = dynamic_cast<CComboBox*>(Item(c.nID))) {
            const int nItem = (pCombo->GetCurSel() + 1) % pCombo->GetCount();
            strJournal.Format(c.pszJournal, nItem);
            Choose(Common(), c.nID, nItem);
        } else {
            Click(Common(), c.nID);
        }
        // The whole journal is compared, not just its last line, so a control that sent its value
        // twice would fail here.
        EXPECT_EQ(Journal(), std::vector<std::u16string>{strJournal.str()});
        EXPECT_EQ(UndoCount(), 1u);
        EXPECT_EQ(Label(), u"共通プロパティ変更");
        EXPECT_EQ(Hints(), std::vector<LPARAM>{32788});
        EXPECT_TRUE(m_doc->IsModified());
        // The pane came back with the stored value and kept its tab.
        EXPECT_EQ(CurrentTab(), u"共通");
    }
}

TEST_F(PropertyCommonPage, FullLockReachesTheObjectAndComesBackShown)
{
    CCptDrawObject* pRect = ShowRect();
    Click(Common(), 5204);
    EXPECT_EQ(pRect->GetLock(), 2);
    // The check marks are read from the page after the click has gone through the engine, so they
    // prove that the page and the object agree on the new state.
    EXPECT_EQ(static_cast<CButton*>(Item(5204))->GetCheck(), 1);
    EXPECT_EQ(static_cast<CButton*>(Item(5202))->GetCheck(), 0);
}

TEST_F(PropertyCommonPage, EnterAfterAComboChangeSendsNothingMore)
{
    App().InstallKeyFilter();
    ShowRect();
    Choose(Common(), 5206, 2);
    // Choose has already sent the value. Enter applies the page again and must find the combo
    // equal to what is now stored, which leaves the journal at one line.
    Enter(5206);
    EXPECT_EQ(Journal(), std::vector<std::u16string>{u"SetActivePropertyCommon(3, 2, 2)"});
    EXPECT_EQ(UndoCount(), 1u);
}

TEST_F(PropertyCommonPage, EnterUnchangedSendsNothingAndMayGiveTheViewTheFocus)
{
    for (const bool bBack : {false, true}) {
        SCOPED_TRACE(bBack);
        Start(bBack ? u"PropertyEnterBackMode=1\r\n" : u"");
        App().InstallKeyFilter();
        ShowRect();
        m_pView->setFocusPolicy(Qt::StrongFocus);
        Enter(5206);
        EXPECT_TRUE(Journal().empty());
        EXPECT_EQ(UndoCount(), 0u);
        EXPECT_TRUE(Hints().empty());
        // Both runs send nothing. Only the ini setting differs between them, and it alone decides
        // whether the view takes the focus after Enter.
        EXPECT_EQ(m_pView->hasFocus(), bBack);
        EXPECT_TRUE(Common().isVisible());
    }
}

// The mend: a stored value the page cannot show (3DBugFix 3 shows
// unchecked) is not rewritten by an Enter that changed nothing.
TEST_F(PropertyCommonPage, EnterLeavesAValueThePageCannotShow)
{
    Start(u"");
    CCptDrawObject* pRect = Rect();
    // Set on the object itself, before UpdatePages, so the page already meets the 3 when it first
    // fills its controls and no command is involved.
    pRect->Set3DBugFix(3);
    Pane().UpdatePages(32783);
    ClickTab(u"共通");
    App().InstallKeyFilter();
    Mark();
    Enter(5201);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(pRect->Get3DBugFix(), 3);
}

TEST_F(PropertyCommonPage, ARefusedValueMakesNoStep)
{
    ShowRect();
    // The selection went without an update reaching the pane: the engine
    // has no object to give the value to.
    Ctrl().UnSelectAllObject();
    Click(Common(), 5204);
    // The journal records the attempt even though it is refused. The undo step, the hint and the
    // modified flag come only with a value the engine accepted.
    EXPECT_EQ(Journal(), std::vector<std::u16string>{u"SetActivePropertyCommon(2, 2, 2)"});
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_TRUE(Hints().empty());
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(PropertyCommonPage, KeysInAPageReachTheFramesShortcutsAndEscapeKeepsThePage)
{
    App().InstallKeyFilter();
    ShowRect();
    int nRuns = 0;
    constexpr UINT nCommand = 40123;
    m_frame->m_cmdTarget.OnCommand(nCommand, [&nRuns] { ++nRuns; });
    // The accelerator and the handler meet only through nCommand, so both must carry the same
    // number. One key press must then run the handler exactly once.
    m_frame->SetAccelerators({{FVIRTKEY | FCONTROL, 'K', nCommand}});
    Item(5206)->setFocus();
    Key(Item(5206), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(nRuns, 1);
    Key(Item(5206), Qt::Key_Escape);
    EXPECT_TRUE(Common().isVisible());
    EXPECT_EQ(CurrentTab(), u"共通");
    EXPECT_TRUE(Journal().empty());
}

TEST_F(PropertyCommonPage, SeveralObjectsShowTheFirstAndTakeTheValueTogether)
{
    CCptDrawObject* pFirst = Rect();
    CCptDrawObject* pSecond = Rect();
    // Only the first object gets copy mode 2, so index 2 in the combo box shows whose value the
    // page reads.
    pFirst->SetCopyMode(2);
    Select({pFirst, pSecond});
    Pane().UpdatePages(32783);
    ClickTab(u"共通");
    EXPECT_EQ(static_cast<CComboBox*>(Item(5206))->GetCurSel(), 2);
    Mark();
    Click(Common(), 5201);
    EXPECT_EQ(pFirst->GetVisible(), 0);
    EXPECT_EQ(pSecond->GetVisible(), 0);
    // One click changed two objects, yet it must be undone in one step.
    EXPECT_EQ(UndoCount(), 1u);
}

TEST_F(PropertyCommonPage, RowsShownByKind)
{
    CCptDrawObject* pRect = Rect();
    const struct {
        int nKind;
        bool bAspect, bExport;
    } cases[] = {
        {1, true, true},    {9, true, true},    {1001, true, false}, {4, false, true},
        {1009, false, true}, {1004, false, true}, {97, false, false}, {1201, false, false},
    };
    Pane().SelectPage(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nKind);
        // The kind number alone varies. The object stays the same rectangle, so the rows must
        // follow the number passed in.
        Common().ShowObject(c.nKind, pRect);
        // isHidden reads the control's own state, whereas isVisible would also be false whenever a
        // parent is not on the screen.
        EXPECT_EQ(!Item(5211)->isHidden(), c.bAspect);
        EXPECT_EQ(!Item(5212)->isHidden(), c.bAspect);
        EXPECT_EQ(!Item(5213)->isHidden(), c.bExport);
    }
}

TEST_F(PropertyCommonPage, TheLegacyRowsMoveTheExportButtonDown)
{
    for (const bool bLegacy : {false, true}) {
        SCOPED_TRACE(bLegacy);
        Start(bLegacy ? u"[SUPPORT]\r\nEnableLegacy=1\r\n" : u"");
        const int H = g_nRowHeight, T = g_nMarginY;
        // The two legacy rows each add one row height and one margin above the button. With H = 20
        // and T = 4 it would sit at 124 without them and at 172 with them.
        EXPECT_EQ(Item(5213)->y(), bLegacy ? 7 * H + 8 * T : 5 * H + 6 * T);
        EXPECT_EQ(Item(5215)->isHidden(), !bLegacy);
        EXPECT_EQ(Item(5216)->isHidden(), !bLegacy);
    }
}

TEST_F(PropertyCommonPage, ExportWritesTheObjectsPicture)
{
    CCptDrawObject* pPicture = Rect();
    ASSERT_NE(pPicture->GetFrameBuffer(), nullptr);
    ASSERT_FALSE(pPicture->GetFrameBuffer()->IsBuffer());
    Mark();
    const std::string strPath = m_strRoot + "/out.tga";
    AnswerSave(strPath);
    Common().OnExportImage();
    ASSERT_EQ(m_nDialogs, 1);
    CKWFrameBuffer back;
    ASSERT_EQ(CImgFile::LoadImg(CString(strPath.c_str()).GetString(), &back, nullptr), 0);
    const CKWFrameBuffer& shown = *pPicture->GetFrameBuffer();
    // This must stop the test on a mismatch, because the memcmp below reads that many bytes from
    // both buffers.
    ASSERT_EQ(back.GetSize(), shown.GetSize());
    EXPECT_EQ(0, std::memcmp(back.GetBufferByte(), shown.GetBufferByte(), shown.GetSize()));
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_TRUE(App().m_boxes.empty());
}

TEST_F(PropertyCommonPage, ExportAsksNothingWithoutOneObjectAndSaysWhenItCannotWrite)
{
    CCptDrawObject* pFirst = Picture();
    CCptDrawObject* pSecond = Picture();
    Select({pFirst, pSecond});
    // A dialog is not expected here, but the answer is set all the same, so one that did open
    // would be counted and closed instead of waiting for an operator.
    AnswerSave(m_strRoot + "/two.tga");
    Common().OnExportImage();
    EXPECT_EQ(m_nDialogs, 0);

    Select({pFirst});
    // No user may create files in /proc, whoever runs the tests.
    AnswerSave("/proc/kw-property-export.tga");
    Common().OnExportImage();
    // AnswerSave set the count back to zero, so this 1 belongs to the second export alone.
    EXPECT_EQ(m_nDialogs, 1);
    EXPECT_EQ(App().m_boxes, std::vector<CString>{u"画像ファイルの保存に失敗しました。"});
    EXPECT_EQ(App().m_types, std::vector<UINT>{MB_OK});
}

}  // namespace

namespace {

// A page of one edit box over the copy mode, to show how an edit applies:
// when the focus leaves it, its text read as an integer.
class CEditPage : public CPropertyBasePage {
public:
    CEditPage() : CPropertyBasePage(999, CSize(120, 40)) {}
    // Fills the edit from the stored copy mode, with 0 standing in when there is no object.
    void ShowProperty(int, CCptDrawObject* pObject) override
    {
        m_pObject = pObject;
        Edit()->SetInt(pObject != nullptr ? pObject->GetCopyMode() : 0);
    }
    void ApplyProperty() override { ApplyFields(&CCptDrawCommand::SetActivePropertyCommon, 20007); }
    CCptDrawEdit* Edit() const { return static_cast<CCptDrawEdit*>(GetDlgItem(1)); }

protected:
    BOOL OnInitDialog() override
    {
        // The button has no property of its own. It is there to give the focus somewhere to go
        // when it leaves the edit.
        CreateItems({{1, u"EDIT", u"", WS_VISIBLE, 4, 4, 40, 12}, {2, u"BUTTON", u"x", WS_VISIBLE, 50, 4, 30, 12}});
        RouteToApply({1});
        return TRUE;
    }
    std::span<const CPropertyField> GetFields() const override
    {
        // Ties control 1, read as an integer, to property 3 with value kind 2, the first two
        // numbers of the journal lines below. The array is static because the returned span only
        // points at it.
        static const CPropertyField s_fields[] = {{1, EPropertyReading::Int, 3, 2}};
        return s_fields;
    }
};

TEST_F(PropertyCommonPage, AnEditAppliesWhenTheFocusLeavesIt)
{
    const struct {
        const char* what;
        const char* typed;
        std::vector<std::u16string> journal;
    } cases[] = {
        {"a number", "2", {u"SetActivePropertyCommon(3, 2, 2)"}},
        {"a number and its unit", "0px", {u"SetActivePropertyCommon(3, 2, 0)"}},
        {"the shown number again", "1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        CCptDrawObject* pRect = ShowRect();
        pRect->SetCopyMode(1);
        // The page sits on the stack although it has a Qt parent. It is destroyed at the end of
        // each turn, before the next Start, and leaves the parent's list of children by itself, so
        // it is not deleted twice.
        CEditPage page;
        page.setParent(Pane().GetContent());
        page.CreateDlg(Pane().GetContent());
        page.show();
        page.raise();
        page.ShowObject(4, pRect);
        page.Edit()->GetField()->setFocus();
        // The typed text has to replace the shown 1 rather than join it: the first case expects 2,
        // not 12.
        QTest::keyClicks(page.Edit()->GetField(), c.typed);
        EXPECT_TRUE(Journal().empty());   // typing alone sends nothing
        page.GetDlgItem(2)->setFocus();
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(Hints().size(), c.journal.size());
    }
}

}  // namespace
