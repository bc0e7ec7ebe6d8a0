// bench_QvsOrderDbPasses. The broadcast delete's user pass over a user
// database file of 20,000 records of 1024 bytes, every other one of the
// broadcast being deleted, against reading that file whole, dropping the
// same records in memory and writing it back once, in the same run. The
// file is laid out again (untimed) before every iteration; the log is off.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/TempFolder.h"
#include "programme/data/QvsOrderDbPasses.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 20000;

struct CFile {
    CFile()
    {
        strRoot = kw::TempFolder() + "/bench_order_db_passes";
        fs::remove_all(strRoot);
        ::setenv("KW_ROOT", strRoot.c_str(), 1);
        strPath = strRoot + "/D/USER/U/Order/MORNING/PROG.dat";
        fs::create_directories(fs::path(strPath).parent_path());
        image.reserve(static_cast<size_t>(kRecords) * 1024);
        for (int i = 0; i < kRecords; ++i) {
            std::string r(1024, ' ');
            const std::string strKey = i % 2 == 0 ? "SC1\\PROG\\MORNING.T1A\\" : "SC2\\PROG\\MORNING.T1A\\";
            r.replace(0, strKey.size(), strKey);
            r.replace(854, 1, "U");
            image += r;
        }
    }
    ~CFile() { fs::remove_all(strRoot); }
    void Lay() const { std::ofstream(strPath, std::ios::binary | std::ios::trunc) << image; }

    std::string strRoot, strPath, image;
};

CFile& File()
{
    static CFile s_file;
    return s_file;
}

void BM_QvsUserDataDeletePtn02(benchmark::State& state)
{
    CFile& file = File();
    QVS_ORDER_DB_ROOTS roots;
    roots.strOrderDataDir = u"D:\\ORDER\\";
    roots.strUserDir = u"D:\\USER\\";
    roots.bLog = false;
    CQvsOrderDbPasses passes(CQvsOrderDbPasses::kTx, roots);
    for (auto _ : state) {
        state.PauseTiming();
        file.Lay();
        state.ResumeTiming();
        if (!passes.UserDataDeletePtn02(u"U", u"MORNING", u"PROG", u"SC1")) state.SkipWithError("pass failed");
    }
    if (fs::file_size(file.strPath) != static_cast<uintmax_t>(kRecords / 2) * 1024) state.SkipWithError("wrong size");
}
BENCHMARK(BM_QvsUserDataDeletePtn02)->Unit(benchmark::kMillisecond);

// Reading the file once, the same records dropped, writing it once.
void BM_ReadDropWriteOnce(benchmark::State& state)
{
    CFile& file = File();
    for (auto _ : state) {
        state.PauseTiming();
        file.Lay();
        state.ResumeTiming();
        std::ifstream in(file.strPath, std::ios::binary);
        std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        size_t nTo = 0;
        for (size_t i = 0; i + 1024 <= s.size(); i += 1024) {
            if (s.compare(i, 4, "SC1\\") == 0) continue;
            if (nTo != i) s.replace(nTo, 1024, s, i, 1024);
            nTo += 1024;
        }
        s.resize(nTo);
        std::fstream out(file.strPath, std::ios::binary | std::ios::in | std::ios::out);
        out.write(s.data(), static_cast<std::streamsize>(s.size()));
        out.close();
        fs::resize_file(file.strPath, s.size());
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_ReadDropWriteOnce)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
