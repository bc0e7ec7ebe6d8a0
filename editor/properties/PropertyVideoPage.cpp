/*
 * Builds the controls of the video-input page, fills them from the shown object and sends edits
 * back as property commands. OnInitDialog creates and places the controls and routes them to
 * ApplyProperty; ShowProperty stores the object and writes its values into them. On an apply,
 * ApplyFields drives the work from the s_videoFields table, and a lambda adjusts the value and the
 * id before the command takes them. The control ids tie these steps together, so an id has to
 * agree in the field table, the corner table, the item list and the route list.
 */
#include "editor/properties/PropertyVideoPage.h"

#include <algorithm>

#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/document/CptDrawDoc.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/objects/CptDrawVideo.h"
#include "engine/primitives/KWRound.h"

namespace {

constexpr UINT IDS_UNDO_VIDEO_PROPERTY = 20022;
constexpr UINT IDC_VIDEO_ASPECT = 8615;
constexpr UINT IDC_VIDEO_CHANNEL = 8618;

// Width and height go out as ids 5 and 6 while the aspect is kept.
const CPropertyField s_videoFields[] = {
    {8602, EPropertyReading::Real, 1, 3},   {8605, EPropertyReading::Real, 2, 3},
    {8612, EPropertyReading::Real, 3, 3},   {8611, EPropertyReading::Real, 4, 3},
    {IDC_VIDEO_CHANNEL, EPropertyReading::Index, 7, 2},
    {8621, EPropertyReading::Real, 8, 3},   {8624, EPropertyReading::Real, 9, 3},
    {8628, EPropertyReading::Real, 10, 3},  {8631, EPropertyReading::Real, 11, 3},
    {8635, EPropertyReading::Real, 12, 3},  {8638, EPropertyReading::Real, 13, 3},
    {8642, EPropertyReading::Real, 14, 3},  {8645, EPropertyReading::Real, 15, 3},
};

// A corner's two rows: its name, then the X and the Y row's label, edit and
// spin ids (label + 1 the edit, label + 2 the spin).
const struct {
    // nRow counts single rows, and a corner fills two of them (X, then Y), so the lower corners
    // start at 2. bRight picks the right-hand column.
    UINT nName, nXLabel, nYLabel;
    const char16_t* pszName;
    bool bRight;
    int nRow;
} s_videoCorners[] = {
    {8619, 8620, 8623, u"左上 : ", false, 0},
    {8626, 8627, 8630, u"左下 : ", false, 2},
    {8633, 8634, 8637, u"右上 : ", true, 0},
    {8640, 8641, 8644, u"右下 : ", true, 2},
};

}  // namespace

CPropertyVideoPage::CPropertyVideoPage() : CPropertyMediaPage(298, CSize(399, 160)) {}

std::span<const CPropertyField> CPropertyVideoPage::GetFields() const { return s_videoFields; }

BOOL CPropertyVideoPage::OnInitDialog()
{
    CPropertyMediaPage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V;
    // Items start with empty rectangles and get their places from the Move calls further down. The
    // spins are not in this list; their ids go to MakeSpin and MakeShownRangeSpin, which need the
    // edits to exist.
    std::vector<KwDlgItem> items = {
        {8601, u"STATIC", u"X座標 : ", V, 0, 0, 0, 0},
        {8602, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {8604, u"STATIC", u"Y座標 : ", V, 0, 0, 0, 0},
        {8605, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {8607, u"STATIC", u"幅 : ", V, 0, 0, 0, 0},
        {8609, u"STATIC", u"0000 ", V, 0, 0, 0, 0},
        {8612, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {8608, u"STATIC", u"高さ : ", V, 0, 0, 0, 0},
        {8610, u"STATIC", u"0000 ", V, 0, 0, 0, 0},
        {8611, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {IDC_VIDEO_ASPECT, u"BUTTON", u"", BS_AUTOCHECKBOX | V, 0, 0, 0, 0},
        {8616, u"STATIC", nullptr, V, 0, 0, 0, 0},
        {8617, u"STATIC", u"入力チャンネル : ", V, 0, 0, 0, 0},
        {IDC_VIDEO_CHANNEL, u"COMBOBOX", nullptr, CBS_DROPDOWNLIST | V, 0, 0, 0, 0},
    };
    for (const auto& c : s_videoCorners) {
        items.push_back({c.nName, u"STATIC", c.pszName, V, 0, 0, 0, 0});
        items.push_back({c.nXLabel, u"STATIC", u"X座標 : ", V, 0, 0, 0, 0});
        items.push_back({c.nXLabel + 1, u"EDIT", nullptr, EDIT, 0, 0, 0, 0});
        items.push_back({c.nYLabel, u"STATIC", u"Y座標 : ", V, 0, 0, 0, 0});
        items.push_back({c.nYLabel + 1, u"EDIT", nullptr, EDIT, 0, 0, 0, 0});
    }
    CreateItems(items);
    AddComboItems(IDC_VIDEO_CHANNEL, {u"入力1", u"入力2", u"入力3", u"入力4", u"入力5", u"入力6"});
    MakeValueBoxes({8609, 8610});
    MakeAspectBox(IDC_VIDEO_ASPECT);
    MakeSpin(8603, 8602, 0, 9999);
    MakeSpin(8606, 8605, 0, 9999);
    MakeSpin(8613, 8612, 1, 9999);
    MakeSpin(8614, 8611, 1, 9999);
    for (const auto& c : s_videoCorners) {
        // These spins get the addresses of members instead of fixed numbers, as the canvas size is
        // not known until ShowProperty reads it from the document.
        MakeShownRangeSpin(c.nXLabel + 2, c.nXLabel + 1, &m_nZero, &m_nCanvasWidth);
        MakeShownRangeSpin(c.nYLabel + 2, c.nYLabel + 1, &m_nZero, &m_nCanvasHeight);
    }

    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY, B = g_nBorderX;
    const int P = H + T;
    const CGeometryRow rows[2] = {{8601, 8602, 8603, 8607, 8609, 8612, 8613}, {8604, 8605, 8606, 8608, 8610, 8611, 8614}};
    MoveGeometryRows(rows, IDC_VIDEO_ASPECT, T + 2 * B, 2);
    MoveItem(8616, L, 3 * T + 2 * H + 2 * B, 3 * L + 20 * U, 2 * B);
    // The divider above starts at 3T + 2H + 2B and is 2B high, so it ends at 3T + 2H + 4B; one
    // more T of space gives this y.
    int y = 4 * T + 2 * H + 4 * B;
    MoveItem(8617, L, y, 4 * U, H - B);
    MoveItem(IDC_VIDEO_CHANNEL, L + 4 * U, y, 3 * U, H);
    static_cast<CComboBox*>(GetDlgItem(IDC_VIDEO_CHANNEL))->SetDroppedHeight(10 * H);
    y += P;
    for (const auto& c : s_videoCorners) {
        const int x = c.bRight ? 2 * L + 8 * U : L;
        // With nRow 2 a lower corner has its X row at y + 2P and its Y row at y + 3P, just under
        // the upper corner's rows at y and y + P.
        const int yX = y + c.nRow * P;
        MoveItem(c.nName, x, yX, 2 * U, H - B);
        MoveSpinRow(c.nXLabel, c.nXLabel + 1, c.nXLabel + 2, x + 2 * U, yX, 2, 3);
        MoveSpinRow(c.nYLabel, c.nYLabel + 1, c.nYLabel + 2, x + 2 * U, yX + P, 2, 3);
    }

    // The same thirteen controls as in s_videoFields. A new field needs an entry in both lists, or
    // its edits are either not routed here or not read on an apply.
    RouteToApply({8602, 8605, 8612, 8611, IDC_VIDEO_CHANNEL, 8621, 8624, 8628, 8631, 8635, 8638, 8642, 8645});
    return TRUE;
}

CPropertyReading CPropertyVideoPage::ReadField(const CPropertyField& field) const
{
    CPropertyReading r = CPropertyMediaPage::ReadField(field);
    // 10.4 typed over a stored 10 is no change; what differs goes out as
    // typed (ApplyProperty reads the decimal again).
    if (field.eReading == EPropertyReading::Real) r.d = r.n;
    return r;
}

void CPropertyVideoPage::ShowProperty(int, CCptDrawObject* pObject)
{
    // Stored before the type check, so after a call with another kind of object, or with null,
    // ApplyProperty finds no video object and does nothing.
    m_pObject = pObject;
    auto* pVideo = dynamic_cast<CCptDrawVideo*>(pObject);
    if (pVideo == nullptr) return;
    pVideo->NormalizePoint();
    ShowPixels(8602, 8603, pVideo->GetVideoX());
    ShowPixels(8605, 8606, pVideo->GetVideoY());
    ShowPixels(8612, 8613, pVideo->GetVideoWidth());
    ShowPixels(8611, 8614, pVideo->GetVideoHeight());
    static_cast<CComboBox*>(GetDlgItem(IDC_VIDEO_CHANNEL))->SetCurSel(pVideo->GetVideoChannel());

    // The range before the positions, which it would otherwise hold.
    if (CCptDrawDoc* pDoc = GetActivePropertyDoc(); pDoc != nullptr && pDoc->GetCommand() != nullptr) {
        // Without an active document and command the sizes of the last show stay in use, at first
        // 9999.
        m_nCanvasWidth = static_cast<int>(pDoc->GetCommand()->GetBaseWidth());
        m_nCanvasHeight = static_cast<int>(pDoc->GetCommand()->GetBaseHeight());
    }
    // Upper left, lower left, upper right, lower right, as s_videoCorners.
    const double corners[4][2] = {{pVideo->GetVideoPoint1X(), pVideo->GetVideoPoint1Y()},
                                  {pVideo->GetVideoPoint2X(), pVideo->GetVideoPoint2Y()},
                                  {pVideo->GetVideoPoint3X(), pVideo->GetVideoPoint3Y()},
                                  {pVideo->GetVideoPoint4X(), pVideo->GetVideoPoint4Y()}};
    for (size_t i = 0; i < std::size(s_videoCorners); ++i) {
        const auto& c = s_videoCorners[i];
        const double* pPoint = corners[i];
        // Set again on each show, since the canvas may have another size than at the last one.
        PageSpin(*this, c.nXLabel + 2)->SetRange32(0, m_nCanvasWidth);
        PageSpin(*this, c.nYLabel + 2)->SetRange32(0, m_nCanvasHeight);
        ShowPixels(c.nXLabel + 1, c.nXLabel + 2, pPoint[0]);
        ShowPixels(c.nYLabel + 1, c.nYLabel + 2, pPoint[1]);
    }

    // Four free corners have no single width and height, so the two value boxes show dashes unless
    // the corners form a rectangle.
    if (pVideo->IsVideoRect()) {
        SetEditTextFormat(GetDlgItem(8609), u" %d%s ", RoundHalfAway(pVideo->GetVideoRectWidth()), u"");
        SetEditTextFormat(GetDlgItem(8610), u" %d%s ", RoundHalfAway(pVideo->GetVideoRectHeight()), u"");
    } else {
        GetDlgItem(8609)->SetWindowText(u"----");
        GetDlgItem(8610)->SetWindowText(u"----");
    }
}

void CPropertyVideoPage::ApplyProperty()
{
    if (dynamic_cast<CCptDrawVideo*>(m_pObject) == nullptr) return;
    ApplyFields(
        [this](CCptDrawCommand& command, int nID, int nKind, void* pValue) {
            // Kind 3 is a double. ReadField has cut it to a whole number for the comparison, so
            // the edit is read again here: 10.4 typed over a stored 12 compares as 10 against 12
            // and goes out as 10.4.
            if (nKind == 3) {
                const auto* pField = std::find_if(std::begin(s_videoFields), std::end(s_videoFields),
                                                  [nID](const CPropertyField& f) { return f.nProperty == nID; });
                *static_cast<double*>(pValue) = TypedReal(pField->nControl);
            }
            // This has to follow the lookup above, because the table holds 3 and 4 but neither 5
            // nor 6, and a shifted id would find no entry. With the box checked, width 3 goes out
            // as 5 and height 4 as 6.
            if ((nID == 3 || nID == 4) && IsItemChecked(IDC_VIDEO_ASPECT)) nID += 2;
            return command.SetActivePropertyVideo(nID, nKind, pValue);
        },
        IDS_UNDO_VIDEO_PROPERTY);
}
