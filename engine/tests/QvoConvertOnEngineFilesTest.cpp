// The system library's draw-file converter on files the engine wrote: a
// caption saved by CQvoFile is edited line by line by CQvoConvert and loaded
// by CQvoFile again, so every field the converter reads or writes is proved
// to be the one the engine means. The converter lives below the engine and
// cannot link it; the engine's tests link both.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawLine.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/DrawChar.h"
#include "engine/tests/QvoFileTestSupport.h"
#include "platform/FontSetup.h"
#include "platform/MemFile.h"
#include "platform/tests/FilesTestSupport.h"
#include "system/drawfile/QvoConvert.h"
#include "system/tests/QvoConvertTestSupport.h"

namespace {

// Set during static initialisation, before a fixture runs, so ShippedCaptions() must not depend on
// anything a fixture prepares, such as the temporary root.
const std::string kFolder = qvotest::ShippedCaptions();

// Each save or load gets a newly prepared CQvoFile, so nothing that one pass leaves in the object
// can reach the next.
CQvoFile Engine()
{
    CQvoFile qvo;
    qvotest::PrepareForShippedCaption(qvo);
    return qvo;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // bytes are in the file when the converter opens it by path.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Saves the document to memory and returns the bytes. A failed save is recorded as a test failure
// but does not stop the caller, which goes on with whatever was written; ASSERT_EQ cannot be used
// in a function that returns a value.
std::string EngineBytes(CLayerCtrl& doc)
{
    CQvoFile qvo = Engine();
    CMemFile file;
    EXPECT_EQ(qvo.Save(&file, &doc), 1);
    // Saving moved the file position on; without going back to the start, Read would not deliver
    // the saved bytes.
    file.SeekToBegin();
    std::string bytes(size_t(file.GetLength()), '\0');
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// Replaces the contents of doc with the caption in bytes, on a 1920 x 1080 canvas created first.
// When the load fails, the ASSERT leaves only this helper: the caller runs on, and its own checks
// have to cope with an incomplete document.
void EngineLoad(const std::string& bytes, CLayerCtrl& doc)
{
    CQvoFile qvo = Engine();
    doc.Create(1920, 1080, nullptr, 0);
    CMemFile file(reinterpret_cast<const BYTE*>(bytes.data()), UINT(bytes.size()));
    ASSERT_EQ(qvo.Load(&file, &doc, 0, 1, 0, 0, 0), 1);
}

// Adds an object and then, for a group (type 10), its members, calling itself so that groups
// inside groups are opened too. The cast is unchecked and relies on type 10 being used for
// CCptDrawGroup alone.
void Collect(CCptDrawObject* p, std::vector<CCptDrawObject*>& out)
{
    out.push_back(p);
    if (p->GetType() == 10) {
        for (CCptDrawObject* pMember : static_cast<CCptDrawGroup*>(p)->GetGroupArray()) Collect(pMember, out);
    }
}

// Every object of the document: the draw objects with the members of their
// groups, the slides and the animations.
std::vector<CCptDrawObject*> AllObjects(CLayerCtrl& doc)
{
    // The order is the engine's: front layer first, and in each layer the draw objects, slide-ins,
    // animations and slide-outs. The converter walks the back layer first, so the two sequences
    // must not be compared place by place.
    std::vector<CCptDrawObject*> out;
    for (int i = 0; i < doc.GetLayerCount(); ++i) {
        CLayer* pLayer = doc.GetLayer(i);
        for (CCptDrawObject* p : pLayer->GetObjectsArray()) Collect(p, out);
        for (auto* pList : {&pLayer->GetSlideInArray(), &pLayer->GetAnimeArray(), &pLayer->GetSlideOutArray()})
            out.insert(out.end(), pList->begin(), pList->end());
    }
    return out;
}

// The one object of that tag name; the test fails when there is not
// exactly one.
CCptDrawObject* Tagged(CLayerCtrl& doc, const char16_t* pszTag)
{
    // With no match the answer is null, with several it is the last one. The failure recorded
    // below does not end the test, so a caller that goes on to use the pointer should check it
    // with ASSERT_NE first.
    CCptDrawObject* pFound = nullptr;
    int n = 0;
    for (CCptDrawObject* p : AllObjects(doc)) {
        if (p->GetTagName() == pszTag) pFound = p, ++n;
    }
    EXPECT_EQ(n, 1) << CString(pszTag).ToUtf8();
    return pFound;
}

// Null has two causes: no object has the tag, or the object is of another class than T. Tagged
// records a failure just for the first, so the caller's own null check is what reports a wrong
// class.
template <class T>
T* TaggedAs(CLayerCtrl& doc, const char16_t* pszTag)
{
    return dynamic_cast<T*>(Tagged(doc, pszTag));
}

} // namespace

// Fixture for the tests below: the shipped caption (a line and a picture on
// the back layer, a group of a rectangle and a text in front) with tag
// names, a locked group, a hidden layer, more figures, slides, an
// animation and a roll, saved by the engine and read back once, so that
// every frame-buffer rectangle in it is the one the engine computes.
class CEngineCaption : public CTempRootTest {
protected:
    // Runs once, ahead of the first SetUp, because SetUp already loads a caption that contains
    // text and needs the fonts.
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup(KW_SOURCE_DATA_DIR)); }
    void SetUp() override
    {
        // The base comes first, since the temporary root it makes is where Path() puts the
        // converter's files.
        CTempRootTest::SetUp();
        // A static setting, shared by the CQvoFile objects that Engine() makes, so it has to be in
        // place before the first load. TearDown sets it back to 0.
        CQvoFile::SetConvFontSizeSelToHeight(1);
        CLayerCtrl doc;
        EngineLoad(ReadAll(kFolder + "/sample.qvo"), doc);
        // The counts checked here and below guard the fixed indexes that follow: if the shipped
        // caption had another shape, SetUp would stop before it reached past an array or cast the
        // wrong object to a group.
        ASSERT_EQ(doc.GetLayerCount(), 2);
        // The engine counts layers from the front, the converter from the back. The roll step of 3
        // given to pBack, layer 1 here, is therefore read by the converter from its layer 0.
        CLayer* pFront = doc.GetLayer(0);
        CLayer* pBack = doc.GetLayer(1);
        ASSERT_EQ(pFront->GetObjectMax(), 1);
        ASSERT_EQ(pBack->GetObjectMax(), 2);

        auto* pGroup = static_cast<CCptDrawGroup*>(pFront->GetObjectsArray()[0]);
        ASSERT_EQ(pGroup->GetObjectCnt(), 2);
        // Just the group is locked; the members keep their own lock at 0. That lets the tests tell
        // an object's own lock from the one it inherits.
        pGroup->SetTagName(u"plate"), pGroup->SetTagName2(u"plate-2"), pGroup->SetLock(1);
        pGroup->GetGroupArray()[0]->SetTagName(u"board");
        pGroup->GetGroupArray()[1]->SetTagName(u"title"), pGroup->GetGroupArray()[1]->SetTagName2(u"タイトル");
        pBack->GetObjectsArray()[0]->SetTagName(u"arrow"), pBack->GetObjectsArray()[0]->SetTagName2(u"arrow-2");
        pBack->GetObjectsArray()[1]->SetTagName(u"logo");
        // Hides the layer and leaves its objects' own visible flag at 1, so that own and inherited
        // visibility differ for the line and the picture.
        pBack->SetShow(0);
        pBack->SetRollType(2);
        pBack->SetRollStep(3);

        auto* pPoly = new CCptDrawPolyline();
        for (CDblPoint pt : {CDblPoint{100, 500}, CDblPoint{300, 420}, CDblPoint{500, 610}}) pPoly->Add(pt);
        pPoly->SetTagName(u"poly"), pPoly->SetTagName2(u"poly-2"), pPoly->SetPenSize(6);
        pFront->AddObject(pPoly);
        auto* pOval = new CCptDrawEllipse();
        pOval->SetLeft(600), pOval->SetTop(100), pOval->SetRight(800), pOval->SetBottom(260);
        pOval->SetTagName(u"oval");
        pFront->AddObject(pOval);
        auto* pStar = new CCptDrawRegPolygon();
        pStar->SetLeft(900), pStar->SetTop(100), pStar->SetRight(1100), pStar->SetBottom(300);
        pStar->SetTagName(u"star");
        // The decoration is fetched as a copy, changed and stored back, so the fields not named
        // here keep the values the object gave them. Sizes 5 and 7 differ so that a mix-up of
        // decoration 0 and 1 would show.
        _KWK_DECORATE edge = pStar->GetDecorate(0);
        edge.nKind = 1, edge.nSizeX = edge.nSizeY = 5;
        pStar->SetDecorate(&edge, 0);
        _KWK_DECORATE shadow = pStar->GetDecorate(1);
        shadow.nKind = 2, shadow.nSizeX = shadow.nSizeY = 7;
        pStar->SetDecorate(&shadow, 1);
        pFront->AddObject(pStar);

        auto* pIn = new CCptDrawSlide();
        // Four different numbers, so that swapped fields cannot go unnoticed: the converter must
        // give this slide the rectangle 40, 50, 680, 410.
        pIn->SetSrcX(40), pIn->SetSrcY(50), pIn->SetSrcWidth(640), pIn->SetSrcHeight(360);
        pIn->SetTagName(u"slide-in"), pIn->SetTagName2(u"slide-in-2"), pIn->SetLock(1);
        pFront->AddInSlide(pIn, 1);
        auto* pAnime = new CCptDrawAnime();
        pAnime->SetAnimeX(70), pAnime->SetAnimeY(80), pAnime->SetAnimeWidth(64), pAnime->SetAnimeHeight(48);
        pAnime->SetLoopCnt(2);
        pAnime->SetTagName(u"anime"), pAnime->SetTagName2(u"anime-2");
        pFront->AddAnime(pAnime);
        auto* pOut = new CCptDrawSlide();
        pOut->SetSlideFlag(1);
        pOut->SetTagName(u"slide-out");
        pFront->AddOutSlide(pOut, 1);

        // The objects made by hand above pass through a save and a load before the base bytes are
        // taken. m_before is then loaded from exactly the bytes the converter gets, so a
        // difference found later comes from the converter or its edit and not from the
        // preparation.
        CLayerCtrl created;
        EngineLoad(EngineBytes(doc), created);
        m_strBase = EngineBytes(created);
        EngineLoad(m_strBase, m_before);
    }
    void TearDown() override
    {
        // Left at 1, the static setting would carry over into other tests that run later in the
        // same process.
        CQvoFile::SetConvFontSizeSelToHeight(0);
        CTempRootTest::TearDown();
    }

    CString Path(const char* pszName) const { return CString((m_strRoot + "/" + pszName).c_str()); }
    // The converter loads the bytes by path, as a tool does.
    void ConverterLoad(CQvoConvert& qvo, const std::string& bytes) const
    {
        // The same name is overwritten on every load, which is harmless because the file lies in
        // the test's own temporary root and is read at once.
        WriteAll(Path("in.qvo").ToUtf8(), bytes);
        ASSERT_EQ(qvo.Load(Path("in.qvo")), 1);
    }
    std::string ConverterSave(CQvoConvert& qvo) const
    {
        // The result goes to another name than the input, so a Save that wrote nothing cannot pass
        // by having the input read back. A file that is not there reads as an empty string.
        EXPECT_EQ(qvo.Save(Path("out.qvo")), 1);
        return ReadAll(Path("out.qvo").ToUtf8());
    }
    // The converter's work on the engine's file: load, edit, save; the
    // engine then loads the result.
    int Convert(const std::function<int(CQvoConvert&)>& edit, CLayerCtrl& after) const
    {
        CQvoConvert qvo;
        ConverterLoad(qvo, m_strBase);
        // The result is handed to the caller instead of being checked here, so the file is still
        // saved and loaded when an edit answers 0.
        const int nResult = edit(qvo);
        EngineLoad(ConverterSave(qvo), after);
        return nResult;
    }

    // The caption as the engine saved it, made anew for each test and the common starting point of
    // its conversions.
    std::string m_strBase;
    // The engine's own view of m_strBase, which the tests compare against; a test that changed it
    // would spoil the cases after it.
    CLayerCtrl m_before;
};

namespace {

std::string Utf8(const CString& s) { return s.ToUtf8(); }

// Finds a layer by its title, which does not depend on whether layers are counted from the front
// or the back. The first match wins; a missing title records a failure and gives null.
CLayer* LayerTitled(CLayerCtrl& doc, const char16_t* pszTitle)
{
    for (int i = 0; i < doc.GetLayerCount(); ++i) {
        if (doc.GetLayer(i)->GetTitle() == pszTitle) return doc.GetLayer(i);
    }
    ADD_FAILURE() << "no layer " << CString(pszTitle).ToUtf8();
    return nullptr;
}

} // namespace

// Loads the same bytes with the converter and, as m_before, with the engine, then compares object
// by object what the converter's getters answer with what the engine holds.
TEST_F(CEngineCaption, ObjectLinesReadAsTheEngineWroteThem)
{
    CQvoConvert qvo;
    ConverterLoad(qvo, m_strBase);

    // An empty string ends the walk. The expected order is that of the converter: the back layer
    // before the front one, a group before its members, and the slides and the animation after the
    // layer's draw objects.
    std::string strWalk;
    for (CString str = qvo.FindFirstTag(); !str.IsEmpty(); str = qvo.FindNextTag()) strWalk += Utf8(str) + " ";
    EXPECT_EQ(strWalk, "arrow logo plate board title poly oval star slide-in anime slide-out ");

    // Lock and visibility with the enclosing group and layer: the group's
    // members are locked with it, the back layer's objects hidden with it.
    const struct { const char16_t* tag; int type, lock, inheritLock, inheritVisible; } cases[] = {
        {u"arrow", 2, 0, 0, 0},    {u"logo", 9, 0, 0, 0},     {u"plate", 10, 1, 1, 1},
        {u"board", 4, 0, 1, 1},    {u"title", 1, 0, 1, 1},    {u"poly", 3, 0, 0, 1},
        {u"slide-in", 11, 1, -1, -1}, {u"anime", 12, 0, -1, -1}, {u"slide-out", 11, 0, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.tag).ToUtf8());
        CCptDrawObject* p = Tagged(m_before, c.tag);
        ASSERT_NE(p, nullptr);
        // SearchTag makes the found object the current one, which the getters below read. It has
        // to succeed before them, and again before each further object is examined.
        ASSERT_EQ(qvo.SearchTag(c.tag), 1);
        EXPECT_EQ(qvo.GetObjectTagName2(), p->GetTagName2());
        EXPECT_EQ(qvo.GetObjectType(), c.type);
        // An object's own flag is 1 in every row, even for arrow and logo on the hidden layer; the
        // layer's state shows only in the inherited value.
        EXPECT_EQ(qvo.GetObjectVisible(), 1);
        EXPECT_EQ(qvo.GetObjectLock(), c.lock);
        // Slides and animations answer -1 to both inherited questions, even slide-in, whose own
        // lock is 1.
        EXPECT_EQ(qvo.GetObjectInheritLock(), c.inheritLock);
        EXPECT_EQ(qvo.GetObjectInheritVisible(), c.inheritVisible);
        const RECT rc = qvo.GetObjectRect();
        // Slides and animations are compared by their own position and size. Right and bottom are
        // sums, not sizes: the animation at 70, 80 with 64 x 48 pixels must give 134 and 128.
        if (auto* pSlide = dynamic_cast<CCptDrawSlide*>(p)) {
            EXPECT_EQ(rc.left, LONG(pSlide->GetSrcX()));
            EXPECT_EQ(rc.top, LONG(pSlide->GetSrcY()));
            EXPECT_EQ(rc.right, LONG(pSlide->GetSrcX() + pSlide->GetSrcWidth()));
            EXPECT_EQ(rc.bottom, LONG(pSlide->GetSrcY() + pSlide->GetSrcHeight()));
        } else if (auto* pAnime = dynamic_cast<CCptDrawAnime*>(p)) {
            EXPECT_EQ(rc.left, LONG(pAnime->GetAnimeX()));
            EXPECT_EQ(rc.top, LONG(pAnime->GetAnimeY()));
            EXPECT_EQ(rc.right, LONG(pAnime->GetAnimeX() + pAnime->GetAnimeWidth()));
            EXPECT_EQ(rc.bottom, LONG(pAnime->GetAnimeY() + pAnime->GetAnimeHeight()));
        } else {
            // For the other kinds the rectangle is the frame-buffer one the engine computed, which
            // for a text or a decorated figure need not equal the coordinates set on the object.
            EXPECT_EQ(rc.left, p->GetFbX());
            EXPECT_EQ(rc.top, p->GetFbY());
            EXPECT_EQ(rc.right, p->GetFbX() + p->GetFbW());
            EXPECT_EQ(rc.bottom, p->GetFbY() + p->GetFbH());
        }
    }

    // The kinds' own values.
    ASSERT_EQ(qvo.SearchTag(u"arrow"), 1);
    auto* pLine = TaggedAs<CCptDrawLine>(m_before, u"arrow");
    ASSERT_NE(pLine, nullptr);
    // The converter gives whole numbers where the engine holds doubles, so the engine's value is
    // cut to LONG before the comparison.
    EXPECT_EQ(qvo.GetLinePoint1().x, LONG(pLine->GetPoint1().x));
    EXPECT_EQ(qvo.GetLinePoint2().y, LONG(pLine->GetPoint2().y));
    ASSERT_EQ(qvo.SearchTag(u"poly"), 1);
    EXPECT_EQ(qvo.GetPolyPointCount(), 3);
    EXPECT_EQ(qvo.GetPolyPoint(2).x, 500);
    EXPECT_EQ(qvo.GetPolyPoint(2).y, 610);
    ASSERT_EQ(qvo.SearchTag(u"oval"), 1);
    EXPECT_EQ(qvo.GetBoxPointRight(), 800);
    ASSERT_EQ(qvo.SearchTag(u"logo"), 1);
    auto* pPicture = TaggedAs<CCptDrawPicture>(m_before, u"logo");
    ASSERT_NE(pPicture, nullptr);
    EXPECT_EQ(qvo.GetPixImageSize().cx, LONG(pPicture->GetPicWidth()));
    EXPECT_EQ(qvo.GetPixImageSize().cy, LONG(pPicture->GetPicHeight()));
    ASSERT_EQ(qvo.SearchTag(u"title"), 1);
    EXPECT_EQ(Utf8(qvo.GetTextBlockString(1)), "夜遅くにかけて大雨のおそれ");
    // Blocks count from 0, so the string above is the second block. The line feed belongs to the
    // block before the break, which is why cutting the text after block 0 still leaves one.
    EXPECT_EQ(qvo.GetTextBlockLineFeed(0), 1);
    EXPECT_EQ(Utf8(qvo.GetTextFirstFontName()), "ＭＳ ゴシック");
    EXPECT_EQ(qvo.GetTextBlockDecCount(0), 2);
    ASSERT_EQ(qvo.SearchTag(u"star"), 1);
    // Decoration 0 is the edge of kind 1 and size 5, decoration 1 the shadow of kind 2 and size 7,
    // as SetUp stored them.
    EXPECT_EQ(qvo.GetItemDecCount(), 2);
    EXPECT_EQ(qvo.GetItemDecType(1), 2);
    EXPECT_EQ(qvo.GetItemDecSize1(0), 5);
    EXPECT_EQ(qvo.GetItemDecSize1(1), 7);
    ASSERT_EQ(qvo.SearchTag(u"anime"), 1);
    EXPECT_EQ(qvo.GetAnimeLoopCnt(), 2);
    EXPECT_EQ(qvo.GetLayerCount(), 2);
    EXPECT_EQ(qvo.GetLayerRollStep(0), 3);
}

// Each case starts a new converter from m_strBase, so no edit builds on another. The check then
// sees the engine's view before and after, and looks at what must stay as well as at what was
// changed.
TEST_F(CEngineCaption, EditsReadBackByTheEngine)
{
    using CEdit = std::function<int(CQvoConvert&)>;
    using CCheck = std::function<void(CLayerCtrl& before, CLayerCtrl& after)>;
    // An edit joins its calls with &&: the first one that answers 0 stops the rest and makes the
    // result 0, otherwise it is 1. A search therefore has to stand before the setters meant for
    // its object.
    const struct { const char* what; CEdit edit; CCheck check; } cases[] = {
        {"a draw object's tag name; its second tag name and pen stay",
         [](CQvoConvert& q) { return q.SearchTag(u"title") && q.SetObjectTagName(u"見出し"); },
         [](CLayerCtrl& before, CLayerCtrl& after) {
             CCptDrawObject* p = Tagged(after, u"見出し");
             ASSERT_NE(p, nullptr);
             // These values were not edited; they show that the rest of the object survived the
             // change of its tag name.
             EXPECT_EQ(p->GetTagName2(), CString(u"タイトル"));
             EXPECT_EQ(p->GetPenStyle(), Tagged(before, u"title")->GetPenStyle());
             EXPECT_EQ(p->GetType(), 1);
         }},
        {"a slide's and an animation's tag names",
         [](CQvoConvert& q) {
             return q.SearchTag(u"slide-in") && q.SetObjectTagName(u"入り") && q.SearchTag(u"anime") &&
                    q.SetObjectTagName(u"動き");
         },
         [](CLayerCtrl&, CLayerCtrl& after) {
             EXPECT_EQ(Tagged(after, u"入り")->GetTagName2(), CString(u"slide-in-2"));
             EXPECT_EQ(Tagged(after, u"動き")->GetTagName2(), CString(u"anime-2"));
         }},
        {"a relative move; the second tag name and the points' pen stay",
         [](CQvoConvert& q) { return q.SearchTag(u"poly") && q.MoveObject(10, 20, 1); },
         [](CLayerCtrl& before, CLayerCtrl& after) {
             CCptDrawObject* p = Tagged(after, u"poly");
             CCptDrawObject* pOld = Tagged(before, u"poly");
             // With 1 as the third argument of MoveObject, the pair 10, 20 is added to the old
             // place.
             EXPECT_EQ(p->GetFbX(), pOld->GetFbX() + 10);
             EXPECT_EQ(p->GetFbY(), pOld->GetFbY() + 20);
             EXPECT_EQ(p->GetTagName2(), CString(u"poly-2"));
             EXPECT_EQ(p->GetPenSize(), 6);
         }},
        {"a move to a place",
         [](CQvoConvert& q) { return q.SearchTag(u"oval") && q.MoveObject(650, 140, 0); },
         [](CLayerCtrl&, CLayerCtrl& after) {
             // With 0 as the third argument the pair is the new left top corner itself, whatever
             // the old one was.
             EXPECT_EQ(Tagged(after, u"oval")->GetFbX(), 650);
             EXPECT_EQ(Tagged(after, u"oval")->GetFbY(), 140);
         }},
        {"a locked group refuses the move, as in the editor",
         [](CQvoConvert& q) { return q.SearchTag(u"plate") && q.MoveObject(10, 20, 1); },
         [](CLayerCtrl& before, CLayerCtrl& after) {
             // The refusal shows in the unchanged place and not in the result: the loop below
             // expects 1 from this edit too, so MoveObject answers nonzero although nothing moved.
             EXPECT_EQ(Tagged(after, u"plate")->GetFbX(), Tagged(before, u"plate")->GetFbX());
             EXPECT_EQ(Tagged(after, u"plate")->GetTagName2(), CString(u"plate-2"));
         }},
        {"hidden objects and slides",
         [](CQvoConvert& q) {
             return q.SearchTag(u"star") && q.SetObjectVisible(0) && q.SearchTag(u"slide-out") && q.SetObjectVisible(0);
         },
         [](CLayerCtrl&, CLayerCtrl& after) {
             EXPECT_EQ(Tagged(after, u"star")->GetVisible(), 0);
             EXPECT_EQ(Tagged(after, u"slide-out")->GetVisible(), 0);
             // Oval was not touched and stands in the same layer as star, so it would reveal a
             // flag written to the wrong object.
             EXPECT_EQ(Tagged(after, u"oval")->GetVisible(), 1);
         }},
        {"a line's points",
         [](CQvoConvert& q) {
             return q.SearchTag(u"arrow") && q.SetLinePoint1(POINT{50, 60}) && q.SetLinePoint2X(900);
         },
         [](CLayerCtrl& before, CLayerCtrl& after) {
             auto* p = TaggedAs<CCptDrawLine>(after, u"arrow");
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->GetPoint1().x, 50.0);
             EXPECT_EQ(p->GetPoint1().y, 60.0);
             EXPECT_EQ(p->GetPoint2().x, 900.0);
             // SetLinePoint2X changes one coordinate, so y must still be that of the base file.
             EXPECT_EQ(p->GetPoint2().y, TaggedAs<CCptDrawLine>(before, u"arrow")->GetPoint2().y);
         }},
        {"a point list set, grown at the front and cut at the back",
         [](CQvoConvert& q) {
             // The points begin as (100,500), (300,420), (500,610). Index 1 becomes (320,400), the
             // insertion puts (90,490) in front and moves the others up by one, and the removal
             // takes one point at index 3, the old last one.
             return q.SearchTag(u"poly") && q.SetPolyPoint(1, POINT{320, 400}) && q.InsertAtPoly(0, POINT{90, 490}) &&
                    q.RemoveAtPoly(3, 1);
         },
         [](CLayerCtrl&, CLayerCtrl& after) {
             auto* p = TaggedAs<CCptDrawPoly>(after, u"poly");
             ASSERT_NE(p, nullptr);
             ASSERT_EQ(p->GetSize(), 3);
             const double expected[3][2] = {{90, 490}, {100, 500}, {320, 400}};
             for (int i = 0; i < 3; ++i) {
                 EXPECT_EQ(p->GetAt(i).x, expected[i][0]) << i;
                 EXPECT_EQ(p->GetAt(i).y, expected[i][1]) << i;
             }
         }},
        {"a box, a sector and a vertex count",
         [](CQvoConvert& q) {
             return q.SearchTag(u"oval") && q.SetBoxPointRight(820) && q.SetSector(30, 120) && q.SearchTag(u"star") &&
                    q.SetVertex(7);
         },
         [](CLayerCtrl&, CLayerCtrl& after) {
             auto* pOval = TaggedAs<CCptDrawEllipse>(after, u"oval");
             ASSERT_NE(pOval, nullptr);
             EXPECT_EQ(pOval->GetRight(), 820.0);
             // SetSector has to switch the sector on as well as store its two angles.
             EXPECT_EQ(pOval->GetSector(), 1);
             EXPECT_EQ(pOval->GetDegStart(), 30.0);
             EXPECT_EQ(pOval->GetDegEnd(), 120.0);
             EXPECT_EQ(TaggedAs<CCptDrawRegPolygon>(after, u"star")->GetVertex(), 7);
         }},
        {"a text's first block: font and text",
         [](CQvoConvert& q) {
             // The first two setters change the first block, and the cut drops the blocks behind
             // it. Without the cut, the old second line would still follow the new words.
             return q.SearchTag(u"title") && q.SetTextFirstFontName(u"ＭＳ 明朝") &&
                    q.ChangeTextFirstString(u"新しい見出し") && q.CutTextAfterFirst();
         },
         [](CLayerCtrl&, CLayerCtrl& after) {
             auto* p = TaggedAs<CCptDrawText>(after, u"title");
             ASSERT_NE(p, nullptr);
             // The first block keeps the line break that followed it.
             EXPECT_EQ(Utf8(p->GetText()), "新しい見出し\r\n");
             EXPECT_EQ(Utf8(p->GetTextDrawChar(0)->GetFontName()), "ＭＳ 明朝");
         }},
        {"an object's decorations: size and colour",
         [](CQvoConvert& q) {
             return q.SearchTag(u"star") && q.SetItemDecSize1(0, 9) && q.SetItemDecColor(1, 0xFF112233);
         },
         [](CLayerCtrl&, CLayerCtrl& after) {
             CCptDrawObject* p = Tagged(after, u"star");
             // The kind stays as it was; just the size goes from 5 to 9.
             EXPECT_EQ(p->GetDecorate(0).nKind, 1);
             EXPECT_EQ(p->GetDecorate(0).nSizeX, 9);
             const _KWK_BRUSH brush = p->GetDecorate(1).brush;
             EXPECT_EQ(brush.nKind, 3);
             // The colour's bytes are stored from the highest down: 0xFF112233 becomes 0xFF, 0x11,
             // 0x22, 0x33.
             EXPECT_EQ((std::vector<int>{brush.solid[0], brush.solid[1], brush.solid[2], brush.solid[3]}),
                       (std::vector<int>{0xFF, 0x11, 0x22, 0x33}));
         }},
        {"an animation's loop count",
         [](CQvoConvert& q) { return q.SearchTag(u"anime") && q.SetAnimeLoopCnt(4); },
         [](CLayerCtrl&, CLayerCtrl& after) { EXPECT_EQ(TaggedAs<CCptDrawAnime>(after, u"anime")->GetLoopCnt(), 4); }},
        {"a layer's roll step and in-effect",
         [](CQvoConvert& q) { return q.SetLayerRollStep(0, 5) && q.SetLayerInEffectType(1, 2); },
         [](CLayerCtrl&, CLayerCtrl& after) {
             // The converter's layer 0 is the back one, titled 後, and its layer 1 the front one,
             // titled 前.
             EXPECT_EQ(LayerTitled(after, u"後")->GetRollStep(), 5);
             EXPECT_EQ(LayerTitled(after, u"前")->GetInEffectType(), 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerCtrl after;
        EXPECT_EQ(Convert(c.edit, after), 1);
        // An ASSERT in a check returns from that lambda alone, so the remaining cases still run.
        c.check(m_before, after);
    }
}

// The caption shipped with the system, as a tool meets it: every object
// gets tag names, one moves and one is hidden, and the engine reads all of
// it back.
TEST_F(CEngineCaption, ShippedCaptionTaggedMovedAndHidden)
{
    // Works on the shipped bytes directly and not on m_strBase, so the converter meets a file
    // without the fixture's tags and extra objects.
    const std::string strSample = ReadAll(kFolder + "/sample.qvo");
    CLayerCtrl before;
    EngineLoad(strSample, before);

    CQvoConvert qvo;
    ConverterLoad(qvo, strSample);
    std::map<std::string, int> types;
    int n = 0;
    // Walks by object and not by tag, because the objects have empty tag names at this point. A
    // name is written to the current object during the walk, which must not disturb the step to
    // the next one.
    for (int nFound = qvo.FindFirstObject(); nFound; nFound = qvo.FindNextObject(), ++n) {
        EXPECT_EQ(Utf8(qvo.GetObjectTagName()), "");
        const std::string strTag = "obj" + std::to_string(n);
        ASSERT_EQ(qvo.SetObjectTagName(CString(strTag.c_str())), 1);
        types[strTag] = qvo.GetObjectType();
    }
    ASSERT_EQ(n, 5); // line, picture, group, and the group's rectangle and text
    // The walk has run past the last object, so the line has to be selected again. Object 0 is the
    // first one walked and was named obj0.
    ASSERT_EQ(qvo.SearchObject(0), 1);
    ASSERT_EQ(qvo.GetObjectType(), 2);
    ASSERT_EQ(qvo.MoveObject(7, -4, 1), 1);
    ASSERT_EQ(qvo.SearchTag(u"obj1"), 1);
    ASSERT_EQ(qvo.SetObjectVisible(0), 1);
    CLayerCtrl after;
    EngineLoad(ConverterSave(qvo), after);
    for (const auto& [strTag, nType] : types) {
        SCOPED_TRACE(strTag);
        CCptDrawObject* p = Tagged(after, CString(strTag.c_str()));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetType(), nType);
        // Setting the first tag name must not fill the second one.
        EXPECT_EQ(p->GetTagName2(), CString());
        EXPECT_EQ(p->GetVisible(), strTag == "obj1" ? 0 : 1);
    }
    CCptDrawObject* pLine = Tagged(after, u"obj0");
    // The untouched document has no tag names to search for, so the line is taken by its place:
    // the engine's layer 1 is the back one, and its first object is the converter's object 0.
    CCptDrawObject* pOld = before.GetLayer(1)->GetObjectsArray()[0];
    EXPECT_EQ(pLine->GetFbX(), pOld->GetFbX() + 7);
    EXPECT_EQ(pLine->GetFbY(), pOld->GetFbY() - 4);

    // The engine's own save of the result carries the tags where the
    // converter finds them again.
    CQvoConvert again;
    ConverterLoad(again, EngineBytes(after));
    for (const auto& entry : types) EXPECT_EQ(again.SearchTag(CString(entry.first.c_str())), 1) << entry.first;
}

// The converter's own tests build ITEM_BASE lines with QvoItemBase; they
// must be the lines the engine's writer writes.
TEST(QvoConvertFixtures, ItemBaseLinesAreTheEnginesOwn)
{
    // The rows cover an empty first tag name, an empty second one, one outside ASCII and a
    // negative coordinate.
    const struct { int type; const char* tag; const char* tag2; LONG x, y, cx, cy; } cases[] = {
        {1, "title", "", 100, 50, 400, 80}, {10, "grp", "第二", 0, 0, 100, 100},
        {4, "", "", 1, 1, 2, 2},           {80, "sponsor", "x", -5, 7, 3, 4},
    };
    CQvoFile qvo;
    qvo.SetUTF8Flag(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // A plain base object is enough: the type is set as a number, so no object of the matching
        // class has to be built.
        CCptDrawObject object;
        object.SetType(c.type);
        object.SetX(c.x), object.SetY(c.y), object.SetWidth(c.cx), object.SetHeight(c.cy);
        object.SetTagName(CString(c.tag)), object.SetTagName2(CString(c.tag2));
        CMemFile file;
        qvo.SaveItemBase(&file, &object, 0, 1, u"");
        const auto lines = qvotest::Lines(file);
        // Exactly one line must come out, which also makes the access to lines[0] below valid.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(CString(lines[0].c_str()).ToUtf8(), QvoItemBase(c.type, c.tag, c.x, c.y, c.cx, c.cy, c.tag2));
    }
}
