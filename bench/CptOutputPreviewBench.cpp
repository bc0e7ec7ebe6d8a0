// The output program's preview of a 2D caption as it plays: a window
// output opened as the preview opens its own (HD, the preview's window,
// the render library beside the program), given a 1920 x 1080 caption
// that differs at every pixel wiping in from the left over 600 frames,
// and left to run free as the preview does. Each iteration takes the next
// field the window is handed, as the preview's view takes it (the
// software renderer's frame message and its copy of the frame, or GL's
// picture through the window's presenter); fields_s is their rate (the
// renderer's pace is 59.94 a second), cpu_ms_field the process's
// processor time a field. BM_PreviewWipe/0 runs on the default renderer
// choice ("auto": on a software rasteriser the software renderer draws
// such a caption); its anchor in the same run, /1, on the render library
// over GL forced by Output/Renderer.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "bench/RendererSetting.h"
#include "platform/MessageTarget.h"
#include "platform/gl/KwPlatformGL.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrRecords.h"
#include "system/output/KwOutputInterfaceWnd.h"
#include "system/output/soft/KwSoftRender.h"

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

// GL's pictures as the window's presenter hands them over.
struct CPresented {
    std::mutex cs;
    std::condition_variable cv;
    int nFrames = 0;
};

void BM_PreviewWipe(benchmark::State& state)
{
    static CRoot root;
    const bool bLibrary = state.range(0) == 1;
    KwBenchSetRendererSetting(bLibrary ? u"libLumora3DRender.so" : u"");
    // The preview's view: a window of this thread, GL's pictures at its size.
    const HWND hView =
        KwCreateMessageTarget(u"KwPreviewBench", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    static CPresented s_presented;
    s_presented.nFrames = 0;
    KwGLSetPresenter(hView, 640, 360, [](const uint8_t*, int, int) {
        std::lock_guard lock(s_presented.cs);
        ++s_presented.nFrames;
        s_presented.cv.notify_all();
    });
    int nLevel = 0, nFlush = 0;
    {
        CKwOutputInterfaceWnd out(nLevel, nFlush);
        if (out.Open(0x10002, 0, reinterpret_cast<HWND>(intptr_t(0x7A01)), hView,
                     reinterpret_cast<HWND>(intptr_t(0x7A03)), reinterpret_cast<HWND>(intptr_t(0x7A04))) != 0) {
            state.SkipWithError("the output does not open");
            DestroyWindow(hView);
            return;
        }
        auto* pSoft = dynamic_cast<CKwSoftRender*>(out.Get3DRender());
        state.SetLabel(pSoft ? "software renderer" : "render library");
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
            dynamic_cast<CKwSoftRender*>(out.Get3DRender()) != pSoft) {
            state.SkipWithError("the wipe does not play on the renderer it opened on");
            DestroyWindow(hView);
            return;
        }
        CKWFrameBuffer frame;
        // The next field the window is handed; false when none comes.
        const auto nextField = [&] {
            if (!pSoft) {
                std::unique_lock lock(s_presented.cs);
                const int nTarget = s_presented.nFrames + 1;
                return s_presented.cv.wait_for(lock, std::chrono::seconds(5),
                                               [&] { return s_presented.nFrames >= nTarget; });
            }
            MSG msg;
            while (KwWaitMessage(5000))
                while (PeekMessage(&msg, hView, 0, 0, PM_REMOVE))
                    if (msg.message == CKwSoftRender::FrameMessage() && pSoft->GetWindowFrame(int(msg.wParam), &frame))
                        return true;
            return false;
        };
        for (int i = 0; i < 4; ++i) nextField();
        const double dCpuFrom = CpuSeconds();
        for (auto _ : state)
            if (!nextField()) {
                state.SkipWithError("no field within 5 s");
                break;
            }
        const double dFields = double(state.iterations());
        state.counters["fields_s"] = benchmark::Counter(dFields, benchmark::Counter::kIsRate);
        state.counters["cpu_ms_field"] = (CpuSeconds() - dCpuFrom) * 1000.0 / std::max(1.0, dFields);
        out.Close();
    }
    KwGLSetPresenter(hView, 1, 1, {});
    DestroyWindow(hView);
}
BENCHMARK(BM_PreviewWipe)->Arg(0)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewWipe)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
