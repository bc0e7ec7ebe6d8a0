#include "editor/styles/BoardCtrl.h"

#include <cstring>

#include "engine/objects/DrawInfo.h"

CBoardCtrl::CBoardCtrl(IStyleEditorHost* pHost, QWidget* pParent)
    : CStylePanel(242, CSize(120, 45), 0, nullptr, pHost, pParent)
{
    std::memset(&m_decorate, 0, sizeof m_decorate);
}

CBoardCtrl::~CBoardCtrl() = default;

void CBoardCtrl::ShowBoard(int nIndex, const _KWK_DECORATE& decorate)
{
    if (decorate.nKind != 3) {
        ClearBoard();
        return;
    }
    m_nIndex = nIndex;
    m_decorate = decorate;
    update();
}

void CBoardCtrl::ClearBoard()
{
    m_nIndex = -1;
    CDrawInfo::InitDecorate(&m_decorate);
    update();
}

int CBoardCtrl::GetPanelHeight() const
{
    const CStyleMetrics m = GetStyleMetrics();
    return 3 * m.H + 4 * m.gy + 2;
}
