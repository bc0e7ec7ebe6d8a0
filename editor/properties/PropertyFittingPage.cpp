/*
 * Shows and edits the fitting settings of a CCptDrawText. OnInitDialog creates the controls, fills
 * the two lists and lays everything out once; ShowProperty then copies the text's values into
 * them, and ApplyProperty hands an engine setter and an undo id to ApplyFields of the base class.
 * The table behind GetFields ties a control to its kind of reading and its property id, so a
 * control id has to agree in the creation list, the layout, the table and ShowProperty. m_pObject
 * links showing to applying: while it is null, nothing is applied.
 */
#include "editor/properties/PropertyFittingPage.h"

#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/LayoutUnits.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/KWRound.h"

namespace {

constexpr UINT IDS_UNDO_FITTING_PROPERTY = 20009;

// Ids 1 to 21 in order. The box width and height (5441, 5443) have no
// focus-out notice: Enter or a later apply sends them.
const CPropertyField s_fittingFields[] = {
    {5402, EPropertyReading::Index, 1, 2}, {5403, EPropertyReading::Check, 2, 1},
    {5406, EPropertyReading::Int, 3, 2},   {5408, EPropertyReading::Int, 4, 2},
    {5411, EPropertyReading::Int, 5, 2},   {5413, EPropertyReading::Int, 6, 2},
    {5416, EPropertyReading::Int, 7, 2},   {5418, EPropertyReading::Int, 8, 2},
    {5421, EPropertyReading::Int, 9, 2},   {5423, EPropertyReading::Int, 10, 2},
    {5426, EPropertyReading::Int, 11, 2},  {5428, EPropertyReading::Int, 12, 2},
    {5431, EPropertyReading::Index, 13, 2}, {5433, EPropertyReading::Real, 14, 3},
    {5435, EPropertyReading::Real, 15, 3}, {5437, EPropertyReading::Real, 16, 3},
    {5439, EPropertyReading::Real, 17, 3}, {5441, EPropertyReading::Real, 18, 3},
    {5443, EPropertyReading::Real, 19, 3}, {5447, EPropertyReading::Int, 20, 2},
    {5449, EPropertyReading::Int, 21, 2},
};

// The separator, three captions and two edits of the bottom row, hidden together when legacy
// support is off. Hiding does not take 5447 and 5449 out of s_fittingFields; they are still filled
// by ShowProperty.
constexpr UINT s_limitRow[] = {5444, 5445, 5446, 5447, 5448, 5449};

}  // namespace

CPropertyFittingPage::CPropertyFittingPage() : CPropertyBasePage(252, CSize(282, 252)) {}

CPropertyFittingPage::~CPropertyFittingPage() = default;

// The span only refers to the table. That is sound because s_fittingFields has static storage and
// outlives the page; a local array would leave it dangling.
std::span<const CPropertyField> CPropertyFittingPage::GetFields() const { return s_fittingFields; }

BOOL CPropertyFittingPage::OnInitDialog()
{
    CPropertyBasePage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V, COMBO = CBS_DROPDOWNLIST | V;
    // The four zeros leave the controls without a place; the MoveItem calls below give them one,
    // after the shared cell sizes are known. A control added here needs its own move as well.
    CreateItems({
        {5401, u"STATIC", u" フィッティングモード : ", V, 0, 0, 0, 0},
        {5402, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {5403, u"BUTTON", u"行個別", BS_AUTOCHECKBOX | V, 0, 0, 0, 0},
        {5404, u"STATIC", u"エリア : ", V, 0, 0, 0, 0},
        {5405, u"STATIC", u"幅 : ", V, 0, 0, 0, 0},
        {5406, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5407, u"STATIC", u"高さ : ", V, 0, 0, 0, 0},
        {5408, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5409, u"STATIC", u"文字幅 : ", V, 0, 0, 0, 0},
        {5410, u"STATIC", u"最大 : ", V, 0, 0, 0, 0},
        {5411, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5412, u"STATIC", u"最小 : ", V, 0, 0, 0, 0},
        {5413, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5414, u"STATIC", u"文字間 : ", V, 0, 0, 0, 0},
        {5415, u"STATIC", u"最大 : ", V, 0, 0, 0, 0},
        {5416, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5417, u"STATIC", u"最小 : ", V, 0, 0, 0, 0},
        {5418, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5419, u"STATIC", u"文字サイズ : ", V, 0, 0, 0, 0},
        {5420, u"STATIC", u"最大 : ", V, 0, 0, 0, 0},
        {5421, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5422, u"STATIC", u"最小 : ", V, 0, 0, 0, 0},
        {5423, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5424, u"STATIC", u"行間 : ", V, 0, 0, 0, 0},
        {5425, u"STATIC", u"最大 : ", V, 0, 0, 0, 0},
        {5426, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5427, u"STATIC", u"最小 : ", V, 0, 0, 0, 0},
        {5428, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5429, u"STATIC", nullptr, V, 0, 0, 0, 0},
        {5430, u"STATIC", u"テキストボックス : ", V, 0, 0, 0, 0},
        {5431, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {5432, u"STATIC", u"左 : ", V, 0, 0, 0, 0},
        {5433, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5434, u"STATIC", u"右 : ", V, 0, 0, 0, 0},
        {5435, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5436, u"STATIC", u"上 : ", V, 0, 0, 0, 0},
        {5437, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5438, u"STATIC", u"下 : ", V, 0, 0, 0, 0},
        {5439, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5440, u"STATIC", u"幅 : ", V, 0, 0, 0, 0},
        {5441, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5442, u"STATIC", u"高 : ", V, 0, 0, 0, 0},
        {5443, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5444, u"STATIC", nullptr, V, 0, 0, 0, 0},
        {5445, u"STATIC", u"外部ソフト制限 : ", V, 0, 0, 0, 0},
        {5446, u"STATIC", u"文字 : ", V, 0, 0, 0, 0},
        {5447, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5448, u"STATIC", u"行数 : ", V, 0, 0, 0, 0},
        {5449, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
    });
    // The position in the list is the stored value: ShowProperty passes GetFittingMode() straight
    // to SetCurSel, and the table reads the control back as an index. Mode 4 therefore selects the
    // fifth entry, 複数行エリアオーバー時. Reordering the strings would change the meaning of existing texts.
    AddComboItems(5402, {u"無し", u"エリアオーバー時", u"エリアアンダー時", u"常に適用", u"複数行エリアオーバー時",
                         u"複数行エリアアンダー時", u"複数行常に適用"});
    // The same rule holds for GetTextBoxType(): 0 is no box, then the nine anchors run row by row
    // from the top left, so 5 is the centre.
    AddComboItems(5431, {u"無し", u"左上", u"中上", u"右上", u"左中", u"中中", u"右中", u"左下", u"中下", u"右下"});

    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY, G = g_nGapX, B = g_nBorderX;
    // W is two and a half cells, multiplied before the integer division to lose less: a cell of 25
    // gives 62, where 5 * (25 / 2) would give 60.
    const int W = 5 * U / 2, HL = H - B;
    MoveItem(5401, L, T, 4 * U, HL);
    MoveItem(5402, L + 4 * U, T, 3 * U + W, H);
    MoveItem(5403, L + G + W + 7 * U, T, W, H);
    // The area and the four limit rows, two edits each.
    const int X2 = 2 * L + 5 * U + W;
    int y = H + 2 * T;
    // A row uses five consecutive ids: heading, caption, edit, caption, edit. For 5409 these are
    // 5410 and 5411 on the left, 5412 and 5413 on the right. The loop relies on that numbering, so
    // an id put in between would shift the wrong controls.
    for (UINT nRow : {5404u, 5409u, 5414u, 5419u, 5424u}) {
        const UINT nFirst = nRow == 5404 ? 5405 : nRow + 1;
        MoveItem(nRow, L, y, 3 * U, HL);
        MoveItem(nFirst, L + 3 * U, y, 2 * U, HL);
        MoveItem(nFirst + 1, L + 5 * U, y, W, H);
        MoveItem(nFirst + 2, X2, y, 2 * U, HL);
        MoveItem(nFirst + 3, X2 + 2 * U, y, W, H);
        y += H + T;
    }
    const CCptDrawAppMain* pApp = GetCptDrawAppMain();
    if (pApp != nullptr && pApp->m_CptDrawIni.GetSupportEnableLegacy() != 0) {
        // The five rows above start at H + 2 * T and advance by H + T, so they end at 6 * H + 7 *
        // T, where this separator lies. The limits follow below its thickness of 2 * B and one
        // more margin.
        MoveItem(5444, L, 6 * H + 7 * T, 3 * L + 4 * W + 8 * U, 2 * B);
        const int yLimit = 6 * H + 8 * T + 2 * B;
        MoveItem(5445, L, yLimit, 4 * U, HL);
        MoveItem(5446, L + 4 * U, yLimit, 2 * U, HL);
        MoveItem(5447, L + 6 * U, yLimit, W, H);
        MoveItem(5448, 2 * L + W + 6 * U, yLimit, 2 * U, HL);
        MoveItem(5449, 2 * L + W + 8 * U, yLimit, W, H);
    } else {
        // The hidden edits keep the shown limits, so an apply never sends them.
        for (UINT nID : s_limitRow) ShowItem(nID, FALSE);
    }
    // The text box column right of an upright separator.
    const int X3 = 7 * U + 3 * L + 2 * W;
    // X3 is one margin past the right edge of the second edits, which end at X2 + 2 * U + W. A
    // change to the widths in the row loop has to be carried into X3 too.
    MoveItem(5429, X3, T, 2 * g_nBorderY, 6 * (H + T));
    const int X4 = X3 + 2 * g_nBorderY + L, X5 = X4 + U + W + L;
    MoveItem(5430, X4, T, 4 * U - U / 2, HL);
    MoveItem(5431, X4 + 4 * U - U / 2, T, U + W, H);
    y = T;
    // Four consecutive ids make a row here, caption and edit twice. y advances before the first
    // move because the heading and the anchor list already occupy the row at T.
    for (UINT nLeft : {5432u, 5436u, 5440u}) {
        y += H + T;
        MoveItem(nLeft, X4, y, U, HL);
        MoveItem(nLeft + 1, X4 + U, y, W, H);
        MoveItem(nLeft + 2, X5, y, U, HL);
        MoveItem(nLeft + 3, X5 + U, y, W, H);
    }

    RouteToApply({5402, 5431, 5403, 5406, 5408, 5411, 5413, 5416, 5418, 5421, 5423, 5426, 5428, 5433, 5435, 5437,
                  5439, 5447, 5449});
    return TRUE;
}

void CPropertyFittingPage::ShowProperty(int, CCptDrawObject* pObject)
{
    // Stored before the type check, so a null object also clears the pointer left by the previous
    // selection and turns ApplyProperty off. The controls themselves keep their contents in that
    // case.
    m_pObject = pObject;
    auto* pText = dynamic_cast<CCptDrawText*>(pObject);
    if (pText == nullptr) return;
    static_cast<CComboBox*>(GetDlgItem(5402))->SetCurSel(pText->GetFittingMode());
    CheckItem(5403, pText->GetFittingLineMode() != 0 ? TRUE : FALSE);
    static_cast<CComboBox*>(GetDlgItem(5431))->SetCurSel(pText->GetTextBoxType());
    // Width and height are not stored values but differences of the box edges, and they are
    // rounded after subtracting. Edges at 10.4 and 20.6 show as 10 and 21, yet the width is 10.2
    // and shows as 10, not 11. The explicit double() is needed where a value is an int, since a
    // braced list rejects that conversion as narrowing.
    const struct {
        UINT nID;
        double dValue;
        const char16_t* pszUnit;
    } edits[] = {
        {5406, double(pText->GetFittingWidth()), u"px"},
        {5408, double(pText->GetFittingHeight()), u"px"},
        {5411, double(pText->GetFittingMaxCharWidth()), u"%"},
        {5413, double(pText->GetFittingMinCharWidth()), u"%"},
        {5416, double(pText->GetFittingMaxSpace()), u"px"},
        {5418, double(pText->GetFittingMinSpace()), u"px"},
        {5421, double(pText->GetFittingMaxCharSize()), u"%"},
        {5423, double(pText->GetFittingMinCharSize()), u"%"},
        {5426, double(pText->GetFittingMaxLineSpace()), u"px"},
        {5428, double(pText->GetFittingMinLineSpace()), u"px"},
        {5433, double(RoundHalfAway(pText->GetTextBoxLeft())), u"px"},
        {5435, double(RoundHalfAway(pText->GetTextBoxRight())), u"px"},
        {5437, double(RoundHalfAway(pText->GetTextBoxTop())), u"px"},
        {5439, double(RoundHalfAway(pText->GetTextBoxBottom())), u"px"},
        {5441, double(RoundHalfAway(pText->GetTextBoxRight() - pText->GetTextBoxLeft())), u"px"},
        {5443, double(RoundHalfAway(pText->GetTextBoxBottom() - pText->GetTextBoxTop())), u"px"},
        {5447, double(pText->GetTextLimit()), u"文字"},
        {5449, double(pText->GetLineLimit()), u"行"},
    };
    for (const auto& e : edits)
        static_cast<CCptDrawEdit*>(GetDlgItem(static_cast<int>(e.nID)))->SetDouble(e.dValue, 0, e.pszUnit, nullptr);
}

void CPropertyFittingPage::ApplyProperty()
{
    if (m_pObject == nullptr) return;
    // The setter is passed as a member pointer, not called here. A new setting therefore needs a
    // table row and a value in ShowProperty, but no change in this method.
    ApplyFields(&CCptDrawCommand::SetActivePropertyFitting, IDS_UNDO_FITTING_PROPERTY);
}
