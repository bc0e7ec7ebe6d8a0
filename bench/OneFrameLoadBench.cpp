// One frame's load and render as a program sees it: the 20-object caption
// of OneFrameCaption.h written once, then loaded and rendered at
// 1920 x 1080 by bench_one_frame_child, a fresh program started for every
// sample. The figures are the child's own timings, against the goal of
// one frame period (16.7 ms):
//  - BM_OneFrameFreshProgram: the first load and render after the program
//    has set up its fonts (cold glyphs) and primed its frame memory, as a
//    program running the facade's global start-up does; with cold:1 the
//    memory is not primed, and the first frame maps it page by page;
//  - BM_OneFrameInProgram: a program that loads and renders the caption 60
//    times in a row, as an output program does; the mean and the worst of
//    the renders after the first.
// "faults" counts the minor page faults of one render: fresh pages the
// allocator had to map for it; "cpu_ms" the processor time of the child's
// threads over the render, the figure to read on a machine busy with other
// work.

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/OneFrameCaption.h"
#include "platform/Process.h"
#include "platform/TempFolder.h"

namespace {

struct CRender {
    double dMs = 0;
    double dFaults = 0;
    double dCpuMs = 0;
};

// The caption's file, written on first use and removed at the end.
struct CCaptionFile {
    CCaptionFile() : strPath(kw::CreateTempFileIn(kw::TempFolder(), "oneframe", ".qvo"))
    {
        const std::string strPicture = std::string(KW_SOURCE_DATA_DIR) + "/captions/logo.png";
        if (!strPath.empty() && !kwbench::WriteOneFrameCaption(strPath, strPicture)) std::remove(strPath.c_str());
    }
    ~CCaptionFile()
    {
        if (!strPath.empty()) std::remove(strPath.c_str());
    }
    std::string strPath;
};

const std::string& CaptionPath()
{
    static const CCaptionFile s_file;
    return s_file.strPath;
}

// The renders of one run of the child program; empty when it failed.
std::vector<CRender> RunChild(int nRenders, bool bCold = false)
{
    int hRead = -1, hWrite = -1;
    if (!KwCreatePipe(&hRead, &hWrite)) return {};
    KW_STARTUPINFO startup;
    startup.hStdOutput = hWrite;
    CKwProcess child;
    const CString strProgram = KwGetModuleFolder() + u"/bench_one_frame_child";
    const BOOL bStarted = child.CreateProcess(
        strProgram,
        {strProgram, CString(CaptionPath().c_str()), CString(std::to_string(nRenders).c_str()), bCold ? u"cold" : u"primed"},
        &startup);
    KwClosePipe(hWrite);
    std::string strOut;
    char buffer[4096];
    DWORD cbRead = 0;
    while (bStarted && KwReadPipe(hRead, buffer, sizeof buffer, &cbRead) && cbRead > 0) strOut.append(buffer, cbRead);
    KwClosePipe(hRead);
    DWORD dwCode = 1;
    if (!bStarted || child.WaitForSingleObject(60000) != WAIT_OBJECT_0 || !child.GetExitCodeProcess(&dwCode) ||
        dwCode != 0)
        return {};
    std::vector<CRender> renders;
    CRender r;
    for (const char* p = strOut.c_str(); std::sscanf(p, "%lf %lf %lf", &r.dMs, &r.dFaults, &r.dCpuMs) == 3;) {
        renders.push_back(r);
        p = std::strchr(p, '\n');
        if (!p) break;
        ++p;
    }
    return renders;
}

void BM_OneFrameFreshProgram(benchmark::State& state)
{
    double dFaults = 0, dCpu = 0;
    for (auto _ : state) {
        const std::vector<CRender> renders = RunChild(1, state.range(0) != 0);
        if (renders.size() != 1) {
            state.SkipWithError("the child program did not render the caption");
            break;
        }
        state.SetIterationTime(renders[0].dMs / 1000);
        dFaults += renders[0].dFaults;
        dCpu += renders[0].dCpuMs;
    }
    state.counters["faults"] = benchmark::Counter(dFaults, benchmark::Counter::kAvgIterations);
    state.counters["cpu_ms"] = benchmark::Counter(dCpu, benchmark::Counter::kAvgIterations);
    state.counters["goal_ms"] = 16.7;
}

void BM_OneFrameInProgram(benchmark::State& state)
{
    constexpr int kRenders = 60;
    double dFaults = 0, dWorst = 0, dCpu = 0;
    for (auto _ : state) {
        const std::vector<CRender> renders = RunChild(kRenders);
        if (renders.size() != size_t(kRenders)) {
            state.SkipWithError("the child program did not render the caption");
            break;
        }
        double dSum = 0, dFaultSum = 0, dCpuSum = 0;
        for (size_t i = 1; i < renders.size(); ++i) {
            dSum += renders[i].dMs;
            dFaultSum += renders[i].dFaults;
            dCpuSum += renders[i].dCpuMs;
            dWorst = std::max(dWorst, renders[i].dMs);
        }
        state.SetIterationTime(dSum / (kRenders - 1) / 1000);
        dFaults += dFaultSum / (kRenders - 1);
        dCpu += dCpuSum / (kRenders - 1);
    }
    state.counters["faults"] = benchmark::Counter(dFaults, benchmark::Counter::kAvgIterations);
    state.counters["cpu_ms"] = benchmark::Counter(dCpu, benchmark::Counter::kAvgIterations);
    state.counters["worst_ms"] = dWorst;
    state.counters["goal_ms"] = 16.7;
}

} // namespace

BENCHMARK(BM_OneFrameFreshProgram)->ArgName("cold")->Arg(0)->Arg(1)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneFrameInProgram)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
