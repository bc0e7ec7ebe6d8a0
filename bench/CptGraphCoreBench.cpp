// The graph maker's chart build: a bar template of 100 element groups of
// 20 bars and labels each (the engine's writer made it), filled with a
// full 100 x 20 table and built, save included. The goal is at most three
// times a plain converter load and save of the same draw file, measured in
// the same run: BM_BuildChart reports the ratio as load_save_ratio.

#include <chrono>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "platform/CString.h"
#include "system/drawfile/QvoConvert.h"
#include "tools/CptGraphCreate/CptGraphCreateDoc.h"
#include "tools/CptGraphCreate/tests/ChartTemplateObjects.h"

namespace {

std::string Folder()
{
    // Created on the first call only; the process id in the name keeps benchmarks running at the
    // same time out of each other's files.
    static const std::string s_folder = [] {
        const std::string folder = std::filesystem::temp_directory_path().string() + "/bench_cptgraph." +
                                   std::to_string(::getpid());
        std::filesystem::create_directories(folder);
        return folder;
    }();
    return s_folder;
}

CString Path(const char* pszName) { return CString(Folder() + "/" + pszName); }

bool Prepare(CCptGraphCreateDoc& doc)
{
    // The template is written once per process and the result kept, so after a failed write every
    // later Prepare returns false as well.
    static const bool s_bTemplate = charttest::WriteDrawFile(Path("template.qvo"), charttest::ChartObjects(1, 100, 20));
    if (!s_bTemplate) return false;
    CCptGraphPaths paths;
    paths.m_strOutputPath = Path("out.qvo");
    paths.m_strCompanionPath = Path("out.qvd");
    paths.m_strDataPath = Path("out-Data.txt");
    doc.SetPaths(paths);
    if (!doc.LoadTemplate(Path("template.qvo"), 1)) return false;
    CStringArray lines{CString()};
    for (int t = 0; t < 100; ++t) {
        CString str;
        str.Format(u"item%d", t);
        // Values run from -200 to 799, so the chart gets negative bars too: t = 2, j = 3 gives 62
        // + 51 - 200 = -87.
        for (int j = 0; j < 20; ++j) str.AppendFormat(u"\t%d", (t * 31 + j * 17) % 1000 - 200);
        lines.push_back(str);
    }
    doc.StoreCells(lines, 0, 0);
    // Confirms the table arrived at full size; a smaller one would make the build look faster than
    // it is.
    return doc.m_nItems == 100 && doc.m_nSeries == 20;
}

double LoadSaveSeconds()
{
    double dBest = 1e9;
    // The fastest of five runs is kept, which drops those slowed by other work or a cold file
    // cache.
    for (int k = 0; k < 5; ++k) {
        const auto start = std::chrono::steady_clock::now();
        CQvoConvert qvo;
        qvo.Load(Path("template.qvo"));
        qvo.Save(Path("copy.qvo"));
        dBest = std::min(dBest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return dBest;
}

void BM_ConverterLoadSave(benchmark::State& state)
{
    CCptGraphCreateDoc doc;
    // The loop uses only the template file that Prepare writes, not the document.
    if (!Prepare(doc)) {
        state.SkipWithError("the template did not load");
        return;
    }
    for (auto _ : state) {
        CQvoConvert qvo;
        benchmark::DoNotOptimize(qvo.Load(Path("template.qvo")));
        benchmark::DoNotOptimize(qvo.Save(Path("copy.qvo")));
    }
}

void BM_BuildChart(benchmark::State& state)
{
    CCptGraphCreateDoc doc;
    if (!Prepare(doc)) {
        state.SkipWithError("the template did not load");
        return;
    }
    const double dLoadSave = LoadSaveSeconds();
    // Timed by hand beside the library's own timer, because the ratio compares best with best,
    // while the library reports a mean.
    double dBest = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (doc.BuildChart() != 1) {
            state.SkipWithError("the chart was not saved");
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
        dBest = std::min(dBest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // For example, a best build of 100 ms against a load and save of 40 ms gives 2.5, within the
    // goal. The goal is only reported beside it; nothing here fails when it is exceeded.
    state.counters["load_save_ratio"] = dBest / dLoadSave;
    state.counters["goal_ratio"] = 3;
}

} // namespace

BENCHMARK(BM_ConverterLoadSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildChart)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
