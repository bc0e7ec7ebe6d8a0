// bench_playout_soak_engines [seconds]: the 4K playout goal through the
// engines. Four playout engines on the board-3D device at 2160p 59.94 (a
// main engine and three sub lines of one line), each cycling its stored
// caption through Next, on air and Out, rendered by the software renderer
// into the real-time virtual board; the whole process pinned to two cores,
// for the seconds given (600 by default; arguments beginning with "--" are
// another benchmark's and are passed over).
//
// Prints the repeated frames of the OA ring (dropped frames), the render
// time per frame p50/p99/max, the cycles per engine and how many ended
// with the on-air play waiting (16) and the Out play ended (4), frames the
// board refused, and the resident size after 1 minute and at the end, also
// as the lowest reading of the ten seconds before each.
//
// Targets: no repeat, render p99 at most half the 16.68 ms period,
// resident growth after the first minute at most 8 MiB.

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/PlayoutSoakSetup.h"
#include "bench/SoakSupport.h"
#include "system/tests/PlayoutEnginesRig.h"

namespace {

using Clock = std::chrono::steady_clock;

std::mutex s_csRender;
std::vector<double> s_render;   // guarded by s_csRender
// The tick less the hand-over to the board, which waits while the board's
// queue is full.
void OnTick(double dMs)
{
    const double dHandOver = std::exchange(playoutsoak::SinkMilliseconds(), 0.0);
    std::lock_guard lock(s_csRender);
    s_render.push_back(dMs - dHandOver);
}

} // namespace

int main(int argc, char** argv)
{
    const int nSeconds = KwSoakSeconds(argc, argv, 600);
    if (!KwPinToTwoCores()) std::fprintf(stderr, "bench_playout_soak_engines: cannot pin\n");
    const std::filesystem::path root = KwStartPlayoutSoakMachine("/tmp/playout-engines-XXXXXX");
    if (root.empty()) return 1;

    {
        playoutengines::CRig rig(7);
        const Clock::time_point opening = Clock::now();
        if (const int64_t n = rig.Open(root)) {
            std::fprintf(stderr, "bench_playout_soak_engines: the engines did not connect (%lld)\n",
                         static_cast<long long>(n));
            return 1;
        }
        const double dOpen = std::chrono::duration<double>(Clock::now() - opening).count();
        IMvSdiVideoOutputConnector* pFill = rig.FillRing();
        if (!pFill) {
            std::fprintf(stderr, "bench_playout_soak_engines: no OA ring\n");
            return 1;
        }
        const uint64_t nRefusedAtOpen = playoutsoak::SinkRefusals().load();
        CKwSoftRender::SetTickTimeHook(&OnTick);

        std::atomic<bool> bStop {false};
        playoutsoak::COaCount oa;
        std::thread watcher([&] { playoutsoak::CountOaFrames(pFill, bStop, oa); });

        const Clock::time_point start = Clock::now();
        rig.StartLayers();
        const int nFirst = std::min(60, nSeconds);
        CKwResidentWatch rss;
        rss.Run(nSeconds, &playoutsoak::ResidentBytes);
        const uint64_t nRss1 = rss.At(nFirst), nRssEnd = rss.Last();
        const uint64_t nLow1 = rss.LowBefore(nFirst), nLowEnd = rss.LowBefore(rss.Seconds());
        rig.StopLayers();
        bStop = true;
        watcher.join();
        CKwSoftRender::SetTickTimeHook(nullptr);
        const double dWall = std::chrono::duration<double>(Clock::now() - start).count();

        const double dPeriod = 1001.0 / 60.0;
        std::vector<double> render;
        {
            std::lock_guard lock(s_csRender);
            render = s_render;
        }
        const playoutengines::CEngineFigures& f = rig.m_figures;
        const auto u = [](uint64_t n) { return static_cast<unsigned long long>(n); };
        std::printf("== playout soak through the engines, 2160p 59.94, four engines, %d s (%.1f s of wall time; "
                    "the connects took %.1f s)\n",
                    nSeconds, dWall, dOpen);
        std::printf("OA ring: %llu frames, %llu repeats (dropped), %llu missed\n", u(oa.nFrames), u(oa.nRepeats), u(oa.nMissed));
        std::printf("render: %zu frames p50 %.3f p99 %.3f max %.3f ms (p99 %.2f of the period)\n", render.size(),
                    KwPercentile(render, 0.5), KwPercentile(render, 0.99), KwPercentile(render, 1.0),
                    KwPercentile(render, 0.99) / dPeriod);
        std::printf("cycles ended in 16 and 4 / run: roll %llu/%llu, lower third %llu/%llu, sequence %llu/%llu, "
                    "still %llu/%llu\n",
                    u(f.nEnded[0]), u(f.nCycles[0]), u(f.nEnded[1]), u(f.nCycles[1]), u(f.nEnded[2]),
                    u(f.nCycles[2]), u(f.nEnded[3]), u(f.nCycles[3]));
        {
            std::lock_guard lock(rig.m_figures.csFirst);
            if (!rig.m_figures.strFirstFault.empty())
                std::printf("first cycle that did not end so: %s\n", rig.m_figures.strFirstFault.c_str());
        }
        std::printf("frames the board refused: %llu while connecting, %llu after\n", u(nRefusedAtOpen),
                    u(playoutsoak::SinkRefusals().load() - nRefusedAtOpen));
        std::printf("RSS: %.1f MiB after %d s, %.1f MiB at the end (growth %.1f MiB)\n", double(nRss1) / 1048576.0,
                    nFirst, double(nRssEnd) / 1048576.0, (double(nRssEnd) - double(nRss1)) / 1048576.0);
        std::printf("RSS, lowest of the 10 s before: %.1f MiB at %d s, %.1f MiB at the end (growth %.1f MiB)\n",
                    double(nLow1) / 1048576.0, nFirst, double(nLowEnd) / 1048576.0,
                    (double(nLowEnd) - double(nLow1)) / 1048576.0);
        rig.Close();
    }
    VbMachine().Clock(0)->Stop();
    std::filesystem::remove_all(root);
    return 0;
}
