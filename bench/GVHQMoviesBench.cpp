// HQ movies: how fast the writer lays out frames when coding costs
// nothing, what each frame's own encoder costs to set up and take down,
// and how fast an HD movie reads frame after frame.

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/TempFolder.h"
#include "raster/KWFrameBuffer.h"
#include "system/tests/FakeGvcodec.h"
#include "outside/gvcodec/GVHQCore.h"

namespace {

std::string MoviePath()
{
    const std::string path = kw::CreateTempFile("gvhqbench");
    return path.empty() ? "/tmp/gvhqbench.avi" : path;
}

// Frames of 64 kB from a codec that costs nothing: the file layout alone.
void BM_WriterContainer(benchmark::State& state)
{
    const std::string path = MoviePath();
    CKWFrameBuffer fb(1920, 1080, 1);
    const DWORD dwFrames = 600;
    for (auto _ : state) {
        CGVHQCore hq(fakecodec::Table());
        fakecodec::State().cbFrame = 65536;
        hq.OpenWriteVideoFile(CString(path), CSize(1920, 1080), dwFrames, GVC_CODEC_HQX, -1, -1, 30000, 1001, 2,
                              1000000000);
        for (DWORD i = 0; i < dwFrames; ++i) hq.AddWriteVideoFile(&fb);
        hq.CloseWriteVideoFile();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()) * dwFrames, benchmark::Counter::kIsRate);
    ::unlink(path.c_str());
}
BENCHMARK(BM_WriterContainer)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the writer does around each frame's encode: query, bound, block,
// a new encoder and its close.
void BM_EncoderSetup(benchmark::State& state)
{
    GVC_Startup(GVC_VERSION);
    GVC_VideoFormat format {};
    format.dwSize = sizeof format;
    format.dwPixelFormat = GVC_PIXEL_FORMAT_BGRA;
    format.nWidth = int32_t(state.range(0));
    format.nHeight = int32_t(state.range(1));
    GVC_EncoderSettings settings {};
    settings.dwSize = sizeof settings;
    settings.dwId = GVC_ENCODER_SETTINGS_ID;
    GVC_StreamInfo info {};
    info.dwSize = sizeof info;
    info.pFormat = &format;
    info.pSettings = &settings;
    for (auto _ : state) {
        uint32_t dwMax = 0;
        GVC_VideoEncoder* pEncoder = nullptr;
        GVC_VideoEncoder_Query(GVC_CODEC_HQX, &info);
        GVC_VideoEncoder_GetMaxFrameSize(GVC_CODEC_HQX, &info, &dwMax);
        void* pBlock = std::malloc(dwMax);
        GVC_VideoEncoder_Init(GVC_CODEC_HQX, &info, &pEncoder);
        GVC_VideoEncoder_Close(pEncoder);
        benchmark::DoNotOptimize(pBlock);
        std::free(pBlock);
    }
    GVC_Cleanup();
}
BENCHMARK(BM_EncoderSetup)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

// Frames read in order from a movie of 30 HD frames written by the module.
void BM_ReadSequential(benchmark::State& state)
{
    const std::string path = MoviePath();
    const int nFrames = 30;
    {
        CGVHQCore writer(CGVHQCodec::Linked());
        CKWFrameBuffer fb(1920, 1080, 1);
        writer.OpenWriteVideoFile(CString(path), CSize(1920, 1080), nFrames, GVC_CODEC_HQX, -1, -1, 30000, 1001, 2,
                                  1000000000);
        for (int i = 0; i < nFrames; ++i) {
            DWORD* p = fb.GetBufferDWord();
            for (DWORD k = 0; k < fb.GetSize() / 4; ++k) p[k] = (k % 1920 + DWORD(i)) * 0x01010101u;
            writer.AddWriteVideoFile(&fb);
        }
        writer.CloseWriteVideoFile();
    }
    CGVHQCore reader(CGVHQCodec::Linked());
    if (!reader.OpenReadVideoFile(0, CString(path))) state.SkipWithError("the movie did not open");
    int nFrame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.ReadVideoFrame(0, nFrame));
        nFrame = (nFrame + 1) % nFrames;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    ::unlink(path.c_str());
}
BENCHMARK(BM_ReadSequential)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
