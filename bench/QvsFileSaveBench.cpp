// SaveDat of a one-layer caption with a few figures into an address of a
// private scene store, with the NTSC limiter and the flicker filter set
// (the flicker filter works on the standard-definition formats only, so at
// these sizes it is set but not run). Wall time per save; "peakMB" is the
// process's peak resident size so far, so run one size at a time
// (--benchmark_filter) to read a size's own peak.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/scenestore/QvsFile.h"

namespace {

void BM_SaveDatOneLayer(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/kwqvssavebenchXXXXXX";
    if (!::mkdtemp(tmpl.data())) std::abort();
    CCashCollection* pCash = CDrawInfo::GetCashCollection();
    const CString strOldCash = pCash->GetCashFolder();
    pCash->SetCashFolder(CString(tmpl.c_str()) + u"/cash");
    {
        CLayerCtrl doc;
        doc.Create(w, h, nullptr, 1);
        for (int i = 0; i < 8; ++i) {
            auto* f = new CCptDrawRect;
            f->SetLeft(w / 20 + w / 10 * i), f->SetTop(h / 10 + h / 14 * i);
            f->SetRight(w / 20 + w / 10 * i + w / 12), f->SetBottom(h / 10 + h / 14 * i + h / 4);
            f->Create();
            doc.GetLayer(0)->AddObject(f);
        }
        CQvsFile qvs;
        qvs.m_pLayerCtrl = &doc;
        qvs.m_bNtscFilter = 1;
        qvs.m_nFlickerCount = 1;
        const CString strRoot = CString(tmpl.c_str()) + u"/";
        for (auto _ : state)
            if (qvs.SaveDat(strRoot, 0, 1, nullptr, nullptr) != 1) state.SkipWithError("save failed");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakMB"] = double(usage.ru_maxrss) / 1024.0;
    if (!strOldCash.IsEmpty()) pCash->SetCashFolder(strOldCash);
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}
BENCHMARK(BM_SaveDatOneLayer)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Args({7680, 4320})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
