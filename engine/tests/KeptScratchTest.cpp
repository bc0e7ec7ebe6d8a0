// The scratch frame kept between save pictures: one taker at a time, and
// every save picture hands it back cleared, so the next picture starts
// from nothing.

#include "engine/layers/KeptScratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <thread>
#include <vector>

#include "engine/tests/LayerDocFixture.h"
#include "raster/KWFrameBuffer.h"

namespace {

bool AllZero(const CKWFrameBuffer& fb)
{
    const DWORD* p = fb.GetBufferDWord();
    return std::all_of(p, p + size_t(fb.GetWidth()) * fb.GetHeight(), [](DWORD v) { return v == 0; });
}

} // namespace

TEST(KeptScratch, OneTakerAndOneKeptFrame)
{
    CKWKeptScratch::Take(1, 1);  // whatever an earlier test left
    auto a = CKWKeptScratch::Take(40, 30);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->IsBuffer());
    ASSERT_EQ(a->CreateFrameBuffer(40, 30, 1), 0);
    CKWFrameBuffer* pA = a.get();
    CKWKeptScratch::Give(std::move(a));
    // Taken, it is nobody else's until given back.
    auto b = CKWKeptScratch::Take(40, 30);
    EXPECT_EQ(b.get(), pA);
    auto c = CKWKeptScratch::Take(40, 30);
    EXPECT_NE(c.get(), pA);
    EXPECT_TRUE(c->IsBuffer());
    // One frame is kept; an empty one never is.
    ASSERT_EQ(c->CreateFrameBuffer(40, 30, 1), 0);
    CKWKeptScratch::Give(std::move(b));
    CKWKeptScratch::Give(std::move(c));
    EXPECT_EQ(CKWKeptScratch::Take(40, 30).get(), pA);
    CKWKeptScratch::Give(std::make_unique<CKWFrameBuffer>());
    EXPECT_TRUE(CKWKeptScratch::Take(40, 30)->IsBuffer());
    // Another size gets a frame of its own.
    auto d = CKWKeptScratch::Take(40, 30);
    d->CreateFrameBuffer(40, 30, 1);
    CKWKeptScratch::Give(std::move(d));
    EXPECT_TRUE(CKWKeptScratch::Take(41, 30)->IsBuffer());
}

TEST(KeptScratch, SavePicturesLeaveItClearedForTheNext)
{
    // Two documents with blocks in different places, each saved twice in
    // turn: every picture is the one its own document gives first.
    CLayerCtrl left, right;
    MakeDocument(left, 2, 64, 32);
    MakeDocument(right, 1, 64, 32);
    left.GetLayer(0)->AddObject(Block(4, 2, 2, 10, 10, 0xFF0000FF));
    left.GetLayer(1)->AddObject(Block(4, 6, 20, 30, 8, 0x80FF0000));
    right.GetLayer(0)->AddObject(Block(4, 40, 4, 20, 20, 0xFF00FF00));
    std::vector<DWORD> first[2];
    for (int round = 0; round < 2; ++round) {
        int i = 0;
        for (CLayerCtrl* doc : {&left, &right}) {
            SCOPED_TRACE(i);
            CKWFrameBuffer out;
            ASSERT_EQ(doc->MakeCompositeSaveFBuffer2(&out, 1, 0, 0), 1);
            std::vector<DWORD> px(out.GetBufferDWord(), out.GetBufferDWord() + 64 * 32);
            if (round == 0) first[i] = px;
            else EXPECT_TRUE(px == first[i]);
            auto kept = CKWKeptScratch::Take(64, 32);
            ASSERT_TRUE(kept);
            ASSERT_FALSE(kept->IsBuffer());
            EXPECT_TRUE(AllZero(*kept));
            CKWKeptScratch::Give(std::move(kept));
            ++i;
        }
    }
    EXPECT_NE(first[0], first[1]);
}

TEST(KeptScratch, ThreadsNeverHoldTheSameFrame)
{
    // Each thread marks the frame it holds and finds its own mark alone
    // on it until it clears the mark and gives the frame back.
    constexpr int kThreads = 4, kRounds = 2000;
    std::latch start(kThreads);
    std::vector<int> shared(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int r = 0; r < kRounds; ++r) {
                auto fb = CKWKeptScratch::Take(4, 4);
                if (!fb) continue;
                if (fb->IsBuffer()) fb->CreateFrameBuffer(4, 4, 1);
                DWORD* p = fb->GetBufferDWord();
                if (p[0] != 0) ++shared[size_t(t)];
                p[0] = DWORD(t + 1);
                for (int k = 0; k < 16; ++k)
                    if (p[k] != (k == 0 ? DWORD(t + 1) : 0)) ++shared[size_t(t)];
                p[0] = 0;
                CKWKeptScratch::Give(std::move(fb));
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(shared[size_t(t)], 0);
}
