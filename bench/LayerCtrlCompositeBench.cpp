// The view composite of a document of 5 layers of 50 objects each (texts,
// figures and pictures), the middle layer active, at 1920 x 1080 and
// 3840 x 2160:
//  - cold: every layer image dropped, so each layer draws its objects again;
//  - warm: the pictures marked stale but no object changed, so the
//    composite is put together from the layers' cached images;
//  - one object of the active layer moved: only that layer's image and the
//    front image are rebuilt, the back image is reused.
// Peak memory: the resident peak after composing a 7680 x 4320 document
// with the margin flag (a double-size picture), reported as a counter.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawText.h"
#include "platform/FontSetup.h"
#include "raster/ImgFile.h"

namespace {

const std::string& PngPath()
{
    static const std::string s_path = [] {
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/kwcompbenchXXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        const std::string path = tmpl + "/pic.png";
        CKWFrameBuffer fb(240, 160, 1);
        DWORD* p = fb.GetBufferDWord();
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 240; ++x) p[size_t(y) * 240 + x] = 0xFF000000 | DWORD(x) << 16 | DWORD(y) << 8 | 0x40;
        if (CImgFile().SaveImage(&fb, CString(path).GetString()) != 0) std::abort();
        std::atexit([] { std::filesystem::remove_all(std::filesystem::path(PngPath()).parent_path()); });
        return path;
    }();
    return s_path;
}

// Objects spread over the canvas; sizes follow the canvas so that a UHD
// document draws four times the pixels of an HD one.
void Fill(CLayer* pLayer, int nLayer, double w, double /*h*/)
{
    const double s = w / 1920;
    for (int i = 0; i < 50; ++i) {
        const double x = (40 + (i % 10) * 185 + nLayer * 7) * s, y = (30 + (i / 10) * 205 + nLayer * 5) * s;
        CCptDrawObject* p = nullptr;
        if (i % 3 == 0) {
            auto* t = new CCptDrawText;
            t->SetBasePos(x, y + 40 * s);
            t->SetEdit(1);
            t->SetCaretFontName(u"ＭＳ ゴシック");
            t->SetCaretFontSize(40 * s, 0);
            t->AddText(u"字幕テキスト");
            t->SetEdit(0);
            p = t;
        } else if (i % 3 == 1) {
            CCptDrawBox* f = (i % 2) ? static_cast<CCptDrawBox*>(new CCptDrawEllipse) : new CCptDrawRect;
            f->SetLeft(x), f->SetTop(y), f->SetRight(x + 160 * s), f->SetBottom(y + 120 * s);
            p = f;
        } else {
            auto* pic = new CCptDrawPicture;
            if (pic->Load(CString(PngPath()), 0) != 1) std::abort();
            pic->Move(LONG(x), LONG(y), 0, 0);
            p = pic;
        }
        p->Create();
        pLayer->AddObject(p);
    }
}

std::unique_ptr<CLayerCtrl> MakeDocument(double w, double h)
{
    static const bool s_bFonts = KwFontSetup();
    (void)s_bFonts;
    auto doc = std::make_unique<CLayerCtrl>();
    doc->Create(w, h, nullptr, 1);
    for (int i = 1; i < 5; ++i) doc->AddLayer(u"");
    for (int i = 0; i < 5; ++i) Fill(doc->GetLayer(i), i, w, h);
    doc->SetActiveLayer(2);
    doc->GetComposite2(0, 0, 0);
    return doc;
}

void BM_CompositeCold(benchmark::State& state)
{
    const double w = double(state.range(0)), h = w * 9 / 16;
    auto doc = MakeDocument(w, h);
    for (auto _ : state) {
        doc->ReleaseLayersFB();
        doc->ReleaseCompositeFB();
        benchmark::DoNotOptimize(doc->GetComposite2(0, 0, 0));
    }
}

void BM_CompositeWarm(benchmark::State& state)
{
    const double w = double(state.range(0)), h = w * 9 / 16;
    auto doc = MakeDocument(w, h);
    for (auto _ : state) {
        doc->Invalidate();
        benchmark::DoNotOptimize(doc->GetComposite2(0, 0, 0));
    }
}

void BM_CompositeAfterOneChange(benchmark::State& state)
{
    const double w = double(state.range(0)), h = w * 9 / 16;
    auto doc = MakeDocument(w, h);
    doc->SelectObject(UINT(5001), 0);
    int nStep = 1;
    for (auto _ : state) {
        doc->MoveActiveObject(nStep, 0, 1);
        nStep = -nStep;
        benchmark::DoNotOptimize(doc->GetComposite2(0, 0, 0));
    }
}

void BM_CompositePeakMemory8K(benchmark::State& state)
{
    for (auto _ : state) {
        auto doc = MakeDocument(7680, 4320);
        benchmark::DoNotOptimize(doc->GetComposite2(0, 0, 1));
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        state.counters["peak_MiB"] = double(ru.ru_maxrss) / 1024;
    }
}

}  // namespace

BENCHMARK(BM_CompositeCold)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompositeWarm)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompositeAfterOneChange)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompositePeakMemory8K)->Iterations(1)->Unit(benchmark::kMillisecond);
