/*
 * Gives the media pages their common layout, value display and spin handling. A derived page calls
 * the Make helpers and MoveGeometryRows while it builds its dialog, after the controls they look
 * up exist, then ShowPixels at each show and IsItemChecked or TypedReal when it applies.
 */
#include "editor/properties/PropertyMediaPage.h"

#include <algorithm>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/controls/PngResource.h"
#include "engine/primitives/KWRound.h"
#include "platform/CrtNumbers.h"

namespace {

constexpr UINT IDB_ASPECT_LINKED = 21437;
constexpr UINT IDB_ASPECT_BROKEN = 21438;

}  // namespace

int CPropertyMediaPage::MoveGeometryRows(const CGeometryRow (&rows)[2], UINT nAspect, int y, int nSizeLabelCells)
{
    const int U = g_nCellWidth, H = g_nRowHeight, MX = g_nMarginX, MY = g_nMarginY;
    // With a size label of 3 cells, xBox is 2 * MX + 10 * U. The value box, edit and spin take 2,
    // 3 and 1 cells from there, so the aspect box follows at xBox + 6 * U.
    const int xSize = 2 * MX + 7 * U, xBox = xSize + nSizeLabelCells * U;
    MoveItem(nAspect, xBox + 6 * U, y, U, 2 * H + MY);
    for (const CGeometryRow& r : rows) {
        MoveItem(r.nLabel, MX, y, 3 * U, H - g_nBorderX);
        MoveItem(r.nEdit, MX + 3 * U, y, 3 * U, H);
        MoveItem(r.nSpin, MX + 6 * U, y, U, H);
        MoveItem(r.nSizeLabel, xSize, y, nSizeLabelCells * U, H - g_nBorderX);
        MoveItem(r.nBox, xBox, y, 2 * U, H);
        MoveItem(r.nSizeEdit, xBox + 2 * U, y, 3 * U, H);
        MoveItem(r.nSizeSpin, xBox + 5 * U, y, U, H);
        y += H + MY;
    }
    return y;
}

void CPropertyMediaPage::ShowPixels(UINT nEdit, UINT nSpin, double dValue)
{
    // Edit and spin get the same whole number, so the next step starts from what is shown: -2.5
    // gives -3 in both.
    const int n = RoundHalfAway(dValue);
    PageEdit(*this, nEdit)->SetDouble(n, 0, u"px", nullptr);
    PageSpin(*this, nSpin)->SetPos32(n);
}

void CPropertyMediaPage::MakeValueBoxes(std::initializer_list<UINT> ids)
{
    for (UINT nID : ids) {
        if (auto* pStatic = dynamic_cast<CCptDrawStatic*>(GetDlgItem(static_cast<int>(nID)))) {
            pStatic->m_crBack = RGB(60, 60, 60);
            pStatic->m_nDrawFrame = 1;
        }
    }
}

void CPropertyMediaPage::MakeAspectBox(UINT nID)
{
    // Checked before the pictures are tried, so the box starts linked even when they are missing.
    CheckItem(nID, TRUE);
    CImage probe;
    // Without the pictures the box stays a plain check box.
    if (LoadPngResource(IDB_ASPECT_LINKED, &probe) == 0) return;
    if (auto* pButton = dynamic_cast<CCptDrawButton*>(GetDlgItem(static_cast<int>(nID))))
        pButton->SetImagesWithText(IDB_ASPECT_LINKED, IDB_ASPECT_BROKEN);
}

BOOL CPropertyMediaPage::IsItemChecked(UINT nID) const
{
    const auto* pButton = dynamic_cast<const CButton*>(GetDlgItem(static_cast<int>(nID)));
    return pButton != nullptr && pButton->GetCheck() == BST_CHECKED ? TRUE : FALSE;
}

CSpinButtonCtrl* CPropertyMediaPage::MakeShownRangeSpin(UINT nID, UINT nBuddy, const int* pLower, const int* pUpper)
{
    CSpinButtonCtrl* pSpin = MakeSpin(nID, nBuddy, *pLower, *pUpper);
    CCptDrawEdit* pEdit = PageEdit(*this, nBuddy);
    // The limits are read through the pointers at each step, so the two ints must live as long as
    // the spin. _wtoi stops at a unit: "12px" stepped by 1 with a range of 0 to 12 gives 13, held
    // at 12. The std::max keeps the upper bound from falling below the lower one, for which
    // std::clamp is undefined; 0 and -1 act as 0 to 0.
    pSpin->SetNotifyHandler([this, pSpin, pEdit, pLower, pUpper](CWnd*, UINT nCode) {
        if (nCode != UDN_DELTAPOS || pEdit == nullptr) return;
        const int nValue = std::clamp(_wtoi(pEdit->GetText().GetString()) + pSpin->GetDeltaPos(), *pLower,
                                      std::max(*pLower, *pUpper));
        SetSpinEditValue(pEdit, nValue, pSpin);
        OnVScroll(SB_THUMBTRACK, 0, nullptr);
    });
    return pSpin;
}

double CPropertyMediaPage::TypedReal(UINT nEdit) const
{
    // A missing edit reads as 0.
    const CCptDrawEdit* pEdit = PageEdit(*this, nEdit);
    return pEdit != nullptr ? _wtof(pEdit->GetText().GetString()) : 0.0;
}
