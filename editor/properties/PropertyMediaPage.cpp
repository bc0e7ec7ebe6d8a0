#include "editor/properties/PropertyMediaPage.h"

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/PngResource.h"
#include "platform/CrtNumbers.h"

namespace {

constexpr UINT IDB_ASPECT_LINKED = 21437;
constexpr UINT IDB_ASPECT_BROKEN = 21438;

}  // namespace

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

double CPropertyMediaPage::TypedReal(UINT nEdit) const
{
    const CCptDrawEdit* pEdit = PageEdit(*this, nEdit);
    return pEdit != nullptr ? _wtof(pEdit->GetText().GetString()) : 0.0;
}
