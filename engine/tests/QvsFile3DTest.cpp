/*
 * Tests the 3D side of CQvsFile: where a scene's movie lies, the scene that plays it, how long a
 * layer runs, the camera-like keys of a cutout group, and the pre-rendering of a scene to a movie.
 * The fixtures build on each other, first a folder that stands for the drives, then a fake scene
 * and renderer handed to m_qvs, then either a layer with a keyed group or a document with its own
 * clock. In the pre-render tests the fake renderer's fields go through CQvsFile into a real file,
 * which CGVHQCtrl reads back.
 */
#include "engine/scenestore/QvsFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawVideo.h"
#include "engine/scenestore/GVHQCtrl.h"
#include "platform/Clock.h"
#include "raster/KWFrameBuffer.h"
#include "engine/tests/CptDrawTextFixture.h"
#include "engine/tests/FakeLumora3DCommon.h"
#include "engine/tests/FakeLumora3DRender.h"
#include "engine/tests/QvsTestSupport.h"

namespace {

using ::testing::_;

// KW_ROOT points into m_root while a test runs, so a path such as E:\pv\a.avi is the file
// E/pv/a.avi below that folder.
class QvsFile3D : public CptDrawTextFixture {
protected:
    void SetUp() override
    {
        CptDrawTextFixture::SetUp();
        const char* pszOld = std::getenv("KW_ROOT");
        // Kept apart from the value, so that a variable that was set but empty is put back as
        // empty and not removed.
        m_bHadRoot = pszOld != nullptr;
        // Copied before setenv runs, because changing the environment may invalidate the pointer
        // getenv returned.
        if (pszOld) m_strOldRoot = pszOld;
        ::setenv("KW_ROOT", m_root.m_strRoot.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_bHadRoot) ::setenv("KW_ROOT", m_strOldRoot.c_str(), 1);
        else ::unsetenv("KW_ROOT");
        CptDrawTextFixture::TearDown();
    }
    CQvsFolder m_root;
    bool m_bHadRoot = false;
    std::string m_strOldRoot;
    CQvsFile m_qvs;
};

TEST_F(QvsFile3D, MoviePathsBesideTheSceneOrUnderThePreviewFolder)
{
    EXPECT_EQ(m_qvs.Make3DScneMoviePath(u"D:\\Scene\\A\\001\\", u"A001"), CString(u"D:\\Scene\\A\\001\\A001_pv.avi"));

    m_qvs.m_strPreviewFolder = u"E:\\pv";
    m_root.Write("E/pv/D/Scene/A/001/A001.avi");
    m_root.Write("E/pv/D/Scene/A/001/A001.avi.wrk");
    m_root.Write("E/pv/D/Scene/A/001/A001.avi.wrk2");
    EXPECT_EQ(m_qvs.Make3DScneMoviePath(u"D:\\Scene\\A\\001\\", u"A001"), CString(u"E:\\pv\\D\\Scene\\A\\001\\A001.avi"));
    EXPECT_FALSE(m_root.Exists("E/pv/D/Scene/A/001/A001.avi.wrk") || m_root.Exists("E/pv/D/Scene/A/001/A001.avi.wrk2"));
    EXPECT_TRUE(m_root.Exists("E/pv/D/Scene/A/001/A001.avi"));

    // A new scene's folder is made under the preview folder.
    EXPECT_EQ(m_qvs.Make3DScneMoviePath(u"\\\\srv\\share\\B\\", u"B1"), CString(u"E:\\pv\\srv\\share\\B\\B1.avi"));
    EXPECT_TRUE(std::filesystem::is_directory(m_root.Local("E/pv/srv/share/B")));
}

TEST_F(QvsFile3D, TheMovieSceneTextureRecord)
{
    for (int bLoop : {0, 1}) {
        SCOPED_TRACE(bLoop);
        CNiceFakeLumora3DCommon scene;
        m_qvs.m_p3DCommon = &scene;
        m_qvs.m_bPreRenderLoop = bLoop;
        unsigned char bytes[188] = {};
        std::u16string strData;
        // Header and path are copied inside the call, as the pointers need not be valid once
        // SetTexture has returned.
        EXPECT_CALL(scene, SetTexture(_, _, _, MemReleaseMode_Copy))
            .WillOnce([&](int, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode) {
                std::memcpy(bytes, pHeader, sizeof bytes);
                strData = static_cast<const char16_t*>(pData);
                return 1;
            });
        EXPECT_CALL(scene, Set2DEffectInfo(_, VYR3D_2DEffect_Type(512), VYR3D_2DEffect_Direction(0), _));
        EXPECT_EQ(m_qvs.Make3DScneMovieScene(u"D:\\pv\\A001.avi"), 1);
        // The whole record is compared, so each byte not set here must be zero. The byte at 44 is
        // the reverse of the loop flag: 1 for a movie played once, 0 for a loop.
        unsigned char want[188] = {};
        const float rect[4] = {0, 0, 1, 1};
        std::memcpy(want + 16, rect, sizeof rect);
        want[44] = bLoop ? 0 : 1;
        want[60] = 1;
        EXPECT_EQ(std::memcmp(bytes, want, sizeof want), 0);
        EXPECT_EQ(strData, u"D:\\pv\\A001.avi");
        const std::string strObject = bLoop ? "PreRen_Loop" : "PreRen";
        EXPECT_THAT(scene.Calls(), ::testing::Contains(::testing::HasSubstr("Object_Plain_2DEffect," + strObject + ")")));
        // scene ends with this pass of the loop while m_qvs lives on, so its pointer is cleared
        // first.
        m_qvs.m_p3DCommon = nullptr;
    }
}

CCptDrawObject* Video(int bVisible)
{
    auto* p = new CCptDrawVideo;
    p->SetType(19);
    p->SetVisible(bVisible);
    return p;
}

CCptDrawObject* Group(CCptDrawObject* pMember, int bVisible, int b3D)
{
    auto* g = new CCptDrawGroup;
    g->SetType(10);
    g->SetVisible(bVisible);
    g->Set3DTexture(b3D);
    g->GetGroupArray().push_back(pMember);
    return g;
}

TEST_F(QvsFile3D, VideoShownThroughVisibleGroupsOnly)
{
    // The table holds functions rather than objects, so that each case makes its tree only when it
    // runs and hands it to its own document.
    const struct { const char* what; CCptDrawObject* (*make)(); short result; } cases[] = {
        {"a visible video", [] { return Video(1); }, 1},
        {"a hidden video", [] { return Video(0); }, 0},
        {"inside a group", [] { return Group(Video(1), 1, 0); }, 1},
        {"inside a hidden group", [] { return Group(Video(1), 0, 0); }, 0},
        {"inside a 3D-textured group", [] { return Group(Video(1), 1, 1); }, 0},
        {"two groups deep", [] { return Group(Group(Video(1), 1, 0), 1, 0); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerCtrl doc;
        doc.Create(1920, 1080, nullptr, 1);
        doc.AddLayer(u"");
        doc.SetLayerMode(1);
        // The object goes into the last layer. Mode 1 finds it there, while mode 3 gives 0 even
        // for a visible video, because this is not the first layer.
        doc.GetLayer(doc.GetLayerCount() - 1)->GetObjectsArray().push_back(c.make());
        EXPECT_EQ(m_qvs.CheckSubCaptoMode(&doc), c.result);
        // A layer-step caption looks at its first layer only; other modes never.
        doc.SetLayerMode(3);
        EXPECT_EQ(m_qvs.CheckSubCaptoMode(&doc), 0);
        doc.SetLayerMode(0);
        EXPECT_EQ(m_qvs.CheckSubCaptoMode(&doc), 0);
        doc.SetLayerMode(1);
    }
}

// ---- Played on the render channel ----

class QvsFile3DPlay : public QvsFile3D {
protected:
    void SetUp() override
    {
        QvsFile3D::SetUp();
        m_qvs.m_p3DRender = &m_render;
        m_qvs.m_p3DCommon = &m_scene;
    }
    void TearDown() override
    {
        // m_qvs belongs to the base fixture and is destroyed after m_render and m_scene, so it
        // must not keep pointers to them.
        m_qvs.m_p3DRender = nullptr;
        m_qvs.m_p3DCommon = nullptr;
        QvsFile3D::TearDown();
    }
    CSceneWithRoot m_scene;
    // Declared after m_scene, whose address it takes, and therefore destroyed before it.
    CSteppedRender m_render{&m_scene};
};

TEST_F(QvsFile3DPlay, Calc3DLayerStepsTheSceneToItsEnd)
{
    m_root.Write("D/Tex/a.png");
    const struct {
        const char* what;
        std::vector<int> takes;
        int bStill;
        std::u16string strFile;
        int result, frames, nTakes, loop;
    } cases[] = {
        {"one take", {300}, 1, u"D:\\Tex\\a.png", 1, 300, 1, 0},
        {"two takes", {10, 20}, 1, u"", 1, 30, 2, 0},
        {"a last take that runs on", {10, 20}, 0, u"", 1, 30, 2, 1},
        {"a missing file", {300}, 1, u"D:\\Tex\\gone.png", 0, 1, 1, 0},
        {"a motion that never ends", {1000000}, 1, u"", 1, 215999, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_render.takeFrames = c.takes;
        m_render.bStill = c.bStill;
        m_render.calls.clear();
        m_render.modeDraw[0] = 0;
        m_render.modeStep[0] = 1;
        // The empty name stands for an object without a file and must not count as a missing one.
        m_scene.useFiles = {u"", c.strFile};
        // No case expects -5, so a result that the call left unwritten would be noticed, also when
        // it returns 0.
        int nFrames = -5, nTakes = -5, nLoop = -5;
        EXPECT_EQ(m_qvs.Calc3DLayer(nFrames, nTakes, nLoop), c.result);
        EXPECT_EQ(nFrames, c.frames);
        EXPECT_EQ(nTakes, c.nTakes);
        EXPECT_EQ(nLoop, c.loop);
        if (c.result == 0) {
            // The files are checked before anything is played, so a failure leaves no call on the
            // renderer.
            EXPECT_TRUE(m_render.calls.empty());
            continue;
        }
        // Played in the request modes and handed back to the scene object;
        // the modes are as they were.
        EXPECT_EQ(m_render.With("Switch3DScene"), (std::vector<std::string>{"Switch3DScene(1)", "Switch3DScene(0)"}));
        EXPECT_EQ(m_render.With("SetMode_RequestStep").front(), "SetMode_RequestStep(1)");
        EXPECT_EQ(m_render.modeDraw[0], 0);
        EXPECT_EQ(m_render.modeStep[0], 1);
    }
}

class QvsFile3DKeys : public QvsFile3DPlay {
protected:
    void SetUp() override
    {
        QvsFile3DPlay::SetUp();
        m_layer.SetLayerMode(2);
        auto* pGroup = new CCptDrawGroup;
        pGroup->SetType(10);
        pGroup->SetCutoutTarget(1);
        pGroup->SetWidth(200);
        pGroup->SetHeight(100);
        m_layer.GetObjectsArray().push_back(pGroup);
        m_scene.MakeNewScene();
        // The scene object carries the name of the cutout group. AttachEx3D has to find it and put
        // the keys on this id.
        m_nTarget = m_scene.AddObject(m_scene.GetLayer(0), u"Object_Plain_Group", u"グループ[切り出し対象]");
        m_layer.SetEx3D_StartWait(3);
        m_layer.SetEx3D_StopWait(4);
    }
    void Key(int pos, int x, int y, int w, int h, float rotate, int take, int skip)
    {
        CLayer::EX3D_FRAME key;
        key.pos = pos, key.x = x, key.y = y, key.w = w, key.h = h, key.rotate = rotate, key.take = take, key.skip = skip;
        m_layer.GetEx3D_Frame().push_back(key);
    }
    // The keys added, as "time kind.component=value/tension".
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> out;
        for (const auto& k : m_scene.keys) {
            char sz[96];
            // Kind 0 holds the position, kind 2 the size as a ratio to the group, and component 2
            // of kind 1 the rotation.
            std::snprintf(sz, sizeof sz, "%d %d.%d=%g/%g", k.key.nTime, k.nKind, k.nComponent, k.key.fValue,
                          k.key.fTension[3]);
            EXPECT_EQ(k.nId, m_nTarget);
            out.push_back(sz);
        }
        return out;
    }
    CLayer m_layer;
    int m_nTarget = 0;
};

TEST_F(QvsFile3DKeys, KeysOfTheCutoutGroupTakePointsAndClosingKeys)
{
    // Times are in fields, two to a frame, so position 10 gives time 20. A width or height of 0
    // stands for the group's own: here 200 / 200 = 1 and 50 / 100 = 0.5. The third key gives 400 /
    // 200 = 2 and, with height 0, 100 / 100 = 1.
    Key(10, 5, 6, 0, 50, 30, 1, 0);
    Key(20, 9, 9, 9, 9, 9, 1, 1);      // skipped: a take point only
    Key(30, 7, 8, 400, 0, 45, 0, 0);
    // AttachEx3D also writes its result to nFrames, so it is set to 100 again before each call.
    int nFrames = 100;
    m_qvs.AttachEx3D(&m_layer, &m_scene, nFrames);
    EXPECT_EQ(Keys(), (std::vector<std::string>{
                          "20 0.0=5/0.2", "20 0.1=6/0.2", "20 2.0=1/0.2", "20 2.1=0.5/0.2", "20 1.2=30/0.2",
                          "60 0.0=7/0.2", "60 0.1=8/0.2", "60 2.0=2/0.2", "60 2.1=1/0.2", "60 1.2=45/0.2",
                          // closing keys at M + E = 200 + 8 with the last values
                          "208 0.0=7/0", "208 0.1=8/0", "208 2.0=2/0", "208 2.1=1/0", "208 1.2=45/0",
                      }));
    // The take flag counts even for a skipped key: positions 10 and 20 give 20 and 40. The third
    // key has no take and adds nothing.
    EXPECT_EQ(m_scene.takeList, (std::vector<int>{20, 40}));
    // The layer's own keys take the group's size.
    EXPECT_EQ(m_layer.GetEx3D_Frame()[0].w, 200);
    EXPECT_EQ(m_layer.GetEx3D_Frame()[2].h, 100);
    EXPECT_EQ(m_layer.GetEx3D_Frame()[1].w, 9);

    // Without a stop wait nothing closes; without any key added the
    // closing keys hold the rest position.
    m_scene.keys.clear();
    m_layer.SetEx3D_StopWait(0);
    nFrames = 100;
    m_qvs.AttachEx3D(&m_layer, &m_scene, nFrames);
    // Two keys that are not skipped, with five components each.
    EXPECT_EQ(Keys().size(), 10u);
    m_scene.keys.clear();
    m_layer.SetEx3D_StopWait(4);
    m_layer.GetEx3D_Frame().resize(2);
    // The only key left besides this one is skipped already, so no key is added. The closing keys
    // then hold position 0, size 1 and rotation 0.
    m_layer.GetEx3D_Frame()[0].skip = 1;
    nFrames = 100;
    m_qvs.AttachEx3D(&m_layer, &m_scene, nFrames);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"208 0.0=0/0", "208 0.1=0/0", "208 2.0=1/0", "208 2.1=1/0",
                                                "208 1.2=0/0"}));
}

TEST_F(QvsFile3DKeys, TimingAndFramesBySpeedMode)
{
    const struct {
        const char* what;
        int nMode, nSpeed, nStart, nStop, nFrames;
        std::vector<std::string> root;
        int nFramesOut;
    } cases[] = {
        {"speed mode off", 0, 50, 3, 4, 100, {"SetRootFrameOffset(6)", "SetRootTimeScale(1.000000)"}, 107},
        // T = 214, m = 50 x 6 / 214 = 1: root take 2, scale 208 / 99.
        {"speed mode on", 1, 50, 3, 4, 100, {"SetRootFrameOffset(2)", "SetRootTimeScale(2.101010)"}, 50},
        {"speed below 1", 1, 0, 3, 4, 100, {"SetRootFrameOffset(6)", "SetRootTimeScale(1.000000)"}, 0},
        {"nothing to time", 1, 30, 0, 0, 0, {}, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_scene.rootCalls.clear();
        m_layer.SetEx3D_SpeedMode(c.nMode);
        m_layer.SetEx3D_Speed(c.nSpeed);
        m_layer.SetEx3D_StartWait(c.nStart);
        m_layer.SetEx3D_StopWait(c.nStop);
        int nFrames = c.nFrames;
        m_qvs.AttachEx3D(&m_layer, &m_scene, nFrames);
        EXPECT_EQ(m_scene.rootCalls, c.root);
        EXPECT_EQ(nFrames, c.nFramesOut);
    }
}

// Sleeps cost nothing; the pause between movie frames proves that another
// thread could take the 3D lock meanwhile.
class CPauseClock final : public IKwClock {
public:
    explicit CPauseClock(IKwClock& real) : m_real(real) {}
    void GetLocalTime(SYSTEMTIME* p) override { m_real.GetLocalTime(p); }
    DWORD GetTickCount() override { return m_real.GetTickCount(); }
    int64_t QueryPerformanceCounter() override { return m_real.QueryPerformanceCounter(); }
    int64_t QueryPerformanceFrequency() override { return m_real.QueryPerformanceFrequency(); }
    void Sleep(DWORD ms) override
    {
        // A sleep of 10 ms is the pause between movie frames. Other lengths are noted for the test
        // to compare and do not wait either.
        if (ms != 10) {
            m_sleeps.push_back(ms);
            return;
        }
        ++m_nBreaks;
        bool bFree = false;
        // The attempt is made on a second thread, because the thread that holds a recursive lock
        // can take it again and would never see it as held.
        std::thread other([&] {
            if (CQvsFile::s_csRender3D.try_lock()) {
                bFree = true;
                CQvsFile::s_csRender3D.unlock();
            }
        });
        // bFree is read only after the join, so the two threads never touch it at the same time.
        other.join();
        if (!bFree) ++m_nHeld;
    }
    IKwClock& m_real;
    int m_nBreaks = 0, m_nHeld = 0;
    std::vector<DWORD> m_sleeps;   // other than the breaks between frames
};

class QvsFile3DPreRender : public QvsFile3DPlay {
protected:
    void SetUp() override
    {
        QvsFile3DPlay::SetUp();
        m_doc.Create(720, 486, nullptr, 1);
        m_doc.SetLayerMode(3);
        m_qvs.m_pLayerCtrl = &m_doc;
        KwSetClock(&m_clock);
        m_strMovie = m_root.m_strRoot + "/A001_pv.avi";
    }
    void TearDown() override
    {
        // The clock is set for the whole process, so it is taken out before m_clock is destroyed
        // with the fixture.
        KwSetClock(nullptr);
        QvsFile3DPlay::TearDown();
    }
    CLayerCtrl m_doc;
    // Takes the clock in use when the fixture is made, before SetUp installs this one. Taken
    // later, it would forward its calls to itself.
    CPauseClock m_clock{KwClock()};
    std::string m_strMovie;
};

// A scene with a missing file or more than one take is refused before the first capture: the
// result is 0, no file is made, and the scene built for the check is removed again.
TEST_F(QvsFile3DPreRender, ScenesThatAreNotPreRendered)
{
    const struct { const char* what; std::vector<int> takes; std::u16string strFile; } cases[] = {
        {"a missing file", {300}, u"D:\\Tex\\gone.png"},
        {"two takes", {10, 20}, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_render.takeFrames = c.takes;
        m_scene.useFiles = {c.strFile};
        EXPECT_EQ(m_qvs.PreRender3DCapto(m_doc.GetLayer(0), CString(m_strMovie)), 0);
        EXPECT_FALSE(std::filesystem::exists(m_strMovie));
        EXPECT_EQ(m_render.nCaptures, 0);
        EXPECT_EQ(m_scene.GetScene(), 0);   // the scene is cleared
    }
}

TEST_F(QvsFile3DPreRender, AMovieOfEveryFrameAndOneMoreReadBack)
{
    CLayer* pLayer = m_doc.GetLayer(0);
    // Played live, this key would give a take point and the start wait an offset. Both are set
    // here to show that pre-rendering leaves them out.
    CLayer::EX3D_FRAME key;
    key.pos = 5;
    key.take = 1;
    pLayer->GetEx3D_Frame().push_back(key);
    pLayer->SetEx3D_StartWait(2);
    m_render.takeFrames = {300};
    // The motion runs on after its take, which is what makes m_bPreRenderLoop 1.
    m_render.bStill = 0;
    m_render.modeStep[0] = 0;
    CQvsLogLines log;
    ASSERT_EQ(m_qvs.PreRender3DCapto(pLayer, CString(m_strMovie)), 1);
    EXPECT_EQ(m_qvs.m_bPreRenderLoop, 1);
    // The movie starts at the scene's first field and holds no take point.
    EXPECT_EQ(m_scene.nFrameOffset, 0);
    EXPECT_EQ(m_scene.fTimeScale, 1.0f);
    EXPECT_TRUE(m_scene.takeList.empty());
    EXPECT_EQ(m_render.modeStep[0], 0);
    EXPECT_EQ(m_render.With("DoRequestStep"), std::vector<std::string>{});   // every field waited up to 10 s
    EXPECT_EQ(m_render.With("DoCapture"), std::vector<std::string>{});
    // One pause for each movie frame, the 300 of the take and one more. The lock was free in every
    // one of them.
    EXPECT_EQ(m_clock.m_nBreaks, 301);
    EXPECT_EQ(m_clock.m_nHeld, 0);
    const std::u16string strPath = CString(m_strMovie).str();
    EXPECT_THAT(log.Messages(), ::testing::Contains(u"動画ファイル(" + strPath + u")の保存完了"));

    CGVHQCtrl reader;
    ASSERT_EQ(reader.OpenReadVideoFile(0, CString(m_strMovie)), 1) << reader.GetLastError().ToUtf8();
    // The rate is compared with a tolerance: 1001 / 30000 s is 33366.67 microseconds, and kept as
    // a whole number it gives back about 29.97 but not the exact fraction.
    EXPECT_EQ(reader.GetReadVideoFreams(0), 301u);
    EXPECT_EQ(reader.GetReadVideoWidth(0), 720u);
    EXPECT_EQ(reader.GetReadVideoHeight(0), 486u);
    // The file keeps its rate as microseconds per frame.
    EXPECT_NEAR(reader.GetReadVideoFps(0), 30000.0 / 1001.0, 1e-3);
    // Frame k holds the second of its two fields.
    for (int k : {0, 1, 150, 300}) {
        SCOPED_TRACE(k);
        const CKWFrameBuffer* p = reader.ReadVideoFrame(0, k);
        ASSERT_NE(p, nullptr);
        // Frame 150 must show field 301, and the last frame, 300, field 601. Checking the first
        // and the last pixel shows that the picture reaches from one end of the buffer to the
        // other.
        EXPECT_EQ(p->GetBufferDWord()[0], CSteppedRender::FieldPixel(2 * k + 1));
        EXPECT_EQ(p->GetBufferDWord()[720 * 486 - 1], CSteppedRender::FieldPixel(2 * k + 1));
    }
    reader.CloseReadVideoFile(0);
}

// A movie that cannot be opened is tried five times, half a second apart,
// and reported once; the renderer is left as it was found.
TEST_F(QvsFile3DPreRender, AMovieThatCannotBeOpened)
{
    // The folder does not exist, so each attempt to open the file fails.
    const std::string strMovie = m_root.m_strRoot + "/no/such/folder/A001_pv.avi";
    m_render.takeFrames = {3};
    // Set to 1, unlike the step mode, so that putting back a fixed value for both would be
    // noticed.
    m_render.modeDraw[0] = 1;
    CQvsLogLines log;
    EXPECT_EQ(m_qvs.Make3DScneMovieFile(CString(strMovie), 3), 0);
    int nOpenFailures = 0;
    for (const auto& l : log.m_lines)
        if (l.strMessage == u"動画ファイル(" + CString(strMovie).str() + u")のオープン失敗") nOpenFailures += l.nLevel == 1;
    EXPECT_EQ(nOpenFailures, 5);
    // The fifth failure is followed by a wait too, so there are as many sleeps as attempts.
    EXPECT_EQ(m_clock.m_sleeps, std::vector<DWORD>(5, 500));
    // The log has the full path for each attempt, while the error list gets one entry with the
    // file name alone.
    EXPECT_EQ(m_qvs.m_arrErrorMsg, (CStringArray{u"動画ファイル(A001_pv.avi)の保存に失敗しました。"}));
    EXPECT_EQ(m_render.nCaptures, 0);
    // The scene is taken off the render channel even though no frame was captured.
    EXPECT_EQ(m_render.With("Remove3DScene"), std::vector<std::string>{"Remove3DScene(0)"});
    EXPECT_EQ(m_render.modeDraw[0], 1);
    EXPECT_EQ(m_render.modeStep[0], 0);
}

} // namespace
