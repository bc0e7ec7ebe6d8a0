#include "editor/controls/CptDrawSliderCtl.h"

#include <QKeyEvent>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "editor/controls/LayoutUnits.h"
#include "platform/qt/Gdi.h"

namespace {

// The channel's inset from either end, as the base control paints it.
constexpr int kSliderInset = 4;

} // namespace

CCptDrawSliderCtl::CCptDrawSliderCtl(QWidget* pParent, DWORD dwStyle) : CSliderCtrl(pParent, dwStyle)
{
    setFocusPolicy(Qt::StrongFocus);
}

CCptDrawSliderCtl::~CCptDrawSliderCtl() = default;

COLORREF CCptDrawSliderCtl::CtlColor(CDC* pDC)
{
    pDC->SetBkColor(RGB(85, 85, 85));
    pDC->SetTextColor(RGB(255, 255, 255));
    return GetSharedDarkBrush();
}

void CCptDrawSliderCtl::SetRange(int nMin, int nMax, BOOL bRedraw)
{
    m_nRangeMin = nMin;
    m_nRangeMax = std::max(nMin, nMax);
    CSliderCtrl::SetRange(nMin, nMax, bRedraw);
}

void CCptDrawSliderCtl::SetTicFreq(int nFreq)
{
    m_nTicFreq = nFreq;
    Invalidate(FALSE);
}

int CCptDrawSliderCtl::ThumbX() const
{
    const int nSpan = std::max(1, m_nRangeMax - m_nRangeMin);
    const int nWidth = width() - 2 * kSliderInset;
    return kSliderInset + static_cast<int>(static_cast<int64_t>(GetPos() - m_nRangeMin) * nWidth / nSpan);
}

int CCptDrawSliderCtl::PosAt(int x) const
{
    const int nWidth = std::max(1, width() - 2 * kSliderInset);
    const int64_t nOffset = std::clamp(x - kSliderInset, 0, nWidth);
    return m_nRangeMin + static_cast<int>((nOffset * (m_nRangeMax - m_nRangeMin) + nWidth / 2) / nWidth);
}

void CCptDrawSliderCtl::OnPaint()
{
    CSliderCtrl::OnPaint();
    if (m_nTicFreq <= 0 || m_nRangeMax <= m_nRangeMin || (GetStyle() & TBS_NOTICKS) != 0) return;
    CPaintDC dc(this);
    const int nWidth = width() - 2 * kSliderInset;
    const int64_t nSpan = m_nRangeMax - m_nRangeMin;
    for (int64_t n = 0; n <= nSpan; n += m_nTicFreq) {
        const int x = kSliderInset + static_cast<int>(n * nWidth / nSpan);
        dc.FillSolidRect(x, height() - 3, 1, 2, RGB(200, 200, 200));
    }
}

void CCptDrawSliderCtl::OnLButtonDown(UINT, CPoint point)
{
    if (!IsWindowEnabled()) return;
    setFocus(Qt::MouseFocusReason);
    if (std::abs(point.x - ThumbX()) <= 3) {
        m_bDragging = true;
        return;
    }
    const bool bUp = point.x < ThumbX();
    MoveTo(GetPos() + (bUp ? -m_nPageSize : m_nPageSize), bUp ? TB_PAGEUP : TB_PAGEDOWN);
    Notify(TB_ENDTRACK);
}

void CCptDrawSliderCtl::OnMouseMove(UINT, CPoint point)
{
    if (!m_bDragging) return;
    const int nPos = PosAt(point.x);
    if (nPos == GetPos()) return;
    SetPos(nPos);
    Notify(TB_THUMBTRACK);
}

void CCptDrawSliderCtl::OnLButtonUp(UINT, CPoint point)
{
    if (!m_bDragging) return;
    m_bDragging = false;
    SetPos(PosAt(point.x));
    Notify(TB_THUMBPOSITION);
    Notify(TB_ENDTRACK);
}

void CCptDrawSliderCtl::MoveTo(int nPos, UINT nCode)
{
    SetPos(std::clamp(nPos, m_nRangeMin, m_nRangeMax));
    Notify(nCode);
}

void CCptDrawSliderCtl::keyPressEvent(QKeyEvent* pEvent)
{
    // The trackbar counts Left and Up towards the minimum.
    switch (pEvent->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: MoveTo(GetPos() - m_nLineSize, TB_LINEUP); break;
    case Qt::Key_Right:
    case Qt::Key_Down: MoveTo(GetPos() + m_nLineSize, TB_LINEDOWN); break;
    case Qt::Key_PageUp: MoveTo(GetPos() - m_nPageSize, TB_PAGEUP); break;
    case Qt::Key_PageDown: MoveTo(GetPos() + m_nPageSize, TB_PAGEDOWN); break;
    case Qt::Key_Home: MoveTo(m_nRangeMin, TB_TOP); break;
    case Qt::Key_End: MoveTo(m_nRangeMax, TB_BOTTOM); break;
    default: CSliderCtrl::keyPressEvent(pEvent); return;
    }
    pEvent->accept();
}
