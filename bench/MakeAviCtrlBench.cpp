// CMakeAviCtrl::AddFrame at 1920 x 1080 on one core: copy to 24 bits,
// conversion to 4:2:0, "mp42" coding and the write. The items rate is
// frames per second; a save keeps up with the output at 30 or more.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "raster/KWFrameBuffer.h"
#include "system/videowriters/MakeAviCtrl.h"

namespace {

void BM_MakeAviAddFrame(benchmark::State& state)
{
    constexpr int kW = 1920, kH = 1080;
    std::string folder = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/avibench.XXXXXX");
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no folder");
        return;
    }
    // A few different captions over a gradient, cycled.
    std::vector<CKWFrameBuffer> frames(4);
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i].CreateFrameBuffer(kW, kH, 1);
        DWORD* p = frames[i].GetBufferDWord();
        for (DWORD y = 0; y < DWORD(kH); ++y)
            for (DWORD x = 0; x < DWORD(kW); ++x)
                p[y * kW + x] = 0xFF000000u | ((x + DWORD(i) * 40) & 255) << 16 | (y & 255) << 8 | ((x ^ y) & 255);
    }
    CMakeAviCtrl avi;
    if (avi.Open(CString((folder + "/bench.avi").c_str()), CString(), 1 << 30, kW, kH, 30) != 1) {
        state.SkipWithError("open failed");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        if (avi.AddFrame(&frames[size_t(n) % frames.size()], n) != 1) {
            state.SkipWithError("AddFrame failed");
            break;
        }
        ++n;
    }
    avi.Close();
    state.SetItemsProcessed(n);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_MakeAviAddFrame)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

BENCHMARK_MAIN();
