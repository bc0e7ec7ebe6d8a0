/*
 * Shows one 3D model object in the page's controls and sends the operator's edits to the active
 * document as numbered properties. OnInitDialog builds the controls from tables, ShowProperty
 * remembers the object and fills them, and ApplyProperty hands the base class the command that
 * takes the readings of s_obj3dFields. The model button joins that path by writing the path edit
 * first, while the motion button calls the command itself, because no control here holds a motion.
 * The scale is converted on the way in and back on the way out, so a change to one side needs its
 * counterpart.
 */
#include "editor/properties/Property3DObjPage.h"

#include <algorithm>

#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawListCtrl.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/properties/Property3DPage.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/objects/CptDraw3D.h"
#include "engine/primitives/KWRound.h"
#include "platform/qt/CommonCtrls.h"

namespace {

constexpr UINT IDS_UNDO_3D_OBJECT_PAGE = 20020;
constexpr int OBJ3D_PAGE_SEVERAL = 1016;
constexpr UINT IDC_OBJ3D_PATH = 6802;
constexpr UINT IDC_OBJ3D_BROWSE = 6803;
constexpr UINT IDC_OBJ3D_TEXTURES = 6825;
constexpr UINT IDC_OBJ3D_MOTION = 6827;

// The edit shows the scale in percent, since ShowProperty multiplies it by 100, and this undoes
// it: a typed 150 goes out as 1.5.
void Scale3DObjSent(CPropertyReading& r) { r.d /= 100; }

// Ids 2 to 11 in the order they are compared; 1 is the motion button's.
const CPropertyField s_obj3dFields[] = {
    {IDC_OBJ3D_PATH, EPropertyReading::Text, 2, 4},
    {6805, EPropertyReading::Real, 3, 3},
    {6808, EPropertyReading::Real, 4, 3},
    {6811, EPropertyReading::Real, 5, 3},
    {6823, EPropertyReading::Real, 6, 3, Scale3DObjSent},
    {6814, EPropertyReading::Real, 7, 3},
    {6817, EPropertyReading::Real, 8, 3},
    {6820, EPropertyReading::Real, 9, 3},
    {6830, EPropertyReading::Int, 10, 2},
    {6833, EPropertyReading::Int, 11, 2},
};

// The number rows: label and its text, edit, spin, range.
const struct {
    // The ids of a row are consecutive, for instance 6804, 6805 and 6806. OnInitDialog depends on
    // that when it passes MoveSpinRow the label id plus 1 and plus 2.
    UINT nLabel;
    const char16_t* pszLabel;
    UINT nEdit, nSpin;
    int nLower, nUpper;
} s_obj3dNumbers[] = {
    {6804, u"X座標 : ", 6805, 6806, -999, 99999}, {6807, u"Y座標 : ", 6808, 6809, -999, 99999},
    {6810, u"Z座標 : ", 6811, 6812, -999, 99999}, {6822, u"縮尺 : ", 6823, 6824, 1, 999},
    {6813, u"X軸 : ", 6814, 6815, -360, 360},     {6816, u"Y軸 : ", 6817, 6818, -360, 360},
    {6819, u"Z軸 : ", 6820, 6821, -360, 360},     {6829, u"タイム : ", 6830, 6831, 0, 999},
    {6832, u"ディレイ : ", 6833, 6834, 0, 999},
};

// 100 is the body and 101 to 112 are the decorations counted from 1, so 103 reads as 装飾3. Other
// numbers, such as 0 or 113, fall through to the last text.
CString Obj3DTextureTarget(UINT nTarget)
{
    if (nTarget == 100) return CString(u"ボディ");
    if (nTarget >= 101 && nTarget <= 112) {
        CString str;
        str.Format(u"装飾%d", static_cast<int>(nTarget - 100));
        return str;
    }
    return CString(u"そのまま");
}

}  // namespace

CProperty3DObjPage::CProperty3DObjPage() : CPropertyBasePage(266, CSize(251, 159)) {}

// Defaulted here and not in the header, where CCptDrawListCtrl is only declared: the unique_ptr
// needs the complete type to delete the list.
CProperty3DObjPage::~CProperty3DObjPage() = default;

std::span<const CPropertyField> CProperty3DObjPage::GetFields() const { return s_obj3dFields; }

BOOL CProperty3DObjPage::OnInitDialog()
{
    CPropertyBasePage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V, PUSH = BS_PUSHBUTTON | V;
    std::vector<KwDlgItem> items = {
        {6801, u"STATIC", u"ファイル名 : ", V, 0, 0, 0, 0},
        {IDC_OBJ3D_PATH, u"EDIT", nullptr, EDIT | ES_READONLY, 0, 0, 0, 0},
        {IDC_OBJ3D_BROWSE, u"BUTTON", u"...", PUSH, 0, 0, 0, 0},
        {IDC_OBJ3D_MOTION, u"BUTTON", u"モーション", PUSH, 0, 0, 0, 0},
    };
    for (const auto& n : s_obj3dNumbers) {
        items.push_back({n.nLabel, u"STATIC", n.pszLabel, V, 0, 0, 0, 0});
        items.push_back({n.nEdit, u"EDIT", nullptr, EDIT, 0, 0, 0, 0});
    }
    // The edits have to exist before MakeSpin pairs a spin with each of them, and the buttons
    // before GetDlgItem fetches them for their handlers further down.
    CreateItems(items);
    for (const auto& n : s_obj3dNumbers) MakeSpin(n.nSpin, n.nEdit, n.nLower, n.nUpper);

    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY, B = g_nBorderX;
    const int HL = H - B;
    MoveItem(6801, L, T, 3 * U, HL);
    MoveItem(IDC_OBJ3D_PATH, L + 3 * U, T, L + 9 * U, H);
    MoveItem(IDC_OBJ3D_BROWSE, 2 * L + 12 * U, T, U, H);
    // Three rows: position, the turn about the same axis, and the scale
    // beside the first only.
    const UINT rows[][3] = {{6804, 6813, 6822}, {6807, 6816, 0}, {6810, 6819, 0}};
    for (int i = 0; i < 3; ++i) {
        // The file row ends at T + H, so row 0 starts one margin lower at 2T + H, and row 2 at 4T
        // + 3H.
        const int y = (2 + i) * T + (1 + i) * H;
        MoveSpinRow(rows[i][0], rows[i][0] + 1, rows[i][0] + 2, L, y, 3, 3);
        MoveSpinRow(rows[i][1], rows[i][1] + 1, rows[i][1] + 2, 2 * L + 7 * U, y, 2, 3);
        if (rows[i][2] != 0) MoveSpinRow(rows[i][2], rows[i][2] + 1, rows[i][2] + 2, 3 * L + 13 * U, y, 2, 3);
    }
    // The list is owned by m_pList although the page is its Qt parent too. Members are destroyed
    // before the base class, so the list has already left its parent when the page deletes its
    // remaining children.
    m_pList = std::make_unique<CCptDrawListCtrl>(this, LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS);
    m_pList->SetDlgCtrlID(static_cast<int>(IDC_OBJ3D_TEXTURES));
    m_pList->setFont(font());
    m_pList->SetExtendedStyle(m_pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_pList->InsertColumn(0, CString(u"ファイル"), LVCFMT_LEFT, 80);
    m_pList->InsertColumn(1, CString(u"W"), LVCFMT_RIGHT, 40);
    m_pList->InsertColumn(2, CString(u"H"), LVCFMT_RIGHT, 40);
    m_pList->InsertColumn(3, CString(u"差替対象"), LVCFMT_LEFT, 80);
    // Starts one margin under the third row, which ends at 4T + 4H, and reaches down to 8T + 8H.
    // The motion row's y is that sum plus one margin, so a new height here has to be carried into
    // it.
    m_pList->setGeometry(L, 5 * T + 4 * H, 3 * L + 20 * U, 3 * T + 4 * H);
    const int y = 9 * T + 8 * H;
    MoveItem(IDC_OBJ3D_MOTION, L, y, 3 * U, H);
    MoveSpinRow(6829, 6830, 6831, 2 * L + 3 * U, y, 2, 2);
    MoveSpinRow(6832, 6833, 6834, 3 * L + 8 * U, y, 3, 2);

    RouteToApply({IDC_OBJ3D_PATH, 6805, 6808, 6811, 6814, 6817, 6820, 6823, 6830, 6833});
    GetDlgItem(IDC_OBJ3D_BROWSE)->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnModelButton();
    });
    GetDlgItem(IDC_OBJ3D_MOTION)->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnMotionButton();
    });
    return TRUE;
}

// Null, or an object that is no CCptDraw3D, returns before a control is touched, so the page keeps
// what it showed last.
void CProperty3DObjPage::ShowProperty(int nKind, CCptDrawObject* pObject)
{
    m_pObject = pObject;
    auto* p3D = dynamic_cast<CCptDraw3D*>(pObject);
    if (p3D == nullptr) return;
    PageEdit(*this, IDC_OBJ3D_PATH)->SetWindowText(p3D->GetModelPath());
    const struct {
        UINT nEdit, nSpin;
        double dValue;
        const char16_t* pszUnit;
    } numbers[] = {
        {6805, 6806, p3D->GetCenterX(), u"px"},        {6808, 6809, p3D->GetCenterY(), u"px"},
        {6811, 6812, p3D->Get3DPosZ(), u"px"},         {6823, 6824, p3D->GetScale() * 100, u"%"},
        {6814, 6815, p3D->Get3DRotateX(), u"°"},       {6817, 6818, p3D->Get3DRotateY(), u"°"},
        {6820, 6821, p3D->GetModelRotateZ(), u"°"},    {6830, 6831, double(p3D->Get3DExtraTime()), u"F"},
        {6833, 6834, double(p3D->Get3DExtraDelay()), u"F"},
    };
    for (const auto& n : numbers) {
        // The page shows whole numbers: a position of 12.3 appears as 12. The edit is written
        // after its spin, so the text with the unit is the one that stays.
        const int nShown = RoundHalfAway(n.dValue);
        PageSpin(*this, n.nSpin)->SetPos32(nShown);
        PageEdit(*this, n.nEdit)->SetDouble(nShown, 0, n.pszUnit, nullptr);
    }
    // Without this the textures of the object shown before would stay in the list after the new
    // ones.
    m_pList->DeleteAllItems();
    const auto& names = p3D->GetTextureNames();
    const auto& widths = p3D->GetTextureWidths();
    const auto& heights = p3D->GetTextureHeights();
    const auto& targets = p3D->GetTextureAssigns();
    // The four lists are filled together; a short one ends the rows rather
    // than reading past it.
    const size_t nRows = std::min({names.size(), widths.size(), heights.size(), targets.size()});
    for (size_t i = 0; i < nRows; ++i) {
        const int nRow = m_pList->InsertItem(static_cast<int>(i), names[i]);
        CString str;
        str.Format(u"%d", static_cast<int>(widths[i]));
        m_pList->SetItemText(nRow, 1, str);
        str.Format(u"%d", static_cast<int>(heights[i]));
        m_pList->SetItemText(nRow, 2, str);
        m_pList->SetItemText(nRow, 3, Obj3DTextureTarget(targets[i]));
    }
    EnableItem(IDC_OBJ3D_MOTION, nKind != OBJ3D_PAGE_SEVERAL);
}

void CProperty3DObjPage::ApplyProperty()
{
    if (m_pObject == nullptr) return;
    ApplyFields(&CCptDrawCommand::SetActiveProperty3DObj, IDS_UNDO_3D_OBJECT_PAGE);
}

// strPath goes in as the path now shown and is used afterwards as the chosen one. It has to be in
// the edit before ApplyProperty, which takes property 2 from there; when the dialog answers false,
// edit and document are left alone.
void CProperty3DObjPage::OnModelButton()
{
    CString strPath = PageEdit(*this, IDC_OBJ3D_PATH)->GetText();
    if (!OpenColladaFileDialog(strPath)) return;
    PageEdit(*this, IDC_OBJ3D_PATH)->SetWindowText(strPath);
    ApplyProperty();
}

// Sends the motion as property 1, with the same 4 as the path's table row. The document is fetched
// after the selector has closed, so this handler holds no pointer to it across the modal dialog.
// An empty string covers both cancel and failure, and EditSucceeded runs only when the command
// returns nonzero.
void CProperty3DObjPage::OnMotionButton()
{
    const CString strMotion = ChooseMotionFile(false, false);
    CCptDrawDoc* pDoc = GetActivePropertyDoc();
    if (strMotion.IsEmpty() || pDoc == nullptr || pDoc->GetCommand() == nullptr) return;
    if (pDoc->GetCommand()->SetActiveProperty3DObj(1, 4, const_cast<char16_t*>(strMotion.GetString())) != 0)
        pDoc->EditSucceeded(TRUE, IDS_UNDO_3D_OBJECT_PAGE, nullptr, HINT_PROPERTIES_CHANGED);
}
