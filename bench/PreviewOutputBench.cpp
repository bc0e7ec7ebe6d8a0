// The frame path of one preview picture without the message: the caption's
// composite brought to the monitor's 1920 x 1080 (unchanged, pillar-boxed
// or resampled) and copied into a 128 MiB section under its mutex, as the
// main frame does for every rebuilt composite: the section is opened by name
// for each frame and its view kept. The section stands in for the monitor's.
//   arg: the composite's width (720 x 486, 1920 x 1080, 3840 x 2160 or
//   7680 x 4320).
// One 30 fps frame is 33 ms.
#include <benchmark/benchmark.h>

#include "editor/frame/MonitorLink.h"
#include "editor/frame/MonitorRecords.h"
#include "editor/frame/PreviewFrame.h"
#include "platform/SharedMemory.h"
#include "raster/KWFrameBuffer.h"

namespace {

void BM_PreviewFrame(benchmark::State& state)
{
    const LONG w = static_cast<LONG>(state.range(0));
    const LONG h = w == 720 ? 486 : w * 9 / 16;
    CKWFrameBuffer composite(w, h, 1);
    DWORD* p = composite.GetBufferDWord();
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) p[i] = 0xFF000000u | DWORD(i * 2654435761u >> 8);
    static constexpr char16_t kSection[] = u"KwPreviewOutputBench";
    CKwSharedMemory memory;
    CKwNamedMutex mutex;
    if (!memory.CreateFileMapping(kSection, MONITOR_MEMORY_SIZE) || !mutex.CreateMutex(FALSE, nullptr)) {
        state.SkipWithError("no section");
        return;
    }
    CKWFrameBuffer work;
    CMonitorFrameMemory frameMemory;
    for (auto _ : state) {
        CKWFrameBuffer* pFrame = PreparePreviewFrame(&composite, work);
        if (pFrame == nullptr || !frameMemory.CopyFrame(kSection, mutex, *pFrame)) {
            state.SkipWithError("not copied");
            return;
        }
        benchmark::DoNotOptimize(pFrame);
    }
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}
BENCHMARK(BM_PreviewFrame)->Arg(720)->Arg(1920)->Arg(3840)->Arg(7680)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
