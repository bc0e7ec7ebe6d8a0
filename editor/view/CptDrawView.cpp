/*
 * Converts between window pixels and canvas coordinates, lays out the canvas, status row and
 * scroll bars, and turns document hints, wheel, scrolling and a timer into repaints. Zoom, grid
 * and work area mode come through GetViewDoc, which hides whether the document implements the
 * view's interface itself or needs an adapter. LayoutCanvas sets m_rcCanvas and the scroll
 * positions, and the coordinate methods read both, so a change of zoom needs a new layout before
 * points are converted. Painting records where the text marks were drawn, and InvalidateTextEdit
 * uses that record to repaint a small part instead of the whole canvas.
 */
#include "editor/view/CptDrawView.h"

#include <QFont>
#include <QFont>
#include <QGuiApplication>
#include <QLineEdit>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawScrollBar.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/MainFrame.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/KWRound.h"
#include "platform/qt/Gdi.h"
#include "raster/KWFrameBuffer.h"
#include "editor/view/ViewInput.h"

namespace {

// The id OnTimer answers to. Qt hands out its own id, kept in m_nQtTimer, and timerEvent
// translates that one into this.
constexpr UINT kTimerCtrl = 213;
constexpr UINT SB_THUMBPOSITION_ = 4;
constexpr UINT SB_TOP_ = 6;
constexpr UINT SB_BOTTOM_ = 7;
constexpr UINT SB_ENDSCROLL_ = 8;

// Asks the system for the present key state instead of the state at the last event, so a change is
// noticed even when the key event went to another window.
bool CtrlFromKeyboard() { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; }

// Milliseconds from a clock that never runs backwards, cut to 32 bits: the value wraps after about
// 49.7 days, so compare two ticks by unsigned subtraction, not by size.
DWORD TickFromClock()
{
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SendPreviewToMainFrame(int bForce)
{
    // With no application, no main window or a main window of another type the cast gives null and
    // the request is dropped.
    CWinAppEx* pApp = AfxGetApp();
    if (auto* pFrame = dynamic_cast<CMainFrame*>(pApp ? pApp->m_pMainWnd : nullptr)) {
        // Asked while the canvas paints: the canvas is shown first.
        if (bForce == 0) pFrame->QueuePreviewToMonitor();
        else pFrame->SendPreviewToMonitor(bForce);
    }
}

// A whole zoom (1, 2, 3, 4) reads as a bare percentage, any fractional one
// with two decimals.
CString ZoomText(double dZoom)
{
    CString str;
    // The cast loses nothing here because the zoom is known to be whole: 2.0 gives "200%", while
    // 1.25 goes the other way and gives "125.00%".
    if (dZoom == std::floor(dZoom)) str.Format(u"%d%%", static_cast<int>(dZoom * 100.0));
    else str.Format(u"%0.2f%%", dZoom * 100.0);
    return str;
}

} // namespace

// Keyboard, clock and preview are reached through replaceable pointers. OnTimer calls
// s_pfnCtrlHeld without testing it, so a replacement must not be null.
void (*CCptDrawView::s_pfnSendPreviewToMonitor)(int) = SendPreviewToMainFrame;
bool (*CCptDrawView::s_pfnCtrlHeld)() = CtrlFromKeyboard;
DWORD (*CCptDrawView::s_pfnTickCount)() = TickFromClock;

// The caption document as the view asks for it.
class CCptDrawView::CDocAdapter : public ICptDrawViewDoc {
public:
    explicit CDocAdapter(CCptDrawDoc* pDoc) : m_pDoc(pDoc) {}
    CCptDrawCommand* GetViewCommand() override { return m_pDoc->GetCommand(); }
    double GetZoom() override { return m_pDoc->m_dZoom; }
    void SetZoom(double dZoom) override { m_pDoc->SetZoom(dZoom); }
    int GetWorkAreaMode() override { return m_pDoc->m_bWorkAreaMode; }
    void SetWorkAreaMode(int n) override { m_pDoc->SetWorkAreaMode(n); }
    int GetGridSizeX() override { return m_pDoc->m_nGridX; }
    int GetGridSizeY() override { return m_pDoc->m_nGridY; }
    void SetGridSizeX(int n) override { m_pDoc->SetGridSizeX(n); }
    void SetGridSizeY(int n) override { m_pDoc->SetGridSizeY(n); }
    CKWFrameBuffer* GetDisplayImage(int x, int y, int w, int h, int cw, int ch) override
    {
        return m_pDoc->GetDisplayImage(x, y, w, h, cw, ch);
    }
    void AddUndo(UINT nLabel, const char16_t* pszText) override { m_pDoc->AddUndo(nLabel, 0, pszText); }
    void SetAlign(int n0, int n1) override { m_pDoc->SetAlign(n0, n1); }
    double GetSafeArea(int i) override { return m_pDoc->GetSafeArea(i); }
    void SetSafeArea(int i, double d) override { m_pDoc->SetSafeArea(i, d); }
    // Not owned. GetViewDoc compares it with the view's present document to decide whether the
    // adapter still fits.
    CCptDrawDoc* m_pDoc;
};

// The framework makes a view without a creation message, so the controls
// of the status row are made here, where the window first exists.
CCptDrawView::CCptDrawView()
{
    m_nHandle = RoundHalfAway(3 * g_dScaleX);
    RegisterEditLabels();
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint, so painting has to cover the whole
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Called from the constructor, so an override in a derived class would not be reached.
    OnCreate();
}

CCptDrawView::~CCptDrawView()
{
    // Posted, not sent: the frame handles it after this destructor has moved on, so the handler
    // cannot count on the view still existing.
    if (HWND hFrame = MainFrameHwnd()) PostMessage(hFrame, WM_VIEW_CLOSED, 0, 0);
    if (m_nQtTimer != 0) killTimer(m_nQtTimer);
    delete m_pStatusFont;
}

// A document that implements the interface is returned as it is, a CCptDrawDoc is wrapped in an
// adapter, and anything else, no document included, gives null, which callers must test for.
ICptDrawViewDoc* CCptDrawView::GetViewDoc() const
{
    CDocument* pDocument = GetDocument();
    if (auto* pOwn = dynamic_cast<ICptDrawViewDoc*>(pDocument)) return pOwn;
    auto* pDoc = dynamic_cast<CCptDrawDoc*>(pDocument);
    if (pDoc == nullptr) return nullptr;
    // The adapter is kept between calls and rebuilt when the document changes, which destroys the
    // old one; do not hold the returned pointer across a change of document. The const_cast is
    // needed because this const method fills the cache.
    if (!m_pDocAdapter || m_pDocAdapter->m_pDoc != pDoc)
        const_cast<CCptDrawView*>(this)->m_pDocAdapter = std::make_unique<CDocAdapter>(pDoc);
    return m_pDocAdapter.get();
}


CCptDrawCommand* CCptDrawView::GetCommand() const
{
    ICptDrawViewDoc* pDoc = GetViewDoc();
    return pDoc ? pDoc->GetViewCommand() : nullptr;
}

double CCptDrawView::GetZoom() const
{
    ICptDrawViewDoc* pDoc = GetViewDoc();
    // Falls back to 1.0 and not 0 because the coordinate methods divide by the zoom.
    return pDoc ? pDoc->GetZoom() : 1.0;
}

HWND CCptDrawView::MainFrameHwnd() const
{
    CWinAppEx* pApp = AfxGetApp();
    return pApp && pApp->m_pMainWnd ? pApp->m_pMainWnd->GetFrameHwnd() : nullptr;
}

// ---- display settings ----

void CCptDrawView::SetMoveAmounts(int nSmall, int nMedium, int nLarge)
{
    m_nMoveSmall = nSmall;
    m_nMoveMedium = nMedium;
    m_nMoveLarge = nLarge;
}

int CCptDrawView::GetVideoType()
{
    CCptDrawCommand* pCmd = GetCommand();
    return pCmd ? pCmd->GetVideoType() : 2;
}

void CCptDrawView::SetAlign(int n0, int n1)
{
    if (ICptDrawViewDoc* pDoc = GetViewDoc()) pDoc->SetAlign(n0, n1);
}

double CCptDrawView::GetSafeArea(int i)
{
    ICptDrawViewDoc* pDoc = GetViewDoc();
    return pDoc ? pDoc->GetSafeArea(i) : 0.0;
}

void CCptDrawView::SetSafeArea(int i, double d)
{
    if (ICptDrawViewDoc* pDoc = GetViewDoc()) pDoc->SetSafeArea(i, d);
}

void CCptDrawView::SetModifiedFlag()
{
    if (CDocument* pDoc = GetDocument()) pDoc->SetModifiedFlag(TRUE);
}

void CCptDrawView::SetGridSizeX(int n)
{
    if (ICptDrawViewDoc* pDoc = GetViewDoc()) pDoc->SetGridSizeX(n);
}

void CCptDrawView::SetGridSizeY(int n)
{
    if (ICptDrawViewDoc* pDoc = GetViewDoc()) pDoc->SetGridSizeY(n);
}

void CCptDrawView::SetWorkAreaMode(int n)
{
    if (ICptDrawViewDoc* pDoc = GetViewDoc()) pDoc->SetWorkAreaMode(n);
}

// ---- start ----

void CCptDrawView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    ApplyDisplaySettingsToView(*this);
    if (HWND hFrame = MainFrameHwnd()) PostMessage(hFrame, WM_VIEW_READY, static_cast<WPARAM>(HINT_DOC_OPENED), 0);
    // The test keeps a second initial update from starting another timer, whose predecessor could
    // then no longer be killed. It ticks every 100 ms for OnTimer.
    if (m_nQtTimer == 0) m_nQtTimer = startTimer(100);
}

// ---- geometry ----

namespace {

// In canvas units: bw and bh are the base size, ox and oy the margin shown left of and above the
// base, zero outside work area mode.
struct CWorkOffset {
    double ox = 0, oy = 0, bw = 0, bh = 0;
};

CWorkOffset WorkOffset(ICptDrawViewDoc* pDoc, CCptDrawCommand* pCmd)
{
    CWorkOffset w;
    if (pCmd == nullptr) return w;
    w.bw = pCmd->GetBaseWidth();
    w.bh = pCmd->GetBaseHeight();
    // Work area mode shows twice the base size with the base in the middle. A base of 1920 x 1080
    // gives margins of 960 and 540, so the shown x range runs from -960 to 2880.
    if (pDoc != nullptr && pDoc->GetWorkAreaMode()) {
        w.ox = w.bw / 2;
        w.oy = w.bh / 2;
    }
    return w;
}

} // namespace

// Takes a position in the scrolled picture, with the scroll offset already included, not a point
// of the window. At zoom 2 with a margin of 960, position 1920 gives 1920 / 2 - 960 = 0, the left
// edge of the base.
double CCptDrawView::ViewToCanvasX(double p) const
{
    return p / GetZoom() - WorkOffset(GetViewDoc(), GetCommand()).ox;
}

double CCptDrawView::ViewToCanvasY(double p) const
{
    return p / GetZoom() - WorkOffset(GetViewDoc(), GetCommand()).oy;
}

tagDBLPOINT CCptDrawView::ClientToCanvasPoint(CPoint pt, BOOL bClamp, int* pInside) const
{
    // Tested on the point as given, before any clamping, so a caller can clamp and still learn
    // that the mouse was outside. Pass null when that is of no interest.
    if (pInside) *pInside = m_rcCanvas.PtInRect(pt) ? 1 : 0;
    const double dZoom = GetZoom();
    const CWorkOffset w = WorkOffset(GetViewDoc(), GetCommand());
    double x = (pt.x - m_rcCanvas.left) / dZoom - w.ox;
    double y = (pt.y - m_rcCanvas.top) / dZoom - w.oy;
    if (bClamp) {
        x = std::clamp(x, -w.ox, w.bw + w.ox);
        y = std::clamp(y, -w.oy, w.bh + w.oy);
    }
    x += m_pHScroll->GetScrollPos() / dZoom;
    y += m_pVScroll->GetScrollPos() / dZoom;
    return {x, y};
}

tagDBLPOINT CCptDrawView::ClientToCanvasPointOnGrid(CPoint pt) const
{
    tagDBLPOINT p = ClientToCanvasPoint(pt, TRUE);
    ICptDrawViewDoc* pDoc = GetViewDoc();
    if (m_bSnapToGrid && pDoc != nullptr) {
        // Snaps to multiples of the grid counted from canvas 0, not from the work area's corner.
        // With a grid of 16, 25 / 16 = 1.56 rounds to 2 and gives 32. A grid of 0 leaves that axis
        // unsnapped and avoids the division.
        auto snap = [](double v, int nGrid) { return nGrid ? double(RoundHalfAway(v / nGrid)) * nGrid : v; };
        p.x = snap(p.x, pDoc->GetGridSizeX());
        p.y = snap(p.y, pDoc->GetGridSizeY());
    }
    return p;
}

tagDBLPOINT CCptDrawView::GetViewCentre() const
{
    SCROLLINFO h{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0}, v = h;
    m_pHScroll->GetScrollInfo(&h);
    m_pVScroll->GetScrollInfo(&v);
    // The middle of the visible page: with a page of 800, position 200, zoom 2 and no margin it is
    // (400 + 200) / 2 = 300. The cast keeps the sum signed, since nPage is unsigned.
    const double x = (static_cast<int>(h.nPage) / 2 + h.nPos) / GetZoom() - WorkOffset(GetViewDoc(), GetCommand()).ox;
    const double y = ViewToCanvasY(static_cast<int>(v.nPage) / 2 + v.nPos);
    return {x, y};
}

// Adds the margin, scales, then takes off the scroll offset. With the canvas at left 10, zoom 2,
// no margin and scroll position 50, x = 100 lands on 10 + 200 - 50 = 160.
CPoint CCptDrawView::CanvasToClientPoint(double x, double y) const
{
    const double dZoom = GetZoom();
    const CWorkOffset w = WorkOffset(GetViewDoc(), GetCommand());
    return CPoint(m_rcCanvas.left + RoundHalfAway((x + w.ox) * dZoom) - m_pHScroll->GetScrollPos(),
                  m_rcCanvas.top + RoundHalfAway((y + w.oy) * dZoom) - m_pVScroll->GetScrollPos());
}

int CCptDrawView::IsEditWindow(QWidget* pWnd)
{
    if (pWnd == nullptr) return 0;
    // Our edit fields are a Qt field inside the edit window; either counts.
    for (QWidget* p = pWnd; p != nullptr; p = p->parentWidget()) {
        if (dynamic_cast<CEdit*>(p) != nullptr) return 1;
        // The search ends at the view, so an edit window that merely contains the view does not
        // count.
        if (dynamic_cast<CCptDrawView*>(p) != nullptr) break;
    }
    return 0;
}

// ---- layout ----

void CCptDrawView::SetScrollBar(CCptDrawScrollBar* pBar, int nMin, int nMax, int nPage, int nPos)
{
    // The system bar keeps the position within the last full page.
    nPos = std::clamp(nPos, nMin, std::max(nMin, nMax - nPage + 1));
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, nMin, nMax, static_cast<UINT>(nPage), nPos, 0};
    pBar->SetScrollInfo(&si, TRUE);
}

// With bKeepCentre the canvas point in the middle of the page stays there, even through a change
// of zoom; without it the view goes to the middle of the base area. The old scroll state has to be
// read before the bars receive their new ranges.
void CCptDrawView::LayoutCanvas(int bKeepCentre)
{
    const int nBarV = g_nHScrollHeight;   // the vertical bar is as wide as the other is high
    const int nBarH = g_nVScrollWidth;
    const int t = g_nRowHeight;
    RECT rcc;
    GetClientRect(&rcc);
    CRect rc(rcc);
    if (rc.Width() > nBarV) rc.right -= nBarV;
    if (rc.Height() > nBarH) rc.bottom -= t + nBarH;
    m_rcClient = rc;

    CCptDrawCommand* pCmd = GetCommand();
    ICptDrawViewDoc* pDoc = GetViewDoc();
    const double dZoom = GetZoom();
    const int bWork = pDoc ? pDoc->GetWorkAreaMode() : 0;
    const double bw = pCmd ? pCmd->GetBaseWidth() : 0, bh = pCmd ? pCmd->GetBaseHeight() : 0;
    CLayer* pLayer = pCmd ? pCmd->GetLayerCtrl()->GetActiveLayerPtr() : nullptr;
    // The layer, which may differ in size from the base, sets the scroll range, while the base
    // limits the visible canvas. Without an active layer the base size serves for both.
    const double lw = pLayer ? pLayer->GetWidth() : bw, lh = pLayer ? pLayer->GetHeight() : bh;
    const int W = RoundHalfAway((bWork ? 2 * bw : bw) * dZoom);
    const int H = RoundHalfAway((bWork ? 2 * bh : bh) * dZoom);
    // A layer 3000 wide on a base of 1920 at zoom 0.5 in work area mode gives LW = (3000 + 1920) *
    // 0.5 = 2460, against W = 1920.
    const int LW = RoundHalfAway((lw + (bWork ? bw : 0)) * dZoom);
    const int LH = RoundHalfAway((lh + (bWork ? bh : 0)) * dZoom);

    const int cw = std::min(rc.Width(), W), ch = std::min(rc.Height(), H);
    // Centres a canvas smaller than the room: 960 in 1000 starts at 20. A larger one is cut to the
    // room and starts at 0.
    m_rcCanvas.left = (rc.Width() - cw) / 2;
    m_rcCanvas.top = (rc.Height() - ch) / 2;
    m_rcCanvas.right = m_rcCanvas.left + cw;
    m_rcCanvas.bottom = m_rcCanvas.top + ch;

    SCROLLINFO oh{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0}, ov = oh;
    m_pHScroll->GetScrollInfo(&oh);
    m_pVScroll->GetScrollInfo(&ov);
    int nPosH, nPosV;
    if (bKeepCentre) {
        // The old middle is divided by the zoom of the previous layout and scaled by the new one.
        // Going from zoom 1 to 2 with page 800 and position 200, (400 + 200) / 1 * 2 - 400 = 800,
        // so the middle moves from 600 to 1200, the same canvas point.
        nPosH = static_cast<int>(std::trunc((oh.nPage * 0.5 + oh.nPos) / m_dLayoutZoom * dZoom - cw / 2));
        nPosV = static_cast<int>(std::trunc((ov.nPage * 0.5 + ov.nPos) / m_dLayoutZoom * dZoom - ch / 2));
    } else {
        nPosH = (W - cw) / 2;
        nPosV = (H - ch) / 2;
    }
    // Stored after its use above: the next layout needs the zoom to which the scroll positions set
    // below belong.
    m_dLayoutZoom = dZoom;

    PlaceStatusRow(rc, nBarV, nBarH);

    m_pHScroll->setGeometry(rc.left, rc.bottom, rc.Width(), nBarH);
    m_pVScroll->setGeometry(rc.right, rc.top, nBarV, rc.Height());
    // The range's end is inclusive, hence the - 1. With LW = 1920 and a page of 800 SetScrollBar
    // allows positions up to 1919 - 800 + 1 = 1120, where the last page ends exactly on the last
    // pixel.
    SetScrollBar(m_pHScroll, 0, LW - 1, cw, nPosH);
    SetScrollBar(m_pVScroll, 0, LH - 1, ch, nPosV);
    // A disabled bar also turns off the wheel for its direction, as OnMouseWheel returns early for
    // it.
    m_pHScroll->EnableWindow(rc.Width() < LW);
    m_pVScroll->EnableWindow(rc.Height() < LH);

    CString str;
    if (pLayer) str.Format(u"%d,%d", RoundHalfAway(pLayer->GetWidth()), RoundHalfAway(pLayer->GetHeight()));
    GetStatusControl(1026)->SetWindowText(str);
    if (QLineEdit* pEdit = m_pZoom->GetEditField()) pEdit->setText(QString::fromUtf16(ZoomText(dZoom).GetString()));
    m_pZoom->SetWindowText(ZoomText(dZoom));

    UpdateCaret();
    Invalidate(TRUE);
    m_pHScroll->Invalidate(TRUE);
    m_pVScroll->Invalidate(TRUE);
}

// ---- painting ----

CKWFrameBuffer* CCptDrawView::FetchCanvasPicture(int cw, int ch, int& x0, int& y0, int& bChanged)
{
    ICptDrawViewDoc* pDoc = GetViewDoc();
    CCptDrawCommand* pCmd = GetCommand();
    const double dZoom = GetZoom();
    // The corner is set even when null is returned below, so the caller can rely on x0 and y0
    // without a document.
    x0 = RoundHalfAway(ViewToCanvasX(m_pHScroll->GetScrollPos()));
    y0 = RoundHalfAway(ViewToCanvasY(m_pVScroll->GetScrollPos()));
    bChanged = 0;
    if (pDoc == nullptr || pCmd == nullptr) return nullptr;
    // Read before the picture is asked for, so the flag tells the state before that call.
    bChanged = pCmd->GetLayerCtrl()->GetInvalidate();
    // The source size is in canvas units and the last two arguments are window pixels: at zoom 2 a
    // canvas 800 wide asks for 400 units of the drawing.
    return pDoc->GetDisplayImage(x0, y0, RoundHalfAway(cw / dZoom), RoundHalfAway(ch / dZoom), cw, ch);
}

void CCptDrawView::DrawOverlays(CDC* pDC, int x0, int y0)
{
    DrawSlideFrames(pDC, x0, y0);
    DrawObjectFrames(pDC, x0, y0);
    // While a drag preview is drawn the selection and text marks are left out.
    const bool bDrag = DrawDragPreview(pDC, x0, y0) != 0;
    if (!bDrag) {
        if (m_nTextEditMode) DrawTextEditMarks(pDC, x0, y0);
        else DrawSelectionMarks(pDC, x0, y0, 0, 0);
    }
    // Records for InvalidateTextEdit what was just drawn. After a drag, outside text editing or
    // when the bounds cannot be told the flag is false, and the next change repaints the whole
    // canvas.
    m_bMarksKnown = !bDrag && m_nTextEditMode && TextMarksBounds(x0, y0, m_rcMarks);
    const int aKey[6] = {x0, y0, m_rcCanvas.left, m_rcCanvas.top, m_rcCanvas.right, m_rcCanvas.bottom};
    std::copy(std::begin(aKey), std::end(aKey), std::begin(m_aMarksKey));
    m_dMarksZoom = GetZoom();
}

bool CCptDrawView::TextMarksBounds(int x0, int y0, CRect& rc)
{
    CCptDrawCommand* pCmd = GetCommand();
    CCptDrawObject* o = pCmd ? pCmd->GetLayerCtrl()->GetOneActiveObject() : nullptr;
    // The type test has to precede the static_cast below, which checks nothing itself.
    if (o == nullptr || o->GetType() != 1) return false;
    auto* t = static_cast<CCptDrawText*>(o);
    // An end of -1 stands for the end of the text. With length 5, start 5 and end -1 are a bare
    // caret and go on; start 2 with end -1 is a selected range, for which no bounds are given.
    const int nEnd = t->GetEndChar() == -1 ? t->GetLength() : t->GetEndChar();
    if (t->GetStartChar() != nEnd) return false;
    CRect r;
    const auto add = [&](double ax, double ay, double bx, double by) {
        const CPoint a = ToWindow(x0, y0, ax, ay), b = ToWindow(x0, y0, bx, by);
        CRect q(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        // The margin makes room for the handles drawn around a mark and gives even a single point
        // an area, so that the union does not ignore it as empty. With m_nHandle = 3 it is 10
        // pixels on each side.
        q.InflateRect(2 * m_nHandle + 4, 2 * m_nHandle + 4);
        r = r.IsRectEmpty() ? q : (r | q);
    };
    if (t->GetTextBoxType() != 0) {
        add(t->GetTextBoxLeft(), t->GetTextBoxTop(), t->GetTextBoxRight(), t->GetTextBoxBottom());
    } else {
        const CRect e = t->GetEditRect();
        add(e.left, e.top, e.right, e.bottom);
        add(t->GetFirstLineStartX(), t->GetFirstLineStartY(), t->GetFirstLineEndX(), t->GetFirstLineEndY());
        add(t->GetBasePosX(), t->GetBasePosY(), t->GetBasePosX(), t->GetBasePosY());
    }
    if (m_nCaretShown) {
        // The caret is kept in window coordinates; the canvas corner is taken off because the
        // bounds count from that corner.
        CRect c(m_nCaretX - m_rcCanvas.left, m_nCaretY - m_rcCanvas.top, m_nCaretX - m_rcCanvas.left + m_nCaretW,
                m_nCaretY - m_rcCanvas.top + m_nCaretH);
        c.InflateRect(1, 1);
        r |= c;
    }
    rc = r;
    return true;
}

// Returns true when the repaint has been dealt with, false when the caller must repaint the whole
// canvas, as OnUpdate does.
bool CCptDrawView::InvalidateTextEdit()
{
    if (m_bPainting || !m_bMarksKnown || !m_nTextEditMode) return false;
    CCptDrawCommand* pCmd = GetCommand();
    if (pCmd == nullptr) return false;
    const int x0 = RoundHalfAway(ViewToCanvasX(m_pHScroll->GetScrollPos()));
    const int y0 = RoundHalfAway(ViewToCanvasY(m_pVScroll->GetScrollPos()));
    const int aKey[6] = {x0, y0, m_rcCanvas.left, m_rcCanvas.top, m_rcCanvas.right, m_rcCanvas.bottom};
    // If the scroll position, canvas rectangle or zoom has changed since the last paint, m_rcMarks
    // no longer says where the old marks stand on the screen.
    if (!std::equal(std::begin(aKey), std::end(aKey), std::begin(m_aMarksKey)) || GetZoom() != m_dMarksZoom)
        return false;
    CRect rcNow, rcStale;
    if (!TextMarksBounds(x0, y0, rcNow) || !pCmd->GetLayerCtrl()->GetStaleBox(rcStale)) return false;
    // Both places are needed: the old one to wipe the marks that are there, the new one to draw
    // them again.
    CRect rc = m_rcMarks | rcNow;
    if (!rcStale.IsRectEmpty()) {
        // The shown picture is the composite scaled: a changed canvas pixel
        // reaches its neighbours' shown pixels too.
        const CPoint a = ToWindow(x0, y0, rcStale.left, rcStale.top), b = ToWindow(x0, y0, rcStale.right, rcStale.bottom);
        CRect q(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        q.InflateRect(3, 3);
        rc |= q;
    }
    rc.OffsetRect(m_rcCanvas.left, m_rcCanvas.top);
    // The area is in window coordinates from here on and is cut to the canvas. If nothing is left
    // no paint is asked for, yet the change still counts as handled.
    rc &= m_rcCanvas;
    if (!rc.IsRectEmpty()) update(QRect(rc.left, rc.top, rc.Width(), rc.Height()));
    return true;
}

// ---- hints ----

void CCptDrawView::OnUpdate(CView*, LPARAM lHint, CCmdTarget*)
{
    switch (lHint) {
    case HINT_DOC_OPENED:
    case HINT_DRAWING_REPLACED:
        // Another drawing makes the old scroll position meaningless, so the view starts in the
        // middle; the later cases that lay out again keep the centre.
        LayoutCanvas(0);
        UpdateSizeFields();
        UpdateFormatIcon();
        break;
    case HINT_DOC_SAVED:
    case HINT_AUTOTEXT_APPLIED:
        LayoutCanvas(1);
        UpdateCaret();
        UpdateSizeFields();
        UpdateFormatIcon();
        break;
    case HINT_LAYER_SELECTED:
        LayoutCanvas(1);
        UpdateCaret();
        UpdateSizeFields();
        break;
    case HINT_SELECTION_CHANGED:
    case HINT_LAYERS_CHANGED:
    case HINT_PROPERTIES_CHANGED:
        UpdateCaret();
        UpdateSizeFields();
        break;
    case HINT_OBJECTS_ADDED:
    case HINT_EDIT_COMMAND:
        LayoutCanvas(1);
        break;
    default:
        break;
    }
    // Typing reports a change of properties, and for that hint alone the small repaint is tried
    // first; the whole canvas is the fallback.
    if (lHint != HINT_PROPERTIES_CHANGED || !InvalidateTextEdit()) InvalidateCanvas();
    // Sent, not posted, so the frame has dealt with the hint before this returns, and it comes
    // last so that the frame finds the view already laid out.
    if (HWND hFrame = MainFrameHwnd()) SendMessage(hFrame, WM_VIEW_READY, static_cast<WPARAM>(lHint), 0);
}

// ---- scrolling, wheel, timer, focus ----

void CCptDrawView::ScrollBy(CCptDrawScrollBar* pBar, UINT nSBCode)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    pBar->GetScrollInfo(&si);
    // The step is set in canvas units and scaled to pixels, so a line scrolls the same part of the
    // drawing at each zoom: 10 units are 20 pixels at zoom 2.
    const int nLine = RoundHalfAway(m_nMoveLarge * GetZoom());
    int nPos = si.nPos;
    switch (nSBCode) {
    case SB_LINEUP: nPos -= nLine; break;
    case SB_LINEDOWN: nPos += nLine; break;
    case SB_PAGEUP: nPos -= static_cast<int>(si.nPage); break;
    case SB_PAGEDOWN: nPos += static_cast<int>(si.nPage); break;
    case SB_TOP_: nPos = si.nMin; break;
    // nMax lies past the last full page; SetScrollBar pulls it back to the last valid position.
    case SB_BOTTOM_: nPos = si.nMax; break;
    case SB_THUMBPOSITION_:
    case SB_THUMBTRACK: nPos = si.nTrackPos; break;
    case SB_ENDSCROLL_:
    default: break;
    }
    SetScrollBar(pBar, si.nMin, si.nMax, static_cast<int>(si.nPage), nPos);
    pBar->Invalidate(TRUE);
    InvalidateCanvas();
    UpdateCaret();
}

void CCptDrawView::OnHScroll(UINT nSBCode) { ScrollBy(m_pHScroll, nSBCode); }
void CCptDrawView::OnVScroll(UINT nSBCode) { ScrollBy(m_pVScroll, nSBCode); }

void CCptDrawView::wheelEvent(QWheelEvent* pEvent)
{
    UINT nFlags = 0;
    if (pEvent->modifiers() & Qt::ControlModifier) nFlags |= MK_CONTROL_;
    if (pEvent->modifiers() & Qt::ShiftModifier) nFlags |= MK_SHIFT_;
    const QPoint q = pEvent->position().toPoint();
    // Falls back to the horizontal angle, so a wheel event that has no vertical part still
    // scrolls.
    const int nDelta = pEvent->angleDelta().y() != 0 ? pEvent->angleDelta().y() : pEvent->angleDelta().x();
    // Clamped before the cast, as a delta beyond the range of short would otherwise wrap and could
    // turn the direction round.
    OnMouseWheel(nFlags, static_cast<short>(std::clamp(nDelta, -32768, 32767)), CPoint(q.x(), q.y()));
}

BOOL CCptDrawView::OnMouseWheel(UINT nFlags, short zDelta, CPoint)
{
    ICptDrawViewDoc* pDoc = GetViewDoc();
    if (pDoc == nullptr) return TRUE;
    if (nFlags & MK_CONTROL_) {
        // A notch of 120 changes the zoom by 0.1, for instance from 1.0 to 1.1. The layout that
        // follows still knows the old zoom and so keeps the middle in place.
        pDoc->SetZoom(pDoc->GetZoom() + zDelta * 0.1 / 120);
        LayoutCanvas(1);
        return TRUE;
    }
    CCptDrawScrollBar* pBar = (nFlags & MK_SHIFT_) ? m_pHScroll : m_pVScroll;
    if (!pBar->IsWindowEnabled()) return TRUE;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    pBar->GetScrollInfo(&si);
    const int nStep = static_cast<int>(std::trunc(zDelta * double(m_nMoveLarge) / 120));
    // A positive delta moves towards the start. With m_nMoveLarge = 10, a notch of 120 gives a
    // step of 10 units, which at zoom 2 lowers the position by 20 pixels.
    SetScrollBar(pBar, si.nMin, si.nMax, static_cast<int>(si.nPage), si.nPos - RoundHalfAway(nStep * GetZoom()));
    // Read back after the clamping, so turning the wheel at either end of the range causes no
    // repaint.
    if (pBar->GetScrollPos() != si.nPos) {
        pBar->Invalidate(FALSE);
        InvalidateCanvas();
        UpdateCaret();
    }
    return TRUE;
}

void CCptDrawView::timerEvent(QTimerEvent* pEvent)
{
    if (pEvent->timerId() == m_nQtTimer) OnTimer(kTimerCtrl);
    else CView::timerEvent(pEvent);
}

void CCptDrawView::OnTimer(UINT nIDEvent)
{
    if (nIDEvent != kTimerCtrl) return;
    const int nCtrl = s_pfnCtrlHeld() ? 1 : 0;
    // Repaints when Ctrl goes down or up. m_nLastCtrl is negative until a first state is known, so
    // the first tick only records it.
    if (m_nLastCtrl >= 0 && nCtrl != m_nLastCtrl) InvalidateCanvas();
    m_nLastCtrl = nCtrl;
}

void CCptDrawView::resizeEvent(QResizeEvent* pEvent)
{
    CView::resizeEvent(pEvent);
    OnSize();
}

void CCptDrawView::OnSize() { LayoutCanvas(1); }

void CCptDrawView::OnSetFocus()
{
    CView::OnSetFocus();
    UpdateCaret();
}

void CCptDrawView::OnKillFocus()
{
    CView::OnKillFocus();
    UpdateCaret();
}

void CCptDrawView::OnActivate(UINT nState)
{
    if (nState == 1) setFocus(Qt::ActiveWindowFocusReason);   // WA_ACTIVE
}

bool CCptDrawView::event(QEvent* pEvent)
{
    // The event is still passed on to the base class after the focus has been taken.
    if (pEvent->type() == QEvent::WindowActivate) OnActivate(1);
    return CView::event(pEvent);
}
