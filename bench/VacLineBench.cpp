// The board line at UHD. OutputBuffer runs once per output frame on the
// renderer's hardware thread and must cost next to nothing beside the
// frame itself: it is measured against one memcpy of the frame. The
// next-picture refresh composes four layers and packs them as v210 for an
// outside device: it is measured against one full-frame composite. The
// board is a front without a board, which takes each hand-over at once, so
// that only the line's own work is timed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "board/front/KwVac.h"
#include "raster/KWFrameBuffer.h"
#include "system/output/PlumoVac.h"
#include "system/output/VacLineCtrl.h"

namespace {

using ovrin::plumo::CPlumoVac;
using ovrin::plumo::CVacLineCtrl;

constexpr int kWidth = 3840, kHeight = 2160;

// Every pixel of its own colour and alpha.
CKWFrameBuffer Noise(uint32_t nSeed)
{
    CKWFrameBuffer fb(kWidth, kHeight, 0);
    uint32_t s = nSeed;
    for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) fb.GetBufferDWord()[i] = s = s * 214013 + 2531011;
    return fb;
}

struct CLine {
    CLine(int nDevice)
    {
        layer.AttachVac(&front);
        line.m_pVac = &layer;
        line.m_nOaChannel = 0;
        line.m_nNextChannel = 1;
        line.m_nOutputWidth = line.m_nOutputImageWidth = kWidth;
        line.m_nOutputHeight = line.m_nOutputImageHeight = kHeight;
        line.m_nOutputDevice = nDevice;
    }
    ~CLine() { layer.DetachhVac(); }
    CKwVac front;
    CPlumoVac layer;
    CVacLineCtrl line;
};

void BM_OutputBuffer(benchmark::State& state)
{
    CLine l(0);
    // Two frames in turn, as the renderer's buffers come: black, so the
    // blank test reads all ten samples.
    std::vector<uint32_t> a(size_t(kWidth) * kHeight, 0), b(size_t(kWidth) * kHeight, 0);
    int64_t nHandedOver = 0;
    for (auto _ : state) {
        nHandedOver += l.line.OutputBuffer(reinterpret_cast<const unsigned char*>(a.data())) == 0;
        std::swap(a, b);
    }
    state.counters["frames"] = double(nHandedOver);
}

void BM_MemcpyFrame(benchmark::State& state)
{
    std::vector<uint32_t> a(size_t(kWidth) * kHeight, 1), b(size_t(kWidth) * kHeight, 0);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::ClobberMemory();
    }
}

void BM_OutputBufferNextLayerV210(benchmark::State& state)
{
    CLine l(2);
    CKWFrameBuffer layers[4] = {Noise(1), Noise(2), Noise(3), Noise(4)};
    for (int n = 3; n >= 0; --n) l.line.OutputBufferNextLayer(n, &layers[n]);
    for (auto _ : state) benchmark::DoNotOptimize(l.line.OutputBufferNextLayer(0, &layers[0]));
}

void BM_FbCopyMode1(benchmark::State& state)
{
    // A layer like those above over a picture like theirs; the destination
    // changes with every pass, as the next picture does.
    CKWFrameBuffer src = Noise(1), dst = Noise(2);
    for (auto _ : state) benchmark::DoNotOptimize(dst.FbCopy(&src, 0, 0, kWidth, kHeight, 0, 0, 1));
}

} // namespace

BENCHMARK(BM_OutputBuffer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutputBufferNextLayerV210)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FbCopyMode1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
