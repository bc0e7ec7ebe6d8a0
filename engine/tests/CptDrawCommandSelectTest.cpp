// The selection and arrangement commands on documents built here with the
// real controller: the open-edged areas of SelectAppend, the point rules
// and their journal, deselection's answer, the Delete key offered to a text
// in edit, the picture rotation query, copies and names.
#include "engine/command/CptDrawCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawText.h"
#include "engine/tests/CptDrawTextFixture.h"
#include "engine/tests/LayerDocFixture.h"
#include "engine/tests/LogLines.h"

namespace {

std::vector<std::u16string> Journal(const CLogLines& log) { return CommandJournal(log); }

// Widening char by char is enough because std::to_string yields only ASCII digits and a minus
// sign; Digits(-1) gives u"-1", which the negative case of the point test relies on.
std::u16string Digits(int n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// Each test starts on a fresh document with layer 0 in place. The tests reach the document through
// doc and the commands through cmd, and both act on the same controller, so what a test sets up in
// doc is what the next command sees.
class CommandSelect : public CptDrawTextFixture {
protected:
    void SetUp() override
    {
        CptDrawTextFixture::SetUp();
        MakeDocument(doc, 1);
    }
    // Adds to the active layer; bSelect adds it to the selection.
    template <typename T>
    T* Add(T* p, bool bSelect)
    {
        doc.GetLayer(0)->AddObject(p);
        // The selection holds numbers, not pointers: 5000 plus the index in layer 0, so the first
        // object is 5000 and the second 5001. The object must already be in the layer here,
        // because its index is taken as GetObjectMax() - 1; computed before AddObject, the first
        // one would come out as 4999.
        if (bSelect) doc.GetActiveObjectArray().push_back(UINT(5000 + doc.GetLayer(0)->GetObjectMax() - 1));
        return p;
    }
    CCptDrawPolygon* Polygon(int nPoints, int nSelected)
    {
        auto* p = new CCptDrawPolygon;
        // The points zigzag: Polygon(5, 2) has (0,0), (10,50), (20,0), (30,50), (40,0) with point
        // selection 2.
        for (int i = 0; i < nPoints; ++i) p->Add(CDblPoint{double(10 * i), double(i % 2 ? 50 : 0)});
        p->SetSelect(nSelected);
        return p;
    }
    CCptDrawCommand cmd;
    // A reference into cmd, so cmd has to be declared above it: members are initialized in order
    // of declaration, and this one calls cmd.
    CLayerCtrl& doc = *cmd.GetLayerCtrl();
};

} // namespace

// Each direction keeps one edge of the selection as a limit and opens the other three, and an
// object counts only if it lies wholly inside. The far-left block spans y 150 to 1050: it crosses
// both the limit 260 for "up" and the limit 200 for "down", so neither takes it. The lower block
// spans x 150 to 650 and so crosses the limit 300 for "left".
TEST_F(CommandSelect, SelectAppendOpensEveryEdgeButTheFarOne)
{
    // The selection spans (100, 200)-(300, 260).
    const struct {
        const char* what;
        int nDirection;
        // Objects added by the command appear as 15000 plus the index, while Add() pushes 5000
        // plus the index; the block at index 1 is therefore 15001 here, not 5001.
        std::vector<UINT> added;  // beside 5000, as the controller adds them
    } cases[] = {
        {"up: everything above its bottom edge", 1, {15001}},
        {"down: everything below its top edge", 3, {15002}},
        {"left: everything left of its right edge", 0, {15001, 15003}},
        {"right: everything right of its left edge", 2, {15001, 15002}},
        {"any other value: the whole plane", 7, {15001, 15002, 15003}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilt for each case, so that the additions of one direction do not widen the selection
        // the next one starts from.
        MakeDocument(doc, 1);
        Add(Block(4, 100, 200, 200, 60), true);
        Add(Block(4, 150, 10, 50, 50), false);     // above, within the width
        Add(Block(4, 150, 400, 500, 50), false);   // below, reaching right
        Add(Block(4, -900, 150, 50, 900), false);  // far left, spanning the height
        CLogLines log;
        EXPECT_EQ(cmd.SelectAppend(c.nDirection), 1);
        std::vector<UINT> want = {5000};
        want.insert(want.end(), c.added.begin(), c.added.end());
        std::vector<UINT> got = doc.GetActiveObjectArray();
        // Only the set of selected numbers is checked, not the order in which the command appends
        // them. 5000 is below every added number, so the expected list is already sorted.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);
        EXPECT_EQ(Journal(log), std::vector<std::u16string>{u"SelectAppend( " + Digits(c.nDirection) + u" )"});
    }
    MakeDocument(doc, 1);
    // The block is there but not selected: without a selection there is no area to extend, and the
    // command must answer 0 and leave the selection empty.
    Add(Block(4, 0, 0, 5, 5), false);
    EXPECT_EQ(cmd.SelectAppend(1), 0);
    EXPECT_EQ(doc.GetActiveObjectCnt(), 0);
}

TEST_F(CommandSelect, SelectPointRulesAndJournal)
{
    const struct {
        const char* what;
        // nSelected is the point selection before the call, n the argument. Points count from 1,
        // since 5 is accepted on five points and 0 stands for none.
        int nPoints, nSelected, n;
        // A result of 1 does not mean that something changed: 9 on five points answers 1 and is
        // journaled, yet the selection stays at 1. Only asking for the current selection, 2 when 2
        // is set, answers 0 and writes no line.
        int nResult, nAfter;
        bool bJournal;
    } cases[] = {
        {"0 clears the point selection", 5, 2, 0, 1, 0, true},
        {"in range", 5, 0, 5, 1, 5, true},
        {"beyond the points: 1, nothing changed", 5, 1, 9, 1, 1, true},
        {"negative: 1, nothing changed", 5, 1, -1, 1, 1, true},
        {"the point already selected", 5, 2, 2, 0, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument(doc, 1);
        CCptDrawPolygon* p = Add(Polygon(c.nPoints, c.nSelected), true);
        CLogLines log;
        EXPECT_EQ(cmd.SelectPoint(c.n), c.nResult);
        EXPECT_EQ(p->GetSelect(), c.nAfter);
        EXPECT_EQ(Journal(log).size(), c.bJournal ? 1u : 0u);
        if (c.bJournal) {
            EXPECT_EQ(Journal(log)[0], u"SelectPoint( " + Digits(c.n) + u" )");
        }
    }
    // Not a point-list figure, or nothing selected: 0 without a line.
    MakeDocument(doc, 1);
    Add(Block(4, 0, 0, 5, 5), true);
    CLogLines log;
    EXPECT_EQ(cmd.SelectPoint(1), 0);
    // The same log stays open over both calls, so the final check covers the wrong kind of object
    // as well as the empty selection.
    doc.UnSelectAllObject();
    EXPECT_EQ(cmd.SelectPoint(1), 0);
    EXPECT_TRUE(Journal(log).empty());
}

TEST_F(CommandSelect, DeselectAllAnswersOneNotACount)
{
    EXPECT_EQ(cmd.DeselectAllObject(), 0);
    Add(Block(4, 0, 0, 5, 5), true);
    // The second object is what tells a plain 1 from a count, which would be 2.
    Add(Block(4, 10, 0, 5, 5), true);
    EXPECT_EQ(cmd.DeselectAllObject(), 1);
    EXPECT_EQ(doc.GetActiveObjectCnt(), 0);
}

TEST_F(CommandSelect, DeleteOffersTheKeyToATextInEditFirst)
{
    auto* t = new CCptDrawText;
    TypeText(*t, u"abc");
    t->SetBasePos(100, 200);
    t->Create();
    Add(t, true);
    t->SetEdit(1);
    // With this selection in "abc" the key removes the character at index 1, the "b", and "ac"
    // remains.
    t->SetSel(1, 1);
    EXPECT_EQ(cmd.DeleteActiveObject(), 1);
    // The command answers 1 whether it removed a character or the object, so the object count has
    // to tell them apart. ASSERT stops the test before t is read if the object has left the layer.
    ASSERT_EQ(doc.GetLayer(0)->GetObjectMax(), 1);
    EXPECT_EQ(t->GetText(), CString(u"ac"));

    // Out of edit, the same command no longer reaches the characters and takes the whole object
    // from the layer.
    t->SetEdit(0);
    EXPECT_EQ(cmd.DeleteActiveObject(), 1);
    EXPECT_EQ(doc.GetLayer(0)->GetObjectMax(), 0);
}

TEST_F(CommandSelect, PictureRotationOnlyForOneUnlockedPicture)
{
    CTestBlock* a = Add(Block(9, 0, 0, 5, 5), true);
    a->SetRotationAngle(30.0);
    EXPECT_EQ(cmd.GetActivePropertyPicture_RotationAngle(), 30.0);
    // Lock value 2 hides the angle and value 1 does not, so the query does not treat every nonzero
    // lock alike.
    a->SetLock(2);
    EXPECT_EQ(cmd.GetActivePropertyPicture_RotationAngle(), 0.0);
    a->SetLock(1);
    EXPECT_EQ(cmd.GetActivePropertyPicture_RotationAngle(), 30.0);
    CTestBlock* b = Add(Block(9, 10, 0, 5, 5), true);
    // Both pictures have the same angle, so the 0.0 that follows comes from there being two of
    // them, not from differing values.
    b->SetRotationAngle(30.0);
    EXPECT_EQ(cmd.GetActivePropertyPicture_RotationAngle(), 0.0);
    doc.UnSelectAllObject();
    // A block of kind 4 with the angle 30 still answers 0.0, where one of kind 9 answered 30.0:
    // the kind decides, not the stored angle.
    Add(Block(4, 0, 0, 5, 5), true)->SetRotationAngle(30.0);
    EXPECT_EQ(cmd.GetActivePropertyPicture_RotationAngle(), 0.0);
}

TEST_F(CommandSelect, CopyIgnoresItsThirdArgument)
{
    std::vector<RECT> copies;
    // Runs the same copy with the third argument on and off, each on a new document, and keeps
    // both resulting rectangles for the comparison after the loop.
    for (int bNote : {1, 0}) {
        SCOPED_TRACE(bNote);
        MakeDocument(doc, 1);
        auto* t = new CCptDrawText;
        TypeText(*t, u"x");
        t->SetEdit(0);
        t->SetBasePos(100, 200);
        t->Create();
        Add(t, true);
        const RECT before = t->GetRect();
        EXPECT_EQ(cmd.CopyActiveObject(10, 10, bNote, 0), 1);
        ASSERT_EQ(doc.GetLayer(0)->GetObjectMax(), 2);
        // The copy replaces the original in the selection: one object is selected and it is not t.
        ASSERT_EQ(doc.GetActiveObjectCnt(), 1);
        CCptDrawObject* pCopy = doc.GetOneActiveObject();
        ASSERT_NE(pCopy, t);
        EXPECT_EQ(pCopy->GetRect().left, before.left + 10);
        copies.push_back(pCopy->GetRect());
    }
    ASSERT_EQ(copies.size(), 2u);
    // RECT is four LONGs without padding, so comparing the bytes compares all four edges.
    EXPECT_EQ(std::memcmp(&copies[0], &copies[1], sizeof(RECT)), 0);
}

TEST_F(CommandSelect, NamesAlwaysAnswerOne)
{
    EXPECT_EQ(cmd.SetActiveObjectName(u"a", u"b"), 1);  // nothing selected
    CTestBlock* p = Add(Block(4, 0, 0, 5, 5), true);
    EXPECT_EQ(cmd.SetActiveObjectName(u"t1", u"t2"), 1);
    // A null first name leaves that name alone: "t1" is still there afterwards, while the second
    // name becomes "u2".
    EXPECT_EQ(cmd.SetActiveObjectName(nullptr, u"u2"), 1);
    EXPECT_EQ(p->GetTagName(), CString(u"t1"));
    EXPECT_EQ(p->GetTagName2(), CString(u"u2"));
    EXPECT_EQ(cmd.SetActiveObjectName(u"v1"), 1);
    EXPECT_EQ(cmd.SetActiveObjectName2(u"w2"), 1);
    EXPECT_EQ(p->GetTagName(), CString(u"v1"));
    EXPECT_EQ(p->GetTagName2(), CString(u"w2"));
    p->SetVisible(0);
    EXPECT_EQ(cmd.GetActiveObjectVisible(), 0);
    p->SetVisible(1);
    EXPECT_EQ(cmd.GetActiveObjectVisible(), 1);
    doc.UnSelectAllObject();
    // With nothing selected the answer is 0, the same as for a hidden object, so a caller cannot
    // tell the two apart.
    EXPECT_EQ(cmd.GetActiveObjectVisible(), 0);
}

// The cases share one document and run in order, so each starts from what the earlier ones left.
// The rows that use the name タグ come before those that rename the object, and deletion and
// deselection come last.
TEST_F(CommandSelect, JournalLineOfEachCommand)
{
    CTestBlock* p = Add(Block(13, 0, 0, 5, 5), true);
    p->SetTagName(u"タグ");
    POINT pt = {3, 4};
    RECT rc = {1, 2, 3, 4};
    const struct {
        // The line need not carry the method's name: DistributeActiveObject2( 1, 12 ) is journaled
        // as MoveActiveObjectObjectPosAve2. Flags appear as TRUE or FALSE, doubles with six
        // decimals.
        std::u16string line;  // empty: no line
        std::function<void()> run;
    } cases[] = {
        {u"SelectObject( タグ, 1 )", [&] { cmd.SelectObject(static_cast<CCptDrawObject*>(p), 1); }},
        {u"SelectObject( タグ, 0 )", [&] { cmd.SelectObject(u"タグ", 0); }},
        {u"SelectObject( (3,4), 2 )", [&] { cmd.SelectObject(&pt, 2); }},
        {u"", [&] { cmd.SelectObjectNoLog(&pt, 0); }},
        {u"SelectObject( (1,2,3,4), 1 )", [&] { cmd.SelectObject(&rc, 1); }},
        {u"SelectObjectLayerAll()", [&] { cmd.SelectObjectLayerAll(); }},
        {u"SelectObjectAll()", [&] { cmd.SelectObjectAll(); }},
        {u"SelectNextObject()", [&] { cmd.SelectNextObject(); }},
        {u"SelectBackObject()", [&] { cmd.SelectBackObject(); }},
        {u"SelectNextPoint()", [&] { cmd.SelectNextPoint(); }},
        {u"SelectBackPoint()", [&] { cmd.SelectBackPoint(); }},
        {u"MoveActiveObject( 1, -2, TRUE )", [&] { cmd.MoveActiveObject(1, -2, 1); }},
        {u"ResizeActiveObject( 1.500000, 2.000000, 3, FALSE )", [&] { cmd.ResizeActiveObject(1.5, 2, 3, 0); }},
        {u"CopyActiveObject( 5, 6, TRUE, FALSE )", [&] { cmd.CopyActiveObject(5, 6, 1, 0); }},
        {u"MoveActivePoint( 9999, (1.000000,2.500000), 0 )", [&] { cmd.MoveActivePoint(9999, {1, 2.5}, 0); }},
        {u"MoveActiveObjectPoint( 37, 5 )", [&] { cmd.MoveActiveObjectPoint(37, 5); }},
        {u"SetActiveObjectName( a, b )", [&] { cmd.SetActiveObjectName(u"a", u"b"); }},
        {u"SetActiveObjectName( a )", [&] { cmd.SetActiveObjectName(u"a"); }},
        {u"SetActiveObjectName2( b )", [&] { cmd.SetActiveObjectName2(u"b"); }},
        {u"", [&] { cmd.GetActiveObjectVisible(); }},
        {u"SetActiveObjectVisible( TRUE )", [&] { cmd.SetActiveObjectVisible(1); }},
        {u"SetActiveObjectLock( FALSE )", [&] { cmd.SetActiveObjectLock(0); }},
        {u"GroupActiveObject( 1 )", [&] { cmd.GroupActiveObject(1); }},
        {u"UngroupActiveObject()", [&] { cmd.UngroupActiveObject(); }},
        {u"DropActiveObject( 00015000, TRUE )", [&] { cmd.DropActiveObject(u"00015000", 1); }},
        {u"DropActiveObject( 2, FALSE )", [&] { cmd.DropActiveObject(2, 0); }},
        {u"MoveActiveObjectFront()", [&] { cmd.MoveActiveObjectFront(); }},
        {u"MoveActiveObjectForward()", [&] { cmd.MoveActiveObjectForward(); }},
        {u"MoveActiveObjectBackward()", [&] { cmd.MoveActiveObjectBackward(); }},
        {u"MoveActiveObjectBack()", [&] { cmd.MoveActiveObjectBack(); }},
        {u"AlignActiveObjectWithLayer( 4, 0.000000, 1.000000, 2.000000, 3.000000 )",
         [&] { cmd.AlignActiveObjectWithLayer(4, 0, 1, 2, 3); }},
        {u"AlignActiveObjectWithObject( 2 )", [&] { cmd.AlignActiveObjectWithObject(2); }},
        {u"AlignActiveObjectWithKeyObject( 3 )", [&] { cmd.AlignActiveObjectWithKeyObject(3); }},
        {u"DistributeActiveObject( 1 )", [&] { cmd.DistributeActiveObject(1); }},
        {u"MoveActiveObjectObjectPosAve2( 1, 12 )", [&] { cmd.DistributeActiveObject2(1, 12); }},
        {u"", [&] { cmd.GetActivePropertyPicture_RotationAngle(); }},
        {u"DeleteActiveObject()", [&] { cmd.DeleteActiveObject(); }},
        {u"DeselectAllObject()", [&] { cmd.DeselectAllObject(); }},
    };
    for (const auto& c : cases) {
        // Narrowing mangles the Japanese names, but this string only labels a failure; the check
        // below uses the full UTF-16 line.
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        // Opened anew for each case, so it holds the lines of one command only. Comparing the
        // whole vector also catches a second line from a command that calls another.
        CLogLines log;
        c.run();
        EXPECT_EQ(Journal(log), c.line.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{c.line});
    }
}
