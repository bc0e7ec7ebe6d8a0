// An open group's member selection and the edits on its selected members.
// Members are small counted objects, so every test can tell which member
// went where, which were deactivated and that nothing was freed twice or
// left behind.
#include "engine/objects/CptDrawGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/CptDrawPicture.h"

namespace {

// Counts CMember objects only; groups and pictures are not included, which matters when reading
// the expected numbers.
int g_nLive = 0;

// A member with a frame rectangle, a name to recognise it by, and counts
// of its deactivations; the live count proves each is deleted once.
class CMember : public CCptDrawObject {
public:
    CMember(char c, LONG x = 0, LONG y = 0, LONG w = 10, LONG h = 10) : m_c(c)
    {
        // The frame is set directly, so the rectangle tests work without any drawing.
        m_nX = x;
        m_nY = y;
        m_nWidth = w;
        m_nHeight = h;
        ++g_nLive;
    }
    ~CMember() override { --g_nLive; }
    // Only marks the member as created, so operations that create their members again succeed and
    // leave the frame alone.
    int Create() override { return m_nCreated = 1; }
    void OnKillActive() override { ++m_nKills; }
    char m_c;
    int m_nKills = 0;
};

// Opened at construction, because a closed group refuses to select members.
struct CGroup : CCptDrawGroup {
    CGroup() { SetOpen(1); }
    explicit CGroup(const std::string& names)
    {
        SetOpen(1);
        // The count is read before the member is added, so members sit at x 0, 20, 40 and so on.
        // At a width of 10 this leaves gaps that the rectangle tests can aim at.
        for (char c : names) AddGroup(new CMember(c, 20 * LONG(GetObjectCnt()), 0));
    }
};

// Gives 'G' for a nested group and '?' for null or any other kind, so a wrong object shows up in
// the compared string.
char Name(CCptDrawObject* p)
{
    if (auto* m = dynamic_cast<CMember*>(p)) return m->m_c;
    return p && p->GetType() == 10 ? 'G' : '?';
}

// The member order as a string, index 0 first. Index 0 is the back, the end that the "up"
// operations move towards.
std::string Names(CCptDrawGroup& g)
{
    std::string s;
    for (int i = 0; i < g.GetObjectCnt(); ++i) s += Name(g.GetObjectW(i));
    return s;
}

// Entries come in the order of the selection list, not sorted, so the tests also pin down the
// order in which members were selected.
std::vector<UINT> Sel(const CCptDrawGroup& g)
{
    std::vector<UINT> v;
    for (int64_t i = 0; i < g.GetActiveObjectCnt(); ++i) v.push_back(g.GetActiveObjectNo(i));
    return v;
}

// Adds to the existing selection, in the order given.
void Select(CCptDrawGroup& g, std::initializer_list<int> list)
{
    for (int i : list) g.SelectObject(i, 1);
}

class CptDrawGroupMembers : public ::testing::Test {
protected:
    void SetUp() override { g_nLive = 0; }
    // Runs after the test body has ended and its local groups are destroyed, so every member must
    // be gone by now.
    void TearDown() override { EXPECT_EQ(g_nLive, 0) << "members leaked or freed twice"; }
};

} // namespace

TEST_F(CptDrawGroupMembers, ClosedGroupRefusesAndClearsItsSelection)
{
    CGroup g("abc");
    Select(g, {1});
    g.SetOpen(0);
    EXPECT_EQ(g.IsSelect(), 1);
    // Member 1 was selected before closing. Once this refused call returns, that entry is gone as
    // well.
    EXPECT_EQ(g.SelectObject(0, 1), 0);
    EXPECT_EQ(g.GetActiveObjectCnt(), 0);
    // The operations share one signature, so a loop over member pointers can check that each
    // returns 0 and leaves the order alone.
    for (auto op : {&CCptDrawGroup::MUpActiveObject, &CCptDrawGroup::UpActiveObject,
                    &CCptDrawGroup::DownActiveObject, &CCptDrawGroup::MDownActiveObject,
                    &CCptDrawGroup::UnGroupActiveObject})
        EXPECT_EQ((g.*op)(), 0);
    EXPECT_EQ(Names(g), "abc");
}

TEST_F(CptDrawGroupMembers, SelectByIndexAddsOnceAndReplacesWithoutAdd)
{
    CGroup g("abc");
    EXPECT_EQ(g.SelectObject(2, 1), 1);
    // Selecting member 2 again reports success but adds no second entry, and the list keeps the
    // order 2, 0.
    EXPECT_EQ(g.SelectObject(2, 1), 1);
    EXPECT_EQ(g.SelectObject(0, 1), 1);
    EXPECT_EQ(Sel(g), (std::vector<UINT>{2, 0}));
    EXPECT_EQ(g.IsSelect(), 0);
    g.SelectObject(1, 0);
    EXPECT_EQ(Sel(g), (std::vector<UINT>{1}));
    // Members leaving the selection are deactivated.
    EXPECT_EQ(static_cast<CMember*>(g.GetObjectW(2))->m_nKills, 1);
    EXPECT_EQ(static_cast<CMember*>(g.GetObjectW(0))->m_nKills, 1);
}

TEST_F(CptDrawGroupMembers, SelectByRectangle)
{
    // Members at x 0, 20, 40, each 10 x 10.
    const struct {
        const char* what;
        RECT rect;
        int nMode;
        std::vector<UINT> sel;
    } cases[] = {
        {"inside takes both corners", {0, 0, 31, 11}, 0, {1, 0}},
        {"touching the right edge is outside", {0, 0, 30, 11}, 0, {0}},
        {"touching the bottom edge is outside", {0, 0, 60, 10}, 0, {}},
        {"intersecting", {25, 5, 45, 6}, 1, {2, 1}},
        {"any other mode never", {0, 0, 100, 100}, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGroup g("abc");
        EXPECT_EQ(g.SelectObject(c.rect, 0, c.nMode, 0), c.sel.empty() ? 0 : 1);
        EXPECT_EQ(Sel(g), c.sel);
    }
}

TEST_F(CptDrawGroupMembers, RectangleSelectionTogglesWithAddOneAndSkipsLockedAndHidden)
{
    CGroup g("abc");
    g.GetObjectW(2)->SetLock(1);
    g.GetObjectW(0)->SetVisible(0);
    Select(g, {1});
    // The result is 1 although the selection ends up empty, because toggling a member off counts
    // as a hit.
    EXPECT_EQ(g.SelectObject(RECT{0, 0, 100, 100}, 1, 1, 1), 1);
    EXPECT_EQ(Sel(g), (std::vector<UINT>{}));  // 1 toggled off, 0 hidden, 2 locked
    // With the last argument at 0 the hidden member 0 is taken too, but the locked member 2 is
    // still passed over.
    EXPECT_EQ(g.SelectObject(RECT{0, 0, 100, 100}, 1, 1, 0), 1);
    EXPECT_EQ(Sel(g), (std::vector<UINT>{1, 0}));
}

TEST_F(CptDrawGroupMembers, SelectObjectFindsMembersOfNestedGroupsAndOpens)
{
    CGroup g("ab");
    auto* inner = new CGroup("xy");
    inner->SetOpen(0);
    g.AddGroup(inner);
    g.SetOpen(0);
    CCptDrawObject* y = inner->GetObjectW(1);
    // The call works from the inside out: y becomes entry 1 of the nested group, that group
    // becomes entry 2 of this one, and both are opened on the way.
    EXPECT_EQ(g.SelectObject(y, 0), 1);
    EXPECT_EQ(g.IsOpen(), 1);
    EXPECT_EQ(inner->IsOpen(), 1);
    EXPECT_EQ(Sel(g), (std::vector<UINT>{2}));
    EXPECT_EQ(Sel(*inner), (std::vector<UINT>{1}));
    EXPECT_EQ(g.IsActiveObject(inner), 1);
    // Only the group's own entries are looked at, so y counts as active in the nested group and
    // not here.
    EXPECT_EQ(g.IsActiveObject(y), 0);
    // The rectangle follows the inner selection: y lies at 20, while the nested group also holds x
    // at 0.
    EXPECT_EQ(g.GetSelectRect().left, y->GetX());
    // Unselecting the inner member drops the nested group's entry too.
    EXPECT_EQ(g.UnSelectObject(y), 1);
    EXPECT_EQ(Sel(g), (std::vector<UINT>{}));
    // Not a member of any group, so the search fails. It lives on the stack and is gone before the
    // live count is checked.
    CMember stranger('s');
    EXPECT_EQ(g.SelectObject(&stranger, 0), 0);
}

TEST_F(CptDrawGroupMembers, SelectByTagNameTogglesWithAddOne)
{
    CGroup g("abc");
    // The name is matched against both tag names, so members 0 and 2 are found through different
    // fields.
    g.GetObjectW(0)->SetTagName(u"名前");
    g.GetObjectW(2)->SetTagName2(u"名前");
    EXPECT_EQ(g.SelectObject(CString(u"名前"), 0), 1);
    EXPECT_EQ(Sel(g), (std::vector<UINT>{0, 2}));
    // With the add flag each match is toggled, so the same call that selected both members now
    // drops them and still returns 1.
    EXPECT_EQ(g.SelectObject(CString(u"名前"), 1), 1);
    EXPECT_EQ(Sel(g), (std::vector<UINT>{}));
    EXPECT_EQ(g.SelectObject(CString(u"なし"), 1), 0);
}

TEST_F(CptDrawGroupMembers, KeyboardWalkSelectsOneMemberAndLeavesAtTheEnds)
{
    CGroup g("abc");
    // With nothing selected the walk forward starts at the first member, and the walk back further
    // down starts at the last.
    EXPECT_EQ(g.EditSelectNext(), 1);
    EXPECT_EQ(Sel(g), (std::vector<UINT>{0}));
    Select(g, {2});
    EXPECT_EQ(g.EditSelectNext(), 1);  // from the first entry
    EXPECT_EQ(Sel(g), (std::vector<UINT>{1}));
    EXPECT_EQ(g.EditSelectNext(), 1);
    // Stepping past the last member returns 0 and empties the selection, which tells the caller
    // that the walk has left the group.
    EXPECT_EQ(g.EditSelectNext(), 0);
    EXPECT_EQ(Sel(g), (std::vector<UINT>{}));
    EXPECT_EQ(g.EditSelectBack(), 1);
    EXPECT_EQ(Sel(g), (std::vector<UINT>{2}));
    g.SelectObject(0, 0);
    EXPECT_EQ(g.EditSelectBack(), 0);
    g.EditSelectAll();
    EXPECT_EQ(Sel(g), (std::vector<UINT>{0, 1, 2}));
}

TEST_F(CptDrawGroupMembers, SortActiveObjectSortsNestedSelectionsToo)
{
    CGroup g("a");
    auto* inner = new CGroup("xyz");
    g.AddGroup(inner);
    Select(g, {1, 0});
    // Done after the group itself is selected, because that selection would clear these inner
    // entries.
    Select(*inner, {2, 0});
    g.SortActiveObject();
    EXPECT_EQ(Sel(g), (std::vector<UINT>{0, 1}));
    EXPECT_EQ(Sel(*inner), (std::vector<UINT>{0, 2}));
}

TEST_F(CptDrawGroupMembers, JumpToBackAndFront)
{
    // The selected members b and d jump as a pair and keep their order, and the entries are
    // renumbered to follow them: 0 and 1 at the back, 2 and 3 at the front.
    const struct {
        bool bToBack;
        std::string names;
        std::vector<UINT> sel;
    } cases[] = {
        {true, "bdac", {0, 1}},
        {false, "acbd", {2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bToBack ? "to the back" : "to the front");
        CGroup g("abcd");
        Select(g, {1, 3});
        EXPECT_EQ(c.bToBack ? g.MUpActiveObject() : g.MDownActiveObject(), 1);
        EXPECT_EQ(Names(g), c.names);
        EXPECT_EQ(Sel(g), c.sel);
    }
}

TEST_F(CptDrawGroupMembers, JumpKeepsLockedMembersAndActiveInsideGroupsInPlace)
{
    CGroup g("ab");
    auto* inner = new CGroup("xyz");
    g.AddGroup(inner);  // [a, b, G]
    g.GetObjectW(0)->SetLock(1);
    Select(g, {0, 2});
    Select(*inner, {2});
    // The nested group has a selection of its own, so it stays at index 2 and the jump happens
    // inside it: z goes to the back and "xyz" becomes "zxy".
    EXPECT_EQ(g.MUpActiveObject(), 1);
    EXPECT_EQ(Names(g), "abG");
    EXPECT_EQ(Names(*inner), "zxy");
    // The locked member is not selected again; the active-inside group is.
    EXPECT_EQ(Sel(g), (std::vector<UINT>{2}));
    EXPECT_EQ(Sel(*inner), (std::vector<UINT>{0}));
}

TEST_F(CptDrawGroupMembers, StepOrder)
{
    // For members 1 and 3 moving up, b passes a to give "bacd", then d passes c to give "badc",
    // leaving entries 0 and 2. In a block at the edge the first member cannot move, and the next
    // one must not overtake it.
    const struct {
        const char* what;
        bool bUp;
        std::vector<int> sel;
        std::string names;
        std::vector<UINT> after;
    } cases[] = {
        {"member 0 up: nothing moves", true, {0}, "abcd", {0}},
        {"one step back", true, {2}, "acbd", {1}},
        {"a block at the back stays whole", true, {0, 1}, "abcd", {0, 1}},
        {"two apart", true, {1, 3}, "badc", {0, 2}},
        {"last member down: nothing moves", false, {3}, "abcd", {3}},
        {"one step forward", false, {1}, "acbd", {2}},
        {"a block at the front stays whole", false, {2, 3}, "abcd", {2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGroup g("abcd");
        for (int i : c.sel) g.SelectObject(i, 1);
        // The result is 1 even when nothing could move, so it says that the operation was accepted
        // and not that the order changed.
        EXPECT_EQ(c.bUp ? g.UpActiveObject() : g.DownActiveObject(), 1);
        EXPECT_EQ(Names(g), c.names);
        EXPECT_EQ(Sel(g), c.after);
    }
}

TEST_F(CptDrawGroupMembers, DeleteTakesActiveInsideMembersThenTheEmptiedGroup)
{
    CGroup g("a");
    auto* inner = new CGroup("xy");
    g.AddGroup(inner);
    g.AddGroup(new CMember('b'));
    g.GetObjectW(2)->SetLock(1);
    // Selecting a group clears its own selection, so the inner one comes last.
    Select(g, {1, 2, 0, 0});
    // Member 0 was named twice above. It gets one entry, so it must be deleted once only.
    Select(*inner, {0, 1});
    // a, b, x and y; the nested group itself is not counted.
    ASSERT_EQ(g_nLive, 4);
    EXPECT_EQ(g.DeleteActiveObject(), 1);
    // x, y, the emptied group and a are gone; the locked b stays.
    EXPECT_EQ(Names(g), "b");
    EXPECT_EQ(g_nLive, 1);
    EXPECT_EQ(g.GetActiveObjectCnt(), 0);
}

TEST_F(CptDrawGroupMembers, DeleteKeepsAnActiveInsideGroupThatStillHasMembers)
{
    CGroup g("a");
    auto* inner = new CGroup("xy");
    g.AddGroup(inner);
    Select(g, {1});
    Select(*inner, {1});
    // The nested group is selected too, but its inner selection takes precedence: only y is
    // deleted, and the group survives because x is left.
    g.DeleteActiveObject();
    EXPECT_EQ(Names(g), "aG");
    EXPECT_EQ(Names(*inner), "x");
}

TEST_F(CptDrawGroupMembers, UnGroupInsertsTheMembersAndTheirEntries)
{
    CGroup g("a");
    g.AddGroup(new CGroup("xyz"));
    g.AddGroup(new CMember('b'));
    Select(g, {1});
    // Three members take the place of the group, so its entry 1 becomes 1, 2 and 3, and b moves
    // from 2 to 4.
    EXPECT_EQ(g.UnGroupActiveObject(), 1);
    EXPECT_EQ(Names(g), "axyzb");
    EXPECT_EQ(Sel(g), (std::vector<UINT>{1, 2, 3}));
    // a, b, x, y and z are moved and not copied, so the live count stays at 5.
    EXPECT_EQ(g_nLive, 5);
}

TEST_F(CptDrawGroupMembers, UnGroupKeepsEarlierEntriesOnTheirMembers)
{
    // An entry behind the group in the list but in front of it in the
    // member order keeps naming its member.
    CGroup g("a");
    g.AddGroup(new CGroup("xy"));
    g.AddGroup(new CMember('b'));  // [a, G, b]
    Select(g, {2, 1, 0});
    // Replacing one group by two members shifts what lies behind it: the entry for b changes from
    // 2 to 3, the group's entry becomes 1 and 2, and a stays at 0.
    g.UnGroupActiveObject();
    EXPECT_EQ(Names(g), "axyb");
    std::string selected;
    // Compared by name and not by number, so an entry that was not renumbered would show the wrong
    // member here.
    for (int64_t i = 0; i < g.GetActiveObjectCnt(); ++i) selected += Name(g.GetActiveObject(i));
    EXPECT_EQ(selected, "bxya");
}

TEST_F(CptDrawGroupMembers, CatchDropHandsMembersToTheCallerAndKeepsThePath)
{
    CGroup g("abcde");
    Select(g, {1, 0});
    // Four digits for each level: member 3 of this group, then member 2 inside it. Two members in
    // front of index 3 leave, so the first part drops to 1 and the second is untouched.
    CString strPath(u"00030002");
    std::vector<CCptDrawObject*> out;
    g.CatchDropActiveObject(strPath, out);
    EXPECT_EQ(strPath, CString(u"00010002"));
    ASSERT_EQ(out.size(), 2u);
    // The members arrive in the order of the selection, b before a, not in member order.
    EXPECT_EQ(Name(out[0]), 'b');
    EXPECT_EQ(Name(out[1]), 'a');
    EXPECT_EQ(Names(g), "cde");
    EXPECT_EQ(g.GetActiveObjectCnt(), 0);
    // The caller owns them now.
    for (CCptDrawObject* p : out) delete p;
}

TEST_F(CptDrawGroupMembers, CatchDropDescendsIntoTheGroupOnThePath)
{
    CGroup g("a");
    auto* inner = new CGroup("xyz");
    g.AddGroup(inner);  // [a, G]
    Select(g, {1, 0});
    Select(*inner, {0});
    CString strPath(u"00010002");
    std::vector<CCptDrawObject*> out;
    // The nested group is selected but has an inner selection, so only x is taken from it and the
    // group itself stays where it is.
    g.CatchDropActiveObject(strPath, out);
    // x left the inner group (target z moves from 2 to 1), then a left this
    // one (the group moves from 1 to 0).
    EXPECT_EQ(strPath, CString(u"00000001"));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(Name(out[0]), 'x');
    EXPECT_EQ(Name(out[1]), 'a');
    for (CCptDrawObject* p : out) delete p;
}

TEST_F(CptDrawGroupMembers, ProportionalRule)
{
    // A positive change covers that percentage of the way to 100: 50 by 50 gives 50 + 50 * 0.5 =
    // 75. A negative one covers it towards -100: 50 by -50 gives 50 - 150 * 0.5 = -25. Values
    // already at the limit stay there.
    const struct { int v, c, result; } cases[] = {
        {50, 50, 75}, {50, -50, -25}, {-100, 30, -40}, {20, 0, 20}, {100, 50, 100}, {-100, -50, -100},
    };
    for (const auto& c : cases) EXPECT_EQ(CCptDrawGroup::ShiftProportional(c.v, c.c), c.result) << c.v << ", " << c.c;
}

TEST_F(CptDrawGroupMembers, ConvertHsbTurnsPicturesAndPictureBrushes)
{
    // The hue is added and brought back by a full turn: 300 + 200 = 500 gives 140, and 150 + 100 =
    // 250 gives -110. With a change of 0 the picture's 300 stays as it is.
    const struct {
        int nHue;
        LONG nPictureH, nExpectH;
        int nBrushH, nExpectBrushH;
    } cases[] = {
        {200, 300, 140, 170, 10},
        {100, 300, 40, 150, -110},
        {0, 300, 300, 150, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nHue);
        CGroup g;
        auto* pic = new CCptDrawPicture;
        pic->SetConvertHsbH(c.nPictureH);
        pic->SetConvertHsbS(50);
        _KWK_BRUSH face = pic->GetFace();
        face.nKind = 1;
        face.nTextureHsbH = c.nBrushH;
        face.nTextureHsbS = 50;
        face.nTextureKey = -100;
        pic->SetFace(&face);
        g.AddGroup(pic);
        // The literal 0 is an int and so selects by index; it is not taken as a null object
        // pointer.
        g.SelectObject(0, 0);
        EXPECT_EQ(g.ConvertHsbActiveObject(c.nHue, 50, 0, 30), 1);
        EXPECT_EQ(pic->GetConvertHsbH(), c.nExpectH);
        // Saturation follows the proportional rule, 50 by 50 giving 75. The brush key does the
        // same with the last argument: -100 by 30 gives -40.
        EXPECT_EQ(pic->GetConvertHsbS(), 75);
        EXPECT_EQ(pic->GetAlphaCoeff(), 1);
        const _KWK_BRUSH after = pic->GetFace();
        EXPECT_EQ(after.nTextureHsbH, c.nExpectBrushH);
        EXPECT_EQ(after.nTextureHsbS, 75);
        EXPECT_EQ(after.nTextureKey, -40);
    }
}

TEST_F(CptDrawGroupMembers, ConvertHsbScalesAlphaAndPassesOverHardLockedMembers)
{
    CGroup g("ab");
    for (int i = 0; i < 2; ++i) {
        _KWK_BRUSH b = CDrawInfo::GetMonoBrush(0x80FF0000);
        g.GetObjectW(i)->SetFace(&b);
    }
    g.GetObjectW(1)->SetLock(2);
    Select(g, {0, 1});
    EXPECT_EQ(g.ConvertHsbActiveObject(0, 0, 0, 50), 1);
    // The first byte is the alpha. Raised by 50 percent, 128 becomes 192, which is 0xC0; doubling
    // that would give 384, so the next call stops at the limit.
    EXPECT_EQ(g.GetObjectW(0)->GetFace().solid[0], 0xC0);
    EXPECT_EQ(g.GetObjectW(1)->GetFace().solid[0], 0x80);
    EXPECT_EQ(g.ConvertHsbActiveObject(0, 0, 0, 100), 1);
    EXPECT_EQ(g.GetObjectW(0)->GetFace().solid[0], 0xFF);  // limited to 255
}

TEST_F(CptDrawGroupMembers, AttributeUpdatesLiftAHardLockOnlyThroughTheLockFlag)
{
    CGroup g("ab");
    g.GetObjectW(1)->SetLock(2);
    Select(g, {0, 1});
    CDrawInfo src;
    src.SetVisible(0);
    src.SetLock(0);
    // All flags start at 0, and an attribute is copied only where its flag is set. The source's
    // lock value of 0 therefore has no effect in the first call.
    _KWK_UPDATE_PROPERTY upd{};
    upd.nVisible = 1;
    g.SetActiveObjectProperty(&src, &upd);
    EXPECT_EQ(g.GetObjectW(0)->GetVisible(), 0);
    EXPECT_EQ(g.GetObjectW(1)->GetVisible(), 1);
    upd.nLock = 1;
    // One call both removes the lock and hides the member, so the lock has to be dealt with before
    // the other attributes are refused.
    g.SetActiveObjectProperty(&src, &upd);
    EXPECT_EQ(g.GetObjectW(1)->GetLock(), 0);
    EXPECT_EQ(g.GetObjectW(1)->GetVisible(), 0);
}

TEST_F(CptDrawGroupMembers, VisibleWithLockLocksHiddenAndUnlocksShownMembers)
{
    CGroup g("abc");
    g.GetObjectW(2)->SetLock(2);
    Select(g, {0, 1, 2});
    g.GetObjectW(1)->SetLock(1);
    EXPECT_EQ(g.VisibleActiveObject(0, 1), 1);
    EXPECT_EQ(g.GetObjectW(0)->GetLock(), 1);
    EXPECT_EQ(g.GetObjectW(2)->GetLock(), 2);
    EXPECT_EQ(g.GetObjectW(0)->GetVisible(), 0);
    // Showing clears lock 1 however it got there: member 1 was locked by hand before the hiding
    // and is unlocked all the same. Lock 2 is left alone in both directions.
    EXPECT_EQ(g.VisibleActiveObject(1, 1), 1);
    EXPECT_EQ(g.GetObjectW(0)->GetLock(), 0);
    EXPECT_EQ(g.GetObjectW(1)->GetLock(), 0);
    EXPECT_EQ(g.GetObjectW(2)->GetLock(), 2);
}

TEST_F(CptDrawGroupMembers, PaletteGivesTheLookByKindAndKeepsVisibilityAndLock)
{
    CGroup g("ab");
    auto* pic = new CCptDrawPicture;
    g.AddGroup(pic);
    CMember src('s');
    _KWK_BRUSH face = CDrawInfo::GetMonoBrush(0xFF123456);
    src.SetFace(&face);
    // The source is hidden, so a visibility copied along with the look would be noticed on the
    // members.
    src.SetVisible(0);
    // With no member selected the group itself is the target, and the fourth flag decides whether
    // it takes the look.
    EXPECT_EQ(g.SetActiveObjectPalette(&src, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1), 0);
    EXPECT_EQ(g.SetActiveObjectPalette(&src, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1), 1);
    EXPECT_EQ(g.GetFace().solid[3], 0x56);  // the group itself took it
    g.GetObjectW(1)->SetLock(1);
    Select(g, {1, 2});
    // Lock 1 does not keep member 1 from taking the look, and its own lock and visibility survive.
    EXPECT_EQ(g.SetActiveObjectPalette(&src, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1), 1);
    EXPECT_EQ(g.GetObjectW(1)->GetFace().solid[3], 0x56);
    EXPECT_EQ(g.GetObjectW(1)->GetVisible(), 1);
    EXPECT_EQ(g.GetObjectW(1)->GetLock(), 1);
    EXPECT_NE(pic->GetFace().solid[3], 0x56);  // pictures not asked for
    // Member 0 is not selected and must keep its brush, even though the group around it took the
    // new look.
    EXPECT_NE(g.GetObjectW(0)->GetFace().solid[3], 0x56);
}
