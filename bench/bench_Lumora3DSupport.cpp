// The trace board's cost per message against formatting the same line
// alone (the board adds a slot look-up under its mutex and the copy), and
// one error-recorder write (no log).

#include <benchmark/benchmark.h>

#include <string>

#include <unistd.h>

#include "platform/CodePage.h"
#include "platform/Format.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/MShare.h"

namespace {

const char16_t* const kLine = u"start CVyr3D_Sound::MakeMesh Name:%s, ID:%d";

void BM_Lm3dFormatLocal(benchmark::State& state)
{
    int nId = 0;
    for (auto _ : state) {
        std::u16string s = KwFormat(kLine, u"Sound 12", ++nId);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_Lm3dFormatLocal);

void BM_Lm3dTracePrintf(benchmark::State& state)
{
    const std::u16string strSuffix = kw::Utf8ToUtf16(std::to_string(::getpid()));
    const std::u16string strBoard = u"lm3d-bench-board-" + strSuffix;
    const std::u16string strMutex = u"lm3d-bench-mutex-" + strSuffix;
    CMShare board(CMShare::modeCommon, strBoard.c_str(), strMutex.c_str());
    int nId = 0;
    for (auto _ : state) benchmark::DoNotOptimize(board.Printf(kLine, u"Sound 12", ++nId));
}
BENCHMARK(BM_Lm3dTracePrintf);

void BM_Lm3dRecorderWrite(benchmark::State& state)
{
    CErrorRecoder recoder;
    int n = 0;
    for (auto _ : state) recoder.SetReadError(u"CTexture::Load", u"D:\\Caption\\A\\001\\tex.png", ++n, &recoder);
}
BENCHMARK(BM_Lm3dRecorderWrite);

} // namespace

BENCHMARK_MAIN();
