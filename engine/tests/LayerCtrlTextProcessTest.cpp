// Character value progressions: the value rule by order, the ranks of the
// fixed shuffles, and the values a text's characters receive.
#include "engine/layers/LayerCtrl.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/tests/CptDrawTextFixture.h"
#include "engine/tests/LayerDocFixture.h"
#include "platform/MsvcRand.h"

namespace {

// Gives the tests a document with one layer and a random sequence starting from seed 1, on top of
// the text fixture.
class LayerCtrlTextProcess : public CptDrawTextFixture {
protected:
    void SetUp() override
    {
        CptDrawTextFixture::SetUp();
        MakeDocument(doc, 1);
        // The random sequence belongs to the class and not to doc, so a new document does not
        // restart it. Without seeding, the results would depend on the tests run before.
        CLayerCtrl::SeedTextProcessRandom(1);
    }
    // Types the text, ends editing, builds it and hands it to layer 0, which keeps it. The first
    // text added to the fresh document has id 5000, which is the id the tests select.
    CCptDrawText* AddText(const std::u16string& s)
    {
        auto* t = new CCptDrawText;
        TypeText(*t, s);
        t->SetEdit(0);
        t->SetBasePos(100, 200);
        t->Create();
        doc.GetLayer(0)->AddObject(t);
        return t;
    }
    // One enabled group (0 size .. 6 rotation).
    static CLayerCtrl::TextProcessValues One(int nGroup, int nFirst, int nLast, int nOrder)
    {
        // Zero-filling leaves the other groups switched off. A group takes four slots: switch,
        // first value, last value and order, so group 3 uses 12 to 15.
        CLayerCtrl::TextProcessValues v{};
        v[size_t(nGroup) * 4 + 0] = 1;
        v[size_t(nGroup) * 4 + 1] = nFirst;
        v[size_t(nGroup) * 4 + 2] = nLast;
        v[size_t(nGroup) * 4 + 3] = nOrder;
        return v;
    }
    CLayerCtrl doc;
};

// Asks for the characters in ascending order. For order 5 that matters, since a call then takes
// the next random number.
std::vector<double> Values(int n, int nFirst, int nLast, int nOrder)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(CLayerCtrl::TextProcessValue(i, n, nFirst, nLast, nOrder));
    return v;
}

} // namespace

// Values are spread evenly by rank: five characters from 20 to 40 lie 5 apart, and order 1
// reverses them. A single character takes the first value whatever the order, and the unknown
// order 9 acts like order 0.
TEST_F(LayerCtrlTextProcess, ValuesByOrder)
{
    struct {
        int n, first, last, order;
        std::vector<double> expected;
    } cases[] = {
        {5, 20, 40, 0, {20, 25, 30, 35, 40}},
        {5, 20, 40, 1, {40, 35, 30, 25, 20}},
        {3, 20, 40, 2, {20, 40, 30}},
        {1, 20, 40, 1, {20}},
        {1, 20, 40, 5, {20}},
        {1, 20, 40, 3, {20}},
        {4, 20, 40, 9, {20, 20 + 20 / 3.0, 20 + 40 / 3.0, 40}},
    };
    for (auto& c : cases) {
        std::vector<double> got = Values(c.n, c.first, c.last, c.order);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_DOUBLE_EQ(got[i], c.expected[i]) << "order " << c.order << " n " << c.n << " i " << i;
    }
}

TEST_F(LayerCtrlTextProcess, ShuffleRanks)
{
    // Each shuffle orders the first min(n, 100) characters among themselves;
    // characters from 100 on keep their place.
    for (int s = 1; s <= 3; ++s)
        for (int n : {2, 7, 100, 130}) {
            // A set drops duplicates, so its size reaches n only when no two characters share a
            // rank.
            std::set<int> ranks;
            for (int i = 0; i < n; ++i) ranks.insert(CLayerCtrl::TextProcessRank(s, i, n));
            EXPECT_EQ(int(ranks.size()), n) << s << " " << n;
            EXPECT_EQ(*ranks.rbegin(), n - 1) << s << " " << n;
        }
    EXPECT_EQ(CLayerCtrl::TextProcessRank(1, 150, 200), 150);
    // The heads of the three tables: 0 74 82 .., 26 76 56 .., 16 33 93 ..
    EXPECT_EQ(CLayerCtrl::TextProcessRank(1, 74, 100), 1);
    // The tables list characters by rank, so the position of a character in its table is its rank.
    // Character 84 is the last of 100 entries and gets 99.
    EXPECT_EQ(CLayerCtrl::TextProcessRank(1, 84, 100), 99);
    EXPECT_EQ(CLayerCtrl::TextProcessRank(2, 26, 100), 0);
    EXPECT_EQ(CLayerCtrl::TextProcessRank(2, 56, 100), 2);
    EXPECT_EQ(CLayerCtrl::TextProcessRank(2, 29, 100), 99);
    EXPECT_EQ(CLayerCtrl::TextProcessRank(3, 93, 100), 2);
    EXPECT_EQ(CLayerCtrl::TextProcessRank(3, 84, 100), 99);
}

TEST_F(LayerCtrlTextProcess, RandomOrderFollowsTheSeededSequence)
{
    // A second generator with the same seed runs in step with the one under test. It is not reset
    // between the two ranges, so exactly one number may be drawn per call.
    CMsvcRand r(1);
    // First above last or below: the range is the same.
    for (auto [first, last] : {std::pair{40, 20}, std::pair{20, 40}}) {
        for (int i = 0; i < 4; ++i) {
            const double d = CLayerCtrl::TextProcessValue(i, 4, first, last, 5);
            EXPECT_DOUBLE_EQ(d, 20 + r.Rand() / 32767.0 * 20);
            EXPECT_GE(d, 20);
            EXPECT_LE(d, 40);
        }
    }
    // The first draws of a fresh thread start from seed 1 (41, 18467, ...).
    CLayerCtrl::SeedTextProcessRandom(1);
    // With a range from 0 to 32767 the scaling cancels out and the value is the raw random number.
    EXPECT_DOUBLE_EQ(CLayerCtrl::TextProcessValue(0, 2, 0, 32767, 5), 41);
    EXPECT_DOUBLE_EQ(CLayerCtrl::TextProcessValue(0, 2, 0, 32767, 5), 18467);
}

TEST_F(LayerCtrlTextProcess, CharactersTakeTheirValues)
{
    CCptDrawText* t = AddText(u"abcd");
    doc.GetActiveObjectArray() = {5000};

    CLayerCtrl::TextProcessValues v = One(3, 0, 5, 0);
    const CLayerCtrl::TextProcessValues size = One(0, 20, 40, 1);
    // Copies the four slots of group 0, so that size and spacing are applied in one call.
    for (int k = 0; k < 4; ++k) v[size_t(k)] = size[size_t(k)];
    EXPECT_EQ(doc.TextProcess(v), 1);
    // Spacing is cut to whole numbers: 0 to 5 over four characters gives 0, 1.67, 3.33 and 5.
    const LONG space[] = {0, 1, 3, 5};
    // The block keeps whole sizes: 33.3 and 26.7 are rounded.
    const double sizes[] = {40, 33, 27, 20};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t->GetTextDrawChar(i)->GetSpace(), space[i]) << i;
        EXPECT_NEAR(t->GetTextDrawChar(i)->GetSize(), sizes[i], 1e-9) << i;
    }
    // Afterwards the text is not being edited and the range is the last
    // character.
    EXPECT_EQ(t->GetEdit(), 0);
    LONG s = 0, e = 0;
    t->GetSel(s, e);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(e, 4);
    EXPECT_EQ(doc.GetLayer(0)->GetObjectInvalid(), 1);
}

TEST_F(LayerCtrlTextProcess, RotationOffsetsAndLocks)
{
    CCptDrawText* t = AddText(u"abc");
    // Locks are not consulted.
    t->SetLock(2);
    doc.GetActiveObjectArray() = {5000};
    EXPECT_EQ(doc.TextProcess(One(6, -30, 30, 0)), 1);
    const double angles[] = {-30, 0, 30};
    // Orientation is stored in tenths of a degree, so -30 is expected as -300.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t->GetTextDrawChar(i)->GetOrientation(), LONG(angles[i] * 10)) << i;

    EXPECT_EQ(doc.TextProcess(One(4, 0, 7, 1)), 1);
    // The middle offset is 3.5 and is cut to 3.
    const LONG offsets[] = {7, 3, 0};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t->GetTextDrawChar(i)->GetBaseAddX(), offsets[i]) << i;

    doc.GetActiveObjectArray().clear();
    // With nothing selected there is no text to change, and the answer is 0.
    EXPECT_EQ(doc.TextProcess(One(0, 20, 40, 0)), 0);
}

// Texts are reached through the members picked in a group. The second one is empty and has no
// character to set, which must neither stop the run nor change the answer 1.
TEST_F(LayerCtrlTextProcess, GroupMembersAndEmptyTexts)
{
    auto* g = new CTestGroup;
    auto* inner = new CCptDrawText;
    TypeText(*inner, u"ab");
    inner->SetEdit(0);
    g->AddGroup(inner);
    g->AddGroup(new CCptDrawText);
    g->Pick({0, 1});
    doc.GetLayer(0)->AddObject(g);
    doc.GetActiveObjectArray() = {5000};
    EXPECT_EQ(doc.TextProcess(One(1, 50, 150, 0)), 1);
    EXPECT_EQ(inner->GetTextDrawChar(0)->GetWidthPer(), 50);
    EXPECT_EQ(inner->GetTextDrawChar(1)->GetWidthPer(), 150);
    CCptDrawText empty;
    // Calls the step for a single text directly, to show that an empty text counts as success
    // there too.
    EXPECT_EQ(doc.TextProcessText(&empty, One(0, 20, 40, 0)), 1);
}
