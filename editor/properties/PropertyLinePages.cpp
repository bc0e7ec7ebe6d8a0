/*
 * Two property pages: one edits the end points of a CCptDrawLine, the other the point list of a
 * CCptDrawPoly. Both load their controls in ShowProperty and send edits through ApplyFields,
 * driven by the table from GetFields. The point page has two more paths to the engine: its buttons
 * call SetActivePropertyPoly directly, and a click in the list calls SelectPoint; both then record
 * undo and refresh the views themselves. Since filling the list raises the same notification as a
 * click, m_bFilling has to be set for the whole of ShowProperty.
 */
#include "editor/properties/PropertyLinePages.h"

#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawListCtrl.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/document/CptDrawDoc.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawLine.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/primitives/KWRound.h"

namespace {

constexpr UINT IDS_UNDO_SELECT_POINT = 19978;
constexpr UINT IDS_UNDO_LINE_PROPERTY = 20016;
constexpr UINT IDS_UNDO_POLY_PROPERTY = 20017;
constexpr UINT IDC_POINT_LIST = 6701;
constexpr UINT IDC_POINT_LABEL = 6705;
constexpr UINT IDC_POINT_X = 6707;
constexpr UINT IDC_POINT_Y = 6710;

// The end points as typed doubles against the rounded ones shown.
const CPropertyField s_lineFields[] = {
    {6102, EPropertyReading::Real, 1, 3}, {6105, EPropertyReading::Real, 2, 3},
    {6108, EPropertyReading::Real, 3, 3}, {6111, EPropertyReading::Real, 4, 3},
};

// The property ids start at 4 because the point buttons send 1 to 3 through the same setter,
// SetActivePropertyPoly. A new field must stay clear of those numbers.
const CPropertyField s_polyFields[] = {
    {IDC_POINT_X, EPropertyReading::Real, 4, 3}, {IDC_POINT_Y, EPropertyReading::Real, 5, 3},
    {6713, EPropertyReading::Check, 6, 1},       {6714, EPropertyReading::Check, 7, 1},
};

// The point buttons stay for one figure: the engine edits points of a
// single selection only.
bool IsSeveralPointLists(int nKind) { return nKind == 1003 || nKind == 1007 || nKind == 1008 || nKind == 1014; }

}  // namespace

// ---- line ----------------------------------------------------------------------------------------

CPropertyLinePage::CPropertyLinePage() : CPropertyBasePage(259, CSize(251, 159)) {}

CPropertyLinePage::~CPropertyLinePage() = default;

std::span<const CPropertyField> CPropertyLinePage::GetFields() const { return s_lineFields; }

BOOL CPropertyLinePage::OnInitDialog()
{
    CPropertyBasePage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V;
    CreateItems({
        {6101, u"STATIC", u"X1座標 : ", V, 0, 0, 0, 0},
        {6102, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6104, u"STATIC", u"Y1座標 : ", V, 0, 0, 0, 0},
        {6105, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6107, u"STATIC", u"X2座標 : ", V, 0, 0, 0, 0},
        {6108, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6110, u"STATIC", u"Y2座標 : ", V, 0, 0, 0, 0},
        {6111, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
    });
    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY;
    // The first point on the left, the second on the right; x above y.
    for (UINT nLabel : {6101u, 6104u, 6107u, 6110u}) {
        // Caption, edit and spin have consecutive ids, such as 6101, 6102 and 6103. The spins are
        // not in the list above, so each must be made here before MoveSpinRow can place it.
        MakeSpin(nLabel + 2, nLabel + 1, -9999, 99999);
        const bool bSecond = nLabel >= 6107;
        const bool bY = nLabel == 6104 || nLabel == 6110;
        // For 6110 both tests hold, which puts it in the right column at 2 * L + 8 * U and in the
        // second row at H + 2 * T.
        MoveSpinRow(nLabel, nLabel + 1, nLabel + 2, bSecond ? 2 * L + 8 * U : L, bY ? H + 2 * T : T);
    }
    RouteToApply({6102, 6105, 6108, 6111});
    return TRUE;
}

void CPropertyLinePage::ShowProperty(int, CCptDrawObject* pObject)
{
    m_pObject = pObject;
    auto* pLine = dynamic_cast<CCptDrawLine*>(pObject);
    if (pLine == nullptr) return;
    const CDblPoint p1 = pLine->GetPoint1(), p2 = pLine->GetPoint2();
    const struct {
        UINT nEdit;
        double dValue;
    } values[] = {{6102, p1.x}, {6105, p1.y}, {6108, p2.x}, {6111, p2.y}};
    for (const auto& v : values) {
        // Rounding concerns the display; the line keeps its exact coordinates. An end at 12.7
        // shows as 13, and an untouched field is compared with that 13, not with 12.7, so it does
        // not count as an edit.
        const int n = RoundHalfAway(v.dValue);
        PageEdit(*this, v.nEdit)->SetDouble(n, 0, u"px", nullptr);
        // The spin gets the same whole number as the edit, so the two agree after another line has
        // been shown.
        PageSpin(*this, v.nEdit + 1)->SetPos32(n);
    }
}

void CPropertyLinePage::ApplyProperty()
{
    if (m_pObject == nullptr) return;
    ApplyFields(&CCptDrawCommand::SetActivePropertyLine, IDS_UNDO_LINE_PROPERTY);
}

// ---- point list ----------------------------------------------------------------------------------

CPropertyPolyPage::CPropertyPolyPage() : CPropertyBasePage(265, CSize(251, 159)) {}

// Defaulted here, where CCptDrawListCtrl is a complete type, which the owning pointer m_pList
// needs to delete it. As a member, the list is destroyed before the base part of the page it was
// created on.
CPropertyPolyPage::~CPropertyPolyPage() = default;

std::span<const CPropertyField> CPropertyPolyPage::GetFields() const { return s_polyFields; }

BOOL CPropertyPolyPage::OnInitDialog()
{
    CPropertyBasePage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V, CHECK = BS_AUTOCHECKBOX | V;
    CreateItems({
        {6702, u"BUTTON", u"挿入", BS_PUSHBUTTON | V, 0, 0, 0, 0},
        {6703, u"BUTTON", u"追加", BS_PUSHBUTTON | V, 0, 0, 0, 0},
        {6704, u"BUTTON", u"削除", BS_PUSHBUTTON | V, 0, 0, 0, 0},
        {IDC_POINT_LABEL, u"STATIC", u"座標１ : ", V, 0, 0, 0, 0},
        {6706, u"STATIC", u"X座標 : ", V, 0, 0, 0, 0},
        {IDC_POINT_X, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6709, u"STATIC", u"Y座標 : ", V, 0, 0, 0, 0},
        {IDC_POINT_Y, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6712, u"STATIC", nullptr, V, 0, 0, 0, 0},
        {6713, u"BUTTON", u"閉じる", CHECK, 0, 0, 0, 0},
        {6714, u"BUTTON", u"制御点連動", CHECK, 0, 0, 0, 0},
    });
    // The list is made apart from CreateItems and owned by m_pList. LVS_SINGLESEL fits a figure
    // that has one selected point at a time, and LVS_SHOWSELALWAYS keeps that row marked while the
    // focus is in the coordinate edits.
    m_pList = std::make_unique<CCptDrawListCtrl>(this, LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS |
                                                           LVS_SINGLESEL);
    m_pList->SetDlgCtrlID(static_cast<int>(IDC_POINT_LIST));
    m_pList->setFont(font());
    // Added to the styles already set. Without it a click would select a row only through its
    // first column, not through X or Y.
    m_pList->SetExtendedStyle(m_pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_pList->InsertColumn(0, CString(u"NO"), LVCFMT_LEFT, 29);
    m_pList->InsertColumn(1, CString(u"X"), LVCFMT_RIGHT, 46);
    m_pList->InsertColumn(2, CString(u"Y"), LVCFMT_RIGHT, 46);
    // Capturing this is sound because the page owns the list, so the handler does not outlive it.
    m_pList->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == LVN_ITEMCHANGED) OnListItemChanged();
    });
    MakeSpin(6708, IDC_POINT_X, -999, 99999);
    MakeSpin(6711, IDC_POINT_Y, -999, 99999);

    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY, B = g_nBorderX;
    // Eight rows of height H with the gaps between them; the final - T drops the gap after the
    // last one.
    m_pList->setGeometry(L, T, 8 * U, 8 * (H + T) - T);
    const int X = 2 * L + 8 * U;
    int y = T;
    for (UINT nButton : {6702u, 6703u, 6704u}) MoveItem(nButton, X + static_cast<int>(nButton - 6702) * (3 * U + L), y, 3 * U, H);
    y += H + T;
    MoveItem(IDC_POINT_LABEL, X, y, 6 * U, H - B);
    y += H + T;
    MoveSpinRow(6706, IDC_POINT_X, 6708, X, y, 3, 3);
    y += H + T;
    MoveSpinRow(6709, IDC_POINT_Y, 6711, X, y, 3, 3);
    y += H + T;
    // As wide as the three buttons above: three times 3 * U plus the two margins between them.
    MoveItem(6712, X, y, 9 * U + 2 * L, 2 * B);
    y += 2 * B + T;
    MoveItem(6713, X, y, 4 * U, H);
    MoveItem(6714, X + 4 * U + L, y, 4 * U, H);

    RouteToApply({IDC_POINT_X, IDC_POINT_Y, 6713, 6714});
    for (UINT nButton : {6702u, 6703u, 6704u}) {
        // nButton is captured by value, since the handler runs long after the loop variable is
        // gone. Subtracting 6701 turns the id into the command: 6702 inserts as 1, 6703 appends as
        // 2, 6704 deletes as 3.
        GetDlgItem(static_cast<int>(nButton))->SetNotifyHandler([this, nButton](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnPointButton(static_cast<int>(nButton - 6701));
        });
    }
    return TRUE;
}

// With no point selected, ShowProperty empties and disables both coordinate edits. Their reading
// is then a fixed -1 in both number members instead of whatever the empty text would give. Enabled
// edits and the two check boxes go to the base class.
CPropertyReading CPropertyPolyPage::ReadField(const CPropertyField& field) const
{
    if (field.nControl == IDC_POINT_X || field.nControl == IDC_POINT_Y) {
        const CWnd* pEdit = GetDlgItem(static_cast<int>(field.nControl));
        if (pEdit != nullptr && !pEdit->IsWindowEnabled()) {
            CPropertyReading r;
            r.n = -1;
            r.d = -1;
            return r;
        }
    }
    return CPropertyBasePage::ReadField(field);
}

void CPropertyPolyPage::ShowProperty(int nKind, CCptDrawObject* pObject)
{
    m_pObject = pObject;
    auto* pPoly = dynamic_cast<CCptDrawPoly*>(pObject);
    // Deleting, inserting and selecting rows below can each raise LVN_ITEMCHANGED. Without this
    // flag, merely showing a figure would reach SelectPoint and could add undo steps. Any return
    // added after this line has to reset it, as the early one does.
    m_bFilling = TRUE;
    m_pList->DeleteAllItems();
    if (pPoly == nullptr) {
        m_bFilling = FALSE;
        return;
    }
    for (int i = 0; i < pPoly->GetSize(); ++i) {
        const CDblPoint pt = pPoly->GetAt(i);
        CString strNo, strX, strY;
        strNo.Format(u"%3d", i + 1);
        strX.Format(u"%d", RoundHalfAway(pt.x));
        strY.Format(u"%d", RoundHalfAway(pt.y));
        // The text goes to the row InsertItem returns. Rows follow the order of the points, which
        // the selection below and OnListItemChanged depend on.
        const int nRow = m_pList->InsertItem(i, strNo);
        m_pList->SetItemText(nRow, 1, strX);
        m_pList->SetItemText(nRow, 2, strY);
    }
    const BOOL bSelected = pPoly->IsSelectPoint() != 0 ? TRUE : FALSE;
    CWnd* pLabel = GetDlgItem(static_cast<int>(IDC_POINT_LABEL));
    if (bSelected) {
        // Points are counted from 1 and rows from 0, so selected point 3 marks row 2.
        // OnListItemChanged makes the opposite step with iItem + 1.
        const int nRow = pPoly->GetSelect() - 1;
        m_pList->SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Scrolls a long list to the selected row; FALSE asks for the whole row, not just a part
        // of it.
        m_pList->EnsureVisible(nRow, FALSE);
        CString strLabel;
        strLabel.Format(u"頂点%d", pPoly->GetSelect());
        pLabel->SetWindowText(strLabel);
        const struct {
            UINT nEdit, nSpin;
            double dValue;
        } coordinates[] = {{IDC_POINT_X, 6708, pPoly->GetSelPointX()}, {IDC_POINT_Y, 6711, pPoly->GetSelPointY()}};
        for (const auto& c : coordinates) {
            const int n = RoundHalfAway(c.dValue);
            PageEdit(*this, c.nEdit)->SetDouble(n, 0, u"pt", nullptr);
            PageSpin(*this, c.nSpin)->SetPos32(n);
        }
    } else {
        pLabel->SetWindowText(CString());
        PageEdit(*this, IDC_POINT_X)->SetWindowText(CString());
        PageEdit(*this, IDC_POINT_Y)->SetWindowText(CString());
    }
    // More than appearance: ReadField takes the disabled state of the edits as the sign that no
    // point is selected.
    for (UINT nID : {IDC_POINT_X, 6708u, IDC_POINT_Y, 6711u}) EnableItem(nID, bSelected);
    const BOOL bButtons = IsSeveralPointLists(nKind) ? FALSE : TRUE;
    for (UINT nID : {6702u, 6703u, 6704u}) EnableItem(nID, bButtons);
    // Set even when the boxes are hidden below, because s_polyFields still lists them and their
    // state should match the figure.
    CheckItem(6713, pPoly->GetOption1() != 0 ? TRUE : FALSE);
    CheckItem(6714, pPoly->GetOption2() != 0 ? TRUE : FALSE);
    // The remainder drops the thousand that marks several figures, so 8 and 1008 both show the two
    // boxes, 14 and 1014 just the closing one, and 1003 neither.
    const int nPlain = nKind % 1000;
    ShowItem(6713, nPlain == 8 || nPlain == 14 ? TRUE : FALSE);
    ShowItem(6714, nPlain == 8 ? TRUE : FALSE);
    m_bFilling = FALSE;
}

void CPropertyPolyPage::ApplyProperty()
{
    if (m_pObject == nullptr) return;
    ApplyFields(&CCptDrawCommand::SetActivePropertyPoly, IDS_UNDO_POLY_PROPERTY);
}

void CPropertyPolyPage::OnPointButton(int nCommand)
{
    CCptDrawDoc* pDoc = GetActivePropertyDoc();
    if (pDoc == nullptr || pDoc->GetCommand() == nullptr) return;
    CCptDrawCommand& command = *pDoc->GetCommand();
    auto* pPoly = dynamic_cast<CCptDrawPoly*>(command.GetLayerCtrl()->GetOneActiveObject());
    // Count and selection are taken before the command, which changes this same figure. Comparing
    // them afterwards tells a real change from an empty success, and relies on the command editing
    // the figure in place rather than replacing it.
    const int nPoints = pPoly != nullptr ? pPoly->GetSize() : 0;
    const int nSelect = pPoly != nullptr ? pPoly->GetSelect() : 0;
    if (command.SetActivePropertyPoly(nCommand, 0, nullptr) == 0 || pPoly == nullptr) return;
    // The delete answers success also when it removed nothing (no selected
    // point, or the figure at its fewest points): that is no change of the
    // caption and no step to undo.
    if (pPoly->GetSize() != nPoints) {
        // Reached when the number of points differs, for instance 5 before and 4 after a delete.
        pDoc->SetModifiedFlag(TRUE);
        pDoc->AddUndo(IDS_UNDO_POLY_PROPERTY, 0);
        pDoc->UpdateAllViews(nullptr, HINT_PROPERTIES_CHANGED, nullptr);
    } else if (pPoly->GetSelect() != nSelect) {
        // Such a delete still steps the selection back; the page and the
        // canvas follow it.
        pDoc->UpdateAllViews(nullptr, HINT_OBJECT_EDITED, nullptr);
    }
}

// Turns a click on a row into the engine's point selection. The refresh at its end may fill the
// list again through ShowProperty, where m_bFilling stops the notifications from coming back here.
void CPropertyPolyPage::OnListItemChanged()
{
    if (m_bFilling) return;
    const NMLISTVIEW& change = m_pList->GetItemChange();
    // A change of selection is reported for the row losing it as well as for the one gaining it.
    // Going from row 2 to row 5, the report for row 2 lacks LVIS_SELECTED in its new state and is
    // dropped; the one for row 5 passes and selects point 6. Pure focus changes fail the test too.
    if (change.iItem < 0 || (change.uNewState & LVIS_SELECTED) == 0 || (change.uOldState & LVIS_SELECTED) != 0) return;
    CCptDrawDoc* pDoc = GetActivePropertyDoc();
    if (pDoc == nullptr || pDoc->GetCommand() == nullptr) return;
    // The engine refuses the point already selected.
    if (pDoc->GetCommand()->SelectPoint(change.iItem + 1) == 0) return;
    // Selecting a point can be undone, but unlike an insert or delete it does not set the modified
    // flag here.
    pDoc->AddUndo(IDS_UNDO_SELECT_POINT, 0);
    pDoc->UpdateAllViews(nullptr, HINT_OBJECT_EDITED, nullptr);
}
