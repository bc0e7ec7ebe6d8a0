// The first paint of a colour palette page: the layout and the off-screen
// image of 200 entries at 36 by 36, 40 of them gradients whose swatches are
// drawn through the engine's fill map, every swatch made afresh each time.
// Texture swatches, which load and resize a picture file, are measured
// apart.

#include <benchmark/benchmark.h>

#include <QImage>

#include <filesystem>

#include "bench/BenchQtApplication.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/palettes/ColorPalettePage.h"

namespace {

// For i from 0 to 39 the products stay within a byte (39 * 5 = 195), so each i gives its own end
// colours. The points' last values run 0, 50, 100 in ascending order, and the kind cycles through
// 0 to 3.
_CPP_DATA Gradient(int i)
{
    _CPP_DATA e = _CPP_DATA::NewGradient(u"g");
    e.gradient.nCount = 3;
    e.gradient.point[0] = {255, BYTE(i * 5), 0, 0, 0};
    e.gradient.point[1] = {255, 0, BYTE(255 - i), 0, 50};
    e.gradient.point[2] = {255, 0, 0, 255, 100};
    e.gradient.nGradationKind = i % 4;
    return e;
}

// Everything in the loop is timed, the freeing of the old swatches included. The page keeps only a
// pointer to pages, so the caller's vector must outlive this call.
void FirstPaint(benchmark::State& state, CColorPalettePages& pages)
{
    SetLayoutUnits(96, 96);
    CColorPalettePage page;
    page.m_pPages = &pages;
    page.m_nCurrentPage = 0;
    page.resize(200 + g_nHScrollHeight, 400);
    for (auto _ : state) {
        // Without this, passes after the first could reuse the swatches made before them.
        for (_CPP_GROUP_DATA& g : pages[0].groups)
            for (_CPP_DATA& e : g.entries) e.FreeSwatch();
        page.ResetLayout();
        page.UpdateLayout();
        page.BuildImage();
        benchmark::DoNotOptimize(page.m_image.constBits());
    }
    // Read after the loop, so it is the row count of the last pass's layout.
    state.counters["rows"] = double(page.m_nRows);
}

void BM_FirstPaintOf200EntriesWith40Gradients(benchmark::State& state)
{
    EnsureBenchApplication();
    CColorPalettePages pages(1);
    pages[0].groups.resize(1);
    // Multiples of 5 become gradients 0 to 39; of the rest, odd i gives a colour and even i a key,
    // 80 of each. So 7 is RGB(7, 248, 40), 8 is key 8 and 10 is Gradient(2).
    for (int i = 0; i < 200; ++i)
        pages[0].groups[0].entries.push_back(i % 5 == 0 ? Gradient(i / 5)
                                             : i % 2   ? _CPP_DATA::NewColor(u"c", RGB(i, 255 - i, 40))
                                                       : _CPP_DATA::NewKey(u"k", BYTE(i)));
    FirstPaint(state, pages);
}
BENCHMARK(BM_FirstPaintOf200EntriesWith40Gradients)->Unit(benchmark::kMillisecond);

void BM_FirstPaintOf40Textures(benchmark::State& state)
{
    EnsureBenchApplication();
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "kw-bench-colour-texture.png";
    QImage picture(256, 256, QImage::Format_ARGB32);
    picture.fill(QColor(30, 160, 90, 200));
    picture.save(QString::fromStdString(path.string()));
    CColorPalettePages pages(1);
    pages[0].groups.resize(1);
    for (int i = 0; i < 40; ++i) {
        _CPP_DATA e = _CPP_DATA::NewTexture(u"t");
        std::u16string strPath = path.u16string();
        strPath.copy(e.texture.szPath, 260);
        // Placement and transparency together repeat every six entries: entry 3 has placement 0
        // with transparency 30, entry 6 placement 0 with none.
        e.texture.nPlacement = i % 3;
        e.texture.nTransparency = i % 2 ? 30 : 0;
        pages[0].groups[0].entries.push_back(std::move(e));
    }
    // The picture file has to stay until this returns, because each pass frees the swatches and
    // makes them again from the path.
    FirstPaint(state, pages);
    std::filesystem::remove(path);
}
BENCHMARK(BM_FirstPaintOf40Textures)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
