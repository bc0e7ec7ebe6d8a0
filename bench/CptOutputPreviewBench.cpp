// The output program's preview of a 2D caption as it plays: a window
// output opened as the preview opens its own (HD, the preview's window,
// the render library beside the program), given a 1920 x 1080 caption
// that differs at every pixel wiping in from the left over 600 frames,
// and left to run free as the preview does. Each iteration waits for the
// next field the renderer hands the window; fields_s is their rate (the
// preview shows 59.94 a second at most), cpu_ms_field the process's
// processor time a field. BM_PreviewWipe/0 runs on the default renderer
// choice ("auto": on a software rasteriser the software renderer draws
// such a caption); its anchor in the same run, /1, on the render library
// over GL forced by Output/Renderer.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/RendererSetting.h"
#include "platform/gl/KwPlatformGL.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrRecords.h"
#include "system/output/KwOutputInterfaceWnd.h"

namespace {

constexpr int W = 1920, H = 1080;


// A program folder with the render library beside the program, and a
// settings home of its own.
struct CRoot {
    CRoot()
    {
        char tmpl[] = "/tmp/kwpreviewbench.XXXXXX";
        if (::mkdtemp(tmpl)) strRoot = tmpl;
        std::filesystem::create_directories(strRoot + "/program");
        std::filesystem::create_symlink(KW_RENDER_LIBRARY, strRoot + "/program/libLumora3DRender.so");
        ::setenv("KW_PROGRAM_DIR", (strRoot + "/program").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (strRoot + "/config").c_str(), 1);
    }
    ~CRoot()
    {
        std::error_code ec;
        std::filesystem::remove_all(strRoot, ec);
    }
    std::string strRoot;
};

double CpuSeconds()
{
    rusage ru {};
    ::getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

void BM_PreviewWipe(benchmark::State& state)
{
    static CRoot root;
    const bool bLibrary = state.range(0) == 1;
    KwBenchSetRendererSetting(bLibrary ? u"libLumora3DRender.so" : u"");
    // The preview's view takes GL's pictures at its size.
    const HWND hView = reinterpret_cast<HWND>(intptr_t(0x7A02 + state.range(0)));
    static std::atomic<int> s_nPresented {0};
    s_nPresented = 0;
    KwGLSetPresenter(hView, 640, 360, [](const uint8_t*, int, int) { ++s_nPresented; });
    int nLevel = 0, nFlush = 0;
    {
        CKwOutputInterfaceWnd out(nLevel, nFlush);
        if (out.Open(0x10002, 0, reinterpret_cast<HWND>(intptr_t(0x7A01)), hView,
                     reinterpret_cast<HWND>(intptr_t(0x7A03)), reinterpret_cast<HWND>(intptr_t(0x7A04))) != 0) {
            state.SkipWithError("the output does not open");
            return;
        }
        const bool bSoft = KwIsSoftOutputRenderer(out.Get3DRender());
        state.SetLabel(bSoft ? "software renderer" : "render library");
        CKWFrameBuffer picture(W, H, 1);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                picture.GetBufferDWord()[y * W + x] =
                    0xFF000000u | DWORD(x * 5 % 256) << 16 | DWORD(y * 7 % 256) << 8 | DWORD((x + y) % 256);
        VYR_EVENT_EFFECT_W wipe {};
        wipe.Type = 2;
        wipe.Pattern = 1;
        wipe.Speed = 600;
        if (out.SetSlide(&wipe, 1, &picture, RECT {}) != 1 || out.PlaySlide(&wipe, 1) != 1 ||
            KwIsSoftOutputRenderer(out.Get3DRender()) != bSoft) {
            state.SkipWithError("the wipe does not play on the renderer it opened on");
            return;
        }
        CLumora3DRender* pRender = out.Get3DRender();
        pRender->WaitRendering(2, 5000);
        const int nPresentedFrom = s_nPresented;
        const double dCpuFrom = CpuSeconds();
        for (auto _ : state)
            if (pRender->WaitRendering(1, 5000) != 0) {
                state.SkipWithError("no field within 5 s");
                break;
            }
        const double dFields = double(state.iterations());
        state.counters["fields_s"] = benchmark::Counter(dFields, benchmark::Counter::kIsRate);
        state.counters["cpu_ms_field"] = (CpuSeconds() - dCpuFrom) * 1000.0 / std::max(1.0, dFields);
        if (!bSoft) state.counters["presented_s"] = benchmark::Counter(double(s_nPresented - nPresentedFrom), benchmark::Counter::kIsRate);
        out.Close();
    }
    KwGLSetPresenter(hView, 1, 1, {});
}
BENCHMARK(BM_PreviewWipe)->Arg(0)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewWipe)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
