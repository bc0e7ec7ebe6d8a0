/*
 * Draws text into an in-memory page of 32-bit pixels. DrawText renders the string into a fresh
 * one-bit mask, finds the box of the set bits and lets Paint write a colour wherever a test on
 * that mask holds. Create has to succeed first, because it sizes the pixel buffer; until then
 * DrawText returns 0. The font and both effects stay on the page and shape later DrawText calls,
 * not pixels already painted. CopyOut reads the result back.
 */
#include "scene3d/gdifd64/GdiFd.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/CodePage.h"
#include "platform/GdiText.h"

namespace {

constexpr int kMaxSide = 1024;

class CPage final : public CGdiFdPage {
public:
    ~CPage()
    {
        if (m_hFont) DeleteObject(m_hFont);
    }

    int Create(void*, int nWidth, int nHeight) override
    {
        // The size is checked before anything is stored, so a refused call leaves the earlier page
        // as it was.
        if (nWidth < 1 || nHeight < 1 || nWidth > kMaxSide || nHeight > kMaxSide) return -1;
        m_nWidth = nWidth;
        m_nHeight = nHeight;
        m_pixels.assign(size_t(nWidth) * nHeight, 0);
        return 0;
    }

    int SetFont(const char* pszFace, int32_t nHeight, int32_t nWidth, int32_t nWeight, int32_t bItalic) override
    {
        LOGFONTW lf {};
        lf.lfHeight = nHeight;
        lf.lfWidth = nWidth;
        lf.lfWeight = nWeight;
        lf.lfItalic = bItalic ? 1 : 0;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        const std::u16string face = pszFace ? kw::Cp932ToUtf16(pszFace) : std::u16string();
        // The struct starts zeroed, so copying at most LF_FACESIZE - 1 units leaves a terminating
        // null; a longer face name is cut.
        const size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
        std::memcpy(lf.lfFaceName, face.data(), n * sizeof(char16_t));
        HFONT hFont = CreateFontIndirectW(&lf);
        if (!hFont) return -1;
        // The old font goes once its successor exists, so a failed call keeps the previous one.
        if (m_hFont) DeleteObject(m_hFont);
        m_hFont = hFont;
        return 0;
    }

    void Reserved3() override {}

    int DrawText(int nLeft, int nTop, int nRight, int nBottom, const char* pszText, uint32_t nColour,
                 int32_t nFormat) override
    {
        if (m_pixels.empty() || !pszText) return 0;
        // Mask rows are padded to whole 32-bit words: a width of 33 gives (33 + 31) / 32 * 4 = 8
        // bytes.
        const int nLine = (m_nWidth + 31) / 32 * 4;
        std::vector<uint8_t> mask(size_t(nLine) * m_nHeight, 0);
        CKwTextDC dc;
        if (m_hFont) dc.SelectObject(m_hFont);
        dc.SelectBitmap(mask.data(), m_nWidth, m_nHeight, nLine);
        RECT rc {nLeft, nTop, nRight, nBottom};
        const std::u16string text = kw::Cp932ToUtf16(pszText);
        // DT_CALCRECT is stripped because with it DrawTextW would measure without drawing, and the
        // mask would stay blank.
        const int nDrawn = DrawTextW(&dc, text.c_str(), -1, &rc, static_cast<UINT>(nFormat) & ~DT_CALCRECT);
        // The leftmost pixel is the high bit: x = 10 tests byte 1 with 0x80 >> 2. Positions off
        // the page count as blank, which lets the shadow and edge tests probe past the borders.
        auto bit = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight &&
                   (mask[size_t(y) * nLine + x / 8] & (0x80 >> (x % 8))) != 0;
        };
        // Only the box of the ink (grown by the effects) is visited.
        int bx0 = m_nWidth, by0 = m_nHeight, bx1 = -1, by1 = -1;
        for (int y = 0; y < m_nHeight; ++y)
            for (int x = 0; x < m_nWidth; ++x)
                if (bit(x, y)) {
                    bx0 = std::min(bx0, x), bx1 = std::max(bx1, x);
                    by0 = std::min(by0, y), by1 = std::max(by1, y);
                }
        if (bx1 < 0) return nDrawn;
        // Right and bottom are exclusive: ink in column 5 alone gives left 5 and right 6.
        m_box = {bx0, by0, bx1 + 1, by1 + 1};
        // Shadow first, then the edge, then the text, each over the last.
        if (m_nShadow != 0)
            Paint([&](int x, int y) { return bit(x - m_nShadow, y - m_nShadow); }, m_nShadowColour, m_nShadow);
        if (m_nEdge > 0) {
            const int e = m_nEdge;
            Paint(
                [&](int x, int y) {
                    // A pixel belongs to the edge when ink lies within e steps on both axes, so
                    // the edge has square corners; e = 2 probes up to 25 positions.
                    for (int dy = -e; dy <= e; ++dy)
                        for (int dx = -e; dx <= e; ++dx)
                            if (bit(x + dx, y + dy)) return true;
                    return false;
                },
                m_nEdgeColour, e);
        }
        Paint(bit, nColour, 0);
        return nDrawn;
    }

    void Clear(uint32_t nColour) override { std::fill(m_pixels.begin(), m_pixels.end(), nColour); }

    int CopyOut(int x, int y, int nWidth, int nHeight, void* pDestination) override
    {
        if (!pDestination || nWidth <= 0 || nHeight <= 0 || nWidth > kMaxSide || nHeight > kMaxSide) return -1;
        auto* pDst = static_cast<uint32_t*>(pDestination);
        for (int r = 0; r < nHeight; ++r) {
            const int sy = y + r;
            if (sy < 0 || sy >= m_nHeight) continue;
            const int x0 = std::max(x, 0), x1 = std::min(x + nWidth, m_nWidth);
            if (x0 >= x1) continue;
            // With x = -2 and nWidth = 10, x0 is 0, so copying starts at the third pixel of the
            // destination row and the first two keep their contents.
            std::memcpy(pDst + size_t(r) * nWidth + (x0 - x), m_pixels.data() + size_t(sy) * m_nWidth + x0,
                        size_t(x1 - x0) * 4);
        }
        return 0;
    }

    void SetEffect1(int32_t nSize, uint32_t nColour, int32_t) override
    {
        // A wider edge than this would cost more than it shows.
        m_nEdge = std::clamp(nSize, 0, 16);
        m_nEdgeColour = nColour;
    }

    void SetEffect2(int32_t nOffset, uint32_t nColour, int32_t) override
    {
        m_nShadow = std::clamp(nOffset, -kMaxSide, kMaxSide);
        m_nShadowColour = nColour;
    }

private:
    // Over the ink's box grown by nGrow pixels on every side.
    template <class F> void Paint(F covered, uint32_t nColour, int nGrow)
    {
        // A negative shadow offset moves up and left, hence the absolute value. The box grows on
        // both sides and the test picks the exact pixels.
        const int g = std::abs(nGrow);
        const int y0 = std::max(0, m_box.top - g), y1 = std::min(m_nHeight, m_box.bottom + g);
        const int x0 = std::max(0, m_box.left - g), x1 = std::min(m_nWidth, m_box.right + g);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (covered(x, y)) m_pixels[size_t(y) * m_nWidth + x] = nColour;
    }

    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<uint32_t> m_pixels;
    HFONT m_hFont = nullptr;
    RECT m_box {};
    int m_nEdge = 0;
    uint32_t m_nEdgeColour = 0;
    int m_nShadow = 0;
    uint32_t m_nShadowColour = 0;
};

} // namespace

extern "C" CGdiFdPage* GdiFdCreatePage() { return new (std::nothrow) CPage; }

// The cast is needed because the interface's destructor is protected and not virtual.
extern "C" void GdiFdReleasePage(CGdiFdPage* pPage) { delete static_cast<CPage*>(pPage); }
