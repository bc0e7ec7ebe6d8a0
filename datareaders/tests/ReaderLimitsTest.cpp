/*
 * Checks that the readers refuse tables and workbook parts above set limits, with the right
 * message and without first using the memory. Small limits are installed for one scope by
 * LimitsScope, while the default limits are tried with huge files in a child process whose memory
 * is capped. Each analysis is reduced by outcome() to one string, either the row count or the
 * first error, so that it can be compared in a table and handed back from the child. Expected cell
 * limits are computed with tableCellLimit where they depend on object sizes.
 */
#include "datareaders/ReaderLimits.h"

#include <gtest/gtest.h>

#include "datareaders/RowBuilder.h"
#include "datareaders/tests/DataSheetTestSupport.h"
#include "datareaders/tests/XlsxTestWorkbook.h"
#include "platform/Format.h"
#include "platform/tests/BoundedChild.h"

using namespace OVRIN::plumo_extension;

namespace {

// Limits for one test; the defaults come back at its end.
class LimitsScope {
public:
    // The limits are global to the process, so two scopes must not overlap: the inner one's end
    // would also drop the outer one's limits.
    explicit LimitsScope(const DataSheetReaderLimits& limits) { setDataSheetReaderLimits(limits); }
    ~LimitsScope() { setDataSheetReaderLimits({}); }
    // A copy would restore the defaults when it died, while the first scope was still meant to be
    // in force.
    LimitsScope(const LimitsScope&) = delete;
    LimitsScope& operator=(const LimitsScope&) = delete;
};

std::string outcome(const dsrtest::Analysis& a)
{
    return a.ok ? "ok, " + std::to_string(a.table.size()) + " rows" : a.firstError();
}

// One row of a table of cases: a CSV file when csv is not empty, else the
// workbook, and the outcome expected.
struct TableCase {
    const char* what;
    std::string csv;
    dsrtest::XlsxTestWorkbook book;
    std::string outcome;
};

// The outcome of a CSV file of the text csv when it is not empty, else of
// the workbook book.
std::string analyzeTable(const std::string& csv, const dsrtest::XlsxTestWorkbook& book)
{
    dsrtest::TempFolder folder;
    std::string path;
    if (!csv.empty()) {
        path = folder.write("table.csv", csv);
    } else {
        path = folder.file("table.xlsx");
        // gtest's ASSERT macros need a void function, so the failure is returned as a text that
        // matches no expected outcome.
        if (!book.write(path))
            return "workbook not written";
    }
    return outcome(dsrtest::analyzeFile(path));
}

// Analyses path in a child process whose address space is capped at what
// it already uses plus headroom bytes.
std::string analyzeInBoundedChild(const std::string& path, uint64_t headroom)
{
    // The analysis runs wholly inside the child; only its outcome text comes back, so the parent
    // never holds the table.
    return kwtest::RunInBoundedChild(headroom, [&] { return outcome(dsrtest::analyzeFile(path)); });
}

// The first line has commas + 1 empty fields and each later one a single "a". The table is as wide
// as its widest row, so every short line costs as much as the first once padded.
std::string csvOf(size_t commas, size_t shortLines)
{
    std::string text(commas, ',');
    text += "\n";
    for (size_t i = 0; i < shortLines; ++i)
        text += "a\n";
    return text;
}

// lines lines of commas commas each.
std::string commaLines(size_t lines, size_t commas)
{
    std::string line(commas, ',');
    line += "\n";
    std::string text;
    // Reserving the full size avoids regrowth, which would hold two large buffers at once while
    // copying.
    text.reserve(line.size() * lines);
    for (size_t i = 0; i < lines; ++i)
        text += line;
    return text;
}

// The cells the default limits leave to a table of rows rows holding
// textBytes of text.
unsigned long long defaultCellLimit(uint64_t rows, uint64_t textBytes)
{
    // Both arguments lower the result, because rows and texts take their share of the byte limit
    // before cells do.
    return tableCellLimit(DataSheetReaderLimits{}, rows, textBytes);
}

} // namespace

// The workbooks are tiny but claim huge tables: A1:XFD1048576 is 16384 columns by 1048576 rows,
// over 17 thousand million cells. A reader that padded first and checked later would run out of
// memory in the child.
TEST(ReaderLimits, HostileFilesAreRefusedInBoundedMemory)
{
    dsrtest::TempFolder folder;
    dsrtest::XlsxTestWorkbook lastRowValue;
    lastRowValue.sheets = {"<dimension ref=\"A1:XFD1048576\"/><sheetData>"
                           "<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row></sheetData>"};
    // The same claim, but the only cell has no value, so nothing is left to pad and the file reads
    // as an empty table.
    dsrtest::XlsxTestWorkbook lastRowEmpty;
    lastRowEmpty.sheets = {"<dimension ref=\"A1:XFD1048576\"/><sheetData>"
                           "<row r=\"1048576\"><c r=\"A1048576\"/></row></sheetData>"};
    // Within the cell count, but about 2 GB of empty cells once padded.
    dsrtest::XlsxTestWorkbook wideDimension;
    wideDimension.sheets = {"<dimension ref=\"A1:XFD3000\"/><sheetData>"
                            "<row r=\"3000\"><c r=\"A3000\"><v>1</v></c></row></sheetData>"};
    ASSERT_TRUE(lastRowValue.write(folder.file("value.xlsx")));
    ASSERT_TRUE(lastRowEmpty.write(folder.file("empty.xlsx")));
    ASSERT_TRUE(wideDimension.write(folder.file("wide.xlsx")));
    folder.write("commas.csv", csvOf(100000, 100000));
    // 50 MB: 1 000 lines of 50 000 empty fields.
    folder.write("lines.csv", commaLines(1000, 49999));

    const std::string kSheet = "UNSUCCESSFULLY got cells information from the sheet. (";
    const struct {
        const char* file;
        std::string outcome;
    } cases[] = {
        {"value.xlsx", kSheet + KwFormatA("The table of 1048576 rows exceeds the limit of %llu cells)",
                                          defaultCellLimit(1048576, 1))},
        {"wide.xlsx",
         kSheet + KwFormatA("The table of 3000 rows exceeds the limit of %llu cells)", defaultCellLimit(3000, 1))},
        // Trailing rows without a value are cut before anything is padded.
        {"empty.xlsx", "ok, 0 rows"},
        {"commas.csv", KwFormatA("--- The table exceeds the limit of %llu cells at line 68.", defaultCellLimit(68, 67))},
        {"lines.csv", KwFormatA("--- The table exceeds the limit of %llu cells at line 135.", defaultCellLimit(135, 0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // 512 MiB is room enough to read and refuse, but far less than the padded tables would
        // need.
        EXPECT_EQ(analyzeInBoundedChild(folder.file(c.file), uint64_t(512) << 20), c.outcome);
    }
}

TEST(ReaderLimits, WorkbookPartsAreStreamedNotHeldWhole)
{
    // A legal sheet of 16 MiB of white space, read with 8 MiB to spare:
    // only a part that streams through the parser fits.
    dsrtest::TempFolder folder;
    dsrtest::XlsxTestWorkbook book;
    book.stored = true;
    book.sheets = {"<sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData>" +
                   std::string(size_t(16) << 20, ' ')};
    ASSERT_TRUE(book.write(folder.file("spacious.xlsx")));
    book.sheets.clear();   // the child's budget starts from what the parent holds
    EXPECT_EQ(analyzeInBoundedChild(folder.file("spacious.xlsx"), uint64_t(8) << 20), "ok, 1 rows");
}

TEST(ReaderLimits, PartsOverTheSizeOrRatioLimitAreRefused)
{
    // These texts are compared letter for letter with what the reader logs, spelling included, so
    // a change of wording there must be made here too.
    const std::string kCells = "UNSUCCESSFULLY got cells information from the sheet. (Error occurred on upzipping the file (";
    // In each failing case the other limit is set wide, so that only one can trip. The ratio case
    // allows 1 MiB but only 10 to 1, which 20000 equal blanks exceed by far; the size cases allow
    // 1000 to 1 but only 1000 bytes.
    const struct {
        const char* what;
        uint64_t maxPartBytes;
        uint64_t maxRatio;
        size_t sheetPadding;
        std::string sharedStrings;
        std::string failure;   // start of the first error line; empty: reads
    } cases[] = {
        {"within both limits", 4000, 50, 2000, "", ""},
        {"sheet over the size limit", 1000, 1000, 2000, "", kCells + "the part holds "},
        {"sheet over the ratio limit", 1 << 20, 10, 20000, "", kCells + "the part inflates "},
        // An oversized shared-strings part is no missing part.
        {"shared strings over the size limit", 1000, 1000, 0, "<si><t>" + std::string(2000, 'x') + "</t></si>",
         "UNSUCCESSFULLY got the shared strings. (Error occurred on upzipping the file (the part holds "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataSheetReaderLimits limits;
        limits.maxPartBytes = c.maxPartBytes;
        limits.maxCompressionRatio = c.maxRatio;
        // Has to be in force before the analysis starts, and ends with this case so that the next
        // one sets its own limits.
        LimitsScope scope(limits);
        dsrtest::TempFolder folder;
        dsrtest::XlsxTestWorkbook book;
        book.sheets = {"<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>" +
                       std::string(c.sheetPadding, ' ')};
        book.sharedStrings = c.sharedStrings;
        ASSERT_TRUE(book.write(folder.file("book.xlsx")));
        const dsrtest::Analysis a = dsrtest::analyzeFile(folder.file("book.xlsx"));
        if (c.failure.empty()) {
            EXPECT_EQ(outcome(a), "ok, 1 rows");
        } else {
            EXPECT_FALSE(a.ok);
            // rfind with position 0 can match only at the start, so this is a prefix test. The
            // rest of the message is left open and is printed on failure.
            EXPECT_EQ(a.firstError().rfind(c.failure, 0), 0u) << a.firstError();
        }
    }
}

// The count is rows times the widest row, not the fields present. "a", "b", "c,d,e" hold five
// fields but need 3 x 3 = 9 cells, while "a,b,c", "d" need exactly the 6 allowed.
TEST(ReaderLimits, CellLimitCountsThePaddedTable)
{
    DataSheetReaderLimits limits;
    limits.maxCells = 6;
    LimitsScope scope(limits);
    const std::string kSheet = "UNSUCCESSFULLY got cells information from the sheet. (";
    // The dimension is given apart from the rows so that the two can disagree. Width is the larger
    // of both: A1:B1 with a cell in G1 is 7 wide. Height comes from the last row with a value:
    // A1:C9 with a value only in row 1 needs 3 cells.
    auto sheet = [](const std::string& dimension, const std::string& rows) {
        dsrtest::XlsxTestWorkbook book;
        book.sheets = {"<dimension ref=\"" + dimension + "\"/><sheetData>" + rows + "</sheetData>"};
        return book;
    };
    const std::string row1 = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    const std::string row2 = "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row>";
    const std::string row3 = "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row>";
    // The last case has seven cells without values. They would be cut from the finished table, but
    // they are counted while being read, which is why its message differs from that of the padded
    // table.
    const TableCase cases[] = {
        {"CSV at the limit", "a,b,c\nd\n", {}, "ok, 2 rows"},
        {"CSV padded past the limit", "a\nb\nc,d,e\n", {}, "--- The table exceeds the limit of 6 cells at line 3."},
        {"sheet at the limit", "", sheet("A1:C2", row1 + row2), "ok, 2 rows"},
        {"sheet padded past the limit", "", sheet("A1:C3", row1 + row2 + row3),
         kSheet + "The table of 3 rows exceeds the limit of 6 cells)"},
        {"row beyond the dimension", "", sheet("A1:B1", "<row r=\"1\"><c r=\"G1\"><v>1</v></c></row>"),
         kSheet + "The table of 1 rows exceeds the limit of 6 cells)"},
        {"trailing rows without values", "", sheet("A1:C9", row1 + "<row r=\"9\"/>"), "ok, 1 rows"},
        {"stored cells past the limit", "",
         sheet("A1:A1", "<row r=\"1\"><c r=\"A1\"/><c r=\"B1\"/><c r=\"C1\"/><c r=\"D1\"/><c r=\"E1\"/>"
                        "<c r=\"F1\"/><c r=\"G1\"/></row>"),
         kSheet + "Error occurred on getting cells information (The sheet holds more cells than the limit of 6))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(analyzeTable(c.csv, c.book), c.outcome);
    }
}

// With 4000 bytes in all, each case uses them up in a different way: cells, texts, bare rows,
// cells held while a sheet is read, texts made by formatting, and shared strings. A limit of 0
// cells in a message means that rows and texts alone left no room.
TEST(ReaderLimits, TableByteLimitCountsCellsTextsAndHeldParts)
{
    DataSheetReaderLimits limits;
    limits.maxTableBytes = 4000;
    LimitsScope scope(limits);
    const std::string kSheet = "UNSUCCESSFULLY got cells information from the sheet. (";
    auto repeat = [](const std::string& piece, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += piece;
        return out;
    };
    auto sheet = [](const std::string& rows) {
        dsrtest::XlsxTestWorkbook book;
        book.sheets = {"<sheetData>" + rows + "</sheetData>"};
        return book;
    };
    // A format whose literal turns the value 1 into a 1 001-byte text.
    dsrtest::XlsxTestWorkbook longTexts =
        sheet("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c><c r=\"B1\" s=\"1\"><v>1</v></c>"
              "<c r=\"C1\" s=\"1\"><v>1</v></c><c r=\"D1\" s=\"1\"><v>1</v></c></row>");
    // The literal's quotes are written as &quot; because they stand inside an XML attribute. s="1"
    // on a cell picks the second xf, counted from 0, and that one names format 164. Four such
    // cells make 4 x 1001 = 4004 bytes from a sheet that holds only four digits.
    longTexts.styles = "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"&quot;" +
                       std::string(1000, 'x') +
                       "&quot;0\"/></numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs>"
                       "</styleSheet>";
    dsrtest::XlsxTestWorkbook emptyStrings = sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    // These strings have no text, so being refused shows that each entry's own size is counted.
    emptyStrings.sharedStrings = repeat("<si/>", 200);
    const TableCase cases[] = {
        {"CSV within the limit", repeat("a,b,c\n", 20), {}, "ok, 20 rows"},
        {"CSV of many cells", repeat("a,b,c\n", 40), {},
         KwFormatA("--- The table exceeds the limit of %llu cells at line 28.",
                   static_cast<unsigned long long>(tableCellLimit(limits, 28, 84)))},
        {"CSV of long texts", repeat(std::string(1500, 'x') + "\n", 3), {},
         "--- The table exceeds the limit of 0 cells at line 3."},
        {"CSV of empty lines", std::string(200, '\n'), {},
         "--- The table exceeds the limit of 0 cells at line 167."},
        {"stored cells", "", sheet("<row r=\"1\">" + repeat("<c r=\"A1\"/>", 100) + "</row>"),
         kSheet + KwFormatA("Error occurred on getting cells information (The sheet holds more cells than the "
                            "limit of %llu))",
                            static_cast<unsigned long long>(4000 / sizeof(OVRIN::plumo_extension::Xlsx::RawCell)))},
        {"texts made by a number format", "", longTexts, kSheet + "The table of 1 rows exceeds the limit of 0 cells)"},
        {"shared strings", "", emptyStrings,
         "UNSUCCESSFULLY got the shared strings. (Error occurred on getting shared strings (The shared strings "
         "exceed the limit of 4000 bytes))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(analyzeTable(c.csv, c.book), c.outcome);
    }
}
