// The programme list of the programme selection window with name search
// rebuilt over 500 programmes, each with its master, and a 500-line
// item-link file, item-link ids shown and four lines with their pictures:
// against reading the same 501 files once with plain calls, through the
// library's loaders (the cost of the store's file layer included) and with
// the standard library.

#include "programme/windows/ProgrammeSelectWindow.h"

#include "bench/BenchQtApplication.h"
#include "bench/QvsBenchStore.h"
#include "platform/FontSetup.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/data/ItemCoopeRation.h"
#include "programme/data/QVSProgramDataEnv.h"
#include "programme/windows/QvsSelectWindowFactory.h"

#include <QImage>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kProgrammes = 500;

// Gives P0000 to P0499. The same name serves as folder, title and item-link text, so the files of
// one programme agree.
std::string Name(int i)
{
    char sz[16];
    std::snprintf(sz, sizeof sz, "P%04d", i);
    return sz;
}

// The store: Main at "D:\SC\" with the programmes and their item links.
class CListStore : public CQvsBenchStore {
public:
    // Writes all the files first and starts the engine last, so that whatever it reads at start-up
    // is already on disk.
    CListStore()
        : CQvsBenchStore("bench_select_lists", "D:\\DATA\\,Main,D:\\SC\\,0,t0,0",
                         "ProgManagementFlag=4\r\nOpenSelectSystem=1")
    {
        const std::string strProgram = strRoot + "/prog/";
        Write(strProgram + "CptSystem.ini", "\xEF\xBB\xBF[CommonSet]\r\nProgManagementFlag=4\r\nOpenSelectSystem=1\r\n"
                                            "[QvsPrgMent]\r\nLogOut=0\r\nItemLinkShowFlag=1\r\n"
                                            "UsedFlag=1,1,1,1,0,0,0,0\r\n");
        Write(strProgram + "CptItemLink.ini", "[SYSTEM]\r\nInterfaceType=2\r\n");
        // QImage::save does not create folders, so this one has to exist before the pictures are
        // saved.
        std::filesystem::create_directories(strProgram + "Skin/Btn");
        for (const char* pszLine : {"T1A", "T1B", "T2A", "T2B"})
            for (const char* pszPart : {"01", "02"}) {
                QImage image(28, 16, QImage::Format_ARGB32);
                image.fill(qRgb(30, 120, 200));
                image.save(QString::fromStdString(strProgram + "Skin/Btn/系統表示_" + pszLine + "_" + pszPart + ".png"));
            }
        std::string strLinks;
        for (int i = 0; i < kProgrammes; ++i) {
            const std::string strFolder = strRoot + "/root/D/SC/" + Name(i);
            std::filesystem::create_directories(strFolder);
            Write(strFolder + "/QVS.MST", "QvsProgramTitle=\"" + Name(i) + "\"\r\nSetProgramVisible=1\r\n"
                                          "ProgSystemFlag=1,0,1,0,0,0,0,0\r\nSetTemplate=\r\n");
            char sz[96];
            // Programme 7 gets the number 0001007 and the name P0007. A line is 46 characters long
            // with its line end, well inside the buffer.
            std::snprintf(sz, sizeof sz, "%07d,0001,\"%s\",1,1,0,1,0,0,0,0,0,D:\\SC\r\n", 1000 + i, Name(i).c_str());
            strLinks += sz;
        }
        Write(strRoot + "/root/D/SC/ITEMLINK.DAT", strLinks);
        engine.Initialize(u"bench");
        engine.SetMode(1);
    }
};

void BM_QvsSetProgramInfo(benchmark::State& state)
{
    EnsureBenchApplication();
    KwFontSetup();
    // Google Benchmark may call this function several times while it settles the iteration count.
    // The store is then written anew each time, but outside the timed loop.
    CListStore store;
    QvsInstallSelectWindowFactory();
    size_t nRows = 0;
    // Queued before the window opens, because ScSelectOpen returns only after the window is
    // closed; the event loop running meanwhile calls the lambda. The captured references stay
    // valid, since the locals outlive that call.
    QTimer::singleShot(0, [&] {
        auto* pWindow = dynamic_cast<CProgrammeSelectWindow*>(store.engine.GetOpenWindow(4));
        if (pWindow == nullptr) return;
        for (auto _ : state) {
            pWindow->SetProgramInfo(CString());
            nRows = pWindow->m_pProgramList->m_arrItem.size();
        }
        // Closing ends the wait in ScSelectOpen below. It comes after the timing loop, so it is
        // not measured.
        pWindow->window()->close();
    });
    store.engine.ScSelectOpen();
    // Each pass overwrites nRows, so this checks the last rebuild. It is still 0 if the timing
    // loop never ran, and that is reported as an error too.
    if (nRows != kProgrammes) state.SkipWithError("the list did not show every programme");
}
BENCHMARK(BM_QvsSetProgramInfo)->Unit(benchmark::kMillisecond);

// The same files read once by the library's own loaders, called plainly.
void BM_QvsSetProgramInfoLoaderReads(benchmark::State& state)
{
    CListStore store;
    int nRead = 0;
    for (auto _ : state) {
        // Restarted in each pass, so that the check at the end sees the count of one pass and not
        // a running total.
        nRead = 0;
        for (int i = 0; i < kProgrammes; ++i) {
            CQVSProgramDataEnv master;
            master.SetEngine(&store.engine);
            // The first path is the folder of all programmes, the second that of one programme,
            // such as D:\SC\P0007. Engine and paths must both be set before Load.
            master.SetPaths(u"D:\\SC\\", CString(u"D:\\SC\\") + CString(Name(i).c_str()));
            nRead += master.Load();
        }
        CItemCoopeRation links;
        links.SetEngine(&store.engine);
        links.m_strItemLinkFolder = u"D:\\SC\\";
        nRead += links.Load();
        benchmark::DoNotOptimize(nRead);
    }
    // The results of Load are summed, so the check holds when each of the 501 loads returns 1.
    if (nRead != kProgrammes + 1) state.SkipWithError("a file was not read");
}
BENCHMARK(BM_QvsSetProgramInfoLoaderReads)->Unit(benchmark::kMillisecond);

// The same files, each read whole once with the standard library.
void BM_QvsSetProgramInfoPlainReads(benchmark::State& state)
{
    CListStore store;
    const std::string strBase = store.strRoot + "/root/D/SC/";
    size_t nBytes = 0;
    for (auto _ : state) {
        nBytes = 0;
        for (int i = 0; i < kProgrammes; ++i) {
            // Binary mode keeps the bytes as they are on disk, with no line-end conversion on any
            // platform.
            std::ifstream in(strBase + Name(i) + "/QVS.MST", std::ios::binary);
            std::ostringstream ss;
            ss << in.rdbuf();
            // str() returns a copy of the text, so each file's figure holds one extra copy in
            // memory besides the read.
            nBytes += ss.str().size();
        }
        std::ifstream in(strBase + "ITEMLINK.DAT", std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        nBytes += ss.str().size();
        // Keeps the compiler from dropping the reads as unused work.
        benchmark::DoNotOptimize(nBytes);
    }
}
BENCHMARK(BM_QvsSetProgramInfoPlainReads)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
