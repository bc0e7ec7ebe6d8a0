// Motion evaluation as playback does it each frame: 200 objects, each with
// a posture, a rotate and a size motion of four channels, every channel
// asked for its value at the next frame. Channels carry eased and linear
// segments over 600 frames; the first pass builds the per-frame tables,
// so the figure is the steady state of a playing scene. The counter
// frame_period_share is the time of one frame's evaluation over 16.68 ms.
//
// Texture upload of a 1920 x 1080 BGRA picture on llvmpipe through the
// fitting call, beside the plain glTexImage2D of the same picture in the
// same run (the fitting adds two error reads and the capability check),
// and the area resampler from 1920 x 1080 to 1024 x 1024 as a share of
// the frame period.
//
// A line of twenty Japanese characters at height 240 extruded as 3D text
// does it: each glyph's outline from the font, built into contours,
// offsets and face triangles, and compiled into its five display lists
// (depth 30, bevel 10 of two steps). line_frame_periods is one line's time
// over 16.68 ms; BM_Lm3dGlyphNative is the outline buffers alone.
//
// A 1920 x 1080 BGRA frame of a movie stream: a producer thread pushes
// frames into the streaming buffer's slots two frames ahead while the GL
// thread uses each in turn, one upload into the buffer's texture per
// frame. The counter ratio_to_direct sets one frame beside a plain
// glTexSubImage2D of the same pixels in the same run (the mean of twenty,
// best of three runs; the buffer is to stay within 1.2 of it);
// ratio_to_uncached beside the same upload from sixteen copies in turn,
// whose pixels are as far from the GL thread's caches as a streamed
// frame's (uncached_to_direct is that upload beside the direct one, the
// share of the gap no buffer can close); wait_ms is the renderer's wait for the producer per frame and
// use_ms its time in UseFrame up to the finished upload, the rest of the
// frame; frame_period_share is one frame over 16.68 ms.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <GL/gl.h>

#include "BenchTiming.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/geometry/Moji.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LayerSort.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/EdgePrimitive.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motions.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/StreamingTextureBuffer.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"

namespace {

constexpr double kFramePeriod = 0.01668;

struct CObjectMotions {
    CPostureMotion posture;
    CRotateMotion rotate;
    CSizeMotion size;
};

void AddKeys(CMotion& motion, int nSeed)
{
    for (int ch = 0; ch < CMotion::kChannels; ++ch) {
        for (int k = 0; k < 5; ++k) {
            LM3D_KEY_RECORD key {};
            key.time = k * 150;
            key.value = static_cast<float>((nSeed * 7 + ch * 3 + k * 11) % 50);
            if ((k + ch) % 2 == 0) {
                key.prevSpline[0] = key.nextSpline[0] = 0.3f;
                key.prevSpline[1] = key.nextSpline[1] = 0.1f;
            }
            motion.GetChannel(ch)->InsertKey(key, 0, 0);
        }
    }
}

void BM_Lm3dMotionEval(benchmark::State& state)
{
    std::vector<std::unique_ptr<CObjectMotions>> objects;
    for (int i = 0; i < 200; ++i) {
        auto p = std::make_unique<CObjectMotions>();
        AddKeys(p->posture, i);
        AddKeys(p->rotate, i + 1);
        AddKeys(p->size, i + 2);
        objects.push_back(std::move(p));
    }
    const auto evaluate = [&](float t) {
        float sum = 0.0f;
        for (auto& p : objects)
            for (CMotion* m : {static_cast<CMotion*>(&p->posture), static_cast<CMotion*>(&p->rotate),
                               static_cast<CMotion*>(&p->size)})
                for (int ch = 0; ch < CMotion::kChannels; ++ch) sum += m->GetChannelValue(t, ch, 1);
        return sum;
    };
    evaluate(1.0f);
    int nFrame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluate(static_cast<float>(nFrame)));
        nFrame = (nFrame + 1) % 660;
    }
    state.counters["frame_period_share"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFramePeriod, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Lm3dMotionEval);

const std::vector<uint8_t>& Picture()
{
    static const std::vector<uint8_t> s_picture = [] {
        std::vector<uint8_t> v(1920 * 1080 * 4);
        for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>(i * 131 + (i >> 12));
        return v;
    }();
    return s_picture;
}

template <bool bFit> void Upload(benchmark::State& state)
{
    CKwGLTestContext gl(16, 16);
    if (!gl.IsValid()) {
        state.SkipWithError("no GL context");
        return;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const std::vector<uint8_t>& picture = Picture();
    for (auto _ : state) {
        if (bFit) TexImage2DFit(GL_TEXTURE_2D, 0, GL_RGBA8, 1920, 1080, 0, GL_BGRA, GL_UNSIGNED_BYTE, picture.data());
        else glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1920, 1080, 0, GL_BGRA, GL_UNSIGNED_BYTE, picture.data());
        glFinish();
    }
    glDeleteTextures(1, &texture);
}

void BM_Lm3dTexImageDirect(benchmark::State& state) { Upload<false>(state); }
BENCHMARK(BM_Lm3dTexImageDirect)->Unit(benchmark::kMillisecond);
void BM_Lm3dTexImageFit(benchmark::State& state) { Upload<true>(state); }
BENCHMARK(BM_Lm3dTexImageFit)->Unit(benchmark::kMillisecond);

void BM_Lm3dResample(benchmark::State& state)
{
    const std::vector<uint8_t>& picture = Picture();
    for (auto _ : state) {
        std::unique_ptr<uint8_t[]> p(ResamplePixels32(picture.data(), 1920, 1080, 1024, 1024));
        benchmark::DoNotOptimize(p.get());
    }
    state.counters["frame_period_share"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFramePeriod, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Lm3dResample)->Unit(benchmark::kMillisecond);

void BM_Lm3dStreamFrame1080(benchmark::State& state)
{
    CKwGLTestContext gl(16, 16);
    if (!gl.IsValid()) {
        state.SkipWithError("no GL context");
        return;
    }
    const std::vector<uint8_t>& picture = Picture();
    CStreamingTextureBuffer buffer;
    buffer.SetFrameSize(1920, 1080);
    buffer.CreateTexture();
    glFinish();

    // The plain upload of the same pixels into the same texture, timed as
    // the streamed frames are: the mean of a run.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const double fDirectMs = BestMs(
        [&] {
            for (int i = 0; i < 20; ++i) {
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1920, 1080, GL_BGRA, GL_UNSIGNED_BYTE, picture.data());
                glFinish();
            }
        },
        3) / 20;

    // The producer keeps two frames ahead of the renderer, as the stream
    // services fetch for a draw with a hold of one.
    std::atomic<bool> bStop {false};
    std::atomic<int> nWanted {0};
    std::thread producer([&] {
        for (int k = 0; !bStop.load();) {
            if (k < nWanted.load() + 2 && buffer.PushFrame(picture.data(), k, k)) ++k;
            else std::this_thread::yield();
        }
    });
    int nKey = 0;
    double fWaitMs = 0, fUseMs = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        nWanted.store(nKey);
        const auto w0 = std::chrono::steady_clock::now();
        while (buffer.FindSlot(nKey) < 0) std::this_thread::yield();
        fWaitMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
        const auto u0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(buffer.UseFrame(nKey, nKey));
        glFinish();
        fUseMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - u0).count();
        ++nKey;
    }
    const double fFrameMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / nKey;
    state.counters["wait_ms"] = fWaitMs / nKey;
    state.counters["use_ms"] = fUseMs / nKey;
    bStop.store(true);
    producer.join();
    // The same upload from sixteen copies in turn: like a streamed frame,
    // its pixels are not in this core's caches when it reads them.
    const std::vector<std::vector<uint8_t>> copies(CStreamingTextureBuffer::kSlots, picture);
    glBindTexture(GL_TEXTURE_2D, buffer.m_nTexID);
    const double fUncachedMs = BestMs(
        [&] {
            for (int i = 0; i < 2 * CStreamingTextureBuffer::kSlots; ++i) {
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1920, 1080, GL_BGRA, GL_UNSIGNED_BYTE,
                                copies[i % CStreamingTextureBuffer::kSlots].data());
                glFinish();
            }
        },
        3) / (2 * CStreamingTextureBuffer::kSlots);
    buffer.Reset();
    state.counters["direct_ms"] = fDirectMs;
    state.counters["ratio_to_direct"] = fFrameMs / fDirectMs;
    state.counters["ratio_to_uncached"] = fFrameMs / fUncachedMs;
    state.counters["uncached_to_direct"] = fUncachedMs / fDirectMs;
    state.counters["frame_period_share"] = fFrameMs / (kFramePeriod * 1000.0);
}
BENCHMARK(BM_Lm3dStreamFrame1080)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

namespace {

constexpr char16_t kLine[] = u"字幕放送の三次元文字を押し出して描画する";
constexpr int kLineLength = 20;
static_assert(std::size(kLine) == kLineLength + 1);

void BM_Lm3dExtrudeLine(benchmark::State& state)
{
    CKwGLTestContext ctx(16, 16);
    if (!ctx.IsValid()) {
        state.SkipWithError("no GL context");
        return;
    }
    const GLuint nBase = glGenLists(LM3D_PART_COUNT * kLineLength);
    int64_t nPolygons = 0;
    for (auto _ : state) {
        for (int i = 0; i < kLineLength; ++i) {
            TdMoji moji;
            moji.SetDefault();
            moji.m_glyph.nCode = kLine[i];
            for (int p = 0; p < LM3D_PART_COUNT; ++p) moji.m_nListNames[p] = nBase + LM3D_PART_COUNT * i + p;
            if (moji.Build(nullptr, 0) == 1 && moji.MakeLists()) nPolygons += moji.m_nPolygonTotal;
        }
        glFinish();
    }
    glDeleteLists(nBase, LM3D_PART_COUNT * kLineLength);
    state.counters["line_frame_periods"] =
        benchmark::Counter(kFramePeriod, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["polygons_per_line"] = static_cast<double>(nPolygons) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Lm3dExtrudeLine)->Unit(benchmark::kMillisecond);

void BM_Lm3dGlyphNative(benchmark::State& state)
{
    int64_t nBytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < kLineLength; ++i) {
            TdMoji moji;
            moji.SetDefault();
            moji.m_glyph.nCode = kLine[i];
            int32_t nSize = 0;
            delete[] moji.GetOutline(&nSize);
            nBytes += nSize;
        }
    }
    state.counters["bytes_per_line"] = static_cast<double>(nBytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Lm3dGlyphNative)->Unit(benchmark::kMillisecond);

void BM_Lm3dLayerSort(benchmark::State& state)
{
    constexpr int kDrawables = 500;
    std::mt19937 random(500);
    std::uniform_real_distribution<float> side(-40.0f, 40.0f), depth(-300.0f, -5.0f), turn(-1.2f, 1.2f);
    std::vector<std::unique_ptr<CVyr3DMesh>> owned;
    std::vector<CVyr3DObject*> shuffled;
    for (int i = 0; i < kDrawables; ++i) {
        auto p = std::make_unique<CVyr3DMesh>();
        p->GetBoxMin()[0] = -60.0f;
        p->GetBoxMax()[0] = 60.0f;
        p->GetBoxMin()[1] = -20.0f;
        p->GetBoxMax()[1] = 20.0f;
        p->GetBoxMin()[2] = -4.0f;
        p->GetBoxMax()[2] = 4.0f;
        const float a = i % 4 == 0 ? turn(random) : 0.0f;
        const float m[16] = {std::cos(a), 0, -std::sin(a), 0, 0, 1, 0, 0, std::sin(a), 0, std::cos(a), 0,
                             side(random), side(random), depth(random), 1};
        std::copy(m, m + 16, p->GetWorldMatrixPtr());
        shuffled.push_back(p.get());
        owned.push_back(std::move(p));
    }
    std::vector<CVyr3DObject*> list(shuffled.size());
    for (auto _ : state) {
        std::copy(shuffled.begin(), shuffled.end(), list.begin());
        Lm3dSortByDepth(list.data(), kDrawables, CompareDepthOther);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["frame_period_share"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFramePeriod, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Lm3dLayerSort)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// One playout frame of a scene root at 1920 x 1080 on llvmpipe: two
// layers, a decorated line of twenty extruded characters (depth 30, bevel
// and edge) in front and a textured 2D effect half wiped in behind it;
// the layer projections, the model-view capture, Render into the pbuffer
// and the read-back of the picture (BM_Vyr3DSceneFrame1080). Beside it
// BM_Vyr3DListsOnly1080: the same display lists and textures called
// directly with fixed state and the same read-back (the lists a scene
// frame calls, recorded once through the GL call log, in its order). ratio_to_lists sets
// the scene frame beside the lists-only frame of the same run (best of
// five runs of five frames; to stay within 1.5); frame_period_share is
// one frame over 16.68 ms.

#include <cstring>

#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DMojiLinePlus.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.h"
#include "scene3d/tests/Lm3dGlCallLog.h"

namespace {

constexpr int kFrameW = 1920, kFrameH = 1080;

struct CFrameScene {
    CVyr3DScene scene {0, 0, nullptr};
    CVyr2DEffect* pEffect = nullptr;
    std::vector<uint8_t> picture = std::vector<uint8_t>(static_cast<size_t>(kFrameW) * kFrameH * 4);
    std::vector<uint8_t> screen = std::vector<uint8_t>(static_cast<size_t>(kFrameW) * kFrameH * 4);
    std::vector<GLuint> lists, textures;
    std::vector<CVyr3DMesh*> characters;
    // The world matrix each called list is drawn with: its character's.
    std::vector<const float*> listWorlds;
    std::vector<std::vector<float>> placements;
    std::vector<bool> listIsEdge;
    CVyr3DMojiLinePlus* pLine = nullptr;
    ProgramStack programs;
    float projection[16] = {};

    bool Build()
    {
        pLine = new CVyr3DMojiLinePlus;
        scene.GetLayer(0, 1, 1)->AttachChild(pLine, 0);
        pLine->GetEdgePart()->SetEdgeColor(1.0f, 0.0f, 0.0f, 1.0f);
        for (int i = 0; i < kLineLength; ++i) {
            auto* pMoji = dynamic_cast<CVyr3DMesh*>(CreateObjectByType(u"Object_Plain_Mesh_Moji", 0));
            if (!pMoji || pLine->AttachChild(pMoji, 0) != 1) return false;
            TdMoji defaults;
            defaults.SetDefault();
            VYR3D_PLAINSTRING_PARAM block {};
            std::memcpy(&block, &defaults.m_glyph, sizeof block);
            block.nCode = kLine[i];
            block.lf.lfHeight = 80;
            VYR3D_OBJECT_BUILDINFO header {};
            header.nDataSize = sizeof block;
            header.fDepth = 30.0f;
            header.fBevelWidth = 3.0f;
            header.fBevelDepth = 3.0f;
            header.fEdgeWidth = 3.0f;
            header.fOffsetX = (static_cast<float>(i) - 9.5f) * 90.0f;
            if (pMoji->SetBuild3DInfo(&header, &block, 0) != 1) return false;
            characters.push_back(pMoji);
        }
        pEffect = dynamic_cast<CVyr2DEffect*>(scene.GetLayer(1, 1, 1)->CreateChild(u"Object_Plain_2DEffect", 0));
        if (!pEffect) return false;
        for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 131 + (i >> 12));
        TextureSourceInfo info {};
        info.nBits = 32;
        info.nCount = 1;
        info.nWidth = kFrameW;
        info.nHeight = kFrameH;
        info.fTexRect[2] = info.fTexRect[3] = 1.0f;
        info.nDataKind = kTexKindFrames;
        pEffect->SetTexture(&info, picture.data(), 1);
        pEffect->SetEffectType(3, 0);
        pEffect->SetDirection(4, 0);
        MakeMeshContext make;
        make.nTextureBudget = 1 << 30;
        if (scene.MakeMesh(nullptr, 0, &make) != 1) return false;
        // The textures the scene made, for the lists-only frame.
        for (GLuint n = 1; n < 256; ++n)
            if (glIsTexture(n)) textures.push_back(n);
        return true;
    }

    void SceneFrame()
    {
        static const float s_rect[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
        DrawContext context;
        context.nWidth = kFrameW;
        context.nHeight = kFrameH;
        pEffect->SetPositionForTest(960.0f);
        scene.SetLayerProjections(16.0f / 9.0f, s_rect, &context, 1.0f, nullptr);
        scene.CaptureLayerModelViews(&context, nullptr);
        glViewport(0, 0, kFrameW, kFrameH);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        scene.Render(-1, &context);
        glReadPixels(0, 0, kFrameW, kFrameH, GL_BGRA, GL_UNSIGNED_BYTE, screen.data());
    }

    void ListsFrame()
    {
        glViewport(0, 0, kFrameW, kFrameH);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection);
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_BLEND);
        Lm3dApplyStandardBlend();
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        for (GLuint nTexture : textures) {
            glLoadIdentity();
            glBindTexture(GL_TEXTURE_2D, nTexture);
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0);
            glVertex3f(-960 * kLm3dUnit, -540 * kLm3dUnit, -100.0f);
            glTexCoord2f(1, 0);
            glVertex3f(960 * kLm3dUnit, -540 * kLm3dUnit, -100.0f);
            glTexCoord2f(1, 1);
            glVertex3f(960 * kLm3dUnit, 540 * kLm3dUnit, -100.0f);
            glTexCoord2f(0, 1);
            glVertex3f(-960 * kLm3dUnit, 540 * kLm3dUnit, -100.0f);
            glEnd();
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        // Edges with their program and the front faces culled, as the
        // layer draws them.
        const float* pWorld = nullptr;
        bool bEdge = false;
        for (size_t i = 0; i < lists.size(); ++i) {
            if (listIsEdge[i] != bEdge) {
                bEdge = listIsEdge[i];
                if (bEdge) {
                    glEnable(GL_CULL_FACE);
                    glCullFace(GL_FRONT);
                    pLine->GetEdgePart()->BeginEdge(&programs);
                } else {
                    pLine->GetEdgePart()->EndEdge(&programs);
                    glDisable(GL_CULL_FACE);
                }
            }
            if (listWorlds[i] != pWorld) glLoadMatrixf(pWorld = listWorlds[i]);
            glCallList(lists[i]);
        }
        if (bEdge) {
            pLine->GetEdgePart()->EndEdge(&programs);
            glDisable(GL_CULL_FACE);
        }
        glReadPixels(0, 0, kFrameW, kFrameH, GL_BGRA, GL_UNSIGNED_BYTE, screen.data());
    }
};

template <bool bScene> void SceneFrame1080(benchmark::State& state)
{
    CKwGLTestContext gl(kFrameW, kFrameH);
    if (!gl.IsValid()) {
        state.SkipWithError("no GL context");
        return;
    }
    LoadGlExtensions();
    CFrameScene frame;
    if (!frame.Build()) {
        state.SkipWithError("the scene could not be made");
        return;
    }
    {
        // The lists-only frame calls the lists a scene frame calls, in
        // its order.
        lm3dtest::CGlCallLog log;
        frame.SceneFrame();
        frame.lists = log.Lists();
    }
    frame.scene.GetLayer(0, 0, 0)->GetProjectionMatrix(frame.projection);
    // Each character's placement as its mesh applies it: world matrix,
    // draw scale, box centre.
    glMatrixMode(GL_MODELVIEW);
    for (CVyr3DMesh* pMoji : frame.characters) {
        glLoadMatrixf(pMoji->GetWorldMatrixPtr());
        const float* pScale = pMoji->GetDrawScale();
        glScalef(pScale[0], pScale[1], pScale[2]);
        const float* pMin = pMoji->GetBoxMin();
        const float* pMax = pMoji->GetBoxMax();
        glTranslatef(-(pMin[0] + pMax[0]) / 2.0f, -(pMin[1] + pMax[1]) / 2.0f, -(pMin[2] + pMax[2]) / 2.0f);
        std::vector<float> m(16);
        glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
        frame.placements.push_back(m);
    }
    for (GLuint nList : frame.lists) {
        const float* pWorld = frame.scene.GetLayer(0, 0, 0)->GetChildObject(0)->GetWorldMatrixPtr();
        bool bEdgeList = false;
        for (size_t c = 0; c < frame.characters.size(); ++c) {
            CVyr3DMesh* pMoji = frame.characters[c];
            for (int i = 0; i < pMoji->GetMeshCount(); ++i) {
                CMesh* pPart = pMoji->GetMeshPart(i);
                const bool bMain = nList >= pPart->GetListBase() && nList < pPart->GetListBase() + pPart->GetListCount();
                const bool bEdge = nList >= pPart->GetEdgeListBase() &&
                                   nList < pPart->GetEdgeListBase() + pPart->GetEdgeListCount();
                if (bMain || bEdge) pWorld = frame.placements[c].data();
                if (bEdge) bEdgeList = true;
            }
        }
        frame.listWorlds.push_back(pWorld);
        frame.listIsEdge.push_back(bEdgeList);
    }
    for (auto _ : state) {
        if (bScene) frame.SceneFrame();
        else frame.ListsFrame();
    }
    if (bScene) {
        const double fScene = BestMs([&] { for (int i = 0; i < 5; ++i) frame.SceneFrame(); });
        const double fLists = BestMs([&] { for (int i = 0; i < 5; ++i) frame.ListsFrame(); });
        state.counters["ratio_to_lists"] = fScene / fLists;
    }
    size_t nDrawn = 0;
    for (size_t i = 0; i < frame.screen.size(); i += 4)
        if (frame.screen[i] | frame.screen[i + 1] | frame.screen[i + 2]) ++nDrawn;
    state.counters["drawn_pixels"] = static_cast<double>(nDrawn);
    state.counters["lists"] = static_cast<double>(frame.lists.size());
    state.counters["textures"] = static_cast<double>(frame.textures.size());
    state.counters["frame_period_share"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFramePeriod, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    frame.scene.DestroyMesh();
}

void BM_Vyr3DSceneFrame1080(benchmark::State& state) { SceneFrame1080<true>(state); }
BENCHMARK(BM_Vyr3DSceneFrame1080)->Unit(benchmark::kMillisecond);
void BM_Vyr3DListsOnly1080(benchmark::State& state) { SceneFrame1080<false>(state); }
BENCHMARK(BM_Vyr3DListsOnly1080)->Unit(benchmark::kMillisecond);

} // namespace
