/*
 * Tests static file helpers that add retries, log lines and a record of the last error to opening,
 * reading and writing, and others that convert three-digit addresses and area characters. A file
 * helper reports failure by its return value, and the cause is then read with GetLastException.
 * The retry, log and error settings are static and outlive a test, so the fixture sets them both
 * before and after each one. A hook collects the log lines in m_lines and m_clock counts the
 * sleeps, which together show how often an open was tried.
 */
#include "system/base/VyrFiles.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/CodePage.h"
#include "platform/tests/FilesTestSupport.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrLog.h"
#include "system/tests/VyrTestClock.h"

namespace {

// One captured log line. The hook receives bare pointers, so the texts are copied to remain
// readable after the call that logged them.
struct CLogLine {
    int level;
    std::u16string source;
    std::u16string message;
};

class CVyrFilesTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        CVyrFiles::SetRetry(3, 200);
        // Level 2 logs failures and retry warnings; 3 adds lines for the calls themselves, and 0
        // logs nothing.
        CVyrFiles::SetLogLevel(2);
        CVyrFiles::SetEnableErrMsg(true);
        // The lambda captures nothing and so converts to a plain function pointer. It reaches
        // m_lines through p, which must be cast back to exactly the type registered.
        CVyrLog::SetHookFuncInfo(
            [](void* p, SYSTEMTIME, int level, int, const char16_t* s, const char16_t* m, int) -> int64_t {
                static_cast<std::vector<CLogLine>*>(p)->push_back({level, s, m});
                return 1;
            },
            &m_lines);
    }
    void TearDown() override
    {
        // The hook holds a pointer to m_lines, so it is removed before the fixture goes; a later
        // log line would otherwise write into a destroyed vector.
        CVyrLog::SetHookFuncInfo(nullptr, nullptr);
        CVyrFiles::SetRetry(3, 200);
        CVyrFiles::SetLogLevel(2);
        CVyrFiles::SetEnableErrMsg(true);
        CTempRootTest::TearDown();
    }
    CString Path(const char* name) const { return CString(m_strRoot + "/" + name); }
    void MakeFile(const char* name, const std::string& content) const
    {
        std::ofstream(Path(name).ToUtf8(), std::ios::binary) << content;
    }
    int Count(int level) const
    {
        int n = 0;
        for (const auto& l : m_lines) n += l.level == level;
        return n;
    }

    CVyrTestClock m_clock;
    std::vector<CLogLine> m_lines;
};

TEST_F(CVyrFilesTest, OpenOfAFileHeldByAnotherProcessIsRetried)
{
    MakeFile("held.dat", "data");
    CHeldChild holder([&] {
        static CFile f;  // lives until the child ends
        return f.Open(Path("held.dat"), 0x12) ? 0 : 1;
    });
    // The child must have the file open before the attempts below, or they could succeed.
    ASSERT_EQ(holder.Result(), 0);

    // Retries come on top of the first attempt. With 3 there are three sleeps of 300 ms, 900 ms in
    // all, and four lines: three warnings and the final error. With 0 only the error is left.
    const struct { DWORD retries; int sleeps; int warnings; } cases[] = {{3, 3, 3}, {0, 0, 0}, {1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retries);
        m_lines.clear();
        m_clock.m_nSleeps = 0;
        m_clock.m_dwSlept = 0;
        CVyrFiles::SetRetry(c.retries, 300);
        CFile file;
        EXPECT_EQ(CVyrFiles::FileOpenR(&file, Path("held.dat")), 0);
        EXPECT_EQ(file.m_hFile, CFile::hFileNull);
        EXPECT_EQ(m_clock.m_nSleeps, c.sleeps);
        EXPECT_EQ(m_clock.m_dwSlept, static_cast<DWORD>(c.sleeps * 300));
        ASSERT_EQ(m_lines.size(), static_cast<size_t>(c.warnings + 1));
        EXPECT_EQ(Count(1), c.warnings);
        EXPECT_EQ(m_lines.back().level, 2);
        EXPECT_EQ(m_lines.back().source, u"CVyrFiles");
        std::u16string head = (u"FileOpen( " + Path("held.dat") + u", 0x00000020 )=11:").str();
        // Only the start is compared, up to the cause 11, sharingViolation; the wording after it
        // is left open.
        EXPECT_EQ(m_lines.back().message.substr(0, head.size()), head);
        EXPECT_EQ(CVyrFiles::GetLastException(), CFileException::sharingViolation);
        EXPECT_FALSE(CVyrFiles::GetLastExceptionMessage().IsEmpty());
    }
    holder.Release();
    CFile file;
    EXPECT_EQ(CVyrFiles::FileOpenR(&file, Path("held.dat")), 1);
    // A successful open sets the record back to 0, so the failures of the loop do not linger.
    EXPECT_EQ(CVyrFiles::GetLastException(), 0);
}

TEST_F(CVyrFilesTest, MissingFileIsTriedOnce)
{
    CFile file;
    EXPECT_EQ(CVyrFiles::FileOpenR(&file, Path("missing.dat")), 0);
    // SetUp allows three retries, but a missing file is not a cause worth waiting for: one
    // attempt, no sleep, one error line.
    EXPECT_EQ(m_clock.m_nSleeps, 0);
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0].level, 2);
    EXPECT_EQ(CVyrFiles::GetLastException(), CFileException::fileNotFound);

    // The same for a text file, opened through an ANSI path.
    m_lines.clear();
    CKwTextFile text;
    // The path goes in as CP932 bytes, yet the log shows the same Japanese name in UTF-16, so it
    // is converted on the way. The 2 in the message is fileNotFound.
    EXPECT_EQ(CVyrFiles::FileOpenR(&text, kw::Utf16ToCp932(Path("無い.txt").str()).c_str()), 0);
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_NE(m_lines[0].message.find(u"無い.txt, 0x00000401 )=2:"), std::u16string::npos);
}

TEST_F(CVyrFilesTest, LogLevelsChooseTheLines)
{
    MakeFile("a.dat", "0123456789");
    CVyrFiles::SetLogLevel(4);
    // 4 is out of range and ignored, so the level from SetUp stays.
    EXPECT_EQ(CVyrFiles::GetLogLevel(), 2u);

    CVyrFiles::SetLogLevel(3);
    CFile file;
    ASSERT_EQ(CVyrFiles::FileOpenR(&file, Path("a.dat")), 1);
    char buf[4] = {};
    // Reads four bytes from offset 2. The offset is reached by a seek, which logs its own line
    // before the read.
    EXPECT_EQ(CVyrFiles::FileRead(&file, buf, 2, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "2345");
    EXPECT_EQ(CVyrFiles::FileWrite(&file, "x", 1), 0);  // opened for reading only
    CVyrFiles::FileClose(&file);
    std::vector<std::u16string> got;
    for (const auto& l : m_lines) {
        // Error lines are cut just after the equals sign, leaving the cause and its wording out of
        // the comparison. Lines without one are kept whole.
        size_t eq = l.message.find(u'=');
        got.push_back(eq == std::u16string::npos ? l.message : l.message.substr(0, eq + 1));
    }
    const std::vector<std::u16string> expected = {
        (u"FileOpen( " + Path("a.dat") + u", 0x00000020 )").str(), u"FileSeek( 2 )", u"FileRead( 4 )",
        u"FileWrite(1)", u"FileWrite(1)=", (u"FileClose( " + Path("a.dat") + u" )").str()};
    EXPECT_EQ(got, expected);
    // Index 4 is the failed write: its call line comes first, then the error at level 2.
    EXPECT_EQ(m_lines[4].level, 2);

    m_lines.clear();
    CVyrFiles::SetLogLevel(0);
    EXPECT_EQ(CVyrFiles::FileOpenR(&file, Path("none.dat")), 0);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(CVyrFilesTest, DisabledErrorRecordKeepsItsOldValue)
{
    CFile file;
    EXPECT_EQ(CVyrFiles::FileOpenR(&file, Path("missing.dat")), 0);
    CVyrFiles::SetEnableErrMsg(false);
    MakeFile("w.dat", "");
    EXPECT_EQ(CVyrFiles::FileOpenR(&file, Path("w.dat")), 1);
    // The open succeeded, yet the code is still that of the earlier failure. While the record is
    // off, the code says nothing about the latest call.
    EXPECT_EQ(CVyrFiles::GetLastException(), CFileException::fileNotFound);
    EXPECT_TRUE(CVyrFiles::GetLastExceptionMessage().IsEmpty());
}

TEST_F(CVyrFilesTest, TextFileRoundTripAndStat)
{
    CKwTextFile out;
    ASSERT_EQ(CVyrFiles::FileOpenW(&out, Path("t.txt")), 1);
    EXPECT_EQ(CVyrFiles::FileWriteString(&out, u"一行目\n二行目\n"), 1);
    CVyrFiles::FileClose(&out);
    EXPECT_TRUE(CVyrFiles::FileStat(Path("t.txt")));
    // A folder counts as existing too.
    EXPECT_TRUE(CVyrFiles::FileStat(CString(m_strRoot)));
    EXPECT_FALSE(CVyrFiles::FileStat(Path("nothing")));

    CKwTextFile in;
    ASSERT_EQ(CVyrFiles::FileOpenR(&in, Path("t.txt")), 1);
    CString line;
    // Reading drops the newline from the line. Two lines were written, so the third read answers 0
    // at the end of the file.
    EXPECT_EQ(CVyrFiles::FileReadString(&in, line), 1);
    EXPECT_EQ(line, CString(u"一行目"));
    EXPECT_EQ(CVyrFiles::FileReadString(&in, line), 1);
    EXPECT_EQ(CVyrFiles::FileReadString(&in, line), 0);
    // Writing to a file open for reading fails without throwing.
    EXPECT_EQ(CVyrFiles::FileWriteString(&in, u"x"), 0);
    // diskFull, cause 13, stands here for a write that failed, not for a lack of space.
    EXPECT_EQ(CVyrFiles::GetLastException(), CFileException::diskFull);
    EXPECT_EQ(m_lines.back().message.substr(0, 21), u"FileWriteString()=13:");
}

TEST_F(CVyrFilesTest, RetriedCauses)
{
    // The retried causes are accessDenied (5), removeCurrentDir (7), sharingViolation (11) and
    // lockViolation (12). The loop runs past both ends of the cause values, so unknown numbers are
    // covered as well.
    for (int cause = -1; cause <= 20; ++cause)
        EXPECT_EQ(CVyrFiles::FileRetryCheck(cause), cause == 5 || cause == 7 || cause == 11 || cause == 12) << cause;
}

TEST(VyrFilesAddress, NumbersAndTexts)
{
    // Addresses run from 0 to 999 and are padded to three digits; a number outside gives an empty
    // text.
    const struct { int n; const char16_t* text; } toText[] = {{7, u"007"}, {999, u"999"}, {1000, u""}, {-1, u""}};
    for (const auto& c : toText) EXPECT_EQ(CVyrFiles::QvsAddrIntToStr(c.n), CString(c.text)) << c.n;
    // The check wants exactly three digits, while the conversion takes whatever digits lead: "12a"
    // fails the check but still converts to 12. A result of 0 may therefore mean address 000 or no
    // number at all.
    const struct { const char16_t* text; BOOL ok; int value; } fromText[] = {
        {u"012", TRUE, 12}, {u"12a", FALSE, 12}, {u"1234", FALSE, 1234}, {u"abc", FALSE, 0}, {u"", FALSE, 0}};
    for (const auto& c : fromText) {
        EXPECT_EQ(CVyrFiles::CheckQvsAddrStr(c.text), c.ok);
        EXPECT_EQ(CVyrFiles::QvsAddrStrToInt(c.text), c.value);
    }
    EXPECT_FALSE(CVyrFiles::CheckQvsAddrStr(nullptr));
}

TEST(VyrFilesAddress, AreaCharacters)
{
    // A to Z are numbers 0 to 25, 26 to 31 are unused, a to z are 32 to 57, and half-width
    // katakana follow from 58: U+FF9C is 58 + 43 = 101.
    const struct { char16_t ch; int no; bool kinds[5]; } cases[] = {
        {u'A', 0, {true, true, false, false, false}},
        {u'Z', 25, {true, true, false, false, false}},
        {u'a', 32, {true, false, true, true, true}},
        {u'z', 57, {true, false, true, true, true}},
        {u'\xFF71', 58, {true, false, true, true, false}},
        {u'\xFF92', 91, {true, false, true, true, false}},
        {u'\xFF93', 92, {true, false, true, false, false}},
        {u'\xFF9C', 101, {true, false, true, false, false}},
        {u'\xFF9D', -1, {false, false, false, false, false}},  // past the last area
        {u'0', -1, {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ch));
        EXPECT_EQ(CVyrFiles::QvsAreaCharToNo(c.ch), c.no);
        // Kind 0 takes any area, 1 only capitals, 2 everything from 32 up, 3 stops after 91 and 4
        // takes only a to z.
        for (int kind = 0; kind < 5; ++kind) EXPECT_EQ(CVyrFiles::CheckQvsAreaChar(c.ch, kind), c.kinds[kind]) << kind;
        if (c.no >= 0) {
            EXPECT_EQ(CVyrFiles::QvsAreaNoToChar(c.no), c.ch);
            int index = CVyrFiles::QvsAreaNoToIndex(c.no);
            // An index alone is ambiguous, as capitals and the areas from 32 up are indexed
            // separately; the flag tells which group is meant.
            BOOL lower = c.no >= 32;
            EXPECT_EQ(CVyrFiles::QvsAreaIndexToNo(index, lower), c.no);
            EXPECT_EQ(CVyrFiles::QvsAreaIndexToChar(index, lower), c.ch);
        }
    }
    // Both ends of the unused gap, the first number past 101, and a negative one.
    for (int n : {26, 31, 102, -1}) {
        EXPECT_EQ(CVyrFiles::QvsAreaNoToChar(n), 0) << n;
        EXPECT_EQ(CVyrFiles::QvsAreaNoToIndex(n), -1) << n;
    }
    EXPECT_EQ(CVyrFiles::QvsAreaIndexToNo(26, FALSE), -1);
    // The group from 32 to 101 has 70 members, so 70 is the first index past it, as 26 is for the
    // capitals.
    EXPECT_EQ(CVyrFiles::QvsAreaIndexToNo(70, TRUE), -1);
    EXPECT_EQ(CVyrFiles::QvsAreaIndexToChar(70, TRUE), 0);
}

} // namespace
