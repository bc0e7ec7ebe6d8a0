/*
 * Runs the CSV reader on small files written to a temporary folder and compares the cells, the
 * encoding and the byte order mark it reports. Further tests cover the log line of a failed read,
 * the state left by a cancelled one, and splitQuoted by itself. Most comparisons go through
 * shownTable, which leaves out the terminating zero that the last field carries.
 */
#include "datareaders/CsvFileAnalyzer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "datareaders/tests/DataSheetTestSupport.h"

using namespace OVRIN::plumo_extension;
using dsrtest::shownTable;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// Puts the little-endian mark FF FE before the text, which is what makes the reader take the file
// as UTF-16LE.
std::string utf16le(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    return bytes + kw::Utf16UnitsToLeBytes(text);
}

} // namespace

TEST(CsvFileAnalyzer, ReadsFilesByTheirMarkAndLineRules)
{
    // Encoding is 1 for the files with a mark and 0 for the others; bom is 1 for the UTF-8 mark
    // and 2 for UTF-16LE. Some literals are split in two because a hex escape takes in every hex
    // digit after it: "\x1A" followed directly by d would be read as one longer escape.
    const struct {
        const char* what;
        std::string bytes;
        Rows rows;
        int encoding;
        int bom;
    } cases[] = {
        {"empty file", "", {}, 0, 0},
        {"no final line end", "a,b", {{"a", "b"}}, 0, 0},
        {"CR LF lines", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, 0, 0},
        {"lone CR kept", "a\rb\n", {{"a\rb"}}, 0, 0},
        {"UTF-8 mark", "\xEF\xBB\xBF" "a,\xE6\x97\xA5\n", {{"a", "\xE6\x97\xA5"}}, 1, 1},
        {"0x1A ends an 8-bit file", "a,b\nc\x1A" "d,e\n", {{"a", "b"}, {"c", ""}}, 0, 0},
        {"quoted comma", "\"a,b\",c\n", {{"\"a,b\"", "c"}}, 0, 0},
        {"quoted line feed joins lines", "\"x\ny\",b\nc,d\n", {{"\"x\ny\"", "b"}, {"c", "d"}}, 0, 0},
        {"trailing comma and lone comma", "a,b,\n,\n", {{"a", "b", ""}, {"", "", ""}}, 0, 0},
        {"rows padded to the longest", "a\nb,c,d\n", {{"a", "", ""}, {"b", "c", "d"}}, 0, 0},
        {"empty line in the middle", "a,b\n\nc,d\n", {{"a", "b"}, {"", ""}, {"c", "d"}}, 0, 0},
        {"UTF-16LE keeps CR of CR LF", utf16le(u"a,b\r\nc\r\n"), {{"a", "b\r"}, {"c\r", ""}}, 1, 2},
        // U+FF1A holds the byte 0x1A and U+0A0D the bytes 0D 0A: neither may
        // end or change the data of a UTF-16 file.
        {"UTF-16LE read whole", utf16le(u"時：分,\u0A0Dx\nz\n"), {{"時：分", "\xE0\xA8\x8Dx"}, {"z", ""}}, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dsrtest::TempFolder folder;
        CsvFileAnalyzer reader(dsrtest::u16(folder.write("data.csv", c.bytes)));
        // The encoding is 0 until analyze has run, so the 1 expected further down can only come
        // from reading the file.
        EXPECT_EQ(reader.getEncoding(), 0);
        CellTable table;
        EXPECT_TRUE(reader.analyze(table, [] { return false; }));
        EXPECT_EQ(shownTable(table), c.rows);
        EXPECT_EQ(reader.getEncoding(), c.encoding);
        EXPECT_EQ(reader.bomCode(), c.bom);
        for (const auto& row : table)
            for (const auto& cell : row)
                EXPECT_EQ(cell.illegal, 0);
    }
}

TEST(CsvFileAnalyzer, LastFieldCarriesTheTerminatingZero)
{
    dsrtest::TempFolder folder;
    CsvFileAnalyzer reader(dsrtest::u16(folder.write("data.csv", "a,b")));
    CellTable table;
    ASSERT_TRUE(reader.analyze(table, [] { return false; }));
    ASSERT_EQ(table.size(), 1u);
    // The length is given because the text contains a zero byte; a plain "b" would compare
    // unequal. Code that uses the last cell of a row has to allow for this extra byte.
    EXPECT_EQ(table[0][1].text, std::string("b\0", 2));
}

TEST(CsvFileAnalyzer, FailuresAreLoggedAndReturnFalse)
{
    // The folder is declared before the table because the rows write their files while the table
    // is being initialised. An incomplete mark is an error, not 8-bit data, and folder.file("")
    // names the folder itself.
    dsrtest::TempFolder folder;
    const struct {
        const char* what;
        std::string path;
        std::string message;
    } cases[] = {
        {"UTF-16BE", folder.write("be.csv", "\xFE\xFF\x00" "a"), "--- Illegal BOM."},
        {"broken UTF-8 mark", folder.write("ef.csv", "\xEF" "A,b\n"), "--- Illegal BOM."},
        {"lone FF", folder.write("ff.csv", "\xFF" "A\n"), "--- Illegal BOM."},
        {"missing file", folder.file("none.csv"), "--- Can't open the file \"" + folder.file("none.csv") + "\"."},
        {"a folder", folder.file(""), "--- Can't open the file \"" + folder.file("") + "\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CsvFileAnalyzer reader(dsrtest::u16(c.path));
        dsrtest::LogCapture log;
        reader.setLogger(log.function());
        CellTable table;
        EXPECT_FALSE(reader.analyze(table, [] { return false; }));
        // A failed read leaves no rows and logs exactly one line, checked here field by field.
        EXPECT_TRUE(table.empty());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].level, 2);
        EXPECT_EQ(log.lines[0].type, 5);
        EXPECT_EQ(log.lines[0].source, "CsvFileAnalyzer");
        EXPECT_EQ(log.lines[0].message, c.message);
        EXPECT_EQ(log.lines[0].flush, 1);
    }
}

TEST(CsvFileAnalyzer, CancelStopsAfterTheFirstRow)
{
    dsrtest::TempFolder folder;
    const std::string path = folder.write("data.csv", "a\nb,c\nd\n");

    CsvFileAnalyzer reader(dsrtest::u16(path));
    dsrtest::LogCapture log;
    reader.setLogger(log.function());
    CellTable table;
    int polls = 0;
    // The poll comes after a row is stored, so a cancel at the first poll still leaves one row.
    // That row stays at one cell although the next line has two, because rows are not padded when
    // the read is cancelled. Cancelling returns false like a failure but logs nothing.
    EXPECT_FALSE(reader.analyze(table, [&] { ++polls; return true; }));
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(shownTable(table), (Rows{{"a"}}));   // not padded
    EXPECT_TRUE(log.lines.empty());

    // An empty cancel function is the caller's error, logged as a failure.
    CsvFileAnalyzer second(dsrtest::u16(path));
    second.setLogger(log.function());
    CellTable secondTable;
    // Calling the empty function throws after the first row is stored, hence the single row. The
    // log is shared with the first reader, which added no line, so the one message belongs to this
    // call.
    EXPECT_FALSE(second.analyze(secondTable, CancelFunction()));
    EXPECT_EQ(secondTable.size(), 1u);
    EXPECT_EQ(log.messages(2), (std::vector<std::string>{"bad_function_call"}));
}

TEST(CsvFileAnalyzer, SplitQuotedCases)
{
    using Pieces = std::vector<std::string>;
    // Quotes stay in the pieces, and a comma splits only where the quotes so far are even in
    // number. In the seventh case the text before the first comma has three quotes, so the piece
    // runs on; the next three make six and the comma before c splits. A quote that never closes
    // takes the rest of the text. An empty piece after the last comma is dropped here, whereas
    // analyze does return that empty cell.
    const struct {
        const char* text;
        bool quoteAware;
        Pieces pieces;
    } cases[] = {
        {"", true, {}},
        {"a,b", true, {"a", "b"}},
        {"a,b,", true, {"a", "b"}},
        {",", true, {""}},
        {",,", true, {"", ""}},
        {"\"a,b\",c", true, {"\"a,b\"", "c"}},
        {"\"a\"\",\"\"b\",c", true, {"\"a\"\",\"\"b\"", "c"}},   // odd counts per piece
        {"\"open,b,c", true, {"\"open,b,c"}},
        {"\"a,b\"", false, {"\"a", "b\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitQuoted(c.text, ',', c.quoteAware), c.pieces);
    }
}
