/*
 * Runs the log against a temporary root folder, a clock that the tests set and a captured debug
 * output, then reads back the files it wrote. Two tests take the global way, where _InitThreadLog
 * reads mode and path from the registry and _EndThreadLog finishes the log. The others use a
 * CVyrThreadLog of their own: SetLogPath, Push, Start and Stop. Files are read back after the log
 * has been stopped, because a writer thread empties the queue. The clock, the debug sink, the line
 * hook and the stop wait are shared by all logs, so TearDown puts them back after each test.
 */
#include "board/core/ThreadLog.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/DebugOutput.h"
#include "platform/File.h"
#include "platform/tests/FilesTestSupport.h"

namespace {

// Time moves here when a test calls Set and not by itself; Sleep returns at once. The lock lets
// the writer thread read the time while a test changes it.
class CFakeClock : public IKwClock {
public:
    void GetLocalTime(SYSTEMTIME* pTime) override
    {
        std::lock_guard lock(m_mutex);
        *pTime = m_time;
    }
    DWORD GetTickCount() override { return 0; }
    int64_t QueryPerformanceCounter() override { return 0; }
    int64_t QueryPerformanceFrequency() override { return 1; }
    void Sleep(DWORD) override {}
    void Set(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s, WORD ms)
    {
        std::lock_guard lock(m_mutex);
        m_time = SYSTEMTIME {y, mo, 0, d, h, mi, s, ms};
    }

private:
    std::mutex m_mutex;
    // The third field is the day of the week, so this is 16 December 2026, 01:02:03.004. The file
    // names and times expected below follow from it.
    SYSTEMTIME m_time {2026, 12, 3, 16, 1, 2, 3, 4};
};

// Takes the bytes as UTF-16 in the machine's own byte order and keeps the byte order mark as the
// first unit. A file that cannot be opened gives an empty text, so a count over it is 0.
std::u16string ReadUtf16(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return text;
}

// The search moves on by one unit after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t Count(const std::u16string& text, const std::u16string& part)
{
    size_t n = 0;
    for (size_t pos = text.find(part); pos != std::u16string::npos; pos = text.find(part, pos + 1)) ++n;
    return n;
}

// Starts with the blank after the time, so it can be appended to an expected time to form a whole
// line.
const std::u16string kStartLine = u" 0 KwXMio Log Start Ver.10.2.101.26081-104.5\r\n";

} // namespace

class ThreadLog : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        KwSetClock(&m_clock);
        // The computer name is part of the file name, so a fixed one makes the path in LogFile
        // predictable.
        kw_threadlog::SetComputerNameForTest(u"PC1");
        KwSetDebugOutputSink([this](const std::string& strLine) {
            std::lock_guard lock(m_mutex);
            m_debugLines.push_back(strLine);
        });
    }
    void TearDown() override
    {
        // The log ends first, while the test's clock and sink are still in place. The sink holds a
        // pointer to this fixture and has to be taken out before the fixture goes.
        _EndThreadLog();
        g_nMioLogMode = 0;
        CVyrThreadLog::SetLineWrittenHookForTest({});
        CVyrThreadLog::SetStopWaitForTest(10000);
        KwSetDebugOutputSink({});
        kw_threadlog::SetComputerNameForTest(u"");
        KwSetClock(nullptr);
        CTempRootTest::TearDown();
    }
    void SetRegistry(const char16_t* pszValue, const char16_t* pszText)
    {
        HKEY hKey = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\OVRIN\\KwXMio", 0, nullptr, 0, KEY_WRITE, nullptr,
                                 &hKey, nullptr),
                  ERROR_SUCCESS);
        const std::u16string text(pszText);
        // The size is in bytes and includes the closing zero: "2" takes (1 + 1) * 2 = 4.
        RegSetValueEx(hKey, pszValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                      static_cast<DWORD>((text.size() + 1) * 2));
        RegCloseKey(hKey);
    }
    std::vector<std::string> DebugLines()
    {
        std::lock_guard lock(m_mutex);
        return m_debugLines;
    }
    std::string LogFile(const char* pszDate) const
    {
        return Root() + "/E/Logs/KwXMio_PC1_" + pszDate + ".log";
    }

    CFakeClock m_clock;
    std::mutex m_mutex;
    std::vector<std::string> m_debugLines;
};

TEST_F(ThreadLog, LogModes)
{
    // Mode 1 writes to the debug output alone and mode 2 to the file as well. An empty value
    // counts as 2, while "3" is out of range and switches the log off.
    const struct { const char16_t* pszMode; int nMode; bool bDebug, bFile; } cases[] = {
        {u"1", 1, true, false},
        {u"3", 0, false, false},
        {u"0", 0, false, false},
        {u"", 2, true, true},
        {u"2", 2, true, true},
    };
    SetRegistry(u"LogFile", u"E:\\Logs");
    for (const auto& c : cases) {
        SCOPED_TRACE(kw::Utf16ToUtf8(c.pszMode));
        // Removes the file of the case before, which would otherwise satisfy the check for one at
        // the end.
        std::filesystem::remove_all(Root() + "/E");
        SetRegistry(u"LogMode", c.pszMode);
        const size_t nBefore = DebugLines().size();
        EXPECT_EQ(_InitThreadLog(), 1);
        EXPECT_EQ(g_nMioLogMode.load(), c.nMode);
        EXPECT_EQ(g_pMioThreadLog.load() != nullptr, c.bFile);
        const auto lines = DebugLines();
        EXPECT_EQ(lines.size() - nBefore, c.bDebug ? 1u : 0u);
        if (c.bDebug) {
            EXPECT_EQ(lines.back(), "KwXMio Log Start Ver.10.2.101.26081-104.5\r\n");
        }
        // Ends the log before looking for the file, so that the queued start line has been
        // written.
        _EndThreadLog();
        EXPECT_EQ(std::filesystem::exists(LogFile("20261216")), c.bFile);
    }
}

TEST_F(ThreadLog, DailyFileWithByteOrderMarkOnceAcrossRuns)
{
    SetRegistry(u"LogMode", u"2");
    SetRegistry(u"LogFile", u"E:\\Logs");
    _InitThreadLog();
    WriteMioLog(u"[%d:%d]ClockEvent Down Now(%I64u)", 0, 1, static_cast<uint64_t>(12345678901234ull));
    _EndThreadLog();
    // A later hour of the same day, so the second run appends to the same file and must not add
    // another mark.
    m_clock.Set(2026, 12, 16, 9, 0, 0, 0);
    _InitThreadLog();
    _EndThreadLog();

    const std::u16string text = ReadUtf16(LogFile("20261216"));
    ASSERT_GE(text.size(), 1u);
    EXPECT_EQ(text[0], u'\xFEFF');
    EXPECT_EQ(Count(text, u"\xFEFF"), 1u);
    EXPECT_EQ(text.substr(1, 23), u"2026/12/16 01:02:03.004");
    // The mark takes unit 0 and the time units 1 to 23, so the start line follows at 24.
    EXPECT_EQ(text.find(kStartLine), 24u);
    // The number needs more than 32 bits, so an argument read too short would show in the line.
    EXPECT_EQ(Count(text, u"2026/12/16 01:02:03.004 0 [0:1]ClockEvent Down Now(12345678901234)\r\n"), 1u);
    EXPECT_EQ(Count(text, u"2026/12/16 09:00:00.000" + kStartLine), 1u);
}

TEST_F(ThreadLog, LinesQueuedBeforeMidnightGoToTheNextDaysFile)
{
    CVyrThreadLog log;
    ASSERT_TRUE(log.SetLogPath(u"E:\\Logs\\Night.log"));
    m_clock.Set(2026, 12, 16, 23, 59, 59, 900);
    SYSTEMTIME t {};
    GetLocalTime(&t);
    log.Push(t, u"late");
    // The clock passes midnight after the push and before the writer starts. The file is named
    // after the day of writing, while the line keeps the time it was pushed with.
    m_clock.Set(2026, 12, 17, 0, 0, 0, 100);
    log.Start();
    log.Stop();
    EXPECT_FALSE(std::filesystem::exists(Root() + "/E/Logs/Night_20261216.log"));
    const std::u16string text = ReadUtf16(Root() + "/E/Logs/Night_20261217.log");
    EXPECT_EQ(text, u"\xFEFF" u"2026/12/16 23:59:59.900 0 late\r\n");
}

TEST_F(ThreadLog, StopWritesEveryQueuedLineAndTheFileIsHeldOnlyDuringABatch)
{
    CVyrThreadLog log;
    ASSERT_TRUE(log.SetLogPath(u"E:\\Logs\\Busy.log"));
    const CString strFile = CString((Root() + "/E/Logs/Busy_20261216.log").c_str());
    std::atomic<int> nRefused {0}, nHooks {0};
    // Called for each written line while the batch holds the file, so another open must fail every
    // time, even one that denies nothing.
    CVyrThreadLog::SetLineWrittenHookForTest([&] {
        ++nHooks;
        CFile other;
        if (!other.Open(strFile, CFile::modeRead | CFile::shareDenyNone)) ++nRefused;
    });
    log.Start();
    SYSTEMTIME t {};
    GetLocalTime(&t);
    for (int i = 0; i < 500; ++i) log.Push(t, CString(std::to_string(i).c_str()));
    log.Stop();
    // The hook refers to local variables of this test, so it is taken out before they go.
    CVyrThreadLog::SetLineWrittenHookForTest({});
    EXPECT_EQ(nHooks.load(), 500);
    EXPECT_EQ(nRefused.load(), 500);
    CFile after;
    EXPECT_TRUE(after.Open(strFile, CFile::modeRead | CFile::shareDenyNone));
    const std::u16string text = ReadUtf16(Root() + "/E/Logs/Busy_20261216.log");
    EXPECT_EQ(Count(text, u"\r\n"), 500u);
    EXPECT_EQ(Count(text, u" 0 499\r\n"), 1u);
}

TEST_F(ThreadLog, PathsTheLogRefusesOrResolves)
{
    CVyrThreadLog log;
    EXPECT_FALSE(log.SetLogPath(u""));
    // The path comes to 3 + 297 = 300 units and is refused for its length. Neither refusal leaves
    // a pattern behind.
    EXPECT_FALSE(log.SetLogPath(CString(std::u16string(u"E:\\") + std::u16string(297, u'a')).GetString()));
    EXPECT_TRUE(log.GetPattern().IsEmpty());

    // A relative folder is taken under the current folder (read, never
    // changed).
    const std::string strFolder = "vboard-log-" + std::to_string(getpid());
    ASSERT_TRUE(log.SetLogPath(CString((strFolder + "\\KwXMio_PC1.log").c_str())));
    const std::string strCwd = std::filesystem::current_path().string();
    // rfind with position 0 looks at the start alone, so a result of 0 means that the pattern
    // begins with this folder.
    EXPECT_EQ(log.GetPattern().ToUtf8().rfind(strCwd + "/" + strFolder, 0), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(strCwd + "/" + strFolder));
    std::filesystem::remove_all(strCwd + "/" + strFolder);
}

TEST_F(ThreadLog, AWriterThatCannotStartDropsAndCountsItsLines)
{
    CVyrThreadLog log;
    ASSERT_TRUE(log.SetLogPath(u"E:\\Logs\\NoThread.log"));
    CVyrThreadLog::FailNextStartForTest();
    log.Start();
    EXPECT_FALSE(log.IsRunning());
    SYSTEMTIME t {};
    for (int i = 0; i < 3; ++i) log.Push(t, u"x");
    // After a failed start, pushed lines are dropped and counted, not queued as they are before a
    // first start. The debug output gets one note for all three.
    EXPECT_EQ(log.DroppedLines(), 3u);
    size_t nNotes = 0;
    for (const auto& line : DebugLines()) nNotes += line.find("could not be started") != std::string::npos;
    EXPECT_EQ(nNotes, 1u);
    log.Start();   // a later start works and writes from then on
    EXPECT_TRUE(log.IsRunning());
    log.Push(t, u"y");
    log.Stop();
    // Only "y" is in the file, as the dropped lines do not come back. The pushed time is all
    // zeros, yet the file has the clock's date.
    EXPECT_EQ(Count(ReadUtf16(Root() + "/E/Logs/NoThread_20261216.log"), u"\r\n"), 1u);
}

TEST_F(ThreadLog, AWriterThatOutlivesStopKeepsItsLinesAndFile)
{
    auto pLog = std::make_unique<CVyrThreadLog>();
    ASSERT_TRUE(pLog->SetLogPath(u"E:\\Logs\\Slow.log"));
    // The writer stalls in its first line until the test lets it go.
    // Shared with the writer, which may still run when the test ends.
    struct CGate {
        CKwEvent release {TRUE, FALSE}, done {TRUE, FALSE};
        std::atomic<int> nLines {0};
    };
    auto pGate = std::make_shared<CGate>();
    CKwEvent& release = pGate->release;
    CKwEvent& done = pGate->done;
    CVyrThreadLog::SetLineWrittenHookForTest([pGate] {
        const int n = ++pGate->nLines;
        // The first line holds the writer here until the log object is gone. The third sets
        // "done", which shows that the rest of the queue was still written.
        if (n == 1) pGate->release.Wait(10000);
        if (n == 3) pGate->done.SetEvent();
    });
    // With no time to wait, Stop gives up on the stalled writer at once.
    CVyrThreadLog::SetStopWaitForTest(0);
    pLog->Start();
    SYSTEMTIME t {};
    GetLocalTime(&t);
    for (int i = 0; i < 3; ++i) pLog->Push(t, u"line");
    pLog->Stop();   // returns at once: the writer passes to the holder
    EXPECT_FALSE(pLog->IsRunning());
    pLog.reset();   // nothing the writer uses goes with the log
    release.SetEvent();
    ASSERT_EQ(done.Wait(10000), WAIT_OBJECT_0);
    CVyrThreadLog::SetLineWrittenHookForTest({});
    // The second log needs the normal wait again. With 0, its Stop could return before the line
    // was in the file.
    CVyrThreadLog::SetStopWaitForTest(10000);
    // A second log adopts nothing of the first and runs normally.
    CVyrThreadLog second;
    ASSERT_TRUE(second.SetLogPath(u"E:\\Logs\\Second.log"));
    second.Start();
    second.Push(t, u"after");
    second.Stop();
    EXPECT_EQ(Count(ReadUtf16(Root() + "/E/Logs/Second_20261216.log"), u"\r\n"), 1u);
}
