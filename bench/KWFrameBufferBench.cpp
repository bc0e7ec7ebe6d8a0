// Whole-frame operations of CKWFrameBuffer. Beside each figure stand two
// references for the same frame size, measured right after it: memcpy_ms
// (a plain copy of the frame's bytes, the memory bound) and pixman_over_ms
// (pixman's OVER composite), and the ratios of the best pass to both
// (x_memcpy, x_pixman_over; see CRun). Masked compositing also stands
// beside pixman's OVER through an a8 mask, the same work
// (pixman_over_mask_ms, x_pixman_over_mask). The last argument is the number of
// threads the library may use for one frame (1 or 2).

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <pixman.h>

#include "bench/BenchTiming.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWGrayBitmap.h"
#include "raster/KWWorkerPool.h"

namespace {

// Mixed alphas so that the compositing loops take every path.
void FillPattern(CKWFrameBuffer& fb)
{
    uint32_t seed = 1;
    DWORD* p = fb.GetBufferDWord();
    for (DWORD i = 0; i < fb.GetSize() / 4; ++i) {
        seed = seed * 214013 + 2531011;
        p[i] = seed;
    }
}


struct CReference {
    double dMemcpyMs;
    double dPixmanMs;
    double dPixmanMaskMs;
};

// pixman's rows of an a8 mask are whole 32-bit words.
size_t MaskStride(int w) { return (static_cast<size_t>(w) + 3) & ~size_t(3); }

// Measured anew beside every figure, so that each repetition compares with
// references taken under the same load of the machine; the frames are made
// once per size.
CReference ReferenceFor(int w, int h)
{
    struct CFrames {
        std::vector<uint32_t> src, dst;
        std::vector<uint8_t> mask;
    };
    static std::map<std::pair<int, int>, CFrames> cache;
    const auto key = std::make_pair(w, h);
    auto it = cache.find(key);
    if (it == cache.end()) {
        const size_t n = static_cast<size_t>(w) * h;
        CFrames frames{std::vector<uint32_t>(n), std::vector<uint32_t>(n), std::vector<uint8_t>(MaskStride(w) * h)};
        uint32_t seed = 3;
        for (auto& p : frames.src) p = (seed = seed * 214013 + 2531011);
        for (size_t i = 0; i < frames.mask.size(); ++i) frames.mask[i] = static_cast<uint8_t>(i * 7);
        it = cache.emplace(key, std::move(frames)).first;
    }
    std::vector<uint32_t>& src = it->second.src;
    std::vector<uint32_t>& dst = it->second.dst;
    const size_t n = src.size();
    CReference ref{};
    ref.dMemcpyMs = BestMs([&] {
        std::memcpy(dst.data(), src.data(), n * 4);
        benchmark::DoNotOptimize(dst.data());
    });
    pixman_image_t* ps = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, src.data(), w * 4);
    pixman_image_t* pd = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, dst.data(), w * 4);
    ref.dPixmanMs = BestMs([&] {
        pixman_image_composite32(PIXMAN_OP_OVER, ps, nullptr, pd, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::DoNotOptimize(dst.data());
    });
    pixman_image_t* pm = pixman_image_create_bits(PIXMAN_a8, w, h, reinterpret_cast<uint32_t*>(it->second.mask.data()),
                                                  static_cast<int>(MaskStride(w)));
    ref.dPixmanMaskMs = BestMs([&] {
        pixman_image_composite32(PIXMAN_OP_OVER, ps, pm, pd, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::DoNotOptimize(dst.data());
    });
    pixman_image_unref(pm);
    pixman_image_unref(ps);
    pixman_image_unref(pd);
    return ref;
}

// Times each pass of the loop. The ratios compare the best pass with the
// best reference run: on a machine shared with other work a mean measures
// mostly that work, and the best of either is the figure least disturbed by
// it. best_ms is that pass; the reported time stays the mean.
class CRun {
public:
    // nThreadsArg: the index of the threads argument.
    CRun(benchmark::State& state, int nThreadsArg) : m_state(state)
    {
        KwSetFrameThreads(state.range(nThreadsArg) > 1);
        m_tLast = std::chrono::steady_clock::now();
    }
    // At the end of each pass.
    void Lap()
    {
        const auto t = std::chrono::steady_clock::now();
        m_dBestMs = std::min(m_dBestMs, std::chrono::duration<double, std::milli>(t - m_tLast).count());
        m_tLast = t;
    }
    // bMask: also beside pixman's masked OVER.
    void Finish(int w, int h, bool bMask = false)
    {
        KwSetFrameThreads(true);
        const CReference ref = ReferenceFor(w, h);
        m_state.counters["best_ms"] = m_dBestMs;
        m_state.counters["memcpy_ms"] = ref.dMemcpyMs;
        m_state.counters["pixman_over_ms"] = ref.dPixmanMs;
        m_state.counters["x_memcpy"] = m_dBestMs / ref.dMemcpyMs;
        m_state.counters["x_pixman_over"] = m_dBestMs / ref.dPixmanMs;
        if (bMask) {
            m_state.counters["pixman_over_mask_ms"] = ref.dPixmanMaskMs;
            m_state.counters["x_pixman_over_mask"] = m_dBestMs / ref.dPixmanMaskMs;
        }
        m_state.SetBytesProcessed(static_cast<int64_t>(m_state.iterations()) * w * h * 4);
    }
private:
    benchmark::State& m_state;
    std::chrono::steady_clock::time_point m_tLast;
    double m_dBestMs = 1e30;
};

// The whole of src copied onto dst in the given mode, pass after pass.
void CopyLoop(benchmark::State& state, CKWFrameBuffer& src, CKWFrameBuffer& dst, LONG mode, int nThreadsArg)
{
    const int w = static_cast<int>(src.GetWidth()), h = static_cast<int>(src.GetHeight());
    CRun run(state, nThreadsArg);
    for (auto _ : state) {
        dst.FbCopy(&src, 0, 0, w, h, 0, 0, mode, nullptr);
        benchmark::DoNotOptimize(dst.GetBufferByte());
        run.Lap();
    }
    run.Finish(w, h);
}

// Composited (mode 1) pass after pass onto its own results, the
// destination's alphas climb to 255 wherever the source's are not 0, so
// after the first passes most of the frame takes the path of an opaque
// result.
void BM_FbCopy(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const LONG mode = static_cast<LONG>(state.range(2));
    CKWFrameBuffer src(w, h, 1), dst(w, h, 1);
    FillPattern(src);
    CopyLoop(state, src, dst, mode, 3);
}

// A caption over the frame: empty above, an opaque band in the lower
// third with soft top and bottom edges, empty below; composited (mode 1).
// The references beside it are still those of random frames.
void BM_FbCopyCaption(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    CKWFrameBuffer src(w, h, 1), dst(w, h, 1);
    FillPattern(dst);
    const int nTop = h * 2 / 3, nBottom = h * 5 / 6, nSoft = 8;
    for (int y = nTop; y < nBottom; ++y) {
        const int nEdge = std::min(y - nTop, nBottom - 1 - y);
        const DWORD a = nEdge >= nSoft ? 255 : static_cast<DWORD>(255 * (nEdge + 1) / (nSoft + 1));
        for (int x = 0; x < w; ++x) src.GetBufferDWord()[static_cast<size_t>(y) * w + x] = (a << 24) | 0x00F0E0D0;
    }
    CopyLoop(state, src, dst, 1, 2);
}

// Mixed alphas composited over an opaque picture (the layer beneath a
// caption is mostly video), where every result alpha is 255.
void BM_FbCopyOverOpaque(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    CKWFrameBuffer src(w, h, 1), dst(w, h, 1);
    FillPattern(src);
    FillPattern(dst);
    for (DWORD i = 0; i < dst.GetSize() / 4; ++i) dst.GetBufferDWord()[i] |= 0xFF000000u;
    CopyLoop(state, src, dst, 1, 2);
}

void BM_FbCopyMask(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    CKWFrameBuffer src(w, h, 1), dst(w, h, 1);
    FillPattern(src);
    CKWGrayBitmap mask;
    mask.Create(w, h);
    for (DWORD i = 0; i < mask.m_dwSize; ++i) mask.m_pData[i] = static_cast<BYTE>(i * 7);
    CRun run(state, 2);
    for (auto _ : state) {
        dst.FbCopyMask(&src, &mask, 0, 0, w, h, 0, 0, nullptr);
        benchmark::DoNotOptimize(dst.GetBufferByte());
        run.Lap();
    }
    run.Finish(w, h, true);
}

void BM_ClearCol(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    CKWFrameBuffer fb(w, h, 1);
    CRun run(state, 2);
    for (auto _ : state) {
        fb.ClearCol(0x80102030);
        benchmark::DoNotOptimize(fb.GetBufferByte());
        run.Lap();
    }
    run.Finish(w, h);
}

void BM_MakeLuminanceKey(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    CKWFrameBuffer fb(w, h, 1);
    FillPattern(fb);
    CRun run(state, 2);
    for (auto _ : state) {
        fb.MakeLuminanceKey(16, 219);
        benchmark::DoNotOptimize(fb.GetBufferByte());
        run.Lap();
    }
    run.Finish(w, h);
}

// range(2) 0: the frame shrunk to half (area averaging); 1: a half-size
// picture enlarged to the frame (cubic).
void BM_SizeChange(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const bool bUp = state.range(2) != 0;
    CKWFrameBuffer src(bUp ? w / 2 : w, bUp ? h / 2 : h, 1), dst;
    FillPattern(src);
    CRun run(state, 3);
    for (auto _ : state) {
        src.SizeChange(&dst, bUp ? w : w / 2, bUp ? h : h / 2);
        benchmark::DoNotOptimize(dst.GetBufferByte());
        run.Lap();
    }
    run.Finish(w, h);
}

void Sizes(benchmark::internal::Benchmark* b, std::vector<int64_t> extra)
{
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}})
        for (int64_t nThreads : {1, 2}) {
            if (extra.empty()) b->Args({w, h, nThreads});
            for (int64_t e : extra) b->Args({w, h, e, nThreads});
        }
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_FbCopy)->ArgNames({"w", "h", "mode", "threads"})->Apply([](auto* b) { Sizes(b, {0, 1}); });
BENCHMARK(BM_FbCopyCaption)->ArgNames({"w", "h", "threads"})->Apply([](auto* b) { Sizes(b, {}); });
BENCHMARK(BM_FbCopyOverOpaque)->ArgNames({"w", "h", "threads"})->Apply([](auto* b) { Sizes(b, {}); });
BENCHMARK(BM_FbCopyMask)->ArgNames({"w", "h", "threads"})->Apply([](auto* b) { Sizes(b, {}); });
BENCHMARK(BM_ClearCol)->ArgNames({"w", "h", "threads"})->Apply([](auto* b) { Sizes(b, {}); });
BENCHMARK(BM_MakeLuminanceKey)->ArgNames({"w", "h", "threads"})->Apply([](auto* b) { Sizes(b, {}); });
BENCHMARK(BM_SizeChange)->ArgNames({"w", "h", "up", "threads"})->Apply([](auto* b) { Sizes(b, {0, 1}); });

BENCHMARK_MAIN();
