/*
 * Edits the print settings held in m_values, filling the controls from it at the start and reading
 * the margins and the scroll option back on OK. The background takes another path: OnSelChangeType
 * writes type, colour and path into m_values as soon as a row is accepted, so the opener must
 * ignore m_values unless the result is IDOK. The margin edits hold text such as "25mm", and
 * leaving an edit, stepping it and pressing OK share the same reading and clamping. Focus and
 * wheel events arrive through eventFilter, which OnInitDialog installs on the inner fields of the
 * edits.
 */
#include "editor/export/PrintSetup2Dialog.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

#include "editor/controls/BrushPreviewStatic.h"
#include "editor/controls/CptDrawColorDialog.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/DialogStepKeys.h"
#include "engine/objects/DrawInfo.h"
#include "platform/CrtNumbers.h"

namespace {

constexpr int kPrintMarginMax = 9999;
// Top, bottom, left, right: OnInitDialog pairs this array by index with its own list of margin
// values, so both must keep the same order.
constexpr UINT s_printMargins[4] = {IDC_PRINT_MARGIN_TOP, IDC_PRINT_MARGIN_BOTTOM, IDC_PRINT_MARGIN_LEFT,
                                    IDC_PRINT_MARGIN_RIGHT};

// Out-of-range input is moved to the nearest end instead of being refused: -5 gives 0, 123456
// gives 9999.
int ClampPrintMargin(int n) { return std::clamp(n, 0, kPrintMarginMax); }

// The cast is unchecked, so nID must be one of the margin ids and OnInitDialog must have created
// the controls.
CEdit* PrintMarginEdit(const CPrintSetup2Dialog& dlg, UINT nID) { return static_cast<CEdit*>(dlg.Item(nID)); }

} // namespace

CPrintSetup2Dialog::CPrintSetup2Dialog(QWidget* pParent)
    : CKwTemplateDialog(225, CSize(200, 132), u"Meiryo UI", 9, pParent)
{
    setWindowTitle(QString::fromUtf16(u"印刷設定"));
}

CPrintSetup2Dialog::~CPrintSetup2Dialog() = default;

BOOL CPrintSetup2Dialog::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    const DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
    const DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    // Each row ends in x, y, width and height in dialog units. The controls must exist before the
    // Item calls further down can find them.
    CreateItems({
        {3101, u"STATIC", u"背景 : ", kLabel, 7, 9, 30, 10},
        {IDC_PRINT_BACK_TYPE, u"COMBOBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 40, 7, 110,
         100},
        {3104, u"STATIC", u"余白 : ", kLabel, 7, 31, 30, 10},
        {3105, u"STATIC", u"上 : ", kLabel, 40, 31, 16, 10},
        {IDC_PRINT_MARGIN_TOP, u"EDIT", nullptr, kEdit, 58, 29, 40, 12},
        {3107, u"STATIC", u"下 : ", kLabel, 106, 31, 16, 10},
        {IDC_PRINT_MARGIN_BOTTOM, u"EDIT", nullptr, kEdit, 124, 29, 40, 12},
        {3109, u"STATIC", u"左 : ", kLabel, 40, 49, 16, 10},
        {IDC_PRINT_MARGIN_LEFT, u"EDIT", nullptr, kEdit, 58, 47, 40, 12},
        {3111, u"STATIC", u"右 : ", kLabel, 106, 49, 16, 10},
        {IDC_PRINT_MARGIN_RIGHT, u"EDIT", nullptr, kEdit, 124, 47, 40, 12},
        {IDC_PRINT_SCROLL, u"BUTTON", u"長尺ロールを画面単位で印刷", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
         7, 69, 186, 12},
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 86, 111, 52, 14},
        {IDCANCEL, u"BUTTON", u"キャンセル", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 141, 111, 52, 14},
    });
    // The preview has no row in the table, so its rectangle is converted from dialog units here.
    // Its right edge at 193 lines up with the Cancel button's, 141 + 52.
    m_pPreview = new CBrushPreviewStatic(this);
    m_pPreview->SetDlgCtrlID(static_cast<int>(IDC_PRINT_BACK_PREVIEW));
    RECT rc{156, 7, 193, 21};
    MapDialogRect(&rc);
    m_pPreview->setGeometry(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    m_pPreview->show();

    auto* pCombo = static_cast<CComboBox*>(Item(IDC_PRINT_BACK_TYPE));
    // The position in this list is the value of nBackType: OnSelChangeType stores the row index as
    // it is and UpdatePreview switches on it. Moving a row would change the meaning of values
    // already stored.
    for (const char16_t* psz : {u"0:表示背景に合わせる", u"1:黒", u"2:白", u"3:灰色", u"4:指定色", u"5:市松", u"6:静止画"})
        pCombo->AddString(psz);
    pCombo->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnSelChangeType();
    });
    for (UINT nID : {UINT(IDOK), UINT(IDCANCEL)}) {
        // nID is captured by value because the handler runs long after the loop variable is gone.
        static_cast<CButton*>(Item(nID))->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }
    // The inner field is what eventFilter compares for a lost focus, so the filter goes on the
    // field and not on the CEdit around it.
    for (UINT nID : s_printMargins)
        if (QWidget* pField = PrintMarginEdit(*this, nID)->GetField()) pField->installEventFilter(this);

    // Remembers the last accepted row, the one to go back to when a chooser is cancelled.
    m_nShownType = m_values.nBackType;
    pCombo->SetCurSel(m_values.nBackType);
    const int margins[4] = {m_values.nTop, m_values.nBottom, m_values.nLeft, m_values.nRight};
    // The opener's values are shown unclamped; they come into range when an edit loses the focus,
    // is stepped or OK is pressed.
    for (int i = 0; i < 4; ++i) WriteMargin(s_printMargins[i], margins[i]);
    static_cast<CButton*>(Item(IDC_PRINT_SCROLL))->SetCheck(m_values.nScroll ? BST_CHECKED : BST_UNCHECKED);
    UpdatePreview();
    SetDefID(IDOK);
    return TRUE;
}

int CPrintSetup2Dialog::ReadMargin(UINT nID) const
{
    CString str;
    // "25mm" gives 25, "abc" gives 0 and "-5mm" gives -5, so callers clamp the result.
    PrintMarginEdit(*this, nID)->GetWindowText(str);
    // Leading digits after an optional sign; anything after them is ignored.
    return str.IsEmpty() ? 0 : static_cast<int>(wcstol(str.GetString(), nullptr, 10));
}

void CPrintSetup2Dialog::WriteMargin(UINT nID, int nValue)
{
    CEdit* pEdit = PrintMarginEdit(*this, nID);
    CString str;
    // The unit does no harm on the way back, since ReadMargin stops at the first character that is
    // not a digit.
    str.Format(u"%d%s", nValue, u"mm");
    pEdit->SetWindowText(str);
    // With the whole text selected, the next typed digit replaces the old value, unit included.
    pEdit->SetSel(0, -1);
    pEdit->ScrollCaret();
    pEdit->DetachInputMethod();
}

// Also tidies the text: "12abc" becomes "12mm" and an empty edit "0mm".
void CPrintSetup2Dialog::OnKillFocusMargin(UINT nID) { WriteMargin(nID, ClampPrintMargin(ReadMargin(nID))); }

// Steps from the text now in the edit, so a number typed but not yet committed counts. At 9999 a
// step up changes nothing, nor does a step down at 0.
void CPrintSetup2Dialog::StepMargin(UINT nID, int nStep) { WriteMargin(nID, ClampPrintMargin(ReadMargin(nID) + nStep)); }

UINT CPrintSetup2Dialog::FocusedMargin() const
{
    const QWidget* pFocus = QApplication::focusWidget();
    for (UINT nID : s_printMargins) {
        const CEdit* pEdit = PrintMarginEdit(*this, nID);
        // The focus may be on the control or on the field inside it; both count as the same
        // margin.
        if (pFocus != nullptr && (pFocus == pEdit || pFocus == pEdit->GetField())) return nID;
    }
    return 0;
}

BOOL CPrintSetup2Dialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg == nullptr || pMsg->message != WM_KEYDOWN ||
        (pMsg->wParam != static_cast<WPARAM>(KW_STEP_VK_UP) && pMsg->wParam != static_cast<WPARAM>(KW_STEP_VK_DOWN)))
        return FALSE;
    const UINT nID = FocusedMargin();
    // With no margin focused the key is left unhandled, so the arrows still work in the combo box.
    if (nID == 0) return FALSE;
    StepMargin(nID, pMsg->wParam == static_cast<WPARAM>(KW_STEP_VK_UP) ? 1 : -1);
    return TRUE;
}

BOOL CPrintSetup2Dialog::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // The focused edit is stepped wherever the pointer is; the point and the flags are not used.
    const UINT nID = FocusedMargin();
    if (nID == 0) return FALSE;
    // The turn's direction decides: a fine wheel's small delta away from
    // the operator counts up, as a whole notch does.
    if (zDelta != 0) StepMargin(nID, zDelta > 0 ? 1 : -1);
    return TRUE;
}

bool CPrintSetup2Dialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Steps are offered first, and one that is taken ends here, so the field does not act on the
    // same event too.
    if (OfferStepKey(*this, pEvent)) return true;
    if (OfferStepWheel(pEvent, [this](short zDelta, CPoint pt) { return OnMouseWheel(0, zDelta, pt) != FALSE; }))
        return true;
    // Tidies the margin but does not consume the event: it goes on to the base class, so the field
    // still sees its own loss of focus.
    if (pEvent->type() == QEvent::FocusOut) {
        for (UINT nID : s_printMargins)
            if (pWatched == PrintMarginEdit(*this, nID)->GetField()) OnKillFocusMargin(nID);
    }
    return CKwTemplateDialog::eventFilter(pWatched, pEvent);
}

int CPrintSetup2Dialog::ChooseColor(DWORD& crColor, int& nMode)
{
    CCptDrawColorDialog dlg(crColor, nMode, this);
    const int nResult = dlg.DoModal();
    // Colour and mode are written back even after a cancel, which is why the caller passes copies.
    crColor = dlg.GetColor();
    nMode = dlg.m_bNoAlpha;
    return nResult;
}

int CPrintSetup2Dialog::ChoosePicture(CString& strPath)
{
    return OpenPictureFileDialog(strPath, this, nullptr) ? IDOK : IDCANCEL;
}

void CPrintSetup2Dialog::OnSelChangeType()
{
    auto* pCombo = static_cast<CComboBox*>(Item(IDC_PRINT_BACK_TYPE));
    const int nSel = pCombo->GetCurSel();
    if (nSel == 4) {
        // Works on a copy, so m_values keeps its colour when the chooser is cancelled.
        DWORD crColor = m_values.crBackColor;
        int nMode = 1;
        if (ChooseColor(crColor, nMode) != IDOK) {
            // Puts the combo box back on the accepted row; without this it would show a type that
            // m_values does not hold.
            pCombo->SetCurSel(m_nShownType);
            return;
        }
        // A nonzero mode forces the top byte to FF, so 0x00336699 is stored as 0xFF336699; mode 0
        // keeps the byte as chosen.
        m_values.crBackColor = nMode != 0 ? (crColor | 0xFF000000u) : crColor;
    } else if (nSel == 6) {
        CString strPath = m_values.strBackPath;
        if (ChoosePicture(strPath) != IDOK) {
            pCombo->SetCurSel(m_nShownType);
            return;
        }
        m_values.strBackPath = strPath;
    }
    // Reached by the rows that ask nothing and by accepted choices. Colour and path stay stored
    // when another type is picked, and the next chooser starts from them.
    m_values.nBackType = nSel;
    m_nShownType = nSel;
    UpdatePreview();
}

void CPrintSetup2Dialog::UpdatePreview()
{
    // The pointer is null until OnInitDialog has created the preview.
    if (m_pPreview == nullptr) return;
    _KWK_BRUSH brush;
    CDrawInfo::InitBrush(&brush, 0);
    switch (m_values.nBackType) {
    // Type 0 has no colour of its own here and is previewed in black like type 1.
    case 0:
    case 1: CDrawInfo::SetBrushMonochrome(&brush, 0xFF000000u); break;
    case 2: CDrawInfo::SetBrushMonochrome(&brush, 0xFFFFFFFFu); break;
    case 3: CDrawInfo::SetBrushMonochrome(&brush, 0xFF808080u); break;
    case 4: CDrawInfo::SetBrushMonochrome(&brush, m_values.crBackColor); break;
    case 5: CDrawInfo::SetBrushMonochrome(&brush, 0); break;
    case 6: {
        brush.nKind = 1;
        brush.nTextureType = 2;
        // A path over 260 characters is cut for the preview alone; m_values keeps it whole.
        const int n = std::min(m_values.strBackPath.GetLength(), 260);
        // Clearing the array first leaves zeros behind a shorter path, which end the string.
        std::fill(std::begin(brush.szTextureFile), std::end(brush.szTextureFile), u'\0');
        std::copy(m_values.strBackPath.GetString(), m_values.strBackPath.GetString() + n, brush.szTextureFile);
        break;
    }
    default: break;
    }
    m_pPreview->SetBrush(&brush);
}

void CPrintSetup2Dialog::OnOK()
{
    // Clamped as leaving an edit clamps, so a typed 123456 never reaches
    // the profile.
    m_values.nTop = ClampPrintMargin(ReadMargin(IDC_PRINT_MARGIN_TOP));
    m_values.nBottom = ClampPrintMargin(ReadMargin(IDC_PRINT_MARGIN_BOTTOM));
    m_values.nLeft = ClampPrintMargin(ReadMargin(IDC_PRINT_MARGIN_LEFT));
    m_values.nRight = ClampPrintMargin(ReadMargin(IDC_PRINT_MARGIN_RIGHT));
    m_values.nScroll = static_cast<CButton*>(Item(IDC_PRINT_SCROLL))->GetCheck() == BST_CHECKED ? 1 : 0;
    // Comes last, so m_values is complete before the base class handles OK.
    CKwTemplateDialog::OnOK();
}
