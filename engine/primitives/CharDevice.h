#pragma once
// The device context a character is measured and drawn on: font lookup,
// font objects, text metrics, glyph outlines and the glyph index of a
// shaped cluster. The font engine's in the library, a fake with exact
// numbers in tests. Fonts are handles the device hands out; -1 is none.

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/GdiText.h"
#include "platform/WinTypes.h"

class IKWCharDevice {
public:
    virtual ~IKWCharDevice() = default;
    // 0 and the family's LOGFONTW, else a failure code with plf untouched.
    virtual int LookupFace(HWND hWnd, const char16_t* pszFace, LOGFONTW* plf) = 0;
    virtual int CreateFont(const LOGFONTW& lf) = 0;
    virtual void DeleteFont(int nFont) = 0;
    // Returns the font selected before.
    virtual int SelectFont(int nFont) = 0;
    virtual BOOL GetTextMetrics(TEXTMETRICW* ptm) = 0;
    // GetGlyphOutlineW on the selected font.
    virtual DWORD GetGlyphOutline(UINT uChar, UINT uFormat, GLYPHMETRICS* pgm, DWORD cbBuffer, void* pvBuffer,
                                  const MAT2* pmat2) = 0;
    // The glyph index of a character of several code units on the selected
    // font, 0xFFFF when shaping fails.
    virtual WORD GetGlyphIndex(const CString& str) = 0;
};

// The display device over the GDI text layer, made per rasterisation.
// Face lookups and font objects are kept for the process, since the font
// set does not change while it runs.
class CKWGdiCharDevice : public IKWCharDevice {
public:
    CKWGdiCharDevice() = default;
    ~CKWGdiCharDevice() override;
    CKWGdiCharDevice(const CKWGdiCharDevice&) = delete;
    CKWGdiCharDevice& operator=(const CKWGdiCharDevice&) = delete;

    int LookupFace(HWND hWnd, const char16_t* pszFace, LOGFONTW* plf) override;
    // The same answer without a device, for readers that only ask whether a
    // face is there and of which character set.
    static int FindFace(HWND hWnd, const char16_t* pszFace, LOGFONTW* plf);
    int CreateFont(const LOGFONTW& lf) override;
    void DeleteFont(int nFont) override;
    int SelectFont(int nFont) override;
    BOOL GetTextMetrics(TEXTMETRICW* ptm) override { return m_dc.GetTextMetricsW(ptm); }
    DWORD GetGlyphOutline(UINT uChar, UINT uFormat, GLYPHMETRICS* pgm, DWORD cbBuffer, void* pvBuffer,
                          const MAT2* pmat2) override
    {
        return m_dc.GetGlyphOutlineW(uChar, uFormat, pgm, cbBuffer, pvBuffer, pmat2);
    }
    WORD GetGlyphIndex(const CString& str) override;

private:
    struct CFontSlot {
        HFONT hFont;
        bool bKept;  // one of the process's kept fonts: never deleted here
    };
    CKwTextDC m_dc;
    std::vector<CFontSlot> m_fonts;
    int m_nSelected = -1;
};

// The glyph index the shaper gives for the first item of str on hdc's
// font. The script cache is the caller's: it starts empty and the caller
// frees it with ScriptFreeCache afterwards. A failure is logged and gives
// 0xFFFF.
WORD GetGlyphIndicesFromWChar(const CString& str, HDC hdc, SCRIPT_CACHE& cache);
