/*
 * Calls on an output interface go down to a recording renderer and scene object, and the tests
 * compare the log lines they leave with the calls that arrive below. The renderer notes each call
 * with its current channel after an @, the scene object keeps a list of its own, and both answer
 * what a test has set up. The log level is a variable shared with the output, so a test can change
 * it after the open.
 */
#include "system/output/KwOutputInterface.h"

#include <gtest/gtest.h>

#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

using outputtest::CChannelRender;
using outputtest::CLogLines;
using outputtest::CTestOutput;
using Lines = std::vector<std::string>;

// The levels and the renderer stand before the output because it is built on the first two and
// opened on the third. Members are destroyed in reverse order, so the output goes first, and
// ReleaseObjects has by then made it forget a renderer that is only a member here.
struct CFixture {
    int nLevel = 3, nFlush = 0;
    CChannelRender render;
    CTestOutput out{nLevel, nFlush};
    CFixture() { out.OpenWith(1, 0, &render, nullptr); }
    ~CFixture() { out.ReleaseObjects(); }
    CLumora3DRecorder& Scene() { return render.scenes[0]; }
};

TEST(KwOutputInterface3D, FailingCallLinesByLevel)
{
    const struct { int nLevel; Lines lines; } cases[] = {
        {1, {}},
        {2, {"1| CLumora3DCommon::GetLayer(5) Error!"}},
        {3, {"0| CLumora3DCommon::GetLayer(5)", "1| CLumora3DCommon::GetLayer(5) Error!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nLevel);
        CFixture f;
        CLogLines lines;
        // The output reads the level at each call, so setting it after the open works. Level 2
        // lets the "1|" error line through, and level 3 adds the "0|" line of the call itself.
        f.nLevel = c.nLevel;
        f.Scene().calls.clear();
        EXPECT_EQ(f.out.GetLayer(5), 0);   // the recorder has no scene
        EXPECT_EQ(lines.Of("CKwOIf"), c.lines);
        // The level only filters the log: the call reaches the scene object at level 1 too.
        EXPECT_EQ(f.Scene().calls, Lines{"GetLayer(5)"});
    }
}

TEST(KwOutputInterface3D, GoldenLines)
{
    CFixture f;
    f.Scene().MakeNewScene();
    CLogLines lines;
    // The cases run in order and share nAnswer, which keeps its value until a later case sets it:
    // the -1 of the second attach lasts until the Switch3DScene case sets 1. Some lines differ
    // from the arguments given: DoCaptureCommon gets 5 as its fifth value and prints 1, and the
    // box's 540.25f comes out with three decimals as 540.250.
    const struct { const char* what; std::function<void()> call; Lines lines; } cases[] = {
        {"attach answering 0 is no failure",
         [&] { f.render.nAnswer = 0, f.out.DetachAttachScene(20, 1, 99, 99, 0); },
         {"0| CLumora3DRender::DetachAttachScene(20,TRUE ,99,99,FALSE)"}},
        {"attach answering -1 fails",
         [&] { f.render.nAnswer = -1, f.out.DetachAttachScene(20, 0, 99, 99, 1); },
         {"0| CLumora3DRender::DetachAttachScene(20,FALSE,99,99,TRUE )",
          "1| CLumora3DRender::DetachAttachScene(20,FALSE,99,99,TRUE ) Error!"}},
        {"steps and their wait", [&] { f.out.DoRequestStep(3); }, {"0| CLumora3DRender::DoRequestStep(3,300)"}},
        {"frames and their wait", [&] { f.out.WaitRendering(2); }, {"0| CLumora3DRender::WaitRendering(2,2000)"}},
        {"draw request", [&] { f.out.DoRequestDraw(); }, {"0| CLumora3DRender::DoRequestDraw(1,100)"}},
        {"object name quoted, type not",
         [&] { f.out.AddObject(7, u"Object_Plain_2DEffect", u"image"); },
         {"0| CLumora3DCommon::AddObject(7, Object_Plain_2DEffect,\"image\")"}},
        {"flag with its blank", [&] { f.render.nAnswer = 1, f.out.Switch3DScene(1); },
         {"0| CLumora3DRender::Switch3DScene(TRUE )"}},
        {"printed under the library's name", [&] { f.out.SwapCurrentSceneRender(19); },
         {"0| CLumora3DRender::SwapCurrentScene(19)"}},
        {"first stored scene", [&] { f.out.GetFirstTempSceneHandle(); }, {"0| CLumora3DCommon::GetTempSceneHandle(0)"}},
        {"box", [&] { f.out.Set2DEffectBoundingBox(3, -960.0f, -540.0f, 960.5f, 540.25f); },
         {"0| CLumora3DCommon::Set2DEffectBoundingBox(3,-960.000,-540.000,960.500,540.250)"}},
        {"capture prints nine values",
         [&] { f.out.DoCaptureCommon(nullptr, reinterpret_cast<HWND>(intptr_t(3)), 8, 6, 5, 0, -1, 1, 4); },
         {"0| CLumora3DCommon::DoCapture(0x0000000000000000,3,8,6,1,0,-1,1,4)"}},
        {"long roll speed", [&] { f.out.AdjustLongrollSpeed(1.5f); }, {"0| CLumora3DRender::AdjustLongrollSpeed(1.50)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lines.Clear();
        c.call();
        EXPECT_EQ(lines.Of("CKwOIf"), c.lines);
    }
    // The waits of 300 and 2000 must reach the renderer as well, not just the log line.
    const auto calls = f.render.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "DoRequestStep(3,300)@0"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "WaitRendering(2,2000)@0"), calls.end());
}

TEST(KwOutputInterface3D, StateIsSetBeforeTheCall)
{
    CFixture f;
    CLogLines lines;
    f.out.Pause3DMotion(-1);
    f.out.Pause();
    EXPECT_EQ(f.out.Is3DMotionPlaying(), 0);
    EXPECT_EQ(f.out.IsPlaying(), 0);
    // An answer of 0 counts as a failure for Play3DMotion, unlike for DetachAttachScene. The
    // playing state still turns to 1, so it does not depend on the renderer's answer.
    f.render.nAnswer = 0;
    lines.Clear();
    EXPECT_EQ(f.out.Play3DMotion(-1), 0);
    EXPECT_EQ(f.out.Is3DMotionPlaying(), 1);
    EXPECT_EQ(lines.Of("CKwOIf"), (Lines{"0| CLumora3DRender::Play3DMotion(-1)",
                                         "1| CLumora3DRender::Play3DMotion(-1) Error!"}));
    f.out.SetMode_RequestStep(1);
    EXPECT_EQ(f.out.GetRequestStepMode(), 1);
}

TEST(KwOutputInterface3D, UnloggedCallsUseTheRenamedOperations)
{
    CFixture f;
    CLogLines lines;
    f.out.IsMotionSet(2);
    f.out.IsLastTake(2);
    f.out.IsMotionDone(2);
    f.out.IsLastTakeAll(-1);
    f.out.IsTakeWaiting(4);
    f.out.AdvanceScene(3);
    f.out.SelectTexturePage(5, 6);
    f.Scene().calls.clear();
    f.out.SetLayerGroupNoQuiet(7, 0);
    f.out.SwapCurrentSceneQuiet(18);
    EXPECT_TRUE(lines.Lines().empty());
    const auto calls = f.render.Calls();
    // The open makes renderer calls too, so only the last seven are compared, in the order made
    // above. IsTakeWaiting(4) goes down with a second argument of 0. SetLayerGroupNoQuiet(7, 0)
    // leaves no entry in the log, in these seven or in the scene's list.
    EXPECT_EQ(Lines(calls.end() - 7, calls.end()),
              (Lines{"CheckEnd3DMotion(2)@0", "CheckEnd3DSceneMotion(2)@0", "CheckStillEnd3DMotion(2)@0",
                     "CheckLastTake(-1)@0", "CheckInfTake(4,0)@0", "StepMotionFrame(3)@0",
                     "SetCtrlTextureFrame(5,6)@0"}));
    EXPECT_EQ(f.Scene().calls, Lines{"SwapCurrentScene(18)"});
}

} // namespace
