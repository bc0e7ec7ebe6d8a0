// The edge fill and the NTSC limiter of 3D textures on a 1920 x 1080
// caption texture: a quarter of the pixels opaque (text-like bars of
// saturated colour), the rest transparent, so both the runs of the fill
// and the limiter's corrections are exercised. Each iteration filters a
// fresh copy.

#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/layers/Layer.h"

namespace {

constexpr int kW = 1920, kH = 1080;

std::vector<uint32_t> CaptionTexture()
{
    std::vector<uint32_t> px(size_t(kW) * kH, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if ((y / 40) % 2 == 0 && (x / 60) % 2 == 0) px[size_t(y) * kW + x] = 0xFF000000u | ((x * 7) << 16) | 0xFF00u;
    return px;
}

void BM_Filter_3DTex_Scale(benchmark::State& state)
{
    const std::vector<uint32_t> src = CaptionTexture();
    std::vector<uint32_t> px;
    for (auto _ : state) {
        px = src;
        CLayer::Filter_3DTex_Scale(reinterpret_cast<DWORD*>(px.data()), kW, kH);
        benchmark::DoNotOptimize(px.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_Filter_3DTex_Scale)->Unit(benchmark::kMillisecond);

void BM_Filter_3DTex_Ntsc(benchmark::State& state)
{
    const std::vector<uint32_t> src = CaptionTexture();
    std::vector<uint32_t> px;
    CLayer layer(kW, kH, nullptr, u"", kW, kH);
    layer.Set3DTex_Ntsc(255, 0, 110, -15);
    for (auto _ : state) {
        px = src;
        layer.Filter_3DTex_Ntsc(reinterpret_cast<BYTE*>(px.data()), kW * kH);
        benchmark::DoNotOptimize(px.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_Filter_3DTex_Ntsc)->Unit(benchmark::kMillisecond);

} // namespace
