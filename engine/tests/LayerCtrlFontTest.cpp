// Fonts and layout through the controller: the default text always takes
// the change, selected unlocked texts take it through their editing state,
// and only changed objects are marked.
#include "engine/layers/LayerCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/tests/CptDrawTextFixture.h"
#include "engine/tests/LayerDocFixture.h"

namespace {

class LayerCtrlFont : public CptDrawTextFixture {
protected:
    void SetUp() override
    {
        CptDrawTextFixture::SetUp();
        MakeDocument(doc, 2);
        layer = doc.GetLayer(0);
    }
    CCptDrawText* AddText(const std::u16string& s, double x = 100, double y = 200, CLayer* pLayer = nullptr)
    {
        auto* t = new CCptDrawText;
        TypeText(*t, s);
        t->SetEdit(0);
        t->SetBasePos(x, y);
        t->Create();
        (pLayer ? pLayer : layer)->AddObject(t);
        return t;
    }
    void Select(std::vector<UINT> ids) { doc.GetActiveObjectArray() = ids; }
    void ClearMarks()
    {
        for (int i = 0; i < doc.GetLayerCount(); ++i) doc.GetLayer(i)->SetObjectInvalid(0);
        doc.SetInvalidate(0);
        doc.SetFrontInvalid(0);
        doc.SetBackInvalid(0);
    }
    CLayerCtrl doc;
    CLayer* layer = nullptr;
};

} // namespace

TEST_F(LayerCtrlFont, DefaultsChangeEvenWithoutASelection)
{
    EXPECT_EQ(doc.SetFontBold(1), 0);
    EXPECT_EQ(doc.GetDefaultText()->GetCaretFontBold(), 1);
    EXPECT_EQ(doc.SetFontName(u"Mincho", 1), 0);
    EXPECT_EQ(std::u16string(doc.GetDefaultText()->GetCaretFontName()), u"Mincho");
    EXPECT_EQ(doc.GetDefaultText()->GetCaretFontProp(), 1);
    EXPECT_EQ(doc.SetTextDir2(3, 1), 0);
    EXPECT_EQ(doc.GetDefaultText()->GetDir(), 1);
    EXPECT_EQ(doc.GetDefaultText()->GetHJustified(), 1);
}

TEST_F(LayerCtrlFont, SelectedUnlockedTextsTakeTheChangeWithThePositionalMark)
{
    CCptDrawText* front = AddText(u"ab");
    CCptDrawText* locked = AddText(u"cd");
    locked->SetLock(1);
    CCptDrawText* back = AddText(u"ef", 100, 200, doc.GetLayer(1));
    layer->AddObject(Block(4, 0, 0, 10, 10));
    ClearMarks();
    // The back layer's text by its full id, a missing layer's id passed over.
    Select({5000, 5001, 25000, 35000, 5002});
    EXPECT_EQ(doc.SetFontItalic(1), 1);
    EXPECT_EQ(front->GetTextDrawChar(1)->GetItalic(), 1);
    EXPECT_EQ(back->GetTextDrawChar(1)->GetItalic(), 1);
    EXPECT_EQ(locked->GetTextDrawChar(1)->GetItalic(), 0);
    EXPECT_EQ(doc.GetLayer(1)->GetObjectInvalid(), 1);
    EXPECT_EQ(doc.GetBackInvalid(), 1);
    EXPECT_EQ(doc.GetFrontInvalid(), 0);
    EXPECT_EQ(doc.GetInvalidate(), 1);
}

TEST_F(LayerCtrlFont, WidthRatioZeroReadsAsFull)
{
    CCptDrawText* zero = AddText(u"ab");
    CCptDrawText* full = AddText(u"ab");
    Select({5000});
    EXPECT_EQ(doc.SetFontWidthPer(0), 1);
    EXPECT_EQ(zero->GetTextDrawChar(0)->GetWidthPer(), 100);
    zero->Create();
    full->Create();
    EXPECT_EQ(zero->GetWidth(), full->GetWidth());
    EXPECT_GT(zero->GetWidth(), 0);
}

TEST_F(LayerCtrlFont, AddTextPropertyByType)
{
    CCptDrawText* t = AddText(u"ab");
    t->ChangeDraftMode(2);
    Select({5000});
    const double dSize = t->GetTextDrawChar(0)->GetSize();
    const LONG nLineSpace = t->GetLineSpace();

    EXPECT_EQ(doc.AddTextProperty(2, 5), 1);
    EXPECT_EQ(t->GetLineSpace(), nLineSpace + 5);
    EXPECT_EQ(t->GetDrawText()->GetLineSpace(), nLineSpace + 5);
    EXPECT_EQ(t->GetDrawTextDraft()->GetLineSpace(), nLineSpace + 5);

    EXPECT_EQ(doc.AddTextProperty(0, 3), 1);
    EXPECT_EQ(t->GetTextDrawChar(0)->GetSize(), dSize + 3);
    EXPECT_EQ(doc.AddTextProperty(1, 2), 1);
    EXPECT_EQ(t->GetTextDrawChar(0)->GetSpace(), 2);

    // An unknown type changes nothing but still re-creates and marks.
    ClearMarks();
    EXPECT_EQ(doc.AddTextProperty(9, 2), 1);
    EXPECT_EQ(t->GetLineSpace(), nLineSpace + 5);
    EXPECT_EQ(layer->GetObjectInvalid(), 1);
}

TEST_F(LayerCtrlFont, SetFontSizeAddNeverReachesZero)
{
    CCptDrawText* t = AddText(u"ab");
    Select({5000});
    const double dSize = t->GetTextDrawChar(0)->GetSize();
    const double dDefault = doc.GetDefaultText()->GetCaretFontSize();
    EXPECT_EQ(doc.SetFontSizeAdd(2), 1);
    EXPECT_EQ(t->GetTextDrawChar(0)->GetSize(), dSize + 2);
    EXPECT_EQ(doc.GetDefaultText()->GetCaretFontSize(), dDefault + 2);
    EXPECT_EQ(doc.SetFontSizeAdd(-10000), 1);
    EXPECT_EQ(t->GetTextDrawChar(0)->GetSize(), dSize + 2);
    EXPECT_EQ(doc.GetDefaultText()->GetCaretFontSize(), dDefault + 2);
}

TEST_F(LayerCtrlFont, JustifyCentreKeepsTheWidestLineInPlace)
{
    CCptDrawText* t = AddText(u"ab\nabcdef\nabc");
    Select({5000});
    LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    t->GetMaxLineSize(x1, y1, x2, y2);
    ASSERT_EQ(x1, 100);
    ASSERT_GT(x2, x1);
    EXPECT_EQ(doc.SetTextJustified(2), 1);
    EXPECT_EQ(t->GetJustified(), 2);
    EXPECT_EQ(t->GetBasePosX(), std::floor((x2 - x1) / 2.0 + x1));
    EXPECT_EQ(doc.GetDefaultText()->GetJustified(), 2);

    // Already in the mode: untouched and unmarked.
    ClearMarks();
    EXPECT_EQ(doc.SetTextJustified(2), 0);
    EXPECT_EQ(layer->GetObjectInvalid(), 0);
    EXPECT_EQ(doc.GetInvalidate(), 0);
}

TEST_F(LayerCtrlFont, SetTextDir2TurnsEachTextTheOtherWay)
{
    CCptDrawText* horz = AddText(u"ab");
    CCptDrawText* vert = AddText(u"cd", 400, 200);
    vert->SetDir(1);
    vert->Create();
    Select({5000, 5001});
    EXPECT_EQ(doc.SetTextDir2(3, 1), 1);
    EXPECT_EQ(horz->GetDir(), 1);
    EXPECT_EQ(horz->GetHJustified(), 1);
    EXPECT_EQ(vert->GetDir(), 0);
    EXPECT_EQ(vert->GetHJustified(), 3);
    EXPECT_EQ(horz->GetDrawText()->GetDir(), 1);
}

TEST_F(LayerCtrlFont, TextSubPixelVisitsEveryTextOnce)
{
    CCptDrawText* a = AddText(u"ab");
    CCptDrawText* b = AddText(u"cd", 100, 300, doc.GetLayer(1));
    ClearMarks();
    // Texts are made in mode 1: nothing to do, nothing marked.
    EXPECT_EQ(doc.TextSubPixel(), 0);
    EXPECT_EQ(doc.GetInvalidate(), 0);
    EXPECT_EQ(layer->GetObjectInvalid(), 0);

    b->SetTextDrawMode(0);
    b->Create();
    const LONG nDescent = b->GetTextDrawChar(0)->GetTextMetric().tmDescent;
    const double y = b->GetBasePosY();
    EXPECT_EQ(doc.TextSubPixel(), 1);
    EXPECT_EQ(b->GetTextDrawMode(), 1);
    EXPECT_EQ(b->GetBasePosY(), y + nDescent);
    EXPECT_EQ(a->GetTextDrawMode(), 1);
    EXPECT_EQ(doc.GetLayer(1)->GetObjectInvalid(), 1);
    EXPECT_EQ(layer->GetObjectInvalid(), 0);
    EXPECT_EQ(doc.GetFrontInvalid(), 1);
    EXPECT_EQ(doc.GetBackInvalid(), 1);
}

TEST_F(LayerCtrlFont, GroupsPassTheChangeToTheirSelectedTexts)
{
    auto* g = new CTestGroup;
    auto* picked = new CCptDrawText;
    TypeText(*picked, u"ab");
    picked->SetEdit(0);
    auto* other = new CCptDrawText;
    TypeText(*other, u"cd");
    other->SetEdit(0);
    g->AddGroup(picked);
    g->AddGroup(other);
    g->Pick({0});
    g->Create();
    layer->AddObject(g);
    Select({5000});
    ClearMarks();
    EXPECT_EQ(doc.SetFontBold(1), 1);
    EXPECT_EQ(picked->GetTextDrawChar(0)->GetBold(), 1);
    EXPECT_EQ(other->GetTextDrawChar(0)->GetBold(), 0);
    EXPECT_EQ(layer->GetObjectInvalid(), 1);
    // A group with no selected member reports no change and is not marked.
    g->Pick({});
    ClearMarks();
    EXPECT_EQ(doc.SetFontItalic(1), 0);
    EXPECT_EQ(layer->GetObjectInvalid(), 0);
}
