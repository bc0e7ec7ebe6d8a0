// Create of a picture object from a 3840 x 2160 PNG with an HSB shift and a
// horizontal flip, at the image's own size. Cold: Delete first, so every
// Create decodes the file again. Cached: the loader keeps its image and
// each Create copies it and runs the pixel chain.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/objects/CptDrawPicture.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"

namespace {

constexpr int kWidth = 3840, kHeight = 2160;

// A picture-like file: smooth gradients with a few hard edges, so the
// codec does real work.
const std::string& PngPath()
{
    static const std::string s_path = [] {
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/kwpicbenchXXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        const std::string path = tmpl + "/uhd.png";
        CKWFrameBuffer fb(kWidth, kHeight, 1);
        DWORD* p = fb.GetBufferDWord();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const DWORD r = DWORD(x * 255 / kWidth), g = DWORD(y * 255 / kHeight);
                const DWORD b = ((x / 240 + y / 240) & 1) ? 200 : 40;
                p[size_t(y) * kWidth + x] = 0xFF000000 | r << 16 | g << 8 | b;
            }
        if (CImgFile().SaveImage(&fb, CString(path).GetString()) != 0) std::abort();
        std::atexit([] { std::filesystem::remove_all(std::filesystem::path(PngPath()).parent_path()); });
        return path;
    }();
    return s_path;
}

void SetUp(CCptDrawPicture& pic)
{
    if (pic.Load(CString(PngPath()), 0) != 1) std::abort();
    pic.SetConvertHsbH(30);
    pic.SetConvertHsbS(10);
    pic.SetConvertHsbB(-5);
    pic.SetFlipH(1);
}

void BM_PictureCreateCold(benchmark::State& state)
{
    CCptDrawPicture pic;
    SetUp(pic);
    for (auto _ : state) {
        pic.Delete();
        pic.Create();
        benchmark::DoNotOptimize(pic.GetFrameBuffer()->GetBufferByte());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PictureCreateCold)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PictureCreateCached(benchmark::State& state)
{
    CCptDrawPicture pic;
    SetUp(pic);
    pic.Create();
    for (auto _ : state) {
        pic.Create();
        benchmark::DoNotOptimize(pic.GetFrameBuffer()->GetBufferByte());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PictureCreateCached)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
