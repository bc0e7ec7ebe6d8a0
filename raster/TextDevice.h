#pragma once
// The metrics and drawing a text layout needs, as a device the layout is
// given: the font engine in the library, a fake with exact numbers in
// tests. Fonts are numbered in the order they were made; making a font
// selects it.

#include <vector>

#include "platform/GdiText.h"
#include "platform/WinTypes.h"

class CKWMonoBitmap;

class IKWTextDevice {
public:
    virtual ~IKWTextDevice() = default;
    // 0 and the family's LOGFONTW, or 254 with the LOGFONTW untouched.
    virtual int LookupFace(const char16_t* pszFace, LOGFONTW* plf) = 0;
    virtual int CreateFont(const LOGFONTW& lf) = 0;
    virtual void SelectFont(int nFont) = 0;
    virtual void SetTextCharacterExtra(int nExtra) = 0;
    virtual void SetTextJustification(int nBreakExtra, int nBreakCount) = 0;
    virtual TEXTMETRICW GetTextMetrics() = 0;
    virtual SIZE GetTextExtent(const char16_t* psz, int nCount) = 0;
    // Text drawn from here on goes into this bitmap (already created and
    // cleared), set bits being ink.
    virtual void SelectBitmap(CKWMonoBitmap* pBmp) = 0;
    virtual void TextOut(int x, int y, const char16_t* psz, int nCount) = 0;
};

// The device over the GDI text layer.
class CKWGdiTextDevice : public IKWTextDevice {
public:
    explicit CKWGdiTextDevice(HWND hWnd) : m_hWnd(hWnd) {}
    ~CKWGdiTextDevice() override;
    CKWGdiTextDevice(const CKWGdiTextDevice&) = delete;
    CKWGdiTextDevice& operator=(const CKWGdiTextDevice&) = delete;

    int LookupFace(const char16_t* pszFace, LOGFONTW* plf) override;
    int CreateFont(const LOGFONTW& lf) override;
    void SelectFont(int nFont) override;
    void SetTextCharacterExtra(int nExtra) override { m_dc.SetTextCharacterExtra(nExtra); }
    void SetTextJustification(int nBreakExtra, int nBreakCount) override
    {
        m_dc.SetTextJustification(nBreakExtra, nBreakCount);
    }
    TEXTMETRICW GetTextMetrics() override;
    SIZE GetTextExtent(const char16_t* psz, int nCount) override;
    void SelectBitmap(CKWMonoBitmap* pBmp) override;
    void TextOut(int x, int y, const char16_t* psz, int nCount) override { m_dc.TextOutW(x, y, psz, nCount); }

private:
    HWND m_hWnd;
    CKwTextDC m_dc;
    std::vector<HFONT> m_fonts;
};
