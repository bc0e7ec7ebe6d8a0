// AddGlobalLog with flush 0 (lines only formatted and buffered) and with a
// flush every 100 lines, in daily mode and in ring mode. Files go to a
// private temporary folder.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "system/base/VyrLog.h"

namespace {

std::string TempFolder()
{
    static std::string s_folder = [] {
        char tmpl[] = "/tmp/vyrlogbench.XXXXXX";
        return std::string(mkdtemp(tmpl) ? tmpl : "/tmp");
    }();
    return s_folder;
}

// range(0): 1 daily files, 0 ring file; range(1): flush every n lines, 0 never.
void BM_AddGlobalLog(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    const int64_t flushEvery = state.range(1);
    std::string path = TempFolder() + (mode ? "/daily.log" : "/ring.log");
    CVyrLog::SetGlobalLogPath(mode, CString(path));
    int64_t n = 0;
    for (auto _ : state) {
        ++n;
        int flush = flushEvery != 0 && n % flushEvery == 0;
        benchmark::DoNotOptimize(CVyrLog::AddGlobalLog(0, 5, u"CVyrFiles",
                                                       u"FileOpen( D:\\Caption\\A\\001\\A001.qvo, 0x00000020 )", flush));
        // Without flushes the buffer would only grow; emptying it is part
        // of the price of a buffered line.
        if (flushEvery == 0 && n % 1000 == 0) CVyrLog::m_GlobalLogBuff.clear();
    }
    CVyrLog::m_GlobalLogBuff.clear();
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_AddGlobalLog)
    ->ArgNames({"daily", "flushEvery"})
    ->Args({1, 0})
    ->Args({1, 100})
    ->Args({0, 0})
    ->Args({0, 100});

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CVyrLog::m_GlobalLogPath.Empty();
    std::error_code ec;
    std::filesystem::remove_all(TempFolder(), ec);
    return 0;
}
