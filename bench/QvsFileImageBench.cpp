// The filters every saved picture may get, on a 7680 x 4320 picture
// (megapixels per second): one flicker pass and the NTSC limiter over a
// picture whose whites all need limiting. And the whole picture set of a
// one-layer 1920 x 1080 caption with a few figures (canvas, SD copy, the
// three previews and the draw file) written to a temporary folder.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/scenestore/QvsFile.h"
#include "raster/KWFrameBuffer.h"

namespace {

void Fill8K(CKWFrameBuffer& fb)
{
    fb.CreateFrameBuffer(7680, 4320, 0);
    DWORD* p = fb.GetBufferDWord();
    for (size_t i = 0; i < size_t(7680) * 4320; ++i) p[i] = (i / 7680) % 2 ? 0xFFFFFFFF : 0xC0204060;
}

void BM_FlickerFillter8K(benchmark::State& state)
{
    CKWFrameBuffer fb;
    Fill8K(fb);
    CQvsFile qvs;
    qvs.m_nFlickerCount = 1;
    for (auto _ : state) benchmark::DoNotOptimize(qvs.FlickerFillter(&fb));
    state.counters["Mpx/s"] =
        benchmark::Counter(7680.0 * 4320.0 / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FlickerFillter8K)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NtscFilter8K(benchmark::State& state)
{
    CKWFrameBuffer fb;
    CQvsFile qvs;
    qvs.m_nNtscUpper = 90;
    for (auto _ : state) {
        state.PauseTiming();
        Fill8K(fb);
        state.ResumeTiming();
        benchmark::DoNotOptimize(qvs.NtscFilter(&fb, 1));
    }
    state.counters["Mpx/s"] =
        benchmark::Counter(7680.0 * 4320.0 / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_NtscFilter8K)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveImageHd(benchmark::State& state)
{
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/kwqvsbenchXXXXXX";
    if (!::mkdtemp(tmpl.data())) std::abort();
    CLayerCtrl doc;
    doc.Create(1920, 1080, nullptr, 1);
    for (int i = 0; i < 8; ++i) {
        auto* f = new CCptDrawRect;
        f->SetLeft(100 + 200 * i), f->SetTop(100 + 80 * i), f->SetRight(260 + 200 * i), f->SetBottom(400 + 80 * i);
        f->Create();
        doc.GetLayer(0)->AddObject(f);
    }
    CQvsFile qvs;
    qvs.m_pLayerCtrl = &doc;
    const CString strBase = CString(tmpl.c_str()) + u"/A";
    for (auto _ : state) benchmark::DoNotOptimize(qvs.SaveImage(strBase, 0));
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}
BENCHMARK(BM_SaveImageHd)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
