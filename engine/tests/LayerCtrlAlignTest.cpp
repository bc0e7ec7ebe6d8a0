/*
 * Checks how the layer controller distributes, aligns, places, rotates and resizes the selected
 * objects. A case builds a document, adds blocks to layer 0, selects them by id, calls one
 * operation and reads the result back from the blocks themselves. Ids count up from 5000 in the
 * order of adding, so that order fixes which block an id means. The first three tests use the
 * fixture's own document for selections too small for the operation, which must return 0.
 */
#include "engine/layers/LayerCtrl.h"

#include <gtest/gtest.h>

#include "engine/tests/LayerDocFixture.h"

namespace {

class LayerCtrlAlign : public ::testing::Test {
protected:
    void SetUp() override { MakeDocument(doc, 1); }
    void TearDown() override
    {
        // These modes are static and shared by all controllers, so one left on would change the
        // tests that follow.
        CLayerCtrl::SetSelectGroupMode(0);
        CLayerCtrl::SetAlignTargetMode(0);
    }
    // The layer takes the block; the returned pointer is for looking at it while the document
    // lives.
    CTestBlock* Add(LONG x, LONG y, LONG w, LONG h)
    {
        CTestBlock* p = Block(4, x, y, w, h);
        doc.GetLayer(0)->AddObject(p);
        return p;
    }
    void SelectAll(int n)
    {
        doc.UnSelectAllObject();
        // Selects the first n objects by id. The 1 adds to the selection instead of replacing it,
        // so the old selection is cleared first.
        for (int i = 0; i < n; ++i) doc.SelectObject(UINT(5000 + i), 1);
    }
    CLayerCtrl doc;
};

TEST_F(LayerCtrlAlign, Distribution)
{
    // Codes 0 and 6 agree here because the blocks are equally wide: a step of (300 - 0) / 2 = 150
    // is the same as a gap of 100 after a width of 50. With the given gap the edges fall at 50 +
    // 10 = 60 and 110 + 10 = 120.
    struct Case {
        int code;
        bool givenGap;
        LONG second, third;
    } cases[] = {
        {0, false, 150, 300},  // equal steps between the left edges
        {6, false, 150, 300},  // equal gaps: (350 - 0 - 150) / 2
        {0, true, 60, 120},    // a given gap of 10 after each right edge
    };
    for (const Case& c : cases) {
        CLayerCtrl d;
        MakeDocument(d, 1);
        // Selected out of their order on the page: the sort decides.
        CTestBlock* p[3] = {Block(4, 300, 0, 50, 10), Block(4, 0, 0, 50, 10), Block(4, 100, 0, 50, 10)};
        for (CTestBlock* b : p) d.GetLayer(0)->AddObject(b);
        for (UINT id : {5000u, 5001u, 5002u}) d.SelectObject(id, 1);
        const int r = c.givenGap ? d.MoveActiveObjectObjectPosAve2(c.code, 10) : d.MoveActiveObjectObjectPosAve(c.code);
        EXPECT_EQ(r, 1) << c.code;
        // The leftmost block is the anchor and stays. The rightmost also stays when the gap is
        // worked out, but moves in when the gap is given.
        EXPECT_EQ(p[1]->GetX(), 0) << c.code;
        EXPECT_EQ(p[2]->GetX(), c.second) << c.code;
        EXPECT_EQ(p[0]->GetX(), c.third) << c.code;
    }

    // Two objects have nothing between them to distribute, so both calls refuse and move nothing,
    // even with a given gap.
    CTestBlock* a = Add(0, 0, 50, 10);
    CTestBlock* b = Add(300, 0, 50, 10);
    SelectAll(2);
    EXPECT_EQ(doc.MoveActiveObjectObjectPosAve(0), 0);
    EXPECT_EQ(doc.MoveActiveObjectObjectPosAve2(0, 10), 0);
    EXPECT_EQ(a->GetX(), 0);
    EXPECT_EQ(b->GetX(), 300);
}

TEST_F(LayerCtrlAlign, PlacingOnThePage)
{
    // Centring gives (1920 - 100) / 2 = 910 and (1080 - 50) / 2 = 515. The 4:3 part is 1080 * 4 /
    // 3 = 1440 wide, which leaves (1920 - 1440) / 2 = 240 on each side.
    struct Case {
        int code;
        RECT expected;
    } cases[] = {
        {4, {910, 515, 1010, 565}},     // centred on the page
        {17, {0, 0, 1920, 1080}},       // fills the page
        {20, {240, 0, 1680, 1080}},     // fills the central 4:3 part
        {21, {10, 20, 110, 70}},        // above the codes: stays
    };
    for (const Case& c : cases) {
        CLayerCtrl d;
        MakeDocument(d, 1);
        CTestBlock* p = Block(4, 10, 20, 100, 50);
        d.GetLayer(0)->AddObject(p);
        d.SelectObject(5000, 1);
        const int nCreates = p->m_nCreates;
        // Cleared so that the mark checked below can only come from the placing.
        d.GetLayer(0)->SetObjectInvalid(0);
        EXPECT_EQ(d.MoveActiveObjectFullPagePosition(c.code, 0, 0, 100, 100, 0), 1) << c.code;
        const RECT r = p->GetRect();
        EXPECT_EQ(r.left, c.expected.left) << c.code;
        EXPECT_EQ(r.top, c.expected.top) << c.code;
        EXPECT_EQ(r.right, c.expected.right) << c.code;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.code;
        // One rebuild per call, and the unknown code 21 causes it too although the block stays.
        EXPECT_EQ(p->m_nCreates, nCreates + 1) << c.code;
        EXPECT_EQ(d.GetLayer(0)->GetObjectInvalid(), 1) << c.code;
    }
    EXPECT_EQ(doc.MoveActiveObjectFullPagePosition(4, 0, 0, 100, 100, 0), 0);
}

TEST_F(LayerCtrlAlign, AligningToTheLastOrToTheSelection)
{
    // The last selected block lies at (100, 40). Code 9 takes only its x, code 0 both coordinates.
    // Without toLast, code 0 goes to the top left of the whole selection, (0, 0).
    struct Case {
        int code, toLast;
        LONG x[3], y[3];
    } cases[] = {
        {9, 1, {100, 100, 100}, {0, 20, 40}},
        {0, 1, {100, 100, 100}, {40, 40, 40}},
        {0, 0, {0, 0, 0}, {0, 0, 0}},
        {18, 0, {0, 50, 100}, {0, 20, 40}},  // above the codes: stays
    };
    for (const Case& c : cases) {
        CLayerCtrl d;
        MakeDocument(d, 1);
        CTestBlock* p[3] = {Block(4, 0, 0, 10, 10), Block(4, 50, 20, 10, 10), Block(4, 100, 40, 10, 10)};
        for (CTestBlock* b : p) d.GetLayer(0)->AddObject(b);
        for (UINT id : {5000u, 5001u, 5002u}) d.SelectObject(id, 1);
        EXPECT_EQ(d.MoveActiveObjectObjectPosition(c.code, c.toLast), 1) << c.code;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(p[i]->GetX(), c.x[i]) << c.code << " " << i;
            EXPECT_EQ(p[i]->GetY(), c.y[i]) << c.code << " " << i;
            // The count is the same for blocks that moved and blocks that did not, so the call
            // rebuilds the whole selection.
            EXPECT_EQ(p[i]->m_nCreates, 2) << c.code << " " << i;
        }
    }
    Add(0, 0, 10, 10);
    SelectAll(1);
    EXPECT_EQ(doc.MoveActiveObjectObjectPosition(0, 1), 0);
}

TEST_F(LayerCtrlAlign, RotationHandleOfTexts)
{
    // The pointer lies at 45 degrees from the text's base point.
    struct Case {
        // With exactly one of mirror and reflect set, the angle is turned about the current one: 2
        // * 30 - 45 = 15, and 2 * 170 - 45 = 295, which becomes -65. With both or neither set the
        // pointer's angle is taken as it is.
        int mirror, reflect;
        double rotation, expected;
    } cases[] = {
        {0, 0, 30, 45},
        {1, 0, 30, 15},
        {1, 1, 30, 45},
        {0, 1, 30, 15},
        {1, 0, 170, -65},  // 295 brought into range
    };
    for (const Case& c : cases) {
        CLayerCtrl d;
        MakeDocument(d, 1);
        auto* t = new CCptDrawText;
        t->SetRotationAngle(c.rotation);
        t->SetMirror(c.mirror);
        t->SetReflect(c.reflect);
        d.GetLayer(0)->AddObject(t);
        d.SelectObject(5000, 1);
        // 100 to the right and 100 up, since y grows downwards.
        const CDblPoint pt = {t->GetBasePosX() + 100, t->GetBasePosY() - 100};
        // Fatal, because the expected angles hold for a pointer at 45 degrees and nothing else.
        ASSERT_NEAR(t->CalcRotateAngle(pt), 45, 1e-3);
        EXPECT_EQ(d.MoveActivePoint(9999, pt, 0), 1);
        EXPECT_NEAR(t->GetRotationAngle(), c.expected, 1e-3) << c.mirror << c.reflect << c.rotation;
    }
}

// A block that records the boxes it is resized between.
class CResizeBlock : public CTestBlock {
public:
    CResizeBlock(LONG x, LONG y) : CTestBlock(4, x, y, 10, 10) {}
    // Notes the boxes but leaves the block as it is, so the selection box is still (0, 0, 100,
    // 100) for each later call in the test.
    int Resize(tagDBLRECT before, tagDBLRECT after, int) override
    {
        m_before = before, m_after = after;
        return 1;
    }
    // Zero until the first Resize, which is how a block that was passed over is recognised.
    tagDBLRECT m_before = {}, m_after = {};
};

TEST_F(LayerCtrlAlign, BoxModeResizesEveryObjectFromTheSameBox)
{
    CLayerCtrl::SetSelectGroupMode(1);
    auto* a = new CResizeBlock(0, 0);
    auto* b = new CResizeBlock(90, 90);
    auto* locked = new CResizeBlock(40, 40);
    // A locked block can be selected but must not be resized.
    locked->SetLock(1);
    for (CTestBlock* p : {static_cast<CTestBlock*>(a), static_cast<CTestBlock*>(b), static_cast<CTestBlock*>(locked)}) {
        p->Create();
        doc.GetLayer(0)->AddObject(p);
    }
    SelectAll(3);
    auto same = [](tagDBLRECT r, double l, double t, double rt, double bt) {
        return r.left == l && r.top == t && r.right == rt && r.bottom == bt;
    };
    // The selection box (0, 0, 100, 100) grows about its centre.
    EXPECT_EQ(doc.ResizeActiveObject(200, 100, 0, 0), 1);
    EXPECT_TRUE(same(a->m_before, 0, 0, 100, 100));
    // The width grows from 100 to 200 about x = 50, giving -50 to 150. Both blocks receive this
    // same box and work out their own share from it.
    EXPECT_TRUE(same(a->m_after, -50, 0, 150, 100));
    EXPECT_TRUE(same(b->m_after, -50, 0, 150, 100));
    EXPECT_TRUE(same(locked->m_after, 0, 0, 0, 0));
    // The bottom-right handle drags the whole box.
    EXPECT_EQ(doc.MoveActivePoint(4, {300, 200}, 0), 1);
    EXPECT_TRUE(same(b->m_after, 0, 0, 300, 200));
    // The page: the box fills it.
    EXPECT_EQ(doc.MoveActiveObjectFullPagePosition(17, 0, 0, 100, 100, 0), 1);
    EXPECT_TRUE(same(a->m_after, 0, 0, 1920, 1080));
    EXPECT_TRUE(same(locked->m_after, 0, 0, 0, 0));
}

} // namespace
