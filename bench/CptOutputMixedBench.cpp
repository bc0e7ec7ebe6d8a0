// The output program's movie export of a caption as the editor saves and
// starts it (the scene writer's "temp" files, the program with the
// editor's command line): a band fading in on a 2D layer over a 3D layer
// whose box wipes in, some 210 frames at HD, the 3D layer drawn by the
// render library over GL (llvmpipe where no graphics device is). The
// anchor: a two-plane 2D layered caption as long, through the same
// program. Each iteration is the whole run of the program; counters: the
// frames ffprobe counts in the movie, fps and rt, the share of real time
// (frames per second over 30).

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchTempRoot.h"
#include "editor/tests/EditorCaptions.h"
#include "platform/CString.h"
#include "platform/WinPath.h"
#include "tools/CptOutput/tests/LayeredCaption.h"

extern char** environ;

namespace {

constexpr double kRealTimeFps = 30.0;

struct CRoot {
    CRoot() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    CBenchTempRoot root {"kwmixbench"};
};

CRoot& Root()
{
    static CRoot root;
    return root;
}

// The program's exit code, -1 when it could not be run.
int RunProgram(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (std::string& s : copy) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, copy[0].c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

// The frames of the movie as ffprobe counts them.
int CountedFrames(const std::string& strMovie)
{
    const std::string strOut = Root().root.Path() + "/frames.txt";
    std::vector<std::string> args{"/usr/bin/ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                  "-show_entries", "stream=nb_read_frames", "-of",
                                  "default=nokey=1:noprint_wrappers=1", "-o", strOut, strMovie};
    if (RunProgram(args) != 0) return 0;
    std::ifstream in(strOut);
    int n = 0;
    in >> n;
    return n;
}

void Export(benchmark::State& state, bool b3D)
{
    Root();
    const CString strFolder = b3D ? u"C:\\mix3d\\" : u"C:\\lay2d\\";
    const CString strSource = strFolder + (b3D ? u"temp.dat" : u"X001.dat");
    if (b3D) {
        // The band's fade of 60 fields and the box's wipe of 180.
        editorcaptions::CDocument document;
        document.MakeBandAndBox(60, 180);
        if (document.Save(strFolder) != 1) {
            state.SkipWithError("cannot save the caption");
            return;
        }
    } else if (!layeredcaption::Write(strFolder.GetString(), 2, 185)) {
        // As long as the 3D one: plane 2 waits 185 frames.
        state.SkipWithError("cannot write the caption");
        return;
    }
    CString strLine;
    strLine.Format(u",%d,%d,%s,%s,%d,0x%08X,%d,%d,%d,%d,%d,%d,%d,%d,%s,", 3, 0, strSource.GetString(),
                   u"D:\\out\\mix.MOV", 0, 0xFF000000u, 1, 1, 1920, 1080, 0, 0, 0, 0, u"00:00:00.00");
    const std::string strMovie = kw::MapPath(CString(u"D:\\out\\mix.mov"));
    for (auto _ : state) {
        std::filesystem::remove(strMovie);
        const int nExit = RunProgram({KW_CPTOUTPUT_PATH, strLine.ToUtf8()});
        if (nExit != 99) {
            state.SkipWithError(("the export ended with " + std::to_string(nExit)).c_str());
            return;
        }
    }
    const int nFrames = CountedFrames(strMovie);
    if (nFrames <= 0) {
        state.SkipWithError("no movie");
        return;
    }
    const double dFrames = double(nFrames) * double(state.iterations());
    state.counters["frames"] = nFrames;
    state.counters["fps"] = benchmark::Counter(dFrames, benchmark::Counter::kIsRate);
    state.counters["rt"] = benchmark::Counter(dFrames / kRealTimeFps, benchmark::Counter::kIsRate);
}

void BM_CptOutputMixedExport2D(benchmark::State& state) { Export(state, false); }
void BM_CptOutputMixedExport3D(benchmark::State& state) { Export(state, true); }

} // namespace

BENCHMARK(BM_CptOutputMixedExport2D)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_CptOutputMixedExport3D)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
