/*
 * Combines an edit field with an up and a down button into one number input. The field's text is
 * the source of the value: a click reads it back through CurrentValue, applies the step up to a
 * bound and writes the result to m_strValue and, by ShowValue, to the field. The control also
 * filters the field's key presses, so Enter and Escape are dealt with here before the field sees
 * them.
 */
#include "tools/CptGraphCreate/KWSpinCtrl.h"

#include <QKeyEvent>

#include <algorithm>

#include "platform/MessageBox.h"
#include "platform/qt/Gdi.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"

CKWSpinCtrl::CKWSpinCtrl(QWidget* pParent) : CDialogEx(IDD, CSize(53, 15), u"MS Shell Dlg", 8, pParent)
{
    m_font = QFont(QStringLiteral("Meiryo UI"));
    m_font.setPointSize(9);
    m_pEdit = new CKWEdit(this);
    m_pEdit->SetDlgCtrlID(static_cast<int>(IDC_SPIN_EDIT));
    m_pUp = new CKWButton(this);
    m_pUp->SetDlgCtrlID(static_cast<int>(IDC_SPIN_UP));
    m_pDown = new CKWButton(this);
    m_pDown->SetDlgCtrlID(static_cast<int>(IDC_SPIN_DOWN));
    m_pUp->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnUp();
    });
    m_pDown->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnDown();
    });
    m_pEdit->GetField()->installEventFilter(this);
}

CKWSpinCtrl::~CKWSpinCtrl()
{
    if (m_pEdit != nullptr && m_pEdit->GetField() != nullptr) m_pEdit->GetField()->removeEventFilter(this);
}

BOOL CKWSpinCtrl::OnInitDialog()
{
    Layout(width(), height());
    m_pEdit->setFont(m_font);
    m_pEdit->m_bLightLook = true;
    ShowValue();
    m_pUp->m_strText = u"▲";
    m_pUp->SetWindowText(u"▲");
    m_pDown->m_strText = u"▼";
    m_pDown->SetWindowText(u"▼");
    return TRUE;
}

void CKWSpinCtrl::Layout(int nWidth, int nHeight)
{
    // A fifth of the width goes to the buttons: 100 x 24 gives a field 80 wide and two buttons of
    // 20 x 12. The field's height is fixed at 18.
    m_nButtonWidth = nWidth / 5;
    m_pEdit->setGeometry(0, 2, nWidth - m_nButtonWidth, 18);
    m_pUp->setGeometry(nWidth - m_nButtonWidth, 0, m_nButtonWidth, nHeight / 2);
    m_pDown->setGeometry(nWidth - m_nButtonWidth, nHeight / 2, m_nButtonWidth, nHeight / 2);
}

void CKWSpinCtrl::SetDefaultLayout()
{
    m_pEdit->setGeometry(0, 2, 60, 18);
    m_pUp->setGeometry(60, 0, 20, 12);
    m_pDown->setGeometry(60, 12, 20, 12);
}

CString CKWSpinCtrl::GetText()
{
    m_strValue = m_pEdit->GetWindowText();
    return m_strValue;
}

// An empty text passes too and counts as 0 in CurrentValue; a sign, a space or a full-width digit
// does not pass.
bool CKWSpinCtrl::IsDigits(const CString& strText)
{
    const std::u16string& s = strText.str();
    return std::all_of(s.begin(), s.end(), [](char16_t ch) { return ch >= u'0' && ch <= u'9'; });
}

int CKWSpinCtrl::CurrentValue()
{
    const CString strText = m_pEdit->GetWindowText();
    // Text with other characters is passed over, and the value kept from before is used instead.
    if (IsDigits(strText)) m_strValue = strText;
    // Digits only: a long run saturates rather than wrapping.
    int64_t v = 0;
    for (char16_t ch : m_strValue.str()) v = std::min<int64_t>(v * 10 + (ch - u'0'), INT32_MAX);
    return static_cast<int>(v);
}

void CKWSpinCtrl::OnUp()
{
    // Summed in 64 bits, because CurrentValue can already be INT32_MAX. A typed number above the
    // maximum falls to it: with step 1 and maximum 9, 50 becomes 9.
    const int64_t v = std::min<int64_t>(static_cast<int64_t>(CurrentValue()) + m_nStep, m_nMaximum);
    m_strValue.Format(u"%d", static_cast<int>(v));
    ShowValue();
}

void CKWSpinCtrl::OnDown()
{
    const int64_t v = std::max<int64_t>(static_cast<int64_t>(CurrentValue()) - m_nStep, m_nMinimum);
    m_strValue.Format(u"%d", static_cast<int>(v));
    ShowValue();
}

void CKWSpinCtrl::ShowValue() { m_pEdit->SetWindowText(m_strValue); }

void CKWSpinCtrl::OnPaint()
{
    CPaintDC dc(this);
    dc.FillSolidRect(0, 0, width(), height(), 0x555555);
}

bool CKWSpinCtrl::eventFilter(QObject* pObject, QEvent* pEvent)
{
    if (pEvent->type() != QEvent::KeyPress || pObject != m_pEdit->GetField()) return CDialogEx::eventFilter(pObject, pEvent);
    const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
    // Returning true swallows the key, false hands it on to the field. Enter gets through only
    // with m_bCheckOnEnter set and a text that passes IsDigits.
    if (nKey == Qt::Key_Escape) return true;
    if (nKey != Qt::Key_Return && nKey != Qt::Key_Enter) return false;
    if (!m_bCheckOnEnter) return true;
    if (!IsDigits(m_pEdit->GetWindowText())) {
        KwMessageBox(u"数値で入力して下さい", CString(), MB_OK | MB_ICONERROR);
        return true;
    }
    return false;
}
