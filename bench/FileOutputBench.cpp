// The writing pass of a file output: a 1920 x 1080 caption drawn by the
// software renderer, captured and written at 30p (two renderer steps per
// frame) into uncompressed Targa stills and into PNG stills. Frames per
// second are the items per second; real time is 30.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/CodePage.h"
#include "system/base/Render3DService.h"
#include "system/output/KwOutputInterfaceWnd.h"
#include "system/output/soft/KwSoftRender.h"

namespace {

void WritingPass(benchmark::State& state, const char* pszExt)
{
    CKwSoftRender::Register();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kw_file_output_bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    int nLevel = 0, nFlush = 0;
    int64_t nCounter = 0;
    {
        CKwOutputInterfaceWnd out(nLevel, nFlush);
        out.SetFileOutputMode(1);
        if (out.Open(0x02, 0, nullptr, nullptr, nullptr, nullptr) != 0) {
            state.SkipWithError("no renderer");
            return;
        }
        CKWFrameBuffer caption(1920, 1080, 1);
        for (int y = 800; y < 1000; ++y)
            for (int x = 0; x < 1920; ++x) caption.GetBufferDWord()[size_t(y) * 1920 + size_t(x)] = 0xE0203080u + x;
        out.SetOutputFileActive(1);
        out.SetOutputFileCounterPtr(&nCounter);
        out.SetOutputFilePath(kw::Utf8ToUtf16((folder / (std::string("f%05d") + pszExt)).string()).c_str());
        out.InstantPut(0, &caption);
        if (out.OpenOutputFile() != 0) {
            state.SkipWithError("cannot open the output file");
            return;
        }
        for (auto _ : state) benchmark::DoNotOptimize(out.WaitNextFrame(1));
        out.CloseOutputFile();
        out.Close();
    }
    state.SetItemsProcessed(nCounter);
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK_CAPTURE(WritingPass, tga0, ".tga0")->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(WritingPass, png, ".png")->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
