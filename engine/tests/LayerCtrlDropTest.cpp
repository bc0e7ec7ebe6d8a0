#include "engine/layers/LayerCtrl.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/tests/LayerDocFixture.h"

namespace {

CString Tag(char c) { return CString(std::string(1, c)); }

std::string Letters(const std::vector<CCptDrawObject*>& a)
{
    std::string s;
    for (CCptDrawObject* p : a) s += p->GetTagName().IsEmpty() ? '?' : p->GetTagName().ToUtf8()[0];
    return s;
}

// A three-layer document whose objects are named by one letter each.
struct Doc {
    Doc() { MakeDocument(ctrl, 3); }
    std::vector<UINT> Ids() { return ctrl.GetActiveObjectArray(); }
    std::string Order(int nLayer = 0) { return Letters(ctrl.GetLayer(nLayer)->GetObjectsArray()); }
    CTestBlock* Make(char c, LONG nType = 4)
    {
        CTestBlock* p = Block(nType, 0, 0, 10, 10);
        p->SetTagName(Tag(c));
        return p;
    }
    void Add(int nLayer, const char* psz)
    {
        for (; *psz; ++psz) ctrl.GetLayer(nLayer)->AddObject(Make(*psz));
    }
    CTestGroup* MakeGroup(char c, const char* pszMembers)
    {
        auto* g = new CTestGroup;
        g->SetTagName(Tag(c));
        g->SetOpen(1);
        for (; *pszMembers; ++pszMembers) g->AddGroup(Make(*pszMembers));
        return g;
    }
    void Select(std::initializer_list<UINT> ids)
    {
        ctrl.UnSelectAllObject();
        for (UINT id : ids) ctrl.SelectObject(id, 1);
    }
    CLayerCtrl ctrl;
};

TEST(LayerCtrlDrop, DropPathsInOneLayer)
{
    struct Case {
        const char* path;
        int after;
        const char* order;
        std::vector<UINT> selected;
    } cases[] = {
        // The caught objects shift a target that lies behind them.
        {"00005004", 0, "acbde", {5002, 5003}},
        {"00005000", 1, "abdce", {5001, 5002}},
        // Only the layer: the start, or the end with after.
        {"0000", 0, "bdace", {5000, 5001}},
        {"0000", 1, "acebd", {5003, 5004}},
    };
    for (const Case& c : cases) {
        Doc d;
        d.Add(0, "abcde");
        d.Select({5001, 5003});
        EXPECT_EQ(d.ctrl.DropActiveObject2(CString(c.path), c.after), 1) << c.path;
        EXPECT_EQ(d.Order(), c.order) << c.path;
        EXPECT_EQ(d.Ids(), c.selected) << c.path;
    }
}

TEST(LayerCtrlDrop, DropPathToAnotherLayerAndRefusals)
{
    Doc d;
    d.Add(0, "ab");
    d.Add(2, "xy");
    d.Select({5000, 5001});
    EXPECT_EQ(d.ctrl.DropActiveObject2(u"0002", 1), 1);
    EXPECT_EQ(d.Order(0), "");
    EXPECT_EQ(d.Order(2), "xyab");
    EXPECT_EQ(d.ctrl.GetActiveLayer(), 2);
    EXPECT_EQ(d.Ids(), (std::vector<UINT>{5002, 5003}));

    // Two kinds: a slide piece and an object.
    Doc m;
    m.Add(0, "ab");
    m.ctrl.GetLayer(0)->GetSlideInArray().push_back(m.Make('s', 11));
    m.ctrl.GetActiveObjectArray() = {1000, 5001};
    EXPECT_EQ(m.ctrl.DropActiveObject2(u"00005000", 0), 0);
    EXPECT_EQ(m.Order(), "ab");
    EXPECT_EQ(m.ctrl.GetLayer(0)->GetSlideInArray().size(), 1u);

    // A layer that does not exist takes nothing out.
    m.Select({5001});
    EXPECT_EQ(m.ctrl.DropActiveObject2(u"00095000", 0), 0);
    EXPECT_EQ(m.Order(), "ab");
}

TEST(LayerCtrlDrop, DropPathPastTheLastMemberAppendsToTheGroup)
{
    Doc d;
    d.Add(0, "ab");
    CTestGroup* g = d.MakeGroup('g', "klm");
    d.ctrl.GetLayer(0)->AddObject(g);
    d.Select({5000, 5001});
    EXPECT_EQ(d.ctrl.DropActiveObject2(u"000050020007", 0), 1);
    EXPECT_EQ(d.Order(), "g");
    EXPECT_EQ(Letters(g->GetGroupArray()), "klmab");
    EXPECT_EQ(d.Ids(), (std::vector<UINT>{5000}));
    ASSERT_EQ(g->GetActiveObjectCnt(), 2);
    EXPECT_EQ(g->GetActiveObjectNo(0), 3u);
    EXPECT_EQ(g->GetActiveObjectNo(1), 4u);
}

TEST(LayerCtrlDrop, MoveToAnotherLayer)
{
    Doc d;
    d.Add(0, "abc");
    d.Add(2, "xy");
    d.Select({5001, 5002});
    EXPECT_EQ(d.ctrl.DropActiveObject(2, 0), 1);
    EXPECT_EQ(d.Order(0), "a");
    EXPECT_EQ(d.Order(2), "bcxy");
    EXPECT_EQ(d.Ids(), (std::vector<UINT>{5000, 5001}));
    EXPECT_EQ(d.ctrl.GetActiveLayer(), 2);

    Doc s;
    s.Add(0, "ab");
    s.Select({5000});
    EXPECT_EQ(s.ctrl.DropActiveObject(0, 0), 0);
    EXPECT_EQ(s.Order(), "ab");
}

TEST(LayerCtrlDrop, PathToPath)
{
    struct Case {
        const char* source;
        const char* target;
        int result;
        const char* order;     // top level, then the group's members after '|'
        std::vector<UINT> selected;
    } cases[] = {
        {"5000", "5003", 1, "bcage|kl", {5002}},
        {"5004", "5000", 1, "eabcg|kl", {5000}},
        {"5000", "50030001", 1, "bcge|kal", {5002}},
        // Into itself or its own members.
        {"5003", "5003", 0, "abcge|kl", {5001}},
        {"5003", "50030001", 0, "abcge|kl", {5001}},
        // Targets that lead to no place: the document and the selection stay.
        {"5000", "50030009", 0, "abcge|kl", {5001}},
        {"5004", "50030009", 0, "abcge|kl", {5001}},
        {"5004", "500000010000", 0, "abcge|kl", {5001}},
    };
    for (const Case& c : cases) {
        Doc d;
        d.Add(0, "abc");
        CTestGroup* g = d.MakeGroup('g', "kl");
        d.ctrl.GetLayer(0)->AddObject(g);
        d.Add(0, "e");
        d.Select({5001});
        CString src(c.source), dst(c.target);
        EXPECT_EQ(d.ctrl.DropActiveObject(src, dst), c.result) << c.source << " " << c.target;
        EXPECT_EQ(d.Order() + "|" + Letters(g->GetGroupArray()), c.order) << c.source << " " << c.target;
        EXPECT_EQ(d.Ids(), c.selected) << c.source << " " << c.target;
    }
}

TEST(LayerCtrlDrop, PathThroughAPictureFindsNothing)
{
    Doc d;
    d.Add(0, "ab");
    d.ctrl.GetLayer(0)->AddObject(d.Make('p', 9));
    CLayer* pLayer = d.ctrl.GetLayer(0);
    EXPECT_EQ(CLayerCtrl::GetDropActiveObject(u"50020001", pLayer), nullptr);
    EXPECT_EQ(CLayerCtrl::GetDropActiveObject(u"5002", pLayer)->GetTagName(), CString(u"p"));
    EXPECT_EQ(CLayerCtrl::RemoveDropActiveObject(u"50020001", pLayer), 0);
    EXPECT_EQ(CLayerCtrl::InsertDropActiveObject(u"50020000", pLayer, nullptr), 0);
}

} // namespace
