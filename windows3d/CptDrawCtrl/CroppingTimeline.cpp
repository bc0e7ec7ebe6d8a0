/*
 * Draws the timing bar and turns mouse and key input into changes of the dialog's current frame
 * and edit points. SetTiming and SetPoints fill the display copies; from these and the widget
 * size, Geometry derives the scale that painting, hit testing and dragging share. The input
 * handlers write to the dialog through m_pDlg and then call its update methods, which refresh the
 * views. A drag runs from OnLButtonDown through OnMouseMove to OnLButtonUp.
 */
#include "windows3d/CptDrawCtrl/CroppingTimeline.h"

#include <QKeyEvent>

#include <algorithm>

#include "editor/controls/DrawingManager2.h"
#include "platform/qt/Gdi.h"
#include "windows3d/CptDrawCtrl/CptDrawCtrlApp.h"
#include "windows3d/CptDrawCtrl/CroppingSettingDialog.h"

namespace {

constexpr COLORREF kBack = 0x555555;
constexpr COLORREF kOutline = 0x141414;
constexpr COLORREF kLight = 0xEEEEEE;
constexpr COLORREF kShade = 0x8A8A8A;
constexpr COLORREF kGreen = 0x00D500;
constexpr COLORREF kFocused = 0xB46E32;
constexpr COLORREF kBarInside = 0x3D3D3D;
constexpr COLORREF kBarUnder = 0x757575;
constexpr COLORREF kStartWait = 0xBB8F61;
constexpr COLORREF kExtra = 0x9D61BB;
constexpr COLORREF kStopMarker = 0x000000;
constexpr COLORREF kSkipMarker = 0x808080;
constexpr COLORREF kMarker = 0xFFFFFF;

// A box outlined, lit on the top and left and shaded on the bottom and
// right inside the outline, and filled.
void DrawLitBox(CDrawingManager2& dm, const CRect& rc, COLORREF crFill)
{
    dm.DrawRect(rc, crFill, kOutline);
    dm.DrawLine(rc.left + 1, rc.top + 1, rc.right - 1, rc.top + 1, kLight);
    dm.DrawLine(rc.left + 1, rc.top + 1, rc.left + 1, rc.bottom - 1, kLight);
    // The shaded lines come last, so they take the corners they share with the lit ones.
    dm.DrawLine(rc.left + 1, rc.bottom - 2, rc.right - 1, rc.bottom - 2, kShade);
    dm.DrawLine(rc.right - 2, rc.top + 1, rc.right - 2, rc.bottom - 1, kShade);
}

void DrawTriangle(CDC& dc, CDrawingManager2& dm, const POINT (&pts)[3], COLORREF crFill, bool bOutline)
{
    dc.FillPolygon(pts, 3, crFill);
    if (!bOutline) return;
    for (int i = 0; i < 3; ++i) {
        const POINT& a = pts[i];
        const POINT& b = pts[(i + 1) % 3];
        dm.DrawLine(a.x, a.y, b.x, b.y, kOutline);
    }
}

} // namespace

CCroppingTimeline::CCroppingTimeline(QWidget* pParent) : CWnd(pParent)
{
    setObjectName(QStringLiteral("OvrinCPtDrawCtrl_CroppingTimeline"));
    // A click gives the view the focus, which the arrow keys in keyPressEvent depend on.
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::ArrowCursor);
}

CCroppingTimeline::~CCroppingTimeline() = default;

void CCroppingTimeline::SetTiming(int32_t nCurrentFrame, int32_t nMotionFrame, int32_t nStartWait, int32_t nStopWait,
                                  int nLock)
{
    m_nCurrentFrame = nCurrentFrame;
    m_nMotionFrame = nMotionFrame;
    m_nStartWait = nStartWait;
    m_nStopWait = nStopWait;
    m_nLock = nLock;
}

void CCroppingTimeline::SetPoints(std::vector<unsigned> frames, std::vector<unsigned> stops, std::vector<unsigned> skips)
{
    m_frames = std::move(frames);
    m_stops = std::move(stops);
    m_skips = std::move(skips);
    // Painting indexes all three vectors with the same n, so the flags are cut, or padded with 0,
    // to one per frame.
    m_stops.resize(m_frames.size());
    m_skips.resize(m_frames.size());
}

CCroppingTimeline::CGeometry CCroppingTimeline::Geometry() const
{
    const CCptDrawMetrics& m = CCptDrawCtrlApp::Metrics();
    CGeometry g;
    g.u = static_cast<int>(6 * m.dScaleX);
    g.v = static_cast<int>(6 * m.dScaleY);
    g.h = static_cast<int>(g.v * m.dScaleY);
    // W leaves room for a whole box, 2 * u wide, at the far end: with a width of 613 and u = 6, W
    // is 600, and a box at position T spans x 600 to 612.
    g.W = width() - 2 * g.u - 1;
    // Summed in 64 bits, since three 32-bit frame counts could overflow an int.
    g.T = int64_t(m_nStartWait) + m_nMotionFrame + m_nStopWait;
    return g;
}

CRect CCroppingTimeline::HandleBox() const
{
    const CGeometry g = Geometry();
    const int x = g.Left(int64_t(m_nStartWait) + m_nCurrentFrame);
    return CRect(x, 0, x + 2 * g.u, 2 * g.v);
}

// n must be below m_frames.size(). With W = 600 and 30 wait, 240 base and 30 extra frames, T is
// 300, so a point on frame 120 gets its left edge at (120 + 30) * 600 / 300 = 300.
CRect CCroppingTimeline::MarkerBox(size_t n) const
{
    const CGeometry g = Geometry();
    // The copies are unsigned, as the view keeps them; a frame of a
    // record read back as negative is shown where its bits put it.
    const int x = g.Left(int64_t(static_cast<int32_t>(m_frames[n])) + m_nStartWait);
    const int nTop = 4 * g.v + g.h + 3;
    return CRect(x, nTop, x + 2 * g.u, 6 * g.v + g.h + 3);
}

int CCroppingTimeline::HitTest(CPoint point) const
{
    if (int64_t(m_nMotionFrame) + m_nStopWait <= 0 || Geometry().T <= 0) return -1;
    if (HandleBox().PtInRect(point)) return 0;
    // Markers are painted in rising order, so the search runs backwards to hit the one drawn on
    // top where several overlap.
    for (size_t n = m_frames.size(); n-- > 0;)
        if (MarkerBox(n).PtInRect(point)) return static_cast<int>(n + 1);
    return -1;
}

void CCroppingTimeline::PaintTo(CDC& dc)
{
    CDrawingManager2 dm(dc);
    const CRect rcClient(0, 0, dc.GetWidth(), dc.GetHeight());
    dc.FillSolidRect(rcClient, kBack);
    const CGeometry g = Geometry();
    const int64_t nEnd = int64_t(m_nMotionFrame) + m_nStopWait;
    if (nEnd <= 0 || g.T <= 0) return;

    // The current-frame handle and its triangle.
    const CRect rcHandle = HandleBox();
    DrawLitBox(dm, rcHandle, kGreen);
    const int xh = rcHandle.left;
    const POINT handleTip[3] = {{xh, 2 * g.v}, {xh + g.u, 3 * g.v}, {xh + 2 * g.u, 2 * g.v}};
    DrawTriangle(dc, dm, handleTip, m_bFocus ? kFocused : kLight, true);

    // The bar: inside, start wait, the played part, the extra frames.
    const int nTop = 3 * g.v + 1;
    // Boxes are placed by their left edge, so adding u puts a bar position under the middle of its
    // box, where the triangle's tip points.
    const auto at = [&](int64_t p) { return g.u + g.Left(p); };
    const CRect rcBar(g.u, nTop, g.u + g.W, nTop + g.h);
    dm.DrawRect(rcBar, kBarInside, kOutline);
    dm.DrawLine(rcBar.left, rcBar.bottom, rcBar.right, rcBar.bottom, kBarUnder);
    const int xWaitEnd = at(m_nStartWait);
    const int xBaseEnd = at(int64_t(m_nStartWait) + m_nMotionFrame);
    const auto fillBar = [&](int x1, int x2, COLORREF cr) {
        // The fill starts inside the left line, and a section too narrow to have an inside paints
        // nothing.
        if (x2 > x1 + 1) dc.FillSolidRect(CRect(x1 + 1, nTop + 1, x2, rcBar.bottom - 1), cr);
    };
    fillBar(rcBar.left, xWaitEnd, kStartWait);
    if (m_nCurrentFrame > 0) fillBar(xWaitEnd, at(int64_t(m_nStartWait) + std::min<int64_t>(m_nCurrentFrame, nEnd)), kGreen);
    // Painted after the played part, this covers any green that ran past the base frames.
    fillBar(xBaseEnd, rcBar.right - 1, kExtra);
    dm.DrawLine(xWaitEnd, nTop, xWaitEnd, rcBar.bottom, kOutline);
    dm.DrawLine(xBaseEnd, nTop, xBaseEnd, rcBar.bottom, kOutline);

    // One marker per point, its triangle pointing up at the bar.
    for (size_t n = 0; n < m_frames.size(); ++n) {
        const CRect rc = MarkerBox(n);
        // Stop wins when a point carries both flags, and only the value 1 counts as set.
        const COLORREF cr = m_stops[n] == 1 ? kStopMarker : m_skips[n] == 1 ? kSkipMarker : kMarker;
        DrawLitBox(dm, rc, cr);
        const POINT tip[3] = {{rc.left, rc.top}, {rc.left + g.u, rc.top - g.v}, {rc.left + 2 * g.u, rc.top}};
        DrawTriangle(dc, dm, tip, kLight, false);
    }
}

void CCroppingTimeline::OnPaint()
{
    CPaintDC dc(this);
    CMemDC mem(dc, this);
    PaintTo(mem.GetDC());
}

void CCroppingTimeline::OnLButtonDown(UINT, CPoint point)
{
    setFocus(Qt::MouseFocusReason);
    if (m_pDlg == nullptr) return;
    const int nHit = HitTest(point);
    if (nHit > 0) {
        CCroppingSettingDialog& d = *m_pDlg;
        d.m_nCurrentFrame = d.ClampFrame(static_cast<int32_t>(m_frames[static_cast<size_t>(nHit - 1)]), d.m_nTotalFrame);
        d.UpdateControls();
        d.UpdateArea();
        d.UpdateTimeline();
    }
    // A nonzero lock still lets a click on a marker jump to its frame, but starts no drag, neither
    // of a marker nor of the handle.
    if (nHit >= 0 && m_nLock == 0) {
        m_bDragging = true;
        m_ptMouse = point;
        // Read after the jump above, so a marker's drag starts from the frame just selected.
        m_nStartFrame = m_pDlg->m_nCurrentFrame;
        m_nDragged = nHit;
    }
}

void CCroppingTimeline::OnMouseMove(UINT, CPoint point)
{
    if (!m_bDragging || m_pDlg == nullptr) return;
    CCroppingSettingDialog& d = *m_pDlg;
    const CGeometry g = Geometry();
    // The base-frames section's pixels; without any a drag moves nothing.
    const int nSection = g.Left(int64_t(m_nStartWait) + m_nMotionFrame) - g.Left(m_nStartWait);
    if (nSection <= 0) return;
    // Pixels become frames at the scale of the base section: with 240 base frames over 480 pixels,
    // a move of 50 pixels gives 240 * 50 / 480 = 25 frames. The distance counts from the press and
    // not from the last move, so rounding does not add up.
    const int64_t nMoved = int64_t(m_nMotionFrame) * (point.x - m_ptMouse.x) / nSection;
    const int32_t nFrame = d.ClampFrame(
        static_cast<int32_t>(std::clamp<int64_t>(m_nStartFrame + nMoved, INT32_MIN, INT32_MAX)), d.EndFrame());
    if (m_nDragged == 0) {
        const int32_t nNew = std::min(nFrame, d.m_nTotalFrame);
        if (nNew == d.m_nCurrentFrame) return;
        d.m_nCurrentFrame = nNew;
        d.UpdateControls();
        d.UpdateArea();
        d.UpdateTimeline();
        return;
    }
    // The point is looked up by the current frame and not by m_nDragged, because sorting can
    // change its index during the drag.
    const int nDragged = d.FindPoint(d.m_nCurrentFrame);
    if (nDragged < 0 || nFrame == d.m_nCurrentFrame) return;
    // A frame already holding another point refuses the drop.
    if (d.FindPoint(nFrame) >= 0) return;
    // The current frame moves with the point so that the next mouse move finds it again. A refused
    // frame does not end the drag: moving on to a free frame beyond it carries the point past its
    // neighbour, and the sort then reorders the table before the views are refreshed.
    d.m_points[nDragged].frame = nFrame;
    d.m_nCurrentFrame = nFrame;
    d.SortEditPoints();
    d.RebuildMotion(false);
    d.UpdateArea();
    d.UpdateTimeline();
    d.UpdateList();
    d.UpdateControls();
}

void CCroppingTimeline::OnLButtonUp(UINT, CPoint) { m_bDragging = false; }

void CCroppingTimeline::OnSetFocus()
{
    // The focus shows only in the colour of the handle's triangle, hence the repaint.
    m_bFocus = true;
    Invalidate();
}

void CCroppingTimeline::OnKillFocus()
{
    m_bFocus = false;
    Invalidate();
}

void CCroppingTimeline::keyPressEvent(QKeyEvent* pEvent)
{
    const int nStep = pEvent->key() == Qt::Key_Left ? -1 : pEvent->key() == Qt::Key_Right ? 1 : 0;
    if (nStep == 0 || m_pDlg == nullptr) {
        CWnd::keyPressEvent(pEvent);
        return;
    }
    CCroppingSettingDialog& d = *m_pDlg;
    // The step is added in 64 bits, so a frame at either end of the 32-bit range cannot overflow
    // before ClampFrame sees it.
    d.m_nCurrentFrame = d.ClampFrame(static_cast<int32_t>(std::clamp<int64_t>(int64_t(d.m_nCurrentFrame) + nStep,
                                                                             INT32_MIN, INT32_MAX)),
                                     d.m_nTotalFrame);
    d.UpdateControls();
    d.UpdateArea();
    d.UpdateTimeline();
    pEvent->accept();
}
