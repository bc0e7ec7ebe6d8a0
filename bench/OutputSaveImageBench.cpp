// The file-output writer's JPEG 2000 MXF: 1920 x 1080 caption frames
// (text bands over a clear key) coded at automatic quality, frames per
// second with five encoder slots and with one. On two cores (taskset -c
// 0,1) five slots should reach at least 1.7 times the rate of one.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/CString.h"
#include "raster/KWFrameBuffer.h"
#include "system/output/KwOutputSaveImage.h"

namespace {

constexpr int kFrames = 30;

void Caption(CKWFrameBuffer& fb, int nFrame)
{
    DWORD* p = fb.GetBufferDWord();
    const DWORD w = fb.GetWidth(), h = fb.GetHeight();
    for (DWORD y = 0; y < h; ++y)
        for (DWORD x = 0; x < w; ++x) {
            const bool bBand = y > h * 3 / 4 && y < h * 7 / 8 && x > 100 && x < w - 100;
            const bool bText = bBand && ((x / 24 + y / 24 + DWORD(nFrame)) % 3 == 0);
            p[y * w + x] = bText ? 0xFFFFFFFF : bBand ? 0xC0102040 : 0;
        }
}

void BM_JpegMxf(benchmark::State& state)
{
    std::string folder = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/savebench.XXXXXX");
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no folder");
        return;
    }
    CKWFrameBuffer fb[2] = {CKWFrameBuffer(1920, 1080, 1), CKWFrameBuffer(1920, 1080, 1)};
    for (auto _ : state) {
        CKwOutputSaveImage w;
        w.SetEncoderSlots(int(state.range(0)));
        w.Init();
        const CString strPath((folder + "/bench.toshibamxf").c_str());
        if (w.Open(strPath.GetString(), kFrames, 0, 0x200, 1920, 1080, 0, 0, 0, 0, u"", u"", u"", u"", 0, nullptr, 1,
                   0) != 0) {
            state.SkipWithError("open failed");
            break;
        }
        for (int f = 0; f < kFrames; ++f) {
            Caption(fb[f % 2], f);
            w.Write(f, &fb[f % 2]);
        }
        if (w.Close() != 0) state.SkipWithError("close failed");
    }
    state.counters["fps"] = benchmark::Counter(double(kFrames) * double(state.iterations()), benchmark::Counter::kIsRate);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_JpegMxf)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
