// One 3840 x 2160 frame of four channels on one bus through the software
// renderer: a 3840 x 400 roll band, a full-frame picture held mid-wipe, a
// 1920 x 1080 sequence page and a 600 x 120 timer, on one and on two
// threads; and a frame in which nothing changed. Each is printed beside a
// memcpy of one 4K frame in the same run ("x_memcpy").

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchTiming.h"
#include "raster/KWWorkerPool.h"
#include "system/output/soft/KwSoftRender.h"

namespace {

constexpr int W = 3840, H = 2160;

double MemcpyMs()
{
    static const double ms = [] {
        std::vector<uint32_t> a(size_t(W) * H, 0x80FFFFFFu), b(size_t(W) * H);
        return BestMs([&] {
            std::memcpy(b.data(), a.data(), a.size() * 4);
            benchmark::DoNotOptimize(b.data());
        }, 20);
    }();
    return ms;
}

void Sink(CKwVac*, int, void* const* pp) { benchmark::DoNotOptimize(pp[0]); }

// An object of nPages solid pages of w x h at (x, y) of the 4K frame.
int AddPicture(CLumora3DCommon& s, int nLayer, int x, int y, int w, int h, int nPages, int nKind, int nDir, float fSpeed)
{
    const int nId = s.AddObject(s.GetLayer(nLayer), u"Object_Plain_2DEffect", u"bench");
    std::vector<uint32_t> px(size_t(w) * h * nPages);
    for (int p = 0; p < nPages; ++p)
        std::fill(px.begin() + ptrdiff_t(size_t(w) * h * p), px.begin() + ptrdiff_t(size_t(w) * h * (p + 1)),
                  0xC0000000u | uint32_t(0x402010 * (p + 1)));
    VYR3D_TEXTURE_HEADER hd{};
    hd.nBits = 32, hd.nCount = nPages, hd.nWidth = w, hd.nHeight = h, hd.nStep = 1;
    s.SetTexture(nId, &hd, px.data(), MemReleaseMode_Copy);
    s.Set2DEffectBoundingBox(nId, float(x - W / 2), float(H / 2 - (y + h)), float(x + w - W / 2), float(H / 2 - y));
    s.Set2DEffectInfo(nId, VYR3D_2DEffect_Type(nKind), VYR3D_2DEffect_Direction(nDir), VYR3D_2DEffect_Take(0));
    s.Set2DEffectSpeed(nId, fSpeed, VYR3D_2DEffect_Take(0));
    return nId;
}

std::unique_ptr<CKwSoftRender> MakeFrame(bool bRunning)
{
    auto r = std::make_unique<CKwSoftRender>();
    struct {
        int x, y, w, h, nPages, nKind, nDir;
        float fSpeed;
    } const channels[] = {
        {0, 1700, 3840, 400, 2, 256, 1, 0.5f},       // roll band
        {0, 0, 3840, 2160, 1, 3, 4, 960.0f},         // full frame, held mid-wipe
        {960, 540, 1920, 1080, 2, 512, 0, 8.0f},     // sequence page
        {3100, 100, 600, 120, 1, 30, 0, 8.0f},       // timer
    };
    for (int c = 0; c < 4; ++c) {
        const auto& ch = channels[c];
        r->ChangeCurrentTargetChannel(c);
        r->MakeTargetChannel(c);
        r->SetViewport(0, 0, W, H);
        CLumora3DCommon& s = *r->Get3DCommon();
        s.SetMoniterMode(MoniterMode(1));
        s.MakeNewScene();
        AddPicture(s, 0, ch.x, ch.y, ch.w, ch.h, ch.nPages, bRunning ? ch.nKind : 30, ch.nDir, ch.fSpeed);
        r->Switch3DScene(1);
        if (c == 1 && bRunning) {
            r->StepMotionFrame(1);
            r->Pause3DMotion(-1);
        }
        r->ConnectChannel(0, c, c);
        r->SetChannelOutput(c, 1);
    }
    r->InstanceMIO2Render(1);
    r->SetCKwMio(reinterpret_cast<CKwVac*>(intptr_t(16)));
    r->PlayMIO2(0);
    r->RenderTick();
    r->RenderTick();
    return r;
}

// Times the ticks and prints them beside the memcpy.
void Measure(benchmark::State& state, CKwSoftRender& r, double dMemcpy)
{
    double dTotal = 0;
    int64_t n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // One board frame: two pictures, one per field.
        r.RenderTick();
        r.RenderTick();
        dTotal += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++n;
    }
    state.counters["memcpy_ms"] = dMemcpy;
    state.counters["x_memcpy"] = n ? dTotal / double(n) / dMemcpy : 0;
}

void BM_FourChannels4K(benchmark::State& state)
{
    KwSetTR57ImageSink(&Sink);
    KwSetFrameThreads(state.range(0) == 2);
    auto r = MakeFrame(true);
    const double dMemcpy = MemcpyMs();
    Measure(state, *r, dMemcpy);
    KwSetFrameThreads(true);
    KwSetTR57ImageSink(nullptr);
}
BENCHMARK(BM_FourChannels4K)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Unchanged4K(benchmark::State& state)
{
    KwSetTR57ImageSink(&Sink);
    auto r = MakeFrame(false);
    const double dMemcpy = MemcpyMs();
    Measure(state, *r, dMemcpy);
    KwSetTR57ImageSink(nullptr);
}
BENCHMARK(BM_Unchanged4K)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
