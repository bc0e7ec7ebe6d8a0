// The canvas under the mouse: the tool table, presses, drags, releases,
// right clicks and double clicks turned into one engine edit each, with
// the document's undo step and update hint after an edit that went ahead.
#include "editor/view/CptDrawView.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "editor/app/CptDrawApp.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawScrollBar.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/MainFrame.h"
#include "editor/view/ToolCursor.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/command/CptDrawEnv.h"
#include "engine/command/CptDrawIni.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/KWRound.h"
#include "platform/KeyState.h"
#include "platform/qt/Menu.h"
#include "platform/qt/Resources.h"
#include "system/base/VyrLog.h"
#include "editor/view/ViewInput.h"

namespace {


// A tool's class decides which branch it takes at each stage. OnLButtonDown starts a drag or
// places an object at once, DragStep updates the collected points on every move, and OnLButtonUp
// makes the edit or, for the point and Bezier classes, leaves the drag running until OnRButtonUp
// ends it. The file and timer classes never start a drag.
enum EToolClass { kSelect, kHand, kTextClick, kRectDrag, kTwoPoint, kPoints, kBezier, kFree, kFileClick, kTimerClick };

// Ties a tool's command number to its class and to the cursor resource shown while hovering; 0
// gives the plain arrow.
struct CToolRow {
    int nTool;
    EToolClass eClass;
    UINT nCursor;
};

// Neighbouring numbers such as 33288 and 33289 are variants of one shape, and the release passes
// their offset from the first to the engine, so renumbering would change what is drawn. A new tool
// needs a row here and a case where its class makes the edit.
constexpr CToolRow s_tools[] = {
    {33281, kSelect, 0},      {33282, kHand, 401},      {33283, kTextClick, 403}, {33284, kRectDrag, 404},
    {33288, kRectDrag, 406},  {33289, kRectDrag, 407},  {33290, kRectDrag, 408},  {33291, kRectDrag, 409},
    {33292, kRectDrag, 410},  {33293, kRectDrag, 411},  {33294, kPoints, 412},    {33296, kTwoPoint, 413},
    {33297, kPoints, 414},    {33298, kBezier, 415},    {33299, kPoints, 416},    {33300, kFree, 417},
    {33301, kRectDrag, 418},  {33302, kRectDrag, 419},  {33303, kRectDrag, 420},  {33304, kFileClick, 421},
    {33305, kFileClick, 422}, {33307, kFileClick, 424}, {33308, kTimerClick, 426}, {33309, kFileClick, 427},
    {41089, kRectDrag, 428},
};

const CToolRow* FindTool(int nTool)
{
    for (const CToolRow& r : s_tools)
        if (r.nTool == nTool) return &r;
    return nullptr;
}

// A number without a row behaves as the select tool.
EToolClass ClassOf(int nTool)
{
    const CToolRow* p = FindTool(nTool);
    return p ? p->eClass : kSelect;
}

bool ShiftHeld() { return Held(KW_VK_SHIFT); }
bool CtrlHeld() { return Held(KW_VK_CONTROL); }
bool AltHeld() { return Held(VK_MENU_); }

QCursor EngineCursor(KwCursor c)
{
    switch (c) {
    case KwCursorSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case KwCursorSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case KwCursorSizeWE: return QCursor(Qt::SizeHorCursor);
    case KwCursorSizeNS: return QCursor(Qt::SizeVerCursor);
    case KwCursorSizeAll: return QCursor(Qt::SizeAllCursor);
    case KwCursorArrow:
    default: return QCursor(Qt::ArrowCursor);
    }
}

// Read afresh on each call, so a changed setting takes effect with the next input. Without an
// application object the defaults of CInputSettings apply.
CCptDrawView::CInputSettings SettingsFromApplication()
{
    CCptDrawView::CInputSettings s;
    const CCptDrawApp* pApp = GetCptDrawApp();
    if (pApp == nullptr) return s;
    const CCptDrawIni& ini = pApp->m_CptDrawIni;
    s.nObjectDragMode = ini.GetObjectDragMode();
    s.nObjectMoveKeyMode = ini.GetObjectMoveKeyMode();
    s.nTextDirectInput = ini.GetTextDirectInput();
    s.nImeFontSizeMax = ini.GetImeCompositionFontSizeMax();
    s.nImeFontSizeMin = ini.GetImeCompositionFontSizeMin();
    s.nImeFontSizeFix = ini.GetImeCompositionFontSizeFix();
    s.nEnable3D = ini.GetSupportEnable3D();
    s.nImeManage = pApp->m_CptDrawEnv.GetSetCptDrawInputFep() == 1 ? 1 : 0;
    s.nPasteNext = pApp->m_nPasteNext;
    return s;
}

// Null when there is no application, no main window, or one that is not a CMainFrame;
// ShowArrowAdjustWindow then does nothing.
CArrowDialog* FrameArrowDialog()
{
    CWinAppEx* pApp = AfxGetApp();
    auto* pFrame = dynamic_cast<CMainFrame*>(pApp ? pApp->m_pMainWnd : nullptr);
    return pFrame ? &pFrame->m_dlgArrow : nullptr;
}

// Screen coordinates; callers map them into the view themselves.
CPoint CursorFromQt()
{
    const QPoint q = QCursor::pos();
    return CPoint(q.x(), q.y());
}

CDblPoint Dbl(const tagDBLPOINT& p) { return CDblPoint{p.x, p.y}; }
POINT Rounded(const tagDBLPOINT& p) { return POINT{RoundHalfAway(p.x), RoundHalfAway(p.y)}; }

} // namespace

// Supplies texts for numbers that EditDone passes on as undo labels. The once flag keeps further
// calls from adding them again.
void CCptDrawView::RegisterEditLabels()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        KwAddStrings({
            {19981, u"オブジェクト複製"},
            {19982, u"頂点移動"},
            {19986, u"四角追加"},
            {19987, u"円形追加"},
            {19988, u"正多角形追加"},
            {19989, u"多角形追加"},
            {19990, u"直線追加"},
            {19991, u"折れ線追加"},
            {19992, u"ベジェ曲線追加"},
            {19994, u"３Ｄ追加"},
            {19995, u"グループ追加"},
            {19997, u"アニメ追加"},
            {20037, u"連続静止画追加"},
            {20039, u"文字タイマー追加"},
            {20040, u"画像タイマー追加"},
            {20041, u"提供ロゴ追加"},
        });
    });
}

// Settings, arrow pad and cursor position are reached through these static pointers, so replacing
// one changes it for all views at once.
CCptDrawView::CInputSettings (*CCptDrawView::s_pfnInputSettings)() = SettingsFromApplication;
CArrowDialog* (*CCptDrawView::s_pfnArrowDialog)() = FrameArrowDialog;
CPoint (*CCptDrawView::s_pfnCursorPos)() = CursorFromQt;

// ---- tools ----

void CCptDrawView::SetTool(int nTool) { m_nTool = nTool; }

// Ends a drag without making an edit: state cleared, point memory given back, mouse released, and
// the canvas redrawn at once so the drag's marks disappear. m_nTool is left alone; callers that
// want another tool set it first.
void CCptDrawView::CancelDrag()
{
    m_nDragTool = 0;
    m_nDragHandle = 0;
    m_aDragPoints.clear();
    m_aDragPoints.shrink_to_fit();
    m_dwPressTime = 0;
    m_nPressShift = m_nPressCtrl = m_nPressAlt = 0;
    ReleaseMouse();
    InvalidateCanvas();
    UpdateWindow();
}

// Needs an active layer with layer mode, zoom type and roll type all 0.
int CCptDrawView::CanUseSlideTools()
{
    CCptDrawCommand* pCmd = GetCommand();
    CLayer* pLayer = pCmd ? pCmd->GetLayerCtrl()->GetActiveLayerPtr() : nullptr;
    return pLayer != nullptr && pLayer->GetLayerMode() == 0 && pLayer->GetZoomType() == 0 && pLayer->GetRollType() == 0
               ? 1
               : 0;
}

// Needs the 3D setting switched on and an active layer of mode 2.
int CCptDrawView::CanUse3DTools()
{
    CCptDrawCommand* pCmd = GetCommand();
    CLayer* pLayer = pCmd ? pCmd->GetLayerCtrl()->GetActiveLayerPtr() : nullptr;
    return s_pfnInputSettings().nEnable3D != 0 && pLayer != nullptr && pLayer->GetLayerMode() == 2 ? 1 : 0;
}

// Takes a screen point. 0 is returned without a command object or off the canvas, so a caller
// cannot tell these cases from a colour whose value is 0.
DWORD CCptDrawView::PickSyringeColor(CPoint ptScreen)
{
    CCptDrawCommand* pCmd = GetCommand();
    if (pCmd == nullptr) return 0;
    const QPoint q = mapFromGlobal(QPoint(ptScreen.x, ptScreen.y));
    const CPoint pt(q.x(), q.y());
    if (!m_rcCanvas.PtInRect(pt)) return 0;
    return pCmd->GetLayerCtrl()->Srynge(Rounded(ClientToCanvasPoint(pt, TRUE)));
}

// ---- helpers of the edits ----

CCptDrawDoc* CCptDrawView::EditDoc() const { return dynamic_cast<CCptDrawDoc*>(GetDocument()); }

// The common end of an edit that went ahead: mark the document, add the undo step, then refresh
// the views. Selection changes pass FALSE, which gives them an undo step without making the
// document count as modified. The null sender means this view is updated too.
void CCptDrawView::EditDone(BOOL bModified, UINT nLabel, LPARAM lHint, int bMerge)
{
    CCptDrawDoc* pDoc = EditDoc();
    if (pDoc == nullptr) return;
    if (bModified) pDoc->SetModifiedFlag(TRUE);
    pDoc->AddUndo(nLabel, bMerge);
    pDoc->UpdateAllViews(nullptr, lHint);
}

// Copies the event's modifiers into the shared key state that Held reads. Each mouse and key
// handler calls it first; otherwise the helpers below would answer for the previous event.
void CCptDrawView::FeedKeyState(Qt::KeyboardModifiers mods)
{
    KwSetKeyState(KW_VK_SHIFT, (mods & Qt::ShiftModifier) ? 1 : 0);
    KwSetKeyState(KW_VK_CONTROL, (mods & Qt::ControlModifier) ? 1 : 0);
    KwSetKeyState(VK_MENU_, (mods & Qt::AltModifier) ? 1 : 0);
    m_nShiftHeld = ShiftHeld();
    m_nCtrlHeld = CtrlHeld();
    m_nAltHeld = AltHeld();
}

// The buttons come from the event, Shift and Ctrl from the key state, so FeedKeyState has to run
// before. On a release Qt's button set no longer holds the released button. Alt has no bit here
// and is asked for separately.
UINT CCptDrawView::MouseFlags(Qt::MouseButtons buttons) const
{
    UINT n = 0;
    if (buttons & Qt::LeftButton) n |= MK_LBUTTON;
    if (buttons & Qt::RightButton) n |= MK_RBUTTON_;
    if (buttons & Qt::MiddleButton) n |= MK_MBUTTON_;
    if (ShiftHeld()) n |= MK_SHIFT_;
    if (CtrlHeld()) n |= MK_CONTROL_;
    return n;
}

// With the mouse grabbed, moves and the release still arrive when the pointer leaves the view.
void CCptDrawView::CaptureMouse()
{
    m_bCaptured = 1;
    grabMouse();
}

void CCptDrawView::ReleaseMouse()
{
    // Released only if this view took the grab, so a second call has no effect.
    if (m_bCaptured) releaseMouse();
    m_bCaptured = 0;
}

// Holding Alt reverses the engine's resize mode for the moment: 0 becomes 1, and any other value
// becomes 0.
int CCptDrawView::ResizeMode() const
{
    const int n = CLayerCtrl::GetDragResizeMode();
    return AltHeld() ? (n == 0 ? 1 : 0) : n;
}

// Returns the text only if exactly one object is active and its type is 1, the type that permits
// the cast. Null therefore covers no selection, several objects and other kinds, and callers must
// test for it.
CCptDrawText* CCptDrawView::SingleText() const
{
    CCptDrawCommand* pCmd = GetCommand();
    if (pCmd == nullptr || pCmd->GetLayerCtrl()->GetActiveObjectCnt() != 1) return nullptr;
    CCptDrawObject* pObject = pCmd->GetLayerCtrl()->GetOneActiveObject();
    return pObject != nullptr && pObject->GetType() == 1 ? static_cast<CCptDrawText*>(pObject) : nullptr;
}

void CCptDrawView::ShowPosition(const tagDBLPOINT& p)
{
    CString str;
    str.Format(u"%d,%d", RoundHalfAway(p.x), RoundHalfAway(p.y));
    GetStatusControl(1024)->SetWindowText(str);
}

// ---- Qt's mouse events in the window system's shape ----

void CCptDrawView::mousePressEvent(QMouseEvent* pEvent)
{
    FeedKeyState(pEvent->modifiers());
    const QPoint q = pEvent->position().toPoint();
    // Only the left button acts on the press; the right one does its work on release.
    if (pEvent->button() == Qt::LeftButton) OnLButtonDown(MouseFlags(pEvent->buttons()), CPoint(q.x(), q.y()));
}

void CCptDrawView::mouseMoveEvent(QMouseEvent* pEvent)
{
    FeedKeyState(pEvent->modifiers());
    const QPoint q = pEvent->position().toPoint();
    OnMouseMove(MouseFlags(pEvent->buttons()), CPoint(q.x(), q.y()));
}

void CCptDrawView::mouseReleaseEvent(QMouseEvent* pEvent)
{
    FeedKeyState(pEvent->modifiers());
    const QPoint q = pEvent->position().toPoint();
    if (pEvent->button() == Qt::LeftButton) OnLButtonUp(MouseFlags(pEvent->buttons()), CPoint(q.x(), q.y()));
    else if (pEvent->button() == Qt::RightButton) OnRButtonUp(MouseFlags(pEvent->buttons()), CPoint(q.x(), q.y()));
}

void CCptDrawView::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    FeedKeyState(pEvent->modifiers());
    const QPoint q = pEvent->position().toPoint();
    // Qt delivers the second press of a double click here instead of to mousePressEvent. The
    // release that follows finds no drag running and returns at once.
    if (pEvent->button() == Qt::LeftButton) OnLButtonDblClk(MouseFlags(pEvent->buttons()), CPoint(q.x(), q.y()));
}

void CCptDrawView::contextMenuEvent(QContextMenuEvent* pEvent)
{
    // The right button's release shows the menu itself; only the keyboard's
    // menu key arrives here.
    if (pEvent->reason() != QContextMenuEvent::Keyboard) return;
    const QPoint g = pEvent->globalPos();
    OnContextMenu(CPoint(g.x(), g.y()));
}

// ---- move ----

void CCptDrawView::OnMouseMove(UINT nFlags, CPoint point)
{
    // Kept for RefreshDragModifiers, which needs the buttons when a key event has none to offer.
    m_nLastFlags = nFlags;
    if (m_nDragTool == 0) {
        // A held Space lends the hand to the hover without changing the chosen tool.
        const int nTool = Held(VK_SPACE_) ? kToolHand : m_nTool;
        int bInside = 0;
        const tagDBLPOINT p = ClientToCanvasPoint(point, TRUE, &bInside);
        ShowPosition(p);
        CCptDrawCommand* pCmd = GetCommand();
        if (!bInside || pCmd == nullptr) {
            setCursor(Qt::ArrowCursor);
            return;
        }
        if (nTool != kToolSelect) {
            const CToolRow* pRow = FindTool(nTool);
            setCursor(ToolCursor(pRow ? pRow->nCursor : 0));
            return;
        }
        if (m_nTextEditMode) {
            setCursor(Qt::ArrowCursor);
            return;
        }
        CLayerCtrl* pLc = pCmd->GetLayerCtrl();
        // The handle size is in client pixels, so dividing by the zoom keeps the catch area equal
        // on screen: 8 pixels at zoom 0.5 are 16 canvas units.
        const double dTol = m_nHandle / GetZoom();
        // Handles are tried before the rotation sign, the same order as in OnLButtonDown, so the
        // cursor foretells what a press would take hold of.
        const int nCode = pLc->PtCheckActivePoint(Rounded(p), dTol, CtrlHeld() ? 1 : 0);
        if (nCode > 0) setCursor(EngineCursor(pLc->GetActiveObjectPointCursor(nCode)));
        else if (pLc->PtCheckActiveRotate(Rounded(p), static_cast<int>(dTol))) setCursor(ToolCursor(429));
        else setCursor(Qt::ArrowCursor);
        return;
    }
    // While dragging, the points are updated first and then drawn. All tools but the hand repaint
    // at once, so the outline keeps up with the pointer.
    DragStep(nFlags, point);
    InvalidateCanvas();
    if (m_nDragTool != kToolHand) UpdateWindow();
}

// One step of the running drag: brings m_aDragPoints up to the pointer, and scrolls when the
// pointer is off the canvas. Moves, further presses and the release all call it, so the last point
// is current before an edit is made from it. Returns the resulting canvas point.
tagDBLPOINT CCptDrawView::DragStep(UINT nFlags, CPoint point)
{
    CCptDrawCommand* pCmd = GetCommand();
    int bInside = 0;
    tagDBLPOINT p = ClientToCanvasPoint(point, FALSE, &bInside);
    // The code below reads the first and last point, which needs at least one.
    if (pCmd == nullptr || m_aDragPoints.empty()) return p;
    const double dZoom = GetZoom();
    // The hand's points are client pixels and scroll positions, so the
    // canvas edge means nothing to it.
    if (!bInside && m_nDragTool != kToolHand) {
        // On a rolling layer, dragging beyond the end lengthens the roll to the pointer: to the
        // right for roll type 1, downward for type 2.
        CLayer* pLayer = pCmd->GetLayerCtrl()->GetActiveLayerPtr();
        if (CCptDrawDoc* pDoc = EditDoc(); pDoc != nullptr && pLayer != nullptr && pLayer->GetLayerMode() == 0) {
            if (pLayer->GetRollType() == 1 && p.x > pLayer->GetWidth()) pDoc->SetRollLength(RoundHalfAway(p.x));
            else if (pLayer->GetRollType() == 2 && p.y > pLayer->GetHeight()) pDoc->SetRollLength(RoundHalfAway(p.y));
        }
        const tagDBLPOINT last = m_aDragPoints.back();
        const int nH = m_pHScroll->GetScrollPos(), nV = m_pVScroll->GetScrollPos();
        SCROLLINFO h{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0}, v = h;
        m_pHScroll->GetScrollInfo(&h);
        m_pVScroll->GetScrollInfo(&v);
        // Scrolls by the pointer's distance from the last drag point, turned into pixels. With the
        // last x at 1900, the pointer at 1920 and zoom 0.5, the position grows by 10.
        SetScrollBar(m_pHScroll, h.nMin, h.nMax, static_cast<int>(h.nPage), nH - RoundHalfAway((last.x - p.x) * dZoom));
        SetScrollBar(m_pVScroll, v.nMin, v.nMax, static_cast<int>(v.nPage), nV - RoundHalfAway((last.y - p.y) * dZoom));
        // The bars may already be at their limit; only a real change is redrawn.
        if (m_pHScroll->GetScrollPos() != nH || m_pVScroll->GetScrollPos() != nV) {
            m_pHScroll->Invalidate(TRUE);
            m_pVScroll->Invalidate(TRUE);
            InvalidateCanvas();
        }
        // The scrolling has moved the canvas under the pointer, so the same client point now
        // stands for another canvas point.
        p = ClientToCanvasPoint(point, TRUE);
    }
    if (m_nDragTool != kToolHand) ShowPosition(p);

    // The first point stays where the press was for the whole drag, and constraints and offsets
    // are measured from it.
    const tagDBLPOINT press = m_aDragPoints.front();
    const EToolClass eClass = ClassOf(m_nDragTool);
    switch (eClass) {
    case kSelect:
        if (m_nTextEditMode) {
            // In a text being edited, the drag selects from the press to the pointer. The
            // selection is applied on each move, so the release has nothing left to do.
            if (pCmd->SetActiveTextSel(Dbl(press), Dbl(p), static_cast<int>(nFlags)))
                EditDone(FALSE, 19979, HINT_PROPERTIES_CHANGED);
            setCursor(Qt::IBeamCursor);
        } else if (m_nDragHandle == 0) {
            const int nDragMode = s_pfnInputSettings().nObjectDragMode;
            // The drag mode chooses the constraining key: 0 is Ctrl, 1 is Shift. The longer
            // direction is kept. From a press at (100,100) the pointer at (160,120) gives
            // (160,100); equal distances stay on the vertical. EndSelectDrag repeats the same rule
            // for the move itself.
            if ((nDragMode == 0 && CtrlHeld()) || (nDragMode == 1 && ShiftHeld())) {
                if (std::fabs(p.x - press.x) > std::fabs(p.y - press.y)) p.y = press.y;
                else p.x = press.x;
            }
            if (m_aDragPoints.size() >= 2) m_aDragPoints[1] = p;
        } else if (m_nDragHandle == -1) {
            if (m_aDragPoints.size() >= 2) m_aDragPoints[1] = p;
        } else {
            p = ClientToCanvasPointOnGrid(point);
            // Rotation takes the grid point as it is; the other handles go through the engine's
            // own resize rules first.
            if (m_nDragHandle != kHandleRotate) {
                CLayerCtrl* pLc = pCmd->GetLayerCtrl();
                const int bSd = pCmd->GetVideoType() == 0 ? 1 : 0;
                if (pLc->GetActiveObjectCnt() == 1) {
                    if (CCptDrawObject* pObject = pLc->GetOneActiveObject())
                        pObject->OnMouseMovePoint(nFlags, m_nDragHandle, p.x, p.y, bSd, ResizeMode());
                } else if (pLc->GetActiveObjectCnt() > 1) {
                    // Several selected objects are resized as one, by the rectangle around all of
                    // them.
                    const RECT r = pLc->GetActiveObjectGroupRect();
                    const tagDBLRECT rect{double(r.left), double(r.top), double(r.right), double(r.bottom)};
                    const tagDBLPOINT size{double(r.right - r.left), double(r.bottom - r.top)};
                    CCptDrawObject::OnMouseMovePointRect(rect, size, nFlags, m_nDragHandle, p.x, p.y, bSd, ResizeMode());
                }
            }
            if (m_aDragPoints.size() >= 2) m_aDragPoints[1] = p;
        }
        break;
    case kHand: {
        // For the hand the first point is the press in client pixels and the second the scroll
        // positions at that moment, as OnLButtonDown stored them.
        const tagDBLPOINT scroll = m_aDragPoints.size() >= 2 ? m_aDragPoints[1] : press;
        const int nH = m_pHScroll->GetScrollPos(), nV = m_pVScroll->GetScrollPos();
        SCROLLINFO h{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0}, v = h;
        m_pHScroll->GetScrollInfo(&h);
        m_pVScroll->GetScrollInfo(&v);
        // Reckoned from the start of the drag, so rounding or a bar at its limit adds up to no
        // drift. A start position of 200 and a pointer moved 40 to the right give 160, and the
        // canvas follows the hand.
        SetScrollBar(m_pHScroll, h.nMin, h.nMax, static_cast<int>(h.nPage), int(scroll.x) - (point.x - int(press.x)));
        SetScrollBar(m_pVScroll, v.nMin, v.nMax, static_cast<int>(v.nPage), int(scroll.y) - (point.y - int(press.y)));
        if (m_pHScroll->GetScrollPos() != nH || m_pVScroll->GetScrollPos() != nV) {
            m_pHScroll->Invalidate(TRUE);
            m_pVScroll->Invalidate(TRUE);
            InvalidateCanvas();
        }
        break;
    }
    case kRectDrag: {
        p = ClientToCanvasPointOnGrid(point);
        // Shift or Ctrl ties both sides to the longer one. With video type 0 the ratio is 1.125 to
        // 1: a dx of 90 gives a height of 80, and a dy of 80 a width of 90. With other types the
        // sides are equal.
        if (ShiftHeld() || CtrlHeld()) {
            const int dx = static_cast<int>(p.x - press.x), dy = static_cast<int>(p.y - press.y);
            const bool bSd = pCmd->GetVideoType() == 0;
            if (std::abs(dy) < std::abs(dx)) {
                p.x = press.x + dx;
                p.y = press.y + (bSd ? dx / 1.125 : dx);
            } else {
                p.y = press.y + dy;
                p.x = press.x + (bSd ? dy * 1.125 : dy);
            }
        }
        m_aDragPoints.back() = p;
        break;
    }
    case kTwoPoint:
    case kPoints: {
        p = ClientToCanvasPointOnGrid(point);
        // Ctrl lines the moving point up with the one before it, horizontally or vertically,
        // whichever distance is longer.
        if (CtrlHeld() && m_aDragPoints.size() >= 2) {
            const tagDBLPOINT prev = m_aDragPoints[m_aDragPoints.size() - 2];
            if (std::fabs(p.x - prev.x) > std::fabs(p.y - prev.y)) p.y = prev.y;
            else p.x = prev.x;
        }
        m_aDragPoints.back() = p;
        break;
    }
    case kBezier: {
        // The points run anchor, outgoing handle, incoming handle, anchor and so on; the count
        // tells which is moving. At 4 points a new anchor moves and takes its incoming handle
        // along. At 5 its outgoing handle is pulled, and the incoming one is mirrored about the
        // anchor: anchor (100,100) and pointer (130,110) put it at (70,90).
        std::vector<tagDBLPOINT>& a = m_aDragPoints;
        a.back() = p;
        const size_t n = a.size();
        if (n % 3 == 2 && n >= 3) a[n - 3] = tagDBLPOINT{2 * a[n - 2].x - p.x, 2 * a[n - 2].y - p.y};
        else if (n % 3 == 1 && n >= 2) a[n - 2] = p;
        break;
    }
    case kFree: {
        const tagDBLPOINT q = ClientToCanvasPoint(point, FALSE);
        const tagDBLPOINT last = m_aDragPoints.back();
        // A freehand point is added only after more than 10 canvas units in x or y, which thins
        // out the stream of moves.
        if (std::fabs(q.x - last.x) > 10 || std::fabs(q.y - last.y) > 10) m_aDragPoints.push_back(q);
        break;
    }
    default:
        break;
    }
    return p;
}

// ---- press ----

void CCptDrawView::StartDrag(int nTool, int nHandle, const tagDBLPOINT& p)
{
    // Common start of every drag. The modifiers are stored so that RefreshDragModifiers can notice
    // the first change, and the focus is taken so that keys arrive and UpdateCaret, which requires
    // focus, can show a caret.
    m_nDragTool = nTool;
    m_nDragHandle = nHandle;
    // Two equal points: the first stays as the press, the second follows the pointer.
    m_aDragPoints.assign(2, p);
    // OnLButtonUp uses this time to tell a click from a drag.
    m_dwPressTime = s_pfnTickCount();
    m_nPressShift = ShiftHeld();
    m_nPressCtrl = CtrlHeld();
    m_nPressAlt = AltHeld();
    setFocus(Qt::MouseFocusReason);
    CaptureMouse();
}

void CCptDrawView::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_nLastFlags = nFlags;
    if (!m_rcClient.PtInRect(point)) return;
    CCptDrawCommand* pCmd = GetCommand();
    CCptDrawDoc* pDoc = EditDoc();
    if (pCmd == nullptr || pDoc == nullptr) return;
    // A press during a drag is a further click of a point or Bezier tool: DragStep settles the
    // current point, and its copy becomes the next moving one. Other tools ignore the press.
    if (m_nDragTool != 0) {
        const EToolClass e = ClassOf(m_nDragTool);
        if (e == kPoints || e == kBezier) {
            DragStep(nFlags, point);
            m_aDragPoints.push_back(m_aDragPoints.back());
            InvalidateCanvas();
            UpdateWindow();
        }
        return;
    }
    const int nTool = Held(VK_SPACE_) ? kToolHand : m_nTool;
    int bInside = 0;
    const tagDBLPOINT P = ClientToCanvasPoint(point, TRUE, &bInside);
    const CInputSettings s = s_pfnInputSettings();
    CLayerCtrl* pLc = pCmd->GetLayerCtrl();
    const double dZoom = GetZoom();

    switch (ClassOf(nTool)) {
    case kSelect: {
        // These numbers are SelectObjectAtPoint's. SelectObject in EndSelectDrag is given 1 for
        // Shift and 2 for Ctrl, so the two must not be merged.
        const int nMode = ShiftHeld() ? 2 : CtrlHeld() ? 1 : 0;
        // What the drag will move: -1 draws a selection frame, 0 takes the object's body, a
        // positive number one of its points, and kHandleRotate the rotation sign.
        int nHandle = -1;
        if (m_nTextEditMode) {
            CCptDrawText* pText = SingleText();
            if (pText == nullptr) return;
            const RECT r = pText->GetRect();
            // A press up to 20 client pixels outside the text still belongs to it, which is 40
            // canvas units at zoom 0.5. Farther away, the press selects an object as usual.
            const double m = 20 / dZoom;
            if (P.x >= r.left - m && P.x <= r.right + m && P.y >= r.top - m && P.y <= r.bottom + m) {
                // The same point given twice as start and end: a press marks a place, and the drag
                // that follows stretches the selection.
                if (pCmd->SetActiveTextSel(Dbl(P), Dbl(P), static_cast<int>(nFlags)))
                    EditDone(FALSE, 19979, HINT_PROPERTIES_CHANGED);
                nHandle = 0;
            } else {
                nHandle = pDoc->SelectObjectAtPoint(Rounded(P), nMode) ? 0 : -1;
            }
        } else if (bInside) {
            nHandle = pLc->PtCheckActivePoint(Rounded(P), m_nHandle / dZoom, CtrlHeld() ? 1 : 0);
            if (nHandle > 0) {
                if (pCmd->SelectPoint(nHandle)) EditDone(FALSE, 19978, HINT_OBJECT_EDITED);
            } else if (pLc->PtCheckActiveRotate(Rounded(P), static_cast<int>(m_nHandle / dZoom))) {
                nHandle = kHandleRotate;
            } else if (nHandle == 0) {
                // Nothing under the pointer turns the press into a selection frame.
                if (pDoc->SelectObjectAtPoint(Rounded(P), nMode) == 0) {
                    nHandle = -1;
                } else if (s.nTextDirectInput == 1 && SingleText() != nullptr) {
                    if (pCmd->SetActiveTextSel(Dbl(P), Dbl(P), 0)) EditDone(FALSE, 19979, HINT_PROPERTIES_CHANGED);
                }
                // The click may have taken the last object out of the selection; with nothing left
                // to move, the drag draws a frame instead.
                if (pLc->GetActiveObjectCnt() == 0) nHandle = -1;
            }
        } else {
            // A press off the canvas clears the selection unless Shift is held to add to it.
            if (!ShiftHeld() && pCmd->DeselectAllObject()) EditDone(FALSE, 19977, HINT_SELECTION_CHANGED);
            nHandle = -1;
        }
        // StartDrag precedes UpdateCaret because it takes the focus that the caret depends on.
        StartDrag(kToolSelect, nHandle, P);
        if (nHandle > 0 && nHandle != kHandleRotate) setCursor(EngineCursor(pLc->GetActiveObjectPointCursor(nHandle)));
        UpdateCaret();
        InvalidateCanvas();
        UpdateWindow();
        return;
    }
    case kHand:
        if (!bInside) return;
        StartDrag(kToolHand, 0, tagDBLPOINT{double(point.x), double(point.y)});
        // Replaces the copy of the press that StartDrag put there; the kHand branch of DragStep
        // expects the scroll positions.
        m_aDragPoints[1] = tagDBLPOINT{double(m_pHScroll->GetScrollPos()), double(m_pVScroll->GetScrollPos())};
        m_dwPressTime = 0;
        setCursor(ToolCursor(402));
        return;
    case kTextClick: {
        if (!bInside) return;
        const tagDBLPOINT S = ClientToCanvasPointOnGrid(point);
        // Placed by a click, the text gets one point for both corners and 0 as the last argument;
        // the rectangle tool 33284 passes two corners and 1.
        if (pCmd->AddNewText(Dbl(S), Dbl(S), 0)) EditDone(TRUE, 19984, HINT_LAYERS_CHANGED);
        ResetTool();
        return;
    }
    case kRectDrag:
    case kTwoPoint:
    case kPoints:
    case kBezier:
    case kFree:
        // Drawing drags are not tested for the canvas edge, so a shape may start outside it.
        StartDrag(nTool, 0, ClientToCanvasPointOnGrid(point));
        UpdateCaret();
        InvalidateCanvas();
        UpdateWindow();
        return;
    case kFileClick:
    case kTimerClick:
        if (!bInside) return;
        // The tool is reset afterwards whatever happened, also when a file dialog was cancelled.
        PlaceOneClick(nTool, ClientToCanvasPointOnGrid(point));
        ResetTool();
        return;
    }
}

// Creates the object for tools that need just a click. For the file tools a cancelled dialog
// returns before anything is added, so neither an undo step nor the modified mark results.
void CCptDrawView::PlaceOneClick(int nTool, const tagDBLPOINT& P)
{
    CCptDrawCommand* pCmd = GetCommand();
    ICptDrawViewDoc* pViewDoc = GetViewDoc();
    CString strPath;
    switch (nTool) {
    case 33304: {
        CString strLine;
        strLine.Format(u"Grid(%f,%f)", P.x, P.y);
        CVyrLog::AddGlobalLog(0, 1, u"CCptDrawView", strLine.GetString(), 1);
        if (!OpenImageFileDialog(strPath, this)) return;
        // 0 only when the document's work area mode is on; without a view document it is 1.
        const BOOL bKeepInside = pViewDoc != nullptr && pViewDoc->GetWorkAreaMode() ? 0 : 1;
        if (pCmd->AddNewAnime(Dbl(P), strPath.GetString(), bKeepInside)) EditDone(TRUE, 19997, HINT_LAYERS_CHANGED);
        return;
    }
    case 33305:
        if (!OpenColladaFileDialog(strPath)) return;
        if (pCmd->AddNew3D(Dbl(P), strPath.GetString())) EditDone(TRUE, 19994, HINT_LAYERS_CHANGED);
        return;
    case 33307: {
        CStringArray files;
        if (!OpenImageFilesDialog(files)) return;
        if (pCmd->AddNewContImage(Dbl(P), files)) EditDone(TRUE, 20037, HINT_LAYERS_CHANGED);
        return;
    }
    case 33309:
        if (!OpenPictureFileDialog(strPath, this, nullptr)) return;
        if (pCmd->AddNewPixTImer(Dbl(P), strPath.GetString())) EditDone(TRUE, 20040, HINT_LAYERS_CHANGED);
        return;
    case 33308:
        if (pCmd->AddNewTxtTimer(Dbl(P))) EditDone(TRUE, 20039, HINT_LAYERS_CHANGED);
        return;
    default:
        return;
    }
}

// Clears the tool and drag state but neither releases the mouse nor repaints. That suffices for
// the click tools, which never call StartDrag; a real drag has to end through CancelDrag.
void CCptDrawView::ResetTool()
{
    m_nTool = kToolSelect;
    m_nDragTool = 0;
    m_nDragHandle = 0;
    m_aDragPoints.clear();
    m_dwPressTime = 0;
}

// ---- release ----

void CCptDrawView::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_nLastFlags = nFlags;
    if (m_nDragTool == 0) return;
    // Takes in the release position, which may differ from the last move.
    DragStep(nFlags, point);
    if (m_aDragPoints.empty()) return;
    CCptDrawCommand* pCmd = GetCommand();
    if (pCmd == nullptr) return;

    const tagDBLPOINT press = m_aDragPoints.front();
    const tagDBLPOINT second = m_aDragPoints.size() >= 2 ? m_aDragPoints[1] : press;
    const EToolClass eClass = ClassOf(m_nDragTool);
    tagDBLPOINT S = press;
    const int nResize = CLayerCtrl::GetDragResizeMode();
    // The shape grows from its centre in resize mode 0 with Alt, or in mode 1 without it. The
    // press is then the centre and the start is mirrored: press (100,100) and release (140,130)
    // give a start of (60,70).
    const bool bCentre = (nResize == 0 && AltHeld()) || (nResize == 1 && !AltHeld());
    if ((eClass == kRectDrag || eClass == kTwoPoint) && bCentre)
        S = tagDBLPOINT{press.x - (second.x - press.x), press.y - (second.y - press.y)};

    bool bEnded = true;
    switch (eClass) {
    case kSelect:
        // A press of 200 ms or less counts as a click and moves nothing. In a text being edited
        // the selection was already made while dragging.
        if (!m_nTextEditMode && m_aDragPoints.size() >= 2 && s_pfnTickCount() - m_dwPressTime > 200)
            EndSelectDrag(nFlags, point);
        break;
    case kRectDrag: {
        int bOk = 0;
        UINT nLabel = 0;
        switch (m_nDragTool) {
        case 33284: bOk = pCmd->AddNewText(Dbl(S), Dbl(second), 1); nLabel = 19984; break;
        // The difference from the first number of the pair is the variant: 33288 gives 0, 33289
        // gives 1.
        case 33288: case 33289: bOk = pCmd->AddNewRect(Dbl(S), Dbl(second), m_nDragTool - 33288); nLabel = 19986; break;
        case 33290: case 33291: bOk = pCmd->AddNewEllipse(Dbl(S), Dbl(second), m_nDragTool - 33290); nLabel = 19987; break;
        case 33292: case 33293: bOk = pCmd->AddNewRegPolygon(Dbl(S), Dbl(second), m_nDragTool - 33292); nLabel = 19988; break;
        case 33301: bOk = pCmd->AddNewGroup(Dbl(S), Dbl(second)); nLabel = 19995; break;
        case 33302: case 33303: bOk = pCmd->AddNewSlide(Dbl(S), Dbl(second), m_nDragTool - 33302); nLabel = 19996; break;
        case 41089: bOk = pCmd->AddNewLogo(Dbl(S), Dbl(second)); nLabel = 20041; break;
        default: break;
        }
        if (bOk) {
            EditDone(TRUE, nLabel, HINT_LAYERS_CHANGED);
            // A new slide sends the views a second hint after the usual one.
            if (nLabel == 19996) if (CCptDrawDoc* pDoc = EditDoc()) pDoc->UpdateAllViews(nullptr, HINT_EDIT_COMMAND);
        }
        break;
    }
    case kTwoPoint:
        bEnded = false;
        if (m_nDragTool == 33296) {
            bEnded = true;
            if (pCmd->AddNewLine(Dbl(S), Dbl(second))) EditDone(TRUE, 19990, HINT_LAYERS_CHANGED);
        }
        break;
    case kFree: {
        // A freehand stroke ends with the release and goes to the document as a spline curve,
        // which takes care of its own follow-up; no EditDone is called here.
        std::vector<CDblPoint> points;
        for (const tagDBLPOINT& p : m_aDragPoints) points.push_back(Dbl(p));
        if (CCptDrawDoc* pDoc = EditDoc()) pDoc->AddSplineCurve(points);
        break;
    }
    case kPoints:
        // The release ends just one click of the point tools. The drag lives on until the right
        // button closes the shape.
        bEnded = false;
        break;
    case kBezier:
        // The released point is the outgoing handle. The two copies become the next incoming
        // handle and the next anchor, so the count goes from 2 to 4, to 5 at the next press and to
        // 7 at its release. DragStep relies on this rhythm.
        DragStep(nFlags, point);
        m_aDragPoints.push_back(m_aDragPoints.back());
        m_aDragPoints.push_back(m_aDragPoints.back());
        bEnded = false;
        break;
    case kHand:
        break;
    default:
        break;
    }
    if (!bEnded) {
        InvalidateCanvas();
        UpdateWindow();
        return;
    }
    // The hand stays chosen for the next drag; other tools fall back to select after one use.
    if (m_nTool != kToolHand) m_nTool = kToolSelect;
    CancelDrag();
}

// Turns a finished select drag into one engine edit, according to the handle taken at the press.
// The caller must have checked that there is a command object and that at least two points exist.
void CCptDrawView::EndSelectDrag(UINT nFlags, CPoint point)
{
    CCptDrawCommand* pCmd = GetCommand();
    CLayerCtrl* pLc = pCmd->GetLayerCtrl();
    DragStep(nFlags, point);
    const tagDBLPOINT press = m_aDragPoints.front();
    const tagDBLPOINT second = m_aDragPoints[1];
    if (m_nDragHandle >= 1) {
        if (pCmd->MoveActivePoint(m_nDragHandle, Dbl(second), ResizeMode()))
            EditDone(TRUE, 19982, HINT_PROPERTIES_CHANGED);
    } else if (m_nDragHandle == -1) {
        // The frame uses the pointer without the grid, and its corners are put in order, so
        // dragging up or to the left works as well.
        const tagDBLPOINT q = ClientToCanvasPoint(point, FALSE);
        RECT r{RoundHalfAway(std::min(press.x, q.x)), RoundHalfAway(std::min(press.y, q.y)),
               RoundHalfAway(std::max(press.x, q.x)), RoundHalfAway(std::max(press.y, q.y))};
        const int nMode = ShiftHeld() ? 1 : CtrlHeld() ? 2 : 0;
        const int nResult = pCmd->SelectObject(&r, nMode);
        // The two results differ only in the hint: 1 reports a changed selection, 2 a selected
        // layer.
        if (nResult == 1) EditDone(FALSE, 19977, HINT_SELECTION_CHANGED);
        else if (nResult == 2) EditDone(FALSE, 19977, HINT_LAYER_SELECTED);
    } else if (m_nDragHandle == 0) {
        const tagDBLPOINT q = ClientToCanvasPoint(point, TRUE);
        double dx = q.x - press.x, dy = q.y - press.y;
        if (m_bSnapToGrid) {
            ICptDrawViewDoc* pViewDoc = GetViewDoc();
            // The offset is snapped before the constraint below. In the opposite order, snapping
            // could give the zeroed direction a shift again.
            if (pViewDoc != nullptr) pLc->GetActiveObjectMoveAddOnGrid(dx, dy, pViewDoc->GetGridSizeX(), pViewDoc->GetGridSizeY());
        }
        const int nDragMode = s_pfnInputSettings().nObjectDragMode;
        if ((nDragMode == 0 && CtrlHeld()) || (nDragMode == 1 && ShiftHeld())) {
            if (std::fabs(dx) > std::fabs(dy)) dy = 0;
            else dx = 0;
        }
        // With Alt the objects are copied to the new place and the originals stay; otherwise they
        // are moved. A copy changes the layer's contents and so sends a different hint.
        if (AltHeld()) {
            if (pCmd->CopyActiveObject(RoundHalfAway(dx), RoundHalfAway(dy), 1, s_pfnInputSettings().nPasteNext))
                EditDone(TRUE, 19981, HINT_LAYERS_CHANGED);
        } else if (pCmd->MoveActiveObject(RoundHalfAway(dx), RoundHalfAway(dy), 1)) {
            EditDone(TRUE, 19980, HINT_PROPERTIES_CHANGED);
        }
    }
}

// ---- right button and double click ----

void CCptDrawView::OnRButtonUp(UINT, CPoint point)
{
    if (m_nDragTool != 0) {
        CCptDrawCommand* pCmd = GetCommand();
        // The last point only follows the pointer and was never clicked, so it is dropped. Presses
        // at A and B leave A, B and a moving copy; the polygon gets A and B.
        if (!m_aDragPoints.empty()) m_aDragPoints.pop_back();
        std::vector<CDblPoint> points;
        for (const tagDBLPOINT& p : m_aDragPoints) points.push_back(Dbl(p));
        if (pCmd != nullptr) {
            switch (m_nDragTool) {
            case 33294:
                if (pCmd->AddNewPolygon(&points)) EditDone(TRUE, 19989, HINT_LAYERS_CHANGED);
                break;
            case 33297:
                if (pCmd->AddNewPolyline(&points)) EditDone(TRUE, 19991, HINT_LAYERS_CHANGED);
                break;
            case 33298:
                if (pCmd->AddNewBezierCurve(&points)) EditDone(TRUE, 19992, HINT_LAYERS_CHANGED);
                break;
            case 33299:
                if (CCptDrawDoc* pDoc = EditDoc()) pDoc->AddSplineCurve(points);
                break;
            // For other tools the right button abandons the drag without an edit.
            default:
                break;
            }
        }
        // Unlike the left release, this returns to the select tool even from the hand.
        m_nTool = kToolSelect;
        CancelDrag();
        return;
    }
    // Without a drag, the right release opens the menu, which expects screen coordinates.
    const QPoint g = mapToGlobal(QPoint(point.x, point.y));
    OnContextMenu(CPoint(g.x(), g.y()));
}

void CCptDrawView::OnContextMenu(CPoint ptScreen)
{
    // Stored before the manager is looked for, so the point is current even if no menu can be
    // shown.
    m_ptContextMenu = ptScreen;
    CCptDrawAppMain* pApp = GetCptDrawAppMain();
    if (pApp == nullptr || pApp->GetContextMenuManager() == nullptr) return;
    pApp->GetContextMenuManager()->ShowPopupMenu(131, ptScreen.x, ptScreen.y, this, TRUE);
}

void CCptDrawView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CCptDrawCommand* pCmd = GetCommand();
    // Ignored while another drag runs or a drawing tool is chosen.
    if (pCmd == nullptr || m_nDragTool != 0 || m_nTool != kToolSelect) return;
    int bInside = 0;
    const tagDBLPOINT p = ClientToCanvasPoint(point, FALSE, &bInside);
    CLayerCtrl* pLc = pCmd->GetLayerCtrl();
    if (!bInside || pLc->GetActiveObjectCnt() != 1) return;
    CCptDrawObject* pObject = pLc->GetOneActiveObject();
    if (pObject == nullptr) return;
    // The first double click on a closed group opens it. The old selection is cleared before the
    // click is replayed, so that the click can pick a member instead of the group. The replayed
    // press and release follow at once, far within the 200 ms limit, and so move nothing.
    if (auto* pGroup = dynamic_cast<CCptDrawGroup*>(pObject); pGroup != nullptr && !pGroup->IsOpen()) {
        pGroup->SetOpen(1);
        pLc->UnSelectAllObject();
        // Selects the member under the point as a click would.
        OnLButtonDown(nFlags, point);
        OnLButtonUp(nFlags, point);
        OnUpdate(nullptr, HINT_LAYER_SELECTED, nullptr);
        return;
    }
    if (pObject->GetType() != 1) return;
    auto* pText = static_cast<CCptDrawText*>(pObject);
    // Texts with a name fit mode set are not opened by a double click.
    if (pText->GetNameFitMode() != 0) return;
    int nOk = 0;
    // With direct input, the click before has already put the caret at the pointer through
    // SetActiveTextSel; otherwise the point is passed along.
    if (s_pfnInputSettings().nTextDirectInput == 1) nOk = pCmd->SwitchActiveTextEdit();
    else nOk = pCmd->SwitchActiveTextEdit(Dbl(p));
    if (nOk) EditDone(FALSE, 19979, HINT_PROPERTIES_CHANGED);
}

// The hand and the rotation sign point with their centre (8, 8), every
// drawing tool with the centre of its cross (7, 7).
QCursor ToolCursor(UINT nID)
{
    std::vector<BYTE> bytes;
    // Number 0 or an absent resource gives the arrow.
    if (nID == 0 || !KwFindResource(nID, u"CURSOR", bytes)) return QCursor(Qt::ArrowCursor);
    QImage img;
    // Images under 9 by 9 are refused, since a hot spot at (8, 8) must lie within the picture.
    if (!img.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "PNG") || img.width() < 9 || img.height() < 9)
        return QCursor(Qt::ArrowCursor);
    const int nHot = nID == 401 || nID == 402 || nID == 429 ? 8 : 7;
    return QCursor(QPixmap::fromImage(img), nHot, nHot);
}
