// The virtual board's engine work. BM_VbSurfaceCopy converts a UHD frame
// between ARGB and 10-bit 4:2:2:4 (argument 0: to 4:2:2:4, 1: back) on one
// or two threads and prints the best memcpy of the same bytes beside it
// (memcpy_ms, x_memcpy). BM_VbPoolCycle takes and drops a UHD surface of a
// warm pool. BM_VbClockLateness waits 10 s on a real-time clock's unit
// events at 59.94 and counts how late each wake-up came (p50_us, p99_us,
// max_us). BM_VbMixer lays four full-frame ARGB layers (levels 1.0, 0.5,
// 1.0, 0.5) over black as the mixer does, a UHD frame (fields 0) or an HD
// field pair (fields 1), on one or two threads, with the best memcpy of the
// output frame's bytes beside it; the layers' keys are random (opaque 0:
// every pixel is blended) or all opaque (opaque 1: the layers at 1.0 are
// copied, those at 0.5 still blended). BM_VbMixerCaption mixes what the
// 4K playout line gives the mixer each unit: one 10-bit 4:2:2:4 frame, most
// of it words of 0 (a caption's clear pixels), over transparent, with the
// best memcpy of the output beside it; BM_VbMixerCaptionClearWords the
// same with the caption the SHD output hands over (its clear word outside
// a roll's stripes and a lower third); BM_VbMixerCaptionBand a lower third
// and a title over the clear word, the lines told by the frame queue
// (told 1) or not (told 0). BM_VbDve scales an HD picture to
// half size into an HD transform picture, as a live DVE does every unit.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/BenchTiming.h"
#include "platform/Event.h"
#include "raster/KWWorkerPool.h"
#include "outside/vboard/MvInterfaces.h"
#include "outside/vboard/VbMixer.h"
#include "outside/vboard/VbSurface.h"
#include "outside/vboard/VirtualClock.h"
#include "outside/vboard/VirtualMachine.h"

namespace {

constexpr uint32_t kWidth = 3840, kHeight = 2160;

SMvCreateSurfaceDescription Uhd(uint32_t eFormat, uint32_t nBits)
{
    return VbSurfaceDescription(kWidth, kHeight, eFormat, nBits, keMvPolarityProgressiveFrame, keMvColorimetryITUR_BT_2020);
}

struct CBoard {
    CBoard()
    {
        VbLoadMachine("");
        MvCreateInstance(EMvClassId::SystemConfiguration, &pSystem);
        TMvSmartPtr<IMvFlexEngineCreator> pCreator;
        MvCreateInstance(EMvClassId::FlexEngineCreator, &pCreator);
        SMvFlexCardDescription card {};
        card.size = sizeof card;
        pCreator->CreateFlexEngine(card, &pEngine);
    }
    TMvSmartPtr<IMvSystemConfiguration> pSystem;
    TMvSmartPtr<IMvFlexEngine> pEngine;
};

void BM_VbSurfaceCopy(benchmark::State& state)
{
    CBoard board;
    if (!board.pEngine) {
        state.SkipWithError("the virtual machine has no card (KW_VBOARD)");
        return;
    }
    const bool bBack = state.range(0) == 1;
    KwSetFrameThreads(state.range(1) > 1);
    TMvSmartPtr<IMvSurfacePool> pArgb, p4224;
    board.pSystem->CreateSurfacePool("ARGB", 1, 1, Uhd(keMvSurfaceFormatARGBGraphic, 8), 3, true, &pArgb);
    board.pSystem->CreateSurfacePool("4224", 1, 1, Uhd(keMvSurfaceFormatYUAYVA4224, 10), 3, true, &p4224);
    TMvSmartPtr<IMvSurface> a, y;
    pArgb->GetSurface(0, &a);
    p4224->GetSurface(0, &y);
    SMvLockSurfaceDescription lock {};
    a->Lock(&lock);
    for (uint32_t i = 0; i < lock.ulBufferSize / 4; ++i) static_cast<uint32_t*>(lock.pBuffer)[i] = i * 2654435761u;
    a->Unlock();
    board.pEngine->CopySurface(a, y);
    IMvSurface* pFrom = bBack ? y.p() : a.p();
    IMvSurface* pTo = bBack ? a.p() : y.p();
    for (auto _ : state) board.pEngine->CopySurface(pFrom, pTo);
    KwSetFrameThreads(true);

    const size_t nBytes = size_t(kWidth) * kHeight * 4;
    std::vector<uint8_t> src(nBytes, 1), dst(nBytes);
    const double dMemcpy = BestMs([&] { std::memcpy(dst.data(), src.data(), nBytes); benchmark::DoNotOptimize(dst.data()); });
    const double dCopy = BestMs([&] { board.pEngine->CopySurface(pFrom, pTo); });
    state.counters["memcpy_ms"] = dMemcpy;
    state.counters["copy_ms"] = dCopy;
    state.counters["x_memcpy"] = dCopy / dMemcpy;
}
BENCHMARK(BM_VbSurfaceCopy)->ArgsProduct({{0, 1}, {1, 2}})->ArgNames({"back", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VbPoolCycle(benchmark::State& state)
{
    CBoard board;
    TMvSmartPtr<IMvSurfacePool> pPool;
    board.pSystem->CreateSurfacePool("ARGB Progressive", 16, 16, Uhd(keMvSurfaceFormatARGBGraphic, 8), 3, true, &pPool);
    if (!pPool) {
        state.SkipWithError("no pool");
        return;
    }
    {
        // Warm-up: every surface of the pool made once.
        std::vector<TMvSmartPtr<IMvSurface>> all(16);
        for (auto& p : all) pPool->GetSurface(0, &p);
    }
    for (auto _ : state) {
        TMvSmartPtr<IMvSurface> p;
        pPool->GetSurface(0, &p);
        p->IncrementReadCount();
        p->IncrementWriteCount();
        p->SignalWriteCompletion();
        p->SignalReadCompletion();
        benchmark::DoNotOptimize(p.p());
    }
}
BENCHMARK(BM_VbPoolCycle)->Unit(benchmark::kMicrosecond);

void BM_VbClockLateness(benchmark::State& state)
{
    for (auto _ : state) {
        TMvSmartPtr<CVirtualClock> pClock(new CVirtualClock(9));
        pClock->SetUnitRate(60000, 1001);
        CKwEvent ev;
        pClock->RequestEventAtEachUnit(&ev);
        pClock->StartRealTime();
        std::vector<double> late;
        uint64_t nStart = 0, nNow = 0;
        pClock->GetTime(&nStart);
        while (nNow < nStart + 100000000ull) {
            if (ev.Wait(1000) != WAIT_OBJECT_0) break;
            pClock->GetTime(&nNow);
            const uint64_t nUnit = CVirtualClock::UnitAt(nNow, 60000, 1001);
            late.push_back((nNow - CVirtualClock::UnitStart(nUnit, 60000, 1001)) / 10.0);
        }
        pClock->Stop();
        pClock->RequestEventAtEachUnit(nullptr);
        if (late.empty()) continue;
        std::sort(late.begin(), late.end());
        state.counters["events"] = static_cast<double>(late.size());
        state.counters["p50_us"] = late[late.size() / 2];
        state.counters["p99_us"] = late[late.size() * 99 / 100];
        state.counters["max_us"] = late.back();
    }
}
BENCHMARK(BM_VbClockLateness)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Surfaces of a pool with random pixels (random keys included).
std::vector<TMvSmartPtr<IMvSurface>> RandomSurfaces(CBoard& board, uint32_t nWidth, uint32_t nHeight, uint32_t ePolarity,
                                                    size_t nCount, bool bOpaque = false)
{
    TMvSmartPtr<IMvSurfacePool> pPool;
    board.pSystem->CreateSurfacePool("layers", 1, static_cast<uint32_t>(nCount),
                                     VbSurfaceDescription(nWidth, nHeight, keMvSurfaceFormatARGBGraphic, 8, ePolarity), 3,
                                     true, &pPool);
    std::vector<TMvSmartPtr<IMvSurface>> out(nCount);
    uint32_t nSeed = 1;
    for (auto& p : out) {
        if (!pPool || FAILED(pPool->GetSurface(0, &p))) return {};
        SMvLockSurfaceDescription lock {};
        p->Lock(&lock);
        for (uint32_t i = 0; i < lock.ulBufferSize / 4; ++i)
            static_cast<uint32_t*>(lock.pBuffer)[i] = (nSeed = nSeed * 1664525u + 1013904223u) | (bOpaque ? 0xFF000000u : 0);
        p->Unlock();
    }
    return out;
}

// The job mixed on one or two threads as often as the benchmark asks,
// then its best time beside the best memcpy of the output frame's bytes;
// with bRowSpans into one output whose rows' spans are known, as the
// mixer stream mixes into its reused pictures.
void RunMix(benchmark::State& state, const CVbMixJob& job, bool bSplit, bool bRowSpans = false)
{
    std::vector<uint32_t> out(size_t(job.nWidth) * job.nHeight);
    std::vector<IMvSurfaceClearRows::CSpan> rowSpans(job.nHeight, {0, 0});
    CKwRowSplitter splitter("bench-mix");
    const auto mix = [&] {
        splitter.Run(static_cast<int>(job.nHeight), bSplit, [&](int nBegin, int nEnd) {
            VbMixRows(job, out.data(), nBegin, nEnd, bRowSpans ? rowSpans.data() : nullptr);
        });
        benchmark::DoNotOptimize(out.data());
    };
    for (auto _ : state) mix();

    const size_t nBytes = out.size() * 4;
    std::vector<uint8_t> src(nBytes, 1), dst(nBytes);
    const double dMemcpy = BestMs([&] { std::memcpy(dst.data(), src.data(), nBytes); benchmark::DoNotOptimize(dst.data()); });
    const double dMix = BestMs(mix);
    state.counters["memcpy_ms"] = dMemcpy;
    state.counters["mix_ms"] = dMix;
    state.counters["x_memcpy"] = dMix / dMemcpy;
}

void BM_VbMixer(benchmark::State& state)
{
    CBoard board;
    const bool bSplit = state.range(0) > 1;
    const bool bFields = state.range(1) == 1;
    const bool bOpaque = state.range(2) == 1;
    const uint32_t nWidth = bFields ? 1920 : kWidth, nHeight = bFields ? 1080 : kHeight;
    const auto surfaces = RandomSurfaces(board, nWidth, bFields ? nHeight / 2 : nHeight,
                                         bFields ? keMvPolarityFirstField : keMvPolarityProgressiveFrame, bFields ? 8 : 4,
                                         bOpaque);
    if (surfaces.empty()) {
        state.SkipWithError("no surfaces");
        return;
    }
    CVbMixJob job;
    job.nWidth = nWidth;
    job.nHeight = nHeight;
    job.eBase = EVbMixBase::Black;
    for (int i = 0; i < 4; ++i) {
        CVbMixInput in;
        in.dLevel = i % 2 ? 0.5 : 1.0;
        in.nViews = bFields ? 2 : 1;
        for (int k = 0; k < in.nViews; ++k)
            in.aView[k] = dynamic_cast<CVbSurface*>(surfaces[static_cast<size_t>(i * in.nViews + k)].p())->View();
        job.inputs.push_back(in);
    }
    RunMix(state, job, bSplit);
}
BENCHMARK(BM_VbMixer)->ArgsProduct({{1, 2}, {0, 1}, {0, 1}})->ArgNames({"threads", "fields", "opaque"})->Unit(benchmark::kMillisecond)->UseRealTime();

// Mixes one 4K caption surface at 4:2:2:4 over transparency, its words
// given row by row, left to right. With bStream into the stream's reused
// output; with bTold the surface's lines told as its writer tells them:
// per line the span from the first to the last word that is not nClear.
template <class FnWord>
void MixCaption(benchmark::State& state, FnWord word, bool bStream = false, bool bTold = false, uint32_t nClear = 0)
{
    CBoard board;
    const bool bSplit = state.range(0) > 1;
    TMvSmartPtr<IMvSurfacePool> pPool;
    board.pSystem->CreateSurfacePool("caption", 1, 1, Uhd(keMvSurfaceFormatYUAYVA4224, 10), 3, true, &pPool);
    TMvSmartPtr<IMvSurface> pSurface;
    if (!pPool || FAILED(pPool->GetSurface(0, &pSurface))) {
        state.SkipWithError("no surface");
        return;
    }
    SMvLockSurfaceDescription lock {};
    pSurface->Lock(&lock);
    auto* pWords = static_cast<uint32_t*>(lock.pBuffer);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) pWords[size_t(y) * kWidth + x] = word(x, y);
    pSurface->Unlock();
    if (bTold) {
        std::vector<IMvSurfaceClearRows::CSpan> spans(kHeight, {0, 0});
        for (uint32_t y = 0; y < kHeight; ++y) {
            const uint32_t* pRow = pWords + size_t(y) * kWidth;
            uint32_t a = 0, b = kWidth;
            while (a < b && pRow[a] == nClear) ++a;
            while (b > a && pRow[b - 1] == nClear) --b;
            if (a < b) spans[y] = {a, b};
        }
        TMvSmartPtr<IMvSurfaceClearRows> pTell;
        if (FAILED(MvQueryInterface(pSurface.p(), &pTell))
            || FAILED(pTell->TellClearRows(nClear, spans.data(), kHeight))) {
            state.SkipWithError("the lines were not told");
            return;
        }
    }
    CVbMixJob job;
    job.nWidth = kWidth;
    job.nHeight = kHeight;
    job.eBase = EVbMixBase::Transparent;
    CVbMixInput in;
    in.nViews = 1;
    in.aView[0] = dynamic_cast<CVbSurface*>(pSurface.p())->View();
    in.aClearRows[0] = dynamic_cast<CVbSurface*>(pSurface.p())->ClearRows();
    job.inputs.push_back(in);
    RunMix(state, job, bSplit, bStream);
}

// Three bands of rows in eight hold pixels, the rest is clear.
void BM_VbMixerCaption(benchmark::State& state)
{
    uint32_t nSeed = 1;
    MixCaption(state, [&](uint32_t, uint32_t y) {
        return (y / 90) % 8 < 3 ? (nSeed = nSeed * 1664525u + 1013904223u) & 0x3FFFFFFF : 0u;
    });
}
BENCHMARK(BM_VbMixerCaption)->Arg(1)->Arg(2)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

// A 4K line's caption as the SHD output hands it over at 4:2:2:4: the
// clear word of key 0 outside the caption, a roll's stripes of one grey
// 40 rows high on every other band across three quarters of the width,
// and a lower third of one colour.
void BM_VbMixerCaptionClearWords(benchmark::State& state)
{
    constexpr uint32_t kClear = 512u << 10 | 64u;
    constexpr uint32_t kGrey = 1023u << 20 | 512u << 10 | 830u, kBand = 900u << 20 | 600u << 10 | 300u;
    MixCaption(state, [](uint32_t x, uint32_t y) {
        const bool bInside = x >= kWidth / 8 && x < kWidth - kWidth / 8;
        const bool bBand = y >= kHeight * 3 / 4 && y < kHeight * 3 / 4 + kHeight / 6;
        return !bInside ? kClear : bBand ? kBand : (y / 40) % 2 == 0 ? kGrey : kClear;
    });
}
BENCHMARK(BM_VbMixerCaptionClearWords)->Arg(1)->Arg(2)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

// A caption band over a clear rest as the 4K line's frame queue fills it:
// the clear word of key 0 but in a lower third of 1/6 of the height across
// three quarters of the width, with a title in the upper quarter of one
// word, into the stream's reused output (its clear rows known), the
// surface's lines told by its writer (told 1) or not (told 0).
void BM_VbMixerCaptionBand(benchmark::State& state)
{
    constexpr uint32_t kClear = 512u << 10 | 64u, kBand = 900u << 20 | 600u << 10 | 300u;
    constexpr uint32_t kTitle = 1023u << 20 | 512u << 10 | 830u;
    MixCaption(
        state,
        [](uint32_t x, uint32_t y) {
            const bool bInside = x >= kWidth / 8 && x < kWidth - kWidth / 8;
            if (bInside && y >= kHeight * 3 / 4 && y < kHeight * 3 / 4 + kHeight / 6) return kBand;
            if (x >= kWidth / 4 && x < kWidth / 2 && y >= kHeight / 8 && y < kHeight / 8 + 120) return kTitle;
            return kClear;
        },
        true, state.range(1) == 1, kClear);
}
BENCHMARK(BM_VbMixerCaptionBand)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->ArgNames({"threads", "told"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Four caption layers of 1920 x 1080 ARGB, as the 3D queue hands them to
// the mixer below 4K: each holds pixels in a few bands of rows (a roll, a
// lower third, a sequence's mark, a timer), every other row all 0.
void BM_VbMixerCaptionLayers(benchmark::State& state)
{
    CBoard board;
    const bool bSplit = state.range(0) > 1;
    constexpr uint32_t nWidth = 1920, nHeight = 1080;
    TMvSmartPtr<IMvSurfacePool> pPool;
    board.pSystem->CreateSurfacePool("captions", 1, 4,
                                     VbSurfaceDescription(nWidth, nHeight, keMvSurfaceFormatARGBGraphic, 8,
                                                          keMvPolarityProgressiveFrame),
                                     3, true, &pPool);
    std::vector<TMvSmartPtr<IMvSurface>> surfaces(4);
    CVbMixJob job;
    job.nWidth = nWidth;
    job.nHeight = nHeight;
    job.eBase = EVbMixBase::Transparent;
    uint32_t nSeed = 1;
    for (uint32_t k = 0; k < 4; ++k) {
        if (!pPool || FAILED(pPool->GetSurface(0, &surfaces[k]))) {
            state.SkipWithError("no surfaces");
            return;
        }
        SMvLockSurfaceDescription lock {};
        surfaces[k]->Lock(&lock);
        auto* pPixels = static_cast<uint32_t*>(lock.pBuffer);
        for (uint32_t y = 0; y < nHeight; ++y)
            for (uint32_t x = 0; x < nWidth; ++x)
                pPixels[size_t(y) * nWidth + x] =
                    (y / 40 + k) % 6 == 0 && x >= nWidth / 8 ? (nSeed = nSeed * 1664525u + 1013904223u) : 0;
        surfaces[k]->Unlock();
        CVbMixInput in;
        in.nViews = 1;
        in.aView[0] = dynamic_cast<CVbSurface*>(surfaces[k].p())->View();
        job.inputs.push_back(in);
    }
    RunMix(state, job, bSplit);
}
BENCHMARK(BM_VbMixerCaptionLayers)->Arg(1)->Arg(2)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VbDve(benchmark::State& state)
{
    CVbPicture source, destination;
    source.nWidth = destination.nWidth = 1920;
    source.nHeight = destination.nHeight = 1080;
    source.pixels.resize(size_t(1920) * 1080);
    uint32_t nSeed = 3;
    for (auto& p : source.pixels) p = (nSeed = nSeed * 1664525u + 1013904223u);
    destination.pixels.assign(source.pixels.size(), 0);
    CKwRowSplitter splitter("bench-dve");
    const bool bSplit = state.range(0) > 1;
    const auto scale = [&] {
        VbTransformPicture(source, {0, 0, 1920, 1080}, destination, {480, 270, 1440, 810}, splitter, bSplit);
        benchmark::DoNotOptimize(destination.pixels.data());
    };
    for (auto _ : state) scale();
    state.counters["dve_ms"] = BestMs(scale);
}
BENCHMARK(BM_VbDve)->Arg(1)->Arg(2)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
