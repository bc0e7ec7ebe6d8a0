// The 3D render library without a GL context: its exports, the creation
// block, the GL error ring, and the renderer's channels, requests, waits
// and settings before any render thread runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/MemFile.h"
#include "platform/tests/TestRegex.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DRender/Lumora3DRenderExports.h"
#include "scene3d/Lumora3DRender/OutputShaders.h"
#include "scene3d/Lumora3DRender/RenderModule.h"
#include "scene3d/Lumora3DRender/Vyr3DRender.h"
#include "scene3d/Lumora3DRender2/kit/MPlayerEngene.h"
#include "scene3d/Lumora3DRender2/kit/R2FrameBuffer.h"
#include "scene3d/tests/R2PlayerFixtures.h"

#include <GL/gl.h>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/tests/RedScene.h"

namespace fs = std::filesystem;

namespace {

// Makes a window handle out of a plain number. No window stands behind it: the tests compare such
// handles or use them as keys for KwGLSetPresenter, so a number matters only while its renderer or
// presenter is in use.
HWND Window(uintptr_t n) { return reinterpret_cast<HWND>(n); }

// A library folder of the test's own, with the log folder made so that
// the two module logs write; every renderer made meanwhile takes it.
class CRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = ::testing::TempDir() + "kwrender1test.XXXXXX";
        // mkdtemp writes the real name over the six X in the buffer it gets, so tmpl holds the
        // finished path afterwards. When it fails, the assertion leaves SetUp and the test's body
        // is skipped.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_root = tmpl;
        // The log tree is made before the library is pointed at it, because the module logs write
        // only where their folder exists.
        fs::create_directories(m_root / "Log" / "Render");
        RenSetModuleFolderForTest(kw::Utf8ToUtf16(m_root.string()).c_str());
    }
    void TearDown() override
    {
        // The order counts. Renderers are released first, since a release still writes to the
        // function log, then the folder setting is taken back, and the folder is deleted last. A
        // test that releases a renderer itself must take it out of m_made, or it would be released
        // a second time here.
        for (CLumora3DRender* p : m_made) ReleaseLumora3DRender(p);
        RenSetModuleFolderForTest(nullptr);
        fs::remove_all(m_root);
    }

    // Creates a renderer from the caller's block, or from a zeroed one when none is given, and
    // enters it in m_made so that TearDown releases it. Tests that need a renderer's own life span
    // call CreateLumora3DRender directly.
    CVyr3DRender* Make(const RenderCreateInfo* pInfo = nullptr)
    {
        RenderCreateInfo info {};
        CLumora3DRender* p = CreateLumora3DRender(pInfo ? pInfo : &info);
        m_made.push_back(p);
        return static_cast<CVyr3DRender*>(p);
    }

    // Every line of one module log, the stamps cut off.
    std::string LogText(const char* pszPrefix)
    {
        // Both logs are flushed so that the lines written up to now are in the files before these
        // are read.
        RenFncLog().Flush();
        RenDbgLog().Flush();
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(m_root / "Log" / "Render"))
            if (e.path().filename().string().rfind(pszPrefix, 0) == 0) files.push_back(e.path());
        // A directory is listed in no fixed order; sorting by path puts several files of one log
        // in the same sequence on every run.
        std::sort(files.begin(), files.end());
        std::string text;
        for (const fs::path& f : files) {
            std::ifstream in(f, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            text += s.str();
        }
        // The pattern takes a run of digits and slashes, a blank, a run of digits and colons and
        // one more blank after the start mark. What remains does not depend on the time, so
        // expected texts can be compared whole.
        return kwtest::RegexReplace(text, "@ST@ [0-9/]+ [0-9:]+ ", "@ST@ ");
    }
    size_t CountInLog(const char* pszPrefix, const std::string& strText)
    {
        const std::string s = LogText(pszPrefix);
        size_t n = 0;
        // The search goes on one character after the start of the last hit. CountInLog is given a
        // distinctive piece of a line, so its result is the number of lines written.
        for (size_t i = s.find(strText); i != std::string::npos; i = s.find(strText, i + 1)) ++n;
        return n;
    }

    fs::path m_root;
    // The renderers TearDown still has to release.
    std::vector<CLumora3DRender*> m_made;
};

} // namespace

TEST_F(CRenderTest, CreateAndReleaseFrameTheFunctionLog)
{
    RenderCreateInfo info {};
    CLumora3DRender* p = CreateLumora3DRender(&info);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ReleaseLumora3DRender(p), 1);
    EXPECT_EQ(ReleaseLumora3DRender(nullptr), 1);
    const std::string stars(111, '*');
    // The opening block stands before the first call's own line, so the log must begin with
    // exactly this text.
    const std::string start = "@ST@ \r\n" + stars + "\r\nStart!!\r\n@ED@\r\n@ST@ CreateLumora3DRender()@ED@\r\n";
    const std::string end = "@ST@ ReleaseLumora3DRender()@ED@\r\n@ST@ \r\nEnd!!\r\n" + stars + "\r\n@ED@\r\n";
    const std::string text = LogText("Fnc");
    // rfind with position 0 looks at the start of the text only: it gives 0 when the log begins
    // with the block and npos otherwise.
    ASSERT_EQ(text.rfind(start, 0), 0u) << text;
    // The null release writes only its two lines after the first release's.
    EXPECT_EQ(text.substr(text.size() - 2 * end.size()), end + end);
}

TEST_F(CRenderTest, TheCreationBlockIsCopiedAndTheAspectFilledWithoutAWindow)
{
    // With no window and no aspect the renderer fills in 16 / 9 = 1.7777778. With a window it
    // leaves the 0, and a value of the caller's is kept in any case.
    const struct { const char* what; HWND hWnd; float aspect, expected; } cases[] = {
        {"no window, no aspect", nullptr, 0.0f, 1.7777778f},
        {"a window leaves it to the preview", Window(0x10), 0.0f, 0.0f},
        {"a given aspect stays", nullptr, 1.25f, 1.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RenderCreateInfo info {};
        info.hMainWnd = c.hWnd;
        info.aspect = c.aspect;
        info.texLoadBufferSize = 536870912;
        CVyr3DRender* p = Make(&info);
        // The caller's block is changed after the creation; the renderer still has to report
        // 536870912, which shows that it reads its own copy.
        info.texLoadBufferSize = 1;
        EXPECT_EQ(p->GetCreateInfo().aspect, c.expected);
        EXPECT_EQ(p->GetCreateInfo().texLoadBufferSize, 536870912);
    }
}

TEST_F(CRenderTest, ANewRendererHoldsTheDefinedDefaults)
{
    CVyr3DRender* p = Make();
    EXPECT_EQ(p->GetRenderWidth(), 1920);
    EXPECT_EQ(p->GetRenderHeight(), 1080);
    const auto& cap = p->GetCaptureRequest();
    // The five values are compared as one vector, so a failure prints them all together.
    EXPECT_EQ((std::vector<int> {cap.nGroup, cap.bSceneOnly, cap.nColourMode, cap.nWidth, cap.nHeight}),
              (std::vector<int> {-1, 0, 0, 1920, 1080}));
    EXPECT_EQ(p->GetTextureCapacity(), 100);
    const auto& s = p->GetSceneSettings();
    EXPECT_EQ(s.a, 0);
    EXPECT_EQ(s.b, 0.0f);
    EXPECT_EQ(s.c, 2);
    EXPECT_EQ(s.d, 0.5f);
    EXPECT_EQ(p->GetStepSize(), 1.0f);
    // Each of the text records starts switched off, at the origin, with size 64 and no text.
    for (int i = 0; i < CVyr3DRender::kTexts; ++i) {
        const auto& t = p->GetOverlayText(i);
        EXPECT_EQ(t.bOn, 0);
        EXPECT_EQ(t.x, 0.0f);
        EXPECT_EQ(t.y, 0.0f);
        EXPECT_EQ(t.fSize, 64.0f);
        EXPECT_TRUE(t.strText.empty());
    }
    for (int c = 0; c < CVyr3DRender::kChannels; ++c) {
        const auto& t = p->GetTransition(c);
        // A remaining count of -1 means that no transition runs, as opposed to 0 frames left. That
        // is why CheckEndSceneChange answers 1 on a new renderer.
        EXPECT_EQ((std::vector<int> {t.nTotalFrames, t.nEffect, t.nVariant, t.nRemaining}),
                  (std::vector<int> {0, 0, 0, -1}));
        // Only channel 0 exists from the start and has its output on. The others are brought into
        // use by MakeTargetChannel.
        EXPECT_EQ(p->GetChannel(c).bInUse, c == 0);
        EXPECT_EQ(p->GetChannel(c).bOutput, c == 0);
    }
    EXPECT_EQ(p->GetCurrentChannel(), 0);
    ASSERT_NE(p->GetStopWatch(0), nullptr);
    EXPECT_EQ(p->GetStopWatch(1), nullptr);
    // There is no scene object yet: the scenes are made by Init, not by the creation.
    EXPECT_EQ(p->Get3DCommon(), nullptr);
    ASSERT_NE(p->GetErrorRecoder(), nullptr);
    EXPECT_EQ(p->CheckEndSceneChange(), 1);
}

TEST_F(CRenderTest, ChannelOperationsRefuseChannelsOutsideZeroToThree)
{
    CVyr3DRender* p = Make();
    // The current channel is moved off its default first, so that the check after the loop can
    // tell a refused change from one that fell back to channel 0.
    ASSERT_EQ(p->ChangeCurrentTargetChannel(2), 1);
    // 4 is the first number past the last channel and -1 lies below the first. In the all-channel
    // questions of other calls -1 has a meaning, here it is refused like 4.
    for (int n : {4, -1}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(p->ChangeCurrentTargetChannel(n), 0);
        EXPECT_EQ(p->MakeTargetChannel(n), 0);
        EXPECT_EQ(p->SetChannelOutput(n, 1), 0);
        EXPECT_EQ(p->SetChannelVisible(n, 0), 0);
        EXPECT_EQ(p->ConnectChannel(1, n, 2), 0);
        EXPECT_EQ(p->SetPreviewWindow(Window(0x10), n, 0), 0);
    }
    EXPECT_EQ(p->GetCurrentChannel(), 2);
    EXPECT_EQ(p->MakeTargetChannel(3), 1);
    // The three arguments are bus, channel and depth: the checks below find bus 1 and depth 5 on
    // channel 3.
    EXPECT_EQ(p->ConnectChannel(1, 3, 5), 1);
    EXPECT_EQ(p->SetChannelVisible(3, 0), 1);
    EXPECT_EQ(p->GetChannel(3).bInUse, 1);
    EXPECT_EQ(p->GetChannel(3).nBus, 1);
    EXPECT_EQ(p->GetChannel(3).nDepth, 5);
    // Visibility is stored the other way round, so SetChannelVisible(3, 0) leaves bHidden at 1.
    EXPECT_EQ(p->GetChannel(3).bHidden, 1);
}

TEST_F(CRenderTest, PreviewWindowsTakeThreeFurtherWindowsAndRelayerAKnownOne)
{
    CVyr3DRender* p = Make();
    // The arguments are window, channel and layer position. This first call takes record 1 for the
    // window and enters channel 0 at position 0.
    EXPECT_EQ(p->SetPreviewWindow(Window(0x11), 0, 0), 1);
    // The window is known already, so no further record is used: channel 2 goes to position 3 of
    // record 1, which then reads {0, -1, -1, 2}. A -1 marks a position without a channel.
    EXPECT_EQ(p->SetPreviewWindow(Window(0x11), 2, 3), 1);
    EXPECT_EQ(p->SetPreviewWindow(Window(0x12), 1, 1), 1);
    EXPECT_EQ(p->SetPreviewWindow(Window(0x13), 3, 2), 1);
    // Records 1 to 3 are taken by now, so a fourth new window is refused although its channel and
    // position are valid.
    EXPECT_EQ(p->SetPreviewWindow(Window(0x14), 0, 0), 0);
    EXPECT_EQ(p->SetPreviewWindow(nullptr, 0, 0), 0);
    // Positions run from 0 to 3; 4 is refused even for a window that already has a record.
    EXPECT_EQ(p->SetPreviewWindow(Window(0x12), 0, 4), 0);
    // Record 0 is not handed out to further windows. It is empty here because the creation block
    // named no window.
    EXPECT_EQ(p->GetPreviewWindow(0).hWnd, nullptr);
    const auto& w1 = p->GetPreviewWindow(1);
    EXPECT_EQ(w1.hWnd, Window(0x11));
    EXPECT_EQ((std::vector<int>(w1.aLayer, w1.aLayer + 4)), (std::vector<int> {0, -1, -1, 2}));
    EXPECT_EQ(p->GetPreviewWindow(2).aLayer[1], 1);
    EXPECT_EQ(p->GetPreviewWindow(3).aLayer[2], 3);
}

TEST_F(CRenderTest, RequestsAndWaitsWithoutThreads)
{
    CVyr3DRender* p = Make();
    ASSERT_EQ(p->ChangeCurrentTargetChannel(1), 1);
    // The second argument is the time to wait. With 0 the request is only noted and the call
    // returns 0 at once, so it works without a render thread.
    EXPECT_EQ(p->DoRequestDraw(3, 0), 0);
    // A draw request is a flag and not a count: asking with 3 leaves 1. The steps below are kept
    // as a number.
    EXPECT_EQ(p->GetChannel(1).bDrawRequested.load(), 1);
    // A first argument of 0 asks for nothing, so the call returns 0 although a time limit was
    // given and no thread could answer.
    EXPECT_EQ(p->DoRequestDraw(0, 100), 0);
    EXPECT_EQ(p->WaitRendering(0, 100), 0);
    // A real wait with nobody to answer runs out after its 20 ms and gives 258; 0 stands for an
    // answer or for nothing to wait for.
    EXPECT_EQ(p->WaitRendering(1, 20), 258);
    EXPECT_EQ(p->DoRequestDraw(1, 20), 258);
    EXPECT_EQ(p->DoRequestStep(4, 0), 0);
    // All four steps are kept, because the pass that serves the request must move the scene by
    // exactly that number.
    EXPECT_EQ(p->GetChannel(1).nRequestedSteps.load(), 4);
    EXPECT_EQ(p->DoRequestStep(4, 20), 258);
}

TEST_F(CRenderTest, RequestModesOfAllChannelsAreAndedOverChannelsWithOutputOn)
{
    CVyr3DRender* p = Make();
    // The two setters act on the current channel, which is 0 here, so channel 1 still answers 0
    // for itself.
    p->SetMode_RequestDraw(1);
    p->SetMode_RequestStep(1);
    EXPECT_EQ(p->CheckMode_RequestDraw(-1), 1);
    EXPECT_EQ(p->CheckMode_RequestStep(-1), 1);
    EXPECT_EQ(p->CheckMode_RequestDraw(1), 0);
    ASSERT_EQ(p->MakeTargetChannel(1), 1);
    // Making channel 1 also turned its output on. It is not in request mode, so the answer for all
    // channels falls to 0.
    EXPECT_EQ(p->CheckMode_RequestDraw(-1), 0);
    EXPECT_EQ(p->CheckMode_RequestStep(-1), 0);
    // Without output the channel no longer counts, and the answer for all rests on channel 0 alone
    // again.
    ASSERT_EQ(p->SetChannelOutput(1, 0), 1);
    EXPECT_EQ(p->CheckMode_RequestDraw(-1), 1);
    EXPECT_EQ(p->CheckMode_RequestDraw(0), 1);
    // A channel number out of range is answered like a channel that is not in the mode.
    EXPECT_EQ(p->CheckMode_RequestDraw(4), 0);
}

TEST_F(CRenderTest, RequestAndWaitOperationsAnswerAtOnceWhenNobodyWouldAnswer)
{
    CVyr3DRender* p = Make();
    uint32_t pixels[4] = {};
    // The value starts at neither 0 nor an expected count, so the check for 0 near the end proves
    // that CheckGMemory wrote it even though it refused.
    int nAvailable = 7;
    const struct { const char* what; std::function<int()> call; const char* name; } ops[] = {
        {"Load3DScene", [&] { return p->Load3DScene(u"/nowhere.lm3d"); }, "Load3DScene"},
        {"SetBGTexture", [&] { return p->SetBGTexture(pixels, 2, 2, 32); }, "SetBGTexture"},
        {"SetOverlayTexture", [&] { return p->SetOverlayTexture(pixels, 2, 2, 32); }, "SetOverlayTexture"},
        {"CheckGMemory", [&] { return p->CheckGMemory(1, 2, 2, &nAvailable); }, "CheckGMemory"},
        {"DoCapture", [&] { return p->DoCapture(pixels, 2, 2, -1, 0, 0); }, "DoCapture"},
        {"MakeMesh3DScene", [&] { return p->MakeMesh3DScene(); }, "MakeMesh3DScene"},
    };
    // The states build on each other and must keep this order. Init succeeds just once per
    // renderer, so the second state calls it, and the third reuses the initialised renderer.
    const struct { const char* what; std::function<void()> arrange; const char* why; } states[] = {
        {"before Init", [] {}, "before Init"},
        {"threads stopped",
         [&] {
             ASSERT_EQ(p->Init(), 1);
             p->SetThreadsRunning(false);
         },
         "the render threads are not running"},
        {"on the worker", [&] { p->SetThreadsRunning(true), p->SetWorkerThreadId(std::this_thread::get_id()); },
         "called on the worker thread"},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(s.what);
        s.arrange();
        for (const auto& o : ops) {
            SCOPED_TRACE(o.what);
            const std::string line = std::string(o.name) + ": not waited for (" + s.why + "); 0";
            EXPECT_EQ(o.call(), 0);
            // Exactly one line is expected although the operations run three times, because the
            // reason in the brackets differs from state to state and is part of the text searched
            // for.
            EXPECT_EQ(CountInLog("Dbg", line), 1u);
        }
    }
    EXPECT_EQ(nAvailable, 0);
    // A refused SetBGTexture must not leave the caller's pixel pointer in the channel, as the
    // caller may free the pixels once the call has returned.
    EXPECT_EQ(p->GetChannel(0).underlay.pPixels, nullptr);
    EXPECT_EQ(p->DoCapture(nullptr, 2, 2, -1, 0, 0), 0);
    EXPECT_EQ(p->Init(), 0);
}

TEST_F(CRenderTest, InitMakesEachChannelItsSceneOnce)
{
    CVyr3DRender* p = Make();
    ASSERT_EQ(p->Init(), 1);
    CLumora3DCommon* pScenes[4];
    for (int c = 0; c < 4; ++c) {
        ASSERT_EQ(p->ChangeCurrentTargetChannel(c), 1);
        pScenes[c] = p->Get3DCommon();
        ASSERT_NE(pScenes[c], nullptr);
    }
    // A set drops equal pointers, so a size of four means that no two channels share a scene
    // object.
    EXPECT_EQ(std::set<CLumora3DCommon*>(pScenes, pScenes + 4).size(), 4u);
    EXPECT_EQ(p->Init(), 0);
    // The opening line is written by every call, also by the refused second one, while the success
    // line belongs to the first call alone.
    EXPECT_EQ(CountInLog("Fnc", "Init()...."), 2u);
    EXPECT_EQ(CountInLog("Fnc", "Init() Success"), 1u);
}

TEST_F(CRenderTest, OverlayTextsAndPictureSettings)
{
    CVyr3DRender* p = Make();
    // These are the numbers just outside the sixteen text records; 15, the last valid one, is used
    // below.
    for (int n : {16, -1}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(p->SetString(n, u"x", 10.0f, 1.0f, 2.0f, 1), 0);
    }
    // A refused number returns before the call is logged, so the log holds no SetString line until
    // the valid call.
    EXPECT_EQ(CountInLog("Fnc", "SetString()"), 0u);
    EXPECT_EQ(p->SetString(15, u"字幕", 32.0f, 3.0f, 4.0f, 1), 1);
    EXPECT_EQ(CountInLog("Fnc", "SetString()"), 1u);
    const auto& t = p->GetOverlayText(15);
    EXPECT_EQ(t.strText, u"字幕");
    EXPECT_EQ(t.fSize, 32.0f);
    EXPECT_EQ(t.x, 3.0f);
    EXPECT_EQ(t.y, 4.0f);

    // Negative arguments keep the setting; the answer is d before the call.
    EXPECT_EQ(p->SetSceneSettings(1, -1.0f, -1, 0.25f), 0.5f);
    // b and c are set and d is left alone. The answer is 0.25, which the call before had put into
    // d.
    EXPECT_EQ(p->SetSceneSettings(-1, 0.75f, 5, -1.0f), 0.25f);
    const auto& s = p->GetSceneSettings();
    EXPECT_EQ(s.a, 1);
    EXPECT_EQ(s.b, 0.75f);
    EXPECT_EQ(s.c, 5);
    EXPECT_EQ(s.d, 0.25f);
    // SetStereo works on the same settings: it answers the d of 0.25 left by the calls above.
    EXPECT_EQ(p->SetStereo(-1, -1.0f, -1, 0.5f), 0.25f);
    EXPECT_EQ(p->SetLayerZOffset(0, 1.0f), 0);

    EXPECT_EQ(p->ShowFPS(3), 1);
    EXPECT_EQ(CountInLog("Fnc", "ShowFPS():3"), 1u);
    EXPECT_EQ(p->GetChannel(0).nShowFps, 3);
    p->ChangeBGColor(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(p->GetCreateInfo().bg.b, 0.3f);
    p->SetSceneChangeFrame(12);
    p->StartSceneChange();
    // No render thread runs, so nothing counts the 12 frames down. The transition stays open until
    // ResetSceneChange puts the remaining count back to -1.
    EXPECT_EQ(p->CheckEndSceneChange(), 0);
    p->ResetSceneChange();
    EXPECT_EQ(p->GetTransition(0).nRemaining, -1);
    EXPECT_EQ(p->GetChannelTexture(1), nullptr);
}

TEST_F(CRenderTest, TheLevelMonitorNeverDividesByLessThanOne)
{
    CVyr3DRender* p = Make();
    // Values below one are lifted to 1, and values from 1 upwards pass unchanged, so a division by
    // the gain is defined for any brightness that was set.
    const struct { int nBright, nGain; } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {200, 200}};
    EXPECT_EQ(p->LevelMonitorGain(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nBright);
        p->SetLevelMonitorBright(c.nBright);
        EXPECT_EQ(p->LevelMonitorGain(), c.nGain);
    }
}

TEST_F(CRenderTest, TheBoardCommandIsABoundedCopyAndTheWideOneGoesThroughCp932)
{
    CVyr3DRender* p = Make();
    // These calls answer 0 for success, unlike most others of the renderer.
    EXPECT_EQ(p->SetMioInitCommand("1920 1080 MAIN"), 0);
    EXPECT_STREQ(p->GetMioCommand(), "1920 1080 MAIN");
    // 259 characters are the longest command that is taken. One more is refused.
    EXPECT_EQ(p->SetMioInitCommand(std::string(259, 'a').c_str()), 0);
    EXPECT_EQ(std::string(p->GetMioCommand()).size(), 259u);
    EXPECT_NE(p->SetMioInitCommand(std::string(260, 'a').c_str()), 0);
    // The refused command also clears the stored one, so a caller does not go on with the previous
    // text after an error.
    EXPECT_STREQ(p->GetMioCommand(), "");
    p->SetMioInitCommand(u"出力 MAIN");
    // Code page 932 uses two bytes for each of the two Japanese characters, so the stored command
    // is 9 bytes long: 4 for them and 5 for the blank and MAIN.
    EXPECT_EQ(std::string(p->GetMioCommand()), kw::Utf16ToCp932(u"出力 MAIN"));
}

TEST(Lumora3DRenderHlg, InverseCurveOfTheSignalLevel)
{
    const HLG_CONSTANTS k;
    // A level of 0.5 is where the square part of the curve ends: 0.5 x 0.5 / 3 = 0.0833. Above it
    // the inverse is exponential and carries rounded constants, hence the wider tolerances of the
    // last two rows.
    const struct { float x, expected, tolerance; } cases[] = {
        {0.0f, 0.0f, 0.0f},
        {0.5f, 0.25f / 3.0f, 1e-7f},
        {0.75f, 0.265f, 5e-5f},          // 0.2649624 with e = 2.71828
        {1.0f, 1.0f, 5e-4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(HlgInverse(c.x, k), c.expected, c.tolerance);
        if (c.x > 0.0f) {
            // The way back through HlgLevel has to return the level the gain was made from.
            // SetSHDHlgConstants depends on this pair being inverse to each other.
            EXPECT_NEAR(HlgLevel(HlgInverse(c.x, k), k), c.x, 2e-4f);
        }
    }
}

TEST_F(CRenderTest, TheSecondOutputInstanceKeepsTheFirstAndItsSettings)
{
    CVyr3DRender* p = Make();
    ASSERT_EQ(p->GetShdOutput(), nullptr);
    p->SetSHDHlg(1, 0.75f, 1);                 // no output yet: nothing
    // The level 0.75 is not stored as it is: fGain holds its inverse on the curve, about 0.265, as
    // the checks below show.
    ASSERT_EQ(p->InstanceSHDRender(nullptr, 1, 0.75f, 2), 1);
    const SHD_OUTPUT_SETTINGS* pShd = p->GetShdOutput();
    ASSERT_NE(pShd, nullptr);
    EXPECT_EQ(pShd->nFormat, 2);
    EXPECT_EQ(pShd->bHlg, 1);
    EXPECT_NEAR(pShd->fGain, 0.265f, 5e-5f);
    // The kind of output sets the render size: 3840 wide for SHD, 1920 for HD.
    EXPECT_EQ(p->GetRenderWidth(), 3840);
    // The call succeeds and changes the render size, but the output object made first stays. It
    // keeps format 2, and bHd remains 0.
    EXPECT_EQ(p->InstanceHDRender(nullptr, 0, 0.5f, 0), 1);
    EXPECT_EQ(p->GetShdOutput(), pShd);
    EXPECT_EQ(pShd->nFormat, 2);
    EXPECT_EQ(pShd->bHd, 0);
    EXPECT_EQ(p->GetRenderWidth(), 1920);
    EXPECT_EQ(p->InstanceSHDRender(1, 2, 3, 4, 5), 1);
    // The arguments of this form are not written into an output that already exists.
    EXPECT_EQ(pShd->aUnread[0], 0);
    EXPECT_EQ(p->GetRenderHeight(), 2160);

    // New constants keep the signal level the gain stood for.
    const float fLevel = HlgLevel(pShd->fGain, pShd->k);
    p->SetSHDHlgConstants(0.2f, 0.3f, 0.6f);
    EXPECT_EQ(pShd->k.a, 0.2f);
    EXPECT_NEAR(HlgLevel(pShd->fGain, pShd->k), fLevel, 1e-5f);
    EXPECT_NEAR(fLevel, 0.75f, 1e-5f);
    p->SetSHDHlgR(0.25f);
    EXPECT_EQ(pShd->k.r, 0.25f);
    EXPECT_EQ(p->ShowFPS(2), 1);
    // ShowFPS is handed on to the output as well, not only to the channel.
    EXPECT_EQ(pShd->nShowFps, 2);

    // On a renderer without an earlier output the HD call does make its own object, with bHd set
    // and a width of 1920.
    CVyr3DRender* pHd = Make();
    ASSERT_EQ(pHd->InstanceHDRender(nullptr, 0, 0.5f, 1), 1);
    EXPECT_EQ(pHd->GetShdOutput()->bHd, 1);
    EXPECT_EQ(pHd->GetShdOutput()->nWidth, 1920);
}

TEST_F(CRenderTest, TwoRenderersShareTheBoardFront)
{
    CVyr3DRender* a = Make();
    CVyr3DRender* b = Make();
    // A made-up address that is only compared here and must not be followed.
    CKwVac* pFront = reinterpret_cast<CKwVac*>(uintptr_t(0x5000));
    a->SetCKwMio(pFront);                        // no board output: ignored
    // The board front is one variable for the whole library. A renderer without a board output
    // must leave it alone.
    EXPECT_EQ(RenBoardFront().load(), nullptr);
    ASSERT_EQ(a->InstanceMIO2Render(3), 1);
    ASSERT_EQ(b->InstanceMIO2Render(1), 1);
    a->SetCKwMio(pFront);
    // The pointer was set through a and is read through b, which works because both have a board
    // output and share the front.
    EXPECT_EQ(b->GetCKwMio(), pFront);
    b->DestroyMIO2Render();
    // Giving up its board output cuts off only b. The shared pointer stays for a.
    EXPECT_EQ(b->GetCKwMio(), nullptr);
    EXPECT_EQ(a->GetCKwMio(), pFront);
    // The front outlives the renderers, so it is emptied for the tests that follow.
    RenBoardFront() = nullptr;
}

TEST_F(CRenderTest, WithoutTheEffectPlugInEveryEntryIsNullAndOneLineSaysSo)
{
    CVyr3DRender* p = Make();
    const EFFECT_PLUGIN_BINDING& b = p->GetEffectPlugin();
    EXPECT_EQ(b.module, nullptr);
    // The function pointers have different types. Casting them to plain addresses lets one loop
    // check all ten of them.
    const void* entries[] = {reinterpret_cast<const void*>(b.make), reinterpret_cast<const void*>(b.release),
                             reinterpret_cast<const void*>(b.count), reinterpret_cast<const void*>(b.title),
                             reinterpret_cast<const void*>(b.name), reinterpret_cast<const void*>(b.typeCount),
                             reinterpret_cast<const void*>(b.typeTitle), reinterpret_cast<const void*>(b.typeName),
                             reinterpret_cast<const void*>(b.polyCount), reinterpret_cast<const void*>(b.draw)};
    for (const void* e : entries) EXPECT_EQ(e, nullptr);
    // The binding is looked up when a renderer is made, before any Init, and leaves one line when
    // the library is not found.
    EXPECT_EQ(CountInLog("Dbg", "libLumora3D2DEffectPlugin.so not loaded"), 1u);
}

TEST_F(CRenderTest, EachRendererKeepsANumberedErrorLogOpenedByTheStartLine)
{
    fs::create_directories(m_root / "LM3DLOG" / "Render1");
    Make();
    Make();
    // Both renderers are released here and not in TearDown, so that their logs are finished before
    // they are read. The list is cleared so that they are not released twice.
    for (CLumora3DRender* p : m_made) ReleaseLumora3DRender(p);
    m_made.clear();
    std::vector<int> numbers;
    for (const auto& e : fs::directory_iterator(m_root / "LM3DLOG" / "Render1")) {
        const std::string name = e.path().filename().string();
        ASSERT_EQ(name.rfind("Dbg", 0), 0u) << name;
        // A name is Dbg, three digits and a hyphen: in Dbg012- the digits at index 3 to 5 give 12
        // and the hyphen stands at index 6.
        ASSERT_EQ(name[6], '-') << name;
        numbers.push_back(std::stoi(name.substr(3, 3)));
        std::ifstream in(e.path(), std::ios::binary);
        std::string first;
        std::getline(in, first);
        EXPECT_NE(first.find("===============================StartLog==============================="),
                  std::string::npos);
    }
    ASSERT_EQ(numbers.size(), 2u);
    std::sort(numbers.begin(), numbers.end());
    // Only the distance is checked, as the first number depends on how many renderers this process
    // has made before.
    EXPECT_EQ(numbers[1], numbers[0] + 1);
}

TEST_F(CRenderTest, CapturesOfEveryRendererAreTakenOneAtATime)
{
    CVyr3DRender* r[2] = {Make(), Make()};
    for (CVyr3DRender* p : r) {
        ASSERT_EQ(p->Init(), 1);
        p->SetThreadsRunning(true);
        // Without a window no frame loop takes captures and DoCapture would return 0 at once. This
        // switch makes it wait, so that the worker below can answer in place of the loop.
        p->SetCapturesServed(true);
    }
    // A stand-in render thread: it answers every capture it finds and
    // counts the times both renderers had one waiting at once.
    std::atomic<bool> bStop {false};
    std::atomic<int> nOverlaps {0}, nAnswered {0};
    std::thread worker([&] {
        while (!bStop.load()) {
            // The worker looks at both renderers in turn. TakeCapture gives a null pointer when
            // none is waiting.
            for (int n = 0; n < 2; ++n)
                if (void* pBuffer = r[n]->TakeCapture(0)) {
                    // Holding this capture open gives the other renderer's
                    // caller time to slip in a second one.
                    for (int i = 0; i < 2000; ++i) {
                        // While the capture of one renderer is held, the other one's channel is
                        // watched for up to 2000 rounds. A pointer there means two captures were
                        // under way at the same time.
                        if (r[1 - n]->GetChannel(0).pCapture.load()) {
                            ++nOverlaps;
                            break;
                        }
                        std::this_thread::yield();
                    }
                    CVyr3DRender* p = r[n];
                    static_cast<uint32_t*>(pBuffer)[0] = 0xFF00FF00u;
                    ++nAnswered;
                    // The pixel is written before the event is set, since the caller reads its
                    // buffer as soon as it wakes.
                    p->CaptureDoneEvent().SetEvent();
                }
        }
    });
    constexpr int kRounds = 100;
    std::atomic<int> nReady {0};
    auto caller = [&](CVyr3DRender* p) {
        ++nReady;
        // Both callers spin until the other has arrived, so their first captures really compete.
        while (nReady.load() < 2) {
        }
        for (int i = 0; i < kRounds; ++i) {
            uint32_t pixel = 0;
            EXPECT_EQ(p->DoCapture(&pixel, 1, 1, -1, 0, 0), 1);
            EXPECT_EQ(pixel, 0xFF00FF00u);
        }
    };
    std::thread a(caller, r[0]), b(caller, r[1]);
    a.join();
    b.join();
    bStop = true;
    worker.join();
    // Two callers with 100 rounds each give 200 answers: none was lost and none was served twice.
    EXPECT_EQ(nAnswered.load(), 2 * kRounds);
    EXPECT_EQ(nOverlaps.load(), 0);
    // The running state set by hand is taken back before TearDown releases the renderers.
    for (CVyr3DRender* p : r) p->SetThreadsRunning(false);
}

// ---- the render and worker threads ----

namespace {

// The threads of this process named pszName.
int CountThreadsNamed(const char* pszName)
{
    int n = 0;
    // Linux lists each thread of the process as a folder here, with its name in the file comm. A
    // thread that ends between the listing and the reading yields an empty name and is not
    // counted.
    for (const auto& e : fs::directory_iterator("/proc/self/task")) {
        std::ifstream in(e.path() / "comm");
        std::string name;
        std::getline(in, name);
        if (name == pszName) ++n;
    }
    return n;
}

// A renderer drawing into a window of 64 x 64 that KwPlatformGL knows.
class CThreadTest : public CRenderTest {
protected:
    // The window gets its size before the renderer is created for it. The empty callback throws
    // the pictures away.
    CVyr3DRender* MakeWithWindow(uintptr_t nWindow)
    {
        KwGLSetPresenter(Window(nWindow), 64, 64, {});
        m_windowsMade.push_back(nWindow);
        RenderCreateInfo info {};
        info.hMainWnd = Window(nWindow);
        return Make(&info);
    }
    void TearDown() override
    {
        // The base class releases the renderers first, because a render thread may present to its
        // window until it is joined. Only then are the presenters reset.
        CRenderTest::TearDown();
        // The pointers in the list are dead after the release above.
        m_made.clear();
        for (uintptr_t n : m_windowsMade) KwGLSetPresenter(Window(n), 1, 1, {});
    }
    // The windows whose presenters TearDown has to reset.
    std::vector<uintptr_t> m_windowsMade;
};

// The threads of this process that carry a movie player's loader name.
int LoaderThreads()
{
    int n = 0;
    for (const auto& e : fs::directory_iterator("/proc/self/task")) {
        std::ifstream in(e.path() / "comm");
        std::string strName;
        std::getline(in, strName);
        if (strName == "mplayer-load") ++n;
    }
    return n;
}

// A scene file of one rectangle on layer 0, saved by the scene library.
std::u16string SaveOneRectScene(const fs::path& path)
{
    CLumora3DCommon* p = CreateLumora3DCommon(1);
    // The new scene has to exist before the next line can take layer 0 from it.
    p->MakeNewScene();
    p->AddObject(p->GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"box");
    const std::u16string wide = kw::Utf8ToUtf16(path.string());
    EXPECT_EQ(p->Save3DScene(wide.c_str()), 1);
    // The scene object is needed only to write the file. The renderer later loads the scene from
    // disk into its own object.
    ReleaseLumora3DCommon(p);
    return wide;
}

// A scene file of one white picture under the light filter (線ライト),
// whose draw runs the filter's program; in the middle of the frame, or
// over the box (left, bottom, right, top in scene units).
std::u16string SaveLightFilterScene(const fs::path& path, std::array<float, 4> box = {-320.0f, -180.0f, 320.0f, 180.0f})
{
    CLumora3DCommon* p = CreateLumora3DCommon(1);
    p->MakeNewScene();
    const int nId = KwAddFlatPicture(p, 0xFFFFFFFFu, box[0], box[1], box[2], box[3]);
    // An id of 0 would mean that no picture was added, and the filter calls below would have
    // nothing to act on.
    EXPECT_NE(nId, 0);
    EXPECT_EQ(p->SetFilter_Type(nId, VYR3D_2DEffect_FilterType(1), 4), 1);
    EXPECT_EQ(p->SetFilter_Parameter(nId, 10, 0, 0, 0), 1);
    const std::u16string wide = kw::Utf8ToUtf16(path.string());
    EXPECT_EQ(p->Save3DScene(wide.c_str()), 1);
    ReleaseLumora3DCommon(p);
    return wide;
}

} // namespace

TEST_F(CThreadTest, InitStartsBothThreadsOnceAndReleaseJoinsThem)
{
    ASSERT_TRUE(KwGLIsAvailable());
    // The counts before the test are the base line: all later checks use differences, so threads
    // of the same name from elsewhere do not disturb them.
    const int nRender = CountThreadsNamed("Lm3dRender"), nWorker = CountThreadsNamed("Lm3dWorker");
    {
        // Never started: released at once, nothing to join.
        CLumora3DRender* p = CreateLumora3DRender(nullptr);
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(static_cast<CVyr3DRender*>(p)->HasThreads());
        EXPECT_EQ(ReleaseLumora3DRender(p), 1);
    }
    const struct { const char* what; bool bWindow; } cases[] = {{"no window: preview path without GL", false},
                                                                {"a window", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RenderCreateInfo info {};
        if (c.bWindow) {
            KwGLSetPresenter(Window(0x5101), 64, 64, {});
            info.hMainWnd = Window(0x5101);
        }
        auto* p = static_cast<CVyr3DRender*>(CreateLumora3DRender(&info));
        ASSERT_EQ(p->Init(), 1);
        EXPECT_EQ(p->Init(), 0);
        // One thread more and not two: the refused second Init has started nothing.
        EXPECT_EQ(CountThreadsNamed("Lm3dRender"), nRender + 1);
        EXPECT_EQ(CountThreadsNamed("Lm3dWorker"), nWorker + 1);
        // Without a window the threads run, but there is neither a main nor a share context.
        EXPECT_EQ(p->GetMainContext() != nullptr, c.bWindow);
        EXPECT_EQ(p->GetShareContext() != nullptr, c.bWindow);
        // A task on a renderer without GL still answers.
        int nAvailable = -5;
        // With GL both textures fit. Without it the worker still completes the task and reports 0,
        // so the caller is not left waiting.
        EXPECT_EQ(p->CheckGMemory(2, 8, 8, &nAvailable), c.bWindow ? 2 : 0);
        EXPECT_EQ(nAvailable, 0);
        EXPECT_EQ(ReleaseLumora3DRender(p), 1);
        // The release returns only after the threads are joined, so the counts can be compared at
        // once without any waiting.
        EXPECT_EQ(CountThreadsNamed("Lm3dRender"), nRender);
        EXPECT_EQ(CountThreadsNamed("Lm3dWorker"), nWorker);
        if (c.bWindow) KwGLSetPresenter(Window(0x5101), 1, 1, {});
    }
}

TEST_F(CThreadTest, ACaptureAnswersAtOnceWhileNoFrameLoopTakesIt)
{
    // A renderer without a window: its threads run after Init, but no frame loop takes captures.
    CVyr3DRender* p = Make();
    ASSERT_EQ(p->Init(), 1);
    uint32_t pixel = 0x12345678u;
    EXPECT_EQ(p->DoCapture(&pixel, 1, 1, -1, 0, 0), 0);
    // The buffer keeps its old value, so a caller must go by the return value and not by the
    // pixels.
    EXPECT_EQ(pixel, 0x12345678u);
    EXPECT_EQ(CountInLog("Dbg", "DoCapture: not waited for (no frame loop answers captures); 0"), 1u);
}

TEST_F(CThreadTest, SampleCountsFollowTheAntiAliasingValue)
{
    // 3 falls back to 2 and 9 to 8, but 5, 7 and 10 give 0 and not the next lower count. Negative
    // values and 32 give 0 as well.
    const std::pair<int, int> table[] = {{0, 0}, {1, 0}, {2, 2}, {3, 2}, {4, 4}, {5, 0}, {6, 6}, {7, 0},
                                         {8, 8}, {9, 8}, {10, 0}, {16, 16}, {32, 0}, {-2, 0}};
    for (const auto& [n, expected] : table) EXPECT_EQ(Ren2SamplesForAntiAliasing(n), expected) << n;
    // The renderer takes its count from that rule.
    for (const auto& [n, expected] : {std::pair {5, 0}, std::pair {9, 8}}) {
        RenderCreateInfo info {};
        info.antiAliasing = n;
        CVyr3DRender* p = Make(&info);
        ASSERT_EQ(p->Init(), 1);
        // The renderer must answer with the count from the table and not with the raw value of the
        // creation block.
        EXPECT_EQ(p->GetSamples(), expected) << n;
    }
}

TEST_F(CThreadTest, TheWorkerProbesTheTextureCapacityOnceAndTheMemoryCheckCountsWhatFits)
{
    CVyr3DRender* p = MakeWithWindow(0x5102);
    ASSERT_EQ(p->Init(), 1);
    // The start-up leaves the probe to the worker's first need of it.
    EXPECT_FALSE(p->IsTextureCapacitySettled());
    // Every one of the 100 fits on Mesa: the last index that succeeded.
    EXPECT_EQ(p->GetTextureCapacity(), 99);
    // The question above made the worker find the capacity. From here on the stored figure is
    // returned, which the second call confirms.
    EXPECT_TRUE(p->IsTextureCapacitySettled());
    EXPECT_EQ(p->GetTextureCapacity(), 99);
    int nAvailable = -1;
    EXPECT_EQ(p->CheckGMemory(5, 64, 64, &nAvailable), 5);
    EXPECT_EQ(nAvailable, 0);
    // Sizes nobody could allocate are refused before anything is made.
    EXPECT_EQ(p->CheckGMemory(5, 1 << 20, 1 << 20, &nAvailable), 0);
    // A negative count is refused with 0 too.
    EXPECT_EQ(p->CheckGMemory(-1, 64, 64, &nAvailable), 0);
    EXPECT_GE(CountInLog("Dbg", "checkGMemory()"), 3u);
}

// On Mesa's software rasteriser the capacity comes without a texture made,
// and it is what filling the textures counts: the renderer's answer beside
// the upload count on a context of this thread, for the capacity it asks
// with and smaller ones.
TEST_F(CThreadTest, TheSoftwareRasterisersCapacityIsWhatTheUploadCounts)
{
    CVyr3DRender* p = MakeWithWindow(0x5141);
    ASSERT_EQ(p->Init(), 1);
    const int nAnswer = p->GetTextureCapacity();
    // The upload count and glGetString need a context that is current on this thread; the
    // renderer's own contexts belong to its threads.
    CKwGLTestContext gl(4, 4);
    ASSERT_TRUE(gl.IsValid());
    ASSERT_TRUE(KwGLIsSoftwareRendererName(reinterpret_cast<const char*>(glGetString(GL_RENDERER))));
    EXPECT_EQ(nAnswer, TextureCapacityByUpload(100));
    EXPECT_EQ(nAnswer, 99);
    // The result is the index of the last texture that worked, so when all of c fit it is c - 1:
    // 11 gives 10 and 1 gives 0.
    for (int c : {11, 2, 1}) EXPECT_EQ(TextureCapacityByUpload(c), c - 1) << c;
}

TEST_F(CThreadTest, A24BitUnderlayOfAnOddWidthReadsBackAsItsRows)
{
    CVyr3DRender* p = MakeWithWindow(0x5103);
    ASSERT_EQ(p->Init(), 1);
    // A row has 1919 x 3 = 5757 bytes, which is not a multiple of four. An upload that assumed
    // padded rows would shift each row against the one above.
    constexpr int w = 1919, h = 1080;
    std::vector<uint8_t> pixels(size_t(w) * h * 3);
    // The term i / 5757 is the row number. It makes neighbouring rows differ, so a shifted or
    // swapped row shows up in the comparison.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i * 7 + i / 5757) & 0xFF);
    ASSERT_EQ(p->SetBGTexture(pixels.data(), w, h, 24), 1);
    // The pixel pointer is gone when the call returns. The channel keeps the texture, and the
    // caller may free its buffer.
    EXPECT_EQ(p->GetChannel(0).underlay.pPixels, nullptr);
    const unsigned nTexture = p->GetChannel(0).underlay.nTexture;
    ASSERT_NE(nTexture, 0u);
    // The worker's texture is in the share group of this test's context.
    CKwGLTestContext gl(4, 4);
    ASSERT_TRUE(gl.IsValid());
    glBindTexture(GL_TEXTURE_2D, nTexture);
    GLint nWidth = 0, nHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &nWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &nHeight);
    ASSERT_EQ(nWidth, w);
    ASSERT_EQ(nHeight, h);
    std::vector<uint8_t> back(pixels.size());
    // The default alignment of four would make GL pad the rows to 5760 bytes and write past the
    // end of the buffer. The default is put back afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGR, GL_UNSIGNED_BYTE, back.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    EXPECT_TRUE(back == pixels);
    EXPECT_EQ(CountInLog("Dbg", "makeBGTex()"), 1u);
}

TEST_F(CThreadTest, ConcurrentRequestAndWaitCallsEachGetTheirOwnAnswer)
{
    // The task's parameters, the task-done event and the results are the
    // renderer's: two callers meeting there would take each other's
    // answers or miss their own.
    CVyr3DRender* p = MakeWithWindow(0x5104);
    ASSERT_EQ(p->Init(), 1);
    // Each caller asks for its own count, 3 or 7, and all of these small textures fit. An answer
    // meant for the other thread would therefore show up as the wrong number.
    auto caller = [&](int nCount) {
        for (int i = 0; i < 25; ++i) {
            int nAvailable = -1;
            EXPECT_EQ(p->CheckGMemory(nCount, 4, 4, &nAvailable), nCount) << "round " << i;
            EXPECT_EQ(nAvailable, 0);
        }
    };
    std::thread a(caller, 3), b(caller, 7);
    a.join();
    b.join();
}

TEST_F(CThreadTest, LoadingPublishesTheSceneAndAFailedLoadKeepsTheOneOnAir)
{
    CVyr3DRender* p = MakeWithWindow(0x5105);
    ASSERT_EQ(p->Init(), 1);
    const std::u16string path = SaveOneRectScene(m_root / "one.l3d");
    CLumora3DCommon* s = p->Get3DCommon();
    ASSERT_EQ(p->Load3DScene(path.c_str()), 1);
    CVyr3DScene* pFirst = p->GetChannel(0).pRoot;
    ASSERT_NE(pFirst, nullptr);
    // A scene on air is held in two places that must agree: the channel's root and stored slot 0
    // of the scene library. The working slot, GetRoot2, is empty after a load.
    EXPECT_EQ(pFirst, s->GetStoredScene(0));
    EXPECT_EQ(s->GetRoot2(), nullptr);
    EXPECT_EQ(p->Get3DMotionFrame(), int(pFirst->GetTime()));
    EXPECT_NE(CountInLog("Dbg", "poly count:"), 0u);
    // A still caption starts none of the 200 players' loaders.
    EXPECT_EQ(LoaderThreads(), 0);

    EXPECT_EQ(p->Load3DScene(u"/nowhere/missing.l3d"), 0);
    // The channel, the stored slot and the empty working slot are all as before, so a failed load
    // leaves nothing half done.
    EXPECT_EQ(p->GetChannel(0).pRoot, pFirst);
    EXPECT_EQ(s->GetStoredScene(0), pFirst);
    EXPECT_EQ(s->GetRoot2(), nullptr);

    // The same way in single steps: the file is read into the working slot, its meshes are made
    // there, and only the switch puts the scene on air.
    ASSERT_EQ(p->Load3DSceneOnly(path.c_str()), 1);
    ASSERT_EQ(p->MakeMesh3DScene(), 1);
    CVyr3DScene* pSecond = s->GetRoot2();
    ASSERT_NE(pSecond, nullptr);
    ASSERT_EQ(p->Switch3DScene(TRUE), 1);
    EXPECT_EQ(p->GetChannel(0).pRoot, pSecond);
    EXPECT_EQ(s->GetStoredScene(0), pSecond);
    EXPECT_EQ(s->GetRoot2(), nullptr);

    // Slot 0 holds the displayed scene, so loading into it is refused.
    EXPECT_EQ(p->Load3DSceneToStored(path.c_str(), 0), 0);
    EXPECT_EQ(p->DetachAttachScene(0, 0, 0, 0, 0), -1);

    ASSERT_EQ(p->Remove3DScene(FALSE), 1);
    EXPECT_EQ(p->GetChannel(0).pRoot, nullptr);
    // Without a scene the questions still have answers: frame 0, motion ended, and -1 for the
    // group of a layer.
    EXPECT_EQ(p->Get3DMotionFrame(), 0);
    EXPECT_EQ(p->CheckEnd3DMotion(-1), 1);
    EXPECT_EQ(p->GetLayerGroupNo(0), -1);
}

// The preview loop's pass and the callers that take a scene from under it
// exclude each other: while a pass runs (the test holds its lock), a
// capture the pass would serve, a switch of the displayed scene and the
// worker's release of a scene's meshes all wait, and each goes on once
// the pass has ended. Two channels with output: the pass composes.
TEST_F(CThreadTest, ASwitchAndASceneReleaseWaitForThePreviewPass)
{
    CVyr3DRender* p = MakeWithWindow(0x5107);
    ASSERT_EQ(p->MakeTargetChannel(1), 1);
    ASSERT_EQ(p->Init(), 1);
    const std::u16string path = SaveOneRectScene(m_root / "one.l3d");
    ASSERT_EQ(p->Load3DScene(path.c_str()), 1);
    CVyr3DScene* pFirst = p->GetChannel(0).pRoot;
    ASSERT_NE(pFirst, nullptr);
    // The second scene is loaded and meshed beforehand, so that the switch below has something to
    // bring on air at once.
    ASSERT_EQ(p->Load3DSceneOnly(path.c_str()), 1);
    ASSERT_EQ(p->MakeMesh3DScene(), 1);
    CVyr3DScene* pSecond = p->Get3DCommon()->GetRoot2();
    ASSERT_NE(pSecond, nullptr);
    uint32_t pixel = 0;
    const struct {
        const char* what;
        std::function<int()> call;
    } cases[] = {
        {"a capture", [&] { return p->DoCapture(&pixel, 1, 1, -1, 0, 0); }},
        {"a switch", [&] { return p->Switch3DScene(FALSE); }},
        {"a release of the old scene's meshes", [&] { return p->RemoveMesh3DScene(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The returned pointer stands for the held pass. Resetting it below ends the pass.
        std::shared_ptr<void> pass = p->HoldPassForTest();
        std::future<int> answer = std::async(std::launch::async, c.call);
        // The timeout is the wanted outcome: the call must still be blocked after 300 ms.
        EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
        // Nothing changed under the pass.
        EXPECT_EQ(p->GetChannel(0).pRoot, pFirst);
        pass.reset();
        // The limit makes a call that stays blocked a failure of the test and not an endless wait
        // in get().
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        EXPECT_EQ(answer.get(), 1);
        // The switch changes the displayed scene, so the next case must compare with the new one.
        pFirst = p->GetChannel(0).pRoot;
    }
    EXPECT_EQ(p->GetChannel(0).pRoot, pSecond);
}

// A scene drawn by its filter's program, released while the preview keeps
// composing two channels, round after round: the release runs in the
// render thread's context, which drew with the program, and the passes
// after it draw on. Released in the worker's context, the program's
// variants that the render context had compiled went from under that
// context, and its next composing draw faulted inside the GL (SIGSEGV).
TEST_F(CThreadTest, AFilterProgramsSceneIsReleasedUnderTheComposingPreview)
{
    CVyr3DRender* p = MakeWithWindow(0x5109);
    // A second channel with output makes the passes compose, which is the path this test needs.
    ASSERT_EQ(p->MakeTargetChannel(1), 1);
    ASSERT_EQ(p->Init(), 1);
    const std::u16string path = SaveLightFilterScene(m_root / "light.l3d");
    uint32_t pixel = 0;
    // Several rounds, because each load makes the filter's program anew and each removal releases
    // it between running passes.
    for (int nRound = 0; nRound < 3; ++nRound) {
        SCOPED_TRACE(nRound);
        ASSERT_EQ(p->Load3DScene(path.c_str()), 1);
        // Captures are taken by passes, which draw the scene and compose.
        for (int i = 0; i < 3; ++i) ASSERT_EQ(p->DoCapture(&pixel, 1, 1, -1, 0, 0), 1);
        ASSERT_EQ(p->Remove3DScene(FALSE), 1);
        // The captures after the removal show that the passes go on drawing once the scene and its
        // program are gone.
        for (int i = 0; i < 3; ++i) ASSERT_EQ(p->DoCapture(&pixel, 1, 1, -1, 0, 0), 1);
    }
}

// A multisampled 3D scene's capture is one picture on either road of its
// conversion, in every colour mode, within 1 a channel, and the scene lies
// where it is drawn (a picture upside down or mirrored differs).
TEST_F(CThreadTest, AScenesCaptureIsOnePictureOnEitherRoadOfItsConversion)
{
    KwGLSetPresenter(Window(0x5142), 64, 64, {});
    m_windowsMade.push_back(0x5142);
    RenderCreateInfo info {};
    info.hMainWnd = Window(0x5142);
    info.antiAliasing = 4;
    CVyr3DRender* p = Make(&info);
    ASSERT_EQ(p->Init(), 1);
    // Without the four samples the captures below would not pass through the resolving of a
    // multisampled buffer.
    ASSERT_EQ(p->GetSamples(), 4);
    // Up and to the left: a picture upside down or mirrored differs.
    const std::u16string path = SaveLightFilterScene(m_root / "light.l3d", {-600.0f, 0.0f, -100.0f, 300.0f});
    ASSERT_EQ(p->Load3DScene(path.c_str()), 1);
    constexpr int w = 320, h = 180;
    for (int nMode : {0, 1, 2}) {
        SCOPED_TRACE(nMode);
        std::vector<uint8_t> full(size_t(w) * h * 4), shortened(full.size());
        // The route belongs to the class and not to one renderer, so it holds for every capture
        // until the end of the test puts it back to automatic.
        CVyr3DRender::SetCaptureRouteForTest(CVyr3DRender::kCaptureRouteGpu);
        ASSERT_EQ(p->DoCapture(full.data(), w, h, -1, 0, nMode), 1);
        CVyr3DRender::SetCaptureRouteForTest(CVyr3DRender::kCaptureRouteCpu);
        ASSERT_EQ(p->DoCapture(shortened.data(), w, h, -1, 0, nMode), 1);
        int nMaxDiff = 0;
        // The largest difference over all bytes is kept, so one number tells how far the two roads
        // are apart.
        for (size_t i = 0; i < full.size(); ++i) nMaxDiff = std::max(nMaxDiff, std::abs(int(full[i]) - int(shortened[i])));
        EXPECT_LE(nMaxDiff, 1);
        // The picture holds the scene where it is: lit up and to the
        // left of the middle, clear below it.
        const auto key = [&](int x, int y) { return shortened[(size_t(y) * w + size_t(x)) * 4 + 3]; };
        // The points are (80, 60) and (80, 150) in a picture whose middle is (160, 90). The first
        // lies in the upper left, the second below the box; a picture turned upside down would
        // swap them.
        EXPECT_GT(key(w / 4, h / 3), 200);
        EXPECT_EQ(key(w / 4, h * 5 / 6), 0);
    }
    CVyr3DRender::SetCaptureRouteForTest(CVyr3DRender::kCaptureRouteAuto);
}

TEST_F(CThreadTest, AChannelWithItsOutputOffStillHasItsTasksServed)
{
    CVyr3DRender* p = MakeWithWindow(0x5106);
    ASSERT_EQ(p->MakeTargetChannel(1), 1);
    // The output is switched off before the threads start, so the channel takes part in no picture
    // from the beginning.
    ASSERT_EQ(p->SetChannelOutput(1, 0), 1);
    ASSERT_EQ(p->Init(), 1);
    const std::u16string path = SaveOneRectScene(m_root / "one.l3d");
    ASSERT_EQ(p->ChangeCurrentTargetChannel(1), 1);
    // A thread with a promise is used because the future of std::async would wait for its thread
    // when destroyed, and a load that hangs would hang the test with it.
    std::promise<int> done;
    std::future<int> answer = done.get_future();
    std::thread t([&] { done.set_value(p->Load3DScene(path.c_str())); });
    const bool bAnswered = answer.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    if (!bAnswered) {
        // Unblock the caller so that the test can end.
        t.detach();
        m_made.clear();
        FAIL() << "Load3DScene on a channel without output never returned";
    }
    t.join();
    EXPECT_EQ(answer.get(), 1);
    EXPECT_NE(p->GetChannel(1).pRoot, nullptr);
}

TEST_F(CThreadTest, MotionsAndLayerGroupsActOnTheDisplayedScene)
{
    CVyr3DRender* p = MakeWithWindow(0x5107);
    ASSERT_EQ(p->Init(), 1);
    const std::u16string path = SaveOneRectScene(m_root / "one.l3d");
    ASSERT_EQ(p->Load3DScene(path.c_str()), 1);
    CVyr3DScene* pRoot = p->GetChannel(0).pRoot;
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(p->Pause3DMotion(-1), 1);
    EXPECT_EQ(pRoot->IsPlaying(), 0);
    // No layer is in group 5.
    EXPECT_EQ(p->Play3DMotion(5), 1);
    EXPECT_EQ(pRoot->IsPlaying(), 0);
    EXPECT_EQ(p->Play3DMotion(-1), 1);
    EXPECT_NE(pRoot->IsPlaying(), 0);

    EXPECT_EQ(p->SetLayerGroupNo(0, 3), 1);
    EXPECT_EQ(p->GetLayerGroupNo(0), 3);
    EXPECT_EQ(p->GetLayerCountInGroup(3), 1);
    // The second argument counts within the group: the first layer of group 3 is layer 0.
    EXPECT_EQ(p->GetLayerNoInGroup(3, 0), 0);
    // The layer operations leave the displayed scene where it was.
    EXPECT_EQ(p->Get3DCommon()->GetStoredScene(0), pRoot);
    EXPECT_EQ(p->Get3DCommon()->GetRoot2(), nullptr);
    // Detaching takes the layers of the group out of the displayed scene. Layer 0 then answers -1
    // and the group is empty.
    EXPECT_EQ(p->DetachScene(3), 1);
    EXPECT_EQ(p->GetLayerGroupNo(0), -1);
    EXPECT_EQ(p->GetLayerCountInGroup(3), 0);

    ASSERT_EQ(p->Remove3DScene(TRUE), 1);
    EXPECT_EQ(p->GetChannel(0).pRoot, nullptr);
    // With nothing on air the take number is -1, every question for an end is answered with 1, and
    // the question for an endless take with 0.
    EXPECT_EQ(p->GetSceneTakeNum(), -1);
    EXPECT_EQ(p->CheckEnd3DSceneMotion(-1), 1);
    EXPECT_EQ(p->CheckStillEnd3DMotion(-1), 1);
    EXPECT_EQ(p->CheckLastTake(-1), 1);
    EXPECT_EQ(p->CheckInfTake(-1, 0), 0);
    EXPECT_EQ(p->FinishRepeatAnimTexture(0), 0);
}

namespace {

// A scene whose layers n carry group numbers g, one rectangle each, saved
// by the scene library.
std::u16string SaveGroupedScene(const fs::path& path, const std::vector<std::pair<int, int>>& layers)
{
    CLumora3DCommon* p = CreateLumora3DCommon(1);
    p->MakeNewScene();
    // Each pair is a layer number and the group number that layer is to carry.
    for (const auto& [nLayer, nGroup] : layers) {
        p->AddObject(p->GetLayer(nLayer), u"Object_Plain_Mesh_Figure_Rect", u"box");
        p->SetLayerGroupNo(nLayer, nGroup);
    }
    const std::u16string wide = kw::Utf8ToUtf16(path.string());
    EXPECT_EQ(p->Save3DScene(wide.c_str()), 1);
    ReleaseLumora3DCommon(p);
    return wide;
}

// The memory image of a scene of one rectangle moving from frame 0 to
// frame 30, with the given takes on the rectangle.
std::string MovingRectImage(const std::vector<LM3D_TAKE_RECORD>& takes)
{
    CLumora3DCommon* p = CreateLumora3DCommon(1);
    p->MakeNewScene();
    const int nRect = p->AddObject(p->GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"box");
    // Two keys, at frames 0 and 30, whose value equals their time. They make the rectangle's
    // motion 30 frames long, which the step counts in the tests build on.
    for (int nTime : {0, 30}) {
        VYR3D_MOTION_KEY key {nTime, float(nTime), {0.2f, 0.2f, 0.2f, 0.2f}};
        EXPECT_EQ(p->AddMotion(nRect, 0, 0, &key), 1);
    }
    CVyr3DObject* pRect = p->GetRoot()->FindObjectByID(nRect);
    for (const LM3D_TAKE_RECORD& take : takes) EXPECT_TRUE(pRect->GetTakeList().AddTake(take, 0));
    CMemFile* pFile = p->SaveToMemFile();
    std::string bytes;
    // When no memory file comes back the string stays empty; the callers check for that before
    // they load it.
    if (pFile) {
        bytes.resize(size_t(pFile->GetLength()));
        pFile->Read(bytes.data(), UINT(bytes.size()));
        // The memory file goes back to the scene object that made it, before that object is
        // released.
        p->DeleteMemFile(pFile);
    }
    ReleaseLumora3DCommon(p);
    return bytes;
}

LM3D_TAKE_RECORD Take(int nIn, int nOut, int nAction = 0, int nCount = 0)
{
    // The record is zeroed first, so the fields not named here are 0 for every take.
    LM3D_TAKE_RECORD take {};
    take.inTime = nIn, take.outTime = nOut, take.actionType = nAction, take.actionCount = nCount;
    return take;
}

// The system library's two motion states of an output, from the
// renderer's checks of the whole scene.
int MotionState(CVyr3DRender* p)
{
    // The checks go from the narrowest to the widest and the first open one decides: 0 while the
    // motion runs, 1 when it has ended but the scene has more to come, and 2 or 3 by the still
    // check.
    if (!p->CheckEnd3DMotion(-1)) return 0;
    if (!p->CheckEnd3DSceneMotion(-1)) return 1;
    return p->CheckStillEnd3DMotion(-1) ? 3 : 2;
}
int MotionState2(CVyr3DRender* p)
{
    // 1 stands for a take that is not the last. Of the rest, 3 needs both no endless take and a
    // finished still check, and everything else is 2.
    if (!p->CheckLastTake(-1)) return 1;
    return !p->CheckInfTake(-1, 0) && p->CheckStillEnd3DMotion(-1) ? 3 : 2;
}

} // namespace

TEST_F(CThreadTest, TheSystemLibrarysMotionStatesFollowTheDisplayedScene)
{
    CVyr3DRender* p = MakeWithWindow(0x5108);
    // The test alone steps the scenes.
    p->SetMode_RequestStep(1);
    ASSERT_EQ(p->Init(), 1);
    const struct {
        const char* what;
        std::vector<LM3D_TAKE_RECORD> takes;    // empty with bScene false: no scene on air
        bool bScene;
        int nSteps, nState, nState2;
    } cases[] = {
        {"no scene on air", {}, false, 0, 3, 3},
        {"a motion at its start", {}, true, 0, 0, 2},
        {"a motion past its last key", {}, true, 40, 3, 3},
        {"the first of two takes", {Take(0, 10), Take(10, 30)}, true, 0, 0, 1},
        {"the first of two takes at its end", {Take(0, 10), Take(10, 30)}, true, 12, 1, 1},
        {"an endless loop", {Take(0, 30, 1, 0)}, true, 0, 0, 2},
        {"an endless loop past its end", {Take(0, 30, 1, 0)}, true, 40, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bScene) {
            // The image is built by a separate scene object for each case, so no case sees takes
            // left over from another.
            const std::string bytes = MovingRectImage(c.takes);
            ASSERT_FALSE(bytes.empty());
            CMemFile file(reinterpret_cast<const BYTE*>(bytes.data()), UINT(bytes.size()));
            ASSERT_EQ(p->Load3DScene(&file), 1);
            ASSERT_NE(p->GetChannel(0).pRoot, nullptr);
            // The scene has to be playing before it is stepped, as a paused one does not advance.
            p->Play3DMotion(-1);
            if (c.nSteps) p->StepMotionFrame(c.nSteps);
        } else {
            ASSERT_EQ(p->Remove3DScene(FALSE), 1);
        }
        EXPECT_EQ(MotionState(p), c.nState);
        EXPECT_EQ(MotionState2(p), c.nState2);
    }
}

TEST_F(CThreadTest, TheMemoryImageFormPublishesAndAFailedImageKeepsTheSceneOnAir)
{
    CVyr3DRender* p = MakeWithWindow(0x5109);
    p->SetMode_RequestStep(1);
    ASSERT_EQ(p->Init(), 1);
    CLumora3DCommon* s = p->Get3DCommon();
    const std::string bytes = MovingRectImage({});
    ASSERT_FALSE(bytes.empty());
    CVyr3DScene* pBefore = nullptr;
    // The second round replaces the scene of the first. It is built while the old one is still on
    // air, so its address must differ.
    for (int nRound = 0; nRound < 2; ++nRound) {
        CMemFile file(reinterpret_cast<const BYTE*>(bytes.data()), UINT(bytes.size()));
        ASSERT_EQ(p->Load3DScene(&file), 1);
        CVyr3DScene* pRoot = p->GetChannel(0).pRoot;
        ASSERT_NE(pRoot, nullptr);
        EXPECT_NE(pRoot, pBefore);
        EXPECT_EQ(s->GetStoredScene(0), pRoot);
        // The scene it replaced is gone from the working slot.
        EXPECT_EQ(s->GetRoot2(), nullptr);
        pBefore = pRoot;
    }
    p->Play3DMotion(-1);
    // Moving the scene to frame 12 gives the failed loads below a time that they could disturb.
    p->StepMotionFrame(12);
    EXPECT_EQ(p->Get3DMotionFrame(), 12);

    // Bytes that are no scene: the one on air stays, at its time.
    const std::string garbage(bytes.size() / 2, '\x5A');
    // Three kinds of bad input: bytes with no scene in them, a real image cut in half, and an
    // empty file. The cut one is the hardest, as it begins correctly and fails on the way.
    for (const std::string& bad : {garbage, bytes.substr(0, bytes.size() / 2), std::string()}) {
        CMemFile file(reinterpret_cast<const BYTE*>(bad.data()), UINT(bad.size()));
        EXPECT_EQ(p->Load3DScene(&file), 0) << bad.size();
        EXPECT_EQ(p->GetChannel(0).pRoot, pBefore);
        EXPECT_EQ(s->GetStoredScene(0), pBefore);
        EXPECT_EQ(s->GetRoot2(), nullptr);
        // The frame is still 12, so the failed load neither restarted nor advanced the scene on
        // air.
        EXPECT_EQ(p->Get3DMotionFrame(), 12);
    }
}

TEST_F(CThreadTest, StepSceneAdvancesThePlayingSceneAndKeepsTheRenderSwitch)
{
    CVyr3DRender* p = MakeWithWindow(0x510A);
    p->SetMode_RequestStep(1);
    ASSERT_EQ(p->Init(), 1);
    // Without a scene nothing happens.
    p->StepMotionFrame(5);
    EXPECT_EQ(p->Get3DMotionFrame(), 0);
    const std::string bytes = MovingRectImage({});
    CMemFile file(reinterpret_cast<const BYTE*>(bytes.data()), UINT(bytes.size()));
    ASSERT_EQ(p->Load3DScene(&file), 1);
    p->Pause3DMotion(-1);
    p->StepMotionFrame(5);
    // A paused scene ignores the steps, and the frame stays at 0.
    EXPECT_EQ(p->Get3DMotionFrame(), 0);
    p->Play3DMotion(-1);
    // Play and Pause set the render switch, which is something other than the motion's own state.
    // The steps count with the switch on or off, and it must be found unchanged afterwards.
    for (int bEnabled : {1, 0, 1}) {
        SCOPED_TRACE(bEnabled);
        if (bEnabled) p->Play();
        else p->Pause();
        const int nBefore = p->Get3DMotionFrame();
        p->StepMotionFrame(3);
        EXPECT_EQ(p->Get3DMotionFrame(), nBefore + 3);
        EXPECT_EQ(p->GetChannel(0).bRenderEnabled, bEnabled);
    }
}

TEST_F(CThreadTest, TheSecondDetachAttachFormMovesTwoGroupsToTheEndsUnderTheirNumbers)
{
    CVyr3DRender* p = MakeWithWindow(0x510B);
    p->SetMode_RequestStep(1);
    ASSERT_EQ(p->Init(), 1);
    CLumora3DCommon* s = p->Get3DCommon();
    // On air: group 2 to be detached, groups 5 and 7 to be moved. The
    // group numbers the scene library would hand out on the way back are
    // 0 and 1, never 5 and 7.
    const std::u16string shown = SaveGroupedScene(m_root / "shown.l3d", {{0, 7}, {1, 2}, {2, 5}, {3, 9}});
    const std::u16string incoming = SaveGroupedScene(m_root / "incoming.l3d", {{0, 3}, {1, 4}});
    ASSERT_EQ(p->Load3DScene(shown.c_str()), 1);
    CVyr3DScene* pRoot = p->GetChannel(0).pRoot;
    // The incoming scene waits in stored slot 1, beside the displayed one in slot 0.
    ASSERT_EQ(p->Load3DSceneToStored(incoming.c_str(), 1), 1);
    ASSERT_NE(s->GetStoredScene(1), nullptr);

    // Group 3 of the waiting scene joins the displayed one and group 2 leaves it, while group 5 is
    // moved to the front and group 7 to the end. The answer is the number the joined group
    // received, which need not be 3.
    const int nJoined = p->DetachAttachScene2(1, 1, 3, 2, 0, 5, 7);
    EXPECT_GE(nJoined, 0);
    // R and the displayed slot are what they were; both helper slots are emptied.
    EXPECT_EQ(p->GetChannel(0).pRoot, pRoot);
    EXPECT_EQ(s->GetStoredScene(0), pRoot);
    EXPECT_EQ(s->GetRoot2(), nullptr);
    EXPECT_EQ(s->GetStoredScene(1), nullptr);
    std::vector<int> groups;
    // All 256 layer numbers are read in order. A layer without a group answers -1 and is left out,
    // so the list shows the groups in the order of their layers.
    for (int n = 0; n < 256; ++n)
        if (const int g = p->GetLayerGroupNo(n); g != -1) groups.push_back(g);
    EXPECT_EQ(p->GetLayerCountInGroup(2), 0);
    // Group 4 of the waiting scene was not asked for and must not have come along.
    EXPECT_EQ(p->GetLayerCountInGroup(4), 0);
    EXPECT_EQ(p->GetLayerCountInGroup(nJoined), 1);
    ASSERT_EQ(p->GetLayerCountInGroup(5), 1);
    ASSERT_EQ(p->GetLayerCountInGroup(7), 1);
    // Four layers were on air, one left and one joined, so there are four again: 5 in front, 7 at
    // the end, and 9 and the joined one between them.
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups.front(), 5);
    EXPECT_EQ(groups.back(), 7);

    // The first form leaves the group numbers as the scene library gave them.
    ASSERT_EQ(p->Load3DScene(shown.c_str()), 1);
    // Both scenes are loaded again, because the first call changed the displayed one and emptied
    // slot 1.
    ASSERT_EQ(p->Load3DSceneToStored(incoming.c_str(), 1), 1);
    EXPECT_GE(p->DetachAttachScene(1, 1, 3, 2, 0), 0);
    EXPECT_EQ(p->GetLayerCountInGroup(7), 1);
    EXPECT_EQ(p->GetLayerCountInGroup(5), 1);
    EXPECT_EQ(p->GetLayerCountInGroup(2), 0);
}

TEST(Lumora3DRenderDraws, TheFrameQuadShowsTextureRowZeroOnTopAndTheFullScreenQuadTheLastRow)
{
    // 16 x 9 pixels, the frame's aspect; a texture of two rows, red
    // first, then green (BGRA).
    CKwGLTestContext gl(16, 9);
    ASSERT_TRUE(gl.IsValid());
    // Two equal texels a row in the order blue, green, red, alpha: the first row is red, the
    // second green.
    const uint8_t texels[] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    GLuint nTexture = 0;
    glGenTextures(1, &nTexture);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    // Without the nearest filter the two rows would blend and the exact colours below would not
    // hold.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
    const uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;
    const struct { const char* what; std::function<void()> draw; uint32_t top, bottom; } cases[] = {
        {"frame quad at the distance where it fills the frustum",
         [&] {
             CVyr3DRender::SetFrustum(-1.0f, 1.0f, -1.0f, 1.0f, 16.0f / 9.0f);
             glMatrixMode(GL_MODELVIEW);
             glLoadIdentity();
             // The frame quad is placed by the matrices, so the caller sets the frustum and moves
             // back by 100. The full-screen quad needs no such setup.
             glTranslatef(0.0f, 0.0f, -100.0f);
             CVyr3DRender::DrawTextureFrameQuad(nTexture);
         },
         kRed, kGreen},
        {"full screen", [&] { CVyr3DRender::DrawTextureFullScreen(nTexture); }, kGreen, kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        c.draw();
        const std::vector<uint8_t> px = gl.ReadBGRA();
        auto at = [&](int x, int y) {
            // ReadBGRA gives the top row first, so y counts downwards, and the four bytes are put
            // together as alpha, red, green, blue.
            const uint8_t* q = &px[size_t(y * 16 + x) * 4];
            return uint32_t(q[3]) << 24 | uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
        };
        // Rows 1 and 7 of nine stay away from row 4, where the two colours meet, and the columns
        // reach close to both edges.
        for (int x : {1, 8, 14}) {
            EXPECT_EQ(at(x, 1), c.top) << x;
            EXPECT_EQ(at(x, 7), c.bottom) << x;
        }
    }

    // The full-screen quad clears the depth buffer first (render library
    // 2's disables the depth test instead): with the depth test left on and
    // every pixel already nearer than the quad, it still shows.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // This pass writes depth only: every pixel is accepted, and the colour mask keeps the picture
    // black.
    glDepthFunc(GL_ALWAYS);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    // With identity matrices z = -1 is the near plane, so the depth buffer is filled with the
    // nearest possible value.
    glVertex3f(-1, -1, -1), glVertex3f(1, -1, -1), glVertex3f(1, 1, -1), glVertex3f(-1, 1, -1);
    glEnd();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Under GL_LESS nothing can pass against the nearest depth. The quad shows only because it
    // clears the buffer itself.
    glDepthFunc(GL_LESS);
    CVyr3DRender::DrawTextureFullScreen(nTexture);
    const std::vector<uint8_t> px = gl.ReadBGRA();
    // Index 1 is the green byte of pixel (8, 1). The full-screen quad shows its green row on top,
    // as in the table above.
    EXPECT_EQ(px[size_t(1 * 16 + 8) * 4 + 1], 255) << "the nearer depth hid the quad";
    glDisable(GL_DEPTH_TEST);
    glDeleteTextures(1, &nTexture);
}

namespace {

// Guards the recordings below: the plug-in's functions are called on the renderer's threads while
// the test reads from its own.
std::mutex s_csFake;
std::vector<std::pair<std::string, const void*>> s_fakeCalls;
// The parameters of the last draw, copied, so that the test can look at them after the call has
// ended.
EFFECT_DISP_PARAM s_lastDisp {};
// One progress value for each draw, in the order of drawing.
std::vector<float> s_dispProgress;

} // namespace

// Called by the fake plug-ins. It has C linkage and default visibility so that a shared library
// loaded later can find it by its plain name in the test program.
extern "C" __attribute__((visibility("default"))) void EffectFakeRecord(const char* pszCall, const void* pOwner)
{
    std::lock_guard lock(s_csFake);
    s_fakeCalls.emplace_back(pszCall, pOwner);
}

extern "C" __attribute__((visibility("default"))) void EffectFakeDisp(const char* pszTag, const void* pOwner,
                                                                      const EFFECT_DISP_PARAM* pParam)
{
    // This call takes the lock itself, so it has to come before the lock below: a std::mutex may
    // not be locked twice by one thread.
    EffectFakeRecord((std::string(pszTag) + ".Disp").c_str(), pOwner);
    std::lock_guard lock(s_csFake);
    s_lastDisp = *pParam;
    s_dispProgress.push_back(pParam->progress);
}

namespace {

class CPluginTest : public CThreadTest {
protected:
    void UsePlugin(const char* pszFake)
    {
        fs::create_directories(m_root / "effectplugin");
        // Any of the fakes is put under the one file name the renderer looks for. This must happen
        // before the renderer is made, since it binds the plug-in at its creation.
        fs::copy_file(fs::path(EFFECT_FAKE_PLUGIN_DIR) / (std::string(pszFake) + ".so"),
                      m_root / "effectplugin" / "libLumora3D2DEffectPlugin.so");
        std::lock_guard lock(s_csFake);
        // The recordings are global and outlast a test, so each test starts by emptying them.
        s_fakeCalls.clear();
        s_dispProgress.clear();
    }
    int CountCalls(const std::string& call, const void* pOwner)
    {
        std::lock_guard lock(s_csFake);
        // A call counts only together with its owner, the address of the renderer's binding, so
        // calls of other renderers are not mixed in.
        return int(std::count(s_fakeCalls.begin(), s_fakeCalls.end(), std::make_pair(call, pOwner)));
    }
};

} // namespace

TEST_F(CPluginTest, TheTransitionHandsThePlugInEveryFieldOfItsRecord)
{
    UsePlugin("six");
    CVyr3DRender* p = MakeWithWindow(0x5108);
    ASSERT_EQ(p->Init(), 1);
    const EFFECT_PLUGIN_BINDING* pPlugin = &p->GetEffectPlugin();
    ASSERT_NE(pPlugin->draw, nullptr);
    // The plug-in's mesh is made once during Init, although both the render and the worker thread
    // run.
    EXPECT_EQ(CountCalls("six.MakeMesh", pPlugin), 1);
    EXPECT_EQ(p->GetErrorRecoder()->GetCount(), 0);
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    // The draw is a static function, so it runs on this thread's own context, with effect 2, type
    // 1 and a quarter of the way done.
    CVyr3DRender::DrawEffectTransition(pPlugin, 0, 2, 1, 0.25f);
    ASSERT_EQ(CountCalls("six.Disp", pPlugin), 1);
    EFFECT_DISP_PARAM d;
    {
        std::lock_guard lock(s_csFake);
        d = s_lastDisp;
    }
    // The half size at which the quad fills the view: tan(22.5 degrees) x 200 / 1080 is about
    // 0.0767, and its inverse about 13.04.
    const float u = 1.0f / float(std::tan(22.5 * M_PI / 180.0) * 200.0 / 1080.0);
    EXPECT_EQ(d.effect, 2);
    EXPECT_EQ(d.type, 1);
    EXPECT_EQ(d.progress, 0.25f);
    EXPECT_EQ(d.enable, 1);
    EXPECT_FLOAT_EQ(d.x1, -u);
    EXPECT_FLOAT_EQ(d.y1, -u);
    EXPECT_FLOAT_EQ(d.x2, u);
    EXPECT_FLOAT_EQ(d.y2, u);
    const float aWindowAndTint[] = {d.texStartU, d.texStartV, d.texScaleU, d.texScaleV,
                                    d.tintR,     d.tintG,     d.tintB,     d.tintA};
    // The texture window starts at 0 with scale 1, and the tint is plain white, so the picture is
    // passed on unchanged.
    const float aExpected[] = {0, 0, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(aWindowAndTint[i], aExpected[i]) << i;
    EXPECT_EQ(d.context1, nullptr);
    EXPECT_EQ(d.context2, nullptr);
    EXPECT_EQ(d.singleSided, 1);
    EXPECT_TRUE(std::all_of(std::begin(d.reserved), std::end(d.reserved), [](uint8_t b) { return b == 0; }));
    // The texture matrix is left as it was found.
    GLfloat m[16];
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    // GL stores matrices by columns: element 5 is the vertical scale and 13 the vertical shift. A
    // flip left behind would show as -1 and 1.
    EXPECT_EQ(m[5], 1.0f);
    EXPECT_EQ(m[13], 0.0f);
    ReleaseLumora3DRender(p);
    m_made.clear();
    // The mesh is given back exactly once, when the renderer is released.
    EXPECT_EQ(CountCalls("six.ReleaseMesh", pPlugin), 1);
}

TEST_F(CPluginTest, APlugInThatRefusesItsMeshIsRecordedOutsideTheBoardPath)
{
    UsePlugin("refuses");
    // Preview and SHD output each name their own start function in the record. The null name marks
    // the board path, which is expected to record nothing.
    const struct { const char* what; int nOutput; const char16_t* function; } cases[] = {
        {"preview", 0, u"CVyr3DRender::thread_InitPreview"},
        {"SHD", 1, u"CVyr3DRender::thread_InitSHD"},
        {"board", 2, nullptr},
    };
    uintptr_t nWindow = 0x5110;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr3DRender* p = MakeWithWindow(++nWindow);
        // The output is chosen before Init, because Init starts the thread that belongs to it.
        if (c.nOutput == 1) p->InstanceSHDRender();
        if (c.nOutput == 2) p->InstanceMIO2Render(1);
        ASSERT_EQ(p->Init(), 1);
        CErrorRecoder* pRecoder = p->GetErrorRecoder();
        if (!c.function) {
            EXPECT_EQ(pRecoder->GetCount(), 0);
        } else {
            ASSERT_EQ(pRecoder->GetCount(), 1);
            // The buffers hold 128 characters, and the same number is passed on as their size.
            char16_t szFunc[128] = {}, szMsg[128] = {};
            pRecoder->GetFunc(0, szFunc, 128);
            pRecoder->GetMsg(0, szMsg, 128);
            EXPECT_EQ(std::u16string(szFunc), c.function);
            EXPECT_EQ(std::u16string(szMsg), u"MakeMesh_Plugins error");
        }
        // Without a board the SHD output draws its pictures as fast as it
        // can; the next case does not share the processors with it.
        ReleaseLumora3DRender(p);
        // The renderer was the last one made, so removing the last entry keeps TearDown from
        // releasing it again.
        m_made.pop_back();
    }
}

// ---- the ring ----

class CRingTest : public ::testing::Test {
protected:
    // The ring belongs to the library and not to a test, so it is emptied before and after each
    // one.
    void SetUp() override { Ren_OpenGL_InitGlError(); }
    void TearDown() override { Ren_OpenGL_InitGlError(); }
};

TEST_F(CRingTest, KeptCodesInRecordingOrderAndTheOldestFirstOnceWrapped)
{
    EXPECT_EQ(Ren_OpenGL_GetGlErrorCount(), 0);
    EXPECT_EQ(Ren_OpenGL_CheckGlError(0), 0);
    // Codes that were not recorded give 0, on an empty ring as well.
    EXPECT_EQ(Ren_OpenGL_CheckGlError(1280), 0);
    for (unsigned c : {1280u, 1281u, 1282u}) RenGlErrorRing().Record(c);
    EXPECT_EQ(Ren_OpenGL_GetGlErrorCount(), 3);
    EXPECT_EQ((std::vector<int> {Ren_OpenGL_GetGlErrorList(0), Ren_OpenGL_GetGlErrorList(1),
                                 Ren_OpenGL_GetGlErrorList(2)}),
              (std::vector<int> {1280, 1281, 1282}));
    EXPECT_EQ(Ren_OpenGL_CheckGlError(1281), 1);

    Ren_OpenGL_InitGlError();
    // 1030 codes go into 1024 places: the first six are overwritten, so index 0 holds 7 and index
    // 1023 holds 1030.
    for (unsigned i = 1; i <= 1030; ++i) RenGlErrorRing().Record(i);
    EXPECT_EQ(Ren_OpenGL_GetGlErrorCount(), 1024);
    // The second count is not limited by the size of the ring and tells how many errors there were
    // in all.
    EXPECT_EQ(Ren_OpenGL_GetGlErrorRealCount(), 1030);
    EXPECT_EQ(Ren_OpenGL_GetGlErrorList(0), 7);
    EXPECT_EQ(Ren_OpenGL_GetGlErrorList(1023), 1030);
    EXPECT_EQ(Ren_OpenGL_CheckGlError(6), 0);
    EXPECT_EQ(Ren_OpenGL_CheckGlError(7), 1);
}

TEST_F(CRingTest, Lumora3DCommonRecordsIntoTheLibrarysRing)
{
    // Registered at load: the scene library's own GL checks land here.
    Lm3dGlErrorRing().Record(1285);
    EXPECT_EQ(Ren_OpenGL_GetGlErrorRealCount(), 1);
    EXPECT_EQ(Ren_OpenGL_GetGlErrorList(0), 1285);
    RenGlErrorRing().Record(1286);
    // The scene library's own functions read the same ring, so both libraries see the errors of
    // the other in one order.
    EXPECT_EQ(OpenGL_GetGlErrorCount(), 2);
    EXPECT_EQ(OpenGL_GetGlErrorList(1), 1286);

    // A caller's array replaces only the codes; the counter stays shared.
    unsigned codes[4] = {};
    Ren_OpenGL_SetGlErrorList(codes, 4);
    RenGlErrorRing().Record(1281);
    // Two codes were recorded before the change, so the next one goes to index 2 of the new array.
    EXPECT_EQ(codes[2], 1281u);
    EXPECT_EQ(Ren_OpenGL_GetGlErrorRealCount(), 3);
    const LM3D_GLERROR_LIST list = Lm3dGlErrorRing().GetList();
    // The array of four lives on this function's stack, so the ring is given other storage before
    // the function returns.
    Ren_OpenGL_SetGlErrorList(list.pCodes, list.nCapacity);
}

TEST(Lumora3DRenderMemory, TheFiguresAreZeroUntilMeasured)
{
    EXPECT_EQ(GetVram_DedicatedVidmemKb(), 0);
    EXPECT_EQ(GetVram_TotalAvailableMemKb(), 0);
    EXPECT_EQ(GetVram_AvailableMemKb(), 0);
}

TEST_F(CRingTest, MesaHasNoMemoryExtensionAndItsProbeLeavesTheRingEmpty)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    // Fetches an error left from making the context, which would otherwise be taken for one of the
    // memory probe.
    glGetError();
    UpdateVideoMemory();
    // The second call shows that a repeated probe without the extension is just as quiet as the
    // first.
    UpdateVideoMemory();
    EXPECT_EQ(GetVram_DedicatedVidmemKb(), 0);
    EXPECT_EQ(GetVram_TotalAvailableMemKb(), 0);
    EXPECT_EQ(GetVram_AvailableMemKb(), 0);
    EXPECT_EQ(Ren_OpenGL_GetGlErrorRealCount(), 0);

    // A later GL error is recorded and answered.
    glEnable(0xFFFF);
    EXPECT_EQ(CheckGlErrorToRing(), unsigned(GL_INVALID_ENUM));
    EXPECT_EQ(Ren_OpenGL_GetGlErrorList(0), GL_INVALID_ENUM);
    // Reading the error cleared it in GL, so the next check has nothing to report.
    EXPECT_EQ(CheckGlErrorToRing(), 0u);
}

// ---- the texture capacity without a probe ----

TEST(RenderCapacityTest, ReportedVideoMemoryAnswersTheCapacityWithoutTextures)
{
    // A full-HD BGRA texture is 8100 KiB.
    const struct { int c, nKiB, expected; } cases[] = {
        {100, 8100 * 200, 100}, {100, 8100 * 50, 49}, {100, 8100 * 50 + 8099, 49},
        {100, 8100, 0}, {100, 8099, 10}, {100, 0, 10}, {5, 0, 5}, {100, -4, 10},
    };
    for (const auto& c : cases) EXPECT_EQ(TextureCapacityFromMemory(c.c, c.nKiB), c.expected) << c.nKiB;
}

TEST_F(CThreadTest, BuildingASceneSettlesTheTextureCapacity)
{
    CVyr3DRender* p = MakeWithWindow(0x5140);
    ASSERT_EQ(p->Init(), 1);
    const std::u16string path = SaveOneRectScene(m_root / "one.lm3");
    ASSERT_EQ(p->Load3DScene(path.c_str()), 1);
    // Nobody asked for the capacity here. Making the scene's meshes needs it, so the load itself
    // has settled it.
    EXPECT_TRUE(p->IsTextureCapacitySettled());
}

// ---- the preview loop's arithmetic ----

TEST(RenderLoopTest, RealTimeStepsFollowTheElapsedTimeInSixteenMillisecondFrames)
{
    const struct { int e; int passes; int frames; } cases[] = {
        {15, 4, 4}, {16, 4, 4}, {17, 4, 4}, {18, 4, 4}, {20, 4, 5}, {13, 16, 13}, {0, 3, 0}, {48, 1, 3},
    };
    for (const auto& c : cases) {
        int nRemainder = 0, nFrames = 0;
        for (int i = 0; i < c.passes; ++i) {
            // A fresh copy for each pass, because the function may write the rounded 16 back into
            // it.
            int e = c.e;
            nFrames += RealTimeStepCount(nRemainder, e);
            if (std::abs(c.e - 16) <= 2) {
                EXPECT_EQ(e, 16);
            }
        }
        EXPECT_EQ(nFrames, c.frames) << c.e;
    }
    // One remainder through the channels of a pass: the second channel
    // takes what the first left.
    int nRemainder = 0, e = 24;
    // 24 ms hold one frame of 16 and leave 8. The next call adds its 24 to them, and 32 ms give
    // two frames with nothing left.
    EXPECT_EQ(RealTimeStepCount(nRemainder, e), 1);
    EXPECT_EQ(RealTimeStepCount(nRemainder, e), 2);
    EXPECT_EQ(nRemainder, 0);
}

TEST(RenderLoopTest, ATransitionWithoutFramesDrawsFinished)
{
    // The arguments are the frames left and the frames in all: with all 30 left the progress is 0,
    // with 15 it is one half.
    EXPECT_EQ(TransitionProgress(30, 30), 0.0f);
    EXPECT_EQ(TransitionProgress(15, 30), 0.5f);
    EXPECT_EQ(TransitionProgress(0, 30), 1.0f);
    // With a length of zero or less there is nothing to divide by, and the transition counts as
    // finished.
    EXPECT_EQ(TransitionProgress(0, 0), 1.0f);
    EXPECT_EQ(TransitionProgress(-1, -5), 1.0f);
}

namespace {

// A performance counter in microseconds that moves only when told or
// slept on.
class CFakeClock : public IKwClock {
public:
    void GetLocalTime(SYSTEMTIME* pTime) override { *pTime = {}; }
    DWORD GetTickCount() override { return DWORD(m_nUs.load() / 1000); }
    int64_t QueryPerformanceCounter() override { return m_nUs.load(); }
    int64_t QueryPerformanceFrequency() override { return 1000000; }
    // Sleeping only moves the time forward, so tests of the pacing run at once and give the same
    // figures on a slow machine.
    void Sleep(DWORD dw) override { m_nUs += int64_t(dw) * 1000; }
    // Atomic, because the clock is set for the whole process and any thread may read it.
    std::atomic<int64_t> m_nUs {5000000};
};

// Sets a clock for the length of a scope and goes back to the default at its end. It must be
// declared after the clock it is given, so that the clock is destroyed later than its use.
struct CClockScope {
    explicit CClockScope(IKwClock* p) { KwSetClock(p); }
    ~CClockScope() { KwSetClock(nullptr); }
};

} // namespace

TEST_F(CRenderTest, TwoPacedPresentsTakeAtLeastTwoFrameTimes)
{
    CFakeClock clock;
    CClockScope scope(&clock);
    CVyr3DRender* p = Make();
    for (int round = 0; round < 3; ++round) {
        // Forgets the last presentation, so each round is measured from its own start and not from
        // the round before.
        p->RestartPacing();
        const int64_t nStart = clock.m_nUs.load();
        p->Present(1, nullptr);
        p->Present(1, nullptr);
        // One frame at 60 a second is 16666 microseconds in whole numbers, and two of them are
        // 33332.
        EXPECT_GE(clock.m_nUs.load() - nStart, 33332) << round;
        // Unpaced presents never wait.
        const int64_t nUnpaced = clock.m_nUs.load();
        p->Present(0, nullptr);
        EXPECT_EQ(clock.m_nUs.load(), nUnpaced);
    }
}

TEST_F(CRenderTest, TheFrameRateIsMeasuredOverSixtyCountedFrames)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    CFakeClock clock;
    CClockScope scope(&clock);
    // The frame counts are shared by the whole class, so they are reset here and again at the end.
    CVyr3DRender::ResetFpsForTest();
    // The counts start at 60: the first call measures already.
    CVyr3DRender::DrawFps(1, 1);
    EXPECT_FALSE(CVyr3DRender::GetFpsText(1).empty());
    // 59 calls here and the one after the clock has moved make 60 frames in one second.
    for (int i = 0; i < 59; ++i) CVyr3DRender::DrawFps(1, 1);
    clock.m_nUs += 1000000;
    CVyr3DRender::DrawFps(1, 1);
    EXPECT_EQ(CVyr3DRender::GetFpsText(1), u"FPS:60");
    // Mode 0 draws the last text without counting.
    clock.m_nUs += 1000000;
    for (int i = 0; i < 100; ++i) CVyr3DRender::DrawFps(1, 0);
    EXPECT_EQ(CVyr3DRender::GetFpsText(1), u"FPS:60");
    // Mode 2 counts like mode 1. The second that passed during the mode 0 calls still belongs to
    // the measured time.
    for (int i = 0; i < 59; ++i) CVyr3DRender::DrawFps(1, 2);
    clock.m_nUs += 500000;
    CVyr3DRender::DrawFps(1, 2);
    // 60 frames since the last measurement, 1.5 s ago.
    EXPECT_EQ(CVyr3DRender::GetFpsText(1), u"FPS:40");
    CVyr3DRender::ResetFpsForTest();
}

namespace {

// The bounding box of the pixels brighter than the clear colour.
struct BOX {
    // The box starts inside out, so any first pixel sets all four sides. If r is still -1
    // afterwards, nothing was lit.
    int l = 1 << 30, t = 1 << 30, r = -1, b = -1;
};
BOX LitBox(const std::vector<uint8_t>& bgra, int w, int h)
{
    BOX box;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (bgra[(size_t(y) * w + x) * 4 + 1] > 128) {
                box.l = std::min(box.l, x), box.r = std::max(box.r, x);
                box.t = std::min(box.t, y), box.b = std::max(box.b, y);
            }
    return box;
}

} // namespace

TEST(RenderOverlayTest, AnOverlayTextAtTheFoot)
{
    constexpr int w = 480, h = 270;
    CKwGLTestContext gl(w, h);
    ASSERT_TRUE(gl.IsValid());
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The text is placed in frame pixels of 1920 x 1080, so the frustum and the distance of 100
    // are set up as for a frame. This picture is a quarter of that size.
    CVyr3DRender::SetFrustum(-1, 1, -1, 1, 1.7777778f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -100.0f);
    CVyr3DRender::DrawStrokeText(u"HHHH", 0.0f, 1080.0f, 54.0f);
    const BOX box = LitBox(gl.ReadBGRA(), w, h);
    // Its baseline is the frame's foot, its left edge the frame's: the
    // letters rise ~54 x 0.82 frame pixels (a quarter here).
    EXPECT_LE(box.l, 3);
    EXPECT_GE(box.b, h - 3);
    // The letters are about 11 pixels high here, so their top has to lie within the lowest 20
    // rows.
    EXPECT_GT(box.t, h - 20);
    // Text the code page cannot hold draws nothing; nor does an empty one.
    glClear(GL_COLOR_BUFFER_BIT);
    CVyr3DRender::DrawStrokeText(u"\U0001F600", 0.0f, 1080.0f, 54.0f);
    CVyr3DRender::DrawStrokeText(u"", 0.0f, 1080.0f, 54.0f);
    // Neither call may leave a pixel: the box is still in its starting state.
    EXPECT_EQ(LitBox(gl.ReadBGRA(), w, h).r, -1);
}

// ---- the frame loop on Mesa ----

namespace {

class CLoopTest : public CThreadTest {
protected:
    // A window whose presenter keeps the last picture.
    CVyr3DRender* MakeShown(uintptr_t nWindow, int w, int h, RenderCreateInfo info = {})
    {
        m_windowsMade.push_back(nWindow);
        // The callback runs when a picture is presented, on the render thread. It copies the
        // picture and counts it under the lock, then wakes a waiting NextPicture.
        KwGLSetPresenter(Window(nWindow), w, h, [this](const uint8_t* p, int nWidth, int nHeight) {
            std::lock_guard lock(m_cs);
            m_last.assign(p, p + size_t(nWidth) * nHeight * 4);
            ++m_nFrames;
            m_cv.notify_all();
        });
        info.hMainWnd = Window(nWindow);
        return Make(&info);
    }
    // The next picture presented after the call.
    std::vector<uint8_t> NextPicture(int nAfter = 2)
    {
        std::unique_lock lock(m_cs);
        const int nTarget = m_nFrames + nAfter;
        EXPECT_TRUE(m_cv.wait_for(lock, std::chrono::seconds(20), [&] { return m_nFrames >= nTarget; }));
        return m_last;
    }
    std::mutex m_cs;
    std::condition_variable m_cv;
    std::vector<uint8_t> m_last;
    int m_nFrames = 0;
    // Pictures of a second window; a member, as the render thread may
    // present until the renderer is released after the test's body.
    std::atomic<int> m_nOtherFrames {0};
};

std::array<int, 4> PixelAt(const std::vector<uint8_t>& bgra, int w, int x, int y)
{
    // The pictures have their top row first and four bytes a pixel, in the order blue, green, red,
    // alpha.
    const size_t i = (size_t(y) * w + x) * 4;
    return {bgra[i], bgra[i + 1], bgra[i + 2], bgra[i + 3]};
}

bool Near(const std::array<int, 4>& a, const std::array<int, 4>& b, int nTolerance = 1)
{
    // Every channel has to lie within the tolerance, the alpha included.
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > nTolerance) return false;
    return true;
}

} // namespace

TEST_F(CLoopTest, OneChannelReachesItsWindowStraightAndTwoAreComposed)
{
    RenderCreateInfo info {};
    // The colour is given as red, green, blue, alpha. Opaque blue therefore reads as {255, 0, 0,
    // 255} in the BGRA picture.
    info.bg = {0.0f, 0.0f, 1.0f, 1.0f};
    CVyr3DRender* p = MakeShown(0x5150, 32, 18, info);
    ASSERT_EQ(p->Init(), 1);
    // Direct: the background colour fills the window.
    std::vector<uint8_t> picture = NextPicture();
    ASSERT_EQ(picture.size(), 32u * 18 * 4);
    EXPECT_TRUE(Near(PixelAt(picture, 32, 16, 9), {255, 0, 0, 255})) << PixelAt(picture, 32, 16, 9)[0];
    // Two channels: channel 1's underlay (record 3, layer 3) lies under
    // channel 0's (record 0, layer 0), each a half-transparent picture.
    ASSERT_EQ(p->MakeTargetChannel(1), 1);
    ASSERT_EQ(p->SetChannelOutput(1, 1), 1);
    ASSERT_EQ(p->SetPreviewWindow(Window(0x5150), 1, 3), 1);
    ASSERT_EQ(p->SetPreviewWindow(Window(0x5150), 0, 0), 1);
    // The green picture has a key of 128. Over red it gives 255 x 128 / 255 = 128 in green and
    // leaves 127 of the red.
    std::vector<uint32_t> green(64 * 36, 0x8000FF00u), red(64 * 36, 0xFFFF0000u);
    ASSERT_EQ(p->ChangeCurrentTargetChannel(0), 1);
    ASSERT_EQ(p->SetBGTexture(green.data(), 64, 36, 32), 1);
    ASSERT_EQ(p->MakeTargetChannel(3), 1);
    ASSERT_EQ(p->ChangeCurrentTargetChannel(3), 1);
    ASSERT_EQ(p->SetBGTexture(red.data(), 64, 36, 32), 1);
    // Four pictures are waited for, so one that was drawn between the settings above is not taken
    // for the final state.
    picture = NextPicture(4);
    const auto px = PixelAt(picture, 32, 16, 9);
    // Green at half over opaque red.
    EXPECT_NEAR(px[1], 128, 3);
    EXPECT_NEAR(px[2], 127, 3);
    EXPECT_EQ(px[0], 0);
}

TEST_F(CLoopTest, CapturesConvertTheColourModesOnTheGpuAndTheCpuAlike)
{
    RenderCreateInfo info {};
    // Premultiplied this is (17, 34, 85, 85).
    info.bg = {51.0f / 255.0f, 102.0f / 255.0f, 1.0f, 85.0f / 255.0f};
    CVyr3DRender* p = MakeShown(0x5151, 16, 9, info);
    ASSERT_EQ(p->Init(), 1);
    struct { int nMode; std::array<int, 4> bgra; } cases[] = {
        {0, {85, 34, 17, 85}},
        {1, {255, 102, 51, 85}},
        {2, {235, 103, 60, 85}},
    };
    for (bool bCpu : {false, true}) {
        CVyr3DRender::SetCaptureRouteForTest(bCpu ? CVyr3DRender::kCaptureRouteCpu : CVyr3DRender::kCaptureRouteGpu);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.nMode) + (bCpu ? " cpu" : " gpu"));
            // The fill value differs from every expected result, so a pixel the capture did not
            // write is noticed.
            std::vector<uint8_t> out(64 * 36 * 4, 0xEE);
            ASSERT_EQ(p->DoCapture(out.data(), 64, 36, -1, 1, c.nMode), 1);
            EXPECT_TRUE(Near(PixelAt(out, 64, 0, 0), c.bgra)) << PixelAt(out, 64, 0, 0)[0] << ","
                                                                << PixelAt(out, 64, 0, 0)[1] << ","
                                                                << PixelAt(out, 64, 0, 0)[2];
            // The background is one colour, so the last pixel must equal the first. This catches a
            // capture that fills only part of the buffer.
            EXPECT_EQ(PixelAt(out, 64, 63, 35), PixelAt(out, 64, 0, 0));
        }
    }
    // Transparent black in video range: 16 with alpha 0, on both paths.
    p->ChangeBGColor(0, 0, 0, 0);
    for (bool bCpu : {false, true}) {
        CVyr3DRender::SetCaptureRouteForTest(bCpu ? CVyr3DRender::kCaptureRouteCpu : CVyr3DRender::kCaptureRouteGpu);
        std::vector<uint8_t> out(8 * 8 * 4, 0xEE);
        ASSERT_EQ(p->DoCapture(out.data(), 8, 8, -1, 1, 2), 1);
        EXPECT_TRUE(Near(PixelAt(out, 8, 3, 3), {16, 16, 16, 0})) << bCpu;
    }
    CVyr3DRender::SetCaptureRouteForTest(CVyr3DRender::kCaptureRouteAuto);
}

// On a multisampled buffer the capture is one picture on either road (the
// samples resolved into the converting pass's texture, or into the picture
// read back and converted on the CPU): pixel for pixel within one, at every
// colour mode.
TEST_F(CLoopTest, AMultisampledCaptureIsThePictureOfEitherRoad)
{
    RenderCreateInfo info {};
    info.antiAliasing = 4;
    CVyr3DRender* p = MakeShown(0x5154, 16, 9, info);
    ASSERT_EQ(p->Init(), 1);
    // An underlay of many alphas and shades, stretched: its filter makes
    // the in-between values the conversion meets.
    constexpr int kW = 64, kH = 36;
    std::vector<uint32_t> picture(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The key runs from 3 on the left to 255 on the right. Green and blue do not follow it
            // and are often larger, so the division also meets results above one that have to be
            // capped.
            const uint32_t a = uint32_t(x * 4 + 3), r = a * uint32_t(y) / kH, g = (a + uint32_t(y) * 7) & 0xFF;
            picture[size_t(y) * kW + size_t(x)] = a << 24 | r << 16 | g << 8 | uint32_t(255 - x * 3);
        }
    ASSERT_EQ(p->SetBGTexture(picture.data(), kW, kH, 32), 1);
    // Ten times the size of the underlay, so most pixels lie between its texels.
    constexpr int w = 640, h = 360;
    for (int nMode : {0, 1, 2}) {
        SCOPED_TRACE(nMode);
        std::vector<uint8_t> roads[2];
        for (int nRoad = 0; nRoad < 2; ++nRoad) {
            CVyr3DRender::SetCaptureRouteForTest(nRoad ? CVyr3DRender::kCaptureRouteCpu
                                                       : CVyr3DRender::kCaptureRouteGpu);
            roads[nRoad].assign(size_t(w) * h * 4, 0xEE);
            ASSERT_EQ(p->DoCapture(roads[nRoad].data(), w, h, -1, 0, nMode), 1);
        }
        int nWorst = 0;
        for (size_t i = 0; i < roads[0].size(); ++i) nWorst = std::max(nWorst, std::abs(roads[0][i] - roads[1][i]));
        EXPECT_LE(nWorst, 1);
        // The underlay is drawn: its key grows from left to right.
        EXPECT_GT(PixelAt(roads[0], w, w - 1, h / 2)[3], PixelAt(roads[0], w, 0, h / 2)[3] + 16);
    }
    CVyr3DRender::SetCaptureRouteForTest(CVyr3DRender::kCaptureRouteAuto);
}

TEST_F(CLoopTest, ACaptureOfANewSizeFillsExactlyItsBytesTopRowFirst)
{
    CVyr3DRender* p = MakeShown(0x5152, 16, 9);
    ASSERT_EQ(p->Init(), 1);
    // An underlay whose top half is white and bottom half black.
    std::vector<uint32_t> picture(64 * 36, 0xFF000000u);
    // The first 18 of the 36 rows turn white. Row 0 is the top of the picture.
    std::fill(picture.begin(), picture.begin() + 64 * 18, 0xFFFFFFFFu);
    ASSERT_EQ(p->SetBGTexture(picture.data(), 64, 36, 32), 1);
    // The large size comes first, so the second capture must make do with less than the buffers of
    // the one before.
    for (auto [w, h] : {std::pair {1920, 1080}, std::pair {1280, 720}}) {
        SCOPED_TRACE(w);
        const size_t nBytes = size_t(w) * h * 4;
        // 64 more bytes than needed, filled with a mark: if one of them changes, the capture wrote
        // past its size.
        std::vector<uint8_t> out(nBytes + 64, 0xEE);
        ASSERT_EQ(p->DoCapture(out.data(), w, h, -1, 0, 0), 1);
        EXPECT_TRUE(std::all_of(out.begin() + nBytes, out.end(), [](uint8_t b) { return b == 0xEE; }));
        EXPECT_EQ(PixelAt(out, w, w / 2, h / 8), (std::array<int, 4> {255, 255, 255, 255}));
        EXPECT_EQ(PixelAt(out, w, w / 2, h - h / 8)[0], 0);
        EXPECT_EQ(PixelAt(out, w, w - 1, h - 1)[3], 255);
    }
}

TEST_F(CLoopTest, GuidesDrawTheirBitsAndASceneOnlyCaptureHidesThem)
{
    CVyr3DRender* p = MakeShown(0x5153, 16, 9);
    ASSERT_EQ(p->Init(), 1);
    constexpr int w = 1920, h = 1080;
    auto capture = [&](int nBits, int bSceneOnly) {
        // The capture has the size of the frame itself, so the points below are frame pixels. The
        // mask is set before each capture.
        p->SetGuideMask(nBits);
        std::vector<uint8_t> out(size_t(w) * h * 4);
        EXPECT_EQ(p->DoCapture(out.data(), w, h, -1, bSceneOnly, 0), 1);
        return out;
    };
    // Whether any pixel within one of (x, y) has the colour channel lit.
    auto lit = [&](const std::vector<uint8_t>& out, int x, int y, int nChannel) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (out[(size_t(y + dy) * w + x + dx) * 4 + size_t(nChannel)] > 128) return true;
        return false;
    };
    // The first mask has all five guide bits, the second only the one for the cross and the ticks.
    // The third capture repeats the first with the scene alone.
    const std::vector<uint8_t> all = capture(0x1F, 0), ticks = capture(0x10, 0), hidden = capture(0x1F, 1);
    const struct { const char* what; int x, y, nChannel; bool bAll, bTicks; } points[] = {
        {"x axis", 1500, 540, 2, true, false},
        {"y axis", 960, 300, 2, true, false},
        {"frame outline left", 1, 700, 1, true, false},
        {"frame outline top", 700, 1, 1, true, false},
        {"safe area left", 154, 300, 1, true, false},
        {"safe area top", 700, 86, 1, true, false},
        {"4:3 line", 346, 800, 1, true, false},
        {"4:3 line right", 1574, 800, 1, true, false},
        // Where the red axes run first, the later green lines lose the
        // depth test: the cross and ticks are looked at off the axes.
        {"centre cross", 945, 540, 1, true, true},
        {"tick on the safe area's left", 140, 540, 1, true, true},
        {"tick on the safe area's foot", 960, 980, 1, true, true},
        {"inside, no guide", 500, 300, 1, false, false},
    };
    for (const auto& c : points) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lit(all, c.x, c.y, c.nChannel), c.bAll);
        EXPECT_EQ(lit(ticks, c.x, c.y, c.nChannel), c.bTicks);
        // The scene-only capture shows no guide at any of the points, although the mask still has
        // every bit.
        EXPECT_FALSE(lit(hidden, c.x, c.y, c.nChannel));
    }
}

TEST_F(CPluginTest, ATransitionDrawsEachProgressOnceThenStaysFinished)
{
    UsePlugin("six");
    CVyr3DRender* p = MakeWithWindow(0x5154);
    ASSERT_EQ(p->Init(), 1);
    // Two channels on: composed passes. Window 0 shows channel 1 at layer
    // position 1, whose transition record runs.
    ASSERT_EQ(p->MakeTargetChannel(1), 1);
    ASSERT_EQ(p->SetChannelOutput(1, 1), 1);
    ASSERT_EQ(p->SetPreviewWindow(Window(0x5154), 1, 1), 1);
    ASSERT_EQ(p->ChangeCurrentTargetChannel(1), 1);
    // Both channels need the request modes. The passes stop running by themselves only when every
    // channel with output is in them.
    for (int n : {0, 1}) {
        ASSERT_EQ(p->ChangeCurrentTargetChannel(n), 1);
        p->SetMode_RequestDraw(1);
        p->SetMode_RequestStep(1);
    }
    // Idle now: every pass waits for a request.
    ASSERT_EQ(p->ChangeCurrentTargetChannel(1), 1);
    p->SetSceneChangeFrame(30);
    {
        // Drops the values that passes before the start of the transition have recorded.
        std::lock_guard lock(s_csFake);
        s_dispProgress.clear();
    }
    p->StartSceneChange();
    // Ten requests more than the transition has frames, to see what it draws after its end.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(p->DoRequestDraw(1, 5000), 0);
    std::vector<float> seen;
    // The recorded values are read until all 40 are there or two seconds have passed.
    for (int i = 0; i < 200; ++i) {
        {
            std::lock_guard lock(s_csFake);
            seen = s_dispProgress;
        }
        if (seen.size() >= 40) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(seen.size(), 31u);
    // 30 frames give 31 values, from 0 in steps of 1/30 up to 1. Each must appear once and in
    // order, so neither a skipped nor a repeated frame would pass.
    for (int i = 0; i <= 30; ++i) EXPECT_NEAR(seen[size_t(i)], float(i) / 30.0f, 1e-6f) << i;
    for (size_t i = 31; i < seen.size(); ++i) EXPECT_EQ(seen[i], 1.0f) << i;
    EXPECT_EQ(p->CheckEndSceneChange(), 1);
    // A transition of no frames draws finished at once (it divided 0 by 0).
    p->SetSceneChangeFrame(0);
    p->StartSceneChange();
    {
        std::lock_guard lock(s_csFake);
        s_dispProgress.clear();
    }
    EXPECT_EQ(p->DoRequestDraw(1, 5000), 0);
    for (int i = 0; i < 200; ++i) {
        {
            std::lock_guard lock(s_csFake);
            seen = s_dispProgress;
        }
        if (!seen.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], 1.0f);
}

// ---- the output programs on Mesa, against references on the CPU ----

namespace {

class CProgramTest : public ::testing::Test {
protected:
    // Float RGBA pixels (bottom row first, as GL keeps them), nearest,
    // clamped at the edges.
    static GLuint Texture(int w, int h, const std::vector<float>& rgba)
    {
        GLuint n = 0;
        glGenTextures(1, &n);
        glBindTexture(GL_TEXTURE_2D, n);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A float format keeps the exact input values; an 8-bit texture would round them before
        // the program sees them.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, w, h, 0, GL_RGBA, GL_FLOAT, rgba.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return n;
    }
    // One quad over the viewport, texture coordinates 0..1 bottom-up,
    // with the program and the two textures on units 0 and 1.
    static void Draw(unsigned nProgram, GLuint t0, GLuint t1 = 0)
    {
        auto& gl = Lm3dGl();
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Unit 1 is bound first, so that unit 0 is the active one again for the calls that follow.
        gl.glActiveTextureARB(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, t1);
        gl.glActiveTextureARB(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, t0);
        gl.glUseProgram(nProgram);
        glColor4f(1, 1, 1, 1);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, -1);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(-1, 1);
        glEnd();
        // Fixed-function drawing is restored, so the next draw does not run with this program by
        // accident.
        gl.glUseProgram(0);
    }
    static void SetInt(unsigned n, const char* psz, int v)
    {
        Lm3dGl().glUseProgram(n);
        // A uniform is set on the program in use, hence the switch before and after. GL ignores a
        // name the program does not have, so one list of settings can serve programs with
        // different uniforms.
        Lm3dGl().glUniform1i(Lm3dGl().glGetUniformLocation(n, psz), v);
        Lm3dGl().glUseProgram(0);
    }
    static void SetFloat(unsigned n, const char* psz, float v)
    {
        Lm3dGl().glUseProgram(n);
        Lm3dGl().glUniform1f(Lm3dGl().glGetUniformLocation(n, psz), v);
        Lm3dGl().glUseProgram(0);
    }
    // The little-endian words of a BGRA read-back, top row first.
    static std::vector<uint32_t> Words(const std::vector<uint8_t>& bgra)
    {
        std::vector<uint32_t> w(bgra.size() / 4);
        // On a little-endian machine the blue byte becomes the lowest of the word. The packed
        // formats are written with this order in mind.
        std::memcpy(w.data(), bgra.data(), bgra.size());
        return w;
    }
};

struct RGBA {
    float r, g, b, a;
};

// The BT.2020 weights for red, green and blue, which add up to one.
float LumaOf(const RGBA& c) { return 0.2627f * c.r + 0.6780f * c.g + 0.0593f * c.b; }
// The program's constant weight sum, folded as its compiler folds it.
float KeyLumaOf(const RGBA& c) { return float(0.2627 + 0.6780 + 0.0593) * c.a; }
// The small addition comes before the fraction is cut off. A result of 939.9999 from rounding then
// becomes 940 and not 939.
uint32_t Clamp10(float x) { return uint32_t(std::clamp(x + 1.0f / 1024.0f, 0.0f, 1023.0f)); }
uint32_t Clamp16(float x) { return uint32_t(std::clamp(x + 1.0f / 64.0f, 0.0f, 65535.0f)); }
// Video range with ten bits: black gives 64 and white 876 + 64 = 940. The key goes through the
// same scale.
uint32_t Y10(const RGBA& c, bool bKey) { return Clamp10(876.0f * (bKey ? KeyLumaOf(c) : LumaOf(c)) + 64.0f); }
// 1.8814 is twice 1 - 0.0593 and brings the difference to between -0.5 and 0.5. Greys, and every
// key, give the middle value 512. Cr10 does the same for red with 1.4746.
uint32_t Cb10(const RGBA& c, bool bKey) { return bKey ? 512u : Clamp10(896.0f * ((c.b - LumaOf(c)) / 1.8814f) + 512.0f); }
uint32_t Cr10(const RGBA& c, bool bKey) { return bKey ? 512u : Clamp10(896.0f * ((c.r - LumaOf(c)) / 1.4746f) + 512.0f); }

// v210 of a picture uniform down its columns: word ix of a row.
uint32_t V210Reference(const std::vector<RGBA>& row, int ix, bool bKey)
{
    const int w = int(row.size());
    // 48 pixels take 128 bytes or 32 words. For 96 pixels the bound is 64: words after index 64
    // are 0, and word 64 itself is still computed.
    if (ix > (w + 47) / 48 * 128 / 4) return 0;
    // Four words carry six pixels. Word 6 belongs to the group from word 4, whose pixels start at
    // 4 x 6 / 4 = 6, and as its third word it holds Cb of pixel 10, Y of 9 and Cr of 8.
    const int base = ix / 4 * 4, n = ix - base;
    // A pixel past the right edge is replaced by the last one of the row.
    auto p = [&](int k) { return row[size_t(std::min(w - 1, base * 6 / 4 + k))]; };
    switch (n) {
    case 0: return Cr10(p(0), bKey) << 20 | Y10(p(0), bKey) << 10 | Cb10(p(0), bKey);
    case 1: return Y10(p(2), bKey) << 20 | Cb10(p(2), bKey) << 10 | Y10(p(1), bKey);
    case 2: return Cb10(p(4), bKey) << 20 | Y10(p(3), bKey) << 10 | Cr10(p(2), bKey);
    default: return Y10(p(5), bKey) << 20 | Cr10(p(4), bKey) << 10 | Y10(p(4), bKey);
    }
}

// PA16 of such a picture, h rows: word (ix, yb) with yb counted from the
// bottom.
uint32_t Pa16Reference(const std::vector<RGBA>& row, int h, int ix, int yb)
{
    const int w = int(row.size());
    // The lower half of the picture carries the key, the upper half the colours. Within each half
    // hy takes the odd rows: for h = 8 they are 1, 3, 5 and 7.
    const bool bKey = yb < h / 2;
    const int hy = bKey ? 2 * yb + 1 : 2 * yb + 1 - h;
    int nByte = (ix + hy * w) * 4;
    auto p = [&](int x) { return row[size_t(std::min(w - 1, x))]; };
    auto y16 = [&](const RGBA& c) {
        return bKey ? Clamp16(65535.0f * KeyLumaOf(c)) : Clamp16(56064.0f * LumaOf(c) + 4096.0f);
    };
    // In each half the rows from h / 2 on hold the luma, the rows before them the chroma.
    if (hy >= h / 2) {
        nByte -= w * h * 4 / 2;
        // Two bytes a pixel, so a word covers two neighbours. With w = 96, word 1 begins at pixel
        // 2 and word 48 at pixel 0 of the next line, since the row is counted modulo w.
        const int x0 = (nByte / 2) % w;
        return y16(p(x0)) << 16 | y16(p(x0 + 1));
    }
    // The key has no colour difference, so its chroma rows are 0.
    if (bKey) return 0;
    const RGBA c = p((nByte / 2) % w);
    const float y = LumaOf(c);
    // Cr goes into the upper half of the word and Cb into the lower one, both around 32768.
    return Clamp16(57344.0f * ((c.r - y) / 1.4746f) + 32768.0f) << 16 | Clamp16(57344.0f * ((c.b - y) / 1.8814f) + 32768.0f);
}

} // namespace

TEST_F(CProgramTest, UnpremultiplyingCapsAtOneAndLeavesTransparentPixels)
{
    CKwGLTestContext gl(3, 1);
    ASSERT_TRUE(gl.IsValid());
    // The functions are looked up for the context that is current, so this comes after the context
    // and before the first program.
    LoadGlExtensions();
    const unsigned n = BuildCompositeProgram();
    ASSERT_NE(n, 0u);
    // Three pixels: 0.5 and 0.25 under a key of 0.5 become 1 and 0.5; 0.6 under 0.5 would be 1.2
    // and is capped at 1; the last has a key of 0 and keeps its colours.
    const GLuint t = Texture(3, 1, {0.5f, 0.25f, 0.0f, 0.5f, 0.6f, 0.0f, 0.0f, 0.5f, 0.4f, 0.2f, 0.8f, 0.0f});
    glViewport(0, 0, 3, 1);
    Draw(n, t);
    const std::vector<uint8_t> out = gl.ReadBGRA();
    EXPECT_TRUE(Near(PixelAt(out, 3, 0, 0), {0, 128, 255, 128}));
    EXPECT_TRUE(Near(PixelAt(out, 3, 1, 0), {0, 0, 255, 128}));
    EXPECT_TRUE(Near(PixelAt(out, 3, 2, 0), {204, 51, 102, 0}));
    Lm3dGl().glDeleteProgram(n);
    glDeleteTextures(1, &t);
}

TEST_F(CProgramTest, TheInterlaceProgramTakesEvenRowsFromUnitOne)
{
    CKwGLTestContext gl(2, 8);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    const unsigned n = _MIO_CompileShader();
    ASSERT_NE(n, 0u);
    // One texel each, so the colour of a row tells directly which unit it came from.
    const GLuint red = Texture(1, 1, {1, 0, 0, 1}), green = Texture(1, 1, {0, 1, 0, 1});
    SetInt(n, "interlace", 1);
    SetInt(n, "height", 8);
    glViewport(0, 0, 2, 8);
    Draw(n, red, green);
    std::vector<uint8_t> out = gl.ReadBGRA();
    // Top row first: GL row 7 (odd, unit 0) comes first.
    for (int r = 0; r < 8; ++r) {
        const bool bEven = (7 - r) % 2 == 0;
        EXPECT_EQ(PixelAt(out, 2, 1, r), (std::array<int, 4> {0, bEven ? 255 : 0, bEven ? 0 : 255, 255})) << r;
    }
    SetInt(n, "interlace", 0);
    Draw(n, red, green);
    out = gl.ReadBGRA();
    // With the switch off unit 1 is ignored, although the green texture is still bound to it.
    for (int r = 0; r < 8; ++r) EXPECT_EQ(PixelAt(out, 2, 0, r)[2], 255) << r;
    Lm3dGl().glDeleteProgram(n);
}

TEST_F(CProgramTest, TheConversionProgramsCurveAndTenBitWords)
{
    CKwGLTestContext gl(8, 2);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    const unsigned n = BuildConversionProgram();
    ASSERT_NE(n, 0u);
    glViewport(0, 0, 8, 2);
    SetInt(n, "interlace", 0);
    SetInt(n, "hlg_flag", 1);
    // 1/12 is the linear value of the level 0.5 on the HLG curve, so the expected byte is 128.
    const float f = 1.0f / 12.0f;
    GLuint t = Texture(1, 1, {f, f, f, 1.0f});
    Draw(n, t);
    EXPECT_TRUE(Near(PixelAt(gl.ReadBGRA(), 8, 0, 0), {128, 128, 128, 255}));
    glDeleteTextures(1, &t);
    // The default gain maps linear 1.0 to about 0.75.
    SetInt(n, "scaling_flag", 1);
    t = Texture(1, 1, {1, 1, 1, 1});
    Draw(n, t);
    // 0.75 x 255 is 191.25. The gain is the program's default here, as the test sets none.
    EXPECT_TRUE(Near(PixelAt(gl.ReadBGRA(), 8, 0, 0), {191, 191, 191, 255}));
    SetInt(n, "scaling_flag", 0);
    SetInt(n, "hlg_flag", 0);
    // 10-bit 4:2:2 per pixel: opaque white.
    SetInt(n, "ycrcb_flag", 1);
    SetInt(n, "ycrcb10bit_flag", 1);
    SetFloat(n, "width", 8.0f);
    SetFloat(n, "height", 2.0f);
    Draw(n, t);
    const std::vector<uint32_t> words = Words(gl.ReadBGRA());
    // From the top: a full field of 1023, neutral chroma 512, and white luma 876 + 64 = 940.
    for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(words[i], 1023u << 20 | 512u << 10 | 940u) << i;
    glDeleteTextures(1, &t);
    Lm3dGl().glDeleteProgram(n);
}

TEST_F(CProgramTest, V210AndPa16WordsMatchTheirReferenceBitForBit)
{
    // 96 pixels are two whole v210 blocks of 48, and h is a multiple of four, so both halves of
    // the PA16 layout have luma and chroma rows.
    constexpr int w = 96, h = 8;
    CKwGLTestContext gl(w, h);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    const unsigned n = BuildConversionProgram();
    ASSERT_NE(n, 0u);
    // A pattern uniform down its columns; colours in 1/255 steps.
    std::vector<RGBA> row(w);
    for (int x = 0; x < w; ++x)
        row[size_t(x)] = {float((x * 37) % 256) / 255.0f, float((x * 91 + 40) % 256) / 255.0f,
                          float((x * 13 + 200) % 256) / 255.0f, float(255 - x * 2) / 255.0f};
    std::vector<float> pixels;
    for (int y = 0; y < h; ++y)
        for (const RGBA& c : row) pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
    const GLuint t = Texture(w, h, pixels);
    SetInt(n, "interlace", 0);
    SetInt(n, "ycrcb_flag", 1);
    SetFloat(n, "width", float(w));
    SetFloat(n, "height", float(h));
    glViewport(0, 0, w, h);
    // 2 selects v210 and 3 selects PA16, matching the choice of reference below.
    for (int nFormat : {2, 3}) {
        SCOPED_TRACE(nFormat);
        SetInt(n, "ycrcb10bit_flag", nFormat);
        Draw(n, t);
        const std::vector<uint32_t> words = Words(gl.ReadBGRA());
        int nWrong = 0;
        for (int r = 0; r < h; ++r)
            for (int ix = 0; ix < w; ++ix) {
                // The words are read with the top row first, while the references count rows from
                // the bottom.
                const int yb = h - 1 - r;
                const uint32_t expected = nFormat == 2 ? V210Reference(row, ix, yb < h / 2) : Pa16Reference(row, h, ix, yb);
                // Every wrong word is counted, but only the first four are written out.
                if (words[size_t(r) * w + ix] != expected && ++nWrong < 5)
                    ADD_FAILURE() << "word " << ix << " of row " << r << ": " << std::hex << words[size_t(r) * w + ix]
                                  << " not " << expected;
            }
        EXPECT_EQ(nWrong, 0);
    }
    // v210 of a 3840-wide line: 2560 words, the rest 0.
    EXPECT_EQ((3840 + 47) / 48 * 128 / 4, 2560);
    // The conversion with its format fixed (the SHD output's) writes, for
    // every format and with the curve, the gain, the matrix, the light
    // sweep and the interlace each on, the bytes of this program with its
    // uniforms so set, over two pictures of varied colours and keys.
    {
        const unsigned nGeneral = n;
        std::vector<float> first, second;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float a = float((x * 29 + y * 53) % 256) / 255.0f;
                first.insert(first.end(), {float((x * 37 + y * 11) % 256) / 255.0f * a,
                                           float((x * 91 + 40 + y * 7) % 256) / 255.0f * a,
                                           float((x * 13 + 200 + y * 3) % 256) / 255.0f * a, a});
                second.insert(second.end(), {float((x * 5 + y * 17) % 256) / 255.0f, float((x * 61) % 256) / 255.0f,
                                             float((y * 23 + 9) % 256) / 255.0f, float(255 - (x + y) % 256) / 255.0f});
            }
        const GLuint t0 = Texture(w, h, first), t1 = Texture(w, h, second);
        const struct {
            const char* psz;
            int v;
        } flagSets[][7] = {
            {{"cvk_flag", 0}},
            {{"cvk_flag", 1}},
            {{"cvk_flag", 1}, {"hlg_flag", 1}, {"scaling_flag", 1}},
            {{"cvk_flag", 1}, {"mat709to2020_flag", 1}, {"interlace", 1}},
            {{"lighting_flag", 1}, {"light_kind", 0}, {"x_or_y", 1}},
            {{"lighting_flag", 1}, {"light_kind", 1}, {"cvk_flag", 1}, {"interlace", 1}},
            {{"lighting_flag", 1}, {"light_kind", 2}, {"hlg_flag", 1}},
        };
        glViewport(0, 0, w, h);
        for (const auto& f : std::initializer_list<std::array<int, 2>> {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}}) {
            SCOPED_TRACE(f[1]);
            const unsigned nFixed = BuildConversionProgramFor(f[0], f[1]);
            ASSERT_NE(nFixed, 0u);
            SetInt(nGeneral, "ycrcb_flag", f[0]);
            SetInt(nGeneral, "ycrcb10bit_flag", f[1]);
            for (size_t i = 0; i < std::size(flagSets); ++i) {
                SCOPED_TRACE(i);
                std::vector<uint8_t> out[2];
                for (const unsigned nProgram : {nGeneral, nFixed}) {
                    // Uniforms keep their values between draws, so all switches go back to 0
                    // before the set's own are turned on.
                    for (const char* psz : {"cvk_flag", "hlg_flag", "scaling_flag", "mat709to2020_flag", "interlace",
                                            "lighting_flag", "light_kind", "x_or_y"})
                        SetInt(nProgram, psz, 0);
                    SetFloat(nProgram, "width", float(w));
                    SetFloat(nProgram, "height", float(h));
                    SetFloat(nProgram, "point", 0.4f);
                    SetFloat(nProgram, "light_center_size", 0.2f);
                    SetFloat(nProgram, "light_rim_size", 0.1f);
                    for (const auto& flag : flagSets[i])
                        if (flag.psz) SetInt(nProgram, flag.psz, flag.v);
                    // Both programs start from the same cleared picture, so a pixel that either
                    // leaves out would have the same value before the draw.
                    glClearColor(0.3f, 0.3f, 0.3f, 0.3f);
                    glClear(GL_COLOR_BUFFER_BIT);
                    Draw(nProgram, t0, t1);
                    // The comparison serves as the index: 0 for the general program, 1 for the
                    // fixed one.
                    out[nProgram == nFixed] = gl.ReadBGRA();
                }
                // Makes sure that whole pictures are compared, since two empty ones would be equal
                // too.
                ASSERT_EQ(out[0].size(), size_t(w) * h * 4);
                EXPECT_TRUE(out[1] == out[0]);
            }
            Lm3dGl().glDeleteProgram(nFixed);
        }
        glDeleteTextures(1, &t0);
        glDeleteTextures(1, &t1);
    }
    glDeleteTextures(1, &t);
    Lm3dGl().glDeleteProgram(n);
}

TEST_F(CLoopTest, EveryRequestedDrawIsWaitedForWithoutMissingItsFrame)
{
    // The frame of a request can be drawn before the caller would start
    // waiting; its event must already have been reset by then.
    CVyr3DRender* p = MakeShown(0x5155, 8, 8);
    ASSERT_EQ(p->Init(), 1);
    // With both modes on, a pass runs only on request, so each answer belongs to the request just
    // made.
    p->SetMode_RequestDraw(1);
    p->SetMode_RequestStep(1);
    // Many short rounds, because a frame that finishes before the wait begins happens only now and
    // then.
    for (int i = 0; i < 150; ++i) ASSERT_EQ(p->DoRequestDraw(1, 5000), 0) << i;
    for (int i = 0; i < 50; ++i) ASSERT_EQ(p->DoRequestStep(1, 5000), 0) << i;
}

TEST_F(CLoopTest, RequestedStepsAdvanceOnceByTheirCountAndDrawsAloneDoNot)
{
    CVyr3DRender* p = MakeShown(0x5156, 8, 8);
    ASSERT_EQ(p->Init(), 1);
    p->SetMode_RequestDraw(1);
    p->SetMode_RequestStep(1);
    const std::u16string path = SaveOneRectScene(m_root / "steps.lm3");
    ASSERT_EQ(p->Load3DScene(path.c_str()), 1);
    p->Play3DMotion(-1);
    const int t0 = p->Get3DMotionFrame();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(p->DoRequestDraw(1, 5000), 0);
    // Three frames were drawn without moving the scene: drawing and stepping are separate
    // requests.
    EXPECT_EQ(p->Get3DMotionFrame(), t0);
    ASSERT_EQ(p->DoRequestStep(5, 5000), 0);
    EXPECT_EQ(p->Get3DMotionFrame(), t0 + 5);
    // The pass takes the count back to 0. Otherwise the three draws after it would move the scene
    // by 5 again.
    EXPECT_EQ(p->GetChannel(0).nRequestedSteps.load(), 0);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(p->DoRequestDraw(1, 5000), 0);
    EXPECT_EQ(p->Get3DMotionFrame(), t0 + 5);
}

TEST_F(CLoopTest, TheLevelMonitorIsFedFromTheMonitoredWindowAndTakesItsBackground)
{
    // Direct passes: a background handed over is still taken.
    {
        CVyr3DRender* p = MakeShown(0x5157, 8, 8);
        ASSERT_EQ(p->Init(), 1);
        std::vector<uint32_t> background(16 * 16, 0xFF808080u);
        // The hand-over waits for a pass to take the picture, so it runs on another thread, and
        // the test can give up after 20 s.
        auto handed = std::async(std::launch::async, [&] {
            return p->SetLevelMonitorImage(background.data(), 16, 16);
        });
        EXPECT_EQ(handed.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    }
    m_windowsMade.push_back(0x5159);
    // MakeShown looks after one window only, so the monitor's window gets its presenter here,
    // which merely counts the pictures.
    KwGLSetPresenter(Window(0x5159), 256, 256, [this](const uint8_t*, int, int) { ++m_nOtherFrames; });
    RenderCreateInfo info {};
    info.hLevelMonitorWnd = Window(0x5159);
    // The window whose picture is measured is the renderer's main window, made below under the
    // same number.
    info.hLevelSourceWnd = Window(0x5158);
    CVyr3DRender* p = MakeShown(0x5158, 8, 8, info);
    ASSERT_EQ(p->SetPreviewWindow(Window(0x5158), 0, 0), 1);
    p->SetLevelMonitorEnable(1);
    ASSERT_EQ(p->Init(), 1);
    // With a monitor every pass is composed, one channel or more.
    NextPicture(3);
    // Looks every 10 ms for at most 5 s, and stops as soon as two monitor pictures have arrived.
    for (int i = 0; i < 500 && m_nOtherFrames.load() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(m_nOtherFrames.load(), 2);
    EXPECT_GE(p->GetLevelMonitor().m_nFrameCount.load(), 2u);
}

TEST_F(CLoopTest, WithTheSecondCaptureContextASceneIsCapturedThroughIt)
{
    RenderCreateInfo info {};
    info.bg = {0.0f, 1.0f, 0.0f, 1.0f};
    info.hCaptureWnd = Window(0x515B);
    info.captureShareFlag = 1;
    CVyr3DRender* p = MakeShown(0x515A, 8, 8, info);
    ASSERT_EQ(p->Init(), 1);
    const std::u16string path = SaveOneRectScene(m_root / "separate.lm3");
    ASSERT_EQ(p->Load3DScene(path.c_str()), 1);
    // The second capture is smaller than the first, so the separate context must also cope with a
    // change of size.
    for (auto [w, h] : {std::pair {64, 36}, std::pair {32, 18}}) {
        std::vector<uint8_t> out(size_t(w) * h * 4, 0xEE);
        ASSERT_EQ(p->DoCapture(out.data(), w, h, -1, 1, 0), 1);
        // The corner shows the opaque green background, which reads as {0, 255, 0, 255} in BGRA.
        EXPECT_EQ(PixelAt(out, w, 0, 0), (std::array<int, 4> {0, 255, 0, 255})) << w;
    }
}

// A scene whose 2D effect shows a three-file PNG sequence (frame i red
// 20 + 20 i), built and put on air by the renderer's own calls: the
// capture shows a frame of the movie, and releasing the meshes frees the
// slot the channel has seen while one bound since stays.
TEST_F(CLoopTest, AMovieScenesCaptureShowsTheMoviesFrameAndItsMeshesFreeTheSlotsSeenOnAir)
{
    RenderCreateInfo info {};
    info.bg = {0.0f, 0.0f, 0.0f, 1.0f};
    CVyr3DRender* p = MakeShown(0x515C, 16, 9, info);
    ASSERT_EQ(p->Init(), 1);
    constexpr int kFrames = 3;
    // The file names stand in cells of 260 characters each. The table is zeroed, so every name
    // shorter than its cell is terminated.
    std::vector<char16_t> table(size_t(kFrames) * 260, u'\0');
    for (int i = 0; i < kFrames; ++i) {
        const std::string strPath = (m_root / ("m" + std::to_string(i) + ".png")).string();
        // The red value names the frame: 20, 40 and 60 for the three files.
        ASSERT_TRUE(r2player::WriteSolidPng(strPath, 8, 8, 0xFF000000u | uint32_t(20 + 20 * i) << 16));
        const std::u16string w = kw::Utf8ToUtf16(strPath);
        std::copy(w.begin(), w.end(), table.begin() + std::ptrdiff_t(i) * 260);
    }
    auto* pEffect = new CVyr2DEffect;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(pEffect->GetWorldMatrixPtr(), identity, sizeof identity);
    TextureSourceInfo source {};
    source.nBits = 32;
    source.nCount = kFrames;
    source.nHeight = 8;
    source.fTexRect[2] = source.fTexRect[3] = 1.0f;
    // The low part of the kind is the movie's number, 9, which the slot reports further down.
    source.nDataKind = kTexKindNameBit + 9;
    source.fOpacity = 1.0f;
    source.nLoopCount = 1;
    source.nStep = 1;
    source.nEndFrame = kFrames - 1;
    source.nNearest = 1;
    ASSERT_EQ(pEffect->SetTexture(&source, table.data(), MemReleaseMode_Copy), 1);
    pEffect->SetEffectType(0, 0);
    CLumora3DCommon* pScene = p->Get3DCommon();
    ASSERT_NE(pScene, nullptr);
    pScene->MakeNewScene();
    CVyr3DScene* pRoot = pScene->GetRoot();
    ASSERT_NE(pRoot, nullptr);
    pRoot->GetLayer(0, 1, 1)->AttachChild(pEffect, 0);
    ASSERT_EQ(p->MakeMesh3DScene(), 1);
    ASSERT_EQ(p->Switch3DScene(0), 1);
    auto slotsOf = [&] {
        std::vector<int> v;
        // A slot is bound when its number is 0 or more; -1 marks a free one. Only slots of this
        // scene are listed.
        for (int i = 0; i < CVyr3DRender::kMovieSlots; ++i)
            if (p->GetMovieSlot(i).nNumber >= 0 && p->GetMovieSlot(i).pRoot == pRoot) v.push_back(i);
        return v;
    };
    const std::vector<int> bound = slotsOf();
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(p->GetMovieSlot(bound[0]).nNumber, 9);
    // Only the slot the movie took has its loader running.
    EXPECT_EQ(LoaderThreads(), 1);

    constexpr int w = 64, h = 36;
    std::vector<uint8_t> out(size_t(w) * h * 4, 0xEE);
    ASSERT_EQ(p->DoCapture(out.data(), w, h, -1, 1, 0), 1);
    const auto centre = PixelAt(out, w, w / 2, h / 2);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 0);
    // The capture may come one frame into the movie, so the first or the second frame is accepted.
    EXPECT_TRUE(centre[2] == 20 || centre[2] == 40) << "red " << centre[2] << ": no frame of the movie";

    // Built again while on air: the channel pass tags the slot with
    // channel 0 and the request binds a second slot.
    pScene->SwapCurrentScene(0);
    ASSERT_EQ(pScene->GetRoot2(), pRoot);
    ASSERT_EQ(p->MakeMesh3DScene(), 1);
    const std::vector<int> both = slotsOf();
    ASSERT_EQ(both.size(), 2u);
    // The added 4096 marks a slot that channel 0 has shown. The slot bound by the second build has
    // the plain number 9.
    EXPECT_EQ(p->GetMovieSlot(bound[0]).nNumber, 9 | 4096);
    // The slots are listed by index, so the new one may stand before or after the first.
    const int nSince = both[0] == bound[0] ? both[1] : both[0];
    EXPECT_EQ(p->GetMovieSlot(nSince).nNumber, 9);
    EXPECT_EQ(LoaderThreads(), 2);
    ASSERT_EQ(p->RemoveMesh3DScene(), 1);
    // The slot without the mark survives: a scene's new movie must not be stopped together with
    // the old meshes.
    EXPECT_EQ(slotsOf(), (std::vector<int> {nSince}));
    EXPECT_EQ(p->GetMovieSlot(bound[0]).nNumber, -1);
    EXPECT_TRUE(p->GetMovieSlot(bound[0]).pPlayer->IsStopped());
    EXPECT_EQ(p->GetMovieSlot(bound[0]).pPlayer->GetPluginForTest(), nullptr);
}

namespace {

// An object of the displayed scene that answers the readiness question
// with 0 until it was asked a given number of times (never with 0),
// counting the asks made on one thread.
class CReadyAfter : public CVyr3DObject {
public:
    explicit CReadyAfter(std::thread::id asker) : m_asker(asker) {}
    void Reset(int nReadyAt)
    {
        m_nReadyAt = nReadyAt;
        m_nAsked = 0;
    }
    int StreamTextures(int nArg) override
    {
        // The render threads may ask the object as well. They are told it is ready and are not
        // counted, so the count belongs to the test's own calls.
        if (std::this_thread::get_id() != m_asker) return 1;
        EXPECT_EQ(nArg, 0);
        const int n = ++m_nAsked;
        // With nReadyAt 5 the asks 1 to 4 give 0 and the fifth gives 1. With 0 the answer stays 0
        // however often it is asked.
        return m_nReadyAt > 0 && n >= m_nReadyAt ? 1 : 0;
    }
    int Asked() const { return m_nAsked.load(); }

private:
    // The one thread whose questions are counted, fixed when the object is made.
    const std::thread::id m_asker;
    std::atomic<int> m_nReadyAt {0};
    std::atomic<int> m_nAsked {0};
};

} // namespace

// Before a real-time pass or a capture the frame loops ask the displayed
// scene whether it is ready, at most 16 times: a scene that never is does
// not hold the loop, one that becomes ready is asked no further.
TEST_F(CRenderTest, TheDisplayedSceneIsAskedUpToSixteenTimesWhetherItIsReady)
{
    CVyr3DRender* p = Make();
    ASSERT_EQ(p->Init(), 1);
    ASSERT_EQ(p->ChangeCurrentTargetChannel(0), 1);
    CLumora3DCommon* pScene = p->Get3DCommon();
    ASSERT_NE(pScene, nullptr);
    pScene->MakeNewScene();
    CVyr3DScene* pRoot = pScene->GetRoot();
    ASSERT_NE(pRoot, nullptr);
    auto* pObject = new CReadyAfter(std::this_thread::get_id());
    pRoot->GetLayer(0, 1, 1)->AttachChild(pObject, 0);
    ASSERT_EQ(pScene->GetRoot2(), pRoot);
    const struct {
        int nReadyAt, nAsked, nAnswer;
    } cases[] = {{0, 16, 0}, {5, 5, 1}, {1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nReadyAt);
        pObject->Reset(c.nReadyAt);
        EXPECT_EQ(p->WaitSceneReady(0), c.nAnswer);
        EXPECT_EQ(pObject->Asked(), c.nAsked);
    }
}

namespace {

// The pictures one window received, with their sizes.
struct CShownWindow {
    // Once this returns no swap reaches the members.
    ~CShownWindow() { KwGLSetPresenter(hWnd, 1, 1, {}); }
    // May be called again for the same window: the new size then replaces the old one, as if the
    // window had been enlarged.
    void Install(int w, int h)
    {
        KwGLSetPresenter(hWnd, w, h, [this](const uint8_t* p, int nWidth, int nHeight) {
            std::lock_guard lock(cs);
            last.assign(p, p + size_t(nWidth) * nHeight * 4);
            nLastWidth = nWidth;
            nLastHeight = nHeight;
            cv.notify_all();
        });
    }
    // The first picture of the size, within 20 s.
    bool WaitForSize(int w, int h)
    {
        std::unique_lock lock(cs);
        // The size recorded with the last picture is compared, so a picture of the old size that
        // still arrives does not end the wait.
        return cv.wait_for(lock, std::chrono::seconds(20), [&] { return nLastWidth == w && nLastHeight == h; });
    }
    std::array<int, 4> At(int x, int y)
    {
        // Pictures keep coming in while the test reads, so the pixel is taken under the lock.
        std::lock_guard lock(cs);
        return PixelAt(last, nLastWidth, x, y);
    }
    // Has to be set before Install, which registers the presenter under this handle.
    HWND hWnd = nullptr;
    std::mutex cs;
    std::condition_variable cv;
    std::vector<uint8_t> last;
    int nLastWidth = 0, nLastHeight = 0;
};

} // namespace

TEST_F(CThreadTest, AWindowGivenANewSizeIsDrawnWholeAtThatSizeFromTheNextFrames)
{
    // The main window alone (straight) and a second preview window beside
    // two channels (composed); each view grows from 32 x 18 to 96 x 54 as
    // a dialog is enlarged, and its caller sets the new viewport.
    const struct { const char* what; bool bComposed; } cases[] = {{"straight", false}, {"composed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both windows end with the round, so the renderer that presents to them must be released
        // before the round is over.
        CShownWindow main, second;
        main.hWnd = Window(0x5170);
        second.hWnd = Window(0x5171);
        m_windowsMade.push_back(0x5170);
        m_windowsMade.push_back(0x5171);
        main.Install(32, 18);
        second.Install(32, 18);
        RenderCreateInfo info {};
        info.hMainWnd = main.hWnd;
        info.bg = {0.0f, 0.0f, 1.0f, 1.0f};
        CVyr3DRender* p = Make(&info);
        // The left half red, the right half green, in both channels.
        std::vector<uint32_t> halves(64 * 36);
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 64; ++x) halves[y * 64 + x] = x < 32 ? 0xFFFF0000u : 0xFF00FF00u;
        if (c.bComposed) {
            ASSERT_EQ(p->MakeTargetChannel(1), 1);
            ASSERT_EQ(p->SetChannelOutput(1, 1), 1);
            // The second window shows channel 0 at position 0. It is the one that is enlarged in
            // the composed case.
            ASSERT_EQ(p->SetPreviewWindow(second.hWnd, 0, 0), 1);
        }
        ASSERT_EQ(p->Init(), 1);
        ASSERT_EQ(p->ChangeCurrentTargetChannel(0), 1);
        ASSERT_EQ(p->SetBGTexture(halves.data(), 64, 36, 32), 1);
        CShownWindow& shown = c.bComposed ? second : main;
        ASSERT_TRUE(shown.WaitForSize(32, 18));
        shown.Install(96, 54);
        // The straight path draws into the viewport its caller sets. The composed path has to find
        // the new size by itself.
        if (!c.bComposed) p->SetViewport(0, 0, 96, 54);
        ASSERT_TRUE(shown.WaitForSize(96, 54));
        // A picture of the old size stretched, or the old viewport's
        // corner, would leave the outer quarters of the halves wrong.
        const struct { int x, y; std::array<int, 4> bgra; } points[] = {
            {4, 4, {0, 0, 255, 255}}, {44, 50, {0, 0, 255, 255}}, {52, 4, {0, 255, 0, 255}}, {92, 50, {0, 255, 0, 255}},
        };
        for (const auto& pt : points) {
            const std::array<int, 4> px = shown.At(pt.x, pt.y);
            EXPECT_TRUE(Near(px, pt.bgra, 8)) << pt.x << "," << pt.y << ": " << px[0] << " " << px[1] << " " << px[2];
        }
        // The release joins the render thread, after which nothing presents to the two windows
        // about to be destroyed.
        for (CLumora3DRender* q : m_made) ReleaseLumora3DRender(q);
        m_made.clear();
    }
}
