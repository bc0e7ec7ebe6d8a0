// The view as a window: its status-row controls, the surround and the
// one copy of the painted canvas, and the drawing primitives the editing
// marks are made of. Engine headers stay out of this file; the engine side
// of painting is in the view's other files.
#include "editor/view/CptDrawView.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>

#include <algorithm>
#include <iterator>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawScrollBar.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/document/FrameBufferImage.h"
#include "engine/primitives/KWRound.h"
#include "platform/qt/Gdi.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWPixelKernels.h"

namespace {

// Creates the view's child controls, lays out the status row and paints the window from two kept
// bitmaps, one for the surround and one for the canvas. paintEvent records the part to paint in
// m_rcPaint while the base class's handler runs, and OnPaint reads it, refreshes what that part
// needs and copies it to the window. PaintCanvas lays the caption picture into the canvas bitmap
// before the overlays, and the caret comes last. The primitives at the end draw into a CDC's
// image, not onto the window.
QColor Q(COLORREF cr) { return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }

// On false the painter has not been started and the caller must return without drawing. On true it
// stays active on the CDC's image until the caller's QPainter goes out of scope. Antialiasing is
// off, so marks keep hard pixel edges.
bool Begin(CDC* pDC, QPainter& p)
{
    if (pDC->GetImage() == nullptr || pDC->GetImage()->isNull()) return false;
    p.begin(pDC->GetImage());
    p.setRenderHint(QPainter::Antialiasing, false);
    return true;
}

// Square caps carry a line half its width past its end points, and mitred joins keep the corners
// of frames sharp.
QPen Pen(COLORREF cr, int nWidth) { return QPen(Q(cr), nWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin); }

} // namespace

int CCptDrawView::OnCreate()
{
    if (CView::OnCreate() == -1) return -1;
    m_pStatusFont = new QFont(QStringLiteral("Meiryo UI"));
    // 12 pixels at a vertical scale of 1, 18 at 1.5.
    m_pStatusFont->setPixelSize(RoundHalfAway(12 * g_dScaleY));
    m_pStatusFont->setWeight(QFont::Normal);

    const RECT rc0{0, 0, 0, 0};
    // Controls start with an empty rectangle; those of the status row get their place in
    // PlaceStatusRow. The lambda returns the pointer with its own type, so it can go straight into
    // the member.
    auto make = [&](auto* p, DWORD dwStyle, UINT nID) {
        p->Create(dwStyle | WS_CHILD | WS_VISIBLE, rc0, this, nID);
        p->setFont(*m_pStatusFont);
        return p;
    };
    m_pHScroll = make(new CCptDrawScrollBar(nullptr, SBS_HORZ), SBS_HORZ, 1011);
    m_pVScroll = make(new CCptDrawScrollBar(nullptr, SBS_VERT), SBS_VERT, 1012);
    m_pHScroll->SetNotifyHandler([this](CWnd*, UINT nCode) { OnHScroll(nCode); });
    m_pVScroll->SetNotifyHandler([this](CWnd*, UINT nCode) { OnVScroll(nCode); });

    auto label = [&](const char16_t* psz, UINT nID) {
        auto* p = make(new CCptDrawStatic(nullptr, SS_RIGHT), SS_RIGHT, nID);
        p->SetWindowText(psz);
        return p;
    };
    auto edit = [&](UINT nID) {
        auto* p = make(new CCptDrawEdit(nullptr, ES_AUTOHSCROLL), ES_AUTOHSCROLL | WS_BORDER, nID);
        p->ModifyStyleEx(0, WS_EX_RIGHT);
        return p;
    };
    m_pLabelW = label(u"W:", 1013);
    m_pEditW = edit(1014);
    m_pLabelH = label(u"H:", 1015);
    m_pEditH = edit(1016);
    // 1017 keeps the aspect ratio and 1018 switches the size fields to percent. ApplySizeField
    // asks for both by number through IsChecked, so the IDs must stay in step.
    m_pKeepAspect = make(new CCptDrawButton(nullptr, BS_AUTOCHECKBOX), BS_AUTOCHECKBOX, 1017);
    m_pKeepAspect->SetImagesWithText(21435, 21436);
    m_pPercent = make(new CCptDrawButton(nullptr, BS_AUTOCHECKBOX), BS_AUTOCHECKBOX, 1018);
    m_pPercent->SetWindowText(u"%");
    m_pPercent->SetImages(21443, 21444);
    m_pLabelX = label(u"X:", 1019);
    m_pEditX = edit(1020);
    m_pLabelY = label(u"Y:", 1021);
    m_pEditY = edit(1022);
    m_pPosPicture = make(new CCptDrawStatic(nullptr, SS_LEFT), SS_LEFT, 1023);
    m_pPosPicture->SetImages(21433, 0);
    m_pPosText = make(new CCptDrawStatic(nullptr, SS_CENTER), SS_CENTER, 1024);
    m_pPosText->m_crBack = RGB(60, 60, 60);
    m_pFormat = make(new CCptDrawStatic(nullptr, SS_LEFT), SS_LEFT, 1025);
    m_pFormat->SetImages(m_nFormatPng, m_nFormatPng);
    m_pLayerSize = make(new CCptDrawStatic(nullptr, SS_CENTER), SS_CENTER, 1026);
    m_pLayerSize->m_crBack = RGB(60, 60, 60);
    m_pZoom = make(new CCptDrawComboBox(nullptr, CBS_DROPDOWN), CBS_DROPDOWN, 1027);
    // ApplyZoomEntry reads only the leading number, so the space and the percent sign in these
    // entries do no harm.
    for (const char16_t* psz : {u"20 %", u"50 %", u"70 %", u"100 %", u"150 %", u"200 %", u"400 %"})
        m_pZoom->AddString(psz);
    return 0;
}

CWnd* CCptDrawView::GetStatusControl(UINT nID) const
{
    // Ordered by control ID from 1011 without gaps, because the ID less 1011 is the index. A
    // control added in OnCreate needs its entry here and a wider range below.
    CWnd* const controls[] = {m_pHScroll, m_pVScroll, m_pLabelW, m_pEditW, m_pLabelH, m_pEditH,
                              m_pKeepAspect, m_pPercent, m_pLabelX, m_pEditX, m_pLabelY, m_pEditY,
                              m_pPosPicture, m_pPosText, m_pFormat, m_pLayerSize, m_pZoom};
    return nID >= 1011 && nID <= 1027 ? controls[nID - 1011] : nullptr;
}

void CCptDrawView::SetCheck1017(int n) { m_pKeepAspect->SetCheck(n); }
void CCptDrawView::SetCheck1018(int n) { m_pPercent->SetCheck(n); }

int CCptDrawView::IsChecked(UINT nID) const
{
    const CWnd* p = GetStatusControl(nID);
    // An ID out of range gives null and a control that is not a button fails the cast; both read
    // as unchecked.
    const auto* pButton = dynamic_cast<const CButton*>(p);
    return pButton != nullptr && pButton->GetCheck() ? 1 : 0;
}

// Needs m_pFormat, so OnCreate must have run. The number is also kept in m_nFormatPng, the member
// OnCreate takes the first picture from.
void CCptDrawView::SetFormatPicture(UINT nPng)
{
    m_nFormatPng = nPng;
    m_pFormat->SetImages(nPng, nPng);
    m_pFormat->Invalidate(TRUE);
}

void CCptDrawView::PlaceStatusRow(const CRect& rc, int nBarV, int nBarH)
{
    const int u = g_nCellWidth, t = g_nRowHeight, gx = g_nGapX, gy = g_nGapY;
    // The row starts one gap below the horizontal scroll bar. With a row height of 30 and a gap of
    // 3, the controls are 24 high.
    const int y = rc.bottom + gy + nBarH, hCtl = t - 2 * gy;
    auto place = [&](CWnd* p, int x, int w, int h = -1) { p->setGeometry(x, y, w, h < 0 ? hCtl : h); };
    place(m_pLabelW, 0, u);
    place(m_pEditW, u, 2 * u);
    place(m_pKeepAspect, 3 * u, u);
    place(m_pLabelH, 4 * u, u);
    place(m_pEditH, 5 * u, 2 * u);
    place(m_pPercent, 7 * u, u);
    place(m_pLabelX, 8 * u, u);
    place(m_pEditX, 9 * u, 2 * u);
    place(m_pLabelY, 11 * u, u);
    place(m_pEditY, 12 * u, 2 * u);
    // The right-hand group is 13 cells and a gap wide and ends one gap short of the vertical bar's
    // outer edge. It never starts left of 14 * u, where the Y field ends, so in a narrow window it
    // runs past the edge instead of covering the fields. With u = 40, gx = 4 and an outer edge at
    // 1200, L is 672; with the edge at 1000 it is held at 560.
    const int L = std::max(14 * u, rc.right + nBarV - 13 * u - 2 * gx);
    place(m_pPosPicture, L, u);
    place(m_pPosText, L + u, 4 * u);
    place(m_pFormat, L + 5 * u, u);
    place(m_pLayerSize, L + 6 * u, 4 * u);
    // The combo box is as tall as its closed field; the list height is its
    // own.
    m_pZoom->setGeometry(L + 10 * u + gx, y - gy, 3 * u, t);

}

BOOL CCptDrawView::OnEraseBkgnd(CDC* pDC)
{
    const COLORREF crSurround = RGB(40, 40, 40), crLine = RGB(20, 20, 20);
    const CRect& c = m_rcCanvas;
    const CRect& r = m_rcClient;
    // The top and bottom strips take the full client width and the side strips only the canvas
    // height, so together they surround the canvas without touching it.
    pDC->FillSolidRect(r.left, r.top, r.Width(), c.top - r.top, crSurround);
    pDC->FillSolidRect(r.left, c.bottom, r.Width(), r.bottom - c.bottom, crSurround);
    pDC->FillSolidRect(r.left, c.top, c.left - r.left, c.Height(), crSurround);
    pDC->FillSolidRect(c.right, c.top, r.right - c.right, c.Height(), crSurround);
    // A side gets its one-pixel line only where the canvas stops short of the client area; there
    // the line lies just outside the canvas.
    if (c.top > r.top) pDC->FillSolidRect(c.left - 1, c.top - 1, c.Width() + 2, 1, crLine);
    if (c.bottom < r.bottom) pDC->FillSolidRect(c.left - 1, c.bottom, c.Width() + 2, 1, crLine);
    if (c.left > r.left) pDC->FillSolidRect(c.left - 1, c.top - 1, 1, c.Height() + 2, crLine);
    if (c.right < r.right) pDC->FillSolidRect(c.right, c.top - 1, 1, c.Height() + 2, crLine);
    const int nBarV = g_nHScrollHeight, nBarH = g_nVScrollWidth;
    // The corner between the ends of the two scroll bars, which neither of them covers.
    pDC->FillSolidRect(r.right, r.bottom, nBarV, nBarH, crSurround);
    pDC->FillSolidRect(r.left, r.bottom + nBarH, r.Width() + nBarV, g_nRowHeight, RGB(85, 85, 85));
    return TRUE;
}

void CCptDrawView::PaintCanvas(CDC& dc) { PaintCanvas(dc, CRect(0, 0, dc.GetWidth(), dc.GetHeight())); }

// dc is as large as the whole canvas and rcPart is in canvas coordinates. Only the row-by-row path
// limits itself to the part; the painter path redraws the whole picture, and the overlays are not
// told of the part.
void CCptDrawView::PaintCanvas(CDC& dc, const CRect& rcPart)
{
    const int cw = dc.GetWidth(), ch = dc.GetHeight();
    CRect part = rcPart;
    // Clipped to the bitmap, as the row loop below turns these bounds directly into scan lines and
    // pixel offsets.
    part &= CRect(0, 0, cw, ch);
    int x0 = 0, y0 = 0, bChanged = 0;
    CKWFrameBuffer* pFb = FetchCanvasPicture(cw, ch, x0, y0, bChanged);
    QImage* pCanvas = dc.GetImage();
    const bool bPicture = pFb != nullptr && !pFb->IsBuffer();
    // A device context kept from the last paint still shows it.
    if (!bPicture && pCanvas != nullptr && !pCanvas->isNull()) pCanvas->fill(0u);
    // Without a picture the overlays are still drawn as long as there is a document; with neither,
    // the cleared canvas is the result.
    if (pFb == nullptr && GetViewDoc() == nullptr) return;
    if (bPicture) {
        // Drawn as a device-independent bitmap is, over black where the
        // picture is not opaque; a picture of the canvas's own size row by
        // row into the canvas, as the painter would draw it.
        const QImage picture = FrameBufferImage(*pFb);
        // The row kernel works on raw 32-bit pixels without scaling, so the sizes and both pixel
        // formats have to match exactly. Any other picture goes through the painter, which scales
        // and converts.
        if (picture.width() == cw && picture.height() == ch && picture.format() == QImage::Format_ARGB32 &&
            pCanvas->format() == QImage::Format_ARGB32_Premultiplied) {
            // Only the part being shown is laid again: the marks and the
            // caret drawn over the rest below are never shown unless a
            // later paint lays that part again first.
            for (int y = part.top; y < part.bottom; ++y)
                KwOverBlackRow(reinterpret_cast<uint32_t*>(pCanvas->scanLine(y)) + part.left,
                               reinterpret_cast<const uint32_t*>(picture.constScanLine(y)) + part.left,
                               static_cast<size_t>(part.Width()));
        } else {
            dc.FillSolidRect(0, 0, cw, ch, RGB(0, 0, 0));
            QPainter p(pCanvas);
            p.drawImage(QRect(0, 0, cw, ch), picture);
        }
    }
    // Depends on what the fetch reported, so a repaint with an unchanged picture, for the caret or
    // a mark, does not make this call again.
    if (bChanged) s_pfnSendPreviewToMonitor(0);
    DrawOverlays(&dc, x0, y0);
}

void CCptDrawView::OnPaint()
{
    const int cw = m_rcCanvas.Width(), ch = m_rcCanvas.Height();
    const QRect rcWindow(0, 0, width(), height());
    // m_rcPaint is empty outside paintEvent; the whole window then counts as the part to paint.
    const QRect rcPaint = m_rcPaint.IsRectEmpty()
                              ? rcWindow
                              : rcWindow.intersected(QRect(m_rcPaint.left, m_rcPaint.top, m_rcPaint.Width(),
                                                           m_rcPaint.Height()));
    const QRect rcCanvas(m_rcCanvas.left, m_rcCanvas.top, cw, ch);
    // The surround is the window's device context after the erase: a
    // picture of the layout alone, so it is kept until the layout changes,
    // and only the part being painted is laid onto the window, as that
    // context would have been.
    if (!rcCanvas.contains(rcPaint) && !rcPaint.isEmpty()) {
        // Holds the sizes and positions OnEraseBkgnd draws from. Anything new it comes to depend
        // on must be added here, or an outdated surround stays on screen; m_aSurroundKey needs
        // room for all 13 values.
        const int aKey[] = {width(), height(), m_rcCanvas.left, m_rcCanvas.top, m_rcCanvas.right,
                            m_rcCanvas.bottom, m_rcClient.left, m_rcClient.top, m_rcClient.right,
                            m_rcClient.bottom, g_nHScrollHeight, g_nVScrollWidth, g_nRowHeight};
        if (m_pSurroundDC == nullptr || !std::equal(std::begin(aKey), std::end(aKey), std::begin(m_aSurroundKey))) {
            m_pSurroundDC = std::make_unique<CDC>(width(), height());
            OnEraseBkgnd(m_pSurroundDC.get());
            std::copy(std::begin(aKey), std::end(aKey), std::begin(m_aSurroundKey));
        }
        QPainter p(this);
        p.drawImage(rcPaint.topLeft(), *m_pSurroundDC->GetImage(), rcPaint);
    }
    if (cw <= 0 || ch <= 0 || !rcCanvas.intersects(rcPaint)) return;
    // Replaced only when the canvas size changes. Otherwise the bitmap keeps its earlier pixels,
    // and PaintCanvas may refresh just a part of it.
    if (m_pCanvasDC == nullptr || m_pCanvasDC->GetWidth() != cw || m_pCanvasDC->GetHeight() != ch)
        m_pCanvasDC = std::make_unique<CDC>(cw, ch);
    CDC& mem = *m_pCanvasDC;
    const QRect rcShown = rcCanvas.intersected(rcPaint);
    // From window to canvas coordinates: with the canvas at (50, 40), a shown part at (60, 55)
    // starts at (10, 15) in the bitmap.
    const QRect rcPart = rcShown.translated(-rcCanvas.topLeft());
    // QRect::right() is left + width - 1, while CRect's right and bottom edges lie one past the
    // last pixel, so they are built from width and height.
    PaintCanvas(mem, CRect(rcPart.left(), rcPart.top(), rcPart.left() + rcPart.width(), rcPart.top() + rcPart.height()));
    // The text caret, inverted over the canvas as the system caret is.
    if (m_nCaretShown)
        InvertRects(&mem, {CRect(m_nCaretX - m_rcCanvas.left, m_nCaretY - m_rcCanvas.top,
                                 m_nCaretX - m_rcCanvas.left + m_nCaretW, m_nCaretY - m_rcCanvas.top + m_nCaretH)});
    // Composed onto the window as the device context would have composed
    // it, only the part being painted.
    QPainter p(this);
    p.drawImage(rcShown.topLeft(), *mem.GetImage(), rcShown.translated(-rcCanvas.topLeft()));
}

// Null until a canvas has been painted. The image belongs to m_pCanvasDC, so the pointer goes
// stale when OnPaint replaces that for a new size. The marks and the caret are part of the image.
const QImage* CCptDrawView::GetLastCanvas() const { return m_pCanvasDC ? m_pCanvasDC->GetImage() : nullptr; }

void CCptDrawView::InvalidateCanvas()
{
    // Requests made during a paint are dropped; otherwise painting code that ends up here would
    // schedule the next paint again and again.
    if (m_bPainting) return;
    update(QRect(m_rcCanvas.left, m_rcCanvas.top, m_rcCanvas.Width(), m_rcCanvas.Height()));
}

void CCptDrawView::paintEvent(QPaintEvent* pEvent)
{
    const QRect r = pEvent->rect();
    m_rcPaint = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    m_bPainting = true;
    CView::paintEvent(pEvent);
    m_bPainting = false;
    // Emptied so that an OnPaint outside a paint event does not stay limited to this event's
    // rectangle.
    m_rcPaint.SetRectEmpty();
}

COLORREF CCptDrawView::OnCtlColor(CDC* pDC, UINT nCtlColor)
{
    // Other control kinds get 0xFFFFFFFF back and leave the colours of pDC untouched.
    if (nCtlColor != CTLCOLOR_EDIT && nCtlColor != CTLCOLOR_LISTBOX) return 0xFFFFFFFF;
    pDC->SetBkColor(RGB(60, 60, 60));
    pDC->SetTextColor(RGB(255, 255, 255));
    return RGB(60, 60, 60);
}

// ---- primitives ----

void CCptDrawView::DrawLine(CDC* pDC, CPoint a, CPoint b, COLORREF cr, int nWidth)
{
    QPainter p;
    if (!Begin(pDC, p)) return;
    p.setPen(Pen(cr, nWidth));
    p.drawLine(a.x, a.y, b.x, b.y);
}

void CCptDrawView::DrawFrameRect(CDC* pDC, const CRect& rc, COLORREF cr)
{
    // The first corner is repeated because a polyline does not close itself. The pen is 2 wide and
    // centred on the edges, so the frame also covers pixels just outside rc.
    const CPoint pts[5] = {{rc.left, rc.top}, {rc.left, rc.bottom}, {rc.right, rc.bottom}, {rc.right, rc.top},
                           {rc.left, rc.top}};
    DrawPolyline(pDC, pts, 5, cr);
}

void CCptDrawView::DrawHandleSquare(CDC* pDC, CPoint pt, COLORREF crFill, COLORREF crLine)
{
    // m_nHandle is half the side: a value of 4 fills an 8 x 8 square around pt.
    const int h = m_nHandle;
    pDC->FillSolidRect(pt.x - h, pt.y - h, 2 * h, 2 * h, crFill);
    DrawFrameRect(pDC, CRect(pt.x - h, pt.y - h, pt.x + h, pt.y + h), crLine);
}

void CCptDrawView::DrawHandle(CDC* pDC, CPoint pt, COLORREF cr) { DrawHandleSquare(pDC, pt, RGB(255, 255, 255), cr); }
void CCptDrawView::DrawFilledHandle(CDC* pDC, CPoint pt, COLORREF cr) { DrawHandleSquare(pDC, pt, cr, cr); }

void CCptDrawView::DrawPolyline(CDC* pDC, const CPoint* pts, int n, COLORREF cr)
{
    if (n < 2) return;
    QPainter p;
    if (!Begin(pDC, p)) return;
    p.setPen(Pen(cr, 2));
    std::vector<QPoint> q;
    q.reserve(n);
    for (int i = 0; i < n; ++i) q.emplace_back(pts[i].x, pts[i].y);
    p.drawPolyline(q.data(), n);
}

void CCptDrawView::DrawBezier(CDC* pDC, const CPoint* pts, int n, COLORREF cr)
{
    if (n < 4) return;
    QPainter p;
    if (!Begin(pDC, p)) return;
    p.setPen(Pen(cr, 2));
    QPainterPath path(QPointF(pts[0].x, pts[0].y));
    // After the start point come groups of three: two control points and an end point, which also
    // starts the next curve. Seven points give two curves; an eighth would be left over and
    // ignored.
    for (int i = 1; i + 2 < n; i += 3)
        path.cubicTo(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y);
    p.drawPath(path);
}

void CCptDrawView::DrawThinFrame(CDC* pDC, const CRect& rc, COLORREF cr)
{
    if (rc.Width() <= 0 || rc.Height() <= 0) return;
    // One pixel wide and wholly inside rc, hence the - 1 at the bottom and right, unlike
    // DrawFrameRect, whose line straddles the edges.
    pDC->FillSolidRect(rc.left, rc.top, rc.Width(), 1, cr);
    pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, cr);
    pDC->FillSolidRect(rc.left, rc.top, 1, rc.Height(), cr);
    pDC->FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), cr);
}

void CCptDrawView::DrawCircle(CDC* pDC, CPoint centre, double dRadius, COLORREF crPen, COLORREF crFill)
{
    QPainter p;
    if (!Begin(pDC, p)) return;
    p.setPen(Pen(crPen, 2));
    p.setBrush(Q(crFill));
    // The radius runs to the middle of the 2-wide outline, so the circle reaches about one pixel
    // further out.
    p.drawEllipse(QPointF(centre.x, centre.y), dRadius, dRadius);
}

void CCptDrawView::InvertRects(CDC* pDC, const std::vector<CRect>& rects)
{
    QPainterPath region;
    // Under the default odd-even rule an area covered by two rectangles would count as outside and
    // stay uninverted.
    region.setFillRule(Qt::WindingFill);
    for (const CRect& r : rects)
        if (r.Width() > 0 && r.Height() > 0) region.addRect(r.left, r.top, r.Width(), r.Height());
    QPainter p;
    if (!Begin(pDC, p)) return;
    // Each pixel of the region once, however the rectangles overlap.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillPath(region.simplified(), Qt::white);
}
