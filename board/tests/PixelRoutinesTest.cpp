/*
 * Checks the routines that blend a pixel row with its right neighbour and multiply a key by a
 * mask. The scalar and vector paths round differently, so each is compared with a reference of its
 * own, and the vector results only where HasVectorPath says there is such a path. The later tests
 * go through the public calls, which choose a path by the SIMD level found at run time. That level
 * is shared by the whole process, so a test that depends on it forgets or detects it first.
 */
#include "board/core/PixelRoutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Row = std::vector<uint32_t>;

// The routines take bytes, so every row length passed along with this pointer is four times the
// pixel count.
BYTE* Bytes(Row& r) { return reinterpret_cast<BYTE*>(r.data()); }

// Channel 0 is the lowest byte and channel 3 the key in the top byte.
uint32_t Ch(uint32_t p, int c) { return (p >> (8 * c)) & 0xFF; }

// The two rules, written from their definitions.
uint32_t MaskScalar(uint32_t p, uint32_t m)
{
    // Integer division drops the fraction: a key of 150 under a mask of 100 gives 15000 / 255 =
    // 58, where the vector rule gives 59.
    const uint32_t a = m >> 24;
    return a == 255 ? p : (p & 0xFFFFFF) | ((p >> 24) * a / 255) << 24;
}
uint32_t MaskVector(uint32_t p, uint32_t m)
{
    // The mask is divided by 255 before the key is multiplied in, and the product is rounded to
    // the nearest value: 150 under 100 is 58.8 and becomes 59. Keep this order of float steps,
    // since the test asks for exact equality.
    const float f = static_cast<float>(m >> 24) / 255.0f * static_cast<float>(p >> 24);
    return (p & 0xFFFFFF) | static_cast<uint32_t>(std::nearbyint(f)) << 24;
}
uint32_t BlendScalar(uint32_t own, uint32_t right, float t)
{
    // Both weights are cut to whole numbers, so they can add up to 254: a fraction of 0.25 gives
    // 63 and 191. Blended pixels can therefore come out one darker than their sources.
    const uint32_t a = static_cast<uint32_t>(t * 255), b = static_cast<uint32_t>((1 - t) * 255);
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) out |= ((a * Ch(right, c) + b * Ch(own, c)) / 255) << (8 * c);
    return out;
}
uint32_t BlendVector(uint32_t own, uint32_t right, float t)
{
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        // Float weights add up to 1, so two equal channels keep their value here, unlike in the
        // scalar rule.
        const float v = (1.0f - t) * static_cast<float>(Ch(own, c)) + t * static_cast<float>(Ch(right, c));
        out |= static_cast<uint32_t>(std::nearbyint(v)) << (8 * c);
    }
    return out;
}

// The caller's generator has a fixed seed, so a failing row comes back with the same pixels on the
// next run.
Row Random(size_t n, std::mt19937& rng)
{
    Row r(n);
    for (auto& v : r) v = rng();
    return r;
}

} // namespace

TEST(PixelRoutines, EachPathFollowsItsOwnRule)
{
    std::mt19937 rng(11);
    // Short lengths on both sides of 4 and 8 leave rests of different sizes after a group of
    // pixels; 1 has no neighbour at all, and 1920 is a full line.
    for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 33, 1920}) {
        SCOPED_TRACE(n);
        const Row src = Random(n, rng), mask = Random(n, rng);
        for (float t : {0.0f, 0.25f, 0.5f, 0.7f, 1.0f}) {
            Row scalar = src, vector = src;
            // Source and destination are the same row, so each right neighbour must be read before
            // it is overwritten; the check below uses the untouched src.
            kw_pixels::BlendRowWithNextScalar(Bytes(scalar), Bytes(scalar), 4 * n, t);
            kw_pixels::BlendRowWithNextVector(Bytes(vector), Bytes(vector), 4 * n, t);
            for (int i = 0; i < n; ++i) {
                // The last pixel has no right neighbour and must come through unchanged, whatever
                // the fraction.
                const bool bLast = i == n - 1;
                ASSERT_EQ(scalar[i], bLast ? src[i] : BlendScalar(src[i], src[i + 1], t)) << i << " t " << t;
                // The vector call is made on each machine, but its result is compared only where a
                // vector path exists.
                if (kw_pixels::HasVectorPath()) {
                    ASSERT_EQ(vector[i], bLast ? src[i] : BlendVector(src[i], src[i + 1], t)) << i << " t " << t;
                }
            }
        }
        Row scalar(n), vector(n);
        Row colour = src;
        kw_pixels::MultiplyKeyRowScalar(Bytes(scalar), Bytes(colour), reinterpret_cast<const BYTE*>(mask.data()), 4 * n);
        kw_pixels::MultiplyKeyRowVector(Bytes(vector), Bytes(colour), reinterpret_cast<const BYTE*>(mask.data()), 4 * n);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(scalar[i], MaskScalar(src[i], mask[i])) << i;
            if (kw_pixels::HasVectorPath()) {
                ASSERT_EQ(vector[i], MaskVector(src[i], mask[i])) << i;
            }
        }
    }
}

TEST(PixelRoutines, EdgesOfTheRules)
{
    // Two full pixels blended by a half: the scalar weights lose one.
    Row two = {0xFFFFFFFF, 0xFFFFFFFF};
    Row s = two, v = two;
    kw_pixels::BlendRowWithNextScalar(Bytes(s), Bytes(s), 8, 0.5f);
    kw_pixels::BlendRowWithNextVector(Bytes(v), Bytes(v), 8, 0.5f);
    // 0.5 * 255 is cut to 127 for both weights, and (127 + 127) * 255 / 255 is 254, or 0xFE.
    EXPECT_EQ(s[0], 0xFEFEFEFEu);
    if (kw_pixels::HasVectorPath()) {
        EXPECT_EQ(v[0], 0xFFFFFFFFu);
    }

    // Fraction 0 keeps the row, 1 shifts it left and keeps the last pixel.
    const Row row = {0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10, 0x11121314, 0x15161718};
    // 24 bytes are the six pixels of the row. At fraction 1 the last value appears twice, once
    // shifted and once kept.
    for (auto fn : {&kw_pixels::BlendRowWithNextScalar, &kw_pixels::BlendRowWithNextVector}) {
        Row r0 = row, r1 = row;
        fn(Bytes(r0), Bytes(r0), 24, 0.0f);
        fn(Bytes(r1), Bytes(r1), 24, 1.0f);
        EXPECT_EQ(r0, row);
        EXPECT_EQ(r1, (Row {row[1], row[2], row[3], row[4], row[5], row[5]}));
    }
    // A mask key of 255 keeps the pixel on both paths.
    const Row pixels = {0x80123456, 0x01ABCDEF, 0xFF000000, 0x7F7F7F7F, 0x00FFFFFF};
    // The mask's colour bytes are 0, so the test also shows that only its key has an effect.
    const Row full(5, 0xFF000000);
    for (auto fn : {&kw_pixels::MultiplyKeyRowScalar, &kw_pixels::MultiplyKeyRowVector}) {
        Row r = pixels;
        fn(Bytes(r), Bytes(r), reinterpret_cast<const BYTE*>(full.data()), 20);
        EXPECT_EQ(r, pixels);
    }
}

TEST(PixelRoutines, FirstCallDetectsAndTakesTheScalarPath)
{
    // Puts the process back to a state where no level is known, so the next blend is a first call.
    kw_pixels::ForgetSimdLevel();
    Row r = {0xFFFFFFFF, 0xFFFFFFFF};
    BlendRowWithNext(Bytes(r), Bytes(r), 8, 0.5f);
    // 0xFE is the mark of the scalar rule; the vector rule would give 0xFF for the same two
    // pixels.
    EXPECT_EQ(r[0], 0xFEFEFEFEu);
    const int nLevel = DetectSimdLevel();
    EXPECT_GE(nLevel, 0);
    EXPECT_LE(nLevel, 6);
    r = {0xFFFFFFFF, 0xFFFFFFFF};
    BlendRowWithNext(Bytes(r), Bytes(r), 8, 0.5f);
    // With the level known, the same blend takes the vector path from level 4 up and stays scalar
    // below that.
    EXPECT_EQ(r[0], kw_pixels::HasVectorPath() && nLevel >= 4 ? 0xFFFFFFFFu : 0xFEFEFEFEu);
}

TEST(PixelRoutines, KeyMaskRegions)
{
    // Settles the level first, so the calls below do not depend on which test ran before.
    DetectSimdLevel();
    constexpr int W = 100, H = 100;
    // Mask key = column, destination key 255: the result key is the mask's.
    Row mask(W * H), dst(W * H, 0xFF404040);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) mask[y * W + x] = static_cast<uint32_t>(x) << 24;
    // The mask lies 10 pixels to the left, so destination column x meets mask column x + 10:
    // column 0 gets key 10 and column 89 gets 99. Columns 90 to 99 lie past the mask's edge and
    // keep 255.
    ASSERT_TRUE(ApplyKeyMask(Bytes(dst), W, H, reinterpret_cast<const BYTE*>(mask.data()), W, H, -10, 0, 0, 0, W, H));
    for (int x = 0; x < W; ++x) {
        const uint32_t nKey = dst[50 * W + x] >> 24;
        EXPECT_EQ(nKey, x < 90 ? static_cast<uint32_t>(x + 10) : 255u) << x;
    }
    // Each offset puts the region just past an edge, without a single shared pixel; 99 would still
    // overlap by one.
    const struct { const char* what; LONG x, y; } outside[] = {{"right", 100, 0}, {"below", 0, 100}, {"far left", -100, 0}};
    for (const auto& c : outside) {
        SCOPED_TRACE(c.what);
        Row before(W * H, 0xFF404040), after = before;
        EXPECT_FALSE(ApplyKeyMask(Bytes(after), W, H, reinterpret_cast<const BYTE*>(mask.data()), W, H, c.x, c.y, 0, 0, W, H));
        // A refused call must leave the pixels as they were, not only answer false.
        EXPECT_EQ(after, before);
        // For the far left row the blend gets 200, past the right edge, instead of the negative
        // offset.
        EXPECT_FALSE(BlendFieldRows(2, Bytes(after), W, H, c.x < 0 ? 200 : c.x, c.y, W, H, 0.5f));
        EXPECT_EQ(after, before);
    }
    EXPECT_FALSE(ApplyKeyMask(nullptr, W, H, reinterpret_cast<const BYTE*>(mask.data()), W, H, 0, 0, 0, 0, W, H));
}

TEST(PixelRoutines, FieldRowSelection)
{
    constexpr int W = 4, H = 10;
    // Each row a ramp, so a blend changes every selected row.
    Row pixels(W * H);
    // The columns hold 0, 40, 80 and 120, so a shift by one pixel gives 40, 80, 120 and 120 and is
    // visible in each row it touches.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) pixels[y * W + x] = 0x01010101u * static_cast<uint32_t>(x * 40);
    // The region covers rows 3 to 7. Selector 0 takes the even rows and 1 the odd ones, counted
    // from the top of the picture and not of the region: row 3, the region's first, belongs to
    // selector 1. Selector 2 takes all five.
    const struct { int nSelector; std::vector<int> rows; } cases[] = {
        {0, {4, 6}}, {1, {3, 5, 7}}, {2, {3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nSelector);
        Row r = pixels;
        ASSERT_TRUE(BlendFieldRows(c.nSelector, Bytes(r), W, H, 0, 3, W, 5, 1.0f));
        std::vector<int> changed;
        for (int y = 0; y < H; ++y)
            if (!std::equal(r.begin() + y * W, r.begin() + (y + 1) * W, pixels.begin() + y * W)) changed.push_back(y);
        EXPECT_EQ(changed, c.rows);
    }
}
