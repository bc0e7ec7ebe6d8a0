/*
 * Exercises the GDI-style text calls: finding families, font metrics, extents, drawing into a
 * 1-bit bitmap, glyph bitmaps, glyph reuse and drawing from several threads. The drawing tests
 * share one path: a CFontDC gets a CTarget's memory through SelectBitmap, TextOutW sets bits in
 * it, and the test reads them back, mostly as the box from Ink(). Many expected sizes are worked
 * out from the font's design units, so they hold for this font data alone.
 */
#include "platform/GdiText.h"

#include <cstring>
#include <latch>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FontSetup.h"
#include "platform/tests/GdiTextTestSupport.h"

namespace {

class GdiText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup(KW_SOURCE_DATA_DIR)); }
};

using kwgditest::CFontDC;
using kwgditest::Font;

// A 1-bit target with its ink box.
struct CTarget {
    // Rows are padded to 16 bits, so 200 pixels take 26 bytes and 300 take 38. nLine has to stay
    // declared before bits, which is sized from it.
    CTarget(int w, int h) : nWidth(w), nHeight(h), nLine((w + 15) / 16 * 2), bits(static_cast<size_t>(nLine) * h) {}
    // The leftmost pixel is the high bit: x = 10 is tested in byte 1 with mask 0x20. x and y must
    // lie inside the target.
    bool At(int x, int y) const { return bits[static_cast<size_t>(y) * nLine + x / 8] & (0x80 >> (x % 8)); }
    // Right and bottom are exclusive, so right minus left is the width. A blank target keeps these
    // starting extremes and a count of 0.
    struct CInk { int nLeft = 1 << 30, nTop = 1 << 30, nRight = -1, nBottom = -1, nCount = 0; };
    CInk Ink() const
    {
        CInk ink;
        for (int y = 0; y < nHeight; ++y) {
            for (int x = 0; x < nWidth; ++x) {
                if (!At(x, y)) continue;
                ++ink.nCount;
                ink.nLeft = std::min(ink.nLeft, x); ink.nRight = std::max(ink.nRight, x + 1);
                ink.nTop = std::min(ink.nTop, y); ink.nBottom = std::max(ink.nBottom, y + 1);
            }
        }
        return ink;
    }
    int nWidth, nHeight, nLine;
    std::vector<BYTE> bits;
};

struct CEnumResult {
    std::vector<ENUMLOGFONTW> fonts;
    std::vector<NEWTEXTMETRICW> metrics;
};

// lParam carries the CEnumResult to fill. The structures are copied, and returning nonzero keeps
// the enumeration going; 0 would end it after the first font.
int CollectFonts(const ENUMLOGFONTW* pelf, const NEWTEXTMETRICW* pntm, DWORD dwType, LPARAM lParam)
{
    EXPECT_EQ(dwType, TRUETYPE_FONTTYPE);
    auto* pResult = reinterpret_cast<CEnumResult*>(lParam);
    pResult->fonts.push_back(*pelf);
    pResult->metrics.push_back(*pntm);
    return 1;
}

// The callback runs inside EnumFontFamiliesW, so it can fill a local. A family that is not found
// leaves both lists empty.
CEnumResult Enumerate(const char16_t* pszFamily)
{
    CEnumResult result;
    EnumFontFamiliesW(nullptr, pszFamily, CollectFonts, reinterpret_cast<LPARAM>(&result));
    return result;
}

} // namespace

TEST_F(GdiText, FamiliesExistByNameAliasOrVerticalForm)
{
    const struct { const char16_t* name; bool exists; BYTE charset; } cases[] = {
        {u"ＭＳ ゴシック", true, SHIFTJIS_CHARSET},   // alias of the font set
        {u"@ＭＳ ゴシック", true, SHIFTJIS_CHARSET},  // its vertical form
        {u"IPAGothic", true, SHIFTJIS_CHARSET},
        {u"ipagothic", true, SHIFTJIS_CHARSET},     // GDI matches names without case
        {u"IPA Gothic", false, 0},                  // but not without blanks
        {u"DejaVu Sans", true, ANSI_CHARSET},
        {u"@DejaVu Sans", false, 0},                // only Japanese faces have a vertical form
        {u"No Such Face KW", false, 0},
        {u"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        const CEnumResult r = Enumerate(c.name);
        ASSERT_EQ(!r.fonts.empty(), c.exists);
        if (!c.exists) continue;
        const LOGFONTW& lf = r.fonts.front().elfLogFont;
        EXPECT_EQ(lf.lfCharSet, c.charset);
        // The family is reported under the name it was asked for.
        EXPECT_EQ(std::u16string(lf.lfFaceName).size(), std::u16string(c.name).size());
        EXPECT_EQ(lf.lfWeight, FW_NORMAL);
        EXPECT_EQ(lf.lfItalic, 0);
    }
    // The loop compares lengths alone because ipagothic comes back as IPAGothic. The spelling is
    // checked here: an alias is returned as asked for, a real name in the font's own case.
    EXPECT_EQ(std::u16string(Enumerate(u"ＭＳ ゴシック").fonts.front().elfLogFont.lfFaceName), u"ＭＳ ゴシック");
    EXPECT_EQ(std::u16string(Enumerate(u"ipagothic").fonts.front().elfLogFont.lfFaceName), u"IPAGothic");
}

TEST_F(GdiText, EnumeratingEverythingListsJapaneseFamiliesTwice)
{
    const CEnumResult all = Enumerate(nullptr);
    bool bPlain = false, bVertical = false;
    for (const ENUMLOGFONTW& elf : all.fonts) {
        const std::u16string face(elf.elfLogFont.lfFaceName);
        bPlain |= face == u"IPAゴシック";
        bVertical |= face == u"@IPAゴシック";
    }
    EXPECT_TRUE(bPlain);
    EXPECT_TRUE(bVertical);
    // The metrics are those of the design size.
    const CEnumResult gothic = Enumerate(u"IPAGothic");
    EXPECT_EQ(gothic.metrics.front().ntmSizeEM, 2048u);
    EXPECT_EQ(gothic.metrics.front().ntmCellHeight, 1802u + 401u);
    EXPECT_EQ(gothic.metrics.front().ntmAvgWidth, 1024u);
}

TEST_F(GdiText, MetricsFollowTheLogfontAsGdiDefinesThem)
{
    // IPAGothic: 2048 units per em, Windows ascent 1802 and descent 401,
    // average width 1024.
    const struct { const char* what; LONG height, width; LONG tmHeight, tmAscent, tmAve, tmInternal; } cases[] = {
        {"cell height", 512, 0, 512, 419, 238, 36},
        {"em height", -512, 0, 551, 451, 256, 39},
        {"width scales horizontally", -512, 300, 551, 451, 300, 39},
        {"no height: 16-pixel cell", 0, 0, 16, 13, 7, 1},
    };
    // A positive height is the whole cell: 512 * 2048 / 2203 gives an em of about 476, hence an
    // average width of 238 and an internal leading of 512 - 476 = 36. A negative height is the em
    // itself, so -512 gives a cell of 551 and a leading of 39.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFontDC f(Font(u"ＭＳ ゴシック", c.height, c.width));
        TEXTMETRICW tm{};
        ASSERT_TRUE(f.dc.GetTextMetricsW(&tm));
        EXPECT_EQ(tm.tmHeight, c.tmHeight);
        EXPECT_EQ(tm.tmAscent, c.tmAscent);
        EXPECT_EQ(tm.tmDescent, c.tmHeight - c.tmAscent);
        EXPECT_EQ(tm.tmAveCharWidth, c.tmAve);
        EXPECT_EQ(tm.tmInternalLeading, c.tmInternal);
        EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
        EXPECT_EQ(tm.tmBreakChar, 0x20);
    }
}

// A height read from a file can be near LONG's end; the cell's height,
// ascent plus descent, stops at the largest LONG.
TEST_F(GdiText, AHeightNearTheEndOfLongSaturatesTheCell)
{
    // Ascent comes to about 1.76 billion and descent to about 0.39 billion: either fits a LONG,
    // their sum of 2.15 billion does not.
    CFontDC f(Font(u"ＭＳ ゴシック", -2000000000, 0));
    TEXTMETRICW tm{};
    ASSERT_TRUE(f.dc.GetTextMetricsW(&tm));
    EXPECT_GT(tm.tmAscent, 0);
    EXPECT_GT(tm.tmDescent, 0);
    EXPECT_EQ(tm.tmHeight, std::numeric_limits<LONG>::max());
    // The capped cell still exceeds the em by about 147 million; a wrapped sum would make the
    // leading negative.
    EXPECT_GE(tm.tmInternalLeading, 0);
}

TEST_F(GdiText, ExtentsAddCharacterExtraAndBreakExtra)
{
    CFontDC f(Font(u"ＭＳ ゴシック", -100));
    const struct { const char* what; const char16_t* text; int extra, breakExtra, breakCount; LONG cx; } cases[] = {
        {"full width", u"漢字", 0, 0, 0, 200},
        {"half width", u"ab", 0, 0, 0, 100},
        {"extra after every character", u"漢字", 3, 0, 0, 206},
        {"negative extra", u"漢字", -4, 0, 0, 192},
        {"break extra at every space", u"a b c", 0, 7, 1, 264},
        {"break extra shared out", u"a b c", 0, 7, 2, 257},
        {"empty", u"", 5, 0, 0, 0},
    };
    // At an em of 100 a half-width character takes 50, so "a b c" is 250 wide. With a break count
    // of 1 both spaces gain the full 7, giving 264; with a count of 2 they share it, giving 257.
    // Character extra also follows the last character: 200 + 2 * 3 = 206.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both settings stay in the context, so each case sets them again, zeros included.
        f.dc.SetTextCharacterExtra(c.extra);
        f.dc.SetTextJustification(c.breakExtra, c.breakCount);
        SIZE size{};
        ASSERT_TRUE(f.dc.GetTextExtentPoint32W(c.text, static_cast<int>(std::u16string(c.text).size()), &size));
        EXPECT_EQ(size.cx, c.cx);
        EXPECT_EQ(size.cy, 108);
    }
}

TEST_F(GdiText, TextOutInksInsideTheCell)
{
    CFontDC f(Font(u"ＭＳ ゴシック", 64));
    // The target is larger than the text needs, so ink that strays out of the cell is caught
    // instead of clipped away.
    CTarget target(200, 100);
    f.dc.SelectBitmap(target.bits.data(), target.nWidth, target.nHeight, target.nLine);
    ASSERT_TRUE(f.dc.TextOutW(10, 20, u"漢字", 2));
    const CTarget::CInk ink = target.Ink();
    ASSERT_GT(ink.nCount, 300);
    // Two 59-pixel ems from x = 10, the 64-pixel cell from y = 20.
    EXPECT_GE(ink.nLeft, 10);
    EXPECT_LE(ink.nRight, 10 + 2 * 59);
    EXPECT_GE(ink.nTop, 20);
    EXPECT_LE(ink.nBottom, 20 + 64);
    // One character is at most 59 wide, so more than 90 means both were drawn.
    EXPECT_GT(ink.nRight - ink.nLeft, 90);
}

TEST_F(GdiText, VerticalFaceStandsFullWidthCharactersUprightInVerticalForms)
{
    // The line runs downwards; the reference point is the column's right edge.
    const struct { const char16_t* face; const char16_t* text; bool wide; } cases[] = {
        {u"@ＭＳ ゴシック", u"一", true},    // upright: the stroke stays horizontal
        {u"ＭＳ ゴシック", u"一", false},    // a plain face turns it with the line
        {u"@ＭＳ ゴシック", u"ー", false},   // the vertical form of the long vowel is a vertical bar
        {u"@ＭＳ ゴシック", u"-", false},    // half-width characters lie on their side
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.text[0]));
        // Escapement counts tenths of a degree counterclockwise, so -900 turns the line to run
        // downwards.
        CFontDC f(Font(c.face, 64, 0, -900));
        CTarget target(64, 128);
        f.dc.SelectBitmap(target.bits.data(), target.nWidth, target.nHeight, target.nLine);
        // With the reference at x = 64 the column covers x from 0 to 64, the full width of the
        // target.
        ASSERT_TRUE(f.dc.TextOutW(64, 0, c.text, 1));
        const CTarget::CInk ink = target.Ink();
        ASSERT_GT(ink.nCount, 20);
        EXPECT_EQ(ink.nRight - ink.nLeft > ink.nBottom - ink.nTop, c.wide);
        EXPECT_LE(ink.nBottom, 64);
    }
}

TEST_F(GdiText, GlyphsAreRenderedOncePerFaceSizeAndTransform)
{
    CFontDC f(Font(u"ＭＳ ゴシック", 77));
    CTarget target(400, 100);
    f.dc.SelectBitmap(target.bits.data(), target.nWidth, target.nHeight, target.nLine);
    f.dc.TextOutW(0, 0, u"縦横縦", 3);
    // Taken after the first drawing has loaded the glyphs; drawing them again or measuring them in
    // another order must add nothing.
    const uint64_t nAfterFirst = KwGdiTextGetStats().nGlyphLoads;
    f.dc.TextOutW(0, 0, u"縦横縦", 3);
    SIZE size{};
    f.dc.GetTextExtentPoint32W(u"横縦", 2, &size);
    EXPECT_EQ(KwGdiTextGetStats().nGlyphLoads, nAfterFirst);
    // The same character at another angle costs one more load. The count relies on no earlier test
    // having used this face at height 77 and angle 900.
    CFontDC turned(Font(u"ＭＳ ゴシック", 77, 0, 900));
    turned.dc.GetTextExtentPoint32W(u"縦", 1, &size);
    EXPECT_EQ(KwGdiTextGetStats().nGlyphLoads, nAfterFirst + 1);
}

TEST_F(GdiText, GlyphOutlineGivesGdiBitmapRows)
{
    CFontDC f(Font(u"ＭＳ ゴシック", -100));
    // A MAT2 entry is {fract, value}, so {0, 1} is 1.0 and {0, 2} is 2.0.
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    // With no buffer the call returns the size needed; a second call with a buffer of that size
    // fetches the bitmap.
    const DWORD nSize = f.dc.GetGlyphOutlineW(u'漢', GGO_BITMAP, &gm, 0, nullptr, &identity);
    ASSERT_NE(nSize, GDI_ERROR);
    // Rows are padded to 32 bits here, unlike the 16 bits of a target: a box 90 wide takes 12
    // bytes a row.
    EXPECT_EQ(nSize, ((gm.gmBlackBoxX - 1) / 32 + 1) * 4 * gm.gmBlackBoxY);
    EXPECT_GT(gm.gmBlackBoxX, 80u);
    EXPECT_EQ(gm.gmCellIncX, 100);
    EXPECT_EQ(gm.gmCellIncY, 0);
    std::vector<BYTE> buffer(nSize);
    EXPECT_EQ(f.dc.GetGlyphOutlineW(u'漢', GGO_BITMAP, &gm, nSize, buffer.data(), &identity), nSize);
    // One byte too few is an error, not a shortened copy.
    EXPECT_EQ(f.dc.GetGlyphOutlineW(u'漢', GGO_BITMAP, &gm, nSize - 1, buffer.data(), &identity), GDI_ERROR);

    // A blank glyph needs no buffer and has a 1 x 1 box; a doubled matrix
    // doubles the advance; the glyph index form finds the same glyph.
    EXPECT_EQ(f.dc.GetGlyphOutlineW(u' ', GGO_BITMAP, &gm, 0, nullptr, &identity), 0u);
    EXPECT_EQ(gm.gmBlackBoxX, 1u);
    const MAT2 twice{{0, 2}, {0, 0}, {0, 0}, {0, 2}};
    f.dc.GetGlyphOutlineW(u'漢', GGO_METRICS, &gm, 0, nullptr, &twice);
    EXPECT_EQ(gm.gmCellIncX, 200);
    const WORD nIndex = f.dc.GetFirstGlyphIndex(u"漢", 1);
    ASSERT_NE(nIndex, 0xFFFF);
    EXPECT_EQ(f.dc.GetGlyphOutlineW(nIndex, GGO_BITMAP | GGO_GLYPH_INDEX, &gm, 0, nullptr, &identity), nSize);
    const MAT2 singular{{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    EXPECT_EQ(f.dc.GetGlyphOutlineW(u'漢', GGO_BITMAP, &gm, 0, nullptr, &singular), GDI_ERROR);
}

TEST_F(GdiText, GlyphMetricsPlaceGlyphsWhereTextOutDrawsThem)
{
    // The pen is the baseline point of the reference corner: the ascent
    // below it on a horizontal line, the ascent to its left on a line that
    // runs downwards.
    const struct { const char16_t* face; LONG esc; char16_t ch; } cases[] = {
        {u"@ＭＳ ゴシック", -900, u'漢'},   // upright in the column
        {u"@ＭＳ ゴシック", 2700, u'漢'},
        {u"@ＭＳ ゴシック", -900, u'A'},    // on its side
        {u"@ＭＳ ゴシック", 0, u'漢'},      // a vertical face on a horizontal line
        {u"ＭＳ ゴシック", -900, u'漢'},
        {u"ＭＳ ゴシック", 0, u'漢'},
    };
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        CFontDC f(Font(c.face, 64, 0, c.esc));
        TEXTMETRICW tm{};
        ASSERT_TRUE(f.dc.GetTextMetricsW(&tm));
        // -900 and 2700 are the same direction, so the nonzero angles in the table all run
        // downwards.
        const bool bDown = c.esc != 0;
        SIZE extent{};
        ASSERT_TRUE(f.dc.GetTextExtentPoint32W(&c.ch, 1, &extent));
        GLYPHMETRICS gm{};
        ASSERT_NE(f.dc.GetGlyphOutlineW(c.ch, GGO_METRICS, &gm, 0, nullptr, &identity), GDI_ERROR);
        // extent.cx is the length along the line even when it is turned, so on a downward line the
        // advance is expected in gmCellIncY, as a positive number.
        EXPECT_EQ(gm.gmCellIncX, bDown ? 0 : extent.cx);
        EXPECT_EQ(gm.gmCellIncY, bDown ? extent.cx : 0);

        CTarget target(224, 300);
        f.dc.SelectBitmap(target.bits.data(), target.nWidth, target.nHeight, target.nLine);
        ASSERT_TRUE(f.dc.TextOutW(100, 100, &c.ch, 1));
        const CTarget::CInk ink = target.Ink();
        // With an ascent of 52 the pen is at (48, 100) on a downward line and at (100, 152) on a
        // horizontal one. gmptGlyphOrigin.y counts upwards from the baseline, so it is subtracted
        // to get a row.
        const int nPenX = bDown ? 100 - tm.tmAscent : 100, nPenY = bDown ? 100 : 100 + tm.tmAscent;
        const int nLeft = nPenX + gm.gmptGlyphOrigin.x, nTop = nPenY - gm.gmptGlyphOrigin.y;
        EXPECT_NEAR(ink.nLeft, nLeft, 1);
        EXPECT_NEAR(ink.nTop, nTop, 1);
        EXPECT_NEAR(ink.nRight, nLeft + static_cast<int>(gm.gmBlackBoxX), 1);
        EXPECT_NEAR(ink.nBottom, nTop + static_cast<int>(gm.gmBlackBoxY), 1);
    }
}

TEST_F(GdiText, ThreadsDrawTheSameBits)
{
    constexpr int kThreads = 4;
    std::vector<CTarget> targets(kThreads, CTarget(300, 80));
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            CFontDC f(Font(u"ＭＳ 明朝", 71));
            f.dc.SelectBitmap(targets[i].bits.data(), targets[i].nWidth, targets[i].nHeight, targets[i].nLine);
            // Context and font are ready before the latch opens, so the four threads ask for the
            // same glyphs at about the same time.
            start.arrive_and_wait();
            f.dc.TextOutW(0, 0, u"字幕放送", 4);
        });
    }
    for (std::thread& t : threads) t.join();
    // Four blank targets would also be equal, so ink is checked first.
    EXPECT_GT(targets[0].Ink().nCount, 100);
    for (int i = 1; i < kThreads; ++i) EXPECT_EQ(targets[i].bits, targets[0].bits);
}
