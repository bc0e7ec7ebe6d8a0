/*
 * Tests the text layer of CQvoFile from the bytes of a file up to its fields: finding line ends,
 * decoding, splitting on commas and converting numbers, byte data, paths and font names. Most
 * cases run on memory files, so exact bytes and file positions can be compared; a file on disk is
 * used where CFile itself or its sharing matters. The last tests cover opening a file that another
 * opener holds, with a test clock that counts the waits. The retry settings are shared by the
 * whole process and have to be put back after each of those tests.
 */
#include "engine/drawfile/QvoFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/drawfile/QvoFileLines.h"
#include "platform/File.h"
#include "platform/Format.h"
#include "engine/tests/QvoFileTestSupport.h"
#include "platform/MemFile.h"
#include "platform/TempFolder.h"
#include "system/base/VyrFiles.h"
#include "system/tests/VyrTestClock.h"

namespace {

// Collects lines until the reader returns 0, then reads once more, since the end of the file has
// to stay the end on repeated calls.
std::vector<std::string> ReadAllA(CFile* pFile)
{
    std::vector<std::string> lines;
    CStringA str;
    while (CQvoFile::ReadLineA(str, pFile)) {
        lines.push_back(str.str());
        if (lines.size() > 100) break;      // a reader that never ends
    }
    EXPECT_EQ(CQvoFile::ReadLineA(str, pFile), 0);
    return lines;
}

// Reads the whole file from its start and leaves the position at the end. A caller that wants to
// read lines afterwards must seek back first, while a write made next is appended.
std::string Bytes(CMemFile& file)
{
    std::string s(static_cast<size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(s.data(), static_cast<UINT>(s.size()));
    return s;
}

using qvotest::CTempFile;

} // namespace

// Four-decimal fields are written as the format "%0.4f" writes them:
// halves of the last digit both ways, exact binary ties, signs and zeros,
// the largest values and those no number stands for, and values of every
// size a caption holds and far beyond.
TEST(QvoFileLines, FourDecimalFieldsAreThoseOfTheFormat)
{
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 0.00005, 0.00015, -0.00005, 0.03125, 0.09375, 1.00005,
                                  2.5e-5, 7.5e-5, 1e-300, 1920.0, -1080.25, 123456789.98765, 1e15 + 0.3, 1e22,
                                  1e300, std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                                  std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), std::nan(""), -std::nan("")};
    // The fixed seed gives the same values in every run, so a failure can be repeated. The
    // multiplication is meant to wrap, which is well defined for unsigned numbers.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits fill a double exactly and give a number from 0 up to but not including
        // 1. The scale then runs from 1e-8 to 1e14.
        const double unit = double(state >> 11) / double(1ull << 53);
        const double scale = std::pow(10.0, double(int(state % 23) - 8));
        values.push_back((state & 1 ? -1 : 1) * unit * scale);
        // Builds multiples of 0.00005, half of the last written digit, where rounding is most
        // delicate. A unit of 0.5 gives 100000 / 20000 = 5, then 5.00005 or 4.99995, each next to
        // a tie between two four-decimal results.
        values.push_back(std::round(unit * 200000) / 20000 + 0.00005 * (state & 2 ? 1 : -1));
    }
    for (const double d : values) ASSERT_EQ(kw::qvo::Fixed4(d), CString(KwFormat(u"%0.4f", d))) << d;
}

TEST(QvoFileLines, EveryLineEndReadsTheSameRecords)
{
    const std::string strLong(1000, 'L');
    // Leading blanks and tabs are dropped and blank lines are skipped, but the space after the
    // closing quote is kept.
    const std::vector<std::string> expected = {"QVO4,1", "ITEM_FILL,0,\"x y\" ", strLong, "END"};
    // In the mixed text "\r\r\n" is a bare CR followed by a CR LF, so it ends one line and adds a
    // blank one. Vertical tab and form feed count as blank as well.
    const struct { const char* what; std::string text; } cases[] = {
        {"CR LF", "QVO4,1\r\n\t\tITEM_FILL,0,\"x y\" \r\n\r\n \t \r\n" + strLong + "\r\nEND\r\n"},
        {"LF", "QVO4,1\n\t\tITEM_FILL,0,\"x y\" \n\n \t \n" + strLong + "\nEND\n"},
        {"CR", "QVO4,1\r\t\tITEM_FILL,0,\"x y\" \r\r \t \r" + strLong + "\rEND\r"},
        {"mixed, no last line end", "QVO4,1\r\n  ITEM_FILL,0,\"x y\" \r\r\n\v\f\n" + strLong + "\rEND"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMemFile file(reinterpret_cast<const BYTE*>(c.text.data()), static_cast<UINT>(c.text.size()));
        EXPECT_EQ(ReadAllA(&file), expected);
    }
    // Nothing but blank lines, and a file that ends in a bare CR after a
    // blank line: both end.
    for (const std::string text : {"\r\n \t\r\n\n", "\r", "A\r\r"}) {
        CMemFile file(reinterpret_cast<const BYTE*>(text.data()), static_cast<UINT>(text.size()));
        EXPECT_EQ(ReadAllA(&file).size(), text == "A\r\r" ? 1u : 0u);
    }
}

TEST(QvoFileLines, FileOnDiskPutsBackTheByteAfterACarriageReturn)
{
    CTempFile temp;
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the file is opened. Binary mode keeps the line ends as given.
    std::ofstream(temp.Local(), std::ios::binary) << "ONE\rTWO\r\nTHREE\r";
    CFile file;
    ASSERT_TRUE(file.Open(temp.Path(), CFile::modeRead | CFile::shareDenyWrite));
    // After a CR the reader has to look one byte ahead for an LF. The "T" of "TWO" is not one and
    // must be given back, and after "THREE" there is no byte left to look at.
    EXPECT_EQ(ReadAllA(&file), (std::vector<std::string>{"ONE", "TWO", "THREE"}));
}

// A memory file that counts what is asked of it.
class CCountingFile : public CMemFile {
public:
    using CMemFile::CMemFile;
    UINT Read(void* pBuf, UINT nCount) override
    {
        ++m_nReads;
        const UINT n = CMemFile::Read(pBuf, nCount);
        // Adds up the bytes delivered, not those requested, so a short read at the end of the file
        // counts only what it gave.
        m_nBytes += n;
        return n;
    }
    size_t m_nReads = 0, m_nBytes = 0;
};

// Lines are read in blocks, not byte by byte, and each read leaves the
// file right after its line's end, wherever that end falls in a block (a
// CR LF split over two blocks, a bare CR as a block's last byte).
TEST(QvoFileLines, LinesComeInBlocksAndLeaveTheFileAfterTheirEnd)
{
    const std::string x255(255, 'x'), x256(256, 'x');
    // The rows take a block to be 256 bytes. With 255 characters the CR is byte 256 and the LF
    // opens the next block, so the first line ends at 257 and the "y" after it at 258. A last line
    // without a line end still counts as a line.
    const struct { const char* what; std::string text; std::vector<size_t> ends; } cases[] = {
        {"CR LF inside a block", std::string(254, 'x') + "\r\ny", {256, 257}},
        {"CR LF after a full block", x256 + "\r\ny", {258, 259}},
        {"CR LF over two blocks", x255 + "\r\ny", {257, 258}},
        {"bare CR last in a block", x255 + "\rz", {256, 257}},
        {"LF first in a second block", x256 + "\nz\n", {257, 259}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMemFile file(reinterpret_cast<const BYTE*>(c.text.data()), static_cast<UINT>(c.text.size()));
        CStringA str;
        for (size_t nEnd : c.ends) {
            ASSERT_EQ(CQvoFile::ReadRawLineA(str, &file), 1);
            EXPECT_EQ(file.GetPosition(), nEnd);
        }
        EXPECT_EQ(CQvoFile::ReadRawLineA(str, &file), 0);
    }
    // A line of 4 MB, then a short one.
    const std::string strLong = std::string(4 << 20, 'L') + "\r\nEND\r\n";
    CCountingFile file(reinterpret_cast<const BYTE*>(strLong.data()), static_cast<UINT>(strLong.size()));
    CString strLine;
    ASSERT_EQ(CQvoFile::ReadLine(strLine, &file, 0), 1);
    EXPECT_EQ(strLine.GetLength(), 4 << 20);
    // Blocks of a fixed 256 bytes would need over 16000 reads for 4 MB. Staying below 100 requires
    // far larger reads on long lines.
    EXPECT_LT(file.m_nReads, 100u);
    ASSERT_EQ(CQvoFile::ReadLine(strLine, &file, 0), 1);
    EXPECT_EQ(strLine, u"END");
}

// The header look reads no more than it is allowed of a first line that
// never ends, and sees what ReadLine sees of a short one.
TEST(QvoFileLines, HeadLineReadsAtMostItsBytes)
{
    // The blank line and the indent come out of the same byte allowance as the header itself. The
    // fourth field is cut short by the limit, but the third is complete and can still be trusted
    // to read as 5.
    const std::string strEndless = "\r\n  QVO4,1,0,5," + std::string(1 << 20, '9');
    CCountingFile endless(reinterpret_cast<const BYTE*>(strEndless.data()), static_cast<UINT>(strEndless.size()));
    CString strHead;
    ASSERT_EQ(CQvoFile::ReadHeadLine(strHead, &endless, 0, CQvoFile::kHeadLineBytes), 1);
    EXPECT_LE(endless.m_nBytes, CQvoFile::kHeadLineBytes);
    EXPECT_EQ(CQvoFile::CSV_Read(strHead, 3), u"5");
    for (const std::string text : {"\n\t QVO4,\xe6\xbc\xa2\r\nNEXT", "QVO3", " \r\n\v", ""}) {
        // Each reader gets a file of its own, as reading moves the position. The blank and the
        // empty text check that both readers also agree on finding no line.
        CMemFile a(reinterpret_cast<const BYTE*>(text.data()), static_cast<UINT>(text.size()));
        CMemFile b(reinterpret_cast<const BYTE*>(text.data()), static_cast<UINT>(text.size()));
        CString strA, strB;
        EXPECT_EQ(CQvoFile::ReadHeadLine(strA, &a, 1, CQvoFile::kHeadLineBytes), CQvoFile::ReadLine(strB, &b, 1));
        EXPECT_EQ(strA, strB);
    }
}

TEST(QvoFileLines, JapaneseThroughBothEncodings)
{
    const CString strText(u"ITEM_TEXT,\"漢字ｶﾅ\",\"😀\"");
    // Without the UTF-8 flag the text is written in the Japanese ANSI code page: the half-width
    // kana take one byte each, and the emoji, which has no code there, becomes "?". That loss is
    // permanent, so the text read back differs from the one written.
    const struct { int32_t utf8; std::string bytes; CString back; } cases[] = {
        {1, "ITEM_TEXT,\"\xe6\xbc\xa2\xe5\xad\x97\xef\xbd\xb6\xef\xbe\x85\",\"\xf0\x9f\x98\x80\"\r\n", strText},
        {0, "ITEM_TEXT,\"\x8a\xbf\x8e\x9a\xb6\xc5\",\"?\"\r\n", CString(u"ITEM_TEXT,\"漢字ｶﾅ\",\"?\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        CQvoFile qvo;
        qvo.SetUTF8Flag(c.utf8);
        CMemFile file;
        // WriteLine returns 0 here, unlike ReadLine, which returns 1 for a line it has read.
        EXPECT_EQ(qvo.WriteLine(strText, &file), 0);
        EXPECT_EQ(qvo.WriteLine(CString(), &file), 0);     // a blank line
        EXPECT_EQ(Bytes(file), c.bytes + "\r\n");            // never a byte-order mark
        file.SeekToBegin();
        CString strBack;
        EXPECT_EQ(qvo.ReadLine(strBack, &file), 1);
        EXPECT_EQ(strBack, c.back);
        // Only the blank line is left, and it is skipped like any other. The string is emptied at
        // the end, so the previous line cannot be mistaken for a new one.
        EXPECT_EQ(qvo.ReadLine(strBack, &file), 0);
        EXPECT_TRUE(strBack.IsEmpty());
        // The flag stays as set for later writes through the same object.
        EXPECT_EQ(qvo.WriteLine(u"漢", &file), 0);
        // The new line follows the first one and the two bytes of the blank line, hence the offset
        // of two.
        EXPECT_EQ(Bytes(file).substr(c.bytes.size() + 2), c.utf8 ? "\xe6\xbc\xa2\r\n" : "\x8a\xbf\r\n");
    }
    CString str;
    CQvoFile::UTF8toString("\xe6\xbc\xa2", str);
    EXPECT_EQ(str, u"漢");
    // Text read as ANSI that held UTF-8 bytes: narrowed back and decoded.
    CQvoFile::StringUTF8toString(CString(u"ASCII"), str);
    EXPECT_EQ(str, u"ASCII");
}

TEST(QvoFileFields, SplittingAndQuoting)
{
    // The quoted field 2 holds a comma and doubled quotes and reads as a,"b". In field 3 only the
    // quoted part counts, so x"q"y gives q. An empty field and one past the end both read as
    // empty, so a caller cannot tell them apart by the result.
    const CString strLine(u"ITEM_X,12,\"a,\"\"b\"\"\",x\"q\"y,,");
    const struct { int32_t n; const char16_t* field; } cases[] = {
        {-1, u""}, {0, u"ITEM_X"}, {1, u"12"}, {2, u"a,\"b\""}, {3, u"q"}, {4, u""}, {5, u""}, {6, u""}, {100000000, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(CQvoFile::CSV_Read(strLine, c.n), c.field);
    }
    CString strTop;
    EXPECT_EQ(CQvoFile::CSV_Read_Top(strLine, strTop), u"ITEM_X");
    EXPECT_EQ(CQvoFile::CSV_Read_Top(u"ITEM_FILTER_ALL", strTop), u"ITEM_FILTER_ALL");
    EXPECT_EQ(CQvoFile::CSV_Read_Top(nullptr, strTop), u"");
    EXPECT_EQ(CQvoFile::SetString(u"a\"b,c"), u"\"a\"\"b,c\"");
    EXPECT_EQ(CQvoFile::CSV_Read(u"T," + CQvoFile::SetString(u"a\"b,c"), 1), u"a\"b,c");
}

TEST(QvoFileFields, NumberConversions)
{
    // The default stands in only for a missing or empty field. Text without a number gives 0, and
    // a number followed by other text is read up to that text, so " -12px" is -12.
    EXPECT_EQ(CQvoFile::CnvInt(CQvoFile::CSV_Read(u"A,1", 5), 77), 77);
    EXPECT_EQ(CQvoFile::CnvInt(nullptr, 77), 77);
    EXPECT_EQ(CQvoFile::CnvInt(u"abc", 77), 0);
    EXPECT_EQ(CQvoFile::CnvInt(u" -12px", 77), -12);
    EXPECT_EQ(CQvoFile::CnvDbl(u"", 2.5), 2.5);
    EXPECT_EQ(CQvoFile::CnvDbl(u"0.1250", 2.5), 0.125);
    for (const char16_t* psz : {u"FF102030", u"XFF102030", u"xff102030", u"0xFF102030", u" \tXFF102030"}) {
        SCOPED_TRACE(std::u16string(psz).size());
        EXPECT_EQ(CQvoFile::CnvHex(psz, 5), 0xFF102030u);
    }
    EXPECT_EQ(CQvoFile::CnvHex(u"", 5), 5u);
    // Text that is not hexadecimal gives 0 and not the default, just as with the decimal
    // conversion.
    EXPECT_EQ(CQvoFile::CnvHex(u"zz", 5), 0u);
}

TEST(QvoFileFields, ByteData)
{
    // The count starts at 99 so that a call that fails to set it is noticed.
    uint64_t nCount = 99;
    // Two digits make a byte. The odd "F" at the end has no partner and is dropped, which leaves
    // the single byte 0A.
    auto p = CQvoFile::StringToBinary(u"0AF", nCount);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(nCount, 1u);
    EXPECT_EQ(p[0], 0x0A);
    // The pairs are "fF", "G1" and "z9". Either case is accepted, and a character that is no hex
    // digit counts as 0 without ending the conversion, so the later bytes keep their places.
    p = CQvoFile::StringToBinary(u"fFG1z9", nCount);
    ASSERT_EQ(nCount, 3u);
    EXPECT_EQ(p[0], 0xFF);
    EXPECT_EQ(p[1], 0x01);      // "G" counts 0
    EXPECT_EQ(p[2], 0x09);
    EXPECT_EQ(CQvoFile::StringToBinary(CString(), nCount), nullptr);
    EXPECT_EQ(nCount, 0u);

    const BYTE bytes[] = {10, 255};
    EXPECT_EQ(CQvoFile::BinaryToString(bytes, 2), u"0AFF");
    // A null pointer gives empty text even though the count says 2.
    EXPECT_EQ(CQvoFile::BinaryToString(nullptr, 2), u"");
    auto back = CQvoFile::StringToBinary(CQvoFile::BinaryToString(bytes, 2), nCount);
    EXPECT_EQ(nCount, 2u);
    EXPECT_EQ(back[1], 255);
}

TEST(QvoFilePaths, RelativeReferences)
{
    // The base folder is matched without regard to case and replaced by ".\\". Reading puts back
    // the base as it was set, so d:\\caption\\BASE returns as D:\\Caption\\Base. A path outside
    // the base stays absolute and is not written with "..\\".
    const struct { const char* what; int32_t mode; const char16_t* path; const char16_t* stored; const char16_t* read; } cases[] = {
        {"inside, other case", 1, u"d:\\caption\\BASE\\pic\\a.png", u".\\pic\\a.png", u"D:\\Caption\\Base\\pic\\a.png"},
        {"same case", 1, u"D:\\Caption\\Base\\a.png", u".\\a.png", u"D:\\Caption\\Base\\a.png"},
        {"another drive", 1, u"E:\\pic\\a.png", u"E:\\pic\\a.png", u"E:\\pic\\a.png"},
        {"outside the folder", 1, u"D:\\Caption\\a.png", u"D:\\Caption\\a.png", u"D:\\Caption\\a.png"},
        {"mode off", 0, u"D:\\Caption\\Base\\a.png", u"D:\\Caption\\Base\\a.png", u"D:\\Caption\\Base\\a.png"},
        {"empty", 1, u"", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvoFile qvo;
        qvo.SetRelativePath(c.mode, u"D:\\Caption\\Base");
        const CString strStored = qvo.AbsoluteToRelativePath(c.path);
        EXPECT_EQ(strStored, c.stored);
        EXPECT_EQ(qvo.RelativeToAbsolutePath(strStored), c.read);
    }
    CQvoFile qvo;
    qvo.SetRelativePath(0, u"D:\\Caption\\Base");
    // With the mode off, reading leaves a relative path alone as well.
    EXPECT_EQ(qvo.RelativeToAbsolutePath(u".\\a.png"), u".\\a.png");
    // Registering takes the path of a caption file and uses its folder, D:\\Caption\\A\\001. From
    // there "..\\pic" leads to D:\\Caption\\A\\pic, and this works although the relative mode is
    // off.
    qvo.RegistCurrentFolder(u"D:\\Caption\\A\\001\\A001.qvo");
    EXPECT_EQ(qvo.ConvertToCurrentFolderAbsolutePath(u"..\\pic\\b.png"), u"D:\\Caption\\A\\pic\\b.png");
    EXPECT_EQ(qvo.ConvertToCurrentFolderAbsolutePath(u"E:\\b.png"), u"E:\\b.png");
}

TEST(QvoFilePaths, FontNames)
{
    // The "N" goes at the end of the name, or before "_P" where the name has that ending. A name
    // that already carries it is left as it is, so replacing twice does no harm.
    const struct { const char16_t* name; const char16_t* used; } cases[] = {
        {u"TT-JTCウインM8", u"TT-JTCウインM8N"},
        {u"TT-JTCウインM8_P", u"TT-JTCウインM8N_P"},
        {u"TT-JTCナミキPOP-U", u"TT-JTCナミキPOP-UN"},
        {u"TT-JTCナミキPOP-U_P", u"TT-JTCナミキPOP-UN_P"},
        {u"TT-\uFF73\uFF72\uFF9D\uFF78\uFF7D-L10-S10", u"TT-\uFF73\uFF72\uFF9D\uFF78\uFF7D-L10-S10N"},
        {u"TT-\uFF73\uFF72\uFF9D\uFF78\uFF7D-L10-S10_P", u"TT-\uFF73\uFF72\uFF9D\uFF78\uFF7D-L10-S10N_P"},
        {u"tt-jtcウインm8", u"tt-jtcウインm8"},                 // exact, case included
        {u"TT-JTCウインM8N", u"TT-JTCウインM8N"},
        {u"ＭＳ ゴシック", u"ＭＳ ゴシック"},
    };
    for (const auto& c : cases) EXPECT_EQ(CQvoFile::ReplaceFontName(c.name), c.used);
}

class QvoFileOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are static and outlive the test, so they are saved here and restored in
        // TearDown even when an assertion ends the test early.
        m_nSavedCount = CVyrFiles::GetRetryCount();
        m_nSavedWait = CVyrFiles::GetRetryWait();
    }
    void TearDown() override { CVyrFiles::SetRetry(m_nSavedCount, m_nSavedWait); }
    DWORD m_nSavedCount = 0;
    DWORD m_nSavedWait = 0;
    CTempFile m_temp;
    CVyrTestClock m_clock;
};

TEST_F(QvoFileOpen, RetriesOnlyWhileAnotherOpenerHoldsTheFile)
{
    // An open description of its own stands for the other process: the
    // share locks tell descriptions apart, not processes.
    CFile holder;
    // The exclusive hold has to last through the whole loop below, or the tries would succeed.
    ASSERT_TRUE(holder.Open(m_temp.Path(), CFile::modeReadWrite | CFile::shareExclusive));

    // There is a wait between tries but none after the last, so the sleeps are one fewer than the
    // tries: three tries at 300 ms sleep twice, 600 ms in all. A single try never sleeps.
    const struct { DWORD count, wait; int sleeps; DWORD slept; } cases[] = {
        {3, 300, 2, 600},       // the engine's settings: three tries 300 ms apart
        {0, 0, 2, 400},         // unset: 3 tries, 200 ms
        {1, 300, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        CVyrFiles::SetRetry(c.count, c.wait);
        // The clock belongs to the fixture and keeps counting, so it is reset before each case.
        m_clock.m_nSleeps = 0;
        m_clock.m_dwSlept = 0;
        CQvoFile qvo;
        CFile file;
        EXPECT_EQ(qvo.FileOpen(&file, m_temp.Path(), CFile::modeRead | CFile::shareDenyWrite), 0);
        EXPECT_EQ(m_clock.m_nSleeps, c.sleeps);
        EXPECT_EQ(m_clock.m_dwSlept, c.slept);
        EXPECT_EQ(qvo.GetErrMsg(), u"The process cannot access the file because it is being used by another process.");
    }

    holder.Close();
    CVyrFiles::SetRetry(3, 300);
    m_clock.m_nSleeps = 0;
    CQvoFile qvo;
    CFile file;
    // With the holder gone the first try succeeds, so no sleep is counted even though three tries
    // are allowed.
    EXPECT_EQ(qvo.FileOpen(&file, m_temp.Path(), CFile::modeRead | CFile::shareDenyWrite), 1);
    EXPECT_EQ(m_clock.m_nSleeps, 0);

    // A missing file will not appear by waiting, so it fails at once under the same settings. The
    // message replaces whatever the object held before.
    CFile missing;
    EXPECT_EQ(qvo.FileOpen(&missing, m_temp.Path() + u".missing", CFile::modeRead | CFile::shareDenyWrite), 0);
    EXPECT_EQ(m_clock.m_nSleeps, 0);
    EXPECT_EQ(qvo.GetErrMsg(), u"The system cannot find the file specified.");
}

TEST(QvoFileOpenCauses, RetriedCauses)
{
    // Going through the whole range also checks the causes that must not be retried: only these
    // four lead to another try, and the other eleven have to fail at once.
    for (int nCause = 0; nCause <= 14; ++nCause)
        EXPECT_EQ(CQvoFile::FileRetryCheck(nCause), nCause == 5 || nCause == 7 || nCause == 11 || nCause == 12) << nCause;
}
