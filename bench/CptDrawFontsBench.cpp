// The engine's font lists at start-up: Load over the installed families,
// StringSort of 2000 generated family names, and the whole list build for
// 2000 families (sorted, canvas fonts placed). The aim is well under 50 ms
// for 2000 families.

#include <string>

#include <benchmark/benchmark.h>

#include "engine/command/CptDrawFonts.h"
#include "platform/FontSetup.h"

namespace {

CStringArray GeneratedNames(int n)
{
    CStringArray names;
    // The fixed seed makes every call return the same list, so runs can be compared; unsigned
    // overflow wraps, which the generator relies on.
    unsigned x = 12345;
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        std::u16string s = (x >> 16) % 3 == 0 ? u"游" : u"Font ";
        // Bit 3k picks lower or upper case and the bits from k up pick the letter. The longest
        // name is 5 + 8 + 1 = 14 characters, well within a face name.
        for (int k = 0; k < 8; ++k) s += char16_t((x >> (k * 3)) % 2 ? u'a' + (x >> k) % 26 : u'A' + (x >> k) % 26);
        s += char16_t(u'0' + i % 10);
        names.push_back(CString(s.c_str()));
    }
    return names;
}

void BM_LoadInstalled(benchmark::State& state)
{
    // A static local, so the font setup runs once per process and outside the timed loop, however
    // often the library calls this function.
    static const bool s_bFonts = KwFontSetup();
    (void)s_bFonts;
    for (auto _ : state) {
        CCptDrawFonts fonts;
        fonts.Load(u"", u"", 1);
        benchmark::DoNotOptimize(fonts.GetFontListCount());
    }
}
BENCHMARK(BM_LoadInstalled)->Unit(benchmark::kMillisecond);

void BM_StringSort2000(benchmark::State& state)
{
    const CStringArray names = GeneratedNames(2000);
    for (auto _ : state) {
        // StringSort works in place, so each pass needs a fresh unsorted copy; the copying is
        // timed too.
        CStringArray arr = names;
        CCptDrawFonts::StringSort(arr);
        benchmark::DoNotOptimize(arr.data());
    }
}
BENCHMARK(BM_StringSort2000)->Unit(benchmark::kMillisecond);

void BM_ListsOf2000Families(benchmark::State& state)
{
    const CStringArray names = GeneratedNames(2000);
    for (auto _ : state) {
        CCptDrawFonts fonts;
        for (const CString& s : names) {
            ENUMLOGFONTW elf{};
            // copy() writes no terminator; the zeroed structure and the limit of LF_FACESIZE - 1
            // supply it.
            std::u16string(s.GetString()).copy(elf.elfLogFont.lfFaceName, LF_FACESIZE - 1);
            CCptDrawFonts::EnumFontFamiliesExProc(&elf, nullptr, 4, LPARAM(&fonts));
        }
        fonts.Load(u"", u"", 1);
        benchmark::DoNotOptimize(fonts.GetFontListCount());
    }
}
BENCHMARK(BM_ListsOf2000Families)->Unit(benchmark::kMillisecond);

} // namespace
