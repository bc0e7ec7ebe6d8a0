// The control kit's picture resources, each loaded once per pass: through
// LoadPngResource (after the program's first load of each) and decoded
// from its bytes with the premultiplication LoadPngResource applies, which
// each load did before.

#include "bench/BenchQtApplication.h"
#include "editor/controls/PngResource.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/Resources.h"

#include <benchmark/benchmark.h>

#include <QDir>

#include <vector>

namespace {

// The resource files' names are read as decimal IDs; toUInt gives 0 for a name that is not a
// number. Both benchmarks call this before their timed loops, so listing the folder costs them
// nothing.
std::vector<UINT> PictureIds()
{
    EnsureBenchApplication();
    std::vector<UINT> ids;
    for (const QString& strName : QDir(QStringLiteral(":/PNG")).entryList(QDir::Files)) ids.push_back(strName.toUInt());
    return ids;
}

void BM_LoadPngResource(benchmark::State& state)
{
    const std::vector<UINT> ids = PictureIds();
    // An untimed round, so that the timed passes hold no first load.
    for (UINT nID : ids) {
        CImage image;
        LoadPngResource(nID, &image);
    }
    // One iteration covers the whole set; divide by the pictures counter for the time per picture.
    for (auto _ : state)
        for (UINT nID : ids) {
            CImage image;
            benchmark::DoNotOptimize(LoadPngResource(nID, &image));
        }
    state.counters["pictures"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_LoadPngResource)->Unit(benchmark::kMicrosecond);

void BM_DecodeEveryTime(benchmark::State& state)
{
    const std::vector<UINT> ids = PictureIds();
    for (auto _ : state)
        for (UINT nID : ids) {
            std::vector<BYTE> bytes;
            KwFindResource(nID, u"PNG", bytes);
            CImage image;
            // Load returns 0 on success; a picture that fails is passed over.
            if (image.Load(bytes.data(), bytes.size()) != 0) continue;
            for (int y = 0; y < image.GetHeight(); ++y) {
                DWORD* p = image.GetPixelAddress(0, y);
                for (int x = 0; x < image.GetWidth(); ++x) {
                    const DWORD a = p[x] >> 24;
                    // Opaque pixels must be skipped, not just for speed: the rounding below would
                    // turn 255 into (255 * 255 + 128) >> 8 = 254.
                    if (a == 255) continue;
                    // The mask drops the higher channels that the callers' shifts leave in place.
                    // With alpha 128 a channel of 200 becomes (25600 + 128) >> 8 = 100; with alpha
                    // 0 each channel becomes 0.
                    auto mul = [a](DWORD c) { return ((c & 0xFF) * a + 128) >> 8; };
                    p[x] = (a << 24) | (mul(p[x] >> 16) << 16) | (mul(p[x] >> 8) << 8) | mul(p[x]);
                }
            }
            image.SetHasAlphaChannel(true);
            benchmark::DoNotOptimize(image.GetPixelAddress(0, 0));
        }
    state.counters["pictures"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_DecodeEveryTime)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
