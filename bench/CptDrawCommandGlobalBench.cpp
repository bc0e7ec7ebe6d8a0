// The engine's global start-up with the installed fonts and without a
// render library (the engine then runs in 2D), followed by its shut-down
// outside the timing. The aim is under 200 ms.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/command/CptDrawCommand.h"
#include "engine/command/CptDrawEnv.h"
#include "engine/command/CptDrawIni.h"
#include "engine/command/CptSystemEnv2.h"
#include "engine/command/CptSystemIni.h"
#include "platform/FontSetup.h"

namespace {

void BM_InitializeGlobal(benchmark::State& state)
{
    static const bool s_bFonts = KwFontSetup();
    (void)s_bFonts;
    char tmpl[] = "/tmp/kwglobalbench.XXXXXX";
    if (!::mkdtemp(tmpl)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    ::setenv("KW_ROOT", tmpl, 1);
    ::setenv("KW_PROGRAM_DIR", tmpl, 1);
    CCptSystemEnv2 systemEnv;
    CCptSystemIni systemIni;
    CCptDrawEnv drawEnv;
    CCptDrawIni drawIni;
    systemEnv.Initial();
    systemIni.Initial();
    drawEnv.Initial();
    drawIni.Initial();
    for (auto _ : state) {
        CCptDrawCommand::INITIALIZE_INFO info{};
        CCptDrawCommand::SetupGlobal(info, u"bench", u"", &systemEnv, &systemIni, &drawEnv, &drawIni, 2);
        CCptDrawCommand::InitializeGlobal(&info);
        state.PauseTiming();
        CCptDrawCommand::FinalizeGloabal();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(tmpl);
}
BENCHMARK(BM_InitializeGlobal)->Unit(benchmark::kMillisecond);

} // namespace
