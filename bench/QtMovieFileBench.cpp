// Caption frames written through the movie host bridge to the real host:
// each iteration is one 1920 x 1080 frame (the byte reversal into the
// section, the request, the host's run-length coding and file write, the
// reply). Real time at 30p needs 30 frames a second or more.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "raster/KWFrameBuffer.h"
#include "system/output/MovieHostUse.h"
#include "system/videowriters/QtMovieFile.h"

namespace {

// A lower third on transparency: a band with a soft edge and text-like
// strokes that change from frame to frame.
void PaintCaption(CKWFrameBuffer& fb, int nFrame)
{
    const int w = int(fb.GetWidth()), h = int(fb.GetHeight());
    DWORD* p = fb.GetBufferDWord();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            DWORD v = 0;
            if (y >= 800 && y < 980 && x >= 120 && x < w - 120) {
                const bool bStroke = y >= 850 && y < 930 && ((x + nFrame * 4) / 9) % 5 < 2 && (x / 60) % 3 != 2;
                const DWORD a = y < 808 ? DWORD(0x20 * (y - 800)) : 0xE0;
                v = bStroke ? 0xFFFFFFFFu : a << 24 | 0x00203080u;
            }
            p[y * w + x] = v;
        }
}

void BM_QtMovieFileWriteRle(benchmark::State& state)
{
    constexpr int w = 1920, h = 1080, nPictures = 8;
    const std::string path = (std::filesystem::temp_directory_path() / "kw_qtmoviefile_bench.mov").string();
    std::vector<CKWFrameBuffer> pictures(nPictures);
    for (int i = 0; i < nPictures; ++i) {
        pictures[i].CreateFrameBuffer(w, h, 1);
        PaintCaption(pictures[i], i);
    }
    {
        CQtMovieFile movie;
        if (movie.OpenWriteMovie(CString(path), w, h, 0, 0, kQtCodecRle) != 1) {
            state.SkipWithError("movie not opened");
            return;
        }
        int n = 0;
        for (auto _ : state) {
            if (movie.WriteMovie(&pictures[n]) != 1) {
                state.SkipWithError("frame not written");
                break;
            }
            n = (n + 1) % nPictures;
        }
        movie.CloseMovie();
    }
    ReleaseMovieHost();
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QtMovieFileWriteRle)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
