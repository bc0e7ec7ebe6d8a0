// The renderer object without its threads: the exports, the control pools
// and their render lock, the renderer's own log and the answers it gives
// before movie players exist.

#include "scene3d/Lumora3DRender2/Lumora3DRender2_Main.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DRender2/Render2Module.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputKinds.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl_Entry.h"
#include "scene3d/tests/Lm3dTestSupport.h"

using namespace lm3dtest;

namespace {

RENDER2_INFO SmallInfo()
{
    RENDER2_INFO info {};
    info.width = 64;
    info.height = 32;
    info.antiAliasing = 4;
    info.texLoadThreadNum = 3;
    info.texLoadStandbyThreadNum = 2;
    info.texLoadBufferSize = int64_t(512) << 20;
    return info;
}

// A renderer made and released through the exports.
struct CRenderer {
    CRenderer() : info(SmallInfo()), p(dynamic_cast<CLumora3DRender2_Main*>(CreateLumora3DRender2(&info))) {}
    ~CRenderer() { ReleaseLumora3DRender2(p); }
    RENDER2_INFO info;
    CLumora3DRender2_Main* p;
};

std::string AllLogText(const std::filesystem::path& folder, const std::string& strPrefix)
{
    std::string text;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind(strPrefix, 0) == 0) text += ReadBytes(e.path());
    return text;
}

class CFakeRenderer : public CLumora3DRender2 {
public:
    int InitOpenGL(CLumora3DRender2*) override { return 1; }
    int DestroyOpenGL() override { return 1; }
    CVyr3DR2_SceneCtrl* CreateSceneCtrl() override { return nullptr; }
    void ReleaseSceneCtrl(CVyr3DR2_SceneCtrl*) override {}
    CVyr3DR2_RenderCtrl* CreateRenderCtrl() override { return nullptr; }
    void ReleaseRenderCtrl(CVyr3DR2_RenderCtrl*) override {}
    CVyr3DR2_PreviewCtrl* CreatePreviewCtrl() override { return nullptr; }
    CVyr3DR2_CaptureCtrl* CreateCaptureCtrl() override { return nullptr; }
    CVyr3DR2_HWCtrl* CreateHWCtrl() override { return nullptr; }
    void ReleaseOutputCtrl(CVyr3DR2_OutputCtrl*) override {}
    void SyncRenderLock() override {}
    void SyncRenderUnlock() override {}
    float ProgressTexLoad(int) override { return 0; }
    int IsTexLoading() override { return 0; }
    void ResetIDTexLoad() override {}
    int GetDispFrame_RenderMoviePlayer(int) override { return 0; }
    const CStringArray* GetPathList_RenderMoviePlayer(int) override { return nullptr; }
    void RemoveAll_RenderMoviePlayer() override {}
    CStopWatch* GetStopWatch(int) override { return nullptr; }
    CErrorMessenger* GetErrorRecoder() override { return nullptr; }
    ~CFakeRenderer() override = default;
    void ClearStepFlags_MPlayer() override {}
    void ReleaseIdleChannels_MPlayer() override {}
};

CLumora3DRender2* s_pInstalled = nullptr;
CLumora3DRender2* InstalledCreate(RENDER2_INFO*) { return s_pInstalled; }
int InstalledRelease(CLumora3DRender2*) { return 7; }

} // namespace

TEST(Lumora3DRender2Main, ExportsAnswerARendererWithACopyOfTheRecordAndInstalledEntriesWin)
{
    RENDER2_INFO info = SmallInfo();
    CLumora3DRender2* pRender = CreateLumora3DRender2(&info);
    auto* pMain = dynamic_cast<CLumora3DRender2_Main*>(pRender);
    ASSERT_NE(pMain, nullptr);
    info.width = 1;   // the caller's copy is not kept
    EXPECT_EQ(pMain->GetWidth(), 64);
    EXPECT_EQ(pMain->GetHeight(), 32);
    EXPECT_EQ(pMain->GetInfo().texLoadBufferSize, int64_t(512) << 20);
    EXPECT_EQ(pMain->GetFrameCount(), 0u);
    EXPECT_EQ(pMain->GetOutputProgram(), 0u);
    EXPECT_EQ(pMain->GetSceneChangeProgram(), 0u);
    EXPECT_EQ(ReleaseLumora3DRender2(pRender), 1);

    CFakeRenderer fake;
    s_pInstalled = &fake;
    KwSetLumora3DRender2Library(&InstalledCreate, &InstalledRelease);
    EXPECT_EQ(CreateLumora3DRender2(&info), &fake);
    EXPECT_EQ(ReleaseLumora3DRender2(&fake), 7);
    KwSetLumora3DRender2Library(nullptr, nullptr);
    // Not the library's renderer: left alone.
    EXPECT_EQ(ReleaseLumora3DRender2(&fake), 1);
}

TEST(Lumora3DRender2Main, ExportsWriteTheirBannersToTheFncLogAlsoForNull)
{
    CTempFolder folder("r2fnc");
    Ren2FncLog().SetLogPath(folder.Wide().c_str(), u"Fnc");
    RENDER2_INFO info = SmallInfo();
    CLumora3DRender2* pRender = CreateLumora3DRender2(&info);
    EXPECT_EQ(ReleaseLumora3DRender2(pRender), 1);
    EXPECT_EQ(ReleaseLumora3DRender2(nullptr), 1);
    Ren2FncLog().SwitchOff();

    const std::string text = AllLogText(folder.Path(), "Fnc");
    const std::string stars(111, '*');
    const std::string start = "\r\n" + stars + "\r\nStart!!\r\n@ED@";
    const std::string end = "\r\nEnd!!\r\n" + stars + "\r\n@ED@";
    auto count = [&](const std::string& s) {
        int n = 0;
        for (size_t i = text.find(s); i != std::string::npos; i = text.find(s, i + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(start), 1);
    EXPECT_EQ(count(" CreateLumora3DRender2()@ED@"), 1);
    EXPECT_EQ(count(" ReleaseLumora3DRender2()@ED@"), 2);
    EXPECT_EQ(count(end), 2);
    EXPECT_LT(text.find(start), text.find("CreateLumora3DRender2()"));
    EXPECT_LT(text.find("ReleaseLumora3DRender2()"), text.find(end));
}

TEST(Lumora3DRender2Main, EachRendererLogsUnderItsOwnNumberedPrefix)
{
    CTempFolder folder("r2dbg");
    std::filesystem::create_directories(folder.Path() / "LM3DLOG" / "Render2");
    Ren2SetModuleFolderForTest(folder.Wide().c_str());
    Ren2ResetRendererCounterForTest();
    {
        CRenderer first, second;
        ASSERT_NE(first.p, nullptr);
        ASSERT_NE(second.p, nullptr);
        EXPECT_EQ(first.p->GetErrorRecoder()->GetLog()->GetPrefix(), CString(u"Dbg000-"));
        EXPECT_EQ(second.p->GetErrorRecoder()->GetLog()->GetPrefix(), CString(u"Dbg001-"));
    }
    Ren2SetModuleFolderForTest(nullptr);
    const auto logs = folder.Path() / "LM3DLOG" / "Render2";
    const std::string start = "===============================StartLog===============================";
    EXPECT_NE(AllLogText(logs, "Dbg000-").find(start), std::string::npos);
    EXPECT_NE(AllLogText(logs, "Dbg001-").find(start), std::string::npos);
}

TEST(Lumora3DRender2Main, PoolsEndAtTheirSizesInAnyMixAndReusePlaces)
{
    CRenderer r;
    ASSERT_NE(r.p, nullptr);
    std::vector<CVyr3DR2_SceneCtrl*> scenes;
    for (int i = 0; i < 16; ++i) {
        scenes.push_back(r.p->CreateSceneCtrl());
        ASSERT_NE(scenes.back(), nullptr);
        EXPECT_EQ(dynamic_cast<CVyr3DR2_SceneCtrl_Entry*>(scenes.back())->GetIndex(), i);
    }
    EXPECT_EQ(r.p->CreateSceneCtrl(), nullptr);

    r.p->ReleaseSceneCtrl(scenes[3]);
    CVyr3DR2_SceneCtrl* pAgain = r.p->CreateSceneCtrl();
    ASSERT_NE(pAgain, nullptr);
    EXPECT_EQ(dynamic_cast<CVyr3DR2_SceneCtrl_Entry*>(pAgain)->GetIndex(), 3);
    scenes[3] = pAgain;
    // A pointer the renderer does not hold changes nothing.
    r.p->ReleaseSceneCtrl(reinterpret_cast<CVyr3DR2_SceneCtrl*>(&r));
    r.p->ReleaseSceneCtrl(nullptr);
    EXPECT_EQ(r.p->CreateSceneCtrl(), nullptr);

    std::vector<CVyr3DR2_RenderCtrl*> renders;
    for (int i = 0; i < 4; ++i) renders.push_back(r.p->CreateRenderCtrl());
    for (auto* p : renders) EXPECT_NE(p, nullptr);
    EXPECT_EQ(r.p->CreateRenderCtrl(), nullptr);

    std::vector<CVyr3DR2_OutputCtrl*> outputs;
    for (int i = 0; i < 4; ++i) {
        outputs.push_back(r.p->CreateHWCtrl());
        outputs.push_back(r.p->CreatePreviewCtrl());
        outputs.push_back(r.p->CreateCaptureCtrl());
    }
    for (auto* p : outputs) EXPECT_NE(p, nullptr);
    EXPECT_EQ(r.p->CreatePreviewCtrl(), nullptr);
    EXPECT_EQ(r.p->CreateCaptureCtrl(), nullptr);
    EXPECT_EQ(r.p->CreateHWCtrl(), nullptr);
    // Each kind is found by its public part; the freed place takes any kind.
    for (int i : {0, 1, 2}) {
        SCOPED_TRACE(i);
        r.p->ReleaseOutputCtrl(outputs[i]);
        CVyr3DR2_CaptureCtrl* pCapture = r.p->CreateCaptureCtrl();
        EXPECT_NE(pCapture, nullptr);
        EXPECT_EQ(r.p->CreateHWCtrl(), nullptr);
        outputs[i] = pCapture;
    }

    for (auto* p : outputs) r.p->ReleaseOutputCtrl(p);
    for (auto* p : renders) r.p->ReleaseRenderCtrl(p);
    for (auto* p : scenes) r.p->ReleaseSceneCtrl(p);
    EXPECT_NE(r.p->CreateHWCtrl(), nullptr);
    EXPECT_NE(r.p->CreateRenderCtrl(), nullptr);
    auto* pFirst = dynamic_cast<CVyr3DR2_SceneCtrl_Entry*>(r.p->CreateSceneCtrl());
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetIndex(), 0);
}

TEST(Lumora3DRender2Main, PoolChangesWaitForTheRenderLock)
{
    CRenderer r;
    ASSERT_NE(r.p, nullptr);
    r.p->SyncRenderLock();
    std::atomic<CVyr3DR2_SceneCtrl*> pMade {nullptr};
    std::atomic<bool> bReturned {false};
    std::thread other([&] {
        pMade = r.p->CreateSceneCtrl();
        bReturned = true;
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (r.p->GetRenderLockWaiters() == 0 && !bReturned && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    EXPECT_EQ(r.p->GetRenderLockWaiters(), 1);
    EXPECT_FALSE(bReturned);
    r.p->SyncRenderUnlock();
    other.join();
    ASSERT_NE(pMade.load(), nullptr);
    r.p->ReleaseSceneCtrl(pMade);
}

TEST(Lumora3DRender2Main, ConcurrentCreatesTakeEveryPlaceOnce)
{
    CRenderer r;
    ASSERT_NE(r.p, nullptr);
    constexpr int kThreads = 20;
    std::atomic<int> nReady {0};
    std::vector<CVyr3DR2_SceneCtrl*> made(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            ++nReady;
            while (nReady < kThreads) std::this_thread::yield();
            made[i] = r.p->CreateSceneCtrl();
        });
    }
    for (auto& t : threads) t.join();
    std::set<int> places;
    int nNull = 0;
    for (auto* p : made) {
        if (!p) {
            ++nNull;
            continue;
        }
        places.insert(dynamic_cast<CVyr3DR2_SceneCtrl_Entry*>(p)->GetIndex());
    }
    EXPECT_EQ(nNull, kThreads - 16);
    EXPECT_EQ(places.size(), 16u);
    for (auto* p : made) r.p->ReleaseSceneCtrl(p);
}

TEST(Lumora3DRender2Main, AnswersWithoutMoviePlayersAndBoundsItsStopWatches)
{
    CRenderer r;
    ASSERT_NE(r.p, nullptr);
    EXPECT_EQ(r.p->ProgressTexLoad(7), -1.0f);
    // A free channel's id, -1, has the low byte 255; its player has no
    // frames, so it counts as fully loaded.
    EXPECT_EQ(r.p->ProgressTexLoad(255), 1.0f);
    EXPECT_EQ(r.p->GetDispFrame_RenderMoviePlayer(7), -1);
    EXPECT_EQ(r.p->GetPathList_RenderMoviePlayer(7), nullptr);
    EXPECT_EQ(r.p->IsTexLoading(), 0);
    EXPECT_EQ(r.p->UpdateFrame_MPlayer(nullptr), 0);
    EXPECT_EQ(r.p->setTextureHeader_MPlayer(nullptr, nullptr), 0);

    EXPECT_EQ(r.p->GetStopWatch(-1), nullptr);
    EXPECT_EQ(r.p->GetStopWatch(14), nullptr);
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        CStopWatch* pWatch = r.p->GetStopWatch(i);
        ASSERT_NE(pWatch, nullptr);
        const std::u16string report = pWatch->GetReport();
        EXPECT_EQ(report.rfind(u"Title:", 0), 0u);
        EXPECT_NE(report.find(std::u16string(kRender2StopWatchTitles[i]) + u",  3msec:"), std::u16string::npos);
    }
    EXPECT_EQ(std::u16string(kRender2StopWatchTitles[13]), u"render HWPutFrame");
    EXPECT_NE(r.p->GetErrorRecoder(), nullptr);
    EXPECT_EQ(static_cast<CLumora3DRender2*>(r.p)->GetErrorRecoder(),
              static_cast<CRenderMain_Interface*>(r.p)->GetErrorRecoder());
}

TEST(Lumora3DRender2Main, ProjectionConstantsOfTheLibrary)
{
    EXPECT_NEAR(g_fRen2PixelUnit, 0.0767063f, 1e-6f);
    EXPECT_NEAR(g_fRen2PixelDistance, 1303.68f, 0.01f);
}
