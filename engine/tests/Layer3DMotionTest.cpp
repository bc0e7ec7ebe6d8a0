// Motions of a 3D layer: the cut planes' timing and motion text, motions
// between records and the scene, the front image plane, and the anime
// texture cache with the media planes.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawAfterEffects.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawText.h"
#include "scene3d/Lumora3DMotionEditorR/Lumora3DMotionEditorR.h"
#include "engine/objects/CptDrawTimer.h"
#include "system/output/PlumoTimerCtrl.h"
#include "engine/tests/LogLines.h"
#include "engine/tests/MediaTestFiles.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecorder.h"
#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/Lumora3DMotionLoder.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/MotionPack.h"

// Runs the layer's 3D motion and media code against scenes that record what they are told, then
// checks the call log, the textures and the records that come back. The struct here forwards to
// the layer's own build and motion functions and looks into its texture cache. CMotionScene
// supplies motion text and describes the packs it receives, CEditorScene adds the sounds of an
// editor run, and CMediaScene releases in-memory frames. Tests that build a media plane call
// MakeNewScene first, because the plane hangs under the scene's layer 0. The editor handler, the
// message pump and the sound switch outlive a test, so the test that touches them puts them back.
struct CLayer3DMotionTestAccess {
    static void GetSetMotion(CLayer& l, CLumora3DCommon& s, int nId, CCptDrawObject* p) { l.GetSetMotion(&s, nId, p); }
    static void SetGetMotion(CLayer& l, CLumora3DCommon& s, int nId, CCptDrawObject* p, int t)
    {
        l.SetGetMotion(&s, nId, p, t);
    }
    // Picks the build function by the object's type number, as the plane would be made within a
    // whole scene. A type without a case gives 0, the same value as a failed build, so a caller
    // that expects a plane tests for non-zero.
    static int Build(CLayer& l, CLumora3DCommon& s, CCptDrawObject* p, int nMotion)
    {
        const int nParent = s.GetLayer(0);
        switch (p->GetType()) {
        case 12: return l.Create3DObject_Anime(&s, nParent, p, nMotion, 0);
        case 17: return l.Create3DObject_Movie(&s, nParent, p, nMotion, 0);
        case 18: return l.Create3DObject_ContImage(&s, nParent, p, nMotion, 0);
        case 22: return l.Create3DObject_AfterEffects(&s, nParent, p, nMotion, 0);
        case 20: case 21: return l.Create3DObject_Timer(&s, nParent, p, nMotion, 0);
        default: return 0;
        }
    }
    static size_t CheckCount(const CLayer& l) { return l.m_aAnimeCheck.size(); }
    // The cache is three parallel lists, where one index stands for the check entry, the texture
    // header and the texture data of the same texture. A list that grew alone would pair a
    // sequence with another one's data.
    static bool ListsInStep(const CLayer& l)
    {
        return l.m_aAnimeCheck.size() == l.m_a3DTexHeader.size() && l.m_a3DTexHeader.size() == l.m_a3DTexData.size();
    }
    static void SetGetMotionChild(CLayer& l, CLumora3DCommon& s, int nId, CCptDrawObject* p)
    {
        l.SetGetMotionChild(&s, nId, p);
    }
};

namespace {

struct CTestLayer : CLayer {
    CTestLayer(double w, double h) : CLayer(w, h, nullptr, u"", w, h) {}
};

// What an object received: the root pack's name, kind and object count,
// and the takes of its take list; "null" without a pack.
std::string Describe(CLumora3DMotionPack* p)
{
    // The cast also gives null for a null pointer, so a missing pack and a pack of another class
    // both read as "null".
    auto* pPack = dynamic_cast<FilePackBase*>(p);
    if (!pPack) return "null";
    std::string s = kw::Utf16ToUtf8(pPack->GetName()) + " kind " + std::to_string(p->GetObjectKind()) + " objects "
                    + std::to_string(p->GetObjectCount());
    // Looks at the direct children only. For s_pszObjectMotion, whose frame_group is 0, 30, the
    // loop adds " take 0-30".
    for (int32_t i = 0; i < pPack->GetChildCount(); ++i)
        if (auto* pTakes = dynamic_cast<_MotFrameGroupArray*>(pPack->GetItem(i)))
            for (const LM3D_TAKE_RECORD& take : pTakes->GetRecords())
                s += " take " + std::to_string(take.inTime) + "-" + std::to_string(take.outTime);
    return s;
}

// A stored object motion as the scene writes one.
const char* const s_pszObjectMotion =
    "txt \r\nversion=3\r\nObject_Plain{\r\n"
    "\tpose_matrix = 1.000000, 0.000000, 0.000000, 0.000000,    0.000000, 1.000000, 0.000000, 0.000000,    "
    "0.000000, 0.000000, 1.000000, 0.000000,    0.000000, 0.000000, 0.000000, 1.000000 #Init pose\r\n"
    "\tFrameGroupArray{ #frame group\r\n\t\tframe_group = 0, 30, 0, 0, 0   # InTime, OutTime, Type, Palam, Count\r\n"
    "\t\tlive_in_out = 0, 0   # LiveIn, LiveOut\r\n\t}\r\n}\r\n";

// The recorder, with motions: PutMotionText writes a given text to the
// named file, AttachMotion keeps what the object received.
struct CMotionScene : CLumora3DRecorder {
    std::string strPut;            // written by PutMotionText; empty fails
    // Keyed by object id; a second attach to the same id replaces the first description.
    std::map<int, std::string> attached, attachedMLine;
    std::vector<std::string> putPaths;
    int nMotionLength = 0;
    // The path is noted before the text is looked at, so a failing call leaves its path in
    // putPaths too. The tests use that to check the temporary file of a failed run as well.
    int PutMotionText(int nId, int, int, const char16_t* pszFile) override
    {
        Log("PutMotionText(%d)", nId);
        putPaths.push_back(kw::Utf16ToUtf8(pszFile));
        if (strPut.empty()) return 0;
        FILE* f = std::fopen(putPaths.back().c_str(), "wb");
        if (!f) return 0;
        std::fwrite(strPut.data(), 1, strPut.size(), f);
        std::fclose(f);
        return 1;
    }
    // Keeps a description instead of the pointer, so the checks do not depend on how long the
    // layer keeps the pack alive.
    int AttachMotion(int nId, CLumora3DMotionPack* p, int nAll) override
    {
        Log("AttachMotion(%d,%d)", nId, nAll);
        attached[nId] = Describe(p);
        return 1;
    }
    int AttachMotion_MLine(int nId, CLumora3DMotionPack* p, int nAll, int nDelay, int) override
    {
        Log("AttachMotion_MLine(%d,%d,%d)", nId, nAll, nDelay);
        attachedMLine[nId] = Describe(p);
        return 1;
    }
    int GetMotionLength(int, int) override { return nMotionLength; }
    // The comma operator logs first and then yields 1 as success. %g drops trailing zeros, so a
    // factor of one half is logged as 0.5.
    int SetExtendTime(int nId, float f) override { return Log("SetExtendTime(%d,%g)", nId, f), 1; }
    int SetWaitFirst(int nId, int n) override { return Log("SetWaitFirst(%d,%d)", nId, n), 1; }
};

// Stores the bytes without a closing zero; whoever reads them back has to go by the length, as
// MotionOf does.
void SetMotion(CCptDrawObject* p, const std::string& s)
{
    auto* b = new BYTE[s.size()];
    std::memcpy(b, s.data(), s.size());
    p->Set3DMotion(b, static_cast<LONGLONG>(s.size()));
}

// A record without a motion reads as the empty string, so it can be compared like any other text.
std::string MotionOf(const CCptDrawObject* p)
{
    return p->Get3DMotion() ? std::string(reinterpret_cast<const char*>(p->Get3DMotion()), size_t(p->Get3DMotionLen())) : "";
}

bool Exists(const std::string& s)
{
    FILE* f = std::fopen(s.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

} // namespace

TEST(Layer3DMotion, CutTakeTiming)
{
    // The result has one entry more than there are takes; the last one closes the run with a equal
    // to b. A time counts six frames: 10 gives 60, 5 gives 30, 9 gives 54. In the second case the
    // take of type 0 ends group 0: its b is 0, its time of 7 leaves no trace, both entries of that
    // group carry f = 1, and the next take starts group 1 from frame 0 again. No takes at all
    // still give one entry of zeros.
    const struct {
        std::vector<UINT> types, times;
        std::vector<CLayer::CutTiming> expect;
    } cases[] = {
        {{1, 1}, {10, 10}, {{0, 0, 60, 0}, {0, 60, 120, 0}, {0, 120, 120, 0}}},
        {{1, 0, 1}, {5, 7, 9}, {{0, 0, 30, 1}, {0, 30, 0, 1}, {1, 0, 54, 0}, {1, 54, 54, 0}}},
        {{}, {}, {{0, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        const auto got = CLayer::CalcCutTiming(c.types, c.times);
        // The size has to stop the test before the loop below, which indexes both lists by the
        // same k.
        ASSERT_EQ(got.size(), c.expect.size());
        for (size_t k = 0; k < got.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(got[k].g, c.expect[k].g);
            EXPECT_EQ(got[k].a, c.expect[k].a);
            EXPECT_EQ(got[k].b, c.expect[k].b);
            EXPECT_EQ(got[k].f, c.expect[k].f);
        }
    }
}

TEST(Layer3DMotion, CutMotionText)
{
    const char* kShow = ",  0.000000, 0.200000, 0.200000, 0.200000, 0.200000\r\n";
    const char* kHide = ", -1.000000, 0.200000, 0.200000, 0.200000, 0.200000\r\n";
    // The text is compared byte for byte, so the padding blanks in the numbers and the line ends
    // are part of what is expected.
    const std::string head = "txt\r\nversion=1\r\nObject_Mesh_Figure{\r\nFrameGroupArray{\r\n";
    const std::string mesh = "}\r\nMesh{\r\nDiffuseMotion{\r\nKeyFrameArray{\r\n}\r\nKeyFrameArray{\r\n}\r\n"
                             "KeyFrameArray{\r\n}\r\nKeyFrameArray{\r\n";
    const std::string tail = std::string("key_frame = 19999") + kShow + "key_frame = 20000" + kHide + "}\r\n}\r\n}\r\n}\n";
    const std::string expect = head + "frame_group = 10000, 10030, 0, 0, 0\r\n" + mesh + "key_frame =     0" + kHide +
                               "key_frame = 10029" + kHide + "key_frame = 10030" + kShow + tail;
    BYTE* p = nullptr;
    int n = 0;
    // The 30 makes the plane appear 30 frames after 10000: hidden up to key 10029, shown from
    // 10030, with a frame group over the same span. The 12345 does not turn up anywhere in the
    // expected text.
    ASSERT_EQ(CLayer::MakeCutMotion(0, 30, 12345, 0, 0, &p, &n), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p), size_t(n)), expect);
    // The buffer comes from new[] and belongs to the caller. The same pointer takes the next
    // call's result, so it has to be released before that.
    delete[] p;

    // Two hidden groups, an out group and the fade back out at b.
    ASSERT_EQ(CLayer::MakeCutMotion(2, 0, 0, 54, 1, &p, &n), 1);
    const std::string s(reinterpret_cast<char*>(p), size_t(n));
    delete[] p;
    const std::string groups = head + "frame_group =     0,     1, 0, 0, 0\r\nframe_group =     0,     1, 0, 0, 0\r\n"
                               "frame_group = 10000, 10054, 0, 0, 0\r\nframe_group = 20000, 20001, 0, 0, 0\r\n";
    // Only the start and the end of this second text are compared; the mesh part between them is
    // covered by the full comparison above.
    EXPECT_EQ(s.substr(0, groups.size()), groups);
    const std::string keys = std::string("key_frame = 9999") + kHide + "key_frame = 10000" + kShow + "key_frame = 10053" +
                             kShow + "key_frame = 10054" + kHide + "key_frame = 19998" + kHide + tail;
    // Without this check a shorter text would make the unsigned subtraction below wrap round, and
    // substr would throw instead of giving a readable failure.
    ASSERT_GE(s.size(), keys.size());
    EXPECT_EQ(s.substr(s.size() - keys.size()), keys);
}

TEST(Layer3DMotion, SceneToRecordReplacesOnlyOnSuccessAndLeavesNoFile)
{
    CTestLayer layer(1920, 1080);
    CMotionScene scene;
    CCptDrawRect rect;
    SetMotion(&rect, "old");
    CLayer3DMotionTestAccess::GetSetMotion(layer, scene, 7, &rect);   // the scene writes nothing
    EXPECT_EQ(MotionOf(&rect), "old");
    scene.strPut = "txt\r\nnew motion";
    CLayer3DMotionTestAccess::GetSetMotion(layer, scene, 7, &rect);
    EXPECT_EQ(MotionOf(&rect), "txt\r\nnew motion");
    // Both calls asked for a file, the failed one too, and under different names, so one run
    // cannot read what another left behind. Neither file may remain.
    ASSERT_EQ(scene.putPaths.size(), 2u);
    EXPECT_NE(scene.putPaths[0], scene.putPaths[1]);
    for (const auto& s : scene.putPaths) EXPECT_FALSE(Exists(s)) << s;
}

TEST(Layer3DMotion, RecordToSceneWithTiming)
{
    CTestLayer layer(1920, 1080);
    CMotionScene scene;
    CCptDrawRect rect;
    CLayer3DMotionTestAccess::SetGetMotion(layer, scene, 5, &rect, 1);   // no motion: nothing at all
    EXPECT_TRUE(scene.calls.empty());

    SetMotion(&rect, "motion text");    // no motion text: nothing attached
    CLayer3DMotionTestAccess::SetGetMotion(layer, scene, 5, &rect, 1);
    EXPECT_EQ(scene.attached.count(5), 0u);
    // Empties the log so that the checks below see just the calls of the next run.
    scene.calls.clear();

    SetMotion(&rect, s_pszObjectMotion);
    // The extra time goes over as a share of the motion's length: 30 of 60 frames is the 0.5
    // expected below. The extra delay goes over unchanged as the first wait.
    rect.Set3DExtraTime(30);
    rect.Set3DExtraDelay(4);
    scene.nMotionLength = 60;
    CLayer3DMotionTestAccess::SetGetMotion(layer, scene, 5, &rect, 1);
    EXPECT_EQ(scene.attached[5], "Object_Plain kind 0 objects 0 take 0-30");
    EXPECT_EQ(scene.With("SetExtendTime"), std::vector<std::string>{"SetExtendTime(5,0.5)"});
    EXPECT_EQ(scene.With("SetWaitFirst"), std::vector<std::string>{"SetWaitFirst(5,4)"});

    scene.calls.clear();
    // The share would be a division by this length, so with 0 no extension may be sent.
    scene.nMotionLength = 0;   // no length: no extension, the wait still
    CLayer3DMotionTestAccess::SetGetMotion(layer, scene, 5, &rect, 1);
    EXPECT_TRUE(scene.With("SetExtendTime").empty());
    EXPECT_EQ(scene.With("SetWaitFirst").size(), 1u);
    scene.calls.clear();
    // With a last argument of 0 the wait is left out, although the record still holds a delay of
    // 4.
    CLayer3DMotionTestAccess::SetGetMotion(layer, scene, 5, &rect, 0);
    EXPECT_TRUE(scene.With("SetWaitFirst").empty());
}

TEST(Layer3DMotion, ChildMotionAlwaysAttached)
{
    CTestLayer layer(1920, 1080);
    CMotionScene scene;
    CCptDrawRect rect;
    // The child delay travels with the attach call itself, so it arrives even while the record
    // holds no child motion and the pack is null.
    rect.Set3DChildDelay(3);
    CLayer3DMotionTestAccess::SetGetMotionChild(layer, scene, 9, &rect);
    EXPECT_EQ(scene.With("AttachMotion_MLine"), std::vector<std::string>{"AttachMotion_MLine(9,1,3)"});
    EXPECT_EQ(scene.attachedMLine[9], "null");
    const std::string child = "txt \r\nversion=3\r\nObject_Group{\r\n\tChildren{\r\n\t\tObject_Mesh_Moji{\r\n"
                              "\t\t}\r\n\t}\r\n}\r\n";
    auto* b = new BYTE[child.size()];
    std::memcpy(b, child.data(), child.size());
    rect.Set3DChildMotion(b, static_cast<LONGLONG>(child.size()));
    CLayer3DMotionTestAccess::SetGetMotionChild(layer, scene, 9, &rect);
    // Unlike the plain object's motion, whose root is of kind 0, a group root comes out as kind 2.
    EXPECT_EQ(scene.attachedMLine[9], "Object_Group kind 2 objects 0");
}

TEST(Layer3DMotion, FrontImagePlane)
{
    CTestLayer layer(1920, 1080);
    CLumora3DRecorder scene;
    CKWFrameBuffer image;
    image.CreateFrameBuffer(4, 2, 1);
    layer.AddFront3DImage(&scene, &image, 1);   // no scene yet: no layer, nothing made
    EXPECT_TRUE(scene.objects.empty());
    scene.MakeNewScene();
    layer.AddFront3DImage(&scene, &image, 1);
    const int nId = scene.IdNamed("OVRIN");
    ASSERT_NE(nId, 0);
    ASSERT_EQ(scene.builds.count(nId), 1u);
    // The plane takes its size from the image, 4 by 2.
    EXPECT_EQ(scene.builds[nId].params, (std::vector<float>{4, 2, 0}));
    ASSERT_EQ(scene.textures.size(), 1u);
    EXPECT_EQ(scene.textures[0].header.nBlend, 1);
    EXPECT_EQ(scene.textures[0].header.nNearest, 1);
    // Copy mode, not borrowed: image is declared after scene and so is destroyed before it.
    EXPECT_EQ(scene.textures[0].nMode, MemReleaseMode_Copy);
}

namespace {

// Makes a sequence that numbers its files from 0 through the pattern and plays once. The caller
// owns the result. The tests vary the pattern, the count and the start wait; the rest stays equal,
// so that two calls with the same arguments describe the same sequence.
CCptDrawAnime* MakeSequence(const char16_t* pszPattern, int nCount, int nStartWait)
{
    auto* p = new CCptDrawAnime;
    p->SetFilePath(pszPattern);
    p->SetStartNo(0);
    p->SetSceneCnt(nCount);
    p->SetLoopCnt(1);
    p->SetStartWait(nStartWait);
    p->SetAnimeWait(2);
    p->SetAnimeBaseWidth(8);
    p->SetAnimeBaseHeight(4);
    return p;
}

// The recorder frees only the pointer array of an in-memory sequence; the
// frames inside belong to the scene as well.
struct CMediaScene : CLumora3DRecorder {
    // Runs before the recorder's destructor, while the pointer arrays can still be read. Borrowed
    // entries are skipped because their data is freed through the first owner, and data of another
    // kind holds no frame pointers. Slots are freed one by one, so a repeated frame needs memory
    // of its own; the same pointer in two slots would be freed twice.
    ~CMediaScene() override
    {
        for (auto& t : textures)
            if (t.nMode == MemReleaseMode_Free && t.header.nDataKind == 3)
                for (int i = 0; i < t.header.nCount; ++i) Lumora3DCommonFree(static_cast<void* const*>(t.pData)[i]);
    }
};

} // namespace

TEST(Layer3DMedia, EqualSequencesShareOneTexture)
{
    CTestLayer layer(1920, 1080);
    CMediaScene scene;
    scene.MakeNewScene();
    // a and b are equal in every field, c differs in the start wait and d in the file pattern.
    // Four builds should therefore leave three cache entries.
    std::unique_ptr<CCptDrawAnime> a(MakeSequence(u"C:\\seq\\a%04d.tga", 3, 5)), b(MakeSequence(u"C:\\seq\\a%04d.tga", 3, 5)),
        c(MakeSequence(u"C:\\seq\\a%04d.tga", 3, 6)), d(MakeSequence(u"C:\\seq\\b%04d.tga", 3, 5));
    for (CCptDrawAnime* p : {a.get(), b.get(), c.get(), d.get()}) ASSERT_NE(CLayer3DMotionTestAccess::Build(layer, scene, p, 1), 0);
    ASSERT_EQ(scene.textures.size(), 4u);
    const auto& t = scene.textures;
    EXPECT_EQ(t[0].nMode, MemReleaseMode_Free);
    EXPECT_EQ(t[1].nMode, MemReleaseMode_Borrow);   // the first one's data again
    EXPECT_EQ(t[1].pData, t[0].pData);
    // The whole header is equal, the data kind included, so the borrowed texture uses up no
    // number: a and b share 257, c gets 258 and d 259.
    EXPECT_EQ(std::memcmp(&t[1].header, &t[0].header, sizeof t[0].header), 0);
    EXPECT_EQ(t[2].nMode, MemReleaseMode_Free);     // another start wait: its own texture
    EXPECT_NE(t[2].pData, t[0].pData);
    EXPECT_EQ(t[0].header.nDataKind, 257);
    EXPECT_EQ(t[2].header.nDataKind, 258);
    EXPECT_EQ(t[3].header.nDataKind, 259);          // the third texture of the scene
    EXPECT_EQ(t[0].header.nCount, 3);
    // The wait of 2 becomes (2 + 1) * 2 = 6. The continuous images further down follow the same
    // pattern: a delay of 3 gives (3 + 1) * 2 = 8.
    EXPECT_EQ(t[0].header.nStep, 6);
    // The paths lie in slots of 260 characters, so the second frame's path starts at offset 260
    // and the third's at 2 * 260.
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(t[0].pData) + 260), u"C:\\seq\\a0001.tga");
    EXPECT_EQ(CLayer3DMotionTestAccess::CheckCount(layer), 3u);
    EXPECT_TRUE(CLayer3DMotionTestAccess::ListsInStep(layer));
    const std::vector<std::string> delays = scene.With("Set2DEffectFirstDelay");
    ASSERT_EQ(delays.size(), 4u);
    // The start wait of 5 is sent doubled. The commas keep a longer number such as 110 from
    // matching.
    EXPECT_NE(delays[0].find(",10,"), std::string::npos) << delays[0];

    // A new scene starts an empty cache.
    layer.Create3DScene(1, 0, &scene, nullptr);
    EXPECT_EQ(CLayer3DMotionTestAccess::CheckCount(layer), 0u);
}

class Layer3DMediaFiles : public CMediaFilesTest {};

TEST_F(Layer3DMediaFiles, FramesInMemoryRepeatTheFrameBeforeAMissingOne)
{
    // The 0 marks the frame that gets no file; the other values tell the frames apart by their
    // pixels.
    const DWORD colors[] = {0xFF000001, 0xFF000002, 0, 0xFF000004, 0xFF000005};
    for (int i = 0; i < 5; ++i) {
        if (!colors[i]) continue;
        CString s;
        s.Format(u"C:\\mem\\f%04d.tga", i);
        WriteImage(s, 3, 2, colors[i]);
    }
    CTestLayer layer(1920, 1080);
    // Makes the layer load the frames themselves, so the texture is an array of frame pointers
    // (kind 3) instead of the list of paths seen with kind 257.
    layer.Set3DAnimeRead(1);
    CMediaScene scene;
    scene.MakeNewScene();
    std::unique_ptr<CCptDrawAnime> a(MakeSequence(u"C:\\mem\\f%04d.tga", 5, 0));
    CLogLines log;
    ASSERT_NE(CLayer3DMotionTestAccess::Build(layer, scene, a.get(), 1), 0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], u"LAYER|連番アニメ読み込み失敗(C:\\mem\\f0002.tga)|100");
    ASSERT_EQ(scene.textures.size(), 1u);
    const auto& h = scene.textures[0].header;
    EXPECT_EQ(h.nDataKind, 3);
    EXPECT_EQ(h.nCount, 5);
    EXPECT_EQ(h.nWidth, 3);
    EXPECT_EQ(h.nHeight, 2);
    auto* const* frames = static_cast<void* const*>(scene.textures[0].pData);
    auto Pixel = [&](int i) { return static_cast<const DWORD*>(frames[i])[0]; };
    EXPECT_EQ(Pixel(1), colors[1]);
    // Frame 2 has no file and shows frame 1 again, while the count stays 5, so the later frames
    // keep their places in time.
    EXPECT_EQ(Pixel(2), colors[1]);
    EXPECT_EQ(Pixel(3), colors[3]);

    // A missing first frame makes no texture.
    std::unique_ptr<CCptDrawAnime> b(MakeSequence(u"C:\\mem\\none%04d.tga", 2, 0));
    // There is no earlier frame to repeat here, so the build fails and the texture list stays as
    // it was.
    EXPECT_EQ(CLayer3DMotionTestAccess::Build(layer, scene, b.get(), 1), 0);
    EXPECT_EQ(scene.textures.size(), 1u);
}

TEST(Layer3DMedia, OneFrameSequenceIsAStillPicture)
{
    CTestLayer layer(1920, 1080);
    // The scene borrows the object's picture, so the object outlives it.
    std::unique_ptr<CCptDrawAnime> a(MakeSequence(u"C:\\seq\\a%04d.tga", 1, 0));
    CMediaScene scene;
    scene.MakeNewScene();
    ASSERT_NE(CLayer3DMotionTestAccess::Build(layer, scene, a.get(), 1), 0);
    ASSERT_EQ(scene.textures.size(), 1u);
    EXPECT_EQ(scene.textures[0].nMode, MemReleaseMode_Borrow);
    EXPECT_EQ(scene.textures[0].header.nDataKind, 0);
    EXPECT_EQ(scene.With("Set2DEffectInfo").size(), 1u);
    EXPECT_NE(scene.With("Set2DEffectInfo")[0].find(",30,"), std::string::npos);
    // A still picture stays out of the cache, which the sequences of several frames go through.
    EXPECT_EQ(CLayer3DMotionTestAccess::CheckCount(layer), 0u);
}

TEST(Layer3DMedia, ClipsAndContinuousImagesTakeBlankCacheEntries)
{
    CTestLayer layer(1920, 1080);
    CMediaScene scene;
    scene.MakeNewScene();
    // The step follows the clip's frame rate: a clip of 29.97 holds a frame for 2 steps, one of
    // 59.94 for 1.
    const struct { double fps; int nStep; } clips[] = {{29.97, 2}, {59.94, 1}};
    for (const auto& c : clips) {
        std::unique_ptr<CCptDrawAfterEffects> clip(new CCptDrawAfterEffects);
        clip->SetAeImagePath(u"C:\\ae\\shot_0000.tga");
        clip->SetAeFrame(3);
        clip->SetAeFrameRate(c.fps);
        clip->SetAeWidth(64);
        clip->SetAeHeight(32);
        ASSERT_NE(CLayer3DMotionTestAccess::Build(layer, scene, clip.get(), 1), 0);
        EXPECT_EQ(scene.textures.back().header.nStep, c.nStep) << c.fps;
    }
    // Clips and continuous images count from 357 where sequences count from 257, but along the
    // same cache: two clips take 357 and 358, and the image list after them 359.
    EXPECT_EQ(scene.textures[0].header.nDataKind, 357);
    EXPECT_EQ(scene.textures[1].header.nDataKind, 358);
    EXPECT_EQ(scene.textures[0].header.nWidth, 64);
    std::unique_ptr<CCptDrawContImage> cont(new CCptDrawContImage);
    for (const char16_t* psz : {u"C:\\c\\x.tga", u"C:\\c\\y.tga", u"C:\\c\\z.tga"}) cont->AddFileList(psz);
    cont->SetDispDelay(3);
    ASSERT_NE(CLayer3DMotionTestAccess::Build(layer, scene, cont.get(), 1), 0);
    const auto& t = scene.textures.back();
    EXPECT_EQ(t.header.nDataKind, 359);
    EXPECT_EQ(t.header.nCount, 3);
    EXPECT_EQ(t.header.nStep, 8);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(t.pData) + 2 * 260), u"C:\\c\\z.tga");
    EXPECT_EQ(CLayer3DMotionTestAccess::CheckCount(layer), 3u);
    EXPECT_TRUE(CLayer3DMotionTestAccess::ListsInStep(layer));

    // A blank entry is never handed out to a sequence.
    std::unique_ptr<CCptDrawAnime> blank(MakeSequence(u"", 2, 0));
    blank->SetStartNo(0);
    blank->SetLoopCnt(0);
    blank->SetAnimeWait(0);
    blank->SetAnimeBaseWidth(4);
    ASSERT_NE(CLayer3DMotionTestAccess::Build(layer, scene, blank.get(), 1), 0);
    // Free mode shows that the sequence brought its own data; a match with a blank entry would
    // have come back as borrowed.
    EXPECT_EQ(scene.textures.back().nMode, MemReleaseMode_Free);
}

TEST(Layer3DMedia, MovieFrames)
{
    // Columns are the frame count, the wanted start and end, and the resulting start and end,
    // where an end of 0 means none is set. A start outside the movie becomes 0, and an end that is
    // outside it or not after the start becomes 0. The start is settled first: with 10 frames, 12
    // to 6 turns into 0 to 6, since 6 is measured against the new start and not against 12. An end
    // of 10 is already outside, as the last frame is 9.
    const struct { long long n; int nStart, nEnd, s, e; } cases[] = {
        {10, 5, 5, 5, 0}, {10, 7, 3, 7, 0}, {10, 2, 6, 2, 6}, {10, 12, 6, 0, 6}, {10, 2, 10, 2, 0}, {0, 2, 6, 0, 0},
    };
    for (const auto& c : cases) {
        // Values that no case expects, so an output the function leaves unwritten is noticed.
        int s = -1, e = -1;
        CLayer::Calc3DMovieFrames(c.n, c.nStart, c.nEnd, s, e);
        EXPECT_EQ(s, c.s) << c.nStart << " " << c.nEnd;
        EXPECT_EQ(e, c.e) << c.nStart << " " << c.nEnd;
    }
}

TEST(Layer3DMedia, TimerPlaneTakesTheFirstFreeOutputTimer)
{
    CTestLayer layer(1920, 1080);
    ovrin::plumo::CTimerCtrl timers;
    ovrin::plumo::TIMER_DATA used{};
    used.nNumber = 1;
    // Occupies the first slot, so the search has to go on to the next one.
    timers.GetData(0)->SetData(&used);
    layer.SetTimerCtrl(&timers);
    CMediaScene scene;
    scene.MakeNewScene();
    std::unique_ptr<CCptDrawTimer> timer(new CCptDrawPixTimer);
    ASSERT_EQ(timer->GetType(), 20);
    ASSERT_NE(CLayer3DMotionTestAccess::Build(layer, scene, timer.get(), 0), 0);
    EXPECT_EQ(timers.GetData(0)->GetData()->nNumber, 1);
    // The number given is the slot's index plus one, and exactly one slot is taken: slot 0 keeps
    // its number and slot 2 stays off.
    EXPECT_EQ(timers.GetData(1)->GetData()->nNumber, 2);
    EXPECT_FALSE(timers.GetData(2)->IsEnable());
    EXPECT_EQ(timers.GetData(10), nullptr);

    // Without a controller the plane is still made.
    layer.SetTimerCtrl(nullptr);
    std::unique_ptr<CCptDrawTimer> other(new CCptDrawTextTimer);
    EXPECT_NE(CLayer3DMotionTestAccess::Build(layer, scene, other.get(), 0), 0);
}

TEST(Layer3DMotion, CutSceneGivesEveryVisibilityBack)
{
    CTestLayer layer(64, 36);
    auto* a = new CCptDrawRect;
    auto* b = new CCptDrawRect;
    auto* hidden = new CCptDrawRect;
    for (CCptDrawRect* p : {a, b, hidden}) {
        p->SetLeft(2);
        p->SetTop(2);
        p->SetRight(10);
        p->SetBottom(8);
        layer.AddObject(p);
    }
    // Has to be hidden before the build and still be hidden after it; a build that simply switched
    // everything on at the end would fail here.
    hidden->SetVisible(0);
    layer.AddCutObject(5000, 0, 0, 0);
    layer.AddCutObject(5001, 0, 0, 7);   // a take beyond the take count
    layer.AddCutObject(5002, 0, 0, 0);   // not visible: not collected
    // One take of time 10, which is 10 * 6 = 60 frames; from the base of 10000 that gives the take
    // 10000-10060 looked for below.
    layer.AddCutTake(1, 10);
    CMotionScene scene;
    layer.CreateCut3DScene(&scene);
    EXPECT_EQ(a->GetVisible(), 1);
    EXPECT_EQ(b->GetVisible(), 1);
    EXPECT_EQ(hidden->GetVisible(), 0);
    // One plane per take and the closing pass, each with its motion.
    EXPECT_EQ(scene.With("AddObject").size(), 2u);
    ASSERT_EQ(scene.attached.size(), 2u);
    // The map is ordered by id, so begin() is the plane with the lowest id, here the one of the
    // take and not of the closing pass.
    EXPECT_NE(scene.attached.begin()->second.find(" take 10000-10060"), std::string::npos) << scene.attached.begin()->second;
    EXPECT_EQ(scene.textures.size(), 2u);
}

namespace {

// The recorder with the take sound the layer gave it (take 5) until the
// editor's run, and the sounds that run left in takes 0 and 3.
struct CEditorScene : CMotionScene {
    bool bSounds = false;   // the editor's run puts them in
    int IsExistSound(int nTake) override { return bSounds ? nTake == 0 || nTake == 3 : nTake == 5; }
    // n counts characters with the closing zero, so a path as long as the buffer is refused:
    // C:\old.wav has 10 characters and needs 11.
    int GetSoundPath(int nTake, char16_t* psz, int n) override
    {
        const std::u16string s = !bSounds ? u"C:\\old.wav" : nTake == 0 ? u"C:\\s\\a.wav" : u"C:\\s\\d.wav";
        if (n <= int(s.size())) return 0;
        std::char_traits<char16_t>::copy(psz, s.c_str(), s.size() + 1);
        return 1;
    }
    // After the run take 0 has delay 10 and take 3 has 13, different from the old 7, so a delay
    // that was not taken over shows up.
    int GetSoundDelay(int nTake) override { return bSounds ? nTake + 10 : 7; }
};

// Stands in for the editor and changes the scene before it answers, whatever the answer is. A
// cancelled run therefore has edits to discard, and the test can tell discarding from having had
// nothing to take.
struct EditorAnswer {
    int nAnswer;
    int nCalls = 0;
    static int Run(void* p, CLumora3DCommon* pScene, const char16_t*)
    {
        auto* self = static_cast<EditorAnswer*>(p);
        ++self->nCalls;
        if (auto* pEdited = dynamic_cast<CEditorScene*>(pScene)) {
            pEdited->strPut = "edited";
            pEdited->bSounds = true;
        }
        return self->nAnswer;
    }
};

// At namespace scope because the lambda given to SetMessagePump captures nothing and could not
// reach a local counter.
int s_nPumped = 0;

} // namespace

TEST(Layer3DMotion, MotionEditorCancelledOrAccepted)
{
    // 2 is the cancel answer and 1 the OK answer; both go through the same setup, so the
    // differences below come from the answer alone.
    for (int nAnswer : {2, 1}) {
        SCOPED_TRACE(nAnswer);
        CTestLayer layer(1920, 1080);
        layer.SetLayerMode(2);
        auto* text = new CCptDrawText;
        text->Set3DTexture(1);
        text->Set3DTextLine(1);
        SetMotion(text, "text motion");
        auto* b = new BYTE[5];
        std::memcpy(b, "child", 5);
        text->Set3DChildMotion(b, 5);
        layer.AddObject(text);
        layer.Set3DSoundPath(5, u"C:\\old.wav");
        layer.Set3DSoundDelay(5, 7);
        CEditorScene scene;
        scene.strPut = "as built";
        EditorAnswer editor{nAnswer};
        SetMEditorCommonRHandler(&EditorAnswer::Run, &editor);
        s_nPumped = 0;
        CLayer::SetMessagePump([] { ++s_nPumped; });
        const int nResult = layer.DoMotionEditer(&scene, nullptr, u"caption");
        // editor lives for one pass of the loop, so the handler must let go of its address before
        // the pass ends.
        SetMEditorCommonRHandler(nullptr, nullptr);
        CLayer::SetMessagePump(nullptr);
        EXPECT_EQ(editor.nCalls, 1);
        EXPECT_EQ(s_nPumped, 1);
        // The run leaves sound switched off after either answer; the last line of the test
        // switches it on again for the tests that follow.
        EXPECT_EQ(GetSoundEnabled(), 0);
        EXPECT_EQ(scene.calls.back(), "Remove3DScene()");
        if (nAnswer == 2) {
            EXPECT_EQ(nResult, 0);
            // Neither "as built" nor "edited" may reach the record after a cancel, though the
            // scene offered both.
            EXPECT_EQ(MotionOf(text), "text motion");
            EXPECT_EQ(text->Get3DChildMotionLen(), 5);
            EXPECT_EQ(std::u16string(layer.Get3DSoundPath(5).GetString()), u"C:\\old.wav");
            EXPECT_EQ(layer.Get3DSoundDelay(5), 7);
        } else {
            EXPECT_EQ(nResult, 1);
            EXPECT_EQ(MotionOf(text), "edited");
            EXPECT_EQ(text->Get3DChildMotion(), nullptr);
            EXPECT_EQ(text->Get3DChildMotionLen(), 0);
            EXPECT_EQ(std::u16string(layer.Get3DSoundPath(0).GetString()), u"C:\\s\\a.wav");
            EXPECT_EQ(layer.Get3DSoundDelay(3), 13);
            // The sounds are replaced as a whole, not merged: take 5 has none in the edited scene,
            // so its old path and delay are cleared.
            EXPECT_EQ(std::u16string(layer.Get3DSoundPath(5).GetString()), u"");
            EXPECT_EQ(layer.Get3DSoundDelay(5), 0);
        }
    }
    SetSoundEnabled(1);
}
