#include "editor/styles/FilterCtrl.h"

#include <cstring>

CFilterCtrl::CFilterCtrl(IStyleEditorHost* pHost, QWidget* pParent)
    : CStylePanel(243, CSize(176, 164), 4703, u" フィルタ", pHost, pParent)
{
    std::memset(&m_filter, 0, sizeof m_filter);
    m_stTitle.hide();
}

CFilterCtrl::~CFilterCtrl() = default;

void CFilterCtrl::ShowFilter(int nSlotId, const _KWK_FILTER& filter)
{
    m_nSlotId = nSlotId;
    m_stTitle.SetWindowText(nSlotId == 99 ? u" 全体フィルタ" : u" フィルタ");
    m_bEmpty = 0;
    m_filter = filter;
    m_stTitle.show();
    update();
    GetClientArea()->update();
}

void CFilterCtrl::ClearFilter()
{
    m_bEmpty = 1;
    std::memset(&m_filter, 0, sizeof m_filter);
    m_stTitle.hide();
    update();
    GetClientArea()->update();
}

int CFilterCtrl::GetStageCount() const
{
    if (m_bEmpty) return 0;
    int n = 0;
    while (n < 5 && m_filter.data[n].nKind != 0) ++n;
    return n;
}

int CFilterCtrl::GetPanelHeight() const
{
    const CStyleMetrics m = GetStyleMetrics();
    return m.H + GetStageCount() * (m.H - m.b + 1) + 2;
}
