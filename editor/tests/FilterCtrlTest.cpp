// The filter editor on a real caption: its stage list, the kind menu, the
// stage dialogs it opens with their preview and restore, each apply read
// back from the engine's object and counted in the undo list.

#include "editor/tests/StyleTestSupport.h"

#include <QMenu>
#include <QTimer>

#include <functional>

#include "editor/styles/FilterCtrl.h"
#include "editor/styles/FilterInsideDialog.h"
#include "editor/styles/FilterOutsideDialog.h"
#include "editor/controls/CptDrawColorDialog.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "editor/tests/ModalBoxFinder.h"

namespace {

_KWK_FILTER SlotFilter(const CDrawInfo& info, int nSlot)
{
    if (nSlot == 99) return info.GetFilterAll();
    if (nSlot == 0) return info.GetFilterFace();
    return info.GetFilterDecorate(nSlot - 1);
}

// Stands where the style control will for one filter editor: the edit goes
// through the test host to the engine, then the record's filter of the
// slot is shown again, as the style control shows its record after every
// apply.
class CFilterHost : public QWidget, public IStyleEditorHost {
public:
    CFilterHost(CTestStyleHost* pBase, QWidget* pParent) : QWidget(pParent), m_pBase(pBase), m_filter(this, this)
    {
        m_filter.CreateDlg(this);
        m_filter.show();
    }
    CDrawInfo& GetStyleDrawInfo() override { return m_pBase->m_info; }
    int ApplyStyleToActiveObject(_KWK_UPDATE_STYLE* pUpdate) override
    {
        ++m_nApplies;
        m_lastUpdate = *pUpdate;
        const int nResult = m_pBase->ApplyStyleToActiveObject(pUpdate);
        Show();
        return nResult;
    }
    void SelectPage(int) override {}
    void RecalcLayout() override { m_filter.setGeometry(0, 0, width(), m_filter.GetPanelHeight()); }
    void Show()
    {
        m_filter.ShowFilter(m_nSlot, SlotFilter(m_pBase->m_info, m_nSlot));
        RecalcLayout();
    }

    CTestStyleHost* m_pBase;
    CFilterCtrl m_filter;
    int m_nSlot = 99;
    int m_nApplies = 0;
    _KWK_UPDATE_STYLE m_lastUpdate{};
};

class FilterCtrl : public CStyleTest {
public:
    void TearDown() override
    {
        m_pFilterHost.reset();
        CStyleTest::TearDown();
    }
    // A caption (made on the first call) with a selected rectangle whose
    // slot filter is the set, shown in the editor; the undo steps so far
    // are forgotten.
    void ShowSet(const _KWK_FILTER& set, int nSlot = 99)
    {
        if (!m_pFilterHost) {
            Start(u"");
            Rect();
            m_pFilterHost = std::make_unique<CFilterHost>(m_pHost.get(), m_frame.get());
            m_pFilterHost->setGeometry(0, 220, 402, 200);
            m_pFilterHost->show();
            m_pFilterHost->raise();
        }
        m_pFilterHost->m_nSlot = nSlot;
        CDrawInfo& info = m_pHost->m_info;
        info.SetFilterAll(nSlot == 99 ? set : Empty());
        info.SetFilterFace(nSlot == 0 ? set : Empty());
        for (int d = 0; d < 12; ++d) info.SetFilterDecorate(nSlot == d + 1 ? set : Empty(), d);
        _KWK_UPDATE_STYLE all = BuildStyleUpdate(EStyleUpdateCaller::AllStyle);
        Ctrl().SetActiveObjectStyle(&info, &all);
        m_pFilterHost->Show();
        Mark();
        m_pFilterHost->m_nApplies = 0;
    }
    static _KWK_FILTER Empty()
    {
        _KWK_FILTER set;
        CDrawInfo::InitFilter(&set);
        return set;
    }
    static _KWK_FILTER Kinds(std::initializer_list<uint32_t> kinds)
    {
        _KWK_FILTER set = Empty();
        int i = 0;
        for (uint32_t nKind : kinds) set.data[i++] = MakeFilterStage(nKind);
        return set;
    }
    CFilterCtrl& Editor() { return m_pFilterHost->m_filter; }
    _KWK_FILTER ObjectFilter(int nSlot = 99) { return SlotFilter(*Ctrl().GetOneActiveObject(), nSlot); }
    static std::vector<uint32_t> KindsOf(const _KWK_FILTER& set)
    {
        std::vector<uint32_t> v;
        for (const auto& s : set.data) v.push_back(s.nKind);
        return v;
    }
    // The enable state of a kind command as the menu's update gives it.
    BOOL MenuEnabled(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        EXPECT_TRUE(Editor().OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui));
        return ui.m_bEnabled;
    }

    std::unique_ptr<CFilterHost> m_pFilterHost;
};

TEST_F(FilterCtrl, ButtonsAndMenuFollowTheUsedStages)
{
    ShowSet(Kinds({1, 3, 4, 3, 4}));
    EXPECT_EQ(Editor().GetStageCount(), 5);
    EXPECT_FALSE(Editor().m_btAdd.IsWindowEnabled());
    EXPECT_TRUE(Editor().m_btRemove.IsWindowEnabled());

    // Removing takes the last stage and re-enables "＋".
    Click(&Editor().m_btRemove);
    EXPECT_EQ(KindsOf(ObjectFilter()), (std::vector<uint32_t>{1, 3, 4, 3, 0}));
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_TRUE(Editor().m_btAdd.IsWindowEnabled());
    EXPECT_EQ(Editor().GetPanelHeight(), 25 + 4 * 25 + 2);

    ShowSet(Kinds({1, 3, 4}));
    // A bevel, a blur and a noise present: none offered, metallic never.
    for (UINT nID : {36738u, 36739u, 36740u, 36741u}) EXPECT_FALSE(MenuEnabled(nID)) << nID;
    Click(&Editor().m_btRemove);
    EXPECT_EQ(KindsOf(ObjectFilter()), (std::vector<uint32_t>{1, 3, 0, 0, 0}));
    EXPECT_EQ(Editor().m_stName[1].GetWindowText().str(), u"ぼかし");
    EXPECT_FALSE(Editor().m_stName[2].isVisible());

    ShowSet(Kinds({1}));
    EXPECT_EQ(Editor().m_stName[0].GetWindowText().str(), u"ベベル");
    const struct { UINT nID; BOOL bEnabled; } offered[] = {{36738, FALSE}, {36739, FALSE}, {36740, TRUE}, {36741, TRUE}};
    for (const auto& o : offered) EXPECT_EQ(MenuEnabled(o.nID), o.bEnabled) << o.nID;

    // Nothing shown: no stage, "－" disabled, and removing does nothing.
    ShowSet(Empty());
    EXPECT_TRUE(Editor().m_btAdd.IsWindowEnabled());
    EXPECT_FALSE(Editor().m_btRemove.IsWindowEnabled());
    Editor().OnRemove();
    EXPECT_EQ(m_pFilterHost->m_nApplies, 0);
}

TEST_F(FilterCtrl, EachSlotWritesItsOwnFilterWithItsFlag)
{
    const struct { int nSlot; int nFlag; } slotCases[] = {{99, 0}, {0, 3}, {1, 136}, {12, 147}};
    for (const auto& s : slotCases) {
        SCOPED_TRACE(s.nSlot);
        ShowSet(Kinds({3, 4}), s.nSlot);
        Click(&Editor().m_btRemove);
        EXPECT_EQ(KindsOf(ObjectFilter(s.nSlot)), (std::vector<uint32_t>{3, 0, 0, 0, 0}));
        for (int i = 0; i < s_nStyleFlagCount; ++i)
            EXPECT_EQ(GetStyleFlag(m_pFilterHost->m_lastUpdate, i), i == s.nFlag ? 1 : 0) << i;
        // The other filters of the object stay as they were.
        for (int nOther : {99, 0, 1, 12}) {
            if (nOther != s.nSlot) {
                EXPECT_EQ(ObjectFilter(nOther).data[0].nKind, 0u) << nOther;
            }
        }
    }
    // A slot outside the table copies nothing and flags nothing.
    ShowSet(Kinds({3}), 99);
    Editor().m_nSlotId = 13;
    Editor().m_filter.data[0].nKind = 0;
    Editor().ApplyFilter();
    EXPECT_EQ(m_pHost->m_info.GetFilterAll().data[0].nKind, 3u);
    for (int i = 0; i < s_nStyleFlagCount; ++i) EXPECT_EQ(GetStyleFlag(m_pHost->m_lastUpdate, i), 0) << i;
}

TEST_F(FilterCtrl, TheMenuAddsABlurWithItsDefaultsOnOk)
{
    ShowSet(Kinds({1}));
    // The operator opens the menu under "＋" and chooses ぼかし, then takes
    // the dialog's values with OK.
    std::vector<std::pair<QString, bool>> shown;
    QPoint ptMenu;
    QTimer::singleShot(0, [&] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(pMenu, nullptr);
        ptMenu = pMenu->pos();
        QAction* pBlur = nullptr;
        for (QAction* pAction : pMenu->actions()) {
            shown.emplace_back(pAction->text(), pAction->isEnabled());
            if (pAction->text() == QStringLiteral("ぼかし")) pBlur = pAction;
        }
        ASSERT_NE(pBlur, nullptr);
        pBlur->trigger();
        pMenu->close();
    });
    _KWK_FILTER_DATA opened{};
    WhenShown<CFilterOutsideDialog>([&](CFilterOutsideDialog& dlg) {
        opened = dlg.m_filterData;
        EXPECT_EQ(dlg.m_nIndex, 1);
        EXPECT_EQ(dlg.m_backupData.nKind, 0u);
        Click(&dlg.m_btOK);
    });
    Click(&Editor().m_btAdd);
    const std::vector<std::pair<QString, bool>> expected = {
        {QStringLiteral("ベベル"), false}, {QStringLiteral("メタリック"), false},
        {QStringLiteral("ぼかし"), true}, {QStringLiteral("ノイズ"), true}};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(ptMenu, Editor().m_btAdd.mapToGlobal(QPoint(0, Editor().m_btAdd.height())));
    EXPECT_EQ(opened.nKind, 3u);
    EXPECT_EQ(opened.nParam[0], 5);
    EXPECT_EQ(opened.nParam[1], 5);
    const _KWK_FILTER set = ObjectFilter();
    EXPECT_EQ(KindsOf(set), (std::vector<uint32_t>{1, 3, 0, 0, 0}));
    EXPECT_EQ(set.data[1].nParam[0], 5);
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(Editor().m_stName[1].GetWindowText().str(), u"ぼかし");
}

TEST(FilterStages, ANewBevelHasItsDefaults)
{
    const _KWK_FILTER_DATA bevel = MakeFilterStage(1);
    EXPECT_EQ(bevel.nParam[0], 5);
    EXPECT_EQ(bevel.nParam[1], 5);
    EXPECT_EQ(bevel.nParam[2], 135);
    EXPECT_EQ(bevel.nParam[3], 50);
    EXPECT_EQ(bevel.nParam[4], 0);
    EXPECT_EQ(GetFilterStageColor(bevel.color1), 0xC0FFFFFFu);
    EXPECT_EQ(GetFilterStageColor(bevel.color2), 0xC0000000u);
    const _KWK_FILTER_DATA noise = MakeFilterStage(4);
    EXPECT_EQ(GetFilterStageColor(noise.color1), 0u);
    EXPECT_EQ(noise.nParam[2], 0);
}

TEST_F(FilterCtrl, CancellingANewStageSendsNothingAndAPreviewIsUndoneOnCancel)
{
    ShowSet(Kinds({1}));
    const _KWK_FILTER before = ObjectFilter();

    // Cancelled straight away: nothing reaches the document.
    WhenShown<CFilterOutsideDialog>([&](CFilterOutsideDialog& dlg) { Click(&dlg.m_btCancel); });
    Editor().OnCmdMsg(36740, CN_COMMAND, nullptr);
    EXPECT_EQ(m_pFilterHost->m_nApplies, 0);
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_EQ(KindsOf(Editor().m_filter), KindsOf(before));

    // Previewed, then cancelled: the preview shows the blur on the object
    // and lists it; the cancel puts the empty stage back and applies again.
    std::vector<uint32_t> atPreview;
    int nRowsAtPreview = 0;
    WhenShown<CFilterOutsideDialog>([&](CFilterOutsideDialog& dlg) {
        Click(&dlg.m_btPreview);
        atPreview = KindsOf(ObjectFilter());
        nRowsAtPreview = Editor().GetStageCount();
        Click(&dlg.m_btCancel);
    });
    Editor().OnCmdMsg(36740, CN_COMMAND, nullptr);
    EXPECT_EQ(atPreview, (std::vector<uint32_t>{1, 3, 0, 0, 0}));
    EXPECT_EQ(nRowsAtPreview, 2);
    EXPECT_EQ(UndoCount(), 2u);
    EXPECT_EQ(KindsOf(ObjectFilter()), KindsOf(before));
    EXPECT_EQ(Editor().GetStageCount(), 1);
    EXPECT_FALSE(Editor().m_stName[1].isVisible());
    const _KWK_FILTER after = ObjectFilter();
    EXPECT_EQ(std::memcmp(&after, &before, sizeof before), 0);
}

TEST_F(FilterCtrl, PreviewChangeOkAppliesTheFinalValuesOnceMore)
{
    _KWK_FILTER set = Kinds({3, 4, 3, 4, 1});
    ShowSet(set);
    // The fifth row's icon edits stage 4, the bevel.
    int nIndex = -1;
    std::vector<int> atPreview;
    WhenShown<CFilterInsideDialog>([&](CFilterInsideDialog& dlg) {
        nIndex = dlg.m_nIndex;
        Type(dlg.m_edWidth.GetField(), "12");
        Click(&dlg.m_btPreview);
        atPreview = {ObjectFilter().data[4].nParam[0], ObjectFilter().data[4].nParam[1]};
        Type(dlg.m_edHeight.GetField(), "7");
        Click(&dlg.m_btOK);
    });
    Click(&Editor().m_stInfo[4]);
    EXPECT_EQ(nIndex, 4);
    EXPECT_EQ(atPreview, (std::vector<int>{12, 5}));
    EXPECT_EQ(ObjectFilter().data[4].nParam[0], 12);
    EXPECT_EQ(ObjectFilter().data[4].nParam[1], 7);
    EXPECT_EQ(UndoCount(), 2u);

    // The fifth row's name, double-clicked: preview then cancel restores
    // stage 4 as it was when the dialog opened.
    WhenShown<CFilterInsideDialog>([&](CFilterInsideDialog& dlg) {
        Type(dlg.m_edDepth.GetField(), "80");
        Click(&dlg.m_btPreview);
        atPreview = {ObjectFilter().data[4].nParam[3]};
        Click(&dlg.m_btCancel);
    });
    QTest::mouseDClick(&Editor().m_stName[4], Qt::LeftButton, {}, Editor().m_stName[4].rect().center());
    EXPECT_EQ(atPreview, std::vector<int>{80});
    EXPECT_EQ(ObjectFilter().data[4].nParam[3], 50);
    EXPECT_EQ(ObjectFilter().data[4].nParam[0], 12);
    EXPECT_EQ(UndoCount(), 4u);
}

TEST_F(FilterCtrl, AMetallicStageIsListedAndEditingAppliesTheSetUnchanged)
{
    _KWK_FILTER set = Kinds({3});
    set.data[1].nKind = 2;
    set.data[1].nParam[0] = 17;
    set.data[1].dParam[2] = 0.25;
    ShowSet(set);
    ASSERT_EQ(Editor().GetStageCount(), 2);
    EXPECT_EQ(Editor().m_stName[1].GetWindowText().str(), u"メタリック");
    Click(&Editor().m_stInfo[1]);
    EXPECT_EQ(m_pFilterHost->m_nApplies, 1);
    EXPECT_EQ(UndoCount(), 1u);
    const _KWK_FILTER after = ObjectFilter();
    EXPECT_EQ(std::memcmp(&after, &set, sizeof set), 0);

    // An unknown kind keeps the row's earlier name.
    set.data[1].nKind = 7;
    Editor().ShowFilter(99, set);
    EXPECT_EQ(Editor().m_stName[1].GetWindowText().str(), u"メタリック");
}

TEST_F(FilterCtrl, RowsLieOnTheLayoutGrid)
{
    ShowSet(Kinds({1, 3}));
    SetLayoutUnits(96, 96);
    m_pFilterHost->RecalcLayout();
    Editor().RecalcLayout();
    const int R = 25, W = 24, Mx = 4, Gx = 2, g = R - 1;
    const int w = Editor().GetClientWidth();
    EXPECT_EQ(Editor().m_stTitle.geometry(), QRect(0, 0, w - 2 * W - Gx - Mx, g));
    EXPECT_EQ(Editor().m_btAdd.geometry(), QRect(w - 2 * W - Gx - Mx, 0, W, R));
    EXPECT_EQ(Editor().m_btRemove.geometry(), QRect(w - Mx - W, 0, W, R));
    EXPECT_EQ(Editor().m_btFrame[1].geometry(), QRect(-1, R + g + 1, w + 2, g + 2));
    EXPECT_EQ(Editor().m_stInfo[1].geometry(), QRect(W, R + g + 2, W, g));
    EXPECT_EQ(Editor().m_stName[1].geometry(), QRect(2 * W, R + g + 2, w - 2 * W, g));
    EXPECT_EQ(Editor().height(), R + 2 * (g + 1) + 2);
    const QImage shot = Editor().grab().toImage();
    EXPECT_EQ(shot.pixel(0, 0) & 0xFFFFFFu, 0x141414u);
    EXPECT_EQ(shot.pixel(w / 2, Editor().height() - 1) & 0xFFFFFFu, 0x141414u);
    Editor().ClearFilter();
    EXPECT_FALSE(Editor().m_btAdd.isVisible());
    EXPECT_FALSE(Editor().m_stInfo[0].isVisible());
    EXPECT_EQ(Editor().GetStageCount(), 0);
}

// ---- The stage dialogs on their own ----

void Click(QWidget* pWnd) { CStyleTest::Click(pWnd); }

// Runs the dialog on the stage; act runs once it shows, active.
template <class Dlg>
int RunStage(Dlg& dlg, const _KWK_FILTER_DATA& stage, const std::function<void()>& act)
{
    EnsureKitApplication();
    dlg.m_filterData = stage;
    dlg.m_backupData = stage;
    return RunBox(dlg, [&] {
        QApplication::setActiveWindow(dlg.window());
        act();
    });
}

void TypeInto(QWidget* pField, const char* pszText)
{
    pField->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(pField->hasFocus());
    if (auto* pLine = qobject_cast<QLineEdit*>(pField)) pLine->selectAll();
    QTest::keyClicks(pField, pszText);
}

// A wheel turn as the field under the pointer gets it; whether it was taken.
bool WheelOn(QWidget* pField, int nDelta)
{
    const QPointF pt(pField->rect().center());
    QWheelEvent wheel(pt, pField->mapToGlobal(pt), QPoint(), QPoint(0, nDelta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pField, &wheel);
    return wheel.isAccepted();
}

TEST(FilterStageDialogs, TypedValuesAreLimitedWhileTheirTextStaysUntilTheFocusLeaves)
{
    EnsureKitApplication();
    CFilterInsideDialog dlg;
    RunStage(dlg, MakeFilterStage(1), [&] {
        struct CCase {
            const char* what;
            QWidget* pField;
            const char* pszText;
            int nParam;
            int nStored;
            const char16_t* pszLeft;   // the text once the focus left
        };
        QWidget* pWidth = dlg.m_edWidth.GetField();
        QWidget* pAngle = dlg.m_cbAngle.GetEditField();
        const CCase cases[] = {
            {"width zero", pWidth, "0", 0, 1, u"1px"},
            {"width with its unit", pWidth, "12px", 0, 12, u"12px"},
            {"width of four digits", pWidth, "1000", 0, 999, u"999px"},
            {"height below zero", dlg.m_edHeight.GetField(), "-4", 1, 1, u"1px"},
            {"depth", dlg.m_edDepth.GetField(), "80", 3, 80, u"80%"},
            {"angle below zero", pAngle, "-5", 2, 360, u"360°"},
            {"angle past a turn", pAngle, "400", 2, 0, u"0°"},
            {"angle of a diagonal", pAngle, "45°", 2, 45, u"45°"},
        };
        for (const CCase& c : cases) {
            SCOPED_TRACE(c.what);
            TypeInto(c.pField, c.pszText);
            EXPECT_EQ(dlg.m_filterData.nParam[c.nParam], c.nStored);
            EXPECT_EQ(qobject_cast<QLineEdit*>(c.pField)->text(), QString::fromUtf8(c.pszText));
            dlg.m_btPreview.setFocus(Qt::TabFocusReason);
            EXPECT_EQ(qobject_cast<QLineEdit*>(c.pField)->text(), QString::fromUtf16(c.pszLeft));
        }
        // An empty width reads as 1.
        TypeInto(pWidth, "7");
        QTest::keyClick(pWidth, Qt::Key_Backspace);
        EXPECT_EQ(dlg.m_filterData.nParam[0], 1);
        EXPECT_FALSE(dlg.m_edWidth.IsInputMethodAttached());
    });

    // The outside amounts take 0 (no spread), an empty text reading so.
    CFilterOutsideDialog outside;
    RunStage(outside, MakeFilterStage(3), [&] {
        EXPECT_FALSE(outside.m_edCoeff.isVisible());
        EXPECT_FALSE(outside.m_stCoeff.isVisible());
        EXPECT_EQ(outside.m_edHorizontal.GetWindowText().str(), u"5px");
        const struct { const char* pszText; int nStored; } cases[] = {{"0", 0}, {"-3", 0}, {"1200", 999}, {"8px", 8}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.pszText);
            TypeInto(outside.m_edVertical.GetField(), c.pszText);
            EXPECT_EQ(outside.m_filterData.nParam[1], c.nStored);
        }
        QTest::keyClick(outside.m_edVertical.GetField(), Qt::Key_Backspace);
        QTest::keyClick(outside.m_edVertical.GetField(), Qt::Key_Backspace);
        QTest::keyClick(outside.m_edVertical.GetField(), Qt::Key_Backspace);
        EXPECT_EQ(outside.m_filterData.nParam[1], 0);
        outside.m_btOK.setFocus(Qt::TabFocusReason);
        EXPECT_EQ(outside.m_edVertical.GetWindowText().str(), u"0px");
        Click(&outside.m_btOK);
    });
    EXPECT_EQ(outside.m_filterData.nParam[1], 0);
}

TEST(FilterStageDialogs, TheWheelStepsTheFocusedValueByOne)
{
    EnsureKitApplication();
    CFilterInsideDialog dlg;
    RunStage(dlg, MakeFilterStage(1), [&] {
        QWidget* pAngle = dlg.m_cbAngle.GetEditField();
        pAngle->setFocus(Qt::MouseFocusReason);
        // A notch away from the operator: one degree, not one list item,
        // and taken before the combo box could move its list.
        EXPECT_TRUE(WheelOn(pAngle, 120));
        EXPECT_EQ(dlg.m_filterData.nParam[2], 136);
        EXPECT_EQ(dlg.m_cbAngle.GetWindowText().str(), u"136°");
        const struct { const char* what; int nDelta; int nAngle; } turns[] = {
            {"a notch back", -120, 135},
            {"part of a notch back", -30, 134},
            {"two notches in one message", 240, 135},
            {"no vertical turn", 0, 135},
        };
        for (const auto& t : turns) {
            SCOPED_TRACE(t.what);
            WheelOn(pAngle, t.nDelta);
            EXPECT_EQ(dlg.m_filterData.nParam[2], t.nAngle);
        }
        // The angle wraps; the sizes stop at 1.
        dlg.m_filterData.nParam[2] = 360;
        WheelOn(pAngle, 120);
        EXPECT_EQ(dlg.m_filterData.nParam[2], 0);
        dlg.m_filterData.nParam[0] = 1;
        dlg.m_edWidth.GetField()->setFocus(Qt::MouseFocusReason);
        WheelOn(dlg.m_edWidth.GetField(), -120);
        EXPECT_EQ(dlg.m_filterData.nParam[0], 1);
        EXPECT_EQ(dlg.m_edWidth.GetWindowText().str(), u"1px");
        // Over the sample, the focused field still decides.
        WheelOn(&dlg.m_stSample, 120);
        EXPECT_EQ(dlg.m_filterData.nParam[0], 2);
    });
}

TEST(FilterStageDialogs, ListSoftAndColoursWriteTheStage)
{
    EnsureKitApplication();
    CFilterInsideDialog dlg;
    RunStage(dlg, MakeFilterStage(1), [&] {
        const struct { int nItem; int nAngle; const char16_t* pszText; } items[] = {
            {0, 0, u"0°"}, {3, 135, u"135°"}, {7, 315, u"315°"}};
        for (const auto& i : items) {
            SCOPED_TRACE(i.nItem);
            CStyleTest::Choose(dlg.m_cbAngle, i.nItem);
            EXPECT_EQ(dlg.m_filterData.nParam[2], i.nAngle);
            EXPECT_EQ(dlg.m_cbAngle.GetWindowText().str(), i.pszText);
        }
        Click(&dlg.m_btSoft);
        EXPECT_EQ(dlg.m_filterData.nParam[4], 1);
        Click(&dlg.m_btSoft);
        EXPECT_EQ(dlg.m_filterData.nParam[4], 0);

        // The swatches show the stored colours; the colour dialog opens
        // with its key controls and its choice is stored key first.
        EXPECT_EQ(GetFilterStageColor(dlg.m_pvHighlight.GetBrush().solid), 0xC0FFFFFFu);
        DWORD dwOpened = 0;
        int bNoAlpha = -1;
        WhenShown<CCptDrawColorDialog>([&](CCptDrawColorDialog& color) {
            dwOpened = color.m_crColor;
            bNoAlpha = color.m_bNoAlpha;
            color.m_crColor = 0x40123456u;
            color.EndDialog(IDOK);
        });
        Click(&dlg.m_pvShadow);
        EXPECT_EQ(dwOpened, 0xC0000000u);
        EXPECT_EQ(bNoAlpha, 0);
        const BYTE expected[4] = {0x40, 0x12, 0x34, 0x56};
        EXPECT_EQ(std::memcmp(dlg.m_filterData.color2, expected, 4), 0);
        EXPECT_EQ(GetFilterStageColor(dlg.m_pvShadow.GetBrush().solid), 0x40123456u);
        Click(&dlg.m_btOK);
    });
}

// The sample as the dialog shows it, and its square's side.
struct CSample {
    CKWFrameBuffer fb;
    int s;
    DWORD At(int x, int y) const { return fb.GetBufferDWord()[static_cast<size_t>(y) * fb.GetWidth() + x]; }
    static int Luma(DWORD px) { return static_cast<int>(((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF)); }
};

template <class Dlg>
CSample ShownSample(const _KWK_FILTER_DATA& stage)
{
    EnsureKitApplication();
    Dlg dlg;
    CSample sample;
    RunStage(dlg, stage, [&] {
        CRect rc;
        dlg.m_stSample.GetClientRect(&rc);
        sample.fb = dlg.m_stSample.GetImage();
        sample.s = std::min(rc.Width() * 3 / 4, rc.Height() * 3 / 4);
        EXPECT_EQ(sample.fb.GetWH(), CSize(rc.Width(), rc.Height()));
        EXPECT_EQ(dlg.m_stSample.GetBackground(), RGB(128, 128, 128));
    });
    return sample;
}

TEST(FilterStageDialogs, TheSampleShowsTheStage)
{
    EnsureKitApplication();
    // A bevel lit from the upper left, on grey: the lit corner lighter than
    // the mirrored shaded one; the grey round the square untouched.
    const CSample bevel = ShownSample<CFilterInsideDialog>(MakeFilterStage(1));
    ASSERT_GT(bevel.s, 20);
    const int cx = static_cast<int>(bevel.fb.GetWidth()), cy = static_cast<int>(bevel.fb.GetHeight());
    const int x0 = (cx - bevel.s) / 2, y0 = (cy - bevel.s) / 2;
    EXPECT_GT(CSample::Luma(bevel.At(x0 + 2, y0 + 2)), CSample::Luma(bevel.At(x0 + bevel.s - 3, y0 + bevel.s - 3)));
    EXPECT_GT(CSample::Luma(bevel.At(x0 + 2, y0 + 2)), 3 * 0x80);
    EXPECT_LT(CSample::Luma(bevel.At(x0 + bevel.s - 3, y0 + bevel.s - 3)), 3 * 0x80);
    EXPECT_EQ(bevel.At(0, 0), 0xFF808080u);
    EXPECT_EQ(bevel.At(cx / 2, cy / 2), 0xFF808080u);

    // A blur of 5 on white: the square's border blended into grey, its
    // centre opaque black, the corners of the sample white.
    const CSample blur = ShownSample<CFilterOutsideDialog>(MakeFilterStage(3));
    const int bx = static_cast<int>(blur.fb.GetWidth()), by = static_cast<int>(blur.fb.GetHeight());
    EXPECT_EQ(blur.At(bx / 2, by / 2), 0xFF000000u);
    EXPECT_EQ(blur.At(0, 0), 0xFFFFFFFFu);
    const int nEdge = (bx - blur.s) / 2;
    const int nLuma = CSample::Luma(blur.At(nEdge, by / 2));
    EXPECT_GT(nLuma, 0);
    EXPECT_LT(nLuma, 3 * 255);

    // A blur wider than the sample's margin is cropped to its middle: the
    // sample keeps its size and no white is left at its left edge.
    _KWK_FILTER_DATA wide = MakeFilterStage(3);
    wide.nParam[0] = 60;
    wide.nParam[1] = 0;
    const CSample cropped = ShownSample<CFilterOutsideDialog>(wide);
    EXPECT_LT(CSample::Luma(cropped.At(0, static_cast<int>(cropped.fb.GetHeight()) / 2)), 3 * 255);
    EXPECT_EQ(cropped.At(static_cast<int>(cropped.fb.GetWidth()) / 2, 0), 0xFFFFFFFFu);
}

TEST(FilterStageDialogs, WithoutAnEditorPreviewAndCancelTouchNothing)
{
    EnsureKitApplication();
    CFilterOutsideDialog dlg;
    const int nResult = RunStage(dlg, MakeFilterStage(4), [&] {
        Click(&dlg.m_btPreview);
        EXPECT_EQ(dlg.m_bPreviewed, 0);
        Click(&dlg.m_btCancel);
    });
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_EQ(dlg.m_nIndex, -1);
    EXPECT_EQ(dlg.m_pFilterCtrl, nullptr);
}

} // namespace
