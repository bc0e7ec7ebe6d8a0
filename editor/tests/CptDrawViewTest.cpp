// The canvas view on a real engine document offscreen: layout and
// geometry, zoom by the wheel, document hints, the Ctrl timer, the editing
// marks over the picture and the status row. Pixels come from grabbing the
// view.
#include "editor/view/CptDrawView.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawScrollBar.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/document/FrameBufferImage.h"
#include "editor/tests/KitTestSupport.h"
#include "editor/frame/MainFrame.h"
#include "editor/tests/ViewOnFrame.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/DrawInfo.h"
#include "engine/tests/LogLines.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/QtMessagePump.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWPixelKernels.h"
#include "raster/tests/KernelTargets.h"

namespace {

// The colours are opaque ARGB values and are compared for exact equality with pixels of an ARGB32
// image, so the alpha byte has to be FF.
constexpr QRgb kBlue = 0xFF00BEFF;
constexpr QRgb kPink = 0xFFFF0080;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kMagenta = 0xFFFF00FF;
constexpr QRgb kOrange = 0xFFFF7D00;
constexpr QRgb kWhite = 0xFFFFFFFF;

// The view's hooks are plain function pointers and cannot carry state, so the faked key and clock
// live in globals. The clock stands still: a test sets an elapsed time by putting the press time
// before g_dwTick, and 100000 leaves room to subtract without wrapping the unsigned value.
bool g_bCtrl = false;
DWORD g_dwTick = 100000;
bool FakeCtrl() { return g_bCtrl; }
DWORD FakeTick() { return g_dwTick; }

// The view on its frame, with the Ctrl state and the clock the test's.
struct CViewFixture : CViewOnFrame {
    // At the default zoom of 0.25 a caption of 1920 by 1080 takes 480 by 270 pixels and fits the
    // default view without scrolling, which At() relies on.
    explicit CViewFixture(int nWidth = 1000, int nHeight = 700, double dZoom = 0.25)
        : CViewOnFrame(nWidth, nHeight, dZoom)
    {
        // The old hooks are already saved here: the member initialisers of m_pfnCtrl and m_pfnTick
        // run before this body, though they are declared further down.
        CCptDrawView::s_pfnCtrlHeld = FakeCtrl;
        CCptDrawView::s_pfnTickCount = FakeTick;
        // A test may end with Ctrl held, as the polyline test does, so each fixture starts from a
        // released key.
        g_bCtrl = false;
    }
    // This body runs before the base class is destroyed, so the real hooks are back in place while
    // the view itself is torn down.
    ~CViewFixture()
    {
        CCptDrawView::s_pfnCtrlHeld = m_pfnCtrl;
        CCptDrawView::s_pfnTickCount = m_pfnTick;
    }
    bool (*m_pfnCtrl)() = CCptDrawView::s_pfnCtrlHeld;
    DWORD (*m_pfnTick)() = CCptDrawView::s_pfnTickCount;
    CLayerCtrl& Lc() { return *doc.m_cmd.GetLayerCtrl(); }
    // Renders the view afresh into an image, whatever the screen holds at the time; Shown() is the
    // one to use when stale pixels matter. The conversion fixes the format the colour constants
    // are compared in.
    QImage Grab() { return view.grab().toImage().convertToFormat(QImage::Format_ARGB32); }
    // A canvas pixel of a caption point at the fixture's zoom and origin.
    QPoint At(double x, double y) const
    {
        // No scroll offset is taken off, so this holds only while the caption's origin lies at the
        // canvas corner. At zoom 0.25 the point (400, 600) lands 100 pixels right of and 150 below
        // that corner.
        return QPoint(view.m_rcCanvas.left + static_cast<int>(std::lround(x * doc.m_dZoom)),
                      view.m_rcCanvas.top + static_cast<int>(std::lround(y * doc.m_dZoom)));
    }
    // Either pixel of a 2-pixel line through p along one axis.
    static bool LineAt(const QImage& img, QPoint p, QRgb c, bool bVertical)
    {
        // A 2-pixel line centred on a pixel boundary covers the pixel at p and the one before it,
        // and rounding may put p on either. The neighbour is therefore taken across the line: to
        // the left for a vertical one, above for a horizontal one.
        const QPoint q = bVertical ? QPoint(p.x() - 1, p.y()) : QPoint(p.x(), p.y() - 1);
        return img.pixel(p) == c || img.pixel(q) == c;
    }

};

CString Text(CWnd* p) { return p->GetWindowText(); }

// The canvas as the view painted it when each paint began from a new
// transparent context: black, the picture drawn over it by the painter,
// the marks, then the caret inverted.
QImage CanvasPaintedWhole(CCptDrawView& view)
{
    const int cw = view.m_rcCanvas.Width(), ch = view.m_rcCanvas.Height();
    CDC mem(cw, ch);
    int x0 = 0, y0 = 0, bChanged = 0;
    // The fetch also fills x0 and y0, the origin the marks are drawn from, so it has to come
    // before DrawOverlays.
    CKWFrameBuffer* pFb = view.FetchCanvasPicture(cw, ch, x0, y0, bChanged);
    // Without a picture, or with one whose IsBuffer() is nonzero, the black ground is skipped too
    // and the marks go straight onto the new context.
    if (pFb != nullptr && !pFb->IsBuffer()) {
        mem.FillSolidRect(0, 0, cw, ch, RGB(0, 0, 0));
        QPainter p(mem.GetImage());
        p.drawImage(QRect(0, 0, cw, ch), FrameBufferImage(*pFb));
    }
    view.DrawOverlays(&mem, x0, y0);
    // The caret's place is kept in view coordinates while this context starts at the canvas
    // corner, hence the subtraction. It comes last because inverting depends on the pixels already
    // there, marks included.
    if (view.m_nCaretShown)
        view.InvertRects(&mem, {CRect(view.m_nCaretX - view.m_rcCanvas.left, view.m_nCaretY - view.m_rcCanvas.top,
                                      view.m_nCaretX - view.m_rcCanvas.left + view.m_nCaretW,
                                      view.m_nCaretY - view.m_rcCanvas.top + view.m_nCaretH)});
    return mem.GetImage()->convertToFormat(QImage::Format_ARGB32);
}

// What the screen shows of the view: the offscreen platform grabs a window
// from its backing store.
QImage Shown(CCptDrawView& view)
{
    // Reading the window's stored pixels, not rendering again, is what reveals a region that a
    // partial repaint left out. The view needs a native window for this, as windowHandle() is null
    // without one.
    return view.windowHandle()->screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage CanvasPart(const QImage& img, const CRect& rc) { return img.copy(rc.left, rc.top, rc.Width(), rc.Height()); }

} // namespace

TEST(CptDrawView, SmallCaptionIsCentredInTheSurroundAndLargeOneScrolls)
{
    const struct { const char* what; double zoom; bool scrolls; } cases[] = {
        {"quarter size fits", 0.25, false},
        {"full size overflows", 1.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CViewFixture f(1000, 700, c.zoom);
        const CRect& cv = f.view.m_rcCanvas;
        const CRect& cl = f.view.m_rcClient;
        EXPECT_EQ(f.view.m_pHScroll->IsWindowEnabled() != 0, c.scrolls);
        EXPECT_EQ(f.view.m_pVScroll->IsWindowEnabled() != 0, c.scrolls);
        const QImage img = f.Grab();
        if (!c.scrolls) {
            EXPECT_EQ(cv.Width(), 480);
            EXPECT_EQ(cv.Height(), 270);
            EXPECT_EQ(cv.left, (cl.Width() - 480) / 2);
            EXPECT_EQ(cv.top, (cl.Height() - 270) / 2);
            // The point (2, 2) is near the view's corner and, with the small caption centred, well
            // outside the canvas, so it shows the surround.
            EXPECT_EQ(img.pixel(2, 2), qRgb(40, 40, 40));
            // One point on each side of the border line. Right and bottom of the rectangle are
            // exclusive, so they already name the first pixel outside, while left and top need one
            // taken off.
            const QPoint lines[] = {{cv.left + 10, cv.top - 1}, {cv.left + 10, cv.bottom},
                                    {cv.left - 1, cv.top + 10}, {cv.right, cv.top + 10}};
            for (const QPoint& p : lines) EXPECT_EQ(img.pixel(p), qRgb(20, 20, 20)) << p.x() << "," << p.y();
        } else {
            EXPECT_EQ(cv.Width(), cl.Width());
            EXPECT_EQ(cv.Height(), cl.Height());
        }
        // The status row under the horizontal bar.
        EXPECT_EQ(img.pixel(14 * g_nCellWidth + 4, f.view.height() - 2), qRgb(85, 85, 85));
    }
}

TEST(CptDrawView, WorkAreaPutsTheCaptionOriginHalfABaseSizeIn)
{
    CViewFixture f(1200, 800, 0.25);
    // The mode is set directly on the document, so the view knows nothing of it until LayoutCanvas
    // runs.
    f.doc.m_bWorkAreaMode = 1;
    f.view.LayoutCanvas(0);
    const CRect& cv = f.view.m_rcCanvas;
    // The work area is twice the base width: 2 * 1920 * 0.25 = 960 pixels. Half a base size in
    // from its corner is 960 * 0.25 = 240 across and 540 * 0.25 = 135 down, the offsets used
    // below.
    ASSERT_EQ(cv.Width(), 960);
    int nInside = 0;
    const tagDBLPOINT p = f.view.ClientToCanvasPoint(CPoint(cv.left + 240, cv.top + 135), TRUE, &nInside);
    EXPECT_DOUBLE_EQ(p.x, 0);
    EXPECT_DOUBLE_EQ(p.y, 0);
    EXPECT_EQ(nInside, 1);
    // A point far outside comes back clamped to the work area's corner, (-960, -540) in caption
    // units, and the flag is what tells it from a real hit there.
    const tagDBLPOINT q = f.view.ClientToCanvasPoint(CPoint(-500, -500), TRUE, &nInside);
    EXPECT_DOUBLE_EQ(q.x, -960);
    EXPECT_DOUBLE_EQ(q.y, -540);
    EXPECT_EQ(nInside, 0);
    // The way back from caption to client coordinates has to agree with the conversion above.
    const CPoint back = f.view.CanvasToClientPoint(0, 0);
    EXPECT_EQ(back.x, cv.left + 240);
    EXPECT_EQ(back.y, cv.top + 135);
}

TEST(CptDrawView, CtrlWheelZoomsAboutTheViewCentreWithinItsLimits)
{
    // A notch of 120 adds or takes 0.1 without snapping to round tens, so 0.55 gives 0.65. Two
    // notches down from 0.15 would give -0.05 and stop at 0.1; two up from 3.95 would give 4.15
    // and stop at 4.0.
    const struct { double start; int delta; double zoom; } cases[] = {
        {1.0, 120, 1.1}, {1.0, -120, 0.9}, {0.55, 120, 0.65}, {0.15, -240, 0.1}, {3.95, 240, 4.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        CViewFixture f(800, 600, c.start);
        // Off the middle, so that keeping the centre is seen.
        f.view.OnHScroll(SB_LINEDOWN);
        f.view.OnVScroll(SB_LINEUP);
        const tagDBLPOINT before = f.view.GetViewCentre();
        // The 0x8 is MK_CONTROL: here Ctrl arrives with the wheel message itself, while the faked
        // key state stays released.
        f.view.OnMouseWheel(0x8, static_cast<short>(c.delta), CPoint(0, 0));
        EXPECT_NEAR(f.doc.m_dZoom, c.zoom, 1e-9);
        // The view must have laid itself out for the new zoom before the handler returns;
        // otherwise the centre read next would belong to the old layout.
        EXPECT_EQ(f.view.m_dLayoutZoom, f.doc.m_dZoom);
        const tagDBLPOINT after = f.view.GetViewCentre();
        // An axis whose bar is disabled fits the view and is centred by the layout, so there is no
        // position to keep. The tolerance is two screen pixels turned into caption units, for
        // example 20 units at zoom 0.1.
        if (f.view.m_pHScroll->IsWindowEnabled()) { EXPECT_NEAR(after.x, before.x, 2 / f.doc.m_dZoom); }
        if (f.view.m_pVScroll->IsWindowEnabled()) { EXPECT_NEAR(after.y, before.y, 2 / f.doc.m_dZoom); }
    }
}

TEST(CptDrawView, ZoomBoxShowsWholeZoomsBareAndFractionalOnesWithTwoDecimals)
{
    // Whole refers to the factor and not to the percentage: 2.0 is shown as 200%, but 0.5 as
    // 50.00%.
    const struct { double zoom; const char16_t* text; } cases[] = {
        {1.0, u"100%"}, {2.0, u"200%"}, {0.5, u"50.00%"}, {0.65, u"65.00%"}, {0.125, u"12.50%"},
    };
    CViewFixture f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        f.doc.m_dZoom = c.zoom;
        // The zoom is written straight into the document, so a layout is needed to carry it into
        // the box.
        f.view.LayoutCanvas(1);
        EXPECT_EQ(f.view.m_pZoom->GetEditField()->text(), QString::fromUtf16(c.text));
    }
}

TEST(CptDrawView, HintsLayOutFillTheFieldsAndReachTheFrame)
{
    CViewFixture f(800, 600, 1.0);
    ASSERT_EQ(f.doc.m_cmd.AddNewRect({100, 100}, {300, 200}, 0), 1);
    // The typed text is a marker. It survives a hint that leaves the fields alone and is replaced
    // by the real width once the selection hint refills them.
    f.view.m_pEditW->SetWindowText(u"typed");
    f.view.OnUpdate(nullptr, HINT_OBJECT_EDITED, nullptr);
    EXPECT_EQ(Text(f.view.m_pEditW), CString(u"typed"));
    f.view.OnUpdate(nullptr, HINT_SELECTION_CHANGED, nullptr);
    const RECT r = f.Lc().GetActiveObjectGroupRect();
    CString w;
    w.Format(u"%d", r.right - r.left);
    EXPECT_EQ(Text(f.view.m_pEditW), w);

    // The position after the fixture's setup is the reference for a centred view.
    const int nCentre = f.view.m_pHScroll->GetScrollPos();
    // The hints for an opened or replaced drawing bring the view back to the centre; the other
    // four must leave the user's scroll position as it is.
    const struct { LPARAM hint; bool recentres; } cases[] = {
        {HINT_DOC_OPENED, true}, {HINT_DRAWING_REPLACED, true}, {HINT_DOC_SAVED, false},
        {HINT_LAYER_SELECTED, false}, {HINT_OBJECTS_ADDED, false}, {HINT_EDIT_COMMAND, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        f.view.OnHScroll(SB_LINEDOWN);
        const int nMoved = f.view.m_pHScroll->GetScrollPos();
        ASSERT_NE(nMoved, nCentre);
        // Clearing first lets the check below demand exactly one notice, carrying the hint's own
        // number.
        f.ready.clear();
        f.view.OnUpdate(nullptr, c.hint, nullptr);
        EXPECT_EQ(f.view.m_pHScroll->GetScrollPos(), c.recentres ? nCentre : nMoved);
        EXPECT_EQ(f.ready, std::vector<int>({static_cast<int>(c.hint)}));
        // Recentres the view so that the next case starts from nCentre again. The notice this adds
        // is cleared before that case is checked.
        f.view.OnUpdate(nullptr, HINT_DOC_OPENED, nullptr);
    }
}

TEST(CptDrawView, CtrlChangeRepaintsOnTheNextTick)
{
    CViewFixture f;
    struct CPaints : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // Counts the paint and lets it go on to the view, since returning false does not
            // consume the event.
            if (e->type() == QEvent::Paint) ++n;
            return false;
        }
    } paints;
    f.view.installEventFilter(&paints);
    // The first tick and the event loop use up the paints left from setup, so that the count below
    // starts from a settled view.
    f.view.OnTimer(213);
    QApplication::processEvents();
    paints.n = 0;
    // With Ctrl unchanged since the last tick, a tick must not cause a repaint.
    f.view.OnTimer(213);
    QApplication::processEvents();
    EXPECT_EQ(paints.n, 0);
    g_bCtrl = true;
    f.view.OnTimer(213);
    QApplication::processEvents();
    EXPECT_GT(paints.n, 0);
    f.view.removeEventFilter(&paints);
}

TEST(CptDrawView, RollingLayerScrollsFurtherAndShowsItsLength)
{
    CViewFixture f(800, 600, 0.25);
    ASSERT_EQ(f.doc.m_cmd.SetActiveLayer2DMode(2), 1);
    ASSERT_EQ(f.doc.m_cmd.SetActiveLayerScrollLength(4000), 1);
    // The commands changed only the document; the hint makes the view lay out again and refresh
    // the status row.
    f.view.OnUpdate(nullptr, HINT_LAYER_SELECTED, nullptr);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    f.view.m_pVScroll->GetScrollInfo(&si);
    // The length of 4000 at zoom 0.25 is 1000 pixels, and the range counts from 0, so its last
    // position is 999.
    EXPECT_EQ(si.nMax, 999);
    EXPECT_TRUE(f.view.m_pVScroll->IsWindowEnabled());
    EXPECT_EQ(Text(f.view.GetStatusControl(1026)), CString(u"1920,4000"));
}

TEST(CptDrawView, SelectionFramesAreBlueWithTheLastPink)
{
    CViewFixture f;
    ASSERT_EQ(f.doc.m_cmd.AddNewRect({100, 100}, {500, 300}, 0), 1);
    ASSERT_EQ(f.doc.m_cmd.AddNewRect({800, 400}, {1200, 800}, 0), 1);
    // The first two objects added to the layer are found under the numbers 5000 and 5001, in the
    // order they were made.
    CCptDrawObject* pFirst = f.Lc().GetLayer(0)->GetObjectW(5000);
    CCptDrawObject* pSecond = f.Lc().GetLayer(0)->GetObjectW(5001);
    ASSERT_EQ(f.doc.m_cmd.SelectObject(pFirst, 0), 1);
    QImage img = f.Grab();
    RECT r = pFirst->GetRect();
    // A quarter of the way down the left edge keeps the sample away from the handles at the
    // corners and at the middle of the side.
    EXPECT_TRUE(f.LineAt(img, f.At(r.left, r.top + (r.bottom - r.top) / 4), kPink, true));

    // The second argument of 1 adds to the selection, so both frames show: the first turns blue
    // and the newly added one takes over the pink.
    ASSERT_EQ(f.doc.m_cmd.SelectObject(pSecond, 1), 1);
    img = f.Grab();
    EXPECT_TRUE(f.LineAt(img, f.At(r.left, r.top + (r.bottom - r.top) / 4), kBlue, true));
    r = pSecond->GetRect();
    EXPECT_TRUE(f.LineAt(img, f.At(r.left, r.top + (r.bottom - r.top) / 4), kPink, true));
}

TEST(CptDrawView, LockedFrameStaysWhileTheOthersFollowAMove)
{
    CViewFixture f;
    ASSERT_EQ(f.doc.m_cmd.AddNewRect({100, 100}, {500, 300}, 0), 1);
    ASSERT_EQ(f.doc.m_cmd.AddNewRect({800, 400}, {1200, 800}, 0), 1);
    CCptDrawObject* pLocked = f.Lc().GetLayer(0)->GetObjectW(5000);
    CCptDrawObject* pFree = f.Lc().GetLayer(0)->GetObjectW(5001);
    ASSERT_EQ(f.doc.m_cmd.SelectObject(pLocked, 0), 1);
    ASSERT_EQ(f.doc.m_cmd.SelectObject(pFree, 1), 1);
    pLocked->SetLock(1);
    // The drag is set up in the view's own fields in place of mouse messages. Handle 0 moves the
    // selection, the two points make the move 400 units right and none down, and a press 500 ms
    // ago is past the preview's delay.
    f.view.m_nDragTool = 33281;
    f.view.m_nDragHandle = 0;
    f.view.m_aDragPoints = {{600, 600}, {1000, 600}};
    f.view.m_dwPressTime = g_dwTick - 500;
    const QImage img = f.Grab();
    const RECT a = pLocked->GetRect(), b = pFree->GetRect();
    // The locked frame stays at its own place and is red. Sampling 40 units below the top, 10
    // pixels at this zoom, avoids the corner handle.
    EXPECT_TRUE(f.LineAt(img, f.At(a.left, a.top + 40), kRed, true));
    EXPECT_TRUE(f.LineAt(img, f.At(b.left + 400, b.top + 40), kPink, true));
    // The free object's frame must have left its old place, not merely been drawn a second time at
    // the new one.
    EXPECT_FALSE(f.LineAt(img, f.At(b.left, b.top + 40), kPink, true));
}

TEST(CptDrawView, DragPreviewWaitsTwoHundredMilliseconds)
{
    // The limit is strict: at exactly 200 ms nothing is shown yet, and at 201 the preview appears.
    const struct { DWORD elapsed; bool shown; } cases[] = {{100, false}, {200, false}, {201, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsed);
        CViewFixture f;
        f.view.m_nDragTool = 33281;
        // With handle -1 the same tool previews a new box between the two points. The document has
        // no object, so a blue pixel on the box's left edge at (400, 600) can only come from the
        // preview.
        f.view.m_nDragHandle = -1;
        f.view.m_aDragPoints = {{400, 400}, {1200, 800}};
        f.view.m_dwPressTime = g_dwTick - c.elapsed;
        const QImage img = f.Grab();
        EXPECT_EQ(f.LineAt(img, f.At(400, 600), kBlue, true), c.shown);
    }
}

TEST(CptDrawView, CtrlHidesTheBoxHandlesOfAPolyline)
{
    CViewFixture f;
    std::vector<CDblPoint> pts = {{200, 200}, {1000, 600}, {400, 900}};
    ASSERT_EQ(f.doc.m_cmd.AddNewPolyline(&pts), 1);
    CCptDrawObject* p = f.Lc().GetOneActiveObject();
    ASSERT_NE(p, nullptr);
    const int n = p->GetPointCnt();
    ASSERT_GT(n, 8);
    // The top-right corner of the box, where the polyline has no point.
    const tagDBLPOINT box = p->GetPoint(n - 5);
    // These checks pin down what the index n - 5 stands for. The points span 200 to 1000 across
    // and 200 to 900 down, so a point right of 900 and above 300 is near the top-right corner,
    // where the polyline itself has none.
    ASSERT_GT(box.x, 900);
    ASSERT_LT(box.y, 300);
    for (bool bCtrl : {false, true}) {
        SCOPED_TRACE(bCtrl);
        g_bCtrl = bCtrl;
        const QImage img = f.Grab();
        // Compares two truth values: the pixel must be white exactly when Ctrl is not held.
        EXPECT_EQ(img.pixel(f.At(box.x, box.y)) == kWhite, !bCtrl);
        // The polyline's own points keep their handles.
        EXPECT_EQ(img.pixel(f.At(400, 900)), kWhite);
    }
}

TEST(CptDrawView, BezierWithSecondPointSelectedShowsOrangeTangentAndHollowAnchor)
{
    CViewFixture f(1000, 700, 0.5);
    std::vector<CDblPoint> pts = {{200, 300}, {600, 200}, {800, 600}, {1200, 300}};
    ASSERT_EQ(f.doc.m_cmd.AddNewBezierCurve(&pts), 1);
    CCptDrawObject* p = f.Lc().GetOneActiveObject();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetType(), 8);
    ASSERT_EQ(f.doc.m_cmd.SelectPoint(2), 1);
    // Both bars go to their start before the origin is read from them, so that x0 and y0 describe
    // the position the picture is grabbed at.
    f.view.OnHScroll(6);   // SB_TOP
    f.view.OnVScroll(6);
    const int x0 = static_cast<int>(std::lround(f.view.ViewToCanvasX(f.view.m_pHScroll->GetScrollPos())));
    const int y0 = static_cast<int>(std::lround(f.view.ViewToCanvasY(f.view.m_pVScroll->GetScrollPos())));
    // Unlike At(), this takes off the scrolled origin, because at zoom 0.5 the caption may not fit
    // the view in both directions.
    auto at = [&](double x, double y) {
        return QPoint(f.view.m_rcCanvas.left + static_cast<int>(std::lround((x - x0) * 0.5)),
                      f.view.m_rcCanvas.top + static_cast<int>(std::lround((y - y0) * 0.5)));
    };
    const tagDBLPOINT p1 = p->GetPoint(1), p2 = p->GetPoint(2);
    const QImage img = f.Grab();
    // The middle of the tangent is clear of the handles at both of its ends.
    EXPECT_TRUE(f.LineAt(img, at((p1.x + p2.x) / 2, (p1.y + p2.y) / 2), kOrange, false));
    const QPoint a = at(p1.x, p1.y);
    // Hollow means a white centre with a magenta outline m_nHandle pixels away; one pixel more is
    // accepted for the width and rounding of the line.
    EXPECT_EQ(img.pixel(a), kWhite);
    EXPECT_TRUE(img.pixel(a.x() - f.view.m_nHandle, a.y()) == kMagenta ||
                img.pixel(a.x() - f.view.m_nHandle - 1, a.y()) == kMagenta);
    // The selected control is filled orange.
    EXPECT_EQ(img.pixel(at(p2.x, p2.y)), kOrange);
}

TEST(CptDrawView, StatusFieldsFollowTheSelection)
{
    CViewFixture f;
    CCptDrawEdit* fields[] = {f.view.m_pEditW, f.view.m_pEditH, f.view.m_pEditX, f.view.m_pEditY};
    // With nothing selected the fields are both emptied and disabled, so no size can be typed for
    // a missing object.
    f.view.UpdateSizeFields();
    for (CCptDrawEdit* p : fields) {
        EXPECT_TRUE(Text(p).IsEmpty());
        EXPECT_FALSE(p->IsWindowEnabled());
    }
    ASSERT_EQ(f.doc.m_cmd.AddNewRect({100, 50}, {500, 250}, 0), 1);
    const RECT r = f.Lc().GetActiveObjectGroupRect();
    f.view.UpdateSizeFields();
    CString w, x;
    w.Format(u"%d", r.right - r.left);
    x.Format(u"%d", r.left);
    EXPECT_EQ(Text(f.view.m_pEditW), w);
    EXPECT_EQ(Text(f.view.m_pEditX), x);
    for (CCptDrawEdit* p : fields) EXPECT_TRUE(p->IsWindowEnabled());
    // In percent mode the fields are relative to the selection's present size, so an untouched
    // object reads 100% both ways.
    f.view.SetCheck1018(1);
    f.view.OnUpdate(nullptr, HINT_SELECTION_CHANGED, nullptr);
    EXPECT_EQ(Text(f.view.m_pEditW), CString(u"100%"));
    EXPECT_EQ(Text(f.view.m_pEditH), CString(u"100%"));
}

TEST(CptDrawView, TypedSizeResizesTheSelectionByTheAspectTable)
{
    // The object is 400 by 200. With the aspect kept, a width of 200 gives a height of 100, and 50
    // percent gives the same; a free height of 25 percent is 50 and leaves the width at 400. The
    // third number in the journal is 2 when the width leads, 1 when the height does and 0 when the
    // sides are free.
    const struct { const char* what; int field; bool percent, keep; const char16_t* typed; const char16_t* journal; } cases[] = {
        {"W, keep aspect", 0, false, true, u"200", u"ResizeActiveObject( 200.000000, 100.000000, 2, FALSE )"},
        {"W percent keep", 0, true, true, u"50", u"ResizeActiveObject( 200.000000, 100.000000, 2, FALSE )"},
        {"W free", 0, false, false, u"50", u"ResizeActiveObject( 50.000000, 200.000000, 0, FALSE )"},
        {"H keep", 1, false, true, u"100", u"ResizeActiveObject( 200.000000, 100.000000, 1, FALSE )"},
        {"H percent free", 1, true, false, u"25", u"ResizeActiveObject( 400.000000, 50.000000, 0, FALSE )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CViewFixture f;
        ASSERT_EQ(f.doc.m_cmd.AddNewRect({100, 100}, {499, 299}, 0), 1);
        const RECT r = f.Lc().GetActiveObjectGroupRect();
        // The table's numbers depend on this exact size, so it is checked before anything is
        // typed.
        ASSERT_EQ(r.right - r.left, 400);
        ASSERT_EQ(r.bottom - r.top, 200);
        f.view.SetCheck1018(c.percent);
        f.view.SetCheck1017(c.keep);
        (c.field == 0 ? f.view.m_pEditW : f.view.m_pEditH)->SetWindowText(c.typed);
        // The log is opened after the rectangle is added, so that the journal holds the resize
        // command alone.
        CLogLines log;
        f.ready.clear();
        // Fields 0 and 1 are the width and the height; the next test uses 2 for the left position.
        f.view.ApplySizeField(c.field);
        EXPECT_EQ(CommandJournal(log), std::vector<std::u16string>({c.journal}));
        EXPECT_EQ(f.doc.m_nSnapshotLabelId, 19999u);
        EXPECT_EQ(f.doc.m_strSnapshotLabel, CString(u"オブジェクトサイズ変更"));
        EXPECT_TRUE(f.doc.IsModified());
        EXPECT_EQ(f.ready, std::vector<int>({static_cast<int>(HINT_PROPERTIES_CHANGED)}));
    }
}

TEST(CptDrawView, TypedPlaceMovesTheSelection)
{
    CViewFixture f;
    ASSERT_EQ(f.doc.m_cmd.AddNewRect({100, 100}, {500, 300}, 0), 1);
    const RECT r = f.Lc().GetActiveObjectGroupRect();
    CString str;
    str.Format(u"%d", r.left + 30);
    f.view.m_pEditX->SetWindowText(str);
    f.view.ApplySizeField(2);
    // Compared with the start position read beforehand, so the test does not depend on how the
    // group rectangle is rounded out from the object.
    EXPECT_EQ(f.Lc().GetActiveObjectGroupRect().left, r.left + 30);
    EXPECT_EQ(f.doc.m_nSnapshotLabelId, 19980u);
}

TEST(CptDrawView, ZoomEntryTakesOnlyPositiveNumbers)
{
    // A space and a percent sign after the number are accepted. A refused entry must leave the
    // fixture's zoom of 0.25 untouched.
    const struct { const char16_t* typed; BOOL taken; double zoom; } cases[] = {
        {u"150 %", TRUE, 1.5}, {u"0", FALSE, 0.25}, {u"abc", FALSE, 0.25}, {u"-20", FALSE, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        CViewFixture f;
        f.view.m_pZoom->GetEditField()->setText(QString::fromUtf16(c.typed));
        EXPECT_EQ(f.view.ApplyZoomEntry(), c.taken);
        EXPECT_DOUBLE_EQ(f.doc.m_dZoom, c.zoom);
    }
}

TEST(CptDrawView, FormatPictureFollowsTypeAndDraft)
{
    // Draft mode changes the picture for formats 4 and 5, while format 3 in draft still shows
    // 21440.
    const struct { int format; int draft; UINT png; } cases[] = {
        {0, 0, 21439}, {2, 0, 21440}, {3, 1, 21440}, {4, 0, 21441}, {4, 1, 21520}, {5, 0, 21442}, {5, 1, 21521},
    };
    for (const auto& c : cases) {
        // Packs both values into one trace number: 41 is format 4 in draft.
        SCOPED_TRACE(c.format * 10 + c.draft);
        CViewFixture f;
        // The default format is static and has to be set before OpenNew makes the document from
        // it. It is put to 2 right afterwards so that the case's value does not reach later tests.
        CCptDrawCommand::s_DefaultFormat = c.format;
        f.Lc().SetBaseWidth(1000);
        f.Lc().SetBaseheight(500);
        ASSERT_NE(f.doc.m_cmd.OpenNew(), 0);
        CCptDrawCommand::s_DefaultFormat = 2;
        // Updating before and after the draft change makes the second call replace a picture
        // already chosen, not just pick a first one.
        f.view.UpdateFormatIcon();
        f.doc.m_cmd.SetDraftMode(c.draft);
        f.view.UpdateFormatIcon();
        EXPECT_EQ(f.view.m_nFormatPng, c.png);
    }
}

TEST(CptDrawView, RebuiltCompositeGoesToThePreviewOnce)
{
    // Static because the hook is a plain function pointer: a lambda converts to one only without
    // captures, and a static local can be used without capturing it.
    static int s_nSent = 0;
    CViewFixture f;
    void (*pfnOld)(int) = CCptDrawView::s_pfnSendPreviewToMonitor;
    // A forced call counts as 100, so it cannot pass for the single unforced one expected below.
    CCptDrawView::s_pfnSendPreviewToMonitor = [](int bForce) { s_nSent += bForce == 0 ? 1 : 100; };
    // The first grab uses up the composite due from setup, and the count starts after it.
    f.Grab();
    s_nSent = 0;
    ASSERT_EQ(f.doc.m_cmd.AddNewRect({100, 100}, {300, 200}, 0), 1);
    f.Grab();
    EXPECT_EQ(s_nSent, 1);
    // Nothing changed since the last grab, so painting again must not send the preview again.
    f.Grab();
    EXPECT_EQ(s_nSent, 1);
    CCptDrawView::s_pfnSendPreviewToMonitor = pfnOld;
}

TEST(CptDrawView, FrameHearsOfTheViewsStartAndEnd)
{
    EnsureKitApplication();
    // Needed for the posted notices: processEvents below can hand them to the frame only while
    // this pump exists.
    CKwQtMessagePump pump;   // the program's delivery of posted messages
    CWinAppEx app(u"CptBoard");
    CMDIFrameWndEx frame;
    std::vector<std::pair<UINT, int>> heard;
    for (UINT nMessage : {WM_VIEW_READY, WM_VIEW_CLOSED})
        frame.OnMessage(nMessage, [&heard, nMessage](WPARAM w, LPARAM) {
            heard.emplace_back(nMessage, static_cast<int>(w));
            return LRESULT(0);
        });
    // Set before the view is made, so that its very first notice already finds the frame.
    app.m_pMainWnd = &frame;
    {
        // The inner block ends the view, and then its document, while the application and the
        // frame still live to receive the closing notice.
        CViewTestDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        CCptDrawView view;
        doc.AddView(&view);
        view.OnInitialUpdate();
        // The initial update's own hint is sent at once; the ready notice
        // of the new view is posted.
        EXPECT_EQ(heard, (std::vector<std::pair<UINT, int>>{{WM_VIEW_READY, 0}}));
        QApplication::processEvents();
        // Only the last notice is compared, as others may arrive in the same round of events.
        EXPECT_EQ(heard.back(), std::make_pair(WM_VIEW_READY, static_cast<int>(HINT_DOC_OPENED)));
        heard.clear();
    }
    // Gives a posted closing notice the chance to arrive after the view itself is gone.
    QApplication::processEvents();
    EXPECT_EQ(heard, (std::vector<std::pair<UINT, int>>{{WM_VIEW_CLOSED, 0}}));
}

// Every alpha with every colour value in each channel, and widths that end
// in part of a vector: the row kernel gives what the painter gives drawing
// the picture over black.
TEST(CptDrawView, PictureOverBlackIsThePaintersOnEveryTarget)
{
    EnsureKitApplication();
    // The row is the alpha and the column the colour value. Red runs upwards and green downwards;
    // in blue the factor 37 is odd, so c * 37 + a also takes all 256 values within each row.
    QImage picture(256, 256, QImage::Format_ARGB32);
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c)
            picture.setPixel(c, a, qRgba(c, 255 - c, (c * 37 + a) & 0xFF, a));
    QImage painted(256, 256, QImage::Format_ARGB32_Premultiplied);
    painted.fill(0xFF000000u);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the pixels are read.
    QPainter(&painted).drawImage(0, 0, picture);
    ForEachKernelTarget([&] {
        // 256 is a whole number of vectors, 255 and 7 leave a remainder, and 1 is less than a
        // vector.
        for (int nWidth : {256, 255, 7, 1}) {
            SCOPED_TRACE(nWidth);
            // One element more than the row is wide holds a marker, which shows whether the kernel
            // writes past the end.
            std::vector<uint32_t> row(static_cast<size_t>(nWidth) + 1, 0x12345678u);
            for (int y = 0; y < 256; ++y) {
                KwOverBlackRow(row.data(), reinterpret_cast<const uint32_t*>(picture.constScanLine(y)),
                               static_cast<size_t>(nWidth));
                const auto* pWant = reinterpret_cast<const uint32_t*>(painted.constScanLine(y));
                // A failing ASSERT leaves only this lambda, so the remaining targets are still
                // run.
                for (int x = 0; x < nWidth; ++x) ASSERT_EQ(row[x], pWant[x]) << "alpha " << y << " value " << x;
                ASSERT_EQ(row[nWidth], 0x12345678u);
            }
        }
    });
}

// A text in editing with its caret, over the caption's transparent ground
// and among other objects' frames: what the screen shows of the canvas, after
// the whole view is painted and after a typed character repaints the canvas
// alone, is the canvas painted whole; the surround keeps its pixels.
TEST(CptDrawView, CanvasOnScreenIsTheCanvasPaintedWhole)
{
    CViewFixture f(1000, 700, 0.5);
    ASSERT_EQ(f.doc.m_cmd.AddNewRect({100, 100}, {700, 500}, 0), 1);
    ASSERT_EQ(f.doc.m_cmd.AddNewText({300, 300}, {300, 300}, 0), 1);
    ASSERT_EQ(f.doc.m_cmd.SetActiveTextText(u"Ag\n字"), 1);
    auto* pText = dynamic_cast<CCptDrawText*>(f.Lc().GetOneActiveObject());
    ASSERT_NE(pText, nullptr);
    pText->SetEdit(1);
    // The caret belongs to an active, focused view, so focus comes before the hint that refreshes
    // it. The check of m_nCaretShown below makes sure the comparison really includes a caret.
    QApplication::setActiveWindow(&f.view);
    f.view.setFocus();
    f.view.OnUpdate(nullptr, HINT_PROPERTIES_CHANGED, nullptr);
    QApplication::processEvents();
    ASSERT_EQ(f.view.m_nCaretShown, 1);
    const CRect rc = f.view.m_rcCanvas;

    // Unlike update(), repaint() paints at once, so the pixels can be read on the next line.
    f.view.repaint();
    const QImage whole = Shown(f.view);
    QImage want = CanvasPaintedWhole(f.view);
    EXPECT_EQ(CanvasPart(whole, rc), want);
    ASSERT_NE(f.view.GetLastCanvas(), nullptr);
    // The canvas the view keeps for itself must match as well, not only the pixels on screen.
    EXPECT_EQ(f.view.GetLastCanvas()->convertToFormat(QImage::Format_ARGB32), want);

    ASSERT_NE(f.doc.m_cmd.DoActiveTextChar('b', 1, 0, 0), 0);
    f.view.OnUpdate(nullptr, HINT_PROPERTIES_CHANGED, nullptr);
    QApplication::processEvents();
    const QImage typed = Shown(f.view);
    want = CanvasPaintedWhole(f.view);
    // The key must have changed something; without this check a view that ignored it would still
    // match its old picture.
    EXPECT_NE(CanvasPart(typed, rc), CanvasPart(whole, rc));
    EXPECT_EQ(CanvasPart(typed, rc), want);
    // The surround, the view's own pixels outside the canvas (the status
    // row's fields show the text's new size).
    const CRect& cl = f.view.m_rcClient;
    QImage surround = typed.copy(cl.left, cl.top, cl.Width(), cl.Height());
    QImage surroundBefore = whole.copy(cl.left, cl.top, cl.Width(), cl.Height());
    for (QImage* p : {&surround, &surroundBefore}) {
        QPainter painter(p);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Source mode overwrites the canvas area with transparent pixels. With the default mode a
        // transparent fill would change nothing, and the canvas would take part in the comparison.
        painter.fillRect(QRect(rc.left - cl.left, rc.top - cl.top, rc.Width(), rc.Height()), Qt::transparent);
    }
    EXPECT_EQ(surround, surroundBefore);

}

// A large text with a shadow thrown far below and to the right of its
// box: each typed key paints again only what it changed (the text's
// picture, shadow included, and its edit marks and caret before and
// after), and the canvas on screen is each time the canvas painted whole.
TEST(CptDrawView, TypedKeysPaintWhatTheyChangedAndTheScreenIsTheWholeCanvas)
{
    CViewFixture f(1000, 700, 0.5);
    ASSERT_EQ(f.doc.m_cmd.AddNewText({200, 200}, {200, 200}, 0), 1);
    ASSERT_EQ(f.doc.m_cmd.SetActiveTextText(u"Ag\n字"), 1);
    auto* pText = dynamic_cast<CCptDrawText*>(f.Lc().GetOneActiveObject());
    ASSERT_NE(pText, nullptr);
    pText->SetEdit(0);
    CDrawInfo src;
    _KWK_UPDATE_STYLE up = {};
    // Sets up a plain colour brush; the four bytes are stored in the order alpha, red, green,
    // blue.
    const auto solid = [](_KWK_BRUSH& brush, BYTE a, BYTE r, BYTE g, BYTE b) {
        brush.nKind = 3;
        brush.solid[0] = a, brush.solid[1] = r, brush.solid[2] = g, brush.solid[3] = b;
    };
    // Each decoration is read, changed and written back, so the fields not named here keep the
    // values CDrawInfo gave them.
    _KWK_DECORATE edge = src.GetDecorate(0);
    edge.nKind = 1;
    edge.nSizeX = edge.nSizeY = 4;
    solid(edge.brush, 0xFF, 0x18, 0x38, 0xA0);
    src.SetDecorate(&edge, 0);
    _KWK_DECORATE shadow = src.GetDecorate(1);
    shadow.nKind = 2;
    shadow.nOffsetX = shadow.nOffsetY = 90;
    shadow.nSizeX = shadow.nSizeY = 2;
    solid(shadow.brush, 0xFF, 0xFF, 0x40, 0);
    src.SetDecorate(&shadow, 1);
    // The update flags start at zero and are raised only for decorations 0 and 1, the two that src
    // was given values for.
    for (int i : {0, 1}) up.decorate[i] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    f.Lc().SetActiveObjectStyle(&src, &up);
    f.doc.m_cmd.SetActiveTextSize(120, FALSE);
    pText->SetEdit(1);
    QApplication::setActiveWindow(&f.view);
    f.view.setFocus();
    f.view.OnUpdate(nullptr, HINT_PROPERTIES_CHANGED, nullptr);
    QApplication::processEvents();
    f.view.repaint();
    ASSERT_EQ(f.view.m_nCaretShown, 1);
    const CRect rc = f.view.m_rcCanvas;
    // The order makes the text grow by different widths, shrink twice and grow again over ground
    // just cleared. That way pixels left behind by a removed letter or its shadow would show up.
    const struct { const char* what; UINT nChar; } keys[] = {
        {"a wide letter", 'W'}, {"a narrow one", 'i'}, {"backspace", 8}, {"backspace again", 8},
        {"a letter where they were", 'm'},
    };
    QImage before = CanvasPart(Shown(f.view), rc);
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        ASSERT_NE(f.doc.m_cmd.DoActiveTextChar(k.nChar, 1, 0, 0), 0);
        f.view.OnUpdate(nullptr, HINT_PROPERTIES_CHANGED, nullptr);
        QApplication::processEvents();
        const QImage shown = CanvasPart(Shown(f.view), rc);
        // Every key must alter the picture, compared with the state after the key before it, so
        // that the match with the whole canvas is not met by an unchanged view.
        EXPECT_NE(shown, before);
        EXPECT_EQ(shown, CanvasPaintedWhole(f.view));
        before = shown;
    }
}
