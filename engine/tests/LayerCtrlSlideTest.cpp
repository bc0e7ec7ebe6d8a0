/*
 * Checks the geometry of a multiple selection and the commands that move or copy slide pieces
 * between a layer's in and out lists. The geometry tests compare the common rectangle, its eight
 * handles and the body sides, also through open groups. The slide tests select pieces by id, run
 * the command, and look at the lists, the new selection, the modes, the titles and the layer's
 * effects. A moved piece changes its id from the 1000 range to the 7000 range or back, so an id
 * taken before the command no longer names it.
 */
#include "engine/layers/LayerCtrl.h"

#include <gtest/gtest.h>

#include "engine/objects/CptDrawSlide.h"
#include "engine/tests/LayerDocFixture.h"

namespace {

class LayerCtrlSlide : public ::testing::Test {
protected:
    std::vector<UINT> Ids()
    {
        std::vector<UINT> a;
        for (int i = 0; i < doc.GetActiveObjectCnt(); ++i) a.push_back(doc.GetActiveObjectNo(i));
        return a;
    }
    // Makes a loose piece that belongs to no layer yet. The flag must suit the list it is then
    // added to: 0 for AddInSlide, 1 for AddOutSlide.
    CCptDrawSlide* Piece(int nFlag, int nMode, const char16_t* pszTitle = u"")
    {
        auto* p = new CCptDrawSlide;
        p->SetSlideFlag(nFlag);
        p->SetSlideMode(nMode);
        p->SetTagName(pszTitle);
        return p;
    }
    CLayerCtrl doc;
};

TEST_F(LayerCtrlSlide, SelectionRectangleAndHandles)
{
    MakeDocument(doc, 1);
    // With nothing selected the rectangle and all eight points are zero, and the call still fills
    // the whole array.
    EXPECT_EQ(CRect(doc.GetActiveObjectGroupRect()), CRect(0, 0, 0, 0));
    CDblPoint pts[8];
    doc.GetActiveObjectGroupPoint(pts);
    for (const CDblPoint& p : pts) EXPECT_TRUE(p.x == 0 && p.y == 0);

    doc.GetLayer(0)->AddObject(Block(4, 10, 10, 40, 20));
    doc.GetLayer(0)->AddObject(Block(4, 40, 20, 50, 40));
    doc.SelectObject(UINT(5000), 0);
    doc.SelectObject(UINT(5001), 1);
    EXPECT_EQ(CRect(doc.GetActiveObjectGroupRect()), CRect(10, 10, 90, 60));
    doc.GetActiveObjectGroupPoint(pts);
    // The corners come first, left before right and top before bottom, then the middles of the
    // left, top, right and bottom sides. The middle of the left side is at (10 + 60) / 2 = 35 and
    // that of the top at (10 + 90) / 2 = 50.
    const CDblPoint want[8] = {{10, 10}, {10, 60}, {90, 10}, {90, 60}, {10, 35}, {50, 10}, {90, 35}, {50, 60}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pts[i].x, want[i].x) << i;
        EXPECT_EQ(pts[i].y, want[i].y) << i;
    }
    // Handles are numbered from 1 to 8, one more than their index in the array; 0 and 9 fall
    // outside and give the arrow. Handle 3 is pts[2], the top right corner.
    EXPECT_EQ(CLayerCtrl::GetActiveObjectGroupPointCursor(0), KwCursorArrow);
    EXPECT_EQ(CLayerCtrl::GetActiveObjectGroupPointCursor(9), KwCursorArrow);
    EXPECT_EQ(CLayerCtrl::GetActiveObjectGroupPointCursor(3), KwCursorSizeNESW);
}

TEST_F(LayerCtrlSlide, EmptyFirstRectangleAndBodySides)
{
    MakeDocument(doc, 1);
    CTestBlock* empty = Block(4, 500, 500, 0, 0);
    CTestBlock* box = Block(4, 10, 10, 20, 20);
    // The four numbers are left, top, right and bottom. The body rectangle takes the smallest left
    // and top and the largest right and bottom: min(500, 11) = 11, min(500, -11) = -11, max(400,
    // 20) = 400 and max(400, 0) = 400.
    empty->m_bodyFb = {500, 500, 400, 400};
    box->m_bodyFb = {11, -11, 20, 0};
    doc.GetLayer(0)->AddObject(empty);
    doc.GetLayer(0)->AddObject(box);
    doc.SelectObject(UINT(5000), 0);
    // On its own, an empty rectangle is returned where it stands and not turned into zeros.
    EXPECT_EQ(CRect(doc.GetActiveObjectGroupRect()), CRect(500, 500, 500, 500));
    doc.SelectObject(UINT(5001), 1);
    // The union drops the empty rectangle; the body sides take it in.
    EXPECT_EQ(CRect(doc.GetActiveObjectGroupRect()), CRect(10, 10, 30, 30));
    EXPECT_EQ(CRect(doc.GetActiveObjectGroupBodyRect()), CRect(11, -11, 400, 400));
}

TEST_F(LayerCtrlSlide, NestedOpenGroupsGiveTheirSelectedMembers)
{
    MakeDocument(doc, 1);
    auto* outer = new CTestGroup;
    auto* inner = new CTestGroup;
    inner->AddGroup(Block(4, 100, 100, 10, 10));
    inner->AddGroup(Block(4, 200, 150, 10, 10));
    outer->AddGroup(Block(4, 5, 5, 10, 10));
    outer->AddGroup(inner);
    outer->AddGroup(Block(4, 900, 900, 10, 10));
    outer->SetX(0), outer->SetY(0), outer->SetWidth(1000), outer->SetHeight(1000);
    doc.GetLayer(0)->AddObject(outer);
    doc.SelectObject(UINT(5000), 0);
    // The inner group is itself picked and has its own picks, so it is replaced by its two
    // members. The result spans 5 to 210 across and 5 to 160 down. Neither the unpicked block at
    // 900 nor the outer group's own size of 1000 widens it.
    outer->Pick({0, 1});
    inner->Pick({0, 1});
    EXPECT_EQ(CRect(doc.GetActiveObjectGroupRect()), CRect(5, 5, 210, 160));
}

// The moved piece was the only one in the in list. With that list empty, an in effect of type 6
// becomes 1 and loses its pattern, while type 4 keeps both. The out effect becomes 6 in either
// case, and its direction goes from 3 to 0.
TEST_F(LayerCtrlSlide, MovingPiecesKeepsTheEffectsInStep)
{
    const struct {
        const char* what;
        int nInType;
        int nInAfter, nOutAfter;
    } cases[] = {
        {"slide effect falls back to cut", 6, 1, 6},
        {"another effect stays", 4, 4, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument(doc, 1);
        CLayer* layer = doc.GetLayer(0);
        layer->AddInSlide(Piece(0, 3), 1);
        layer->SetInEffectType(c.nInType), layer->SetInEffectPattern(2), layer->SetInEffectSpeed(9);
        layer->SetOutEffectType(4), layer->SetOutEffectDir(3);
        doc.SelectObject(UINT(1000), 0);
        EXPECT_EQ(doc.ChangeInOutActiveSlide(), 1);
        EXPECT_EQ(layer->GetSlideInMax(), 0);
        ASSERT_EQ(layer->GetSlideOutMax(), 1);
        EXPECT_EQ(layer->GetInEffectType(), c.nInAfter);
        EXPECT_EQ(layer->GetInEffectPattern(), c.nInType == 6 ? 0 : 2);
        EXPECT_EQ(layer->GetOutEffectType(), c.nOutAfter);
        EXPECT_EQ(layer->GetOutEffectDir(), 0);
        // The selection follows the piece to its new list, so the command can be called again at
        // once to move it back.
        EXPECT_EQ(Ids(), (std::vector<UINT>{7000}));
        auto* piece = static_cast<CCptDrawSlide*>(layer->GetObjectW(7000));
        EXPECT_EQ(piece->GetSlideFlag(), 1);
        // Changing lists flips the sign of the mode: 3 becomes -3, and the second move restores 3.
        // The pointer stays in use across that move because the same object is moved, not a copy.
        EXPECT_EQ(piece->GetSlideMode(), -3);
        EXPECT_EQ(doc.ChangeInOutActiveSlide(), 1);
        EXPECT_EQ(piece->GetSlideMode(), 3);
    }
}

// Zero has no sign to flip, so it goes out as -4. Moving back gives 4, which means the round trip
// does not restore the original mode.
TEST_F(LayerCtrlSlide, SlideModeZeroComesBackAsFour)
{
    MakeDocument(doc, 1);
    doc.GetLayer(0)->AddInSlide(Piece(0, 0), 1);
    doc.SelectObject(UINT(1000), 0);
    doc.ChangeInOutActiveSlide();
    auto* piece = static_cast<CCptDrawSlide*>(doc.GetLayer(0)->GetObjectW(7000));
    EXPECT_EQ(piece->GetSlideMode(), -4);
    doc.ChangeInOutActiveSlide();
    EXPECT_EQ(piece->GetSlideMode(), 4);
}

// A title made of the prefix and a number counts as a default and is renamed for the new list,
// while "Mine" is kept. Layer 1 already uses OUT1, so the piece in layer 0 becomes OUT2: the
// search for a free number covers other layers as well.
TEST_F(LayerCtrlSlide, DefaultTitlesFollowThePiece)
{
    MakeDocument(doc, 2);
    doc.SetTitlePrefix(CLayerCtrl::TitleSlideIn, u"IN");
    doc.SetTitlePrefix(CLayerCtrl::TitleSlideOut, u"OUT");
    doc.GetLayer(1)->AddOutSlide(Piece(1, 0, u"OUT1"), 1);
    CLayer* layer = doc.GetLayer(0);
    layer->AddInSlide(Piece(0, 0, u"IN7"), 1);
    layer->AddInSlide(Piece(0, 0, u"Mine"), 1);
    doc.SelectObject(UINT(1000), 0);
    doc.SelectObject(UINT(1001), 1);
    EXPECT_EQ(doc.ChangeInOutActiveSlide(), 1);
    EXPECT_EQ(layer->GetObjectW(7000)->GetTagName(), CString(u"OUT2"));
    EXPECT_EQ(layer->GetObjectW(7001)->GetTagName(), CString(u"Mine"));
}

// Both commands answer 0 for an ordinary object but treat the selection differently: the move
// keeps it and the copy drops it.
TEST_F(LayerCtrlSlide, OrdinaryObjectsAreNoSlides)
{
    MakeDocument(doc, 1);
    doc.GetLayer(0)->AddObject(Block(4, 0, 0, 10, 10));
    doc.SelectObject(UINT(5000), 0);
    EXPECT_EQ(doc.ChangeInOutActiveSlide(), 0);
    EXPECT_EQ(Ids(), (std::vector<UINT>{5000}));
    EXPECT_EQ(doc.CopyInOutActiveSlide(), 0);
    EXPECT_TRUE(Ids().empty());
}

// The originals stay in the in list. The copies go behind the three pieces already in the out
// list, so they get 7003 and 7004 and become the selection.
TEST_F(LayerCtrlSlide, CopiesJoinTheOtherList)
{
    MakeDocument(doc, 1);
    CLayer* layer = doc.GetLayer(0);
    layer->AddInSlide(Piece(0, 2, u"A"), 1);
    layer->AddInSlide(Piece(0, 0, u"B"), 1);
    for (int i = 0; i < 3; ++i) layer->AddOutSlide(Piece(1, 1), 1);
    doc.SelectObject(UINT(1000), 0);
    doc.SelectObject(UINT(1001), 1);
    EXPECT_EQ(doc.CopyInOutActiveSlide(), 1);
    EXPECT_EQ(layer->GetSlideInMax(), 2);
    ASSERT_EQ(layer->GetSlideOutMax(), 5);
    EXPECT_EQ(Ids(), (std::vector<UINT>{7003, 7004}));
    // The copy of B. It gets the out flag, its mode goes from 0 to -4 as in a move, and its title
    // differs from the original's. The layer's out effect becomes 6 here too.
    auto* copy = static_cast<CCptDrawSlide*>(layer->GetObjectW(7004));
    EXPECT_EQ(copy->GetSlideFlag(), 1);
    EXPECT_EQ(copy->GetSlideMode(), -4);
    EXPECT_NE(copy->GetTagName(), CString(u"B"));
    EXPECT_EQ(layer->GetOutEffectType(), 6);
}

}  // namespace
