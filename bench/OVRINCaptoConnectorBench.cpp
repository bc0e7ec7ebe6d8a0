// The plug-in's frame conversion (the rendered BGRA frame into the host's
// 'BGR3' rows and 16-bit alpha plane), render time left out, beside a
// memcpy of the same 1920 x 1080 x 4 bytes. Before each timed run the
// source is written again, as the render library has just written a
// rendered frame; best_ms and memcpy_ms are the best runs of each, and
// x_memcpy their ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "bench/BenchTiming.h"
#include "connector/QvoFile.h"

namespace {

constexpr int32_t W = 1920, H = 1080;
// The host's pictures have their own row pitches, wider than the rows.
constexpr int32_t PITCH = W * 3 + 13, ALPHA_PITCH = W * 2 + 6;

void WriteFrame(std::vector<uint8_t>& frame, uint8_t nSeed)
{
    uint8_t* p = frame.data();
    for (size_t i = 0; i < frame.size(); i += 4) {
        p[i] = nSeed;
        p[i + 1] = static_cast<uint8_t>(i >> 4);
        p[i + 2] = static_cast<uint8_t>(i >> 12);
        p[i + 3] = static_cast<uint8_t>((i >> 2) % 3 == 0 ? 255 : i >> 6);
    }
}

double TimeMs(const std::chrono::steady_clock::time_point& t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ConnectorFrameConversion(benchmark::State& state)
{
    std::vector<uint8_t> frame(static_cast<size_t>(W) * H * 4), copy(frame.size());
    std::vector<uint8_t> rows(static_cast<size_t>(PITCH) * H, 0), alpha(static_cast<size_t>(ALPHA_PITCH) * H, 0);
    double dBest = 1e30, dMemcpy = 1e30;
    uint8_t nSeed = 0;
    for (auto _ : state) {
        WriteFrame(frame, ++nSeed);
        auto t0 = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(copy.data());
        dMemcpy = std::min(dMemcpy, TimeMs(t0));

        WriteFrame(frame, ++nSeed);
        t0 = std::chrono::steady_clock::now();
        OVRINCaptoConnector::qvofile::BgraToBgrRows(frame.data(), W, H, rows.data(), PITCH);
        OVRINCaptoConnector::qvofile::BgraToAlphaPlane(frame.data(), W, H, alpha.data(), ALPHA_PITCH);
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(alpha.data());
        const double dMs = TimeMs(t0);
        dBest = std::min(dBest, dMs);
        state.SetIterationTime(dMs / 1000.0);
    }
    state.counters["best_ms"] = dBest;
    state.counters["memcpy_ms"] = dMemcpy;
    state.counters["x_memcpy"] = dBest / dMemcpy;
}

}  // namespace

BENCHMARK(BM_ConnectorFrameConversion)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
