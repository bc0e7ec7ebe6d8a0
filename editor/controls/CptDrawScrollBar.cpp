#include "editor/controls/CptDrawScrollBar.h"

#include "editor/controls/DrawingManager2.h"
#include "platform/qt/Gdi.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr COLORREF s_crFrame = RGB(40, 40, 40);
constexpr COLORREF s_crGlyph = RGB(128, 128, 128);
constexpr COLORREF s_crShadow = RGB(0, 0, 0);

// A glyph in the device context's font, or the same arrow as a triangle
// when the font has no such character.
void DrawGlyph(CDC& dc, char16_t ch, char16_t chArrow, const CRect& rc, COLORREF cr)
{
    if (dc.HasGlyph(ch)) {
        dc.SetTextColor(cr);
        CRect r = rc;
        dc.DrawText(CString(&ch, 1), &r, DT_CENTER | DT_VCENTER);
        return;
    }
    TEXTMETRICW tm;
    dc.GetTextMetrics(&tm);
    DrawArrowGlyph(dc, chArrow, rc, std::min<int>({tm.tmHeight, rc.Width(), rc.Height()}), cr);
}

// Thumb length and offset along a track of length L starting at s and
// ending at e; nothing to draw when the track has no room.
bool Thumb(const SCROLLINFO& si, int tmin, int s, int e, int& nOffset, int& nLength)
{
    const int64_t range = static_cast<int64_t>(si.nMax) - si.nMin;
    const int64_t L = static_cast<int64_t>(e) - s - 2;
    if (L <= 0 || range <= 0)
        return false;
    const int64_t T = std::max<int64_t>(tmin, static_cast<int64_t>(si.nPage) * L / range);
    nLength = static_cast<int>(std::min(L, T));
    nOffset = 0;
    if (static_cast<int64_t>(si.nPage) < range)
        nOffset = static_cast<int>((static_cast<int64_t>(si.nPos) - si.nMin) * (e - nLength - s - 2) /
                                   (range - si.nPage));
    return true;
}

} // namespace

void DrawSkinScrollBarV(CDC* pDC, const CRect& rc, const SCROLLINFO& si, BOOL bEnabled)
{
    if (pDC == nullptr)
        return;
    CDC& dc = *pDC;
    const int aw = GetSystemMetrics(SM_CXVSCROLL), ah = GetSystemMetrics(SM_CYVSCROLL);
    const int tmin = GetSystemMetrics(SM_CYVTHUMB);
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    CDrawingManager2 dm(dc);
    dm.FillGradient(rc, RGB(50, 50, 50), RGB(65, 65, 65), 0, 0);
    dm.DrawLine(l, t, l, b - 1, s_crFrame);
    dm.DrawLine(r - 1, t, r - 1, b - 1, s_crFrame);
    dm.DrawLine(l, t, r - 1, t, s_crFrame);
    dm.DrawLine(l, b - 1, r - 1, b - 1, s_crFrame);
    dm.DrawLine(l, t + ah, r - 1, t + ah, s_crFrame);
    dm.DrawLine(l, b - ah, r - 1, b - ah, s_crFrame);
    if (!bEnabled || static_cast<int64_t>(si.nMax) - si.nMin <= 0)
        return;
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF crOld = dc.GetTextColor();
    DrawGlyph(dc, u'\u25B4', u'5', CRect(l, t - 1, l + aw, t + ah - 1), s_crShadow);
    DrawGlyph(dc, u'\u25BE', u'6', CRect(l, b - ah - 1, l + aw, b - 1), s_crShadow);
    DrawGlyph(dc, u'\u25B4', u'5', CRect(l, t, l + aw, t + ah), s_crGlyph);
    DrawGlyph(dc, u'\u25BE', u'6', CRect(l, b - ah, l + aw, b), s_crGlyph);
    dc.SetTextColor(crOld);
    dc.SetBkMode(nOldMode);
    const int s = t + ah + 2, e = b - ah;
    int nOffset = 0, nLength = 0;
    if (Thumb(si, tmin, s, e, nOffset, nLength))
        dc.FillSolidRect(l + 2, s + nOffset, r - l - 4, nLength, RGB(85, 85, 85));
}

void DrawSkinScrollBarH(CDC* pDC, const CRect& rc, const SCROLLINFO& si, BOOL bEnabled)
{
    if (pDC == nullptr)
        return;
    CDC& dc = *pDC;
    const int aw = GetSystemMetrics(SM_CXHSCROLL), ah = GetSystemMetrics(SM_CYHSCROLL);
    const int tmin = GetSystemMetrics(SM_CXHTHUMB);
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    CDrawingManager2 dm(dc);
    dm.FillGradient(rc, RGB(50, 50, 50), RGB(65, 65, 65), 0, 0);
    dm.DrawLine(l, t, l, b - 1, s_crFrame);
    dm.DrawLine(r - 1, t, r - 1, b - 1, s_crFrame);
    dm.DrawLine(l, t, r, t, s_crFrame);
    dm.DrawLine(l, b - 1, r, b - 1, s_crFrame);
    dm.DrawLine(l + aw, t, l + aw, b - 1, s_crFrame);
    dm.DrawLine(r - aw, t, r - aw, b - 1, s_crFrame);
    if (!bEnabled || static_cast<int64_t>(si.nMax) - si.nMin <= 0)
        return;
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF crOld = dc.GetTextColor();
    DrawGlyph(dc, u'\u25C2', u'3', CRect(l, t - 1, l + aw, t + ah - 1), s_crShadow);
    DrawGlyph(dc, u'\u2023', u'4', CRect(r - aw, t - 1, r, t + ah - 1), s_crShadow);
    DrawGlyph(dc, u'\u25C2', u'3', CRect(l, t, l + aw, t + ah), s_crGlyph);
    DrawGlyph(dc, u'\u2023', u'4', CRect(r - aw, t, r, t + ah), s_crGlyph);
    dc.SetTextColor(crOld);
    dc.SetBkMode(nOldMode);
    const int s = l + aw + 2, e = r - aw;
    int nOffset = 0, nLength = 0;
    if (Thumb(si, tmin, s, e, nOffset, nLength))
        dc.FillSolidRect(s + nOffset, t + 2, nLength, b - t - 4, RGB(85, 85, 85));
}

CCptDrawScrollBar::~CCptDrawScrollBar() = default;

void CCptDrawScrollBar::OnPaint()
{
    CPaintDC dc(this);
    dc.SelectFont(font());
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(&si, SIF_ALL);
    RECT rc;
    GetClientRect(&rc);
    if (GetStyle() & SBS_VERT)
        DrawSkinScrollBarV(&dc, rc, si, IsWindowEnabled());
    else
        DrawSkinScrollBarH(&dc, rc, si, IsWindowEnabled());
}

void CCptDrawScrollBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    Invalidate(FALSE);
    CScrollBar::OnLButtonDown(nFlags, point);
}

void CCptDrawScrollBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    Invalidate(FALSE);
    CScrollBar::OnLButtonUp(nFlags, point);
}

void CCptDrawScrollBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    Invalidate(FALSE);
    CScrollBar::OnLButtonDblClk(nFlags, point);
}

void CCptDrawScrollBar::OnMouseMove(UINT nFlags, CPoint point)
{
    CScrollBar::OnMouseMove(nFlags, point);
    if (nFlags & MK_LBUTTON) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}
