/*
 * Shows and edits the settings of a CCptDrawGroup: its rotation, its composition flags and its
 * alignment. OnInitDialog builds the controls, ShowProperty loads them from the group and
 * remembers the object, and ApplyProperty passes the setter and undo id to ApplyFields, with the
 * field table supplied through GetFields. The rotation passes through a sign on its way in and
 * out, so ShowProperty and GroupRotationSent have to change together.
 */
#include "editor/properties/PropertyGroupPage.h"

#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/LayoutUnits.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/objects/CptDrawGroup.h"

namespace {

constexpr UINT IDS_UNDO_GROUP_PROPERTY = 20018;
constexpr UINT IDC_GROUP_ROTATION_EDIT = 6202;
constexpr UINT IDC_CUTOUT_TARGET = 6215;

// Unlike the figure's, the group's rotation stays a double.
void GroupRotationSent(CPropertyReading& r) { r.d *= GetObjectRotationSign(); }

// Ids 1 to 10 in the order they are compared. The cut-out box is hidden
// and always mirrors the stored flag, so it never differs.
const CPropertyField s_groupFields[] = {
    {IDC_GROUP_ROTATION_EDIT, EPropertyReading::Real, 1, 3, GroupRotationSent},
    {6204, EPropertyReading::Check, 2, 1},
    {6205, EPropertyReading::Check, 3, 1},
    {6206, EPropertyReading::Check, 4, 1},
    {6207, EPropertyReading::Check, 5, 1},
    {6208, EPropertyReading::Check, 6, 1},
    {6210, EPropertyReading::Index, 7, 2},
    {6212, EPropertyReading::Int, 8, 2},
    {6214, EPropertyReading::Int, 9, 2},
    {IDC_CUTOUT_TARGET, EPropertyReading::Check, 10, 1},
};

}  // namespace

CPropertyGroupPage::CPropertyGroupPage() : CPropertyBasePage(260, CSize(251, 159)) {}

CPropertyGroupPage::~CPropertyGroupPage() = default;

std::span<const CPropertyField> CPropertyGroupPage::GetFields() const { return s_groupFields; }

BOOL CPropertyGroupPage::OnInitDialog()
{
    CPropertyBasePage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V, CHECK = BS_AUTOCHECKBOX | V;
    CreateItems({
        {6201, u"STATIC", u"回転 : ", V, 0, 0, 0, 0},
        {IDC_GROUP_ROTATION_EDIT, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6204, u"BUTTON", u"相対座標グループ(文字列グループ)", CHECK, 0, 0, 0, 0},
        {6205, u"BUTTON", u"表面色有効化", CHECK, 0, 0, 0, 0},
        {6206, u"BUTTON", u"くり抜き有効化", CHECK, 0, 0, 0, 0},
        {6207, u"BUTTON", u"クリッピングマスク", CHECK, 0, 0, 0, 0},
        {6208, u"BUTTON", u"非表示オブジェクトを装飾の対象としない", CHECK, 0, 0, 0, 0},
        {6209, u"STATIC", u"揃え", V, 0, 0, 0, 0},
        {6210, u"COMBOBOX", nullptr, CBS_DROPDOWNLIST | V, 0, 0, 0, 0},
        {6211, u"STATIC", u"X: ", V, 0, 0, 0, 0},
        {6212, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6213, u"STATIC", u"Y: ", V, 0, 0, 0, 0},
        {6214, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {IDC_CUTOUT_TARGET, u"BUTTON", u"切り出し対象とする", BS_AUTOCHECKBOX, 0, 0, 0, 0},
    });
    // List positions are the stored alignment types, 0 for none and 1 to 9 for the anchors row by
    // row. ShowProperty selects by that number, so the order must stay.
    AddComboItems(6210, {u"無し", u"左上", u"中上", u"右上", u"左中", u"中中", u"右中", u"左下", u"中下", u"右下"});
    // The rotation spin adds its step to whatever the edit shows.
    MakeSpin(6203, IDC_GROUP_ROTATION_EDIT, -360, 360, 2);

    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY, G = g_nGapX, B = g_nBorderX;
    int y = T;
    MoveSpinRow(6201, IDC_GROUP_ROTATION_EDIT, 6203, L, y, 2, 3);
    for (UINT nBox : {6204u, 6205u, 6206u, 6207u}) {
        y += H + T;
        MoveItem(nBox, L, y, 8 * U, H);
    }
    y += H + T;
    // Placed outside the loop because its long caption needs 16 cells instead of 8.
    MoveItem(6208, L, y, 16 * U, H);
    y += H + T;
    MoveItem(6209, L, y, 2 * U, H - B);
    MoveItem(6210, L + 2 * U, y, 3 * U, H);
    // The offsets add up from the left: heading 2 cells, list 3, caption 1, edit 3, with a gap
    // before either caption. Hence 5 * U + G for X and 9 * U + 2 * G for Y.
    MoveItem(6211, L + 5 * U + G, y, U, H - B);
    MoveItem(6212, L + 6 * U + G, y, 3 * U, H);
    MoveItem(6213, L + 9 * U + 2 * G, y, U, H - B);
    MoveItem(6214, L + 10 * U + 2 * G, y, 3 * U, H);
    // This box was created without WS_VISIBLE and gets no MoveItem, so showing it would take a
    // position as well. It has to exist even so, because ShowProperty sets it and the field table
    // reads it.
    ShowItem(IDC_CUTOUT_TARGET, FALSE);

    RouteToApply({IDC_GROUP_ROTATION_EDIT, 6212, 6214, 6204, 6205, 6206, 6207, 6208, IDC_CUTOUT_TARGET, 6210});
    return TRUE;
}

void CPropertyGroupPage::ShowProperty(int, CCptDrawObject* pObject)
{
    m_pObject = pObject;
    auto* pGroup = dynamic_cast<CCptDrawGroup*>(pObject);
    if (pGroup == nullptr) return;
    // The sign is applied here and again by GroupRotationSent when the value is sent. For a sign
    // of 1 or -1 the two cancel: with -1, a stored 30 is shown as -30 and goes back as 30.
    static_cast<CCptDrawEdit*>(GetDlgItem(IDC_GROUP_ROTATION_EDIT))
        ->SetDouble(pGroup->GetRotationAngle() * GetObjectRotationSign(), 2, u"°", nullptr);
    CheckItem(6204, pGroup->GetTextGroup() != 0 ? TRUE : FALSE);
    // These flags count as set only when they equal 1, while the text group flag above accepts any
    // nonzero value. A stored 2 would check 6204 but leave 6205 unchecked.
    const struct {
        UINT nID;
        int nValue;
    } flags[] = {{6205, pGroup->GetFillOn()},         {6206, pGroup->GetHollowOut()},
                 {6207, pGroup->GetClippingMask()},   {6208, pGroup->GetApplyHideObject()},
                 {IDC_CUTOUT_TARGET, pGroup->GetCutoutTarget()}};
    for (const auto& f : flags) CheckItem(f.nID, f.nValue == 1 ? TRUE : FALSE);
    static_cast<CComboBox*>(GetDlgItem(6210))->SetCurSel(pGroup->GetAlignType());
    static_cast<CCptDrawEdit*>(GetDlgItem(6212))->SetDouble(pGroup->GetAlignX(), 0, u"px", nullptr);
    static_cast<CCptDrawEdit*>(GetDlgItem(6214))->SetDouble(pGroup->GetAlignY(), 0, u"px", nullptr);
}

void CPropertyGroupPage::ApplyProperty()
{
    if (m_pObject == nullptr) return;
    ApplyFields(&CCptDrawCommand::SetActivePropertyGroup, IDS_UNDO_GROUP_PROPERTY);
}
