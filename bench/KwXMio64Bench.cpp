// The board library's pixel routines over whole HD and UHD regions
// (argument 0: width; argument 1: 1 vector path, 0 scalar path), in Mpixel/s,
// with the best memcpy of the region's bytes printed beside them
// (memcpy_ms, x_memcpy). BM_WriteMioLog is what one trace line costs its
// caller in log mode 2, the writer thread running. BM_AudioMux mixes two
// stereo sources of one 29.97 frame with gain ramps into four channels;
// BM_SurfaceGetDrop takes a 4K ARGB surface from its pool and drops it.
// BM_OutputFrame is one frame of a channel's frame state with four planes
// in its order (argument: 0 at 2160p none rewritten, 1 one whole plane
// rewritten per frame, 2 a 200-row band rewritten, 3 at 1080i all four
// rewritten), the mixer left out of the time; x_memcpy is against a memcpy
// of one frame (which the reference's repeats serve partly from the cache;
// memcpy4_ms copies four frames between distinct buffers), rows the rows
// uploaded per frame.
// BM_ScrollStep is one frame of a crawl with three items in its band.
// BM_BgCapFrame is one background capture at 1080i (the engine's field
// reads and conversion, the ring copy), frame_share its share of the
// 33.37 ms frame, ring_copy_ms a memcpy of the frame for the library's own
// part. BM_PBufSetImage queues one 1080i field-queue image,
// x_memcpy against a memcpy of the field's bytes that it copies, x_image
// against a memcpy of the whole caller image. BM_PBufEmptyGet is what an
// empty frame queue costs the frame path (its 1 ms sleep and 4 ms wait).
// BM_Scroll2Step is one frame of a second-kind crawl at 2.5 pixels a field
// with sub-pixel blending and two keymasks. BM_RollStep is one frame of a
// roll through a 1920 x 1080 window (two field copies), beside a memcpy of
// the window (x_memcpy).
// BM_SlideStep is one frame of a slide over the whole picture (argument 0:
// a dissolve, type 14, at 1080i, two field passes; 1: the dissolve at
// 2160p, split over the two frame threads; 2: a push, type 3, at 2160p),
// frame_share its share of the frame period (33.37 ms at 1080i, 16.68 ms
// at 2160p), x_memcpy against a memcpy of the area; with vector 0 the
// dissolve takes the scalar path.
// BM_MovieLayer is the file reader's part of a movie layer's frame:
// argument 0, a 1920 x 1080 interlaced FFV1 clip, the packing of the
// decoded planes into 4:2:2:4 and the read of both fields (frame_share of
// the 33.37 ms frame); argument 1, a 3840 x 2160 frame, the packing alone
// beside a memcpy of its bytes (x_memcpy). decode_ms is FFV1's own time.

#include <benchmark/benchmark.h>

#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"
#include "board/actions/ActionControl.h"
#include "board/actions/Anime.h"
#include "board/actions/FullFade.h"
#include "board/actions/RollSp.h"
#include "board/actions/Scroll.h"
#include "board/actions/Scroll2.h"
#include "board/actions/Slide.h"
#include "board/actions/SlideBlend.h"
#include "board/core/EngineManager.h"
#include "board/core/Kw3DPBuf.h"
#include "board/core/KwfbCs.h"
#include "board/core/PixelRoutines.h"
#include "board/core/FrameTiming.h"
#include "board/core/ThreadLog.h"
#include "board/players/AudioDirect.h"
#include "board/players/BgCap.h"
#include "board/players/Sound.h"
#include "board/tests/MovieClips.h"
#include "board/tests/SessionRig.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VbFileReader.h"
#include "raster/MovieDecoder.h"
#include "platform/CodePage.h"
#include "platform/FrameRows.h"
#include "platform/RowSplitter.h"
#include "outside/vboard/VirtualClock.h"
#include "outside/vboard/VirtualMachine.h"

namespace {

struct CRegion {
    explicit CRegion(int nWidth) : w(nWidth), h(nWidth == 3840 ? 2160 : 1080), pixels(size_t(w) * h), mask(size_t(w) * h)
    {
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<uint32_t>(i * 2654435761u);
            mask[i] = static_cast<uint32_t>(i * 40503u) << 16;
        }
    }
    int w, h;
    std::vector<uint32_t> pixels, mask;
};

void Report(benchmark::State& state, const CRegion& r, double dRunMs)
{
    const size_t nBytes = r.pixels.size() * 4;
    std::vector<uint8_t> src(nBytes, 1), dst(nBytes);
    const double dMemcpy = BestMs([&] { std::memcpy(dst.data(), src.data(), nBytes); benchmark::DoNotOptimize(dst.data()); });
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(r.pixels.size()) * state.iterations() / 1e6,
                                                    benchmark::Counter::kIsRate);
    state.counters["memcpy_ms"] = dMemcpy;
    state.counters["run_ms"] = dRunMs;
    state.counters["x_memcpy"] = dRunMs / dMemcpy;
}

void BM_BlendFieldRows(benchmark::State& state)
{
    CRegion r(static_cast<int>(state.range(0)));
    auto fnRow = state.range(1) ? &kw_pixels::BlendRowWithNextVector : &kw_pixels::BlendRowWithNextScalar;
    auto run = [&] {
        auto* p = reinterpret_cast<BYTE*>(r.pixels.data());
        for (int y = 0; y < r.h; ++y) fnRow(p + size_t(y) * r.w * 4, p + size_t(y) * r.w * 4, r.w * 4, 0.37f);
    };
    for (auto _ : state) run();
    Report(state, r, BestMs(run));
}
BENCHMARK(BM_BlendFieldRows)->ArgsProduct({{1920, 3840}, {1, 0}})->ArgNames({"width", "vector"})->Unit(benchmark::kMillisecond);

void BM_ApplyKeyMask(benchmark::State& state)
{
    CRegion r(static_cast<int>(state.range(0)));
    auto fnRow = state.range(1) ? &kw_pixels::MultiplyKeyRowVector : &kw_pixels::MultiplyKeyRowScalar;
    auto run = [&] {
        auto* p = reinterpret_cast<BYTE*>(r.pixels.data());
        const auto* m = reinterpret_cast<const BYTE*>(r.mask.data());
        for (int y = 0; y < r.h; ++y) fnRow(p + size_t(y) * r.w * 4, p + size_t(y) * r.w * 4, m + size_t(y) * r.w * 4, r.w * 4);
    };
    for (auto _ : state) run();
    Report(state, r, BestMs(run));
}
BENCHMARK(BM_ApplyKeyMask)->ArgsProduct({{1920, 3840}, {1, 0}})->ArgNames({"width", "vector"})->Unit(benchmark::kMillisecond);

void BM_WriteMioLog(benchmark::State& state)
{
    char szFolder[] = "/tmp/kwxmio-bench-XXXXXX";
    if (!mkdtemp(szFolder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    auto* pLog = new CVyrThreadLog;
    pLog->SetLogPath(CString((std::string(szFolder) + "/KwXMio_BENCH.log").c_str()));
    pLog->Start();
    g_pMioThreadLog = pLog;
    g_nMioLogMode = 2;
    uint64_t n = 0;
    for (auto _ : state) WriteMioLog(u"[%d:%d]GetSurfaceFromPoolArgbP Timeout=%#x[%s] %I64u", 0, 1, 0x80000102u, u"MV_E_TIME_OUT", ++n);
    _EndThreadLog();
    g_nMioLogMode = 0;
    std::system((std::string("rm -rf ") + szFolder).c_str());
}
BENCHMARK(BM_WriteMioLog)->Unit(benchmark::kMicrosecond);

// An engine manager of the virtual board's first card at a given size.
struct CManagerRig {
    CManagerRig(uint32_t nWidth, uint32_t nHeight)
    {
        MvCreateInstance(EMvClassId::SystemConfiguration, &pSystem);
        TMvSmartPtr<IMvFlexEngineCreator> pCreator;
        MvCreateInstance(EMvClassId::FlexEngineCreator, &pCreator);
        SMvFlexCardDescription card {};
        card.size = sizeof card;
        if (pCreator) pCreator->CreateFlexEngine(card, &pEngine);
        HRESULT hr = S_OK;
        const SMvResolutionInfo resolution {sizeof(SMvResolutionInfo), nWidth, nHeight, 10, 2, 10, 3};
        pManager = new CEngineManager(&hr, pSystem, pEngine, 8, 30, resolution, 0, 0);
    }
    TMvSmartPtr<IMvSystemConfiguration> pSystem;
    TMvSmartPtr<IMvFlexEngine> pEngine;
    TMvSmartPtr<CEngineManager> pManager;
};

void BM_AudioMux(benchmark::State& state)
{
    CManagerRig rig(1920, 1080);
    if (!rig.pEngine) {
        state.SkipWithError("no virtual card");
        return;
    }
    constexpr uint32_t kSamples = 1602;
    TMvSmartPtr<IMvAudioSamples> sources[2];
    for (int k = 0; k < 2; ++k) {
        rig.pManager->GetAudioSamplesFromPool(&sources[k]);
        sources[k]->ChangeWaveFormat({24, 2, keMvAudioDataTypePCM, 48000, 32, 24});
        sources[k]->SetLength(kSamples * 8);
        void* pv = nullptr;
        uint32_t nLength = 0;
        sources[k]->GetBufferAndLength(&pv, &nLength);
        for (uint32_t i = 0; i < nLength / 4; ++i) static_cast<int32_t*>(pv)[i] = static_cast<int32_t>(i * 40503u) & ~0xFF;
        sources[k]->SignalWriteCompletion();
    }
    const SMvVolumeInfo volumes[] = {{12, 0.2f, 0.9f}, {12, 0.2f, 0.9f}, {12, 1.0f, 0.0f}, {12, 1.0f, 0.0f}};
    for (auto _ : state) {
        // The mix completes one read of each source.
        sources[0]->IncrementReadCount();
        sources[1]->IncrementReadCount();
        TMvSmartPtr<IMvAudioSamples> pOut;
        if (rig.pManager->CopyAudioSamplesStereoToMux_Volume(0, keMvPolarityFirstField, sources, 2, pOut, volumes, 4)
            != S_OK) {
            state.SkipWithError("mix failed");
            break;
        }
        rig.pManager->SignalAllCompletions(pOut);
    }
    for (auto& p : sources) rig.pManager->SignalAllCompletions(p);
}
BENCHMARK(BM_AudioMux)->Unit(benchmark::kMicrosecond);

void BM_SurfaceGetDrop(benchmark::State& state)
{
    CManagerRig rig(3840, 2160);
    // Warm-up: the pool makes its surfaces on first demand.
    {
        TMvSmartPtr<IMvSurface> warm[16];
        for (auto& p : warm) rig.pManager->GetSurfaceFromPoolArgbP(&p);
        for (auto& p : warm) rig.pManager->SignalAllCompletions(p);
    }
    for (auto _ : state) {
        TMvSmartPtr<IMvSurface> p;
        if (rig.pManager->GetSurfaceFromPoolArgbP(&p) != S_OK) {
            state.SkipWithError("no surface");
            break;
        }
        rig.pManager->SignalAllCompletions(p);
    }
}
BENCHMARK(BM_SurfaceGetDrop)->Unit(benchmark::kMicrosecond);

void BM_OutputFrame(benchmark::State& state)
{
    const int nCase = static_cast<int>(state.range(0));
    const SMvResolutionInfo r = nCase == 3 ? Resolution1080i() : Resolution2160p();
    VbLoadMachine("");
    CVirtualClock* pClock = VbMachine().Clock(0);
    pClock->SetTime(0);
    CSessionRig rig;
    rig.Board(r).m_b4K = r.ulWidth == 3840;
    CMioSession* pSession = rig.Session(0, r);
    if (!pSession) {
        state.SkipWithError("no session");
        return;
    }
    CMioThread& t = *pSession->GetMioThread();
    const int32_t order[4] = {1, 2, 3, 4};
    t.GetComposeLayer().Set(order);
    IMvSdiVideoOutputConnector* pFill = nullptr;
    pSession->m_pInputOutput->GetSdiOutputConnectorByBit(1, &pFill);
    uint64_t nLastClock = 0;
    t.SetLayerHookForTest([&](const CMioThread::CLayerList& list) {
        if (list.nKind != 2) nLastClock = list.nClock;
    });
    const uint64_t nDelay = FrameCountToTime(2, r);
    const uint32_t nUnitsPerFrame = r.eScanMode >= 3 ? 1 : 2;
    uint32_t nFrame = 0;
    double dTotalMs = 0;
    const auto mixed = [&] {
        // The mixer takes the frame on its own thread before the next.
        const uint64_t nOut = nLastClock + nDelay;
        pClock->SetTime(FrameCountToTime(TimeToFrameCount(nOut, r) - nUnitsPerFrame + 1, r));
        CVbOutputFrame frame;
        VbGetOutputFrame(pFill, nOut, &frame, 5000);
    };
    // Warm-up: the pools make their surfaces on first demand, and each
    // plane's surfaces come to hold it.
    for (int i = 0; i < 8; ++i) {
        t.OutputFrame(nFrame++);
        mixed();
    }
    const uint64_t nRowsBefore = t.GetUploadedRowCount();
    for (auto _ : state) {
        // The writers' drawing is theirs, not the frame's.
        for (int p = 0; p < 4; ++p) {
            CKwfbCs& plane = *pSession->m_pPlanes[p];
            const bool bWrite = nCase == 3 || (nCase == 1 && p == 0)
                || (nCase == 2 && p == 0);
            if (!bWrite) continue;
            std::lock_guard lock(plane);
            if (nCase == 2) {
                plane.ReportWrite(960, 1160);
                std::memset(plane.GetBufferByte() + size_t(960) * plane.GetLineByte(), nFrame & 0xFF,
                            size_t(200) * plane.GetLineByte());
            } else {
                std::memset(plane.GetBufferByte(), nFrame & 0xFF, plane.GetSize());
            }
        }
        const auto t0 = std::chrono::steady_clock::now();
        t.OutputFrame(nFrame++);
        const double dMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(dMs / 1000.0);
        dTotalMs += dMs;
        mixed();
    }
    t.SetLayerHookForTest({});
    const size_t nBytes = size_t(r.ulWidth) * r.ulHeight * 4;
    std::vector<uint8_t> src(nBytes, 1), dst(nBytes);
    const double dMemcpy = BestMs([&] { std::memcpy(dst.data(), src.data(), nBytes); benchmark::DoNotOptimize(dst.data()); });
    const double dFrameMs = dTotalMs / static_cast<double>(state.iterations());
    state.counters["frame_ms"] = dFrameMs;
    state.counters["memcpy_ms"] = dMemcpy;
    state.counters["x_memcpy"] = dFrameMs / dMemcpy;
    // The same bytes as the planes copy, four frames between distinct
    // buffers, so that the reference is not served from the cache.
    std::vector<uint8_t> srcs(nBytes * 4, 1), dsts(nBytes * 4);
    const double dMemcpy4 = BestMs([&] {
        for (int i = 0; i < 4; ++i) std::memcpy(dsts.data() + i * nBytes, srcs.data() + i * nBytes, nBytes);
        benchmark::DoNotOptimize(dsts.data());
    });
    state.counters["memcpy4_ms"] = dMemcpy4;
    state.counters["rows"] = static_cast<double>(t.GetUploadedRowCount() - nRowsBefore) / state.iterations();
    pClock->StepUnits(8);
    rig.CloseRig();
}
BENCHMARK(BM_OutputFrame)->DenseRange(0, 3)->ArgName("case")->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

// Channel 0 of a 1080i rig session on a fresh machine, its clock at 0;
// nQueues 1 builds the field queue, 2 the frame queue.
struct CBenchChannel {
    explicit CBenchChannel(int nQueues = 0)
    {
        VbLoadMachine("");
        pClock = VbMachine().Clock(0);
        pClock->SetTime(0);
        CMioBase& board = rig.Board(Resolution1080i());
        board.m_b3DPBufMode = nQueues == 1 ? 1 : 0;
        board.m_b3DPBufFrameMode = nQueues == 2 ? 1 : 0;
        pSession = rig.Session(0, Resolution1080i());
    }
    ~CBenchChannel()
    {
        pClock->StepUnits(8);
        rig.CloseRig();
    }
    CSessionRig rig;
    CVirtualClock* pClock = nullptr;
    CMioSession* pSession = nullptr;
};

void BM_BgCapFrame(benchmark::State& state)
{
    const SMvResolutionInfo r = Resolution1080i();
    CBenchChannel channel;
    CVirtualClock* pClock = channel.pClock;
    CMioSession* pSession = channel.pSession;
    if (!pSession) {
        state.SkipWithError("no session");
        return;
    }
    double dTotalMs = 0;
    {
        CBgCap cap;
        cap.SetBufferMax(4);
        if (cap.Initial(pSession, false) != MV_NOERROR || cap.GetInputCount() < 1) {
            state.SkipWithError("no background capture");
            return;
        }
        std::vector<uint8_t> frame(cap.GetFrameBytes());
        for (int i = 0; i < 4; ++i) {
            cap._GetCaptureSurface(0, frame.data());
            pClock->StepUnits(2);
        }
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            cap._GetCaptureSurface(0, frame.data());
            const double dMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            state.SetIterationTime(dMs / 1000.0);
            dTotalMs += dMs;
            // The input's frames come at the clock's pace.
            pClock->StepUnits(2);
        }
    }
    const double dFrameMs = dTotalMs / static_cast<double>(state.iterations());
    state.counters["frame_ms"] = dFrameMs;
    state.counters["frame_share"] = dFrameMs / 33.3667;
    // The library's own CPU work is the ring copy; the rest is the engine's.
    const size_t nBytes = size_t(r.ulWidth) * r.ulHeight * 4;
    std::vector<uint8_t> src(nBytes, 1), dst(nBytes);
    state.counters["ring_copy_ms"] =
        BestMs([&] { std::memcpy(dst.data(), src.data(), nBytes); benchmark::DoNotOptimize(dst.data()); });
}
BENCHMARK(BM_BgCapFrame)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PBufSetImage(benchmark::State& state)
{
    CBenchChannel q(1);
    CKw3DPBuf* pQueue = q.pSession ? q.pSession->GetMioThread()->Get3DPBuf() : nullptr;
    if (!pQueue) {
        state.SkipWithError("no field queue");
        return;
    }
    const size_t nImage = size_t(1920) * 1080 * 4;
    std::vector<uint8_t> image(nImage, 7);
    int32_t nKind = 1;
    const auto takeHead = [&] {
        IMvSurface* p = nullptr;
        pQueue->GetImageBuffer(&p, nKind);
        nKind = 3 - nKind;
        if (p) {
            p->SignalReadCompletion();
            p->Release();
        }
    };
    for (int i = 0; i < 4; ++i) {
        pQueue->SetImageBuffer(image.data(), image.size());
        takeHead();
    }
    double dTotalMs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        pQueue->SetImageBuffer(image.data(), image.size());
        const double dMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(dMs / 1000.0);
        dTotalMs += dMs;
        takeHead();
    }
    const double dRunMs = dTotalMs / static_cast<double>(state.iterations());
    std::vector<uint8_t> dst(nImage);
    const double dField = BestMs([&] { std::memcpy(dst.data(), image.data(), nImage / 2); benchmark::DoNotOptimize(dst.data()); });
    const double dWhole = BestMs([&] { std::memcpy(dst.data(), image.data(), nImage); benchmark::DoNotOptimize(dst.data()); });
    state.counters["image_ms"] = dRunMs;
    state.counters["memcpy_ms"] = dField;
    state.counters["x_memcpy"] = dRunMs / dField;
    state.counters["x_image"] = dRunMs / dWhole;
}
BENCHMARK(BM_PBufSetImage)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

// A caption frame into the frame queue in the 4:2:2:4 layout: a roll of
// 40-row stripes over the middle three quarters of the width, 4 rows
// further on each frame, and a band that stays. Case 0 copies each frame
// whole, case 1 tells the queue the rows' spans, as the SHD output does.
void BM_PBuf2SetCaptionFrame(benchmark::State& state)
{
    CBenchChannel q(2);
    CKw3DPBuf2* pQueue = q.pSession ? q.pSession->GetMioThread()->Get3DPBuf2() : nullptr;
    CEngineManager* pManager = q.pSession ? q.pSession->m_pEngineManager.p() : nullptr;
    if (!pQueue || !pManager) {
        state.SkipWithError("no frame queue");
        return;
    }
    const bool bTold = state.range(0) != 0;
    pQueue->SetWholeCopiesForTest(!bTold);
    size_t nPitch = 0, nRows = 0;
    {
        TMvSmartPtr<IMvSurface> p;
        SMvLockSurfaceDescription lock {};
        lock.size = sizeof lock;
        if (FAILED(pManager->GetSurfaceFromPool4224P(&p)) || FAILED(p->Lock(&lock))) {
            state.SkipWithError("no surface");
            return;
        }
        nPitch = lock.ulRowPitchInBytes, nRows = lock.ulRowCount;
        p->Unlock();
        pManager->SignalAllCompletions(p);
    }
    const size_t nWords = nPitch / 4;
    const uint32_t w = CKw3DPBuf2::ClearWord(1);
    std::vector<uint32_t> image(nWords * nRows);
    std::vector<std::pair<int, int>> spans(nRows);
    int nFrame = 0;
    const auto next = [&] {
        for (size_t y = 0; y < nRows; ++y) {
            uint32_t* pRow = image.data() + y * nWords;
            std::fill(pRow, pRow + nWords, w);
            spans[y] = {};
            const bool bStripe = ((y + 4 * size_t(nFrame)) / 40) % 2 == 0;
            const bool bBand = y >= nRows * 3 / 4 && y < nRows * 3 / 4 + nRows / 6;
            if (bStripe || bBand) {
                const size_t a = nWords / 8, b = nWords - nWords / 8;
                for (size_t x = a; x < b; ++x) pRow[x] = 0x3FF00000u | uint32_t(x + y);
                spans[y] = {int(a), int(b)};
            }
        }
        ++nFrame;
    };
    const auto takeHead = [&] {
        IMvSurface* p = nullptr;
        pQueue->GetImageBuffer(&p);
        if (p) {
            p->SignalReadCompletion();
            p->Release();
        }
    };
    const auto put = [&] {
        const CKwFrameRowsScope told({image.data(), nPitch, nRows, w, &spans});
        pQueue->SetImageBuffer(reinterpret_cast<const uint8_t*>(image.data()), 1, image.size() * 4);
    };
    for (int i = 0; i < 8; ++i) {
        next();
        put();
        takeHead();
    }
    double dTotalMs = 0;
    const uint64_t nWordsBefore = pQueue->WordsWrittenForTest();
    for (auto _ : state) {
        next();
        const auto t0 = std::chrono::steady_clock::now();
        put();
        const double dMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(dMs / 1000.0);
        dTotalMs += dMs;
        takeHead();
    }
    const double dRunMs = dTotalMs / static_cast<double>(state.iterations());
    state.counters["frame_ms"] = dRunMs;
    state.counters["written_share"] = double(pQueue->WordsWrittenForTest() - nWordsBefore)
        / double(state.iterations()) / double(nWords * nRows);
}
BENCHMARK(BM_PBuf2SetCaptionFrame)->DenseRange(0, 1)->ArgName("told")->Iterations(60)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_PBufEmptyGet(benchmark::State& state)
{
    CBenchChannel q(2);
    CKw3DPBuf2* pQueue = q.pSession ? q.pSession->GetMioThread()->Get3DPBuf2() : nullptr;
    if (!pQueue) {
        state.SkipWithError("no frame queue");
        return;
    }
    for (auto _ : state) {
        IMvSurface* p = nullptr;
        benchmark::DoNotOptimize(pQueue->GetImageBuffer(&p));
    }
}
BENCHMARK(BM_PBufEmptyGet)->Iterations(50)->Unit(benchmark::kMillisecond);

namespace {

// Runs a channel's ticks as on the air: after each, the clock moves to the
// frame that tick composed and that frame is taken out of the fill output.
// Run times the ticks (eight warm-up ticks first) and answers the mean in
// milliseconds.
class CTickPump {
public:
    CTickPump(CMioSession& session, const SMvResolutionInfo& r, uint32_t nFillBit)
        : m_session(session), m_t(*session.GetMioThread()), m_r(r), m_nDelay(FrameCountToTime(2, r))
    {
        session.m_pInputOutput->GetSdiOutputConnectorByBit(nFillBit, &m_pFill);
        m_t.SetLayerHookForTest([this](const CMioThread::CLayerList& list) { m_nLastClock = list.nClock; });
    }
    ~CTickPump() { m_t.SetLayerHookForTest({}); }
    double Run(benchmark::State& state, double* pdWorstMs = nullptr)
    {
        for (int i = 0; i < 8; ++i) {
            m_session.CopyStep();
            Mixed();
        }
        double dTotalMs = 0;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            m_session.CopyStep();
            const double dMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            state.SetIterationTime(dMs / 1e3);
            dTotalMs += dMs;
            if (pdWorstMs) *pdWorstMs = std::max(*pdWorstMs, dMs);
            Mixed();
        }
        return dTotalMs / static_cast<double>(state.iterations());
    }

private:
    void Mixed()
    {
        const uint64_t nOut = m_nLastClock + m_nDelay;
        VbMachine().Clock(0)->SetTime(FrameCountToTime(TimeToFrameCount(nOut, m_r), m_r));
        CVbOutputFrame frame;
        VbGetOutputFrame(m_pFill, nOut, &frame, 5000);
    }
    CMioSession& m_session;
    CMioThread& m_t;
    SMvResolutionInfo m_r;
    uint64_t m_nDelay;
    uint64_t m_nLastClock = 0;
    IMvSdiVideoOutputConnector* m_pFill = nullptr;
};

} // namespace

// A stopped channel's tick: the order's one plane, unchanged, goes out
// again.
void BM_CopyStepIdle(benchmark::State& state)
{
    const SMvResolutionInfo r = Resolution2160p();
    VbLoadMachine("");
    CVirtualClock* pClock = VbMachine().Clock(0);
    pClock->SetTime(0);
    CSessionRig rig;
    rig.Board(r).m_b4K = 1;
    CMioSession* pSession = rig.Session(0, r);
    if (!pSession) {
        state.SkipWithError("no session");
        return;
    }
    CMioThread& t = *pSession->GetMioThread();
    state.counters["tick_us"] = CTickPump(*pSession, r, 1).Run(state) * 1e3;
    state.counters["rows"] = static_cast<double>(t.GetUploadedRowCount());
    pClock->StepUnits(8);
    rig.CloseRig();
}
BENCHMARK(BM_CopyStepIdle)->Iterations(500)->UseManualTime()->Unit(benchmark::kMicrosecond);

// How late the copy thread starts its tick after the frame began on the
// real-time card clock, at 2160p 59.94 for 30 s, with (1) and without (0)
// the threads' real-time priorities (which need the right to use them).
void BM_CopyThreadLateness(benchmark::State& state)
{
    const SMvResolutionInfo r = Resolution2160p();
    const bool bPriorities = state.range(0) != 0;
    constexpr int kSeconds = 30;
    VbLoadMachine("");
    CVirtualClock* pClock = VbMachine().Clock(0);
    pClock->SetTime(0);
    uint32_t nNum = 0, nDen = 0;
    pClock->GetUnitRate(&nNum, &nDen);
    for (auto _ : state) {
        CSessionRig rig;
        rig.Board(r).m_b4K = 1;
        rig.m_bRunThreads = false;
        CMioSession* pSession = rig.Session(0, r);
        if (!pSession) {
            state.SkipWithError("no session");
            return;
        }
        // Written by the copy thread only, read once it has been joined.
        std::vector<double> lateness;
        lateness.reserve(size_t(kSeconds) * 61);
        pSession->SetTickHookForTest([&](uint32_t nBit, uint32_t) {
            if (nBit != 0x1 || lateness.size() == lateness.capacity()) return;
            uint64_t nNow = 0;
            pClock->GetTime(&nNow);
            const uint64_t nStart = CVirtualClock::UnitStart(CVirtualClock::UnitAt(nNow, nNum, nDen), nNum, nDen);
            lateness.push_back(static_cast<double>(nNow - nStart) / 10000.0);
        });
        pSession->m_bThreadPriorities = bPriorities;
        pClock->StartRealTime();
        pSession->StartThreads();
        CKwEvent& frame = pSession->m_hFieldVSync;
        for (int i = 0; i < kSeconds * 60 && frame.Wait(1000) == WAIT_OBJECT_0; ++i) {}
        pSession->StopThreads();
        pClock->Stop();
        pSession->SetTickHookForTest({});
        std::sort(lateness.begin(), lateness.end());
        if (lateness.empty()) {
            state.SkipWithError("no tick");
            return;
        }
        const auto at = [&](double q) { return lateness[std::min(lateness.size() - 1, size_t(q * lateness.size()))]; };
        state.counters["ticks"] = static_cast<double>(lateness.size());
        state.counters["p50_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
        state.counters["max_ms"] = lateness.back();
        state.SetIterationTime(kSeconds);
        pClock->StepUnits(8);
        rig.CloseRig();
    }
}
BENCHMARK(BM_CopyThreadLateness)->Arg(1)->Arg(0)->ArgName("priority")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

namespace {

// A channel at 2160p or 1080i on a fresh virtual machine, for the crawls.
CMioSession* CrawlSession(CSessionRig& rig, bool bUhd)
{
    const SMvResolutionInfo r = bUhd ? Resolution2160p() : Resolution1080i();
    VbLoadMachine("");
    VbMachine().Clock(0)->SetTime(0);
    rig.Board(r).m_b4K = bUhd;
    return rig.Session(0, r);
}

} // namespace

// BM_ScrollStep: one frame of a crawl (argument 0: a 1920 x 120 band at
// 1080i, two fields a frame; 1: a 3840 x 200 band at 2160p), reference-mode
// items spaced so that three are in the band, visible the items drawn.
void BM_ScrollStep(benchmark::State& state)
{
    const bool bUhd = state.range(0) == 1;
    CSessionRig rig;
    CMioSession* pSession = CrawlSession(rig, bUhd);
    if (!pSession) {
        state.SkipWithError("no session");
        return;
    }
    const int32_t nBandWidth = bUhd ? 3840 : 1920, nBandHeight = bUhd ? 200 : 120;
    const int32_t nItemWidth = nBandWidth / 3;
    CKWFrameBuffer item(nItemWidth, nBandHeight, 1);
    item.ClearCol(0xFF3070B0u);
    CScroll scroll;
    scroll.SetThread(pSession->GetMioThread());
    scroll.SetUp(1, 4, 1, 1, 0, 400, nBandWidth, nBandHeight, nullptr, pSession->m_pPlanes[0]);
    scroll.SetScrollMode(1);
    // Back to back: one item's length of motion between starts.
    const uint32_t nLead = static_cast<uint32_t>(nItemWidth / 8);
    scroll.SetDispInterval(bUhd ? nLead : 0);
    for (int n = 0; n < 24; ++n) scroll.AddData(&item);
    uint32_t nFrame = 1;
    const uint32_t nWarm = static_cast<uint32_t>(bUhd ? 3 * nItemWidth / 4 : 3 * nItemWidth / 8) + 10;
    while (nFrame < nWarm) scroll.Step(nFrame++);
    int64_t nVisible = 0;
    for (auto _ : state) {
        scroll.Step(nFrame++);
        state.PauseTiming();
        for (int32_t n = 0; n < scroll.GetItemCount(); ++n)
            if (scroll.GetItem(n)->m_nState.load() == 1 && scroll.GetItem(n)->m_nW > 0) ++nVisible;
        state.ResumeTiming();
    }
    state.counters["visible"] = static_cast<double>(nVisible) / static_cast<double>(state.iterations());
    scroll.ClearData();
    VbMachine().Clock(0)->StepUnits(8);
    rig.CloseRig();
}
BENCHMARK(BM_ScrollStep)->Arg(0)->Arg(1)->ArgName("uhd")->Iterations(300)->Unit(benchmark::kMillisecond);

// BM_Scroll2Step: argument 0 a 1920 x 150 band at 1080i (two fields a
// frame), 1 a 3840 x 200 band at 2160p; reference-mode items 40 pixels
// apart, a keymask over each end of the band.
void BM_Scroll2Step(benchmark::State& state)
{
    const bool bUhd = state.range(0) == 1;
    CSessionRig rig;
    CMioSession* pSession = CrawlSession(rig, bUhd);
    if (!pSession) {
        state.SkipWithError("no session");
        return;
    }
    const int32_t nBandWidth = bUhd ? 3840 : 1920, nBandHeight = bUhd ? 200 : 150;
    CKWFrameBuffer item(nBandWidth / 3, nBandHeight, 1);
    item.ClearCol(0xFF3070B0u);
    CKWFrameBuffer mask(nBandWidth / 8, nBandHeight, 1);
    mask.ClearCol(0x80000000u);
    CScroll2 scroll;
    scroll.SetThread(pSession->GetMioThread());
    scroll.SetUp(1, 1, 2.5f, 1, 0, 0, 400, nBandWidth, nBandHeight, nullptr, pSession->m_pPlanes[0]);
    scroll.SetScrollMode(1);
    scroll.SetDispInterval(40);
    scroll.SetKeymask(0, &mask, 0, 400);
    scroll.SetKeymask(1, &mask, nBandWidth - nBandWidth / 8, 400);
    for (int n = 0; n < 64; ++n) scroll.AddData(&item, nullptr);
    scroll.Start();
    uint32_t nFrame = 0;
    while (nFrame < static_cast<uint32_t>(bUhd ? 1600 : 800)) scroll.Step(nFrame++);
    for (auto _ : state) scroll.Step(nFrame++);
    int32_t nAll = 0, nGone = 0, nShowing = 0, nWaiting = 0;
    scroll.GetScrollCount(&nAll, &nGone, &nShowing, &nWaiting);
    state.counters["showing"] = nShowing;
    scroll.ClearData();
    VbMachine().Clock(0)->StepUnits(8);
    rig.CloseRig();
}
BENCHMARK(BM_Scroll2Step)->Arg(0)->Arg(1)->ArgName("uhd")->Iterations(300)->Unit(benchmark::kMillisecond);

// BM_RollStep: a 3840-wide picture through a 1920 x 1080 window at 1080i,
// 2.5 pixels a field, so that half the fields copy the half-pixel image.
void BM_RollStep(benchmark::State& state)
{
    CKwfbCs plane(1920, 1080);
    CKWFrameBuffer picture(3840, 1080, 1);
    for (DWORD i = 0; i < picture.GetWidth() * picture.GetHeight(); ++i)
        picture.GetBufferDWord()[i] = 0xFF000000u | (i * 2654435761u >> 8);
    CRollSp roll;
    if (!roll.Set(&plane, 0, 1, 25, 1, 0, 0, &picture, 0, 0, 1920, 1080)) {
        state.SkipWithError("no roll");
        return;
    }
    uint32_t nFrame = 0;
    auto run = [&] {
        roll.Step(nFrame);
        nFrame = (nFrame + 1) % roll.GetFrameCount();
    };
    for (auto _ : state) run();
    const size_t nBytes = size_t(1920) * 1080 * 4;
    std::vector<uint8_t> src(nBytes, 1), dst(nBytes);
    const double dMemcpy = BestMs([&] { std::memcpy(dst.data(), src.data(), nBytes); benchmark::DoNotOptimize(dst.data()); });
    // The window is a rectangle of a wider picture, so a copy of it goes row
    // by row; this is what any roll must at least do.
    const double dRows = BestMs([&] {
        for (int y = 0; y < 1080; ++y)
            std::memcpy(plane.GetBufferByte() + size_t(y) * 1920 * 4, picture.GetBufferByte() + (size_t(y) * 3840 + 960) * 4,
                        1920 * 4);
        benchmark::DoNotOptimize(plane.GetBufferByte());
    });
    const double dRun = BestMs(run, 20);
    state.counters["memcpy_ms"] = dMemcpy;
    state.counters["rows_ms"] = dRows;
    state.counters["run_ms"] = dRun;
    state.counters["x_memcpy"] = dRun / dMemcpy;
    state.counters["x_rows"] = dRun / dRows;
}
BENCHMARK(BM_RollStep)->Iterations(200)->Unit(benchmark::kMillisecond);

// BM_SlideStep: see the top of the file.
void BM_SlideStep(benchmark::State& state)
{
    const int nCase = static_cast<int>(state.range(0));
    const bool bUhd = nCase != 0;
    kw_slide::SetVectorBlend(state.range(1) != 0);
    CSessionRig rig;
    CMioSession* pSession = CrawlSession(rig, bUhd);
    if (!pSession) {
        state.SkipWithError("no session");
        return;
    }
    const int32_t w = bUhd ? 3840 : 1920, h = bUhd ? 2160 : 1080;
    CKwfbCs* pA = pSession->m_pPlanes[0];
    CKwfbCs* pB = pSession->m_pPlanes[1];
    for (DWORD i = 0; i < DWORD(w) * DWORD(h); ++i) {
        pA->GetBufferDWord()[i] = (i * 2654435761u) | 0x40000000u;
        pB->GetBufferDWord()[i] = (i * 40503u) ^ 0x80FF00FFu;
    }
    SSlideSetup v;
    v.nNo = 1;
    v.nType = nCase == 2 ? 3 : 14;
    v.nSpeed = 40;
    v.nWidth = w;
    v.nHeight = h;
    v.pA = pA;
    v.bCopyA = 1;
    v.pB = pB;
    v.bCopyB = nCase == 2 ? 0 : 1;
    CSlide slide;
    slide.SetThread(pSession->GetMioThread());
    if (!slide.Setup(v)) {
        state.SkipWithError("no slide");
        return;
    }
    uint32_t nFrame = 1;
    const uint32_t nLast = slide.GetFrameCount();
    auto run = [&] {
        slide.Step(nFrame);
        nFrame = nFrame % (nLast - 1) + 1;
    };
    for (auto _ : state) run();
    const size_t nBytes = size_t(w) * size_t(h) * 4;
    std::vector<uint8_t> src(nBytes, 1), dst(nBytes);
    const double dMemcpy = BestMs([&] { std::memcpy(dst.data(), src.data(), nBytes); benchmark::DoNotOptimize(dst.data()); });
    const double dRun = BestMs(run, 10);
    state.counters["run_ms"] = dRun;
    state.counters["memcpy_ms"] = dMemcpy;
    state.counters["x_memcpy"] = dRun / dMemcpy;
    state.counters["frame_share"] = dRun / (bUhd ? 1000.0 / (60000.0 / 1001.0) : 2000.0 / (60000.0 / 1001.0));
    kw_slide::SetVectorBlend(true);
    VbMachine().Clock(0)->StepUnits(8);
    rig.CloseRig();
}
BENCHMARK(BM_SlideStep)->Args({0, 1})->Args({1, 1})->Args({1, 0})->Args({2, 1})->ArgNames({"case", "vector"})->Iterations(30)->Unit(benchmark::kMillisecond);
static void BM_MovieLayer(benchmark::State& state)
{
    const bool bUhd = state.range(0) != 0;
    movietest::CClip clip;
    clip.nWidth = bUhd ? 3840 : 1920;
    clip.nHeight = bUhd ? 2160 : 1080;
    clip.nFrames = 4;
    clip.nBody = 300;
    if (bUhd) clip.eOrder = AV_FIELD_PROGRESSIVE, clip.rate = {60000, 1001};
    const std::string strPath = "/tmp/kw-bench-movie-" + std::to_string(getpid()) + ".mkv";
    if (!movietest::WriteClip(strPath, clip)) {
        state.SkipWithError("no clip");
        return;
    }
    const uint32_t w = uint32_t(clip.nWidth), h = uint32_t(clip.nHeight), cw = (w + 1) / 2;
    std::vector<uint16_t> planes(size_t(w) * h * 2 + size_t(cw) * h * 2);
    CMovieDecoder::CYuvPlanes yuv {};
    yuv.p[0] = planes.data();
    yuv.p[1] = yuv.p[0] + size_t(w) * h;
    yuv.p[2] = yuv.p[1] + size_t(cw) * h;
    yuv.p[3] = yuv.p[2] + size_t(cw) * h;
    yuv.nStride[0] = yuv.nStride[3] = int(w);
    yuv.nStride[1] = yuv.nStride[2] = int(cw);
    CMovieDecoder decoder;
    decoder.Open(strPath.c_str());
    std::vector<uint32_t> words(size_t(w) * h);
    CKwRowSplitter splitter("BenchPack");
    const auto pack = [&] {
        const uint16_t* const planesIn[4] = {yuv.p[0], yuv.p[1], yuv.p[2], nullptr};
        VbPackYuv422p10Frame(planesIn, yuv.nStride, words.data(), w, h, splitter);
    };
    yuv.p[3] = nullptr;
    const double decodeMs = BestMs([&] { decoder.DecodeFrameYuv(1, yuv); }, 3);

    TMvSmartPtr<IMvFlexReaderControl> pReader;
    TMvSmartPtr<IMvPlayListCreator> pCreator;
    TMvSmartPtr<IMvPlayList> pList;
    TMvSmartPtr<IMvVideoPlayList> pVideo;
    TMvSmartPtr<IMvPlayListElement> pElement;
    VbCreateFlexReader(0, &pReader);
    VbCreatePlayListCreator(&pCreator);
    pCreator->CreateVideoPlayList(&pList);
    MvQueryInterface(pList.p(), &pVideo);
    SMvVideoElementInfo element {};
    element.size = sizeof element;
    const std::u16string strWide = kw::Utf8ToUtf16(strPath);
    pVideo->CreateElement(strWide.c_str(), element, &pElement);
    pVideo->AppendElement(pElement);
    SMvReaderSettings settings {};
    settings.size = sizeof settings;
    pReader->SetPlayList(pList, settings);
    pReader->SetPipelineSize(4);
    const uint32_t nFields = bUhd ? 1 : 2;
    const auto read = [&] {
        IMvSurface* surfaces[2] = {};
        if (SUCCEEDED(pReader->ReadVideoFields(nullptr, 0, nFields, surfaces)))
            for (uint32_t i = 0; i < nFields; ++i) surfaces[i]->Release();
    };
    std::vector<uint8_t> a(size_t(w) * h * 4, 1), b(a.size());
    const double memcpyMs = BestMs([&] { std::memcpy(b.data(), a.data(), a.size()); });
    int n = 0;
    double totalMs = 0;
    for (auto _ : state) {
        pReader->Play(uint64_t(n++ % clip.nFrames), false);
        read();   // waits for the decode-ahead thread
        const auto t0 = std::chrono::steady_clock::now();
        pack();
        if (!bUhd) read();
        const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        totalMs += dSeconds * 1000.0;
        state.SetIterationTime(dSeconds);
    }
    pReader.Release();
    std::filesystem::remove(strPath);
    state.counters["decode_ms"] = decodeMs;
    state.counters["memcpy_ms"] = memcpyMs;
    const double meanMs = state.iterations() ? totalMs / double(state.iterations()) : 0.0;
    if (bUhd)
        state.counters["x_memcpy"] = meanMs / memcpyMs;
    else
        state.counters["frame_share"] = meanMs / 33.3667;
}
BENCHMARK(BM_MovieLayer)->Arg(0)->Arg(1)->ArgName("uhd")->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

// BM_SoundOutput: the sound player's output of one 1080i field with both
// tracks playing and their volumes ramping (the read before it is left
// out of the time). BM_AudioDirectOutput: one field of caller-fed audio
// taken from the queue, mixed and sent (the caller's pair queued outside
// the time). Audio is cheap; these guard the frame path against a slower
// mix or queue.
// The clock on by a frame, and the board's mixer done with the frame that
// ended, so that the next timed output does not meet it at work.
void NextAudioFrame(CBenchChannel& channel)
{
    channel.pClock->StepUnits(2);
    uint64_t nTime = 0;
    channel.pClock->GetTime(&nTime);
    const uint64_t nUnit = CVirtualClock::UnitAt(nTime, 60000, 1001) / 2 * 2;
    IMvSdiVideoOutputConnector* pFill = nullptr;
    CVbOutputFrame frame;
    if (nUnit >= 2 && channel.pSession->m_pInputOutput->GetSdiOutputConnectorByBit(channel.pSession->m_nFillOutput, &pFill) == MV_NOERROR)
        VbGetOutputFrame(pFill, CVirtualClock::UnitStart(nUnit - 2, 60000, 1001), &frame, 100);
}

void BM_SoundOutput(benchmark::State& state)
{
    CBenchChannel channel;
    CSound* pSound = channel.pSession ? channel.pSession->GetSound() : nullptr;
    const std::string strPath = "/tmp/kw-bench-sound-" + std::to_string(getpid()) + ".wav";
    if (!pSound || !movietest::WriteWav(strPath, 48000, 2, 48000 * 4, [](int i, int c) { return int16_t(c ? i % 700 : -(i % 900)); })) {
        state.SkipWithError("no session or sound");
        return;
    }
    const std::u16string strWide = kw::Utf8ToUtf16(strPath);
    for (int32_t t = 0; t < 2; ++t) {
        pSound->Sound_AudioSet(t, 0, strWide.c_str(), 0, 0);
        pSound->Sound_AudioPlayFrameCount(t, 0, 0);
    }
    const SMvResolutionInfo r = Resolution1080i();
    uint32_t f = 0;
    for (auto _ : state) {
        pSound->Step(f);
        const uint64_t t1 = FrameCountToTime(2 * uint64_t(f) + 8, r), t2 = FrameCountToTime(2 * uint64_t(f) + 9, r);
        pSound->ReadAll(t1, t2);
        // A ramp on each track every field.
        pSound->Sound_SetAudioVolume(0, (f & 1) ? 0.25f : 1.0f);
        pSound->Sound_SetAudioVolume(1, (f & 1) ? 1.0f : 0.5f);
        const auto t0 = std::chrono::steady_clock::now();
        const bool bOut = pSound->OutputAudio(t1, keMvPolarityFirstField);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (!bOut) {
            state.SkipWithError("no output");
            break;
        }
        pSound->OutputAudio(t2, keMvPolaritySecondField);
        NextAudioFrame(channel);
        f = (f + 1) % 150;
    }
    pSound->ClearAll();
    std::filesystem::remove(strPath);
}
BENCHMARK(BM_SoundOutput)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_AudioDirectOutput(benchmark::State& state)
{
    CBenchChannel channel;
    CMioThread* pThread = channel.pSession ? channel.pSession->GetMioThread() : nullptr;
    CAudioDirect* pDirect = pThread ? pThread->GetAudioDirect() : nullptr;
    if (!pDirect) {
        state.SkipWithError("no session");
        return;
    }
    pDirect->AudioDirect_SetParam(32, 24);
    std::vector<int32_t> words(801 * 2);
    for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<int32_t>(i * 40503u) & ~0xFF;
    auto* pBytes = reinterpret_cast<uint8_t*>(words.data());
    const SMvResolutionInfo r = Resolution1080i();
    uint64_t nField = 8;
    for (auto _ : state) {
        if (pDirect->AudioDirect_SetAudioBuffer(pBytes, pBytes, 801, 801) != 1) {
            state.SkipWithError("queue full");
            break;
        }
        const auto t0 = std::chrono::steady_clock::now();
        const bool bOut = pDirect->OutputAudio(FrameCountToTime(nField, r), keMvPolarityFirstField);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (!bOut) {
            state.SkipWithError("no output");
            break;
        }
        pDirect->OutputAudio(FrameCountToTime(nField + 1, r), keMvPolaritySecondField);
        NextAudioFrame(channel);
        nField += 2;
    }
    pDirect->AudioDirect_ClearAudioBuffer();
}
BENCHMARK(BM_AudioDirectOutput)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

// BM_AnimeStep: one frame of a 1920 x 1080 animation at 1080i (two field
// copies of one image into a plane), beside a memcpy of the image
// (x_memcpy) and its share of the 33.37 ms frame (frame_share).
void BM_AnimeStep(benchmark::State& state)
{
    CSessionRig rig;
    CMioSession* pSession = CrawlSession(rig, false);
    if (!pSession) {
        state.SkipWithError("no session");
        return;
    }
    constexpr int32_t w = 1920, h = 1080, nCount = 1;
    CKWFrameBuffer strip(w, h * nCount, 1);
    for (DWORD i = 0; i < DWORD(w) * DWORD(h) * nCount; ++i) strip.GetBufferDWord()[i] = (i * 2654435761u) | 0xFF000000u;
    SAnimeSetup v;
    v.nNo = 1;
    v.nWidth = w;
    v.nHeight = h;
    v.pTarget = pSession->m_pPlanes[0];
    CAnime anime;
    anime.SetThread(pSession->GetMioThread());
    if (!anime.SetBuffer(v, &strip, nCount, w, h)) {
        state.SkipWithError("no animation");
        return;
    }
    uint32_t nFrame = 0;
    auto run = [&] { anime.Step(nFrame++); };
    for (auto _ : state) run();
    const size_t nBytes = size_t(w) * h * 4;
    std::vector<uint8_t> src(nBytes, 1), dst(nBytes);
    const double dMemcpy = BestMs([&] { std::memcpy(dst.data(), src.data(), nBytes); benchmark::DoNotOptimize(dst.data()); });
    const double dRun = BestMs(run, 20);
    state.counters["run_ms"] = dRun;
    state.counters["memcpy_ms"] = dMemcpy;
    state.counters["x_memcpy"] = dRun / dMemcpy;
    state.counters["frame_share"] = dRun / (2000.0 / (60000.0 / 1001.0));
    VbMachine().Clock(0)->StepUnits(8);
    rig.CloseRig();
}
BENCHMARK(BM_AnimeStep)->Iterations(100)->Unit(benchmark::kMillisecond);

// BM_BusyCopyTick: one channel's tick with a busy set (argument 0: 1080i;
// 1: 2160p 59.94, the same set at 4K): a Scroll 2 crawl at 2.5 pixels a
// field (sub-pixel, one keymask), a full-screen dissolve (slide type 14),
// a roll through a full-screen window, a full-screen animation and a plane
// fade; frame_share is the tick's share of the frame (33.37 ms at 1080i,
// 16.68 ms at 2160p).
void BM_BusyCopyTick(benchmark::State& state)
{
    const bool bUhd = state.range(0) == 1;
    const SMvResolutionInfo r = bUhd ? Resolution2160p() : Resolution1080i();
    CSessionRig rig;
    CMioSession* pSession = CrawlSession(rig, bUhd);
    if (!pSession) {
        state.SkipWithError("no session");
        return;
    }
    CVirtualClock* pClock = VbMachine().Clock(0);
    CMioThread& t = *pSession->GetMioThread();
    CActionControl& actions = pSession->m_actionControl;
    const int32_t w = bUhd ? 3840 : 1920, h = bUhd ? 2160 : 1080;
    CKwfbCs* pA = pSession->m_pPlanes[0];
    CKwfbCs* pB = pSession->m_pPlanes[1];
    for (DWORD i = 0; i < DWORD(w) * DWORD(h); ++i) {
        pA->GetBufferDWord()[i] = (i * 2654435761u) | 0x40000000u;
        pB->GetBufferDWord()[i] = (i * 40503u) ^ 0x80FF00FFu;
    }
    CKWFrameBuffer item(w / 3, 150, 1);
    item.ClearCol(0xFF3070B0u);
    CKWFrameBuffer mask(w / 8, 150, 1);
    mask.ClearCol(0x80000000u);
    actions.Create<CScroll2>([&](CScroll2& scroll) {
        scroll.SetUp(1, 1, 2.5f, 1, 0, 0, 400, w, 150, nullptr, pSession->m_pPlanes[2]);
        scroll.SetScrollMode(1);
        scroll.SetDispInterval(40);
        scroll.SetKeymask(0, &mask, 0, 400);
        for (int n = 0; n < 64; ++n) scroll.AddData(&item, nullptr);
        return scroll.Start();
    });
    SSlideSetup v;
    v.nNo = 1;
    v.nType = 14;
    v.nSpeed = 1000000;
    v.nWidth = w;
    v.nHeight = h;
    v.pA = pA;
    v.bCopyA = 1;
    v.pB = pB;
    v.bCopyB = 1;
    actions.SetSlide(v);
    CKWFrameBuffer picture(2 * w, h, 1);
    for (DWORD i = 0; i < picture.GetWidth() * picture.GetHeight(); ++i)
        picture.GetBufferDWord()[i] = 0xFF000000u | (i * 2654435761u >> 8);
    const bool bRoll = pSession->m_pRollSp &&
                       pSession->m_pRollSp->Set(pSession->m_pPlanes[3], 0, 1, 25, 1, 0, 0, &picture, 0, 0, w, h) &&
                       pSession->m_pRollSp->Play();
    CKWFrameBuffer strip(w, h, 1);
    strip.ClearCol(0x80A0C0E0u);
    SAnimeSetup a;
    a.nNo = 1;
    a.nWidth = w;
    a.nHeight = h;
    a.pTarget = pSession->m_pPlanes[1];
    actions.SetAnime([&](CAnime& anime) { return anime.SetBuffer(a, &strip, 1, w, h); });
    const bool bFade = pSession->m_pFullFade && pSession->m_pFullFade->Set(0, 1, 1000000, 0);
    t.SetState(2);
    double dWorstMs = 0;
    const double dTickMs = CTickPump(*pSession, r, pSession->m_nFillOutput).Run(state, &dWorstMs);
    const double dFrameMs = (bUhd ? 1000.0 : 2000.0) / (60000.0 / 1001.0);
    state.counters["actions"] = actions.GetActionCount();
    state.counters["roll"] = bRoll;
    state.counters["fade"] = bFade;
    state.counters["tick_ms"] = dTickMs;
    state.counters["frame_share"] = dTickMs / dFrameMs;
    state.counters["worst_share"] = dWorstMs / dFrameMs;
    actions.ActionClearAll();
    pClock->StepUnits(8);
    rig.CloseRig();
}
BENCHMARK(BM_BusyCopyTick)->Arg(0)->Arg(1)->ArgName("uhd")->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
