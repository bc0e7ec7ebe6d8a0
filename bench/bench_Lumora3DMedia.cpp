// The 3D library's HQ reader on an HD movie coded by the real codec: what
// a movie texture pays for a frame another texture of the same file has
// just decoded (a copy out of the frame cache), next to a bare copy of
// the frame's bytes, and what a decode costs.

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/TempFolder.h"
#include "raster/KWFrameBuffer.h"
#include "scene3d/Lumora3DCommon/movie/GVHQCtrlOrg.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// Two frames of 1920 x 1080 in a movie of the real codec, written once.
const std::string& Movie()
{
    static const std::string s_path = [] {
        std::string path = kw::CreateTempFile("lm3dmedia");
        if (path.empty()) path = "/tmp/lm3dmedia.avi";
        CGVHQCore writer(CGVHQCodec::Linked());
        writer.OpenWriteVideoFile(CString(path), CSize(kWidth, kHeight), 2, GVC_CODEC_HQX, -1, -1, 30000, 1001, 2,
                                  1000000000);
        CKWFrameBuffer fb(kWidth, kHeight, 1);
        for (int f = 0; f < 2; ++f) {
            DWORD* p = fb.GetBufferDWord();
            for (int i = 0; i < kWidth * kHeight; ++i) p[i] = 0xFF000000u | (uint32_t(i * 2654435761u >> 8) ^ f);
            writer.AddWriteVideoFile(&fb);
        }
        writer.CloseWriteVideoFile();
        return path;
    }();
    return s_path;
}

void BM_Lm3dMemcpyFrame(benchmark::State& state)
{
    std::vector<uint8_t> a(size_t(kWidth) * kHeight * 4, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(a.size()));
}
BENCHMARK(BM_Lm3dMemcpyFrame)->Unit(benchmark::kMicrosecond);

void BM_Lm3dHqCachedRead(benchmark::State& state)
{
    CGVHQCtrlOrg reader(CGVHQCodec::Linked());
    const CString path(Movie());
    if (!reader.OpenReadVideoFile(0, path.GetString()) || !reader.OpenReadVideoFile(1, path.GetString()) ||
        !reader.ReadVideoFrame(0, 0)) {
        state.SkipWithError("the movie did not open or decode");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.ReadVideoFrame(1, 0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_Lm3dHqCachedRead)->Unit(benchmark::kMicrosecond);

void BM_Lm3dHqDecode(benchmark::State& state)
{
    CGVHQCtrlOrg reader(CGVHQCodec::Linked());
    const CString path(Movie());
    if (!reader.OpenReadVideoFile(0, path.GetString())) {
        state.SkipWithError("the movie did not open");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.ReadVideoFrame(0, n));
        n ^= 1;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Lm3dHqDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ::unlink(Movie().c_str());
    return 0;
}
