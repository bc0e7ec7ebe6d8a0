// The output program's worker exporting a layered caption of 121 frames
// (two planes fading in over each other, then out) into an HQ movie: at
// HD 1080i and at 4K 30p. Each iteration is one whole export, from the
// caption's load through the counting pass and the writing pass to the
// closed file. Counters: fps, and rt, the share of real time (frames per
// second over 30); per export the worker's stages (load, count, write,
// end) in milliseconds; per frame written the engine's drawing, its wait
// for the writer and the writer's own work. KW_BENCH_HQ_ENCODERS=0 codes
// every frame with an encoder of its own, as the movie writer once did.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/BenchTempRoot.h"
#include "system/base/Render3DService.h"
#include "system/output/KwOutputSaveImage.h"
#include "system/output/soft/KwSoftRender.h"
#include "tools/CptOutput/CptOutputWorker.h"
#include "tools/CptOutput/tests/LayeredCaption.h"

namespace {

constexpr int kFrames = 121;
constexpr double kRealTimeFps = 30.0;

struct CRoot {
    CRoot()
    {
        CVyrFiles::SetRetry(0, 0);
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        CKwSoftRender::Register();
        if (const char* psz = std::getenv("KW_BENCH_HQ_ENCODERS")) CKwOutputSaveImage::SetHqEncoders(std::atoi(psz));
    }
    CBenchTempRoot root {"kwcptoutbench"};
};

CRoot& Root()
{
    static CRoot root;
    return root;
}

// Milliseconds of each stage, added up over the iterations.
struct CStages {
    double load = 0, count = 0, write = 0, end = 0;
};

// One export to its end; the result and the frames written.
int Export(const CCptOutputSettings& s, int& nFrames, CStages& stages)
{
    CCptOutputWorker worker(s);
    if (const int n = worker.Prepare(reinterpret_cast<HWND>(intptr_t(1)), nullptr, nullptr); n != 0) return n;
    if (worker.Start() != 0) return 1;
    while (!worker.Tick().bEnded) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    nFrames = worker.GetTotal();
    const auto ms = [&](int nState) { return double(worker.GetStageNanoseconds(nState)) / 1e6; };
    stages.load += ms(CCptOutputWorker::stateInit) + ms(CCptOutputWorker::stateLoad);
    stages.count += ms(CCptOutputWorker::stateCount);
    stages.write += ms(CCptOutputWorker::stateWrite);
    stages.end += ms(CCptOutputWorker::stateEnd);
    return worker.GetResult();
}

void Run(benchmark::State& state, int nSizeCode, int nWidth, int nHeight, int nFormatMode, const char16_t* pszExt)
{
    Root();
    const std::u16string strFolder = nSizeCode == 4 ? u"C:\\cap4k\\" : u"C:\\caphd\\";
    // The wait on plane 2 that makes the caption 121 frames long.
    if (!layeredcaption::Write(strFolder, nSizeCode, 95)) {
        state.SkipWithError("cannot write the caption");
        return;
    }
    const CCptOutputSettings s = layeredcaption::Settings(strFolder, pszExt, nWidth, nHeight, nFormatMode);
    int nFrames = 0;
    int64_t nTotal = 0;
    CStages stages;
    KwFileOutputTimes().Reset();
    for (auto _ : state) {
        std::filesystem::remove_all(kw::MapPath(CString(u"D:\\out")));
        if (const int n = Export(s, nFrames, stages); n != 0) {
            state.SkipWithError(("export failed: " + std::to_string(n)).c_str());
            return;
        }
        if (nFrames != kFrames) {
            state.SkipWithError(("the caption played " + std::to_string(nFrames) + " frames").c_str());
            return;
        }
        nTotal += nFrames;
    }
    // Per export: the worker's stages; per frame written: the engine's
    // drawing, its wait for the writer, the writer's own work.
    const double dRuns = double(state.iterations());
    const KW_FILE_OUTPUT_TIMES& t = KwFileOutputTimes();
    const double dFrames = std::max<double>(1, double(t.nFrames.load()));
    state.counters["load_ms"] = stages.load / dRuns;
    state.counters["count_ms"] = stages.count / dRuns;
    state.counters["write_ms"] = stages.write / dRuns;
    state.counters["end_ms"] = stages.end / dRuns;
    state.counters["draw_ms_f"] = double(t.nDrawNs.load()) / 1e6 / dFrames;
    state.counters["wait_ms_f"] = double(t.nHandOverNs.load()) / 1e6 / dFrames;
    state.counters["writer_ms_f"] = double(t.nWriteNs.load()) / 1e6 / dFrames;
    state.counters["close_ms"] = double(t.nCloseNs.load()) / 1e6 / dRuns;
    state.counters["frames"] = nFrames;
    state.counters["fps"] = benchmark::Counter(double(nTotal), benchmark::Counter::kIsRate);
    state.counters["rt"] = benchmark::Counter(double(nTotal) / kRealTimeFps, benchmark::Counter::kIsRate);
}

void BM_CptOutputHd(benchmark::State& state) { Run(state, 2, 1920, 1080, 2, u".gvhq"); }
void BM_CptOutput4k(benchmark::State& state) { Run(state, 4, 3840, 2160, 1, u".gvhq"); }

} // namespace

BENCHMARK(BM_CptOutputHd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_CptOutput4k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
