// The kept composite of a text block: after each edit of a table (typed,
// deleted, decorated, blurred, shadowed, at the block's edges), the block
// drawn again from its kept composite must equal, byte for byte, the same
// block drawn whole (a copy keeps nothing): picture, coverages and areas.

#include "engine/primitives/DrawText2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/primitives/SpreadCoverageCache.h"
#include "platform/FontSetup.h"

namespace {

class DrawText2Kept : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup(KW_SOURCE_DATA_DIR)); }
};

CKWEdge Edge(int nSize, DWORD dw)
{
    CKWEdge edge;
    edge.SetEdge(0, nSize, nSize, 0);
    CKWFillMap fill(dw);
    edge.SetFillMap(&fill);
    return edge;
}

CKWShadow Shadow(int nOffset)
{
    CKWShadow shadow;
    shadow.SetShadow(0, 135, nOffset, 2, 100);
    CKWFillMap fill(0xA0000000);
    shadow.SetFillMap(&fill);
    return shadow;
}

CKWDrawFilter Blur(int nRadius)
{
    CKWDrawFilter f;
    if (nRadius > 0) {
        f.m_nKind[0] = CKWDrawFilter::KindBlur;
        f.m_nParam[0][0] = f.m_nParam[0][1] = nRadius;
    }
    return f;
}

CKWFillMap Gradient()
{
    CKWFillMap grad(0xFFFFFFFF);
    grad.SetGradMap(0, 1, 100, 100);
    grad.GradRemoveAll();
    grad.GradAdd(0xFFFFFFFF, 0);
    grad.GradAdd(0xFFFFC828, 100);
    return grad;
}

// Three lines of decorated Gothic at size 32, the middle one the longest.
void MakeBlock(CDrawText2& t, int nBlur, int nWholeGrayMode, bool bGradient = false)
{
    t.SetAntiScale(4);
    t.SetBasePos(40, 200);
    t.SetWholeGrayMode(nWholeGrayMode);
    CDrawChar* c = t.GetCaretDrawChar();
    c->SetFontName(u"ＭＳ ゴシック");
    c->SetSize(32);
    c->SetBodyFillMap(bGradient ? Gradient() : CKWFillMap(0xFFFFFFFF));
    c->DecorateAdd(Edge(3, 0xFF1838A0));
    c->DecorateAdd(Shadow(4));
    if (nBlur > 0) c->SetFilter(Blur(nBlur));
    t.AddText(u"台風第十二号\n北西へ進んでいます\n強い風");
}

bool SameGray(CKWGrayBitmap* a, CKWGrayBitmap* b)
{
    const bool bA = a && a->m_pData, bB = b && b->m_pData;
    if (bA != bB) return false;
    if (!bA) return true;
    return a->m_nWidth == b->m_nWidth && a->m_nHeight == b->m_nHeight &&
           std::memcmp(a->m_pData, b->m_pData, a->m_dwSize) == 0;
}

bool SameBox(const CBox& a, const CBox& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

void ExpectSameAsWhole(CDrawText2& t, const CKWFrameBuffer& kept)
{
    // The block drawn whole spreads every coverage itself, taking none of
    // the kept ones.
    CKWSpreadCoverageCache::Shared().Clear();
    CDrawText2 whole(t);
    CKWFrameBuffer fb;
    whole.DrawFrame(&fb);
    ASSERT_EQ(kept.GetWidth(), fb.GetWidth());
    ASSERT_EQ(kept.GetHeight(), fb.GetHeight());
    EXPECT_EQ(std::memcmp(kept.GetBufferDWord(), fb.GetBufferDWord(), size_t(fb.GetWidth()) * fb.GetHeight() * 4), 0);
    EXPECT_TRUE(SameBox(t.GetDispEria(), whole.GetDispEria()));
    EXPECT_TRUE(SameBox(t.GetBodyEria(), whole.GetBodyEria()));
    EXPECT_TRUE(SameBox(t.GetEditEria(), whole.GetEditEria()));
    EXPECT_TRUE(SameGray(t.GetWholeGray(), whole.GetWholeGray()));
    EXPECT_TRUE(SameGray(t.GetBodyGray(), whole.GetBodyGray()));
}

using Edit = std::function<void(CDrawText2&)>;

// A string typed, or the character before the caret deleted, with the
// caret put after character n first.
Edit TypeAt(long n, const char16_t* s)
{
    return [=](CDrawText2& t) {
        t.SetCaretChar(n);
        t.AddText(s);
    };
}

Edit DeleteAt(long n)
{
    return [=](CDrawText2& t) {
        t.SetCaretChar(n);
        t.AddCtrlChar(8, 1);
    };
}

} // namespace

TEST_F(DrawText2Kept, EditsDrawTheSameAsTheWholeBlock)
{
    const auto onChar = [](int i, std::function<void(CDrawChar&)> fn) {
        return Edit([=](CDrawText2& t) { fn(*t.GetDrawCharArray()[size_t(i)]); });
    };
    const struct {
        const char* what;
        Edit edit;
        // Composed in part, not whole; a character whose look differs from
        // the rest of its run makes the block compose whole.
        bool bPart;
    } cases[] = {
        {"typed in the middle of the longest line", TypeAt(11, u"風"), true},
        {"deleted in the middle of the longest line", DeleteAt(12), true},
        {"typed at the end of the longest line", TypeAt(16, u"風"), true},
        {"typed at the start of the block", TypeAt(0, u"風"), false},
        {"typed at the end of the block", TypeAt(20, u"風"), true},
        {"deleted at the end of the block", DeleteAt(20), true},
        {"first character deleted", DeleteAt(1), false},
        {"line feed typed in the last line", [](CDrawText2& t) { t.SetCaretChar(18); t.AddCtrlChar(10, 1); }, false},
        {"line feed deleted", DeleteAt(7), false},
        {"nothing but the caret moved", [](CDrawText2& t) { t.SetCaretChar(3); }, true},
        {"one face turned red", onChar(9, [](CDrawChar& c) { c.SetBodyFillMap(CKWFillMap(0xFFFF0000)); }), false},
        {"one edge made wider", onChar(9, [](CDrawChar& c) {
             c.DecorateRemoveAll();
             c.DecorateAdd(Edge(6, 0xFF1838A0));
             c.DecorateAdd(Shadow(4));
         }), false},
        {"one shadow moved further", onChar(19, [](CDrawChar& c) {
             c.DecorateRemoveAll();
             c.DecorateAdd(Edge(3, 0xFF1838A0));
             c.DecorateAdd(Shadow(9));
         }), true},
        {"one character blurred differently", onChar(9, [](CDrawChar& c) { c.SetFilter(Blur(5)); }), false},
        {"one character hidden", onChar(10, [](CDrawChar& c) { c.SetVisibleFlag(0); }), true},
    };
    struct Look {
        int nBlur, nWholeGrayMode;
        bool bGradient;
    };
    // A soft shadow's wide blur among them, with and without a gradient's
    // runs: the picture is composed again around the changed characters
    // alone, the coverages over their spread display boxes.
    for (const Look& look : {Look{0, 1, false}, Look{2, 1, false}, Look{9, 1, false}, Look{0, 0, false},
                             Look{2, 0, false}, Look{0, 1, true}, Look{2, 1, true}, Look{24, 1, false},
                             Look{24, 1, true}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", blur " << look.nBlur << ", whole coverage mode "
                                            << look.nWholeGrayMode << (look.bGradient ? ", gradient" : ""));
            CDrawText2 t;
            MakeBlock(t, look.nBlur, look.nWholeGrayMode, look.bGradient);
            // Drawn twice, as a block being edited is: the second drawing
            // keeps its composite.
            CKWFrameBuffer fb;
            t.DrawFrame(&fb);
            EXPECT_EQ(t.GetComposedPixels(), 0);
            t.DrawFrame(&fb);
            const int64_t nWhole = t.GetComposedPixels();
            ASSERT_GT(nWhole, 0);
            c.edit(t);
            t.DrawFrame(&fb);
            ExpectSameAsWhole(t, fb);
            // A wide blur's windows may cost the whole.
            if (c.bPart && look.nBlur < 9) {
                EXPECT_LT(t.GetComposedPixels(), nWhole);
            }
            // Drawn again without a change, it stays the same.
            t.DrawFrame(&fb);
            ExpectSameAsWhole(t, fb);
        }
    }
}

TEST_F(DrawText2Kept, TextureFillsComposeWhole)
{
    CDrawText2 t;
    MakeBlock(t, 2, 1);
    CKWFillMap texture(0xFFFFFFFF);
    texture.SetTextMap(0, u"", 0, 0, 0, 0);
    t.GetDrawCharArray()[3]->SetBodyFillMap(texture);
    CKWFrameBuffer fb;
    t.DrawFrame(&fb);
    t.DrawFrame(&fb);
    EXPECT_EQ(t.GetComposedPixels(), 0);
}

// The characters after a typed one only move, and spread the coverage they
// spread before. Each script runs its edits on one block, every drawing
// checked against the block drawn whole: coverages that stay the same
// under another blur, a blur taken back to its first radius, sub-pixel
// places whose coverage changes as the characters move, characters moved
// back and forth by keys typed and taken out again, and windows filtered
// by two blurs, each blur right only where the next one reads.
TEST_F(DrawText2Kept, MovedCharactersSpreadWhatTheirCoverageGivesNow)
{
    const Edit typeIn = [](CDrawText2& t) {
        t.SetCaretChar(11);
        t.AddText(u"風");
    };
    const Edit takeOut = [](CDrawText2& t) {
        t.SetCaretChar(12);
        t.AddCtrlChar(8, 1);
    };
    const auto blurAll = [](int nRadius) {
        return Edit([=](CDrawText2& t) {
            for (CDrawChar* p : t.GetDrawCharArray()) p->SetFilter(Blur(nRadius));
        });
    };
    const Edit subPixel = [](CDrawText2& t) { t.SetTextDrawMode(1); };
    const Edit lastLineLonger = [](CDrawText2& t) {
        t.SetCaretChar(20);
        t.AddText(u"が吹くでしょう");
    };
    const auto justify = [](int n) { return Edit([=](CDrawText2& t) { t.SetJustified(n); }); };
    // The first line under a blur of its own: the typed line's window is
    // filtered twice, the second blur reading what the first spread.
    const Edit firstLineBlurred = [](CDrawText2& t) {
        for (size_t i = 0; i < 6; ++i) t.GetDrawCharArray()[i]->SetFilter(Blur(24));
    };
    const Edit twoStages = [](CDrawText2& t) {
        CKWDrawFilter f = Blur(9);
        f.m_nKind[1] = CKWDrawFilter::KindBlur;
        f.m_nParam[1][0] = 16;
        f.m_nParam[1][1] = 3;
        for (CDrawChar* p : t.GetDrawCharArray()) p->SetFilter(f);
    };
    const struct {
        const char* what;
        int nBlur;
        std::vector<Edit> edits;
    } scripts[] = {
        {"typed, taken out, typed again", 24, {typeIn, takeOut, typeIn, typeIn, takeOut}},
        {"another blur on the same coverage", 9, {typeIn, blurAll(4), takeOut, blurAll(9), typeIn}},
        {"blur taken off and put back", 24, {typeIn, blurAll(0), takeOut, blurAll(24), typeIn}},
        {"sub-pixel places", 2, {subPixel, typeIn, takeOut, typeIn}},
        {"sub-pixel places under a wide blur", 24, {subPixel, typeIn, typeIn, takeOut}},
        {"two blurs in one block", 9, {firstLineBlurred, typeIn, takeOut, typeIn}},
        {"two blur stages in one filter", 9, {twoStages, typeIn, takeOut, typeIn}},
        // The longest line grows and shrinks the area at its left edge, and
        // the kept pictures move the other way inside it.
        {"lines set right", 9, {justify(1), typeIn, typeIn, takeOut}},
        {"lines set right under a wide blur", 24, {justify(1), typeIn, takeOut, typeIn}},
        // The longest line shortened, then the last line made longer still:
        // where the first stood, the last line's area shows nothing.
        {"area shrunk, then grown by another line", 2, {typeIn, typeIn, takeOut, takeOut, lastLineLonger}},
    };
    for (const auto& s : scripts) {
        SCOPED_TRACE(s.what);
        CDrawText2 t;
        MakeBlock(t, s.nBlur, 1);
        CKWFrameBuffer fb;
        t.DrawFrame(&fb);
        t.DrawFrame(&fb);
        for (size_t i = 0; i < s.edits.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "edit " << i);
            s.edits[i](t);
            t.DrawFrame(&fb);
            ExpectSameAsWhole(t, fb);
        }
    }
}

// A typed or deleted character moves the rest of its line by whole pixels:
// the moved characters' filtered pixels are taken from the kept picture
// where nothing else lies within the filters' reach, now or before, and
// the block still equals the block drawn whole. A line shorter than the
// block, the longest one (its end at the area's edge), a character typed
// and taken out again, at whole- and sub-pixel glyph sizes under blurs of
// each width; a key costs about its own character, not the rest of its
// line.
TEST_F(DrawText2Kept, CharactersAKeyMovedAreTakenFromTheKeptPicture)
{
    const auto lineFeedAt = [](long n) {
        return Edit([=](CDrawText2& t) {
            t.SetCaretChar(n);
            t.AddCtrlChar(10, 1);
        });
    };
    const Edit longShadows = [](CDrawText2& t) {
        for (size_t i = 0; i < 6; ++i) {
            CDrawChar& c = *t.GetDrawCharArray()[i];
            c.DecorateRemoveAll();
            c.DecorateAdd(Edge(3, 0xFF1838A0));
            c.DecorateAdd(Shadow(30));
        }
    };
    const struct {
        const char* what;
        std::vector<Edit> edits;
    } scripts[] = {
        {"typed in the longest line, taken out, typed again",
         {TypeAt(9, u"風"), DeleteAt(10), TypeAt(9, u"a"), TypeAt(10, u"風"), DeleteAt(11), DeleteAt(10)}},
        {"typed in the first line and deleted", {TypeAt(2, u"風"), TypeAt(3, u"a"), DeleteAt(4), DeleteAt(3)}},
        {"deleted in the last line", {DeleteAt(18), TypeAt(17, u"風")}},
        // The last line moves down a line and back up.
        {"line feed typed in the longest line and taken out", {lineFeedAt(11), DeleteAt(12), lineFeedAt(13)}},
        // The first line's shadows fall deep into the longest line, up to
        // the first line's end: right of it the moved pixels were beside
        // them before the key, left of it they are now.
        {"under a long shadow of a shorter line", {longShadows, TypeAt(9, u"風"), DeleteAt(10), TypeAt(12, u"a"), DeleteAt(13)}},
    };
    const auto composed = [](int nAnti, int nBlur, const Edit& edit) {
        CDrawText2 t;
        MakeBlock(t, nBlur, 1);
        t.SetAntiScale(nAnti);
        CKWFrameBuffer fb;
        t.DrawFrame(&fb);
        t.DrawFrame(&fb);
        edit(t);
        t.DrawFrame(&fb);
        return t.GetComposedPixels();
    };
    for (int nAnti : {1, 4})
        for (int nBlur : {0, 2, 9, 24}) {
            for (const auto& s : scripts) {
                SCOPED_TRACE(testing::Message() << s.what << ", anti-alias " << nAnti << ", blur " << nBlur);
                CDrawText2 t;
                MakeBlock(t, nBlur, 1);
                t.SetAntiScale(nAnti);
                CKWFrameBuffer fb;
                t.DrawFrame(&fb);
                t.DrawFrame(&fb);
                for (size_t i = 0; i < s.edits.size(); ++i) {
                    SCOPED_TRACE(testing::Message() << "edit " << i);
                    s.edits[i](t);
                    t.DrawFrame(&fb);
                    ExpectSameAsWhole(t, fb);
                }
            }
            // Whole-pixel glyphs: a character typed amid the longest line
            // composes about what one typed at its end does, with nothing
            // to move.
            if (nAnti == 1 && nBlur <= 2) {
                SCOPED_TRACE(testing::Message() << "blur " << nBlur);
                const int64_t nEnd = composed(nAnti, nBlur, TypeAt(16, u"風"));
                const int64_t nAmid = composed(nAnti, nBlur, TypeAt(9, u"風"));
                EXPECT_LT(nAmid, nEnd * 9 / 4);
            }
        }
}
