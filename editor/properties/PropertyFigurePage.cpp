/*
 * Shows and edits how a figure is drawn: fill, pen, rotation and the decorations at its start, end
 * and joints. OnInitDialog creates the controls and lays them out from small id tables,
 * ShowProperty fills them from the object's attributes, and ApplyProperty passes the edits to one
 * engine setter by way of the field table. The tables lean on each other through control ids and
 * through their order, so a new number has to be added to several of them. The rotation is the one
 * value that changes on its way, turned by the same sign when shown and when sent.
 */
#include "editor/properties/PropertyFigurePage.h"

#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/LayoutUnits.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/objects/CptDrawObject.h"

namespace {

constexpr UINT IDS_UNDO_FIGURE_PROPERTY = 20012;
constexpr UINT IDC_FIGURE_ROTATION_EDIT = 5519;

// The rotation goes out at single precision, turned by the rotation sign.
void FigureRotationSent(CPropertyReading& r)
{
    // ShowProperty multiplies by the same sign, so the two cancel out: with a sign of -1 a stored
    // -30 shows as 30, and 45 typed over it is sent as -45. Both factors are floats, so the
    // product is rounded to single precision before it is widened again.
    r.d = static_cast<double>(static_cast<float>(r.d) * static_cast<float>(GetObjectRotationSign()));
}

// Ids 1 to 18 in the order they are compared.
const CPropertyField s_figureFields[] = {
    {5502, EPropertyReading::Index, 1, 2}, {5504, EPropertyReading::Int, 2, 2},
    {5507, EPropertyReading::Index, 3, 2}, {5509, EPropertyReading::Int, 4, 2},
    {5512, EPropertyReading::Int, 5, 2},   {5515, EPropertyReading::Index, 6, 2},
    {5517, EPropertyReading::Index, 7, 2}, {IDC_FIGURE_ROTATION_EDIT, EPropertyReading::Real, 8, 3, FigureRotationSent},
    {5523, EPropertyReading::Index, 9, 2}, {5525, EPropertyReading::Int, 10, 2},
    {5528, EPropertyReading::Int, 11, 2},  {5531, EPropertyReading::Int, 12, 2},
    {5534, EPropertyReading::Index, 13, 2}, {5536, EPropertyReading::Int, 14, 2},
    {5539, EPropertyReading::Int, 15, 2},  {5542, EPropertyReading::Int, 16, 2},
    {5545, EPropertyReading::Index, 17, 2}, {5547, EPropertyReading::Int, 18, 2},
};

// The number edits with their spins; the pen rows carry "px".
const struct {
    // The order of the rows is tied to the values array in ShowProperty, which is matched to them
    // by index alone.
    UINT nEdit, nSpin;
    bool bPixels;
} s_numbers[] = {
    {5504, 5505, true},  {5509, 5510, true},  {5512, 5513, true},  {5525, 5526, false}, {5528, 5529, false},
    {5531, 5532, false}, {5536, 5537, false}, {5539, 5540, false}, {5542, 5543, false}, {5547, 5548, false},
};

// The size labels drawn as pictures; start and end rows share them.
const struct {
    // A label id with the two picture ids handed to SetItemPictures. Rows for the start and end
    // decorations differ just in the label.
    UINT nID, nFirst, nSecond;
} s_figurePictures[] = {
    {5524, 21287, 21288}, {5527, 21289, 21296}, {5530, 21297, 21298}, {5535, 21287, 21288},
    {5538, 21289, 21296}, {5541, 21297, 21298}, {5546, 21299, 21300},
};

}  // namespace

CPropertyFigurePage::CPropertyFigurePage() : CPropertyBasePage(253, CSize(251, 159)) {}

CPropertyFigurePage::~CPropertyFigurePage() = default;

std::span<const CPropertyField> CPropertyFigurePage::GetFields() const { return s_figureFields; }

BOOL CPropertyFigurePage::OnInitDialog()
{
    CPropertyBasePage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V, COMBO = CBS_DROPDOWNLIST | V;
    // The spins are missing from this list; MakeSpin adds them below, once their edits exist.
    // Rectangles stay empty until the layout.
    CreateItems({
        {5501, u"STATIC", u"塗り潰し : ", V, 0, 0, 0, 0},
        {5502, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {5503, u"STATIC", u"ペンサイズ  : ", V, 0, 0, 0, 0},
        {5504, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5506, u"STATIC", u"ペンスタイル : ", V, 0, 0, 0, 0},
        {5507, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {5508, u"STATIC", u"実線部分幅 : ", V, 0, 0, 0, 0},
        {5509, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5511, u"STATIC", u"空白部分幅 : ", V, 0, 0, 0, 0},
        {5512, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5514, u"STATIC", u"端点形状 : ", V, 0, 0, 0, 0},
        {5515, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {5516, u"STATIC", u"接合スタイル : ", V, 0, 0, 0, 0},
        {5517, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {5518, u"STATIC", u"回転 : ", V, 0, 0, 0, 0},
        {5519, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5521, u"STATIC", nullptr, V, 0, 0, 0, 0},
        {5522, u"STATIC", u"始点 : ", V, 0, 0, 0, 0},
        {5523, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {5524, u"STATIC", u"サイズ:", V, 0, 0, 0, 0},
        {5525, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5527, u"STATIC", u"長さ:", V, 0, 0, 0, 0},
        {5528, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5530, u"STATIC", u"長さ:", V, 0, 0, 0, 0},
        {5531, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5533, u"STATIC", u"終点 : ", V, 0, 0, 0, 0},
        {5534, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {5535, u"STATIC", u"サイズ:", V, 0, 0, 0, 0},
        {5536, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5538, u"STATIC", u"長さ:", V, 0, 0, 0, 0},
        {5539, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5541, u"STATIC", u"長さ:", V, 0, 0, 0, 0},
        {5542, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5544, u"STATIC", u"接続 : ", V, 0, 0, 0, 0},
        {5545, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {5546, u"STATIC", u"サイズ:", V, 0, 0, 0, 0},
        {5547, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
    });
    // ShowProperty selects entries by the stored number, so the order of each list is part of the
    // data's meaning: in the first, 0 is the outline and 1 the fill.
    AddComboItems(5502, {u"枠線", u"塗り潰し"});
    AddComboItems(5507, {u"実線", u"破線", u"点線", u"一点鎖線", u"二点鎖線"});
    AddComboItems(5515, {u"円", u"角"});
    AddComboItems(5517, {u"デフォルト", u"ラウンド接合", u"べベル接合", u"マイター接合"});
    AddComboItems(5523, {u"なし", u"矢印", u"円"});
    AddComboItems(5534, {u"なし", u"矢印", u"円"});
    AddComboItems(5545, {u"なし", u"円", u"四角", u"三角", u"ひし形"});
    for (const auto& n : s_numbers) MakeSpin(n.nSpin, n.nEdit, 0, 999);
    // The rotation spin adds its step to whatever the edit shows.
    MakeSpin(5520, IDC_FIGURE_ROTATION_EDIT, -360, 360, 2);

    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY, B = g_nBorderX;
    const int HL = H - B;
    int y = T;
    MoveItem(5501, L, y, 4 * U, HL);
    MoveItem(5502, L + 4 * U, y, 4 * U, H);
    // Pen rows: a number on the left, a choice on the right.
    const struct {
        UINT nLabel, nEdit, nSpin, nRightLabel, nCombo;
    } penRows[] = {{5503, 5504, 5505, 5506, 5507}, {5508, 5509, 5510, 5514, 5515}, {5511, 5512, 5513, 5516, 5517}};
    // y moves on before the row is placed, because the fill row above still occupies the starting
    // y. The right half begins 8 cells and one margin further on.
    for (const auto& r : penRows) {
        y += H + T;
        MoveSpinRow(r.nLabel, r.nEdit, r.nSpin, L, y);
        MoveItem(r.nRightLabel, 2 * L + 8 * U, y, 4 * U, HL);
        MoveItem(r.nCombo, 2 * L + 12 * U, y, 4 * U, H);
    }
    y += H + T;
    MoveSpinRow(5518, IDC_FIGURE_ROTATION_EDIT, 5520, L, y);
    y += H + T;
    // A thin line, 2B high, between pen settings and decorations; the step after it is that height
    // plus one margin, not a full row.
    MoveItem(5521, L, y, 20 * U + 3 * L, 2 * B);
    y += 2 * B + T;
    // The decoration rows: a choice, then up to three sizes with a picture each.
    const struct {
        UINT nLabel, nCombo;
        int nSizes;
    } decorations[] = {{5522, 5523, 3}, {5533, 5534, 3}, {5544, 5545, 1}};
    // Here y moves on after the row, since the separator has already left it at the first free
    // place.
    for (const auto& d : decorations) {
        MoveItem(d.nLabel, L, y, 2 * U, HL);
        MoveItem(d.nCombo, L + 2 * U, y, 4 * U, H);
        for (int i = 0; i < d.nSizes; ++i) {
            // The ids run on from the combo box in threes of picture, edit and spin. For combo box
            // 5523 and i = 1 this gives 5527, with edit 5528 and spin 5529. Renumbering one
            // control would break the pattern.
            const UINT nPicture = d.nCombo + 1 + 3 * static_cast<UINT>(i);
            // Each size takes 4 cells and a margin: the first starts at 2L + 6U, the second at 3L
            // + 10U, the third at 4L + 14U.
            const int x = (2 + i) * L + (6 + 4 * i) * U;
            MoveSpinRow(nPicture, nPicture + 1, nPicture + 2, x, y, 1, 2);
        }
        y += H + T;
    }
    for (const auto& p : s_figurePictures) SetItemPictures(p.nID, p.nFirst, p.nSecond);

    // The same eighteen controls as in the field table, combo boxes first. A control left out here
    // would not start an apply when it is edited.
    RouteToApply({5502, 5507, 5515, 5517, 5523, 5534, 5545, 5504, 5509, 5512, 5519, 5525, 5528, 5531, 5536, 5539,
                  5542, 5547});
    return TRUE;
}

void CPropertyFigurePage::ShowProperty(int, CCptDrawObject* pObject)
{
    // Kept even when null, so that ApplyProperty finds no stale object and returns.
    m_pObject = pObject;
    if (pObject == nullptr) return;
    const CDrawInfo& info = *pObject;
    const struct {
        UINT nID;
        LONG nValue;
    } combos[] = {{5502, info.GetFillMode()},       {5507, info.GetPenStyle()},     {5515, info.GetPenType()},
                  {5517, info.GetPenJoint()},       {5523, info.GetArrowBeginType()}, {5534, info.GetArrowEndType()},
                  {5545, info.GetArrowJointType()}};
    for (const auto& c : combos) static_cast<CComboBox*>(GetDlgItem(static_cast<int>(c.nID)))->SetCurSel(c.nValue);
    // Listed in the order of s_numbers: the three pen sizes, three for the start, three for the
    // end, one for the joints.
    const LONG values[] = {info.GetPenSize(),        info.GetPenDashSize(),    info.GetPenSpaceSize(),
                           info.GetArrowBeginSize(), info.GetArrowBeginSize2(), info.GetArrowBeginSize3(),
                           info.GetArrowEndSize(),   info.GetArrowEndSize2(),   info.GetArrowEndSize3(),
                           info.GetArrowJointSize()};
    // Catches a row added to one list and not the other. It compares lengths alone, so two values
    // in the wrong order would still compile and land in each other's edits.
    static_assert(std::size(values) == std::size(s_numbers));
    for (size_t i = 0; i < std::size(s_numbers); ++i) {
        auto* pEdit = static_cast<CCptDrawEdit*>(GetDlgItem(static_cast<int>(s_numbers[i].nEdit)));
        pEdit->SetDouble(values[i], 0, s_numbers[i].bPixels ? u"px" : u"", nullptr);
        // The spin gets the same number as the edit, so that the two agree after each show.
        static_cast<CSpinButtonCtrl*>(GetDlgItem(static_cast<int>(s_numbers[i].nSpin)))->SetPos32(values[i]);
    }
    // Shown with two decimals. Its spin is not set here, as it works from the text of the edit.
    static_cast<CCptDrawEdit*>(GetDlgItem(IDC_FIGURE_ROTATION_EDIT))
        ->SetDouble(info.GetRotationAngle() * GetObjectRotationSign(), 2, u"°", nullptr);
}

void CPropertyFigurePage::ApplyProperty()
{
    if (m_pObject == nullptr) return;
    // The setter is passed straight on, with no wrapper: the one conversion needed, for the
    // rotation, hangs on its row in the field table.
    ApplyFields(&CCptDrawCommand::SetActivePropertyFigure, IDS_UNDO_FIGURE_PROPERTY);
}
