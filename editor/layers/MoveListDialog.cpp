#include "editor/layers/MoveListDialog.h"

#include <QEvent>
#include <QLineEdit>

#include <algorithm>
#include <tuple>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawMsgBox.h"
#include "editor/layers/MoveListFile.h"
#include "platform/CrtNumbers.h"

namespace {

constexpr UINT IDC_MOVE_LIST = 8301;
constexpr UINT IDC_TITLE = 8304;
constexpr UINT IDC_TARGET_SELECTED = 8306;
constexpr UINT IDC_TARGET_ALL = 8307;
constexpr UINT IDC_ABSOLUTE = 8309;
constexpr UINT IDC_RELATIVE = 8310;
constexpr UINT IDC_BASE = 8312;
constexpr UINT IDC_X_CHECK = 8314;
constexpr UINT IDC_X = 8315;
constexpr UINT IDC_X_SPIN = 8316;
constexpr UINT IDC_Y_CHECK = 8317;
constexpr UINT IDC_Y = 8318;
constexpr UINT IDC_Y_SPIN = 8319;
constexpr UINT IDC_UPDATE = 8320;
constexpr UINT IDC_NEW = 8321;
constexpr UINT IDC_DELETE = 8322;
constexpr UINT IDC_UP = 8323;
constexpr UINT IDC_DOWN = 8324;
constexpr int kMoveMin = -999;
constexpr int kMoveMax = 9999;
constexpr DWORD kShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

} // namespace

CMoveListDialog::CMoveListDialog(QWidget* pParent)
    : CKwTemplateDialog(286, CSize(227, 222), u"Meiryo UI", 9, pParent),
      m_list(this, LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL | LVS_SHOWSELALWAYS), m_spinX(this), m_spinY(this)
{
    setWindowTitle(QStringLiteral("オブジェクト移動リスト"));
}

CMoveListDialog::~CMoveListDialog() = default;

CCptDrawEdit& CMoveListDialog::Edit(UINT nID) const { return *dynamic_cast<CCptDrawEdit*>(GetDlgItem(static_cast<int>(nID))); }
CCptDrawButton& CMoveListDialog::Button(UINT nID) const
{
    return *dynamic_cast<CCptDrawButton*>(GetDlgItem(static_cast<int>(nID)));
}
CCptDrawComboBox& CMoveListDialog::Combo() const
{
    return *dynamic_cast<CCptDrawComboBox*>(GetDlgItem(static_cast<int>(IDC_BASE)));
}

BOOL CMoveListDialog::OnInitDialog()
{
    CreateItems({
        {8302, u"STATIC", u"タイトル : ", kShown | SS_RIGHT, 7, 114, 40, 10},
        {IDC_TITLE, u"EDIT", nullptr, kShown | ES_AUTOHSCROLL, 50, 113, 170, 12},
        {8305, u"STATIC", u"対象 : ", kShown | SS_RIGHT, 7, 129, 40, 10},
        {IDC_TARGET_SELECTED, u"BUTTON", u"選択オブジェクト", kShown | BS_AUTORADIOBUTTON, 50, 128, 80, 12},
        {IDC_TARGET_ALL, u"BUTTON", u"全オブジェクト", kShown | BS_AUTORADIOBUTTON, 135, 128, 80, 12},
        {8308, u"STATIC", u"座標系 : ", kShown | SS_RIGHT, 7, 144, 40, 10},
        {IDC_ABSOLUTE, u"BUTTON", u"絶対座標", kShown | BS_AUTORADIOBUTTON, 50, 143, 80, 12},
        {IDC_RELATIVE, u"BUTTON", u"相対座標", kShown | BS_AUTORADIOBUTTON, 135, 143, 80, 12},
        {8311, u"STATIC", u"基準 : ", kShown | SS_RIGHT, 7, 159, 40, 10},
        {IDC_BASE, u"COMBOBOX", nullptr, kShown | CBS_DROPDOWNLIST, 50, 158, 60, 120},
        {8313, u"STATIC", u"座標 : ", kShown | SS_RIGHT, 7, 175, 40, 10},
        {IDC_X_CHECK, u"BUTTON", u"X", kShown | BS_AUTOCHECKBOX, 50, 174, 18, 12},
        {IDC_X, u"EDIT", nullptr, kShown | ES_AUTOHSCROLL, 70, 174, 44, 12},
        {IDC_Y_CHECK, u"BUTTON", u"Y", kShown | BS_AUTOCHECKBOX, 130, 174, 18, 12},
        {IDC_Y, u"EDIT", nullptr, kShown | ES_AUTOHSCROLL, 150, 174, 44, 12},
        {IDC_UPDATE, u"BUTTON", u"更新", kShown | BS_PUSHBUTTON, 7, 191, 40, 14},
        {IDC_NEW, u"BUTTON", u"新規", kShown | BS_PUSHBUTTON, 50, 191, 40, 14},
        {IDC_DELETE, u"BUTTON", u"削除", kShown | BS_PUSHBUTTON, 93, 191, 40, 14},
        {IDC_UP, u"BUTTON", u"▲", kShown | BS_PUSHBUTTON, 160, 191, 28, 14},
        {IDC_DOWN, u"BUTTON", u"▼", kShown | BS_PUSHBUTTON, 192, 191, 28, 14},
        {IDOK, u"BUTTON", u"OK", kShown | BS_DEFPUSHBUTTON, 116, 206, 50, 14},
        {IDCANCEL, u"BUTTON", u"キャンセル", kShown | BS_PUSHBUTTON, 170, 206, 50, 14},
    });
    SetDefID(IDOK);
    // Made as the template makes it, so the kit's list takes its dark skin.
    m_list.Create(LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL | LVS_SHOWSELALWAYS | kShown, RECT{0, 0, 1, 1}, this,
                  IDC_MOVE_LIST);
    m_list.setFont(font());
    PlaceItem(&m_list, RECT{7, 7, 220, 107});
    for (auto [pSpin, nID, x] : {std::tuple{&m_spinX, IDC_X_SPIN, 114}, std::tuple{&m_spinY, IDC_Y_SPIN, 194}}) {
        pSpin->SetDlgCtrlID(static_cast<int>(nID));
        PlaceItem(pSpin, RECT{x, 174, x + 9, 186});
        pSpin->show();
    }
    for (const char16_t* pszName : g_pszMoveBaseNames) Combo().AddString(pszName);

    // 1. The list with its six columns.
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.InsertColumn(0, u"タイトル", LVCFMT_LEFT, 100);
    m_list.InsertColumn(1, u"対象", LVCFMT_CENTER, 40);
    m_list.InsertColumn(2, u"座標系", LVCFMT_CENTER, 50);
    m_list.InsertColumn(3, u"基準", LVCFMT_CENTER, 40);
    m_list.InsertColumn(4, u"X", LVCFMT_LEFT, 40);
    m_list.InsertColumn(5, u"Y", LVCFMT_LEFT, 40);
    m_list.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == LVN_ITEMCHANGED) OnItemChangedList();
    });
    // 2. The first choices and the spin ranges.
    Button(IDC_TARGET_SELECTED).SetCheck(BST_CHECKED);
    Button(IDC_ABSOLUTE).SetCheck(BST_CHECKED);
    Button(IDC_X_CHECK).SetCheck(BST_CHECKED);
    Button(IDC_Y_CHECK).SetCheck(BST_CHECKED);
    for (auto [nEdit, pSpin] : {std::pair{IDC_X, &m_spinX}, std::pair{IDC_Y, &m_spinY}}) {
        pSpin->SetRange32(kMoveMin, kMoveMax);
        pSpin->SetNotifyHandler([this, nID = nEdit, pOwn = pSpin](CWnd*, UINT nCode) {
            if (nCode == UDN_DELTAPOS) OnDeltapos(nID, *pOwn);
        });
        if (auto* pLine = qobject_cast<QLineEdit*>(Edit(nEdit).GetField())) pLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Edit(nEdit).GetField()->installEventFilter(this);
    }
    // 3. The entries of the file.
    for (const CMoveListEntry& entry : ReadMoveList(m_strListPath)) AppendRow(MoveEntryColumns(entry));
    // 4. The first row selected, which fills the controls.
    SetInitialFocus(&m_list);
    SelectRow(0);
    return TRUE;
}

bool CMoveListDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::FocusOut) {
        if (pWatched == Edit(IDC_X).GetField()) OnKillfocusX();
        else if (pWatched == Edit(IDC_Y).GetField()) OnKillfocusY();
    }
    return CKwTemplateDialog::eventFilter(pWatched, pEvent);
}

BOOL CMoveListDialog::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_TARGET_SELECTED:
    case IDC_TARGET_ALL:
        Button(IDC_TARGET_SELECTED).SetCheck(nID == IDC_TARGET_SELECTED ? BST_CHECKED : BST_UNCHECKED);
        Button(IDC_TARGET_ALL).SetCheck(nID == IDC_TARGET_ALL ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case IDC_ABSOLUTE:
    case IDC_RELATIVE:
        Button(IDC_ABSOLUTE).SetCheck(nID == IDC_ABSOLUTE ? BST_CHECKED : BST_UNCHECKED);
        Button(IDC_RELATIVE).SetCheck(nID == IDC_RELATIVE ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case IDC_UPDATE: OnClickedUpdate(); return TRUE;
    case IDC_NEW: OnClickedNew(); return TRUE;
    case IDC_DELETE: OnClickedDelete(); return TRUE;
    case IDC_UP: OnClickedUp(); return TRUE;
    case IDC_DOWN: OnClickedDown(); return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

void CMoveListDialog::OnClickedUpdate()
{
    if (const int nRow = SelectedRow(); nRow >= 0) StoreControlsToRow(nRow);
}

void CMoveListDialog::OnClickedNew()
{
    AppendRow(std::vector<CString>(6));
    const int nNew = m_list.GetItemCount() - 1;
    StoreControlsToRow(nNew);
    SelectRow(nNew);
}

void CMoveListDialog::OnClickedDelete()
{
    const int nRow = SelectedRow();
    if (nRow < 0) return;
    if (KwFrameworkMessageBox(u"選択された行を削除しますか？", MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) != IDOK ||
        KwFrameworkMessageBox(u"本当によろしいですか？？", MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) != IDOK)
        return;
    DeleteRow(nRow);
    SaveList();
}

void CMoveListDialog::OnClickedUp()
{
    const int nRow = SelectedRow();
    if (nRow <= 0) return;
    SwapRows(nRow, nRow - 1);
    SaveList();
}

void CMoveListDialog::OnClickedDown()
{
    const int nRow = SelectedRow();
    if (nRow < 0 || nRow + 1 >= m_list.GetItemCount()) return;
    SwapRows(nRow, nRow + 1);
    SaveList();
}

int CMoveListDialog::SelectedRow() const { return m_list.GetNextItem(-1, LVNI_SELECTED); }

void CMoveListDialog::SelectRow(int nRow)
{
    if (nRow < 0 || nRow >= m_list.GetItemCount()) return;
    m_list.setFocus(Qt::OtherFocusReason);
    m_list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(nRow, FALSE);
}

void CMoveListDialog::AppendRow(const std::vector<CString>& columns)
{
    const int nRow = m_list.InsertItem(m_list.GetItemCount(), columns[0]);
    for (int i = 1; i < 6; ++i) m_list.SetItemText(nRow, i, columns[static_cast<size_t>(i)]);
}

void CMoveListDialog::DeleteRow(int nRow)
{
    std::vector<std::vector<CString>> rows = Rows();
    rows.erase(rows.begin() + nRow);
    m_list.DeleteAllItems();
    for (const auto& columns : rows) AppendRow(columns);
}

std::vector<std::vector<CString>> CMoveListDialog::Rows() const
{
    std::vector<std::vector<CString>> rows;
    for (int r = 0; r < m_list.GetItemCount(); ++r) {
        std::vector<CString> columns;
        for (int i = 0; i < 6; ++i) columns.push_back(m_list.GetItemText(r, i));
        rows.push_back(std::move(columns));
    }
    return rows;
}

void CMoveListDialog::OnItemChangedList()
{
    const NMLISTVIEW& change = m_list.GetItemChange();
    if ((change.uNewState & LVIS_SELECTED) == 0 || change.iItem < 0) return;
    const int nRow = change.iItem;
    Edit(IDC_TITLE).SetWindowText(m_list.GetItemText(nRow, 0));
    const bool bSelected = m_list.GetItemText(nRow, 1) == u"選択";
    OnCommand(bSelected ? IDC_TARGET_SELECTED : IDC_TARGET_ALL);
    const bool bAbsolute = m_list.GetItemText(nRow, 2) == u"絶対";
    OnCommand(bAbsolute ? IDC_ABSOLUTE : IDC_RELATIVE);
    // The first base name that begins with the column's text; an empty
    // column begins every name, so it picks the first.
    const CString strBase = m_list.GetItemText(nRow, 3);
    int nBase = 0;
    for (int i = 0; i < 9; ++i)
        if (CString(g_pszMoveBaseNames[i]).Left(strBase.GetLength()) == strBase) {
            nBase = i;
            break;
        }
    Combo().SetCurSel(nBase);
    for (auto [nColumn, nCheck, nEdit, pSpin] :
         {std::tuple{4, IDC_X_CHECK, IDC_X, &m_spinX}, std::tuple{5, IDC_Y_CHECK, IDC_Y, &m_spinY}}) {
        const CString strValue = m_list.GetItemText(nRow, nColumn);
        const bool bSet = strValue != u"なし";
        Button(nCheck).SetCheck(bSet ? BST_CHECKED : BST_UNCHECKED);
        SetNumber(nEdit, *pSpin, bSet ? _wtoi(strValue.GetString()) : 0);
    }
}

int CMoveListDialog::EditNumber(UINT nEdit) const { return _wtoi(Edit(nEdit).GetWindowText().GetString()); }

void CMoveListDialog::SetNumber(UINT nEdit, CCptDrawSpinButtonCtrl& spin, int nValue)
{
    spin.SetPos32(nValue);
    CString str;
    str.Format(u"%d%s", nValue, u"px");
    CCptDrawEdit& edit = Edit(nEdit);
    edit.SetWindowText(str);
    edit.SetSel(0, -1);
    edit.DetachInputMethod();
}

void CMoveListDialog::OnDeltapos(UINT nEdit, CCptDrawSpinButtonCtrl& spin)
{
    SetNumber(nEdit, spin, std::clamp(EditNumber(nEdit) + spin.GetDeltaPos(), kMoveMin, kMoveMax));
}

void CMoveListDialog::OnKillfocus(UINT nEdit, CCptDrawSpinButtonCtrl& spin)
{
    SetNumber(nEdit, spin, std::clamp(EditNumber(nEdit), kMoveMin, kMoveMax));
}

void CMoveListDialog::StoreControlsToRow(int nRow)
{
    CString strX, strY;
    strX.Format(u"%d", EditNumber(IDC_X));
    strY.Format(u"%d", EditNumber(IDC_Y));
    CString strBase;
    if (Combo().GetCurSel() >= 0) Combo().GetLBText(Combo().GetCurSel(), strBase);
    const std::vector<CString> columns = {
        Edit(IDC_TITLE).GetWindowText(),
        Button(IDC_TARGET_SELECTED).GetCheck() == BST_CHECKED ? u"選択" : u"全て",
        Button(IDC_ABSOLUTE).GetCheck() == BST_CHECKED ? u"絶対" : u"相対",
        strBase,
        Button(IDC_X_CHECK).GetCheck() == BST_CHECKED ? strX : CString(u"なし"),
        Button(IDC_Y_CHECK).GetCheck() == BST_CHECKED ? strY : CString(u"なし"),
    };
    for (int i = 0; i < 6; ++i) m_list.SetItemText(nRow, i, columns[static_cast<size_t>(i)]);
    SaveList();
}

void CMoveListDialog::SwapRows(int nRow1, int nRow2)
{
    for (int i = 0; i < 6; ++i) {
        const CString str = m_list.GetItemText(nRow1, i);
        m_list.SetItemText(nRow1, i, m_list.GetItemText(nRow2, i));
        m_list.SetItemText(nRow2, i, str);
    }
    SelectRow(nRow2);
}

void CMoveListDialog::SaveList()
{
    if (!WriteMoveList(m_strListPath, MoveListText(Rows())))
        KwFrameworkMessageBox(u"保存に失敗しました", MB_OK | MB_ICONWARNING);
}

void CMoveListDialog::OnOK()
{
    const int nRow = SelectedRow();
    if (nRow < 0) return;
    // The row as stored, never the edits: an entry edited but not stored
    // is applied as it was.
    const CMoveListEntry e = MoveEntryFromColumns(Rows()[static_cast<size_t>(nRow)]);
    m_strTitle = e.strTitle;
    m_nTarget = e.nTarget;
    m_nCoordinate = e.nCoordinate;
    m_nBase = e.nBase;
    m_bXPos = e.bXPos;
    m_nXPos = e.nXPos;
    m_bYPos = e.bYPos;
    m_nYPos = e.nYPos;
    const int values[7] = {m_nTarget, m_nCoordinate, m_nBase, m_bXPos, m_nXPos, m_bYPos, m_nYPos};
    std::copy(values, values + 7, m_nValue);
    EndDialog(IDOK);
}
