// The renderer's scene control: double buffering through the swap, the
// load, remove and detach-attach sequences, the motion clock of the
// render thread (on the virtual clock), the waits for drawn frames and
// steps, the mesh requests of the make thread, texture streaming and the
// capture, on Mesa.

#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl_Entry.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/VirtualClock.h"
#include "scene3d/Lumora3DRender2/Render2Module.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_MakemeshWait.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_TextureStreaming.h"
#include "scene3d/tests/Lm3dTestSupport.h"
#include "scene3d/tests/R2SceneCtrlSupport.h"

using namespace r2scene;

namespace {

constexpr float kRed[4] = {1, 0, 0, 1};
constexpr float kBlue[4] = {0, 0, 1, 1};
constexpr float kGreen[4] = {0, 1, 0, 1};

// A scene control made directly (not through the pool), for the tests
// that drive the render thread's operations themselves.
class CDirect : public CVyr3DR2_SceneCtrl_Entry {
public:
    using CVyr3DR2_SceneCtrl_Entry::CVyr3DR2_SceneCtrl_Entry;
    int PendingStep() const { return m_nPendingStep.load(); }
};

// Puts a root with these layers on air without mesh requests.
CVyr3DScene* OnAir(CVyr3DR2_SceneCtrl_Entry* p, std::vector<LAYER> layers)
{
    CVyr3DScene* pRoot = BuildWorkRoot(p, std::move(layers));
    p->SwapCurrentScene(0);
    return pRoot;
}

bool Near(const std::vector<uint8_t>& px, size_t i, std::vector<int> bgra, int nTolerance = 1)
{
    for (int k = 0; k < 4; ++k)
        if (std::abs(int(px[i + k]) - bgra[k]) > nTolerance) return false;
    return true;
}

} // namespace

TEST(Vyr3DR2SceneCtrl, SwapMakesTheWorkRootTheRenderedRootAndKeepsTheOldOneAsWorkRoot)
{
    CRenderer r(false);
    CVyr3DR2_SceneCtrl_Entry* p = r.NewScene();
    ASSERT_NE(p, nullptr);
    CLumora3DCommon* pScene = p->GetCommonClass();
    ASSERT_NE(pScene, nullptr);
    EXPECT_EQ(p->GetRenderedRoot(), nullptr);

    CVyr3DScene* pA = BuildWorkRoot(p, {{0, 0, nullptr}});
    EXPECT_EQ(p->SwapCurrentScene(0), 1);
    EXPECT_EQ(p->GetRenderedRoot(), pA);
    EXPECT_EQ(pScene->GetStoredScene(0), pA);
    EXPECT_EQ(pScene->GetRoot(), nullptr);

    CVyr3DScene* pB = BuildWorkRoot(p, {{0, 0, nullptr}});
    p->SwapCurrentScene(0);
    EXPECT_EQ(p->GetRenderedRoot(), pB);
    EXPECT_EQ(pScene->GetRoot(), pA);
    // Another stored scene changes the work root only.
    EXPECT_EQ(p->SwapCurrentScene(5), 1);
    EXPECT_EQ(p->GetRenderedRoot(), pB);
    EXPECT_EQ(pScene->GetStoredScene(5), pA);
    r.p->ReleaseSceneCtrl(p);
}

TEST(Vyr3DR2SceneCtrl, OperationsWithoutARenderedRootGiveTheirDefaults)
{
    CRenderer r(false);
    CVyr3DR2_SceneCtrl_Entry* p = r.NewScene();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Play3DMotion(-1), 0);
    EXPECT_EQ(p->Pause3DMotion(2), 0);
    EXPECT_EQ(p->Get3DMotionFrame(1), 0);
    EXPECT_EQ(p->GetSceneTakeNum(), -1);
    EXPECT_EQ(p->CheckEnd3DSceneMotion(-1), 1);
    EXPECT_EQ(p->CheckEnd3DMotion(-1), 1);
    EXPECT_EQ(p->CheckStillEnd3DMotion(-1), 1);
    EXPECT_EQ(p->CheckLastTake(-1), 1);
    EXPECT_EQ(p->CheckInfTake(-1, 1), 0);
    EXPECT_EQ(p->FinishRepeatAnimTexture(0), 0);
    EXPECT_EQ(p->IsPausePoint(), 0);
    EXPECT_EQ(p->GetPausePointLength(), 0);
    EXPECT_EQ(p->SetCtrlTextureFrame(1, 5), 0);
    // Without a rendering controller the binding answers 0.
    EXPECT_EQ(p->AttachQglScene(nullptr, 1), 0);
    EXPECT_EQ(p->DetachQglScene_NowRendering(nullptr), 0);
    // No work root: nothing is posted (without a make thread a post would
    // never return).
    EXPECT_EQ(p->MakeMesh3DScene(), 0);
    uint8_t pixels[16] = {};
    EXPECT_EQ(p->DoCapture(pixels, 2, 2, -1, 0), 0);
    r.p->ReleaseSceneCtrl(p);
}

TEST(Vyr3DR2SceneCtrl, DetachAttachWithoutAStoredSceneNumberChangesNothing)
{
    CRenderer r(false);
    CVyr3DR2_SceneCtrl_Entry* p = r.NewScene();
    ASSERT_NE(p, nullptr);
    CVyr3DScene* pA = OnAir(p, {{0, 1, nullptr}});
    CVyr3DScene* pWork = BuildWorkRoot(p, {});
    for (int nIndex : {0, -1}) {
        SCOPED_TRACE(nIndex);
        // Any request would hang here: the renderer has no make thread.
        EXPECT_EQ(p->DetachAttachScene(nIndex, 0, 1, 1, 0), -1);
        EXPECT_EQ(p->DetachAttachScene2(nIndex, 0, 1, 1, 0, -1, -1), -1);
        EXPECT_EQ(p->GetRenderedRoot(), pA);
        EXPECT_EQ(p->GetCommonClass()->GetRoot(), pWork);
        EXPECT_EQ(p->GetCommonClass()->GetStoredScene(0), pA);
    }
    r.p->ReleaseSceneCtrl(p);
}

TEST(Vyr3DR2SceneCtrl, FixedSpeedStepsOneMotionFramePerSixteenMillisecondsAndCarriesTheRest)
{
    struct Case {
        const char* what;
        std::vector<DWORD> before;      // frames that set up the remainder
        DWORD nFrame;
        int nFrames, nRemainder;
    };
    const Case cases[] = {
        {"40 ms", {}, 40, 2, 8},
        {"10 ms", {}, 10, 0, 10},
        {"14 ms after 10 carried", {10}, 14, 1, 10},
        {"15 ms", {}, 15, 1, 0},
        {"16 ms after 13 carried", {13}, 16, 1, 13},
        {"15 ms counts 16: nothing carried", {15}, 15, 1, 0},
        {"17 ms after 3 carried", {3}, 17, 1, 3},
        {"18 ms after 7 carried", {7}, 18, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKwVirtualClock clock;
        KwSetClock(&clock);
        {
            CRenderer r(false);
            CDirect ctrl(r.p, 0);
            CVyr3DScene* pRoot = OnAir(&ctrl, {{0, 0, nullptr}});
            ctrl.SetFixedSpeed(1);
            ctrl.Play3DMotion(-1);
            ctrl.UpdateFrame();             // the clock restarts after the swap
            EXPECT_EQ(ctrl.GetTimeRemainder(), 0);
            for (DWORD ms : c.before) {
                clock.RunFor(ms);
                ctrl.UpdateFrame();
            }
            const int nAt = ctrl.Get3DMotionFrame(0);
            clock.RunFor(c.nFrame);
            ctrl.UpdateFrame();
            EXPECT_EQ(ctrl.Get3DMotionFrame(0) - nAt, c.nFrames);
            EXPECT_EQ(ctrl.GetTimeRemainder(), c.nRemainder);
            EXPECT_EQ(pRoot->GetFieldParity(), 0);
        }
        KwSetClock(nullptr);
    }
}

// A renderer slower than the motion's 16 ms a frame: the motion keeps to
// the clock, one frame per 16 ms of it, whatever the loop's pace.
TEST(Vyr3DR2SceneCtrl, RealTimeMotionKeepsToTheClockWhenTheLoopIsSlower)
{
    for (DWORD nLoopMs : {31u, 45u, 16u, 20u}) {
        SCOPED_TRACE(nLoopMs);
        CKwVirtualClock clock;
        KwSetClock(&clock);
        {
            CRenderer r(false);
            CDirect ctrl(r.p, 0);
            OnAir(&ctrl, {{0, 0, nullptr}});
            ctrl.SetFixedSpeed(1);
            ctrl.Play3DMotion(-1);
            ctrl.UpdateFrame();
            const int nAt = ctrl.Get3DMotionFrame(0);
            DWORD nElapsed = 0;
            while (nElapsed + nLoopMs <= 500) {
                clock.RunFor(nLoopMs);
                nElapsed += nLoopMs;
                ctrl.UpdateFrame();
            }
            EXPECT_NEAR(ctrl.Get3DMotionFrame(0) - nAt, int(nElapsed / 16), 1) << nElapsed << " ms";
        }
        KwSetClock(nullptr);
    }
}

// A drawable that holds the render loop for a while in each frame and
// notes the virtual time and the motion frame it was drawn at.
class CSlowFlat : public r2scene::CFlat {
public:
    CSlowFlat(const float (&rgba)[4], DWORD nHoldMs) : CFlat(rgba, rgba), m_nHoldMs(nHoldMs) {}
    int Draw(int nPass, DrawContext* pContext) override
    {
        if (nPass == 0) {
            CKwVirtualClock* pVirtual = pClock.load();
            if (CVyr3DScene* pRoot = pRootSeen.load(); pRoot && pVirtual) {
                std::lock_guard lock(m_cs);
                m_samples.push_back({pVirtual->Now(), pRoot->GetTime()});
            }
            if (pVirtual) KwClock().Sleep(m_nHoldMs);
        }
        return CFlat::Draw(nPass, pContext);
    }
    std::vector<std::pair<uint64_t, float>> Samples()
    {
        std::lock_guard lock(m_cs);
        return m_samples;
    }
    std::atomic<CVyr3DScene*> pRootSeen {nullptr};
    std::atomic<CKwVirtualClock*> pClock {nullptr};

private:
    DWORD m_nHoldMs;
    std::mutex m_cs;
    std::vector<std::pair<uint64_t, float>> m_samples;
};

// The running renderer's loop held to 31 and 45 ms a frame (the drawable's
// hold and the loop's own 16 ms wait while a render control shows the
// scene) on a virtual clock: the motion keeps one frame per 16 ms of it.
TEST(Vyr3DR2SceneCtrl, RealTimeMotionOfTheRunningLoopKeepsToTheClock)
{
    for (DWORD nLoopMs : {31u, 45u}) {
        SCOPED_TRACE(nLoopMs);
        CKwVirtualClock clock;
        KwSetClock(&clock);
        std::optional<CRenderer> r;
        CVyr3DR2_SceneCtrl_Entry* p = nullptr;
        CVyr3DR2_RenderCtrl* pRender = nullptr;
        auto* pSlow = new CSlowFlat(kGreen, nLoopMs - 16);
        // What waits for the renderer's threads runs on a thread of the
        // clock's; this thread drives the clock.
        const auto run = [&](const std::function<void()>& fnWork) {
            std::atomic<bool> bDone {false};
            std::thread worker(KwClockThreadBody([&] {
                fnWork();
                bDone = true;
            }));
            const bool bRan = clock.RunUntil([&] { return bDone.load(); }, 600000);
            worker.join();
            return bRan;
        };
        ASSERT_TRUE(run([&] {
            r.emplace(true);
            p = r->NewScene();
            pRender = r->p->CreateRenderCtrl();
            if (!p || !pRender) return;
            p->Init();
            pRender->Init();
            pRender->AttachScene(p, 0);
            pSlow->pRootSeen = BuildWorkRoot(p, {{0, 0, pSlow}});
            p->MakeMesh3DScene();
            p->SwapCurrentScene(0);
            p->SetFixedSpeed(1);
            p->Play3DMotion(-1);
            pSlow->pClock = &clock;
            r->p->WakeRender();
        })) << clock.GetStallReport();
        ASSERT_NE(p, nullptr);
        ASSERT_NE(pRender, nullptr);
        EXPECT_TRUE(clock.RunUntil([&] { return pSlow->Samples().size() >= 2; }, 10000)) << clock.GetStallReport();
        EXPECT_TRUE(clock.RunFor(600)) << clock.GetStallReport();
        pSlow->pClock = nullptr;
        // The figure goes with its scene: its samples are taken first.
        const auto samples = pSlow->Samples();
        EXPECT_TRUE(run([&] {
            pSlow->pRootSeen = nullptr;
            pRender->Release();
            r->p->ReleaseRenderCtrl(pRender);
            p->Release();
            r->p->ReleaseSceneCtrl(p);
            r.reset();
        })) << clock.GetStallReport();
        KwSetClock(nullptr);

        ASSERT_GE(samples.size(), 6u);
        // From the second frame to the last one within 600 ms of it.
        const auto first = samples[1];
        auto last = first;
        for (const auto& s : samples)
            if (s.first > last.first && s.first <= first.first + 600) last = s;
        const int nElapsed = static_cast<int>(last.first - first.first);
        EXPECT_GE(nElapsed, 400);
        EXPECT_NEAR(last.second - first.second, nElapsed / 16, 1) << nElapsed << " ms";
        // The loop kept the pace it was held to.
        int nFrames = 0;
        for (const auto& s : samples) nFrames += s.first > first.first && s.first <= last.first;
        ASSERT_GT(nFrames, 0);
        EXPECT_NEAR(double(nElapsed) / nFrames, double(nLoopMs), 2.0) << nFrames << " frames";
    }
}

TEST(Vyr3DR2SceneCtrl, RequestStepAdvancesOneFrameAndWaitsAtMostTheTimesCount)
{
    struct Case {
        int nCount;
        DWORD nMs;
        DWORD nWaited;
    };
    const Case cases[] = {{3, 40, 120}, {0, 40, 40}, {-2, 25, 25}, {1, 40, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nCount);
        CKwVirtualClock clock;
        KwSetClock(&clock);
        {
            CRenderer r(false);
            CDirect ctrl(r.p, 0);
            OnAir(&ctrl, {{0, 0, nullptr}});
            ctrl.SetMode_RequestStep(1);
            ctrl.Play3DMotion(-1);
            ctrl.UpdateFrame();
            const int nAt = ctrl.Get3DMotionFrame(0);
            // Without a pending step the frames do not move the motion.
            clock.RunFor(16);
            ctrl.UpdateFrame();
            EXPECT_EQ(ctrl.Get3DMotionFrame(0), nAt);

            // Nobody steps: the wait ends after count x ms.
            std::atomic<uint32_t> nResult {0};
            std::atomic<bool> bDone {false};
            std::atomic<uint64_t> nWaited {0};
            std::thread waiter(KwClockThreadBody([&] {
                const uint64_t t0 = clock.Now();
                nResult = ctrl.DoRequestStep(c.nCount, c.nMs);
                nWaited = clock.Now() - t0;
                bDone = true;
            }));
            EXPECT_TRUE(clock.RunUntil([&] { return bDone.load(); }, 10000));
            waiter.join();
            EXPECT_EQ(nResult.load(), uint32_t(WAIT_TIMEOUT));
            EXPECT_EQ(nWaited.load(), uint64_t(c.nWaited));

            // A frame serves the pending step: one motion frame, and the
            // waiter returns signalled.
            bDone = false;
            std::thread stepper(KwClockThreadBody([&] {
                nResult = ctrl.DoRequestStep(c.nCount, c.nMs);
                bDone = true;
            }));
            EXPECT_TRUE(clock.RunUntil([&] { return ctrl.PendingStep() != 0 || bDone.load(); }, 10000));
            const int nBefore = ctrl.Get3DMotionFrame(0);
            ctrl.UpdateFrame();
            EXPECT_TRUE(clock.RunUntil([&] { return bDone.load(); }, 10000));
            stepper.join();
            EXPECT_EQ(nResult.load(), uint32_t(WAIT_OBJECT_0));
            EXPECT_EQ(ctrl.Get3DMotionFrame(0) - nBefore, 1);
            EXPECT_EQ(ctrl.PendingStep(), 0);
        }
        KwSetClock(nullptr);
    }
}

TEST(Vyr3DR2SceneCtrl, RequestDrawWithoutARenderedRootAnswersAtOnce)
{
    {
        CRenderer r(false);
        CDirect ctrl(r.p, 0);
        // Without a root it must not wait at all: an endless wait would
        // leave the future unready.
        auto answer = std::async(std::launch::async, [&] { return ctrl.DoRequestDraw(3, INFINITE); });
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(answer.get(), 0u);
    }
    CKwVirtualClock clock;
    KwSetClock(&clock);
    {
        CRenderer r(false);
        CDirect ctrl(r.p, 0);
        // With a root and no render thread every wait times out: 258.
        OnAir(&ctrl, {{0, 0, nullptr}});
        std::atomic<uint32_t> nResult {0};
        std::atomic<bool> bDone {false};
        std::thread waiter(KwClockThreadBody([&] {
            nResult = ctrl.DoRequestDraw(2, 30);
            bDone = true;
        }));
        EXPECT_TRUE(clock.RunUntil([&] { return bDone.load(); }, 1000));
        waiter.join();
        EXPECT_EQ(nResult.load(), uint32_t(WAIT_TIMEOUT));
    }
    KwSetClock(nullptr);
}

TEST(Vyr3DR2SceneCtrl, WaitFrameStepWaitsOnEverySixthCall)
{
    CKwVirtualClock clock;
    KwSetClock(&clock);
    {
        CKwEvent never(TRUE, FALSE);
        MakemeshWait_Interface wait(&never, 64, 5);
        std::vector<uint64_t> times;
        std::atomic<bool> bDone {false};
        std::thread builder(KwClockThreadBody([&] {
            for (int i = 0; i < 13; ++i) {
                wait.WaitFrameStep();
                times.push_back(clock.Now());
            }
            bDone = true;
        }));
        EXPECT_TRUE(clock.RunUntil([&] { return bDone.load(); }, 10000));
        builder.join();
        // Calls 1, 7 and 13 wait 64 ms; the five after each pass at once.
        const std::vector<uint64_t> expected = {64, 64, 64, 64, 64, 64, 128, 128, 128, 128, 128, 128, 192};
        EXPECT_EQ(times, expected);
    }
    KwSetClock(nullptr);
}

TEST(Vyr3DR2SceneCtrl, StreamingWorkerStreamsTheRootUpToSixteenTimesAndSkipsWithoutOne)
{
    using CStreaming = CVyr3DR2_SceneCtrl_Entry::CTextureStreaming;
    CVyr3DScene settles(0, 0, nullptr);
    CVyr3DScene never(0, 0, nullptr);
    auto* pNever = new CNeverSettles();
    never.AttachChild(pNever, 0);
    struct Case {
        const char* what;
        CVyr3DScene* pRoot;
        int nSteps;
    };
    const Case cases[] = {{"no root", nullptr, 0}, {"settles", &settles, 1}, {"never settles", &never, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CStreaming worker;
        worker.SetRoot(c.pRoot);
        worker.Request();
        worker.WaitDone(10000);
        EXPECT_EQ(worker.GetSteps(), c.nSteps);
        EXPECT_FALSE(worker.IsStreamingBusy());
    }
    // The worker's own steps never wait.
    EXPECT_EQ(pNever->anSteps[1].load(), 0);
}

// ---- with the render and make threads ----

TEST(Vyr3DR2SceneCtrl, InitMakesTexturesAndProgramsAndReleaseFreesThem)
{
    CRenderer r(true);
    CVyr3DR2_SceneCtrl_Entry* p = r.NewScene();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Init(), 1);
    EXPECT_NE(p->GetFrameTexture(), 0u);
    EXPECT_NE(p->GetCaptureTexture(), 0u);
    EXPECT_NE(p->GetLightingProgram(), 0u);
    EXPECT_NE(p->GetMaskProgram(), 0u);
    EXPECT_NE(p->GetStreaming(), nullptr);
    // The scene object's plug-in meshes were made: no init error of the
    // control (the renderer's own start-up may record one of its own).
    CErrorRecoder* pErrors = r.p->GetErrorRecoder();
    for (int i = 0; i < pErrors->GetCount(); ++i) {
        char16_t szFunc[128] = {};
        pErrors->GetFunc(i, szFunc, 128);
        EXPECT_NE(std::u16string(szFunc), u"CVyr3DR2_SceneCtrl_Entry::RunMakeRemoveMesh");
    }
    EXPECT_EQ(p->Release(), 1);
    EXPECT_EQ(p->GetFrameTexture(), 0u);
    EXPECT_EQ(p->GetCaptureTexture(), 0u);
    EXPECT_EQ(p->GetLightingProgram(), 0u);
    EXPECT_EQ(p->GetStreaming(), nullptr);
    r.p->ReleaseSceneCtrl(p);
}

TEST(Vyr3DR2SceneCtrl, FailedLoadStillSwapsAndThePreviousSceneLeavesTheAir)
{
    CRenderer r(true);
    CVyr3DR2_SceneCtrl_Entry* p = r.NewScene();
    ASSERT_NE(p, nullptr);
    p->Init();
    auto* pFlat = new CFlat(kRed, kRed);
    BuildWorkRoot(p, {{0, 0, pFlat}});
    EXPECT_EQ(p->MakeMesh3DScene(), 1);
    EXPECT_EQ(pFlat->nMade.load(), 1);
    p->SwapCurrentScene(0);
    ASSERT_TRUE(Holds(p->GetRenderedRoot(), pFlat));

    ASSERT_TRUE(r.Frame());
    // The render thread hands the rendered root to the streaming worker;
    // the root is taken back from it before its meshes go.
    EXPECT_EQ(p->GetStreaming()->GetRoot(), p->GetRenderedRoot());
    EXPECT_EQ(p->Load3DScene(u"/nonexistent/scene.l3d"), 0);
    // The failed load left a new empty root, built and swapped on air; the
    // worker may stream that one, never the removed one.
    const CVyr3DScene* pStreamed = p->GetStreaming()->GetRoot();
    EXPECT_TRUE(pStreamed == nullptr || pStreamed == p->GetRenderedRoot());
    EXPECT_FALSE(Holds(p->GetRenderedRoot(), pFlat));
    EXPECT_EQ(p->GetRenderedRoot(), p->GetCommonClass()->GetStoredScene(0));
    // The previous scene was emptied as the work root.
    EXPECT_EQ(p->GetCommonClass()->GetRoot(), nullptr);
    p->Release();
    r.p->ReleaseSceneCtrl(p);
}

// The road of a saved caption: the file the scene interface writes, and
// its memory image, come on air through the control, the scene that was
// on air leaving it.
TEST(Vyr3DR2SceneCtrl, ASavedSceneComesOnAirFromItsFileAndFromItsMemoryImage)
{
    lm3dtest::CTempFolder folder("r2load");
    const std::u16string strPath = folder.Wide() + u"/caption.l3d";
    CLumora3DCommon* pWriter = CreateLumora3DCommon(1);
    ASSERT_NE(pWriter, nullptr);
    ASSERT_EQ(pWriter->MakeNewScene(), 1);
    ASSERT_NE(pWriter->AddObject(pWriter->GetLayer(2), u"Object_Plain_Group", u"onair"), 0);
    ASSERT_EQ(pWriter->Save3DScene(strPath.c_str()), 1);
    CMemFile* pImage = pWriter->SaveToMemFile();
    ASSERT_NE(pImage, nullptr);
    ASSERT_EQ(pWriter->Save3DSceneToMemFile(pImage), 1);

    CRenderer r(true);
    CVyr3DR2_SceneCtrl_Entry* p = r.NewScene();
    ASSERT_NE(p, nullptr);
    p->Init();
    auto* pFlat = new CFlat(kRed, kRed);
    BuildWorkRoot(p, {{0, 0, pFlat}});
    p->MakeMesh3DScene();
    p->SwapCurrentScene(0);
    ASSERT_TRUE(r.Frame());

    const auto onAir = [&] {
        int32_t nNth = 0;
        CVyr3DScene* pRoot = p->GetRenderedRoot();
        return pRoot != nullptr && pRoot->FindObjectByName(u"onair", nNth) != nullptr;
    };
    EXPECT_EQ(p->Load3DScene(strPath.c_str()), 1);
    EXPECT_TRUE(onAir());
    EXPECT_FALSE(Holds(p->GetRenderedRoot(), pFlat));
    ASSERT_TRUE(r.Frame());

    BuildWorkRoot(p, {});
    p->SwapCurrentScene(0);
    EXPECT_FALSE(onAir());
    EXPECT_EQ(p->Load3DScene_Mem(pImage), 1);
    EXPECT_TRUE(onAir());
    ASSERT_TRUE(r.Frame());
    p->Release();
    r.p->ReleaseSceneCtrl(p);
    pWriter->DeleteMemFile(pImage);
    ReleaseLumora3DCommon(pWriter);
}

TEST(Vyr3DR2SceneCtrl, RemoveLeavesTheEmptyWorkRootOnAirOrSwapsBackWithAgain)
{
    for (int bAgain : {0, 1}) {
        SCOPED_TRACE(bAgain);
        CRenderer r(true);
        CVyr3DR2_SceneCtrl_Entry* p = r.NewScene();
        ASSERT_NE(p, nullptr);
        p->Init();
        auto* pFlat = new CFlat(kRed, kRed);
        BuildWorkRoot(p, {{0, 0, pFlat}});
        p->MakeMesh3DScene();
        p->SwapCurrentScene(0);
        CVyr3DScene* pEmpty = BuildWorkRoot(p, {});
        EXPECT_EQ(p->Remove3DScene(bAgain), 1);
        EXPECT_FALSE(Holds(p->GetRenderedRoot(), pFlat));
        EXPECT_EQ(pFlat == nullptr, false);
        if (bAgain) {
            // The removed root comes back as the rendered root: the scene
            // object deletes a removed root, so nothing is on air, and the
            // empty root is the work root again.
            EXPECT_EQ(p->GetRenderedRoot(), p->GetCommonClass()->GetStoredScene(0));
            EXPECT_EQ(p->GetCommonClass()->GetRoot(), pEmpty);
        } else {
            EXPECT_EQ(p->GetRenderedRoot(), pEmpty);
            EXPECT_EQ(p->GetCommonClass()->GetStoredScene(0), pEmpty);
        }
        p->Release();
        r.p->ReleaseSceneCtrl(p);
    }
}

TEST(Vyr3DR2SceneCtrl, DetachAttachReplacesAGroupOfTheOnAirSceneByAStoredScenesGroupBuiltBeforeTheSwap)
{
    CRenderer r(true);
    CVyr3DR2_SceneCtrl_Entry* p = r.NewScene();
    ASSERT_NE(p, nullptr);
    p->Init();
    CLumora3DCommon* pScene = p->GetCommonClass();
    // Stored scene 3: group 4 (to join) and group 6 (the rest).
    auto* pC = new CFlat(kGreen, kGreen);
    auto* pRest = new CFlat(kBlue, kBlue);
    BuildWorkRoot(p, {{0, 4, pC}, {1, 6, pRest}});
    pScene->SwapCurrentScene(3);
    // On air: group 1 (to leave) and group 2 (to stay).
    auto* pD = new CFlat(kRed, kRed);
    auto* pKeep = new CFlat(kBlue, kBlue);
    BuildWorkRoot(p, {{0, 1, pD}, {1, 2, pKeep}});
    p->MakeMesh3DScene();
    p->SwapCurrentScene(0);
    CVyr3DScene* pOnAir = p->GetRenderedRoot();

    const int nGroup = p->DetachAttachScene(3, 0, 4, 1, 0);
    EXPECT_GE(nGroup, 0);
    EXPECT_EQ(p->GetRenderedRoot(), pOnAir);
    EXPECT_TRUE(Holds(pOnAir, pC));
    EXPECT_TRUE(Holds(pOnAir, pKeep));
    EXPECT_FALSE(Holds(pOnAir, pD));
    EXPECT_FALSE(Holds(pOnAir, pRest));
    EXPECT_EQ(pC->nMade.load(), 1);
    EXPECT_EQ(pC->nDestroyed.load(), 0);
    // The joined layers carry the group number answered.
    int nFound = -1;
    for (int i = 0; i < CVyr3DScene::kLayerCount; ++i)
        if (CVyr3DLayer* pl = pOnAir->GetLayer(i, 0, 0))
            if (pl->GetChildrenNum() > 0 && pl->GetChildObject(0) == pC) nFound = pl->GetGroupNo();
    EXPECT_EQ(nFound, nGroup);
    // Stored scene 3 and the work root end empty.
    for (CVyr3DScene* pEnd : {pScene->GetStoredScene(3), pScene->GetRoot()})
        if (pEnd)
            for (int i = 0; i < CVyr3DScene::kLayerCount; ++i) { EXPECT_EQ(pEnd->GetLayer(i, 0, 0), nullptr); }
    p->Release();
    r.p->ReleaseSceneCtrl(p);
}

// Groups f and g of the on-air scene go to its front and its end and keep
// their numbers, which the joins there would have replaced by the lowest
// free one; without them the layers keep their order.
namespace {
// An object of a layer and the layer's group number.
struct LAID {
    const CFlat* pObject;
    int nGroup;
    bool operator==(const LAID&) const = default;
    friend void PrintTo(const LAID& l, std::ostream* os) { *os << l.pObject << " in group " << l.nGroup; }
};
} // namespace

TEST(Vyr3DR2SceneCtrl, DetachAttach2MovesGroupsFAndGToTheFrontAndTheEndKeepingTheirNumbers)
{
    struct Case {
        const char* what;
        int f, g;
        // Indexes into {pF, pC, pKeep, pG}; group -2 stands for the joined group.
        std::vector<std::pair<int, int>> order;
    };
    const Case cases[] = {
        {"f and g", 7, 5, {{0, 7}, {1, -2}, {2, 2}, {3, 5}}},
        {"neither", -1, -1, {{1, -2}, {3, 5}, {0, 7}, {2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRenderer r(true);
        CVyr3DR2_SceneCtrl_Entry* p = r.NewScene();
        ASSERT_NE(p, nullptr);
        p->Init();
        CLumora3DCommon* pScene = p->GetCommonClass();
        // Stored scene 3: group 4 (to join) and group 6 (the rest).
        auto* pC = new CFlat(kGreen, kGreen);
        auto* pRest = new CFlat(kBlue, kBlue);
        BuildWorkRoot(p, {{0, 4, pC}, {1, 6, pRest}});
        pScene->SwapCurrentScene(3);
        // On air: group 5 (g), group 1 (to leave), group 7 (f), group 2.
        auto* pG = new CFlat(kRed, kRed);
        auto* pD = new CFlat(kRed, kRed);
        auto* pF = new CFlat(kRed, kRed);
        auto* pKeep = new CFlat(kBlue, kBlue);
        BuildWorkRoot(p, {{0, 5, pG}, {1, 1, pD}, {2, 7, pF}, {3, 2, pKeep}});
        p->MakeMesh3DScene();
        p->SwapCurrentScene(0);
        CVyr3DScene* pOnAir = p->GetRenderedRoot();

        const int nJoined = p->DetachAttachScene2(3, 0, 4, 1, 0, c.f, c.g);
        EXPECT_GE(nJoined, 0);
        ASSERT_EQ(p->GetRenderedRoot(), pOnAir);
        const CFlat* const objects[] = {pF, pC, pKeep, pG};
        std::vector<LAID> expected, laid;
        for (const auto& [nObject, nGroup] : c.order)
            expected.push_back({objects[nObject], nGroup == -2 ? nJoined : nGroup});
        for (int i = 0; i < CVyr3DScene::kLayerCount; ++i)
            if (CVyr3DLayer* pl = pOnAir->GetLayer(i, 0, 0))
                for (int k = 0; k < pl->GetChildrenNum(); ++k)
                    laid.push_back({dynamic_cast<const CFlat*>(pl->GetChildObject(k)), pl->GetGroupNo()});
        EXPECT_EQ(laid, expected);
        // The moved groups keep their meshes; the detached group lost its.
        for (const CFlat* pKept : {pF, pG, pKeep, pC}) EXPECT_EQ(pKept->nDestroyed.load(), 0);
        EXPECT_EQ(pC->nMade.load(), 1);
        // Stored scene 3 and the work root end empty.
        for (CVyr3DScene* pEnd : {pScene->GetStoredScene(3), pScene->GetRoot()})
            if (pEnd)
                for (int i = 0; i < CVyr3DScene::kLayerCount; ++i) { EXPECT_EQ(pEnd->GetLayer(i, 0, 0), nullptr); }
        p->Release();
        r.p->ReleaseSceneCtrl(p);
    }
}

TEST(Vyr3DR2SceneCtrl, OnAirSceneReachesTheFrameTextureAndDispOffDrawsTheClearedFrameWhileTheMotionRuns)
{
    CRenderer r(true);
    CVyr3DR2_SceneCtrl_Entry* p = r.NewScene();
    ASSERT_NE(p, nullptr);
    p->Init();
    BuildWorkRoot(p, {{0, 0, new CFlat(kRed, kRed)}});
    p->MakeMesh3DScene();
    p->SwapCurrentScene(0);
    p->Play3DMotion(-1);
    ASSERT_TRUE(r.Frame());
    std::vector<uint8_t> px = ReadTexture(p->GetFrameTexture());
    ASSERT_FALSE(px.empty());
    EXPECT_TRUE(Near(px, 4 * (16 * kWidth + 32), {0, 0, 255, 255}));

    p->Disp(0);
    const int nAt = p->Get3DMotionFrame(0);
    ASSERT_TRUE(r.Frame());
    px = ReadTexture(p->GetFrameTexture());
    EXPECT_TRUE(Near(px, 4 * (16 * kWidth + 32), {0, 0, 0, 0}));
    EXPECT_NE(p->GetRenderedRoot(), nullptr);
    EXPECT_GT(p->Get3DMotionFrame(0), nAt);
    p->Release();
    r.p->ReleaseSceneCtrl(p);
}

// The loop draws the scene into a framebuffer of its own: a layer with an
// afterimage draws through framebuffers of its own and hands the scene's
// back, so the layers in front of it land in the picture, frame after
// frame. Each layer paints the whole target; the front one is seen.
TEST(Vyr3DR2SceneCtrl, LayersInFrontOfAnAfterimageReachTheCapturedPicture)
{
    CRenderer r(true);
    CVyr3DR2_SceneCtrl_Entry* p = r.NewScene();
    ASSERT_NE(p, nullptr);
    p->Init();
    CVyr3DScene* pRoot = BuildWorkRoot(p, {{5, 0, new CFlat(kRed, kRed)}, {1, 0, new CFlat(kGreen, kBlue)}});
    pRoot->GetLayer(5, 0, 0)->SetBlur(1, 0.5f, 4);
    p->SwapCurrentScene(0);
    for (int nFrame = 0; nFrame < 3; ++nFrame) {
        SCOPED_TRACE(nFrame);
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4, 7);
        ASSERT_EQ(p->DoCapture(pixels.data(), kWidth, kHeight, -1, 0), 1);
        EXPECT_TRUE(Near(pixels, 4 * (8 * kWidth + 32), {0, 255, 0, 255}));
        EXPECT_TRUE(Near(pixels, 4 * (24 * kWidth + 32), {255, 0, 0, 255}));
    }
    p->Release();
    r.p->ReleaseSceneCtrl(p);
}

TEST(Vyr3DR2SceneCtrl, CaptureOfASleepingRenderLoopReturnsThePictureTopLineFirst)
{
    CRenderer r(true);
    CVyr3DR2_SceneCtrl_Entry* p = r.NewScene();
    ASSERT_NE(p, nullptr);
    p->Init();
    BuildWorkRoot(p, {{0, 0, new CFlat(kRed, kBlue)}});
    p->MakeMesh3DScene();
    p->SwapCurrentScene(0);
    // Nothing is shown by a render control: the loop sleeps until woken.
    ASSERT_TRUE(r.Frame());
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4, 7);
    EXPECT_EQ(p->DoCapture(pixels.data(), kWidth, kHeight, -1, 0), 1);
    EXPECT_TRUE(Near(pixels, 0, {0, 0, 255, 255}));
    EXPECT_TRUE(Near(pixels, pixels.size() - 4, {255, 0, 0, 255}));
    p->Release();
    r.p->ReleaseSceneCtrl(p);
}

TEST(Vyr3DR2SceneCtrl, CapturesOfTwoThreadsEachFillTheirOwnBuffer)
{
    CRenderer r(true);
    CVyr3DR2_SceneCtrl_Entry* p = r.NewScene();
    ASSERT_NE(p, nullptr);
    p->Init();
    BuildWorkRoot(p, {{0, 0, new CFlat(kGreen, kGreen)}});
    p->MakeMesh3DScene();
    p->SwapCurrentScene(0);
    constexpr int kRounds = 20;
    auto capture = [&](int* pFilled) {
        for (int i = 0; i < kRounds; ++i) {
            std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4, 7);
            EXPECT_EQ(p->DoCapture(pixels.data(), kWidth, kHeight, -1, 0), 1);
            *pFilled += Near(pixels, 4 * (16 * kWidth + 32), {0, 255, 0, 255});
        }
    };
    int nFirst = 0, nSecond = 0;
    std::thread first(capture, &nFirst);
    std::thread second(capture, &nSecond);
    first.join();
    second.join();
    EXPECT_EQ(nFirst, kRounds);
    EXPECT_EQ(nSecond, kRounds);
    p->Release();
    r.p->ReleaseSceneCtrl(p);
}

TEST(Vyr3DR2SceneCtrl, RenderLoopKeepsDrawingTheOldSceneWhileTheNewOneIsBuilt)
{
    CRenderer r(true);
    CVyr3DR2_SceneCtrl_Entry* p = r.NewScene();
    ASSERT_NE(p, nullptr);
    p->Init();
    BuildWorkRoot(p, {{0, 0, new CFlat(kRed, kRed)}});
    p->MakeMesh3DScene();
    p->SwapCurrentScene(0);

    r2test::CGate gate;
    auto* pNew = new CFlat(kGreen, kGreen);
    pNew->pGate = &gate;
    BuildWorkRoot(p, {{0, 0, pNew}});
    std::thread caller([&] { p->MakeMesh3DScene(); });
    // A wait that misses under load ends this test, not the program: every
    // way out opens the gate and joins the caller.
    struct CFinish {
        r2test::CGate& gate;
        std::thread& thread;
        ~CFinish()
        {
            gate.Open();
            if (thread.joinable()) thread.join();
        }
    } finish{gate, caller};
    ASSERT_TRUE(gate.WaitArrived()) << "the build never reached its gate";
    // The build holds the make thread; frames go on with the old scene.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(r.Frame()) << "no frame within the wait while the build is held, frame " << i;
        const std::vector<uint8_t> px = ReadTexture(p->GetFrameTexture());
        EXPECT_TRUE(Near(px, 4 * (16 * kWidth + 32), {0, 0, 255, 255})) << "frame " << i;
    }
    gate.Open();
    caller.join();
    p->SwapCurrentScene(0);
    ASSERT_TRUE(r.Frame());
    const std::vector<uint8_t> px = ReadTexture(p->GetFrameTexture());
    EXPECT_TRUE(Near(px, 4 * (16 * kWidth + 32), {0, 255, 0, 255}));
    p->Release();
    r.p->ReleaseSceneCtrl(p);
}

namespace {
// Counts the requests the make thread ran, by kind.
class CCountingRequests : public CVyr3DR2_SceneCtrl_Entry {
public:
    using CVyr3DR2_SceneCtrl_Entry::CVyr3DR2_SceneCtrl_Entry;
    int RunMakeRemoveMesh(KwGLSurface* hDC, int nWidth, int nHeight) override
    {
        const int n = CVyr3DR2_SceneCtrl_Entry::RunMakeRemoveMesh(hDC, nWidth, nHeight);
        if (n >= 0 && n < 5) ++anRan[n];
        return n;
    }
    std::atomic<int> anRan[5] = {};
};
} // namespace

TEST(Vyr3DR2SceneCtrl, RequestsOfTwoThreadsOnOneControlRunOneAfterTheOtherAndNoneIsLost)
{
    R2_ENTRY_MAKERS makers;
    makers.scene = [](CRenderMain_Interface* pOwner, int n) -> CVyr3DR2_SceneCtrl_Entry* {
        return new CCountingRequests(pOwner, n);
    };
    Ren2SetEntryMakersForTest(makers);
    {
        CRenderer r(true);
        auto* p = dynamic_cast<CCountingRequests*>(r.NewScene());
        ASSERT_NE(p, nullptr);
        p->Init();
        BuildWorkRoot(p, {{0, 0, new CFlat(kRed, kRed)}});
        constexpr int kEach = 25;
        std::thread maker([&] {
            for (int i = 0; i < kEach; ++i) EXPECT_EQ(p->MakeMesh3DScene(), 1);
        });
        std::thread remover([&] {
            for (int i = 0; i < kEach; ++i) EXPECT_EQ(p->RemoveMesh3DScene(), 1);
        });
        maker.join();
        remover.join();
        // The make thread counts after it signalled the request done; its
        // next request (Release) comes after that count.
        p->Release();
        EXPECT_EQ(p->anRan[CVyr3DR2_SceneCtrl_Entry::Req_Make].load(), kEach);
        EXPECT_EQ(p->anRan[CVyr3DR2_SceneCtrl_Entry::Req_Remove].load(), kEach);
        r.p->ReleaseSceneCtrl(p);
    }
    Ren2SetEntryMakersForTest(R2_ENTRY_MAKERS {});
}

namespace {
// Journals its trace lines, each tagged with the thread that wrote it.
class CTracing : public CVyr3DR2_SceneCtrl_Entry {
public:
    using CVyr3DR2_SceneCtrl_Entry::CVyr3DR2_SceneCtrl_Entry;
    void TraceLine(const char16_t* pszLine) override
    {
        CVyr3DR2_SceneCtrl_Entry::TraceLine(pszLine);
        std::lock_guard hold(lock);
        lines.push_back((std::this_thread::get_id() == caller ? u"caller: " : u"make: ") + std::u16string(pszLine));
    }
    std::mutex lock;
    std::thread::id caller;
    std::vector<std::u16string> lines;
};
} // namespace

namespace {
// A scene file the scene interface writes: one group, "onair", on layer 2.
void SaveOneGroupScene(const std::u16string& strPath)
{
    CLumora3DCommon* pWriter = CreateLumora3DCommon(1);
    ASSERT_NE(pWriter, nullptr);
    ASSERT_EQ(pWriter->MakeNewScene(), 1);
    ASSERT_NE(pWriter->AddObject(pWriter->GetLayer(2), u"Object_Plain_Group", u"onair"), 0);
    ASSERT_EQ(pWriter->Save3DScene(strPath.c_str()), 1);
    ReleaseLumora3DCommon(pWriter);
}
} // namespace

// A load: its line in the render library's log, and each of its three mesh
// requests traced in turn by the caller and the make thread, with the
// control's number.
TEST(Vyr3DR2SceneCtrl, LoadLogsItselfAndTracesEachMeshRequestOnBothThreads)
{
    lm3dtest::CTempFolder folder("r2trace");
    const std::u16string strPath = folder.Wide() + u"/caption.l3d";
    ASSERT_NO_FATAL_FAILURE(SaveOneGroupScene(strPath));
    const std::filesystem::path logs = folder.Path() / "log";
    std::filesystem::create_directories(logs);
    R2_ENTRY_MAKERS makers;
    makers.scene = [](CRenderMain_Interface* pOwner, int n) -> CVyr3DR2_SceneCtrl_Entry* {
        return new CTracing(pOwner, n);
    };
    Ren2SetEntryMakersForTest(makers);
    {
        CRenderer r(true);
        CVyr3DR2_SceneCtrl_Entry* pFirst = r.NewScene();
        auto* p = dynamic_cast<CTracing*>(r.NewScene());
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->GetIndex(), 1);
        p->Init();
        BuildWorkRoot(p, {{0, 0, new CFlat(kRed, kRed)}});
        p->MakeMesh3DScene();
        p->SwapCurrentScene(0);
        {
            std::lock_guard hold(p->lock);
            p->caller = std::this_thread::get_id();
            p->lines.clear();
        }
        Ren2FncLog().SetLogPath((folder.Wide() + u"/log").c_str(), u"Fnc");
        EXPECT_EQ(p->Load3DScene(strPath.c_str()), 1);
        Ren2FncLog().SwitchOff();

        const std::u16string e = u"CVyr3DR2_SceneCtrl_Entry::";
        const auto post = [&](const std::u16string& strName, const std::vector<std::u16string>& made) {
            std::vector<std::u16string> v = {u"caller: start " + e + strName + u" scene:1",
                                             u"caller: start " + e + strName + u" mMakeMeshLocker.Lock scene:1",
                                             u"caller: end " + e + strName + u" mMakeMeshLocker.Lock scene:1"};
            for (const std::u16string& s : made) v.push_back(u"make: " + s);
            v.push_back(u"caller: end " + e + strName + u" scene:1");
            return v;
        };
        const std::u16string run = e + u"RunMakeRemoveMesh ";
        const std::vector<std::u16string> remove =
            post(u"RemoveMesh3DScene",
                 {u"start " + run + u"Req_Remove scene:1", u"start " + run + u"Req_Remove mScene.sysLocker scene:1",
                  u"end " + run + u"Req_Remove mScene.sysLocker scene:1", u"end " + run + u"Req_Remove scene:1"});
        const std::vector<std::u16string> make =
            post(u"MakeMesh3DScene",
                 {u"start " + run + u"Req_Make scene:1", u"start RunStreamSetTexture " + run + u"Req_Make scene:1",
                  u"end RunStreamSetTexture " + run + u"Req_Make scene:1", u"end " + run + u"Req_Make scene:1"});
        std::vector<std::u16string> expected = remove;
        expected.insert(expected.end(), make.begin(), make.end());
        expected.insert(expected.end(), remove.begin(), remove.end());
        {
            std::lock_guard hold(p->lock);
            EXPECT_EQ(p->lines, expected);
        }
        std::string text;
        for (const auto& f : std::filesystem::directory_iterator(logs)) text += lm3dtest::ReadBytes(f.path());
        EXPECT_NE(text.find(" Load3DScene()@ED@"), std::string::npos);
        p->Release();
        r.p->ReleaseSceneCtrl(p);
        r.p->ReleaseSceneCtrl(pFirst);
    }
    Ren2SetEntryMakersForTest(R2_ENTRY_MAKERS {});
}

TEST(Vyr3DR2SceneCtrl, MakeRequestGivesUpStreamingAfterSixteenTriesAndCompletes)
{
    CRenderer r(true);
    CVyr3DR2_SceneCtrl_Entry* p = r.NewScene();
    ASSERT_NE(p, nullptr);
    p->Init();
    CVyr3DScene* pRoot = BuildWorkRoot(p, {});
    auto* pNever = new CNeverSettles();
    pRoot->AttachChild(pNever, 0);
    EXPECT_EQ(p->MakeMesh3DScene(), 1);
    EXPECT_EQ(pNever->anSteps[1].load(), 16);
    // After the tries the textures are let settle, with flag 1.
    EXPECT_EQ(pNever->nSettleFlag.load(), 1);
    EXPECT_EQ(pNever->nStepsBeforeSettle.load(), 16);
    p->Release();
    r.p->ReleaseSceneCtrl(p);
}

namespace {
// Shows how many threads wait for the control's scene lock.
class CLockView : public CVyr3DR2_SceneCtrl_Entry {
public:
    using CVyr3DR2_SceneCtrl_Entry::CVyr3DR2_SceneCtrl_Entry;
    int SysWaiters() const { return mScene.sysLocker.GetWaiters(); }
};

// Polls (10 s of real time at most) until fn answers true.
template <class F> bool Eventually(F&& fn)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fn())
        if (std::chrono::steady_clock::now() > giveUp) return false;
        else std::this_thread::yield();
    return true;
}
} // namespace

TEST(Vyr3DR2SceneCtrl, MeshBuildHoldsTheSceneLockButNotTheRenderLock)
{
    R2_ENTRY_MAKERS makers;
    makers.scene = [](CRenderMain_Interface* pOwner, int n) -> CVyr3DR2_SceneCtrl_Entry* {
        return new CLockView(pOwner, n);
    };
    Ren2SetEntryMakersForTest(makers);
    {
        CRenderer r(true);
        auto* p = dynamic_cast<CLockView*>(r.NewScene());
        ASSERT_NE(p, nullptr);
        p->Init();
        OnAir(p, {{0, 0, nullptr}});
        r2test::CGate gate;
        auto* pFlat = new CFlat(kRed, kRed);
        pFlat->pGate = &gate;
        BuildWorkRoot(p, {{0, 0, pFlat}});
        std::thread builder([&] { p->MakeMesh3DScene(); });
        ASSERT_TRUE(gate.WaitArrived());

        // A call into the scene object waits for the build ...
        std::atomic<bool> bSysDone {false};
        std::thread sys([&] {
            p->GetColladaTextureCount(u"model.dae");
            bSysDone = true;
        });
        EXPECT_TRUE(Eventually([&] { return p->SysWaiters() == 1; }));
        EXPECT_FALSE(bSysDone.load());
        // ... while the rendered root stays usable.
        EXPECT_EQ(p->Play3DMotion(-1), 1);
        EXPECT_EQ(p->GetSceneTakeNum(), 0);
        gate.Open();
        builder.join();
        sys.join();
        EXPECT_TRUE(bSysDone.load());
        p->Release();
        r.p->ReleaseSceneCtrl(p);
    }
    Ren2SetEntryMakersForTest(R2_ENTRY_MAKERS {});
}

namespace {
// Holds the render thread inside its draw pass until the gate opens.
class CHeldDraw : public CFlat {
public:
    using CFlat::CFlat;
    int Draw(int nPass, DrawContext* pContext) override
    {
        if (nPass == 0 && pDrawGate && !bPassed.exchange(true)) pDrawGate->Arrive();
        return CFlat::Draw(nPass, pContext);
    }
    r2test::CGate* pDrawGate = nullptr;
    std::atomic<bool> bPassed {false};
};
} // namespace

TEST(Vyr3DR2SceneCtrl, SwapWaitsForTheFrameBeingDrawnFromTheOldRoot)
{
    CRenderer r(true);
    CVyr3DR2_SceneCtrl_Entry* p = r.NewScene();
    ASSERT_NE(p, nullptr);
    p->Init();
    r2test::CGate drawGate;
    auto* pOld = new CHeldDraw(kRed, kRed);
    CVyr3DScene* pOldRoot = OnAir(p, {{0, 0, pOld}});
    BuildWorkRoot(p, {{0, 0, new CFlat(kGreen, kGreen)}});
    pOld->pDrawGate = &drawGate;
    r.p->WakeRender();
    ASSERT_TRUE(drawGate.WaitArrived());

    // The render thread is inside the old root's draw: the swap (and a
    // query of the rendered root) waits for the frame to end.
    std::atomic<bool> bSwapped {false};
    std::thread swapper([&] {
        p->SwapCurrentScene(0);
        bSwapped = true;
    });
    EXPECT_TRUE(Eventually([&] { return p->mRenderLocker.GetWaiters() == 1; }));
    EXPECT_FALSE(bSwapped.load());
    EXPECT_EQ(p->GetRenderedRoot(), pOldRoot);
    drawGate.Open();
    swapper.join();
    EXPECT_NE(p->GetRenderedRoot(), pOldRoot);
    // The frame that was held ends with the old scene's picture, the next
    // one shows the new scene.
    ASSERT_TRUE(r.Frame());
    const std::vector<uint8_t> px = ReadTexture(p->GetFrameTexture());
    EXPECT_TRUE(Near(px, 4 * (16 * kWidth + 32), {0, 255, 0, 255}));
    p->Release();
    r.p->ReleaseSceneCtrl(p);
}

namespace {
// Never settles, and notes the virtual time of each waiting stream step.
class CTimedNeverSettles : public CVyr3DObject {
public:
    explicit CTimedNeverSettles(CKwVirtualClock& clock) : m_clock(clock) {}
    int StreamTextures(int nWait) override
    {
        if (nWait) times.push_back(m_clock.Now());
        return 0;
    }
    std::vector<uint64_t> times;

private:
    CKwVirtualClock& m_clock;
};
} // namespace

// The make thread's waits give way to a loop that draws. Held at the start
// of a frame (its render lock taken), the loop draws nothing: every wait
// lasts its 64 ms and the requests still complete. Asleep with nothing to
// do, it needs no room: no wait runs out, in a make request or in a whole
// load.
TEST(Vyr3DR2SceneCtrl, MakeWaitsRunOutWhileTheLoopIsHeldAndPassAtOnceWhileItSleeps)
{
    lm3dtest::CTempFolder folder("r2wait");
    const std::u16string strPath = folder.Wide() + u"/caption.l3d";
    ASSERT_NO_FATAL_FAILURE(SaveOneGroupScene(strPath));
    const struct {
        const char* what;
        bool bHeld;
        uint64_t nTryGap; // virtual ms between two streaming tries
        // The builder's first wait and sixteen tries; the players took no
        // channel, so no movie hand-over is waited for.
        int nMakeTimeouts;
    } cases[] = {{"held in a frame", true, 64, 17}, {"asleep", false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKwVirtualClock clock;
        clock.SetWatchdog(5000);
        KwSetClock(&clock);
        {
            CRenderer r(false);
            CVyr3DR2_SceneCtrl_Entry* p = r.NewScene();
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(r.p->InitOpenGL(nullptr), 1);
            // The start-up frame; then nothing wakes the loop.
            ASSERT_TRUE(clock.RunUntil([&] { return r.p->GetFrameCount() >= 1; })) << clock.GetStallReport();
            if (c.bHeld) {
                r.p->SyncRenderLock();
                r.p->WakeRender();
                ASSERT_TRUE(clock.RunUntil([&] { return r.p->GetRenderLockWaiters() == 1; }))
                    << clock.GetStallReport();
            }
            std::atomic<int> nStep {0};
            int nMakeTimeouts = 0, nLoadTimeouts = 0;
            std::vector<uint64_t> tries;
            std::thread caller(KwClockThreadBody([&] {
                p->Init();
                CVyr3DScene* pRoot = BuildWorkRoot(p, {});
                auto* pNever = new CTimedNeverSettles(clock);
                pRoot->AttachChild(pNever, 0);
                EXPECT_EQ(p->MakeMesh3DScene(), 1);
                // The load replaces that root.
                tries = pNever->times;
                nMakeTimeouts = p->GetFrameWaitTimeouts();
                EXPECT_EQ(p->Load3DScene(strPath.c_str()), 1);
                nLoadTimeouts = p->GetFrameWaitTimeouts() - nMakeTimeouts;
                nStep = 1;
            }));
            EXPECT_TRUE(clock.RunUntil([&] { return nStep.load() == 1; }, 60000)) << clock.GetStallReport();
            caller.join();
            // Sixteen tries, each after a wait for the odd frame.
            ASSERT_EQ(tries.size(), 16u);
            for (size_t i = 1; i < tries.size(); ++i) EXPECT_EQ(tries[i] - tries[i - 1], c.nTryGap);
            EXPECT_EQ(nMakeTimeouts, c.nMakeTimeouts);
            if (c.bHeld) EXPECT_GT(nLoadTimeouts, 0);
            else EXPECT_EQ(nLoadTimeouts, 0);
            if (c.bHeld) r.p->SyncRenderUnlock();
            std::thread releaser(KwClockThreadBody([&] {
                p->Release();
                nStep = 2;
            }));
            EXPECT_TRUE(clock.RunUntil([&] { return nStep.load() == 2; }, 60000)) << clock.GetStallReport();
            releaser.join();
            r.p->ReleaseSceneCtrl(p);
        }
        KwSetClock(nullptr);
    }
}
