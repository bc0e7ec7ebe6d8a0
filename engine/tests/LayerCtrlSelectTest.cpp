/*
 * Checks how points, rectangles, ids, tag names and object pointers change the selection, and what
 * the selection then answers about types, members and handles. Each test builds a document, adds
 * objects, selects, and reads the ids back in selection order. Within a layer, in-slide pieces
 * count from 1000, objects from 5000 and out-slide pieces from 7000; a full id adds 10000 times
 * the layer index plus one, so 25001 is the second object of layer 1. The select modes are static
 * in the controller and outlive a document, so the fixture resets them.
 */
#include "engine/layers/LayerCtrl.h"

#include <gtest/gtest.h>

#include "engine/objects/CptDrawSlide.h"
#include "engine/tests/LayerDocFixture.h"

namespace {

// Sets the first byte of the struct and leaves the rest zero. Clearing it first matters, since
// memcpy fills one byte and the others would otherwise be indeterminate.
tagCLICK_MODE ClickMode(BYTE nMode)
{
    tagCLICK_MODE m;
    std::memset(&m, 0, sizeof m);
    std::memcpy(&m, &nMode, 1);
    return m;
}

// The class statics return to their load values after each test.
class LayerCtrlSelect : public ::testing::Test {
protected:
    void TearDown() override
    {
        CLayerCtrl::SetLayerSelectMode(0);
        CLayerCtrl::SetDragSelectMode(0);
        CLayerCtrl::SetSelectGroupMode(0);
    }
    std::vector<UINT> Ids()
    {
        std::vector<UINT> a;
        for (int i = 0; i < doc.GetActiveObjectCnt(); ++i) a.push_back(doc.GetActiveObjectNo(i));
        return a;
    }
    CLayerCtrl doc;
};

TEST_F(LayerCtrlSelect, ClicksByAddMode)
{
    MakeDocument(doc, 1);
    CLayer* layer = doc.GetLayer(0);
    // The blocks cover 10 to 110 and 50 to 150 on both axes, so (60, 60) lies in both.
    layer->AddObject(Block(4, 10, 10, 100, 100));
    layer->AddObject(Block(4, 50, 50, 100, 100));
    const tagCLICK_MODE box = ClickMode(1);

    // The overlap goes to the object drawn on top, the later one.
    EXPECT_EQ(doc.SelectObject(POINT{60, 60}, 0, box, 1.0), 1);
    EXPECT_EQ(Ids(), (std::vector<UINT>{15001}));

    // Add mode 1 on a selected object removes it; the next click adds it.
    EXPECT_EQ(doc.SelectObject(POINT{60, 60}, 1, box, 1.0), 1);
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(doc.SelectObject(POINT{60, 60}, 1, box, 1.0), 1);
    EXPECT_EQ(Ids(), (std::vector<UINT>{15001}));

    // Empty canvas: add mode 2 keeps the selection and answers 0, add
    // mode 0 drops it and answers 2.
    EXPECT_EQ(doc.SelectObject(POINT{1000, 1000}, 2, box, 1.0), 0);
    EXPECT_EQ(Ids().size(), 1u);
    EXPECT_EQ(doc.SelectObject(POINT{1000, 1000}, 0, box, 1.0), 2);
    EXPECT_TRUE(Ids().empty());
}

// The piece and the block cover the same area, so the point alone does not decide. Add mode 1
// removes what it hits if that is selected: the empty result means the piece took the click. Had
// the block taken it, the selection would hold both.
TEST_F(LayerCtrlSelect, SelectedOutSlideTakesTheClickFirst)
{
    MakeDocument(doc, 1);
    CLayer* layer = doc.GetLayer(0);
    auto* piece = new CCptDrawSlide;
    piece->SetSlideFlag(1);
    piece->SetX(0), piece->SetY(0), piece->SetWidth(200), piece->SetHeight(200);
    layer->AddOutSlide(piece, 1);
    layer->AddObject(Block(4, 0, 0, 200, 200));
    ASSERT_EQ(doc.SelectObject(UINT(7000), 0), 1);
    EXPECT_EQ(doc.SelectObject(POINT{10, 10}, 1, ClickMode(1), 1.0), 1);
    EXPECT_TRUE(Ids().empty());
}

// The first block ends at 50 and is selected. The second ends at 10 + 90 = 100, exactly on the
// edge of the rectangle, and is left out.
TEST_F(LayerCtrlSelect, RectangleExcludesRightAndBottomEdges)
{
    MakeDocument(doc, 1);
    doc.GetLayer(0)->AddObject(Block(4, 10, 10, 40, 40));
    doc.GetLayer(0)->AddObject(Block(4, 10, 10, 90, 90));
    EXPECT_EQ(doc.SelectObject(RECT{0, 0, 100, 100}, 0, 0), 1);
    EXPECT_EQ(Ids(), (std::vector<UINT>{15000}));
}

TEST_F(LayerCtrlSelect, RectangleInAnotherLayerMakesItActiveAndStale)
{
    MakeDocument(doc, 2);
    doc.GetLayer(1)->AddObject(Block(4, 10, 10, 40, 40));
    // Lets the rectangle reach objects of layer 1 while layer 0 is active.
    CLayerCtrl::SetLayerSelectMode(1);
    // Drawing once clears the invalid flag. Without it, the flags checked below could still be set
    // from building the document.
    doc.GetComposite2(0, 0, 0);
    ASSERT_EQ(doc.GetInvalidate(), 0);
    EXPECT_EQ(doc.SelectObject(RECT{0, 0, 100, 100}, 0, 0), 2);
    EXPECT_EQ(doc.GetActiveLayer(), 1);
    EXPECT_EQ(doc.GetInvalidate(), 1);
    EXPECT_EQ(doc.GetFrontInvalid(), 1);
    EXPECT_EQ(doc.GetBackInvalid(), 1);
}

// Two objects of one type give 1000 plus that type, so two pictures of type 9 give 1009. Mixed
// types give a code for the mixture: 1201 with text and a shape, 1202 with shapes only, 1200 for
// text and a movie.
TEST_F(LayerCtrlSelect, KindCodesOfSeveralObjects)
{
    const struct {
        const char* what;
        LONG a, b;
        int code;
    } cases[] = {
        {"text and rectangle", 1, 4, 1201},
        {"rectangle and ellipse", 4, 5, 1202},
        {"text and movie", 1, 17, 1200},
        {"two pictures", 9, 9, 1009},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument(doc, 1);
        doc.GetLayer(0)->AddObject(Block(c.a, 0, 0, 10, 10));
        doc.GetLayer(0)->AddObject(Block(c.b, 0, 0, 10, 10));
        doc.SelectObject(UINT(5000), 0);
        doc.SelectObject(UINT(5001), 1);
        CCptDrawObject* first = nullptr;
        EXPECT_EQ(doc.GetActiveObjectType(&first), c.code);
        EXPECT_EQ(first, doc.GetLayer(0)->GetObjectW(5000));
    }
    MakeDocument(doc, 1);
    auto* in = new CCptDrawSlide;
    auto* out = new CCptDrawSlide;
    out->SetSlideFlag(1);
    doc.GetLayer(0)->AddInSlide(in, 1);
    doc.GetLayer(0)->AddOutSlide(out, 1);
    doc.SelectObject(UINT(1000), 0);
    doc.SelectObject(UINT(7000), 1);
    // An in-slide and an out-slide piece count as the same type. The out pointer may be null when
    // only the code is wanted.
    EXPECT_EQ(doc.GetActiveObjectType(nullptr), 1011);
}

// The selection array holds only the group, yet the queries answer for its picked members. With
// two picked there is no single active object, and the group itself does not count as active. The
// ellipse is not picked, so the code is 1201 for rectangle and text.
TEST_F(LayerCtrlSelect, OpenGroupStandsForItsSelectedMembers)
{
    MakeDocument(doc, 1);
    auto* g = new CTestGroup;
    CTestBlock* a = Block(4, 0, 0, 10, 10);
    CTestBlock* b = Block(1, 20, 0, 10, 10);
    g->AddGroup(a);
    g->AddGroup(b);
    g->AddGroup(Block(5, 40, 0, 10, 10));
    doc.GetLayer(0)->AddObject(g);
    doc.SelectObject(UINT(5000), 0);
    g->Pick({0, 1});
    EXPECT_EQ(doc.GetOneActiveObject(), nullptr);
    EXPECT_EQ(doc.GetFirstActiveObject(), a);
    EXPECT_EQ(doc.GetLastActiveObject(), b);
    EXPECT_EQ(doc.GetActiveObjectCntTotal(), 2);
    EXPECT_EQ(doc.IsActiveObject(b), 1);
    EXPECT_EQ(doc.IsActiveObject(g), 0);
    EXPECT_EQ(doc.GetActiveObjectType(nullptr), 1201);
}

TEST_F(LayerCtrlSelect, ClickWithAddModeTwoOpensAGroup)
{
    MakeDocument(doc, 1);
    auto* g = new CTestGroup;
    CTestBlock* a = Block(4, 0, 0, 10, 10);
    CTestBlock* b = Block(4, 20, 0, 10, 10);
    g->AddGroup(a);
    g->AddGroup(b);
    // The group's own rectangle is set by hand to enclose both members, from 0 to 30 across.
    g->SetX(0), g->SetY(0), g->SetWidth(30), g->SetHeight(10);
    doc.GetLayer(0)->AddObject(g);
    // The point is inside b, which spans 20 to 30. The selection gets the id of the group, while
    // the member hit becomes the one active object. A later check over a, at (5, 5), therefore
    // finds nothing active.
    EXPECT_EQ(doc.SelectObject(POINT{25, 5}, 2, ClickMode(1), 1.0), 1);
    EXPECT_EQ(Ids(), (std::vector<UINT>{15000}));
    EXPECT_EQ(g->IsOpen(), 1);
    EXPECT_EQ(doc.GetOneActiveObject(), b);
    EXPECT_EQ(doc.PtCheckActive(POINT{25, 5}, ClickMode(1), 1.0), 1);
    EXPECT_EQ(doc.PtCheckActive(POINT{5, 5}, ClickMode(1), 1.0), 0);
}

// The zone around a handle includes its low side and excludes its high side. With the corner at
// (10, 10) and a tolerance of 1, (9, 9) hits handle 1 and (11, 11) misses. Handle 7 is the middle
// of the right side, here (50, 30).
TEST_F(LayerCtrlSelect, HandleToleranceBelowOneActsAsOne)
{
    MakeDocument(doc, 1);
    doc.GetLayer(0)->AddObject(Block(4, 10, 10, 40, 40));
    doc.SelectObject(UINT(5000), 0);
    EXPECT_EQ(doc.PtCheckActivePoint(POINT{9, 9}, 0, 0), 1);
    EXPECT_EQ(doc.PtCheckActivePoint(POINT{11, 11}, 0, 0), 0);
    EXPECT_EQ(doc.PtCheckActivePoint(POINT{50, 29}, 1, 0), 7);

    // Several objects show one box with eight handles.
    doc.GetLayer(0)->AddObject(Block(4, 100, 10, 40, 40));
    doc.SelectObject(UINT(5001), 1);
    CLayerCtrl::SetSelectGroupMode(1);
    // The common box runs from (10, 10) to (140, 50), so handle 7 sits at (140, 30). The first
    // block's own handle near (50, 29) no longer answers.
    EXPECT_EQ(doc.PtCheckActivePoint(POINT{140, 30}, 0.4, 0), 7);
    EXPECT_EQ(doc.PtCheckActivePoint(POINT{50, 29}, 1, 0), 0);
    EXPECT_EQ(doc.GetActiveObjectPointCursor(7), KwCursorSizeWE);
    EXPECT_EQ(doc.GetActiveObjectPointCursor(1), KwCursorSizeNWSE);
}

TEST_F(LayerCtrlSelect, TagNameAcrossLayers)
{
    MakeDocument(doc, 2);
    for (int i = 0; i < 2; ++i) {
        CTestBlock* p = Block(4, 0, 0, 10, 10);
        p->SetTagName(u"name");
        doc.GetLayer(i)->AddObject(Block(4, 0, 0, 10, 10));
        doc.GetLayer(i)->AddObject(p);
    }
    // The matches come from both layers and are listed in layer order. The active layer ends up as
    // 1, that of the last match.
    EXPECT_EQ(doc.SelectObject(CString(u"name"), 0), 2);
    EXPECT_EQ(Ids(), (std::vector<UINT>{15001, 25001}));
    EXPECT_EQ(doc.GetActiveLayer(), 1);
}

TEST_F(LayerCtrlSelect, SelectByObjectAndDeselect)
{
    MakeDocument(doc, 2);
    CTestBlock* p = Block(4, 0, 0, 10, 10);
    doc.GetLayer(1)->AddObject(p);
    // Answers 2 here because the object is in another layer, which becomes active. Selecting it
    // again changes nothing and answers 0, as does deselecting it twice.
    EXPECT_EQ(doc.SelectObject(p, 0), 2);
    EXPECT_EQ(doc.GetActiveLayer(), 1);
    EXPECT_EQ(doc.SelectObject(p, 0), 0);
    EXPECT_EQ(doc.UnSelectObject(p), 1);
    EXPECT_EQ(doc.GetActiveObjectCnt(), 0);
    EXPECT_EQ(doc.UnSelectObject(p), 0);
}

}  // namespace
