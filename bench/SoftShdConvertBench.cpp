// The SHD output's conversion of a 4K frame into the board's 4:2:2:4 words
// with HLG, as the 4K board-3D line runs it: a frame keyed everywhere with
// a new colour at every pixel (the worst case), a lower third of such
// pixels over a clear frame (its rows' covered spans known), the flat
// captions of the playout soak (a striped roll over three quarters of the
// width, a lower-third band), each on one thread and split over two;
// beside the reference one pixel at a time. A
// UHD output at 59.94 frames a second has 16.68 ms a frame for everything.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "raster/KWWorkerPool.h"
#include "system/output/soft/KwSoftShdConvert.h"

namespace {

constexpr int kW = 3840, kH = 2160;

struct CFrame {
    std::vector<uint32_t> px = std::vector<uint32_t>(size_t(kW) * kH, 0);
    CKwShdConverter::CRows covered = CKwShdConverter::CRows(size_t(kH), {0, 0});
    // Rows [nTop, kH) of keyed noise.
    explicit CFrame(int nTop)
    {
        if (nTop < 0) {
            for (int y = 0; y < kH; ++y) {
                const bool bStripe = (y / 40) % 2 == 0, bBand = y >= kH * 3 / 4 && y < kH * 3 / 4 + kH / 6;
                if (!bStripe && !bBand) continue;
                covered[size_t(y)] = {kW / 8, kW - kW / 8};
                for (int x = kW / 8; x < kW - kW / 8; ++x)
                    px[size_t(y) * kW + size_t(x)] = bBand ? 0xE0203080u : 0xFFE0E0E0u;
            }
            return;
        }
        uint32_t s = 12345;
        for (int y = nTop; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) px[size_t(y) * kW + size_t(x)] = (s = s * 214013 + 2531011) | 0xFF000000u;
            covered[size_t(y)] = {0, kW};
        }
    }
};

void Convert(benchmark::State& state, int nTop)
{
    const CFrame f(nTop);
    KwSetFrameThreads(state.range(0) != 0);
    CKwShdConverter conv;
    conv.Configure(1, true, KwShdHlgInverse(0.75f));
    for (auto _ : state) benchmark::DoNotOptimize(conv.Convert(f.px.data(), kW, kH, &f.covered));
    KwSetFrameThreads(true);
    state.SetLabel(std::string(KwShdConvertTarget()) + (state.range(0) ? ", two threads" : ", one thread"));
}

void BM_ShdConvertKeyedEverywhere(benchmark::State& state) { Convert(state, 0); }
void BM_ShdConvertFlatCaptions(benchmark::State& state) { Convert(state, -1); }
void BM_ShdConvertLowerThird(benchmark::State& state) { Convert(state, kH - kH / 3); }

void BM_ShdReferenceKeyedEverywhere(benchmark::State& state)
{
    const CFrame f(0);
    std::vector<uint32_t> out(f.px.size());
    const float fGain = KwShdHlgInverse(0.75f);
    for (auto _ : state) {
        CKwShdConverter::ReferenceRow(f.px.data(), out.data(), out.size(), true, fGain);
        benchmark::DoNotOptimize(out.data());
    }
}

} // namespace

BENCHMARK(BM_ShdConvertKeyedEverywhere)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShdConvertFlatCaptions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShdConvertLowerThird)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShdReferenceKeyedEverywhere)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
