// A stop watch's lap (StartMeasure, StopMeasure: two counter reads, the
// lock twice and the statistics) against the two counter reads alone. The
// render loop laps fourteen watches a frame, so a lap should stay within
// four times the two reads. Then one frame of the renderer against the
// same GL work done directly, and a still sequence brought in by the
// movie player's loaders against decoding it one file after the other.

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchTiming.h"
#include "platform/Clock.h"
#include "platform/MessageTarget.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/Lumora3DRender2/Lumora3DRender2_Main.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender2/kit/R2FrameBuffer.h"
#include "scene3d/Lumora3DRender2/Render2Module.h"
#include "scene3d/Lumora3DRender2/Render2OutputGLSL.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputCtrl.h"
#include "scene3d/Lumora3DRender2/Render2SceneChangeGLSL.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputKinds.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl_Entry.h"
#include "scene3d/Lumora3DRender2/VyrFrameCtrl.h"
#include "scene3d/Lumora3DRender2/kit/OutputBufferCtrl.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl_Entry.h"
#include "scene3d/Lumora3DRender2/kit/RenderGL.h"
#include "scene3d/Lumora3DRender2/kit/StopWatchEntity.h"
#include "scene3d/Lumora3DRender2/kit/WaveformMonitor.h"
#include "scene3d/Lumora3DRender2/kit/MPLibPlugin_Still.h"
#include "scene3d/Lumora3DRender2/kit/MPlayerEngene.h"
#include "scene3d/Lumora3DRender2/kit/ZilImageFile.h"
#include "scene3d/tests/R2PlayerFixtures.h"
#include "system/videowriters/GVHQCtrl.h"
#include "raster/KWFrameBuffer.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"

namespace {

void BM_R2PerformanceCounterTwice(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(KwClock().QueryPerformanceCounter());
        benchmark::DoNotOptimize(KwClock().QueryPerformanceCounter());
    }
}
BENCHMARK(BM_R2PerformanceCounterTwice);

void BM_R2StopWatchLap(benchmark::State& state)
{
    CStopWatchEntity watch;
    watch.Enable();
    for (auto _ : state) {
        watch.StartMeasure();
        watch.StopMeasure();
    }
    benchmark::DoNotOptimize(watch.GetTotal());
}
BENCHMARK(BM_R2StopWatchLap);

void BM_R2StopWatchDisabled(benchmark::State& state)
{
    CStopWatchEntity watch;
    for (auto _ : state) {
        watch.StartMeasure();
        watch.StopMeasure();
    }
    benchmark::DoNotOptimize(watch.GetTotal());
}
BENCHMARK(BM_R2StopWatchDisabled);

// One frame of the renderer at 1920 x 1080 with antiAliasing 4 and one
// scene control drawing a full-screen textured quad: woken, drawn through
// every stage of the loop, resolved and copied into the control's frame
// texture. Beside it, the same GL work done directly in one context of the
// calling thread (draw, resolve, copy, finish). The loop should stay
// within 1.3 times the direct work; the counters give the ratio and the
// share of the 16.68 ms frame period.

constexpr int kW = 1920, kH = 1080;

// A texture of kW x kH with a pattern, made in the current context.
GLuint MakePatternTexture()
{
    std::vector<uint8_t> pixels(size_t(kW) * kH * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
    GLuint n = 0;
    glGenTextures(1, &n);
    glBindTexture(GL_TEXTURE_2D, n);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return n;
}

GLuint MakeEmptyTexture()
{
    GLuint n = 0;
    glGenTextures(1, &n);
    glBindTexture(GL_TEXTURE_2D, n);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    return n;
}

// The texture over the whole viewport, matrices reset, in the state the
// caller set; 2D texturing is left on.
void FullViewportQuad(GLuint nTexture)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1), glVertex2f(-1, -1);
    glTexCoord2f(1, 1), glVertex2f(1, -1);
    glTexCoord2f(1, 0), glVertex2f(1, 1);
    glTexCoord2f(0, 0), glVertex2f(-1, 1);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
}

void DrawTexturedQuad(GLuint nTexture)
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    FullViewportQuad(nTexture);
    glDisable(GL_TEXTURE_2D);
}

// The hardware output's v210 frame at 3840 x 2160: the output program's
// fill pass and key pass over two layers (four textures), each a
// full-viewport quad of the eight-unit kind, each drawn with the program
// made for the line's settings as the hardware line draws them, against
// one plain textured full-frame quad at the same size. The two passes
// should stay within four times the plain quad; the counters give the
// ratio, and the frame with the less fixed programs beside it.

constexpr int kW4K = 3840, kH4K = 2160;

GLuint MakePatternTexture4K()
{
    std::vector<uint8_t> pixels(size_t(kW4K) * kH4K * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 13 + (i >> 12));
    GLuint n = 0;
    glGenTextures(1, &n);
    glBindTexture(GL_TEXTURE_2D, n);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW4K, kH4K, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return n;
}

// A context of this thread without a surface, the GL entry points loaded;
// the benchmark is skipped when there is none.
class CBenchContext {
public:
    explicit CBenchContext(benchmark::State& state) : m_hContext(KwGLCreateContext(nullptr))
    {
        if (!m_hContext || !KwGLMakeCurrent(nullptr, m_hContext)) {
            state.SkipWithError("no GL context");
            return;
        }
        m_bCurrent = true;
        LoadGlExtensions();
    }
    ~CBenchContext()
    {
        if (m_bCurrent) KwGLMakeCurrent(nullptr, nullptr);
        if (m_hContext) KwGLDeleteContext(m_hContext);
    }
    CBenchContext(const CBenchContext&) = delete;
    CBenchContext& operator=(const CBenchContext&) = delete;
    bool IsValid() const { return m_bCurrent; }
    HGLRC Get() const { return m_hContext; }

private:
    HGLRC m_hContext;
    bool m_bCurrent = false;
};

// A 4K output buffer and its textures in a context of this thread; the
// body runs with them current.
template <class F>
void With4KOutput(benchmark::State& state, F&& body)
{
    CBenchContext gl(state);
    if (!gl.IsValid()) return;
    {
        CR2FrameBuffer buffer;
        buffer.Create(kW4K, kH4K, 0);
        buffer.Bind();
        glViewport(0, 0, kW4K, kH4K);
        GLuint textures[4];
        for (GLuint& n : textures) n = MakePatternTexture4K();
        body(textures);
        glDeleteTextures(4, textures);
        buffer.Destroy();
    }
}

void DrawPlainQuad4K(GLuint nTexture)
{
    DrawTexturedQuad(nTexture);
    glFinish();
}

void BM_R2PlainQuad_4K(benchmark::State& state)
{
    With4KOutput(state, [&](const GLuint* textures) {
        DrawPlainQuad4K(textures[0]);
        for (auto _ : state) DrawPlainQuad4K(textures[0]);
    });
}
BENCHMARK(BM_R2PlainQuad_4K)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_R2OutputV210_4K(benchmark::State& state)
{
    With4KOutput(state, [&](const GLuint* textures) {
        const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
        // The hardware line draws each pass with the program made for its
        // settings (format and pass, two layers, no curve, progressive).
        // Beside it, the counters give the frame with the programs of the
        // format and pass alone (format_ms) and with the general program
        // (general_ms).
        enum { kLine, kFormat, kGeneral };
        const GLuint nGeneral = Create_InterlaceCvk_GLSL(1);
        const GLuint programs[3][2] = {
            {Ren2BuildOutputProgramFor(2, 0, 2, 0, 1), Ren2BuildOutputProgramFor(2, 1, 2, 0, 1)},
            {Ren2BuildOutputProgramOf(2, 0), Ren2BuildOutputProgramOf(2, 1)},
            {nGeneral, nGeneral},
        };
        for (const auto& pair : programs)
            if (!pair[0] || !pair[1]) {
                state.SkipWithError("no output program");
                return;
            }
        auto set = [&](GLuint nProgram, const char* pszName, int v) {
            gl.glUniform1i(gl.glGetUniformLocation(nProgram, pszName), v);
        };
        for (const auto& pair : programs)
            for (GLuint nProgram : pair) {
                gl.glUseProgram(nProgram);
                set(nProgram, "tex_num", 4);
                set(nProgram, "cvk_flag", 1);
                set(nProgram, "ycrcb_flag", 1);
                set(nProgram, "ycrcb10bit_flag", 2);
                gl.glUniform1f(gl.glGetUniformLocation(nProgram, "width"), float(kW4K));
                gl.glUniform1f(gl.glGetUniformLocation(nProgram, "height"), float(kH4K));
            }
        gl.glUseProgram(0);
        const GLuint units[8] = {textures[0], textures[1], textures[2], textures[3], 0, 0, 0, 0};
        auto frame = [&](int nSet) {
            for (int bKey : {0, 1}) {
                const GLuint nProgram = programs[nSet][bKey];
                gl.glUseProgram(nProgram);
                set(nProgram, "Put_v210Key", bKey);
                DrawPictureQuad8(units, true);
            }
            gl.glUseProgram(0);
            glFinish();
        };
        // The first draws compile the programs' variants for these textures.
        for (int nSet : {kLine, kFormat, kGeneral}) frame(nSet);
        const double fPlainMs = BestMs([&] {
                                    for (int i = 0; i < 5; ++i) DrawPlainQuad4K(textures[0]);
                                }) / 5;
        const double fFormatMs = BestMs([&] { frame(kFormat); }, 3);
        const double fGeneralMs = BestMs([&] { frame(kGeneral); }, 3);
        const auto t0 = std::chrono::steady_clock::now();
        int64_t nFrames = 0;
        for (auto _ : state) {
            frame(kLine);
            ++nFrames;
        }
        const double fMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / double(nFrames);
        state.counters["v210_ms"] = fMs;
        state.counters["plain_ms"] = fPlainMs;
        state.counters["vs_plain"] = fPlainMs > 0 ? fMs / fPlainMs : 0;
        state.counters["format_ms"] = fFormatMs;
        state.counters["general_ms"] = fGeneralMs;
        state.counters["general_vs_plain"] = fPlainMs > 0 ? fGeneralMs / fPlainMs : 0;
        for (GLuint nProgram : {programs[kLine][0], programs[kLine][1], programs[kFormat][0], programs[kFormat][1], nGeneral})
            gl.glDeleteProgram(nProgram);
    });
}
BENCHMARK(BM_R2OutputV210_4K)->Unit(benchmark::kMillisecond)->Iterations(10);

class CQuadScene : public CVyr3DR2_SceneCtrl_Entry {
public:
    using CVyr3DR2_SceneCtrl_Entry::CVyr3DR2_SceneCtrl_Entry;
    int RunMakeRemoveMesh(KwGLSurface*, int, int) override
    {
        if (!m_nSource) {
            m_nSource = MakePatternTexture();
            m_nFrame = MakeEmptyTexture();
            glFinish();
        }
        return 1;
    }
    void DrawScene(float, float, float, float, float) override { DrawTexturedQuad(m_nSource); }
    // The frame counts as drawn once its work is done.
    void DrawCapture(float, float, float, float, float) override { glFinish(); }
    unsigned int GetFrameTexture() override { return m_nFrame; }

private:
    std::atomic<GLuint> m_nSource {0};
    std::atomic<GLuint> m_nFrame {0};
};

// The same work in one context of this thread: ms per frame, best of runs.
double DirectFrameMs(int nFrames)
{
    HGLRC hContext = KwGLCreateContext(nullptr);
    if (!hContext || !KwGLMakeCurrent(nullptr, hContext)) return 0;
    double fMs = 0;
    {
        CR2FrameBuffer buffer;
        buffer.Create(kW, kH, 4);
        const GLuint nSource = MakePatternTexture(), nFrame = MakeEmptyTexture();
        auto frame = [&] {
            buffer.Bind();
            glViewport(0, 0, kW, kH);
            DrawTexturedQuad(nSource);
            buffer.BindPictureForRead();
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, nFrame);
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kW, kH);
            glBindTexture(GL_TEXTURE_2D, 0);
            buffer.Bind();
            glFinish();
        };
        frame();
        fMs = BestMs([&] {
                  for (int i = 0; i < nFrames; ++i) frame();
              }) / nFrames;
        const GLuint textures[] = {nSource, nFrame};
        glDeleteTextures(2, textures);
    }
    KwGLMakeCurrent(nullptr, nullptr);
    KwGLDeleteContext(hContext);
    return fMs;
}

void BM_R2FrameLoop(benchmark::State& state)
{
    R2_ENTRY_MAKERS makers;
    makers.scene = [](CRenderMain_Interface* pOwner, int n) { return new CQuadScene(pOwner, n); };
    Ren2SetEntryMakersForTest(makers);
    RENDER2_INFO info {};
    info.width = kW;
    info.height = kH;
    info.antiAliasing = 4;
    auto* pRender = dynamic_cast<CLumora3DRender2_Main*>(CreateLumora3DRender2(&info));
    if (pRender) pRender->CreateSceneCtrl();
    Ren2SetEntryMakersForTest(R2_ENTRY_MAKERS {});
    if (!pRender) {
        state.SkipWithError("no renderer");
        return;
    }
    pRender->InitOpenGL(nullptr);
    pRender->Reqest_MakeMesh();
    pRender->GetMakeDoneEvent()->Wait(INFINITE);
    auto oneFrame = [&] {
        const uint64_t n = pRender->GetFrameCount();
        pRender->WakeRender();
        while (pRender->GetFrameCount() == n) std::this_thread::yield();
        pRender->GetFrameEvent()->Wait(INFINITE);
    };
    oneFrame();
    const auto t0 = std::chrono::steady_clock::now();
    int64_t nFrames = 0;
    for (auto _ : state) {
        oneFrame();
        ++nFrames;
    }
    const double fLoopMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / double(nFrames);
    pRender->DestroyOpenGL();
    ReleaseLumora3DRender2(pRender);
    const double fDirectMs = DirectFrameMs(10);
    state.counters["loop_ms"] = fLoopMs;
    state.counters["direct_ms"] = fDirectMs;
    state.counters["vs_direct"] = fDirectMs > 0 ? fLoopMs / fDirectMs : 0;
    state.counters["of_16.68ms"] = fLoopMs / 16.68;
}
BENCHMARK(BM_R2FrameLoop)->Unit(benchmark::kMillisecond)->Iterations(40);

// A scene of 200 rectangles in the current root of a scene object, made
// through the scene interface: ten layers of twenty.
void BuildScene(CLumora3DCommon* pScene)
{
    pScene->MakeNewScene();
    for (int nLayer = 0; nLayer < 10; ++nLayer) {
        const int nId = pScene->GetLayer(nLayer);
        for (int i = 0; i < 20; ++i) pScene->AddObject(nId, u"Object_Plain_Mesh_Figure_Rect", u"r");
    }
}

// The scene built and its meshes made and freed in one context of this
// thread: ms per scene, best of runs.
double DirectSceneMs()
{
    HGLRC hContext = KwGLCreateContext(nullptr);
    if (!hContext || !KwGLMakeCurrent(nullptr, hContext)) return 0;
    CLumora3DCommon* pScene = CreateLumora3DCommon(1);
    const double fMs = BestMs([&] {
        BuildScene(pScene);
        MakeMeshContext context;
        pScene->GetRoot()->MakeMesh(nullptr, 0, &context);
        glFinish();
        pScene->GetRoot()->DestroyMesh();
        pScene->Remove3DScene();
        glFinish();
    });
    ReleaseLumora3DCommon(pScene);
    KwGLMakeCurrent(nullptr, nullptr);
    KwGLDeleteContext(hContext);
    return fMs;
}

// A 200-object scene loaded through a running renderer's scene control:
// built in the work root through the scene interface (as a load fills
// it), its meshes made on the make thread, swapped on air, and the scene
// it replaced freed; beside the same scene built and made directly. The
// control's mesh requests give the render thread room for a frame (at
// most 64 ms at a time); an idle renderer, asleep, needs none, so the
// ratio shows what the requests and the frame after the swap cost.
void BM_R2SceneLoadSwap(benchmark::State& state)
{
    RENDER2_INFO info {};
    info.width = 640;
    info.height = 360;
    auto* pRender = dynamic_cast<CLumora3DRender2_Main*>(CreateLumora3DRender2(&info));
    if (!pRender) {
        state.SkipWithError("no renderer");
        return;
    }
    pRender->InitOpenGL(nullptr);
    CVyr3DR2_SceneCtrl* pCtrl = pRender->CreateSceneCtrl();
    pCtrl->Init();
    CLumora3DCommon* pScene = pCtrl->GetCommonClass();
    const auto load = [&] {
        pCtrl->RemoveMesh3DScene();
        BuildScene(pScene);
        pCtrl->MakeMesh3DScene();
        pCtrl->SwapCurrentScene(0);
        pCtrl->RemoveMesh3DScene();
        pScene->Remove3DScene();
    };
    // The direct figure is the best of warm runs: the first, cold load
    // (the renderer's first frames, the allocator's first pages) is left
    // out here too.
    load();
    const auto t0 = std::chrono::steady_clock::now();
    int64_t nLoads = 0;
    double fBestMs = 1e30;
    for (auto _ : state) {
        const auto tLoad = std::chrono::steady_clock::now();
        load();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - tLoad;
        fBestMs = std::min(fBestMs, took.count());
        ++nLoads;
    }
    const double fLoadMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / double(nLoads);
    pCtrl->Remove3DScene(0);
    pCtrl->Release();
    pRender->ReleaseSceneCtrl(pCtrl);
    pRender->DestroyOpenGL();
    ReleaseLumora3DRender2(pRender);
    const double fDirectMs = DirectSceneMs();
    state.counters["load_ms"] = fLoadMs;
    state.counters["direct_ms"] = fDirectMs;
    state.counters["vs_direct"] = fDirectMs > 0 ? fLoadMs / fDirectMs : 0;
    // Best against best, as the direct figure is taken: on a busy machine
    // the mean carries every hand-over's scheduling delay.
    state.counters["best_ms"] = fBestMs;
    state.counters["best_vs_direct"] = fDirectMs > 0 ? fBestMs / fDirectMs : 0;
}
BENCHMARK(BM_R2SceneLoadSwap)->Unit(benchmark::kMillisecond)->Iterations(10);

// Scene changes of a render control at 1920 x 1080 in one context: the
// soft wipe (type 24) against a plain full-frame textured quad, which it
// should stay within three times of, and the blur dissolve (type 16) at
// its widest blur as a share of the 16.68 ms frame period. Each drawn
// with the programs made for one change type (as the renderer draws) and
// with the general program alone, for the difference.

// The renderer as the control sees it: make requests served at once on
// this thread, the scene-change program given.
class CBenchOwner : public CRenderMain_Interface {
public:
    void Reqest_MakeMesh() override
    {
        if (pCtrl) pCtrl->RunTextureRequest();
    }
    unsigned int GetOutputProgram() override { return 0; }
    unsigned int GetInterlaceProgram() override { return 0; }
    unsigned int GetInterlaceProgram2() override { return 0; }
    unsigned int GetSceneChangeProgram() override { return nProgram; }
    unsigned int GetSceneChangeProgramOf(int n) override
    {
        return n > 0 && n < kRen2SceneChangeTypes ? nTypePrograms[n] : 0;
    }
    uint64_t GetFrameCount() override { return 0; }
    int GetWidth() override { return kW; }
    int GetHeight() override { return kH; }
    void SyncRenderLock_inner() override {}
    void SyncRenderUnlock_inner() override {}
    void WakeRender() override {}
    CKwEvent* GetFrameEvent() override { return &ev; }
    CKwEvent* GetOddFrameEvent() override { return &ev; }
    CErrorRecoder* GetErrorRecoder() override { return nullptr; }
    void CreatePlayers_MPlayer() override {}
    void DestroyPlayers_MPlayer() override {}
    void InitGL_MPlayer() override {}
    void ReleaseGL_MPlayer() override {}
    void makeMesh_Mplayer() override {}
    void destroyMesh_MPlayer() override {}
    int setTextureHeader_MPlayer(CVyr3DScene*, CVyr3DR2_SceneCtrl_Entry*) override { return 0; }
    void removeTextureHeader_MPlayer(CVyr3DScene*) override {}
    void ResumeLoad_MPlayer() override {}
    int UpdateFrame_MPlayer(CVyr3DScene*) override { return 0; }
    void GetInfo_MPlayer(CVyr3DScene*, MPLAYER_TEXTURE_INFO*) override {}
    void Play_MPlayer(CVyr3DScene*) override {}
    void Restart_MPlayer(CVyr3DScene*) override {}
    void SetMuteOthers_MPlayer(int, CVyr3DScene*) override {}

    CKwEvent ev {TRUE, FALSE};
    unsigned int nProgram = 0;
    unsigned int nTypePrograms[kRen2SceneChangeTypes] = {};
    CVyr3DR2_RenderCtrl_Entry* pCtrl = nullptr;
};

class CTextureScene : public CVyr3DR2_SceneCtrl_Entry {
public:
    CTextureScene(CRenderMain_Interface* pOwner, int n, GLuint nTexture)
        : CVyr3DR2_SceneCtrl_Entry(pOwner, n), m_nTexture(nTexture)
    {
    }
    unsigned int GetFrameTexture() override { return m_nTexture; }

private:
    GLuint m_nTexture;
};

// bTypePrograms: with the programs made for one change type each, as the
// renderer has them; without, the general program draws every type.
void RunSceneChange(benchmark::State& state, int nType, int nDirection, float fSoftWidth, bool bBelow,
                    bool bTypePrograms = true)
{
    CBenchContext gl(state);
    if (!gl.IsValid()) return;
    {
        CR2FrameBuffer buffer;
        buffer.Create(kW, kH, 0);
        buffer.Bind();
        glViewport(0, 0, kW, kH);
        CBenchOwner owner;
        owner.nProgram = Create_SceneChange_GLSL();
        for (int n = 1; bTypePrograms && n < kRen2SceneChangeTypes; ++n)
            owner.nTypePrograms[n] = Ren2BuildSceneChangeProgramOf(n);
        CVyr3DR2_RenderCtrl_Entry ctrl(&owner, nullptr, kW, kH, -960, -540, 960, 540);
        owner.pCtrl = &ctrl;
        ctrl.Init();
        const GLuint nA = MakePatternTexture(), nB = MakePatternTexture();
        CTextureScene a(&owner, 0, nA), b(&owner, 1, nB);
        // With bBelow the other source is drawn first, as during a real
        // change; without, the frame is the change's own work (clear, copy
        // of the picture below, the program's quad).
        if (bBelow) ctrl.AttachScene(&b, 1);
        ctrl.AttachScene(&a, 0);
        ctrl.SetSceneChangeEffect_Type(&a, nType);
        ctrl.SetSceneChangeEffect_Direction(&a, nDirection);
        ctrl.SetSceneChangeSoftWipeWidth(&a, fSoftWidth);
        ctrl.SetSceneChangeFrame(&a, 1 << 30);
        ctrl.StartSceneChange(&a);
        const double fPlainMs = BestMs([&] {
                                    for (int i = 0; i < 10; ++i) {
                                        DrawTexturedQuad(nA);
                                        glFinish();
                                    }
                                }) / 10;
        ctrl.DrawFrame();
        glFinish();
        const auto t0 = std::chrono::steady_clock::now();
        int64_t nFrames = 0;
        for (auto _ : state) {
            ctrl.DrawFrame();
            glFinish();
            ++nFrames;
        }
        const double fMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / double(nFrames);
        state.counters["change_ms"] = fMs;
        state.counters["plain_ms"] = fPlainMs;
        state.counters["vs_plain"] = fPlainMs > 0 ? fMs / fPlainMs : 0;
        state.counters["of_16.68ms"] = fMs / 16.68;
        ctrl.Release();
        const GLuint textures[] = {nA, nB};
        glDeleteTextures(2, textures);
        if (owner.nProgram) Lm3dGl().glDeleteProgram(owner.nProgram);
        for (unsigned int n : owner.nTypePrograms)
            if (n) Lm3dGl().glDeleteProgram(n);
        buffer.Destroy();
    }
}

void BM_R2SoftWipe(benchmark::State& state) { RunSceneChange(state, 24, 3, 0.1f, false); }
BENCHMARK(BM_R2SoftWipe)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_R2SoftWipeOverASource(benchmark::State& state) { RunSceneChange(state, 24, 3, 0.1f, true); }
BENCHMARK(BM_R2SoftWipeOverASource)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_R2SoftWipeGeneralProgram(benchmark::State& state) { RunSceneChange(state, 24, 3, 0.1f, false, false); }
BENCHMARK(BM_R2SoftWipeGeneralProgram)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_R2BlurDissolve(benchmark::State& state) { RunSceneChange(state, 16, 0, 0, true); }
BENCHMARK(BM_R2BlurDissolve)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_R2BlurDissolveGeneralProgram(benchmark::State& state) { RunSceneChange(state, 16, 0, 0, true, false); }
BENCHMARK(BM_R2BlurDissolveGeneralProgram)->Unit(benchmark::kMillisecond)->Iterations(10);

// One presented picture of a preview at 1920 x 1080: the render loop's
// draw of one layer, the copy into the preview's frame texture, the
// preview thread's round through the interlace program and the swap that
// hands the picture to a presenter that only counts. It should stay within
// twice a glReadPixels of the same picture in the same run (the swap
// itself reads the picture back once).

// A render control whose previous-frame picture is a fixed texture.
class CPictureCtrl : public CVyr3DR2_RenderCtrl_Entry {
public:
    CPictureCtrl(CRenderMain_Interface* pOwner, GLuint nPicture)
        : CVyr3DR2_RenderCtrl_Entry(pOwner, nullptr, kW, kH, -960, -540, 960, 540), m_nPicture(nPicture)
    {
    }
    unsigned int GetBackTexture() override { return m_nPicture; }

private:
    GLuint m_nPicture;
};

// ms of one glReadPixels of kW x kH BGRA, best of runs.
double ReadPixelsMs()
{
    KwGLSurface* pSurface = KwGLCreatePbuffer(kW, kH, 1, 0);
    HGLRC hContext = KwGLCreateContext(pSurface);
    if (!hContext || !KwGLMakeCurrent(pSurface, hContext)) return 0;
    std::vector<uint8_t> pixels(size_t(kW) * kH * 4);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    const double fMs = BestMs([&] {
        for (int i = 0; i < 10; ++i) glReadPixels(0, 0, kW, kH, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    }) / 10;
    KwGLMakeCurrent(nullptr, nullptr);
    KwGLDeleteContext(hContext);
    KwGLDestroySurface(pSurface);
    return fMs;
}

void BM_R2PreviewRound(benchmark::State& state)
{
    RENDER2_INFO info {};
    info.width = kW;
    info.height = kH;
    auto* pRender = dynamic_cast<CLumora3DRender2_Main*>(CreateLumora3DRender2(&info));
    if (!pRender) {
        state.SkipWithError("no renderer");
        return;
    }
    pRender->InitOpenGL(nullptr);
    GLuint nPicture = 0;
    {
        HGLRC hContext = KwGLCreateContext(nullptr);
        KwGLMakeCurrent(nullptr, hContext);
        nPicture = MakePatternTexture();
        glFinish();
        KwGLMakeCurrent(nullptr, nullptr);
        KwGLDeleteContext(hContext);
    }
    CPictureCtrl layer(pRender, nPicture);
    std::atomic<int64_t> nShown {0};
    const HWND hWnd = KwCreateMessageTarget(u"BM_R2PreviewRound", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        return 0;
    });
    KwGLSetPresenter(hWnd, kW, kH, [&](const uint8_t*, int, int) { ++nShown; });
    CVyr3DR2_PreviewCtrl* pPreview = pRender->CreatePreviewCtrl();
    pPreview->SetWindow(hWnd);
    pPreview->AttachRender(&layer, 0);
    pPreview->Init();
    pPreview->Start();
    auto onePicture = [&] {
        const int64_t n = nShown.load();
        while (nShown.load() == n) std::this_thread::yield();
    };
    onePicture();
    const auto t0 = std::chrono::steady_clock::now();
    int64_t nPictures = 0;
    for (auto _ : state) {
        onePicture();
        ++nPictures;
    }
    const double fRoundMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / double(nPictures);
    pPreview->Release();
    pRender->ReleaseOutputCtrl(pPreview);
    KwGLSetPresenter(hWnd, kW, kH, nullptr);
    DestroyWindow(hWnd);
    pRender->DestroyOpenGL();
    ReleaseLumora3DRender2(pRender);
    const double fReadMs = ReadPixelsMs();
    state.counters["round_ms"] = fRoundMs;
    state.counters["readpixels_ms"] = fReadMs;
    state.counters["vs_readpixels"] = fReadMs > 0 ? fRoundMs / fReadMs : 0;
}
BENCHMARK(BM_R2PreviewRound)->Unit(benchmark::kMillisecond)->Iterations(40);

// The swap of a finished 1920 x 1080 window picture to a presenter that
// only counts: the read top row first into the surface's buffer and the
// hand-over. It should cost about one glReadPixels of the same picture.
void BM_R2PreviewSwap(benchmark::State& state)
{
    const HWND hWnd = KwCreateMessageTarget(u"BM_R2PreviewSwap", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        return 0;
    });
    int64_t nShown = 0;
    KwGLSetPresenter(hWnd, kW, kH, [&](const uint8_t* p, int, int) { nShown += p[0] != 1; });
    KwGLSurface* pSurface = KwGLGetWindowSurface(hWnd);
    HGLRC hContext = KwGLCreateContext(pSurface);
    if (!hContext || !KwGLMakeCurrent(pSurface, hContext)) {
        state.SkipWithError("no GL");
        return;
    }
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    const auto t0 = std::chrono::steady_clock::now();
    int64_t nSwaps = 0;
    for (auto _ : state) {
        KwGLSwapBuffers(pSurface);
        ++nSwaps;
    }
    const double fSwapMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / double(nSwaps);
    benchmark::DoNotOptimize(nShown);
    KwGLMakeCurrent(nullptr, nullptr);
    KwGLDeleteContext(hContext);
    KwGLSetPresenter(hWnd, kW, kH, nullptr);
    DestroyWindow(hWnd);
    const double fReadMs = ReadPixelsMs();
    state.counters["swap_ms"] = fSwapMs;
    state.counters["readpixels_ms"] = fReadMs;
    state.counters["vs_readpixels"] = fReadMs > 0 ? fSwapMs / fReadMs : 0;
}
BENCHMARK(BM_R2PreviewSwap)->Unit(benchmark::kMillisecond)->Iterations(40);

// The waveform monitor's work for one previewed 1920 x 1080 frame (the
// picture into its 256 x 256 source, the YCbCr pass, the waveform or the
// vectorscope, shown in its window) as a share of the 16.68 ms frame
// period. Argument: the pattern (0 waveform, 1 vectorscope).
void BM_R2WaveformUpdate(benchmark::State& state)
{
    KwGLSurface* pSurface = KwGLCreatePbuffer(4, 4, 1, 0);
    HGLRC hContext = KwGLCreateContext(pSurface);
    if (!hContext || !KwGLMakeCurrent(pSurface, hContext)) {
        state.SkipWithError("no GL");
        return;
    }
    LoadGlExtensions();
    const GLuint nPicture = MakePatternTexture();
    const HWND hWnd = KwCreateMessageTarget(u"BM_R2WaveformUpdate", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        return 0;
    });
    KwGLSetPresenter(hWnd, CWaveformMonitor::kSize, CWaveformMonitor::kSize, [](const uint8_t*, int, int) {});
    {
        CWaveformMonitor monitor;
        monitor.m_bSwitch = 1;
        monitor.m_nBright = 1;
        monitor.m_nPattern = int(state.range(0));
        monitor.InitMonitor(hContext, hWnd);
        KwGLMakeCurrent(pSurface, hContext);
        const auto t0 = std::chrono::steady_clock::now();
        int64_t n = 0;
        for (auto _ : state) {
            monitor.FeedSource(nPicture);
            monitor.DrawMonitor();
            ++n;
        }
        const double fMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / double(n);
        state.counters["update_ms"] = fMs;
        state.counters["of_16.68ms"] = fMs / 16.68;
        monitor.ReleaseMonitor();
    }
    KwGLSetPresenter(hWnd, CWaveformMonitor::kSize, CWaveformMonitor::kSize, nullptr);
    DestroyWindow(hWnd);
    KwGLMakeCurrent(pSurface, hContext);
    glDeleteTextures(1, &nPicture);
    KwGLMakeCurrent(nullptr, nullptr);
    KwGLDeleteContext(hContext);
    KwGLDestroySurface(pSurface);
}
BENCHMARK(BM_R2WaveformUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

// The hardware output's read-back at 3840 x 2160: one PutFrame of format
// 0 (the read into the ring, the map of the read two output frames before
// and its hand-over on the worker to a line that only counts), beside a
// synchronous glReadPixels of the same picture into client memory in the
// same run, which the put should stay within 1.5 times of. Format 2's two
// passes (v210 fill and key) are timed each and printed.

constexpr int kW4 = 3840, kH4 = 2160;

// A board line of a given size that counts the frames handed to it and has
// no inputs.
class CCountingLine : public CVyrFrameCtrl {
public:
    CCountingLine(int nWidth, int nHeight) : m_nWidth(nWidth), m_nHeight(nHeight) {}
    int GetOutputWidth() override { return m_nWidth; }
    int GetOutputHeight() override { return m_nHeight; }
    int GetOutputDevice() override { return nFormat; }
    int GetOutputFieldOrder() override { return 0; }
    int GetOutputOption() override { return 0; }
    int GetOutputImageWidth() override { return m_nWidth; }
    int GetOutputImageHeight() override { return m_nHeight; }
    int GetOutputBufferMax() override { return 4; }
    int64_t OutputBuffer(const unsigned char*) override
    {
        ++nFrames;
        return 0;
    }
    bool IsInputEnable(int) override { return false; }
    int GetInputCount() override { return 0; }
    int GetInputWidth() override { return m_nWidth; }
    int GetInputHeight() override { return m_nHeight; }
    int GetInputSingle() override { return 1; }
    int GetInputFieldOrder() override { return 0; }
    int GetInputOption() override { return 0; }
    int GetInputImageWidth() override { return m_nWidth; }
    int GetInputImageHeight() override { return m_nHeight; }
    unsigned char* InputBuffer(int) override { return nullptr; }

    int nFormat = 0;
    std::atomic<int64_t> nFrames {0};

private:
    const int m_nWidth, m_nHeight;
};

class CHwBenchOwner : public CBenchOwner {
public:
    void Reqest_MakeMesh() override
    {
        if (pHW) pHW->RunRequest(nullptr, nullptr, kW4, kH4);
    }
    uint64_t GetFrameCount() override { return nFrame; }
    int GetWidth() override { return kW4; }
    int GetHeight() override { return kH4; }

    Vyr3DR2_HWCtrl_Entry* pHW = nullptr;
    uint64_t nFrame = 0;
};

void RunHwReadback(benchmark::State& state, int nFormat)
{
    CBenchContext gl(state);
    if (!gl.IsValid()) return;
    {
        CR2FrameBuffer buffer;
        buffer.Create(kW4, kH4, 0);
        buffer.Bind();
        glViewport(0, 0, kW4, kH4);
        CHwBenchOwner owner;
        CCountingLine line(kW4, kH4);
        line.nFormat = nFormat;
        Vyr3DR2_HWCtrl_Entry hw(&owner);
        owner.pHW = &hw;
        hw.SetVyrFrameCtrl(&line);
        hw.Init();
        const int nPasses = hw.GetPassCount();
        double afPassMs[2] = {0, 0};
        // A new picture each frame, so every read has work to wait for.
        const auto put = [&](int64_t k) {
            glClearColor(float(k & 1), 0.5f, 0.25f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            for (int t = 0; t < nPasses; ++t) {
                const auto t0 = std::chrono::steady_clock::now();
                hw.PutFrame(nullptr, t);
                afPassMs[t] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            }
            ++owner.nFrame;
        };
        // The ring full, as in a running line.
        for (int k = 0; k < 4; ++k) put(k);
        afPassMs[0] = afPassMs[1] = 0;
        int64_t nFrames = 0;
        const auto t0 = std::chrono::steady_clock::now();
        for (auto _ : state) put(nFrames++);
        const double fPutMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / double(nFrames);
        if (hw.GetHandOver()) hw.GetHandOver()->WaitDone(INFINITE);
        std::vector<uint8_t> client(size_t(kW4) * kH4 * 4);
        const double fReadMs = BestMs([&] {
                                   for (int k = 0; k < 10; ++k) {
                                       glClearColor(float(k & 1), 0.5f, 0.25f, 1.0f);
                                       glClear(GL_COLOR_BUFFER_BIT);
                                       glReadPixels(0, 0, kW4, kH4, GL_BGRA, GL_UNSIGNED_BYTE, client.data());
                                   }
                               }) /
                               10;
        benchmark::DoNotOptimize(client.data());
        hw.Release();
        state.counters["put_ms"] = fPutMs;
        state.counters["sync_read_ms"] = fReadMs;
        state.counters["vs_sync_read"] = fReadMs > 0 ? fPutMs / fReadMs : 0;
        state.counters["handed"] = double(line.nFrames.load());
        if (nPasses == 2) {
            state.counters["pass0_ms"] = afPassMs[0] / double(nFrames);
            state.counters["pass1_ms"] = afPassMs[1] / double(nFrames);
        }
        buffer.Destroy();
    }
}

void BM_R2HwReadback4K(benchmark::State& state) { RunHwReadback(state, 0); }
BENCHMARK(BM_R2HwReadback4K)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_R2HwReadbackV210Passes4K(benchmark::State& state) { RunHwReadback(state, 2); }
BENCHMARK(BM_R2HwReadbackV210Passes4K)->Unit(benchmark::kMillisecond)->Iterations(30);

// A whole frame of the renderer at 1920 x 1080 with nothing, or with a
// light scene, to draw: one scene control (no root on air, an empty root,
// or one layer of eight rectangles), one render control showing it, and a board line
// taking BGRA frames, so that the frame pays every pass an operator's
// output pays (the scene's clears, resolve and copy, the composition and
// its copy, the output's format pass and read-back). Beside it, in the
// same run, one clear and one read-back of the same size in one context
// (the least a frame can cost), and each stage's mean from the loop's own
// stop watches. Arguments: antiAliasing (0 or 4), and whether the loop
// shortens its passes (1, as it runs: blank pictures not drawn again, a
// multisampled scene resolved straight into its texture, the line's
// picture over blank layers read back without its clear and format pass)
// or draws them in full (0, the path before), for the figure beside it.
// An empty frame should stay within 1.5 times the clear and read-back.


// One clear and one read-back of kW x kH in one context: ms, best of runs.
double ClearAndReadBackMs()
{
    HGLRC hContext = KwGLCreateContext(nullptr);
    if (!hContext || !KwGLMakeCurrent(nullptr, hContext)) return 0;
    double fMs = 0;
    {
        CR2FrameBuffer buffer;
        buffer.Create(kW, kH, 0);
        buffer.Bind();
        glViewport(0, 0, kW, kH);
        std::vector<uint8_t> client(size_t(kW) * kH * 4);
        const auto frame = [&](int k) {
            glClearColor(float(k & 1), 0.5f, 0.25f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glReadPixels(0, 0, kW, kH, GL_BGRA, GL_UNSIGNED_BYTE, client.data());
        };
        frame(0);
        fMs = BestMs([&] {
                  for (int k = 0; k < 10; ++k) frame(k);
              }) / 10;
        benchmark::DoNotOptimize(client.data());
        buffer.Destroy();
    }
    KwGLMakeCurrent(nullptr, nullptr);
    KwGLDeleteContext(hContext);
    return fMs;
}

enum { kNothingOnAir, kEmptyRoot, kLightScene };

void RunR2Frame1080(benchmark::State& state, int nKind)
{
    struct CSkipSetting {
        explicit CSkipSetting(bool b) { Ren2SetShortPassesForTest(b); }
        ~CSkipSetting() { Ren2SetShortPassesForTest(true); }
    } shortPasses(state.range(1) != 0);
    RENDER2_INFO info {};
    info.width = kW;
    info.height = kH;
    info.antiAliasing = int(state.range(0));
    auto* pRender = dynamic_cast<CLumora3DRender2_Main*>(CreateLumora3DRender2(&info));
    if (!pRender) {
        state.SkipWithError("no renderer");
        return;
    }
    pRender->InitOpenGL(nullptr);
    CVyr3DR2_SceneCtrl* pScene = pRender->CreateSceneCtrl();
    CVyr3DR2_RenderCtrl* pCtrl = pRender->CreateRenderCtrl();
    CVyr3DR2_HWCtrl* pHW = pRender->CreateHWCtrl();
    CCountingLine line(kW, kH);
    if (!pScene || !pCtrl || !pHW) {
        state.SkipWithError("no controls");
        pRender->DestroyOpenGL();
        ReleaseLumora3DRender2(pRender);
        return;
    }
    pScene->Init();
    CLumora3DCommon* pCommon = pScene->GetCommonClass();
    if (nKind != kNothingOnAir) {
        pCommon->MakeNewScene();
        if (nKind == kLightScene) {
            const int nLayer = pCommon->GetLayer(0);
            for (int i = 0; i < 8; ++i) pCommon->AddObject(nLayer, u"Object_Plain_Mesh_Figure_Rect", u"r");
        }
        pScene->MakeMesh3DScene();
        pScene->SwapCurrentScene(0);
    }
    pScene->Disp(1);
    pCtrl->Init();
    pCtrl->AttachScene(pScene, 0);
    pCtrl->DsipSwitch(1);
    pHW->SetVyrFrameCtrl(&line);
    pHW->Init();
    pHW->AttachRender(pCtrl, 0);
    static constexpr int kStages[] = {kR2WatchScene, kR2WatchRender, kR2WatchHWDraw, kR2WatchHWPutFrame};
    static constexpr const char* kStageNames[] = {"scene_ms", "render_ms", "hw_draw_ms", "hw_put_ms"};
    // The line paces the loop (its hand-over of the frame before): the
    // frames counted here are the loop's own.
    const auto frames = [&](int n) {
        const uint64_t nFirst = pRender->GetFrameCount();
        while (pRender->GetFrameCount() < nFirst + uint64_t(n)) {
            pRender->WakeRender();
            pRender->GetFrameEvent()->Wait(1);
        }
    };
    frames(5);
    for (int n : kStages) {
        pRender->Watch(n).Enable();
        pRender->Watch(n).Reset();
    }
    const uint64_t nFirst = pRender->GetFrameCount();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) frames(1);
    const double fLoopMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
                           double(std::max<uint64_t>(1, pRender->GetFrameCount() - nFirst));
    for (size_t i = 0; i < std::size(kStages); ++i)
        state.counters[kStageNames[i]] = double(pRender->Watch(kStages[i]).GetAverage()) / 1000.0;
    pHW->DetachRender(pCtrl);
    pHW->Release();
    pCtrl->Release();
    pScene->Release();
    pRender->ReleaseOutputCtrl(pHW);
    pRender->ReleaseRenderCtrl(pCtrl);
    pRender->ReleaseSceneCtrl(pScene);
    pRender->DestroyOpenGL();
    ReleaseLumora3DRender2(pRender);
    const double fFloorMs = ClearAndReadBackMs();
    state.counters["frame_ms"] = fLoopMs;
    state.counters["clear_read_ms"] = fFloorMs;
    state.counters["vs_clear_read"] = fFloorMs > 0 ? fLoopMs / fFloorMs : 0;
    state.counters["handed"] = double(line.nFrames.load());
}

void BM_R2EmptyFrame1080(benchmark::State& state) { RunR2Frame1080(state, kNothingOnAir); }
void FrameArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"aa", "short"});
    for (int64_t nAntiAliasing : {0, 4}) b->Args({nAntiAliasing, 1})->Args({nAntiAliasing, 0});
    b->Unit(benchmark::kMillisecond)->Iterations(30);
}
BENCHMARK(BM_R2EmptyFrame1080)->Apply(FrameArgs);

void BM_R2EmptyRootFrame1080(benchmark::State& state) { RunR2Frame1080(state, kEmptyRoot); }
BENCHMARK(BM_R2EmptyRootFrame1080)->Apply(FrameArgs);

void BM_R2LightFrame1080(benchmark::State& state) { RunR2Frame1080(state, kLightScene); }
BENCHMARK(BM_R2LightFrame1080)->Apply(FrameArgs);

// Thirty 1920 x 1080 PNG frames through the still plug-in with four
// loaders, against decoding the same files one after the other: the
// loaders should bring the sequence in within 0.7 times the plain decode
// on a machine with two cores or more.
class CStillFrames {
public:
    CStillFrames()
    {
        m_strFolder = (std::filesystem::temp_directory_path() / ("r2still-bench-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(m_strFolder);
        const int w = 1920, h = 1080;
        std::vector<uint8_t> rows(size_t(w) * h * 4);
        uint32_t seed = 12345;
        for (int i = 0; i < 30; ++i) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    seed = seed * 1103515245u + 12345u;
                    uint8_t* p = rows.data() + (size_t(y) * w + x) * 4;
                    p[0] = uint8_t(x + i * 7 + ((seed >> 16) & 7));
                    p[1] = uint8_t(y + i * 3);
                    p[2] = uint8_t((x ^ y) + i);
                    p[3] = 255;
                }
            const std::string strPath = m_strFolder + "/frame" + std::to_string(i) + ".png";
            r2player::WritePng(strPath, w, h, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows);
            m_paths.push_back(CString(strPath));
        }
    }
    ~CStillFrames() { std::filesystem::remove_all(m_strFolder); }
    const CStringArray& Paths() const { return m_paths; }

private:
    std::string m_strFolder;
    CStringArray m_paths;
};

const CStillFrames& StillFrames()
{
    static CStillFrames s_frames;
    return s_frames;
}

void BM_R2StillLoad(benchmark::State& state)
{
    const CStringArray& paths = StillFrames().Paths();
    const int n = static_cast<int>(paths.size());
    CMPLibPlugin_Still plugin(4, n);
    if (!plugin.SetPath(paths)) {
        state.SkipWithError("the frames did not open");
        return;
    }
    for (auto _ : state) {
        plugin.ClearAllFrames(1);
        int nWaited = 0;
        for (int i = 0; i < n; ++i)
            while (plugin.RequestFrame(i) != 0) plugin.WaitFrameLoaded(nWaited++, 10000);
        for (int i = 0; i < n; ++i) plugin.WaitFrameLoaded(i, 10000);
        benchmark::DoNotOptimize(plugin.GetFrameBuffer(n - 1, 0));
    }
    state.counters["frames"] = n;
}
BENCHMARK(BM_R2StillLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_R2StillDecodeOneByOne(benchmark::State& state)
{
    const CStringArray& paths = StillFrames().Paths();
    for (auto _ : state) {
        for (const CString& str : paths) {
            CZilImageFile file;
            file.Load(str.GetString());
            benchmark::DoNotOptimize(file.GetBits());
        }
    }
    state.counters["frames"] = static_cast<double>(paths.size());
}
BENCHMARK(BM_R2StillDecodeOneByOne)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- the movie player's upload ----

// 1920 x 1080 BGRA frames, 24 of them (about 200 MB, well past the last
// level cache), so each upload reads pixels from memory, not the cache.
struct CFramePool {
    static constexpr int kW = 1920, kH = 1080, kFrames = 24;
    CFramePool() : frames(kFrames, std::vector<uint32_t>(size_t(kW) * kH))
    {
        for (int i = 0; i < kFrames; ++i) std::fill(frames[i].begin(), frames[i].end(), 0xFF000000u | uint32_t(i));
    }
    std::vector<std::vector<uint32_t>> frames;
};

CFramePool& FramePool()
{
    static CFramePool s_pool;
    return s_pool;
}

// A plug-in whose every frame is loaded at once, its pixels from the pool.
class CPoolPlugin final : public CMPLibPlugin {
public:
    int GetPluginType() override { return 1; }
    void SetLoadThreadCount(int) override {}
    void SetLoadThreadPriority(int) override {}
    int SetPath(const CStringArray&) override { return 1; }
    int SetPath(const char16_t*) override { return 1; }
    int GetFrameCount() override { return 100000; }
    int GetPixelFormat() override { return 2; }
    int GetWidth() override { return CFramePool::kW; }
    int GetHeight() override { return CFramePool::kH; }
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
    void* GetFrameBuffer(int n, int) override { return FramePool().frames[size_t(n) % CFramePool::kFrames].data(); }
    int IsRequested(int) override { return 1; }
    void ReleaseFrame(int) override {}
    void StopAll() override {}
    void SetTempFolder(const char16_t*) override {}
    void CancelConvert(const CStringArray&) override {}
    float GetConvertProgress() override { return 1; }
    int GetBufferLength() override { return 8; }
    void SetErrorRecoder(CErrorRecoder*) override {}
};

// One Update taking a ready 1920 x 1080 frame through the unpack buffer
// (compare BM_R2DirectTexSubImage). 0: as the engine plays, the loader
// thread having copied the frame into a staging buffer, so that the
// Update only uploads it; 1: staging off, the Update copying the frame
// into the unpack buffer itself and uploading it from there.
void BM_R2MovieUpdate(benchmark::State& state)
{
    CBenchContext context(state);
    if (!context.IsValid()) return;
    FramePool();
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("r2bench-" + std::to_string(getpid()) + ".avi");
    { FILE* f = std::fopen(file.c_str(), "wb"); if (f) std::fclose(f); }
    CMPlayerEngene_Entity engine(nullptr, nullptr);
    engine.SetPluginMakerForTest([](bool, int, int) { return new CPoolPlugin; });
    engine.SetStagingForTest(state.range(0) == 0);
    engine.Initialize(16, int64_t(1) << 30);
    const CStringArray list {CString(file.string())};
    if (engine.OpenFiles(&list) != 1) {
        state.SkipWithError("no plug-in");
        return;
    }
    engine.SetRingSize(16);
    engine.Play(0);
    // The first Update makes the textures and buffers (once per media
    // size, as the renderer's priming updates do); the loop times the
    // uploads that follow.
    while (engine.GetReadyForTest() < engine.GetConsumedForTest() + 2) std::this_thread::yield();
    engine.Update(0);
    glFinish();
    const int nStagedBefore = engine.GetStagedUploadsForTest();
    int nUpdates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        while (engine.GetReadyForTest() < engine.GetConsumedForTest() + 2) std::this_thread::yield();
        state.ResumeTiming();
        nUpdates += engine.Update(0);
        glFinish();
    }
    state.counters["uploads"] = nUpdates;
    // Uploads of frames the loader had already copied into a staging buffer.
    state.counters["staged"] = engine.GetStagedUploadsForTest() - nStagedBefore;
    engine.Terminate(nullptr);
    engine.ReleaseGL();
    std::filesystem::remove(file);
}
BENCHMARK(BM_R2MovieUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_R2DirectTexSubImage(benchmark::State& state)
{
    CBenchContext context(state);
    if (!context.IsValid()) return;
    CFramePool& pool = FramePool();
    GLuint n = 0;
    glGenTextures(1, &n);
    glBindTexture(GL_TEXTURE_2D, n);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, CFramePool::kW, CFramePool::kH, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    size_t i = 0;
    for (auto _ : state) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, CFramePool::kW, CFramePool::kH, GL_BGRA, GL_UNSIGNED_BYTE,
                        pool.frames[i++ % CFramePool::kFrames].data());
        glFinish();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &n);
}
BENCHMARK(BM_R2DirectTexSubImage)->Unit(benchmark::kMillisecond)->Iterations(60);

// The same direct upload into three textures in turn, as the engine's ring
// writes them: the texture written is then not the one the last frame left
// in the cache, which the one texture above always is.
void BM_R2DirectTexSubImageRing(benchmark::State& state)
{
    CBenchContext context(state);
    if (!context.IsValid()) return;
    CFramePool& pool = FramePool();
    GLuint textures[3] = {};
    glGenTextures(3, textures);
    for (GLuint n : textures) {
        glBindTexture(GL_TEXTURE_2D, n);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, CFramePool::kW, CFramePool::kH, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    }
    size_t i = 0;
    for (auto _ : state) {
        glBindTexture(GL_TEXTURE_2D, textures[i % 3]);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, CFramePool::kW, CFramePool::kH, GL_BGRA, GL_UNSIGNED_BYTE,
                        pool.frames[i++ % CFramePool::kFrames].data());
        glFinish();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(3, textures);
}
BENCHMARK(BM_R2DirectTexSubImageRing)->Unit(benchmark::kMillisecond)->Iterations(60);

// ---- underruns with the real plug-ins ----

// A 1920 x 1080 HQ movie of 30 frames written through the codec library.
class CHqMovie {
public:
    CHqMovie()
        : m_strPath((std::filesystem::temp_directory_path() / ("r2hq-bench-" + std::to_string(::getpid()) + ".avi")).string())
    {
        const int w = 1920, h = 1080, nFrames = 30;
        kw::syslib::CGVHQCtrl writer;
        m_bMade = writer.OpenWriteVideoFile(CString(m_strPath), CSize(w, h), nFrames, GVC_CODEC_HQX, -1, -1, 30000, 1001,
                                            2, 1000000000) == 1;
        CKWFrameBuffer fb(w, h, 1);
        for (int i = 0; i < nFrames && m_bMade; ++i) {
            DWORD* p = fb.GetBufferDWord();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) p[size_t(y) * w + x] = 0xFF000000u | uint32_t((x + i * 7) & 255) << 16 | uint32_t((y + i) & 255) << 8 | uint32_t((x ^ y) & 255);
            m_bMade = writer.AddWriteVideoFile(&fb) == 1;
        }
        m_bMade = writer.CloseWriteVideoFile() == 1 && m_bMade;
    }
    ~CHqMovie() { std::filesystem::remove(m_strPath); }
    bool Made() const { return m_bMade; }
    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
    bool m_bMade = false;
};

const CHqMovie& HqMovie()
{
    static CHqMovie s_movie;
    return s_movie;
}

// Frames the player could not show in time (its "Not load" lines: the dry
// entry of the queue statistics) over 300 frames paced at 59.94 Hz and
// driven as the render loop drives a channel: the clock advanced, then one
// Update. Argument 0: the PNG sequence (0) or the HQ movie (1); argument 1:
// the rate times two.
void BM_R2MovieUnderruns(benchmark::State& state)
{
    CBenchContext context(state);
    if (!context.IsValid()) return;
    const bool bMovie = state.range(0) != 0;
    const float fRate = static_cast<float>(state.range(1)) / 2.0f;
    if (bMovie && !HqMovie().Made()) {
        state.SkipWithError("the movie was not written");
        return;
    }
    const CStringArray paths = bMovie ? CStringArray {CString(HqMovie().Path())} : StillFrames().Paths();
    int nUnderruns = 0, nRuns = 0;
    for (auto _ : state) {
        CMPlayerEngene_Entity engine(nullptr, nullptr);
        engine.Initialize(4, int64_t(1) << 30);
        engine.SetLoadThreadCount(4);
        if (engine.OpenFiles(&paths) != 1) {
            state.SkipWithError("no plug-in");
            return;
        }
        const int n = engine.GetFrameCount();
        const MPLAYER_RANGE range {0, 0, n - 1, n, -1};
        engine.SetRange(&range);
        engine.SetSpeed(fRate, 1.0f);
        engine.Seek(0, 0);
        engine.Cue(1, 1, 1000);
        engine.Play(1);
        engine.SetLoadThreadPriority(-1);
        const auto period = std::chrono::nanoseconds(16683333);
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < 300; ++i) {
            next += period;
            std::this_thread::sleep_until(next);
            engine.AdvanceClock();
            engine.Update(0);
            glFinish();
        }
        nUnderruns += engine.GetQueueStats()[engine.GetRingSize() - 1];
        ++nRuns;
        engine.Terminate(nullptr);
        engine.ReleaseGL();
    }
    state.counters["underruns"] = nRuns ? static_cast<double>(nUnderruns) / nRuns : 0.0;
    state.counters["rate"] = fRate;
}
BENCHMARK(BM_R2MovieUnderruns)
    ->ArgNames({"hq", "rate2"})
    ->Args({0, 1})->Args({0, 2})->Args({0, 4})->Args({1, 1})->Args({1, 2})->Args({1, 4})
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The GL work of one frame on the preview monitor's road, done directly in
// one context and timed stage by stage (each ended by glFinish), at
// 1920 x 1080 with 4 samples as the monitor's renderer draws: the scene
// (clear of colour, depth and stencil; one textured quad with depth test
// and blending; the depth and stencil clear after the layer; the resolve
// into the scene's frame texture), the composition (clear, the frame
// texture without blending, the copy into the render control's texture),
// the preview entry's output (clear, the composed texture, the copy into
// the preview's texture) and the preview's window picture of 384 x 216
// (clear, the texture scaled down, the read-back). These are the
// rasteriser's own costs of a frame; the monitor shows a new picture after
// two frames (the outputs draw the composition of the frame before).
// Argument 0 draws every clear; 1 leaves out those the renderer now leaves
// out (under a quad without blending that covers the buffer, and after the
// last layer).
void BM_R2MonitorFrameStages(benchmark::State& state)
{
    const bool bLeaveOutUnreadClears = state.range(0) != 0;
    constexpr int pw = 384, ph = 216;
    KwGLSurface* pWindow = KwGLCreatePbuffer(pw, ph, 1, 0);
    CBenchContext gl(state);
    if (!gl.IsValid() || !pWindow) {
        if (pWindow) KwGLDestroySurface(pWindow);
        if (gl.IsValid()) state.SkipWithError("no pbuffer");
        return;
    }
    double fStage[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int64_t nFrames = 0;
    {
        CR2FrameBuffer scene, output;
        scene.Create(kW, kH, 4);
        output.Create(kW, kH, 0);
        const GLuint nSource = MakePatternTexture(), nFrame = MakeEmptyTexture(), nComposed = MakeEmptyTexture(),
                     nPreview = MakeEmptyTexture();
        std::vector<uint8_t> picture(size_t(pw) * ph * 4);
        const auto quad = [](GLuint nTexture, bool bBlend, bool bDepth) {
            if (bDepth) glEnable(GL_DEPTH_TEST);
            else glDisable(GL_DEPTH_TEST);
            if (bBlend) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            FullViewportQuad(nTexture);
            glDisable(GL_BLEND);
            glDisable(GL_DEPTH_TEST);
        };
        const auto copyInto = [](GLuint nTexture) {
            glBindTexture(GL_TEXTURE_2D, nTexture);
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kW, kH);
            glBindTexture(GL_TEXTURE_2D, 0);
        };
        const auto timed = [](double& fMs, auto&& work) {
            const auto t0 = std::chrono::steady_clock::now();
            work();
            glFinish();
            fMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        };
        glClearColor(0, 0, 0, 0);
        const auto frame = [&](double* pStage) {
            timed(pStage[4], [&] {
                KwGLMakeCurrent(nullptr, gl.Get());
                scene.Bind();
                glViewport(0, 0, kW, kH);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            });
            timed(pStage[5], [&] { quad(nSource, true, true); });
            timed(pStage[6], [&] {
                if (!bLeaveOutUnreadClears) glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            });
            timed(pStage[7], [&] { scene.ResolveInto(nFrame); });
            timed(pStage[1], [&] {
                output.Bind();
                if (!bLeaveOutUnreadClears) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                quad(nFrame, false, false);
                copyInto(nComposed);
            });
            timed(pStage[2], [&] {
                if (!bLeaveOutUnreadClears) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                quad(nComposed, false, false);
                copyInto(nPreview);
            });
            timed(pStage[3], [&] {
                KwGLMakeCurrent(pWindow, gl.Get());
                glViewport(0, 0, pw, ph);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                quad(nPreview, false, false);
                glReadPixels(0, 0, pw, ph, GL_BGRA, GL_UNSIGNED_BYTE, picture.data());
            });
        };
        double fWarm[8] = {};
        frame(fWarm);
        for (auto _ : state) {
            frame(fStage);
            ++nFrames;
        }
        KwGLMakeCurrent(nullptr, gl.Get());
        const GLuint textures[] = {nSource, nFrame, nComposed, nPreview};
        glDeleteTextures(4, textures);
    }
    KwGLDestroySurface(pWindow);
    if (nFrames == 0) return;
    const char* const names[] = {"scene_ms",   "compose_ms", "output_ms",      "window_ms",
                                 "scene_clear", "scene_quad", "scene_ds_clear", "scene_resolve"};
    double fSum = 0;
    for (int i = 0; i < 8; ++i) fSum += fStage[i] / double(nFrames);
    // The scene's four parts, and their sum as the scene stage.
    fStage[0] = fStage[4] + fStage[5] + fStage[6] + fStage[7];
    for (int i = 0; i < 8; ++i) state.counters[names[i]] = fStage[i] / double(nFrames);
    state.counters["of_16.68ms"] = fSum / 16.68;
}
BENCHMARK(BM_R2MonitorFrameStages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

BENCHMARK_MAIN();
