// Render library 1: a capture (DoCapture) of a reference scene at
// 1920 x 1080 against the direct path in the same run: the same scene
// drawn by its root into a framebuffer object, one full-screen flip quad
// and one glReadPixels. The capture should stay within 1.5 times the
// direct path on llvmpipe. Then the preview loop's rendered frame, read
// from the channel's stop-watch, as a share of the 16.68 ms period.

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/gl/KwGLTestContext.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "board/front/KwVac.h"
#include "scene3d/Lumora3DRender/BoardCalls.h"
#include "scene3d/Lumora3DRender/BoardOutput.h"
#include "scene3d/Lumora3DRender/Lumora3DRenderExports.h"
#include "scene3d/Lumora3DRender/ShdOutput.h"
#include "scene3d/Lumora3DRender/RenderModule.h"
#include "scene3d/Lumora3DRender/Vyr3DRender.h"
#include "scene3d/Lumora3DRender2/kit/MPLibPlugin.h"
#include "scene3d/Lumora3DRender2/kit/MPlayerEngene.h"
#include "scene3d/Lumora3DRender2/kit/R2FrameBuffer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 1920, kH = 1080;

// The run's scene folder, removed when the program ends.
struct CBenchFolder {
    fs::path dir = fs::temp_directory_path() / ("kwbench_r31_" + std::to_string(::getpid()));
    ~CBenchFolder()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// A scene of twelve rectangles on layer 0, saved once per run.
const std::u16string& ReferenceScene()
{
    static const CBenchFolder s_folder;
    static const std::u16string s_path = [] {
        const fs::path& dir = s_folder.dir;
        fs::create_directories(dir / "Log" / "Render");
        RenSetModuleFolderForTest(kw::Utf8ToUtf16(dir.string()).c_str());
        CLumora3DCommon* p = CreateLumora3DCommon(1);
        p->MakeNewScene();
        for (int i = 0; i < 12; ++i)
            p->AddObject(p->GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", (u"box" + kw::Utf8ToUtf16(std::to_string(i))).c_str());
        const std::u16string wide = kw::Utf8ToUtf16((dir / "reference.lm3").string());
        p->Save3DScene(wide.c_str());
        ReleaseLumora3DCommon(p);
        return wide;
    }();
    return s_path;
}

HWND BenchWindow() { return reinterpret_cast<HWND>(uintptr_t(0xB31)); }

void BM_R31Capture1080(benchmark::State& state)
{
    const std::u16string& path = ReferenceScene();
    KwGLSetPresenter(BenchWindow(), 64, 36, {});
    RenderCreateInfo info {};
    info.hMainWnd = BenchWindow();
    info.bg = {0.2f, 0.3f, 0.4f, 1.0f};
    CVyr3DRender* p = static_cast<CVyr3DRender*>(CreateLumora3DRender(&info));
    if (!p || p->Init() != 1 || p->Load3DScene(path.c_str()) != 1) {
        state.SkipWithError("no renderer");
        ReleaseLumora3DRender(p);
        return;
    }
    // The loop draws only when asked: the capture is the pass's work.
    p->SetMode_RequestDraw(1);
    p->SetMode_RequestStep(1);
    std::vector<uint8_t> out(size_t(kW) * kH * 4);
    for (auto _ : state) benchmark::DoNotOptimize(p->DoCapture(out.data(), kW, kH, -1, 1, 1));
    ReleaseLumora3DRender(p);
    KwGLSetPresenter(BenchWindow(), 1, 1, {});
}
BENCHMARK(BM_R31Capture1080)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_R31CaptureDirect1080(benchmark::State& state)
{
    const std::u16string& path = ReferenceScene();
    CKwGLTestContext gl(16, 16);
    if (!gl.IsValid()) {
        state.SkipWithError("no GL");
        return;
    }
    LoadGlExtensions();
    CLumora3DCommon* pCommon = CreateLumora3DCommon(1);
    pCommon->Load3DScene(path.c_str());
    CVyr3DScene* pRoot = pCommon->GetRoot2();
    MakeMeshContext mesh;
    mesh.nWidth = kW;
    mesh.nHeight = kH;
    if (pRoot) pRoot->MakeMesh(nullptr, 0, &mesh);
    CR2FrameBuffer buffer;
    buffer.Create(kW, kH, 0);
    GLuint nTexture = 0;
    glGenTextures(1, &nTexture);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    std::vector<uint8_t> out(size_t(kW) * kH * 4);
    const float view[4] = {-1, -1, 1, 1};
    for (auto _ : state) {
        buffer.Bind();
        glViewport(0, 0, kW, kH);
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (pRoot) {
            DrawContext context;
            context.nWidth = kW;
            context.nHeight = kH;
            glEnable(GL_DEPTH_TEST);
            pRoot->SetLayerProjections(1.7777778f, view, &context, 1.0f, nullptr);
            pRoot->CaptureLayerModelViews(&context, nullptr);
            pRoot->Render(-1, &context);
        }
        buffer.BindPictureForRead();
        glBindTexture(GL_TEXTURE_2D, nTexture);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kW, kH);
        buffer.Bind();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(-1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 1);
        glVertex2f(1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, 1);
        glEnd();
        glReadPixels(0, 0, kW, kH, GL_BGRA, GL_UNSIGNED_BYTE, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    glDeleteTextures(1, &nTexture);
    if (pRoot) pRoot->DestroyMesh();
    ReleaseLumora3DCommon(pCommon);
}
BENCHMARK(BM_R31CaptureDirect1080)->Unit(benchmark::kMillisecond)->UseRealTime();

// The real counter, but sleeps that return at once: the loop's paced
// presents then leave only its own work between two frames.
class CNoSleepClock : public IKwClock {
public:
    void GetLocalTime(SYSTEMTIME* pTime) override { *pTime = {}; }
    DWORD GetTickCount() override { return DWORD(Now() / 1000); }
    int64_t QueryPerformanceCounter() override { return Now(); }
    int64_t QueryPerformanceFrequency() override { return 1000000; }
    void Sleep(DWORD) override { std::this_thread::yield(); }

private:
    static int64_t Now()
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

// One pass of the preview loop drawing the reference scene straight into
// a 1920 x 1080 window, as a share of the field period.
void BM_R31PreviewPass(benchmark::State& state)
{
    const std::u16string& path = ReferenceScene();
    CNoSleepClock clock;
    KwSetClock(&clock);
    KwGLSetPresenter(BenchWindow(), kW, kH, {});
    RenderCreateInfo info {};
    info.hMainWnd = BenchWindow();
    CVyr3DRender* p = static_cast<CVyr3DRender*>(CreateLumora3DRender(&info));
    if (!p || p->Init() != 1 || p->Load3DScene(path.c_str()) != 1) {
        state.SkipWithError("no renderer");
        ReleaseLumora3DRender(p);
        KwSetClock(nullptr);
        return;
    }
    p->WaitRendering(2, 2000);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(p->WaitRendering(1, 2000));
    const double fMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count()
                       / double(state.iterations());
    state.counters["pass_ms"] = fMs;
    state.counters["share_of_16.68ms"] = fMs / 16.68;
    ReleaseLumora3DRender(p);
    KwSetClock(nullptr);
    KwGLSetPresenter(BenchWindow(), 1, 1, {});
}
BENCHMARK(BM_R31PreviewPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// One 3840 x 2160 frame of the SHD output in format n: the picture copied,
// converted and read back, the frame four places back mapped and handed.
void BM_R31ShdFormat(benchmark::State& state)
{
    CKwGLTestContext gl(16, 16);
    if (!gl.IsValid()) {
        state.SkipWithError("no GL");
        return;
    }
    LoadGlExtensions();
    CRender_SHD shd(nullptr);
    shd.m_nFormat = int(state.range(0));
    if (!shd.Create(0)) {
        state.SkipWithError("no SHD picture");
        return;
    }
    for (auto _ : state) {
        shd.BeginFrame(0);
        glViewport(0, 0, shd.m_nWidth, shd.m_nHeight);
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        shd.EndFrame(1);
    }
    shd.Destroy();
}
BENCHMARK(BM_R31ShdFormat)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One board frame: two pictures copied as fields, interlaced, read back
// and handed to the send thread (a front without a board).
void BM_R31BoardFrame(benchmark::State& state)
{
    CKwGLTestContext gl(16, 16);
    if (!gl.IsValid()) {
        state.SkipWithError("no GL");
        return;
    }
    LoadGlExtensions();
    CKwVac front;
    RenBoardFront() = &front;
    if (XMIO2_Output::Initialize("1920 1080 MAIN CVK ---- 3 4 S3D0", 1) != 0) {
        state.SkipWithError("no board output");
        RenBoardFront() = nullptr;
        return;
    }
    XMIO2_Output::SetStarted(true);
    XMIO2_Output::SetActive(true, false);
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            XMIO2_Output::BindNext();
            glViewport(0, 0, 1920, 1080);
            glClearColor(float(k), 0.5f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            XMIO2_Output::BeginComposition();
            XMIO2_Output::AfterMain();
        }
    }
    XMIO2_Output::ResetForTest();
    RenBoardFront() = nullptr;
}
BENCHMARK(BM_R31BoardFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A source of 1920 x 1080 frames held in memory, 16 of them, so that a
// frame is out of the caches by the time it is uploaded again.
class CFramePlugin final : public CMPLibPlugin {
public:
    static constexpr int kFrames = 16;
    // One set of frames for every plug-in of the run (128 MiB).
    static std::vector<uint32_t>* Frames()
    {
        static std::vector<uint32_t> s_frames[kFrames];
        if (s_frames[0].empty())
            for (int i = 0; i < kFrames; ++i) s_frames[i].assign(size_t(kW) * kH, 0xFF000000u | uint32_t(i * 1000));
        return s_frames;
    }
    int GetPluginType() override { return 1; }
    void SetLoadThreadCount(int) override {}
    void SetLoadThreadPriority(int) override {}
    int SetPath(const CStringArray&) override { return 1; }
    int SetPath(const char16_t*) override { return 1; }
    int GetFrameCount() override { return 100000; }
    int GetPixelFormat() override { return 2; }
    int GetWidth() override { return kW; }
    int GetHeight() override { return kH; }
    float Reserved9() override { return 0; }
    int GetBufferCount(int) override { return 0; }
    float Reserved11() override { return 0; }
    int GetLoadedCount() override { return 0; }
    int Reserved13() override { return 0; }
    void ReleaseGLResource() override {}
    int Reserved15(int n) override { return n; }
    int RequestFrame(int) override { return 0; }
    int IdleLoad() override { return 1; }
    int WaitFrameLoaded(int, int) override { return 0; }
    void* GetFrameBuffer(int n, int) override { return Frames()[n % kFrames].data(); }
    int IsRequested(int) override { return 1; }
    void ReleaseFrame(int) override {}
    void StopAll() override {}
    void SetTempFolder(const char16_t*) override {}
    void CancelConvert(const CStringArray&) override {}
    float GetConvertProgress() override { return 1; }
    int GetBufferLength() override { return 8; }
    void SetErrorRecoder(CErrorRecoder*) override {}
};

// Eight players of 1920 x 1080 sources, one texture step each per
// iteration; against it, in the same run, a direct glTexSubImage2D of a
// frame from memory into a texture of the same size. The player's upload
// is asked to stay within 1.5 times the direct one.
// 0: playing players, each step taking the next frame of its ring, which
// the loader thread has copied into a staging unpack buffer ahead of the
// step (the wait for that frame, as the render loop's frame period gives
// it, is outside the timing); 3: stopped players, each step showing a
// frame a seek asked for, which the step itself copies into the unpack
// buffer and uploads from there (on a software GL two copies on the
// processor where the direct upload makes one).
// 1: one texture written again and again (it stays in the caches);
// 2: as many textures as the players hold, in turn, so that the
// written texture is out of the caches as the players' are.
void BM_R31MovieUpload(benchmark::State& state)
{
    CKwGLTestContext gl(64, 64);
    if (!gl.IsValid()) {
        state.SkipWithError("no GL context");
        return;
    }
    LoadGlExtensions();
    const bool bDirect = state.range(0) == 1 || state.range(0) == 2;
    const bool bPlaying = state.range(0) == 0;
    const int nTextures = state.range(0) == 2 ? 3 * 8 : 1;
    const fs::path dir = fs::temp_directory_path() / ("kwbench_r31m_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string strClip = (dir / "clip.avi").string();
    { std::FILE* f = std::fopen(strClip.c_str(), "wb"); if (f) std::fclose(f); }
    constexpr int kPlayers = 8;
    std::vector<std::unique_ptr<CMPlayerEngene_Entity>> players;
    CFramePlugin source;
    std::vector<GLuint> textures;
    if (bDirect) {
        textures.resize(size_t(nTextures));
        glGenTextures(nTextures, textures.data());
        for (GLuint n : textures) {
            glBindTexture(GL_TEXTURE_2D, n);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kW, kH, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        }
    } else {
        for (int i = 0; i < kPlayers; ++i) {
            auto p = std::make_unique<CMPlayerEngene_Entity>(nullptr, nullptr, MPLAYER_REVISION::Render1());
            p->SetUploadContext(nullptr, nullptr);
            p->SetPluginMakerForTest([](bool, int, int) { return new CFramePlugin; });
            const CStringArray list {CString(strClip.c_str())};
            p->OpenFiles(&list);
            p->UpdateTextures();
            if (bPlaying) {
                p->Initialize(2, int64_t(1) << 30);
                p->Play(1);
                p->UpdateTextures();
            }
            players.push_back(std::move(p));
        }
    }
    int nFrame = 0;
    int nStagedBefore = 0;
    for (auto& p : players) nStagedBefore += p->GetStagedUploadsForTest();
    for (auto _ : state) {
        if (bPlaying) {
            for (auto& p : players) {
                state.PauseTiming();
                while (p->GetReadyForTest() < p->GetConsumedForTest() + 2) std::this_thread::yield();
                state.ResumeTiming();
                p->AdvanceClock();
                p->TextureStep();
            }
        } else if (bDirect) {
            for (int i = 0; i < kPlayers; ++i) {
                glBindTexture(GL_TEXTURE_2D, textures[size_t(nFrame % nTextures)]);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kW, kH, GL_BGRA, GL_UNSIGNED_BYTE,
                                source.GetFrameBuffer(nFrame, 0));
                ++nFrame;
            }
        } else {
            for (auto& p : players) {
                p->Seek(nFrame++ % CFramePlugin::kFrames, 0);
                p->TextureStep();
            }
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kPlayers);
    if (bPlaying) {
        int nStaged = -nStagedBefore;
        for (auto& p : players) nStaged += p->GetStagedUploadsForTest();
        // Steps whose frame the loader had already copied into a staging buffer.
        state.counters["staged"] = benchmark::Counter(nStaged / double(state.iterations() * kPlayers));
    }
    state.SetLabel(bPlaying   ? "player texture step, playing"
                   : !bDirect ? "player texture step, stopped at a seek"
                   : nTextures == 1 ? "direct glTexSubImage2D, one texture"
                                    : "direct glTexSubImage2D, 24 textures in turn");
    for (auto& p : players) p->Terminate(nullptr);
    players.clear();
    if (!textures.empty()) glDeleteTextures(nTextures, textures.data());
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_R31MovieUpload)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The render thread's start and stop of the 200 players: made,
// initialised (a loader thread each) and given their GL entry points,
// then GL-released, shut down and deleted.
void BM_R31InitPlayers(benchmark::State& state)
{
    CKwGLTestContext gl(16, 16);
    if (!gl.IsValid()) {
        state.SkipWithError("no GL context");
        return;
    }
    RenderCreateInfo info {};
    info.loadThreadCount = 4;
    info.texLoadBufferSize = 536870912;
    auto* pRender = static_cast<CVyr3DRender*>(CreateLumora3DRender(&info));
    for (auto _ : state) {
        pRender->InitMoviePlayers();
        pRender->FinishMoviePlayers();
    }
    ReleaseLumora3DRender(pRender);
}
BENCHMARK(BM_R31InitPlayers)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
