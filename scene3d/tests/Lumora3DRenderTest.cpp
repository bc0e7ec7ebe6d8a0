// The 3D render library without a GL context: its exports, the creation
// block, the GL error ring, and the renderer's channels, requests, waits
// and settings before any render thread runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DRender/Lumora3DRenderExports.h"
#include "scene3d/Lumora3DRender/RenderModule.h"
#include "scene3d/Lumora3DRender/Vyr3DRender.h"

#include <GL/gl.h>

#include "platform/gl/KwGLTestContext.h"

namespace fs = std::filesystem;

namespace {

HWND Window(uintptr_t n) { return reinterpret_cast<HWND>(n); }

// A library folder of the test's own, with the log folder made so that
// the two module logs write; every renderer made meanwhile takes it.
class CRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/kwrender1test.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_root = tmpl;
        fs::create_directories(m_root / "Log" / "Render");
        RenSetModuleFolderForTest(kw::Utf8ToUtf16(m_root.string()).c_str());
    }
    void TearDown() override
    {
        for (CLumora3DRender* p : m_made) ReleaseLumora3DRender(p);
        RenSetModuleFolderForTest(nullptr);
        fs::remove_all(m_root);
    }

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
        RenFncLog().Flush();
        RenDbgLog().Flush();
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(m_root / "Log" / "Render"))
            if (e.path().filename().string().rfind(pszPrefix, 0) == 0) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        std::string text;
        for (const fs::path& f : files) {
            std::ifstream in(f, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            text += s.str();
        }
        return std::regex_replace(text, std::regex("@ST@ [0-9/]+ [0-9:]+ "), "@ST@ ");
    }
    size_t CountInLog(const char* pszPrefix, const std::string& strText)
    {
        const std::string s = LogText(pszPrefix);
        size_t n = 0;
        for (size_t i = s.find(strText); i != std::string::npos; i = s.find(strText, i + 1)) ++n;
        return n;
    }

    fs::path m_root;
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
    const std::string start = "@ST@ \r\n" + stars + "\r\nStart!!\r\n@ED@\r\n@ST@ CreateLumora3DRender()@ED@\r\n";
    const std::string end = "@ST@ ReleaseLumora3DRender()@ED@\r\n@ST@ \r\nEnd!!\r\n" + stars + "\r\n@ED@\r\n";
    const std::string text = LogText("Fnc");
    ASSERT_EQ(text.rfind(start, 0), 0u) << text;
    // The null release writes only its two lines after the first release's.
    EXPECT_EQ(text.substr(text.size() - 2 * end.size()), end + end);
}

TEST_F(CRenderTest, TheCreationBlockIsCopiedAndTheAspectFilledWithoutAWindow)
{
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
    EXPECT_EQ((std::vector<int> {cap.nGroup, cap.bSceneOnly, cap.nColourMode, cap.nWidth, cap.nHeight}),
              (std::vector<int> {-1, 0, 0, 1920, 1080}));
    EXPECT_EQ(p->GetTextureCapacity(), 100);
    const auto& s = p->GetSceneSettings();
    EXPECT_EQ(s.a, 0);
    EXPECT_EQ(s.b, 0.0f);
    EXPECT_EQ(s.c, 2);
    EXPECT_EQ(s.d, 0.5f);
    EXPECT_EQ(p->GetStepSize(), 1.0f);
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
        EXPECT_EQ((std::vector<int> {t.nTotalFrames, t.nEffect, t.nVariant, t.nRemaining}),
                  (std::vector<int> {0, 0, 0, -1}));
        EXPECT_EQ(p->GetChannel(c).bInUse, c == 0);
        EXPECT_EQ(p->GetChannel(c).bOutput, c == 0);
    }
    EXPECT_EQ(p->GetCurrentChannel(), 0);
    ASSERT_NE(p->GetStopWatch(0), nullptr);
    EXPECT_EQ(p->GetStopWatch(1), nullptr);
    EXPECT_EQ(p->Get3DCommon(), nullptr);
    ASSERT_NE(p->GetErrorRecoder(), nullptr);
    EXPECT_EQ(p->CheckEndSceneChange(), 1);
}

TEST_F(CRenderTest, ChannelOperationsRefuseChannelsOutsideZeroToThree)
{
    CVyr3DRender* p = Make();
    ASSERT_EQ(p->ChangeCurrentTargetChannel(2), 1);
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
    EXPECT_EQ(p->ConnectChannel(1, 3, 5), 1);
    EXPECT_EQ(p->SetChannelVisible(3, 0), 1);
    EXPECT_EQ(p->GetChannel(3).bInUse, 1);
    EXPECT_EQ(p->GetChannel(3).nBus, 1);
    EXPECT_EQ(p->GetChannel(3).nDepth, 5);
    EXPECT_EQ(p->GetChannel(3).bHidden, 1);
}

TEST_F(CRenderTest, PreviewWindowsTakeThreeFurtherWindowsAndRelayerAKnownOne)
{
    CVyr3DRender* p = Make();
    EXPECT_EQ(p->SetPreviewWindow(Window(0x11), 0, 0), 1);
    EXPECT_EQ(p->SetPreviewWindow(Window(0x11), 2, 3), 1);
    EXPECT_EQ(p->SetPreviewWindow(Window(0x12), 1, 1), 1);
    EXPECT_EQ(p->SetPreviewWindow(Window(0x13), 3, 2), 1);
    EXPECT_EQ(p->SetPreviewWindow(Window(0x14), 0, 0), 0);
    EXPECT_EQ(p->SetPreviewWindow(nullptr, 0, 0), 0);
    EXPECT_EQ(p->SetPreviewWindow(Window(0x12), 0, 4), 0);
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
    EXPECT_EQ(p->DoRequestDraw(3, 0), 0);
    EXPECT_EQ(p->GetChannel(1).bDrawRequested.load(), 1);
    EXPECT_EQ(p->DoRequestDraw(0, 100), 0);
    EXPECT_EQ(p->WaitRendering(0, 100), 0);
    EXPECT_EQ(p->WaitRendering(1, 20), 258);
    EXPECT_EQ(p->DoRequestDraw(1, 20), 258);
    EXPECT_EQ(p->DoRequestStep(4, 0), 0);
    EXPECT_EQ(p->GetChannel(1).nRequestedSteps.load(), 4);
    EXPECT_EQ(p->DoRequestStep(4, 20), 258);
}

TEST_F(CRenderTest, RequestModesOfAllChannelsAreAndedOverChannelsWithOutputOn)
{
    CVyr3DRender* p = Make();
    p->SetMode_RequestDraw(1);
    p->SetMode_RequestStep(1);
    EXPECT_EQ(p->CheckMode_RequestDraw(-1), 1);
    EXPECT_EQ(p->CheckMode_RequestStep(-1), 1);
    EXPECT_EQ(p->CheckMode_RequestDraw(1), 0);
    ASSERT_EQ(p->MakeTargetChannel(1), 1);
    EXPECT_EQ(p->CheckMode_RequestDraw(-1), 0);
    EXPECT_EQ(p->CheckMode_RequestStep(-1), 0);
    ASSERT_EQ(p->SetChannelOutput(1, 0), 1);
    EXPECT_EQ(p->CheckMode_RequestDraw(-1), 1);
    EXPECT_EQ(p->CheckMode_RequestDraw(0), 1);
    EXPECT_EQ(p->CheckMode_RequestDraw(4), 0);
}

TEST_F(CRenderTest, RequestAndWaitOperationsAnswerAtOnceWhenNobodyWouldAnswer)
{
    CVyr3DRender* p = Make();
    uint32_t pixels[4] = {};
    int nAvailable = 7;
    const struct { const char* what; std::function<int()> call; const char* name; } ops[] = {
        {"Load3DScene", [&] { return p->Load3DScene(u"/nowhere.lm3d"); }, "Load3DScene"},
        {"SetBGTexture", [&] { return p->SetBGTexture(pixels, 2, 2, 32); }, "SetBGTexture"},
        {"SetOverlayTexture", [&] { return p->SetOverlayTexture(pixels, 2, 2, 32); }, "SetOverlayTexture"},
        {"CheckGMemory", [&] { return p->CheckGMemory(1, 2, 2, &nAvailable); }, "CheckGMemory"},
        {"DoCapture", [&] { return p->DoCapture(pixels, 2, 2, -1, 0, 0); }, "DoCapture"},
        {"MakeMesh3DScene", [&] { return p->MakeMesh3DScene(); }, "MakeMesh3DScene"},
    };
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
            EXPECT_EQ(CountInLog("Dbg", line), 1u);
        }
    }
    EXPECT_EQ(nAvailable, 0);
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
    EXPECT_EQ(std::set<CLumora3DCommon*>(pScenes, pScenes + 4).size(), 4u);
    EXPECT_EQ(p->Init(), 0);
    EXPECT_EQ(CountInLog("Fnc", "Init()...."), 2u);
    EXPECT_EQ(CountInLog("Fnc", "Init() Success"), 1u);
}

TEST_F(CRenderTest, OverlayTextsAndPictureSettings)
{
    CVyr3DRender* p = Make();
    for (int n : {16, -1}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(p->SetString(n, u"x", 10.0f, 1.0f, 2.0f, 1), 0);
    }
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
    EXPECT_EQ(p->SetSceneSettings(-1, 0.75f, 5, -1.0f), 0.25f);
    const auto& s = p->GetSceneSettings();
    EXPECT_EQ(s.a, 1);
    EXPECT_EQ(s.b, 0.75f);
    EXPECT_EQ(s.c, 5);
    EXPECT_EQ(s.d, 0.25f);
    EXPECT_EQ(p->SetStereo(-1, -1.0f, -1, 0.5f), 0.25f);
    EXPECT_EQ(p->SetLayerZOffset(0, 1.0f), 0);

    EXPECT_EQ(p->ShowFPS(3), 1);
    EXPECT_EQ(CountInLog("Fnc", "ShowFPS():3"), 1u);
    EXPECT_EQ(p->GetChannel(0).nShowFps, 3);
    p->ChangeBGColor(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(p->GetCreateInfo().bg.b, 0.3f);
    p->SetSceneChangeFrame(12);
    p->StartSceneChange();
    EXPECT_EQ(p->CheckEndSceneChange(), 0);
    p->ResetSceneChange();
    EXPECT_EQ(p->GetTransition(0).nRemaining, -1);
    EXPECT_EQ(p->GetChannelTexture(1), nullptr);
}

TEST_F(CRenderTest, TheLevelMonitorNeverDividesByLessThanOne)
{
    CVyr3DRender* p = Make();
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
    EXPECT_EQ(p->SetMioInitCommand("1920 1080 MAIN"), 0);
    EXPECT_STREQ(p->GetMioCommand(), "1920 1080 MAIN");
    EXPECT_EQ(p->SetMioInitCommand(std::string(259, 'a').c_str()), 0);
    EXPECT_EQ(std::string(p->GetMioCommand()).size(), 259u);
    EXPECT_NE(p->SetMioInitCommand(std::string(260, 'a').c_str()), 0);
    EXPECT_STREQ(p->GetMioCommand(), "");
    p->SetMioInitCommand(u"出力 MAIN");
    EXPECT_EQ(std::string(p->GetMioCommand()), kw::Utf16ToCp932(u"出力 MAIN"));
}

TEST(Lumora3DRenderHlg, InverseCurveOfTheSignalLevel)
{
    const HLG_CONSTANTS k;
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
            EXPECT_NEAR(HlgLevel(HlgInverse(c.x, k), k), c.x, 2e-4f);
        }
    }
}

TEST_F(CRenderTest, TheSecondOutputInstanceKeepsTheFirstAndItsSettings)
{
    CVyr3DRender* p = Make();
    ASSERT_EQ(p->GetShdOutput(), nullptr);
    p->SetSHDHlg(1, 0.75f, 1);                 // no output yet: nothing
    ASSERT_EQ(p->InstanceSHDRender(nullptr, 1, 0.75f, 2), 1);
    const SHD_OUTPUT_SETTINGS* pShd = p->GetShdOutput();
    ASSERT_NE(pShd, nullptr);
    EXPECT_EQ(pShd->nFormat, 2);
    EXPECT_EQ(pShd->bHlg, 1);
    EXPECT_NEAR(pShd->fGain, 0.265f, 5e-5f);
    EXPECT_EQ(p->GetRenderWidth(), 3840);
    EXPECT_EQ(p->InstanceHDRender(nullptr, 0, 0.5f, 0), 1);
    EXPECT_EQ(p->GetShdOutput(), pShd);
    EXPECT_EQ(pShd->nFormat, 2);
    EXPECT_EQ(pShd->bHd, 0);
    EXPECT_EQ(p->GetRenderWidth(), 1920);
    EXPECT_EQ(p->InstanceSHDRender(1, 2, 3, 4, 5), 1);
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
    EXPECT_EQ(pShd->nShowFps, 2);

    CVyr3DRender* pHd = Make();
    ASSERT_EQ(pHd->InstanceHDRender(nullptr, 0, 0.5f, 1), 1);
    EXPECT_EQ(pHd->GetShdOutput()->bHd, 1);
    EXPECT_EQ(pHd->GetShdOutput()->nWidth, 1920);
}

TEST_F(CRenderTest, TwoRenderersShareTheBoardFront)
{
    CVyr3DRender* a = Make();
    CVyr3DRender* b = Make();
    CKwVac* pFront = reinterpret_cast<CKwVac*>(uintptr_t(0x5000));
    a->SetCKwMio(pFront);                        // no board output: ignored
    EXPECT_EQ(RenBoardFront().load(), nullptr);
    ASSERT_EQ(a->InstanceMIO2Render(3), 1);
    ASSERT_EQ(b->InstanceMIO2Render(1), 1);
    a->SetCKwMio(pFront);
    EXPECT_EQ(b->GetCKwMio(), pFront);
    b->DestroyMIO2Render();
    EXPECT_EQ(b->GetCKwMio(), nullptr);
    EXPECT_EQ(a->GetCKwMio(), pFront);
    RenBoardFront() = nullptr;
}

TEST_F(CRenderTest, WithoutTheEffectPlugInEveryEntryIsNullAndOneLineSaysSo)
{
    CVyr3DRender* p = Make();
    const EFFECT_PLUGIN_BINDING& b = p->GetEffectPlugin();
    EXPECT_EQ(b.module, nullptr);
    const void* entries[] = {reinterpret_cast<const void*>(b.make), reinterpret_cast<const void*>(b.release),
                             reinterpret_cast<const void*>(b.count), reinterpret_cast<const void*>(b.title),
                             reinterpret_cast<const void*>(b.name), reinterpret_cast<const void*>(b.typeCount),
                             reinterpret_cast<const void*>(b.typeTitle), reinterpret_cast<const void*>(b.typeName),
                             reinterpret_cast<const void*>(b.polyCount), reinterpret_cast<const void*>(b.draw)};
    for (const void* e : entries) EXPECT_EQ(e, nullptr);
    EXPECT_EQ(CountInLog("Dbg", "libLumora3D2DEffectPlugin.so not loaded"), 1u);
}

TEST_F(CRenderTest, EachRendererKeepsANumberedErrorLogOpenedByTheStartLine)
{
    fs::create_directories(m_root / "LM3DLOG" / "Render1");
    Make();
    Make();
    for (CLumora3DRender* p : m_made) ReleaseLumora3DRender(p);
    m_made.clear();
    std::vector<int> numbers;
    for (const auto& e : fs::directory_iterator(m_root / "LM3DLOG" / "Render1")) {
        const std::string name = e.path().filename().string();
        ASSERT_EQ(name.rfind("Dbg", 0), 0u) << name;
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
    EXPECT_EQ(numbers[1], numbers[0] + 1);
}

TEST_F(CRenderTest, CapturesOfEveryRendererAreTakenOneAtATime)
{
    CVyr3DRender* r[2] = {Make(), Make()};
    for (CVyr3DRender* p : r) {
        ASSERT_EQ(p->Init(), 1);
        p->SetThreadsRunning(true);
        p->SetCapturesServed(true);
    }
    // A stand-in render thread: it answers every capture it finds and
    // counts the times both renderers had one waiting at once.
    std::atomic<bool> bStop {false};
    std::atomic<int> nOverlaps {0}, nAnswered {0};
    std::thread worker([&] {
        while (!bStop.load()) {
            for (int n = 0; n < 2; ++n)
                if (void* pBuffer = r[n]->TakeCapture(0)) {
                    // Holding this capture open gives the other renderer's
                    // caller time to slip in a second one.
                    for (int i = 0; i < 2000; ++i) {
                        if (r[1 - n]->GetChannel(0).pCapture.load()) {
                            ++nOverlaps;
                            break;
                        }
                        std::this_thread::yield();
                    }
                    CVyr3DRender* p = r[n];
                    static_cast<uint32_t*>(pBuffer)[0] = 0xFF00FF00u;
                    ++nAnswered;
                    p->CaptureDoneEvent().SetEvent();
                }
        }
    });
    constexpr int kRounds = 100;
    std::atomic<int> nReady {0};
    auto caller = [&](CVyr3DRender* p) {
        ++nReady;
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
    EXPECT_EQ(nAnswered.load(), 2 * kRounds);
    EXPECT_EQ(nOverlaps.load(), 0);
    for (CVyr3DRender* p : r) p->SetThreadsRunning(false);
}

// ---- the render and worker threads ----

namespace {

// The threads of this process named pszName.
int CountThreadsNamed(const char* pszName)
{
    int n = 0;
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
        CRenderTest::TearDown();
        m_made.clear();
        for (uintptr_t n : m_windowsMade) KwGLSetPresenter(Window(n), 1, 1, {});
    }
    std::vector<uintptr_t> m_windowsMade;
};

// A scene file of one rectangle on layer 0, saved by the scene library.
std::u16string SaveOneRectScene(const fs::path& path)
{
    CLumora3DCommon* p = CreateLumora3DCommon(1);
    p->MakeNewScene();
    p->AddObject(p->GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"box");
    const std::u16string wide = kw::Utf8ToUtf16(path.string());
    EXPECT_EQ(p->Save3DScene(wide.c_str()), 1);
    ReleaseLumora3DCommon(p);
    return wide;
}

} // namespace

TEST_F(CThreadTest, InitStartsBothThreadsOnceAndReleaseJoinsThem)
{
    ASSERT_TRUE(KwGLIsAvailable());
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
        EXPECT_EQ(CountThreadsNamed("Lm3dRender"), nRender + 1);
        EXPECT_EQ(CountThreadsNamed("Lm3dWorker"), nWorker + 1);
        EXPECT_EQ(p->GetMainContext() != nullptr, c.bWindow);
        EXPECT_EQ(p->GetShareContext() != nullptr, c.bWindow);
        // A task on a renderer without GL still answers.
        int nAvailable = -5;
        EXPECT_EQ(p->CheckGMemory(2, 8, 8, &nAvailable), c.bWindow ? 2 : 0);
        EXPECT_EQ(nAvailable, 0);
        EXPECT_EQ(ReleaseLumora3DRender(p), 1);
        EXPECT_EQ(CountThreadsNamed("Lm3dRender"), nRender);
        EXPECT_EQ(CountThreadsNamed("Lm3dWorker"), nWorker);
        if (c.bWindow) KwGLSetPresenter(Window(0x5101), 1, 1, {});
    }
}

TEST_F(CThreadTest, ACaptureAnswersAtOnceWhileNoFrameLoopTakesIt)
{
    CVyr3DRender* p = Make();
    ASSERT_EQ(p->Init(), 1);
    uint32_t pixel = 0x12345678u;
    EXPECT_EQ(p->DoCapture(&pixel, 1, 1, -1, 0, 0), 0);
    EXPECT_EQ(pixel, 0x12345678u);
    EXPECT_EQ(CountInLog("Dbg", "DoCapture: not waited for (no frame loop answers captures); 0"), 1u);
}

TEST_F(CThreadTest, SampleCountsFollowTheAntiAliasingValue)
{
    const std::pair<int, int> table[] = {{0, 0}, {1, 0}, {2, 2}, {3, 2}, {4, 4}, {5, 0}, {6, 6}, {7, 0},
                                         {8, 8}, {9, 8}, {10, 0}, {16, 16}, {32, 0}, {-2, 0}};
    for (const auto& [n, expected] : table) EXPECT_EQ(NormaliseSampleCount(n), expected) << n;
    RenderCreateInfo info {};
    info.antiAliasing = 5;
    CVyr3DRender* p = Make(&info);
    ASSERT_EQ(p->Init(), 1);
    EXPECT_EQ(p->GetSamples(), 0);
}

TEST_F(CThreadTest, TheStartUpProbesTheTextureCapacityAndTheMemoryCheckCountsWhatFits)
{
    CVyr3DRender* p = MakeWithWindow(0x5102);
    ASSERT_EQ(p->Init(), 1);
    // Every one of the 100 fits on Mesa: the last index that succeeded.
    EXPECT_EQ(p->GetTextureCapacity(), 99);
    int nAvailable = -1;
    EXPECT_EQ(p->CheckGMemory(5, 64, 64, &nAvailable), 5);
    EXPECT_EQ(nAvailable, 0);
    // Sizes nobody could allocate are refused before anything is made.
    EXPECT_EQ(p->CheckGMemory(5, 1 << 20, 1 << 20, &nAvailable), 0);
    EXPECT_EQ(p->CheckGMemory(-1, 64, 64, &nAvailable), 0);
    EXPECT_GE(CountInLog("Dbg", "checkGMemory()"), 3u);
}

TEST_F(CThreadTest, A24BitUnderlayOfAnOddWidthReadsBackAsItsRows)
{
    CVyr3DRender* p = MakeWithWindow(0x5103);
    ASSERT_EQ(p->Init(), 1);
    constexpr int w = 1919, h = 1080;
    std::vector<uint8_t> pixels(size_t(w) * h * 3);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i * 7 + i / 5757) & 0xFF);
    ASSERT_EQ(p->SetBGTexture(pixels.data(), w, h, 24), 1);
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
    EXPECT_EQ(pFirst, s->GetStoredScene(0));
    EXPECT_EQ(s->GetRoot2(), nullptr);
    EXPECT_EQ(p->Get3DMotionFrame(), int(pFirst->GetTime()));
    EXPECT_NE(CountInLog("Dbg", "poly count:"), 0u);

    EXPECT_EQ(p->Load3DScene(u"/nowhere/missing.l3d"), 0);
    EXPECT_EQ(p->GetChannel(0).pRoot, pFirst);
    EXPECT_EQ(s->GetStoredScene(0), pFirst);
    EXPECT_EQ(s->GetRoot2(), nullptr);

    ASSERT_EQ(p->Load3DSceneOnly(path.c_str()), 1);
    ASSERT_EQ(p->MakeMesh3DScene(), 1);
    CVyr3DScene* pSecond = s->GetRoot2();
    ASSERT_NE(pSecond, nullptr);
    ASSERT_EQ(p->Switch3DScene(TRUE), 1);
    EXPECT_EQ(p->GetChannel(0).pRoot, pSecond);
    EXPECT_EQ(s->GetStoredScene(0), pSecond);
    EXPECT_EQ(s->GetRoot2(), nullptr);

    EXPECT_EQ(p->Load3DSceneToStored(path.c_str(), 0), 0);
    EXPECT_EQ(p->DetachAttachScene(0, 0, 0, 0, 0), -1);

    ASSERT_EQ(p->Remove3DScene(FALSE), 1);
    EXPECT_EQ(p->GetChannel(0).pRoot, nullptr);
    EXPECT_EQ(p->Get3DMotionFrame(), 0);
    EXPECT_EQ(p->CheckEnd3DMotion(-1), 1);
    EXPECT_EQ(p->GetLayerGroupNo(0), -1);
}

TEST_F(CThreadTest, AChannelWithItsOutputOffStillHasItsTasksServed)
{
    CVyr3DRender* p = MakeWithWindow(0x5106);
    ASSERT_EQ(p->MakeTargetChannel(1), 1);
    ASSERT_EQ(p->SetChannelOutput(1, 0), 1);
    ASSERT_EQ(p->Init(), 1);
    const std::u16string path = SaveOneRectScene(m_root / "one.l3d");
    ASSERT_EQ(p->ChangeCurrentTargetChannel(1), 1);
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
    EXPECT_EQ(p->GetLayerNoInGroup(3, 0), 0);
    // The layer operations leave the displayed scene where it was.
    EXPECT_EQ(p->Get3DCommon()->GetStoredScene(0), pRoot);
    EXPECT_EQ(p->Get3DCommon()->GetRoot2(), nullptr);
    EXPECT_EQ(p->DetachScene(3), 1);
    EXPECT_EQ(p->GetLayerGroupNo(0), -1);
    EXPECT_EQ(p->GetLayerCountInGroup(3), 0);

    ASSERT_EQ(p->Remove3DScene(TRUE), 1);
    EXPECT_EQ(p->GetChannel(0).pRoot, nullptr);
    EXPECT_EQ(p->GetSceneTakeNum(), -1);
    EXPECT_EQ(p->CheckEnd3DSceneMotion(-1), 1);
    EXPECT_EQ(p->CheckStillEnd3DMotion(-1), 1);
    EXPECT_EQ(p->CheckLastTake(-1), 1);
    EXPECT_EQ(p->CheckInfTake(-1, 0), 0);
    EXPECT_EQ(p->FinishRepeatAnimTexture(0), 0);
}

TEST(Lumora3DRenderDraws, TheFrameQuadShowsTextureRowZeroOnTopAndTheFullScreenQuadTheLastRow)
{
    // 16 x 9 pixels, the frame's aspect; a texture of two rows, red
    // first, then green (BGRA).
    CKwGLTestContext gl(16, 9);
    ASSERT_TRUE(gl.IsValid());
    const uint8_t texels[] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    GLuint nTexture = 0;
    glGenTextures(1, &nTexture);
    glBindTexture(GL_TEXTURE_2D, nTexture);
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
            const uint8_t* q = &px[size_t(y * 16 + x) * 4];
            return uint32_t(q[3]) << 24 | uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
        };
        for (int x : {1, 8, 14}) {
            EXPECT_EQ(at(x, 1), c.top) << x;
            EXPECT_EQ(at(x, 7), c.bottom) << x;
        }
    }
    glDeleteTextures(1, &nTexture);
}

namespace {

std::mutex s_csFake;
std::vector<std::pair<std::string, const void*>> s_fakeCalls;
EFFECT_DISP_PARAM s_lastDisp {};

} // namespace

extern "C" __attribute__((visibility("default"))) void EffectFakeRecord(const char* pszCall, const void* pOwner)
{
    std::lock_guard lock(s_csFake);
    s_fakeCalls.emplace_back(pszCall, pOwner);
}

extern "C" __attribute__((visibility("default"))) void EffectFakeDisp(const char* pszTag, const void* pOwner,
                                                                      const EFFECT_DISP_PARAM* pParam)
{
    EffectFakeRecord((std::string(pszTag) + ".Disp").c_str(), pOwner);
    std::lock_guard lock(s_csFake);
    s_lastDisp = *pParam;
}

namespace {

class CPluginTest : public CThreadTest {
protected:
    void UsePlugin(const char* pszFake)
    {
        fs::create_directories(m_root / "effectplugin");
        fs::copy_file(fs::path(EFFECT_FAKE_PLUGIN_DIR) / (std::string(pszFake) + ".so"),
                      m_root / "effectplugin" / "libLumora3D2DEffectPlugin.so");
        std::lock_guard lock(s_csFake);
        s_fakeCalls.clear();
    }
    int CountCalls(const std::string& call, const void* pOwner)
    {
        std::lock_guard lock(s_csFake);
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
    EXPECT_EQ(CountCalls("six.MakeMesh", pPlugin), 1);
    EXPECT_EQ(p->GetErrorRecoder()->GetCount(), 0);
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    CVyr3DRender::DrawEffectTransition(pPlugin, 0, 2, 1, 0.25f);
    ASSERT_EQ(CountCalls("six.Disp", pPlugin), 1);
    EFFECT_DISP_PARAM d;
    {
        std::lock_guard lock(s_csFake);
        d = s_lastDisp;
    }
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
    const float aExpected[] = {0, 0, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(aWindowAndTint[i], aExpected[i]) << i;
    EXPECT_EQ(d.context1, nullptr);
    EXPECT_EQ(d.context2, nullptr);
    EXPECT_EQ(d.singleSided, 1);
    EXPECT_TRUE(std::all_of(std::begin(d.reserved), std::end(d.reserved), [](uint8_t b) { return b == 0; }));
    // The texture matrix is left as it was found.
    GLfloat m[16];
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_EQ(m[5], 1.0f);
    EXPECT_EQ(m[13], 0.0f);
    ReleaseLumora3DRender(p);
    m_made.clear();
    EXPECT_EQ(CountCalls("six.ReleaseMesh", pPlugin), 1);
}

TEST_F(CPluginTest, APlugInThatRefusesItsMeshIsRecordedOutsideTheBoardPath)
{
    UsePlugin("refuses");
    const struct { const char* what; int nOutput; const char16_t* function; } cases[] = {
        {"preview", 0, u"CVyr3DRender::thread_InitPreview"},
        {"SHD", 1, u"CVyr3DRender::thread_InitSHD"},
        {"board", 2, nullptr},
    };
    uintptr_t nWindow = 0x5110;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr3DRender* p = MakeWithWindow(++nWindow);
        if (c.nOutput == 1) p->InstanceSHDRender();
        if (c.nOutput == 2) p->InstanceMIO2Render(1);
        ASSERT_EQ(p->Init(), 1);
        CErrorRecoder* pRecoder = p->GetErrorRecoder();
        if (!c.function) {
            EXPECT_EQ(pRecoder->GetCount(), 0);
            continue;
        }
        ASSERT_EQ(pRecoder->GetCount(), 1);
        char16_t szFunc[128] = {}, szMsg[128] = {};
        pRecoder->GetFunc(0, szFunc, 128);
        pRecoder->GetMsg(0, szMsg, 128);
        EXPECT_EQ(std::u16string(szFunc), c.function);
        EXPECT_EQ(std::u16string(szMsg), u"MakeMesh_Plugins error");
    }
}

// ---- the ring ----

class CRingTest : public ::testing::Test {
protected:
    void SetUp() override { Ren_OpenGL_InitGlError(); }
    void TearDown() override { Ren_OpenGL_InitGlError(); }
};

TEST_F(CRingTest, KeptCodesInRecordingOrderAndTheOldestFirstOnceWrapped)
{
    EXPECT_EQ(Ren_OpenGL_GetGlErrorCount(), 0);
    EXPECT_EQ(Ren_OpenGL_CheckGlError(0), 0);
    EXPECT_EQ(Ren_OpenGL_CheckGlError(1280), 0);
    for (unsigned c : {1280u, 1281u, 1282u}) RenGlErrorRing().Record(c);
    EXPECT_EQ(Ren_OpenGL_GetGlErrorCount(), 3);
    EXPECT_EQ((std::vector<int> {Ren_OpenGL_GetGlErrorList(0), Ren_OpenGL_GetGlErrorList(1),
                                 Ren_OpenGL_GetGlErrorList(2)}),
              (std::vector<int> {1280, 1281, 1282}));
    EXPECT_EQ(Ren_OpenGL_CheckGlError(1281), 1);

    Ren_OpenGL_InitGlError();
    for (unsigned i = 1; i <= 1030; ++i) RenGlErrorRing().Record(i);
    EXPECT_EQ(Ren_OpenGL_GetGlErrorCount(), 1024);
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
    EXPECT_EQ(OpenGL_GetGlErrorCount(), 2);
    EXPECT_EQ(OpenGL_GetGlErrorList(1), 1286);

    // A caller's array replaces only the codes; the counter stays shared.
    unsigned codes[4] = {};
    Ren_OpenGL_SetGlErrorList(codes, 4);
    RenGlErrorRing().Record(1281);
    EXPECT_EQ(codes[2], 1281u);
    EXPECT_EQ(Ren_OpenGL_GetGlErrorRealCount(), 3);
    const LM3D_GLERROR_LIST list = Lm3dGlErrorRing().GetList();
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
    glGetError();
    UpdateVideoMemory();
    UpdateVideoMemory();
    EXPECT_EQ(GetVram_DedicatedVidmemKb(), 0);
    EXPECT_EQ(GetVram_TotalAvailableMemKb(), 0);
    EXPECT_EQ(GetVram_AvailableMemKb(), 0);
    EXPECT_EQ(Ren_OpenGL_GetGlErrorRealCount(), 0);

    // A later GL error is recorded and answered.
    glEnable(0xFFFF);
    EXPECT_EQ(CheckGlErrorToRing(), unsigned(GL_INVALID_ENUM));
    EXPECT_EQ(Ren_OpenGL_GetGlErrorList(0), GL_INVALID_ENUM);
    EXPECT_EQ(CheckGlErrorToRing(), 0u);
}
