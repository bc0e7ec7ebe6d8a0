// The image cache on the main road of every save and open: taking 1000
// small files in one after another (the index "list.dat" is rewritten
// after each, so the cost grows with the list), and an embedded image pack
// of about 200 MB (20 files of 10 MB) saved from a cache and loaded into an
// empty one, in MB/s. Files live under the system's temporary folder.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/scenestore/CashCollection.h"
#include "platform/ShellFiles.h"

namespace {

// The process id in the name keeps two runs at once apart. Every folder made here lies below this
// one, so removing it clears them all.
std::string BenchRoot()
{
    return (std::filesystem::temp_directory_path() / "kwcashbench").string() + "." + std::to_string(::getpid());
}

// Empties the folder before handing it back: a second call with the same name wipes what the first
// left there, so callers keep the returned path.
std::string BenchFolder(const char* pszName)
{
    const std::string strFolder = BenchRoot() + "/" + pszName;
    std::filesystem::remove_all(strFolder);
    std::filesystem::create_directories(strFolder);
    return strFolder;
}

// Byte i is the low eight bits of (i * 2654435761 + nSeed) >> 13, so contents repeat from run to
// run. With seed 0, byte 1 is 0x9E3779B1 >> 13 = 0x4F1BB, stored as 0xBB.
void WriteFile(const std::string& strPath, size_t cb, unsigned nSeed)
{
    std::string data(cb, '\0');
    for (size_t i = 0; i < cb; ++i) data[i] = static_cast<char>((i * 2654435761u + nSeed) >> 13);
    std::ofstream(strPath, std::ios::binary) << data;
}

void BM_AppendFile1000(benchmark::State& state)
{
    const std::string strSrc = BenchFolder("small");
    std::vector<CString> files;
    for (int i = 0; i < 1000; ++i) {
        files.emplace_back(strSrc + "/p" + std::to_string(i) + ".png");
        WriteFile(files.back().ToUtf8(), 2048, unsigned(i));
    }
    const std::string strCache = BenchFolder("small_cache");
    for (auto _ : state) {
        // Iterations share one cache folder, so it is cleared, outside the time, before the
        // appends and after the count is checked.
        state.PauseTiming();
        CCashCollection cash;
        cash.SetCashFolder(CString(strCache));
        cash.ClearCash();
        state.ResumeTiming();
        for (const CString& f : files) benchmark::DoNotOptimize(cash.AppendFile(f));
        state.PauseTiming();
        if (cash.CashArrayGetSize() != 1000) state.SkipWithError("not every file was taken in");
        cash.ClearCash();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    std::filesystem::remove_all(BenchRoot());
}
// Wall-clock time, because waiting for the disk would not show in CPU time.
BENCHMARK(BM_AppendFile1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

constexpr int kPackFiles = 20;
// 10 << 20 is 10,485,760 bytes, so the twenty files hold 209,715,200.
constexpr size_t kPackFileSize = 10 << 20;

// Must outlive every use of strPack: the destructor removes the whole root, the load benchmark's
// target folder included.
struct CPackFixture {
    CPackFixture()
    {
        const std::string strSrc = BenchFolder("large");
        cash.SetCashFolder(CString(BenchFolder("large_cache")));
        // Held over the whole filling, as it is around the saves and loads below.
        cash.Lock();
        for (int i = 0; i < kPackFiles; ++i) {
            const std::string strFile = strSrc + "/big" + std::to_string(i) + ".tga";
            WriteFile(strFile, kPackFileSize, unsigned(i));
            cash.AddOutputArray(cash.AppendFileNL(CString(strFile)).GetString());
        }
        cash.Unlock();
        // With the sources gone, saving can draw only on what the cache took in.
        std::filesystem::remove_all(strSrc);
        strPack = BenchFolder("pack") + "/scene.qvd";
    }
    ~CPackFixture()
    {
        cash.ClearCash();
        std::filesystem::remove_all(BenchRoot());
    }
    CCashCollection cash;
    std::string strPack;
};

void BM_PackSaveEmbedded(benchmark::State& state)
{
    CPackFixture fixture;
    for (auto _ : state) {
        fixture.cash.Lock();
        if (!fixture.cash.SaveOutputArray(CString(fixture.strPack).GetString(), 1)) state.SkipWithError("save failed");
        fixture.cash.Unlock();
    }
    // Counts the files' own bytes, not the pack's size: three iterations give 629,145,600.
    state.SetBytesProcessed(int64_t(state.iterations()) * kPackFiles * int64_t(kPackFileSize));
}
BENCHMARK(BM_PackSaveEmbedded)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PackLoadEmbedded(benchmark::State& state)
{
    CPackFixture fixture;
    // Saved once, untimed. The fixture has just emptied the pack's folder, so the loads cannot
    // meet an older pack.
    fixture.cash.Lock();
    fixture.cash.SaveOutputArray(CString(fixture.strPack).GetString(), 1);
    fixture.cash.Unlock();
    // A folder apart from the fixture's cache, which still holds the same files.
    const std::string strTarget = BenchFolder("loaded_cache");
    for (auto _ : state) {
        state.PauseTiming();
        CCashCollection loaded;
        loaded.SetCashFolder(CString(strTarget));
        loaded.ClearCash();
        state.ResumeTiming();
        loaded.Lock();
        // The count is read only after a load that reports success; a pack that yields other than
        // twenty entries fails too.
        if (!loaded.LoadOutputFile(CString(fixture.strPack).GetString()) || loaded.CashArrayGetSize() != kPackFiles)
            state.SkipWithError("load failed");
        loaded.Unlock();
        state.PauseTiming();
        loaded.ClearCash();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPackFiles * int64_t(kPackFileSize));
}
BENCHMARK(BM_PackLoadEmbedded)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
