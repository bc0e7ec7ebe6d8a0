/*
 * Builds and runs the property pages of the rectangle, the ellipse and the regular polygon.
 * CPropertyBoxPage lays out the position and size rows they share, and each page adds its own
 * controls from the y that InitBlock returns. ShowProperty writes the object's values into the
 * controls; ApplyProperty hands the changed one, picked through the field table, to the command's
 * setter for that shape. Two values change form on the way: the ellipse's percentages go through
 * the degree edits, and a star's corner count is halved on show and doubled on apply.
 */
#include "editor/properties/PropertyBoxPages.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>

#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/LayoutUnits.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/primitives/KWRound.h"
#include "platform/CrtNumbers.h"
#include "platform/KeyState.h"
#include "platform/qt/DocView.h"

namespace {

constexpr UINT IDS_UNDO_RECT_PROPERTY = 20013;
constexpr UINT IDS_UNDO_ELLIPSE_PROPERTY = 20014;
constexpr UINT IDS_UNDO_REGPOLYGON_PROPERTY = 20015;

// The ellipse's angles go out at single precision.
void SinglePrecisionSent(CPropertyReading& r) { r.d = static_cast<double>(static_cast<float>(r.d)); }

// The block rows of each page: X, Y, width, height (label, edit, spin).
constexpr CPropertyBoxPage::CBlockIds s_rectBlock[4] = {
    {5801, 5802, 5803}, {5804, 5805, 5806}, {5808, 5807, 5809}, {5811, 5810, 5812}};
constexpr CPropertyBoxPage::CBlockIds s_ellipseBlock[4] = {
    {5901, 5902, 5903}, {5904, 5905, 5906}, {5907, 5908, 5909}, {5910, 5911, 5912}};
constexpr CPropertyBoxPage::CBlockIds s_polygonBlock[4] = {
    {6001, 6002, 6003}, {6004, 6005, 6006}, {6007, 6008, 6009}, {6010, 6011, 6012}};

// The block's four doubles come first in every table: a typed value that
// differs from the rounded one shown goes out as typed.
const CPropertyField s_rectFields[] = {
    {5802, EPropertyReading::Real, 1, 3}, {5805, EPropertyReading::Real, 2, 3},
    {5807, EPropertyReading::Real, 3, 3}, {5810, EPropertyReading::Real, 4, 3},
    {5814, EPropertyReading::Check, 5, 1}, {5816, EPropertyReading::Int, 6, 2},
    {5819, EPropertyReading::Int, 7, 2},
};
// The percentage edits have no row here; they reach the document through the degrees in 5916 and
// 5921. SinglePrecisionSent acts after the comparison, so the typed double is compared and its
// float value sent: 0.1 goes out as about 0.1000000015.
const CPropertyField s_ellipseFields[] = {
    {5902, EPropertyReading::Real, 1, 3}, {5905, EPropertyReading::Real, 2, 3},
    {5908, EPropertyReading::Real, 3, 3}, {5911, EPropertyReading::Real, 4, 3},
    {5914, EPropertyReading::Check, 5, 1}, {5916, EPropertyReading::Real, 6, 3, SinglePrecisionSent},
    {5921, EPropertyReading::Real, 7, 3, SinglePrecisionSent},
};
// Property 5 is compared as the number shown, which for a star is half of what is sent;
// ApplyProperty doubles it on the way out.
const CPropertyField s_polygonFields[] = {
    {6002, EPropertyReading::Real, 1, 3}, {6005, EPropertyReading::Real, 2, 3},
    {6008, EPropertyReading::Real, 3, 3}, {6011, EPropertyReading::Real, 4, 3},
    {6015, EPropertyReading::Int, 5, 2},  {6018, EPropertyReading::Int, 6, 2},
    {6021, EPropertyReading::Check, 7, 1}, {6023, EPropertyReading::Int, 8, 2},
    {6026, EPropertyReading::Int, 9, 2},
};

// The ellipse's angle rows: degree edit and spin, percentage edit and spin.
const struct {
    // The label of each row has the id just below nDegrees, 5915 and 5920, and OnInitDialog relies
    // on that when it places the row.
    UINT nDegrees, nDegreeSpin, nPercent, nPercentSpin;
} s_angles[2] = {{5916, 5917, 5918, 5919}, {5921, 5922, 5923, 5924}};

// The polygon's even-corner rows, usable only for a star.
constexpr UINT s_evenRows[] = {6022, 6023, 6024, 6025, 6026, 6027};

void SetSpinPos(const CPropertyBasePage& page, UINT nID, int nPos) { PageSpin(page, nID)->SetPos32(nPos); }

}  // namespace

// ---- the block ---------------------------------------------------------------------------------

CPropertyBoxPage::CPropertyBoxPage(UINT nIDTemplate, const CBlockIds (&aBlock)[4], UINT nSeparator)
    : CPropertyBasePage(nIDTemplate, CSize(251, 159)), m_block{aBlock[0], aBlock[1], aBlock[2], aBlock[3]},
      m_nSeparator(nSeparator)
{
}

// Returns the y of the first free row below the separator. With a row height of 20, a margin of 4
// and a border of 1, the two rows stand at 4 and 28, the separator at 52, and the answer is 58.
int CPropertyBoxPage::InitBlock()
{
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V;
    const char16_t* const labels[4] = {u"X座標 : ", u"Y座標 : ", u"幅 : ", u"高さ : "};
    std::vector<KwDlgItem> items;
    for (int i = 0; i < 4; ++i) {
        items.push_back({m_block[i].nLabel, u"STATIC", labels[i], V, 0, 0, 0, 0});
        items.push_back({m_block[i].nEdit, u"EDIT", nullptr, EDIT, 0, 0, 0, 0});
    }
    items.push_back({m_nSeparator, u"STATIC", nullptr, V, 0, 0, 0, 0});
    // The edits have to exist before MakeSpin, which looks up its buddy when it is called.
    CreateItems(items);
    // Position may go below zero; a size only by hand.
    MakeSpin(m_block[0].nSpin, m_block[0].nEdit, -9999, 99999);
    MakeSpin(m_block[1].nSpin, m_block[1].nEdit, -9999, 99999);
    MakeSpin(m_block[2].nSpin, m_block[2].nEdit, 0, 99999);
    MakeSpin(m_block[3].nSpin, m_block[3].nEdit, 0, 99999);

    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY, B = g_nBorderX;
    // X and width on the first row, Y and height on the second.
    for (int i = 0; i < 4; ++i) {
        // The second column begins one margin after the first, which takes 8 cells: label 4, edit
        // 3, spin 1.
        const int x = i < 2 ? L : 2 * L + 8 * U;
        const int y = i % 2 == 0 ? T : H + 2 * T;
        MoveSpinRow(m_block[i].nLabel, m_block[i].nEdit, m_block[i].nSpin, x, y);
    }
    const int ySeparator = T + 2 * (H + T);
    MoveItem(m_nSeparator, L, ySeparator, 20 * U + 3 * L, 2 * B);
    RouteToApply({m_block[0].nEdit, m_block[1].nEdit, m_block[2].nEdit, m_block[3].nEdit});
    return ySeparator + 2 * B + T;
}

// Shows whole pixels without touching the stored fraction: 10.4 is shown as 10, ReadField then
// records 10, and an untouched edit still reads 10, so nothing is sent.
void CPropertyBoxPage::ShowBlock(const CCptDrawBox& box)
{
    const double values[4] = {box.GetBoxX(), box.GetBoxY(), box.GetBoxW(), box.GetBoxH()};
    for (int i = 0; i < 4; ++i) {
        const int n = RoundHalfAway(values[i]);
        PageEdit(*this, m_block[i].nEdit)->SetDouble(n, 0, u"px", nullptr);
        SetSpinPos(*this, m_block[i].nSpin, n);
    }
}

// ---- rectangle -----------------------------------------------------------------------------------

CPropertyRectPage::CPropertyRectPage() : CPropertyBoxPage(256, s_rectBlock, 5813) {}

std::span<const CPropertyField> CPropertyRectPage::GetFields() const { return s_rectFields; }

BOOL CPropertyRectPage::OnInitDialog()
{
    // The order counts: the shared block gives the starting y, and the edits are created before
    // their spins and before the moves, which find controls by id.
    CPropertyBoxPage::OnInitDialog();
    int y = InitBlock();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V;
    CreateItems({
        {5814, u"BUTTON", u"角を丸くする", BS_AUTOCHECKBOX | V, 0, 0, 0, 0},
        {5815, u"STATIC", u"X半径 : ", V, 0, 0, 0, 0},
        {5816, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5818, u"STATIC", u"Y半径 : ", V, 0, 0, 0, 0},
        {5819, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
    });
    MakeSpin(5817, 5816, 0, 99999);
    MakeSpin(5820, 5819, 0, 99999);
    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY;
    MoveItem(5814, L, y, 4 * U, H);
    y += H + T;
    MoveSpinRow(5815, 5816, 5817, L, y);
    y += H + T;
    MoveSpinRow(5818, 5819, 5820, L, y);
    RouteToApply({5814, 5816, 5819});
    return TRUE;
}

void CPropertyRectPage::ShowProperty(int, CCptDrawObject* pObject)
{
    m_pObject = pObject;
    auto* pRect = dynamic_cast<CCptDrawRect*>(pObject);
    if (pRect == nullptr) return;
    ShowBlock(*pRect);
    CheckItem(5814, pRect->GetVertexType() == 1 ? TRUE : FALSE);
    PageEdit(*this, 5816)->SetDouble(pRect->GetRadiusX(), 0, u"px", nullptr);
    SetSpinPos(*this, 5817, pRect->GetRadiusX());
    PageEdit(*this, 5819)->SetDouble(pRect->GetRadiusY(), 0, u"px", nullptr);
    SetSpinPos(*this, 5820, pRect->GetRadiusY());
}

void CPropertyRectPage::ApplyProperty()
{
    // The object is null before the first show and after ForgetObject; a focus change on such a
    // page must not send.
    if (m_pObject == nullptr) return;
    ApplyFields(&CCptDrawCommand::SetActivePropertyRect, IDS_UNDO_RECT_PROPERTY);
}

// ---- ellipse -------------------------------------------------------------------------------------

CPropertyEllipsePage::CPropertyEllipsePage() : CPropertyBoxPage(257, s_ellipseBlock, 5913) {}

std::span<const CPropertyField> CPropertyEllipsePage::GetFields() const { return s_ellipseFields; }

BOOL CPropertyEllipsePage::OnInitDialog()
{
    CPropertyBoxPage::OnInitDialog();
    int y = InitBlock();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V;
    CreateItems({
        {5914, u"BUTTON", u"扇形", BS_AUTOCHECKBOX | V, 0, 0, 0, 0},
        {5915, u"STATIC", u"開始角度 : ", V, 0, 0, 0, 0},
        {5916, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5918, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5920, u"STATIC", u"終了角度 : ", V, 0, 0, 0, 0},
        {5921, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5923, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
    });
    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY;
    MoveItem(5914, L, y, 4 * U, H);
    for (int i = 0; i < 2; ++i) {
        const auto& a = s_angles[i];
        // Every step of the four spins is the page's own: the degrees keep
        // their sign, the percentage becomes degrees before it is applied.
        CSpinButtonCtrl* pDegrees = MakeSpin(a.nDegreeSpin, a.nDegrees, -360, 360, 1);
        // Counts from the text, so a typed angle is stepped from: "45.5°" and a delta of 1 give
        // 46.5. The captures are by value because the loop variables are gone when the handler
        // runs.
        pDegrees->SetNotifyHandler([this, pDegrees, nEdit = a.nDegrees](CWnd*, UINT nCode) {
            if (nCode != UDN_DELTAPOS) return;
            CCptDrawEdit* pEdit = PageEdit(*this, nEdit);
            const float fShown = static_cast<float>(_wtof(pEdit->GetText().GetString()));
            pEdit->SetDouble(static_cast<double>(fShown) + pDegrees->GetDeltaPos(), 1, u"°", nullptr);
            OnVScroll(SB_THUMBTRACK, 0, nullptr);
        });
        CSpinButtonCtrl* pPercent = MakeSpin(a.nPercentSpin, a.nPercent, 0, 100, 1);
        // From 25% a step up gives 26, which ConvertPercent turns into 26 / 100 * 360 = 93.6
        // degrees and applies. OnVScroll is left out because it would apply a second time.
        pPercent->SetNotifyHandler([this, pPercent, i, nEdit = a.nPercent](CWnd*, UINT nCode) {
            if (nCode != UDN_DELTAPOS) return;
            CCptDrawEdit* pEdit = PageEdit(*this, nEdit);
            const float fShown = static_cast<float>(_wtof(pEdit->GetText().GetString()));
            pEdit->SetDouble(static_cast<double>(fShown) + pPercent->GetDeltaPos(), 1, u"%", nullptr);
            ConvertPercent(i, true);
        });
        y += H + T;
        MoveSpinRow(a.nDegrees - 1, a.nDegrees, a.nDegreeSpin, L, y);
        MoveItem(a.nPercent, 2 * L + 8 * U, y, 3 * U, H);
        MoveItem(a.nPercentSpin, 2 * L + 11 * U, y, U, H);
        // The percentage's focus-out converts instead of applying directly.
        if (QWidget* pField = PageEdit(*this, a.nPercent)->GetField()) pField->installEventFilter(this);
    }
    RouteToApply({5914, 5916, 5921});
    return TRUE;
}

void CPropertyEllipsePage::ShowProperty(int, CCptDrawObject* pObject)
{
    m_pObject = pObject;
    auto* pEllipse = dynamic_cast<CCptDrawEllipse*>(pObject);
    if (pEllipse == nullptr) return;
    ShowBlock(*pEllipse);
    CheckItem(5914, pEllipse->GetSector() == 1 ? TRUE : FALSE);
    const double angles[2] = {pEllipse->GetDegStart(), pEllipse->GetDegEnd()};
    for (int i = 0; i < 2; ++i) {
        PageEdit(*this, s_angles[i].nDegrees)->SetDouble(angles[i], 1, u"°", nullptr);
        CCptDrawEdit* pPercent = PageEdit(*this, s_angles[i].nPercent);
        pPercent->SetDouble(angles[i] / 360 * 100, 1, u"%", nullptr);
        // Read back from the text and not taken from the quotient, so that it matches what
        // ConvertPercent will read: 100° is 27.777...%, shown as 27.8, and the unrounded number
        // would look like an edit.
        m_fShownPercent[i] = static_cast<float>(_wtof(pPercent->GetText().GetString()));
    }
}

// Carries an edited percentage into the degree edit, from where the field table picks it up.
// bApply is false when the caller's next step applies anyway, as with Enter.
void CPropertyEllipsePage::ConvertPercent(int i, bool bApply)
{
    // The same test inside ApplyFields would come too late: by then the degree edit would have
    // been overwritten while the page is being filled or rebuilt.
    if (IsShowing() || IsApplyBlocked()) return;
    // A percentage the operator left alone stays out of the degrees: it is
    // shown rounded, and written back it would send an angle nobody typed.
    const float fPercent = static_cast<float>(_wtof(PageEdit(*this, s_angles[i].nPercent)->GetText().GetString()));
    // After a show of 100° the edit reads 27.8; converting that back would give 100.08 degrees and
    // change the object.
    if (fPercent != m_fShownPercent[i]) {
        // Recorded at once, so the focus-out that follows Enter finds no change and does not
        // convert again.
        m_fShownPercent[i] = fPercent;
        // Four decimals keep the converted angle closer than the one decimal of a show: 12.3% is
        // 44.28 degrees, which one decimal would turn into 44.3.
        PageEdit(*this, s_angles[i].nDegrees)->SetDouble(static_cast<double>(fPercent) / 100 * 360, 4, CString(), nullptr);
    }
    if (bApply) ApplyProperty();
}

// The focus may sit on the edit itself or on a widget inside it, so both are tested. -1 means that
// neither percentage edit has it, or that no widget has the focus.
int CPropertyEllipsePage::FocusedPercent() const
{
    const QWidget* pFocus = QApplication::focusWidget();
    for (int i = 0; i < 2; ++i) {
        const QWidget* pEdit = PageEdit(*this, s_angles[i].nPercent);
        if (pFocus != nullptr && (pFocus == pEdit || pEdit->isAncestorOf(pFocus))) return i;
    }
    return -1;
}

// The degrees must be filled in before the base handles Enter, because its ApplyProperty compares
// the degree edits and not the percentages.
BOOL CPropertyEllipsePage::PreTranslateMessage(MSG* pMsg)
{
    // The base's Enter then applies once and gives the focus back as set.
    if (pMsg != nullptr && pMsg->message == WM_KEYDOWN && static_cast<UINT>(pMsg->wParam) == KW_VK_RETURN)
        if (const int i = FocusedPercent(); i >= 0) ConvertPercent(i, false);
    return CPropertyBoxPage::PreTranslateMessage(pMsg);
}

bool CPropertyEllipsePage::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(pEvent)->reason() != Qt::PopupFocusReason) {
        for (int i = 0; i < 2; ++i) {
            if (pWatched != PageEdit(*this, s_angles[i].nPercent)->GetField()) continue;
            ConvertPercent(i, true);
            // Goes past CPropertyBasePage::eventFilter, which would apply a second time for the
            // same lost focus.
            return CKwTemplateDialog::eventFilter(pWatched, pEvent);
        }
    }
    return CPropertyBoxPage::eventFilter(pWatched, pEvent);
}

void CPropertyEllipsePage::ApplyProperty()
{
    if (m_pObject == nullptr) return;
    ApplyFields(&CCptDrawCommand::SetActivePropertyEllipse, IDS_UNDO_ELLIPSE_PROPERTY);
}

// ---- regular polygon -----------------------------------------------------------------------------

CPropertyRegPolygonPage::CPropertyRegPolygonPage() : CPropertyBoxPage(258, s_polygonBlock, 6013) {}

std::span<const CPropertyField> CPropertyRegPolygonPage::GetFields() const { return s_polygonFields; }

BOOL CPropertyRegPolygonPage::OnInitDialog()
{
    CPropertyBoxPage::OnInitDialog();
    int y = InitBlock();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V;
    CreateItems({
        {6014, u"STATIC", u"頂点数 : ", V, 0, 0, 0, 0},
        {6015, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6017, u"STATIC", u"開始角度 : ", V, 0, 0, 0, 0},
        {6018, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6020, u"STATIC", nullptr, V, 0, 0, 0, 0},
        {6021, u"BUTTON", u"星形にする", BS_AUTOCHECKBOX | V, 0, 0, 0, 0},
        {6022, u"STATIC", u"偶数頂点半径 : ", V, 0, 0, 0, 0},
        {6023, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6025, u"STATIC", u"偶数角度加算 : ", V, 0, 0, 0, 0},
        {6026, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
    });
    // The range counts what is shown, so for a star it means 3 to 99 points, and stepping to 99
    // sends 198 corners.
    MakeSpin(6016, 6015, 3, 99);
    MakeSpin(6019, 6018, -360, 360);
    MakeSpin(6024, 6023, 0, 999);
    MakeSpin(6027, 6026, -360, 360);
    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY, B = g_nBorderX;
    MoveSpinRow(6014, 6015, 6016, L, y);
    y += H + T;
    MoveSpinRow(6017, 6018, 6019, L, y);
    y += H + T;
    MoveItem(6020, L, y, 20 * U + 3 * L, 2 * B);
    y += 2 * B + T;
    MoveItem(6021, L, y, 4 * U, H);
    y += H + T;
    MoveSpinRow(6022, 6023, 6024, L, y);
    y += H + T;
    MoveSpinRow(6025, 6026, 6027, L, y);
    RouteToApply({6015, 6018, 6021, 6023, 6026});
    return TRUE;
}

void CPropertyRegPolygonPage::ShowProperty(int, CCptDrawObject* pObject)
{
    m_pObject = pObject;
    auto* pPolygon = dynamic_cast<CCptDrawRegPolygon*>(pObject);
    if (pPolygon == nullptr) return;
    ShowBlock(*pPolygon);
    // Kept for ApplyProperty, which has to double the count exactly when this show has halved it.
    m_bStar = pPolygon->GetSerrate() != 0 ? TRUE : FALSE;
    // A star with 10 stored corners shows 5, while a plain polygon with 10 shows 10.
    const int nCount = m_bStar ? pPolygon->GetVertex() / 2 : pPolygon->GetVertex();
    PageEdit(*this, 6015)->SetDouble(nCount, 0, CString(), nullptr);
    SetSpinPos(*this, 6016, nCount);
    const struct {
        UINT nEdit, nSpin;
        double dValue;
        const char16_t* pszUnit;
    } numbers[] = {{6018, 6019, pPolygon->GetAddReg(), u"°"},
                   {6023, 6024, pPolygon->GetEvenPer(), u"%"},
                   {6026, 6027, pPolygon->GetEvenAddReg(), u"°"}};
    // These fields are read as Int, so a fraction in the object is not shown, and it is not
    // overwritten while the edit is left alone.
    for (const auto& n : numbers) {
        const int nShown = RoundHalfAway(n.dValue);
        PageEdit(*this, n.nEdit)->SetDouble(nShown, 0, n.pszUnit, nullptr);
        SetSpinPos(*this, n.nSpin, nShown);
    }
    CheckItem(6021, m_bStar);
    // A star needs an even count of at least six corners: three points.
    const bool bCanStar = m_bStar || (pPolygon->GetVertex() % 2 == 0 && pPolygon->GetVertex() >= 6);
    // A polygon with five corners has the box disabled, one with six can check it. An object that
    // is a star already keeps the box enabled, so that it can be turned back.
    EnableItem(6021, bCanStar ? TRUE : FALSE);
    for (UINT nID : s_evenRows) EnableItem(nID, m_bStar);
}

void CPropertyRegPolygonPage::ApplyProperty()
{
    if (m_pObject == nullptr) return;
    ApplyFields(
        [this](CCptDrawCommand& command, int nID, int nKind, void* pValue) {
            // pValue points at the int inside ApplyFields' own value, since this field has kind 2.
            // Doubling it changes what is sent but not the recorded reading: a typed 5 goes out as
            // 10 while the edit goes on reading 5.
            if (nID == 5 && m_bStar) *static_cast<int*>(pValue) *= 2;
            return command.SetActivePropertyRegPolygon(nID, nKind, pValue);
        },
        IDS_UNDO_REGPOLYGON_PROPERTY);
}
