// The group's operations that go through the layer controller: clicks with
// its click record, grouping selected members, and splitting texts into
// pieces the controller makes. Pieces handed out belong to the test, which
// deletes them; the sanitizer build proves nothing is freed twice.
#include "engine/objects/CptDrawGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layers/LayerCtrl.h"
#include "engine/tests/CptDrawTextFixture.h"

namespace {

// Adds nothing to the shared text fixture; the name only gives these tests a suite of their own.
class CptDrawGroupSplit : public CptDrawTextFixture {};

// A block of one colour at its frame position.
class CBlock : public CCptDrawObject {
public:
    // Nothing is drawn here. The picture and the size come with Create, so a click test has to
    // call that first.
    CBlock(LONG x, LONG y, DWORD dwColor = 0xFF204080) : m_dwColor(dwColor)
    {
        m_nX = x;
        m_nY = y;
    }
    int Create() override
    {
        // The old buffer goes first, so Create may be called again on a block that already has a
        // picture.
        m_FrameBuffer.DeleteFrameBuffer();
        m_FrameBuffer.CreateFrameBuffer(10, 10, 1);
        m_FrameBuffer.ClearCol(m_dwColor);
        // Fixed at 10 by 10: a block placed at (20, 0) covers x 20 to 29, and Centre gives (25,
        // 5).
        m_nWidth = m_nHeight = 10;
        return m_nCreated = 1;
    }
    // Counts the notices a member gets when it stops being active, so a test can tell one notice
    // from none or two.
    void OnKillActive() override { ++m_nKills; }
    DWORD m_dwColor;
    int m_nKills = 0;
};

tagCLICK_MODE Mode(BYTE nKind)
{
    // Value initialisation zeroes the other fields, so a test chooses the kind of hit test and
    // nothing else.
    tagCLICK_MODE m{};
    m.ClickMode = nKind;
    return m;
}

// Copies the selection in its stored order. The vector comparisons in the tests therefore check
// order as well as content.
std::vector<UINT> Sel(const CCptDrawGroup& g)
{
    std::vector<UINT> v;
    for (int64_t i = 0; i < g.GetActiveObjectCnt(); ++i) v.push_back(g.GetActiveObjectNo(i));
    return v;
}

// The cast is unchecked, so the object passed must really be a text; the tests use it on split
// pieces and on members they know to be texts.
std::u16string Text(CCptDrawObject* p) { return std::u16string(static_cast<CCptDrawText*>(p)->GetText().GetString()); }

std::vector<std::u16string> Texts(std::vector<CCptDrawObject*>& v)
{
    std::vector<std::u16string> s;
    for (CCptDrawObject* p : v) s.push_back(Text(p));
    return s;
}

void DeleteAll(std::vector<CCptDrawObject*>& v)
{
    for (CCptDrawObject* p : v) delete p;
    // Clearing leaves no dangling pointers in the vector, so a second call would do nothing.
    v.clear();
}

// Uses the size set at rendering, so the object has to be created before its centre means
// anything. Halves are cut to whole numbers.
POINT Centre(CCptDrawObject* p) { return {p->GetX() + p->GetWidth() / 2, p->GetY() + p->GetHeight() / 2}; }

// [block a, block b, text, closed group holding one block x], open.
struct CClickGroup : CCptDrawGroup {
    CClickGroup()
    {
        SetOpen(1);
        AddGroup(new CBlock(0, 0));
        AddGroup(new CBlock(20, 0));
        m_pText = new CCptDrawText;
        TypeText(*m_pText, u"ab");
        m_pText->SetEdit(0);
        // Keeps the text clear of the blocks, which end at x = 30 and resume at x = 300, so a
        // click at one member's centre is meant for that member alone.
        m_pText->SetBasePos(100, 100);
        AddGroup(m_pText);
        m_pInner = new CCptDrawGroup;
        m_pInner->AddGroup(new CBlock(300, 0));
        AddGroup(m_pInner);
        // Renders the members one by one. The hit tests need their pictures and sizes, while the
        // outer group itself stays unrendered.
        for (CCptDrawObject* p : GetGroupArray()) p->Create();
        // Closed last, after its block was added and rendered, so the row that clicks INNER can
        // show the click opening it.
        m_pInner->SetOpen(0);
    }
    CCptDrawText* m_pText;
    CCptDrawGroup* m_pInner;
};

} // namespace

TEST_F(CptDrawGroupSplit, ClickSelectionByAddMode)
{
    // The order must match the order in which CClickGroup adds its members, because the value is
    // used as the member index. NOWHERE has no member and has to stay apart.
    enum Target { A, B, TEXT, INNER, NOWHERE };
    const struct {
        const char* what;
        std::vector<int> before;
        Target target;
        int nAdd;
        int nResult;
        std::vector<UINT> after;
    } cases[] = {
        {"add 0 replaces", {0}, B, 0, 1, {1}},
        {"add 1 adds", {0}, B, 1, 1, {0, 1}},
        {"add 1 toggles a selected text off", {2}, TEXT, 1, 0, {}},
        {"add 2 keeps a selected text", {2}, TEXT, 2, 1, {2}},
        {"add 2 opens a closed nested group", {}, INNER, 2, 1, {3}},
        {"a miss with add 0 clears", {0}, NOWHERE, 0, 0, {}},
        {"a miss with add 1 keeps", {0}, NOWHERE, 1, 0, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh group for each row, since a click changes the selection and may leave the nested
        // group open.
        CClickGroup g;
        for (int i : c.before) g.SelectObject(i, 1);
        const POINT pt = c.target == NOWHERE ? POINT{500, 500} : Centre(g.GetObjectW(int(c.target)));
        // The result alone would not be enough: toggling a selected text off and missing
        // everything both return 0. The selection compared next tells them apart.
        EXPECT_EQ(g.SelectObject(pt, c.nAdd, Mode(1), 1.0), c.nResult);
        EXPECT_EQ(Sel(g), c.after);
        if (c.target == INNER) {
            EXPECT_EQ(g.m_pInner->IsOpen(), 1);
            // One click works on two levels: the outer group selects member 3, and the nested
            // group selects the block under the point.
            EXPECT_EQ(Sel(*g.m_pInner), (std::vector<UINT>{0}));
        }
    }
}

TEST_F(CptDrawGroupSplit, ClickWithAddZeroDeactivatesTheFormerSelection)
{
    CClickGroup g;
    auto* a = static_cast<CBlock*>(g.GetObjectW(0));
    g.SelectObject(0, 0);
    g.SelectObject(Centre(g.GetObjectW(1)), 0, Mode(0), 1.0);
    EXPECT_EQ(Sel(g), (std::vector<UINT>{1}));
    // The count runs from construction, so the selection by index and the click together may send
    // block 0 exactly one notice.
    EXPECT_EQ(a->m_nKills, 1);
    // Locked members are never hit.
    g.GetObjectW(0)->SetLock(1);
    EXPECT_EQ(g.CheckSelectObject(Centre(g.GetObjectW(0)), Mode(0), 1.0), 0);
    EXPECT_EQ(g.CheckSelectObject(Centre(g.GetObjectW(1)), Mode(0), 1.0), 1);
}

TEST_F(CptDrawGroupSplit, PixelTestsSeeTransparentPixelsKeyTestsDoNot)
{
    CCptDrawGroup g;
    g.SetOpen(1);
    // The top byte, the key, is 0 while the colour bytes are not: the pixel is there but fully
    // transparent.
    g.AddGroup(new CBlock(0, 0, 0x00204080));
    // Renders the member but not the group, so the group has no picture of its own for the key
    // test to look at.
    g.GetObjectW(0)->Create();
    EXPECT_EQ(g.CheckSelectObject({5, 5}, Mode(0), 1.0), 1);
    tagCLICK_MODE perKind = Mode(2);
    EXPECT_EQ(g.CheckSelectObject({5, 5}, perKind, 1.0), 1);  // a type without a choice byte: pixel
    // The key test needs the group's own picture under the point first.
    EXPECT_EQ(g.CheckSelectObject({5, 5}, Mode(3), 1.0), 0);
    EXPECT_EQ(g.SelectObject(POINT{5, 5}, 0, Mode(3), 1.0), 0);
}

TEST_F(CptDrawGroupSplit, PtCheckActiveLooksAtTheSelectedMembersOnly)
{
    CClickGroup g;
    EXPECT_EQ(g.PtCheckActive({500, 500}, Mode(1), 1.0), 1);  // no selection: the whole group
    g.SelectObject(1, 0);
    EXPECT_EQ(g.PtCheckActive(Centre(g.GetObjectW(1)), Mode(1), 1.0), 1);
    // Block 0 does lie under this point, but block 1 is the selected one, so the answer is 0.
    EXPECT_EQ(g.PtCheckActive(Centre(g.GetObjectW(0)), Mode(1), 1.0), 0);
}

TEST_F(CptDrawGroupSplit, GroupActiveObjectMovesTheSelectedMembersIntoANewGroup)
{
    CLayerCtrl ctrl;
    CCptDrawGroup g;
    g.SetOpen(1);
    std::vector<CCptDrawObject*> m;
    for (int i = 0; i < 4; ++i) {
        m.push_back(new CBlock(20 * i, 0));
        g.AddGroup(m.back());
    }
    g.SelectObject(3, 1);
    // Selected in the order 3, 1 on purpose: the new group must still hold m[1] before m[3],
    // following member order and not selection order.
    g.SelectObject(1, 1);
    EXPECT_EQ(g.GroupActiveObject(&ctrl, 1), 1);
    // Four members become three: m[0], the new group at the lowest selected index 1, and m[2]
    // behind it.
    ASSERT_EQ(g.GetObjectCnt(), 3);
    EXPECT_EQ(g.GetObjectW(0), m[0]);
    EXPECT_EQ(g.GetObjectW(2), m[2]);
    auto* pNew = dynamic_cast<CCptDrawGroup*>(g.GetObjectW(1));
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->GetObjectW(0), m[1]);
    EXPECT_EQ(pNew->GetObjectW(1), m[3]);
    EXPECT_EQ(Sel(g), (std::vector<UINT>{1}));
    // A single member: refused with the setting, grouped without it.
    g.SelectObject(0, 0);
    EXPECT_EQ(g.GroupActiveObject(&ctrl, 1), 0);
    EXPECT_EQ(g.GroupActiveObject(&ctrl, 0), 1);
    // 10 is the type a group reports, so block 0 has been replaced at its index by a group around
    // it.
    EXPECT_EQ(g.GetObjectW(0)->GetType(), 10);
}

TEST_F(CptDrawGroupSplit, SplitTable)
{
    enum Kind { LINE, SEL, SAME, ALL };
    const struct {
        const char* what;
        Kind kind;
        std::u16string text;
        LONG nSelStart, nSelEnd;  // -2: leave the caret at the end
        int nEdit;
        std::vector<std::u16string> pieces;
    } cases[] = {
        {"lines", LINE, u"ab\ncd", -2, -2, 1, {u"ab", u"cd"}},
        {"a trailing line break", LINE, u"ab\n", -2, -2, 1, {u"ab"}},
        {"one line", LINE, u"abc", -2, -2, 1, {}},
        {"at the caret", SEL, u"abcde", 2, 2, 1, {u"ab", u"cde"}},
        {"around a selection", SEL, u"abcde", 1, 3, 1, {u"a", u"bc", u"de"}},
        {"the whole text selected", SEL, u"abcde", 0, -1, 1, {}},
        {"caret at the end", SEL, u"abcde", -2, -2, 1, {}},
        {"outside edit mode 1", SEL, u"abcde", 2, 2, 0, {}},
        {"uniform attributes", SAME, u"abcd", -2, -2, 1, {}},
        {"one per character, tabs dropped", ALL, u"a\tb", -2, -2, 1, {u"a", u"b"}},
        {"a single character", ALL, u"a", -2, -2, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerCtrl ctrl;
        CCptDrawText t;
        TypeText(t, c.text);
        ASSERT_EQ(t.GetLength(), int(c.text.size()));
        // The end is exclusive: 1 and 3 over "abcde" give "a", "bc", "de", while 2 and 2 give a
        // single cut. An end of -1 reaches to the end of the text.
        if (c.nSelStart != -2) t.SetSel(c.nSelStart, c.nSelEnd);
        t.SetEdit(c.nEdit);
        // Ruby and text box are set before the split so that both outcomes show: a split that
        // succeeds clears them, a refused one must leave them as they are.
        t.AddRuby(0, 1, u"ルビ");
        t.SetTextBoxType(5);
        t.SetTextBoxRight(80);
        std::vector<CCptDrawObject*> out;
        int n = 0;
        switch (c.kind) {
        case LINE: n = t.SplitLine(out, &ctrl); break;
        case SEL: n = t.SplitSel(out, &ctrl); break;
        case SAME: n = t.SplitSame(out, &ctrl); break;
        case ALL: n = t.SplitAll(out, &ctrl); break;
        }
        // The return value is the number of pieces, and 0 stands for a refusal. "ab\n" counts as a
        // split with one piece: the break is dropped and no empty piece follows.
        EXPECT_EQ(n, int(c.pieces.size()));
        EXPECT_EQ(Texts(out), c.pieces);
        if (n == 0) {
            // Refused: the text keeps its rubies and its text box.
            EXPECT_EQ(t.GetRubyCount(), 1);
            EXPECT_EQ(t.GetTextBoxType(), 5);
            EXPECT_EQ(t.GetTextBoxRight(), 80);
        } else {
            EXPECT_EQ(t.GetRubyCount(), 0);
            EXPECT_EQ(t.GetTextBoxType(), 0);
            for (CCptDrawObject* p : out) {
                auto* piece = static_cast<CCptDrawText*>(p);
                EXPECT_EQ(piece->GetTextBoxType(), 0);
                // A text keeps a second text object behind GetDrawText. Both have to hold the same
                // number of characters in each piece.
                EXPECT_EQ(piece->GetLength(), piece->GetDrawText()->GetLength());
            }
        }
        DeleteAll(out);
    }
}

TEST_F(CptDrawGroupSplit, SplitSameCutsWhereTheAttributesChange)
{
    CLayerCtrl ctrl;
    CCptDrawText t;
    TypeText(t, u"ab");
    // Changes the caret's setting, so it applies to what is typed next: "ab" stays plain, "cd"
    // becomes bold, and the cut falls between them.
    t.SetCaretFontBold(1);
    TypeText(t, u"cd");
    std::vector<CCptDrawObject*> out;
    EXPECT_EQ(t.SplitSame(out, &ctrl), 2);
    EXPECT_EQ(Texts(out), (std::vector<std::u16string>{u"ab", u"cd"}));
    // Stops the test before out[1] is read if fewer pieces came back.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(static_cast<CCptDrawText*>(out[1])->GetTextDrawChar(0)->GetBold(), 1);
    EXPECT_EQ(static_cast<CCptDrawText*>(out[0])->GetTextDrawChar(0)->GetBold(), 0);
    DeleteAll(out);
}

TEST_F(CptDrawGroupSplit, SplitTextIntoAGroupOfLines)
{
    CLayerCtrl ctrl;
    CCptDrawGroup g;
    g.SetOpen(1);
    auto* t = new CCptDrawText;
    TypeText(*t, u"ab\ncd");
    g.AddGroup(new CBlock(0, 0));
    g.AddGroup(t);
    g.SelectObject(1, 0);
    // The first argument picks the way of splitting, 0 being by lines. The second decides where
    // the pieces go: 1 puts them into a new group at the text's index, 0 puts them directly into
    // this group.
    EXPECT_EQ(g.SplitText(0, 1, &ctrl), 1);
    ASSERT_EQ(g.GetObjectCnt(), 2);
    auto* pNew = dynamic_cast<CCptDrawGroup*>(g.GetObjectW(1));
    ASSERT_NE(pNew, nullptr);
    ASSERT_EQ(pNew->GetObjectCnt(), 2);
    EXPECT_EQ(Text(pNew->GetObjectW(0)), u"ab");
    EXPECT_EQ(Text(pNew->GetObjectW(1)), u"cd");
    EXPECT_EQ(Sel(*pNew), (std::vector<UINT>{0, 1}));
    // Text-group mode 1 is taken at the first render, which leaves 2.
    EXPECT_EQ(pNew->GetTextGroup(), 2);
    EXPECT_EQ(Sel(g), (std::vector<UINT>{1}));
}

TEST_F(CptDrawGroupSplit, SplitTextInPlaceAndRefused)
{
    CLayerCtrl ctrl;
    CCptDrawGroup g;
    g.SetOpen(1);
    auto* t = new CCptDrawText;
    TypeText(*t, u"ab\ncd\nef");
    g.AddGroup(t);
    auto* whole = new CCptDrawText;
    TypeText(*whole, u"abc");
    g.AddGroup(whole);
    g.SelectObject(0, 0);
    EXPECT_EQ(g.SplitText(0, 0, &ctrl), 1);
    // Three pieces replace one text, so the count goes from 2 to 4 and the second text moves from
    // index 1 to 3.
    ASSERT_EQ(g.GetObjectCnt(), 4);
    EXPECT_EQ(Text(g.GetObjectW(2)), u"ef");
    EXPECT_EQ(g.GetObjectW(3), whole);
    EXPECT_EQ(Sel(g), (std::vector<UINT>{0, 1, 2}));
    g.SelectObject(3, 0);
    EXPECT_EQ(g.SplitText(0, 1, &ctrl), 0);
    // The same pointer is still in place: a refused split neither replaces the text nor wraps it
    // in a group.
    EXPECT_EQ(g.GetObjectW(3), whole);
    EXPECT_EQ(g.SplitText(7, 0, &ctrl), 0);
    EXPECT_EQ(g.SplitText(0, 0, nullptr), 0);
}
