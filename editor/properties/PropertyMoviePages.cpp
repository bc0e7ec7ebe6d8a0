/*
 * Runs the pages of the two movie kinds: each builds its controls in OnInitDialog, fills them from
 * the object in ShowProperty and sends changes through ApplyFields. The first page passes the
 * command's setter as it stands. The second wraps its setter, because linked sizes go out under
 * other property ids and the timing values need the engine's answer corrected. Its frame spins are
 * limited by m_nLastFrame, which each show derives from the movie's frame count.
 */
#include "editor/properties/PropertyMoviePages.h"

#include <algorithm>

#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/LayoutUnits.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/objects/CptDrawMovie.h"
#include "platform/CrtNumbers.h"

namespace {

constexpr UINT IDS_UNDO_MOVIE_PROPERTY = 20023;
constexpr UINT IDC_MOVIE2_ASPECT = 6568;

// Control, way of reading and property id. The ids belong to this kind of movie alone: the loop
// count is 1 here but 5 in the table below.
const CPropertyField s_movieFields[] = {
    {6509, EPropertyReading::Int, 1, 2},
    {6512, EPropertyReading::Index, 2, 2},
};

// Ids 1 to 4 are X, Y, width and height, read as reals; 5 to 8 are loop count, delay, start frame
// and end frame, read as ints. ApplyProperty tests these numbers and casts the timing values to
// int, so table and setter have to change together.
const CPropertyField s_movie2Fields[] = {
    {6554, EPropertyReading::Real, 1, 3}, {6558, EPropertyReading::Real, 2, 3}, {6564, EPropertyReading::Real, 3, 3},
    {6565, EPropertyReading::Real, 4, 3}, {6570, EPropertyReading::Int, 5, 2},  {6573, EPropertyReading::Int, 6, 2},
    {6576, EPropertyReading::Int, 7, 2},  {6579, EPropertyReading::Int, 8, 2},
};

// The frame spins whose range follows the shown movie.
constexpr struct {
    UINT nSpin, nEdit;
} s_frameSpins[] = {{6577, 6576}, {6580, 6579}};

}  // namespace

// ---- movie -------------------------------------------------------------------------------------

CPropertyMoviePage::CPropertyMoviePage() : CPropertyBasePage(263, CSize(432, 231)) {}

std::span<const CPropertyField> CPropertyMoviePage::GetFields() const { return s_movieFields; }

BOOL CPropertyMoviePage::OnInitDialog()
{
    CPropertyBasePage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V, READ = EDIT | ES_READONLY;
    CreateItems({
        {6501, u"STATIC", u"ファイル名 : ", V, 0, 0, 0, 0},
        {6502, u"EDIT", nullptr, READ, 0, 0, 0, 0},
        {6503, u"STATIC", u"幅 : ", V, 0, 0, 0, 0},
        {6504, u"EDIT", nullptr, READ, 0, 0, 0, 0},
        {6505, u"STATIC", u"高さ : ", V, 0, 0, 0, 0},
        {6506, u"EDIT", nullptr, READ, 0, 0, 0, 0},
        {6507, u"STATIC", nullptr, V, 0, 0, 0, 0},
        {6508, u"STATIC", u"ループ回数 : ", V, 0, 0, 0, 0},
        {6509, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6511, u"STATIC", u"終了モード : ", V, 0, 0, 0, 0},
        {6512, u"COMBOBOX", nullptr, CBS_DROPDOWNLIST | V, 0, 0, 0, 0},
    });
    // ShowProperty selects by the engine's end mode directly, so the order of the items is the
    // order of the mode values: 0 for the first, 1 for the second.
    AddComboItems(6512, {u"最後まで実行", u"途中で終了"});
    MakeSpin(6510, 6509, 0, 999);

    const int U = g_nCellWidth, H = g_nRowHeight, MX = g_nMarginX, MY = g_nMarginY, S = g_nBorderX;
    const int HL = H - S, P = H + MY;
    MoveItem(6501, MX, MY, 3 * U, HL);
    MoveItem(6502, MX + 3 * U, MY, 15 * U, H);
    int y = H + 2 * MY;
    for (UINT nLabel : {6503u, 6505u}) {
        MoveItem(nLabel, MX, y, 3 * U, HL);
        // Relies on each read-only edit having the id after its label: 6503 with 6504, 6505 with
        // 6506.
        MoveItem(nLabel + 1, MX + 3 * U, y, 2 * U, H);
        y += P;
    }
    MoveItem(6507, MX, y, 3 * MX + 20 * U, 2 * S);
    // The loop left y at 3 * H + 4 * MY, where the empty static of height 2 * S was placed; this
    // adds that height and one margin below it.
    y = 3 * H + 2 * S + 5 * MY;
    MoveItem(6508, MX, y, 3 * U, HL);
    MoveItem(6509, MX + 3 * U, y, 3 * U, H);
    MoveItem(6510, MX + 6 * U, y, U, H);
    y += P;
    MoveItem(6511, MX, y, 3 * U, HL);
    MoveItem(6512, MX + 3 * U, y, 4 * U, H);
    // No control applies on its own change: Enter and the spin's steps do.
    return TRUE;
}

void CPropertyMoviePage::ShowProperty(int, CCptDrawObject* pObject)
{
    m_pObject = pObject;
    auto* pMovie = dynamic_cast<CCptDrawMovie*>(pObject);
    // Another kind of object leaves the controls as they were.
    if (pMovie == nullptr) return;
    GetDlgItem(6502)->SetWindowText(pMovie->GetMoviePath());
    PageEdit(*this, 6504)->SetDouble(pMovie->GetMovieWidth(), 0, u"px", nullptr);
    PageEdit(*this, 6506)->SetDouble(pMovie->GetMovieHeight(), 0, u"px", nullptr);
    SetSpinEditValue(PageEdit(*this, 6509), pMovie->GetMovieLoopCnt(), PageSpin(*this, 6510));
    static_cast<CComboBox*>(GetDlgItem(6512))->SetCurSel(pMovie->GetMovieEndMode());
}

void CPropertyMoviePage::ApplyProperty()
{
    if (m_pObject == nullptr) return;
    ApplyFields(&CCptDrawCommand::SetActivePropertyMovie, IDS_UNDO_MOVIE_PROPERTY);
}

// ---- movie2 ------------------------------------------------------------------------------------

CPropertyMovie2Page::CPropertyMovie2Page() : CPropertyMediaPage(282, CSize(258, 162)) {}

std::span<const CPropertyField> CPropertyMovie2Page::GetFields() const { return s_movie2Fields; }

BOOL CPropertyMovie2Page::OnInitDialog()
{
    CPropertyMediaPage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V, READ = EDIT | ES_READONLY;
    CreateItems({
        {6551, u"STATIC", u"ファイル名 : ", V, 0, 0, 0, 0},
        {6552, u"EDIT", nullptr, READ, 0, 0, 0, 0},
        {6553, u"STATIC", u"X座標 : ", V, 0, 0, 0, 0},
        {6554, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6557, u"STATIC", u"Y座標 : ", V, 0, 0, 0, 0},
        {6558, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6560, u"STATIC", u"幅 : ", V, 0, 0, 0, 0},
        {6562, u"STATIC", u"0000 ", V, 0, 0, 0, 0},
        {6564, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6561, u"STATIC", u"高さ : ", V, 0, 0, 0, 0},
        {6563, u"STATIC", u"0000 ", V, 0, 0, 0, 0},
        {6565, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {IDC_MOVIE2_ASPECT, u"BUTTON", u"", BS_AUTOCHECKBOX | V, 0, 0, 0, 0},
        {6581, u"STATIC", u"フレーム数 : ", V, 0, 0, 0, 0},
        {6582, u"EDIT", nullptr, READ, 0, 0, 0, 0},
        {6569, u"STATIC", u"ループ回数 : ", V, 0, 0, 0, 0},
        {6570, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6572, u"STATIC", u"開始ディレイ : ", V, 0, 0, 0, 0},
        {6573, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6575, u"STATIC", u"２周目以降先頭フレーム : ", V, 0, 0, 0, 0},
        {6576, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6578, u"STATIC", u"最後以外終了フレーム : ", V, 0, 0, 0, 0},
        {6579, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
    });
    // Both helpers look their controls up by id, so they follow CreateItems. The "0000 " texts
    // stand only until the first show writes the source's size.
    MakeValueBoxes({6562, 6563});
    MakeAspectBox(IDC_MOVIE2_ASPECT);
    // Positions may go below 0, while the size spins stop at 1.
    MakeSpin(6555, 6554, -9999, 9999);
    MakeSpin(6559, 6558, -9999, 9999);
    MakeSpin(6566, 6564, 1, 9999);
    MakeSpin(6567, 6565, 1, 9999);
    MakeSpin(6571, 6570, 0, 999);
    MakeSpin(6574, 6573, 0, 9999);
    for (const auto& f : s_frameSpins) {
        // Each step keeps to the range the last show gave.
        CSpinButtonCtrl* pSpin = MakeSpin(f.nSpin, f.nEdit, 0, 0);
        CCptDrawEdit* pEdit = PageEdit(*this, f.nEdit);
        pSpin->SetNotifyHandler([this, pSpin, pEdit](CWnd*, UINT nCode) {
            if (nCode != UDN_DELTAPOS) return;
            // The handler captures the page, not a number, so m_nLastFrame is read at each step.
            // With 119 as the last frame, a step up from 119 stays at 119. The value never falls
            // below 0, so the bounds of the clamp stay in order.
            const int nValue = std::clamp(_wtoi(pEdit->GetText().GetString()) + pSpin->GetDeltaPos(), 0, m_nLastFrame);
            SetSpinEditValue(pEdit, nValue, pSpin);
            OnVScroll(SB_THUMBTRACK, 0, nullptr);
        });
    }

    const int U = g_nCellWidth, H = g_nRowHeight, MX = g_nMarginX, MY = g_nMarginY, S = g_nBorderX;
    const int HL = H - S, P = H + MY;
    MoveItem(6551, MX, MY, 3 * U, HL);
    MoveItem(6552, MX + 3 * U, MY, 15 * U, H);
    int y = H + 2 * MY;
    // The ids follow the member order of CGeometryRow: position label, edit and spin, then size
    // label, value box, edit and spin.
    const CGeometryRow rows[2] = {{6553, 6554, 6555, 6560, 6562, 6564, 6566}, {6557, 6558, 6559, 6561, 6563, 6565, 6567}};
    y = MoveGeometryRows(rows, IDC_MOVIE2_ASPECT, y, 3);
    const struct {
        UINT nLabel, nEdit, nSpin;
    } playing[] = {{6569, 6570, 6571}, {6572, 6573, 6574}, {6581, 6582, 0}, {6575, 6576, 6577}, {6578, 6579, 6580}};
    for (const auto& r : playing) {
        MoveItem(r.nLabel, MX, y, 6 * U, HL);
        MoveItem(r.nEdit, MX + 6 * U, y, 2 * U, H);
        // A spin id of 0 marks the frame count, which is read-only and has no spin.
        if (r.nSpin != 0) MoveItem(r.nSpin, MX + 8 * U, y, U, H);
        y += P;
    }
    // The aspect box is left out: ticking it applies nothing by itself, and its state counts when
    // a width or height is next sent.
    RouteToApply({6554, 6558, 6564, 6565, 6570, 6573, 6576, 6579});
    return TRUE;
}

void CPropertyMovie2Page::ShowProperty(int, CCptDrawObject* pObject)
{
    m_pObject = pObject;
    auto* pMovie = dynamic_cast<CCptDrawMovie2*>(pObject);
    if (pMovie == nullptr) return;
    GetDlgItem(6552)->SetWindowText(pMovie->GetMoviePath());
    ShowPixels(6554, 6555, pMovie->GetMovieX());
    ShowPixels(6558, 6559, pMovie->GetMovieY());
    ShowPixels(6564, 6566, pMovie->GetMovieWidth());
    ShowPixels(6565, 6567, pMovie->GetMovieHeight());
    // The source's own size is cut to a whole number by the cast, whereas the four values above
    // are rounded.
    SetEditTextFormat(GetDlgItem(6562), u"%d ", static_cast<int>(pMovie->GetMovieOrgWidth()));
    SetEditTextFormat(GetDlgItem(6563), u"%d ", static_cast<int>(pMovie->GetMovieOrgHeight()));
    const int nFrames = static_cast<int>(pMovie->GetMovieOrgFrame());
    // No spin goes with the frame count, hence the null.
    SetSpinEditValue(PageEdit(*this, 6582), nFrames, nullptr);
    // The range before the positions, which it would otherwise hold.
    m_nLastFrame = std::max(0, nFrames - 1);
    for (const auto& f : s_frameSpins) PageSpin(*this, f.nSpin)->SetRange32(0, m_nLastFrame);
    SetSpinEditValue(PageEdit(*this, 6570), pMovie->GetMovieLoop(), PageSpin(*this, 6571));
    SetSpinEditValue(PageEdit(*this, 6573), pMovie->GetMovieDelay(), PageSpin(*this, 6574));
    SetSpinEditValue(PageEdit(*this, 6576), pMovie->GetMovieStartFrame(), PageSpin(*this, 6577));
    SetSpinEditValue(PageEdit(*this, 6579), pMovie->GetMovieEndFrame(), PageSpin(*this, 6580));
}

void CPropertyMovie2Page::ApplyProperty()
{
    if (m_pObject == nullptr) return;
    ApplyFields(
        [this](CCptDrawCommand& command, int nID, int nKind, void* pValue) {
            // With the aspect box checked, width and height go out under their linked ids, 3 as 9
            // and 4 as 10. This has to precede the lambda below, which copies nID; 9 and 10 lie
            // outside the timing range, so their answer passes through untouched.
            if ((nID == 3 || nID == 4) && IsItemChecked(IDC_MOVIE2_ASPECT)) nID += 6;
            const auto* pMovie = dynamic_cast<const CCptDrawMovie2*>(m_pObject);
            // Reads the timing value that belongs to nID from the shown object. Any id other than
            // 5, 6 or 7 falls through to the end frame, and pMovie is used unchecked, so it may be
            // called only when bTiming is true.
            const auto held = [pMovie, nID] {
                return nID == 5 ? pMovie->GetMovieLoop() : nID == 6 ? pMovie->GetMovieDelay()
                                : nID == 7 ? pMovie->GetMovieStartFrame() : pMovie->GetMovieEndFrame();
            };
            const bool bTiming = nID >= 5 && nID <= 8 && pMovie != nullptr;
            // Has to be read before the setter runs, since the setter may change the same object.
            const int nBefore = bTiming ? held() : 0;
            const int nAnswer = command.SetActivePropertyMovie2(nID, nKind, pValue);
            // Reading the value again shows whether the edit took. If the loop count goes from 3
            // to 5 and the engine answers 0, a held 5 gives 1, and so does a held 4, because it
            // moved; a held 3 gives 0, a refusal. Ids outside the timing range return the engine's
            // own answer.
            return bTiming ? TimingAnswer(nAnswer, nBefore, held(), *static_cast<int*>(pValue)) : nAnswer;
        },
        IDS_UNDO_MOVIE_PROPERTY);
}
