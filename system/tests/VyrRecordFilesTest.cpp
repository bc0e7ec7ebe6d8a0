/*
 * Checks the caption system's record files byte by byte, in both the ANSI and the wide form of the
 * records. A test either builds a file from raw bytes and loads it, or saves a record and reads
 * the file back, so the layout on disk is tested apart from the code that reads it. The cases
 * centre on files that are short, long, empty or carry impossible counts, and on what the caller's
 * buffer holds afterwards. The fixture gives a temporary folder and gathers log lines through a
 * hook; the hook, retry and log level are process-wide and are reset after a test.
 */
#include "system/base/VyrRecordFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/CodePage.h"
#include "platform/tests/FilesTestSupport.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"

namespace {

// One log call as the hook received it. The texts are copied into strings, so they stay valid
// after the call that delivered them.
struct CLogLine {
    int level;
    std::u16string source;
    std::u16string message;
};

// Besides the temporary root it offers a small set of file helpers that bypass the code under
// test, so a mistake shared by a save and its load cannot cancel out.
class CVyrRecordFilesTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        CVyrFiles::SetRetry(0, 0);
        CVyrFiles::SetLogLevel(2);
        // The lambda captures nothing, which lets it convert to a plain function pointer; the
        // fixture's list therefore travels as the void pointer and is cast back inside.
        CVyrLog::SetHookFuncInfo(
            [](void* p, SYSTEMTIME, int level, int, const char16_t* s, const char16_t* m, int) -> int64_t {
                static_cast<std::vector<CLogLine>*>(p)->push_back({level, s, m});
                return 1;
            },
            &m_lines);
    }
    void TearDown() override
    {
        // The hook holds the address of m_lines, so it has to be removed before the fixture is
        // destroyed, or a later log call would write into a dead object.
        CVyrLog::SetHookFuncInfo(nullptr, nullptr);
        CVyrFiles::SetRetry(3, 200);
        CVyrFiles::SetLogLevel(2);
        CTempRootTest::TearDown();
    }
    std::string Local(const char* name) const { return m_strRoot + "/" + name; }
    // The same file as Local, but as the wide string that the record functions take.
    CString Path(const char* name) const { return CString(Local(name)); }
    void MakeFile(const char* name, const std::string& content) const
    {
        // Binary mode keeps "\r\n" and zero bytes exactly as given. The temporary stream closes at
        // the end of the statement, so the content is on disk when the function returns.
        std::ofstream(Local(name), std::ios::binary) << content;
    }
    std::string ReadFile(const char* name) const
    {
        std::ifstream in(Local(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    template <typename T>
    static std::string Bytes(const T& value)
    {
        // Gives the object's memory as it stands, which makes it both a way to write a record and
        // a way to compare one, with lengths and embedded zeros included.
        return std::string(reinterpret_cast<const char*>(&value), sizeof(value));
    }
    // Yields the four bytes in the machine's own order, which is little-endian on the platforms
    // where the expected layout holds.
    static std::string Int32(int32_t n) { return Bytes(n); }

    std::vector<CLogLine> m_lines;
};

// Fills a record with bytes that depend on position and seed, so a shifted or swapped record is
// noticed. Only the low byte of the seed counts: 999 acts like 231, which is still distinct from
// the seeds 0 to 59 it is compared with.
VYR_EVENT_INFO EventWithPattern(int nSeed)
{
    VYR_EVENT_INFO info;
    auto* p = reinterpret_cast<unsigned char*>(&info);
    for (size_t i = 0; i < sizeof(info); ++i) p[i] = static_cast<unsigned char>((i * 7 + nSeed) & 0xFF);
    return info;
}

// ---------------------------------------------------------------------------

TEST_F(CVyrRecordFilesTest, EventRecordRoundTripKeepsNumbersRawBytesAndTexts)
{
    VYR_EVENT_INFO_W event;
    auto* p = reinterpret_cast<unsigned char*>(&event);
    for (size_t i = 0; i < sizeof(event); ++i) p[i] = static_cast<unsigned char>(i * 13 + 5);
    // A null source must leave the target alone; the pattern just written would otherwise be lost
    // before the round trip.
    CVyrRecordFiles::MBtoWCEventInfo(nullptr, &event); // no effect
    // The text fields are emptied because a text is converted only as text: pattern bytes are not
    // valid characters and would not survive the way through code page 932. The numbers and raw
    // bytes keep their pattern.
    std::fill(std::begin(event.Title), std::end(event.Title), u'\0');
    std::fill(std::begin(event.FileName), std::end(event.FileName), u'\0');
    std::fill(std::begin(event.InEffect.Text), std::end(event.InEffect.Text), u'\0');
    std::fill(std::begin(event.OutEffect.Text), std::end(event.OutEffect.Text), u'\0');
    std::u16string title = u"テロップ題名";
    std::copy(title.begin(), title.end(), event.Title);
    std::u16string file = u"A001.SCD";
    std::copy(file.begin(), file.end(), event.FileName);
    event.MultiTake = -1;
    event.InEffect.Type = 6;

    ASSERT_EQ(CVyrRecordFiles::SaveEventInfo(Path("A001.dat").GetString(), &event), 1);
    const std::string bytes = ReadFile("A001.dat");
    ASSERT_EQ(bytes.size(), 512u);
    // The several-takes flag sits unaligned at 186, little-endian.
    EXPECT_EQ(bytes.substr(186, 4), Int32(-1));
    // The effect type is checked at its fixed offset, so a field added or resized ahead of it
    // fails here even if save and load still agree.
    EXPECT_EQ(bytes.substr(308, 4), Int32(6));
    // Six characters of two bytes each in code page 932 make the 12 bytes compared.
    EXPECT_EQ(bytes.substr(0, 12), kw::Utf16ToCp932(title));

    VYR_EVENT_INFO_W back{};
    ASSERT_EQ(CVyrRecordFiles::LoadEventInfo(Path("A001.dat").GetString(), &back), 1);
    // Comparing the whole structure covers the fields that no line above names.
    EXPECT_EQ(std::memcmp(&back, &event, sizeof(event)), 0);
}

// An event record is replaced whole: a reader that has the old file open
// (playout, another terminal) keeps reading the old record to its end, a
// save refused meanwhile leaves the old record, and no temporary stays.
TEST_F(CVyrRecordFilesTest, EventRecordIsReplacedWhole)
{
    const VYR_EVENT_INFO a = EventWithPattern(1), b = EventWithPattern(2);
    ASSERT_EQ(CVyrFiles::SaveEventInfo(Path("A001.dat").GetString(), &a), 1);
    // Opened before the second save but not read until after it, so the content it yields shows
    // whether the old file was left intact or overwritten in place.
    std::ifstream reader(Local("A001.dat"), std::ios::binary);
    ASSERT_TRUE(reader.good());
    ASSERT_EQ(CVyrFiles::SaveEventInfo(Path("A001.dat").GetString(), &b), 1);
    // Gets record a although the name already leads to record b: the reader still holds the
    // earlier file.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), Bytes(a));
    EXPECT_EQ(ReadFile("A001.dat"), Bytes(b));
    {
        // Another opener that refuses writers keeps the record as it is.
        CFile held;
        // The handle lives only in this block. While it denies writers, the save has to return 0
        // instead of slipping a new file under the name.
        ASSERT_TRUE(held.Open(Path("A001.dat").GetString(), CFile::modeRead | CFile::shareDenyWrite));
        EXPECT_EQ(CVyrFiles::SaveEventInfo(Path("A001.dat").GetString(), &a), 0);
    }
    EXPECT_EQ(ReadFile("A001.dat"), Bytes(b));
    // A temporary would carry a name that starts with ".A001"; rfind with position 0 tests just
    // that prefix.
    for (const auto& e : std::filesystem::directory_iterator(m_strRoot))
        EXPECT_NE(e.path().filename().string().rfind(".A001", 0), 0u) << e.path();
}

TEST_F(CVyrRecordFilesTest, TextsNeverEndInHalfADoubleByteCharacter)
{
    VYR_EVENT_INFO_W event{};
    // 39 single-byte characters leave one byte: the double-byte one stays out.
    std::u16string title(39, u'x');
    title += u"あい";
    // Takes the 39 x and the first kana, which fills the wide field to its 40 characters without a
    // terminator.
    std::copy(title.begin(), title.begin() + 40, event.Title);
    VYR_EVENT_INFO ansi{};
    CVyrRecordFiles::WCtoMBEventInfo(&event, &ansi);
    // The kana needs two bytes and only one is left, so the 40th byte becomes zero instead of
    // holding a lone lead byte.
    EXPECT_EQ(std::string(ansi.Title, 40), std::string(39, 'x') + '\0');

    VYR_PROGRAM_INFO program{};
    const std::string kana = kw::Utf16ToCp932(u"あいうえ"); // 8 bytes
    program.setCode(("x" + kana).c_str());
    // The code field has 8 bytes: x and three kana take 7, and the fourth kana does not fit, so
    // the last byte is zero.
    EXPECT_EQ(std::string(program.Code, 8), "x" + kana.substr(0, 6) + '\0');
}

TEST_F(CVyrRecordFilesTest, EventInfoNeedsAWholeRecord)
{
    const VYR_EVENT_INFO pattern = EventWithPattern(3);
    const std::string whole = Bytes(pattern);
    // One byte short of the 512 is already refused, while the 600-byte file is accepted and its
    // last 88 bytes are ignored.
    MakeFile("short.dat", whole.substr(0, 511));
    MakeFile("long.dat", whole + std::string(88, 'z'));

    VYR_EVENT_INFO_W before{};
    // A known value in the target shows that a refused load writes nothing, not even zeros.
    before.Addr = 12345;
    VYR_EVENT_INFO_W event = before;
    EXPECT_EQ(CVyrRecordFiles::LoadEventInfo(Path("short.dat").GetString(), &event), 0);
    EXPECT_EQ(std::memcmp(&event, &before, sizeof(event)), 0);
    EXPECT_EQ(CVyrRecordFiles::LoadEventInfo(Path("missing.dat").GetString(), &event), 0);

    VYR_EVENT_INFO ansi{};
    EXPECT_EQ(CVyrRecordFiles::LoadEventInfo(Path("long.dat").GetString(), &ansi), 1);
    EXPECT_EQ(std::memcmp(&ansi, &pattern, sizeof(ansi)), 0);
}

TEST_F(CVyrRecordFilesTest, ScheduleSlotsBeyondTheEndExtendTheFile)
{
    std::string old;
    for (int i = 0; i < 80; ++i) old += Bytes(EventWithPattern(i));
    MakeFile("Event.QVS", old);
    // Seeds 100 to 149 keep the new slots distinct from the old ones, which use 0 to 79.
    std::vector<VYR_EVENT_INFO> slots(50);
    for (int i = 0; i < 50; ++i) slots[i] = EventWithPattern(100 + i);

    // Writes slots 100 to 149 into a file that ends after slot 79. The result is 150 slots long,
    // with the old ones unchanged and the 20 between them filled with zeros.
    ASSERT_EQ(CVyrRecordFiles::SaveEventQvs(Path("Event.QVS").GetString(), slots.data(), 100, 50), 1);
    const std::string now = ReadFile("Event.QVS");
    ASSERT_EQ(now.size(), 150u * 512);
    EXPECT_EQ(now.substr(0, 80 * 512), old);
    EXPECT_EQ(now.substr(80 * 512, 20 * 512), std::string(20 * 512, '\0'));
    EXPECT_EQ(now.substr(100 * 512, 512), Bytes(slots[0]));

    // A negative first slot has no place in the file and is refused.
    EXPECT_EQ(CVyrRecordFiles::SaveEventQvs(Path("Event.QVS").GetString(), slots.data(), -1, 1), 0);
}

TEST_F(CVyrRecordFilesTest, ScheduleReadBeyondTheEnd)
{
    std::string file;
    for (int i = 0; i < 60; ++i) file += Bytes(EventWithPattern(i));
    MakeFile("Event.QVS", file);

    std::vector<VYR_EVENT_INFO_W> wide(50);
    // Slots 40 to 89 are asked for and the file ends after 59. The wide form treats the missing
    // slots as a failure, whereas the ANSI form below returns 1 with what there is.
    EXPECT_EQ(CVyrRecordFiles::LoadEventQvs(Path("Event.QVS").GetString(), wide.data(), 40, 50), 0);

    VYR_EVENT_INFO untouched = EventWithPattern(999);
    // Preset records tell a slot that was skipped from one that was cleared: index 19 is file slot
    // 59, the last read, and index 20 keeps its preset.
    std::vector<VYR_EVENT_INFO> ansi(50, untouched);
    EXPECT_EQ(CVyrRecordFiles::LoadEventQvs(Path("Event.QVS").GetString(), ansi.data(), 40, 50), 1);
    EXPECT_EQ(Bytes(ansi[0]), Bytes(EventWithPattern(40)));
    EXPECT_EQ(Bytes(ansi[19]), Bytes(EventWithPattern(59)));
    EXPECT_EQ(Bytes(ansi[20]), Bytes(untouched));

    // A short last slot is taken with its missing bytes zero.
    MakeFile("Short.QVS", file.substr(0, 512 + 100));
    // The file holds one slot and 100 bytes of the next. Unlike a slot that is missing altogether,
    // a partly present one lets the wide load succeed.
    ASSERT_EQ(CVyrRecordFiles::LoadEventQvs(Path("Short.QVS").GetString(), wide.data(), 0, 2), 1);
    VYR_EVENT_INFO tail{};
    // Builds the expected record the same way: 100 real bytes over zeros, then the conversion that
    // the load applies.
    std::memcpy(&tail, file.data() + 512, 100);
    VYR_EVENT_INFO_W expected{};
    CVyrRecordFiles::MBtoWCEventInfo(&tail, &expected);
    EXPECT_EQ(std::memcmp(&wide[1], &expected, sizeof(expected)), 0);
}

TEST_F(CVyrRecordFilesTest, ProgrammeFilesAreWholeRecordsNormalisedOnWrite)
{
    VYR_PROGRAM_INFO program;
    // Fills the record with q so that anything not normalised on writing would appear as q in the
    // file.
    std::memset(&program, 'q', sizeof(program));
    program.setCode("0012");
    program.setTitle("ABC");
    program.setOaDateFROM("19000101");
    program.setOaDateTO("99999999");
    program.setOaWeekFlag("1111111");
    program.Flag = '0';
    program.LineEnd[0] = '\r';
    program.LineEnd[1] = '\n';
    ASSERT_EQ(CVyrRecordFiles::SaveProgramInfo(Path("PROGRAM.MST").GetString(), &program, 1), 1);
    const std::string bytes = ReadFile("PROGRAM.MST");
    ASSERT_EQ(bytes.size(), 256u);
    // Short texts are padded with spaces to the width of their field, and the 142 unused bytes
    // become spaces as well. The parts add up to the record: 8 + 80 + 24 + 142 + 2 = 256.
    EXPECT_EQ(bytes.substr(0, 8), "0012    ");
    EXPECT_EQ(bytes.substr(8, 80), "ABC" + std::string(77, ' '));
    EXPECT_EQ(bytes.substr(88, 24), "19000101999999991111111" "0");
    EXPECT_EQ(bytes.substr(112, 142), std::string(142, ' '));
    EXPECT_EQ(bytes.substr(254), "\r\n");

    // 700 bytes hold two records of 256 and a rest of 188, which is not counted as a third.
    MakeFile("PROGRAM.LST", bytes + bytes + std::string(188, ' ')); // 700 bytes
    int nCount = 0;
    VYR_PROGRAM_INFO_W* pWide = CVyrRecordFiles::LoadProgramInfoW(Path("PROGRAM.LST").GetString(), nCount);
    ASSERT_EQ(nCount, 2);
    ASSERT_NE(pWide, nullptr);
    EXPECT_EQ(pWide[1].getTitle(), u"ABC");
    EXPECT_EQ(pWide[1].Flag, u'0');
    EXPECT_EQ(pWide[1].LineEnd[0], u'\0'); // only the fields convert
    // The loaders return an array that belongs to the caller, who frees it with delete[].
    delete[] pWide;

    MakeFile("empty.lst", "");
    // Both cases return null, and the count tells them apart: 0 for a file without records, -1 for
    // one that cannot be opened.
    EXPECT_EQ(CVyrRecordFiles::LoadProgramInfoW(Path("empty.lst").GetString(), nCount), nullptr);
    EXPECT_EQ(nCount, 0);
    EXPECT_EQ(CVyrRecordFiles::LoadProgramInfoA(Local("missing.lst").c_str(), nCount), nullptr);
    EXPECT_EQ(nCount, -1);
    VYR_PROGRAM_INFO* pAnsi = CVyrRecordFiles::LoadProgramInfoA(Local("PROGRAM.LST").c_str(), nCount);
    ASSERT_EQ(nCount, 2);
    EXPECT_EQ(Bytes(pAnsi[0]), bytes);
    delete[] pAnsi;
}

TEST_F(CVyrRecordFilesTest, ProgrammeTitleOfFullWidthHasNoTerminator)
{
    VYR_PROGRAM_INFO_W program{};
    // Exactly 80 characters, the whole width of the title. The Z at the end shows that the last
    // place is used for text and not for a terminator.
    const std::u16string title = std::u16string(79, u'T') + u"Z";
    program.setTitle((title + u"overflow").c_str());
    // The start date comes directly after the title, so a copy that ran on into "overflow" would
    // show here.
    EXPECT_EQ(program.OaDateFROM[0], u'\0');
    // With no terminator in the field, the getter has to stop at the field's width; for a shorter
    // title it also drops trailing spaces.
    EXPECT_EQ(program.getTitle(), title.c_str());
    program.setTitle(u"short  ");
    EXPECT_EQ(program.getTitle(), u"short");
    EXPECT_EQ(VYR_PROGRAM_INFO_W::GetTotalCount(), 256);
}

TEST_F(CVyrRecordFilesTest, RollFilesOfTheOldAndNewLength)
{
    VYR_SCROLL_INFO stored{};
    stored.RollStep = 4;
    stored.RollWidth = 5000;
    stored.RollSplitCount = 3;
    const std::string whole = Bytes(stored);
    // A file is valid at 300 bytes or from 310 upward. A length between them, such as 305, means
    // that the part added later is cut, and the load fails.
    const struct { const char* what; size_t size; int result; int width; } cases[] = {
        {"older 300-byte form", 300, 1, 77},  // the width stays as it was
        {"cut inside the size", 305, 0, 77},
        {"current 310-byte form", 310, 1, 5000},
        {"longer file", 320, 1, 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The ten extra bytes make 320, so each case can be cut from the same content by its
        // length.
        std::string content = whole + std::string(10, 'x');
        MakeFile("A001.SCD", content.substr(0, c.size));
        VYR_SCROLL_INFO info{};
        info.RollWidth = 77;
        EXPECT_EQ(CVyrRecordFiles::LoadScrollInfo(Path("A001.SCD").GetString(), &info), c.result);
        // The braces make a plain int copy, so EXPECT_EQ does not bind a reference to the record's
        // own field.
        EXPECT_EQ(int{info.RollWidth}, c.width);
    }
    MakeFile("A001.SCD", whole.substr(0, 300));
    VYR_SCROLL_INFO_W wide{};
    wide.RollWidth = 77;
    ASSERT_EQ(CVyrRecordFiles::LoadScrollInfo(Path("A001.SCD").GetString(), &wide), 1);
    // The wide load differs here: with the older form it sets the width to 0, while the ANSI load
    // above leaves the caller's 77.
    EXPECT_EQ(int{wide.RollWidth}, 0);
    EXPECT_EQ(int{wide.RollStep}, 4);

    ASSERT_EQ(CVyrRecordFiles::SaveScrollInfo(Path("B.SCD").GetString(), &wide), 1);
    // Saving uses the current length, so a roll that was read in the older form grows to 310
    // bytes.
    EXPECT_EQ(ReadFile("B.SCD").size(), 310u);
}

TEST_F(CVyrRecordFilesTest, SlideCountsAreBoundedByCapacityAndFile)
{
    VYR_SLIDE_INFO slide{};
    std::string three;
    for (int i = 0; i < 3; ++i) {
        // The mode carries the record's number from 1 upward, so the last record read must hold a
        // mode equal to the count.
        slide.SlideMode = i + 1;
        three += Bytes(slide);
    }
    // The file begins with a four-byte count. A count above the capacity is cut to the capacity,
    // but a count above the records present is an error: 5 announced and 3 stored gives 0.
    const struct { const char* what; std::string content; int capacity; int result; int count; } cases[] = {
        {"three records", Int32(3) + three, 128, 1, 3},
        {"capacity below the count", Int32(3) + three, 2, 1, 2},
        {"no record", Int32(0), 128, 1, 0},
        {"fewer records than counted", Int32(5) + three, 128, 0, 128},
        {"negative count reads nothing", Int32(-1) + three, 128, 0, 128},
        {"no count", "ab", 128, 0, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeFile("CptEvIn.SLD", c.content);
        std::vector<VYR_SLIDE_INFO> records(128);
        // The count goes in as the capacity of the array and comes back as the number of records
        // read.
        int nCount = c.capacity;
        EXPECT_EQ(CVyrRecordFiles::LoadSlideInfo(Path("CptEvIn.SLD").GetString(), records.data(), nCount), c.result);
        // After a failure the count is not compared, nor are the records.
        if (c.result) {
            EXPECT_EQ(nCount, c.count);
        }
        if (c.result && c.count > 0) {
            EXPECT_EQ(records[c.count - 1].SlideMode, c.count);
        }
    }
    // A capacity of 0 fails before the file is opened.
    m_lines.clear();
    int nCount = 0;
    VYR_SLIDE_INFO one;
    EXPECT_EQ(CVyrRecordFiles::LoadSlideInfo(Path("CptEvIn.SLD").GetString(), &one, nCount), 0);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(CVyrRecordFilesTest, AnimeReadsAtMostTheCapacity)
{
    // Ahead of the records lie a number, 260 bytes and then the record count, so the count is
    // found at offset 264.
    std::string content = Int32(-1) + std::string(260, '\0') + Int32(200);
    for (int i = 0; i < 200; ++i) {
        VYR_ANIME_INFO anime{};
        anime.StartNo = i;
        std::strcpy(anime.FilePath, "D:\\anime\\a.tga");
        content += Bytes(anime);
    }
    MakeFile("A001.AND", content);
    std::vector<VYR_ANIME_INFO_W> records(128);
    int nCount = 128;
    // The file announces 200 records and the array holds 128. The load takes the first 128 and
    // still succeeds; StartNo 127 in the last element shows none was skipped.
    ASSERT_EQ(CVyrRecordFiles::LoadAnimeInfo(Path("A001.AND").GetString(), records.data(), nCount), 1);
    EXPECT_EQ(nCount, 128);
    EXPECT_EQ(records[127].StartNo, 127);
    EXPECT_EQ(CString(records[127].FilePath), u"D:\\anime\\a.tga");

    // A negative count fails the load, unlike one that is merely too large.
    MakeFile("bad.AND", Int32(-1) + std::string(260, '\0') + Int32(-3));
    nCount = 128;
    EXPECT_EQ(CVyrRecordFiles::LoadAnimeInfo(Path("bad.AND").GetString(), records.data(), nCount), 0);
}

TEST_F(CVyrRecordFilesTest, MovieLinkLines)
{
    ASSERT_EQ(CVyrRecordFiles::SaveMovieInfo(Path("A001.LIK").GetString(), u"D:\\動画\\a.avi", 0, 2), 1);
    // Three lines in code page 932: the path, the loop count and the end mode, each closed by
    // "\r\n".
    EXPECT_EQ(ReadFile("A001.LIK"), kw::Utf16ToCp932(u"D:\\動画\\a.avi") + "\r\n0\r\n2\r\n");
    VYR_MOVIE_INFO_W movie{};
    ASSERT_EQ(CVyrRecordFiles::LoadMovieInfo(Path("A001.LIK").GetString(), &movie), 1);
    EXPECT_EQ(CString(movie.MoviePath), u"D:\\動画\\a.avi");
    EXPECT_EQ(movie.MovieLoopCnt, 0);
    EXPECT_EQ(movie.MovieEndMode, 2);

    MakeFile("path.LIK", "D:\\m.avi");
    // The record still holds 0 and 2 from the load before, so the two values of 1 are defaults set
    // for the missing lines and not leftovers.
    ASSERT_EQ(CVyrRecordFiles::LoadMovieInfo(Path("path.LIK").GetString(), &movie), 1);
    EXPECT_EQ(movie.MovieLoopCnt, 1);
    EXPECT_EQ(movie.MovieEndMode, 1);

    MakeFile("long.LIK", std::string(300, 'p') + "\r\n3\r\n4");
    ASSERT_EQ(CVyrRecordFiles::LoadMovieInfo(Path("long.LIK").GetString(), &movie), 1);
    // A path of 300 characters is cut to 260. The rest of its line is passed over, so the end mode
    // 4 is still read from the third line.
    EXPECT_EQ(CString(movie.MoviePath).GetLength(), 260);
    EXPECT_EQ(movie.MovieEndMode, 4);

    MakeFile("empty.LIK", "");
    EXPECT_EQ(CVyrRecordFiles::LoadMovieInfo(Path("empty.LIK").GetString(), &movie), 0);
    EXPECT_EQ(CVyrRecordFiles::SaveMovieInfo(Path("x.LIK").GetString(), u"", 0, 0), 0);
}

TEST_F(CVyrRecordFilesTest, LayerAnd3DCountsAreLimited)
{
    // Both counts are held between 0 and 100: 150 steps become 100, -4 becomes 0, and 100 layers
    // are just within the limit.
    const struct { const char* what; int16_t steps; int16_t layers; int stepsRead; int layersRead; } cases[] = {
        {"within the record", 7, 3, 7, 3},
        {"too many steps", 150, 100, 100, 100},
        {"negative counts", -4, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VYR_LAYER_INFO layer{};
        layer.LayerStepSize = c.steps;
        layer.LayerCount = c.layers;
        MakeFile("CptEvLay.lay", Bytes(layer).substr(0, 100)); // a short file is accepted
        VYR_LAYER_INFO read;
        // The pattern stands for old content in the caller's record. Step 99 lies far beyond the
        // 100 bytes stored, so its zero shows that the load clears what the file does not supply.
        std::memset(&read, 0x55, sizeof(read));
        ASSERT_EQ(CVyrRecordFiles::LoadLayerInfo(Path("CptEvLay.lay").GetString(), &read), 1);
        EXPECT_EQ(read.LayerStepSize, c.stepsRead);
        EXPECT_EQ(read.LayerCount, c.layersRead);
        EXPECT_EQ(read.Step[99].TakeType, 0);
    }
    VYR_3DDVE_INFO dve{};
    dve.EntryCount = 40;
    MakeFile("CptEvIn.vfx", Bytes(dve));
    ASSERT_EQ(CVyrRecordFiles::Load3DDveInfo(Path("CptEvIn.vfx").GetString(), &dve), 1);
    // The entry count is limited too, here from 40 to 32, but an empty file is refused although a
    // short layer file is not.
    EXPECT_EQ(dve.EntryCount, 32);
    MakeFile("empty.vfx", "");
    EXPECT_EQ(CVyrRecordFiles::Load3DDveInfo(Path("empty.vfx").GetString(), &dve), 0);
}

TEST_F(CVyrRecordFilesTest, TimeTableColumnLimits)
{
    VYR_AUTOPLAY_TIMESET_INFO table{};
    table.ColumnCount = 250;
    // Every cell gets its own value, row times 1000 less the column, so a mix-up of rows and
    // columns cannot go unnoticed.
    for (int r = 0; r < VYR_AUTOPLAY_TIME_ROWS; ++r)
        for (int c = 0; c <= VYR_AUTOPLAY_TIME_COLUMNS; ++c) table.Value[r][c] = r * 1000 - c;
    ASSERT_EQ(CVyrRecordFiles::SaveAutoPlayTimeInfo(Path("time.csv").GetString(), &table), 1);
    const std::string text = ReadFile("time.csv");
    // The search works on raw bytes: a comma cannot be the second byte of a character in code page
    // 932, as those begin at 0x40.
    EXPECT_EQ(text.substr(0, text.find(",2")), kw::Utf16ToCp932(u"可変表示秒数,1枚目"));
    const std::string header = text.substr(0, text.find("\r\n"));
    EXPECT_NE(header.find(kw::Utf16ToCp932(u",200枚目")), std::string::npos);
    // The table claims 250 columns, but the header stops at 200, which is also the count that
    // comes back.
    EXPECT_EQ(header.find(kw::Utf16ToCp932(u",201枚目")), std::string::npos);

    VYR_AUTOPLAY_TIMESET_INFO back;
    ASSERT_EQ(CVyrRecordFiles::LoadAutoPlayTimeInfo(Path("time.csv").GetString(), &back), 1);
    EXPECT_EQ(back.ColumnCount, 200);
    // Row 20 and column 200 give 20 * 1000 - 200 = 19800, a value near the far corner of the
    // table.
    EXPECT_EQ(back.Value[20][200], 20000 - 200);
    EXPECT_EQ(back.Value[0][1], -1);

    std::string wide = "h\r\n0";
    for (int c = 1; c < 300; ++c) wide += "," + std::to_string(c);
    // The first line is a header, and the first field of a row is not counted as a column. The
    // longest row decides: six fields give 5 columns, and the 6 in the second row lands in
    // Value[1][5].
    const struct { const char* what; std::string content; int columns; int value; } cases[] = {
        {"longest line of six fields", "h\r\n1,2\r\n1,2,3,4,5,6\r\n", 5, 6},
        {"header only", "h\r\n", 0, 0},
        {"300 fields", wide + "\r\n", 200, 0},
        {"not a number", "h\r\n1,x\r\n", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeFile("t.csv", c.content);
        // The same table is reused for all cases, so the 0 expected after the six-field case also
        // shows that a load clears earlier values.
        ASSERT_EQ(CVyrRecordFiles::LoadAutoPlayTimeInfo(Path("t.csv").GetString(), &back), 1);
        EXPECT_EQ(back.ColumnCount, c.columns);
        EXPECT_EQ(back.Value[1][5], c.value);
    }
    // This cell held 2000 after the round trip at the start.
    EXPECT_EQ(back.Value[2][0], 0);
}

TEST_F(CVyrRecordFilesTest, AutoPlayRecordKeepsTheRestOfTheFile)
{
    MakeFile("auto.dat", std::string(1000, 'o'));
    VYR_AUTOPLAY_INFO info;
    std::memset(&info, 'n', sizeof(info));
    ASSERT_EQ(CVyrRecordFiles::SaveAutoPlayInfo(Path("auto.dat").GetString(), &info), 1);
    // The record is 824 bytes long and replaces just the start of the file; the remaining 176 of
    // the 1000 bytes stay.
    EXPECT_EQ(ReadFile("auto.dat"), std::string(824, 'n') + std::string(176, 'o'));
    VYR_AUTOPLAY_INFO back{};
    EXPECT_EQ(CVyrRecordFiles::LoadAutoPlayInfo(Path("auto.dat").GetString(), &back), 1);
    EXPECT_EQ(Bytes(back), std::string(824, 'n'));
    // One byte less than the record is enough for the load to fail.
    MakeFile("short.dat", std::string(823, 's'));
    EXPECT_EQ(CVyrRecordFiles::LoadAutoPlayInfo(Path("short.dat").GetString(), &back), 0);
}

TEST_F(CVyrRecordFilesTest, CommentLinesJoinWithLineFeeds)
{
    ASSERT_EQ(CVyrRecordFiles::SaveCommentTxt(Path("comment.txt").GetString(), u"\n\nA\n\nB"), 1);
    CString strText = u"old";
    ASSERT_EQ(CVyrRecordFiles::LoadCommentTxt(Path("comment.txt").GetString(), strText), 1);
    // Empty lines at the start are dropped, while the one between A and B is kept.
    EXPECT_EQ(strText, u"A\n\nB");
    // A missing comment file counts as an empty comment: the call succeeds and the old text is
    // cleared.
    EXPECT_EQ(CVyrRecordFiles::LoadCommentTxt(Path("none.txt").GetString(), strText), 1);
    EXPECT_EQ(strText, u"");

    ASSERT_EQ(CVyrRecordFiles::SaveRecorderInfo(Path("rec.txt").GetString(), u"VTR-1\nsecond"), 1);
    ASSERT_EQ(CVyrRecordFiles::LoadRecorderInfo(Path("rec.txt").GetString(), strText), 1);
    // Of the two lines saved, only the first is returned for a recorder.
    EXPECT_EQ(strText, u"VTR-1");
}

TEST_F(CVyrRecordFilesTest, NoticesFollowTheLogLevel)
{
    VYR_COMP_INFO comp{};
    comp.Addr2 = 32005;
    const CString strPath = Path("A001.COMP");
    // At level 1 the save leaves a notice and the load does not, so a save and a load together
    // give one line.
    CVyrFiles::SetLogLevel(1);
    ASSERT_EQ(CVyrRecordFiles::SaveCompInfo(strPath.GetString(), &comp), 1);
    ASSERT_EQ(CVyrRecordFiles::LoadCompInfo(strPath.GetString(), &comp), 1);
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0].level, 0);
    EXPECT_EQ(m_lines[0].source, u"CVyrFiles");
    EXPECT_EQ(CString(m_lines[0].message), u"合成テロップ情報ファイル書き込み( " + strPath + u" )");
    // At level 2 loads are reported as well, so the newest line now belongs to the load.
    CVyrFiles::SetLogLevel(2);
    ASSERT_EQ(CVyrRecordFiles::LoadCompInfo(strPath.GetString(), &comp), 1);
    EXPECT_EQ(CString(m_lines.back().message), u"合成テロップ情報ファイル読み込み( " + strPath + u" )");
    // The notices do not alter the data: the value saved at the start comes back.
    EXPECT_EQ(comp.Addr2, 32005);
}

} // namespace
