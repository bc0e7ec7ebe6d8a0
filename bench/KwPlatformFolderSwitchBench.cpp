// BM_FolderSwitchCommit/files: a set of that many files of 256 KiB (an
// address's record and pictures) written into the staging folder of an
// address under /tmp, then switched in by Commit; the counter commit_ms
// is Commit's own median, the part that waits for the disk: the set's
// flush before the switch and the old set's removal after it.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/CString.h"
#include "platform/File.h"
#include "platform/FolderSwitch.h"

namespace {

void BM_FolderSwitchCommit(benchmark::State& state)
{
    char sz[] = "/tmp/kwfolderswitch-bench-XXXXXX";
    if (!::mkdtemp(sz)) {
        state.SkipWithError("no folder");
        return;
    }
    const std::string strRoot = sz, strFolder = strRoot + "/A/001";
    std::filesystem::create_directories(strFolder);
    const std::string bytes(256 * 1024, 'x');
    std::vector<double> ms;
    for (auto _ : state) {
        kw::CFolderSwitch sw;
        if (!sw.Begin(CString(strFolder))) {
            state.SkipWithError("no staging folder");
            break;
        }
        const std::string strStaging = sw.GetStaging().ToUtf8();
        for (int i = 0; i < state.range(0); ++i)
            std::ofstream(strStaging + "f" + std::to_string(i) + ".tga", std::ios::binary) << bytes;
        const auto t0 = std::chrono::steady_clock::now();
        if (sw.Commit() != CFileException::none) {
            state.SkipWithError("not switched");
            break;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::error_code ec;
    std::filesystem::remove_all(strRoot, ec);
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["commit_ms"] = ms[ms.size() / 2];
}
BENCHMARK(BM_FolderSwitchCommit)->Arg(12)->Iterations(40)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
