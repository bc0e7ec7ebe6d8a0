// A host's first open of a 3D caption through the render library's
// exports: each sample a fresh host (bench_vyrrender_first_open_child,
// beside this program) that loads libVyrRender64.so by path, initialises
// it and opens a scene-store caption whose scene is one red picture,
// taking its first picture at 1920 x 1080. The time is that of the open
// with its first picture, which starts the render library over GL (its
// threads, contexts and the texture capacity its scenes are told);
// "start_ms" is the load and initialisation before it. The anchor: the
// same host opening a 2D still caption (the software renderer's).

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "scene3d/tests/RedScene.h"
#include "system/base/VyrFiles.h"

extern char** environ;

namespace {

std::u16string U(const std::string& s) { return kw::Utf8ToUtf16(s); }

struct CFiles {
    std::string strRoot, strFolder;

    void Item(const std::string& strBase, const std::string& strFile)
    {
        VYR_EVENT_INFO_W info{};
        const std::u16string strName = U(strFile);
        std::copy(strName.begin(), strName.end(), info.FileName);
        info.SizeCode = 2;
        info.AnimeStartWaitMode = 2;
        CVyrFiles::SaveEventInfo(U(strFolder + strBase + ".dat").c_str(), &info);
        std::ofstream(strFolder + strBase + ".qvo", std::ios::binary);
    }
    CFiles()
    {
        strRoot = "/tmp/bench_vyrfirst." + std::to_string(::getpid());
        strFolder = strRoot + "/Caption/A/001/";
        std::filesystem::create_directories(strFolder);
        ::setenv("KW_ROOT", strRoot.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (strRoot + "/config").c_str(), 1);
        ::setenv("HOME", strRoot.c_str(), 1);
        KwSaveRedScene(U(strFolder + "D001.lm3d"));
        Item("D001", "D001.lm3d");
        CKWFrameBuffer fb(1920, 1080, 1);
        fb.ClearCol(0);
        CImgFile img;
        img.SaveImage(&fb, U(strFolder + "D001-HD.tga").c_str());
        fb.ClearCol(0xFF2040C0);
        img.SaveImage(&fb, U(strFolder + "S001-HD.tga").c_str());
        Item("S001", "S001-HD.tga");
    }
    ~CFiles() { std::filesystem::remove_all(strRoot); }
};

CFiles& Files()
{
    static CFiles s_files;
    return s_files;
}

// One fresh host on the caption: its figures, false when it failed.
bool RunHost(const std::string& strCaption, double* pStart, double* pOpen)
{
    const std::string strChild =
        (std::filesystem::path(KW_BENCH_DIR) / "bench_vyrrender_first_open_child").string();
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args{strChild, KW_VYRRENDER64_PATH, strCaption};
    std::vector<char*> argv;
    for (std::string& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int nSpawn = posix_spawn(&pid, strChild.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    close(fds[0]);
    if (nSpawn != 0) return false;
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0) return false;
    return std::sscanf(out.c_str(), "start=%lf open=%lf", pStart, pOpen) == 2;
}

void FirstOpen(benchmark::State& state, const char* pszBase)
{
    const std::string strCaption = Files().strFolder + pszBase + ".qvo";
    double dStartSum = 0;
    for (auto _ : state) {
        double dStart = 0, dOpen = 0;
        if (!RunHost(strCaption, &dStart, &dOpen)) {
            state.SkipWithError("the host failed");
            return;
        }
        state.SetIterationTime(dOpen / 1000.0);
        dStartSum += dStart;
    }
    state.counters["start_ms"] = benchmark::Counter(dStartSum, benchmark::Counter::kAvgIterations);
}

void BM_VyrRenderFirstOpen3D(benchmark::State& state) { FirstOpen(state, "D001"); }
void BM_VyrRenderFirstOpen2D(benchmark::State& state) { FirstOpen(state, "S001"); }

} // namespace

BENCHMARK(BM_VyrRenderFirstOpen2D)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_VyrRenderFirstOpen3D)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

BENCHMARK_MAIN();
