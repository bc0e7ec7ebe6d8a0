// The real output program exporting an HD movie with the editor's command
// line, one whole run of the program per iteration: a caption of a 2D band
// fading in and a 3D box wiping in, saved as the editor saves it, and its
// anchor, the 2D layered caption of the same size (two planes fading in,
// the output program's own benchmark's caption) as long.
// Counters: frames (counted by ffprobe), fps, ms_f (wall milliseconds a
// frame, the program's start and end included) and rt, the share of real
// time (frames per second over 30). Run it on the cores to be measured,
// e.g. taskset -c 12,13.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/tests/EditorCaptions.h"
#include "platform/tests/BuiltBeside.h"
#include "platform/tests/RunProgramSupport.h"
#include "tools/CptOutput/tests/LayeredCaption.h"

namespace {

using namespace editorcaptions;

constexpr double kRealTimeFps = 30.0;
// The band's fade and the box's wipe, and the 2D caption's wait on its
// second plane: some 181 frames each.
constexpr int kFadeSpeed = 30, kWipeSpeed = 165, k2DWait = 155;

struct CRoot {
    CRoot()
    {
        char tmpl[] = "/tmp/kwcptmixbench.XXXXXX";
        if (::mkdtemp(tmpl)) strRoot = tmpl;
        ::setenv("KW_ROOT", (strRoot + "/root").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (strRoot + "/config").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::filesystem::create_directories(strRoot + "/root");
    }
    ~CRoot()
    {
        std::error_code ec;
        std::filesystem::remove_all(strRoot, ec);
    }
    std::string strRoot;
};

CRoot& Root()
{
    static CRoot root;
    return root;
}

int CountedFrames(const std::string& strMovie)
{
    const kwtest::CRunResult r = kwtest::RunProgram(
        "/usr/bin/ffprobe",
        {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries", "stream=nb_read_frames",
         "-of", "default=nokey=1:noprint_wrappers=1", strMovie},
        Root().strRoot + "/probe.txt");
    return r.bEnded ? std::atoi(r.out.c_str()) : 0;
}

void Run(benchmark::State& state, bool b3D)
{
    const std::string& strRoot = Root().strRoot;
    const CString strFolder = b3D ? u"C:\\mix3d\\" : u"C:\\lay2d\\";
    bool bSaved = false;
    if (b3D) {
        CDocument document;
        document.MakeBandAndBox(kFadeSpeed, kWipeSpeed);
        bSaved = document.Save(strFolder) == 1;
    } else {
        bSaved = layeredcaption::Write(strFolder.GetString(), 2, k2DWait);
    }
    if (!bSaved) {
        state.SkipWithError("cannot save the caption");
        return;
    }
    // The editor's line for an HD movie of the saved caption.
    CString strLine;
    strLine.Format(u",%d,%d,%s%s,%s,%d,0x%08X,%d,%d,%d,%d,%d,%d,%d,%d,%s,", 3, 0, strFolder.GetString(),
                   b3D ? u"temp.dat" : u"X001.dat", u"D:\\out\\mix.MOV", 0, 0xFF000000u, 1, 1, 1920, 1080, 0, 0, 0,
                   0, u"00:00:00.00");
    const std::string strMovie = kw::MapPath(CString(u"D:\\out\\mix.mov"));
    int nFrames = 0;
    double dSeconds = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(kw::MapPath(CString(u"D:\\out")));
        const auto t0 = std::chrono::steady_clock::now();
        const kwtest::CRunResult run = kwtest::RunProgram(kwtest::BuiltBeside("CptOutput"),
                                                          {"CptOutput", strLine.ToUtf8()}, strRoot + "/run.txt");
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!run.bEnded || run.dwExit != 99u) {
            state.SkipWithError(("the export ended with " + std::to_string(run.dwExit)).c_str());
            return;
        }
        state.PauseTiming();
        nFrames = CountedFrames(strMovie);
        state.ResumeTiming();
    }
    const double dRuns = double(state.iterations());
    state.counters["frames"] = nFrames;
    state.counters["ms_f"] = nFrames ? dSeconds * 1000 / dRuns / nFrames : 0;
    state.counters["fps"] = dSeconds > 0 ? nFrames * dRuns / dSeconds : 0;
    state.counters["rt"] = dSeconds > 0 ? nFrames * dRuns / dSeconds / kRealTimeFps : 0;
}

void BM_CptOutputBandAndBox3D(benchmark::State& state) { Run(state, true); }
void BM_CptOutputBandAndBox2D(benchmark::State& state) { Run(state, false); }

} // namespace

BENCHMARK(BM_CptOutputBandAndBox2D)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_CptOutputBandAndBox3D)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

BENCHMARK_MAIN();
