/*
 * Draws the takes of a take node and lets one take be edited in seven setting rows. The two lists
 * share no data: the first asks the node for a record whenever a line is painted, while the second
 * is filled by LoadTake and read back by StoreTake, on a record the caller holds. CreateRows must
 * run before the setting rows can show or return anything. Their changes arrive as window messages
 * and go through WindowProc to OnCellNotify, which adapts the event rows or tells the parent.
 * Record times count units of 1/60 s, two to a displayed frame.
 */
#include "windows3d/Lumora3DMotionEditorRUi/TakeList.h"

#include <QFontMetrics>

#include <algorithm>

#include "platform/MessageTarget.h"
#include "platform/qt/Gdi.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/FrameGroupArray.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCells.h"

namespace {

constexpr COLORREF kCellBack = 0x4B4B4B;
constexpr COLORREF kBarBack = 0x414141;
constexpr COLORREF kBarTake = 0x69AA69;
constexpr COLORREF kBarWait = 0x202020;
// A COLORREF holds blue in its high byte and red in its low one, so this is a red (CD red, 73
// blue) and the next a light blue.
constexpr COLORREF kInText = 0x7373CD;
constexpr COLORREF kOutText = 0xC89B78;
constexpr COLORREF kWhite = 0xFFFFFF;
// The system's highlight and highlight-text colours.
constexpr COLORREF kHighlight = RGB(0, 120, 215);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
// A right edge far outside the cell, so that DT_WORDBREAK does not wrap the group texts.
constexpr int kTextRight = 10000;

// Indexed by the action type, both in DrawItem and as the entries of the event combo, so the order
// must stay that of the codes 0, 1 and 2.
const char16_t* const s_actions[] = {u"なし", u"ジャンプ", u"待機"};

// The rows of the take setting list: kind, depth and caption.
const struct { int kind; int depth; const char16_t* caption; } s_rows[CSetFGListCtrl::kRows] = {
    {kCellSubHeading, -2, u"テイク設定"},
    {kCellSpin, -1, u"テイク番号："},
    {kCellSpin, -1, u"開始フレーム："},
    {kCellSpin, -1, u"終了フレーム："},
    {kCellCombo, -1, u"終了イベント："},
    {kCellSpin, -1, u"ジャンプフレーム："},
    {kCellSpin, -1, u"ジャンプ回数："},
};

// Captions and enable states of rows 5 and 6 by end event.
const struct { const char16_t* param; BOOL paramOn; const char16_t* count; BOOL countOn; } s_eventRows[] = {
    {u"イベントパラメータ：", FALSE, u"イベントカウンタ：", FALSE},
    {u"ジャンプフレーム：", TRUE, u"ジャンプ回数：", TRUE},
    {u"イベントパラメータ：", FALSE, u"待機フレーム：", TRUE},
};

} // namespace

// ---------------------------------------------------------------- take list

CFGListCtrl::CFGListCtrl(QWidget* pParent)
    : CListCtrl(pParent, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED)
{
    SetDlgCtrlID(1052);
}

// Paints the number in column 1, then the group cell in column 2 with its texts above and the time
// bar along its lower edge. Nothing is drawn for a record whose in time is negative.
void CFGListCtrl::DrawItem(LPDRAWITEMSTRUCT pDIS)
{
    if (!m_pFrameGroup || !pDIS || !pDIS->hDC) return;
    const LM3D_TAKE_RECORD r = m_pFrameGroup->GetTake(static_cast<int32_t>(pDIS->itemID), 1);
    if (r.inTime < 0) return;
    CDC& dc = *pDIS->hDC;
    const RECT& rcItem = pDIS->rcItem;
    const int nCol1 = rcItem.left + GetColumnWidth(0);
    const int nCol2 = nCol1 + GetColumnWidth(1);
    const int nCol2Right = nCol2 + GetColumnWidth(2);

    RECT rcNumber{nCol1 + 2, rcItem.top + 2, nCol2 - 1, rcItem.bottom - 1};
    if (pDIS->itemState & ODS_FOCUS) {
        dc.FillSolidRect(rcNumber, kHighlight);
        dc.DrawFocusRect(rcNumber);
    } else {
        dc.FillSolidRect(rcNumber, kCellBack);
    }
    dc.SetBkMode(TRANSPARENT);
    CString str;
    str.Format(u"%d", static_cast<int>(pDIS->itemID) + 1);
    RECT rcText = rcNumber;
    rcText.top += 4;
    dc.SetTextColor(kHighlightText);
    dc.DrawText(str, &rcText, DT_CENTER | DT_WORDBREAK);

    const RECT rcGroup{nCol2 + 2, rcItem.top + 2, nCol2Right - 1, rcItem.bottom - 1};
    dc.FillSolidRect(rcGroup, kCellBack);
    RECT rcGroupText = rcGroup;
    rcGroupText.right = kTextRight;
    const bool bSkip = r.actionType == CFrameGroupArray::kSkipEntry;
    if (bSkip) {
        dc.SetTextColor(kWhite);
        RECT rc = rcGroupText;
        dc.DrawText(CString(u"スキップ"), &rc, DT_WORDBREAK);
    } else {
        // A type outside 0 to 2 is shown as 0, which keeps the index inside s_actions.
        const int nAction = r.actionType >= 0 && r.actionType <= 2 ? r.actionType : 0;
        // Each text starts at its column (the width of the spaces that
        // led it in a fixed-pitch font) or after the text before it,
        // whichever is further: in a proportional font the spaces alone
        // let "in: 30F" and "out: 60F" run into each other.
        const struct { int nSpaces; const char16_t* format; int value; const char16_t* text; COLORREF cr; } texts[] = {
            {0, u"in: %dF", r.inTime / 2, nullptr, kInText},
            {10, u"out: %dF", r.outTime / 2, nullptr, kOutText},
            {25, u"action: %s", 0, s_actions[nAction], kWhite},
        };
        const QFontMetrics metrics(dc.GetFont());
        const int nSpace = metrics.horizontalAdvance(QLatin1Char(' '));
        int nEnd = rcGroupText.left;
        for (const auto& t : texts) {
            CString strText;
            if (t.text) strText.Format(t.format, t.text);
            else strText.Format(t.format, t.value);
            dc.SetTextColor(t.cr);
            RECT rc = rcGroupText;
            // The first text starts at the cell's left edge, the later ones at least two spaces
            // after the previous end. With spaces 4 pixels wide, "out" wants offset 40, but if
            // "in" ends at 50 it moves to 58.
            rc.left = std::max(rcGroupText.left + t.nSpaces * nSpace, nEnd == rcGroupText.left ? nEnd : nEnd + 2 * nSpace);
            dc.DrawText(strText, &rc, DT_WORDBREAK);
            nEnd = rc.left + metrics.horizontalAdvance(QString::fromStdU16String(strText.str()));
        }
    }

    // The bar stays inside the group cell however far the times reach.
    const int nLeft = rcGroup.left;
    const int nRight = rcGroup.right;
    const int nBottom = rcGroup.bottom;
    // Turns a time into a pixel column. At scale 0.5 and left edge 100, time 61 gives 30.5, cut to
    // 30, so 130. The limit is applied while the value is still a double, since a huge time would
    // not fit the int.
    const auto x = [&](int64_t t) {
        const double d = static_cast<double>(nLeft) + static_cast<double>(static_cast<int64_t>(static_cast<double>(t) * m_fTimeScale));
        return static_cast<int>(std::clamp(d, static_cast<double>(nLeft), static_cast<double>(nRight)));
    };
    // A strip whose ends meet or are reversed draws nothing, so callers need not check their
    // order.
    const auto strip = [&](int x0, int x1, int nTop, int nBottomEdge, COLORREF cr) {
        if (x1 > x0) dc.FillSolidRect(x0, nTop, x1 - x0, nBottomEdge - nTop, cr);
    };
    strip(nLeft, nRight, nBottom - 14, nBottom - 6, kBarBack);
    if (bSkip) return;
    // A negative out time means the take has no end to draw, so its bar runs to the right edge.
    strip(x(r.inTime), r.outTime < 0 ? nRight : x(r.outTime), nBottom - 14, nBottom - 6, kBarTake);
    if (r.actionType == 1) {
        // The jump mark is held within the take: with in 20 and out 100, a target of 150 is marked
        // at 100 and one of 5 at 20. The mark is at most two pixels wide and is cut at the cell's
        // edge.
        const int32_t j = r.actionParam < r.inTime ? r.inTime : std::min(r.actionParam, r.outTime);
        const int xj = x(j);
        strip(xj, std::min(xj + 2, nRight), nBottom - 8, nBottom, RGB(0, 0, 0));
    } else if (r.actionType == 2 && r.outTime >= 0 && r.actionCount >= 0) {
        // The wait follows the out time: out 60 with count 30 covers 60 to 90. The sum is made in
        // 64 bits because two large 32-bit values could overflow.
        strip(x(r.outTime), x(static_cast<int64_t>(r.outTime) + r.actionCount), nBottom - 8, nBottom, kBarWait);
    }
}

BOOL CFGListCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint point)
{
    const BOOL bDone = CListCtrl::OnMouseWheel(nFlags, zDelta, point);
    // The list's end of scrolling: lines drawn at their new places whole.
    UpdateWindow();
    Invalidate(TRUE);
    return bDone;
}

// ---------------------------------------------------------------- take setting rows

CSetFGListCtrl::CSetFGListCtrl(QWidget* pParent) : CListCtrl(pParent, LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER)
{
    SetDlgCtrlID(6076);
    InsertColumn(0, CString(), LVCFMT_LEFT, 400);
}

CSetFGListCtrl::~CSetFGListCtrl() { DestroyRows(); }

void CSetFGListCtrl::CreateRows()
{
    // Existing rows are kept; DestroyRows clears the pointers, after which the rows can be made
    // again.
    if (m_pRows[0]) return;
    for (int i = 0; i < kRows; ++i) {
        m_pRows[i] = new CSettingCellBase_Dlg();
        m_pRows[i]->SetupCell(s_rows[i].kind, CString(s_rows[i].caption), s_rows[i].depth, this, TRUE);
    }
    for (int i = 0; i < kRows; ++i) {
        if (i == 0) {
            // The image list only sets the line height, so row 0 must exist already and the list
            // must be attached before the first item goes in. A cell 22 high asks for lines of 24;
            // the placement below takes the 2 off again, leaving a pixel above and below the cell.
            m_pStateImages = std::make_unique<CKwImageList>();
            m_pStateImages->nWidth = 1;
            m_pStateImages->nHeight = m_pRows[0]->height() + 2;
            SetImageList(m_pStateImages.get(), LVSIL_SMALL);
        }
        InsertItem(i, CString());
    }
    if (CSettingCell_Cmb_Dlg* pCombo = m_pRows[kRowEvent]->m_pCombo) {
        for (const char16_t* psz : s_actions) pCombo->m_combo.AddString(CString(psz));
        pCombo->Select(0);
    }
    for (int i = 0; i < kRows; ++i) {
        RECT rc{};
        if (!GetItemRect(i, &rc)) continue;
        m_pRows[i]->setGeometry(rc.left, rc.top + 1, 10000 - rc.left, rc.bottom - rc.top - 2);
        m_pRows[i]->show();
    }
    if (CSettingCellNumInput_Spin_Dlg* pSpin = m_pRows[kRowNumber]->m_pSpin) pSpin->m_spin.SetRange32(1, 99);
}

void CSetFGListCtrl::DestroyRows()
{
    for (CSettingCellBase_Dlg*& p : m_pRows) {
        if (!p) continue;
        p->DestroyWindow();
        delete p;
        p = nullptr;
    }
    // The list was given a plain pointer to the image list, so it is detached before the owner
    // frees it.
    SetImageList(nullptr, LVSIL_SMALL);
    m_pStateImages.reset();
}

int CSetFGListCtrl::GetRowNumber(int nRow) const
{
    if (nRow < 0 || nRow >= kRows || !m_pRows[nRow] || !m_pRows[nRow]->m_pSpin) return 0;
    const CSettingCellNumInput_Spin_Dlg& spin = *m_pRows[nRow]->m_pSpin;
    // The fraction is dropped: position 25 at scale 10 gives 2.
    return static_cast<int>(static_cast<float>(spin.m_spin.GetPos32()) / spin.m_fScale);
}

int CSetFGListCtrl::GetEventCode() const
{
    const CSettingCellBase_Dlg* pRow = m_pRows[kRowEvent];
    if (!pRow || !pRow->m_pCombo) return 0;
    const int nSel = pRow->m_pCombo->m_combo.GetCurSel();
    // No selection (-1) counts as 0, so the result can index s_eventRows directly.
    return nSel >= 0 && nSel <= 2 ? nSel : 0;
}

// Times are halved into frames, while the count goes in as it is. UpdateEventRows comes last
// because it reads the event just selected. Before CreateRows the call does nothing.
void CSetFGListCtrl::LoadTake(int nIndex, const LM3D_TAKE_RECORD& take)
{
    if (!m_pRows[0]) return;
    m_pRows[kRowNumber]->SetSpinValue(nIndex + 1);
    if (CSettingCell_Cmb_Dlg* pCombo = m_pRows[kRowEvent]->m_pCombo) pCombo->Select(take.actionType);
    m_pRows[kRowEventCount]->SetSpinValue(take.actionCount);
    m_pRows[kRowIn]->SetSpinValue(take.inTime / 2);
    m_pRows[kRowOut]->SetSpinValue(take.outTime / 2);
    m_pRows[kRowParam]->SetSpinValue(take.actionParam / 2);
    UpdateEventRows();
}

// Reverses LoadTake's halving, so a time of 61 is shown as 30 and stored as 60. The take number is
// not part of the record and is left to the caller. Rows that do not exist yet give 0.
void CSetFGListCtrl::StoreTake(LM3D_TAKE_RECORD& take)
{
    take.actionType = GetEventCode();
    take.actionCount = GetRowNumber(kRowEventCount);
    take.inTime = GetRowNumber(kRowIn) * 2;
    take.outTime = GetRowNumber(kRowOut) * 2;
    take.actionParam = GetRowNumber(kRowParam) * 2;
}

void CSetFGListCtrl::EnableRow(int nRow, BOOL bEnable)
{
    CSettingCellNumInput_Spin_Dlg* pSpin = m_pRows[nRow] ? m_pRows[nRow]->m_pSpin : nullptr;
    if (!pSpin) return;
    pSpin->m_edit.EnableWindow(bEnable);
    pSpin->m_spin.EnableWindow(bEnable);
}

// Sets the captions and enabled state of the two event rows from the selected event. For a wait
// (2) the parameter row is disabled and the count row enabled. Disabled rows keep their values,
// and StoreTake still reads them.
void CSetFGListCtrl::UpdateEventRows()
{
    if (!m_pRows[0]) return;
    const auto& e = s_eventRows[GetEventCode()];
    m_pRows[kRowParam]->SetLabel(CString(e.param));
    m_pRows[kRowEventCount]->SetLabel(CString(e.count));
    EnableRow(kRowParam, e.paramOn);
    EnableRow(kRowEventCount, e.countOn);
}

// Only a changed start frame is passed on, with a SendMessage that returns once the parent has
// handled it. Changes in the other number rows need no action here, since StoreTake reads them
// when asked.
void CSetFGListCtrl::OnCellNotify(int nCode, CSettingCellBase_Dlg* pRow)
{
    if (nCode != kCellChanged || !pRow) return;
    if (pRow == m_pRows[kRowIn]) {
        if (auto* pParent = dynamic_cast<CWnd*>(parentWidget()))
            SendMessage(pParent->GetSafeHwnd(), WM_MEDITOR_MESSAGE, kTakeStartChanged, reinterpret_cast<LPARAM>(this));
    } else if (pRow == m_pRows[kRowEvent]) {
        UpdateEventRows();
    }
}

LRESULT CSetFGListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_MEDITOR_MESSAGE) return CListCtrl::WindowProc(message, wParam, lParam);
    // A row's notice carries its code in wParam and the row itself in lParam. The notice to the
    // parent uses the same message number, but with the list in lParam.
    OnCellNotify(static_cast<int>(wParam), reinterpret_cast<CSettingCellBase_Dlg*>(lParam));
    return 0;
}
