#include "editor/autotext/AutotextSettingDialog.h"

#include <QCursor>

#include <cmath>

#include "editor/autotext/AutotextSettingExdataDialog.h"
#include "editor/autotext/AutotextSettingTargetDialog.h"
#include "editor/autotext/AutotextSettingTargetPixDialog.h"
#include "editor/autotext/AutotextSettingTargetVisibleDialog.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/LayoutUnits.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawObject.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Menu.h"

namespace {

constexpr UINT IDC_SETTING_ADD_EXDATA = 9001;
constexpr UINT IDC_SETTING_DELETE_EXDATA = 9002;
constexpr UINT IDC_SETTING_ADD_TARGET = 9003;
constexpr UINT IDC_SETTING_LIST_EXDATA = 9004;
constexpr UINT IDC_SETTING_DELETE_TARGET = 9005;
constexpr UINT IDC_SETTING_LIST_TARGET = 9006;
constexpr UINT IDC_SETTING_OPEN_MODE = 9007;
constexpr UINT IDM_SETTING_ADD_TARGET = 175;
constexpr UINT ID_SETTING_ADD_PIX = 41110;
constexpr UINT ID_SETTING_ADD_TEXT = 41111;
constexpr UINT ID_SETTING_ADD_VISIBLE = 41112;
constexpr LONG kSettingGroupType = 10;

struct CSettingColumn {
    const char16_t* pszHeading;
    int nWidth;
};
constexpr CSettingColumn s_exdataColumns[] = {
    {u"データ名", 100}, {u"ファイル名", 170}, {u"位置", 80}, {u"データ", 100}};
constexpr CSettingColumn s_targetColumns[] = {
    {u"オブジェクト名", 100}, {u"データ種別", 100}, {u"表示結果", 150}, {u"外部データ", 100}};

void InsertSettingColumns(CListCtrl& list, const CSettingColumn (&columns)[4])
{
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int i = 0; i < 4; ++i)
        list.InsertColumn(i, columns[i].pszHeading, LVCFMT_LEFT,
                          static_cast<int>(std::lround(columns[i].nWidth * g_dScaleX)));
}

const char16_t* TargetTypeName(uint32_t dwType)
{
    switch (dwType) {
    case 1: return u"文字列";
    case 2: return u"数値";
    case 3: return u"日時";
    case 4: return u"期間";
    case 5: return u"画像ファイルパス";
    case 6: return u"表示切替";
    default: return u"ERR";
    }
}

BOOL AskDelete(const CString& strName)
{
    CString strMsg;
    strMsg.Format(u"[%s]を削除しますか?", strName.GetString());
    return AfxMessageBox(strMsg.GetString(), MB_OKCANCEL) == IDOK;
}

// Runs one target dialog on a copy of the record; the record takes every
// field back after OK.
template <class Dlg>
int RunTargetDialog(CAutotextSettingDialog& owner, AUTOTEXT_TARGET_DATA& target)
{
    Dlg dlg(&owner);
    dlg.m_pAutotext = owner.m_pAutotext;
    dlg.m_pTargetObjects = &owner.m_arrTargetObject;
    dlg.m_target = target;
    const int nResult = dlg.DoModal();
    if (nResult == IDOK) target = dlg.m_target;
    return nResult;
}

} // namespace

CAutotextSettingListCtrl::CAutotextSettingListCtrl(QWidget* pParent)
    : CCptDrawListCtrl(pParent, LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL)
{
}

void CAutotextSettingListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CCptDrawListCtrl::OnLButtonDblClk(nFlags, point);
    if (m_fnDoubleClick) m_fnDoubleClick(HitTest(point));
}

CAutotextSettingDialog::CAutotextSettingDialog(QWidget* pParent)
    : CKwTemplateDialog(290, CSize(330, 262), u"Meiryo UI", 9, pParent), m_stExdata(this), m_btnAddExdata(this),
      m_btnDeleteExdata(this), m_listExdata(this), m_stTarget(this), m_btnAddTarget(this), m_btnDeleteTarget(this),
      m_listTarget(this), m_stOpenMode(this), m_cmbOpenMode(this, CBS_DROPDOWNLIST), m_btnOK(this, BS_DEFPUSHBUTTON),
      m_btnCancel(this)
{
    setWindowTitle(QStringLiteral("リアルタイム設定"));
}

CAutotextSettingDialog::~CAutotextSettingDialog() = default;

void CAutotextSettingDialog::AddCaptionTitle()
{
    m_arrItemName.push_back(u"テロップタイトル");
    m_arrItemObject.push_back(nullptr);
    m_arrTargetObject.push_back({u"テロップタイトル", 0});
}

void CAutotextSettingDialog::AddTargetObject(CCptDrawObject* pObject)
{
    if (pObject == nullptr) return;
    if (pObject->GetType() == kSettingGroupType) {
        auto* pGroup = static_cast<CCptDrawGroup*>(pObject);
        for (int i = 0; i < pGroup->GetObjectCnt(); ++i) AddTargetObject(pGroup->GetObjectW(i));
        return;
    }
    const CString strName = pObject->GetTagName();
    if (strName.IsEmpty()) return;
    m_arrItemName.push_back(strName);
    m_arrItemObject.push_back(pObject);
    m_arrTargetObject.push_back({strName, static_cast<int32_t>(pObject->GetType())});
}

BOOL CAutotextSettingDialog::OnInitDialog()
{
    AutotextPlaceItem(*this, m_stExdata, 9008, u"外部データ", 7, 9, 80, 8);
    AutotextPlaceItem(*this, m_btnAddExdata, IDC_SETTING_ADD_EXDATA, u"＋", 277, 6, 22, 12);
    AutotextPlaceItem(*this, m_btnDeleteExdata, IDC_SETTING_DELETE_EXDATA, u"－", 301, 6, 22, 12);
    AutotextPlaceItem(*this, m_listExdata, IDC_SETTING_LIST_EXDATA, nullptr, 7, 21, 316, 86);
    AutotextPlaceItem(*this, m_stTarget, 9009, u"変更対象", 7, 116, 80, 8);
    AutotextPlaceItem(*this, m_btnAddTarget, IDC_SETTING_ADD_TARGET, u"＋", 277, 113, 22, 12);
    AutotextPlaceItem(*this, m_btnDeleteTarget, IDC_SETTING_DELETE_TARGET, u"－", 301, 113, 22, 12);
    AutotextPlaceItem(*this, m_listTarget, IDC_SETTING_LIST_TARGET, nullptr, 7, 128, 316, 86);
    AutotextPlaceItem(*this, m_stOpenMode, 9010, u"テロップオープン時", 7, 224, 70, 8);
    AutotextPlaceItem(*this, m_cmbOpenMode, IDC_SETTING_OPEN_MODE, nullptr, 80, 222, 120, 12);
    AutotextPlaceItem(*this, m_btnOK, IDOK, u"OK", 219, 242, 50, 14);
    AutotextPlaceItem(*this, m_btnCancel, IDCANCEL, u"キャンセル", 273, 242, 50, 14);
    for (CCptDrawButton* pButton :
         {&m_btnAddExdata, &m_btnDeleteExdata, &m_btnAddTarget, &m_btnDeleteTarget, &m_btnOK, &m_btnCancel}) {
        pButton->SetNotifyHandler([this](CWnd* pWnd, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(static_cast<UINT>(pWnd->GetDlgCtrlID()));
        });
    }
    m_cmbOpenMode.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnOpenModeChange();
    });
    m_listExdata.m_fnDoubleClick = [this](int nItem) {
        if (nItem >= 0) OnEditExdata(nItem);
        else OnAddExdata();
    };
    m_listTarget.m_fnDoubleClick = [this](int nItem) {
        if (nItem >= 0) OnEditTarget(nItem);
        else OnAddTargetMenu();
    };
    for (const char16_t* psz : {u"何もしない", u"自動で更新する", u"確認メッセージを表示する"})
        m_cmbOpenMode.AddString(psz);

    InsertSettingColumns(m_listExdata, s_exdataColumns);
    InsertSettingColumns(m_listTarget, s_targetColumns);
    if (m_pAutotext != nullptr) {
        ReloadAndRefill();
        m_cmbOpenMode.SetCurSel(m_pAutotext->GetOpenMode());
    }
    SetDefID(IDOK);
    SetInitialFocus(&m_listExdata);
    return TRUE;
}

BOOL CAutotextSettingDialog::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_SETTING_ADD_EXDATA: OnAddExdata(); return TRUE;
    case IDC_SETTING_DELETE_EXDATA: OnDeleteExdata(); return TRUE;
    case IDC_SETTING_ADD_TARGET: OnAddTargetMenu(); return TRUE;
    case IDC_SETTING_DELETE_TARGET: OnDeleteTarget(); return TRUE;
    case ID_SETTING_ADD_TEXT:
    case ID_SETTING_ADD_PIX:
    case ID_SETTING_ADD_VISIBLE: OnAddTarget(nID); return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

void CAutotextSettingDialog::ReloadAndRefill()
{
    m_pAutotext->UpdateExdataData();
    FillExdataList();
    RecomputeAndRefill();
}

void CAutotextSettingDialog::RecomputeAndRefill()
{
    m_pAutotext->UpdateTargetResultAll();
    FillTargetList();
}

void CAutotextSettingDialog::FillExdataList()
{
    m_listExdata.DeleteAllItems();
    if (m_pAutotext == nullptr) return;
    for (int i = 0; i < m_pAutotext->GetExdataSize(); ++i) {
        const AUTOTEXT_EXTDATA_DATA& data = m_pAutotext->GetExdata(i);
        CString strPosition;
        strPosition.Format(u"%d行%d列目", data.nRow + 1, data.nColumn + 1);
        const int nRow = m_listExdata.InsertItem(i, data.strName);
        m_listExdata.SetItemText(nRow, 1, GetPathFileName(data.strFilePath));
        m_listExdata.SetItemText(nRow, 2, strPosition);
        m_listExdata.SetItemText(nRow, 3, data.strValue);
    }
}

CString CAutotextSettingDialog::ReferencedNames(const AUTOTEXT_TARGET_DATA& target) const
{
    CString strReference;
    switch (target.dwType) {
    case 3: strReference = u"[" + target.strExtName + u"]"; break;
    case 4: strReference = u"[" + target.strExtName + u"][" + target.strExtName2 + u"]"; break;
    case 6: strReference = target.strVisibleA + target.strVisibleB; break;
    default: strReference = target.strTemplate; break;
    }
    // The references are taken out item by item, so text that one item's
    // reference used is not seen again by a later item.
    CString strNames;
    for (int i = 0; i < m_pAutotext->GetExdataSize(); ++i) {
        const CString& strName = m_pAutotext->GetExdata(i).strName;
        const CString strKey = u"[" + strName + u"]";
        if (strReference.Replace(strKey.GetString(), u"") == 0) continue;
        if (!strNames.IsEmpty()) strNames += u", ";
        strNames += strName;
    }
    return strNames;
}

void CAutotextSettingDialog::FillTargetList()
{
    m_listTarget.DeleteAllItems();
    if (m_pAutotext == nullptr) return;
    for (int i = 0; i < m_pAutotext->GetTargetSize(); ++i) {
        const AUTOTEXT_TARGET_DATA& target = m_pAutotext->GetTarget(i);
        const int nRow = m_listTarget.InsertItem(i, target.strObjectName);
        m_listTarget.SetItemText(nRow, 1, TargetTypeName(target.dwType));
        m_listTarget.SetItemText(nRow, 2, target.strResult);
        m_listTarget.SetItemText(nRow, 3, ReferencedNames(target));
    }
}

void CAutotextSettingDialog::OnAddExdata()
{
    if (m_pAutotext == nullptr) return;
    CAutotextSettingExdataDialog dlg(this);
    if (dlg.DoModal() != IDOK) return;
    m_pAutotext->AddExdata(dlg.m_data);
    ReloadAndRefill();
}

void CAutotextSettingDialog::OnEditExdata(int nItem)
{
    if (m_pAutotext == nullptr || nItem < 0 || nItem >= m_pAutotext->GetExdataSize()) return;
    CAutotextSettingExdataDialog dlg(this);
    dlg.m_data = m_pAutotext->GetExdata(nItem);
    if (dlg.DoModal() != IDOK) return;
    m_pAutotext->GetExdata(nItem) = dlg.m_data;
    ReloadAndRefill();
}

void CAutotextSettingDialog::OnDeleteExdata()
{
    if (m_pAutotext == nullptr) return;
    const int nItem = m_listExdata.GetNextItem(-1, LVNI_SELECTED);
    if (nItem < 0 || nItem >= m_pAutotext->GetExdataSize()) return;
    if (!AskDelete(m_pAutotext->GetExdata(nItem).strName)) return;
    m_pAutotext->DeleteExdata(nItem);
    FillExdataList();
    RecomputeAndRefill();
}

void CAutotextSettingDialog::OnAddTargetMenu()
{
    CMenu menu;
    if (!menu.LoadMenu(IDM_SETTING_ADD_TARGET)) return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr) return;
    const QPoint pt = QCursor::pos();
    const UINT nChosen =
        static_cast<UINT>(pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, pt.x(), pt.y(), this));
    if (nChosen != 0) OnCommand(nChosen);
}

void CAutotextSettingDialog::OnAddTarget(UINT nCommand)
{
    if (m_pAutotext == nullptr) return;
    AUTOTEXT_TARGET_DATA target;
    int nResult = IDCANCEL;
    if (nCommand == ID_SETTING_ADD_PIX) nResult = RunTargetDialog<CAutotextSettingTargetPixDialog>(*this, target);
    else if (nCommand == ID_SETTING_ADD_VISIBLE)
        nResult = RunTargetDialog<CAutotextSettingTargetVisibleDialog>(*this, target);
    else nResult = RunTargetDialog<CAutotextSettingTargetDialog>(*this, target);
    if (nResult != IDOK) return;
    m_pAutotext->AddTarget(target);
    ReloadAndRefill();
}

void CAutotextSettingDialog::OnEditTarget(int nItem)
{
    if (m_pAutotext == nullptr || nItem < 0 || nItem >= m_pAutotext->GetTargetSize()) return;
    // The dialog edits a copy, so the record stays as it was on Cancel.
    AUTOTEXT_TARGET_DATA target = m_pAutotext->GetTarget(nItem);
    int nResult = IDCANCEL;
    if (target.dwType == 5) nResult = RunTargetDialog<CAutotextSettingTargetPixDialog>(*this, target);
    else if (target.dwType == 6) nResult = RunTargetDialog<CAutotextSettingTargetVisibleDialog>(*this, target);
    else nResult = RunTargetDialog<CAutotextSettingTargetDialog>(*this, target);
    if (nResult != IDOK) return;
    m_pAutotext->GetTarget(nItem) = target;
    RecomputeAndRefill();
}

void CAutotextSettingDialog::OnDeleteTarget()
{
    if (m_pAutotext == nullptr) return;
    const int nItem = m_listTarget.GetNextItem(-1, LVNI_SELECTED);
    if (nItem < 0 || nItem >= m_pAutotext->GetTargetSize()) return;
    if (!AskDelete(m_pAutotext->GetTarget(nItem).strObjectName)) return;
    m_pAutotext->DeleteTarget(nItem);
    FillTargetList();
}

void CAutotextSettingDialog::OnOpenModeChange()
{
    const int nSelect = m_cmbOpenMode.GetCurSel();
    if (nSelect < 0 || m_pAutotext == nullptr) return;
    m_pAutotext->SetOpenMode(nSelect);
}
