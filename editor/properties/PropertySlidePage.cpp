/*
 * Shows a slide piece's transition and geometry in combos, edits and spins, and sends changed
 * values back as integers. The mode combo is the special case: its item positions depend on which
 * lists are loaded, so FillSlideModeList keeps a parallel vector of transition codes that
 * ShowProperty searches to select an item and ReadField uses to turn the selection back into a
 * code. The list therefore has to be filled before a mode is selected. Legacy support is consulted
 * twice, when the controls are laid out and again when ShowProperty decides what stays visible.
 */
#include "editor/properties/PropertySlidePage.h"

#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/LayoutUnits.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/primitives/KWRound.h"

namespace {

constexpr UINT IDS_UNDO_SLIDE_PROPERTY = 20021;
constexpr UINT IDC_SLIDE_MODE = 6302;
// The two codes ShowProperty falls back to when the loaded list lacks the piece's own. Each has to
// stay in its half of the table below, or the fallback would select nothing.
constexpr int s_nWipeIn = 4;
constexpr int s_nWipeOut = -4;

// Out list first; each list in the order it shows.
const struct {
    // The sign of a code does not tell its list: 11 is positive yet belongs to the out list. That
    // is why bIn is stored separately.
    int nCode;
    const char16_t* pszName;
    bool bIn;
} s_slideModes[] = {
    {11, u"フェードアウト", false}, {-4, u"ワイプアウト", false},   {-3, u"プッシュクリア", false},
    {-2, u"オープンクリア", false}, {-1, u"クリアアウト", false},   {1, u"リプレイスイン", true},
    {2, u"オープンドアイン", true}, {3, u"プッシュイン", true},     {4, u"ワイプイン", true},
    {10, u"フェードイン", true},    {12, u"フェードアウトイン", true}, {13, u"オーバーラップフェード", true},
    {14, u"クロスフェード", true},
};

// Ids 1 to 19 in order; every value goes out as an int.
const CPropertyField s_slideFields[] = {
    {IDC_SLIDE_MODE, EPropertyReading::Index, 1, 2}, {6304, EPropertyReading::Index, 2, 2},
    {6306, EPropertyReading::Index, 3, 2},           {6310, EPropertyReading::Int, 4, 2},
    {6313, EPropertyReading::Int, 5, 2},             {6308, EPropertyReading::Index, 6, 2},
    {6316, EPropertyReading::Int, 7, 2},             {6318, EPropertyReading::Int, 8, 2},
    {6320, EPropertyReading::Int, 9, 2},             {6322, EPropertyReading::Int, 10, 2},
    {6327, EPropertyReading::Index, 11, 2},          {6329, EPropertyReading::Int, 12, 2},
    {6332, EPropertyReading::Int, 13, 2},            {6335, EPropertyReading::Int, 14, 2},
    {6338, EPropertyReading::Int, 15, 2},            {6342, EPropertyReading::Index, 16, 2},
    {6344, EPropertyReading::Int, 17, 2},            {6347, EPropertyReading::Int, 18, 2},
    {6350, EPropertyReading::Int, 19, 2},
};

// The rows one piece has of its own: the source rectangle, "スライド先" and
// the destination.
constexpr UINT s_slidePieceOnly[] = {6328, 6329, 6330, 6331, 6332, 6333, 6334, 6335, 6336, 6337, 6338, 6339,
                                6340, 6343, 6344, 6345, 6346, 6347, 6348, 6349, 6350, 6351};
// What only legacy support shows: the clear colour, the banks, "スライド先"
// and the destination.
constexpr UINT s_slideLegacyOnly[] = {6315, 6316, 6317, 6318, 6319, 6320, 6321, 6322, 6323, 6326, 6327,
                                      6340, 6341, 6342, 6343, 6344, 6345, 6346, 6347, 6348, 6349, 6350, 6351};

// Without an application object the answer is FALSE, so the page then shows its reduced form.
BOOL IsSlideLegacySupported()
{
    const CCptDrawAppMain* pApp = GetCptDrawAppMain();
    return pApp != nullptr && pApp->m_CptDrawIni.GetSupportEnableLegacy() != 0 ? TRUE : FALSE;
}

}  // namespace

CPropertySlidePage::CPropertySlidePage() : CPropertyBasePage(261, CSize(399, 190)) {}

std::span<const CPropertyField> CPropertySlidePage::GetFields() const { return s_slideFields; }

BOOL CPropertySlidePage::OnInitDialog()
{
    CPropertyBasePage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V, COMBO = CBS_DROPDOWNLIST | V;
    // Empty rectangles again stand in until the layout below; rows skipped there for lack of
    // legacy support keep them and are hidden by ShowProperty.
    CreateItems({
        {6301, u"STATIC", u"スライドモード : ", V, 0, 0, 0, 0},
        {IDC_SLIDE_MODE, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {6307, u"STATIC", u"テイク : ", V, 0, 0, 0, 0},
        {6308, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {6303, u"STATIC", u"方向 : ", V, 0, 0, 0, 0},
        {6304, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {6309, u"STATIC", u"ディレイ : ", V, 0, 0, 0, 0},
        {6310, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6305, u"STATIC", u"速度モード : ", V, 0, 0, 0, 0},
        {6306, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {6312, u"STATIC", u"速度 : ", V, 0, 0, 0, 0},
        {6313, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6315, u"STATIC", u"クリアカラー : ", V, 0, 0, 0, 0},
        {6316, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6318, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6320, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6322, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6324, u"STATIC", nullptr, V, 0, 0, 0, 0},
        {6325, u"STATIC", u"スライド元 : ", V, 0, 0, 0, 0},
        {6326, u"STATIC", u"バンク : ", V, 0, 0, 0, 0},
        {6327, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {6328, u"STATIC", u"X座標 : ", V, 0, 0, 0, 0},
        {6329, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6331, u"STATIC", u"Y座標 : ", V, 0, 0, 0, 0},
        {6332, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6334, u"STATIC", u"幅 : ", V, 0, 0, 0, 0},
        {6335, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6337, u"STATIC", u"高さ : ", V, 0, 0, 0, 0},
        {6338, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6340, u"STATIC", u"スライド先 : ", V, 0, 0, 0, 0},
        {6341, u"STATIC", u"バンク : ", V, 0, 0, 0, 0},
        {6342, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {6343, u"STATIC", u"X座標 : ", V, 0, 0, 0, 0},
        {6344, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6346, u"STATIC", u"Y座標 : ", V, 0, 0, 0, 0},
        {6347, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6349, u"STATIC", u"サイズ : ", V, 0, 0, 0, 0},
        {6350, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
    });
    // For these five combos the item position is the property value in both directions, so items
    // can't be reordered without changing what is sent.
    AddComboItems(6304, {u"右       （→）", u"左       （←）", u"下       （↓）", u"上       （↑）"});
    AddComboItems(6306, {u"フレーム単位", u"ステップ単位"});
    AddComboItems(6308, {u"なし", u"あり"});
    AddComboItems(6327, {u"0", u"1", u"2", u"3"});
    AddComboItems(6342, {u"0", u"1", u"2", u"3"});

    // Loads both lists, so the combo and its code vector already agree before the first piece is
    // shown.
    FillSlideModeList(0);
    MakeSpin(6311, 6310, 0, 999);
    MakeSpin(6314, 6313, 0, 9999);
    // These loops rely on a spin's id being its edit's id plus one, as in 6316 and 6317;
    // ShowProperty relies on the same spacing.
    for (UINT nEdit : {6316u, 6318u, 6320u, 6322u}) MakeSpin(nEdit + 1, nEdit, 0, 255);
    MakeSpin(6330, 6329, 0, 9999);
    MakeSpin(6333, 6332, 0, 9999);
    // Width and height start at 1, unlike the coordinates above, which may be 0.
    MakeSpin(6336, 6335, 1, 9999);
    MakeSpin(6339, 6338, 1, 9999);
    for (UINT nEdit : {6344u, 6347u, 6350u}) MakeSpin(nEdit + 1, nEdit, 0, 9999);

    const BOOL bLegacy = IsSlideLegacySupported();
    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY, B = g_nBorderX;
    // HL is the slightly lower height of a label, P the distance from one row to the next.
    const int HL = H - B, P = H + T;
    for (UINT nList : {IDC_SLIDE_MODE, 6304u, 6306u, 6308u, 6327u, 6342u})
        if (auto* pCombo = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(nList)))) pCombo->SetDroppedHeight(10 * H);
    const auto label = [&](UINT nID, int x, int y, int nCells) { MoveItem(nID, x, y, nCells * U, HL); };
    // Takes just the label's id and derives the others: 6309 gives edit 6310 and spin 6311. New
    // rows have to keep three consecutive ids.
    const auto spinRow = [&](UINT nLabel, int x, int y, int nLabelCells, int nEditCells) {
        MoveSpinRow(nLabel, nLabel + 1, nLabel + 2, x, y, nLabelCells, nEditCells);
    };
    // Three rows with a label and list on the left. The right half holds a second list in the
    // first row and an edit with its spin in the other two.
    const struct {
        UINT nLabel, nList, nRightLabel;
        bool bRightEdit;
    } upper[] = {{6301, IDC_SLIDE_MODE, 6307, false}, {6303, 6304, 6309, true}, {6305, 6306, 6312, true}};
    int y = T;
    for (const auto& r : upper) {
        label(r.nLabel, L, y, 4);
        MoveItem(r.nList, L + 4 * U, y, 6 * U, H);
        if (r.bRightEdit) {
            spinRow(r.nRightLabel, 2 * L + 10 * U, y, 3, 3);
        } else {
            label(r.nRightLabel, 2 * L + 10 * U, y, 3);
            MoveItem(r.nRightLabel + 1, 2 * L + 13 * U, y, 4 * U, H);
        }
        y += P;
    }
    // y advances only when this row exists, so without legacy support the rows below move up and
    // leave no gap.
    if (bLegacy) {
        label(6315, L, y, 4);
        for (int i = 0; i < 4; ++i) {
            // Edits are two ids apart with their spins between them. For i = 1 this is edit 6318
            // at 7 cells and spin 6319 at 9 cells from the margin.
            const UINT nEdit = 6316 + 2 * static_cast<UINT>(i);
            MoveItem(nEdit, L + (3 * i + 4) * U, y, 2 * U, H);
            MoveItem(nEdit + 1, L + (3 * i + 6) * U, y, U, H);
        }
        y += P;
    }
    MoveItem(6324, L, y, 3 * L + 20 * U, 2 * B);
    y += 2 * B + T;
    label(6325, 0, y, 3);
    // When the bank row is left out, y stays put and the first source coordinate shares the line
    // of the heading 6325.
    if (bLegacy) {
        label(6326, L + 3 * U, y, 2);
        MoveItem(6327, L + 5 * U, y, 4 * U, H);
        label(6340, 2 * L + 9 * U, y, 3);
        label(6341, 2 * L + 12 * U, y, 2);
        MoveItem(6342, 2 * L + 14 * U, y, 4 * U, H);
        y += P;
    }
    // Source rows paired with the destination row on the same line. The last one has no partner,
    // as the destination has one size instead of width and height; 0 marks that.
    const struct {
        UINT nSource, nDestination;
    } geometry[] = {{6328, 6343}, {6331, 6346}, {6334, 6349}, {6337, 0}};
    for (const auto& g : geometry) {
        spinRow(g.nSource, L + 3 * U, y, 2, 3);
        if (bLegacy && g.nDestination != 0) spinRow(g.nDestination, 2 * L + 12 * U, y, 2, 3);
        y += P;
    }

    // The same nineteen controls as in s_slideFields, grouped by type; a new field needs an entry
    // in both places.
    RouteToApply({IDC_SLIDE_MODE, 6304, 6306, 6308, 6327, 6342, 6310, 6313, 6316, 6318, 6320, 6322, 6329, 6332, 6335,
                  6338, 6344, 6347, 6350});
    return TRUE;
}

// The combo and the code vector are emptied and refilled in step, so that index i means the same
// mode in both. The reset drops the selection, and the caller has to select again.
void CPropertySlidePage::FillSlideModeList(int k)
{
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_SLIDE_MODE));
    pCombo->ResetContent();
    m_aModeCodes.clear();
    for (bool bIn : {false, true}) {
        // The out list passes for k 0 or 2 and the in list for k 0 or 1.
        if (bIn ? k != 0 && k != 1 : k != 0 && k != 2) continue;
        for (const auto& m : s_slideModes) {
            if (m.bIn != bIn) continue;
            pCombo->AddString(m.pszName);
            // The same code moves with k: code 1 is item 5 when both lists are loaded, but item 0
            // when the in list stands alone.
            m_aModeCodes.push_back(m.nCode);
        }
    }
}

CPropertyReading CPropertySlidePage::ReadField(const CPropertyField& field) const
{
    CPropertyReading r = CPropertyBasePage::ReadField(field);
    if (field.nControl == IDC_SLIDE_MODE) {
        // With no selection the index is negative and the code becomes 0. Both r.n and r.d are
        // replaced, so neither still carries the list position.
        r.n = r.n >= 0 && static_cast<size_t>(r.n) < m_aModeCodes.size() ? m_aModeCodes[static_cast<size_t>(r.n)] : 0;
        r.d = r.n;
    }
    return r;
}

void CPropertySlidePage::ShowProperty(int nKind, CCptDrawObject* pObject)
{
    m_pObject = pObject;
    auto* pSlide = dynamic_cast<CCptDrawSlide*>(pObject);
    if (pSlide == nullptr) return;
    const int nMode = pSlide->GetSlideMode();
    const bool bInKind = nKind == 97 || nKind == 1097, bOutKind = nKind == 98 || nKind == 1098;
    // The list is narrowed only if the sign of the mode agrees with the kind. An in piece with
    // mode -4 gets both lists, and its own mode can still be selected.
    FillSlideModeList(bInKind && nMode >= 0 ? 1 : bOutKind && nMode < 0 ? 2 : 0);
    // Looks up the item by code and reports failure without touching the selection, which lets the
    // caller try a substitute.
    const auto select = [this](int nCode) {
        for (size_t i = 0; i < m_aModeCodes.size(); ++i) {
            if (m_aModeCodes[i] != nCode) continue;
            static_cast<CComboBox*>(GetDlgItem(IDC_SLIDE_MODE))->SetCurSel(static_cast<int>(i));
            return true;
        }
        return false;
    };
    // A code no item of the list shows (an out code on an in piece).
    if (!select(nMode)) select(nMode >= 0 ? s_nWipeIn : s_nWipeOut);

    const struct {
        UINT nList;
        int nIndex;
    } lists[] = {{6304, pSlide->GetDir()},
                 {6306, pSlide->GetSpeedMode()},
                 {6308, pSlide->GetExternalCtrl()},
                 {6327, pSlide->GetSrcBank()},
                 {6342, pSlide->GetDstBank()}};
    for (const auto& l : lists) static_cast<CComboBox*>(GetDlgItem(static_cast<int>(l.nList)))->SetCurSel(l.nIndex);

    // Writes a value to an edit and to the spin one id above it, keeping the two level.
    const auto number = [this](UINT nEdit, int nValue, const char16_t* pszUnit) {
        PageEdit(*this, nEdit)->SetDouble(nValue, 0, pszUnit, nullptr);
        PageSpin(*this, nEdit + 1)->SetPos32(nValue);
    };
    number(6310, pSlide->GetStartDelay(), u"F");
    // The unit follows the speed mode: pixels when it is nonzero, F otherwise.
    number(6313, pSlide->GetSpeedDelay(), pSlide->GetSpeedMode() != 0 ? u"px" : u"F");
    number(6316, pSlide->GetClearColorR(), u"");
    number(6318, pSlide->GetClearColorG(), u"");
    number(6320, pSlide->GetClearColorB(), u"");
    number(6322, pSlide->GetClearColorK(), u"");
    const struct {
        UINT nEdit;
        double dValue;
    } geometry[] = {{6329, pSlide->GetSrcX()},     {6332, pSlide->GetSrcY()}, {6335, pSlide->GetSrcWidth()},
                    {6338, pSlide->GetSrcHeight()}, {6344, pSlide->GetDstX()}, {6347, pSlide->GetDstY()},
                    {6350, pSlide->GetSize()}};
    // The geometry is held as doubles, but edits and spins take whole pixels here, so 10.5 shows
    // as 11.
    for (const auto& g : geometry) number(g.nEdit, RoundHalfAway(g.dValue), u"px");

    // These three kinds stand for several pieces at once, whose geometry is not shared.
    const BOOL bOnePiece = nKind == 1011 || nKind == 1097 || nKind == 1098 ? FALSE : TRUE;
    // This loop can show legacy rows as well, because the two id lists overlap. The legacy loop
    // has to come second to hide them again.
    for (UINT nID : s_slidePieceOnly) ShowItem(nID, bOnePiece);
    if (!IsSlideLegacySupported())
        for (UINT nID : s_slideLegacyOnly) ShowItem(nID, FALSE);
}

void CPropertySlidePage::ApplyProperty()
{
    if (m_pObject == nullptr) return;
    // The command's method already fits the callback, so it is passed directly; the mode arrives
    // there as a code, through ReadField.
    ApplyFields(&CCptDrawCommand::SetActivePropertySlide, IDS_UNDO_SLIDE_PROPERTY);
}
