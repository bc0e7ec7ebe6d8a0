/*
 * Checks how the layer controller handles logos: numbering them and giving them sample paths,
 * changing one by its number, aligning, spacing and edge size, and also listing, finding and
 * re-rendering objects. The counting subclasses raise a number on every Create call and, if given
 * a log, append themselves to it, so a test can see whether objects were rendered and in which
 * order. The fixture sets the static sample folder before each test and changes it again
 * afterwards. Tests hand heap objects to a layer or group and keep the raw pointers for their
 * checks.
 */
#include "engine/layers/LayerCtrl.h"

#include <gtest/gtest.h>

#include "engine/objects/CptDrawLogo.h"
#include "engine/tests/LayerDocFixture.h"

namespace {

// A logo that counts its renders and records their order.
class CCountLogo : public CCptDrawLogo {
public:
    // The log is borrowed and must outlive the logo. Without one, only the count is kept.
    explicit CCountLogo(std::vector<CCptDrawObject*>* pLog = nullptr) : m_pLog(pLog) {}
    int Create() override
    {
        ++m_nCreates;
        if (m_pLog) m_pLog->push_back(this);
        return CCptDrawLogo::Create();
    }
    int m_nCreates = 0;
    std::vector<CCptDrawObject*>* m_pLog;
};

// Counts a group in the same way, so a test can follow a re-render from a member up to the groups
// around it.
class CCountGroup : public CTestGroup {
public:
    explicit CCountGroup(std::vector<CCptDrawObject*>* pLog = nullptr) : m_pLog(pLog) {}
    int Create() override
    {
        ++m_nCreates;
        // Noted before the base call, so anything rendered from inside that call would stand after
        // the group in the log.
        if (m_pLog) m_pLog->push_back(this);
        return CTestGroup::Create();
    }
    int m_nCreates = 0;
    std::vector<CCptDrawObject*>* m_pLog;
};

// Returns a logo that has not been rendered. The setters leave m_nCreates at 0, which later checks
// rely on.
CCountLogo* Logo(double x, double y, double w, double h)
{
    auto* p = new CCountLogo;
    p->SetLogoX(x), p->SetLogoY(y), p->SetLogoW(w), p->SetLogoH(h);
    return p;
}

class LayerCtrlLogo : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeDocument(doc, 2);
        // Set on the class and not on the document, so the folder would outlast the test without
        // the call in TearDown.
        CCptDrawLogo::SetSampleDir(u"C:\\Logos");
    }
    void TearDown() override { CCptDrawLogo::SetSampleDir(u""); }
    CLayer* L(int i) { return doc.GetLayer(i); }
    CLayerCtrl doc;
};

// Numbers follow the walk through the layers and into groups: a in layer 0 gets 1, b inside the
// group in layer 1 gets 2, and c behind that group gets 3.
TEST_F(LayerCtrlLogo, NumberingGivesUnnamedLogosTheSampleOnce)
{
    CCountLogo* a = Logo(0, 0, 10, 10);
    CCountLogo* b = Logo(0, 0, 10, 10);
    CCountLogo* c = Logo(0, 0, 10, 10);
    // A logo with an ID and a path of its own still takes a number, but its path must stay.
    b->SetLogoID(u"station");
    b->SetLogoPath(u"D:\\own.tga");
    // The sample path in other case counts as the same.
    c->SetLogoPath(u"c:\\LOGOS\\3.TGA");
    L(0)->AddObject(a);
    auto* g = new CCountGroup;
    g->AddGroup(b);
    L(1)->AddObject(g);
    L(1)->AddObject(c);
    // A logo in a slide list is the piece's own.
    CCountLogo* s = Logo(0, 0, 10, 10);
    L(0)->GetSlideInArray().push_back(s);

    doc.UpdateLogoObject(0);
    EXPECT_EQ(a->GetLogoNo(), 1);
    EXPECT_EQ(b->GetLogoNo(), 2);
    EXPECT_EQ(c->GetLogoNo(), 3);
    EXPECT_EQ(a->GetLogoPath(), CString(u"C:\\Logos\\1.tga"));
    EXPECT_EQ(b->GetLogoPath(), CString(u"D:\\own.tga"));
    EXPECT_EQ(c->GetLogoPath(), CString(u"c:\\LOGOS\\3.TGA"));
    // The slide-in logo keeps number 0 and is missing from the count of 3.
    EXPECT_EQ(s->GetLogoNo(), 0);
    EXPECT_EQ(doc.CountLogo(), 3);
    EXPECT_EQ(g->m_nCreates, 1);
    EXPECT_EQ(c->m_nCreates, 1);

    // The second run finds numbers and paths in place, so no count may rise and the cleared layer
    // mark must stay 0.
    const int creates[] = {a->m_nCreates, b->m_nCreates, c->m_nCreates, g->m_nCreates};
    L(0)->SetObjectInvalid(0);
    doc.UpdateLogoObject(0);
    EXPECT_EQ(a->m_nCreates, creates[0]);
    EXPECT_EQ(b->m_nCreates, creates[1]);
    EXPECT_EQ(c->m_nCreates, creates[2]);
    EXPECT_EQ(g->m_nCreates, creates[3]);
    EXPECT_EQ(L(0)->GetObjectInvalid(), 0);
}

TEST_F(LayerCtrlLogo, ChangeDataOfTheNthLogo)
{
    CCountLogo* a = Logo(0, 0, 10, 10);
    CCountLogo* b = Logo(0, 0, 10, 10);
    L(0)->AddObject(a);
    auto* g = new CCountGroup;
    g->AddGroup(b);
    L(0)->AddObject(g);

    // Number 2 is b, because the count goes into the group. The colour splits into the bytes 0x80,
    // 0x10, 0x20 and 0x30 for solid[0] to solid[3], and the edge 3 goes into nSizeX alone.
    doc.ChangeLogoData(2, u"id2", u"x.tga", true, 3, 0x80102030);
    EXPECT_EQ(a->m_nCreates, 0);
    EXPECT_EQ(b->GetLogoID(), CString(u"id2"));
    EXPECT_EQ(b->GetLogoPath(), CString(u"x.tga"));
    EXPECT_TRUE(b->GetIsMono());
    EXPECT_EQ(g->m_nCreates, 1);
    const _KWK_DECORATE d = b->GetDecorate(0);
    EXPECT_EQ(d.nKind, 1);
    EXPECT_EQ(d.brush.nKind, 3);
    EXPECT_EQ(d.brush.solid[0], 0x80);
    EXPECT_EQ(d.brush.solid[1], 0x10);
    EXPECT_EQ(d.brush.solid[2], 0x20);
    EXPECT_EQ(d.brush.solid[3], 0x30);
    EXPECT_EQ(d.nSizeX, 3);
    EXPECT_EQ(d.nSizeY, 0);

    // A negative edge keeps the decorations.
    doc.ChangeLogoData(2, u"id3", u"y.tga", false, -1, 0);
    EXPECT_EQ(b->GetDecorate(0).nSizeX, 3);

    // With two logos, number 5 matches none, so both IDs stay.
    doc.ChangeLogoData(5, u"none", u"z.tga", false, 1, 0);
    EXPECT_EQ(a->GetLogoID(), CString(u""));
    EXPECT_EQ(b->GetLogoID(), CString(u"id3"));
}

TEST_F(LayerCtrlLogo, OperateOnAllLogos)
{
    // Size: the first logo in walk order is the reference without a
    // selected logo.
    CCountLogo* a = Logo(0, 0, 40, 20);
    CCountLogo* b = Logo(100, 100, 20, 10);
    L(0)->AddObject(a);
    L(0)->AddObject(b);
    EXPECT_TRUE(doc.OperateLogoObjects(0));
    EXPECT_DOUBLE_EQ(a->GetLogoW(), 40);
    EXPECT_DOUBLE_EQ(a->GetLogoH(), 20);
    // b takes the size of a about its own centre (110, 105): 110 - 40 / 2 = 90 and 105 - 20 / 2 =
    // 95.
    EXPECT_DOUBLE_EQ(b->GetLogoX(), 90);
    EXPECT_DOUBLE_EQ(b->GetLogoY(), 95);
    EXPECT_DOUBLE_EQ(b->GetLogoW(), 40);
    EXPECT_DOUBLE_EQ(b->GetLogoH(), 20);

    // Two logos are not spaced.
    EXPECT_FALSE(doc.OperateLogoObjects(2));
    EXPECT_DOUBLE_EQ(b->GetLogoY(), 95);

    CLayerCtrl three;
    MakeDocument(three, 1);
    CCountLogo* p[3] = {Logo(0, 0, 10, 10), Logo(0, 100, 10, 20), Logo(0, 200, 10, 10)};
    for (CCountLogo* l : p) three.GetLayer(0)->AddObject(l);
    EXPECT_TRUE(three.OperateLogoObjects(2));
    EXPECT_DOUBLE_EQ(p[0]->GetLogoY(), 0);
    // The outer logos stay and the middle one gets a gap of 85 on both sides: 0 + 10 + 85 = 95 and
    // 95 + 20 + 85 = 200.
    EXPECT_DOUBLE_EQ(p[1]->GetLogoY(), 95);
    EXPECT_DOUBLE_EQ(p[2]->GetLogoY(), 200);

    // Centre x of the reference.
    EXPECT_TRUE(three.OperateLogoObjects(3));
    // The three logos share x 0 and width 10, so centring moves nothing, yet the call answers
    // true.
    EXPECT_DOUBLE_EQ(p[1]->GetLogoX(), 0);
}

// Without a logo, or with a negative edge, the call answers false and renders nothing. Edge 2
// renders the logo once.
TEST_F(LayerCtrlLogo, EdgeSize)
{
    EXPECT_FALSE(doc.ChangeLogoEdgeSize(0));
    CCountLogo* a = Logo(0, 0, 10, 10);
    L(0)->AddObject(a);
    EXPECT_FALSE(doc.ChangeLogoEdgeSize(-1));
    EXPECT_EQ(a->m_nCreates, 0);
    EXPECT_TRUE(doc.ChangeLogoEdgeSize(2));
    EXPECT_EQ(a->m_nCreates, 1);
}

TEST(LayerCtrlSearch, ListFindAndRefresh)
{
    CLayerCtrl doc;
    MakeDocument(doc, 2);
    std::vector<CCptDrawObject*> log;
    auto* outer = new CCountGroup(&log);
    auto* inner = new CCountGroup(&log);
    auto* member = new CCountLogo(&log);
    inner->AddGroup(member);
    outer->AddGroup(inner);
    doc.GetLayer(1)->AddObject(Block(4, 0, 0, 5, 5));
    doc.GetLayer(1)->AddObject(outer);
    // This logo has no tag or log and must not turn up in the logo list below.
    doc.GetLayer(1)->GetSlideInArray().push_back(new CCountLogo);

    std::vector<CCptDrawObject*> out;
    doc.ListUpObjects(10, 0, out);
    EXPECT_EQ(out, (std::vector<CCptDrawObject*>{outer, inner}));
    doc.ListUpLogoObjects(0, out);
    EXPECT_EQ(out, (std::vector<CCptDrawObject*>{member}));
    doc.ListUpLogoObjects(1, out);
    // The listing replaces the content of out: member from the call before is gone.
    EXPECT_TRUE(out.empty());

    // Both names match the search text, yet the object may be found only once.
    member->SetTagName(u"t");
    member->SetTagName2(u"t");
    out.clear();
    EXPECT_TRUE(doc.FindObject(u"t", out));
    EXPECT_EQ(out, (std::vector<CCptDrawObject*>{member}));
    // out still holds member from the search before, and the expected answer is true although no
    // tag here was set to this text.
    EXPECT_TRUE(doc.FindObject(u"nothing", out));

    doc.GetLayer(1)->SetObjectInvalid(0);
    // Drops whatever building the groups may have logged, so the log holds just the renders of
    // this update.
    log.clear();
    doc.UpdateObject(member);
    EXPECT_EQ(log, (std::vector<CCptDrawObject*>{member, inner, outer}));
    EXPECT_EQ(doc.GetLayer(1)->GetObjectInvalid(), 1);

    // loose is in no layer and has no log, so the empty log shows that no counting object of the
    // document was rendered in its place.
    CCountLogo loose;
    log.clear();
    doc.UpdateObject(&loose);
    EXPECT_TRUE(log.empty());
}

} // namespace
