// CopyQvoData on a caption whose folder holds the files of many other
// captions: one listing of the folder, then 1,033 lookups in it, and the
// copies of the caption's own few files.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/CodePage.h"
#include "render/VyrRenderCaptions.h"

namespace {

void BM_CopyQvoData(benchmark::State& state)
{
    const std::string strRoot = "/tmp/bench_vyrcopy." + std::to_string(::getpid());
    const std::string strSource = strRoot + "/source/";
    const std::string strTarget = strRoot + "/target/";
    std::filesystem::create_directories(strSource);
    std::filesystem::create_directories(strTarget);
    for (int64_t n = 0; n < state.range(0); ++n)
        for (const char* pszSuffix : {".qvo", ".qvd", "-HD.tga"})
            std::ofstream(strSource + "B" + std::to_string(n) + pszSuffix) << "x";
    for (const char* pszName : {"A001.qvo", "A001.qvd", "A001.dat", "A001-HD.TGA", "A001-HR05.tga", "CptEvIn.sld"})
        std::ofstream(strSource + pszName) << std::string(4096, 'x');
    const std::u16string strFrom = kw::Utf8ToUtf16(strSource + "A001.qvo");
    const std::u16string strTo = kw::Utf8ToUtf16(strTarget);
    char16_t szResult[1024];
    for (auto _ : state) {
        if (VyrCopyQvoData(strFrom.c_str(), strTo.c_str(), szResult, 1024) != 0) state.SkipWithError("copy failed");
    }
    state.counters["files"] = static_cast<double>(3 * state.range(0) + 6);
    std::filesystem::remove_all(strRoot);
}
BENCHMARK(BM_CopyQvoData)->Arg(0)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
