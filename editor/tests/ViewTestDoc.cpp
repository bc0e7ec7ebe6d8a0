/*
 * Gives the view a cw × ch picture of the caption by sampling the rectangle x, y, w, h of the
 * engine's composite, nearest pixel, into a member buffer that is rebuilt only when the size
 * changes.
 */
#include "editor/tests/ViewTestDoc.h"

#include <vector>

CKWFrameBuffer* CViewTestDoc::GetDisplayImage(int x, int y, int w, int h, int cw, int ch)
{
    int dx = 0, dy = 0;
    CKWFrameBuffer* pComposite = m_cmd.GetViewImage(0, 0, dx, dy, 0);
    const CSize size = m_display.GetWH();
    if (size.cx != cw || size.cy != ch) {
        m_display.DeleteFrameBuffer();
        if (m_display.CreateFrameBuffer(cw, ch, 0) != 0) return nullptr;
    }
    // Points outside the composite are skipped below and keep this colour.
    m_display.ClearCol(m_dwOutside);
    if (pComposite == nullptr || pComposite->IsBuffer() || cw <= 0 || ch <= 0) return &m_display;
    const CSize src = pComposite->GetWH();
    const DWORD* pSrc = pComposite->GetBufferDWord();
    DWORD* pDst = m_display.GetBufferDWord();
    std::vector<int> columns(cw);
    // The 64-bit product cannot overflow: w = 1920, cw = 960, i = 5 gives x + 10.
    for (int i = 0; i < cw; ++i) columns[i] = x + static_cast<int>(int64_t(i) * w / cw);
    for (int j = 0; j < ch; ++j) {
        const int sy = y + static_cast<int>(int64_t(j) * h / ch);
        if (sy < 0 || sy >= src.cy) continue;
        const DWORD* pRow = pSrc + size_t(sy) * src.cx;
        DWORD* pOut = pDst + size_t(j) * cw;
        for (int i = 0; i < cw; ++i)
            if (columns[i] >= 0 && columns[i] < src.cx) pOut[i] = pRow[columns[i]] | 0xFF000000u;
    }
    return &m_display;
}
