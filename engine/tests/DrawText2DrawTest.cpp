// The text block drawn with the project's fonts: the three drawing cases,
// the two composites, the block fill, the kept coverages and the trimmed
// drawing, checked by sizes, boxes and counts of painted colours.

#include "engine/primitives/DrawText2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/primitives/KWFillter.h"
#include "platform/FontSetup.h"

namespace {

constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr DWORD kRed = 0xFFFF0000;
constexpr DWORD kBlue = 0xFF0000FF;

class DrawText2Draw : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, because every block here is measured and
    // drawn with the project's fonts.
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup(KW_SOURCE_DATA_DIR)); }
};

// A block in the Gothic face at size 48, its caret character carrying the
// face fill and the decorations every typed character copies.
void Type(CDrawText2& t, const std::u16string& s, DWORD dwFace = kWhite, const CKWEdge* pEdge = nullptr)
{
    // The style has to be set before AddText, since typed characters take it from the caret
    // character. A second call on the same block therefore styles only its own text, which lets
    // one block hold a white and a red character.
    CDrawChar* c = t.GetCaretDrawChar();
    c->SetFontName(u"ＭＳ ゴシック");
    c->SetSize(48);
    c->SetBodyFillMap(CKWFillMap(dwFace));
    // Clears what an earlier call left on the caret character, so that edges do not pile up.
    c->DecorateRemoveAll();
    if (pEdge) c->DecorateAdd(*pEdge);
    t.AddText(s.c_str());
}

// Counts exact matches only, so anti-aliased pixels blended with another colour are left out. A
// frame without a buffer counts as 0.
int64_t CountOf(const CKWFrameBuffer& fb, DWORD dw)
{
    int64_t n = 0;
    const DWORD* p = fb.GetBufferDWord();
    for (DWORD i = 0; p && i < fb.GetWidth() * fb.GetHeight(); ++i) n += p[i] == dw;
    return n;
}

CKWEdge RedEdge(int nSize)
{
    CKWEdge edge;
    edge.SetEdge(0, nSize, nSize, 0);
    CKWFillMap red(kRed);
    edge.SetFillMap(&red);
    return edge;
}

} // namespace

TEST_F(DrawText2Draw, EmptyBlockDrawsTheCaretAndTheFittingGuide)
{
    // The guide runs along the text: over the box width 200 for nDir 0, over its height 80 for
    // nDir 1. Justification 0 starts at the anchor, 1 runs backwards from it (100 - 200 = -100),
    // and 2 centres on it, so the vertical guide goes from 50 - 40 = 10 to 90.
    struct Case {
        int nDir, nJustified;
        int sx, sy, ex, ey;
    };
    // Anchor (100, 50), fitting box 200 x 80.
    const Case cases[] = {
        {0, 0, 100, 50, 300, 50}, {0, 1, 100, 50, -100, 50}, {0, 2, 0, 50, 200, 50},
        {1, 0, 100, 50, 100, 130}, {1, 1, 100, 50, 100, -30}, {1, 2, 100, 10, 100, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nDir << "/" << c.nJustified);
        CDrawText2 t;
        t.SetTextDrawMode(0);
        t.SetDir(c.nDir);
        t.SetBasePos(100, 50);
        t.GetCaretDrawChar()->SetFontName(u"ＭＳ ゴシック");
        t.GetCaretDrawChar()->SetSize(48);
        t.SetJustified(c.nJustified);
        t.SetFitting(1, 0, 200, 80, 0, 0, 0, 0, 0, 0, 0, 0);
        int x, y, v, h;
        ASSERT_EQ(t.GetCaretInfo(x, y, v, h), 1);
        // Either caret length may be 0. The other one then stands in for it, so the expected frame
        // is square and never empty.
        const int w = h ? h : v, ht = v ? v : h;
        CKWFrameBuffer fb;
        EXPECT_EQ(t.DrawFrame(&fb), 1);
        EXPECT_EQ(int(fb.GetWidth()), w);
        EXPECT_EQ(int(fb.GetHeight()), ht);
        const CBox d = t.GetDispEria();
        EXPECT_EQ(d.x, x);
        EXPECT_EQ(d.y, y);
        EXPECT_EQ(d.width, w);
        EXPECT_EQ(t.GetEditEria().height, ht);
        EXPECT_EQ(t.GetFirstLineStartX(), c.sx);
        EXPECT_EQ(t.GetFirstLineStartY(), c.sy);
        EXPECT_EQ(t.GetFirstLineEndX(), c.ex);
        EXPECT_EQ(t.GetFirstLineEndY(), c.ey);
    }
}

TEST_F(DrawText2Draw, LineFeedsOnlyDrawTheirAreas)
{
    CDrawText2 t;
    Type(t, u"\n\n");
    t.SetFitting(3, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    CKWFrameBuffer fb;
    EXPECT_EQ(t.DrawFrame(&fb), 1);
    CRect u = t.GetDrawChar(0)->GetArea();
    const CRect r1 = t.GetDrawChar(1)->GetArea();
    // The smallest rectangle around both line feeds; the frame must have exactly this size.
    u = CRect(std::min(u.left, r1.left), std::min(u.top, r1.top), std::max(u.right, r1.right),
              std::max(u.bottom, r1.bottom));
    // Without this check, two empty areas would let the size comparisons pass while showing
    // nothing.
    ASSERT_GT(u.bottom - u.top, 0);
    EXPECT_EQ(LONG(fb.GetHeight()), u.bottom - u.top);
    EXPECT_EQ(LONG(fb.GetWidth()), u.right - u.left);
    EXPECT_EQ(CountOf(fb, 0), int64_t(fb.GetWidth()) * fb.GetHeight());
    // No layout: the feeds keep their own fitting.
    EXPECT_EQ(t.GetDrawChar(0)->GetFittingMode(), 0);
}

// Overlapping characters: drawn layer by layer every face lies over every
// edge; drawn one by one, the second edge covers the first face.
TEST_F(DrawText2Draw, LayerByLayerKeepsFacesOverEdges)
{
    // Indexed by composite type: 0 draws layer by layer, 1 character by character.
    int64_t aWhite[2] = {};
    for (int nType : {0, 1}) {
        CDrawText2 t;
        Type(t, u"国国", kWhite, nullptr);
        const CKWEdge edge = RedEdge(8);
        for (int i = 0; i < 2; ++i) {
            t.GetDrawChar(i)->DecorateAdd(edge);
            // The negative space pulls the characters together until the second one's edge reaches
            // the first one's face. Without an overlap both types would paint the same white.
            t.GetDrawChar(i)->SetSpace(-30);
        }
        t.SetLastSpaceMode(0);
        t.SetCompositeType(nType);
        CKWFrameBuffer fb;
        t.DrawFrame(&fb);
        aWhite[nType] = CountOf(fb, kWhite);
        EXPECT_GT(CountOf(fb, kRed), 0);
    }
    EXPECT_GT(aWhite[0], 0);
    EXPECT_GT(aWhite[0], aWhite[1]);
}

TEST_F(DrawText2Draw, SuperPosGoesUnderEarlierCharacters)
{
    int64_t aWhite[2] = {};
    for (int nSuper : {0, 1}) {
        CDrawText2 t;
        // Only the first character is white, so the white count tells how much of it the red one
        // leaves uncovered.
        Type(t, u"国");
        Type(t, u"国", kRed);
        t.GetDrawChar(0)->SetSpace(-30);
        t.GetDrawChar(1)->SetSuperPos(nSuper);
        t.SetLastSpaceMode(0);
        // Drawing one by one makes the order of the characters decide the overlap, which is what
        // SetSuperPos changes for the second one.
        t.SetCompositeType(1);
        CKWFrameBuffer fb;
        t.DrawFrame(&fb);
        aWhite[nSuper] = CountOf(fb, kWhite);
    }
    EXPECT_GT(aWhite[1], aWhite[0]);
}

// The block fill paints every face; the characters' own face fills stay
// out.
TEST_F(DrawText2Draw, BlockFillReplacesFaceFills)
{
    struct Case {
        int nBodySort;
    };
    for (const Case c : {Case{0}, Case{1}}) {
        SCOPED_TRACE(c.nBodySort);
        CDrawText2 t;
        Type(t, u"字幕");
        t.SetWholeGrayMode(2);
        t.SetDecorateOn(1);
        t.SetFillOn(1);
        t.SetBodySort(c.nBodySort);
        t.SetBodyFillMap(CKWFillMap(kBlue));
        CKWFrameBuffer fb;
        t.DrawFrame(&fb);
        // The characters were typed white, so a single pure white pixel would mean that a face was
        // painted with its own fill. The blue count below rules out that the frame is simply
        // blank.
        EXPECT_EQ(CountOf(fb, kWhite), 0);
        EXPECT_GT(CountOf(fb, kBlue), 100);
    }
}

TEST_F(DrawText2Draw, BlockDecorationOutlinesTheWholeBlock)
{
    CDrawText2 t;
    Type(t, u"字幕");
    t.SetWholeGrayMode(2);
    t.SetDecorateOn(1);
    t.DecorateAdd(RedEdge(6));
    // The same text without the block edge gives the width to compare with.
    CKWFrameBuffer plain;
    {
        CDrawText2 u;
        Type(u, u"字幕");
        u.DrawFrame(&plain);
    }
    CKWFrameBuffer fb;
    t.DrawFrame(&fb);
    EXPECT_GT(CountOf(fb, kRed), 0);
    // No block fill is switched on here, so the faces keep their own white inside the red outline.
    EXPECT_GT(CountOf(fb, kWhite), 0);
    EXPECT_GT(fb.GetWidth(), plain.GetWidth());
    // The reported area has to grow with the frame, or a caller placing the picture by it would be
    // off by the edge.
    EXPECT_EQ(t.GetDispEria().width, LONG(fb.GetWidth()));
}

TEST_F(DrawText2Draw, WholeGrayModeDecidesWhatIsKept)
{
    struct Case {
        int nMode;
        bool bWhole, bBody;
    };
    for (const Case& c : {Case{0, false, false}, Case{1, true, true}, Case{2, true, true}}) {
        SCOPED_TRACE(c.nMode);
        CDrawText2 t;
        Type(t, u"字幕");
        t.SetWholeGrayMode(c.nMode);
        CKWFrameBuffer fb;
        t.DrawFrame(&fb);
        CKWGrayBitmap* pWhole = t.GetWholeGray();
        // Kept means that the bitmap exists and holds data; a null pointer and a bitmap without
        // data both count as not kept.
        EXPECT_EQ(pWhole && pWhole->m_pData, c.bWhole);
        if (c.bWhole) {
            // The whole coverage must match the frame pixel for pixel in size.
            EXPECT_EQ(DWORD(pWhole->m_nWidth), fb.GetWidth());
            EXPECT_EQ(DWORD(pWhole->m_nHeight), fb.GetHeight());
        }
        EXPECT_EQ(t.GetBodyGray() && t.GetBodyGray()->m_pData, c.bBody);
    }
}

TEST_F(DrawText2Draw, DrawFrameEriaTrimsTheTransparentBorder)
{
    for (int nWholeGrayMode : {0, 2}) {
        SCOPED_TRACE(nWholeGrayMode);
        CDrawText2 t;
        t.SetTextDrawMode(0);
        t.SetWholeGrayMode(nWholeGrayMode);
        // The long vowel mark is a flat stroke, which leaves transparent rows above or below it to
        // trim.
        Type(t, u"ー");
        CKWFrameBuffer full;
        t.DrawFrame(&full);
        // Taken before the trimmed drawing, which replaces the block's display area with the
        // smaller one.
        const CBox whole = t.GetDispEria();
        int nTop, nBottom, nLeft, nRight;
        CKWFillter::ClippingFBufferArea(&full, nTop, nBottom, nLeft, nRight);
        // The test needs a border to cut; with none, trimmed and untrimmed drawing could not be
        // told apart.
        ASSERT_GT(nTop + nBottom, 0);

        CKWFrameBuffer cut;
        CBox disp, body;
        EXPECT_EQ(t.DrawFrameEria(&cut, disp, body), 1);
        EXPECT_EQ(LONG(cut.GetWidth()), LONG(full.GetWidth()) - nLeft - nRight);
        EXPECT_EQ(LONG(cut.GetHeight()), LONG(full.GetHeight()) - nTop - nBottom);
        // Cutting columns at the left moves the origin right by as many, so the painted pixels
        // keep their place: an area starting at 10 with 3 empty columns starts at 13.
        EXPECT_EQ(disp.x, whole.x + nLeft);
        EXPECT_EQ(disp.y, whole.y + nTop);
        EXPECT_EQ(t.GetDispEria().width, disp.width);
        // An equal count shows that trimming took away no painted white pixel.
        EXPECT_EQ(CountOf(cut, kWhite), CountOf(full, kWhite));
    }
}

TEST_F(DrawText2Draw, MultiLineFittingWithOneLineScalesOnly)
{
    struct Case {
        int nMode, nHeight;
        bool bScaled;
    };
    // Size 48 in a box 20 high: modes 4 and 6 shrink; mode 5 (stretch)
    // leaves text already taller alone.
    for (const Case& c : {Case{4, 20, true}, Case{6, 20, true}, Case{5, 20, false}}) {
        SCOPED_TRACE(c.nMode);
        CDrawText2 t;
        Type(t, u"字幕");
        // A width of 1000 is far more than two characters of size 48 need, so only the height can
        // force a change.
        t.SetFitting(c.nMode, 0, 1000, c.nHeight, 0, 0, 0, 0, 0, 0, 0, 0);
        CKWFrameBuffer fb;
        t.DrawFrame(&fb);
        CDrawChar* p = t.GetDrawChar(0);
        // One line has no gap to another line, so the whole fit must come from the character size.
        EXPECT_EQ(p->GetFittingLineSpace(), 0);
        EXPECT_EQ(p->GetFittingMode2(), c.bScaled ? 1 : 0);
        if (c.bScaled) {
            EXPECT_LT(p->GetFittingSize(), 1);
            // Allows one pixel for rounding: up to 21 in a box 20 high.
            EXPECT_LE(t.GetBodyEria().height, c.nHeight + 1);
        } else {
            EXPECT_EQ(p->GetFittingSize(), 1);
        }
        // Treating a single line differently must not overwrite the mode set on the block.
        EXPECT_EQ(t.GetFittingMode(), c.nMode);
    }
}

TEST_F(DrawText2Draw, RubyStaysPaintedOutsideTheBlockDecoration)
{
    CDrawText2 t;
    Type(t, u"字幕");
    // The ruby is dereferenced further down, so the test stops here if it was not added.
    ASSERT_EQ(t.AddRuby(0, 2, u"じまく"), 1);
    t.SetWholeGrayMode(2);
    t.SetDecorateOn(1);
    t.SetDecorateRubyOff(1);
    CKWFrameBuffer fb;
    t.DrawFrame(&fb);
    const CBox d = t.GetDispEria();
    CDrawChar* r = t.GetDrawRuby(0)->GetDrawChar(0);
    // The ruby sits above its base and inside the drawn area.
    EXPECT_LT(r->GetBodyEria().y, t.GetDrawChar(0)->GetBodyEria().y);
    // Leaving the ruby out of the block decoration must not leave it out of the display area, or
    // its top would be cut off.
    EXPECT_GE(r->GetBodyEria().y, d.y);
    EXPECT_GT(CountOf(fb, kWhite), 0);
}

TEST_F(DrawText2Draw, BlocksThatPaintNoCharacter)
{
    struct Case {
        const char* what;
        std::u16string text;
        int nCompositeType;
    };
    const Case cases[] = {
        {"ideographic spaces only", u"　　", 0},
        {"an unknown composite type", u"字幕", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawText2 t;
        Type(t, c.text);
        t.SetCompositeType(c.nCompositeType);
        CKWFrameBuffer fb;
        // Painting nothing still counts as success; callers cannot tell a blank block by the
        // return value.
        EXPECT_EQ(t.DrawFrame(&fb), 1);
        EXPECT_EQ(CountOf(fb, kWhite), 0);
        CBox disp, body;
        // With no painted pixel there is nothing for the trimming to stop at, and the call must
        // still return 1.
        EXPECT_EQ(t.DrawFrameEria(&fb, disp, body), 1);
    }
}
