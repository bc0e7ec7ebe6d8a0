// The library's log through its exports: off until InitLog, one line per
// text, and the hourly files of a named log with their purge.

#include "render/tests/VyrRenderFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "platform/Clock.h"

namespace {

// Local time stands at the given moment; the rest of the clock runs.
class CFixedClock : public IKwClock {
public:
    explicit CFixedClock(const SYSTEMTIME& local) : m_local(local) { KwSetClock(this); }
    ~CFixedClock() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* pTime) override { *pTime = m_local; }
    DWORD GetTickCount() override { return 0; }
    int64_t QueryPerformanceCounter() override { return 0; }
    int64_t QueryPerformanceFrequency() override { return 1000; }
    void Sleep(DWORD) override {}
    SYSTEMTIME m_local;
};

SYSTEMTIME At(int y, int mo, int d, int h, int mi = 0, int s = 0, int ms = 0)
{
    SYSTEMTIME t{};
    t.wYear = WORD(y), t.wMonth = WORD(mo), t.wDay = WORD(d), t.wHour = WORD(h), t.wMinute = WORD(mi);
    t.wSecond = WORD(s), t.wMilliseconds = WORD(ms);
    return t;
}

class VyrRender64Log : public CVyrRenderFixture {
protected:
    std::string LogFolder() const { return Root() + "/AppData/Roaming/OVRIN/LOG"; }
    std::set<std::string> LogFiles() const
    {
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(LogFolder(), ec)) names.insert(e.path().filename());
        return names;
    }
    std::string Bytes(const std::string& strPath) const
    {
        std::ifstream in(strPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(VyrRender64Log, NothingIsWrittenBeforeInitLog)
{
    WriteLog(u"early");
    EXPECT_EQ(Initialize(), 0);
    EXPECT_EQ(Finalize(), 0);
    EXPECT_TRUE(RawLines().empty());
    EXPECT_TRUE(LogFiles().empty());
}

// A host's text is a line of its own: never a format, and its control
// characters are blanks, so a line end inside it cannot forge a line.
TEST_F(VyrRender64Log, HostTextsAreWrittenAsTheyStandOnOneLine)
{
    CFixedClock clock(At(2026, 3, 4, 5, 6, 7, 89));
    InitLog(u"");
    WriteLog(u"100% done %d %s %n");
    WriteLog(u"first\r\n2026/01/01-00:00:00.000 forged");
    WriteLog(u"タブ\tです");
    WriteLog(nullptr);
    EXPECT_EQ(RawLines(), (std::vector<std::string>{"2026/03/04-05:06:07.089 100% done %d %s %n\r\n",
                                                   "2026/03/04-05:06:07.089 first  2026/01/01-00:00:00.000 forged\r\n",
                                                   "2026/03/04-05:06:07.089 タブ です\r\n"}));
}

TEST_F(VyrRender64Log, NameOutsideTheSafeSetWritesToTheDebuggerOutput)
{
    const std::u16string strLong(65, u'a');
    const char16_t* names[] = {u"../x", u"a/b", u"", nullptr, u"stdout", u"名前", strLong.c_str()};
    for (const char16_t* pszName : names) {
        SCOPED_TRACE(pszName ? kw::Utf16ToUtf8(pszName) : "null");
        TakeLines();
        InitLog(pszName);
        WriteLog(u"line");
        EXPECT_EQ(TakeLines(), std::vector<std::string>{"line"});
    }
    EXPECT_FALSE(std::filesystem::exists(Root() + "/AppData/Roaming/OVRIN/LOG"));
    EXPECT_FALSE(std::filesystem::exists(m_strRoot + "/x"));
}

TEST_F(VyrRender64Log, NamedLogAppendsHourlyFilesInUtf16WithoutMark)
{
    CFixedClock clock(At(2026, 1, 5, 9, 30, 0, 5));
    InitLog(u"VyrMovieMaker");
    WriteLog(u"one");
    clock.m_local.wMinute = 59;
    WriteLog(u"two");
    clock.m_local = At(2026, 1, 5, 10, 0, 0, 0);
    WriteLog(u"three");
    EXPECT_TRUE(RawLines().empty());
    EXPECT_EQ(LogFiles(), (std::set<std::string>{"VyrMovieMaker2026010509.log", "VyrMovieMaker2026010510.log"}));
    EXPECT_EQ(Bytes(LogFolder() + "/VyrMovieMaker2026010509.log"),
              kw::Utf16UnitsToLeBytes(u"2026/01/05-09:30:00.005 one\r\n2026/01/05-09:59:00.005 two\r\n"));
    EXPECT_EQ(Bytes(LogFolder() + "/VyrMovieMaker2026010510.log"),
              kw::Utf16UnitsToLeBytes(u"2026/01/05-10:00:00.000 three\r\n"));
}

// The purge deletes only this name's hourly files before the cut-off
// hour; everything that merely looks like one stays.
TEST_F(VyrRender64Log, PurgeDeletesOnlyTheNamesOlderHourlyFiles)
{
    std::filesystem::create_directories(LogFolder());
    const struct { const char* file; bool kept; } cases[] = {
        {"OvrinCaptoConnector2026010809.log", false},  // an hour before the cut-off
        {"ovrincaptoconnector2025123123.log", false},  // the name without regard to case
        {"OvrinCaptoConnector2026010810.log", true},   // the cut-off hour
        {"OvrinCaptoConnector2026011510.log", true},   // now
        {"VyrMovieMaker2026010100.log", true},         // another name
        {"OvrinCaptoConnector202601080.log", true},    // nine digits
        {"OvrinCaptoConnector20260108090.log", true},  // eleven digits
        {"OvrinCaptoConnector20260108x9.log", true},   // not digits
        {"OvrinCaptoConnector2026010809.txt", true},   // not a log
    };
    for (const auto& c : cases) std::ofstream(LogFolder() + "/" + c.file) << "x";
    CFixedClock clock(At(2026, 1, 15, 10, 20));
    InitLog(u"OvrinCaptoConnector", 7);
    for (const auto& c : cases) EXPECT_EQ(std::filesystem::exists(LogFolder() + "/" + c.file), c.kept) << c.file;

    // The debugger output's name touches no file.
    InitLog(u"stdout", 0);
    EXPECT_TRUE(std::filesystem::exists(LogFolder() + "/OvrinCaptoConnector2026010810.log"));
}

} // namespace
