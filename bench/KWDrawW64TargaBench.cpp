// One 1920 x 1080 frame of an image sequence (a mark on a transparent
// ground, as the playout soak's sequence) read back from a file the
// system's own writer made, uncompressed (range 0) or run-length coded
// (range 1).

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/CodePage.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWTargaImage.h"

namespace {

void BM_TargaLoadSequenceFrame(benchmark::State& state)
{
    std::string strFolder = (std::filesystem::temp_directory_path() / "kwtargabench.XXXXXX").string();
    if (!mkdtemp(strFolder.data())) {
        state.SkipWithError("no folder for the frame");
        return;
    }
    const std::filesystem::path path = std::filesystem::path(strFolder) / "frame.tga";
    const std::u16string strPath = kw::Utf8ToUtf16(path.string());
    CKWFrameBuffer frame(1920, 1080, 1);
    CKWFrameBuffer mark(480, 270, 1);
    mark.ClearCol(0xFF102030u);
    frame.FbCopy(&mark, 0, 0, 480, 270, 700, 360, 0);
    if (CKWTargaImage().SaveImage(strPath.c_str(), &frame, LONG(state.range(0))) != 0) {
        state.SkipWithError("the frame was not written");
    } else {
        for (auto _ : state) {
            CKWFrameBuffer back;
            if (CKWTargaImage().LoadImg(strPath.c_str(), &back) != 0) {
                state.SkipWithError("the frame was not read");
                break;
            }
            benchmark::DoNotOptimize(back.GetBufferByte());
        }
        state.counters["file_bytes"] = double(std::filesystem::file_size(path));
    }
    std::error_code ec;
    std::filesystem::remove_all(strFolder, ec);
}

} // namespace

BENCHMARK(BM_TargaLoadSequenceFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
