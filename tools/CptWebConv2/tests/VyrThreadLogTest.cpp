/*
 * Checks how the thread log formats, queues and writes lines, by driving it from outside and
 * reading back the UTF-16 files it leaves. The usual path is SetLogFile, Start, lines through the
 * static HookLine, then Stop, after which the file is complete and can be compared as UTF-8. Mode
 * 1 gives a daily file with lines of varying length, mode 0 a ring of 512-character records. The
 * fixture gives each test its own temporary folder and a clock that stands still, so stamps and
 * file names are known in advance.
 */
#include "tools/CptWebConv2/VyrThreadLog.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <latch>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "system/base/VyrLog.h"

namespace {

using cptwebconv2::CVyrThreadLog;

// Time stands still here: the tick and performance counters stay at 0, and Sleep returns at once.
// Real waits in the tests therefore use std::this_thread and steady_clock instead.
class CFixedClock : public IKwClock {
public:
    explicit CFixedClock(const SYSTEMTIME& t) : m_time(t) {}
    void GetLocalTime(SYSTEMTIME* p) override { *p = m_time; }
    DWORD GetTickCount() override { return 0; }
    int64_t QueryPerformanceCounter() override { return 0; }
    int64_t QueryPerformanceFrequency() override { return 1; }
    void Sleep(DWORD) override {}
    SYSTEMTIME m_time;
};

// The single-digit month and the 7 milliseconds show the zero padding in "2024/01/31
// 23:59:59.007". Hook passes the same moment that the fixture's clock reports, so the daily files
// end in "_20240131".
SYSTEMTIME Jan31()
{
    SYSTEMTIME t{};
    t.wYear = 2024, t.wMonth = 1, t.wDay = 31, t.wHour = 23, t.wMinute = 59, t.wSecond = 59, t.wMilliseconds = 7;
    return t;
}

// nCount characters from character nFrom on (all when nCount is 0).
std::u16string ReadUtf16(const std::string& strPath, size_t nFrom = 0, size_t nCount = 0)
{
    // Offsets and counts are in UTF-16 units, two bytes each, hence the binary mode and the
    // doubling. With nCount 0, nFrom must not lie past the end, as the subtraction is unsigned.
    std::ifstream in(strPath, std::ios::binary);
    if (!nCount) nCount = std::filesystem::file_size(strPath) / 2 - nFrom;
    in.seekg(std::streamoff(nFrom * 2));
    std::u16string s(nCount, u'\0');
    in.read(reinterpret_cast<char*>(s.data()), std::streamsize(nCount * 2));
    // A short read leaves just the whole characters that arrived, not a tail of NULs.
    s.resize(size_t(in.gcount()) / 2);
    return s;
}

// The byte order mark survives as a character, so a whole file converted here begins with EF BB
// BF.
std::string Utf8(const std::u16string& s) { return CString(s).ToUtf8(); }

class VyrThreadLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = ::testing::TempDir() + "kwthreadlog.XXXXXX";
        // mkdtemp writes the unique name over the X's in place, so it needs the string's own
        // writable buffer.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_strFolder = tmpl;
        KwSetClock(&m_clock);
    }
    void TearDown() override
    {
        // The global clock pointer refers to a member of the fixture, so it has to be taken back
        // before the fixture is destroyed.
        KwSetClock(nullptr);
        std::filesystem::remove_all(m_strFolder);
    }
    // Sends one line the way a logging caller would. The hook answers 1 even for lines that are
    // dropped, so what became of a line has to be read from the file or the dropped count.
    static void Hook(CVyrThreadLog& log, const char16_t* pszMessage, int flush = 1, const char16_t* pszSource = u"Command",
                     int type = 0)
    {
        EXPECT_EQ(CVyrThreadLog::HookLine(&log, Jan31(), 0, type, pszSource, pszMessage, flush), 1);
    }
    CFixedClock m_clock{Jan31()};
    std::string m_strFolder;
};

TEST_F(VyrThreadLog, LineFormats)
{
    CVyrThreadLog log;
    const std::u16string longSource = u"ABCDEFGHIJKLMNOPQRSTUVWXY";
    // The type name is padded to 10 columns and the source padded or cut to 20. The message then
    // begins at column 58: 23 for the stamp, 1 for the level, 10 and 20, plus four separating
    // spaces.
    const struct {
        const char* what;
        int mode, level, type;
        const char16_t *source, *message;
        const char* line;
    } cases[] = {
        {"type 0 and a short source", 1, 0, 0, u"Command", u"成功",
         "2024/01/31 23:59:59.007 0 INTERNAL   Command              成功\r\n"},
        {"a named type", 1, 2, 7, u"Command", u"x", "2024/01/31 23:59:59.007 2 START      Command              x\r\n"},
        {"a source cut to 20", 1, 1, 0, longSource.c_str(), u"x",
         "2024/01/31 23:59:59.007 1 INTERNAL   ABCDEFGHIJKLMNOPQRST x\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8(log.FormatLine(c.mode, Jan31(), c.level, c.type, c.source, c.message)), c.line);
    }
    // A ring record: exactly the width, the message left-aligned and cut.
    for (size_t nMessage : {size_t(0), size_t(10), size_t(2000)}) {
        SCOPED_TRACE(nMessage);
        const std::u16string message(nMessage, u'm');
        const std::u16string line = log.FormatLine(0, Jan31(), 0, 0, u"Command", message.c_str());
        ASSERT_EQ(line.size(), 512u);
        EXPECT_EQ(line.substr(510), u"\r\n");
        EXPECT_EQ(Utf8(line.substr(0, 58)), "2024/01/31 23:59:59.007 0 INTERNAL   Command              ");
        EXPECT_EQ(line.substr(58, 452), std::u16string(std::min<size_t>(nMessage, 452), u'm') +
                                            std::u16string(452 - std::min<size_t>(nMessage, 452), u' '));
    }
}

TEST_F(VyrThreadLog, SetLogFileRefusesAndResolves)
{
    CVyrThreadLog log;
    // Modes other than 0 and 1 are refused, and so is an empty path. A refused call leaves the
    // stored path as it was, here still empty.
    EXPECT_FALSE(log.SetLogFile(2, CString(m_strFolder + "/s.log")));
    EXPECT_FALSE(log.SetLogFile(-1, CString(m_strFolder + "/s.log")));
    EXPECT_FALSE(log.SetLogFile(1, u""));
    EXPECT_EQ(log.GetPath().GetLength(), 0);

    // The missing folders are made by SetLogFile itself, before Start and before there is a line
    // to write.
    ASSERT_TRUE(log.SetLogFile(0, CString(m_strFolder + "/a/b/ring.log")));
    EXPECT_TRUE(std::filesystem::is_directory(m_strFolder + "/a/b"));
    EXPECT_EQ(log.GetPath().ToUtf8(), m_strFolder + "/a/b/ring.log");
    // A "%" of the folder is a character of the name, not a format.
    ASSERT_TRUE(log.SetLogFile(1, CString(m_strFolder + "/100%s/d.log")));
    EXPECT_EQ(log.GetMode(), 1);
    log.Start();
    Hook(log, u"x");
    log.Stop();
    // The date goes between the name and its extension: "d.log" becomes "d_20240131.log".
    EXPECT_TRUE(std::filesystem::exists(m_strFolder + "/100%s/d_20240131.log"));
}

TEST_F(VyrThreadLog, DailyFileUnderTheCurrentFolderWithOneMark)
{
    // Relative to the tests' working folder; unique, and removed after.
    const std::string strRelative = "kwthreadlog-" + std::to_string(::getpid());
    const std::string strFile = std::filesystem::current_path().string() + "/" + strRelative + "/s_20240131.log";
    // The second run opens the file the first one left: it has to append, and must not write
    // another byte order mark in the middle.
    for (int nRun = 0; nRun < 2; ++nRun) {
        CVyrThreadLog log;
        ASSERT_TRUE(log.SetLogFile(1, CString(strRelative + "/s.log")));
        log.Start();
        Hook(log, nRun == 0 ? u"first" : u"second");
        log.Stop();
    }
    const std::u16string text = ReadUtf16(strFile);
    std::filesystem::remove_all(strRelative);
    // The mark is a literal of its own because a hex escape takes in all the hex digits that
    // follow; joined to "2024" it would become one overlong escape.
    EXPECT_EQ(Utf8(text), "\xEF\xBB\xBF"
                          "2024/01/31 23:59:59.007 0 INTERNAL   Command              first\r\n"
                          "2024/01/31 23:59:59.007 0 INTERNAL   Command              second\r\n");
}

TEST_F(VyrThreadLog, LinesWithoutPathOrAfterStopAreDropped)
{
    const std::string strFile = m_strFolder + "/d_20240131.log";
    CVyrThreadLog log;
    // Starting before a path is set is allowed. The writer is running, but a line that comes now
    // has no file to go to and is not kept for later.
    log.Start();
    Hook(log, u"before the path");
    ASSERT_TRUE(log.SetLogFile(1, CString(m_strFolder + "/d.log")));
    Hook(log, u"waits", 0);   // flush 0: written with the next batch
    Hook(log, u"kept");
    log.Stop();
    Hook(log, u"after stop");
    const std::string text = Utf8(ReadUtf16(strFile));
    EXPECT_EQ(text.find("before"), std::string::npos);
    EXPECT_EQ(text.find("after stop"), std::string::npos);
    // Also fails when "waits" is missing, since npos is the greatest value.
    EXPECT_LT(text.find("waits"), text.find("kept"));
}

// A queue the writer cannot keep up with keeps its oldest lines and
// counts the rest; lines that all wait for a flush line are written once
// there are many of them.
TEST_F(VyrThreadLog, AFullQueueCountsWhatItLosesAndManyWaitingLinesAreWritten)
{
    const std::string strFile = m_strFolder + "/d_20240131.log";
    {
        // Nothing takes lines out before Start, so the queue fills to a known point: kQueueMax
        // lines stay and exactly 3 are counted as dropped.
        CVyrThreadLog log;
        ASSERT_TRUE(log.SetLogFile(1, CString(m_strFolder + "/d.log")));
        for (size_t i = 0; i < CVyrThreadLog::kQueueMax + 3; ++i) {
            CString s;
            // The closing full stop keeps the searches exact: "queued 1." is not found inside
            // "queued 10.".
            s.Format(u"queued %d.", int(i));
            Hook(log, s, 0);
        }
        EXPECT_EQ(log.GetDroppedCount(), 3u);
        log.Start();
        // Stop directly after Start still has to write all that is queued before it returns.
        log.Stop();
        const std::string text = Utf8(ReadUtf16(strFile));
        EXPECT_NE(text.find("queued 0."), std::string::npos);
        EXPECT_NE(text.find("queued " + std::to_string(CVyrThreadLog::kQueueMax - 1) + "."), std::string::npos);
        EXPECT_EQ(text.find("queued " + std::to_string(CVyrThreadLog::kQueueMax) + "."), std::string::npos);
    }
    // The second half counts lines in the same daily file, so it must begin without those of the
    // first.
    std::filesystem::remove(strFile);
    CVyrThreadLog log;
    ASSERT_TRUE(log.SetLogFile(1, CString(m_strFolder + "/d.log")));
    log.Start();
    // No line asks for a flush, so reaching kWakeLines waiting lines has to wake the writer by
    // itself.
    for (size_t i = 0; i < CVyrThreadLog::kWakeLines; ++i) Hook(log, u"no flush", 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    size_t nWritten = 0;
    // The file is polled before Stop, because Stop writes what is left and would hide a writer
    // that never woke. The deadline turns such a hang into a failed count.
    while (nWritten < CVyrThreadLog::kWakeLines && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
        if (!std::filesystem::exists(strFile)) continue;
        const std::string text = Utf8(ReadUtf16(strFile));
        // Each pass reads the whole file again, so the count starts afresh.
        nWritten = 0;
        for (size_t at = text.find("no flush"); at != std::string::npos; at = text.find("no flush", at + 1)) ++nWritten;
    }
    EXPECT_EQ(nWritten, CVyrThreadLog::kWakeLines);
    log.Stop();
}

// The writer runs below normal priority, so a burst of log lines never
// holds up the channels that write them.
TEST_F(VyrThreadLog, TheWriterRunsBelowNormalPriority)
{
    // Finds the writer among this process's threads by its name and returns its nice value. On
    // Linux a higher nice value means a lower priority.
    const auto niceOfWriter = [] {
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream comm(task.path() / "comm");
            std::string strName;
            std::getline(comm, strName);
            if (strName != "VyrThreadLog") continue;
            std::ifstream stat(task.path() / "stat");
            std::string strStat((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
            // Fields after the name: state is field 3, nice field 19.
            std::istringstream fields(strStat.substr(strStat.rfind(')') + 2));
            std::string strField;
            // Reads fields 3 to 19 in turn, so that the last one left in strField is the nice
            // value.
            for (int i = 3; i <= 19 && fields >> strField; ++i) {}
            return std::stoi(strField);
        }
        // Lies below the nice range of -20 to 19, so a writer not yet named counts as not ready
        // and the loop below goes on.
        return -100;
    };
    const int nOwn = getpriority(PRIO_PROCESS, 0);
    CVyrThreadLog log;
    log.Start();
    // The thread names itself and takes its priority as it starts.
    int nNice = niceOfWriter();
    // Polls for at least five seconds at most. It has to finish before Stop, which ends the thread
    // being looked for.
    for (int i = 0; i < 5000 && nNice <= nOwn; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        nNice = niceOfWriter();
    }
    EXPECT_GT(nNice, nOwn);
    log.Stop();
}

TEST_F(VyrThreadLog, RingRecordsWrapAndTheIndexSurvivesRestarts)
{
    const std::string strFile = m_strFolder + "/ring.log";
    // Record 0 is the header: the byte order mark, the number of the last record written, padded
    // with blanks to 509 characters, and the line end.
    const auto header = [&] {
        const std::u16string s = ReadUtf16(strFile, 0, 512);
        EXPECT_EQ(s[0], u'\xFEFF');
        EXPECT_EQ(s.substr(510), u"\r\n");
        return Utf8(s.substr(1, 509));
    };
    // Record n starts at character n * 512, as the header takes the place of record 0.
    const auto record = [&](int n) { return ReadUtf16(strFile, size_t(n) * 512, 512); };
    // Each run uses a new log object, so the position can carry over only through the file's
    // header. Just the last line asks for a flush.
    const auto run = [&](int nFrom, int nCount) {
        CVyrThreadLog log;
        EXPECT_TRUE(log.SetLogFile(0, CString(strFile)));
        log.Start();
        for (int i = nFrom; i < nFrom + nCount; ++i) Hook(log, CString(std::to_string(i)), i + 1 == nFrom + nCount);
        log.Stop();
    };

    run(1, 3);
    // The header and three records, each 512 characters or 1024 bytes.
    EXPECT_EQ(std::filesystem::file_size(strFile), 4u * 1024);
    EXPECT_EQ(header(), "3" + std::string(508, ' '));
    for (int n = 1; n <= 3; ++n) {
        const std::u16string r = record(n);
        // The blank after the number matters: it tells "1" from the "10001" that later takes the
        // same record.
        EXPECT_EQ(Utf8(r.substr(58, 2)), std::to_string(n) + " ");
        EXPECT_EQ(r.substr(510), u"\r\n");
    }

    // Fills the ring to its last record; with the header that makes 10001 records.
    run(4, 9997);   // records 4 to 10000
    EXPECT_EQ(std::filesystem::file_size(strFile), 10001u * 1024);
    EXPECT_EQ(header().substr(0, 6), "10000 ");
    // The file keeps its size, the index returns to 1, and record 2 still holds its old line.
    run(10001, 1);   // line 10001 goes to record 1
    EXPECT_EQ(std::filesystem::file_size(strFile), 10001u * 1024);
    EXPECT_EQ(header().substr(0, 2), "1 ");
    EXPECT_EQ(Utf8(record(1).substr(58, 6)), "10001 ");
    EXPECT_EQ(Utf8(record(2).substr(58, 2)), "2 ");
}

// Many threads log at once while the writer takes lines out: every line
// arrives whole, once, and each thread's lines in their order.
TEST_F(VyrThreadLog, ConcurrentLoggersLoseNothing)
{
    constexpr int kThreads = 8, kLines = 400;
    CVyrThreadLog log;
    ASSERT_TRUE(log.SetLogFile(1, CString(m_strFolder + "/c.log")));
    log.Start();
    std::latch go(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Holds the threads until all eight are there, so that their calls really overlap.
            go.arrive_and_wait();
            for (int i = 0; i < kLines; ++i) {
                const CString s(std::to_string(t) + ":" + std::to_string(i));
                // Every third line asks for a flush, so that waking the writer mixes with plain
                // queuing.
                CVyrThreadLog::HookLine(&log, Jan31(), 0, 0, u"T", s, i % 3 == 0);
            }
        });
    // The threads must be done before Stop, since lines that come after it are dropped.
    for (std::thread& th : threads) th.join();
    log.Stop();
    const std::string text = Utf8(ReadUtf16(m_strFolder + "/c_20240131.log").substr(1));
    std::vector<int> next(kThreads, 0);
    size_t nLines = 0;
    for (size_t pos = 0; pos < text.size();) {
        const size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(pos, end - pos);
        ASSERT_EQ(line.substr(0, 58), "2024/01/31 23:59:59.007 0 INTERNAL   T                    ");
        const std::string msg = line.substr(58);
        // stoi ends at the colon, so "3:17" gives thread 3. The number is checked before it serves
        // as an index.
        const int t = std::stoi(msg);
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        // next holds the line number due from each thread, so a gap, a repeat or a swap shows
        // here.
        EXPECT_EQ(msg, std::to_string(t) + ":" + std::to_string(next[size_t(t)]));
        ++next[size_t(t)];
        ++nLines;
        pos = end + 2;
    }
    // Lines missing from the end of a thread's run leave no gap above; the total of 3200 catches
    // them.
    EXPECT_EQ(nLines, size_t(kThreads * kLines));
}

// The global log hands its lines to the writer once hooked.
TEST_F(VyrThreadLog, GlobalLogLinesGoThroughTheHook)
{
    CVyrThreadLog log;
    ASSERT_TRUE(log.SetLogFile(1, CString(m_strFolder + "/g.log")));
    log.Start();
    // The hook keeps a raw pointer to the local log, so it is taken out again before that log
    // stops and goes away.
    CVyrLog::SetHookFuncInfo(&CVyrThreadLog::HookLine, &log);
    // No time is passed in; the expected stamp comes from the fixed clock.
    CVyrLog::AddGlobalLog(1, 7, u"CptWebConv2", u"hooked", 1);
    CVyrLog::SetHookFuncInfo(nullptr, nullptr);
    log.Stop();
    EXPECT_EQ(Utf8(ReadUtf16(m_strFolder + "/g_20240131.log")),
              "\xEF\xBB\xBF" "2024/01/31 23:59:59.007 1 START      CptWebConv2          hooked\r\n");
}

TEST_F(VyrThreadLog, CreateFileFolderOfAPath)
{
    std::ofstream(m_strFolder + "/plain") << "x";
    const std::string strLong = m_strFolder + "/" + std::string(300, 'd') + "/f.png";
    // The order matters: the second case relies on the folders made by the first. Just the folder
    // part of a path is created, never the file, and a path without one is a failure.
    const struct { const char* what; std::string path; bool result; const char* made; } cases[] = {
        {"nested folders", m_strFolder + "/x/y/f.png", true, "/x/y"},
        {"an existing folder", m_strFolder + "/x/y/g.png", true, "/x/y"},
        {"no folder part", "f.png", false, nullptr},
        {"empty", "", false, nullptr},
        {"under a plain file", m_strFolder + "/plain/z/f.png", false, nullptr},
        {"longer than 260", strLong, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CString s(c.path);
        EXPECT_EQ(cptwebconv2::CreateFileFolder(s), c.result);
        if (c.made) {
            EXPECT_TRUE(std::filesystem::is_directory(m_strFolder + c.made));
        }
    }
    EXPECT_FALSE(cptwebconv2::CreateFileFolder(nullptr));
    std::error_code ec;
    // The error_code form is needed because a name of 300 characters can make the lookup itself
    // fail, which the other form would throw.
    EXPECT_FALSE(std::filesystem::exists(m_strFolder + "/" + std::string(300, 'd'), ec));
}

} // namespace
