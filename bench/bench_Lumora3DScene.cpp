// DoCapture of a caption scene: one layer with a line of twelve extruded
// characters (depth 20, bevel 2) in front of a second layer's 2D effect
// textured with a 1920 x 1080 picture. BM_Lm3dDoCapture/1920 renders one
// tile; BM_Lm3dDoCapture/8000 two tiles of 7680 x 1080 (4.2 times the
// pixels), to stay within 5 times the first: its ratio_to_1920 is the
// best of three wide captures over the best of three broadcast ones of
// the same run. Each capture makes and releases the scene's meshes and
// reads the picture back, as callers use it.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BenchTiming.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/geometry/Moji.h"

namespace {

constexpr char16_t kLine[] = u"字幕放送の三次元文字を";
constexpr int kFrameW = 1920, kFrameH = 1080;

struct CCaptionScene {
    CLumora3DCommon* pCommon = CreateLumora3DCommon(1);
    std::vector<uint8_t> picture = std::vector<uint8_t>(static_cast<size_t>(kFrameW) * kFrameH * 4);

    ~CCaptionScene() { ReleaseLumora3DCommon(pCommon); }
    CLumora3DScene& Scene() { return *static_cast<CLumora3DScene*>(pCommon); }

    bool Build()
    {
        if (!pCommon) return false;
        CLumora3DScene& s = Scene();
        if (s.MakeNewScene() != 1) return false;
        const int nLine = s.AddObject(s.GetLayer(0), u"Object_Plain_Group_GColor_MLinePlus", u"line");
        if (!nLine) return false;
        for (int i = 0; kLine[i]; ++i) {
            const int nMoji = s.AddObject(nLine, u"Object_Plain_Mesh_Moji", u"c");
            TdMoji defaults;
            defaults.SetDefault();
            VYR3D_PLAINSTRING_PARAM block {};
            std::memcpy(&block, &defaults.m_glyph, sizeof block);
            block.nCode = kLine[i];
            block.lf.lfHeight = 90;
            VYR3D_OBJECT_BUILDINFO header {};
            header.nDataSize = sizeof block;
            header.fDepth = 20.0f;
            header.fBevelWidth = 2.0f;
            header.fBevelDepth = 2.0f;
            header.fOffsetX = (static_cast<float>(i) - 5.5f) * 100.0f;
            if (!nMoji || s.SetBuild3DInfo(nMoji, &header, &block) != 1) return false;
        }
        const int nEffect = s.AddObject(s.GetLayer(1), u"Object_Plain_2DEffect", u"back");
        for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 131 + (i >> 12));
        VYR3D_TEXTURE_HEADER texture {};
        texture.nBits = 32;
        texture.nCount = 1;
        texture.nWidth = kFrameW;
        texture.nHeight = kFrameH;
        texture.fTexRect[2] = texture.fTexRect[3] = 1.0f;
        texture.nLoopCount = 1;
        return nEffect && s.SetTexture(nEffect, &texture, picture.data(), MemReleaseMode_Borrow) == 1;
    }
};

int CaptureAt(CCaptionScene& c, std::vector<uint8_t>& pixels, int w)
{
    return c.Scene().DoCapture(pixels.data(), nullptr, w, kFrameH, 0, static_cast<int>(0xFF000000u), -1, 0, 0);
}

void BM_Lm3dDoCapture(benchmark::State& state)
{
    CCaptionScene caption;
    if (!caption.Build()) {
        state.SkipWithError("the caption scene could not be made");
        return;
    }
    const int w = static_cast<int>(state.range(0));
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * kFrameH * 4), broadcast(static_cast<size_t>(kFrameW) * kFrameH * 4);
    if (CaptureAt(caption, pixels, w) != 1) {
        state.SkipWithError("no capture (no GL?)");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(CaptureAt(caption, pixels, w));
    const double fThis = BestMs([&] { CaptureAt(caption, pixels, w); }, 3);
    const double fBroadcast = BestMs([&] { CaptureAt(caption, broadcast, kFrameW); }, 3);
    state.counters["ratio_to_1920"] = fThis / fBroadcast;
    size_t nDrawn = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (pixels[i] | pixels[i + 1] | pixels[i + 2]) ++nDrawn;
    state.counters["drawn_pixels"] = static_cast<double>(nDrawn);
}
BENCHMARK(BM_Lm3dDoCapture)->Arg(1920)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
