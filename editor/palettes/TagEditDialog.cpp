/*
 * Runs the tag editing dialog over m_arrTags, where entry i and list row i stand for the same tag,
 * so an operation that changes one has to change the other. OnInitDialog places the controls,
 * fills the list from m_arrTags and routes button clicks through OnCommand and double clicks
 * through OnDblClkList. Edits go straight into m_arrTags as they are made and nothing here takes
 * them back on Cancel, so the caller should use the array only after OK. Text is asked for in
 * small modal boxes, and an entry is written only once its box has been confirmed.
 */
#include "editor/palettes/TagEditDialog.h"

#include "editor/controls/InputBoxes.h"
#include "editor/controls/LayoutUnits.h"
#include "platform/qt/DocView.h"

namespace {

constexpr UINT IDC_TAG_ADD = 2451;
constexpr UINT IDC_TAG_DELETE = 2452;
constexpr UINT IDC_TAG_UP = 2453;
constexpr UINT IDC_TAG_DOWN = 2454;
constexpr UINT IDC_TAG_LIST = 2455;

// The tag box: a tag holding a comma would come back from the tag settings
// file split at it, so it is refused and the box stays open.
class CTagNameInput : public CTextInput {
public:
    explicit CTagNameInput(QWidget* pParent, const CString& strTag) : CTextInput(pParent)
    {
        m_strCaption = u"タグ";
        m_strText = strTag;
    }

protected:
    void OnOK() override
    {
        if (m_edText.GetWindowText().Find(u',') >= 0) {
            AfxMessageBox(u"タグに「,」は使用できません。", MB_OK);
            // The whole text is selected, so typing replaces the refused tag at once.
            m_edText.SetSel(0, -1);
            m_edText.setFocus(Qt::OtherFocusReason);
            return;
        }
        CTextInput::OnOK();
    }
};

// The description box; any text, an empty one included.
bool AskTagText(QWidget* pParent, CString& strText)
{
    // strText seeds the box and is written only on OK; OnDblClkList relies on this when it passes
    // an entry's own text by reference.
    CTextInput dlg(pParent);
    dlg.m_strCaption = u"説明";
    dlg.m_strText = strText;
    if (dlg.DoModal() != IDOK) return false;
    strText = dlg.m_strText;
    return true;
}

// Positions are in the template's units: the list at x 7 with width 246 leaves 7 of the 260 on the
// right. A null pszText leaves the window text alone, as for the list. The ID given here is what
// OnInitDialog later reads back with GetDlgCtrlID, so each button has to be placed before its
// handler is set.
void PlaceTagItem(CTagEditDialog& dlg, CWnd& wnd, UINT nID, const char16_t* pszText, int x, int y, int cx, int cy)
{
    if (pszText != nullptr) wnd.SetWindowText(CString(pszText));
    wnd.setFont(dlg.font());
    dlg.PlaceItem(&wnd, RECT{x, y, x + cx, y + cy});
    wnd.SubclassDlgItem(nID, &dlg);
    wnd.show();
}

} // namespace

// Single selection lets GetSelectedRow stop at the first selected row, and LVS_SHOWSELALWAYS keeps
// that row marked while the focus is on one of the buttons.
CTagEditDialog::CTagList::CTagList()
    : CCptDrawListCtrl(nullptr, LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL | LVS_SHOWSELALWAYS)
{
}

void CTagEditDialog::CTagList::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The base class handles the click first, because the callback may open a modal box and
    // rewrite rows before it returns.
    CCptDrawListCtrl::OnLButtonDblClk(nFlags, point);
    if (m_fnDoubleClick) m_fnDoubleClick(point);
}

CTagEditDialog::CTagEditDialog(QWidget* pParent)
    : CKwTemplateDialog(313, CSize(260, 193), u"Meiryo UI", 9, pParent), m_btOK(nullptr, BS_DEFPUSHBUTTON)
{
    setWindowTitle(QStringLiteral("タグ編集ダイアログ"));
}

CTagEditDialog::~CTagEditDialog() = default;

BOOL CTagEditDialog::OnInitDialog()
{
    PlaceTagItem(*this, m_btAdd, IDC_TAG_ADD, u"＋", 7, 7, 22, 14);
    PlaceTagItem(*this, m_btDelete, IDC_TAG_DELETE, u"－", 31, 7, 22, 14);
    PlaceTagItem(*this, m_btUp, IDC_TAG_UP, u"∧", 55, 7, 22, 14);
    PlaceTagItem(*this, m_btDown, IDC_TAG_DOWN, u"∨", 79, 7, 22, 14);
    PlaceTagItem(*this, m_wndList, IDC_TAG_LIST, nullptr, 7, 25, 246, 141);
    PlaceTagItem(*this, m_btOK, IDOK, u"OK", 149, 172, 50, 14);
    PlaceTagItem(*this, m_btCancel, IDCANCEL, u"キャンセル", 203, 172, 50, 14);
    for (CCptDrawButton* pButton : {&m_btAdd, &m_btDelete, &m_btUp, &m_btDown, &m_btOK, &m_btCancel}) {
        const UINT nID = static_cast<UINT>(pButton->GetDlgCtrlID());
        pButton->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }
    m_wndList.m_fnDoubleClick = [this](CPoint point) { OnDblClkList(point); };

    m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Rounded to the nearest pixel: at a scale of 1.25, 187.5 becomes 188. The description column
    // takes the rest of the client width, so the list must already have its final size.
    const int nTagWidth = static_cast<int>(150 * g_dScaleX + 0.5);
    m_wndList.InsertColumn(0, CString(u"タグ"), LVCFMT_LEFT, nTagWidth);
    m_wndList.InsertColumn(1, CString(u"説明"), LVCFMT_LEFT, m_wndList.GetClientInWindow().Width() - nTagWidth);
    m_wndList.DeleteAllItems();
    for (size_t i = 0; i < m_arrTags.size(); ++i) {
        m_wndList.InsertItem(static_cast<int>(i), m_arrTags[i].m_strTag);
        m_wndList.SetItemText(static_cast<int>(i), 1, m_arrTags[i].m_strText);
    }
    SetDefID(IDOK);
    return TRUE;
}

BOOL CTagEditDialog::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_TAG_ADD: OnAdd(); return TRUE;
    case IDC_TAG_DELETE: OnDelete(); return TRUE;
    case IDC_TAG_UP: OnUp(); return TRUE;
    case IDC_TAG_DOWN: OnDown(); return TRUE;
    // OK and Cancel end up here as well, since their handlers send IDOK and IDCANCEL through the
    // same function.
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

int CTagEditDialog::GetSelectedRow() const { return m_wndList.GetNextItem(-1, LVNI_SELECTED); }

int CTagEditDialog::FindTag(const CString& strTag) const
{
    for (size_t i = 0; i < m_arrTags.size(); ++i)
        if (m_arrTags[i].m_strTag == strTag) return static_cast<int>(i);
    return -1;
}

// nRow must exist both in m_arrTags and in the list; no range check is made.
void CTagEditDialog::WriteRow(int nRow)
{
    const CTagIni::TAG& tag = m_arrTags[static_cast<size_t>(nRow)];
    m_wndList.SetItemText(nRow, 0, tag.m_strTag);
    m_wndList.SetItemText(nRow, 1, tag.m_strText);
}

void CTagEditDialog::SelectRow(int nRow)
{
    m_wndList.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_wndList.EnsureVisible(nRow, FALSE);
}

void CTagEditDialog::OnAdd()
{
    // The settings file is read back only so far.
    const int n = m_wndList.GetItemCount();
    if (n >= CTagIni::s_nMaxTags) return;
    CTagNameInput dlg(this, CString());
    if (dlg.DoModal() != IDOK) return;
    if (dlg.m_strText.IsEmpty()) {
        AfxMessageBox(u"未入力のため登録されませんでした。", MB_OK);
        return;
    }
    if (FindTag(dlg.m_strText) >= 0) {
        AfxMessageBox(u"登録済みのため登録されませんでした。", MB_OK);
        return;
    }
    // The tag is entered before its description is asked for, so cancelling the second box keeps
    // the tag with an empty description.
    m_arrTags.push_back({dlg.m_strText, CString()});
    m_wndList.InsertItem(n, dlg.m_strText);
    m_wndList.SetItemText(n, 1, CString());
    SelectRow(n);
    CString strText;
    if (AskTagText(this, strText)) {
        m_arrTags[static_cast<size_t>(n)].m_strText = strText;
        WriteRow(n);
    }
}

void CTagEditDialog::OnDelete()
{
    const int s = GetSelectedRow();
    if (s < 0 || s >= static_cast<int>(m_arrTags.size())) return;
    m_arrTags.erase(m_arrTags.begin() + s);
    // The list has no row removal of its own: the rows are written again.
    m_wndList.DeleteAllItems();
    for (size_t i = 0; i < m_arrTags.size(); ++i) {
        m_wndList.InsertItem(static_cast<int>(i), m_arrTags[i].m_strTag);
        m_wndList.SetItemText(static_cast<int>(i), 1, m_arrTags[i].m_strText);
    }
    // Row s now shows the entry that followed the removed one. Of three tags, deleting row 1
    // selects the former third; deleting row 2 leaves two rows and no selection.
    if (s < m_wndList.GetItemCount()) SelectRow(s);
}

void CTagEditDialog::OnUp()
{
    const int s = GetSelectedRow();
    // One test covers both no selection (-1) and the top row, which has no neighbour above.
    if (s <= 0 || s >= static_cast<int>(m_arrTags.size())) return;
    std::swap(m_arrTags[static_cast<size_t>(s - 1)], m_arrTags[static_cast<size_t>(s)]);
    WriteRow(s - 1);
    WriteRow(s);
    // The selection follows the moved tag, so repeated clicks carry it further.
    SelectRow(s - 1);
}

void CTagEditDialog::OnDown()
{
    const int s = GetSelectedRow();
    if (s < 0 || s + 1 >= static_cast<int>(m_arrTags.size())) return;
    std::swap(m_arrTags[static_cast<size_t>(s)], m_arrTags[static_cast<size_t>(s + 1)]);
    WriteRow(s);
    WriteRow(s + 1);
    SelectRow(s + 1);
}

void CTagEditDialog::OnDblClkList(CPoint point)
{
    const int nRow = m_wndList.HitTest(point);
    if (nRow < 0 || nRow >= static_cast<int>(m_arrTags.size())) {
        OnAdd();
        return;
    }
    CTagIni::TAG& tag = m_arrTags[static_cast<size_t>(nRow)];
    const int nTagWidth = m_wndList.GetColumnWidth(0);
    // The column is found from the current widths: with a first column of 150, x 149 edits the tag
    // and x 150 the description. A point right of both columns changes nothing.
    if (point.x < nTagWidth) {
        CTagNameInput dlg(this, tag.m_strTag);
        if (dlg.DoModal() != IDOK) return;
        if (dlg.m_strText.IsEmpty()) {
            AfxMessageBox(u"未入力のため更新されませんでした。", MB_OK);
            return;
        }
        const int nFound = FindTag(dlg.m_strText);
        // An unchanged tag finds its own row and is no duplicate, so it ends without a message.
        if (nFound == nRow) return;
        if (nFound >= 0) {
            AfxMessageBox(u"登録済みのため更新されませんでした。", MB_OK);
            return;
        }
        tag.m_strTag = dlg.m_strText;
        WriteRow(nRow);
    } else if (point.x < nTagWidth + m_wndList.GetColumnWidth(1)) {
        if (AskTagText(this, tag.m_strText)) WriteRow(nRow);
    }
}
