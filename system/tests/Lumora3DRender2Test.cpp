// The render library 2 as the output control sees it: its release leaves
// alone what it did not make, tests put their own renderer in through the
// installer, and the recording renderer keeps the library's places and its
// render-lock protocol.

#include "scene3d/Lumora3DRender2/Lumora3DRender2.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "system/tests/FakeLumora3DRender2.h"

using render2test::CFakeRender2;

namespace {

// The test failures a call adds on this thread, caught instead of failing.
template <class F>
int FailuresOf(F f)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // Only failures raised on this thread are caught; one raised by a thread that f starts
        // would still fail the running test.
        f();
    }
    // Read after the inner block, whose end puts the normal reporter back, so later failures count
    // again.
    return results.size();
}

// Installs the recording renderer for one scope. The destructor also runs when an ASSERT leaves
// the test early, so later tests do not inherit the installed functions.
struct CInstalled {
    CInstalled() { KwSetLumora3DRender2Library(&CFakeRender2::Create, &CFakeRender2::Release); }
    ~CInstalled() { KwSetLumora3DRender2Library(nullptr, nullptr); }
};

} // namespace

TEST(Lumora3DRender2, ReleaseLeavesWhatTheLibraryDidNotMake)
{
    EXPECT_EQ(ReleaseLumora3DRender2(nullptr), 1);
    CFakeRender2 foreign;
    EXPECT_EQ(ReleaseLumora3DRender2(&foreign), 1);   // not the library's: left alone
    // An empty journal shows that the release made no recorded call on the foreign object.
    EXPECT_TRUE(foreign.Journal().empty());
}

TEST(Lumora3DRender2, InstalledEntryPointsGetTheRecordWholeAndAreRemovedAgain)
{
    RENDER2_INFO info{};
    info.hMainWnd = reinterpret_cast<HWND>(uintptr_t(0x1234));
    info.width = 3840;
    info.height = 2160;
    info.antiAliasing = 4;
    info.hQglWnd = reinterpret_cast<HWND>(uintptr_t(0x5678));
    info.texLoadThreadNum = 8;
    info.texLoadStandbyThreadNum = 2;
    // 4 << 30 is 4294967296, one more than 32 bits can hold; a size cut to 32 bits on the way
    // would arrive as 0.
    info.texLoadBufferSize = int64_t(4) << 30;
    {
        CInstalled installed;
        CLumora3DRender2* pRender = CreateLumora3DRender2(&info);
        ASSERT_NE(pRender, nullptr);
        // The downcast holds because the installed Create makes CFakeRender2 objects. The
        // reference is good only until the release below.
        const RENDER2_INFO& got = static_cast<CFakeRender2*>(pRender)->info;
        EXPECT_EQ(got.hMainWnd, info.hMainWnd);
        EXPECT_EQ(got.width, 3840);
        EXPECT_EQ(got.height, 2160);
        EXPECT_EQ(got.antiAliasing, 4);
        EXPECT_EQ(got.hQglWnd, info.hQglWnd);
        EXPECT_EQ(got.texLoadThreadNum, 8);
        EXPECT_EQ(got.texLoadStandbyThreadNum, 2);
        EXPECT_EQ(got.texLoadBufferSize, int64_t(4) << 30);
        EXPECT_EQ(ReleaseLumora3DRender2(pRender), 1);
        CFakeRender2 notMade;
        EXPECT_EQ(ReleaseLumora3DRender2(&notMade), 1);   // not made by the entry points: left alone
    }
}

TEST(Lumora3DRender2, FakePlacesEndAtTheLibrarysLimitsAndAreReused)
{
    CFakeRender2 render;
    std::vector<CVyr3DR2_SceneCtrl*> scenes;
    for (int i = 0; i < 16; ++i) scenes.push_back(render.CreateSceneCtrl());
    for (auto* p : scenes) EXPECT_NE(p, nullptr);
    // All sixteen places are taken, so the seventeenth create answers null.
    EXPECT_EQ(render.CreateSceneCtrl(), nullptr);

    render.ReleaseSceneCtrl(scenes[3]);
    CVyr3DR2_SceneCtrl* pAgain = render.CreateSceneCtrl();
    ASSERT_NE(pAgain, nullptr);
    // The new scene takes the freed place 3 and its name, not a place at the end.
    EXPECT_EQ(render.Scene(3), pAgain);
    EXPECT_EQ(render.NameOf(pAgain), "scene3");
    render.ReleaseSceneCtrl(reinterpret_cast<CVyr3DR2_SceneCtrl*>(&render));   // not held: ignored
    // Still full, so the release of the unknown pointer freed no place.
    EXPECT_EQ(render.CreateSceneCtrl(), nullptr);

    for (int i = 0; i < 4; ++i) EXPECT_NE(render.CreateRenderCtrl(), nullptr);
    EXPECT_EQ(render.CreateRenderCtrl(), nullptr);

    // The three output kinds share twelve places.
    std::vector<CVyr3DR2_OutputCtrl*> outputs;
    // Each round fills three places in the order preview, capture, hardware, so index 4 is 1 * 3 +
    // 1, the capture control of the second round.
    for (int i = 0; i < 4; ++i) {
        outputs.push_back(render.CreatePreviewCtrl());
        outputs.push_back(render.CreateCaptureCtrl());
        outputs.push_back(render.CreateHWCtrl());
    }
    for (auto* p : outputs) EXPECT_NE(p, nullptr);
    EXPECT_EQ(render.CreatePreviewCtrl(), nullptr);
    EXPECT_EQ(render.CreateCaptureCtrl(), nullptr);
    EXPECT_EQ(render.CreateHWCtrl(), nullptr);
    render.ReleaseOutputCtrl(outputs[4]);   // the capture control of place 4
    CVyr3DR2_HWCtrl* pHW = render.CreateHWCtrl();
    ASSERT_NE(pHW, nullptr);
    // A freed place is open to any output kind: the name joins the new kind with the old place
    // number.
    EXPECT_EQ(render.NameOf(pHW), "hw4");
    // None of the creates and releases above may leave the render lock taken.
    EXPECT_FALSE(render.RenderLockHeld());
}

TEST(Lumora3DRender2, FakeJournalNamesItsOwnControls)
{
    CFakeRender2 render;
    CVyr3DR2_SceneCtrl* pScene = render.CreateSceneCtrl();
    CVyr3DR2_RenderCtrl* pRender = render.CreateRenderCtrl();
    CVyr3DR2_PreviewCtrl* pPreview = render.CreatePreviewCtrl();
    // Drops whatever the creates recorded, so the comparison below covers only the calls that
    // follow.
    render.ClearJournal();
    EXPECT_EQ(pRender->AttachScene(pScene, 1), 1);
    EXPECT_EQ(pRender->AttachScene(pScene, 2), 0);
    EXPECT_EQ(pPreview->AttachRender(pRender, 4), 0);
    EXPECT_EQ(pPreview->AttachRender(pRender, 3), 1);
    pScene->StepMotionFrame(5);
    pScene->Load3DScene(u"D:\\場面.lm3d");
    // Refused calls are recorded too: AttachScene with 2 and AttachRender with 4 both answer 0 and
    // still appear, in call order.
    EXPECT_EQ(render.Journal(), (std::vector<std::string>{
                                    "renderctrl0.AttachScene(scene0,1)", "renderctrl0.AttachScene(scene0,2)",
                                    "preview0.AttachRender(renderctrl0,4)", "preview0.AttachRender(renderctrl0,3)",
                                    "scene0.StepMotionFrame(5)", "scene0.Load3DScene(D:\\場面.lm3d)"}));
}

TEST(Lumora3DRender2, FakeFailsWhatWouldHangTheRenderLock)
{
    CFakeRender2 render;
    CVyr3DR2_SceneCtrl* pScene = render.CreateSceneCtrl();
    CVyr3DR2_CaptureCtrl* pCapture = render.CreateCaptureCtrl();
    uint8_t pixels[4];
    render.SyncRenderLock();
    const struct {
        const char* what;
        std::function<void()> call;
    } faults[] = {
        {"a second take", [&] { render.SyncRenderLock(); }},
        {"a create", [&] { render.CreateRenderCtrl(); }},
        {"a release", [&] { render.ReleaseSceneCtrl(nullptr); }},
        {"a make-thread wait", [&] { pScene->MakeMesh3DScene(); }},
        {"a render-thread wait", [&] { pScene->DoRequestDraw(1, 100); }},
        {"a capture", [&] { pCapture->Capture(pixels, 1, 1); }},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.what);
        // Each call must report exactly one failure and return; really waiting for the lock would
        // hang the test. The lock stays held afterwards, so the next entry starts from the same
        // state.
        EXPECT_EQ(FailuresOf(f.call), 1);
        EXPECT_TRUE(render.RenderLockHeld());
    }
    // What the holder may do does not fail.
    EXPECT_EQ(FailuresOf([&] { pScene->SwapCurrentScene(0), pScene->Disp(1); }), 0);
    render.SyncRenderUnlock();
    // The same waits pass once the lock is given back, so the failures above came from holding it.
    EXPECT_EQ(FailuresOf([&] { pScene->MakeMesh3DScene(), pScene->DoRequestDraw(1, 100); }), 0);
    EXPECT_EQ(FailuresOf([&] { render.SyncRenderUnlock(); }), 1);   // given back twice
}

TEST(Lumora3DRender2, FakeRenderLockKeepsAnotherThreadOutUntilGivenBack)
{
    CFakeRender2 render;
    render.SyncRenderLock();
    std::atomic<bool> bTaken{false};
    std::thread other([&] {
        render.SyncRenderLock();
        bTaken = true;
        render.SyncRenderUnlock();
    });
    // Waits for the other thread to reach the lock; the deadline turns a thread that never queues
    // into a failure instead of an endless loop.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (render.RenderLockWaiters() == 0 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    EXPECT_EQ(render.RenderLockWaiters(), 1);
    // Means something only after a waiter was seen; before that, the flag could be false just
    // because the thread had not started.
    EXPECT_FALSE(bTaken);
    // Must come before join(), since the other thread cannot finish until it gets the lock.
    render.SyncRenderUnlock();
    other.join();
    EXPECT_TRUE(bTaken);
    EXPECT_FALSE(render.RenderLockHeld());
}

TEST(Lumora3DRender2, FakeAnswersItsScriptsAndMoviePlayers)
{
    CFakeRender2 render;
    auto* pScene = render.CreateSceneCtrl();
    // Scripted results are used up one per call, 258 and then 0; the third call finds none left
    // and gets the default 0.
    render.Scene(0)->requestDrawResults = {258, 0};
    EXPECT_EQ(pScene->DoRequestDraw(3, 100), 258u);
    EXPECT_EQ(pScene->DoRequestDraw(3, 100), 0u);
    EXPECT_EQ(pScene->DoRequestDraw(3, 100), 0u);
    // Answers are keyed by method name, so CheckEnd3DMotion, which has no entry, keeps its default
    // 1.
    render.Scene(0)->answers["CheckLastTake"] = 0;
    EXPECT_EQ(pScene->CheckLastTake(-1), 0);
    EXPECT_EQ(pScene->CheckEnd3DMotion(-1), 1);

    auto* pRender = render.CreateRenderCtrl();
    // The first check answers 1 without using up the script, because the scene is not attached
    // yet. Once attached, it gets the scripted 0 and then the default 1.
    render.RenderCtrl(0)->endSceneChangeResults = {0};
    EXPECT_EQ(pRender->CheckEndSceneChange(pScene), 1);   // in no place
    pRender->AttachScene(pScene, 0);
    EXPECT_EQ(pRender->CheckEndSceneChange(pScene), 0);
    EXPECT_EQ(pRender->CheckEndSceneChange(pScene), 1);

    render.progress[7] = 0.5f;
    render.dispFrames[7] = 12;
    render.pathLists[7] = {CString(u"a.png")};
    EXPECT_EQ(render.ProgressTexLoad(7), 0.5f);
    // Number 8 was never filled in, so it gets the answers for an unknown entry: -1.0 here, -1 for
    // the frame and null for the path list.
    EXPECT_EQ(render.ProgressTexLoad(8), -1.0f);
    EXPECT_EQ(render.GetDispFrame_RenderMoviePlayer(8), -1);
    EXPECT_EQ(render.GetDispFrame_RenderMoviePlayer(7), 12);
    ASSERT_NE(render.GetPathList_RenderMoviePlayer(7), nullptr);
    EXPECT_EQ(render.GetPathList_RenderMoviePlayer(8), nullptr);

    // Stopwatches are numbered 0 to 13, so 14 is the first without one.
    ASSERT_NE(render.GetStopWatch(13), nullptr);
    EXPECT_EQ(render.GetStopWatch(14), nullptr);
    render.stopWatches[0].counts[1] = 4;
    // The report divides by 1000, so 2500 prints as 2.500000.
    render.stopWatches[0].nMax = 2500;
    EXPECT_EQ(render.GetStopWatch(0)->GetCountTo6ms(), 4);
    EXPECT_EQ(std::u16string(render.GetStopWatch(0)->GetReport()),
              u"Title: render loop,  3msec:0,  6msec:4, 12msec:0, 17msec:0, 23msec:0, 28msec:0, 34msec:0, "
              u"68msec:0, Over:0, Max:2.500000, Average:0.000000");
}
