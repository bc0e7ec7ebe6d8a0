// bench_playout_soak [seconds]: the 4K playout goal. A board-3D output at
// 2160p 59.94 with one line of four layers (the main interface and three
// sub lines), each cycling one caption through the calls of the engine's
// stages, rendered by the software renderer into the real-time virtual
// board; the whole process pinned to two cores, for the seconds given
// (600 by default; arguments beginning with "--" are another benchmark's
// and are passed over).
//
// Prints the repeated frames of the OA ring (dropped frames), the render
// time per frame p50/p99/max, the hand-overs to the board that took
// longer than one period (when, and how long; a hand-over holds the SHD
// conversion, which the board's queue writes into its surface), the
// board's copy ticks p50/p99/max, the cycles per layer, effects that did
// not end, frames the board refused, the resident size after 1 and 10
// minutes (or at the end), also as the lowest reading of the ten seconds
// before each, the buffers the board's pools had made by then, and the
// passes a frame made over memory on its road from the renderer's draw to
// the board's output ring: the bytes each read and wrote a frame, against
// one frame's memcpy (a frame read and a frame written) timed beside them,
// and how long the process's threads waited for a core while ready (the
// kernel's schedstat), by thread name.
//
// Targets: no repeat in 600 s, render p99 at most half the 16.68 ms
// period, no hand-over longer than a period, resident growth after the
// first minute at most 8 MiB.

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/PlayoutSoakSetup.h"
#include "bench/SoakSupport.h"
#include "platform/FramePasses.h"
#include "system/tests/PlayoutSoakRig.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VbPool.h"

namespace {

using Clock = std::chrono::steady_clock;



constexpr double kPeriod = 1001.0 / 60.0;

std::mutex s_csRender;
std::vector<double> s_render;   // guarded by s_csRender
std::vector<double> s_handOver;  // guarded by s_csRender
// Hand-overs longer than a period: when they ended (CLOCK_MONOTONIC s)
// and how long they took; guarded by s_csRender.
std::vector<std::pair<double, double>> s_longHandOvers;
// The tick less the hand-over to the board, which waits while the board's
// queue is full.
void OnTick(double dMs)
{
    const double dHandOver = std::exchange(playoutsoak::SinkMilliseconds(), 0.0);
    // The first tick's figure also holds every hand-over the renderer made
    // while the rig opened, before this hook was there: a second's worth.
    static bool s_bFirst = true;
    if (std::exchange(s_bFirst, false)) return;
    timespec now {};
    if (dHandOver > kPeriod) clock_gettime(CLOCK_MONOTONIC, &now);
    std::lock_guard lock(s_csRender);
    s_render.push_back(dMs - dHandOver);
    s_handOver.push_back(dHandOver);
    if (dHandOver > kPeriod) s_longHandOvers.push_back({double(now.tv_sec) + double(now.tv_nsec) * 1e-9, dHandOver});
}

struct CPassTally {
    uint64_t n[kKwPassCount] = {};
    static CPassTally Now()
    {
        CPassTally t;
        for (int i = 0; i < kKwPassCount; ++i) t.n[i] = KwFramePassBytes(EKwFramePass(i));
        return t;
    }
};

// The median of five copies of a frame of nBytes into another, in
// milliseconds, both written once before so that no page is new.
double FrameCopyMilliseconds(size_t nBytes)
{
    std::vector<uint8_t> from(nBytes, 1), to(nBytes, 2);
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Clock::now();
        std::memcpy(to.data(), from.data(), nBytes);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        from[size_t(i)] = to[nBytes - 1 - size_t(i)];
    }
    return KwPercentile(times, 0.5);
}

// Each thread name's time on a core, time ready but waiting for one, and
// the times it was put on one, summed over the threads of that name (ns).
struct CThreadWaits {
    uint64_t nRun = 0, nWait = 0, nSlices = 0;
};
std::map<std::string, CThreadWaits> ThreadWaitsNow()
{
    std::map<std::string, CThreadWaits> waits;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::string strName;
        std::getline(std::ifstream(entry.path() / "comm"), strName);
        CThreadWaits w;
        if (!(std::ifstream(entry.path() / "schedstat") >> w.nRun >> w.nWait >> w.nSlices)) continue;
        CThreadWaits& sum = waits[strName];
        sum.nRun += w.nRun;
        sum.nWait += w.nWait;
        sum.nSlices += w.nSlices;
    }
    return waits;
}

} // namespace

int main(int argc, char** argv)
{
    const int nSeconds = KwSoakSeconds(argc, argv, 600);
    if (!KwPinToTwoCores()) std::fprintf(stderr, "bench_playout_soak: cannot pin\n");
    const std::filesystem::path root = KwStartPlayoutSoakMachine("/tmp/playout-soak-XXXXXX");
    if (root.empty()) return 1;

    int nResult = 0;
    {
        playoutsoak::CRig rig(7);
        if (const int64_t n = rig.Open(root)) {
            std::fprintf(stderr, "bench_playout_soak: the output did not open (%lld)\n", static_cast<long long>(n));
            return 1;
        }
        CMioSession* pSession = rig.Session();
        IMvSdiVideoOutputConnector* pFill = rig.FillRing();
        if (!pSession || !pFill) {
            std::fprintf(stderr, "bench_playout_soak: no OA ring\n");
            return 1;
        }
        std::vector<double> ticks;   // the copy thread's only
        Clock::time_point tickStart {};
        pSession->SetTickHookForTest([&](uint32_t nBit, uint32_t) {
            if (nBit == 0x1) tickStart = Clock::now();
            if (nBit == 0x100 && tickStart != Clock::time_point {}) ticks.push_back(std::chrono::duration<double, std::milli>(Clock::now() - tickStart).count());
        });
        CKwSoftRender::SetTickTimeHook(&OnTick);

        std::atomic<bool> bStop {false};
        playoutsoak::COaCount oa;
        std::thread watcher([&] { playoutsoak::CountOaFrames(pFill, bStop, oa); });

        const CPassTally passesBefore = CPassTally::Now();
        const CVbMixCounts mixBefore = VbMixCounts();
        const Clock::time_point start = Clock::now();
        timespec layersStart {};
        clock_gettime(CLOCK_MONOTONIC, &layersStart);
        rig.StartLayers();
        const std::map<std::string, CThreadWaits> waitsBefore = ThreadWaitsNow();
        const Clock::time_point waitsStart = Clock::now();
        const int nFirst = std::min(60, nSeconds);
        CKwResidentWatch rss;
        // The board's pools keep every surface they made: a pool grown by
        // a stall is told apart from memory lost.
        const uint32_t nPooledAtStart = VbPoolBuffersMade();
        uint32_t nPooled1 = nPooledAtStart;
        const Clock::time_point watchStart = Clock::now();
        rss.Run(nSeconds, [&] {
            if (Clock::now() - watchStart <= std::chrono::seconds(nFirst)) nPooled1 = VbPoolBuffersMade();
            return playoutsoak::ResidentBytes();
        });
        const uint32_t nPooledEnd = VbPoolBuffersMade();
        const uint64_t nRss1 = rss.At(nFirst), nRssEnd = rss.Last();
        const uint64_t nLow1 = rss.LowBefore(nFirst), nLowEnd = rss.LowBefore(rss.Seconds());
        const std::map<std::string, CThreadWaits> waitsAfter = ThreadWaitsNow();
        const double dWaits = std::chrono::duration<double>(Clock::now() - waitsStart).count();
        rig.StopLayers();
        const CPassTally passesAfter = CPassTally::Now();
        const CVbMixCounts mixAfter = VbMixCounts();
        bStop = true;
        watcher.join();
        CKwSoftRender::SetTickTimeHook(nullptr);
        pSession->SetTickHookForTest({});
        const double dWall = std::chrono::duration<double>(Clock::now() - start).count();

        const double dPeriod = kPeriod;
        std::vector<double> render, handOver;
        std::vector<std::pair<double, double>> longHandOvers;
        {
            std::lock_guard lock(s_csRender);
            render = s_render;
            handOver = s_handOver;
            longHandOvers = s_longHandOvers;
        }
        const playoutsoak::CFigures& f = rig.m_figures;
        std::printf("== playout soak, 2160p 59.94, four layers, %d s (%.1f s of wall time)\n", nSeconds, dWall);
        std::printf("OA ring: %llu frames, %llu repeats (dropped), %llu missed\n",
                    static_cast<unsigned long long>(oa.nFrames), static_cast<unsigned long long>(oa.nRepeats),
                    static_cast<unsigned long long>(oa.nMissed));
        std::printf("mixers: %llu units composed, %llu repeats, %llu passed over\n",
                    static_cast<unsigned long long>(mixAfter.nComposed - mixBefore.nComposed),
                    static_cast<unsigned long long>(mixAfter.nRepeats - mixBefore.nRepeats),
                    static_cast<unsigned long long>(mixAfter.nPassedOver - mixBefore.nPassedOver));
        const double dLayersStart = double(layersStart.tv_sec) + double(layersStart.tv_nsec) * 1e-9;
        std::printf("layers started at %.3f (CLOCK_MONOTONIC s)\n", dLayersStart);
        if (!oa.repeatsAt.empty()) {
            std::printf("repeats read at (CLOCK_MONOTONIC s):");
            for (const double d : oa.repeatsAt) std::printf(" %.3f", d);
            // A repeat of the first seconds comes with the captions' first
            // set-ups, one of the rest with the steady load.
            std::printf("\nrepeats, seconds after the layers started at %.3f:", dLayersStart);
            for (const double d : oa.repeatsAt) std::printf(" %.1f", d - dLayersStart);
            std::printf("\n");
        }
        std::printf("render: %zu frames p50 %.3f p99 %.3f max %.3f ms (p99 %.2f of the period)\n", render.size(),
                    KwPercentile(render, 0.5), KwPercentile(render, 0.99), KwPercentile(render, 1.0),
                    KwPercentile(render, 0.99) / dPeriod);
        std::printf("hand-over to the board: p50 %.3f p99 %.3f max %.3f ms; %zu longer than a period\n",
                    KwPercentile(handOver, 0.5), KwPercentile(handOver, 0.99), KwPercentile(handOver, 1.0),
                    longHandOvers.size());
        if (!longHandOvers.empty()) {
            std::printf("hand-overs longer than a period, ended at (CLOCK_MONOTONIC s) for ms:");
            for (size_t i = 0; i < longHandOvers.size() && i < 40; ++i)
                std::printf(" %.3f/%.1f", longHandOvers[i].first, longHandOvers[i].second);
            std::printf("%s\n", longHandOvers.size() > 40 ? " ..." : "");
        }
        std::printf("board ticks: %zu p50 %.3f p99 %.3f max %.3f ms (p99 %.2f of the period)\n", ticks.size(),
                    KwPercentile(ticks, 0.5), KwPercentile(ticks, 0.99), KwPercentile(ticks, 1.0),
                    KwPercentile(ticks, 0.99) / dPeriod);
        std::printf("cycles: roll %llu, lower third %llu, sequence %llu, timer %llu; effects not ended %llu; "
                    "frames the board refused %llu\n",
                    static_cast<unsigned long long>(f.nCycles[0]), static_cast<unsigned long long>(f.nCycles[1]),
                    static_cast<unsigned long long>(f.nCycles[2]), static_cast<unsigned long long>(f.nCycles[3]),
                    static_cast<unsigned long long>(f.nUnended),
                    static_cast<unsigned long long>(playoutsoak::SinkRefusals().load()));
        std::printf("RSS: %.1f MiB after %d s, %.1f MiB at the end (growth %.1f MiB)\n", double(nRss1) / 1048576.0,
                    nFirst, double(nRssEnd) / 1048576.0, (double(nRssEnd) - double(nRss1)) / 1048576.0);
        std::printf("RSS, lowest of the 10 s before: %.1f MiB at %d s, %.1f MiB at the end (growth %.1f MiB)\n",
                    double(nLow1) / 1048576.0, nFirst, double(nLowEnd) / 1048576.0,
                    (double(nLowEnd) - double(nLow1)) / 1048576.0);
        std::printf("board pools: %u buffers made at the start, %u after %d s, %u at the end\n", nPooledAtStart,
                    nPooled1, nFirst, nPooledEnd);
        // The passes over a frame's memory, a frame being one hand-over.
        const size_t nFrameBytes = size_t(rig.Width()) * size_t(rig.Height()) * 4;
        const double dFrames = double(std::max<size_t>(render.size(), 1));
        const double dCopy = FrameCopyMilliseconds(nFrameBytes);
        std::printf("passes a frame over memory (read + written), against one frame's memcpy of %.1f MiB read + "
                    "%.1f MiB written (%.2f ms):\n",
                    double(nFrameBytes) / 1048576.0, double(nFrameBytes) / 1048576.0, dCopy);
        double dAll = 0;
        for (int i = 0; i < kKwPassCount; ++i) {
            const double dBytes = double(passesAfter.n[i] - passesBefore.n[i]) / dFrames;
            dAll += dBytes;
            std::printf("  %-18s %8.2f MiB a frame, %5.2f memcpy\n", KwFramePassName(EKwFramePass(i)),
                        dBytes / 1048576.0, dBytes / (2.0 * double(nFrameBytes)));
        }
        std::printf("  %-18s %8.2f MiB a frame, %5.2f memcpy\n", "all", dAll / 1048576.0,
                    dAll / (2.0 * double(nFrameBytes)));
        // Threads that came and went in between count from 0.
        std::printf("threads ready but waiting for a core (by name: on a core ms/s, waiting ms/s, mean wait per turn ms):\n");
        for (const auto& [strName, after] : waitsAfter) {
            const auto it = waitsBefore.find(strName);
            const CThreadWaits before = it == waitsBefore.end() ? CThreadWaits {} : it->second;
            const double dRun = double(after.nRun - std::min(after.nRun, before.nRun)) / 1e6 / dWaits;
            const double dWait = double(after.nWait - std::min(after.nWait, before.nWait)) / 1e6 / dWaits;
            const uint64_t nSlices = after.nSlices - std::min(after.nSlices, before.nSlices);
            if (dRun < 0.5) continue;
            std::printf("  %-16s %7.1f %7.1f %7.3f\n", strName.c_str(), dRun, dWait,
                        nSlices ? dWait * dWaits / double(nSlices) : 0.0);
        }
        rig.Close();
    }
    VbMachine().Clock(0)->Stop();
    std::filesystem::remove_all(root);
    return nResult;
}
