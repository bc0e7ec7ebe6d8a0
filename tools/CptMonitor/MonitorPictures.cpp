/*
 * Loads the monitor's pictures once, at construction, and paints the window background from them.
 * Each paint asks the layout for the places again, so a new client size needs no reloading. The
 * scope scales are not painted here: they are turned over on loading and handed out as pointers
 * into the object, which must outlive their use.
 */
#include "tools/CptMonitor/MonitorPictures.h"

#include "editor/controls/PngResource.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Indexed by the header's picture enum, so both must keep the same order: kArrowRight is 11 and
// gets 527.
constexpr UINT kPictureIds[] = {505, 506, 507, 508, 509, 510, 511, 512, 513, 514, 515, 527, 528};
constexpr UINT kGraticuleIds[] = {529, 530};

// The scope reads its scale bottom row first, as it draws the signal.
void TurnOver(CKWFrameBuffer& fb)
{
    const size_t nRow = fb.GetWidth();
    const int nHeight = static_cast<int>(fb.GetHeight());
    DWORD* p = fb.GetBufferDWord();
    std::vector<DWORD> row(nRow);
    // Swaps rows from the outside in; with 5 rows, 0 and 4 then 1 and 3 change places and row 2
    // stays.
    for (int y = 0; y < nHeight / 2; ++y) {
        DWORD* pTop = p + static_cast<size_t>(y) * nRow;
        DWORD* pBottom = p + static_cast<size_t>(nHeight - 1 - y) * nRow;
        std::memcpy(row.data(), pTop, nRow * 4);
        std::memcpy(pTop, pBottom, nRow * 4);
        std::memcpy(pBottom, row.data(), nRow * 4);
    }
}

} // namespace

CMonitorPictures::CMonitorPictures()
{
    for (int i = 0; i < kCount; ++i) LoadPngResource(kPictureIds[i], &m_pictures[i]);
    for (int i = 0; i < 2; ++i)
        if (LoadPngResourceFrameBuffer(kGraticuleIds[i], &m_graticule[i])) TurnOver(m_graticule[i]);
}

void CMonitorPictures::PaintBackground(CDC& dc, const CMonitorLayout& layout, int cx, int cy, bool bPanel) const
{
    dc.FillSolidRect(0, 0, cx, cy, RGB(85, 85, 85));
    const CMonitorMetrics& m = layout.Metrics();
    const CMonitorPlaces p = layout.Place(cx, cy, bPanel);
    const int fw = p.nFrameWidth, fh = p.nFrameHeight, bw = m.nFrameW, bh = m.nFrameH;
    // A window narrower than two corners gives the stretched edges a negative width; those are
    // skipped, as are pictures that did not load.
    auto draw = [&](int nPicture, int x, int y, int w, int h) {
        if (!m_pictures[nPicture].IsNull() && w > 0 && h > 0) m_pictures[nPicture].Draw(dc, x, y, w, h);
    };
    draw(kTopLeft, 0, 0, bw, bh);
    draw(kTop, bw, 0, fw - 2 * bw, bh);
    draw(kTopRight, fw - bw, 0, bw, bh);
    draw(kLeft, 0, bh, bw, fh - 2 * bh);
    draw(kRight, fw - bw, bh, bw, fh - 2 * bh);
    draw(kBottomLeft, 0, fh - bh, bw, bh);
    draw(kBottom, bw, fh - bh, fw - 2 * bw, bh);
    draw(kBottomRight, fw - bw, fh - bh, bw, bh);
    draw(kPanelLeft, 0, fh, bw, m.nPanelH);
    draw(kPanelMiddle, bw, fh, fw - 2 * bw, m.nPanelH);
    draw(kPanelRight, fw - bw, fh, bw, m.nPanelH);
    const RECT& a = p.rcArrow;
    draw(bPanel ? kArrowLeft : kArrowRight, a.left, a.top, a.right - a.left, a.bottom - a.top);
}
