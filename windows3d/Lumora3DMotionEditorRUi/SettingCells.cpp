/*
 * Implements the cells that a setting row places beside its caption, together with the small edit,
 * combo, track and spin controls they are built from. User input reaches a cell through handlers
 * wired in its constructor; the spin, combo and slider cells then ask the lock, either restore the
 * stored value or store the new one, and send a notice up to the row. Stored values live in the
 * cell object rather than in its window, so OnInitDialog can load them into the controls each time
 * the window is made. Busy flags separate text written by the code from text typed by the user,
 * because both raise the same change signal.
 */
#include "windows3d/Lumora3DMotionEditorRUi/SettingCells.h"

#include <QColorDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

#include "platform/CrtNumbers.h"
#include "platform/MessageTarget.h"
#include "platform/qt/Gdi.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorRegistry.h"
#include "windows3d/Lumora3DMotionEditorRUi/LockInterface.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/uikit/EditorCtlColor.h"

namespace {

const char16_t* const kFace = u"ＭＳ Ｐゴシック";

// The object colours by colour index mod 6.
constexpr COLORREF kObjectColours[6] = {0x8080FF, 0x80FF80, 0xFF8080, 0x80FFFF, 0xFF80FF, 0xFFFF80};

// Holds the replacement chooser in a function-local static, built on first use. While it is empty,
// MEditorChooseColour opens the standard dialog.
MEditorColourChooser& ColourChooser()
{
    static MEditorColourChooser s_fn;
    return s_fn;
}

// A COLORREF keeps red in its low byte: 0x8080FF becomes red 255, green 128, blue 128.
QColor ToQColor(COLORREF cr)
{
    return QColor(static_cast<int>(cr & 0xFF), static_cast<int>((cr >> 8) & 0xFF), static_cast<int>((cr >> 16) & 0xFF));
}

// The edit's focus changes, seen on its text field.
class CFocusWatch : public QObject {
public:
    // The edit is the parent, so Qt deletes the watcher together with it and no caller has to keep
    // the pointer.
    CFocusWatch(QObject* pParent, std::function<void(bool)> fn) : QObject(pParent), m_fn(std::move(fn)) {}

protected:
    // Only observes: the event goes on to the field. Qt moves the focus before it sends these
    // events, so EditHasFocus called from m_fn already gives the new state, which the RefreshText
    // methods rely on.
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::FocusIn) m_fn(true);
        else if (pEvent->type() == QEvent::FocusOut) m_fn(false);
        return QObject::eventFilter(pObject, pEvent);
    }

private:
    std::function<void(bool)> m_fn;
};

// Return and Escape pressed in the edit's field, as key-down messages.
class CKeyWatch : public QObject {
public:
    CKeyWatch(QObject* pParent, std::function<bool(UINT)> fn) : QObject(pParent), m_fn(std::move(fn)) {}

protected:
    // A true answer from m_fn swallows the key, so the field never sees it; false lets it through.
    // Return and the keypad's Enter are reported as the same code, and other keys take the normal
    // path.
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::KeyPress) {
            const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
            if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter) return m_fn(kCellVkReturn);
            if (nKey == Qt::Key_Escape) return m_fn(kCellVkEscape);
        }
        return QObject::eventFilter(pObject, pEvent);
    }

private:
    std::function<bool(UINT)> m_fn;
};

// The edit's text field, for the change and focus notices.
QLineEdit* LineOf(CEdit& edit) { return qobject_cast<QLineEdit*>(edit.GetField()); }

} // namespace

// Each call installs one more watcher, so call it once per edit and handler. An edit without a
// field is left unwatched.
void WatchEditFocus(CEdit& edit, std::function<void(bool)> fn)
{
    if (QWidget* pField = edit.GetField()) pField->installEventFilter(new CFocusWatch(&edit, std::move(fn)));
}

void WatchEditKeys(CEdit& edit, std::function<bool(UINT)> fn)
{
    if (QWidget* pField = edit.GetField()) pField->installEventFilter(new CKeyWatch(&edit, std::move(fn)));
}

// textChanged also fires when code sets the text, so a handler that writes to the same edit needs
// a busy flag against re-entry. The connection ends when pContext or the field is destroyed.
void WatchEditChange(CEdit& edit, QObject* pContext, std::function<void()> fn)
{
    if (QLineEdit* pLine = LineOf(edit)) QObject::connect(pLine, &QLineEdit::textChanged, pContext, [fn] { fn(); });
}

// Unlike WatchEditChange, this reports only the user's edits: textEdited stays silent when the
// text is set by code.
void WatchEditTyped(CEdit& edit, QObject* pContext, std::function<void()> fn)
{
    if (QLineEdit* pLine = LineOf(edit)) QObject::connect(pLine, &QLineEdit::textEdited, pContext, [fn] { fn(); });
}

bool EditHasFocus(CEdit& edit)
{
    QWidget* pField = edit.GetField();
    return pField && pField->hasFocus();
}

void SetMEditorColourChooserForTest(MEditorColourChooser fn) { ColourChooser() = std::move(fn); }

// A cancelled dialog gives an invalid colour; the answer is then FALSE and *pcrChosen keeps its
// value, so a caller may pass the same variable as initial and chosen colour.
BOOL MEditorChooseColour(COLORREF crInitial, COLORREF* pcrChosen, QWidget* pParent)
{
    if (ColourChooser()) return ColourChooser()(crInitial, pcrChosen, pParent);
    const QColor c = QColorDialog::getColor(ToQColor(crInitial), pParent);
    if (!c.isValid()) return FALSE;
    if (pcrChosen) *pcrChosen = RGB(c.red(), c.green(), c.blue());
    return TRUE;
}

// The row must be the cell's direct parent and a CWnd, otherwise the notice is dropped. The send
// is synchronous: the row reacts while the calling cell still holds its busy flag.
void SendCellNotify(QWidget* pCell, int nCode, LPARAM lParam)
{
    auto* pRow = pCell ? dynamic_cast<CWnd*>(pCell->parentWidget()) : nullptr;
    if (pRow) SendMessage(pRow->GetSafeHwnd(), WM_MEDITOR_MESSAGE, static_cast<WPARAM>(nCode), lParam);
}

CCellCaption::CCellCaption(QWidget* pParent, CellColourHook fn) : CStatic(pParent, SS_LEFT | SS_NOTIFY), m_fn(std::move(fn)) {}

COLORREF CCellCaption::CtlColor(CDC* pDC) { return m_fn ? m_fn(pDC) : EditorCtlColor(pDC, this, CTLCOLOR_STATIC); }

CCellEdit::CCellEdit(QWidget* pParent, CellColourHook fn) : CDecimalEdit(pParent, ES_AUTOHSCROLL), m_fn(std::move(fn))
{
    // A hook reads its cell, which is not made yet; the cell recolours the
    // edit when its window is made.
    if (!m_fn) ApplyColours();
}

// The hook may decline by answering KW_DEFAULT_BRUSH; the editor's standard colours apply then, as
// they do without a hook.
COLORREF CCellEdit::CtlColor(CDC* pDC, UINT nCtlColor)
{
    if (m_fn) {
        const COLORREF cr = m_fn(pDC);
        if (cr != KW_DEFAULT_BRUSH) return cr;
    }
    return EditorCtlColor(pDC, this, nCtlColor);
}

COLORREF CCellCombo::CtlColor(CDC* pDC, UINT) { return EditorCtlColor(pDC, this, CTLCOLOR_EDIT); }

void CCellCombo::OnPaint()
{
    CPaintDC dc(this);
    dc.SelectFont(font());
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, CtlColor(&dc, CTLCOLOR_EDIT));
    const int h = rc.bottom - rc.top;
    // The arrow sits in a square as wide as the control is high. For a client area of 120 x 20 its
    // points are (104,8), (116,8) and (110,13), and the text is clipped to x 4 to 100.
    const POINT arrow[3] = {{rc.right - h + 4, rc.top + h / 2 - 2}, {rc.right - 4, rc.top + h / 2 - 2}, {rc.right - h / 2, rc.top + h / 2 + 3}};
    dc.FillPolygon(arrow, 3, dc.GetTextColor());
    RECT rcText{rc.left + 4, rc.top, rc.right - h, rc.bottom};
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(GetWindowText(), &rcText, DT_VCENTER | DT_SINGLELINE);
}

CCellTrackbar::CCellTrackbar(QWidget* pParent, std::function<void(int)> fn) : CSliderCtrl(pParent), m_fn(std::move(fn)) {}

COLORREF CCellTrackbar::CtlColor(CDC* pDC) { return EditorCtlColor(pDC, this, CTLCOLOR_STATIC); }

// The base class moves the thumb first, so GetPos is up to date when kMoved arrives. A press
// reports kMoved even if the position stayed the same.
void CCellTrackbar::OnLButtonDown(UINT nFlags, CPoint point)
{
    CSliderCtrl::OnLButtonDown(nFlags, point);
    m_bDragging = true;
    if (m_fn) m_fn(kMoved);
}

// Feeds the move to the base class as another press, which puts the thumb under the cursor.
// Calling the base version avoids a second report, and moves that leave the position unchanged
// stay silent.
void CCellTrackbar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDragging) return;
    const int nOld = GetPos();
    CSliderCtrl::OnLButtonDown(nFlags, point);
    if (GetPos() != nOld && m_fn) m_fn(kMoved);
}

void CCellTrackbar::OnLButtonUp(UINT, CPoint)
{
    if (!m_bDragging) return;
    m_bDragging = false;
    if (m_fn) m_fn(kReleased);
}

CCellSpin::CCellSpin(QWidget* pParent, std::function<void()> fnMoved) : CSpinButtonCtrl(pParent), m_fnMoved(std::move(fnMoved)) {}

// The base class steps the position before the callback, which reads it with GetPos32.
void CCellSpin::OnLButtonDown(UINT nFlags, CPoint point)
{
    CSpinButtonCtrl::OnLButtonDown(nFlags, point);
    if (m_fnMoved) m_fnMoved();
}

CSettingCellDlg::CSettingCellDlg(UINT nIDTemplate, CSize size, QWidget* pParent)
    : CDialogEx(nIDTemplate, CSize(0, 0), kFace, 9, pParent), m_sizePixels(size)
{
}

// Calling it again on a created cell does nothing. The resize follows CreateDlg because the dialog
// is built with a zero template size and OnInitDialog may still change m_sizePixels.
BOOL CSettingCellDlg::CreateCell(QWidget* pRow)
{
    if (m_nCreated) return TRUE;
    if (!CreateDlg(pRow)) return FALSE;
    resize(m_sizePixels.cx, m_sizePixels.cy);
    return TRUE;
}

// Only hides the window and clears the flag. The child controls and stored values survive, and the
// next CreateCell runs OnInitDialog again, so that method must cope with controls that already
// exist.
void CSettingCellDlg::DestroyCell()
{
    m_nCreated = 0;
    hide();
}

void CSettingCellDlg::Notify(int nCode) { SendCellNotify(this, nCode, 0); }

// Passes the cell itself as lParam, where Notify passes 0; a receiver must not treat the lParam of
// a Notify code as a cell.
void CSettingCellDlg::NotifyCell(int nCode) { SendCellNotify(this, nCode, reinterpret_cast<LPARAM>(this)); }

void CSettingCellDlg::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, m_crBack);
}

// ---------------------------------------------------------------- heading

CSettingCellTree_Dlg::CSettingCellTree_Dlg(QWidget* pParent)
    : CSettingCellDlg(6269, CSize(1000, 20), pParent),
      m_stcCaption(this, [this](CDC* pDC) { return CaptionColour(pDC); }), m_btnExpand(this), m_btnColour(this)
{
    m_btnExpand.setGeometry(0, 2, 16, 16);
    m_btnExpand.SetDlgCtrlID(6085);
    // Inside the ideographic space that leads the caption.
    m_btnColour.setGeometry(15, 4, 8, 12);
    m_btnColour.SetDlgCtrlID(6084);
    m_btnColour.SetWindowText(u"C");
    m_stcCaption.setGeometry(16, 3, 200, 16);
    m_stcCaption.SetDlgCtrlID(6064);
    // The new state is stored before any notice goes out, so a receiver reading m_nExpanded sees
    // it. Expansion is reported first, activation second.
    m_btnExpand.SetNotifyHandler([this](CWnd*, UINT) {
        m_nExpanded = m_btnExpand.GetCheck();
        Notify(m_nExpanded ? kCellExpand : kCellCollapse);
        NotifyCell(kCellActivated);
    });
    m_btnColour.SetNotifyHandler([this](CWnd*, UINT) { OnColourButton(); });
    m_stcCaption.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == STN_CLICKED) NotifyCell(kCellActivated);
    });
}

BOOL CSettingCellTree_Dlg::OnInitDialog()
{
    m_nCreated = 1;
    m_btnExpand.SetBitmaps(6397, 6397, 6397, 6396);
    m_btnExpand.SetCheckedImages(6395, 6395, 6395, 6394);
    m_btnExpand.SetCheck(m_nExpanded);
    m_btnColour.hide();
    // Wide enough for any caption the tree shows.
    m_stcCaption.setGeometry(m_stcCaption.x(), m_stcCaption.y(), 1000 - m_stcCaption.x(), m_stcCaption.height());
    m_sizePixels.cx = 1000;
    return TRUE;
}

// The built-in colour repeats every six indices, and the double modulo keeps negative ones inside
// the table: 7 gives entry 1, -1 gives entry 5. A saved colour wins and is looked up by the full
// index, so 1 and 7 share a default but are saved apart.
void CSettingCellTree_Dlg::SetColourIndex(int nIndex)
{
    m_nColourIndex = nIndex;
    CString strName;
    strName.Format(u"OBJECT_COLOR_%d", nIndex);
    int nColour = 0;
    COLORREF cr = kObjectColours[((nIndex % 6) + 6) % 6];
    if (RegGetEditorInt(u"CSettingCellTree_Dlg", strName.GetString(), &nColour)) cr = static_cast<COLORREF>(nColour);
    m_btnColour.SetGradientColors(cr);
    m_btnColour.Invalidate();
}

// Saves under m_nColourIndex, so SetColourIndex has to run first for the choice to land under the
// right name. Cancelling changes and saves nothing.
void CSettingCellTree_Dlg::OnColourButton()
{
    COLORREF cr = m_btnColour.GetGradientTop();
    if (!MEditorChooseColour(cr, &cr, this)) return;
    m_btnColour.SetGradientColors(cr);
    Invalidate();
    m_btnColour.Invalidate();
    CString strName;
    strName.Format(u"OBJECT_COLOR_%d", m_nColourIndex);
    RegSetEditorInt(u"CSettingCellTree_Dlg", strName.GetString(), static_cast<int>(cr));
}

// Measures the text, not the control, which OnInitDialog stretches to x = 1000. With the caption
// at x = 16 and a text 60 pixels wide the answer is 76.
int CSettingCellTree_Dlg::GetLabelRight()
{
    return m_stcCaption.x() + GetMultiLineTextExtent(m_stcCaption.font(), m_stcCaption.GetWindowText()).cx;
}

// Works before the window exists: the state is kept and OnInitDialog puts it on the button.
void CSettingCellTree_Dlg::SetExpanded(int nExpanded)
{
    m_nExpanded = nExpanded;
    if (m_nCreated) m_btnExpand.SetCheck(nExpanded);
}

void CSettingCellTree_Dlg::SetSelected(int nSelected)
{
    m_nSelected = nSelected;
    if (m_nCreated) m_stcCaption.Invalidate();
}

void CSettingCellTree_Dlg::OnLButtonDown(UINT, CPoint) { NotifyCell(kCellActivated); }

// Selection outranks the row's own background, which outranks the standard colours. pDC may be
// null when only the background colour is wanted.
COLORREF CSettingCellTree_Dlg::CaptionColour(CDC* pDC)
{
    if (m_nSelected) {
        if (pDC) {
            pDC->SetTextColor(kEditorTextColor);
            pDC->SetBkColor(kCellSelectedCaption);
        }
        return kCellSelectedCaption;
    }
    if (m_nHasBrush) {
        if (pDC) {
            pDC->SetTextColor(kEditorTextColor);
            pDC->SetBkColor(m_crBack);
        }
        return m_crBack;
    }
    return EditorCtlColor(pDC, &m_stcCaption, CTLCOLOR_STATIC);
}

// ---------------------------------------------------------------- spin

CSettingCellNumInput_Spin_Dlg::CSettingCellNumInput_Spin_Dlg(QWidget* pParent)
    : CSettingCellDlg(6274, CSize(196, 20), pParent), m_stcCaption(this, nullptr), m_edit(this, nullptr),
      m_spin(this, [this] {
          // The buddy shows the position the arrows reached.
          CString str;
          // Writing the text raises textChanged, so an arrow click runs through OnEditChange and
          // gets the same lock check, storing and notice as typing.
          str.Format(u"%d", m_spin.GetPos32());
          m_edit.SetWindowText(str);
      })
{
    m_stcCaption.setGeometry(0, 3, 100, 16);
    m_stcCaption.SetDlgCtrlID(6068);
    m_edit.setGeometry(100, 1, 80, 18);
    m_edit.SetDlgCtrlID(6069);
    m_spin.setGeometry(180, 1, 16, 18);
    m_spin.SetDlgCtrlID(6077);
    WatchEditChange(m_edit, this, [this] { OnEditChange(); });
    // Gaining or losing focus rewrites the text without or with its unit, except while an update
    // is already running.
    WatchEditFocus(m_edit, [this](bool) {
        if (!m_nUpdating) RefreshText();
    });
    m_stcCaption.SetNotifyHandler([this](CWnd*, UINT) { NotifyCell(kCellActivated); });
}

BOOL CSettingCellNumInput_Spin_Dlg::OnInitDialog()
{
    m_pLock = FindLockInterface(this);
    // Must be set before RefreshText, which does nothing while the flag is 0. The range likewise
    // comes before the stored position that it limits.
    m_nCreated = 1;
    m_edit.Recolour();
    m_spin.SetRange32(0, 100000000);
    // A value written before the window (it starts at 0) is kept, so a
    // row made lazily or made again shows what was written into it.
    m_spin.SetPos32(m_nStoredPos);
    RefreshText();
    return TRUE;
}

// Shows the bare number while the user edits and adds the unit otherwise: "12" with focus, "12 mm"
// without. The flag keeps the written text from returning through OnEditChange as an edit, and
// restoring its old value rather than 0 lets this run inside another update.
void CSettingCellNumInput_Spin_Dlg::RefreshText()
{
    if (!m_nCreated) return;
    CString str;
    if (EditHasFocus(m_edit)) str.Format(u"%d", m_spin.GetPos32());
    else str.Format(u"%d %s", m_spin.GetPos32(), m_strUnit.GetString());
    const int nWas = m_nUpdating;
    m_nUpdating = 1;
    m_edit.SetWindowText(str);
    m_nUpdating = nWas;
}

// Sends no change notice, as m_nUpdating blocks OnEditChange. The stored position is read back
// from the spin, so it is the value the control accepted and not necessarily nPos.
void CSettingCellNumInput_Spin_Dlg::SetPosition(int nPos)
{
    const int nWas = m_nUpdating;
    m_nUpdating = 1;
    m_spin.SetPos32(nPos);
    m_nStoredPos = m_spin.GetPos32();
    RefreshText();
    m_nUpdating = nWas;
}

// _wtoi reads the leading number, so "12 mm" gives 12 and text without one gives 0. An accepted
// edit leaves the text as typed, which keeps the cursor in place; the unit returns when the focus
// changes.
void CSettingCellNumInput_Spin_Dlg::OnEditChange()
{
    if (!m_nCreated || m_nUpdating) return;
    m_nUpdating = 1;
    // The buddy's number is the spin's position, kept inside its range.
    m_spin.SetPos32(_wtoi(m_edit.GetWindowText().GetString()));
    if (m_pLock && m_pLock->IsLocked()) {
        // The spin has already taken the typed number here, so a locked cell puts back both
        // position and text and sends no notice.
        m_spin.SetPos32(m_nStoredPos);
        RefreshText();
    } else {
        m_nStoredPos = m_spin.GetPos32();
        NotifyCell(kCellChanged);
    }
    m_nUpdating = 0;
}

// Return and Escape are wrapped in a key-down message and offered to PreTranslateMessage, which is
// virtual, so a derived cell handles them there. If it answers nonzero the field does not get the
// key.
void CSettingCellDlg::WireValueControls(CStatic& caption, CEdit& edit, std::function<void()> onActivated,
                                        std::function<void(bool)> onFocus)
{
    caption.SetNotifyHandler([onActivated](CWnd*, UINT nCode) {
        if (nCode == STN_CLICKED) onActivated();
    });
    WatchEditFocus(edit, std::move(onFocus));
    WatchEditKeys(edit, [this](UINT nVk) {
        MSG msg{nullptr, kCellWmKeyDown, nVk, 0, 0, {0, 0}};
        return PreTranslateMessage(&msg) != FALSE;
    });
}

// ---------------------------------------------------------------- combo

CSettingCell_Cmb_Dlg::CSettingCell_Cmb_Dlg(QWidget* pParent)
    : CSettingCellDlg(6275, CSize(220, 20), pParent), m_stcCaption(this, nullptr), m_combo(this)
{
    m_stcCaption.setGeometry(0, 3, 100, 16);
    m_stcCaption.SetDlgCtrlID(6068);
    m_combo.setGeometry(100, 0, 120, 20);
    m_combo.SetDlgCtrlID(6078);
    // Opening the list already activates the row, before anything is chosen.
    m_combo.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnSelChange();
        else if (nCode == CBN_DROPDOWN) NotifyCell(kCellActivated);
    });
    m_stcCaption.SetNotifyHandler([this](CWnd*, UINT) { NotifyCell(kCellActivated); });
}

BOOL CSettingCell_Cmb_Dlg::OnInitDialog()
{
    // Until the window is made no lock is looked up, and a null m_pLock counts as unlocked.
    m_pLock = FindLockInterface(this);
    m_nCreated = 1;
    return TRUE;
}

// Remembers the index as the one OnSelChange returns to when the cell is locked.
void CSettingCell_Cmb_Dlg::Select(int nIndex)
{
    m_combo.SetCurSel(nIndex);
    m_nStoredSel = nIndex;
}

// The combo already shows the new choice when this runs, so a locked cell has to select the stored
// index again. Otherwise the index is stored before the notice, ready for the receiver to read.
void CSettingCell_Cmb_Dlg::OnSelChange()
{
    if (m_pLock && m_pLock->IsLocked()) {
        m_combo.SetCurSel(m_nStoredSel);
        return;
    }
    m_nStoredSel = m_combo.GetCurSel();
    NotifyCell(kCellChanged);
}

void CSettingCell_Cmb_Dlg::OnLButtonDown(UINT, CPoint) { NotifyCell(kCellActivated); }

// ---------------------------------------------------------------- slider

CSettingCell_Slider_Dlg::CSettingCell_Slider_Dlg(QWidget* pParent)
    : CSettingCellDlg(6271, CSize(270, 20), pParent), m_stcCaption(this, nullptr),
      m_track(this, [this](int nWhat) { OnTrack(nWhat); }), m_edit(this, nullptr)
{
    m_stcCaption.setGeometry(0, 3, 100, 16);
    m_stcCaption.SetDlgCtrlID(6066);
    m_track.setGeometry(100, 2, 100, 16);
    m_track.SetDlgCtrlID(6065);
    m_edit.setGeometry(200, 1, 70, 18);
    m_edit.SetDlgCtrlID(6067);
    WatchEditChange(m_edit, this, [this] { OnEditChange(); });
    WatchEditFocus(m_edit, [this](bool) {
        if (!m_nBusy) RefreshText();
    });
    m_stcCaption.SetNotifyHandler([this](CWnd*, UINT) { NotifyCell(kCellActivated); });
}

BOOL CSettingCell_Slider_Dlg::OnInitDialog()
{
    m_pLock = FindLockInterface(this);
    m_nCreated = 1;
    // Track positions are tenths of the displayed number: 0 to 1000 stands for 0.0 to 100.0.
    m_track.SetRange(0, 1000);
    m_track.SetPos(m_nStoredPos);
    RefreshText();
    return TRUE;
}

void CSettingCell_Slider_Dlg::RefreshText()
{
    if (!m_nCreated) return;
    CString str;
    if (EditHasFocus(m_edit)) str.Format(u"%.1f", m_track.GetPos() / 10.0);
    else str.Format(u"%.1f %s", m_track.GetPos() / 10.0, m_strUnit.GetString());
    const int nWas = m_nBusy;
    m_nBusy = 1;
    m_edit.SetWindowText(str);
    m_nBusy = nWas;
}

// Converts to tenths after scaling, cutting off the rest and limiting the result. With scale 100,
// 0.5 becomes position 500 and shows as 50.0; with scale 1, 12.34 becomes 123 and reads back as
// 12.3. Without a window only the stored position changes.
void CSettingCell_Slider_Dlg::SetValue(float fValue)
{
    m_nStoredPos = std::clamp(static_cast<int>(fValue * m_fScale * 10.0f), 0, 1000);
    if (!m_nCreated) return;
    m_track.SetPos(m_nStoredPos);
    RefreshText();
}

// Undoes the scaling of SetValue from the stored position, so it works without a window. m_fScale
// must not be zero.
float CSettingCell_Slider_Dlg::GetValue() const { return m_nStoredPos / 10.0f / m_fScale; }

// Every step of a drag is stored and notified at once; the release adds nothing and is ignored.
// When locked, the thumb jumps back to the stored position.
void CSettingCell_Slider_Dlg::OnTrack(int nWhat)
{
    if (nWhat != CCellTrackbar::kMoved || m_nBusy) return;
    m_nBusy = 1;
    if (m_pLock && m_pLock->IsLocked()) {
        m_track.SetPos(m_nStoredPos);
    } else {
        m_nStoredPos = m_track.GetPos();
        RefreshText();
        NotifyCell(kCellChanged);
    }
    m_nBusy = 0;
}

// The track has not moved yet when the lock is asked, so a locked cell only needs its text
// rewritten from the track.
void CSettingCell_Slider_Dlg::OnEditChange()
{
    if (!m_nCreated || m_nBusy) return;
    m_nBusy = 1;
    if (m_pLock && m_pLock->IsLocked()) {
        RefreshText();
    } else {
        double a = _wtof(m_edit.GetWindowText().GetString());
        // Infinite or not-a-number results cannot be converted to an int and count as 0.
        if (!std::isfinite(a)) a = 0.0;
        // The wide clamp only keeps the cast within int; the track applies its own range, and the
        // position is read back from it. "12.34" gives 123.4 and so position 123.
        m_track.SetPos(static_cast<int>(std::clamp(a * 10.0, -1.0e9, 1.0e9)));
        m_nStoredPos = m_track.GetPos();
        NotifyCell(kCellChanged);
    }
    m_nBusy = 0;
}

// Reacts to focus on the cell window itself; Qt sends the edit's focus events to its field
// instead.
void CSettingCell_Slider_Dlg::focusInEvent(QFocusEvent* pEvent)
{
    CSettingCellDlg::focusInEvent(pEvent);
    NotifyCell(kCellActivated);
}

// ---------------------------------------------------------------- header

CSettingCellEffectBoard::CSettingCellEffectBoard(QWidget* pParent) : CSettingCellDlg(6279, CSize(420, 20), pParent) {}

BOOL CSettingCellEffectBoard::OnInitDialog()
{
    // Each column starts 4 pixels after the previous one ends, for example 0 + 120 + 4 = 124; the
    // last ends at 418 of the 420 pixel width.
    const struct { const char16_t* text; int x, cx; } captions[] = {
        {u"種類", 0, 120}, {u"方向", 124, 90}, {u"TAKE", 218, 60}, {u"Speed", 282, 66}, {u"Delay", 352, 66},
    };
    // A window made again keeps the captions of the first one.
    const bool bMade = findChild<CCellCaption*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
    for (const auto& c : captions) {
        if (bMade) break;
        // The board owns the captions as their parent, so they outlive DestroyCell and are deleted
        // with the board.
        auto* p = new CCellCaption(this, nullptr);
        p->setGeometry(c.x, 3, c.cx, 16);
        p->SetWindowText(c.text);
        // Qt keeps a child added to an already visible parent hidden until it is shown.
        p->show();
    }
    m_nCreated = 1;
    return TRUE;
}
