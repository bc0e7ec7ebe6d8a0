/*
 * Fills the logo page's controls from the shown logo and sends changed values back to the engine
 * as undoable edits. OnInitDialog creates and places the controls; each ShowProperty then writes
 * whole pixels into the edits and spins and keeps the shown width and height. ApplyProperty
 * compares through ReadField, which works on whole numbers, while its setter reads the typed text
 * again for the exact decimal. The reset and edge-mask buttons bypass that path and go to the
 * active document.
 */
#include "editor/properties/PropertyLogoPage.h"

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/document/CptDrawDoc.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/primitives/KWRound.h"
#include "platform/CrtNumbers.h"

namespace {

// The label the logo's own apply takes, as the system has always named it.
constexpr UINT IDS_UNDO_LOGO_PROPERTY = 20022;
constexpr UINT IDS_UNDO_LOGO_RESET = 20011;
// The selection kind for which the pane shows this page; ShowProperty compares the logo's own type
// with it.
constexpr LONG LOGO_PAGE_KIND = 81;
constexpr UINT IDC_LOGO_WIDTH = 8916;
constexpr UINT IDC_LOGO_HEIGHT = 8917;

// Ids 3 to 8 in the order they are compared; 1 and 2 (the logo's id and
// image) are the reset button's.
const CPropertyField s_logoFields[] = {
    {8907, EPropertyReading::Real, 3, 3},          {8910, EPropertyReading::Real, 4, 3},
    {IDC_LOGO_WIDTH, EPropertyReading::Real, 5, 3}, {IDC_LOGO_HEIGHT, EPropertyReading::Real, 6, 3},
    {8901, EPropertyReading::Check, 7, 1},         {8902, EPropertyReading::Check, 8, 1},
};

// The number rows: edit, spin and range.
const struct {
    // The rows stand in the order X, Y, width, height because ShowProperty pairs them by index
    // with the values it reads. Positions start at 0 and sizes at 1.
    UINT nEdit, nSpin;
    int nLower;
} s_logoNumbers[] = {{8907, 8908, 0}, {8910, 8911, 0}, {IDC_LOGO_WIDTH, 8918, 1}, {IDC_LOGO_HEIGHT, 8919, 1}};

}  // namespace

CPropertyLogoPage::CPropertyLogoPage() : CPropertyBasePage(303, CSize(251, 159)) {}

CPropertyLogoPage::~CPropertyLogoPage() = default;

std::span<const CPropertyField> CPropertyLogoPage::GetFields() const { return s_logoFields; }

BOOL CPropertyLogoPage::OnInitDialog()
{
    CPropertyBasePage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V, CHECK = BS_AUTOCHECKBOX | V, PUSH = BS_PUSHBUTTON | V;
    CreateItems({
        {8901, u"BUTTON", u"モノクロ ロゴ", CHECK, 0, 0, 0, 0},
        {8902, u"BUTTON", u"フルキー ロゴ", CHECK, 0, 0, 0, 0},
        {8903, u"STATIC", u"ロゴ情報 : ", V, 0, 0, 0, 0},
        {8904, u"EDIT", nullptr, EDIT | ES_READONLY, 0, 0, 0, 0},
        {8905, u"BUTTON", u"リセット", PUSH, 0, 0, 0, 0},
        {8906, u"STATIC", u"X座標 : ", V, 0, 0, 0, 0},
        {8907, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {8909, u"STATIC", u"Y座標 : ", V, 0, 0, 0, 0},
        {8910, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {8912, u"STATIC", u"幅 : ", V, 0, 0, 0, 0},
        {8913, u"STATIC", u"高さ : ", V, 0, 0, 0, 0},
        {8914, u"STATIC", nullptr, SS_RIGHT | V, 0, 0, 0, 0},
        {8915, u"STATIC", nullptr, SS_RIGHT | V, 0, 0, 0, 0},
        {IDC_LOGO_WIDTH, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {IDC_LOGO_HEIGHT, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {8920, u"BUTTON", u"", CHECK, 0, 0, 0, 0},
        {8921, u"BUTTON", u"エッジマスク", PUSH, 0, 0, 0, 0},
        {8922, u"STATIC", nullptr, SS_CENTER | V, 0, 0, 0, 0},
    });
    // CreateItems has to come first: the spins name edits made there, and the casts below use
    // their items without a null check.
    for (const auto& n : s_logoNumbers) MakeSpin(n.nSpin, n.nEdit, n.nLower, 9999);
    for (UINT nID : {8914u, 8915u, 8922u}) static_cast<CCptDrawStatic*>(GetDlgItem(static_cast<int>(nID)))->m_crBack = RGB(60, 60, 60);
    static_cast<CCptDrawStatic*>(GetDlgItem(8922))->m_nDrawFrame = 1;
    // The link only shows how the sizes move: the engine keeps the
    // standard proportions whatever its state.
    auto* pLink = static_cast<CCptDrawButton*>(GetDlgItem(8920));
    pLink->SetImagesWithText(21437, 21438);
    pLink->SetCheck(BST_CHECKED);

    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY, B = g_nBorderX;
    const int HL = H - B;
    int y = T + 2 * B;
    MoveItem(8903, L, y, 3 * U, HL);
    MoveItem(8904, L + 3 * U, y, 6 * U, H);
    MoveItem(8905, L + 9 * U, y, 3 * U, H);
    const struct {
        UINT nLabel, nEdit, nSpin, nSizeLabel, nStandard, nSizeEdit, nSizeSpin;
    } rows[] = {{8906, 8907, 8908, 8912, 8914, IDC_LOGO_WIDTH, 8918}, {8909, 8910, 8911, 8913, 8915, IDC_LOGO_HEIGHT, 8919}};
    // Each pass lays one row: the position on the left, then from 2 * L + 7 * U the size label,
    // the standard size and the size edit with its spin.
    for (const auto& r : rows) {
        y += H + T;
        MoveSpinRow(r.nLabel, r.nEdit, r.nSpin, L, y, 3, 3);
        MoveItem(r.nSizeLabel, 2 * L + 7 * U, y, 2 * U, HL);
        MoveItem(r.nStandard, 2 * L + 9 * U, y, 2 * U, H);
        MoveItem(r.nSizeEdit, 2 * L + 11 * U, y, 3 * U, H);
        MoveItem(r.nSizeSpin, 2 * L + 14 * U, y, U, H);
    }
    // Starts at the y of the loop's first pass, T + 2 * B + H + T, and is 2 * H + T high, so it
    // spans both number rows and the gap between them. A change to the row layout has to be
    // repeated here.
    MoveItem(8920, 2 * L + 15 * U, T + 2 * B + H + T, U, 2 * H + T);
    for (UINT nID : {8901u, 8902u}) {
        y += H + T;
        MoveItem(nID, L, y, 5 * U, H);
    }
    y += H + T;
    MoveItem(8921, L, y, 3 * U, H);
    MoveItem(8922, 2 * L + 3 * U, y, 2 * U, H);

    // The link box and the read-only information edit are left out, so ticking the link sends
    // nothing.
    RouteToApply({8907, 8910, IDC_LOGO_WIDTH, IDC_LOGO_HEIGHT, 8901, 8902});
    GetDlgItem(8905)->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnResetButton();
    });
    GetDlgItem(8921)->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnEdgeMaskButton();
    });
    return TRUE;
}

CPropertyReading CPropertyLogoPage::ReadField(const CPropertyField& field) const
{
    // Checks keep the base reading; the position and size edits go on to be reduced to whole
    // numbers.
    CPropertyReading r = CPropertyBasePage::ReadField(field);
    if (field.eReading != EPropertyReading::Real) return r;
    // The engine refuses a size of 0 or less yet answers success, which
    // would leave an undo step for nothing: such a size is no edit, and
    // the next show puts the stored one back.
    if (r.d <= 0 && (field.nControl == IDC_LOGO_WIDTH || field.nControl == IDC_LOGO_HEIGHT))
        r.n = field.nControl == IDC_LOGO_WIDTH ? m_nShownWidth : m_nShownHeight;
    // Both members now hold the same whole number. With a width of 100 shown and 0 typed, n and d
    // both become 100, which matches what was shown, so the field counts as unchanged.
    r.d = r.n;
    return r;
}

void CPropertyLogoPage::ShowProperty(int, CCptDrawObject* pObject)
{
    m_pObject = pObject;
    auto* pLogo = dynamic_cast<CCptDrawLogo*>(pObject);
    // For an object that is no logo the flag turns false, which stops ApplyProperty, and the
    // controls keep their earlier contents.
    m_bShownLogo = pLogo != nullptr && pLogo->GetType() == LOGO_PAGE_KIND;
    if (pLogo == nullptr) return;
    PageEdit(*this, 8904)->SetWindowText(CString());
    const double values[] = {pLogo->GetLogoX(), pLogo->GetLogoY(), pLogo->GetLogoW(), pLogo->GetLogoH()};
    for (size_t i = 0; i < std::size(values); ++i) {
        const int n = RoundHalfAway(values[i]);
        PageSpin(*this, s_logoNumbers[i].nSpin)->SetPos32(n);
        PageEdit(*this, s_logoNumbers[i].nEdit)->SetDouble(n, 0, u"px", nullptr);
    }
    // Rounded the same way as the text in the edits, so that ReadField's substitute for a refused
    // size equals the number on show.
    m_nShownWidth = RoundHalfAway(values[2]);
    m_nShownHeight = RoundHalfAway(values[3]);
    CString str;
    str.Format(u"%d", CCptDrawLogo::GetOriginalWidth());
    GetDlgItem(8914)->SetWindowText(str);
    str.Format(u"%d", CCptDrawLogo::GetOriginalHeight());
    GetDlgItem(8915)->SetWindowText(str);
    CheckItem(8901, pLogo->GetIsMono() ? TRUE : FALSE);
    CheckItem(8902, pLogo->GetIsFullKey() ? TRUE : FALSE);
    // Only the presence of a mask is shown, none of its content.
    GetDlgItem(8922)->SetWindowText(pLogo->GetLogoMask().empty() ? CString(u"なし") : CString(u"あり"));
}

void CPropertyLogoPage::ApplyProperty()
{
    if (m_pObject == nullptr || !m_bShownLogo) return;
    ApplyFields(
        [this](CCptDrawCommand& command, int nID, int nKind, void* pValue) {
            // Compared in whole pixels, a position or size goes out as typed.
            double dTyped = 0;
            // The comparison has already been made on the rounded reading; here the setter gets
            // the decimal from the text instead. With 100 shown and 120.4 typed, the width differs
            // and 120.4 is sent. The pointer leads to a local, so it is good only until the setter
            // returns. The two check fields match no Real entry and keep the pValue they came
            // with.
            for (const CPropertyField& field : s_logoFields) {
                if (field.nProperty != nID || field.eReading != EPropertyReading::Real) continue;
                dTyped = _wtof(PageEdit(*this, field.nControl)->GetText().GetString());
                pValue = &dTyped;
            }
            return command.SetActivePropertyLogo(nID, nKind, pValue);
        },
        IDS_UNDO_LOGO_PROPERTY);
}

// Works on the active document's selection rather than on m_pObject, and outside ApplyFields, so
// it has to record its own undo step. That happens only when the command answers nonzero.
// HINT_PROPERTIES_CHANGED is the hint for which the pane keeps the operator's tab if it can.
void CPropertyLogoPage::OnResetButton()
{
    CCptDrawDoc* pDoc = GetActivePropertyDoc();
    if (pDoc == nullptr || pDoc->GetCommand() == nullptr) return;
    if (pDoc->GetCommand()->ChangeActiveLogoID(u"", u"", false) != 0)
        pDoc->EditSucceeded(TRUE, IDS_UNDO_LOGO_RESET, nullptr, HINT_PROPERTIES_CHANGED);
}

// Hands over to the document without reading anything from the page's controls.
void CPropertyLogoPage::OnEdgeMaskButton()
{
    CCptDrawDoc* pDoc = GetActivePropertyDoc();
    if (pDoc == nullptr || pDoc->GetCommand() == nullptr) return;
    pDoc->EditLogoMask();
}
