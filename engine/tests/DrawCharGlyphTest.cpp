// The character's glyph arithmetic on a fake device with exact numbers,
// and rendered glyphs on the font engine checked by boxes and ink.

#include "engine/primitives/DrawChar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <latch>
#include <mutex>
#include <thread>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "engine/primitives/CharDevice.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrLog.h"

namespace {

// Metrics follow the selected font's height h: ascent h - h/8, descent
// h/8, average width h/2, no leading. A glyph is a solid block 10 x 16
// units with its origin at (1, 14) and an advance of 12, each scaled by
// the matrix's diagonal; glyph calls fail while eM11 exceeds nFailAbove.
class CFakeCharDevice : public IKWCharDevice {
public:
    struct CFace { std::u16string name; BYTE charset; };
    std::vector<CFace> faces;
    // These lists record calls in order, so a test can tell which faces were looked up, which
    // fonts were made and which glyphs were asked for.
    std::vector<std::u16string> lookups;
    std::vector<LOGFONTW> fonts;
    std::vector<UINT> glyphChars, glyphFormats;
    std::vector<int> glyphScales;
    // 0xFFFF means that shaping gave no glyph; the character then falls back to its first unit.
    WORD nGlyphIndex = 0xFFFF;
    int nIndexCalls = 0;
    int nFailAbove = 1000;
    int nSelected = -1;

    // Matches the name exactly, '@' included, and returns 0 when found and 254 when not, leaving
    // *plf untouched in the second case.
    int LookupFace(HWND, const char16_t* pszFace, LOGFONTW* plf) override
    {
        lookups.push_back(pszFace);
        for (const CFace& f : faces) {
            if (f.name != pszFace) continue;
            *plf = LOGFONTW{};
            plf->lfCharSet = f.charset;
            // At most 31 units are copied, so the zeroed structure keeps its terminator in the
            // 32-unit name.
            for (size_t i = 0; i < f.name.size() && i < 31; ++i) plf->lfFaceName[i] = f.name[i];
            return 0;
        }
        return 254;
    }
    int CreateFont(const LOGFONTW& lf) override
    {
        // A font's handle is its index in this list. DeleteFont therefore removes nothing: earlier
        // handles stay valid, and tests can inspect fonts by the order in which they were made.
        fonts.push_back(lf);
        return int(fonts.size()) - 1;
    }
    void DeleteFont(int) override {}
    int SelectFont(int n) override
    {
        // Returns the former selection so that the caller can restore it; -1 stands for none.
        const int nPrev = nSelected;
        nSelected = n;
        return nPrev;
    }
    BOOL GetTextMetrics(TEXTMETRICW* ptm) override
    {
        *ptm = TEXTMETRICW{};
        if (nSelected < 0) return 0;
        // Integer division shapes the numbers the tests expect: height 24 gives ascent 21, descent
        // 3 and average width 12.
        const LONG h = fonts[nSelected].lfHeight;
        ptm->tmHeight = h;
        ptm->tmAscent = h - h / 8;
        ptm->tmDescent = h / 8;
        ptm->tmAveCharWidth = h / 2;
        return 1;
    }
    DWORD GetGlyphOutline(UINT uChar, UINT uFormat, GLYPHMETRICS* pgm, DWORD cbBuffer, void* pvBuffer,
                          const MAT2* pmat) override
    {
        const double kx = CDrawChar::FixedToDouble(pmat->eM11), ky = CDrawChar::FixedToDouble(pmat->eM22);
        // A glyph takes two calls, one with no buffer to learn the size and one to fill it. Only
        // the first is recorded, and before the failure test, so refused factors are listed too.
        if (cbBuffer == 0) {
            glyphChars.push_back(uChar);
            glyphFormats.push_back(uFormat);
            glyphScales.push_back(pmat->eM11.value);
        }
        // Only the whole part of eM11 is compared, so with a limit of 4 a scale of 4 still passes
        // and 8 is refused.
        if (pmat->eM11.value > nFailAbove) return GDI_ERROR;
        if (uChar == u' ') {
            // A blank: no raster, a 1 x 1 black box and an advance.
            *pgm = GLYPHMETRICS{1, 1, POINT{0, 0}, SHORT(std::lround(12 * kx)), 0};
            return 0;
        }
        // The box takes absolute scales and stays positive under a mirrored matrix, while origin
        // and advance keep the sign; that is how a mirrored glyph moves the pen backwards.
        const int w = int(std::lround(10 * std::fabs(kx))), h = int(std::lround(16 * std::fabs(ky)));
        *pgm = GLYPHMETRICS{UINT(w), UINT(h), POINT{LONG(std::lround(1 * kx)), LONG(std::lround(14 * ky))},
                            SHORT(std::lround(12 * kx)), 0};
        // One bit per pixel, with rows padded to four bytes: widths 1 to 32 take 4 bytes, width 33
        // takes 8.
        const int nLine = (w - 1) / 32 * 4 + 4;
        const DWORD nSize = DWORD(nLine * h);
        if (cbBuffer == 0) return nSize;
        // Bits are set from the left of each byte by OR, and no bit is cleared, so the caller has
        // to hand in a zeroed buffer.
        BYTE* p = static_cast<BYTE*>(pvBuffer);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) p[r * nLine + c / 8] |= BYTE(0x80 >> (c % 8));
        return nSize;
    }
    WORD GetGlyphIndex(const CString&) override
    {
        ++nIndexCalls;
        return nGlyphIndex;
    }
};

// The device is declared before the character that points to it, so it is built first and
// destroyed last.
struct CFakeChar {
    CFakeCharDevice dev;
    CDrawChar ch;
    explicit CFakeChar(const char16_t* psz = u"A")
    {
        ch.SetCharDevice(&dev);
        ch.SetChar(psz[0]);
        // The first unit is set and the rest appended, which turns a longer text into one cluster.
        // The test of psz[0] keeps an empty string from being read past its terminator.
        if (psz[0] && psz[1]) ch.AddChar(psz + 1);
    }
};

// Adds up coverage rather than counting pixels; a missing bitmap or one without data gives 0. Rows
// are stepped by m_dwLineByte, as a row may occupy more bytes than the width.
int InkSum(CKWGrayBitmap* p)
{
    int n = 0;
    for (LONG r = 0; p && p->m_pData && r < p->m_nHeight; ++r)
        for (LONG c = 0; c < p->m_nWidth; ++c) n += p->m_pData[r * p->m_dwLineByte + c];
    return n;
}

} // namespace

TEST(DrawCharGlyph, FactorTrialStepsDownUntilAGlyphCanBeDrawn)
{
    // With 16 and a limit of 1, the factors 16, 8 and 4 are refused and 1 succeeds. With a limit
    // of 0 even 1 is refused, so the status ends at 0.
    const struct { LONG anti; int failAbove; std::vector<int> tried; int status; } cases[] = {
        {16, 1, {16, 8, 4, 1}, 1},
        {8, 4, {8, 4}, 1},
        {1, 1000, {1}, 1},
        {16, 0, {16, 8, 4, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anti);
        CFakeChar f;
        f.ch.SetAntiScale(c.anti);
        f.dev.nFailAbove = c.failAbove;
        EXPECT_EQ(f.ch.CreateChar(0), c.status);
        // The first glyph call of each trial carries the trial's factor.
        std::vector<int> tried;
        // A trial may ask for more than one glyph at the same factor, so neighbouring repeats are
        // merged.
        for (int s : f.dev.glyphScales)
            if (tried.empty() || tried.back() != s) tried.push_back(s);
        EXPECT_EQ(tried, c.tried);
        EXPECT_EQ(f.ch.GetCreateStatus(), c.status);
    }
}

TEST(DrawCharGlyph, SubPixelPhasePlacesTheRasterInsideTheSamePixel)
{
    int nInk[2] = {};
    CKWGrayBitmap gray[2];
    for (int i = 0; i < 2; ++i) {
        CFakeChar f;
        f.ch.SetAntiScale(4);
        // At factor 4 a sub-pixel is 0.25 wide, so the second base lies exactly one sub-pixel
        // further right within the same pixel.
        f.ch.SetBasePos(i == 0 ? 10.0 : 10.25, 30);
        ASSERT_EQ(f.ch.CreateChar(0), 1);
        EXPECT_EQ(f.ch.GetAntiFactor(), 4);
        // The glyph's origin is 1 unit at factor 1, so 4 sub-pixels: a
        // whole pixel right of the pen.
        EXPECT_EQ(f.ch.GetBodyEria().x, 11) << i;
        // Copied out because f, which owns the bitmap, ends with this turn of the loop.
        gray[i] = *f.ch.GetBodyGray();
        nInk[i] = InkSum(&gray[i]);
    }
    // The 10-pixel glyph moved right by one sub-pixel column: the first
    // column gives a quarter of its coverage to an eleventh.
    EXPECT_GT(nInk[1], 0);
    ASSERT_EQ(gray[0].m_nWidth, gray[1].m_nWidth);
    // A row from the middle is fully covered vertically, so its values depend on the horizontal
    // phase alone.
    const BYTE* row0 = gray[0].m_pData + gray[0].m_nHeight / 2 * gray[0].m_dwLineByte;
    const BYTE* row1 = gray[1].m_pData + gray[1].m_nHeight / 2 * gray[1].m_dwLineByte;
    EXPECT_EQ(row0[0], 255);
    EXPECT_EQ(row0[10], 0);
    // A pixel gathers 4 x 4 samples worth 16 each, the full sum of 256 being held to 255. Shifted
    // by one column, the first pixel keeps 12 samples, giving 192, and the eleventh receives 4,
    // giving 64.
    EXPECT_EQ(row1[0], 12 * 16);
    EXPECT_EQ(row1[10], 4 * 16);
}

TEST(DrawCharGlyph, ClusterDrawsItsShapedGlyphOrItsFirstUnit)
{
    // A single unit is drawn directly, without asking for a glyph index. A cluster asks once and
    // uses index 36 as a glyph number; both 0xFFFF and 0 count as no glyph and lead back to the
    // letter A.
    const struct { const char16_t* text; WORD index; UINT chr; UINT format; int calls; } cases[] = {
        {u"A", 36, u'A', GGO_BITMAP, 0},
        {u"A\uFE00", 36, 36, GGO_BITMAP | GGO_GLYPH_INDEX, 1},
        {u"A\uFE00", 0xFFFF, u'A', GGO_BITMAP, 1},
        {u"A\uFE00", 0, u'A', GGO_BITMAP, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        CFakeChar f(c.text);
        f.dev.nGlyphIndex = c.index;
        f.ch.SetAntiScale(1);
        ASSERT_EQ(f.ch.CreateChar(0), 1);
        EXPECT_EQ(f.dev.nIndexCalls, c.calls);
        ASSERT_FALSE(f.dev.glyphChars.empty());
        for (size_t i = 0; i < f.dev.glyphChars.size(); ++i) {
            EXPECT_EQ(f.dev.glyphChars[i], c.chr);
            EXPECT_EQ(f.dev.glyphFormats[i], c.format);
        }
    }
}

TEST(DrawCharGlyph, VerticalFacesAreTheirAtForms)
{
    const struct { const char* what; BYTE charset; bool known; const char16_t* face; } cases[] = {
        {"Japanese family", SHIFTJIS_CHARSET, true, u"@ＭＳ Ｐゴシック"},
        {"Latin family", ANSI_CHARSET, true, u"ＭＳ Ｐゴシック"},
        {"unknown name", 0, false, u"@ＭＳ Ｐゴシック"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFakeChar f(u"あ");
        if (c.known) {
            // Both forms are registered, so the charset decides between them: the Latin family
            // keeps its plain name although an '@' face exists. A name the device does not know
            // gets the '@' as well.
            f.dev.faces.push_back({u"ＭＳ Ｐゴシック", c.charset});
            f.dev.faces.push_back({u"@ＭＳ Ｐゴシック", c.charset});
        }
        f.ch.SetDir(1);
        f.ch.RenewTextMetric();
        EXPECT_EQ(std::u16string(f.ch.GetLogFont().lfFaceName), std::u16string(c.face));
        // Escapement is in tenths of a degree, so vertical text is turned by 270 degrees.
        EXPECT_EQ(f.ch.GetLogFont().lfEscapement, 2700);
    }
}

TEST(DrawCharGlyph, ControlCharactersMoveThePen)
{
    // Whole-pixel mode; the fake's line font is 24 high with no leading.
    const struct {
        const char* what; UINT code; LONG dir; LONG hjust; LONG space; LONG lineSpace;
        tagDBLPOINT base, lineBase, blockBase, next, nextNs;
    } cases[] = {
        {"tab 30 from its line base", 9, 0, 0, 0, 0, {130, 50}, {100, 50}, {0, 0}, {230, 50}, {230, 50}},
        {"horizontal line feed", 10, 0, 0, 0, 4, {130, 50}, {100, 50}, {100, 50}, {100, 78}, {100, 78}},
        {"vertical line feed", 10, 1, 0, 0, 4, {130, 50}, {100, 50}, {100, 50}, {72, 50}, {72, 50}},
        {"direction switch, foot placement", 12, 0, 2, 5, 0, {130, 50}, {100, 50}, {0, 0}, {130, 79}, {130, 74}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFakeChar f;
        f.ch.SetChar(c.code);
        f.ch.SetTextDrawMode(0);
        f.ch.SetDir(c.dir);
        f.ch.SetHJustfied(c.hjust);
        f.ch.SetSpace(c.space, 0, c.lineSpace);
        f.ch.SetBasePos(c.base.x, c.base.y);
        f.ch.SetLineBase(c.lineBase.x, c.lineBase.y);
        f.ch.SetBlockBase(c.blockBase.x, c.blockBase.y);
        ASSERT_EQ(f.ch.CreateChar(0), 1);
        EXPECT_EQ(f.ch.GetSpecialCode(), c.code);
        // A line feed moves by the line height plus the line space: down from 50 to 50 + 24 + 4 =
        // 78, or for vertical text left from 100 to 72.
        EXPECT_EQ(f.ch.GetNextBaseX(), c.next.x);
        EXPECT_EQ(f.ch.GetNextBaseY(), c.next.y);
        // The Ns pair leaves out the character spacing: the direction switch with spacing 5 ends
        // at 79 with it and 74 without. Line space is no part of that difference, so both pairs
        // agree for the line feeds.
        EXPECT_EQ(f.ch.GetNextBaseNsX(), c.nextNs.x);
        EXPECT_EQ(f.ch.GetNextBaseNsY(), c.nextNs.y);
        // A control character only moves the pen and must not ask the device for a glyph.
        EXPECT_TRUE(f.dev.glyphChars.empty());
        const CRect sel = f.ch.GetSelArea(), area = f.ch.GetArea();
        EXPECT_EQ(std::memcmp(&sel, &area, sizeof(RECT)), 0);
        // Nothing to decorate is no failure: the character completes.
        EXPECT_EQ(f.ch.CreateChar(3), 1);
        EXPECT_EQ(f.ch.GetCreateStatus(), 3);
    }
}

TEST(DrawCharGlyph, MovingByWholePixelsShiftsBoxesWithoutDrawing)
{
    CFakeChar f;
    f.ch.SetAntiScale(4);
    f.ch.SetBasePos(10, 30);
    f.ch.DecorateAdd(CKWEdge());
    ASSERT_EQ(f.ch.CreateChar(2), 1);
    const CBox body = f.ch.GetBodyEria(), disp = f.ch.GetDispEria();
    const CRect sel = f.ch.GetSelArea();
    const double nextX = f.ch.GetNextBaseX();
    // Kept as a baseline: a move that leaves this count unchanged has reused the existing raster.
    const size_t nCalls = f.dev.glyphChars.size();

    f.ch.ChangeBasePos(10, 30, 500, 500, 500, 500);  // same base: nothing at all
    // An unchanged base returns before anything is stored, so the line base of 500 is not taken
    // over either.
    EXPECT_EQ(f.ch.GetLineBaseX(), 0);

    // The base moves by +3 and -2, whole pixels that keep the sub-pixel phase. The raster stays
    // valid, and boxes, selection and next pen position are shifted by the same amounts.
    f.ch.ChangeBasePos(13, 28, 0, 0, 0, 0);
    EXPECT_EQ(f.dev.glyphChars.size(), nCalls);
    EXPECT_EQ(f.ch.GetBodyEria().x, body.x + 3);
    EXPECT_EQ(f.ch.GetBodyEria().y, body.y - 2);
    EXPECT_EQ(f.ch.GetDispEria().x, disp.x + 3);
    EXPECT_EQ(f.ch.GetSelArea().right, sel.right + 3);
    EXPECT_EQ(f.ch.GetSelArea().bottom, sel.bottom - 2);
    EXPECT_EQ(f.ch.GetNextBaseX(), nextX + 3);

    f.ch.ChangeBasePos(13.5, 28, 0, 0, 0, 0);  // phase 0 -> 2 at factor 4
    // Half a pixel changes the phase, so the glyph is drawn anew. The character is carried back to
    // the stage it had reached, 2, and not left at the bare glyph.
    EXPECT_GT(f.dev.glyphChars.size(), nCalls);
    EXPECT_EQ(f.ch.GetCreateStatus(), 2);
}

TEST(DrawCharGlyph, ShapingFailureIsLoggedOnce)
{
    // Static, because a lambda handed over as a plain function pointer cannot capture a local. It
    // outlives the test body, hence the clear before use.
    static std::vector<std::u16string> s_lines;
    s_lines.clear();
    CVyrLog::SetHookFuncInfo(
        [](void*, SYSTEMTIME, int level, int type, const char16_t* src, const char16_t* msg, int flush) -> int64_t {
            // Keeps only this function's lines at the expected level, type and flush flag, so
            // other log output cannot disturb the count.
            if (std::u16string(src) == u"GetGlyphIndicesFromWChar" && level == 0 && type == 0 && flush == 1)
                s_lines.push_back(msg);
            return 1;
        },
        nullptr);
    CKwTextDC dc;  // no font selected: nothing can be shaped
    SCRIPT_CACHE cache = nullptr;
    EXPECT_EQ(GetGlyphIndicesFromWChar(CString(u"A\uFE00"), &dc, cache), 0xFFFF);
    // A script cache belongs to one font, so it is released before the same variable is used with
    // another.
    ScriptFreeCache(&cache);

    LOGFONTW lf{};
    lf.lfHeight = 24;
    std::u16string face = u"ＭＳ ゴシック";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT hFont = CreateFontIndirectW(&lf);
    ASSERT_NE(hFont, nullptr);
    dc.SelectObject(hFont);
    const WORD nIndex = GetGlyphIndicesFromWChar(CString(u"A\uFE00"), &dc, cache);
    // The bounds exclude 0 and 0xFFFF, the two values that the character treats as no glyph.
    EXPECT_GE(nIndex, 1);
    EXPECT_LE(nIndex, 0xFFFE);
    // GDI does not delete a font properly while it is selected into a device context, so it is
    // taken out first.
    dc.SelectObject(nullptr);
    DeleteObject(hFont);
    // The hook is removed ahead of the ASSERT below, whose early return would otherwise leave it
    // installed for later tests.
    CVyrLog::SetHookFuncInfo(nullptr, nullptr);
    // The call without a font accounts for the one line; the successful call adds none.
    ASSERT_EQ(s_lines.size(), 1u);
    EXPECT_EQ(s_lines[0], u"ScriptShape failed: 0x80004005");
}

TEST(DrawCharGlyph, RenderedGlyphsHaveTheirBoxesAndInk)
{
    // 24-pixel characters of the default face at factor 16.
    const struct { const char16_t* text; LONG dir; int minW, maxW, minH, maxH; } cases[] = {
        {u"あ", 0, 18, 26, 18, 26},
        {u"A", 0, 9, 20, 14, 22},
        {u"あ", 1, 18, 26, 18, 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dir ? "vertical " : "horizontal ") + std::to_string(int(c.text[0])));
        CDrawChar ch;
        ch.SetFontName(u"ＭＳ ゴシック");
        ch.SetChar(c.text[0]);
        ch.SetDir(c.dir);
        ch.SetBasePos(100, 100);
        ASSERT_EQ(ch.CreateChar(0), 1);
        EXPECT_EQ(ch.GetAntiFactor(), 16);
        const tagDBLRECT ink = ch.GetInkBox();
        EXPECT_GE(ink.right - ink.left, c.minW - 2);
        const CBox& box = ch.GetBodyEria();
        CKWGrayBitmap* pGray = ch.GetBodyGray();
        ASSERT_NE(pGray->m_pData, nullptr);
        // The coverage's ink lies inside the ink box and fills a good part
        // of the cell.
        LONG l = 1 << 30, t = 1 << 30, r = -1, b = -1;
        for (LONG y = 0; y < pGray->m_nHeight; ++y)
            for (LONG x = 0; x < pGray->m_nWidth; ++x)
                if (pGray->m_pData[y * pGray->m_dwLineByte + x]) {
                    l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
                }
        ASSERT_GE(r, 0);
        EXPECT_GE(r - l + 1, c.minW);
        EXPECT_LE(r - l + 1, c.maxW);
        EXPECT_GE(b - t + 1, c.minH);
        EXPECT_LE(b - t + 1, c.maxH);
        // Adding the box's origin turns a raster column into a page position comparable with the
        // ink box. One pixel of slack allows for coverage that spills into a neighbouring pixel.
        EXPECT_GE(box.x + l, std::floor(ink.left) - 1);
        EXPECT_LE(box.x + r, std::ceil(ink.right) + 1);
        EXPECT_GE(box.y + t, std::floor(ink.top) - 1);
        EXPECT_LE(box.y + b, std::ceil(ink.bottom) + 1);
        const int nSum = InkSum(pGray);
        // The sum must exceed a tenth of the smallest expected box at full coverage: for 18 x 18
        // that is 8262.
        EXPECT_GT(nSum, 255 * (c.minW * c.minH) / 10);
        // The advance runs along the writing direction: a full-width
        // character by the em, which is a little less than the cell of 24.
        const double em = 24 / 1.0756;
        if (c.dir == 0) EXPECT_NEAR(ch.GetNextBaseX() - 100, c.text[0] == u'A' ? em / 2 : em, 1);
        else EXPECT_NEAR(ch.GetNextBaseY() - 100, em, 1);
        // The pen moves along the writing direction only; the other coordinate stays on the base.
        EXPECT_EQ(c.dir == 0 ? ch.GetNextBaseY() : ch.GetNextBaseX(), 100);
    }
}

TEST(DrawCharGlyph, ACellNoCanvasHoldsIsDrawnAsNothing)
{
    // Ratios and shears come from files without bound; an ordinary ratio
    // draws, one whose cell would overflow the raster's sizes draws nothing
    // and leaves the pen where it was.
    const struct { const char* what; double dWidthPer, dDistortX; bool bInk; } cases[] = {
        {"three times as wide", 300, 0, true},
        {"a damaged width ratio", 8.64e10, 0, false},
        {"a damaged shear", 100, 4.9e9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawChar ch;
        ch.SetFontName(u"ＭＳ ゴシック");
        ch.SetChar(u'あ');
        ch.SetWidthPer(c.dWidthPer);
        ch.SetDistortX(c.dDistortX);
        ch.SetBasePos(100, 100);
        // The result is left unchecked since the rows differ in outcome; ink and pen position tell
        // them apart.
        ch.CreateChar(0);
        CKWGrayBitmap* pGray = ch.GetBodyGray();
        EXPECT_EQ(pGray->m_pData != nullptr && InkSum(pGray) > 0, c.bInk);
        if (!c.bInk) { EXPECT_EQ(ch.GetNextBaseX(), 100); }
    }
}

TEST(DrawCharGlyph, CreateDrawsTheDecoratedCharacter)
{
    CDrawChar ch;
    ch.SetChar(u'字');
    ch.SetBasePos(40, 40);
    CKWEdge edge;
    edge.SetEdge(0, 3, 3, 1);
    ch.DecorateAdd(edge);
    EXPECT_EQ(ch.Create(), 1);
    EXPECT_EQ(ch.GetCreateStatus(), 3);
    CKWFrameBuffer fb;
    EXPECT_EQ(ch.DrawFrame(&fb), 1);
    // The edge reaches 3 pixels out on both sides, so the frame is at least 6 wider than the
    // glyph's own box.
    EXPECT_GE(fb.GetWidth(), ch.GetBodyEria().width + 6);

    // Nothing to draw is a failure, and the character stays marked.
    CDrawChar empty;
    // A character without text fails at once: it remains changed, so a later Create tries again,
    // and its status stays 0 even when stage 3 is requested.
    EXPECT_EQ(empty.Create(), 0);
    EXPECT_TRUE(empty.IsChanged());
    EXPECT_EQ(empty.CreateChar(3), 0);
    EXPECT_EQ(empty.GetCreateStatus(), 0);
}

TEST(DrawCharGlyph, TransformPlacementAndAdvance)
{
    // Factor 1 on the fake: a 24-pixel font has ascent 21, descent 3,
    // average width 12; a glyph advances 12 with ink 10 wide from x 1.
    const struct {
        // Each row changes a character already given factor 1 and base (10, 30), so an expected
        // value shows the effect of that row's settings alone.
        const char* what; const char16_t* text; std::function<void(CDrawChar&)> set;
        double m11, m21, nextX; LONG selTop, selBottom;
    } cases[] = {
        {"whole pixels: the pen on the base point", u"i", [](CDrawChar& c) { c.SetTextDrawMode(0); },
         1, 0, 22, 9, 33},
        {"sub-pixels: the baseline the descent above", u"i", [](CDrawChar&) {}, 1, 0, 22, 6, 30},
        // The advance follows the flipped matrix.
        {"mirrored and sheared", u"i", [](CDrawChar& c) { c.SetTextDrawMode(0); c.SetMatrix(1, 0, 0.5, 0); },
         -1, -0.5, -2, 9, 33},
        {"aspect mode 0 widens", u"i", [](CDrawChar& c) { c.SetTextDrawMode(0); c.SetAspcetMode(0); },
         1.125, 0, 24, 9, 33},
        {"width snapped to the average width", u"i", [](CDrawChar& c) { c.SetWidthPer(90); }, 11.0 / 12, 0, 21, 6, 30},
        {"proportional: the ink's width", u"i", [](CDrawChar& c) { c.SetTextDrawMode(0); c.SetPropMode(1); },
         1, 0, 20, 9, 33},
        {"proportional space keeps its advance", u" ",
         [](CDrawChar& c) { c.SetTextDrawMode(0); c.SetPropMode(1); }, 1, 0, 22, 9, 33},
        {"space percentage", u" ", [](CDrawChar& c) { c.SetTextDrawMode(0); c.SetSpCodePer(50); }, 0.5, 0, 16, 9, 33},
        {"spacing after the advance", u"i", [](CDrawChar& c) { c.SetTextDrawMode(0); c.SetSpace(3, 0, 0); },
         1, 0, 25, 9, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFakeChar f(c.text);
        f.ch.SetAntiScale(1);
        f.ch.SetBasePos(10, 30);
        c.set(f.ch);
        ASSERT_EQ(f.ch.CreateChar(0), 1);
        const MAT2 m = f.ch.GetGlyphMatrix();
        // The expected value takes the same trip through fixed point, since 11/12 has no exact
        // form there. The shear values 0 and -0.5 do, and are compared directly.
        EXPECT_DOUBLE_EQ(CDrawChar::FixedToDouble(m.eM11), CDrawChar::FixedToDouble(CDrawChar::DoubleToFixed(c.m11)));
        EXPECT_EQ(CDrawChar::FixedToDouble(m.eM21), c.m21);
        // From pen 10 the plain advance of 12 gives 22. Aspect mode 0 scales it to 13.5, rounded
        // to 14, giving 24; a width of 90 percent makes 10.8, which snaps to 11 and gives 21;
        // proportional mode uses the ink's 10 and gives 20.
        EXPECT_EQ(f.ch.GetNextBaseX(), c.nextX);
        // In whole-pixel mode the baseline is y 30, so the cell runs from 30 - 21 = 9 to 30 + 3 =
        // 33. In sub-pixel mode it lies 3 higher, which gives 6 to 30.
        EXPECT_EQ(f.ch.GetSelArea().top, c.selTop);
        EXPECT_EQ(f.ch.GetSelArea().bottom, c.selBottom);
    }
}

TEST(DrawCharGlyph, BlankGlyphCoverage)
{
    // Without a clip the blank keeps its own 1 x 1 box at the pen. Clip 2 widens it to the whole
    // 24 x 24 cell, whose top is the ascent above the base, 30 - 21 = 9. Neither has any ink.
    const struct { LONG clip; CBox box; } cases[] = {
        {0, CBox(10, 30, 1, 1)},
        {2, CBox(10, 9, 24, 24)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        CFakeChar f(u" ");
        f.ch.SetAntiScale(1);
        f.ch.SetTextDrawMode(0);
        f.ch.SetBasePos(10, 30);
        f.ch.SetBoardClip(c.clip);
        ASSERT_EQ(f.ch.CreateChar(0), 1);
        const CBox& b = f.ch.GetBodyEria();
        EXPECT_EQ(b.x, c.box.x);
        EXPECT_EQ(b.y, c.box.y);
        EXPECT_EQ(b.width, c.box.width);
        EXPECT_EQ(b.height, c.box.height);
        EXPECT_EQ(InkSum(f.ch.GetBodyGray()), 0);
    }
}

namespace {

// A device whose face lookup holds the first caller until a second one
// arrives (or a bound passes), so two lookups running at once are seen.
class CGateDevice : public CFakeCharDevice {
public:
    // One gate serves both devices, so lookups made through different devices meet in the same
    // counters.
    struct CGate {
        std::mutex m;
        std::condition_variable cv;
        int nArrived = 0;
        std::atomic<int> nInside{0};
        std::atomic<bool> bOverlap{false};
    };
    explicit CGateDevice(CGate& gate) : m_gate(gate) {}
    int LookupFace(HWND h, const char16_t* psz, LOGFONTW* plf) override
    {
        // Counted before the mutex is taken, so a second caller is noticed even while the first
        // one is waiting inside.
        if (++m_gate.nInside > 1) m_gate.bOverlap = true;
        {
            std::unique_lock lock(m_gate.m);
            ++m_gate.nArrived;
            m_gate.cv.notify_all();
            // When lookups are serialised the second caller cannot arrive, so the first goes on
            // after 100 ms instead of hanging. nArrived is never reset, so from the second arrival
            // on nobody waits.
            m_gate.cv.wait_for(lock, std::chrono::milliseconds(100), [&] { return m_gate.nArrived >= 2; });
        }
        --m_gate.nInside;
        return CFakeCharDevice::LookupFace(h, psz, plf);
    }

private:
    CGate& m_gate;
};

} // namespace

TEST(DrawCharGlyph, FontLookupsOfTwoThreadsNeverOverlap)
{
    CGateDevice::CGate gate;
    CGateDevice dev1(gate), dev2(gate);
    CDrawChar ch1, ch2;
    ch1.SetCharDevice(&dev1);
    ch2.SetCharDevice(&dev2);
    // Both threads are released together, which gives their lookups a real chance to collide.
    std::latch start(2);
    auto run = [&](CDrawChar& ch) {
        start.arrive_and_wait();
        ch.RenewTextMetric();
    };
    // std::thread copies its arguments; std::ref makes each thread work on the original character.
    std::thread t1(run, std::ref(ch1)), t2(run, std::ref(ch2));
    t1.join();
    t2.join();
    EXPECT_FALSE(gate.bOverlap);
    // Shows that at least two lookups took place; without them the absence of an overlap would
    // prove nothing.
    EXPECT_GE(gate.nArrived, 2);
}

TEST(DrawCharGlyph, FontsCarryRotationScalingAndTheMeasuringHeight)
{
    // Factor 4; the probe font of a 24-pixel character is 24 high with an
    // average width of 12. Fonts are made probe, line, glyph, measuring.
    const struct {
        const char* what; const char16_t* text; std::function<void(CDrawChar&)> set;
        // Width 0 leaves the choice to the font; half of the probe's average width 12 gives 6.
        // Glyph escapement adds the character's own turn to the line's, 900 + 300 = 1200, and
        // vertical text adds its 2700 to 900. The upright measuring font is 24 x factor 4 = 96
        // high.
        LONG width, height, lineEsc, glyphEsc, measure;
    } cases[] = {
        {"upright", u"字", [](CDrawChar&) {}, 0, 24, 0, 0, 96},
        {"turned, half width", u"字", [](CDrawChar& c) { c.SetDirInfo(0, 0, 900, 300); c.SetWidthPer(50); },
         6, 24, 900, 1200, 96},
        // Only the width of a space follows the space percentage.
        {"turned space at half", u" ", [](CDrawChar& c) { c.SetEscapement(900); c.SetSpCodePer(50); },
         6, 24, 900, 900, 96},
        {"vertical and turned: the percentages swap", u"字",
         [](CDrawChar& c) { c.SetDirInfo(1, 1, 900, 0); c.SetWidthPer(50); }, 12, 12, 3600, 3600, 24},
        {"vertical, aspect mode 0: a taller measuring font", u"字",
         [](CDrawChar& c) { c.SetDir(1); c.SetAspcetMode(0); }, 0, 24, 2700, 2700, 108},
        {"second fitting scales the measuring font", u"字",
         [](CDrawChar& c) { c.SetFitting2(1, 0.5, 0); }, 0, 24, 0, 0, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFakeChar f(c.text);
        f.ch.SetAntiScale(4);
        c.set(f.ch);
        ASSERT_EQ(f.ch.RenewTextMetric(), 1);
        // An ASSERT, because the indices 2 and 3 below need all four fonts to exist.
        ASSERT_EQ(f.dev.fonts.size(), 4u);
        const LOGFONTW line = f.ch.GetLogFont();
        EXPECT_EQ(line.lfWidth, c.width);
        EXPECT_EQ(line.lfHeight, c.height);
        EXPECT_EQ(line.lfEscapement, c.lineEsc);
        EXPECT_EQ(f.dev.fonts[2].lfEscapement, c.glyphEsc);
        EXPECT_EQ(f.dev.fonts[3].lfHeight, c.measure);
        // The descent is measured at the enlarged size and divided by the factor, so it can have a
        // fraction: height 108 gives 13 in whole units and then 3.25, where 96 gives 3.
        EXPECT_EQ(f.ch.GetDescent(), (c.measure / 8) / 4.0);
    }
}
