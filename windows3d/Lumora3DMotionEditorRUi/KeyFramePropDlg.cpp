/*
 * Shows one scene object's key-frame values, transition effects and filter settings as a list of
 * setting cells, and writes edits of the effect and filter rows back to the object. The panel
 * builds the list's rows once in OnInitDialog; SetObject then hands over an object, and LoadObject
 * attaches its key-frame arrays, fills the controls and lays the rows out. Edits come back through
 * WindowProc to OnCellNotify, which updates the effect or the scene time and tells the main
 * dialog. The row number ties everything together: the row table, the visibility rules and the
 * message handling all use the same fixed indices. m_nLoading and m_nRefreshing mark changes made
 * by the code itself, so that they are not taken for the user's edits.
 */
#include "windows3d/Lumora3DMotionEditorRUi/KeyFramePropDlg.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "platform/qt/Gdi.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorModel.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFrameCells.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCells.h"
#include "windows3d/Lumora3DMotionEditorRUi/TransitionCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "windows3d/uikit/EditorCtlColor.h"

namespace {

// One row of the list. Its place in kRowDefs is its row number, and the code below addresses rows
// by literal numbers (21 and 26 for the side combos, 23 and 28 for the transition cells), so
// inserting a row means renumbering all of those.
struct CRowDef {
    int nKind;
    int nDepth;
    const char16_t* pszLabel;
};

// The list's rows in order; the filter group's rows 30 to 46 follow.
constexpr CRowDef kRowDefs[CInputKFListCtrl::kRowCount] = {
    {kCellHeading, -3, u"モーション"},
    {kCellSpin, -3, u"Time："},
    {kCellHeading, -3, u"位置"},
    {kCellKFNumber, 0, u"X位置："},
    {kCellKFNumber, 0, u"Y位置："},
    {kCellKFNumber, 0, u"Z位置："},
    {kCellHeading, -3, u"回転"},
    {kCellKFNumber, 0, u"X軸："},
    {kCellKFNumber, 0, u"Y軸："},
    {kCellKFNumber, 0, u"Z軸："},
    {kCellHeading, -3, u"サイズ"},
    {kCellKFNumber, 0, u"X："},
    {kCellKFNumber, 0, u"Y："},
    {kCellKFNumber, 0, u"Z："},
    {kCellHeading, -3, u"カラー"},
    {kCellKFSlider, 1, u"R："},
    {kCellKFSlider, 1, u"G："},
    {kCellKFSlider, 1, u"B："},
    {kCellKFSlider, 1, u"A："},
    {kCellHeading, -3, u"エフェクト"},
    {kCellSubHeading, -2, u"In"},
    {kCellCombo, -3, u"イン・アウト:"},
    {kCellEffectBoard, -1, u"  "},
    {kCellEffectIn, -3, u""},
    // The width rows sit at the others' indent: one deeper to the left
    // would move the spin cell with its caption out of the row.
    {kCellSpin, -3, u"幅:"},
    {kCellSubHeading, -2, u"Out"},
    {kCellCombo, -3, u"イン・アウト:"},
    {kCellEffectBoard, -1, u"  "},
    {kCellEffectOut, -3, u""},
    {kCellSpin, -3, u"幅:"},
    {kCellHeading, -3, u"フィルター"},
    {kCellCombo, -2, u"種類："},
    {kCellSpin, -2, u"初期ディレイ："},
    {kCellSpin, -2, u"ディレイ："},
    {kCellSpin, -2, u"スピード："},
    {kCellSpin, -2, u"ループ："},
    {kCellSubHeading, -2, u"その他のパラメータ"},
    {kCellSlider, -1, u"Ｒ："},
    {kCellSlider, -1, u"Ｇ："},
    {kCellSlider, -1, u"Ｂ："},
    {kCellSlider, -1, u"Ａ："},
    {kCellCombo, -1, u"方向："},
    {kCellSpin, -1, u"光の幅："},
    {kCellSpin, -1, u"光の減衰幅："},
    {kCellSlider, -1, u"傾き："},
    {kCellSpin, -1, u"高さ(IN)："},
    {kCellSpin, -1, u"高さ(OUT)："},
};

// Both conversions of the tilt use this single-precision value.
constexpr float kPi = 3.1415927f;
// Right edge given to every row, far beyond the list's own width, so a row still reaches across
// the list after it has been shifted left by the sideways offset.
constexpr int kRowRight = 10000;
// Rows whose line starts above the list's top edge are all moved to this one place out of sight.
constexpr int kParkedTop = -100;
constexpr COLORREF kListBack = 0x282828;

// Rows of a side: In 20 to 24, Out 25 to 29.
constexpr int kInFirst = 20, kOutFirst = 25;
// Each is the fifth row of its side; LayoutRows reaches the same rows as the side's first row plus
// 4, so the two must agree.
constexpr int kInWidthRow = 24, kOutWidthRow = 29;

// Tests the row's own hidden flag. isVisible() would also be false while a parent window is not
// yet shown, and the layout would then count no rows at all.
bool IsShown(const QWidget* p) { return p && !p->isHidden(); }

// The spin's position divided by its scale, cut towards zero: position 125 at scale 10 gives 12. A
// scale of zero returns the raw position, and a row without a spin gives 0.
int SpinNumber(CSettingCellBase_Dlg* pRow)
{
    if (!pRow || !pRow->m_pSpin) return 0;
    const float fScale = pRow->m_pSpin->m_fScale;
    const int nPos = pRow->m_pSpin->m_spin.GetPos32();
    return fScale != 0.0f ? static_cast<int>(nPos / fScale) : nPos;
}

// A row without a combo gives -1, which callers treat as no choice made and so leave the stored
// setting alone.
int ComboSel(CSettingCellBase_Dlg* pRow) { return pRow && pRow->m_pCombo ? pRow->m_pCombo->m_combo.GetCurSel() : -1; }

// The tilt slider holds tenths of a degree below zero too.
void SetSliderPos(CSettingCell_Slider_Dlg* pSlider, int nPos)
{
    if (!pSlider) return;
    // Set before the check for a created window, because Store reads m_nStoredPos and not the
    // track; a slider with no window yet still has to hold the right value.
    pSlider->m_nStoredPos = nPos;
    if (!pSlider->m_nCreated) return;
    pSlider->m_track.SetPos(nPos);
    pSlider->RefreshText();
}

// Takes the effect's direction code, not the index in the direction combo; kDirectionCodes
// translates between the two.
bool IsHorizontal(int nDirection) { return nDirection == 3 || nDirection == 4; }

// A shown pixel count back to a fraction of the effect's side; a side of
// no pixels keeps the stored fraction.
float Fraction(int nShown, int nSide, float fStored)
{
    // For example 64 shown pixels on a side of 256 give 0.25.
    return nSide != 0 ? static_cast<float>(nShown) / static_cast<float>(nSide) : fStored;
}

} // namespace

// ---------------------------------------------------------------- filter group

void CFilterCellGroup::Create(CSettingCellBase_Dlg* const* ppRows, CWnd* pOwner)
{
    // The pointers are borrowed; the list owns the rows. Index f here is list row kFilterFirst +
    // f, so f = 14, the tilt, is list row 44.
    for (int f = 0; f < kRows; ++f) {
        m_pRows[f] = ppRows[f];
        const CRowDef& d = kRowDefs[CInputKFListCtrl::kFilterFirst + f];
        // Has to run before the units, scales and combo entries below, which use the slider and
        // combo belonging to the row's kind without checking them.
        m_pRows[f]->SetupCell(d.nKind, CString(d.pszLabel), d.nDepth, pOwner, TRUE);
    }
    for (int f : {2, 3, 4}) m_pRows[f]->SetUnit(CString(u"F"));
    for (int f : {7, 8, 9, 10}) {
        m_pRows[f]->SetUnit(CString(u"％"));
        // Positions count tenths of a percent: Store divides by this scale and then by 10, so
        // position 505 becomes 0.505 and 1000 becomes 1.0.
        m_pRows[f]->m_pSlider->m_fScale = 100.0f;
    }
    for (int f : {12, 13, 15, 16}) m_pRows[f]->SetUnit(CString(u"px"));
    m_pRows[14]->SetUnit(CString(u"°"));
    CSettingCell_Slider_Dlg* pTilt = m_pRows[14]->m_pSlider;
    pTilt->m_fScale = 1.0f;
    // 45 degrees in tenths, so the track runs from -450 to 450.
    const int nTiltRange = static_cast<int>(45 * pTilt->m_fScale * 10);
    pTilt->m_track.SetRange(-nTiltRange, nTiltRange);
    // The index in this list is itself the filter type that Load selects and Store writes, so the
    // order of the entries is part of the data. The directions below go through kDirectionCodes
    // and must keep the order of that table instead.
    for (const char16_t* p : {u"なし", u"線ライト", u"点ライト", u"面ライト"}) m_pRows[1]->m_pCombo->m_combo.AddString(CString(p));
    for (const char16_t* p : {u"右へ", u"左へ", u"下へ", u"上へ"}) m_pRows[11]->m_pCombo->m_combo.AddString(CString(p));
}

// Fills the controls from the effect; Store is its inverse, and a change to a unit or scale in one
// needs the same change in the other. Does nothing before Create has supplied the rows.
void CFilterCellGroup::Load(CVyr2DEffect* pEffect)
{
    if (!pEffect || !m_pRows[0]) return;
    int32_t nType = 0, nDirection = 0;
    pEffect->GetFilterType(&nType, &nDirection);
    m_pRows[1]->m_pCombo->Select(nType);
    int32_t nSpeed = 0, nFirst = 0, nDelay = 0, nLoop = 0;
    pEffect->GetFilterParameter(&nSpeed, &nFirst, &nDelay, &nLoop);
    // The three time values are shown at half their stored count and doubled again in Store: a
    // stored 60 shows as 30. The loop count is passed through unchanged.
    m_pRows[2]->SetSpinValue(nFirst / 2);
    m_pRows[3]->SetSpinValue(nDelay / 2);
    m_pRows[4]->SetSpinValue(nSpeed / 2);
    m_pRows[5]->SetSpinValue(nLoop);
    float fWidth = 0.0f, fDecay = 0.0f, rgba[4] = {}, fSlope = 0.0f, fHeightIn = 0.0f, fHeightOut = 0.0f;
    pEffect->GetFilterLighting(&fWidth, &fDecay, rgba, &fSlope, &fHeightIn, &fHeightOut);
    for (int i = 0; i < 4; ++i) m_pRows[7 + i]->m_pSlider->SetValue(rgba[i]);
    for (int i = 0; i < 4; ++i)
        if (kDirectionCodes[i] == nDirection) m_pRows[11]->m_pCombo->Select(i);
    // Light width and decay are fractions of the side the light travels along, the two heights
    // fractions of the other side. With a 400 by 100 texture and a vertical direction, "along" is
    // 100, so a width of 0.25 shows as 25 px.
    float fAlong = static_cast<float>(pEffect->GetTextureWidth());
    float fAcross = static_cast<float>(pEffect->GetTextureHeight());
    if (!IsHorizontal(nDirection)) std::swap(fAlong, fAcross);
    m_pRows[12]->SetSpinValue(static_cast<int>(fAlong * fWidth));
    m_pRows[13]->SetSpinValue(static_cast<int>(fAlong * fDecay));
    m_pRows[15]->SetSpinValue(static_cast<int>(fAcross * fHeightIn));
    m_pRows[16]->SetSpinValue(static_cast<int>(fAcross * fHeightOut));
    CSettingCell_Slider_Dlg* pTilt = m_pRows[14]->m_pSlider;
    // The effect keeps the tilt as a slope, the slider as tenths of a degree: a slope of 0.5 is
    // about 26.57 degrees and gives position 265.
    SetSliderPos(pTilt, static_cast<int>(std::atan(fSlope) * 180.0f / kPi * pTilt->m_fScale * 10.0f));
}

// Writes the whole group back, whichever row was edited, so the controls must already hold this
// effect's values from Load. The direction is settled first because it decides which texture side
// the pixel counts refer to.
void CFilterCellGroup::Store(CVyr2DEffect* pEffect)
{
    if (!pEffect || !m_pRows[0]) return;
    int32_t nStoredType = 0, nDirection = 0;
    pEffect->GetFilterType(&nStoredType, &nDirection);
    // With no type or direction chosen (a stored code the lists do not
    // offer) the stored one stays.
    const int nTypeSel = ComboSel(m_pRows[1]);
    const int nType = nTypeSel >= 0 ? nTypeSel : nStoredType;
    const int nDirSel = ComboSel(m_pRows[11]);
    if (nDirSel >= 0 && nDirSel < 4) nDirection = kDirectionCodes[nDirSel];
    pEffect->SetFilterType(nType, nDirection);
    pEffect->SetFilterParameter(SpinNumber(m_pRows[4]) * 2, SpinNumber(m_pRows[2]) * 2, SpinNumber(m_pRows[3]) * 2,
                                SpinNumber(m_pRows[5]));
    float fWidth = 0.0f, fDecay = 0.0f, rgba[4] = {}, fSlope = 0.0f, fHeightIn = 0.0f, fHeightOut = 0.0f;
    // Read first so that Fraction has the stored values to fall back on when a texture side is 0.
    pEffect->GetFilterLighting(&fWidth, &fDecay, rgba, &fSlope, &fHeightIn, &fHeightOut);
    for (int i = 0; i < 4; ++i) {
        CSettingCell_Slider_Dlg* p = m_pRows[7 + i]->m_pSlider;
        rgba[i] = static_cast<float>(p->m_nStoredPos) / p->m_fScale / 10.0f;
    }
    int nAlong = pEffect->GetTextureWidth();
    int nAcross = pEffect->GetTextureHeight();
    // Uses the direction just chosen, so changing it keeps the pixel counts and recomputes the
    // fractions: 25 px on a 400 by 100 texture is 0.0625 when horizontal and 0.25 when vertical.
    if (!IsHorizontal(nDirection)) std::swap(nAlong, nAcross);
    fWidth = Fraction(SpinNumber(m_pRows[12]), nAlong, fWidth);
    fDecay = Fraction(SpinNumber(m_pRows[13]), nAlong, fDecay);
    fHeightIn = Fraction(SpinNumber(m_pRows[15]), nAcross, fHeightIn);
    fHeightOut = Fraction(SpinNumber(m_pRows[16]), nAcross, fHeightOut);
    CSettingCell_Slider_Dlg* pTilt = m_pRows[14]->m_pSlider;
    // Undoes the conversion in Load: position 450 is 45 degrees, a slope of about 1.
    fSlope = std::tan(static_cast<float>(pTilt->m_nStoredPos) / pTilt->m_fScale / 10.0f * kPi / 180.0f);
    pEffect->SetFilterLighting(fWidth, fDecay, rgba, fSlope, fHeightIn, fHeightOut);
}

// Shows the rows that the two headings and the chosen filter type allow. It takes the visibility
// of row 0 as given, since LoadObject decides whether the object has a filter group at all.
void CFilterCellGroup::Layout()
{
    if (!m_pRows[0]) return;
    auto setShown = [this](int f, bool bShow) { m_pRows[f]->setVisible(bShow); };
    const bool bOpen = IsShown(m_pRows[0]) && m_pRows[0]->m_pTree->m_nExpanded;
    if (!bOpen) {
        for (int f = 1; f < kRows; ++f) setShown(f, false);
        return;
    }
    // Row 6 is the heading of the further parameters, so it has to be shown before its own
    // expanded state is looked at.
    for (int f = 1; f <= 6; ++f) setShown(f, true);
    if (!m_pRows[6]->m_pTree->m_nExpanded) {
        for (int f = 7; f < kRows; ++f) setShown(f, false);
        return;
    }
    const int nType = ComboSel(m_pRows[1]);
    for (int f = 7; f < kRows; ++f) {
        bool bShow = false;
        // Type 1 shows everything up to the tilt, type 2 has the two heights in place of the tilt,
        // and type 3 leaves just the four colour sliders. Type 0, or no choice, shows none of
        // them.
        if (nType == 1) bShow = f <= 14;
        else if (nType == 2) bShow = f != 14;
        else if (nType == 3) bShow = f <= 10;
        setShown(f, bShow);
    }
}

// ---------------------------------------------------------------- list

CInputKFListCtrl::CInputKFListCtrl(QWidget* pParent) : CListCtrl(pParent, LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER)
{
    SetDlgCtrlID(6080);
}

CInputKFListCtrl::~CInputKFListCtrl() { DestroyRows(); }

void CInputKFListCtrl::CreateRows()
{
    // Held until the end so that notifications from cells being filled are dropped by
    // OnCellNotify.
    m_nLoading = 1;
    SetBkColor(kListBack);
    for (int i = 0; i < kRowCount; ++i) {
        m_rows[i] = std::make_unique<CSettingCellBase_Dlg>();
        // The filter rows are only constructed here; m_filter.Create sets them up below.
        if (i >= kFilterFirst) continue;
        m_rows[i]->SetupCell(kRowDefs[i].nKind, CString(kRowDefs[i].pszLabel), kRowDefs[i].nDepth, this, TRUE);
    }
    CSettingCellBase_Dlg* filterRows[CFilterCellGroup::kRows];
    for (int f = 0; f < CFilterCellGroup::kRows; ++f) filterRows[f] = m_rows[kFilterFirst + f].get();
    m_filter.Create(filterRows, this);
    DeleteAllItems();
    for (int i = 0; i < kRowCount; ++i) {
        if (i == 0) {
            m_pStateImages = std::make_unique<CKwImageList>();
            m_pStateImages->nWidth = 1;
            // A report list takes its line height from its small image list, so a one pixel wide
            // image sets it. The 2 extra pixels are the margin that LayoutRows takes off again,
            // one above and one below each cell.
            m_pStateImages->nHeight = m_rows[0]->height() + 2;
            SetImageList(m_pStateImages.get(), LVSIL_SMALL);
        }
        InsertItem(i, CString());
    }
    m_rows[1]->SetUnit(CString(u"F"));
    for (int i : {3, 4, 5}) m_rows[i]->SetUnit(CString(u"px"));
    for (int i : {7, 8, 9}) m_rows[i]->SetUnit(CString(u"°"));
    for (int i : {11, 12, 13, 15, 16, 17, 18}) m_rows[i]->SetUnit(CString(u"％"));
    for (int i : {11, 12, 13}) m_rows[i]->m_pKFNumInput->m_fScale = 100.0f;
    for (int i : {15, 16, 17, 18}) m_rows[i]->m_pKFSlider->m_fScale = 100.0f;
    // These two combos stay disabled and show a fixed choice, In for the first side and Out for
    // the second.
    m_rows[21]->EnableWindow(FALSE);
    m_rows[26]->EnableWindow(FALSE);
    for (int i = kInFirst; i < kOutFirst; ++i) m_rows[i]->m_nRole = 1;
    for (int i = kOutFirst; i < kFilterFirst; ++i) m_rows[i]->m_nRole = 2;
    for (int i : {23, 28}) {
        m_rows[i]->m_pEffect->m_nSide = i == 28 ? 1 : 0;
        // Uses the m_pScene held at this moment, so the scene has to be set before the rows are
        // created.
        m_rows[i]->m_pEffect->InitTransitionList(m_pScene);
    }
    for (int i : {21, 26})
        for (const char16_t* p : {u"In", u"Out"}) m_rows[i]->m_pCombo->m_combo.AddString(CString(p));
    m_rows[21]->m_pCombo->Select(0);
    m_rows[26]->m_pCombo->Select(1);
    InsertColumn(0, CString(u"No"), LVCFMT_CENTER, 200);
    LayoutRows();
    m_nLoading = 0;
}

void CInputKFListCtrl::DestroyRows()
{
    // Safe to repeat: a second call finds the row pointers empty.
    for (auto& p : m_rows) {
        if (p) p->DestroyWindow();
        p.reset();
    }
    // The list is detached from the images before they are freed on the next line.
    SetImageList(nullptr, LVSIL_SMALL);
    m_pStateImages.reset();
    // The group holds plain pointers to the rows just destroyed; a fresh one makes its methods
    // return at their check of the first row.
    m_filter = CFilterCellGroup();
}

// Tells whether the object gets the effect and filter groups. It must be a 2D effect, and the type
// on side 0 alone decides, four types being left out. Null gives false.
bool CInputKFListCtrl::IsListedEffect(CEditorObject* pObject)
{
    auto* pEffect = pObject && pObject->IsTypeOf(u"Object_Plain_2DEffect") ? dynamic_cast<CVyr2DEffect*>(pObject) : nullptr;
    if (!pEffect) return false;
    const int32_t t = pEffect->GetEffectType(0);
    return t != 256 && t != 512 && t != 9 && t != 10;
}

CVyr2DEffect* CInputKFListCtrl::ListedEffect() const
{
    return IsListedEffect(m_pObject) ? dynamic_cast<CVyr2DEffect*>(m_pObject) : nullptr;
}

// Walks the motion depth first and attaches each flagged key-frame array to the next row. nRow is
// a reference shared by the whole recursion, so nested groups carry on counting: starting at 3,
// the first three flagged arrays land in rows 3, 4 and 5. An unflagged array uses up no row.
void CInputKFListCtrl::BindKeyFrames(CEditorObject* pMotion, int& nRow)
{
    if (!pMotion) return;
    const int32_t n = pMotion->GetNodeNum();
    for (int32_t i = 0; i < n; ++i) {
        CEditorObject* pChild = pMotion->GetNode(i);
        if (!pChild) continue;
        if (pChild->IsTypeOf(u"keyframe")) {
            // A motion holds no more listed arrays than its group has rows;
            // a walk past the list's end binds nothing.
            if (pChild->QueryFlag1() && nRow < kRowCount) m_rows[nRow++]->AttachObject(pChild);
        } else {
            BindKeyFrames(pChild, nRow);
        }
    }
}

void CInputKFListCtrl::LoadObject(CVyr3DObject* pObject)
{
    m_pObject = pObject;
    if (!m_rows[0]) return;
    if (!pObject) {
        // Lets the key-frame rows drop their arrays, which belong to the object being released.
        for (auto& p : m_rows)
            if (p->m_nKind == kCellKFNumber || p->m_nKind == kCellKFSlider) p->AttachObject(nullptr);
        return;
    }
    // While the controls are half filled, a notification reaching OnCellNotify would store values
    // of the previous object into this effect.
    m_nLoading = 1;
    for (int i : {0, 1, 2, 6, 10}) m_rows[i]->show();
    const bool bMesh = pObject->IsTypeOf(u"Object_Plain_Mesh");
    const bool bColourGroup = pObject->IsTypeOf(u"Object_Plain_Group_GColor");
    const bool bListed = IsListedEffect(pObject);
    m_rows[14]->setVisible(bMesh || bColourGroup || bListed);
    m_rows[19]->setVisible(!bMesh && !bColourGroup && bListed);
    m_rows[kFilterFirst]->setVisible(!bMesh && !bColourGroup && bListed);
    const struct { const char16_t* pszMotion; int nRow; } motions[] = {
        {u"motion_posture", 3}, {u"motion_rotate", 7}, {u"motion_size", 11}};
    for (const auto& m : motions) {
        // A copy, because BindKeyFrames advances it.
        int nRow = m.nRow;
        BindKeyFrames(pObject->FindNodeByType(m.pszMotion, 1), nRow);
    }
    // Where the colour motion hangs depends on the object: below the mesh node, below the
    // collected motions of a colour group, or directly below a 2D effect. For other objects it
    // stays null and BindKeyFrames does nothing.
    CEditorObject* pColour = nullptr;
    if (bMesh) {
        if (CEditorObject* pMesh = pObject->FindNodeByType(u"mesh", 1)) pColour = pMesh->FindNodeByType(u"motion_color_diffuse", 1);
    } else if (bColourGroup) {
        if (CEditorObject* pCollect = pObject->FindNodeByType(u"collect_motion", 1))
            pColour = pCollect->FindNodeByType(u"motion_color_diffuse", 1);
    } else if (pObject->IsTypeOf(u"Object_Plain_2DEffect")) {
        pColour = pObject->FindNodeByType(u"motion_color_diffuse", 1);
    }
    int nRow = 15;
    BindKeyFrames(pColour, nRow);
    if (CVyr2DEffect* pEffect = ListedEffect()) {
        for (int i : {23, 28}) {
            m_rows[i]->m_pEffect->SetEffect(pEffect);
            m_rows[i]->m_pEffect->Reload();
        }
        m_rows[21]->m_pCombo->Select(0);
        m_rows[26]->m_pCombo->Select(1);
        LoadEffectWidth(0);
        LoadEffectWidth(1);
        m_filter.Load(pEffect);
    }
    // Comes after the filter is loaded, because the selected filter type decides which filter rows
    // are shown.
    LayoutRows();
    m_nLoading = 0;
}

// A hidden heading counts as closed even if its expanded flag is set. That is how closing the
// effect heading also closes In and Out, while their flags survive for the next opening. Parents
// must therefore be shown or hidden before their children are asked.
bool CInputKFListCtrl::IsOpen(int nRow) const
{
    CSettingCellBase_Dlg* p = m_rows[nRow].get();
    return IsShown(p) && p->m_pTree && p->m_pTree->m_nExpanded;
}

void CInputKFListCtrl::SetItemCount(int nCount)
{
    while (GetItemCount() < nCount) InsertItem(GetItemCount(), CString());
    if (GetItemCount() > nCount) {
        // The list keeps its top line while lines at its end go.
        const int nTop = GetTopIndex();
        DeleteAllItems();
        for (int i = 0; i < nCount; ++i) InsertItem(i, CString());
        Scroll(CSize(0, nTop * GetItemHeight()));
    }
}

// Brings the list in line with the headings, the effect types and the scroll position. The order
// matters: visibility gives the number of lines and the column width, the width gives the sideways
// range, and only then can the cells be placed.
void CInputKFListCtrl::LayoutRows()
{
    if (!m_pObject || !m_rows[0]) return;
    const struct { int nHeading, nFirst, nLast; } groups[] = {{0, 1, 1}, {2, 3, 5}, {6, 7, 9}, {10, 11, 13}, {14, 15, 18}};
    for (const auto& g : groups)
        for (int i = g.nFirst; i <= g.nLast; ++i) m_rows[i]->setVisible(IsOpen(g.nHeading));
    CVyr2DEffect* pEffect = ListedEffect();
    const int32_t nTypes[2] = {pEffect ? pEffect->GetEffectType(0) : 0, pEffect ? pEffect->GetEffectType(1) : 0};
    const bool bEffectOpen = IsOpen(19);
    for (int s = 0; s < 2; ++s) {
        const int nFirst = s == 0 ? kInFirst : kOutFirst;
        m_rows[nFirst]->setVisible(bEffectOpen);
        const bool bGroup = bEffectOpen && IsOpen(nFirst);
        for (int i = nFirst + 1; i <= nFirst + 3; ++i) m_rows[i]->setVisible(bGroup);
        // The width row belongs just to effect types 24 and 25, tested for each side separately.
        m_rows[nFirst + 4]->setVisible(bGroup && (nTypes[s] == 24 || nTypes[s] == 25));
    }
    m_filter.Layout();
    // Every shown row has a line of its own, a disabled one too (the side
    // lists "イン・アウト:"): a row that took no line would lie under the next.
    int nCount = 0;
    for (auto& p : m_rows) nCount += IsShown(p.get()) ? 1 : 0;
    SetItemCount(nCount);
    int nWidth = 100;
    for (auto& p : m_rows)
        if (p->m_nCreated && IsShown(p.get())) nWidth = std::max(nWidth, p->GetCellWidth());
    SetColumnWidth(0, nWidth);
    // Also limits m_nSideways to the new range, so it has to run before the offset is used below.
    PlaceSidewaysBar(nWidth);
    // The line number of the next shown row. Hidden rows do not advance it and simply share the
    // place of the shown row that follows.
    int j = 0;
    RECT rcLast{0, 0, 0, GetItemHeight()};
    for (auto& p : m_rows) {
        RECT rc;
        // Hidden rows after the last shown one ask for a line that does not exist; they are put
        // one line below the last rectangle found.
        if (!GetItemRect(j, &rc)) rc = RECT{rcLast.left, rcLast.bottom, rcLast.right, rcLast.bottom + GetItemHeight()};
        else rcLast = rc;
        if (rc.top < 0) {
            const int h = rc.bottom - rc.top;
            rc.top = kParkedTop;
            rc.bottom = kParkedTop + h;
        }
        const int nLeft = int(rc.left) - m_nSideways;
        // Shifts the left edge and widens the cell by the same amount: an offset of 30 gives x =
        // -30 and a width of 10030, so the right edge stays put.
        p->setGeometry(nLeft, rc.top + 1, kRowRight - nLeft, rc.bottom - rc.top - 2);
        if (IsShown(p.get())) ++j;
    }
    // Keeps the bar above the cells that were just placed over the same area.
    if (m_pSideways && m_pSideways->isVisible()) m_pSideways->raise();
}

void CInputKFListCtrl::PlaceSidewaysBar(int nColumnWidth)
{
    if (!m_pSideways) {
        // A list narrower than its column (an In or Out row in a narrow
        // pane) scrolls sideways, as a list view does with its bar.
        m_pSideways = new QScrollBar(Qt::Horizontal, this);
        m_pSideways->hide();
        QObject::connect(m_pSideways, &QScrollBar::valueChanged, this, [this](int n) { ScrollSideways(n); });
    }
    const int nClient = width();
    const int nBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // A column of 300 in a client width of 240 leaves 60 to scroll. If the list then widens to
    // 280, the range shrinks to 20 and an offset of 50 is cut to 20 below.
    const int nBeyond = std::max(0, nColumnWidth - nClient);
    // Changing the range or value would otherwise emit valueChanged, which leads through
    // ScrollSideways and LayoutRows back into this method.
    const QSignalBlocker block(m_pSideways);
    m_pSideways->setRange(0, nBeyond);
    m_pSideways->setPageStep(std::max(1, nClient));
    m_pSideways->setSingleStep(16);
    m_nSideways = std::min(m_nSideways, nBeyond);
    m_pSideways->setValue(m_nSideways);
    m_pSideways->setGeometry(0, height() - nBar, nClient, nBar);
    m_pSideways->setVisible(nBeyond > 0);
}

void CInputKFListCtrl::ScrollSideways(int nPos)
{
    if (nPos == m_nSideways) return;
    m_nSideways = std::max(0, nPos);
    LayoutRows();
    Redraw();
}

void CInputKFListCtrl::resizeEvent(QResizeEvent* pEvent)
{
    CListCtrl::resizeEvent(pEvent);
    // The sideways bar's place and range follow the client size. Resizes can arrive before there
    // is an object or any row.
    if (m_pObject && m_rows[0]) LayoutRows();
}

// Sets the time in row 1 on the scene that contains the object, doubling it as the spin shows half
// the scene's count: 15 becomes 30. Unless bForce is set, an unchanged time is left alone. Returns
// 1 if the time was set, and 0 also when no scene is found above the object.
int CInputKFListCtrl::ApplySceneTime(int bForce)
{
    if (!m_pObject || !m_rows[1]) return 0;
    const int t = SpinNumber(m_rows[1].get()) * 2;
    CEditorObject* pNode = m_pObject;
    while (pNode && !pNode->IsTypeOf(u"Object_Plain_Scene")) pNode = pNode->GetParent();
    auto* pRoot = dynamic_cast<CVyr3DObject*>(pNode);
    if (!pRoot) return 0;
    if (!bForce && t == pRoot->GetTimeInt()) return 0;
    pRoot->SetTime(static_cast<float>(t), 1);
    return 1;
}

void CInputKFListCtrl::LoadEffectWidth(int nSide)
{
    CVyr2DEffect* pEffect = ListedEffect();
    if (!pEffect || !m_rows[0]) return;
    // The spin takes whole numbers, so a stored width of 12.7 shows as 12.
    m_rows[nSide == 0 ? kInWidthRow : kOutWidthRow]->SetSpinValue(static_cast<int>(pEffect->GetSoftWipeWidth(nSide)));
}

void CInputKFListCtrl::StoreEffectWidth(int nSide)
{
    CVyr2DEffect* pEffect = ListedEffect();
    if (!pEffect || !m_rows[0]) return;
    pEffect->SetSoftWipeWidth(static_cast<float>(SpinNumber(m_rows[nSide == 0 ? kInWidthRow : kOutWidthRow].get())), nSide);
}

// Compares pointers without following them, so a pointer that is not one of the rows just gives
// -1.
int CInputKFListCtrl::RowIndex(CSettingCellBase_Dlg* pRow) const
{
    for (int i = 0; i < kRowCount; ++i)
        if (m_rows[i].get() == pRow) return i;
    return -1;
}

void CInputKFListCtrl::Redraw()
{
    UpdateWindow();
    Invalidate();
}

void CInputKFListCtrl::OnCellNotify(int nCode, CSettingCellBase_Dlg* pRow)
{
    if (!m_pObject || m_nLoading) return;
    const int nRow = RowIndex(pRow);
    if (nRow < 0) return;
    auto post = [this](int nMsg) { PostEditorMessage(this, CWndMessengerIF::kRoleMainDialog, nMsg, 0); };
    auto send = [this](int nMsg, LPARAM lParam) { SendEditorMessage(this, CWndMessengerIF::kRoleMainDialog, nMsg, lParam); };
    switch (nCode) {
    case kCellExpand:
    case kCellCollapse:
        LayoutRows();
        break;
    case kCellActivated:
        if (nRow >= 2 && nRow <= 18) {
            // Maps the row to the kind of its group, headings included: 2 to 5 give 0, 6 to 9 give
            // 1, 10 to 13 give 2 and 14 to 18 give 3.
            const LPARAM nKind = nRow <= 5 ? 0 : nRow <= 9 ? 1 : nRow <= 13 ? 2 : 3;
            send(kMEditorSelectKind, nKind);
        } else if (nRow >= kInFirst && nRow < kFilterFirst) {
            const int nSide = nRow < kOutFirst ? 0 : 1;
            if (auto* pEffect = dynamic_cast<CVyr2DEffect*>(m_pObject)) pEffect->SelectEffect(nSide, 1);
            ApplySceneTime(1);
            post(nSide == 0 ? kMEditorGoInRow : kMEditorGoOutRow);
            post(kMEditorSceneChanged);
        }
        break;
    case kCellChanged: {
        if (nRow == 1) {
            // RefreshValues writes the scene's own time into this spin; without the flag that
            // would set the time again and ask for another refresh.
            if (!m_nRefreshing && ApplySceneTime(0) == 1) {
                post(kMEditorSceneChanged);
                send(kMEditorRefreshReread, 0);
            }
            break;
        }
        // Rows before the effect sides need nothing more here; the code below is for the effect
        // and filter rows.
        if (nRow < kInFirst) break;
        if (nRow == 21 || nRow == 26) {
            // The transition cell sits two rows below its side's combo: 21 leads to 23 and 26 to
            // 28.
            CSettingCellEffect_Dlg* pCell = m_rows[nRow + 2]->m_pEffect;
            const int nSel = ComboSel(pRow);
            if (pCell && nSel >= 0) pCell->SetShownSide(nSel);
        }
        CVyr2DEffect* pEffect = ListedEffect();
        if (!pEffect) break;
        if (nRow < kFilterFirst) pEffect->SelectEffect(nRow < kOutFirst ? 0 : 1, 1);
        if (nRow == kInWidthRow) StoreEffectWidth(0);
        if (nRow == kOutWidthRow) StoreEffectWidth(1);
        // A new transition may add or remove the side's width row, and a new filter type changes
        // which filter rows are shown.
        if (nRow == 23 || nRow == 28 || nRow == kFilterFirst + 1) LayoutRows();
        ApplySceneTime(1);
        m_filter.Store(pEffect);
        post(kMEditorSceneChanged);
        send(kMEditorRefreshReread, 0);
        if (nRow == 23 || nRow == 28) send(kMEditorEffectCaptions, 0);
        break;
    }
    default:
        break;
    }
}

LRESULT CInputKFListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_MEDITOR_MESSAGE) return CListCtrl::WindowProc(message, wParam, lParam);
    // The sending cell puts the notification code in wParam and its own pointer in lParam.
    OnCellNotify(static_cast<int>(wParam), reinterpret_cast<CSettingCellBase_Dlg*>(lParam));
    return 0;
}

void CInputKFListCtrl::ScrollLines(int nLines)
{
    Scroll(CSize(0, nLines * GetItemHeight()));
    // The cells are widgets of their own, placed from the line rectangles, so each scroll has to
    // be followed by a new layout. The mouse wheel handler does the same.
    LayoutRows();
    Redraw();
}

BOOL CInputKFListCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint point)
{
    const BOOL bDone = CListCtrl::OnMouseWheel(nFlags, zDelta, point);
    LayoutRows();
    Redraw();
    return bDone;
}

// ---------------------------------------------------------------- panel

CKeyFrameProp_R_Dlg::CKeyFrameProp_R_Dlg(QWidget* pParent)
    : CPropDialog(6277, CSize(221, 279), pParent), m_list(this)
{
    m_list.hide();
}

// Takes the rows down while the panel is still whole; the list's own destructor calls this again
// and finds nothing left.
CKeyFrameProp_R_Dlg::~CKeyFrameProp_R_Dlg() { m_list.DestroyRows(); }

BOOL CKeyFrameProp_R_Dlg::OnInitDialog()
{
    CPropDialog::OnInitDialog();
    RECT rc;
    GetClientRect(&rc);
    m_list.setGeometry(0, 0, rc.right - rc.left, rc.bottom - rc.top);
    m_list.show();
    m_list.CreateRows();
    m_anchorList.Init(&m_list);
    m_anchorList.anchorLeft = m_anchorList.anchorRight = m_anchorList.anchorTop = m_anchorList.anchorBottom = true;
    return TRUE;
}

void CKeyFrameProp_R_Dlg::resizeEvent(QResizeEvent* pEvent)
{
    CPropDialog::resizeEvent(pEvent);
    // Resizes that come before OnInitDialog find no window in the anchor yet and are skipped.
    if (m_anchorList.wnd) m_anchorList.Apply();
}

void CKeyFrameProp_R_Dlg::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, EditorCtlColor(&dc, this, 4));
}

// Just stores the pointer and refills nothing, so it has to be called before OnInitDialog creates
// the transition lists.
void CKeyFrameProp_R_Dlg::SetSceneInterface(CLumora3DCommon* pScene) { m_list.m_pScene = pScene; }

void CKeyFrameProp_R_Dlg::SetObject(CVyr3DObject* pObject)
{
    m_pObject = pObject;
    if (!pObject) {
        m_pSceneRoot = nullptr;
        m_list.LoadObject(nullptr);
        return;
    }
    m_pSceneRoot = dynamic_cast<CVyr3DObject*>(pObject->FindAncestorByType(u"Object_Plain_Scene", 1));
    m_list.LoadObject(pObject);
    // Follows LoadObject, because the key-frame cells can show values only once their arrays are
    // attached.
    RefreshValues();
}

// Rereads the time and the key-frame cells, as needed after the scene time moves. The effect and
// filter rows are not touched; LoadObject fills those. Does nothing without an object or before
// the rows exist.
void CKeyFrameProp_R_Dlg::RefreshValues()
{
    if (!m_pObject || !m_list.GetRow(0)) return;
    m_list.m_nRefreshing = 1;
    // Half the scene's count, matching the doubling in ApplySceneTime: 30 shows as 15.
    m_list.GetRow(1)->SetSpinValue(m_pObject->GetTimeInt() / 2);
    for (int i = 0; i < CInputKFListCtrl::kRowCount; ++i) {
        CSettingCellBase_Dlg* p = m_list.GetRow(i);
        if (p->m_nKind == kCellKFNumber && p->m_pKFNumInput) {
            p->m_pKFNumInput->Refresh();
            p->m_pKFCtrl->UpdateButtons();
        } else if (p->m_nKind == kCellKFSlider && p->m_pKFSlider) {
            p->m_pKFSlider->Refresh(CSettingCell_KFSlider_Dlg::kRefreshText | CSettingCell_KFSlider_Dlg::kRefreshTrack);
            p->m_pKFCtrl->UpdateButtons();
        }
    }
    m_list.m_nRefreshing = 0;
}

// With no object set, the panel reports itself as not locked.
int CKeyFrameProp_R_Dlg::IsLocked() { return m_pObject ? MEditorIsLocked(m_pObject) : 0; }
