// The command server's log writer: what a logging thread pays per line.
// BM_ThreadLogFormatLine formats one daily-file line alone;
// BM_ThreadLogHookLine hooks the same line from ten threads at once with
// the writer thread putting every batch into a daily file. A logging
// thread only formats and queues, so its cost per line stays within a
// small multiple of the formatting alone, whatever the disk does.

#include <unistd.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "tools/CptWebConv2/VyrThreadLog.h"

namespace {

using cptwebconv2::CVyrThreadLog;

SYSTEMTIME LineTime()
{
    SYSTEMTIME t{};
    t.wYear = 2024, t.wMonth = 1, t.wDay = 31, t.wHour = 12, t.wMinute = 30, t.wSecond = 15, t.wMilliseconds = 250;
    return t;
}

constexpr const char16_t* kMessage = u"結果送信 [ch=3][cmd=12][0] オブジェクト[ price ] 位置 x=120 y=340";

struct CBenchLog {
    CBenchLog()
    {
        char tmpl[] = "/tmp/kwbenchlog.XXXXXX";
        if (::mkdtemp(tmpl)) strFolder = tmpl;
        log.SetLogFile(1, CString(strFolder + "/bench.log"));
        log.Start();
    }
    ~CBenchLog()
    {
        log.Stop();
        std::error_code ec;
        std::filesystem::remove_all(strFolder, ec);
    }
    std::string strFolder;
    CVyrThreadLog log;
};

CBenchLog* g_pLog = nullptr;

void BM_ThreadLogFormatLine(benchmark::State& state)
{
    CVyrThreadLog log;
    const SYSTEMTIME t = LineTime();
    for (auto _ : state) benchmark::DoNotOptimize(log.FormatLine(1, t, 0, 0, u"Command", kMessage));
}
BENCHMARK(BM_ThreadLogFormatLine)->Threads(1)->Threads(10)->UseRealTime();

void BM_ThreadLogHookLine(benchmark::State& state)
{
    if (state.thread_index() == 0) g_pLog = new CBenchLog;
    const SYSTEMTIME t = LineTime();
    for (auto _ : state) CVyrThreadLog::HookLine(&g_pLog->log, t, 0, 0, u"Command", kMessage, 1);
    if (state.thread_index() == 0) {
        delete g_pLog;
        g_pLog = nullptr;
    }
}
BENCHMARK(BM_ThreadLogHookLine)->Threads(1)->Threads(10)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
