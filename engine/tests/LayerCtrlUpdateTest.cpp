// Attribute updates on the selection, their default step, slides and
// re-creation, the common text attributes, and grouping, ungrouping and
// re-creation of objects wherever they lie.
#include "engine/layers/LayerCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/CptDrawSlide.h"
#include "engine/tests/CptDrawTextFixture.h"
#include "engine/tests/LayerDocFixture.h"

namespace {

// A text that counts its renders.
class CCountedText : public CCptDrawText {
public:
    int Create() override
    {
        // Counted before the base render runs, so an attempt counts whatever result the render
        // returns.
        ++m_nCreates;
        return CCptDrawText::Create();
    }
    int m_nCreates = 0;
};

class LayerCtrlUpdate : public CptDrawTextFixture {
protected:
    void SetUp() override
    {
        CptDrawTextFixture::SetUp();
        MakeDocument(doc, 2);
        for (int i = 0; i < 2; ++i) layers[i] = doc.GetLayer(i);
    }
    // The text is rendered once here, before it joins the layer, and its counter is then zeroed. A
    // test that later reads 1 has therefore seen exactly one render caused by the controller.
    CCountedText* AddText(int nLayer, const std::u16string& s)
    {
        auto* t = new CCountedText;
        TypeText(*t, s);
        t->SetEdit(0);
        t->SetBasePos(100, 200);
        t->Create();
        t->m_nCreates = 0;
        layers[nLayer]->AddObject(t);
        return t;
    }
    CTestBlock* AddBlock(int nLayer, LONG nType)
    {
        CTestBlock* b = Block(nType, 10, 10, 20, 20);
        b->m_nCreates = 0;
        layers[nLayer]->AddObject(b);
        return b;
    }
    // Writes the controller's id list directly, so ids keep the order given here, and an id that
    // names no object can be selected as well.
    void Select(std::vector<UINT> ids) { doc.GetActiveObjectArray() = ids; }
    // To be called after the objects are in place and just before the action under test, so that a
    // mark found afterwards comes from that action and not from the setup.
    void ClearMarks()
    {
        for (CLayer* l : layers) l->SetObjectInvalid(0), l->SetSlideInvalid(0), l->SetAnimeInvalid(0);
        doc.SetInvalidate(0);
    }
    CLayerCtrl doc;
    CLayer* layers[2] = {};
};

// A group of blocks owned by the caller until added.
CTestGroup* GroupOf(std::initializer_list<CCptDrawObject*> members)
{
    auto* g = new CTestGroup;
    // List order becomes member order: the first entry is member 0, the number that Pick and
    // GetObjectW use.
    for (CCptDrawObject* m : members) g->AddGroup(m);
    return g;
}

} // namespace

// Lock level 2 keeps updates out, or else nobody could take the lock off again through the
// property update. Only the first case gets through: the lock goes from 2 to 0 and the block
// renders once. The other three leave the lock at 2 and the counter at 0.
TEST_F(LayerCtrlUpdate, HardLockIsPassedOnlyByAPropertyUpdateCarryingTheLock)
{
    struct {
        const char* what;
        int nKind;  // 0 property, 1 style, 2 3D
        int bLockFlag;
        bool bReached;
    } cases[] = {
        {"property with the lock flag", 0, 1, true},
        {"property without it", 0, 0, false},
        {"style", 1, 1, false},
        {"3D", 2, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new document for each case, because the first case takes the lock off its block.
        CLayerCtrl d;
        MakeDocument(d, 1);
        CTestBlock* b = Block(4, 0, 0, 10, 10);
        b->m_nCreates = 0;
        b->SetLock(2);
        d.GetLayer(0)->AddObject(b);
        d.GetLayer(0)->SetObjectInvalid(0);
        d.GetActiveObjectArray() = {5000};
        CDrawInfo src;
        // The source carries values for both attributes; the flags in the update record choose
        // which of them are applied.
        src.SetLock(0);
        src.SetColorMix(3);
        int nResult = 0;
        if (c.nKind == 0) {
            _KWK_UPDATE_PROPERTY up = {};
            up.nLock = c.bLockFlag;
            // Flagged in both property cases, so the case without the lock flag still has a change
            // to make and is turned away by the lock, not by an empty update.
            up.nColorMix = 1;
            nResult = d.SetActiveObjectProperty(&src, &up);
        } else if (c.nKind == 1) {
            _KWK_UPDATE_STYLE up = {};
            up.nFace = 1;
            nResult = d.SetActiveObjectStyle(&src, &up);
        } else {
            _KWK_UPDATE_3D up = {};
            up.nThick = 1;
            nResult = d.SetActiveObject3D(&src, &up);
        }
        EXPECT_EQ(nResult, 1);  // the default step still runs
        EXPECT_EQ(b->m_nCreates, c.bReached ? 1 : 0);
        EXPECT_EQ(d.GetLayer(0)->GetObjectInvalid(), c.bReached ? 1 : 0);
        EXPECT_EQ(b->GetLock(), c.bReached ? 0 : 2);
    }
}

TEST_F(LayerCtrlUpdate, FigureUpdateChangesFiguresButRecreatesAndMarksEveryObject)
{
    CCountedText* t = AddText(0, u"ab");
    CTestBlock* r = AddBlock(1, 4);
    const LONG nTextPen = t->GetPenSize();
    // Ids with the layer in front: 15000 is the first object of layer 0 and 25000 the first of
    // layer 1. A bare 5000 means the first object of the active layer.
    Select({10000 + 5000, 20000 + 5000});
    ClearMarks();
    CDrawInfo src;
    // Derived from the text's own pen size, so the new value is sure to differ from it and an
    // unchanged text can be told from an updated one.
    src.SetPenSize(nTextPen + 7);
    _KWK_UPDATE_FIGURE_PROPERTY up = {};
    up.nPenSize = 1;
    EXPECT_EQ(doc.SetActiveFigureProperty(&src, &up), 1);
    EXPECT_EQ(r->GetPenSize(), nTextPen + 7);
    EXPECT_EQ(t->GetPenSize(), nTextPen);
    // The text was rendered again and its layer marked although none of its attributes changed.
    EXPECT_EQ(t->m_nCreates, 1);
    EXPECT_EQ(r->m_nCreates, 1);
    EXPECT_EQ(layers[0]->GetObjectInvalid(), 1);
    EXPECT_EQ(layers[1]->GetObjectInvalid(), 1);
    EXPECT_EQ(doc.GetBackInvalid(), 1);  // layer 1 lies behind the active layer
    // The first selected object is a text: the figure defaults stay.
    EXPECT_NE(doc.GetDefaultInfoFigure()->GetPenSize(), nTextPen + 7);
}

TEST_F(LayerCtrlUpdate, DefaultsFollowTheFirstSelectedObject)
{
    CDrawInfo src;
    src.SetCopyMode(2);
    _KWK_UPDATE_PROPERTY up = {};
    up.nCopyMode = 1;

    // An edited text gives its attributes to the caret record of the default text.
    CCountedText* t = AddText(0, u"ab");
    t->SetEdit(1);
    t->SetSel(0, -1);
    // Read before the update, to show that only the caret record takes the new copy mode while the
    // default text's own value stays.
    const LONG nDefaultCopy = doc.GetDefaultText()->GetCopyMode();
    Select({5000});
    ASSERT_EQ(doc.SetActiveObjectProperty(&src, &up), 1);
    EXPECT_EQ(doc.GetDefaultText()->GetCaretDrawInfo()->GetCopyMode(), 2);
    EXPECT_EQ(doc.GetDefaultText()->GetCopyMode(), nDefaultCopy);

    // An open group with two selected members: its first selected member.
    CTestBlock* a = Block(4, 0, 0, 10, 10);
    CTestBlock* b = Block(4, 0, 0, 10, 10);
    a->SetPenSize(3);
    b->SetPenSize(9);
    CTestGroup* g = GroupOf({a, b});
    // Member 1 is picked before member 0, so the first selected member is b. The figure defaults
    // must then show its pen size 9 and not the 3 of a, though both members take the update.
    g->Pick({1, 0});
    layers[0]->AddObject(g);
    Select({5001});
    ASSERT_EQ(doc.SetActiveObjectProperty(&src, &up), 1);
    EXPECT_EQ(a->GetCopyMode(), 2);
    EXPECT_EQ(b->GetCopyMode(), 2);
    EXPECT_EQ(doc.GetDefaultInfoFigure()->GetPenSize(), 9);

    // A closed group leaves the defaults.
    g->SetOpen(0);
    // A new pen size that the defaults have not seen: had they followed the closed group's member,
    // they would read 12 instead of the earlier 9.
    b->SetPenSize(12);
    ASSERT_EQ(doc.SetActiveObjectProperty(&src, &up), 1);
    EXPECT_EQ(doc.GetDefaultInfoFigure()->GetPenSize(), 9);
    EXPECT_EQ(g->GetCopyMode(), 2);  // the closed group took the update itself

    // A first id that no longer resolves: the others are updated, the result is 0.
    src.SetCopyMode(1);
    // The layer holds only 5000 and 5001, so 5009 finds nothing. The group still goes from copy
    // mode 2 to 1, so a result of 0 does not mean that nothing was changed.
    Select({5009, 5001});
    EXPECT_EQ(doc.SetActiveObjectProperty(&src, &up), 0);
    EXPECT_EQ(g->GetCopyMode(), 1);
}

TEST_F(LayerCtrlUpdate, SlidesAndRefresh)
{
    CTestBlock* r = AddBlock(0, 4);
    CCptDrawSlide src;
    _KWK_SLIDE_UPDATE up = {};
    Select({5000});
    // The only selected object is a plain block, so the slide update finds nothing to work on: the
    // result is 0 and the block is not rendered.
    EXPECT_EQ(doc.SetActiveSlide(&src, &up), 0);
    EXPECT_EQ(r->m_nCreates, 0);

    // Refresh reaches locked objects too; the selected members of an open group first.
    r->SetLock(2);
    CTestBlock* m = Block(4, 0, 0, 10, 10);
    m->m_nCreates = 0;
    CTestGroup* g = GroupOf({m});
    g->Pick({0});
    layers[1]->AddObject(g);
    Select({5000, 20000 + 5000});
    ClearMarks();
    EXPECT_EQ(doc.RefreshActiveObject(), 1);
    EXPECT_EQ(r->m_nCreates, 1);
    // Once in total, even though the member's group is part of the same refresh.
    EXPECT_EQ(m->m_nCreates, 1);
    EXPECT_EQ(layers[0]->GetObjectInvalid(), 1);
    EXPECT_EQ(layers[1]->GetObjectInvalid(), 1);
    Select({});
    EXPECT_EQ(doc.RefreshActiveObject(), 0);
}

TEST_F(LayerCtrlUpdate, CommonTextAttributes)
{
    int v[10];
    auto check = [&] { return doc.CheckAcitveTextProperty(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]); };
    auto all = [&](int n) {
        for (int x : v)
            if (x != n) return false;
        return true;
    };
    // Filled with a value the check does not give, so that reading 1 everywhere proves all ten
    // outputs were written even though the result is 0.
    for (int& x : v) x = 7;
    EXPECT_EQ(check(), 0);
    EXPECT_TRUE(all(1));

    CCountedText* a = AddText(0, u"abcd");
    CCountedText* b = AddText(0, u"abcd");
    AddBlock(0, 9);
    // A block among the selected objects makes the result 0, whether it comes last, as here, or
    // first, as in the next selection.
    Select({5000, 5002});
    EXPECT_EQ(check(), 0);
    Select({5002, 5000});
    EXPECT_EQ(check(), 0);

    struct {
        const char* what;
        double dDelta;
        int nCommon;
    } distort[] = {{"1e-5 apart", 0.00001, 1}, {"1e-4 apart", 0.0001, 0}};
    // Distortions are compared with a tolerance between the two steps: 0.25 and 0.25001 count as
    // common, 0.25 and 0.2501 do not. The neighbouring output v[9] stays common in both cases.
    for (const auto& c : distort) {
        SCOPED_TRACE(c.what);
        a->SetDistortX(0.25);
        b->SetDistortX(0.25 + c.dDelta);
        Select({5000, 5001});
        EXPECT_EQ(check(), 1);
        EXPECT_EQ(v[8], c.nCommon);
        EXPECT_EQ(v[9], 1);
    }
    b->SetDistortX(0.25);

    // The first two characters of b are larger: compared unless b's edit
    // range starts at the third.
    b->SetEdit(1);
    b->SetSel(0, 2);
    // Applies to the range selected just before, so the first two characters grow by 12 and the
    // last two keep the size they share with a.
    b->SetCaretFontSize(b->GetCaretFontSize() + 12, 0);
    b->SetSel(2, -1);
    // With editing off the selection no longer limits the comparison, so the larger characters
    // count and v[1] becomes 0. Switching editing on again with the same range brings it back to
    // 1.
    b->SetEdit(0);
    Select({5000, 5001});
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[0], 1);
    b->SetEdit(1);
    b->SetSel(2, -1);
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(v[1], 1);
}

// ---- grouping -----------------------------------------------------------------------------

TEST_F(LayerCtrlUpdate, GroupingASingleObject)
{
    struct {
        const char* what;
        bool bGroupSelected;
        int nType, nLimit, nResult;
    } cases[] = {
        {"rectangle, limit 0", false, 0, 0, 1},
        {"rectangle, limit 1", false, 0, 1, 0},
        {"group, type 0", true, 0, 0, 0},
        {"group, cut-out", true, 2, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerCtrl d;
        MakeDocument(d, 1);
        // The cast gives the conditional a common type: pointers to the two test classes do not
        // convert to each other, but both convert to the base.
        CCptDrawObject* p = c.bGroupSelected ? static_cast<CCptDrawObject*>(GroupOf({Block(4, 0, 0, 5, 5)}))
                                             : Block(4, 0, 0, 5, 5);
        d.GetLayer(0)->AddObject(p);
        d.GetActiveObjectArray() = {5000};
        EXPECT_EQ(d.GroupActiveObject(c.nType, c.nLimit), c.nResult);
        ASSERT_EQ(d.GetActiveObjectCnt(), 1);
        // The id holds in both outcomes: after a success 5000 names the new group around p, after
        // a refusal it still names p itself.
        EXPECT_EQ(d.GetActiveObjectArray()[0], 5000u);
        auto* g = dynamic_cast<CCptDrawGroup*>(d.GetLayer(0)->GetObjectW(5000));
        if (c.nResult == 1) {
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->GetObjectCnt(), 1);
            EXPECT_EQ(g->GetObjectW(0), p);
            EXPECT_EQ(g->GetCutoutTarget(), c.nType == 2 ? 1 : 0);
        } else {
            EXPECT_EQ(d.GetLayer(0)->GetObjectW(5000), p);
        }
    }
}

TEST_F(LayerCtrlUpdate, GroupingKeepsDrawingOrderAndTakesTheLowestPlace)
{
    CTestBlock* b[5];
    for (auto& p : b) p = AddBlock(0, 4);
    // Selected in reverse on purpose: the members must still come out as b[1], b[3], and the group
    // must take 5001. Two of five objects leave and one group comes in, which makes four, so b[4]
    // moves down from 5004 to 5003.
    Select({5003, 5001});
    EXPECT_EQ(doc.GroupActiveObject(1, 0), 1);
    ASSERT_EQ(layers[0]->GetObjectMax(), 4);
    auto* g = dynamic_cast<CCptDrawGroup*>(layers[0]->GetObjectW(5001));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetClippingMask(), 1);
    ASSERT_EQ(g->GetObjectCnt(), 2);
    EXPECT_EQ(g->GetObjectW(0), b[1]);
    EXPECT_EQ(g->GetObjectW(1), b[3]);
    EXPECT_EQ(layers[0]->GetObjectW(5000), b[0]);
    EXPECT_EQ(layers[0]->GetObjectW(5002), b[2]);
    EXPECT_EQ(layers[0]->GetObjectW(5003), b[4]);
    EXPECT_EQ(doc.GetActiveObjectArray(), std::vector<UINT>{5001});
    EXPECT_EQ(b[1]->m_nKills, 1);
}

TEST_F(LayerCtrlUpdate, AnimeFramesAreGroupedOnlyIn3DLayers)
{
    CTestBlock* obj = AddBlock(0, 4);
    CTestBlock* anime = Block(12, 0, 0, 5, 5);
    layers[0]->AddAnime(anime);
    // 3000 is the layer's first anime frame. Outside a 3D layer the call returns 0 and leaves the
    // frame where it is, yet the selection is emptied.
    Select({3000});
    EXPECT_EQ(doc.GroupActiveObject(0, 0), 0);
    EXPECT_TRUE(doc.GetActiveObjectArray().empty());
    EXPECT_EQ(layers[0]->GetAnimeMax(), 1);
    EXPECT_EQ(layers[0]->GetObjectMax(), 1);

    layers[0]->SetLayerMode(2);
    // The frame is selected first, but the group goes into the object list at 5000 and the frame
    // leaves the anime list.
    Select({3000, 5000});
    EXPECT_EQ(doc.GroupActiveObject(0, 0), 1);
    EXPECT_EQ(layers[0]->GetAnimeMax(), 0);
    auto* g = dynamic_cast<CCptDrawGroup*>(layers[0]->GetObjectW(5000));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->GetObjectCnt(), 2);
    EXPECT_EQ(g->GetObjectW(0), obj);  // objects first, then anime frames
    EXPECT_EQ(g->GetObjectW(1), anime);
}

TEST_F(LayerCtrlUpdate, UngroupingPutsMembersInTheirGroupsPlaces)
{
    CTestBlock* m[5];
    for (auto& p : m) p = Block(4, 0, 0, 5, 5);
    layers[0]->AddObject(GroupOf({m[0], m[1]}));
    CTestBlock* x = AddBlock(0, 4);
    layers[0]->AddObject(GroupOf({m[2], m[3], m[4]}));
    CCptDrawSlide* piece = new CCptDrawSlide;
    layers[0]->AddOutSlide(piece, 1);
    // Groups at 5000 and 5002 with x between them, selected out of order. The first group's two
    // members push x to 5002, and the second group's three then fill 5003 to 5005. The new
    // selection comes out ascending and leaves out x, which was never selected.
    Select({5002, 7000, 5000});
    EXPECT_EQ(doc.UnGroupActiveObject(), 1);
    const std::vector<CCptDrawObject*> expected = {m[0], m[1], x, m[2], m[3], m[4]};
    ASSERT_EQ(layers[0]->GetObjectMax(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(layers[0]->GetObjectW(5000 + i), expected[size_t(i)]) << i;
    // The out-slide piece keeps its number.
    EXPECT_EQ(doc.GetActiveObjectArray(), (std::vector<UINT>{5000, 5001, 5003, 5004, 5005, 7000}));
    EXPECT_EQ(layers[0]->GetObjectInvalid(), 1);
}

TEST_F(LayerCtrlUpdate, AnOpenGroupDissolvesItsSelectedNestedGroups)
{
    CTestBlock* a = Block(4, 0, 0, 5, 5);
    CTestBlock* b = Block(4, 0, 0, 5, 5);
    CTestBlock* c = Block(4, 0, 0, 5, 5);
    CTestGroup* inner = GroupOf({a, b});
    CTestGroup* outer = GroupOf({inner, c});
    outer->Pick({0});
    layers[0]->AddObject(outer);
    Select({5000});
    // With the outer group open, the call works on its picked member instead of on the group
    // itself. The outer group keeps its place and id, and its count goes from 2 to 3: inner
    // leaves, a and b take its place, and c follows them.
    EXPECT_EQ(doc.UnGroupActiveObject(), 1);
    EXPECT_EQ(doc.GetActiveObjectArray(), std::vector<UINT>{5000});
    EXPECT_EQ(layers[0]->GetObjectW(5000), outer);
    ASSERT_EQ(outer->GetObjectCnt(), 3);
    EXPECT_EQ(outer->GetObjectW(0), a);
    EXPECT_EQ(outer->GetObjectW(1), b);
}

TEST_F(LayerCtrlUpdate, AllEcoCreateRendersExactlyTheUnrenderedObjects)
{
    // Set on the class and not on this document, so it holds for every object the test makes.
    CDrawInfo::SetEcoMode(1);
    CTestBlock* done = AddBlock(0, 4);
    done->SetCreated(1);
    CTestBlock* top = AddBlock(1, 4);
    CTestBlock* deep = Block(4, 0, 0, 5, 5);
    CTestBlock* doneDeep = Block(4, 0, 0, 5, 5);
    CTestBlock* anime = Block(12, 0, 0, 5, 5);
    CTestGroup* inner = GroupOf({deep, doneDeep});
    CTestGroup* outer = GroupOf({inner});
    layers[1]->AddObject(outer);
    layers[1]->AddAnime(anime);
    // These three lie at different depths: directly in the layer, two groups down, and in the
    // anime list. Each is set to unrendered with rendering disabled, so the call has to enable it
    // for the time of the render.
    for (CTestBlock* p : {top, deep, anime}) {
        p->SetCreated(0);
        p->SetEnableCreate(0);
        p->m_nCreates = 0;
    }
    doneDeep->m_nCreates = 0;
    ClearMarks();
    doc.AllEcoCreate();
    for (CTestBlock* p : {top, deep, anime}) {
        EXPECT_EQ(p->IsCreated(), 1);
        EXPECT_EQ(p->m_nCreates, 1);
        EXPECT_EQ(p->GetEnableCreate(), 0);  // given back
    }
    EXPECT_EQ(done->m_nCreates, 0);
    EXPECT_NE(inner->IsCreated(), 0);
    EXPECT_NE(outer->IsCreated(), 0);
    EXPECT_EQ(layers[0]->GetAnimeInvalid(), 1);
    EXPECT_EQ(doc.GetFrontInvalid(), 1);
    EXPECT_EQ(doc.GetBackInvalid(), 1);
}

TEST_F(LayerCtrlUpdate, RenewObjectSearchesOneGroupLevel)
{
    CTestBlock* member = Block(4, 0, 0, 5, 5);
    CTestBlock* deep = Block(4, 0, 0, 5, 5);
    CTestGroup* inner = GroupOf({deep});
    CTestGroup* g = GroupOf({member, inner});
    layers[1]->AddObject(g);
    member->m_nCreates = deep->m_nCreates = 0;
    ClearMarks();

    // Tried before the direct member, while the marks are still clear: deep lies two groups down,
    // is not found, and so is neither rendered nor marks anything.
    doc.RenewObject(deep);
    EXPECT_EQ(deep->m_nCreates, 0);
    EXPECT_EQ(layers[1]->GetObjectInvalid(), 0);
    EXPECT_EQ(doc.GetInvalidate(), 0);

    doc.RenewObject(member);
    // At least one render is asked for; the exact number is left open.
    EXPECT_GE(member->m_nCreates, 1);
    EXPECT_EQ(layers[1]->GetObjectInvalid(), 1);
    EXPECT_EQ(doc.GetInvalidate(), 1);
    // Layer 1 lies behind the active layer 0, so the back picture is the one to be composed again.
    EXPECT_EQ(doc.GetBackInvalid(), 1);
}
