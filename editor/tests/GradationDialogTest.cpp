// The gradation editor as the operator uses it: typed and stepped values,
// the centre drag and its mark, undo, reset, the layout, and Apply into a
// real face editor whose object is read back from the engine.

#include "editor/tests/StyleTestSupport.h"

#include <QImage>
#include <QMouseEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>

#include "editor/app/CptDrawApp.h"
#include "editor/controls/CptDrawColorDialog.h"
#include "editor/controls/CptDrawMsgBox.h"
#include "editor/tests/ModalBoxFinder.h"
#include "engine/primitives/KWFillter.h"

namespace {

// Fixture for the gradation editor tests. A test opens the dialog on a record of its own, sends Qt
// mouse, key and wheel events to the child controls, then compares the working record m_brWork and
// the texts of the controls. Dialogs that run modally block the click that opens them, so what
// happens inside them is handed to WhenShown beforehand.
class GradationDialog : public CStyleTest {
public:
    void TearDown() override
    {
        // As a member the dialog would otherwise live until the fixture is destroyed, which is
        // after the base class has torn down what it set up.
        m_pDlg.reset();
        CStyleTest::TearDown();
    }
    // The application with the settings lines, and the dialog open on the
    // record without an owner, active with the keys.
    CGradationDialog& Open(const _KWK_BRUSH& brush, const std::u16string& strIni = u"")
    {
        // The application comes first, so that the settings lines are in force before the dialog
        // is constructed.
        Start(strIni, false);
        m_pDlg = std::make_unique<CGradationDialog>(&brush);
        EXPECT_TRUE(m_pDlg->CreateDlg(nullptr));
        m_pDlg->show();
        m_pDlg->activateWindow();
        // Qt delivers focus changes only within the active window. Without this the edits would
        // not see the focus come and go, and the tests on leaving an edit depend on that.
        QApplication::setActiveWindow(m_pDlg.get());
        return *m_pDlg;
    }
    // Opaque black at position 0 to opaque white at 100. The members of an entry are, in order,
    // the key byte a, then r, g, b and the position. Kind 0 is the mode in which colour and key
    // share their entries.
    static _KWK_BRUSH TwoColours()
    {
        _KWK_BRUSH b = Solid(0xFF000000);
        b.nKind = 0;
        b.nColorCnt = 2;
        b.color[0] = {255, 0, 0, 0, 0};
        b.color[1] = {255, 255, 255, 255, 100};
        return b;
    }
    static std::u16string Text(const CWnd& wnd) { return wnd.GetWindowText().str(); }
    static QWidget* Field(CCptDrawEdit& ed) { return ed.GetField(); }
    // Takes the focus away from whatever edit has it, by giving it to the OK button. The button is
    // not clicked, so the dialog stays open.
    void LeaveDialog() { m_pDlg->m_btOK.setFocus(Qt::MouseFocusReason); }
    // Runs fn on the box of that type once it shows modally.
    template <class Box>
    void WhenShown(std::function<void(Box&)> fn)
    {
        // One timer serves every call in a test. The connection of an earlier call has to go, or
        // its function would run on the next box as well.
        m_answer.disconnect();
        // With interval 0 the timer fires on each turn of the event loop, including the inner loop
        // of a modal box.
        m_answer.setInterval(0);
        QObject::connect(&m_answer, &QTimer::timeout, [this, fn] {
            auto* pBox = FindModalBox<Box>();
            // A tick that comes before the box is up does nothing and leaves the timer running, so
            // the next turn tries again.
            if (pBox == nullptr || !pBox->IsModalRunning() || !pBox->isVisible()) return;
            // Stopped before fn runs: fn may process events itself, and another tick would then
            // enter it a second time for the same box.
            m_answer.stop();
            fn(*pBox);
        });
        // Has to be running before the click that opens the box, because that click returns only
        // after the box has ended. This is also why fn may capture the test's locals by reference.
        m_answer.start();
    }
    static void Key(QWidget* p, Qt::Key key)
    {
        p->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(p, key);
    }

    std::unique_ptr<CGradationDialog> m_pDlg;
    // Runs the function given to WhenShown; idle in tests that open no modal box.
    QTimer m_answer;
};

TEST_F(GradationDialog, OneCommonEntryOpensWithOnlyAddEnabled)
{
    _KWK_BRUSH b = Solid(0xFF336699);
    b.nKind = 0;
    CGradationDialog& d = Open(b);
    EXPECT_EQ(Text(d.m_stCounter), u"1 / 1");
    // A single entry leaves nothing to step to, delete, spread, reverse or move, and the position
    // edits below are blank, not 0.
    for (CWnd* p : std::initializer_list<CWnd*>{&d.m_btPrev, &d.m_btNext, &d.m_btDelete, &d.m_btRemove, &d.m_btSpread,
                                                 &d.m_btReverse, &d.m_edColorPos, &d.m_edKeyPos, &d.m_btApply})
        EXPECT_FALSE(p->IsWindowEnabled()) << p->GetDlgCtrlID();
    EXPECT_TRUE(d.m_btAdd.IsWindowEnabled());
    EXPECT_EQ(Text(d.m_edColorPos), u"");
    EXPECT_EQ(Text(d.m_edKeyPos), u"");
    EXPECT_EQ(Text(d.m_edCenterX), u"50%");
    EXPECT_EQ(d.m_btKeyCommon.GetCheck(), BST_CHECKED);
    EXPECT_EQ(d.m_btKind[0].GetCheck(), BST_CHECKED);

    // Added entries follow in the buttons and the counter.
    Click(&d.m_btAdd);
    // The selection ends up on the last entry, hence "3 / 3" with Next disabled. One step back
    // lands on entry 2 at position 50, where the position can be edited.
    Click(&d.m_btAdd);
    EXPECT_EQ(Text(d.m_stCounter), u"3 / 3");
    EXPECT_TRUE(d.m_btSpread.IsWindowEnabled());
    EXPECT_FALSE(d.m_btNext.IsWindowEnabled());
    Click(&d.m_btPrev);
    EXPECT_EQ(Text(d.m_stCounter), u"2 / 3");
    EXPECT_EQ(Text(d.m_edColorPos), u"50");
    EXPECT_TRUE(d.m_edColorPos.IsWindowEnabled());
}

TEST_F(GradationDialog, TypedCentreIsClampedAndShownOnceTheFocusLeaves)
{
    CGradationDialog& d = Open(TwoColours());
    // The text typed, the value the record holds straight away, and the text shown once the focus
    // has left. For "150" the record already holds 100 while the edit still reads 150.
    const struct { const char* typed; int stored; const char16_t* shown; } cases[] = {
        {"150", 100, u"100%"},
        {"abc", 0, u"0%"},
        {"51%", 51, u"51%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(Field(d.m_edCenterX), c.typed);
        EXPECT_EQ(d.m_brWork.nGradXper, c.stored);
        EXPECT_EQ(d.m_brWork.nGradMode, 1);
        EXPECT_EQ(Text(d.m_edCenterX), CString(c.typed).str());
        LeaveDialog();
        EXPECT_EQ(Text(d.m_edCenterX), c.shown);
    }
    // Both at 50 again: the centre is the middle, flag cleared.
    Type(Field(d.m_edCenterX), "50");
    Type(Field(d.m_edCenterY), "50");
    EXPECT_EQ(d.m_brWork.nGradMode, 0);

    // A drag to the middle sets the flag; its end is its own undo point.
    const QRect r = d.m_pvPreview.rect();
    // The middle inside the one-pixel frame: a preview 130 pixels wide gives 1 + 128 / 2 = 65.
    const QPoint mid(1 + (r.width() - 2) / 2, 1 + (r.height() - 2) / 2);
    QTest::mousePress(&d.m_pvPreview, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(&d.m_pvPreview, mid);
    // Built by hand so that the event itself states that the left button is held during the move.
    QMouseEvent move(QEvent::MouseMove, QPointF(mid), d.m_pvPreview.mapToGlobal(QPointF(mid)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&d.m_pvPreview, &move);
    QTest::mouseRelease(&d.m_pvPreview, Qt::LeftButton, {}, mid);
    EXPECT_EQ(d.m_brWork.nGradMode, 1);
    EXPECT_EQ(d.m_brWork.nGradXper, 50);
    EXPECT_EQ(d.m_brWork.nGradYper, 50);
    EXPECT_EQ(Text(d.m_edCenterX), u"50%");
    // The end of the drag saved this very record as the undo point, so the undo that follows must
    // give it back byte for byte.
    const _KWK_BRUSH afterDrag = d.m_brWork;
    Click(&d.m_btUndo);
    EXPECT_EQ(std::memcmp(&d.m_brWork, &afterDrag, sizeof afterDrag), 0);

    // After a change that saves undo, "元に戻す" toggles.
    Click(&d.m_btAdd);
    EXPECT_EQ(d.m_brWork.nColorCnt, 3);
    // Undo exchanges the working record with the saved one, so the number of entries goes 3, 2 and
    // 3 again.
    Click(&d.m_btUndo);
    EXPECT_EQ(d.m_brWork.nColorCnt, 2);
    Click(&d.m_btUndo);
    EXPECT_EQ(d.m_brWork.nColorCnt, 3);

    // "初期化": the opening record, the state before it one undo away.
    Click(&d.m_btReset);
    EXPECT_EQ(std::memcmp(&d.m_brWork, &d.m_brOpen, sizeof d.m_brOpen), 0);
    EXPECT_EQ(d.m_brUndo.nColorCnt, 3);
}

TEST_F(GradationDialog, KeysInPercentAndSteppingTheEdits)
{
    CGradationDialog& d = Open(TwoColours(), u"KeyDispPercent=1\r\n");
    ASSERT_EQ(d.m_bKeyPercent, 1);
    EXPECT_EQ(Text(d.m_edKey), u"100%");
    Type(Field(d.m_edKey), "50");
    // The record keeps the key as a byte: 50 % of 255 is 127.5, rounded to 128.
    EXPECT_EQ(d.m_brWork.color[0].a, 128);
    LeaveDialog();
    EXPECT_EQ(Text(d.m_edKey), u"50%");
    // The step is taken on the percentage, not on the byte: 50 becomes 49, and 49 % of 255 is
    // 124.95, rounded to 125. Stepping the byte would have given 127.
    Key(Field(d.m_edKey), Qt::Key_Down);
    EXPECT_EQ(d.m_brWork.color[0].a, 125);   // 49 %
    EXPECT_EQ(Text(d.m_edKey), u"49%");

    // The wheel steps the focused edit by whole notches.
    QWheelEvent wheel(QPointF(2, 2), QPointF(d.m_edCenterY.mapToGlobal(QPoint(2, 2))), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // The edit needs the focus first, since the wheel acts on the focused edit. The delta of 240
    // is two notches of 120, so 50 becomes 52.
    Field(d.m_edCenterY)->setFocus(Qt::MouseFocusReason);
    QApplication::sendEvent(Field(d.m_edCenterY), &wheel);
    EXPECT_EQ(d.m_brWork.nGradYper, 52);
    EXPECT_EQ(Text(d.m_edCenterY), u"52%");

    // Arrow keys on a kind radio change nothing.
    const _KWK_BRUSH before = d.m_brWork;
    d.m_btKind[3].setFocusPolicy(Qt::StrongFocus);
    Key(&d.m_btKind[3], Qt::Key_Down);
    Key(&d.m_btKind[3], Qt::Key_Up);
    EXPECT_EQ(std::memcmp(&d.m_brWork, &before, sizeof before), 0);
    EXPECT_EQ(d.m_btKind[0].GetCheck(), BST_CHECKED);
}

TEST_F(GradationDialog, UpOnTheHighestKeyStays)
{
    CGradationDialog& d = Open(TwoColours());
    EXPECT_EQ(Text(d.m_edKey), u"255");
    // At the top of the range Up changes neither the record nor the text. The Down after it gives
    // 254, which shows that the refused step was not remembered either.
    Key(Field(d.m_edKey), Qt::Key_Up);
    EXPECT_EQ(d.m_brWork.color[0].a, 255);
    EXPECT_EQ(Text(d.m_edKey), u"255");
    Key(Field(d.m_edKey), Qt::Key_Down);
    EXPECT_EQ(d.m_brWork.color[0].a, 254);
}

TEST_F(GradationDialog, CentreMarkIsDrawnRedAtTheCentre)
{
    _KWK_BRUSH b = TwoColours();
    b.nGradMode = 1;
    b.nGradXper = 20;
    b.nGradYper = 70;
    CGradationDialog& d = Open(b);
    const QImage shot = d.m_pvPreview.grab().toImage();
    const int w = d.m_pvPreview.width(), h = d.m_pvPreview.height();
    // The percentage is taken of the size less 3 and moved in by the one-pixel frame, with integer
    // division. In a preview of 130 by 130, 20 % gives 1 + 25 = 26 and 70 % gives 1 + 88 = 89; 100
    // % would fall on the last pixel inside the frame.
    const QPoint c(1 + (w - 3) * 20 / 100, 1 + (h - 3) * 70 / 100);
    const int arm = static_cast<int>(5 * g_dScaleX);
    // The centre and the four tips of the arms are red. The two checks after the loop show that an
    // arm ends there and that the space between the arms is free, so the mark is a cross and not a
    // block.
    for (const QPoint& p : {c, c + QPoint(arm, 0), c - QPoint(arm, 0), c + QPoint(0, arm), c - QPoint(0, arm)})
        EXPECT_EQ(shot.pixel(p) & 0xFFFFFFu, 0xFF0000u) << p.x() << "," << p.y();
    EXPECT_NE(shot.pixel(c + QPoint(arm + 2, 0)) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_NE(shot.pixel(c + QPoint(3, 3)) & 0xFFFFFFu, 0xFF0000u);
}

TEST_F(GradationDialog, LayoutAtNinetySixDotsPerInch)
{
    SetLayoutUnits(96, 96);
    // The rectangles below hold only for these two metrics, so the test stops here if they differ.
    ASSERT_EQ(g_nVScrollWidth, 17);
    ASSERT_EQ(g_nBorderX, 1);
    CGradationDialog& d = Open(TwoColours());
    EXPECT_EQ(d.size(), QSize(544, 400));
    EXPECT_EQ(d.m_pvPreview.geometry(), QRect(8, 33, 130, 130));
    EXPECT_EQ(d.m_btKind[7].geometry(), QRect(238, 33, 24, 25));
    EXPECT_EQ(d.m_gbPresets.geometry(), QRect(290, 37, 229, 130));
    EXPECT_EQ(d.m_pvBar.geometry(), QRect(41, 219, 478, 24));
    EXPECT_EQ(d.m_btOK.geometry(), QRect(340, 369, 96, 25));
    EXPECT_EQ(d.m_btCancel.geometry(), QRect(440, 369, 96, 25));
    SCROLLINFO si{};
    d.m_sbPresets.GetScrollInfo(&si);
    // Rows are counted from 0. The inner width 227 holds 227 / 39 = 5 columns, so the 100 presets
    // fill 20 rows and the last is 19. The page is the inner height 128 / 39 = 3 whole rows.
    EXPECT_EQ(si.nMax, 99 / (227 / 39));
    EXPECT_EQ(si.nPage, 128u / 39u);

    // A grid narrower than one cell still has one column.
    const int nScroll = g_nVScrollWidth;
    // A scroll bar this wide leaves less than the 39 pixels of a cell for the grid. The width has
    // to be set before the dialog is created, because the layout is worked out then.
    g_nVScrollWidth = 240;
    CGradationDialog narrow(&d.m_brWork);
    ASSERT_TRUE(narrow.CreateDlg(nullptr));
    g_nVScrollWidth = nScroll;
    narrow.m_sbPresets.GetScrollInfo(&si);
    // One column means 100 rows, the last being 99. A column count of 0 would have been a division
    // by zero.
    EXPECT_EQ(si.nMax, 99);
}

TEST_F(GradationDialog, PresetsAreStoredAndEmptiedOnlyWhenAnswered)
{
    CGradationDialog& d = Open(TwoColours());
    // The test application records the text and type of each message box and answers it with
    // m_nAnswer, so no box has to be found on screen here.
    auto& app = static_cast<CTestApp&>(*m_pApp);
    auto& store = app.m_pCustomBrush;
    // Makes sure that the first save meets an empty slot; a null pointer is an empty slot.
    store[4].reset();
    // Nothing selected: nothing happens.
    Click(&d.m_btPresetSave);
    EXPECT_EQ(store[4], nullptr);

    // An empty slot is stored without asking.
    Click(&d.m_wndPresetGrid.Cell(4));
    Click(&d.m_btPresetSave);
    EXPECT_TRUE(app.m_boxes.empty());
    ASSERT_NE(store[4], nullptr);
    EXPECT_EQ(store[4]->nColorCnt, 2);

    // A third entry sets the working record apart from the one with two entries already in the
    // slot.
    Click(&d.m_btAdd);
    // The order of the rows matters, as each starts from the slot the row before left. The slot
    // stays filled until the last row empties it.
    const struct { const char* what; UINT button; int answer; const char16_t* question; bool stored; } cases[] = {
        {"overwriting refused", 5024, IDNO, u"上書きしますか？", true},
        {"overwriting accepted", 5024, IDYES, u"上書きしますか？", true},
        {"emptying refused", 5025, IDNO, u"削除しますか？", true},
        {"emptying accepted", 5025, IDYES, u"削除しますか？", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app.m_boxes.clear();
        app.m_types.clear();
        app.m_nAnswer = c.answer;
        Click(c.button == 5024 ? &d.m_btPresetSave : &d.m_btPresetDelete);
        ASSERT_EQ(app.m_boxes.size(), 1u);
        EXPECT_EQ(app.m_boxes[0].str(), c.question);
        // The second button, No, is the default, so a hasty Enter neither overwrites nor deletes a
        // preset.
        EXPECT_EQ(app.m_types[0], MB_YESNO | MB_DEFBUTTON2);
        EXPECT_EQ(store[4] != nullptr, c.stored);
    }
    // Storing and deleting presets leaves the record being edited alone.
    EXPECT_EQ(d.m_brWork.nColorCnt, 3);
    // The accepted overwrite took the three entries; an empty slot is not
    // asked about again.
    app.m_boxes.clear();
    Click(&d.m_btPresetDelete);
    EXPECT_TRUE(app.m_boxes.empty());
}

TEST_F(GradationDialog, SwatchColourKeepsTheKeyInSeparateMode)
{
    _KWK_BRUSH b = TwoColours();
    b.nKind = 2;
    b.color[0].a = 77;
    CGradationDialog& d = Open(b);
    // In kind 2 the colour dialog is opened without alpha and the entry keeps its key of 77. In
    // kind 0 colour and key belong together, so the alpha of the chosen colour becomes the key.
    const struct { int kind; int noAlpha; BYTE key; } cases[] = {{2, 1, 77}, {0, 0, 0x40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        d.m_brWork.nKind = c.kind;
        int nNoAlpha = -1;
        WhenShown<CCptDrawColorDialog>([&](CCptDrawColorDialog& box) {
            nNoAlpha = box.m_bNoAlpha;
            // Alpha 0x40, red 0xAB, green 0xCD, blue 0xEF.
            box.m_crColor = 0x40ABCDEF;
            box.EndDialog(IDOK);
        });
        Click(&d.m_pvColor);
        EXPECT_EQ(nNoAlpha, c.noAlpha);
        EXPECT_EQ(d.m_brWork.color[0].r, 0xAB);
        EXPECT_EQ(d.m_brWork.color[0].b, 0xEF);
        EXPECT_EQ(d.m_brWork.color[0].a, c.key);
        // Undo holds the entry as it was before the choice: black in the first pass, and in the
        // second the 0xAB which the first pass left.
        EXPECT_EQ(d.m_brUndo.color[0].r, c.kind == 2 ? 0 : 0xAB);
    }
}

TEST_F(GradationDialog, ApplyRecoloursTheFaceEditorsObjectAndStaysOpen)
{
    Start(u"");
    Rect();
    _KWK_BRUSH brush = TwoColours();
    brush.color[0] = {255, 200, 0, 0, 0};
    SetFace(brush);
    int nAppliesSeen = -1;
    bool bStillOpen = false;
    WhenShown<CGradationDialog>([&](CGradationDialog& box) {
        EXPECT_TRUE(box.m_btApply.IsWindowEnabled());
        // Reversing puts the white entry first and the one with red 200 second, which is what the
        // object is checked for at the end.
        Click(&box.m_btReverse);
        Click(&box.m_btApply);
        // Read while the dialog is still up, to show that Apply reaches the document at once and
        // not when the dialog closes.
        nAppliesSeen = static_cast<int>(UndoCount());
        bStillOpen = box.IsModalRunning() && box.isVisible();
        // Without this the click on the fill preview below would never return.
        box.EndDialog(IDCANCEL);
    });
    Click(&Face().m_fill[0].pvPreview);
    EXPECT_EQ(nAppliesSeen, 1);
    EXPECT_TRUE(bStillOpen);
    EXPECT_EQ(m_doc->m_strSnapshotLabel.str(), u"スタイル変更");
    // Cancel keeps what Apply handed over.
    EXPECT_EQ(ObjectFace().color[0].r, 255);
    EXPECT_EQ(ObjectFace().color[1].r, 200);
    // Still the one step made by Apply: Cancel neither takes it back nor adds another.
    EXPECT_EQ(UndoCount(), 1u);
}

} // namespace

// ---- The marker lines -------------------------------------------------------

namespace {

// A press, moves and a release on a line, in its own pixels; bCtrl holds
// Ctrl through the moves.
void Drag(CGradationLineStatic& line, QPoint from, std::initializer_list<QPoint> moves, bool bCtrl = false)
{
    // The button is still down when this returns. The callers send the release themselves, which
    // lets them look at the line in the middle of a drag.
    QTest::mousePress(&line, Qt::LeftButton, {}, from);
    for (const QPoint& p : moves) {
        // Ctrl is set on the moves alone, not on the press before them.
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(line.mapToGlobal(p)), Qt::NoButton, Qt::LeftButton,
                         bCtrl ? Qt::ControlModifier : Qt::NoModifier);
        QApplication::sendEvent(&line, &move);
    }
}

// The middle of the box in which a press picks marker i. The tests paint the line first, so that
// the boxes match its present entries.
QPoint HitCentre(const CGradationLineStatic& line, int i)
{
    const CRect& rc = line.GetHitRect(i);
    return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

// The x of a position on the line, from the range of its last painting.
int LineX(const CGradationLineStatic& line, int nPos)
{
    // Position 0 is the left end and 100 the right. On a line from 8 to 208, position 37 is 8 + 74
    // = 82.
    return line.GetLeft() + GradRound((line.GetRight() - line.GetLeft()) * nPos / 100.0);
}

// Paints the line anew at each call, so the pixel shows the present state. The alpha byte is
// masked off for the comparison.
QRgb LinePixel(CGradationLineStatic& line, QPoint p) { return line.grab().toImage().pixel(p) & 0xFFFFFFu; }

} // namespace

TEST_F(GradationDialog, ALoneEntryStaysWhereverItIsDragged)
{
    _KWK_BRUSH b = Solid(0xFF336699);
    b.nKind = 0;
    CGradationDialog& d = Open(b);
    CGradationLineStatic& line = d.m_wndColorLine;
    line.grab();    // paints it, as the screen would
    EXPECT_EQ(HitCentre(line, 0).x(), line.GetLeft());
    // An index without an entry has an empty box, so no press can hit it.
    EXPECT_TRUE(line.GetHitRect(1).IsRectEmpty());
    // First along the line to its middle, then off below it: the only entry neither moves nor
    // fades, and the release does not delete it.
    Drag(line, HitCentre(line, 0), {QPoint(LineX(line, 50), 2), QPoint(LineX(line, 50), line.height() + 20)});
    QTest::mouseRelease(&line, Qt::LeftButton, {}, QPoint(LineX(line, 50), line.height() + 20));
    EXPECT_EQ(d.m_brWork.nColorCnt, 1);
    EXPECT_EQ(d.m_brWork.color[0].nPos, 0);
    EXPECT_EQ(d.m_bMarkerOffLine, 0);
}

TEST_F(GradationDialog, AMarkerDraggedOffTheLineFadesAndIsDeletedWhereReleased)
{
    CGradationDialog& d = Open(TwoColours());
    CGradationLineStatic& line = d.m_wndColorLine;
    line.grab();    // paints it, as the screen would
    const QPoint at = HitCentre(line, 1);
    // The row just above this height lies in the marker's pointer, while the centre of the hit box
    // lies in its swatch. At scale 1 the pointer is sampled in row 4.
    const int hh = GradRound(5 * g_dScaleY);
    const QPoint pointer(at.x(), hh - 1), swatch = at;
    EXPECT_EQ(LinePixel(line, pointer), 0xFFFFFFu);    // not selected: white
    const QPoint below(at.x(), line.height() + 30);
    Drag(line, at, {below});
    // 0 means that the colour entries are being edited, 1 the key entries.
    EXPECT_EQ(d.m_nEdited, 0);
    EXPECT_EQ(d.m_nCurrent, 1);
    EXPECT_EQ(d.m_bMarkerOffLine, 1);
    EXPECT_EQ(LinePixel(line, pointer), 0x555555u);    // hollow over the line's grey
    // White at about a quarter of its strength over the line's grey. The engine's own mixing gives
    // the expected value, so the rounding agrees.
    const DWORD dwFaded = CKWFillter::MixColor(0x40FFFFFFu, 0xFF555555u) & 0xFFFFFFu;
    EXPECT_EQ(LinePixel(line, swatch), dwFaded);
    // Back on the line it is itself again, selected.
    QMouseEvent back(QEvent::MouseMove, QPointF(at), QPointF(line.mapToGlobal(at)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&line, &back);
    EXPECT_EQ(d.m_bMarkerOffLine, 0);
    // A selected marker has a black pointer; the same pixel was white before the press.
    EXPECT_EQ(LinePixel(line, pointer), 0x000000u);
    EXPECT_EQ(LinePixel(line, swatch), 0xFFFFFFu);
    QMouseEvent away(QEvent::MouseMove, QPointF(below), QPointF(line.mapToGlobal(below)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&line, &away);
    // Leaving the line only fades the marker, as the return above showed. It is the release out
    // there that deletes the entry and clears the flag.
    QTest::mouseRelease(&line, Qt::LeftButton, {}, below);
    EXPECT_EQ(d.m_brWork.nColorCnt, 1);
    EXPECT_EQ(d.m_bMarkerOffLine, 0);
}

TEST_F(GradationDialog, KeyLineOfACommonRecordShowsAndMovesTheColourEntries)
{
    _KWK_BRUSH b = TwoColours();
    b.nColorCnt = 3;
    b.color[0].a = 0x40;
    b.color[1] = {255, 90, 90, 90, 80};
    b.color[2] = {255, 255, 255, 255, 100};
    CGradationDialog& d = Open(b);
    CGradationLineStatic& keys = d.m_wndKeyLine;
    keys.grab();
    // The marker stands at 80, the position of the second colour entry, so the key line is showing
    // the colour entries.
    ASSERT_EQ(HitCentre(keys, 1).x(), LineX(keys, 80));
    EXPECT_EQ(LinePixel(keys, HitCentre(keys, 0)), 0x404040u);    // grey of the key byte
    // Set to the key entries on purpose, so that the 0 expected after the drag must come from the
    // drag itself.
    d.m_nEdited = 1;
    Drag(keys, HitCentre(keys, 1), {QPoint(LineX(keys, 60), keys.height() / 2)});
    QTest::mouseRelease(&keys, Qt::LeftButton, {}, QPoint(LineX(keys, 60), keys.height() / 2));
    EXPECT_EQ(d.m_nEdited, 0);
    EXPECT_EQ(d.m_brWork.color[1].nPos, 60);
}

TEST_F(GradationDialog, PressesDoubleClicksAndCtrlDragsOnTheLine)
{
    _KWK_BRUSH b = TwoColours();
    b.nColorCnt = 4;
    b.color[1] = {255, 10, 20, 30, 50};
    b.color[2] = {255, 40, 50, 60, 50};
    b.color[3] = {255, 255, 255, 255, 100};
    CGradationDialog& d = Open(b);
    CGradationLineStatic& line = d.m_wndColorLine;
    line.grab();    // paints it, as the screen would
    // Two entries at one position: the lower index is picked.
    QTest::mouseClick(&line, Qt::LeftButton, {}, HitCentre(line, 2));
    EXPECT_EQ(d.m_nCurrent, 1);

    // A double click between markers inserts there, at the ends nothing.
    const int y = HitCentre(line, 0).y();
    QTest::mouseDClick(&line, Qt::LeftButton, {}, QPoint(LineX(line, 37), y));
    // The new entry takes index 1, between 0 and 50, and the later ones move up by one: the two at
    // 50 are now 2 and 3.
    ASSERT_EQ(d.m_brWork.nColorCnt, 5);
    EXPECT_EQ(d.m_brWork.color[1].nPos, 37);
    // A copy, because the drag below reorders the entries and the moved one is recognised by its
    // green.
    const _KWK_COLOR_STOP inserted = d.m_brWork.color[1];
    // Below the markers' boxes, so that no marker is hit.
    const int yFree = line.height() - 2;
    QTest::mouseDClick(&line, Qt::LeftButton, {}, QPoint(line.GetLeft() - 3, yFree));
    QTest::mouseDClick(&line, Qt::LeftButton, {}, QPoint(line.GetRight() + 1, yFree));
    EXPECT_EQ(d.m_brWork.nColorCnt, 5);

    // Ctrl carries the entry at 37 past its neighbours at 50.
    line.grab();    // paints it, as the screen would
    // The order by position is kept: the entry passes both neighbours and goes from index 1 to 3.
    // The first of those at 50, with green 20, drops back to 1, and the selection follows the
    // dragged entry.
    Drag(line, HitCentre(line, 1), {QPoint(LineX(line, 70), y)}, true);
    QTest::mouseRelease(&line, Qt::LeftButton, {}, QPoint(LineX(line, 70), y));
    EXPECT_EQ(d.m_brWork.color[3].nPos, 70);
    EXPECT_EQ(d.m_brWork.color[3].g, inserted.g);    // the inserted entry moved on
    EXPECT_EQ(d.m_brWork.color[1].g, 20);
    EXPECT_EQ(d.m_nCurrent, 3);
}

// ---- The preset grid ---------------------------------------------------------

TEST_F(GradationDialog, PresetCellsShowTheirSlotsAndTheirSelection)
{
    SetLayoutUnits(96, 96);
    CGradationDialog& d = Open(TwoColours());
    auto& store = static_cast<CTestApp&>(*m_pApp).m_pCustomBrush;
    for (auto& slot : store) slot.reset();
    _KWK_BRUSH radial = TwoColours();
    radial.nGradPattern = 2;
    store[5] = std::make_unique<_KWK_BRUSH>(radial);
    CGradationPresetCtrl& grid = d.m_wndPresetGrid;
    // The slots were changed behind the grid's back, so these cells are told to show them again.
    for (int i : {0, 5}) grid.ShowSlot(i);

    // The cells show inside the editor, over its group box.
    EXPECT_FALSE(grid.isWindow());
    EXPECT_EQ(d.childAt(grid.geometry().topLeft() + QPoint(10, 10)), &grid.Cell(0));
    // Cells are 40 pixels wide at a pitch of 39, so neighbours share one line of frame: cell 0
    // covers -1 to 38 and cell 1 begins at 38. The start at -1 puts the outermost line outside the
    // grid.
    EXPECT_EQ(grid.Cell(0).geometry(), QRect(-1, -1, 40, 40));
    EXPECT_EQ(grid.Cell(1).geometry(), QRect(38, -1, 40, 40));
    EXPECT_EQ(grid.Cell(grid.GetColumns()).geometry(), QRect(-1, 38, 40, 40));
    // An empty slot is the bare checkerboard: transparent black.
    EXPECT_EQ(grid.Cell(0).GetBrush().color[0].a, 0);
    EXPECT_EQ(grid.Cell(5).GetBrush().nGradPattern, 2);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(grid.Cell(i).m_crFrame, CGradationPresetCtrl::kFrameNever) << i;

    Click(&grid.Cell(3));
    Click(&grid.Cell(7));
    EXPECT_EQ(d.GetSelectedPreset(), 7);
    // A frame has three states: selected, selected earlier, and never selected. Cell 3 keeps a
    // trace of its selection, and cell 4 was not touched.
    EXPECT_EQ(grid.Cell(7).m_crFrame, CGradationPresetCtrl::kFrameSelected);
    EXPECT_EQ(grid.Cell(3).m_crFrame, CGradationPresetCtrl::kFrameFormer);
    EXPECT_EQ(grid.Cell(4).m_crFrame, CGradationPresetCtrl::kFrameNever);
    const QImage cell7 = grid.Cell(7).grab().toImage();
    EXPECT_EQ(cell7.pixel(0, 0) & 0xFFFFFFu, 0x326EB4u);    // the frame, shown

    // A double click loads a used slot (the bar linear), an empty one nothing.
    QTest::mouseDClick(&grid.Cell(4), Qt::LeftButton);
    EXPECT_EQ(d.m_brWork.nGradPattern, 0);
    QTest::mouseDClick(&grid.Cell(5), Qt::LeftButton);
    EXPECT_EQ(d.m_brWork.nGradPattern, 2);
    // The bar stays at pattern 0 although the record now has pattern 2, so that it shows the
    // colours along a straight line.
    EXPECT_EQ(d.m_pvBar.GetBrush().nGradPattern, 0);

    // Saving into the selected slot shows the record in its cell.
    Click(&grid.Cell(8));
    Click(&d.m_btPresetSave);
    ASSERT_NE(store[8], nullptr);
    // The cell was refreshed by the save; the test did not call ShowSlot for it.
    EXPECT_EQ(grid.Cell(8).GetBrush().nColorCnt, 2);
}

TEST_F(GradationDialog, AStoredPresetIsCheckedBeforeTheEditorUsesIt)
{
    Open(TwoColours());
    auto& store = static_cast<CTestApp&>(*m_pApp).m_pCustomBrush;
    // Each value lies outside its range: 40 entries come back as 16, a key count of -3 as 1, and a
    // position of 250 as 100. The file name is filled to its last character, so the check has to
    // end it with a null there.
    _KWK_BRUSH bad = TwoColours();
    bad.nColorCnt = 40;
    bad.nKeyCnt = -3;
    bad.color[0].nPos = 250;
    std::fill(std::begin(bad.szTextureFile), std::end(bad.szTextureFile), u'x');
    store[2] = std::make_unique<_KWK_BRUSH>(bad);
    _KWK_BRUSH got;
    ASSERT_TRUE(GradPresetSlot(2, got));
    EXPECT_EQ(got.nColorCnt, 16);
    EXPECT_EQ(got.nKeyCnt, 1);
    EXPECT_EQ(got.color[0].nPos, 100);
    EXPECT_EQ(got.szTextureFile[260], u'\0');
    store[2].reset();
    // For an empty slot the result is false, but the record is still overwritten: one entry with
    // key 0 replaces what the call before had left.
    EXPECT_FALSE(GradPresetSlot(2, got));
    EXPECT_EQ(got.nColorCnt, 1);
    EXPECT_EQ(got.color[0].a, 0);
}

TEST_F(GradationDialog, TheWheelOverTheGridScrollsOnePitchPerNotch)
{
    SetLayoutUnits(96, 96);
    CGradationDialog& d = Open(TwoColours());
    CGradationPresetCtrl& grid = d.m_wndPresetGrid;
    // The handler takes the pointer in screen coordinates; over the grid the wheel scrolls the
    // presets.
    const QPoint centre = grid.mapToGlobal(grid.rect().center());
    d.OnMouseWheel(0, -120, CPoint(centre.x(), centre.y()));
    EXPECT_EQ(grid.Cell(0).geometry().top(), -1 - 39);
    // Two notches at once, added to the one before: three rows of 39 pixels, and the scroll bar
    // stands at 3.
    d.OnMouseWheel(0, -240, CPoint(centre.x(), centre.y()));
    EXPECT_EQ(grid.Cell(0).geometry().top(), -1 - 3 * 39);
    EXPECT_EQ(d.m_sbPresets.GetScrollPos(), 3);
}
