// The layer step dialog as a window: the painted timeline, the layer list,
// the global out-effect, the output test and the answers around OK, on
// layers and captions made here; effect dialogs are scripted.

#include "editor/layers/LayerStepDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QTimer>

#include "editor/app/AppMenus.h"
#include "editor/app/AppStrings.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawScrollBar.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/layers/EffectPatternTable.h"
#include "editor/styles/EffectDialog.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocTestFixture.h"
#include "editor/tests/LayerStepTestSupport.h"
#include "engine/layers/LayerStep.h"
#include "platform/qt/Menu.h"

namespace {

CString StepNumber(int n)
{
    CString str;
    str.Format(u"%d", n);
    return str;
}

// A COLORREF keeps red in its low byte while QRgb keeps blue there, so the channels are taken
// apart and put back together: 0x8080FF becomes red 255, green 128, blue 128. Comparing the raw
// numbers would mix up red and blue.
QRgb StepRgb(COLORREF cr) { return qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }

// The timeline of a dialog that is open, over layers in a bare controller.
class LayerStepView : public CLayerStepTest {
protected:
    // The base SetUp comes first because it installs this fixture as the message box host. Layers
    // 1 and 3 stay plain, with a cut in and neither action nor out-effect, while layer 2 gets zoom
    // type 1 and out-effect type 4. The tests count on this difference when they check icons and
    // phases.
    void SetUp() override
    {
        CLayerStepTest::SetUp();
        if (g_nRowHeight == 0) SetLayoutUnits(96, 96);
        RegisterAppMenus();
        RegisterAppStrings();
        AddLayers(3);
        for (int i = 1; i <= 3; ++i) Layer(i).SetTitle(CString(u"L") + StepNumber(i));
        GiveAction(Layer(2));
        GiveOut(Layer(2));
    }
    // The base call records the text and type but answers IDOK, so its result is dropped and
    // m_nAnswer is returned instead. A test sets m_nAnswer before the box can appear, which may be
    // as early as the opening of the dialog.
    int Show(const CString& strText, const CString& strCaption, UINT nType) override
    {
        CLayerStepTest::Show(strText, strCaption, nType);
        return m_nAnswer;
    }
    // Runs act with the dialog open; the dialog's answer.
    int Open(const std::function<void()>& act) { return RunBox(m_dlg, act); }
    // Dereferences the pointer as it comes, so nID must be an id for which the grid holds an item.
    const STEP_VIEW_ITEM& Item(UINT nID) { return *Grid().GetItem(nID); }
    // Reads a painted pixel at an offset from the item's top left corner. Item rectangles are in
    // timeline coordinates and the grabbed image shows the scrolled view, so the horizontal scroll
    // is subtracted. The point must lie in the part that is scrolled into view.
    QRgb PixelOf(UINT nID, int dx, int dy)
    {
        const CRect& rc = Item(nID).rc;
        return Grid().grab().toImage().pixel(rc.left + dx - Grid().m_nScrollX, rc.top + dy);
    }
    int m_nAnswer = IDOK;
};

TEST_F(LayerStepView, RunsShowOneLabelAndTheirPicturesWhereTheyStart)
{
    Open([&] {
        const int J = Grid().m_nColumnWidth, D = Grid().m_nCellHeight;
        // SetGrid writes only the cells; the items and the picture change with the RedrawAll after
        // it. Item ids are a base plus the column: 4300 starts the labels of the first plane and
        // 4400 those of the second, so 4303 is the first plane's label in column 3.
        SetGrid("1I 1I 1I 1S", "");
        Grid().m_nThumbnailColumn = 1;
        Grid().RedrawAll();
        // An empty plane shows "--" in its first column only.
        EXPECT_TRUE(Item(4400).bShown);
        EXPECT_EQ(Item(4400).strText, u"--");
        EXPECT_EQ(Item(4400).crBack, 0x282828u);
        EXPECT_FALSE(Item(4401).bShown);
        // The IN run: one label three columns wide, name, pictures and icons once.
        EXPECT_EQ(Item(4300).strText, u"I N");
        // Columns 0 to 2 hold the same layer in the same phase, so the item of column 0 spans all
        // three and the items of columns 1 and 2 are hidden. The stay in column 3 starts a label
        // of its own.
        EXPECT_EQ(Item(4300).rc.Width(), 3 * J);
        EXPECT_EQ(Item(4300).rc.Height(), D);
        EXPECT_FALSE(Item(4301).bShown);
        EXPECT_FALSE(Item(4302).bShown);
        EXPECT_EQ(Item(4303).strText, u"   ");
        EXPECT_EQ(Item(4303).crBack, 0x80FFFFu);
        EXPECT_EQ(Item(3300).strText, u"L1");
        EXPECT_FALSE(Item(3301).bShown);
        EXPECT_TRUE(Item(3500).bShown);
        EXPECT_FALSE(Item(3501).bShown);
        EXPECT_TRUE(Item(3200).bShown);
        EXPECT_FALSE(Item(3201).bShown);
        EXPECT_EQ(Item(3700).nImage, EffectPatternPng(1, 0));
        EXPECT_FALSE(Item(3900).bShown);   // no action
        EXPECT_EQ(Item(4100).nImage, EffectPatternPng(0, 0));   // "なし" has a picture too
        ASSERT_NE(Grid().GetItemPicture(3500), nullptr);
        // Painted: the label's colour, the dark picture border, the frame
        // of the thumbnail column only.
        EXPECT_EQ(PixelOf(4300, 2 * J, D / 2), StepRgb(0x8080FF));
        EXPECT_EQ(PixelOf(3500, 0, 0), qRgb(0x14, 0x14, 0x14));
        for (int c = 0; c < 4; ++c) EXPECT_EQ(Item(3100 + UINT(c)).bShown, c == 1) << c;
        EXPECT_EQ(PixelOf(3101, 0, D), StepRgb(0xFFBF00));
        // With -1 no column is the thumbnail column, so the frame that column 1 had must be gone
        // after the redraw.
        Grid().m_nThumbnailColumn = -1;
        Grid().RedrawAll();
        for (int c = 0; c < CLayerStepCtrl::COLUMN_MAX; ++c) EXPECT_FALSE(Item(3100 + UINT(c)).bShown) << c;

        // Every state's look, and the layer with action and out-effect.
        SetGrid("2I 2A 2S 2O B 3I 3S", "");
        Grid().RedrawAll();
        // Each of the first five cells differs from its neighbours, so each gets a one-column
        // label and its own item. The blank cell in column 4 looks the same as an empty plane:
        // "--" on 0x282828.
        const struct { UINT nID; const char16_t* psz; COLORREF cr; } looks[] = {
            {4300, u"I N", 0x8080FF}, {4301, u"ACT", 0x80FF80}, {4302, u"   ", 0x80FFFF},
            {4303, u"OUT", 0xFF8080}, {4304, u"--", 0x282828},
        };
        for (const auto& l : looks) {
            EXPECT_EQ(Item(l.nID).strText, l.psz) << l.nID;
            EXPECT_EQ(Item(l.nID).crBack, l.cr) << l.nID;
        }
        EXPECT_EQ(Item(3900).nImage, 21127u);   // zoom
        EXPECT_EQ(Item(4100).nImage, EffectPatternPng(4, 0));
    });
}

TEST_F(LayerStepView, TakeControlsStandWherePhasesStart)
{
    Open([&] {
        // Layer 3 enters in column 2, so that is where a take belongs. Take edits and their icons
        // are numbered one below their column: column 2 uses GetTakeEdit(1) and item 4601, column
        // 1 uses GetTakeEdit(0) and item 4600. DrawTake, however, is given the column itself.
        SetGrid("1I 1S 3I 3S", "");
        Col(2).nTakeType = 1;
        Grid().RedrawAll();
        // Column 1 is a stay: no take before it.
        EXPECT_FALSE(Grid().GetTakeEdit(0)->isVisible());
        EXPECT_FALSE(Item(4600).bShown);
        CCptDrawEdit* pEdit = Grid().GetTakeEdit(1);
        EXPECT_TRUE(pEdit->isVisible());
        EXPECT_EQ(pEdit->GetWindowText(), u"TAKE");
        EXPECT_NE(pEdit->GetStyle() & ES_READONLY, 0u);
        EXPECT_EQ(Item(4601).nImage, 21381u);
        // An automatic take reads 0frm until a wait is typed.
        Col(2).nTakeType = 2;
        Grid().DrawTake(2);
        EXPECT_EQ(pEdit->GetWindowText(), u"0frm");
        EXPECT_EQ(pEdit->GetStyle() & ES_READONLY, 0u);
        EXPECT_TRUE(pEdit->IsWindowEnabled());
        // Type 0 means no take: the edit is emptied and disabled, whereas type 1 leaves it enabled
        // to the eye with a fixed, read-only "TAKE".
        Col(2).nTakeType = 0;
        Grid().DrawTake(2);
        EXPECT_EQ(pEdit->GetWindowText(), u"");
        EXPECT_FALSE(pEdit->IsWindowEnabled());
    });
}

// A stay's right edge dragged by the mouse: the label follows the pointer
// while it moves and the run is longer once the button is let go.
TEST_F(LayerStepView, DraggingALabelEdgeStretchesTheRunAndItsLabelFollows)
{
    Open([&] {
        const int J = Grid().m_nColumnWidth;
        std::string p2;
        for (int c = 0; c < 8; ++c) p2 += c % 2 == 0 ? "3I " : "3S ";
        SetGrid("1I 1S 2I 2A 2S 2O", p2);
        Grid().RedrawAll();
        // Copied rather than held by reference, because the drag changes the item's rectangle and
        // the later mouse positions must still be measured from the old edge.
        const CRect rc = Item(4301).rc;
        const int y = rc.top + rc.Height() / 2;
        // Sends the event straight to the grid and returns once it is handled, so the state can be
        // checked right after each call. The item's x is used as a widget coordinate without
        // correction, which holds while the timeline is not scrolled.
        auto mouse = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(x, y), Grid().mapToGlobal(QPointF(x, y)), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(&Grid(), &e);
        };
        // The right side of a CRect lies just outside it, so right - 1 is the last pixel of the
        // label. The stay is one column long; moving by 2 * J adds two, which gives the stretch
        // length of 3 expected below.
        mouse(QEvent::MouseButtonPress, rc.right - 1, Qt::LeftButton);
        ASSERT_EQ(Grid().m_bStretching, 1);
        mouse(QEvent::MouseMove, rc.right - 1 + 2 * J, Qt::LeftButton);
        EXPECT_EQ(Grid().m_nStretchLength, 3);
        // Four pixels short of the stretched label's new end, in a column that the label did not
        // cover before the drag.
        EXPECT_EQ(PixelOf(4301, 3 * J - 4, 3), StepRgb(0x80FFFF));
        mouse(QEvent::MouseButtonRelease, rc.right - 1 + 2 * J, Qt::NoButton);
        // The two added stays push layer 2's cells to the right; none of them is overwritten.
        EXPECT_EQ(Plane(0), "1I 1S 1S 1S 2I 2A 2S 2O");
        EXPECT_EQ(Item(4301).rc.Width(), 3 * J);
    });
}

TEST_F(LayerStepView, EnterAndEscapeStayInsideTheTimelineAndCloseTheDialogElsewhere)
{
    const struct { Qt::Key key; int nResult; } cases[] = {{Qt::Key_Escape, IDCANCEL}, {Qt::Key_Return, IDOK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nResult);
        bool bOpenAfterTimeline = false;
        const int nResult = Open([&] {
            // Qt hands a key press that a widget ignores on to its parent. The grid must therefore
            // accept Enter and Escape itself, or the dialog would close at this first event. A new
            // event is made for the dialog, so it does not start out with the accepted flag of
            // this one.
            QKeyEvent key(QEvent::KeyPress, c.key, Qt::NoModifier);
            QApplication::sendEvent(&Grid(), &key);
            bOpenAfterTimeline = m_dlg.IsModalRunning() && m_dlg.isVisible();
            QKeyEvent again(QEvent::KeyPress, c.key, Qt::NoModifier);
            QApplication::sendEvent(&m_dlg, &again);
        });
        EXPECT_TRUE(bOpenAfterTimeline);
        EXPECT_EQ(nResult, c.nResult);
    }
}

TEST_F(LayerStepView, InsertMenuRowsCarryPicturesAndGreyPlacedLayers)
{
    Open([&] {
        SetGrid("1I 1S", "");
        Grid().RedrawAll();
        struct Row { QString text; bool bEnabled; bool bPicture; QRgb centre; };
        std::vector<Row> rows;
        // Queued before OpenCellMenu because that call does not return while the menu is up. The
        // timer fires in the menu's event loop, copies what the test needs into rows and closes
        // the menu, which lets the call return.
        QTimer::singleShot(0, [&] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(pMenu, nullptr);
            QMenu* pInsert = pMenu->actions().value(0)->menu();
            ASSERT_NE(pInsert, nullptr);
            for (QAction* pAction : pInsert->actions()) {
                const QImage image = pAction->icon().pixmap(Grid().m_nPictureWidth, Grid().m_nPictureHeight).toImage();
                // The mask drops the alpha byte so that opaque black compares as 0. A missing
                // picture gives 0 as well, which is why bPicture is kept apart and checked too.
                rows.push_back({pAction->text(), pAction->isEnabled(), !image.isNull(),
                                image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF});
            }
            pMenu->close();
        });
        Grid().OpenCellMenu(0, 2, CPoint{10, 10});
        // Three layers and the blank entry make four rows. The assertion also guards the indexing
        // that follows.
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0].text, "L1");
        EXPECT_FALSE(rows[0].bEnabled);   // placed
        EXPECT_TRUE(rows[1].bEnabled);
        for (const Row& r : rows) EXPECT_TRUE(r.bPicture) << r.text.toStdString();
        EXPECT_EQ(rows[3].text, "ブランク");
        EXPECT_EQ(rows[3].centre, 0u);   // black
    });
    EXPECT_GE(Grid().GetRenderCount(), 1);
}

TEST_F(LayerStepView, TooManyStepsAreReportedAndOkAsksBeforeDroppingThem)
{
    VYR_LAYER_STEP_INFO info{};
    info.Plane1LayerNo = 1;
    info.Plane1StartState = 1;
    info.Plane1EndState = 1;
    info.TakeType = 1;
    // One step more than the timeline can show: of 100 steps 99 fit, so the notice speaks of the
    // last 1 step.
    m_dlg.m_aSteps.assign(100, info);
    m_nAnswer = IDNO;
    // Starts at -1 so that a callback cut short by a failed assertion can be told from a dialog
    // that has closed (0).
    int nStillOpen = -1;
    const int nResult = Open([&] {
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], u"レイヤーステップが多すぎるため、最後の1ステップは表示されません。");
        m_dlg.OnCommand(IDOK);
        ASSERT_EQ(m_boxes.size(), 2u);
        EXPECT_EQ(m_boxes[1], u"表示されていないステップは保存されません。よろしいですか？");
        EXPECT_EQ(m_boxTypes[1] & MB_TYPEMASK, MB_YESNO);
        // The answer no must leave the dialog running after OK. It is then still open when the
        // callback returns, and Open reports IDCANCEL.
        nStillOpen = m_dlg.IsModalRunning() ? 1 : 0;
    });
    EXPECT_EQ(nStillOpen, 1);
    EXPECT_EQ(nResult, IDCANCEL);
    m_nAnswer = IDYES;
    EXPECT_EQ(Open([&] { m_dlg.OnCommand(IDOK); }), IDOK);
}

// The dialog opened by the caption's layer step command.
class LayerStepDialogCommand : public CDocCommandTest {
protected:
    void SetUp() override
    {
        CDocCommandTest::SetUp();
        if (g_nRowHeight == 0) SetLayoutUnits(96, 96);
        RegisterAppMenus();
        RegisterAppStrings();
    }
    // The hooks are static and outlive the test, while the lambdas in them refer to its local
    // variables and to the fixture. They are cleared here so that no later test calls into objects
    // that are gone.
    void TearDown() override
    {
        CLayerStepDialog::SetDoModalHook(nullptr);
        CEffectDialog::SetDoModalHook(nullptr);
        CLayerStepDialog::SetLayerCtrlSource(nullptr);
        CLayerStepDialog::SetPreview(nullptr);
        CDocCommandTest::TearDown();
    }
    // Adds only the layers still needed to reach n, so a call with 3 and then 6 adds three more;
    // surplus layers are not removed. Layer(i) counts from 0 here, whereas the layer numbers in
    // the grid count from 1: Layer(1) is number 2.
    void Layers(int n)
    {
        while (Ctrl().GetLayerCount() < n) Ctrl().AddLayer(CString());
        for (int i = 0; i < n; ++i) {
            Layer(i).SetTitle(CString(u"T") + StepNumber(i));
            Layer(i).SetLayerID(CString(u"ID") + StepNumber(i));
        }
    }
    // Runs the command with act inside the open dialog; what act ends it with.
    void RunOpen(const std::function<int(CLayerStepDialog&)>& act)
    {
        // The hook takes the place of the dialog's own modal loop, and its return value is the
        // answer the command goes on with. It refers to act without copying it, so it is valid
        // just for the command run below.
        CLayerStepDialog::SetDoModalHook([&](CLayerStepDialog& d) {
            int nResult = IDCANCEL;
            RunBox(d, [&] {
                nResult = act(d);
                d.EndDialog(nResult);
            });
            return nResult;
        });
        Mark();
        Run(34241);
    }
    static CWnd* ItemOf(CLayerStepDialog& d, UINT nID) { return d.GetDlgItem(static_cast<int>(nID)); }
};

TEST_F(LayerStepDialogCommand, TheListShowsFourRowsAndScrollsByOneLayerPerLine)
{
    // Three layers leave the fourth row hidden and the scroll bar disabled. Six exceed the four
    // rows, so one line down moves the list from T0 to T3 on to T1 to T4.
    for (const int n : {3, 6}) {
        SCOPED_TRACE(n);
        Layers(n);
        RunOpen([&](CLayerStepDialog& d) {
            for (UINT r = 0; r < 4; ++r) EXPECT_EQ(ItemOf(d, 3000 + r)->isVisible(), int(r) < n) << r;
            EXPECT_EQ(ItemOf(d, 3000)->GetWindowText(), u" T0");
            EXPECT_EQ(d.m_pListBar->IsWindowEnabled(), n > 4 ? TRUE : FALSE);
            d.OnVScroll(SB_LINEDOWN, 0);
            if (n > 4) {
                EXPECT_EQ(ItemOf(d, 3000)->GetWindowText(), u" T1");
                EXPECT_EQ(ItemOf(d, 3003)->GetWindowText(), u" T4");
            }
            // The timeline's right end shows column 99.
            d.OnHScroll(7, 0);
            // Scroll position plus visible width equals 100 columns, so the right edge of column
            // 99 meets the right edge of the control.
            const int J = d.m_wndStep.m_nColumnWidth;
            EXPECT_EQ(d.m_wndStep.m_nScrollX + d.m_wndStep.width(), 100 * J);
            return IDCANCEL;
        });
    }
}

TEST_F(LayerStepDialogCommand, WaitTypeZeroOpensTripledAndIsStoredAsOne)
{
    Layers(2);
    CLayerStep step;
    step.SetPlane(0, 1, 1, 5);
    step.SetLayerID(0, u"ID0");
    Ctrl().AddLayerStep(step);
    step.SetPlane(0, 2, 1, 5);
    step.SetLayerID(0, u"ID1");
    step.SetTakeType(2);
    step.SetTakeWait(10);
    Ctrl().AddLayerStep(step);
    Ctrl().SetLayerWaitType(0);
    RunOpen([&](CLayerStepDialog& d) {
        // The second step begins in column 2. Its wait of 10 is shown as 30 because the caption
        // has wait type 0.
        EXPECT_EQ(d.m_wndStep.m_aGrid[2].nTakeWait, 30);
        EXPECT_EQ(d.m_wndStep.GetTakeEdit(1)->GetWindowText(), u"30frm");
        return IDOK;
    });
    // The wait type is stored as 1 together with the tripled wait. If it stayed 0, the next
    // opening would turn 30 into 90.
    EXPECT_EQ(Ctrl().GetLayerWaitType(), 1);
    ASSERT_EQ(Ctrl().GetLayerStepSize(), 2);
    EXPECT_EQ(Ctrl().GetLayerStep(1).GetTakeWait(), 30);
    EXPECT_TRUE(Snapshot());
}

TEST_F(LayerStepDialogCommand, AListedLayersOutEffectChangesTheGridAndStaysAfterCancel)
{
    Layers(2);
    CEffectDialog::SetDoModalHook([](CEffectDialog& e) {
        e.m_nEffectType = 4;
        e.m_nEffectPattern = 0;
        return IDOK;
    });
    RunOpen([&](CLayerStepDialog& d) {
        LAYER_STEP_COLUMN* g = d.m_wndStep.m_aGrid;
        // Layer 2 enters and stays but has no out cell, since it has no out-effect yet. Once the
        // scripted effect dialog gives it type 4, an out cell must appear in column 2, directly
        // after the stay.
        g[0].nLayerNo[0] = 2; g[0].nState[0] = CLayerStepCtrl::STEP_IN;
        g[1].nLayerNo[0] = 2; g[1].nState[0] = CLayerStepCtrl::STEP_STAY;
        d.OnCommand(3041);
        EXPECT_EQ(g[2].nLayerNo[0], 2);
        EXPECT_EQ(g[2].nState[0], CLayerStepCtrl::STEP_OUT);
        EXPECT_EQ(d.m_bChanged, 1);
        EXPECT_EQ(d.m_wndStep.GetItem(4302)->strText, u"OUT");
        return IDCANCEL;
    });
    EXPECT_EQ(Layer(1).GetOutEffectType(), 4);
    // Cancel throws the grid away, so no steps are stored, but the out-effect was written to the
    // layer itself while the dialog was open. The document must therefore count as modified in
    // spite of the cancel.
    EXPECT_EQ(Ctrl().GetLayerStepSize(), 0);
    EXPECT_TRUE(Snapshot());
    EXPECT_EQ(Label(), u"レイヤーステップ設定");
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(LayerStepDialogCommand, TheGlobalOutEffectReachesTheCaptionOnlyOnOk)
{
    Layers(2);
    CEffectDialog::SetDoModalHook([](CEffectDialog& e) {
        EXPECT_EQ(e.m_nDirection, 2);
        e.m_nEffectType = 4;
        e.m_strEffect2dv = u"a.2dv";
        return IDOK;
    });
    // Cancel has to come first: both rounds expect the caption's type to be 0 while the dialog is
    // open, and the OK round leaves it at 4.
    for (const int nAnswer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(nAnswer);
        RunOpen([&](CLayerStepDialog& d) {
            d.OnCommand(3055);
            EXPECT_EQ(ItemOf(d, 3053)->GetWindowText(), u"フェード");
            EXPECT_EQ(Ctrl().GetGlobalOutEffectType(), 0);
            return nAnswer;
        });
        EXPECT_EQ(Ctrl().GetGlobalOutEffectType(), nAnswer == IDOK ? 4 : 0);
        EXPECT_EQ(Ctrl().GetGlobalOutEffect2dv(), nAnswer == IDOK ? u"a.2dv" : u"");
    }
}

TEST_F(LayerStepDialogCommand, TheOutputTestShowsTheEditsAndLeavesTheCaptionAsItWas)
{
    Layers(2);
    // These values differ from what the preview sees, in-effect type 12 and mode 1, so anything
    // not put back after the output test shows up in the checks at the end.
    Ctrl().SetGlobalInEffectType(3);
    Ctrl().SetGlobalInEffect2dv(u"in.2dv");
    Ctrl().SetLayerMode(0);
    CLayerStepDialog::SetLayerCtrlSource([&] { return &Ctrl(); });
    struct Seen { int nSteps, nMode, nInType, nOverlay; };
    std::vector<Seen> seen;
    // Notes the caption's state at the moment of the preview. The edits are in the controller only
    // for that time, so a look after the command could not find them.
    CLayerStepDialog::SetPreview([&] {
        seen.push_back({Ctrl().GetLayerStepSize(), Ctrl().GetLayerMode(), Ctrl().GetGlobalInEffectType(),
                        Layer(1).GetOverlayMode()});
    });
    RunOpen([&](CLayerStepDialog& d) {
        LAYER_STEP_COLUMN* g = d.m_wndStep.m_aGrid;
        // Layer 1 stays on plane 1; layer 2 enters plane 2 under its mark.
        g[0].nLayerNo[0] = 1; g[0].nState[0] = CLayerStepCtrl::STEP_IN;
        for (int c = 1; c < 3; ++c) { g[c].nLayerNo[0] = 1; g[c].nState[0] = CLayerStepCtrl::STEP_STAY; }
        g[1].nLayerNo[1] = 9999; g[1].nState[1] = CLayerStepCtrl::STEP_BLANK;
        g[0].nLayerNo[1] = 9999; g[0].nState[1] = CLayerStepCtrl::STEP_BLANK;
        g[2].nLayerNo[1] = 2; g[2].nState[1] = CLayerStepCtrl::STEP_IN;
        // The mark is set in column 1, one before the column where layer 2 enters. During the
        // preview its value 2 turns up as layer 2's overlay mode, which is back at 0 afterwards.
        g[1].nMark = 2;
        d.OnCommand(3051);
        EXPECT_EQ(g[0].nLayerNo[0], 1);   // the grid keeps the edits
        EXPECT_EQ(g[2].nLayerNo[1], 2);
        return IDCANCEL;
    });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_GT(seen[0].nSteps, 0);
    EXPECT_EQ(seen[0].nMode, 1);
    EXPECT_EQ(seen[0].nInType, 12);
    EXPECT_EQ(seen[0].nOverlay, 2);
    EXPECT_EQ(Ctrl().GetLayerStepSize(), 0);
    EXPECT_EQ(Ctrl().GetLayerMode(), 0);
    EXPECT_EQ(Ctrl().GetGlobalInEffectType(), 3);
    EXPECT_EQ(Ctrl().GetGlobalInEffect2dv(), u"in.2dv");
    EXPECT_EQ(Layer(1).GetOverlayMode(), 0);
    EXPECT_FALSE(Snapshot());
}

} // namespace
