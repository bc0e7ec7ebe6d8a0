// The 2D effect on llvmpipe, at 1920 x 1080: one frame of a plain picture
// drawn and read back (BM_Lm2DEffectPlain1080), the same picture half
// wiped in with the light filter set (BM_Lm2DEffectWipe1080; the counter
// ratio_to_plain sets it beside the plain frame of the same run and is to
// stay within 1.3), and a 50-frame in-memory source played forward
// through the 10-slot texture cache, one frame refilled per shown frame
// (BM_Lm2DEffectCache1080; ratio_to_direct sets it beside a plain
// glTexSubImage2D of the same pixels in the same run, best of five runs
// of twenty, and is to stay within 1.2; ratio_to_direct_rotating beside
// plain uploads into ten textures in turn, the footprint of any cache of
// ten 1080 frames).

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include <GL/gl.h>

#include "BenchTiming.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"

namespace {

constexpr int kW = 1920, kH = 1080;

std::vector<uint8_t> Frame(int nSeed)
{
    std::vector<uint8_t> v(static_cast<size_t>(kW) * kH * 4);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>(i * 131 + (i >> 12) + nSeed * 17);
    return v;
}

TextureSourceInfo Source(int nFrames, int nKind)
{
    TextureSourceInfo info {};
    info.nBits = 32;
    info.nCount = nFrames;
    info.nWidth = kW;
    info.nHeight = kH;
    info.fTexRect[2] = info.fTexRect[3] = 1.0f;
    info.nDataKind = nKind;
    return info;
}

void View()
{
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-960 * kLm3dUnit, 960 * kLm3dUnit, -540 * kLm3dUnit, 540 * kLm3dUnit, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// One effect frame: clear, draw, read back.
double DrawFrames(CVyr2DEffect& e, float fPosition, std::vector<uint8_t>& screen, int nFrames)
{
    return BestMs([&] {
        for (int i = 0; i < nFrames; ++i) {
            glClear(GL_COLOR_BUFFER_BIT);
            e.SetPositionForTest(fPosition);
            DrawContext context;
            e.Draw(1, &context);
            glReadPixels(0, 0, kW, kH, GL_BGRA, GL_UNSIGNED_BYTE, screen.data());
        }
    });
}

void Prepare(CVyr2DEffect& e, int nKind, const std::vector<uint8_t>& picture)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(e.GetWorldMatrixPtr(), identity, sizeof identity);
    const TextureSourceInfo info = Source(1, kTexKindFrames);
    e.SetTexture(&info, const_cast<uint8_t*>(picture.data()), 1);
    e.SetEffectType(nKind, 0);
    e.SetDirection(4, 0);
    e.MakeMesh(nullptr, 0, nullptr);
}

template <bool bWipe> void EffectFrame(benchmark::State& state)
{
    CKwGLTestContext gl(kW, kH);
    if (!gl.IsValid()) {
        state.SkipWithError("no GL context");
        return;
    }
    LoadGlExtensions();
    View();
    const std::vector<uint8_t> picture = Frame(0);
    std::vector<uint8_t> screen(picture.size());
    CVyr2DEffect plain, wipe;
    Prepare(plain, 0, picture);
    Prepare(wipe, 3, picture);
    const float colour[4] = {1, 1, 1, 1};
    wipe.SetFilterType(1, 0);
    wipe.SetFilterParameter(30, 0, 0, 0);
    wipe.SetFilterLighting(0.1f, 0.1f, colour, 0.1f, 0.5f, 0.5f);
    wipe.SelectActive(0);
    CVyr2DEffect& e = bWipe ? wipe : plain;
    const float fPosition = bWipe ? 960.0f : 0.0f;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        e.SetPositionForTest(fPosition);
        DrawContext context;
        e.Draw(1, &context);
        glReadPixels(0, 0, kW, kH, GL_BGRA, GL_UNSIGNED_BYTE, screen.data());
    }
    if (bWipe) {
        const double fPlain = DrawFrames(plain, 0.0f, screen, 10);
        const double fWipe = DrawFrames(wipe, 960.0f, screen, 10);
        state.counters["ratio_to_plain"] = fWipe / fPlain;
    }
    plain.DestroyMesh();
    wipe.DestroyMesh();
}

void BM_Lm2DEffectPlain1080(benchmark::State& state) { EffectFrame<false>(state); }
BENCHMARK(BM_Lm2DEffectPlain1080)->Unit(benchmark::kMillisecond);
void BM_Lm2DEffectWipe1080(benchmark::State& state) { EffectFrame<true>(state); }
BENCHMARK(BM_Lm2DEffectWipe1080)->Unit(benchmark::kMillisecond);

void BM_Lm2DEffectCache1080(benchmark::State& state)
{
    CKwGLTestContext gl(16, 16);
    if (!gl.IsValid()) {
        state.SkipWithError("no GL context");
        return;
    }
    LoadGlExtensions();
    // Fifty frames over four distinct pictures, as the caller keeps them.
    std::vector<std::vector<uint8_t>> pictures;
    for (int i = 0; i < 4; ++i) pictures.push_back(Frame(i));
    std::vector<const uint8_t*> frames(50);
    for (int i = 0; i < 50; ++i) frames[static_cast<size_t>(i)] = pictures[static_cast<size_t>(i % 4)].data();
    CVyr2DEffect e;
    const TextureSourceInfo info = Source(50, kTexKindCallerFrames);
    e.SetTexture(&info, frames.data(), 1);
    e.SetEffectType(0, 0);
    e.MakeMesh(nullptr, 0, nullptr);
    int n = 10;
    const auto show = [&] {
        e.SetFrameCountersForTest(n);
        e.enableTexture(0);
        glFinish();
        n = n + 1 < 50 ? n + 1 : 10;
    };
    for (auto _ : state) show();
    // The same refills as plain uploads into one texture, and into ten in
    // turn (the cache's footprint: the refilled texture is the one least
    // recently used, as far from the caches as it gets).
    const auto direct = [&](int nTextures) {
        std::vector<GLuint> textures(static_cast<size_t>(nTextures));
        glGenTextures(nTextures, textures.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        for (GLuint t : textures) {
            glBindTexture(GL_TEXTURE_2D, t);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kW, kH, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        }
        int m = 0;
        const double fMs = BestMs([&] {
            for (int i = 0; i < 20; ++i) {
                glBindTexture(GL_TEXTURE_2D, textures[static_cast<size_t>(m % nTextures)]);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kW, kH, GL_BGRA, GL_UNSIGNED_BYTE,
                                frames[static_cast<size_t>(m)]);
                glFinish();
                m = (m + 1) % 50;
            }
        });
        glDeleteTextures(nTextures, textures.data());
        return fMs;
    };
    const double fDirect = direct(1);
    const double fRotating = direct(10);
    const double fCache = BestMs([&] {
        for (int i = 0; i < 20; ++i) show();
    });
    state.counters["ratio_to_direct_rotating"] = fCache / fRotating;
    state.counters["ratio_to_direct"] = fCache / fDirect;
    glDisable(GL_TEXTURE_2D);
    e.DestroyMesh();
}
BENCHMARK(BM_Lm2DEffectCache1080)->Unit(benchmark::kMillisecond);

} // namespace
