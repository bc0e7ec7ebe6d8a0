// Frames fetched through the movie host bridge from the real host: each
// iteration is one GetFrame round trip (request, decode into the section,
// reply, copy into the client's buffer), frames taken in order once
// every frame has been fetched once.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/scenestore/QtHostBridge.h"
#include "engine/tests/QtMovieTestFile.h"

namespace {

void BM_QtHostGetFrame(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    constexpr int nFrames = 8;
    const std::string path = (std::filesystem::temp_directory_path() / ("kw_qthost_bench_" + std::to_string(w) + ".mov")).string();
    if (!qttest::WriteQtrleMovie(path, w, h, nFrames,
                                 [](int x, int y, int i) { return 0xFF000000u | uint32_t((x + y + i) & 0xFF); })) {
        state.SkipWithError("movie not written");
        return;
    }
    if (!kw::engine::StartQtHost()) {
        state.SkipWithError("host not started");
        return;
    }
    {
        CQtHostClient client;
        if (client.Open(CString(path)) != 1) state.SkipWithError("movie not opened");
        // The first frames pay for the decoder's and converter's set-up.
        for (int i = 0; i < nFrames; ++i) client.GetFrame(i);
        int n = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(client.GetFrame(n));
            n = (n + 1) % nFrames;
        }
        client.Close();
    }
    kw::engine::StopQtHost();
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QtHostGetFrame)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
