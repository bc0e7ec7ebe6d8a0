/*
 * Edits a roll's step, running time, delay, start mode and quality, keeping step and time in
 * agreement. A handler changes m_nRollStep or another member first, has CScrollRules compute from
 * a fresh copy of the members, then rewrites the dependent boxes with m_bUpdating on, so that
 * those writes are not taken for typing. The box being typed into keeps its text while the other
 * boxes follow. Arrow keys and the wheel arrive through eventFilter and end in StepBox, which
 * rewrites the stepped box as well.
 */
#include "editor/tools/ScrollDialog.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "platform/CrtNumbers.h"
#include "platform/qt/DocView.h"

namespace {

constexpr UINT IDC_ROLL_WIDTH = 3702;
constexpr UINT IDC_ROLL_HEIGHT = 3704;
constexpr UINT IDC_ROLL_STEP = 3706;
constexpr UINT IDC_ROLL_TIME = 3708;
constexpr UINT IDC_ROLL_EXACT_TIME = 3709;
constexpr UINT IDC_ROLL_DELAY = 3711;
constexpr UINT IDC_ROLL_DIR = 3713;
constexpr UINT IDC_ROLL_SENSE = 3715;
constexpr UINT IDC_ROLL_MODE = 3717;
constexpr UINT IDC_ROLL_QUALITY = 3719;
// Windows virtual key codes for the arrow keys, as PreTranslateMessage sees them; eventFilter
// compares Qt's own key values instead.
constexpr int s_nRollVkUp = 0x26;
constexpr int s_nRollVkDown = 0x28;
constexpr DWORD kRollShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kRollLabel = WS_CHILD | WS_VISIBLE | SS_RIGHT;

// An empty box reads 0.
int ReadRollBox(const CCptDrawEdit& edit) { return _wtoi(edit.GetText().GetString()); }

} // namespace

CScrollDialog::CScrollDialog(QWidget* pParent) : CKwTemplateDialog(230, CSize(164, 145), u"Meiryo UI", 9, pParent)
{
    setWindowTitle(QString::fromUtf16(u"長尺ロール設定"));
}

CScrollDialog::~CScrollDialog()
{
    // The fields are destroyed after this body, by the base classes; with the flag on and the
    // filters gone, their last events reach no handler here.
    m_bUpdating = 1;
    for (QWidget* p : findChildren<QWidget*>()) p->removeEventFilter(this);
}

CCptDrawEdit& CScrollDialog::Edit(UINT nID) const { return *static_cast<CCptDrawEdit*>(GetDlgItem(static_cast<int>(nID))); }
CCptDrawComboBox& CScrollDialog::List(UINT nID) const
{
    return *static_cast<CCptDrawComboBox*>(GetDlgItem(static_cast<int>(nID)));
}

// A snapshot taken at each call: a member must be changed before this is called for the result to
// reflect it. The delay is not passed on, as it plays no part in the timing.
CScrollRules CScrollDialog::Rules() const
{
    CScrollRules r;
    r.m_nBaseWidth = m_nBaseWidth;
    r.m_nBaseHeight = m_nBaseHeight;
    r.m_nRollWidth = m_nRollWidth;
    r.m_nRollHeight = m_nRollHeight;
    r.m_nRollStep = m_nRollStep;
    r.m_nRollDir = m_nRollDir;
    r.m_nRollStartMode = m_nRollStartMode;
    r.m_nRollQuality = m_nRollQuality;
    return r;
}

BOOL CScrollDialog::OnInitDialog()
{
    // Stays on until the boxes, lists and connections are complete, so no handler runs on a
    // half-filled dialog.
    m_bUpdating = 1;
    const DWORD kList = kRollShown | CBS_DROPDOWNLIST;
    CreateItems({
        {3701, u"STATIC", u"幅 : ", kRollLabel, 7, 9, 34, 10},
        {IDC_ROLL_WIDTH, u"EDIT", nullptr, kRollShown | ES_AUTOHSCROLL | ES_READONLY, 43, 7, 36, 12},
        {3703, u"STATIC", u"高さ : ", kRollLabel, 83, 9, 34, 10},
        {IDC_ROLL_HEIGHT, u"EDIT", nullptr, kRollShown | ES_AUTOHSCROLL | ES_READONLY, 121, 7, 36, 12},
        {3705, u"STATIC", u"ステップ : ", kRollLabel, 7, 25, 34, 10},
        {IDC_ROLL_STEP, u"EDIT", nullptr, kRollShown | ES_AUTOHSCROLL, 43, 23, 36, 12},
        {3707, u"STATIC", u"タイム : ", kRollLabel, 7, 41, 34, 10},
        {IDC_ROLL_TIME, u"EDIT", nullptr, kRollShown | ES_AUTOHSCROLL, 43, 39, 36, 12},
        {IDC_ROLL_EXACT_TIME, u"EDIT", nullptr, kRollShown | ES_AUTOHSCROLL | ES_READONLY, 83, 39, 36, 12},
        {3710, u"STATIC", u"ディレイ : ", kRollLabel, 7, 57, 34, 10},
        {IDC_ROLL_DELAY, u"EDIT", nullptr, kRollShown | ES_AUTOHSCROLL, 43, 55, 36, 12},
        {3712, u"STATIC", u"方向 : ", kRollLabel, 7, 73, 34, 10},
        {IDC_ROLL_DIR, u"COMBOBOX", nullptr, kList, 43, 71, 114, 80},
        {3714, u"STATIC", u"方向 : ", WS_CHILD | SS_RIGHT, 7, 73, 34, 10},
        {IDC_ROLL_SENSE, u"COMBOBOX", nullptr, WS_CHILD | WS_TABSTOP | CBS_DROPDOWNLIST, 43, 71, 114, 80},
        {3716, u"STATIC", u"モード : ", kRollLabel, 7, 89, 34, 10},
        {IDC_ROLL_MODE, u"COMBOBOX", nullptr, kList, 43, 87, 114, 80},
        {3718, u"STATIC", u"品質 : ", kRollLabel, 7, 105, 34, 10},
        {IDC_ROLL_QUALITY, u"COMBOBOX", nullptr, kList, 43, 103, 114, 80},
        {IDOK, u"BUTTON", u"OK", kRollShown | BS_DEFPUSHBUTTON, 53, 124, 50, 14},
        {IDCANCEL, u"BUTTON", u"キャンセル", kRollShown | BS_PUSHBUTTON, 107, 124, 50, 14},
    });
    // The direction list and the sense list share one place on the template; the sense list and
    // its label are created without WS_VISIBLE, so the direction is what shows.
    const struct { UINT nID; const char16_t* items[2]; int nSel; } lists[] = {
        {IDC_ROLL_DIR, {u"0 : 横ロール", u"1 : 縦ロール"}, m_nRollDir},
        {IDC_ROLL_SENSE, {u"0 : 正方向", u"1 : 逆方向"}, 0},
        {IDC_ROLL_MODE, {u"0 : 先頭画面から", u"1: クリア画面から"}, m_nRollStartMode},
        {IDC_ROLL_QUALITY, {u"0 : 詳細設定", u"1 : 高品質設定"}, m_nRollQuality},
    };
    for (const auto& l : lists) {
        for (const char16_t* psz : l.items) List(l.nID).AddString(psz);
        List(l.nID).SetCurSel(l.nSel);
    }
    // Only mode and quality get a handler, so a choice in the direction list leaves m_nRollDir as
    // the opener set it.
    List(IDC_ROLL_MODE).SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnSelectMode();
    });
    List(IDC_ROLL_QUALITY).SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnSelectQuality();
    });

    Edit(IDC_ROLL_WIDTH).SetInt(m_nRollWidth);
    Edit(IDC_ROLL_HEIGHT).SetInt(m_nRollHeight);
    Edit(IDC_ROLL_DELAY).SetInt(m_nRollWait);
    ShowStep();
    ShowTimes(true);
    // One table ties each editable box to its handler; the width, height and exact time boxes are
    // read-only and need none.
    const struct { UINT nID; void (CScrollDialog::*pfn)(); } edits[] = {
        {IDC_ROLL_STEP, &CScrollDialog::OnChangeStep},
        {IDC_ROLL_TIME, &CScrollDialog::OnChangeTime},
        {IDC_ROLL_DELAY, &CScrollDialog::OnChangeDelay},
    };
    for (const auto& e : edits) {
        QWidget* pField = Edit(e.nID).GetField();
        pField->installEventFilter(this);
        if (auto* pLine = qobject_cast<QLineEdit*>(pField))
            QObject::connect(pLine, &QLineEdit::textChanged, this, [this, pfn = e.pfn] { (this->*pfn)(); });
    }
    SetInitialFocus(Edit(IDC_ROLL_STEP).GetField());
    SetDefID(IDOK);
    m_bUpdating = 0;
    return TRUE;
}

// The step box itself is not rewritten here. In high quality on a horizontal roll, typing 13
// stores 20 and shows the time for 20, while the box keeps 13 until it loses the focus.
void CScrollDialog::OnChangeStep()
{
    if (m_bUpdating != 0) return;
    m_nRollStep = Rules().QualityStep(ReadRollBox(Edit(IDC_ROLL_STEP)));
    m_bUpdating = 1;
    ShowTimes(true);
    m_bUpdating = 0;
}

void CScrollDialog::OnKillFocusStep()
{
    if (m_bUpdating != 0) return;
    // Reads the text once more, so that the step shown next is the rounded form of what the box
    // holds at this moment.
    OnChangeStep();
    m_bUpdating = 1;
    ShowStep();
    m_bUpdating = 0;
}

// An empty box or 0 gives a step of 0, which OnOK refuses. The exact time box shows what the
// rounded step really takes, which may differ from the seconds typed.
void CScrollDialog::OnChangeTime()
{
    if (m_bUpdating != 0) return;
    m_nRollStep = Rules().CalcRollStep(ReadRollBox(Edit(IDC_ROLL_TIME)));
    m_bUpdating = 1;
    ShowStep();
    // False leaves the time box alone; writing it here would replace the number in the middle of
    // typing.
    ShowTimes(false);
    m_bUpdating = 0;
}

void CScrollDialog::OnChangeDelay()
{
    if (m_bUpdating != 0) return;
    m_nRollWait = ReadRollBox(Edit(IDC_ROLL_DELAY));
}

// The mode changes the distance travelled, so the step is kept and only its times are computed
// again.
void CScrollDialog::OnSelectMode()
{
    if (m_bUpdating != 0 || List(IDC_ROLL_MODE).GetCurSel() < 0) return;
    m_nRollStartMode = List(IDC_ROLL_MODE).GetCurSel();
    m_bUpdating = 1;
    ShowTimes(true);
    m_bUpdating = 0;
}

void CScrollDialog::OnSelectQuality()
{
    if (m_bUpdating != 0 || List(IDC_ROLL_QUALITY).GetCurSel() < 0) return;
    m_nRollQuality = List(IDC_ROLL_QUALITY).GetCurSel();
    // Going back to detailed keeps the current step, since there any step is allowed and needs no
    // rounding.
    if (m_nRollQuality != 1) return;
    // Rules() picks up the quality stored just above; taken earlier, it would return the step
    // unrounded.
    m_nRollStep = Rules().QualityStep(m_nRollStep);
    m_bUpdating = 1;
    ShowStep();
    ShowTimes(true);
    m_bUpdating = 0;
}

void CScrollDialog::OnOK()
{
    // Returning without the base call keeps the dialog open with its contents, so the step can be
    // corrected.
    if (m_nRollStep <= 0) {
        AfxMessageBox(u"ステップは０にできません。", MB_OK);
        return;
    }
    CKwTemplateDialog::OnOK();
}

void CScrollDialog::ShowStep() { Edit(IDC_ROLL_STEP).SetInt(m_nRollStep); }

// The time box shows whole seconds rounded up, the read-only box two decimals: a travel of 900
// pixels at step 20 shows 8 and 7.50.
void CScrollDialog::ShowTimes(bool bWholeSeconds)
{
    const CScrollRules r = Rules();
    if (bWholeSeconds) Edit(IDC_ROLL_TIME).SetInt(r.WholeSeconds());
    CString str;
    str.Format(u"%0.2f", r.CalcRollTime());
    Edit(IDC_ROLL_EXACT_TIME).SetWindowText(str);
}

UINT CScrollDialog::FocusedBox() const
{
    const QWidget* pFocus = QApplication::focusWidget();
    if (pFocus == nullptr) return 0;
    // Either the inner field or the control around it may hold the focus; both count as the same
    // box.
    for (UINT nID : {IDC_ROLL_STEP, IDC_ROLL_TIME, IDC_ROLL_DELAY})
        if (pFocus == Edit(nID).GetField() || pFocus == &Edit(nID)) return nID;
    return 0;
}

// The guard is needed because each SetInt below raises textChanged, and the handlers would then
// compute the step a second time from the text.
void CScrollDialog::StepBox(UINT nID, int nDirection)
{
    m_bUpdating = 1;
    if (nID == IDC_ROLL_DELAY) {
        // The delay stops at 0 and leaves the step and times untouched.
        m_nRollWait = std::max(m_nRollWait + nDirection, 0);
        Edit(IDC_ROLL_DELAY).SetInt(m_nRollWait);
    } else {
        const CScrollRules r = Rules();
        if (nID == IDC_ROLL_STEP) {
            m_nRollStep = nDirection > 0 ? r.StepUp() : r.StepDown();
        } else {
            // Counts from the seconds shown, not from the exact time, and never asks for less than
            // 1 second. The time box is then rewritten from the resulting step, so it shows the
            // time that step gives rather than the number asked for.
            const int nShown = ReadRollBox(Edit(IDC_ROLL_TIME));
            m_nRollStep = r.CalcRollStep(nDirection > 0 ? nShown + 1 : std::max(nShown - 1, 1));
        }
        ShowStep();
        ShowTimes(true);
    }
    m_bUpdating = 0;
}

// This only routes the key to the field; the stepping itself happens when the key press reaches
// eventFilter.
BOOL CScrollDialog::PreTranslateMessage(MSG* pMsg)
{
    // Up and Down in the three boxes step them, never the frame's
    // accelerators.
    if (pMsg != nullptr && pMsg->message == WM_KEYDOWN && FocusedBox() != 0 &&
        (pMsg->wParam == static_cast<WPARAM>(s_nRollVkUp) || pMsg->wParam == static_cast<WPARAM>(s_nRollVkDown)))
        return KW_KEY_TO_CONTROL;
    return FALSE;
}

BOOL CScrollDialog::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // Only the sign of the delta counts: one wheel event moves the focused box by one step,
    // however large the turn.
    if (const UINT nID = FocusedBox(); nID != 0 && zDelta != 0) StepBox(nID, zDelta > 0 ? 1 : -1);
    return FALSE;
}

bool CScrollDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // While the dialog writes its own boxes, events pass straight to the base class.
    if (m_bUpdating == 0) {
        const UINT nID = FocusedBox();
        if (pEvent->type() == QEvent::KeyPress) {
            auto* pKey = static_cast<QKeyEvent*>(pEvent);
            if (nID != 0 && pWatched == Edit(nID).GetField() && (pKey->key() == Qt::Key_Up || pKey->key() == Qt::Key_Down)) {
                // Returning true ends the event here, so the line edit does not handle the arrow
                // as well.
                StepBox(nID, pKey->key() == Qt::Key_Up ? 1 : -1);
                pKey->accept();
                return true;
            }
        } else if (pEvent->type() == QEvent::Wheel && nID != 0) {
            // Taken where it first arrives, so that its way up through the
            // parents does not step the box again.
            auto* pWheel = static_cast<QWheelEvent*>(pEvent);
            const QPoint q = pWheel->globalPosition().toPoint();
            // The clamp comes before the cast because a plain cast would wrap: 40000 would turn
            // into -25536 and step the wrong way. The box stepped is the one with the focus, even
            // when the pointer is over another.
            OnMouseWheel(0, static_cast<short>(std::clamp(pWheel->angleDelta().y(), -32768, 32767)), CPoint(q.x(), q.y()));
            return true;
        } else if (pEvent->type() == QEvent::FocusOut && pWatched == Edit(IDC_ROLL_STEP).GetField()) {
            // No return here: the field must still receive its own focus-out event.
            OnKillFocusStep();
        }
    }
    return CKwTemplateDialog::eventFilter(pWatched, pEvent);
}
