// One worker pass of the output timers: 8 displayed timers of 600 x 120
// pixels (a half-transparent mat, minutes, seconds and milliseconds with
// their units; digits drawn as glyphs are: empty around, a soft edge, opaque
// inside), every value changing, on one core. The pass runs every 10 ms; the target is 5 %
// of that (0.5 ms).
//
// The timers' own worker waits on a virtual clock that never runs, so the
// benchmark alone drives the passes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

#include "platform/VirtualClock.h"
#include "raster/KWWorkerPool.h"
#include "system/output/KwOutputTimer.h"

namespace {

std::atomic<uint64_t> s_qwNow {0};
uint64_t CounterClock(void*) { return s_qwNow.load(); }
void Draw(void*, void**, CKWFrameBuffer* pImage, POINT, int) { benchmark::DoNotOptimize(pImage->GetBufferDWord()); }

class CBenchTimer : public CKwOutputTimer {
public:
    using CKwOutputTimer::CKwOutputTimer;
    using CKwOutputTimer::RunPass;
};

CKWFrameBuffer Solid(LONG w, LONG h, DWORD dwCol)
{
    CKWFrameBuffer fb(w, h, 1);
    fb.ClearCol(dwCol);
    return fb;
}

// As a rendered glyph: empty around, a two-pixel soft edge, opaque inside.
CKWFrameBuffer Glyph(LONG w, LONG h, DWORD dwRgb)
{
    CKWFrameBuffer fb(w, h, 1);
    DWORD* p = fb.GetBufferDWord();
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
            const LONG d = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            const DWORD a = d < 6 ? 0 : d < 8 ? 0x80 : 0xFF;
            p[y * w + x] = a ? (a << 24) | dwRgb : 0;
        }
    return fb;
}

void BM_OutputTimerPass(benchmark::State& state)
{
    KwSetFrameThreads(false);
    CKwVirtualClock clock;
    KwSetClock(&clock);
    int nLevel = 0, nFlush = 0;
    auto* pTimer = new CBenchTimer(nLevel, nFlush);
    pTimer->SetCallbackFunc(nullptr, &CounterClock, nullptr, nullptr, nullptr, nullptr, &Draw, nullptr, nullptr,
                            nullptr);
    std::array<CKWFrameBuffer, 10> digits;
    for (int d = 0; d < 10; ++d) digits[d] = Glyph(50, 90, 0xFFFFFF - static_cast<DWORD>(d));
    CKWFrameBuffer unit = Glyph(30, 90, 0xFF8000);
    CKWFrameBuffer mat = Solid(600, 120, 0x80202020);
    for (int nId = 1; nId <= 8; ++nId) {
        const LONG y = 130 * (nId - 1);
        pTimer->AddCounter(nId, 0, 60000ull * nId, 0);
        pTimer->AddTimer(nId, nId);
        pTimer->SetTimerFormat_Mat(nId, &mat, {0, y});
        pTimer->SetTimerFormat_Min(nId, nullptr, {0, 0}, 0, digits.data(), {10, y + 15}, 1, digits.data(),
                                   {60, y + 15}, 1);
        pTimer->SetTimerFormat_Unit_Min(nId, &unit, {110, y + 15}, 0);
        pTimer->SetTimerFormat_Sec(nId, nullptr, {0, 0}, 0, digits.data(), {150, y + 15}, 1, digits.data(),
                                   {200, y + 15}, 1);
        pTimer->SetTimerFormat_Unit_Sec(nId, &unit, {250, y + 15}, 0);
        pTimer->SetTimerFormat_MSec(nId, digits.data(), {290, y + 15}, 1, digits.data(), {340, y + 15}, 1,
                                    digits.data(), {390, y + 15}, 1);
        pTimer->StandbyTimer(nId);
        pTimer->StartCounter(nId);
        pTimer->DispTimer(nId, 1);
    }
    for (auto _ : state) {
        s_qwNow += 20;
        pTimer->RunPass();
    }
    std::atomic<bool> bDone {false};
    std::thread end(KwClockThreadBody([&] {
        delete pTimer;
        bDone = true;
    }));
    clock.RunUntil([&] { return bDone.load(); });
    end.join();
    KwSetClock(nullptr);
    KwSetFrameThreads(true);
}
BENCHMARK(BM_OutputTimerPass)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
