#pragma once
// What the GDI text tests share: a LOGFONTW of a face and size, and a DC
// with that font selected.

#include <algorithm>
#include <string>

#include "platform/GdiText.h"

namespace kwgditest {

inline LOGFONTW Font(const char16_t* pszFace, LONG nHeight, LONG nWidth = 0, LONG nEscapement = 0)
{
    LOGFONTW lf{};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfWeight = FW_NORMAL;
    std::u16string face(pszFace);
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    return lf;
}

// A DC with one font selected; the font goes with it.
struct CFontDC {
    explicit CFontDC(const LOGFONTW& lf) : hFont(CreateFontIndirectW(&lf)) { dc.SelectObject(hFont); }
    ~CFontDC() { DeleteObject(dc.SelectObject(nullptr)); }
    CKwTextDC dc;
    HFONT hFont;
};

} // namespace kwgditest
