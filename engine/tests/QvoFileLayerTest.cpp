/*
 * Checks how CQvoFile turns a layer into text lines and back, without a whole document file around
 * it. A test sets up a CDocument, changes its one layer, writes it with SaveLayerLines, converts
 * the lines to UTF-8 and feeds them to ReadLayer, so writer and reader are held against each other
 * as well as against literal lines. Other tests feed hand-written lines to the reader. The last
 * two leave the text format aside and check where InsertObject puts an object for a position
 * string and which position it returns.
 */
#include "engine/drawfile/QvoFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/tests/QvoFileTestSupport.h"
#include "platform/MemFile.h"

using qvotest::CLineFile;
using qvotest::Lines;

namespace {

// A 1920 x 1080 document with one empty layer.
struct CDocument {
    CDocument()
    {
        m_qvo.SetVideoMode(2);
        m_qvo.SetUTF8Flag(1);
        m_qvo.CreateLayerCtrl(&m_doc, 1);
    }
    CLayer* Layer(int i) { return m_doc.GetLayer(i); }
    CQvoFile m_qvo;
    CLayerCtrl m_doc;
};

// LoadLayer takes the line already read plus the file standing behind it, and leaves in
// lf.m_strLine the first line it did not use. pRest hands that line out, so a test can check where
// reading stopped. The caller owns the layer that comes back, hence the unique_ptr.
std::unique_ptr<CLayer> ReadLayer(CQvoFile& qvo, CLayerCtrl* pDoc, std::vector<std::string> lines, CString* pRest = nullptr)
{
    CLineFile lf(std::move(lines));
    CLayer* pLayer = nullptr;
    qvo.LoadLayer(lf.m_strLine, &lf.m_file, &pLayer, pDoc, 0);
    if (pRest) *pRest = lf.m_strLine;
    return std::unique_ptr<CLayer>(pLayer);
}

std::vector<std::u16string> SaveLayerLines(CQvoFile& qvo, CLayer* pLayer, CLayerCtrl* pDoc)
{
    CMemFile file;
    qvo.SaveLayer(&file, pLayer, pDoc);
    return Lines(file);
}

// An ITEM_BASE record of a plain object tagged with its name.
std::vector<std::string> PlainRecord(const std::string& strName)
{
    std::string s = "ITEM_BASE,0,\"\"";
    // Fields count from 1 with the tag as field 1: the literal start covers 1 to 3, the loops fill
    // 4 to 22 and 24 to 48, and the name goes between them as field 23. strName is put in as it
    // stands, so it must not contain a double quote.
    for (int i = 4; i <= 22; ++i) s += i == 11 ? ",16" : ",0";
    s += ",\"" + strName + "\"";
    for (int i = 24; i <= 48; ++i) s += i == 30 ? ",\"\"" : ",0";
    return {s + ",", "ITEM_FILTER_ALL"};
}

// Returns a raw pointer that the tests pass on to a layer or a group and do not delete themselves.
CCptDrawObject* Named(const char16_t* pszName)
{
    auto* p = new CCptDrawObject();
    p->SetTagName(pszName);
    return p;
}

std::vector<std::u16string> Names(const std::vector<CCptDrawObject*>& objects)
{
    std::vector<std::u16string> names;
    for (CCptDrawObject* p : objects) names.push_back(p->GetTagName().str());
    return names;
}

} // namespace

TEST(QvoFileLayer, EmptyLayerRecord)
{
    CDocument d;
    CLayer* pLayer = d.Layer(0);
    pLayer->SetTitle(u"背景 \"A\"");
    pLayer->SetShow(0);
    pLayer->SetOpen(1);
    pLayer->SetInEffectType(4);
    pLayer->SetInEffectSpeed(7);
    pLayer->SetOutEffectType(5);
    pLayer->SetOutEffectSpeed(9);
    pLayer->SetAudioNo(3);
    pLayer->SetAudioDelay(-2);
    pLayer->SetOverlayMode(1);
    const auto lines = SaveLayerLines(d.m_qvo, pLayer, &d.m_doc);
    ASSERT_EQ(lines.size(), 4u);
    // Quotes inside the title are doubled within the quoted field, so "A" is written as ""A"". The
    // 1920 and 1080 were not set by the test; they come from the document.
    EXPECT_EQ(lines[0], u"LAYER,0,0,0,0,0,0,0,0,1920,1080,0,0,0,0,0,0,0,0,\"背景 \"\"A\"\"\",1,");
    EXPECT_EQ(lines[1], u"");
    // The audio settings are split over the two effect lines: number 3 goes to IN-EFFECT, delay -2
    // to OUT-EFFECT. Both lines must be read for the audio to come back whole.
    EXPECT_EQ(lines[2], u"\tIN-EFFECT,4,0,7,0,\"\",\"\",3,1,");
    EXPECT_EQ(lines[3], u"\tOUT-EFFECT,5,0,9,0,\"\",\"\",-2,");

    std::vector<std::string> text;
    for (const auto& l : lines) text.push_back(CString(l).ToUtf8());
    text.push_back("NEXT");   // unknown: passed over up to the next layer
    // The start of a following layer must end the reading and be handed back unused, or that layer
    // would be lost.
    text.push_back("LAYER,9");
    CString strRest;
    auto back = ReadLayer(d.m_qvo, &d.m_doc, text, &strRest);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(strRest, u"LAYER,9");
    EXPECT_EQ(back->GetTitle(), pLayer->GetTitle());
    EXPECT_EQ(back->GetShow(), 0);
    EXPECT_EQ(back->GetOpen(), 1);
    EXPECT_EQ(back->GetInEffectType(), 4);
    EXPECT_EQ(back->GetInEffectSpeed(), 7);
    EXPECT_EQ(back->GetOutEffectSpeed(), 9);
    EXPECT_EQ(back->GetAudioNo(), 3);
    EXPECT_EQ(back->GetAudioDelay(), -2);
    EXPECT_EQ(back->GetOverlayMode(), 1);
    EXPECT_EQ(back->GetWidth(), 1920);
    EXPECT_EQ(back->GetBaseHeight(), 1080);
    // Saving the layer again also covers what has no check of its own above, such as the out
    // effect type 5.
    EXPECT_EQ(SaveLayerLines(d.m_qvo, back.get(), &d.m_doc), lines);
}

TEST(QvoFileLayer, RollSizesAndSettingLines)
{
    CDocument d;
    CLayer* pLayer = d.Layer(0);
    pLayer->SetRollType(1);
    // The fraction is cut off, not rounded: 5000.7 is written as 5000.
    pLayer->SetWidth(5000.7);
    pLayer->SetRollStep(25);
    pLayer->SetRollLimit(5);
    pLayer->SetRollLimitAreaW(100);
    pLayer->SetZoomType(3);
    pLayer->SetZoomStopW(640);
    pLayer->SetCutType(1);
    pLayer->AddCutObject(5001, 10, 20, 1);
    pLayer->AddCutObject(5002, 30, 40, 2);
    pLayer->AddCutTake(1, 90);
    const auto lines = SaveLayerLines(d.m_qvo, pLayer, &d.m_doc);
    // CSV_Read counts from 0 with the tag as field 0, so 9 and 10 are the layer's width and
    // height.
    EXPECT_EQ(CQvoFile::CSV_Read(CString(lines[0]), 9), u"5000");
    EXPECT_EQ(CQvoFile::CSV_Read(CString(lines[0]), 10), u"1080");
    EXPECT_EQ(lines[2], u"\tROLL,25,0,1,1,0,1,0,0,0,0,0,0,");
    EXPECT_EQ(lines[3], u"\tZOOM,30,0,0,0,640,0,0,0,0,0,0,0,");
    EXPECT_EQ(lines[4], u"\tCUT_OBJECT,5001,10,20,1,");
    EXPECT_EQ(lines[5], u"\tCUT_OBJECT,5002,30,40,2,");
    EXPECT_EQ(lines[6], u"\tCUT_TAKE,1,90,");

    std::vector<std::string> text;
    for (const auto& l : lines) text.push_back(CString(l).ToUtf8());
    auto back = ReadLayer(d.m_qvo, &d.m_doc, text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetRollType(), 1);
    EXPECT_EQ(back->GetWidth(), 5000);
    EXPECT_EQ(back->GetHeight(), 1080);
    // The width of 5000 belongs to the rolling layer alone; the base width stays that of the
    // canvas.
    EXPECT_EQ(back->GetBaseWidth(), 1920);
    EXPECT_EQ(back->GetRollStep(), 25);
    // The limit 5 and the area 100 were set before saving, but the ROLL line above holds neither,
    // so both come back as 0.
    EXPECT_EQ(back->GetRollLimit(), 0);
    EXPECT_EQ(back->GetRollLimitAreaW(), 0);
    // Type 3 was set, yet the ZOOM line holds no 3 and the layer comes back with type 1.
    EXPECT_EQ(back->GetZoomType(), 1);
    EXPECT_EQ(back->GetZoomStopW(), 640);
    EXPECT_EQ(back->GetCutType(), 1);
    ASSERT_EQ(back->GetCutObjectCount(), 2);
    EXPECT_EQ(back->GetCutObjectIndex(1), 5002u);
    EXPECT_EQ(back->GetCutObjectTake(1), 2u);
    ASSERT_EQ(back->GetCutTakeCount(), 1);
    EXPECT_EQ(back->GetCutTakeTime(0), 90u);

    // A narrow or missing size reads as the canvas.
    for (const char* pszLine : {"LAYER,0,0,0,0,0,0,0,1,300,200,", "LAYER"}) {
        // Each file here is a single line, so this also shows that a layer is made when the file
        // ends right after its LAYER line.
        auto narrow = ReadLayer(d.m_qvo, &d.m_doc, {pszLine});
        ASSERT_NE(narrow, nullptr);
        EXPECT_EQ(narrow->GetWidth(), 1920);
        EXPECT_EQ(narrow->GetBaseWidth(), 1920);
        EXPECT_EQ(narrow->GetBaseHeight(), 1080);
    }
}

TEST(QvoFileLayer, EffectSpeedsHalvedInLayerStepDocuments)
{
    // With layer mode 1, types 4 and 2 store half the speed in whole numbers and double it on
    // reading: 7 is written as 3 and returns as 6, while 8 is written as 4 and returns as 8. An
    // odd speed loses one on the first save and is stable after that. Type 7 keeps its speed in
    // such a document, and so does type 4 under layer mode 0.
    const struct { int32_t nDocMode, nType, nSpeed; const char16_t* pszStored; int32_t nBack; } cases[] = {
        {1, 4, 7, u"3", 6},
        {1, 2, 8, u"4", 8},
        {1, 7, 7, u"7", 7},
        {0, 4, 7, u"7", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nType);
        CDocument d;
        // Saving and loading both get this document, so halving and doubling follow the same mode.
        d.m_doc.SetLayerMode(c.nDocMode);
        CLayer* pLayer = d.Layer(0);
        pLayer->SetInEffectType(c.nType);
        pLayer->SetInEffectSpeed(c.nSpeed);
        pLayer->SetOutEffectType(c.nType);
        pLayer->SetOutEffectSpeed(c.nSpeed);
        const auto lines = SaveLayerLines(d.m_qvo, pLayer, &d.m_doc);
        EXPECT_EQ(CQvoFile::CSV_Read(CString(lines[2]), 3), c.pszStored);
        EXPECT_EQ(CQvoFile::CSV_Read(CString(lines[3]), 3), c.pszStored);
        std::vector<std::string> text;
        for (const auto& l : lines) text.push_back(CString(l).ToUtf8());
        auto back = ReadLayer(d.m_qvo, &d.m_doc, text);
        EXPECT_EQ(back->GetInEffectSpeed(), c.nBack);
        EXPECT_EQ(back->GetOutEffectSpeed(), c.nBack);
    }
}

TEST(QvoFileLayer, LayerModesFollowTheSupportSwitches)
{
    // Mode 2 needs 3D support and mode 1 needs movie support; without it the layer reads as mode
    // 0. The mode 1 cases set the 3D switch the opposite way to the movie switch, which shows that
    // it has no say there.
    const struct { int32_t nMode, n3D, nMovie, nBack; } cases[] = {
        {2, 0, 1, 0}, {2, 1, 1, 2}, {1, 1, 0, 0}, {1, 0, 1, 1},
    };
    for (const auto& c : cases) {
        CDocument d;
        d.m_qvo.SetIsEnable3DSupport(c.n3D);
        d.m_qvo.SetIsEnableMovieSupport(c.nMovie);
        auto back = ReadLayer(d.m_qvo, &d.m_doc, {"LAYER,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1," + std::to_string(c.nMode) + ",\"t\",0,"});
        EXPECT_EQ(back->GetLayerMode(), c.nBack) << c.nMode << c.n3D << c.nMovie;
    }
}

TEST(QvoFileLayer, BodyLinesAndObjects)
{
    CDocument d;
    std::vector<std::string> text = {"LAYER,1,0,0,1,0,0,0,0,1920,1080,0,0,0,0,0,0,1,0,\"t\",0,", "UNKNOWN_LINE,1",
                                     "IN-SLIDE,1,2,", "ANIME,1,"};
    for (const auto& l : PlainRecord("a")) text.push_back(l);
    // A setting line between two object records does not end the body: "b" must still join "a" in
    // the same layer.
    text.push_back("LAYER_3D,1,");
    for (const auto& l : PlainRecord("b")) text.push_back(l);
    text.push_back("LAYER,0,");
    CString strRest;
    auto back = ReadLayer(d.m_qvo, &d.m_doc, text, &strRest);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Names(back->GetObjectsArray()), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(strRest, u"LAYER,0,");
    // The slide and image-sequence lines among the body lines are read into
    // the layer's own lists, not taken for objects.
    EXPECT_EQ(back->GetSlideInArray().size(), 1u);
}

TEST(QvoFileLayer, InsertPositions)
{
    // A position is 5000 plus the index, and the object goes in behind the one named: 5002 puts
    // "x" at index 3 and returns 5003. Four more digits name a member of a group. A position below
    // 5000, past the last object, or naming a member of an object that is no group appends to the
    // end of the layer.
    const struct { const char* what; const char16_t* pszPos; std::vector<std::u16string> names; std::vector<std::u16string> returned; } cases[] = {
        {"after the third", u"5002", {u"0", u"1", u"2", u"x", u"y", u"z", u"3", u"4"}, {u"5003", u"5004", u"5005"}},
        {"before the first", u"4999", {u"0", u"1", u"2", u"3", u"4", u"x", u"y", u"z"}, {u"5005", u"5006", u"5007"}},
        {"beyond the last", u"5009", {u"0", u"1", u"2", u"3", u"4", u"x", u"y", u"z"}, {u"5005", u"5006", u"5007"}},
        {"group part under a plain object", u"50020001", {u"0", u"1", u"2", u"3", u"4", u"x", u"y", u"z"}, {u"5005", u"5006", u"5007"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDocument d;
        CLayer* pLayer = d.Layer(0);
        for (const char16_t* psz : {u"0", u"1", u"2", u"3", u"4"}) pLayer->AddObject2(Named(psz));
        CString strPos = c.pszPos;
        std::vector<std::u16string> returned;
        for (const char16_t* psz : {u"x", u"y", u"z"}) {
            // The returned position goes into the next call, which keeps "x", "y" and "z" in
            // order; reusing the first position would reverse them.
            strPos = d.m_qvo.InsertObject(pLayer, Named(psz), strPos, nullptr);
            returned.push_back(strPos.str());
        }
        EXPECT_EQ(Names(pLayer->GetObjectsArray()), c.names);
        EXPECT_EQ(returned, c.returned);
    }
}

TEST(QvoFileLayer, InsertPositionsInsideGroups)
{
    // The group is the layer's second object, so its members start with 5001: 50010002 means
    // behind member 2 and puts the object at index 3. When the member does not exist, or a third
    // part names something inside a plain member, the object is appended to the group, and the
    // returned position has two parts again.
    const struct { const char* what; const char16_t* pszPos; int nIndex; const char16_t* pszReturned; } cases[] = {
        {"after member 2", u"50010002", 3, u"50010003"},
        {"member past the last", u"50010009", 5, u"50010005"},
        {"group part naming a plain member", u"500100020001", 5, u"50010005"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDocument d;
        CLayer* pLayer = d.Layer(0);
        pLayer->AddObject2(Named(u"0"));
        auto* pGroup = new CCptDrawGroup();
        for (const char16_t* psz : {u"m0", u"m1", u"m2", u"m3", u"m4"}) pGroup->AddGroup(Named(psz));
        pLayer->AddObject2(pGroup);
        CCptDrawObject* pNew = Named(u"x");
        EXPECT_EQ(d.m_qvo.InsertObject(pLayer, pNew, c.pszPos, &d.m_doc), c.pszReturned);
        ASSERT_EQ(pGroup->GetObjectCnt(), 6);
        EXPECT_EQ(pGroup->GetObjectW(c.nIndex), pNew);
        // The object went into the group alone; the layer still has its two.
        EXPECT_EQ(pLayer->GetObjectMax(), 2);
    }
}
