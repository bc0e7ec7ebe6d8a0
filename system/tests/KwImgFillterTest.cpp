/*
 * Tests the 3 x 3 kernel filter, the pixel run conversions and the vertical flip of CKwImgFillter
 * against results worked out by hand. A pixel is a DWORD with the key in the top byte, then red,
 * green and blue. The first filter tests fix the rule: colours are averaged by weight times key,
 * the key by weight alone. The vector rows are then held to that rule by filtering a 3 x 3 crop
 * around a pixel. ForEachKernelTarget repeats this comparison and the conversions, so the same
 * values have to hold on every target it runs.
 */
#include "system/pictures/KwImgFillter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "raster/KWFrameBuffer.h"
#include "raster/tests/KernelTargets.h"

namespace {

using Kernel = int32_t[3][3];
// The weights total 32, which is the divisor in the expected keys of the white pixel test.
constexpr Kernel kPlayout = {{1, 2, 1}, {2, 20, 2}, {1, 2, 1}};
constexpr Kernel kOnes = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};

DWORD Px(DWORD a, DWORD r, DWORD g, DWORD b) { return a << 24 | r << 16 | g << 8 | b; }

// A picture made of the given rows of pixels.
void Fill(CKWFrameBuffer& fb, int nWidth, int nHeight, const std::vector<DWORD>& pixels)
{
    fb.DeleteFrameBuffer();
    ASSERT_EQ(fb.CreateFrameBuffer(nWidth, nHeight, 1), 0);
    std::copy(pixels.begin(), pixels.end(), fb.GetBufferDWord());
}

DWORD At(const CKWFrameBuffer& fb, int x, int y) { return fb.GetBufferDWord()[y * fb.GetWidth() + x]; }

} // namespace

TEST(KwImgFillter, WhitePixelSoftensIntoItsNeighbours)
{
    // With 8 lanes the vector rows cover x 1 to 24 and the scalar rule the
    // rest; the neighbourhood of x 27 is the scalar rule's alone.
    for (int nWhiteX : {2, 12, 27}) {
        SCOPED_TRACE(nWhiteX);
        CKWFrameBuffer src, dst;
        Fill(src, 30, 5, std::vector<DWORD>(150, 0));
        src.GetBufferDWord()[2 * 30 + nWhiteX] = 0xFFFFFFFF;
        CKwImgFillter::ImageFilter(&src, &dst, kPlayout);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 30; ++x) {
                const int dx = std::abs(x - nWhiteX), dy = std::abs(y - 2);
                DWORD expected = 0;
                // Neighbours with key 0 add nothing to the colour sum, so the colour stays 255
                // while the key falls: 20 * 255 / 32 = 159, 2 * 255 / 32 = 15 and 255 / 32 = 7,
                // each truncated.
                if (dx == 0 && dy == 0) expected = Px(159, 255, 255, 255);      // 5100 / 32
                else if (dx + dy == 1) expected = Px(15, 255, 255, 255);        // 510 / 32
                else if (dx == 1 && dy == 1) expected = Px(7, 255, 255, 255);   // 255 / 32
                EXPECT_EQ(At(dst, x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST(KwImgFillter, OpaqueMeansOverTheNeighboursInside)
{
    // Blue 7i + 3 in pixel i of a 3 x 3 picture, everything else 0.
    std::vector<DWORD> pixels;
    for (DWORD i = 0; i < 9; ++i) pixels.push_back(Px(255, 0, 0, 7 * i + 3));
    CKWFrameBuffer src, dst;
    Fill(src, 3, 3, pixels);
    CKwImgFillter::ImageFilter(&src, &dst, kOnes);
    // Weights that fall outside the picture leave the divisor as well. The corner takes pixels 0,
    // 1, 3 and 4: 3 + 10 + 24 + 31 = 68, and 68 / 4 = 17. The edge sums 123 over 6 weights and
    // gives 20, not 21.
    const struct { const char* what; int x, y; DWORD blue; } cases[] = {
        {"corner: 2 x 2", 0, 0, 68 / 4},
        {"edge: 2 x 3, truncated", 1, 0, 123 / 6},
        {"centre: 3 x 3", 1, 1, 279 / 9},
        {"far corner", 2, 2, 180 / 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(At(dst, c.x, c.y), Px(255, 0, 0, c.blue));
    }
}

TEST(KwImgFillter, DestinationTakesTheSourceSize)
{
    CKWFrameBuffer src, dst;
    // One opaque colour is its own weighted mean, so checking the last pixel shows that the result
    // reaches the far corner of the 4 x 3 area, whatever size the destination had before.
    Fill(src, 4, 3, std::vector<DWORD>(12, 0xFF102030));
    const struct { const char* what; int w, h; } cases[] = {{"no pixels", 0, 0}, {"smaller", 2, 2}, {"wider", 5, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dst.DeleteFrameBuffer();
        if (c.w > 0) {
            ASSERT_EQ(dst.CreateFrameBuffer(c.w, c.h, 1), 0);
        }
        CKwImgFillter::ImageFilter(&src, &dst, kPlayout);
        ASSERT_EQ(dst.GetWidth(), 4u);
        ASSERT_EQ(dst.GetHeight(), 3u);
        EXPECT_EQ(At(dst, 3, 2), 0xFF102030u);
    }
    // A 1 x 1 source keeps its centre; an empty one empties the destination.
    CKWFrameBuffer one;
    // Only the centre weight lies inside the picture, and it divides out again: 20 * 200 / 20
    // returns the key 200.
    Fill(one, 1, 1, {Px(200, 10, 20, 30)});
    CKwImgFillter::ImageFilter(&one, &dst, kPlayout);
    EXPECT_EQ(At(dst, 0, 0), Px(200, 10, 20, 30));
    CKWFrameBuffer empty;
    CKwImgFillter::ImageFilter(&empty, &dst, kPlayout);
    EXPECT_TRUE(dst.IsBuffer());
}

TEST(KwImgFillter, NegativeWeightsSharpenAndClamp)
{
    // The weights total 1, so with equal keys the sum is the result before clamping: 5 * 200 - 4 *
    // 100 = 600 becomes 255, and 5 * 50 - 4 * 200 = -550 becomes 0. In the keyed row the centre's
    // key 0 takes out the weight 5, which leaves 4 * -1 * 255 = -1020.
    constexpr Kernel kSharpen = {{0, -1, 0}, {-1, 5, -1}, {0, -1, 0}};
    const struct { const char* what; DWORD centre, around; DWORD expected; } cases[] = {
        {"bright centre clamps at 255", Px(255, 200, 200, 200), Px(255, 100, 100, 100), Px(255, 255, 255, 255)},
        {"dark centre clamps at 0", Px(255, 50, 50, 50), Px(255, 200, 200, 200), Px(255, 0, 0, 0)},
        {"within range", Px(255, 100, 90, 80), Px(255, 100, 90, 80), Px(255, 100, 90, 80)},
        // Only negative weights are keyed: Wk < 0 gives transparent black.
        {"keyed weights below 1", Px(0, 50, 50, 50), Px(255, 200, 200, 200), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWFrameBuffer src, dst;
        std::vector<DWORD> pixels(9, c.around);
        pixels[4] = c.centre;
        Fill(src, 3, 3, pixels);
        CKwImgFillter::ImageFilter(&src, &dst, kSharpen);
        EXPECT_EQ(At(dst, 1, 1), c.expected);
    }
}

// A picture of random pixels, keys mostly 0 or 255.
void FillRandom(CKWFrameBuffer& fb, int nWidth, int nHeight, std::mt19937& rng)
{
    ASSERT_EQ(fb.CreateFrameBuffer(nWidth, nHeight, 1), 0);
    DWORD* p = fb.GetBufferDWord();
    for (int i = 0; i < nWidth * nHeight; ++i) {
        // Four of the seven choices are 0 or 255, and 1 and 128 have a place of their own, so
        // neighbourhoods mix absent, faint, half and full keys.
        const DWORD keys[] = {0, 0, 255, 255, 1, 128, static_cast<DWORD>(rng() & 0xFF)};
        p[i] = keys[rng() % 7] << 24 | static_cast<DWORD>(rng() & 0xFFFFFF);
    }
}

// The vector rows must give what the rule gives for the pixel alone: the
// centre of a 3 x 3 crop is always computed by the scalar rule.
void ExpectPixelRule(const CKWFrameBuffer& src, const CKWFrameBuffer& dst, const Kernel& k, int x, int y)
{
    CKWFrameBuffer crop, one;
    ASSERT_EQ(crop.CreateFrameBuffer(3, 3, 1), 0);
    // The crop reaches one pixel to each side, so x and y have to lie at least one pixel inside
    // the source.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) crop.GetBufferDWord()[r * 3 + c] = At(src, x - 1 + c, y - 1 + r);
    CKwImgFillter::ImageFilter(&crop, &one, k);
    ASSERT_EQ(At(dst, x, y), At(one, 1, 1)) << x << "," << y;
}

TEST(KwImgFillter, InnerRowsAgreeWithThePixelRule)
{
    constexpr Kernel kWide = {{100, 200, 100}, {200, 0, 200}, {100, 200, 100}};  // total above 257
    const Kernel* kernels[] = {&kPlayout, &kOnes, &kWide};
    std::mt19937 rng(7);
    CKWFrameBuffer src;
    // 67 columns leave 65 inner pixels; with 8 lanes that is eight whole vectors and one pixel
    // over. The picture is made once, ahead of the target loop, so each target filters the same
    // pixels.
    FillRandom(src, 67, 6, rng);
    ForEachKernelTarget([&] {
        for (const Kernel* k : kernels) {
            CKWFrameBuffer dst;
            CKwImgFillter::ImageFilter(&src, &dst, *k);
            for (int y = 1; y < 5; ++y)
                for (int x = 1; x < 66; ++x) ExpectPixelRule(src, dst, *k, x, y);
        }
    });
    // A frame large enough to be split between two threads.
    CKWFrameBuffer frame, dst;
    FillRandom(frame, 1920, 1082, rng);
    CKwImgFillter::ImageFilter(&frame, &dst, kPlayout);
    // One random inner column, 1 to 1918, in each seventh row samples the frame from top to bottom
    // without filtering a crop for each of its two million pixels.
    for (int y = 1; y < 1081; y += 7) ExpectPixelRule(frame, dst, kPlayout, 1 + static_cast<int>(rng() % 1918), y);
}

TEST(KwImgFillter, PixelRunConversions)
{
    const DWORD kBack = Px(255, 0, 0, 255);
    // op picks the conversion in the switch below, and back is used by op 3 alone. Results are
    // truncated: 200 * 100 / 255 = 78. In the last row the new key is 64 + 96 = 160 and red is (10
    // * 64 + 200 * 96) / 160 = 124.
    const struct { const char* what; int op; DWORD in, back, out; } cases[] = {
        {"key 0 cleared", 0, Px(0, 255, 255, 255), 0, 0},
        {"key 1 kept", 0, Px(1, 0, 0, 0), 0, Px(1, 0, 0, 0)},
        {"key as grey", 1, Px(128, 18, 52, 86), 0, Px(255, 128, 128, 128)},
        {"onto black", 2, Px(128, 255, 0, 0), 0, Px(255, 128, 0, 0)},
        {"onto black, truncated", 2, Px(100, 200, 100, 50), 0, Px(255, 78, 39, 19)},
        {"transparent onto black", 2, Px(0, 18, 52, 86), 0, Px(255, 0, 0, 0)},
        {"opaque onto black kept", 2, Px(255, 18, 52, 86), 0, Px(255, 18, 52, 86)},
        {"over blue", 3, Px(128, 255, 0, 0), kBack, Px(255, 128, 0, 127)},
        {"transparent over blue", 3, Px(0, 18, 52, 86), kBack, kBack},
        {"opaque over blue kept", 3, Px(255, 18, 52, 86), kBack, Px(255, 18, 52, 86)},
        // e = 128 - 8192 / 255 = 96, f = 160.
        {"over a half-transparent colour", 3, Px(64, 10, 20, 30), Px(128, 200, 100, 50), Px(160, 124, 68, 42)},
    };
    // Runs of 37 pixels go through whole vectors and a scalar tail.
    ForEachKernelTarget([&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            std::vector<DWORD> px(37, c.in);
            switch (c.op) {
            case 0: {
                CKWFrameBuffer fb;
                Fill(fb, 1, 37, px);
                CKwImgFillter::Key0Clear(&fb);
                // Key0Clear works on a frame buffer and the others on a bare run, so its pixels
                // are copied back for the shared comparison.
                px.assign(fb.GetBufferDWord(), fb.GetBufferDWord() + 37);
                break;
            }
            case 1: CKwImgFillter::ConvertKeyImage(px.data(), 37); break;
            case 2: CKwImgFillter::ConvertSelfKey(px.data(), 37); break;
            default: CKwImgFillter::ConvertSelfKeyCol(px.data(), 37, c.back); break;
            }
            EXPECT_EQ(px, std::vector<DWORD>(37, c.out));
        }
        // Opaque, transparent and partly transparent pixels side by side.
        std::vector<DWORD> run, expected;
        for (int i = 0; i < 37; ++i) {
            // Indexes 7 to 9 are the three cases over plain blue, which share kBack. A case
            // inserted above them shifts these indexes.
            const auto& c = cases[7 + i % 3];
            run.push_back(c.in);
            expected.push_back(c.out);
        }
        CKwImgFillter::ConvertSelfKeyCol(run.data(), 37, kBack);
        EXPECT_EQ(run, expected);
        // The pixels to clear are white with key 0 and those to keep are black with key 1, so a
        // decision made by colour would get both wrong.
        run.assign(37, Px(1, 0, 0, 0));
        for (int i = 0; i < 37; i += 3) run[i] = Px(0, 255, 255, 255);
        CKWFrameBuffer fb;
        Fill(fb, 37, 1, run);
        CKwImgFillter::Key0Clear(&fb);
        for (int i = 0; i < 37; ++i) EXPECT_EQ(At(fb, i, 0), i % 3 ? Px(1, 0, 0, 0) : 0) << i;
    });
}

TEST(KwImgFillter, FlipKeepsTheMiddleRow)
{
    // Whole rows change places and the pixels inside a row keep their order: three rows 1 2, 3 4,
    // 5 6 become 5 6, 3 4, 1 2.
    const struct { const char* what; int h; std::vector<DWORD> in, out; } cases[] = {
        {"one row", 1, {1, 2}, {1, 2}},
        {"three rows", 3, {1, 2, 3, 4, 5, 6}, {5, 6, 3, 4, 1, 2}},
        {"four rows", 4, {1, 2, 3, 4, 5, 6, 7, 8}, {7, 8, 5, 6, 3, 4, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWFrameBuffer fb;
        Fill(fb, 2, c.h, c.in);
        CKwImgFillter::FlipVImage(&fb);
        EXPECT_EQ(std::vector<DWORD>(fb.GetBufferDWord(), fb.GetBufferDWord() + c.in.size()), c.out);
    }
    // A null picture has to be accepted and simply return.
    CKwImgFillter::FlipVImage(nullptr);
}
