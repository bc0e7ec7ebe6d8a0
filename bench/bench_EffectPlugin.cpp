// The page curl rebuilds its 65 x 65 grid and 8192 triangles every frame;
// building that list should stay within a tenth of copying one 1920 x 1080
// BGRA frame (the counters give the ratio against the best of five copies
// in the same run). Then each effect's whole Disp, list and immediate-mode
// submission, on llvmpipe into a 1920 x 1080 framebuffer object.
#define GL_GLEXT_PROTOTYPES 1
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <vector>

#include "bench/BenchTiming.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3D2DEffectPlugin/Lumora3D2DEffectPlugin.h"
#include "scene3d/Lumora3D2DEffectPlugin/TrPageCurl.h"

namespace {

// Parameters for an effect over the whole picture; fields not set here stay zero. The corners are
// the reciprocal of kSceneScale, so multiplied by it they land on -1 and 1, the edges of the
// projection in BM_Fx33Disp.
EFFECT_DISP_PARAM FullFrame(int nEffect, float fProgress)
{
    EFFECT_DISP_PARAM p {};
    p.effect = nEffect;
    p.progress = fProgress;
    p.enable = 1;
    p.x1 = p.y1 = -1 / kSceneScale;
    p.x2 = p.y2 = 1 / kSceneScale;
    p.texScaleU = p.texScaleV = 1;
    p.singleSided = 1;
    return p;
}

void BM_Fx33PageCurlGeometry(benchmark::State& state)
{
    const size_t cbFrame = size_t {1920} * 1080 * 4;
    // Both vectors are filled on construction, so their memory is already mapped and the copies
    // don't pay for page faults.
    std::vector<uint8_t> src(cbFrame, 0x5a), dst(cbFrame);
    const double fCopyMs = BestMs([&] {
        std::memcpy(dst.data(), src.data(), cbFrame);
        benchmark::DoNotOptimize(dst.data());
    });
    const EFFECT_DISP_PARAM p = FullFrame(5, 0.5f);
    CFxPolygons polygons;
    for (auto _ : state) {
        CTrPageCurl::BuildPolygons(p, polygons);
        benchmark::DoNotOptimize(polygons.Vertices().data());
    }
    // The loop above yields a mean, while the copy is a best time. Timing the list again through
    // BestMs sets best against best: 0.04 ms over 0.8 ms gives 0.05, within the tenth allowed.
    const double fListMs = BestMs([&] { CTrPageCurl::BuildPolygons(p, polygons); }, 20);
    state.counters["list_ms"] = fListMs;
    state.counters["memcpy_ms"] = fCopyMs;
    state.counters["vs_memcpy"] = fCopyMs > 0 ? fListMs / fCopyMs : 0;
}
BENCHMARK(BM_Fx33PageCurlGeometry)->Unit(benchmark::kMicrosecond);

void BM_Fx33Disp(benchmark::State& state)
{
    // The context's own surface can be tiny because all drawing goes to the framebuffer object
    // below.
    CKwGLTestContext gl(16, 16);
    if (!gl.IsValid()) {
        state.SkipWithError("no GL context");
        return;
    }
    GLuint nFbo = 0, nBuffers[2] = {};
    glGenFramebuffers(1, &nFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, nFbo);
    glGenRenderbuffers(2, nBuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, nBuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1920, 1080);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, nBuffers[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, nBuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 1920, 1080);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, nBuffers[1]);
    // A new context's viewport follows its 16 x 16 surface, so without this the effect would fill
    // only a corner.
    glViewport(0, 0, 1920, 1080);
    // Alpha is 0xc0 too, about 0.75, so blending has to mix with what lies beneath.
    std::vector<uint8_t> picture(256 * 256 * 4, 0xc0);
    GLuint nPicture = 0;
    glGenTextures(1, &nPicture);
    glBindTexture(GL_TEXTURE_2D, nPicture);
    // The default filter wants mipmaps; with level 0 alone the texture would be incomplete and not
    // applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_BGRA, GL_UNSIGNED_BYTE, picture.data());
    // The address of nKey is the key, so MakeMesh, Disp and ReleaseMesh must all get this same
    // variable.
    const int nKey = 0;
    MakeMesh(&nKey);
    glMatrixMode(GL_PROJECTION);
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const EFFECT_DISP_PARAM p = FullFrame(static_cast<int>(state.range(0)), 0.4f);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Set in every pass, so each starts from the same texture state whatever the previous Disp
        // left behind.
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, nPicture);
        Disp(&nKey, &p);
        // GL may return before anything is drawn; waiting here puts the rendering itself inside
        // the timing.
        glFinish();
    }
    // All releases come before gl leaves scope, as they need its context.
    ReleaseMesh(&nKey);
    glDeleteTextures(1, &nPicture);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(2, nBuffers);
    glDeleteFramebuffers(1, &nFbo);
}
// Both ends are included: six runs, effects 0 to 5, each with its own context.
BENCHMARK(BM_Fx33Disp)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
