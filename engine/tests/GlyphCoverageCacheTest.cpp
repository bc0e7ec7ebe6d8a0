// The kept glyph coverage: a kept glyph gives the bytes, box and ink box a
// fresh drawing gives; memory stays inside the budget; the lock keeps
// every other caller out.

#include "engine/primitives/GlyphCoverageCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "engine/primitives/CharDevice.h"
#include "engine/primitives/DrawChar.h"

namespace {

CKWGlyphCoverageCache::CKey KeyOf(UINT uChar)
{
    CKWGlyphCoverageCache::CKey key;
    key.uChar = uChar;
    key.nFactor = 16;
    return key;
}

// A w x h coverage filled with v, placed at (dx, dy).
CKWGlyphCoverageCache::CValue ValueOf(LONG w, LONG h, BYTE v, LONG dx = 0, LONG dy = 0)
{
    CKWGlyphCoverageCache::CValue value;
    value.gray.Create(w, h);
    std::memset(value.gray.m_pData, v, value.gray.m_dwSize);
    value.nDx = dx;
    value.nDy = dy;
    value.nRasterWidth = w * 16;
    value.nRasterHeight = h * 16;
    return value;
}

struct CDrawn {
    std::vector<BYTE> bytes;
    LONG w = 0, h = 0, line = 0;
    CBox box;
    tagDBLRECT ink{};
    double nextX = 0, nextY = 0;
};

CDrawn Draw(const std::function<void(CDrawChar&)>& set, IKWCharDevice* pDevice)
{
    CDrawChar ch;
    ch.SetFontName(u"ＭＳ ゴシック");
    ch.SetCharDevice(pDevice);
    set(ch);
    CDrawn d;
    if (ch.CreateChar(0) != 1) return d;
    const CKWGrayBitmap* pGray = ch.GetBodyGray();
    d.bytes.assign(pGray->m_pData, pGray->m_pData + pGray->m_dwSize);
    d.w = pGray->m_nWidth, d.h = pGray->m_nHeight, d.line = LONG(pGray->m_dwLineByte);
    d.box = ch.GetBodyEria();
    d.ink = ch.GetInkBox();
    d.nextX = ch.GetNextBaseX(), d.nextY = ch.GetNextBaseY();
    return d;
}

void ExpectSame(const CDrawn& a, const CDrawn& b)
{
    EXPECT_EQ(a.w, b.w);
    EXPECT_EQ(a.h, b.h);
    EXPECT_EQ(a.line, b.line);
    EXPECT_TRUE(a.bytes == b.bytes);
    EXPECT_EQ(a.box.x, b.box.x);
    EXPECT_EQ(a.box.y, b.box.y);
    EXPECT_EQ(a.box.width, b.box.width);
    EXPECT_EQ(a.box.height, b.box.height);
    EXPECT_EQ(a.ink.left, b.ink.left);
    EXPECT_EQ(a.ink.top, b.ink.top);
    EXPECT_EQ(a.ink.right, b.ink.right);
    EXPECT_EQ(a.ink.bottom, b.ink.bottom);
    EXPECT_EQ(a.nextX, b.nextX);
    EXPECT_EQ(a.nextY, b.nextY);
}

} // namespace

TEST(GlyphCoverageCache, KeptGlyphsMatchFreshDrawings)
{
    // A device handed in is never kept for, so it draws each glyph afresh.
    const struct { const char* what; std::function<void(CDrawChar&)> set; } cases[] = {
        {"sub-pixel place", [](CDrawChar& c) { c.SetChar(u'あ'); c.SetBasePos(100.3, 80.6); }},
        {"another phase", [](CDrawChar& c) { c.SetChar(u'あ'); c.SetBasePos(100.7, 80.1); }},
        {"whole pixels", [](CDrawChar& c) { c.SetChar(u'A'); c.SetTextDrawMode(0); c.SetBasePos(50.5, 60.4); }},
        {"proportional", [](CDrawChar& c) { c.SetChar(u'i'); c.SetPropMode(1); c.SetBasePos(10.25, 40); }},
        {"proportional whole pixels",
         [](CDrawChar& c) { c.SetChar(u'l'); c.SetPropMode(1); c.SetTextDrawMode(0); c.SetBasePos(10, 40); }},
        {"vertical, mirrored", [](CDrawChar& c) { c.SetChar(u'字'); c.SetDir(1); c.SetMirror(1); c.SetBasePos(30.5, 9); }},
        {"turned and sheared", [](CDrawChar& c) { c.SetChar(u'B'); c.SetEscapement(300); c.SetMatrix(1, 0, 0.3, 0); c.SetBasePos(70, 70); }},
        {"board clip", [](CDrawChar& c) { c.SetChar(u'.'); c.SetBoardClip(1); c.SetBasePos(12.5, 30.5); }},
    };
    CKWGlyphCoverageCache& cache = CKWGlyphCoverageCache::Shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWGdiCharDevice device;
        const CDrawn fresh = Draw(c.set, &device);
        ASSERT_FALSE(fresh.bytes.empty());
        cache.Clear();
        const auto s0 = cache.GetStats();
        const CDrawn missed = Draw(c.set, nullptr);
        const CDrawn kept = Draw(c.set, nullptr);
        const auto s1 = cache.GetStats();
        EXPECT_EQ(s1.nMisses - s0.nMisses, 1u);
        EXPECT_EQ(s1.nHits - s0.nHits, 1u);
        ExpectSame(fresh, missed);
        ExpectSame(fresh, kept);
    }
    // The same glyph a whole pixel further is the same coverage moved.
    const auto at = [](double x, double y) {
        return [=](CDrawChar& c) { c.SetChar(u'あ'); c.SetBasePos(x, y); };
    };
    cache.Clear();
    const CDrawn a = Draw(at(100.3, 80.6), nullptr);
    const auto s0 = cache.GetStats();
    const CDrawn b = Draw(at(103.3, 78.6), nullptr);
    EXPECT_EQ(cache.GetStats().nHits - s0.nHits, 1u);
    EXPECT_TRUE(a.bytes == b.bytes);
    EXPECT_EQ(b.box.x - a.box.x, 3);
    EXPECT_EQ(b.box.y - a.box.y, -2);
}

TEST(GlyphCoverageCache, LeastRecentlyUsedGoFirstWithinTheBudget)
{
    // Each value costs its 1600 pixels and the entry's fixed overhead,
    // so three fit and a fourth pushes out the one used least recently.
    CKWGlyphCoverageCache cache(3 * (1600 + 384));
    for (UINT c = 1; c <= 3; ++c) cache.Insert(KeyOf(c), ValueOf(40, 40, BYTE(c), LONG(c), -LONG(c)));
    CKWGlyphCoverageCache::CValue out;
    ASSERT_TRUE(cache.Lookup(KeyOf(1), out));
    EXPECT_EQ(out.gray.m_pData[0], 1);
    EXPECT_EQ(out.nDx, 1);
    EXPECT_EQ(out.nDy, -1);
    EXPECT_EQ(out.nRasterWidth, 640);
    cache.Insert(KeyOf(4), ValueOf(40, 40, 4));
    EXPECT_FALSE(cache.Lookup(KeyOf(2), out));
    for (UINT c : {1u, 3u, 4u}) {
        ASSERT_TRUE(cache.Lookup(KeyOf(c), out));
        EXPECT_EQ(out.gray.m_pData[1599], BYTE(c));
    }
    EXPECT_EQ(cache.GetStats().nEntries, 3u);
    EXPECT_LE(cache.GetStats().nBytes, 3u * (1600 + 384));

    // A key stored again replaces its value; one larger than the whole
    // budget is not kept at all.
    cache.Insert(KeyOf(3), ValueOf(20, 20, 9));
    ASSERT_TRUE(cache.Lookup(KeyOf(3), out));
    EXPECT_EQ(out.gray.m_nWidth, 20);
    cache.Insert(KeyOf(5), ValueOf(100, 100, 5));
    EXPECT_FALSE(cache.Lookup(KeyOf(5), out));
    // Keys differing in one field, doubles included, are different glyphs.
    CKWGlyphCoverageCache::CKey k = KeyOf(1);
    k.nScaleX = 1;
    EXPECT_FALSE(cache.Lookup(k, out));
    cache.Clear();
    EXPECT_EQ(cache.GetStats().nBytes, 0u);
    EXPECT_FALSE(cache.Lookup(KeyOf(1), out));
}

TEST(GlyphCoverageCache, NobodyGetsInWhileTheLockIsHeld)
{
    CKWGlyphCoverageCache cache(1 << 20);
    cache.Insert(KeyOf(1), ValueOf(8, 8, 1));
    const std::function<void()> calls[] = {
        [&] { CKWGlyphCoverageCache::CValue out; cache.Lookup(KeyOf(1), out); },
        [&] { cache.Insert(KeyOf(2), ValueOf(8, 8, 2)); },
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

TEST(GlyphCoverageCache, ThreadsShareTheCacheWithoutLosingAGlyph)
{
    // Four threads store and read back glyphs of their own and shared
    // ones, released together, under a budget that keeps evicting.
    constexpr int kThreads = 4, kRounds = 300;
    CKWGlyphCoverageCache cache(24 * (256 + 384));
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    std::vector<int> wrong(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int r = 0; r < kRounds; ++r) {
                const UINT c = UINT(r % 2 ? t * 1000 + r % 40 : r % 16);
                const BYTE v = BYTE(c * 7 + 1);
                cache.Insert(KeyOf(c), ValueOf(16, 16, v));
                CKWGlyphCoverageCache::CValue out;
                if (cache.Lookup(KeyOf(c), out) &&
                    (out.gray.m_nWidth != 16 || out.gray.m_pData[0] != v || out.gray.m_pData[255] != v))
                    ++wrong[size_t(t)];
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[size_t(t)], 0);
    const auto stats = cache.GetStats();
    EXPECT_LE(stats.nBytes, size_t(24 * (256 + 384)));
    EXPECT_EQ(stats.nBytes, stats.nEntries * (256 + 384));
}
