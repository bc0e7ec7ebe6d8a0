#include "editor/autotext/AutotextSettingExdataDialog.h"

#include "editor/autotext/AutotextSettingTargetDialog.h"
#include "editor/autotext/ExdataPreview.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/LayoutUnits.h"
#include "platform/CrtNumbers.h"
#include "platform/qt/DocView.h"

namespace {

constexpr UINT IDC_EXDATA_NAME = 9101;
constexpr UINT IDC_EXDATA_PATH = 9102;
constexpr UINT IDC_EXDATA_BROWSE = 9103;
constexpr UINT IDC_EXDATA_ROW = 9104;
constexpr UINT IDC_EXDATA_COLUMN = 9105;
constexpr UINT IDC_EXDATA_ERROR = 9106;
constexpr UINT IDC_EXDATA_PREVIEW = 9107;
constexpr int kExdataPreviewColumn = 80;

// A row or column written 1-based as the edits show it: the number
// selected, the caret in view, the input method off.
void ShowCellNumber(CCptDrawEdit& edit, int nValue)
{
    CString str;
    str.Format(u"%d", nValue);
    edit.SetWindowText(str);
    edit.SetSel(0, -1);
    edit.ScrollCaret();
    edit.DetachInputMethod();
}

void FocusAndSelect(CCptDrawEdit& edit)
{
    edit.setFocus(Qt::OtherFocusReason);
    edit.SetSel(0, -1);
}

} // namespace

CAutotextPreviewListCtrl::CAutotextPreviewListCtrl(QWidget* pParent)
    : CCptDrawListCtrl(pParent, LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER | LVS_SINGLESEL)
{
}

int CAutotextPreviewListCtrl::SubItemAt(int x) const
{
    if (x < 0) return -1;
    int nRight = 0;
    const int nColumns = GetHeaderCtrl() != nullptr ? GetHeaderCtrl()->GetItemCount() : 0;
    for (int c = 0; c < nColumns; ++c) {
        nRight += GetColumnWidth(c);
        if (x < nRight) return c;
    }
    return -1;
}

void CAutotextPreviewListCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    CCptDrawListCtrl::OnLButtonDown(nFlags, point);
    if (m_fnClick) m_fnClick(HitTest(point), SubItemAt(point.x));
}

CAutotextSettingExdataDialog::CAutotextSettingExdataDialog(QWidget* pParent)
    : CKwTemplateDialog(292, CSize(250, 218), u"MS Shell Dlg", 8, pParent), m_stName(this), m_edName(this),
      m_stPath(this), m_edPath(this, ES_AUTOHSCROLL | ES_READONLY), m_btnBrowse(this), m_stKind(this),
      m_stRow(this), m_edRow(this), m_stColumn(this), m_edColumn(this), m_stError(this), m_edError(this),
      m_stPreview(this), m_btnOK(this, BS_DEFPUSHBUTTON), m_btnCancel(this)
{
    setWindowTitle(QStringLiteral("外部データ設定"));
}

CAutotextSettingExdataDialog::~CAutotextSettingExdataDialog() = default;

BOOL CAutotextSettingExdataDialog::OnInitDialog()
{
    AutotextPlaceItem(*this, m_stName, 9108, u"データ名", 7, 9, 50, 8);
    AutotextPlaceItem(*this, m_edName, IDC_EXDATA_NAME, nullptr, 62, 7, 120, 12);
    AutotextPlaceItem(*this, m_stPath, 9109, u"ファイルパス", 7, 25, 50, 8);
    AutotextPlaceItem(*this, m_edPath, IDC_EXDATA_PATH, nullptr, 62, 23, 158, 12);
    AutotextPlaceItem(*this, m_btnBrowse, IDC_EXDATA_BROWSE, u"...", 224, 23, 19, 12);
    AutotextPlaceItem(*this, m_stKind, 9110, u"データ形式 : CSV", 7, 41, 150, 8);
    AutotextPlaceItem(*this, m_stRow, 9111, u"データ行", 7, 57, 50, 8);
    AutotextPlaceItem(*this, m_edRow, IDC_EXDATA_ROW, nullptr, 62, 55, 40, 12);
    AutotextPlaceItem(*this, m_stColumn, 9112, u"データ列", 112, 57, 40, 8);
    AutotextPlaceItem(*this, m_edColumn, IDC_EXDATA_COLUMN, nullptr, 152, 55, 40, 12);
    AutotextPlaceItem(*this, m_stError, 9113, u"エラー時データ", 7, 73, 54, 8);
    AutotextPlaceItem(*this, m_edError, IDC_EXDATA_ERROR, nullptr, 62, 71, 120, 12);
    AutotextPlaceItem(*this, m_stPreview, 9114, u"プレビュー", 7, 89, 50, 8);
    AutotextPlaceItem(*this, m_btnOK, IDOK, u"OK", 139, 197, 50, 14);
    AutotextPlaceItem(*this, m_btnCancel, IDCANCEL, u"キャンセル", 193, 197, 50, 14);
    for (CCptDrawButton* pButton : {&m_btnBrowse, &m_btnOK, &m_btnCancel}) {
        pButton->SetNotifyHandler([this](CWnd* pWnd, UINT nCode) {
            if (nCode != BN_CLICKED) return;
            if (pWnd->GetDlgCtrlID() == static_cast<int>(IDC_EXDATA_BROWSE))
                OnBrowse();
            else
                OnCommand(static_cast<UINT>(pWnd->GetDlgCtrlID()));
        });
    }
    m_edName.SetWindowText(m_data.strName);
    m_edPath.SetWindowText(m_data.strFilePath);
    m_stKind.SetWindowText(m_data.dwKind == 1 ? u"データ形式 : 行列" : u"データ形式 : ");
    if (m_data.nRow >= 0) ShowCellNumber(m_edRow, m_data.nRow + 1);
    if (m_data.nColumn >= 0) ShowCellNumber(m_edColumn, m_data.nColumn + 1);
    m_edError.SetWindowText(m_data.strStoreValue);
    LoadPreview();
    SetDefID(IDOK);
    SetInitialFocus(&m_edName);
    return TRUE;
}

void CAutotextSettingExdataDialog::OnBrowse()
{
    CCptDrawFileDialog dlg(TRUE, u".csv", m_data.strFilePath, OFN_HIDEREADONLY | OFN_ENABLESIZING,
                           u"CSV Files (*.csv)|*.csv|Excel Files (*.xlsx)|*.xlsx|All Files (*.*)|*.*||", this);
    if (dlg.DoModal() != IDOK) return;
    m_data.strFilePath = dlg.GetPathName();
    m_data.dwKind = 1;
    LoadPreview();
    m_edPath.SetWindowText(m_data.strFilePath);
    m_stKind.SetWindowText(u"データ形式 : 行列");
}

void CAutotextSettingExdataDialog::LoadPreview()
{
    m_pListPreview.reset();
    m_pListPreview = std::make_unique<CAutotextPreviewListCtrl>(this);
    CAutotextPreviewListCtrl& list = *m_pListPreview;
    AutotextPlaceItem(*this, list, IDC_EXDATA_PREVIEW, nullptr, 7, 99, 236, 92);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    list.m_fnClick = [this](int nItem, int nSubItem) { OnPreviewClick(nItem, nSubItem); };
    list.show();
    ExdataPreviewRows rows;
    if (m_data.strFilePath.IsEmpty() || !LoadExdataPreview(m_data.strFilePath, rows)) return;
    const int nWidth = static_cast<int>(kExdataPreviewColumn * g_dScaleX + 0.5);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int nRow = static_cast<int>(i);
        for (size_t j = 0; j < rows[i].size(); ++j) {
            const int nColumn = static_cast<int>(j);
            if (i == 0) list.InsertColumn(nColumn, CString(), LVCFMT_LEFT, nWidth);
            if (j == 0)
                list.InsertItem(nRow, rows[i][j]);
            else
                list.SetItemText(nRow, nColumn, rows[i][j]);
        }
    }
}

void CAutotextSettingExdataDialog::OnPreviewClick(int nItem, int nSubItem)
{
    ShowCellNumber(m_edRow, nItem + 1);
    ShowCellNumber(m_edColumn, nSubItem + 1);
}

void CAutotextSettingExdataDialog::OnOK()
{
    m_data.strName = m_edName.GetText();
    m_data.strFilePath = m_edPath.GetText();
    m_data.nRow = _wtoi(m_edRow.GetText().GetString()) - 1;
    m_data.nColumn = _wtoi(m_edColumn.GetText().GetString()) - 1;
    m_data.strStoreValue = m_edError.GetText();
    if (m_data.strName.IsEmpty()) {
        AfxMessageBox(u"データ名を入力してください", MB_OK);
        m_edName.setFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_data.strFilePath.IsEmpty()) {
        AfxMessageBox(u"ファイルパスを入力してください", MB_OK);
        m_btnBrowse.setFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_data.nRow < 0) {
        AfxMessageBox(u"データ行を入力してください", MB_OK);
        FocusAndSelect(m_edRow);
        return;
    }
    if (m_data.nColumn < 0) {
        AfxMessageBox(u"データ列を入力してください", MB_OK);
        FocusAndSelect(m_edColumn);
        return;
    }
    EndDialog(IDOK);
}
