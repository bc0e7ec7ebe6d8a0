// bench_QvsProgramJobs. A programme with the largest first broadcast (600 pages of 100 items: a
// 30.7 MB playlist and 600 item databases) made by MakeProgram on its
// worker, against writing the same folders and bytes with plain calls.
// The store is a private "D:" under a temporary $KW_ROOT; the engine's
// log is off, as the operation's cost is the files.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "QvsBenchStore.h"

#include "platform/File.h"
#include "programme/data/QvsFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 600, kItems = 100;

struct CStore : CQvsBenchStore {
    CStore() : CQvsBenchStore("bench_programme_jobs", "D:\\DATA\\,Main,D:\\SC\\,0,t0,10", "QvsMstBasePath=D:\\BASE")
    {
        fs::create_directories(strRoot + "/root/D/BASE");
        fs::create_directories(strRoot + "/root/D/DATA");
        Write(strRoot + "/root/D/BASE/QVS.MST", "QvsProgramTitle=\"BASE\"\r\nSetPageMaxFlag=1\r\nSetPageMax=600\r\n");
        engine.Initialize(u"Bench");
    }
};

CStore& Store()
{
    static CStore s_store;
    return s_store;
}

void BM_QvsMakeProgramMax(benchmark::State& state)
{
    CStore& store = Store();
    for (auto _ : state) {
        state.PauseTiming();
        DeleteFolderTree(u"D:\\DATA\\20240101");
        state.ResumeTiming();
        store.engine.MakeProgram(0, u"D:\\DATA", 20240101, 1, u"Bench");
        while (store.engine.GetStatus() != 0) std::this_thread::yield();
        if (store.engine.GetRetCode() != 0) state.SkipWithError(store.engine.GetLogErrMsg().ToUtf8().c_str());
    }
}
BENCHMARK(BM_QvsMakeProgramMax)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same folders, files and sizes, each file written once with plain
// calls.
void BM_QvsMakeProgramMaxPlain(benchmark::State& state)
{
    CStore& store = Store();
    const std::string strProgram = store.strRoot + "/root/D/DATA/20240102/0001/";
    const std::string strB = strProgram + "T1/";
    const std::vector<char> playlist(static_cast<size_t>(kPages) * kItems * 512, 0);
    const std::vector<char> lock(static_cast<size_t>(kPages) * kItems * 2, 0);
    const std::string strHeader(32, 'h');
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(store.strRoot + "/root/D/DATA/20240102");
        state.ResumeTiming();
        fs::create_directories(strB + "ItemData");
        for (char c = 'A'; c <= 'Z'; ++c) fs::create_directory(strB + c);
        std::ofstream(strB + "Event.Pro", std::ios::binary).write(lock.data(), static_cast<std::streamsize>(lock.size()));
        CStore::Write(strB + "EventEx.Dat", std::string(2000, 'x'));
        CStore::Write(strB + "EventEx2.dat2", std::string(kPages * 12 + 32, '\0'));
        for (int i = 0; i < kPages; ++i) {
            char sz[32];
            std::snprintf(sz, sizeof sz, "ItemData/ItemData_%03d.dat", i);
            CStore::Write(strB + sz, strHeader);
        }
        std::ofstream(strB + "Event.QVS", std::ios::binary)
            .write(playlist.data(), static_cast<std::streamsize>(playlist.size()));
        CStore::Write(strProgram + "QVS.MST", std::string(2000, 'm'));
        CStore::Write(store.strRoot + "/root/D/DATA/PROGRAM.MST", std::string(256, ' '));
    }
}
BENCHMARK(BM_QvsMakeProgramMaxPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same through the platform's file calls on the stored paths, which
// find every existing name without regard to case as the operation's
// files do.
void PutFile(const CString& strPath, const void* pData, size_t cb)
{
    CFile file;
    if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone)) return;
    file.Write(pData, static_cast<UINT>(cb));
    file.Close();
}

void BM_QvsMakeProgramMaxStoredPaths(benchmark::State& state)
{
    Store();
    const CString strProgram = u"D:\\DATA\\20240103\\0001\\";
    const CString strB = strProgram + u"T1\\";
    const std::vector<char> playlist(static_cast<size_t>(kPages) * kItems * 512, 0);
    const std::vector<char> lock(static_cast<size_t>(kPages) * kItems * 2, 0);
    const std::string strHeader(32, 'h');
    const std::string strSmall(2000, 'x');
    const std::string strEvents(kPages * 12 + 32, '\0');
    for (auto _ : state) {
        state.PauseTiming();
        DeleteFolderTree(u"D:\\DATA\\20240103");
        state.ResumeTiming();
        CreateFolderTree(strB + u"ItemData");
        for (char16_t c = u'A'; c <= u'Z'; ++c) CreateFolderTree(strB + CString(c));
        PutFile(strB + u"Event.Pro", lock.data(), lock.size());
        PutFile(strB + u"EventEx.Dat", strSmall.data(), strSmall.size());
        PutFile(strB + u"EventEx2.dat2", strEvents.data(), strEvents.size());
        for (int i = 0; i < kPages; ++i) {
            CString strItem;
            strItem.Format(u"%sItemData\\ItemData_%03d.dat", strB.GetString(), i);
            PutFile(strItem, strHeader.data(), strHeader.size());
        }
        PutFile(strB + u"Event.QVS", playlist.data(), playlist.size());
        PutFile(strProgram + u"QVS.MST", strSmall.data(), strSmall.size());
        PutFile(u"D:\\DATA\\PROGRAM.MST", strHeader.data(), strHeader.size());
    }
}
BENCHMARK(BM_QvsMakeProgramMaxStoredPaths)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole programme of that size copied to another code by the operation,
// against std::filesystem's recursive copy of the same tree.
void PrepareSource(CStore& store)
{
    if (fs::exists(store.strRoot + "/root/D/DATA/20240110/0001/T1/Event.QVS")) return;
    store.engine.MakeProgram(0, u"D:\\DATA", 20240110, 1, u"Source");
    while (store.engine.GetStatus() != 0) std::this_thread::yield();
}

void BM_QvsCopyProgram(benchmark::State& state)
{
    CStore& store = Store();
    PrepareSource(store);
    for (auto _ : state) {
        state.PauseTiming();
        DeleteFolderTree(u"D:\\DATA\\20240111");
        state.ResumeTiming();
        store.engine.CopyProgram(0, u"D:\\DATA", 20240110, 1, u"D:\\DATA", 20240111, 1, u"Copy");
        while (store.engine.GetStatus() != 0) std::this_thread::yield();
        if (store.engine.GetRetCode() != 0) state.SkipWithError(store.engine.GetLogErrMsg().ToUtf8().c_str());
    }
}
BENCHMARK(BM_QvsCopyProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QvsCopyProgramFilesystem(benchmark::State& state)
{
    CStore& store = Store();
    PrepareSource(store);
    const std::string strFrom = store.strRoot + "/root/D/DATA/20240110/0001";
    const std::string strTo = store.strRoot + "/root/D/DATA/20240112/0001";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(store.strRoot + "/root/D/DATA/20240112");
        fs::create_directories(store.strRoot + "/root/D/DATA/20240112");
        state.ResumeTiming();
        fs::copy(strFrom, strTo, fs::copy_options::recursive);
    }
}
BENCHMARK(BM_QvsCopyProgramFilesystem)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
