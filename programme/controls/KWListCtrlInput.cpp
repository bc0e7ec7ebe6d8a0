// The grid list's mouse and keyboard: clicks on rows and headers, the
// press that turns into a drag, the release, and the keys it takes before
// the dialog does. Every handler runs on the window's thread; owners may
// change the list inside a notification, so state is re-read after a send.

#include "programme/controls/KWListCtrl.h"

#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/MessageTarget.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Gdi.h"

#include <QDragMoveEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>

#include <algorithm>
#include <cmath>

namespace {

// Negative codes in wParam cannot be mistaken for a column index, which the right-click notice
// sends in the same place. The row, or -1 for none, travels in lParam.
constexpr WPARAM kSelectCode = static_cast<WPARAM>(-101);
constexpr WPARAM kRowClickCode = static_cast<WPARAM>(-2);
constexpr WPARAM kRightClickNoColumn = static_cast<WPARAM>(-5);
constexpr WPARAM kRightClickMiss = static_cast<WPARAM>(-1);
// Goes out in wParam with the hover-select notice of OnDragWatch.
constexpr WPARAM kDragStartCode = static_cast<WPARAM>(-310);
constexpr UINT kVkTab = 9, kVkEscape = 27, kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40, kVkA = 65,
               kVkF2 = 113;
constexpr UINT kWmKeyDown = 0x0100, kWmSysKeyDown = 0x0104;
// Lies outside the 100 to 170 range that OnLButtonUp clears in one loop, so whoever ends the watch
// has to kill this timer by its own number.
constexpr UINT kDragWatchTimer = 200;
constexpr int kDragWatchPeriod = 150;
// Half the height of the bands that scroll a resting drag.
constexpr int kScrollBand = 11;

bool KeyDown(UINT nVirtKey) { return KwGetKeyState(nVirtKey) < 0; }

// Inside a main frame the application's key filter pre-translates every
// key for the windows round the focus, the list among them.
bool FramePreTranslates()
{
    // When this is true, keyPressEvent and the editor's filter leave the key alone. Handling it
    // there as well would run one key press through PreTranslateMessage twice.
    const CWinAppEx* pApp = AfxGetApp();
    return pApp != nullptr && pApp->m_pMainWnd != nullptr;
}

// The editor's key presses offered to the list before the field sees them.
class CEditKeyFilter : public QObject {
public:
    // Owned by pParent through Qt, so it goes when the editor goes. The list pointer is plain and
    // must stay valid for as long as the filter is installed.
    CEditKeyFilter(CKWListCtrl* pList, QObject* pParent) : QObject(pParent), m_pList(pList) {}

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        // Returning true swallows the key, so an Enter or Escape that the list has used to commit
        // or close does not also act in the field.
        if (pEvent->type() == QEvent::KeyPress && !FramePreTranslates() &&
            m_pList->PreTranslateKey(static_cast<QKeyEvent*>(pEvent)))
            return true;
        return QObject::eventFilter(pObject, pEvent);
    }

private:
    CKWListCtrl* m_pList;
};

} // namespace

int64_t CKWListCtrl::FirstColumnX() const
{
    // Left edge of the first displayed column in client pixels, negative once the list is scrolled
    // right. With no left margin, thumb position 10, scale 2.5 and remainder 4 it is 3 - (25 + 4)
    // = -26. Drawing aside, every hit test on columns here starts from this value.
    return 3 + m_nLeftMargin - (std::llround(static_cast<double>(m_nHThumbPos) * m_dHScale) + m_nHRemainder);
}

CWnd* CKWListCtrl::NoticeTarget() const
{
    // The cast gives null for a parent that is not a CWnd, and SendNotice then drops the notice.
    return m_pNotifyWnd ? m_pNotifyWnd : dynamic_cast<CWnd*>(parentWidget());
}

void CKWListCtrl::SendNotice(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    // Message 0 means that nobody asked for this notice, so callers can pass a column's message
    // without testing it first. The send is synchronous: the owner's handler has run to its end
    // before this returns, and rows or columns may have changed by then.
    if (nMessage == 0) return;
    if (CWnd* pTarget = NoticeTarget()) SendMessage(pTarget->GetSafeHwnd(), nMessage, wParam, lParam);
}

// Returns the display position and puts the column index in nColumn; the two differ once columns
// have been moved. Widths 50 and 80 starting at x = 3 cover 3 to 54 and 55 to 136, the 2 pixels of
// gap counting to the column on their left. With the order {2, 0}, x = 60 gives position 1 and
// column 0. A miss gives -1 for both.
int CKWListCtrl::DisplayPosFromX(int x, int& nColumn) const
{
    int64_t xl = FirstColumnX();
    nColumn = -1;
    for (size_t i = 0; i < m_arrColumnOrder.size(); ++i) {
        const UINT c = m_arrColumnOrder[i];
        // An order entry with no column behind it takes up no width, so the columns after it keep
        // their place.
        if (c >= m_arrColumn.size()) continue;
        const int cw = m_arrColumn[c]->nWidth;
        if (x >= xl && x < xl + cw + 2) {
            nColumn = static_cast<int>(c);
            return static_cast<int>(i);
        }
        xl += cw + 2;
    }
    return -1;
}

bool CKWListCtrl::IsSelected(UINT nRow) const
{
    return std::find(m_arrSelect.begin(), m_arrSelect.end(), nRow) != m_arrSelect.end();
}

// Keeps each row once and moves it to the back: {3, 5, 7} with 5 appended becomes {3, 7, 5}. The
// back matters, since Shift clicks and the arrow keys start from it.
void CKWListCtrl::AppendSelect(UINT nRow)
{
    auto it = std::find(m_arrSelect.begin(), m_arrSelect.end(), nRow);
    if (it != m_arrSelect.end()) m_arrSelect.erase(it);
    m_arrSelect.push_back(nRow);
}

void CKWListCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    OnClick(point, false);
}

void CKWListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    (void)nFlags;
    OnClick(point, true);
}

void CKWListCtrl::mousePressEvent(QMouseEvent* pEvent)
{
    // The right button is dealt with here and does not go on to the base class. The modifiers are
    // copied from the event first because OnRightClick reads them through KeyDown.
    if (pEvent->button() == Qt::RightButton) {
        KwSetKeyState(KW_VK_SHIFT, (pEvent->modifiers() & Qt::ShiftModifier) ? 1 : 0);
        KwSetKeyState(KW_VK_CONTROL, (pEvent->modifiers() & Qt::ControlModifier) ? 1 : 0);
        const QPoint q = pEvent->position().toPoint();
        OnRightClick(CPoint(q.x(), q.y()));
        return;
    }
    if (pEvent->button() == Qt::LeftButton) {
        // Stays set until OnLButtonUp; LeftButtonDown reads it while the drag watch runs.
        m_bLeftDown = true;
        KwSetKeyState(KW_VK_SHIFT, (pEvent->modifiers() & Qt::ShiftModifier) ? 1 : 0);
        KwSetKeyState(KW_VK_CONTROL, (pEvent->modifiers() & Qt::ControlModifier) ? 1 : 0);
    }
    CDialogEx::mousePressEvent(pEvent);
}

void CKWListCtrl::keyPressEvent(QKeyEvent* pEvent)
{
    // Shift is left out of the excluded modifiers so that capitals count as characters. Enter and
    // Tab carry control characters as text, which are not printable, so they go on as commands.
    const bool bCharacter = !pEvent->text().isEmpty() && pEvent->text().at(0).isPrint() &&
                            !(pEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (bCharacter && m_bTypeToEdit && m_bCellCursor && !m_bEditStartRequest && !m_bEditing) {
        // In m_rcCell left and right are display positions and top and bottom are row indexes. A
        // position has to go through m_arrColumnOrder before it can index m_arrColumn.
        const int nPos = m_rcCell.left;
        const int64_t nRow = m_rcCell.top;
        if (nPos >= 0 && static_cast<size_t>(nPos) < m_arrColumnOrder.size() && nRow >= 0 &&
            static_cast<size_t>(nRow) < m_arrItem.size() && !m_arrItem[static_cast<size_t>(nRow)]->bDisabled) {
            const UINT nColumn = m_arrColumnOrder[static_cast<size_t>(nPos)];
            if (nColumn < m_arrColumn.size() && m_arrColumn[nColumn]->nKind == 2)
                StartEditAt(nPos, static_cast<int>(nRow));   // the editor opens with its text selected
        }
    }
    // A character typed while the editor is on its way (or that reached
    // the list before the editor took the focus) belongs in it: the paint
    // that opens the editor comes now rather than after the keys already
    // waiting, and the character goes to the editor. Where no paint can
    // open it yet (the list not shown), the editor gets the characters
    // when it opens.
    if ((m_bEditStartRequest || m_bEditing) && bCharacter) {
        // Does nothing when the editor is already open or the list is not visible, which is why
        // the state is tested again below.
        OpenRequestedEditor();
        if (m_bEditing && m_pEdit->isVisible()) {
            // A fresh event without modifiers: the text already holds the shifted character.
            QKeyEvent press(QEvent::KeyPress, pEvent->key(), Qt::NoModifier, pEvent->text());
            QCoreApplication::sendEvent(m_pEdit->GetField(), &press);
        } else {
            // PlaceEditor replays these in order once the editor is open; CloseEdit throws them
            // away.
            m_arrTypedAhead.emplace_back(pEvent->key(), pEvent->text().toStdU16String());
        }
        return;
    }
    // Outside a main frame nobody pre-translates the list's keys; it does
    // so itself, as the frame's filter would. Inside one the filter has
    // already offered this key.
    if (!FramePreTranslates() && PreTranslateKey(pEvent)) return;
    CDialogEx::keyPressEvent(pEvent);
}

// Turns the Qt key into a Windows style message, so that the list's own keys and those of the
// editor's filter end in the same PreTranslateMessage. A true result means the key is used up.
BOOL CKWListCtrl::PreTranslateKey(QKeyEvent* pEvent)
{
    // The message itself carries no Shift or Ctrl, so their state is stored before
    // PreTranslateMessage asks KeyDown for it.
    KwSetKeyState(KW_VK_SHIFT, (pEvent->modifiers() & Qt::ShiftModifier) ? 1 : 0);
    KwSetKeyState(KW_VK_CONTROL, (pEvent->modifiers() & Qt::ControlModifier) ? 1 : 0);
    MSG msg{};
    msg.hwnd = GetSafeHwnd();
    // With Alt held the message is the system variant, which PreTranslateMessage may forward to
    // the owner but does not treat as a list command.
    msg.message = (pEvent->modifiers() & Qt::AltModifier) ? kWmSysKeyDown : kWmKeyDown;
    msg.wParam = KwVirtualKeyFromQt(pEvent->key(), (pEvent->modifiers() & Qt::KeypadModifier) != 0);
    // The low 16 bits of lParam are the repeat count in a Windows key message, hence the upper
    // limit.
    msg.lParam = static_cast<LPARAM>(std::clamp(pEvent->count(), 1, 0xFFFF));
    // A key with no virtual key code counts as not taken and goes on to the normal Qt handling.
    return msg.wParam != 0 && PreTranslateMessage(&msg);
}

bool CKWListCtrl::focusNextPrevChild(bool bNext)
{
    // Refusing the focus change makes Qt deliver Tab as an ordinary key press, which the cell
    // cursor needs to step to the next column.
    if (m_bCellCursor) return false;
    return CDialogEx::focusNextPrevChild(bNext);
}

// The field must exist by now. Each call adds one more filter, so a second call would offer a key
// twice when the first filter lets it pass.
void CKWListCtrl::InstallEditKeys() { m_pEdit->GetField()->installEventFilter(new CEditKeyFilter(this, m_pEdit)); }

// In-place editing.

void CKWListCtrl::OpenRequestedEditor()
{
    // Opens the editor only for a pending request on a visible list with some area; otherwise the
    // request stays and a later paint picks it up.
    if (!m_bEditStartRequest || m_bEditing || !isVisible() || width() <= 0 || height() <= 0) return;
    // The layout of a paint, into a bitmap nobody shows: the window's own
    // paint follows.
    CDC dc(width(), height());
    {
        // CommitEdit takes the same lock to write a cell, so the text cannot change under the
        // drawing. The block ends before Repaint, which therefore runs with the lock released.
        std::lock_guard lock(m_csList);
        DrawList(dc);
    }
    Repaint();
}

// Only records the request; the next paint opens the editor through PlaceEditor. nPos is a display
// position, not a column index, and the range is not checked here. CloseEdit cancels a request, so
// a caller that also closes an editor must do that first.
void CKWListCtrl::StartEditAt(int nPos, int nRow)
{
    m_nEditPos = nPos;
    m_nEditRow = nRow;
    m_bEditStartRequest = true;
}

// Gives the editor its place from the cell's column index, pixel position and width. The first
// call after a request opens and fills the editor, later ones only move it with its cell. With
// neither a request nor an open editor it leaves the control alone.
void CKWListCtrl::PlaceEditor(int nColumn, int x, int y, int cw)
{
    m_bEditPlaced = true;
    const int rh = std::max(1, m_nRowHeight);
    if (m_bEditStartRequest) {
        // Cleared before the control is shown and focused, so that a paint set off by those calls
        // does not start the opening again.
        m_bEditStartRequest = false;
        m_pEdit->SetPasswordChar(m_arrColumn[static_cast<size_t>(nColumn)]->bPassword ? u'●' : 0);
        m_pEdit->SetWindowText(GetItemText(m_nEditRow, nColumn));
        m_pEdit->setGeometry(x + 1, y, cw + 1, std::max(1, rh - 1));
        m_pEdit->show();
        m_pEdit->raise();
        m_pEdit->setFocus();
        // Selects the whole text, so the first character typed replaces it; the characters typed
        // ahead below rely on this too.
        m_pEdit->SetSel(0, -1);
        m_pEdit->ScrollCaret();
        m_bEditing = true;
        // Moved into a local first: a replayed key can end in CloseEdit, which clears
        // m_arrTypedAhead, and the loop must not walk a container that is being emptied.
        const auto typed = std::move(m_arrTypedAhead);
        m_arrTypedAhead.clear();
        for (const auto& [nKey, text] : typed) {
            QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier, QString::fromStdU16String(text));
            QCoreApplication::sendEvent(m_pEdit->GetField(), &press);
        }
    } else if (m_bEditing) {
        m_pEdit->setGeometry(x + 1, y, cw + 1, std::max(1, rh - 1));
        m_pEdit->show();
    }
}

// Writes the editor's text into its cell, tells the owner and closes the editor. If the cell no
// longer exists the text is dropped, but the editor still closes. With nothing being edited it
// does the same as CloseEdit.
void CKWListCtrl::CommitEdit()
{
    // Position and row are copied because the owner's handler may change the members during the
    // notice.
    const int nPos = m_nEditPos;
    const int64_t nRow = m_nEditRow;
    if (m_bEditing && nPos >= 0 && static_cast<size_t>(nPos) < m_arrColumnOrder.size()) {
        const UINT nColumn = m_arrColumnOrder[static_cast<size_t>(nPos)];
        if (CellExists(nRow, nColumn)) {
            // Straight into the cell: a filtered list keeps the row shown
            // while its text changes under the operator.
            {
                std::lock_guard lock(m_csList);
                KWLISTITEM& item = *m_arrItem[static_cast<size_t>(nRow)];
                // A row may hold fewer cells than the list has columns, so it is padded before the
                // column is used as an index.
                item.Pad(m_arrColumn.size());
                item.arrText[nColumn] = m_pEdit->GetWindowText();
            }
            // Sent after the lock is released, with the new text already in the cell. An editor
            // requested by the owner inside this notice does not open, because CloseEdit below
            // clears the request.
            if (m_bNotifyEdit) SendNotice(m_nMsgEdit, nColumn, static_cast<LPARAM>(nRow));
        }
    }
    CloseEdit();
}

// Drops the editor's text together with any pending request and typed-ahead characters. It can be
// called with no editor open, as OnClick does on ordinary clicks.
void CKWListCtrl::CloseEdit()
{
    m_nEditPos = m_nEditRow = -1;
    m_bEditStartRequest = false;
    m_bEditing = false;
    m_arrTypedAhead.clear();
    // The keys typed next come to the list (and to the editor it opens
    // next), not to whatever would take the focus from a hidden field.
    if (m_pEdit->GetField()->hasFocus()) setFocus();
    m_pEdit->hide();
    Repaint();
}

// Tries the possible targets from the outside in: scroll bars, header, group line, disabled row,
// then an ordinary cell. Each of the first four ends the click. For an ordinary cell the selection
// is changed before any notice goes out, and the row-click notice comes last.
void CKWListCtrl::OnClick(CPoint point, bool bDouble)
{
    setFocus();
    // Brings the bars up to date before the press is tested against them; whether they show also
    // decides where the list area ends below.
    UpdateScrollBars();
    m_ptPointer = point;
    if (OnScrollBarPress(point)) return;

    // Header zones, the first hit ending the walk.
    if ((m_bColumnResize || m_bHeaderSort) && point.y >= 3 && point.y <= m_nHeaderHeight - 3) {
        int64_t x = FirstColumnX();
        for (size_t i = 0; i < m_arrColumnOrder.size(); ++i) {
            const UINT c = m_arrColumnOrder[i];
            if (c >= m_arrColumn.size()) continue;
            KWLISTCOLUMN& col = *m_arrColumn[c];
            const int cw = col.nWidth;
            // x moves on before a column can be skipped, so a column of kind 99 still takes its
            // width although it cannot be sorted, resized or dragged.
            const int64_t xl = x;
            x += cw + 2;
            if (col.nKind == 99) continue;
            // The resize zone is the 4 pixels from the column's right edge. For a column at 3 with
            // width 50 that is 53 to 56, while the next one starts at 55: the overlap goes to the
            // left column because it is met first. OnMouseMove uses the same zone for its cursor,
            // so the two must change together.
            if (point.x >= xl + cw && point.x <= xl + cw + 3) {
                if (!m_bColumnResize) break;
                setCursor(Qt::SizeHorCursor);
                m_bResizing = true;
                m_nResizeColumn = static_cast<int>(c);
                m_ptResizeAnchor = point;
                m_bCapture = true;
                return;
            }
            // Without whole-header sorting only the last 15 pixels sort: for a column at 3 with
            // width 50, x from 38 to 52.
            const bool bSortZone = m_bWholeHeaderSort ? point.x >= xl && point.x < xl + cw
                                                      : point.x >= xl + cw - 15 && point.x < xl + cw;
            if (bSortZone) {
                if (!m_bHeaderSort) break;
                // Repeated clicks cycle 0, 1, -1 and back to 0.
                col.nSort = col.nSort == 0 ? 1 : col.nSort == 1 ? -1 : 0;
                // A plain click makes this the only sort column. With Shift the other keys stay,
                // and this one is taken out here and put back at the end, which leaves it last in
                // m_arrSortKey.
                if (!KeyDown(KW_VK_SHIFT) || m_bSingleSort) {
                    for (auto& p : m_arrColumn)
                        if (p.get() != &col) p->nSort = 0;
                    m_arrSortKey.clear();
                } else {
                    m_arrSortKey.erase(std::remove(m_arrSortKey.begin(), m_arrSortKey.end(), c), m_arrSortKey.end());
                }
                m_arrSortKey.push_back(c);
                SortItems();
                Repaint();
                return;
            }
            // The middle part of a header drags or auto-fits: x from 18 to 37 for a column at 3
            // with width 50. A column narrower than 31 pixels has no such part.
            if (!m_bWholeHeaderSort && point.x >= xl + 15 && point.x <= xl + cw - 16) {
                if (!bDouble && m_bColumnMove && !m_bColumnDragging) {
                    m_bColumnPressPending = true;
                    // A display position, as MoveColumn expects. The press stays pending until
                    // OnMouseMove sees it pass the threshold; a release before that drops it.
                    m_nColumnDragSource = static_cast<int64_t>(i);
                    m_ptPress = point;
                } else if (bDouble && m_bHeaderAutoFit) {
                    AutoFitColumn(static_cast<int>(c));
                }
                return;
            }
        }
    }

    RECT rc;
    GetClientRect(&rc);
    const int nListBottom = rc.bottom - 3 - (m_bHScrollShown ? m_nBarWidth : 0);
    // A header press that no zone has claimed ends here and never reaches the rows.
    if (point.y < m_nHeaderHeight || point.y >= nListBottom) return;
    int64_t nRow = -1;
    bool bGroupLine = false;
    if (!LineHit(point, nRow, bGroupLine)) {
        // The line of an empty list counts as a hit on no row.
        if (m_nVisibleCount != 0 || point.y >= m_nHeaderHeight + m_nRowHeight) return;
        nRow = -1;
    }
    if (bGroupLine) {
        OnGroupLineClick(nRow, point, bDouble);
        return;
    }
    // Stays -1 for a click to the right of the last column. Such a click still selects the row but
    // touches no cell.
    int nColumn = -1;
    const int nPos = DisplayPosFromX(point.x, nColumn);

    if (nRow >= 0 && m_arrItem[static_cast<size_t>(nRow)]->bDisabled) {
        // A disabled row only reports the click on its column, when allowed.
        if (!m_bDisabledClick || nColumn < 0) return;
        const KWLISTCOLUMN& col = *m_arrColumn[static_cast<size_t>(nColumn)];
        if (bDouble) {
            SendNotice(col.nDblClkMessage, nColumn, nRow);
            if (col.nKind == 2) {
                StartEditAt(nPos, static_cast<int>(nRow));
                Repaint();
            }
        } else {
            SendNotice(col.nClickMessage, nColumn, nRow);
        }
        return;
    }

    // Only notes the press. OnMouseMove turns it into a drag or a press notice once the pointer
    // has moved far enough, and OnLButtonUp drops it.
    if ((m_bRowDrag || m_bNotifyPress) && !m_bRowDragging && !bDouble) {
        m_bPressPending = true;
        m_nPressedRow = nRow;
        m_ptPress = point;
        m_bCapture = true;
    }

    if (nRow >= 0 && nColumn >= 0) {
        KWLISTCOLUMN& col = *m_arrColumn[static_cast<size_t>(nColumn)];
        KWLISTITEM& item = *m_arrItem[static_cast<size_t>(nRow)];
        item.Pad(m_arrColumn.size());
        // These kinds show a pressed state. The row is kept in the column, and OnLButtonUp sets it
        // back to -1.
        if (col.nKind == 1 || col.nKind == 3 || col.nKind == 4) {
            if (col.nPressRow != nRow) {
                col.nPressRow = nRow;
                Repaint();
            }
        } else if (col.nKind == 5) {
            item.arrCell[static_cast<size_t>(nColumn)].nCheck ^= 1;
        } else if (col.nKind == 6) {
            // A cell of kind 6 drives its whole row: its flipped check is written to every cell,
            // so 0 becomes 1 everywhere, whatever the other cells held.
            const UINT nNew = item.arrCell[static_cast<size_t>(nColumn)].nCheck ^ 1;
            for (auto& cell : item.arrCell) cell.nCheck = nNew;
        }
    }

    if (nRow >= 0) {
        const UINT r = static_cast<UINT>(nRow);
        if (m_bSingleSelect) {
            m_arrSelect.assign(1, r);
        } else if (KeyDown(KW_VK_CONTROL)) {
            auto it = std::find(m_arrSelect.begin(), m_arrSelect.end(), r);
            if (it != m_arrSelect.end()) m_arrSelect.erase(it);
            else m_arrSelect.push_back(r);
        } else if (KeyDown(KW_VK_SHIFT)) {
            // The range starts at the row selected last, or at row 0 with nothing selected. From
            // {2}, a Shift click on 5 gives {2, 3, 4, 5}. Rows are added in rising order and none
            // are removed, so the selection only grows and its highest newly covered row becomes
            // the next anchor.
            const UINT nAnchor = m_arrSelect.empty() ? 0 : m_arrSelect.back();
            const UINT lo = std::min(nAnchor, r), hi = std::max(nAnchor, r);
            for (UINT k = lo; k <= hi && k < m_arrItem.size(); ++k)
                if (m_arrItem[k]->bVisible && !m_arrItem[k]->bDisabled) AppendSelect(k);
        } else if (IsSelected(r)) {
            // A selected row keeps a multiple selection until the release,
            // so that the press can still drag all of them.
            if (!bDouble) {
                // OnLButtonUp reduces the selection to this row, unless the press has become a row
                // drag.
                m_bDeferredSelect = true;
                m_nDeferredRow = nRow;
            }
        } else {
            m_arrSelect.assign(1, r);
        }
        if (m_bCellCursor && nColumn >= 0) {
            if (KeyDown(KW_VK_SHIFT)) {
                // Shift moves only the right and bottom corner, which may then lie left of or
                // above the other one. Readers that need an ordered range take the minimum and
                // maximum.
                m_rcCell.right = nPos;
                m_rcCell.bottom = static_cast<int>(nRow);
            } else {
                m_rcCell = {nPos, static_cast<int>(nRow), nPos, static_cast<int>(nRow)};
            }
        }
        if (m_bNotifySelect) SendNotice(m_nMsgSelect, kSelectCode, static_cast<LPARAM>(nRow));
        // The column is checked again because the owner may have removed columns during the select
        // notice.
        if (nColumn >= 0 && nColumn < static_cast<int>(m_arrColumn.size())) {
            const KWLISTCOLUMN& col = *m_arrColumn[static_cast<size_t>(nColumn)];
            if (bDouble) {
                SendNotice(col.nDblClkMessage, nColumn, nRow);
                if (col.nKind == 2) StartEditAt(nPos, static_cast<int>(nRow));
            } else if (col.nClickMessage != 0) {
                SendNotice(col.nClickMessage, nColumn, nRow);
            } else if (col.nButtonMessage != 0) {
                m_bButtonPressed = true;
                m_nPressedCellColumn = nColumn;
                m_nPressedCellRow = nRow;
            }
        }
    }
    // The paint opens a requested editor; any other click closes it, with
    // its text kept when the owner asked for that.
    if (!m_bEditStartRequest && !bDouble) {
        if (m_bEditing && m_bClickCommitEdit) CommitEdit();
        else CloseEdit();
    }
    // Reached with no row only by a click on the first line of an empty list; it drops a selection
    // left from before.
    if (nRow < 0 && !m_arrSelect.empty()) {
        m_arrSelect.clear();
        m_rcCell = {-1, -1, -1, -1};
    }
    Repaint();
    if (m_bNotifyRowClick) SendNotice(m_nMsgRowClick, kRowClickCode, static_cast<LPARAM>(nRow));
}

// Finds the line under a point by walking the lines in the order they are painted, so it has to
// follow the painting's layout. On a hit nRow is the row's index in m_arrItem; on a group line it
// is the first row shown under that line, and bGroupLine is set.
bool CKWListCtrl::LineHit(CPoint point, int64_t& nRow, bool& bGroupLine) const
{
    nRow = -1;
    bGroupLine = false;
    RECT rc;
    GetClientRect(&rc);
    const int nListWidth = rc.right - 3 - (m_bVScrollShown ? m_nBarWidth : 0);
    const int nListBottom = rc.bottom - (m_bHScrollShown ? m_nBarWidth + 3 : 3);
    if (point.x < m_nLeftMargin || point.x >= nListWidth || point.y < m_nHeaderHeight || point.y >= nListBottom)
        return false;
    int nTop;
    int64_t nAbove;
    const CString* pPrev;
    // Yields the starting height, the first row to show and the group of the row before it. A
    // negative first row means there is nothing to hit.
    int64_t y = LayoutTop(nTop, nAbove, pPrev);
    if (nTop < 0) return false;
    const int rh = std::max(1, m_nRowHeight);
    int nLine = 0;
    for (size_t r = static_cast<size_t>(nTop); r < m_arrItem.size() && y < nListBottom; ++r) {
        if (!m_arrItem[r]->bVisible) continue;
        // The frozen top rows take the first lines, as painting shows them.
        const size_t nShown = m_nFrozenRows > 0 && nLine < m_nFrozenRows ? static_cast<size_t>(nLine) : r;
        const KWLISTITEM& item = *m_arrItem[nShown];
        // A change of group puts an extra line above the row. With rows 20 high and y at 40, the
        // group line takes 40 to 59 and its first row 60 to 79.
        if (m_bGroup && (pPrev == nullptr || *pPrev != item.strGroup)) {
            if (point.y >= y && point.y < y + rh) {
                nRow = static_cast<int64_t>(nShown);
                bGroupLine = true;
                return true;
            }
            y += rh;
        }
        if (point.y >= y && point.y < y + rh) {
            nRow = static_cast<int64_t>(nShown);
            return true;
        }
        y += rh;
        // Points into the row instead of copying the text, which holds because nothing changes the
        // list during the walk.
        pPrev = &item.strGroup;
        ++nLine;
    }
    return false;
}

// Selects the rows of one group, starting at the row whose line was clicked. In a single-selection
// list the selection stays as it is, but the notices still go out, with the group's first row.
void CKWListCtrl::OnGroupLineClick(int64_t nFirst, CPoint point, bool bDouble)
{
    if ((m_bRowDrag || m_bNotifyPress) && !m_bRowDragging && !bDouble) {
        m_bPressPending = true;
        m_nPressedRow = nFirst;
        m_ptPress = point;
        m_bCapture = true;
    }
    if (!m_bSingleSelect) {
        const bool bCtrl = KeyDown(KW_VK_CONTROL), bShift = KeyDown(KW_VK_SHIFT);
        // Taken before the selection is cleared, because the Shift range further down needs the
        // earlier lowest row.
        const int64_t nLowest =
            m_arrSelect.empty() ? -1 : static_cast<int64_t>(*std::min_element(m_arrSelect.begin(), m_arrSelect.end()));
        if (!bCtrl) m_arrSelect.clear();
        const CString strKey = m_arrItem[static_cast<size_t>(nFirst)]->strGroup;
        for (size_t r = static_cast<size_t>(nFirst); r < m_arrItem.size(); ++r) {
            const KWLISTITEM& item = *m_arrItem[r];
            // With this option rows without a group do not end the walk, so group rows beyond them
            // are still reached. Any other different group ends it, so rows of one group have to
            // lie together.
            if (m_bGroupClickSkipEmpty && item.strGroup.IsEmpty() && !strKey.IsEmpty()) continue;
            if (item.strGroup != strKey) break;
            // A filtered-out row stays out: the operator selects what he sees.
            if (item.bVisible) AppendSelect(static_cast<UINT>(r));
        }
        // Shift adds the rows between the earlier lowest one and this group: with row 2 selected
        // and a group starting at 8, rows 2 to 8 join the group's own.
        if (bShift && nLowest >= 0) {
            const int64_t lo = std::min(nLowest, nFirst), hi = std::max(nLowest, nFirst);
            for (int64_t k = lo; k <= hi && k < static_cast<int64_t>(m_arrItem.size()); ++k)
                if (m_arrItem[static_cast<size_t>(k)]->bVisible && !m_arrItem[static_cast<size_t>(k)]->bDisabled)
                    AppendSelect(static_cast<UINT>(k));
        }
    }
    Repaint();
    if (m_bNotifySelect) SendNotice(m_nMsgSelect, kSelectCode, static_cast<LPARAM>(nFirst));
    if (m_bNotifyRowClick) SendNotice(m_nMsgRowClick, kRowClickCode, static_cast<LPARAM>(nFirst));
}

void CKWListCtrl::OnRightClick(CPoint point)
{
    setFocus();
    UpdateScrollBars();
    int64_t nRow = -1;
    bool bGroupLine = false;
    // The result can be ignored because a miss leaves nRow at -1, which is tested below.
    LineHit(point, nRow, bGroupLine);
    int nColumn = -1;
    DisplayPosFromX(point.x, nColumn);
    if (bGroupLine) {
        if (m_bNotifyRClick)
            SendNotice(m_nMsgRClick, m_bRClickColumn ? kRightClickMiss : kRightClickNoColumn, static_cast<LPARAM>(nRow));
        return;
    }
    bool bSent = false;
    if (nRow >= 0 && !m_arrItem[static_cast<size_t>(nRow)]->bDisabled) {
        const UINT r = static_cast<UINT>(nRow);
        // A right click on a row that is already selected keeps a multiple selection, so the owner
        // can act on all of it. A single-selection list takes the clicked row regardless of the
        // keys.
        if (m_bSingleSelect || (!KeyDown(KW_VK_CONTROL) && !KeyDown(KW_VK_SHIFT) && !IsSelected(r)))
            m_arrSelect.assign(1, r);
        // The message is tested for 0 here too, because SendNotice would drop it silently and
        // bSent must stand only for a notice that had a message.
        if (m_bNotifySelect && m_nMsgSelect != 0) {
            SendNotice(m_nMsgSelect, kSelectCode, static_cast<LPARAM>(nRow));
            bSent = true;
        }
        if (m_bNotifyRClick && m_nMsgRClick != 0) {
            if (!m_bRClickColumn) {
                SendNotice(m_nMsgRClick, kRightClickNoColumn, static_cast<LPARAM>(nRow));
                bSent = true;
            } else if (nColumn >= 0) {
                SendNotice(m_nMsgRClick, static_cast<WPARAM>(nColumn), static_cast<LPARAM>(nRow));
                bSent = true;
            }
        }
        if (nColumn >= 0 && nColumn < static_cast<int>(m_arrColumn.size()))
            SendNotice(m_arrColumn[static_cast<size_t>(nColumn)]->nClickMessage, nColumn, nRow);
        Repaint();
    }
    // Reports a right click for which neither notice above went out, such as one on a disabled row
    // or below the last row, with row -1.
    if (!bSent && m_bNotifyRClick)
        SendNotice(m_nMsgRClick, m_bRClickColumn ? kRightClickMiss : kRightClickNoColumn, static_cast<LPARAM>(-1));
}

void CKWListCtrl::dragEnterEvent(QDragEnterEvent* pEvent)
{
    // Only watched: whether the drop is taken is the owner's.
    const QPoint g = mapToGlobal(pEvent->position().toPoint());
    // The watch works in screen coordinates, since OnDragWatch maps the point back to the client
    // area when its timer fires.
    OnNcHitTest(CPoint(g.x(), g.y()));
    pEvent->ignore();
}

void CKWListCtrl::dragMoveEvent(QDragMoveEvent* pEvent)
{
    const QPoint g = mapToGlobal(pEvent->position().toPoint());
    OnNcHitTest(CPoint(g.x(), g.y()));
    pEvent->ignore();
}

void CKWListCtrl::OnNcHitTest(CPoint pointScreen)
{
    // An unchanged position must not restart the watch: the time since the last real move is what
    // tells that the pointer rests.
    if (m_bOuterDragScroll && pointScreen != m_ptLastMove) RestartDragWatch(pointScreen);
}

// Any movement stops a running auto-scroll (timers 160 up and 170 down) and starts the resting
// time afresh.
void CKWListCtrl::RestartDragWatch(CPoint pointScreen)
{
    m_bAutoScrolling = false;
    KillTimer(kDragWatchTimer);
    KillTimer(160);
    KillTimer(170);
    m_ptLastMove = pointScreen;
    m_nLastMoveTime = GetTickCount();
    SetTimer(kDragWatchTimer, kDragWatchPeriod);
}

bool CKWListCtrl::LeftButtonDown() const
{
    // Either source is enough: the flag from the list's own press, or Qt's button state when the
    // press was made in another window.
    return m_bLeftDown || (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
}

// Runs on the watch timer while the pointer rests. In a band at the top or bottom it starts
// scrolling after one delay; elsewhere, after another, it selects the row under the pointer if the
// left button is down.
void CKWListCtrl::OnDragWatch()
{
    // Scrolling already runs on its own timer; only a new movement, through RestartDragWatch, ends
    // this state.
    if (m_bAutoScrolling) return;
    RECT rc;
    GetClientRect(&rc);
    const QPoint q = mapFromGlobal(QPoint(m_ptLastMove.x, m_ptLastMove.y));
    const CPoint pt(q.x(), q.y());
    const int nListWidth = rc.right - 3;
    const int yTop = m_nHeaderHeight + 3;
    const int yBottom = rc.bottom - (m_bHScrollShown ? m_nBarWidth : 0);
    const bool bAcross = pt.x >= 0 && pt.x < nListWidth;
    // A band reaches 11 pixels to either side of its edge. With a header of 25 the edge is 28 and
    // the band 17 to 39, so it begins inside the header.
    const bool bTop = bAcross && pt.y >= yTop - kScrollBand && pt.y <= yTop + kScrollBand;
    const bool bBottom = bAcross && pt.y >= yBottom - kScrollBand && pt.y <= yBottom + kScrollBand;
    // Unsigned subtraction, so the result stays right when the tick count wraps round to 0.
    const DWORD nElapsed = GetTickCount() - m_nLastMoveTime;
    if (nElapsed > static_cast<DWORD>(std::max(0, m_nAutoScrollDelay)) && (bTop || bBottom)) {
        SetTimer(bTop ? 160 : 170, m_nAutoScrollPeriod);
        m_bAutoScrolling = true;
        return;
    }
    // A delay of -1 turns hover selection off. In a band nothing is selected, because the pointer
    // there is waiting for the scroll delay.
    if (m_nHoverSelectDelay == -1 || nElapsed <= static_cast<DWORD>(std::max(0, m_nHoverSelectDelay)) || bTop ||
        bBottom)
        return;
    const int64_t nRow = HitTest(pt);
    if (LeftButtonDown()) {
        // Leaves the timer running, so the row is looked at again on the next tick.
        if (nRow < 0 || m_arrItem[static_cast<size_t>(nRow)]->bDisabled) return;
        m_arrSelect.assign(1, static_cast<UINT>(nRow));
        if (m_bCellCursor) m_rcCell.top = m_rcCell.bottom = static_cast<int>(nRow);
        Repaint();
        SendNotice(m_nMsgHoverSelect, kDragStartCode, static_cast<LPARAM>(nRow));
    }
    // One selection for each rest: the next movement starts the timer again.
    KillTimer(kDragWatchTimer);
}

// Serves one mode at a time, and the order decides which: editing, resizing, thumb drag, pending
// press, row drag, column drag, pending column press. Each of these returns, so hover and cursor
// feedback come only when none is active.
void CKWListCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    // The system asks the window under the pointer on every move.
    if (m_bOuterDragScroll) {
        const QPoint g = mapToGlobal(QPoint(point.x, point.y));
        OnNcHitTest(CPoint(g.x(), g.y()));
    }
    m_ptPointer = point;
    if (m_bEditing) return;
    if (m_bResizing) {
        if (m_nResizeColumn >= 0 && m_nResizeColumn < static_cast<int>(m_arrColumn.size()) &&
            point.x != m_ptResizeAnchor.x) {
            KWLISTCOLUMN& col = *m_arrColumn[static_cast<size_t>(m_nResizeColumn)];
            // The anchor follows the pointer, so each move adds only its own step: width 50,
            // anchor 100 and pointer 107 give width 57 and anchor 107.
            int nWidth = col.nWidth + (point.x - m_ptResizeAnchor.x);
            if (nWidth <= 2) nWidth = 3;
            // The total takes the change after the minimum width is applied, so it stays the sum
            // of what the columns really hold.
            AddToTotalWidth(nWidth - col.nWidth);
            col.nWidth = nWidth;
            UpdateScrollBars();
            UpdateScrollMetrics();
            m_ptResizeAnchor = point;
        }
        Repaint();
        return;
    }
    if (m_nThumbDrag == 1) {
        const int nEnd = std::max(0, HTrack() - m_nHThumbLength);
        // The grab offset keeps the thumb under the point where it was seized: pointer 100, offset
        // 5 and bar width 16 give position 79, held between 0 and the end of the track.
        m_nHThumbPos = static_cast<UINT>(std::clamp(point.x - (m_nGrabOffset + m_nBarWidth), 0, nEnd));
        // FirstColumnX adds this remainder to the thumb's position, so one left from before would
        // shift the columns away from the thumb.
        m_nHRemainder = 0;
        if (m_bNotifyHScroll && m_nMsgHScroll != 0) PostNotice(m_nMsgHScroll);
        Repaint();
        return;
    }
    if (m_nThumbDrag == 2) {
        m_nVThumbPos = static_cast<UINT>(
            std::clamp(point.y - (m_nGrabOffset + m_nHeaderHeight + m_nBarWidth), 0, std::max(0, m_nVThumbMax)));
        m_nVRemainder = 0;
        if (m_bNotifyVScroll && m_nMsgVScroll != 0) PostNotice(m_nMsgVScroll);
        Repaint();
        return;
    }
    const bool bLeft = (nFlags & MK_LBUTTON) != 0;
    // Movement along one axis is enough: with a threshold of 5, a move of (5, 0) starts a drag and
    // one of (4, 4) does not.
    auto pastThreshold = [&] {
        return std::abs(point.x - m_ptPress.x) >= m_nDragThreshold ||
               std::abs(point.y - m_ptPress.y) >= m_nDragThreshold;
    };
    if (m_bPressPending) {
        if (pastThreshold()) {
            m_bPressPending = false;
            // An owner that asked for the press notice gets that instead of the list's own row
            // drag. Otherwise only a request is set here, not m_bRowDragging.
            if (m_bNotifyPress) SendNotice(m_nMsgPress, 0, 0);
            else if (bLeft) m_bRowDragStartRequest = true;
        }
        Repaint();
        return;
    }
    if (m_bRowDragging) {
        MoveDragImage(point, RowDragImageShown(point));
        const QPoint g = mapToGlobal(QPoint(point.x, point.y));
        if (m_bRowDragScroll && CPoint(g.x(), g.y()) != m_ptLastMove) RestartDragWatch(CPoint(g.x(), g.y()));
        if (m_bDropLine) Repaint();
        if (m_bNotifyDragMove && m_nMsgDragMove != 0) {
            // Posted rather than sent, so a slow owner does not hold up the drag. The coordinates
            // are on the screen and can be negative.
            if (CWnd* pTarget = NoticeTarget())
                PostMessage(pTarget->GetSafeHwnd(), m_nMsgDragMove, static_cast<WPARAM>(g.x()),
                            static_cast<LPARAM>(g.y()));
        }
        Repaint();
        return;
    }
    if (m_bColumnDragging) {
        int nTarget = -1, nColumn = -1;
        const bool bInHeader = point.y > 3 && point.y < m_nHeaderHeight;
        MoveDragImage(point, bInHeader);
        // Outside the header the target stays -1, and a drop there makes MoveColumn return without
        // a change.
        if (bInHeader) nTarget = DisplayPosFromX(point.x, nColumn);
        if (nTarget != m_nColumnDropPos) {
            m_nColumnDropPos = nTarget;
            Repaint();
        }
        return;
    }
    if (m_bColumnPressPending) {
        if (pastThreshold()) {
            m_bColumnPressPending = false;
            if (bLeft) m_bColumnDragStartRequest = true;
        }
        Repaint();
        return;
    }
    if (m_bHoverTrack) {
        // Compared with the row kept from before, so moving within one row causes no repaint.
        const int64_t nHover = HitTest(point);
        if (nHover != m_nHoverRow) {
            m_nHoverRow = nHover;
            Repaint();
        }
    }
    if (m_bColumnResize) {
        bool bZone = false;
        if (point.y >= 3 && point.y <= m_nHeaderHeight - 3) {
            int64_t x = FirstColumnX();
            for (UINT c : m_arrColumnOrder) {
                if (c >= m_arrColumn.size()) continue;
                const int cw = m_arrColumn[c]->nWidth;
                if (m_arrColumn[c]->nKind != 99 && point.x >= x + cw && point.x <= x + cw + 3) bZone = true;
                x += cw + 2;
            }
        }
        if (bZone) setCursor(Qt::SizeHorCursor);
        else unsetCursor();
    }
    {
        int64_t x = FirstColumnX();
        const int64_t nUnder = HitTest(point);
        bool bChanged = false;
        for (UINT c : m_arrColumnOrder) {
            if (c >= m_arrColumn.size()) continue;
            KWLISTCOLUMN& col = *m_arrColumn[c];
            const int cw = col.nWidth;
            if (col.nKind == 1 || col.nKind == 3 || col.nKind == 4) {
                // Each of these columns keeps its own hovered row. The pointer's column gets the
                // row, the others get -1, so moving sideways clears the column just left.
                const int64_t nNew = point.x >= x && point.x < x + cw + 2 ? nUnder : -1;
                if (nNew != col.nHoverRow) {
                    col.nHoverRow = nNew;
                    bChanged = true;
                }
            }
            x += cw + 2;
        }
        if (bChanged) Repaint();
    }
    CDialogEx::OnMouseMove(nFlags, point);
}

void CKWListCtrl::MoveColumn(int s, int t)
{
    // Dropped on a column, the dragged one lands just before it; the first
    // position and its own neighbours change nothing.
    if (t <= 0 || t == s || s < 0 || s >= static_cast<int>(m_arrColumnOrder.size())) return;
    // Taking the column out moves everything after it one place to the left, so a target to the
    // right is lowered first. In {A, B, C, D}, moving 0 to 3 lowers the target to 2 and gives {B,
    // C, A, D}; moving 3 to 1 needs no change and gives {A, D, B, C}.
    if (s < t) {
        --t;
        if (t == s) return;
    }
    const UINT nColumn = m_arrColumnOrder[static_cast<size_t>(s)];
    m_arrColumnOrder.erase(m_arrColumnOrder.begin() + s);
    t = std::min(t, static_cast<int>(m_arrColumnOrder.size()));
    m_arrColumnOrder.insert(m_arrColumnOrder.begin() + t, nColumn);
}

// Ends whatever the press had started. A row drag, a deferred selection and a column drag exclude
// one another in that order, so a drag keeps the multiple selection that a plain release would
// reduce. The shared drag state is then reset for every case, and a pressed button is settled
// last.
void CKWListCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Includes the two auto-scroll timers, 160 and 170, but not the drag watch.
    for (UINT n = 100; n <= 170; n += 10) KillTimer(n);
    // Sent before the flag is cleared, since the flag is what tells this release from any other.
    if (m_bResizing && m_bNotifyResize) SendNotice(m_nMsgResize, static_cast<WPARAM>(m_nResizeColumn), 0);
    m_bResizing = false;
    m_nThumbDrag = 0;
    m_bPressPending = false;
    m_bColumnPressPending = false;
    bool bChanged = false;
    for (auto& pColumn : m_arrColumn)
        if (pColumn->nPressRow != -1) {
            pColumn->nPressRow = -1;
            bChanged = true;
        }
    if (bChanged) Repaint();

    m_bLeftDown = false;
    if (m_bRowDragging) {
        m_bRowDragging = false;
        // The watch ends with the drag: a list left resting in a band must
        // not start scrolling after the drop.
        KillTimer(kDragWatchTimer);
        m_bAutoScrolling = false;
        EndDragImage();
        const QPoint g = mapToGlobal(QPoint(point.x, point.y));
        SendNotice(m_nMsgDrop, static_cast<WPARAM>(g.x()), static_cast<LPARAM>(g.y()));
        // The second drop notice uses wParam for the owner's parameter, so both coordinates share
        // lParam: x in the upper 32 bits, y in the lower. The casts through uint32_t keep a
        // negative y from spilling into x: (300, -5) gives 300 above and 0xFFFFFFFB below.
        const uint64_t nPacked = (static_cast<uint64_t>(static_cast<uint32_t>(g.x())) << 32) |
                                 static_cast<uint32_t>(g.y());
        SendNotice(m_nMsgDropParam, m_nDropParam, static_cast<LPARAM>(nPacked));
        Repaint();
    } else if (m_bDeferredSelect) {
        // The list may have shrunk between press and release, so the remembered row is checked
        // again.
        if (m_nDeferredRow >= 0 && m_nDeferredRow < static_cast<int64_t>(m_arrItem.size()))
            m_arrSelect.assign(1, static_cast<UINT>(m_nDeferredRow));
        Repaint();
    } else if (m_bColumnDragging) {
        m_bColumnDragging = false;
        EndDragImage();
        MoveColumn(static_cast<int>(m_nColumnDragSource), m_nColumnDropPos);
        Repaint();
    }
    EndDragImage();
    m_bDeferredSelect = false;
    m_nDeferredRow = -1;
    m_nPressedRow = -1;
    m_nColumnDragSource = -1;
    m_nColumnDropPos = -1;
    m_bCapture = false;

    if (m_bButtonPressed) {
        int nColumn = -1;
        DisplayPosFromX(point.x, nColumn);
        const int64_t nRow = HitTest(point);
        // Sliding off the cell before the release cancels the button. CellExists is asked as well
        // because the notices above may have changed the list.
        if (nColumn == m_nPressedCellColumn && nRow == m_nPressedCellRow && CellExists(nRow, nColumn)) {
            const KWLISTITEM& item = *m_arrItem[static_cast<size_t>(nRow)];
            // A row with no cell record for this column counts as having an enabled button.
            const bool bEnabled = static_cast<size_t>(nColumn) >= item.arrCell.size() ||
                                  item.arrCell[static_cast<size_t>(nColumn)].nButtonEnable != 0;
            if (bEnabled)
                SendNotice(m_arrColumn[static_cast<size_t>(nColumn)]->nButtonMessage, static_cast<WPARAM>(nColumn),
                           static_cast<LPARAM>(nRow));
        }
        m_bButtonPressed = false;
        m_nPressedCellColumn = m_nPressedCellRow = -1;
    }
    CDialogEx::OnLButtonUp(nFlags, point);
}

// Returns TRUE for a key the list has used, so that it goes no further. The cell cursor comes
// first, then the selection keys, then the open editor; what is left goes to the base class.
BOOL CKWListCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == kWmKeyDown || pMsg->message == kWmSysKeyDown) {
        const UINT nKey = static_cast<UINT>(pMsg->wParam);
        // Forwarding does not use the key up: the owner hears of it and the list still handles it.
        // A key pressed with Alt reaches the owner as a plain key-down too.
        if (std::find(m_arrForwardKey.begin(), m_arrForwardKey.end(), nKey) != m_arrForwardKey.end())
            if (CWnd* pTarget = m_pNotifyWnd ? m_pNotifyWnd : NoticeTarget())
                SendMessage(pTarget->GetSafeHwnd(), kWmKeyDown, pMsg->wParam, pMsg->lParam);
    }
    if (pMsg->message != kWmKeyDown) return CDialogEx::PreTranslateMessage(pMsg);
    const UINT nKey = static_cast<UINT>(pMsg->wParam);
    const bool bShift = KeyDown(KW_VK_SHIFT), bCtrl = KeyDown(KW_VK_CONTROL);
    // Counted after the forwarding, because the owner may have changed the list while handling the
    // key.
    const int nRows = static_cast<int>(m_arrItem.size()), nColumns = static_cast<int>(m_arrColumn.size());

    // Enter, Tab, F2 or a double click asked for an editor that the next
    // paint opens; an Escape typed before that paint drops it as it would
    // the open editor, rather than leaving it to open under the operator.
    if (nKey == kVkEscape && m_bEditStartRequest && !m_bEditing) {
        CloseEdit();
        return TRUE;
    }

    // Enter and Tab typed before the paint that opens an asked-for editor
    // commit that editor, as they would once it shows: the paint comes
    // first.
    if ((nKey == KW_VK_RETURN || nKey == kVkTab) && m_bEditStartRequest && !m_bEditing) OpenRequestedEditor();

    // Skipped while an editor is open, so that Delete and the arrows do not act on the cells
    // behind it.
    if (m_bCellCursor && !m_bEditing) {
        bool bTaken = true;
        RECT& c = m_rcCell;
        if ((nKey == kVkTab || nKey == kVkRight) && c.left + 1 < nColumns) {
            c = {c.right + 1, c.bottom, c.right + 1, c.bottom};
        } else if ((nKey == KW_VK_RETURN || nKey == kVkDown) && c.bottom + 1 < nRows) {
            c = {c.right, c.bottom + 1, c.right, c.bottom + 1};
            // Scrolls when the cursor reaches the last line of the page: with the top row at 0 and
            // 10 rows to a page, that is row 9.
            if (c.bottom >= m_nTopRow + GetCountPerPage() - 1) ScrollDown();
        } else if (nKey == kVkLeft && c.left > 0) {
            c = {c.right - 1, c.bottom, c.right - 1, c.bottom};
        } else if (nKey == kVkUp && c.bottom > 0) {
            c = {c.right, c.bottom - 1, c.right, c.bottom - 1};
        } else if (nKey == kVkF2) {
            // The corners may be in either order after a Shift click, so the editor opens on the
            // upper left cell of the range.
            const int r0 = std::min(c.top, c.bottom), c0 = std::min(c.left, c.right);
            if (r0 >= 0 && r0 < nRows && c0 >= 0 && c0 < static_cast<int>(m_arrColumnOrder.size()))
                StartEditAt(c0, r0);
        } else if (nKey == KW_VK_DELETE) {
            const int r0 = std::min(c.top, c.bottom), r1 = std::max(c.top, c.bottom);
            const int c0 = std::min(c.left, c.right), c1 = std::max(c.left, c.right);
            // Clears the text of every cell in the range, clipped to the rows and columns that
            // exist. The range counts display positions, so each one is turned into a column
            // index.
            for (int r = std::max(0, r0); r <= r1 && r < nRows; ++r)
                for (int p = std::max(0, c0); p <= c1 && p < static_cast<int>(m_arrColumnOrder.size()); ++p)
                    SetItemText(r, m_arrColumnOrder[static_cast<size_t>(p)], CString());
        } else {
            bTaken = false;
        }
        // A key taken here ends with TRUE, apart from Down and Up, which run on into the selection
        // code below.
        if (bTaken) {
            Repaint();
            // Enter, Down and Up go on to move the selection below.
            if (nKey != kVkDown && nKey != kVkUp) return TRUE;
        }
    }

    if (m_bKeyMove) {
        if (nKey == kVkDown) {
            const size_t nFrom = m_arrSelect.empty() ? 0 : m_arrSelect.back();
            size_t n = nFrom + 1;
            while (n < m_arrItem.size() && !m_arrItem[n]->bVisible) ++n;
            // When no visible row follows, nothing moves, but the key still counts as used and
            // does not reach the dialog.
            if (n < m_arrItem.size()) {
                if (!bShift) m_arrSelect.clear();
                m_arrSelect.push_back(static_cast<UINT>(n));
                if (static_cast<int>(n) >= m_nTopRow + GetCountPerPage() - 1) ScrollDown();
                Repaint();
                if (m_bNotifyKeyMove) SendNotice(m_nMsgKeyMove, kVkDown, 0);
            }
            return TRUE;
        }
        if (nKey == kVkUp) {
            if (!m_arrSelect.empty() && m_arrSelect.back() > 0) {
                // Signed, so that the search can run past row 0 to -1 when all rows above are
                // hidden.
                int64_t n = static_cast<int64_t>(m_arrSelect.back()) - 1;
                while (n >= 0 && !m_arrItem[static_cast<size_t>(n)]->bVisible) --n;
                if (n >= 0) {
                    if (!bShift) m_arrSelect.clear();
                    m_arrSelect.push_back(static_cast<UINT>(n));
                    if (n < m_nTopRow) ScrollUp();
                    Repaint();
                    if (m_bNotifyKeyMove) SendNotice(m_nMsgKeyMove, kVkUp, 0);
                }
            }
            return TRUE;
        }
        if (nKey == kVkA && bCtrl) {
            // The key is used up without effect, as such a list cannot hold more than one row.
            if (m_bSingleSelect) return TRUE;
            m_arrSelect.clear();
            if (m_bCellCursor) m_rcCell = {0, 0, nColumns, nRows};
            for (size_t r = 0; r < m_arrItem.size(); ++r)
                if (m_arrItem[r]->bVisible && !m_arrItem[r]->bDisabled) m_arrSelect.push_back(static_cast<UINT>(r));
            Repaint();
            return TRUE;
        }
    }

    if (m_bEditing) {
        // A reference, so after CommitEdit it shows the cursor as the owner's handler may have
        // left it.
        RECT& c = m_rcCell;
        if (nKey == KW_VK_RETURN) {
            CommitEdit();
            if (m_bCellCursor && c.bottom + 1 < nRows) {
                c = {c.right, c.bottom + 1, c.right, c.bottom + 1};
                // Has to come after CommitEdit, whose CloseEdit would wipe the request. Enter thus
                // carries the editing down the column, one row at a time.
                StartEditAt(c.right, c.bottom);
                if (c.bottom >= m_nTopRow + GetCountPerPage() - 1) ScrollDown();
            }
            Repaint();
            return TRUE;
        }
        if (nKey == kVkEscape) {
            CloseEdit();
            return TRUE;
        }
        // Without the cell cursor Tab is not taken here and goes to the base class with the editor
        // still open.
        if (nKey == kVkTab && m_bCellCursor) {
            CommitEdit();
            // Past the last column the text is still committed, but no new editor is requested.
            if (c.left + 1 < nColumns) {
                c = {c.right + 1, c.bottom, c.right + 1, c.bottom};
                StartEditAt(c.right, c.bottom);
            }
            Repaint();
            return TRUE;
        }
    }
    return CDialogEx::PreTranslateMessage(pMsg);
}
