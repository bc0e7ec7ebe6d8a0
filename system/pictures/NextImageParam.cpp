/*
 * Draws the title box and the information line of the next caption in two steps: the text goes
 * into a one-bit bitmap, and PutMonoBitmap then turns the bits into two flat colours in the frame.
 * The setters store their values unchecked and the drawing methods do not test them as a whole, so
 * callers ask IsNextTitleValid and IsNextInfoValid first. PrepareFrame comes before the drawing,
 * because nothing is painted into a frame without pixels. The format number behind m_nFormat
 * decides the frame size that all the checks use.
 */
#include "system/pictures/NextImageParam.h"

#include <algorithm>

#include "platform/CString.h"
#include "platform/GdiText.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWMonoBitmap.h"
#include "system/output/OutputCapto.h"

namespace {

// The rest of the array is filled with zeros, so the name is terminated and nothing of a longer
// earlier face remains. A null face gives an empty name.
void CopyFace(char16_t (&szDst)[32], const char16_t* pszFace)
{
    size_t n = 0;
    for (; pszFace && pszFace[n] && n < std::size(szDst) - 1; ++n) szDst[n] = pszFace[n];
    std::fill(szDst + n, std::end(szDst), u'\0');
}

// The font of the next-image texts: nSize as the cell height.
HFONT CreateCaptionFont(const char16_t* pszFace, int nSize)
{
    // Zeroing matters for the face name too: at most 31 of its 32 characters are copied below, so
    // the last one stays the terminator.
    LOGFONTW lf{};
    // GDI reads a positive height as the cell height and a negative one as the character height,
    // so the sign of nSize changes the size of the text.
    lf.lfHeight = nSize;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    // The length is taken without a null test: pszFace must be a terminated string, which the
    // member arrays are through CopyFace.
    const size_t nFace = std::min(std::char_traits<char16_t>::length(pszFace), std::size(lf.lfFaceName) - 1);
    std::copy_n(pszFace, nFace, lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

// The DC draws into the bitmap; set bits are ink.
void SelectMono(CKwTextDC& dc, CKWMonoBitmap& bitmap)
{
    dc.SelectBitmap(bitmap.m_pData, bitmap.m_nWidth, bitmap.m_nHeight, static_cast<LONG>(bitmap.m_dwLineByte));
}

} // namespace

void CNextImageParam::SetTitleParam(const char16_t* pszFace, int nSize, DWORD dwColor, int x, int y, int nWidth,
                                    int nHeight, DWORD dwBackColor)
{
    CopyFace(m_szTitleFace, pszFace);
    m_nTitleSize = nSize;
    m_dwTitleColor = dwColor;
    m_nTitleX = x;
    m_nTitleY = y;
    m_nTitleWidth = nWidth;
    m_nTitleHeight = nHeight;
    m_dwTitleBackColor = dwBackColor;
}

void CNextImageParam::SetInfoParam(const char16_t* pszFace, int nSize, DWORD dwColor, int x, int y, int nAlign,
                                   DWORD dwBackColor)
{
    CopyFace(m_szInfoFace, pszFace);
    m_nInfoSize = nSize;
    m_dwInfoColor = dwColor;
    m_nInfoX = x;
    m_nInfoY = y;
    m_nInfoAlign = nAlign;
    m_dwInfoBackColor = dwBackColor;
}

void CNextImageParam::PrepareFrame(CKWFrameBuffer* pFb) const
{
    if (pFb == nullptr) return;
    const LONG nWidth = COutputCapto::GetFrameWidth(m_nFormat), nHeight = COutputCapto::GetFrameHeight(m_nFormat);
    if (!pFb->IsBuffer() && static_cast<LONG>(pFb->GetWidth()) == nWidth &&
        static_cast<LONG>(pFb->GetHeight()) == nHeight) {
        pFb->Clear();
        return;
    }
    pFb->DeleteFrameBuffer();
    pFb->CreateFrameBuffer(nWidth, nHeight, 1);
}

bool CNextImageParam::IsNextTitleValid() const
{
    // Sums in 64 bits: a box near the limits of int must not wrap into range.
    const int64_t nFrameWidth = COutputCapto::GetFrameWidth(m_nFormat);
    const int64_t nFrameHeight = COutputCapto::GetFrameHeight(m_nFormat);
    // A box may touch the frame's edge: in a frame 1920 wide, x 100 with width 1820 passes and
    // width 1821 does not. The font size is only required not to be 0.
    return m_nTitleSize != 0 && m_nTitleWidth > 0 && m_nTitleHeight > 0 && m_nTitleX >= 0 && m_nTitleY >= 0 &&
           int64_t{m_nTitleX} + m_nTitleWidth <= nFrameWidth && int64_t{m_nTitleY} + m_nTitleHeight <= nFrameHeight;
}

bool CNextImageParam::IsNextInfoValid() const
{
    // The position is an anchor and may lie on the far edge itself, since with alignment 1 it is
    // the bottom-right corner of the text. The text's own size is not known here; whether the line
    // fits is decided when PutMonoBitmap is called.
    return m_nInfoSize != 0 && m_nInfoX >= 0 && m_nInfoY >= 0 && m_nInfoX <= COutputCapto::GetFrameWidth(m_nFormat) &&
           m_nInfoY <= COutputCapto::GetFrameHeight(m_nFormat) && m_nInfoAlign >= 0 && m_nInfoAlign <= 2;
}

void CNextImageParam::DrawNextTitle(const char16_t* pszTitle, CKWFrameBuffer* pFb) const
{
    if (pszTitle == nullptr || pFb == nullptr) return;
    CKWMonoBitmap bitmap;
    // The bitmap has the size of the box, not of the text, so that the background colour fills the
    // whole box.
    if (bitmap.Create(m_nTitleWidth, m_nTitleHeight) != 0) return;
    HFONT hFont = CreateCaptionFont(m_szTitleFace, m_nTitleSize);
    if (hFont) {
        CKwTextDC dc;
        dc.SelectObject(hFont);
        SelectMono(dc, bitmap);
        RECT rc{0, 0, m_nTitleWidth, m_nTitleHeight};
        // First pass only measures: the box width sets where lines break, and rc comes back with
        // the size of the wrapped text.
        DrawTextW(&dc, pszTitle, -1, &rc, DT_CALCRECT | DT_WORDBREAK);
        const LONG nTextWidth = rc.right - rc.left, nTextHeight = rc.bottom - rc.top;
        // Centres the block as a whole; its lines stay left-aligned within it. A 600 x 80 text in
        // an 800 x 200 box starts at 100, 60. A text higher than the box gets a negative top and
        // runs over equally above and below.
        rc.left = (m_nTitleWidth - nTextWidth) / 2;
        rc.top = (m_nTitleHeight - nTextHeight) / 2;
        rc.right = rc.left + nTextWidth;
        rc.bottom = rc.top + nTextHeight;
        DrawTextW(&dc, pszTitle, -1, &rc, DT_WORDBREAK);
        // The font is taken out of the DC first, because GDI objects must not be deleted while
        // selected.
        dc.SelectObject(nullptr);
        DeleteObject(hFont);
    }
    PutMonoBitmap(pFb, &bitmap, m_nTitleX, m_nTitleY, m_dwTitleBackColor, m_dwTitleColor);
}

void CNextImageParam::DrawNextInfo(BOOL bMark, const char16_t* pszPrefix, int nTake, int nTotal,
                                   CKWFrameBuffer* pFb) const
{
    if (pFb == nullptr) return;
    CString strLine;
    strLine.Format(u"%s%s%d/%d", bMark ? u"\u266A" : u"", pszPrefix ? pszPrefix : u"", nTake, nTotal);
    DrawNextInfoText(strLine.GetString(), pFb);
}

void CNextImageParam::DrawNextInfoText(const char16_t* pszLine, CKWFrameBuffer* pFb) const
{
    if (pszLine == nullptr || pFb == nullptr) return;
    HFONT hFont = CreateCaptionFont(m_szInfoFace, m_nInfoSize);
    if (hFont == nullptr) return;
    CKwTextDC dc;
    dc.SelectObject(hFont);
    RECT rc{0, 0, 0, 0};
    // Without DT_WORDBREAK the empty rectangle grows to the natural size of the line, and the
    // bitmap made from it keeps the background tight around the text.
    DrawTextW(&dc, pszLine, -1, &rc, DT_CALCRECT);
    const LONG nWidth = rc.right, nHeight = rc.bottom;
    CKWMonoBitmap bitmap;
    if (bitmap.Create(nWidth, nHeight) == 0) {
        SelectMono(dc, bitmap);
        DrawTextW(&dc, pszLine, -1, &rc, DT_LEFT | DT_TOP);
        int x = m_nInfoX, y = m_nInfoY;
        // Moves the anchor to the top-left corner. With alignment 2, anchor 960, 540 and a 301 x
        // 40 line, the corner is 810, 520. A line too large for its anchor gives a negative
        // corner, which PutMonoBitmap refuses.
        if (m_nInfoAlign == 1) {
            x -= nWidth;
            y -= nHeight;
        } else if (m_nInfoAlign == 2) {
            x -= nWidth / 2;
            y -= nHeight / 2;
        }
        PutMonoBitmap(pFb, &bitmap, x, y, m_dwInfoBackColor, m_dwInfoColor);
    }
    dc.SelectObject(nullptr);
    DeleteObject(hFont);
}

void PutMonoBitmap(CKWFrameBuffer* pFb, const CKWMonoBitmap* pBitmap, int x, int y, DWORD dwBackColor,
                   DWORD dwForeColor)
{
    if (pFb == nullptr || pBitmap == nullptr || pFb->IsBuffer() || pBitmap->m_pData == nullptr || x < 0 || y < 0)
        return;
    const int64_t nFrameWidth = pFb->GetWidth(), nFrameHeight = pFb->GetHeight();
    // Added in 64 bits so that a position near the limit of int cannot wrap and pass the test.
    if (x + int64_t{pBitmap->m_nWidth} > nFrameWidth || y + int64_t{pBitmap->m_nHeight} > nFrameHeight) return;
    for (LONG r = 0; r < pBitmap->m_nHeight; ++r) {
        // Rows are stepped by the bitmap's own line length in bytes, which may be more than the
        // width needs.
        const BYTE* pRow = pBitmap->m_pData + static_cast<size_t>(r) * pBitmap->m_dwLineByte;
        DWORD* pDst = pFb->GetBufferDWord() + static_cast<size_t>(y + r) * pFb->GetWidth() + x;
        // The leftmost pixel is the highest bit of a byte: column 10 is in byte 1 under mask 0x20.
        for (LONG c = 0; c < pBitmap->m_nWidth; ++c)
            pDst[c] = (pRow[c >> 3] & (0x80 >> (c & 7))) ? dwForeColor : dwBackColor;
    }
}
