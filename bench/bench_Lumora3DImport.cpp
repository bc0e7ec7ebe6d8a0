// An imported model of 20,000 triangles (a 100 x 100 grid of quads in a
// COLLADA file, Z up in metres, so the first load converts it): the cold
// load imports the source, converts it and writes the model cache; the
// warm load reads only the cache. The cache exists to make the warm load
// the cheaper one. Both go through the import helper kept running, so
// only the first load of the run pays for starting it.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/import/FBXData.h"

namespace {

constexpr int kCells = 100;

std::string GridCollada()
{
    std::string positions, polys;
    for (int y = 0; y <= kCells; ++y)
        for (int x = 0; x <= kCells; ++x)
            positions += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string((x * y) % 7) + " ";
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            const int a = y * (kCells + 1) + x;
            polys += std::to_string(a) + " " + std::to_string(a + 1) + " " + std::to_string(a + kCells + 2) + " "
                     + std::to_string(a + kCells + 1) + " ";
        }
    const int nPoints = (kCells + 1) * (kCells + 1), nQuads = kCells * kCells;
    std::string vcount;
    for (int i = 0; i < nQuads; ++i) vcount += "4 ";
    return R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<asset><unit name="meter" meter="1"/><up_axis>Z_UP</up_axis></asset>
<library_geometries><geometry id="g" name="g"><mesh>
<source id="p"><float_array id="pa" count=")" + std::to_string(nPoints * 3) + "\">" + positions + R"(</float_array>
<technique_common><accessor source="#pa" count=")" + std::to_string(nPoints) + R"(" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
<vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
<polylist count=")" + std::to_string(nQuads) + R"("><input semantic="VERTEX" source="#v" offset="0"/><vcount>)" + vcount
           + "</vcount><p>" + polys + R"(</p></polylist>
</mesh></geometry></library_geometries>
<library_visual_scenes><visual_scene id="s"><node id="n" name="n"><instance_geometry url="#g"/></node></visual_scene></library_visual_scenes>
<scene><instance_visual_scene url="#s"/></scene>
</COLLADA>
)";
}

struct CGridModel {
    CGridModel()
    {
        folder = std::filesystem::temp_directory_path() / ("lm3d-import-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        model = folder / "grid.dae";
        std::ofstream(model, std::ios::binary) << GridCollada();
        wide = kw::Utf8ToUtf16(model.string());
    }
    ~CGridModel() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder, model;
    std::u16string wide;
};

CGridModel& Grid()
{
    static CGridModel s_grid;
    return s_grid;
}

void BM_Lm3dModelLoadCold(benchmark::State& state)
{
    CGridModel& grid = Grid();
    const std::string cache = CFBXData::CachePathOf(grid.model.string());
    CFBXData data(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(cache);
        state.ResumeTiming();
        if (!data.Load(grid.wide.c_str())) state.SkipWithError("load failed");
        data.Release();
    }
}
BENCHMARK(BM_Lm3dModelLoadCold)->Unit(benchmark::kMillisecond);

void BM_Lm3dModelLoadWarm(benchmark::State& state)
{
    CGridModel& grid = Grid();
    CFBXData data(nullptr);
    if (!data.Load(grid.wide.c_str()) || !data.HasCache()) state.SkipWithError("no cache");
    data.Release();
    for (auto _ : state) {
        if (!data.Load(grid.wide.c_str())) state.SkipWithError("load failed");
        data.Release();
    }
}
BENCHMARK(BM_Lm3dModelLoadWarm)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
