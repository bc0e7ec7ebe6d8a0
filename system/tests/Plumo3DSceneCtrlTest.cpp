// The logged scene-control wrapper over the recording render library 2:
// the texts and levels of every logged operation, the arguments and
// results that pass unchanged, the unlogged queries, the scene object's
// wrapper it owns, and the mesh operations that first ask the scene
// object.

#include "system/output/Plumo3DSceneCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/MemFile.h"
#include "system/output/Plumo3DCommon.h"
#include "system/tests/FakeLumora3DRender2.h"
#include "system/tests/OutputInterfaceTestSupport.h"
#include "system/tests/Plumo3DTestSupport.h"

using namespace ovrin::plumo;
using render2test::CFakeRender2;
using render2test::CFakeSceneCtrl;
using plumo3dtest::Hex;
using plumo3dtest::LinesOf;
using plumo3dtest::P;

namespace {

// One renderer with one scene control and its wrapper at a log level.
struct CFixture {
    // pFake is declared above wrapper and so is ready when the wrapper takes it. Both refer to the
    // same control: tests script answers through pFake and make their calls through wrapper.
    explicit CFixture(int nLevel)
        : pFake(static_cast<CFakeSceneCtrl*>(render.CreateSceneCtrl())), wrapper(pFake)
    {
        wrapper.SetLog(nLevel, false);
        // Removes what creation and SetLog() may have recorded, so Received() reports only calls
        // made by the test.
        render.ClearJournal();
    }
    // The source name is cut to 17 characters. Filtering by it keeps out the lines of the scene
    // object's wrapper, which logs as CPlumo3D_Common.
    std::vector<std::string> Lines() { return LinesOf(log, "CPlumo3D_SceneCtr("); }
    // The scene control's last call.
    std::string Received() const
    {
        const auto j = render.Journal("scene0.");
        // back() on an empty list is undefined, so a call that never reached the library comes out
        // as an empty text and fails the comparison instead.
        return j.empty() ? std::string() : j.back();
    }

    // The log outlives the wrapper because it is declared first. The renderer likewise comes
    // before the control it creates.
    outputtest::CLogLines log;
    CFakeRender2 render;
    CFakeSceneCtrl* pFake;
    CPlumo3D_SceneCtrl wrapper;
};

using Call = std::function<void(CPlumo3D_SceneCtrl&, CFakeSceneCtrl&)>;

} // namespace

// Runs each operation once at level 4 and compares three things: the entry line, the exit line and
// the call that the library recorded. A row that needs a certain result sets it on the fake inside
// its own lambda, before the wrapper is called.
TEST(Plumo3DSceneCtrl, EveryLoggedOperationWritesItsTextsAndPassesItsArguments)
{
    CMemFile mem;
    uint8_t pixels[16] = {};
    // The ints only provide distinct addresses. Nothing of the pointed-to types exists there, so
    // these pointers may be logged and passed on but not dereferenced.
    int nAudio = 0, nQgl = 0;
    auto* pQgl = reinterpret_cast<qglSceneWrapper*>(&nQgl);
    // Both buffers are shared by all rows and written by the fake library, which is why the loop
    // below empties them before every row.
    char16_t uri[16] = {};
    char16_t sound[260] = {};
    // These are the log's spellings of the addresses, and the next line has the journal's.
    const std::string m = Hex(&mem), px = Hex(pixels), au = Hex(&nAudio), qg = Hex(pQgl);
    const std::string pm = P(&mem), ppx = P(pixels), pau = P(&nAudio), pqg = P(pQgl);

    // What counts as a failure depends on the operation. DetachAttachScene() writes -1 as a
    // failure, but GetSceneTakeNum() writes -1 as an ordinary result. CheckMode_RequestDraw() and
    // IsExistSound() answer FALSE without failing, and DoRequestStep() fails with 258. DoCapture()
    // passes a fifth argument, 9, that its text leaves out. SetTexMemStreaming() and
    // AdjustLongrollSpeed() repeat the entry text on exit with no result.
    const struct {
        Call call;
        std::string entry, exit;   // exit "" for none; "2|..." for a failed one
        std::string received;
    } rows[] = {
        {[](auto& w, auto&) { w.Init(); }, "Init()", "Init() = TRUE", "Init()"},
        {[](auto& w, auto&) { w.Release(); }, "Release()", "Release() = TRUE", "Release()"},
        {[](auto& w, auto&) { w.Load3DScene(u"D:\\場面.lm3d"); }, "Load3DScene(D:\\場面.lm3d)",
         "Load3DScene(D:\\場面.lm3d) = TRUE", "Load3DScene(D:\\場面.lm3d)"},
        {[](auto& w, auto& f) { f.answers["Load3DSceneOnly"] = 0, w.Load3DSceneOnly(u"a.lm3d"); },
         "Load3DSceneOnly(a.lm3d)", "2|Load3DSceneOnly(a.lm3d) = FALSE", "Load3DSceneOnly(a.lm3d)"},
        {[&](auto& w, auto&) { w.Load3DScene_Mem(&mem); }, "Load3DScene_Mem(" + m + ")",
         "Load3DScene_Mem(" + m + ") = TRUE", "Load3DScene_Mem(" + pm + ")"},
        {[&](auto& w, auto&) { w.Load3DScene_MemOnly(&mem); }, "Load3DScene_MemOnly(" + m + ")",
         "Load3DScene_MemOnly(" + m + ") = TRUE", "Load3DScene_MemOnly(" + pm + ")"},
        {[](auto& w, auto&) { w.Remove3DScene(1); }, "Remove3DScene(TRUE)", "Remove3DScene(TRUE) = TRUE",
         "Remove3DScene(1)"},
        {[](auto& w, auto&) { w.Remove3DSceneOnly(); }, "Remove3DSceneOnly()", "Remove3DSceneOnly() = TRUE",
         "Remove3DSceneOnly()"},
        {[](auto& w, auto& f) { f.answers["DetachAttachScene"] = 7, w.DetachAttachScene(2, 1, 3, 4, 0); },
         "DetachAttachScene(2, TRUE, 3, 4, FALSE)", "DetachAttachScene(2, TRUE, 3, 4, FALSE) = 7",
         "DetachAttachScene(2,1,3,4,0)"},
        {[](auto& w, auto&) { w.DetachAttachScene(0, 1, 3, 4, 2); }, "DetachAttachScene(0, TRUE, 3, 4, FALSE)",
         "2|DetachAttachScene(0, TRUE, 3, 4, FALSE) = -1", "DetachAttachScene(0,1,3,4,2)"},
        {[](auto& w, auto&) { w.DetachAttachScene2(2, 0, 3, 4, 1, -1, 6); },
         "DetachAttachScene2(2, FALSE, 3, 4, TRUE, -1, 6)", "DetachAttachScene2(2, FALSE, 3, 4, TRUE, -1, 6) = 1",
         "DetachAttachScene2(2,0,3,4,1,-1,6)"},
        {[](auto& w, auto&) { w.Disp(2); }, "Disp(FALSE)", "Disp(FALSE) = END", "Disp(2)"},
        {[](auto& w, auto&) { w.SwapCurrentScene(5); }, "SwapCurrentScene(5)", "SwapCurrentScene(5) = TRUE",
         "SwapCurrentScene(5)"},
        {[](auto& w, auto&) { w.Play3DMotion(-1); }, "Play3DMotion(-1)", "Play3DMotion(-1) = TRUE", "Play3DMotion(-1)"},
        {[](auto& w, auto&) { w.Pause3DMotion(3); }, "Pause3DMotion(3)", "", "Pause3DMotion(3)"},
        {[](auto& w, auto& f) { f.answers["Get3DMotionFrame"] = 42, w.Get3DMotionFrame(1); }, "Get3DMotionFrame(TRUE)",
         "Get3DMotionFrame(TRUE) = 42", "Get3DMotionFrame(1)"},
        {[](auto& w, auto&) { w.StepMotionFrame(5); }, "StepMotionFrame(5)", "StepMotionFrame(5) = END",
         "StepMotionFrame(5)"},
        {[](auto& w, auto& f) { f.answers["GetSceneTakeNum"] = -1, w.GetSceneTakeNum(); }, "GetSceneTakeNum()",
         "GetSceneTakeNum() = -1", "GetSceneTakeNum()"},
        {[](auto& w, auto&) { w.Take3DMotion(2); }, "Take3DMotion(2)", "Take3DMotion(2) = END", "Take3DMotion(2)"},
        {[](auto& w, auto&) { w.JumpTake3DMotion(1, 4); }, "JumpTake3DMotion(1, 4)",
         "2|JumpTake3DMotion(1, 4) = FALSE", "JumpTake3DMotion(1,4)"},
        {[](auto& w, auto&) { w.SetMode_RequestDraw(1); }, "SetMode_RequestDraw(TRUE)",
         "SetMode_RequestDraw(TRUE) = END", "SetMode_RequestDraw(1)"},
        {[](auto& w, auto&) { w.SetMode_RequestStep(0); }, "SetMode_RequestStep(FALSE)",
         "SetMode_RequestStep(FALSE) = END", "SetMode_RequestStep(0)"},
        {[](auto& w, auto&) { w.CheckMode_RequestDraw(); }, "CheckMode_RequestDraw()",
         "CheckMode_RequestDraw() = FALSE", "CheckMode_RequestDraw()"},
        {[](auto& w, auto& f) { f.bRequestStep = 1, w.CheckMode_RequestStep(); }, "CheckMode_RequestStep()",
         "CheckMode_RequestStep() = TRUE", "CheckMode_RequestStep()"},
        {[](auto& w, auto&) { w.DoRequestDraw(3, 100); }, "DoRequestDraw(3, 100)", "DoRequestDraw(3, 100) = 0",
         "DoRequestDraw(3,100)"},
        {[](auto& w, auto& f) { f.requestStepResults = {258}, w.DoRequestStep(2, 40); }, "DoRequestStep(2, 40)",
         "2|DoRequestStep(2, 40) = 258", "DoRequestStep(2,40)"},
        {[](auto& w, auto&) { w.ReSet3DMotionAndTake(); }, "ReSet3DMotionAndTake()", "ReSet3DMotionAndTake() = END",
         "ReSet3DMotionAndTake()"},
        {[](auto& w, auto&) { w.FinishRepeatAnimTexture(7); }, "FinishRepeatAnimTexture(7)",
         "FinishRepeatAnimTexture(7) = TRUE", "FinishRepeatAnimTexture(7)"},
        {[](auto& w, auto&) { w.PausePausePoint(2); }, "PausePausePoint(2)", "PausePausePoint(2) = END",
         "PausePausePoint(2)"},
        {[](auto& w, auto& f) { f.answers["GetPausePointLength"] = 3, w.GetPausePointLength(); },
         "GetPausePointLength()", "GetPausePointLength() = 3", "GetPausePointLength()"},
        {[](auto& w, auto&) { w.SetFixedSpeed(1); }, "SetFixedSpeed(TRUE)", "SetFixedSpeed(TRUE) = END",
         "SetFixedSpeed(1)"},
        {[](auto& w, auto&) { w.LoadCollada(u"m.dae"); }, "LoadCollada(m.dae)", "LoadCollada(m.dae) = TRUE",
         "LoadCollada(m.dae)"},
        {[](auto& w, auto&) { w.UnloadCollada(u"m.dae"); }, "UnloadCollada(m.dae)", "UnloadCollada(m.dae) = TRUE",
         "UnloadCollada(m.dae)"},
        {[](auto& w, auto&) { w.SetUseColladaBinFile(0); }, "SetUseColladaBinFile(FALSE)",
         "SetUseColladaBinFile(FALSE) = END", "SetUseColladaBinFile(0)"},
        {[](auto& w, auto&) { w.RemoveColladaBinFile(u"m.dae"); }, "RemoveColladaBinFile(m.dae)",
         "RemoveColladaBinFile(m.dae) = END", "RemoveColladaBinFile(m.dae)"},
        {[](auto& w, auto& f) { f.answers["GetColladaTextureCount"] = 3, w.GetColladaTextureCount(u"m.dae"); },
         "GetColladaTextureCount(m.dae)", "GetColladaTextureCount(m.dae) = 3", "GetColladaTextureCount(m.dae)"},
        // The exit line shows the buffer as the library left it.
        {[&](auto& w, auto& f) { f.strTextureUri = u"tex.png", w.GetColladaTextureUri(u"m.dae", 2, uri, 16); },
         "GetColladaTextureUri(m.dae, 2, , 16)", "GetColladaTextureUri(m.dae, 2, tex.png, 16) = END",
         "GetColladaTextureUri(m.dae,2," + P(uri) + ",16)"},
        {[](auto& w, auto&) { w.InitColladaChangeTexture(u"m.dae"); }, "InitColladaChangeTexture(m.dae)",
         "InitColladaChangeTexture(m.dae) = END", "InitColladaChangeTexture(m.dae)"},
        {[&](auto& w, auto&) { w.ChangeColladaTexture(u"m.dae", 1, pixels, 8, 2, 32); },
         "ChangeColladaTexture(m.dae, 1, " + px + ", 8, 2, 32)", "ChangeColladaTexture(m.dae, 1, " + px + ", 8, 2, 32) = END",
         "ChangeColladaTexture(m.dae,1," + ppx + ",8,2,32)"},
        {[&](auto& w, auto&) { w.ChangeColladaTexture(u"m.dae", u"布.png", pixels, 8, 2, 32); },
         "ChangeColladaTexture(m.dae, 布.png, " + px + ", 8, 2, 32)",
         "ChangeColladaTexture(m.dae, 布.png, " + px + ", 8, 2, 32) = END",
         "ChangeColladaTexture(m.dae,布.png," + ppx + ",8,2,32)"},
        {[](auto& w, auto&) { w.SetTexMemStreaming(1); }, "SetTexMemStreaming(TRUE)", "SetTexMemStreaming(TRUE)",
         "SetTexMemStreaming(1)"},
        {[](auto& w, auto&) { w.AdjustLongrollSpeed(1.5f); }, "AdjustLongrollSpeed(1.500000)",
         "AdjustLongrollSpeed(1.500000)", "AdjustLongrollSpeed(1.5)"},
        {[&](auto& w, auto&) { w.SetAudioCtrl(&nAudio); }, "SetAudioCtrl(" + au + ")", "SetAudioCtrl(" + au + ") = TRUE",
         "SetAudioCtrl(" + pau + ")"},
        {[&](auto& w, auto& f) { f.strSoundPath = u"音.wav", w.GetSoundPath(2, sound, 260); },
         "GetSoundPath(2, , 260)", "GetSoundPath(2, 音.wav, 260) = TRUE", "GetSoundPath(2," + P(sound) + ",260)"},
        {[](auto& w, auto& f) { f.answers["GetSoundDelay"] = 30, w.GetSoundDelay(2); }, "GetSoundDelay(2)",
         "GetSoundDelay(2) = 30", "GetSoundDelay(2)"},
        {[](auto& w, auto&) { w.IsExistSound(2); }, "IsExistSound(2)", "IsExistSound(2) = FALSE", "IsExistSound(2)"},
        {[&](auto& w, auto&) { w.DoCapture(pixels, 64, 32, 1, 9); }, "DoCapture(" + px + ", 64, 32, 1)",
         "DoCapture(" + px + ", 64, 32, 1) = TRUE", "DoCapture(" + ppx + ",64,32,1,9)"},
        {[&](auto& w, auto&) { w.AttachQglScene(pQgl, 1); }, "AttachQglScene(" + qg + ", 1)",
         "AttachQglScene(" + qg + ", 1) = TRUE", "AttachQglScene(" + pqg + ",1)"},
        {[&](auto& w, auto& f) { f.answers["DetachQglScene"] = 0, w.DetachQglScene(pQgl); }, "DetachQglScene(" + qg + ")",
         "2|DetachQglScene(" + qg + ") = FALSE", "DetachQglScene(" + pqg + ")"},
        {[&](auto& w, auto&) { w.AttachQglScene_NowRendering(pQgl, 0); }, "AttachQglScene_NowRendering(" + qg + ", 0)",
         "AttachQglScene_NowRendering(" + qg + ", 0) = TRUE", "AttachQglScene_NowRendering(" + pqg + ",0)"},
        {[&](auto& w, auto&) { w.DetachQglScene_NowRendering(pQgl); }, "DetachQglScene_NowRendering(" + qg + ")",
         "DetachQglScene_NowRendering(" + qg + ") = TRUE", "DetachQglScene_NowRendering(" + pqg + ")"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entry);
        // Clearing the first character is enough, since the text ends there. It matters because
        // the entry line prints the buffer as it was before the call: a leftover tex.png would
        // appear in the entry of GetColladaTextureUri().
        uri[0] = sound[0] = 0;
        // A new fixture for each row keeps scripted answers and journal entries from reaching the
        // next one. It also makes the control scene0 every time.
        CFixture f(4);
        row.call(f.wrapper, *f.pFake);
        std::vector<std::string> want = {"0|" + row.entry};
        // A row without an exit text, such as Pause3DMotion(), expects the entry line alone.
        // Otherwise the level is filled in: "Init() = TRUE" becomes "0|Init() = TRUE", while
        // "2|JumpTake3DMotion(1, 4) = FALSE" already carries its level and stays as it is.
        if (!row.exit.empty()) want.push_back(row.exit.compare(0, 2, "2|") == 0 ? row.exit : "0|" + row.exit);
        // The whole list is compared, so an extra line fails the row just as a missing one does.
        EXPECT_EQ(f.Lines(), want);
        EXPECT_EQ(f.Received(), "scene0." + row.received);
    }
}

TEST(Plumo3DSceneCtrl, ResultsPassUnchangedAndLevelThreeWritesEntriesAndFailuresOnly)
{
    CFixture f(3);
    // 258 must come back as the number itself, and it must also be treated as a failure, which
    // puts its exit line at level 2.
    f.pFake->requestDrawResults = {258};
    EXPECT_EQ(f.wrapper.DoRequestDraw(3, 100), 258u);
    // 5 is not zero, yet the log calls it FALSE and a failure, because only 1 counts as TRUE. The
    // caller still receives the 5.
    f.pFake->answers["Load3DScene"] = 5;
    EXPECT_EQ(f.wrapper.Load3DScene(u"a.lm3d"), 5);
    f.pFake->answers["GetSceneTakeNum"] = 4;
    EXPECT_EQ(f.wrapper.GetSceneTakeNum(), 4);
    EXPECT_EQ(f.wrapper.Init(), 1);
    EXPECT_EQ(f.wrapper.Pause3DMotion(2), 1);
    // DoRequestDraw() and Load3DScene() have two lines each because they fail. The other three
    // calls leave only their entries.
    EXPECT_EQ(f.Lines(), (std::vector<std::string>{"0|DoRequestDraw(3, 100)", "2|DoRequestDraw(3, 100) = 258",
                                                   "0|Load3DScene(a.lm3d)", "2|Load3DScene(a.lm3d) = FALSE",
                                                   "0|GetSceneTakeNum()", "0|Init()", "0|Pause3DMotion(2)"}));

    // Below the entry threshold only failures are written.
    CFixture quiet(2);
    // The lower level belongs to a second fixture with its own log, so the lines checked above do
    // not mix with these.
    quiet.wrapper.JumpTake3DMotion(1, 2);
    quiet.wrapper.Init();
    // Init() wrote its entry at level 3 above, and here not even that is left.
    EXPECT_TRUE(quiet.Lines().empty());
}

TEST(Plumo3DSceneCtrl, UnloggedQueriesAnswerAtOnce)
{
    CFixture f(4);
    // The name serves twice: as the key under which the fake looks up its answer and as the trace
    // shown on failure.
    const struct {
        const char* name;
        std::function<int(CPlumo3D_SceneCtrl&)> call;
        std::string received;
    } rows[] = {
        {"CheckEnd3DSceneMotion", [](auto& w) { return w.CheckEnd3DSceneMotion(2); }, "CheckEnd3DSceneMotion(2)"},
        {"CheckEnd3DMotion", [](auto& w) { return w.CheckEnd3DMotion(-1); }, "CheckEnd3DMotion(-1)"},
        {"CheckStillEnd3DMotion", [](auto& w) { return w.CheckStillEnd3DMotion(3); }, "CheckStillEnd3DMotion(3)"},
        {"CheckLastTake", [](auto& w) { return w.CheckLastTake(1); }, "CheckLastTake(1)"},
        {"CheckInfTake", [](auto& w) { return w.CheckInfTake(1, 2); }, "CheckInfTake(1,2)"},
        {"IsPausePoint", [](auto& w) { return w.IsPausePoint(); }, "IsPausePoint()"},
        {"SetCtrlTextureFrame", [](auto& w) { return w.SetCtrlTextureFrame(4000000000u, 9); },
         "SetCtrlTextureFrame(4000000000,9)"},
    };
    // The answers run from 11 to 17 over the seven rows. All differ, so a query that reached the
    // wrong operation or returned a fixed value would be caught.
    int nAnswer = 10;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        f.pFake->answers[row.name] = ++nAnswer;
        EXPECT_EQ(row.call(f.wrapper), nAnswer);
        // The 4000000000 given to SetCtrlTextureFrame() exceeds the signed 32-bit range and must
        // arrive unsigned, as it stands.
        EXPECT_EQ(f.Received(), std::string("scene0.") + row.received);
    }
    // At level 4 a logged operation would have written both of its lines, so an empty list shows
    // that none of the seven is logged.
    EXPECT_TRUE(f.Lines().empty());
    EXPECT_EQ(f.wrapper.GetClass(), f.pFake);
    EXPECT_EQ(CPlumo3D_SceneCtrl::GetClass(&f.wrapper), f.pFake);
    // Null is accepted and gives null, so the static form can be used on a wrapper that may be
    // absent.
    EXPECT_EQ(CPlumo3D_SceneCtrl::GetClass(nullptr), nullptr);
}

TEST(Plumo3DSceneCtrl, CommonWrapperIsMadeOnceAndFollowsTheLogSettings)
{
    // Starting at level 0 makes the later change visible: the same call is silent first and writes
    // two lines after SetLog().
    CFixture f(0);
    CPlumo3D_Common* pCommon = f.wrapper.GetCommonClass();
    ASSERT_NE(pCommon, nullptr);
    // The second request must return the same pointer. A new wrapper per call would invalidate
    // pointers that callers keep, or leave them with old log settings.
    EXPECT_EQ(f.wrapper.GetCommonClass(), pCommon);
    // The inner wrapper works on the scene object that belongs to the control, not on the control
    // itself.
    EXPECT_EQ(pCommon->GetClass(), &f.pFake->scene);
    EXPECT_EQ(pCommon->GetLogLevel(), 0);
    pCommon->SwapCurrentScene(1);
    EXPECT_TRUE(LinesOf(f.log, "CPlumo3D_Common(").empty());

    // pCommon was handed out before this call, so SetLog() has to forward both values to the
    // wrapper that already exists. The second argument is the one that GetLogFlash() reports.
    f.wrapper.SetLog(4, true);
    EXPECT_EQ(pCommon->GetLogLevel(), 4);
    EXPECT_TRUE(pCommon->GetLogFlash());
    pCommon->SwapCurrentScene(1);
    EXPECT_EQ(LinesOf(f.log, "CPlumo3D_Common("),
              (std::vector<std::string>{"0|SwapCurrentScene(1)", "0|SwapCurrentScene(1) = TRUE"}));
    EXPECT_TRUE(f.Lines().empty());   // neither call is the control's

    // Made later, it starts at the control's settings.
    CFixture g(3);
    // Here SetLog() ran in the fixture, before the inner wrapper existed, so the level has to be
    // taken over at creation.
    EXPECT_EQ(g.wrapper.GetCommonClass()->GetLogLevel(), 3);
}

TEST(Plumo3DSceneCtrl, CommonWrapperWaitsForASceneObject)
{
    CFixture f(4);
    // The null answer must not be remembered. Once the control has a scene object, the next
    // request has to create the wrapper.
    f.pFake->bNoSceneObject = true;
    EXPECT_EQ(f.wrapper.GetCommonClass(), nullptr);
    f.pFake->bNoSceneObject = false;
    CPlumo3D_Common* pCommon = f.wrapper.GetCommonClass();
    ASSERT_NE(pCommon, nullptr);
    EXPECT_EQ(pCommon->GetLogLevel(), 4);
    // GetCommonClass() writes nothing even at level 4, neither when it answers null nor when it
    // creates the wrapper.
    EXPECT_TRUE(f.Lines().empty());
}

TEST(Plumo3DSceneCtrl, MeshOperationsAskTheSceneObjectFirst)
{
    // In the first two cases the library would answer 0, so the expected 1 can only come from the
    // wrapper, which treats having no scene as success and does not call the library. In the last
    // case the library is called and fails: MakeMesh3DScene() returns that 0, whereas
    // RemoveMesh3DScene() returns 1 regardless.
    const struct {
        const char* what;
        bool bScene, bNoObject;
        int nLibrary;   // what the library answers
        int nMake, nRemove;
        bool bCalled;
    } cases[] = {
        {"no scene", false, false, 0, 1, 1, false},
        {"no scene object", false, true, 0, 1, 1, false},
        {"a scene", true, false, 1, 1, 1, true},
        {"a scene, library fails", true, false, 0, 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFixture f(4);
        // Any scene is represented by a nonzero nScene. In the second case it is 0 as well, but
        // the control then has no scene object to ask at all.
        f.pFake->scene.nScene = c.bScene ? 100 : 0;
        f.pFake->bNoSceneObject = c.bNoObject;
        f.pFake->answers["MakeMesh3DScene"] = c.nLibrary;
        f.pFake->answers["RemoveMesh3DScene"] = c.nLibrary;
        EXPECT_EQ(f.wrapper.MakeMesh3DScene(), c.nMake);
        EXPECT_EQ(f.wrapper.RemoveMesh3DScene(), c.nRemove);
        // The journal is filtered by name and counted, which proves that the library was skipped
        // and not merely that its answer was ignored.
        EXPECT_EQ(f.render.Journal("scene0.MakeMesh3DScene").size(), c.bCalled ? 1u : 0u);
        EXPECT_EQ(f.render.Journal("scene0.RemoveMesh3DScene").size(), c.bCalled ? 1u : 0u);
        // Only a failed make raises the level of the exit line. The remove line below is the same
        // in all four cases.
        const std::string strMake = c.nMake == 1 ? "0|MakeMesh3DScene() = TRUE" : "2|MakeMesh3DScene() = FALSE";
        EXPECT_EQ(f.Lines(), (std::vector<std::string>{"0|MakeMesh3DScene()", strMake, "0|RemoveMesh3DScene()",
                                                       "0|RemoveMesh3DScene() = TRUE"}));
    }
}

TEST(Plumo3DSceneCtrl, CallerBuffersAreReadNoFurtherThanTheirSize)
{
    // Level 3 leaves out the exit lines of successful calls, so the list below shows just what was
    // read from the buffer on entry.
    CFixture f(3);
    // Nobody terminated the first four characters; the fake library writes
    // an empty text, so the buffer is filled again before each call.
    char16_t buffer[8];
    // Seven letters and the terminator make up the eight characters. A wrapper that ignored the
    // size of 4 would log abcdXYZ, so reading too far is detected without ever leaving the array.
    const auto fill = [&] { std::copy_n(u"abcdXYZ", 8, buffer); };
    // The comma guarantees that the buffer is filled before the wrapper reads it.
    fill(), f.wrapper.GetSoundPath(1, buffer, 4);
    fill(), f.wrapper.GetColladaTextureUri(u"m.dae", 0, buffer, 4);
    // A negative size must read nothing, so the text between the commas stays empty although the
    // buffer holds letters.
    fill(), f.wrapper.GetColladaTextureUri(u"m.dae", 0, buffer, -1);
    // A null buffer is written as (null) and is not read, whatever its size.
    f.wrapper.GetSoundPath(1, nullptr, 0);
    EXPECT_EQ(f.Lines(), (std::vector<std::string>{"0|GetSoundPath(1, abcd, 4)", "0|GetColladaTextureUri(m.dae, 0, abcd, 4)",
                                                   "0|GetColladaTextureUri(m.dae, 0, , -1)",
                                                   "0|GetSoundPath(1, (null), 0)"}));
}

TEST(Plumo3DSceneCtrl, InstancesAreNumberedInCreationOrder)
{
    outputtest::CLogLines log;
    CFakeRender2 render;
    // Numbers are tied to construction, so these two declarations must keep their order.
    CPlumo3D_SceneCtrl first(render.CreateSceneCtrl());
    CPlumo3D_SceneCtrl second(render.CreateSceneCtrl());
    first.SetLog(3, false);
    second.SetLog(3, false);
    // One Init() each at level 3 leaves one entry line per wrapper, in the order of the calls, so
    // sources[0] belongs to first.
    first.Init();
    second.Init();
    std::vector<std::string> sources;
    // rfind() with position 0 matches only at the start of the source, which makes it a prefix
    // test.
    for (const auto& l : log.Lines())
        if (l.source.rfind("CPlumo3D_SceneCtr(", 0) == 0) sources.push_back(l.source);
    // A fatal check, because the lines below index both elements.
    ASSERT_EQ(sources.size(), 2u);
    int n1 = 0, n2 = 0;
    ASSERT_EQ(std::sscanf(sources[0].c_str(), "CPlumo3D_SceneCtr(%d)", &n1), 1);
    ASSERT_EQ(std::sscanf(sources[1].c_str(), "CPlumo3D_SceneCtr(%d)", &n2), 1);
    // Other tests may have created scene wrappers earlier in the same process, so the first number
    // only has to be at least 1, while the second must follow it directly.
    EXPECT_GE(n1, 1);
    EXPECT_EQ(n2, n1 + 1);
}
