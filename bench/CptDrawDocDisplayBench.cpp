// One paint's picture of the caption canvas, as the view asks for it: the
// visible part of the caption at the view's zoom over a lattice background
// under the guides (centre mark and safety frame), for a caption of a few
// rectangles that does not change between paints, so the composite and the
// two canvas pictures are reused and only the picture itself is made.
//   args: video type (2 1080p, 4 4K, 5 8K), work area (0/1), display filter
//   (0 none, 1 key, 3 4:2:2), zoom x 100 (25, 100, 200).
// At zoom z the view shows the whole caption (with its margin when the work
// area is on) in a window of z times its size, at most 1920 x 1080 pixels:
// below 1 the picture is reduced here, above 1 the part is returned at
// caption size.
// The two builders are timed with a background picture and a foreground
// picture the size of the caption.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "editor/document/CptDrawDoc.h"
#include "engine/command/CptDrawCommand.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWTargaImage.h"

namespace {

void OpenCaption(CCptDrawDoc& doc, int nVideoType)
{
    if (doc.GetCommand()->GetVideoType() != nVideoType) doc.GetCommand()->ChangeCaptoFormat(nVideoType, 0);
    const double W = doc.GetCommand()->GetBaseWidth(), H = doc.GetCommand()->GetBaseHeight();
    for (int i = 0; i < 6; ++i)
        doc.GetCommand()->AddNewRect({W * (0.05 + 0.15 * i), H * 0.2}, {W * (0.15 + 0.15 * i), H * 0.7}, 0);
    doc.m_nBackground = 5;
    doc.m_bShowForeground = 1;
    doc.m_bShowCenterMark = doc.m_bShowSafetyFrame = 1;
    doc.m_bShowSafetyVLine = doc.m_bShowSafetyHLine = 0;
    doc.m_bShowForegroundPicture = 0;
}

void BM_GetDisplayImage(benchmark::State& state)
{
    CCptDrawDoc doc;
    OpenCaption(doc, int(state.range(0)));
    doc.SetWorkAreaMode(int(state.range(1)));
    doc.m_nDisplayFilter = int(state.range(2));
    const double z = state.range(3) / 100.0;
    doc.SetZoom(z);
    const int W = int(doc.GetCommand()->GetBaseWidth()), H = int(doc.GetCommand()->GetBaseHeight());
    const int m = state.range(1) ? 2 : 1;
    // The caption part the window shows, and the window's size.
    const int cw = std::min(int(W * m * z), 1920), ch = std::min(int(H * m * z), 1080);
    const int w = std::min(W * m, int(cw / z)), h = std::min(H * m, int(ch / z));
    const int x0 = state.range(1) ? -W / 2 : 0, y0 = state.range(1) ? -H / 2 : 0;
    doc.GetDisplayImage(x0, y0, w, h, cw, ch);
    for (auto _ : state) benchmark::DoNotOptimize(doc.GetDisplayImage(x0, y0, w, h, cw, ch));
    state.counters["w"] = w;
    state.counters["cw"] = cw;
}
BENCHMARK(BM_GetDisplayImage)
    ->ArgsProduct({{2, 4, 5}, {0, 1}, {0, 1, 3}, {25, 100, 200}})
    ->Unit(benchmark::kMillisecond);

// The target case: a 1080p or 4K paint at zoom 1 with the lattice and the
// guides, rebuilt pictures included once per paint.
void BM_PaintAfterChange(benchmark::State& state)
{
    CCptDrawDoc doc;
    OpenCaption(doc, int(state.range(0)));
    doc.SetZoom(1.0);
    const int W = int(doc.GetCommand()->GetBaseWidth()), H = int(doc.GetCommand()->GetBaseHeight());
    doc.GetDisplayImage(0, 0, W, H, W, H);
    for (auto _ : state) {
        doc.m_bBackgroundDirty = doc.m_bOverlayDirty = 1;
        benchmark::DoNotOptimize(doc.GetDisplayImage(0, 0, W, H, W, H));
    }
}
BENCHMARK(BM_PaintAfterChange)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

const std::string& PicturePath(int W, int H)
{
    static std::string s_path;
    if (s_path.empty()) {
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/kwdocbenchXXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        s_path = tmpl + "/pic.tga";
        CKWFrameBuffer fb(W, H, 1);
        DWORD* p = fb.GetBufferDWord();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) p[size_t(y) * W + x] = 0x80000000 | DWORD(x & 0xFF) << 16 | DWORD(y & 0xFF);
        CKWTargaImage tga;
        if (tga.SaveImage(CString(s_path.c_str()).GetString(), &fb, 0) != 0) std::abort();
        std::atexit([] { std::filesystem::remove_all(std::filesystem::path(s_path).parent_path()); });
    }
    return s_path;
}

void BM_MakeBackgroundImage(benchmark::State& state)
{
    CCptDrawDoc doc;
    OpenCaption(doc, 2);
    const CString strPicture(PicturePath(1920, 1080).c_str());
    CKWFrameBuffer out;
    for (auto _ : state) doc.MakeBackgroundImage(&out, 6, 0, strPicture);
}
BENCHMARK(BM_MakeBackgroundImage)->Unit(benchmark::kMillisecond);

void BM_MakeOverlayImage(benchmark::State& state)
{
    CCptDrawDoc doc;
    OpenCaption(doc, 2);
    doc.m_bShowForegroundPicture = 1;
    doc.m_strForegroundPicture = CString(PicturePath(1920, 1080).c_str());
    for (auto _ : state) doc.MakeOverlayImage();
}
BENCHMARK(BM_MakeOverlayImage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
