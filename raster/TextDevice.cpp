/*
 * Forwards a layout's font, measuring and drawing calls to one DC, whose selected font and bitmap
 * carry over from call to call; fonts are kept until destruction, so their numbers stay valid.
 */
#include "raster/TextDevice.h"

#include "raster/KWFont.h"
#include "raster/KWMonoBitmap.h"

CKWGdiTextDevice::~CKWGdiTextDevice()
{
    // The DC lets go of its font first, so that none is deleted while selected.
    m_dc.SelectObject(nullptr);
    for (HFONT hFont : m_fonts) DeleteObject(hFont);
}

int CKWGdiTextDevice::LookupFace(const char16_t* pszFace, LOGFONTW* plf)
{
    return CKWFont().GetFontLogfont(m_hWnd, pszFace, plf);
}

int CKWGdiTextDevice::CreateFont(const LOGFONTW& lf)
{
    // A font the engine refuses stays null; the DC then measures and draws
    // nothing with it.
    m_fonts.push_back(CreateFontIndirectW(&lf));
    m_dc.SelectObject(m_fonts.back());
    // The number is the index in m_fonts: the first font is 0, and a refused one uses up a number
    // too.
    return static_cast<int>(m_fonts.size()) - 1;
}

void CKWGdiTextDevice::SelectFont(int nFont)
{
    if (nFont >= 0 && nFont < static_cast<int>(m_fonts.size())) m_dc.SelectObject(m_fonts[nFont]);
}

TEXTMETRICW CKWGdiTextDevice::GetTextMetrics()
{
    TEXTMETRICW tm{};
    m_dc.GetTextMetricsW(&tm);
    return tm;
}

SIZE CKWGdiTextDevice::GetTextExtent(const char16_t* psz, int nCount)
{
    SIZE size{};
    m_dc.GetTextExtentPoint32W(psz, nCount, &size);
    return size;
}

void CKWGdiTextDevice::SelectBitmap(CKWMonoBitmap* pBmp)
{
    if (pBmp && pBmp->m_pData) {
        m_dc.SelectBitmap(pBmp->m_pData, pBmp->m_nWidth, pBmp->m_nHeight, static_cast<LONG>(pBmp->m_dwLineByte));
    } else {
        m_dc.SelectBitmap(nullptr, 0, 0, 0);
    }
}
