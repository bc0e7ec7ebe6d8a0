// The text block's layout arithmetic on a fake device whose glyphs advance
// by exact amounts: fitting along and across the lines, justification and
// the first-line guide, ruby placement and the parked line-end spacing.

#include "engine/primitives/DrawText2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/primitives/CharDevice.h"

namespace {

// Every font has height h (its size), ascent 7h/8, descent h/8, average
// width h/2 and no leading. Glyphs are blank and advance h/2 scaled by the
// matrix: along x, or along y for a font turned for vertical writing.
class CAdvanceDevice : public IKWCharDevice {
public:
    int LookupFace(HWND, const char16_t*, LOGFONTW*) override { return 254; }
    int CreateFont(const LOGFONTW& lf) override
    {
        m_fonts.push_back(lf);
        return int(m_fonts.size()) - 1;
    }
    void DeleteFont(int) override {}
    int SelectFont(int n) override
    {
        const int nPrev = m_nSelected;
        m_nSelected = n;
        return nPrev;
    }
    BOOL GetTextMetrics(TEXTMETRICW* ptm) override
    {
        *ptm = TEXTMETRICW{};
        if (m_nSelected < 0) return 0;
        const LONG h = m_fonts[size_t(m_nSelected)].lfHeight;
        ptm->tmHeight = h;
        ptm->tmAscent = h - h / 8;
        ptm->tmDescent = h / 8;
        ptm->tmAveCharWidth = h / 2;
        return 1;
    }
    DWORD GetGlyphOutline(UINT, UINT, GLYPHMETRICS* pgm, DWORD, void*, const MAT2* pmat) override
    {
        *pgm = GLYPHMETRICS{};
        if (m_nSelected < 0) return GDI_ERROR;
        const LOGFONTW& lf = m_fonts[size_t(m_nSelected)];
        const double a = lf.lfHeight / 2.0;
        if (lf.lfEscapement == 2700)
            pgm->gmCellIncY = SHORT(std::lround(a * CDrawChar::FixedToDouble(pmat->eM22)));
        else
            pgm->gmCellIncX = SHORT(std::lround(a * CDrawChar::FixedToDouble(pmat->eM11)));
        return 0;
    }
    WORD GetGlyphIndex(const CString&) override { return 0xFFFF; }

private:
    std::vector<LOGFONTW> m_fonts;
    int m_nSelected = -1;
};

// A block whose layout steps a test can call one by one.
class CLaidText : public CDrawText2 {
public:
    using CDrawText2::ClearLastSpace;
    using CDrawText2::Fitting;
    using CDrawText2::FittingLine;
    using CDrawText2::Fitting2;
    using CDrawText2::Justified;
    using CDrawText2::ResetLastSpace;
};

// Characters of size 40 (advance 20) on the fake device, laid from the
// anchor.
void Fill(CDrawText2& t, IKWCharDevice& dev, const std::u16string& s, double dSize = 40)
{
    for (char16_t u : s) {
        auto* p = new CDrawChar;
        p->SetSize(dSize);
        p->SetChar(u);
        p->SetCharDevice(&dev);
        t.AddText(p);
    }
    t.RefreshAll();
}

} // namespace

TEST(DrawText2Layout, FittingAlongTheLines)
{
    struct Case {
        const char* what;
        int nDrawMode, nLineMode, nMode, nWidth, nMinSpace;
        std::u16string text;
        int nCharMode;
        double dSpace, dFactor;  // dFactor < 0: below 1 and above -dFactor
    };
    const Case cases[] = {
        {"overshoot 7 over 3 gaps, whole pixels", 0, 0, 1, 73, -5, u"abcd", 1, -2, -0.95},
        {"overshoot 7 over 3 gaps, sub-pixel", 1, 0, 1, 73, -5, u"abcd", 1, -7.0 / 3, 1},
        {"per line: the same overshoot", 1, 1, 1, 73, -5, u"abcd", 1, -7.0 / 3, 1},
        {"spacing held at 0: the factor takes it all", 1, 0, 1, 73, 0, u"abcd", 1, 0, 73.0 / 80},
        {"a single character has no gap", 1, 0, 1, 15, -5, u"a", 1, 0, 0.75},
        {"a single-character line has no gap", 1, 1, 1, 15, -5, u"a", 1, 0, 0.75},
        {"shrink exactly at the width changes nothing", 1, 0, 1, 80, -5, u"abcd", 0, 0, 1},
        {"stretch of a longer text changes nothing", 1, 0, 2, 60, -5, u"abcd", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAdvanceDevice dev;
        CLaidText t;
        t.SetTextDrawMode(c.nDrawMode);
        Fill(t, dev, c.text);
        t.SetFitting(c.nMode, c.nLineMode, c.nWidth, 0, 0, 0, 0, c.nMinSpace, 0, 0, 0, 0);
        if (c.nLineMode) t.FittingLine();
        else t.Fitting();
        CDrawChar* p = t.GetDrawChar(0);
        EXPECT_EQ(p->GetFittingMode(), c.nCharMode);
        EXPECT_NEAR(p->GetFittingSpaceX(), c.dSpace, 1e-9);
        if (c.dFactor < 0) {
            EXPECT_LT(p->GetFittingWidthPer(), 1);
            EXPECT_GT(p->GetFittingWidthPer(), -c.dFactor);
        } else {
            EXPECT_NEAR(p->GetFittingWidthPer(), c.dFactor, 1e-9);
        }
        EXPECT_EQ(p->GetFittingHeightPer(), 1);
    }
}

TEST(DrawText2Layout, SubPixelFitReachesTheBoxExactly)
{
    CAdvanceDevice dev;
    CLaidText t;
    Fill(t, dev, u"abcd\nef");
    t.SetFitting(3, 1, 50, 0, 0, 0, 0, -100, 0, 0, 0, 0);
    t.FittingLine();
    // Each line on its own: four characters and two.
    EXPECT_EQ(std::lround(t.GetDrawChar(3)->GetNextBaseNsX() - t.GetDrawChar(0)->GetBasePosX()), 50);
    EXPECT_EQ(std::lround(t.GetDrawChar(6)->GetNextBaseNsX() - t.GetDrawChar(5)->GetBasePosX()), 50);
}

// Whole pixels: the spacing of -2 leaves 74 pixels for a box of 73, and
// the second step corrects the factor by the overshoot. Counting a gap of
// the (negative) spacing again would raise the factor above 1 and stretch
// the line it was to shrink.
TEST(DrawText2Layout, WholePixelShrinkNeverStretches)
{
    for (int nLineMode : {0, 1}) {
        SCOPED_TRACE(nLineMode);
        CAdvanceDevice dev;
        CLaidText t;
        t.SetTextDrawMode(0);
        Fill(t, dev, u"abcd");
        t.SetFitting(1, nLineMode, 73, 0, 0, 0, 0, -5, 0, 0, 0, 0);
        if (nLineMode) t.FittingLine();
        else t.Fitting();
        EXPECT_EQ(t.GetDrawChar(0)->GetFittingSpaceX(), -2);
        EXPECT_LT(t.GetDrawChar(0)->GetFittingWidthPer(), 1 - 1.0 / 80);
        EXPECT_LE(std::lround(t.GetDrawChar(3)->GetNextBaseNsX() - t.GetDrawChar(0)->GetBasePosX()), 74);
    }
}

// A line that measures nothing must not hand an infinite factor to its
// characters.
TEST(DrawText2Layout, EmptyMeasuredLineKeepsFactorOne)
{
    CAdvanceDevice dev;
    CLaidText t;
    Fill(t, dev, u"ab", 0);
    t.SetFitting(3, 1, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    t.FittingLine();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(t.GetDrawChar(i)->GetFittingMode(), 1);
        EXPECT_EQ(t.GetDrawChar(i)->GetFittingWidthPer(), 1);
        EXPECT_EQ(t.GetDrawChar(i)->GetFittingSpaceX(), 0);
    }
}

TEST(DrawText2Layout, GroupRowsFitAcross)
{
    struct Case {
        const char* what;
        std::u16string text;
        int nMaxCharWidth, nMaxSpace, nSpacedChar;
        double dFactor, dSpaceY;
        int nRowExtent;
    };
    const Case cases[] = {
        // A factor limit of 0 gives the factor 0, which the character
        // reads as no scaling.
        {"limit 0 leaves the row unscaled", u"a\fbc\f", 0, 0, 2, 1, 0, 40},
        {"one character takes the whole spacing", u"a\fb\f", 0, 7, 2, 1, 7, 20},
        // Spacing X / n of a two-character row leaves nothing to divide by:
        // the first step keeps factor 1 and no spacing, the correction then
        // fits the row by its factor alone.
        {"a row whose spacing eats its extent", u"a\fbc\f", 300, 100, 2, 0.25, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAdvanceDevice dev;
        CLaidText t;
        t.SetLastSpaceMode(0);
        Fill(t, dev, c.text);
        t.SetFitting(1, 0, 500, 10, c.nMaxCharWidth, 0, c.nMaxSpace, 0, 0, 0, 0, 0);
        t.Fitting();
        t.Fitting2();
        CDrawChar* p = t.GetDrawChar(c.nSpacedChar);
        EXPECT_EQ(p->GetDir(), 1);
        EXPECT_EQ(p->GetFittingMode(), 1);
        EXPECT_EQ(p->GetFittingHeightPer(), c.dFactor);
        EXPECT_EQ(p->GetFittingSpaceY(), c.dSpaceY);
        const int nLast = c.nSpacedChar + int(c.text.size()) - 4;
        EXPECT_EQ(std::lround(t.GetDrawChar(nLast)->GetNextBaseNsY() - p->GetBasePosY()), c.nRowExtent);
    }
}

TEST(DrawText2Layout, JustificationShiftsAndGuide)
{
    struct Case {
        const char* what;
        int nDrawMode, nJustified, nFittingMode;
        int nFirstX, nGuideStart, nGuideEnd;
    };
    // Three characters of 21 from the anchor at 100: the line ends at 163.
    const Case cases[] = {
        {"start, whole pixels", 0, 0, 0, 100, 100, 163},
        {"end, whole pixels", 0, 1, 0, 37, 100, 37},
        {"centre, whole pixels: half of 63 rounded away", 0, 2, 0, 68, 68, 131},
        {"end, sub-pixel", 1, 1, 0, 37, 100, 37},
        {"centre, sub-pixel: half of 63 truncated", 1, 2, 0, 69, 69, 132},
        {"start with the fitting box", 0, 0, 1, 100, 100, 200},
        {"end with the fitting box", 0, 1, 1, 37, 100, 0},
        {"centre with the fitting box", 0, 2, 1, 68, 50, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAdvanceDevice dev;
        CLaidText t;
        t.SetTextDrawMode(c.nDrawMode);
        t.SetBasePos(100, 50);
        Fill(t, dev, u"abc", 42);
        t.SetJustified(c.nJustified);
        t.SetFitting(c.nFittingMode, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        t.Fitting();
        t.Justified();
        EXPECT_EQ(t.GetDrawChar(0)->GetBasePosX(), c.nFirstX);
        EXPECT_EQ(t.GetDrawChar(2)->GetBasePosX(), c.nFirstX + 42);
        EXPECT_EQ(t.GetFirstLineStartX(), c.nGuideStart);
        EXPECT_EQ(t.GetFirstLineEndX(), c.nGuideEnd);
    }
}

// A vertical block fits, justifies and guides along y.
TEST(DrawText2Layout, VerticalBlockWorksAlongY)
{
    {
        CAdvanceDevice dev;
        CLaidText t;
        t.SetDir(1);
        Fill(t, dev, u"abcd");
        t.SetFitting(1, 0, 0, 73, 0, 0, 0, -5, 0, 0, 0, 0);
        t.Fitting();
        EXPECT_NEAR(t.GetDrawChar(0)->GetFittingSpaceY(), -7.0 / 3, 1e-9);
        EXPECT_EQ(t.GetDrawChar(0)->GetFittingSpaceX(), 0);
        EXPECT_EQ(t.GetDrawChar(0)->GetFittingHeightPer(), 1);
    }
    struct Case {
        int nJustified, nFittingMode;
        int nFirstY, nGuideStartY, nGuideEndY;
    };
    // Three characters of 21 down from (100, 50): the line ends at 113.
    const Case cases[] = {{1, 0, -13, 50, -13}, {0, 1, 50, 50, 150}, {2, 1, 18, 0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nJustified);
        CAdvanceDevice dev;
        CLaidText t;
        t.SetTextDrawMode(0);
        t.SetDir(1);
        t.SetBasePos(100, 50);
        Fill(t, dev, u"abc", 42);
        t.SetJustified(c.nJustified);
        t.SetFitting(c.nFittingMode, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0);
        t.Fitting();
        t.Justified();
        EXPECT_EQ(t.GetDrawChar(0)->GetBasePosY(), c.nFirstY);
        EXPECT_EQ(t.GetDrawChar(0)->GetBasePosX(), 100);
        EXPECT_EQ(t.GetFirstLineStartY(), c.nGuideStartY);
        EXPECT_EQ(t.GetFirstLineEndY(), c.nGuideEndY);
        EXPECT_EQ(t.GetFirstLineStartX(), 100);
    }
}

TEST(DrawText2Layout, RubyGapsAndOverhang)
{
    struct Case {
        const char* what;
        int nJustfied, nFitting;
        std::u16string ruby;
        double dFirst, dSecond;
    };
    // Four base characters of 20 from 0 (base length 80); ruby characters
    // of 10.
    const Case cases[] = {
        {"both ends", 3, 0, u"xy", 0, 70},
        {"as long as the base: gap 0", 3, 0, u"stuvwxyz", 0, 10},
        {"spacing 1-2-1", 4, 0, u"xy", 15, 55},
        {"centred", 1, 0, u"xy", 30, 40},
        {"end", 2, 0, u"xy", 60, 70},
        {"longer than the base overhangs, centred", 1, 0, u"qrstuvwxyz", -10, 0},
        {"longer, both ends: centred too", 3, 0, u"qrstuvwxyz", -10, 0},
        {"longer and fitted: squeezed onto the base", 1, 1, u"qrstuvwxyz", 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAdvanceDevice dev;
        CDrawText2 t;
        Fill(t, dev, u"abcd");
        ASSERT_EQ(t.AddRuby(0, 4, c.ruby.c_str()), 1);
        CDrawRuby* r = t.GetDrawRuby(0);
        r->SetJustfied(c.nJustfied);
        r->SetFitting(c.nFitting);
        for (CDrawChar* p : r->GetDrawCharArray()) {
            p->SetCharDevice(&dev);
            p->SetSize(20);
        }
        CKWFrameBuffer fb;
        t.DrawFrame(&fb);
        EXPECT_NEAR(r->GetDrawChar(0)->GetBasePosX(), c.dFirst, 1e-9);
        EXPECT_NEAR(r->GetDrawChar(1)->GetBasePosX(), c.dSecond, 1e-9);
    }
}

TEST(DrawText2Layout, LineEndSpacingIsParkedForOneDrawing)
{
    struct Case {
        int nLastSpaceMode;
        double dFirstX;
    };
    // "ab" then a line feed, each character spaced 5, justified to end at
    // 100: the spacing before the feed counts only when it is not parked.
    const Case cases[] = {{1, 55}, {0, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nLastSpaceMode);
        CAdvanceDevice dev;
        CDrawText2 t;
        t.SetBasePos(100, 50);
        Fill(t, dev, u"ab\nc");
        for (int i = 0; i < t.GetLength(); ++i) t.GetDrawChar(i)->SetSpace(5);
        t.SetLastSpaceMode(c.nLastSpaceMode);
        t.SetJustified(1);
        CKWFrameBuffer fb;
        t.DrawFrame(&fb);
        EXPECT_EQ(t.GetDrawChar(0)->GetBasePosX(), c.dFirstX);
        for (int i = 0; i < t.GetLength(); ++i) {
            EXPECT_EQ(t.GetDrawChar(i)->GetSpace(), 5);
            EXPECT_EQ(t.GetDrawChar(i)->GetSpaceTemp(), 0);
        }
    }
}
