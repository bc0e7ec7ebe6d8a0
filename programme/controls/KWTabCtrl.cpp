/*
 * Keeps a row of tabs, paints it with optional scroll arrows and turns mouse input into hover,
 * scrolling and selection. AddTab measures a tab once, and painting and hit testing both lay the
 * row out from those stored widths. OnPaint also decides whether the arrows are needed and leaves
 * the answer in m_bArrows, which HitTest reads, so mouse handling follows the last paint. A press
 * only records what was hit; the release acts when it hits the same thing. The tree class at the
 * end only supplies item colours during custom draw.
 */
#include "programme/controls/KWTabCtrl.h"

#include <algorithm>
#include <mutex>

#include <QFont>

#include "platform/MessageTarget.h"
#include "platform/qt/Gdi.h"
#include "programme/controls/QvsPaint.h"

namespace {

// The values follow the field order of KWTAB_COLORS and are 0x00BBGGRR, so the gradient 0xD28200
// to 0xAA6400 is blue, not orange.
constexpr KWTAB_COLORS s_selected{0xE1AA4B, 0xD28200, 0xAA6400, 0x141313, 0x141414,
                                  0x7C4E09, 0x1B1B1B, 0xFFFFFF, 0x141414};
constexpr int kArrowWidth = 30;
constexpr COLORREF kSeparator = 0x373C46;
constexpr COLORREF kArrowGrey = 0x787878;
constexpr UINT WM_ERASEBKGND = 0x0014;

// AddTab measures and PaintTab draws with this one font; if they differed, the stored widths would
// no longer fit the text.
QFont TabFont() { return QvsPointFont(120); }

} // namespace

CKWTabCtrl::CKWTabCtrl(QWidget* pParent, UINT nIDTemplate)
    : CDialogEx(nIDTemplate, CSize(200, 20), u"Meiryo UI", 9, pParent)
{
    // Without tracking, Qt reports moves only while a button is down, and the hover colours would
    // not follow a free pointer.
    setMouseTracking(true);
}

CKWTabCtrl::~CKWTabCtrl() = default;

COLORREF CKWTabCtrl::DotColour(int nKind)
{
    switch (nKind) {
    case 1: return 0x5F5F5F;
    case 2: return 0x41AFF0;
    case 3: return 0x0FB90F;
    case 4: return 0x4B4BD2;
    default: return 0x7D7D7D;
    }
}

int CKWTabCtrl::AddTab(const CString& strText)
{
    // A 1 x 1 DC is enough, since DT_CALCRECT only computes the rectangle and draws nothing.
    CDC dc(1, 1);
    dc.SelectFont(TabFont());
    RECT rc{0, 0, 0, 0};
    dc.DrawText(strText, &rc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    auto pTab = std::make_unique<KWTAB_ITEM>();
    pTab->strText = strText;
    // A text 60 pixels wide gives max(100, 80) = 100, one of 130 gives 150.
    pTab->nWidth = std::max(100, static_cast<int>(rc.right - rc.left) + 20);
    int nIndex = 0;
    {
        // The item is finished before the lock is taken, so painting is held up only for the
        // append. The first tab gets index 0, which m_nSelected already holds, and so appears
        // selected without a notification.
        std::lock_guard<CCriticalSection> hold(m_lock);
        m_tabs.push_back(std::move(pTab));
        nIndex = static_cast<int>(m_tabs.size()) - 1;
    }
    Invalidate();
    return nIndex;
}

CString CKWTabCtrl::GetTabText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_tabs.size())) return CString();
    return m_tabs[static_cast<size_t>(nIndex)]->strText;
}

int CKWTabCtrl::GetTabCount() const { return static_cast<int>(m_tabs.size()); }

int CKWTabCtrl::TotalWidth() const
{
    int n = 0;
    for (const auto& p : m_tabs) n += p->nWidth;
    return n;
}

int CKWTabCtrl::StripTop() const
{
    RECT rc;
    GetClientRect(&rc);
    // In a client area 50 high with tabs of 30 the strip starts at 20; an area no higher than the
    // tabs is used whole.
    return rc.bottom - rc.top > m_nTabHeight ? static_cast<int>(rc.bottom - m_nTabHeight) : rc.top;
}

LRESULT CKWTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND) return 1;   // painting fills the whole client area
    return CDialogEx::WindowProc(message, wParam, lParam);
}

void CKWTabCtrl::PaintTab(CDC& dc, const KWTAB_ITEM& tab, int nIndex, int x0, int t, int b)
{
    const int x1 = x0 + tab.nWidth;
    const bool bHover = nIndex == m_nHover;
    // Selection wins over hover here, but the orange gradient below depends on hover alone and so
    // also recolours a selected tab under the pointer.
    const KWTAB_COLORS& k = nIndex == m_nSelected ? s_selected : bHover ? tab.hover : tab.normal;
    COLORREF crTop = k.crGradTop, crBottom = k.crGradBottom;
    if (m_nOrangeHover == 1 && bHover) crTop = 0x41AFF0, crBottom = 0x057DC8;
    QvsLine(dc, x0 + 2, t + 1, x1 - 2, t + 1, k.crTopLine);
    QvsGradientV(dc, CRect(x0 + 1, t + 2, x1 - 1, b - 1), crTop, crBottom);
    QvsLine(dc, x0 + 1, b, x1 - 1, b, k.crSides);
    QvsLine(dc, x1 - 1, t + 3, x1 - 1, b, k.crSides);
    QvsLine(dc, x0 + 1, b - 1, x1 - 1, b - 1, k.crSides);
    QvsLine(dc, x0, t + 3, x0, b, nIndex == 0 ? k.crSides : kSeparator);
    QvsLine(dc, x0 + 3, t, x1 - 3, t, k.crTopEdge);
    QvsLine(dc, x0, t + 2, x0 + 2, t, k.crCorner2);
    QvsLine(dc, x1 - 1, t + 2, x1 - 3, t, k.crCorner2);
    QvsLine(dc, x0, t + 2, x0 + 3, t - 1, k.crCorner1);
    QvsLine(dc, x1 - 1, t + 2, x1 - 4, t - 1, k.crCorner1);
    if (tab.bDot) {
        const int l = x0 + 3, r = x0 + 17, top = t + 2, bottom = b + 4;
        // The dot is a circle of at most 14 pixels, the width of its box. For t = 20 and b = 50 it
        // takes x0 + 3 to x0 + 17 across and 31 to 45 down, and the text starts right after it.
        const int side = std::min(r - l, bottom - top);
        const int cx = (l + r) / 2, cy = (top + bottom) / 2;
        const COLORREF cr = DotColour(tab.nDotKind);
        QvsEllipse(dc, CRect(cx - side / 2, cy - side / 2, cx - side / 2 + side, cy - side / 2 + side), cr, 1, cr);
    }
    const int xText = tab.bDot ? x0 + 17 : x0 + 2;
    const CRect rcShadow(xText, t + 2, x1 - 2, b - 4);
    const CRect rcText(xText, t + 3, x1 - 2, b - 3);
    // Text is centred only when it has at least 34 pixels; in a narrower tab it is left-aligned,
    // so that its beginning stays visible. Widths from AddTab leave 96 or more, or 81 beside a
    // dot.
    const UINT nAlign = rcShadow.Width() >= 34 ? DT_CENTER : 0u;
    dc.SelectFont(TabFont());
    QvsShadowText(dc, tab.strText, rcShadow, k.crShadow, rcText, k.crText,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | nAlign);
}

void CKWTabCtrl::PaintArrow(CDC& dc, bool bLeft, int w, int t, int b)
{
    const int x0 = bLeft ? 0 : w - kArrowWidth, x1 = x0 + kArrowWidth;
    const bool bHover = m_nHover == (bLeft ? -2 : -3);
    QvsLine(dc, x0 + 2, t + 1, x1 - 2, t + 1, bHover ? 0xA5A5A5 : 0x969696);
    QvsGradientV(dc, CRect(x0 + 1, t + 2, x1 - 1, b - 1), bHover ? 0x7D7D7D : 0x696969, bHover ? 0x464646 : 0x3C3C3C);
    QvsLine(dc, x0 + 1, b, x1 - 1, b, 0x141414);
    QvsLine(dc, x1 - 1, t + 3, x1 - 1, b, 0x141414);
    QvsLine(dc, x0 + 1, b - 1, x1 - 1, b - 1, 0x141414);
    QvsLine(dc, x0, t + 3, x0, b, 0x141414);
    QvsLine(dc, x0 + 3, t, x1 - 3, t, 0x141414);
    QvsLine(dc, x0, t + 2, x0 + 2, t, 0x464646);
    QvsLine(dc, x1 - 1, t + 2, x1 - 3, t, 0x464646);
    QvsLine(dc, x0, t + 2, x0 + 3, t - 1, 0x1B1B1B);
    QvsLine(dc, x1 - 1, t + 2, x1 - 4, t - 1, 0x1B1B1B);
    const int my = (t + b) / 2;
    // An arrow is white while there is something to scroll to on its side. With 500 pixels of tabs
    // in a width of 300, an offset of 100 leaves 300 < 400, so the right one is white.
    COLORREF cr = kArrowGrey;
    if (bLeft && m_nScrollOffset != 0) cr = 0xFFFFFF;
    if (!bLeft && w < TotalWidth() - m_nScrollOffset) cr = 0xFFFFFF;
    if (bLeft) {
        const POINT pts[3] = {{13, my}, {17, my - 3}, {17, my + 3}};
        QvsTriangle(dc, pts, cr, cr);
    } else {
        const POINT pts[3] = {{w - 14, my}, {w - 18, my - 3}, {w - 18, my + 3}};
        QvsTriangle(dc, pts, cr, cr);
    }
}

void CKWTabCtrl::OnPaint()
{
    CPaintDC dcWnd(this);
    if (m_nDrawing == 0) return;
    RECT rcClient;
    GetClientRect(&rcClient);
    const int w = rcClient.right, h = rcClient.bottom;
    if (w <= 0 || h <= 0) return;
    CDC dc(w, h);
    dc.FillSolidRect(0, 0, w, h, m_crBack);
    const int t = StripTop(), b = h;
    {
        std::lock_guard<CCriticalSection> hold(m_lock);
        int nUsable = w, x = m_nLeftMargin;
        m_bArrows = TotalWidth() > w;
        if (m_bArrows) {
            nUsable = w - kArrowWidth;
            x = m_nLeftMargin + kArrowWidth;
        } else {
            m_nScrollOffset = 0;
        }
        // Tabs scrolled out get a negative x. With four tabs of 100, a width of 300, no margin and
        // an offset of 100, the row starts at 30 - 100 = -70 and tab 1 stands at 30, just beside
        // the left arrow box.
        x -= m_nScrollOffset;
        for (size_t i = 0; i < m_tabs.size(); ++i) {
            if (x > nUsable) break;
            PaintTab(dc, *m_tabs[i], static_cast<int>(i), x, t, b);
            x += m_tabs[i]->nWidth;
        }
        // The boxes must come after the tabs, because they cover the ends of tabs that run beneath
        // them.
        if (m_bArrows) {
            PaintArrow(dc, true, w, t, b);
            PaintArrow(dc, false, w, t, b);
        }
    }
    QvsLine(dc, 0, h - 1, w, h - 1, 0x141414);
    dcWnd.BitBlt(0, 0, w, h, &dc, 0, 0);
}

int64_t CKWTabCtrl::HitTest(CPoint point, int nInset) const
{
    RECT rc;
    GetClientRect(&rc);
    const int w = rc.right;
    if (point.y < StripTop() + nInset || point.y > rc.bottom - nInset) return -1;
    // The arrow boxes are tested before the tabs, since a scrolled tab can lie under them and
    // would otherwise take the click.
    if (m_bArrows) {
        if (point.x >= 0 && point.x < kArrowWidth) return -2;
        if (point.x >= w - kArrowWidth && point.x < w) return -3;
    }
    int x = (m_bArrows ? kArrowWidth : 0) - m_nScrollOffset;
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        const int x1 = x + m_tabs[i]->nWidth;
        // The right edge is excluded, so a point on the border of two tabs belongs to the
        // right-hand one.
        if (point.x >= x && point.x < x1) return static_cast<int64_t>(i);
        x = x1;
    }
    return -1;
}

void CKWTabCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    // Qt follows the pointer without a capture; the hover also ends when
    // the pointer leaves the window.
    const int64_t nHover = HitTest(point);
    if (nHover != m_nHover) {
        m_nHover = nHover;
        Invalidate(FALSE);
    }
    CDialogEx::OnMouseMove(nFlags, point);
}

void CKWTabCtrl::OnMouseLeave()
{
    if (m_nHover != -1) {
        m_nHover = -1;
        Invalidate(FALSE);
    }
    CDialogEx::OnMouseLeave();
}

void CKWTabCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_nPressed = HitTest(point);
    CDialogEx::OnLButtonDown(nFlags, point);
}

void CKWTabCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    const int64_t nHit = HitTest(point);
    const int64_t nPressed = m_nPressed;
    // Cleared before any return below, so each release ends its press whatever it hits.
    m_nPressed = -1;
    if (nHit == -2 && nPressed == -2) {
        if (m_nFirstVisible > 0) {
            m_nScrollOffset -= m_tabs[static_cast<size_t>(m_nFirstVisible - 1)]->nWidth;
            --m_nFirstVisible;
            Invalidate(FALSE);
        }
        return;
    }
    if (nHit == -3 && nPressed == -3) {
        RECT rc;
        GetClientRect(&rc);
        // The width test matches the one that whitens the right arrow in PaintArrow; change both
        // together.
        if (m_nFirstVisible < GetTabCount() && rc.right < TotalWidth() - m_nScrollOffset) {
            m_nScrollOffset += m_tabs[static_cast<size_t>(m_nFirstVisible)]->nWidth;
            ++m_nFirstVisible;
            Invalidate(FALSE);
        }
        return;
    }
    if (nHit >= 0 && nHit == nPressed && nHit != m_nSelected) {
        // The selection is stored before the message goes out, so the owner's handler can already
        // read it. SendMessage returns only after that handler has run, and the base class is
        // called afterwards, so the handler must not destroy this control.
        m_nSelected = nHit;
        Invalidate(FALSE);
        // A parent that is not a CWnd gives null here, and the tab is then selected without a
        // message.
        CWnd* pOwner = m_pOwner ? m_pOwner : dynamic_cast<CWnd*>(parentWidget());
        if (pOwner && m_nNotifyMessage != 0)
            SendMessage(pOwner->GetSafeHwnd(), m_nNotifyMessage, static_cast<WPARAM>(nHit), 0);
    }
    CDialogEx::OnLButtonUp(nFlags, point);
}

// ---- CTreeCtrlEx

LRESULT CTreeCtrlEx::OnCustomDraw(NMTVCUSTOMDRAW* pCD)
{
    // The tree sends the per-item stage only if this answer to the first stage asks for it;
    // without it the colours below would not be applied.
    if (pCD->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (pCD->dwDrawStage == CDDS_ITEMPREPAINT) {
        pCD->clrText = 0xFFFFFF;
        pCD->clrTextBk = pCD->uItemState != 0 ? 0xB56F35 : 0x3C3C3C;
        return CDRF_NOTIFYITEMDRAW;
    }
    return CDRF_DODEFAULT;
}
