/*
 * Paints a progress bar as a row of upright segments, lit ones bright green and the rest dark. The
 * setters only store values and invalidate; OnPaint derives the whole picture from them.
 */
#include "tools/CptOutput/CptDrawProgressCtrl.h"

#include "platform/qt/Gdi.h"

CCptDrawProgressCtrl::CCptDrawProgressCtrl(QWidget* pParent) : CWnd(pParent) {}

CCptDrawProgressCtrl::~CCptDrawProgressCtrl() = default;

void CCptDrawProgressCtrl::SetRange32(int nLower, int nUpper)
{
    m_nLower = nLower;
    m_nUpper = nUpper;
    Invalidate();
}

int CCptDrawProgressCtrl::SetPos(int nPos)
{
    const int nOld = m_nPos;
    m_nPos = nPos;
    if (nOld != nPos) Invalidate();
    return nOld;
}

void CCptDrawProgressCtrl::SegmentOf(int i, int nWidth, int& nLeft, int& nSegmentWidth)
{
    // One pixel goes to each gap; the running division spreads the remainder. With 40 segments in
    // 100 pixels, 61 remain: segment 0 is 1 wide at 0, segment 1 is 2 wide at 2.
    const int64_t nBars = int64_t(nWidth) - (kSegments - 1);
    const int64_t nStart = int64_t(i) * nBars / kSegments;
    nLeft = int(i + nStart);
    nSegmentWidth = int((int64_t(i) + 1) * nBars / kSegments - nStart);
}

int CCptDrawProgressCtrl::LitCount(int nPos, int nLower, int nUpper)
{
    if (nUpper == nLower) return 0;
    // Adding 0.9 lights a segment early: in 0 to 100, position 1 gives 1.3, so 1, while 100 gives
    // 40.9, so 40.
    return static_cast<int>(double(nPos) * 40.0 / (double(nUpper) - double(nLower)) + 0.9);
}

void CCptDrawProgressCtrl::OnPaint()
{
    // The paint context is an off-screen picture copied in one piece, so
    // the bar never shows half painted.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, RGB(0x55, 0x55, 0x55));
    const int nLit = LitCount(m_nPos, m_nLower, m_nUpper);
    for (int i = 0; i < kSegments; ++i) {
        int nLeft = 0, cx = 0;
        SegmentOf(i, rc.Width(), nLeft, cx);
        if (cx <= 0) continue;
        dc.FillSolidRect(rc.left + nLeft, rc.top, cx, rc.Height(), i < nLit ? RGB(0, 255, 0) : RGB(0, 128, 0));
    }
}
