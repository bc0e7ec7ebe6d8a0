#include "platform/FrameBlocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

int64_t s_nNow = 0;
int64_t TestNow() { return s_nNow; }

} // namespace

// Freed frame-sized blocks serve the next blocks of about their size for a
// second, within the limit; small blocks, blocks far larger than asked for
// and blocks kept too long go back to the heap.
TEST(FrameBlocks, FreedFramesServeTheNextForASecond)
{
    constexpr size_t kFrame = size_t(1920) * 1080 * 4;
    KwFrameBlocksSetForTest(&TestNow, 3 * kFrame + 3 * 4096);
    s_nNow = 1000;
    void* a = KwFrameBlockAlloc(kFrame);
    void* small = KwFrameBlockAlloc(4096);
    ASSERT_TRUE(a && small);
    static_cast<char*>(a)[kFrame - 1] = 1;
    KwFrameBlockFree(small);
    EXPECT_EQ(KwFrameBlocksKept(), 0u) << "a small block is not kept";
    KwFrameBlockFree(a);
    EXPECT_GE(KwFrameBlocksKept(), kFrame);
    void* b = KwFrameBlockAlloc(kFrame / 2);
    EXPECT_GE(KwFrameBlocksKept(), kFrame) << "a frame is not given for half of one";
    EXPECT_EQ(KwFrameBlockAlloc(kFrame), a) << "a freed frame serves the next";
    EXPECT_EQ(KwFrameBlocksKept(), 0u);
    KwFrameBlockFree(a);
    s_nNow += 1000;
    EXPECT_GE(KwFrameBlocksKept(), kFrame) << "kept for a second";
    s_nNow += 1;
    EXPECT_EQ(KwFrameBlocksKept(), 0u) << "and no longer";

    // Over the limit, freed blocks go back at once.
    std::vector<void*> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(KwFrameBlockAlloc(kFrame));
    for (void* p : frames) KwFrameBlockFree(p);
    const size_t nKept = KwFrameBlocksKept();
    EXPECT_GE(nKept, 3 * kFrame);
    EXPECT_LT(nKept, 4 * kFrame);
    KwFrameBlockFree(b);
    KwFrameBlocksSetForTest(nullptr, 0);
    EXPECT_EQ(KwFrameBlocksKept(), 0u);
}

// A zeroed block is zero whether it is fresh or one written and freed; a
// container's pages come and go through the same blocks.
TEST(FrameBlocks, ZeroedBlocksAndContainers)
{
    constexpr size_t kFrame = size_t(2) << 20;
    KwFrameBlocksSetForTest(&TestNow, 0);
    for (size_t n : {size_t(100), kFrame}) {
        auto* p = static_cast<unsigned char*>(KwFrameBlockAlloc(n));
        ASSERT_TRUE(p);
        std::memset(p, 0xAB, n);
        KwFrameBlockFree(p);
        auto* q = static_cast<unsigned char*>(KwFrameBlockAlloc(n, true));
        ASSERT_TRUE(q);
        if (n == kFrame) {
            EXPECT_EQ(q, p) << "the written block comes back";
        }
        size_t nNonZero = 0;
        for (size_t i = 0; i < n; ++i) nNonZero += q[i] != 0;
        EXPECT_EQ(nNonZero, 0u) << n;
        KwFrameBlockFree(q);
    }
    const uint32_t* pOld = nullptr;
    {
        std::vector<uint32_t, KwFrameAllocator<uint32_t>> pages(kFrame / 4, 7u);
        pOld = pages.data();
    }
    EXPECT_GE(KwFrameBlocksKept(), kFrame);
    std::vector<uint32_t, KwFrameAllocator<uint32_t>> next(kFrame / 4);
    EXPECT_EQ(next.data(), pOld);
    EXPECT_EQ(next[0], 0u);
    next.clear();
    next.shrink_to_fit();
    KwFrameBlocksSetForTest(nullptr, 0);
}
