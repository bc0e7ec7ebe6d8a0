// The 3D server's command queue: room and refusals, records in order with
// their marker and trailer, space reused across batches, and pushes from
// several threads against the taker.
#include <gtest/gtest.h>

#include <cstring>
#include <latch>
#include <thread>
#include <vector>

#include "scene3d/yqSystem16_64/YqCommandQueue.h"
#include "scene3d/yqSystem16_64/YqCommands.h"

namespace {

// Fills the queue with records of nLength until exactly nUsed bytes are in
// use (nUsed a multiple of nLength + 8).
void FillTo(CyqCommandQueue& q, int nUsed, int nLength = 2040)
{
    const CyqRecord rec(0x0099, nLength);
    while (q.GetUsed() + nLength + 8 <= nUsed) ASSERT_EQ(q.Push(0, rec.Data()), 0);
    const int nLeft = nUsed - q.GetUsed();
    if (nLeft > 0) {
        const CyqRecord last(0x0099, nLeft - 8);
        ASSERT_EQ(q.Push(0, last.Data()), 0);
    }
    ASSERT_EQ(q.GetUsed(), nUsed);
}

TEST(YqCommandQueue, RoomAndRefusals)
{
    const struct { const char* what; int nUsed; int nLength; int result; } cases[] = {
        {"one byte too long for the room", CyqCommandQueue::kBufferSize - 16, 9, -1},
        {"exactly the room", CyqCommandQueue::kBufferSize - 16, 8, 0},
        {"longer than the taker's area", 0, 3000, -1},
        {"the longest the area takes", 0, 2040, 0},
        {"shorter than its header", 0, 4, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CyqCommandQueue q;
        FillTo(q, c.nUsed);
        uint8_t record[4096] = {};
        std::memcpy(record + 4, &c.nLength, 4);
        EXPECT_EQ(q.Push(0, record), c.result);
        EXPECT_EQ(q.GetUsed(), c.nUsed + (c.result == 0 ? c.nLength + 8 : 0));
    }
}

TEST(YqCommandQueue, RecordsComeOutInOrderWithMarkerAndTrailer)
{
    CyqCommandQueue q;
    CyqRecord a(0x0030, 12), b(0x1003, 8);
    a.Put<int32_t>(8, 7);
    ASSERT_EQ(q.Push(0x1122334455667788ull, a.Data()), 0);
    ASSERT_EQ(q.Push(0, b.Data()), 0);
    EXPECT_EQ(q.GetUsed(), 12 + 8 + 8 + 8);
    uint8_t area[CyqCommandQueue::kRecordArea];
    ASSERT_TRUE(q.Take(area));
    EXPECT_EQ(CyqCommandQueue::Code(area), 0x0030);
    EXPECT_EQ(area[2] | area[3] << 8, 0x1234);
    int32_t n = 0;
    std::memcpy(&n, area + 8, 4);
    EXPECT_EQ(n, 7);
    uint64_t trailer = 0;
    std::memcpy(&trailer, area + 12, 8);
    EXPECT_EQ(trailer, 0x1122334455667788ull);
    EXPECT_EQ(q.GetUsed(), 16);
    ASSERT_TRUE(q.Take(area));
    EXPECT_EQ(CyqCommandQueue::Code(area), 0x1003);
    EXPECT_FALSE(q.Take(area));
}

// Records taken without a compaction leave their bytes in front; a push
// that needs them still finds the room the count promises.
TEST(YqCommandQueue, TakenSpaceIsReusedBeforeTheBatchEnds)
{
    CyqCommandQueue q;
    FillTo(q, CyqCommandQueue::kBufferSize);
    uint8_t area[CyqCommandQueue::kRecordArea];
    ASSERT_TRUE(q.Take(area));
    CyqRecord rec(0x0031, 2040);
    rec.Put<int32_t>(8, 42);
    ASSERT_EQ(q.Push(0, rec.Data()), 0);
    EXPECT_EQ(q.GetUsed(), CyqCommandQueue::kBufferSize);
    int nTaken = 0;
    int32_t nLast = 0;
    while (q.Take(area)) {
        ++nTaken;
        std::memcpy(&nLast, area + 8, 4);
    }
    EXPECT_EQ(nLast, 42);
    EXPECT_EQ(nTaken, CyqCommandQueue::kBufferSize / 2048);
}

// Four pushers and the taker at once: every record arrives whole and each
// pusher's records in its own order. A queue without its lock tears
// records or loses them here.
TEST(YqCommandQueue, PushersAndTakerMeetOnlyUnderTheLock)
{
    CyqCommandQueue q;
    constexpr int kPushers = 4, kEach = 20000;
    std::latch go(kPushers + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kPushers; ++t)
        threads.emplace_back([&, t] {
            go.arrive_and_wait();
            for (int i = 0; i < kEach;) {
                CyqRecord rec(static_cast<uint16_t>(t), 8 + 4 * 16);
                for (int k = 0; k < 16; ++k) rec.Put<int32_t>(8 + 4 * k, i);
                if (q.Push(0, rec.Data()) == 0) ++i;
                else std::this_thread::yield();
            }
        });
    int next[kPushers] = {};
    int nTaken = 0;
    bool bTorn = false;
    go.arrive_and_wait();
    uint8_t area[CyqCommandQueue::kRecordArea];
    while (nTaken < kPushers * kEach) {
        if (!q.Take(area)) {
            q.Compact();
            std::this_thread::yield();
            continue;
        }
        const int t = CyqCommandQueue::Code(area);
        int32_t v[16];
        std::memcpy(v, area + 8, sizeof v);
        if (t >= kPushers || CyqCommandQueue::Length(area) != 72) {
            bTorn = true;
            break;
        }
        for (int k = 0; k < 16; ++k) bTorn |= v[k] != next[t];
        ++next[t];
        ++nTaken;
        if (nTaken % 64 == 0) q.Compact();
    }
    for (std::thread& th : threads) th.join();
    EXPECT_FALSE(bTorn);
    EXPECT_EQ(nTaken, kPushers * kEach);
    EXPECT_EQ(q.GetUsed(), 0);
}

} // namespace
