#pragma once
// gdifd64: drawing pages for the 3D server's text. A page is 1024 x 1024
// pixels of 4 bytes (blue, green, red, alpha); text is drawn with the GDI
// text stand-in into a mask and coloured in, optionally over an edge and a
// shadow. Colours are packed alpha << 24 | red << 16 | green << 8 | blue,
// which is the pixel's own byte order in memory.
//
// The library exports two functions (ordinal 1 and ordinal 2 of the
// outside library it stands in for): one makes a page object, the other
// releases it. The page's operations keep the order of its interface.

#include <cstdint>

class CGdiFdPage {
public:
    // The page's size (at most 1024 x 1024); the device context is not
    // needed for drawing here. 0, or -1 for a size outside 1..1024.
    virtual int Create(void* hDC, int nWidth, int nHeight) = 0;
    // A font from the face (CP932 text) and four parameters: height (as
    // LOGFONT's lfHeight), width, weight and italic (non-zero). 0, or -1.
    virtual int SetFont(const char* pszFace, int32_t nHeight, int32_t nWidth, int32_t nWeight, int32_t bItalic) = 0;
    virtual void Reserved3() = 0;
    // The text (CP932) laid out in the rectangle with the DrawText flags of
    // the draw parameter, in the colour, over the edge and shadow that are
    // set. Returns the text's height, 0 when nothing could be drawn.
    virtual int DrawText(int nLeft, int nTop, int nRight, int nBottom, const char* pszText, uint32_t nColour,
                         int32_t nFormat) = 0;
    virtual void Clear(uint32_t nColour) = 0;
    // The rectangle, rows top first, 4 bytes a pixel, into pDestination;
    // the parts outside the page are left as they were. 0, or -1 for an
    // empty rectangle or no destination.
    virtual int CopyOut(int x, int y, int nWidth, int nHeight, void* pDestination) = 0;
    // Effect 1: an edge of nSize pixels round the text in the colour (0
    // switches it off); the third value is not used.
    virtual void SetEffect1(int32_t nSize, uint32_t nColour, int32_t nUnused) = 0;
    // Effect 2: a shadow offset nOffset pixels right and down in the colour
    // (0 switches it off); the third value is not used.
    virtual void SetEffect2(int32_t nOffset, uint32_t nColour, int32_t nUnused) = 0;

protected:
    ~CGdiFdPage() = default;
};

extern "C" {
// ordinal 1
CGdiFdPage* GdiFdCreatePage();
// ordinal 2; null is ignored.
void GdiFdReleasePage(CGdiFdPage* pPage);
}
