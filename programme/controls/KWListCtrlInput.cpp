// The grid list's mouse and keyboard: clicks on rows and headers, the
// press that turns into a drag, the release, and the keys it takes before
// the dialog does. Every handler runs on the window's thread; owners may
// change the list inside a notification, so state is re-read after a send.

#include "programme/controls/KWListCtrl.h"

#include "platform/KeyState.h"
#include "platform/MessageTarget.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/qt/DocView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr WPARAM kSelectCode = static_cast<WPARAM>(-101);
constexpr WPARAM kRowClickCode = static_cast<WPARAM>(-2);
constexpr WPARAM kRightClickNoColumn = static_cast<WPARAM>(-5);
constexpr WPARAM kRightClickMiss = static_cast<WPARAM>(-1);
constexpr WPARAM kDragStartCode = static_cast<WPARAM>(-310);
constexpr UINT kVkTab = 9, kVkF2 = 113, kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40, kVkA = 65;
constexpr UINT kWmKeyDown = 0x0100, kWmSysKeyDown = 0x0104;

bool KeyDown(UINT nVirtKey) { return KwGetKeyState(nVirtKey) < 0; }

} // namespace

int64_t CKWListCtrl::FirstColumnX() const
{
    return 3 + m_nLeftMargin - (std::llround(static_cast<double>(m_nHThumbPos) * m_dHScale) + m_nHRemainder);
}

CWnd* CKWListCtrl::NoticeTarget() const
{
    return m_pNotifyWnd ? m_pNotifyWnd : dynamic_cast<CWnd*>(parentWidget());
}

void CKWListCtrl::SendNotice(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == 0) return;
    if (CWnd* pTarget = NoticeTarget()) SendMessage(pTarget->GetSafeHwnd(), nMessage, wParam, lParam);
}

int CKWListCtrl::DisplayPosFromX(int x, int& nColumn) const
{
    int64_t xl = FirstColumnX();
    nColumn = -1;
    for (size_t i = 0; i < m_arrColumnOrder.size(); ++i) {
        const UINT c = m_arrColumnOrder[i];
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
    if (pEvent->button() == Qt::RightButton) {
        KwSetKeyState(KW_VK_SHIFT, (pEvent->modifiers() & Qt::ShiftModifier) ? 1 : 0);
        KwSetKeyState(KW_VK_CONTROL, (pEvent->modifiers() & Qt::ControlModifier) ? 1 : 0);
        const QPoint q = pEvent->position().toPoint();
        OnRightClick(CPoint(q.x(), q.y()));
        return;
    }
    if (pEvent->button() == Qt::LeftButton) {
        KwSetKeyState(KW_VK_SHIFT, (pEvent->modifiers() & Qt::ShiftModifier) ? 1 : 0);
        KwSetKeyState(KW_VK_CONTROL, (pEvent->modifiers() & Qt::ControlModifier) ? 1 : 0);
    }
    CDialogEx::mousePressEvent(pEvent);
}

void CKWListCtrl::keyPressEvent(QKeyEvent* pEvent)
{
    // Outside a main frame nobody pre-translates the list's keys; it does
    // so itself, as the frame's filter would.
    KwSetKeyState(KW_VK_SHIFT, (pEvent->modifiers() & Qt::ShiftModifier) ? 1 : 0);
    KwSetKeyState(KW_VK_CONTROL, (pEvent->modifiers() & Qt::ControlModifier) ? 1 : 0);
    MSG msg{};
    msg.hwnd = GetSafeHwnd();
    msg.message = (pEvent->modifiers() & Qt::AltModifier) ? kWmSysKeyDown : kWmKeyDown;
    msg.wParam = KwVirtualKeyFromQt(pEvent->key(), (pEvent->modifiers() & Qt::KeypadModifier) != 0);
    msg.lParam = static_cast<LPARAM>(std::clamp(pEvent->count(), 1, 0xFFFF));
    if (msg.wParam != 0 && PreTranslateMessage(&msg)) return;
    CDialogEx::keyPressEvent(pEvent);
}

void CKWListCtrl::OnClick(CPoint point, bool bDouble)
{
    setFocus();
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
            const int64_t xl = x;
            x += cw + 2;
            if (col.nKind == 99) continue;
            if (point.x >= xl + cw && point.x <= xl + cw + 3) {
                if (!m_bColumnResize) break;
                setCursor(Qt::SizeHorCursor);
                m_bResizing = true;
                m_nResizeColumn = static_cast<int>(c);
                m_ptResizeAnchor = point;
                m_bCapture = true;
                return;
            }
            const bool bSortZone = m_bWholeHeaderSort ? point.x >= xl && point.x < xl + cw
                                                      : point.x >= xl + cw - 15 && point.x < xl + cw;
            if (bSortZone) {
                if (!m_bHeaderSort) break;
                col.nSort = col.nSort == 0 ? 1 : col.nSort == 1 ? -1 : 0;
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
            if (!m_bWholeHeaderSort && point.x >= xl + 15 && point.x <= xl + cw - 16) {
                if (!bDouble && m_bColumnMove && !m_bColumnDragging) {
                    m_bColumnPressPending = true;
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
    if (point.y < m_nHeaderHeight || point.y >= nListBottom) return;
    int64_t nRow = HitTest(point);
    if (nRow < 0) {
        // The line of an empty list counts as a hit on no row.
        if (m_nVisibleCount != 0 || point.y >= m_nHeaderHeight + m_nRowHeight) return;
    }
    int nColumn = -1;
    DisplayPosFromX(point.x, nColumn);

    if (nRow >= 0 && m_arrItem[static_cast<size_t>(nRow)]->bDisabled) {
        // A disabled row only reports the click on its column, when allowed.
        if (!m_bDisabledClick || nColumn < 0) return;
        if (bDouble) SendNotice(m_arrColumn[static_cast<size_t>(nColumn)]->nDblClkMessage, nColumn, nRow);
        else SendNotice(m_arrColumn[static_cast<size_t>(nColumn)]->nClickMessage, nColumn, nRow);
        return;
    }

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
        if (col.nKind == 1 || col.nKind == 3 || col.nKind == 4) {
            if (col.nPressRow != nRow) {
                col.nPressRow = nRow;
                Repaint();
            }
        } else if (col.nKind == 5) {
            item.arrCell[static_cast<size_t>(nColumn)].nCheck ^= 1;
        } else if (col.nKind == 6) {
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
            const UINT nAnchor = m_arrSelect.empty() ? 0 : m_arrSelect.back();
            const UINT lo = std::min(nAnchor, r), hi = std::max(nAnchor, r);
            for (UINT k = lo; k <= hi && k < m_arrItem.size(); ++k)
                if (m_arrItem[k]->bVisible && !m_arrItem[k]->bDisabled) AppendSelect(k);
        } else if (IsSelected(r)) {
            // A selected row keeps a multiple selection until the release,
            // so that the press can still drag all of them.
            if (!bDouble) {
                m_bDeferredSelect = true;
                m_nDeferredRow = nRow;
            }
        } else {
            m_arrSelect.assign(1, r);
        }
        if (m_bCellCursor && nColumn >= 0) {
            int nPos = DisplayPosFromX(point.x, nColumn);
            if (KeyDown(KW_VK_SHIFT)) {
                m_rcCell.right = nPos;
                m_rcCell.bottom = static_cast<int>(nRow);
            } else {
                m_rcCell = {nPos, static_cast<int>(nRow), nPos, static_cast<int>(nRow)};
            }
        }
        if (m_bNotifySelect) SendNotice(m_nMsgSelect, kSelectCode, static_cast<LPARAM>(nRow));
        if (nColumn >= 0 && nColumn < static_cast<int>(m_arrColumn.size())) {
            const KWLISTCOLUMN& col = *m_arrColumn[static_cast<size_t>(nColumn)];
            if (bDouble) {
                SendNotice(col.nDblClkMessage, nColumn, nRow);
                if (col.nKind == 2) {
                    int nIndex = -1;
                    m_ptEditCell = CPoint(DisplayPosFromX(point.x, nIndex), static_cast<int>(nRow));
                    m_bEditStartRequest = true;
                }
            } else if (col.nClickMessage != 0) {
                SendNotice(col.nClickMessage, nColumn, nRow);
            } else if (col.nButtonMessage != 0) {
                m_bButtonPressed = true;
                m_nPressedCellColumn = nColumn;
                m_nPressedCellRow = nRow;
            }
        }
        if (!m_bEditStartRequest && !bDouble) {
            if (m_bEditing) {
                if (m_bClickCommitEdit) CommitEdit();
                else CloseEdit();
            }
            m_ptEditCell = CPoint(-1, -1);
        }
    } else if (!m_arrSelect.empty()) {
        m_arrSelect.clear();
        m_rcCell = {-1, -1, -1, -1};
    }
    Repaint();
    if (m_bNotifyRowClick) SendNotice(m_nMsgRowClick, kRowClickCode, static_cast<LPARAM>(nRow));
}

void CKWListCtrl::OnRightClick(CPoint point)
{
    setFocus();
    UpdateScrollBars();
    const int64_t nRow = HitTest(point);
    int nColumn = -1;
    DisplayPosFromX(point.x, nColumn);
    bool bSent = false;
    if (nRow >= 0 && !m_arrItem[static_cast<size_t>(nRow)]->bDisabled) {
        const UINT r = static_cast<UINT>(nRow);
        if (m_bSingleSelect || (!KeyDown(KW_VK_CONTROL) && !KeyDown(KW_VK_SHIFT) && !IsSelected(r)))
            m_arrSelect.assign(1, r);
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
    if (!bSent && m_bNotifyRClick)
        SendNotice(m_nMsgRClick, m_bRClickColumn ? kRightClickMiss : kRightClickNoColumn, static_cast<LPARAM>(-1));
}

void CKWListCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    m_ptPointer = point;
    if (m_bEditing) return;
    if (m_bResizing) {
        if (m_nResizeColumn >= 0 && m_nResizeColumn < static_cast<int>(m_arrColumn.size()) &&
            point.x != m_ptResizeAnchor.x) {
            KWLISTCOLUMN& col = *m_arrColumn[static_cast<size_t>(m_nResizeColumn)];
            int nWidth = col.nWidth + (point.x - m_ptResizeAnchor.x);
            if (nWidth <= 2) nWidth = 3;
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
        m_nHThumbPos = static_cast<UINT>(std::clamp(point.x - (m_nGrabOffset + m_nBarWidth), 0, nEnd));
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
    auto pastThreshold = [&] {
        return std::abs(point.x - m_ptPress.x) >= m_nDragThreshold ||
               std::abs(point.y - m_ptPress.y) >= m_nDragThreshold;
    };
    if (m_bPressPending) {
        if (pastThreshold()) {
            m_bPressPending = false;
            if (m_bNotifyPress) SendNotice(m_nMsgPress, 0, 0);
            else if (bLeft) m_bRowDragStartRequest = true;
        }
        Repaint();
        return;
    }
    if (m_bRowDragging) {
        if (m_bDropLine) Repaint();
        if (m_bNotifyDragMove && m_nMsgDragMove != 0) {
            const QPoint g = mapToGlobal(QPoint(point.x, point.y));
            if (CWnd* pTarget = NoticeTarget())
                PostMessage(pTarget->GetSafeHwnd(), m_nMsgDragMove, static_cast<WPARAM>(g.x()),
                            static_cast<LPARAM>(g.y()));
        }
        Repaint();
        return;
    }
    if (m_bColumnDragging) {
        int nTarget = -1, nColumn = -1;
        if (point.y > 3 && point.y < m_nHeaderHeight) nTarget = DisplayPosFromX(point.x, nColumn);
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
    if (s < t) {
        --t;
        if (t == s) return;
    }
    const UINT nColumn = m_arrColumnOrder[static_cast<size_t>(s)];
    m_arrColumnOrder.erase(m_arrColumnOrder.begin() + s);
    t = std::min(t, static_cast<int>(m_arrColumnOrder.size()));
    m_arrColumnOrder.insert(m_arrColumnOrder.begin() + t, nColumn);
}

void CKWListCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    for (UINT n = 100; n <= 170; n += 10) KillTimer(n);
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

    if (m_bRowDragging) {
        m_bRowDragging = false;
        const QPoint g = mapToGlobal(QPoint(point.x, point.y));
        SendNotice(m_nMsgDrop, static_cast<WPARAM>(g.x()), static_cast<LPARAM>(g.y()));
        const uint64_t nPacked = (static_cast<uint64_t>(static_cast<uint32_t>(g.x())) << 32) |
                                 static_cast<uint32_t>(g.y());
        SendNotice(m_nMsgDropParam, m_nDropParam, static_cast<LPARAM>(nPacked));
        Repaint();
    } else if (m_bDeferredSelect) {
        if (m_nDeferredRow >= 0 && m_nDeferredRow < static_cast<int64_t>(m_arrItem.size()))
            m_arrSelect.assign(1, static_cast<UINT>(m_nDeferredRow));
        Repaint();
    } else if (m_bColumnDragging) {
        m_bColumnDragging = false;
        MoveColumn(static_cast<int>(m_nColumnDragSource), m_nColumnDropPos);
        Repaint();
    }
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
        if (nColumn == m_nPressedCellColumn && nRow == m_nPressedCellRow && CellExists(nRow, nColumn)) {
            const KWLISTITEM& item = *m_arrItem[static_cast<size_t>(nRow)];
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

void CKWListCtrl::OnBeginRowDrag()
{
    if (m_nPressedRow < 0) return;
    m_bRowDragging = true;
    m_bDeferredSelect = false;
    m_bCapture = true;
    if (m_bNotifyDragStart) SendNotice(m_nMsgDragStart, kDragStartCode, 0);
}

void CKWListCtrl::OnBeginColumnDrag()
{
    m_nColumnDropPos = -1;
    if (m_nColumnDragSource < 0) return;
    m_bColumnDragging = true;
    m_bCapture = true;
}

BOOL CKWListCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == kWmKeyDown || pMsg->message == kWmSysKeyDown) {
        const UINT nKey = static_cast<UINT>(pMsg->wParam);
        if (std::find(m_arrForwardKey.begin(), m_arrForwardKey.end(), nKey) != m_arrForwardKey.end())
            if (CWnd* pTarget = m_pNotifyWnd ? m_pNotifyWnd : NoticeTarget())
                SendMessage(pTarget->GetSafeHwnd(), kWmKeyDown, pMsg->wParam, pMsg->lParam);
    }
    if (pMsg->message != kWmKeyDown) return CDialogEx::PreTranslateMessage(pMsg);
    const UINT nKey = static_cast<UINT>(pMsg->wParam);
    const bool bShift = KeyDown(KW_VK_SHIFT), bCtrl = KeyDown(KW_VK_CONTROL);
    const int nRows = static_cast<int>(m_arrItem.size()), nColumns = static_cast<int>(m_arrColumn.size());

    if (m_bCellCursor && !m_bEditing) {
        bool bTaken = true;
        RECT& c = m_rcCell;
        if ((nKey == kVkTab || nKey == kVkRight) && c.left + 1 < nColumns) {
            c = {c.right + 1, c.bottom, c.right + 1, c.bottom};
        } else if ((nKey == KW_VK_RETURN || nKey == kVkDown) && c.bottom + 1 < nRows) {
            c = {c.right, c.bottom + 1, c.right, c.bottom + 1};
            if (c.bottom >= m_nTopRow + GetCountPerPage() - 1) ScrollDown();
        } else if (nKey == kVkLeft && c.left > 0) {
            c = {c.right - 1, c.bottom, c.right - 1, c.bottom};
        } else if (nKey == kVkUp && c.bottom > 0) {
            c = {c.right, c.bottom - 1, c.right, c.bottom - 1};
        } else if (nKey == kVkF2) {
            const int r0 = std::min(c.top, c.bottom), c0 = std::min(c.left, c.right);
            if (r0 >= 0 && r0 < nRows && c0 >= 0 && c0 < nColumns) {
                m_ptEditCell = CPoint(c0, r0);
                m_bEditStartRequest = true;
            }
        } else if (nKey == KW_VK_DELETE) {
            const int r0 = std::min(c.top, c.bottom), r1 = std::max(c.top, c.bottom);
            const int c0 = std::min(c.left, c.right), c1 = std::max(c.left, c.right);
            for (int r = std::max(0, r0); r <= r1 && r < nRows; ++r)
                for (int p = std::max(0, c0); p <= c1 && p < static_cast<int>(m_arrColumnOrder.size()); ++p)
                    SetItemText(r, m_arrColumnOrder[static_cast<size_t>(p)], CString());
        } else {
            bTaken = false;
        }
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
            if (m_bSingleSelect) return TRUE;
            m_arrSelect.clear();
            if (m_bCellCursor) m_rcCell = {0, 0, nColumns, nRows};
            for (size_t r = 0; r < m_arrItem.size(); ++r)
                if (m_arrItem[r]->bVisible && !m_arrItem[r]->bDisabled) m_arrSelect.push_back(static_cast<UINT>(r));
            Repaint();
            return TRUE;
        }
    }
    return CDialogEx::PreTranslateMessage(pMsg);
}

// ---- The in-place editor ----

void CKWListCtrl::PlaceEditor(int x, int y, int cw)
{
    if (m_pEdit == nullptr) return;
    m_bEditorPlaced = true;
    m_pEdit->setGeometry(x + 1, y, cw + 1, m_nRowHeight - 1);
    if (!m_bEditStartRequest) {
        m_pEdit->show();
        return;
    }
    m_bEditStartRequest = false;
    const size_t nDisplay = static_cast<size_t>(m_ptEditCell.x);
    const int64_t nColumn = nDisplay < m_arrColumnOrder.size() ? m_arrColumnOrder[nDisplay] : -1;
    m_pEdit->SetWindowText(GetItemText(m_ptEditCell.y, nColumn));
    m_pEdit->GetField()->installEventFilter(this);
    m_pEdit->show();
    m_pEdit->raise();
    m_bEditing = true;
    m_pEdit->SetSel(0, -1);
    m_pEdit->ScrollCaret();
    // Opened by a paint: the focus moves once the paint is over.
    QTimer::singleShot(0, m_pEdit, [pEdit = m_pEdit] { pEdit->GetField()->setFocus(Qt::OtherFocusReason); });
}

void CKWListCtrl::CommitEdit()
{
    if (!m_bEditing) return;
    const size_t nDisplay = static_cast<size_t>(std::max(0, m_ptEditCell.x));
    const int64_t nRow = m_ptEditCell.y;
    if (nDisplay < m_arrColumnOrder.size()) {
        const UINT nColumn = m_arrColumnOrder[nDisplay];
        SetItemText(nRow, nColumn, m_pEdit->GetWindowText());
        if (m_bNotifyEdit) SendNotice(m_nMsgEdit, nColumn, static_cast<LPARAM>(nRow));
        CloseEdit();
        return;
    }
    CloseEdit();
}

void CKWListCtrl::CloseEdit()
{
    m_ptEditCell = CPoint(-1, -1);
    m_bEditStartRequest = false;
    m_bEditing = false;
    if (m_pEdit != nullptr) m_pEdit->hide();
    setFocus();
    Repaint();
}

void CKWListCtrl::EditNext(int nDeltaColumn, int nDeltaRow)
{
    if (!m_bCellCursor) return;
    RECT& c = m_rcCell;
    const int nColumn = c.right + nDeltaColumn, nRow = c.bottom + nDeltaRow;
    if (nColumn < 0 || nRow < 0 || nColumn >= static_cast<int>(m_arrColumn.size()) ||
        nRow >= static_cast<int>(m_arrItem.size()))
        return;
    c = {nColumn, nRow, nColumn, nRow};
    if (nDeltaRow > 0 && nRow >= m_nTopRow + GetCountPerPage() - 1) ScrollDown();
    m_ptEditCell = CPoint(nColumn, nRow);
    m_bEditStartRequest = true;
    Repaint();
}

bool CKWListCtrl::eventFilter(QObject* pObject, QEvent* pEvent)
{
    if (m_pEdit == nullptr || pObject != m_pEdit->GetField() || pEvent->type() != QEvent::KeyPress || !m_bEditing)
        return CDialogEx::eventFilter(pObject, pEvent);
    const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
    if (nKey == Qt::Key_Escape) {
        CloseEdit();
        return true;
    }
    if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter) {
        CommitEdit();
        EditNext(0, 1);
        return true;
    }
    if (nKey == Qt::Key_Tab) {
        CommitEdit();
        EditNext(1, 0);
        return true;
    }
    return false;
}
