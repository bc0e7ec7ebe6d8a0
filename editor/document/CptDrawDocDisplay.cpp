// The picture every paint of the canvas shows, the print picture, and the
// zoom, grid and work-area values that shape them.
#include "editor/document/CptDrawDoc.h"

#include <algorithm>

#include "editor/controls/EditorShared.h"
#include "editor/document/CanvasFill.h"
#include "editor/frame/MainFrame.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/primitives/KWFillter.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWResize.h"

namespace {

// The filter's input: C's columns from the even column at or left of ox to
// the even column at or right of ox + w, so every 4:2:2 pair of the
// visible part is whole and filters as it does in the full picture.
struct CFilterSpan {
    LONG x0, x1, y0, y1;
};

CFilterSpan FilterSpan(const CKWFrameBuffer& C, LONG ox, LONG oy, LONG w, LONG h)
{
    const LONG cw = LONG(C.GetWidth()), ch = LONG(C.GetHeight());
    CFilterSpan s;
    s.x0 = std::clamp<LONG>(ox, 0, cw) & ~LONG(1);
    s.x1 = std::clamp<LONG>(ox + w, 0, cw);
    if (s.x1 & 1) s.x1 = std::min(s.x1 + 1, cw);
    s.y0 = std::clamp<LONG>(oy, 0, ch);
    s.y1 = std::clamp<LONG>(oy + h, 0, ch);
    return s;
}

} // namespace

void CCptDrawDoc::SetZoom(double z)
{
    z = std::clamp(z, 0.1, 4.0);
    m_dZoom = z;
    m_CptDrawCommand.SetSclae(z);
    m_bBackgroundDirty = 1;
    m_bOverlayDirty = 1;
}

void CCptDrawDoc::SetGridSizeX(int x)
{
    if (x == m_nGridX) return;
    m_nGridX = x;
    StoreGridDefaults();
}

void CCptDrawDoc::SetGridSizeY(int y)
{
    if (y == m_nGridY) return;
    m_nGridY = y;
    StoreGridDefaults();
}

void CCptDrawDoc::StoreGridDefaults()
{
    m_bBackgroundDirty = 1;
    const int v = m_CptDrawCommand.GetVideoType();
    if (v < 0 || v > 5) return;
    CEditorDisplaySettings& ds = EditorAppState().display;
    const int f = GridFormatIndex(v);
    ds.nGridX[f] = m_nGridX;
    ds.nGridY[f] = m_nGridY;
}

void CCptDrawDoc::SetWorkAreaMode(int bOn)
{
    if (bOn == m_bWorkAreaMode) return;
    m_bWorkAreaMode = bOn;
    EditorAppState().display.nWorkArea = bOn;
    UpdateWorkAreaButtons();
    m_CptDrawCommand.GetLayerCtrl()->InvalidateAll();
    m_bBackgroundDirty = 1;
    m_bOverlayDirty = 1;
    UpdateAllViews(nullptr, HINT_DRAWING_REPLACED);
}

CKWFrameBuffer* CCptDrawDoc::GetDisplayImage(int x0, int y0, int w, int h, int cw, int ch)
{
    int ox = 0, oy = 0;
    CKWFrameBuffer* C = m_CptDrawCommand.GetViewImage(x0, y0, ox, oy, m_bWorkAreaMode != 0 ? 1 : 0);
    CRect rcChanged;
    bool bWhole = m_CptDrawCommand.GetLayerCtrl()->TakeCompositeChange(rcChanged);
    if (m_nBackground != 0 && m_bBackgroundDirty) {
        MakeBackgroundImage(&m_fbCanvasBackground, m_nBackground, m_clrBackground, m_strBackgroundPicture);
        m_bBackgroundDirty = 0;
        bWhole = true;
    }
    if (m_bShowForeground && m_bOverlayDirty) {
        MakeOverlayImage();
        bWhole = true;
    }
    const CDisplayInputs inputs{x0, y0, w, h, cw, ch, ox, oy, C, C ? C->GetWidth() : 0, C ? C->GetHeight() : 0,
                                m_nDisplayFilter, m_nBackground, m_bShowForeground};
    if (!m_bDisplayMade || !(inputs == m_displayInputs)) bWhole = true;
    m_displayInputs = inputs;
    m_bDisplayMade = false;

    const bool bReduce = cw < w && ch < h;
    CKWFrameBuffer& T = bReduce ? m_fbDisplayWork : m_fbDisplay;
    // Every pixel of T is written below when the visible part lies inside
    // the composite, so memory of the right size is kept and not cleared.
    if (T.IsBuffer() || LONG(T.GetWidth()) != w || LONG(T.GetHeight()) != h) {
        T.DeleteFrameBuffer();
        if (T.CreateFrameBuffer(w, h, 0) != 0) {
            m_fbDisplay.DeleteFrameBuffer();
            return &m_fbDisplay;
        }
        bWhole = true;
    }
    const bool bCovered = C && !C->IsBuffer() && ox >= 0 && oy >= 0 && int64_t(ox) + w <= int64_t(C->GetWidth()) &&
                          int64_t(oy) + h <= int64_t(C->GetHeight());
    const CKWFrameBuffer& bg = m_fbCanvasBackground;
    // Only where each pixel is made from the same inputs the same way is a
    // part done alone: the filters work over the whole visible part, and a
    // background smaller than the view leaves pixels unwritten.
    const bool bPartsAlone = bCovered && m_nDisplayFilter == 0 &&
                             (m_nBackground == 0 || (LONG(bg.GetWidth()) >= w && LONG(bg.GetHeight()) >= h)) &&
                             (!bReduce || (LONG(m_fbDisplay.GetWidth()) == cw && LONG(m_fbDisplay.GetHeight()) == ch &&
                                           !m_fbDisplay.IsBuffer()));
    if (!bWhole && bPartsAlone) {
        CRect rc = rcChanged - CPoint(ox, oy);
        rc &= CRect(0, 0, w, h);
        if (!rc.IsRectEmpty()) {
            ComposeDisplayPart(T, C, ox, oy, rc);
            if (bReduce &&
                !KwResizePart(KwResizeKernelFor(double(cw) / w, double(ch) / h), T.GetBufferByte(), w, h,
                              m_fbDisplay.GetBufferByte(), cw, ch, rc.left, rc.top, rc.right, rc.bottom))
                T.SizeChange(&m_fbDisplay, cw, ch);
        }
        m_bDisplayMade = true;
        return &m_fbDisplay;
    }

    // A part beyond the composite would otherwise show stale memory.
    if (!bCovered) T.Clear();
    if (C && m_nDisplayFilter >= 1 && m_nDisplayFilter <= 3) {
        // Only the visible part is filtered: each filter works per pixel or
        // per pixel pair, so the part equals that of the whole picture.
        const CFilterSpan s = FilterSpan(*C, ox, oy, w, h);
        // The part is a copy of its own, so each filter runs in place and
        // no picture is allocated per paint.
        CKWFrameBuffer& part = m_fbFilterPart;
        if (s.x1 > s.x0 && s.y1 > s.y0 && FitFrameBuffer(part, s.x1 - s.x0, s.y1 - s.y0)) {
            part.FbCopy(C, s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0, 0, 0, 0);
            switch (m_nDisplayFilter) {
            case 1: part.GetKeyFreameBuffer(&part); break;
            case 2: CKWFillter::ConvertBT709_Luminance(&part, &part); break;
            default: CKWFillter::ConvertBT709_422(&part, &part); break;
            }
            T.FbCopy(&part, ox - s.x0, oy - s.y0, w, h, 0, 0, 0);
        }
        if (m_bShowForeground) T.FbCopy(&m_fbOverlay, ox, oy, w, h, 0, 0, 1);
    } else {
        ComposeDisplayPart(T, C, ox, oy, CRect(0, 0, w, h));
    }
    if (bReduce) T.SizeChange(&m_fbDisplay, cw, ch);
    m_bDisplayMade = bPartsAlone;
    return &m_fbDisplay;
}

void CCptDrawDoc::ComposeDisplayPart(CKWFrameBuffer& T, CKWFrameBuffer* C, int ox, int oy, const CRect& rc)
{
    const LONG w = LONG(T.GetWidth()), h = LONG(T.GetHeight());
    const LONG pw = rc.Width(), ph = rc.Height();
    if (m_nBackground != 0) {
        const CKWFrameBuffer& bg = m_fbCanvasBackground;
        LONG sx = ox, sy = oy;
        if (DWORD(ox + w) > bg.GetWidth()) sx = LONG(bg.GetWidth()) - w;
        if (DWORD(oy + h) > bg.GetHeight()) sy = LONG(bg.GetHeight()) - h;
        T.FbCopy(&m_fbCanvasBackground, std::max<LONG>(sx, 0) + rc.left, std::max<LONG>(sy, 0) + rc.top, pw, ph,
                 rc.left, rc.top, 0);
        if (C) T.FbCopy(C, ox + rc.left, oy + rc.top, pw, ph, rc.left, rc.top, 1);
    } else if (C) {
        T.FbCopy(C, ox + rc.left, oy + rc.top, pw, ph, rc.left, rc.top, 0);
    }
    if (m_bShowForeground) T.FbCopy(&m_fbOverlay, ox + rc.left, oy + rc.top, pw, ph, rc.left, rc.top, 1);
}

int CCptDrawDoc::RenderPrintImage(CKWFrameBuffer* pOut, int nPage)
{
    if (!pOut) return 0;
    CLayerCtrl* pCtrl = m_CptDrawCommand.GetLayerCtrl();
    const CSize S = pCtrl->GetPrintImageSize();
    const CPoint P = pCtrl->GetPrintImagePagePos(nPage);
    const LONG Bw = LONG(m_CptDrawCommand.GetBaseWidth()), Bh = LONG(m_CptDrawCommand.GetBaseHeight());

    pOut->DeleteFrameBuffer();
    if (nPage >= 1) pOut->CreateFrameBuffer(Bw, Bh, 1);
    else pOut->CreateFrameBuffer(S.cx, S.cy, 1);
    if (pOut->IsBuffer()) return 0;

    // The print shows the caption without the canvas's work-area margin,
    // so the tiles meet the caption's pages edge to edge.
    CKWFrameBuffer G;
    BuildBackground(&G, m_nBackground, m_clrBackground, m_strBackgroundPicture, false);
    const LONG ow = LONG(pOut->GetWidth()), oh = LONG(pOut->GetHeight());
    if (!G.IsBuffer() && Bw > 0 && Bh > 0) {
        for (LONG y = 0; y < oh; y += Bh)
            for (LONG x = 0; x < ow; x += Bw)
                pOut->FbCopy(&G, 0, 0, LONG(G.GetWidth()), LONG(G.GetHeight()), x, y, 0);
    }

    for (int i = pCtrl->GetLayerCount() - 1; i >= 0; --i) {
        CLayer* pLayer = pCtrl->GetLayer(i);
        if (!pLayer) continue;
        auto blend = [&](LONG px, LONG py, LONG dx, LONG dy) {
            CKWFrameBuffer* pFb = pLayer->GetLayerFb2(CCptDrawCommand::Get3DCommon(), &CCptDrawCommand::s_fbDummy,
                                                      px, py, 0, 0);
            if (pFb) pOut->FbCopy(pFb, 0, 0, Bw, Bh, dx, dy, 1);
            return pFb != nullptr;
        };
        if (!blend(P.x, P.y, 0, 0) || nPage != 0 || Bw <= 0 || Bh <= 0) continue;
        const LONG ew = LONG(pLayer->GetWidth()), eh = LONG(pLayer->GetHeight());
        for (LONG x = Bw; x < ew; x += Bw) blend(x, 0, x, 0);
        for (LONG y = Bh; y < eh; y += Bh) blend(0, y, 0, y);
    }
    return 1;
}

void CCptDrawDoc::UpdateWorkAreaButtons()
{
    if (auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetApp() != nullptr ? AfxGetApp()->m_pMainWnd : nullptr))
        pFrame->UpdateCommandButtons();
}
