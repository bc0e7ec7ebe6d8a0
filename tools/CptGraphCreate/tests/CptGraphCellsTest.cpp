// The cell block: the graph maker's field splitter, the value rule, pasted
// blocks, clipboard text, number formats, the data file and CSV imports.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "tools/CptGraphCreate/CptGraphCsv.h"
#include "tools/CptGraphCreate/tests/ChartTemplates.h"

using charttest::CChartTest;

namespace {

// Checks how text becomes cells and cells become text again, from splitting a single line to whole
// files. StoreCells is the common entry: the first row of the table holds series names, the first
// column item names, and the rest values, kept as m_values[series][item] with a matching m_valid
// flag. Most tests set m_nTemplateSeries by hand instead of loading a template, and do so before
// storing, because series beyond it are dropped. Files are written and read as raw bytes, so
// encodings and byte order marks are tested exactly.
std::vector<std::u16string> Fields(const char16_t* pszLine)
{
    cptgraph::CCsv csv{CString(pszLine)};
    std::vector<std::u16string> out;
    CString str;
    while (csv.GetWord(str)) out.push_back(str.str());
    return out;
}

void WriteBytes(const CString& strPath, const std::string& bytes)
{
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before the caller reads them. Binary mode keeps line ends as given.
    std::ofstream(strPath.ToUtf8(), std::ios::binary) << bytes;
}

std::string ReadBytes(const CString& strPath)
{
    // A file that cannot be opened gives an empty string, so callers check the size before
    // cutting.
    std::ifstream in(strPath.ToUtf8(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(CptGraphCsv, SplitsAtTabsAndCommasOutsideQuotes)
{
    // A separator ends the field before it rather than opening a new one, which is why "a,b," has
    // two fields and ",,x" has three. A quote starts the field afresh, and what follows the
    // closing quote is skipped up to the next separator.
    const struct { const char* what; const char16_t* line; std::vector<std::u16string> fields; } cases[] = {
        {"tab and comma", u"a\tb,c", {u"a", u"b", u"c"}},
        {"final separator gives no field", u"a,b,", {u"a", u"b"}},
        {"empty line has none", u"", {}},
        {"empty fields between separators", u",,x", {u"", u"", u"x"}},
        {"quoted comma", u"\"1,234.5\"\t2", {u"1,234.5", u"2"}},
        {"doubled quote, text after close dropped", u"\"a\"\"b\"x,c", {u"a\"b", u"c"}},
        {"quote drops what came before", u"ab\"cd\"", {u"cd"}},
        {"open quote runs to the end", u"\"x,y\tz", {u"x,y\tz"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Fields(c.line), c.fields);
    }
}

TEST_F(CChartTest, CellValuesFollowTheValueRule)
{
    m_doc.m_nTemplateSeries = 1;
    const struct { const char* what; const char16_t* field; int valid; double value; } cases[] = {
        {"quoted thousands", u"\"1,234.5\"", 1, 1234.5},
        {"leading part", u"12abc", 1, 12},
        {"not a number", u"abc", 0, 0},
        {"empty", u"", 0, 0},
        {"leading point", u".5", 1, 0.5},
        {"negative", u"-3", 1, -3},
        {"beyond a double is not taken", u"1e999", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a field that is refused could be judged by the value an earlier case left
        // behind.
        m_doc.ClearData();
        m_doc.StoreCells({CString(u"\tA"), CString(u"name\t") + c.field}, 0, 0);
        EXPECT_EQ(m_doc.m_valid[0][0], c.valid);
        EXPECT_EQ(m_doc.m_values[0][0], c.value);
        // A row counts as an item only through a valid value; its name is stored but does not
        // extend the table.
        EXPECT_EQ(m_doc.m_nItems, c.valid);
        EXPECT_EQ(m_doc.m_itemNames[0], u"name");
        EXPECT_EQ(m_doc.m_seriesNames[0], u"A");
    }
    // Outside quotes the comma separates cells, in a tab-separated line too.
    m_doc.m_nTemplateSeries = 2;
    // The unquoted 1,234.5 falls into two cells, 1 for the first series and 234.5 for the second,
    // so thousands separators need quotes on input.
    m_doc.StoreCells({CString(u""), CString(u"n\t1,234.5")}, 0, 0);
    EXPECT_EQ(m_doc.m_values[0][0], 1);
    EXPECT_EQ(m_doc.m_values[1][0], 234.5);
}

// Row and column count from the name row and name column, so a value's item is its row less 1 and
// its series its column less 1.
TEST_F(CChartTest, PastedBlockLandsAtItsCellAndSetsTheExtent)
{
    m_doc.m_nTemplateSeries = 5;
    // Row 3, column 2: items from index 2, series from index 1.
    m_doc.StoreCells({CString(u"7\t8"), CString(u"9\tx\t10\t11\t12")}, 3, 2);
    EXPECT_EQ(m_doc.m_values[1][2], 7);
    EXPECT_EQ(m_doc.m_values[2][2], 8);
    EXPECT_EQ(m_doc.m_values[1][3], 9);
    // The x is stored as no value, but the fields after it keep their columns.
    EXPECT_EQ(m_doc.m_valid[2][3], 0);
    EXPECT_EQ(m_doc.m_values[4][3], 11);
    EXPECT_EQ(m_doc.m_valid[0][2], 0);
    // The extent is the highest filled index plus one: the last value is in item index 3, so four
    // items count although the first two are empty.
    EXPECT_EQ(m_doc.m_nItems, 4);
    EXPECT_EQ(m_doc.m_nSeries, 5) << "12 lies past the template's series";

    // Lines past item 100 and places before the table are ignored.
    CStringArray lines(150, CString(u"n\t1\t2\t3\t4\t5\t6\t7"));
    m_doc.ClearData();
    m_doc.StoreCells(lines, 0, 0);
    EXPECT_EQ(m_doc.m_nItems, 100);
    EXPECT_EQ(m_doc.m_nSeries, 5);
    m_doc.ClearData();
    // Rows -200 to -51 all lie before the table, so nothing may be stored; negative indexes must
    // be turned away as well as large ones.
    m_doc.StoreCells(lines, -200, -40);
    EXPECT_EQ(m_doc.m_nItems, 0);
}

TEST_F(CChartTest, CopiedCellsAreAnsiTextRows)
{
    m_doc.m_nTemplateSeries = 2;
    m_doc.SetDecimals(1);
    m_doc.StoreCells({CString(u"\t系列\tB"), CString(u"一月\t1234.56\t"), CString(u"b\t\t2")}, 0, 0);
    // The rectangle holds cell numbers, with right and bottom included: rows 0 to 2 give three
    // lines. Column 5 lies past the second series, so each line stops at column 2.
    HGLOBAL h = m_doc.CopyCells(RECT{0, 0, 5, 2});
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(kw::Cp932ToUtf16(static_cast<const char*>(h)), u"\t系列\tB\r\n一月\t1234.6\t\r\nb\t\t2.0\r\n")
        << "no thousands separators, no column past the series";
    // The caller owns the returned memory and has to free it.
    GlobalFree(h);
    // Item 2 has no value in the first series, and the rows below it are past the last item. They
    // still come out as empty lines, so the pasted block keeps its shape.
    h = m_doc.CopyCells(RECT{1, 2, 1, 500});
    EXPECT_EQ(std::string(static_cast<const char*>(h)).substr(0, 7), "\r\n\r\n\r\n\r") << "empty cells of item 2 on";
    GlobalFree(h);
}

TEST_F(CChartTest, NumbersFormatWithGroupsAndDecimals)
{
    // Grouping counts digits only, so the minus sign never gets a comma behind it. -0.25 is an
    // exact tie in binary and goes to the even digit, -0.2; 11 decimals are out of range and act
    // as 0.
    const struct { double value; int decimals, thousands; const char16_t* text; } cases[] = {
        {-1234567.891, 2, 1, u"-1,234,567.89"},
        {-1234567.891, 2, 0, u"-1234567.89"},
        {999, 0, 1, u"999"},
        {1000, 0, 1, u"1,000"},
        {-0.25, 1, 1, u"-0.2"},
        {123456, 11, 1, u"123,456"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        m_doc.SetDecimals(c.decimals);
        m_doc.m_bThousands = c.thousands;
        EXPECT_EQ(m_doc.FormatNumber(c.value), c.text);
    }
    for (int n : {11, -1}) {
        m_doc.SetDecimals(n);
        EXPECT_EQ(m_doc.m_nDecimals, 0);
        EXPECT_EQ(m_doc.m_strNumberFormat, u"%-.0lf");
    }
    m_doc.SetDecimals(3);
    EXPECT_EQ(m_doc.m_strNumberFormat, u"%-.3lf");
    // A format passed in wins over the document's three decimals.
    EXPECT_EQ(m_doc.FormatNumber(2.5, u"%.0lf"), u"2");

    // Steps are whole numbers, so a range of 0.5 gives 0, which is no usable step; the build puts
    // 1 in its place.
    const struct { double range, step; } steps[] = {{100, 10}, {15, 2}, {60, 10}, {1000, 100}, {92, 10}, {0.5, 0}};
    for (const auto& s : steps) EXPECT_EQ(CCptGraphCreateDoc::NiceStep(s.range), s.step) << s.range;

    const struct { int size; const char16_t* path; } previews[] = {
        {0, u"D:\\G\\graph.tga"}, {2, u"D:\\G\\graph-HD.tga"}, {3, u"D:\\G\\graph-HD.tga"},
        {4, u"D:\\G\\graph-4K.tga"}, {5, u"D:\\G\\graph-8K.tga"}};
    for (const auto& p : previews)
        EXPECT_EQ(CCptGraphCreateDoc::PreviewImagePath(u"D:\\G\\graph.qvo", p.size), p.path) << p.size;
}

TEST_F(CChartTest, DataFileRoundTrip)
{
    m_doc.m_nTemplateSeries = 3;
    m_doc.m_strTitle = u"売上";
    m_doc.m_strUnitX = u"月";
    m_doc.m_strUnitY = u"億円";
    m_doc.m_axisValue = ChartAxis{0, -40, 1, 80, 0, 20};
    m_doc.m_axisHorz = ChartAxis{1, 5, 0, 50, 1, 5};
    // The number format also applies to the file: axis values and cells are written with two
    // decimals, which is what cuts 1.234 to 1.23 on the way back.
    m_doc.SetDecimals(2);
    m_doc.m_bThousands = 0;
    m_doc.StoreCells({CString(u"\tA\tB\tC"), CString(u"一月\t1.234\t\t-7"), CString(u"二月\t1000\t2")}, 0, 0);
    ASSERT_EQ(m_doc.SaveDataFile(), 1);
    const std::string bytes = ReadBytes(Path("out-Data.txt"));
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // The two bytes of the order mark are cut off before decoding; the size check above keeps this
    // from throwing.
    const std::u16string text = kw::Utf16LeBytesToUnits(bytes.substr(2));
    // The cell block begins with the empty corner cell and its tab, so the first tab ends the
    // header: title, two units, six lines of flag and value for the two axes, then decimals and
    // the thousands flag.
    EXPECT_EQ(text.substr(0, text.find(u"\t")), u"売上\r\n月\r\n億円\r\n0,-40.00\r\n1,80.00\r\n0,20.00\r\n1,5.00\r\n0,50.00\r\n1,5.00\r\n2,0\r\n");

    CCptGraphCreateDoc loaded;
    loaded.SetPaths(m_doc.GetPaths());
    // Loading stores cells under the same series limit as typing, so a fresh document needs the
    // limit set first.
    loaded.m_nTemplateSeries = 3;
    ASSERT_EQ(loaded.LoadDataFile(), 1);
    EXPECT_EQ(loaded.m_strTitle, u"売上");
    EXPECT_EQ(loaded.m_strUnitX, u"月");
    EXPECT_EQ(loaded.m_strUnitY, u"億円");
    for (auto [pA, pB] : {std::pair{&m_doc.m_axisValue, &loaded.m_axisValue}, {&m_doc.m_axisHorz, &loaded.m_axisHorz}}) {
        EXPECT_EQ(pA->bAutoMin, pB->bAutoMin);
        EXPECT_EQ(pA->dMin, pB->dMin);
        EXPECT_EQ(pA->bAutoMax, pB->bAutoMax);
        EXPECT_EQ(pA->dMax, pB->dMax);
        EXPECT_EQ(pA->bAutoStep, pB->bAutoStep);
        EXPECT_EQ(pA->dStep, pB->dStep);
    }
    EXPECT_EQ(loaded.m_nDecimals, 2);
    EXPECT_EQ(loaded.m_bThousands, 0);
    EXPECT_EQ(loaded.m_nItems, 2);
    EXPECT_EQ(loaded.m_nSeries, 3);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(loaded.m_seriesNames[j], m_doc.m_seriesNames[j]);
    EXPECT_EQ(loaded.m_itemNames[1], u"二月");
    EXPECT_EQ(loaded.m_values[0][0], 1.23) << "at the format's precision";
    EXPECT_EQ(loaded.m_values[2][0], -7);
    EXPECT_EQ(loaded.m_valid[1][0], 0);
    // The second row ends before its third value, and that missing field must load as empty, not
    // as 0.
    EXPECT_EQ(loaded.m_valid[2][1], 0);
    EXPECT_EQ(loaded.m_values[1][1], 2);
}

TEST_F(CChartTest, CsvFilesReadAlikeInEveryEncoding)
{
    const std::u16string text = u"\t東京\t大阪\r\n一月\t\"1,500\"\t2\r\n二月\t3\t4\r\n";
    // The first two files are told apart by their leading mark; the one without a mark is read as
    // code page 932.
    const struct { const char* what; std::string bytes; } files[] = {
        {"UTF-16LE", "\xFF\xFE" + kw::Utf16UnitsToLeBytes(text)},
        {"UTF-8", "\xEF\xBB\xBF" + kw::Utf16ToUtf8(text)},
        {"code page 932", kw::Utf16ToCp932(text)},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        WriteBytes(Path("in.csv"), f.bytes);
        m_doc.m_nTemplateSeries = 2;
        ASSERT_EQ(m_doc.ImportCsv(Path("in.csv")), 1);
        EXPECT_EQ(m_doc.m_seriesNames[0], u"東京");
        EXPECT_EQ(m_doc.m_seriesNames[1], u"大阪");
        EXPECT_EQ(m_doc.m_itemNames[1], u"二月");
        // The quoted 1,500 has to survive decoding and splitting as one field in each encoding.
        EXPECT_EQ(m_doc.m_values[0][0], 1500);
        EXPECT_EQ(m_doc.m_values[1][1], 4);
        EXPECT_EQ(m_doc.m_nItems, 2);
    }
}

TEST_F(CChartTest, UnreadableFilesLeaveTheDocumentAsItWas)
{
    m_doc.m_nTemplateSeries = 1;
    m_doc.StoreCells({CString(u""), CString(u"a\t5")}, 0, 0);
    // No data file has been saved in the private folder yet, so this load fails, and it must do so
    // before clearing the cells checked below.
    EXPECT_EQ(m_doc.LoadDataFile(), 0);
    EXPECT_EQ(m_doc.ImportCsv(Path("missing.csv")), 0);
    EXPECT_EQ(m_doc.m_values[0][0], 5);
    EXPECT_EQ(m_doc.m_nItems, 1);
    EXPECT_TRUE(Logged(u"-> ファイルオープンエラー["));

    // The failed loads logged the same text, so the log is emptied to make the last check depend
    // on the save alone.
    m_log.clear();
    CCptGraphPaths paths = m_doc.GetPaths();
    paths.m_strDataPath = Path("missing/out-Data.txt");
    m_doc.SetPaths(paths);
    EXPECT_EQ(m_doc.SaveDataFile(), 0);
    EXPECT_TRUE(Logged(u"-> ファイルオープンエラー["));
}
