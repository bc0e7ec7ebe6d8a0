#include "engine/primitives/CharDevice.h"

#include "raster/KWFont.h"
#include "system/base/VyrLog.h"

CKWGdiCharDevice::~CKWGdiCharDevice()
{
    m_dc.SelectObject(nullptr);
    for (HFONT hFont : m_fonts)
        if (hFont) DeleteObject(hFont);
}

int CKWGdiCharDevice::LookupFace(HWND hWnd, const char16_t* pszFace, LOGFONTW* plf)
{
    return CKWFont().GetFontLogfont(hWnd, pszFace, plf);
}

int CKWGdiCharDevice::CreateFont(const LOGFONTW& lf)
{
    // A font the engine refuses stays null; the DC then measures nothing
    // with it and glyph calls fail.
    m_fonts.push_back(CreateFontIndirectW(&lf));
    return int(m_fonts.size()) - 1;
}

void CKWGdiCharDevice::DeleteFont(int nFont)
{
    if (nFont < 0 || nFont >= int(m_fonts.size()) || !m_fonts[nFont]) return;
    if (nFont == m_nSelected) {
        m_dc.SelectObject(nullptr);
        m_nSelected = -1;
    }
    DeleteObject(m_fonts[nFont]);
    m_fonts[nFont] = nullptr;
}

int CKWGdiCharDevice::SelectFont(int nFont)
{
    const int nPrev = m_nSelected;
    if (nFont >= 0 && nFont < int(m_fonts.size())) {
        m_dc.SelectObject(m_fonts[nFont]);
        m_nSelected = nFont;
    } else {
        m_dc.SelectObject(nullptr);
        m_nSelected = -1;
    }
    return nPrev;
}

WORD CKWGdiCharDevice::GetGlyphIndex(const CString& str)
{
    SCRIPT_CACHE cache = nullptr;
    const WORD nIndex = GetGlyphIndicesFromWChar(str, &m_dc, cache);
    ScriptFreeCache(&cache);
    return nIndex;
}

WORD GetGlyphIndicesFromWChar(const CString& str, HDC hdc, SCRIPT_CACHE& cache)
{
    (void)cache;
    // The shaper itemises and shapes in one pass and fails only at the
    // shaping; that failure is reported with the generic failure code.
    constexpr uint32_t E_FAIL_CODE = 0x80004005u;
    const WORD nIndex = hdc ? hdc->GetFirstGlyphIndex(str.GetString(), str.GetLength()) : WORD(0xFFFF);
    if (nIndex == 0xFFFF) {
        CString strMsg;
        strMsg.Format(u"ScriptShape failed: 0x%08X", E_FAIL_CODE);
        CVyrLog::AddGlobalLog(0, 0, u"GetGlyphIndicesFromWChar", strMsg, 1);
    }
    return nIndex;
}
