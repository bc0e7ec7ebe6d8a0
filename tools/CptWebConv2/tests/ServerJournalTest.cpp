/*
 * Exercises the journal from both ends: Add puts lines into a queue, and Drain moves a bounded
 * number of them per call, with a time stamp in front, into an IJournalList, for which the tests
 * supply in-memory lists. Lines added before SetWindowReady(true) are not queued, so each queue
 * test calls it ahead of the lines it expects back. A virtual clock fixes the stamp where whole
 * lines are compared. The last test stands apart and covers FindTimedOutChannel, a scan over busy
 * flags and last-activity times.
 */
#include "tools/CptWebConv2/ServerJournal.h"

#include <gtest/gtest.h>

#include <deque>
#include <latch>
#include <thread>
#include <vector>

#include "platform/VirtualClock.h"

namespace {

class CVectorList : public IJournalList {
public:
    int GetCount() const override { return int(lines.size()); }
    void DeleteFirst() override { lines.erase(lines.begin()); }
    void Append(const CString& strText) override { lines.push_back(strText); }
    std::vector<CString> lines;
};

TEST(ServerJournal, ListKeepsItsBoundsAndLinesTheirLength)
{
    CVectorList list;
    // Numbers 0 to 5002 go in while the list may hold 5001 lines, so 0 and 1 are deleted and 2
    // ends up at the front.
    for (int i = 0; i < 5003; ++i) {
        CString s;
        s.Format(u"%d", i);
        ShowJournalLine(list, s);
        ASSERT_LE(list.GetCount(), 5001);
    }
    EXPECT_EQ(list.lines.front().ToUtf8(), "2");
    EXPECT_EQ(list.lines.back().ToUtf8(), "5002");
    ShowJournalLine(list, CString(std::u16string(600, u'x')));
    EXPECT_EQ(list.lines.back().GetLength(), 400);
}

TEST(ServerJournal, DrainShowsAtMost101PerTickInOrder)
{
    CKwVirtualClock clock;
    // KwSetClock is given the address of a local, which is why the test sets nullptr again before
    // it ends.
    KwSetClock(&clock);
    CCptWebConv2Journal journal;
    journal.Add(u"before the window");
    EXPECT_EQ(journal.GetQueuedCount(), 0u);
    journal.SetWindowReady(true);
    for (int i = 0; i < 300; ++i) {
        CString s;
        s.Format(u"line %d", i);
        journal.Add(s);
    }
    CVectorList list;
    std::vector<int> ticks;
    // Drain returns how many lines it showed and 0 once the queue is empty, so 300 lines come out
    // as 101 + 101 + 98.
    for (int n; (n = journal.Drain(list)) != 0;) ticks.push_back(n);
    EXPECT_EQ(ticks, (std::vector<int>{101, 101, 98}));
    ASSERT_EQ(list.lines.size(), 300u);
    EXPECT_EQ(list.lines[0].ToUtf8(), "2026/01/05 09:00:00.000 line 0");
    EXPECT_EQ(list.lines[299].ToUtf8(), "2026/01/05 09:00:00.000 line 299");
    KwSetClock(nullptr);
}

// Lines that come faster than the list takes them: the queue keeps the
// newest, counts what it lost and says so in the list; a line is queued
// only as long as the list shows it.
TEST(ServerJournal, AFullQueueKeepsTheNewestAndCountsTheLost)
{
    CKwVirtualClock clock;
    KwSetClock(&clock);
    CCptWebConv2Journal journal;
    journal.SetWindowReady(true);
    constexpr size_t kMax = CCptWebConv2Journal::kQueueMax;
    for (size_t i = 0; i < kMax + 5; ++i) {
        CString s;
        s.Format(u"line %d", int(i));
        journal.Add(s);
    }
    journal.Add(CString(std::u16string(5000, u'x')));
    EXPECT_EQ(journal.GetQueuedCount(), kMax);
    EXPECT_EQ(journal.GetDroppedCount(), 6u);
    class CDequeList : public IJournalList {
    public:
        int GetCount() const override { return int(lines.size()); }
        void DeleteFirst() override { lines.pop_front(); }
        void Append(const CString& strText) override { lines.push_back(strText); }
        std::deque<CString> lines;
    } list;
    // The loss notice counts towards the limit of 2, so just one queued line follows it.
    ASSERT_EQ(journal.Drain(list, 2), 2);
    EXPECT_EQ(list.lines[0].ToUtf8(), "2026/01/05 09:00:00.000 ジャーナルの6行を破棄しました。");
    EXPECT_EQ(list.lines[1].ToUtf8(), "2026/01/05 09:00:00.000 line 6");
    while (journal.Drain(list, 1 << 30) != 0) {
    }
    EXPECT_EQ(list.lines.back().GetLength(), 400);
    EXPECT_EQ(journal.GetQueuedCount(), 0u);
    // The count is told once.
    journal.Add(u"later");
    ASSERT_EQ(journal.Drain(list), 1);
    EXPECT_EQ(list.lines.back().ToUtf8(), "2026/01/05 09:00:00.000 later");
    KwSetClock(nullptr);
}

// Adders on many threads and the drain at once: every line arrives once and
// each thread's lines keep their order; a queue without its lock loses or
// doubles lines here (and the sanitizer build reports the race).
TEST(ServerJournal, ConcurrentAddersAndDrainLoseNothing)
{
    CCptWebConv2Journal journal;
    journal.SetWindowReady(true);
    constexpr int kThreads = 10, kLines = 2000;
    // Eleven parties, ten adders and the draining thread, are released together, so adding and
    // draining overlap from the start.
    std::latch start(kThreads + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < kLines; ++i) {
                CString s;
                s.Format(u"%d %d", t, i);
                journal.Add(s);
            }
        });
    // Reports a count of 0 whatever was appended, so the list never looks full and no deletion is
    // needed. It checks each line as it arrives instead of storing it.
    class CCounting : public IJournalList {
    public:
        int GetCount() const override { return 0; }
        void DeleteFirst() override {}
        void Append(const CString& strText) override
        {
            int t = -1, i = -1;
            // The stamp "2026/01/05 09:00:00.000 " is 24 characters long, and the thread and line
            // numbers start right behind it.
            std::sscanf(strText.ToUtf8().substr(24).c_str(), "%d %d", &t, &i);
            ASSERT_TRUE(t >= 0 && t < kThreads);
            EXPECT_EQ(i, next[t]);
            // Set from the line received, not merely incremented, so one missing line is reported
            // once and not again for each later line of that thread.
            next[t] = i + 1;
            ++total;
        }
        int next[kThreads] = {};
        int total = 0;
    } counting;
    start.arrive_and_wait();
    while (counting.total < kThreads * kLines) {
        if (journal.Drain(counting) == 0) std::this_thread::yield();
    }
    // Joined before the last Drain: with no adder left, a result of 0 means that nothing extra was
    // queued.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(journal.Drain(counting), 0);
    EXPECT_EQ(counting.total, kThreads * kLines);
}

TEST(ServerJournal, TimeOverOnlyStrictlyAfterTheTimeout)
{
    std::atomic<bool> busy[10] = {};
    std::atomic<int64_t> last[10] = {};
    const int64_t t0 = 1'700'000'000;
    for (auto& l : last) l = t0;
    busy[3] = true;
    busy[6] = true;
    // Five minutes are 300 seconds, so index 6 reaches its limit at t0 + 200 and index 3 at t0 +
    // 300. Results are zero-based, so the channel 7 of the table's remarks is index 6 and channel
    // 4 is index 3.
    last[6] = t0 - 100;
    const struct {
        int64_t now;
        int minutes;
        int expected;
    } cases[] = {
        {t0 + 5 * 60 - 100, 5, -1},   // channel 7 at exactly 5 minutes
        {t0 + 5 * 60 - 99, 5, 6},     // one second more
        {t0 + 5 * 60, 5, 6},          // channel 4 at exactly 5 minutes, channel 7 over
        {t0 + 5 * 60 + 1, 5, 3},      // both over: the scan stops at the first
        {t0 + 100000, 0, -1},         // no watch
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now - t0);
        EXPECT_EQ(FindTimedOutChannel(busy, last, 10, c.now, c.minutes), c.expected);
    }
    // An idle channel is never timed out, however old its last activity is.
    busy[3] = false;
    busy[6] = false;
    EXPECT_EQ(FindTimedOutChannel(busy, last, 10, t0 + 100000, 1), -1);
}

} // namespace
