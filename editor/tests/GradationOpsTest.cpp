// The gradation editor's record operations on small records made here:
// positions after adding, removing, deleting, spreading and reversing,
// the key mode conversions through the fill engine's own rendering, and
// moving and inserting along the lines.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "editor/styles/GradationOps.h"
#include "engine/objects/DrawInfo.h"

namespace {

// Runs each gradation operation on a small record built in memory and compares the work record,
// the undo record, the current index and the returned refresh code with fixed expectations. The
// helpers build a _KWK_BRUSH, State wraps it in a CGradationState, and the operation then changes
// m_brWork, with m_brUndo holding the record from before a change that can be undone. A record
// keeps its entries in 16 fixed slots beside a count, so slots beyond the count still hold old
// values, and some tests depend on that. Kind 0 carries opacity in the colour entries, while kind
// 2 has a second list of keys.
struct CStop {
    BYTE a, r, g, b, pos;
};

// A record of key mode common (kind 0) with the colour entries given.
_KWK_BRUSH Colours(std::initializer_list<CStop> stops, int32_t nKind = 0)
{
    _KWK_BRUSH b;
    // Fields that the helper does not set below, such as the pattern, mode and key list, keep what
    // InitBrush gives them.
    CDrawInfo::InitBrush(&b, 0);
    b.nKind = nKind;
    b.nColorCnt = static_cast<int32_t>(stops.size());
    int i = 0;
    // Nothing checks the length here, so a test must not pass more than the 16 entries the record
    // has slots for.
    for (const CStop& s : stops) b.color[i++] = {s.a, s.r, s.g, s.b, s.pos};
    return b;
}

_KWK_BRUSH AtPositions(std::initializer_list<int> positions)
{
    _KWK_BRUSH b;
    CDrawInfo::InitBrush(&b, 0);
    b.nKind = 0;
    b.nColorCnt = static_cast<int32_t>(positions.size());
    int i = 0;
    // Just the position is written; the colours stay as InitBrush left them, so records made here
    // suit tests that look at positions and counts.
    for (int p : positions) b.color[i++].nPos = static_cast<BYTE>(p);
    return b;
}

std::vector<int> Positions(const _KWK_BRUSH& b)
{
    std::vector<int> v;
    // The count is trusted as the loop bound. Zero or a negative count gives an empty list, but a
    // count above 16 would read past the slots, so call this on records whose count is known to be
    // valid.
    for (int i = 0; i < b.nColorCnt; ++i) v.push_back(b.color[i].nPos);
    return v;
}

std::vector<int> KeyPositions(const _KWK_BRUSH& b)
{
    std::vector<int> v;
    for (int i = 0; i < b.nKeyCnt; ++i) v.push_back(b.key[i].nPos);
    return v;
}

CGradationState State(const _KWK_BRUSH& b, int nCurrent = 0)
{
    CGradationState st;
    GradInitState(st, b);
    // Set after GradInitState and not checked against the count, which lets a test start from an
    // index outside the list.
    st.m_nCurrent = nCurrent;
    return st;
}

using Op = EGradRefresh (*)(CGradationState&);

// Adding to n entries squeezes the old positions by (n-1)/n and puts the new entry at 100: from 0,
// 50, 100 the factor is 2/3, giving 0, 33, 67 and then 100. Removing the last stretches them the
// other way: 33 * 3/2 is 49.5 and becomes 50. In both cases the last entry becomes current.
// Deleting keeps the inner positions but holds the ends at 0 and 100, so removing 0 from 0, 40,
// 100 turns 40 into 0.
TEST(GradationOps, EntryListAlgebra)
{
    const struct {
        const char* what;
        Op op;
        std::vector<int> before;
        int current;
        std::vector<int> after;
        int currentAfter;
        EGradRefresh refresh;
    } cases[] = {
        {"add to two", GradAddEntry, {0, 100}, 0, {0, 50, 100}, 2, EGradRefresh::Entry},
        {"add to three", GradAddEntry, {0, 50, 100}, 0, {0, 33, 67, 100}, 3, EGradRefresh::Entry},
        {"add to one", GradAddEntry, {0}, 0, {0, 100}, 1, EGradRefresh::Entry},
        {"add to sixteen", GradAddEntry,
         {0, 6, 13, 20, 26, 33, 40, 46, 53, 60, 66, 73, 80, 86, 93, 100}, 4,
         {0, 6, 13, 20, 26, 33, 40, 46, 53, 60, 66, 73, 80, 86, 93, 100}, 4, EGradRefresh::None},
        {"remove from four", GradRemoveLast, {0, 33, 67, 100}, 1, {0, 50, 100}, 2, EGradRefresh::Entry},
        // Scaled up, 80 would become 120: it stays at the end.
        {"remove keeps inner entries in range", GradRemoveLast, {0, 80, 90, 100}, 0, {0, 100, 100}, 2,
         EGradRefresh::Entry},
        {"remove the only entry", GradRemoveLast, {0}, 0, {0}, 0, EGradRefresh::None},
        {"delete the first", GradDeleteCurrent, {0, 40, 100}, 0, {0, 100}, 0, EGradRefresh::Entry},
        {"delete the last", GradDeleteCurrent, {0, 40, 100}, 2, {0, 100}, 1, EGradRefresh::Entry},
        {"delete inner", GradDeleteCurrent, {0, 40, 70, 100}, 1, {0, 70, 100}, 1, EGradRefresh::Entry},
        {"delete the only entry", GradDeleteCurrent, {0}, 0, {0}, 0, EGradRefresh::None},
        {"spread four", GradSpread, {0, 10, 20, 100}, 2, {0, 33, 67, 100}, 2, EGradRefresh::Full},
        {"spread two", GradSpread, {0, 100}, 0, {0, 100}, 0, EGradRefresh::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // AtPositions takes an initializer list and the table holds vectors, so the record starts
        // empty and the positions are copied in by hand.
        _KWK_BRUSH b = AtPositions({});
        b.nColorCnt = static_cast<int32_t>(c.before.size());
        for (size_t i = 0; i < c.before.size(); ++i) b.color[i].nPos = static_cast<BYTE>(c.before[i]);
        CGradationState st = State(b, c.current);
        // No row starts with seven entries, so a stray copy into undo could not leave a 7 by
        // chance.
        st.m_brUndo.nColorCnt = 7;   // a mark: an operation that does nothing leaves undo alone
        EXPECT_EQ(c.op(st), c.refresh);
        EXPECT_EQ(Positions(st.m_brWork), c.after);
        EXPECT_EQ(st.m_nCurrent, c.currentAfter);
        if (c.refresh == EGradRefresh::None)
            EXPECT_EQ(st.m_brUndo.nColorCnt, 7);
        else
            EXPECT_EQ(Positions(st.m_brUndo), c.before);
    }
}

// Deleting the last entry moves no colour, so red 250 stays in slot 2 just beyond the lowered
// count. Adding raises the count over that slot again and the old colour reappears.
TEST(GradationOps, AddAfterDeleteBringsBackTheSlotsColour)
{
    CGradationState st = State(Colours({{255, 0, 0, 0, 0}, {255, 10, 20, 30, 50}, {255, 250, 0, 0, 100}}), 2);
    GradDeleteCurrent(st);
    EXPECT_EQ(Positions(st.m_brWork), (std::vector<int>{0, 100}));
    GradAddEntry(st);
    ASSERT_EQ(Positions(st.m_brWork), (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(st.m_brWork.color[1].r, 10);
    EXPECT_EQ(st.m_brWork.color[2].r, 250);
}

TEST(GradationOps, ReverseMirrorsTheEntries)
{
    // Position p becomes 100 - p and the order turns round, so the red entry at 30 ends at 70 and
    // white moves from the last slot to the first.
    CGradationState st = State(Colours({{255, 0, 0, 0, 0}, {255, 255, 0, 0, 30}, {255, 255, 255, 255, 100}}), 1);
    EXPECT_EQ(GradReverse(st), EGradRefresh::Full);
    EXPECT_EQ(Positions(st.m_brWork), (std::vector<int>{0, 70, 100}));
    EXPECT_EQ(st.m_brWork.color[0].g, 255);
    EXPECT_EQ(st.m_brWork.color[1].r, 255);
    EXPECT_EQ(st.m_brWork.color[1].g, 0);
    EXPECT_EQ(st.m_brWork.color[2].r, 0);
    EXPECT_EQ(st.m_nCurrent, 1);

    // The key gradient reverses on its own.
    _KWK_BRUSH b = Colours({{255, 0, 0, 0, 0}}, 2);
    b.nKeyCnt = 2;
    b.key[0] = {10, 0};
    b.key[1] = {200, 100};
    st = State(b);
    // m_nEdited chooses the list the operation works on: 1 is the key list. The single colour
    // entry plays no part here.
    st.m_nEdited = 1;
    GradReverse(st);
    EXPECT_EQ(st.m_brWork.key[0].nKey, 200);
    EXPECT_EQ(st.m_brWork.key[1].nKey, 10);
    EXPECT_EQ(KeyPositions(st.m_brWork), (std::vector<int>{0, 100}));
}

TEST(GradationOps, ConvertingTheKeyModeKeepsWhatShows)
{
    // Common there and back: the same two entries.
    CGradationState st = State(Colours({{255, 0, 0, 0, 0}, {0, 255, 255, 255, 100}}));
    // Pattern, mode and percentage get values of their own so that their copies in the key fields
    // can be told apart below.
    st.m_brWork.nGradPattern = 6;
    st.m_brWork.nGradMode = 1;
    st.m_brWork.nGradXper = 20;
    EXPECT_EQ(GradConvertKeyMode(st), EGradRefresh::Full);
    EXPECT_EQ(st.m_brWork.nKind, 2);
    EXPECT_EQ(st.m_brWork.nKeyCnt, 2);
    EXPECT_EQ(st.m_brWork.key[0].nKey, 255);
    EXPECT_EQ(st.m_brWork.key[1].nKey, 0);
    EXPECT_EQ(st.m_brWork.nKeyPattern, 6);
    EXPECT_EQ(st.m_brWork.nKeyMode, 1);
    EXPECT_EQ(st.m_brWork.nKeyXper, 20);
    // The way back merges both lists into one. Keys and colours share the positions 0 and 100, so
    // no entry is added and the keys 255 and 0 return as alpha.
    GradConvertKeyMode(st);
    EXPECT_EQ(st.m_brWork.nKind, 0);
    ASSERT_EQ(st.m_brWork.nColorCnt, 2);
    EXPECT_EQ(st.m_brWork.color[0].a, 255);
    EXPECT_EQ(st.m_brWork.color[1].a, 0);
    EXPECT_EQ(st.m_brWork.color[1].r, 255);
    EXPECT_EQ(Positions(st.m_brWork), (std::vector<int>{0, 100}));

    // Separate colours at 0 and 100 under keys at 0, 50 and 100: the key
    // entry in the middle takes the colour the record showed there.
    _KWK_BRUSH b = Colours({{255, 0, 0, 0, 0}, {255, 255, 255, 255, 100}}, 2);
    b.nKeyCnt = 3;
    b.key[0] = {255, 0};
    b.key[1] = {0, 50};
    b.key[2] = {255, 100};
    st = State(b);
    GradConvertKeyMode(st);
    ASSERT_EQ(Positions(st.m_brWork), (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(st.m_brWork.color[1].a, 0);
    // Half way from 0 to 255 is 127.5. The value comes from the rendered gradient, so a difference
    // of 2 is allowed; equal red and blue show that it is still grey although its alpha is 0.
    EXPECT_NEAR(st.m_brWork.color[1].r, 128, 2);
    EXPECT_EQ(st.m_brWork.color[1].r, st.m_brWork.color[1].b);
    EXPECT_EQ(st.m_brWork.color[2].a, 255);

    // A key list that ends at 60 ends the merge there; the slot after it
    // is never read.
    b.nKeyCnt = 2;
    b.key[1] = {0, 60};
    // The 77 is a marker beyond nKeyCnt: if it turned up as an alpha, the merge would have read
    // past the list. The colour entry at 100 lies after the last key and drops out.
    b.key[2] = {77, 100};
    st = State(b);
    GradConvertKeyMode(st);
    EXPECT_EQ(Positions(st.m_brWork), (std::vector<int>{0, 60}));
    EXPECT_NE(st.m_brWork.color[1].a, 77);

    // One colour spread over the key gradient; one key into every colour.
    b = Colours({{255, 9, 8, 7, 0}}, 2);
    b.nKeyCnt = 2;
    b.key[0] = {40, 0};
    b.key[1] = {90, 100};
    st = State(b);
    GradConvertKeyMode(st);
    ASSERT_EQ(st.m_brWork.nColorCnt, 2);
    EXPECT_EQ(st.m_brWork.color[1].r, 9);
    // The alpha comes from the key at that position, 90, and replaces the 255 of the colour entry.
    EXPECT_EQ(st.m_brWork.color[1].a, 90);
    b = Colours({{255, 0, 0, 0, 0}, {255, 1, 1, 1, 100}}, 2);
    b.nKeyCnt = 1;
    b.key[0] = {33, 0};
    st = State(b);
    GradConvertKeyMode(st);
    EXPECT_EQ(st.m_brWork.color[0].a, 33);
    EXPECT_EQ(st.m_brWork.color[1].a, 33);
}

// Every entry has its own red value, 0 to 4, so an entry can be recognised after the list has been
// reordered.
TEST(GradationOps, MovingAlongALine)
{
    auto make = [] {
        return Colours({{255, 0, 0, 0, 0}, {255, 1, 0, 0, 10}, {255, 2, 0, 0, 20}, {255, 3, 0, 0, 30},
                        {255, 4, 0, 0, 100}});
    };
    // Without ctrl the entry stops at its neighbour: 10 moved towards 80 ends at 20. With ctrl it
    // changes places: 10 moved to 35 passes 20 and 30 and becomes index 3. An equal position is
    // not passed, so 20 moved onto 30 stays at index 2, and moving to 0 ends at index 1, behind
    // the first entry.
    const struct { const char* what; int current, p; BOOL ctrl; std::vector<int> after; int currentAfter; } cases[] = {
        {"plain move stops on a neighbour", 1, 80, FALSE, {0, 20, 20, 30, 100}, 1},
        {"plain move inside", 2, 25, FALSE, {0, 10, 25, 30, 100}, 2},
        {"ctrl passes two neighbours and ends ordered", 1, 35, TRUE, {0, 20, 30, 35, 100}, 3},
        {"ctrl to the start never passes the first", 3, 0, TRUE, {0, 0, 10, 20, 100}, 1},
        {"ctrl onto a neighbour's position", 2, 30, TRUE, {0, 10, 30, 30, 100}, 2},
        {"the first never moves", 0, 50, TRUE, {0, 10, 20, 30, 100}, 0},
        {"the last never moves", 4, 50, FALSE, {0, 10, 20, 30, 100}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGradationState st = State(make(), c.current);
        // Taken before the move, because m_nCurrent may point to another slot afterwards and must
        // still lead to the same entry.
        const BYTE moved = st.m_brWork.color[c.current].r;
        const EGradRefresh r = GradMoveEntry(st, 0, c.p, c.ctrl);
        EXPECT_EQ(Positions(st.m_brWork), c.after);
        EXPECT_EQ(st.m_nCurrent, c.currentAfter);
        EXPECT_EQ(st.m_brWork.color[st.m_nCurrent].r, moved);
        EXPECT_EQ(r, c.after == Positions(make()) ? EGradRefresh::None : EGradRefresh::MoveColor);
    }
    // The key line of a separate record moves key entries.
    _KWK_BRUSH b = Colours({{255, 0, 0, 0, 0}, {255, 0, 0, 0, 100}}, 2);
    b.nKeyCnt = 3;
    b.key[1] = {0, 50};
    b.key[2].nPos = 100;
    CGradationState st = State(b, 1);
    st.m_nEdited = 1;
    EXPECT_EQ(GradMoveEntry(st, 1, 70, FALSE), EGradRefresh::MoveKey);
    EXPECT_EQ(KeyPositions(st.m_brWork), (std::vector<int>{0, 70, 100}));
    // Unlike inserting, moving stores the earlier record in undo.
    EXPECT_EQ(KeyPositions(st.m_brUndo), (std::vector<int>{0, 50, 100}));
}

TEST(GradationOps, InsertingSamplesTheGradient)
{
    CGradationState st = State(Colours({{255, 0, 0, 0, 0}, {255, 255, 255, 255, 100}}));
    // A marker that no real copy here would produce, since the record has two entries before the
    // insertion and three after it.
    st.m_brUndo.nColorCnt = 9;
    EXPECT_EQ(GradInsertEntry(st, 0, 37), EGradRefresh::FullLine);
    ASSERT_EQ(Positions(st.m_brWork), (std::vector<int>{0, 37, 100}));
    // 37 percent of 255 is 94.35.
    EXPECT_NEAR(st.m_brWork.color[1].r, 94, 2);
    EXPECT_EQ(st.m_brWork.color[1].a, 255);
    EXPECT_EQ(st.m_brUndo.nColorCnt, 9);   // no undo
    // A position that already holds an entry is refused, and that includes the two ends.
    EXPECT_EQ(GradInsertEntry(st, 0, 37), EGradRefresh::None);
    EXPECT_EQ(GradInsertEntry(st, 0, 0), EGradRefresh::None);
    EXPECT_EQ(GradInsertEntry(st, 0, 100), EGradRefresh::None);

    // One entry is duplicated at the end, wherever the click was.
    st = State(Colours({{255, 5, 6, 7, 0}}));
    GradInsertEntry(st, 0, 20);
    ASSERT_EQ(Positions(st.m_brWork), (std::vector<int>{0, 100}));
    EXPECT_EQ(st.m_brWork.color[1].r, 5);

    // The key line of a separate record takes the key the record shows.
    _KWK_BRUSH b = Colours({{255, 0, 0, 0, 0}, {255, 0, 0, 0, 100}}, 2);
    b.nKeyCnt = 2;
    b.key[0] = {0, 0};
    b.key[1] = {200, 100};
    st = State(b);
    // The line argument 1 selects the key list here; the test does not set m_nEdited.
    GradInsertEntry(st, 1, 50);
    ASSERT_EQ(KeyPositions(st.m_brWork), (std::vector<int>{0, 50, 100}));
    // Half way between the keys 0 and 200.
    EXPECT_NEAR(st.m_brWork.key[1].nKey, 100, 2);
}

TEST(GradationOps, KindCentreClearAndKeyModes)
{
    CGradationState st = State(Colours({{255, 0, 0, 0, 0}, {255, 9, 9, 9, 100}}));
    EXPECT_EQ(GradSetKind(st, 0), EGradRefresh::None);
    // GradSetKind changes nGradPattern, not nKind, which is the key mode. Setting the value
    // already there is no change and returns None.
    EXPECT_EQ(GradSetKind(st, 6), EGradRefresh::Preview);
    EXPECT_EQ(st.m_brWork.nGradPattern, 6);
    EXPECT_EQ(st.m_brUndo.nGradPattern, 0);

    EXPECT_EQ(GradResetCentre(st), EGradRefresh::None);   // flag 0
    st.m_brWork.nGradMode = 1;
    st.m_brWork.nGradXper = 20;
    // Resetting clears the flag and brings the percentage back to 50; with the flag at 0 there is
    // nothing to reset.
    EXPECT_EQ(GradResetCentre(st), EGradRefresh::PreviewCentre);
    EXPECT_EQ(st.m_brWork.nGradMode, 0);
    EXPECT_EQ(st.m_brWork.nGradXper, 50);

    // Moved off 0 so that the change to separate keys can be seen to put the current index back.
    st.m_nCurrent = 1;
    EXPECT_EQ(GradKeyModeCommon(st), EGradRefresh::None);
    EXPECT_EQ(GradKeyModeSeparate(st), EGradRefresh::Full);
    EXPECT_EQ(st.m_brWork.nKind, 2);
    EXPECT_EQ(st.m_nCurrent, 0);
    EXPECT_EQ(st.m_brWork.nColorCnt, 2);   // no conversion

    // Clearing keeps the key mode at 2 but leaves one colour and pattern 0, while undo still has
    // the two colours.
    EXPECT_EQ(GradClear(st), EGradRefresh::Full);
    EXPECT_EQ(st.m_brWork.nKind, 2);
    EXPECT_EQ(st.m_brWork.nColorCnt, 1);
    EXPECT_EQ(st.m_brWork.nGradPattern, 0);
    EXPECT_EQ(st.m_brUndo.nColorCnt, 2);

    _KWK_BRUSH preset = Colours({{255, 1, 2, 3, 0}, {255, 4, 5, 6, 50}, {255, 7, 8, 9, 100}});
    // Set to the key list so that loading a preset can be seen to return to the colour list. Undo
    // then holds the cleared record with its one colour.
    st.m_nEdited = 1;
    EXPECT_EQ(GradLoadPreset(st, preset), EGradRefresh::Full);
    EXPECT_EQ(st.m_nEdited, 0);
    EXPECT_EQ(st.m_brWork.nColorCnt, 3);
    EXPECT_EQ(st.m_brUndo.nColorCnt, 1);
}

TEST(GradationOps, CountsOutOfRangeStayInsideTheRecord)
{
    // A record read from a damaged file: every operation keeps to the 16
    // slots and leaves a count the record can hold.
    const Op ops[] = {GradAddEntry, GradRemoveLast, GradDeleteCurrent, GradClear, GradSpread,
                      GradReverse, GradKeyModeCommon, GradKeyModeSeparate, GradConvertKeyMode};
    // Empty, negative, one more than the slots, and far beyond them.
    for (const int32_t nCount : {0, -3, 17, 200}) {
        for (int nEdited = 0; nEdited < 2; ++nEdited) {
            for (const Op op : ops) {
                _KWK_BRUSH b = AtPositions({0, 100});
                b.nKind = 2;
                b.nColorCnt = b.nKeyCnt = nCount;
                // Index 15 is the last slot, far behind the two entries that were filled in.
                CGradationState st = State(b, 15);
                st.m_nEdited = nEdited;
                op(st);
                // Moving and inserting run on whatever the operation left behind, so a bad count
                // that survived it would reach them too.
                GradMoveEntry(st, nEdited, 50, TRUE);
                GradInsertEntry(st, nEdited, 50);
                EXPECT_LE(GradEditedCount(st), 16);
                EXPECT_GE(GradEditedCount(st), 1);
            }
        }
    }
}

} // namespace
