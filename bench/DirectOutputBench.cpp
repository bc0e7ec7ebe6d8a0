// A command handed to the direct output control's output thread and
// answered: Take on a still caption at rest on air (the thread has
// settled), through the public operation with its locks and log gates.
// Beside it, one round trip of a plain ping-pong between two threads over
// a mutex and a condition variable (ref_us, x_ref): the hand-over should
// cost no more than three of those.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <benchmark/benchmark.h>

#include "raster/KWFrameBuffer.h"
#include "system/output/DirectOutputCtrl.h"
#include "system/output/OutputCapto.h"
#include "system/output/Plumo3DMain.h"
#include "system/output/Plumo3DOutputCtrls.h"
#include "system/output/Plumo3DRenderCtrl.h"
#include "system/output/Plumo3DSceneCtrl.h"
#include "system/output/SceneAudioCtrl.h"
#include "system/output/VacLineCtrl.h"
#include "system/tests/FakeLumora3DRender2.h"

using namespace ovrin::plumo;

namespace {

// The microseconds of one round trip, the best of several runs.
double PingPongUs(int nRounds)
{
    std::mutex m;
    std::condition_variable cv;
    int nTurn = 0;   // even: the pinger's, odd: the ponger's
    std::thread ponger([&] {
        std::unique_lock lock(m);
        for (int i = 0; i < nRounds; ++i) {
            cv.wait(lock, [&] { return nTurn % 2 == 1; });
            ++nTurn;
            cv.notify_all();
        }
    });
    const auto t0 = std::chrono::steady_clock::now();
    {
        std::unique_lock lock(m);
        for (int i = 0; i < nRounds; ++i) {
            ++nTurn;
            cv.notify_all();
            cv.wait(lock, [&] { return nTurn % 2 == 0; });
        }
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    ponger.join();
    return us / nRounds;
}

void BM_TakeHandOver(benchmark::State& state)
{
    render2test::CFakeRender2 render;
    CPlumo3D_Main main{&render};
    CPlumo3D_RenderCtrl renderCtrl{render.CreateRenderCtrl()};
    CPlumo3D_CaptureCtrl captureCtrl{render.CreateCaptureCtrl()};
    CPlumo3D_SceneCtrl scenes[3] = {CPlumo3D_SceneCtrl(render.CreateSceneCtrl()),
                                    CPlumo3D_SceneCtrl(render.CreateSceneCtrl()),
                                    CPlumo3D_SceneCtrl(render.CreateSceneCtrl())};
    CSceneAudioCtrl audio[3];
    CVacLineCtrl line;
    line.m_nOutputWidth = line.m_nOutputImageWidth = 64;
    line.m_nOutputHeight = line.m_nOutputImageHeight = 36;
    line.m_bLayerUse[0] = true;
    DIRECT_CONNECT_INFO info{};
    info.nFrameSize = 2;
    info.pMain = &main;
    info.pRenderCtrl = &renderCtrl;
    info.pCaptureCtrl = &captureCtrl;
    info.pLineCtrl = &line;
    info.pszTempFolder = u"";
    for (int i = 0; i < 3; ++i) info.pSceneCtrl[i] = &scenes[i], info.pAudioCtrl[i] = &audio[i];
    auto* pCtrl = new CDirectOutputCtrl;
    pCtrl->SetLog(0, false);
    pCtrl->Connect(&info);
    CKWFrameBuffer picture(64, 36, 1);
    for (int i = 0; i < 3; ++i) {
        pCtrl->GetCaptoScene(i)->m_nOutputWidth = 64;
        pCtrl->GetCaptoScene(i)->m_nOutputHeight = 36;
    }
    pCtrl->Draw(0, &picture);
    while (pCtrl->GetPlayStatus() != PlayStatus::Wait) std::this_thread::yield();
    pCtrl->Take(0);
    int64_t n = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        pCtrl->Take(0);
        // The recording renderer keeps every call; its journal stays short.
        if (++n % 1024 == 0) render.ClearJournal();
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() /
                      double(n > 0 ? n : 1);
    const double ref = std::min({PingPongUs(2000), PingPongUs(2000), PingPongUs(2000)});
    state.counters["take_us"] = us;
    state.counters["ref_us"] = ref;
    state.counters["x_ref"] = us / ref;
    pCtrl->Disconnect();
    delete static_cast<CLogWrite*>(pCtrl);
}
BENCHMARK(BM_TakeHandOver)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
