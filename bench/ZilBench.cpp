// The image loader against the raster library's image-file dispatcher on
// the same 1920 x 1080 PNG and JPEG files (a picture with gradients, flat
// areas and noise, as a caption background has), and its resampling of a
// 1920 x 1080 image to a 1024 x 1024 texture, nearest (range 1) and
// bilinear (range 0), beside a memcpy of the texture's bytes. And the
// merged composite of a generated 4000 x 3000 8-bit RGBA run-length PSD
// beside the dispatcher's reading of the same file.

#include <benchmark/benchmark.h>

#include <png.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/MsvcRand.h"
#include "raster/ImgFile.h"
#include "raster/ImgFileLT.h"
#include "raster/KWFrameBuffer.h"
#include "scene3d/tests/PsdGenerator.h"
#include "scene3d/zil30_64/ZilImage.h"

namespace {

constexpr int kW = 1920, kH = 1080;

// B, G, R, A rows of the picture.
std::vector<uint8_t> Picture()
{
    // Rows are packed without padding, 7680 bytes each, 8,294,400 in all; WritePng and the memcpy
    // calls into an image both count on that.
    std::vector<uint8_t> px(size_t(kW) * kH * 4);
    // The fixed seed makes each call return the same bytes, so the PNG, the JPEG and the stretch
    // benchmark all work on one picture, and runs can be compared.
    unsigned state = 1;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &px[(size_t(y) * kW + x) * 4];
            state = state * 214013 + 2531011;
            // Takes 15 bits from the upper half of the state and reduces them to 0 to 8, enough to
            // break up the gradients so that they don't compress like smooth ramps.
            const int noise = int((state >> 16) & 0x7FFF) % 9;
            // Tiles of 240 x 135 make an 8 x 8 board where about every third tile is flat. At x =
            // 250, y = 300 the sum is 1 + 2 = 3, so the tile is flat; at x = 500, y = 300 it is 4,
            // so it is not.
            const bool bFlat = (x / 240 + y / 135) % 3 == 0;
            p[0] = uint8_t(bFlat ? 40 : (x * 255 / kW + noise));
            p[1] = uint8_t(bFlat ? 90 : (y * 255 / kH + noise));
            p[2] = uint8_t(bFlat ? 200 : ((x + y) & 0xFF));
            p[3] = 255;
        }
    return px;
}

// Returns false when the file can't be opened. The size comes from kW and kH, not from the vector,
// so bgra must hold a whole picture of that size.
bool WritePng(const std::string& strPath, const std::vector<uint8_t>& bgra)
{
    FILE* fp = std::fopen(strPath.c_str(), "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, fp);
    png_set_IHDR(png, info, kW, kH, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The rows are in B, G, R, A order while the file is declared RGBA; libpng swaps red and blue
    // as it writes each row. It has to be set before the first row goes out.
    png_set_bgr(png);
    for (int y = 0; y < kH; ++y) png_write_row(png, &bgra[size_t(y) * kW * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
    return true;
}

// Four planes of 4000 x 3000: bands of flat colour crossed by gradients,
// and an alpha channel of flat and ramped areas.
bool WritePsd(const std::string& strPath)
{
    constexpr uint32_t w = 4000, h = 3000;
    psdgen::CDocSpec d;
    d.width = w, d.height = h, d.compression = 1;
    // One byte per pixel and plane, 12,000,000 bytes each, since a PSD keeps its channels apart
    // rather than interleaved.
    d.planes.assign(4, psdgen::Bytes(size_t(w) * h));
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            // A checkerboard of 500 x 375 tiles. The flat ones give the run-length coder long
            // runs, while x ^ y in the third plane changes at every pixel and gives it none, so a
            // reader meets both kinds of data.
            const bool bFlat = (x / 500 + y / 375) % 2 == 0;
            d.planes[0][i] = uint8_t(bFlat ? 200 : x * 255 / w);
            d.planes[1][i] = uint8_t(bFlat ? 60 : y * 255 / h);
            d.planes[2][i] = uint8_t(bFlat ? 30 : (x ^ y) & 0xFF);
            // Left half opaque; the right half holds one value per row, climbing from 0 to 255 and
            // starting over every 256 rows.
            d.planes[3][i] = uint8_t(x < w / 2 ? 255 : (y & 0xFF));
        }
    const psdgen::Bytes file = psdgen::Build(d);
    FILE* fp = std::fopen(strPath.c_str(), "wb");
    if (!fp) return false;
    const bool bOk = std::fwrite(file.data(), 1, file.size(), fp) == file.size();
    // fclose stands first so that the file is closed even after a short write, and an error while
    // flushing the last bytes also counts as failure.
    return std::fclose(fp) == 0 && bOk;
}

// Owns the temporary folder and the three test files in it. bOk turns true only when all three
// were written, and the load benchmarks check it before they time anything.
struct CFiles {
    std::filesystem::path folder;
    std::string strPng, strJpeg, strPsd;
    bool bOk = false;
    CFiles()
    {
        std::string strFolder = (std::filesystem::temp_directory_path() / "kwzilbench.XXXXXX").string();
        // mkdtemp replaces the X characters in place, hence the writable string. On failure folder
        // stays empty, which tells the destructor that there is nothing to remove.
        if (!mkdtemp(strFolder.data())) return;
        folder = strFolder;
        strPng = (folder / "picture.png").string();
        strJpeg = (folder / "picture.jpg").string();
        strPsd = (folder / "document.psd").string();
        const std::vector<uint8_t> px = Picture();
        ZilImage* p = zilCreateImage(kW, kH, ZIL_FORMAT_BGRA);
        std::memcpy(zilGetBitsPtr(p), px.data(), px.size());
        // Stops at the first failure. zilSaveToJPEG reports success as 0, unlike the two writers
        // here, which return true.
        bOk = WritePng(strPng, px) && zilSaveToJPEG(p, strJpeg.c_str(), 90) == 0 && WritePsd(strPsd);
        zilReleaseImage(p);
        // Done here, ahead of any timed loop, so that loading the libraries isn't charged to the
        // first dispatcher benchmark.
        CImgFileLT::LoadLibraries();
    }
    ~CFiles()
    {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
};

// Built on the first call and kept until the program ends. The benchmark library may enter a
// function several times while it settles the iteration count, and the files must not be written
// again each time.
const CFiles& Files()
{
    static const CFiles s_files;
    return s_files;
}

// The loader is a template argument, so PNG, JPEG and PSD share one loop. Each pass covers
// reading, decoding and releasing the image.
template <ZilImage* (*Create)(const char*, int)>
void LoadZil(benchmark::State& state, const std::string& strPath)
{
    if (!Files().bOk) return state.SkipWithError("the pictures were not written");
    for (auto _ : state) {
        ZilImage* p = Create(strPath.c_str(), ZIL_FORMAT_BGRA);
        if (!p) return state.SkipWithError("the picture was not read");
        benchmark::DoNotOptimize(zilGetBitsPtr(p));
        zilReleaseImage(p);
    }
}

void LoadImgFile(benchmark::State& state, const std::string& strPath)
{
    if (!Files().bOk) return state.SkipWithError("the pictures were not written");
    const std::u16string strWide = kw::Utf8ToUtf16(strPath);
    for (auto _ : state) {
        // Made anew in each pass so that allocating and freeing the pixels is timed, as it is in
        // LoadZil.
        CKWFrameBuffer fb;
        if (CImgFile::LoadImg(strWide.c_str(), &fb, nullptr) != 0) return state.SkipWithError("not read");
        benchmark::DoNotOptimize(fb.GetBufferByte());
    }
}

void BM_ZilPng1080(benchmark::State& state) { LoadZil<zilCreateFromPNG>(state, Files().strPng); }
void BM_ImgFilePng1080(benchmark::State& state) { LoadImgFile(state, Files().strPng); }
void BM_ZilJpeg1080(benchmark::State& state) { LoadZil<zilCreateFromJPEG>(state, Files().strJpeg); }
void BM_ZilPsdComposite(benchmark::State& state) { LoadZil<zilCreateFromPSD>(state, Files().strPsd); }
void BM_ImgFilePsdComposite(benchmark::State& state) { LoadImgFile(state, Files().strPsd); }
void BM_ImgFileJpeg1080(benchmark::State& state) { LoadImgFile(state, Files().strJpeg); }

void BM_ZilStretchRead(benchmark::State& state)
{
    const std::vector<uint8_t> px = Picture();
    ZilImage* p = zilCreateImage(kW, kH, ZIL_FORMAT_BGRA);
    std::memcpy(zilGetBitsPtr(p), px.data(), px.size());
    std::vector<uint8_t> texture(size_t(1024) * 1024 * 4), copy(texture.size());
    // The same-size memcpy, timed over enough rounds to be steady.
    const auto t0 = std::chrono::steady_clock::now();
    constexpr int kRounds = 50;
    for (int i = 0; i < kRounds; ++i) {
        // Alternates between offsets 0 and 64 of the source; the 4,194,304 bytes copied fit within
        // the picture from either. ClobberMemory keeps the compiler from dropping copies whose
        // result is not read.
        std::memcpy(copy.data(), px.data() + (i % 2) * 64, copy.size());
        benchmark::ClobberMemory();
    }
    const double dMemcpy = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kRounds;
    double dTotal = 0;
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        zilStretchReadPixels(p, 1024, 1024, texture.data(), int(state.range(0)));
        benchmark::ClobberMemory();
        dTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    }
    // Mean seconds per stretch over mean seconds per copy: 2 ms against 0.5 ms would give 4.
    state.counters["ratio_to_memcpy"] = dTotal / double(state.iterations()) / dMemcpy;
    zilReleaseImage(p);
}

} // namespace

BENCHMARK(BM_ZilPng1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImgFilePng1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZilJpeg1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImgFileJpeg1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZilPsdComposite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImgFilePsdComposite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZilStretchRead)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Stands outside the unnamed namespace because it defines main, which must have external linkage.
BENCHMARK_MAIN();
