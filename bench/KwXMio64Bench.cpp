// The board library's pixel routines over whole HD and UHD regions
// (argument 0: width; argument 1: 1 vector path, 0 scalar path), in Mpixel/s,
// with the best memcpy of the region's bytes printed beside them
// (memcpy_ms, x_memcpy). BM_WriteMioLog is what one trace line costs its
// caller in log mode 2, the writer thread running.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"
#include "board/core/PixelRoutines.h"
#include "board/core/ThreadLog.h"

namespace {

struct CRegion {
    explicit CRegion(int nWidth) : w(nWidth), h(nWidth == 3840 ? 2160 : 1080), pixels(size_t(w) * h), mask(size_t(w) * h)
    {
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<uint32_t>(i * 2654435761u);
            mask[i] = static_cast<uint32_t>(i * 40503u) << 16;
        }
    }
    int w, h;
    std::vector<uint32_t> pixels, mask;
};

void Report(benchmark::State& state, const CRegion& r, double dRunMs)
{
    const size_t nBytes = r.pixels.size() * 4;
    std::vector<uint8_t> src(nBytes, 1), dst(nBytes);
    const double dMemcpy = BestMs([&] { std::memcpy(dst.data(), src.data(), nBytes); benchmark::DoNotOptimize(dst.data()); });
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(r.pixels.size()) * state.iterations() / 1e6,
                                                    benchmark::Counter::kIsRate);
    state.counters["memcpy_ms"] = dMemcpy;
    state.counters["run_ms"] = dRunMs;
    state.counters["x_memcpy"] = dRunMs / dMemcpy;
}

void BM_BlendFieldRows(benchmark::State& state)
{
    CRegion r(static_cast<int>(state.range(0)));
    auto fnRow = state.range(1) ? &kw_pixels::BlendRowWithNextVector : &kw_pixels::BlendRowWithNextScalar;
    auto run = [&] {
        auto* p = reinterpret_cast<BYTE*>(r.pixels.data());
        for (int y = 0; y < r.h; ++y) fnRow(p + size_t(y) * r.w * 4, p + size_t(y) * r.w * 4, r.w * 4, 0.37f);
    };
    for (auto _ : state) run();
    Report(state, r, BestMs(run));
}
BENCHMARK(BM_BlendFieldRows)->ArgsProduct({{1920, 3840}, {1, 0}})->ArgNames({"width", "vector"})->Unit(benchmark::kMillisecond);

void BM_ApplyKeyMask(benchmark::State& state)
{
    CRegion r(static_cast<int>(state.range(0)));
    auto fnRow = state.range(1) ? &kw_pixels::MultiplyKeyRowVector : &kw_pixels::MultiplyKeyRowScalar;
    auto run = [&] {
        auto* p = reinterpret_cast<BYTE*>(r.pixels.data());
        const auto* m = reinterpret_cast<const BYTE*>(r.mask.data());
        for (int y = 0; y < r.h; ++y) fnRow(p + size_t(y) * r.w * 4, p + size_t(y) * r.w * 4, m + size_t(y) * r.w * 4, r.w * 4);
    };
    for (auto _ : state) run();
    Report(state, r, BestMs(run));
}
BENCHMARK(BM_ApplyKeyMask)->ArgsProduct({{1920, 3840}, {1, 0}})->ArgNames({"width", "vector"})->Unit(benchmark::kMillisecond);

void BM_WriteMioLog(benchmark::State& state)
{
    char szFolder[] = "/tmp/kwxmio-bench-XXXXXX";
    if (!mkdtemp(szFolder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    auto* pLog = new CVyrThreadLog;
    pLog->SetLogPath(CString((std::string(szFolder) + "/KwXMio_BENCH.log").c_str()));
    pLog->Start();
    g_pMioThreadLog = pLog;
    g_nMioLogMode = 2;
    uint64_t n = 0;
    for (auto _ : state) WriteMioLog(u"[%d:%d]GetSurfaceFromPoolArgbP Timeout=%#x[%s] %I64u", 0, 1, 0x80000102u, u"MV_E_TIME_OUT", ++n);
    _EndThreadLog();
    g_nMioLogMode = 0;
    std::system((std::string("rm -rf ") + szFolder).c_str());
}
BENCHMARK(BM_WriteMioLog)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
