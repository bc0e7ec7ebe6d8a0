/*
 * Writes small workbooks to a temporary folder, runs the full analyzer over them and compares the
 * return value, the shown cell texts and the logged lines. Each test fills an XlsxTestWorkbook,
 * and analyzeBook turns it into a Result holding the table together with the log of that run.
 * Progress and cancel lines are looked up at log level 0 and failures at level 2. Most expected
 * messages are compared word for word, so rewording one in the analyzer means changing it here
 * too.
 */
#include "datareaders/XlsxFileAnalyzer.h"

#include <gtest/gtest.h>

#include "datareaders/tests/DataSheetTestSupport.h"
#include "datareaders/tests/XlsxTestWorkbook.h"

using namespace OVRIN::plumo_extension;
using dsrtest::shownTable;
using Rows = std::vector<std::vector<std::string>>;

namespace {

struct Result {
    bool ok;
    CellTable table;
    dsrtest::LogCapture log;
};

// The default cancel function never cancels. The folder belongs to this call, so tests work from
// the returned table and log rather than from the file.
Result analyzeBook(const dsrtest::XlsxTestWorkbook& book, CancelFunction cancel = [] { return false; })
{
    dsrtest::TempFolder folder;
    const std::string path = folder.file("book.xlsx");
    EXPECT_TRUE(book.write(path));
    Result r;
    XlsxFileAnalyzer reader(dsrtest::u16(path));
    // Attached before analyze, because the opening line is among the messages the tests expect.
    reader.setLogger(r.log.function());
    r.ok = reader.analyze(r.table, std::move(cancel));
    // Checked on every run, so it must hold after failed and cancelled ones as well.
    EXPECT_EQ(reader.getEncoding(), 1);
    return r;
}

// A cell's s attribute is a zero-based index into cellXfs: s=1 leads to format 164, "0.0", and s=5
// to built-in 11. The xf under cellStyleXfs must not be counted; if it were, s=1 would land on
// format 0. The xf with a non-numeric numFmtId must still take up index 4, or s=5 would miss its
// entry.
const char* kStyles =
    "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"0.0\"/>"
    "<numFmt numFmtId=\"14\" formatCode=\"dd\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"0\" x16r2:formatCode16=\"&quot;x&quot;0\"/></numFmts>"
    "<cellStyleXfs><xf numFmtId=\"164\"/></cellStyleXfs>"
    "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/><xf numFmtId=\"165\"/>"
    "<xf numFmtId=\"0.00E+00\"/><xf numFmtId=\"11\"/></cellXfs></styleSheet>";

} // namespace

TEST(XlsxFileAnalyzer, ReadsTheFirstSheetWithFormatsAndPadding)
{
    dsrtest::XlsxTestWorkbook book;
    book.styles = kStyles;
    // Index 1 joins its two runs to "rich" and leaves out the phonetic text in rPh. Index 3 holds
    // an escape that decodes to "xA".
    book.sharedStrings = "<si><t>abc</t></si><si><r><t>ri</t></r><r><t>ch</t></r><rPh><t>ルビ</t></rPh></si>"
                         "<si><t>\"q\"</t></si><si><t>x_x0041_</t></si>";
    // The data goes beyond the declared A1:D3. Rows are expected to be padded to four columns,
    // while E2 widens just its own row. A6 asks for string 9 of four and A7 has no value, so rows
    // 6 and 7 end up empty and drop off the end.
    book.sheets = {
        "<dimension ref=\"A1:D3\"/><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" s=\"1\"><v>2.25</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" s=\"2\"><v>25569</v></c><c r=\"B2\" s=\"3\"><v>7</v></c>"
        "<c r=\"C2\" s=\"5\"><v>1</v></c><c r=\"D2\" t=\"s\"><v>1</v></c><c r=\"E2\" t=\"s\"><v>2</v></c></row>"
        "<row r=\"5\"><c r=\"A5\" t=\"str\"><f>A1</f><v>text</v></c><c r=\"B5\" t=\"b\"><v>1</v></c>"
        "<c r=\"C5\" t=\"s\"><v>3</v></c><c r=\"D5\" s=\"99\"><v>0.5</v></c></row>"
        "<row r=\"6\"><c r=\"A6\" t=\"s\"><v>9</v></c></row><row r=\"7\"><c r=\"A7\"/></row>"
        "</sheetData>",
        "<sheetData><row r=\"1\"><c r=\"A1\"><v>2</v></c></row></sheetData>",
    };
    const Result r = analyzeBook(book);
    ASSERT_TRUE(r.ok);
    // 2.25 is exact in binary, so "2.3" shows that halves round away from zero. Serial 25569 is
    // the day 1970/1/1. A text containing quotes comes out quoted, with its inner quotes doubled.
    EXPECT_EQ(shownTable(r.table), (Rows{
        {"abc", "", "2.3", ""},                          // 2.25 with "0.0"
        {"1970/1/1", "x7", "", "rich", "\"\"\"q\"\"\""},    // built-in 14 wins; formatCode16
        {"", "", "", ""},                                // rows 3 and 4 skipped by the sheet
        {"", "", "", ""},
        {"text", "", "xA", "0.5"},                       // style beyond cellXfs: general
    }));
    EXPECT_EQ(r.table[1][2].illegal, 1);                 // built-in 11 cannot be shown
    ASSERT_EQ(r.log.messages(0).size(), 2u);
    // A prefix match, since the temporary path differs between runs.
    EXPECT_EQ(r.log.messages(0)[0].rfind("Open for analyzing the file :\"/", 0), 0u);
    EXPECT_EQ(r.log.messages(0)[1], "Analyzing finished.");
    EXPECT_TRUE(r.log.messages(2).empty());
}

TEST(XlsxFileAnalyzer, WorkbookWithoutSharedStringsOrValues)
{
    dsrtest::XlsxTestWorkbook book;
    // A1 points into a string table that does not exist. It becomes an empty cell but keeps its
    // column, so "3" stays second.
    book.sheets = {"<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>3</v></c></row>"
                   "<row r=\"2\"><c r=\"A2\"/></row></sheetData>"};
    Result r = analyzeBook(book);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(shownTable(r.table), (Rows{{"", "3"}}));

    book.sheets = {"<sheetData><row r=\"1\"><c r=\"A1\"/></row></sheetData>"};
    r = analyzeBook(book);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.table.empty());
}

TEST(XlsxFileAnalyzer, FailingStepsLogTheirLines)
{
    // Gives an empty string when nothing was logged at level 2, so a missing error shows up as a
    // failed comparison instead of an out-of-range access.
    auto firstError = [](const Result& r) { return r.log.messages(2).empty() ? std::string() : r.log.messages(2)[0]; };

    dsrtest::XlsxTestWorkbook noStyles;
    noStyles.sheets = {"<sheetData/>"};
    noStyles.withStyles = false;
    Result r = analyzeBook(noStyles);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(firstError(r), "UNSUCCESSFULLY analyze the style information xml file. "
                             "(Error occurred on upzipping the file (zip_fopen).)");

    dsrtest::XlsxTestWorkbook noId;
    noId.sheets = {"<sheetData/>"};
    // extraParts are applied last, so this replaces the generated relationships with one that
    // lacks an Id.
    noId.extraParts["xl/_rels/workbook.xml.rels"] = "<Relationships><Relationship Target=\"x\"/></Relationships>";
    r = analyzeBook(noId);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(firstError(r), "UNSUCCESSFULLY got the Relation target for the top sheet. (Error occurred on getting "
                             "sheet Relation target (Attribute \"Id\" is required for <Relationship> element))");

    dsrtest::XlsxTestWorkbook hugeRow;
    // A single row element can claim a huge row number without any cells. The analyzer has to give
    // up on it rather than pad the table up to that row.
    hugeRow.sheets = {"<sheetData><row r=\"2000000000\"/></sheetData>"};
    r = analyzeBook(hugeRow);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(firstError(r).rfind("UNSUCCESSFULLY got cells information from the sheet. (", 0), 0u) << firstError(r);

    dsrtest::TempFolder folder;
    // Built by hand because analyzeBook can only produce real archives.
    XlsxFileAnalyzer notZip(dsrtest::u16(folder.write("plain.xlsx", "a,b\n")));
    dsrtest::LogCapture log;
    notZip.setLogger(log.function());
    CellTable table;
    EXPECT_FALSE(notZip.analyze(table, [] { return false; }));
    ASSERT_EQ(log.messages(2).size(), 1u);
    EXPECT_EQ(log.messages(2)[0], "The file \"" + folder.file("plain.xlsx") + "\" was opened UNSUCCESSFULLY : Not a zip archive");
}

TEST(XlsxFileAnalyzer, CancelCheckpoints)
{
    dsrtest::XlsxTestWorkbook book;
    book.sheets = {"<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                   "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row></sheetData>"};
    // allowedPolls is how many times cancel answers false before it answers true: with 3, the
    // fourth poll stops the run. Adding, removing or moving a poll in the analyzer shifts which
    // checkpoint a case reaches. The last case stops with one row already in the table, and that
    // row is kept.
    const struct {
        int allowedPolls;
        int line;
        size_t rows;
    } cases[] = {{0, 430, 0}, {1, 236, 0}, {2, 275, 0}, {3, 441, 0}, {6, 480, 0}, {7, 502, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        int polls = 0;
        const Result r = analyzeBook(book, [&] { return polls++ >= c.allowedPolls; });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.table.size(), c.rows);
        ASSERT_FALSE(r.log.messages(0).empty());
        // Cancelling returns false like a failure, but its message goes to level 0.
        EXPECT_EQ(r.log.messages(0).back(), "Analyzing is canceled at Line:" + std::to_string(c.line) +
                                                " of ..\\DataSheetReader_Source\\XlsxFileAnalyzer");
    }
}
