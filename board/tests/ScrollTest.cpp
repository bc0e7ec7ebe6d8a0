#include "board/actions/Scroll.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "board/core/KwfbCs.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/tests/SessionFixture.h"
#include "raster/KWFrameBuffer.h"

namespace {

constexpr DWORD kInk = 0xFF2080C0u;

DWORD At(const CKWFrameBuffer& b, int x, int y) { return b.GetBufferDWord()[size_t(y) * b.GetWidth() + x]; }

// The first and one-past-last inked x of row y, or {-1, -1}.
std::pair<int, int> InkedSpan(const CKWFrameBuffer& b, int y)
{
    int x0 = -1, x1 = -1;
    for (int x = 0; x < static_cast<int>(b.GetWidth()); ++x)
        if (At(b, x, y) != 0) {
            if (x0 < 0) x0 = x;
            x1 = x + 1;
        }
    return {x0, x1};
}

bool IsBlank(const CKWFrameBuffer& b)
{
    for (DWORD i = 0; i < b.GetWidth() * b.GetHeight(); ++i)
        if (b.GetBufferDWord()[i] != 0) return false;
    return true;
}

std::unique_ptr<CKWFrameBuffer> Item(int w, int h)
{
    auto p = std::make_unique<CKWFrameBuffer>(w, h, 1);
    p->ClearCol(kInk);
    return p;
}

// A right-to-left crawl over the whole width of a plane of the given size,
// with no frame state (interlaced, even lines first) unless one is given.
std::unique_ptr<CScroll> Crawl(CKwfbCs& plane, uint32_t nStart = 10, int32_t nSpeed = 4, CMioThread* pThread = nullptr)
{
    auto p = std::make_unique<CScroll>();
    p->SetThread(pThread);
    EXPECT_TRUE(p->SetUp(1, nSpeed, 1, nStart, 0, 0, static_cast<int32_t>(plane.GetWidth()),
                         static_cast<int32_t>(plane.GetHeight()), nullptr, &plane));
    return p;
}

bool Signalled(CKwEvent* p) { return p->Wait(0) == WAIT_OBJECT_0; }

} // namespace

TEST(Scroll, SetUpAndTracks)
{
    const struct {
        const char* what;
        int32_t nDirection, nSpeed, nInPixels, bandW, bandH, itemW, itemH;
        int32_t nDirOut, nSpeedOut, nSteps, nFrames, nLead, nAxis;
    } cases[] = {
        {"crawl", 1, 4, 1, 1920, 120, 800, 120, 1, 4, 681, 342, 100, -1},
        {"left to right", 0, 4, 1, 1920, 120, 800, 120, 0, 4, 681, 342, 100, 1},
        {"100 steps over 1920", 1, 100, 0, 1920, 120, 800, 120, 1, 19, 144, 74, 21, -1},
        {"unknown direction, speed 0", 7, 0, 1, 1920, 120, 800, 120, 1, 1, 2721, 1362, 400, -1},
        {"no steps", 1, 0, 0, 1920, 120, 800, 120, 1, 1, 2721, 1362, 400, -1},
        {"downwards", 2, 4, 1, 100, 1080, 100, 50, 2, 4, 283, 143, 6, 1},
        {"upwards, steps over the height", 3, 10, 0, 100, 1080, 100, 50, 3, 108, 11, 7, 0, -1},
    };
    CKwfbCs plane(1920, 1080);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CScroll s;
        ASSERT_TRUE(s.SetUp(c.nDirection, c.nSpeed, c.nInPixels, 0, 0, 0, c.bandW, c.bandH, nullptr, &plane));
        EXPECT_EQ(s.GetDirection(), c.nDirOut);
        EXPECT_EQ(s.GetSpeed(), c.nSpeedOut);
        EXPECT_EQ(s.GetArea(), c.bandW * c.bandH);
        auto pItem = Item(c.itemW, c.itemH);
        ASSERT_EQ(s.AddData(pItem.get()), 0);
        const CScrollSource& item = *s.GetItem(0);
        const bool bHorizontal = c.nDirOut < 2;
        EXPECT_EQ(bHorizontal ? item.m_nXSteps : item.m_nYSteps, c.nSteps);
        EXPECT_EQ(bHorizontal ? item.m_nXDir : item.m_nYDir, c.nAxis);
        EXPECT_EQ(bHorizontal ? item.m_nYSteps : item.m_nXSteps, 0);
        EXPECT_EQ(item.m_nFrames, c.nFrames);
        EXPECT_EQ(item.m_nLead, c.nLead);
        EXPECT_EQ(s.GetFrameCount(), static_cast<uint32_t>(c.nFrames));
    }
}

TEST(Scroll, BandsAreClippedToThePlane)
{
    CKwfbCs plane(1920, 1080);
    const struct { int32_t x, y, w, h; bool bOk; int32_t bx, by, bw, bh; } cases[] = {
        {1920, 0, 100, 100, false, 0, 0, 0, 0},
        {0, 1080, 100, 100, false, 0, 0, 0, 0},
        {-100, -10, 100, 100, false, 0, 0, 0, 0},
        {-100, -10, 400, 100, true, 0, 0, 300, 90},
        {1800, 1000, 400, 400, true, 1800, 1000, 120, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        CScroll s;
        EXPECT_EQ(s.SetUp(1, 4, 1, 0, c.x, c.y, c.w, c.h, nullptr, &plane), c.bOk);
        if (!c.bOk) continue;
        EXPECT_EQ(s.GetBandX(), c.bx);
        EXPECT_EQ(s.GetBandY(), c.by);
        EXPECT_EQ(s.GetBandWidth(), c.bw);
        EXPECT_EQ(s.GetBandHeight(), c.bh);
        EXPECT_EQ(s.GetTarget(), &plane);
    }
}

// 1920 wide, speed 4, an 800-wide item: each field draws at its own step,
// the strip erases the trail, the first frame shows nothing and the item
// has left the band at its last frame.
TEST(Scroll, InterlacedCrawlDrawsEachFieldAtItsStep)
{
    CKwfbCs plane(1920, 8);
    auto s = Crawl(plane);
    auto pItem = Item(800, 8);
    s->AddData(pItem.get());
    EXPECT_TRUE(s->Step(10));
    EXPECT_TRUE(IsBlank(plane));
    EXPECT_EQ(s->GetPlayMode(), 0);
    const struct { uint32_t nFrame; std::pair<int, int> even, odd; } checks[] = {
        {11, {1916, 1920}, {1912, 1920}},
        {110, {1124, 1920}, {1120, 1920}},
        {111, {1116, 1916}, {1112, 1912}},
        {349, {0, 12}, {0, 8}},
        {350, {0, 4}, {-1, -1}},
    };
    uint32_t f = 11;
    for (const auto& c : checks) {
        SCOPED_TRACE(c.nFrame);
        for (; f <= c.nFrame; ++f) s->Step(f);
        EXPECT_EQ(InkedSpan(plane, 2), c.even);
        EXPECT_EQ(InkedSpan(plane, 5), c.odd);
        EXPECT_EQ(s->GetPlayMode(), 1);
    }
    s->Step(351);
    EXPECT_TRUE(IsBlank(plane));
    EXPECT_EQ(s->GetItem(0)->m_nState.load(), 1);
    s->Step(352);
    EXPECT_EQ(s->GetItem(0)->m_nState.load(), 2);
    EXPECT_EQ(s->GetPlayMode(), 2);
    EXPECT_TRUE(IsBlank(plane));
}

// The gap strip erases only inside the band: a left-to-right crawl in a
// band that starts at x 100 leaves the plane left of it alone.
TEST(Scroll, TheTrailIsErasedInsideTheBandOnly)
{
    CKwfbCs plane(400, 4);
    plane.ClearCol(0xFF0000FFu);
    CScroll s;
    ASSERT_TRUE(s.SetUp(0, 4, 1, 0, 100, 0, 200, 4, nullptr, &plane));
    auto pItem = Item(50, 4);
    s.AddData(pItem.get());
    for (uint32_t f = 1; f < 40; ++f) s.Step(f);
    for (int x : {0, 50, 99, 300, 399}) EXPECT_EQ(At(plane, x, 0), 0xFF0000FFu) << x;
}

// Moving right or down, the whole item shows and its trail is erased.
TEST(Scroll, RightwardAndDownwardItemsShowWhole)
{
    for (const int32_t nDirection : {0, 2}) {
        SCOPED_TRACE(nDirection);
        const bool bDown = nDirection == 2;
        CKwfbCs plane(bDown ? 4 : 200, bDown ? 200 : 4);
        CScroll s;
        ASSERT_TRUE(s.SetUp(nDirection, 4, 1, 0, 0, 0, static_cast<int32_t>(plane.GetWidth()),
                            static_cast<int32_t>(plane.GetHeight()), nullptr, &plane));
        auto pItem = Item(bDown ? 4 : 40, bDown ? 40 : 4);
        s.AddData(pItem.get());
        for (uint32_t f = 1; f <= 12; ++f) s.Step(f);
        // b = 11: even lines at step 22 (far edge 84), odd at 23 (88).
        std::vector<int> inked;
        // Down the column only the even lines belong to the first field.
        for (int i = 0; i < 200; i += bDown ? 2 : 1)
            if (At(plane, bDown ? 0 : i, bDown ? i : 0) != 0) inked.push_back(i);
        ASSERT_FALSE(inked.empty());
        EXPECT_EQ(inked.front(), 44);
        EXPECT_EQ(inked.back(), bDown ? 82 : 83);
        EXPECT_EQ(inked.size(), bDown ? 20u : 40u);
    }
}

class ScrollOnAChannel : public CSessionTest {};

// Which lines each field writes: mode 0 even lines at step 2b and odd at
// 2b + 1, mode 1 the other way, mode 2 every line at step b.
TEST_F(ScrollOnAChannel, FieldModesChooseTheLinesOfEachStep)
{
    const struct { const char* what; SMvResolutionInfo r; int32_t nFieldMode; int nEven, nOdd; } cases[] = {
        {"1080i", Resolution1080i(), 0, 884, 880},
        {"odd lines first", {sizeof(SMvResolutionInfo), 1920, 1080, 10, 2, 5, 2}, 1, 880, 884},
        {"720p", Resolution720p(), 2, 1084, 1084},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMioSession* pSession = Session(0, c.r);
        ASSERT_NE(pSession, nullptr);
        CMioThread* t = pSession->GetMioThread();
        CKwfbCs& plane = *pSession->m_pPlanes[0];
        auto s = std::make_unique<CScroll>();
        s->SetThread(t);
        EXPECT_EQ(s->GetFieldMode(), c.nFieldMode);
        ASSERT_TRUE(s->SetUp(1, 4, 1, 10, 0, 0, 1280, 8, nullptr, &plane));
        EXPECT_EQ(s->GetTargetPlane(), 1);
        auto pItem = Item(400, 8);
        s->AddData(pItem.get());
        s->Step(10);
        s->Step(60);
        EXPECT_EQ(InkedSpan(plane, 2).first, c.nEven);
        EXPECT_EQ(InkedSpan(plane, 3).first, c.nOdd);
        EXPECT_TRUE(t->IsChanged());
        CloseRig();
    }
}

// Whole frames step once a frame, so an item gets N + 1 frames and is
// drawn through every step until it has left the band.
TEST_F(ScrollOnAChannel, ProgressiveItemsShowAllTheirSteps)
{
    CMioSession* pSession = Session(0, Resolution720p());
    ASSERT_NE(pSession, nullptr);
    CKwfbCs& plane = *pSession->m_pPlanes[0];
    auto s = std::make_unique<CScroll>();
    s->SetThread(pSession->GetMioThread());
    ASSERT_TRUE(s->SetUp(1, 4, 1, 10, 0, 0, 1280, 8, nullptr, &plane));
    auto pItem = Item(400, 8);
    s->AddData(pItem.get());
    ASSERT_EQ(s->GetItem(0)->m_nXSteps, 421);
    ASSERT_EQ(s->GetItem(0)->m_nFrames, 422);
    for (uint32_t f = 10; f <= 430; ++f) s->Step(f);
    EXPECT_EQ(InkedSpan(plane, 0), (std::pair<int, int> {0, 4}));
    EXPECT_EQ(InkedSpan(plane, 1), (std::pair<int, int> {0, 4}));
    EXPECT_EQ(s->GetItem(0)->m_nState.load(), 1);
    s->Step(431);
    s->Step(432);
    EXPECT_EQ(s->GetItem(0)->m_nState.load(), 2);
    EXPECT_TRUE(Signalled(s->GetEndDispEvent()));
    EXPECT_TRUE(IsBlank(plane));
}

// Copy mode starts an item in the frame the one before it is done;
// reference mode the interval plus the previous lead after it started.
TEST(Scroll, QueueModesStartTheNextItem)
{
    const struct { int32_t nMode; uint32_t nInterval; int32_t nSecondStart; } cases[] = {
        {0, 30, 13},          // the first is done at b = 12
        {1, 30, 1 + 2 + 30},  // lead 16 / 8
        {1, 5, 1 + 2 + 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.nMode << " " << c.nInterval);
        CKwfbCs plane(64, 4);
        auto s = Crawl(plane, 1);
        EXPECT_TRUE(s->SetScrollMode(c.nMode));
        EXPECT_TRUE(s->SetDispInterval(c.nInterval));
        auto a = Item(16, 4), b = Item(16, 4);
        s->AddData(a.get());
        s->AddData(b.get());
        ASSERT_EQ(s->GetItem(0)->m_nFrames, 12);
        int32_t nFirstDone = -1;
        for (uint32_t f = 1; f < 60; ++f) {
            s->Step(f);
            if (nFirstDone < 0 && s->GetItem(0)->m_nState.load() == 2) nFirstDone = static_cast<int32_t>(f);
        }
        EXPECT_EQ(s->GetItem(0)->m_nStart, 1);
        EXPECT_EQ(nFirstDone, 13);
        EXPECT_EQ(s->GetItem(1)->m_nStart, c.nSecondStart);
    }
    CKwfbCs plane(64, 4);
    auto s = Crawl(plane, 1);
    auto a = Item(16, 4);
    s->AddData(a.get());
    s->Step(1);
    s->Step(2);
    EXPECT_FALSE(s->SetScrollMode(1));
    EXPECT_FALSE(s->SetDispInterval(3));
    EXPECT_EQ(s->GetScrollMode(), 0);
    EXPECT_EQ(s->GetDispInterval(), 30u);
}

// Only done items go; every item that is done stays done until the queue
// restarts, and the info numbers count the items removed.
TEST(Scroll, DoneItemsAreDeletedAndNumbersContinue)
{
    CKwfbCs plane(64, 4);
    auto s = Crawl(plane, 1);
    std::vector<std::unique_ptr<CKWFrameBuffer>> items;
    for (int n = 0; n < 3; ++n) {
        items.push_back(Item(16, 4));
        EXPECT_EQ(s->AddData(items.back().get()), n);
    }
    EXPECT_EQ(s->GetFrameCount(), 36u);
    int32_t nFirst = 0, nLast = 0;
    for (uint32_t f = 1; f <= 14; ++f) s->Step(f);
    s->GetScrollInfo(&nFirst, &nLast);
    EXPECT_EQ(std::make_pair(nFirst, nLast), std::make_pair(1, 1));
    EXPECT_FALSE(s->DelData(1));
    EXPECT_FALSE(s->DelData(3));
    EXPECT_FALSE(s->DelData(-1));
    for (uint32_t f = 15; f <= 27; ++f) s->Step(f);
    EXPECT_EQ(s->GetItem(1)->m_nState.load(), 2);
    EXPECT_TRUE(s->DelData(1));
    EXPECT_TRUE(s->DelData(0));
    EXPECT_EQ(s->GetItemCount(), 1);
    EXPECT_EQ(s->GetFrameCount(), 12u);
    s->GetScrollInfo(&nFirst, &nLast);
    EXPECT_EQ(std::make_pair(nFirst, nLast), std::make_pair(2, 2));
    EXPECT_EQ(*static_cast<int32_t*>(s->GetDebugPtr()), 25);
    EXPECT_TRUE(s->ClearData());
    EXPECT_EQ(s->GetDebugPtr(), nullptr);
    s->GetScrollInfo(&nFirst, &nLast);
    EXPECT_EQ(std::make_pair(nFirst, nLast), std::make_pair(-1, -1));
    EXPECT_EQ(s->GetFrameCount(), 0u);
}

TEST(Scroll, RestartsReturnEveryItemToWaiting)
{
    CKwfbCs plane(64, 4);
    auto s = Crawl(plane, 5);
    auto a = Item(16, 4), b = Item(16, 4);
    s->AddData(a.get());
    s->AddData(b.get());
    for (uint32_t f = 5; f <= 20; ++f) s->Step(f);
    ASSERT_EQ(s->GetItem(1)->m_nState.load(), 1);
    s->Step(0);
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(s->GetItem(n)->m_nState.load(), 0);
        EXPECT_EQ(s->GetItem(n)->m_nStart, -1);
    }
    for (uint32_t f = 5; f <= 20; ++f) s->Step(f);
    // After a stop every item counts as done until the next step.
    EXPECT_TRUE(s->Stop());
    EXPECT_EQ(s->GetPlayMode(), 2);
    EXPECT_TRUE(s->SetScrollMode(1));
    EXPECT_TRUE(s->DelData(1));
    EXPECT_TRUE(s->Start());
    EXPECT_EQ(s->GetPlayMode(), 0);
    s->Step(30);
    EXPECT_EQ(s->GetItem(0)->m_nStart, 30);
    EXPECT_EQ(s->GetItem(0)->m_nState.load(), 1);
}

// Each item signals start and end of display once; add-enable comes once
// the last item's trailing edge is inside the band, and with an empty
// queue.
TEST(Scroll, EventsPerItem)
{
    CKwfbCs plane(64, 4);
    auto s = Crawl(plane, 1);
    s->Step(1);
    EXPECT_TRUE(Signalled(s->GetAddEnableEvent()));
    auto a = Item(16, 4), b = Item(40, 4);
    s->AddData(a.get());
    s->AddData(b.get());
    int nStarts = 0, nEnds = 0;
    std::vector<uint32_t> adds;
    for (uint32_t f = 2; f < 60; ++f) {
        s->Step(f);
        nStarts += Signalled(s->GetStartDispEvent());
        nEnds += Signalled(s->GetEndDispEvent());
        if (Signalled(s->GetAddEnableEvent())) adds.push_back(f);
        if (f == 14) {
            EXPECT_EQ(nStarts, 2);
        }
    }
    EXPECT_EQ(nStarts, 2);
    EXPECT_EQ(nEnds, 2);
    // The second item starts at 14; its 40 pixels are inside the band once
    // 2b + 1 - 1 steps of 4 pass 40, at b = 6 or later.
    ASSERT_FALSE(adds.empty());
    EXPECT_EQ(adds.front(), 14u + 6u);
}
