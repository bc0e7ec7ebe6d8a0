// The two pictures laid under and over the caption on the canvas, and the
// display values a caption takes from the defaults of its video type.
#include "editor/document/CptDrawDoc.h"

#include <algorithm>
#include <cstdint>

#include "editor/controls/EditorShared.h"
#include "editor/document/CanvasFill.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/primitives/KWRound.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"

namespace {

// The top byte is alpha, so these fills are opaque.
constexpr DWORD kBlack = 0xFF000000;
constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr DWORD kGrey = 0xFF7F7F7F;
constexpr DWORD kWorkAreaMargin = 0xFF505050;

// A picture file as the builders use it: nothing when the name is empty or
// the file does not load.
bool LoadPicture(const CString& strPath, CKWFrameBuffer& fb)
{
    if (strPath.IsEmpty()) return false;
    // LoadImg answers 0 on success, and IsBuffer() is true when a frame buffer holds no pixels, so
    // both tests must pass before the picture is used.
    return CImgFile::LoadImg(strPath.GetString(), &fb, nullptr) == 0 && !fb.IsBuffer();
}

// Blends the picture over the buffer's W x H area at (0, 0), stretched to
// that size when it has another.
void BlendStretched(CKWFrameBuffer& dst, CKWFrameBuffer& pic, LONG W, LONG H)
{
    if (LONG(pic.GetWidth()) == W && LONG(pic.GetHeight()) == H) {
        dst.FbCopy(&pic, 0, 0, W, H, 0, 0, 1);
        return;
    }
    // If the resize fails, dst simply keeps what it had.
    CKWFrameBuffer sized;
    if (pic.SizeChange(&sized, W, H) == 0) dst.FbCopy(&sized, 0, 0, W, H, 0, 0, 1);
}

} // namespace

// A buffer that already has the size is kept with its old pixels, so callers must clear or
// overwrite it before drawing. When creation fails the former memory is already gone.
bool FitFrameBuffer(CKWFrameBuffer& fb, LONG w, LONG h)
{
    if (!fb.IsBuffer() && LONG(fb.GetWidth()) == w && LONG(fb.GetHeight()) == h) return true;
    fb.DeleteFrameBuffer();
    return fb.CreateFrameBuffer(w, h, 0) == 0;
}

void FillRectFb(CKWFrameBuffer* pFb, DWORD dwColor, int x, int y, int nWidth, int nHeight)
{
    if (!pFb || pFb->IsBuffer()) return;
    const int64_t bw = pFb->GetWidth(), bh = pFb->GetHeight();
    if (x >= bw || y >= bh) return;
    const int64_t y0 = std::max(y, 0), x0 = std::max(x, 0);
    // Clips to the buffer, in 64 bits so that position plus size cannot overflow. With bh = 100, y
    // = -3 and height 10 give 10 - 3 = 7 rows from row 0, while y = 95 and height 10 give 100 - 95
    // = 5 rows. A negative size ends at the test below.
    const int64_t rows = int64_t(y) + nHeight > bh ? bh - y0 : int64_t(nHeight) + std::min(y, 0);
    const int64_t cols = int64_t(x) + nWidth > bw ? bw - x0 : int64_t(nWidth) + std::min(x, 0);
    if (rows <= 0 || cols <= 0) return;
    pFb->WriteLock();
    DWORD* p = pFb->GetBufferDWord() + y0 * bw + x0;
    for (int64_t r = 0; r < rows; ++r, p += bw) std::fill(p, p + cols, dwColor);
    pFb->WriteUnlock();
}

// The canvas variant follows the document's work-area mode; printing calls BuildBackground
// directly with the mode off.
void CCptDrawDoc::MakeBackgroundImage(CKWFrameBuffer* pOut, int nKind, DWORD clr, const CString& strPicture)
{
    BuildBackground(pOut, nKind, clr, strPicture, m_bWorkAreaMode != 0);
}

void CCptDrawDoc::BuildBackground(CKWFrameBuffer* pOut, int nKind, DWORD clr, const CString& strPicture,
                                  bool bWorkArea)
{
    if (!pOut) return;
    const LONG W = LONG(m_CptDrawCommand.GetBaseWidth()), H = LONG(m_CptDrawCommand.GetBaseHeight());
    CKWFrameBuffer temp;
    // In work-area mode the caption-sized picture is made aside first, because pOut then takes
    // twice the size.
    CKWFrameBuffer& T = bWorkArea ? temp : *pOut;
    if (!FitFrameBuffer(T, W, H)) return;
    switch (nKind) {
    case 1: T.ClearCol(kBlack); break;
    case 2: T.ClearCol(kWhite); break;
    case 3: T.ClearCol(kGrey); break;
    case 4: T.ClearCol(clr); break;
    // The grid is part of this picture, which is why a grid change must mark the background dirty.
    case 5: T.ClearCross(POINT{m_nGridX, m_nGridY}, m_clrLattice1, m_clrLattice2); break;
    case 6: {
        // Black stays visible where the picture is transparent, and everywhere if it cannot be
        // loaded.
        T.ClearCol(kBlack);
        CKWFrameBuffer pic;
        if (LoadPicture(strPicture, pic)) BlendStretched(T, pic, W, H);
        break;
    }
    default: T.Clear(); break;
    }
    if (!bWorkArea) return;
    // The caption sits in the middle with half its size as margin on each side: 1920 x 1080 gives
    // a 3840 x 2160 buffer with the caption at (960, 540).
    if (!FitFrameBuffer(*pOut, 2 * W, 2 * H)) return;
    pOut->ClearCol(kWorkAreaMargin);
    pOut->FbCopy(&T, 0, 0, W, H, W / 2, H / 2, 0);
}

void CCptDrawDoc::MakeOverlayImage()
{
    const int W = int(m_CptDrawCommand.GetBaseWidth()), H = int(m_CptDrawCommand.GetBaseHeight());
    const bool bWorkArea = m_bWorkAreaMode != 0;
    CKWFrameBuffer temp;
    CKWFrameBuffer& T = bWorkArea ? temp : m_fbOverlay;
    if (FitFrameBuffer(T, W, H)) {
        T.Clear();
        const double z = m_dZoom;
        // d is the half length of a mark's arm and t the bar thickness, both in caption pixels and
        // so divided by the zoom to keep their size on screen. Zoom 2 gives d = 10 and t = 1; zoom
        // 0.5 gives t = 4, but d stays 20, so the marks shrink with the picture below zoom 1.
        const int d = RoundHalfAway(20.0 / std::max(z, 1.0));
        const int t = RoundHalfAway(2.0 / z);
        const int cx = W / 2, cy = H / 2;
        // Half the stroke of a mark, rounded up so that it is at least one pixel on each side of
        // the centre line when t is 1.
        const int s = (t + 1) / 2;
        const DWORD c = m_clrGuide;
        if (m_bShowCenterMark) {
            FillRectFb(&T, c, cx - d, cy - s, 2 * d, 2 * s);
            FillRectFb(&T, c, cx - s, cy - d, 2 * s, 2 * d);
        }
        if (m_bShowSafetyFrame) {
            // The safe values are fractions measured inward from each edge: 0.1 on both sides of a
            // width of 1920 gives X1 = 192 and X2 = 1728.
            const int X1 = RoundHalfAway(W * m_dSafeX1), Y1 = RoundHalfAway(H * m_dSafeY1);
            const int X2 = RoundHalfAway(W - W * m_dSafeX2), Y2 = RoundHalfAway(H - H * m_dSafeY2);
            // The bars lie outside the frame, so the frame's own pixels stay
            // the caption's.
            FillRectFb(&T, c, X1 - t, Y1 - t, t, Y2 - Y1 + 2 * t);
            FillRectFb(&T, c, X2, Y1 - t, t, Y2 - Y1 + 2 * t);
            FillRectFb(&T, c, X1 - t, Y1 - t, X2 - X1 + 2 * t, t);
            FillRectFb(&T, c, X1 - t, Y2, X2 - X1 + 2 * t, t);
            // Four short marks straddle the frame edges at the caption's centre lines.
            FillRectFb(&T, c, X1 - d, cy - s, 2 * d, 2 * s);
            FillRectFb(&T, c, X2 - d, cy - s, 2 * d, 2 * s);
            FillRectFb(&T, c, cx - s, Y1 - d, 2 * s, 2 * d);
            FillRectFb(&T, c, cx - s, Y2 - d, 2 * s, 2 * d);
        }
        if (m_bShowSafetyVLine) {
            // The two lines mirror each other, with their thickness on the outer side: v = 240 and
            // t = 2 fill columns 238 and 239, and the right line starts at W - 240.
            const double v = W * m_dSafeV;
            FillRectFb(&T, c, RoundHalfAway(v) - t, 0, t, H);
            FillRectFb(&T, c, RoundHalfAway(W - v), 0, t, H);
        }
        if (m_bShowSafetyHLine) {
            const double u = H * m_dSafeH;
            FillRectFb(&T, c, 0, RoundHalfAway(u) - t, W, t);
            FillRectFb(&T, c, 0, RoundHalfAway(H - u), W, t);
        }
        CKWFrameBuffer pic;
        if (m_bShowForegroundPicture && LoadPicture(m_strForegroundPicture, pic)) {
            const LONG pw = LONG(pic.GetWidth()), ph = LONG(pic.GetHeight());
            T.FbCopy(&pic, 0, 0, pw, ph, W / 2 - pw / 2, H / 2 - ph / 2, 1);
        }
        // Drawn last, so it covers the guides and the foreground picture. It has no show flag; an
        // empty path turns it off.
        if (LoadPicture(m_strComparePicture, pic)) BlendStretched(T, pic, W, H);

        if (bWorkArea && FitFrameBuffer(m_fbOverlay, 2 * W, 2 * H)) {
            m_fbOverlay.Clear();
            m_fbOverlay.FbCopy(&T, 0, 0, W, H, cx, cy, 0);
            if (m_bShowWorkArea) {
                const int L = cx, R = W + cx, Tp = cy, B = H + cy;
                FillRectFb(&m_fbOverlay, c, L - t, Tp - t, t, B - Tp + 2 * t);
                FillRectFb(&m_fbOverlay, c, R, Tp - t, t, B - Tp + 2 * t);
                FillRectFb(&m_fbOverlay, c, L - t, Tp - t, R - L + 2 * t, t);
                FillRectFb(&m_fbOverlay, c, L - t, B, R - L + 2 * t, t);
            }
        }
    }
    // Cleared even when a buffer could not be made, so the next attempt waits until something
    // marks the overlay dirty again.
    m_bOverlayDirty = 0;
}

void CCptDrawDoc::ApplyBaseZoom()
{
    const CEditorDisplaySettings& ds = EditorAppState().display;
    const int v = m_CptDrawCommand.GetVideoType();
    m_dZoom = v >= 0 && v <= 5 ? ds.s_dBaseZoom[v] : 1.0;
    // The engine measures its hit tolerance at the display scale, which
    // therefore follows the zoom wherever the zoom is set.
    m_CptDrawCommand.SetSclae(m_dZoom);
    const int f = GridFormatIndex(v);
    // Set directly, not through SetGridSizeX and SetGridSizeY, which would write the values back
    // to the settings.
    m_nGridX = ds.nGridX[f];
    m_nGridY = ds.nGridY[f];
    // The alignment defaults have one row for video type 0 and one shared by the other types.
    const int k = v == 0 ? 0 : 1;
    m_nAlignLayerX = ds.nAlign[k][0];
    m_nAlignLayerY = ds.nAlign[k][1];
    m_bBackgroundDirty = 1;
    m_bOverlayDirty = 1;
}
