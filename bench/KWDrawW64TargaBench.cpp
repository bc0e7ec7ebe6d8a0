// One 1920 x 1080 frame of an image sequence (a mark on a transparent
// ground, as the playout soak's sequence) read back from a file the
// system's own writer made, uncompressed (range 0) or run-length coded
// (range 1); the uncompressed frame also read on a core that a thread
// computing beside it keeps busy, as a caption's picture is stood by
// while renders run.

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/CodePage.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWTargaImage.h"

namespace {

// The calling thread and a spinning one on the one core the caller runs
// on, for the object's life.
class CBusyCore {
public:
    CBusyCore()
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(sched_getcpu(), &set);
        pthread_getaffinity_np(pthread_self(), sizeof m_old, &m_old);
        pthread_setaffinity_np(pthread_self(), sizeof set, &set);
        m_spinner = std::thread([this, set] {
            pthread_setaffinity_np(pthread_self(), sizeof set, &set);
            while (!m_bStop.load(std::memory_order_relaxed)) {
            }
        });
    }
    ~CBusyCore()
    {
        m_bStop = true;
        m_spinner.join();
        pthread_setaffinity_np(pthread_self(), sizeof m_old, &m_old);
    }

private:
    cpu_set_t m_old {};
    std::atomic<bool> m_bStop {false};
    std::thread m_spinner;
};

void BM_TargaLoadSequenceFrame(benchmark::State& state)
{
    std::string strFolder = (std::filesystem::temp_directory_path() / "kwtargabench.XXXXXX").string();
    if (!mkdtemp(strFolder.data())) {
        state.SkipWithError("no folder for the frame");
        return;
    }
    const std::filesystem::path path = std::filesystem::path(strFolder) / "frame.tga";
    const std::u16string strPath = kw::Utf8ToUtf16(path.string());
    CKWFrameBuffer frame(1920, 1080, 1);
    CKWFrameBuffer mark(480, 270, 1);
    mark.ClearCol(0xFF102030u);
    frame.FbCopy(&mark, 0, 0, 480, 270, 700, 360, 0);
    if (CKWTargaImage().SaveImage(strPath.c_str(), &frame, LONG(state.range(0))) != 0) {
        state.SkipWithError("the frame was not written");
    } else {
        std::unique_ptr<CBusyCore> pBusy;
        if (state.range(1) != 0) pBusy = std::make_unique<CBusyCore>();
        for (auto _ : state) {
            CKWFrameBuffer back;
            if (CKWTargaImage().LoadImg(strPath.c_str(), &back) != 0) {
                state.SkipWithError("the frame was not read");
                break;
            }
            benchmark::DoNotOptimize(back.GetBufferByte());
        }
        state.counters["file_bytes"] = double(std::filesystem::file_size(path));
    }
    std::error_code ec;
    std::filesystem::remove_all(strFolder, ec);
}

} // namespace

BENCHMARK(BM_TargaLoadSequenceFrame)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->ArgNames({"coded", "busy_core"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
