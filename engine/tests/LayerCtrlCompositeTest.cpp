/*
 * Checks the pictures the layer controller puts together for view, save and print, and the text
 * changes made through it. Tests fill a small document, ask for a picture and then read single
 * pixels, whole buffers or the blocks' draw counts. The controller caches each layer's image and
 * the finished view, so a count that does not grow shows a reused image. The view buffer belongs
 * to the controller, while a save picture is written into a buffer the caller supplies.
 */
#include "engine/layers/LayerCtrl.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/objects/CptDrawText.h"
#include "engine/tests/LayerDocFixture.h"
#include "platform/FontSetup.h"
#include "platform/FrameBlocks.h"

namespace {

// Rows follow each other without padding. The index is computed as size_t so that it cannot
// overflow a LONG.
DWORD Pixel(CKWFrameBuffer* fb, LONG x, LONG y) { return fb->GetBufferDWord()[size_t(y) * fb->GetWidth() + x]; }

CCptDrawText* Text(const char16_t* pszTag, const char16_t* pszText)
{
    // A static local, so the fonts are set up once, before the first text is made.
    static const bool s_bFonts = KwFontSetup();
    (void)s_bFonts;
    auto* t = new CCptDrawText;
    // The tag is the name by which auto text finds the object.
    t->SetTagName(pszTag);
    t->SetBasePos(10, 10);
    // Font and text go in through the caret, so edit mode is on around them and off again before
    // the text is created.
    t->SetEdit(1);
    t->SetCaretFontName(u"ＭＳ ゴシック");
    t->SetCaretFontSize(24, 0);
    t->AddText(pszText);
    t->SetEdit(0);
    t->Create();
    return t;
}

TEST(LayerCtrlComposite, ViewPositionAtTheEndsOfAScrollLayer)
{
    // The furthest left edge is 3000 - 1920 = 1080. A negative position is remembered as given
    // while the rectangle starts at 0. Magnified, the rectangle is 3840 x 2160, twice the canvas
    // each way, and its left edge is still held at 1080.
    const struct {
        const char* what;
        int x, mag;
        int posX;
        CRect rect;
    } cases[] = {
        {"past the end", 2000, 0, 1080, CRect(1080, 0, 3000, 1080)},
        {"negative", -50, 0, -50, CRect(0, 0, 1920, 1080)},
        {"past the end, magnified", 3000, 1, 120, CRect(1080, 0, 4920, 2160)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerCtrl doc;
        MakeDocument(doc, 1);
        CLayer* layer = doc.GetLayer(0);
        // Roll type and width go together: they make the layer longer than the 1920 canvas, so
        // that there is somewhere to scroll.
        layer->SetRollType(1);
        layer->SetWidth(3000);
        doc.GetComposite2(c.x, 0, c.mag);
        EXPECT_EQ(doc.GetLastWindowPosX(), c.posX);
        EXPECT_EQ(CRect(doc.GetLastWindowRect()), c.rect);
    }
}

TEST(LayerCtrlComposite, SecondCompositeDrawsNothing)
{
    CLayerCtrl doc;
    MakeDocument(doc, 2, 64, 32);
    CTestBlock* front = Block(4, 0, 0, 8, 8);
    CTestBlock* back = Block(4, 0, 0, 8, 8);
    doc.GetLayer(0)->AddObject(front);
    doc.GetLayer(1)->AddObject(back);
    CKWFrameBuffer* first = doc.GetComposite2(0, 0, 0);
    const int nFront = front->m_nDraws, nBack = back->m_nDraws;
    // Makes sure that drawing is counted at all; otherwise the equal counts below would prove
    // nothing.
    EXPECT_GT(nFront + nBack, 0);
    // The same buffer comes back, not a copy.
    EXPECT_EQ(doc.GetComposite2(0, 0, 0), first);
    EXPECT_EQ(front->m_nDraws, nFront);
    EXPECT_EQ(back->m_nDraws, nBack);

    // Stale pictures with no object changed are put together from the
    // layers' cached images.
    doc.Invalidate();
    doc.GetComposite2(0, 0, 0);
    EXPECT_EQ(front->m_nDraws, nFront);
    EXPECT_EQ(back->m_nDraws, nBack);

    // A change in the active layer rebuilds its image; the back image is
    // reused.
    doc.SelectObject(UINT(5000), 0);
    doc.MoveActiveObject(1, 0, 1);
    doc.GetComposite2(0, 0, 0);
    EXPECT_GT(front->m_nDraws, nFront);
    EXPECT_EQ(back->m_nDraws, nBack);
}

TEST(LayerCtrlComposite, BackAndActiveLayerWithoutFront)
{
    CLayerCtrl doc;
    MakeDocument(doc, 2, 64, 32);
    // The blocks overlap at x = 4 and 5. Pixel (5, 0) shows this layer's colour, so layer 0 lies
    // above layer 1.
    doc.GetLayer(0)->AddObject(Block(4, 4, 0, 4, 4, 0xFF0000FF));
    doc.GetLayer(1)->AddObject(Block(4, 0, 0, 6, 4, 0xFFFF0000));
    CKWFrameBuffer* fb = doc.GetComposite2(0, 0, 0);
    ASSERT_EQ(fb->GetWidth(), 64u);
    EXPECT_EQ(Pixel(fb, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(fb, 5, 0), 0xFF0000FFu);
    // Where no layer draws, the composite stays transparent; just the alpha byte is checked.
    EXPECT_EQ(Pixel(fb, 20, 20) >> 24, 0u);
}

TEST(LayerCtrlComposite, PrintPagesOfAWideLayer)
{
    CLayerCtrl doc;
    MakeDocument(doc, 1);
    EXPECT_EQ(doc.GetPrintImagePageMax(), 1);
    doc.GetLayer(0)->SetRollType(1);
    doc.GetLayer(0)->SetWidth(5000);
    EXPECT_EQ(doc.GetPrintImageSize(), CSize(5000, 1080));
    // 5000 / 1920 is about 2.6, and a started page counts as a full one.
    EXPECT_EQ(doc.GetPrintImagePageMax(), 3);
    // Pages count from 1. Numbers outside 1 to 3 give the origin, the same as page 1, so the
    // position alone does not reveal a bad page number.
    const struct { int page; CPoint pos; } pages[] = {
        {0, CPoint(0, 0)}, {1, CPoint(0, 0)}, {2, CPoint(1920, 0)}, {3, CPoint(3840, 0)}, {4, CPoint(0, 0)},
    };
    for (const auto& p : pages) EXPECT_EQ(doc.GetPrintImagePagePos(p.page), p.pos) << p.page;
}

TEST(LayerCtrlComposite, SavePictureAtFullLength)
{
    CLayerCtrl doc;
    MakeDocument(doc, 1, 64, 32);
    CLayer* layer = doc.GetLayer(0);
    layer->SetRollType(1);
    layer->SetWidth(150);
    layer->AddObject(Block(4, 130, 0, 4, 4, 0xFF00FF00));
    CKWFrameBuffer out;
    // With 0 as the second argument the picture takes the layer's full length of 150, not the
    // canvas width of 64.
    EXPECT_EQ(doc.MakeCompositeSaveFBuffer2(&out, 0, 0, 0), 1);
    ASSERT_EQ(out.GetWidth(), 150u);
    EXPECT_EQ(Pixel(&out, 131, 1), 0xFF00FF00u);
    // With 1 it is one canvas wide and starts at x = 128, so the pixel at 131 is now at 131 - 128
    // = 3. The part past the layer's end at 150 still belongs to the picture.
    EXPECT_EQ(doc.MakeCompositeSaveFBuffer2(&out, 1, 128, 0), 1);
    ASSERT_EQ(out.GetWidth(), 64u);
    EXPECT_EQ(Pixel(&out, 3, 1), 0xFF00FF00u);
}

// A block that also paints a strip a little right of its box, as no object
// of the engine's should.
class COverhangBlock : public CTestBlock {
public:
    COverhangBlock(LONG x, LONG y, LONG w, LONG h) : CTestBlock(4, x, y, w, h) {}
    void Draw(CKWFrameBuffer* pTarget, LONG nOffsetX, LONG nOffsetY) override
    {
        CTestBlock::Draw(pTarget, nOffsetX, nOffsetY);
        // For the block used below, at x = 10 and 8 wide, the strip covers 21 to 24 while the box
        // ends before 18. A check that goes by object boxes alone would miss it.
        pTarget->FbCopy(&m_FrameBuffer, 0, 0, 4, m_nHeight, nOffsetX + m_nX + m_nWidth + 3, nOffsetY + m_nY, 0);
    }
};

// A save takes the view composite for its full picture only where the
// two are one drawing and the bytes come out the same; every other
// caption is drawn again. Whenever it is taken, it holds exactly what the
// save picture drawn would hold.
TEST(LayerCtrlComposite, TheSavePictureIsTheCompositeOnlyWhereTheyAreOneDrawing)
{
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas in the table capture nothing and get their
        // document as an argument.
        void (*make)(CLayerCtrl&);
        int nViewX;
        bool bTaken;
    } cases[] = {
        {"one layer of blocks, half and fully transparent ones too", [](CLayerCtrl& d) {
             MakeDocument(d, 1, 64, 32);
             d.GetLayer(0)->AddObject(Block(4, 3, 2, 20, 10, 0xFF204080));
             d.GetLayer(0)->AddObject(Block(4, 15, 6, 17, 9, 0x80FF2040));
             // Fully transparent but with colour bits set, which the byte comparison below would
             // notice if the two drawings treated them differently.
             d.GetLayer(0)->AddObject(Block(4, 40, 20, 9, 5, 0x00123456));
         }, 0, true},
        {"a block partly off the canvas", [](CLayerCtrl& d) {
             MakeDocument(d, 1, 64, 32);
             // Reaches 16 past the right edge and 4 above the top, so both pictures have to clip
             // it alike.
             d.GetLayer(0)->AddObject(Block(4, 50, -4, 30, 10, 0xC0408020));
         }, 0, true},
        {"a picture past its object's box", [](CLayerCtrl& d) {
             MakeDocument(d, 1, 64, 32);
             auto* p = new COverhangBlock(10, 4, 8, 8);
             // Made directly and not through Block(), so it has to be created here before it is
             // drawn.
             p->Create();
             d.GetLayer(0)->AddObject(p);
         }, 0, false},
        {"two layers", [](CLayerCtrl& d) {
             MakeDocument(d, 2, 64, 32);
             d.GetLayer(0)->AddObject(Block(4, 3, 2, 20, 10, 0x80FF2040));
             d.GetLayer(1)->AddObject(Block(4, 8, 4, 20, 10, 0xFF204080));
         }, 0, false},
        {"a roll longer than the canvas", [](CLayerCtrl& d) {
             MakeDocument(d, 1, 64, 32);
             d.GetLayer(0)->SetRollType(1);
             d.GetLayer(0)->SetWidth(150);
             d.GetLayer(0)->AddObject(Block(4, 3, 2, 20, 10));
         }, 0, false},
        {"a hidden layer", [](CLayerCtrl& d) {
             MakeDocument(d, 1, 64, 32);
             d.GetLayer(0)->AddObject(Block(4, 3, 2, 20, 10));
             d.GetLayer(0)->SetShow(0);
         }, 0, false},
        {"objects left out of the view", [](CLayerCtrl& d) {
             MakeDocument(d, 1, 64, 32);
             d.GetLayer(0)->AddObject(Block(4, 3, 2, 20, 10));
             d.GetLayer(0)->SetCompositeObject(0);
         }, 0, false},
        {"viewed from elsewhere", [](CLayerCtrl& d) {
             MakeDocument(d, 1, 64, 32);
             d.GetLayer(0)->AddObject(Block(4, 3, 2, 20, 10));
         }, -5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerCtrl doc;
        c.make(doc);
        // The view has to be composed first: the question below is about this buffer and the state
        // it was made from.
        CKWFrameBuffer* pComposite = doc.GetComposite2(c.nViewX, 0, 0);
        ASSERT_NE(pComposite, nullptr);
        const bool bTaken = doc.SavePictureIsComposite(pComposite);
        EXPECT_EQ(bTaken, c.bTaken);
        // For a refused case the two pictures may differ, so there is nothing to compare.
        if (!bTaken) continue;
        CKWFrameBuffer drawn;
        ASSERT_EQ(doc.MakeCompositeSaveFBuffer2(&drawn, 0, 0, 0), 1);
        ASSERT_EQ(drawn.GetSize(), pComposite->GetSize());
        // Compares all bytes, including the colour under transparent pixels, because a save that
        // takes the composite writes out exactly these bytes.
        EXPECT_EQ(std::memcmp(drawn.GetBufferByte(), pComposite->GetBufferByte(), drawn.GetSize()), 0);
    }
    CLayerCtrl doc;
    MakeDocument(doc, 1, 64, 32);
    doc.GetLayer(0)->AddObject(Block(4, 3, 2, 20, 10));
    // Has the canvas size, so a matching size is not enough to be accepted.
    CKWFrameBuffer other(64, 32, 1);
    EXPECT_FALSE(doc.SavePictureIsComposite(&other)) << "not the controller's composite";
}

// A 2D layer's image is cleared once on its way to the view, by its
// drawing or for want of one, not also when it is made: even on a kept
// block that a filled frame left, it shows its objects and nothing else.
TEST(LayerCtrlComposite, ALayerImageIsClearedOnceAndShowsNothingOfTheBlockItGot)
{
    const struct {
        const char* what;
        bool bObject, bComposited;
        DWORD dwAt30;   // the pixel at (30, 30)
    } cases[] = {
        {"drawn", true, true, 0xFF204080},
        {"objects left out of the view", true, false, 0},
        {"no objects", false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner scope ends before the document is made, so this white block is back in the
            // pool when the layer image asks for one of the same size.
            CKWFrameBuffer filled(1920, 1080, 0);
            filled.ClearCol(0xFFFFFFFF);
        }
        CLayerCtrl doc;
        MakeDocument(doc, 1);
        if (c.bObject) doc.GetLayer(0)->AddObject(Block(4, 20, 20, 40, 40));
        doc.GetLayer(0)->SetCompositeObject(c.bComposited ? 1 : 0);
        // The counter is shared by the whole process, so it is read just before the composite and
        // compared, not expected to be 0.
        const size_t nZeroed = KwFrameBlocksZeroed();
        CKWFrameBuffer* fb = doc.GetComposite2(0, 0, 0);
        // No block was zeroed on being handed out, so the clear pixels below come from the
        // controller's own clearing.
        EXPECT_EQ(KwFrameBlocksZeroed(), nZeroed);
        ASSERT_EQ(fb->GetWidth(), 1920u);
        EXPECT_EQ(Pixel(fb, 30, 30), c.dwAt30);
        EXPECT_EQ(Pixel(fb, 5, 5), 0u);
        // A pixel far from the object shows that the clearing covers the full image and not just
        // the object's surroundings.
        EXPECT_EQ(Pixel(fb, 1900, 1000), 0u);
    }
}

TEST(LayerCtrlComposite, AutotextWritesTextsAndTitle)
{
    CLayerCtrl doc;
    MakeDocument(doc, 1);
    CCptDrawText* same = Text(u"same", u"abc");
    CCptDrawText* title = Text(u"テロップタイトル", u"old");
    doc.GetLayer(0)->AddObject(same);
    doc.GetLayer(0)->AddObject(title);

    // A value the call would not write itself: with no targets bMissing must be left untouched.
    int bMissing = 7;
    EXPECT_EQ(doc.ApplyAutoText(0, bMissing), 0);
    EXPECT_EQ(bMissing, 7);

    AUTOTEXT_TARGET_DATA t;
    t.dwType = 1;
    t.strObjectName = u"same";
    t.strTemplate = u"abc";
    doc.GetAutoText()->AddTarget(t);
    // Brings the picture up to date, so that GetInvalidate below reports what ApplyAutoText did
    // and not the earlier setup.
    doc.GetComposite2(0, 0, 0);
    // The text already equals the template, so nothing counts as changed and the picture stays
    // valid; bMissing is now written, as 0.
    EXPECT_EQ(doc.ApplyAutoText(0, bMissing), 0);
    EXPECT_EQ(bMissing, 0);
    EXPECT_EQ(doc.GetInvalidate(), 0);

    t.strObjectName = u"テロップタイトル";
    t.strTemplate = u"new";
    doc.GetAutoText()->AddTarget(t);
    // Both targets are applied, but only the title's text differs, hence 1.
    EXPECT_EQ(doc.ApplyAutoText(0, bMissing), 1);
    EXPECT_EQ(title->GetText(), CString(u"new"));
    EXPECT_EQ(same->GetText(), CString(u"abc"));
    // An object with this tag also supplies the document's title, so writing its text changes
    // both.
    EXPECT_EQ(doc.GetTitle(), CString(u"new"));
    EXPECT_EQ(doc.GetInvalidate(), 1);
}

TEST(LayerCtrlComposite, ReplaceReachesHiddenLayersOnlyFromMinusOne)
{
    const struct { const char* what; int start; int result; const char16_t* text; } cases[] = {
        {"start -1", -1, 1, u"xbarx"},
        {"start 0", 0, 0, u"xfoox"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerCtrl doc;
        MakeDocument(doc, 2);
        CCptDrawText* t = Text(u"t", u"xfoox");
        doc.GetLayer(1)->AddObject(t);
        // Hidden after the text was added; the other layer stays empty, so the result depends on
        // this text alone.
        doc.SetLayerShow(1, 0);
        // From -1 the hidden layer is searched and the one text counts as 1. From 0 it is skipped,
        // the result is 0 and the text keeps its old content.
        EXPECT_EQ(doc.ReplaceTextW(u"foo", u"bar", c.start), c.result);
        EXPECT_EQ(t->GetText(), CString(c.text));
    }
}

}  // namespace
