/*
 * Edits the five numbers of one board decoration in a working copy, m_decorate, and passes
 * accepted changes to the host. ShowBoard fills the fields and the copy; leaving a field or
 * pressing Enter runs OnCommit, which checks the number, stores it in the copy and calls
 * ApplyBoard. s_boardFields ties a row to its ids, its lower limit and its record member, so one
 * row number serves them all. m_bUpdating blocks commits while the panel changes its own fields.
 */
#include "editor/styles/BoardCtrl.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

#include <cstring>

#include "engine/objects/DrawInfo.h"
#include "platform/KeyState.h"
#include "platform/qt/DocView.h"

namespace {

constexpr UINT s_nBoardVkEscape = 27;

// The five values in the order of the rows, with their ids, spin ranges
// and the question asked beyond the size limit.
struct CBoardField {
    UINT nLabel, nEdit, nSpin;
    int nLower;
    // A pointer to member lets ShowBoard and OnCommit reach the right number with one expression,
    // decorate.*pValue, in place of a switch over the rows.
    int32_t _KWK_DECORATE::*pValue;
    const char16_t* pszQuestion;
};
// The order must match m_rows and the field numbers of OnCommit. Roundness is the one value whose
// spin stops at 0; the others go down to -999.
const CBoardField s_boardFields[5] = {
    {4601, 4602, 4603, -999, &_KWK_DECORATE::nSizeX, u"ボードの幅が制限をオーバーしています。\nよろしいですか？"},
    {4604, 4605, 4606, -999, &_KWK_DECORATE::nSizeY, u"ボードの高さが制限をオーバーしています。\nよろしいですか？"},
    {4607, 4608, 4609, 0, &_KWK_DECORATE::nRound, u"ボードの丸みが制限をオーバーしています。\nよろしいですか？"},
    {4610, 4611, 4612, -999, &_KWK_DECORATE::nOffsetX, u"ボードのオフセットが制限をオーバーしています。\nよろしいですか？"},
    {4613, 4614, 4615, -999, &_KWK_DECORATE::nOffsetY, u"ボードのオフセットが制限をオーバーしています。\nよろしいですか？"},
};
constexpr UINT s_anBoardLabelImages[3] = {21507, 21508, 21509};

} // namespace

// spValue is given the address of edValue, so the field has to stay declared before the spin in
// the struct.
CBoardRow::CBoardRow(QWidget* pParent)
    : stLabel(pParent, SS_LEFT), edValue(pParent, ES_AUTOHSCROLL), spValue(pParent, &edValue)
{
}

CBoardCtrl::CBoardCtrl(IStyleEditorHost* pHost, QWidget* pParent)
    : CStylePanel(242, CSize(120, 45), 0, nullptr, pHost, pParent),
      m_rows{CBoardRow(GetClientArea()), CBoardRow(GetClientArea()), CBoardRow(GetClientArea()),
             CBoardRow(GetClientArea()), CBoardRow(GetClientArea())}
{
    // The zeroed kind is not 3, so ApplyBoard does nothing until ShowBoard has supplied a board,
    // even though m_nIndex starts at 0.
    std::memset(&m_decorate, 0, sizeof m_decorate);
    for (int n = 0; n < 5; ++n) {
        CBoardRow& row = m_rows[n];
        const CBoardField& f = s_boardFields[n];
        row.stLabel.SetDlgCtrlID(static_cast<int>(f.nLabel));
        row.edValue.SetDlgCtrlID(static_cast<int>(f.nEdit));
        row.spValue.SetDlgCtrlID(static_cast<int>(f.nSpin));
        for (CWnd* pWnd : std::initializer_list<CWnd*>{&row.stLabel, &row.edValue, &row.spValue}) pWnd->setFont(font());
        if (auto* pLine = qobject_cast<QLineEdit*>(row.edValue.GetField())) pLine->setAlignment(Qt::AlignRight);
    }
    m_rows[0].stLabel.SetWindowText(u" T");
    m_rows[1].stLabel.SetWindowText(u" T");
    m_rows[2].stLabel.SetWindowText(u" T");
    m_rows[3].stLabel.SetWindowText(u" 位置 X : ");
    m_rows[3].stLabel.ModifyStyle(SS_LEFT, SS_RIGHT);
    m_rows[4].stLabel.SetWindowText(u"位置 Y : ");
    m_rows[4].stLabel.ModifyStyle(SS_LEFT, SS_CENTER);
}

CBoardCtrl::~CBoardCtrl()
{
    // A focused field losing its window must not commit into a half-gone
    // panel.
    m_bUpdating = 1;
    for (CBoardRow& row : m_rows) row.edValue.GetField()->removeEventFilter(this);
}

BOOL CBoardCtrl::OnInitDialog()
{
    CStylePanel::OnInitDialog();
    for (int n = 0; n < 3; ++n) m_rows[n].stLabel.SetImages(s_anBoardLabelImages[n], s_anBoardLabelImages[n]);
    for (int n = 0; n < 5; ++n) {
        CBoardRow& row = m_rows[n];
        row.spValue.SetBuddyRange(s_boardFields[n].nLower, 999);
        row.edValue.DetachInputMethod();
        row.edValue.GetField()->installEventFilter(this);
    }
    return TRUE;
}

void CBoardCtrl::ShowBoard(int nIndex, const _KWK_DECORATE& decorate)
{
    if (decorate.nKind != 3) {
        ClearBoard();
        return;
    }
    // Filling and enabling the fields must not count as input: a commit in this stretch would
    // compare the new numbers with the previous board, which m_decorate still holds.
    m_bUpdating = 1;
    for (int n = 0; n < 5; ++n) {
        CBoardRow& row = m_rows[n];
        const int nValue = decorate.*s_boardFields[n].pValue;
        row.spValue.SetPos32(nValue);
        row.edValue.SetInt(nValue);
        row.edValue.EnableWindow(TRUE);
    }
    m_nIndex = nIndex;
    m_decorate = decorate;
    m_bUpdating = 0;
    update();
}

void CBoardCtrl::ClearBoard()
{
    m_nIndex = -1;
    CDrawInfo::InitDecorate(&m_decorate);
    // A focused field that is disabled loses the focus: that is no commit.
    m_bUpdating = 1;
    for (CBoardRow& row : m_rows) row.edValue.EnableWindow(FALSE);
    m_bUpdating = 0;
    update();
}

void CBoardCtrl::ApplyBoard()
{
    // Slots run from 0 to 11. The cleared panel fails this test through its index of -1.
    if (m_decorate.nKind != 3 || m_nIndex < 0 || m_nIndex >= 12) return;
    IStyleEditorHost* pHost = GetHost();
    if (pHost == nullptr) return;
    // The record is written before the update is built and applied, and both use the same slot.
    pHost->GetStyleDrawInfo().SetDecorate(&m_decorate, m_nIndex);
    _KWK_UPDATE_STYLE update = BuildStyleUpdate(EStyleUpdateCaller::Board, m_nIndex);
    pHost->ApplyStyleToActiveObject(&update);
}

void CBoardCtrl::OnCommit(int nField)
{
    if (m_bUpdating || nField < 0 || nField >= 5) return;
    const CBoardField& f = s_boardFields[nField];
    const int nValue = ReadFieldInt(m_rows[nField].edValue);
    // Stops the second commit when Enter is followed by leaving the field: 35 typed over 20 is
    // applied on Enter, and the loss of focus then finds 35 already stored.
    if (nValue == m_decorate.*f.pValue) return;
    // A refused question ends here, before the working copy or the host's record has been touched.
    if (!ConfirmSizeLimit(nValue, f.pszQuestion)) return;
    m_decorate.*f.pValue = nValue;
    ApplyBoard();
}

int CBoardCtrl::FieldOf(QObject* pObject) const
{
    for (int n = 0; n < 5; ++n)
        if (pObject == m_rows[n].edValue.GetField()) return n;
    return -1;
}

bool CBoardCtrl::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (const int n = FieldOf(pWatched); n >= 0) {
        // EN_KILLFOCUS: the focus left the field for another window; the
        // field's own context menu leaves it where it is.
        if (pEvent->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(pEvent)->reason() != Qt::PopupFocusReason)
            OnCommit(n);
        else if (pEvent->type() == QEvent::FocusIn)
            update();
    }
    // The event goes on to the base in either case, so the field still handles its own focus
    // change.
    return CStylePanel::eventFilter(pWatched, pEvent);
}

BOOL CBoardCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg == nullptr) return FALSE;
    const auto nKey = static_cast<UINT>(pMsg->wParam);
    if (pMsg->message == WM_KEYDOWN) {
        // The panel never closes on a key: Enter commits its field and
        // Escape goes nowhere.
        if (nKey == KW_VK_RETURN) {
            const int nID = GetFocusedControlID();
            // Enter is used up even when none of the five fields has the focus; then there is
            // simply nothing to commit.
            for (int n = 0; n < 5; ++n)
                if (nID == static_cast<int>(s_boardFields[n].nEdit)) OnCommit(n);
            return TRUE;
        }
        if (nKey == s_nBoardVkEscape) return TRUE;
        return KW_KEY_TO_CONTROL;
    }
    // System keys are offered to the frame first and reach the focused control only if the frame
    // does not take them.
    if (pMsg->message == WM_SYSKEYDOWN) return KwOfferKeyToFrame(nKey) > 0 ? TRUE : KW_KEY_TO_CONTROL;
    return FALSE;
}

void CBoardCtrl::RecalcLayout()
{
    const CStyleMetrics m = GetStyleMetrics();
    const int W = m.W, H = m.H, gy = m.gy, mx = m.mx, b = m.b;
    // Tops of the three lines. With H = 20 and gy = 4 they are 4, 28 and 52.
    const int y[3] = {gy, H + 2 * gy, 2 * H + 3 * gy};
    for (int n = 0; n < 3; ++n) {
        MoveControl(&m_rows[n].stLabel, mx, y[n], W, H - b);
        MoveControl(&m_rows[n].edValue, mx + W, y[n], 2 * W, H);
        MoveControl(&m_rows[n].spValue, mx + 3 * W, y[n], W, H);
    }
    // The two offsets form a second column beside width and height, hence y[n - 3]. The first
    // column is 4W wide and starts at mx, so this one starts at 2mx + 4W, leaving a gap of mx.
    for (int n = 3; n < 5; ++n) {
        MoveControl(&m_rows[n].stLabel, 2 * mx + 4 * W, y[n - 3], 2 * W, H - b);
        MoveControl(&m_rows[n].edValue, 2 * mx + 6 * W, y[n - 3], 2 * W, H);
        MoveControl(&m_rows[n].spValue, 2 * mx + 8 * W, y[n - 3], W, H);
    }
    update();
}

int CBoardCtrl::GetPanelHeight() const
{
    const CStyleMetrics m = GetStyleMetrics();
    // Must follow RecalcLayout's three lines: with H = 20 and gy = 4 the last line ends at 72, and
    // the height is 60 + 16 + 2 = 78.
    return 3 * m.H + 4 * m.gy + 2;
}
