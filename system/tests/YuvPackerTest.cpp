/*
 * Checks the conversion of ARGB pixels to 10-bit Y, Cb, Cr and alpha, and the two packed layouts
 * built from it, v210 and PA16. PixelToYCrCbA serves as the reference: fixed values pin it down
 * first, then the vector conversion and whole packed frames are compared with what it gives. Both
 * packs return two pointers into one buffer, the fill picture at pp[0] and the key made from alpha
 * at pp[1]. A null return means the frame's size does not suit the layout. The fill plane is also
 * read back by FFmpeg's decoder, as a check that does not rest on the reference layout.
 */
#include "system/output/YuvPacker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "raster/KWFrameBuffer.h"
#include "raster/tests/KernelTargets.h"
#include "system/tests/FfmpegV210Decode.h"

namespace {

// Puts the word together byte by byte, lowest first, so neither alignment nor the host's byte
// order matters.
uint32_t Word(const unsigned char* p, size_t i)
{
    p += i * 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Half(const unsigned char* p, size_t i) { return uint16_t(p[i * 2] | p[i * 2 + 1] << 8); }

// A v210 word holds three 10-bit values, at shifts 0, 10 and 20.
int Ten(uint32_t w, int nShift) { return int((w >> nShift) & 0x3FF); }

// A picture whose pixel i is fn(i), in memory order.
template <class F>
CKWFrameBuffer Picture(int w, int h, F fn)
{
    CKWFrameBuffer fb(w, h, 0);
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) fb.GetBufferDWord()[i] = fn(i);
    return fb;
}

// What a pixel becomes, by the reference, through both packs.
TEST(YuvPacker, PixelValuesThroughBothPacks)
{
    // Black has Y 64, and colours without chroma have Cb and Cr 512. White gives 939 and not 940
    // because the fraction is cut off. Alpha uses the full range: 0x80 becomes 514, not 128 * 4 =
    // 512, so that 0xFF can reach 1023.
    const struct {
        const char* what;
        uint32_t px;
        int y, cb, cr, a;
    } cases[] = {
        {"transparent black", 0x00000000, 64, 512, 512, 0},
        {"opaque white", 0xFFFFFFFF, 939, 512, 512, 1023},   // the float sum of the weights is below 1
        {"opaque blue", 0xFF0000FF, 115, 960, 477, 1023},
        {"opaque red", 0xFFFF0000, 294, 387, 960, 1023},
        {"alpha 0x80", 0x80000000, 64, 512, 512, 514},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int y = -1, cb = -1, cr = -1, a = -1;
        // Cr comes before Cb in this call, while the table and KwYuvConvertPixels have Cb first.
        // All are ints, so a swapped pair would compile without a warning.
        CYuvPacker::PixelToYCrCbA(c.px, y, cr, cb, a);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(cb, c.cb);
        EXPECT_EQ(cr, c.cr);
        EXPECT_EQ(a, c.a);
        int y2 = -1, a2 = -1;
        CYuvPacker::PixelToYA(c.px, y2, a2);
        EXPECT_EQ(y2, c.y);
        EXPECT_EQ(a2, c.a);

        // 48 pixels is the narrowest frame that PackV210 accepts, since it wants whole blocks.
        const CKWFrameBuffer fb = Picture(48, 1, [&](size_t) { return c.px; });
        CYuvPacker packer;
        unsigned char** pp = packer.PackV210(&fb);
        ASSERT_NE(pp, nullptr);
        EXPECT_EQ(Word(pp[0], 0), uint32_t(c.cr) << 20 | uint32_t(c.y) << 10 | uint32_t(c.cb));
        // The key plane has the same layout with alpha in the place of Y and the neutral 512 in
        // both chroma places.
        EXPECT_EQ(Word(pp[1], 0), 512u << 20 | uint32_t(c.a) << 10 | 512u);
        pp = packer.PackPA16(&fb);
        ASSERT_NE(pp, nullptr);
        // PA16 keeps the 10 bits at the top of a 16-bit value, so Y 939 is stored as 939 * 64 =
        // 60096.
        EXPECT_EQ(Half(pp[0], 0), c.y << 6);
        EXPECT_EQ(Half(pp[0] + 48 * 2, 0), c.cb << 6);   // the CbCr plane follows Y
        EXPECT_EQ(Half(pp[0] + 48 * 2, 1), c.cr << 6);
        EXPECT_EQ(Half(pp[1], 1), c.a << 6);
    }
}

TEST(YuvPacker, SizesAndTheBufferKept)
{
    // A v210 block is 48 pixels in 128 bytes, so 1920 pixels make 40 blocks, and four lines in two
    // planes take 40 * 128 * 4 * 2 = 40960 bytes. PA16 has three planes of two bytes a pixel, here
    // 46080 bytes, and needs only an even width. A refused frame leaves a new packer's size at 0.
    const struct {
        const char* what;
        int w, h;
        bool v210;
        uint64_t v210Size;
        bool pa16;
        uint64_t pa16Size;
    } cases[] = {
        {"1920 wide: 40 blocks a line", 1920, 4, true, 40 * 128 * 4 * 2, true, 1920 * 2 * 4 * 3},
        {"1900 wide: not whole blocks", 1900, 4, false, 0, true, 1900 * 2 * 4 * 3},
        {"odd width", 1901, 4, false, 0, false, 0},
        {"no pixels", 0, 0, false, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CKWFrameBuffer fb = Picture(c.w, c.h, [](size_t i) { return uint32_t(i * 2654435761u); });
        CYuvPacker packer;
        unsigned char** pp = packer.PackV210(&fb);
        EXPECT_EQ(pp != nullptr, c.v210);
        EXPECT_EQ(packer.GetBufferSize(), c.v210Size);
        if (pp) {
            EXPECT_EQ(pp[1] - pp[0], int64_t(c.v210Size / 2));
        }
        CYuvPacker packer2;
        pp = packer2.PackPA16(&fb);
        EXPECT_EQ(pp != nullptr, c.pa16);
        EXPECT_EQ(packer2.GetBufferSize(), c.pa16Size);
        if (pp) {
            // The alpha plane comes after the Y and CbCr planes, two thirds into the buffer.
            EXPECT_EQ(pp[1] - pp[0], int64_t(c.pa16Size / 3 * 2));
        }
    }
    CYuvPacker packer;
    EXPECT_EQ(packer.PackV210(nullptr), nullptr);

    // A second frame of the same size is packed into the same buffer; a
    // larger one gets a new one; a refused one leaves it alone.
    const CKWFrameBuffer small = Picture(96, 2, [](size_t) { return 0xFF102030u; });
    const CKWFrameBuffer large = Picture(96, 3, [](size_t) { return 0xFF102030u; });
    const CKWFrameBuffer odd = Picture(95, 2, [](size_t) { return 0u; });
    unsigned char* pFirst = packer.PackV210(&small)[0];
    EXPECT_EQ(packer.PackV210(&small)[0], pFirst);
    EXPECT_EQ(packer.PackV210(&odd), nullptr);
    // Still the size for the small frame: two planes, two blocks of 128 bytes a line, two lines.
    EXPECT_EQ(packer.GetBufferSize(), 2u * 128 * 2 * 2);
    EXPECT_EQ(packer.PackV210(&large) != nullptr, true);
    EXPECT_EQ(packer.GetBufferSize(), 2u * 128 * 3 * 2);
}

// Six different pixels: the words of a v210 group and the PA16 pairs take
// each pixel's Y and A, and the chroma of the even pixel only.
TEST(YuvPacker, WordLayoutsTakeTheEvenPixelsChroma)
{
    const uint32_t aPixels[6] = {0xFFFF0000, 0x800000FF, 0x4000FF00, 0xC0FFFFFF, 0x10FF00FF, 0x20123456};
    const CKWFrameBuffer fb = Picture(48, 1, [&](size_t i) { return aPixels[i % 6]; });
    int Y[6], Cb[6], Cr[6], A[6];
    for (int i = 0; i < 6; ++i) CYuvPacker::PixelToYCrCbA(aPixels[i], Y[i], Cr[i], Cb[i], A[i]);
    // If the first two pixels had the same Cb, the test could not tell whether the even or the odd
    // one was taken.
    ASSERT_NE(Cb[0], Cb[1]);

    CYuvPacker packer;
    unsigned char** pp = packer.PackV210(&fb);
    ASSERT_NE(pp, nullptr);
    // 48 pixels are eight groups of six, each packed into four words.
    for (size_t g = 0; g < 8; ++g) {
        SCOPED_TRACE(g);
        const uint32_t f[4] = {Word(pp[0], g * 4), Word(pp[0], g * 4 + 1), Word(pp[0], g * 4 + 2),
                               Word(pp[0], g * 4 + 3)};
        const uint32_t k[4] = {Word(pp[1], g * 4), Word(pp[1], g * 4 + 1), Word(pp[1], g * 4 + 2),
                               Word(pp[1], g * 4 + 3)};
        const int fill[12] = {Ten(f[0], 0), Ten(f[0], 10), Ten(f[0], 20), Ten(f[1], 0), Ten(f[1], 10), Ten(f[1], 20),
                              Ten(f[2], 0), Ten(f[2], 10), Ten(f[2], 20), Ten(f[3], 0), Ten(f[3], 10), Ten(f[3], 20)};
        // Read from the low bits up, the four words are Cb0 Y0 Cr0, Y1 Cb2 Y2, Cr2 Y3 Cb4 and Y4
        // Cr4 Y5. Pixels 1, 3 and 5 give only their Y.
        const int wantFill[12] = {Cb[0], Y[0], Cr[0], Y[1], Cb[2], Y[2], Cr[2], Y[3], Cb[4], Y[4], Cr[4], Y[5]};
        EXPECT_EQ(std::vector<int>(fill, fill + 12), std::vector<int>(wantFill, wantFill + 12));
        const int key[12] = {Ten(k[0], 0), Ten(k[0], 10), Ten(k[0], 20), Ten(k[1], 0), Ten(k[1], 10), Ten(k[1], 20),
                             Ten(k[2], 0), Ten(k[2], 10), Ten(k[2], 20), Ten(k[3], 0), Ten(k[3], 10), Ten(k[3], 20)};
        const int wantKey[12] = {512, A[0], 512, A[1], 512, A[2], 512, A[3], 512, A[4], 512, A[5]};
        EXPECT_EQ(std::vector<int>(key, key + 12), std::vector<int>(wantKey, wantKey + 12));
        for (uint32_t w : f) EXPECT_EQ(w >> 30, 0u);
    }

    pp = packer.PackPA16(&fb);
    ASSERT_NE(pp, nullptr);
    const unsigned char* pC = pp[0] + 48 * 2;
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Half(pp[0], i), Y[i] << 6);
        EXPECT_EQ(Half(pp[1], i), A[i] << 6);
        // Cb and Cr alternate in one plane, so an odd place holds the Cr of the pixel before it:
        // place 3 has the Cr of pixel 2.
        EXPECT_EQ(Half(pC, i), (i % 2 == 0 ? Cb[i] : Cr[i - 1]) << 6);
    }
}

// The vector conversion against the reference for every colour, on each
// target this processor has; the alpha runs through all values too.
TEST(YuvPacker, VectorConversionIsTheReferenceOnEveryTarget)
{
    constexpr size_t kRun = 4096;
    std::vector<uint32_t> px(kRun);
    std::vector<int32_t> y(kRun), cb(kRun), cr(kRun), a(kRun);
    ForEachKernelTarget([&] {
        const std::string target = KwYuvPackerTarget();
        EXPECT_EQ(target, KwPixelKernelsTarget());
        size_t nFaults = 0;
        for (uint32_t base = 0; base < (1u << 24); base += kRun) {
            // The colour fills the low 24 bits and never reaches the alpha above it. As 7 is odd,
            // i * 7 modulo 256 takes every alpha once in each 256 pixels.
            for (size_t i = 0; i < kRun; ++i) px[i] = (base + uint32_t(i)) | uint32_t((i * 7) & 0xFF) << 24;
            // An odd count, so the tail after the last whole vector runs too.
            KwYuvConvertPixels(px.data(), kRun - 3, y.data(), cb.data(), cr.data(), a.data());
            for (size_t i = 0; i < kRun - 3; ++i) {
                int ry, rcb, rcr, ra;
                CYuvPacker::PixelToYCrCbA(px[i], ry, rcr, rcb, ra);
                if (ry != y[i] || rcb != cb[i] || rcr != cr[i] || ra != a[i]) {
                    // Every fault is counted, but only the first five for a target are printed.
                    if (nFaults++ < 5)
                        ADD_FAILURE() << std::hex << px[i] << ": " << y[i] << " " << cb[i] << " " << cr[i] << " "
                                      << a[i] << " want " << ry << " " << rcb << " " << rcr << " " << ra;
                }
            }
        }
        EXPECT_EQ(nFaults, 0u);
    });
}

// Both packs of whole frames, byte for byte what packing each pixel by the
// reference gives, on every target: widths that end inside a vector and
// beyond the packer's runs, widths of no whole v210 group and odd ones,
// every alpha and the colours at the limits, and frames large enough to be
// split over the frame threads.
TEST(YuvPacker, PacksAreTheReferenceByteForByte)
{
    const auto reference = [](const CKWFrameBuffer& fb, std::vector<unsigned char>& v210,
                              std::vector<unsigned char>& pa16) {
        const size_t w = fb.GetWidth(), h = size_t(fb.GetHeight()), n = w * h;
        std::vector<int> Y(n), Cb(n), Cr(n), A(n);
        for (size_t i = 0; i < n; ++i) CYuvPacker::PixelToYCrCbA(fb.GetBufferDWord()[i], Y[i], Cr[i], Cb[i], A[i]);
        const auto put32 = [](std::vector<unsigned char>& v, uint32_t x) {
            for (int k = 0; k < 4; ++k) v.push_back(uint8_t(x >> (8 * k)));
        };
        const auto word = [](int lo, int mid, int hi) { return uint32_t(lo) | uint32_t(mid) << 10 | uint32_t(hi) << 20; };
        v210.clear();
        std::vector<unsigned char> key;
        // Other widths leave v210 empty, which the check below takes to mean that PackV210 must
        // refuse the frame. A width divisible by 48 is divisible by 6 too, so the loop can run
        // over the whole frame without a group crossing from one line into the next. The key words
        // are gathered apart because their plane starts only after the complete fill plane.
        if (w % 48 == 0)
            for (size_t i = 0; i < n; i += 6) {
                put32(v210, word(Cb[i], Y[i], Cr[i]));
                put32(v210, word(Y[i + 1], Cb[i + 2], Y[i + 2]));
                put32(v210, word(Cr[i + 2], Y[i + 3], Cb[i + 4]));
                put32(v210, word(Y[i + 4], Cr[i + 4], Y[i + 5]));
                put32(key, word(512, A[i], 512));
                put32(key, word(A[i + 1], 512, A[i + 2]));
                put32(key, word(512, A[i + 3], 512));
                put32(key, word(A[i + 4], 512, A[i + 5]));
            }
        v210.insert(v210.end(), key.begin(), key.end());
        pa16.clear();
        if (w % 2 != 0) return;
        pa16.assign(n * 6, 0);
        for (size_t i = 0; i < n; ++i) {
            // The index runs over the whole frame, yet its parity is that of the column, because
            // odd widths have already returned.
            const uint16_t c = uint16_t((i % 2 == 0 ? Cb[i] : Cr[i - 1]) << 6);
            const uint16_t aHalf[3] = {uint16_t(Y[i] << 6), c, uint16_t(A[i] << 6)};
            // k picks the plane of n values, in the order Y, CbCr, alpha; the factor 2 turns a
            // value's place into a byte offset.
            for (size_t k = 0; k < 3; ++k) std::memcpy(&pa16[(k * n + i) * 2], &aHalf[k], 2);
        }
    };
    const uint32_t aEdge[] = {0x00000000, 0xFFFFFFFF, 0xFF000000, 0x00FFFFFF, 0x80FF0000, 0x0100FF00, 0xFE0000FF};
    const struct {
        const char* what;
        int w, h;
        bool bEveryTarget;
    } cases[] = {
        {"one v210 block", 48, 1, true},
        {"three blocks, groups beyond whole vectors", 144, 3, true},
        {"past the packer's runs", 432, 2, true},
        {"one pixel pair", 2, 1, true},
        {"pairs ending inside a vector", 34, 3, true},
        {"even, no whole v210 group", 10, 2, true},
        {"1900 wide: PA16 only", 1900, 2, true},
        {"odd width: neither", 35, 2, true},
        {"UHD lines", 3840, 4, true},
        {"split over the frame threads", 1920, 1080, false},
        {"UHD frame split over the frame threads", 3840, 2160, false},
    };
    // The fixed seed gives the same pictures on every run, so a failure can be repeated.
    std::mt19937 rng(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CKWFrameBuffer fb = Picture(c.w, c.h, [&](size_t i) {
            // The first 256 pixels step alpha from 0 to 255 over random colours. After that every
            // eleventh pixel is an edge colour and the rest are random: pixel 264 is 24 * 11, and
            // 264 % 7 = 5 picks 0x0100FF00. As 11 and 7 share no factor, a large frame meets all
            // seven.
            return i < 256 ? uint32_t(i) << 24 | (rng() & 0xFFFFFF) : (i % 11 == 0 ? aEdge[i % 7] : uint32_t(rng()));
        });
        std::vector<unsigned char> want210, wantPA16;
        reference(fb, want210, wantPA16);
        // Both packs go through one packer, so PA16 also follows a v210 pack of another size. A
        // failed ASSERT leaves only this lambda, and the loop goes on with the next case.
        const auto check = [&] {
            CYuvPacker packer;
            unsigned char** pp = packer.PackV210(&fb);
            ASSERT_EQ(pp != nullptr, !want210.empty());
            if (pp) {
                EXPECT_TRUE(std::vector<unsigned char>(pp[0], pp[0] + want210.size()) == want210);
            }
            pp = packer.PackPA16(&fb);
            ASSERT_EQ(pp != nullptr, !wantPA16.empty());
            if (pp) {
                EXPECT_TRUE(std::vector<unsigned char>(pp[0], pp[0] + wantPA16.size()) == wantPA16);
            }
        };
        if (c.bEveryTarget) ForEachKernelTarget(check);
        else check();
    }
}

// FFmpeg's v210 decoder reads our fill plane back as our Y, Cb and Cr.
TEST(YuvPacker, FfmpegDecodesTheFillPlane)
{
    // The decoder cuts a frame into slices of at least four lines.
    constexpr int W = 96, H = 4;
    // The multiplication spreads neighbouring indices over distant colours, and the OR makes every
    // pixel opaque.
    const CKWFrameBuffer fb = Picture(W, H, [](size_t i) { return uint32_t(0xFF000000u | (i * 0x9E3779B1u >> 8)); });
    CYuvPacker packer;
    unsigned char** pp = packer.PackV210(&fb);
    ASSERT_NE(pp, nullptr);
    CV210Decoded d;
    // The first half of the buffer is the fill plane: 2 blocks * 128 bytes * 4 lines = 1024 bytes.
    ASSERT_TRUE(KwDecodeV210(pp[0], size_t(packer.GetBufferSize() / 2), W, H, d));

    int nWrong = 0;
    for (int row = 0; row < H; ++row)
        for (int x = 0; x < W; ++x) {
            int y, cb, cr, a;
            const uint32_t px = fb.GetBufferDWord()[row * W + x];
            CYuvPacker::PixelToYCrCbA(px, y, cr, cb, a);
            nWrong += d.Y(x, row) != y;
            // Chroma is stored once for each pair of pixels and belongs to the even one, so odd
            // columns are compared by Y alone.
            if (x % 2 == 0) nWrong += (d.Cb(x, row) != cb) + (d.Cr(x, row) != cr);
        }
    EXPECT_EQ(nWrong, 0);
}

} // namespace
