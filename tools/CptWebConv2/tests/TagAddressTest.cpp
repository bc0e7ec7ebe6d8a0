/*
 * Checks how a tag address finds objects in a layered caption and how an operation is applied to
 * them. An address is either a name, written with a leading dot, or a path of tags separated by
 * dots. The Find functions return the objects with a flag and a layer for each, while
 * ApplyToTaggedObjects walks the caption itself and calls Record on each match. The fixture builds
 * one caption whose objects are known by short names, so a result can be compared as a string such
 * as "R1:1 G1:0". Render counters and invalid flags then show what a walk touched.
 */
#include "tools/CptWebConv2/TagAddress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawPicture.h"

namespace {

// Engine objects that count their renders.
class CCountedRect : public CCptDrawRect {
public:
    // Counts the call and still renders through the base class, so the object behaves as it would
    // in the engine.
    int Create() override { ++m_nCreates; return CCptDrawRect::Create(); }
    int m_nCreates = 0;
};
class CCountedGroup : public CCptDrawGroup {
public:
    int Create() override { ++m_nCreates; return CCptDrawGroup::Create(); }
    int m_nCreates = 0;
};

// A two-layer caption:
//   layer 0 objects: R1 price, G1 row[ R2 price, G2 cell[ R3 price ], G3 price[ R4 price ] ],
//                    P1 box (a picture), G5 frame[ R5 label ], R6 x/alt (second tag), G6 misc[ R7 price ]
//   layer 0 anime A1 price, in-slide S1 price, out-slide S2 price
//   layer 1 objects: L1 price
class TagAddress : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.Create(320, 180, nullptr, 1);
        // Adds layer 1; Create has already made layer 0, which the next line fetches.
        doc.AddLayer(u"");
        CLayer* pLayer = doc.GetLayer(0);
        pLayer->AddObject(Rect("R1", u"price"));
        CCountedGroup* g1 = Group("G1", u"row");
        g1->AddGroup(Rect("R2", u"price"));
        CCountedGroup* g2 = Group("G2", u"cell");
        g2->AddGroup(Rect("R3", u"price"));
        g1->AddGroup(g2);
        CCountedGroup* g3 = Group("G3", u"price");
        g3->AddGroup(Rect("R4", u"price"));
        g1->AddGroup(g3);
        pLayer->AddObject(g1);
        auto* p1 = new CCptDrawPicture;
        p1->SetTagName(u"box");
        names[p1] = "P1";
        pLayer->AddObject(p1);
        CCountedGroup* g5 = Group("G5", u"frame");
        g5->AddGroup(Rect("R5", u"label"));
        pLayer->AddObject(g5);
        CCountedRect* r6 = Rect("R6", u"x");
        r6->SetTagName2(u"alt");
        pLayer->AddObject(r6);
        CCountedGroup* g6 = Group("G6", u"misc");
        g6->AddGroup(Rect("R7", u"price"));
        pLayer->AddObject(g6);
        pLayer->AddAnime(Rect("A1", u"price"));
        pLayer->AddInSlide(Rect("S1", u"price"), 1);
        pLayer->AddOutSlide(Rect("S2", u"price"), 1);
        doc.GetLayer(1)->AddObject(Rect("L1", u"price"));
        // Everything is rendered once and the counters are cleared afterwards, so a test sees just
        // the renders its own walk causes.
        for (auto& [p, name] : names) p->Create();
        ResetCounts();
    }

    // Makes an object and registers it under its short name. The maps hold plain pointers for
    // lookup and delete nothing; the caller passes the object on to a layer or a group.
    CCountedRect* Rect(const char* pszName, const char16_t* pszTag)
    {
        auto* p = new CCountedRect;
        p->SetLeft(2), p->SetTop(2), p->SetRight(20), p->SetBottom(12);
        p->SetTagName(pszTag);
        names[p] = pszName;
        rects[pszName] = p;
        return p;
    }
    CCountedGroup* Group(const char* pszName, const char16_t* pszTag)
    {
        auto* p = new CCountedGroup;
        p->SetTagName(pszTag);
        names[p] = pszName;
        groups[pszName] = p;
        return p;
    }
    // Clears the render counters, the three invalid flags of each layer and the document's own
    // flag. A test that runs several walks calls it between them, or marks of the walk before
    // would remain.
    void ResetCounts()
    {
        for (auto& [n, p] : rects) p->m_nCreates = 0;
        for (auto& [n, p] : groups) p->m_nCreates = 0;
        for (CLayer* pLayer : doc.GetLayerArray()) {
            pLayer->SetObjectInvalid(0), pLayer->SetAnimeInvalid(0), pLayer->SetSlideInvalid(0);
        }
        doc.SetInvalidate(0);
    }
    int Creates(const std::string& name)
    {
        // Looked up with count first, since operator[] on a missing name would insert a null
        // pointer. A name in neither map makes at() throw.
        if (rects.count(name)) return rects[name]->m_nCreates;
        return groups.at(name)->m_nCreates;
    }
    // "R1:1 G1:0 ..." with the layer index after "@" where it is not 0.
    std::string Describe(const CTaggedObjects& found)
    {
        std::string s;
        for (size_t i = 0; i < found.objects.size(); ++i) {
            if (!s.empty()) s += ' ';
            // A pointer the fixture did not register shows as "?" and is not inserted into the
            // map.
            s += names.count(found.objects[i]) ? names[found.objects[i]] : "?";
            s += ':' + std::to_string(found.flags[i]);
            if (found.layers[i] != doc.GetLayer(0)) s += found.layers[i] == doc.GetLayer(1) ? "@1" : "@?";
        }
        return s;
    }
    // A command's tag address as the object commands resolve it.
    int Lookup(const CString& strAddress, CTaggedObjects& found, CString& strError)
    {
        // The leading dot decides the kind of lookup and is cut off: ".price" searches for the
        // name price, while "row.price" is split into row and price.
        if (IsTagNameAddress(strAddress))
            return FindTaggedObjectsByName(&doc, strAddress.Mid(1), found, strError);
        std::vector<CString> elements;
        SplitTagPath(strAddress, elements);
        return FindTaggedObjects(&doc, elements, found, strError);
    }

    CLayerCtrl doc;
    std::map<CCptDrawObject*, std::string> names;
    std::map<std::string, CCountedRect*> rects;
    std::map<std::string, CCountedGroup*> groups;
};

TEST(TagPath, SplitKeepsEmptyElements)
{
    // An empty text and a single dot give no elements at all. Otherwise each dot separates two
    // elements, either of which may be empty, so "a." has two and "a..b" three.
    const struct { const char16_t* text; std::vector<std::u16string> elements; } cases[] = {
        {u"", {}},
        {u".", {}},
        {u"price", {u"price"}},
        {u"box.price", {u"box", u"price"}},
        {u"a..b", {u"a", u"", u"b"}},
        {u"a.", {u"a", u""}},
        {u".a", {u"", u"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        // Filled beforehand to show that SplitTagPath empties its output.
        std::vector<CString> out = {u"stale"};
        SplitTagPath(c.text, out);
        ASSERT_EQ(out.size(), c.elements.size());
        for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].str(), c.elements[i]);
    }
    EXPECT_TRUE(IsTagNameAddress(u".price"));
    // A dot with nothing behind it names nothing, so it counts as a path, and that path has no
    // elements.
    EXPECT_FALSE(IsTagNameAddress(u"."));
    EXPECT_FALSE(IsTagNameAddress(u"price"));
}

TEST_F(TagAddress, LookupsFollowTheAddressRules)
{
    // Flag 1 marks an addressed object and flag 0 a group around it; inner groups come before
    // outer ones, as in "R3:1 G2:0 G1:0". The name search lists G3 but not R4, because a matching
    // group is not searched further. The path price does list R4 but not R3, which lies two groups
    // deep under a group with another tag.
    const struct {
        const char* what;
        const char16_t* address;
        int result;
        const char* found;
        const char16_t* error;   // null: not looked at (a found lookup may carry a miss on its way)
    } cases[] = {
        {"a name at any depth, not inside groups of that name", u".price", 1,
         "R1:1 R2:1 R3:1 G3:1 R7:1 A1:1 S1:1 S2:1 L1:1@1", nullptr},
        {"a one-element path: top level and members of top-level groups", u"price", 1,
         "R1:1 R2:1 R4:1 G3:1 G1:0 R7:1 G6:0 A1:1 S1:1 S2:1 L1:1@1", nullptr},
        {"a path through two groups", u"row.cell.price", 1, "R3:1 G2:0 G1:0", nullptr},
        {"a path to a group", u"row.price", 1, "R2:1 G3:1 G1:0", nullptr},
        {"a path through a picture", u"box.price", 0, "", u"グループオブジェクト以外[ box ]"},
        {"a path into a group without the name", u"frame.price", 0, "", u"タグ[ price ]が見つかりません。"},
        {"an unknown tag", u"nothing", 0, "", u"タグ[ nothing ]が見つかりません。"},
        {"an unknown name", u".nothing", 0, "", u"タグ[ nothing ]が見つかりません。"},
        {"an empty tag", u"", 0, "", u""},
        {"a single dot", u".", 0, "", u""},
        {"the second tag name", u"alt", 1, "R6:1", nullptr},
        {"the second tag name as a name", u".alt", 1, "R6:1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTaggedObjects found;
        found.Add(rects["R5"], 7, nullptr);   // outputs are emptied first
        CString strError;
        EXPECT_EQ(Lookup(c.address, found, strError), c.result);
        EXPECT_EQ(Describe(found), c.found);
        EXPECT_EQ(found.flags.size(), found.objects.size());
        EXPECT_EQ(found.layers.size(), found.objects.size());
        if (c.error) {
            EXPECT_EQ(strError.ToUtf8(), CString(c.error).ToUtf8());
        }
    }
}

TEST_F(TagAddress, MissTextsKeepTheFirstAndShowNoControlCharacters)
{
    // A not-found text is written only into an empty error string, so the first message survives.
    CTaggedObjects found;
    CString strError = u"earlier";
    EXPECT_EQ(Lookup(u"nothing", found, strError), 0);
    EXPECT_EQ(strError.ToUtf8(), "earlier");
    // The picture text replaces what was there.
    EXPECT_EQ(Lookup(u"box.price", found, strError), 0);
    EXPECT_EQ(strError.ToUtf8(), "グループオブジェクト以外[ box ]");

    // Emptied because the picture text would otherwise be kept. The carriage return and the line
    // feed each become one space, hence the two spaces in the expected text.
    strError.Empty();
    EXPECT_EQ(Lookup(u"no\r\nthing", found, strError), 0);
    EXPECT_EQ(strError.ToUtf8(), "タグ[ no  thing ]が見つかりません。");
}

// State that Record reads and fills during one walk. The names map belongs to the fixture and is
// only pointed to. codes scripts the answer for each object, visited collects the names in calling
// order, and made holds the copies added in this walk.
struct CWalkLog {
    std::map<CCptDrawObject*, std::string>* names;
    std::map<std::string, int> codes;   // per object; -1 when missing
    std::string visited{};
    bool bCopy = false;
    std::vector<CCptDrawObject*> made{};
};

// The operation handed to ApplyToTaggedObjects. It answers 0 for success, -1 for nothing done, or
// a failure code.
int Record(std::vector<CCptDrawObject*>& list, int nIndex, CCptDrawObject* p, void* pData)
{
    auto* log = static_cast<CWalkLog*>(pData);
    // The index must still point at the object, even after earlier calls have appended to the same
    // list.
    EXPECT_EQ(list[size_t(nIndex)], p);
    const bool bMade = std::find(log->made.begin(), log->made.end(), p) != log->made.end();
    // Copies are plain CCptDrawRect objects that the names map does not know: one made in this
    // walk is "copy", one left by an earlier walk "old-copy".
    const std::string name = bMade ? "copy" : log->names->count(p) ? (*log->names)[p] : "old-copy";
    if (!log->visited.empty()) log->visited += ' ';
    log->visited += name;
    if (log->bCopy) {
        // Copying casts to CCptDrawRect, so objects of another type, such as the group G3, are
        // passed over with -1.
        if (p->GetType() != 4) return -1;
        auto* pCopy = new CCptDrawRect(*static_cast<CCptDrawRect*>(p));
        log->made.push_back(pCopy);
        // Appending may move the vector's storage while the walk is in progress, so the walk must
        // go by index and not keep iterators across the call.
        list.push_back(pCopy);
        return 0;
    }
    auto it = log->codes.find(name);
    return it == log->codes.end() ? -1 : it->second;
}

TEST_F(TagAddress, ApplyWalkCombinesTheOperationsResults)
{
    // One 0 makes the whole walk succeed, even when a later object fails, as with S1 answering 0
    // and L1 answering 4. Without a success the last failure counts: R1 with 3 and then A1 with 6
    // give 6. Answers of -1 are ignored, and if nothing else came back the result is 2. R4 is
    // absent from the visits because its group G3 matches price itself.
    const struct {
        const char* what;
        int byName;
        const char16_t* path;
        std::map<std::string, int> codes;
        int result;
        const char* visited;
    } cases[] = {
        {"a one-element path walks every depth", 0, u"price", {}, 2, "R1 R2 R3 G3 R7 A1 S1 S2 L1"},
        {"one success wins", 0, u"price", {{"R1", 3}, {"S1", 0}, {"L1", 4}}, 0, "R1 R2 R3 G3 R7 A1 S1 S2 L1"},
        {"the last layer's failure", 0, u"price", {{"R1", 3}, {"L1", 4}}, 4, "R1 R2 R3 G3 R7 A1 S1 S2 L1"},
        {"the last list's failure", 0, u"price", {{"R1", 3}, {"A1", 6}}, 6, "R1 R2 R3 G3 R7 A1 S1 S2 L1"},
        {"a.b also reaches b in a top-level group not tagged a", 0, u"row.price", {{"R7", 0}}, 0, "R2 G3 R7"},
        // Walked groups not tagged box are searched at the next level.
        {"a path through a picture", 0, u"box.price", {{"R2", 5}}, 5, "R2 G3 R7"},
        {"by name", 1, u"price", {{"R3", 0}}, 0, "R1 R2 R3 G3 R7 A1 S1 S2 L1"},
        {"nothing of that name", 1, u"nothing", {}, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CWalkLog log{&names, c.codes, {}};
        std::vector<CString> elements;
        // A name goes in as a single element and is not split at dots.
        if (c.byName) elements.push_back(c.path);
        else SplitTagPath(c.path, elements);
        EXPECT_EQ(ApplyToTaggedObjects(c.byName, &doc, elements, Record, &log), c.result);
        EXPECT_EQ(log.visited, c.visited);
    }
}

TEST_F(TagAddress, ApplyWalkRendersWhatChangedAndMarksItsLayer)
{
    // The walk visits R2, G3 and R7. R2 and R7 report a change, so they and their groups G1 and G6
    // are rendered, while G3 answers -1 and is left alone.
    CWalkLog log{&names, {{"R2", 0}, {"R7", 0}}, {}};
    std::vector<CString> elements = {u"row", u"price"};
    ASSERT_EQ(ApplyToTaggedObjects(0, &doc, elements, Record, &log), 0);
    // The changed objects and the groups around them, nothing else.
    EXPECT_EQ(Creates("R2"), 1);
    EXPECT_EQ(Creates("R7"), 1);
    EXPECT_EQ(Creates("G1"), 1);
    EXPECT_EQ(Creates("G6"), 1);
    EXPECT_EQ(Creates("G3"), 0);   // visited, answered -1
    EXPECT_EQ(Creates("R1"), 0);
    EXPECT_EQ(Creates("G5"), 0);
    CLayer* pLayer = doc.GetLayer(0);
    // The changed objects sit in layer 0's object list, so just that flag is set there, and layer
    // 1 stays unmarked.
    EXPECT_EQ(pLayer->GetObjectInvalid(), 1);
    EXPECT_EQ(pLayer->GetAnimeInvalid(), 0);
    EXPECT_EQ(pLayer->GetSlideInvalid(), 0);
    EXPECT_EQ(doc.GetLayer(1)->GetObjectInvalid(), 0);
    EXPECT_EQ(doc.GetInvalidate(), 1);

    ResetCounts();
    // S2 is an out-slide, so the slide flag is set and the object flag stays clear.
    CWalkLog slides{&names, {{"S2", 0}}, {}};
    ASSERT_EQ(ApplyToTaggedObjects(1, &doc, {u"price"}, Record, &slides), 0);
    EXPECT_EQ(pLayer->GetSlideInvalid(), 1);
    EXPECT_EQ(pLayer->GetObjectInvalid(), 0);

    ResetCounts();
    CWalkLog none{&names, {}, {}};
    // All matches answer -1: the result is 2 and the document is not marked for redrawing.
    EXPECT_EQ(ApplyToTaggedObjects(1, &doc, {u"price"}, Record, &none), 2);
    EXPECT_EQ(doc.GetInvalidate(), 0);
}

TEST_F(TagAddress, ApplyWalkSkipsCopiesMadeDuringIt)
{
    // Both passes run on the same caption, so the second also meets the copies made by the first.
    // That is why the size and the count below are taken afresh in each pass.
    for (int byName = 0; byName < 2; ++byName) {
        SCOPED_TRACE(byName ? "by name" : "by path");
        CWalkLog log{&names, {}, {}};
        log.bCopy = true;
        // A reference to the live list, so its size after the walk includes the copies Record
        // appended. Copies made inside groups or in other lists do not show here.
        std::vector<CCptDrawObject*>& list = doc.GetLayer(0)->GetObjectsArray();
        const size_t nBefore = list.size();
        const auto nCopied = std::count_if(list.begin(), list.end(), [](CCptDrawObject* p) {
            return p->GetType() == 4 && p->GetTagName() == u"price";
        });
        EXPECT_EQ(ApplyToTaggedObjects(byName, &doc, {u"price"}, Record, &log), 0);
        // The spaces around the text make this match the whole word, so "old-copy" does not
        // trigger it.
        EXPECT_EQ((" " + log.visited + " ").find(" copy "), std::string::npos) << log.visited;
        EXPECT_EQ(list.size(), nBefore + size_t(nCopied)) << log.visited;
    }
}

TEST(TagAddressEmpty, NoLayerGivesTwo)
{
    CLayerCtrl empty;
    // The names map can be null because a document without layers has no object to pass to Record.
    CWalkLog log{nullptr, {}, {}};
    EXPECT_EQ(ApplyToTaggedObjects(0, &empty, {u"price"}, Record, &log), 2);
    CTaggedObjects found;
    CString strError;
    EXPECT_EQ(FindTaggedObjects(&empty, {u"price"}, found, strError), 0);
    EXPECT_EQ(strError.ToUtf8(), "タグ[ price ]が見つかりません。");
}

} // namespace
