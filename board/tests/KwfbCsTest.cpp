#include "board/core/KwfbCs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/RowSplitter.h"
#include "platform/Event.h"

namespace {

// The rows whose last write is after write count n.
std::vector<int> RowsAfter(const CKwfbCs& plane, uint64_t n)
{
    std::vector<int> rows;
    for (size_t y = 0; y < plane.GetRowWrites().size(); ++y)
        if (plane.GetRowWrites()[y] > n) rows.push_back(static_cast<int>(y));
    return rows;
}

} // namespace

TEST(KwfbCs, LockedWritesRecordTheirRows)
{
    const struct { const char* what; int nReports; LONG top[2]; LONG bottom[2]; bool bUpload; std::vector<int> rows; } cases[] = {
        {"a reported band", 1, {2, 0}, {4, 0}, false, {2, 3}},
        {"two bands, one clipped", 2, {-3, 6}, {1, 99}, false, {0, 6, 7}},
        {"no report: every row", 0, {}, {}, false, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"an upload writes nothing", 0, {}, {}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKwfbCs plane(4, 8);
        const uint64_t nBefore = plane.GetWriteCount();
        EXPECT_TRUE(RowsAfter(plane, nBefore).empty());
        if (c.bUpload) plane.LockForUpload();
        else plane.Lock();
        plane.Lock();   // nested: the outer lock's unlock counts
        for (int i = 0; i < c.nReports; ++i) plane.ReportWrite(c.top[i], c.bottom[i]);
        plane.Unlock();
        EXPECT_EQ(plane.GetWriteCount(), nBefore);
        plane.Unlock();
        EXPECT_EQ(plane.GetWriteCount(), nBefore + (c.bUpload ? 0 : 1));
        EXPECT_EQ(RowsAfter(plane, nBefore), c.rows);
    }
}

// Every piece is done when Run returns, each row exactly once: with a
// helper that finishes last (the caller waits for it to begin, and its piece
// for the caller's), and over many small runs whose helper mostly wakes
// after the caller has taken every piece and is not waited for.
TEST(RowSplitter, RunReturnsWithEveryPieceDone)
{
    CKwRowSplitter splitter("TestSplit");
    constexpr uint32_t kRows = 1 << 20;
    std::vector<std::atomic<int>> rows(kRows);
    const std::thread::id caller = std::this_thread::get_id();
    for (int round = 0; round < 3; ++round) {
        for (auto& r : rows) r = 0;
        CKwEvent callerDone(TRUE, FALSE), helperBegun(TRUE, FALSE);
        std::atomic<bool> bSplit {false};
        const std::function<void(uint32_t, uint32_t)> fn = [&](uint32_t nBegin, uint32_t nEnd) {
            const bool bHelper = std::this_thread::get_id() != caller;
            if (bHelper) {
                bSplit = true;
                helperBegun.SetEvent();
                callerDone.Wait(5000);   // the helper finishes last
            } else {
                helperBegun.Wait(5000);
            }
            for (uint32_t y = nBegin; y < nEnd; ++y) rows[y].fetch_add(1);
            if (!bHelper) callerDone.SetEvent();
        };
        splitter.Run(0, kRows, 64, fn);
        size_t nWrong = 0;
        for (auto& r : rows) nWrong += r.load() != 1;
        EXPECT_EQ(nWrong, 0u);
        EXPECT_TRUE(bSplit);
    }
    std::vector<std::atomic<int>> small(256);
    for (int round = 0; round < 2000; ++round) {
        splitter.Run(0, 256, 64, [&](uint32_t nBegin, uint32_t nEnd) {
            for (uint32_t y = nBegin; y < nEnd; ++y) small[y].fetch_add(1);
        });
    }
    size_t nWrong = 0;
    for (auto& r : small) nWrong += r.load() != 2000;
    EXPECT_EQ(nWrong, 0u);
    // Below the split size everything runs on the caller's thread.
    bool bOther = false;
    splitter.Run(0, 63, 64, [&](uint32_t, uint32_t) { bOther = std::this_thread::get_id() != caller; });
    EXPECT_FALSE(bOther);
}
