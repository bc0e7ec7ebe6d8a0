/*
 * Writes typhoon records and their track points to comma-separated text files and reads them back,
 * checking bytes, return codes and the handling of damaged files. Records hold a header, seven
 * position blocks and fourteen forecast entries; the functions ending in 5 use all fourteen
 * entries and the others the first twelve. The info readers return the number of track points, and
 * the track readers, which find the points behind the same count line, return 1. Failures are
 * negative: -1 for arguments, -2 for opening, -3 for writing and -4 for format or capacity.
 */
#include "datareaders/WindTrackIo.h"

#include "datareaders/tests/WindTrackTestFiles.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The line layout used throughout is a header, 7 x 3 block lines, 4 lines for each forecast entry,
// the count line and then the points. The count line's index is therefore 22 + 48 = 70 with twelve
// entries and 22 + 56 = 78 with fourteen.
class TyphoonInfoFile : public CWindTrackFolder {
protected:
    // Fields 2, 23 and 24 are filled only for forecasts. In a position block they do not travel,
    // and filling them would break the byte comparison after a round trip. s is carried by
    // reference from field to field.
    static void FillMain(TyphoonMainLine& m, bool bForecast, int& s)
    {
        Fill(m.szField1, s);
        if (bForecast)
            Fill(m.szField2, s);
        Fill(m.szField3, s);  Fill(m.szField4, s);  Fill(m.szField5, s);  Fill(m.szField6, s);
        Fill(m.szField7, s);  Fill(m.szField8, s);  Fill(m.szField9, s);  Fill(m.szField10, s);
        Fill(m.szField11, s); Fill(m.szField12, s); Fill(m.szField13, s); Fill(m.szField14, s);
        Fill(m.szField15, s); Fill(m.szField16, s); Fill(m.szField17, s); Fill(m.szField18, s);
        Fill(m.szField19, s); Fill(m.szField20, s); Fill(m.szField21, s); Fill(m.szField22, s);
        if (bForecast) {
            Fill(m.szField23, s);
            Fill(m.szField24, s);
        }
        Fill(m.szField25, s);
    }
    static void FillWind(TyphoonWindLine& w, int& s)
    {
        Fill(w.szField1, s); Fill(w.szField2, s); Fill(w.szField3, s); Fill(w.szField4, s); Fill(w.szField5, s);
    }

    // Every field that travels holds its full width of text; reserved
    // bytes stay zero. A name in code page 932 shows that text bytes pass
    // through untouched.
    static TyphoonInfoRecord PatternedRecord()
    {
        // The zeroed start gives the reserved bytes the value that the reader must leave in them.
        TyphoonInfoRecord r{};
        int s = 0;
        TyphoonInfoHeader& h = r.header;
        Fill(h.szField1, s); Fill(h.szField2, s); Fill(h.szField3, s); Fill(h.szField4, s);
        Fill(h.szField5, s); Fill(h.szField6, s); Fill(h.szField7, s); Fill(h.szField8, s);
        Fill(h.szField9, s); Fill(h.szField10, s); Fill(h.szField11, s);
        // Visits current first, then jumps to positions[0] and runs to positions[5]. The end test
        // compares addresses, so it counts on current lying before positions in the record.
        for (TyphoonPositionBlock* b = &r.current; b <= &r.positions[5]; b = b == &r.current ? r.positions : b + 1) {
            FillMain(b->main, false, s);
            FillWind(b->wind25, s);
            FillWind(b->wind15, s);
        }
        for (TyphoonForecastEntry& f : r.forecasts) {
            FillMain(f.main, true, s);
            FillWind(f.wind25, s);
            FillWind(f.wind15, s);
            FillWind(f.wind25b, s);
        }
        // Copies exactly the field's 15 bytes, seven double-byte characters and an X, and leaves
        // the NUL behind them as it was.
        std::memcpy(r.current.main.szField9, "\x91\xe4\x95\x97\x82\xcc\x96\xbc\x91\x4f\x82\xa0\x82\xa2X", 15);
        return r;
    }

    static std::vector<TyphoonTrackPoint> PatternedPoints(int n)
    {
        std::vector<TyphoonTrackPoint> points(n);
        // Starts at another value than the record's 0, so that points and record fields do not
        // begin with the same pattern.
        int s = 7;
        for (TyphoonTrackPoint& p : points) {
            Fill(p.szField1, s); Fill(p.szField2, s); Fill(p.szField3, s); Fill(p.szField4, s); Fill(p.szField5, s);
        }
        return points;
    }

    // A valid 12-entry file with three points, as text.
    std::string ValidFileText()
    {
        const TyphoonInfoRecord r = PatternedRecord();
        const auto points = PatternedPoints(3);
        const std::string path = PathOf("valid.txt");
        EXPECT_EQ(WriteTyphoonInfo(path.c_str(), &r, 3, points.data()), 1);
        return ReadAll(path);
    }
};

// One expected line: each token followed by a comma, then CR LF.
std::string Line(std::initializer_list<std::string> tokens)
{
    std::string s;
    for (const auto& t : tokens)
        s += t + ",";
    return s + "\r\n";
}

// Blank texts as wide as fields 9 and 25 of a main line.
const std::string k15(15, ' ');
const std::string k50(50, ' ');

// The tokens do not map one to one to fields. Some lone blanks are constant, blanks stand where a
// forecast line has fields 23 and 24, and the tokens of fields 14 and 15 carry an extra leading
// blank, so they are 4 and 5 wide for values of 3 and 4.
std::string EmptyPositionLine(const std::string& code)
{
    return Line({code, "  ", "    ", " ", " ", " ", " ", "     ", "  ", "    ", k15, " ", "    ", "     ", " ",
                 "    ", "     ", " ", " ", "  ", "   ", "    ", "   ", "   ", "   ", "    ", "   ", k50});
}

// Has one token more than a position line: field 2 comes fifth, after the constant blank.
std::string EmptyForecastLine()
{
    return Line({"444", "  ", "    ", " ", "   ", " ", " ", " ", "     ", "  ", "    ", k15, " ", "    ", "     ",
                 " ", "    ", "     ", " ", " ", "  ", "   ", "    ", "   ", "   ", "   ", "    ", "   ", k50});
}

// Fields 1 to 5 are the tokens of width 4, 2, 4, 2 and 4; the single blanks between and after them
// are constant.
std::string EmptyWindLine(const std::string& code, const std::string& sub)
{
    return Line({code, sub, "    ", " ", "  ", "    ", " ", "  ", "    ", " "});
}

// Only the local time counts for the age check. The other functions return fixed values, with a
// frequency of 1 so that dividing by it stays possible.
class CFixedClock : public IKwClock {
public:
    explicit CFixedClock(SYSTEMTIME st) : m_st(st) {}
    void GetLocalTime(SYSTEMTIME* p) override { *p = m_st; }
    DWORD GetTickCount() override { return 0; }
    int64_t QueryPerformanceCounter() override { return 0; }
    int64_t QueryPerformanceFrequency() override { return 1; }
    void Sleep(DWORD) override {}

private:
    SYSTEMTIME m_st;
};

TEST_F(TyphoonInfoFile, RoundTripKeepsEveryByte)
{
    for (const int nForecasts : {12, 14}) {
        SCOPED_TRACE(nForecasts);
        const TyphoonInfoRecord source = PatternedRecord();
        const auto points = PatternedPoints(4);
        const std::string path = PathOf("round.txt");
        const bool b5 = nForecasts == 14;
        // Both pairs of functions have the same signature, which lets the flag choose between them
        // in one expression.
        ASSERT_EQ((b5 ? WriteTyphoonInfo5 : WriteTyphoonInfo)(path.c_str(), &source, 4, points.data()), 1);

        // The 12-entry functions neither write nor keep the last two entries.
        TyphoonInfoRecord expected = source;
        if (!b5)
            std::memset(&expected.forecasts[12], 0, 2 * sizeof(TyphoonForecastEntry));
        TyphoonInfoRecord read;
        // The fill pattern shows up any byte that the reader leaves unset, including reserved
        // bytes and the two entries that the 12-entry reader must zero.
        std::memset(&read, 0x5A, sizeof(read));
        EXPECT_EQ(b5 ? ReadTyphoonInfo5(path.c_str(), &read, nullptr) : ReadTyphoonInfo(path.c_str(), &read), 4);
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof(read)), 0);

        // The array must hold as many points as the info reader returned, because these two
        // functions take no capacity.
        std::vector<TyphoonTrackPoint> readPoints(4);
        EXPECT_EQ((b5 ? ReadTyphoonKiseki5 : ReadTyphoonKiseki)(path.c_str(), readPoints.data()), 1);
        EXPECT_EQ(std::memcmp(readPoints.data(), points.data(), 4 * sizeof(TyphoonTrackPoint)), 0);
        EXPECT_EQ(FilesInFolder(), 1u);   // no temporary left behind
    }
}

// Builds the text by hand, so that a mistake made alike by writer and reader, which a round trip
// would not notice, is caught here.
TEST_F(TyphoonInfoFile, WrittenFileMatchesExpectedText)
{
    TyphoonInfoRecord r{};
    std::strcpy(r.header.szField1, "202401010900");
    std::strcpy(r.header.szField2, "T001");
    std::strcpy(r.header.szField10, "202401010900");
    std::strcpy(r.current.main.szField1, "1234");
    std::strcpy(r.current.main.szField2, "zz");   // reserved in a position block: not written
    std::strcpy(r.current.main.szField3, "N");
    std::strcpy(r.current.main.szField9, "TYPHOON-NAME-01");
    std::strcpy(r.current.main.szField14, "ABC");
    std::strcpy(r.current.main.szField15, "WX");
    std::strcpy(r.current.main.szField25, "end");
    std::strcpy(r.current.wind25.szField1, "0100");
    std::strcpy(r.current.wind25.szField2, "NE");
    std::strcpy(r.current.wind25.szField5, "3");
    std::strcpy(r.forecasts[0].main.szField2, "T12");
    std::strcpy(r.forecasts[0].main.szField23, "ABCD");
    std::strcpy(r.forecasts[0].main.szField24, "XY");
    TyphoonTrackPoint point{};
    std::strcpy(point.szField1, "202401010900");
    std::strcpy(point.szField2, "1");
    std::strcpy(point.szField4, "123");

    std::string expected = Line({"202401010900", "T001", "     ", "         ", "   ", "  ", "      ", " ", "  ",
                                 "202401010900", "      "});
    // Shows the padding rules: values are filled with blanks on the right, and fields 14 and 15
    // get a blank in front as well, so "ABC" becomes " ABC" and "WX" becomes " WX  ".
    expected += Line({"111", "  ", "1234", " ", "N", " ", " ", "     ", "  ", "    ", "TYPHOON-NAME-01", " ", "    ",
                      "     ", " ", " ABC", " WX  ", " ", " ", "  ", "   ", "    ", "   ", "   ", "   ", "    ", "   ",
                      "end" + std::string(47, ' ')});
    expected += Line({"222", "25", "0100", " ", "NE", "    ", " ", "  ", "3   ", " "});
    expected += EmptyWindLine("222", "15");
    for (int j = 0; j < 6; ++j)
        expected += EmptyPositionLine("333") + EmptyWindLine("777", "25") + EmptyWindLine("777", "15");
    expected += Line({"444", "  ", "    ", " ", "T12", " ", " ", " ", "     ", "  ", "    ", k15, " ", "    ", "     ",
                      " ", "    ", "     ", " ", " ", "  ", "   ", "    ", "   ", "   ", "   ", "ABCD", "XY ", k50});
    expected += EmptyWindLine("555", "25") + EmptyWindLine("555", "15") + EmptyWindLine("666", "25");
    for (int k = 1; k < 12; ++k)
        expected += EmptyForecastLine() + EmptyWindLine("555", "25") + EmptyWindLine("555", "15") +
                    EmptyWindLine("666", "25");
    // The count is written with three digits and followed by a token of 25 blanks.
    expected += "001," + std::string(25, ' ') + ",\r\n";
    expected += Line({"202401010900", "1", "    ", "123  ", " "});

    const std::string path = PathOf("expected.txt");
    ASSERT_EQ(WriteTyphoonInfo(path.c_str(), &r, 1, &point), 1);
    const std::string written = ReadAll(path);
    EXPECT_EQ(written, expected);
    // 72 lines: header, 21 block lines and count line make 23, then 48 forecast lines and one
    // point.
    EXPECT_EQ(SplitLines(written).size(), 23u + 4 * 12 + 1);

    // Short values come back with their padding: the reader does not trim.
    TyphoonInfoRecord read{};
    ASSERT_EQ(ReadTyphoonInfo(path.c_str(), &read), 1);
    // The blank in front of field 15 is dropped on reading, while the two behind it stay as part
    // of the value.
    EXPECT_STREQ(read.current.main.szField15, "WX  ");
    EXPECT_STREQ(read.current.main.szField2, "");
    EXPECT_STREQ(read.forecasts[0].main.szField24, "XY ");
}

// A file with fourteen entries has the main line of entry 13 where a 12-entry reader expects the
// count. That line starts with the code 444, which reads as a valid count, so the info reader
// succeeds with a wrong number and only the track readers notice.
TEST_F(TyphoonInfoFile, TwelveEntryReaderTakesEntry13AsCountLine)
{
    const TyphoonInfoRecord r = PatternedRecord();
    const auto points = PatternedPoints(2);
    const std::string path = PathOf("fourteen.txt");
    ASSERT_EQ(WriteTyphoonInfo5(path.c_str(), &r, 2, points.data()), 1);

    TyphoonInfoRecord read{};
    EXPECT_EQ(ReadTyphoonInfo(path.c_str(), &read), 444);
    // The track reader then meets wind lines where points should be.
    std::vector<TyphoonTrackPoint> readPoints(444);
    EXPECT_EQ(ReadTyphoonKiseki(path.c_str(), readPoints.data()), -4);
    EXPECT_EQ(ReadTyphoonKisekiEx(path.c_str(), readPoints.data(), 2), -4);
}

// Age is the clock's local time less header field 10. Eight hours are 28800 s, and the flag turns
// at exactly that age, not one second later.
TEST_F(TyphoonInfoFile, OldFlagTurnsAtEightHours)
{
    TyphoonInfoRecord r{};
    std::strcpy(r.header.szField10, "202401010000");
    TyphoonTrackPoint point{};
    const std::string path = PathOf("age.txt");
    ASSERT_EQ(WriteTyphoonInfo5(path.c_str(), &r, 1, &point), 1);

    const struct { const char* what; WORD h, m, s; int old; } cases[] = {
        {"28799 s", 7, 59, 59, 0},
        {"28800 s", 8, 0, 0, 1},
        {"issued now", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SYSTEMTIME puts the day of the week before the day: 2024, January, Monday (1), the 1st,
        // then the time.
        CFixedClock clock({2024, 1, 1, 1, c.h, c.m, c.s, 0});
        KwSetClock(&clock);
        // 7 is neither of the two flag values, so it shows whether the reader wrote the flag at
        // all.
        int nOld = 7;
        TyphoonInfoRecord read{};
        EXPECT_EQ(ReadTyphoonInfo5(path.c_str(), &read, &nOld), 1);
        EXPECT_EQ(nOld, c.old);
        // The clock is a local object, so the global pointer to it has to be cleared before this
        // pass of the loop ends.
        KwSetClock(nullptr);
    }

    // A count of 0 or a failed read leaves the flag alone.
    auto lines = SplitLines(ReadAll(path));
    // Index 78, the count line of a file with fourteen entries. Zero points is a valid count for
    // the reader, although the writer refuses to write it.
    lines[23 + 4 * 14 - 1].replace(0, 3, "000");
    WriteAll(path, JoinLines(lines));
    int nOld = 7;
    TyphoonInfoRecord read{};
    EXPECT_EQ(ReadTyphoonInfo5(path.c_str(), &read, &nOld), 0);
    EXPECT_EQ(nOld, 7);
    EXPECT_EQ(ReadTyphoonInfo5(PathOf("missing.txt").c_str(), &read, &nOld), -2);
    EXPECT_EQ(nOld, 7);
}

TEST_F(TyphoonInfoFile, TrackLongerThanTheCallersArrayIsRefused)
{
    const std::string path = PathOf("track.txt");
    WriteAll(path, ValidFileText());
    constexpr int kGuard = 8;
    std::vector<TyphoonTrackPoint> points(kGuard);
    // Eight points are allocated for a track of three, so a write past the stated capacity lands
    // in known bytes.
    std::memset(points.data(), 0xAB, kGuard * sizeof(TyphoonTrackPoint));
    const std::vector<TyphoonTrackPoint> untouched = points;
    auto isUntouched = [&] {
        return std::memcmp(points.data(), untouched.data(), kGuard * sizeof(TyphoonTrackPoint)) == 0;
    };

    // Two places for three points: the call is refused as a whole and does not store the two that
    // would fit.
    EXPECT_EQ(ReadTyphoonKisekiEx(path.c_str(), points.data(), 2), -4);
    EXPECT_TRUE(isUntouched());
    EXPECT_EQ(ReadTyphoonKisekiEx(path.c_str(), points.data(), -1), -1);
    EXPECT_EQ(ReadTyphoonKisekiEx(path.c_str(), points.data(), 3), 1);
    // With a capacity that just fits, points 3 to 7 must still hold the fill pattern.
    EXPECT_EQ(std::memcmp(&points[3], &untouched[3], 5 * sizeof(TyphoonTrackPoint)), 0);

    // The functions without a capacity stop at what a three-digit count holds.
    auto lines = SplitLines(ReadAll(path));
    // Replaces the three digits by four. The info reader passes 1000 on as the count, but the
    // track reader must refuse it before it stores anything.
    lines[70].replace(0, 3, "1000");
    WriteAll(path, JoinLines(lines));
    // The successful read above filled the first three points, so the pattern is put back before
    // it is checked again.
    std::memcpy(points.data(), untouched.data(), kGuard * sizeof(TyphoonTrackPoint));
    TyphoonInfoRecord read{};
    EXPECT_EQ(ReadTyphoonInfo(path.c_str(), &read), 1000);
    EXPECT_EQ(ReadTyphoonKiseki(path.c_str(), points.data()), -4);
    EXPECT_TRUE(isUntouched());
}

// The two readers need different parts of the file. The info reader parses everything down to the
// count and stops there, so damaged points leave it at 3. The track reader skips the lines before
// the count unparsed, so damage there leaves it at 1. A bad count line fails both.
TEST_F(TyphoonInfoFile, MalformedFilesGiveFormatError)
{
    const std::vector<std::string> valid = SplitLines(ValidFileText());
    ASSERT_EQ(valid.size(), 74u);
    const std::size_t kCount = 70;   // the count line's index

    const struct {
        const char* what;
        std::size_t nLine;           // line to change
        // Cases that only shorten the file pass valid[0] here, which puts the first line back
        // unchanged.
        std::string text;            // its new text; "" drops it
        // Keeping 70 lines ends the file just before the count line, and keeping 73 drops the last
        // of the three points.
        std::size_t nKeep;           // keep this many lines (0: all)
        int info, track;     // the track readers only count the lines before the count line
    } cases[] = {
        {"empty file", 0, "", 1, -4, -4},
        {"cut in the position blocks", 0, valid[0], 10, -4, -4},
        {"no count line", 0, valid[0], kCount, -4, -4},
        {"a point line missing", 0, valid[0], kCount + 3, 3, -4},
        {"short main line", 1, "111,  ,1234, ,A,\r\n", 0, -4, 1},
        {"short wind line", 2, "222,25,1234\r\n", 0, -4, 1},
        {"header field too long", 0, "ABCDEFGHIJKLM,T001,\r\n", 0, -4, 1},
        {"spaced field too long", 1, "111,  ,1234, ,A,B,C,DDDDD,EE,FFFF,GGGGGGGGGGGGGGG,H,IIII,JJJJJ,K, LLLL,\r\n", 0, -4, 1},
        {"count not a number", kCount, "abc,\r\n", 0, -4, -4},
        {"negative count", kCount, "-5,\r\n", 0, -4, -4},
        {"count beyond int", kCount, "99999999999,\r\n", 0, -4, -4},
        {"empty count line", kCount, ",,\r\n", 0, -4, -4},
        {"point field too long", kCount + 1, "ABCDEFGHIJKLM,1,2,3,4,\r\n", 0, 3, -4},
        {"point line short", kCount + 2, "ABCDEFGHIJKL,1,\r\n", 0, 3, -4},
        {"count with padding", kCount, " 3 ,\r\n", 0, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteDamaged(valid, c.nLine, c.text, c.nKeep);
        TyphoonInfoRecord read{};
        EXPECT_EQ(ReadTyphoonInfo(path.c_str(), &read), c.info);
        std::vector<TyphoonTrackPoint> points(3);
        EXPECT_EQ(ReadTyphoonKiseki(path.c_str(), points.data()), c.track);
    }
}

TEST_F(TyphoonInfoFile, OptionalLastTokensMayBeMissing)
{
    // In "A,B,\r\n" the last comma is at size - 3, so a search back from size - 4 finds the one
    // before the final token. Keeping the text up to and including that comma leaves "A,", and the
    // line end is added again.
    std::vector<std::string> lines = SplitLines(ValidFileText());
    // Drop header field 11 and the last token of the current position line.
    lines[0] = lines[0].substr(0, lines[0].rfind(',', lines[0].size() - 4) + 1) + "\r\n";
    lines[1] = lines[1].substr(0, lines[1].rfind(',', lines[1].size() - 4) + 1) + "\r\n";
    const std::string path = PathOf("optional.txt");
    WriteAll(path, JoinLines(lines));
    TyphoonInfoRecord read{};
    ASSERT_EQ(ReadTyphoonInfo(path.c_str(), &read), 3);
    EXPECT_STREQ(read.header.szField11, "");
    EXPECT_STREQ(read.current.main.szField25, "");
    // The field before the missing token still has its full width, so only the last one was left
    // empty.
    EXPECT_EQ(std::strlen(read.current.main.szField22), 3u);
}

// The writer takes a field up to its NUL and does not cut it to the field's width, while the
// reader refuses tokens wider than the field. Such a file can be written but gives a format error
// when read.
TEST_F(TyphoonInfoFile, OverlongValueIsWrittenInFullButNotReadBack)
{
    TyphoonInfoRecord r = PatternedRecord();
    TyphoonTrackPoint point{};
    // The record's very last field without its NUL: the writer runs to the
    // record's end and no further.
    std::memcpy(r.forecasts[13].wind25b.szField5, "VWXYZ", 5);
    std::strcpy(r.header.szField2, "LONG");
    // Overwrites the NUL behind the four characters, so field 2 now runs through field 3 up to
    // that one's NUL. Field 3 is still written as its own token as well.
    r.header.szField2[4] = 'X';   // runs on into field 3's text
    const std::string path = PathOf("long.txt");
    ASSERT_EQ(WriteTyphoonInfo5(path.c_str(), &r, 1, &point), 1);
    const auto lines = SplitLines(ReadAll(path));
    EXPECT_EQ(lines[22 + 4 * 14 - 1].substr(lines[22 + 4 * 14 - 1].size() - 11), ",VWXYZ, ,\r\n");
    // Field 1 takes 12 characters and a comma, so field 2 starts at 13. Its text is 5 + 5
    // characters, and the comma makes 11.
    EXPECT_EQ(lines[0].substr(13, 11), "LONGX" + std::string(r.header.szField3) + ",");
    TyphoonInfoRecord read{};
    EXPECT_EQ(ReadTyphoonInfo5(path.c_str(), &read, nullptr), -4);
}

// Arguments are checked before the file is touched: a null record with a missing file gives -1,
// and the same file with good arguments gives -2. Refused writes must leave the folder empty, with
// neither the target nor a temporary in it.
TEST_F(TyphoonInfoFile, ArgumentAndFileErrors)
{
    const TyphoonInfoRecord r{};
    TyphoonInfoRecord read{};
    TyphoonTrackPoint point{};
    const std::string path = PathOf("args.txt");

    EXPECT_EQ(WriteTyphoonInfo(path.c_str(), &r, 0, &point), -1);
    // A count below 1 is an argument error for both writers.
    EXPECT_EQ(WriteTyphoonInfo5(path.c_str(), &r, -2, &point), -1);
    EXPECT_EQ(WriteTyphoonInfo(nullptr, &r, 1, &point), -1);
    EXPECT_EQ(WriteTyphoonInfo(path.c_str(), nullptr, 1, &point), -1);
    EXPECT_EQ(WriteTyphoonInfo(path.c_str(), &r, 1, nullptr), -1);
    EXPECT_EQ(FilesInFolder(), 0u);
    EXPECT_EQ(WriteTyphoonInfo(PathOf("no/such/folder.txt").c_str(), &r, 1, &point), -3);
    EXPECT_EQ(WriteTyphoonInfo(m_dir.c_str(), &r, 1, &point), -3);   // a folder is in the way
    EXPECT_EQ(FilesInFolder(), 0u);

    EXPECT_EQ(ReadTyphoonInfo(nullptr, &read), -1);
    EXPECT_EQ(ReadTyphoonInfo(path.c_str(), nullptr), -1);
    EXPECT_EQ(ReadTyphoonInfo5(path.c_str(), nullptr, nullptr), -1);
    EXPECT_EQ(ReadTyphoonKiseki(nullptr, &point), -1);
    EXPECT_EQ(ReadTyphoonKiseki5(path.c_str(), nullptr), -1);
    EXPECT_EQ(ReadTyphoonInfo(path.c_str(), &read), -2);
    EXPECT_EQ(ReadTyphoonKiseki(path.c_str(), &point), -2);
    EXPECT_EQ(ReadTyphoonKiseki5Ex(path.c_str(), &point, 1), -2);
}

TEST_F(TyphoonInfoFile, PathsAreCodePage932)
{
    TyphoonInfoRecord r{};
    TyphoonTrackPoint point{};
    // "台風.txt" in code page 932 names the UTF-8 file "台風.txt".
    const std::string ansiPath = (m_dir / "").string() + "\x91\xe4\x95\x97.txt";
    ASSERT_EQ(WriteTyphoonInfo(ansiPath.c_str(), &r, 1, &point), 1);
    EXPECT_TRUE(std::filesystem::exists(m_dir / u8"台風.txt"));
    TyphoonInfoRecord read{};
    EXPECT_EQ(ReadTyphoonInfo(ansiPath.c_str(), &read), 1);

    const std::string badPath = (m_dir / "").string() + "bad\x81";   // a lead byte without its trail
    // A path that cannot be converted gives the same codes as a file that cannot be written or
    // opened, not the argument error.
    EXPECT_EQ(WriteTyphoonInfo(badPath.c_str(), &r, 1, &point), -3);
    EXPECT_EQ(ReadTyphoonInfo(badPath.c_str(), &read), -2);
    // Only the well-formed name has produced a file.
    EXPECT_EQ(FilesInFolder(), 1u);
}

} // namespace
