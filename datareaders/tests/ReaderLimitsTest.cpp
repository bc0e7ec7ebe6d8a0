#include "datareaders/ReaderLimits.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "datareaders/tests/DataSheetTestSupport.h"
#include "datareaders/tests/XlsxTestWorkbook.h"

using namespace OVRIN::plumo_extension;

namespace {

// Limits for one test; the defaults come back at its end.
class LimitsScope {
public:
    explicit LimitsScope(const DataSheetReaderLimits& limits) { setDataSheetReaderLimits(limits); }
    ~LimitsScope() { setDataSheetReaderLimits({}); }
    LimitsScope(const LimitsScope&) = delete;
    LimitsScope& operator=(const LimitsScope&) = delete;
};

std::string outcome(const dsrtest::Analysis& a)
{
    return a.ok ? "ok, " + std::to_string(a.table.size()) + " rows" : a.firstError();
}

uint64_t addressSpaceInUse()
{
    unsigned long long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return pages * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Analyses path in a child process whose address space is capped at
// limit bytes (0: at what it already uses plus headroom bytes), and
// returns the child's outcome; a crash shows as the signal that ended it.
std::string analyzeInBoundedChild(const std::string& path, uint64_t limit, uint64_t headroom = 0)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
#ifdef __SANITIZE_ADDRESS__
        // The sanitizer reserves terabytes up front; the budget counts from there.
        const uint64_t cap = addressSpaceInUse() + (limit ? limit : headroom);
#else
        const uint64_t cap = limit ? limit : addressSpaceInUse() + headroom;
#endif
        const rlimit rl{cap, cap};
        std::string report = "no limit";
        if (::setrlimit(RLIMIT_AS, &rl) == 0)
            report = outcome(dsrtest::analyzeFile(path));
        const ssize_t written = ::write(fds[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return report;
}

std::string csvOf(size_t commas, size_t shortLines)
{
    std::string text(commas, ',');
    text += "\n";
    for (size_t i = 0; i < shortLines; ++i)
        text += "a\n";
    return text;
}

} // namespace

TEST(ReaderLimits, HostileFilesAreRefusedInBoundedMemory)
{
    dsrtest::TempFolder folder;
    dsrtest::XlsxTestWorkbook lastRowValue;
    lastRowValue.sheets = {"<dimension ref=\"A1:XFD1048576\"/><sheetData>"
                           "<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row></sheetData>"};
    dsrtest::XlsxTestWorkbook lastRowEmpty;
    lastRowEmpty.sheets = {"<dimension ref=\"A1:XFD1048576\"/><sheetData>"
                           "<row r=\"1048576\"><c r=\"A1048576\"/></row></sheetData>"};
    ASSERT_TRUE(lastRowValue.write(folder.file("value.xlsx")));
    ASSERT_TRUE(lastRowEmpty.write(folder.file("empty.xlsx")));
    folder.write("commas.csv", csvOf(100000, 100000));

    const struct {
        const char* file;
        std::string outcome;
    } cases[] = {
        {"value.xlsx", "UNSUCCESSFULLY got cells information from the sheet. "
                       "(The table of 1048576 rows exceeds the limit of 50000000 cells)"},
        // Trailing rows without a value are cut before anything is padded.
        {"empty.xlsx", "ok, 0 rows"},
        {"commas.csv", "--- The table exceeds the limit of 50000000 cells at line 500."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(analyzeInBoundedChild(folder.file(c.file), uint64_t(1) << 30), c.outcome);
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
    EXPECT_EQ(analyzeInBoundedChild(folder.file("spacious.xlsx"), 0, uint64_t(8) << 20), "ok, 1 rows");
}

TEST(ReaderLimits, PartsOverTheSizeOrRatioLimitAreRefused)
{
    const std::string kCells = "UNSUCCESSFULLY got cells information from the sheet. (Error occurred on upzipping the file (";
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
            EXPECT_EQ(a.firstError().rfind(c.failure, 0), 0u) << a.firstError();
        }
    }
}

TEST(ReaderLimits, CellLimitCountsThePaddedTable)
{
    DataSheetReaderLimits limits;
    limits.maxCells = 6;
    LimitsScope scope(limits);
    const std::string kSheet = "UNSUCCESSFULLY got cells information from the sheet. (";
    auto sheet = [](const std::string& dimension, const std::string& rows) {
        dsrtest::XlsxTestWorkbook book;
        book.sheets = {"<dimension ref=\"" + dimension + "\"/><sheetData>" + rows + "</sheetData>"};
        return book;
    };
    const std::string row1 = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    const std::string row2 = "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row>";
    const std::string row3 = "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row>";
    const struct {
        const char* what;
        std::string csv;                  // a CSV file when not empty, else book
        dsrtest::XlsxTestWorkbook book;
        std::string outcome;
    } cases[] = {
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
        dsrtest::TempFolder folder;
        std::string path;
        if (!c.csv.empty()) {
            path = folder.write("table.csv", c.csv);
        } else {
            path = folder.file("table.xlsx");
            ASSERT_TRUE(c.book.write(path));
        }
        EXPECT_EQ(outcome(dsrtest::analyzeFile(path)), c.outcome);
    }
}
