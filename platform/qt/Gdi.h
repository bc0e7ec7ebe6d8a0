#pragma once
// The GDI and MFC drawing facilities of the editor over Qt: a device
// context over a 32-bit image, the paint and memory device contexts of a
// widget, the framework image object and the system metrics. Pixels are
// 32-bit BGRA words with the alpha byte high, as in a DIB section; right and
// bottom edges of rectangles are exclusive.

#include <memory>

#include "platform/CString.h"
#include "platform/DrawTextFlags.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class QFont;
class QImage;
class QWidget;

constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;

// The Windows defaults at 96 dots per inch, scaled by the primary screen's
// factor; 0 for a metric the editor does not use.
int GetSystemMetrics(int nIndex);

// A device context drawing into a 32-bit image. Either bound to an image
// owned elsewhere, or owning a bitmap of its own (a memory device context
// with a compatible bitmap selected).
class CDC {
public:
    explicit CDC(QImage* pTarget);
    // A bitmap of its own, zero-filled (transparent black); an empty size
    // gives a device context without pixels that draws nothing.
    CDC(int nWidth, int nHeight);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    QImage* GetImage() const { return m_pImage; }
    int GetWidth() const;
    int GetHeight() const;
    // The 32-bit word of one pixel, or null outside the bitmap.
    DWORD* GetPixelAddress(int x, int y) const;

    void FillSolidRect(const RECT& rc, COLORREF cr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF cr);
    // Solid fill of a polygon without an outline and without smoothing.
    void FillPolygon(const POINT* pts, int nCount, COLORREF cr);
    COLORREF GetPixel(int x, int y) const;     // CLR_INVALID (0xFFFFFFFF) outside
    COLORREF SetPixel(int x, int y, COLORREF cr);
    // SRCCOPY of a rectangle of another device context, clipped to both.
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, const CDC* pSrc, int xSrc, int ySrc);
    // AC_SRC_OVER with AC_SRC_ALPHA and constant alpha 255: the source is
    // premultiplied; a size change stretches it first.
    BOOL AlphaBlend(int x, int y, int nWidth, int nHeight, const CDC* pSrc, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight);
    // The dotted XOR frame of a focused control; drawing it twice removes it.
    void DrawFocusRect(const RECT& rc);

    COLORREF SetTextColor(COLORREF cr);
    COLORREF GetTextColor() const { return m_crText; }
    COLORREF SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const { return m_crBack; }
    int SetBkMode(int nMode);
    void SelectFont(const QFont& font);
    QFont GetFont() const;
    BOOL GetTextMetrics(TEXTMETRICW* ptm) const;
    // Whether the current font has a glyph for the character.
    bool HasGlyph(char16_t ch) const;
    // Returns the text's height; with DT_CALCRECT only measures and sets
    // the rectangle's right and bottom to the text's extent.
    int DrawText(const CString& str, RECT* prc, UINT nFormat);

protected:
    void Attach(QImage* pTarget) { m_pImage = pTarget; }

private:
    struct CImpl;
    std::unique_ptr<CImpl> m_pImpl;
    QImage* m_pImage = nullptr;
    COLORREF m_crText = 0;
    COLORREF m_crBack = 0xFFFFFF;
    int m_nBkMode = OPAQUE;
};

// The device context of one paint of a widget: drawn into a transparent
// image of the widget's size, composited onto the widget when it ends.
// Only made inside the widget's paint event.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(QWidget* pWnd);
    ~CPaintDC() override;

private:
    QWidget* m_pWnd;
    std::unique_ptr<QImage> m_pOwn;
};

// Painting into a memory bitmap of the widget's client size, copied onto the
// given device context in one piece when it ends, so a control never shows
// a half-painted state.
class CMemDC {
public:
    CMemDC(CDC& dc, QWidget* pWnd);
    ~CMemDC();
    CDC& GetDC() { return *m_pMem; }

private:
    CDC& m_dc;
    std::unique_ptr<CDC> m_pMem;
};

// The framework image object for 32-bit pictures. Pixels are kept as
// loaded; with the alpha flag set the owner has premultiplied them and Draw
// alpha-blends, otherwise Draw copies.
class CImage {
public:
    CImage();
    ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Decodes a picture file held in memory (PNG and the other formats the
    // image decoder knows) as a 32-bit image. 0 on success, -1 otherwise,
    // the image then left empty.
    int Load(const BYTE* pData, size_t cbData);
    void Destroy();
    bool IsNull() const;
    int GetWidth() const;
    int GetHeight() const;
    int GetBPP() const;
    DWORD* GetPixelAddress(int x, int y) const;
    // The other image's picture and alpha flag. The pixels stay shared
    // until either image's pixels are asked for to be written.
    void CopyFrom(const CImage& other);
    void SetHasAlphaChannel(bool bHasAlpha) { m_bHasAlpha = bHasAlpha; }
    bool HasAlphaChannel() const { return m_bHasAlpha; }
    // Stretched to the destination size; nothing for an empty image.
    BOOL Draw(CDC& dc, int xDest, int yDest, int nDestWidth, int nDestHeight) const;

private:
    std::unique_ptr<QImage> m_pImage;
    bool m_bHasAlpha = false;
};
