/*
 * Checks a text file class from three sides: CSV and hex helpers called on literal strings,
 * reading and writing of real files in several encodings, and sharing and status of open files.
 * The file tests share a fixture that builds paths under the temp root and reads or writes raw
 * bytes with the standard streams. An encoding is therefore compared with known bytes and not just
 * with what the class itself reads back. Open flags are given as plain hex numbers whose bytes are
 * judged separately.
 */
#include "system/base/KwTextFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/CodePage.h"
#include "platform/tests/FilesTestSupport.h"

namespace {

class CKwTextFileTest : public CTempRootTest {
protected:
    CString Path(const char* name) const { return CString(m_strRoot + "/" + name); }
    std::string Bytes(const char* name) const
    {
        std::ifstream in(Path(name).ToUtf8(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void MakeFile(const char* name, const std::string& bytes) const
    {
        std::ofstream(Path(name).ToUtf8(), std::ios::binary) << bytes;
    }
    // A failed open and an empty file both give an empty list, so a non-empty expectation also
    // proves that the open worked.
    std::vector<CString> ReadAll(const char* name, UINT flags) const
    {
        std::vector<CString> lines;
        CKwTextFile file;
        if (!file.Open(Path(name), flags)) return lines;
        CString line;
        while (file.ReadStringW(line)) lines.push_back(line);
        // The call that returns false at the end must clear its argument, which still held the
        // last line read.
        EXPECT_TRUE(line.IsEmpty());
        return lines;
    }
};

} // namespace

TEST(KwTextFile, CsvFields)
{
    // Fields count from 0. A result of 0 means no such field, and the field text then comes back
    // empty. An empty line still has one empty field 0, while a lone quote at the end has none. An
    // open quote runs to the end of the line: "a""b gives a"b, the doubled quote counting as one.
    const struct { const char* what; const char16_t* line; int n; int result; const char16_t* field; } cases[] = {
        {"quoted comma", u"a,\"b,c\",d", 1, 1, u"b,c"},
        {"after quoted", u"a,\"b,c\",d", 2, 1, u"d"},
        {"doubled quote", u"\"x\"\"y\",z", 0, 1, u"x\"y"},
        {"empty middle", u"a,,b", 1, 1, u""},
        {"empty line", u"", 0, 1, u""},
        {"beyond empty line", u"", 1, 0, u""},
        {"text before quote dropped", u"ab\"cd\",e", 0, 1, u"cd"},
        {"quoted last", u"a,\"b\"", 1, 1, u"b"},
        {"lone quote at end", u"a,\"", 1, 0, u""},
        {"open quote to end", u"\"a\"\"b", 0, 1, u"a\"b"},
        {"text after closing quote", u"\"q\"x,y", 0, 1, u"q"},
        {"missing field", u"x,\"q\"w", 2, 0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The junk shows that the output is overwritten even when the field is not found.
        CString field(u"junk");
        EXPECT_EQ(CKwTextFile::GetCsvData(c.line, c.n, field), c.result);
        EXPECT_EQ(field, CString(c.field));
    }
}

TEST(KwTextFile, CsvQuotingRoundTripAndHex)
{
    // DecString puts quotes around the text and doubles those inside it, which GetCsvData undoes.
    // The form with two arguments returns the field itself, so a missing field looks the same as
    // an empty one.
    CString quoted = CKwTextFile::DecString(u"he said \"hi\"");
    EXPECT_EQ(quoted, CString(u"\"he said \"\"hi\"\"\""));
    EXPECT_EQ(CKwTextFile::GetCsvData(quoted, 0), CString(u"he said \"hi\""));
    EXPECT_EQ(CKwTextFile::GetCsvData(u"a,b", 5), CString());

    EXPECT_EQ(CKwTextFile::NumToHexString(255), CString(u"0x000000FF"));
    // Parsing skips leading blanks and stops at the first character that is no hex digit, so "
    // FF," gives 255. Nine digits do not fit in 32 bits and give the largest value instead of
    // losing the top digit.
    const struct { const char16_t* text; DWORD value; } hex[] = {
        {u"0x1f", 31}, {u"zz", 0}, {u"  FF,", 255}, {u"0xZ", 0}, {u"-1", 0xFFFFFFFF}, {u"123456789", 0xFFFFFFFF}};
    for (const auto& c : hex) EXPECT_EQ(CKwTextFile::HexStringToNum(c.text), c.value) << CString(c.text).ToUtf8();
}

TEST_F(CKwTextFileTest, OpenFlagsMustNameOneValuePerByte)
{
    MakeFile("e.txt", "");
    // The low byte and the second byte must each hold one accepted value: 0x101 passes, while
    // 0x103 and 0x301 fail because 3 is not one. A second byte of 0, as in 0x001, is refused too.
    // The third byte is not held to this, since 0x70101 opens.
    const struct { UINT flags; int result; } cases[] = {
        {0x001, 0}, {0x101, 1}, {0x103, 0}, {0x301, 0}, {0x1001, 0}, {0x70101, 1}, {0x140, 0}};
    for (const auto& c : cases) {
        CKwTextFile file;
        CFileException e(CFileException::none, -1, nullptr);
        EXPECT_EQ(file.Open(Path("e.txt"), c.flags, &e), c.result) << std::hex << c.flags;
        // Refused flags leave the exception as it was; the missing file below does set a cause.
        EXPECT_EQ(e.m_cause, CFileException::none);
        EXPECT_EQ(file.GetFilePath(), c.result ? Path("e.txt") : CString());
    }
    CKwTextFile file;
    CFileException e;
    EXPECT_EQ(file.Open(Path("missing.txt"), 0x401, &e), 0);
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
}

TEST_F(CKwTextFileTest, EachEncodingReadsBackIdentically)
{
    // The samples include a line of 300 characters, an empty line, a CR that ends no line and a
    // character that takes two UTF-16 units.
    const std::vector<CString> lines = {u"漢字とｶﾅ", CString(u'x', 300), u"", u"lone\rCR", u"𠮷 surrogate", u"last"};
    // In these rows a third byte of 2 writes UTF-8, and 0, 1 and 4 write UTF-16LE, each with its
    // mark.
    const struct { UINT flags; const char* bom; } cases[] = {
        {0x10802, "\xFF\xFE"}, {0x20802, "\xEF\xBB\xBF"}, {0x40802, "\xFF\xFE"}, {0x00802, "\xFF\xFE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        {
            CKwTextFile file;
            ASSERT_EQ(file.Open(Path("enc.txt"), c.flags), 1);
            for (size_t i = 0; i < lines.size(); ++i) {
                file.WriteString(lines[i]);
                if (i + 1 < lines.size()) file.WriteString(u"\n");  // the last line ends without a line feed
            }
            file.Close();
        }
        std::string bytes = Bytes("enc.txt");
        EXPECT_EQ(bytes.substr(0, strlen(c.bom)), c.bom);
        bool utf8 = c.flags == 0x20802;
        // The length 4 is needed because the literal holds zero bytes; without it the string would
        // end after the CR.
        std::string crlf = utf8 ? std::string("\r\n") : std::string("\r\0\n\0", 4);
        EXPECT_NE(bytes.find(crlf), std::string::npos);
        // The mark in the file outranks the encoding asked for, so the same lines come back under
        // flags that name another one.
        for (UINT readFlags : {0x401u, 0x20401u, 0x40101u}) EXPECT_EQ(ReadAll("enc.txt", readFlags), lines) << readFlags;
    }
}

TEST_F(CKwTextFileTest, FilesWithoutAByteOrderMark)
{
    // Long enough that the first code-page byte lies beyond the first read.
    const std::string strLongAscii(70000, 'a');
    // Without a mark, a third byte of 0 or 1 lets the content decide, while 2 and 4 fix UTF-8 and
    // UTF-16LE. In the rows with 65535 letters the next byte sits at offset 65535, the last of a
    // 65536-byte read, and the rest of the character or line end comes with the following read.
    const struct { const char* what; std::string bytes; UINT flags; std::vector<CString> lines; } cases[] = {
        {"plain ASCII, as an installer writes it", "A=1\r\nB=2", 0x401, {u"A=1", u"B=2"}},
        {"UTF-8", "x\xE3\x81\x82\n", 0x10401, {u"xあ"}},
        {"code page 932, as ANSI programs write it", "\x93\xfa\x96\x7b\r\nz", 0x401, {u"日本", u"z"}},
        {"code page 932 after a long ASCII start", strLongAscii + "\r\n\x83\x4a\x83\x69", 0x401,
         {CString(strLongAscii), u"カナ"}},
        {"UTF-8 with a character across the end of the first read", std::string(65535, 'a') + "\xE3\x81\x82\nz",
         0x401, {CString(std::string(65535, 'a')) + u"あ", u"z"}},
        {"a mark before more than one read", "\xEF\xBB\xBF" + strLongAscii + "\r\n\xE3\x81\x82", 0x401,
         {CString(strLongAscii), u"あ"}},
        {"a CR LF across the end of the first read", std::string(65535, 'a') + "\r\nz", 0x401,
         {CString(std::string(65535, 'a')), u"z"}},
        {"NUL, tabs and lone CRs stay in the line", std::string("a\0b\tc\r\rd\n\r", 10), 0x20401,
         {CString(std::u16string(u"a\0b\tc\r\rd", 8)), u"\r"}},
        {"UTF-8 asked for: bad bytes stay marked", "x\xE3\x81\x82\n\xFFy", 0x20401, {u"xあ", u"\xFFFDy"}},
        {"UTF-16LE asked for", kw::Utf16UnitsToLeBytes(u"ab\r\nc"), 0x40101, {u"ab", u"c"}},
        {"empty", "", 0x401, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeFile("nobom.txt", c.bytes);
        EXPECT_EQ(ReadAll("nobom.txt", c.flags), c.lines);
    }

    // Appending keeps the encoding the file was found in.
    const struct { const char* what; std::string before; std::string after; } appends[] = {
        {"ASCII grows as UTF-8", "A=1\r\n", "A=1\r\n追記\r\n"},
        {"code page 932 stays so", "\x93\xfa\r\n", "\x93\xfa\r\n\x92\xc7\x8b\x4c\r\n"},
    };
    for (const auto& c : appends) {
        SCOPED_TRACE(c.what);
        MakeFile("append.txt", c.before);
        CKwTextFile file;
        // The bytes already there choose the encoding: pure ASCII continues as UTF-8 without
        // gaining a mark, and code page 932 bytes continue in that code page.
        ASSERT_EQ(file.Open(Path("append.txt"), 0x104), 1);
        file.WriteString(u"追記\n");
        file.Close();
        EXPECT_EQ(Bytes("append.txt"), c.after);
    }
}

TEST_F(CKwTextFileTest, AnsiTextAndAppendKeepTheFilesEncoding)
{
    {
        CKwTextFile file;
        ASSERT_EQ(file.Open(Path("a.txt"), 0x20802), 1);
        // The narrow overload takes code page 932 text and converts it to the encoding of the
        // file, here UTF-8.
        file.WriteString("\x93\xfa\x96\x7b\n");  // "日本" in code page 932
        file.Close();
    }
    {
        CKwTextFile file;
        ASSERT_EQ(file.Open(Path("a.txt"), 0x10104), 1);  // append, asking for UTF-16
        file.WriteString(u"追記\n");
        file.Close();
    }
    // The mark stands once, at the start: appending adds no second one, and the UTF-16 request
    // gives way to the UTF-8 found.
    EXPECT_EQ(Bytes("a.txt"), "\xEF\xBB\xBF" "日本\r\n追記\r\n");
    // The cast picks the wide overload, as a bare nullptr would fit both pointer forms.
    EXPECT_THROW(CKwTextFile().WriteString(static_cast<const char16_t*>(nullptr)), std::invalid_argument);
}

TEST_F(CKwTextFileTest, SharingAndStatus)
{
    CKwTextFile reader;
    MakeFile("s.txt", std::string("\xFF\xFEx\0", 4));
    // The reader stays open through the whole test, since its share mode is what refuses the
    // writer and still admits a second reader.
    ASSERT_EQ(reader.Open(Path("s.txt"), 0x401), 1);  // deny write
    CKwTextFile writer;
    CFileException e;
    EXPECT_EQ(writer.Open(Path("s.txt"), 0x10102, &e), 0);
    EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
    CKwTextFile second;
    EXPECT_EQ(second.Open(Path("s.txt"), 0x401), 1);

    CFileStatus status;
    ASSERT_EQ(reader.GetStatus(status), 1);
    // Two bytes of mark and one UTF-16 unit make 4.
    EXPECT_EQ(status.m_size, 4u);
    EXPECT_EQ(CString(status.m_szFullName), Path("s.txt"));
    EXPECT_NE(status.m_mtime, 0);
    EXPECT_NE(status.m_ctime, 0);
    reader.Abort();
    EXPECT_EQ(reader.GetStatus(status), 0);
}
