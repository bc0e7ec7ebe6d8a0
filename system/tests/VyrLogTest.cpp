/*
 * Checks the static CVyrLog logger by writing lines under a temporary root and comparing the
 * UTF-16LE files with spelled-out text. The mode given with the path picks the file kind: 0 is one
 * ring file of equal records behind a header record, 1 is a file per day. AddGlobalLog stamps and
 * buffers a line; its last argument or FlushGlobalLog sends the buffer to disk. Hook, stock mode
 * and log window branch off that route. The logger's state is static, so the fixture resets it
 * around each test, and a test clock supplies the times.
 */
#include "system/base/VyrLog.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <latch>
#include <map>
#include <sstream>
#include <thread>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/Format.h"
#include "platform/WinPath.h"
#include "platform/tests/FilesTestSupport.h"
#include "system/tests/VyrTestClock.h"

namespace {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::u16string ReadUnits(const std::string& path) { return kw::Utf16LeBytesToUnits(ReadBytes(path)); }

// The file's lines, each with its CR LF, after the byte-order mark.
std::vector<std::u16string> DailyLines(const std::string& path)
{
    std::u16string text = ReadUnits(path);
    std::vector<std::u16string> lines;
    // The mark is skipped just when it is there; an empty file, or one holding the mark alone,
    // gives no lines.
    size_t start = text.empty() || text[0] != u'\xFEFF' ? 0 : 1;
    while (start < text.size()) {
        size_t end = text.find(u"\r\n", start);
        // An unterminated tail still counts as a line: with end two units short of the text's end,
        // end + 2 lands on text.size(), which takes the rest and stops the loop. A cut-off write
        // then shows up in the line count or text instead of vanishing.
        if (end == std::u16string::npos) end = text.size() - 2;
        lines.push_back(text.substr(start, end + 2 - start));
        start = end + 2;
    }
    return lines;
}

class CVyrLogTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        ResetLog();
    }
    // The reset runs while the temporary root is still set up, since leaving stock mode can write
    // held lines to the path below it.
    void TearDown() override
    {
        ResetLog();
        CTempRootTest::TearDown();
    }
    // The order matters. The hook goes before stock mode ends, because its pointer can refer to a
    // local variable of a test that has returned. Stock mode ends before the path and buffer are
    // cleared, so held lines that it passes on do not stay behind for the next test. 512 is the
    // record length that ring tests without their own SetGlobalSetting count with.
    static void ResetLog()
    {
        CVyrLog::CloseLogWindow();
        CVyrLog::SetHookFuncInfo(nullptr, nullptr);
        CVyrLog::ChangeGlobalStockMode(0);
        CVyrLog::m_GlobalLogPath.Empty();
        CVyrLog::m_GlobalLogBuff.clear();
        CVyrLog::m_GlobalFileMode = 0;
        CVyrLog::m_GlobalLineLen = 512;
        CVyrLog::m_GlobalMaxLine = 40000;
        CVyrLog::SetLogWindowFactory(nullptr);
    }
    std::string Dir() const { return m_strRoot + "/log"; }
    CString DailyPath() const { return CString(Dir() + "/app.log"); }
    // The date goes between name and extension: "20240131" gives app_20240131.log for the app.log
    // of DailyPath.
    std::string DailyFile(const char* date) const { return Dir() + "/app_" + date + ".log"; }
    CString RingPath() const { return CString(Dir() + "/ring.log"); }

    CVyrTestClock m_clock;
};

TEST_F(CVyrLogTest, LineColumnsAreFixed)
{
    ASSERT_EQ(CVyrLog::SetGlobalLogPath(1, DailyPath()), 1);
    // The message starts at unit 58: 23 units of time, 1 of level, 10 of type name and 20 of
    // source, each followed by a space. The 25-letter source loses its last five letters. Types 9
    // and -1 come out as INTERNAL, like type 0. Level -1 takes two units and pushes the rest one
    // to the right.
    const struct { const char* what; int level, type; const char16_t* source; const char16_t* line; } cases[] = {
        {"long source cut", 2, 5, u"ABCDEFGHIJKLMNOPQRSTUVWXY",
         u"2024/01/31 12:34:56.789 2 FILE       ABCDEFGHIJKLMNOPQRST msg\r\n"},
        {"short source padded", 0, 7, u"abc",
         u"2024/01/31 12:34:56.789 0 START      abc                  msg\r\n"},
        {"type 0", 1, 0, u"x", u"2024/01/31 12:34:56.789 1 INTERNAL   x                    msg\r\n"},
        {"type 9", 9, 9, u"x", u"2024/01/31 12:34:56.789 9 INTERNAL   x                    msg\r\n"},
        {"type -1, level -1", -1, -1, u"x", u"2024/01/31 12:34:56.789 -1 INTERNAL   x                    msg\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(CVyrLog::AddGlobalLog(c.level, c.type, c.source, u"msg", 0), 1);
    ASSERT_EQ(CVyrLog::FlushGlobalLog(), 1);
    auto lines = DailyLines(DailyFile("20240131"));
    // The loop below uses the line's index to pick its case, so a wrong count has to stop the test
    // here.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(lines[i], cases[i].line);
    }
    EXPECT_EQ(lines[0].substr(58, 3), u"msg");
}

TEST_F(CVyrLogTest, RingFileAfterThreeLinesIsByteExact)
{
    ASSERT_EQ(CVyrLog::SetGlobalLogPath(0, RingPath()), 1);
    for (int i = 1; i <= 3; ++i) CVyrLog::AddGlobalLog(0, 1, u"Src", KwFormat(u"line %d", i).c_str(), 0);
    ASSERT_EQ(CVyrLog::FlushGlobalLog(), 1);

    // The mark counts as a unit of the header: mark, digit, 508 spaces and CR LF make 512, as long
    // as a record. The literal is split after the mark because the hexadecimal escape would
    // otherwise take the 3 as one more digit.
    std::u16string expected = u"\xFEFF" u"3" + std::u16string(508, u' ') + u"\r\n";
    for (int i = 1; i <= 3; ++i) {
        std::u16string line = u"2024/01/31 12:34:56.789 0 UI         Src                  " + KwFormat(u"line %d", i);
        line.resize(510, u' ');
        expected += line + u"\r\n";
    }
    std::string bytes = ReadBytes(RingPath().ToUtf8());
    // Header and three records of 512 units at two bytes each: 4096 bytes.
    ASSERT_EQ(bytes.size(), 4u * 512 * 2);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0xFE);
    EXPECT_TRUE(kw::Utf16LeBytesToUnits(bytes) == expected);
}

TEST_F(CVyrLogTest, RingWrapsAtItsMaximumToRecordOne)
{
    // Three records of 64 units. With 58 taken by the columns and two by CR LF, four are left for
    // the message.
    ASSERT_EQ(CVyrLog::SetGlobalSetting(3, 64), 1);
    ASSERT_EQ(CVyrLog::SetGlobalLogPath(0, RingPath()), 1);
    for (int i = 1; i <= 3; ++i) CVyrLog::AddGlobalLog(0, 0, u"S", KwFormat(u"m%d", i).c_str(), 0);
    ASSERT_EQ(CVyrLog::FlushGlobalLog(), 1);
    // Reads the file anew at each call, so the check after the wrap sees the rewritten header.
    auto header = [&] { return ReadUnits(RingPath().ToUtf8()).substr(0, 64); };
    EXPECT_EQ(header(), u"\xFEFF" u"3" + std::u16string(60, u' ') + u"\r\n");

    // The header names the record written last. It stands at 3, the maximum, so the fourth line
    // goes to record 1 at unit 64, the header turns to 1 and the file keeps its four records.
    ASSERT_EQ(CVyrLog::AddGlobalLog(0, 0, u"S", u"new message", 1), 1);
    std::u16string units = ReadUnits(RingPath().ToUtf8());
    ASSERT_EQ(units.size(), 4u * 64);
    EXPECT_EQ(units.substr(64 + 58, 4), u"new ");    // record 1, the message cut to fit
    EXPECT_EQ(units.substr(128 + 58, 2), u"m2");   // record 2 is the oldest now
    EXPECT_EQ(header(), u"\xFEFF" u"1" + std::u16string(60, u' ') + u"\r\n");
    EXPECT_EQ(units.substr(64 + 62, 2), u"\r\n");
}

TEST_F(CVyrLogTest, DamagedRingHeaderStartsAtRecordOne)
{
    ASSERT_EQ(CVyrLog::SetGlobalSetting(3, 64), 1);
    ASSERT_EQ(CVyrLog::SetGlobalLogPath(0, RingPath()), 1);
    std::u16string header = u"\xFEFF-7" + std::u16string(59, u' ') + u"\r\n";
    {
        // The inner block closes the stream, which puts the header on disk before the logger opens
        // the file. The file holds just these 64 units, so one line added as record 1 must bring
        // it to exactly two records.
        std::filesystem::create_directories(Dir());
        std::ofstream out(RingPath().ToUtf8(), std::ios::binary);
        out << kw::Utf16UnitsToLeBytes(header);
    }
    ASSERT_EQ(CVyrLog::AddGlobalLog(0, 0, u"S", u"kept", 1), 1);
    std::u16string units = ReadUnits(RingPath().ToUtf8());
    ASSERT_EQ(units.size(), 2u * 64);
    EXPECT_EQ(units.substr(64 + 58, 4), u"kept");
}

TEST_F(CVyrLogTest, DailyFileGetsItsBomOnceAndItsDateAtFlush)
{
    ASSERT_EQ(CVyrLog::SetGlobalLogPath(1, DailyPath()), 1);
    EXPECT_EQ(CVyrLog::FlushGlobalLog(), 1);  // an empty flush still makes the file
    EXPECT_EQ(ReadBytes(DailyFile("20240131")), "\xFF\xFE");
    CVyrLog::AddGlobalLog(0, 0, u"S", u"one", 1);
    CVyrLog::AddGlobalLog(0, 0, u"S", u"two", 1);
    std::u16string text = ReadUnits(DailyFile("20240131"));
    // The search starts at unit 1, past the mark that belongs there, so a second one added by a
    // later flush would be found.
    EXPECT_EQ(text.find(u'\xFEFF', 1), std::u16string::npos);
    EXPECT_EQ(DailyLines(DailyFile("20240131")).size(), 2u);

    // Buffered before midnight, flushed after it: the new day's file.
    m_clock.Set(2024, 1, 31, 23, 59, 59, 999);
    CVyrLog::AddGlobalLog(0, 0, u"S", u"late", 0);
    m_clock.Set(2024, 2, 1, 0, 0, 0, 5);
    ASSERT_EQ(CVyrLog::FlushGlobalLog(), 1);
    auto lines = DailyLines(DailyFile("20240201"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 23), u"2024/01/31 23:59:59.999");
}

TEST_F(CVyrLogTest, StockModeReplaysWithTheOriginalTimes)
{
    EXPECT_EQ(CVyrLog::ChangeGlobalStockMode(1), 1);
    m_clock.Set(2024, 1, 31, 8, 0, 0, 1);
    CVyrLog::AddGlobalLog(0, 7, u"App", u"start", 0);
    m_clock.Set(2024, 1, 31, 8, 0, 2, 500);
    // In stock mode a request to flush returns 1 without writing. The line is held apart from
    // m_GlobalLogBuff, so no path is needed yet.
    EXPECT_EQ(CVyrLog::AddGlobalLog(1, 0, u"App", u"settings", 1), 1);
    EXPECT_TRUE(CVyrLog::m_GlobalLogBuff.empty());

    m_clock.Set(2024, 1, 31, 9, 0, 0, 0);
    ASSERT_EQ(CVyrLog::SetGlobalLogPath(1, DailyPath()), 1);
    // The file is read straight after this call, so leaving stock mode has to write the held lines
    // itself. The clock stands at 9:00 by now; stamps of 8:00:00.001 and 8:00:02.500 show that the
    // times were kept from when the lines were added.
    EXPECT_EQ(CVyrLog::ChangeGlobalStockMode(0), 1);
    auto lines = DailyLines(DailyFile("20240131"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 23), u"2024/01/31 08:00:00.001");
    EXPECT_EQ(lines[1].substr(0, 23), u"2024/01/31 08:00:02.500");
    EXPECT_EQ(lines[1].substr(58), u"settings\r\n");
}

TEST_F(CVyrLogTest, StockedLinesWithoutAPathAreLost)
{
    CVyrLog::ChangeGlobalStockMode(1);
    CVyrLog::AddGlobalLog(0, 0, u"App", u"a", 0);
    CVyrLog::AddGlobalLog(0, 0, u"App", u"b", 1);
    // With no path to replay to, the result is 0 and the lines are dropped; they do not wait in
    // the buffer for a later path.
    EXPECT_EQ(CVyrLog::ChangeGlobalStockMode(0), 0);
    EXPECT_TRUE(CVyrLog::m_GlobalLogBuff.empty());
    // Switching stock mode on twice drops what was held in between.
    CVyrLog::ChangeGlobalStockMode(1);
    CVyrLog::AddGlobalLog(0, 0, u"App", u"c", 0);
    CVyrLog::ChangeGlobalStockMode(1);
    EXPECT_TRUE(CVyrLog::m_GlobalStockData.empty());
}

TEST_F(CVyrLogTest, HookThatTakesALineStopsEverythingElse)
{
    struct CSeen { int n = 0; SYSTEMTIME time{}; int level = 0; std::u16string source, message; int flush = 0; } seen;
    // The lambda captures nothing, so it converts to a plain function pointer. Its state comes in
    // through pValue, which is the second argument, and seen must live as long as the hook is set.
    CVyrLog::SetHookFuncInfo(
        [](void* pValue, SYSTEMTIME time, int level, int, const char16_t* s, const char16_t* m, int flush) -> int64_t {
            auto* p = static_cast<CSeen*>(pValue);
            ++p->n;
            p->time = time;
            p->level = level;
            p->source = s;
            p->message = m;
            p->flush = flush;
            // Nonzero means that the hook took the line and the logger stops there. The text
            // "pass" gives 0, and that line goes on to the file.
            return p->message != u"pass";
        },
        &seen);
    ASSERT_EQ(CVyrLog::SetGlobalLogPath(1, DailyPath()), 1);
    EXPECT_EQ(CVyrLog::AddGlobalLog(2, 3, u"Src", u"taken", 1), 1);
    EXPECT_EQ(seen.n, 1);
    EXPECT_EQ(seen.level, 2);
    EXPECT_EQ(seen.source, u"Src");
    EXPECT_EQ(seen.flush, 1);
    EXPECT_EQ(seen.time.wMilliseconds, 789);
    // The taken line asked for a flush, yet not even an empty daily file may appear.
    EXPECT_FALSE(std::filesystem::exists(DailyFile("20240131")));
    EXPECT_EQ(CVyrLog::AddGlobalLog(0, 0, u"Src", u"pass", 1), 1);
    EXPECT_EQ(DailyLines(DailyFile("20240131")).size(), 1u);
}

TEST_F(CVyrLogTest, SettingsAreRefusedOutsideTheirRanges)
{
    // A valid path goes in first so that the two refused calls have something to spoil: path and
    // mode must both survive them.
    ASSERT_EQ(CVyrLog::SetGlobalLogPath(0, RingPath()), 1);
    EXPECT_EQ(CVyrLog::SetGlobalLogPath(2, DailyPath()), 0);
    EXPECT_EQ(CVyrLog::SetGlobalLogPath(0, nullptr), 0);
    EXPECT_EQ(CVyrLog::m_GlobalLogPath, RingPath());
    EXPECT_EQ(CVyrLog::m_GlobalFileMode, 0);

    const struct { int maxLine, lineLen, result; } cases[] = {{0, 512, 0}, {100, 63, 0}, {-1, 512, 0}, {100, 64, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxLine << "," << c.lineLen);
        // 7 stands for the earlier setting. A refused pair must leave it alone, even {100, 63},
        // where the line count would be accepted with a length of 64.
        CVyrLog::m_GlobalMaxLine = 7;
        EXPECT_EQ(CVyrLog::SetGlobalSetting(c.maxLine, c.lineLen), c.result);
        EXPECT_EQ(CVyrLog::m_GlobalMaxLine, c.result ? c.maxLine : 7);
    }
}

TEST_F(CVyrLogTest, PathCreatesItsFolders)
{
    std::string deep = m_strRoot + "/a/b/c";
    ASSERT_EQ(CVyrLog::SetGlobalLogPath(0, CString(deep + "/ring.log")), 1);
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    // A stored Windows path lives under its mapped drive.
    ASSERT_EQ(CVyrLog::SetGlobalLogPath(1, u"D:\\Log\\app.log"), 1);
    // Mode 1 stores a format pattern with the date fields before the extension; the date is filled
    // in when the file is written, here to app_20240131.log.
    EXPECT_EQ(CVyrLog::m_GlobalLogPath, CString(u"D:\\Log\\app_%04d%02d%02d.log"));
    EXPECT_TRUE(std::filesystem::is_directory(kw::LocalPath(u"D:\\Log")));
    EXPECT_EQ(CVyrLog::AddGlobalLog(0, 0, u"S", u"x", 1), 1);
    EXPECT_TRUE(std::filesystem::exists(kw::LocalPath(u"D:\\Log\\app_20240131.log")));
}

TEST_F(CVyrLogTest, RelativePathJoinsTheCurrentFolder)
{
    // The current folder belongs to the whole process, so a child changes it.
    const std::string prog = m_strRoot + "/prog";
    std::filesystem::create_directories(prog);
    pid_t pid = fork();
    // Each failing step has its own exit code, 3 to 5, so the parent's check tells which one
    // broke. _exit leaves without running the exit handlers and stream flushes that fork copied
    // from the parent.
    if (pid == 0) {
        if (chdir(prog.c_str()) != 0) _exit(3);
        if (CVyrLog::SetGlobalLogPath(0, u"log\\app.log") != 1) _exit(4);
        _exit(CVyrLog::AddGlobalLog(0, 0, u"S", u"x", 1) == 1 ? 0 : 5);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::is_directory(prog + "/log"));
    // Header and one record at the default 512 units: 2048 bytes.
    EXPECT_EQ(std::filesystem::file_size(prog + "/log/app.log"), 2u * 512 * 2);
}

TEST_F(CVyrLogTest, FlushFailuresDiscardTheBuffer)
{
    CVyrLog::AddGlobalLog(0, 0, u"S", u"no path", 0);
    // This flush also covers the line buffered just before. Without a path it returns 0 and both
    // are gone.
    EXPECT_EQ(CVyrLog::AddGlobalLog(0, 0, u"S", u"no path", 1), 0);
    EXPECT_TRUE(CVyrLog::m_GlobalLogBuff.empty());

    // Held open exclusively by another program.
    ASSERT_EQ(CVyrLog::SetGlobalLogPath(1, DailyPath()), 1);
    CHeldChild holder([&] {
        static CFile f;  // lives until the child ends
        return f.Open(CString(DailyFile("20240131")), 0x1012) ? 0 : 1;
    });
    // 0 stands for a successful open, so the next write is sure to meet a file that is held.
    ASSERT_EQ(holder.Result(), 0);
    EXPECT_EQ(CVyrLog::AddGlobalLog(0, 0, u"S", u"blocked", 1), 0);
    EXPECT_TRUE(CVyrLog::m_GlobalLogBuff.empty());
    holder.Release();
    EXPECT_EQ(CVyrLog::AddGlobalLog(0, 0, u"S", u"again", 1), 1);
    auto lines = DailyLines(DailyFile("20240131"));
    // One line, not two: "blocked" went with the failed flush and is not tried again once the file
    // is free.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(58), u"again\r\n");
}

TEST_F(CVyrLogTest, WritersOnManyThreadsNeverInterleaveInsideALine)
{
    ASSERT_EQ(CVyrLog::SetGlobalLogPath(1, DailyPath()), 1);
    constexpr int kThreads = 8, kLines = 300;
    // Holds the threads back until all eight have arrived, so that their calls can overlap instead
    // of running one thread after another.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop changes it while the threads run. Every tenth line asks for
        // a flush (i = 9, 19, up to 299), which mixes 30 flushes per thread with the lines that
        // other threads are adding.
        threads.emplace_back([t, &start] {
            start.arrive_and_wait();
            for (int i = 0; i < kLines; ++i)
                CVyrLog::AddGlobalLog(0, 0, u"T", KwFormat(u"thread %d line %d end", t, i).c_str(), i % 10 == 9);
        });
    }
    for (auto& th : threads) th.join();
    CVyrLog::FlushGlobalLog();
    auto lines = DailyLines(DailyFile("20240131"));
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
    // The line number expected next from each thread, 0 for one not seen yet. A lost, repeated or
    // swapped line breaks the count, while lines of different threads may alternate in whatever
    // way they like.
    std::map<int, int> next;
    for (const auto& line : lines) {
        int t = -1, i = -1;
        std::string msg = kw::Utf16ToUtf8(line.substr(58));
        ASSERT_EQ(sscanf(msg.c_str(), "thread %d line %d end\r\n", &t, &i), 2) << msg;
        EXPECT_EQ(i, next[t]++);  // each thread's lines in its own order
    }
}

TEST_F(CVyrLogTest, WindowGetsACopyOfEachLine)
{
    // Static because a local class cannot use automatic variables of the function around it. The
    // destructor sets it back to null, which is how the end of the test sees that CloseLogWindow
    // deleted the window object.
    static HWND s_hWnd = nullptr;
    struct CFakeWnd : CLogDebugWndBase {
        ~CFakeWnd() override { DestroyWindow(s_hWnd); s_hWnd = nullptr; }
        BOOL CreateLogWindow() override
        {
            s_hWnd = KwCreateMessageTarget(u"LogTest", u"log", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
            return s_hWnd != nullptr;
        }
        HWND GetSafeHwnd() const override { return s_hWnd; }
    };
    CVyrLog::SetLogWindowFactory([]() -> CLogDebugWndBase* { return new CFakeWnd; });
    CVyrLog::OpenLogWindow();
    ASSERT_NE(s_hWnd, nullptr);

    const struct { int mode; size_t length; const char16_t* tail; } cases[] = {
        {1, 58 + 5 + 2, u"hello\r\n"},
        {0, 58 + 512, u"hello   "},  // ring: the message filled out, before the record cut
    };
    for (const auto& c : cases) {
        ASSERT_EQ(CVyrLog::SetGlobalLogPath(c.mode, c.mode ? DailyPath() : RingPath()), 1);
        // No flush is asked for: the window's copy must be in the queue as soon as the line is
        // added.
        CVyrLog::AddGlobalLog(0, 0, u"S", u"hello", 0);
        MSG msg{};
        ASSERT_TRUE(PeekMessage(&msg, s_hWnd, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, WM_APP);
        EXPECT_EQ(msg.lParam, 0);
        // wParam carries an array made with new[] that now belongs to the receiver, so the text is
        // copied out and the array freed here.
        auto* pCopy = reinterpret_cast<char16_t*>(msg.wParam);
        std::u16string copy(pCopy);
        delete[] pCopy;
        EXPECT_EQ(copy.size(), c.length);
        EXPECT_EQ(copy.substr(58, 8).substr(0, std::char_traits<char16_t>::length(c.tail)), c.tail);
    }
    CVyrLog::CloseLogWindow();
    EXPECT_EQ(CVyrLog::m_pDebugWnd, nullptr);
    EXPECT_EQ(s_hWnd, nullptr);
}

TEST_F(CVyrLogTest, PerformanceLine)
{
    CVyrLog::StartGlobalLogPerformanceCounter();
    EXPECT_FALSE(CVyrLog::m_GlobalProcessName.IsEmpty());
    std::u16string line;
    CVyrLog::SetHookFuncInfo(
        [](void* p, SYSTEMTIME, int level, int type, const char16_t* s, const char16_t* m, int) -> int64_t {
            EXPECT_EQ(level, 0);
            EXPECT_EQ(type, 0);
            EXPECT_EQ(std::u16string(s), u"Performance");
            *static_cast<std::u16string*>(p) = m;
            return 1;
        },
        &line);
    // ResetLog does not touch this static, so the test puts it back itself.
    int64_t saved = CVyrLog::m_GlobalProcessStart;
    m_clock.Set(2024, 1, 31, 12, 0, 0, 0);
    int64_t now = CVyrLog::m_GlobalProcessStart;
    {
        // 1 day, 2:03:04 before the test clock's noon.
        CVyrLog::m_GlobalProcessStart = 0;
        // With a start of 0, the elapsed time printed is the current time on the logger's own
        // scale. Reading it back as seconds gives a value for now without knowing where that scale
        // begins.
        CVyrLog::AddGlobalLogPerformance(0);
        std::u16string probe = line;
        int days = 0, h = 0, mi = 0, s = 0;
        std::string utf8 = kw::Utf16ToUtf8(probe);
        ASSERT_EQ(sscanf(utf8.c_str(), "経過時間[%d.%d:%d:%d]", &days, &h, &mi, &s), 4) << utf8;
        now = (static_cast<int64_t>(days) * 86400 + h * 3600 + mi * 60 + s);
    }
    // 93784 seconds before now, which must print as 1.02:03:04 with the day padded to three
    // places.
    CVyrLog::m_GlobalProcessStart = now - (86400 + 2 * 3600 + 3 * 60 + 4);
    CVyrLog::AddGlobalLogPerformance(0);
    CVyrLog::m_GlobalProcessStart = saved;
    std::string utf8 = kw::Utf16ToUtf8(line);
    EXPECT_EQ(utf8.rfind("経過時間[  1.02:03:04] 実装メモリ[", 0), 0u) << utf8;
    EXPECT_NE(utf8.find("] ワーキングセット["), std::string::npos);
    EXPECT_NE(utf8.find(",") , std::string::npos);  // byte figures are grouped
    EXPECT_NE(utf8.find(" GDIオブジェクト[0]"), std::string::npos);
    // A running process has at least one thread, so 0 would be a figure that was not really
    // obtained.
    EXPECT_EQ(utf8.find(" スレッド[0]"), std::string::npos);
}

} // namespace
