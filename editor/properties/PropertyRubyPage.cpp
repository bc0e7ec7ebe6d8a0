/*
 * Fills a list with a text's default ruby settings in row 0 and its ruby runs below, then copies
 * one row's settings into the controls. Selection drives the display: a newly selected row raises
 * a notice that ends in ShowRow, which also records the selection so that the next ShowProperty
 * can restore it. Edits travel the other way, from the controls through the field table to
 * ApplyFields, whose callback adds the selected row numbers. Filling, showing and applying share
 * those row numbers, so they have to mean the same in all three.
 */
#include "editor/properties/PropertyRubyPage.h"

#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawListCtrl.h"
#include "editor/controls/LayoutUnits.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/DrawRuby.h"
#include "engine/primitives/KWRound.h"

namespace {

constexpr UINT IDS_UNDO_RUBY_PROPERTY = 20010;
constexpr UINT IDC_RUBY_LIST = 6601;

// The ratio is typed in percent and sent as a fraction.
void RatioSent(CPropertyReading& r) { r.d /= 100.0; }

// Settings 1 to 9 in the order they are compared.
const CPropertyField s_rubyFields[] = {
    {6603, EPropertyReading::Index, 1, 2}, {6605, EPropertyReading::Index, 2, 2},
    {6606, EPropertyReading::Index, 3, 2}, {6608, EPropertyReading::Real, 4, 3, RatioSent},
    {6612, EPropertyReading::Int, 5, 2},   {6615, EPropertyReading::Int, 6, 2},
    {6617, EPropertyReading::Check, 7, 1}, {6618, EPropertyReading::Check, 8, 1},
    {6619, EPropertyReading::Check, 9, 1},
};

}  // namespace

CPropertyRubyPage::CPropertyRubyPage() : CPropertyBasePage(264, CSize(251, 159)) {}

CPropertyRubyPage::~CPropertyRubyPage() = default;

std::span<const CPropertyField> CPropertyRubyPage::GetFields() const { return s_rubyFields; }

BOOL CPropertyRubyPage::OnInitDialog()
{
    CPropertyBasePage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V, COMBO = CBS_DROPDOWNLIST | V, CHECK = BS_AUTOCHECKBOX | V;
    // The items start with empty rectangles; the MoveItem calls further down give them their place
    // once the cell and margin sizes are at hand.
    CreateItems({
        {6602, u"STATIC", u"位置 : ", V, 0, 0, 0, 0},
        {6603, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {6604, u"STATIC", u"揃え : ", V, 0, 0, 0, 0},
        {6605, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {6606, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {6607, u"STATIC", u"自動フォントセット : ", V, 0, 0, 0, 0},
        {6608, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6610, u"STATIC", u"オフセット : ", V, 0, 0, 0, 0},
        {6611, u"STATIC", u"X座標: ", V, 0, 0, 0, 0},
        {6612, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6614, u"STATIC", u"Y座標: ", V, 0, 0, 0, 0},
        {6615, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6617, u"BUTTON", u"プロパティ連動", CHECK, 0, 0, 0, 0},
        {6618, u"BUTTON", u"スタイル連動", CHECK, 0, 0, 0, 0},
        {6619, u"BUTTON", u"全体装飾の対象外", CHECK, 0, 0, 0, 0},
        {6620, u"STATIC", nullptr, V, 0, 0, 0, 0},
    });
    // An Index field sends the item's position, and ShowRow passes the engine's value straight to
    // SetCurSel, so the order of these strings is the engine's numbering.
    AddComboItems(6603, {u"上／右", u"下／左"});
    AddComboItems(6605, {u"前揃え", u"中揃え", u"後揃え", u"両端揃え", u"1-2-1揃え"});
    AddComboItems(6606, {u"そのまま", u"本文幅に合わせる"});

    // Several rows selectable, the selection shown while the list has no focus.
    m_pList = std::make_unique<CCptDrawListCtrl>(this, LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS);
    m_pList->SetDlgCtrlID(static_cast<int>(IDC_RUBY_LIST));
    m_pList->setFont(font());
    m_pList->SetExtendedStyle(m_pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_pList->InsertColumn(0, CString(u"開始"), LVCFMT_LEFT, 36);
    m_pList->InsertColumn(1, CString(u"終了"), LVCFMT_LEFT, 36);
    m_pList->InsertColumn(2, CString(u"文字"), LVCFMT_LEFT, 70);
    m_pList->InsertColumn(3, CString(u"ふりがな"), LVCFMT_LEFT, 80);
    // The list is not routed to apply: selecting a row changes what is shown, not a property of
    // the text.
    m_pList->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == LVN_ITEMCHANGED) OnListItemChanged();
    });
    MakeSpin(6609, 6608, 1, 999);
    MakeSpin(6613, 6612, -9999, 9999);
    MakeSpin(6616, 6615, -9999, 9999);

    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY, B = g_nBorderX;
    const int HL = H - B;
    // Four rows high; the gap after the last row is taken off, because the next line of y adds it
    // again.
    m_pList->setGeometry(L, T, 20 * U + 3 * L, 4 * (H + T) - T);
    int y = T + 4 * (H + T);
    MoveItem(6602, L, y, 5 * U, HL);
    MoveItem(6603, L + 5 * U, y, 4 * U, H);
    // A vertical divider as tall as the five control rows to its left.
    MoveItem(6620, 3 * L + 13 * U, y, 2 * g_nBorderY, 5 * (H + T) - T);
    MoveItem(6619, 3 * L + 13 * U + 2 * g_nBorderY + L, y, 5 * U, H);
    y += H + T;
    MoveItem(6604, L, y, 5 * U, HL);
    MoveItem(6605, L + 5 * U, y, 4 * U, H);
    MoveItem(6606, L + 9 * U, y, 4 * U, H);
    y += H + T;
    MoveItem(6607, L, y, 5 * U, HL);
    MoveItem(6608, L + 5 * U, y, 3 * U, H);
    MoveItem(6609, L + 8 * U, y, U, H);
    y += H + T;
    MoveItem(6610, L, y, 3 * U, HL);
    MoveItem(6611, L + 3 * U, y, 2 * U, HL);
    MoveItem(6612, L + 5 * U, y, 3 * U, H);
    MoveItem(6613, L + 8 * U, y, U, H);
    MoveItem(6617, 2 * L + 9 * U, y, 4 * U, H);
    y += H + T;
    MoveItem(6614, L + 3 * U, y, 2 * U, HL);
    MoveItem(6615, L + 5 * U, y, 3 * U, H);
    MoveItem(6616, L + 8 * U, y, U, H);
    MoveItem(6618, 2 * L + 9 * U, y, 4 * U, H);

    RouteToApply({6603, 6605, 6606, 6608, 6612, 6615, 6617, 6618, 6619});
    return TRUE;
}

std::vector<UINT> CPropertyRubyPage::ListSelection() const
{
    std::vector<UINT> rows;
    // Starting at -1 makes the search include row 0, and a negative result ends it, so an empty
    // selection gives an empty vector.
    for (int i = m_pList->GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_pList->GetNextItem(i, LVNI_SELECTED))
        rows.push_back(static_cast<UINT>(i));
    return rows;
}

// The list is emptied before the type check, so an object that is not a text leaves no rows of the
// previous one behind.
void CPropertyRubyPage::ShowProperty(int, CCptDrawObject* pObject)
{
    m_pObject = pObject;
    auto* pText = dynamic_cast<CCptDrawText*>(pObject);
    m_pList->DeleteAllItems();
    if (pText == nullptr) return;
    // Row 0 stands for the defaults, which pushes ruby i to row i + 1; ShowRow takes the 1 off
    // again.
    m_pList->InsertItem(0, CString());
    m_pList->SetItemText(0, 2, CString(u"共通"));
    const int nRubies = pText->GetRubyCount();
    for (int i = 0; i < nRubies; ++i) {
        const CDrawRuby* pRuby = pText->GetDrawRuby(i);
        CString strStart, strEnd;
        // Start 0 is a real position and is printed, while a negative start leaves the cell empty.
        // For the end, 0 counts as unset too.
        if (pRuby->GetStart() >= 0) strStart.Format(u"%d", pRuby->GetStart());
        if (pRuby->GetEnd() > 0) strEnd.Format(u"%d", pRuby->GetEnd());
        const int nRow = m_pList->InsertItem(i + 1, strStart);
        m_pList->SetItemText(nRow, 1, strEnd);
        // The second argument is a length: a run from 3 to 5 asks for 2 characters.
        m_pList->SetItemText(nRow, 2, pText->GetSelectText(pRuby->GetStart(), pRuby->GetEnd() - pRuby->GetStart()));
        m_pList->SetItemText(nRow, 3, pRuby->GetText());
    }
    // The rows selected before stay selected while they exist; each one
    // selected shows itself, so the last one ends shown.
    const std::vector<UINT> remembered = std::move(m_aSelectRows);
    // The remembered rows are moved to a local first, because selecting a row below can run
    // ShowRow, which assigns m_aSelectRows and would invalidate a loop over the member.
    m_aSelectRows.clear();
    bool bAny = false;
    for (const UINT nRow : remembered) {
        // Valid rows run from 0 to nRubies inclusive. With two rubies, a remembered {1, 3} keeps
        // row 1 and drops row 3.
        if (nRow > static_cast<UINT>(nRubies)) continue;
        m_pList->SetItemState(static_cast<int>(nRow), LVIS_SELECTED, LVIS_SELECTED);
        bAny = true;
    }
    // With nothing left to restore the defaults row is selected, so the page has a row to show and
    // to apply to.
    if (!bAny) m_pList->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // A selection notice shows the row only when it changed the state;
    // the shown row is shown again in any case.
    const std::vector<UINT> selected = ListSelection();
    ShowRow(selected.empty() ? 0 : static_cast<int>(selected.back()));
}

void CPropertyRubyPage::OnListItemChanged()
{
    const NMLISTVIEW& change = m_pList->GetItemChange();
    // Rows losing their selection are ignored, so the controls keep the row they show. A negative
    // item names no single row and is skipped as well.
    if ((change.uNewState & LVIS_SELECTED) == 0 || change.iItem < 0) return;
    ShowRow(change.iItem);
}

// The shown row and the selection are recorded before the text is checked, so they follow the list
// even when no text is attached.
void CPropertyRubyPage::ShowRow(int nRow)
{
    m_nShowRow = nRow;
    m_aSelectRows = ListSelection();
    auto* pText = dynamic_cast<CCptDrawText*>(m_pObject);
    if (pText == nullptr) return;
    CRubySettings s;
    if (nRow == 0) {
        // The values follow the member order of CRubySettings. The ratio becomes whole percent, so
        // 0.5 shows as 50, and RatioSent turns 50 back into 0.5. If the row has no ruby, s keeps
        // its zeros.
        s = {static_cast<int>(pText->GetRubyDefaultPosition()), static_cast<int>(pText->GetRubyDefaultJustfied()),
             static_cast<int>(pText->GetRubyDefaultFitting()), RoundHalfAway(pText->GetRubyDefaultAutoFontSize() * 100),
             static_cast<int>(pText->GetRubyDefaultOffsetX()), static_cast<int>(pText->GetRubyDefaultOffsetY()),
             pText->GetRubyDefaultLinkProperty(), pText->GetRubyDefaultLinkStyle()};
    } else if (const CDrawRuby* pRuby = pText->GetDrawRuby(nRow - 1)) {
        s = {pRuby->GetPosition(), pRuby->GetJustfied(), pRuby->GetFitting(), RoundHalfAway(pRuby->GetAutoFontSize() * 100),
             pRuby->GetOffsetX(), pRuby->GetOffsetY(), pRuby->GetLinkProperty(), pRuby->GetLinkStyle()};
    }
    m_settings = s;
    static_cast<CComboBox*>(GetDlgItem(6603))->SetCurSel(s.nPosition);
    static_cast<CComboBox*>(GetDlgItem(6605))->SetCurSel(s.nJustfied);
    static_cast<CComboBox*>(GetDlgItem(6606))->SetCurSel(s.nFitting);
    const struct {
        UINT nEdit, nSpin;
        int nValue;
        const char16_t* pszUnit;
    } numbers[] = {{6608, 6609, s.nAutoFontPercent, u"%"}, {6612, 6613, s.nOffsetX, u"px"}, {6615, 6616, s.nOffsetY, u"px"}};
    // Edit and spin get the same number, so that the next step of the spin starts from the value
    // on display.
    for (const auto& n : numbers) {
        static_cast<CCptDrawEdit*>(GetDlgItem(static_cast<int>(n.nEdit)))->SetDouble(n.nValue, 0, n.pszUnit, nullptr);
        static_cast<CSpinButtonCtrl*>(GetDlgItem(static_cast<int>(n.nSpin)))->SetPos32(n.nValue);
    }
    CheckItem(6617, s.nLinkProperty != 0 ? TRUE : FALSE);
    CheckItem(6618, s.nLinkStyle != 0 ? TRUE : FALSE);
    // This flag is read from the text itself, not from the ruby, and so is the same whichever row
    // is shown.
    CheckItem(6619, pText->GetDecorateRubyOff() != 0 ? TRUE : FALSE);
    // What the operator changes from here is measured against this row.
    if (!IsShowing()) TakeShownReadings();
}

void CPropertyRubyPage::ApplyProperty()
{
    if (m_pObject == nullptr) return;
    // The selection is read from the list at this moment. Without a selected row there is no
    // target, and no command is sent.
    std::vector<UINT> rows = ListSelection();
    if (rows.empty()) return;
    m_aSelectRows = rows;
    // The command needs the row list besides the usual arguments, so a lambda supplies it. It
    // holds rows by reference and must not outlive this call.
    ApplyFields([&rows](CCptDrawCommand& command, int nID, int nKind,
                        void* pValue) { return command.SetActivePropertyRuby(rows, nID, nKind, pValue); },
                IDS_UNDO_RUBY_PROPERTY);
}
