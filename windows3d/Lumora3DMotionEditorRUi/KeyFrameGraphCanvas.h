#pragma once
// The pens, brushes and shapes of the key-frame graph's paint over one
// device context: a painter on its picture is held between shapes and let
// go before the device context draws text or focus frames itself, so a
// paint of thousands of keys does not open a painter for each. GDI's
// outlines: a shape's right and bottom edges are exclusive.

#include <QColor>
#include <QPainter>
#include <QPoint>
#include <QPolygon>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/qt/Gdi.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFrameGraph.h"

class CKFEditStatic::CCanvas {
public:
    static constexpr COLORREF kNoBrush = 0xFFFFFFFF;
    static constexpr COLORREF kNoPen = 0xFFFFFFFF;

    explicit CCanvas(CDC& d) : dc(d) {}
    ~CCanvas() { End(); }

    CDC& dc;
    std::vector<QPoint> points;

    void End()
    {
        if (m_pPainter) m_pPainter.reset();
    }
    QPainter* P()
    {
        if (!m_pPainter && dc.GetImage() && !dc.GetImage()->isNull()) {
            m_pPainter = std::make_unique<QPainter>(dc.GetImage());
            m_pPainter->setRenderHint(QPainter::Antialiasing, false);
        }
        return m_pPainter.get();
    }
    static QColor Q(COLORREF cr) { return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }
    void SetPen(QPainter* p, COLORREF cr, int nWidth)
    {
        if (cr == kNoPen) p->setPen(Qt::NoPen);
        else {
            QPen pen(Q(cr));
            pen.setWidth(nWidth);
            pen.setCapStyle(Qt::FlatCap);
            p->setPen(pen);
        }
    }
    void SetBrush(QPainter* p, COLORREF cr)
    {
        if (cr == kNoBrush) p->setBrush(Qt::NoBrush);
        else p->setBrush(Q(cr));
    }
    void Fill(const RECT& rc, COLORREF cr)
    {
        const long w = rc.right - rc.left, h = rc.bottom - rc.top;
        if (w <= 0 || h <= 0) return;
        if (w * h <= 256) {
            // The key boxes, thousands a paint: written straight into the
            // picture (opaque, so premultiplied is the colour itself).
            const int l = std::max<int>(rc.left, 0), r = std::min<int>(rc.right, dc.GetWidth());
            const int t = std::max<int>(rc.top, 0), b = std::min<int>(rc.bottom, dc.GetHeight());
            const DWORD word = 0xFF000000u | (DWORD(GetRValue(cr)) << 16) | (DWORD(GetGValue(cr)) << 8) | GetBValue(cr);
            for (int y = t; y < b; ++y) {
                DWORD* pRow = dc.GetPixelAddress(l, y);
                if (pRow) std::fill(pRow, pRow + std::max(0, r - l), word);
            }
            return;
        }
        if (QPainter* p = P()) p->fillRect(QRect(rc.left, rc.top, w, h), Q(cr));
    }
    void Line(int x1, int y1, int x2, int y2, COLORREF cr, int nWidth)
    {
        if (QPainter* p = P()) {
            SetPen(p, cr, nWidth);
            p->drawLine(x1, y1, x2, y2);
        }
    }
    void Polyline(const std::vector<QPoint>& pts, COLORREF cr)
    {
        if (pts.size() < 2) return;
        if (QPainter* p = P()) {
            SetPen(p, cr, 1);
            p->drawPolyline(pts.data(), static_cast<int>(pts.size()));
        }
    }
    // GDI's Rectangle: the outline inside the rectangle, the inside filled.
    void Rect(const RECT& rc, COLORREF pen, int nWidth, COLORREF brush)
    {
        if (rc.right <= rc.left || rc.bottom <= rc.top) return;
        QPainter* p = P();
        if (!p) return;
        if (pen == kNoPen) {
            if (brush != kNoBrush) Fill(rc, brush);
            return;
        }
        if (nWidth <= 1 && brush != kNoBrush) {
            // Two fills draw a filled box with a thin outline several
            // times faster than the painter's outlined rectangle.
            Fill(rc, pen);
            if (rc.right - rc.left > 2 && rc.bottom - rc.top > 2)
                Fill(RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}, brush);
            return;
        }
        SetPen(p, pen, nWidth);
        SetBrush(p, brush);
        p->drawRect(QRect(rc.left, rc.top, rc.right - rc.left - 1, rc.bottom - rc.top - 1));
    }
    void Ellipse(const RECT& rc, COLORREF pen, int nWidth, COLORREF brush)
    {
        QPainter* p = P();
        if (!p) return;
        SetPen(p, pen, nWidth);
        SetBrush(p, brush);
        p->drawEllipse(QRect(rc.left, rc.top, rc.right - rc.left - 1, rc.bottom - rc.top - 1));
    }
    void Polygon(const POINT* pts, int n, COLORREF pen, int nWidth, COLORREF brush)
    {
        QPainter* p = P();
        if (!p) return;
        QPolygon poly;
        for (int i = 0; i < n; ++i) poly << QPoint(pts[i].x, pts[i].y);
        SetPen(p, pen, nWidth);
        SetBrush(p, brush);
        p->drawPolygon(poly);
    }
    void FocusRect(const RECT& rc)
    {
        End();
        dc.DrawFocusRect(rc);
    }

private:
    std::unique_ptr<QPainter> m_pPainter;
};
