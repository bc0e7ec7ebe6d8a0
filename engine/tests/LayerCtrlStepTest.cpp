/*
 * Checks the editing commands that step through objects and polygon vertices, select everything,
 * read a pixel, move by an anchor and tidy the selection across layers. Most tests build a small
 * document, select by id and compare the ids or positions after one command. The pixel test needs
 * a drawing call between adding an object and reading it, because the colour comes from the last
 * composite. Commands that find nothing to work on answer 0.
 */
#include "engine/layers/LayerCtrl.h"

#include <gtest/gtest.h>

#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/tests/LayerDocFixture.h"

namespace {

class LayerCtrlStep : public ::testing::Test {
protected:
    std::vector<UINT> Ids()
    {
        std::vector<UINT> a;
        for (int i = 0; i < doc.GetActiveObjectCnt(); ++i) a.push_back(doc.GetActiveObjectNo(i));
        return a;
    }
    // Two in-slide pieces, no anime, three objects.
    void TwoPiecesThreeObjects()
    {
        MakeDocument(doc, 1);
        for (int i = 0; i < 2; ++i) doc.GetLayer(0)->AddInSlide(new CCptDrawSlide, 1);
        for (int i = 0; i < 3; ++i) doc.GetLayer(0)->AddObject(Block(4, 0, 0, 10, 10));
    }
    CLayerCtrl doc;
};

// The step order is 1000, 1001, 5000, 5001, 5002, and it wraps at both ends. From 1001 the next is
// 5000, and from 1000 back leads to 5002. With nothing selected, next starts at the first and back
// at the last.
TEST_F(LayerCtrlStep, NextAndBackFollowTheStepOrder)
{
    const struct {
        const char* what;
        bool bNext;
        int nFrom;  // -1: nothing selected
        UINT to;
    } cases[] = {
        {"past the in-slide pieces", true, 1001, 5000},
        {"wrapping after the objects", true, 5002, 1000},
        {"within a range", true, 5000, 5001},
        {"back before the objects", false, 5000, 1001},
        {"back wrapping", false, 1000, 5002},
        {"back with nothing selected", false, -1, 5002},
        {"next with nothing selected", true, -1, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TwoPiecesThreeObjects();
        if (c.nFrom >= 0) doc.SelectObject(UINT(c.nFrom), 0);
        EXPECT_EQ(c.bNext ? doc.EditSelectNext() : doc.EditSelectBack(), 1);
        EXPECT_EQ(Ids(), (std::vector<UINT>{c.to}));
    }
    MakeDocument(doc, 1);
    EXPECT_EQ(doc.EditSelectNext(), 0);
}

TEST_F(LayerCtrlStep, SelectAllOfTheLayerOrTheDocument)
{
    MakeDocument(doc, 2);
    doc.GetLayer(0)->AddInSlide(new CCptDrawSlide, 1);
    doc.GetLayer(0)->AddObject(Block(4, 0, 0, 10, 10));
    doc.GetLayer(1)->AddObject(Block(4, 0, 0, 10, 10));
    EXPECT_EQ(doc.EditSelectAll(), 2);
    // Objects are listed before slide pieces, with ids that carry no layer part. EditSelectAll2
    // covers both layers and uses full ids instead.
    EXPECT_EQ(Ids(), (std::vector<UINT>{5000, 1000}));
    // The answer is 2 although three ids are selected, so it must not be read as a count.
    EXPECT_EQ(doc.EditSelectAll2(), 2);
    EXPECT_EQ(Ids(), (std::vector<UINT>{15000, 11000, 25000}));
    EXPECT_EQ(doc.GetActiveLayer(), 0);

    // The deletions leave layer 1, now the active one, with nothing to select. EditSelectAll then
    // answers 0 even though the document has a second layer.
    doc.SetActiveLayer(1);
    doc.DeleteActiveObject();
    doc.SelectObject(UINT(5000), 0);
    doc.DeleteActiveObject();
    EXPECT_EQ(doc.EditSelectAll(), 0);
}

// Vertex numbers start at 1. With five vertices, going back from 1 gives 5, and the next steps
// give 1 and then 2.
TEST_F(LayerCtrlStep, VertexStepsWrap)
{
    MakeDocument(doc, 1);
    auto* poly = new CCptDrawPolygon;
    for (int i = 0; i < 5; ++i) poly->Add({10.0 * i, 5.0 * i});
    doc.GetLayer(0)->AddObject(poly);
    doc.SelectObject(UINT(5000), 0);
    poly->SetSelect(1);
    EXPECT_EQ(doc.EditSelPointBack(), 1);
    EXPECT_EQ(poly->GetSelect(), 5);
    EXPECT_EQ(doc.EditSelPointNext(), 1);
    EXPECT_EQ(poly->GetSelect(), 1);
    EXPECT_EQ(doc.EditSelPointNext(), 1);
    EXPECT_EQ(poly->GetSelect(), 2);
}

// Before the first drawing the answer is 0. The image is 64 by 32, so x = 64 is already one past
// the last column; it gives 0, as does a negative x.
TEST_F(LayerCtrlStep, SryngeReadsTheLastComposite)
{
    MakeDocument(doc, 1, 64, 32);
    EXPECT_EQ(doc.Srynge(POINT{0, 0}), 0u);
    doc.GetLayer(0)->AddObject(Block(4, 0, 0, 1, 1, 0xFF112233));
    doc.GetComposite2(0, 0, 0);
    EXPECT_EQ(doc.Srynge(POINT{0, 0}), 0xFF112233u);
    EXPECT_EQ(doc.Srynge(POINT{64, 0}), 0u);
    EXPECT_EQ(doc.Srynge(POINT{-1, 0}), 0u);
}

TEST_F(LayerCtrlStep, MoveObjectOptByAnchor)
{
    const struct {
        const char* what;
        // The second value selects a relative move. The third is the anchor in a 3 by 3 grid, from
        // 0 to 8, where 4 is the centre and 8 the bottom right. Two pairs follow, for x and y,
        // each a switch and a value.
        int args[7];
        LONG x, y;
    } cases[] = {
        {"centre on (960, 540)", {0, 0, 4, 1, 960, 1, 540}, 960 - 50, 540 - 25},
        {"relative, 10 to the right", {0, 1, 9, 0, 10, 0, 0}, 110, 100},
        {"bottom right, x only", {0, 0, 8, 1, 0, 0, 0}, -100, 100},
        {"anchor outside the grid", {0, 0, 9, 1, 960, 1, 540}, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument(doc, 1);
        CTestBlock* p = Block(4, 100, 100, 100, 50);
        doc.GetLayer(0)->AddObject(p);
        doc.SelectObject(UINT(5000), 0);
        const int* a = c.args;
        EXPECT_EQ(doc.MoveObjectOpt(a[0], a[1], a[2], a[3], a[4], a[5], a[6]), 1);
        EXPECT_EQ(p->GetX(), c.x);
        EXPECT_EQ(p->GetY(), c.y);
    }
}

TEST_F(LayerCtrlStep, ParentLayerAndRotationGrip)
{
    MakeDocument(doc, 2);
    auto* g = new CTestGroup;
    CTestBlock* inner = Block(4, 0, 0, 10, 10);
    g->AddGroup(inner);
    doc.GetLayer(1)->AddObject(g);
    // The search looks inside groups, so a member is found through the layer that holds its group.
    // An object that was never added to a layer gives -1.
    EXPECT_EQ(doc.FindParentLayerIndex(inner), 1);
    CTestBlock stray(4, 0, 0, 1, 1);
    EXPECT_EQ(doc.FindParentLayerIndex(&stray), -1);

    CTestBlock* box = Block(4, 0, 0, 100, 100);
    // The grip is tested at the middle of these body sides, (50, 50). As with the handles, one
    // pixel before it hits and one pixel after it misses. A locked object has no grip.
    box->m_body = {0, 0, 100, 100};
    doc.GetLayer(0)->AddObject(box);
    doc.SelectObject(UINT(5000), 0);
    EXPECT_EQ(doc.PtCheckActiveRotate(POINT{49, 49}, 0), 1);
    EXPECT_EQ(doc.PtCheckActiveRotate(POINT{51, 51}, 0), 0);
    box->SetLock(1);
    EXPECT_EQ(doc.PtCheckActiveRotate(POINT{49, 49}, 0), 0);
}

TEST_F(LayerCtrlStep, ClearOtherLayerKeepsTheActiveLayersIds)
{
    MakeDocument(doc, 2);
    CTestBlock* a = Block(4, 0, 0, 10, 10);
    CTestBlock* b = Block(4, 0, 0, 10, 10);
    doc.GetLayer(0)->AddObject(a);
    doc.GetLayer(1)->AddObject(b);
    // Both layers are in the selection now. The command drops the id of layer 1, tells that object
    // once that it was deselected, and rewrites 15000 as plain 5000.
    doc.SelectObject(UINT(25000), 0);
    doc.SelectObject(UINT(15000), 1);
    EXPECT_EQ(doc.ClearOtherLayerActiveObject(), 1);
    EXPECT_EQ(Ids(), (std::vector<UINT>{5000}));
    EXPECT_EQ(b->m_nKills, 1);
    doc.UnSelectAllObject();
    EXPECT_EQ(doc.ClearOtherLayerActiveObject(), 0);
}

}  // namespace
