/*
 * Keeps the thumb's position in pixels of travel and turns presses, drags, wheel steps and timer
 * ticks into changes of it. RecalcThumb derives the scale and the thumb length from the range and
 * the bar's length, GetLimit gives the furthest position, and hit testing, moving and painting
 * rest on these values. A press on an arrow or beside the thumb moves once and starts a timer that
 * repeats the move until the button is released, an end is passed or, when paging, the thumb
 * reaches the pressed point.
 */
#include "tools/CptGraphCreate/KWScrollBar.h"

#include <QTimer>

#include <algorithm>

#include "platform/qt/Gdi.h"

namespace {

constexpr int kRepeatPeriod = 30;
constexpr int kSilentTicks = 10;

int Channel(COLORREF cr, int nShift) { return static_cast<int>((cr >> nShift) & 0xFF); }

// A two-vertex gradient over [from, to) along x (bHorizontal) or y, as
// the window system's rectangle gradient fills it.
void GradientRect(CDC& dc, int l, int t, int r, int b, COLORREF cr1, COLORREF cr2, bool bHorizontal)
{
    if (r <= l || b <= t) return;
    const int n = bHorizontal ? r - l : b - t;
    for (int i = 0; i < n; ++i) {
        COLORREF cr = 0;
        for (int nShift : {0, 8, 16}) {
            const int c1 = Channel(cr1, nShift), c2 = Channel(cr2, nShift);
            // The end colour is approached but not reached, as i stops at n - 1: from 53 to 60
            // over 8 lines the last one gets 53 + 7 * 7 / 8 = 59.
            cr |= static_cast<COLORREF>(c1 + (c2 - c1) * i / n) << nShift;
        }
        if (bHorizontal) dc.FillSolidRect(l + i, t, 1, b - t, cr);
        else dc.FillSolidRect(l, t + i, r - l, 1, cr);
    }
}

void Triangle(CDC& dc, POINT a, POINT b, POINT c, COLORREF cr)
{
    const POINT pts[3] = {a, b, c};
    dc.FillPolygon(pts, 3, cr);
    // The pen's outline: the polygon fill leaves its edges to the pen.
    for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
        const int n = std::max(std::abs(q.x - p.x), std::abs(q.y - p.y));
        for (int i = 0; i <= n; ++i)
            dc.SetPixel(p.x + (q.x - p.x) * i / std::max(n, 1), p.y + (q.y - p.y) * i / std::max(n, 1), cr);
    }
}

} // namespace

CKWScrollBar::CKWScrollBar(QWidget* pParent) : CDialogEx(IDD, CSize(10, 100), u"MS Shell Dlg", 8, pParent)
{
    // Qt then does not clear the background before a paint, so DrawBar has to cover the whole
    // area, which its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CKWScrollBar::~CKWScrollBar()
{
    for (auto& [nID, pTimer] : m_arrTimer) pTimer->stop();
}

BOOL CKWScrollBar::OnInitDialog()
{
    RecalcThumb();
    return TRUE;
}

int CKWScrollBar::AxisLength() const { return m_nOrientation == 0 ? width() : height(); }

int CKWScrollBar::Along(CPoint point) const { return m_nOrientation == 0 ? point.x : point.y; }

// Zero stays inside the range whatever the sign of n: 200 gives 0 to 200, -5 gives -5 to 0.
void CKWScrollBar::SetRange(int64_t n)
{
    m_nMinimum = std::min<int64_t>(n, 0);
    m_nMaximum = std::max<int64_t>(n, 0);
    m_nPosition = std::clamp(m_nPosition, m_nMinimum, m_nMaximum);
    RecalcThumb();
    Invalidate();
}

void CKWScrollBar::RecalcThumb()
{
    if (!ValidOrientation()) {
        Invalidate();
        return;
    }
    m_nScale = 1;
    // Two arrows and two spare pixels come off the length, so 100 pixels leave a track of 66. The
    // spare room takes the separator line that DrawBar puts after the thumb, even at the furthest
    // position.
    const int nTrack = AxisLength() - 2 * kArrowLength - 2;
    m_bThumb = nTrack >= 3;
    if (!m_bThumb) {
        m_nThumbLength = 0;
        m_nPosition = 0;
        return;
    }
    const auto nRange = static_cast<uint32_t>(m_nMaximum - m_nMinimum);
    const auto nTrackU = static_cast<uint32_t>(nTrack);
    // Compared without wrapping: a range near 2^32 plus 3 must not look
    // small and leave a thumb longer than the track.
    if (uint64_t{nRange} + 3 > nTrackU) {
        // The smallest d from 2 with range / d + 3 <= track, found at once:
        // range / d <= track - 3 holds exactly from range / (track - 2) + 1.
        const uint64_t nFree = nTrackU - 3;
        // For range 200 and track 66, nFree is 63 and d = 200 / 64 + 1 = 4. The thumb is then 66 -
        // 200 / 4 = 16 pixels and the limit 50; a scale of 3 would need 66 + 3 pixels, more than
        // the track.
        const uint64_t d = std::max<uint64_t>(2, uint64_t{nRange} / (nFree + 1) + 1);
        m_nScale = static_cast<uint32_t>(std::min<uint64_t>(d, UINT32_MAX));
    }
    m_nThumbLength = static_cast<int>(nTrackU - nRange / m_nScale);
}

int64_t CKWScrollBar::GetLimit() const
{
    if (!m_bThumb || !ValidOrientation()) return 0;
    return (m_nMaximum - m_nMinimum) / static_cast<int64_t>(m_nScale);
}

bool CKWScrollBar::InThumb(int a) const
{
    const int64_t s = kArrowLength + m_nPosition;
    return a >= s && a < s + m_nThumbLength;
}

void CKWScrollBar::DrawBar(CDC& dc) const
{
    const int W = dc.GetWidth(), H = dc.GetHeight();
    dc.FillSolidRect(0, 0, W, H, m_crBack);
    const bool bVertical = m_nOrientation == 1;
    GradientRect(dc, 1, 1, W - 1, H - 1, m_crTrack1, m_crTrack2, bVertical);
    if (!ValidOrientation()) return;
    if (bVertical) {
        Triangle(dc, {W / 2, 6}, {W / 2 - 3, 10}, {W / 2 + 3, 10}, m_crArrow);
        Triangle(dc, {W / 2, H - 6}, {W / 2 + 3, H - 10}, {W / 2 - 3, H - 10}, m_crArrow);
    } else {
        Triangle(dc, {6, H / 2}, {10, H / 2 + 3}, {10, H / 2 - 3}, m_crArrow);
        Triangle(dc, {W - 6, H / 2}, {W - 10, H / 2 + 3}, {W - 10, H / 2 - 3}, m_crArrow);
    }
    if (!m_bThumb) return;
    const int s = kArrowLength + static_cast<int>(m_nPosition);
    const int e = s + m_nThumbLength;
    if (bVertical) {
        GradientRect(dc, 2, s, W - 2, e, m_crThumb1, m_crThumb2, false);
        dc.FillSolidRect(2, e, W - 4, 1, m_crBack);
    } else {
        GradientRect(dc, s, 2, e, H - 2, m_crThumb1, m_crThumb2, true);
        dc.FillSolidRect(e, 2, 1, H - 4, m_crBack);
    }
}

void CKWScrollBar::OnPaint()
{
    CPaintDC dc(this);
    CDC mem(width(), height());
    DrawBar(mem);
    dc.BitBlt(0, 0, width(), height(), &mem, 0, 0);
}

void CKWScrollBar::PostNotification()
{
    if (m_nNotifyMessage == 0) return;
    // Posted, not sent, so the owner's handler runs after the current input is dealt with and
    // reads the position as it is by then.
    if (auto* pParent = dynamic_cast<CWnd*>(parentWidget())) PostMessage(pParent->GetSafeHwnd(), m_nNotifyMessage, 0, 0);
}

void CKWScrollBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bDragging || !ValidOrientation() || !m_bThumb) return;
    m_ptLast = point;
    m_nRepeatCount = 0;
    const int a = Along(point);
    const int L = AxisLength();
    const int64_t nLimit = GetLimit();
    UINT nTimer = 0;
    // On a 100-pixel bar with a thumb of 16 at position 50, pixels 0 to 15 are the first arrow, 84
    // to 99 the second and 66 to 81 the thumb; 16 to 65 page back, and 82 and 83 page on.
    if (a < kArrowLength) {
        m_nPosition = std::max<int64_t>(m_nPosition - 1, 0);
        nTimer = kTimerFirstArrow;
    } else if (a >= L - kArrowLength) {
        m_nPosition = std::min<int64_t>(m_nPosition + 1, nLimit);
        nTimer = kTimerSecondArrow;
    } else if (InThumb(a)) {
        m_bDragging = true;
        return;
    } else if (a < kArrowLength + m_nPosition) {
        m_nPosition = std::max<int64_t>(m_nPosition - m_nThumbLength, 0);
        nTimer = kTimerPageBefore;
    } else {
        m_nPosition = std::min<int64_t>(m_nPosition + m_nThumbLength, nLimit);
        nTimer = kTimerPageAfter;
    }
    // Also when nothing moved: the owner refreshes from the position.
    PostNotification();
    SetTimer(nTimer);
    Invalidate();
    (void)nFlags;
}

void CKWScrollBar::OnTimer(UINT nIDEvent)
{
    if (nIDEvent < kTimerFirstArrow || nIDEvent > kTimerPageAfter) return;
    // Paging ends once the thumb lies under the pressed point; without this it would run on past
    // the pointer to the end of the track.
    if ((nIDEvent == kTimerPageBefore || nIDEvent == kTimerPageAfter) && InThumb(Along(m_ptLast))) {
        KillTimer(nIDEvent);
        return;
    }
    // The press itself has already moved once. Ten ticks of 30 ms pass without effect, so a click
    // shorter than about 300 ms moves just one step.
    if (m_nRepeatCount < kSilentTicks) {
        ++m_nRepeatCount;
        return;
    }
    const int64_t nLimit = GetLimit();
    int64_t nStep = nIDEvent == kTimerFirstArrow || nIDEvent == kTimerSecondArrow ? 1 : m_nThumbLength;
    if (nIDEvent == kTimerFirstArrow || nIDEvent == kTimerPageBefore) nStep = -nStep;
    m_nPosition += nStep;
    if (m_nPosition < 0) {
        m_nPosition = 0;
        KillTimer(nIDEvent);
    } else if (m_nPosition > nLimit) {
        m_nPosition = nLimit;
        KillTimer(nIDEvent);
    }
    PostNotification();
    Invalidate();
}

void CKWScrollBar::OnLButtonUp(UINT, CPoint)
{
    m_bDragging = false;
    for (UINT nID = kTimerFirstArrow; nID <= kTimerPageAfter; ++nID) KillTimer(nID);
}

void CKWScrollBar::OnMouseMove(UINT, CPoint point)
{
    if (!m_bDragging) return;
    const int nDelta = Along(point) - Along(m_ptLast);
    if (nDelta == 0) return;
    const int64_t nLimit = GetLimit();
    m_nPosition += nDelta;
    if (m_nPosition < 0) m_nPosition = 0;
    else if (m_nPosition > nLimit) m_nPosition = nLimit;
    else m_ptLast = point;
    PostNotification();
    Invalidate();
}

BOOL CKWScrollBar::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (!ValidOrientation() || !m_bThumb) return TRUE;
    m_nPosition = std::clamp<int64_t>(m_nPosition + (zDelta < 0 ? 1 : -1), 0, GetLimit());
    Invalidate();
    return TRUE;
}

void CKWScrollBar::resizeEvent(QResizeEvent* pEvent)
{
    CDialogEx::resizeEvent(pEvent);
    // Scale and thumb length depend on the bar's length, so they must follow a size change; a bar
    // that gets too short for a thumb also has its position set to 0.
    RecalcThumb();
}

void CKWScrollBar::SetTimer(UINT nIDEvent)
{
    // Each ID has one QTimer, made on first use and restarted afterwards; a second one for the
    // same ID would double the repeat rate.
    for (auto& [nID, pTimer] : m_arrTimer) {
        if (nID == nIDEvent) {
            pTimer->start(kRepeatPeriod);
            return;
        }
    }
    auto* pTimer = new QTimer(this);
    QObject::connect(pTimer, &QTimer::timeout, this, [this, nIDEvent] { OnTimer(nIDEvent); });
    m_arrTimer.emplace_back(nIDEvent, pTimer);
    pTimer->start(kRepeatPeriod);
}

void CKWScrollBar::KillTimer(UINT nIDEvent)
{
    for (auto& [nID, pTimer] : m_arrTimer)
        if (nID == nIDEvent) pTimer->stop();
}

bool CKWScrollBar::IsTimerRunning(UINT nIDEvent) const
{
    for (const auto& [nID, pTimer] : m_arrTimer)
        if (nID == nIDEvent) return pTimer->isActive();
    return false;
}
