// The layout's arithmetic on a fake metrics device whose numbers are
// exact: a font's cell is its lfHeight, its average width its lfWidth (half
// the height when 0), its descent an eighth of the cell, and every
// character advances by the average width (twice that for full-width
// characters) unless a test gives its own extents.

#include "raster/KWFont.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "raster/KWMonoBitmap.h"
#include "raster/TextDevice.h"

namespace {

// Latin characters up to 0xFF and the half-width katakana block count as half-width; everything
// else takes two average widths.
bool IsHalf(char16_t ch) { return ch <= 0xFF || (ch >= 0xFF61 && ch <= 0xFF9F); }

// Besides answering with simple metrics, the device keeps a record of what the layout asked for:
// each font created, in order, and each text drawn with its font, spacing and position. Tests read
// the results from these lists.
class CFakeDevice : public IKWTextDevice {
public:
    struct COut {
        LOGFONTW lf;
        int nExtra;
        int x, y;
        std::u16string text;
    };

    // The structure is filled only for a listed face; clearing it first leaves the copied name
    // terminated. An unknown face returns 254 and leaves the structure untouched.
    int LookupFace(const char16_t* pszFace, LOGFONTW* plf) override
    {
        const std::u16string face(pszFace);
        for (const auto& [name, charset] : faces) {
            if (name != face) continue;
            *plf = LOGFONTW{};
            plf->lfCharSet = charset;
            std::copy(name.begin(), name.end(), plf->lfFaceName);
            return 0;
        }
        return 254;
    }
    int CreateFont(const LOGFONTW& lf) override
    {
        fonts.push_back(lf);
        // The new font is also selected. Fonts are never removed, so a returned index stays valid
        // and shows the order of creation.
        nSelected = static_cast<int>(fonts.size()) - 1;
        return nSelected;
    }
    void SelectFont(int nFont) override { nSelected = nFont; }
    void SetTextCharacterExtra(int nExtra) override { nCharExtra = nExtra; }
    void SetTextJustification(int nExtra, int nCount) override { nBreakExtra = nCount ? nExtra : 0; }
    TEXTMETRICW GetTextMetrics() override
    {
        // A font must have been created or selected before, as nSelected starts at -1.
        const LOGFONTW& lf = fonts[nSelected];
        TEXTMETRICW tm{};
        tm.tmHeight = lf.lfHeight;
        tm.tmDescent = lf.lfHeight / 8;
        tm.tmAscent = tm.tmHeight - tm.tmDescent;
        tm.tmAveCharWidth = lf.lfWidth ? lf.lfWidth : lf.lfHeight / 2;
        tm.tmBreakChar = 0x20;
        tm.tmCharSet = lf.lfCharSet;
        return tm;
    }
    SIZE GetTextExtent(const char16_t* psz, int nCount) override
    {
        const std::u16string s(psz, nCount);
        // The hook replaces only the plain width. Character extra is added afterwards for every
        // character, the last one included, so five characters of 20 with an extra of 2 measure
        // 110.
        LONG cx = extent ? extent(fonts[nSelected], s) : Advances(s);
        cx += nCount * nCharExtra;
        for (char16_t ch : s) cx += ch == u' ' ? nBreakExtra : 0;
        return {cx, GetTextMetrics().tmHeight};
    }
    void SelectBitmap(CKWMonoBitmap* pBmp) override
    {
        if (pBmp) bitmap = {pBmp->m_nWidth, pBmp->m_nHeight};
    }
    void TextOut(int x, int y, const char16_t* psz, int nCount) override
    {
        // Font and text are copied, so later selections do not change what was recorded.
        outs.push_back({fonts[nSelected], nCharExtra, x, y, std::u16string(psz, nCount)});
    }

    LONG Advances(const std::u16string& s)
    {
        const LONG a = GetTextMetrics().tmAveCharWidth;
        LONG cx = 0;
        for (char16_t ch : s) cx += IsHalf(ch) ? a : 2 * a;
        return cx;
    }

    std::vector<std::pair<std::u16string, BYTE>> faces = {{u"ＭＳ ゴシック", 128}, {u"@ＭＳ ゴシック", 128},
                                                          {u"Arial", 0}};
    std::function<LONG(const LOGFONTW&, const std::u16string&)> extent;
    std::vector<LOGFONTW> fonts;
    int nSelected = -1;
    int nCharExtra = 0;
    int nBreakExtra = 0;
    SIZE bitmap{};
    std::vector<COut> outs;
};

// Defaults shared by the tests: height 32 at scale 16 gives a cell of 512, and fields not set here
// are zero. The face name must leave room for its terminator in szFaceName, since the copy checks
// no bound.
tagKWFONTINFO Info(const char16_t* pszFace = u"ＭＳ ゴシック")
{
    tagKWFONTINFO fi{};
    std::u16string face(pszFace);
    std::copy(face.begin(), face.end(), fi.szFaceName);
    fi.nAntiScale = 16;
    fi.nHeight = 32;
    fi.nWidthPer = 100;
    fi.nPosX = 72;
    fi.nPosY = 438;
    return fi;
}

// One layout with its own device and results. Calling Go again keeps adding to the same font and
// output lists, so indices count from the first call.
struct CRun {
    CFakeDevice dev;
    CKWMonoBitmap bmp;
    POINT pt{};
    void Go(CKWFont::ERoutine r, tagKWFONTINFO& fi, const char16_t* text) { CKWFont::Layout(dev, r, &fi, text, &bmp, &pt); }
};

} // namespace

TEST(TextLayout, WidthAdjustedFontFollowsAspectModeAndDirection)
{
    const struct { const char* what; CKWFont::ERoutine r; LONG aspect; LONG lfHeight, lfWidth, esc; } cases[] = {
        // Average width 16 at the scaled size: 16 x 1.125 = 18.
        {"horizontal, aspect 0", CKWFont::NomH, 0, 32, 18, 0},
        {"horizontal, aspect 1", CKWFont::NomH, 1, 32, 16, 0},
        // Vertical: the column widens by 1.125 whatever the aspect mode.
        {"vertical, aspect 1", CKWFont::NomV, 1, 36, 16, -900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tagKWFONTINFO fi = Info();
        // Height 2 at scale 16 gives the cell of 32 on which the table's numbers rest. The
        // vertical case widens the column through the height, 32 x 1.125 = 36, and keeps the width
        // of 16.
        fi.nHeight = 2;
        fi.nAspectMode = c.aspect;
        CRun run;
        run.Go(c.r, fi, u"字");
        ASSERT_EQ(run.dev.fonts.size(), 2u);
        EXPECT_EQ(run.dev.fonts[1].lfHeight, c.lfHeight);
        EXPECT_EQ(run.dev.fonts[1].lfWidth, c.lfWidth);
        // Escapement is in tenths of a degree; -900 turns the line a quarter clockwise, so that it
        // runs downwards.
        EXPECT_EQ(run.dev.fonts[1].lfEscapement, c.esc);
    }
}

TEST(TextLayout, VerticalJapaneseFaceUsesItsAtForm)
{
    const struct { const char16_t* face; const char16_t* used; } cases[] = {
        {u"ＭＳ ゴシック", u"@ＭＳ ゴシック"},
        {u"Arial", u"Arial"},
    };
    for (const auto& c : cases) {
        tagKWFONTINFO fi = Info(c.face);
        CRun run;
        // On Windows the @ form of a face has its full-width glyphs turned for vertical lines. The
        // very first font must already use it, while Arial, which is not a Japanese face, keeps
        // its name.
        run.Go(CKWFont::NomV, fi, u"縦");
        EXPECT_EQ(std::u16string(run.dev.fonts[0].lfFaceName), c.used);
    }
}

TEST(TextLayout, RunLengthCountsTheCharacterExtra)
{
    // Five characters whose extent without extra is 100, at scale 1, so the
    // next address is the run length.
    const struct { LONG space; LONG next; } cases[] = {{-2, 94}, {2, 108}, {0, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.space);
        tagKWFONTINFO fi = Info();
        fi.nAntiScale = 1;
        fi.nPosX = 0;
        fi.nSpace = c.space;
        CRun run;
        run.dev.extent = [](const LOGFONTW&, const std::u16string& s) { return static_cast<LONG>(20 * s.size()); };
        run.Go(CKWFont::NomH, fi, u"abcde");
        // With an extra of 2 the fake measures 110 and with -2 it measures 90, so the expected 108
        // and 94 are not the device's extent taken unchanged.
        EXPECT_EQ(fi.nNextX, c.next);
        // Bitmap widths are rounded up to a multiple of 16: 94 becomes 96, 100 and 108 become 112.
        EXPECT_EQ(run.bmp.m_nWidth, (c.next + 15) / 16 * 16);
    }
}

TEST(TextLayout, HorizontalPlacementByFaceAndFormat)
{
    // Cell 512 at S = 16; the fake's descent is 64.
    const struct { const char* what; const char16_t* face; LONG format, eria; LONG x, y; } cases[] = {
        {"Japanese face: bottom-left of the cell", u"ＭＳ ゴシック", 0, 0, 72, 406},
        {"other faces: baseline 5% above the position", u"Arial", 0, 0, 72, 406 + 4 - 1},
        {"centred in 300", u"ＭＳ ゴシック", 2, 300, 72 + 150 - 50, 406},
        {"end of 300", u"ＭＳ ゴシック", 1, 300, 72 + 300 - 100, 406},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tagKWFONTINFO fi = Info(c.face);
        fi.nFormat = c.format;
        fi.nEriaWidth = c.eria;
        CRun run;
        run.dev.extent = [](const LOGFONTW&, const std::u16string&) { return 1600; };
        run.Go(CKWFont::NomH, fi, u"字幕");
        EXPECT_EQ(run.pt.x, c.x);
        EXPECT_EQ(run.pt.y, c.y);
        EXPECT_EQ(run.bmp.m_nHeight, 512);
        // Alignment moves the bitmap's position, not the text inside the bitmap.
        EXPECT_EQ(run.dev.outs.at(0).x, 0);
    }
}

TEST(TextLayout, FittingShrinksSpacingThenWidth)
{
    // S = 4, area 100 (A = 400), 11 characters measured at L with spacing 0.
    // Base average width A1 = 50, so A2 = 56 horizontally and 50 vertically.
    const struct {
        const char* what; CKWFont::ERoutine r; LONG fitMode, L, spMin, spMax, strMin, strMax; int x; LONG lfWidth;
    } cases[] = {
        {"H: spacing to -4, then P = 86", CKWFont::FitH, 1, 500, -1, 0, 0, 999, -4, (86 * 56 + 50) / 100},
        {"H2: P rounded to 87 from A1", CKWFont::FitH2, 1, 500, -1, 0, 0, 999, -4, 49},
        {"V: P rounded to 87 from A2", CKWFont::FitV, 1, 500, -1, 0, 0, 999, -4, (87 * 50 + 50) / 100},
        {"P raised to the minimum", CKWFont::FitH, 1, 500, -1, 0, 90, 999, -4, (90 * 56 + 50) / 100},
        {"spacing alone takes up 30", CKWFont::FitH, 1, 430, -2, 0, 0, 999, -3, 56},
        {"fit mode 1 never stretches", CKWFont::FitH, 1, 300, -2, 2, 0, 999, 0, 56},
        {"stretch: spacing to 8, then P = 105", CKWFont::FitH, 2, 300, 0, 2, 0, 999, 8, (105 * 56 + 50) / 100},
        {"stretch: P lowered to the maximum", CKWFont::FitH, 2, 300, 0, 2, 0, 101, 8, (101 * 56 + 50) / 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tagKWFONTINFO fi = Info();
        fi.nAntiScale = 4;
        // Height 25 at scale 4 makes a cell of 100 and so the base average width of 50. Spacing
        // limits are scaled as well: a minimum of -1 allows -4.
        fi.nHeight = 25;
        fi.nEriaWidth = fi.nEriaHeight = 100;
        fi.nFitMode = c.fitMode;
        fi.nFitSpMin = c.spMin;
        fi.nFitSpMax = c.spMax;
        fi.nFitStrMin = c.strMin;
        fi.nFitStrMax = c.strMax;
        CRun run;
        const LONG L = c.L;
        run.dev.extent = [L](const LOGFONTW&, const std::u16string&) { return L; };
        run.Go(c.r, fi, u"0123456789a");
        // The fitted width is in the third font; the two before it come from the earlier steps of
        // the layout.
        ASSERT_EQ(run.dev.fonts.size(), 3u);
        EXPECT_EQ(run.dev.fonts[2].lfWidth, c.lfWidth);
        ASSERT_EQ(run.dev.outs.size(), 1u);
        EXPECT_EQ(run.dev.outs[0].nExtra, c.x);
    }
}

TEST(TextLayout, OneCharacterShrinksByWidthAlone)
{
    tagKWFONTINFO fi = Info();
    fi.nAntiScale = 4;
    fi.nHeight = 25;
    fi.nEriaWidth = 100;
    fi.nFitMode = 1;
    // A single character has no gap to tighten, so this minimum must have no effect. The whole
    // reduction, 400 / 800 = 50%, falls on the width: 56 becomes 28.
    fi.nFitSpMin = -5;
    CRun run;
    run.dev.extent = [](const LOGFONTW&, const std::u16string&) { return 800; };
    run.Go(CKWFont::FitH, fi, u"字");
    EXPECT_EQ(run.dev.outs.at(0).nExtra, 0);
    EXPECT_EQ(run.dev.fonts.at(2).lfWidth, (50 * 56 + 50) / 100);
}

TEST(TextLayout, NextAddressChainsPlainTextAndRestartsFittedText)
{
    tagKWFONTINFO fi = Info();
    fi.nAntiScale = 1;
    fi.nPosX = 10;
    fi.nNextX = 500;
    fi.nNextY = 40;
    // Address mode 1 starts from nNextX and nNextY instead of nPosX and nPosY. The y still has the
    // height of 32 taken off it.
    fi.nAddressMode = 1;
    CRun run;
    run.dev.extent = [](const LOGFONTW&, const std::u16string&) { return 60; };
    run.Go(CKWFont::NomH, fi, u"ab");
    EXPECT_EQ(run.pt.x, 500);
    EXPECT_EQ(run.pt.y, 40 - 32);
    EXPECT_EQ(fi.nNextX, 560);
    // Only x advances in horizontal text; the next y goes back to nPosY, not to the 40 that this
    // run started from.
    EXPECT_EQ(fi.nNextY, 438);
    run.Go(CKWFont::NomH, fi, u"ab");
    EXPECT_EQ(run.pt.x, 560);
    EXPECT_EQ(fi.nNextX, 620);

    fi.nFitMode = 1;
    fi.nEriaWidth = 1000;
    run.Go(CKWFont::FitH, fi, u"ab");
    EXPECT_EQ(run.pt.x, 620);
    // Fitted text still starts at the chained 620, but the address it leaves is counted from
    // nPosX: 10 + 60 = 70.
    EXPECT_EQ(fi.nNextX, 10 + 60);
}

TEST(TextLayout, DirectionThreeSplitsHalfWidthRuns)
{
    // Each half-width run becomes a single ○ in the layout string, and full-width text is copied
    // as it is. A half-width space separates runs and is dropped, while a full-width space stays.
    // A trailing separator leaves an empty last run, and empty text still yields one empty run.
    const struct { const char16_t* text; std::vector<std::u16string> runs; std::u16string layout; } cases[] = {
        {u"1234漢", {u"1234", u"漢"}, u"○漢"},
        {u"ab 漢　字 c", {u"ab", u"漢　字", u"c"}, u"○漢　字○"},
        {u"12 ", {u"12", u""}, u"○"},
        {u"ｱｲ字", {u"ｱｲ", u"字"}, u"○字"},
        {u"", {u""}, u""},
    };
    for (const auto& c : cases) {
        CStringArray runs;
        CString layout;
        CKWFont().SplitMultiAndSingle(c.text, runs, layout);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].str(), c.runs[i]);
        EXPECT_EQ(layout.str(), c.layout);
    }
}

TEST(TextLayout, DirectionThreeStandsDigitsUprightInOneCell)
{
    // S = 1, height 32: the vertical font is 36 wide (lfHeight) with advance
    // 16 (lfWidth); its cell is 2 x 16 = 32 long. The run font is 32 high and
    // 18 wide, so "1234" measures 72 against a 36 column and is narrowed.
    const struct { const char16_t* text; LONG runWidth; int xRun; } cases[] = {
        {u"1234漢", (50 * 18 + 50) / 100, 0},
        {u"1漢", 18, 36 / 2 - 18 / 2},
    };
    for (const auto& c : cases) {
        tagKWFONTINFO fi = Info();
        fi.nAntiScale = 1;
        CRun run;
        run.Go(CKWFont::NomV2, fi, c.text);
        ASSERT_EQ(run.dev.outs.size(), 2u);
        const CFakeDevice::COut& digits = run.dev.outs[0];
        EXPECT_EQ(digits.lf.lfEscapement, 0);
        EXPECT_EQ(digits.lf.lfHeight, 32);
        EXPECT_EQ(digits.lf.lfWidth, c.runWidth);
        EXPECT_EQ(digits.x, c.xRun);
        EXPECT_EQ(digits.y, 0);
        const CFakeDevice::COut& kanji = run.dev.outs[1];
        EXPECT_EQ(kanji.lf.lfEscapement, -900);
        EXPECT_EQ(kanji.text, u"漢");
        // The turned text starts at the column's right edge and its glyphs extend to the left,
        // hence x = 36. The digits take the first cell of 32, so it begins at y = 32.
        EXPECT_EQ(kanji.x, 36);
        EXPECT_EQ(kanji.y, 32);
        // Column 36 wide, two cells long.
        EXPECT_EQ(run.bmp.m_nWidth, 48);
        EXPECT_EQ(run.bmp.m_nHeight, 64);
        EXPECT_EQ(fi.nNextY, 438 + 64);
    }
}

TEST(TextLayout, ItalicWidensTheBitmapByHalfAnAverageWidth)
{
    for (CKWFont::ERoutine r : {CKWFont::NomH, CKWFont::NomV}) {
        tagKWFONTINFO fi = Info();
        fi.nAntiScale = 1;
        CRun plain, slanted;
        plain.dev.extent = slanted.dev.extent = [](const LOGFONTW&, const std::u16string&) { return 100; };
        plain.Go(r, fi, u"字");
        fi.nItalic = 1;
        slanted.Go(r, fi, u"字");
        // These are the metrics of the font the layout left selected, whose average width sets the
        // slant allowance.
        const TEXTMETRICW tm = slanted.dev.GetTextMetrics();
        // The horizontal width is rounded up to 16 after the allowance is added. The vertical
        // height is not rounded, so the growth shows exactly: 16 / 2 = 8.
        if (r == CKWFont::NomH) EXPECT_EQ(slanted.bmp.m_nWidth, (100 + tm.tmAveCharWidth / 2 + 15) / 16 * 16);
        else EXPECT_EQ(slanted.bmp.m_nHeight - plain.bmp.m_nHeight, tm.tmAveCharWidth / 2);
    }
}

TEST(TextLayout, UnknownFaceFallsBackToTheJapaneseDefaultWithALogLine)
{
    // The hook is a lambda without captures, so it can reach the list only because the list is
    // static.
    static std::vector<std::u16string> s_lines;
    CKWFont::SetLogHook([](const char16_t*, const char16_t* pszMessage) { s_lines.emplace_back(pszMessage); });
    tagKWFONTINFO fi = Info(u"Missing\nFace");
    CRun run;
    run.Go(CKWFont::NomH, fi, u"字");
    // The hook is removed before the checks, so a failed assertion cannot leave it set for later
    // tests.
    CKWFont::SetLogHook(nullptr);
    EXPECT_EQ(std::u16string(run.dev.fonts[0].lfFaceName), u"ＭＳ ゴシック");
    ASSERT_EQ(s_lines.size(), 1u);
    // The line break in the face name is written as a question mark, which keeps the message on
    // one line.
    EXPECT_EQ(s_lines[0], u"face \"Missing?Face\" not found; drawing with \"ＭＳ ゴシック\"");
}

TEST(TextLayout, ChBreakCharResults)
{
    // Replacing a space with a space returns 0. A break character of 0x100 is refused with -1 and
    // the text stays as it was; 0x7F replaces both spaces and returns 1. The literals are split
    // because \x7F followed directly by b would be read as one longer escape.
    const struct { WCHAR brk; int result; std::u16string after; } cases[] = {
        {0x20, 0, u"a b c"}, {0x100, -1, u"a b c"}, {0x7F, 1, u"a\x7F" u"b\x7F" u"c"},
    };
    for (const auto& c : cases) {
        CString s(u"a b c");
        EXPECT_EQ(CKWFont().ChBreakChar(s, c.brk), c.result);
        EXPECT_EQ(s.str(), c.after);
    }
}
