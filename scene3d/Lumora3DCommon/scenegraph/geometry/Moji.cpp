/*
 * Fetches the native outline of one glyph from the font engine and hands it over as a heap buffer
 * that TdOutline::Build can walk. SetDefault or SetParam fills m_glyph first; GetOutline then
 * reads font, matrix, code and index flag from that record and leaves it unchanged.
 */
#include "scene3d/Lumora3DCommon/scenegraph/geometry/Moji.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>

#include "platform/GdiText.h"

void TdMoji::SetDefault()
{
    SetCommonDefaults();
    LOGFONTW& lf = m_glyph.lf;
    lf = LOGFONTW{};
    lf.lfHeight = 240;
    lf.lfWeight = 400;
    lf.lfCharSet = DEFAULT_CHARSET;
    const char16_t szFace[] = u"MS ゴシック";
    std::copy_n(szFace, std::min<size_t>(std::size(szFace), LF_FACESIZE), lf.lfFaceName);
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    // A FIXED holds its fraction before its whole part, so {0, 1} is 1.0.
    m_glyph.mat = MAT2{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
}

void TdMoji::SetParam(const void* pParam) { std::memcpy(&m_glyph, pParam, sizeof m_glyph); }

uint8_t* TdMoji::GetOutline(int32_t* pnSize)
{
    *pnSize = 0;
    HFONT hFont = CreateFontIndirectW(&m_glyph.lf);
    if (!hFont) return nullptr;
    // A text DC stands in for the display's: it has no mapping or graphics
    // modes, and its glyphs are in pixels at the font's height already.
    CKwTextDC dc;
    dc.SelectObject(hFont);
    const UINT uFormat = m_glyph.nGlyphIndex == 1 ? (GGO_NATIVE | GGO_GLYPH_INDEX) : GGO_NATIVE;
    GLYPHMETRICS gm{};
    uint8_t* pBuffer = nullptr;
    // The call without a buffer returns only the byte size. A glyph without contours, such as a
    // space, gives 0, so the result stays null and Build answers -1.
    const DWORD nSize = dc.GetGlyphOutlineW(m_glyph.nCode, uFormat, &gm, 0, nullptr, &m_glyph.mat);
    if (nSize != GDI_ERROR && nSize > 0 && nSize < static_cast<DWORD>(std::numeric_limits<int32_t>::max())) {
        pBuffer = new (std::nothrow) uint8_t[size_t{nSize} + 1];
        if (pBuffer) {
            std::memset(pBuffer, 0, nSize);
            if (dc.GetGlyphOutlineW(m_glyph.nCode, uFormat, &gm, nSize, pBuffer, &m_glyph.mat) == GDI_ERROR) {
                delete[] pBuffer;
                pBuffer = nullptr;
            } else {
                *pnSize = static_cast<int32_t>(nSize);
            }
        }
    }
    DeleteObject(dc.SelectObject(nullptr));
    return pBuffer;
}
