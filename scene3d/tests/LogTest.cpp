/*
 * Tests CLog through the files it leaves in a temporary folder and CLog_Buffering through a job
 * held inside its worker. A queued clock supplies the log's time readings, so both a line's stamp
 * and the hour in the file name can be predicted; with nothing queued the tests expect 2026/01/05
 * 09:00. The buffering tests install a virtual clock for the process before starting a thread, and
 * remove it once the job has been destroyed.
 */
#include "scene3d/Lumora3DCommon/Log.h"

#include <gtest/gtest.h>

#include <sys/time.h>

#include "platform/File.h"
#include "platform/VirtualClock.h"
#include "scene3d/Lumora3DCommon/LogBuffering.h"
#include "scene3d/tests/Lm3dTestSupport.h"

using namespace lm3dtest;

namespace {

// Returns a pointer into *pBuf, so lines used together in one expression need separate buffers: a
// second call on the same one would overwrite the first line.
const char* Line(const char* pszStamp, const char* pszText, std::string* pBuf)
{
    *pBuf = std::string("@ST@ ") + pszStamp + " " + pszText + "@ED@\r\n";
    return pBuf->c_str();
}

} // namespace

TEST(Lm3dLog, FileIsChosenByTheHourOfTheWriteNotOfTheStamp)
{
    CTempFolder folder("hours");
    CQueueClock clock;
    std::string a, b, c;
    {
        // The scope destroys the log before the files are read. That matters most for the buffered
        // log below, whose line is written by a worker thread.
        CLog log(folder.Wide().c_str(), u"Fnc", false);
        clock.Push(2026, 1, 5, 17, 59, 59, 999);   // stamp
        clock.Push(2026, 1, 5, 17, 59, 59, 999);   // file
        log.PutLine(u"日本語");
        // One entry serves both readings this time: stamp and file name are both expected in hour
        // 18.
        clock.Push(2026, 1, 5, 18, 0, 0, 0);
        log.PutLine(u"second");
    }
    // The wide text reaches the file as Shift-JIS, two bytes for each of the three characters.
    EXPECT_EQ(ReadBytes(folder.Path() / "Fnc2026010517.log"),
              Line("2026/01/05 17:59:59:999", "\x93\xfa\x96\x7b\x8c\xea", &a));
    EXPECT_EQ(ReadBytes(folder.Path() / "Fnc2026010518.log"), Line("2026/01/05 18:00:00:000", "second", &b));
    {
        CLog log(folder.Wide().c_str(), u"Buf", true);
        clock.Push(2026, 1, 5, 17, 59, 59, 999);   // the stamp, on this thread
        clock.Push(2026, 1, 5, 18, 0, 0, 5);       // the worker's write
        log.PutLine(u"late");
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Buf2026010517.log"));
    EXPECT_EQ(ReadBytes(folder.Path() / "Buf2026010518.log"), Line("2026/01/05 17:59:59:999", "late", &c));
}

TEST(Lm3dLog, PointingPurgesFilesOfEightDaysAndMore)
{
    CTempFolder folder("purge");
    CQueueClock clock;
    clock.Push(2026, 1, 13, 0, 30, 0, 0);
    // Age counts in calendar days. On the 13th at 00:30, the 5th at 23:59:59 is barely over seven
    // days back by the hour, yet 13 - 5 = 8 purges it; one second later is the 6th, 13 - 6 = 7,
    // and stays. The zero after the month is SYSTEMTIME's day of week.
    const struct { const char* what; const char* name; SYSTEMTIME written; bool kept; } cases[] = {
        {"8 days, last second of the day", "Dbg2026010523.log", {2026, 1, 0, 5, 23, 59, 59, 0}, false},
        {"30 days",                        "Dbg2025121400.log", {2025, 12, 0, 14, 8, 0, 0, 0}, false},
        {"7 days, first second",           "Dbg2026010600.log", {2026, 1, 0, 6, 0, 0, 0, 0}, true},
        {"another prefix, 30 days",        "Fnc2025121400.log", {2025, 12, 0, 14, 8, 0, 0, 0}, true},
        {"not a log, 30 days",             "Dbg2025121400.txt", {2025, 12, 0, 14, 8, 0, 0, 0}, true},
    };
    for (const auto& c : cases) {
        const auto path = folder.Path() / c.name;
        // The temporary stream closes at the end of this statement, so its write cannot change the
        // file time set below.
        std::ofstream(path) << "x";
        const timeval tv[2] = {{KwSystemTimeToTime64(c.written), 0}, {KwSystemTimeToTime64(c.written), 0}};
        ASSERT_EQ(::utimes(path.c_str(), tv), 0);
    }
    // Constructing the log is enough to purge; no line is written.
    CLog log(folder.Wide().c_str(), u"Dbg", false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(std::filesystem::exists(folder.Path() / c.name), c.kept);
    }
}

TEST(Lm3dLog, MissingFolderSilencesTheLogAndLaterOnlyChangesThePrefix)
{
    CTempFolder folder("missing");
    CQueueClock clock;
    const std::u16string strMissing = folder.Wide() + u"/none";
    {
        CLog log(strMissing.c_str(), u"Fnc", false);
        log.PutLine(u"lost");
        log.Printf(u"%d", 1);
        EXPECT_TRUE(log.GetFolder().IsEmpty());
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "none"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));

    CLog log(folder.Wide().c_str(), u"Old", false);
    // The missing folder is refused and the earlier one stays in use, but the new prefix is taken,
    // so the line lands in the New file.
    log.SetLogPath(strMissing.c_str(), u"New");
    log.PutLine(u"kept");
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "New2026010509.log"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Old2026010509.log"));
}

TEST(Lm3dLog, LinesKeptWhileTheFileIsHeldArriveInOrderOnceFree)
{
    CTempFolder folder("held");
    CQueueClock clock;
    const auto path = folder.Path() / "Fnc2026010509.log";
    CLog log(folder.Wide().c_str(), u"Fnc", false);
    auto holder = std::make_unique<CFile>();
    // Holding the file with writing denied makes the log's own open fail. modeCreate leaves it
    // present and empty, hence the empty read below.
    ASSERT_TRUE(holder->Open(kw::Utf8ToUtf16(path.string()).c_str(), CFile::modeCreate | CFile::modeRead | CFile::shareDenyWrite));
    log.PutLine(u"one");
    log.PutLine(u"two");
    EXPECT_EQ(ReadBytes(path), "");
    holder.reset();
    // The next successful write brings the two waiting lines with it, ahead of its own.
    log.PutLine(u"three");
    std::string a, b, c;
    EXPECT_EQ(ReadBytes(path), std::string(Line("2026/01/05 09:00:00:000", "one", &a))
                                   + Line("2026/01/05 09:00:00:000", "two", &b)
                                   + Line("2026/01/05 09:00:00:000", "three", &c));
}

TEST(Lm3dLog, PrintfCutsLongOutputToItsBuffer)
{
    CTempFolder folder("long");
    CQueueClock clock;
    {
        CLog log(folder.Wide().c_str(), u"Fnc", false);
        // Must be longer than kLogPrintfUnits for the cut to show. Each 'a' is one byte in the
        // file, so the byte count below equals the units kept.
        const std::u16string strLong(600000, u'a');
        log.Printf(u"%s", strLong.c_str());
    }
    const std::string bytes = ReadBytes(folder.Path() / "Fnc2026010509.log");
    EXPECT_EQ(bytes.size(), std::string("@ST@ 2026/01/05 09:00:00:000 @ED@\r\n").size() + kLogPrintfUnits);
}

namespace {

// A job that stays inside func until the test lets it go.
class CHeldJob : public CLog_Buffering {
public:
    // Stops the worker here, before the members and the override that func relies on are gone.
    ~CHeldJob() override { StopThread(true); }
    int func(int) override
    {
        // Counted on entry, so a count of 2 means the second run has begun, not ended; the test
        // therefore checks IsBusy as well.
        ++m_nRuns;
        if (m_bHold) {
            m_bInside = true;
            m_evRelease.Wait(INFINITE);
            m_bInside = false;
        }
        return 1;
    }
    std::atomic<int> m_nRuns {0};
    std::atomic<bool> m_bHold {false};
    std::atomic<bool> m_bInside {false};
    CKwEvent m_evRelease {TRUE, FALSE};
};

} // namespace

TEST(Lm3dLogBuffering, LockedRequestWaitsForTheRunningJob)
{
    CKwVirtualClock clock;
    KwSetClock(&clock);
    {
        CHeldJob job;
        job.m_bHold = true;
        job.StartThread(true);
        job.Request(false);
        ASSERT_TRUE(clock.RunUntil([&] { return job.m_bInside.load(); })) << clock.GetStallReport();
        std::atomic<bool> bReturned {false};
        std::thread requester(KwClockThreadBody([&] {
            job.Request(true);
            bReturned = true;
        }));
        // Asked once every thread is blocked (or has ended): the job inside
        // func, the requester on the work lock.
        ASSERT_TRUE(clock.RunUntil([] { return true; })) << clock.GetStallReport();
        EXPECT_FALSE(bReturned.load());
        // Cleared before the release, so the run made for the second request passes straight
        // through.
        job.m_bHold = false;
        job.m_evRelease.SetEvent();
        ASSERT_TRUE(clock.RunUntil([&] { return bReturned.load(); })) << clock.GetStallReport();
        requester.join();
        EXPECT_EQ(job.WaitDone(-1), WAIT_OBJECT_0);
        ASSERT_TRUE(clock.RunUntil([&] { return job.m_nRuns == 2 && !job.IsBusy(); })) << clock.GetStallReport();
    }
    // Comes after the job's scope, since its worker may use the clock until it is stopped.
    KwSetClock(nullptr);
}

TEST(Lm3dLogBuffering, WaitTimeSetBeforeStartGovernsTheFirstWait)
{
    CKwVirtualClock clock;
    KwSetClock(&clock);
    {
        CHeldJob job;
        job.SetWaitTime(5000);
        job.StartThread(true);
        // No request is made: the wait running out starts the job, at virtual time 5000.
        ASSERT_TRUE(clock.RunUntil([&] { return job.m_nRuns == 1; })) << clock.GetStallReport();
        EXPECT_EQ(clock.Now(), 5000u);
        job.StopThread(true);
        EXPECT_EQ(job.m_nRuns, 1);
    }
    KwSetClock(nullptr);
}
