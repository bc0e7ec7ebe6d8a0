// A scene control loads its next scene from a memory image on the on-air
// path: the load of a 200-object scene (four layers of 50 rectangles)
// should cost no more than twice building the same tree through AddObject.
// The save into a memory file is printed beside them. The function log has
// no folder here, so it writes nothing.

#include <benchmark/benchmark.h>

#include "platform/MemFile.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"

namespace {

constexpr int kLayers = 4;
constexpr int kPerLayer = 50;

void Build(CLumora3DScene& scene)
{
    scene.MakeNewScene();
    for (int nLayer = 0; nLayer < kLayers; ++nLayer) {
        const int nId = scene.GetLayer(nLayer);
        for (int i = 0; i < kPerLayer; ++i) scene.AddObject(nId, u"Object_Plain_Mesh_Figure_Rect", u"箱");
    }
}

void BM_Lm3dSceneBuild(benchmark::State& state)
{
    CLumora3DScene scene(1);
    for (auto _ : state) {
        Build(scene);
        benchmark::DoNotOptimize(scene.GetRoot());
    }
}
BENCHMARK(BM_Lm3dSceneBuild)->Unit(benchmark::kMillisecond);

void BM_Lm3dSceneLoad(benchmark::State& state)
{
    CLumora3DScene source(1);
    Build(source);
    CMemFile* pImage = source.SaveToMemFile();
    CLumora3DScene scene(1);
    for (auto _ : state) {
        if (!scene.Load3DSceneFromMemFile(pImage)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(scene.GetRoot());
    }
    state.counters["image_kB"] = static_cast<double>(pImage->GetLength()) / 1024.0;
    source.DeleteMemFile(pImage);
}
BENCHMARK(BM_Lm3dSceneLoad)->Unit(benchmark::kMillisecond);

void BM_Lm3dSceneSave(benchmark::State& state)
{
    CLumora3DScene scene(1);
    Build(scene);
    CMemFile file(0x100000);
    for (auto _ : state) {
        if (!scene.Save3DSceneToMemFile(&file)) state.SkipWithError("save failed");
        benchmark::DoNotOptimize(file.GetLength());
    }
}
BENCHMARK(BM_Lm3dSceneSave)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
