// The canvas view under mouse and keyboard offscreen, on a framework frame
// with a real caption document and engine: Qt's mouse, key and input-method
// events go in, and the engine's journal, the caption's objects, the undo
// snapshots and the views' hints come out.
#include "editor/view/CptDrawView.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawScrollBar.h"
#include "editor/frame/FramePanes.h"
#include "editor/tests/ViewOnFrame.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawText.h"
#include "engine/tests/LogLines.h"
#include "platform/KeyState.h"

namespace {

// The clock the view reads, in milliseconds. It stands still unless a test adds to it, so held
// times are exact and no test has to sleep. The fixture does not reset it, so rely on differences
// and not on its absolute value.
DWORD g_dwInputTick = 100000;
DWORD FakeInputTick() { return g_dwInputTick; }
// FakeSettings hands out a copy of this at each call, so a test may change a setting in
// mid-course. The fixture's constructor resets it, so a value set before the fixture is built is
// lost.
CCptDrawView::CInputSettings g_settings;
CCptDrawView::CInputSettings FakeSettings() { return g_settings; }
// Null except in the arrow pad test, which points it at a dialog on its own stack and must put
// null back before that dialog is destroyed.
CArrowDialog* g_pArrow = nullptr;
CArrowDialog* FakeArrow() { return g_pArrow; }
// Screen coordinates, not client ones. The fixture leaves the value alone, so a test that depends
// on the pointer sets it first.
CPoint g_ptCursor;
CPoint FakeCursor() { return g_ptCursor; }

using Mods = Qt::KeyboardModifiers;

// The view on its frame, on a caption of the given video type, with the
// clock, the settings, the arrow pad and the pointer the test's.
struct CInputFixture : CViewOnFrame {
    explicit CInputFixture(double dZoom = 0.25, int nVideoType = 2, int nWidth = 1000, int nHeight = 700)
        : CViewOnFrame(nWidth, nHeight, dZoom)
    {
        // The hooks are statics of the view class, so replacing them affects the whole process.
        // The old values are already held by the m_pfn members, whose initializers run before this
        // body.
        CCptDrawView::s_pfnTickCount = FakeInputTick;
        CCptDrawView::s_pfnInputSettings = FakeSettings;
        CCptDrawView::s_pfnArrowDialog = FakeArrow;
        CCptDrawView::s_pfnCursorPos = FakeCursor;
        g_settings = CCptDrawView::CInputSettings();
        // Key states outlive a fixture, so they are cleared here and again in the destructor. A 32
        // left down by one test would turn the next test's drawing tool into the hand.
        for (UINT k : {16u, 17u, 18u, 32u}) KwSetKeyState(k, 0);
        // Type 2 is taken as what the base class sets up, so only other types need the command.
        // The command goes to the engine directly, and the view has to be told through the hint.
        if (nVideoType != 2) {
            EXPECT_NE(doc.m_cmd.ChangeCaptoFormat(nVideoType, 0), 0);
            view.OnUpdate(nullptr, HINT_DOC_OPENED, nullptr);
        }
        // Drops the hints that the setup itself produced, so that Hinted() answers only for what
        // the test does.
        ready.clear();
    }
    ~CInputFixture()
    {
        // Puts back what was installed before this fixture, which need not be the defaults.
        CCptDrawView::s_pfnTickCount = m_pfnTick;
        CCptDrawView::s_pfnInputSettings = m_pfnSettings;
        CCptDrawView::s_pfnArrowDialog = m_pfnArrow;
        CCptDrawView::s_pfnCursorPos = m_pfnCursor;
        for (UINT k : {16u, 17u, 18u, 32u}) KwSetKeyState(k, 0);
    }
    // These initializers run after the base class constructor and before the body of this one, so
    // they catch the hooks before they are replaced. Filled at the end of the body instead, they
    // would save the fakes and the destructor would restore nothing.
    DWORD (*m_pfnTick)() = CCptDrawView::s_pfnTickCount;
    CCptDrawView::CInputSettings (*m_pfnSettings)() = CCptDrawView::s_pfnInputSettings;
    CArrowDialog* (*m_pfnArrow)() = CCptDrawView::s_pfnArrowDialog;
    CPoint (*m_pfnCursor)() = CCptDrawView::s_pfnCursorPos;

    CLayerCtrl& Lc() { return *doc.m_cmd.GetLayerCtrl(); }
    CLayer* Layer() { return Lc().GetActiveLayerPtr(); }
    int Objects() { return Layer()->GetObjectMax(); }
    // The client pixel of a caption point.
    QPoint At(double x, double y) const
    {
        // The result is in whole pixels, and at the default zoom of 0.25 one pixel covers 4
        // caption units. Points that a test expects back exactly are therefore multiples of 4, as
        // 200 gives 50 pixels; 107 would give 26.75 and has to be rounded.
        const CPoint p = view.CanvasToClientPoint(x, y);
        return QPoint(p.x, p.y);
    }
    void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Mods mods = Qt::NoModifier)
    {
        Qt::MouseButtons buttons = m_buttons;
        // Follows Qt's convention: the buttons of a press already include the button going down,
        // and those of a release no longer include the one going up. The state is kept between
        // calls so that a later move reports what is still held.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) buttons |= button;
        if (type == QEvent::MouseButtonRelease) buttons &= ~button;
        m_buttons = buttons;
        QMouseEvent ev(type, QPointF(p), QPointF(view.mapToGlobal(p)), button, buttons, mods);
        // sendEvent delivers synchronously, so the effects of the handler can be checked as soon
        // as this returns.
        QApplication::sendEvent(&view, &ev);
    }
    void Press(QPoint p, Mods m = Qt::NoModifier) { Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, m); }
    // Qt reports no causing button for a move; the held ones come from m_buttons.
    void Move(QPoint p, Mods m = Qt::NoModifier) { Mouse(QEvent::MouseMove, p, Qt::NoButton, m); }
    void Release(QPoint p, Mods m = Qt::NoModifier) { Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, m); }
    // Press, move and release with the given time held in milliseconds.
    void Drag(QPoint a, QPoint b, DWORD dwHeld = 300, Mods mPress = Qt::NoModifier, Mods mRelease = Qt::NoModifier)
    {
        // The clock advances after the move and before the release, so the view sees the full held
        // time only at the release. The release modifiers are given to the move as well, which
        // means the move's preview and the final result are made under the same keys.
        Press(a, mPress);
        Move(b, mRelease);
        g_dwInputTick += dwHeld;
        Release(b, mRelease);
    }
    // A key press as the application delivers it: pre-translation first.
    bool Key(int nKey, Mods mods = Qt::NoModifier, bool bRepeat = false, const QString& text = QString())
    {
        QKeyEvent ev(QEvent::KeyPress, nKey, mods, text, bRepeat);
        // True means the pre-translation consumed the key and the view got no key event. False
        // says only that the event was sent on, not that the view ignored it. No key release is
        // sent in either case.
        if (KwPreTranslateKey(&view, &ev)) return true;
        QApplication::sendEvent(&view, &ev);
        return false;
    }
    CCptDrawObject* AddRect(double x1, double y1, double x2, double y2)
    {
        // Goes straight to the engine, past the view's tools, and leaves its own lines in the
        // journal; tests that count commands often clear the log afterwards. EXPECT is used
        // because gtest's ASSERT macros cannot stand in a function that returns a value.
        EXPECT_EQ(doc.m_cmd.AddNewRect({x1, y1}, {x2, y2}, 0), 1);
        return Lc().GetOneActiveObject();
    }
    CCptDrawText* AddText(double x, double y, const char16_t* psz)
    {
        // The new text is a click and not a box: both corners are the same point. It starts in
        // editing, so tests that need a merely selected text call SetEdit(0). The unchecked cast
        // below relies on the new text being the one active object.
        EXPECT_EQ(doc.m_cmd.AddNewText({x, y}, {x, y}, 0), 1);
        EXPECT_EQ(doc.m_cmd.SetActiveTextText(psz), 1);
        return static_cast<CCptDrawText*>(Lc().GetOneActiveObject());
    }
    std::vector<std::u16string> Journal() const { return CommandJournal(log); }
    int Count(const std::u16string& prefix) const
    {
        // Counts the lines that start with the prefix. Keep the opening bracket in it:
        // "MoveActiveObject(" does not match "MoveActiveObjectPoint(", while the bare name would
        // match both.
        int n = 0;
        for (const auto& l : Journal()) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    bool Hinted(int nHint) const { return std::find(ready.begin(), ready.end(), nHint) != ready.end(); }

    CLogLines log;
    Qt::MouseButtons m_buttons = Qt::NoButton;
};

// Returns the rectangle by value, so a "before" taken from it keeps the old position after the
// object has moved.
RECT RectOf(CCptDrawObject* p) { return p->GetRect(); }

} // namespace

// ---- drawing and editing with the mouse ----

TEST(CptDrawViewInput, RectangleDragAddsOneRectangleAndReturnsToSelect)
{
    CInputFixture f;
    f.view.SetTool(33288);
    f.Drag(f.At(200, 100), f.At(600, 400));
    // The bare prefix proves that there is no second rectangle of another size; the next line then
    // checks the corners.
    EXPECT_EQ(f.Count(u"AddNewRect("), 1);
    EXPECT_EQ(f.Count(u"AddNewRect( (200.000000,100.000000), (600.000000,400.000000), 0 )"), 1);
    EXPECT_EQ(f.Objects(), 1);
    EXPECT_EQ(f.doc.m_strSnapshotLabel, CString(u"四角追加"));
    EXPECT_TRUE(f.doc.IsModified());
    EXPECT_TRUE(f.Hinted(HINT_LAYERS_CHANGED));
    // 33288 draws rectangles and 33281 is the select tool, which the view goes back to by itself
    // once the shape is added.
    EXPECT_EQ(f.view.GetTool(), 33281);
    EXPECT_EQ(f.view.IsDragging(), 0);
}

TEST(CptDrawViewInput, QuickSelectReleaseNeitherMovesNorBandSelects)
{
    // A release after 100 or 150 ms counts as a click, while the default 300 ms of Drag counts as
    // a drag. Both times must stay below the view's limit for this test to mean anything.
    CInputFixture f;
    CCptDrawObject* p = f.AddRect(200, 200, 400, 400);
    const RECT before = RectOf(p);
    // Off the centre, where the rotation grip is.
    f.Drag(f.At(250, 260), f.At(500, 500), 100);
    EXPECT_EQ(RectOf(p).left, before.left);
    EXPECT_EQ(f.Count(u"MoveActiveObject("), 0);
    // A band drawn round the object from empty canvas, released at once.
    f.doc.m_cmd.DeselectAllObject();
    // Cleared after the deselection, so that the last journal line can only come from the drag
    // that follows.
    f.log.lines.clear();
    f.Drag(f.At(100, 100), f.At(800, 800), 150);
    EXPECT_EQ(f.Lc().GetActiveObjectCnt(), 0);
    // Only the press's point selection; no rectangle.
    EXPECT_EQ(f.Journal().back(), u"SelectObject( (100,100), 0 )");
}

TEST(CptDrawViewInput, HeldMoveMovesAndAltAtReleaseCopiesByTheDragDistance)
{
    const struct { const char* what; Mods release; int objects; const char16_t* label; } cases[] = {
        {"plain", Qt::NoModifier, 1, u"オブジェクト移動"},
        {"alt", Qt::AltModifier, 2, u"オブジェクト複製"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CInputFixture f;
        const RECT before = RectOf(f.AddRect(200, 200, 400, 400));
        // The press has no modifier: Alt joins only from the move on, so it decides between moving
        // and copying and not what the press selects.
        f.Drag(f.At(250, 260), f.At(370, 300), 300, Qt::NoModifier, c.release);
        EXPECT_EQ(f.Objects(), c.objects);
        EXPECT_EQ(f.doc.m_strSnapshotLabel, CString(c.label));
        // After a copy the active object is the copy, so the same offsets hold in both cases: from
        // 250 to 370 is 120 across, and from 260 to 300 is 40 down.
        CCptDrawObject* pLast = f.Lc().GetOneActiveObject();
        ASSERT_NE(pLast, nullptr);
        EXPECT_EQ(RectOf(pLast).left, before.left + 120);
        EXPECT_EQ(RectOf(pLast).top, before.top + 40);
    }
}

TEST(CptDrawViewInput, SquareShapesAndGridSnapAndAxisLock)
{
    // Shift on an SD 4:3 caption: the height is the width over 1.125.
    {
        CInputFixture f(0.5, 0);
        ASSERT_EQ(f.doc.m_cmd.GetVideoType(), 0);
        f.view.SetTool(33288);
        f.Drag(f.At(100, 100), f.At(400, 200), 300, Qt::ShiftModifier, Qt::ShiftModifier);
        // The pointer ends at y 200, but Shift derives the height from the width: 300 / 1.125 is
        // 266.67, which puts the bottom at 366.67.
        EXPECT_EQ(f.Count(u"AddNewRect( (100.000000,100.000000), (400.000000,366.666667), 0 )"), 1);
    }
    // The grid puts both corners on its lines.
    {
        CInputFixture f;
        f.view.SetSnapGrid(1);
        f.view.SetTool(33288);
        f.Drag(f.At(107, 93), f.At(391, 212));
        EXPECT_EQ(f.Count(u"AddNewRect( (100.000000,100.000000), (400.000000,220.000000), 0 )"), 1);
    }
    // The axis lock of a move follows "ObjectDragMode".
    const struct { int mode; Mods mods; int dy; } locks[] = {
        {0, Qt::ControlModifier, 0},
        {0, Qt::ShiftModifier, 40},
        {1, Qt::ShiftModifier, 0},
        {1, Qt::ControlModifier, 40},
    };
    // Mode 0 makes Control the lock and mode 1 makes it Shift; the other modifier leaves the move
    // free. The drag goes 120 across and 40 down, so the lock keeps the longer direction and drops
    // the 40.
    for (const auto& c : locks) {
        SCOPED_TRACE(c.mode);
        CInputFixture f;
        g_settings.nObjectDragMode = c.mode;
        CCptDrawObject* p = f.AddRect(200, 200, 400, 400);
        const RECT before = RectOf(p);
        // Pressed without modifiers, so that the lock can only come from those of the move and the
        // release.
        f.Press(f.At(250, 260));
        f.Move(f.At(370, 300), c.mods);
        g_dwInputTick += 300;
        f.Release(f.At(370, 300), c.mods);
        EXPECT_EQ(f.Count(u"MoveActiveObject( 120, " + std::u16string(c.dy ? u"40" : u"0") + u", TRUE )"), 1);
        EXPECT_EQ(RectOf(p).top, before.top + c.dy);
    }
}

TEST(CptDrawViewInput, RightClickDuringARectangleDragAddsNothing)
{
    CInputFixture f;
    f.view.SetTool(33290);
    f.Press(f.At(100, 100));
    f.Move(f.At(300, 300));
    // The left button is still held here and stays in the event's buttons, as when a user clicks
    // right in the middle of a drag.
    f.Mouse(QEvent::MouseButtonPress, f.At(300, 300), Qt::RightButton);
    f.Mouse(QEvent::MouseButtonRelease, f.At(300, 300), Qt::RightButton);
    EXPECT_EQ(f.view.IsDragging(), 0);
    // The held time is long enough for a real drag, so a missing ellipse is due to the right click
    // and not to a quick release.
    g_dwInputTick += 300;
    f.Release(f.At(300, 300));
    EXPECT_EQ(f.Objects(), 0);
    EXPECT_EQ(f.Count(u"AddNewEllipse("), 0);
}

TEST(CptDrawViewInput, SpaceMakesAnyToolTheHand)
{
    // At this zoom the canvas is larger than the view, which leaves the scroll bars room to move.
    CInputFixture f(1.0);
    f.view.SetTool(33288);
    const int nH = f.view.m_pHScroll->GetScrollPos(), nV = f.view.m_pVScroll->GetScrollPos();
    // Only the key state is set and no key event is sent, so the hand depends on the state at the
    // time of the mouse events.
    KwSetKeyState(32, 1);
    const QPoint a(400, 300);
    f.Press(a);
    f.Move(a + QPoint(-50, -30));
    f.Release(a + QPoint(-50, -30));
    KwSetKeyState(32, 0);
    // The canvas follows the pointer: 50 pixels to the left raise the scroll position by 50. The
    // rectangle tool is still chosen but must not draw.
    EXPECT_EQ(f.view.m_pHScroll->GetScrollPos(), nH + 50);
    EXPECT_EQ(f.view.m_pVScroll->GetScrollPos(), nV + 30);
    EXPECT_EQ(f.Objects(), 0);
}

TEST(CptDrawViewInput, PolygonByClicksEndsWithTheRightButton)
{
    CInputFixture f;
    f.view.SetTool(33294);
    const QPoint pts[3] = {f.At(100, 100), f.At(500, 120), f.At(300, 400)};
    // The clock does not advance, so each corner is a click without any held time. The shape stays
    // open between clicks, which is why IsDragging() is still 1 after the third release.
    for (const QPoint& p : pts) {
        f.Move(p);
        f.Press(p);
        f.Release(p);
    }
    EXPECT_EQ(f.view.IsDragging(), 1);
    // For a polygon the right button completes the shape, whereas for an ellipse being dragged it
    // cancels.
    f.Mouse(QEvent::MouseButtonPress, pts[2], Qt::RightButton);
    f.Mouse(QEvent::MouseButtonRelease, pts[2], Qt::RightButton);
    EXPECT_EQ(f.Count(u"AddNewPolygon("), 1);
    EXPECT_EQ(f.Objects(), 1);
    EXPECT_EQ(f.doc.m_strSnapshotLabel, CString(u"多角形追加"));
    EXPECT_EQ(f.view.IsDragging(), 0);
}

TEST(CptDrawViewInput, DoubleClickOpensAGroupAndSelectsTheMemberThere)
{
    CInputFixture f;
    CCptDrawObject* pA = f.AddRect(100, 100, 300, 300);
    f.AddRect(600, 100, 800, 300);
    f.doc.m_cmd.SelectObjectAll();
    ASSERT_NE(f.doc.m_cmd.GroupActiveObject(0), 0);
    auto* pGroup = dynamic_cast<CCptDrawGroup*>(f.Lc().GetOneActiveObject());
    ASSERT_NE(pGroup, nullptr);
    // Closed first, so that the double click has something to open; otherwise IsOpen() below would
    // prove nothing.
    pGroup->SetOpen(0);
    f.ready.clear();
    f.Mouse(QEvent::MouseButtonDblClick, f.At(200, 200), Qt::LeftButton);
    f.Mouse(QEvent::MouseButtonRelease, f.At(200, 200), Qt::LeftButton);
    EXPECT_TRUE(pGroup->IsOpen());
    // Compares pointers: the member is the very object added before grouping, and it is selected
    // inside the group instead of the group itself.
    EXPECT_EQ(f.Lc().GetOneActiveObject(), pA);
    EXPECT_TRUE(f.Hinted(HINT_LAYER_SELECTED));
}

TEST(CptDrawViewInput, DraggingPastTheEndOfAHorizontalRollLengthensItAndScrolls)
{
    CInputFixture f(0.25, 2, 700, 500);
    ASSERT_EQ(f.doc.m_cmd.SetActiveLayer2DMode(1), 1);
    // The layer's mode was changed in the engine directly, so the view is told through the hint
    // before its scroll range is relied on.
    f.view.OnUpdate(nullptr, HINT_LAYER_SELECTED, nullptr);
    ASSERT_EQ(f.Layer()->GetRollType(), 1);
    f.AddRect(1700, 200, 1900, 400);
    const double w0 = f.Layer()->GetWidth();
    const int nPos0 = f.view.m_pHScroll->GetScrollPos();
    f.Press(f.At(1800, 300));
    // 40 pixels beyond the canvas at the height of the press, so the drag is purely horizontal.
    const QPoint out(f.view.m_rcCanvas.right + 40, f.At(1800, 300).y());
    f.Move(out);
    // Checked before the release: the roll grows and the view scrolls during the move itself.
    EXPECT_GT(f.Layer()->GetWidth(), w0);
    EXPECT_GT(f.view.m_pHScroll->GetScrollPos(), nPos0);
    g_dwInputTick += 300;
    f.Release(out);
}

// ---- keys ----

TEST(CptDrawViewInput, ArrowKeysMoveObjectsOrPointsByModifierAndMode)
{
    // Steps: small 1, medium 10, large 20.
    const struct { const char* what; Mods mods; const char16_t* k0; const char16_t* k1; } rows[] = {
        {"none", Qt::NoModifier, u"O1", u"O1"},
        {"alt", Qt::AltModifier, u"O20", u"O20"},
        {"ctrl", Qt::ControlModifier, u"O10", u"P1"},
        {"ctrl+alt", Qt::ControlModifier | Qt::AltModifier, u"O20", u"P20"},
        {"shift", Qt::ShiftModifier, u"P1", u"O10"},
        {"shift+alt", Qt::ShiftModifier | Qt::AltModifier, u"P20", u"O20"},
        {"shift+ctrl", Qt::ShiftModifier | Qt::ControlModifier, u"P10", u"P10"},
        {"shift+ctrl+alt", Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, u"P20", u"P20"},
    };
    // K is the key mode and picks column k0 or k1. O stands for moving the object, P for moving
    // its points, and the number is the step. Control, for example, moves the object by 10 in mode
    // 0 but its points by 1 in mode 1, where Shift takes over the object's 10.
    for (int K = 0; K <= 1; ++K) {
        for (const auto& r : rows) {
            SCOPED_TRACE(std::string(r.what) + " K=" + std::to_string(K));
            CInputFixture f;
            // Set after the fixture is built, since its constructor resets the settings.
            g_settings.nObjectMoveKeyMode = K;
            f.view.SetMoveAmounts(1, 10, 20);
            f.AddRect(200, 200, 400, 400);
            f.log.lines.clear();
            f.Key(Qt::Key_Right, r.mods);
            const std::u16string want = K == 0 ? r.k0 : r.k1;
            // Splits an entry such as "O20" into the kind of move and the text "20", which goes
            // into the expected journal line as it stands.
            const std::u16string step = want.substr(1);
            if (want[0] == u'O') EXPECT_EQ(f.Count(u"MoveActiveObject( " + step + u", 0, TRUE )"), 1);
            else EXPECT_EQ(f.Count(u"MoveActiveObjectPoint( 39, " + step + u" )"), 1);
        }
    }
}

TEST(CptDrawViewInput, AHeldArrowKeyIsOneUndoStep)
{
    CInputFixture f;
    CCptDrawObject* p = f.AddRect(200, 200, 400, 400);
    const RECT before = RectOf(p);
    // AddRect bypasses the view's undo, so a step is recorded by hand. The labels are counted from
    // a state that already holds the rectangle.
    f.doc.AddUndo(19986);
    const size_t nBefore = f.doc.m_undoLabels.size();
    f.Key(Qt::Key_Right);
    // The last argument marks an auto-repeat. All three events move the object by 1, giving 3 in
    // total, but only the first may add an undo step.
    f.Key(Qt::Key_Right, Qt::NoModifier, true);
    f.Key(Qt::Key_Right, Qt::NoModifier, true);
    EXPECT_EQ(RectOf(p).left, before.left + 3);
    EXPECT_EQ(f.doc.m_undoLabels.size(), nBefore + 1);
    EXPECT_EQ(f.doc.m_strSnapshotLabel, CString(u"オブジェクト移動"));
}

TEST(CptDrawViewInput, DirectInputArrowsMoveTheCaretAndShiftLeftSelects)
{
    CInputFixture f;
    g_settings.nTextDirectInput = 1;
    CCptDrawText* pText = f.AddText(200, 200, u"ABCD");
    // Selected but not in editing: this is the state in which direct input takes the arrows for
    // the caret instead of for the object.
    pText->SetEdit(0);
    f.log.lines.clear();
    f.Key(Qt::Key_Left);
    EXPECT_EQ(f.Count(u"DoActiveTextKeyDown( 37,"), 1);
    EXPECT_EQ(f.Count(u"MoveActiveObject("), 0);
    EXPECT_EQ(pText->GetEdit(), 0);
    f.Key(Qt::Key_Left, Qt::ShiftModifier);
    // Shift+Left opens the text for editing, where without direct input it would move the object's
    // points.
    EXPECT_EQ(pText->GetEdit(), 1);
    EXPECT_EQ(f.Count(u"MoveActiveObjectPoint("), 0);
}

TEST(CptDrawViewInput, AltReleaseIsConsumed)
{
    CInputFixture f;
    QKeyEvent ev(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    // A new QKeyEvent starts out accepted. Without clearing the flag the check below would pass
    // even if nothing handled the key.
    ev.setAccepted(false);
    QApplication::sendEvent(&f.view, &ev);
    EXPECT_TRUE(ev.isAccepted());
}

TEST(CptDrawViewInput, ModifierChangeDuringADragRerunsTheMove)
{
    CInputFixture f;
    f.view.SetTool(33288);
    f.Press(f.At(100, 100));
    f.Move(f.At(400, 250));
    // A change of modifiers brings no mouse position, so the view asks the cursor hook. It must
    // give the last move's point in screen coordinates, or the rerun would use another corner.
    g_ptCursor = CPoint(f.view.mapToGlobal(f.At(400, 250)).x(), f.view.mapToGlobal(f.At(400, 250)).y());
    // As the window system sends it: the modifiers before the press.
    f.Key(Qt::Key_Shift);
    // Lets queued work run before the drag points are read.
    QApplication::processEvents();
    // Square now: the height follows the width.
    ASSERT_EQ(f.view.m_aDragPoints.size(), 2u);
    // On this video type a square has equal sides in caption units: the width of 300 makes the
    // height 300 although the pointer is only 150 down. On the SD caption above, the width is
    // divided by 1.125 first.
    EXPECT_DOUBLE_EQ(f.view.m_aDragPoints[1].y - 100, f.view.m_aDragPoints[1].x - 100);
    g_dwInputTick += 300;
    f.Release(f.At(400, 250), Qt::ShiftModifier);
}

// ---- text ----

TEST(CptDrawViewInput, TypedCharactersAndCommitsReachTheText)
{
    CInputFixture f;
    // A new text is in editing with its caret.
    CCptDrawText* pText = f.AddText(200, 200, u"AB");
    ASSERT_EQ(pText->GetEdit(), 1);
    f.view.setFocus();
    f.view.UpdateCaret();
    f.log.lines.clear();
    f.Key(Qt::Key_X, Qt::NoModifier, false, QStringLiteral("x"));
    // 120 is the character code of "x". The key is sent with its text, since the character comes
    // from there and not from the key code.
    EXPECT_EQ(f.Count(u"DoActiveTextChar( 120,"), 1);
    EXPECT_EQ(f.doc.m_strSnapshotLabel, CString(u"文字列プロパティ変更"));
    // Delete carries the text U+007F in Qt: a key, never a character.
    f.log.lines.clear();
    f.Key(Qt::Key_Delete, Qt::NoModifier, false, QString(QChar(0x7F)));
    EXPECT_EQ(f.Count(u"DoActiveTextChar("), 0);

    // The input method's commit while the caret shows.
    f.view.m_nCaretShown = 1;
    QInputMethodEvent ev;
    // A commit reaches the engine as one call with the whole string, not as a call per character,
    // and it has its own undo label.
    ev.setCommitString(QStringLiteral("日本"));
    QApplication::sendEvent(&f.view, &ev);
    EXPECT_EQ(f.Count(u"AddActiveTextText( 日本 )"), 1);
    EXPECT_EQ(f.doc.m_strSnapshotLabel, CString(u"文字列編集"));
    EXPECT_EQ(pText->GetEdit(), 1);
}

TEST(CptDrawViewInput, CommitPastAHorizontalRollsEndLengthensItAndScrollsToTheEnd)
{
    CInputFixture f(0.5, 2, 700, 500);
    ASSERT_EQ(f.doc.m_cmd.SetActiveLayer2DMode(1), 1);
    f.view.OnUpdate(nullptr, HINT_LAYER_SELECTED, nullptr);
    CCptDrawText* pText = f.AddText(1800, 200, u"A");
    // Set by hand so that the commit is taken without depending on the window's focus.
    f.view.m_nCaretShown = 1;
    QInputMethodEvent ev;
    ev.setCommitString(QStringLiteral("長い文字列を最後まで入力する"));
    QApplication::sendEvent(&f.view, &ev);
    // Guards the premise: unless the text really passes the end at 1920, the checks below would
    // say nothing about lengthening.
    ASSERT_GT(pText->GetRect().right, 1920);
    EXPECT_EQ(f.Layer()->GetWidth(), pText->GetRect().right);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    f.view.m_pHScroll->GetScrollInfo(&si);
    // The last position a scroll bar can reach under the Win32 convention, where nMax is
    // inclusive. With nMax 999 and a page of 400 it is 600.
    EXPECT_EQ(si.nPos, si.nMax - static_cast<int>(si.nPage) + 1);
}

TEST(CptDrawViewInput, CompositionPointFollowsTheCaretAtZoomAndWorkArea)
{
    CInputFixture f(2.0, 2, 900, 700);
    f.doc.m_bWorkAreaMode = 1;
    // The mode was set on the document directly, so the layout has to be run again before the
    // canvas and scroll bars reflect it.
    f.view.LayoutCanvas(0);
    CCptDrawText* pText = f.AddText(300, 200, u"AB");
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(pText->GetCaretInfo(x, y, w, h));
    CPoint pt;
    ASSERT_TRUE(f.view.GetCompositionWindowPos(pt));
    // In work area mode the caption is shifted by half its base size on each axis. With a base
    // width of 1920, a caret at x 300 lies at (300 + 960) * 2 = 2520 pixels before scrolling.
    const double bw = f.doc.m_cmd.GetBaseWidth() / 2.0, bh = f.doc.m_cmd.GetBaseHeight() / 2.0;
    EXPECT_EQ(pt.x, f.view.m_rcCanvas.left + std::lround((x + bw) * 2.0) - f.view.m_pHScroll->GetScrollPos());
    EXPECT_EQ(pt.y, f.view.m_rcCanvas.top + std::lround((y + bh) * 2.0) - f.view.m_pVScroll->GetScrollPos());
}

TEST(CptDrawViewInput, CompositionFontBounds)
{
    CInputFixture f(1.0);
    f.AddText(300, 200, u"AB");
    LOGFONTW lf0{};
    ASSERT_TRUE(f.view.GetCompositionFont(lf0));
    // The size without any bounds, from which the other cases are built. The absolute value is
    // taken because a LOGFONT height is negative when it gives the character height.
    const int m0 = std::abs(static_cast<int>(lf0.lfHeight));
    // Keeps m0 / 2 above 0, because a 0 in these settings means that there is no bound.
    ASSERT_GT(m0, 4);
    const struct { const char* what; int max, min, fix; int want; } cases[] = {
        {"none", 0, 0, 0, m0},
        {"max", m0 / 2, 0, 0, m0 / 2},
        {"min", 0, m0 * 2, 0, m0 * 2},
        {"fixed wins", m0 / 2, m0 * 2, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_settings.nImeFontSizeMax = c.max;
        g_settings.nImeFontSizeMin = c.min;
        g_settings.nImeFontSizeFix = c.fix;
        LOGFONTW lf{};
        ASSERT_TRUE(f.view.GetCompositionFont(lf));
        EXPECT_EQ(std::abs(static_cast<int>(lf.lfHeight)), c.want);
        // The width shrinks or grows with the height, in integer arithmetic. A font 40 high and 10
        // wide forced to 20 becomes 5 wide.
        EXPECT_EQ(lf.lfWidth, c.want == m0 ? lf0.lfWidth : lf0.lfWidth * c.want / m0);
        EXPECT_EQ(lf.lfItalic, 0);
    }
    // A height scaled to 0 keeps its width when a size is forced.
    f.doc.m_dZoom = 0.001;
    // Removes the fixed size left over from the last case, so that the height really comes out as
    // 0.
    g_settings = CCptDrawView::CInputSettings();
    LOGFONTW lfTiny{};
    ASSERT_TRUE(f.view.GetCompositionFont(lfTiny));
    ASSERT_EQ(lfTiny.lfHeight, 0);
    g_settings.nImeFontSizeFix = 12;
    LOGFONTW lfFixed{};
    ASSERT_TRUE(f.view.GetCompositionFont(lfFixed));
    EXPECT_EQ(std::abs(static_cast<int>(lfFixed.lfHeight)), 12);
    // With a height of 0 there is no ratio to scale the width by, and dividing by it must be
    // avoided, so the width stays as it was.
    EXPECT_EQ(lfFixed.lfWidth, lfTiny.lfWidth);
}

TEST(CptDrawViewInput, ArrowPadOpensForTextsWithItsCaption)
{
    const struct { const char* what; bool edit; int mode; bool shown; const char16_t* caption; } cases[] = {
        {"whole text rotation", false, 0, true, u"文字列回転・歪み"},
        {"whole text spacing", false, 2, true, u"文字間・行間"},
        {"character move needs editing", false, 3, false, u"矢印"},
        {"editing rotation", true, 0, true, u"文字回転"},
        {"editing move", true, 3, true, u"文字移動"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CInputFixture f;
        CArrowDialog dlg;
        g_pArrow = &dlg;
        // Three different values show which steps the pad takes: its small step is the first and
        // its large step the second. The 30 goes unused there.
        f.view.SetMoveAmounts(2, 7, 30);
        f.AddText(200, 200, u"AB")->SetEdit(c.edit ? 1 : 0);
        f.view.ShowArrowAdjustWindow(c.mode);
        EXPECT_EQ(dlg.isVisible(), c.shown);
        // In the refused case the dialog stays hidden and also keeps the caption it was created
        // with.
        EXPECT_EQ(dlg.GetWindowText(), CString(c.caption));
        if (c.shown) {
            EXPECT_EQ(dlg.m_nArrowMode, c.mode);
            EXPECT_EQ(dlg.m_nSmallStep, 2);
            EXPECT_EQ(dlg.m_nLargeStep, 7);
        }
        // The dialog ends with this pass of the loop, so the hook must not go on pointing at it.
        g_pArrow = nullptr;
    }
}

// ---- round trip ----

TEST(CptDrawViewInput, DrawnAndTypedCaptionSavesAndReopensTheSame)
{
    std::string tmpl = ::testing::TempDir() + "kwviewinput.XXXXXX";
    // mkdtemp replaces the XXXXXX in place, which is why it gets the string's own buffer and the
    // path is copied only afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const std::string strDir = tmpl;
    const QString path = QString::fromStdString(strDir + "/drawn.qvo");
    {
        CInputFixture f;
        f.view.setFocus();
        f.view.SetTool(33288);
        f.Drag(f.At(200, 100), f.At(600, 400));
        // 33283 is the text tool. A press and release without held time place a text in editing,
        // ready for the letters below.
        f.view.SetTool(33283);
        f.Press(f.At(800, 500));
        f.Release(f.At(800, 500));
        for (const char* c : {"A", "B"})
            f.Key(Qt::Key_A + (c[0] - 'A'), Qt::NoModifier, false, QString::fromLatin1(c));
        ASSERT_EQ(f.Objects(), 2);

        // Plays the user in the file dialog by choosing the path and accepting. The cast is needed
        // because accept() is protected in QFileDialog but public in QDialog.
        KwSetFileDialogShownHook([path](CCptDrawFileDialog& dlg) {
            dlg.GetFileDialog().selectFile(path);
            static_cast<QDialog&>(dlg.GetFileDialog()).accept();
        });
        ASSERT_EQ(f.doc.DoFileSaveNew(0), 1);
        KwSetFileDialogShownHook(nullptr);
        // Typed between the two saves, so that finding "ABC" on reopening proves the overwriting
        // save and not just the first one.
        f.Key(Qt::Key_C, Qt::NoModifier, false, QStringLiteral("C"));
        ASSERT_EQ(f.doc.DoFileSaveOverWrite(0, 0), 1);
        const CString strPath(path.toStdU16String());

        // A second document beside the first, which stays open so that the two can be compared
        // object by object.
        CViewTestDoc again;
        ASSERT_TRUE(again.OnOpenDocument(strPath.GetString()));
        CLayer* pBefore = f.Layer();
        CLayer* pAfter = again.m_cmd.GetLayerCtrl()->GetActiveLayerPtr();
        ASSERT_EQ(pAfter->GetObjectMax(), 2);
        // Objects keep the order in which they were added: 0 is the rectangle and 1 the text.
        for (int i = 0; i < 2; ++i) {
            CCptDrawObject* a = pBefore->GetObjectsArray()[size_t(i)];
            CCptDrawObject* b = pAfter->GetObjectsArray()[size_t(i)];
            SCOPED_TRACE(i);
            EXPECT_EQ(a->GetType(), b->GetType());
            EXPECT_EQ(RectOf(a).left, RectOf(b).left);
            EXPECT_EQ(RectOf(a).top, RectOf(b).top);
        }
        // The text's box follows its layout; the rectangle's is stored.
        EXPECT_EQ(RectOf(pAfter->GetObjectsArray()[0]).right, RectOf(pBefore->GetObjectsArray()[0]).right);
        EXPECT_EQ(RectOf(pAfter->GetObjectsArray()[0]).bottom, RectOf(pBefore->GetObjectsArray()[0]).bottom);
        auto* pText = static_cast<CCptDrawText*>(pAfter->GetObjectsArray()[1]);
        // The cast above checks nothing, so the type is confirmed before the text is read.
        ASSERT_EQ(pText->GetType(), 1);
        EXPECT_EQ(pText->GetText(), CString(u"ABC"));
    }
    // Outside the inner block, so both documents are gone before their folder is deleted.
    std::filesystem::remove_all(strDir);
}

TEST(CptDrawViewInput, EnterInTheWidthFieldResizesAndIsConsumed)
{
    CInputFixture f;
    CCptDrawObject* p = f.AddRect(200, 200, 400, 400);
    // The rectangle was added past the view, so the fields are filled from it before one is
    // changed.
    f.view.UpdateSizeFields();
    CWnd* pField = f.view.GetStatusControl(1014);
    ASSERT_NE(pField, nullptr);
    pField->SetWindowText(u"300");
    // Enter is handed to PreTranslateMessage as a Win32 message, without a Qt key event.
    MSG msg{};
    msg.message = WM_KEYDOWN;
    msg.wParam = KW_VK_RETURN;
    QApplication::setActiveWindow(&f.view);
    pField->setFocus();
    QApplication::processEvents();
    // The focus decides which field Enter applies to. It may sit on a child widget inside the
    // field, so that counts too.
    ASSERT_TRUE(pField->hasFocus() || pField->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(f.view.PreTranslateMessage(&msg));
    EXPECT_EQ(RectOf(p).right - RectOf(p).left, 300);
}

TEST(CptDrawViewInput, CursorFollowsToolHandleAndCanvas)
{
    CInputFixture f;
    f.AddRect(200, 200, 600, 400);
    f.view.SetTool(33288);
    f.Move(f.At(100, 100));
    EXPECT_EQ(f.view.cursor().shape(), Qt::BitmapCursor);
    // Every custom cursor has the shape BitmapCursor, so the hot spot tells them apart: (7,7) for
    // the rectangle tool and (8,8) for the hand.
    EXPECT_EQ(f.view.cursor().hotSpot(), QPoint(7, 7));
    f.Move(QPoint(2, 2));   // the dark surround
    EXPECT_EQ(f.view.cursor().shape(), Qt::ArrowCursor);
    KwSetKeyState(32, 1);
    f.Move(f.At(100, 100));
    EXPECT_EQ(f.view.cursor().hotSpot(), QPoint(8, 8));
    KwSetKeyState(32, 0);
    f.view.SetTool(33281);
    f.Move(f.At(600, 400));   // the bottom-right handle
    EXPECT_EQ(f.view.cursor().shape(), Qt::SizeFDiagCursor);
    f.Move(f.At(400, 300));   // the rotation grip at the centre
    EXPECT_EQ(f.view.cursor().shape(), Qt::BitmapCursor);
    f.Move(f.At(1000, 800));
    EXPECT_EQ(f.view.cursor().shape(), Qt::ArrowCursor);
    // The status field shows caption coordinates, not pixels: at zoom 0.25 the pointer is 250
    // pixels across the canvas and the field says 1000.
    EXPECT_EQ(f.view.GetStatusControl(1024)->GetWindowText(), CString(u"1000,800"));
}

TEST(CptDrawViewInput, HeldSelectDragsMoveAHandleOrSelectByBand)
{
    // A handle: the bottom-right corner of the selection moves there.
    {
        CInputFixture f;
        f.AddRect(200, 200, 600, 400);
        // No tool is set, since a new view starts with select. The drag begins exactly on the
        // corner, which takes hold of the handle instead of the whole object.
        f.Drag(f.At(600, 400), f.At(800, 500));
        EXPECT_EQ(f.Count(u"MoveActivePoint( "), 1);
        EXPECT_EQ(f.doc.m_strSnapshotLabel, CString(u"頂点移動"));
        EXPECT_TRUE(f.Hinted(HINT_PROPERTIES_CHANGED));
    }
    // A band round one of two objects from empty canvas.
    {
        CInputFixture f;
        CCptDrawObject* pA = f.AddRect(200, 200, 400, 400);
        f.AddRect(1000, 200, 1200, 400);
        f.doc.m_cmd.DeselectAllObject();
        f.ready.clear();
        f.Drag(f.At(100, 100), f.At(500, 500));
        // A band is logged with four numbers, left, top, right and bottom, while a plain click
        // logs only a point.
        EXPECT_EQ(f.Journal().back(), u"SelectObject( (100,100,500,500), 0 )");
        EXPECT_EQ(f.Lc().GetOneActiveObject(), pA);
        // Selection snapshots are off by default; the hint still goes out.
        EXPECT_TRUE(f.Hinted(HINT_SELECTION_CHANGED));
    }
}

TEST(CptDrawViewInput, DoubleClickOnATextSwitchesItsEditing)
{
    const struct { int direct; const char16_t* journal; } cases[] = {
        {0, u"SwitchActiveTextEdit( ("},
        {1, u"SwitchActiveTextEdit()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direct);
        CInputFixture f;
        g_settings.nTextDirectInput = c.direct;
        CCptDrawText* pText = f.AddText(300, 300, u"ABCD");
        pText->SetEdit(0);
        const RECT r = RectOf(pText);
        const QPoint p = f.At((r.left + r.right) / 2.0 + 3, (r.top + r.bottom) / 2.0 + 3);
        f.log.lines.clear();
        f.ready.clear();
        f.Mouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton);
        f.Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton);
        // Without direct input the command carries the clicked point; with it the command has no
        // arguments. Neither prefix matches the other form.
        EXPECT_EQ(f.Count(c.journal), 1);
        EXPECT_EQ(pText->GetEdit(), 1);
        EXPECT_TRUE(f.Hinted(HINT_PROPERTIES_CHANGED));
    }
}

// Enter on a selected text of a saved caption opens the text for editing
// and leaves the caption unmodified, with direct input on or off; the next
// typed letter modifies it.
TEST(CptDrawViewInput, EnterOpeningATextForEditingLeavesTheCaptionUnmodified)
{
    for (const int nDirect : {0, 1}) {
        SCOPED_TRACE(nDirect);
        CInputFixture f;
        g_settings.nTextDirectInput = nDirect;
        CCptDrawText* pText = f.AddText(300, 300, u"KW");
        pText->SetEdit(0);
        // Clears the changes made by the setup, which stands for a caption that has just been
        // saved.
        f.doc.SetModifiedFlag(FALSE);
        f.view.setFocus();
        f.Key(Qt::Key_Return, Qt::NoModifier, false, QStringLiteral("\r"));
        EXPECT_EQ(pText->GetEdit(), 1);
        // Enter arrives with the text "\r", which must open the text and not be inserted into it.
        EXPECT_EQ(pText->GetText(), CString(u"KW"));
        EXPECT_FALSE(f.doc.IsModified());
        f.Key(Qt::Key_X, Qt::NoModifier, false, QStringLiteral("x"));
        EXPECT_TRUE(f.doc.IsModified());
    }
}

// Choosing the select tool while a text is edited leaves the edit and keeps
// the text selected; with the text not in edit it only changes the tool.
TEST(CptDrawViewInput, TheSelectToolLeavesATextsEditing)
{
    for (const int nEdit : {1, 0}) {
        SCOPED_TRACE(nEdit);
        CInputFixture f;
        CCptDrawText* pText = f.AddText(300, 300, u"ABCD");
        pText->SetEdit(nEdit);
        f.view.SetTool(33283);
        f.log.lines.clear();
        f.ready.clear();
        // Sent as a command and not through SetTool, so that the command's own handling, which
        // ends the editing, is what runs.
        f.view.OnCmdMsg(33281, CN_COMMAND, nullptr);
        EXPECT_EQ(f.view.GetTool(), 33281);
        EXPECT_EQ(pText->GetEdit(), 0);
        EXPECT_EQ(f.Lc().GetOneActiveObject(), pText);
        // nEdit is also the expected count: one switch if the text was in editing, none if it was
        // not.
        EXPECT_EQ(f.Count(u"SwitchActiveTextEdit("), nEdit);
        EXPECT_EQ(f.Hinted(HINT_PROPERTIES_CHANGED), nEdit == 1);
    }
}

TEST(CptDrawViewInput, OneClickToolsPlaceAtThePointOrNothingWhenCancelled)
{
    {
        CInputFixture f;
        f.view.SetTool(33308);
        f.Press(f.At(300, 200));
        f.Release(f.At(300, 200));
        // One click without held time is enough for this tool; the time limit of the select drags
        // does not apply.
        EXPECT_EQ(f.Count(u"AddNewTxtTimer( (300.000000,200.000000) )"), 1);
        EXPECT_EQ(f.doc.m_strSnapshotLabel, CString(u"文字タイマー追加"));
        EXPECT_EQ(f.view.GetTool(), 33281);
    }
    {
        CInputFixture f;
        // Cancels the file dialog that this tool opens before it can place anything. The hook must
        // be removed afterwards, as it is not tied to this fixture.
        KwSetFileDialogShownHook([](CCptDrawFileDialog& dlg) { dlg.GetFileDialog().reject(); });
        f.view.SetTool(33309);
        f.Press(f.At(300, 200));
        f.Release(f.At(300, 200));
        KwSetFileDialogShownHook(nullptr);
        EXPECT_EQ(f.Count(u"AddNewPixTImer("), 0);
        // Backs up the journal check above, which on its own would also pass if the command were
        // logged under another name.
        EXPECT_EQ(f.Objects(), 0);
        EXPECT_EQ(f.view.GetTool(), 33281);
    }
}

TEST(CptDrawViewInput, AltArrowsInTextEditingMoveTheTextsCharacters)
{
    const struct { int direct; Mods mods; const char16_t* journal; } cases[] = {
        {0, Qt::AltModifier, u"ArrowMoveActiveText( 2, 3, 1 )"},
        {0, Qt::AltModifier | Qt::ShiftModifier, u"ArrowMoveActiveText( 2, 3, 10 )"},
        {0, Qt::AltModifier | Qt::ControlModifier, u"ArrowMoveActiveText( 2, 3, 5 )"},
        {1, Qt::AltModifier | Qt::ShiftModifier, u"ArrowMoveActiveText( 2, 3, 5 )"},
        {1, Qt::AltModifier | Qt::ControlModifier, u"ArrowMoveActiveText( 2, 3, 10 )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.journal).toStdString() + " direct " + std::to_string(c.direct));
        CInputFixture f;
        g_settings.nTextDirectInput = c.direct;
        f.AddText(200, 200, u"AB");
        f.view.UpdateCaret();
        // The Alt arrows act on characters only in this mode, which UpdateCaret has to set first.
        ASSERT_EQ(f.view.m_nTextEditMode, 1);
        f.log.lines.clear();
        EXPECT_TRUE(f.Key(Qt::Key_Right, c.mods));
        // Compares the whole journal, so a stray object or caret move would fail as well. Direct
        // input exchanges the steps: Shift gives 10 and Control 5 without it, and the reverse with
        // it.
        EXPECT_EQ(f.Journal(), std::vector<std::u16string>({c.journal}));
    }
}

TEST(CptDrawViewInput, InputMethodIsOnOnlyWhileTheCaretShows)
{
    CInputFixture f;
    QApplication::setActiveWindow(&f.view);
    f.view.setFocus();
    QApplication::processEvents();
    // The caret shows only in a view that has the focus, so the test stops here if the platform
    // did not grant it.
    ASSERT_TRUE(f.view.hasFocus());
    CCptDrawText* pText = f.AddText(200, 200, u"AB");
    f.view.UpdateCaret();
    EXPECT_EQ(f.view.m_nCaretShown, 1);
    EXPECT_TRUE(f.view.testAttribute(Qt::WA_InputMethodEnabled));
    // Called through QWidget, where the method is public whatever access the view gives its own
    // override.
    EXPECT_TRUE(static_cast<QWidget&>(f.view).inputMethodQuery(Qt::ImEnabled).toBool());
    const QRect rc = static_cast<QWidget&>(f.view).inputMethodQuery(Qt::ImCursorRectangle).toRect();
    CPoint pt;
    ASSERT_TRUE(f.view.GetCompositionWindowPos(pt));
    // The rectangle given to Qt and the composition point must agree, or the candidate window
    // would open away from the caret.
    EXPECT_EQ(rc.topLeft(), QPoint(pt.x, pt.y));
    EXPECT_GE(f.view.m_nCaretW, 2);
    EXPECT_GE(f.view.m_nCaretH, 2);

    pText->SetEdit(0);
    f.view.UpdateCaret();
    EXPECT_EQ(f.view.m_nCaretShown, 0);
    EXPECT_FALSE(f.view.testAttribute(Qt::WA_InputMethodEnabled));
    // Direct input wants the caret of a text that is not in editing.
    g_settings.nTextDirectInput = 1;
    // The setting takes effect only at the next update of the caret, so it is asked for
    // explicitly.
    f.view.UpdateCaret();
    EXPECT_EQ(f.view.m_nCaretShown, 1);
}
