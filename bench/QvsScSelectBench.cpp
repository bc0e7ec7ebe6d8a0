// The grid list with 5,000 rows of 10 columns: filling it (no filter)
// against filling the same texts into vectors, a three-key sort against
// std::stable_sort over the same key strings, and painting a 1920 x 1080
// client against filling the visible rows' rectangles and their texts'
// boxes alone.

#include "programme/controls/KWListCtrl.h"

#include "bench/BenchQtApplication.h"
#include "platform/FontSetup.h"
#include "platform/qt/Gdi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 5000, kColumns = 10;

// Built on the first call and kept for the whole run, so every benchmark here reads the same
// strings. The two that only need them ready call it before their timing loop, which keeps the
// cost of building out of the figure.
const std::vector<std::vector<CString>>& Texts()
{
    static const std::vector<std::vector<CString>> s_texts = [] {
        // The fixed seed makes mt19937 give the same sequence in each run, so figures from
        // different runs compare the same texts.
        std::mt19937 rng(11);
        std::vector<std::vector<CString>> rows(kRows, std::vector<CString>(kColumns));
        // Numbers run from 0 to 19999 and are padded to five digits, so 42 becomes 番組00042 and
        // text order equals number order. With 5,000 draws from 20,000 values a column can repeat
        // a text, which is when a sort has to go on to its next key.
        for (auto& row : rows)
            for (auto& cell : row) cell.Format(u"番組%05u", static_cast<unsigned>(rng() % 20000));
        return rows;
    }();
    return s_texts;
}

// Expects a list without columns or rows. The columns go in first, then each row is added with its
// first text, and the other nine are set through the index AddItem returned.
void Fill(CKWListCtrl& list)
{
    for (int c = 0; c < kColumns; ++c) list.InsertColumn(c, u"列", 0, 80);
    const auto& texts = Texts();
    for (int r = 0; r < kRows; ++r) {
        const int64_t n = list.AddItem(r + 1, texts[r][0]);
        for (int c = 1; c < kColumns; ++c) list.SetItemText(n, c, texts[r][c]);
    }
}

void BM_KWListFill(benchmark::State& state)
{
    EnsureBenchApplication();
    Texts();
    for (auto _ : state) {
        // The list is made and destroyed inside the loop, so both count towards the time.
        CKWListCtrl list;
        Fill(list);
        benchmark::DoNotOptimize(list.m_arrItem.data());
    }
}
BENCHMARK(BM_KWListFill)->Unit(benchmark::kMillisecond);

void BM_KWListFillVectors(benchmark::State& state)
{
    const auto& texts = Texts();
    for (auto _ : state) {
        std::vector<std::vector<CString>> rows;
        for (int r = 0; r < kRows; ++r) {
            rows.emplace_back(kColumns);
            rows.back()[0] = texts[r][0];
            for (int c = 1; c < kColumns; ++c) rows.back()[c] = texts[r][c];
        }
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_KWListFillVectors)->Unit(benchmark::kMillisecond);

void BM_KWListSort3(benchmark::State& state)
{
    EnsureBenchApplication();
    CKWListCtrl list;
    Fill(list);
    // Needs the columns Fill inserted. The middle key runs against the other two, matching the c
    // == 1 case in the std::stable_sort comparison.
    list.m_arrColumn[0]->nSort = 1;
    list.m_arrColumn[1]->nSort = -1;
    list.m_arrColumn[2]->nSort = 1;
    for (auto _ : state) {
        list.m_arrSortKey = {0, 1, 2};
        list.SortItems();
        // Back to the fill's order, so every run sorts the same rows.
        state.PauseTiming();
        std::sort(list.m_arrItem.begin(), list.m_arrItem.end(),
                  [](const auto& a, const auto& b) { return a->nInsertIndex < b->nInsertIndex; });
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KWListSort3)->Unit(benchmark::kMillisecond);

void BM_KWListSort3StableSort(benchmark::State& state)
{
    const auto& texts = Texts();
    for (auto _ : state) {
        // Only pointers are sorted, so the shared texts keep their order. The vector is rebuilt in
        // each pass, and that small cost is timed.
        std::vector<const std::vector<CString>*> rows;
        for (const auto& row : texts) rows.push_back(&row);
        std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) {
            for (int c = 0; c < 3; ++c) {
                const int n = std::u16string_view((*a)[c].GetString(), (*a)[c].GetLength())
                                  .compare(std::u16string_view((*b)[c].GetString(), (*b)[c].GetLength()));
                // The first differing column decides. Rows starting 00005, 00010 and 00005, 00007
                // tie on column 0, then n > 0 in column 1 puts the 00010 row first.
                if (n != 0) return c == 1 ? n > 0 : n < 0;
            }
            // Equal rows must compare false both ways, as the sort requires; stable_sort then
            // leaves them in fill order.
            return false;
        });
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_KWListSort3StableSort)->Unit(benchmark::kMillisecond);

// The list's own paint entry, reached as painting reaches it.
class CPaintedList : public CKWListCtrl {
public:
    void Paint(CDC& dc)
    {
        // Held until DrawList has returned.
        std::lock_guard lock(ListLock());
        DrawList(dc);
    }
};

void BM_KWListPaint(benchmark::State& state)
{
    EnsureBenchApplication();
    KwFontSetup();
    CPaintedList list;
    list.resize(1920, 1080);
    Fill(list);
    // Comes after both the resize and the fill, so that the metrics are worked out from the final
    // size and row count.
    list.UpdateScrollMetrics();
    CDC dc(1920, 1080);
    for (auto _ : state) {
        list.Paint(dc);
        benchmark::DoNotOptimize(dc.GetPixelAddress(0, 0));
    }
}
BENCHMARK(BM_KWListPaint)->Unit(benchmark::kMillisecond);

// The same visible lines as rectangles, and each cell's text drawn into
// its box: what painting cannot do without.
void BM_KWListPaintRectangles(benchmark::State& state)
{
    EnsureBenchApplication();
    KwFontSetup();
    const auto& texts = Texts();
    CDC dc(1920, 1080);
    const QFont font = dc.GetFont();
    for (auto _ : state) {
        // Gives 23 rows: the last starts at 22 + 22 * 47 = 1056 and runs past the bottom edge at
        // 1080.
        for (int r = 0, y = 22; y < 1080 && r < kRows; ++r, y += 47) {
            dc.FillSolidRect(CRect(3, y, 1920, y + 47), r % 2 ? 0x4D4D4D : 0x535353);
            // All ten columns fit, the last starting at 3 + 9 * 82 = 741, so a pass draws 230
            // texts.
            for (int c = 0, x = 3; c < kColumns && x < 1920; ++c, x += 82) {
                RECT rc = {x + 3, y + 3, x + 78, y + 44};
                dc.DrawText(texts[r][c], &rc, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
            }
        }
        benchmark::DoNotOptimize(dc.GetPixelAddress(0, 0));
    }
}
BENCHMARK(BM_KWListPaintRectangles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
