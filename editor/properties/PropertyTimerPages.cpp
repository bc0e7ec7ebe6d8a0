/*
 * Three pages edit a timer object: its common settings, the text timer's font and unit texts, and
 * the picture timer's image paths. Each page makes and places its controls in OnInitDialog, fills
 * them from the object in ShowProperty and sends them back in ApplyProperty. A field table per
 * page ties a control to the id and value kind its setting is sent under, and ReadField or
 * SendTimer adjusts values or ids that can't go out as they stand. ShowProperty has to come first:
 * it sets m_pObject and m_bShownTimer, without which an apply does nothing. The controls hold the
 * values being edited, so code that changes a setting writes the control first and then applies.
 */
#include "editor/properties/PropertyTimerPages.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawFontDialog.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/document/CptDrawDoc.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/objects/CptDrawTimer.h"
#include "engine/primitives/KWRound.h"
#include "platform/CrtNumbers.h"

namespace {

using ovrin::plumo::CMakePlumoTimerFB;

// The label every timer apply takes, as the system has always named it.
constexpr UINT IDS_UNDO_TIMER_PROPERTY = 20022;

// ---- the common timer page ----------------------------------------------------------------------

// The first edit of each time's five (days, hours, minutes, seconds,
// milliseconds).
constexpr UINT IDC_TIMER_START = 8717;
// The five start edits take 8717 to 8721 and the "～" label 8722, so the end edits run from 8723 to
// 8727. A time is addressed by its first id plus 0 to 4, so these ranges must stay consecutive and
// must not overlap.
constexpr UINT IDC_TIMER_END = 8723;
constexpr UINT IDC_TIMER_PREVIEW = 8807;

// The grid's five units: days, hours, minutes, seconds, milliseconds. The
// controls of unit u are numbered from 8729 + 16·u in one pattern: header,
// the three digit headers, the three display boxes, the three zero boxes,
// the frame; then (all but milliseconds) the separator's header "：", its
// header "区", display box, zero box and frame.
constexpr int s_nTimerUnits = 5;
// A unit with a separator uses all 16 numbers from its base. The milliseconds start at 8793 and
// stop at their frame, 8803, just below the row labels that begin at 8804.
constexpr UINT TimerUnitBase(int u) { return 8729 + 16 * static_cast<UINT>(u); }
constexpr const char16_t* s_timerUnitHeaders[s_nTimerUnits] = {u"日 ", u"時 ", u"分", u"秒 ", u"ミリ秒"};

// The 19 columns of a flag row left to right: hundreds, tens, ones of each
// unit and the unit's separator. nZero 0 gives the display boxes, 1 the
// zero boxes.
std::vector<UINT> TimerFlagColumns(int nZero)
{
    // For hours, u is 1 and the base is 8745: nZero 0 gives 8749, 8750, 8751 and the separator's
    // 8758, while nZero 1 gives 8752, 8753, 8754 and 8759. The field ids, the shown flags and the
    // routing all rely on this order.
    std::vector<UINT> ids;
    for (int u = 0; u < s_nTimerUnits; ++u) {
        const UINT nBase = TimerUnitBase(u);
        for (UINT k = 0; k < 3; ++k) ids.push_back(nBase + 4 + 3 * static_cast<UINT>(nZero) + k);
        // The milliseconds have no separator, which makes 5 · 3 + 4 = 19 columns and not 20.
        if (u + 1 < s_nTimerUnits) ids.push_back(nBase + 13 + static_cast<UINT>(nZero));
    }
    return ids;
}

// The combo box counts its entries from 0 and the timer its counters from 1, so the entry "No.3"
// at index 2 goes out as 3. ShowProperty takes the 1 off again.
void CounterSent(CPropertyReading& r) { ++r.n; }

// Ids 1 to 46 in the order they are compared: the display flags 8 to 26
// and the zero flags 27 to 45 in column order.
std::vector<CPropertyField> MakeTimerFields()
{
    // After the control and the way to read it come the id and the kind the value is sent with.
    // The times are listed as text but go out as kind 5, because ReadField turns their five edits
    // into one number written as text. The radio row names its last button, 8710, as well as its
    // first.
    std::vector<CPropertyField> fields = {
        {8702, EPropertyReading::Int, 1, 2},
        {8705, EPropertyReading::Int, 2, 2},
        {8708, EPropertyReading::Radio, 3, 2, nullptr, 8710},
        {8712, EPropertyReading::Int, 4, 2},
        {8715, EPropertyReading::Index, 5, 2, CounterSent},
        {IDC_TIMER_START, EPropertyReading::Text, 6, 5},
        {IDC_TIMER_END, EPropertyReading::Text, 7, 5},
    };
    // The id runs on from the first pass into the second, so a flag's id follows from its column
    // alone. The hours separator is column 7: its display box 8758 gets 8 + 7 = 15 and its zero
    // box 8759 gets 27 + 7 = 34. A change in the column order would send flags under the wrong
    // ids.
    int nID = 8;
    for (int nZero : {0, 1})
        for (UINT nBox : TimerFlagColumns(nZero)) fields.push_back({nBox, EPropertyReading::Check, nID++, 1});
    fields.push_back({IDC_TIMER_PREVIEW, EPropertyReading::Text, 46, 5});
    return fields;
}
// Built once at program start and kept for the whole run, because GetFields hands out a span that
// points into this vector. It must not be changed while a page may be reading it.
const std::vector<CPropertyField> s_timerFields = MakeTimerFields();

// A field names just the first of a time's five edits, so comparing with the three first ids is
// enough to tell a time from the other fields.
bool IsTimerTime(UINT nControl)
{
    return nControl == IDC_TIMER_START || nControl == IDC_TIMER_END || nControl == IDC_TIMER_PREVIEW;
}

// A time's five edits, days first.
void ShowTimerTime(const CPropertyBasePage& page, UINT nFirst, uint64_t qwTime)
{
    // The order of the parts is the order of the edits, since the index is added to nFirst.
    // ReadTimerTime takes them back in the same order.
    const int parts[] = {CMakePlumoTimerFB::GetMSecDay(qwTime), CMakePlumoTimerFB::GetMSecHour(qwTime),
                         CMakePlumoTimerFB::GetMSecMinute(qwTime), CMakePlumoTimerFB::GetMSecSecond(qwTime),
                         CMakePlumoTimerFB::GetMSecMillisecond(qwTime)};
    for (UINT i = 0; i < 5; ++i) PageEdit(page, nFirst + i)->SetInt(parts[i]);
}

// Each field on its own, unlimited: 90 minutes are an hour and a half.
uint64_t ReadTimerTime(const CPropertyBasePage& page, UINT nFirst)
{
    int parts[5];
    // An empty edit reads as 0, so a time with just its minutes filled in is still complete.
    for (UINT i = 0; i < 5; ++i) parts[i] = _wtoi(PageEdit(page, nFirst + i)->GetText().GetString());
    return CMakePlumoTimerFB::CalcMSec(parts[0], parts[1], parts[2], parts[3], parts[4]);
}

// ---- the text timer page ------------------------------------------------------------------------

constexpr UINT IDC_TXT_TIMER_LINK = 5375;
constexpr UINT IDC_TXT_TIMER_FONT = 5317;
constexpr UINT IDC_TXT_TIMER_SKEW_X = 5341;
constexpr UINT IDC_TXT_TIMER_SKEW_Y = 5344;
// The unit texts' edits, days first.
constexpr UINT s_txtTimerUnits[] = {8813, 8815, 8817, 8819};


// The skew angle a stored shear shows, in the engine's own pi.
int SkewDegrees(double dShear) { return RoundHalfAway(std::atan(dShear) * 180 / 3.14159); }

// Ids 1 to 16 in the order they are compared; width and height go out as
// 8 and 9 while the link box is checked.
const CPropertyField s_txtTimerFields[] = {
    {IDC_TXT_TIMER_FONT, EPropertyReading::Text, 1, 4},
    {5301, EPropertyReading::Check, 2, 1},
    {5302, EPropertyReading::Check, 3, 1},
    {5303, EPropertyReading::Check, 4, 1},
    {5320, EPropertyReading::Real, 5, 3},
    {5323, EPropertyReading::Real, 6, 3},
    {5326, EPropertyReading::Real, 7, 3},
    {5338, EPropertyReading::Real, 10, 3},
    {IDC_TXT_TIMER_SKEW_X, EPropertyReading::Real, 11, 3},
    {IDC_TXT_TIMER_SKEW_Y, EPropertyReading::Real, 12, 3},
    {8813, EPropertyReading::Text, 13, 4},
    {8815, EPropertyReading::Text, 14, 4},
    {8817, EPropertyReading::Text, 15, 4},
    {8819, EPropertyReading::Text, 16, 4},
};

// The spins: id, edit, range; the rotation's has no buddy number and adds
// its step with one decimal.
const struct {
    UINT nID, nEdit;
    int nLower, nUpper;
    // 0 selects the plain MakeSpin call without a decimals argument; the rotation is the one row
    // that passes a number of decimals.
    unsigned nDecimals;
} s_txtTimerSpins[] = {
    {5321, 5320, 1, 9999, 0}, {5324, 5323, 1, 999, 0}, {5327, 5326, 1, 999, 0},
    {5339, 5338, -360, 360, 1}, {5342, IDC_TXT_TIMER_SKEW_X, -60, 60, 0}, {5345, IDC_TXT_TIMER_SKEW_Y, -60, 60, 0},
};

// Labels and check boxes share this table: each row is a control and the two picture numbers that
// SetItemPictures gets for it, in that order.
const struct {
    UINT nID, nFirst, nSecond;
} s_txtTimerPictures[] = {
    {5316, 21397, 21398}, {5319, 21399, 21400}, {5322, 21309, 21310}, {5325, 21311, 21312}, {5337, 21315, 21316},
    {5340, 21317, 21318}, {5343, 21319, 21320}, {5301, 21401, 21402}, {5302, 21403, 21404}, {5303, 21405, 21406},
};

// ---- the picture timer page ---------------------------------------------------------------------

constexpr UINT IDC_PIX_TIMER_LINK = 5722;
// Digit n has its label at 8820 + n, its edit at 8830 + n and its button at 8840 + n.
// OnDigitImageButton finds the edit from the button by this fixed distance, so the three ranges
// must keep the same order.
constexpr UINT IDC_PIX_TIMER_DIGIT = 8830;
constexpr UINT IDC_PIX_TIMER_DIGIT_BUTTON = 8840;
// The unit pictures' labels, edits and buttons, days first.
const struct {
    // The row order is part of the contract: the handler table in OnInitDialog and the four unit
    // button methods pick their row by index, 0 for days to 3 for seconds.
    UINT nLabel, nEdit, nButton;
    const char16_t* pszLabel;
} s_pixTimerUnits[] = {
    {8812, 8813, 8850, u"日単位 : "},
    {8814, 8815, 8851, u"時単位 : "},
    {8816, 8817, 8852, u"分単位 : "},
    {8818, 8819, 8853, u"秒単位 : "},
};

// Ids 1 to 16 in the order they are compared; width and height go out as
// 17 and 18 while the link box is checked.
const CPropertyField s_pixTimerFields[] = {
    {8830, EPropertyReading::Text, 1, 4},  {8831, EPropertyReading::Text, 2, 4},
    {8832, EPropertyReading::Text, 3, 4},  {8833, EPropertyReading::Text, 4, 4},
    {8834, EPropertyReading::Text, 5, 4},  {8835, EPropertyReading::Text, 6, 4},
    {8836, EPropertyReading::Text, 7, 4},  {8837, EPropertyReading::Text, 8, 4},
    {8838, EPropertyReading::Text, 9, 4},  {8839, EPropertyReading::Text, 10, 4},
    {8813, EPropertyReading::Text, 11, 4}, {8815, EPropertyReading::Text, 12, 4},
    {8817, EPropertyReading::Text, 13, 4}, {8819, EPropertyReading::Text, 14, 4},
    {5716, EPropertyReading::Real, 15, 3}, {5720, EPropertyReading::Real, 16, 3},
};

bool IsLinkChecked(const CPropertyBasePage& page, UINT nBox)
{
    // A control that is missing or is no button counts as unchecked, and width and height then go
    // out under their own ids.
    const auto* pBox = dynamic_cast<CButton*>(page.GetDlgItem(static_cast<int>(nBox)));
    return pBox != nullptr && pBox->GetCheck() == BST_CHECKED;
}

// A percentage: the spin and the whole number with "%".
void ShowTimerPercent(const CPropertyBasePage& page, UINT nEdit, UINT nSpin, double dValue)
{
    // The value is rounded half away from zero, so 87.5 shows as "88%". Spin and edit get the same
    // whole number, and the edit is written last so that its text ends with the unit.
    const int n = RoundHalfAway(dValue);
    PageSpin(page, nSpin)->SetPos32(n);
    PageEdit(page, nEdit)->SetDouble(n, 0, u"%", nullptr);
}

}  // namespace

// ---- CPropertyTimerPage -------------------------------------------------------------------------

CPropertyTimerPage::CPropertyTimerPage() : CPropertyBasePage(299, CSize(417, 210)) {}

CPropertyTimerPage::~CPropertyTimerPage() = default;

std::span<const CPropertyField> CPropertyTimerPage::GetFields() const { return s_timerFields; }

// The steps depend on each other: the items must exist before the combo entries, spins,
// validators, positions, pictures and notices can be attached to them, because all of these look a
// control up by its id.
BOOL CPropertyTimerPage::OnInitDialog()
{
    CPropertyBasePage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V, CHECK = BS_AUTOCHECKBOX | V, RADIO = BS_AUTORADIOBUTTON | V;
    // The rectangles stay zero here because the positions depend on the cell and margin sizes,
    // which are worked out further down and applied with MoveItem.
    std::vector<KwDlgItem> items = {
        {8701, u"STATIC", u"X座標 : ", V, 0, 0, 0, 0},
        {8702, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {8704, u"STATIC", u"Y座標 : ", V, 0, 0, 0, 0},
        {8705, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {8707, u"STATIC", u"揃え : ", V, 0, 0, 0, 0},
        {8708, u"BUTTON", u"左", RADIO, 0, 0, 0, 0},
        {8709, u"BUTTON", u"中", RADIO, 0, 0, 0, 0},
        {8710, u"BUTTON", u"右", RADIO, 0, 0, 0, 0},
        {8711, u"STATIC", u" 文字間:", V, 0, 0, 0, 0},
        {8712, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {8714, u"STATIC", u"カウンタ―番号  : ", V, 0, 0, 0, 0},
        {8715, u"COMBOBOX", nullptr, CBS_DROPDOWNLIST | V, 0, 0, 0, 0},
        {8716, u"STATIC", u"表示期間 : ", V, 0, 0, 0, 0},
        {8722, u"STATIC", u"～", V, 0, 0, 0, 0},
        {8728, u"STATIC", u"桁表示 : ", V, 0, 0, 0, 0},
        {8804, u"STATIC", u"表示 : ", V, 0, 0, 0, 0},
        {8805, u"STATIC", u"ゼロ : ", V, 0, 0, 0, 0},
        {8806, u"STATIC", u"プレビュー : ", V, 0, 0, 0, 0},
    };
    for (UINT nFirst : {IDC_TIMER_START, IDC_TIMER_END, IDC_TIMER_PREVIEW})
        for (UINT i = 0; i < 5; ++i) items.push_back({nFirst + i, u"EDIT", nullptr, EDIT, 0, 0, 0, 0});
    // The frames first, so that the headers and boxes inside stay above them.
    for (int u = 0; u < s_nTimerUnits; ++u) {
        const UINT nBase = TimerUnitBase(u);
        items.push_back({nBase + 10, u"BUTTON", u"", BS_GROUPBOX | V, 0, 0, 0, 0});
        if (u + 1 < s_nTimerUnits) items.push_back({nBase + 15, u"BUTTON", u"", BS_GROUPBOX | V, 0, 0, 0, 0});
    }
    for (int u = 0; u < s_nTimerUnits; ++u) {
        const UINT nBase = TimerUnitBase(u);
        items.push_back({nBase, u"STATIC", s_timerUnitHeaders[u], SS_CENTER | V, 0, 0, 0, 0});
        items.push_back({nBase + 1, u"STATIC", u"百", SS_CENTER | V, 0, 0, 0, 0});
        items.push_back({nBase + 2, u"STATIC", u"十", SS_CENTER | V, 0, 0, 0, 0});
        items.push_back({nBase + 3, u"STATIC", u"一", SS_CENTER | V, 0, 0, 0, 0});
        // Offsets 4 to 6 are the display boxes and 7 to 9 the zero boxes, hundreds first, as
        // TimerFlagColumns expects them.
        for (UINT k = 4; k < 10; ++k) items.push_back({nBase + k, u"BUTTON", u"", CHECK, 0, 0, 0, 0});
        if (u + 1 == s_nTimerUnits) continue;
        items.push_back({nBase + 11, u"STATIC", u"：", SS_CENTER | V, 0, 0, 0, 0});
        items.push_back({nBase + 12, u"STATIC", u"区", SS_CENTER | V, 0, 0, 0, 0});
        items.push_back({nBase + 13, u"BUTTON", u"", CHECK, 0, 0, 0, 0});
        items.push_back({nBase + 14, u"BUTTON", u"", CHECK, 0, 0, 0, 0});
    }
    CreateItems(items);
    // The position of an entry is its counter number less 1, so new entries belong at the end; one
    // put in between would shift the numbers of those after it.
    AddComboItems(8715, {u"No.1", u"No.2", u"No.3", u"No.4", u"No.5", u"No.6", u"No.7", u"No.8", u"No.9", u"No.10"});
    // The upper bound of X and Y is 999, as the system has always had it.
    MakeSpin(8703, 8702, -9999, 999);
    MakeSpin(8706, 8705, -9999, 999);
    MakeSpin(8713, 8712, -9999, 9999);
    // Typing is limited to digits, which keeps out a minus sign or a unit; an empty edit is still
    // accepted. The line edit is the parent of its validator, so Qt deletes the two together.
    for (UINT nFirst : {IDC_TIMER_START, IDC_TIMER_END, IDC_TIMER_PREVIEW})
        for (UINT i = 0; i < 5; ++i)
            if (auto* pLine = qobject_cast<QLineEdit*>(PageEdit(*this, nFirst + i)->GetField()))
                pLine->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pLine));

    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY, BX = g_nBorderX, BY = g_nBorderY;
    const int HL = H - BX;
    // The check boxes scale with the display. With a scale of 1 the offset 2.5 rounds to 3 and the
    // width is 15, so a column D is 18 plus twice BY, and the three digits of a unit take E = 3 ·
    // D.
    const int nBoxOffset = RoundHalfAway(2.5 * g_dScaleX), nBoxWidth = RoundHalfAway(15 * g_dScaleX);
    const int D = nBoxOffset + nBoxWidth + 2 * BY, E = 3 * D;
    // Four thirds of a cell, cut to a whole number: a cell of 30 gives 40. The period row needs
    // eleven such columns, five for each time and one for the "～" between them.
    const int W = 4 * U / 3;
    const int X0 = L + 4 * U;

    MoveSpinRow(8701, 8702, 8703, L, T, 2, 2);
    MoveSpinRow(8704, 8705, 8706, 2 * L + 5 * U, T, 2, 2);
    // A row n starts at n · H + (n + 1) · T, which leaves one margin above it. The rows below
    // follow the same rule until the digit grid starts.
    int y = H + 2 * T;
    MoveItem(8707, L, y, 2 * U, HL);
    for (UINT i = 0; i < 3; ++i) MoveItem(8708 + i, L + (2 + static_cast<int>(i)) * U, y, U, H);
    MoveSpinRow(8711, 8712, 8713, L, 2 * H + 3 * T, 2, 2);
    y = 3 * H + 4 * T;
    MoveItem(8714, L, y, 4 * U, HL);
    MoveItem(8715, X0, y, 2 * U, H);
    y = 4 * H + 5 * T;
    MoveItem(8716, L, y, 4 * U, HL);
    for (int i = 0; i < 5; ++i) {
        // The start time fills columns 0 to 4, the "～" column 5 and the end time columns 6 to 10,
        // hence the 6 added for the end edits.
        MoveItem(IDC_TIMER_START + static_cast<UINT>(i), X0 + i * W, y, W, H);
        MoveItem(IDC_TIMER_END + static_cast<UINT>(i), X0 + (6 + i) * W, y, W, H);
    }
    MoveItem(8722, X0 + 5 * W, y, W, HL);

    // The digit grid: headers, digit headers, frames, then the two rows of
    // boxes; each unit takes four columns, the separator's the fourth.
    const int yHeader = 5 * H + 6 * T, yDigits = yHeader + HL, yFrames = yDigits + HL, yDisplay = yFrames + BX;
    // The zero boxes start HL below the display boxes, so the two rows overlap by BX. Counted from
    // the top of the frame, they end at BX + HL + H, and as HL is H - BX this is exactly the
    // frame's height of 2 · H. A change to one of these distances needs the frame height changed
    // too.
    const int yZero = yDisplay + HL, yPreview = yZero + H + T;
    MoveItem(8728, L, yHeader, 4 * U, HL);
    MoveItem(8804, L, yDisplay, 4 * U, HL);
    MoveItem(8805, L, yZero, 4 * U, HL);
    for (int u = 0; u < s_nTimerUnits; ++u) {
        const UINT nBase = TimerUnitBase(u);
        // A unit is three digit columns and one separator column wide, so the minutes, u = 2,
        // start 8 · D to the right of X0.
        const int x = X0 + 4 * D * u;
        MoveItem(nBase, x, yHeader, E, HL);
        for (int k = 0; k < 3; ++k) {
            MoveItem(nBase + 1 + static_cast<UINT>(k), x + k * D, yDigits, D, HL);
            MoveItem(nBase + 4 + static_cast<UINT>(k), x + nBoxOffset + k * D, yDisplay, nBoxWidth, H);
            MoveItem(nBase + 7 + static_cast<UINT>(k), x + nBoxOffset + k * D, yZero, nBoxWidth, H);
        }
        MoveItem(nBase + 10, x, yFrames, E, 2 * H);
        if (u + 1 == s_nTimerUnits) continue;
        MoveItem(nBase + 11, x + 3 * D, yHeader, D, HL);
        MoveItem(nBase + 12, x + 3 * D, yDigits, D, HL);
        MoveItem(nBase + 13, x + nBoxOffset + 3 * D, yDisplay, nBoxWidth, H);
        MoveItem(nBase + 14, x + nBoxOffset + 3 * D, yZero, nBoxWidth, H);
        MoveItem(nBase + 15, x + 3 * D, yFrames, D, 2 * H);
    }
    MoveItem(8806, L, yPreview, 4 * U, H);
    // The preview edits use the columns of the start time, so the same units stand below each
    // other.
    for (int i = 0; i < 5; ++i) MoveItem(IDC_TIMER_PREVIEW + static_cast<UINT>(i), X0 + i * W, yPreview, W, H);

    SetItemPictures(8708, 21301, 21302);
    SetItemPictures(8709, 21303, 21304);
    SetItemPictures(8710, 21305, 21306);
    // The headers' frames make the grid of cells.
    for (int u = 0; u < s_nTimerUnits; ++u) {
        const UINT nBase = TimerUnitBase(u);
        std::vector<UINT> headers = {nBase, nBase + 1, nBase + 2, nBase + 3};
        if (u + 1 < s_nTimerUnits) headers.insert(headers.end(), {nBase + 11, nBase + 12});
        // The cast is unchecked and holds because the ids in the list were all created as STATIC
        // items above. An id of another class must not be added here.
        for (UINT nID : headers) static_cast<CCptDrawStatic*>(GetDlgItem(static_cast<int>(nID)))->m_nDrawFrame = 1;
    }

    RouteRadioGroupToApply(8708, 8710);
    RouteToApply({8715});
    // The boxes come from the same column list as the field table, so a flag that has a field also
    // applies when its box is clicked.
    for (int nZero : {0, 1})
        for (UINT nBox : TimerFlagColumns(nZero)) RouteToApply({nBox});
    return TRUE;
}

// The base reading would see only the first edit, the days. A time is therefore put together from
// all five and returned as one number of milliseconds in decimal text: 1 minute and 30 seconds
// give "90000". All other fields are left to the base class.
CPropertyReading CPropertyTimerPage::ReadField(const CPropertyField& field) const
{
    if (!IsTimerTime(field.nControl)) return CPropertyBasePage::ReadField(field);
    CPropertyReading r;
    r.str = CString(std::to_string(ReadTimerTime(*this, field.nControl)).c_str());
    return r;
}

// The object is kept even when it is no timer, and m_bShownTimer then stops ApplyProperty from
// sending this page's values to it. In that case, as with a null object, the controls keep what
// they showed before.
void CPropertyTimerPage::ShowProperty(int, CCptDrawObject* pObject)
{
    m_pObject = pObject;
    auto* pTimer = dynamic_cast<CCptDrawTimer*>(pObject);
    m_bShownTimer = pTimer != nullptr;
    if (pTimer == nullptr) return;
    // Position and spacing share one display: a whole number in the spin and the same number with
    // "px" in the edit. The spacing is rounded to fit this, so 2.5 shows as 3.
    const struct {
        UINT nEdit, nSpin;
        int nValue;
    } numbers[] = {{8702, 8703, pTimer->GetFbX()},
                   {8705, 8706, pTimer->GetFbY()},
                   {8712, 8713, RoundHalfAway(pTimer->GetSpace())}};
    for (const auto& n : numbers) {
        PageSpin(*this, n.nSpin)->SetPos32(n.nValue);
        PageEdit(*this, n.nEdit)->SetDouble(n.nValue, 0, u"px", nullptr);
    }
    // The alignment 0, 1 or 2 checks left, middle or right. Another value would leave all three
    // buttons unchecked.
    for (int i = 0; i < 3; ++i) CheckItem(8708 + static_cast<UINT>(i), pTimer->GetTimerAlign() == i ? TRUE : FALSE);
    // Counter 1 is the entry at index 0, the reverse of what CounterSent does on the way out.
    static_cast<CComboBox*>(GetDlgItem(8715))->SetCurSel(pTimer->GetCounterNo() - 1);
    ShowTimerTime(*this, IDC_TIMER_START, pTimer->GetDispPeriodStart());
    ShowTimerTime(*this, IDC_TIMER_END, pTimer->GetDispPeriodEnd());
    ShowTimerTime(*this, IDC_TIMER_PREVIEW, pTimer->GetPreviewTime());

    // The flags in the boxes' column order: hundreds, tens, ones (digit
    // index 2, 1, 0), then the separator.
    using Digit = int (CCptDrawTimer::*)(int) const;
    using Unit = int (CCptDrawTimer::*)() const;
    // The two rows follow nZero and the units follow TimerUnitBase, days first. The null for the
    // milliseconds matches the separator box they lack. The getters and the boxes are matched by
    // position alone, so both lists must change together.
    const struct {
        Digit fnDigit;
        Unit fnUnit;
    } rows[2][s_nTimerUnits] = {
        {{&CCptDrawTimer::GetDispDay, &CCptDrawTimer::GetDispDayUnit},
         {&CCptDrawTimer::GetDispHour, &CCptDrawTimer::GetDispHourUnit},
         {&CCptDrawTimer::GetDispMinute, &CCptDrawTimer::GetDispMinuteUnit},
         {&CCptDrawTimer::GetDispSecond, &CCptDrawTimer::GetDispSecondUnit},
         {&CCptDrawTimer::GetDispMillisecond, nullptr}},
        {{&CCptDrawTimer::GetZeroDay, &CCptDrawTimer::GetZeroDayUnit},
         {&CCptDrawTimer::GetZeroHour, &CCptDrawTimer::GetZeroHourUnit},
         {&CCptDrawTimer::GetZeroMinute, &CCptDrawTimer::GetZeroMinuteUnit},
         {&CCptDrawTimer::GetZeroSecond, &CCptDrawTimer::GetZeroSecondUnit},
         {&CCptDrawTimer::GetZeroMillisecond, nullptr}},
    };
    for (int nZero : {0, 1}) {
        const std::vector<UINT> boxes = TimerFlagColumns(nZero);
        // The column runs on through all units and is never reset between them. For hours, columns
        // 4, 5 and 6 take GetDispHour(2), (1) and (0), and column 7 takes GetDispHourUnit(); by
        // the end all 19 boxes are used.
        size_t nColumn = 0;
        for (const auto& row : rows[nZero]) {
            for (int nDigit = 2; nDigit >= 0; --nDigit)
                CheckItem(boxes[nColumn++], (pTimer->*row.fnDigit)(nDigit) != 0 ? TRUE : FALSE);
            if (row.fnUnit != nullptr) CheckItem(boxes[nColumn++], (pTimer->*row.fnUnit)() != 0 ? TRUE : FALSE);
        }
    }
}

void CPropertyTimerPage::ApplyProperty()
{
    if (m_pObject == nullptr || !m_bShownTimer) return;
    // The command function is passed directly because no id or value depends on the page's state
    // here, unlike on the other two pages, which go through their SendTimer.
    ApplyFields(&CCptDrawCommand::SetActivePropertyTimer, IDS_UNDO_TIMER_PROPERTY);
}

// ---- CPropertyTimerTxtPage ----------------------------------------------------------------------

CPropertyTimerTxtPage::CPropertyTimerTxtPage() : CPropertyBasePage(300, CSize(417, 210)) {}

CPropertyTimerTxtPage::~CPropertyTimerTxtPage() = default;

std::span<const CPropertyField> CPropertyTimerTxtPage::GetFields() const { return s_txtTimerFields; }

// As on the common page, the controls are created first and placed, given pictures and routed
// afterwards. Spins, pictures and unit rows come from the tables above, so a changed row there
// reaches this method by itself.
BOOL CPropertyTimerTxtPage::OnInitDialog()
{
    CPropertyBasePage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V, CHECK = BS_AUTOCHECKBOX | V;
    CreateItems({
        {5316, u"STATIC", u" フォント名:", V, 0, 0, 0, 0},
        {IDC_TXT_TIMER_FONT, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5318, u"BUTTON", u"...", BS_PUSHBUTTON | V, 0, 0, 0, 0},
        {5301, u"BUTTON", u"太字", CHECK, 0, 0, 0, 0},
        {5302, u"BUTTON", u"斜体", CHECK, 0, 0, 0, 0},
        {5303, u"BUTTON", u"プロポーショナル", CHECK, 0, 0, 0, 0},
        {5319, u"STATIC", u" サイズ:", V, 0, 0, 0, 0},
        {5320, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5322, u"STATIC", u" 幅:", V, 0, 0, 0, 0},
        {5323, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {IDC_TXT_TIMER_LINK, u"BUTTON", u"", CHECK, 0, 0, 0, 0},
        {5325, u"STATIC", u" 高さ:", V, 0, 0, 0, 0},
        {5326, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5337, u"STATIC", u" 字回転:", V, 0, 0, 0, 0},
        {5338, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5340, u"STATIC", u" 歪みX:", V, 0, 0, 0, 0},
        {IDC_TXT_TIMER_SKEW_X, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5343, u"STATIC", u" 歪みY:", V, 0, 0, 0, 0},
        {IDC_TXT_TIMER_SKEW_Y, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {8812, u"STATIC", u"日単位 : ", V, 0, 0, 0, 0},
        {8813, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {8814, u"STATIC", u"時単位 : ", V, 0, 0, 0, 0},
        {8815, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {8816, u"STATIC", u"分単位 : ", V, 0, 0, 0, 0},
        {8817, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {8818, u"STATIC", u"秒単位 : ", V, 0, 0, 0, 0},
        {8819, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
    });
    for (const auto& s : s_txtTimerSpins) {
        if (s.nDecimals != 0) MakeSpin(s.nID, s.nEdit, s.nLower, s.nUpper, s.nDecimals);
        else MakeSpin(s.nID, s.nEdit, s.nLower, s.nUpper);
    }

    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY, HL = H - g_nBorderX;
    // Width and height each take a one-cell label, an edit of two and a half cells and a one-cell
    // spin. The link box stands between the two groups, directly before the height label.
    const int W5 = 5 * U / 2;
    int y = T;
    MoveItem(5316, L, y, U, HL);
    MoveItem(IDC_TXT_TIMER_FONT, L + U, y, 2 * L + 13 * U, H);
    MoveItem(5318, 3 * L + 14 * U, y, U, H);
    MoveItem(5301, 4 * L + 15 * U, y, U, H);
    MoveItem(5302, 5 * L + 16 * U, y, U, H);
    MoveItem(5303, 6 * L + 17 * U, y, U, H);
    y = H + 2 * T;
    MoveSpinRow(5319, 5320, 5321, L, y, 1, 3);
    MoveItem(5322, 2 * L + 5 * U, y, U, HL);
    MoveItem(5323, 2 * L + 6 * U, y, W5, H);
    MoveItem(5324, 2 * L + 6 * U + W5, y, U, H);
    MoveItem(IDC_TXT_TIMER_LINK, 3 * L + 7 * U + W5, y, U, H);
    MoveItem(5325, 3 * L + 8 * U + W5, y, U, HL);
    MoveItem(5326, 3 * L + 9 * U + W5, y, W5, H);
    MoveItem(5327, 3 * L + 9 * U + 2 * W5, y, U, H);
    y = 2 * H + 3 * T;
    MoveSpinRow(5337, 5338, 5339, L, y, 1, 3);
    MoveSpinRow(5340, IDC_TXT_TIMER_SKEW_X, 5342, 2 * L + 5 * U, y, 1, 3);
    MoveSpinRow(5343, IDC_TXT_TIMER_SKEW_Y, 5345, 3 * L + 10 * U, y, 1, 3);
    for (int i = 0; i < 4; ++i) {
        y = 3 * H + 4 * T + i * (H + T);
        // The label's id is one below its edit's, such as 8812 for 8813. The four rows follow the
        // three rows above, with i = 0 as row 3.
        MoveItem(s_txtTimerUnits[i] - 1, L, y, 3 * U, HL);
        MoveItem(s_txtTimerUnits[i], L + 3 * U, y, 3 * U, H);
    }

    for (const auto& p : s_txtTimerPictures) SetItemPictures(p.nID, p.nFirst, p.nSecond);
    static_cast<CCptDrawButton*>(GetDlgItem(static_cast<int>(IDC_TXT_TIMER_LINK)))->SetImagesWithText(21435, 21436);

    // The unit texts and the link box have no notice of their own.
    RouteToApply({5301, 5302, 5303, IDC_TXT_TIMER_FONT, 5320, 5323, 5326, 5338, IDC_TXT_TIMER_SKEW_X,
                  IDC_TXT_TIMER_SKEW_Y});
    // Other notices of the button are ignored, so the dialog opens on a click alone. The handler
    // holds a plain pointer to the page and must not be called after the page is gone.
    GetDlgItem(5318)->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnFontButton();
    });
    return TRUE;
}

CPropertyReading CPropertyTimerTxtPage::ReadField(const CPropertyField& field) const
{
    CPropertyReading r = CPropertyBasePage::ReadField(field);
    if (field.nControl == IDC_TXT_TIMER_SKEW_X || field.nControl == IDC_TXT_TIMER_SKEW_Y) {
        // The spins stop at 60 degrees either way, but a typed number isn't bound by them, so it
        // is limited here: 75 is read as 60. The whole number is set again from the limited value
        // so that both forms of the reading agree.
        r.d = std::clamp(r.d, -60.0, 60.0);
        r.n = RoundHalfAway(r.d);
    }
    return r;
}

// An object that is no text timer leaves the controls as they are and switches applying off
// through m_bShownTimer. Otherwise some stored values are changed for display, and SendTimer
// undoes the changes of size sign and rotation direction on the way back.
void CPropertyTimerTxtPage::ShowProperty(int, CCptDrawObject* pObject)
{
    m_pObject = pObject;
    auto* pTimer = dynamic_cast<CCptDrawTextTimer*>(pObject);
    m_bShownTimer = pTimer != nullptr;
    if (pTimer == nullptr) return;
    CCptDrawEdit* pFont = PageEdit(*this, IDC_TXT_TIMER_FONT);
    pFont->SetPrefixedText(pTimer->GetFontName(), CString());
    pFont->DetachInputMethod();
    CheckItem(5301, pTimer->GetFontBold() != 0 ? TRUE : FALSE);
    CheckItem(5302, pTimer->GetFontItalic() != 0 ? TRUE : FALSE);
    CheckItem(5303, pTimer->GetProportional() != 0 ? TRUE : FALSE);

    // Spin and edit always get the same whole number, so that a step of the spin starts from what
    // the edit shows.
    const auto number = [this](UINT nEdit, UINT nSpin, int nValue, const char16_t* pszUnit) {
        PageSpin(*this, nSpin)->SetPos32(nValue);
        PageEdit(*this, nEdit)->SetDouble(nValue, 0, pszUnit, nullptr);
    };
    const long nSize = pTimer->GetFontSize();
    // A stored size of -24 shows as "24px". The flag set next remembers the sign, and with it
    // SendTimer turns the 24 back into -24.
    number(5320, 5321, static_cast<int>(nSize < 0 ? -nSize : nSize), u"px");
    m_bNegativeSize = nSize < 0 ? TRUE : FALSE;
    ShowTimerPercent(*this, 5323, 5324, pTimer->GetScaleW());
    ShowTimerPercent(*this, 5326, 5327, pTimer->GetScaleH());
    // The factor applied here is applied again in SendTimer. With a factor of 1 or -1 the two
    // cancel out, so both places must use the same one.
    number(5338, 5339, RoundHalfAway(GetCharRotationSign() * pTimer->GetRotationAngle()), u"°");
    // The timer stores a shear and the edit shows its angle: 0.5 has an arc tangent of about 26.6
    // degrees and shows as "27°". SendTimer passes the angle on without turning it into a shear.
    number(IDC_TXT_TIMER_SKEW_X, 5342, SkewDegrees(pTimer->GetDistortX()), u"°");
    number(IDC_TXT_TIMER_SKEW_Y, 5345, SkewDegrees(pTimer->GetDistortY()), u"°");
    // The order must be that of s_txtTimerUnits, since a text and its edit are paired by index.
    const CString units[] = {pTimer->GetDayUnit(), pTimer->GetHourUnit(), pTimer->GetMinuteUnit(),
                             pTimer->GetSecondUnit()};
    for (size_t i = 0; i < std::size(units); ++i) PageEdit(*this, s_txtTimerUnits[i])->SetPrefixedText(units[i], CString());
}

// Last stop of a field before the command. It changes the value in place for size and rotation and
// changes just the id for linked scales; the other fields pass through untouched.
int CPropertyTimerTxtPage::SendTimer(CCptDrawCommand& command, int nID, int nKind, void* pValue) const
{
    // Only kind 3 points to a double. For the other kinds pd stays null, so a text or a flag is
    // never read or written as a number.
    double* pd = nKind == 3 ? static_cast<double*>(pValue) : nullptr;
    switch (nID) {
    case 5:
        // Only a positive size is turned round: 0 stays 0, and a number typed with its own minus
        // stays negative instead of becoming positive.
        if (m_bNegativeSize && pd != nullptr && *pd > 0) *pd = -*pd;
        break;
    case 6:
    case 7:
        // The linked box sets width and height together.
        if (IsLinkChecked(*this, IDC_TXT_TIMER_LINK)) nID += 2;
        break;
    case 10:
        // The shown angle goes back to the timer's own direction with the factor ShowProperty
        // used.
        if (pd != nullptr) *pd *= GetCharRotationSign();
        break;
    default: break;
    }
    return command.SetActivePropertyTxtTimer(nID, nKind, pValue);
}

void CPropertyTimerTxtPage::ApplyProperty()
{
    if (m_pObject == nullptr || !m_bShownTimer) return;
    // The member function needs the page for the link box and the size sign, so a lambda carries
    // it into ApplyFields.
    ApplyFields([this](CCptDrawCommand& command, int nID, int nKind,
                       void* pValue) { return SendTimer(command, nID, nKind, pValue); },
                IDS_UNDO_TIMER_PROPERTY);
}

// The dialog starts with the name now in the edit, so a name typed but not yet applied is offered
// too. Any answer but OK leaves the edit and the timer alone.
void CPropertyTimerTxtPage::OnFontButton()
{
    CCptDrawEdit* pFont = PageEdit(*this, IDC_TXT_TIMER_FONT);
    CCptDrawFontDialog dlg(this);
    dlg.m_strFontName = pFont->GetText();
    // The format is the page's own; the unit texts are only its arguments.
    const CString units[] = {PageEdit(*this, 8813)->GetText(), PageEdit(*this, 8815)->GetText(),
                             PageEdit(*this, 8817)->GetText(), PageEdit(*this, 8819)->GetText()};
    // With the units 日, 時, 分 and 秒 the sample reads "1日23時45分67秒890", so all ten digits and the
    // unit texts can be judged in the chosen font. Units typed but not yet applied are included,
    // because they come from the edits.
    dlg.m_strSampleText.Format(u"1%s23%s45%s67%s890", units[0].GetString(), units[1].GetString(), units[2].GetString(),
                               units[3].GetString());
    if (dlg.DoModal() != IDOK) return;
    // The name must be in the edit before the apply, which takes its values from the controls.
    pFont->SetWindowText(dlg.m_strFontName);
    ApplyProperty();
}

// ---- CPropertyTimerPixPage ----------------------------------------------------------------------

CPropertyTimerPixPage::CPropertyTimerPixPage() : CPropertyBasePage(301, CSize(417, 210)) {}

CPropertyTimerPixPage::~CPropertyTimerPixPage() = default;

std::span<const CPropertyField> CPropertyTimerPixPage::GetFields() const { return s_pixTimerFields; }

BOOL CPropertyTimerPixPage::OnInitDialog()
{
    CPropertyBasePage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V, PUSH = BS_PUSHBUTTON | V;
    std::vector<KwDlgItem> items;
    // The digit labels' texts, held until CreateItems has copied them.
    std::vector<CString> labels;
    for (UINT n = 0; n < 10; ++n) {
        CString str;
        str.Format(u"数字%d画像 : ", static_cast<int>(n));
        labels.push_back(str);
    }
    // The text pointers are taken in a second loop, when the vector has stopped growing; while it
    // grows, a reallocation could move the strings that the items point to.
    for (UINT n = 0; n < 10; ++n) {
        items.push_back({8820 + n, u"STATIC", labels[n].GetString(), V, 0, 0, 0, 0});
        items.push_back({IDC_PIX_TIMER_DIGIT + n, u"EDIT", nullptr, EDIT, 0, 0, 0, 0});
        items.push_back({IDC_PIX_TIMER_DIGIT_BUTTON + n, u"BUTTON", u"...", PUSH, 0, 0, 0, 0});
    }
    for (const auto& u : s_pixTimerUnits) {
        items.push_back({u.nLabel, u"STATIC", u.pszLabel, V, 0, 0, 0, 0});
        items.push_back({u.nEdit, u"EDIT", nullptr, EDIT, 0, 0, 0, 0});
        items.push_back({u.nButton, u"BUTTON", u"...", PUSH, 0, 0, 0, 0});
    }
    items.insert(items.end(), {
                                  {5714, u"STATIC", u"幅 : ", V, 0, 0, 0, 0},
                                  {5716, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
                                  {5718, u"STATIC", u"高さ : ", V, 0, 0, 0, 0},
                                  {5720, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
                                  {IDC_PIX_TIMER_LINK, u"BUTTON", u"", BS_AUTOCHECKBOX | V, 0, 0, 0, 0},
                              });
    CreateItems(items);
    MakeSpin(5717, 5716, 1, 999);
    MakeSpin(5721, 5720, 1, 999);

    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY, HL = H - g_nBorderX;
    // Fourteen path rows in two columns: the digits in pairs, then the units.
    std::vector<std::array<UINT, 3>> rows;
    // Ten digits and four units make fourteen entries of label, edit and button. In two columns
    // they fill rows 0 to 6, which is why width and height are placed in rows 7 and 8.
    for (UINT n = 0; n < 10; ++n) rows.push_back({8820 + n, IDC_PIX_TIMER_DIGIT + n, IDC_PIX_TIMER_DIGIT_BUTTON + n});
    for (const auto& u : s_pixTimerUnits) rows.push_back({u.nLabel, u.nEdit, u.nButton});
    for (size_t i = 0; i < rows.size(); ++i) {
        // Entries alternate between left and right: entry 3 stands in row 1 on the right. A column
        // is L + 11 · U wide, so the right one starts at 3 · L + 11 · U and leaves one margin
        // between them.
        const int nRow = static_cast<int>(i / 2);
        const int y = nRow * H + (nRow + 1) * T;
        const int x = i % 2 == 0 ? L : 3 * L + 11 * U;
        MoveItem(rows[i][0], x, y, 4 * U, HL);
        MoveItem(rows[i][1], x + 4 * U, y, L + 6 * U, H);
        MoveItem(rows[i][2], x + L + 10 * U, y, U, H);
    }
    MoveSpinRow(5714, 5716, 5717, L, 7 * H + 8 * T);
    MoveSpinRow(5718, 5720, 5721, L, 8 * H + 9 * T);
    // The link box is two rows and the margin between them high, so it stands beside both the
    // width and the height it joins.
    MoveItem(IDC_PIX_TIMER_LINK, L + 8 * U, 7 * H + 8 * T, U, 2 * H + T);

    // Linked at the start; the page never sets it afterwards.
    auto* pLink = static_cast<CCptDrawButton*>(GetDlgItem(static_cast<int>(IDC_PIX_TIMER_LINK)));
    pLink->SetImagesWithText(21437, 21438);
    pLink->SetCheck(BST_CHECKED);

    // The routed edits are taken from the layout rows, so a path that is placed on the page also
    // applies by itself.
    std::vector<UINT> edits;
    for (const auto& r : rows) edits.push_back(r[1]);
    for (UINT nEdit : edits) RouteToApply({nEdit});
    RouteToApply({5716, 5720});
    for (UINT n = 0; n < 10; ++n) {
        // The digit is captured by value, because the loop variable is gone by the time the button
        // is clicked.
        GetDlgItem(static_cast<int>(IDC_PIX_TIMER_DIGIT_BUTTON + n))->SetNotifyHandler([this, n](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnDigitImageButton(IDC_PIX_TIMER_DIGIT_BUTTON + n);
        });
    }
    // The handlers are in the order of s_pixTimerUnits and are paired with its buttons by index. A
    // new unit needs a row there and a handler here at the same place.
    void (CPropertyTimerPixPage::*const unitHandlers[])() = {
        &CPropertyTimerPixPage::OnDayUnitImageButton, &CPropertyTimerPixPage::OnHourUnitImageButton,
        &CPropertyTimerPixPage::OnMinuteUnitImageButton, &CPropertyTimerPixPage::OnSecondUnitImageButton};
    for (size_t i = 0; i < std::size(s_pixTimerUnits); ++i) {
        const auto fnHandler = unitHandlers[i];
        GetDlgItem(static_cast<int>(s_pixTimerUnits[i].nButton))->SetNotifyHandler([this, fnHandler](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) (this->*fnHandler)();
        });
    }
    return TRUE;
}

// The paths and the two scales are shown for a picture timer; another object, or none, leaves the
// controls as they are and blocks the next apply.
void CPropertyTimerPixPage::ShowProperty(int, CCptDrawObject* pObject)
{
    m_pObject = pObject;
    auto* pTimer = dynamic_cast<CCptDrawPixTimer*>(pObject);
    m_bShownTimer = pTimer != nullptr;
    if (pTimer == nullptr) return;
    // The end of a long path, the file name, is what shows.
    const auto path = [this](UINT nEdit, const CString& strPath) {
        CCptDrawEdit* pEdit = PageEdit(*this, nEdit);
        pEdit->SetWindowText(strPath);
        // Selecting everything puts the caret behind the last character, and ScrollCaret then
        // brings that end into view. Both must come after the text is set, since they work on the
        // text the edit holds at that moment.
        pEdit->SetSel(0, -1);
        pEdit->ScrollCaret();
    };
    // The digit a picture stands for is the distance of its edit from 8830, so digit 7 is shown in
    // 8837.
    for (int n = 0; n < 10; ++n) path(IDC_PIX_TIMER_DIGIT + static_cast<UINT>(n), pTimer->GetNumber(n));
    path(8813, pTimer->GetDayUnit());
    path(8815, pTimer->GetHourUnit());
    path(8817, pTimer->GetMinuteUnit());
    path(8819, pTimer->GetSecondUnit());
    ShowTimerPercent(*this, 5716, 5717, pTimer->GetScaleW());
    ShowTimerPercent(*this, 5720, 5721, pTimer->GetScaleH());
}

int CPropertyTimerPixPage::SendTimer(CCptDrawCommand& command, int nID, int nKind, void* pValue) const
{
    // The box is read at the moment of sending, so a change of the link takes effect with the next
    // apply. The percentage itself stays as it was read; the id alone says whether one side or
    // both are meant.
    if ((nID == 15 || nID == 16) && IsLinkChecked(*this, IDC_PIX_TIMER_LINK)) nID += 2;
    return command.SetActivePropertyPixTimer(nID, nKind, pValue);
}

void CPropertyTimerPixPage::ApplyProperty()
{
    if (m_pObject == nullptr || !m_bShownTimer) return;
    ApplyFields([this](CCptDrawCommand& command, int nID, int nKind,
                       void* pValue) { return SendTimer(command, nID, nKind, pValue); },
                IDS_UNDO_TIMER_PROPERTY);
}

// The edit's path goes into the file dialog and the chosen one comes back in the same string. If
// the dialog reports failure, nothing is written or applied; otherwise the edit is set before the
// apply reads it.
void CPropertyTimerPixPage::ChoosePicture(UINT nEdit)
{
    CCptDrawEdit* pEdit = PageEdit(*this, nEdit);
    CString strPath = pEdit->GetText();
    if (!OpenPictureFileDialog(strPath, this, nullptr)) return;
    pEdit->SetWindowText(strPath);
    ApplyProperty();
}

void CPropertyTimerPixPage::OnDigitImageButton(UINT nID)
{
    // Ids outside the ten digit buttons are ignored, so no other edit can be reached by the
    // calculation. Button 8843 leads to edit 8833, the picture of digit 3.
    if (nID >= IDC_PIX_TIMER_DIGIT_BUTTON && nID < IDC_PIX_TIMER_DIGIT_BUTTON + 10)
        ChoosePicture(IDC_PIX_TIMER_DIGIT + (nID - IDC_PIX_TIMER_DIGIT_BUTTON));
}

// This and the three methods below differ in the table row alone, and the unit buttons reach them
// through the handler table in OnInitDialog.
void CPropertyTimerPixPage::OnDayUnitImageButton() { ChoosePicture(s_pixTimerUnits[0].nEdit); }
void CPropertyTimerPixPage::OnHourUnitImageButton() { ChoosePicture(s_pixTimerUnits[1].nEdit); }
void CPropertyTimerPixPage::OnMinuteUnitImageButton() { ChoosePicture(s_pixTimerUnits[2].nEdit); }
void CPropertyTimerPixPage::OnSecondUnitImageButton() { ChoosePicture(s_pixTimerUnits[3].nEdit); }
