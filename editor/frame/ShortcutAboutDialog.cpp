/*
 * Shows accelerators as rows of a three-column report list that fills the whole window.
 * OnInitDialog makes the list, and ShowAccelerators does nothing until that has happened;
 * afterwards each call clears the rows and builds them anew with the texts from GetCommandLabels
 * and GetAcceleratorKeyText.
 */
#include "editor/frame/ShortcutAboutDialog.h"

#include <QResizeEvent>

#include "editor/controls/CptDrawListCtrl.h"
#include "editor/frame/ShortcutText.h"

CShortcutAboutDialog::CShortcutAboutDialog(QWidget* pParent)
    : CKwTemplateDialog(IDD, CSize(316, 183), u"Meiryo UI", 9, pParent)
{
}

CShortcutAboutDialog::~CShortcutAboutDialog() = default;

BOOL CShortcutAboutDialog::OnInitDialog()
{
    setWindowTitle(QString::fromUtf16(u"ショートカットキー一覧"));
    m_pList = std::make_unique<CCptDrawListCtrl>(this);
    if (!m_pList->Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, RECT{0, 0, width(), height()}, this, IDC_LIST))
        return FALSE;
    m_pList->SetExtendedStyle(m_pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_pList->InsertColumn(0, CString(u"コマンド"), LVCFMT_LEFT, 100);
    m_pList->InsertColumn(1, CString(u"キー"), LVCFMT_LEFT, 150);
    m_pList->InsertColumn(2, CString(u"説明"), LVCFMT_LEFT, 280);
    m_pList->setGeometry(0, 0, width(), height());
    return TRUE;
}

void CShortcutAboutDialog::resizeEvent(QResizeEvent* pEvent)
{
    CKwTemplateDialog::resizeEvent(pEvent);
    // A resize can arrive before OnInitDialog has made the list.
    if (m_pList) m_pList->setGeometry(0, 0, pEvent->size().width(), pEvent->size().height());
}

void CShortcutAboutDialog::ShowAccelerators(const std::vector<ACCEL>& table)
{
    if (!m_pList) return;
    m_pList->DeleteAllItems();
    for (size_t i = 0; i < table.size(); ++i) {
        CString strName, strDescription;
        GetCommandLabels(table[i].cmd, strName, strDescription);
        // The other two columns are set through the index InsertItem returns, not through i, so
        // they go to the row just made.
        const int nItem = m_pList->InsertItem(static_cast<int>(i), strName);
        m_pList->SetItemText(nItem, 1, GetAcceleratorKeyText(table[i]));
        m_pList->SetItemText(nItem, 2, strDescription);
    }
}
