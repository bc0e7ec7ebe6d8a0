// The playout engine's object and its output command thread: one no-op
// request (eventCommandDebug) posted and waited for, as every engine
// operation that waits does, and an engine made and destroyed with its
// 20,400 empty pictures and two blocks of 100 layer records. The engine is
// connected to a stand-in output that does nothing, so the figure is the
// hand-shake alone; KW_ROOT points at a private folder for the device
// lock. Targets: round trip median <= 50 us, construction and destruction
// <= 10 ms.
//
// BM_BoardConnect: an engine connected to the board 2D device at 1080i on
// a one-card virtual machine whose clock runs in real time, the software
// renderer drawing; the figure is Connect alone (Disconnect is not timed).
// Target: under 1 s. About 4 s of it are the board's fixed settle waits
// (2 s after reaching a card, 1.3 s in the set-up), which a virtual card
// does not need either.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench/PlayoutSoakSetup.h"
#include "system/base/Render3DService.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/playout/KwVideo.h"
#include "system/tests/TestOutput.h"

namespace {

class CBenchVideo : public CKwVideo {
public:
    int64_t Debug() { return StartOutputEvent(OUTPUT_THREAD_INFO::eventCommandDebug, nullptr, 1); }
};

CKwOutputInterface* MakeOutput(int& nLevel, int& nFlush) { return new outputtest::CTestOutput(nLevel, nFlush); }

void BM_RequestRoundTrip(benchmark::State& state)
{
    const std::string strRoot = std::filesystem::temp_directory_path() / ("kwvideo-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(strRoot);
    ::setenv("KW_ROOT", strRoot.c_str(), 1);
    KwSetOutputInterfaceVac3DFactory(&MakeOutput);
    {
        CBenchVideo video;
        if (video.Connect(CKwVideo::deviceBoard3D, 2, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != 0) {
            state.SkipWithError("connect failed");
        } else {
            for (auto _ : state) benchmark::DoNotOptimize(video.Debug());
        }
    }
    KwSetOutputInterfaceVac3DFactory(nullptr);
    std::filesystem::remove_all(strRoot);
}
BENCHMARK(BM_RequestRoundTrip)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ConstructAndDestroy(benchmark::State& state)
{
    for (auto _ : state) {
        auto p = std::make_unique<CKwVideo>();
        benchmark::DoNotOptimize(p.get());
    }
}
void BM_BoardConnect(benchmark::State& state)
{
    const std::filesystem::path root = KwStartPlayoutSoakMachine("/tmp/kwvideo-connect-XXXXXX");
    if (root.empty()) {
        state.SkipWithError("no folder");
        return;
    }
    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    CKwSoftRender::Register();
    for (auto _ : state) {
        CKwVideo video;
        const int64_t n = video.Connect(CKwVideo::deviceBoard, 2, 0, reinterpret_cast<HWND>(intptr_t(1)), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
        state.PauseTiming();
        if (n != SUCCESS_KWVIDEO) state.SkipWithError("connect failed");
        else video.Disconnect();
        state.ResumeTiming();
        if (n != SUCCESS_KWVIDEO) break;
    }
    KwSetSoftOutputRenderer(nullptr);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_BoardConnect)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK(BM_ConstructAndDestroy)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
