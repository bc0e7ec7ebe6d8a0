/*
 * Provides a bare property page that remembers the shown object and, unless the box id is 0,
 * carries one check box, created without WS_VISIBLE and set to the state given at construction.
 */
#include "editor/properties/PropertyPages.h"

CPropertyShellPage::CPropertyShellPage(UINT nIDTemplate, UINT nLinkBox, int nLinkCheck)
    : CPropertyBasePage(nIDTemplate, CSize(251, 159)), m_nLinkBox(nLinkBox), m_nLinkCheck(nLinkCheck)
{
}

BOOL CPropertyShellPage::OnInitDialog()
{
    CPropertyBasePage::OnInitDialog();
    if (m_nLinkBox != 0) {
        CreateItems({{m_nLinkBox, u"BUTTON", u"", BS_AUTOCHECKBOX, 0, 0, 0, 0}});
        static_cast<CButton*>(GetDlgItem(static_cast<int>(m_nLinkBox)))->SetCheck(m_nLinkCheck);
    }
    return TRUE;
}

void CPropertyShellPage::ShowProperty(int, CCptDrawObject* pObject) { m_pObject = pObject; }
