// The 3D server's frame loop at 1920 x 1080: one pass with 40 trigger
// records queued before it and one scene (two textured quads and a
// 20-character 3D text) bound to the main channel, the frame read back
// with ReadPixels. Beside it, in the same run, the controller's own frame
// of the same scene (BeginFrame, RenderCurrentSceneAtFrame, EndFrame and
// the same read-back): the server's pass should cost no more than 1.1
// times that. Both report their time as a fraction of the 16.68 ms frame
// period.

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/QglBenchScript.h"
#include "platform/FontSetup.h"
#include "platform/MessageTarget.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/QGLSys4_6_64/plugins/QglPlugins.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/scene/QglKeyTrack.h"
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"
#include "scene3d/yqSystem16_64/YqCommandQueue.h"
#include "scene3d/yqSystem16_64/YqCommands.h"
#include "scene3d/yqSystem16_64/YqHeartbeat.h"
#include "scene3d/yqSystem16_64/YqParams.h"
#include "scene3d/yqSystem16_64/YqSvrCore.h"
#include "scene3d/yqSystem16_64/YqSvrOwner.h"

namespace {

constexpr int kW = 1920, kH = 1080, kTriggers = 40;
constexpr double kFramePeriodMs = 16.68;


// The counter comes out as seconds per iteration divided by the frame period in seconds: the
// invariant rate multiplies 0.01668 by the iterations and divides by the elapsed time, and kInvert
// turns that over. A pass of 8.34 ms therefore reads 0.5, and anything above 1 misses the frame.
// Call it once, after the timed loop.
void Report(benchmark::State& state)
{
    state.counters["of_frame_period"] = benchmark::Counter(
        kFramePeriodMs / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Both rows share this folder, and the script is written anew on each call.
std::filesystem::path BenchFolder()
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "yq-bench";
    std::filesystem::create_directories(dir / "plugins");
    if (FILE* p = std::fopen((dir / "frame.qgl").c_str(), "wb")) {
        std::fputs(kQglBenchFrameScript, p);
        std::fclose(p);
    }
    return dir;
}

// The scene's label as 3D text, its group playing at speed 1.
bool PrepareScene(CqglVirtualRender* pRender, CqglScene* pScene)
{
    // Shape 2 has to be the label in the bench script; a script that numbers its shapes
    // differently makes this return false, and the row is skipped. The calls below report success
    // as 0.
    CqglVirtualShape* pLabel = pRender->GetShape(pScene, 2);
    if (!pLabel || pRender->CreateFont3D(pLabel, "Arial", 0, 0.4f, 0.4f, 0.4f, 0.2f, 0, "ABCDEFGHIJ0123456789") != 0)
        return false;
    return pRender->PlayAnimationGroupTrimmed(pScene, 0, 0.0f, 0.0f) == 0;
}

// The least a server core needs from its owner. Logging, check points and the loop counter do
// nothing, so their cost stays out of the measured pass.
class CBenchOwner : public IyqSvrOwner {
public:
    const YQ_SYSTEM_PARAMS& GetParams() const override { return m_params; }
    char* GetLastCommandText() override { return m_szLastCommand; }
    void SetCheckPoint(const char*) override {}
    void IncrementLoopCounter() override {}
    void Log(const char*, ...) override {}
    // The pointer is into m_strStart, so the string must be set before the core is built and left
    // alone while the core lives.
    const char* GetStartDirectory() const override { return m_strStart.c_str(); }
    CyqHeartbeat* GetHeartbeat() override { return &m_heartbeat; }

    YQ_SYSTEM_PARAMS m_params {};
    char m_szLastCommand[512] = {};
    std::string m_strStart;
    CyqHeartbeat m_heartbeat;
};

// A message target with a null presenter, held for one benchmark run. Declare it before whatever
// renders to it, so that it is destroyed last.
struct CWindow {
    explicit CWindow(const char16_t* pszName)
    {
        KwFontSetup(KW_SOURCE_DATA_DIR);
        hWnd = KwCreateMessageTarget(pszName, u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        KwGLSetPresenter(hWnd, kW, kH, nullptr);
    }
    ~CWindow()
    {
        KwGLSetPresenter(hWnd, kW, kH, nullptr);
        DestroyWindow(hWnd);
    }
    HWND hWnd;
};

void BM_QglFrame1080(benchmark::State& state)
{
    const std::filesystem::path dir = BenchFolder();
    qglSetPluginFolder((dir / "plugins").c_str());
    CWindow window(u"YqBenchQgl");
    CqglVirtualRender* pRender = qglGetRender();
    CqglScene* pScene = nullptr;
    if (pRender && pRender->StartFull(window.hWnd, kW, kH, float(kW) / kH, 2, 1, 0, 1) == 0)
        pScene = pRender->CreateSceneFromFile((dir / "frame.qgl").c_str());
    if (!pScene || !PrepareScene(pRender, pScene)) {
        state.SkipWithError("no controller or no scene");
    } else {
        // 1920 x 1080 x 4 = 8,294,400 bytes, allocated once outside the timed loop.
        std::vector<uint8_t> pixels(size_t(kW) * kH * 4);
        pRender->SetCurrentScene(pScene);
        int n = 0;
        for (auto _ : state) {
            pRender->SelectOutputChannel(1);
            pRender->BeginFrame();
            // The frame number rises by one per pass, starting at 1, so successive passes ask for
            // different frames.
            pRender->RenderCurrentSceneAtFrame(++n);
            pRender->EndFrame();
            pRender->ReadPixels(2, pixels.data());
        }
        Report(state);
    }
    // Reached after a failed setup too, hence the null checks. The scene is deleted through its
    // controller, so it has to go first.
    if (pRender) {
        if (pScene) pRender->DeleteScene(pScene);
        qglDeleteRender(pRender);
    }
    qglSetPluginFolder(nullptr);
}
// Wall-clock time also feeds the of_frame_period counter, so time spent waiting outside this
// thread counts in both.
BENCHMARK(BM_QglFrame1080)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_YqFrameLoop1080(benchmark::State& state)
{
    const std::filesystem::path dir = BenchFolder();
    qglSetPluginFolder((dir / "plugins").c_str());
    CWindow window(u"YqBenchLoop");
    CBenchOwner owner;
    owner.m_params.hWnd = window.hWnd;
    owner.m_params.nWidth = kW;
    owner.m_params.nHeight = kH;
    owner.m_params.fDisplayValue = float(kW) / kH;
    owner.m_strStart = dir.string();
    owner.m_heartbeat.Open(u"YQS_Perf_bench_" + std::u16string(std::to_string(::getpid()).begin(), std::to_string(::getpid()).end()));
    CyqCommandQueue queue;
    {
        CyqSvrCore core(&owner, &queue);
        core.InitializeSubsystem();
        // The 144 bytes are a 128-byte name field starting at offset 16.
        CyqRecord load(YQ_LOAD_LOCALSCENE, 144);
        load.PutText(16, 128, "frame.qgl");
        queue.Push(0, load.Data());
        // The load is only queued until this runs; the scene slot is read after it.
        core.ExecuteCommands();
        CqglScene* pScene = core.m_localScenes[0];
        CqglVirtualRender* pRender = core.m_render.Render();
        if (!pScene || !PrepareScene(pRender, pScene)) {
            state.SkipWithError("no controller or no scene");
        } else {
            CyqRecord bind(YQ_BINDSCENE2OUTCH, 32);
            bind.Put<uint8_t>(8, 1).Put<int32_t>(12, 0).Put<uint8_t>(16, 1);
            queue.Push(0, bind.Data());
            core.ExecuteCommands();
            core.m_bPaused = 0;
            // The pointer fills bytes 8 to 15, and the last float ends at 32, the record's size.
            // It is built once and pushed unchanged 40 times a pass.
            CyqRecord trigger(YQ_SYSTRIGGER2PEREX_I, 32);
            trigger.PutPointer(8, pScene).Put<int32_t>(16, 0).Put<float>(20, 0.0f).Put<float>(24, 100.0f);
            trigger.Put<float>(28, 1.0f);
            std::vector<uint8_t> pixels(size_t(kW) * kH * 4);
            for (auto _ : state) {
                // Queuing is inside the timed loop, so the 40 pushes count towards the pass.
                for (int i = 0; i < kTriggers; ++i) queue.Push(0, trigger.Data());
                core.LoopOnce();
                pRender->ReadPixels(2, pixels.data());
            }
            Report(state);
        }
        // Runs whether or not the scene was prepared, while the window and owner still exist.
        core.ReleaseAtExit();
    }
    qglSetPluginFolder(nullptr);
}
BENCHMARK(BM_YqFrameLoop1080)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
