// The render library's trace log: one line written to its hourly file, as
// every export writes its entry and result lines under the library lock.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "render/VyrRenderLog.h"

namespace {

void BM_WriteLogLineToTheHourlyFile(benchmark::State& state)
{
    const std::string strRoot = std::filesystem::temp_directory_path().string() + "/bench_vyrlog_" +
                                std::to_string(::getpid());
    std::filesystem::create_directories(strRoot);
    ::setenv("KW_ROOT", strRoot.c_str(), 1);
    VyrLogInit(u"BenchLog", 7);
    for (auto _ : state) WriteLogLine(u"VyrRender::GetQvoImageSequential(0x0000000000000001,1,60,0x0000000000000002,1920,1080)=0");
    std::error_code ec;
    std::filesystem::remove_all(strRoot, ec);
}
BENCHMARK(BM_WriteLogLineToTheHourlyFile);

} // namespace

BENCHMARK_MAIN();
