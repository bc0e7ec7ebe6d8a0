// bench_QvsCopyDeleteEngine. One line folder of the largest broadcast (600
// item databases and a 30.7 MB "Event.QVS") copied to another programme
// and deleted again by the copy and delete engine of the programme
// selection window, unshown (no progress dialog), against
// std::filesystem's recursive copy and remove_all of the same tree. The
// store is a private "D:" under a temporary $KW_ROOT; the engine's log is
// off, as the run's cost is the files.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "QvsBenchStore.h"

#include "programme/windows/QvsCopyDeleteEngine.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 600, kItems = 100;

class CUnshownUi final : public IQvsEngineUi {
public:
    std::unique_ptr<IQvsProgress> OpenProgress(int) override { return nullptr; }
    int MessageBox(const CString&, const CString&, UINT) override { return 1; }
    std::function<void()> KeepFocus() override { return {}; }
};

struct CStore : CQvsBenchStore {
    CStore() : CQvsBenchStore("bench_copy_delete_engine", "D:\\SC\\,Main,D:\\SCH\\,0,t0,10", "ProgManagementFlag=4")
    {
        engine.Initialize(u"Bench");

        // The line folder as a programme's first broadcast has it.
        strSource = strRoot + "/root/D/SC/P1/B1.T1A/";
        fs::create_directories(strSource + "ItemData");
        for (char c = 'A'; c <= 'Z'; ++c) fs::create_directory(strSource + c);
        const std::string strHeader(32, 'h');
        for (int i = 0; i < kPages; ++i) {
            char sz[40];
            std::snprintf(sz, sizeof sz, "ItemData/ItemData_%03d.dat", i);
            Write(strSource + sz, strHeader);
        }
        Write(strSource + "Event.QVS", std::string(static_cast<size_t>(kPages) * kItems * 512, '\0'));
        Write(strSource + "Event.Pro", std::string(static_cast<size_t>(kPages) * kItems * 2, '\0'));
        Write(strSource + "EventEx.Dat", std::string(2000, 'x'));
        Write(strSource + "7F000001_0001.LOC", "");
        fs::create_directories(strRoot + "/root/D/SC/P2");
        fs::create_directories(strRoot + "/root/D/SC/P3");
    }
    std::string strSource;
};

CStore& Store()
{
    static CStore s_store;
    return s_store;
}

void BM_QvsEngineCopyDelete(benchmark::State& state)
{
    CStore& store = Store();
    CUnshownUi ui;
    CQvsCopyDeleteEngine copier(QVS_COPY_DELETE_POLICY::Tx(), ui, &store.engine);
    QVS_ENGINE_ITEM source;
    source.Kind = 2;
    source.LocationPath = u"D:\\SC\\";
    source.Program = u"P1";
    source.BroadCast = u"B1";
    QVS_ENGINE_ITEM destination = source;
    destination.Program = u"P2";
    for (auto _ : state) {
        if (copier.DoCopy(source, destination, u".T1A") != 1) state.SkipWithError("copy failed");
        if (copier.DoDelete({destination}) != 1) state.SkipWithError("delete failed");
    }
}
BENCHMARK(BM_QvsEngineCopyDelete)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QvsEngineCopyDeleteFilesystem(benchmark::State& state)
{
    CStore& store = Store();
    const std::string strTo = store.strRoot + "/root/D/SC/P3/B1.T1A";
    for (auto _ : state) {
        fs::copy(store.strSource, strTo, fs::copy_options::recursive);
        fs::remove_all(strTo);
    }
}
BENCHMARK(BM_QvsEngineCopyDeleteFilesystem)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
