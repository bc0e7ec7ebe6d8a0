// The renderer's render and make threads on Mesa, with counting controls
// in its pools: the stages of a frame and their order, the frame events,
// the pacing without outputs (on the virtual clock), the make requests,
// the shut-down, and the scene buffer's samples and picture.

#include "scene3d/Lumora3DRender2/Lumora3DRender2_Main.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/VirtualClock.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/qglRender.h"
#include "scene3d/Lumora3DRender2/Render2Module.h"
#include "scene3d/tests/Lm3dTestSupport.h"
#include "scene3d/tests/Render2TestEntries.h"

using namespace r2test;

namespace {

RENDER2_INFO Info(int nWidth, int nHeight, int nAntiAliasing)
{
    RENDER2_INFO info {};
    info.width = nWidth;
    info.height = nHeight;
    info.antiAliasing = nAntiAliasing;
    info.texLoadThreadNum = 3;
    info.texLoadStandbyThreadNum = 2;
    info.texLoadBufferSize = int64_t(64) << 20;
    return info;
}

struct CRenderer {
    explicit CRenderer(RENDER2_INFO i = Info(64, 32, 4))
        : info(i), p(dynamic_cast<CLumora3DRender2_Main*>(CreateLumora3DRender2(&info)))
    {
    }
    ~CRenderer()
    {
        if (p) p->DestroyOpenGL();
        ReleaseLumora3DRender2(p);
    }
    RENDER2_INFO info;
    CLumora3DRender2_Main* p;
};

// Waits (10 s of real time at most) until n frames are complete.
bool WaitFrames(CLumora3DRender2_Main* p, uint64_t n)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (p->GetFrameCount() < n)
        if (std::chrono::steady_clock::now() > giveUp) return false;
        else std::this_thread::yield();
    return p->GetFrameEvent()->Wait(10000) == WAIT_OBJECT_0;
}

// Whether the thread of that kernel id still runs in this process.
bool ThreadAlive(int nTid) { return nTid > 0 && std::filesystem::exists("/proc/self/task/" + std::to_string(nTid)); }

bool IsSet(CKwEvent* p) { return p->Wait(0) == WAIT_OBJECT_0; }

// The journal's lines of the render thread (make passes and deletions
// left out).
std::vector<std::string> FrameLines(CJournal& journal)
{
    std::vector<std::string> out;
    for (const auto& s : journal.Lines())
        if (s.find("Make") == std::string::npos && s.find("deleted") == std::string::npos) out.push_back(s);
    return out;
}

} // namespace

TEST(Lumora3DRender2Threads, StagesRunInOrderOncePerFrame)
{
    CR2TestMakers makers;
    CRenderer r;
    ASSERT_NE(r.p, nullptr);
    ASSERT_NE(r.p->CreateSceneCtrl(), nullptr);
    ASSERT_NE(r.p->CreateRenderCtrl(), nullptr);
    ASSERT_NE(r.p->CreateHWCtrl(), nullptr);
    ASSERT_EQ(r.p->InitOpenGL(nullptr), 1);
    // An active output runs the loop without waiting for wake.
    ASSERT_TRUE(WaitFrames(r.p, 4));
    ASSERT_EQ(r.p->DestroyOpenGL(), 1);

    const std::vector<std::string> frame = {"scene0.UpdateFrame", "scene0.DrawScene", "scene0.DrawCapture",
                                            "render.DrawFrame",   "hw.PrepareFrame",  "hw.Draw(0)",
                                            "hw.PutFrame(0)",     "hw.Draw(1)"};
    const std::vector<std::string> lines = FrameLines(makers.journal);
    const uint64_t nFrames = r.p->GetFrameCount();
    ASSERT_EQ(lines.size(), frame.size() * nFrames);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(lines[i], frame[i % frame.size()]);
    }
}

TEST(Lumora3DRender2Threads, WithoutOutputsEachWakeGivesOneFrameAndOddFramesAreMarked)
{
    CR2TestMakers makers;
    CRenderer r;
    ASSERT_NE(r.p, nullptr);
    ASSERT_NE(r.p->CreateSceneCtrl(), nullptr);
    ASSERT_EQ(r.p->InitOpenGL(nullptr), 1);
    ASSERT_TRUE(WaitFrames(r.p, 1));   // wake starts set: the first frame
    for (uint64_t n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        // Frame n-1 of the counter (counted before its increment) was odd.
        EXPECT_EQ(IsSet(r.p->GetOddFrameEvent()), (n - 1) % 2 == 1);
        r.p->WakeRender();
        ASSERT_TRUE(WaitFrames(r.p, n + 1));
    }
    // Holding the render lock lets no frame start; a wake given meanwhile
    // (just after the frame released its locks) still leads to one.
    r.p->SyncRenderLock();
    r.p->WakeRender();
    r.p->SyncRenderUnlock();
    ASSERT_TRUE(WaitFrames(r.p, 7));
    r.p->SyncRenderLock();
    EXPECT_EQ(r.p->GetFrameCount(), 7u);
    EXPECT_EQ(makers.journal.Count("scene0.UpdateFrame"), 7);
    // The odd mark is reset at every frame's start.
    EXPECT_EQ(makers.journal.Count("scene0.UpdateFrame odd"), 0);
    r.p->SyncRenderUnlock();
}

TEST(Lumora3DRender2Threads, WithoutOutputsTheLoopSleepsOrStepsEvery16ms)
{
    const struct {
        const char* what;
        bool bShowing;
        DWORD dwRun;
        uint64_t nMin, nMax;
    } cases[] = {
        {"nothing shown: asleep until woken", false, 1000, 0, 0},
        {"a render control shows: 16 ms apart", true, 160, 9, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CR2TestMakers makers;
        CKwVirtualClock clock;
        clock.SetWatchdog(5000);
        KwSetClock(&clock);
        {
            // Made and released under the clock: its log's writer waits on it.
            CRenderer r;
            ASSERT_NE(r.p, nullptr);
            auto* pRender = dynamic_cast<CCountingRender*>(r.p->CreateRenderCtrl());
            ASSERT_NE(pRender, nullptr);
            pRender->bShowing = c.bShowing;
            ASSERT_EQ(r.p->InitOpenGL(nullptr), 1);
            // The start-up's first frame; the log writer's own waits may
            // take the clock far ahead meanwhile.
            ASSERT_TRUE(clock.RunUntil([&] { return r.p->GetFrameCount() >= 1; })) << clock.GetStallReport();
            const uint64_t nFrom = r.p->GetFrameCount();
            EXPECT_TRUE(clock.RunFor(c.dwRun)) << clock.GetStallReport();
            const uint64_t nFrames = r.p->GetFrameCount() - nFrom;
            EXPECT_GE(nFrames, c.nMin);
            EXPECT_LE(nFrames, c.nMax);
        }
        KwSetClock(nullptr);
    }
}

TEST(Lumora3DRender2Threads, RequestsQueuedBeforeTheMakeThreadRunGiveOnePassEach)
{
    CR2TestMakers makers;
    CRenderer r;
    ASSERT_NE(r.p, nullptr);
    ASSERT_NE(r.p->CreateSceneCtrl(), nullptr);
    for (int i = 0; i < 3; ++i) r.p->Reqest_MakeMesh();
    EXPECT_FALSE(IsSet(r.p->GetMakeDoneEvent()));
    ASSERT_EQ(r.p->InitOpenGL(nullptr), 1);   // returns once the render thread is ready
    ASSERT_EQ(r.p->GetMakeDoneEvent()->Wait(10000), WAIT_OBJECT_0);
    // Make done came after the third pass, and not before it.
    EXPECT_EQ(makers.journal.Count("scene0.Make"), 3);
    EXPECT_EQ(makers.journal.Count("scene0.Make while done"), 0);
    r.p->Reqest_MakeMesh();
    ASSERT_EQ(r.p->GetMakeDoneEvent()->Wait(10000), WAIT_OBJECT_0);
    r.p->SyncRenderLock();   // no pass runs under the pool lock, none is pending
    EXPECT_EQ(makers.journal.Count("scene0.Make"), 4);
    r.p->SyncRenderUnlock();
}

TEST(Lumora3DRender2Threads, DestroyWakesAMakeWaiterAndReturnsAfterBothThreadsEnded)
{
    // A module folder without the effect plug-in, whose two failed calls
    // are checked below.
    lm3dtest::CTempFolder noPlugin("r2threads-noplugin");
    Ren2SetModuleFolderForTest(noPlugin.Wide().c_str());
    struct CFolderReset {
        ~CFolderReset() { Ren2SetModuleFolderForTest(nullptr); }
    } folderReset;
    CR2TestMakers makers;
    CGate gate;
    makers.fnSceneMade = [&](CCountingScene* p) { p->pGate = &gate; };
    const int nQglUsers = QglRenderReferenceCount();
    CRenderer r;
    ASSERT_NE(r.p, nullptr);
    EXPECT_EQ(r.p->DestroyOpenGL(), 1);   // without InitOpenGL: nothing to stop
    ASSERT_NE(r.p->CreateSceneCtrl(), nullptr);
    ASSERT_EQ(r.p->InitOpenGL(nullptr), 1);
    EXPECT_EQ(r.p->InitOpenGL(nullptr), 1);   // a second one starts nothing
    ASSERT_TRUE(WaitFrames(r.p, 1));

    std::atomic<bool> bWoken {false};
    std::thread waiter([&] {
        r.p->Reqest_MakeMesh();
        r.p->GetMakeDoneEvent()->Wait(INFINITE);
        bWoken = true;
    });
    ASSERT_TRUE(gate.WaitArrived());   // the make pass is held inside the control
    EXPECT_TRUE(ThreadAlive(makers.nRenderTid));
    EXPECT_TRUE(ThreadAlive(makers.nMakeTid));
    std::thread destroyer([&] { r.p->DestroyOpenGL(); });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!bWoken && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    EXPECT_TRUE(bWoken);
    gate.Open();
    destroyer.join();
    waiter.join();
    EXPECT_FALSE(ThreadAlive(makers.nRenderTid));
    EXPECT_FALSE(ThreadAlive(makers.nMakeTid));
    EXPECT_NE(makers.nRenderTid.load(), makers.nMakeTid.load());
    // Nobody waits on a frame after the end; the controller was never made.
    EXPECT_TRUE(IsSet(r.p->GetFrameEvent()));
    EXPECT_TRUE(IsSet(r.p->GetOddFrameEvent()));
    EXPECT_EQ(QglRenderReferenceCount(), nQglUsers);
    // The plug-in is missing here: both of its calls are recorded.
    CErrorRecoder* pRecoder = r.p->GetErrorRecoder();
    ASSERT_EQ(pRecoder->GetCount(), 2);
    const struct {
        int nIndex;
        const char16_t* pszMsg;
    } records[] = {{0, u"ReleaseMesh_Plugins error"}, {1, u"MakeMesh_Plugins error"}};
    for (const auto& rec : records) {
        char16_t sz[128];
        pRecoder->GetMsg(rec.nIndex, sz, 128);
        EXPECT_EQ(std::u16string(sz), rec.pszMsg);
        pRecoder->GetFunc(rec.nIndex, sz, 128);
        EXPECT_EQ(std::u16string(sz), u"CLumora3DRender2_Main::thread_make");
    }
}

TEST(Lumora3DRender2Threads, SceneBufferSamplesFollowAntiAliasingUpToTheDriversLimit)
{
    CKwGLTestContext gl(4, 4);
    ASSERT_TRUE(gl.IsValid());
    GLint nMax = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &nMax);
    ASSERT_GE(nMax, 4);
    const struct {
        int nAntiAliasing;
        int nMin, nMax;
    } cases[] = {{0, 0, 0}, {5, 0, 0}, {3, 2, nMax}, {4, 4, 4}, {16, nMax, nMax}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nAntiAliasing);
        CRenderer r(Info(32, 16, c.nAntiAliasing));
        ASSERT_NE(r.p, nullptr);
        ASSERT_EQ(r.p->InitOpenGL(nullptr), 1);
        EXPECT_GE(r.p->GetSceneSamples(), c.nMin);
        EXPECT_LE(r.p->GetSceneSamples(), c.nMax);
    }
}

TEST(Lumora3DRender2Threads, MultisampledPictureReachesTheFrameTextureAndWatchesCountFrames)
{
    CR2TestMakers makers;
    CRenderer r(Info(64, 32, 4));
    ASSERT_NE(r.p, nullptr);
    auto* pScene = dynamic_cast<CCountingScene*>(r.p->CreateSceneCtrl());
    ASSERT_NE(pScene, nullptr);
    pScene->bDrawColour = true;
    pScene->fColour[0] = 0.2f;
    pScene->fColour[1] = 0.6f;
    pScene->fColour[2] = 1.0f;
    pScene->bMakeTexture = true;
    ASSERT_EQ(r.p->InitOpenGL(nullptr), 1);
    ASSERT_EQ(r.p->GetSceneSamples(), 4);
    ASSERT_TRUE(WaitFrames(r.p, 1));
    r.p->Reqest_MakeMesh();
    ASSERT_EQ(r.p->GetMakeDoneEvent()->Wait(10000), WAIT_OBJECT_0);
    ASSERT_NE(pScene->Texture(), 0u);

    // The loop sleeps now: the watches change between frames.
    for (int i = 0; i < kR2WatchCount; ++i) r.p->GetStopWatch(i)->Enable();
    r.p->SyncRenderLock();
    r.p->SyncRenderUnlock();
    const uint64_t nFrom = r.p->GetFrameCount();
    for (uint64_t n = 1; n <= 3; ++n) {
        r.p->WakeRender();
        ASSERT_TRUE(WaitFrames(r.p, nFrom + n));
    }

    CKwGLTestContext gl(4, 4);
    ASSERT_TRUE(gl.IsValid());
    std::vector<uint8_t> pixels(64 * 32 * 4);
    glBindTexture(GL_TEXTURE_2D, pScene->Texture());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    int nWrong = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        nWrong += std::abs(pixels[i] - 255) > 2 || std::abs(pixels[i + 1] - 153) > 2 || std::abs(pixels[i + 2] - 51) > 2;
    EXPECT_EQ(nWrong, 0) << "first pixel " << int(pixels[0]) << "," << int(pixels[1]) << "," << int(pixels[2]);

    // One lap per frame in every stage; outputs and make passes ran none;
    // the lock's watch counted the one hold above.
    auto laps = [&](int n) {
        CStopWatch* w = r.p->GetStopWatch(n);
        return w->GetCountTo6ms() + w->GetCount12ms() + w->GetCount17ms() + w->GetCount23ms() + w->GetCount28ms()
               + w->GetCount34ms() + w->GetCountOver34ms();
    };
    for (int n : {kR2WatchLoop, kR2WatchStep, kR2WatchScene, kR2WatchDoCapture, kR2WatchRender, kR2WatchOutputAll,
                  kR2WatchAfter, kR2WatchBefor, kR2WatchMPlayer}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(laps(n), 3);
    }
    for (int n : {kR2WatchPreview, kR2WatchHWOutput, kR2WatchMakeLoop, kR2WatchHWDraw}) EXPECT_EQ(laps(n), 0);
    EXPECT_EQ(laps(kR2WatchHWPutFrame), 1);
}

TEST(Lumora3DRender2Threads, AControllerWindowHoldsTheControllerWhileTheThreadsRun)
{
    const int nUsers = QglRenderReferenceCount();
    RENDER2_INFO info = Info(32, 16, 0);
    info.hQglWnd = reinterpret_cast<HWND>(uintptr_t(0x7e57));
    CRenderer r(info);
    ASSERT_NE(r.p, nullptr);
    ASSERT_EQ(r.p->InitOpenGL(nullptr), 1);   // returns after the render thread's start-up
    EXPECT_EQ(QglRenderReferenceCount(), nUsers + 1);
    ASSERT_TRUE(WaitFrames(r.p, 1));
    r.p->DestroyOpenGL();
    EXPECT_EQ(QglRenderReferenceCount(), nUsers);
}

TEST(Lumora3DRender2Threads, OnlyARendererOfThisLibraryIsKeptAsSharePartner)
{
    CRenderer first(Info(32, 16, 0)), second(Info(32, 16, 0));
    ASSERT_NE(first.p, nullptr);
    ASSERT_NE(second.p, nullptr);
    ASSERT_EQ(first.p->InitOpenGL(nullptr), 1);
    EXPECT_EQ(first.p->GetSharePartner(), nullptr);
    ASSERT_EQ(second.p->InitOpenGL(first.p), 1);
    EXPECT_EQ(second.p->GetSharePartner(), first.p);
    ASSERT_TRUE(WaitFrames(second.p, 1));
}

TEST(Lumora3DRender2Threads, ARendererReleasedWhileRunningStopsItsThreadsAndDeletesItsControls)
{
    CR2TestMakers makers;
    RENDER2_INFO info = Info(32, 16, 0);
    auto* p = dynamic_cast<CLumora3DRender2_Main*>(CreateLumora3DRender2(&info));
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->CreateSceneCtrl(), nullptr);
    ASSERT_NE(p->CreateSceneCtrl(), nullptr);
    ASSERT_EQ(p->InitOpenGL(nullptr), 1);
    ASSERT_TRUE(WaitFrames(p, 1));
    const int nRenderTid = makers.nRenderTid;
    EXPECT_EQ(ReleaseLumora3DRender2(p), 1);
    EXPECT_FALSE(ThreadAlive(nRenderTid));
    EXPECT_EQ(makers.journal.Count("scene0.deleted"), 1);
    EXPECT_EQ(makers.journal.Count("scene1.deleted"), 1);
}
