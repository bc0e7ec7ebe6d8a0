/*
 * Checks DrawTextW in its two uses: with DT_CALCRECT it wraps the text and resizes the rectangle,
 * without it the wrapped lines are drawn into a 1-bit bitmap. The fixture selects one fixed-pitch
 * font into a text context, and the expected sizes are measured through that same context, so they
 * follow the font instead of fixed pixel counts. The fonts must be set up before the first one is
 * created.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FontSetup.h"
#include "platform/GdiText.h"

namespace {

class GdiDrawText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup(KW_SOURCE_DATA_DIR)); }
    void SetUp() override
    {
        // Zeroed first, since the copy below brings no terminator for the face name.
        LOGFONTW lf{};
        lf.lfHeight = 20;
        lf.lfWeight = FW_NORMAL;
        const std::u16string face = u"MS Gothic";  // fixed pitch
        std::copy(face.begin(), face.end(), lf.lfFaceName);
        m_hFont = CreateFontIndirectW(&lf);
        ASSERT_NE(m_hFont, nullptr);
        m_dc.SelectObject(m_hFont);
    }
    // SelectObject hands back the font taken out, so the font has left the context before it is
    // deleted.
    void TearDown() override { DeleteObject(m_dc.SelectObject(nullptr)); }
    LONG Extent(const std::u16string& s)
    {
        SIZE size{};
        m_dc.GetTextExtentPoint32W(s.c_str(), static_cast<int>(s.size()), &size);
        return size.cx;
    }
    LONG Cell()
    {
        TEXTMETRICW tm{};
        m_dc.GetTextMetricsW(&tm);
        return tm.tmHeight;
    }

    CKwTextDC m_dc;
    HFONT m_hFont = nullptr;
};

TEST_F(GdiDrawText, CalculatedRectangleOfLinesAndWrappedWords)
{
    // Exactly as wide as two words: text that just fits must not wrap, so it is the third word
    // that starts line two.
    const LONG nWord = Extent(u"aaa bbb");
    const struct { const char* what; std::u16string text; LONG width; UINT format; std::u16string widest; int lines; } cases[] = {
        {"one line", u"abc", 1000, DT_WORDBREAK, u"abc", 1},
        {"line breaks", u"ab\r\ncdef\ngh\rij", 1000, DT_WORDBREAK, u"cdef", 4},
        {"wrapped at spaces", u"aaa bbb ccc", nWord, DT_WORDBREAK, u"aaa bbb", 2},
        {"over-long word", u"aaaaaaaaaa b", Extent(u"aaa"), DT_WORDBREAK, u"aaaaaaaaaa", 2},
        {"full-width", u"日本語", Extent(u"日本"), DT_WORDBREAK, u"日本", 2},
        {"full-width next to a word", u"abcd日", Extent(u"abcd"), DT_WORDBREAK, u"abcd", 2},
        {"no word break", u"aaa bbb ccc", nWord, 0, u"aaa bbb ccc", 1},
        {"from an empty rectangle", u"x 1/5", 0, 0, u"x 1/5", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting at (10, 20) tells sizes from coordinates: the call returns the height alone,
        // while right and bottom include the offset. The wrapped words return 2 * Cell() and end
        // at 20 + 2 * Cell().
        RECT rc{10, 20, 10 + c.width, 500};
        EXPECT_EQ(DrawTextW(&m_dc, c.text.c_str(), -1, &rc, DT_CALCRECT | c.format), c.lines * Cell());
        EXPECT_EQ(rc.left, 10);
        EXPECT_EQ(rc.right, 10 + Extent(c.widest));
        EXPECT_EQ(rc.bottom, 20 + c.lines * Cell());
    }
    RECT rc{0, 0, 100, 100};
    EXPECT_EQ(DrawTextW(&m_dc, u"abcdef", 3, &rc, DT_CALCRECT), Cell());
    EXPECT_EQ(rc.right, Extent(u"abc"));
}

TEST_F(GdiDrawText, LinesDrawnLeftAlignedFromTheTop)
{
    // Rows are padded to 16 bits: 200 pixels take 13 words, 26 bytes.
    const LONG nWidth = 200, nHeight = 100, nLine = (nWidth + 15) / 16 * 2;
    std::vector<BYTE> bits(static_cast<size_t>(nLine) * nHeight);
    m_dc.SelectBitmap(bits.data(), nWidth, nHeight, nLine);
    RECT rc{30, 5, 30 + Extent(u"HHH"), 90};
    EXPECT_EQ(DrawTextW(&m_dc, u"HHH H", -1, &rc, DT_WORDBREAK), 2 * Cell());
    // Ink per line: both lines start at the rectangle's left, the second
    // one is a single character.
    auto inkColumns = [&](LONG top) {
        // A band without ink yields {200, -1}, which fails the checks on the left edge below.
        LONG nLeft = nWidth, nRight = -1;
        for (LONG y = top; y < top + Cell(); ++y)
            for (LONG x = 0; x < nWidth; ++x)
                if (bits[static_cast<size_t>(y) * nLine + x / 8] & (0x80 >> (x % 8))) {
                    nLeft = std::min(nLeft, x);
                    nRight = std::max(nRight, x);
                }
        return std::pair{nLeft, nRight};
    };
    const auto first = inkColumns(5), second = inkColumns(5 + Cell());
    EXPECT_GE(first.first, 30);
    EXPECT_LT(first.first, 30 + Extent(u"H"));
    EXPECT_EQ(second.first, first.first);
    EXPECT_LT(second.second, 30 + Extent(u"H"));
    // Ink past the cell of the second H shows that all three stayed on the first line.
    EXPECT_GE(first.second, 30 + Extent(u"HH"));
    for (LONG y = 0; y < 5; ++y)
        for (LONG i = 0; i < nLine; ++i) EXPECT_EQ(bits[static_cast<size_t>(y) * nLine + i], 0) << y;
}

} // namespace
