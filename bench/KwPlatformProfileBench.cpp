// A list-shaped profile (a count and one section of five values per
// entry, as the move list and the palette lists are) read from its bytes
// and every value looked up once. Time per entry stays flat as the list
// grows when a look-up does not walk the file.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/CString.h"
#include "platform/ProfileIni.h"

namespace {

std::string ListBytes(int nEntries)
{
    std::string s = "[Main]\r\nCount=" + std::to_string(nEntries) + "\r\n";
    for (int i = 0; i < nEntries; ++i) {
        s += "[Data" + std::to_string(i) + "]\r\n";
        for (const char* pszKey : {"Name", "Path", "X", "Y", "Kind"}) s += std::string(pszKey) + "=" + std::to_string(i) + "\r\n";
    }
    return s;
}

void BM_ProfileListReadAndLookUp(benchmark::State& state)
{
    const int nEntries = int(state.range(0));
    const std::string bytes = ListBytes(nEntries);
    for (auto _ : state) {
        const kw::CProfileText text = kw::CProfileText::FromBytes(bytes);
        UINT nSum = text.GetInt(u"Main", u"Count", 0);
        for (int i = 0; i < nEntries; ++i) {
            CString strSection;
            strSection.Format(u"Data%d", i);
            for (const char16_t* pszKey : {u"Name", u"Path", u"X", u"Y", u"Kind"})
                nSum += text.GetInt(strSection.GetString(), pszKey, 0);
        }
        benchmark::DoNotOptimize(nSum);
    }
    state.SetItemsProcessed(state.iterations() * nEntries);
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ProfileListReadAndLookUp)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
