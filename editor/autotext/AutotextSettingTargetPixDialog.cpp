/*
 * Lets the user choose a picture object and edit the path format that goes with it, showing the
 * computed result as they type. OnInitDialog lays out the controls, copies m_target into them and
 * fills the lists; from then on every change of the format flows through OnFormatChange into
 * m_target and on to Recompute. A double click in the data list goes through OnInsert into the
 * edit and so takes the same path. The object name reaches m_target only in OnOK.
 */
#include "editor/autotext/AutotextSettingTargetPixDialog.h"

#include <QLineEdit>


namespace {

constexpr int kPixPictureType = 9;

} // namespace

CAutotextSettingTargetPixDialog::CAutotextSettingTargetPixDialog(QWidget* pParent)
    : CKwTemplateDialog(311, CSize(218, 130), u"Meiryo UI", 9, pParent), m_stObject(this),
      m_cmbObject(this, CBS_DROPDOWN), m_stFormat(this), m_edFormat(this), m_stInsert(this), m_listInsert(this),
      m_stResult(this), m_edResult(this, ES_AUTOHSCROLL | ES_READONLY), m_btnOK(this, BS_DEFPUSHBUTTON),
      m_btnCancel(this)
{
    setWindowTitle(QStringLiteral("変更対象設定"));
}

CAutotextSettingTargetPixDialog::~CAutotextSettingTargetPixDialog() = default;

BOOL CAutotextSettingTargetPixDialog::OnInitDialog()
{
    AutotextPlaceItem(*this, m_stObject, 9202, u"対象", 7, 9, 40, 8);
    AutotextPlaceItem(*this, m_cmbObject, 9201, nullptr, 50, 7, 161, 12);
    AutotextPlaceItem(*this, m_stFormat, 9205, u"フォーマット", 7, 25, 42, 8);
    AutotextPlaceItem(*this, m_edFormat, 9206, nullptr, 50, 23, 161, 12);
    AutotextPlaceItem(*this, m_stInsert, 9207, u"挿入データ", 7, 41, 42, 8);
    AutotextPlaceItem(*this, m_listInsert, 9208, nullptr, 50, 39, 161, 48);
    AutotextPlaceItem(*this, m_stResult, 9209, u"結果", 7, 94, 42, 8);
    AutotextPlaceItem(*this, m_edResult, 9210, nullptr, 50, 92, 161, 12);
    AutotextPlaceItem(*this, m_btnOK, IDOK, u"OK", 107, 110, 50, 14);
    AutotextPlaceItem(*this, m_btnCancel, IDCANCEL, u"キャンセル", 161, 110, 50, 14);
    for (CCptDrawButton* pButton : {&m_btnOK, &m_btnCancel}) {
        pButton->SetNotifyHandler([this](CWnd* pWnd, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(static_cast<UINT>(pWnd->GetDlgCtrlID()));
        });
    }
    // The field is used only if it really is a QLineEdit; with another widget the dialog still
    // opens, but typing no longer updates m_target.
    if (auto* pLine = qobject_cast<QLineEdit*>(m_edFormat.GetField()); pLine != nullptr)
        QObject::connect(pLine, &QLineEdit::textChanged, this, [this] { OnFormatChange(); });
    m_listInsert.m_fnDoubleClick = [this] { OnInsert(); };

    m_edFormat.m_nSelectAllOnClick = 0;
    AutotextFillObjectNames(m_cmbObject, m_pTargetObjects, &kPixPictureType, nullptr);
    m_cmbObject.SetWindowText(m_target.strObjectName);
    m_edFormat.SetWindowText(m_target.strTemplate);
    m_edResult.SetWindowText(m_target.strResult);
    // Must be set before the Recompute below, since the whole target is handed to the computation.
    m_target.dwType = 5;
    AutotextFillDataNames(m_listInsert, m_pAutotext);
    Recompute();
    m_bInitialized = 1;
    SetDefID(IDOK);
    SetInitialFocus(&m_cmbObject);
    return TRUE;
}

void CAutotextSettingTargetPixDialog::Recompute()
{
    AutotextRecomputeResult(m_pAutotext, m_target, m_edResult);
}

void CAutotextSettingTargetPixDialog::OnFormatChange()
{
    // Filling the edit in OnInitDialog can already raise textChanged, when dwType is not yet set.
    if (!m_bInitialized) return;
    m_target.strTemplate = m_edFormat.GetText();
    Recompute();
}

void CAutotextSettingTargetPixDialog::OnInsert()
{
    const int nSelect = m_listInsert.GetCurSel();
    // Without a selected row the index is negative and nothing is inserted.
    if (nSelect < 0) return;
    CString strName;
    m_listInsert.GetText(nSelect, strName);
    // A row reading Name is inserted as [Name].
    AutotextInsertIntoEdit(m_edFormat, u"[" + strName + u"]");
}

void CAutotextSettingTargetPixDialog::OnOK()
{
    // The format check reads m_target, which OnFormatChange keeps current. Either failure leaves
    // the dialog open, and a failed name check skips the format check.
    if (!AutotextCheckObjectName(m_cmbObject, m_target) || !AutotextCheckFormat(m_target, m_edFormat)) return;
    EndDialog(IDOK);
}
