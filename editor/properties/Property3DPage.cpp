/*
 * Shows and edits an object's 3D settings: depth, turns, timing, solid look, transitions and light
 * filter. Data runs in a loop: ShowProperty turns stored codes into box indexes and display units,
 * and ApplyProperty has the base class work through s_3dFields, with ReadField turning indexes
 * back into codes. ShowProperty has to come first, since it fills m_aInDirs and m_aOutDirs
 * together with the direction boxes, and ReadField looks the codes up there. Motions and filter
 * details have no entry in the field table and are sent by their button handlers. ChooseMotionFile
 * also serves the page for 3D model objects.
 */
#include "editor/properties/Property3DPage.h"

#include <cmath>
#include <iterator>
#include <memory>
#include <tuple>

#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/document/CptDrawDoc3D.h"
#include "editor/document/MotionSelect.h"
#include "editor/styles/FilterLightDialog.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/primitives/KWRound.h"
#include "platform/qt/CommonCtrls.h"

namespace {

constexpr UINT IDS_UNDO_3D_PAGE = 20019;
constexpr UINT IDC_3D_MOTION = 5611;
constexpr UINT IDC_3D_CHILD_MOTION = 5689;
constexpr UINT IDC_3D_LINE = 5623;
constexpr UINT IDC_3D_IN_TYPE = 5650;
constexpr UINT IDC_3D_IN_DIR = 5651;
constexpr UINT IDC_3D_OUT_TYPE = 5661;
constexpr UINT IDC_3D_OUT_DIR = 5662;
constexpr UINT IDC_3D_FILTER_TYPE = 5672;
constexpr UINT IDC_3D_FILTER_DIR = 5673;
constexpr UINT IDC_3D_FILTER_DETAIL = 5682;
// π as the light filter's tilt has always been converted, both ways; a
// truer value would turn a stored slope of 1 into another one.
constexpr double s_d3DFilterPi = 3.14159;

// The variants each effect of the in and out boxes offers, by index into
// s_3dVariants; the effects themselves (names, in and out codes) are the
// action patterns the 3D menus list, in the same order.
constexpr int s_n3dVariants = 12;
// Sizes s_3dOffers by the shared pattern list. If that list grows without a new row below, the
// added effect gets a row of zeros and its direction box stays empty; if it shrinks, the surplus
// rows no longer compile.
constexpr int s_n3dEffects = k3DPatternCount;
// Entries left out at the end of a row are false. ストリーム with {0, 1, 1} therefore offers variants 1
// and 2, right and left, and the two center wipes offer only 9 and 10, 左右 and 上下.
const bool s_3dOffers[s_n3dEffects][s_n3dVariants] = {
    {1},                                     // なし
    {1},                                     // カット
    {0, 1, 1, 1, 1},                         // ワイプ
    {0, 1, 1, 1, 1},                         // ロール
    {1, 1, 1, 1, 1},                         // フェード
    {0, 1, 1, 1, 1},                         // ターン
    {1, 1, 1, 1, 1},                         // ズーム
    {1},                                     // フォーカス
    {1},                                     // バースト
    {0, 1, 1},                               // ストリーム
    {0, 1, 1, 1, 1},                         // 円ワイプ
    {0, 1, 1, 1, 1},                         // 逆円ワイプ
    {0, 1, 1, 1, 1},                         // ソフトワイプ
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},       // 外センターワイプ
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},       // 内センターワイプ
    {1},                                     // 爆発
    {0, 1, 1, 1, 1, 1, 1, 1, 1},             // カール
    {0, 1, 1, 1, 1},                         // ドア
    {0, 1, 1, 1, 1, 1, 1, 1, 1},             // ページカール
};

// nIndex is used as it comes, so callers keep it within 0 to s_n3dEffects - 1: ReadField tests the
// selection first, and Effect3DIndex loops inside that range.
int Effect3DCode(int nIndex, bool bOut)
{
    const C3DPattern& e = Get3DPatterns()[nIndex];
    return bOut ? e.nOutCode : e.nInCode;
}

// The codes are not unique: 右(→) and 左右 are both 4, 下(↓) and 上下 both 2. A code can be turned back
// into a name only among the variants of one effect, and no row of s_3dOffers may offer both
// members of such a pair.
const struct {
    const char16_t* pszName;
    uint32_t nCode;
} s_3dVariants[] = {
    {u"基本", 0},   {u"右(→)", 4}, {u"左(←)", 3}, {u"下(↓)", 2}, {u"上(↑)", 1}, {u"右下", 12},
    {u"左下", 11}, {u"右上", 14},   {u"左上", 13},  {u"左右", 4},   {u"上下", 2},
};

// The index is the stored filter type itself, 0 for none up to 3 for the area light.
// OnFilterDetailButton passes the same number on as the details dialog's kind, so the order is
// fixed.
const char16_t* const s_3dFilterNames[] = {u"なし", u"線ライト", u"円ライト", u"面ライト"};
// Stored direction by box index, in the order in which OnInitDialog adds the names: right is 4,
// left 3, down 2, up 1. Changing one list without the other would send a direction different from
// the one shown.
constexpr int s_3dFilterDirs[] = {4, 3, 2, 1};

// Times show as half the stored number: twice the typed one goes out.
void Time3DSent(CPropertyReading& r) { r.n *= 2; }
// The blur edit counts thousandths: a stored 0.25 shows as 250 and goes out as 250 / 1000.
void Blur3DSent(CPropertyReading& r) { r.d /= 1000; }
// "文字個別" stands for the line mode being off.
void Line3DSent(CPropertyReading& r) { r.n = r.n == BST_CHECKED ? 0 : 1; }

// Ids 3 to 41 in the order they are compared; 1 and 2 are the motion
// buttons'.
const CPropertyField s_3dFields[] = {
    {5602, EPropertyReading::Real, 3, 3},
    {5606, EPropertyReading::Real, 4, 3},
    {5609, EPropertyReading::Real, 5, 3},
    {5613, EPropertyReading::Int, 6, 2, Time3DSent},
    {5616, EPropertyReading::Int, 7, 2, Time3DSent},
    {5618, EPropertyReading::Check, 8, 1},
    {5619, EPropertyReading::Real, 9, 3, Blur3DSent},
    {5622, EPropertyReading::Check, 10, 1},
    {IDC_3D_LINE, EPropertyReading::Check, 11, 1, Line3DSent},
    {5624, EPropertyReading::Check, 12, 1},
    {5626, EPropertyReading::Index, 13, 2},
    {5628, EPropertyReading::Real, 14, 3},
    {5631, EPropertyReading::Real, 15, 3},
    {5633, EPropertyReading::Check, 16, 1},
    {5636, EPropertyReading::Int, 17, 2},
    {5639, EPropertyReading::Int, 18, 2},
    {5642, EPropertyReading::Int, 19, 2},
    {5644, EPropertyReading::Index, 20, 2},
    {IDC_3D_IN_TYPE, EPropertyReading::Index, 21, 2},
    {IDC_3D_IN_DIR, EPropertyReading::Index, 22, 2},
    {5652, EPropertyReading::Int, 23, 2},
    {5654, EPropertyReading::Int, 24, 2},
    {5656, EPropertyReading::Int, 25, 2},
    {5658, EPropertyReading::Int, 26, 2},
    {IDC_3D_OUT_TYPE, EPropertyReading::Index, 27, 2},
    {IDC_3D_OUT_DIR, EPropertyReading::Index, 28, 2},
    {5663, EPropertyReading::Int, 29, 2},
    {5665, EPropertyReading::Int, 30, 2},
    {5667, EPropertyReading::Int, 31, 2},
    {5669, EPropertyReading::Int, 32, 2},
    {IDC_3D_FILTER_TYPE, EPropertyReading::Index, 33, 2},
    {IDC_3D_FILTER_DIR, EPropertyReading::Index, 34, 2},
    {5674, EPropertyReading::Int, 35, 2},
    {5676, EPropertyReading::Int, 36, 2},
    {5678, EPropertyReading::Int, 37, 2},
    {5680, EPropertyReading::Int, 38, 2},
    {5686, EPropertyReading::Int, 39, 2, Time3DSent},
    {5688, EPropertyReading::Check, 40, 1},
    {5690, EPropertyReading::Check, 41, 1},
};

// The edits with spins that write their number into them: edit, spin,
// range. The two angle spins add to their edits themselves.
const struct {
    // Each spin's id is its edit's id plus 1. The columns lambda in OnInitDialog places the spins
    // by that rule, without looking in this table.
    UINT nEdit, nSpin;
    int nLower, nUpper;
} s_3dNumbers[] = {
    {5602, 5603, -9999, 9999}, {5613, 5614, 0, 9999}, {5616, 5617, 0, 9999}, {5619, 5620, 0, 1000},
    {5628, 5629, 0, 9999},     {5631, 5632, 0, 9999}, {5636, 5637, 0, 9999}, {5639, 5640, 0, 9999},
    {5642, 5643, 0, 999},      {5652, 5653, 0, 99},   {5654, 5655, 0, 9999}, {5656, 5657, 0, 9999},
    {5658, 5659, 0, 9999},     {5663, 5664, 0, 99},   {5665, 5666, 0, 9999}, {5667, 5668, 0, 9999},
    {5669, 5670, 0, 9999},     {5674, 5675, 0, 9999}, {5676, 5677, 0, 9999}, {5678, 5679, 0, 9999},
    {5680, 5681, 0, 999},      {5686, 5687, 0, 9999},
};

// The controls for the motion of single characters, label to button, which ShowProperty enables or
// disables as one group.
constexpr UINT s_3dCharacterRow[] = {5684, 5685, 5686, 5687, 5688, IDC_3D_CHILD_MOTION};

// Answers -1 when the control is missing or is no combo box, the same number GetCurSel gives for
// an empty selection, so callers need one test for both.
int Combo3DSelection(const CPropertyBasePage& page, UINT nID)
{
    const auto* pCombo = dynamic_cast<const CComboBox*>(page.GetDlgItem(static_cast<int>(nID)));
    return pCombo != nullptr ? pCombo->GetCurSel() : -1;
}

// An index of -1 clears the selection. The lookups below return it for a stored code the box has
// no line for, which then shows blank instead of as a wrong choice.
void Select3DCombo(CPropertyBasePage& page, UINT nID, int nIndex)
{
    if (auto* pCombo = dynamic_cast<CComboBox*>(page.GetDlgItem(static_cast<int>(nID)))) pCombo->SetCurSel(nIndex);
}

// The first effect whose in (or out) code is the stored one; "なし" when
// none is.
int Effect3DIndex(LONGLONG nCode, bool bOut)
{
    for (int i = 0; i < s_n3dEffects; ++i)
        if (Effect3DCode(i, bOut) == nCode) return i;
    return 0;
}

// Looks the code up only among the variants offered by the effect now shown. With {4, 3} for
// ストリーム, code 3 gives index 1, while code 1 gives -1.
int Dir3DIndex(const std::vector<uint32_t>& codes, LONGLONG nCode)
{
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == nCode) return static_cast<int>(i);
    return -1;
}

// Reverses s_3dFilterDirs: 4 gives index 0 and 1 gives index 3. A stored 0 matches nothing and
// leaves the box blank, and ReadField sends 0 for a blank box, so a direction that was never set
// survives an apply.
int FilterDir3DIndex(LONGLONG nCode)
{
    for (size_t i = 0; i < std::size(s_3dFilterDirs); ++i)
        if (s_3dFilterDirs[i] == nCode) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Lets the operator pick a motion with a preview scene made from the one active object. The result
// is empty on cancel and also when a document, layer, object, scene or selector is not to be had,
// so callers only test for an empty string. bCharacter hands over the per-character options;
// bHoldOpens keeps a CModalGuard on the application while the selector is open.
CString ChooseMotionFile(bool bCharacter, bool bHoldOpens)
{
    CCptDrawDoc* pDoc = GetActivePropertyDoc();
    if (pDoc == nullptr || pDoc->GetCommand() == nullptr) return {};
    CLayerCtrl* pCtrl = pDoc->GetCommand()->GetLayerCtrl();
    CLayer* pLayer = pCtrl->GetLayer(pCtrl->GetActiveLayer());
    CCptDrawObject* pObject = pCtrl->GetOneActiveObject();
    CLumora3DCommon* pScene = CCptDrawCommand::Get3DCommon();
    if (pLayer == nullptr || pObject == nullptr || pScene == nullptr) return {};
    // The scene is made before the selector, which needs its id in SetCommonSceneObject; 0 means
    // there is no scene to show.
    const UINT nSceneId = pLayer->Create3DScendOneOjbect(pScene, pObject);
    if (nSceneId == 0) return {};
    const CMotionSelectEntries entries = MotionSelectEntries();
    // Both entries are tested before the first is used, so a selector is not created without the
    // means to release it. After the null test on pSelect no early return follows, and pfnRelease
    // is reached on the normal path.
    if (entries.pfnCreate == nullptr || entries.pfnRelease == nullptr) return {};
    CMotionSelect* pSelect = entries.pfnCreate();
    if (pSelect == nullptr) return {};
    if (bCharacter) pSelect->SetCharacterOptions(1, pObject->Get3DTextRandom(), pObject->Get3DChildDelay(), 0);
    CCptDrawAppMain* pApp = GetCptDrawAppMain();
    const CString strFolder = pApp != nullptr ? CString(pApp->m_CptDrawIni.Get3DMotionFolder()) : CString();
    pSelect->SetFolders(strFolder.GetString(), u"");
    pSelect->SetCommonSceneObject(pScene, nSceneId);
    CString strMotion;
    {
        // The inner block ends the guard's life right after the dialog, before the selector is
        // released. The pointer stays null when no guard was asked for or no application object
        // exists.
        std::unique_ptr<CModalGuard> pGuard;
        if (bHoldOpens && pApp != nullptr) pGuard = std::make_unique<CModalGuard>(*pApp);
        if (pSelect->DoModal() == 1) {
            // The text is copied into strMotion while the selector still exists, since pfnRelease
            // follows and the pointer came from the selector.
            const char16_t* psz = pSelect->GetSelectedMotion();
            strMotion = psz != nullptr ? psz : u"";
        }
    }
    entries.pfnRelease(pSelect);
    return strMotion;
}

CProperty3DPage::CProperty3DPage() : CPropertyBasePage(254, CSize(251, 159)) {}

CProperty3DPage::~CProperty3DPage() = default;

std::span<const CPropertyField> CProperty3DPage::GetFields() const { return s_3dFields; }

// Creates the controls first, then the spins, the box contents, the layout and the handlers,
// because each later step finds its controls by id. The solid-model rows and the transition rows
// are laid out over the same area, and nothing here decides between them: ShowProperty shows one
// set and hides the other.
BOOL CProperty3DPage::OnInitDialog()
{
    CPropertyBasePage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V, CHECK = BS_AUTOCHECKBOX | V, PUSH = BS_PUSHBUTTON | V,
                    COMBO = CBS_DROPDOWNLIST | V, HEAD = SS_CENTER | V;
    std::vector<KwDlgItem> items = {
        {5601, u"STATIC", u"Z座標 : ", V, 0, 0, 0, 0},
        {5604, u"STATIC", u"回転 : ", V, 0, 0, 0, 0},
        {5605, u"STATIC", u"Ｘ軸 : ", V, 0, 0, 0, 0},
        {5608, u"STATIC", u"Ｙ軸 : ", V, 0, 0, 0, 0},
        {IDC_3D_MOTION, u"BUTTON", u"モーション", PUSH, 0, 0, 0, 0},
        {5612, u"STATIC", u"タイム : ", V, 0, 0, 0, 0},
        {5615, u"STATIC", u"ディレイ : ", V, 0, 0, 0, 0},
        {5618, u"BUTTON", u"ブラー", CHECK, 0, 0, 0, 0},
        {5621, u"STATIC", u"", V, 0, 0, 0, 0},
        {5622, u"BUTTON", u"テクスチャーモード", CHECK, 0, 0, 0, 0},
        {IDC_3D_LINE, u"BUTTON", u"文字個別", CHECK, 0, 0, 0, 0},
        {5624, u"BUTTON", u"マスク", CHECK, 0, 0, 0, 0},
        {5690, u"BUTTON", u"最近傍法", CHECK, 0, 0, 0, 0},
        {5625, u"STATIC", u"質感 : ", V, 0, 0, 0, 0},
        {5626, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {5627, u"STATIC", u"厚み : ", V, 0, 0, 0, 0},
        {5630, u"STATIC", u"ベベル : ", V, 0, 0, 0, 0},
        {5633, u"BUTTON", u"ベベルエッジ", CHECK, 0, 0, 0, 0},
        {5634, u"STATIC", u"動画 : ", V, 0, 0, 0, 0},
        {5635, u"STATIC", u"カット : ", V, 0, 0, 0, 0},
        {5638, u"STATIC", u"ウェイト: ", V, 0, 0, 0, 0},
        {5641, u"STATIC", u"ループ : ", V, 0, 0, 0, 0},
        {5644, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {5645, u"STATIC", u"テイク", HEAD, 0, 0, 0, 0},
        {5646, u"STATIC", u"スピード", HEAD, 0, 0, 0, 0},
        {5647, u"STATIC", u"ディレイ", HEAD, 0, 0, 0, 0},
        {5648, u"STATIC", u"Fade/Loop", HEAD, 0, 0, 0, 0},
        {5649, u"STATIC", u"イン : ", V, 0, 0, 0, 0},
        {IDC_3D_IN_TYPE, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {IDC_3D_IN_DIR, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {5660, u"STATIC", u"アウト : ", V, 0, 0, 0, 0},
        {IDC_3D_OUT_TYPE, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {IDC_3D_OUT_DIR, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {5671, u"STATIC", u"フィルター : ", V, 0, 0, 0, 0},
        {IDC_3D_FILTER_TYPE, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {IDC_3D_FILTER_DIR, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {IDC_3D_FILTER_DETAIL, u"BUTTON", u"詳細", PUSH, 0, 0, 0, 0},
        {5683, u"STATIC", u"", V, 0, 0, 0, 0},
        {5684, u"STATIC", u"文字 : ", V, 0, 0, 0, 0},
        {5685, u"STATIC", u"ディレイ : ", V, 0, 0, 0, 0},
        {5688, u"BUTTON", u"ランダム", CHECK, 0, 0, 0, 0},
        {IDC_3D_CHILD_MOTION, u"BUTTON", u"モーション", PUSH, 0, 0, 0, 0},
    };
    // The two angle edits are missing from s_3dNumbers because their spins are made differently,
    // so they have to be added here by hand.
    for (UINT nEdit : {5606u, 5609u}) items.push_back({nEdit, u"EDIT", nullptr, EDIT, 0, 0, 0, 0});
    for (const auto& n : s_3dNumbers) items.push_back({n.nEdit, u"EDIT", nullptr, EDIT, 0, 0, 0, 0});
    CreateItems(items);
    for (const auto& n : s_3dNumbers) MakeSpin(n.nSpin, n.nEdit, n.nLower, n.nUpper);
    // The angles keep their decimals: a step adds to the typed number.
    MakeSpin(5607, 5606, -360, 360, 2);
    MakeSpin(5610, 5609, -360, 360, 2);
    SetItemPictures(IDC_3D_FILTER_DETAIL, 21361, 21362);

    // For this box and the loop unit below, the index is the stored number: ShowProperty selects
    // Get3DMaterialType directly and ReadField does not translate it. Reordering the names would
    // change what existing documents show.
    AddComboItems(5626, {u"デフォルト", u"金属", u"ゴム", u"プラスチック"});
    AddComboItems(5644, {u"回数", u"フレーム"});
    // Both type boxes take the whole pattern list in its own order, so a box index is also the row
    // in s_3dOffers and the argument of Effect3DCode.
    for (UINT nID : {IDC_3D_IN_TYPE, IDC_3D_OUT_TYPE})
        if (auto* pCombo = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(nID))))
            for (int i = 0; i < s_n3dEffects; ++i) pCombo->AddString(Get3DPatterns()[i].pszName);
    if (auto* pCombo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_3D_FILTER_TYPE)))
        for (const char16_t* psz : s_3dFilterNames) pCombo->AddString(psz);
    AddComboItems(IDC_3D_FILTER_DIR, {u"右(→)", u"左(←)", u"下(↓)", u"上(↑)"});

    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY, B = g_nBorderX;
    // One and a third cells, multiplied before dividing so that less is lost to integer division:
    // with U = 20 this gives 26, where 4 * (U / 3) would give 24.
    const int HL = H - B, M = 4 * U / 3;
    // The kit's combo boxes open their lists as pop-ups, so they take one
    // row like the edits.
    const auto row = [&](int y, std::initializer_list<std::tuple<UINT, int, int>> cells) {
        for (const auto& [nID, x, cx] : cells) {
            // Labels get HL, which is B lower than the other controls in the row. The test goes by
            // control class, so new labels need no entry here.
            const bool bLabel = dynamic_cast<CStatic*>(GetDlgItem(static_cast<int>(nID))) != nullptr;
            MoveItem(nID, x, y, cx, bLabel ? HL : H);
        }
    };
    row(T, {{5601, L, 2 * U}, {5602, L + 2 * U, 3 * U}, {5603, L + 5 * U, U}, {5604, 2 * L + 6 * U, 2 * U},
            {5605, 2 * L + 8 * U, 2 * U}, {5606, 2 * L + 10 * U, 2 * U}, {5607, 2 * L + 12 * U, U},
            {5608, 3 * L + 13 * U, 2 * U}, {5609, 3 * L + 15 * U, 2 * U}, {5610, 3 * L + 17 * U, U}});
    row(2 * T + H, {{IDC_3D_MOTION, L, 3 * U}, {5612, 2 * L + 3 * U, 2 * U}, {5613, 2 * L + 5 * U, 2 * U},
                    {5614, 2 * L + 7 * U, U}, {5615, 3 * L + 8 * U, 3 * U}, {5616, 3 * L + 11 * U, 2 * U},
                    {5617, 3 * L + 13 * U, U}});
    row(3 * T + 2 * H, {{5618, L, 3 * U}, {5619, L + 3 * U, 2 * U}, {5620, L + 5 * U, U}});
    MoveItem(5621, L, 4 * T + 3 * H, 3 * L + 20 * U, 2 * B);
    row(5 * T + 3 * H + 2 * B, {{5622, L, 5 * U}, {IDC_3D_LINE, 2 * L + 5 * U, 4 * U}, {5624, 3 * L + 9 * U, 4 * U},
                                {5690, 4 * L + 13 * U, 4 * U}});
    // The column heads 5645 to 5648 sit in this row beside the material box but belong to the
    // transition set, so the two halves of the row are never visible together.
    row(6 * T + 4 * H + 2 * B, {{5625, L, 2 * U}, {5626, L + 2 * U, 4 * U}, {5645, L + 8 * U, U + M},
                                {5646, L + 9 * U + M, U + M}, {5647, L + 10 * U + 2 * M, U + M},
                                {5648, L + 11 * U + 4 * M, 3 * U + M}});
    row(7 * T + 5 * H + 2 * B, {{5627, L, 2 * U}, {5628, L + 2 * U, 3 * U}, {5629, L + 5 * U, U},
                                {5630, 2 * L + 6 * U, 2 * U}, {5631, 2 * L + 8 * U, 3 * U}, {5632, 2 * L + 11 * U, U},
                                {5633, 3 * L + 12 * U, 4 * U}});
    row(8 * T + 6 * H + 2 * B, {{5634, L, 2 * U}, {5635, L + 2 * U, 2 * U}, {5636, L + 4 * U, 2 * U},
                                {5637, L + 6 * U, U}, {5638, 2 * L + 7 * U, 2 * U}, {5639, 2 * L + 9 * U, 2 * U},
                                {5640, 2 * L + 11 * U, U}, {5641, 3 * L + 12 * U, 2 * U}, {5642, 3 * L + 14 * U, 2 * U},
                                {5643, 3 * L + 16 * U, U}, {5644, 3 * L + 17 * U, 3 * U}});
    // The transition and filter rows share the place of the solid-model
    // rows; an edit is M wide with its spin right after it.
    const auto columns = [&](int y, UINT nLabel, UINT nBox, UINT nDir, std::initializer_list<std::pair<UINT, int>> edits) {
        row(y, {{nLabel, L, 3 * U}, {nBox, L + 3 * U, 3 * U}, {nDir, L + 6 * U, 2 * U}});
        // Places the edit and, directly to its right, its spin, found as nEdit + 1.
        for (const auto& [nEdit, x] : edits) row(y, {{nEdit, x, M}, {nEdit + 1, x + M, U}});
    };
    columns(6 * T + 5 * H + B, 5649, IDC_3D_IN_TYPE, IDC_3D_IN_DIR,
            {{5652, L + 8 * U}, {5654, L + 9 * U + M}, {5656, L + 10 * U + 2 * M}, {5658, L + 12 * U + 4 * M}});
    columns(7 * T + 6 * H + B, 5660, IDC_3D_OUT_TYPE, IDC_3D_OUT_DIR,
            {{5663, L + 8 * U}, {5665, L + 9 * U + M}, {5667, L + 10 * U + 2 * M}, {5669, L + 12 * U + 4 * M}});
    columns(8 * T + 7 * H + B, 5671, IDC_3D_FILTER_TYPE, IDC_3D_FILTER_DIR,
            {{5674, L + 9 * U + M}, {5676, L + 10 * U + 2 * M}, {5678, L + 11 * U + 3 * M}, {5680, L + 12 * U + 4 * M}});
    row(8 * T + 7 * H + B, {{IDC_3D_FILTER_DETAIL, L + 13 * U + 5 * M, U}});
    MoveItem(5683, L, 10 * T + 8 * H + B, 3 * L + 20 * U, 2 * B);
    row(11 * T + 8 * H + 3 * B, {{5684, L, 2 * U}, {5685, L + 2 * U, 3 * U}, {5686, L + 5 * U, 3 * U},
                                 {5687, L + 8 * U, U}, {5688, 2 * L + 9 * U, 3 * U}, {IDC_3D_CHILD_MOTION, 3 * L + 12 * U, 3 * U}});

    // The loop count (5680) has no focus-lost entry: Enter, its spin or
    // the next apply of another control sends it.
    RouteToApply({5602, 5606, 5609, 5613, 5616, 5619, 5628, 5631, 5636, 5639, 5642, 5652, 5654, 5656, 5658, 5663,
                  5665, 5667, 5669, 5674, 5676, 5678, 5686, 5618, 5622, IDC_3D_LINE, 5624, 5633, 5688, 5690, 5626,
                  5644, IDC_3D_IN_TYPE, IDC_3D_IN_DIR, IDC_3D_OUT_TYPE, IDC_3D_OUT_DIR, IDC_3D_FILTER_TYPE,
                  IDC_3D_FILTER_DIR});
    // One handler serves both motion buttons. nID is captured by value because the loop variable
    // is gone by the time a button is clicked.
    for (UINT nID : {IDC_3D_MOTION, IDC_3D_CHILD_MOTION}) {
        GetDlgItem(static_cast<int>(nID))->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnMotionButton(nID);
        });
    }
    GetDlgItem(IDC_3D_FILTER_DETAIL)->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnFilterDetailButton();
    });
    return TRUE;
}

// Replaces the box index read by the base class with the code the object stores, the reverse of
// the lookups in ShowProperty. Controls not named in the switch return with the base reading
// unchanged.
CPropertyReading CProperty3DPage::ReadField(const CPropertyField& field) const
{
    CPropertyReading r = CPropertyBasePage::ReadField(field);
    const int nSel = r.n;
    switch (field.nControl) {
    case IDC_3D_IN_TYPE:
    case IDC_3D_OUT_TYPE:
        r.n = nSel >= 0 && nSel < s_n3dEffects ? Effect3DCode(nSel, field.nControl == IDC_3D_OUT_TYPE) : 0;
        break;
    case IDC_3D_IN_DIR:
    case IDC_3D_OUT_DIR: {
        const auto& codes = field.nControl == IDC_3D_IN_DIR ? m_aInDirs : m_aOutDirs;
        // Takes the codes the box was last filled with, not those of the effect now selected. When
        // the type box has just changed, the direction box still lists the old variants, so the
        // index fits this list. No valid selection is sent as -1.
        r.n = nSel >= 0 && static_cast<size_t>(nSel) < codes.size() ? static_cast<int>(codes[static_cast<size_t>(nSel)]) : -1;
        break;
    }
    case IDC_3D_FILTER_TYPE: r.n = nSel >= 0 && nSel < static_cast<int>(std::size(s_3dFilterNames)) ? nSel : 0; break;
    case IDC_3D_FILTER_DIR: r.n = nSel >= 0 && nSel < static_cast<int>(std::size(s_3dFilterDirs)) ? s_3dFilterDirs[nSel] : 0; break;
    default: return r;
    }
    // Both members of the reading were set from the index, so the translated code has to be copied
    // into r.d as well.
    r.d = r.n;
    return r;
}

// Fills the controls from the object and resets all state that depends on it: the direction codes,
// the filter values, and which rows are visible or enabled. A null object is still remembered,
// which makes ApplyProperty do nothing, but the controls keep their last contents.
void CProperty3DPage::ShowProperty(int, CCptDrawObject* pObject)
{
    m_pObject = pObject;
    if (pObject == nullptr) return;
    const CCptDrawObject& f = *pObject;
    // The effects are resolved before anything else because they decide which variants the two
    // direction boxes list, and a stored direction can be looked up only after that.
    const int nIn = Effect3DIndex(f.Get3DTrangition_In_Type(), false);
    const int nOut = Effect3DIndex(f.Get3DTrangition_Out_Type(), true);
    auto* pInDir = dynamic_cast<CComboBox*>(GetDlgItem(IDC_3D_IN_DIR));
    auto* pOutDir = dynamic_cast<CComboBox*>(GetDlgItem(IDC_3D_OUT_DIR));
    m_aInDirs.clear();
    m_aOutDirs.clear();
    pInDir->ResetContent();
    pOutDir->ResetContent();
    // Box and code vector grow together, so an index in one is valid in the other. For ストリーム the
    // box gets 右(→) and 左(←) and the vector {4, 3}; adding to just one of them would shift the
    // later choices.
    for (int v = 0; v < static_cast<int>(std::size(s_3dVariants)); ++v) {
        if (s_3dOffers[nIn][v]) {
            m_aInDirs.push_back(s_3dVariants[v].nCode);
            pInDir->AddString(s_3dVariants[v].pszName);
        }
        if (s_3dOffers[nOut][v]) {
            m_aOutDirs.push_back(s_3dVariants[v].nCode);
            pOutDir->AddString(s_3dVariants[v].pszName);
        }
    }

    // Shows a value as a whole number with its unit. The spin gets the same rounded number, so its
    // next step starts from what the operator sees.
    const auto rounded = [this](UINT nEdit, UINT nSpin, double d, const char16_t* pszUnit) {
        const int n = RoundHalfAway(d);
        PageSpin(*this, nSpin)->SetPos32(n);
        PageEdit(*this, nEdit)->SetDouble(n, 0, pszUnit, nullptr);
    };
    rounded(5602, 5603, f.Get3DPosZ(), u"px");
    PageEdit(*this, 5606)->SetDouble(f.Get3DRotateX(), 2, u"°", nullptr);
    PageEdit(*this, 5609)->SetDouble(f.Get3DRotateY(), 2, u"°", nullptr);
    // Halved for display and doubled again by Time3DSent: a stored 60 shows as 30F and goes out as
    // 60. The delay below and the character delay further down work the same way.
    rounded(5613, 5614, f.Get3DExtraTime() / 2, u"F");
    rounded(5616, 5617, f.Get3DExtraDelay() / 2, u"F");
    CheckItem(5618, f.Get3DBlurKind() == 1);
    // The blend is widened to double and rounded, because a float seldom holds such a fraction
    // exactly: 0.3 comes to about 300.00001 and shows as 300.
    SetSpinEditValue(PageEdit(*this, 5619), RoundHalfAway(static_cast<double>(f.Get3DBlurBlend()) * 1000), PageSpin(*this, 5620));
    CheckItem(5622, f.Get3DTexture() == 1);
    // Checked means the line mode is 0, the reverse of the other boxes here; Line3DSent turns it
    // round again on the way out.
    CheckItem(IDC_3D_LINE, f.Get3DTextLine() == 0);
    CheckItem(5624, f.Get3DMask() == 1);
    Select3DCombo(*this, 5626, f.Get3DMaterialType());
    rounded(5628, 5629, f.Get3DThick(), u"px");
    rounded(5631, 5632, f.Get3DBebel(), u"px");
    CheckItem(5633, f.Get3DBebelEdge() == 1);
    rounded(5636, 5637, f.Get3DTexMovieStartCut(), u"F");
    rounded(5639, 5640, f.Get3DTexMovieStartWait(), u"F");
    rounded(5642, 5643, f.Get3DTexMovieLoop(), u"");
    Select3DCombo(*this, 5644, f.Get3DTexMovieLoopUnit());
    Select3DCombo(*this, IDC_3D_IN_TYPE, nIn);
    Select3DCombo(*this, IDC_3D_IN_DIR, Dir3DIndex(m_aInDirs, f.Get3DTrangition_In_Dir()));
    Select3DCombo(*this, IDC_3D_OUT_TYPE, nOut);
    Select3DCombo(*this, IDC_3D_OUT_DIR, Dir3DIndex(m_aOutDirs, f.Get3DTrangition_Out_Dir()));
    const LONGLONG nFilter = f.Get3DFilter_Type();
    // Only 0 to 3 have a name. The range is tested on the wide number, before the cast to int
    // could cut it down to a valid-looking index.
    Select3DCombo(*this, IDC_3D_FILTER_TYPE, nFilter >= 0 && nFilter < static_cast<LONGLONG>(std::size(s_3dFilterNames)) ? static_cast<int>(nFilter) : -1);
    Select3DCombo(*this, IDC_3D_FILTER_DIR, FilterDir3DIndex(f.Get3DFilter_Dir()));
    const struct {
        UINT nEdit, nSpin;
        LONGLONG nValue;
    } ints[] = {
        {5652, 5653, f.Get3DTrangition_In_Take()},  {5654, 5655, f.Get3DTrangition_In_Speed()},
        {5656, 5657, f.Get3DTrangition_In_Delay()}, {5658, 5659, f.Get3DTrangition_In_Fade()},
        {5663, 5664, f.Get3DTrangition_Out_Take()}, {5665, 5666, f.Get3DTrangition_Out_Speed()},
        {5667, 5668, f.Get3DTrangition_Out_Delay()}, {5669, 5670, f.Get3DTrangition_Out_Fade()},
        {5674, 5675, f.Get3DFilter_Speed()},        {5676, 5677, f.Get3DFilter_FirstDelay()},
        {5678, 5679, f.Get3DFilter_LoopDelay()},    {5680, 5681, f.Get3DFilter_LoopCount()},
    };
    for (const auto& i : ints) SetSpinEditValue(PageEdit(*this, i.nEdit), static_cast<int>(i.nValue), PageSpin(*this, i.nSpin));
    rounded(5686, 5687, f.Get3DChildDelay() / 2, u"F");
    CheckItem(5688, f.Get3DTextRandom() == 1);
    CheckItem(5690, f.Get3DNearest() == 1);

    // These have no controls on the page. They are kept so that the details button can open with
    // the values of the object now shown, and are therefore refreshed on every call.
    m_fFilterOpt[0] = f.Get3DFilter_Opt1();
    m_fFilterOpt[1] = f.Get3DFilter_Opt2();
    m_fFilterOpt[2] = f.Get3DFilter_Opt3();
    m_fFilterOpt[3] = f.Get3DFilter_Opt4();
    m_fFilterOpt[4] = f.Get3DFilter_Opt5();
    m_nFilterColor1 = f.Get3DFilter_Color1();
    m_nFilterColor2 = f.Get3DFilter_Color2();

    // 0 shows the solid-model rows and 1 the transition and filter rows; another number hides both
    // sets. The loops go by id range, 5625 to 5644 and 5645 to 5682, so a control given an id in
    // there is switched along with its set.
    const int nTexture = f.Get3DTexture();
    for (UINT nID = 5625; nID <= 5644; ++nID) ShowItem(nID, nTexture == 0);
    for (UINT nID = 5645; nID <= IDC_3D_FILTER_DETAIL; ++nID) ShowItem(nID, nTexture == 1);
    // A details dialog the program cannot show greys the button, as every
    // opener of a dialog not yet there does.
    EnableItem(IDC_3D_FILTER_DETAIL, nFilter != 0 && CFilterLightDialog::IsBuilt());
    // Character motion is open to solid models and, in texture mode, only while the line mode is
    // off, that is with 文字個別 checked.
    const BOOL bCharacters = nTexture == 0 || (nTexture == 1 && f.Get3DTextLine() == 0);
    for (UINT nID : s_3dCharacterRow) EnableItem(nID, bCharacters);
}

void CProperty3DPage::ApplyProperty()
{
    if (m_pObject == nullptr) return;
    ApplyFields(&CCptDrawCommand::SetActiveProperty3D, IDS_UNDO_3D_PAGE);
}

// Sends the chosen motion at once, as property 1 for the whole object or 2 for its characters, the
// two ids s_3dFields leaves free. Only the whole object's selector runs under the modal guard. The
// document is looked up after the dialog, so that this handler keeps no pointer to it while the
// selector is open.
void CProperty3DPage::OnMotionButton(UINT nID)
{
    const bool bCharacter = nID == IDC_3D_CHILD_MOTION;
    const CString strMotion = ChooseMotionFile(bCharacter, !bCharacter);
    CCptDrawDoc* pDoc = GetActivePropertyDoc();
    if (strMotion.IsEmpty() || pDoc == nullptr || pDoc->GetCommand() == nullptr) return;
    if (pDoc->GetCommand()->SetActiveProperty3D(bCharacter ? 2 : 1, 4, const_cast<char16_t*>(strMotion.GetString())) != 0)
        pDoc->EditSucceeded(TRUE, IDS_UNDO_3D_PAGE, nullptr, HINT_PROPERTIES_CHANGED);
}

// Edits the light filter's values in a dialog and sends them together through a command of their
// own. The kind comes from the filter box, with 0 for a blank one. A result other than IDOK
// returns before the kept values are touched.
void CProperty3DPage::OnFilterDetailButton()
{
    CCptDrawDoc* pDoc = GetActivePropertyDoc();
    if (m_pObject == nullptr || pDoc == nullptr || pDoc->GetCommand() == nullptr) return;
    const int nSel = Combo3DSelection(*this, IDC_3D_FILTER_TYPE);
    CFilterLightDialog dlg(this);
    dlg.m_nMode = nSel >= 0 && nSel <= 3 ? nSel : 0;
    // Widths and heights are stored as fractions and edited in percent: 0.25 opens as 25 and comes
    // back as 25 / 100.
    dlg.m_dLightWidth = m_fFilterOpt[0] * 100.0;
    dlg.m_dFadeWidth = m_fFilterOpt[1] * 100.0;
    // The slope is stored as a tangent and edited in degrees. A stored 1 opens as about 45.00004
    // because of the shortened π, and the tan below uses the same constant, so an untouched value
    // returns to 1.
    dlg.m_dSlope = std::atan(static_cast<double>(m_fFilterOpt[2])) * 180.0 / s_d3DFilterPi;
    dlg.m_dStartHeight = m_fFilterOpt[3] * 100.0;
    dlg.m_dEndHeight = m_fFilterOpt[4] * 100.0;
    dlg.m_nColor = static_cast<int>(m_nFilterColor1);
    if (dlg.DoModal() != IDOK) return;
    m_fFilterOpt[0] = static_cast<float>(dlg.m_dLightWidth / 100.0);
    m_fFilterOpt[1] = static_cast<float>(dlg.m_dFadeWidth / 100.0);
    m_fFilterOpt[2] = static_cast<float>(std::tan(dlg.m_dSlope * s_d3DFilterPi / 180.0));
    m_fFilterOpt[3] = static_cast<float>(dlg.m_dStartHeight / 100.0);
    m_fFilterOpt[4] = static_cast<float>(dlg.m_dEndHeight / 100.0);
    m_nFilterColor1 = static_cast<uint32_t>(dlg.m_nColor);
    // The second color is passed back as ShowProperty read it, since the dialog edits only one.
    // EditSucceeded follows only a nonzero answer, so a command that returns 0 is not reported as
    // an edit.
    if (pDoc->GetCommand()->SetActiveProperty3DFilterDetail(m_fFilterOpt[0], m_fFilterOpt[1], m_fFilterOpt[2],
                                                            m_fFilterOpt[3], m_fFilterOpt[4], m_nFilterColor1,
                                                            m_nFilterColor2) != 0)
        pDoc->EditSucceeded(TRUE, IDS_UNDO_3D_PAGE, nullptr, HINT_PROPERTIES_CHANGED);
}
