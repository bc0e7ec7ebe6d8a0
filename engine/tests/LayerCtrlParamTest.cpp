// Per-kind parameter changes on the selection: the walk and its marks, the
// kind tables, the timing codes of movies, anime settings and object tags.
#include "engine/layers/LayerCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDraw3D.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawLine.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/scenestore/MovieFrames.h"
#include "engine/tests/CptDrawTextFixture.h"
#include "engine/tests/LayerDocFixture.h"
#include "engine/tests/MediaTestFiles.h"

namespace {

// An object of kind T that counts its renders.
template <typename T>
class CCounted : public T {
public:
    int Create() override
    {
        ++m_nCreates;
        return T::Create();
    }
    int m_nCreates = 0;
};

// One preview of a fixed frame count for any existing file.
class CFakeMovies final : public CMovieFrameSource {
public:
    // The object is the global frame source for as long as it lives. A second one would take its
    // place, and the first to be destroyed clears the source for both.
    explicit CFakeMovies(uint32_t nFrames) : m_nFrames(nFrames) { SetMovieFrameSource(this); }
    ~CFakeMovies() override { SetMovieFrameSource(nullptr); }
    int ReadFrame(const CString&, CKWFrameBuffer* pFb, int) override
    {
        pFb->DeleteFrameBuffer();
        // Every file and frame gives the same square 4 x 4 buffer, so sizes derived from the frame
        // use the ratio 1.
        pFb->CreateFrameBuffer(4, 4, 1);
        return 0;
    }
    int LoadPreview(const CString&, CKWFrameBuffer* pFb, uint32_t* pCount) override
    {
        pFb->DeleteFrameBuffer();
        pFb->CreateFrameBuffer(4, 4, 1);
        *pCount = m_nFrames;
        return 0;
    }
    uint32_t m_nFrames;
};

class LayerCtrlParam : public CMediaFilesTest {
protected:
    void SetUp() override
    {
        CMediaFilesTest::SetUp();
        // A static setting, so each test sets it instead of taking over what an earlier one left.
        CDrawInfo::SetEcoMode(0);
        MakeDocument(doc, 3);
        for (int i = 0; i < 3; ++i) layers[i] = doc.GetLayer(i);
    }
    // Appends the object to the layer, so in a layer without other ordinary objects the calls give
    // the numbers 5000, 5001 and so on.
    template <typename T>
    CCounted<T>* Add(int nLayer = 0)
    {
        auto* p = new CCounted<T>;
        layers[nLayer]->AddObject(p);
        return p;
    }
    void Select(std::vector<UINT> ids) { doc.GetActiveObjectArray() = ids; }
    // Building the document may already leave marks, so tests call this right before the step
    // whose marks they check.
    void ClearMarks()
    {
        for (CLayer* l : layers) l->SetObjectInvalid(0), l->SetAnimeInvalid(0);
        doc.SetInvalidate(0);
    }
    CLayerCtrl doc;
    CLayer* layers[3] = {};
};

// A cache that notes the file-caching mode each file was added under.
class CModeCash final : public CCashBackend {
public:
    CString AppendFile(const CString& strPath) override
    {
        // Read during the call, because the mode may be switched just for this file and be back to
        // its old value by the time the test could look.
        m_aModes.push_back(CDrawInfo::GetCashCollection()->GetFileCashMode());
        m_strPath = strPath;
        // Every file gets the same ID, so only the path added last can be looked up. Any other ID,
        // such as OLD, is unknown to this cache.
        return u"NEW";
    }
    int Search(const CString& strId) override { return strId == CString(u"NEW") ? 0 : -1; }
    CString GetFullPath(const CString& strId) override { return Search(strId) == 0 ? m_strPath : CString(); }
    CString GetComment(const CString&) override { return CString(); }
    std::vector<int64_t> m_aModes;
    CString m_strPath;
};

// Answers the next result of its list for each object it is handed.
struct Scripted {
    std::vector<int64_t> results;
    size_t next = 0;
    // Matches the callback type of the walk. The object is ignored and pData is the Scripted
    // itself; results must hold an entry for each object the walk hands over.
    static int64_t Call(CCptDrawObject*, void* pData)
    {
        auto* s = static_cast<Scripted*>(pData);
        return s->results[s->next++];
    }
};

} // namespace

TEST_F(LayerCtrlParam, WalkResultsAndMarks)
{
    for (int i = 0; i < 3; ++i) layers[i]->AddObject(Block(4, 0, 0, 5, 5));
    const std::vector<UINT> ids = {15000, 25000, 35000};
    // A callback answers 0 for changed and 1 for not applicable; another value such as 7 stops the
    // walk. With 1, 0, 1 the first layer stays unmarked, but the third is marked because a change
    // came before it. With 0, 7, 0 the third object is not reached and the result is 0, while the
    // first mark remains.
    struct {
        const char* what;
        std::vector<int64_t> results;
        int nResult;
        int marks[3];
    } cases[] = {
        {"not applicable before the first change stays unmarked", {1, 0, 1}, 1, {0, 1, 1}},
        {"nothing applies", {1, 1, 1}, 0, {0, 0, 0}},
        {"a stop keeps what was changed", {0, 7, 0}, 0, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Select(ids);
        ClearMarks();
        Scripted s{c.results};
        EXPECT_EQ(doc.ChangeLayerCtrlObjectPram(&Scripted::Call, &s), c.nResult);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(layers[i]->GetObjectInvalid(), c.marks[i]) << i;
    }
    Select({});
    // The result list is empty, so the callback must not run at all when nothing is selected.
    Scripted none{{}};
    EXPECT_EQ(doc.ChangeLayerCtrlObjectPram(&Scripted::Call, &none), 0);
}

TEST_F(LayerCtrlParam, BoxCodesReachTheirKindOnly)
{
    auto* r = Add<CCptDrawRect>();
    auto* e = Add<CCptDrawEllipse>();
    for (CCptDrawBox* b : {static_cast<CCptDrawBox*>(r), static_cast<CCptDrawBox*>(e)}) {
        b->SetLeft(10), b->SetTop(10), b->SetRight(60), b->SetBottom(40);
    }
    Select({5000, 5001});
    // Each value travels in the argument for its type: on/off in the third, whole numbers in the
    // fourth, doubles in the fifth and text in the sixth.
    EXPECT_EQ(doc.SetActivePropertyRect(1, 0, 0, 0, 100.0, nullptr, 0), 1);
    EXPECT_EQ(doc.SetActivePropertyRect(3, 0, 0, 0, 20.0, nullptr, 0), 1);
    EXPECT_DOUBLE_EQ(r->GetLeft(), 100);
    EXPECT_DOUBLE_EQ(r->GetTop(), 10);
    // Code 1 put the left edge at 100 and code 3 the width at 20, so the right edge is 100 + 20 =
    // 120. The ellipse passes through the same calls unchanged.
    EXPECT_DOUBLE_EQ(r->GetRight(), 120);
    EXPECT_DOUBLE_EQ(r->GetBottom(), 40);
    EXPECT_DOUBLE_EQ(e->GetLeft(), 10);
    EXPECT_DOUBLE_EQ(e->GetRight(), 60);
    EXPECT_EQ(r->m_nCreates, 2);
    EXPECT_EQ(e->m_nCreates, 2);  // the whole selection is re-created

    // Codes outside the table count as changes.
    EXPECT_EQ(doc.SetActivePropertyRect(42, 0, 0, 0, 1.0, nullptr, 0), 1);
    EXPECT_EQ(doc.SetActivePropertyEllipse(6, 0, 0, 0, 30.0, nullptr, 0), 1);
    EXPECT_DOUBLE_EQ(e->GetDegStart(), 30);
}

TEST_F(LayerCtrlParam, PictureCodes)
{
    auto* pic = Add<CCptDrawPicture>();
    Select({5000});
    // The cases share one picture: the last one sets the height alone and expects the width 90
    // still in place.
    struct {
        const char* what;
        int nCode;
        LONG nAspect;
        double dValue, dWidth, dHeight;
    } cases[] = {
        // A missing image has no size: the ratio is 1.
        {"width, missing image, aspect 1", 8, 1, 90, 90, 90},
        {"width, missing image, aspect 0", 8, 0, 90, 90, 80},
        {"height, missing image, aspect 0", 9, 0, 80, 90, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pic->SetAspectMode(c.nAspect);
        EXPECT_EQ(doc.SetActivePropertyPicture(c.nCode, 0, 0, 0, c.dValue, nullptr, 0), 1);
        EXPECT_DOUBLE_EQ(pic->GetPicWidth(), c.dWidth);
        EXPECT_DOUBLE_EQ(pic->GetPicHeight(), c.dHeight);
    }
    EXPECT_EQ(doc.SetActivePropertyPicture(12, 0, 1, 0, 0, nullptr, 0), 1);
    EXPECT_EQ(pic->GetFlipH(), 1);

    // Lock 2 takes the picture out of the walk: the answer is 0, with no render and no mark.
    pic->SetLock(2);
    pic->m_nCreates = 0;
    ClearMarks();
    EXPECT_EQ(doc.SetActivePropertyPicture(4, 0, 0, 0, 5.0, nullptr, 0), 0);
    EXPECT_EQ(pic->m_nCreates, 0);
    EXPECT_EQ(layers[0]->GetObjectInvalid(), 0);
}

TEST_F(LayerCtrlParam, APictureCodeOnATextInsideNestedOpenGroups)
{
    auto* t = new CCptDrawText;
    CTestGroup* inner = new CTestGroup;
    inner->AddGroup(t);
    inner->Pick({0});
    CTestGroup* outer = new CTestGroup;
    outer->AddGroup(inner);
    outer->Pick({0});
    layers[0]->AddObject(outer);
    Select({5000});
    ClearMarks();
    CLayerCtrl::ObjectPram pram;
    pram.nCode = 4;
    // The text is no picture, so the callback answers 1 for not applicable, and that passes up
    // through both groups. The walk on the document then has no change to report and marks
    // nothing.
    EXPECT_EQ(CLayerCtrl::ChangeLayerCtrlObjectPram_Group(outer, &CLayerCtrl::ObjectPramPicture, &pram), 1);
    EXPECT_EQ(doc.SetActivePropertyPicture(4, 0, 0, 0, 5.0, nullptr, 0), 0);
    EXPECT_EQ(layers[0]->GetObjectInvalid(), 0);
    EXPECT_EQ(doc.GetInvalidate(), 0);
}

TEST_F(LayerCtrlParam, MovieFramesAndTiming)
{
    // The file only has to exist under this name; the frames come from CFakeMovies, which does not
    // read it.
    WriteImage(u"C:\\m\\clip.mov", 1, 1);
    CFakeMovies movies(300);
    auto* a = Add<CCptDrawMovie2>(0);
    auto* b = Add<CCptDrawMovie2>(1);
    // No file is loaded here, so this movie has no frame count to limit a start frame with.
    auto* unknown = Add<CCptDrawMovie2>(2);
    ASSERT_EQ(a->Load(u"C:\\m\\clip.mov"), 1);
    ASSERT_EQ(b->Load(u"C:\\m\\clip.mov"), 1);
    struct {
        // With 300 frames the last index is 299: 500 is cut to 299, -1 means the last frame, and
        // 120 is kept. The movie without a file stores each value as given.
        int nValue, nStored, nUnknownStored;
    } frames[] = {{500, 299, 500}, {-1, 299, -1}, {120, 120, 120}};
    Select({15000, 35000});
    for (const auto& c : frames) {
        SCOPED_TRACE(c.nValue);
        doc.SetActivePropertyMovie2(7, 0, 0, c.nValue, 0, nullptr, 0);
        EXPECT_EQ(a->GetMovieStartFrame(), c.nStored);
        EXPECT_EQ(unknown->GetMovieStartFrame(), c.nUnknownStored);
    }

    // A timing code reaches every selected movie; the answer stays 0 and
    // the layers are marked without any re-creation.
    Select({15000, 25000});
    a->m_nCreates = b->m_nCreates = 0;
    ClearMarks();
    EXPECT_EQ(doc.SetActivePropertyMovie2(5, 0, 0, 4, 0, nullptr, 0), 0);
    EXPECT_EQ(a->GetMovieLoop(), 4);
    EXPECT_EQ(b->GetMovieLoop(), 4);
    EXPECT_EQ(a->m_nCreates + b->m_nCreates, 0);
    EXPECT_EQ(layers[0]->GetObjectInvalid(), 1);
    EXPECT_EQ(layers[1]->GetObjectInvalid(), 1);

    // Size codes re-create; the height follows the frame's aspect (4 x 4).
    EXPECT_EQ(doc.SetActivePropertyMovie2(9, 0, 0, 0, 64.0, nullptr, 0), 1);
    EXPECT_DOUBLE_EQ(b->GetMovieHeight(), 64);
    // The counter was reset before the timing code, so this one render comes from the size code
    // alone.
    EXPECT_EQ(b->m_nCreates, 1);
}

TEST_F(LayerCtrlParam, AnimeScenesAndGroups)
{
    auto* a = new CCounted<CCptDrawAnime>;
    a->SetSceneCnt(12);
    layers[0]->AddAnime(a);
    // Objects added through AddAnime are numbered from 3000, apart from the ordinary ones at 5000.
    Select({3000});
    struct {
        // The scene wraps around within 0 to 11: -1 becomes 11 and 12 becomes 0.
        int nValue, nScene;
    } cases[] = {{-1, 11}, {12, 0}, {5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nValue);
        ClearMarks();
        EXPECT_EQ(doc.SetActivePropertyAnime(4, 0, 0, c.nValue, 0, nullptr, 0), 1);
        EXPECT_EQ(a->GetDispScene(), c.nScene);
        // Anime frames have a mark of their own on the layer, separate from the one for ordinary
        // objects.
        EXPECT_EQ(layers[0]->GetAnimeInvalid(), 1);
    }
    // An unknown code counts as no change here, whereas the rectangle table reports one as a
    // change.
    EXPECT_EQ(doc.SetActivePropertyAnime(99, 0, 0, 1, 0, nullptr, 0), 0);
    // One value sets two fields: 3 gives read mode 0 and comps mode 1.
    EXPECT_EQ(doc.SetActivePropertyAnime(13, 0, 0, 3, 0, nullptr, 0), 1);
    EXPECT_EQ(a->GetReadMode(), 0);
    EXPECT_EQ(a->GetCompsMode(), 1);

    // Through a group's selection; fully locked frames are left.
    auto* inGroup = new CCptDrawAnime;
    auto* locked = new CCptDrawAnime;
    locked->SetLock(2);
    CTestGroup* g = new CTestGroup;
    g->AddGroup(inGroup);
    g->AddGroup(locked);
    // Both members are picked, so the lock alone decides that the second one is left out.
    g->Pick({0, 1});
    layers[0]->AddObject(g);
    Select({5000});
    EXPECT_EQ(doc.SetActivePropertyAnime(11, 0, 0, 30, 0, nullptr, 0), 1);
    EXPECT_EQ(inGroup->GetStartWait(), 30);
    EXPECT_EQ(locked->GetStartWait(), 0);
    // A plain object is no anime frame.
    layers[0]->AddObject(Block(4, 0, 0, 5, 5));
    Select({5001});
    EXPECT_EQ(doc.SetActivePropertyAnime(11, 0, 0, 30, 0, nullptr, 0), 0);
}

TEST_F(LayerCtrlParam, TagNamesReachLockedObjectsAndKeepANullTag)
{
    CTestBlock* a = Block(4, 0, 0, 5, 5);
    CTestBlock* b = Block(9, 0, 0, 5, 5);
    a->SetTagName(u"A0");
    b->SetTagName(u"A1");
    // Lock 2 keeps other parameter changes away, but not tag names.
    b->SetLock(2);
    layers[0]->AddObject(a);
    layers[0]->AddObject(b);
    Select({5000, 5001});
    a->m_nCreates = b->m_nCreates = 0;
    // Null leaves the first name as it is. The two objects start with different names, so a common
    // value written over them would show. Nothing is rendered again, although the answer is 1.
    EXPECT_EQ(doc.ChangeActiveObjectTagName(nullptr, u"B"), 1);
    EXPECT_EQ(a->GetTagName(), CString(u"A0"));
    EXPECT_EQ(b->GetTagName(), CString(u"A1"));
    EXPECT_EQ(a->GetTagName2(), CString(u"B"));
    EXPECT_EQ(b->GetTagName2(), CString(u"B"));
    EXPECT_EQ(a->m_nCreates + b->m_nCreates, 0);
}

TEST_F(LayerCtrlParam, ANewPictureFileGoesIntoTheCacheOnlyForEmbeddedPictures)
{
    auto pBackend = std::make_unique<CModeCash>();
    // Borrowed from the backend, which moves into the collection on the next lines; it may be used
    // only until that backend is replaced.
    CModeCash* pCash = pBackend.get();
    CCashCollection* pCollection = CDrawInfo::GetCashCollection();
    pCollection->SetBackend(std::move(pBackend));
    // Off at the start, so the mode 1 noted by the cache can only have been switched on by the
    // call itself.
    pCollection->SetFileCashMode(0);
    WriteImage(u"C:\\p\\new.png", 8, 4);
    auto* embedded = Add<CCptDrawPicture>();
    // The file ID is what makes this picture an embedded one. The other picture has none and gets
    // just the new path.
    embedded->SetFilePathID(u"OLD");
    auto* linked = Add<CCptDrawPicture>();
    Select({5000, 5001});
    EXPECT_EQ(doc.SetActivePropertyPicture(1, 0, 0, 0, 0, u"C:\\p\\new.png", 0), 1);
    EXPECT_EQ(pCash->m_aModes, std::vector<int64_t>{1});  // forced on for the one embedded picture
    EXPECT_EQ(pCollection->GetFileCashMode(), 0);
    EXPECT_EQ(embedded->GetFilePathID(), CString(u"NEW"));
    EXPECT_EQ(linked->GetFilePathID(), CString());
    EXPECT_EQ(linked->GetFilePath(), CString(u"C:\\p\\new.png"));
    // The collection is reached through a static call and outlives this test, so the backend and
    // the mode set here must not stay behind.
    pCollection->SetBackend(nullptr);
    pCollection->SetFileCashMode(1);
}

TEST_F(LayerCtrlParam, OtherKindTables)
{
    auto* line = Add<CCptDrawLine>();
    auto* group = Add<CCptDrawGroup>();
    auto* model = Add<CCptDraw3D>();
    auto* cont = Add<CCptDrawContImage>();
    // All four kinds are selected at once, so each table has to find its own object and pass over
    // the other three.
    Select({5000, 5001, 5002, 5003});
    EXPECT_EQ(doc.SetActivePropertyLine(4, 0, 0, 0, 33.0, nullptr, 0), 1);
    EXPECT_DOUBLE_EQ(line->GetPoint2().y, 33);
    EXPECT_EQ(doc.SetActivePropertyGroup(10, 0, 1, 0, 0, nullptr, 0), 1);
    EXPECT_EQ(group->GetCutoutTarget(), 1);
    EXPECT_EQ(doc.SetActiveProperty3DObj(5, 0, 0, 0, 2.5, nullptr, 0), 1);
    EXPECT_FLOAT_EQ(model->Get3DPosZ(), 2.5f);
    EXPECT_EQ(doc.SetActiveProperty3DObj(11, 0, 0, 40, 0, nullptr, 0), 1);
    EXPECT_EQ(model->Get3DExtraDelay(), 40);
    // A continuous image without its image keeps the ratio 1.
    EXPECT_EQ(doc.SetActivePropertyContImage(6, 0, 0, 0, 50.0, nullptr, 0), 1);
    EXPECT_DOUBLE_EQ(cont->GetImageH(), 50);
    // The loop count is stored although the answer is 0, as with the timing codes of movies.
    EXPECT_EQ(doc.SetActivePropertyContImage(11, 0, 0, 3, 0, nullptr, 0), 0);
    EXPECT_EQ(cont->GetLoopCount(), 3);
}

TEST_F(LayerCtrlParam, NameFitReachesTextsAndTheirOpenGroups)
{
    // One object in each layer, so the mark of a layer tells what happened to that object.
    auto* top = Add<CCptDrawText>(0);
    auto* member = new CCptDrawText;
    auto* g = new CCounted<CTestGroup>;
    g->AddGroup(member);
    // The text has to be picked for the change to reach it through the group.
    g->Pick({0});
    layers[1]->AddObject(g);
    layers[2]->AddObject(Block(4, 0, 0, 5, 5));
    Select({15000, 25000, 35000});
    ClearMarks();
    doc.ChangeActiveTextNameFit(u"C:\\n\\fit.ini", u"山田", u"太郎");
    for (CCptDrawText* t : {static_cast<CCptDrawText*>(top), member}) {
        EXPECT_EQ(t->GetNameFitMode(), 1);
        EXPECT_EQ(t->GetNameFitLastName(), CString(u"山田"));
        EXPECT_EQ(t->GetNameFitFirstName(), CString(u"太郎"));
    }
    EXPECT_EQ(top->m_nCreates, 0);  // a top-level text is only marked
    EXPECT_EQ(g->m_nCreates, 1);
    EXPECT_EQ(layers[0]->GetObjectInvalid(), 1);
    EXPECT_EQ(layers[1]->GetObjectInvalid(), 1);
    // The block is no text and holds none, so its layer stays unmarked even though it is selected.
    EXPECT_EQ(layers[2]->GetObjectInvalid(), 0);
}
