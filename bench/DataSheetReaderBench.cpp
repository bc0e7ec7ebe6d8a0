// Reading a workbook of 10000 rows by 20 columns: numbers in several
// number formats, dates and times, and shared strings.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "datareaders/DataSheetReader.h"
#include "datareaders/tests/XlsxTestWorkbook.h"
#include "platform/CodePage.h"

using namespace OVRIN::plumo_extension;

namespace {

// Takes a zero-based column and gives its spreadsheet letters. There is no zero digit, so the
// number is made one-based and 1 is taken off before each division: 27 becomes 28, which yields B,
// then 1, which yields A, giving "AB".
std::string columnName(int column)
{
    std::string name;
    for (++column; column > 0; column = (column - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
    return name;
}

std::string makeWorkbook()
{
    constexpr int kRows = 10000, kColumns = 20;
    dsrtest::XlsxTestWorkbook book;
    book.styles = "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"#,##0.00;[Red]\\-#,##0.00\"/>"
                  "<numFmt numFmtId=\"165\" formatCode=\"[$-411]ggge&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>"
                  "</numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"22\"/>"
                  "<xf numFmtId=\"4\"/><xf numFmtId=\"10\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
                  "<xf numFmtId=\"46\"/></cellXfs></styleSheet>";
    // The string cells below index this table modulo 100, so its size and that modulus must change
    // together.
    for (int i = 0; i < 100; ++i)
        book.sharedStrings += "<si><t>文字列" + std::to_string(i) + "</t></si>";
    // T is the twentieth column, so the range must follow kColumns by hand.
    std::string sheet = "<dimension ref=\"A1:T" + std::to_string(kRows) + "\"/><sheetData>";
    for (int r = 1; r <= kRows; ++r) {
        sheet += "<row r=\"" + std::to_string(r) + "\">";
        for (int c = 0; c < kColumns; ++c) {
            const std::string ref = columnName(c) + std::to_string(r);
            // Indexes the eight cellXfs entries above, counted from 0; adding a format there means
            // raising this modulus too.
            const int style = c % 8;
            if (c % 10 == 9) {
                sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string((r + c) % 100) + "</v></c>";
            } else {
                // Styles 1, 2 and 6 are date formats and get day serials from about 40000; style 7
                // is an elapsed time and gets a fraction of days. The rest start negative (row 1,
                // column 0 gives -4961.7305) and turn positive from row 131, so both sections of
                // the two-part format are used.
                const double value = style == 1 || style == 2 || style == 6 ? 40000 + r * 0.37 + c
                                   : style == 7 ? r / 97.0 : (r * 31 + c) * 1.2345 - 5000;
                sheet += "<c r=\"" + ref + "\" s=\"" + std::to_string(style) + "\"><v>" + std::to_string(value) + "</v></c>";
            }
        }
        sheet += "</row>";
    }
    book.sheets = {sheet + "</sheetData>"};
    // The process id keeps two runs at the same time from sharing a file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("bench_datasheet_" + std::to_string(::getpid()) + ".xlsx")).string();
    book.write(path);
    return path;
}

void BM_AnalyzeXlsx(benchmark::State& state)
{
    const std::string path = makeWorkbook();
    const std::u16string widePath = kw::Utf8ToUtf16(path);
    size_t cells = 0;
    for (auto _ : state) {
        DataSheetReader* reader = createDataSheetReader(widePath.c_str());
        CellTable table;
        // SkipWithError does not leave the loop body, so the reader is still released below.
        if (!reader->analyze(table, [] { return false; }))
            state.SkipWithError("analyze failed");
        // The width comes from the first row, which an empty table does not have.
        cells = table.size() * (table.empty() ? 0 : table[0].size());
        releaseDataSheetReader(reader);
        benchmark::DoNotOptimize(table.data());
    }
    state.counters["cells"] = static_cast<double>(cells);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * cells));
    std::filesystem::remove(path);
}
BENCHMARK(BM_AnalyzeXlsx)->Unit(benchmark::kMillisecond);

void BM_AnalyzeCsv(benchmark::State& state)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("bench_datasheet_" + std::to_string(::getpid()) + ".csv")).string();
    {
        std::string text;
        for (int r = 0; r < 10000; ++r) {
            // Columns 0, 5, 10 and 15 hold a comma inside quotes, so splitting at every comma
            // would give too many fields.
            for (int c = 0; c < 20; ++c)
                text += (c ? "," : "") + std::string(c % 5 == 0 ? "\"quoted, text\"" : std::to_string(r * c));
            text += "\r\n";
        }
        FILE* f = fopen(path.c_str(), "wb");
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    const std::u16string widePath = kw::Utf8ToUtf16(path);
    for (auto _ : state) {
        DataSheetReader* reader = createDataSheetReader(widePath.c_str());
        CellTable table;
        reader->analyze(table, [] { return false; });
        releaseDataSheetReader(reader);
        benchmark::DoNotOptimize(table.data());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_AnalyzeCsv)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
