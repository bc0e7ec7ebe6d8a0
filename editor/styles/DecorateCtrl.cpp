#include "editor/styles/DecorateCtrl.h"

#include <cstring>

#include "engine/objects/DrawInfo.h"

CDecorateCtrl::CDecorateCtrl(IStyleEditorHost* pHost, QWidget* pParent)
    : CStylePanel(241, CSize(297, 45), 4501, u" 表面色", pHost, pParent), m_wndBoard(pHost, GetClientArea())
{
    std::memset(&m_decorate, 0, sizeof m_decorate);
}

CDecorateCtrl::~CDecorateCtrl() = default;

BOOL CDecorateCtrl::OnInitDialog()
{
    CStylePanel::OnInitDialog();
    m_wndBoard.CreateDlg(GetClientArea());
    m_wndBoard.hide();
    SelectDecorate(-1);
    return TRUE;
}

void CDecorateCtrl::ShowDecorate(int nIndex, const _KWK_DECORATE& decorate)
{
    m_stTitle.show();
    m_bEmpty = 0;
    m_nIndex = nIndex;
    m_decorate = decorate;
    update();
    if (QWidget* pClient = GetClientArea()) pClient->update();
}

void CDecorateCtrl::SelectDecorate(int nIndex)
{
    m_bEmpty = 1;
    m_nIndex = nIndex < 0 ? -1 : nIndex;
    CDrawInfo::InitDecorate(&m_decorate);
    m_stTitle.SetWindowText(CString());
    m_stTitle.setVisible(nIndex >= 0);
    m_wndBoard.hide();
    m_wndBoard.ClearBoard();
    update();
    if (QWidget* pClient = GetClientArea()) pClient->update();
}

int CDecorateCtrl::GetPanelHeight() const
{
    const CStyleMetrics m = GetStyleMetrics();
    return 3 * m.H + 4 * m.gy + 2;
}

void CDecorateCtrl::OnTitleClicked()
{
    if (m_nIndex < 0) return;
    if (IStyleEditorHost* pHost = GetHost()) pHost->SelectPage(m_nIndex);
}
