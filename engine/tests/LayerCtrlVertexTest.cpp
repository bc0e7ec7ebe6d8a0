// Point edits of the one active point-list figure: which figure they reach,
// the points and selection they leave, and the Bezier handle commands.
#include "engine/layers/LayerCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/tests/LayerDocFixture.h"

namespace {

using Points = std::vector<CDblPoint>;

// Gives each test a new document with one layer. Figures go into layer 0, where the first one gets
// the number 5000. The table tests call MakeDocument again for every case, so that each case edits
// a document made anew.
class LayerCtrlVertex : public ::testing::Test {
protected:
    void SetUp() override { MakeDocument(doc, 1); }
    // Builds a figure of kind T, hands it to layer 0 and returns the pointer for inspection; no
    // test deletes it. nSelect counts points from 1.
    template <typename T>
    T* Add(const Points& points, int nSelect)
    {
        auto* p = new T;
        for (const CDblPoint& pt : points) p->Add(pt);
        p->SetSelect(nSelect);
        p->Create();
        doc.GetLayer(0)->AddObject(p);
        // The newest figure's number is 5000 plus its index. The assignment replaces the whole
        // selection, so a second figure becomes 5001 and is then the only active one.
        doc.GetActiveObjectArray() = {UINT(5000 + doc.GetLayer(0)->GetObjectMax() - 1)};
        return p;
    }
    static Points PointsOf(CCptDrawPoly* p)
    {
        Points out;
        for (int i = 0; i < p->GetSize(); ++i) out.push_back(p->GetAt(i));
        return out;
    }
    // The size check has to come first, because the loop indexes both lists. A failed ASSERT
    // leaves only this helper, not the calling test.
    static void ExpectPoints(CCptDrawPoly* p, const Points& expected)
    {
        const Points got = PointsOf(p);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(got[i].x, expected[i].x, 1e-3);
            EXPECT_NEAR(got[i].y, expected[i].y, 1e-3);
        }
    }
    CLayerCtrl doc;
};

const Points kFive = {{0, 0}, {10, 0}, {20, 10}, {30, 0}, {40, 40}};

} // namespace

TEST_F(LayerCtrlVertex, InsertAddAndDeleteMoveTheSelection)
{
    // Each case calls its command through a member pointer. Inserting before point 3 puts the
    // middle of (10, 0) and (20, 10), that is (15, 5), in place 3. Point 1 has no predecessor, so
    // it is doubled.
    const struct {
        const char* what;
        int (CLayerCtrl::*op)();
        Points start;
        int select;
        Points points;
        int selected;
    } cases[] = {
        {"insert before point 3", &CLayerCtrl::ActivePolyInsertVertex, kFive, 3,
         {{0, 0}, {10, 0}, {15, 5}, {20, 10}, {30, 0}, {40, 40}}, 3},
        {"insert at point 1 doubles it", &CLayerCtrl::ActivePolyInsertVertex, kFive, 1,
         {{0, 0}, {0, 0}, {10, 0}, {20, 10}, {30, 0}, {40, 40}}, 1},
        {"add appends the middle of first and last", &CLayerCtrl::ActivePolyAddVertex, kFive, 2,
         {{0, 0}, {10, 0}, {20, 10}, {30, 0}, {40, 40}, {20, 20}}, 6},
        {"delete the last of five", &CLayerCtrl::ActivePolyDeleteVertex, kFive, 5,
         {{0, 0}, {10, 0}, {20, 10}, {30, 0}}, 3},
        {"delete from two points removes nothing", &CLayerCtrl::ActivePolyDeleteVertex, {{0, 0}, {5, 5}}, 2,
         {{0, 0}, {5, 5}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument(doc, 1);
        auto* p = Add<CCptDrawPolyline>(c.start, c.select);
        // Cleared after the figure is added, so that the 1 expected below comes from the command.
        // Even the delete that removes nothing sets it.
        doc.SetInvalidate(0);
        EXPECT_EQ((doc.*c.op)(), 1);
        ExpectPoints(p, c.points);
        EXPECT_EQ(p->GetSelect(), c.selected);
        EXPECT_EQ(doc.GetInvalidate(), 1);
    }
}

TEST_F(LayerCtrlVertex, CommandsNeedOneFigureOfTheirKinds)
{
    EXPECT_EQ(doc.ActivePolyInsertVertex(), 0);  // nothing selected
    doc.GetLayer(0)->AddObject(Block(4, 0, 0, 10, 10));
    doc.GetActiveObjectArray() = {5000};
    EXPECT_EQ(doc.ActivePolyAddVertex(), 0);
    // The polyline becomes 5001 and is active alone, so the next two refusals come from its kind
    // and not from the number of figures.
    Add<CCptDrawPolyline>(kFive, 2);
    EXPECT_EQ(doc.ActivePolySwap(), 0);  // Bezier only
    EXPECT_EQ(doc.ActiveBezierClose(), 0);
    // Alone, the polyline would accept the delete; with the block selected beside it the command
    // is refused.
    doc.GetActiveObjectArray() = {5000, 5001};
    EXPECT_EQ(doc.ActivePolyDeleteVertex(), 0);
}

TEST_F(LayerCtrlVertex, BezierCloseAndOpen)
{
    const Points open = {{0, 0}, {10, 10}, {20, 10}, {30, 0}};
    // No point is selected, and closing works all the same. Mirroring (20, 10) at (30, 0) gives
    // (40, -10), and mirroring (10, 10) at (0, 0) gives (-10, -10); a copy of the first point ends
    // the list.
    auto* p = Add<CCptDrawBezierCurve>(open, 0);
    ASSERT_EQ(doc.ActiveBezierClose(), 1);
    EXPECT_EQ(p->GetOption1(), 1);
    // The new handles mirror the last incoming and the first outgoing one.
    ExpectPoints(p, {{0, 0}, {10, 10}, {20, 10}, {30, 0}, {40, -10}, {-10, -10}, {0, 0}});
    // The same command toggles: on a closed curve it takes the three added points off again.
    ASSERT_EQ(doc.ActiveBezierClose(), 1);
    EXPECT_EQ(p->GetOption1(), 0);
    ExpectPoints(p, open);

    // Taking three points off these four would leave a single one, so the command refuses and
    // changes no point.
    p->SetOption1(1);  // marked closed with one segment only
    EXPECT_EQ(doc.ActiveBezierClose(), 0);
    ExpectPoints(p, open);
}

TEST_F(LayerCtrlVertex, SwapExchangesHandleDirections)
{
    // Anchor at (10, 10): incoming handle 5 to the left, outgoing 10 up.
    const Points curve = {{0, 0}, {0, 5}, {5, 10}, {10, 10}, {10, 20}, {20, 20}, {30, 30}};
    // Directions change sides while lengths stay. The incoming offset (-5, 0) becomes (0, 5),
    // giving (10, 15); the outgoing offset (0, 10) becomes (-10, 0), giving (0, 10). Points 1 and
    // 7 have a handle on one side only.
    const struct {
        const char* what;
        int select;
        int result;
        Points points;
    } cases[] = {
        {"anchor", 4, 1, {{0, 0}, {0, 5}, {10, 15}, {10, 10}, {0, 10}, {20, 20}, {30, 30}}},
        {"incoming handle: unchanged", 3, 1, curve},
        {"first anchor refused", 1, 0, curve},
        {"last point refused", 7, 0, curve},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument(doc, 1);
        auto* p = Add<CCptDrawBezierCurve>(curve, c.select);
        EXPECT_EQ(doc.ActivePolySwap(), c.result);
        ExpectPoints(p, c.points);
    }
}

TEST_F(LayerCtrlVertex, HandleRotationWithAndWithoutMirror)
{
    // Anchor at (10, 10) with its incoming handle (0, 10) and its outgoing
    // handle (20, 10).
    const Points curve = {{0, 0}, {0, 5}, {0, 10}, {10, 10}, {20, 10}, {20, 20}, {30, 30}};
    // A turn by 90 takes the offset (10, 0) to (0, -10), so the outgoing handle lands on (10, 0).
    // With option 2 set the opposite handle follows to (10, 20), whichever of the two is selected.
    const struct {
        const char* what;
        int select;
        int option2;
        Points points;
    } cases[] = {
        {"outgoing, free", 5, 0, {{0, 0}, {0, 5}, {0, 10}, {10, 10}, {10, 0}, {20, 20}, {30, 30}}},
        {"outgoing, mirrored", 5, 1, {{0, 0}, {0, 5}, {10, 20}, {10, 10}, {10, 0}, {20, 20}, {30, 30}}},
        {"incoming, mirrored", 3, 1, {{0, 0}, {0, 5}, {10, 20}, {10, 10}, {10, 0}, {20, 20}, {30, 30}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument(doc, 1);
        auto* p = Add<CCptDrawBezierCurve>(curve, c.select);
        p->SetOption2(c.option2);
        EXPECT_EQ(doc.ActivePolyAdd(90), 1);
        ExpectPoints(p, c.points);
    }
    MakeDocument(doc, 1);
    Add<CCptDrawBezierCurve>(curve, 4);
    EXPECT_EQ(doc.ActivePolyAdd(90), 0);  // an anchor has no handle to turn
}
