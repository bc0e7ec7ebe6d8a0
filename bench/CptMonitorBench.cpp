// The preview monitor's frame copy: ShowFrameImage of a 3840 x 2160 frame
// that the editor left in the frame memory (mutex, mapping, copy, the
// output's Draw on the recording output, which keeps no copy here), and a
// plain memcpy of the same bytes between two buffers already touched.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/frame/MonitorRecords.h"
#include "platform/NamedSegment.h"
#include "tools/CptMonitor/CptMonitorCore.h"

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr size_t kBytes = static_cast<size_t>(kWidth) * kHeight * 4;

// The output of the bench: Draw takes the frame and does nothing with it.
class CQuietOutput : public CRecordingMonitorOutput {
public:
    int64_t Draw(int, CKWFrameBuffer*) override { return 1; }
};

void BM_MonitorFrameCopy(benchmark::State& state)
{
    setenv(kw::kObjectNamespaceVariable, ("bench-cptmonitor-" + std::to_string(getpid())).c_str(), 1);
    CQuietOutput output;
    CCptMonitorCore core(output, CString(u"/nonexistent-cptmonitor-bench/"));
    core.CreateFrameMemory();
    const HWND h = reinterpret_cast<HWND>(1);
    core.SetUpOutput(h, h, h, h);
    {
        CKwSharedMemory editor;
        editor.OpenFileMapping(MONITOR_MEMORY_NAME);
        auto* p = static_cast<uint8_t*>(editor.MapViewOfFile(FILE_MAP_WRITE, 0, kBytes));
        for (size_t i = 0; i < kBytes; ++i) p[i] = static_cast<uint8_t>(i * 7);
        editor.UnmapViewOfFile(p);
    }
    core.ShowFrameImage(kWidth, kHeight);
    for (auto _ : state) benchmark::DoNotOptimize(core.ShowFrameImage(kWidth, kHeight));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_MonitorFrameCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainFrameMemcpy(benchmark::State& state)
{
    std::vector<uint8_t> from(kBytes, 7), to(kBytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_PlainFrameMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
