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

// The helper's half is done when Run returns, every row exactly once.
TEST(RowSplitter, RunReturnsWithBothHalvesDone)
{
    CKwRowSplitter splitter("TestSplit");
    constexpr uint32_t kRows = 1 << 20;
    std::vector<std::atomic<int>> rows(kRows);
    const std::thread::id caller = std::this_thread::get_id();
    for (int round = 0; round < 3; ++round) {
        for (auto& r : rows) r = 0;
        CKwEvent callerDone(TRUE, FALSE);
        bool bSplit = false;
        const std::function<void(uint32_t, uint32_t)> fn = [&](uint32_t nBegin, uint32_t nEnd) {
            if (std::this_thread::get_id() != caller) {
                bSplit = true;
                callerDone.Wait(5000);   // the helper finishes last
            }
            for (uint32_t y = nBegin; y < nEnd; ++y) rows[y].fetch_add(1);
            if (std::this_thread::get_id() == caller) callerDone.SetEvent();
        };
        splitter.Run(0, kRows, 64, fn);
        size_t nWrong = 0;
        for (auto& r : rows) nWrong += r.load() != 1;
        EXPECT_EQ(nWrong, 0u);
        EXPECT_TRUE(bSplit);
    }
    // Below the split size everything runs on the caller's thread.
    bool bOther = false;
    splitter.Run(0, 63, 64, [&](uint32_t, uint32_t) { bOther = std::this_thread::get_id() != caller; });
    EXPECT_FALSE(bOther);
}
