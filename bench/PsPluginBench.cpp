// The filter host's conversions between the frame buffer's pixels and a
// plug-in's interleaved planes, over one 4K frame.

#include <benchmark/benchmark.h>

#include <vector>

#include "editor/psplugin/KwPSPlugin.h"
#include "raster/KWFrameBuffer.h"

namespace {

constexpr int kBenchW = 3840, kBenchH = 2160;

// Asks for the whole image, planes 0 to 3, once at start.
void BenchInputFilter(int16_t nSelector, ps::FilterRecord* fr, intptr_t*, int16_t* pResult)
{
    if (nSelector != ps::filterSelectorStart) return;
    fr->inRect = {0, 0, int16_t(kBenchH), int16_t(kBenchW)};
    fr->inLoPlane = 0;
    fr->inHiPlane = 3;
    *pResult = fr->advanceState();
    benchmark::DoNotOptimize(fr->inData);
    fr->inRect = ps::Rect{};
}

void BM_AdvanceStateInputPlanes0To3(benchmark::State& state)
{
    CKWFrameBuffer fb;
    fb.CreateFrameBuffer(kBenchW, kBenchH, 1);
    CKwPSPlugin host;
    host.m_pPluginMain = &BenchInputFilter;
    for (auto _ : state) benchmark::DoNotOptimize(host.Execute(&fb));
}

void BM_WriteOutDataPlanes0To2(benchmark::State& state)
{
    CKWFrameBuffer fb;
    fb.CreateFrameBuffer(kBenchW, kBenchH, 1);
    std::vector<uint8_t> planes(size_t(kBenchW) * kBenchH * 3, 0x5A);
    for (auto _ : state) {
        CKwPSPlugin::WriteOutData(0, 2, planes.data(), kBenchW * 3, int32_t(planes.size()), &fb);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_AdvanceStateInputPlanes0To3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOutDataPlanes0To2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
