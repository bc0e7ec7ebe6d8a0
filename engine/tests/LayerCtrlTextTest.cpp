// Text editing through the controller: which object a typed character or a
// key reaches, how the change is recorded, and splitting and combining text
// objects in the layer's object list.
#include "engine/layers/LayerCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/tests/CaptionTextBench.h"
#include "engine/tests/CptDrawTextFixture.h"
#include "engine/tests/LayerDocFixture.h"

namespace {

class LayerCtrlText : public CptDrawTextFixture {
protected:
    void SetUp() override
    {
        CptDrawTextFixture::SetUp();
        MakeDocument(doc, 1);
        layer = doc.GetLayer(0);
    }
    CCptDrawText* AddText(const std::u16string& s, double x = 100, double y = 200)
    {
        auto* t = new CCptDrawText;
        TypeText(*t, s);
        t->SetEdit(0);
        t->SetBasePos(x, y);
        t->Create();
        layer->AddObject(t);
        return t;
    }
    void Select(std::vector<UINT> ids) { doc.GetActiveObjectArray() = ids; }
    void ClearMarks()
    {
        layer->SetObjectInvalid(0);
        doc.SetInvalidate(0);
    }
    std::u16string TextAt(int nNumber)
    {
        auto* t = dynamic_cast<CCptDrawText*>(layer->GetObjectW(nNumber));
        return t ? std::u16string(t->GetText().GetString()) : u"<not a text>";
    }
    CLayerCtrl doc;
    CLayer* layer = nullptr;
};

} // namespace

TEST_F(LayerCtrlText, OnCharReachesTheFirstTextOnly)
{
    layer->AddObject(Block(9, 0, 0, 50, 50));
    CCptDrawText* t = AddText(u"ab");
    ClearMarks();

    // Nothing selected, or a picture first: nothing typed, defaults kept.
    struct { std::vector<UINT> ids; } refused[] = {{{}}, {{5000, 5001}}};
    for (auto& c : refused) {
        Select(c.ids);
        EXPECT_EQ(doc.OnChar(u'x', 1), 0);
        EXPECT_EQ(doc.GetDefaultText()->GetCaretFontBold(), 0);
        EXPECT_EQ(layer->GetObjectInvalid(), 0);
        EXPECT_EQ(doc.GetInvalidate(), 0);
    }

    // A typed character lands in the text and the defaults follow its caret.
    t->SetEdit(1);
    t->SetSel(2, 2);
    t->SetCaretFontBold(1);
    Select({5001});
    EXPECT_EQ(doc.OnChar(u'c', 1), 1);
    EXPECT_EQ(TextAt(5001), u"abc");
    EXPECT_EQ(doc.GetDefaultText()->GetCaretFontBold(), 1);
    EXPECT_EQ(layer->IsInvalidate(), 1);
    EXPECT_EQ(doc.GetInvalidate(), 1);
}

TEST_F(LayerCtrlText, OnKeyDownMarksTheLayerOnlyWhenTheTextChanged)
{
    CCptDrawText* t = AddText(u"abc");
    t->SetEdit(1);
    t->SetSel(3, 3);
    Select({5000});
    ClearMarks();
    // A caret move: handled, defaults taken, layer unmarked.
    EXPECT_EQ(doc.OnKeyDown(KW_VK_LEFT, 1, 0), 1);
    EXPECT_EQ(t->GetCaretChar(), 2);
    EXPECT_EQ(layer->GetObjectInvalid(), 0);
    EXPECT_EQ(doc.GetInvalidate(), 0);
    // A deletion changes the text and marks the layer.
    EXPECT_EQ(doc.OnKeyDown(KW_VK_DELETE, 1, 0), 2);
    EXPECT_EQ(TextAt(5000), u"ab");
    EXPECT_EQ(layer->GetObjectInvalid(), 1);
    EXPECT_EQ(doc.GetInvalidate(), 1);
}

TEST_F(LayerCtrlText, AddTextAndSetSelNeedAText)
{
    layer->AddObject(Block(9, 0, 0, 50, 50));
    CCptDrawText* t = AddText(u"ad");
    Select({5000});
    EXPECT_EQ(doc.AddText(u"x"), 0);
    EXPECT_EQ(doc.SetSel({0, 0}, {1000, 1000}, 0), 0);
    t->SetEdit(1);
    t->SetSel(1, 1);
    Select({5001});
    ClearMarks();
    EXPECT_EQ(doc.AddText(u"bc"), 1);
    EXPECT_EQ(TextAt(5001), u"abcd");
    EXPECT_EQ(layer->GetObjectInvalid(), 1);
    // A drag over the whole text selects every character.
    EXPECT_EQ(doc.SetSel({0, 0}, {1900, 1000}, 0), 1);
    LONG s = 0, e = 0;
    t->GetSel(s, e);
    EXPECT_EQ(e - s, 4);
}

TEST_F(LayerCtrlText, ArrowMoveSkipsLockedTextsSwapDoesNot)
{
    CCptDrawText* open = AddText(u"ab");
    CCptDrawText* locked = AddText(u"cd", 100, 400);
    const double w = 50;
    for (CCptDrawText* t : {open, locked}) t->SetCaretFontData(3, &w, 0);
    locked->SetLock(1);
    Select({5000, 5001});
    const double dSize = open->GetTextDrawChar(0)->GetSize();

    // Kind 1, up: the character size grows by the amount.
    EXPECT_EQ(doc.ArrowMove(1, 2, 4), 1);
    EXPECT_EQ(open->GetTextDrawChar(0)->GetSize(), dSize + 4);
    EXPECT_EQ(locked->GetTextDrawChar(0)->GetSize(), dSize);

    EXPECT_EQ(doc.SwapWHPer(), 1);
    for (CCptDrawText* t : {open, locked}) {
        EXPECT_EQ(t->GetTextDrawChar(1)->GetWidthPer(), 100);
        EXPECT_EQ(t->GetTextDrawChar(1)->GetHeightPer(), 50);
    }
    Select({});
    EXPECT_EQ(doc.SwapWHPer(), 0);
}

TEST_F(LayerCtrlText, ActiveTextVisibleByRange)
{
    CCptDrawText* t = AddText(u"abcdef");
    t->SetEdit(1);
    t->SetSel(2, 4);
    Select({5000});

    // The whole text hidden; the selection 2..4 survives.
    EXPECT_EQ(doc.ActiveTextVisible(0, 0), 1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t->GetTextDrawChar(i)->GetVisibleFlag(), 0) << i;
    LONG s = 0, e = 0;
    t->GetSel(s, e);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(e, 4);

    // Only the range shown again.
    EXPECT_EQ(doc.ActiveTextVisible(1, 1), 1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t->GetTextDrawChar(i)->GetVisibleFlag(), i >= 2 && i < 4 ? 1 : 0) << i;

    // A hard lock keeps the text out.
    t->SetLock(2);
    EXPECT_EQ(doc.ActiveTextVisible(0, 1), 0);
}

// The characters of a text, form feeds shown as '|' (the text reads them
// back as nothing) and line breaks as '/'.
std::u16string Chars(CCptDrawText* t)
{
    std::u16string s;
    for (int i = 0; i < t->GetLength(); ++i) {
        const char16_t c = t->GetTextDrawChar(i)->GetChar()[0];
        s += c == u'\f' ? u'|' : c == u'\n' ? u'/' : c;
    }
    return s;
}

TEST_F(LayerCtrlText, TextIntermingledWrapsTheSelectionInFormFeeds)
{
    struct {
        std::u16string text;
        LONG start, end;
        std::u16string expected;
    } cases[] = {
        {u"abc", 1, 2, u"a|b|c"},
        // Line breaks and form feeds of the selection are dropped.
        {u"a\nbc", 1, 3, u"a|b|c"},
    };
    for (auto& c : cases) {
        CCptDrawText* t = AddText(c.text);
        t->SetEdit(1);
        t->SetSel(c.start, c.end);
        Select({5000});
        ClearMarks();
        EXPECT_EQ(doc.TextIntermingled(), 1);
        EXPECT_EQ(Chars(t), c.expected);
        EXPECT_EQ(layer->GetObjectInvalid(), 1);
        layer->DeleteObject(5000);
    }
    CCptDrawText* t = AddText(u"abc");

    // Two ids, or a locked text: nothing.
    AddText(u"x");
    Select({5000, 5001});
    EXPECT_EQ(doc.TextIntermingled(), 0);
    t->SetLock(1);
    Select({5000});
    EXPECT_EQ(doc.TextIntermingled(), 0);
}

TEST_F(LayerCtrlText, SplitByLinesInPlaceWithTakeNumbering)
{
    layer->AddObject(Block(4, 0, 0, 10, 10));
    AddText(u"ab\ncd\nef");
    CTestBlock* after = Block(4, 0, 0, 10, 10);
    layer->AddObject(after);
    Select({15001});
    EXPECT_EQ(doc.SplitText(0, 0, 1), 1);
    ASSERT_EQ(layer->GetObjectMax(), 5);
    EXPECT_EQ(TextAt(5001), u"ab");
    EXPECT_EQ(TextAt(5002), u"cd");
    EXPECT_EQ(TextAt(5003), u"ef");
    EXPECT_EQ(layer->GetObjectW(5004), after);
    EXPECT_EQ(doc.GetActiveObjectArray(), (std::vector<UINT>{15001, 15002, 15003}));
    for (int i = 0; i < 3; ++i) {
        CCptDrawObject* p = layer->GetObjectW(5001 + i);
        EXPECT_EQ(p->Get3DTrangition_In_Type(), i == 0 ? 0 : 1);
        EXPECT_EQ(p->Get3DTrangition_In_Take(), i);
        auto* piece = static_cast<CCptDrawText*>(p);
        EXPECT_EQ(piece->GetBasePosX(), std::floor(piece->GetBasePosX()));
    }
}

TEST_F(LayerCtrlText, SplitIntoAGroupKeepsTheId)
{
    AddText(u"ab\ncd\nef");
    Select({5000});
    EXPECT_EQ(doc.SplitText(0, 1, 0), 1);
    ASSERT_EQ(layer->GetObjectMax(), 1);
    auto* g = dynamic_cast<CCptDrawGroup*>(layer->GetObjectW(5000));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->GetObjectCnt(), 3);
    EXPECT_EQ(std::u16string(static_cast<CCptDrawText*>(g->GetObjectW(2))->GetText().GetString()), u"ef");
    EXPECT_EQ(g->GetActiveObjectCnt(), 3);
    // Text-group mode 1 is taken at the group's render, which leaves 2.
    EXPECT_EQ(g->GetTextGroup(), 2);
    EXPECT_EQ(doc.GetActiveObjectArray(), (std::vector<UINT>{5000}));
    EXPECT_EQ(g->Get3DTrangition_In_Take(), 0);

    // A mode beyond 3, two ids, or a single-line split: nothing.
    EXPECT_EQ(doc.SplitText(4, 0, 0), 0);
    AddText(u"ab");
    Select({5000, 5001});
    EXPECT_EQ(doc.SplitText(0, 0, 0), 0);
}

TEST_F(LayerCtrlText, CombineGivesTheLaterTextsToTheSmallestId)
{
    AddText(u"ab");
    layer->AddObject(Block(4, 0, 0, 10, 10));
    AddText(u"cd");
    AddText(u"ef");
    // Ids of the active layer in either form; 5003 selected first.
    Select({15003, 5001, 15000});
    EXPECT_EQ(doc.CombineText(), 0);
    // The rectangle refused the combine; only the id forms changed.
    EXPECT_EQ(doc.GetActiveObjectArray(), (std::vector<UINT>{5003, 5001, 5000}));
    EXPECT_EQ(layer->GetObjectMax(), 4);

    // Ascending ids decide the order, not the order of selection.
    Select({15003, 5000, 5002});
    EXPECT_EQ(doc.CombineText(), 1);
    EXPECT_EQ(TextAt(5000), u"abcdef");
    ASSERT_EQ(layer->GetObjectMax(), 2);
    EXPECT_EQ(layer->GetObjectW(5001)->GetType(), 4);
    EXPECT_EQ(doc.GetActiveObjectArray(), (std::vector<UINT>{5000}));
}

TEST_F(LayerCtrlText, TypedCharacterRecomposesItsBoxAlone)
{
    // Three layers: a caption in front, the text being typed into, a
    // caption behind, each overlapping the typed text; then the text in the
    // last layer, with nothing behind it. After every typed character the
    // view's picture is composed again within the text's box alone (a pixel
    // outside it is left as it was) and equals, byte for byte, the picture
    // composed whole.
    for (const int nTextLayer : {1, 2}) {
        SCOPED_TRACE(nTextLayer == 1 ? "a layer behind" : "nothing behind");
        CLayerCtrl view;
        MakeDocument(view, 3);
        auto caption = [](const std::u16string& s, double x, double y) {
            auto* t = new CCptDrawText;
            TypeText(*t, s);
            t->SetEdit(0);
            t->SetBasePos(x, y);
            t->Create();
            return t;
        };
        // The typed text is its layer's first object, 5000.
        CCptDrawText* t = caption(u"字幕テキスト", 100, 200);
        t->SetEdit(1);
        t->SetSel(3, 3);
        view.GetLayer(nTextLayer)->AddObject(t);
        view.GetLayer(0)->AddObject(caption(u"前のテロップ", 120, 230));
        view.GetLayer(2)->AddObject(caption(u"後ろのテロップ", 90, 190));
        view.GetLayer(2)->AddObject(Block(4, 0, 0, 1920, 1080));
        view.SetActiveLayer(nTextLayer);
        view.GetActiveObjectArray() = {5000};
        view.GetComposite2(0, 0, 0);

        const struct { const char* what; UINT nChar; } keys[] = {
            {"a wide character", u'風'}, {"a line break", 10}, {"another", u'雨'}, {"two back", 8}, {"and one more", 8},
        };
        for (const auto& k : keys) {
            SCOPED_TRACE(k.what);
            CKWFrameBuffer* pView = view.GetComposite2(0, 0, 0);
            DWORD* pCorner = pView->GetBufferDWord() + size_t(1919) + size_t(1079) * 1920;
            const DWORD dwCorner = *pCorner;
            *pCorner = 0x12345678;
            ASSERT_EQ(view.OnChar(k.nChar, 1), 1);
            EXPECT_EQ(view.GetInvalidate(), 1);
            pView = view.GetComposite2(0, 0, 0);
            EXPECT_EQ(*pCorner, 0x12345678u) << "the corner lies outside the box";
            *pCorner = dwCorner;
            const std::string boxed(reinterpret_cast<const char*>(pView->GetBufferDWord()), size_t(1920) * 1080 * 4);
            view.Invalidate();
            pView = view.GetComposite2(0, 0, 0);
            const std::string whole(reinterpret_cast<const char*>(pView->GetBufferDWord()), size_t(1920) * 1080 * 4);
            EXPECT_TRUE(boxed == whole);
        }
    }
}

TEST_F(LayerCtrlText, TypedCharacterRecomposesOnlyWherePictureChanged)
{
    // A three-line block with a gradient face, an edge, a shadow and a
    // blur over a full-frame board behind and a caption in front. A
    // character typed into one line leaves the view's pixels of the other
    // lines as they were, though they lie in the block's box, and every
    // key leaves the picture byte for byte as composing it whole gives it.
    CLayerCtrl view;
    MakeDocument(view, 3);
    auto* front = new CCptDrawText;
    TypeText(*front, u"前のテロップ");
    front->SetEdit(0);
    front->SetBasePos(300, 330);
    front->Create();
    view.GetLayer(0)->AddObject(front);
    view.GetLayer(2)->AddObject(Block(4, 0, 0, 1920, 1080));
    // The typing benchmark's block: 16 samples a pixel, a 60-pixel face.
    auto* t = new CCptDrawText;
    kwbench::SetUpText(*t, 1, u"台風第十二号は\n北西へ進んでいます\n強い風が吹き", true, 2);
    t->Create();
    view.GetLayer(1)->AddObject(t);
    view.SetActiveLayer(1);
    view.GetActiveObjectArray() = {5000};
    view.GetComposite2(0, 0, 0);

    // A pixel of the first line's first character, which only the last two
    // keys reach.
    const LONG nFirstX = t->GetX() + 30, nFirstY = t->GetY() + 20;
    const struct { const char* what; LONG nAt; UINT nChar; bool bFirstStays; } keys[] = {
        {"into the longest line, which widens the block", 12, u'風', true},
        {"out again", 13, 8, true},
        {"into the last line", 20, u'雨', true},
        {"a line break, a line more", 23, 10, true},
        {"the break taken back", 24, 8, true},
        {"into the first line", 2, u'台', false},
        {"at the start, every line moves", 0, 8, false},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        t->SetSel(k.nAt, k.nAt);
        CKWFrameBuffer* pView = view.GetComposite2(0, 0, 0);
        DWORD* pFirst = pView->GetBufferDWord() + size_t(nFirstX) + size_t(nFirstY) * 1920;
        const DWORD dwFirst = *pFirst;
        *pFirst = 0x12345678;
        ASSERT_EQ(view.OnChar(k.nChar, 1), 1);
        pView = view.GetComposite2(0, 0, 0);
        if (k.bFirstStays) {
            EXPECT_EQ(*pFirst, 0x12345678u) << "the first line's pixel was composed again";
        }
        if (*pFirst == 0x12345678u) *pFirst = dwFirst;
        const std::string boxed(reinterpret_cast<const char*>(pView->GetBufferDWord()), size_t(1920) * 1080 * 4);
        view.Invalidate();
        pView = view.GetComposite2(0, 0, 0);
        const std::string whole(reinterpret_cast<const char*>(pView->GetBufferDWord()), size_t(1920) * 1080 * 4);
        EXPECT_TRUE(boxed == whole);
    }
}
