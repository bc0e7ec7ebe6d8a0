// bench_QvsProgramJobs. A programme with the largest first broadcast (600 pages of 100 items: a
// 30.7 MB playlist and 600 item databases) made by MakeProgram on its
// worker, against writing the same folders and bytes with plain calls.
// The store is a private "D:" under a temporary $KW_ROOT; the engine's
// log is off, as the operation's cost is the files.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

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

// Writes a whole file; bDurable flushes it to the disk before it counts as
// written, as the operation does for the files it replaces whole.
void PutPlain(const std::string& strPath, const char* p, size_t cb, bool bDurable)
{
    const int fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    for (size_t done = 0; done < cb;) {
        const ssize_t n = ::write(fd, p + done, cb - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (bDurable) ::fsync(fd);
    ::close(fd);
}

// The same folders, files and sizes, each file written once with plain
// calls; the durable form also flushes the playlist, its extension and the
// programme's master, which the operation writes beside and switches whole.
void MakePlain(benchmark::State& state, const char* pszDate, bool bDurable)
{
    CStore& store = Store();
    const std::string strDay = store.strRoot + "/root/D/DATA/" + pszDate;
    const std::string strProgram = strDay + "/0001/";
    const std::string strB = strProgram + "T1/";
    const std::vector<char> playlist(static_cast<size_t>(kPages) * kItems * 512, 0);
    const std::vector<char> lock(static_cast<size_t>(kPages) * kItems * 2, 0);
    const std::string strHeader(32, 'h');
    const std::string strSmall(2000, 'x');
    const std::string strEvents(kPages * 12 + 32, '\0');
    const std::string strMaster(2000, 'm');
    const std::string strList(256, ' ');
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(strDay);
        state.ResumeTiming();
        fs::create_directories(strB + "ItemData");
        for (char c = 'A'; c <= 'Z'; ++c) fs::create_directory(strB + c);
        PutPlain(strB + "Event.Pro", lock.data(), lock.size(), false);
        PutPlain(strB + "EventEx.Dat", strSmall.data(), strSmall.size(), bDurable);
        PutPlain(strB + "EventEx2.dat2", strEvents.data(), strEvents.size(), false);
        for (int i = 0; i < kPages; ++i) {
            char sz[32];
            std::snprintf(sz, sizeof sz, "ItemData/ItemData_%03d.dat", i);
            PutPlain(strB + sz, strHeader.data(), strHeader.size(), false);
        }
        PutPlain(strB + "Event.QVS", playlist.data(), playlist.size(), bDurable);
        PutPlain(strProgram + "QVS.MST", strMaster.data(), strMaster.size(), bDurable);
        PutPlain(store.strRoot + "/root/D/DATA/PROGRAM.MST", strList.data(), strList.size(), false);
    }
}

void BM_QvsMakeProgramMaxPlain(benchmark::State& state)
{
    MakePlain(state, "20240102", false);
}
BENCHMARK(BM_QvsMakeProgramMaxPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QvsMakeProgramMaxPlainDurable(benchmark::State& state)
{
    MakePlain(state, "20240104", true);
}
BENCHMARK(BM_QvsMakeProgramMaxPlainDurable)->Unit(benchmark::kMillisecond)->UseRealTime();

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
