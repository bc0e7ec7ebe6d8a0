/*
 * Presents a text's font, spacing, rotation, distortion and drawing options, and sends edits back
 * through one command per apply. ShowProperty converts engine values for display, and SendText
 * undoes part of this on the way back: it restores the sign of the font size and of the rotations,
 * and redirects width or height when the two are linked. The size's sign is remembered in a member
 * between the two, so ShowProperty has to run before an apply. The same page serves a text being
 * edited, for which the controls that concern the whole text are hidden.
 */
#include "editor/properties/PropertyTextPage.h"

#include <algorithm>
#include <cmath>

#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawFontDialog.h"
#include "editor/controls/CptDrawSpinButtonCtrl.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/document/CptDrawDoc.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/KWRound.h"

namespace {

// Left 0, centre 2, right 1: the buttons' order is not the engine's.
void JustifySent(CPropertyReading& r)
{
    // Maps button position to engine code: the centre button, position 1, sends 2, and the right
    // one, position 2, sends 1. A reading outside 0 to 2 passes unchanged, which also keeps the
    // table access in range.
    static constexpr int s_codes[] = {0, 2, 1};
    if (r.n >= 0 && r.n < 3) r.n = s_codes[r.n];
}
// Limits the value that goes out to the range of the distortion spins: a typed 75 is sent as 60.
void DistortSent(CPropertyReading& r) { r.d = std::clamp(r.d, -60.0, 60.0); }

// Ids 1 to 32, then 35 and 36: the order of comparison.
const CPropertyField s_textFields[] = {
    {5301, EPropertyReading::Check, 1, 1},
    {5302, EPropertyReading::Check, 2, 1},
    {5303, EPropertyReading::Check, 3, 1},
    {5304, EPropertyReading::Radio, 4, 2, nullptr, 5305},
    {5306, EPropertyReading::Radio, 5, 2, JustifySent, 5308},
    {5309, EPropertyReading::Check, 6, 1},
    {5312, EPropertyReading::Real, 7, 3},
    {5314, EPropertyReading::Real, 8, 3},
    {5317, EPropertyReading::Text, 9, 4},
    {5320, EPropertyReading::Real, 10, 3},
    {5323, EPropertyReading::Real, 11, 3},
    {5326, EPropertyReading::Real, 12, 3},
    {5329, EPropertyReading::Int, 13, 2},
    {5332, EPropertyReading::Int, 14, 2},
    {5335, EPropertyReading::Real, 15, 3},
    {5338, EPropertyReading::Real, 16, 3},
    {5341, EPropertyReading::Real, 17, 3, DistortSent},
    {5344, EPropertyReading::Real, 18, 3, DistortSent},
    {5348, EPropertyReading::Index, 19, 2},
    {5350, EPropertyReading::Index, 20, 2},
    {5351, EPropertyReading::Check, 21, 1},
    {5353, EPropertyReading::Index, 22, 2},
    {5355, EPropertyReading::Index, 23, 2},
    {5357, EPropertyReading::Int, 24, 2},
    {5360, EPropertyReading::Int, 25, 2},
    {5363, EPropertyReading::Int, 26, 2},
    {5366, EPropertyReading::Int, 27, 2},
    {5370, EPropertyReading::Check, 28, 1},
    {5371, EPropertyReading::Check, 29, 1},
    {5372, EPropertyReading::Check, 30, 1},
    {5373, EPropertyReading::Check, 31, 1},
    {5374, EPropertyReading::Check, 32, 1},
    {5376, EPropertyReading::Index, 35, 2},
    {5377, EPropertyReading::Check, 36, 1},
};

// The spins: id, edit, range, and for the two without a buddy the
// decimals a step writes.
const struct {
    // The table drives the creation of the spins. An edit missing here would still work by typing,
    // but would have no spin beside it.
    UINT nID, nEdit;
    int nLower, nUpper;
    // Nonzero picks the MakeSpin form that takes decimals; the two rotation spins use it with one
    // decimal.
    unsigned nDecimals;
} s_spins[] = {
    {5321, 5320, 1, 9999, 0},      {5324, 5323, 1, 999, 0},        {5327, 5326, 1, 999, 0},
    {5330, 5329, -9999, 9999, 0},  {5333, 5332, -9999, 9999, 0},   {5336, 5335, -360, 360, 1},
    {5339, 5338, -360, 360, 1},    {5342, 5341, -60, 60, 0},       {5345, 5344, -60, 60, 0},
    {5358, 5357, -9999, 9999, 0},  {5361, 5360, -9999, 9999, 0},   {5364, 5363, 0, 999, 0},
    {5367, 5366, 0, 9999, 0},
};

// The whole-text controls a text in editing hides.
constexpr UINT s_wholeText[] = {5304, 5305, 5306, 5307, 5308, 5309, 5377, 5311, 5312, 5313, 5314, 5331,
                                5332, 5333, 5334, 5335, 5336, 5340, 5341, 5342, 5343, 5344, 5345, 5347,
                                5348, 5349, 5350, 5351, 5352, 5353, 5365, 5366, 5367, 5369, 5370, 5371,
                                5372, 5373, 5378, 5376};

// Two picture ids for each control, handed to SetItemPictures. Labels are listed as well as
// buttons, and the layout gives these labels a width of one cell.
const struct {
    UINT nID, nFirst, nSecond;
} s_pictures[] = {
    {5301, 21401, 21402}, {5302, 21403, 21404}, {5303, 21405, 21406}, {5374, 21253, 21254},
    {5304, 21285, 21286}, {5305, 21283, 21284}, {5306, 21301, 21302}, {5307, 21303, 21304},
    {5308, 21305, 21306}, {5309, 21307, 21308}, {5377, 21539, 21540}, {5316, 21397, 21398},
    {5319, 21399, 21400}, {5322, 21309, 21310}, {5325, 21311, 21312}, {5328, 21321, 21322},
    {5331, 21323, 21324}, {5334, 21313, 21314}, {5337, 21315, 21316}, {5340, 21317, 21318},
    {5343, 21319, 21320},
};

}  // namespace

CPropertyTextPage::CPropertyTextPage() : CPropertyBasePage(251, CSize(417, 210)) {}

CPropertyTextPage::~CPropertyTextPage() = default;

std::span<const CPropertyField> CPropertyTextPage::GetFields() const { return s_textFields; }

BOOL CPropertyTextPage::OnInitDialog()
{
    CPropertyBasePage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE;
    constexpr DWORD CHECK = BS_AUTOCHECKBOX | V, RADIO = BS_AUTORADIOBUTTON | V, COMBO = CBS_DROPDOWNLIST | V;
    constexpr DWORD EDIT = ES_AUTOHSCROLL | V;
    // Spins are not in this list; MakeSpin creates them from the table. Rectangles are empty until
    // the layout below.
    CreateItems({
        {5301, u"BUTTON", u"太字", CHECK, 0, 0, 0, 0},
        {5302, u"BUTTON", u"斜体", CHECK, 0, 0, 0, 0},
        {5303, u"BUTTON", u"プロポーショナル", CHECK, 0, 0, 0, 0},
        {5374, u"BUTTON", u"表示", CHECK, 0, 0, 0, 0},
        {5304, u"BUTTON", u"横", RADIO, 0, 0, 0, 0},
        {5305, u"BUTTON", u"縦", RADIO, 0, 0, 0, 0},
        {5306, u"BUTTON", u"左", RADIO, 0, 0, 0, 0},
        {5307, u"BUTTON", u"中", RADIO, 0, 0, 0, 0},
        {5308, u"BUTTON", u"右", RADIO, 0, 0, 0, 0},
        {5309, u"BUTTON", u"鏡", CHECK, 0, 0, 0, 0},
        {5377, u"BUTTON", u"リフレクト", CHECK, 0, 0, 0, 0},
        {5310, u"STATIC", nullptr, V, 0, 0, 0, 0},
        {5311, u"STATIC", u" X:", V, 0, 0, 0, 0},
        {5312, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5313, u"STATIC", u" Y:", V, 0, 0, 0, 0},
        {5314, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5315, u"STATIC", nullptr, V, 0, 0, 0, 0},
        {5316, u"STATIC", u" フォント名:", V, 0, 0, 0, 0},
        {5317, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5318, u"BUTTON", u"...", BS_PUSHBUTTON | V, 0, 0, 0, 0},
        {5319, u"STATIC", u" サイズ:", V, 0, 0, 0, 0},
        {5320, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5322, u"STATIC", u" 幅:", V, 0, 0, 0, 0},
        {5323, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5375, u"BUTTON", u"", CHECK, 0, 0, 0, 0},
        {5325, u"STATIC", u" 高さ:", V, 0, 0, 0, 0},
        {5326, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5328, u"STATIC", u" 文字間:", V, 0, 0, 0, 0},
        {5329, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5331, u"STATIC", u" 行間:", V, 0, 0, 0, 0},
        {5332, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5334, u"STATIC", u" 行回転:", V, 0, 0, 0, 0},
        {5335, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5337, u"STATIC", u" 字回転:", V, 0, 0, 0, 0},
        {5338, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5340, u"STATIC", u" 歪みX:", V, 0, 0, 0, 0},
        {5341, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5343, u"STATIC", u" 歪みY:", V, 0, 0, 0, 0},
        {5344, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5346, u"STATIC", nullptr, V, 0, 0, 0, 0},
        {5347, u"STATIC", u"揃え : ", V, 0, 0, 0, 0},
        {5348, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {5349, u"STATIC", u"文字合成 : ", V, 0, 0, 0, 0},
        {5350, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {5351, u"BUTTON", u"比較", CHECK, 0, 0, 0, 0},
        {5352, u"STATIC", u"文字送り : ", V, 0, 0, 0, 0},
        {5353, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {5354, u"STATIC", u"重ね合わせ : ", V, 0, 0, 0, 0},
        {5355, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {5356, u"STATIC", u"Ｘ座標移動 : ", V, 0, 0, 0, 0},
        {5357, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5359, u"STATIC", u"Ｙ座標移動 : ", V, 0, 0, 0, 0},
        {5360, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5362, u"STATIC", u"スペース幅率 : ", V, 0, 0, 0, 0},
        {5363, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5365, u"STATIC", u"タブ間 : ", V, 0, 0, 0, 0},
        {5366, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5378, u"STATIC", u"ボード : ", V, 0, 0, 0, 0},
        {5376, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {5368, u"STATIC", nullptr, V, 0, 0, 0, 0},
        {5369, u"STATIC", u"描画方法 : ", V, 0, 0, 0, 0},
        {5370, u"BUTTON", u"全体装飾", CHECK, 0, 0, 0, 0},
        {5371, u"BUTTON", u"全体塗り潰し", CHECK, 0, 0, 0, 0},
        {5372, u"BUTTON", u"サブピクセル", CHECK, 0, 0, 0, 0},
        {5373, u"BUTTON", u"文字間対応", CHECK, 0, 0, 0, 0},
    });
    // In these five combos the position of an item is the property's value, both when shown and
    // when sent, so the order is fixed by the engine.
    AddComboItems(5348, {u"下寄せ", u"中寄せ", u"上寄せ", u"ベースライン"});
    AddComboItems(5350, {u"階層単位", u"文字単位"});
    AddComboItems(5353, {u"通常", u"1/2送り", u"全送り"});
    AddComboItems(5355, {u"上重ね", u"下重ね"});
    AddComboItems(5376, {u"フィット", u"固定", u"固定(空白)"});
    // Every step writes its edit and applies at once; the two rotation
    // spins have no buddy and do the same by their own notice.
    for (const auto& s : s_spins) {
        if (s.nDecimals != 0) MakeSpin(s.nID, s.nEdit, s.nLower, s.nUpper, s.nDecimals);
        else MakeSpin(s.nID, s.nEdit, s.nLower, s.nUpper);
    }

    // Sizes are built from the cell width and row height, and labels are made lower by the border
    // width.
    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY, G = g_nGapX, B = g_nBorderX;
    const int HL = H - B;
    // Row 1: the picture buttons, then the base position.
    int x = L, y = T;
    // Places a control at the running position and moves x past it. x and y are captured by
    // reference, so changing them between calls is enough to start a new row.
    const auto put = [&](UINT nID, int cx, int cy) {
        MoveItem(nID, x, y, cx, cy);
        x += cx;
    };
    put(5301, U, H);
    put(5302, U, H);
    put(5303, U, H);
    // Placed without advancing x, so 5304 lands on the same spot. The two never show together:
    // ShowProperty shows 5374 while a text is edited and 5304 otherwise.
    MoveItem(5374, x, y, U, H);
    put(5304, U, H);
    put(5305, U, H);
    put(5306, U, H);
    put(5307, U, H);
    put(5308, U, H);
    put(5309, U, H);
    put(5377, U, H);
    // Leaves a gap on both sides of the vertical divider between the buttons and the base
    // position.
    x += G;
    put(5310, 2 * g_nBorderY, H);
    x += G;
    put(5311, U, HL);
    put(5312, 3 * U, H);
    put(5313, U, HL);
    put(5314, 3 * U, H);
    // Separator, then the font row.
    y += H + T;
    // Separators are moved directly rather than through put, since they span the row and x is
    // reset afterwards.
    MoveItem(5315, L, y, 20 * U + 3 * L, 2 * B);
    y += 2 * B + T;
    x = L;
    put(5316, U, HL);
    put(5317, 13 * U + 2 * L, H);
    put(5318, U, H);
    put(5319, U, HL);
    put(5320, 3 * U, H);
    put(5321, U, H);
    // Width, link, height, spacing, line spacing.
    y += H + T;
    x = L;
    put(5322, U, HL);
    // Two and a half cells; width and height take five cells together, which brings the row to 20.
    // The multiplication comes first so that the half survives integer division: a cell of 15
    // gives 37, where 5 * (15 / 2) would give 35.
    put(5323, 5 * U / 2, H);
    put(5324, U, H);
    put(5375, U, H);
    put(5325, U, HL);
    put(5326, 5 * U / 2, H);
    put(5327, U, H);
    put(5328, U, HL);
    put(5329, 3 * U, H);
    put(5330, U, H);
    put(5331, U, HL);
    put(5332, 3 * U, H);
    put(5333, U, H);
    // The rotations and distortions.
    y += H + T;
    x = L;
    // Label, edit and spin have consecutive ids in these four groups, as in 5334, 5335 and 5336.
    for (UINT nLabel : {5334u, 5337u, 5340u, 5343u}) {
        put(nLabel, U, HL);
        put(nLabel + 1, 3 * U, H);
        put(nLabel + 2, U, H);
    }
    // The whole text's settings under a separator.
    y += H + T;
    MoveItem(5346, L, y, 20 * U + 3 * L, 2 * B);
    y += 2 * B + T;
    // Lays out one complete row from the left margin and steps y to the next. The height is chosen
    // by type: statics get the label height, other controls the full one.
    const auto row = [&](std::initializer_list<std::pair<UINT, int>> items) {
        x = L;
        for (const auto& [nID, cx] : items) put(nID, cx, dynamic_cast<CStatic*>(GetDlgItem(static_cast<int>(nID))) ? HL : H);
        y += H + T;
    };
    row({{5347, 4 * U}, {5348, 4 * U}, {5349, 4 * U}, {5350, 4 * U}, {5351, 3 * U}});
    row({{5352, 4 * U}, {5353, 4 * U}, {5354, 4 * U}, {5355, 4 * U}});
    // The label 5378 ends this row, and its combo 5376 ends the next one, so the pair stands one
    // above the other at the right.
    row({{5356, 4 * U}, {5357, 3 * U}, {5358, U}, {5362, 4 * U}, {5363, 3 * U}, {5364, U}, {5378, 5 * U / 2}});
    row({{5359, 4 * U}, {5360, 3 * U}, {5361, U}, {5365, 4 * U}, {5366, 3 * U}, {5367, U}, {5376, 7 * U / 2}});
    MoveItem(5368, L, y, 20 * U + 3 * L, 2 * B);
    y += 2 * B + T;
    row({{5369, 3 * U}, {5370, 3 * U}, {5371, 4 * U}, {5372, 7 * U / 2}, {5373, 7 * U / 2}});

    for (const auto& p : s_pictures) SetItemPictures(p.nID, p.nFirst, p.nSecond);
    static_cast<CCptDrawButton*>(GetDlgItem(5375))->SetImagesWithText(21435, 21436);

    // The box 5375 is left out: it is no property of the text but a switch that SendText reads
    // while width or height is being sent. The radio buttons are missing because they are routed
    // as groups below.
    RouteToApply({5301, 5302, 5303, 5374, 5309, 5377, 5351, 5370, 5371, 5372, 5373, 5312, 5314, 5317, 5320, 5323,
                  5326, 5329, 5332, 5335, 5338, 5341, 5344, 5357, 5360, 5363, 5366, 5348, 5350, 5353, 5355, 5376});
    // Given as first and last id, matching the ranges in s_textFields, where one field reads the
    // whole group.
    RouteRadioGroupToApply(5304, 5305);
    RouteRadioGroupToApply(5306, 5308);
    // The font button opens a dialog instead of applying directly; OnFontButton applies once a
    // font has been chosen.
    GetDlgItem(5318)->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnFontButton();
    });
    return TRUE;
}

// The object is stored before its type is checked. If it is not a text, the controls keep what
// they showed.
void CPropertyTextPage::ShowProperty(int nKind, CCptDrawObject* pObject)
{
    m_pObject = pObject;
    auto* pText = dynamic_cast<CCptDrawText*>(pObject);
    if (pText == nullptr) return;
    // Turns a bool into the BOOL that CheckItem is given throughout this page.
    const auto check = [this](UINT nID, bool bOn) { CheckItem(nID, bOn ? TRUE : FALSE); };
    check(5301, pText->GetCaretFontBold() != 0);
    check(5302, pText->GetCaretFontItalic() != 0);
    check(5303, pText->GetCaretFontProp() != 0);
    check(5374, pText->GetCaretFontVisible() != 0);
    // Direction 0 is horizontal and any other value counts as vertical, so exactly one of the two
    // buttons is checked.
    check(5304, pText->GetDir() == 0);
    check(5305, pText->GetDir() != 0);
    // The reverse of JustifySent: engine value 2 checks the centre button 5307, and 1 checks the
    // right one, 5308.
    const LONG nJustified = pText->GetJustified();
    check(5306, nJustified == 0);
    check(5307, nJustified == 2);
    check(5308, nJustified == 1);
    check(5309, pText->GetMirror() != 0);
    check(5377, pText->GetReflect() != 0);

    // Font name, size, width, height, spacing, line spacing, line rotation,
    // character rotation, distortion X and Y: 1 when every selected text
    // agrees.
    int common[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Without a document or a command the flags keep their initial 1, and no field is marked as
    // differing.
    if (CCptDrawDoc* pDoc = GetActivePropertyDoc(); pDoc != nullptr && pDoc->GetCommand() != nullptr)
        pDoc->GetCommand()->GetLayerCtrl()->CheckAcitveTextProperty(common[0], common[1], common[2], common[3],
                                                                     common[4], common[5], common[6], common[7],
                                                                     common[8], common[9]);
    // A field on which the selected texts disagree shows this text's value with an asterisk in
    // front.
    const auto prefix = [&common](int i) -> const char16_t* { return common[i] != 0 ? nullptr : u"*"; };
    const auto edit = [this](UINT nID) { return static_cast<CCptDrawEdit*>(GetDlgItem(static_cast<int>(nID))); };
    const auto spin = [this](UINT nID, int nPos) {
        static_cast<CSpinButtonCtrl*>(GetDlgItem(static_cast<int>(nID)))->SetPos32(nPos);
    };
    // The factor between the engine's angles and the ones shown. SendText multiplies by the same
    // function's result, so display and apply have to use it alike.
    const double dSign = GetCharRotationSign();

    // The base position has no agreement flag, and so gets no asterisk.
    edit(5312)->SetDouble(RoundHalfAway(pText->GetBasePosX()), 0, u"px", nullptr);
    edit(5314)->SetDouble(RoundHalfAway(pText->GetBasePosY()), 0, u"px", nullptr);
    edit(5317)->SetPrefixedText(pText->GetCaretFontName(), prefix(0));
    edit(5317)->DetachInputMethod();
    const double dSize = pText->GetCaretFontSize();
    // A stored size can be negative. The edit and its spin show the magnitude, as the spin's range
    // starts at 1.
    const int nSize = RoundHalfAway(std::fabs(dSize));
    edit(5320)->SetDouble(nSize, 0, u"px", prefix(1));
    spin(5321, nSize);
    // The percentages are shown without their fraction.
    const int nWidth = static_cast<int>(pText->GetCaretFontWidthPer());
    // The cast cuts off rather than rounds: 99.9 shows as 99. Other values on this page go through
    // RoundHalfAway instead.
    const int nHeight = static_cast<int>(pText->GetCaretFontHeightPer());
    edit(5323)->SetDouble(nWidth, 0, u"%", prefix(2));
    spin(5324, nWidth);
    edit(5326)->SetDouble(nHeight, 0, u"%", prefix(3));
    spin(5327, nHeight);
    edit(5329)->SetDouble(pText->GetCaretFontSpace(), 0, u"px", prefix(4));
    spin(5330, pText->GetCaretFontSpace());
    edit(5332)->SetDouble(pText->GetLineSpace(), 0, u"px", prefix(5));
    spin(5333, pText->GetLineSpace());
    // The rotations keep one decimal. Their spins are not given a position here, unlike the
    // others, because they have no buddy edit.
    edit(5335)->SetDouble(pText->GetRotationAngle() * dSign, 1, u"°", prefix(6));
    edit(5338)->SetDouble(pText->GetCaretFontOrientation() * dSign, 1, u"°", prefix(7));
    // Rounded once and used for both edit and spin, so that the two cannot differ by a degree.
    const int nDistortX = RoundHalfAway(pText->GetDistortXAngle());
    const int nDistortY = RoundHalfAway(pText->GetDistortYAngle());
    edit(5341)->SetDouble(nDistortX, 0, u"°", prefix(8));
    spin(5342, nDistortX);
    edit(5344)->SetDouble(nDistortY, 0, u"°", prefix(9));
    spin(5345, nDistortY);

    const struct {
        UINT nID;
        LONG nValue;
    } combos[] = {{5348, pText->GetHJustified()},   {5350, pText->GetCompositeType()}, {5353, pText->GetLineFeed()},
                  {5355, pText->GetCaretFontSuperPos()}, {5376, pText->GetBoardClip()}};
    // The engine's values serve directly as item positions, without a mapping like the one for the
    // justification buttons.
    for (const auto& c : combos) static_cast<CComboBox*>(GetDlgItem(static_cast<int>(c.nID)))->SetCurSel(c.nValue);
    check(5351, pText->GetCompositeCompare() != 0);
    const struct {
        UINT nEdit, nSpin;
        LONG nValue;
    } ints[] = {{5357, 5358, pText->GetCaretFontBaseAddX()},
                {5360, 5361, pText->GetCaretFontBaseAddY()},
                {5363, 5364, pText->GetCaretFontSpCodePer()},
                {5366, 5367, pText->GetTabWidth()}};
    for (const auto& i : ints) {
        // The space width 5363 is a percentage; the other three are lengths in pixels.
        edit(i.nEdit)->SetDouble(i.nValue, 0, i.nEdit == 5363 ? u"%" : u"px", nullptr);
        spin(i.nSpin, i.nValue);
    }
    check(5370, pText->GetDecorateOn() != 0);
    check(5371, pText->GetFillOn() != 0);
    check(5372, pText->GetTextDrawMode() != 0);
    check(5373, pText->GetLastSpaceMode() != 0);

    // Remembers the sign that the edit no longer shows, for SendText to put back.
    m_bNegativeSize = dSize < 0 ? TRUE : FALSE;

    // Kind 13 is the text in editing. The value decides both which controls are visible and which
    // text serves as the font sample.
    const BOOL bEditing = nKind == 13 ? TRUE : FALSE;
    ShowItem(5374, bEditing);
    for (UINT nID : s_wholeText) ShowItem(nID, !bEditing);
    const CCptDrawAppMain* pApp = GetCptDrawAppMain();
    // This has to follow the loop above, which includes 5372 and 5373 and would make them visible
    // again for a text not in editing.
    if (pApp == nullptr || pApp->m_CptDrawIni.GetSupportEnableLegacy() == 0) {
        ShowItem(5372, FALSE);
        ShowItem(5373, FALSE);
    }
    // A text in editing lends its selected part to the font dialog as a sample, any other its
    // whole content.
    m_strSampleText = bEditing ? pText->GetSelectText() : pText->GetText();
}

// Adjusts a value between the page's form and the engine's before it is sent. The change is made
// in place through pValue, so the caller's value changes too.
int CPropertyTextPage::SendText(CCptDrawCommand& command, int nID, int nKind, void* pValue) const
{
    // Only kind 3 carries a double. For other kinds pd stays null, and the cases below leave the
    // value alone.
    double* pd = nKind == 3 ? static_cast<double*>(pValue) : nullptr;
    switch (nID) {
    case 10:
        // If the text was shown with size -24, typing 30 sends -30. The test for a positive value
        // leaves 0 as it is and keeps an already negative size from being flipped.
        if (m_bNegativeSize && pd != nullptr && *pd > 0) *pd = -*pd;
        break;
    // With the link box checked, 11 becomes 33 and 12 becomes 34. The field table skips these two
    // ids, because no control reads them directly.
    case 11:
    case 12:
        // The linked box sets width and height together.
        if (static_cast<CButton*>(GetDlgItem(5375))->GetCheck() == BST_CHECKED) nID += 22;
        break;
    case 15:
    case 16:
        // The two rotations, 15 for the line and 16 for the character, return to the engine's
        // direction here.
        if (pd != nullptr) *pd *= GetCharRotationSign();
        break;
    default: break;
    }
    return command.SetActivePropertyText(nID, nKind, pValue);
}

void CPropertyTextPage::ApplyProperty()
{
    if (m_pObject == nullptr) return;
    // SendText stands between the field loop and the command, so the adjustments above apply to
    // whatever ApplyFields sends from this page.
    ApplyFields([this](CCptDrawCommand& command, int nID, int nKind,
                       void* pValue) { return SendText(command, nID, nKind, pValue); },
                IDS_UNDO_TEXT_PROPERTY);
}

void CPropertyTextPage::OnFontButton()
{
    auto* pEdit = static_cast<CCptDrawEdit*>(GetDlgItem(5317));
    CCptDrawFontDialog dlg(this);
    // The dialog starts from what the edit holds now, which may differ from the object's font
    // name.
    dlg.m_strFontName = pEdit->GetText();
    dlg.m_strSampleText = m_strSampleText;
    // Leaving the dialog without OK changes neither the edit nor the text.
    if (dlg.DoModal() != IDOK) return;
    // The name takes the way of a typed one: it goes into the edit first, and ApplyProperty then
    // reads it from there as field 9.
    pEdit->SetWindowText(dlg.m_strFontName);
    ApplyProperty();
}
