// bench_QvsBroadcastWriter. One line folder of the fixed eight-line
// variant at the largest layout (600 items of 100 a page: a 30.7 MB
// "Event.QVS" and 600 item databases) made by the broadcast writer as the
// broadcast dialog makes it, against writing the same folders and bytes
// with plain calls (without and with the flushes the writer's files get)
// and through the platform's file calls on the stored paths. The store is
// a private "D:" under a temporary $KW_ROOT; the engine's log is off, as
// the cost is the files.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "QvsBenchStore.h"

#include "platform/File.h"
#include "programme/data/QvsFiles.h"
#include "programme/editors/QvsBroadcastWriter.h"
#include "system/base/VyrFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr int kItems = 600, kPerPage = 100;

class CNoProgress final : public IQvsBroadcastProgress {
public:
    CString GetLineText() const override { return m_strLine; }
    void SetLineText(const CString& strText) override { m_strLine = strText; }
    void SetStepText(const CString&) override {}
    void SetBarRange(int) override {}
    void SetBarPos(int) override {}
    void PumpMessages() override {}

private:
    CString m_strLine;
};

struct CStore : CQvsBenchStore {
    CStore() : CQvsBenchStore("bench_broadcast_writer", "D:\\DATA\\,Main,D:\\SC\\,0,t0,10", "ProgManagementFlag=4")
    {
        fs::create_directories(strRoot + "/root/D/DATA/P1");
        engine.Initialize(u"Bench");
    }
};

CStore& Store()
{
    static CStore s_store;
    return s_store;
}

void BM_QvsBroadcastFileSet(benchmark::State& state)
{
    CStore& store = Store();
    CQvsBroadcastWriter writer(u"CMakeBroadcast");
    writer.m_pEngine = &store.engine;
    writer.m_strLocation = u"D:\\DATA\\";
    writer.m_strProgram = u"P1";
    writer.m_line.nLineFlags[0] = 1;
    writer.m_line.nPageMaxFlag = 1;
    writer.m_line.nItemMax = kItems;
    writer.m_line.strNextTitleFlag = u"1,0,0,0,0,0,0,0";
    CNoProgress progress;
    for (auto _ : state) {
        state.PauseTiming();
        DeleteFolderTree(u"D:\\DATA\\P1\\NEWS.T1A");
        state.ResumeTiming();
        if (!writer.RunCreateBranch(progress, u"D:\\DATA\\P1\\NEWS")) state.SkipWithError("the line folder failed");
    }
}
BENCHMARK(BM_QvsBroadcastFileSet)->Unit(benchmark::kMillisecond)->UseRealTime();

void PutFile(const std::string& strPath, const void* pData, size_t cb, bool bFlush)
{
    const int fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    for (size_t nDone = 0; nDone < cb;) {
        const ssize_t n = ::write(fd, static_cast<const char*>(pData) + nDone, cb - nDone);
        if (n <= 0) break;
        nDone += static_cast<size_t>(n);
    }
    if (bFlush) ::fsync(fd);
    ::close(fd);
}

// The same folders, files and sizes, each file written once with plain
// calls; with the argument 1 the two files the writer makes durable (the
// playlist, which its data class flushes, and the extension file, which
// is replaced whole) are flushed to the disk as well.
void BM_QvsBroadcastFileSetPlain(benchmark::State& state)
{
    const bool bFlush = state.range(0) != 0;
    CStore& store = Store();
    const std::string strLine = store.strRoot + "/root/D/DATA/P1/PLAIN.T1A/";
    const std::vector<char> playlist(static_cast<size_t>(kItems) * kPerPage * 512, 0);
    const std::vector<char> lock(static_cast<size_t>(kItems) * kPerPage * 2, 0);
    const std::string strHeader(32, 'h');
    const std::string strExtension(4000, 'x');
    const std::string strEvents(kItems * 12 + 32, '\0');
    std::vector<std::string> areas;
    for (int i = 0; i < 60; ++i) areas.push_back(CString(CVyrFiles::QvsAreaIndexToChar(i, TRUE)).ToUtf8());
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(strLine);
        state.ResumeTiming();
        fs::create_directories(strLine + "ItemData");
        for (const std::string& strArea : areas) fs::create_directory(strLine + strArea);
        PutFile(strLine + "Event.Pro", lock.data(), lock.size(), false);
        PutFile(strLine + "EventEx.Dat", strExtension.data(), strExtension.size(), bFlush);
        PutFile(strLine + "EventEx-A.DAT", strExtension.data(), strExtension.size(), false);
        PutFile(strLine + "EventEx2.dat2", strEvents.data(), strEvents.size(), false);
        for (int i = 0; i < kItems; ++i) {
            char sz[32];
            std::snprintf(sz, sizeof sz, "ItemData/ItemData_%03d.dat", i);
            PutFile(strLine + sz, strHeader.data(), strHeader.size(), false);
        }
        PutFile(strLine + "Event.QVS", playlist.data(), playlist.size(), bFlush);
    }
}
BENCHMARK(BM_QvsBroadcastFileSetPlain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same again through the platform's file calls on the stored paths,
// which find every existing name without regard to case as the writer's
// files do (a new name is looked for in its folder first); the playlist and
// the extension file flushed as the writer's are.
void PutStored(const CString& strPath, const void* pData, size_t cb, bool bFlush)
{
    CFile file;
    if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone)) return;
    file.Write(pData, static_cast<UINT>(cb));
    if (bFlush) file.Flush();
    file.Close();
}

void BM_QvsBroadcastFileSetStoredPaths(benchmark::State& state)
{
    Store();
    const CString strLine = u"D:\\DATA\\P1\\STORED.T1A\\";
    const std::vector<char> playlist(static_cast<size_t>(kItems) * kPerPage * 512, 0);
    const std::vector<char> lock(static_cast<size_t>(kItems) * kPerPage * 2, 0);
    const std::string strHeader(32, 'h');
    const std::string strExtension(4000, 'x');
    const std::string strEvents(kItems * 12 + 32, '\0');
    for (auto _ : state) {
        state.PauseTiming();
        DeleteFolderTree(strLine);
        state.ResumeTiming();
        CreateFolderTree(strLine + u"ItemData");
        for (int i = 0; i < 60; ++i) {
            CString strArea;
            strArea.Format(u"%s%c\\", strLine.GetString(), CVyrFiles::QvsAreaIndexToChar(i, TRUE));
            CreateFolderTree(strArea);
        }
        PutStored(strLine + u"Event.Pro", lock.data(), lock.size(), false);
        PutStored(strLine + u"EventEx.Dat", strExtension.data(), strExtension.size(), true);
        PutStored(strLine + u"EventEx-A.DAT", strExtension.data(), strExtension.size(), false);
        PutStored(strLine + u"EventEx2.dat2", strEvents.data(), strEvents.size(), false);
        for (int i = 0; i < kItems; ++i) {
            CString strItem;
            strItem.Format(u"%sItemData\\ItemData_%03d.dat", strLine.GetString(), i);
            PutStored(strItem, strHeader.data(), strHeader.size(), false);
        }
        PutStored(strLine + u"Event.QVS", playlist.data(), playlist.size(), true);
    }
}
BENCHMARK(BM_QvsBroadcastFileSetStoredPaths)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
