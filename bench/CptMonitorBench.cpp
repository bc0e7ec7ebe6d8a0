// The preview monitor's frame copy: ShowFrameImage of a 3840 x 2160 frame
// that the editor left in the frame memory (mutex, mapping, copy, the
// output's Draw on the recording output, which keeps no copy here), and a
// plain memcpy of the same bytes between two buffers already touched.
// And the whole road of a 1920 x 1080 frame on the real output manager
// over the built-in renderer: from ShowFrameImage to the picture view's
// presenter receiving it, as a share of the 16.68 ms frame period; frames
// back to back, and each after the last one stayed shown 400 ms (the
// render loop resting on the still picture); on the road this machine's
// renderer choice gives, and with the render library forced, the anchor;
// and the processor the monitor takes while it holds the last picture.
// And a stood-by 2D caption's 2 s wipe from the left, taken: the pictures
// of the wipe the view receives a second, how long the wipe took, the
// time from TAKE to its first picture and the fewest pictures a wipe
// showed, on the road the choice gives, with the render library forced
// (the anchor) and with the software path forced, on an idle machine and
// with half its cores kept busy.
// And a 2D caption's 2 s wipe after a 3D caption, all stood by under one
// path as the editor's effect preview stands them by: on a fresh monitor
// (the anchor), after a 3D caption was taken and cleared, and taken while
// the 3D caption is still on air; from TAKE to the wipe's first picture,
// the wipe's time, and the processor the monitor takes while it holds the
// 2D caption.

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "editor/frame/MonitorRecords.h"
#include "platform/MessageTarget.h"
#include "platform/NamedSegment.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/tests/FlatPictureScene.h"
#include "tools/CptMonitor/CptMonitorCore.h"

namespace {

// A row's renderer setting: 0 absent (auto), 1 the library, 2 soft.
const char16_t* Setting(int64_t nRow) { return nRow == 1 ? u"libLumora3DRender.so" : nRow == 2 ? u"soft" : nullptr; }

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr size_t kBytes = static_cast<size_t>(kWidth) * kHeight * 4;

// The output of the bench: Draw takes the frame and does nothing with it.
class CQuietOutput : public CRecordingMonitorOutput {
public:
    int64_t Draw(int, CKWFrameBuffer*) override { return 1; }
};

void BM_MonitorFrameCopy(benchmark::State& state)
{
    setenv(kw::kObjectNamespaceVariable, ("bench-cptmonitor-" + std::to_string(getpid())).c_str(), 1);
    CQuietOutput output;
    CCptMonitorCore core(output, CString(u"/nonexistent-cptmonitor-bench/"));
    core.CreateFrameMemory();
    const HWND h = reinterpret_cast<HWND>(1);
    core.SetUpOutput(h, h, h, h);
    {
        CKwSharedMemory editor;
        editor.OpenFileMapping(MONITOR_MEMORY_NAME);
        auto* p = static_cast<uint8_t*>(editor.MapViewOfFile(FILE_MAP_WRITE, 0, kBytes));
        for (size_t i = 0; i < kBytes; ++i) p[i] = static_cast<uint8_t>(i * 7);
        editor.UnmapViewOfFile(p);
    }
    core.ShowFrameImage(kWidth, kHeight);
    for (auto _ : state) benchmark::DoNotOptimize(core.ShowFrameImage(kWidth, kHeight));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_MonitorFrameCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainFrameMemcpy(benchmark::State& state)
{
    std::vector<uint8_t> from(kBytes, 7), to(kBytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_PlainFrameMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void BM_MonitorDrawToPresent(benchmark::State& state)
{
    constexpr int w = 1920, h = 1080, pw = 384, ph = 216;
    setenv(kw::kObjectNamespaceVariable, ("bench-cptmonitor-" + std::to_string(getpid())).c_str(), 1);
    if (!KwGLIsAvailable()) {
        state.SkipWithError("no GL");
        return;
    }
    std::mutex cs;
    std::condition_variable cv;
    uint32_t nShown = 0;  // guarded by cs: the centre pixel of the last picture
    const auto target = [] { return KwCreateMessageTarget(u"MonitorBench", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; }); };
    const HWND hPicture = target(), hScope = target(), hMain = target(), hStop = target();
    KwGLSetPresenter(hPicture, pw, ph, [&](const uint8_t* p, int nWidth, int nHeight) {
        uint32_t c = 0;
        std::memcpy(&c, p + (size_t(nHeight / 2) * nWidth + nWidth / 2) * 4, 4);
        std::lock_guard lock(cs);
        nShown = c | 0xFF000000u;
        cv.notify_all();
    });
    {
        // The road the setting's absence chooses on this machine, the
        // render library forced (the anchor), or (2) the software path
        // forced (the software render library 2 in the library's place).
        std::unique_ptr<IMonitorOutput> pOutput = MakeVacMonitorOutput(Setting(state.range(1)));
        CCptMonitorCore core(*pOutput, CString(u"/nonexistent-cptmonitor-bench/"));
        core.CreateFrameMemory();
        core.SetUpOutput(hMain, hStop, hPicture, hScope);
        core.ApplyStartPictures();
        CKwSharedMemory editor;
        editor.OpenFileMapping(MONITOR_MEMORY_NAME);
        auto* p = static_cast<uint32_t*>(editor.MapViewOfFile(FILE_MAP_WRITE, 0, size_t(w) * h * 4));
        double dMs = 0, dWindowMs = 0;
        int nFrames = 0;
        bool bFailed = p == nullptr || !core.HasOutput();
        for (auto _ : state) {
            if (bFailed) break;
            state.PauseTiming();
            // Each frame another opaque colour, so its picture is told apart.
            const uint32_t c = 0xFF000000u | ((uint32_t(nFrames) * 0x3B2F17u + 0x402010u) & 0xFFFFFFu);
            std::fill(p, p + size_t(w) * h, c);
            // The previous picture stays shown for the argument's ms first
            // (0: frames back to back), as the editor's pictures come
            // while the operator edits.
            std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
            state.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            if (!core.ShowFrameImage(w, h)) bFailed = true;
            dWindowMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            std::unique_lock lock(cs);
            if (!cv.wait_for(lock, std::chrono::seconds(10), [&] { return nShown == c; })) bFailed = true;
            dMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            ++nFrames;
        }
        if (bFailed) state.SkipWithError("the frame did not reach the presenter");
        else if (nFrames > 0) {
            state.counters["of_16.68ms"] = dMs / nFrames / 16.68;
            // How long the window thread waited in ShowFrameImage.
            state.counters["window_ms"] = dWindowMs / nFrames;
            // The last picture held still: the process's processor time
            // over 2 s, after 1 s for the render loop to come to rest, as
            // a share of one core.
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const double dCpu0 = ProcessCpuSeconds();
            std::this_thread::sleep_for(std::chrono::seconds(2));
            state.counters["still_cpu"] = (ProcessCpuSeconds() - dCpu0) / 2.0;
        }
        if (p) editor.UnmapViewOfFile(p);
        core.Close(CMonitorPlacement{});
        pOutput.reset();
    }
    KwGLSetPresenter(hPicture, pw, ph, nullptr);
    for (HWND hWnd : {hPicture, hScope, hMain, hStop}) DestroyWindow(hWnd);
}
BENCHMARK(BM_MonitorDrawToPresent)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(30)
    ->ArgNames({"rest_ms", "library"})
    ->Args({0, 0})
    ->Args({400, 0})
    ->Args({0, 1})
    ->Args({400, 1})
    ->Args({0, 2})
    ->Args({400, 2});

// Threads that spin until the object goes.
class CBusyCores {
public:
    explicit CBusyCores(unsigned int n)
    {
        for (unsigned int i = 0; i < n; ++i)
            m_threads.emplace_back([this] {
                uint64_t x = 1;
                while (!m_bStop.load(std::memory_order_relaxed)) x = x * 6364136223846793005u + 1;
                benchmark::DoNotOptimize(x);
            });
    }
    ~CBusyCores()
    {
        m_bStop = true;
        for (std::thread& t : m_threads) t.join();
    }

private:
    std::atomic<bool> m_bStop {false};
    std::vector<std::thread> m_threads;
};

// A 1920 x 1080 32-bit Targa of one colour all over (0: transparent).
void WriteFlatTarga(const std::filesystem::path& path, uint32_t argb)
{
    constexpr int w = 1920, h = 1080;
    std::vector<uint8_t> tga(18 + size_t(w) * h * 4);
    tga[2] = 2, tga[12] = w & 0xFF, tga[13] = w >> 8, tga[14] = h & 0xFF, tga[15] = h >> 8, tga[16] = 32, tga[17] = 8;
    for (size_t i = 18; i < tga.size(); i += 4) std::memcpy(&tga[i], &argb, 4);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));
}

// The picture view and the monitor's other windows: the view keeps, of
// the newest picture, how many columns of its middle row show one colour
// (red or green), for the window thread, which paints it at its next
// round, as the monitor's picture view does.
class CBenchWindows {
public:
    static constexpr int pw = 384, ph = 216;
    explicit CBenchWindows(bool bGreen)
    {
        KwGLSetPresenter(hPicture, pw, ph, [this, bGreen](const uint8_t* p, int nWidth, int nHeight) {
            int n = 0;
            for (int x = 0; x < nWidth; ++x) {
                const uint8_t* q = p + (size_t(nHeight / 2) * nWidth + x) * 4;
                n += (bGreen ? q[1] : q[2]) > 200 && (bGreen ? q[2] : q[1]) < 50 && q[0] < 50;
            }
            std::lock_guard lock(m_cs);
            m_nPresented = n;
        });
    }
    ~CBenchWindows()
    {
        KwGLSetPresenter(hPicture, pw, ph, nullptr);
        for (HWND hWnd : {hPicture, hScope, hMain, hStop, hPlayout}) DestroyWindow(hWnd);
    }
    // The newest picture's columns; -1 when none came since the last look.
    int Take()
    {
        std::lock_guard lock(m_cs);
        return std::exchange(m_nPresented, -1);
    }
    static HWND Target() { return KwCreateMessageTarget(u"MonitorBench", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; }); }
    const HWND hPicture = Target(), hScope = Target(), hMain = Target(), hStop = Target(), hPlayout = Target();

private:
    std::mutex m_cs;
    int m_nPresented = -1;  // guarded by m_cs
};

void BM_MonitorStoodByWipe(benchmark::State& state)
{
    constexpr int pw = CBenchWindows::pw;
    setenv(kw::kObjectNamespaceVariable, ("bench-cptmonitor-" + std::to_string(getpid())).c_str(), 1);
    if (!KwGLIsAvailable()) {
        state.SkipWithError("no GL");
        return;
    }
    // The caption: opaque red over the whole frame.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("bench-cptmonitor-wipe-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    WriteFlatTarga(folder / "A001-HD.tga", 0xFFFF0000u);
    // Half the machine's cores kept busy (argument 1), as other programs
    // keep them on an operator's machine.
    CBusyCores busy(state.range(1) != 0 ? std::max(1u, std::thread::hardware_concurrency() / 2) : 0);
    CBenchWindows windows(false);
    const HWND hPicture = windows.hPicture, hScope = windows.hScope, hMain = windows.hMain, hStop = windows.hStop,
               hPlayout = windows.hPlayout;
    const auto takePresented = [&] { return windows.Take(); };
    {
        // Row 2: the software path forced.
        std::unique_ptr<IMonitorOutput> pOutput = MakeVacMonitorOutput(Setting(state.range(0)));
        CCptMonitorCore core(*pOutput, CString(u"/nonexistent-cptmonitor-bench/"));
        core.CreateFrameMemory();
        core.SetUpOutput(hMain, hStop, hPicture, hScope);
        core.ApplyStartPictures();
        core.SetSkip(state.range(2) != 0);
        VYR_EVENT_INFO event{};
        std::memcpy(event.FileName, "A001.TGA", 8);
        event.SizeCode = 2;
        event.InEffect.Type = 5;  // wipe
        event.InEffect.Pattern = 1;
        event.InEffect.Speed = 120;  // fields: 2 s
        MONITOR_DRAW_PREVIEW_RECORD record{};
        std::memcpy(record.EventInfo, &event, sizeof event);
        KwCopyMonitorText(record.szPath, CString((folder / "A001.DAT").c_str()).GetString());
        using Clock = std::chrono::steady_clock;
        double dSeconds = 0, dFirstMs = 0, dWorstFirstMs = 0;
        int nWiped = 0, nFewest = 1 << 30;
        bool bFailed = !core.HasOutput();
        // The window thread's rounds until done() or the time-out: the
        // newest picture the view was given, then the state refresh of
        // the 10 ms timer and the meters. fnPicture sees each picture that differs from
        // the one shown.
        int nShown = -1;
        const auto rounds = [&](std::chrono::seconds timeout, const auto& fnPicture, const auto& done) {
            const Clock::time_point tEnd = Clock::now() + timeout;
            for (Clock::time_point t = Clock::now(); t < tEnd; t += std::chrono::milliseconds(10)) {
                const int n = takePresented();
                if (n >= 0 && n != nShown) fnPicture(n);
                if (n >= 0) nShown = n;
                if (done()) return true;
                core.RefreshOutputState();
                core.RefreshMeters();
                std::this_thread::sleep_until(t + std::chrono::milliseconds(10));
            }
            return false;
        };
        for (auto _ : state) {
            if (bFailed) break;
            state.PauseTiming();
            core.OnCommand(IDC_MONITOR_CLEAR);
            core.OnCopyData(hPlayout, COPYDATASTRUCT{COPYDATA_MONITOR_CAPTO, sizeof record, &record});
            const auto none = [](int) {};
            if (!rounds(std::chrono::seconds(30), none, [&] { return core.m_caption.nState == MonitorStateReady && nShown == 0; })) {
                bFailed = true;
                break;
            }
            state.ResumeTiming();
            const Clock::time_point t0 = Clock::now();
            Clock::time_point tFirst = t0;
            int nPictures = 0;
            core.OnCommand(IDC_MONITOR_TAKE);
            if (!rounds(std::chrono::seconds(60), [&](int) { if (nPictures++ == 0) tFirst = Clock::now(); },
                        [&] { return nShown == pw; }))
                bFailed = true;
            const Clock::time_point tEnd = Clock::now();
            dSeconds += std::chrono::duration<double>(tEnd - tFirst).count();
            const double dFirst = std::chrono::duration<double, std::milli>(tFirst - t0).count();
            dFirstMs += dFirst;
            dWorstFirstMs = std::max(dWorstFirstMs, dFirst);
            nWiped += nPictures;
            nFewest = std::min(nFewest, nPictures);
        }
        if (bFailed) state.SkipWithError("the wipe did not reach the presenter");
        else if (dSeconds > 0) {
            const double n = double(state.iterations());
            // Pictures the window thread painted a second, from the
            // wipe's first picture to its last.
            state.counters["pictures_a_s"] = nWiped / dSeconds;
            state.counters["fewest_pictures"] = nFewest;
            // From TAKE to the wipe's first picture, and from that to its last.
            state.counters["first_ms"] = dFirstMs / n;
            state.counters["worst_first_ms"] = dWorstFirstMs;
            state.counters["wipe_s"] = dSeconds / n;
        }
        core.Close(CMonitorPlacement{});
        pOutput.reset();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MonitorStoodByWipe)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->ArgNames({"road", "busy", "skip"})
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({0, 0, 1})
    ->Args({0, 1, 1})
    ->Args({1, 0, 0})
    ->Args({1, 1, 1})
    ->Args({2, 0, 0})
    ->Args({2, 1, 0});

void BM_MonitorFlatAfter3D(benchmark::State& state)
{
    constexpr int pw = CBenchWindows::pw;
    // 0 a fresh monitor, 1 after a 3D caption taken and cleared, 2 taken
    // while the 3D caption is on air.
    const int64_t nRow = state.range(0);
    setenv(kw::kObjectNamespaceVariable, ("bench-cptmonitor-" + std::to_string(getpid())).c_str(), 1);
    if (!KwGLIsAvailable()) {
        state.SkipWithError("no GL");
        return;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("bench-cptmonitor-3d-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The 2D caption is green all over.
    CBenchWindows windows(true);
    using Clock = std::chrono::steady_clock;
    double dFirstMs = 0, dWorstFirstMs = 0, dWipeS = 0, dHeld = 0;
    bool bFailed = false;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<IMonitorOutput> pOutput = MakeVacMonitorOutput();
        CCptMonitorCore core(*pOutput, CString(u"/nonexistent-cptmonitor-bench/"));
        core.CreateFrameMemory();
        core.SetUpOutput(windows.hMain, windows.hStop, windows.hPicture, windows.hScope);
        core.ApplyStartPictures();
        // The window thread's rounds (the 10 ms timer's refresh) until
        // done, at most 60 s; fnPicture sees each new picture's columns.
        const auto rounds = [&](const auto& fnPicture, const auto& done) {
            const Clock::time_point tEnd = Clock::now() + std::chrono::seconds(60);
            for (Clock::time_point t = Clock::now(); t < tEnd; t += std::chrono::milliseconds(10)) {
                if (const int n = windows.Take(); n >= 0) fnPicture(n);
                if (done()) return true;
                core.RefreshOutputState();
                std::this_thread::sleep_until(t + std::chrono::milliseconds(10));
            }
            return false;
        };
        const auto none = [](int) {};
        const auto inState = [&](int nState) { return [&core, nState] { return core.m_caption.nState == nState; }; };
        const auto standBy = [&](const char* pszFile, int nInEffect) {
            VYR_EVENT_INFO event{};
            std::memcpy(event.FileName, pszFile, std::strlen(pszFile));
            event.SizeCode = 2;
            event.InEffect.Type = nInEffect;
            event.InEffect.Pattern = 1;
            event.InEffect.Speed = 120;  // fields: 2 s
            MONITOR_DRAW_PREVIEW_RECORD record{};
            std::memcpy(record.EventInfo, &event, sizeof event);
            KwCopyMonitorText(record.szPath, CString((folder / "temp.dat").c_str()).GetString());
            core.OnCopyData(windows.hPlayout, COPYDATASTRUCT{COPYDATA_DRAW_PREVIEW, sizeof record, &record});
        };
        bFailed = !core.HasOutput();
        if (!bFailed && nRow != 0) {
            // The 3D caption: red over the middle of the frame, its flat
            // picture transparent.
            bFailed = !SaveFlatPictureScene((folder / "temp.lm3d").string(), 0xFFFF0000u, -320, -180, 320, 180);
            WriteFlatTarga(folder / "temp-HD.tga", 0);
            standBy("temp.lm3d", 0);
            bFailed = bFailed || !rounds(none, inState(MonitorStateReady));
            if (!bFailed) core.OnCommand(IDC_MONITOR_TAKE);
            bFailed = bFailed || !rounds(none, inState(MonitorStateWait));
            if (!bFailed && nRow == 1) {
                core.OnCommand(IDC_MONITOR_CLEAR);
                bFailed = !rounds(none, inState(MonitorStateIdle));
            }
        }
        WriteFlatTarga(folder / "temp-HD.tga", 0xFF00FF00u);
        if (!bFailed) standBy("temp-HD.tga", 5);
        bFailed = bFailed || !rounds(none, inState(MonitorStateReady));
        if (bFailed) {
            state.ResumeTiming();
            break;
        }
        state.ResumeTiming();
        const Clock::time_point t0 = Clock::now();
        Clock::time_point tFirst {}, tWhole {};
        core.OnCommand(IDC_MONITOR_TAKE);
        bFailed = !rounds([&](int n) {
            if (n > 0 && tFirst == Clock::time_point {}) tFirst = Clock::now();
            if (n == pw) tWhole = Clock::now();
        }, [&] { return tWhole != Clock::time_point {}; });
        state.PauseTiming();
        if (!bFailed) {
            const double dFirst = std::chrono::duration<double, std::milli>(tFirst - t0).count();
            dFirstMs += dFirst;
            dWorstFirstMs = std::max(dWorstFirstMs, dFirst);
            dWipeS += std::chrono::duration<double>(tWhole - tFirst).count();
            // The 2D caption held: the processor over 2 s of the window's
            // rounds, after 1 s for what the wipe left to settle.
            rounds(none, [t = Clock::now() + std::chrono::seconds(1)] { return Clock::now() >= t; });
            const double dCpu0 = ProcessCpuSeconds();
            const Clock::time_point tHeld = Clock::now();
            rounds(none, [t = tHeld + std::chrono::seconds(2)] { return Clock::now() >= t; });
            dHeld += (ProcessCpuSeconds() - dCpu0) / std::chrono::duration<double>(Clock::now() - tHeld).count();
        }
        core.Close(CMonitorPlacement{});
        pOutput.reset();
        state.ResumeTiming();
        if (bFailed) break;
    }
    if (bFailed) state.SkipWithError("the 2D caption did not reach the presenter");
    else {
        const double n = double(state.iterations());
        state.counters["first_ms"] = dFirstMs / n;
        state.counters["worst_first_ms"] = dWorstFirstMs;
        state.counters["wipe_s"] = dWipeS / n;
        state.counters["held_cores"] = dHeld / n;
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MonitorFlatAfter3D)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->ArgNames({"after_3d"})
    ->Arg(0)
    ->Arg(1)
    ->Arg(2);

} // namespace

BENCHMARK_MAIN();
