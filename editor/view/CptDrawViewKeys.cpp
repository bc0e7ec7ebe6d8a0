// The canvas under the keyboard: arrow keys that move objects or points,
// typing into the active text, the input method's composition and commit,
// the text caret and the arrow pad. Qt's input method stands in for the
// window system's: the view takes input-method events only while a caret
// is shown, and a commit arrives once.
#include "editor/view/CptDrawView.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QFont>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/app/CptDrawApp.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawScrollBar.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/FramePanes.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/DrawChar.h"
#include "engine/primitives/KWRound.h"
#include "platform/KeyState.h"
#include "platform/MessageTarget.h"
#include "editor/view/ViewInput.h"

namespace {

// Key releases reach PreTranslateMessage as messages: keyReleaseEvent fills a MSG with one of
// these two codes, and the second is used for Alt alone.
constexpr UINT WM_KEYUP_ = 0x0101;
constexpr UINT WM_SYSKEYUP_ = 0x0105;
// Bit 30 of a key message: the key was already down (auto-repeat).
constexpr LPARAM kPreviousState = LPARAM(1) << 30;

// Relies on the four arrow codes being consecutive in the order left, up, right, down; Direction
// below counts from the same start, so Left gives 1 and Down gives 4.
bool IsArrow(UINT n) { return n >= UINT(KW_VK_LEFT) && n <= UINT(KW_VK_DOWN); }

// The step the arrow pad's direction codes use: 1 left, 2 up, 3 right, 4 down.
int Direction(UINT nKey) { return static_cast<int>(nKey - KW_VK_LEFT) + 1; }

} // namespace

// ---- pre-translation ----

BOOL CCptDrawView::PreTranslateMessage(MSG* pMsg)
{
    // A TRUE result means the key is used up. keyReleaseEvent then accepts the event and does not
    // hand it to the base class.
    const UINT nKey = static_cast<UINT>(pMsg->wParam);
    const bool bDown = pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN;
    const bool bUp = pMsg->message == WM_KEYUP_ || pMsg->message == WM_SYSKEYUP_;
    // Enter is taken here only while the focus is in a size field or the zoom box. Otherwise FALSE
    // lets it go on as an ordinary key.
    if (bDown && nKey == KW_VK_RETURN) {
        QWidget* pFocus = QApplication::focusWidget();
        // The index is the argument of ApplySizeField, so the order is fixed: 0 width, 1 height, 2
        // X, 3 Y.
        CCptDrawEdit* const fields[4] = {m_pEditW, m_pEditH, m_pEditX, m_pEditY};
        for (int i = 0; i < 4; ++i) {
            // The focus may sit on a widget inside the field rather than on the field itself,
            // hence the ancestor test. It dereferences the field, so all four must exist once any
            // widget has the focus.
            if (pFocus != nullptr && (pFocus == fields[i] || fields[i]->isAncestorOf(pFocus))) {
                ApplySizeField(i);
                return TRUE;
            }
        }
        if (pFocus != nullptr && (pFocus == m_pZoom || m_pZoom->isAncestorOf(pFocus))) {
            ApplyZoomEntry();
            return TRUE;
        }
        return FALSE;
    }
    // Alt with an arrow is handled before the ordinary key path. With no text in editing it goes
    // to OnKeyDown; otherwise it moves the active text by a step.
    if (bDown && IsArrow(nKey) && Held(VK_MENU_)) {
        const UINT nRepeat = static_cast<UINT>(pMsg->lParam & 0xFFFF);
        // The upper half of lParam becomes the flags word, so bit 30, the key that was already
        // down, arrives as bit 14 (30 - 16), the 0x4000 that OnKeyDown tests for auto-repeat.
        const UINT nFlags = static_cast<UINT>((pMsg->lParam >> 16) & 0xFFFF);
        if (!m_nTextEditMode) {
            OnKeyDown(nKey, nRepeat, nFlags);
            return TRUE;
        }
        const bool bShift = Held(KW_VK_SHIFT), bCtrl = Held(KW_VK_CONTROL);
        int nStep = 1;
        // Shift and Ctrl trade their steps with the direct-input setting: with it on, Shift gives
        // 5 and Ctrl 10; with it off, Shift gives 10 and Ctrl 5. Shift is tested first, so it wins
        // when both are down.
        if (s_pfnInputSettings().nTextDirectInput == 1) nStep = bShift ? 5 : bCtrl ? 10 : 1;
        else nStep = bShift ? 10 : bCtrl ? 5 : 1;
        CCptDrawCommand* pCmd = GetCommand();
        if (pCmd != nullptr && pCmd->ArrowMoveActiveText(2, Direction(nKey), nStep))
            EditDone(TRUE, 20008, HINT_PROPERTIES_CHANGED);
        // Used up even when nothing moved, so the arrow does not go on to a second handler.
        return TRUE;
    }
    const bool bModifier = nKey == KW_VK_SHIFT || nKey == KW_VK_CONTROL || nKey == VK_MENU_;
    // During a drag a modifier counts on its first press and on its release. Auto-repeats are left
    // out by a repeat count of 2 or more or by the previous-state bit, as they change nothing.
    if (m_nDragTool != 0 && bModifier && (bUp || (bDown && (pMsg->lParam & 0xFFFF) < 2 && !(pMsg->lParam & kPreviousState))))
        RefreshDragModifiers();
    // Alt's release stops here, after the drag has had its chance to react to it.
    if (bUp && nKey == VK_MENU_) return TRUE;
    return FALSE;
}

// Lets a drag react to Shift, Ctrl or Alt while the mouse stands still: the changed state is
// stored and a mouse move at the current cursor position is queued, so DragStep applies the new
// constraint at once.
void CCptDrawView::RefreshDragModifiers()
{
    const int bShift = Held(KW_VK_SHIFT), bCtrl = Held(KW_VK_CONTROL), bAlt = Held(VK_MENU_);
    // StartDrag stored the state at the press and each refresh replaces it. An unchanged state
    // queues no move.
    if (bShift == m_nPressShift && bCtrl == m_nPressCtrl && bAlt == m_nPressAlt) return;
    m_nPressShift = bShift;
    m_nPressCtrl = bCtrl;
    m_nPressAlt = bAlt;
    const CPoint ptScreen = s_pfnCursorPos();
    const QPoint q = mapFromGlobal(QPoint(ptScreen.x, ptScreen.y));
    // The buttons come from the last mouse event, since a key event carries none; the Shift and
    // Ctrl bits are rebuilt from the new state rather than kept from the old flags.
    UINT nFlags = m_nLastFlags & (MK_LBUTTON | MK_RBUTTON_ | MK_MBUTTON_);
    if (bShift) nFlags |= MK_SHIFT_;
    if (bCtrl) nFlags |= MK_CONTROL_;
    // Posted, so the move runs after the key has been handled, as the window
    // system's posted WM_MOUSEMOVE does.
    QPointer<CCptDrawView> self(this);
    // Flags and point are captured now, not when the call runs. If the drag has ended by then,
    // OnMouseMove takes its hover branch instead.
    QMetaObject::invokeMethod(
        this, [self, nFlags, q] { if (self) self->OnMouseMove(nFlags, CPoint(q.x(), q.y())); }, Qt::QueuedConnection);
}

// ---- Qt's key events in the window system's shape ----

void CCptDrawView::keyPressEvent(QKeyEvent* pEvent)
{
    // Must come first: OnKeyDown, OnChar's callees and RefreshDragModifiers work from the stored
    // key state, not from this event.
    FeedKeyState(pEvent->modifiers());
    // Space is no Qt modifier, so FeedKeyState cannot cover it. While it is marked down, the mouse
    // handlers use the hand in place of the chosen tool.
    if (pEvent->key() == Qt::Key_Space) KwSetKeyState(VK_SPACE_, 1);
    const UINT nKey = KwVirtualKeyFromQt(pEvent->key(), (pEvent->modifiers() & Qt::KeypadModifier) != 0);
    const UINT nRepeat = std::max(1, pEvent->count());
    // Bit 14 of the flags word: the key was down before (bit 30 of lParam).
    const UINT nFlags = pEvent->isAutoRepeat() ? 0x4000u : 0u;
    const int nQtKey = pEvent->key();
    // Modifier keys end here and never reach OnKeyDown or OnChar; their one effect is on a running
    // drag.
    if (nQtKey == Qt::Key_Shift || nQtKey == Qt::Key_Control || nQtKey == Qt::Key_Alt) {
        if (m_nDragTool != 0 && !pEvent->isAutoRepeat()) RefreshDragModifiers();
        pEvent->accept();
        return;
    }
    // One press can do two things in this order: the key code goes to OnKeyDown, then its text to
    // OnChar. Backspace, for example, arrives as a key and then as character 0x08. A code of 0
    // means there is no key to report.
    if (nKey != 0) OnKeyDown(nKey, nRepeat, nFlags);
    const QString text = pEvent->text();
    // Combinations with Ctrl or Alt type nothing. Of the control characters only Backspace, Enter
    // and Tab pass. The text is walked by UTF-16 unit, so a character outside the basic plane
    // makes two OnChar calls.
    if (!text.isEmpty() && !(pEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Qt gives the Delete key the text U+007F; the window system sends
        // no character for it, so it reaches only the key handler.
        for (QChar c : text)
            if ((c.unicode() >= 0x20 && c.unicode() != 0x7F) || c.unicode() == 0x08 || c.unicode() == 0x0D ||
                c.unicode() == 0x09)
                OnChar(c.unicode(), nRepeat, nFlags);
    }
    pEvent->accept();
}

void CCptDrawView::keyReleaseEvent(QKeyEvent* pEvent)
{
    FeedKeyState(pEvent->modifiers());
    // Qt sends release and press pairs while a key repeats. Without the auto-repeat test, the hand
    // would drop out between repeats of a held Space.
    if (pEvent->key() == Qt::Key_Space && !pEvent->isAutoRepeat()) KwSetKeyState(VK_SPACE_, 0);
    const UINT nKey = KwVirtualKeyFromQt(pEvent->key(), false);
    // The released key is forced up whatever the event's modifiers say. This must precede
    // PreTranslateMessage, whose RefreshDragModifiers compares the stored state with the one at
    // the press.
    if (pEvent->key() == Qt::Key_Alt) KwSetKeyState(VK_MENU_, 0);
    if (pEvent->key() == Qt::Key_Shift) KwSetKeyState(KW_VK_SHIFT, 0);
    if (pEvent->key() == Qt::Key_Control) KwSetKeyState(KW_VK_CONTROL, 0);
    // The zeroed message leaves the repeat count and the previous-state bit at 0; for a release
    // PreTranslateMessage reads neither.
    MSG msg{};
    msg.message = pEvent->key() == Qt::Key_Alt ? WM_SYSKEYUP_ : WM_KEYUP_;
    msg.wParam = pEvent->key() == Qt::Key_Alt ? VK_MENU_ : nKey;
    if (PreTranslateMessage(&msg)) {
        pEvent->accept();
        return;
    }
    CView::keyReleaseEvent(pEvent);
}

// ---- key down ----

void CCptDrawView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The window system's code for a key that an input method is already processing; its result
    // comes as a commit, so the key itself must do nothing.
    constexpr UINT VK_PROCESSKEY_ = 229;
    if (nChar == VK_PROCESSKEY_) return;
    CCptDrawDoc* pDoc = EditDoc();
    CCptDrawCommand* pCmd = GetCommand();
    if (pDoc == nullptr || pCmd == nullptr) return;
    // The active text gets the key first. What follows runs only for keys it did not take.
    if (pDoc->TextKeyDown(nChar, nRepCnt, nFlags)) return;
    const CInputSettings s = s_pfnInputSettings();
    CCptDrawText* pText = SingleText();
    const bool bShift = Held(KW_VK_SHIFT), bCtrl = Held(KW_VK_CONTROL), bAlt = Held(VK_MENU_);
    // Shift+Home or Shift+End on a selected text with direct input: the text is put into editing
    // and given the same key again, so that it can act on it. It then stays in editing.
    if ((nChar == KW_VK_HOME || nChar == KW_VK_END) && bShift && s.nTextDirectInput == 1 && pText != nullptr) {
        pText->SetEdit(1);
        pDoc->TextKeyDown(nChar, nRepCnt, nFlags);
        UpdateCaret();
        return;
    }
    if (!IsArrow(nChar)) return;
    // Working copies of the modifiers. With direct input on, the branches below rewrite them into
    // the combination ArrowKeyMove is to see; the real key state is untouched.
    int S = bShift, C = bCtrl, A = bAlt;
    if (s.nTextDirectInput == 1) {
        if (pText == nullptr) {
            // With no single text selected, Alt alone or Ctrl alone is turned into Shift.
            // Ctrl+Left with key mode 1 thus becomes a medium-step move instead of a point move.
            if (A && !S && !C) { A = 0; S = 1; }
            else if (C && !S && !A) { C = 0; S = 1; }
        } else if (!S && !C && !A) {
            // A plain arrow belongs to the text's caret. Editing is switched on just for this key
            // and the former value put back, so the text does not stay open. UpdateCaret comes
            // last because it reads the restored value.
            const LONG nEdit = pText->GetEdit();
            pText->SetEdit(1);
            pDoc->TextKeyDown(nChar, nRepCnt, nFlags);
            pText->SetEdit(nEdit);
            UpdateCaret();
            return;
        } else if (S && !C && !A && (nChar == UINT(KW_VK_LEFT) || nChar == UINT(KW_VK_RIGHT))) {
            // Shift with Left or Right also goes to the text, but here editing stays on
            // afterwards.
            pText->SetEdit(1);
            pDoc->TextKeyDown(nChar, nRepCnt, nFlags);
            UpdateCaret();
            return;
        } else {
            // What remains on a selected text moves the object. Ctrl becomes Shift, Alt alone
            // becomes a plain arrow, Ctrl+Alt becomes Alt, and Shift+Ctrl+Alt with Up or Down
            // becomes Shift+Alt. Shift+Ctrl with Up or Down does nothing. Alt+Up therefore moves
            // by the small step.
            const bool bVertical = nChar == UINT(KW_VK_UP) || nChar == UINT(KW_VK_DOWN);
            if (C && !S && !A) { C = 0; S = 1; }
            else if (A && !S && !C) { A = 0; }
            else if (C && A && !S) { C = 0; }
            else if (S && A && !C) { /* stays Shift+Alt */ }
            else if (S && C && A && bVertical) { C = 0; }
            else if (S && C && !A && bVertical) return;
        }
    }
    ArrowKeyMove(nChar, S, C, A, (nFlags & 0x4000) != 0);
}

// Moves the active object or its active point by one step and returns 1 only if the engine made
// the change. S, C and A are the rewritten modifiers from OnKeyDown, so the key state must not be
// read again here.
int CCptDrawView::ArrowKeyMove(UINT nChar, int S, int C, int A, int bRepeat)
{
    CCptDrawCommand* pCmd = GetCommand();
    if (pCmd == nullptr) return 0;
    const int K = s_pfnInputSettings().nObjectMoveKeyMode;
    // The key mode decides the roles: in mode 0 Shift moves a point and Ctrl takes the medium
    // step; in mode 1 they change places.
    const bool bPoint = (K == 0 && S) || (K == 1 && C);
    int nStep = m_nMoveSmall;
    // Alt outranks the other steps and also combines with point moves: in mode 0, Shift+Alt+Up
    // moves the point by the large step.
    if (A) nStep = m_nMoveLarge;
    else if ((K == 0 && C) || (K == 1 && S)) nStep = m_nMoveMedium;
    if (bPoint) {
        if (!pCmd->MoveActiveObjectPoint(nChar, nStep)) return 0;
        EditDone(TRUE, 19982, HINT_PROPERTIES_CHANGED);
        return 1;
    }
    // Canvas y grows downward, so Up is the negative direction.
    int dx = 0, dy = 0;
    switch (nChar) {
    case KW_VK_LEFT: dx = -nStep; break;
    case KW_VK_UP: dy = -nStep; break;
    case KW_VK_RIGHT: dx = nStep; break;
    case KW_VK_DOWN: dy = nStep; break;
    default: return 0;
    }
    if (!pCmd->MoveActiveObject(dx, dy, 1)) return 0;
    // A repeat from a held key passes 1 as the merge argument on to AddUndo, a fresh press passes
    // 0.
    EditDone(TRUE, 19980, HINT_PROPERTIES_CHANGED, bRepeat ? 1 : 0);
    return 1;
}

void CCptDrawView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CCptDrawCommand* pCmd = GetCommand();
    if (pCmd == nullptr) return;
    const int bDirect = s_pfnInputSettings().nTextDirectInput == 1 ? 1 : 0;
    // Enter on a text that is not being edited only opens it for editing:
    // the caption is unchanged, and a caption just saved must not ask to be
    // discarded for it.
    CCptDrawText* pText = nChar == KW_VK_RETURN ? SingleText() : nullptr;
    // Taken before the character is processed, because the call below may change both the editing
    // state and the text. Only Enter on a single text can set it.
    const bool bClosed = pText != nullptr && pText->GetEdit() == 0;
    const CString strBefore = bClosed ? pText->GetText() : CString();
    if (pCmd->DoActiveTextChar(nChar, nRepCnt, nFlags, bDirect)) {
        // Modified is withheld only if the text went from closed to editing with its caption
        // unchanged. The undo step and the view update happen either way. Testing bClosed first
        // keeps a null pText from being used.
        const bool bOnlyOpened = bClosed && pText->GetEdit() != 0 && pText->GetText() == strBefore;
        EditDone(bOnlyOpened ? FALSE : TRUE, 20008, HINT_PROPERTIES_CHANGED);
    }
}

// ---- input method ----

void CCptDrawView::inputMethodEvent(QInputMethodEvent* pEvent)
{
    // Only committed text is used. An event that carries just a composition in progress has an
    // empty commit string and is accepted without changing the text.
    const QString str = pEvent->commitString();
    CCptDrawText* pText = SingleText();
    CCptDrawCommand* pCmd = GetCommand();
    if (str.isEmpty() || !m_nCaretShown || pText == nullptr || pCmd == nullptr) {
        pEvent->accept();
        return;
    }
    // With direct input a caret can be shown on a text that is not yet in editing, so the commit
    // opens it before the characters are added.
    pText->SetEdit(1);
    const CString strText(std::u16string(reinterpret_cast<const char16_t*>(str.utf16()), static_cast<size_t>(str.size())));
    if (pCmd->AddActiveTextText(strText.GetString())) EditDone(TRUE, 19983, HINT_PROPERTIES_CHANGED);
    ScrollRollToEnd(pText);
    // Comes after the scrolling, which may have moved the caret; the input method then asks again
    // through inputMethodQuery.
    if (QInputMethod* pIm = QGuiApplication::inputMethod()) pIm->update(Qt::ImCursorRectangle | Qt::ImFont);
    pEvent->accept();
}

// Keeps typed text in view on a rolling layer. When the text passes the layer's right edge (roll
// type 1) or bottom (roll type 2), the roll is lengthened to the text's edge and scrolled to its
// end. With a width of 1920 and a text ending at 2100, the length becomes 2100. In all other cases
// nothing changes.
void CCptDrawView::ScrollRollToEnd(CCptDrawText* pText)
{
    CCptDrawCommand* pCmd = GetCommand();
    CCptDrawDoc* pDoc = EditDoc();
    CLayer* pLayer = pCmd ? pCmd->GetLayerCtrl()->GetActiveLayerPtr() : nullptr;
    if (pLayer == nullptr || pDoc == nullptr || pLayer->GetLayerMode() != 0) return;
    const RECT r = pText->GetRect();
    CCptDrawScrollBar* pBar = nullptr;
    if (pLayer->GetRollType() == 1 && r.right > pLayer->GetWidth()) {
        if (!pDoc->SetRollLength(r.right)) return;
        pBar = m_pHScroll;
    } else if (pLayer->GetRollType() == 2 && r.bottom > pLayer->GetHeight()) {
        if (!pDoc->SetRollLength(r.bottom)) return;
        pBar = m_pVScroll;
    } else {
        return;
    }
    // The layout runs before the scroll bar is read, so that the range used below belongs to the
    // lengthened roll.
    LayoutCanvas(0);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    pBar->GetScrollInfo(&si);
    // The maximum is given as the position, to ask for the far end.
    SetScrollBar(pBar, si.nMin, si.nMax, static_cast<int>(si.nPage), si.nMax);
    pBar->Invalidate(TRUE);
    Invalidate(TRUE);
    // Last, because the caret is kept in client coordinates and the scrolling has shifted the
    // canvas beneath it.
    UpdateCaret();
}

QVariant CCptDrawView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The composition helpers are not const members, though the query itself changes nothing here.
    auto* self = const_cast<CCptDrawView*>(this);
    switch (query) {
    case Qt::ImEnabled:
        // Has to agree with the WA_InputMethodEnabled attribute; UpdateCaret changes both
        // together.
        return QVariant(m_nCaretShown != 0);
    case Qt::ImCursorRectangle: {
        CPoint pt;
        if (!self->GetCompositionWindowPos(pt)) return QVariant(QRect());
        // The position is worked out afresh, but the size is the one UpdateCaret stored, at least
        // 2 by 2 pixels.
        return QVariant(QRect(pt.x, pt.y, std::max(2, m_nCaretW), std::max(2, m_nCaretH)));
    }
    case Qt::ImFont: {
        LOGFONTW lf{};
        if (!self->GetCompositionFont(lf)) return QVariant();
        QFont font(QString::fromUtf16(lf.lfFaceName));
        // A LOGFONT height may be negative and may be scaled to 0, while Qt needs a positive pixel
        // size: -32 gives 32, and 0 gives 1.
        font.setPixelSize(std::max(1, std::abs(static_cast<int>(lf.lfHeight))));
        font.setWeight(lf.lfWeight >= 700 ? QFont::Bold : QFont::Normal);
        font.setUnderline(lf.lfUnderline != 0);
        font.setStrikeOut(lf.lfStrikeOut != 0);
        return QVariant(font);
    }
    default:
        return CView::inputMethodQuery(query);
    }
}

// Gives the caret's place in client coordinates. For a text with a non-zero direction it is moved
// right by the caret's width in client pixels, at least 2: a width of 24 at zoom 0.5 adds 12.
// UpdateCaret applies the same shift, and the two must stay alike. On FALSE, pt is left as it was.
BOOL CCptDrawView::GetCompositionWindowPos(CPoint& pt)
{
    CCptDrawText* pText = SingleText();
    if (pText == nullptr) return FALSE;
    int x = 0, y = 0, w = 0, h = 0;
    if (!pText->GetCaretInfo(x, y, w, h)) return FALSE;
    pt = CanvasToClientPoint(x, y);
    if (pText->GetDir() != 0) pt.x += std::max(2, RoundHalfAway(w * GetZoom()));
    return TRUE;
}

// Builds the font for the composition from the character at the caret: the direction's angles are
// taken out, then the percentages, the aspect factor and the zoom are applied, and last the
// configured size limits.
BOOL CCptDrawView::GetCompositionFont(LOGFONTW& lf)
{
    CCptDrawText* pText = SingleText();
    if (pText == nullptr) return FALSE;
    CDrawChar* pChar = pText->GetCaretDrawChar();
    if (pChar == nullptr) return FALSE;
    lf = pChar->GetLogFont();
    CString strName;
    int nProp = 0, nBold = 0, nItalic = 0;
    double dSize = 0, dWidthPer = 0, dHeightPer = 0;
    LONG nAspect = 0, nDir = 0, nDirBase = 0, nEscapement = 0, nOrientation = 0;
    pChar->GetFont(&strName, &nProp, &dSize, &dWidthPer, &dHeightPer, &nBold, &nItalic, &nAspect);
    pChar->GetDirInfo(&nDir, &nDirBase, &nEscapement, &nOrientation);
    // Removes the share of the angles that GetDirInfo reports, and keeps whatever else the font
    // had.
    lf.lfEscapement -= nEscapement;
    lf.lfOrientation -= nOrientation;
    lf.lfItalic = 0;
    const bool bVertical = pText->GetDir() != 0;
    // These are references into lf, so scaling them changes the font. For a text with a direction,
    // the width percentage acts on lfHeight and the height percentage on lfWidth.
    int32_t& along = bVertical ? lf.lfHeight : lf.lfWidth;
    int32_t& across = bVertical ? lf.lfWidth : lf.lfHeight;
    // A percentage of 0 counts as not set and leaves the size alone.
    if (dWidthPer != 0) along = RoundHalfAway(along * dWidthPer / 100);
    if (dHeightPer != 0) across = RoundHalfAway(across * dHeightPer / 100);
    // With aspect 0 the size along the line is widened: 16 becomes 18.
    if (nAspect == 0) along = RoundHalfAway(along * 1.125);
    const double dZoom = GetZoom();
    lf.lfHeight = RoundHalfAway(lf.lfHeight * dZoom);
    lf.lfWidth = RoundHalfAway(lf.lfWidth * dZoom);

    const CInputSettings s = s_pfnInputSettings();
    const int m = std::abs(static_cast<int>(lf.lfHeight));
    int mb = m;
    // The limits apply to the size after zooming, and a value of 0 or less switches one off. The
    // minimum is tested after the maximum and so wins if they conflict; a fixed size overrides
    // both. With a maximum of 48, a height of -60 and width of 30 become -48 and 24.
    if (s.nImeFontSizeMax > 0 && mb > s.nImeFontSizeMax) mb = s.nImeFontSizeMax;
    if (s.nImeFontSizeMin > 0 && mb < s.nImeFontSizeMin) mb = s.nImeFontSizeMin;
    if (s.nImeFontSizeFix >= 1) mb = s.nImeFontSizeFix;
    if (mb != m) {
        // A height scaled to 0 leaves no proportion to keep: the width stays.
        if (m != 0) lf.lfWidth = lf.lfWidth * mb / m;
        // The sign is kept because it has a meaning in a LOGFONT: negative is the character
        // height, positive the cell height.
        lf.lfHeight = lf.lfHeight < 0 ? -mb : mb;
    }
    return TRUE;
}

// ---- caret ----

void CCptDrawView::UpdateCaret()
{
    CCptDrawCommand* pCmd = GetCommand();
    const int nOldEditMode = m_nTextEditMode;
    // The old mode and rectangle are saved before they are overwritten; the partial repaint below
    // needs both.
    const CRect rcOldCaret(m_nCaretX, m_nCaretY, m_nCaretX + m_nCaretW, m_nCaretY + m_nCaretH);
    // The mode is derived anew from the selected text on each call, so code that changes the
    // selection or the text's editing state has to call this afterwards.
    m_nTextEditMode = 0;
    CCptDrawText* pText = pCmd ? SingleText() : nullptr;
    if (pText != nullptr && pText->GetEdit() == 1) m_nTextEditMode = 1;
    const CInputSettings s = s_pfnInputSettings();
    int x = 0, y = 0, w = 0, h = 0;
    // The caret needs a single text, the focus, and either editing or direct input. GetCaretInfo
    // stands last, so x, y, w and h are filled only once the other tests have passed.
    const bool bWanted = pText != nullptr && hasFocus()
                         && (pText->GetEdit() == 1 || (pText->GetEdit() == 0 && s.nTextDirectInput == 1))
                         && pText->GetCaretInfo(x, y, w, h);
    if (bWanted) {
        CPoint pt = CanvasToClientPoint(x, y);
        if (pText->GetDir() != 0) pt.x += std::max(2, RoundHalfAway(w * GetZoom()));
        const int cw = std::max(2, RoundHalfAway(w * GetZoom()));
        const int ch = std::max(2, RoundHalfAway(h * GetZoom()));
        const bool bWasShown = m_nCaretShown != 0;
        m_nCaretX = pt.x;
        m_nCaretY = pt.y;
        m_nCaretW = cw;
        m_nCaretH = ch;
        m_nCaretShown = 1;
        if (!bWasShown) setAttribute(Qt::WA_InputMethodEnabled, true);
        // The members are set before this, because the input method may query at once and the
        // answers are read from them.
        if (QInputMethod* pIm = QGuiApplication::inputMethod()) pIm->update(Qt::ImEnabled | Qt::ImCursorRectangle | Qt::ImFont);
        // A caret that only moves within the same editing changes the canvas
        // where it was and where it is; the marks around it are the edit's
        // own to ask for.
        if (bWasShown && nOldEditMode == m_nTextEditMode && !m_bPainting) {
            // Covers the old and new place plus one pixel around: a caret 2 wide going from x 100
            // to 112 repaints x 99 to 115.
            CRect rc = rcOldCaret | CRect(pt.x, pt.y, pt.x + cw, pt.y + ch);
            rc.InflateRect(1, 1);
            rc &= m_rcCanvas;
            if (!rc.IsRectEmpty()) update(QRect(rc.left, rc.top, rc.Width(), rc.Height()));
            return;
        }
        InvalidateCanvas();
        return;
    }
    // Entered only when a caret was shown, so repeated calls without one cost no repaint.
    if (m_nCaretShown) {
        m_nCaretShown = 0;
        setAttribute(Qt::WA_InputMethodEnabled, false);
        if (QInputMethod* pIm = QGuiApplication::inputMethod()) pIm->update(Qt::ImEnabled);
        InvalidateCanvas();
    }
}

// ---- arrow pad ----

void CCptDrawView::ShowArrowAdjustWindow(int nMode)
{
    CCptDrawCommand* pCmd = GetCommand();
    CArrowDialog* pDlg = s_pfnArrowDialog();
    if (pCmd == nullptr || pDlg == nullptr) return;
    CCptDrawObject* pObject = nullptr;
    const int nKind = pCmd->GetLayerCtrl()->GetActiveObjectType(&pObject);
    // The pad serves only active objects of kind 1 and 1001, and of these only kind 1 can count as
    // editing.
    if (nKind != 1 && nKind != 1001) return;
    CCptDrawText* pText = SingleText();
    const bool bEditing = nKind == 1 && pText != nullptr && pText->GetEdit() != 0;
    if (nMode == 3 && !bEditing) return;
    // Besides refusing unknown modes, this bounds the index into the caption tables below.
    if (nMode < 0 || nMode > 3) return;
    // The window is built on first use and kept; later calls only give it new values and show it
    // again.
    if (!pDlg->m_bCreated) {
        pDlg->setWindowFlags(Qt::Tool);
        // The frame owns the pad; without one, the view's own window.
        CWinAppEx* pApp = AfxGetApp();
        QWidget* pOwner = pApp != nullptr && pApp->m_pMainWnd != nullptr ? static_cast<QWidget*>(pApp->m_pMainWnd) : window();
        pDlg->CreateDlg(pOwner);
        pDlg->m_bCreated = TRUE;
        if (const CCptDrawApp* pCptApp = GetCptDrawApp()) {
            BYTE* pData = nullptr;
            UINT nBytes = 0;
            if (pCptApp->GetProfileBinary(u"Settings", u"ArrowDlg", &pData, &nBytes) && pData != nullptr) {
                pDlg->restoreGeometry(QByteArray(reinterpret_cast<const char*>(pData), static_cast<int>(nBytes)));
            }
            // The buffer from GetProfileBinary belongs to the caller. It is freed outside the test
            // because it may be null, which delete[] accepts.
            delete[] pData;
        }
        pDlg->hide();
    }
    // Set on each call, as the mode and the view's steps may have changed since the last one. The
    // pad's large step is the view's medium step.
    pDlg->m_nArrowMode = nMode;
    pDlg->m_nSmallStep = m_nMoveSmall;
    pDlg->m_nLargeStep = m_nMoveMedium;
    pDlg->show();
    // Focus given to a window of another top-level window activates it,
    // as SetFocus does on the window system.
    pDlg->activateWindow();
    pDlg->setFocus(Qt::OtherFocusReason);
    static const char16_t* const s_edit[4] = {u"文字回転", u"文字サイズ", u"文字間", u"文字移動"};
    static const char16_t* const s_whole[3] = {u"文字列回転・歪み", u"文字サイズ", u"文字間・行間"};
    // The caption follows the state: mode 1 reads the same in both tables, while modes 0 and 2 are
    // worded differently for a text in editing and for a whole object.
    const char16_t* psz = bEditing ? s_edit[nMode] : (nMode < 3 ? s_whole[nMode] : u"矢印");
    pDlg->SetWindowText(psz);
    pDlg->setWindowTitle(QString::fromUtf16(psz));
}
