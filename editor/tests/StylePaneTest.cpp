// The style pane and its style control on the program's main frame, with a
// caption whose view records the hints it is sent and objects the engine
// made and selected.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <memory>
#include <string>

#include "editor/controls/KwTemplateDialog.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/palettes/StylePane.h"
#include "editor/styles/ConvertHsbDialog.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/FrameTestSupport.h"
#include "editor/tests/ModalBoxFinder.h"
#include "editor/tests/StylePaneTestSupport.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/FontSetup.h"
#include "platform/qt/DocView.h"

namespace {

_KWK_BRUSH Solid(DWORD dwColor)
{
    _KWK_BRUSH brush;
    CDrawInfo::InitBrush(&brush, 0);
    CDrawInfo::SetBrushMonochrome(&brush, dwColor);
    return brush;
}

_KWK_DECORATE Decoration(int nKind, DWORD dwColor, int nSize)
{
    _KWK_DECORATE d;
    CDrawInfo::InitDecorate(&d);
    d.nKind = nKind;
    d.brush = Solid(dwColor);
    d.nSizeX = d.nSizeY = nSize;
    return d;
}

// A filter told apart by its first stage's first parameter.
_KWK_FILTER MarkedFilter(int nMark)
{
    _KWK_FILTER f;
    CDrawInfo::InitFilter(&f);
    f.data[0].nKind = 3;
    f.data[0].nParam[0] = nMark;
    return f;
}

// A solid fill as the operator sees it: its kind and colour with key.
bool SameFill(const _KWK_BRUSH& a, const _KWK_BRUSH& b) { return a.nKind == b.nKind && SameBytes(a.solid, b.solid); }

} // namespace

class StylePaneTest : public CStylePaneFrameTest {
protected:
    void Start(const std::u16string& strIni = u"", bool bCaption = true)
    {
        StartWith(strIni);
        NewFrame();
        m_frame->resize(1200, 900);
        m_frame->show();
        if (!bCaption) return;
        OpenCaption<CHintView>();
        m_frame->MDIGetActive()->ActivateFrame();
        m_pHints = static_cast<CHintView*>(m_doc->GetViews().front());
        m_doc->AddUndo(0, 0, u"start");
    }
    CDrawInfo& Record() { return Ctl().m_info; }
    CLayerCtrl& Layers() { return *Engine().GetLayerCtrl(); }
    CCptDrawObject* Rect(CDblPoint a = {100, 100}, CDblPoint b = {300, 200})
    {
        EXPECT_EQ(Engine().AddNewRect(a, b, 0), 1);
        return Layers().GetOneActiveObject();
    }
    // The selection gets the decorations (with marked filters) and the
    // pane shows it, as after a selection change.
    void Decorate(int nCount)
    {
        CDrawInfo info = *Layers().GetOneActiveObject();
        for (int d = 0; d < 12; ++d) {
            _KWK_DECORATE dec = d < nCount ? Decoration(1 + d % 3, 0xFF000010u + d, 2 + d) : Decoration(0, 0, 0);
            info.SetDecorate(&dec, d);
            info.SetFilterDecorate(d < nCount ? MarkedFilter(100 + d) : MarkedFilter(0), d);
        }
        _KWK_UPDATE_STYLE all = BuildStyleUpdate(EStyleUpdateCaller::AllStyle);
        Layers().SetActiveObjectStyle(&info, &all);
        Pane().OnStyleChanged(32788);
        m_doc->AddUndo(0, 0, u"set-up");
        Mark();
    }
    void Mark()
    {
        m_pHints->m_hints.clear();
        m_doc->SetModifiedFlag(FALSE);
        m_strLabel = m_doc->m_strSnapshotLabel;
        m_nUndo = m_doc->m_undoLabels.size();
    }
    bool Snapshot() const { return m_doc->m_undoLabels.size() != m_nUndo || m_doc->m_strSnapshotLabel != m_strLabel; }
    _KWK_DECORATE ObjectDecorate(int d) { return Layers().GetOneActiveObject()->GetDecorate(d); }
    int ObjectFilterMark(int d) { return Layers().GetOneActiveObject()->GetFilterDecorate(d).data[0].nParam[0]; }

    CHintView* m_pHints = nullptr;
    CString m_strLabel;
    size_t m_nUndo = 0;
};

TEST_F(StylePaneTest, ApplyPushesTheFlaggedItemsAndTakesOneUndoStep)
{
    Start();
    Rect();
    Decorate(2);
    const std::string strBefore = CaptionText(m_doc.get());
    const _KWK_BRUSH red = Solid(0xFFFF0000u);
    Record().SetFace(&red);
    // An item that is not flagged stays as the object has it.
    _KWK_DECORATE other = Decoration(3, 0xFF00FF00u, 9);
    Record().SetDecorate(&other, 0);
    _KWK_UPDATE_STYLE update = BuildStyleUpdate(EStyleUpdateCaller::Face);
    EXPECT_EQ(Ctl().ApplyStyleToActiveObject(&update), 1);

    EXPECT_TRUE(SameFill(Layers().GetOneActiveObject()->GetFace(), red));
    EXPECT_EQ(ObjectDecorate(0).nKind, 1);
    EXPECT_EQ(m_doc->m_strSnapshotLabel.str(), u"スタイル変更");
    EXPECT_EQ(m_pHints->m_hints, (std::vector<LPARAM>{32788}));
    EXPECT_TRUE(m_doc->IsModified());
    // The editors show the record again.
    EXPECT_TRUE(SameFill(Ctl().m_wndFace.m_brFace, red));

    m_doc->Undo();
    EXPECT_EQ(CaptionText(m_doc.get()), strBefore);
}

TEST_F(StylePaneTest, ApplyWithoutACaptionKeepsTheRecordOnly)
{
    Start(u"", false);
    const _KWK_BRUSH red = Solid(0xFFFF0000u);
    Record().SetFace(&red);
    _KWK_UPDATE_STYLE update = BuildStyleUpdate(EStyleUpdateCaller::Face);
    EXPECT_EQ(Ctl().ApplyStyleToActiveObject(&update), 0);
    EXPECT_TRUE(SameBytes(Record().GetFace(), red));
    EXPECT_FALSE(Ctl().HasStyle());
}

TEST_F(StylePaneTest, StackShowsUsedSlotsOneOpenSlotAndBlankAreas)
{
    Start();
    Rect();
    Decorate(3);
    const int R = g_nRowHeight, G = g_nGapY;
    for (int d = 0; d < 12; ++d) {
        SCOPED_TRACE(d);
        const CDecorateCtrl& dec = Ctl().m_wndDecorate[d];
        EXPECT_EQ(dec.m_bEmpty, d < 3 ? 0 : 1);
        EXPECT_EQ(dec.m_stTitle.isVisibleTo(&Ctl()), d <= 3);
        EXPECT_EQ(dec.height(), 3 * R + 4 * G + 2);
        EXPECT_EQ(Ctl().m_wndFilterDecorate[d].m_bEmpty, d < 3 ? 0 : 1);
    }
    // Every editor counts, empty or not; the used filters have one stage.
    const int nFilterOne = R + (R - g_nBorderX + 1);
    EXPECT_EQ(Ctl().GetTotalHeight(), R + (3 * R + 4 * G) + R + G + 5 + 12 * (3 * R + 4 * G + 2) + 3 * nFilterOne + 9 * R);
    // One-pixel overlaps from the top down.
    EXPECT_EQ(Ctl().m_wndFace.y(), Ctl().m_wndFilterAll.y() + Ctl().m_wndFilterAll.height() - 1);
    EXPECT_EQ(Ctl().m_wndFilterDecorate[0].y(), Ctl().m_wndDecorate[0].y() + Ctl().m_wndDecorate[0].height() - 1);
    EXPECT_EQ(Ctl().m_wndDecorate[1].y(), Ctl().m_wndFilterDecorate[0].y() + Ctl().m_wndFilterDecorate[0].height() - 1);

    // The open slot's title makes it the page; the title turns blue.
    CCptDrawStatic& title = Ctl().m_wndDecorate[3].m_stTitle;
    QTest::mouseClick(&title, Qt::LeftButton, {}, title.rect().center());
    EXPECT_EQ(Ctl().GetCurrentPage(), 4);
    EXPECT_TRUE(Ctl().m_wndDecorate[3].IsTitleSelected());
    EXPECT_FALSE(Ctl().m_wndFace.IsTitleSelected());

    // A page on a slot the next style leaves empty is no page.
    Ctl().SelectPage(2);
    Decorate(2);
    EXPECT_EQ(Ctl().GetCurrentPage(), -1);
    // A page already on an empty slot stays.
    Ctl().SelectPage(3);
    Decorate(1);
    EXPECT_EQ(Ctl().GetCurrentPage(), 4);
}

TEST_F(StylePaneTest, WheelScrollsByTheLargeMoveAmount)
{
    Start();
    Rect();
    Decorate(3);
    ASSERT_GT(Ctl().GetTotalHeight() - Ctl().height(), 80);
    Ctl().OnVScroll(SB_THUMBTRACK, 80, &Ctl().m_sbScroll);
    EXPECT_EQ(Ctl().m_sbScroll.GetScrollPos(), 80);
    const int yFace = Ctl().m_wndFace.y();
    Ctl().OnMouseWheel(0, 120, CPoint(10, 10));
    EXPECT_EQ(Ctl().m_sbScroll.GetScrollPos(), 40);
    EXPECT_EQ(Ctl().m_wndFace.y(), yFace + 40);

    // At the top nothing moves, and nothing is laid out again.
    Ctl().OnVScroll(SB_THUMBTRACK, 0, &Ctl().m_sbScroll);
    Ctl().m_wndFace.move(3, 333);
    Ctl().OnMouseWheel(0, 120, CPoint(10, 10));
    EXPECT_EQ(Ctl().m_sbScroll.GetScrollPos(), 0);
    EXPECT_EQ(Ctl().m_wndFace.pos(), QPoint(3, 333));
    // Another bar's messages do not scroll the stack.
    CScrollBar other;
    Ctl().OnVScroll(SB_PAGEDOWN, 0, &other);
    EXPECT_EQ(Ctl().m_sbScroll.GetScrollPos(), 0);
}

TEST_F(StylePaneTest, SelectionKindsClearOrShowTheStyle)
{
    Start();
    const struct { int nType; int nCount; int nKind; bool bShown; } cases[] = {
        {15, 1, 15, false}, {16, 1, 16, true}, {16, 2, 1016, false}, {4, 1, 4, true}, {4, 2, 1004, true},
    };
    // The engine folds several objects of type 15 into the mixed kind, so
    // 1015 is only met as a code.
    EXPECT_FALSE(CStylePane::ClearsStyle(1015));
    EXPECT_TRUE(CStylePane::ClearsStyle(1200));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nKind);
        Engine().SelectObjectAll();
        Engine().DeleteActiveObject();
        for (int i = 0; i < c.nCount; ++i) Rect({100.0 + 50 * i, 100}, {140.0 + 50 * i, 140})->SetType(c.nType);
        Engine().SelectObjectAll();
        ASSERT_EQ(Layers().GetActiveObjectType(nullptr), c.nKind);
        Ctl().ShowStyle(&Record());
        Pane().OnStyleChanged(32788);
        EXPECT_EQ(Ctl().HasStyle() != 0, c.bShown);
        EXPECT_EQ(Pane().m_pCurrentStyle != nullptr, c.bShown);
    }
    // An in-place edit is not followed.
    Ctl().ClearStyle();
    Pane().OnStyleChanged(32784);
    EXPECT_FALSE(Ctl().HasStyle());
}

TEST_F(StylePaneTest, AnEqualStyleLeavesTheEditorsAlone)
{
    Start();
    Rect();
    Decorate(1);
    // A working value the editor holds but has not applied yet.
    Ctl().m_wndDecorate[0].m_decorate.nSizeX = 77;
    Pane().OnStyleChanged(32788);
    EXPECT_EQ(Ctl().m_wndDecorate[0].m_decorate.nSizeX, 77);
    // A style that differs is shown again.
    CDrawInfo info = *Layers().GetOneActiveObject();
    _KWK_DECORATE dec = Decoration(2, 0xFF123456u, 5);
    info.SetDecorate(&dec, 0);
    _KWK_UPDATE_STYLE all = BuildStyleUpdate(EStyleUpdateCaller::AllStyle);
    Layers().SetActiveObjectStyle(&info, &all);
    Pane().OnStyleChanged(32788);
    EXPECT_EQ(Ctl().m_wndDecorate[0].m_decorate.nSizeX, 5);
}

TEST_F(StylePaneTest, SlotCommandsMoveDecorationsWithTheirFilters)
{
    Start();
    Rect();
    // Insert on page 1 with three slots: the new one first, the old ones
    // and their filters one down, the page kept.
    Decorate(3);
    Ctl().SelectPage(0);
    Pane().m_nKindMenuMode = 1;
    Pane().OnKindCommand(36657);
    EXPECT_EQ(Ctl().GetCurrentPage(), 1);
    EXPECT_EQ(ObjectDecorate(0).nKind, 3);
    for (int d = 1; d <= 3; ++d) {
        EXPECT_EQ(ObjectDecorate(d).nSizeX, 2 + d - 1);
        EXPECT_EQ(ObjectFilterMark(d), 100 + d - 1);
    }
    EXPECT_EQ(ObjectFilterMark(0), 0);
    EXPECT_EQ(m_doc->m_strSnapshotLabel.str(), u"スタイル変更");

    // Delete on a middle slot: the next one moves up, the page stays on it.
    Decorate(3);
    Ctl().SelectPage(1);
    Pane().OnPaneButton(36614);
    EXPECT_EQ(ObjectDecorate(1).nSizeX, 4);
    EXPECT_EQ(ObjectFilterMark(1), 102);
    EXPECT_EQ(ObjectDecorate(2).nKind, 0);
    EXPECT_EQ(Ctl().GetCurrentPage(), 2);
    // Delete on the last slot: the page becomes none.
    Pane().OnDeleteDecorate();
    EXPECT_EQ(ObjectDecorate(1).nKind, 0);
    EXPECT_EQ(Ctl().GetCurrentPage(), -1);

    // Up on page 3 leaves page 2 selected; the slots swap with filters.
    Decorate(3);
    Ctl().SelectPage(2);
    Pane().OnMoveDecorateUp();
    EXPECT_EQ(Ctl().GetCurrentPage(), 2);
    EXPECT_EQ(ObjectDecorate(1).nSizeX, 4);
    EXPECT_EQ(ObjectFilterMark(2), 101);
    Pane().OnMoveDecorateDown();
    EXPECT_EQ(Ctl().GetCurrentPage(), 3);
    EXPECT_EQ(ObjectDecorate(2).nSizeX, 4);

    // Paste with the page on the first empty slot appends there.
    Ctl().SelectPage(0);
    Pane().OnCopyDecorate();
    Ctl().SelectPage(3);
    Pane().OnPasteDecorate();
    EXPECT_EQ(ObjectDecorate(3).nSizeX, 2);
    EXPECT_EQ(ObjectFilterMark(3), 100);
    EXPECT_EQ(Ctl().GetCurrentPage(), 4);

    // Removing all leaves the filters in the record and on the object.
    Pane().OnClearDecorates();
    EXPECT_EQ(ObjectDecorate(0).nKind, 0);
    EXPECT_EQ(ObjectFilterMark(0), 100);
    EXPECT_TRUE(Ctl().m_wndFilterDecorate[0].m_bEmpty);
}

TEST_F(StylePaneTest, ColourClipboardCarriesTheFaceAndTheLayeredFlag)
{
    Start();
    Rect();
    Decorate(2);
    const _KWK_BRUSH face = Solid(0xFFAA0000u), layered = Solid(0xFF00BB00u);
    Record().SetFace(&face);
    Record().SetEnableLayered(1);
    Record().SetLayerdFace(&layered);
    _KWK_UPDATE_STYLE update = BuildStyleUpdate(EStyleUpdateCaller::Face);
    Ctl().ApplyStyleToActiveObject(&update);

    Ctl().SelectPage(-1);
    Pane().OnCopyColor();
    Ctl().SelectPage(1);
    const _KWK_DECORATE before = ObjectDecorate(1);
    Pane().OnPasteColor();
    const _KWK_DECORATE after = ObjectDecorate(1);
    EXPECT_TRUE(SameFill(after.brush, face));
    EXPECT_TRUE(SameFill(before.brush, Solid(0xFF000011u)));
    EXPECT_EQ(after.nKind, before.nKind);
    EXPECT_EQ(after.nSizeX, before.nSizeX);

    // A decoration's colour on the face switches the layered face off.
    Ctl().SelectPage(0);
    Pane().OnCopyColor();
    Ctl().SelectPage(-1);
    Pane().OnPasteColor();
    CCptDrawObject* pObject = Layers().GetOneActiveObject();
    EXPECT_TRUE(SameFill(pObject->GetFace(), ObjectDecorate(0).brush));
    EXPECT_EQ(pObject->GetEnableLayered(), 0);
}

TEST_F(StylePaneTest, NewDecorationSizesFollowTheDragLevel)
{
    const struct { const char16_t* pszLevel; UINT nCommand; int nSizeX, nSizeY, nDirection; } cases[] = {
        {u"3", 36643, 6, 3, 135}, {u"3", 36657, 6, 6, 0}, {u"3", 36625, 6, 0, 0},
        {u"7", 36643, 0, 0, 135}, {u"7", 36657, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.pszLevel, c.pszLevel + 1) << " " << c.nCommand);
        Start(std::u16string(u"ColorPaletteDlgBlankDecDragMode2=") + c.pszLevel + u"\r\n");
        Rect();
        Decorate(1);
        // A kind command before any add or insert press does nothing.
        Pane().OnKindCommand(c.nCommand);
        EXPECT_EQ(ObjectDecorate(1).nKind, 0);
        Pane().m_nKindMenuMode = 0;
        Pane().OnKindCommand(c.nCommand);
        const _KWK_DECORATE d = ObjectDecorate(1);
        EXPECT_NE(d.nKind, 0);
        EXPECT_EQ(d.nSizeX, c.nSizeX);
        EXPECT_EQ(d.nSizeY, c.nSizeY);
        if (d.nKind == 2) {
            EXPECT_EQ(d.nSizeOption, c.nDirection);
        }
    }
}

TEST_F(StylePaneTest, FullSlotsRefuseAddInsertAndKinds)
{
    Start();
    Rect();
    Decorate(12);
    Ctl().SelectPage(0);
    EXPECT_FALSE(Pane().IsCommandEnabled(1804));
    EXPECT_FALSE(Pane().IsCommandEnabled(36613));
    for (int nMode : {0, 1}) {
        Pane().m_nKindMenuMode = nMode;
        Pane().OnKindCommand(36625);
        EXPECT_FALSE(Snapshot());
    }
    Pane().OnAddDecorate();
    Pane().OnInsertDecorate();
    EXPECT_FALSE(Snapshot());
}

TEST_F(StylePaneTest, EnablingFollowsTheStateTable)
{
    Start();
    Rect();
    Decorate(3);
    Pane().OnSaveStyle();
    // Page 2 of three used slots, colour copied, decoration not copied.
    const struct { const char* what; int nPage; bool bColor, bDecorate; UINT nID; bool bEnabled; } cases[] = {
        {"hsb one rect", 2, false, false, 1801, true},
        {"save", 2, false, false, 36610, true},
        {"load after save", 2, false, false, 1803, true},
        {"add", 2, false, false, 1804, true},
        {"insert on a used slot", 2, false, false, 1805, true},
        {"insert on the face", 0, false, false, 1805, false},
        {"delete", 2, false, false, 36614, true},
        {"up on page 1", 1, false, false, 1807, false},
        {"up on page 2", 2, false, false, 1807, true},
        {"down on the last used", 3, false, false, 1808, false},
        {"down on page 2", 2, false, false, 36616, true},
        {"copy colour on the face", 0, false, false, 1811, true},
        {"copy colour without a page", -1, false, false, 1811, false},
        {"paste colour uncopied", 0, false, false, 1812, false},
        {"paste colour copied", 0, true, false, 33636, true},
        {"paste decoration uncopied", 2, false, false, 1814, false},
        {"paste decoration on an empty slot", 4, false, true, 1814, true},
        {"paste decoration on the face", 0, false, true, 1814, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ctl().SelectPage(c.nPage - 1);
        Pane().m_bColorCopied = c.bColor ? 1 : 0;
        Pane().m_bDecorateCopied = c.bDecorate ? 1 : 0;
        EXPECT_EQ(Pane().IsCommandEnabled(c.nID) != FALSE, c.bEnabled);
        CCmdUI ui;
        ui.m_nID = c.nID;
        m_frame->UpdateCmdUI(&ui);
        if (c.nID > 30000) {
            EXPECT_EQ(ui.m_bEnabled != FALSE, c.bEnabled);
        }
    }
    // A pane without a style enables no style command.
    Ctl().ClearStyle();
    for (UINT nID : {1802u, 1803u, 1804u, 1809u})
        EXPECT_FALSE(Pane().IsCommandEnabled(nID)) << nID;
}

TEST_F(StylePaneTest, LoadAppliesTheSavedStyleWhole)
{
    Start();
    Rect();
    Decorate(2);
    Pane().OnSaveStyle();
    Decorate(0);
    Pane().OnLoadStyle();
    EXPECT_EQ(ObjectDecorate(1).nKind, 2);
    EXPECT_EQ(ObjectFilterMark(1), 101);
    EXPECT_EQ(m_doc->m_strSnapshotLabel.str(), u"スタイル変更");
}

TEST_F(StylePaneTest, ConversionGoesThroughTheDialogAndTakesItsUndoStep)
{
    Start();
    Rect();
    Decorate(0);
    m_log.clear();
    QTimer::singleShot(0, [] {
        auto* pDialog = FindModalBox<CConvertHsbDialog>();
        ASSERT_NE(pDialog, nullptr);
        QWidget* pField = pDialog->m_edHue.GetField();
        pField->setFocus(Qt::MouseFocusReason);
        qobject_cast<QLineEdit*>(pField)->selectAll();
        QTest::keyClicks(pField, "10");
        pDialog->OnCommand(IDOK);
    });
    Pane().OnPaneButton(36609);
    std::vector<std::u16string> journal;
    for (const auto& l : m_log)
        if (l.source == u"Command") journal.push_back(l.message);
    EXPECT_NE(std::find(journal.begin(), journal.end(), u"ConvertHsbActiveObject( 10, 0, 0, 0 )"), journal.end());
    EXPECT_EQ(m_doc->m_strSnapshotLabel.str(), u"色相変換");
    EXPECT_EQ(m_pHints->m_hints, (std::vector<LPARAM>{32788}));

    Mark();
    QTimer::singleShot(0, [] {
        if (auto* pDialog = FindModalBox<CConvertHsbDialog>()) pDialog->OnCommand(IDCANCEL);
    });
    Pane().OnConvertHsb();
    EXPECT_FALSE(Snapshot());
    EXPECT_TRUE(m_pHints->m_hints.empty());
}

TEST_F(StylePaneTest, DialogColourHandlerGivesOnlyTheBackgroundTheSharedBrush)
{
    EnsureKitApplication();
    CDC dc1(1, 1), dc2(1, 1);
    const COLORREF cr1 = OnDarkCtlColor(&dc1, CTLCOLOR_DLG, RGB(1, 2, 3));
    const COLORREF cr2 = OnDarkCtlColor(&dc2, CTLCOLOR_DLG, RGB(4, 5, 6));
    EXPECT_EQ(cr1, GetSharedDarkBrush());
    EXPECT_EQ(cr2, cr1);
    EXPECT_EQ(dc1.GetBkColor(), RGB(85, 85, 85));
    // A static keeps the brush and the colours the framework gave it.
    CDC dcStatic(1, 1);
    dcStatic.SetBkColor(RGB(10, 20, 30));
    EXPECT_EQ(OnDarkCtlColor(&dcStatic, CTLCOLOR_STATIC, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(dcStatic.GetBkColor(), RGB(10, 20, 30));
}

// The handler of the texture and plug-in lock dialogs gives their statics
// the dialog's grey too; other controls keep the framework's brush.
TEST_F(StylePaneTest, StaticDialogColourHandlerGivesStaticsTheSharedBrush)
{
    EnsureKitApplication();
    const struct { UINT nCtlColor; bool bShared; } cases[] = {
        {CTLCOLOR_DLG, true}, {CTLCOLOR_STATIC, true}, {CTLCOLOR_EDIT, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nCtlColor);
        CDC dc(1, 1);
        dc.SetBkColor(RGB(10, 20, 30));
        const COLORREF cr = OnDialogStaticCtlColor(&dc, c.nCtlColor, RGB(10, 20, 30));
        EXPECT_EQ(cr, c.bShared ? GetSharedDarkBrush() : RGB(10, 20, 30));
        EXPECT_EQ(dc.GetBkColor(), c.bShared ? RGB(85, 85, 85) : RGB(10, 20, 30));
    }
}
