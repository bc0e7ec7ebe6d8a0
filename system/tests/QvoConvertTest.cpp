/*
 * Checks how CQvoConvert reads a file into a table of lines and fields, writes it back, and edits
 * that table directly. Loading covers the header check, text encodings, line ends and quoting;
 * saving covers a held file, a failed write and a file the caller has opened. The load and save
 * tests use a fixture that gives each test its own clock and puts the shared retry setting back.
 * The table tests need no files and use plain tests. Failures are reported as 0 plus an error
 * text, but bad indexes in the table calls throw.
 */
#include "system/drawfile/QvoConvert.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "system/base/VyrFiles.h"
#include "system/tests/QvoConvertTestSupport.h"
#include "system/tests/VyrTestClock.h"

namespace {

std::vector<std::vector<std::u16string>> Table(const CQvoConvert& qvo)
{
    // Copies the fields out as plain strings, so that a whole table can be compared with a literal
    // one.
    std::vector<std::vector<std::u16string>> table;
    for (int64_t i = 0; i < qvo.GetLineSize(); ++i) {
        table.emplace_back();
        for (const CString& s : *qvo.LineGetAt(i)) table.back().push_back(s.str());
    }
    return table;
}

class CQvoConvertTest : public CQvoFileTest {
protected:
    void SetUp() override
    {
        CQvoFileTest::SetUp();
        // The retry count and wait are shared by the whole process, so they are set before each
        // test and again after it; otherwise the 2 and 300 of the held-file test would reach later
        // tests.
        CVyrFiles::SetRetry(3, 200);
    }
    void TearDown() override
    {
        CVyrFiles::SetRetry(3, 200);
        CQvoFileTest::TearDown();
    }
    // Counts the sleeps and adds up their length, which lets a test check the waiting between
    // retries.
    CVyrTestClock m_clock;
};

} // namespace

TEST_F(CQvoConvertTest, LoadChecksTheHeader)
{
    const std::vector<std::vector<std::u16string>> loaded = {{u"QVO4", u"1"}, {u"A", u"b"}};
    // Only the first line that is read decides: "QV" is refused although a valid header follows
    // it. The byte-order mark is not part of the header name, and lines of blanks count as no
    // lines at all.
    const struct { const char* what; std::string bytes; int result; const char16_t* error; bool filled; } cases[] = {
        {"version 4", "QVO4,1,\r\nA,b,\r\n", 1, u"", true},
        {"with a byte-order mark", "\xEF\xBB\xBFQVO4,1,\r\nA,b,\r\n", 1, u"", true},
        {"version 2", "QVO2,1,\r\nA,b,\r\n", 0, u"対応していないＱＶＯフォーマットです。", false},
        {"version 1", "QVO1\r\n", 0, u"対応していないＱＶＯフォーマットです。", false},
        {"too short", "QV\r\nQVO4,1,\r\n", 0, u"対応していないファイルフォーマットです。", false},
        {"another format", "ABCD,1,\r\n", 0, u"対応していないファイルフォーマットです。", false},
        {"a mark alone", "\xEF\xBB\xBF\r\n", 0, u"対応していないファイルフォーマットです。", false},
        {"empty", "", 0, u"１行も読み込めませんでした。", false},
        {"blank lines only", "\r\n \t\r\n\n", 0, u"１行も読み込めませんでした。", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvoConvert qvo;
        // An old line and a selection are put in first, to show that a load drops both whether it
        // succeeds or is refused.
        qvo.LineAdd(new CStringArray{u"OLD"});
        qvo.SetSelectObj(0);
        EXPECT_EQ(LoadBytes(qvo, c.bytes), c.result);
        EXPECT_EQ(std::u16string(qvo.GetLastErrorMsg()), c.error);
        EXPECT_EQ(qvo.GetSelectObj(), -1);
        if (c.filled) EXPECT_EQ(Table(qvo), loaded);
        else EXPECT_EQ(qvo.GetLineSize(), 0);
    }
}

TEST_F(CQvoConvertTest, LinesAreReadAndWrittenFieldForField)
{
    // Far longer than any other field here, to show that long fields are not cut.
    const std::string strLong(20000, 'x');
    const std::string bytes = "QVO4,1,\r\n"
                              "CR,a,\r"
                              "LF,b,\n"
                              "\r\n\n   \t \r\n"                       // blank lines
                              "\t\t  TABS,c,  \r\n"                    // leading blanks go, trailing stay
                              "LONG," + strLong + ",\r\n"
                              "Q,\"x,y\",\"he said \"\"hi\"\"\",,z\r\n"  // quoted commas, an empty field
                              ",\r\n"                                  // one empty field
                              "LAST,d";                                // no line end
    CQvoConvert qvo;
    ASSERT_EQ(LoadBytes(qvo, bytes), 1);
    // The comma ends a field instead of separating two, so "A,b," has two fields and "," has one
    // empty one. Text after the last comma still counts, as with the two blanks after TABS. Quotes
    // stay in the table as they were read.
    const std::vector<std::vector<std::u16string>> expected = {
        {u"QVO4", u"1"},
        {u"CR", u"a"},
        {u"LF", u"b"},
        {u"TABS", u"c", u"  "},
        {u"LONG", CString(strLong).str()},
        {u"Q", u"\"x,y\"", u"\"he said \"\"hi\"\"\"", u"", u"z"},
        {u""},
        {u"LAST", u"d"},
    };
    EXPECT_EQ(Table(qvo), expected);
    // Saving uses CR LF throughout and puts a comma after every field, so "LAST,d" comes back as
    // "LAST,d,". Skipped blank lines and leading blanks are not restored.
    EXPECT_EQ(SavedBytes(qvo), "QVO4,1,\r\nCR,a,\r\nLF,b,\r\nTABS,c,  ,\r\nLONG," + strLong +
                                   ",\r\nQ,\"x,y\",\"he said \"\"hi\"\"\",,z,\r\n,\r\nLAST,d,\r\n");
}

TEST_F(CQvoConvertTest, Version3IsReadAsCp932AndSavedAsVersion4)
{
    CQvoConvert qvo;
    // The header's version chooses the encoding: QVO3 is read as code page 932, QVO4 as UTF-8.
    // Saving writes QVO4 and UTF-8 without a byte-order mark.
    ASSERT_EQ(LoadBytes(qvo, kw::Utf16ToCp932(u"QVO3,1,\r\nTEXT_DATA,\"日本語の文字\",\r\n")), 1);
    EXPECT_EQ(std::u16string(qvo.DataGetAt(1, 1)), u"\"日本語の文字\"");
    EXPECT_EQ(SavedBytes(qvo), kw::Utf16ToUtf8(u"QVO4,1,\r\nTEXT_DATA,\"日本語の文字\",\r\n"));

    // Malformed UTF-8 in a version-4 file reads as replacement characters.
    ASSERT_EQ(LoadBytes(qvo, "QVO4,1,\r\nT,a\xC3(b,\r\n"), 1);
    // The byte C3 announces a second byte that "(" can't be. Only C3 is replaced; the "(" after it
    // is kept.
    EXPECT_EQ(std::u16string(qvo.DataGetAt(1, 1)), u"a\uFFFD(b");
}

TEST_F(CQvoConvertTest, NestedCaptionRoundTrip)
{
    // As the engine writes it: nested members indented by tabs.
    const std::string strIn = QvoLines({
        "QVO4,1,1920,1080,0,",
        "LAYER,0,\"レイヤー, 1\",0,",
        QvoItemBase(10, "grp", 0, 0, 100, 100),
        "ITEM_EX,10,",
        "GROUP_START,",
        "\t" + QvoItemBase(1, "t1", 5, 5, 20, 10),
        "\tITEM_EX,1,12.7500,",
        "\tTEXT_START,",
        "\tTEXT_DATA,\"a,\"\"b\"\"\",1,",
        "\tTEXT_END,",
        "\t" + QvoItemBase(10, "inner", 0, 0, 1, 1),
        "\tITEM_EX,10,",
        "\tGROUP_START,",
        "\t\t" + QvoItemBase(4, "", 1, 1, 2, 2),
        "\t\tITEM_EX,4,1,1,3,3,",
        "\tGROUP_END,",
        "GROUP_END,",
        "ITEM_SHDW,0,2,3,3,",
    });
    std::string strExpected;
    for (char ch : strIn) {
        // No field in this caption contains a tab, so dropping every tab gives exactly the input
        // without its indents.
        if (ch != '\t') strExpected += ch;
    }
    CQvoConvert qvo;
    ASSERT_EQ(LoadBytes(qvo, strIn), 1);
    EXPECT_EQ(SavedBytes(qvo), strExpected);
}

TEST_F(CQvoConvertTest, FailuresByPathKeepTheTableAndTheText)
{
    CQvoConvert qvo;
    ASSERT_EQ(LoadBytes(qvo, "QVO4,1,\r\nA,\r\n"), 1);
    // A file that can't be found leaves the loaded table alone. A file that is read but refused,
    // as in LoadChecksTheHeader, empties it.
    EXPECT_EQ(qvo.Load(Path("missing.qvo")), 0);
    EXPECT_EQ(std::u16string(qvo.GetLastErrorMsg()), u"ファイルが見つかりません");
    EXPECT_EQ(qvo.GetLineSize(), 2);

    // A success never clears the text of an earlier failure.
    EXPECT_EQ(LoadBytes(qvo, "XXXX\r\n"), 0);
    // Callers must therefore look at the return value first; the text alone doesn't tell whether
    // the last call failed.
    ASSERT_EQ(LoadBytes(qvo, "QVO4,1,\r\n"), 1);
    EXPECT_EQ(std::u16string(qvo.GetLastErrorMsg()), u"対応していないファイルフォーマットです。");

    CQvoConvert empty;
    EXPECT_EQ(empty.Save(Path("empty.qvo")), 0);
    EXPECT_EQ(std::u16string(empty.GetLastErrorMsg()), u"保存するデータがありません");
    // The refusal comes before any file is created.
    EXPECT_FALSE(std::filesystem::exists(Path("empty.qvo").ToUtf8()));
}

TEST_F(CQvoConvertTest, HeldFileIsRetriedAndLeftWhole)
{
    const std::string strOld = "QVO4,old,\r\n";
    WriteFile("held.qvo", strOld);
    CHeldChild holder([&] {
        // Being static, the file outlives this function and keeps the other process's hold on
        // held.qvo until Release().
        static CFile f;  // lives until the child ends
        return f.Open(Path("held.qvo"), 0x12) ? 0 : 1;
    });
    ASSERT_EQ(holder.Result(), 0);
    CVyrFiles::SetRetry(2, 300);
    CQvoConvert qvo;
    qvo.LineAdd(new CStringArray{u"QVO4", u"new"});
    EXPECT_EQ(qvo.Save(Path("held.qvo")), 0);
    EXPECT_EQ(std::u16string(qvo.GetLastErrorMsg()), u"ファイルのオープンに失敗しました");
    // Two retries of 300 each: 2 sleeps, 600 in total. The test clock counts them.
    EXPECT_EQ(m_clock.m_nSleeps, 2);
    EXPECT_EQ(m_clock.m_dwSlept, 600u);
    // The hold must end before the file can be read here and before the second Save can succeed.
    holder.Release();
    EXPECT_EQ(ReadFile("held.qvo"), strOld);
    EXPECT_EQ(qvo.Save(Path("held.qvo")), 1);
    EXPECT_EQ(ReadFile("held.qvo"), "QVO4,new,\r\n");
}

TEST_F(CQvoConvertTest, FailedWriteLeavesTheOldFileByteForByte)
{
    const std::string strOld = "QVO4,old,\r\nA,b,\r\n";
    WriteFile("full.qvo", strOld);
    // A file-size limit stands in for a full disk, also for a root user.
    const int nResult = RunInChild([&] {
        // By default this signal ends the process; when it is ignored, the write past the limit
        // fails with an error that Save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64, 64};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return -1;
        CQvoConvert qvo;
        // Over 1000 bytes against a limit of 64, so the write must fail. The old file, at 17
        // bytes, fits within it.
        qvo.LineAdd(new CStringArray{u"QVO4", CString(std::string(1000, 'n').c_str())});
        if (qvo.Save(Path("full.qvo")) != 0) return 1;
        return std::u16string(qvo.GetLastErrorMsg()) == u"ファイルの書き込みに失敗しました" ? 0 : 2;
    });
    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(ReadFile("full.qvo"), strOld);
    // rfind with position 0 tests the start of the name: no file that begins with ".full.qvo" may
    // remain after the failure.
    for (const auto& entry : std::filesystem::directory_iterator(m_strRoot))
        EXPECT_EQ(entry.path().filename().string().rfind(".full.qvo", 0), std::string::npos) << "temporary left";
}

TEST_F(CQvoConvertTest, SaveToAnOpenFileWritesInPlace)
{
    CQvoConvert qvo;
    qvo.LineAdd(new CStringArray{u"QVO3", u"x"});
    qvo.LineAdd(new CStringArray{});  // a line without fields is a bare line end
    CFile file;
    ASSERT_TRUE(file.Open(Path("open.qvo"), CFile::modeCreate | CFile::modeReadWrite));
    EXPECT_EQ(qvo.Save(&file), 1);
    file.Close();
    // The header is written as version 4 even though the table says QVO3. The empty second line
    // would not survive a new load, since blank lines are skipped.
    EXPECT_EQ(ReadFile("open.qvo"), "QVO4,x,\r\n\r\n");
}

TEST(QvoConvert, LineTablePrimitives)
{
    CQvoConvert qvo;
    for (const char16_t* psz : {u"L0", u"L1", u"L2", u"L3"}) qvo.LineAdd(new CStringArray{psz, u"a"});

    EXPECT_EQ(qvo.DataGetAt(1, 2), nullptr);
    EXPECT_EQ(qvo.DataGetAt(1, -1), nullptr);
    // Setting past the end fills the gap: the line had fields 0 and 1, so 2 and 3 become empty
    // ones.
    qvo.DataSetAt(1, 4, u"v");
    EXPECT_EQ(*qvo.LineGetAt(1), (CStringArray{u"L1", u"a", u"", u"", u"v"}));
    qvo.DataSetAt(1, 1, nullptr);
    // Inserting at 7 into five fields adds empty fields 5 and 6 first; the insert at 0 then shifts
    // everything by one, which makes nine.
    qvo.DataInsertAt(1, 7, u"w");
    qvo.DataInsertAt(1, 0, u"first");
    EXPECT_EQ(*qvo.LineGetAt(1), (CStringArray{u"first", u"L1", u"", u"", u"", u"v", u"", u"", u"w"}));
    qvo.DataRemoveAt(1, 1, 7);
    EXPECT_EQ(*qvo.LineGetAt(1), (CStringArray{u"first", u"w"}));

    // Inserting or removing below the cursor drops it; at it, keeps it.
    const struct { const char* what; int64_t at; bool remove; int64_t cursor; } cursorCases[] = {
        {"insert below", 1, false, -1},
        {"insert at", 2, false, 2},
        {"insert after", 3, false, 2},
        {"remove below", 0, true, -1},
        {"remove at", 2, true, 2},
    };
    for (const auto& c : cursorCases) {
        SCOPED_TRACE(c.what);
        CQvoConvert t;
        for (int i = 0; i < 4; ++i) t.LineAdd(new CStringArray{u"x"});
        t.SetSelectObj(2);
        // The cursor is a plain line number. At the cursor it stays 2, but after the insert it
        // names the new line, and after the removal the line that was 3.
        if (c.remove) t.LineRemoveAt(c.at, 1);
        else t.LineInsertAt(c.at, new CStringArray{u"new"});
        EXPECT_EQ(t.GetSelectObj(), c.cursor);
    }

    // The replaced record is the caller's; the other table keeps its pointers.
    auto* pReplaced = qvo.LineGetAt(0);
    qvo.LineSetAt(0, new CStringArray{u"N0"});
    EXPECT_EQ((*pReplaced)[0], u"L0");
    delete pReplaced;
    CQvoConvert::CLineArray other{new CStringArray{u"O1"}, new CStringArray{u"O2"}};
    qvo.LineInsertAt(4, &other);
    // The table takes over the records themselves, not copies, so the pointers are equal. Index 4
    // was the end of the table, which makes this insert an append.
    EXPECT_EQ(qvo.LineGetAt(5), other[1]);
    EXPECT_EQ(QvoRecordNames(qvo), "N0\nfirst\nL2\nL3\nO1\nO2\n");

    // Bad indexes are never taken silently.
    const std::function<void()> bad[] = {
        [&] { qvo.LineGetAt(6); },           [&] { qvo.LineGetAt(-1); },
        [&] { qvo.LineSetAt(6, nullptr); },  [&] { qvo.LineRemoveAt(5, 2); },
        [&] { qvo.DataGetAt(6, 0); },        [&] { qvo.DataSetAt(0, -1, u"x"); },
        [&] { qvo.DataInsertAt(0, -1, u"x"); }, [&] { qvo.DataRemoveAt(0, 1, 1); },
        [&] { qvo.DataRemoveAt(-1, 0, 1); },
    };
    for (size_t i = 0; i < std::size(bad); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(bad[i](), std::invalid_argument);
    }
    EXPECT_EQ(qvo.GetLineSize(), 6);
    qvo.LineRemoveAll();
    EXPECT_EQ(qvo.GetLineUpperBound(), -1);
}

TEST(QvoConvert, FieldForms)
{
    CQvoConvert qvo;
    const struct { const char16_t* text; const char16_t* field; } quoted[] = {
        {u"", u"\"\""},
        {u"plain", u"\"plain\""},
        {u"say \"hi\"", u"\"say \"\"hi\"\"\""},
        {u"\"", u"\"\"\"\""},
        {u"日本,語", u"\"日本,語\""},
    };
    // Quoting wraps the text and doubles each inner quote, so a single quote becomes four. Both
    // directions are checked to show that nothing is lost.
    for (const auto& c : quoted) {
        EXPECT_EQ(qvo.StringToBuffer(c.text), c.field);
        EXPECT_EQ(qvo.BufferToString(c.field), c.text);
    }
    // Fields the engine did not quote come back as they are.
    EXPECT_EQ(qvo.BufferToString(u"0x00FF00FF"), u"0x00FF00FF");
    EXPECT_EQ(qvo.BufferToString(u"\"a\"b"), u"ab");

    // Only the low 32 bits count, read as a signed number: 2^32 + 1 gives 1, and 2^31 gives
    // -2147483648.
    const struct { int64_t value; const char16_t* text; } decimals[] = {
        {(int64_t{1} << 32) + 1, u"1"}, {-1, u"-1"}, {int64_t{1} << 31, u"-2147483648"}, {2147483647, u"2147483647"},
    };
    for (const auto& c : decimals) EXPECT_EQ(qvo.DecNumToBuffer(c.value), c.text);
    // Always eight upper-case digits, padded with zeros.
    EXPECT_EQ(qvo.HexNumToBuffer(255), u"0x000000FF");
    EXPECT_EQ(qvo.HexNumToBuffer(0xFFFFFFFFu), u"0xFFFFFFFF");
}
