// Motion evaluation as playback does it each frame: 200 objects, each with
// a posture, a rotate and a size motion of four channels, every channel
// asked for its value at the next frame. Channels carry eased and linear
// segments over 600 frames; the first pass builds the per-frame tables,
// so the figure is the steady state of a playing scene. The counter
// frame_period_share is the time of one frame's evaluation over 16.68 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "scene3d/Lumora3DCommon/scenegraph/motion/Motions.h"

namespace {

constexpr double kFramePeriod = 0.01668;

struct CObjectMotions {
    CPostureMotion posture;
    CRotateMotion rotate;
    CSizeMotion size;
};

void AddKeys(CMotion& motion, int nSeed)
{
    for (int ch = 0; ch < CMotion::kChannels; ++ch) {
        for (int k = 0; k < 5; ++k) {
            LM3D_KEY_RECORD key {};
            key.time = k * 150;
            key.value = static_cast<float>((nSeed * 7 + ch * 3 + k * 11) % 50);
            if ((k + ch) % 2 == 0) {
                key.prevSpline[0] = key.nextSpline[0] = 0.3f;
                key.prevSpline[1] = key.nextSpline[1] = 0.1f;
            }
            motion.GetChannel(ch)->InsertKey(key, 0, 0);
        }
    }
}

void BM_Lm3dMotionEval(benchmark::State& state)
{
    std::vector<std::unique_ptr<CObjectMotions>> objects;
    for (int i = 0; i < 200; ++i) {
        auto p = std::make_unique<CObjectMotions>();
        AddKeys(p->posture, i);
        AddKeys(p->rotate, i + 1);
        AddKeys(p->size, i + 2);
        objects.push_back(std::move(p));
    }
    const auto evaluate = [&](float t) {
        float sum = 0.0f;
        for (auto& p : objects)
            for (CMotion* m : {static_cast<CMotion*>(&p->posture), static_cast<CMotion*>(&p->rotate),
                               static_cast<CMotion*>(&p->size)})
                for (int ch = 0; ch < CMotion::kChannels; ++ch) sum += m->GetChannelValue(t, ch, 1);
        return sum;
    };
    evaluate(1.0f);
    int nFrame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluate(static_cast<float>(nFrame)));
        nFrame = (nFrame + 1) % 660;
    }
    state.counters["frame_period_share"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFramePeriod, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Lm3dMotionEval);

} // namespace

BENCHMARK_MAIN();
