// The kept spread coverages: an entry serves only exactly the bytes, size
// and radii it was made from; memory stays inside the budget; the lock
// keeps every other caller out.

#include "engine/primitives/SpreadCoverageCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <latch>
#include <thread>
#include <vector>

namespace {

// A w x h coverage of v, with byte nAt (when not negative) set to 255.
CKWGrayBitmap Gray(LONG w, LONG h, BYTE v, int nAt = -1)
{
    CKWGrayBitmap g;
    g.Create(w, h);
    std::memset(g.m_pData, v, g.m_dwSize);
    if (nAt >= 0) g.m_pData[nAt] = 255;
    return g;
}

const std::vector<int32_t> kRadius32{32, 32};

} // namespace

TEST(SpreadCoverageCache, ServesOnlyTheBytesAndRadiiItWasMadeFrom)
{
    CKWSpreadCoverageCache cache(1 << 20);
    cache.Insert(kRadius32, Gray(16, 8, 7, 40), Gray(16, 8, 99));
    const struct {
        const char* what;
        std::vector<int32_t> aStage;
        CKWGrayBitmap in;
        bool bHit;
    } cases[] = {
        {"the same bytes", kRadius32, Gray(16, 8, 7, 40), true},
        {"one byte other", kRadius32, Gray(16, 8, 7, 41), false},
        {"the last byte other", kRadius32, Gray(16, 8, 7, 127), false},
        {"another radius", {32, 31}, Gray(16, 8, 7, 40), false},
        {"a second stage", {32, 32, 2, 2}, Gray(16, 8, 7, 40), false},
        {"the same count of bytes in other rows", kRadius32, Gray(8, 16, 7, 40), false},
        {"nothing", kRadius32, CKWGrayBitmap(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWGrayBitmap out = Gray(3, 3, 1);
        EXPECT_EQ(cache.Lookup(c.aStage, c.in, out), c.bHit);
        if (c.bHit) {
            ASSERT_EQ(out.m_nWidth, 16);
            ASSERT_EQ(out.m_nHeight, 8);
            EXPECT_EQ(out.m_pData[0], 99);
            EXPECT_EQ(out.m_pData[127], 99);
        } else {
            EXPECT_EQ(out.m_nWidth, 3);
        }
    }
    // Stored again, an entry takes its new result; empty ones are not kept.
    cache.Insert(kRadius32, Gray(16, 8, 7, 40), Gray(16, 8, 50));
    CKWGrayBitmap out;
    ASSERT_TRUE(cache.Lookup(kRadius32, Gray(16, 8, 7, 40), out));
    EXPECT_EQ(out.m_pData[5], 50);
    EXPECT_EQ(cache.GetStats().nEntries, 1u);
    cache.Insert(kRadius32, Gray(4, 4, 1), CKWGrayBitmap());
    EXPECT_EQ(cache.GetStats().nEntries, 1u);
}

TEST(SpreadCoverageCache, LeastRecentlyUsedGoFirstWithinTheBudget)
{
    // Each entry costs its two 1600-byte coverages, its radii and the
    // fixed overhead, so three fit and a fourth pushes out the one used
    // least recently.
    constexpr size_t kEntry = 2 * 1600 + 8 + 384;
    CKWSpreadCoverageCache cache(3 * kEntry);
    for (BYTE v = 1; v <= 3; ++v) cache.Insert(kRadius32, Gray(40, 40, v), Gray(40, 40, BYTE(v + 100)));
    CKWGrayBitmap out;
    ASSERT_TRUE(cache.Lookup(kRadius32, Gray(40, 40, 1), out));
    cache.Insert(kRadius32, Gray(40, 40, 4), Gray(40, 40, 104));
    EXPECT_FALSE(cache.Lookup(kRadius32, Gray(40, 40, 2), out));
    for (BYTE v : {1, 3, 4}) {
        ASSERT_TRUE(cache.Lookup(kRadius32, Gray(40, 40, v), out));
        EXPECT_EQ(out.m_pData[1599], BYTE(v + 100));
    }
    const auto stats = cache.GetStats();
    EXPECT_EQ(stats.nEntries, 3u);
    EXPECT_EQ(stats.nBytes, 3 * kEntry);
    // One larger than the whole budget is not kept at all.
    cache.Insert(kRadius32, Gray(100, 100, 5), Gray(100, 100, 5));
    EXPECT_FALSE(cache.Lookup(kRadius32, Gray(100, 100, 5), out));
    cache.Clear();
    EXPECT_EQ(cache.GetStats().nBytes, 0u);
    EXPECT_FALSE(cache.Lookup(kRadius32, Gray(40, 40, 1), out));
}

TEST(SpreadCoverageCache, NobodyGetsInWhileTheLockIsHeld)
{
    CKWSpreadCoverageCache cache(1 << 20);
    cache.Insert(kRadius32, Gray(8, 8, 1), Gray(8, 8, 2));
    const std::function<void()> calls[] = {
        [&] { CKWGrayBitmap out; cache.Lookup(kRadius32, Gray(8, 8, 1), out); },
        [&] { cache.Insert(kRadius32, Gray(8, 8, 3), Gray(8, 8, 4)); },
        [&] { cache.Clear(); },
        [&] { cache.GetStats(); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(i);
        auto lock = cache.LockForTest();
        std::future<void> done = std::async(std::launch::async, calls[i]);
        // Held out for as long as the lock is ours: a call that returns
        // now went in past it.
        EXPECT_EQ(done.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
        lock.unlock();
        EXPECT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    }
}

TEST(SpreadCoverageCache, ThreadsShareTheCacheWithoutMixingEntries)
{
    // Four threads store and read back coverages of their own and shared
    // ones, released together, under a budget that keeps evicting; every
    // result found is the one made from its bytes.
    constexpr int kThreads = 4, kRounds = 300;
    constexpr size_t kEntry = 2 * 256 + 8 + 384;
    CKWSpreadCoverageCache cache(24 * kEntry);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    std::vector<int> wrong(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int r = 0; r < kRounds; ++r) {
                const BYTE v = BYTE(r % 2 ? 100 + t * 30 + r % 20 : r % 16);
                cache.Insert(kRadius32, Gray(16, 16, v), Gray(16, 16, BYTE(255 - v)));
                CKWGrayBitmap out;
                if (cache.Lookup(kRadius32, Gray(16, 16, v), out) &&
                    (out.m_nWidth != 16 || out.m_pData[0] != 255 - v || out.m_pData[255] != 255 - v))
                    ++wrong[size_t(t)];
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[size_t(t)], 0);
    const auto stats = cache.GetStats();
    EXPECT_LE(stats.nBytes, 24 * kEntry);
    EXPECT_EQ(stats.nBytes, stats.nEntries * kEntry);
}
