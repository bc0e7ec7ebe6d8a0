/*
 * Checks the record and target lists of CAutotext and the reload of record values from CSV and
 * XLSX files. The list tests cover copying, clearing, deleting and searching by name and type. The
 * reload tests write real files to a temporary folder, point records at cells in them and call
 * UpdateExdataData, with a counting factory in place to see how many readers were made. The
 * factory and the log hook are set globally, so each is put back after use. The last test covers
 * the unquoting of a CSV field alone.
 */
#include "engine/scenestore/Autotext.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "datareaders/DataSheetReader.h"
#include "datareaders/tests/DataSheetTestSupport.h"
#include "datareaders/tests/XlsxTestWorkbook.h"
#include "platform/CodePage.h"
#include "system/base/VyrLog.h"

namespace {

AUTOTEXT_TARGET_DATA MakeTarget(const char16_t* pszName, uint32_t dwType, const char16_t* pszResult = u"")
{
    AUTOTEXT_TARGET_DATA target;
    target.strObjectName = pszName;
    target.dwType = dwType;
    target.strResult = pszResult;
    return target;
}

AUTOTEXT_EXTDATA_DATA MakeExdata(const char16_t* pszName, const char16_t* pszValue)
{
    AUTOTEXT_EXTDATA_DATA data;
    data.strName = pszName;
    data.strValue = pszValue;
    return data;
}

} // namespace

TEST(Autotext, ClearAllKeepsTheReferenceTimeAndCopyTakesTheOthers)
{
    CAutotext source;
    source.SetDBTime(1700000000);
    source.SetOpenMode(2);
    source.AddExdata(MakeExdata(u"a", u"1"));
    source.AddTarget(MakeTarget(u"obj", 1));

    CAutotext copy;
    // The copy starts with a time and a target of its own, so the checks show that Copy replaces
    // both and does not append to the list.
    copy.SetDBTime(5);
    copy.AddTarget(MakeTarget(u"old", 2));
    copy.Copy(&source);
    EXPECT_EQ(copy.GetDBTime(), 1700000000);
    EXPECT_EQ(copy.GetOpenMode(), 2);
    ASSERT_EQ(copy.GetTargetSize(), 1);
    EXPECT_EQ(copy.GetTarget(0).strObjectName, u"obj");
    EXPECT_EQ(copy.GetExDataData(u"a"), u"1");

    // Unlike the reference time, the open mode goes back to 0 together with the lists.
    copy.ClearAll();
    EXPECT_EQ(copy.GetDBTime(), 1700000000);
    EXPECT_EQ(copy.GetOpenMode(), 0);
    EXPECT_EQ(copy.GetTargetSize(), 0);
    EXPECT_EQ(copy.GetExdataSize(), 0);
}

TEST(Autotext, ListsDeleteInPlaceAndSearchesGoByType)
{
    CAutotext autotext;
    // Five targets with nearly the same name: the searches must pass over wrong types and return a
    // pointer to the entry in the list itself. The text search for "t" stops at index 3, of type
    // 3. "T" finds no picture, because names are compared with case and its one target has type 1.
    autotext.AddTarget(MakeTarget(u"t", 6, u""));       // a visibility without a result is skipped
    autotext.AddTarget(MakeTarget(u"t", 5));
    autotext.AddTarget(MakeTarget(u"t", 6, u"表示する"));
    autotext.AddTarget(MakeTarget(u"t", 3));
    autotext.AddTarget(MakeTarget(u"T", 1));
    EXPECT_EQ(autotext.SearchTargetText(u"t"), &autotext.GetTarget(3));
    EXPECT_EQ(autotext.SearchTargetPix(u"t"), &autotext.GetTarget(1));
    EXPECT_EQ(autotext.SearchTargetVisible(u"t"), &autotext.GetTarget(2));
    EXPECT_EQ(autotext.SearchTargetPix(u"T"), nullptr);

    // The entries behind the deleted one move up, so index 1 now holds the former index 2.
    autotext.DeleteTarget(1);
    ASSERT_EQ(autotext.GetTargetSize(), 4);
    EXPECT_EQ(autotext.GetTarget(1).dwType, 6u);

    // Two records may share a name; the first in the list answers until it is deleted. A name that
    // is not found gives an empty text.
    autotext.AddExdata(MakeExdata(u"x", u"first"));
    autotext.AddExdata(MakeExdata(u"x", u"second"));
    EXPECT_EQ(autotext.GetExDataData(u"x"), u"first");
    EXPECT_EQ(autotext.GetExDataData(u"X"), u"");
    autotext.DeleteExdata(0);
    EXPECT_EQ(autotext.GetExDataData(u"x"), u"second");
}

namespace {

using OVRIN::plumo_extension::DataSheetReader;

// Kept outside the test because the factory function receives nothing but a path.
int s_nReaders = 0;

DataSheetReader* CountingCreate(const char16_t* pszPath)
{
    ++s_nReaders;
    return createDataSheetReader(pszPath);
}

// Counts the readers the reload makes; the library's factory comes back
// at the end of the test.
struct CReaderCounter {
    // Setting the count to 0 here lets each row of a table start afresh with its own counter
    // object. The destructor also runs when an ASSERT leaves the test early.
    CReaderCounter()
    {
        s_nReaders = 0;
        CAutotext::SetReaderFactory(&CountingCreate, nullptr);
    }
    ~CReaderCounter() { CAutotext::SetReaderFactory(nullptr, nullptr); }
};

std::vector<CString> s_arrLogSources;

int64_t CaptureLog(void*, SYSTEMTIME, int, int, const char16_t* pszSource, const char16_t*, int)
{
    s_arrLogSources.push_back(pszSource);
    return 1;
}

// Row and column count from 0. The record starts with the value "old" and marked as loaded, so a
// reload that fails must visibly change both: the value to "stored" and the flag to 0.
AUTOTEXT_EXTDATA_DATA MakeCell(const std::string& strFile, int32_t nRow, int32_t nColumn, uint32_t dwKind = 1)
{
    AUTOTEXT_EXTDATA_DATA data;
    data.strName = u"v";
    data.strFilePath = CString(strFile);
    data.dwKind = dwKind;
    data.nRow = nRow;
    data.nColumn = nColumn;
    data.strStoreValue = u"stored";
    data.strValue = u"old";
    data.bLoaded = 1;
    return data;
}

} // namespace

TEST(Autotext, ReloadTakesCellsThatExistAndCountsEveryRecord)
{
    dsrtest::TempFolder folder;
    // CP932 bytes of 漢字 in the second row.
    const std::string strCsv = folder.write("data.csv", "1,\"ab\"\"c\",x\r\n\x8a\xbf\x8e\x9a,2\r\n");
    // The same path in capitals, with no second file written. One reader for both spellings shows
    // that they are treated as one file.
    const std::string strUpper = folder.file("DATA.CSV");
    dsrtest::XlsxTestWorkbook book;
    book.sharedStrings = "<si><t>日本語</t></si>";
    book.sheets = {"<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData>"};
    const std::string strXlsx = folder.file("book.xlsx");
    ASSERT_TRUE(book.write(strXlsx));
    const std::string strMissing = folder.file("missing.csv");

    // The result is 1 when every record gets its cell; one miss makes it 0, while the other
    // records still take their values. A missing file costs one reader, and kind 0 costs none.
    const struct {
        const char* what;
        std::vector<AUTOTEXT_EXTDATA_DATA> records;
        int nResult;
        int nReaders;
        std::vector<std::u16string> values;
    } cases[] = {
        {"one file in two cases is read once", {MakeCell(strCsv, 0, 0), MakeCell(strUpper, 1, 0)}, 1, 1, {u"1", u"漢字"}},
        {"quoted cell", {MakeCell(strCsv, 0, 1)}, 1, 1, {u"ab\"c"}},
        {"row outside the table", {MakeCell(strCsv, 0, 0), MakeCell(strCsv, 2, 0)}, 0, 1, {u"1", u"stored"}},
        {"column outside the table", {MakeCell(strCsv, 1, 5)}, 0, 1, {u"stored"}},
        {"negative row", {MakeCell(strCsv, -1, 0)}, 0, 1, {u"stored"}},
        {"kind 0 is never loaded", {MakeCell(strCsv, 0, 0, 0)}, 0, 0, {u"stored"}},
        {"missing file", {MakeCell(strMissing, 0, 0)}, 0, 1, {u"stored"}},
        {"XLSX in UTF-8 beside a CSV", {MakeCell(strXlsx, 0, 0), MakeCell(strCsv, 0, 2)}, 1, 2, {u"日本語", u"x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CReaderCounter counter;
        CAutotext autotext;
        for (const AUTOTEXT_EXTDATA_DATA& data : c.records) autotext.AddExdata(data);
        EXPECT_EQ(autotext.UpdateExdataData(), c.nResult);
        EXPECT_EQ(s_nReaders, c.nReaders);
        // An ASSERT, because the loop below uses the same index for the expected values.
        ASSERT_EQ(autotext.GetExdataSize(), static_cast<int>(c.values.size()));
        for (int i = 0; i < autotext.GetExdataSize(); ++i) {
            EXPECT_EQ(autotext.GetExdata(i).strValue.str(), c.values[i]) << i;
            // The expected flag is worked out from the value, which is possible because no cell in
            // these files contains "stored".
            EXPECT_EQ(autotext.GetExdata(i).bLoaded, c.values[i] != u"stored" ? 1 : 0) << i;
        }
    }
}

TEST(Autotext, ReloadStartsFromTheStoredValueAndLogsThroughTheGlobalLog)
{
    dsrtest::TempFolder folder;
    const std::string strCsv = folder.write("data.csv", "fresh\r\n");
    CAutotext autotext;
    autotext.AddExdata(MakeCell(strCsv, 0, 0));
    ASSERT_EQ(autotext.UpdateExdataData(), 1);
    EXPECT_EQ(autotext.GetExdata(0).strValue, u"fresh");

    // With the file gone, the second reload must fall back to "stored" and not keep "fresh" from
    // the first.
    std::filesystem::remove(strCsv);
    s_arrLogSources.clear();
    CVyrLog::SetHookFuncInfo(&CaptureLog, nullptr);
    const int nResult = autotext.UpdateExdataData();
    // The hook comes off before the checks, so the result of the update is held in nResult until
    // then.
    CVyrLog::SetHookFuncInfo(nullptr, nullptr);
    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(autotext.GetExdata(0).strValue, u"stored");
    EXPECT_EQ(autotext.GetExdata(0).bLoaded, 0);
    EXPECT_FALSE(s_arrLogSources.empty());
}

TEST(Autotext, UnescapeCsvField)
{
    // The outer quotes go first, then each inner pair becomes one quote. Five quotes lose the
    // outer two; of the three left, the first two become one and the last stays, giving two.
    // Without an opening quote nothing is stripped, but inner pairs are still reduced.
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"\"ab\"\"c\"", u"ab\"c"},
        {u"\"", u"\""},                 // one character is never taken for a pair of quotes
        {u"\"\"", u""},
        {u"\"\"\"", u"\""},
        {u"a\"\"\"\"b", u"a\"\"b"},     // the scan goes on after each replacement
        {u"\"\"\"\"\"", u"\"\""},
        {u"x\"", u"x\""},
        {u"plain", u"plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(CAutotext::UnescapeCsvField(c.in), c.out) << kw::Utf16ToUtf8(c.in);
}
