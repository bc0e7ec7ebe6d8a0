// The render library's movie player revision (its texture path over a
// recording plug-in whose frame n is filled with the colour n + 1, read
// back from the textures) and the renderer's 200 movie slots over PNG
// sequences written by the test, each file a solid colour of its number.
// Long waits run on a clock whose sleeps return at once and are counted.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/CodePage.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DRender/Vyr3DRender.h"
#include "scene3d/Lumora3DRender2/kit/MPLibPlugin.h"
#include "scene3d/Lumora3DRender2/kit/MPlayerEngene.h"
#include "scene3d/tests/Lm3dTestSupport.h"
#include "scene3d/tests/R2PlayerFixtures.h"
#include "scene3d/Lumora3DRender/Lumora3DRenderExports.h"
#include "scene3d/tests/MovieSourceRoot.h"

namespace {

// Sleeps return at once; the time they stand for is added up.
class CCountingClock final : public IKwClock {
public:
    CCountingClock() { KwSetClock(this); }
    ~CCountingClock() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* p) override { std::memset(p, 0, sizeof *p); }
    DWORD GetTickCount() override { return static_cast<DWORD>(m_nSlept.load()); }
    int64_t QueryPerformanceCounter() override { return m_nSlept.load() * 1000; }
    int64_t QueryPerformanceFrequency() override { return 1000000; }
    void Sleep(DWORD ms) override
    {
        m_nSlept += ms;
        ++m_nSleeps;
    }
    std::atomic<int64_t> m_nSlept {0};
    std::atomic<int> m_nSleeps {0};
};

class CColourPlugin final : public CMPLibPlugin {
public:
    CColourPlugin(int nFrames, int w, int h, bool bDeliver) : m_nFrames(nFrames), m_nW(w), m_nH(h), m_bDeliver(bDeliver) {}
    int GetPluginType() override { return 1; }
    void SetLoadThreadCount(int) override {}
    void SetLoadThreadPriority(int) override {}
    int SetPath(const CStringArray&) override { return 1; }
    int SetPath(const char16_t*) override { return 1; }
    int GetFrameCount() override { return m_nFrames; }
    int GetPixelFormat() override { return 2; }
    int GetWidth() override { return m_nW; }
    int GetHeight() override { return m_nH; }
    float Reserved9() override { return 0; }
    int GetBufferCount(int) override { return 0; }
    float Reserved11() override { return 0; }
    int GetLoadedCount() override { return 0; }
    int Reserved13() override { return 0; }
    void ReleaseGLResource() override {}
    int Reserved15(int n) override { return n; }
    // A plug-in that delivers nothing refuses every request, so the
    // loader never queues a frame.
    int RequestFrame(int) override { return m_bDeliver ? 0 : kNotNow; }
    int IdleLoad() override { return 1; }
    int WaitFrameLoaded(int, int) override { return 0; }
    void* GetFrameBuffer(int n, int) override
    {
        std::lock_guard lock(m_cs);
        m_pixels.assign(size_t(m_nW) * m_nH, 0xFF000000u | uint32_t(n + 1));
        return m_pixels.data();
    }
    int IsRequested(int) override { return 1; }
    void ReleaseFrame(int) override {}
    void StopAll() override {}
    void SetTempFolder(const char16_t*) override {}
    void CancelConvert(const CStringArray&) override {}
    float GetConvertProgress() override { return 1; }
    int GetBufferLength() override { return 8; }
    void SetErrorRecoder(CErrorRecoder*) override {}

    std::mutex m_cs;
    std::vector<uint32_t> m_pixels;
    int m_nFrames, m_nW, m_nH;
    bool m_bDeliver;
};

// The first pixel of a texture, 0 for no texture.
uint32_t TexturePixel(GLuint n, int w = 4, int h = 4)
{
    if (!n) return 0;
    std::vector<uint32_t> pixels(size_t(w) * h);
    glBindTexture(GL_TEXTURE_2D, n);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels[0];
}

uint32_t Colour(int nFrame) { return 0xFF000000u | uint32_t(nFrame + 1); }

class R31PlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_gl.IsValid()) GTEST_SKIP() << "no GL context";
        std::ofstream(Path("clip.avi")) << "avi";
    }
    std::string Path(const char* psz) const { return (m_folder.Path() / psz).string(); }
    // A player of this library's revision over a colour plug-in.
    void Open(CMPlayerEngene_Entity& e, int nFrames, bool bDeliver = true)
    {
        e.SetPluginMakerForTest([nFrames, bDeliver](bool, int, int) {
            return new CColourPlugin(nFrames, 4, 4, bDeliver);
        });
        const CStringArray list {CString(Path("clip.avi").c_str())};
        ASSERT_EQ(e.OpenFiles(&list), 1);
    }
    static void WaitReady(CMPlayerEngene_Entity& e, int n)
    {
        for (int i = 0; i < 4000 && e.GetReadyForTest() - e.GetConsumedForTest() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    lm3dtest::CTempFolder m_folder {"r31player"};
    CErrorRecoder m_recoder;
    CKwGLTestContext m_gl {16, 16};
};

TEST_F(R31PlayerTest, ANewSourceShowsFrameZeroWhileStoppedInBothShownTextures)
{
    CMPlayerEngene_Entity e(nullptr, &m_recoder, MPLAYER_REVISION::Render1());
    e.SetUploadContext(nullptr, nullptr);
    Open(e, 5);
    EXPECT_EQ(e.GetBlend(), 0.0f);
    EXPECT_EQ(e.UpdateTextures(), 1);
    // Stopped, each step uploads the seek target; the call stops once two
    // slots hold a frame.
    EXPECT_EQ(e.GetStepCountForTest(), 2u);
    EXPECT_EQ(TexturePixel(e.GetTexture(0)), Colour(0));
    EXPECT_EQ(TexturePixel(e.GetTexture(1)), Colour(0));
    EXPECT_EQ(e.GetShownFrame(), 0);
    EXPECT_NE(e.GetUnpackBufferForTest(), 0u);
    // The textures are RGBA at the source size, nearest and clamped.
    glBindTexture(GL_TEXTURE_2D, e.GetTexture(0));
    GLint nInternal = 0, nFilter = 0, w = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &nInternal);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &nFilter);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(nInternal, GL_RGBA);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(nFilter, GL_NEAREST);
    // Stopped, the blend is the one set.
    e.SetFraction(0.25f);
    EXPECT_EQ(e.GetBlend(), 0.25f);
    // Released GL objects are made again by the next step, same size.
    e.ReleaseGL();
    EXPECT_EQ(e.GetTexture(0), 0u);
    e.Seek(2, 0);
    e.UpdateTextures();
    EXPECT_NE(e.GetUnpackBufferForTest(), 0u);
    EXPECT_EQ(TexturePixel(e.GetTexture(0)), Colour(2));
    e.Terminate(nullptr);
}

TEST_F(R31PlayerTest, APacedPlayLetsOneMoreFrameThroughEachAdvance)
{
    CMPlayerEngene_Entity e(nullptr, &m_recoder, MPLAYER_REVISION::Render1());
    e.SetUploadContext(nullptr, nullptr);
    e.Initialize(8, int64_t(1) << 30);
    Open(e, 100);
    e.SetRingSize(8);
    e.SetSpeed(1.0f, 1.0f);
    ASSERT_EQ(e.Play(1), 1);
    EXPECT_DOUBLE_EQ(e.GetPlayClockForTest(), 1.0001);
    EXPECT_DOUBLE_EQ(e.GetPositionForTest(), 0.0);
    WaitReady(e, 6);
    EXPECT_EQ(e.UpdateTextures(), 1);
    // The clock is ahead by just over one frame: the first frame fills a
    // slot, the second moves the position on once the next slot holds one.
    const double dPosition = e.GetPositionForTest();
    EXPECT_GE(dPosition, 1.0);
    // Not ahead: nothing is uploaded.
    const int nConsumed = e.GetConsumedForTest();
    EXPECT_EQ(e.TextureStep(), 0);
    EXPECT_EQ(e.GetConsumedForTest(), nConsumed);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        e.AdvanceClock();
        WaitReady(e, 3);
        EXPECT_EQ(e.TextureStep(), 1);
        EXPECT_EQ(e.GetConsumedForTest(), nConsumed + i + 1);
        EXPECT_EQ(e.TextureStep(), 0);
    }
    // The newest texture shows the frame taken last, the one before it the
    // frame before.
    const int nShown = e.GetShownFrame();
    EXPECT_EQ(TexturePixel(e.GetTexture(1)), Colour(nShown));
    EXPECT_EQ(TexturePixel(e.GetTexture(0)), Colour(nShown + 1));
    e.Terminate(nullptr);
}

TEST_F(R31PlayerTest, HalfRateTakesFramesOnOddStepCountsOnly)
{
    CMPlayerEngene_Entity e(nullptr, &m_recoder, MPLAYER_REVISION::Render1());
    e.SetUploadContext(nullptr, nullptr);
    e.Initialize(8, int64_t(1) << 30);
    Open(e, 100);
    e.SetRingSize(8);
    e.SetSkipMode(1);
    e.Play(0);   // free-running: the clock is always ahead
    std::vector<int> taken;
    for (int i = 0; i < 6; ++i) {
        WaitReady(e, 3);
        const uint64_t nStep = e.GetStepCountForTest();
        taken.push_back(e.TextureStep() * 10 + int(nStep & 1));
    }
    // Result 1 only where the step count was odd.
    EXPECT_EQ(taken, (std::vector<int> {0, 11, 0, 11, 0, 11}));
    e.Terminate(nullptr);
}

TEST_F(R31PlayerTest, ALoaderDeliveringNothingWhilePlayingIsWaitedForTenSecondsAStep)
{
    CCountingClock clock;
    std::vector<std::string> lines;
    std::mutex cs;
    KwSetDebugOutputSink([&](const std::string& s) {
        std::lock_guard lock(cs);
        if (s.rfind("Not load", 0) == 0) lines.push_back(s);
    });
    CMPlayerEngene_Entity e(nullptr, &m_recoder, MPLAYER_REVISION::Render1());
    e.SetUploadContext(nullptr, nullptr);
    e.Initialize(8, int64_t(1) << 30);
    Open(e, 10, false);
    e.Play(1);
    EXPECT_EQ(e.TextureStep(), 0);
    EXPECT_EQ(clock.m_nSlept.load(), 10000);
    EXPECT_EQ(clock.m_nSleeps.load(), 2500);
    // Fewer than two slots ever hold a frame: one call runs 8 such steps.
    EXPECT_EQ(e.UpdateTextures(), 0);
    EXPECT_EQ(clock.m_nSlept.load(), 90000);
    KwSetDebugOutputSink({});
    EXPECT_EQ(e.GetQueueStats()[e.GetRingSize() - 1], 9);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines.back(), "Not load  TexAnim  in time cnt:9\n");
    e.Terminate(nullptr);
}

TEST_F(R31PlayerTest, MovFilesNeverOpenWithoutAMovieHost)
{
    std::ofstream(Path("clip.mov")) << "mov";
    CMPlayerEngene_Entity e(nullptr, &m_recoder, MPLAYER_REVISION::Render1());
    const CStringArray list {CString(Path("clip.mov").c_str())};
    EXPECT_EQ(e.OpenFiles(&list), 0);
    EXPECT_EQ(e.GetPluginForTest(), nullptr);
    EXPECT_EQ(e.UpdateTextures(), 0);
    EXPECT_EQ(e.GetTexture(0), 0u);
    ASSERT_GE(m_recoder.GetCount(), 1);
    char16_t sz[128] = {};
    m_recoder.GetFunc(m_recoder.GetCount() - 1, sz, 128);
    EXPECT_EQ(std::u16string(sz), u"CMPLibPlugin_Movie::SetPath");
    // The revision's settings.
    EXPECT_EQ(e.GetBufferCount(), 32);
    const MPLAYER_REVISION r = MPLAYER_REVISION::Render1();
    EXPECT_EQ(r.nFullRingWaitMs, 4);
    EXPECT_FALSE(r.bMovieHost);
}

// ---- the renderer's movie slots ----

// A scene root whose movie requests the test lists; playing, every movie
// at its take.
class CMovieRoot : public CMovieSourceRoot {
public:
    void Add(int nId, const std::vector<std::string>& paths, int nDivisor = 0, int nStartDelay = 0)
    {
        AddSource(nId, paths, 0, nDivisor, nStartDelay);
    }
};

class R31SlotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_gl.IsValid()) GTEST_SKIP() << "no GL context";
        for (int i = 0; i < 3; ++i) {
            const std::string s = Path(("f" + std::to_string(i) + ".png").c_str());
            ASSERT_TRUE(r2player::WriteSolidPng(s, 4, 4, Colour(i)));
            m_frames.push_back(s);
        }
        RenderCreateInfo info {};
        info.loadThreadCount = 2;
        info.texLoadBufferSize = int64_t(256) << 20;
        m_pRender = static_cast<CVyr3DRender*>(CreateLumora3DRender(&info));
        ASSERT_NE(m_pRender, nullptr);
        m_pRender->InitMoviePlayers();
    }
    void TearDown() override
    {
        if (!m_pRender) return;
        for (int n = 0; n < CVyr3DRender::kChannels; ++n) m_pRender->SetChannelSceneForTest(n, nullptr, 0);
        m_pRender->FinishMoviePlayers();
        ReleaseLumora3DRender(m_pRender);
    }
    std::string Path(const char* psz) const { return (m_folder.Path() / psz).string(); }
    // The slots bound to a root, in slot order.
    std::vector<int> SlotsOf(CVyr3DScene* pRoot)
    {
        std::vector<int> v;
        for (int i = 0; i < CVyr3DRender::kMovieSlots; ++i)
            if (m_pRender->GetMovieSlot(i).nNumber >= 0 && m_pRender->GetMovieSlot(i).pRoot == pRoot) v.push_back(i);
        return v;
    }

    lm3dtest::CTempFolder m_folder {"r31slots"};
    CKwGLTestContext m_gl {16, 16};
    std::vector<std::string> m_frames;
    CVyr3DRender* m_pRender = nullptr;
};

TEST_F(R31SlotsTest, OneSlotPerMovieIdAndTheQueriesFindBoundSlotsOnly)
{
    CMovieRoot root;
    root.Add(7, m_frames);
    root.Add(7, {m_frames[2]});   // the same id again: the first collected wins
    root.Add(9, {Path("missing.png")});
    m_pRender->BindSceneMovies(&root);
    const std::vector<int> slots = SlotsOf(&root);
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(m_pRender->GetMovieSlot(slots[0]).nNumber, 7);
    ASSERT_NE(m_pRender->GetMoviePathList(7), nullptr);
    EXPECT_EQ(m_pRender->GetMoviePathList(7)->size(), 3u);
    EXPECT_GE(m_pRender->GetMoviePlayTime(7), 0.0f);
    // A player that failed to open has no frames: no division by 0.
    EXPECT_EQ(m_pRender->GetMoviePlayTime(9), -1.0f);
    // Movie 255 is -1's low bits: free slots do not answer for it.
    EXPECT_EQ(m_pRender->GetMovieShownFrame(255), -1);
    EXPECT_EQ(m_pRender->GetMoviePathList(255), nullptr);
    EXPECT_EQ(m_pRender->GetMoviePlayTime(255), -1.0f);

    // Displayed on channel 2 with output on: the next bind tags the slot,
    // and every query still finds it.
    m_pRender->SetChannelSceneForTest(2, &root, 1);
    CMovieRoot other;
    m_pRender->BindSceneMovies(&other);
    EXPECT_EQ(m_pRender->GetMovieSlot(slots[0]).nNumber, 7 | 3 * 4096);
    EXPECT_GE(m_pRender->GetMoviePlayTime(7), 0.0f);
    EXPECT_NE(m_pRender->GetMoviePathList(7), nullptr);
    m_pRender->UpdateSceneMovieTextures(&root);
    EXPECT_EQ(m_pRender->GetMovieShownFrame(7), 0);

    // Output off: the next bind frees the slots, players stopped and closed.
    m_pRender->SetChannelSceneForTest(2, &root, 0);
    m_pRender->BindSceneMovies(&other);
    EXPECT_TRUE(SlotsOf(&root).empty());
    for (int i : slots) {
        EXPECT_TRUE(m_pRender->GetMovieSlot(i).pPlayer->IsStopped());
        EXPECT_EQ(m_pRender->GetMovieSlot(i).pPlayer->GetPluginForTest(), nullptr);
    }
}

TEST_F(R31SlotsTest, RatesFollowTheDivisorAndTheStartDelayHoldsThePlayer)
{
    const struct {
        int nDivisor;
        float fRate;
    } cases[] = {{2, 0.5f}, {0, 1.0f}, {4, 0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nDivisor);
        CMovieRoot root;
        root.Add(3, m_frames, c.nDivisor, 3);
        m_pRender->BindSceneMovies(&root);
        const std::vector<int> slots = SlotsOf(&root);
        ASSERT_EQ(slots.size(), 1u);
        const CVyr3DRender::MovieSlot& s = m_pRender->GetMovieSlot(slots[0]);
        EXPECT_EQ(s.fRate, c.fRate);
        // Start delay 3 with a take value of 0: three steps wait, the
        // fourth advances the player.
        const double dClock = s.pPlayer->GetPlayClockForTest();
        for (int k = 0; k < 3; ++k) m_pRender->AdvanceSceneMovies(&root);
        EXPECT_EQ(s.pPlayer->GetPlayClockForTest(), dClock);
        m_pRender->AdvanceSceneMovies(&root);
        EXPECT_DOUBLE_EQ(s.pPlayer->GetPlayClockForTest(), dClock + c.fRate);
        // Not displayed: the next bind frees it.
        CMovieRoot none;
        m_pRender->BindSceneMovies(&none);
    }
}

TEST_F(R31SlotsTest, Of201MoviesTheFirst200BindAndTheTableTakes32)
{
    CMovieRoot root;
    for (int i = 0; i < 201; ++i) root.Add(1000 + i, {m_frames[i % 3]});
    m_pRender->BindSceneMovies(&root);
    EXPECT_EQ(SlotsOf(&root).size(), 200u);
    EXPECT_EQ(m_pRender->UpdateSceneMovieTextures(&root), 1);
    DrawContext context;
    m_pRender->FillMovieTable(&root, context);
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        const DrawChannelEntry& e = context.aChannels[i];
        const int nId = 1000 + i;
        EXPECT_EQ(e.nChannel, nId & 0xFF);
        EXPECT_EQ(TexturePixel(e.nFirst), Colour(i % 3));
        EXPECT_EQ(TexturePixel(e.nSecond), Colour(i % 3));
    }
    CMovieRoot empty;
    EXPECT_EQ(m_pRender->UpdateSceneMovieTextures(&empty), 0);
}

TEST_F(R31SlotsTest, TheSceneRestartWaitsForTheMovieLockAndPlayResumesTheBoundSlotsLoading)
{
    CMovieRoot root;
    root.Add(4, m_frames, 0, 2);
    m_pRender->SetChannelSceneForTest(0, &root, 1);
    m_pRender->BindSceneMovies(&root);
    const std::vector<int> slots = SlotsOf(&root);
    ASSERT_EQ(slots.size(), 1u);
    const CVyr3DRender::MovieSlot& s = m_pRender->GetMovieSlot(slots[0]);
    const double dStart = s.pPlayer->GetPlayClockForTest();
    // Two steps wait out the start delay, three advance the player.
    for (int k = 0; k < 5; ++k) m_pRender->AdvanceSceneMovies(&root);
    EXPECT_EQ(s.nCounter, 0);
    EXPECT_DOUBLE_EQ(s.pPlayer->GetPlayClockForTest(), dStart + 3.0);

    // The render thread holds the movie lock while it updates the players:
    // the restart waits for it.
    std::unique_lock movie(m_pRender->MovieLockForTest());
    auto restart = std::async(std::launch::async, [&] { return m_pRender->ReSet3DMotionAndTake(); });
    EXPECT_EQ(restart.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    EXPECT_EQ(s.nCounter, 0);
    EXPECT_DOUBLE_EQ(s.pPlayer->GetPlayClockForTest(), dStart + 3.0);
    movie.unlock();
    EXPECT_EQ(restart.get(), 1);
    // Restarted paced with its start delay to wait again.
    EXPECT_EQ(s.nCounter, 2);
    EXPECT_DOUBLE_EQ(s.pPlayer->GetPlayClockForTest(), 1.0001);
    EXPECT_DOUBLE_EQ(s.pPlayer->GetPositionForTest(), 0.0);
    EXPECT_TRUE(s.pPlayer->IsPlaying());

    // Play resumes the loading of bound slots only.
    const int nFree = slots[0] == 0 ? 1 : 0;
    CMPlayerEngene_Entity* pFree = m_pRender->GetMovieSlot(nFree).pPlayer;
    s.pPlayer->ClearAutoRun();
    pFree->ClearAutoRun();
    EXPECT_EQ(m_pRender->Play(), 1);
    EXPECT_EQ(s.pPlayer->GetAutoRunForTest(), 1);
    EXPECT_EQ(pFree->GetAutoRunForTest(), 0);
}

} // namespace
