/*
 * Asks for an output folder and two options in a small modal form. The constructor takes the
 * folder from the ini settings, OnInitDialog builds the controls and copies that folder into the
 * edit, and OnOK copies the edit and both check boxes back into the members. The browse and
 * batch-name commands first pull the edit's current text into m_strOutputFolder and then push the
 * result back, so text typed by hand is not lost.
 */
#include "editor/package/PackageOutputDialog.h"

#include "editor/app/AppUtilities.h"
#include "editor/app/CptDrawApp.h"
#include "editor/controls/CptDrawEdit.h"
#include "platform/qt/DocView.h"

namespace {

constexpr UINT IDC_OUTPUT_FOLDER = 7802;
constexpr UINT IDC_BROWSE_OUTPUT = 7803;
constexpr UINT IDC_ADD_BATCH_NAME = 7804;
constexpr UINT IDC_OUTPUT_QVO = 7805;
constexpr UINT IDC_SELECTED_ONLY = 7806;
constexpr DWORD kOutputShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

} // namespace

CPackageOutputDialog::CPackageOutputDialog(QWidget* pParent)
    : CKwTemplateDialog(278, CSize(260, 76), u"Meiryo UI", 9, pParent)
{
    setWindowTitle(QStringLiteral("一括入力　外部出力"));
    // Without an application object the folder stays empty, and OnOK then keeps the dialog open
    // until one is entered.
    if (const CCptDrawApp* pApp = GetCptDrawApp()) m_strOutputFolder = pApp->m_CptDrawIni.GetPackageOutputFolder();
}

CPackageOutputDialog::~CPackageOutputDialog() = default;

// The cast yields null for an id that is no button, and callers use the result directly, so pass
// only ids created as BUTTON in OnInitDialog.
CButton* CPackageOutputDialog::CheckBox(UINT nID) const { return dynamic_cast<CButton*>(GetDlgItem(static_cast<int>(nID))); }

BOOL CPackageOutputDialog::OnInitDialog()
{
    CreateItems({
        {7801, u"STATIC", u"出力先 : ", kOutputShown | SS_RIGHT, 7, 9, 36, 10},
        {IDC_OUTPUT_FOLDER, u"EDIT", nullptr, kOutputShown | ES_AUTOHSCROLL, 45, 7, 186, 13},
        {IDC_BROWSE_OUTPUT, u"BUTTON", u"...", kOutputShown | BS_PUSHBUTTON, 235, 7, 18, 13},
        {IDC_ADD_BATCH_NAME, u"BUTTON", u"一括データ名追加", kOutputShown | BS_PUSHBUTTON, 173, 23, 80, 13},
        {IDC_OUTPUT_QVO, u"BUTTON", u"QVOファイルも出力", kOutputShown | BS_AUTOCHECKBOX, 45, 40, 100, 11},
        {IDC_SELECTED_ONLY, u"BUTTON", u"選択したもののみ出力", kOutputShown | BS_AUTOCHECKBOX, 150, 40, 103, 11},
        {IDOK, u"BUTTON", u"OK", kOutputShown | BS_DEFPUSHBUTTON, 149, 56, 50, 14},
        {IDCANCEL, u"BUTTON", u"キャンセル", kOutputShown | BS_PUSHBUTTON, 203, 56, 50, 14},
    });
    SetDefID(IDOK);
    GetDlgItem(IDC_OUTPUT_FOLDER)->SetWindowText(m_strOutputFolder);
    for (UINT nID : {IDC_OUTPUT_QVO, IDC_SELECTED_ONLY}) CheckBox(nID)->SetCheck(BST_UNCHECKED);
    SetInitialFocus(GetDlgItem(IDC_OUTPUT_FOLDER));
    return TRUE;
}

BOOL CPackageOutputDialog::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_BROWSE_OUTPUT: OnBrowseFolder(); return TRUE;
    case IDC_ADD_BATCH_NAME: OnAddBatchName(); return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

void CPackageOutputDialog::OnBrowseFolder()
{
    CWnd* pEdit = GetDlgItem(IDC_OUTPUT_FOLDER);
    m_strOutputFolder = pEdit->GetWindowText();
    if (BrowseForFolder(this, u"出力フォルダの指定", m_strOutputFolder)) pEdit->SetWindowText(m_strOutputFolder);
}

void CPackageOutputDialog::OnAddBatchName()
{
    CWnd* pEdit = GetDlgItem(IDC_OUTPUT_FOLDER);
    m_strOutputFolder = pEdit->GetWindowText();
    // "D:\out" with the batch name "News" becomes "D:\out\News"; "D:\out\" gives the same, without
    // a doubled backslash.
    if (m_strOutputFolder.IsEmpty() || m_strOutputFolder[m_strOutputFolder.GetLength() - 1] != u'\\')
        m_strOutputFolder += u"\\";
    m_strOutputFolder += m_strBatchDataName;
    pEdit->SetWindowText(m_strOutputFolder);
}

void CPackageOutputDialog::OnOK()
{
    auto* pEdit = dynamic_cast<CCptDrawEdit*>(GetDlgItem(IDC_OUTPUT_FOLDER));
    m_strOutputFolder = pEdit->GetWindowText();
    // Returning before EndDialog keeps the form open, with the field selected and focused for
    // typing.
    if (m_strOutputFolder.IsEmpty()) {
        AfxMessageBox(u"出力先が設定されていません。", MB_OK);
        pEdit->SetSel(0, -1);
        pEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The boxes are read on this path alone, so a cancelled dialog leaves both options at 0.
    m_nOutputQvo = CheckBox(IDC_OUTPUT_QVO)->GetCheck() != BST_UNCHECKED ? 1 : 0;
    m_nSelectedOnly = CheckBox(IDC_SELECTED_ONLY)->GetCheck() != BST_UNCHECKED ? 1 : 0;
    EndDialog(IDOK);
}
