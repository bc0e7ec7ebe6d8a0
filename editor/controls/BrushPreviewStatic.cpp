/*
 * Keeps a private copy of a brush record and draws it inside a one-pixel frame. The setters only
 * change the record and invalidate; the rendering happens in OnPaint, which rebuilds m_preview for
 * the current client size at each enabled paint. GetPreview therefore returns the result of the
 * last such paint, not of the last setter call.
 */
#include "editor/controls/BrushPreviewStatic.h"

#include "editor/controls/DCDibPainter.h"
#include "editor/controls/DrawingManager2.h"
#include "engine/objects/DrawInfo.h"
#include "engine/primitives/KWFillMap.h"
#include "platform/qt/Gdi.h"
#include "raster/Dib.h"
#include "raster/DibPainter.h"

#include <algorithm>
#include <cstring>

CBrushPreviewStatic::CBrushPreviewStatic(QWidget* pParent) : CCptDrawStatic(pParent)
{
    CDrawInfo::InitBrush(&m_brush, 0);
}

CBrushPreviewStatic::~CBrushPreviewStatic() { m_preview.DeleteFrameBuffer(); }

void CBrushPreviewStatic::SetBrush(const _KWK_BRUSH* pBrush)
{
    // The comparison covers the raw record, and it also returns early when the caller passes the
    // control's own brush, so the copy below never overlaps itself.
    if (pBrush == nullptr || std::memcmp(pBrush, &m_brush, sizeof m_brush) == 0)
        return;
    std::memcpy(&m_brush, pBrush, sizeof m_brush);
    Invalidate(FALSE);
}

void CBrushPreviewStatic::SetSolidColor(DWORD dwColor)
{
    CDrawInfo::InitBrush(&m_brush, 0);
    CDrawInfo::SetBrushMonochrome(&m_brush, dwColor);
    Invalidate(FALSE);
}

void CBrushPreviewStatic::RenderPreview(int w, int h)
{
    m_preview.DeleteFrameBuffer();
    if (m_preview.CreateFrameBuffer(w, h, 1) != 0)
        return;
    CKWFrameBuffer fill(w, h, 1);
    if (m_bShowColor || m_bShowKey) {
        // The fill map may normalise the record it reads; the shown one
        // stays as it was given.
        _KWK_BRUSH brush;
        std::memcpy(&brush, &m_brush, sizeof brush);
        CKWFillMap map;
        CDrawInfo::SetFillMap(&map, &brush, 0, nullptr);
        map.CreateFrameBuffer(&fill);
        if (!m_bShowColor)
            fill.GetKeyFreameBuffer(&fill);
        // With only one of the two shown, the alpha is forced to full so that the checkerboard
        // cannot show through: 0x80FF0000 becomes 0xFFFF0000. With both shown, the alpha stays for
        // the copy below.
        if (!m_bShowColor || !m_bShowKey) {
            DWORD* p = fill.GetBufferDWord();
            for (DWORD i = 0; p != nullptr && i < fill.GetSize() / 4; ++i)
                p[i] |= 0xFF000000u;
        }
    }
    m_preview.ClearCross(POINT{5, 5}, 0xFF8C8C8Cu, 0xFF5A5A5Au);
    if (m_bShowColor || m_bShowKey)
        m_preview.FbCopy(&fill, 0, 0, w, h, 0, 0, 1);
}

void CBrushPreviewStatic::OnPaint()
{
    CPaintDC dc(this);
    RECT rcClient;
    GetClientRect(&rcClient);
    const CRect R(rcClient);
    CDrawingManager2 dm(dc);
    if (!isEnabled()) {
        dm.DrawRect(R, RGB(70, 70, 70), RGB(40, 40, 40));
        return;
    }
    dm.DrawLine(R.left, R.top, R.left, R.bottom - 1, m_crFrame);
    dm.DrawLine(R.right - 1, R.top, R.right - 1, R.bottom - 1, m_crFrame);
    dm.DrawLine(R.left, R.top, R.right - 1, R.top, m_crFrame);
    dm.DrawLine(R.left, R.bottom - 1, R.right - 1, R.bottom - 1, m_crFrame);
    // The frame takes one pixel on each side: a 40 × 20 control renders 38 × 18 pixels, placed at
    // (1, 1).
    const int w = R.Width() - 2, h = R.Height() - 2;
    if (w <= 0 || h <= 0)
        return;
    RenderPreview(w, h);
    if (m_preview.IsBuffer())
        return;
    CDib dib(m_preview.GetBufferByte(), CSize(w, h), 32, 1);
    CDCDibPainter painter(dc);
    dib.DrawVfw(&painter, CPoint(R.left + 1, R.top + 1), CSize(w, h));
}
