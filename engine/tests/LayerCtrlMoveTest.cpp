/*
 * Runs the layer controller's commands on selected objects, such as moving, hiding, locking,
 * restacking and deleting, and checks the objects and the selection afterwards. Objects are
 * selected by number: 5000 plus the index in the layer's list, with 10000 added for the first
 * layer and 20000 for the second where the layer is given, so 15003 is the fourth object of the
 * first layer. Restacking changes these indexes, so the tests compare the order of the objects,
 * read from their tag names, as well as the selected numbers. Every test or loop case first fills
 * the shared document anew through MakeDocument.
 */
#include "engine/layers/LayerCtrl.h"

#include <gtest/gtest.h>

#include "engine/tests/LayerDocFixture.h"

namespace {

class LayerCtrlMove : public ::testing::Test {
protected:
    std::vector<UINT> Ids()
    {
        std::vector<UINT> a;
        for (int i = 0; i < doc.GetActiveObjectCnt(); ++i) a.push_back(doc.GetActiveObjectNo(i));
        return a;
    }
    // The layer's ordinary objects as letters of their tag names.
    std::string Order(int nLayer = 0)
    {
        std::string s;
        // The narrowing to char suits ASCII names only, which is what these tests use.
        for (CCptDrawObject* p : doc.GetLayer(nLayer)->GetObjectsArray()) s += char(p->GetTagName()[0]);
        return s;
    }
    // Appends one block per letter behind whatever layer 0 already holds. In an empty layer "abcd"
    // makes a number 5000 and d number 5003.
    void Letters(const char* psz)
    {
        for (; *psz; ++psz) {
            CTestBlock* p = Block(4, 0, 0, 10, 10);
            p->SetTagName(CString(std::u16string(1, char16_t(*psz)).c_str()));
            doc.GetLayer(0)->AddObject(p);
        }
    }
    // Clears the old selection first, so numbers from an earlier step cannot remain.
    void Select(std::initializer_list<UINT> ids)
    {
        doc.UnSelectAllObject();
        for (UINT id : ids) doc.SelectObject(id, 1);
    }
    CLayerCtrl doc;
};

TEST_F(LayerCtrlMove, GridCorrectionTakesTheSmallestPerAxis)
{
    // 99999 stands for no correction on that axis. The smallest distance wins whatever its sign:
    // of -3 and 2 it is 2, of -3 and 5 it is -3. With no correction at all the inputs 7 and 8
    // stay; with one on x alone, y comes back as 99999.
    const struct {
        const char* what;
        tagDBLPOINT a, b;
        int result;
        double dx, dy;
    } cases[] = {
        {"no correction", {99999, 99999}, {99999, 99999}, 0, 7, 8},
        {"x from two objects", {-3, 99999}, {2, 99999}, 1, 2, 99999},
        {"each axis on its own", {-3, 1}, {5, -4}, 1, -3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument(doc, 1);
        CTestBlock* a = Block(4, 0, 0, 10, 10);
        CTestBlock* b = Block(4, 0, 0, 10, 10);
        a->m_grid = c.a, b->m_grid = c.b;
        doc.GetLayer(0)->AddObject(a);
        doc.GetLayer(0)->AddObject(b);
        Select({5000, 5001});
        double dx = 7, dy = 8;
        EXPECT_EQ(doc.GetActiveObjectMoveAddOnGrid(dx, dy, 10, 10), c.result);
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dy, c.dy);
    }
}

TEST_F(LayerCtrlMove, MovesSkipLockedObjects)
{
    MakeDocument(doc, 1);
    CTestBlock* a = Block(4, 0, 0, 10, 10);
    CTestBlock* b = Block(4, 0, 0, 10, 10);
    b->SetLock(1);
    doc.GetLayer(0)->AddObject(a);
    doc.GetLayer(0)->AddObject(b);
    Select({5000, 5001});
    // b is locked and stays at 0, yet the call answers 1.
    EXPECT_EQ(doc.MoveActiveObject(5, 6, 1), 1);
    EXPECT_EQ(a->GetX(), 5);
    EXPECT_EQ(a->GetY(), 6);
    EXPECT_EQ(b->GetX(), 0);
    EXPECT_TRUE(doc.GetLayer(0)->IsInvalidate());

    // One key move needs exactly one selected object.
    EXPECT_EQ(doc.MoveActiveObjectPoint(KW_VK_RIGHT, 1), 1);
    // Two objects are selected, so the key moves nothing although the call answers 1.
    EXPECT_EQ(a->GetX(), 5);
}

TEST_F(LayerCtrlMove, ShowHideWithLock)
{
    MakeDocument(doc, 1);
    CTestBlock* a = Block(4, 0, 0, 10, 10);
    a->SetLock(1);
    doc.GetLayer(0)->AddObject(a);
    Select({5000});
    // With 1 as the second argument, hiding also locks and showing also unlocks. The block starts
    // locked, so this also shows that lock 1 does not stop either step.
    doc.VisibleActiveObject(0, 1);
    EXPECT_EQ(a->GetVisible(), 0);
    EXPECT_EQ(a->GetLock(), 1);
    doc.VisibleActiveObject(1, 1);
    EXPECT_EQ(a->GetVisible(), 1);
    EXPECT_EQ(a->GetLock(), 0);
    doc.VisibleActiveObject(0, 1);
    EXPECT_EQ(a->GetLock(), 1);
    doc.LockActiveObject(2);
    EXPECT_EQ(a->GetLock(), 2);
}

TEST_F(LayerCtrlMove, OneStepUpAndDown)
{
    MakeDocument(doc, 1);
    Letters("abcd");
    Select({5000, 5001});
    // a is already first and cannot move, and b steps over it.
    EXPECT_EQ(doc.UpActiveObject(), 1);
    EXPECT_EQ(Order(), "bacd");
    // The numbers follow the objects and not the positions: a, selected first, is now 5001 and b
    // is 5000.
    EXPECT_EQ(Ids(), (std::vector<UINT>{5001, 5000}));

    // The last object cannot move and is passed by the one before it.
    Select({5002, 5003});
    EXPECT_EQ(doc.DownActiveObject(), 1);
    EXPECT_EQ(Order(), "badc");
    EXPECT_EQ(Ids(), (std::vector<UINT>{5003, 5002}));
    Select({5001});
    // The second object is a by now. Locked, it stays in place, though the call still answers 1.
    doc.GetLayer(0)->GetObjectW(5001)->SetLock(1);
    EXPECT_EQ(doc.DownActiveObject(), 1);
    EXPECT_EQ(Order(), "badc");

    doc.UnSelectAllObject();
    EXPECT_EQ(doc.UpActiveObject(), 0);
}

TEST_F(LayerCtrlMove, ToTheStartAndTheEnd)
{
    const struct {
        const char* what;
        bool bStart;
        const char* order;
        std::vector<UINT> ids;
    } cases[] = {
        {"to the start", true, "bdac", {5000, 5001}},
        {"to the end", false, "acbd", {5002, 5003}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument(doc, 1);
        Letters("abcd");
        // Selects b by its short number and d with the layer added. They keep their relative
        // order, and the new selection uses short numbers, such as 5000 for b and 5001 for d at
        // the start.
        Select({5001, 15003});
        EXPECT_EQ(c.bStart ? doc.MUpActiveObject() : doc.MDownActiveObject(), 1);
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(Ids(), c.ids);
    }
}

TEST_F(LayerCtrlMove, OpenGroupStaysAndIsSelectedAfterTheMovedOnes)
{
    MakeDocument(doc, 1);
    Letters("a");
    auto* g = new CTestGroup;
    g->SetTagName(u"g");
    g->AddGroup(Block(4, 0, 0, 10, 10));
    g->AddGroup(Block(4, 0, 0, 10, 10));
    doc.GetLayer(0)->AddObject(g);
    Letters("c");
    Select({5001, 5002});
    // The picked member makes g an open group, which is not moved. c is last already, so the order
    // stays and the effect shows in the selection, where c now comes before g.
    g->Pick({0});
    EXPECT_EQ(doc.MDownActiveObject(), 1);
    EXPECT_EQ(Order(), "agc");
    EXPECT_EQ(Ids(), (std::vector<UINT>{5002, 5001}));
}

TEST_F(LayerCtrlMove, DeleteTakesTheGreatestIdFirst)
{
    MakeDocument(doc, 1);
    Letters("abcde");
    doc.GetLayer(0)->GetObjectW(5004)->SetLock(1);
    // Deleting b first would shift d from 5003 to 5002 and leave 5003 pointing at e, so the
    // greatest number has to go first. The locked e survives but still leaves the selection.
    Select({5001, 5003, 5004});
    EXPECT_EQ(doc.DeleteActiveObject(), 1);
    EXPECT_EQ(Order(), "ace");
    EXPECT_EQ(doc.GetActiveObjectCnt(), 0);
    EXPECT_EQ(doc.DeleteActiveObject(), 0);
}

TEST_F(LayerCtrlMove, SortAndMoveAll)
{
    MakeDocument(doc, 2);
    CTestBlock* a = Block(4, 0, 0, 10, 10);
    CTestBlock* b = Block(4, 0, 0, 10, 10);
    doc.GetLayer(0)->AddObject(a);
    doc.GetLayer(1)->AddObject(b);
    // Selected against the layer order, so that sorting has something to change.
    Select({25000, 15000});
    doc.SortActiveObject();
    EXPECT_EQ(Ids(), (std::vector<UINT>{15000, 25000}));
    doc.MoveAllObject(3, 4, 1);
    EXPECT_EQ(a->GetX(), 3);
    EXPECT_EQ(b->GetY(), 4);
}

}  // namespace
