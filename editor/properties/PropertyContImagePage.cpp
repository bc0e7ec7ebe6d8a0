/*
 * Edits an ordered list of picture files together with the numbers that place and time them. The
 * numbers go out field by field through ApplyProperty; the list goes out whole through
 * OnListButton, which rebuilds it from the rows on screen, sends it and records the undo step
 * itself. That update brings the page back to ShowProperty, which refills the list and uses
 * m_aSelectAgain, left by the button, to restore selection and scroll position once. OnInitDialog
 * creates the list control, so it must run before the other two.
 */
#include "editor/properties/PropertyContImagePage.h"

#include <algorithm>

#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawListCtrl.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/document/CptDrawDoc.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/objects/CptDrawContImage.h"

namespace {

constexpr UINT IDS_UNDO_CONT_IMAGE_PROPERTY = 20022;
constexpr UINT IDC_CONTIMAGE_LIST = 8401;
constexpr UINT IDC_CONT_IMAGE_ASPECT = 8424;

// In the order the buttons are stacked beside the list, from the top down. ShowProperty enables
// and disables the same set.
constexpr UINT s_listButtons[] = {8437, 8438, 8439, 8440, 8441, 8443};

// DispFrame, position and size, then the waits and the loop count.
const CPropertyField s_contImageFields[] = {
    {8406, EPropertyReading::Int, 1, 2},  {8409, EPropertyReading::Real, 2, 3}, {8414, EPropertyReading::Real, 3, 3},
    {8418, EPropertyReading::Real, 4, 3}, {8422, EPropertyReading::Real, 5, 3}, {8426, EPropertyReading::Int, 8, 2},
    {8429, EPropertyReading::Int, 9, 2},  {8432, EPropertyReading::Int, 10, 2}, {8435, EPropertyReading::Int, 11, 2},
};

// The edit each position or size id is typed into.
UINT TypedEdit(int nID)
{
    // The caller passes ids 2 to 5 alone, so the default stands for 5.
    switch (nID) {
    case 2: return 8409;
    case 3: return 8414;
    case 4: return 8418;
    default: return 8422;
    }
}

// Moves every selected row one place (nStep -1 up, +1 down), the one
// nearest that edge first. A row stays at the edge, and also when the row
// it would change places with is a selected row that stayed, so a block of
// selected rows at the edge keeps its order. rows (ascending) follow their
// paths; true when anything moved.
bool MoveRows(std::vector<CString>& paths, std::vector<UINT>& rows, int nStep)
{
    const int nCount = static_cast<int>(paths.size());
    std::vector<bool> stayed(paths.size(), false);
    bool bMoved = false;
    // Moves the k-th selected row or marks it as stayed. With A B C D, rows 0, 1 and 3 and a step
    // of -1, row 0 is at the edge and stays, row 1 is held by it, and row 3 changes places with
    // row 2: A B D C, with rows 0, 1 and 2 selected.
    const auto step = [&](size_t k) {
        const int i = static_cast<int>(rows[k]);
        const int j = i + nStep;
        if (j < 0 || j >= nCount || stayed[static_cast<size_t>(j)]) {
            stayed[static_cast<size_t>(i)] = true;
            return;
        }
        std::swap(paths[static_cast<size_t>(i)], paths[static_cast<size_t>(j)]);
        rows[k] = static_cast<UINT>(j);
        bMoved = true;
    };
    // The direction of the walk matters. Moving rows 1 and 2 of A B C up from the lower index
    // gives B C A; starting with row 2 would give C A B and leave rows 0 and 1 naming C and A,
    // although B was selected.
    if (nStep < 0)
        for (size_t k = 0; k < rows.size(); ++k) step(k);
    else
        for (size_t k = rows.size(); k-- > 0;) step(k);
    return bMoved;
}

}  // namespace

CPropertyContImagePage::CPropertyContImagePage() : CPropertyMediaPage(287, CSize(417, 210)) {}

CPropertyContImagePage::~CPropertyContImagePage() = default;

// Ids 6 and 7 have no row in this table: ApplyProperty derives them from 4 and 5 when the aspect
// box is checked.
std::span<const CPropertyField> CPropertyContImagePage::GetFields() const { return s_contImageFields; }

BOOL CPropertyContImagePage::OnInitDialog()
{
    CPropertyMediaPage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V, BUTTON = BS_PUSHBUTTON | V;
    CreateItems({
        {8437, u"BUTTON", u"...", BUTTON, 0, 0, 0, 0},
        {8438, u"BUTTON", u"↑", BUTTON, 0, 0, 0, 0},
        {8439, u"BUTTON", u"↓", BUTTON, 0, 0, 0, 0},
        {8440, u"BUTTON", u"D", BUTTON, 0, 0, 0, 0},
        {8441, u"BUTTON", u"A", BUTTON, 0, 0, 0, 0},
        {8443, u"BUTTON", u"I", BUTTON, 0, 0, 0, 0},
        {8402, u"STATIC", u"総枚数 : ", V, 0, 0, 0, 0},
        {8403, u"EDIT", nullptr, EDIT | ES_READONLY, 0, 0, 0, 0},
        {8405, u"STATIC", u"表示コマ : ", V, 0, 0, 0, 0},
        {8406, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {8410, u"STATIC", nullptr, V, 0, 0, 0, 0},
        {8408, u"STATIC", u"X座標 : ", V, 0, 0, 0, 0},
        {8409, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {8413, u"STATIC", u"Y座標 : ", V, 0, 0, 0, 0},
        {8414, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {8416, u"STATIC", u"幅 : ", V, 0, 0, 0, 0},
        {8417, u"STATIC", u"0000 ", V, 0, 0, 0, 0},
        {8418, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {8420, u"STATIC", u"高さ : ", V, 0, 0, 0, 0},
        {8421, u"STATIC", u"0000 ", V, 0, 0, 0, 0},
        {8422, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {IDC_CONT_IMAGE_ASPECT, u"BUTTON", u"", BS_AUTOCHECKBOX | V, 0, 0, 0, 0},
        {8411, u"STATIC", nullptr, V, 0, 0, 0, 0},
        {8425, u"STATIC", u"開始ウェイト: ", V, 0, 0, 0, 0},
        {8426, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {8428, u"STATIC", u"表示ウェイト: ", V, 0, 0, 0, 0},
        {8429, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {8431, u"STATIC", u"切替ウェイト: ", V, 0, 0, 0, 0},
        {8432, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {8434, u"STATIC", u"ループ回数 : ", V, 0, 0, 0, 0},
        {8435, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
    });
    SetItemPictures(8438, 21333, 21334);
    SetItemPictures(8439, 21331, 21332);
    SetItemPictures(8440, 21413, 21414);
    SetItemPictures(8441, 21409, 21410);
    SetItemPictures(8443, 21411, 21412);
    MakeValueBoxes({8417, 8421});
    MakeAspectBox(IDC_CONT_IMAGE_ASPECT);
    // Each spin is given its edit's id, so the edits have to exist by now. The frame shown is the
    // one range that starts below zero, at -1.
    MakeSpin(8404, 8403, 0, 999);
    MakeSpin(8407, 8406, -1, 9999);
    MakeSpin(8412, 8409, 0, 9999);
    MakeSpin(8415, 8414, 0, 9999);
    MakeSpin(8419, 8418, 1, 9999);
    MakeSpin(8423, 8422, 1, 9999);
    MakeSpin(8427, 8426, 0, 9999);
    MakeSpin(8430, 8429, 0, 9999);
    MakeSpin(8433, 8432, 0, 9999);
    MakeSpin(8436, 8435, 0, 999);

    const int U = g_nCellWidth, H = g_nRowHeight, MX = g_nMarginX, MY = g_nMarginY, S = g_nBorderX;
    const int W = 3 * MX + 20 * U, HL = H - S, P = H + MY;
    m_pList = std::make_unique<CCptDrawListCtrl>(this, LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS);
    m_pList->SetDlgCtrlID(static_cast<int>(IDC_CONTIMAGE_LIST));
    m_pList->setFont(font());
    m_pList->SetExtendedStyle(m_pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // The list gives up one cell and one gap on the right, where the column of buttons stands. The
    // path column takes what the name column leaves, less room for the scroll bar.
    const int nListWidth = W - U - g_nGapX;
    const int nNameWidth = static_cast<int>(150 * g_dScaleX);
    m_pList->InsertColumn(0, CString(u"ファイル名"), LVCFMT_LEFT, nNameWidth);
    m_pList->InsertColumn(1, CString(u"パス"), LVCFMT_LEFT, nListWidth - nNameWidth - 2 * g_nHScrollHeight);
    m_pList->setGeometry(MX, MY, nListWidth, 4 * H + 3 * MY);
    for (size_t i = 0; i < std::size(s_listButtons); ++i)
        MoveItem(s_listButtons[i], MX + W - U, MY + static_cast<int>(i) * (H + g_nGapY), U, H);

    // A number row from x: label nLabel, its edit and the edit's spin.
    const auto number = [&](UINT nLabel, int x, int y) {
        MoveItem(nLabel, x, y, 3 * U, HL);
        MoveItem(nLabel + 1, x + 3 * U, y, 2 * U, H);
        MoveItem(nLabel + 2, x + 5 * U, y, U, H);
    };
    // The list starts at MY and is 4H + 3MY high, so it ends at 4H + 4MY; one more margin gives
    // this row. A change to the list's height has to be matched here.
    int y = 5 * MY + 4 * H;
    number(8402, MX, y);
    number(8405, 2 * MX + 6 * U, y);
    y += P;
    MoveItem(8410, MX, y, nListWidth, 2 * S);
    y += 2 * S + MY;
    // Two rows of ids: position label, edit and spin, then the size label, the box for the base
    // size, the size edit and its spin. MoveGeometryRows answers the y from which the layout goes
    // on.
    const CGeometryRow rows[2] = {{8408, 8409, 8412, 8416, 8417, 8418, 8419}, {8413, 8414, 8415, 8420, 8421, 8422, 8423}};
    y = MoveGeometryRows(rows, IDC_CONT_IMAGE_ASPECT, y, 2);
    MoveItem(8411, MX, y, W, 2 * S);
    y += 2 * S + MY;
    number(8425, MX, y);
    number(8428, 2 * MX + 6 * U, y);
    number(8431, 3 * MX + 12 * U, y);
    y += P;
    number(8434, MX, y);

    RouteToApply({8403, 8406, 8409, 8414, 8418, 8422, 8426, 8429, 8432, 8435});
    for (UINT nID : s_listButtons) {
        // The id is captured by value, since the handler runs long after the loop variable is
        // gone.
        GetDlgItem(static_cast<int>(nID))->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnListButton(nID);
        });
    }
    return TRUE;
}

CPropertyReading CPropertyContImagePage::ReadField(const CPropertyField& field) const
{
    // The base reading has to come first: the whole number it leaves in r.n is what replaces the
    // decimal below.
    CPropertyReading r = CPropertyMediaPage::ReadField(field);
    // 99.6 typed over a stored 100 is no change; what differs goes out as
    // typed (ApplyProperty reads the decimal again).
    if (field.eReading == EPropertyReading::Real) r.d = r.n;
    return r;
}

void CPropertyContImagePage::ShowProperty(int nKind, CCptDrawObject* pObject)
{
    m_pObject = pObject;
    auto* pImage = dynamic_cast<CCptDrawContImage*>(pObject);
    // Read before the list is emptied, which would lose the scroll position. Without a pending
    // selection the list starts at the top.
    const int nTop = m_aSelectAgain.empty() ? 0 : m_pList->GetTopIndex();
    m_pList->DeleteAllItems();
    // For an object of another type the pending rows are dropped, or they would be selected in the
    // next list shown.
    if (pImage == nullptr) {
        m_aSelectAgain.clear();
        return;
    }
    // The second column must hold the full path: OnListButton reads the paths back from there, not
    // from the object.
    for (int i = 0; i < pImage->GetFileListSize(); ++i) {
        const CString strPath = pImage->GetFileListData(i);
        const int nRow = m_pList->InsertItem(i, GetPathFileName(strPath));
        m_pList->SetItemText(nRow, 1, strPath);
    }
    if (!m_aSelectAgain.empty()) {
        for (UINT nRow : m_aSelectAgain)
            if (nRow != static_cast<UINT>(-1)) m_pList->SetItemState(static_cast<int>(nRow), LVIS_SELECTED, LVIS_SELECTED);
        // Scroll takes pixels, so the kept top row is multiplied by the height of row 0: row 5 at
        // 18 pixels a row gives 90. An empty list has no row 0 and is not scrolled.
        if (RECT rc; m_pList->GetItemRect(0, &rc)) m_pList->Scroll(CSize(0, nTop * (rc.bottom - rc.top)));
        // Cleared after one use, so a later show that no list button caused selects nothing.
        m_aSelectAgain.clear();
    }
    // For kind 1018 the file list can be looked at but not edited; the number fields are not
    // disabled here.
    for (UINT nID : s_listButtons) {
        EnableItem(nID, nKind == 1018 ? FALSE : TRUE);
        GetDlgItem(static_cast<int>(nID))->repaint();
    }

    const auto number = [this](UINT nEdit, UINT nSpin, int nValue) {
        SetSpinEditValue(PageEdit(*this, nEdit), nValue, PageSpin(*this, nSpin));
    };
    number(8403, 8404, pImage->GetFileListSize());
    number(8406, 8407, pImage->GetDispFrame());
    ShowPixels(8409, 8412, pImage->GetImageX());
    ShowPixels(8414, 8415, pImage->GetImageY());
    ShowPixels(8418, 8419, pImage->GetImageW());
    ShowPixels(8422, 8423, pImage->GetImageH());
    SetEditTextFormat(GetDlgItem(8417), u" %d ", pImage->GetImageBaseW());
    SetEditTextFormat(GetDlgItem(8421), u" %d ", pImage->GetImageBaseH());
    number(8426, 8427, pImage->GetStartDelay());
    number(8429, 8430, pImage->GetDispDelay());
    number(8432, 8433, pImage->GetChangeDelay());
    number(8435, 8436, pImage->GetLoopCount());
}

void CPropertyContImagePage::ApplyProperty()
{
    // The lambda below reads the object as a continuous image, so one of another type, or none,
    // ends here.
    if (dynamic_cast<CCptDrawContImage*>(m_pObject) == nullptr) return;
    ApplyFields(
        [this](CCptDrawCommand& command, int nID, int nKind, void* pValue) {
            // ReadField cut the value down to a whole number for the comparison, so the typed
            // decimal is put back before sending: 250.5 typed over 100 differs and goes out as
            // 250.5. The cast relies on ids 2 to 5 being Real rows in the field table.
            if (nID >= 2 && nID <= 5) *static_cast<double*>(pValue) = TypedReal(TypedEdit(nID));
            // With the aspect box checked, width goes out as id 6 instead of 4 and height as 7
            // instead of 5. This has to follow the line above, as TypedEdit does not know the new
            // ids.
            if ((nID == 4 || nID == 5) && IsItemChecked(IDC_CONT_IMAGE_ASPECT)) nID += 2;
            const auto* pImage = dynamic_cast<const CCptDrawContImage*>(m_pObject);
            const auto held = [pImage, nID] {
                return nID == 8 ? pImage->GetStartDelay() : nID == 9 ? pImage->GetDispDelay()
                                : nID == 10 ? pImage->GetChangeDelay() : pImage->GetLoopCount();
            };
            const bool bTiming = nID >= 8 && pImage != nullptr;
            // The held value must be taken before the setter runs. TimingAnswer then gets the
            // setter's answer, the values held before and after, and the value sent.
            const int nBefore = bTiming ? held() : 0;
            const int nAnswer = command.SetActivePropertyContImage(nID, nKind, pValue);
            return bTiming ? TimingAnswer(nAnswer, nBefore, held(), *static_cast<int*>(pValue)) : nAnswer;
        },
        IDS_UNDO_CONT_IMAGE_PROPERTY);
}

void CPropertyContImagePage::OnListButton(UINT nID)
{
    CCptDrawDoc* pDoc = GetActivePropertyDoc();
    if (pDoc == nullptr || pDoc->GetCommand() == nullptr || IsApplyBlocked()) return;
    std::vector<CString> paths;
    for (int i = 0; i < m_pList->GetItemCount(); ++i) paths.push_back(m_pList->GetItemText(i, 1));
    std::vector<UINT> rows;
    // Rows are gathered in ascending order. MoveRows, the deletion from the back and the use of
    // rows.front() for inserting depend on it.
    for (int i = m_pList->GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_pList->GetNextItem(i, LVNI_SELECTED))
        rows.push_back(static_cast<UINT>(i));
    // A new list (8437) and an append (8441) work without a selection; moving, deleting and
    // inserting need at least one row.
    const bool bNeedsRows = nID != 8437 && nID != 8441;
    if (bNeedsRows && rows.empty()) return;

    std::vector<UINT> again;
    std::vector<CString> chosen;
    switch (nID) {
    case 8437:
        if (!OpenImageFilesDialog(chosen)) return;
        // The chosen files replace the whole list. No row is noted for selection, so the next show
        // starts at the top.
        paths = chosen;
        break;
    case 8438:
    case 8439:
        // Nothing that moved is nothing to send (and no step to undo).
        if (!MoveRows(paths, rows, nID == 8438 ? -1 : 1)) return;
        again = rows;
        break;
    case 8440:
        // Deletes from the back, so that the remaining indices stay valid: for rows 1 and 3 of A B
        // C D E, D goes first, then B, which leaves A C E.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) paths.erase(paths.begin() + *it);
        // The engine keeps its list for an empty one yet answers success:
        // that would be a step that changed nothing.
        if (paths.empty()) return;
        again.push_back(static_cast<UINT>(-1));
        break;
    default: {
        if (!OpenImageFilesDialog(chosen)) return;
        // Appending starts at the end, inserting before the first selected row. Three files
        // inserted with rows 2 and 4 selected become rows 2, 3 and 4, and those are selected
        // afterwards.
        const size_t nAt = nID == 8441 ? paths.size() : rows.front();
        paths.insert(paths.begin() + static_cast<std::ptrdiff_t>(nAt), chosen.begin(), chosen.end());
        for (size_t i = 0; i < chosen.size(); ++i) again.push_back(static_cast<UINT>(nAt + i));
        break;
    }
    }
    CStringArray list(paths.begin(), paths.end());
    // An answer of 0 ends here with no undo step, no modified mark and no pending selection.
    if (pDoc->GetCommand()->SetActivePropertyContImageFileList(list) == 0) return;
    // Must be in place before UpdateAllViews, because the refresh it starts is what uses the rows
    // up.
    m_aSelectAgain = std::move(again);
    pDoc->SetModifiedFlag(TRUE);
    pDoc->AddUndo(IDS_UNDO_CONT_IMAGE_PROPERTY, 0);
    pDoc->UpdateAllViews(nullptr, HINT_PROPERTIES_CHANGED, nullptr);
}
